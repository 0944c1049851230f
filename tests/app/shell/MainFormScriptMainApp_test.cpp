// The scripts' MainApp on the real main window, in Pascal and JScript: new documents with their names,
// encodings and line breaks, the message list (append, replace, debug lines by value kind), the runners (a
// missing program is false, the output and the exit line land in the list, the parameters are arguments, not
// shell text), options, and a pause asked for by the last line ending with the run.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MessagePanel.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include "app/datafolder/DataFolder.h"
#include "app/scripting/ScriptStrings.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

namespace MainFormScriptMainAppTest {

// Base for tests that run a script file against a real, shown main window. A test gives Run a
// script text, Run saves it and starts it through the form, and the results come back on two ways:
// ShowMessage texts gather in Shown, while the message list is read from its list box by Messages.
// Shown starts empty for each run, but the form, its tabs and its message list live on through the
// whole test, so a second script sees what the first one left.
struct TMainAppFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Shown;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Form = Create({"/NOREOPEN"});
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        // Set only after the window is up, so texts shown during start-up do not reach Shown. The
        // handler holds the fixture's pointer, which is valid as long as the form because the
        // fixture owns the form.
        Form->OnShowMessage = [this](const QString& M) { Shown << M; };
    }
    void TearDown() override {
        // The form goes before the base fixture takes down the surroundings it was created in.
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // Only the path is handed to ScriptRun, so the tests give Pascal text a .pas name and JScript
    // text a .js name. The messages are returned as soon as ScriptRun comes back; anything shown
    // later is missing from the result.
    QStringList Run(const QString& Name, const QString& Text) {
        const QString path = Dir.path() + "/scripts/" + Name;
        PutTestFile(path, Text.toUtf8());
        Shown.clear();
        Form->ScriptRun(path);
        return Shown;
    }
    QStringList Messages() const {
        QStringList items;
        for (int i = 0; i < Form->MessageListBox->count(); ++i) items << Form->MessageListBox->ItemText(i);
        return items;
    }
    TQvDocumentMemo* Active() const { return Form->Documents()->GetMemoControl(true); }
};

TEST_F(TMainAppFixture, NewDocumentsTakeTheirNamesEncodingsAndLineBreaks) {
    for (const auto& [name, text] :
         {std::pair{"n.pas", "begin\n  MainApp.NewDocument('');\n  MainApp.NewDocument('html');\n"
                             "  MainApp.NewDocumentEx('.txt', 65001, False, 'UNIX');\n  Document.Text := 'a' + #10 + 'b';\n"
                             "  ShowMessage(IntToStr(MainApp.DocumentCount));\nend."},
          std::pair{"n.js", "MainApp.NewDocument('');\nMainApp.NewDocument('html');\nMainApp.NewDocumentEx('.txt', 65001, false, 'UNIX');\n"
                            "Document.Text = 'a\\nb';\nShowMessage('' + MainApp.DocumentCount);\n"}}) {
        // Counted anew for each dialect, since the three tabs of the Pascal pass are still open
        // when the JScript pass begins.
        const int before = Form->Documents()->GetPageControlFromIndex(0)->PageCount();
        const QStringList shown = Run(name, text);
        TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
        // Must stop the test on failure: the checks below reach for pages before to before + 2 and
        // use their memos without a null check.
        ASSERT_EQ(pc->PageCount(), before + 3) << name;
        EXPECT_EQ(shown, QStringList{QString::number(before + 3)}) << name;
        auto memoAt = [&](int I) { return Form->Documents()->GetMemoControlFromTab(pc->Page(I)); };
        // Both dialects expect the plain name although the first pass left a New.txt open, so the
        // file name gets no number to make it unique.
        EXPECT_EQ(QFileInfo(memoAt(before)->FilePath()).fileName(), "New.txt");
        EXPECT_EQ(QFileInfo(memoAt(before + 1)->FilePath()).fileName(), "New.html");
        TQvDocumentMemo* ex = memoAt(before + 2);
        EXPECT_EQ(ex->Lines()->SysTextType(), sttUnix);
        EXPECT_EQ(int(ex->CodePage()), 65001);
        EXPECT_FALSE(ex->UseBOM());
        // The text 'a' + #10 + 'b' is split at its line feed into the lines a and b.
        EXPECT_EQ(ex->Lines()->Count(), 2);
    }
}

