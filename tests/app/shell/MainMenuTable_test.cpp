// The menu tree and the action list from their tables, the menu search, hints, layouts, clip shortcuts and the
// small shell commands, on the real main window.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/dialogs/MenuSearchForm.h"
#include "app/shell/MenuTable.h"
#include "app/search/AdvancedSearch.h"
#include "app/clips/ClipLibrary.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

struct TMenuTableFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TMainForm& Shown() {
        ShipEnglish();
        Form = Create();
        Form->FMainformActive = true;
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    // Enabled entries that are no submenu, after every top menu opened once.
    QStringList EnabledWithoutCommand() {
        for (QAction* top : Form->menuBar()->actions())
            if (top->menu()) Form->TopMenuClick(top->menu());
        // Entries whose own handler exists (they were made before the table and keep their commands).
        static const QStringList ownCommands = {
            "EditBlockSelect", "EditClip0", "EditClip1", "EditClip2", "EditClip3", "EditClip4", "EditClip5",
            "mEncodingAnsi", "mEncodingUTF8", "mEncodingUTF8NoBOM", "mEncodingUTF16", "mEncodingUTF16Big",
            "ConvertToWindows", "ConvertToUnix", "ConvertToMac", "ViewEdBarTop", "ViewEdBarLeft", "ViewEdBarRight",
            "ViewEdBarBottom", "OptionsKeyboard", "mOptAddRemove", "OptionsLayout", "ToolsSyntax", "EditReadOnly",
            "ViewDocumentTabs", "ViewSearchPanel", "mEnvironmentThemes", "mEditorConfig", "ViewLineNumbers", "ViewHighlightCurrentLine",
            "ViewHighlightBraces", "ViewHelpToolbar",
            // the dock panels' items, the document map and annotation bar, the console and help commands
            "ViewExplorerPanel1", "ViewExplorerPanel2", "ViewProjectPanel", "ViewClipsPanel", "ViewClipboardHistoryPanel",
            "ViewCodeExplorerPanel", "ViewDocumentsPanel", "ViewFTPPanel", "ViewSitesPanel", "ViewBookmarkPanel",
            "ViewConvertPanel", "ViewDocumentSymbolsPanel", "ViewMessagePanel", "ViewCmdPromptPanel", "ViewSymbolPanel",
            "ViewPreviewPanel", "ViewProjectTodo", "ViewPanelFindReferences", "ViewDiagnosticsPanel", "ViewDocumentMap",
            "ViewDocumentAnnotationBar", "ToolsCmd", "HelpContents", "HelpChanges", "mHelpDonation", "mHelpForum",
            // the main page tabs
            "ViewMainHome", "ViewMainPreviewEdge", "ViewMainFC"};
        QStringList bad;
        int count = 0;
        const TMenuEntryDef* e = MainMenuEntries(count);
        for (int i = 0; i < count; ++i) {
            QAction* a = Form->MenuItem(e[i].Name);
            if (!a || a->menu() || a->isSeparator() || !a->isEnabled()) continue;
            // The numbered bookmark items of Search > Bookmarks run their commands themselves.
            const bool numbered = QRegularExpression("^m[sg]Bookmark[0-9]$").match(e[i].Name).hasMatch();
            if (a->property("BoundAction").toString().isEmpty() && !ownCommands.contains(e[i].Name) &&
                !a->property("OwnHandler").toBool() && !numbered)
                bad << e[i].Name;
        }
        return bad;
    }
    TMenuSearchForm* Search(const QString& Text) {
        Form->txtMenuSearchMouseDown();
        Form->txtMenuSearch->clear();
        Form->txtMenuSearch->setText(Text);
        return Form->MenuSearchForm();
    }
    QStringList Rows(TMenuSearchForm* S, int Group) {
        QStringList rows;
        for (int i = 0; i < S->RowCount(); ++i)
            if (S->RowGroup(i) == Group) rows << S->RowText(i);
        return rows;
    }
    void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, K, M);
        EXPECT_TRUE(Form->txtMenuSearchKeyDown(&e));
    }
};

