// The navigation history model against a window of its own: recording and its limit, Back and Forward with the
// current place, forward entries dropped by a new place, a chosen list entry with a full history, main-tab
// places, the jump into open pages, closed files and remote files, and the jump threshold of the caret commands.
#include "app/commands/NavigationHistory.h"

#include "QvMemoControl/control/QvMemo.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace navigation_history_test {

// An open page as the fake host sees it. A jump matches Name against an entry's file name, and
// Hint against its local path or its remote path.
struct TPage {
    QString Name, Hint;
};

// Pages by caption and hint, a current place, and a log of what the jumps asked for.
struct TFakeHost : INavigationHistoryHost {
    // The place the host reports as current. A test changes Line before calling Prev to act as a
    // caret that has moved since the last recording.
    int Line = 0;
    QString Path = "/d/a.txt", Remote, Text;
    bool HasDocument = true;
    int MainTab = 1;
    // Empty by default, so a jump to a document finds no open page and ends in LoadFile. Tests
    // that fill the list get a "page" line in the log instead.
    QList<TPage> Pages;
    QStringList Log;
    // Runs inside ActivateDocumentPage, which gives a test a way to call the model while a jump is
    // still under way.
    std::function<void()> DuringJump;

    bool ActiveDocumentPlace(int& L, QString& P, QString& R, QString& T) const override {
        if (!HasDocument) return false;
        L = Line;
        P = Path;
        R = Remote;
        T = Text;
        return true;
    }
    int ActiveMainTab() const override { return MainTab; }
    QString MainTabCaption(int Index) const override { return QStringLiteral("Tab%1").arg(Index); }
    void ActivateMainTab(int Index) override { Log << QStringLiteral("tab %1").arg(Index); }
    // The caption must match together with one of the two paths. The check that R is not empty
    // keeps a page with an empty hint from matching an entry that has no remote path. Memo is set
    // to null, so these tests judge a jump by the log and not by a caret.
    bool ActivateDocumentPage(const QString& Name, const QString& P, const QString& R, TQvMemo*& Memo) override {
        if (DuringJump) DuringJump();
        for (const TPage& page : Pages)
            if (page.Name == Name && (page.Hint == P || (!R.isEmpty() && page.Hint == R))) {
                Log << QStringLiteral("page %1").arg(page.Hint);
                Memo = nullptr;
                return true;
            }
        // False tells the model that no open page fits, and it then asks for the file by LoadFile
        // or OpenRemoteFiles.
        return false;
    }
    void LoadFile(const QString& P, int L) override { Log << QStringLiteral("load %1 %2").arg(P).arg(L); }
    void OpenRemoteFiles(const QStringList& List) override { Log << QStringLiteral("remote ") + List.join(u';'); }
    void RefreshActiveTab() override { Log << QStringLiteral("refresh"); }
};

QList<int> Lines(const TNavigationHistory& H) {
    QList<int> l;
    for (const TNavigationHistoryInfo& e : H.Entries()) l << e.Line;
    return l;
}

}  // namespace navigation_history_test

using namespace navigation_history_test;

TEST(NavigationHistoryModel, RecordingKeepsTheNewestUpToTheMaximum) {
    const struct {
        int Adds, Max;
        QList<int> Expected;
    } cases[] = {
        {21, 20, [] { QList<int> l; for (int i = 1; i <= 20; ++i) l << i * 10; return l; }()},
        {3, 20, {0, 10, 20}},
        {4, 2, {20, 30}},
    };
    for (const auto& c : cases) {
        TFakeHost host;
        TNavigationHistory h(host);
        h.SetMax(c.Max);
        for (int i = 0; i < c.Adds; ++i) EXPECT_TRUE(h.Add(i * 10, "/d/a.txt", QString(), QString()));
        EXPECT_EQ(Lines(h), c.Expected) << c.Adds << "/" << c.Max;
        // After a recording the index stands on the last entry, also when older ones were pushed
        // out. The place the user is at now is not in the list yet, so Back has a target and
        // Forward has none.
        EXPECT_EQ(h.Index(), h.Count() - 1);
        EXPECT_TRUE(h.CanPrev());
        EXPECT_FALSE(h.CanNext());
    }
}