TEST_F(TMainAppFixture, MessagesRunnersOptionsAndWaitInBothDialects) {
    const QString pas =
        "begin\n  MainApp.SetMessageText('one');\n  MainApp.SetMessageText('two');\n"
        "  ShowMessage(IntToStr(Length(MainApp.ReadOptionString('Nowhere', 'Key', 'dflt'))));\n"
        "  MainApp.WriteOptionInteger('ScriptTest', 'N', 7);\n"
        "  ShowMessage(IntToStr(MainApp.ReadOptionInteger('ScriptTest', 'N', 0)));\n"
        "  MainApp.SetMessageText('only', False);\n  MainApp.OutputDebugString('x', 42);\n"
        "  MainApp.OutputDebugString('b', True);\n  MainApp.OutputDebugString('s', 'text');\n"
        "  MainApp.OutputDebugString('d', EncodeDate(2024, 3, 5));\n  MainApp.OutputDebugString('n', 45356.0);\n"
        "  if MainApp.RunApp('/no/such/program', '', True, False) then ShowMessage('ran') else ShowMessage('missing');\n"
        "  MainApp.Wait(60000);\nend.";
    // JScript counts months from 0, so new Date(2024, 2, 5) is the same 5 March as
    // EncodeDate(2024, 3, 5) in the Pascal text.
    const QString js =
        "MainApp.SetMessageText('one');\nMainApp.SetMessageText('two');\n"
        "ShowMessage('' + MainApp.ReadOptionString('Nowhere', 'Key', 'dflt').length);\n"
        "MainApp.WriteOptionInteger('ScriptTest', 'N', 7);\nShowMessage('' + MainApp.ReadOptionInteger('ScriptTest', 'N', 0));\n"
        "MainApp.SetMessageText('only', false);\nMainApp.OutputDebugString('x', 42);\nMainApp.OutputDebugString('b', true);\n"
        "MainApp.OutputDebugString('s', 'text');\nMainApp.OutputDebugString('d', new Date(2024, 2, 5));\n"
        "ShowMessage(MainApp.RunApp('/no/such/program', '', true, false) ? 'ran' : 'missing');\nMainApp.Wait(60000);\n";
    // A date's day, month and year are joined by the locale's separator (German: ".").
    const QLocale before;
    // The default locale is global to the process. The loop below uses only EXPECT checks, which
    // do not leave the test, so the line that puts the old locale back is reached even after a
    // failed check.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto& [name, text] : {std::pair{"m.pas", pas}, std::pair{"m.js", js}}) {
        Form->MessageListBox->clear();
        // "4" is the length of 'dflt', returned because the key does not exist; "7" is the number
        // written just before and read back.
        EXPECT_EQ(Run(name, text), (QStringList{"4", "7", "missing"})) << name;
        // The same day as a plain number is no date: a float's text.
        QStringList expected{"only", "", "x 42", "", "b T", "", "s ", "", "d 05.03.2024"};
        // Only the Pascal script has the 'n' line. QLocale::system() is not changed by setDefault,
        // so this text follows the machine's locale and not the German one set above.
        if (QString(name).endsWith(".pas")) expected << "" << "n " + QLocale::system().toString(45356.0);
        // 'only' with False has replaced "one" and "two". Each OutputDebugString then adds two
        // items, an empty one and the name with its value: 42 gives "" and "x 42", True gives "b
        // T", and a string leaves just the name and a space.
        EXPECT_EQ(Messages(), expected) << name;
        // The pause of the last line ends with the run: the next script's first line is not held.
        EXPECT_FALSE(Form->FScriptHalted);
    }
    QLocale::setDefault(before);
    // Append keeps what the list held.
    Form->MessageListBox->clear();
    Run("a.pas", "begin\n  MainApp.SetMessageText('one');\n  MainApp.SetMessageText('two');\nend.");
    EXPECT_EQ(Messages(), (QStringList{"one", "two"}));
    // A program's output and exit line; its parameters are arguments, never shell text.
    const QString marker = Dir.path() + "/made";
    // The quotes group "y z" into one argument and are dropped; echo joins its arguments with
    // single spaces. A shell would have run the touch, leaving nothing of $(...) in the output and
    // creating the marker file.
    Run("r.pas", QString("begin\n  MainApp.RunApp('/bin/echo', 'x \"y z\" $(touch %1)', True, False, 1);\nend.").arg(marker));
    // The list was not cleared after "one" and "two", so this run has replaced them. Output and
    // exit line must both be there when Run returns.
    EXPECT_EQ(Messages(), (QStringList{QString("x y z $(touch %1)").arg(marker), "Exit code: 0"}));
    EXPECT_FALSE(QFile::exists(marker));
    // Waiting runs: the output in the list without an exit line, or in a file (UTF-8 with a mark when the system
    // code page cannot hold it).
    Run("w.pas", "begin\n  MainApp.RunAppAndWait('/bin/echo', 'waited', True, False, 1);\nend.");
    EXPECT_EQ(Messages(), QStringList{"waited"});
    const QString out = Dir.path() + "/out.txt";
    Run("f.js", QString("MainApp.RunAppAndWaitF('/bin/echo', 'a', '%1', false);\n").arg(out));
    // echo ends its line with a bare line feed; the file gets CR LF.
    EXPECT_EQ(ReadTestFile(out), QByteArray("a\r\n"));
    // Unlike RunApp, which returns False, the waiting call ends in an error with its place in the
    // script. Column 11 counts from 1: two spaces, MainApp in 3 to 9, the dot in 10, then
    // RunAppAndWait.
    const QStringList told = Run("bad.pas", "begin\n  MainApp.RunAppAndWait('/no/such/program', '', True, False);\nend.");
    EXPECT_EQ(told, QStringList{"The program \"/no/such/program\" could not be started\r\n\r\nLine: 2, column: 11"})
        << told.join("|").toStdString();
}