TEST_F(TMenuTableFixture, EveryEntryAndActionExistsByNameAndNoneRunsNothing) {
    Shown();
    int count = 0;
    const TMenuEntryDef* e = MainMenuEntries(count);
    QStringList missing;
    for (int i = 0; i < count; ++i)
        if (!Form->MenuItem(e[i].Name)) missing << e[i].Name;
    const char* const* names = ActionNames(count);
    for (int i = 0; i < count; ++i)
        if (!Form->FindAction(names[i])) missing << names[i];
    EXPECT_EQ(missing, QStringList());
    // Without and with a document.
    EXPECT_EQ(EnabledWithoutCommand(), QStringList());
    Form->Documents()->NewTextFile("a.txt", 0, false);
    EXPECT_EQ(EnabledWithoutCommand(), QStringList());
    // The keys the commands are known by.
    for (auto [name, keys] : {std::pair{"FindCommandAction", "Ctrl+H"}, {"NextEditorTabAction", "Ctrl+Tab"},
                              {"DualViewAction", "Ctrl+F12"}, {"ShowDocumentTabListAction", "F4"},
                              {"OpenFileAtCursorAction", "Ctrl+Return"}, {"InsertFileAction", "Shift+Alt+F"},
                              {"ToggleFullScreenAction", "Ctrl+Alt+Return"}, {"ShowHomeAction", "Alt+F8"},
                              {"ShowFileCommanderAction", "Alt+F12"}, {"OpenFileAction", "Ctrl+O"}})
        EXPECT_EQ(Form->FindAction(name)->shortcut(), QKeySequence(QString::fromLatin1(keys))) << name;
    // Entries with a command run it: the Exit entry goes through the exit command, Open through the open one.
    EXPECT_EQ(Form->MenuItem("FileExit")->property("BoundAction").toString(), "ExitAction");
    EXPECT_EQ(Form->MenuItem("FileOpen")->property("BoundAction").toString(), "OpenFileAction");
    EXPECT_TRUE(Form->MenuItem("FileOpen")->text().endsWith("\tCtrl+O"));
    // The File menu holds each command once.
    QStringList texts;
    for (QAction* a : Form->Menu("FileMenu")->actions())
        if (!a->isSeparator()) texts << a->objectName();
    EXPECT_EQ(texts.count("FileOpen"), 1);
    EXPECT_FALSE(texts.contains("OpenFileAction"));
    // The Format menu holds its Case submenu once (the editor's context submenu of that name is not in it).
    QStringList format;
    for (QAction* a : Form->Menu("FormatMenu")->actions()) format << a->text().remove(u'&');
    EXPECT_EQ(format.count("Case"), 1) << format.join(u'|').toStdString();
}

