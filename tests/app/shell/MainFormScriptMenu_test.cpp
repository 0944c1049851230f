// The Scripts menu on the real main window: new scripts of the four dialects (the warning once per settings
// file, the template with its dialect's highlighting, running unchanged and edited), a compile error putting the
// caret on its line, Stop ending an endless loop, Step holding at the first line until Run lets the rest go,
// favourites that each run their own script and survive a restart, and a recent entry opening its path.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/scripting/NewExtensionForm.h"
#include "app/settings/OptionDialog.h"
#include "app/scripting/ScriptStrings.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "common/MemIni.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace MainFormScriptMenuTest {

struct TScriptMenuFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Shown;
    void SetUp() override {
        TMainFormFixture::SetUp();
        // The dialects' syntax definitions as the installation ships them.
        for (const char* n : {"FastScriptPas", "FastScriptJS", "FastScriptVB", "FastScriptCpp"})
            for (const char* ext : {".syx", ".ini"}) {
                QFile f(QvTestSourceDir() + "/InstallData/Syntax/" + n + ext);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                PutTestFile(Source + "/Syntax/" + n + ext, f.readAll());
            }
        Open();
    }
    void Open() {
        Form = Create({"/NOREOPEN"});
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->OnShowMessage = [this](const QString& M) { Shown << M; };
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    void Trigger(const char* Name) {
        QAction* a = Form->MenuItem(QString::fromLatin1(Name));
        ASSERT_TRUE(a) << Name;
        ASSERT_TRUE(a->isEnabled()) << Name;
        a->trigger();
    }
    TQvDocumentMemo* Active() const { return Form->Documents()->GetMemoControl(true); }
};

TEST_F(TScriptMenuFixture, NewScriptsWarnOnceAndTheirTemplatesRunUnchangedAndEdited) {
    struct TCase {
        const char* Entry;
        const char* Name;
        const char* Syntax;
        const char* FirstLine;
        QString Hi;
    } cases[] = {
        {"mUSPascal", "New.pasfs", "FastScriptPas", "// Pascal script", "begin\r\n  ShowMessage('hi');\r\nend."},
        {"mUSJava", "New.jsfs", "FastScriptJS", "// JScript", "ShowMessage(\"hi\")"},
        {"mUSBasic", "New.vbfs", "FastScriptVB", "'Basic script", "ShowMessage(\"hi\")"},
        {"mUSCpp", "New.cppfs", "FastScriptCpp", "// C++ script", "{\r\n  ShowMessage(\"hi\");\r\n}"},
    };
    // A document of another kind and line breaks before them.
    TQvDocumentMemo* before = Form->Documents()->NewTextFile("before.html", 65001, false);
    ASSERT_TRUE(before);
    before->Lines()->SetNewlineType(sttUnix);
    Form->Documents()->PageControlChanged(nullptr, nullptr, true);
    ASSERT_EQ(Form->StatusBarPanels()->Text(1), Form->Documents()->FileKindText(before));
    bool first = true;
    for (const TCase& c : cases) {
        Shown.clear();
        Trigger(c.Entry);
        // The warning only before the first new script of this settings file.
        EXPECT_EQ(Shown.size(), first ? 1 : 0) << c.Entry;
        if (first) EXPECT_TRUE(Shown.value(0).contains("\r\n\r\n"));
        first = false;
        TQvDocumentMemo* memo = Active();
        ASSERT_TRUE(memo);
        EXPECT_EQ(QFileInfo(memo->FilePath()).fileName(), c.Name);
        EXPECT_EQ(memo->FSyntaxType, c.Syntax);
        // The status bar tells the new tab's kind and line breaks, not the tab before it.
        EXPECT_EQ(Form->StatusBarPanels()->Text(1), Form->Documents()->FileKindText(memo)) << c.Entry;
        EXPECT_TRUE(memo->Text().startsWith(c.FirstLine)) << memo->Text().toStdString();
        EXPECT_FALSE(memo->Modified());
        Shown.clear();
        Trigger("ScriptMenuRun");
        EXPECT_EQ(Shown, QStringList()) << c.Entry;
        memo->SetText(c.Hi);
        Trigger("ScriptMenuRun");
        EXPECT_EQ(Shown, QStringList{"hi"}) << c.Entry;
    }
    EXPECT_FALSE(SettingsIni->ReadBool("Customize", "ScriptWarning", true));
    EXPECT_EQ(SettingsIni->ReadString("FastScriptPas", "File", ""), "FastScriptPas.syx");
}

