// The status bar's document fields through real key and mouse events, the character hint, the width rule,
// the tab marks as painted, the tab hint, the open-tabs chooser, the tab menus and the file commands.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/TabGroups.h"
#include "app/dialogs/DocListForm.h"
#include "app/dialogs/EditorTabForm.h"
#include "app/shell/ShellUtils.h"
#include "app/shell/StatusBar.h"

#include "common/unitCharsetMap.h"

#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

namespace MainFormStatusTest {

struct TStatusFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    QList<QString> Prompts;     // the input box's prompts in order
    QStringList Answers;        // its answers; an empty list cancels
    QList<int> Questions;       // answers of the questions in order
    QStringList Asked;
    QStringList Messages;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        QDir().mkpath(Docs);
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
    }
    TMainForm& Shown() {
        Form = Create();
        Form->FMainformActive = true;
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->resize(1000, 600);
        QTest::qWait(10);
        Form->DocumentCommands()->InputBox = [this](const QString&, const QString& Text, QString& Value, bool) {
            Prompts << Text;
            if (Answers.isEmpty()) return false;
            Value = Answers.takeFirst();
            return true;
        };
        Form->DocumentCommands()->ShowMessage = [this](const QString& Text) { Messages << Text; };
        Form->DocumentCommands()->Prompt = [this](const QString&, const QString& Text, int) {
            Asked << Text;
            return Questions.isEmpty() ? mrCancel : Questions.takeFirst();
        };
        return *Form;
    }
    QString Put(const QString& Name, const QByteArray& Bytes) {
        PutTestFile(Docs + "/" + Name, Bytes);
        return Docs + "/" + Name;
    }
    TQvDocumentMemo* Open(const QString& Path) {
        EXPECT_TRUE(Form->Documents()->OpenFile(Path));
        QTest::qWait(20);
        TQvDocumentMemo* memo = Form->Documents()->GetMemoControl();
        EXPECT_TRUE(memo);
        return memo;
    }
    QString Panel(int I) const { return Form->StatusBarPanels()->Text(I); }
    static void Keys(QWidget* W, Qt::Key Key, int Times, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        for (int i = 0; i < Times; ++i) QTest::keyClick(W, Key, Mods);
    }
};

TEST_F(TStatusFixture, PositionFieldHintAndWidthsThroughKeysAndTheMouse) {
    PutTestFile(Data + "/Data/UnicodeData.ini",
                "[Descriptions]\r\n000A=LINE FEED (LF)\r\n000D=CARRIAGE RETURN (CR)\r\n0041=LATIN CAPITAL LETTER A\r\n");
    QByteArray text;
    for (int i = 1; i <= 11; ++i) text += "line\r\n";
    text += "abcdA\tx\r\nend\r\n";
    Shown();
    TQvDocumentMemo* memo = Open(Put("pos.txt", text));
    ASSERT_TRUE(memo);
    memo->setFocus();
    Keys(memo, Qt::Key_Down, 11);
    Keys(memo, Qt::Key_Right, 4);
    EXPECT_EQ(Panel(6), "Ln 12, Col 5 A ($41=65)");
    Keys(memo, Qt::Key_Right, 1);
    EXPECT_TRUE(Panel(6).endsWith("($9=9)")) << Panel(6).toStdString();
    Keys(memo, Qt::Key_End, 1);
    EXPECT_TRUE(Panel(6).endsWith(QString::fromUtf8(" \u00B6 (CRLF)"))) << Panel(6).toStdString();

    // The hint over panel 6 names CR + LF; outside panel 6 there is none.
    TStatusPanels* bar = Form->StatusBarPanels();
    const QString hint = Form->StatusBarMouseEnter(bar->PanelRect(6).center());
    EXPECT_TRUE(hint.startsWith("CARRIAGE RETURN (CR) + LINE FEED (LF)\r")) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QString::fromUtf8("\r\u00B6 (CRLF)\r"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains("Line: 12\rColumn: ")) << hint.toStdString();
    EXPECT_EQ(Form->StatusBarMouseEnter(bar->PanelRect(2).center()), QString());
    EXPECT_EQ(Form->StatusBarMouseEnter(bar->PanelRect(7).center()), QString());

    // Three lines selected with the option (11:1 to 13:2): the field ends with " | 3)".
    Form->FDisplaySelectionInStatus = true;
    Keys(memo, Qt::Key_Up, 1);
    Keys(memo, Qt::Key_Home, 1);
    Keys(memo, Qt::Key_Down, 2, Qt::ShiftModifier);
    Keys(memo, Qt::Key_Right, 1, Qt::ShiftModifier);
    EXPECT_TRUE(Panel(6).contains(" | 3)")) << Panel(6).toStdString();
    const QString selHint = Form->StatusBarMouseEnter(bar->PanelRect(6).center());
    EXPECT_TRUE(selHint.contains("Selection\rLines: 3\rChars: ")) << selHint.toStdString();

    // Widening the window widens only panel 1.
    Form->StatusBarResize();
    const std::array<int, 8> before = bar->Widths();
    Form->resize(1300, 600);
    QTest::qWait(30);
    const std::array<int, 8> after = bar->Widths();
    EXPECT_GT(after[1], before[1]);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << i;
}

