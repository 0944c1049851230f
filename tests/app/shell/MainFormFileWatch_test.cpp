// The main window's side of files changed by other programs, of followed log files and of the .editorconfig
// writer, on a created window with its questions answered by the test.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/ExternalChange.h"
#include "app/shell/TimerPool.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QThread>

#include <functional>

namespace MainFormFileWatchTest {

// Changes files on disk behind an open main window, then checks the editors, the files and the
// questions asked. Shown() points the window's question hooks at the fixture: each one logs the
// question's text and takes the next scripted answer. A test therefore fills an answer list first,
// triggers a check or a command, then reads the logs and the document. With an empty list the
// answer is the refusing one (mrNo, raNo or soCancel), so an unexpected question neither blocks
// the run nor goes unrecorded. The hooks capture the fixture, so a form must not outlive it.
struct TFileWatchFixture : TMainFormFixture {
    QString Docs() const { return Dir.path() + "/docs"; }
    // The hooks are set before show(), so a question raised while the window comes up already
    // reaches the test.
    std::unique_ptr<TMainForm> Shown() {
        auto form = Create();
        form->DocumentCommands()->Prompt = [this](const QString&, const QString& Text, int) {
            Questions << Text;
            // takeFirst() needs a non-empty list, hence the check before it. Answers are used up
            // in order, one per question.
            return SaveAnswers.isEmpty() ? mrNo : SaveAnswers.takeFirst();
        };
        form->OnAskReload = [this](const QString&, const QString& Text, bool) {
            Reloads << Text;
            return ReloadAnswers.isEmpty() ? int(raNo) : ReloadAnswers.takeFirst();
        };
        form->OnAskSaveOverChange = [this](const QString&, const QString& Text) {
            SaveOverChanges << Text;
            return SaveOverAnswers.isEmpty() ? int(soCancel) : SaveOverAnswers.takeFirst();
        };
        form->show();
        QApplication::processEvents();
        return form;
    }
    // The memo comes from GetMemoControl after the open, not from OpenFile's result. Callers have
    // to check the pointer, and the first test also checks that two opens gave two different
    // memos.
    TQvDocumentMemo* Open(TMainForm& Form, const QString& Path) {
        Form.Documents()->OpenFile(Path);
        return Form.Documents()->GetMemoControl(true);
    }
    // Another program writes the file, its time Seconds on.
    static void Rewrite(const QString& Path, const QByteArray& Text, int Seconds) {
        PutTestFile(Path, Text);
        QFile f(Path);
        // setFileTime needs an open file, and ReadWrite opens it without truncating, so the text
        // just written survives.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // An explicit time ahead of now keeps quick rewrites distinguishable. In the first test
        // offsets of 10 and then 20 seconds give the second write a later time than the first,
        // however fast the test runs.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(Seconds), QFileDevice::FileModificationTime));
    }
    // Replaces the whole text through the line store, without key events, and sets the modified
    // flag explicitly so the document counts as edited.
    static void Type(TQvMemo* M, const QString& Text) {
        M->Lines()->SetTextStr(Text);
        M->SetModified(true);
    }
    // Until Condition holds, with the events delivered (the watcher's reports come through the event loop).
    static bool WaitEvents(const std::function<bool()>& Condition, int Ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (!Condition() && t.elapsed() < Ms) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        // Evaluated once more after the loop, so a condition that came true during the last event
        // pass still counts when the time has run out.
        return Condition();
    }
    // The logs are not cleared between steps, so the sizes the tests expect are running totals.
    QStringList Questions, Reloads, SaveOverChanges;
    QList<int> SaveAnswers, ReloadAnswers, SaveOverAnswers;
};

// The first change is answered with raAlways, which covers later changes of unmodified documents
// only. In the second round a.txt reloads silently while b.txt, holding typed text, still gets a
// question.
TEST_F(TFileWatchFixture, AlwaysReloadsLaterChangesButAModifiedDocumentIsAskedAndKeepsItsEdits) {
    PutTestFile(Docs() + "/a.txt", "a1\nline 2\nline 3\n");
    PutTestFile(Docs() + "/b.txt", "b1\n");
    auto form = Shown();
    TQvDocumentMemo* a = Open(*form, Docs() + "/a.txt");
    TQvDocumentMemo* b = Open(*form, Docs() + "/b.txt");
    ASSERT_TRUE(a && b && a != b);
    // Places the caret on line index 2. The rewritten a.txt has four lines, so that line still
    // exists after the reload and the caret can stay there.
    a->SetTextCursor(1, 2, true);
    Type(b, QStringLiteral("typed\n"));
    Rewrite(Docs() + "/a.txt", "A1\nline 2\nline 3\nline 4\n", 10);
    ReloadAnswers = {raAlways};
    form->CheckMemoTimeStamp();
    // One question, although b is modified: its file has not changed on disk yet.
    ASSERT_EQ(Reloads.size(), 1);
    EXPECT_EQ(a->LineText(0), QStringLiteral("A1"));
    EXPECT_EQ(a->CurY(), 2) << "the caret stays on its line";
    EXPECT_FALSE(a->Modified());
    Rewrite(Docs() + "/a.txt", "A2\n", 20);
    Rewrite(Docs() + "/b.txt", "b2\n", 20);
    ReloadAnswers = {raNo};
    form->CheckMemoTimeStamp();
    EXPECT_EQ(a->LineText(0), QStringLiteral("A2")) << "no question for the unmodified one";
    ASSERT_EQ(Reloads.size(), 2);
    EXPECT_TRUE(Reloads[1].contains(QStringLiteral("b.txt")));
    EXPECT_EQ(b->LineText(0), QStringLiteral("typed"));
    EXPECT_TRUE(b->Modified());
    // Nothing was written since the last check, so the count must stay at 2. The No given for
    // b.txt holds for that version of the file and is not asked for again.
    form->CheckMemoTimeStamp();
    EXPECT_EQ(Reloads.size(), 2);
    // No kept the typing over the other program's version: the save asks before it writes over that.
    SaveOverAnswers = {soCancel, soOverwrite};
    EXPECT_FALSE(form->DocumentCommands()->FileSaveCurrent(b));
    EXPECT_EQ(ReadTestFile(Docs() + "/b.txt"), QByteArray("b2\n"));
    ASSERT_TRUE(form->DocumentCommands()->FileSaveCurrent(b));
    // The cancelled save did not settle the conflict, so the second save asked again: soCancel
    // left "b2" on disk, soOverwrite replaced it.
    EXPECT_EQ(SaveOverChanges.size(), 2);
    EXPECT_TRUE(ReadTestFile(Docs() + "/b.txt").startsWith("typed"));
}

// The watcher follows the open files and their folders: a write into an open file, or another file renamed into
// its place, starts the check with no tab change or activation; the replaced file is followed again after the
// check, and a closed document's file no longer.
TEST_F(TFileWatchFixture, TheWatcherStartsTheCheckWhenAnOpenFileIsWrittenOrReplaced) {
    const QString file = Docs() + "/w.txt";
    PutTestFile(file, "one\n");
    auto form = Shown();
    TQvDocumentMemo* m = Open(*form, file);
    ASSERT_TRUE(m);
    form->CheckMemoTimeStamp();
    const QFileSystemWatcher* watcher = form->FileWatcher();
    ASSERT_TRUE(watcher);
    EXPECT_EQ(watcher->files(), QStringList{file});
    EXPECT_EQ(watcher->directories(), QStringList{Docs()});
    TTimerPool* pool = form->TimerPool();
    // A watcher report does not have to reload anything by itself; it shows up as the
    // ExternalChange timer being enabled. The test switches that timer off before each change and
    // waits for it to come on again.
    auto due = [pool] { return pool->Enabled(TTimerPool::ExternalChange); };

    pool->SetEnabled(TTimerPool::ExternalChange, false);
    {
        // The inner scope closes the file, which flushes the buffered write before the wait
        // begins.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("two\n");
    }
    EXPECT_TRUE(WaitEvents(due)) << "a write into the file";
    form->CheckMemoTimeStamp();
    // No answer is scripted here, so the hook says raNo and the document keeps its old text. The
    // "ONE" seen later can only come from the second check.
    EXPECT_EQ(Reloads.size(), 1);

    pool->SetEnabled(TTimerPool::ExternalChange, false);
    PutTestFile(Docs() + "/w.new", "ONE\nTWO\n");
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    QFile::remove(file);
    ASSERT_TRUE(QFile::rename(Docs() + "/w.new", file));
    EXPECT_TRUE(WaitEvents(due)) << "a file renamed into its place";
    ReloadAnswers = {raYes};
    form->CheckMemoTimeStamp();
    EXPECT_EQ(Reloads.size(), 2);
    EXPECT_EQ(m->LineText(0), QStringLiteral("ONE"));
    // QFileSystemWatcher drops a path whose file was removed, so the path must have been added
    // again for the new file.
    EXPECT_EQ(watcher->files(), QStringList{file}) << "the new file is followed";

    ASSERT_TRUE(form->DocumentCommands()->ClosePage(nullptr, nullptr, nullptr));
    QApplication::processEvents();
    form->CheckMemoTimeStamp();
    EXPECT_TRUE(watcher->files().isEmpty());
    EXPECT_TRUE(watcher->directories().isEmpty());
}

// No to a missing file keeps the tab and marks it modified, since its text now exists only in the
// editor. Saving then creates the file again, and a second deletion answered with Yes closes the
// tab.
TEST_F(TFileWatchFixture, ADeletedFileStaysOnNoAndIsWrittenAgain) {
    PutTestFile(Docs() + "/gone.txt", "keep\n");
    auto form = Shown();
    TQvDocumentMemo* m = Open(*form, Docs() + "/gone.txt");
    ASSERT_TRUE(m);
    QFile::remove(Docs() + "/gone.txt");
    ReloadAnswers = {raNo};
    form->CheckMemoTimeStamp();
    ASSERT_EQ(Reloads.size(), 1);
    // The question says why it asks, then the file.
    EXPECT_TRUE(Reloads[0].startsWith("The file no longer exists. Remove the tab?\n\n")) << Reloads[0].toStdString();
    EXPECT_TRUE(Reloads[0].endsWith(Docs() + "/gone.txt")) << Reloads[0].toStdString();
    EXPECT_TRUE(m->Modified());
    // No save-over answer is scripted. A question here would get soCancel and the save would fail,
    // so success also shows that writing a missing file does not ask.
    ASSERT_TRUE(form->DocumentCommands()->FileSaveCurrent(m));
    EXPECT_EQ(ReadTestFile(Docs() + "/gone.txt"), QByteArray("keep\n"));
    // Deleted again, and Yes closes the tab (an unmodified one without a save question).
    QFile::remove(Docs() + "/gone.txt");
    ReloadAnswers = {raYes};
    // Closing may delete the memo at once or later. The QPointer turns null on deletion, so the
    // check below accepts either a deleted memo or one still closing.
    QPointer<TQvDocumentMemo> watch(m);
    form->CheckMemoTimeStamp();
    QApplication::processEvents();
    EXPECT_TRUE(!watch || watch->Closing());
    int page = -1, group = -1;
    EXPECT_EQ(form->Documents()->FindDocMemo(Docs() + "/gone.txt", page, group), nullptr);
    EXPECT_EQ(page, -1);
}

TEST_F(TFileWatchFixture, ReloadAsksAboutSavingFirst) {
    PutTestFile(Docs() + "/r.txt", "disk\n");
    auto form = Shown();
    TQvDocumentMemo* m = Open(*form, Docs() + "/r.txt");
    ASSERT_TRUE(m);
    Type(m, QStringLiteral("mine\n"));
    TQvAction* reload = form->ActionList()->Find(QStringLiteral("ReOpenFileAction"));
    ASSERT_TRUE(reload);
    // Cancel has to be scripted, because an empty list would answer mrNo, and that discards the
    // typing and reloads.
    SaveAnswers = {mrCancel};
    reload->trigger();
    EXPECT_EQ(m->LineText(0), QStringLiteral("mine")) << "Cancel keeps everything";
    EXPECT_TRUE(m->Modified());
    SaveAnswers = {mrNo};
    reload->trigger();
    EXPECT_EQ(m->LineText(0), QStringLiteral("disk"));
    EXPECT_FALSE(m->Modified());
}

// File > Reopen file and the tab menu's Reopen file are one command: both can run and both reload.
TEST_F(TFileWatchFixture, FileMenuAndTabMenuReopenFileBothReload) {
    PutTestFile(Docs() + "/r.txt", "first\n");
    auto form = Shown();
    TQvDocumentMemo* m = Open(*form, Docs() + "/r.txt");
    ASSERT_TRUE(m);
    QAction* file = form->MenuItem(QStringLiteral("ElMenuItem251"));
    QAction* tab = form->EditorTabPopup->findChild<QAction*>(QStringLiteral("tabReload"));
    ASSERT_TRUE(file && tab);
    // Emitting aboutToShow stands in for opening the menu, so its handlers run before the enabled
    // states are read.
    Q_EMIT form->Menu(QStringLiteral("FileMenu"))->aboutToShow();
    // No tab was clicked here, so FTab is set to the active page by hand, before the tab menu's
    // aboutToShow.
    form->Documents()->FTab = form->Documents()->GetPageControlFromIndex(0)->ActivePage();
    Q_EMIT form->EditorTabPopup->aboutToShow();
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(tab->isEnabled());
    PutTestFile(Docs() + "/r.txt", "second\n");
    file->trigger();
    EXPECT_EQ(m->LineText(0), QStringLiteral("second"));
    // A new text for each trigger proves that each command did its own reload; with the same text
    // the second check would pass even if nothing happened.
    PutTestFile(Docs() + "/r.txt", "third\n");
    tab->trigger();
    EXPECT_EQ(m->LineText(0), QStringLiteral("third"));
}

// Both files share one FollowTail timer. It must keep running when the first of them stops being
// followed and go off with the last.
TEST_F(TFileWatchFixture, FollowedLogFilesGrowAndTheTimerRunsWhileAnyFollows) {
    PutTestFile(Docs() + "/one.log", "a\n");
    PutTestFile(Docs() + "/two.log", "x\n");
    auto form = Shown();
    TQvDocumentMemo* one = Open(*form, Docs() + "/one.log");
    TQvDocumentMemo* two = Open(*form, Docs() + "/two.log");
    form->MonitorLogFile(true, one);
    form->MonitorLogFile(true, two);
    EXPECT_TRUE(one->ReadOnly());
    TTimerPool* pool = form->TimerPool();
    EXPECT_TRUE(pool->Enabled(TTimerPool::FollowTail));
    form->MonitorLogFile(false, two);
    EXPECT_FALSE(two->ReadOnly()) << "back to its earlier state";
    EXPECT_TRUE(pool->Enabled(TTimerPool::FollowTail)) << "one still follows its file";
    PutTestFile(Docs() + "/one.log", "a\nb\nc\nERROR d\n");
    // Fire runs the timer's work at once, so the test does not wait for an interval.
    pool->Fire(TTimerPool::FollowTail);
    EXPECT_EQ(one->LineText(3), QStringLiteral("ERROR d"));
    // Compared with LineCount() rather than a fixed number, so the check does not depend on
    // whether the final break counts as an extra empty line.
    EXPECT_EQ(one->CurY(), one->LineCount() - 1) << "follow tail puts the caret on the last line";
    form->MonitorLogFile(false, one);
    EXPECT_FALSE(pool->Enabled(TTimerPool::FollowTail));
}

TEST_F(TFileWatchFixture, FollowingAModifiedDocumentAsksToSaveAndCancelLeavesIt) {
    PutTestFile(Docs() + "/m.log", "disk\n");
    auto form = Shown();
    TQvDocumentMemo* m = Open(*form, Docs() + "/m.log");
    Type(m, QStringLiteral("edited\n"));
    SaveAnswers = {mrCancel};
    form->MonitorLogFile(true, m);
    EXPECT_FALSE(m->MonitorLogFileMode());
    EXPECT_EQ(m->LineText(0), QStringLiteral("edited"));
    // Cancel left the document modified and not followed, so the second call asks again, and this
    // time Yes writes the edits to the file.
    SaveAnswers = {mrYes};
    form->MonitorLogFile(true, m);
    EXPECT_TRUE(m->MonitorLogFileMode());
    EXPECT_EQ(ReadTestFile(Docs() + "/m.log"), QByteArray("edited\n")) << "saved, not thrown away";
}

TEST_F(TFileWatchFixture, TheEditorConfigWriterGivesAnLfUtf8Document) {
    auto form = Shown();
    SettingsIni->WriteString("EditorMisc", "DefaultEncoding", "65001");
    // The BOM setting shows up in the generated text as charset = utf-8-bom, while the document
    // holding that text must itself have no BOM.
    SettingsIni->WriteString("EditorMisc", "DefaultEncodingBOM", "1");
    // Accepts the dialog without running it, so the click returns at once.
    form->OnExecDialog = [](QDialog&) { return int(QDialog::Accepted); };
    form->mEditorConfigClick();
    TQvDocumentMemo* m = form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->FilePath().endsWith(QStringLiteral(".editorconfig."))) << m->FilePath().toStdString();
    EXPECT_EQ(m->LineText(0), QStringLiteral("# editorconfig.org"));
    EXPECT_TRUE(m->Text().contains(QStringLiteral("charset = utf-8-bom")));
    EXPECT_EQ(m->Lines()->CodePage(), 65001u);
    EXPECT_FALSE(m->UseBOM());
    EXPECT_EQ(int(m->Lines()->SysTextType()), 1) << "LF breaks";
    EXPECT_TRUE(m->Modified()) << "closing it asks about saving";
}

