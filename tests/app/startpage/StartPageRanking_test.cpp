// The start page's pure rules, case by case: the ranking, the open order, the remote line, scripts and
// projects, HomePageIndex, the New tree's extension children and the version text.
#include "app/startpage/StartPageRanking.h"

#include <gtest/gtest.h>

namespace StartPageRankingTest {

using namespace StartPageRanking;

// Pins each rule with literal input and an exact result. A lower score is the better match: Rank
// drops the paths that do not match the filter and lists the rest from the lowest score up.
TEST(StartPageRanking, ThePartsScoresKeysAndOrder) {
    bool matched = false;
    EXPECT_EQ(Score("ab", "C:\\x\\ab.txt", TPage::Files, &matched), 1);
    EXPECT_TRUE(matched);
    EXPECT_EQ(Score("ab", "C:\\ab\\zz.txt", TPage::Files, &matched), 10);
    // The page changes the score of a hit in the file name, 1 on Files but 3 on Project for the
    // same path, while the folder hit stays at 10.
    EXPECT_EQ(Score("ab", "C:\\x\\ab.txt", TPage::Project, &matched), 3);
    EXPECT_EQ(Score("ab", "C:\\ab\\zz.txt", TPage::Project, &matched), 10);
    EXPECT_EQ(Score("ab", "/home/u/ab.txt", TPage::Sessions, &matched), 4);  // 12 div 3, not halved
    // Out-of-order letters and a longer filter never match.
    Score("ba", "C:\\x\\ab.txt", TPage::Files, &matched);
    // The flag was true after the first call, so Score has to write false on a miss.
    EXPECT_FALSE(matched);
    Score("abcdefghijkl", "ab.txt", TPage::Files, &matched);
    EXPECT_FALSE(matched);
    // Padding to at least three digits makes 7 sort before 10 as text; a minus sign comes on top
    // of the three.
    EXPECT_EQ(SortKey(7, "e"), "007=e");
    EXPECT_EQ(SortKey(1500, "e"), "1500=e");
    EXPECT_EQ(SortKey(-2, "e"), "-002=e");
    EXPECT_EQ(Rank("ab", {"C:\\ab\\zz.txt", "C:\\x\\ab.txt", "C:\\q\\ba.txt"}, TPage::Files),
              (QStringList{"C:\\x\\ab.txt", "C:\\ab\\zz.txt"}));
    // An empty filter keeps the given order, unsorted.
    EXPECT_EQ(Rank("", {"b", "a"}, TPage::Files), (QStringList{"b", "a"}));
    // Equal scores are ordered by path, case ignored.
    EXPECT_EQ(Rank("ab", {"/z/B/ab.txt", "/z/a/ab.txt"}, TPage::Files), (QStringList{"/z/a/ab.txt", "/z/B/ab.txt"}));
    EXPECT_EQ(NamePart("srv:file"), "file");
    EXPECT_EQ(NamePart("web1|/www/index.html"), "index.html");
    EXPECT_EQ(NamePart("plain"), "plain");
}

TEST(StartPageRanking, OpenOrderRemoteScriptsProjectsPagesTreeAndVersion) {
    EXPECT_EQ(OpenOrder({"/d/b.txt", "/d/A.txt", "/d/c.txt"}), (QStringList{"A.txt=/d/A.txt", "b.txt=/d/b.txt", "c.txt=/d/c.txt"}));
    EXPECT_TRUE(IsRemoteEntry("web1|/www/index.html"));
    EXPECT_FALSE(IsRemoteEntry("/www/index.html"));
    EXPECT_EQ(RemoteEntryLine("web1|/www/index.html"), "index.html=web1|/www/index.html");
    EXPECT_EQ(RemoteEntryLine("noslash"), "noslash=noslash");
    EXPECT_TRUE(IsScriptFile("x.jsfs"));
    EXPECT_TRUE(IsScriptFile("/a/X.PASFS"));
    EXPECT_FALSE(IsScriptFile("x.js"));
    EXPECT_TRUE(IsProjectFile("/p/x.qvproj"));
    // Unlike the script suffixes, the project suffix is case-sensitive.
    EXPECT_FALSE(IsProjectFile("/p/x.QVPROJ"));
    EXPECT_EQ(PageOfIndex(2), TPage::Sessions);
    EXPECT_EQ(PageOfIndex(7), TPage::Files);
    EXPECT_EQ(PageOfIndex(1), TPage::Project);
    EXPECT_EQ(ExtChildren(".a|.b|"), (QStringList{".a", ".b"}));
    // An empty part between two bars stays as a child; the bar at the end above adds none.
    EXPECT_EQ(ExtChildren(".a||.b"), (QStringList{".a", "", ".b"}));
    EXPECT_TRUE(ExtChildren("").isEmpty());
    EXPECT_EQ(VersionText("VER16602"), "16.60.2");
}

}  // namespace StartPageRankingTest
