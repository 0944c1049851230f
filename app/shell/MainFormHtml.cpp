// The Html menu's commands: the fixed text, paragraph and XSLT tags, the tag dialogs through RunHtmlDlg, the
// list forms, the five enabling rules the web commands share, and the menu's layout and open handler.
#include "MainForm.h"

#include "app/commands/MainCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/web/HtmlDlgFrame.h"
#include "app/web/HtmlExports.h"
#include "app/web/WebExtensions.h"

#include "DataFolder.h"
#include "MainFormHelper.h"
#include "MainFormHtml.h"
#include "MenuTable.h"

#include <QFileInfo>
#include <QMenu>

#include <cstring>

namespace {

// Caret -1: before the closing part. Rule: 'F' focus, 'C' focus and no compare mode, 'E' editor page.
struct THtmlTagCommand {
    // Action must match a name that FindAction knows. SetupHtmlCommands passes over a name it
    // cannot find, so a misspelt entry leaves its command unbound without a message.
    const char* Action;
    const char* Text;
    // Counts the characters at the end of Text that stay behind the caret, so it must be recounted
    // whenever Text changes: 4 for the closing bold tag, 8 for the closing title tag. In the
    // comment block the 4 covers one blank and the three-character end mark, which puts the caret
    // between the two blanks.
    int Closing;
    // A value other than -1 is an offset from the start of Text. For the table pair 7 is just
    // behind the opening tag; for the for-each element 22 is just behind the opening quote of
    // select, where the expression belongs.
    int Caret;
    char Rule;
};
// The value-of element has no closing tag. Its 4 counts the second quote, the blank, the slash and
// the bracket, so the caret still lands between the quotes.
const THtmlTagCommand kHtmlTagCommands[] = {
    {"InsertTitleAction", "<title></title>", 8, -1, 'C'},
    {"InsertBoldAction", "<b></b>", 4, -1, 'C'},
    {"InsertItalicsAction", "<i></i>", 4, -1, 'C'},
    {"InsertUnderlineAction", "<u></u>", 4, -1, 'C'},
    {"InsertParagraphAction", "<p></p>", 4, -1, 'C'},
    {"InsertLinebreakAction", "<br />", 0, -1, 'C'},
    {"InsertCommentBlockAction", "<!--  -->", 4, -1, 'F'},
    {"InsertEmphasisAction", "<em></em>", 5, -1, 'C'},
    {"InsertStrongEmphasisAction", "<strong></strong>", 9, -1, 'C'},
    {"InsertCiteAction", "<cite></cite>", 7, -1, 'C'},
    {"InsertSampleAction", "<samp></samp>", 7, -1, 'C'},
    {"InsertCodeAction", "<code></code>", 7, -1, 'C'},
    {"InsertStrikeAction", "<strike></strike>", 9, -1, 'C'},
    {"InsertBigAction", "<big></big>", 6, -1, 'C'},
    {"InsertSmallAction", "<small></small>", 8, -1, 'C'},
    {"InsertSuperscriptAction", "<sup></sup>", 6, -1, 'C'},
    {"InsertSubscriptAction", "<sub></sub>", 6, -1, 'C'},
    {"InsertPreAction", "<pre></pre>", 6, -1, 'C'},
    {"InsertDivAction", "<div></div>", 6, -1, 'C'},
    {"InsertLIAction", "<li></li>", 5, -1, 'C'},
    {"InsertDTAction", "<dt></dt>", 5, -1, 'C'},
    {"InsertDDAction", "<dd></dd>", 5, -1, 'C'},
    {"InsertMENUAction", "<menu></menu>", 7, -1, 'C'},
    {"InsertTableAction", "<table></table>", 0, 7, 'C'},
    {"InsertTableCaptionAction", "<caption></caption>", 10, -1, 'C'},
    {"InsertTableHeaderAction", "<th></th>", 5, -1, 'C'},
    {"InsertTableRowAction", "<tr></tr>", 5, -1, 'C'},
    {"InsertTableCellAction", "<td></td>", 5, -1, 'C'},
    {"xsltValueOfAction", "<xsl:value-of select=\"\" />", 4, -1, 'E'},
    {"xsltForEachAction", "<xsl:for-each select=\"\"></xsl:for-each>", 15, 22, 'E'},
    {"xsltTemplateAction", "<xsl:template match=\"\"></xsl:template>", 15, 21, 'E'},
};

// The paragraph sub-menu's own items: no action, always enabled.
struct THtmlMenuTag {
    // A menu item's name for MenuItem, not an action name for FindAction; these items therefore
    // get no OnUpdate rule.
    const char* Item;
    const char* Text;
    int Closing;
    int Caret;
};
// Only the abbreviation sets a caret: offset 13 lies between the quotes of its title attribute.
// The others leave it between the opening and the closing tag.
const THtmlMenuTag kHtmlMenuTags[] = {
    {"HtmlPCenter", "<p align=\"center\"></p>", 4, -1},
    {"HtmlPRight", "<p align=\"right\"></p>", 4, -1},
    {"HtmlDivCenter", "<div align=\"center\"></div>", 6, -1},
    {"HtmlDivRight", "<div align=\"right\"></div>", 6, -1},
    {"HtmlFontPlus", "<font size=\"+1\"></font>", 7, -1},
    {"HtmlFontMinus", "<font size=\"-1\"></font>", 7, -1},
    {"HtmlAbbr", "<abbr title=\"\"></abbr>", 7, 13},
};

}  // namespace

