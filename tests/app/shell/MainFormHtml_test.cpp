// The Html menu's commands on the real main window: the fixed tags with and without a selection, the list
// forms over whole and partly selected lines, the definition list, the dialogs through RunHtmlDlg, the five
// enabling rules, the menu's layout, and macros that replay a dialog or its finished text.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/external/ExternalMemoForm.h"
#include "app/macros/MacroFiles.h"
#include "app/shell/MainFormHtml.h"
#include "app/web/ActX.h"
#include "app/web/HtmlAnchorDlg.h"
#include "app/web/HtmlImageDlg.h"
#include "app/web/HtmlMetaDlg.h"
#include "app/web/HtmlTableDlg.h"
#include "app/web/InputDlg.h"
#include "app/web/HtmlListDlg.h"
#include "app/web/HtmlSelectDlg.h"
#include "app/web/HtmlTextAreaDlg.h"
#include "app/web/HtmlFontDlg.h"
#include "app/web/HtmlFormDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace MainFormHtmlTest {

// Answers the next modal dialog of that type within 2 s. The returned flag, once set, stops the search: a dialog
// that must not appear leaves no answer behind for a later test's dialogs (nor a write to a gone Shown counter).
template <typename TDialog>
std::shared_ptr<bool> OnDialog(std::function<void(TDialog&)> Steps, int* Shown = nullptr)
{
    // Each timer shot runs its own copy of the search function, so the count and the stop flag
    // live on the heap, where all the copies see the same values.
    auto tries = std::make_shared<int>(0);
    auto stop = std::make_shared<bool>(false);
    // The function is held by pointer because it has to name itself to start the next timer shot.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [Steps, tries, stop, poll, Shown] {
        // The flag is looked at before anything else, so once it is set neither Steps nor the
        // Shown pointer is touched, even by a shot already queued.
        if (*stop) return;
        // The cast gives null both when no modal dialog is open and when the open one has another
        // type; either way the search goes on.
        auto* d = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // 199 further tries at 10 ms make up the two seconds. After that the search ends
            // without a word, and a dialog that opens later gets no answer from it.
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        // Counted before the steps run, since these normally close the dialog. Nothing starts the
        // timer again afterwards, so one call answers one dialog and a second dialog needs a call
        // of its own.
        if (Shown) ++*Shown;
        Steps(*d);
    };
    // A shot of 0 ms waits for the next turn of an event loop. The caller therefore arms the
    // answer first and opens the dialog second: the modal dialog's own loop then runs the search
    // while the opening call is still blocked.
    QTimer::singleShot(0, *poll);
    return stop;
}

// A visible main window for each test, with Memo pointing at the editor opened last. Memo is
// borrowed: the fixture never deletes it, and a later Open or NewDoc points it at another editor.
struct THtmlFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TQvDocumentMemo* Memo = nullptr;
    void SetUp() override
    {
        // The base must come first: it writes the portable copy and sets the program folder that
        // the window is then created from.
        TMainFormFixture::SetUp();
        Form = Create();
        Form->show();
        // Keyboard focus takes effect only in an active window, and both Open and NewDoc give the
        // focus to the editor.
        Form->activateWindow();
        // Questions put through the helper's prompt hook get Yes at once, so that none waits for a
        // user. This hook is separate from OnConfirm, which Create answers.
        Form->Helper()->OnPrompt = [](const QString&, const QString&, int, TPromptType) { return int(mrYes); };
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its stop click, while TearDown still runs. Clearing
        // the flag keeps the window from being destroyed in the middle of a recording.
        Form->FMacroRecording = false;
        // The window goes before the base's TearDown, which drops SettingsIni and resets the data
        // folder.
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // Writes the file, loads it and makes its editor the current Memo. A failed load is only an
    // EXPECT here, because ASSERT needs a function returning void; callers therefore check Memo
    // themselves before using it.
    TQvDocumentMemo* Open(const QString& Path, const QByteArray& Text)
    {
        PutTestFile(Path, Text);
        EXPECT_TRUE(Form->Documents()->LoadFile(Path, 0, false, false, true, 0, 0, false, false, false, "", true, false,
                                                "", nullptr, false));
        Memo = Form->Documents()->GetMemoControl();
        if (Memo) Memo->setFocus();
        return Memo;
    }
    // Adds a new document on every call instead of emptying the current one. Its name has no
    // folder and it has never been saved, which the tests on relative paths and on HtmlRuleWB
    // depend on. The ASSERT ends only this function, not the calling test.
    void NewDoc(const QString& Text)
    {
        Memo = Form->Documents()->NewTextFile("a.html", 0, false);
        ASSERT_TRUE(Memo);
        Memo->setFocus();
        Memo->SetMemoText(Text);
    }
    // Runs a command the way a user could: an unknown or disabled action gives false and is not
    // executed.
    bool Run(const char* Name)
    {
        TQvAction* a = Form->FindAction(QString::fromLatin1(Name));
        if (!a) return false;
        // The enabled state may date from before the last change of document, selection or mode,
        // so it is worked out again before it is read.
        Form->ActionList()->Update(a);
        if (!a->isEnabled()) return false;
        return Form->ActionList()->Execute(a);
    }
    // An unknown name gives false as well, so an expectation of false proves something only if the
    // same name is seen enabled elsewhere.
    bool Enabled(const char* Name)
    {
        TQvAction* a = Form->FindAction(QString::fromLatin1(Name));
        if (!a) return false;
        Form->ActionList()->Update(a);
        return a->isEnabled();
    }
};

