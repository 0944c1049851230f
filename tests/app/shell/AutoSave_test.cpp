// The auto-save tick over real tab groups and editors: the interval, only-active and all-documents passes,
// documents that are never saved and the retry while a bulk operation holds the groups.
#include "app/shell/AutoSave.h"

#include "app/documents/TabGroups.h"
#include "common/MemIni.h"

#include "QvMemoControl/control/QvMemo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Callbacks record into Saved, SaveAsActive and Repaints instead of saving, so a test changes Ini
// or T between two calls of RunAutoSave and compares the records. T holds plain pointers into Ini
// and Groups. It is declared last and so destroyed first, and Dir goes last, after the settings
// object whose file lies in it.
struct AutoSave : ::testing::Test {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    std::array<std::unique_ptr<TPageControl>, 6> Groups;
    QStringList Saved;
    int SaveAsActive = 0, Repaints = 0;
    TAutoSaveTarget T;

    void SetUp() override {
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath("s.ini"), 1200);
        Ini->WriteBool("AutoSave", "Enable", true);
        for (int i = 0; i < 6; ++i) {
            Groups[std::size_t(i)] = std::make_unique<TPageControl>(i);
            T.Groups[std::size_t(i)] = Groups[std::size_t(i)].get();
        }
        T.Settings = Ini.get();
        // Reports success but leaves the document modified, so a second pass over the same
        // documents saves them again.
        T.SaveTextFile = [this](TQvMemo* M, bool) { Saved << QFileInfo(M->FilePath()).fileName(); return true; };
        T.SaveFileAs = [this](TQvMemo* M) { Saved << "save as " + QFileInfo(M->FilePath()).fileName(); };
        T.FileSaveAsClick = [this] { ++SaveAsActive; };
        T.Repaint = [this] { ++Repaints; };
    }
    // A modified document of Group; Name with "*" or a missing file makes it untitled.
    TQvMemo* Doc(int Group, const QString& Name, bool OnDisk = true) {
        auto* page = new QWidget;
        auto* m = new TQvMemo(page);
        const QString path = Dir.filePath(Name);
        if (OnDisk) {
            QFile f(path);
            // EXPECT, because ASSERT_TRUE returns without a value and cannot stand in a function
            // that returns a pointer.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        m->SetFilePath(path);
        m->SetModified(true);
        Groups[std::size_t(Group)]->addTab(page, Name);
        return m;
    }
};

}  // namespace

TEST_F(AutoSave, IntervalText) {
    EXPECT_EQ(AutoSaveInterval("5"), 5 * 60000);
    EXPECT_EQ(AutoSaveInterval("abc"), 10 * 60000);
    EXPECT_EQ(AutoSaveInterval("0"), 10 * 60000);  // would tick without pause
    // 99999999 minutes are 5,999,999,940,000 ms, far beyond an int, so the result stops at the
    // largest int instead of wrapping round.
    EXPECT_EQ(AutoSaveInterval("99999999"), std::numeric_limits<int>::max());
    Ini->WriteString("AutoSave", "Interval", "5");
    EXPECT_EQ(RunAutoSave(T).Interval, 5 * 60000);
    Ini->WriteString("AutoSave", "Interval", "abc");
    EXPECT_EQ(RunAutoSave(T).Interval, 10 * 60000);
}

TEST_F(AutoSave, OffDisablesAndClosingDoesNothing) {
    Ini->WriteBool("AutoSave", "Enable", false);
    EXPECT_TRUE(RunAutoSave(T).Disable);
    Ini->WriteBool("AutoSave", "Enable", true);
    T.ActiveMemo = Doc(0, "a.txt");
    T.Closing = true;
    const TAutoSaveTick t = RunAutoSave(T);
    EXPECT_FALSE(t.Disable);
    // The modified a.txt would be due, but a closing program gets neither a save nor an interval:
    // -1 stands where 600000 would be.
    EXPECT_EQ(t.Interval, -1);
    EXPECT_TRUE(Saved.isEmpty());
}

TEST_F(AutoSave, OnlyActive) {
    Ini->WriteBool("EditorMisc", "ResetUndo", true);
    TQvMemo* a = Doc(0, "a.txt");
    Doc(0, "b.txt");
    T.ActiveMemo = a;
    RunAutoSave(T);
    // OnlyActive is not written in this test, so its default is on: b.txt is modified too and
    // still stays out.
    EXPECT_EQ(Saved, QStringList{"a.txt"});
    EXPECT_TRUE(a->ResetUndoBuffer());  // [EditorMisc] ResetUndo after the save
    EXPECT_EQ(Repaints, 1);

    // An untitled active document: nothing unless the save-as is asked for.
    Saved.clear();
    T.ActiveMemo = Doc(0, "*New 1", false);
    RunAutoSave(T);
    EXPECT_TRUE(Saved.isEmpty());
    EXPECT_EQ(SaveAsActive, 0);
    Ini->WriteBool("AutoSave", "mfHelper.PromptNew", true);
    RunAutoSave(T);
    EXPECT_EQ(SaveAsActive, 1);

    // Compare mode and unmodified documents are never saved.
    TQvMemo* diff = Doc(0, "d.txt");
    diff->SetTextDiffModeField(true);
    T.ActiveMemo = diff;
    TQvMemo* clean = Doc(0, "c.txt");
    // Doc marks its document modified, so the flag has to be cleared afterwards.
    clean->SetModified(false);
    RunAutoSave(T);
    T.ActiveMemo = clean;
    RunAutoSave(T);
    // Saved was last cleared before the untitled document, so this also proves that its prompt
    // went through FileSaveAsClick and not through SaveFileAs, which would have left an entry.
    EXPECT_TRUE(Saved.isEmpty());
}

TEST_F(AutoSave, AllDocumentsInGroupAndPageOrder) {
    Ini->WriteBool("AutoSave", "OnlyActive", false);
    // Group 3 is filled first on purpose: the expected order follows the groups and their pages,
    // not the order of creation.
    Doc(3, "c.txt");
    Doc(0, "b.txt");
    Doc(0, "*New 1", false);  // skipped: the pass goes on with the next page
    Doc(0, "a.txt");
    Doc(3, "gone.txt", false);
    Doc(3, "diff.txt")->SetTextDiffModeField(true);
    RunAutoSave(T);
    EXPECT_EQ(Saved, (QStringList{"b.txt", "a.txt", "c.txt"}));
    // One repaint for the whole pass, not one for each of the three saved files.
    EXPECT_EQ(Repaints, 1);

    Saved.clear();
    Ini->WriteBool("AutoSave", "mfHelper.PromptNew", true);
    RunAutoSave(T);
    EXPECT_EQ(Saved, (QStringList{"b.txt", "save as *New 1", "a.txt", "c.txt", "save as gone.txt"}));
}

TEST_F(AutoSave, LockedGroupsRetryInTenSeconds) {
    T.ActiveMemo = Doc(0, "a.txt");
    // Group 4 holds no document here, yet its lock postpones the whole pass, a.txt in group 0
    // included.
    Groups[4]->BeginUpdate();
    EXPECT_EQ(RunAutoSave(T).Interval, 10000);
    Groups[4]->EndUpdate();
    T.UpdateAllDocuments = true;
    EXPECT_EQ(RunAutoSave(T).Interval, 10000);
    EXPECT_TRUE(Saved.isEmpty());
    T.UpdateAllDocuments = false;
    // With both locks gone the same document is saved and the normal ten minutes return.
    EXPECT_EQ(RunAutoSave(T).Interval, 10 * 60000);
    EXPECT_EQ(Saved, QStringList{"a.txt"});
}
