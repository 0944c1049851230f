// The main window's life on the offscreen platform: the close in order and a cancelled close, the action list
// and its hooks, activation and the AltGr guard, the backup-error report and the hand-over of second starts.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/shell/ActionList.h"
#include "app/shell/TimerPool.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <map>

TEST(ActionList, HeldCloseKey) {
    // Executions of the close action while its key stays down: the sixth closes the whole group.
    bool down = false;
    int count = 0;
    QList<bool> groups;
    for (int i = 0; i < 7; ++i) groups << CloseKeyClosesGroup(down, count);
    EXPECT_EQ(groups, (QList<bool>{false, false, false, false, false, true, false}));
    // A release in between starts counting again.
    down = false;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(CloseKeyClosesGroup(down, count));
    down = false;
    EXPECT_FALSE(CloseKeyClosesGroup(down, count));
    EXPECT_EQ(count, 0);
}

TEST(ActionList, HooksRunFirstAndSuspendedRunsNothing) {
    TActionList list;
    QStringList calls;
    TQvAction* a = list.Add("AAction", "Test", "A", QKeySequence(), [&] { calls << "run"; }, [&] { calls << "update"; });
    TQvAction* later = list.Add("LaterAction", "Test", "Later", QKeySequence(), {});
    EXPECT_FALSE(later->isEnabled());  // a command that is not built yet stays disabled
    bool handle = false;
    list.OnExecute = [&](TQvAction* x, bool& h) { calls << "hook " + x->objectName(); h = handle; };
    list.OnUpdate = [&](TQvAction*, bool& h) { h = handle; };
    a->trigger();
    list.Update(a);
    handle = true;
    a->trigger();
    list.Update(a);
    list.SetState(asSuspended);
    EXPECT_FALSE(list.Execute(a));
    EXPECT_EQ(calls, (QStringList{"hook AAction", "run", "update", "hook AAction"}));
    EXPECT_EQ(list.Find("LaterAction"), later);
}

TEST_F(TMainFormFixture, ActionTraceAndLastMenuCommand) {
    TMainForm form({});
    for (int i = 1; i <= 31; ++i) form.ActionTraceListAdd("Event()", QString::number(i));
    ASSERT_EQ(form.ActionTraceList().size(), 30);
    EXPECT_TRUE(form.ActionTraceList().first().endsWith(" | Event()=31")) << form.ActionTraceList().first().toStdString();
    EXPECT_TRUE(form.ActionTraceList().last().endsWith(" | Event()=2"));
    EXPECT_TRUE(QTime::fromString(form.ActionTraceList().first().section(" | ", 0, 0)).isValid());

    TActionList* list = form.ActionList();
    int runs = 0;
    TQvAction* a = list->Add("TestAction", "Test", "Test", QKeySequence(), [&] { ++runs; });
    QMenu menu;
    list->Execute(a);
    EXPECT_TRUE(form.ActionTraceList().first().endsWith(" | ActionListExecute()=TestAction"));
    EXPECT_EQ(form.FLastAction, nullptr);  // not from a menu
    list->Execute(a, &menu);
    EXPECT_EQ(form.FLastAction, a);
    list->Execute(list->Add("UndoAction", "Edit", "Undo", QKeySequence(), [] {}), &menu);
    EXPECT_EQ(form.FLastAction, a);  // undo is never the command to repeat
    EXPECT_EQ(runs, 2);

    // No update handler runs while the window is not the active one.
    int updates = 0;
    TQvAction* u = list->Add("UpdAction", "Test", "U", QKeySequence(), [] {}, [&] { ++updates; });
    form.FMainformActive = false;
    list->Update(u);
    form.FMainformActive = true;
    list->Update(u);
    EXPECT_EQ(updates, 1);
}