TEST_F(THtmlFixture, FixedTagsWithAndWithoutSelection)
{
    struct {
        const char* Command;  // an action, or a menu item of the paragraph sub-menu
        const char* Selected;
        const char* Want;
        // Column of the caret after the insert, counted from 0. In "<b></b>" 3 is just after the
        // opening tag; with "abc" wrapped it is 3 + 3 = 6, before the closing tag. For the xsl
        // rows 22 lies between the quotes of select.
        int Caret;
    } cases[] = {
        {"InsertBoldAction", "", "<b></b>", 3},
        {"InsertBoldAction", "abc", "<b>abc</b>", 6},
        {"InsertLinebreakAction", "abc", "<br />abc", 9},
        {"InsertTableAction", "abc", "<table></table>abc", 7},
        {"InsertCommentBlockAction", "x", "<!-- x -->", 6},
        {"InsertStrongEmphasisAction", "", "<strong></strong>", 8},
        {"xsltForEachAction", "", "<xsl:for-each select=\"\"></xsl:for-each>", 22},
        {"xsltValueOfAction", "", "<xsl:value-of select=\"\" />", 22},
        {"HtmlAbbr", "WHO", "<abbr title=\"\">WHO</abbr>", 13},
        {"HtmlPCenter", "", "<p align=\"center\"></p>", 18},
    };
    for (const auto& c : cases) {
        NewDoc(QString::fromLatin1(c.Selected));
        // In an empty document this selects nothing, so the same steps serve the rows with and
        // without a selection.
        Memo->SelectAll(false);
        // The ending of the name picks the route: actions go through Run, while HtmlAbbr and
        // HtmlPCenter are triggered as menu items.
        if (QByteArray(c.Command).endsWith("Action")) {
            ASSERT_TRUE(Run(c.Command)) << c.Command;
        } else {
            QAction* item = Form->MenuItem(QString::fromLatin1(c.Command));
            ASSERT_TRUE(item && item->isEnabled()) << c.Command;
            item->trigger();
        }
        EXPECT_EQ(Memo->MemoText(), QString::fromLatin1(c.Want)) << c.Command << " / " << c.Selected;
        EXPECT_EQ(Memo->CurX(), c.Caret) << c.Command << " / " << c.Selected;
    }
    // A read-only editor and one in compare mode take nothing.
    NewDoc("abc");
    Memo->SetReadOnly(true);
    Memo->SelectAll(false);
    // InsertTag is called directly, past the enabling rules, to show that the helper itself
    // refuses. The 4 is the length of the closing "</b>".
    Form->Helper()->InsertTag("<b></b>", 4, -1);
    EXPECT_EQ(Memo->MemoText(), "abc");
    // Read-only is taken off first, so that compare mode alone accounts for the next refusal.
    Memo->SetReadOnly(false);
    Memo->SetTextDiffModeField(true);
    Form->Helper()->InsertTag("<b></b>", 4, -1);
    EXPECT_EQ(Memo->MemoText(), "abc");
    EXPECT_FALSE(Enabled("InsertBoldAction")) << "rule FC";
    EXPECT_TRUE(Enabled("InsertCommentBlockAction")) << "rule F";
    Memo->SetTextDiffModeField(false);
}

