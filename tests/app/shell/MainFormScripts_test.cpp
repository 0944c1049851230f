// Running script files on the real main window: the dialect by extension, compile and run errors with their
// positions, the running box on an injected clock, halting by Shift+Escape (real key events) out of endless loops
// and out of a dialog the script opened, events raised after the main body ended, a refused second run.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/scripting/ScriptRunningForm.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "app/shell/MessagePanel.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>

namespace MainFormScriptsTest {

// Writes small Pascal and JScript files, runs them on a shown main window and judges the outcome
// by the messages and state left behind. Script and test talk through ShowMessage: the window's
// hook appends the text to Shown, then calls OnShown, where a test can move the clock, click a
// button or start another run while the script is still inside that call. Script time comes from
// Clock, which stands still until a test adds to it. Input needed during a run is set up on a
// timer beforehand, because ScriptRun blocks until the run is over.
struct TScriptsFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Shown;
    // Called after the text is already in Shown, so an answer a test appends here stands directly
    // behind the message that asked for it, as in "visible?", "yes".
    std::function<void(const QString&)> OnShown;
    // Counts milliseconds. It starts far from 0 because FScriptStartTime uses 0 for "no script
    // running".
    qint64 Clock = 1000000;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Form = Create({"/NOREOPEN"});
        Form->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs its
        // scripts on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        // With this hook set, ShowMessage opens no box and returns at once; a real box would wait
        // for a click.
        Form->OnShowMessage = [this](const QString& M) {
            Shown << M;
            if (OnShown) OnShown(M);
        };
        Form->ScriptClock = [this] { return Clock; };
    }
    void TearDown() override {
        // Left to the member's destructor, the window would outlive the base TearDown.
        Form.reset();
        TMainFormFixture::TearDown();
    }
    QString Script(const QString& Name, const QString& Text) {
        const QString path = Dir.path() + "/scripts/" + Name;
        PutTestFile(path, Text.toUtf8());
        return path;
    }
    bool HaltEnabled() const {
        QAction* a = Form->MenuItem("ToolsHaltScript");
        return a && a->isEnabled();
    }
    // Left Shift and Escape as the keyboard sends them, to the focused widget.
    void PressShiftEscapeLater(int Ms) {
        // The keys come from a timer since the caller is about to block in a script or a dialog.
        // The timer can fire only if that code lets events through, so a halt also proves that an
        // endless loop keeps the event queue moving.
        QTimer::singleShot(Ms, [] {
            // Without a focused widget the active window gets the keys, and failing that the first
            // top-level widget.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            if (!target) target = QApplication::topLevelWidgets().value(0);
            if (!target) return;
            QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 0x32, 0xffe1, 0));
            QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier, 0x09, 0xff1b, 0));
        });
    }
};

TEST_F(TScriptsFixture, TheExtensionPicksTheDialectAndErrorsAreToldWithTheirPlace) {
    PutTestFile(Dir.path() + "/scripts/Helpers.pas", "procedure Helper;\nbegin\n  x := 1;\nend;\n");
    // An empty Message means that the file must not run at all. Pos is a QPoint of column and
    // line, both counted from 1, so "Line: 4, column: 10" is QPoint(10, 4); in e.pas column 10 is
    // where "mod" begins.
    struct { QString Name, Text, Message; QPoint Pos; } cases[] = {
        {"notes.txt", "begin ShowMessage('no'); end.", "", {}},
        {"a.PAS", "begin\n  ShowMessage('pas');\nend.", "pas", {}},
        {"b.JS", "ShowMessage('js');\n", "js", {}},
        {"c.pas", "begin\n  Foo := 1;\nend.", "Unknown identifier: Foo\r\n\r\nLine: 2, column: 3", QPoint(3, 2)},
        {"d.pas", "uses 'Helpers.pas';\nbegin\nend.", "Helpers.pas: Unknown identifier: x\r\n\r\nLine: 3, column: 3", QPoint(3, 3)},
        {"e.pas", "var a: Integer;\nbegin\n  a := 0;\n  a := 5 mod a;\nend.", "Division by zero\r\n\r\nLine: 4, column: 10", QPoint(10, 4)},
        {"f.js", "var a = 1;\nthrow new Error('bad');\n", "bad\r\n\r\nLine: 2, column: 1", QPoint(1, 2)},
        // A JScript error at run time: the box names the column the message panel names.
        {"g.js", "var a = 1;\n  noSuchThing();\n", "noSuchThing is not defined\r\n\r\nLine: 2, column: 3", QPoint(3, 2)},
    };
    for (const auto& c : cases) {
        Shown.clear();
        Form->ScriptRun(Script(c.Name, c.Text));
        EXPECT_EQ(Form->FCurrentScript, c.Name);
        // The whole list is compared, so a second message for the same error would fail as well.
        EXPECT_EQ(Shown, c.Message.isEmpty() ? QStringList() : QStringList{c.Message}) << c.Name.toStdString();
        // The rows without an error leave Pos at (0, 0), which isNull() reports as null, and skip
        // this check.
        if (!c.Pos.isNull()) EXPECT_EQ(Form->ScriptErrorPos(), c.Pos) << c.Name.toStdString();
        // Back to idle after every run.
        EXPECT_EQ(Form->FScriptStartTime, 0);
        EXPECT_FALSE(HaltEnabled());
        EXPECT_FALSE(Form->MainScript()->IsRunning());
    }
    // The folder of the script is the current folder afterwards.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(Dir.path() + "/scripts").canonicalFilePath());
}

