// The crash area of the main window on fixture folders: the lists a crash save writes, the safety-copy pass and
// its idle test, and the restore with its questions.
#include "common/FileWrites.h"
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/PasswordDocument.h"
#include "app/shell/CrashArea.h"
#include "app/shell/TimerPool.h"
#include "common/QvMRUList.h"

#include "platform/DateTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <cmath>

namespace MainFormCrashTest {

struct TCrashFixture : TMainFormFixture {
    QString Temp() const { return GetTempDir(Data); }
    QString Docs() const { return Dir.path() + "/docs"; }
    // A shown window; its questions are counted and answered by Answer (by the question's text).
    std::unique_ptr<TMainForm> Shown(const std::function<int(const QString&)>& Answer = {}) {
        auto form = Create();
        form->DocumentCommands()->Prompt = [this, Answer](const QString&, const QString& Text, int) {
            Questions << Text;
            return Answer ? Answer(Text) : mrYes;
        };
        form->show();
        QApplication::processEvents();
        return form;
    }
    TQvDocumentMemo* Open(TMainForm& Form, const QString& Path, int Group = 0) {
        Form.Documents()->SetActiveDocumentView(Group);
        Form.Documents()->OpenFile(Path);
        return Form.Documents()->GetMemoControl(Form.Documents()->GetPageControlFromIndex(Group)->currentIndex(), Group);
    }
    // Ends the run the way a killed program does: the window goes without its close.
    void Kill(std::unique_ptr<TMainForm>& Form) {
        Form.reset();
        SettingsIni.reset();
        ClosingFlag = false;
    }
    QStringList Questions;
};

bool PumpUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!Condition()) {
        if (t.elapsed() > TimeoutMs) return false;
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

// An edit as typing makes it: the text changes and the input reaches the editor.
void Type(TQvDocumentMemo* Memo, const QString& Text) {
    Memo->SetText(Memo->Text() + Text);
    Memo->SetModified(true);
    if (auto* form = qobject_cast<TMainForm*>(Memo->window())) form->IdleClock()->OnEditInput(Memo);
}

}  // namespace MainFormCrashTest

using namespace MainFormCrashTest;

TEST_F(TCrashFixture, CrashSaveListsByteForByte) {
    PutTestFile(Docs() + "/a.txt", "alpha\r\n");
    PutTestFile(Docs() + "/later.txt", "later\r\n");
    PutTestFile(Docs() + "/r.txt", "remote\r\n");
    auto form = Shown();
    form->ShowDocumentTabGroups(1, 2, 0);
    TQvDocumentMemo* a = Open(*form, Docs() + "/a.txt");
    Type(a, "typed");
    TQvDocumentMemo* r = Open(*form, Docs() + "/r.txt", 4);
    r->SetServerPath("site|/srv/r.txt");
    // A tab whose file is not loaded yet: its path only, never modified, no copy.
    TDocuments* d = form->Documents();
    d->SetActiveDocumentView(4);
    d->FDelayTabLoad = true;
    d->FUpdateAllDocuments = true;
    d->OpenFile(Docs() + "/later.txt");
    d->FUpdateAllDocuments = false;
    ASSERT_EQ(d->GetPageControlFromIndex(4)->PageCount(), 2);

    form->CrashSave(false, false, false, true, false);
    const QString at = CrashArea::DateTimeText(a->Lines()->FileDateTime());
    const QString rt = CrashArea::DateTimeText(r->Lines()->FileDateTime());
    // An entry with a copy names the form the copy was written in.
    auto form_ = [](TQvDocumentMemo* m) {
        return QStringLiteral("CodePage=%1\r\nBOM=%2\r\nLineBreaks=%3\r\n")
            .arg(m->Lines()->CodePage())
            .arg(m->UseBOM() ? 1 : 0)
            .arg(int(m->Lines()->SysTextType()));
    };
    EXPECT_EQ(ReadTestFile(Temp() + "/_left.txt"),
              "\xEF\xBB\xBF" + ("[0]\r\nName=a.txt\r\nPath=" + Docs() + "/a.txt\r\nRemote=\r\nModified=-1\r\nDateTime=" + at +
               "\r\n" + form_(a) + "\r\n").toUtf8());
    EXPECT_EQ(ReadTestFile(Temp() + "/_tabgroup4.txt"),
              "\xEF\xBB\xBF" + ("[0]\r\nName=r.txt\r\nPath=" + Docs() + "/r.txt\r\nRemote=site|/srv/r.txt\r\nModified=0\r\nDateTime=" +
               rt + "\r\n" + form_(r) + "\r\n[1]\r\nName=later.txt\r\nPath=" + Docs() + "/later.txt\r\nRemote=\r\nModified=0\r\nDateTime=" +
               CrashArea::DateTimeText(0) + "\r\n\r\n").toUtf8());
    EXPECT_TRUE(CrashArea::DateTimeText(0).contains("1899"));
    // Every loaded document is copied by the crash save, the delayed tab is not.
    EXPECT_EQ(ReadTestFile(Temp() + "/a.txt"), "alpha\r\ntyped");
    EXPECT_TRUE(QFileInfo::exists(Temp() + "/r.txt"));
    EXPECT_FALSE(QFileInfo::exists(Temp() + "/later.txt"));
    for (const char* none : {"_right.txt", "_tabgroup2.txt", "_tabgroup3.txt", "_tabgroup5.txt", "_session.txt"})
        EXPECT_FALSE(QFileInfo::exists(Temp() + "/" + none)) << none;
    // A normal end after a crash save keeps the area.
    EXPECT_FALSE(ClearTempOnExit);
}