TEST_F(THtmlFixture, ListFormsReplaceWholeLines)
{
    // The two leading spaces move in front of every line of the list, and the items get a tab
    // after them.
    EXPECT_EQ(HtmlListForm({"  a", "  b"}, "ul"), "  <ul>\r\n  \t<li>a</li>\r\n  \t<li>b</li>\r\n  </ul>");
    NewDoc("  a\r\n  b\r\nc");
    // The arguments are column and line of the start, then of the end: from the start of "  a" to
    // column 3 of the second line, its end. The third line, "c", stays out of the list.
    Memo->SetSelection2(0, 0, 3, 1, false, false);
    ASSERT_TRUE(Run("InsertULAction"));
    EXPECT_EQ(Memo->MemoText(), "  <ul>\r\n  \t<li>a</li>\r\n  \t<li>b</li>\r\n  </ul>\r\nc");
    Memo->Undo();
    EXPECT_EQ(Memo->MemoText(), "  a\r\n  b\r\nc") << "one undo step";
    // A selection that starts inside a line: the whole line, once.
    NewDoc("head item\r\nnext");
    // Column 5 is the "i" of "item" and column 2 lies inside "next". Both lines still become whole
    // items, and "head " is not left standing in front of the list.
    Memo->SetSelection2(5, 0, 2, 1, false, false);
    ASSERT_TRUE(Run("InsertOLAction"));
    EXPECT_EQ(Memo->MemoText(), "<ol>\r\n\t<li>head item</li>\r\n\t<li>next</li>\r\n</ol>");
    // A selection inside one line takes the list form; none inserts the bare tags.
    NewDoc("xyz");
    // Only the "y" is selected, yet the item holds all of "xyz".
    Memo->SetSelection2(1, 0, 2, 0, false, false);
    ASSERT_TRUE(Run("InsertULAction"));
    EXPECT_EQ(Memo->MemoText(), "<ul>\r\n\t<li>xyz</li>\r\n</ul>");
    NewDoc("");
    ASSERT_TRUE(Run("InsertOLAction"));
    EXPECT_EQ(Memo->MemoText(), "<ol></ol>");
    EXPECT_EQ(Memo->CurX(), 4);
    // The definition list: the selection lands after "<dt>".
    NewDoc("T");
    Memo->SelectAll(false);
    ASSERT_TRUE(Run("InsertDeflistAction"));
    // The indent here is made of TabSize spaces, unlike the tab used by the two list forms above.
    EXPECT_EQ(Memo->MemoText(), "<dl>\r\n" + QString(Memo->TabSize(), u' ') + "<dt>T<dd>\r\n</dl>");
}

