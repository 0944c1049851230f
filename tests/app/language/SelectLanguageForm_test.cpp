#include "app/language/SelectLanguageForm.h"

#include "LanguageFixture.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

TEST(SelectLanguageForm, ListsShippedLanguagesAndSpeaksTheSelectedOne) {
    TLanguageFolder f;
    f.List(QStringLiteral("[deu]\r\nName=Deutsch\r\n[eng]\r\nName=English\r\n"));
    f.Language("eng.ini", "\xEF\xBB\xBF[Misc]\r\n365=Pick a language\r\n[Buttons]\r\n100=OK\r\n");
    f.Language("deu.ini", "\xEF\xBB\xBF[Misc]\r\n365=Sprache w\xC3\xA4hlen\r\n[Buttons]\r\n100=Gut\r\n");
    f.Language("xyz.ini", "[Misc]\r\n");
    f.Put("Language/User defined/own.ini", "[Misc]\r\n365=Own\r\n");
    TSelectLanguageForm form(f.Root);
    QStringList lines;
    for (int i = 0; i < form.ListBox1->count(); ++i) lines << form.ListBox1->item(i)->text();
    EXPECT_EQ(lines, QStringList({"[deu] Deutsch", "[eng] English", "[xyz] "}));
    EXPECT_EQ(form.LangList, QStringList({"deu.ini", "eng.ini", "xyz.ini"}));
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
    TLanguageFolder f;
    f.Language("deu.ini", "[Misc]\r\n365=Sprache\r\n");
    TSelectLanguageForm form(f.Root);
    EXPECT_EQ(form.ListBox1->currentRow(), -1);
    EXPECT_EQ(form.FSelectedLanguage, QStringLiteral("eng.ini"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Please select a language to use!"));
}