// Entries that could never act: they run their commands, or they are not shown.
TEST_F(TMenuTableFixture, EntriesThatCouldNeverActWorkOrAreNotShown) {
    Shown();
    // File > Disc and the heading above the one preview engine have nothing behind them.
    for (const char* n : {"ElMenuItem363", "mViewDefaultBrowser"}) {
        QAction* a = Form->MenuItem(n);
        if (!a && Form->Menu(n)) a = Form->Menu(n)->menuAction();
        ASSERT_TRUE(a) << n;
        EXPECT_FALSE(a->isVisible()) << n;
    }
    // Format > JSON runs its two commands.
    Form->Documents()->NewTextFile("a.json", 0, false);
    TQvDocumentMemo* m = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(m);
    m->SetText(QStringLiteral("{\"a\": 1, \"b\": [2, 3]}"));
    Form->TopMenuClick(Form->Menu("FormatMenu"));
    QAction* pretty = Form->MenuItem("mPrettyPrintJSON");
    QAction* minify = Form->MenuItem("mMinifyJSON");
    ASSERT_TRUE(pretty && minify);
    EXPECT_EQ(pretty->property("BoundAction").toString(), "JSONPrettyPrintAction");
    EXPECT_EQ(minify->property("BoundAction").toString(), "JSONMinifyAction");
    ASSERT_TRUE(pretty->isEnabled());
    ASSERT_TRUE(Form->Menu("FormatJSON")->menuAction()->isEnabled());
    pretty->trigger();
    EXPECT_GT(m->MemoTextLF().count(u'\n'), 2) << m->MemoTextLF().toStdString();
    minify->trigger();
    EXPECT_EQ(m->MemoTextLF().trimmed(), QStringLiteral("{\"a\":1,\"b\":[2,3]}"));
    // Search > Search results holds the results panel's options: they act and are kept.
    QAction* keep = Form->MenuItem("SearchOptionKeepOld");
    ASSERT_TRUE(keep->isEnabled());
    ASSERT_TRUE(Form->Menu("SearchResultsMenu")->menuAction()->isEnabled());
    keep->trigger();
    EXPECT_TRUE(Form->Helper()->AdvSearch().SearchKeepOld);
    EXPECT_TRUE(SettingsIni->ReadBool("Customize", "SearchKeepOld", false));
    keep->trigger();
    EXPECT_FALSE(Form->Helper()->AdvSearch().SearchKeepOld);
    for (const char* n : {"SearchOptionReopen", "SearchOptionOpenAllNodes"}) EXPECT_TRUE(Form->MenuItem(n)->isEnabled()) << n;
    // Window > Next and Previous editor tab step the tabs from the menu wherever the focus is.
    Form->Documents()->NewTextFile("b.txt", 0, false);
    Form->txtMenuSearch->clearFocus();
    Form->statusBar()->setFocusPolicy(Qt::StrongFocus);
    Form->statusBar()->setFocus();
    QApplication::processEvents();
    Form->ActionList()->UpdateAll();
    Form->WindowMenuClick();
    for (const char* n : {"NextEditorTabAction", "PreviousEditorTabAction"}) EXPECT_TRUE(Form->FindAction(n)->isEnabled()) << n;
}

TEST_F(TMenuTableFixture, MenuSearchFindsKeysThroughAndLeaves) {
    Shown();
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    TMenuSearchForm* s = Search("save a");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    const QStringList menu = Rows(s, TMenuSearchForm::grMenu);
    EXPECT_TRUE(menu.contains(QString("File \u2192 Save As...")));
    EXPECT_EQ(s->SelectedRow(), 0);
    // Down stops at the last row, Up at the first.
    for (int i = 0; i < s->RowCount() + 2; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(s->SelectedRow(), s->RowCount() - 1);
    for (int i = 0; i < s->RowCount() + 2; ++i) Key(Qt::Key_Up);
    EXPECT_EQ(s->SelectedRow(), 0);
    // Escape: box empty, list hidden, focus back in the document.
    Form->txtMenuSearch->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Form->txtMenuSearch->text().isEmpty());
    EXPECT_FALSE(s->isVisible());
    QTest::qWait(10);
    EXPECT_TRUE(Form->focusWidget() == memo || memo->isAncestorOf(Form->focusWidget()));
    // A right click: the category menu, all ten on; a click flips one and stores it.
    QMenu* popup = nullptr;
    Form->OnPopup = [&](QMenu* M, const QPoint&) { popup = M; };
    Q_EMIT Form->txtMenuSearch->customContextMenuRequested(QPoint(2, 2));
    ASSERT_EQ(popup, Form->popAppSearchMenu);
    QStringList on;
    for (QAction* a : popup->actions())
        if (a->isChecked()) on << a->objectName();
    EXPECT_EQ(on, (QStringList{"maRecent", "maFiles", "maProjects", "maSessions", "maFileManager", "maAddons",
                               "maThemes", "maOptions", "maHelp", "maOnline"}));
    for (QAction* a : popup->actions())
        if (a->objectName() == "maHelp") a->trigger();
    EXPECT_FALSE(SettingsIni->ReadBool("EditorMisc", "AppSearchHelp", true));
    // A text found nowhere leaves the list visible and empty.
    Search("zzqqxx");
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->RowCount(), 0);
    Form->txtMenuSearch->clear();
    EXPECT_FALSE(s->isVisible());
}