TEST_F(TScriptMenuFixture, ACompileErrorPutsTheCaretOnItsLineAndTheMessageNamesLineAndColumn) {
    Trigger("mUSPascal");
    TQvDocumentMemo* memo = Active();
    ASSERT_TRUE(memo);
    memo->SetText("begin\r\n  ShowMessage('x');\r\n  x := ;\r\nend.");
    Shown.clear();
    Trigger("ScriptMenuRun");
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].endsWith("\r\r Line: 3 Col: 3")) << Shown[0].toStdString();
    EXPECT_EQ(memo->CurY(), 2);
    EXPECT_EQ(memo->CurX(), 2);
    EXPECT_FALSE(Form->FRunning);
}

// A fault in a used unit is told with its place, but the caret stays: that place is in another file, and going to
// its column in this text left the editor scrolled sideways away from the text.
TEST_F(TScriptMenuFixture, ACompileErrorInAUnitLeavesTheCaretAndTheViewAlone) {
    PutTestFile(GetUserDataFolder() + "/Scripts/Helpers.pas",
                "procedure Helper;\nbegin\n" + QByteArray(150, ' ') + "x := 1;\nend;\n");
    Trigger("mUSPascal");
    TQvDocumentMemo* memo = Active();
    ASSERT_TRUE(memo);
    memo->SetText("uses 'Helpers.pas';\r\nbegin\r\n  Helper;\r\nend.");
    memo->SetCursor(0, 1, true);
    Shown.clear();
    Trigger("ScriptMenuRun");
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith("Helpers.pas: ")) << Shown[0].toStdString();
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_EQ(memo->CurX(), 0);
    ASSERT_TRUE(memo->HorzScrollBar());
    EXPECT_EQ(memo->HorzScrollBar()->value(), 0);
}

TEST_F(TScriptMenuFixture, StopEndsAnEndlessLoopAndStepHoldsUntilRunLetsTheRestGo) {
    Trigger("mUSPascal");
    TQvDocumentMemo* memo = Active();
    ASSERT_TRUE(memo);
    memo->SetText("begin\r\n  while True do;\r\nend.");
    // Stop once the loop runs: Run takes the events once after compiling, and a Stop given at a fixed 300 ms came
    // there, before the run, on a loaded machine (the loop then ran until ctest's time limit).
    bool wasRunning = false;
    int polls = 0;
    std::function<void()> stopWhenRunning = [&] {
        if (Form->FRunning) {
            wasRunning = true;
            Form->MenuItem("ScriptMenuStop")->trigger();
            return;
        }
        if (++polls < 1000) QTimer::singleShot(20, Form.get(), stopWhenRunning);
    };
    QTimer::singleShot(20, Form.get(), stopWhenRunning);
    Shown.clear();
    Trigger("ScriptMenuRun");
    EXPECT_TRUE(wasRunning);
    EXPECT_EQ(Shown, QStringList());
    EXPECT_FALSE(Form->FRunning);
    EXPECT_FALSE(Form->MenuItem("ToolsHaltScript")->isEnabled());

    memo->SetText("begin\r\n  ShowMessage('one');\r\n  ShowMessage('two');\r\nend.");
    Shown.clear();
    int heldAtLine = -1;
    QStringList shownWhileHeld;
    // Step stops before the first line (the caret marks it); Run then lets the rest go without stopping.
    std::function<void()> poll = [&] {
        if (Form->FStopped) {
            heldAtLine = memo->CurY();
            shownWhileHeld = Shown;
            Form->MenuItem("ScriptMenuRun")->trigger();
            return;
        }
        QTimer::singleShot(20, Form.get(), poll);
    };
    QTimer::singleShot(20, Form.get(), poll);
    Trigger("ScriptMenuStepOver");
    EXPECT_EQ(heldAtLine, 0);
    EXPECT_EQ(shownWhileHeld, QStringList());
    EXPECT_EQ(Shown, (QStringList{"one", "two"}));
    EXPECT_FALSE(Form->FRunning);
}