// Settings and themes are applied to every open editor and Close All leaves none: the document fields show the
// document in front, or nothing.
TEST_F(TStatusFixture, FieldsFollowTheDocumentInFrontAfterSettingsThemeAndCloseAll) {
    Shown();
    TQvDocumentMemo* a = Open(Put("a.txt", "one\r\ntwo\r\n"));
    TQvDocumentMemo* b = Open(Put("b.txt", "alpha\r\nbeta\r\ngamma\r\n"));
    ASSERT_TRUE(a && b);
    Keys(b, Qt::Key_Down, 2);
    Keys(b, Qt::Key_Right, 3);
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    pc->SetActivePage(pc->Page(0));
    QTest::qWait(20);
    ASSERT_EQ(Form->Documents()->GetMemoControl(), a);
    const QString front = Panel(6);
    ASSERT_TRUE(front.startsWith("Ln 1, Col 1")) << front.toStdString();

    Form->OnExecDialog = [](QDialog&) { return int(QDialog::Accepted); };
    Form->OptionsSettingsClick();  // Settings, OK
    QTest::qWait(20);
    EXPECT_EQ(Panel(6), front) << "after Settings OK";
    Form->Helper()->SetCustomize(true, true, true, false);  // what a theme change applies
    QTest::qWait(20);
    EXPECT_EQ(Panel(6), front) << "after a theme change";
    Form->Documents()->GetPageControlFromIndex(0)->SetActivePage(pc->Page(1));
    QTest::qWait(20);
    EXPECT_TRUE(Panel(6).startsWith("Ln 3, Col 4")) << Panel(6).toStdString();

    Form->DocumentCommands()->CloseAllDocumentTabs(false, false, true);
    QTest::qWait(20);
    ASSERT_TRUE(Form->Documents()->IsAllTabsClosed());
    for (int p : {1, 6, 7}) EXPECT_TRUE(Panel(p).isEmpty()) << p << ": " << Panel(p).toStdString();
}

// The commands that save a document are there only with one: with no document open Save, Save As, the copies
// and Save All are off; Save As follows the active group, Save All any group's documents.
TEST_F(TStatusFixture, SaveCommandsNeedADocument) {
    Shown();
    const char* const saving[] = {"SaveAction", "SaveAsAction", "SaveCopyAsAction", "SaveEncryptedAction", "SaveAllAction"};
    auto enabled = [&](const char* Name) {
        TQvAction* a = Form->FindAction(QString::fromLatin1(Name));
        EXPECT_TRUE(a) << Name;
        if (!a) return false;
        Form->ActionList()->Update(a);
        return a->isEnabled();
    };
    for (const char* n : saving) EXPECT_FALSE(enabled(n)) << n << " with no document";
    Open(Put("a.txt", "a\r\n"));
    for (const char* n : saving) EXPECT_TRUE(enabled(n)) << n << " with a document";
    // The document in another group than the active one: Save All still has it to save.
    Form->ShowDocumentTabGroups(2, 0, 0);
    Form->Documents()->SetActiveDocumentView(3);
    ASSERT_EQ(Form->Documents()->GetPageControlFromIndex(Form->Documents()->ActiveDocumentView())->PageCount(), 0);
    EXPECT_FALSE(enabled("SaveAsAction"));
    EXPECT_TRUE(enabled("SaveAllAction"));
    Form->DocumentCommands()->CloseAllDocumentTabs(false, false, true);
    QTest::qWait(20);
    for (const char* n : saving) EXPECT_FALSE(enabled(n)) << n << " after Close All";
}