TEST_F(TMainAppFixture, TabsAndClipboardSlotsFollowTheScript) {
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) {
        PutTestFile(Dir.path() + "/" + n, "x");
        Form->Documents()->OpenFile(Dir.path() + "/" + n);
    }
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    const int last = pc->PageCount() - 1;
    // Starting on the last tab makes both moves wrap: NextDoc goes to 0, PreviousDoc from 0 back
    // to last. Setting the index to 99 then leaves last active, and asking for clipboard slot 7
    // gives slot 0.
    pc->SetActivePage(pc->Page(last));
    EXPECT_EQ(Run("t.pas", "begin\n  MainApp.NextDoc;\n  ShowMessage(IntToStr(MainApp.DocumentIndex));\n  MainApp.PreviousDoc;\n"
                           "  ShowMessage(IntToStr(MainApp.DocumentIndex));\n  MainApp.DocumentIndex := 99;\n"
                           "  ShowMessage(IntToStr(MainApp.DocumentIndex));\n"
                           "  MainApp.SetClipboard(3);\n  ShowMessage(IntToStr(MainApp.GetClipboard));\n"
                           "  MainApp.SetClipboard(7);\n  ShowMessage(IntToStr(MainApp.GetClipboard));\nend."),
              (QStringList{"0", QString::number(last), QString::number(last), "3", "0"}));
}

TEST_F(TMainAppFixture, TidyMembersRunTidyOnTheActiveDocument) {
    const QString page = Dir.path() + "/w/page.html";
    // The b element is left open, so a closing tag before </p> in the result shows that tidy has
    // worked on the text.
    PutTestFile(page, "<p>a<b>b</p>");
    ASSERT_TRUE(Form->Documents()->OpenFile(page));
    Run("t.pas", "begin\n  MainApp.HTML_TidyHTML;\nend.");
    TQvDocumentMemo* fresh = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->FilePath(), Dir.path() + "/w/new.html");
    EXPECT_TRUE(fresh->MemoText().contains("<b>b</b></p>"));
    // The XML member: the page's tabs stay as they are, a third holds the XML result.
    ASSERT_TRUE(Form->Documents()->OpenFile(page));
    // Counted after the page is active again, so the one tab more can only come from HTML_TidyXML.
    // Its result is named new2.html because the first result already has new.html.
    const int tabs = Form->Documents()->GetPageControlFromIndex(0)->PageCount();
    Run("t.pas", "begin\n  MainApp.HTML_TidyXML;\nend.");
    EXPECT_EQ(Form->Documents()->GetPageControlFromIndex(0)->PageCount(), tabs + 1);
    EXPECT_EQ(Form->Documents()->GetMemoControl()->FilePath(), Dir.path() + "/w/new2.html");
}