// The full pass of a logout copies what the disk does not hold: an edited document, one whose file changed or went
// after it was loaded. An unedited document whose file is as loaded gets its entry only, and the next start opens
// it from its file (writing a copy of every large file held the end for seconds).
TEST_F(TCrashFixture, AFullPassCopiesOnlyWhatTheDiskLacks) {
    PutTestFile(Docs() + "/same.txt", "same\r\n");
    PutTestFile(Docs() + "/edited.txt", "edited\r\n");
    PutTestFile(Docs() + "/changed.txt", "before\r\n");
    PutTestFile(Docs() + "/gone.txt", "gone\r\n");
    auto form = Shown();
    Open(*form, Docs() + "/same.txt");
    Type(Open(*form, Docs() + "/edited.txt"), "typed");
    Open(*form, Docs() + "/changed.txt");
    Open(*form, Docs() + "/gone.txt");
    PutTestFile(Docs() + "/changed.txt", "after\r\n");
    {
        QFile changed(Docs() + "/changed.txt");
        ASSERT_TRUE(changed.open(QIODevice::Append));
        ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    QFile::remove(Docs() + "/gone.txt");
    form->CrashSave(false, false, false, true, true);
    EXPECT_FALSE(QFileInfo::exists(Temp() + "/same.txt"));
    EXPECT_EQ(ReadTestFile(Temp() + "/edited.txt"), "edited\r\ntyped");
    EXPECT_EQ(ReadTestFile(Temp() + "/changed.txt"), "before\r\n");
    EXPECT_EQ(ReadTestFile(Temp() + "/gone.txt"), "gone\r\n");
    const QByteArray list = ReadTestFile(Temp() + "/_left.txt");
    for (const char* name : {"same.txt", "edited.txt", "changed.txt", "gone.txt"}) EXPECT_TRUE(list.contains(QByteArray("Name=") + name)) << name;
    Kill(form);

    form = Shown([](const QString&) { return mrNo; });  // keep the copy of the file that changed
    TDocuments* d = form->Documents();
    ASSERT_EQ(d->GetPageControlFromIndex(0)->PageCount(), 4);
    const char* const texts[][2] = {{"same.txt", "same\r\n"}, {"edited.txt", "edited\r\ntyped"}, {"changed.txt", "before\r\n"}, {"gone.txt", "gone\r\n"}};
    for (int i = 0; i < 4; ++i) {
        TQvDocumentMemo* m = d->GetMemoControl(i, 0);
        ASSERT_TRUE(m) << i;
        EXPECT_EQ(m->FilePath(), Docs() + "/" + texts[i][0]);
        EXPECT_EQ(m->Text(), texts[i][1]) << texts[i][0];
    }
    EXPECT_FALSE(d->GetMemoControl(0, 0)->Modified());
    EXPECT_TRUE(d->GetMemoControl(1, 0)->Modified());
}

TEST_F(TCrashFixture, SameNamedFilesInTwoFoldersRestoreEachItsOwnText) {
    PutTestFile(Docs() + "/one/x.txt", "one\r\n");
    PutTestFile(Docs() + "/two/x.txt", "two\r\n");
    auto form = Shown();
    Type(Open(*form, Docs() + "/one/x.txt"), "first");
    Type(Open(*form, Docs() + "/two/x.txt"), "second");
    form->CrashSave(false, false, false, true, false);
    Kill(form);

    form = Shown();
    ASSERT_EQ(Questions.size(), 1);  // the restore question
    TPageControl* pc = form->Documents()->GetPageControlFromIndex(0);
    ASSERT_EQ(pc->PageCount(), 2);
    TQvDocumentMemo* m0 = form->Documents()->GetMemoControl(0, 0);
    TQvDocumentMemo* m1 = form->Documents()->GetMemoControl(1, 0);
    EXPECT_EQ(m0->FilePath(), Docs() + "/one/x.txt");
    EXPECT_EQ(m0->Text(), "one\r\nfirst");
    EXPECT_EQ(m1->FilePath(), Docs() + "/two/x.txt");
    EXPECT_EQ(m1->Text(), "two\r\nsecond");
    EXPECT_TRUE(m0->Modified() && m1->Modified());
    EXPECT_EQ(pc->tabText(1), "x.txt");
    // The restore empties the area.
    EXPECT_TRUE(QDir(Temp()).entryList(QDir::Files).isEmpty());
}

TEST_F(TCrashFixture, SafetyPassWaitsForIdleWritesOnlyChangesAndKeepsTheOldSetUntilComplete) {
    PutTestFile(Docs() + "/a.txt", "a\r\n");
    PutTestFile(Docs() + "/b.txt", "b\r\n");
    auto form = Shown();
    qint64 idle = 2000;
    form->IdleClock()->IdleOverride = [&] { return idle; };
    TTimerPool* pool = form->TimerPool();
    EXPECT_EQ(pool->Interval(TTimerPool::TempSave), 250000);
    TQvDocumentMemo* a = Open(*form, Docs() + "/a.txt");
    TQvDocumentMemo* b = Open(*form, Docs() + "/b.txt");
    Type(a, "1");
    Type(b, "1");
    // Continuous input: nothing written, another try in 20 s.
    pool->Fire(TTimerPool::TempSave);
    EXPECT_TRUE(QDir(Temp()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(pool->Interval(TTimerPool::TempSave), 20000);

    idle = 11000;
    pool->Fire(TTimerPool::TempSave);
    EXPECT_EQ(pool->Interval(TTimerPool::TempSave), 900000);
    EXPECT_EQ(ReadTestFile(Temp() + "/a.txt"), "a\r\n1");
    EXPECT_EQ(ReadTestFile(Temp() + "/b.txt"), "b\r\n1");
    EXPECT_TRUE(QFileInfo::exists(Temp() + "/_left.txt"));

    // An unchanged document is not written again.
    QFile::remove(Temp() + "/b.txt");
    PutTestFile(Temp() + "/b.txt", "marker");
    Type(a, "2");
    pool->Fire(TTimerPool::TempSave);
    EXPECT_EQ(ReadTestFile(Temp() + "/a.txt"), "a\r\n12");
    EXPECT_EQ(ReadTestFile(Temp() + "/b.txt"), "marker");

    // The user comes back after the first document of a pass: the earlier copy of the second and the list stay.
    Type(a, "3");
    Type(b, "3");
    const QByteArray list = ReadTestFile(Temp() + "/_left.txt");
    int checks = 0;
    idle = 0;
    form->IdleClock()->IdleOverride = [&] { return ++checks <= 2 ? qint64(11000) : qint64(100); };
    pool->Fire(TTimerPool::TempSave);
    EXPECT_EQ(pool->Interval(TTimerPool::TempSave), 20000);
    EXPECT_TRUE(form->FTempSavingFiles);
    EXPECT_EQ(ReadTestFile(Temp() + "/a.txt"), "a\r\n123");
    EXPECT_EQ(ReadTestFile(Temp() + "/b.txt"), "marker");
    EXPECT_EQ(ReadTestFile(Temp() + "/_left.txt"), list);

    // A document no longer modified loses its copy once a pass completes; nothing is left under a temporary name.
    form->IdleClock()->IdleOverride = [] { return qint64(11000); };
    b->SetModified(false);
    pool->Fire(TTimerPool::TempSave);
    EXPECT_FALSE(form->FTempSavingFiles);
    EXPECT_EQ(QDir(Temp()).entryList(QDir::Files), QStringList({"_left.txt", "a.txt"}));
}

TEST_F(TCrashFixture, IdlePassAfterAPauseWithoutWaitingForTheTimer) {
    PutTestFile(Docs() + "/a.txt", "a\r\n");
    auto form = Shown();
    TQvDocumentMemo* a = Open(*form, Docs() + "/a.txt");
    Type(a, "typed");
    form->IdleClock()->Touch();
    QApplication::processEvents();
    // Every input restarts the pause timer: it fires 10.5 s after the last one.
    QTimer* pause = form->IdlePassTimer();
    EXPECT_TRUE(pause->isActive());
    EXPECT_EQ(pause->interval(), 10500);
    EXPECT_FALSE(QFileInfo::exists(Temp() + "/a.txt"));
    // Fired early, it waits out the rest of the pause.
    pause->start(1);
    ASSERT_TRUE(PumpUntil([&] { return !pause->isActive() || pause->interval() > 1; }, 2000));
    EXPECT_TRUE(pause->isActive());
    EXPECT_FALSE(QFileInfo::exists(Temp() + "/a.txt"));
    form->IdleClock()->IdleOverride = [] { return qint64(10600); };
    pause->start(1);
    ASSERT_TRUE(PumpUntil([&] { return QFileInfo::exists(Temp() + "/a.txt"); }, 2000));
    EXPECT_EQ(ReadTestFile(Temp() + "/a.txt"), "a\r\ntyped");
}

TEST_F(TCrashFixture, PasswordDocumentCopyIsEnciphered) {
    PutTestFile(Docs() + "/p.txt", "plain\r\n");
    auto form = Shown();
    TQvDocumentMemo* p = Open(*form, Docs() + "/p.txt");
    Type(p, "secret words");
    PasswordDocument::SetDocumentKey(p, "pw");
    form->CrashSave(false, false, false, true, false);
    const QByteArray copy = ReadTestFile(Temp() + "/p.txt");
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_FALSE(copy.contains("secret"));
    EXPECT_FALSE(copy.contains(QByteArray("s\0e\0c\0r", 7)));
}

TEST_F(TCrashFixture, RestoreQuestionsAndMarkers) {
    struct {
        const char* Name;
        const char* Marker;  // file and content, or empty
        QByteArray Content;
        int Answer;          // to the restore question
        int Questions, Documents, UpdateMessage;
    } const cases[] = {
        {"Yes", "", "", mrYes, 1, 1, 0},
        {"No: nothing, area emptied", "", "", mrNo, 1, 0, 0},
        {"session: no question", "_session.txt", "x", mrNo, 0, 1, 0},
        {"end of session: no question", "_QueryEndSession.txt", "1", mrNo, 0, 1, 0},
        {"older build updated", "_updated.txt", "\xEF\xBB\xBF" "99\r\n", mrNo, 0, 1, 1},
        {"same build", "_updated.txt", QByteArray::number(BuildNumber), mrNo, 0, 1, 2},
    };
    for (const auto& c : cases) {
        QDir(Temp()).removeRecursively();
        PutTestFile(Docs() + "/f.txt", "disk\r\n");
        QList<TCrashEntry> entries{{"f.txt", Docs() + "/f.txt", "", true, 0}};
        PutTestFile(Temp() + "/_tabgroup3.txt", CrashArea::ListBytes(entries));
        PutTestFile(Temp() + "/f.txt", "copy\r\n");
        if (*c.Marker) PutTestFile(Temp() + "/" + c.Marker, c.Content);
        Questions.clear();
        auto form = Shown([&](const QString&) { return c.Answer; });
        EXPECT_EQ(Questions.size(), c.Questions) << c.Name;
        TPageControl* pc = form->Documents()->GetPageControlFromIndex(3);
        ASSERT_EQ(pc->PageCount(), c.Documents) << c.Name;
        if (c.Documents) {
            // Only group 3's list was there: the group is shown and holds the copy's text.
            EXPECT_TRUE(form->Documents()->IsDocumentViewVisible(3)) << c.Name;
            EXPECT_EQ(form->Documents()->GetMemoControl(0, 3)->Text(), "copy\r\n") << c.Name;
        }
        EXPECT_EQ(form->FUpdateMessage, c.UpdateMessage) << c.Name;
        EXPECT_TRUE(QDir(Temp()).entryList(QDir::Files).isEmpty()) << c.Name;
        Kill(form);
    }
}

// A second instance (/MULTI) on the same data folder while the first runs: the crash copies are the running
// instance's, so nothing is asked, nothing restored and the copies stay. Once that instance is gone without
// closing, the next start asks.
TEST_F(TCrashFixture, CopiesOfARunningInstanceAreNotOffered) {
    PutTestFile(Docs() + "/f.txt", "disk\r\n");
    PutTestFile(Temp() + "/_left.txt", CrashArea::ListBytes({{"f.txt", Docs() + "/f.txt", "", true, 0}}));
    PutTestFile(Temp() + "/f.txt", "copy\r\n");
    QDir().mkpath(Data + "/Data");
    auto running = std::make_unique<QLockFile>(Data + "/Data/running.lock");
    ASSERT_TRUE(running->tryLock(0));
    auto second = Shown();
    EXPECT_TRUE(Questions.isEmpty()) << Questions.join(" | ").toStdString();
    EXPECT_EQ(second->Documents()->GetPageControlFromIndex(0)->PageCount(), 0);
    EXPECT_EQ(ReadTestFile(Temp() + "/f.txt"), "copy\r\n");
    Kill(second);
    running.reset();
    auto next = Shown([](const QString&) { return mrYes; });
    EXPECT_EQ(Questions.size(), 1);
    ASSERT_EQ(next->Documents()->GetPageControlFromIndex(0)->PageCount(), 1);
    EXPECT_EQ(next->Documents()->GetMemoControl(0, 0)->Text(), "copy\r\n");
}

TEST_F(TCrashFixture, DiskFileNewerThanTheCopyAsks) {
    struct {
        const char* Name;
        double Offset;  // the entry's time against the file's
        int Answer;     // to the question about the disk file
        int Questions;
        const char* Text;
    } const cases[] = {
        {"within the tolerance", -5e-5, mrYes, 1, "copy\r\n"},
        {"newer, No keeps the copy", -1e-3, mrNo, 2, "copy\r\n"},
        {"newer, Yes opens the disk file", -1e-3, mrYes, 2, "disk\r\n"},
    };
    for (const auto& c : cases) {
        QDir(Temp()).removeRecursively();
        PutTestFile(Docs() + "/f.txt", "disk\r\n");
        const QDateTime t = QFileInfo(Docs() + "/f.txt").lastModified().toUTC();
        const double fileTime = DateTimeUtil::FromQDateTime(QDateTime(t.date(), t.time()));
        PutTestFile(Temp() + "/_left.txt", CrashArea::ListBytes({{"f.txt", Docs() + "/f.txt", "", true, fileTime + c.Offset}}));
        PutTestFile(Temp() + "/f.txt", "copy\r\n");
        Questions.clear();
        auto form = Shown([&](const QString& Text) { return Text.startsWith("f.txt") ? c.Answer : mrYes; });
        EXPECT_EQ(Questions.size(), c.Questions) << c.Name;
        TQvDocumentMemo* m = form->Documents()->GetMemoControl(0, 0);
        ASSERT_TRUE(m) << c.Name;
        EXPECT_EQ(m->Text(), c.Text) << c.Name;
        if (c.Questions == 2 && c.Answer == mrNo)
            EXPECT_LT(std::fabs(m->Lines()->FileDateTime() - fileTime), 2e-5) << c.Name;
        Kill(form);
    }
}

TEST_F(TCrashFixture, YesToAllStopsLaterQuestions) {
    for (int run = 0; run < 2; ++run) {
        PutTestFile(Docs() + "/f.txt", "disk\r\n");
        PutTestFile(Temp() + "/_left.txt", CrashArea::ListBytes({{"f.txt", Docs() + "/f.txt", "", false, 0}}));
        Questions.clear();
        auto form = Shown([](const QString&) { return mrYesToAll; });
        EXPECT_EQ(Questions.size(), run == 0 ? 1 : 0) << run;
        EXPECT_EQ(form->Documents()->GetPageControlFromIndex(0)->PageCount(), 1) << run;
        SettingsIni->UpdateFile();
        Kill(form);
    }
}

TEST_F(TCrashFixture, SessionExitKeepsTheDocumentsAndTheNextStartAsksNothing) {
    PutTestFile(Docs() + "/a.txt", "a\r\n");
    auto form = Shown();
    Type(Open(*form, Docs() + "/a.txt"), "kept");
    form->FindAction("ExitAndSaveSessionAction")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Temp() + "/_session.txt"));
    form.reset();
    SettingsIni.reset();
    ClosingFlag = false;
    EXPECT_TRUE(QFileInfo::exists(Temp() + "/_left.txt"));

    form = Shown();
    EXPECT_TRUE(Questions.isEmpty());
    ASSERT_TRUE(form->Documents()->GetMemoControl(0, 0));
    EXPECT_EQ(form->Documents()->GetMemoControl(0, 0)->Text(), "a\r\nkept");
    EXPECT_TRUE(QDir(Temp()).entryList(QDir::Files).isEmpty());
}

// The end of a session (SIGTERM, SIGHUP, a logout) keeps every document for the next start; started with /NOREOPEN,
// only the documents with unsaved edits come back, without a question.
TEST_F(TCrashFixture, AfterTheSessionsEndNoReopenBringsBackOnlyTheEditedDocuments) {
    for (const bool noReopen : {false, true}) {
        SCOPED_TRACE(noReopen ? "/NOREOPEN" : "no switch");
        PutTestFile(Docs() + "/a.txt", "a\r\n");
        PutTestFile(Docs() + "/b.txt", "b\r\n");
        auto form = Shown();
        Type(Open(*form, Docs() + "/a.txt"), "kept");
        Open(*form, Docs() + "/b.txt");
        form->QueryEndSession(false);
        Kill(form);
        Questions.clear();
        form = Create(noReopen ? QStringList{"/NOREOPEN"} : QStringList{});
        form->DocumentCommands()->Prompt = [this](const QString&, const QString& Text, int) {
            Questions << Text;
            return mrYes;
        };
        form->show();
        QApplication::processEvents();
        EXPECT_TRUE(Questions.isEmpty());
        TPageControl* pc = form->Documents()->GetPageControlFromIndex(0);
        ASSERT_EQ(pc->PageCount(), noReopen ? 1 : 2);
        TQvDocumentMemo* a = form->Documents()->GetMemoControl(0, 0);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->FilePath(), Docs() + "/a.txt");
        EXPECT_EQ(a->Text(), "a\r\nkept");
        EXPECT_TRUE(a->Modified());
        Kill(form);
    }
}

