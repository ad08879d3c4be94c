// SPDX-License-Identifier: MIT
// Every code the program writes shows whole in its field, with the user's font
// family at any size, at the scale factor the test runs under.
#include "editor_driver.h"
#include "glyph_code.h"
#include "toolkit.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainterPath>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <cstddef>
#include <vector>

namespace {

// The widest codes of each form, for every digit, and the two of the README.
QStringList Codes()
{
    QStringList codes { QStringLiteral("00000000 00000000"), QStringLiteral("&HFFFFFFFFFFFF") };
    for (const CodeText& code : WidestCodes())
        codes.append(QString::fromStdU32String(code));
    return codes;
}

// How high the digits are drawn, from their outlines, which no hinting rounds.
qreal DigitHeight(const QFont& font)
{
    QPainterPath digits;
    digits.addText(0, 0, font, QStringLiteral("0123456789"));
    return digits.boundingRect().height();
}

QLineEdit* Field(int glyph)
{
    return qobject_cast<QLineEdit*>(EditorWidget(FieldOf(glyph)));
}

// Where the line edit shows text: its contents rectangle less the text margins.
QRect ContentRect(QLineEdit* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    return field->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, field)
        .marginsRemoved(field->textMargins());
}

// Shows the text as the program writes it, selected from its start to its end
// and painted, so that the line edit has scrolled as it would on screen; then
// gives the x of the text's left edge and of its right edge in the field. (The
// line edit reports a position as a rectangle centred on it.)
std::pair<qreal, qreal> ShownEdges(QLineEdit* field, const QString& text)
{
    SetFieldText(WidgetNumber(field), text.toStdU32String());
    field->setSelection(0, int(text.size())); // the cursor ends behind the last character
    field->grab();
    const QRectF start = field->inputMethodQuery(Qt::ImAnchorRectangle).toRectF();
    const QRectF end = field->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    return { start.center().x(), end.center().x() };
}

// The pixel sizes of the fields' fonts when the window is first painted.
class FontsAtFirstPaint : public QObject {
public:
    FontsAtFirstPaint() { QApplication::instance()->installEventFilter(this); }
    ~FontsAtFirstPaint() override { QApplication::instance()->removeEventFilter(this); }

    std::vector<int> pixelSizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && pixelSizes.empty() && watched->isWidgetType()
            && WidgetNumber(watched) == WindowNumber)
            for (int glyph = 0; glyph < 8; ++glyph)
                pixelSizes.push_back(QFontInfo(Field(glyph)->font()).pixelSize());
        return false;
    }
};

} // namespace