TEST_F(TMainFormFixture, CancelledCloseThenNo) {
    auto form = Create();
    form->show();
    TTimerPool* pool = form->TimerPool();
    const std::map<int, bool> before{{7, true}, {8, false}, {15, true}, {9, true}, {2, false}, {5, true}, {0, false}, {12, true}};
    for (const auto& [item, on] : before) pool->SetEnabled(item, on);
    TQvDocumentMemo* memo = form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(memo);
    memo->SetModified(true);
    // A second, unedited document on view: the question brings the edited one to the front.
    ASSERT_TRUE(form->Documents()->NewTextFile("b.txt", 0, false));
    QApplication::processEvents();
    QList<int> answers{mrCancel, mrNo};
    QStringList questions;
    form->DocumentCommands()->Prompt = [&](const QString&, const QString& Text, int) {
        questions << Text;
        return answers.takeFirst();
    };

    EXPECT_FALSE(form->close());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(ClosingFlag);
    EXPECT_TRUE(memo->Modified());
    // The document left on view shows its position and encoding again.
    EXPECT_FALSE(form->StatusBarPanels()->Text(6).isEmpty());
    EXPECT_FALSE(form->StatusBarPanels()->Text(7).isEmpty());
    for (const auto& [item, on] : before) EXPECT_EQ(pool->Enabled(item), on) << "item " << item;
    EXPECT_TRUE(DebugList().contains(
        "FormCloseQuery() - Something is wrong and files were not closed properly or the user canceled!"));

    QFile::remove(Data + "/Data/MRU.txt");
    QDir().mkpath(GetTempDir(Data));
    PutTestFile(GetTempDir(Data) + "/left-over.tmp", "x");
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(ClosingFlag);
    for (const auto& [item, on] : before) EXPECT_FALSE(pool->Enabled(item)) << "item " << item;
    const QStringList& list = DebugList();
    const qsizetype query = list.lastIndexOf("### FormCloseQuery()");
    ASSERT_GE(query, 0);
    EXPECT_GT(list.indexOf("FormCloseQuery() - All open files closed!", query), query);
    EXPECT_GT(list.indexOf("FormCloseQuery() - DONE!", query), query);
    EXPECT_GT(list.indexOf("FormClose() - Destroy script objects!", query), query);
    EXPECT_GT(list.indexOf("FormClose() - DONE! The program should close now!", query), query);
    EXPECT_TRUE(QFileInfo::exists(Data + "/Data/MRU.txt"));  // the recent lists are written
    // A second close request while closing is granted at once.
    bool canClose = false;
    form->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(DebugList().contains("### FormCloseQuery() - Already closing..."));
    form.reset();
    EXPECT_TRUE(QDir(GetTempDir(Data)).entryList(QDir::Files).isEmpty());
}

TEST_F(TMainFormFixture, ActivationSwitchesTheExternalChangeCheck) {
    auto form = Create();
    form->show();
    TTimerPool* pool = form->TimerPool();
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(form->FMainformActive);
    EXPECT_TRUE(pool->Enabled(TTimerPool::ExternalChange));
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(form->FMainformActive);
    EXPECT_FALSE(pool->Enabled(TTimerPool::ExternalChange));
    EXPECT_TRUE(pool->Enabled(TTimerPool::Timer1));  // runs in both states
    EXPECT_TRUE(form->ActionTraceList().first().endsWith("WindowDeactivate()="));
    pool->SetInterval(TTimerPool::ExternalChange, 1234);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(pool->Enabled(TTimerPool::ExternalChange));
    EXPECT_EQ(pool->Interval(TTimerPool::ExternalChange), 400);
    EXPECT_EQ(pool->Interval(TTimerPool::Timer1), 500);
}

TEST_F(TMainFormFixture, AltGrHeldFiresNoCtrlAltShortcut) {
    auto form = Create();
    form->show();
    QApplication::setActiveWindow(form.get());
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    int fired = 0;
    form->addAction(form->ActionList()->Add("TestAction", "Test", "Test", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
                                            [&] { ++fired; }));
    auto* box = new QLineEdit(form.get());
    box->show();
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(fired, 1);

    QTest::sendKeyEvent(QTest::Press, box, Qt::Key_AltGr, QString(), Qt::NoModifier);
    EXPECT_EQ(form->ActionList()->State(), asSuspended);
    bool done = false;
    form->ApplicationEvents1Idle(done);  // idle keeps it suspended while the key is held
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(fired, 1);
    QTest::sendKeyEvent(QTest::Release, box, Qt::Key_AltGr, QString(), Qt::NoModifier);
    form->ApplicationEvents1Idle(done);
    EXPECT_EQ(form->ActionList()->State(), asNormal);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(fired, 2);
}