TEST(NavigationHistoryModel, EntriesOfDocumentsRemoteFilesAndMainTabs) {
    TFakeHost host;
    TNavigationHistory h(host);
    h.Add(4, "/d/sub/a.txt", "site|/www|x.txt", "  text");
    // An empty file path makes the entry a main-tab place. The last argument then becomes the
    // caption in Filename, Line holds the tab index, and the remote path passed here is dropped.
    h.Add(2, QString(), "site|/ignored", "Preview");
    const TNavigationHistoryInfo& doc = h.Entries()[0];
    EXPECT_EQ(doc.Filename, "a.txt");
    EXPECT_EQ(doc.FilePath, "/d/sub/a.txt");
    EXPECT_EQ(doc.RemotePath, "site:/www|x.txt");   // only the first "|"
    EXPECT_EQ(doc.LineNumber, "5");
    EXPECT_EQ(doc.LineText, "  text");
    EXPECT_TRUE(doc.IsDocument());
    const TNavigationHistoryInfo& tab = h.Entries()[1];
    EXPECT_EQ(tab.Filename, "Preview");
    EXPECT_TRUE(tab.FilePath.isEmpty() && tab.RemotePath.isEmpty() && tab.LineNumber.isEmpty() && tab.LineText.isEmpty());
    EXPECT_EQ(tab.Line, 2);
    EXPECT_FALSE(tab.IsDocument());
}

TEST(NavigationHistoryModel, EmptyHistoryEnablesNeitherDirection) {
    TFakeHost host;
    TNavigationHistory h(host);
    EXPECT_FALSE(h.CanPrev());
    EXPECT_FALSE(h.CanNext());
    // The host does report a document here, yet Prev must not record it: with no entry to go back
    // to, the count stays 0 and no jump is asked for.
    h.Prev();
    h.Next();
    EXPECT_EQ(h.Count(), 0);
    EXPECT_TRUE(host.Log.isEmpty());
}

TEST(NavigationHistoryModel, BackFromTheNewestRecordsTheCurrentPlaceSoForwardReturnsToIt) {
    TFakeHost host;
    host.Pages = {{"a.txt", "/d/a.txt"}};
    TNavigationHistory h(host);
    h.Add(0, "/d/a.txt", QString(), "first");
    host.Line = 299;
    h.Prev();
    EXPECT_EQ(Lines(h), (QList<int>{0, 299}));
    EXPECT_EQ(h.Index(), -1);
    EXPECT_FALSE(h.CanPrev());
    ASSERT_TRUE(h.CanNext());
    h.Next();
    EXPECT_EQ(h.Index(), 0);
    EXPECT_FALSE(h.CanNext());
    EXPECT_TRUE(h.CanPrev());
    // Back again from there records nothing more: the place is in the list.
    h.Prev();
    EXPECT_EQ(h.Count(), 2);
    // One jump for each of the three steps, and all of them found the open page, so nothing was
    // loaded.
    EXPECT_EQ(host.Log, (QStringList{"page /d/a.txt", "page /d/a.txt", "page /d/a.txt"}));
}

TEST(NavigationHistoryModel, ANewPlaceAfterTwoBacksDropsTheForwardEntries) {
    TFakeHost host;
    TNavigationHistory h(host);
    for (int line : {0, 100, 200}) h.Add(line, "/d/a.txt", QString(), QString());
    host.Line = 250;
    h.Prev();
    h.Prev();
    EXPECT_EQ(Lines(h), (QList<int>{0, 100, 200, 250}));
    EXPECT_EQ(h.Index(), 0);
    EXPECT_TRUE(h.CanNext());
    // Add cuts the list after the index before it appends. With index 0, the entries 100, 200 and
    // 250 go, including the one being shown, and 300 becomes entry 1.
    h.Add(300, "/d/a.txt", QString(), QString());
    EXPECT_EQ(Lines(h), (QList<int>{0, 300}));
    EXPECT_EQ(h.Index(), 1);
    EXPECT_FALSE(h.CanNext());
}