// Step while held goes one line on and holds again: each halt is on a later line, and no message of a line comes
// before its halt.
TEST_F(TScriptMenuFixture, StepWhileHeldGoesOneLineOnAndHoldsAgain) {
    Trigger("mUSPascal");
    TQvDocumentMemo* memo = Active();
    ASSERT_TRUE(memo);
    memo->SetText("begin\r\n  ShowMessage('one');\r\n  ShowMessage('two');\r\nend.");
    Shown.clear();
    QStringList halts;  // "line: messages shown so far"
    // (Polled until the run has returned: a first poll that comes before the run has begun must not end the chain.)
    bool done = false;
    std::function<void()> poll = [&] {
        if (done) return;
        if (Form->FStopped) {
            halts << QString("%1: %2").arg(memo->CurY()).arg(Shown.join(","));
            Form->FStopped = false;  // the halt is taken; the next one sets it again
            Form->MenuItem("ScriptMenuStepOver")->trigger();
        }
        QTimer::singleShot(20, Form.get(), poll);
    };
    QTimer::singleShot(20, Form.get(), poll);
    Trigger("ScriptMenuStepOver");
    done = true;
    EXPECT_EQ(halts, (QStringList{"0: ", "1: ", "2: one"}));
    EXPECT_EQ(Shown, (QStringList{"one", "two"}));
    EXPECT_FALSE(Form->FRunning);
}

// Stop is enabled only while a script runs; Run and Step with a document to run; the states follow the run.
TEST_F(TScriptMenuFixture, StopRunAndStepAreEnabledOnlyWhenTheyCanAct) {
    auto on = [this](const char* Name) { return Form->MenuItem(QString::fromLatin1(Name))->isEnabled(); };
    Form->UpdateScriptCommands();
    if (!Active()) {
        EXPECT_FALSE(on("ScriptMenuRun"));
        EXPECT_FALSE(on("ScriptMenuStepOver"));
    }
    EXPECT_FALSE(on("ScriptMenuStop"));
    Trigger("mUSPascal");
    Shown.clear();
    ASSERT_TRUE(Active());
    EXPECT_TRUE(on("ScriptMenuRun"));
    EXPECT_TRUE(on("ScriptMenuStepOver"));
    EXPECT_FALSE(on("ScriptMenuStop")) << "no script runs";
    Active()->SetText("begin\r\n  ShowMessage('during');\r\nend.");
    bool stopDuringRun = false;
    Form->OnShowMessage = [&](const QString& M) {
        Shown << M;
        stopDuringRun = on("ScriptMenuStop");
    };
    Trigger("ScriptMenuRun");
    EXPECT_EQ(Shown, QStringList{"during"});
    EXPECT_TRUE(stopDuringRun);
    EXPECT_FALSE(on("ScriptMenuStop")) << "the run has ended";
}

TEST_F(TScriptMenuFixture, FavouritesRunTheirOwnScriptsAndComeBackAfterARestart) {
    const QString a = Dir.path() + "/a.pas", b = Dir.path() + "/b.pas";
    PutTestFile(a, "begin ShowMessage('from a'); end.");
    PutTestFile(b, "begin ShowMessage('from b'); end.");
    for (const QString& path : {a, b}) {
        Form->OpenScriptFile(path, 65001);
        QString asked;
        Form->OnInputBox = [&asked](const QString& Prompt, QString& Value) {
            asked = Prompt;
            Value = "Same name";
            return true;
        };
        Trigger("ScriptMenuQuickAdd");
        // Its own question, not the one of the settings names.
        EXPECT_EQ(asked, "Name of the entry in the Scripts menu:");
    }
    const QString file = GetUserDataFolder() + "/Data/ScriptMenuItems.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ("Same name=" + a + "\r\nSame name=" + b + "\r\n").toUtf8());
    f.close();
    auto runAll = [this] {
        Shown.clear();
        for (QAction* e : Form->ScriptFavourites())
            if (!e->isSeparator()) e->trigger();
        return Shown;
    };
    // The recent scripts hold both, newest first; an entry opens its path.
    Form->ScriptMenuRecentClick();
    QMenu* recent = Form->Menu("ScriptMenuRecent");
    ASSERT_TRUE(recent);
    QStringList captions;
    for (QAction* e : recent->actions()) captions << e->text();
    ASSERT_GE(captions.size(), 4);
    EXPECT_EQ(captions[0], "1 " + b);
    EXPECT_EQ(captions[1], "2 " + a);
    recent->actions()[1]->trigger();
    ASSERT_TRUE(Active());
    EXPECT_EQ(Active()->FilePath(), a);
    EXPECT_EQ(Active()->FSyntaxType, "FastScriptPas");
    EXPECT_EQ(runAll(), (QStringList{"from a", "from b"}));
    // A restart reads the file again.
    Form.reset();
    Open();
    EXPECT_EQ(runAll(), (QStringList{"from a", "from b"}));
}