// A document's safety copy comes back in the encoding the document had, not the one detection would pick for the
// copy, and with Detect All on no encoding question is asked for it: a file the user opened as DOS text is not
// restored as Windows text.
TEST_F(TCrashFixture, ARestoredCopyKeepsItsDocumentsEncodingWithoutAQuestion) {
    PutTestFile(Docs() + "/dos.txt", "caf\xE9\r\n");
    auto form = Shown();
    SettingsIni->WriteBool("EditorMisc", "DetectAll", true);
    form->Documents()->LoadFile(Docs() + "/dos.txt", 850, false, false, true, -1, -1, false, false, false, QString(),
                                true, true, QString(), nullptr, false);
    TQvDocumentMemo* m = form->Documents()->GetMemoControl(0, 0);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Lines()->CodePage(), 850u);
    Type(m, "!");
    form->QueryEndSession(false);
    Kill(form);
    int dialogs = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++dialogs;
            w->close();
        }
    });
    closer.start(20);
    form = Shown();
    closer.stop();
    EXPECT_EQ(dialogs, 0);
    m = form->Documents()->GetMemoControl(0, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->FilePath(), Docs() + "/dos.txt");
    EXPECT_EQ(m->Lines()->CodePage(), 850u);
    EXPECT_EQ(m->Text(), QStringLiteral("caf\u00DA\r\n!"));
    Kill(form);
}