// Count is output only and is overwritten. RunHtmlDialogCommand searches this table by Action, and
// SetupHtmlCommands binds each row, so a new dialog command needs its row here before either can
// reach it.
const THtmlDialogCommand* HtmlDialogCommands(int& Count)
{
    // Static, so the returned pointer and the names in it stay valid after the call; the set-up
    // keeps those name pointers in its handlers. A Closing of 0 means no trailing part is counted,
    // while 4, 7 and 11 are the lengths of the closing anchor, font and textarea tags.
    static const THtmlDialogCommand table[] = {
        {"OpenImageAction", "ExecuteHtmlImage", showHtmlImageDlg, 0, 'C'},
        {"OpenAnchorAction", "ExecuteHtmlAnchor", showHtmlAnchorDlg, 4, 'C'},
        {"OpenFontAction", "ExecuteHtmlFont", showHtmlFontDlg, 7, 'F'},
        {"OpenListEditorAction", "ExecuteHtmlList", showHtmlListDlg, 0, 'C'},
        {"OpenTableEditorAction", "ExecuteHtmlTable", showHtmlTableDlg, 0, 'C'},
        {"OpenInputAction", "ExecuteHtmlInput", showHtmlInsertDlg, 0, 'C'},
        {"OpenTextareaAction", "ExecuteHtmlTextArea", showHtmlTextAreaDlg, 11, 'C'},
        {"OpenSelectAction", "ExecuteHtmlSelect", cmdInsertTag, 0, 'C'},
        {"OpenMetaGeneratorAction", "ExecuteHtmlMeta", showHtmlMetaDlg, 0, 'C'},
    };
    Count = int(std::size(table));
    return table;
}

QString HtmlListForm(const QStringList& Lines, const QString& Tag)
{
    // Returns the count of leading blanks and tabs, which is also the index of the first other
    // character. A line of blanks only gives its full length, so its item comes out indented but
    // empty.
    auto lead = [](const QString& s) {
        int c = 0;
        while (c < s.size() && (s.at(c) == u' ' || s.at(c) == u'\t')) ++c;
        return c;
    };
    const QString crlf = QStringLiteral("\r\n");
    // Must come before first() and last(), which need a list with at least one line.
    if (Lines.isEmpty()) return QString();
    const QString& first = Lines.first();
    QString s = first.left(lead(first)) + u'<' + Tag + u'>' + crlf;
    for (const QString& line : Lines) {
        const int c = lead(line);
        // The indentation is copied as it stands and the tab is added behind it, so mixed blanks
        // and tabs survive. With two blanks before "a", c is 2: the item line is two blanks, a
        // tab, and "a" inside the item tags.
        s += line.left(c) + QStringLiteral("\t<li>") + line.mid(c) + QStringLiteral("</li>") + crlf;
    }
    const QString& last = Lines.last();
    // No line break follows the closing tag, because the replaced selection ends before the last
    // line's own break.
    return s + last.left(lead(last)) + QStringLiteral("</") + Tag + u'>';
}

