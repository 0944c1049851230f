/*
 * Checks how combo box histories are split, ordered, limited and stored in an ini file. Favourites
 * take the first rows, and their count is passed to the functions that add, move or save entries
 * so that newer texts go below them. Search histories are converted between the marks shown in the
 * field and the characters stored in the file, whereas plain lists are kept as they are. Each
 * fixture test starts with an empty combo box and its own temporary directory.
 */
#include "app/search/fields/SearchHistory.h"
#include "app/search/fields/SearchTextForms.h"
#include "common/MemIni.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace SearchHistory_test {
class SearchHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath("q.ini"), 1200);
        Combo.setEditable(true);
    }
    // Declared before Ini so that it is destroyed after it: the directory still exists while the
    // ini object is torn down.
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    QComboBox Combo;
};

int Image(const QComboBox& C, int I)
{
    // An entry without image data gives 0, since toInt turns an invalid value into 0.
    return C.itemData(I, SearchHistory::ImageRole).toInt();
}
}  // namespace SearchHistory_test

using namespace SearchHistory_test;

// Without the flag, a bar separates entries and \x07 stands for a bar inside one; with it, only
// the form feed separates and a bar is ordinary text. Closing or doubled separators give no empty
// entries.
TEST(SearchHistoryValueTest, SplitsBySeparatorFlag)
{
    struct Case {
        QString Value;
        bool FormFeed;
        QStringList Entries;
    } Cases[] = {
        {QStringLiteral("x|y|"), false, {"x", "y"}},
        {QStringLiteral("a\x07" "b|"), false, {"a|b"}},
        {QStringLiteral("x|y|"), true, {"x|y|"}},
        {QStringLiteral("x\fy\f\f"), true, {"x", "y"}},
        {QString(), true, {}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SplitHistoryValue(C.Value, C.FormFeed, false), C.Entries) << C.Value.toStdString();
    EXPECT_EQ(SplitHistoryValue(QStringLiteral("a\u200Bb\f"), true, true), QStringList{"a\x1F\u00BB" "b"});
    // The limit of 2 drops "d", the tab mark becomes U+200B, and the last entry also ends with a
    // form feed.
    EXPECT_EQ(JoinHistoryValue({"a\x1F\u00BB" "b", "c", "d"}, 2, true), QStringLiteral("a\u200Bb\fc\f"));
}

TEST_F(SearchHistoryTest, HistoryLimitFallsBackToTen)
{
    EXPECT_EQ(HistoryLimit(*Ini), 10);
    Ini->WriteString("Search", "FindHistoryMax", "3");
    EXPECT_EQ(HistoryLimit(*Ini), 3);
    Ini->WriteString("Search", "FindHistoryMax", "many");
    // A value that is not a number counts like a missing one.
    EXPECT_EQ(HistoryLimit(*Ini), 10);
}

TEST_F(SearchHistoryTest, EntriesAreComparedExactlyExceptInPlainLists)
{
    InsertComboEntry(Combo, 0, "ABC", SearchHistory::HistoryImage);
    EXPECT_EQ(IndexOfComboItem(Combo, "abc"), -1);
    EXPECT_EQ(IndexOfComboItem(Combo, "ABC"), 0);
    EXPECT_EQ(IndexOfComboItem(Combo, ""), -1);
    EXPECT_EQ(IndexOfComboItemNoCase(Combo, "abc"), 0);
}

TEST_F(SearchHistoryTest, NewTextsAndMovesKeepFavouritesOnTop)
{
    LoadFavoritesInto({&Combo}, {"fav"});
    Combo.setEditText("one");
    AddToComboMRU(Combo, 1, false);
    Combo.setEditText("two");
    AddToComboMRU(Combo, 1, false);
    // Adding the same text again makes no second entry.
    AddToComboMRU(Combo, 1, false);
    EXPECT_EQ(ComboCaptions(Combo), (QStringList{"fav", "two", "one"}));
    EXPECT_EQ(Image(Combo, 0), SearchHistory::FavoriteImage);
    EXPECT_EQ(Image(Combo, 1), SearchHistory::HistoryImage);
    EXPECT_EQ(Combo.currentText(), "two");
    Combo.setEditText("one");
    MoveToTop(Combo, 1, false);
    EXPECT_EQ(ComboCaptions(Combo), (QStringList{"fav", "one", "two"}));
    EXPECT_EQ(Combo.currentText(), "one");
    Combo.setEditText("fav");
    // A favourite keeps its place and is not moved below the favourites.
    MoveToTop(Combo, 1, false);
    EXPECT_EQ(ComboCaptions(Combo), (QStringList{"fav", "one", "two"}));
    // A replace field puts new texts at the very top.
    Combo.setEditText("three");
    AddToComboMRU(Combo, 1, true);
    EXPECT_EQ(Combo.itemText(0), "three");
    // Deleting: the highlighted entry only, else the entry equal to the text, and the text is emptied.
    EXPECT_EQ(DeleteComboItem(Combo, "ignored", 0), 0);
    EXPECT_EQ(Combo.currentText(), "three");
    // With -1 the text decides: the list is now fav, one, two, so row 2 is deleted.
    EXPECT_EQ(DeleteComboItem(Combo, "two", -1), 2);
    EXPECT_EQ(ComboCaptions(Combo), (QStringList{"fav", "one"}));
    EXPECT_TRUE(Combo.currentText().isEmpty());
}

TEST_F(SearchHistoryTest, HistoriesSurviveInFormFeedFormAndOldValuesAreRead)
{
    // The literal is split because b is a hexadecimal digit and would otherwise become part of the
    // \x07 escape.
    Ini->WriteString("Find", "FindMRU", QStringLiteral("x|a\x07" "b|"));
    LoadComboHistory(Combo, *Ini, "Find", "FindMRU", false);
    EXPECT_EQ(ComboCaptions(Combo), (QStringList{"x", "a|b"}));
    Combo.setEditText(QStringLiteral("t\x1F\u00BBu"));
    // The current text goes in front of the loaded entries, and the whole list is written back
    // with form feeds; the bar from \x07 is now stored as itself.
    SaveComboHistory(Combo, *Ini, "Find", "FindMRU", "FindString", 0, false, 10);
    EXPECT_EQ(Ini->ReadString("Find", "FindMRU", ""), QStringLiteral("t\u200Bu\fx\fa|b\f"));
    EXPECT_EQ(Ini->ReadString("Find", "FindString", ""), QStringLiteral("t\u200Bu"));
    QComboBox Again;
    Again.setEditable(true);
    LoadComboHistory(Again, *Ini, "Find", "FindMRU", true);
    EXPECT_EQ(ComboCaptions(Again), ComboCaptions(Combo));
}

TEST_F(SearchHistoryTest, TenFavouritesFillTheLimit)
{
    QStringList Favs;
    for (int I = 0; I < 10; ++I)
        Favs << QStringLiteral("f%1").arg(I);
    WriteFavorites(*Ini, Favs);
    EXPECT_EQ(ReadFavorites(*Ini), Favs);
    Combo.setEditText("typed");
    InsertComboEntry(Combo, 0, "old", SearchHistory::HistoryImage);
    const int Count = LoadFavoritesInto({&Combo}, ReadFavorites(*Ini));
    EXPECT_EQ(Count, 10);
    // Ten favourites use up the default limit of ten, so neither "typed" nor "old" is saved.
    SaveComboHistory(Combo, *Ini, "Find", "FindMRU", "FindString", Count, false, HistoryLimit(*Ini));
    EXPECT_EQ(SplitHistoryValue(Ini->ReadString("Find", "FindMRU", ""), true, true), Favs);
}

TEST_F(SearchHistoryTest, PlainListsIgnoreCaseAndAreNotConverted)
{
    Combo.setEditText("/Tmp");
    InsertComboEntry(Combo, 0, "/tmp", SearchHistory::HistoryImage);
    // "/Tmp" matches "/tmp" when case is ignored, so one entry is written, in the spelling already
    // listed.
    SaveComboPlainList(Combo, *Ini, "Replace", "FolderMRU", 10);
    EXPECT_EQ(Ini->ReadString("Replace", "FolderMRU", ""), QStringLiteral("/tmp\f"));
    Ini->WriteString("Replace", "FileTypesMRU", QStringLiteral("*.c\u200B\f*.h\f"));
    QComboBox Types;
    LoadComboPlainList(Types, *Ini, "Replace", "FileTypesMRU", true, false);
    // U+200B stays in the entry; a search history would turn it into a tab mark.
    EXPECT_EQ(ComboCaptions(Types), (QStringList{QStringLiteral("*.c\u200B"), "*.h"}));
}