TEST_F(TMenuTableFixture, RecentCommandsMarksDuplicatesAndTheReopenList) {
    Shown();
    // Two entries whose paths read the same, an enabled entry in the reopen list, a command that runs.
    QMenu* help = Form->Menu("HelpMenu");
    int runs = 0;
    QAction* first = help->addAction("Twice");
    QAction* second = help->addAction("Tw&ice");
    QObject::connect(first, &QAction::triggered, [&] { ++runs; });
    Form->Menu("mruReopen")->menuAction()->setEnabled(true);
    Form->Menu("mruReopen")->addAction("recent-file.txt");
    TMenuSearchForm* s = Search("twice");
    EXPECT_EQ(Rows(s, TMenuSearchForm::grMenu), QStringList{QString("Help \u2192 Twice")});
    s->RunItem(false);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(Search("recent-file")->RowCount(), 0);
    // Run once, the command is a recent one; disabled, it leaves the menu group and is marked in the recent list.
    first->setEnabled(false);
    s = Search("twice");
    EXPECT_EQ(Rows(s, TMenuSearchForm::grRecent), QStringList());
    EXPECT_EQ(Rows(s, TMenuSearchForm::grMenu), QStringList{QString("Help \u2192 Twice")});  // the second entry
    ASSERT_EQ(s->RecentList().size(), 1);
    EXPECT_EQ(s->RecentList()[0].Text, QString("-Help \u2192 Twice"));
    first->setEnabled(true);
    s = Search("twice");
    EXPECT_EQ(Rows(s, TMenuSearchForm::grRecent), QStringList{QString("Help \u2192 Twice")});
    (void)second;
}