QString HtmlDefinitionList(int TabSize)
{
    // A negative TabSize is taken as 0, which puts the term directly at the start of its line.
    return QStringLiteral("<dl>\r\n") + QString(std::max(0, TabSize), u' ') + QStringLiteral("<dt><dd>\r\n</dl>");
}

QString HtmlDocumentFolder(const QString& FilePath)
{
    // Only the forward slash separates folders here. "/srv/a.html" gives "/srv", "/a.html" has its
    // slash at index 0 and keeps "/" rather than becoming empty, and "a.html" gives an empty
    // string.
    const int i = FilePath.lastIndexOf(u'/');
    if (i < 0) return QString();
    return i == 0 ? QStringLiteral("/") : FilePath.left(i);
}

// ---- the enabling rules

bool TMainForm::HtmlRuleF() const
{
    // FCommands is tested before it is used, and HtmlRuleFC relies on that: it calls FCommands
    // itself only after this rule has answered true.
    return !ProgramClosing() && FCommands && FCommands->HasTextMemoFocus(false, false, false);
}

bool TMainForm::HtmlRuleFC() const { return HtmlRuleF() && !FCommands->IsMemoInCompareMode(nullptr); }

bool TMainForm::HtmlEditorPageWithDocument() const
{
    // A true answer implies that FDocuments is set. HtmlRuleTD depends on this and uses FDocuments
    // without a test of its own.
    if (!FDocuments) return false;
    // An active external memo counts whatever page the main window shows, so it has to be asked
    // before the page index.
    if (FDocuments->FActiveExternalMemo) return true;
    if (!ElMainPageControl || ElMainPageControl->currentIndex() != 1) return false;
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    return pc && pc->PageCount() > 0;
}

bool TMainForm::HtmlRuleEP() const
{
    // Stricter than HtmlRuleFC by the page test, and it passes true as the first focus argument
    // where HtmlRuleF passes false.
    return !ProgramClosing() && FCommands && HtmlEditorPageWithDocument() && FCommands->HasTextMemoFocus(true, false, false) &&
           !FCommands->IsMemoInCompareMode(nullptr);
}

bool TMainForm::HtmlRuleTD() const
{
    if (ProgramClosing() || !HtmlEditorPageWithDocument()) return false;
    // The cast gives null for a control that is not a TQvMemo as well as for no control, and
    // either one disables the command.
    auto* memo = qobject_cast<TQvMemo*>(FDocuments->GetMemoControl());
    return memo && !memo->BinaryMode() && !memo->TextDiffMode();
}

bool TMainForm::HtmlRuleWB() const
{
    // Any main page but the one at index 0 will do here, unlike HtmlEditorPageWithDocument, which
    // asks for index 1.
    if (ProgramClosing() || !FDocuments || !ElMainPageControl || ElMainPageControl->currentIndex() == 0) return false;
    auto* memo = qobject_cast<TQvMemo*>(FDocuments->GetMemoControl());
    if (!memo) return false;
    const QString path = memo->FilePath();
    const QFileInfo fi(path);
    // The disk is asked on every call, so a document that was never saved, or whose file has since
    // been deleted, fails the rule.
    if (path.isEmpty() || !fi.exists() || !fi.isFile()) return false;
    // The extension with its dot, spelled as in the path.
    const QString name = fi.fileName();
    // Searched in the file name alone, so a dot in a folder name does not count. "a.b.html" yields
    // ".html"; a name without a dot gives -1 and is refused before mid() is reached.
    const int dot = name.lastIndexOf(u'.');
    return dot >= 0 && IsWebExtension(name.mid(dot));
}