// A killed program's recent lists live only in their files: the restore, whatever it is answered, keeps the
// entries of before and adds the documents of the crash area, and a file-status pass that falls inside the
// restore (here in its question) writes neither the recent lists nor the reopen list from the partial set.
TEST_F(TCrashFixture, RestoreKeepsTheRecentListsWhateverTheAnswer) {
    {
        TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
        tmpl.WriteBool("EditorMisc", "ReopenLastDoc", true);
        tmpl.UpdateFile();
    }
    const QString f = Docs() + "/f.txt", g = Docs() + "/two/g.txt", old = Docs() + "/old.txt";
    const QString recent = Data + "/Data/MRU.txt", reopen = Data + "/Data/_reopen.txt";
    const QByteArray reopenBefore = "\xEF\xBB\xBF[View0]\r\n0=" + f.toUtf8() + "\r\n";
    struct {
        const char* Name;
        int Answer;
        int Documents;
    } const cases[] = {
        {"No", mrNo, 0}, {"box closed", mrCancel, 0}, {"No to all", mrNoToAll, 0}, {"Yes", mrYes, 2}, {"Yes to all", mrYesToAll, 2},
    };
    for (const auto& c : cases) {
        QDir(Temp()).removeRecursively();
        PutTestFile(f, "f\r\n");
        PutTestFile(g, "g\r\n");
        PutTestFile(Temp() + "/_left.txt", CrashArea::ListBytes({{"f.txt", f, "", true, 0}}));
        PutTestFile(Temp() + "/_tabgroup3.txt", CrashArea::ListBytes({{"g.txt", g, "", false, 0}}));
        PutTestFile(Temp() + "/f.txt", "f\r\ntyped");
        PutTestFile(Temp() + "/g.txt", "g\r\n");
        QDir().mkpath(Data + "/Data");
        {
            TQvMRUList before;
            before.SetFilename(recent);
            before.ClearList();
            before.AddFile(old);
            before.SaveList();
        }
        PutTestFile(reopen, reopenBefore);
        Questions.clear();
        TMainForm* live = nullptr;
        auto form = Shown([&](const QString&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = dynamic_cast<TMainForm*>(w)) (live = m)->TimerPool()->Fire(TTimerPool::FileStatus);
            return c.Answer;
        });
        ASSERT_TRUE(live) << c.Name;
        QvFileWrites::Wait();
        EXPECT_EQ(Questions.size(), 1) << c.Name;
        int pages = 0;
        for (int i = 0; i < 6; ++i) pages += form->Documents()->GetPageControlFromIndex(i)->PageCount();
        EXPECT_EQ(pages, c.Documents) << c.Name;
        const QStringList expected{g, f, old};
        QStringList inMemory, onDisk;
        TQvMRUList file;
        file.SetFilename(recent);
        for (std::int64_t i = 0; i < form->RecentFiles()->Strings().Count(); ++i) inMemory << form->RecentFiles()->Strings().Get(i);
        for (std::int64_t i = 0; i < file.Strings().Count(); ++i) onDisk << file.Strings().Get(i);
        EXPECT_EQ(inMemory, expected) << c.Name << ": " << inMemory.join(',').toStdString();
        EXPECT_EQ(onDisk, expected) << c.Name << ": " << onDisk.join(',').toStdString();
        EXPECT_EQ(ReadTestFile(reopen), reopenBefore) << c.Name;
        // Only restored documents arm the pass again; none restored, the reopen list stays for the next start.
        EXPECT_EQ(form->TimerPool()->Enabled(TTimerPool::FileStatus), c.Documents > 0) << c.Name;
        Kill(form);
    }
}