TEST_F(TStatusFixture, EncodingFieldAndMenuCheck) {
    Shown();
    Form->Helper()->FLanguageTexts.insert("Misc/123", "w/o BOM");
    Open(Put("u8.txt", "caf\xC3\xA9 noir\n"));
    EXPECT_EQ(Panel(7), unitCharsetMap::CodePageToName(65001) + " w/o BOM") << Panel(1).toStdString() << "|" << Panel(6).toStdString();
    EXPECT_TRUE(Form->MenuItem("mEncodingUTF8NoBOM")->isChecked());
    TQvDocumentMemo* ansi = Open(Put("ansi.txt", "caf\xE9 noir\n"));
    ansi->Lines()->SetCodePage(1252);
    Form->SetStatusBarEnCoding(nullptr);
    EXPECT_TRUE(Form->MenuItem("mEncodingAnsi")->isChecked());
    EXPECT_FALSE(Form->MenuItem("mEncodingUTF8NoBOM")->isChecked());
}

// The tab bar as painted: yellow on a modified tab, grey on a read-only one, green after a save, none with
// ShowChangedIndicator off.
TEST_F(TStatusFixture, TabMarksAsPainted) {
    Shown();
    TQvDocumentMemo* memo = Open(Put("marks.txt", "one\ntwo\n"));
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    QTabBar* tabs = pc->tabBar();
    auto has = [&](const QColor& C) {
        const QImage image = tabs->grab().toImage();
        const QRect r = tabs->tabRect(pc->currentIndex());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) == C) return true;
        return false;
    };
    const QColor yellow(255, 255, 0), grey(128, 128, 128), green(0, 255, 0);
    EXPECT_FALSE(has(yellow) || has(grey) || has(green));
    memo->setFocus();
    QTest::keyClicks(memo, "x");
    EXPECT_TRUE(has(yellow));
    Form->SetReadOnlyAccess(memo, true);
    Form->SaveActionUpdate();
    EXPECT_TRUE(has(grey));
    EXPECT_FALSE(has(yellow));
    EXPECT_EQ(Panel(2), "Read only");
    Form->SetReadOnlyAccess(memo, false);
    EXPECT_EQ(Panel(2), "");
    ASSERT_TRUE(Form->DocumentCommands()->FileSaveCurrent());
    EXPECT_TRUE(has(green));
    QTest::keyClicks(memo, "y");
    SettingsIni->WriteBool("Customize", "ShowChangedIndicator", false);
    EXPECT_FALSE(has(yellow));
}

TEST_F(TStatusFixture, TabHintOnlyOverTheStripAndBinaryLineLabel) {
    Shown();
    Form->Helper()->FLanguageTexts.insert("Hints/324", "Lines:");
    Form->Helper()->FLanguageTexts.insert("Hints/331", "Bytes:");
    TQvDocumentMemo* memo = Open(Put("hint.txt", "a\nb\nc\n"));
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    TElTabSheet* sheet = pc->ActivePage();
    const QPoint overTab = pc->tabBar()->mapToGlobal(pc->tabBar()->tabRect(0).center());
    const QPoint overText = memo->mapToGlobal(memo->rect().center());
    QString hint;
    Form->OnShowDocumentTabHint(sheet, overText, hint);
    EXPECT_EQ(hint, "");
    Form->OnShowDocumentTabHint(sheet, overTab, hint);
    EXPECT_TRUE(hint.startsWith("Local:  " + memo->FilePath() + "\r")) << hint.toStdString();
    EXPECT_TRUE(hint.contains("\rLines:  4\r")) << hint.toStdString();
    memo->SetBinaryMode(true);
    Form->OnShowDocumentTabHint(sheet, overTab, hint);
    EXPECT_TRUE(hint.contains("\rBytes:  ")) << hint.toStdString();
    EXPECT_TRUE(hint.contains("\rLines:\r")) << hint.toStdString();
}