// A script's error comes in an error box (not an information box), naming its line and column.
TEST_F(TScriptsFixture, AScriptErrorIsAnErrorBoxNamingItsLine) {
    // Without the hook the window falls back to a real QMessageBox, whose icon can then be
    // examined.
    Form->OnShowMessage = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    auto* poll = new QTimer(Form.get());
    poll->setInterval(20);
    // ScriptRun stays inside the box's own event loop, and this timer is served by that loop. It
    // finds the box, copies what the test needs and closes it with done(), which lets ScriptRun
    // return.
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        icon = box->icon();
        text = box->text();
        box->done(QMessageBox::Ok);
    });
    poll->start();
    Form->ScriptRun(Script("err.pas", "var a: Integer;\nbegin\n  a := 0;\n  a := 5 mod a;\nend."));
    // The timer belongs to the window and its handler refers to locals of this test, so it must
    // not fire once they are gone.
    poll->stop();
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(text.contains("Division by zero")) << text.toStdString();
    EXPECT_TRUE(text.contains("Line: 4, column: 10")) << text.toStdString();
}

// A Pascal or JScript fault, at compiling or at running, stands in the message panel as "file(line,column):
// message"; a double click there opens the script with the caret at that place.
TEST_F(TScriptsFixture, AScriptFaultNamesFileAndLineInTheMessagePanelAndADoubleClickGoesThere) {
    // Line holds the panel's place, counted from 1, while Y and X are the caret's, counted from 0:
    // "(4,10)" becomes CurY 3 and CurX 9.
    struct { QString Name, Text, Line; int Y, X; } cases[] = {
        {"c.pas", "begin\n  ShowMessage('a');\n  Foo := 1;\nend.", "(3,3): Unknown identifier: Foo", 2, 2},
        {"r.pas", "var a: Integer;\nbegin\n  a := 0;\n  a := 5 mod a;\nend.", "(4,10): Division by zero", 3, 9},
        {"j.js", "var a = 1;\n  noSuchThing();\n", "(2,3): noSuchThing is not defined", 1, 2},
    };
    for (const auto& c : cases) {
        const QString path = Script(c.Name, c.Text);
        Form->ScriptRun(path);
        ASSERT_TRUE(Form->MessageListBox);
        // The three cases share one window, so a count of 1 each time also shows that a run does
        // not pile its fault onto the previous one's.
        ASSERT_EQ(Form->MessageListBox->count(), 1) << c.Name.toStdString();
        EXPECT_EQ(Form->MessageListBox->ItemText(0), QFileInfo(path).absoluteFilePath() + c.Line) << c.Name.toStdString();
        // The double-click handler is called without a position and goes by the current row, so
        // the row is chosen first.
        Form->MessageListBox->setCurrentRow(0);
        Form->MessageListBoxDblClick();
        TQvDocumentMemo* memo = Form->Documents()->GetMemoControl(true);
        ASSERT_TRUE(memo) << c.Name.toStdString();
        EXPECT_EQ(memo->FilePath(), QFileInfo(path).absoluteFilePath());
        EXPECT_EQ(memo->CurY(), c.Y) << c.Name.toStdString();
        EXPECT_EQ(memo->CurX(), c.X) << c.Name.toStdString();
    }
}