TEST_F(THtmlFixture, DialogsThroughRunHtmlDlg)
{
    PutTestFile(Data + "/site/index.html", "Home");
    Open(Data + "/site/index.html", "Home");
    ASSERT_TRUE(Memo);
    Memo->SelectAll(false);
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::keyClicks(d.txtHref, "a.html");
        // Return in the edit box accepts the dialog, so this also covers the keyboard route, where
        // other cases call accept or click OK.
        QTest::keyClick(d.txtHref, Qt::Key_Return);
    });
    ASSERT_TRUE(Run("OpenAnchorAction"));
    EXPECT_EQ(Memo->MemoText(), "<a href=\"a.html\">Home</a>");
    // The opening tag has 17 characters and "Home" 4, which gives 21.
    EXPECT_EQ(Memo->CurX(), 21) << "before </a>";
    Memo->Undo();
    EXPECT_EQ(Memo->MemoText(), "Home");

    struct {
        const char* Export;
        // Arms the answer for that row's dialog. It has to run right before RunHtmlDlg, which
        // blocks until the dialog is closed.
        std::function<void()> Steps;
        const char* Want;
    } cases[] = {
        {"ExecuteHtmlFont", [] { OnDialog<THtmlFontDialog>([](THtmlFontDialog& d) { d.cboFace->setEditText("serif"); d.accept(); }); },
         "<font face=\"serif\"></font>"},
        {"ExecuteHtmlForm", [] { OnDialog<THtmlFormDialog>([](THtmlFormDialog& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }); },
         "<form></form>"},
        {"ExecuteHtmlList", [] { OnDialog<THtmlListDialog>([](THtmlListDialog& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }); },
         "<ul>\r\n  <li></li>\r\n</ul>"},
        {"ExecuteHtmlSelect", [] { OnDialog<THtmlSelectDialog>([](THtmlSelectDialog& d) { d.txtRows->setValue(0); d.accept(); }); },
         "<select name=\"\" size=\"1\">\r\n</select>"},
        {"ExecuteHtmlTextArea", [] { OnDialog<THtmlTextAreaDialog>([](THtmlTextAreaDialog& d) { d.accept(); }); },
         "<textarea name=\"\" cols=\"30\" rows=\"5\"></textarea>"},
    };
    for (const auto& c : cases) {
        c.Steps();
        // With false as the last argument the finished text is only returned, so one document
        // serves all the rows.
        EXPECT_EQ(Form->RunHtmlDlg(c.Export, cmdInsertTag, 0, -1, false), QString::fromLatin1(c.Want)) << c.Export;
    }
    EXPECT_EQ(Memo->MemoText(), "Home") << "bOutput false changes nothing";
    // Cancel inserts nothing; names that are none of the eleven open nothing.
    OnDialog<THtmlTextAreaDialog>([](THtmlTextAreaDialog& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); });
    // Output is on this time, so the unchanged text checked at the end shows that Cancel inserts
    // nothing. The 11 is the length of "</textarea>".
    EXPECT_EQ(Form->RunHtmlDlg("ExecuteHtmlTextArea", showHtmlTextAreaDlg, 11, -1, true), "");
    int shown = 0;
    // An unlisted name, a wrong first letter case and a trailing space: names must match exactly.
    for (const char* name : {"ExecuteHtmlButton", "executeHtmlAnchor", "ExecuteHtmlAnchor "}) {
        // QDialog matches a dialog of any type, so whatever opened by mistake would be counted and
        // closed.
        const auto stop = OnDialog<QDialog>([](QDialog& d) { d.reject(); }, &shown);
        EXPECT_EQ(Form->RunHtmlDlg(name, cmdInsertTag, 0, -1, true), "") << name;
        // Gives the search time for several tries, in case a dialog comes up only after the call
        // has returned.
        QTest::qWait(50);
        *stop = true;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Memo->MemoText(), "Home");
}

TEST_F(THtmlFixture, DialogsFollowTheDocumentFolder)
{
    Open(Data + "/site/page.html", "");
    ASSERT_TRUE(Memo);
    // Being static, the variable can be used by the lambda without a capture. It is assigned in a
    // separate statement because an initialiser would run only once per process, while the
    // temporary folder changes with each run of the test.
    static QString chosen;
    chosen = Data + "/pic.png";
    OpenSaveDialog().TestAnswer = [](TOpenSaveDialog& D) {
        D.FileName = chosen;
        D.Files = {D.FileName};
        return true;
    };
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::mouseClick(d.btnBrowse, Qt::LeftButton);
        d.accept();
    });
    // The page is in Data/site and the picture one level up in Data, hence "../pic.png".
    EXPECT_EQ(Form->RunHtmlDlg("ExecuteHtmlAnchor", showHtmlAnchorDlg, 4, -1, false), "<a href=\"../pic.png\"></a>");
    NewDoc("");
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::mouseClick(d.btnBrowse, Qt::LeftButton);
        d.accept();
    });
    EXPECT_EQ(Form->RunHtmlDlg("ExecuteHtmlAnchor", showHtmlAnchorDlg, 4, -1, false), "<a href=\"" + Data + "/pic.png\"></a>")
        << "a document never saved keeps the full path";
    // The dialog object outlives this test, so the canned answer is removed before another test
    // can meet it.
    OpenSaveDialog().TestAnswer = nullptr;
    // The folder is what stands before the last slash: empty for a bare name, while a file in the
    // root keeps the slash itself.
    EXPECT_EQ(HtmlDocumentFolder("a.html"), "");
    EXPECT_EQ(HtmlDocumentFolder("/w/a.html"), "/w");
    EXPECT_EQ(HtmlDocumentFolder("/a.html"), "/");
}