// ---- the dialogs

QString TMainForm::RunHtmlDlg(const QString& ExecStr, TMacroCmd mc, int cm, int cn, bool bOutput)
{
    // 1.
    QString result;
    auto* memo = qobject_cast<TQvMemo*>(FDocuments ? FDocuments->GetMemoControl() : nullptr);
    // Without a memo no dialog opens, even when bOutput is false and the caller only wants the
    // text.
    if (!memo) return result;
    // 2. - 3.
    int count = 0;
    const THtmlExport* exports = HtmlExports(count);
    for (int i = 0; i < count; ++i) {
        // An ExecStr that matches no export leaves result empty, so nothing is inserted and the
        // caller gets an empty string.
        if (ExecStr != QLatin1String(exports[i].Name)) continue;
        // Run receives only pointers to the language table, the font and the folder, so all three
        // are kept in locals that last until it returns.
        const Language::TLanguageTablePtr lang = FHelper ? FHelper->FLanguage.Active() : nullptr;
        const QFont f = font();
        const QString folder = HtmlDocumentFolder(memo->FilePath());
        // The colour argument: the button face, which no dialog reads.
        result = exports[i].Run(lang.get(), &f, 0x8000000Fu, &folder);
        break;
    }
    // 4.
    if (bOutput && !result.isEmpty() && FHelper) FHelper->InsertTag(result, cm, cn, mc);
    // The text is returned whether or not it was inserted; an empty one stands for no output.
    return result;
}

void TMainForm::RunHtmlDialogCommand(const char* Action)
{
    int count = 0;
    const THtmlDialogCommand* table = HtmlDialogCommands(count);
    for (int i = 0; i < count; ++i)
        if (!std::strcmp(table[i].Action, Action)) {
            // The row supplies the macro code and closing length, and -1 puts the caret before the
            // closing part. Names are compared by content, since equal literals may have different
            // addresses.
            RunHtmlDlg(QString::fromLatin1(table[i].Export), table[i].Macro, table[i].Closing, -1, true);
            return;
        }
}

// These handlers take no arguments, and their literals must equal an Action in HtmlDialogCommands;
// with any other name the click does nothing.
void TMainForm::HtmlOpenImageClick() { RunHtmlDialogCommand("OpenImageAction"); }
void TMainForm::HtmlOpenAnchorClick() { RunHtmlDialogCommand("OpenAnchorAction"); }
void TMainForm::HtmlFontClick() { RunHtmlDialogCommand("OpenFontAction"); }
void TMainForm::HtmlListClick() { RunHtmlDialogCommand("OpenListEditorAction"); }
void TMainForm::HtmlTableEditorClick() { RunHtmlDialogCommand("OpenTableEditorAction"); }
void TMainForm::HtmlInputClick() { RunHtmlDialogCommand("OpenInputAction"); }
void TMainForm::HtmlTextareaClick() { RunHtmlDialogCommand("OpenTextareaAction"); }
void TMainForm::HtmlSelectClick() { RunHtmlDialogCommand("OpenSelectAction"); }
void TMainForm::HtmlMetaClick() { RunHtmlDialogCommand("OpenMetaGeneratorAction"); }
// No dialog answers this name: a recorded step of it inserts nothing.
void TMainForm::HtmlButtonClick() { RunHtmlDlg(QStringLiteral("ExecuteHtmlButton"), showHtmlButtonDlg, 9, -1, true); }

