// The advanced search's threaded runs on a host of the suite's own (a plain window, real documents in tab groups,
// the settings in memory): a find all over a folder of many files with several searcher threads lists every hit
// while the window keeps serving its timers; abort keeps what was found and the tree consistent; a replace all over
// a folder writes every file, an open one through its editor; runs over the open documents hand their editors to
// the worker and back.
#include "tests/app/search/FolderRunOptions.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/run/AdvSearchThr.h"
#include "app/search/dialogs/ReplaceFolderWarning.h"
#include "app/search/dialogs/SearchProgressDlg.h"
#include "common/MemIni.h"
#include "tests/app/documents/DocumentsTestHost.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/control/QvMemo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace AdvSearchThreads_test {

// The sanitizers run many times slower; the threaded paths are the same with fewer files.
int FolderFileCount() { return QvTestSanitized() ? 1000 : 3000; }

// The main window as the search sees it; its questions are answered and recorded here.
class TThreadsSearchHost : public IAdvancedSearchHost {
public:
    TThreadsSearchHost(QWidget& window, TDocuments& docs, TMemIniFileW& settings)
        : FWindow(window), FDocs(docs), FSettings(settings)
    {
    }
    TDocuments* Documents() const override { return &FDocs; }
    TMemIniFileW* Settings() const override { return &FSettings; }
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override
    {
        // Asked on the window's thread for the text of each new file node of the results.
        if (OnFileNode && Section == QLatin1String("FindReplace") && Key == QLatin1String("114")) OnFileNode();
        return Default;
    }
    int Prompt(const QString& Caption, const QString& Text, int, TPromptType) override
    {
        Prompts << Caption + u'|' + Text;
        return mrYes;
    }
    void ShowMessage(const QString& Text) override { Messages << Text; }
    QWidget* MainWindow() const override { return &FWindow; }
    void ShowSearchPanel() override { ++PanelShown; }
    int ExecDialog(QDialog& Dialog) override
    {
        if (dynamic_cast<TReplaceFolderWarningForm*>(&Dialog)) {
            ++FolderQuestions;
            return FolderAnswer;
        }
        Messages << QStringLiteral("unexpected dialog");
        return QDialog::Rejected;
    }
    int SearcherCount() const override { return Searchers; }

    QStringList Prompts, Messages;
    int PanelShown = 0, FolderQuestions = 0;
    int FolderAnswer = TReplaceFolderWarningForm::mrOk;
    int Searchers = 4;
    std::function<void()> OnFileNode;

private:
    QWidget& FWindow;
    TDocuments& FDocs;
    TMemIniFileW& FSettings;
};

class AdvSearchThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        const QString data = Dir.path() + "/data";
        QDir().mkpath(data + "/Data");
        Tree = Dir.path() + "/tree";
        QDir().mkpath(Tree);
        DocsHost = std::make_unique<TDocumentsTestHost>(data);
        Docs = std::make_unique<TDocuments>(*DocsHost);
        Docs->ApplySettings();
        Window.resize(800, 500);
        Docs->Panels()->setParent(&Window);
        Docs->Panels()->resize(800, 500);
        Window.show();
        Host = std::make_unique<TThreadsSearchHost>(Window, *Docs, DocsHost->Settings());
        // The wiring of the main window's command component.
        Search = std::make_unique<TMainSearch>(*Host);
        Adv = std::make_unique<TAdvancedSearch>(*Search, *Host);
        Search->OnAdvancedSearch = [this] { Adv->AdvancedSearch(); };
        Search->OnReplacePreview = [this] { Adv->AdvancedSearchPreview(); };
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The driver uses the search share and its host: it goes first.
        Adv.reset();
        Search.reset();
        Host.reset();
        Docs.reset();
    }

    TSearchResultModel& M() { return Adv->Results(); }
    static QString Name(int i) { return QStringLiteral("d%1/f%2.txt").arg(i % 3).arg(i, 4, 10, QLatin1Char('0')); }
    // Each file names itself on its second hit, so a hit reported under another file's node shows.
    static QByteArray Content(int i, const char* word = "needle")
    {
        return QByteArray("alpha\nbeta ") + word + " gamma\n" + word + " " + Name(i).toLatin1() + "\n";
    }
    void MakeTree(int files)
    {
        for (int i = 0; i < files; ++i) ASSERT_TRUE(WriteTestFile(Tree + '/' + Name(i), Content(i)));
        // Files without a hit are searched but not listed.
        ASSERT_TRUE(WriteTestFile(Tree + "/d0/none.txt", "nothing here\n"));
        ASSERT_TRUE(WriteTestFile(Tree + "/top.txt", "no match either\n"));
    }
    // A folder run of the search share's record, the way the find window starts one.
    void FolderRun(const QString& find, bool replace = false, const QString& with = QString())
    {
        SetFolderRunOptions(Search->AdvSearchOpt, Tree, find, replace, with);
        Search->OnAdvancedSearch();
    }
    TQvDocumentMemo* Open(const QString& path, int group)
    {
        Docs->SetActiveDocumentView(group);
        EXPECT_TRUE(Docs->LoadFile(path, cpAutoDetect, false, false, true, -1, -1, false, false, false, QString(), true,
                                   true, QString(), nullptr, false));
        return Docs->GetMemoControl(path);
    }
    // Every node of the finished search is shown to views, and each file node's count is that of its hits, which
    // all belong to it. Answers the file nodes by path.
    std::map<QString, TElTreeItemEx*> CheckTree(TElTreeItemEx* top)
    {
        std::map<QString, TElTreeItemEx*> files;
        EXPECT_EQ(M().rowCount(M().IndexOf(top)), top->Count());
        for (int i = 0; i < top->Count(); ++i) {
            TElTreeItemEx* f = top->Child(i);
            EXPECT_EQ(f->ExTag, TElTreeItemEx::tagFile);
            EXPECT_TRUE(files.emplace(f->ExFile, f).second) << "one node per file: " << f->ExFile.toStdString();
            EXPECT_EQ(f->ExText, f->ExFile + QStringLiteral(" (Hits: %1)").arg(f->Count()));
            EXPECT_EQ(M().rowCount(M().IndexOf(f)), f->Count());
            for (int h = 0; h < f->Count(); ++h) EXPECT_EQ(f->Child(h)->ExFile, f->ExFile);
        }
        return files;
    }
    // The hits of file i as its content lays them out.
    void CheckHits(TElTreeItemEx* f, int i)
    {
        ASSERT_EQ(f->Count(), 2) << f->ExFile.toStdString();
        EXPECT_EQ(f->Child(0)->ExName, "Line 2:     ");
        EXPECT_EQ(f->Child(0)->ExPosX, 5);
        EXPECT_EQ(f->Child(1)->ExName, "Line 3:     ");
        EXPECT_EQ(f->Child(1)->ExText, "needle " + Name(i));
    }

    QTemporaryDir Dir;
    QString Tree;
    QWidget Window;
    std::unique_ptr<TDocumentsTestHost> DocsHost;
    std::unique_ptr<TDocuments> Docs;
    std::unique_ptr<TThreadsSearchHost> Host;
    std::unique_ptr<TMainSearch> Search;
    std::unique_ptr<TAdvancedSearch> Adv;
};

TEST_F(AdvSearchThreadsTest, FolderFindAllListsEveryFileWhileTheWindowServesItsTimers)
{
    const int n = FolderFileCount();
    MakeTree(n);
    int ticksRunning = 0;
    bool rowsWhileRunning = false;
    const auto listed = [&] {
        const TElTreeItemEx* top = Adv->FTopNode;
        if (top && M().Shown(top) && M().rowCount(M().IndexOf(top)) > 0) rowsWhileRunning = true;
    };
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!Adv->Running()) return;
        ++ticksRunning;
        listed();
    });
    // A fast run can hand all its hits over between two ticks: rows are looked for as they are inserted too.
    QObject::connect(&M(), &QAbstractItemModel::rowsInserted, [&] {
        if (Adv->Running()) listed();
    });
    tick.start();
    FolderRun("needle");
    tick.stop();
    EXPECT_TRUE(rowsWhileRunning) << "file nodes and hits are listed while the run goes on";
    // (how many depends on the machine's load: a loaded two-core sanitizer run saw three)
    EXPECT_GT(ticksRunning, 0) << "the window keeps serving its timers";
    EXPECT_FALSE(Adv->Running());
    EXPECT_EQ(Host->PanelShown, 1);
    EXPECT_TRUE(Host->Messages.isEmpty()) << Host->Messages.join('\n').toStdString();
    ASSERT_EQ(M().TopCount(), 1);
    TElTreeItemEx* top = M().Top(0);
    const QString summary = QStringLiteral("Search  \"needle\"  (%1 hits in %2 files, %3 files searched)  -  ");
    EXPECT_TRUE(top->ExText.startsWith(summary.arg(2 * n).arg(n).arg(n + 2)))
        << top->ExText.toStdString();
    const auto files = CheckTree(top);
    ASSERT_EQ(int(files.size()), n);
    for (int i = 0; i < n; ++i) {
        const auto it = files.find(Tree + '/' + Name(i));
        ASSERT_TRUE(it != files.end()) << Name(i).toStdString();
        CheckHits(it->second, i);
    }
}