// The file-status pass writes the recent lists that changed, so that a program killed later keeps what it opened
// and closed.
TEST_F(TCrashFixture, FileStatusPassWritesChangedRecentLists) {
    const QString a = Docs() + "/a.txt", b = Docs() + "/b.txt";
    PutTestFile(a, "a\r\n");
    PutTestFile(b, "b\r\n");
    auto form = Shown();
    Open(*form, a);
    Open(*form, b);
    ASSERT_TRUE(form->DocumentCommands()->ClosePage(nullptr, form->Documents()->GetPageControlFromIndex(0)->currentWidget(), nullptr));
    form->TimerPool()->Fire(TTimerPool::FileStatus);
    QvFileWrites::Wait();
    Kill(form);
    auto listed = [](const QString& File) {
        TQvMRUList l;
        l.SetFilename(File);
        QStringList out;
        for (std::int64_t i = 0; i < l.Strings().Count(); ++i) out << l.Strings().Get(i);
        return out;
    };
    EXPECT_EQ(listed(Data + "/Data/MRU.txt"), (QStringList{b, a}));
    EXPECT_EQ(listed(Data + "/Data/MRUClosed.txt"), QStringList{b});
}

// Two instances on one data folder (the second started with /MULTI), both with unsaved edits and both gone
// without closing: each kept its copies in a folder of its own, neither pass touched the other's, and the next
// start brings both edits back and empties both folders. While the first still runs, the second's copies are
// its own: its pass leaves the first's list and copy as they are.
TEST_F(TCrashFixture, TwoInstancesKilledTogetherBothComeBack) {
    PutTestFile(Docs() + "/first.txt", "first\r\n");
    PutTestFile(Docs() + "/second.txt", "second\r\n");
    auto first = Shown();
    Type(Open(*first, Docs() + "/first.txt"), "one");
    first->QueryEndSession(false);
    const QByteArray firstList = ReadTestFile(Temp() + "/_left.txt");
    ASSERT_FALSE(firstList.isEmpty());
    // The first instance's lock outlives its window here: the process is still alive.
    auto firstAlive = std::make_unique<QLockFile>(Data + "/Data/running.lock");
    first.reset();
    SettingsIni.reset();
    ClosingFlag = false;
    ASSERT_TRUE(firstAlive->tryLock(0));

    auto second = Shown();
    EXPECT_TRUE(Questions.isEmpty()) << Questions.join(" | ").toStdString();
    Type(Open(*second, Docs() + "/second.txt"), "two");
    second->QueryEndSession(false);
    EXPECT_EQ(ReadTestFile(Temp() + "/_left.txt"), firstList);
    EXPECT_EQ(ReadTestFile(Temp() + "/first.txt"), "first\r\none");
    EXPECT_EQ(ReadTestFile(Temp() + "/Instance1/second.txt"), "second\r\ntwo");
    Kill(second);
    firstAlive.reset();

    auto next = Shown([](const QString&) { return mrYes; });
    TPageControl* pc = next->Documents()->GetPageControlFromIndex(0);
    QStringList texts;
    for (int n = 0; n < pc->PageCount(); ++n) texts << next->Documents()->GetMemoControl(n, 0)->Text();
    texts.sort();
    EXPECT_EQ(texts, QStringList({"first\r\none", "second\r\ntwo"}));
    EXPECT_TRUE(QDir(Temp()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Temp() + "/Instance1"));
    Kill(next);
}