TEST_F(TStatusFixture, OpenTabsChooserGivesFullGroupIndexes) {
    Shown();
    const QString a = Put("a.txt", "a"), b = Put("b.txt", "b"), c = Put("c.txt", "c");
    Open(a);
    Open(b);
    Open(c);
    int pick = 0;
    int nested = 99;
    QStringList listed;
    Form->OnExecTabList = [&](TEditorTabForm& F) {
        listed.clear();
        for (int i = 0; i < F.List()->topLevelItemCount(); ++i) listed << F.List()->topLevelItem(i)->toolTip(0);
        nested = Form->ShowEditorTabList(QString());
        F.List()->setCurrentItem(F.List()->topLevelItem(pick));
        F.setResult(QDialog::Accepted);
        return int(QDialog::Accepted);
    };
    // Excluding b (index 1): list a, c; choosing c (list 1) is tab 2; choosing a stays 0.
    pick = 1;
    EXPECT_EQ(Form->ShowEditorTabList(b), 2);
    EXPECT_EQ(listed, (QStringList{a, c}));
    EXPECT_EQ(nested, -1);
    pick = 0;
    EXPECT_EQ(Form->ShowEditorTabList(b), 0);
    EXPECT_EQ(Form->ShowEditorTabList(c), 0);
    pick = 1;
    EXPECT_EQ(Form->ShowEditorTabList(a), 2);
    Form->OnExecTabList = [](TEditorTabForm& F) { F.setResult(QDialog::Rejected); return int(QDialog::Rejected); };
    EXPECT_EQ(Form->ShowEditorTabList(a), -1);

    // F4: the tab list menu with the active tab in bold; a click activates its tab.
    QMenu* shown = nullptr;
    Form->OnPopup = [&](QMenu* M, const QPoint&) { shown = M; };
    Form->FindAction("ShowDocumentTabListAction")->trigger();
    ASSERT_EQ(shown, Form->PopTabList);
    ASSERT_EQ(shown->actions().size(), 3);
    EXPECT_TRUE(shown->actions().at(2)->font().bold());
    shown->actions().at(0)->trigger();
    EXPECT_EQ(Form->Documents()->GetMemoControl()->FilePath(), a);
}

