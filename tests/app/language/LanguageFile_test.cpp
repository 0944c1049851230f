#include "app/language/Language.h"
#include "app/language/LanguageFile.h"

#include "LanguageFixture.h"

#include <gtest/gtest.h>

using namespace Language;

namespace {
QString Look(const TLanguageTable& T, const char16_t* Section, const char16_t* Key) {
    const QString* s = T.Find(Section, Key);
    return s ? *s : QStringLiteral("<none>");
}
}  // namespace

TEST(LanguageFile, ParsesTheLineRules) {
    const auto t = TLanguageTable::FromText(QStringLiteral(
        "orphan=before any section\r\n"
        "[Menu]\r\n"
        "  m00 = &File  \r\n"
        "eq = a=b\n"
        "; comment=ignored\n"
        "novalue\n"
        "m0B=\n"
        "dup=first\n"
        "DUP=second\n"
        "[ Misc ]\n"
        "001=one\n"
        "[menu]\n"
        "m01=from a repeated section\n"
        "[Misc]\n"
        "002=also repeated\n"));
    const struct {
        const char16_t* Section;
        const char16_t* Key;
        const char* Expected;
    } cases[] = {
        {u"Menu", u"m00", "&File"},          // blanks around "=" and the line dropped
        {u"menu", u"M00", "&File"},          // names without regard to case
        {u"Menu", u"eq", "a=b"},             // the key ends at the first "="
        {u"Menu", u"; comment", "<none>"},   // comments yield nothing
        {u"Menu", u"novalue", "<none>"},     // a line without "=" gives no text
        {u"Menu", u"m0B", "<none>"},         // an empty value counts as missing
        {u"Menu", u"dup", "first"},          // the first entry of a key wins
        {u"Misc", u"001", "one"},            // a header's name is trimmed
        {u"Menu", u"m01", "<none>"},         // the first section of a name wins
        {u"Misc", u"002", "<none>"},
        {u"", u"orphan", "<none>"},          // lines before the first section are ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(Look(*t, c.Section, c.Key), QString::fromUtf8(c.Expected)) << QString::fromUtf16(c.Key).toStdString();
    EXPECT_TRUE(t->HasSection(u"MENU"));
    EXPECT_EQ(t->SectionNames(), QStringList({"Menu", "Misc"}));
}

TEST(LanguageFile, ReadsUtf8WithAndWithoutMark) {
    TLanguageFolder f;
    const QByteArray body = "[Misc]\r\n001=Grüße \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\r\n";
    f.Language("bom.ini", "\xEF\xBB\xBF" + body);
    f.Language("plain.ini", body);
    const auto a = TLanguageTable::FromFile(f.Root + "/Language/bom.ini");
    const auto b = TLanguageTable::FromFile(f.Root + "/Language/plain.ini");
    EXPECT_EQ(Look(*a, u"Misc", u"001"), QString::fromUtf8("Grüße \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"));
    EXPECT_EQ(Look(*a, u"Misc", u"001"), Look(*b, u"Misc", u"001"));
    // A missing file is an empty table.
    EXPECT_EQ(TLanguageTable::FromFile(f.Root + "/Language/none.ini")->SectionCount(), 0u);
}

TEST(LanguageLookup, FollowsTheSixSteps) {
    TLanguage lang;
    const QString none = QStringLiteral("<default>");
    // Before the active object exists every lookup answers its default.
    EXPECT_EQ(lang.ReadString(u"Menu", u"m00", none), none);

    const auto english = TLanguageTable::FromText(QStringLiteral("[Menu]\nm00=&File\nm0B=Scripts (eng)\n[Misc]\n001=English only\n"));
    const auto german = TLanguageTable::FromText(QStringLiteral("[Menu]\nm00=&Datei\nm0B=\n"));
    lang.Publish(german, english);
    const struct {
        const char16_t* Section;
        const char16_t* Key;
        const char* Default;
        const char* Expected;
    } cases[] = {
        {u"Menu", u"m00", "File", "&Datei"},              // the active file first
        {u"Misc", u"001", "", "English only"},            // missing and no default: the English text
        {u"Misc", u"001", "Given", "Given"},              // a default beats the English file
        {u"Menu", u"m0B", "Scripts", "Scripts"},          // empty in the active file, default given
        {u"Menu", u"m0B", "", "Scripts (eng)"},
        {u"Misc", u"999", "", ""},                        // missing everywhere: empty
        {u"", u"m00", "Def", "Def"},                      // empty section or key: the default
        {u"Menu", u"", "Def", "Def"},
    };
    for (const auto& c : cases) {
        QString v;
        const bool got = lang.ReadWideString(c.Section, c.Key, QString::fromUtf8(c.Default), v);
        EXPECT_EQ(v, QString::fromUtf8(c.Expected)) << QString::fromUtf16(c.Key).toStdString() << " / " << c.Default;
        EXPECT_EQ(got, !v.isEmpty());
    }
    // English active: no fallback object, so a missing key with no default is empty.
    lang.Publish(english, nullptr);
    EXPECT_EQ(lang.ReadString(u"Misc", u"002", QString()), QString());
    EXPECT_EQ(lang.ReadString(u"Misc", u"001", QStringLiteral("x")), QStringLiteral("English only"));
    lang.Release();
    EXPECT_EQ(lang.ReadString(u"Menu", u"m00", none), none);
}