TEST_F(TScriptMenuFixture, ANewExtensionIsWrittenWholeWithoutActivationAndBadOrTakenNamesChangeNothing) {
    // The dialog: OK only with name, display name and file, and a name that stays one folder.
    Form->OnExecDialog = [](QDialog& D) {
        auto& f = static_cast<TNewExtensionForm&>(D);
        EXPECT_FALSE(f.btnOk->isEnabled());
        EXPECT_FALSE(f.txtDate->text().isEmpty());
        f.txtName->setText("demo");
        f.txtDisplayName->setText("Demo");
        EXPECT_FALSE(f.btnOk->isEnabled());  // the file box is empty
        f.txtFile->setText("demo.pas");
        EXPECT_TRUE(f.btnOk->isEnabled());
        f.txtName->setText("a/b");
        EXPECT_FALSE(f.btnOk->isEnabled());
        f.txtName->setText("demo");
        f.txtAuthor->setText("me");
        return int(QDialog::Accepted);
    };
    Trigger("mExtensionPAS");
    const QString root = GetUserDataFolder() + "/Extensions";
    QFile script(root + "/demo/demo.pas");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    script.close();
    EXPECT_TRUE(text.contains("procedure ExitExtension();"));
    TMemIniFileW info(root + "/demo/info.ini", 1200), list(root + "/_list.ver", 1200);
    for (TMemIniFileW* ini : {&info, &list}) {
        EXPECT_EQ(ini->ReadString("demo", "Name", ""), "Demo");
        EXPECT_EQ(ini->ReadString("demo", "File", ""), "demo.pas");
        EXPECT_EQ(ini->ReadString("demo", "Author", ""), "me");
    }
    EXPECT_EQ(SettingsIni->ReadString("Extensionlist", "List", ""), "");
    // Refused: the same name again (the existing script and description stay as they are), and names that leave
    // the folder.
    Shown.clear();
    const QByteArray before = [&] { QFile f(root + "/demo/info.ini"); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(Form->CreateExtension(0, "demo", "Other", "demo.pas", "", "", ""));
    EXPECT_FALSE(Form->CreateExtension(0, "a/b", "A", "a.vb", "", "", ""));
    EXPECT_FALSE(Form->CreateExtension(0, "..", "A", "a.vb", "", "", ""));
    EXPECT_FALSE(Form->CreateExtension(0, "ok", "A", "../a.vb", "", "", ""));
    EXPECT_EQ(Shown.size(), 4);
    const QByteArray after = [&] { QFile f(root + "/demo/info.ini"); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(before, after);
    EXPECT_FALSE(QFileInfo::exists(root + "/a"));
    EXPECT_FALSE(QFileInfo::exists(root + "/ok"));
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"demo"});

    // Edit extension on the new script: the dialog shows its description; a name whose folder exists is refused
    // and nothing moves; a free name moves the folder, the document and both sections.
    QDir().mkpath(root + "/taken");
    Form->OnExecDialog = [](QDialog& D) {
        auto& f = static_cast<TNewExtensionForm&>(D);
        EXPECT_EQ(f.txtName->text(), "demo");
        EXPECT_EQ(f.txtDisplayName->text(), "Demo");
        f.txtName->setText("taken");
        return int(QDialog::Accepted);
    };
    Shown.clear();
    Trigger("psEditExtension");
    EXPECT_EQ(Shown.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(root + "/demo/demo.pas"));
    EXPECT_FALSE(QFileInfo::exists(root + "/taken/info.ini"));
    Form->OnExecDialog = [](QDialog& D) {
        static_cast<TNewExtensionForm&>(D).txtName->setText("renamed");
        return int(QDialog::Accepted);
    };
    Trigger("psEditExtension");
    EXPECT_TRUE(QFileInfo::exists(root + "/renamed/demo.pas"));
    EXPECT_FALSE(QFileInfo::exists(root + "/demo"));
    EXPECT_EQ(Active()->FilePath(), root + "/renamed/demo.pas");
    TMemIniFileW moved(root + "/renamed/info.ini", 1200), list2(root + "/_list.ver", 1200);
    EXPECT_EQ(moved.ReadString("renamed", "Name", ""), "Demo");
    EXPECT_FALSE(moved.SectionExists("demo"));
    EXPECT_EQ(list2.ReadString("renamed", "File", ""), "demo.pas");
    EXPECT_FALSE(list2.SectionExists("demo"));
}