TEST_F(TStatusFixture, CtrlTabSwitcherCommitsOnTheReleaseOfCtrlAndStepsDirectlyFromTheMenuOrWhenSwitchedOff) {
    Shown();
    const QString a = Put("a.txt", "a"), b = Put("b.txt", "b"), c = Put("c.txt", "c");
    Open(a);
    Open(b);
    Open(c);
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    pc->setCurrentIndex(1);
    pc->setCurrentIndex(2);  // b was activated before c
    SettingsIni->WriteBool("EditorMisc", "DocSwitchMRUSort", true);
    Qt::KeyboardModifiers held = Qt::ControlModifier;
    Form->OnQueryKeyboardModifiers = [&] { return held; };
    Form->EditorTabStep(true);
    TTabDocListForm* switcher = Form->FTabDocListForm;
    ASSERT_TRUE(switcher && switcher->isVisible());
    ASSERT_TRUE(switcher->SelectedItem());
    EXPECT_EQ(switcher->SelectedItem()->Hint, b);
    // The keys as the window system gives them while Ctrl is held (QTest's clicks with Ctrl release it, too). Ctrl's
    // own release comes with the state before it, Ctrl, which the event turns into its state after.
    const auto key = [&](QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers) {
        QKeyEvent e(Type, Key, Modifiers);
        QApplication::sendEvent(switcher, &e);
    };
    // While Ctrl is held the idle pass leaves it; Esc changes nothing.
    EXPECT_FALSE(Form->CommitTabDocList());
    key(QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(switcher->isVisible());
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    held = Qt::NoModifier;
    bool idleDone = false;
    Form->ApplicationEvents1Idle(idleDone);
    EXPECT_FALSE(switcher->isVisible());
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    // Back from the most recent (b): the least recently used, a.
    held = Qt::ControlModifier;
    Form->EditorTabStep(false);
    EXPECT_EQ(switcher->SelectedItem()->Hint, a);
    held = Qt::NoModifier;
    EXPECT_TRUE(Form->CommitTabDocList());
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    // Ctrl's release reaching the switcher chooses, whatever the keyboard says by then; the Tab before it
    // steps on (order a, b, c from a).
    held = Qt::ControlModifier;
    Form->EditorTabStep(true);
    key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(switcher->isVisible());
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    // (chosen once the release's own handling is done)
    QCoreApplication::sendPostedEvents(switcher, QEvent::MetaCall);
    EXPECT_FALSE(switcher->isVisible());
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    pc->setCurrentIndex(0);
    held = Qt::NoModifier;
    // Chosen from the menu (Ctrl not held): the next tab directly, without the switcher.
    Form->EditorTabStep(true);
    EXPECT_FALSE(switcher->isVisible());
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    Form->EditorTabStep(false);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    // Switched off: the next tab directly.
    Form->Helper()->DocSwitchActive = false;
    Form->EditorTabStep(true);
    EXPECT_FALSE(switcher->isVisible());
    EXPECT_EQ(pc->ActivePageIndex(), 1);

    // The open-tabs popup without the active tab preselects the tab after it.
    int preselected = -2;
    Form->OnExecTabList = [&](TEditorTabForm& F) {
        preselected = F.List()->indexOfTopLevelItem(F.List()->currentItem());
        F.CloseWith(false);
        return F.result();
    };
    EXPECT_EQ(Form->ShowEditorTabList(b), 2);
    EXPECT_EQ(preselected, 1);
}

TEST_F(TStatusFixture, TabContextMenuEntries) {
    Shown();
    Open(Put("a.txt", "a"));
    Open(Put("b.txt", "b"));
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    QMenu* shown = nullptr;
    Form->OnPopup = [&](QMenu* M, const QPoint&) { shown = M; };
    pc->DocumentTabBar()->OnContextMenu(0, QPoint(10, 10));
    ASSERT_EQ(shown, Form->EditorTabPopup);
    Q_EMIT shown->aboutToShow();
    auto item = [&](const char* Name) { return shown->findChild<QAction*>(Name); };
    // Every entry is there; the ones whose commands come later are disabled. Print and Print preview follow
    // their commands, as in the File menu.
    for (const char* n : {"mTabCompareWithFile"}) {
        ASSERT_TRUE(item(n)) << n;
        EXPECT_FALSE(item(n)->isEnabled()) << n;
    }
    for (const char* n : {"tabPrint", "tabPrintPreview", "tabClose", "tabClearUndo", "mTabReadOnly", "tabFileRename", "tabFileDelete", "tabCopyPath",
                          "tabCopyFileName", "tabOpenInNew", "tabSaveAs", "TabFTPSave", "TabFTPSaveAs", "mTabMonitorLogFile", "mTabFollowTail",
                          "mTabMonitorLogFileOptions", "tabReload", "tabMoveToRight", "tabOpenClone", "tabSplitHorizontal",
                          "tabAppendAll", "mtabOpenInNewWindow"})
        EXPECT_TRUE(item(n) && item(n)->isEnabled()) << n;
    EXPECT_FALSE(item("tabCloseAllBefore")->isVisible());   // the first tab
    EXPECT_TRUE(item("tabCloseAllAfter")->isVisible());
    EXPECT_FALSE(item("tabOpenCloneLeft")->isVisible());     // group 0
    // Copy file name of the menu's tab (not the active one).
    item("tabCopyFileName")->trigger();
    EXPECT_EQ(FetchClipboardText(), "a.txt");
    // The free part of the bar: the tab-bar menu with its recent list.
    pc->DocumentTabBar()->OnContextMenu(-1, QPoint(10, 10));
    EXPECT_EQ(shown, Form->EditorTabBarPopup);
}

TEST_F(TStatusFixture, RenameAsksAgainForAnExistingNameAndKeepsTheTabOnFailure) {
    Shown();
    const QString notes = Put("notes.txt", "hello\r\n");
    Put("taken.txt", "other");
    TQvDocumentMemo* memo = Open(notes);
    Answers = {"taken", "letter"};
    Form->RenameFile(false);
    ASSERT_EQ(Prompts.size(), 2);
    EXPECT_EQ(Prompts[0], "Name");
    EXPECT_NE(Prompts[1], "Name");   // Messages/133
    EXPECT_EQ(memo->FilePath(), Docs + "/letter.txt");
    EXPECT_FALSE(QFileInfo::exists(notes));
    EXPECT_EQ(Form->windowTitle(), "Quillon - " + Docs + "/letter.txt");
    EXPECT_EQ(Form->Documents()->GetPageControlFromIndex(0)->tabText(0), "letter.txt");

    // A move that fails (the folder is gone) reports it and keeps the old path.
    const QString sub = Dir.path() + "/gone";
    QDir().mkpath(sub);
    TQvDocumentMemo* lost = Open([&] { PutTestFile(sub + "/x.txt", "x"); return sub + "/x.txt"; }());
    QDir(sub).removeRecursively();
    QDir().mkpath(sub);
    PutTestFile(sub + "/x.txt", "x");
    // Root writes anywhere: the folder is made immutable instead.
    auto lock = [&](bool On) {
        if (::geteuid() == 0) QProcess::execute("chattr", {On ? "+i" : "-i", sub});
        else QFile::setPermissions(sub, On ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    lock(true);
    Answers = {"y"};
    Form->RenameFile(false);
    lock(false);
    EXPECT_EQ(lost->FilePath(), sub + "/x.txt");
    EXPECT_EQ(Messages.size(), 1);
}

// A change of encoding or of line breaks is one undo step: undone, the document is as saved (no modified
// mark, the saved bytes), redone it is modified again; a file of mixed breaks gets its own breaks back.
TEST_F(TStatusFixture, EncodingAndLineBreakChangesUndoToTheSavedState) {
    Shown();
    TQvDocumentMemo* u8 = Open(Put("enc.txt", "caf\xC3\xA9 noir\nline two\n"));
    ASSERT_TRUE(u8);
    ASSERT_FALSE(u8->Modified());
    Form->EncodingMenuClick(QStringLiteral("mEncodingUTF16"), 1200, true);
    ASSERT_EQ(u8->Lines()->CodePage(), 1200u);
    EXPECT_TRUE(u8->Modified());
    u8->Undo();
    EXPECT_EQ(u8->Lines()->CodePage(), 65001u);
    EXPECT_FALSE(u8->Modified()) << "the encoding undone leaves a modified mark";
    u8->Redo();
    EXPECT_TRUE(u8->Modified());

    const QByteArray mixed = "a\r\nb\nc\r\nd";
    const QString path = Put("breaks.txt", mixed);
    TQvDocumentMemo* memo = Open(path);
    ASSERT_TRUE(memo);
    for (int style : {1, 0}) {
        SCOPED_TRACE(style);
        Form->ConvertLineBreaks(style);
        EXPECT_TRUE(memo->Modified());
        ASSERT_TRUE(memo->CanUndo()) << "no undo step";
        memo->Undo();
        EXPECT_FALSE(memo->Modified());
        ASSERT_TRUE(Form->DocumentCommands()->FileSaveCurrent());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), mixed) << "the breaks as they were";
    }
    Form->ConvertLineBreaks(1);
    memo->Undo();
    memo->Redo();
    EXPECT_TRUE(memo->Modified());
    ASSERT_TRUE(Form->DocumentCommands()->FileSaveCurrent());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "a\nb\nc\nd");
}