// Replaying a step runs its dialog again instead of inserting stored text. True means only that
// Cmd belongs to a dialog here, even if that dialog inserted nothing.
bool TMainForm::ReplayHtmlDialog(TMacroCmd Cmd)
{
    switch (Cmd) {
    case showHtmlButtonDlg: HtmlButtonClick(); return true;
    case showHtmlFontDlg: HtmlFontClick(); return true;
    case showHtmlInsertDlg: HtmlInputClick(); return true;
    case showHtmlListDlg: HtmlListClick(); return true;
    case showHtmlMetaDlg: HtmlMetaClick(); return true;
    case showHtmlAnchorDlg: HtmlOpenAnchorClick(); return true;
    case showHtmlImageDlg: HtmlOpenImageClick(); return true;
    case showHtmlTableDlg: HtmlTableEditorClick(); return true;
    case showHtmlTextAreaDlg: HtmlTextareaClick(); return true;
    // The select dialog is recorded as cmdInsertTag, which has no case above, so its code ends
    // here and is left to the caller.
    default: return false;
    }
}

// ---- the list forms

void TMainForm::HtmlListFormClick(const QString& Tag)
{
    auto* memo = qobject_cast<TQvMemo*>(FDocuments ? FDocuments->GetMemoControl() : nullptr);
    if (!memo || !FHelper) return;
    // 1.
    if (!memo->CanCopy()) {
        // With nothing to copy, an empty pair is inserted with the caret inside. The 5 is the
        // length of a closing tag with a two-letter name, so it fits "ul" and "ol" but no longer
        // Tag.
        FHelper->InsertTag(u'<' + Tag + QStringLiteral("></") + Tag + u'>', 5, -1, cmdInsertTag);
        return;
    }
    // This path writes through SetSelectionText itself instead of InsertTag, so it makes its own
    // check for a memo that must not change.
    if (memo->ReadOnly() || memo->TextDiffMode()) return;
    // 2. - 5. Whole lines, from the start of the first to the end of the last, so no text stands twice.
    const int first = std::min(memo->SelStartY(), memo->SelEndY());
    const int last = std::min(std::max(memo->SelStartY(), memo->SelEndY()), memo->LineCount() - 1);
    QStringList lines;
    for (int y = first; y <= last; ++y) lines << memo->LineText(y);
    if (lines.isEmpty()) return;
    // 6.
    memo->SetSelection2(0, first, int(lines.last().size()), last, false, false);
    // The lines were read before the selection was widened to whole lines, so this replaces
    // exactly the text that the list was built from.
    memo->SetSelectionText(HtmlListForm(lines, Tag));
}

void TMainForm::HtmldeflistClick()
{
    auto* memo = qobject_cast<TQvMemo*>(FDocuments ? FDocuments->GetMemoControl() : nullptr);
    if (!memo || !FHelper) return;
    // The 11 covers the second tag (4), CR LF (2) and the closing tag (5), so the caret lands
    // behind the dt tag whatever the tab size.
    FHelper->InsertTag(HtmlDefinitionList(memo->TabSize()), 11, -1, cmdInsertTag);
}

// ---- the set-up