TEST_F(TMenuTableFixture, HelpAndOnlineListsAndShiftEnter) {
    // (A help entry whose words no menu item has: the Help menu holds "Regular expressions" itself.)
    PutTestFile(Data + "/help/Index.txt", "Pattern reference=120\r\nKeyboard=\r\n");
    PutTestFile(Data + "/help/Online.txt", "Web site=https://example.org/\r\nLocal file=file:///etc/passwd\r\n");
    Shown();
    QList<std::pair<QString, int>> help;
    QStringList opened, messages;
    Form->OnShowHelp = [&](const QString& T, int C) { help << std::pair{T, C}; };
    Form->OnOpenAddress = [&](const QString& A) { opened << A; };
    Form->OnShowMessage = [&](const QString& T) { messages << T; };
    TMenuSearchForm* s = Search("pattern reference");
    EXPECT_EQ(Rows(s, TMenuSearchForm::grHelp), QStringList{"Pattern reference"});
    Key(Qt::Key_Return, Qt::ShiftModifier);  // runs it and keeps the text
    EXPECT_EQ(Form->txtMenuSearch->text(), "pattern reference");
    Search("keyboard");
    s->SetSelectedRow(Rows(s, TMenuSearchForm::grMenu).size());
    s->RunItem(false);
    EXPECT_EQ(help, (QList<std::pair<QString, int>>{{"120", 120}, {"", 1}}));
    Search("web site");
    s->RunItem(false);
    Search("local file");
    s->RunItem(false);
    EXPECT_EQ(opened, QStringList{"https://example.org/"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith("file:///etc/passwd"));
}

TEST_F(TMenuTableFixture, MissingHelpFilesLeaveTheMenuSearchWorking) {
    Shown();
    TMenuSearchForm* s = Search("Exit");
    EXPECT_TRUE(Rows(s, TMenuSearchForm::grMenu).contains(QString("File \u2192 Exit")));
}

TEST_F(TMenuTableFixture, HintsFromTheLanguageTexts) {
    Shown();
    Form->Helper()->FLanguageTexts.insert("Hints/002", "&Open");
    Form->Helper()->FLanguageTexts.insert("Hints/020", "Close &document");
    auto* open = Form->findChild<QToolButton*>("TBOpen");
    auto* close = Form->findChild<QToolButton*>("LTBClose");
    ASSERT_TRUE(open && close);
    EXPECT_EQ(Form->GetHintString(open), "Open");
    EXPECT_EQ(Form->GetHintString(close), "Close document");
    QToolButton plain(Form.get());
    plain.setObjectName("NotMapped");
    plain.setToolTip("Own &hint");
    EXPECT_EQ(Form->GetHintString(&plain), "Own hint");
    QToolButton macro(Form.get());
    macro.setObjectName("TBMacroPlay");
    Form->FMacroName = "m1";
    EXPECT_TRUE(Form->GetHintString(&macro).endsWith(" (m1)"));
}

TEST_F(TMenuTableFixture, LayoutFilesAndClipShortcuts) {
    for (const char* n : {"_backup.txt", "Coding.txt", "Web.txt"}) PutTestFile(Data + "/Layouts/" + n, "");
    PutTestFile(Data + "/Data/Clips/Keys.txt", "Ctrl+Alt+1|clip one\r\nno bar here\r\nCtrl+Alt+3|clip three\r\n");
    Shown();
    QMenu* layouts = Form->Menu("mLayouts");
    const QList<QAction*> items = layouts->actions();
    const int divider = int(items.indexOf(Form->MenuItem("LayoutDivider")));
    ASSERT_GE(divider, 0);
    QStringList listed = QDir(Data + "/Layouts").entryList({"*.txt"}, QDir::Files, QDir::Unsorted);
    QMap<QString, int> tags;
    for (int i = divider + 1; i < items.size(); ++i) tags[items[i]->text()] = items[i]->property("Tag").toInt();
    EXPECT_EQ(tags.keys(), (QStringList{"Coding", "Web"}));
    EXPECT_EQ(tags["Coding"], listed.indexOf("Coding.txt") + 1);
    EXPECT_EQ(tags["Web"], listed.indexOf("Web.txt") + 1);
    Form->LoadLayoutsToMenu();
    EXPECT_EQ(layouts->actions().size(), items.size());

    QList<QKeySequence> run;
    Form->OnClipFromShortcut = [&](const QKeySequence& K) { run << K; };
    Form->LoadClipShortcuts();
    TQvAction* a0 = Form->FindAction("ClipAction0");
    TQvAction* a2 = Form->FindAction("ClipAction2");
    ASSERT_TRUE(a0 && a2);
    EXPECT_FALSE(Form->FindAction("ClipAction1"));
    EXPECT_EQ(a0->Tag, -3);
    EXPECT_EQ(a0->Category, "Clips");
    EXPECT_EQ(a2->shortcut(), QKeySequence("Ctrl+Alt+3"));
    Form->LoadClipShortcuts();
    EXPECT_EQ(Form->FindAction("ClipAction0"), a0);
    a2->trigger();
    EXPECT_EQ(run, QList<QKeySequence>{QKeySequence("Ctrl+Alt+3")});

    // The clip library's own file: a folder line and a clip line in UTF-8 with its mark, one action each.
    {
        TClipLibrary lib(Data + "/Data/Clips");
        lib.Load();
        TClipNode* folder = lib.Root.AddChild("Web", Clips::ckFolder);
        folder->Data.FShortcut = "Ctrl+Shift+W";
        TClipNode* clip = folder->AddChild("Greeting", Clips::ckClip);
        clip->Data.FValueA = QString::fromUtf8("Hi \u0416");
        clip->Data.FShortcut = "Ctrl+Alt+G";
        lib.Save();
    }
    Form->LoadClipShortcuts();
    ASSERT_TRUE(Form->FindAction("ClipAction0") && Form->FindAction("ClipAction1"));
    EXPECT_EQ(Form->FindAction("ClipAction0")->shortcut(), QKeySequence("Ctrl+Shift+W"));
    EXPECT_EQ(Form->FindAction("ClipAction1")->shortcut(), QKeySequence("Ctrl+Alt+G"));
}

TEST_F(TMenuTableFixture, SmallCommands) {
    Shown();
    // The options block of the trace.
    const QStringList lines = Form->TraceOptionsText().split('\n');
    const QString dashes(30, '-');
    ASSERT_EQ(lines.size(), 23);  // "Search form visible" only with a visible search window
    EXPECT_EQ(lines[0], dashes + " Options");
    EXPECT_EQ(lines[1], dashes);
    EXPECT_EQ(lines[2], " ClipForm = 0");
    EXPECT_EQ(lines[5], " Maximized = 0");
    EXPECT_EQ(lines[19], " Assigned search form = 0");
    EXPECT_EQ(lines[20], " Right page control = 0");
    EXPECT_EQ(lines[21], dashes);
    EXPECT_EQ(lines[22], "");
    // The evaluator's prompt.
    QString asked;
    QString answer = "2.5";
    Form->OnInputValue = [&](const QString& P) { asked = P; return answer; };
    double v = 7;
    bool error = true;
    Form->ExpressionEvaluatorGetValue("width", v, error);
    EXPECT_EQ(asked, "width = ?");
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_FALSE(error);
    answer = "abc";
    Form->ExpressionEvaluatorGetValue("width", v, error);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(error);
    // Exit while a macro records that refuses to stop: the program keeps running.
    Form->FMacroRecording = true;
    Form->OnStopMacroRecording = [] { return false; };
    Form->FileExitClick();
    EXPECT_TRUE(Form->isVisible());
    // The syntax command: enabled while a document editor has the window's focus; it shows the syntax menu at the
    // button.
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    memo->setFocus();
    QTest::qWait(10);
    Q_EMIT Form->Menu("ToolsMenu")->aboutToShow();
    EXPECT_TRUE(Form->MenuItem("ToolsSyntax")->isEnabled());
    Form->txtMenuSearch->setFocus();
    QTest::qWait(10);
    Q_EMIT Form->Menu("ToolsMenu")->aboutToShow();
    EXPECT_FALSE(Form->MenuItem("ToolsSyntax")->isEnabled());
    QMenu* shown = nullptr;
    Form->OnPopup = [&](QMenu* M, const QPoint&) { shown = M; };
    Form->OpenHighlighterMenuActionExecute();
    EXPECT_EQ(shown, Form->ElSyntaxMenu());
}

}  // namespace

