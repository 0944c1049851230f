// The markup text commands: PHP wrappings and inserts, PHPDoc, strip tags and line breaks, Html to Text and
// Text to Html, JSON, the HTML pastes; and the characters panel in the bottom dock.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "MainFormHtml.h"
#include "AbbreviationEngine.h"
#include "EmmetAbbreviationForm.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "app/commands/MainCommands.h"
#include "app/dialogs/Working.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/DataFolder.h"
#include "app/web/HtmlCharsDlg.h"
#include "common/HtmlConvert.h"
#include "DockPanels.h"
#include "Toolbars.h"
#include "Trace.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

// ---- pure parts

const TWebTextInsert* WebTextInserts(int& Count)
{
    // Closing counts the characters at the end of Text that belong behind the caret or the wrapped
    // text. In print ""; the last 2 are "; so the split falls between the quotes; the quoted line
    // feed takes 3, the backslash, the n and the closing quote, so wrapped text stands before the
    // escape; phpDoc1 takes 7 (break, star, break and the two end characters), which lands after
    // the first "* ". A changed Text needs its count changed too. The first 20 rows fill the quote
    // menu by position, so new rows go after them.
    static const TWebTextInsert table[] = {
        {"phpToPrint", "001", u"print \"\";", 2, false},
        {"phpToPrintEach", "002", u"print \"\";", 2, true},
        {"phpToEcho", "003", u"echo \"\";", 2, false},
        {"phpToEchoEach", "004", u"echo \"\";", 2, true},
        {"phpToSingle", "005", u"''", 1, false},
        {"phpToSingleEach", "006", u"''", 1, true},
        {"phpToDouble", "007", u"\"\"", 1, false},
        {"phpToDoubleEach", "008", u"\"\"", 1, true},
        {"phpToSingleLinefeed", "009", u"'\\n'", 3, false},
        {"phpToSingleLinefeedEach", "010", u"'\\n'", 3, true},
        {"phpToDoubleLinefeed", "011", u"\"\\n\"", 3, false},
        {"phpToDoubleLinefeedEach", "012", u"\"\\n\"", 3, true},
        {"phpToSingleCR", "013", u"'\\r'", 3, false},
        {"phpToSingleCREach", "014", u"'\\r'", 3, true},
        {"phpToDoubleCR", "015", u"\"\\r\"", 3, false},
        {"phpToDoubleCREach", "016", u"\"\\r\"", 3, true},
        {"phpToSingleTab", "017", u"'\\t'", 3, false},
        {"phpToSingleTabEach", "018", u"'\\t'", 3, true},
        {"phpToDoubleTab", "019", u"\"\\t\"", 3, false},
        {"phpToDoubleTabEach", "020", u"\"\\t\"", 3, true},
        {"phpBrace1", "", u"<?php  ?>", 3, false},
        {"phpBrace2", "", u"<?  ?>", 3, false},
        {"phpBrace3", "", u"<%  %>", 3, false},
        {"phpBrace4", "", u"<script language=\"php\"></script>", 9, false},
        {"phpCommentBlockAction", "", u"/*\r\n\r\n*/", 4, false},
        {"phpLineCommentAction", "", u"// ", 0, false},
        {"phpDoc1", "", u"/*\r\n* \r\n*\r\n*/", 7, false},
    };
    // The count follows the table, and the static storage keeps the returned pointer good for the
    // life of the program. Menu handlers rely on that when they hold on to an Item or the table
    // itself.
    Count = int(std::size(table));
    return table;
}

// Compares the names exactly, case included, and returns a pointer into the static table, so
// nobody frees it. An unknown name gives nullptr; Item itself must not be null, since strcmp reads
// it.
const TWebTextInsert* FindWebTextInsert(const char* Item)
{
    int n = 0;
    const TWebTextInsert* t = WebTextInserts(n);
    for (int i = 0; i < n; ++i)
        if (!std::strcmp(t[i].Item, Item)) return &t[i];
    return nullptr;
}

