// SPDX-License-Identifier: MIT
// The program speaks the user's language: its own words for assistive technology,
// and Qt's in the fields' context menu, whose Paste still upper-cases.
#include "editor_driver.h"
#include "layout_reference.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

struct Words {
    QString canvasName; // of glyph 1
    QString fieldName; // of glyph 8
    QString canvasDescription; // how it starts
    QString fieldDescription;
    QString paste; // the context menu's entry, without its accelerator mark and shortcut
};

// What a user sees in each language, by locale name.
Words WordsOf(const QString& locale)
{
    if (locale.startsWith(QLatin1String("de")))
        return { QStringLiteral("Punktmuster der Glyphe 1"), QStringLiteral("Code der Glyphe 8"),
            QStringLiteral("Ein Raster von 6 mal 8 Punkten."), QStringLiteral("Der Code der Glyphe: &H"),
            QStringLiteral("Einfügen") };
    if (locale.startsWith(QLatin1String("fr")))
        return { QStringLiteral("Motif du glyphe 1"), QStringLiteral("Code du glyphe 8"),
            QStringLiteral("Une grille de 6 points sur 8."), QStringLiteral("Le code du glyphe : &H"),
            QStringLiteral("Coller") };
    Words english { QStringLiteral("Glyph 1 pattern"), QStringLiteral("Glyph 8 code"),
        QStringLiteral("6 by 8 dots."), QStringLiteral("The glyph's code, &H"), QStringLiteral("Paste") };
    if (locale.startsWith(QLatin1String("fi")))
        english.paste = QStringLiteral("Liitä"); // Qt has Finnish words, the program none
    return english;
}

// Runs the editor and checks its words against the expected ones; then pastes
// "&h0f" with a line end through the context menu's entry of that language.
void VerifyWords(const Words& words)
{
    RunEditorWith({
        [=] {
            QCOMPARE(EditorWidget(2)->accessibleName(), words.canvasName);
            QCOMPARE(EditorWidget(17)->accessibleName(), words.fieldName);
            QVERIFY2(EditorWidget(9)->accessibleDescription().startsWith(words.canvasDescription),
                qPrintable(EditorWidget(9)->accessibleDescription()));
            QVERIFY2(EditorWidget(10)->accessibleDescription().startsWith(words.fieldDescription),
                qPrintable(EditorWidget(10)->accessibleDescription()));
            QCOMPARE(EditorWidget(1)->windowTitle(), QStringLiteral("Dotwright"));
            QGuiApplication::clipboard()->setText(QStringLiteral("&h0f\r\n"));
            ClickAt(15, FieldCentre);
            PressKey(Qt::Key_A, Qt::ControlModifier);
            ClickAt(15, FieldCentre, Qt::RightButton);
        },
        [=] {
            QStringList entries;
            for (const QAction* entry : MenuEntries())
                entries << PlainText(entry);
            QAction* paste = MenuEntry(words.paste);
            QVERIFY2(paste && paste->isEnabled(), qPrintable(entries.join(QLatin1String(", "))));
            ClickMenuEntry(paste);
        },
        [] { QCOMPARE(FieldString(5), QStringLiteral("&H0F")); },
    });
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    // The language chosen in the program, as a desktop's setting would.
    void wordsOfTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("German") << "de_DE";
        QTest::newRow("Austrian German") << "de_AT";
        QTest::newRow("French") << "fr_FR";
        QTest::newRow("English") << "en_US";
        QTest::newRow("C") << "C";
        QTest::newRow("Finnish, which only Qt has words of") << "fi_FI";
        QTest::newRow("Icelandic, which neither has words of") << "is_IS";
    }

    void wordsOfTheLanguage()
    {
        QFETCH(QString, locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        VerifyWords(WordsOf(locale));
        QLocale::setDefault(before);
    }

    // The language of the environment the test runs in (LANG and the rest), which
    // DOTWRIGHT_TEST_LOCALE names.
    void wordsOfTheEnvironment()
    {
        const QString expected = qEnvironmentVariable("DOTWRIGHT_TEST_LOCALE");
        if (expected.isEmpty())
            QSKIP("DOTWRIGHT_TEST_LOCALE names no locale");
        QCOMPARE(QLocale::system().name(), expected);
        VerifyWords(WordsOf(expected));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