// .editorconfig sections read as the format says, through opening, typing Tab and saving: tab_width is a tab's
// width over the settings' one; indent_size alone is the indentation and the tab's width; indent_size = tab takes
// tab_width; insert_final_newline ends the saved file with a break (once).
TEST_F(TFileWatchFixture, EditorConfigSectionsGiveTheTabWidthTheIndentationAndTheFinalNewline) {
    // Each case's Section goes under [*.txt]. With indent_style = space, indent_size = 2 and
    // tab_width = 8, the Tab key inserts two spaces while TabSize() is 8. The insert_final_newline
    // cases give no width, so they expect the 4 from the settings.
    struct TCase {
        const char* Name;
        const char* Section;
        const char* Text;
        int TabWidth;
        const char* Saved;  // after a Tab typed at the start
    } const cases[] = {
        {"tab_width", "tab_width = 8", "x", 8, "\tx"},
        {"indent_size = tab", "indent_style = space\nindent_size = tab\ntab_width = 3", "x", 3, "   x"},
        {"indent_size alone", "indent_style = space\nindent_size = 2", "x", 2, "  x"},
        {"indent_size and tab_width", "indent_style = space\nindent_size = 2\ntab_width = 8", "x", 8, "  x"},
        {"insert_final_newline", "insert_final_newline = true", "x", 4, "\tx\n"},
        {"insert_final_newline, ended already", "insert_final_newline = true", "x\n", 4, "\tx\n"},
        {"insert_final_newline = false", "insert_final_newline = false", "x", 4, "\tx"},
    };
    auto form = Shown();
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case gets its own folder, cfg1, cfg2 and so on, so no case reads another's
        // section.
        const QString folder = Docs() + QStringLiteral("/cfg%1").arg(++n);
        // root = true ends the search for further .editorconfig files in the parent folders.
        PutTestFile(folder + "/.editorconfig", QByteArray("root = true\n[*.txt]\n") + c.Section + "\n");
        PutTestFile(folder + "/f.txt", c.Text);
        TQvDocumentMemo* m = Open(*form, folder + "/f.txt");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->TabSize(), c.TabWidth);
        m->SetTextCursor(0, 0, true);
        QTest::keyClick(m, Qt::Key_Tab);
        ASSERT_TRUE(form->DocumentCommands()->FileSaveCurrent(m));
        // Compares the exact bytes, so a missing or doubled final break fails: both "x" and "x\n"
        // must end up as "\tx\n".
        EXPECT_EQ(ReadTestFile(folder + "/f.txt"), QByteArray(c.Saved));
        EXPECT_FALSE(m->Modified());
    }
}