// A script waiting in its own modal form is not running: a handler of the form run after five seconds there
// meets no box, nor does the line after the form; a handler that itself runs six seconds without pause does.
TEST_F(TScriptsFixture, TheRunningBoxStaysAwayWhileTheScriptWaitsInItsOwnForm) {
    OnShown = [this](const QString& M) {
        if (M.startsWith("+")) Clock += M.mid(1).toLongLong();
        if (M == "visible?") Shown << (Form->FScriptRunningForm && Form->FScriptRunningForm->isVisible() ? "yes" : "no");
    };
    // The Long handler sends "+200" thirty times, 6000 ms in all and beyond the three seconds,
    // without returning to the form. The plain assignments before each question give the run-line
    // hook a line at which to notice the time.
    const QString script = Script("form.pas",
        "var F: TForm; B, Ok: TButton; x: Integer;\n"
        "procedure Pressed(Sender: TObject);\nbegin\n  x := 1;\n  ShowMessage('visible?');\nend;\n"
        "procedure Long(Sender: TObject);\nvar i: Integer;\nbegin\n  for i := 1 to 30 do\n    ShowMessage('+200');\n  x := 2;\n  ShowMessage('visible?');\nend;\n"
        "begin\n  F := TForm.Create(nil);\n  F.Caption := 'Own form';\n"
        "  B := TButton.Create(F);\n  B.Caption := 'Press';\n  B.OnClick := Pressed;\n"
        "  Ok := TButton.Create(F);\n  Ok.Caption := 'Long';\n  Ok.Top := 40;\n  Ok.OnClick := Long;\n"
        "  F.ShowModal;\n  x := 3;\n  ShowMessage('visible?');\n  F.Free;\nend.");
    // Run 1: five seconds in the form, a press, five more, closed. Run 2: the long handler.
    for (const bool longHandler : {false, true}) {
        auto* poll = new QTimer(Form.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [this, poll, longHandler] {
            QWidget* form = QApplication::activeModalWidget();
            if (!form || form->windowTitle() != "Own form") return;
            // Stopped before the waits below: qWait() processes events, and a timer still running
            // would enter this handler again.
            poll->stop();
            poll->deleteLater();
            QPushButton* press = nullptr;
            QPushButton* longer = nullptr;
            // The conditional picks which of the two pointers is assigned: "Press" sets press, any
            // other button sets longer.
            for (QPushButton* b : form->findChildren<QPushButton*>()) (b->text() == "Press" ? press : longer) = b;
            ASSERT_TRUE(press && longer);
            QTest::qWait(300);
            // Five seconds pass while the script only waits in ShowModal, so the click that
            // follows must not bring up the box.
            Clock += 5000;
            (longHandler ? longer : press)->click();
            QTest::qWait(300);
            Clock += 5000;
            // Ends ShowModal; the script goes on with x := 3 and asks its last question.
            static_cast<QDialog*>(form)->reject();
        });
        poll->start();
        Form->ScriptRun(script);
    }
    // The filter keeps just the answers, two for each run: one from the handler and one from the
    // line after the form. In the second run the box raised by the long handler is still there
    // after the form has closed.
    EXPECT_EQ(Shown.filter(QRegularExpression("^(yes|no)$")), (QStringList{"no", "no", "yes", "yes"})) << Shown.join(" | ").toStdString();
}

