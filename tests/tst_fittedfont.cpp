// SPDX-License-Identifier: MIT
// The fields' font fitting on its own: for a font, a room and the codes, the
// font it gives, measured by what it draws.
#include "field_font.h"
#include "glyph_code.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// The codes the program fits its fields to.
QStringList Codes()
{
    QStringList codes;
    for (const CodeText& code : WidestCodes())
        codes.append(QString::fromStdU32String(code));
    return codes;
}

// The columns and rows that the text's ink covers when drawn, unscaled, in the font.
QRect InkOf(const QFont& font, const QString& text)
{
    QImage image(1200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(100, 120, text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QFont UserFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

} // namespace

class TestFittedFont : public QObject {
    Q_OBJECT

private slots:
    void codesFitTheRoom_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<qreal>("room");
        for (const char* family : { "DejaVu Sans", "Liberation Serif", "FreeMono" })
            for (const qreal points : { 9.0, 14.0, 24.0 })
                for (const qreal room : { 112.0, 90.0 })
                    QTest::addRow("%s %gpt in %g px", family, points, room) << family << points << room;
    }

    // Every code's ink lies within the room, and the digits stay at least 7
    // pixels high unless the user's own are smaller.
    void codesFitTheRoom()
    {
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(qreal, room);
        const QFont user = UserFont(family, points);
        QCOMPARE(QFontInfo(user).family(), family); // the family is installed
        const QFont fitted = FitFont(user, room, Codes());
        QCOMPARE(QFontInfo(fitted).family(), family);
        for (const QString& code : Codes()) {
            const QRect ink = InkOf(fitted, code);
            QVERIFY2(ink.width() <= room,
                qPrintable(
                    QStringLiteral("%1 draws %2 px wide in %3 px").arg(code).arg(ink.width()).arg(room)));
        }
        const int userDigits = InkOf(user, QStringLiteral("0123456789")).height();
        const int digits = InkOf(fitted, QStringLiteral("0123456789")).height();
        QVERIFY2(
            digits >= std::min(7, userDigits), qPrintable(QStringLiteral("digits %1 px high").arg(digits)));
    }

    // Where the codes fit as they are, the user's font stays untouched; where
    // they do not, the font found is no larger than the user's.
    void userFontKeptWhereItFits_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::newRow("DejaVu Sans 6pt") << "DejaVu Sans" << 6.0;
        QTest::newRow("Liberation Mono 9pt") << "Liberation Mono" << 9.0;
    }

    void userFontKeptWhereItFits()
    {
        QFETCH(QString, family);
        QFETCH(qreal, points);
        const QFont user = UserFont(family, points);
        QCOMPARE(FitFont(user, 1000, Codes()), user);
        const QFont narrow = FitFont(user, 60, Codes());
        QVERIFY(QFontInfo(narrow).pixelSize() <= QFontInfo(user).pixelSize());
        QCOMPARE(FitFont(user, 60, {}), user); // nothing to fit
    }
};

QTEST_MAIN(TestFittedFont)
#include "tst_fittedfont.moc"