void TMainForm::SetupHtmlCommands()
{
    // Turns a table's letter into the test that OnUpdate runs. 'C' has no case of its own: it and
    // any unknown letter get HtmlRuleFC.
    auto rule = [this](char R) -> std::function<bool()> {
        switch (R) {
        case 'F': return [this] { return HtmlRuleF(); };
        case 'E': return [this] { return HtmlRuleEP(); };
        default: return [this] { return HtmlRuleFC(); };
        }
    };
    auto bind = [this](const char* Name, std::function<void()> Run, std::function<bool()> Enabled) {
        TQvAction* a = FindAction(QString::fromLatin1(Name));
        if (!a) return;
        // A category that is already set is kept. Otherwise the first letter decides, so the xslt
        // names go under XSLT and the Insert and Open names under Html.
        if (a->Category.isEmpty()) a->Category = Name[0] == 'x' ? QStringLiteral("XSLT") : QStringLiteral("Html");
        a->OnExecute = std::move(Run);
        // The rule is evaluated at each update, not once at set-up, so the state follows the focus
        // and the active document.
        a->OnUpdate = [a, Enabled] { a->setEnabled(Enabled()); };
        a->setEnabled(true);
    };
    // The row is captured by value, while FHelper is read through this at the time of the click.
    for (const THtmlTagCommand& c : kHtmlTagCommands)
        bind(c.Action,
             [this, c] { FHelper->InsertTag(QString::fromUtf8(c.Text), c.Closing, c.Caret, cmdInsertTag); },
             rule(c.Rule));
    bind("InsertULAction", [this] { HtmlListFormClick(QStringLiteral("ul")); }, rule('C'));
    bind("InsertOLAction", [this] { HtmlListFormClick(QStringLiteral("ol")); }, rule('C'));
    bind("InsertDeflistAction", [this] { HtmldeflistClick(); }, rule('C'));
    int count = 0;
    const THtmlDialogCommand* dialogs = HtmlDialogCommands(count);
    for (int i = 0; i < count; ++i) {
        const char* name = dialogs[i].Action;
        // Only the name is captured, and the row is looked up again at the click.
        bind(name, [this, name] { RunHtmlDialogCommand(name); }, rule(dialogs[i].Rule));
    }
    SetupQuickTrees();
    SetupCssPickers();
    SetupWebTextCommands();
    SetupWebPreview();
    SetupTidyCommands();
    // The script menu's object element.
    if (TQvAction* a = FindAction(QStringLiteral("scriptOpenActiveXAction"))) {
        a->Category = QStringLiteral("Script");
        a->OnExecute = [this] { RunHtmlDlg(QStringLiteral("ExecuteHtmlActX"), cmdInsertTag, 0, -1, true); };
        a->OnUpdate = [this, a] { a->setEnabled(HtmlRuleFC()); };
        a->setEnabled(true);
    }
    // The meta dialog's help: the local topic, nothing when the help is not there.
    THtmlDlgFrame::OnHelpTopic = [self = QPointer<TMainForm>(this)](const QString& Topic) {
        // The handler is stored in the dialog class and can outlast this window; the guarded
        // pointer is null by then, and the request is dropped.
        if (!self) return;
        const QString data = GetUserDataFolder();
        // Both spellings are tried because file names may be case-sensitive; the first folder that
        // holds the topic wins.
        for (const char* folder : {"/help/", "/Help/"})
            if (QFileInfo(data + QLatin1String(folder) + Topic).isFile()) {
                self->ShowHelp(Topic, 0);
                return;
            }
    };
    // The paragraph sub-menu's own items.
    for (const THtmlMenuTag& t : kHtmlMenuTags)
        if (QAction* item = MenuItem(QString::fromLatin1(t.Item))) {
            item->setEnabled(true);
            item->setProperty("OwnHandler", true);
            // Passing this as the context ends the connection when the window is destroyed.
            connect(item, &QAction::triggered, this,
                    [this, t] { FHelper->InsertTag(QString::fromUtf8(t.Text), t.Closing, t.Caret, cmdInsertTag); });
        }
    // The menu in the table's order (its sub-menus were made before the table).
    if (QMenu* html = Menu(QStringLiteral("HtmlMenu"))) {
        int n = 0;
        const TMenuEntryDef* entries = MainMenuEntries(n);
        QList<QAction*> order;
        for (int i = 0; i < n; ++i)
            if (QLatin1String(entries[i].Parent) == QLatin1String("HtmlMenu"))
                if (QAction* a = MenuItem(QString::fromLatin1(entries[i].Name)); a && html->actions().contains(a)) order << a;
        // The table's items leave the menu first, so what actions() returns next is just the
        // remainder. A menu of S, B, A with a table order of A, B ends as A, B, S; removeAction
        // takes an action out without deleting it.
        for (QAction* a : order) html->removeAction(a);
        QList<QAction*> rest = html->actions();
        for (QAction* a : rest) html->removeAction(a);
        html->addActions(order);
        html->addActions(rest);
    }
}
