/*
 * Checks which language files the selection form lists, which one it starts on and which language
 * its own title and button use. The form is built from the data folder; its rows and LangList run
 * in parallel, so a row number is also the index of the file name. The starting row follows the
 * locale, so each test sets the environment before it builds a form. Changing the current row
 * updates FSelectedLanguage and the texts at once.
 */
#include "app/language/SelectLanguageForm.h"

#include "LanguageFixture.h"
#include "app/language/Language.h"
#include "tests/support/LocaleEnvironment.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

TEST(SelectLanguageForm, ListsShippedLanguagesAndSpeaksTheSelectedOne) {
    const TLocaleEnvironment english("", "", "en_US.UTF-8");
    TLanguageFolder f;
    f.List(QStringLiteral("[deu]\r\nName=Deutsch\r\n[eng]\r\nName=English\r\n"));
    f.Language("eng.ini", "\xEF\xBB\xBF[Misc]\r\n365=Pick a language\r\n[Buttons]\r\n100=OK\r\n");
    f.Language("deu.ini", "\xEF\xBB\xBF[Misc]\r\n365=Sprache w\xC3\xA4hlen\r\n[Buttons]\r\n100=Gut\r\n");
    // xyz.ini has no entry in the list file and is shown with an empty name; own.ini in the user's
    // folder is not listed at all.
    f.Language("xyz.ini", "[Misc]\r\n");
    f.Put("Language/User defined/own.ini", "[Misc]\r\n365=Own\r\n");
    TSelectLanguageForm form(f.Root);
    QStringList lines;
    for (int i = 0; i < form.ListBox1->count(); ++i) lines << form.ListBox1->item(i)->text();
    EXPECT_EQ(lines, QStringList({"[deu] Deutsch", "[eng] English", "[xyz] "}));
    EXPECT_EQ(form.LangList, QStringList({"deu.ini", "eng.ini", "xyz.ini"}));
    // Row 1 is eng.ini, the file for en_US, and not simply the first row.
    EXPECT_EQ(form.ListBox1->currentRow(), 1);
    EXPECT_EQ(form.FSelectedLanguage, QStringLiteral("eng.ini"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pick a language"));

    form.ListBox1->setCurrentRow(0);
    EXPECT_EQ(form.FSelectedLanguage, QStringLiteral("deu.ini"));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Sprache wählen"));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("Gut"));
    // A file without the texts shows the built-in ones, without any English fallback.
    form.ListBox1->setCurrentRow(2);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Please select a language to use!"));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("OK"));
}

TEST(SelectLanguageForm, WithoutEnglishNothingIsSelected) {
    const TLocaleEnvironment english("", "", "en_US.UTF-8");
    TLanguageFolder f;
    f.Language("deu.ini", "[Misc]\r\n365=Sprache\r\n");
    TSelectLanguageForm form(f.Root);
    // The only row is deu.ini, so none is current, yet FSelectedLanguage still names eng.ini: the
    // name is no proof that the file exists.
    EXPECT_EQ(form.ListBox1->currentRow(), -1);
    EXPECT_EQ(form.FSelectedLanguage, QStringLiteral("eng.ini"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Please select a language to use!"));
}

// Before a language is chosen the locale picks the first line and the texts: LC_ALL before LC_MESSAGES before
// LANG; a locale whose language has no file, "C" and no locale at all give English.
TEST(SelectLanguageForm, TheLocalesLanguageComesFirstSelected) {
    TLanguageFolder f;
    f.Language("eng.ini", "\xEF\xBB\xBF[Misc]\r\n365=Pick a language\r\n");
    f.Language("deu.ini", "\xEF\xBB\xBF[Misc]\r\n365=Sprache w\xC3\xA4hlen\r\n[Buttons]\r\n100=Gut\r\n");
    // Only the language part of a locale counts, so de_DE.UTF-8 and de_AT@euro both give deu.ini.
    // In the second case LC_MESSAGES wins over an English LANG, in the fourth LC_ALL wins over a
    // German one.
    const struct {
        QByteArray all, messages, lang;
        const char* file;
    } cases[] = {
        {"", "", "de_DE.UTF-8", "deu.ini"},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "deu.ini"},
        {"", "", "de_AT@euro", "deu.ini"},
        {"en_GB.UTF-8", "", "de_DE.UTF-8", "eng.ini"},
        {"", "", "fr_FR.UTF-8", "eng.ini"},
        {"", "", "C.UTF-8", "eng.ini"},
        {"", "", "POSIX", "eng.ini"},
        {"", "", "", "eng.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(("LC_ALL=" + c.all + " LC_MESSAGES=" + c.messages + " LANG=" + c.lang).toStdString());
        const TLocaleEnvironment locale(c.all, c.messages, c.lang);
        EXPECT_EQ(Language::LocaleLanguageFile(f.Root + "/Language"), QString::fromLatin1(c.file));
        TSelectLanguageForm form(f.Root);
        EXPECT_EQ(form.FSelectedLanguage, QString::fromLatin1(c.file));
        // value() gives an empty string for row -1, so a form without a current row fails here
        // instead of reading outside the list.
        EXPECT_EQ(form.LangList.value(form.ListBox1->currentRow()), QString::fromLatin1(c.file));
        const bool german = QByteArray(c.file) == "deu.ini";
        EXPECT_EQ(form.windowTitle(), german ? QString::fromUtf8("Sprache wählen") : QStringLiteral("Pick a language"));
        // This eng.ini has no Buttons section, so OK is the form's built-in caption.
        EXPECT_EQ(form.btnOk->text(), german ? QStringLiteral("Gut") : QStringLiteral("OK"));
    }
}