TEST_F(THtmlFixture, EnablingRules)
{
    Open(Data + "/w/index.HTML", "x");
    ASSERT_TRUE(Memo);
    EXPECT_FALSE(Form->HtmlRuleWB()) << ".HTML is not in the list";
    Open(Data + "/w/notes.c", "x");
    EXPECT_TRUE(Form->HtmlRuleWB()) << ".c is inside .csv";
    Open(Data + "/w/page.html", "x");
    EXPECT_TRUE(Form->HtmlRuleWB());
    EXPECT_TRUE(Form->HtmlRuleEP());
    EXPECT_TRUE(Form->HtmlRuleTD());
    EXPECT_TRUE(Enabled("xsltTemplateAction"));
    // Compare mode separates the rules: F stays on, while EP, TD and FC go off.
    Memo->SetTextDiffModeField(true);
    EXPECT_FALSE(Form->HtmlRuleEP());
    EXPECT_FALSE(Form->HtmlRuleTD());
    EXPECT_TRUE(Form->HtmlRuleF());
    EXPECT_FALSE(Form->HtmlRuleFC());
    Memo->SetTextDiffModeField(false);
    // Page 0 is the start page, where no document is in front. The test returns to a document page
    // before it goes on.
    Form->ElMainPageControl->setCurrentIndex(0);
    EXPECT_FALSE(Form->HtmlRuleEP()) << "start page";
    EXPECT_FALSE(Form->HtmlRuleTD());
    EXPECT_FALSE(Form->HtmlRuleWB());
    Form->ElMainPageControl->setCurrentIndex(1);
    NewDoc("");
    EXPECT_FALSE(Form->HtmlRuleWB()) << "never saved";
    // These six commands are enabled although HtmlRuleWB is false here, so they do not depend on
    // the document having been saved.
    for (const char* a : {"OpenImageAction", "OpenTableEditorAction", "OpenInputAction", "OpenMetaGeneratorAction",
                          "OpenSelectAction", "scriptOpenActiveXAction"})
        EXPECT_TRUE(Enabled(a)) << a;
}

// The markup text commands' enabling rules in the states that turn them off: compare mode, synchronised editing,
// the start page and the separate document window (the brace insert stays off there).
TEST_F(THtmlFixture, MarkupTextCommandRules)
{
    const struct {
        const char* Name;
        // One character per state, '1' for enabled: "10101" is on in normal, synchronised and
        // separate window mode and off in the other two. Every row starts with '1', so a
        // misspelled action name fails in state 0 instead of passing as disabled.
        const char* States;   // normal, compare, sync editing, start page, separate window
    } rows[] = {
        {"phpLineCommentAction", "10001"},     {"phpCommentBlockAction", "10001"}, {"phpDocumentorAction", "10001"},
        {"phpToPHPAction", "10001"},           {"phpOpenTreeAction", "10001"},     {"phpInsertBraceAction", "10000"},
        {"StripTagsAction", "10001"},          {"WrapWithAbbreviationInputAction", "10101"},
        {"AddHtmlLineBreaksAction", "11011"},  {"JSONPrettyPrintAction", "10101"}, {"JSONMinifyAction", "10101"},
        {"PasteHTMLAction", "10101"},          {"PasteRTF2HTMLAction", "10101"},
    };
    // Holds both HTML and RTF, so that neither paste command can be off for want of data. The
    // clipboard takes ownership of the object, which is why it is not deleted here.
    auto* mime = new QMimeData;
    mime->setHtml("<b>x</b>");
    mime->setData("text/rtf", "{\\rtf1 x}");
    QApplication::clipboard()->setMimeData(mime);
    Open(Data + "/w/page.html", "<p>x</p>");
    ASSERT_TRUE(Memo);
    // With text selected, a missing selection cannot be the reason why a command is off.
    Memo->SelectAll(false);
    auto check = [&](int State) {
        for (const auto& r : rows) EXPECT_EQ(Enabled(r.Name), r.States[State] == '1') << r.Name << " in state " << State;
    };
    check(0);
    Memo->SetTextDiffModeField(true);
    check(1);
    // Each mode is taken back before the next is set, so that every check sees one cause alone.
    Memo->SetTextDiffModeField(false);
    Memo->SetSyncEdit(true);
    check(2);
    Memo->SetSyncEdit(false);
    Form->ElMainPageControl->setCurrentIndex(0);
    // Lets the events of the page change be handled before the states are read.
    QApplication::processEvents();
    check(3);
    Form->ElMainPageControl->setCurrentIndex(1);
    // The same editor moves to the new window, so Memo stays valid and is used again below.
    TExternalMemoForm* w = Form->OpenInNewWindow(TDocuments::SheetOf(Memo), 0, true, QPoint(400, 300));
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    // The focus call that follows works only once the window is active, and activation may arrive
    // later than the request.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    Memo->setFocus();
    QApplication::processEvents();
    Memo->SelectAll(false);
    check(4);
    w->close();
    QApplication::processEvents();
    // The clipboard belongs to the whole application, and its contents would otherwise reach later
    // tests.
    QApplication::clipboard()->clear();
}