// The position of a tag also decides the object name of its menu action (index + 2, so phpDoc2 to
// phpDoc29). Inserting a tag in the middle renames the actions behind it.
const QStringList& PhpDocTags()
{
    static const QStringList tags = {"@abstract", "@access",   "@author",    "@category", "@copyright", "@deprecated", "@example",
                                     "@final",    "@filesource", "@global",  "@ignore",   "@internal",  "@license",    "@link",
                                     "@name",     "@package",  "@param",     "@return",   "@see",       "@since",      "@static",
                                     "@staticvar", "@subpackage", "@todo",   "@tutorial", "@uses",      "@var",        "@version"};
    return tags;
}

QString DocBlockText(const QStringList& Lines)
{
    QString s = QStringLiteral("/*\r\n");
    for (const QString& l : Lines) s += QStringLiteral("* ") + l + QStringLiteral("\r\n");
    return s + QStringLiteral("*/");
}

// Swaps the extension for .html and keeps the folder. While Exists reports the name as taken, a
// number is put between base and extension: a.txt gives a.html, then a001.html, a002.html and so
// on. Without an Exists function the first name is returned untested.
QString TextToHtmlName(const QString& Path, const std::function<bool(const QString&)>& Exists)
{
    // Only a dot of the file name counts, not one of a folder.
    const int slash = int(std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\')));
    // In dir.d/readme the last dot lies before the last slash, so the path stays whole and the
    // result is dir.d/readme.html.
    const int dot = int(Path.lastIndexOf(u'.'));
    const QString base = dot > slash ? Path.left(dot) : Path;
    QString name = base + QStringLiteral(".html");
    for (qint64 n = 1; Exists && Exists(name); ++n) {
        QString digits = QString::number(n);
        // Rounds the digit count up to a multiple of three: 7 has one digit, (1 + 2) / 3 * 3 = 3,
        // giving 007; 1000 has four, (4 + 2) / 3 * 3 = 6, giving 001000.
        const int width = int((digits.size() + 2) / 3 * 3);
        name = base + digits.rightJustified(width, u'0') + QStringLiteral(".html");
    }
    return name;
}

QString HtmlToTextName(const QString& Path)
{
    const QFileInfo fi(Path);
    const QString file = fi.fileName();
    const int dot = int(file.lastIndexOf(u'.'));
    return (dot >= 0 ? file.left(dot) : file) + QStringLiteral(".txt");
}

// ---- the commands

namespace {
// Null when there is no documents object, no active control, or the control is of another class.
// The commands below depend on this and test the result before they use it.
TQvMemo* ActiveQvMemo(TDocuments* D) { return qobject_cast<TQvMemo*>(D ? D->GetMemoControl() : nullptr); }
}  // namespace

// Looks the row up by name and lets EachLine choose between one insert for the selection and one
// per line. An unknown name or a missing helper makes the call do nothing.
void TMainForm::RunWebTextInsert(const char* Item)
{
    const TWebTextInsert* t = FindWebTextInsert(Item);
    if (!t || !FHelper) return;
    const QString text = QString::fromUtf16(t->Text);
    if (t->EachLine) FHelper->InsertTagOnEachLine(text, t->Closing, -1, cmdInsertTag);
    else FHelper->InsertTag(text, t->Closing, -1, cmdInsertTag);
}

// With a selection in a focused text memo, the selected lines themselves become the body of the
// comment block. In the other cases the empty phpDoc1 template is inserted.
void TMainForm::phpDocumentorActionExecute()
{
    auto* memo = ActiveQvMemo(FDocuments.get());
    if (memo && FCommands && FCommands->HasTextMemoFocus(false, false, false) && memo->CanCopy() && !memo->SyncEdit()) {
        // Whole lines: from the start of the first touched line to the end of the last.
        const int first = std::min(memo->SelStartY(), memo->SelEndY()), last = std::max(memo->SelStartY(), memo->SelEndY());
        QStringList lines;
        for (int y = first; y <= last && y < memo->LineCount(); ++y) lines << memo->LineText(y);
        // The selection is widened to exactly the lines just collected, so the block built from
        // them takes the place of whole lines and no half line is left beside it.
        memo->SetSelection2(0, first, int(memo->LineText(last).size()), last, false, false);
        memo->InsertText(DocBlockText(lines), false);
        return;
    }
    RunWebTextInsert("phpDoc1");
}

void TMainForm::RemoveTagsActionExecute()
{
    // If a macro is being recorded it has to be stopped first; when StopMacroRecording returns
    // false the command ends with nothing changed.
    if (FMacroRecording && !StopMacroRecording()) return;
    auto* source = ActiveQvMemo(FDocuments.get());
    if (!source || !FDocuments) return;
    // The selection when there is one, else the whole document.
    const QString text = source->CanCopy() ? source->Selection() : source->MemoText();
    // A new document as File > New makes it (the new-document encoding and line breaks), not ANSI with CR LF.
    TQvDocumentMemo* target = FDocuments->NewDefaultTextFile(HtmlToTextName(source->FilePath()));
    // The cast and its test come before SuspendThread(true), so the early return cannot leave the
    // new memo suspended.
    auto* memo = qobject_cast<TQvMemo*>(target);
    if (!memo) return;
    memo->SuspendThread(true);
    // The text's own breaks would choose the style again: the new document's stays.
    const TSysTextType breaks = memo->Lines()->SysTextType();
    memo->SetText(THtmlToText().Convert(text));
    // Must follow SetText and use the value read before it, as otherwise the breaks of the
    // converted text would decide the style.
    memo->Lines()->SetNewlineType(breaks);
    memo->LinesChanged(true, true, true);
    // The undo list is emptied after the text is in, so undo cannot step back to the empty new
    // document. The modified flag is then set, as the converted text has not been saved yet.
    memo->ClearUndoList();
    memo->SetModified(true);
    memo->SuspendThread(false);
}

// Works on the whole source document, not on its selection, and leaves the source text as it is.
// The source is fetched before the new file is made, because the active memo may be a different
// one afterwards.
void TMainForm::ConvertTextToHtml(bool BlackWhite)
{
    if (FMacroRecording && !StopMacroRecording()) return;
    auto* source = ActiveQvMemo(FDocuments.get());
    if (!source || !FDocuments) return;
    // Lives until the function returns, so its scope also covers the early return below.
    TWorkingScope working;
    // The name is built from the full source path, so the page is meant for the folder of the
    // source, and files already on disk push it on to a numbered name.
    const QString name = TextToHtmlName(source->FilePath(), [](const QString& F) { return QFileInfo::exists(F); });
    // The page declares the source's code page as its charset: it is written in that code page too.
    auto* memo = qobject_cast<TQvMemo*>(FDocuments->NewTextFile(name, int(source->Lines()->CodePage()), source->UseBOM()));
    if (!memo || !memo->Lines()) return;
    memo->SuspendThread(true);
    if (BlackWhite) source->SetListAsHtmlBW(*memo->Lines());
    else source->SetListAsHtml(*memo->Lines());
    memo->LinesChanged(false, true, true);
    memo->SetModified(true);
    memo->SuspendThread(false);
}

bool TMainForm::WebDocumentView() const { return HtmlEditorPageWithDocument(); }

// Indentation inside a selection is kept here, since StripIndents is false.
void TMainForm::WrapWithAbbreviationInputActionExecute()
{
    WrapWithAbbreviationInput(ActiveQvMemo(FDocuments.get()), false);
}

namespace {
// Line breaks are not blanks here. The stripping loop in WrapWithAbbreviationInput needs that: an
// indented empty line loses its blanks but keeps its break.
bool IsLeadingBlank(QChar C) { return C == u' ' || C == u'\t' || C == QChar(0xA0); }
}  // namespace

// Asks for an abbreviation, takes the selection (or the caret line without its indentation) as the
// content to wrap, and inserts the expansion. StripIndents matters only when there is a selection.
void TMainForm::WrapWithAbbreviationInput(TQvMemo* Memo, bool StripIndents)
{
    // exec() below runs its own event loop, in which the memo can be destroyed. The guarded
    // pointer turns null in that case, and it is tested again after the dialog closes.
    const QPointer<TQvMemo> memo = Memo;
    if (!memo || !FAbbreviationEngine || ProgramClosing()) return;
    // The dialog is made on first use and kept for later calls, with this window as its parent.
    // Its preview callback therefore captures only the window and not the memo of the first call.
    if (!FAbbrevInputForm)
        FAbbrevInputForm = new TEmmetAbbreviationForm(
            this, SettingsIni.get(),
            [this](const QString& Abbrev) {
                QString title;
                bool multi = false;
                return AbbreviationPreview(Abbrev, true, title, false, multi);
            },
            [this] { return height(); });
    // Puts the dialog at the top left corner of the memo, one pixel in, converted to screen
    // coordinates because move() on a top-level window expects them.
    FAbbrevInputForm->move(memo->mapToGlobal(QPoint(1, 0)));
    if (FAbbrevInputForm->exec() != QDialog::Accepted || !memo) return;
    QString selected;
    if (!memo->CanCopy()) {
        // The caret line without its indentation (blanks, tabs, no-break spaces).
        const int y = memo->CurY();   // the caret's line (CaretY is its pixel row)
        const QString line = memo->LineText(y);
        int x = 0;
        while (x < line.size() && IsLeadingBlank(line.at(x))) ++x;
        // For a line of two tabs followed by text, x is 2 and the selection runs from column 2 to
        // the line end, so the tabs stay in front of the result. On a line of blanks only, x
        // reaches the line size and the selection is empty.
        memo->SetSelection2(x, y, int(line.size()), y, false, false);
        selected = memo->Selection();
    } else {
        selected = memo->Selection();
        if (StripIndents) {
            // Each line's indentation goes; the breaks between the lines stay as they are.
            QString stripped;
            // Stripping can only shorten the text, so this one allocation is enough.
            stripped.reserve(selected.size());
            // Starts true so that blanks at the very beginning of the selection go too, even when
            // the selection starts in the middle of a line.
            bool lineStart = true;
            for (const QChar c : std::as_const(selected)) {
                if (lineStart && IsLeadingBlank(c)) continue;
                // Testing both characters covers LF, CR and CR LF breaks. With two blanks, "a b",
                // CR LF, a tab and "c", the result is "a b", CR LF, "c": the blank between a and b
                // stays because lineStart is false by then.
                lineStart = c == u'\n' || c == u'\r';
                stripped += c;
            }
            selected = stripped;
        }
    }
    const QString abbrev = FAbbrevInputForm->ComboBox1->currentText();
    QString profile;
    bool multi = false;
    // Expand also fills profile and multi; multi is handed on to the insertion, while profile is
    // not used further here.
    const QString text = FAbbreviationEngine->Expand(memo, abbrev, selected, profile, multi);
    // An empty expansion inserts nothing, so the content stays in place, though a caret line
    // selected above remains selected.
    if (!text.isEmpty()) memo->InsertExpandedAbbreviation(text, multi);
    memo->setFocus();
}

// ---- the characters panel

void TMainForm::tbCharsClick()
{
    // The form is requested before the panel is looked up. If there is no such dock panel or no
    // dock manager, the click shows nothing.
    if (FHelper) FHelper->CreateSymbolForm();
    if (QDockWidget* p = DockPanel(QStringLiteral("BottomPanelSymbols")); p && LMDDockManager1) LMDDockManager1->ShowPanel(p);
}

// Meant to run once: it creates menus and adds connections, so a second run would make clicks act
// twice. The menus have to be built before the toolbar buttons that receive them.
void TMainForm::SetupWebTextCommands()
{
    // Gives an existing action its handler and its enabling rule, and returns it. A name that
    // FindAction does not know returns null and binds nothing, so callers that use the result must
    // test it.
    auto bind = [this](const char* Name, std::function<void()> Run, std::function<bool()> Enabled) {
        TQvAction* a = FindAction(QString::fromLatin1(Name));
        if (!a) return a;
        // Only an empty category is filled. The test is case-sensitive: phpLineCommentAction goes
        // to PHP, while PasteHTMLAction starts with a capital P and goes to Html.
        if (a->Category.isEmpty()) a->Category = Name[0] == 'p' && Name[1] == 'h' ? QStringLiteral("PHP") : QStringLiteral("Html");
        a->OnExecute = std::move(Run);
        // The rule is evaluated on each update, not now, so the state follows the active document
        // and the focus. Until the first update the action counts as enabled.
        a->OnUpdate = [a, Enabled] { a->setEnabled(Enabled()); };
        a->setEnabled(true);
        return a;
    };
    auto notCompare = [this] { return FCommands && !FCommands->IsMemoInCompareMode(nullptr); };
    auto textFocus = [this](bool Sync) { return FCommands && FCommands->HasTextMemoFocus(Sync, false, false); };
    // Document view, text focus (not in synchronised editing), not compare mode.
    auto ruleP = [this, textFocus, notCompare] { return !ProgramClosing() && WebDocumentView() && textFocus(true) && notCompare(); };
    // True only when the second main page (index 1) is current, no external memo is active, and
    // the active document view has at least one page open.
    auto mainPage = [this] {
        if (!FDocuments || FDocuments->FActiveExternalMemo || !ElMainPageControl || ElMainPageControl->currentIndex() != 1) return false;
        TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        return pc && pc->PageCount() > 0;
    };
    bind("phpLineCommentAction", [this] { RunWebTextInsert("phpLineCommentAction"); }, ruleP);
    bind("phpCommentBlockAction", [this] { RunWebTextInsert("phpCommentBlockAction"); }, ruleP);
    bind("phpDocumentorAction", [this] { phpDocumentorActionExecute(); }, ruleP);
    // Uses mainPage in place of the document view test of ruleP, and inserts the first of the four
    // delimiter pairs.
    bind("phpInsertBraceAction", [this] { RunWebTextInsert("phpBrace1"); },
         [this, mainPage, textFocus, notCompare] { return !ProgramClosing() && mainPage() && textFocus(true) && notCompare(); });
    // Not done through bind, which would replace OnExecute as well; only the enabling rule is set
    // here.
    if (TQvAction* tree = FindAction(QStringLiteral("phpOpenTreeAction"))) tree->OnUpdate = [tree, ruleP] { tree->setEnabled(ruleP()); };
    bind("StripTagsAction", [this] { if (auto* m = ActiveQvMemo(FDocuments.get())) m->acnStripTags(); },
         [textFocus, notCompare] { return textFocus(true) && notCompare(); });
    // Needs a selection and no synchronised editing; focus and compare mode are not part of this
    // rule.
    bind("AddHtmlLineBreaksAction", [this] { if (auto* m = ActiveQvMemo(FDocuments.get())) m->acnAddHtmlLineBreaks(); },
         [this] {
             auto* m = ActiveQvMemo(FDocuments.get());
             return m && m->CanCopy() && !m->SyncEdit();
         });
    bind("RemoveTagsAction", [this] { RemoveTagsActionExecute(); }, [this] {
        auto* m = ActiveQvMemo(FDocuments.get());
        return WebDocumentView() && m && m->IsHtml();
    });
    auto jsonRule = [this] {
        auto* m = ActiveQvMemo(FDocuments.get());
        return WebDocumentView() && m && !m->BinaryMode() && !m->TextDiffMode();
    };
    bind("JSONPrettyPrintAction", [this] {
        // The macro is stopped before the memo is fetched, and a refusal leaves the JSON text
        // untouched.
        if (FMacroRecording && !StopMacroRecording()) return;
        if (auto* m = ActiveQvMemo(FDocuments.get())) m->acnJSONPrettyPrint(true);
    }, jsonRule);
    bind("JSONMinifyAction", [this] {
        if (FMacroRecording && !StopMacroRecording()) return;
        if (auto* m = ActiveQvMemo(FDocuments.get())) m->acnJSONMinify(true);
    }, jsonRule);
    bind("PasteHTMLAction", [this] {
        auto* m = ActiveQvMemo(FDocuments.get());
        // Focus is tested again when the command runs, since the enabled state comes from the last
        // update and the focus may have moved since then.
        if (m && m->hasFocus()) m->PasteFromClipboardHTML();
    }, [this, notCompare] {
        // mimeData() can return null, so d is tested before hasHtml() is asked.
        const QMimeData* d = QApplication::clipboard()->mimeData();
        return WebDocumentView() && d && d->hasHtml() && FCommands && FCommands->HasMemoFocus(false) && notCompare();
    });
    bind("PasteRTF2HTMLAction", [this] {
        auto* m = ActiveQvMemo(FDocuments.get());
        // The rule of this paste does not look at the clipboard, unlike the HTML paste, so the
        // action can be enabled with no RTF there.
        if (m && m->hasFocus()) m->PasteFromClipboardRTF2HTML();
    }, [this, notCompare] { return WebDocumentView() && FCommands && FCommands->HasTextMemoFocus(false, false, true) && notCompare(); });
    bind("WrapWithAbbreviationInputAction", [this] { WrapWithAbbreviationInputActionExecute(); },
         [textFocus, notCompare] { return textFocus(false) && notCompare(); });
    if (QAction* m = MenuItem(QStringLiteral("EmmetOptions"))) {
        m->setEnabled(true);
        m->setProperty("OwnHandler", true);
        // The options are edited as text: the settings file from the user data folder is opened as
        // a document.
        connect(m, &QAction::triggered, this, [this] {
            if (FDocuments)
                FDocuments->LoadFile(GetUserDataFolder() + QStringLiteral("/Data/SnippetsConfig.ini"), 50001, false, false, true, 0,
                                     0, false, false, false, QString(), false, true, QString(), nullptr, false);
        });
    }
    for (const char* item : {"ConvertHtmlSyntax", "ConvertHtmlBW"})
        if (QAction* m = MenuItem(QString::fromLatin1(item))) {
            m->setEnabled(true);
            m->setProperty("OwnHandler", true);
            // "ConvertHtml" has 11 characters, so index 11 is the first one that differs: S for
            // Syntax, B for BW. A further item in this list must keep that prefix.
            const bool bw = item[11] == 'B';
            connect(m, &QAction::triggered, this, [this, bw] { ConvertTextToHtml(bw); });
        }

    // The menus: quotes and output, PHPDoc, code delimiters.
    auto menu = [this](const char* Name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(Name));
        // Font and options are applied at each opening rather than once, so later changes of the
        // settings reach the menu.
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            ApplyMenuFontToPopup(m);
            if (FHelper) FHelper->SetPopMenuOptions(m);
        });
        return m;
    };
    ElPhpToMenu = menu("ElPhpToMenu");
    int n = 0;
    const TWebTextInsert* t = WebTextInserts(n);
    // The 20 quote and output rows, from phpToPrint to phpToDoubleTabEach. The table must keep at
    // least that many, in this order.
    for (int i = 0; i < 20; ++i) {
        QAction* a = ElPhpToMenu->addAction(QString::fromLatin1(t[i].Item));
        a->setObjectName(QString::fromLatin1(t[i].Item));
        const char* item = t[i].Item;
        connect(a, &QAction::triggered, this, [this, item] { RunWebTextInsert(item); });
    }
    // Captions are looked up at each opening, so a changed language shows without rebuilding the
    // menu. The actions are found by the object name given above, and the current caption is
    // passed as the default.
    connect(ElPhpToMenu, &QMenu::aboutToShow, this, [this, t] {
        for (int i = 0; i < 20; ++i)
            if (QAction* a = ElPhpToMenu->findChild<QAction*>(QString::fromLatin1(t[i].Item)))
                a->setText(LanguageText(QStringLiteral("PHP"), QString::fromLatin1(t[i].Key), a->text()));
    });
    ElphpDocMenu = menu("ElphpDocMenu");
    QAction* doc1 = ElphpDocMenu->addAction(QStringLiteral("DocBlock"));
    doc1->setObjectName(QStringLiteral("phpDoc1"));
    // Goes through phpDocumentorActionExecute and not straight to the phpDoc1 row, so this entry
    // also turns selected lines into a block.
    connect(doc1, &QAction::triggered, this, [this] { phpDocumentorActionExecute(); });
    ElphpDocMenu->addSeparator();
    for (int i = 0; i < PhpDocTags().size(); ++i) {
        const QString tag = PhpDocTags().at(i);
        QAction* a = ElphpDocMenu->addAction(tag);
        a->setObjectName(QStringLiteral("phpDoc%1").arg(i + 2));
        connect(a, &QAction::triggered, this, [this, tag] {
            // A closing count of 0 means the whole tag is the opening part, with nothing to go
            // behind the caret.
            if (FHelper) FHelper->InsertTag(tag, 0, -1, cmdInsertTag);
        });
    }
    ElPhpBraceMenu = menu("ElPhpBraceMenu");
    const struct {
        const char* Item;
        const char* Caption;
    } braces[] = {{"phpBrace1", "<?php?>"}, {"phpBrace2", "<?...?>"}, {"phpBrace3", "<%...%>"},
                  {"phpBrace4", "<script language=\"php\">...</script>"}};
    for (int i = 0; i < 4; ++i) {
        // Separators before entries 1 and 3 give three groups: the full PHP tag, the two short
        // forms, and the script element.
        if (i == 1 || i == 3) ElPhpBraceMenu->addSeparator();
        QAction* a = ElPhpBraceMenu->addAction(QString::fromLatin1(braces[i].Caption));
        a->setObjectName(QString::fromLatin1(braces[i].Item));
        // The handler captures the literal's address, which stays valid. A reference to braces
        // would not, since that array ends with this function.
        const char* item = braces[i].Item;
        connect(a, &QAction::triggered, this, [this, item] { RunWebTextInsert(item); });
    }
    // The quote menu opens one pixel below its button with its first item selected.
    bind("phpToPHPAction", [this] {
        // The button is created further down, and only if the general toolbar exists, so the
        // handler reads etPHPto when it runs and gives up if it is null.
        if (!etPHPto) return;
        // In a right-to-left layout the point is the right edge of the button, otherwise the left
        // one.
        const QPoint at = etPHPto->mapToGlobal(QPoint(layoutDirection() == Qt::RightToLeft ? etPHPto->width() : 0, etPHPto->height() + 1));
        if (!ElPhpToMenu->actions().isEmpty()) ElPhpToMenu->setActiveAction(ElPhpToMenu->actions().first());
        // value(0) yields null for an empty menu instead of failing, and popup then opens without
        // an entry to align to the point.
        ElPhpToMenu->popup(at, ElPhpToMenu->actions().value(0));
    }, ruleP);
    if (ToolBarGeneral) {
        etPHPto = AddToolbarButton(ToolBarGeneral, QStringLiteral("etPHPto"), FindAction(QStringLiteral("phpToPHPAction")),
                                   QStringLiteral("format-text-code|P\""));
        etPHPto->setProperty("ActionName", QStringLiteral("phpToPHPAction"));
        etPHPto->setMenu(ElPhpToMenu);
        // In this mode the main part of the button runs its action and only the arrow opens the
        // menu.
        etPHPto->setPopupMode(QToolButton::MenuButtonPopup);
        etPHPDocumentor = AddToolbarButton(ToolBarGeneral, QStringLiteral("etPHPDocumentor"), FindAction(QStringLiteral("phpDocumentorAction")),
                                           QStringLiteral("text-x-generic-template|edit-comment|code-context"));
        etPHPDocumentor->setProperty("ActionName", QStringLiteral("phpDocumentorAction"));
        etPHPDocumentor->setMenu(ElphpDocMenu);
        etPHPDocumentor->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The twelve quote items of the enclose menu.
    if (ElPopupEnclose) {
        static const char* const pairs[][2] = {
            {"TextToSingle", "phpToSingle"}, {"TextToSingleEach", "phpToSingleEach"}, {"TextToDouble", "phpToDouble"},
            {"TextToDoubleEach", "phpToDoubleEach"}, {"TextToSingleLinefeed", "phpToSingleLinefeed"},
            {"TextToSingleLinefeedEach", "phpToSingleLinefeedEach"}, {"TextToDoubleLinefeed", "phpToDoubleLinefeed"},
            {"TextToDoubleLinefeedEach", "phpToDoubleLinefeedEach"}, {"TextToSingleCR", "phpToSingleCR"},
            {"TextToSingleCREach", "phpToSingleCREach"}, {"TextToDoubleCR", "phpToDoubleCR"}, {"TextToDoubleCREach", "phpToDoubleCREach"}};
        // Each entry of the enclose menu runs the same table row as its counterpart in the quote
        // menu. The tab rows have no entry here, and a name missing from the menu is skipped.
        for (const auto& p : pairs)
            if (QAction* a = ElPopupEnclose->findChild<QAction*>(QString::fromLatin1(p[0]))) {
                a->setEnabled(true);
                const char* item = p[1];
                connect(a, &QAction::triggered, this, [this, item] { RunWebTextInsert(item); });
            }
    }

    // The characters panel.
    PanelCreators.insert(QStringLiteral("BottomPanelSymbols"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        auto* form = new THtmlCharsDialog(GetUserDataFolder(), Host);
        form->HasEditor = [this] { return ActiveQvMemo(FDocuments.get()) != nullptr; };
        form->IsHtml = [this] {
            auto* m = ActiveQvMemo(FDocuments.get());
            return m && m->IsHtml();
        };
        // DOS documents hold their bytes as characters; a Windows or other single-byte document is 8-bit too,
        // its text decoded (code 128 of Windows-1252 is the euro sign, saved back as that byte).
        form->AsciiCodePage = [this] {
            auto* m = ActiveQvMemo(FDocuments.get());
            if (!m || m->BinaryMode()) return -1;
            // The || binds tighter than the ?:, so either property is enough to return the code
            // page. A Windows-1252 document gives 1252; -1 stands for no 8-bit page, as with no
            // document, binary mode or a multi-byte encoding.
            return m->IsASCII() || IsSingleByteCodePage(m->CodePage()) ? m->CodePage() : -1;
        };
        form->AsciiHoldsBytes = [this] {
            auto* m = ActiveQvMemo(FDocuments.get());
            return m && m->IsASCII();
        };
        form->OnInsert = [this](const QString& Text, bool Char) {
            auto* m = ActiveQvMemo(FDocuments.get());
            if (!m) return;
            // The macro gets its item here, with the kind of insert kept: a single character or a
            // string.
            if (m->RecordMacro() && m->MacroHolder()) m->MacroHolder()->AddItem(Char ? cmdInsertChar : cmdInsertString, 0, Text);
            const bool recording = m->RecordMacro();
            // Recording is off during InsertText so that the insert is not recorded a second time,
            // and it is turned on again only if it was on before.
            if (recording) m->SetRecordMacro(false);
            m->InsertText(Text, false);
            if (recording) m->SetRecordMacro(true);
            m->setFocus();
            if (TraceMode > 0) {
                // The trace file is 8-bit: characters beyond ASCII stand as their codes.
                QString shown;
                // é is written as U+00E9. A character beyond the 16-bit range is two QChars and
                // appears as two codes, U+1F600 as U+D83DU+DE00.
                for (const QChar c : Text)
                    shown += c.unicode() < 0x7F ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
                WriteDebugTrace(QStringLiteral("HtmlChars() - Inserted: ") + shown);
            }
        };
        form->OnHint = [](const QString& Hint) { WriteDebugTrace(QStringLiteral("HtmlChars() - Hint: ") + Hint); };
        // The page's cells are in place where the panel shows: a click on them now inserts what they show.
        form->OnFilled = [form](int Index, int CodePage) {
            if (TraceMode > 0)
                WriteDebugTrace(QStringLiteral("HtmlChars() - Page %1 | CP=%2").arg(Index).arg(CodePage) +
                                TraceRect(form->StringGrid[Index], form->StringGrid[Index]->rect()));
        };
        form->Text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
        form->HasMenuSection = [this] { return FHelper && FHelper->FLanguage.HasSection(u"Menu"); };
        return form;
    });
    TQvAction* chars = bind("HtmlCharsAction", [this] { tbCharsClick(); }, [this] { return FCommands && FCommands->HasMemoFocus(false); });
    // The characters button was made before its command: its main part runs the command from here.
    if (QToolButton* b = ToolBar ? ToolBar->findChild<QToolButton*>(QStringLiteral("TBChars")) : nullptr; b && chars)
        connect(b, &QToolButton::clicked, this, [this, chars] {
            // The click does not pass through the action's own enabled check, so the state is
            // refreshed first and the command runs only if its rule holds now.
            FActionList->Update(chars);
            if (chars->isEnabled()) FActionList->Execute(chars);
        });
}