// A document emptied (select all, Delete) and a new document, both ended by the end of the session: their copies
// hold nothing to detect an encoding from, and the list keeps what they had, so that a UTF-8 document takes "é" as
// UTF-8 after the restore, a mark and CR LF breaks stay, and a new document keeps its code page.
TEST_F(TCrashFixture, AnEmptiedDocumentComesBackInItsOwnEncodingBomAndBreaks) {
    struct TCase {
        const char* Name;
        QByteArray Disk;        // the file's bytes (none: a new document)
        int CodePage;           // set on the document before it is emptied (0: as loaded)
        QByteArray Saved;       // the file after "é" is typed into the restored document and saved
    };
    const TCase cases[] = {
        {"utf8.txt", "caf\xC3\xA9\n", 0, "\xC3\xA9"},
        {"bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nx\r\n", 0, "\xEF\xBB\xBF\xC3\xA9"},
        {"new", QByteArray(), 1252, "\xE9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Temp()).removeRecursively();
        const bool isNew = c.Disk.isNull();
        const QString path = Docs() + "/" + c.Name;
        if (!isNew) PutTestFile(path, c.Disk);
        auto form = Shown();
        TQvDocumentMemo* m = isNew ? form->Documents()->NewTextFile("", 0, false) : Open(*form, path);
        ASSERT_TRUE(m);
        if (c.CodePage) m->Lines()->SetCodePage(std::uint32_t(c.CodePage));
        const std::uint32_t cp = m->Lines()->CodePage();
        const bool bom = m->UseBOM();
        const TSysTextType breaks = m->Lines()->SysTextType();
        m->SetText(QString());
        m->SetModified(true);
        form->IdleClock()->OnEditInput(m);
        form->QueryEndSession(false);
        Kill(form);
        form = Shown();
        m = form->Documents()->GetMemoControl(0, 0);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Lines()->CodePage(), cp);
        EXPECT_EQ(m->UseBOM(), bom);
        EXPECT_EQ(m->Lines()->SysTextType(), breaks);
        EXPECT_TRUE(m->Text().isEmpty());
        if (!isNew) {
            m->SetText(QStringLiteral("\u00E9"));
            m->SetModified(true);
            ASSERT_TRUE(form->DocumentCommands()->SaveFile(m));
            EXPECT_EQ(ReadTestFile(path), c.Saved);
        } else {
            EXPECT_EQ(int(cp), c.CodePage);
        }
        Kill(form);
    }
}