// The window never waits for the run's thread once the run has ended: a thread that waits for a processor after
// its end (held here until the window has gone on) once held the window in the end handler for 387 ms.
TEST_F(AdvSearchThreadsTest, TheEndedRunsThreadIsNotWaitedForByTheWindow)
{
    MakeTree(20);
    struct TGate {
        std::mutex M;
        std::condition_variable C;
        bool WindowWentOn = false, Seen = false, Done = false;
    };
    const auto gate = std::make_shared<TGate>();
    TAdvSearchThread::TestAfterEnd = [gate] {
        std::unique_lock<std::mutex> lock(gate->M);
        // (a bound only so that a window that does wait, as before, ends the test instead of hanging it)
        gate->Seen = gate->C.wait_for(lock, std::chrono::seconds(20), [&] { return gate->WindowWentOn; });
        gate->Done = true;
        gate->C.notify_all();
    };
    FolderRun("needle");
    TAdvSearchThread::TestAfterEnd = nullptr;
    {
        std::unique_lock<std::mutex> lock(gate->M);
        gate->WindowWentOn = true;
        gate->C.notify_all();
        ASSERT_TRUE(gate->C.wait_for(lock, std::chrono::seconds(30), [&] { return gate->Done; }));
        EXPECT_TRUE(gate->Seen) << "the window waited for the ended run's thread";
    }
    EXPECT_FALSE(Adv->Running());
    ASSERT_EQ(M().TopCount(), 1);
    EXPECT_EQ(int(CheckTree(M().Top(0)).size()), 20);
}

TEST_F(AdvSearchThreadsTest, AbortKeepsTheHitsSoFarAndTheNextRunIsWhole)
{
    const int n = FolderFileCount();
    MakeTree(n);
    bool pressed = false;
    // Abort is pressed as the first file node is made, while the run's reports are being served.
    Host->OnFileNode = [&] {
        TSearchProgress* box = Adv->SearchProgress();
        if (pressed || !Adv->Running() || !box->isVisible()) return;
        pressed = true;
        QTest::mouseClick(box->TntBitBtn1, Qt::LeftButton);
    };
    // The run may have searched every file before its first report is served: try again.
    const auto late = [&] { return !pressed || M().TopCount() != 1 || M().Top(0)->Count() >= n; };
    for (int attempt = 0; attempt < 10 && late(); ++attempt) {
        pressed = false;
        FolderRun("needle");
    }
    Host->OnFileNode = nullptr;
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(Adv->Running());
    EXPECT_FALSE(Search->AbortSearch()) << "the flag is down for the next run";
    ASSERT_EQ(M().TopCount(), 1);
    TElTreeItemEx* top = M().Top(0);
    EXPECT_GT(top->Count(), 0);
    EXPECT_LT(top->Count(), n) << "the run stopped";
    // The end handler ran: the summary counts what is listed, and every listed file is whole and closed.
    EXPECT_TRUE(top->ExText.startsWith(QStringLiteral("Search  \"needle\"  (%1 hits in %2 files, ")
                                           .arg(2 * top->Count()).arg(top->Count())))
        << top->ExText.toStdString();
    for (const auto& [path, node] : CheckTree(top)) CheckHits(node, path.section(u'/', -1).mid(1, 4).toInt());

    // The stopped run leaves nothing behind that the next one would meet.
    FolderRun("needle");
    ASSERT_EQ(M().TopCount(), 1);
    EXPECT_EQ(int(CheckTree(M().Top(0)).size()), n);
}