TEST_F(TScriptsFixture, TheRunningBoxComesFromThreeSecondsOnAndCloseKeepsItAwayForThatRun) {
    // The script moves the injected clock through ShowMessage.
    OnShown = [this](const QString& M) {
        if (M.startsWith("+")) Clock += M.mid(1).toLongLong();
        if (M == "close" && Form->FScriptRunningForm) QTest::mouseClick(Form->FScriptRunningForm->btnClose, Qt::LeftButton);
        if (M == "visible?") Shown << (Form->FScriptRunningForm && Form->FScriptRunningForm->isVisible() ? "yes" : "no");
    };
    // 2500 ms is short of the limit, so the box is not even created, let alone shown.
    Form->ScriptRun(Script("short.pas", "var x: Integer;\nbegin\n  ShowMessage('+2500');\n  x := 1;\n  ShowMessage('visible?');\nend."));
    EXPECT_EQ(Shown.last(), "no");
    EXPECT_FALSE(Form->FScriptRunningForm);
    Form->ScriptRun(Script("long.pas", "var x: Integer;\nbegin\n  ShowMessage('+4000');\n  x := 1;\n  ShowMessage('visible?');\n"
                                       "  ShowMessage('close');\n  ShowMessage('+1000');\n  x := 2;\n  ShowMessage('visible?');\nend."));
    ASSERT_TRUE(Form->FScriptRunningForm);
    // The last seven entries are those of long.pas. The box is up at 4000 ms, is closed by its
    // button, and stays away at 5000 ms although the limit is long past.
    EXPECT_EQ(Shown.mid(Shown.size() - 7), (QStringList{"+4000", "visible?", "yes", "close", "+1000", "visible?", "no"}));
    EXPECT_FALSE(Form->FScriptRunningForm->isVisible());
    EXPECT_TRUE(Form->FScriptRunningForm->Label1->text().contains("\"long.pas\"")) << Form->FScriptRunningForm->Label1->text().toStdString();
    // The next long run shows the same box with its own name.
    QPointer<TScriptRunningForm> box = Form->FScriptRunningForm;
    // JScript reaches the hook once in 1,000 lines.
    Form->ScriptRun(Script("again.js", "ShowMessage('+3000');\nvar x = 0;\nfor (var i = 0; i < 3000; i++) {\n  x = i;\n}\n"
                                       "ShowMessage('visible?');\n"));
    // The QPointer would have turned null had the box been deleted, so equality means the same
    // object was used again.
    EXPECT_EQ(Form->FScriptRunningForm, box);
    // Exactly 3000 ms is enough, and the earlier click on Close does not carry over to this run.
    EXPECT_EQ(Shown.last(), "yes");
    EXPECT_TRUE(box->Label1->text().contains("\"again.js\""));
    EXPECT_FALSE(box->isVisible());  // closed when the run ended
}

TEST_F(TScriptsFixture, ShiftEscapeHaltsEndlessLoopsAndADialogTheScriptOpened) {
    // ExitExtension sends "exit", which shows that a halted script still gets to run its closing
    // routine. Modal tells whether the keys are sent from inside the dialog or before the run
    // starts.
    struct { QString Name, Text; bool Modal; } cases[] = {
        {"loop.pas", "procedure ExitExtension;\nbegin\n  ShowMessage('exit');\nend;\nbegin\n  while True do\n  begin\n  end;\nend.", false},
        {"loop.js", "function ExitExtension() { ShowMessage('exit'); }\nwhile (true) {}\n", false},
        {"modal.js", "function ExitExtension() { ShowMessage('exit'); }\nShowMessage('modal');\nwhile (true) {}\n", true},
    };
    for (const auto& c : cases) {
        Shown.clear();
        bool dialogClosed = false;
        OnShown = [&](const QString& M) {
            if (M != "modal") return;
            QDialog d(Form.get());
            d.setModal(true);
            d.show();
            // The dialog has to be active and focused before the keys are due, since they go to
            // whatever has the focus at that moment.
            QApplication::setActiveWindow(&d);
            d.setFocus();
            PressShiftEscapeLater(100);
            d.exec();
            dialogClosed = true;
        };
        // Set before ScriptRun, which does not return until the loop is halted.
        if (!c.Modal) PressShiftEscapeLater(150);
        QElapsedTimer t;
        t.start();
        Form->ScriptRun(Script(c.Name, c.Text));
        EXPECT_LT(t.elapsed(), 10000) << c.Name.toStdString();
        EXPECT_TRUE(Shown.contains("exit")) << c.Name.toStdString() << " " << Shown.join('|').toStdString();
        EXPECT_EQ(dialogClosed, c.Modal) << c.Name.toStdString();
        EXPECT_FALSE(HaltEnabled());
        EXPECT_FALSE(Form->MainScript()->IsRunning());
        QApplication::processEvents();
    }
}