TEST_F(THtmlFixture, MenuLayout)
{
    QStringList names;
    // Separators are listed too, by names such as HtmlDiv1. Only the first eleven and the last
    // five entries are compared, so a change in between goes unnoticed here.
    for (QAction* a : Form->Menu("HtmlMenu")->actions()) names << a->objectName();
    const QStringList head{"BrowserMenu", "MappingsMenu", "PreviewAsHTML", "HtmlDiv1", "mHTMLOnlineValidate",
                           "mHTMLOfflineValidate", "mHtmlConvertion", "HtmlLorem", "HtmlDiv2", "HtmlTitle", "HtmlBold"};
    EXPECT_EQ(names.mid(0, head.size()), head);
    EXPECT_EQ(names.mid(names.size() - 5), QStringList({"HtmlMenuText", "HtmlMenuParagraph", "HtmlMenuList", "HtmlMenuTable", "HtmlMenuFrames"}));
    QStringList list;
    // Whatever follows a tab in a caption is cut off, so only the words are compared.
    for (QAction* a : Form->Menu("HtmlMenuList")->actions())
        if (!a->isSeparator()) list << a->text().section(u'\t', 0, 0);
    EXPECT_EQ(list, QStringList({"List Editor...", "Unordered list", "Ordered list", "List item", "Definition list", "Term",
                                 "Definition", "Menu"}));
}

TEST_F(THtmlFixture, MacrosReplayTheDialogOrItsText)
{
    NewDoc("");
    Form->tbMacroSpeedRecClick();
    ASSERT_TRUE(Memo->RecordMacro());
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::keyClicks(d.txtHref, "a.html");
        d.accept();
    });
    ASSERT_TRUE(Run("OpenAnchorAction"));
    OnDialog<THtmlSelectDialog>([](THtmlSelectDialog& d) {
        d.txtName->setText("s");
        d.txtRows->setValue(0);
        d.accept();
    });
    ASSERT_TRUE(Run("OpenSelectAction"));
    Form->tbMacroStopClick();
    const QString recorded = Memo->MemoText();
    // The anchor leaves the caret between its tags, so the select element lands inside the link.
    EXPECT_EQ(recorded, "<a href=\"a.html\"><select name=\"s\" size=\"1\">\r\n</select></a>");
    NewDoc("");
    // Only the anchor dialog gets an answer for the replay. If the select step opened its dialog
    // too, playback would stand waiting for it. Typing b.html instead of a.html shows that the
    // link comes from the new dialog and not from the recording.
    int anchors = 0;
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::keyClicks(d.txtHref, "b.html");
        d.accept();
    }, &anchors);
    Form->tbMacroPlayClick();
    EXPECT_EQ(anchors, 1) << "the anchor step opens its dialog again";
    EXPECT_EQ(Memo->MemoText(), "<a href=\"b.html\"><select name=\"s\" size=\"1\">\r\n</select></a>")
        << "the select step inserts its finished text, at the caret the anchor left";
}