TEST_F(TMainFormFixture, TwoBackupFailuresGiveOneQuestion) {
    auto form = Create();
    QStringList questions;
    form->DocumentCommands()->Prompt = [&](const QString&, const QString& Text, int) {
        questions << Text;
        return mrOk;
    };
    int openedAt = -1;
    form->OnExecDialog = [&](QDialog& D) {
        if (auto* o = qobject_cast<TOptionDialog*>(&D)) openedAt = o->FSearchInfo ? o->FSearchInfo->PageIndex : -2;
        return int(QDialog::Rejected);
    };
    form->BackupError("/backup/first");
    QTest::qWait(200);
    form->BackupError("/backup/second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, 3000));
    QTest::qWait(300);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().endsWith("\n\n\"/backup/second\""));
    EXPECT_FALSE(form->TimerPool()->Enabled(TTimerPool::BackupError));
    EXPECT_EQ(openedAt, TOptionDialog::pgFile);
}

TEST_F(TMainFormFixture, HandOvers) {
    const QString a = Dir.path() + "/a.txt", b = Dir.path() + "/b.txt";
    PutTestFile(a, "x\n");
    PutTestFile(b, "1\n2\n3\n4\n5\n");
    auto form = Create();
    TTimerPool* pool = form->TimerPool();
    // Before the first show of an instance without arguments: the show opens it.
    EXPECT_EQ(form->HandOver(b + "|"), 2001);
    EXPECT_FALSE(pool->Enabled(TTimerPool::Params));
    form->show();
    EXPECT_TRUE(form->OpenedFiles().contains(b));
    EXPECT_TRUE(form->FParamStrings.isEmpty());

    // Two hand-overs, one with a line: one pass, 300 ms after the last.
    form->HandOver("/L:4|" + a + "|");
    form->HandOver(b + "|");
    EXPECT_TRUE(pool->Enabled(TTimerPool::Params));
    EXPECT_EQ(pool->Interval(TTimerPool::Params), 300);
    pool->Fire(TTimerPool::Params);
    EXPECT_FALSE(pool->Enabled(TTimerPool::Params));
    EXPECT_TRUE(form->OpenedFiles().contains(a));
    TQvDocumentMemo* memo = form->Documents()->GetMemoControl();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->FilePath(), b);  // sorted: b opens last and is active
    EXPECT_EQ(memo->aCurY(), 3);

    // /C with an open path closes that document; a minimized window stays minimized.
    form->showMinimized();
    form->HandOver("/C|" + b + "|");
    EXPECT_TRUE(pool->Enabled(TTimerPool::Params));
    pool->Fire(TTimerPool::Params);
    int page = -1, group = -1;
    EXPECT_EQ(form->Documents()->FindDocMemo(b, page, group), nullptr);
    EXPECT_EQ(page, -1);
    EXPECT_TRUE(form->isMinimized());
}

TEST_F(TMainFormFixture, PreparedAndSessionExits) {
    struct {
        const char* Name;
        bool Prepared, SaveSession;
        int Questions;
        bool SettingsWritten, TempKept;
    } const cases[] = {
        // The documents were saved and closed by whoever prepared the exit: no questions, no state saved.
        {"prepared exit", true, false, 0, false, true},
        // A session exit keeps the documents in the crash area: no questions, and the temp folder stays.
        {"session exit", false, true, 0, true, true},
        {"ordinary exit", false, false, 1, true, false},
    };
    for (const auto& c : cases) {
        // Each case starts on an empty crash area: a session exit's documents would come back otherwise.
        QDir(GetTempDir(Data)).removeRecursively();
        ClosingFlag = false;
        ExitPrepared = c.Prepared;
        auto form = Create();
        form->show();
        SettingsIni->WriteBool("Customize", "CloseAndSaveSession", c.SaveSession);
        SettingsIni->UpdateFile();
        form->Documents()->NewTextFile("a.txt", 0, false)->SetModified(true);
        int questions = 0;
        form->DocumentCommands()->Prompt = [&](const QString&, const QString&, int) { ++questions; return mrNo; };
        SettingsIni->WriteString("Test", "Marker", c.Name);
        PutTestFile(GetTempDir(Data) + "/left-over.tmp", "x");
        EXPECT_TRUE(form->close()) << c.Name;
        form.reset();
        EXPECT_EQ(questions, c.Questions) << c.Name;
        TMemIniFileW disk(SettingsIni->FileName(), 1200);
        EXPECT_EQ(disk.ReadString("Test", "Marker", "") == c.Name, c.SettingsWritten) << c.Name;
        EXPECT_EQ(QFileInfo::exists(GetTempDir(Data) + "/left-over.tmp"), c.TempKept) << c.Name;
        SettingsIni.reset();
    }
    ExitPrepared = false;
}