TEST_F(TScriptsFixture, AnEventHandlerRunsAfterTheMainBodyAndASecondRunIsRefused) {
    Form->ScriptRun(Script("events.pas", "procedure Opened(Sender: TObject);\nbegin\n  ShowMessage('opened');\nend;\n"
                                         "begin\n  Events.OnOpenDocument := Opened;\nend."));
    // The main body only assigned the handler, so nothing may be shown until a document is opened.
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    const QString doc = Dir.path() + "/docs/a.txt";
    PutTestFile(doc, "x\n");
    ASSERT_TRUE(Form->Documents()->OpenFile(doc));
    EXPECT_EQ(Shown, QStringList{"opened"});
    // While a script runs, another run on the same component is refused.
    Shown.clear();
    const QString second = Script("second.pas", "begin\n  ShowMessage('second ran');\nend.");
    // Called from within first.pas's ShowMessage, so the first script is still running when the
    // second is requested.
    OnShown = [&](const QString& M) { if (M == "start second") Form->ScriptRun(second); };
    Form->ScriptRun(Script("first.pas", "begin\n  ShowMessage('start second');\nend."));
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_FALSE(Shown.contains("second ran"));
    EXPECT_TRUE(Shown[1].contains("running already")) << Shown[1].toStdString();
}

TEST_F(TScriptsFixture, TheStepHookHighlightsEachLineInTheEditorAndRestoresIt) {
    const QString doc = Dir.path() + "/docs/s.txt";
    PutTestFile(doc, "one\ntwo\nthree\nfour\nfive\nsix\n");
    ASSERT_TRUE(Form->Documents()->OpenFile(doc));
    TQvDocumentMemo* memo = Form->Documents()->GetMemoControl(doc);
    ASSERT_TRUE(memo);
    const bool shown = memo->ShowCursorLine();
    const TColor colour = memo->CursorLineColor();
    const QString path = Script("step.pas", "var i: Integer;\nbegin\n  i := 1;\n  i := 2;\nend.");
    QList<int> lines;
    bool highlighted = true;
    QTimer release;
    // The step hook sets FStopped and holds the script until it is cleared. This timer plays the
    // user: it notes the caret line and the highlight, then lets the script go on to its next
    // stop.
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (!Form->FStopped) return;
        lines << memo->CurY();
        highlighted = highlighted && memo->ShowCursorLine();
        Form->FStopped = false;
    });
    release.start(20);
    // As the script editor's Step does: the step hook instead of the normal one.
    Form->MainScript()->StepMode = true;
    ASSERT_TRUE(Form->ScriptCompile(ReadTestFile(path), "PascalScript"));
    Form->MainScript()->OnRunLine = [&](TScriptComponent* S, const QString& U, int L, int C) { Form->fsScript1RunLineStep(S, U, L, C); };
    EXPECT_TRUE(Form->MainScript()->Execute());
    release.stop();
    EXPECT_EQ(lines, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(memo->ShowCursorLine(), shown);
    EXPECT_EQ(memo->CursorLineColor(), colour);
}

// A script tool of the Tools menu runs its file through ScriptRun.
TEST_F(TScriptsFixture, AScriptToolRunsItsScript) {
    const QString script = Script("tool.pas", "begin\n  ShowMessage('tool ran');\nend.");
    const QString items = "[Menu]\r\nItems=s|\r\n[s]\r\nTitle=ScriptTool\r\nType=1\r\nPath=" + script + "\r\n";
    // The file is UTF-16 with its byte order mark in front; each unit takes two bytes, hence the
    // doubled size below.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(items.utf16()), items.size() * 2);
    // The tool list has to be in place before the window that shows it is created, so the old
    // window goes first. The new one starts without hooks and needs OnShowMessage set again.
    Form.reset();
    PutTestFile(Data + "/Data/Tools/Items.ini", bytes);
    Form = Create({"/NOREOPEN"});
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->OnShowMessage = [this](const QString& M) { Shown << M; };
    QAction* tool = nullptr;
    for (QAction* a : Form->Menu("ToolsMenu")->actions())
        if (a->text() == "ScriptTool") tool = a;
    ASSERT_TRUE(tool);
    tool->trigger();
    EXPECT_EQ(Shown, QStringList{"tool ran"});
    EXPECT_EQ(Form->FCurrentScript, "tool.pas");
}

}  // namespace MainFormScriptsTest