TEST_F(TStatusFixture, LineBreakConversionAndDelete) {
    Shown();
    TQvDocumentMemo* one = Open(Put("one.txt", "single line"));
    Form->ConvertLineBreaks(1);
    EXPECT_EQ(one->Lines()->SysTextType(), sttUnix);
    EXPECT_FALSE(one->Modified());
    const QString two = Put("two.txt", "a\r\nb\r\n");
    TQvDocumentMemo* memo = Open(two);
    Form->ConvertLineBreaks(1);
    EXPECT_TRUE(memo->Modified());
    EXPECT_TRUE(Panel(1).endsWith(" (Unix)")) << Panel(1).toStdString();
    ASSERT_TRUE(Form->DocumentCommands()->FileSaveCurrent());
    QFile f(two);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "a\nb\n");
    f.close();

    // Delete answered Yes on a modified document: to the trash, then the save question before the tab closes.
    memo->setFocus();
    QTest::keyClicks(memo, "z");
    Questions = {mrYes, mrNo};
    Form->DeleteFile(false);
    EXPECT_FALSE(QFileInfo::exists(two));
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_EQ(Form->Documents()->GetMemoControl(QString(two)), nullptr);
    // No keeps the tab, modified.
    Asked.clear();
    TQvDocumentMemo* keep = Open(Put("keep.txt", "k\n"));
    Questions = {mrNo};
    Form->DeleteFile(false);
    EXPECT_FALSE(QFileInfo::exists(Docs + "/keep.txt"));
    EXPECT_TRUE(keep->Modified());
    EXPECT_EQ(Asked.size(), 1);
}

}  // namespace MainFormStatusTest