TEST_F(TMainAppFixture, AScriptsMenuEntryRunsItsHandlerAndLeavesWithTheScript) {
    // value(0) gives null on an empty menu bar, where indexing would be out of range.
    QMenu* first = Form->menuBar()->actions().value(0) ? Form->menuBar()->actions()[0]->menu() : nullptr;
    ASSERT_TRUE(first);
    const int entries = int(first->actions().size());
    for (const auto& [name, text] :
         {std::pair{"m.pas", "var Item: TElMenuItem;\nprocedure Clicked(Sender: TObject);\nbegin\n  WStrings.Add('clicked ' + Item.Caption);\nend;\n"
                             "begin\n  ShowMessage(MainApp.GetMainMenu.Items.Items[0].Caption + '|' + IntToStr(MainApp.GetMainMenu.Items.Count));\n"
                             "  Item := TElMenuItem.Create(nil);\n  Item.Caption := 'From script';\n  Item.OnClick := Clicked;\n"
                             "  MainApp.GetMainMenu.Items.Items[0].Add(Item);\nend."},
          std::pair{"m.js", "var Item = new TElMenuItem(null);\nItem.Caption = 'From script';\n"
                            "Item.OnClick = function(Sender) { WStrings.Add('clicked ' + Item.Caption); };\n"
                            "ShowMessage(MainApp.GetMainMenu().Items.Items[0].Caption + '|' + MainApp.GetMainMenu().Items.Count);\n"
                            "MainApp.GetMainMenu().Items.Items[0].Add(Item);\n"}}) {
        // WStrings in the script writes to these lines. The reference is taken before the run and
        // read after the click, so a run has to keep the same FScriptStrings object.
        QStringList& seen = Form->FScriptStrings->Lines;
        seen.clear();
        EXPECT_EQ(Run(name, text), QStringList{Form->menuBar()->actions()[0]->text() + "|" +
                                               QString::number(Form->menuBar()->actions().size())}) << name;
        // Stops the test on failure, because last() would otherwise be one of the menu's own
        // entries and trigger() would carry it out.
        ASSERT_EQ(first->actions().size(), entries + 1) << name;
        QAction* added = first->actions().last();
        EXPECT_EQ(added->text(), "From script");
        // The script's main part has already ended here; its handler and its variable Item must
        // still be alive to answer.
        added->trigger();
        EXPECT_EQ(seen, QStringList{"clicked From script"}) << name;
        // The next run clears the script: its entry leaves the menu, and nothing of it answers any more.
        Run("empty.pas", "begin\nend.");
        EXPECT_EQ(first->actions().size(), entries) << name;
        // Objects given to deleteLater wait for the event loop. Sending their delete events now
        // gets rid of them before the next dialect counts and adds entries.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TMainAppFixture, WindowPagesForwardsAndObjectTexts) {
    // The script switches to page 1, so there must be at least two pages.
    ASSERT_TRUE(Form->etPageControl && Form->etPageControl->count() > 1);
    Form->Documents()->NewTextFile("sort.txt", 0, false);
    Active()->SetText("b\r\na\r\nc");
    Form->activateWindow();
    Active()->setFocus();
    // The script joins page count, page index, caption, width, view and data path into one
    // message. In the expected text, caption and path go in through one arg call with two values,
    // so a percent sign in the caption is not taken for a place to fill.
    EXPECT_EQ(Run("w.pas", "var p: TElPageControl;\nbegin\n  MainApp.Width := 777;\n  p := MainApp.GetQuickbarPageControl;\n"
                           "  p.ActivePageIndex := 1;\n  ShowMessage(IntToStr(p.PageCount) + ' ' + IntToStr(p.ActivePageIndex) + ' ' +\n"
                           "    p.GetPageCaption(1) + ' ' + IntToStr(MainApp.Width) + ' ' + IntToStr(MainApp.CurrentView) + ' ' + MainApp.AppDataPath);\n"
                           "  MainApp.Sort_Ascending;\n  MainApp.ClearMessageText;\n"
                           "  MainApp.OutputDebugObjectString('list', WStrings);\n  MainApp.OutputDebugObjectString('none', nil);\nend."),
              (QStringList{QString("%1 1 %2 777 1 %3").arg(Form->etPageControl->count()).arg(Form->etPageControl->tabText(1), QDir::cleanPath(GetUserDataFolder()))}));
    EXPECT_EQ(Form->width(), 777);
    EXPECT_EQ(Form->etPageControl->currentIndex(), 1);
    EXPECT_EQ(Active()->Text(), "a\r\nb\r\nc");
    // ClearMessageText has emptied the list first. An object is told by its class name, nil by
    // nothing after the name, each with an empty item before it.
    EXPECT_EQ(Messages(), (QStringList{"", "list TWStringlist", "", "none "}));
}

}  // namespace MainFormScriptMainAppTest
