/*
 * Checks how a TLanguage turns a data folder of .ini files into lookups. A load fills the active
 * table, the English table stands behind any other language, and ReadString goes through both
 * before it gives the caller's default. The fixture writes three small files to a fresh temporary
 * folder for each test, so a test can overwrite or add files and load again without disturbing the
 * others. The last test leaves TLanguage aside and reads the list file through free functions.
 */
#include "app/language/Language.h"

#include "LanguageFixture.h"

#include <gtest/gtest.h>

using namespace Language;

namespace {
struct LanguageLoad : ::testing::Test {
    TLanguageFolder F;
    TLanguage Lang;
    void SetUp() override {
        // m00 stands in all three files, m01 and 001 only in the English one and 002 only in the
        // German one, so a text that is read back tells which table it came from.
        F.Language("eng.ini", "\xEF\xBB\xBF[Menu]\r\nm00=&File\r\nm01=&Edit\r\n[Misc]\r\n001=English\r\n");
        F.Language("deu.ini", "[Menu]\r\nm00=&Datei\r\n[Misc]\r\n002=Nur Deutsch\r\n");
        F.Language("fra.ini", "[Menu]\r\nm00=&Fichier\r\n");
        Lang.SetDataFolder(F.Root);
        Lang.MakeEmpty();
    }
    // The default is an empty string, so a key that neither table has reads as empty.
    QString Text(const char16_t* Section, const char16_t* Key) const { return Lang.ReadString(Section, Key, QString()); }
};
}  // namespace

TEST_F(LanguageLoad, EnglishAndAnotherLanguage) {
    EXPECT_EQ(Lang.Load(QString(), false), TLanguage::lrLoaded);  // empty names English
    EXPECT_EQ(Lang.Language, QStringLiteral("eng.ini"));
    EXPECT_FALSE(Lang.HasEnglishFallback());
    EXPECT_EQ(Text(u"Menu", u"m00"), QStringLiteral("&File"));

    EXPECT_EQ(Lang.Load(QStringLiteral("deu.ini"), false), TLanguage::lrLoaded);
    EXPECT_TRUE(Lang.HasEnglishFallback());
    EXPECT_EQ(Text(u"Menu", u"m00"), QStringLiteral("&Datei"));
    EXPECT_EQ(Text(u"Menu", u"m01"), QStringLiteral("&Edit"));  // from the English file
    // The active table alone has no English texts.
    EXPECT_EQ(Lang.Active()->Find(u"Menu", u"m01"), nullptr);
}

TEST_F(LanguageLoad, SwitchingKeepsOnlyTheNewFilesEntries) {
    Lang.Load(QStringLiteral("deu.ini"), false);
    Lang.Load(QStringLiteral("fra.ini"), false);
    EXPECT_EQ(Text(u"Menu", u"m00"), QStringLiteral("&Fichier"));
    // 002 stands only in deu.ini. It is gone from the active table and from the lookup, because a
    // load replaces the entries and does not merge them.
    EXPECT_EQ(Lang.Active()->Find(u"Misc", u"002"), nullptr);
    EXPECT_EQ(Text(u"Misc", u"002"), QString());
    EXPECT_EQ(Text(u"Misc", u"001"), QStringLiteral("English"));
}

TEST_F(LanguageLoad, UnforcedRepeatChangesNothingForcedReloads) {
    ASSERT_EQ(Lang.Load(QStringLiteral("deu.ini"), false), TLanguage::lrLoaded);
    const auto before = Lang.Tables();
    // The file on disk now differs from the loaded table, yet the unforced call still reports
    // lrUnchanged: an edited file is picked up only when the second argument is true.
    F.Language("deu.ini", "[Menu]\r\nm00=&Datei (neu)\r\n");
    EXPECT_EQ(Lang.Load(QStringLiteral("deu.ini"), false), TLanguage::lrUnchanged);
    EXPECT_EQ(Lang.Tables(), before);
    EXPECT_EQ(Lang.Load(QStringLiteral("deu.ini"), true), TLanguage::lrLoaded);
    EXPECT_EQ(Text(u"Menu", u"m00"), QStringLiteral("&Datei (neu)"));
}