TEST(NavigationHistoryModel, ChoosingABackEntryAtTheNewestWithAFullHistory) {
    TFakeHost host;
    TNavigationHistory h(host);
    h.SetMax(3);
    for (int line : {10, 20, 30}) h.Add(line, "/d/a.txt", QString(), QString());
    // The list is taken before the click, so its tags are positions in the history as it was then.
    // The recording done by Click can shift those positions.
    const QList<TNavigationHistoryInfo> back = h.BackList();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].Tag, 2);   // nearest first
    host.Line = 40;
    h.Click(back[0]);   // line 30
    // The recording pushed out line 10: the chosen entry now stands at 1, Back goes to the one before it.
    EXPECT_EQ(Lines(h), (QList<int>{20, 30, 40}));
    EXPECT_EQ(h.Index(), 0);
    EXPECT_TRUE(host.Log.contains("load /d/a.txt 30")) << host.Log.join(u';').toStdString();
    ASSERT_TRUE(h.CanNext());
    EXPECT_EQ(h.ForwardList().first().Line, 40);
}

TEST(NavigationHistoryModel, ChoosingAForwardEntryRecordsNothing) {
    TFakeHost host;
    TNavigationHistory h(host);
    for (int line : {10, 20, 30, 40}) h.Add(line, "/d/a.txt", QString(), QString());
    h.Prev();   // records the current place (line 0)
    h.Prev();
    h.Prev();
    ASSERT_EQ(h.Index(), 0);
    const QList<TNavigationHistoryInfo> forward = h.ForwardList();
    ASSERT_EQ(forward.size(), 3);
    EXPECT_EQ(forward[0].Tag, 2);
    EXPECT_EQ(forward[2].Tag, 4);
    // The place being shown is already in the list, so the count stays 5. The jump to tag 4 sets
    // the index to 3, and nothing lies ahead of it.
    h.Click(forward[2]);
    EXPECT_EQ(h.Count(), 5);
    EXPECT_EQ(h.Index(), 3);
    EXPECT_FALSE(h.CanNext());
}

TEST(NavigationHistoryModel, MainTabPlacesJumpToTheirTab) {
    TFakeHost host;
    TNavigationHistory h(host);
    // For a main-tab place the first argument is the tab index, which the jump hands to
    // ActivateMainTab.
    h.Add(3, QString(), QString(), "Tab3");
    host.MainTab = 0;
    h.Prev();   // the newest is a main tab: the active main tab is recorded, not the document
    ASSERT_EQ(h.Count(), 2);
    EXPECT_EQ(h.Entries()[1].Filename, "Tab0");
    EXPECT_FALSE(h.Entries()[1].IsDocument());
    EXPECT_EQ(host.Log, QStringList{"tab 3"});
    h.Next();
    EXPECT_EQ(host.Log.last(), "tab 0");
}