// Every entry whose command runs follows that command, also the commands whose handlers are set after the menu
// is built; Edit, View and File entries that name a command show its keys.
TEST_F(TMenuTableFixture, EntriesOfRunningCommandsFollowThem) {
    Shown();
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(memo);
    memo->setFocus();
    int count = 0;
    const TMenuEntryDef* e = MainMenuEntries(count);
    QStringList unbound;
    for (int i = 0; i < count; ++i) {
        if (!*e[i].Action || e[i].Kind == 'S') continue;
        TQvAction* command = Form->FindAction(e[i].Action);
        QAction* item = Form->MenuItem(e[i].Name);
        if (command && command->OnExecute && item && item != command && item->property("BoundAction").toString() != e[i].Action)
            unbound << e[i].Name;
    }
    EXPECT_EQ(unbound, QStringList());
    for (auto [entry, command, keys] : {std::tuple{"EditDupLine", "DupLineAction", "Ctrl+L"},
                                        {"EditDelLine", "DelLineAction", "Ctrl+Shift+L"},
                                        {"EditTimeDate", "TimeDateAction", "F5"},
                                        {"EditSmartPaste", "SmartPasteAction", "Ctrl+Shift+V"},
                                        {"mCutAppend", "CutAppendAction", "Ctrl+Alt+X"},
                                        {"EditInsert", "InsertModeAction", "Ins"},
                                        {"ViewEdToolbar", "ToggleEditorToolbarAction", "Ctrl+Alt+E"},
                                        {"ElMenuItem251", "ReOpenFileAction", ""}}) {
        QAction* item = Form->MenuItem(entry);
        ASSERT_TRUE(item) << entry;
        EXPECT_EQ(item->property("BoundAction").toString(), command) << entry;
        EXPECT_EQ(item->text().section(u'\t', 1), QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText)) << entry;
    }
    // With a focused document the line and date entries can run, and running one does what its keys do.
    Q_EMIT Form->Menu("EditMenu")->aboutToShow();
    for (const char* n : {"EditDupLine", "EditDelLine", "EditTimeDate", "EditInsert", "ElMenuItem251"})
        EXPECT_TRUE(Form->MenuItem(n)->isEnabled()) << n;
    memo->Lines()->SetTextStr("one");
    Form->MenuItem("EditDupLine")->trigger();
    EXPECT_EQ(memo->LineCount(), 2);
    EXPECT_EQ(memo->LineText(1), "one");
    // The Column submenu waits for column mode.
    EXPECT_FALSE(Form->MenuItem("mEditColumn")->isEnabled());
}