TEST_F(TScriptMenuFixture, TheScriptPageOfTheQuickBarRunsTheScriptsCommandsAndKeepsItsPageOverARestart) {
    ASSERT_TRUE(Form->ToolbarScript && Form->etPageControl);
    EXPECT_TRUE(Form->etPageControl->isTabVisible(1));
    QStringList names;
    for (QAction* a : Form->ToolbarScript->actions())
        if (QWidget* w = Form->ToolbarScript->widgetForAction(a)) names << w->objectName();
    EXPECT_EQ(names, (QStringList{"tbScriptToolbar", "etUSTree", "etScriptNew", "etUSOpen", "etUSSave", "etUSSaveAs", "etUSRun",
                                  "etUSStep", "etUSStop"}));
    auto button = [this](const char* Name) {
        QToolButton* b = Form->findChild<QToolButton*>(QString::fromLatin1(Name));
        EXPECT_TRUE(b) << Name;
        return b;
    };
    // The page button opens the page menu under itself with its first entry selected.
    QToolButton* page = button("tbScriptToolbar");
    ASSERT_TRUE(page);
    page->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->popCodeToolbar->isVisible(); }));
    EXPECT_EQ(Form->popCodeToolbar->activeAction(), Form->popCodeToolbar->actions().value(0));
    EXPECT_GE(Form->popCodeToolbar->pos().y(), page->mapToGlobal(QPoint(0, page->height())).y());
    Form->popCodeToolbar->close();

    // A new script from the button's menu, run by the Run button; the page change reaches the script's handler.
    QToolButton* create = button("etScriptNew");
    ASSERT_TRUE(create && create->menu());
    QMenu* newScript = create->menu()->findChild<QMenu*>("psNewScript");
    ASSERT_TRUE(newScript);
    QAction* pascal = Form->MenuItem("mUSPascal");
    ASSERT_TRUE(newScript->actions().contains(pascal));
    pascal->trigger();
    TQvDocumentMemo* memo = Active();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->FSyntaxType, "FastScriptPas");
    memo->SetText("procedure Tab(Sender: TObject);\r\nbegin\r\n  WStrings.Add('tab');\r\nend;\r\n"
                  "begin\r\n  Events.OnQuickbarTabChange := Tab;\r\n  ShowMessage('hi');\r\nend.");
    Shown.clear();
    ASSERT_TRUE(button("etUSRun"));
    button("etUSRun")->click();
    EXPECT_EQ(Shown, QStringList{"hi"});
    QStringList& seen = Form->FScriptStrings->Lines;
    seen.clear();
    QAction* toScript = Form->popCodeToolbar->findChild<QAction*>("cbmScript");
    ASSERT_TRUE(toScript && toScript->isEnabled());
    toScript->trigger();
    EXPECT_EQ(Form->etPageControl->currentIndex(), 1);
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "UserToolbarIndex", 0), 1);
    EXPECT_EQ(seen, QStringList{"tab"});

    memo->SetModified(false);
    Form->close();
    Form.reset();
    Open();
    EXPECT_EQ(Form->etPageControl->currentIndex(), 1);
    Form->popCodeToolbar->findChild<QAction*>("cbmCode")->trigger();
    EXPECT_EQ(Form->etPageControl->currentIndex(), 0);
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "UserToolbarIndex", 1), 0);
}

}  // namespace MainFormScriptMenuTest

namespace MainFormScriptMenuAddTest {
using MainFormScriptMenuTest::TScriptMenuFixture;

TEST_F(TScriptMenuFixture, AddScriptOpensTheToolsPageWithTheActiveScript) {
    const QString path = Dir.path() + "/tool.pas";
    PutTestFile(path, "begin\nend.");
    Form->Documents()->OpenFile(path);
    bool tools = false;
    QString script;
    Form->OnExecDialog = [&](QDialog& D) {
        if (auto* o = qobject_cast<TOptionDialog*>(&D)) {
            tools = o->FConfigureTools;
            script = o->FScriptName;
        }
        return int(QDialog::Rejected);
    };
    Trigger("ScriptMenuAdd");
    EXPECT_TRUE(tools);
    EXPECT_EQ(script, Active()->FilePath());
}
}  // namespace MainFormScriptMenuAddTest