TEST_F(AdvSearchThreadsTest, FolderReplaceAllWritesEveryFileAndAnOpenOneInItsEditor)
{
    const int n = FolderFileCount();
    MakeTree(n);
    // Cancel at the question leaves every file as it was and lists nothing.
    Host->FolderAnswer = TReplaceFolderWarningForm::mrCancel;
    FolderRun("needle", true, "pin");
    EXPECT_EQ(Host->FolderQuestions, 1);
    EXPECT_EQ(ReadTestFile(Tree + '/' + Name(1)), Content(1));
    EXPECT_EQ(M().TopCount(), 0);

    // One file of the tree is open: the run replaces in its editor, and its file stays as it was.
    const int openOne = n / 2;
    TQvDocumentMemo* memo = Open(Tree + '/' + Name(openOne), 0);
    ASSERT_TRUE(memo);
    Host->FolderAnswer = TReplaceFolderWarningForm::mrOk;
    FolderRun("needle", true, "pin");
    EXPECT_EQ(Host->FolderQuestions, 2);
    EXPECT_FALSE(Adv->Running());
    EXPECT_TRUE(Host->Messages.isEmpty()) << Host->Messages.join('\n').toStdString();
    for (int i = 0; i < n; ++i) {
        if (i == openOne) continue;
        ASSERT_EQ(ReadTestFile(Tree + '/' + Name(i)), Content(i, "pin")) << Name(i).toStdString();
    }
    EXPECT_EQ(ReadTestFile(Tree + "/d0/none.txt"), "nothing here\n");
    EXPECT_EQ(memo->MemoTextLF(), QString::fromLatin1(Content(openOne, "pin")));
    EXPECT_EQ(ReadTestFile(Tree + '/' + Name(openOne)), Content(openOne));
    ASSERT_EQ(M().TopCount(), 1);
    EXPECT_TRUE(M().Top(0)->ExText.startsWith(
        QStringLiteral("Replace  \"needle\" => \"pin\"  (%1 hits in %2 files, ").arg(2 * n).arg(n)))
        << M().Top(0)->ExText.toStdString();
    EXPECT_EQ(int(CheckTree(M().Top(0)).size()), n);
}

// Runs over the open documents take each editor on the worker thread through hand-overs to the window's thread.
TEST_F(AdvSearchThreadsTest, OpenDocumentsFindAndReplaceOverTabGroups)
{
    Docs->Panels()->ShowDocumentTabGroups(2, 0, 0);
    std::vector<TQvDocumentMemo*> memos;
    for (int i = 0; i < 6; ++i) {
        const QString path = Tree + QStringLiteral("/open%1.txt").arg(i);
        ASSERT_TRUE(WriteTestFile(path, "needle one\nand needle two\n"));
        memos.push_back(Open(path, i % 2));
        ASSERT_TRUE(memos.back());
    }
    struct Case {
        bool replace;
        const char* text;  // every editor's text after the run
        const char* summary;
    } cases[] = {
        {false, "needle one\nand needle two\n", "Search  \"needle\"  (12 hits in 6 files, 6 files searched)"},
        {true, "pin one\nand pin two\n", "Replace  \"needle\" => \"pin\"  (12 hits in 6 files, 6 files searched)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        TAdvSearchOptions& o = Search->AdvSearchOpt;
        o = TAdvSearchOptions();
        o.bAllOpen = true;
        o.sFind = "needle";
        o.sReplace = "pin";
        o.bReplace = c.replace;
        o.bCase = true;
        o.bListItemsFound = o.bListItemsReplaced = true;
        Search->OnAdvancedSearch();
        EXPECT_FALSE(Adv->Running());
        EXPECT_TRUE(Host->Messages.isEmpty()) << Host->Messages.join('\n').toStdString();
        ASSERT_EQ(M().TopCount(), 1);
        EXPECT_TRUE(M().Top(0)->ExText.startsWith(QLatin1String(c.summary))) << M().Top(0)->ExText.toStdString();
        const auto files = CheckTree(M().Top(0));
        EXPECT_EQ(files.size(), memos.size());
        for (TQvDocumentMemo* m : memos) {
            EXPECT_EQ(m->MemoTextLF(), QLatin1String(c.text)) << m->FilePath().toStdString();
            EXPECT_EQ(m->Modified(), c.replace);
            EXPECT_TRUE(files.count(m->FilePath()));
            // The editor, never the file.
            EXPECT_EQ(ReadTestFile(m->FilePath()), "needle one\nand needle two\n");
        }
    }
    // One hit is counted in the singular.
    {
        TAdvSearchOptions& o = Search->AdvSearchOpt;
        o = TAdvSearchOptions();
        o.bAllOpen = true;
        o.sFind = "one";
        o.bCase = true;
        o.bListItemsFound = true;
        for (int i = 1; i < int(memos.size()); ++i) memos[i]->SetText(QStringLiteral("nothing\n"));
        Search->OnAdvancedSearch();
        ASSERT_GE(M().TopCount(), 1);
        EXPECT_TRUE(M().Top(0)->ExText.startsWith(QLatin1String("Search  \"one\"  (1 hit in 1 files, 6 files searched)")))
            << M().Top(0)->ExText.toStdString();
    }
    EXPECT_EQ(Host->FolderQuestions, 0) << "no question for open documents";
}

}  // namespace AdvSearchThreads_test