TEST_F(LanguageLoad, UserDefinedBeatsShipped) {
    F.Put("Language/User defined/deu.ini", "[Menu]\r\nm00=&Datei (eigene)\r\n");
    // This eng.ini has no m01, so the &Edit read below can come only from the shipped English
    // file.
    F.Put("Language/User defined/eng.ini", "[Menu]\r\nm00=&File (own)\r\n");
    Lang.Load(QStringLiteral("deu.ini"), false);
    EXPECT_EQ(Text(u"Menu", u"m00"), QStringLiteral("&Datei (eigene)"));
    // The English fallback is always the shipped file.
    EXPECT_EQ(Text(u"Menu", u"m01"), QStringLiteral("&Edit"));
    Lang.Load(QStringLiteral("eng.ini"), false);
    EXPECT_EQ(Text(u"Menu", u"m00"), QStringLiteral("&File (own)"));
    EXPECT_FALSE(Lang.HasEnglishFallback());
}

TEST_F(LanguageLoad, NamesThatFindNoFileChangeNothing) {
    Lang.Load(QStringLiteral("deu.ini"), false);
    const auto before = Lang.Tables();
    // These two files exist exactly where ../secret.ini and sub/x.ini lead, so for those names
    // lrNotFound means that the path was refused, not that a file was missing.
    F.Put("secret.ini", "[Menu]\r\nm00=outside\r\n");
    F.Put("Language/sub/x.ini", "[Menu]\r\nm00=outside\r\n");
    // Missing, written with another case (paths are case-sensitive), or reaching outside the two folders.
    for (const char* name : {"missing.ini", "Eng.ini", "../secret.ini", "..", "sub/x.ini", "sub\\x.ini"}) {
        EXPECT_EQ(Lang.Load(QString::fromLatin1(name), false), TLanguage::lrNotFound) << name;
        EXPECT_EQ(Lang.Language, QString::fromLatin1(name));  // the name is recorded all the same
        EXPECT_EQ(Lang.Tables(), before) << name;
    }
    EXPECT_EQ(Text(u"Menu", u"m00"), QStringLiteral("&Datei"));
    // A later unforced call for the same missing name does nothing.
    EXPECT_EQ(Lang.Load(QStringLiteral("sub\\x.ini"), false), TLanguage::lrUnchanged);
}

TEST(LanguageList, RightToLeftAndNames) {
    TLanguageFolder f;
    EXPECT_FALSE(ListedRightToLeft(f.Root, QStringLiteral("ara")));  // no list file: left to right
    bool exists = true;
    EXPECT_TRUE(ListedLanguages(f.Root, &exists).isEmpty());
    EXPECT_FALSE(exists);
    // 1 and $1 count as true, 0 and yes do not. The section noe has no RightToLeft key and reads
    // as left to right.
    f.List(QStringLiteral("[heb]\r\nName=עברית\r\nRightToLeft=1\r\n[eng]\r\nName=English\r\nRightToLeft=0\r\n"
                          "[xxx]\r\nName=Words\r\nRightToLeft=yes\r\n[ara]\r\nName=العربية\r\nRightToLeft=$1\r\n"
                          "[nam]\r\nName=\r\n[noe]\r\nName=No key\r\n"));
    // HEB finds [heb], so sections are matched without regard to case, unlike the file names in
    // the test above.
    const struct {
        const char* Id;
        bool Rtl;
    } cases[] = {{"heb", true}, {"HEB", true}, {"ara", true}, {"eng", false}, {"xxx", false}, {"noe", false}, {"zzz", false}};
    for (const auto& c : cases) EXPECT_EQ(ListedRightToLeft(f.Root, QString::fromLatin1(c.Id)), c.Rtl) << c.Id;
    QStringList lines;
    for (const auto& l : ListedLanguages(f.Root)) lines << l.Section + '=' + l.Name;
    // Sorted by section; a section without a name is left out.
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("ara=العربية"), "eng=English", QString::fromUtf8("heb=עברית"),
                                  "noe=No key", "xxx=Words"}));
    // The identifier ends at the first dot, not the last: x.y.ini gives x and not x.y.
    EXPECT_EQ(LanguageIdentifier(QStringLiteral("x.y.ini")), QStringLiteral("x"));
    EXPECT_EQ(LanguageIdentifier(QStringLiteral("plain")), QStringLiteral("plain"));
}