class TestFieldFont : public QObject {
    Q_OBJECT

private slots:
    void codesShowWhole_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<QString>("changedFamily"); // the desktop font set while running, if any
        QTest::addColumn<qreal>("changedPoints");
        QTest::addColumn<QString>("style"); // the widget style, if not the default
        for (const char* family : { "DejaVu Sans", "DejaVu Sans Mono", "Liberation Sans", "Liberation Serif",
                 "Liberation Mono", "FreeSans", "FreeMono" }) {
            for (const qreal points : { 6.0, 9.0, 11.0, 14.0, 20.0 })
                QTest::addRow("%s %gpt", family, points) << family << points << QString() << 0.0 << QString();
            // Another style, another frame: other room for the text, and other fits.
            for (const qreal points : { 6.0, 9.0, 11.0, 14.0, 20.0 })
                QTest::addRow("%s %gpt, Windows style", family, points)
                    << family << points << QString() << 0.0 << QStringLiteral("windows");
        }
        QTest::newRow("DejaVu Sans 9pt, then Liberation Sans 16pt while running")
            << "DejaVu Sans" << 9.0 << "Liberation Sans" << 16.0 << QString();
        QTest::newRow("Liberation Serif 20pt, then FreeSans 8pt while running")
            << "Liberation Serif" << 20.0 << "FreeSans" << 8.0 << QString();
    }

    void codesShowWhole()
    {
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(QString, changedFamily);
        QFETCH(qreal, changedPoints);
        QFETCH(QString, style);
        const QFont original = QApplication::font();
        const QString originalStyle = QApplication::style()->name();
        const auto restore = qScopeGuard([=] {
            QApplication::setFont(original);
            QApplication::setStyle(originalStyle);
        });
        if (!style.isEmpty())
            QVERIFY(QApplication::setStyle(style));
        QFont user(family);
        user.setPointSizeF(points);
        QCOMPARE(QFontInfo(user).family(), family); // the family is installed
        QApplication::setFont(user);
        const auto check = [=](const QString& family, const QFont& user) {
            for (int glyph = 0; glyph < 8; ++glyph) {
                QLineEdit* field = Field(glyph);
                QVERIFY(field);
                QCOMPARE(field->size(), QSize(120, 25));
                const QFont font = field->font();
                QCOMPARE(QFontInfo(font).family(), family);
                const QFontMetricsF metrics(font);
                const qreal digits = DigitHeight(font);
                QVERIFY2(digits >= std::min(7.0, DigitHeight(user)),
                    qPrintable(QStringLiteral("digits are %1 px high").arg(digits)));
                const QRect content = ContentRect(field);
                for (const QString& code : Codes()) {
                    // The line edit's own rule: the rounded advance and a pixel for
                    // the cursor within the contents less its 2-pixel margins.
                    const qreal advance = metrics.horizontalAdvance(code);
                    QVERIFY2(qRound(advance) + 1 <= content.width() - 4,
                        qPrintable(QStringLiteral("%1 is %2 px wide, the field shows %3 px")
                                .arg(code)
                                .arg(advance)
                                .arg(content.width() - 4)));
                    const auto [first, last] = ShownEdges(field, code);
                    QVERIFY2(first >= content.left() && last <= content.left() + content.width(),
                        qPrintable(QStringLiteral("%1 shows from x %2 to %3, the contents from %4 to %5")
                                .arg(code)
                                .arg(first)
                                .arg(last)
                                .arg(content.left())
                                .arg(content.right())));
                }
                // Longer text than a code still scrolls: its start goes out of sight.
                const auto [first, last]
                    = ShownEdges(field, QStringLiteral("&H0123456789AB0123456789AB0123"));
                QVERIFY(first < content.left());
                QVERIFY(last <= content.right());
                SetFieldText(FieldOf(glyph), U" ");
            }
        };
        std::vector<EditorStep> steps { [=] { check(family, user); } };
        if (!changedFamily.isEmpty()) {
            QFont changed(changedFamily);
            changed.setPointSizeF(changedPoints);
            steps.push_back([=] { QApplication::setFont(changed); });
            steps.push_back([=] { check(changedFamily, changed); });
        }
        QCOMPARE(RunEditorWith(steps), 0);
    }

    // The fitting waits for the window's first frame, which then comes sooner, in
    // every run of the program alike: the first paint finds the fields in the
    // user's font, and the program's first wait for an event in the fitted one.
    void fittedAfterTheFirstFrame()
    {
        const QFont original = QApplication::font();
        const auto restore = qScopeGuard([=] { QApplication::setFont(original); });
        QFont user(QStringLiteral("DejaVu Sans"));
        user.setPointSizeF(20); // far too wide for the codes
        QApplication::setFont(user);
        const int userPixels = QFontInfo(user).pixelSize();
        for (int run = 1; run <= 2; ++run) {
            const FontsAtFirstPaint firstPaint;
            const auto check = [&] {
                QCOMPARE(firstPaint.pixelSizes.size(), std::size_t(8));
                for (int glyph = 0; glyph < 8; ++glyph) {
                    QCOMPARE(firstPaint.pixelSizes[std::size_t(glyph)], userPixels);
                    QVERIFY(QFontInfo(Field(glyph)->font()).pixelSize() < userPixels);
                }
            };
            QCOMPARE(RunEditorWith({ check }), 0);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("in run %1").arg(run)));
        }
    }
};

QTEST_MAIN(TestFieldFont)
#include "tst_fieldfont.moc"