TEST_F(THtmlFixture, SecondDialogsInsertWithTheirClosingAndMacroCode)
{
    NewDoc("sel");
    Memo->SelectAll(false);
    Form->tbMacroSpeedRecClick();
    OnDialog<THtmlTableDialog>([](THtmlTableDialog& d) {
        d.txtRows->setValue(1);
        d.txtCols->setValue(1);
        d.accept();
    });
    ASSERT_TRUE(Run("OpenTableEditorAction"));
    const QString table = "<table align=\"left\" frame=\"border\" rules=\"all\">\r\n  <tr>\r\n    <td></td>\r\n  </tr>\r\n</table>";
    EXPECT_EQ(Memo->MemoText(), table + "sel") << "closing length 0: the selection follows";
    // The recorder is read while the recording still runs, before the stop click below.
    TMacroRecorder* rec = Form->MacroRecorderOf(Memo);
    ASSERT_TRUE(rec);
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(rec->Items().size(), 1);
    EXPECT_EQ(rec->Items()[0], MacroStoredLine(showHtmlTableDlg, 0, QString())) << "only the dialog's code";
    Form->tbMacroStopClick();
    // Replay opens the dialog again; Cancel there inserts nothing.
    NewDoc("");
    int tables = 0;
    // Cancelling on replay also shows that the table recorded above is not kept in the macro as
    // text.
    OnDialog<THtmlTableDialog>([](THtmlTableDialog& d) { d.reject(); }, &tables);
    Form->tbMacroPlayClick();
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(Memo->MemoText(), "");
    // The others through their commands.
    struct {
        const char* Action;
        std::function<void()> Steps;
        const char* Want;
    } cases[] = {
        {"OpenImageAction", [] { OnDialog<THtmlImageDialog>([](THtmlImageDialog& d) { d.txtImage->setText("a.png"); d.accept(); }); },
         "<img src=\"a.png\" alt=\"\" />"},
        {"OpenMetaGeneratorAction", [] { OnDialog<THtmlMetaDialog>([](THtmlMetaDialog& d) { d.accept(); }); },
         "<meta name=\"revisit-after\" content=\"30 Days\" />\r\n"},
        {"OpenInputAction", [] { OnDialog<THtmlInputDialog>([](THtmlInputDialog& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }); },
         "<input type=\"checkbox\" name=\"\" value=\"\" />"},
        {"scriptOpenActiveXAction", [] { OnDialog<TActiveXForm>([](TActiveXForm& d) { d.txtWidth->clear(); d.txtHeight->clear(); QTest::mouseClick(d.btnOK, Qt::LeftButton); }); },
         "<object\r\n  id=\"\"\r\n  classid=\"clsid:\">\r\n</object>"},
    };
    // Every row gets a new empty document, so Want is its whole text. The ActiveX row empties
    // width and height first, and the object tag then carries neither attribute.
    for (const auto& c : cases) {
        NewDoc("");
        c.Steps();
        ASSERT_TRUE(Run(c.Action)) << c.Action;
        EXPECT_EQ(Memo->MemoText(), QString::fromLatin1(c.Want)) << c.Action;
    }
}

// Text to Html of a UTF-8 file: the page declares UTF-8 and is a UTF-8 document, so that the saved page holds
// what it declares.
TEST_F(THtmlFixture, TextToHtmlDeclaresAndKeepsTheSourcesCodePage)
{
    // The same word in two encodings: the accented letter is the pair C3 A9 in UTF-8 and the
    // single byte E9 in windows-1252. E9 followed by a line feed is not valid UTF-8, so the bytes
    // tell the two files apart.
    struct { const char* Name; QByteArray Bytes; std::uint32_t CodePage; const char* Charset; } const cases[] = {
        {"utf8.txt", "caf\xC3\xA9\n", 65001, "charset=utf-8"},
        {"latin.txt", "caf\xE9\n", 1252, "charset=windows-1252"},
    };
    for (const auto& c : cases) {
        // Names the file in every failure message of the loop, as most of the checks below carry
        // no text of their own.
        SCOPED_TRACE(c.Name);
        const QString path = Dir.path() + "/" + c.Name;
        PutTestFile(path, c.Bytes);
        // Opened as File > Open opens: the code page detected.
        ASSERT_TRUE(Form->Documents()->LoadFile(path, 50001, false, false, true, 0, 0, false, false, false, "", true, false,
                                                "", nullptr, false));
        TQvDocumentMemo* source = Form->Documents()->GetMemoControl();
        ASSERT_TRUE(source);
        // ASSERT, because comparing the page with its source says nothing if the source was read
        // in another code page.
        ASSERT_EQ(source->Lines()->CodePage(), c.CodePage);
        Form->ConvertTextToHtml(true);
        // The conversion opens its result as a new current document, so the same call now returns
        // another editor than before.
        TQvDocumentMemo* page = Form->Documents()->GetMemoControl();
        ASSERT_TRUE(page && page != source);
        EXPECT_EQ(page->Lines()->CodePage(), c.CodePage);
        // The letter case of the charset name does not matter. The failure message is cut to 400
        // characters, enough for the head of the page.
        EXPECT_TRUE(page->MemoText().contains(QLatin1String(c.Charset), Qt::CaseInsensitive)) << page->MemoText().left(400).toStdString();
    }
}

}  // namespace MainFormHtmlTest