// The reload question itself (no test hook): it carries the question icon the program's other questions have
// (it had none), its buttons, and No keeps the document.
TEST_F(TFileWatchFixture, TheReloadQuestionHasTheQuestionIconAndIsHeadedByTheQuestion) {
    // Uses Create() and not Shown(), because Shown() would install OnAskReload and the real
    // message box is what is tested.
    auto form = Create();
    form->show();
    QApplication::processEvents();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasPixmap = false;
    QStringList buttons, texts;
    // Queued before the blocking call below. It fires inside the box's own event loop, when the
    // box is the active modal widget, and copies what the checks need, since the box is not
    // available to them after the call returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != "ReloadQuestion") return;
        texts << box->windowTitle() << box->text() << box->informativeText();
        icon = box->icon();
        hasPixmap = !box->iconPixmap().isNull();
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::NoRole) return b->click();
    });
    EXPECT_EQ(form->AskReloadChangedFile("Warning", "The file was changed by another program. Reload it?\n\na.txt", true),
              int(raNo));
    // Headed by the question, as the program's other questions are, not by "Warning"; the file below it.
    EXPECT_EQ(texts, QStringList({"Quillon", "The file was changed by another program. Reload it?", "a.txt"}));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_TRUE(hasPixmap);
    EXPECT_EQ(buttons.size(), 5) << buttons.join(u',').toStdString();
}

}  // namespace MainFormFileWatchTest