TEST(NavigationHistoryModel, JumpsToOpenPagesClosedFilesAndRemoteFiles) {
    const struct {
        const char* Path;
        const char* Remote;
        QList<TPage> Pages;
        // The first "|" of a remote path becomes ":" for comparing with a page hint, while
        // OpenRemoteFiles gets the name and the path with its "|". A refresh follows loading or
        // remote opening, but not the switch to an open page.
        QStringList Log;
    } cases[] = {
        {"/d/a.txt", "", {{"a.txt", "/d/a.txt"}}, {"page /d/a.txt"}},
        {"/d/a.txt", "", {{"a.txt", "/e/a.txt"}, {"b.txt", "/d/a.txt"}}, {"load /d/a.txt 7", "refresh"}},
        {"/tmp/x.txt", "site|/www/x.txt", {{"x.txt", "site:/www/x.txt"}}, {"page site:/www/x.txt"}},
        {"/tmp/x.txt", "site|/www/x.txt", {}, {"remote x.txt=site|/www/x.txt", "refresh"}},
    };
    for (const auto& c : cases) {
        TFakeHost host;
        host.Pages = c.Pages;
        TNavigationHistory h(host);
        h.Find(7, QString::fromLatin1(c.Path), QString::fromLatin1(c.Remote));
        EXPECT_EQ(host.Log, c.Log) << c.Path << " " << c.Remote;
        // The jump flag must be down again on each of these ways out, or later places would be
        // refused.
        EXPECT_FALSE(h.Jumping());
    }
}

TEST(NavigationHistoryModel, NothingIsRecordedWhileAJumpRuns) {
    TFakeHost host;
    TNavigationHistory h(host);
    h.Add(5, "/d/a.txt", QString(), QString());
    bool refused = false;
    // This Add comes from inside the jump, as it would when switching pages reports a place left.
    // It must return false, otherwise going back would itself add entries.
    host.DuringJump = [&] { refused = !h.Add(9, "/d/b.txt", QString(), QString()); };
    host.HasDocument = false;   // no current place to record either
    // Having no current place does not stop the jump. The callback still runs, which the refused
    // flag proves.
    h.Prev();
    EXPECT_TRUE(refused);
    EXPECT_EQ(Lines(h), QList<int>{5});
    EXPECT_FALSE(h.Jumping());
}

TEST(NavigationHistoryModel, CaretCommandsMoveTheJumpLinesPastTheThreshold) {
    TQvMemo memo;
    // The height decides how many rows are visible, and the case with offset 0 takes its threshold
    // from that.
    memo.resize(400, 300);
    QStringList text;
    for (int i = 0; i < 300; ++i) text << QStringLiteral("line %1").arg(i);
    memo.SetText(text.join(QStringLiteral("\r\n")));
    int told = 0;
    memo.OnCursorChange = [&](QObject*) { ++told; };
    // The caret and both jump lines start on From, so the two lines differ afterwards only if the
    // command was counted as a jump. The counter is cleared after this placement, so it covers the
    // command alone.
    const auto run = [&](int From, int To) {
        memo.SetCursor(0, From, false);
        memo.SetCurrentNavigateY(From);
        memo.SetPrevNavigateY(From);
        told = 0;
        RunNavigatingCommand(memo, [&] { memo.SetCursor(0, To, false); });
        return memo.CurrentNavigateY() != memo.PrevNavigateY();
    };
    memo.SetNavigationHistoryOffset(10);
    EXPECT_EQ(NavigationThreshold(memo), 10);
    EXPECT_FALSE(run(50, 60));   // exactly the threshold: no jump
    // Eleven lines is past the threshold of 10. The line left becomes the previous jump line, and
    // the line reached becomes the current one.
    EXPECT_TRUE(run(50, 61));
    EXPECT_EQ(memo.PrevNavigateY(), 50);
    EXPECT_EQ(memo.CurrentNavigateY(), 61);
    EXPECT_GE(told, 1);
    // The distance counts upwards as well: 50 to 39 is eleven lines.
    EXPECT_TRUE(run(50, 39));
    // 0: the visible rows - 2.
    memo.SetNavigationHistoryOffset(0);
    // The limit is computed because the number of visible rows depends on the font. A move of
    // exactly this many lines is no jump, and one line more is.
    const int limit = memo.VisibleRowMax() - 2;
    ASSERT_GT(limit, 2);
    EXPECT_EQ(NavigationThreshold(memo), limit);
    EXPECT_FALSE(run(100, 100 + limit));
    EXPECT_TRUE(run(100, 101 + limit));
}