// Each menu lists each command once, under one text.
TEST_F(TMenuTableFixture, EachMenuListsEachCommandOnce) {
    Shown();
    Form->Documents()->NewTextFile("a.txt", 0, false);
    // Pairs that their text numbers give one text: a submenu and a command, and a compare entry and the external
    // compare entry beside it.
    const QSet<QString> sameText = {"ElMenuItem271/EditDelete", "mTabCompareDocumentOpen/mTabCompareWithOpen"};
    QStringList twice;
    std::function<void(QMenu*)> walk = [&](QMenu* M) {
        Q_EMIT M->aboutToShow();
        QHash<QString, QString> texts, commands;
        for (QAction* a : M->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            if (a->menu()) walk(a->menu());
            const QString text = a->text().section(u'\t', 0, 0).remove(u'&').trimmed();
            QString command = a->menu() ? QString() : a->property("BoundAction").toString();
            if (command.isEmpty() && qobject_cast<TQvAction*>(a)) command = a->objectName();
            if (texts.contains(text) && !sameText.contains(texts[text] + '/' + a->objectName()))
                twice << M->objectName() + ": " + texts[text] + " / " + a->objectName() + " \"" + text + '"';
            if (!command.isEmpty() && commands.contains(command))
                twice << M->objectName() + ": " + commands[command] + " / " + a->objectName() + " run " + command;
            texts.insert(text, a->objectName());
            if (!command.isEmpty()) commands.insert(command, a->objectName());
        }
    };
    for (const char* m : {"FileMenu", "EditMenu", "SearchMenu", "ViewMenu", "ToolsMenu", "WindowMenu"}) walk(Form->Menu(m));
    Form->Documents()->FTab = Form->Documents()->GetPageControlFromIndex(0)->ActivePage();
    walk(Form->EditorTabPopup);
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u'\n').toStdString();
}

// Window > Document tabs layout checks the layout in view, as a radio group.
TEST_F(TMenuTableFixture, LayoutMenuChecksTheLayoutInView) {
    Shown();
    QMenu* layouts = Form->Menu("DocumentTabsLayout");
    ASSERT_TRUE(layouts);
    auto checked = [&] {
        Q_EMIT layouts->aboutToShow();
        QStringList on;
        for (QAction* a : layouts->actions())
            if (a->isChecked()) on << a->objectName();
        return on;
    };
    EXPECT_EQ(checked(), QStringList({"DocumentTabLayout100"}));
    Form->MenuItem("DocumentTabLayout120")->trigger();
    EXPECT_EQ(checked(), QStringList({"DocumentTabLayout120"}));
    EXPECT_TRUE(Form->MenuItem("DocumentTabLayout120")->isCheckable());
    Form->ShowDocumentTabGroups(2, 2, 2);
    EXPECT_EQ(checked(), QStringList({"DocumentTabLayout222"}));
    Form->ShowDocumentTabGroups(1, 0, 0);
    EXPECT_EQ(checked(), QStringList({"DocumentTabLayout100"}));
}
