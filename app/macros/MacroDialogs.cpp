/*
 * Builds the macro manager, the macro script editor and the box that asks how often to play a
 * macro. The manager keeps its data in the rows of its tree: showEvent fills them from the list
 * file, and SaveMacroList turns them back into lines. Edit opens the script editor on one macro's
 * file; the editor converts stored lines to a script when it loads and back again in Done. Keys
 * pressed in the shortcut field pass through an event filter, and FindShortcutOwner decides
 * whether Assign is enabled. SavePath, FilePath and the cursor numbers must be set before a dialog
 * shows, because the show handlers read them.
 */
#include "app/macros/MacroDialogs.h"

#include "app/macros/MacroFiles.h"
#include "app/macros/MacroScript.h"
#include "app/settings/ShortcutCapture.h"
#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/Colors.h"
#include "platform/Exception.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The settings section that holds the numbered browser entries FindShortcutOwner walks through.
const QString kCustomize = QStringLiteral("Customize");

// An empty Text function is allowed and gives the default, so the dialogs work without a language
// table. Section and key are read as Latin-1, but the default as UTF-8, so a default may hold
// characters outside ASCII.
QString Lookup(const TMacroTextLookup& Text, const char* Section, const char* Key, const char* Default)
{
    const QString d = QString::fromUtf8(Default);
    return Text ? Text(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
}

// An action may have several secondary shortcuts; only the first one takes part in the search for
// an owner. Empty when there is none, which is why the caller checks that its own text is not
// empty before comparing.
QString FirstSecondary(const IKeyboardActions& A, const QAction* Action)
{
    const QStringList s = A.ActionSecondaryShortCuts(Action);
    return s.isEmpty() ? QString() : s.first();
}

// Sets the two colours and leaves the other fields of the style as TCharStyle makes them.
TCharStyle Plain(TColor Text, TColor Back)
{
    TCharStyle c;
    c.TextColor = Text;
    c.BkColor = Back;
    return c;
}

// Info serves as the name too. The words are sorted once, after the last one is added, and with
// the case rule already set. The caller owns the group until it moves it into the styles'
// KeyWords.
std::unique_ptr<TKeyWord> Group(const char* Info, TColor Color, const QStringList& Words)
{
    auto g = std::make_unique<TKeyWord>();
    g->Info = QString::fromLatin1(Info);
    g->Name = g->Info;
    g->Color = Color;
    g->ColorBk = clNone;
    g->KeyWords->SetCaseSensitive(false);
    for (const QString& w : Words) g->KeyWords->Add(w);
    g->KeyWords->Sort();
    return g;
}

// The in-code definition "QvMacro": strings, "//" comments, numbers and the four keyword groups, coloured from
// the active colour theme; its companion file's [UserMenu] lists every command name for Ctrl+Space.
void SetupMacroSyntax(TQvMemo* Memo, const QString& DataFolder, TCustomIniFile* Settings)
{
    // The colours stand in a section named after the active theme: with ActiveTheme "Windows" it
    // is "Theme_Windows", which is also the choice without settings.
    const QString theme = QStringLiteral("Theme_") +
                          (Settings ? Settings->ReadString(QStringLiteral("VisualThemes"), QStringLiteral("ActiveTheme"), QStringLiteral("Windows"))
                                    : QStringLiteral("Windows"));
    // Without settings the default is used as it stands; with them it is the fallback of the read,
    // passed through int because the file holds colours as integers.
    auto color = [&](const char* Key, TColor Default) {
        return Settings ? TColor(Settings->ReadInteger(theme, QString::fromLatin1(Key), int(Default))) : Default;
    };
    const TColor back = color("DefaultColorBk", clWindow);
    // Held by the unique_ptr until the memo is known to have taken it, so the early return below
    // frees it.
    std::unique_ptr<TQvCustomMemoStyles> styles;
    if (DataFolder.isEmpty()) {
        styles = std::make_unique<TQvCustomMemoStyles>(nullptr);
    } else {
        // The folder is made before the styles are given a file inside it. Without a data folder
        // the styles get no file name, and the completion list further down is written only if
        // there is a SynIni.
        QDir().mkpath(DataFolder + QStringLiteral("/temp"));
        styles = std::make_unique<TQvCustomMemoStyles>(nullptr, DataFolder + QStringLiteral("/temp/QvMacro.ini"));
    }
    TQvCustomMemoStyles& st = *styles;
    st.SyntaxName = QStringLiteral("QvMacro");
    st.StringSymbol = u'"';
    st.String2Symbol = QChar();
    st.CharSymbol = QChar();
    st.StringLine = true;
    st.LineCommentA = QStringLiteral("//");
    st.Symbols = QStringLiteral(",.-+/*!#%&()=?[]{}<>");
    st.NumericChars = QStringLiteral("0123456789");
    st.NumbersAsSymbols = false;
    st.AutoCompleteTags = st.AddProjectClassesToCompletion = false;
    st.StringStyle = Plain(color("StringColor", 0x800080), back);
    st.SymbolsStyle = Plain(color("SymbolColor", 0x800080), back);
    st.CommentStyle = Plain(color("CommentColor", 0x808080), back);
    st.LineCommentStyle = Plain(color("LineCommentColor", 0x808080), back);
    st.NumberStyle = Plain(color("NumberColor", 0xFF00FF), back);
    st.TextColor = color("TextColor", 0x000000);
    st.TextColorBK = back;
    st.BkColor = back;
    st.SelColor = color("SelectionColor", clHighlightText);
    st.SelBkColor = color("SelectionColorBk", clHighlight);
    // The same colour as the background, so the line of the cursor does not stand out.
    st.LineHighlightColor = back;
    QStringList conditions;
    // Takes the names from the command table instead of repeating them. This needs the condition
    // commands to stay contiguous between these two enumerators: a condition placed outside the
    // range loses its colour, and another command placed inside gains it. The two closing words
    // are added by hand.
    for (int c = if_char_equal_to; c <= if_var_lesser_than; ++c) conditions << MacroCmdName(c);
    conditions << QStringLiteral("end_if") << QStringLiteral("else_do");
    st.KeyWords.push_back(Group("Macro loops", color("Keyword1Color", 0x800080), {"loop_x", "end_loop"}));
    st.KeyWords.push_back(Group("Macro conditions", color("Keyword2Color", 0xFF0000), conditions));
    st.KeyWords.push_back(Group("Macro misc", color("Keyword3Color", 0x008000),
                                {"_ExitLoop", "_ExitMacro", "opt_ColumnModeOn", "opt_ColumnModeOff", "opt_InsertMode",
                                 "opt_OverwriteMode", "opt_SelectionModeOn", "opt_SelectionModeOff"}));
    st.KeyWords.push_back(Group("Macro var", color("Keyword4Color", 0x0000FF),
                                {"var_int", "varIncrement", "varDecrement", "varIntToClipboard"}));
    if (st.SynIni) {
        try {
            // Erased first, so that entries of an earlier, longer command list do not stay behind
            // the ones written now. The keys count from 1 while the commands count from 0: command
            // 0 goes to key "1", and the last one to the key equal to kMacroCmdCount.
            st.SynIni->EraseSection(QStringLiteral("UserMenu"));
            for (int i = 0; i < kMacroCmdCount; ++i)
                st.SynIni->WriteString(QStringLiteral("UserMenu"), QString::number(i + 1),
                                       MacroCmdName(i) + u'|' + MacroCmdName(i) + QStringLiteral("+3"));
        } catch (const Exception&) {
            // The completion list is a convenience; the editor works without it.
        }
    }
    Memo->SetCaseSensitive(false);
    Memo->SetTagsCaseSensitive(false);
    TQvCustomMemoStyles* installed = styles.get();
    Memo->SetSyntaxStyles(installed);
    // If the memo holds some other styles object, ours was not taken and the unique_ptr deletes it
    // on return. Only past this check is ownership given up; releasing earlier would leak the
    // object, and keeping it would delete styles the memo still uses.
    if (Memo->SyntaxStyles() != installed) return;
    styles.release();
    Memo->SetSyntaxStylesThread(installed);
}

}  // namespace

// Returns true when the shortcut is free; otherwise false, with Owner naming the first holder
// found. Actions are searched before the browser entries, and either source may be null and is
// then skipped. Rows of the macro manager are not looked at here: two rows with one shortcut are
// settled by ClearShortcutElsewhere.
bool FindShortcutOwner(const IKeyboardActions* Actions, TCustomIniFile* Settings, const TMacroTextLookup& Text,
                       const QString& ShortcutText, QString& Owner)
{
    Owner.clear();
    const Word s = KeyTextToShortCut(ShortcutText);
    if (Actions) {
        for (QAction* a : Actions->KeyActions()) {
            // Main shortcuts are compared as codes, secondary ones as text. A code of 0 means no
            // shortcut and must not match, or each action without a shortcut would count as an
            // owner. The text comparison still works for a secondary shortcut that has no code of
            // its own.
            const bool holds = (s != 0 && Actions->ActionShortCut(a) == s) ||
                               (!ShortcutText.isEmpty() && FirstSecondary(*Actions, a) == ShortcutText);
            if (!holds) continue;
            const QString hint = Actions->ActionHint(a);
            // Two hints serve as markers rather than help texts: "#" gives an owner under Tools
            // and the currency sign one under Macros, as in "Macros (caption)". With other hints
            // the caption alone names the owner.
            if (hint == u"#")
                Owner = Lookup(Text, "Options Side", "036", "Tools") + QStringLiteral(" (") + Actions->ActionCaption(a) + u')';
            else if (hint == QStringLiteral("\u00A4"))
                Owner = Lookup(Text, "Macro", "001", "Macros") + QStringLiteral(" (") + Actions->ActionCaption(a) + u')';
            else {
                // The command's caption as the menus show it; the internal name ("DeleteSentenceAction") only
                // for an action without one.
                QString caption = Actions->ActionCaption(a).section(u'\t', 0, 0);
                // The doubled ampersand is parked as character 1 before single ones are removed;
                // otherwise it would vanish with them. "Find && &Replace" becomes "Find &
                // Replace". The shortcut part behind a tab has been cut off already.
                caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
                Owner = caption.trimmed().isEmpty() ? a->objectName() : caption.trimmed();
            }
            return false;
        }
    }
    // A code of 0 is kept out, since it would match each browser entry whose own shortcut text
    // gives 0.
    if (Settings && s != 0) {
        // Entries are numbered without gaps: the loop ends at the first number whose key does not
        // exist. A key that exists with an empty value is skipped, and the search goes on behind
        // it. For number 2 the keys are "Browser2", "Browser2Shortcut" and "Browser2Name"; without
        // a name the owner is shown as "Browser2".
        for (int n = 1; Settings->ValueExists(kCustomize, QStringLiteral("Browser%1").arg(n)); ++n) {
            const QString key = QStringLiteral("Browser%1").arg(n);
            if (Settings->ReadString(kCustomize, key, QString()).isEmpty()) continue;
            if (KeyTextToShortCut(Settings->ReadString(kCustomize, key + QStringLiteral("Shortcut"), QString())) != s) continue;
            Owner = Settings->ReadString(kCustomize, key + QStringLiteral("Name"), key);
            return false;
        }
    }
    return true;
}

// ---- play N times

TPlayMacroNTimesForm::TPlayMacroNTimesForm(const TMacroTextLookup& Text, QWidget* Parent) : QDialog(Parent), FText(Text)
{
    setObjectName(QStringLiteral("PlayMacroNTimesForm"));
    auto* grid = new QGridLayout(this);
    // The array counts from 0 and the object names from 1: Labels[0] is "TntLabel1" and Labels[9]
    // is "TntLabel10".
    for (int i = 0; i < 10; ++i) {
        Labels[i] = new QLabel(this);
        Labels[i]->setObjectName(QStringLiteral("TntLabel%1").arg(i + 1));
    }
    // The headings of the three blocks: cursor position, selection and document.
    for (int i : {0, 3, 6}) {
        QFont f = Labels[i]->font();
        f.setBold(true);
        Labels[i]->setFont(f);
    }
    txtNumber = new QLineEdit(QStringLiteral("0"), this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtMax = new QLineEdit(QStringLiteral("0"), this);
    txtMax->setObjectName(QStringLiteral("txtMax"));
    // Both radio buttons have the form as parent, so Qt makes them exclusive without a button
    // group.
    cbNumber = new QRadioButton(this);
    cbNumber->setObjectName(QStringLiteral("cbNumber"));
    cbNumber->setChecked(true);
    cbEOF = new QRadioButton(this);
    cbEOF->setObjectName(QStringLiteral("cbEOF"));
    grid->addWidget(Labels[0], 0, 0, 1, 2);
    grid->addWidget(Labels[1], 1, 0);
    grid->addWidget(Labels[2], 1, 1);
    grid->addWidget(Labels[3], 2, 0, 1, 2);
    grid->addWidget(Labels[4], 3, 0);
    grid->addWidget(Labels[5], 3, 1);
    grid->addWidget(Labels[6], 4, 0, 1, 2);
    grid->addWidget(Labels[7], 5, 0, 1, 2);
    grid->addWidget(cbNumber, 6, 0, 1, 2);
    grid->addWidget(Labels[8], 7, 0);
    grid->addWidget(txtNumber, 7, 1);
    grid->addWidget(cbEOF, 8, 0, 1, 2);
    grid->addWidget(Labels[9], 9, 0);
    grid->addWidget(txtMax, 9, 1);
    auto* box = new QDialogButtonBox(this);
    btnOk = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 10, 0, 1, 2);
}

// Runs at each show and reads the numbers afresh, so a form that is shown again displays the
// values set in the meantime.
void TPlayMacroNTimesForm::showEvent(QShowEvent* Event)
{
    auto t = [this](const char* k, const char* d) { return Lookup(FText, "Macro", k, d); };
    setWindowTitle(t("014", "Play N times"));
    Labels[0]->setText(t("016", "Current cursor position"));
    Labels[1]->setText(t("017", "Column:") + u' ' + QString::number(FColumn));
    Labels[2]->setText(t("018", "Line:") + u' ' + QString::number(FLine));
    Labels[3]->setText(t("019", "Selection"));
    Labels[4]->setText(t("020", "Start line:") + u' ' + QString::number(FStartLine));
    Labels[5]->setText(t("021", "End line:") + u' ' + QString::number(FEndLine));
    Labels[6]->setText(t("022", "Document"));
    Labels[7]->setText(t("023", "Lines:") + u' ' + QString::number(FTotalLines));
    cbNumber->setText(t("024", "Play N times"));
    Labels[8]->setText(t("015", "Enter a number"));
    cbEOF->setText(t("025", "Play until end of file"));
    Labels[9]->setText(t("026", "Max number"));
    btnOk->setText(Lookup(FText, "Buttons", "100", "OK"));
    btnCancel->setText(Lookup(FText, "Buttons", "101", "Cancel"));
    // Wide enough for the whole title beside the title bar's buttons ("Play m... times" in the narrow box): the
    // window manager's bold title font, the buttons about 150 pixels.
    QFont title = font();
    title.setBold(true);
    // The larger of the two widths is taken, so a minimum that is already wider is kept.
    setMinimumWidth(std::max(minimumWidth(), QFontMetrics(title).horizontalAdvance(windowTitle()) + 150));
    QDialog::showEvent(Event);
    // With the whole text selected, the first digit typed replaces the "0" instead of being added
    // to it.
    txtNumber->setFocus();
    txtNumber->selectAll();
}

// ---- the macro editor

bool TMacroEditorDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == memo && (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress)) {
        const auto* k = static_cast<QKeyEvent*>(Event);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && !memo->CompletionShowing()) {
            if (Event->type() == QEvent::KeyPress) reject();
            Event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Builds the editor with an empty memo. The macro is read at the first show, because FilePath is a
// member that is set after construction.
TMacroEditorDlg::TMacroEditorDlg(const TMacroTextLookup& Text, QWidget* Parent, const QString& DataFolder,
                                 TCustomIniFile* Settings)
    : QDialog(Parent), FText(Text)
{
    setObjectName(QStringLiteral("MacroEditorDlg"));
    setMinimumSize(200, 200);
    resize(640, 480);
    auto* v = new QVBoxLayout(this);
    memo = new TQvMemo(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->SetHasLoaded(true);
    memo->SetTabSize(3);
    memo->SetLineNumbers(true);
    memo->SetTabOptions(true, false);
    // The stored font of the editors ([Syntax General] Font), else the system's fixed-pitch one.
    memo->SetFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SetupMacroSyntax(memo, DataFolder, Settings);
    // The editor runs its own shortcuts here (no main window around it), Ctrl+Space among them.
    memo->SetProcessShortcuts(true);
    memo->SetAutoCompletionActive(true);
    memo->installEventFilter(this);
    // Cut, Copy, Paste and Update indention as the editor's context menu.
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // The menu lives on the stack, which works because exec returns only when it has closed.
        // Cut and Copy are enabled by the state of the selection at the moment of opening.
        QMenu m(this);
        m.addAction(T("Hints", "007", "Cut"), this, [this] { memo->CutToClipboard(); })->setEnabled(memo->CanCopy());
        m.addAction(T("Hints", "008", "Copy"), this, [this] { memo->CopyToClipboard(); })->setEnabled(memo->CanCopy());
        m.addAction(T("Hints", "009", "Paste"), this, [this] { memo->PasteFromClipboard(false); });
        m.addSeparator();
        m.addAction(T("Macro", "027", "Update indention"), this, [this] { UpdateIndent(); });
        m.exec(memo->mapToGlobal(At));
    });
    v->addWidget(memo, 1);
    TntLabel1 = new QLabel(this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TntLabel1->setWordWrap(true);
    v->addWidget(TntLabel1);
    auto* box = new QDialogButtonBox(this);
    // Done has the action role, so the button box does not close the dialog for it: its click runs
    // Done(), which accepts only after the macro has been written. Update indention has the same
    // role for the same reason, while Cancel goes through the box's rejected signal.
    btnDone = box->addButton(QStringLiteral("Done"), QDialogButtonBox::ActionRole);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnCancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* indent = box->addButton(QStringLiteral("Update indention"), QDialogButtonBox::ActionRole);
    indent->setObjectName(QStringLiteral("btnUpdateIndent"));
    connect(btnDone, &QPushButton::clicked, this, [this] { Done(); });
    connect(indent, &QPushButton::clicked, this, [this] { UpdateIndent(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(box);
    TntLabel1->setText(T("Macro", "009", "Press Ctrl+Space for a list of all commands.") + QStringLiteral("\n") +
                       T("Macro", "008", "A tab separates a command from its count and its text."));
    setWindowTitle(T("Macro", "007", "Edit"));
    btnDone->setText(T("Buttons", "117", "Done"));
    btnCancel->setText(T("Buttons", "101", "Cancel"));
    indent->setText(T("Macro", "027", "Update indention"));
}

TMacroEditorDlg::~TMacroEditorDlg() = default;

QString TMacroEditorDlg::T(const char* Section, const char* Key, const char* Default) const
{
    return Lookup(FText, Section, Key, Default);
}

// Reads FilePath and shows it as a script. Returns false when a stored line cannot be converted;
// the memo then stays without the macro and Done is blocked.
bool TMacroEditorDlg::LoadFile()
{
    // Set before anything can fail, so showEvent and Done do not read the file, or report it, a
    // second time.
    FLoaded = true;
    QStringList lines;
    TMacroFileEncoding enc;
    // A path that is not a file, or one that fails to read, counts as a macro without lines.
    if (!QFileInfo(FilePath).isFile() || !ReadMacroTextFile(FilePath, lines, enc)) lines.clear();
    QString script;
    int bad = -1;
    if (!StoredToScript(lines, script, &bad)) {
        // From here on Done() returns at once, so the file that could not be shown is not
        // overwritten with the empty memo. The button is disabled as well, but Done() can also be
        // called directly and needs the flag.
        FUnreadable = true;
        const QString text = T("Macro", "8105", "The macro file \"%1\" cannot be shown: line %2 is not a valid macro step.")
                                 .arg(FilePath)
                                 .arg(bad + 1);
        // The callback replaces the modal box, which would otherwise block here until it is
        // closed.
        if (OnMessage) OnMessage(text);
        else QMessageBox::warning(this, windowTitle(), text);
        btnDone->setEnabled(false);
        return false;
    }
    memo->SetText(script);
    memo->GoEnd(ssCtrl, false);
    return true;
}

void TMacroEditorDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (!FLoaded) LoadFile();
    memo->setFocus();
}

// Saves the script and closes the dialog. It returns false, with the dialog still open and the
// text kept, when the macro was unreadable, a line is not a step or the file cannot be written.
bool TMacroEditorDlg::Done()
{
    // Without this, a call before the first show would write the still empty memo over the macro.
    if (!FLoaded) LoadFile();
    if (FUnreadable) return false;
    QStringList stored;
    int bad = -1;
    if (!ScriptToStored(memo->MemoText(), stored, &bad)) {
        // Puts the cursor on the line the message names. The cursor takes the index from 0, while
        // the message adds 1.
        memo->SetTextCursor(0, bad, true);
        memo->setFocus();
        const QString text = T("Macro", "8106", "Line %1 is not a macro step: an unknown command, a count that is no number or a lone \"/\".")
                                 .arg(bad + 1);
        if (OnMessage) OnMessage(text);
        else QMessageBox::warning(this, windowTitle(), text);
        return false;
    }
    // The file is read again just for its encoding, so that the macro is written back in the one
    // it had; the old lines are not used. The encoding is reset after a failed read, since the
    // call may have changed it.
    QStringList old;
    TMacroFileEncoding enc = TMacroFileEncoding::None;
    if (!ReadMacroTextFile(FilePath, old, enc)) enc = TMacroFileEncoding::None;
    QString error;
    if (!WriteMacroTextFile(FilePath, stored, enc, &error)) {
        const QString text = T("Macro", "8103", "The macro \"%1\" could not be saved (%2). The recorded steps are kept.")
                                 .arg(QFileInfo(FilePath).completeBaseName(), error);
        if (OnMessage) OnMessage(text);
        else QMessageBox::warning(this, windowTitle(), text);
        return false;
    }
    // Reached only after a successful write, so an accepted result tells EditClick that the file
    // has changed.
    accept();
    return true;
}

// Indents by a round trip: the script is turned into stored lines, and these into a fresh script
// with its own indentation. A line that is not a step ends it with the cursor there, the text
// unchanged and no message.
void TMacroEditorDlg::UpdateIndent()
{
    QStringList stored;
    int bad = -1;
    if (!ScriptToStored(memo->MemoText(), stored, &bad)) {
        memo->SetTextCursor(0, bad, true);
        return;
    }
    QString script;
    if (StoredToScript(stored, script)) memo->SetText(script);
}

// ---- the macro manager

TMacroDialog::TMacroDialog(const IKeyboardActions* Actions, TCustomIniFile* Settings, const TMacroTextLookup& Text,
                           QWidget* Parent)
    : QDialog(Parent), FActions(Actions), FSettings(Settings), FText(Text)
{
    setObjectName(QStringLiteral("MacroDialog"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblMacroName = new QLabel(this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    // The characters a file name cannot hold, and the list's separator, are refused as they are typed.
    txtName->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"%*./:<>?\\\\|\\x00-\\x1f]*")), txtName));
    btnAdd = new QPushButton(this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    top->addWidget(lblMacroName);
    top->addWidget(txtName, 1);
    top->addWidget(btnAdd);
    v->addLayout(top);
    auto* mid = new QHBoxLayout;
    TntListView1 = new QTreeWidget(this);
    TntListView1->setObjectName(QStringLiteral("TntListView1"));
    TntListView1->setColumnCount(3);
    TntListView1->setRootIsDecorated(false);
    TntListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TntListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TntListView1->setMinimumWidth(380);
    TntListView1->setColumnWidth(0, 90);
    TntListView1->setColumnWidth(1, 170);
    mid->addWidget(TntListView1, 1);
    auto* side = new QVBoxLayout;
    btnDelete = new QPushButton(this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnRename = new QPushButton(this);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnEdit = new QPushButton(this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    side->addWidget(btnDelete);
    side->addWidget(btnRename);
    side->addWidget(btnEdit);
    side->addStretch();
    mid->addLayout(side);
    v->addLayout(mid, 1);
    GroupNewShortcutKey = new QGroupBox(this);
    auto* g = new QGridLayout(GroupNewShortcutKey);
    txtShortcut = new QLineEdit(GroupNewShortcutKey);
    txtShortcut->setObjectName(QStringLiteral("txtShortcut"));
    // The field does not take keys as text: eventFilter turns a key press into the name of a
    // shortcut.
    txtShortcut->installEventFilter(this);
    btnAssign = new QPushButton(GroupNewShortcutKey);
    btnAssign->setObjectName(QStringLiteral("btnAssign"));
    btnRemove = new QPushButton(GroupNewShortcutKey);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    lblCurrent = new QLabel(GroupNewShortcutKey);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    lblAssignedTo = new QLabel(GroupNewShortcutKey);
    lblAssignedTo->setObjectName(QStringLiteral("lblAssignedTo"));
    // The two labels keep their room while hidden, so the box does not move under the mouse.
    for (QLabel* l : {lblCurrent, lblAssignedTo}) {
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
        l->hide();
    }
    g->addWidget(txtShortcut, 0, 0);
    g->addWidget(btnAssign, 0, 1);
    g->addWidget(btnRemove, 0, 2);
    g->addWidget(lblCurrent, 1, 0);
    g->addWidget(lblAssignedTo, 1, 1, 1, 2);
    v->addWidget(GroupNewShortcutKey);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnRecord = new QPushButton(this);
    btnRecord->setObjectName(QStringLiteral("btnRecord"));
    btnRecord->setDefault(true);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnRecord);
    bottom->addWidget(btnClose);
    v->addLayout(bottom);
    // These need a selected row, or a typed name in the case of Add, and there is neither yet.
    // RowClick enables most of them; Assign waits for ShortcutKeyUp to find a free shortcut.
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnDelete, btnRename, btnEdit, btnAssign, btnRemove, txtShortcut})
        w->setEnabled(false);
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& s) { btnAdd->setEnabled(!s.isEmpty()); });
    connect(btnAdd, &QPushButton::clicked, this, &TMacroDialog::btnAddClick);
    // itemClicked comes only from the mouse, not from a selection made in code, so btnAddClick has
    // to call RowClick itself.
    connect(TntListView1, &QTreeWidget::itemClicked, this, [this] { RowClick(); });
    connect(btnAssign, &QPushButton::clicked, this, &TMacroDialog::AssignClick);
    connect(btnRemove, &QPushButton::clicked, this, &TMacroDialog::RemoveClick);
    connect(btnRename, &QPushButton::clicked, this, &TMacroDialog::RenameClick);
    connect(btnDelete, &QPushButton::clicked, this, &TMacroDialog::DeleteClick);
    connect(btnEdit, &QPushButton::clicked, this, &TMacroDialog::EditClick);
    connect(btnClose, &QPushButton::clicked, this, &TMacroDialog::CloseClick);
    connect(btnRecord, &QPushButton::clicked, this, &TMacroDialog::RecordClick);
    // SetLanguage.
    setWindowTitle(T("Macro", "001", "Macros"));
    TntListView1->setHeaderLabels({T("Macro", "012", "Macro"), T("Macro", "013", "Name"), T("Macro", "003", "Shortcut")});
    lblMacroName->setText(T("Macro", "002", "Macro name"));
    btnAdd->setText(T("Macro", "004", "Add"));
    btnDelete->setText(T("Macro", "006", "Delete"));
    btnEdit->setText(T("Macro", "007", "Edit"));
    btnRename->setText(T("FTP", "603", "Rename"));
    GroupNewShortcutKey->setTitle(T("Keyboard", "008", "Press new shortcut key"));
    lblCurrent->setText(T("Keyboard", "009", "Assigned to:"));
    btnAssign->setText(T("Buttons", "124", "Assign"));
    btnRemove->setText(T("Buttons", "125", "Remove"));
    btnRecord->setText(T("Buttons", "123", "Record"));
    btnClose->setText(T("Buttons", "108", "Close"));
}

QString TMacroDialog::T(const char* Section, const char* Key, const char* Default) const
{
    return Lookup(FText, Section, Key, Default);
}

// Reports through OnMessage when it is set, else in a modal box.
void TMacroDialog::Message(const QString& Text)
{
    if (OnMessage) OnMessage(Text);
    else QMessageBox::warning(this, windowTitle(), Text);
}

// Null when no row is selected; the handlers check this before they touch a row.
QTreeWidgetItem* TMacroDialog::Selected() const
{
    const QList<QTreeWidgetItem*> s = TntListView1->selectedItems();
    return s.isEmpty() ? nullptr : s.first();
}

// Column 0 holds the running number, column 1 the name and column 2 the shortcut as text. Creating
// the item with the tree as parent appends it at the end and makes the tree its owner.
void TMacroDialog::AddRow(const QString& Name, const QString& Shortcut)
{
    auto* row = new QTreeWidgetItem(TntListView1);
    row->setText(1, Name);
    row->setText(2, Shortcut);
    Renumber();
}

// The number is only a label for the position, counted from 1, so it has to be written anew after
// a row is added or deleted. With three rows and the second one deleted, "Macro  3 -> " becomes
// "Macro  2 -> ".
void TMacroDialog::Renumber()
{
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i)
        TntListView1->topLevelItem(i)->setText(0, QStringLiteral("Macro  %1 -> ").arg(i + 1));
}

// Fills the list at the first show only; a later show keeps the rows as they are, with changes
// that have not been saved.
void TMacroDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (FFilled) return;
    FFilled = true;
    btnAdd->setEnabled(false);
    btnRecord->setEnabled(false);
    btnRecord->setVisible(true);
    btnClose->setVisible(!Recording || true);
    // The paths below are made by plain joining, SavePath + name + ".mcr", and rely on this slash.
    if (!SavePath.endsWith(u'/')) SavePath += u'/';
    // Listed names are shown and written back as they stand; only names typed here are filtered.
    QStringList list;
    TMacroFileEncoding enc;
    if (ReadMacroTextFile(SavePath + QStringLiteral("_macrolist.txt"), list, enc)) {
        // Sorted before the rows are made, so the order in the tree, and with it the numbers,
        // follows the sorted list and not the file.
        SortMacroList(list);
        for (const QString& line : list) {
            if (line.isEmpty()) continue;
            QString name;
            int sc = 0;
            SplitMacroListLine(line, name, sc);
            // The file holds the shortcut as a number and the row as text; SaveMacroList converts
            // it back.
            AddRow(name, ShortCutToKeyText(Word(sc)));
        }
    }
    txtName->setFocus();
}

// Keeps a shortcut on one row at most: the row given keeps it and others with the same text lose
// it. An empty text is left alone, as many rows may be without a shortcut.
void TMacroDialog::ClearShortcutElsewhere(const QString& Text, QTreeWidgetItem* Row)
{
    if (Text.isEmpty()) return;
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = TntListView1->topLevelItem(i);
        if (r != Row && r->text(2) == Text) r->setText(2, QString());
    }
}

// Adds a row with the typed name and the text of the shortcut field, then selects it. Nothing is
// written here; the list file follows with the next SaveMacroList.
void TMacroDialog::btnAddClick()
{
    const QString name = txtName->text();
    if (name.isEmpty() || !IsValidMacroName(name)) return;
    // Compared without regard to case, because the name becomes a file name: with "Test" in the
    // list, "test" is refused too.
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i)
        if (TntListView1->topLevelItem(i)->text(1).compare(name, Qt::CaseInsensitive) == 0) {
            Message(T("Macro", "8107", "A macro named \"%1\" exists already.").arg(name));
            return;
        }
    AddRow(name, txtShortcut->text());
    // AddRow appends, so the new row is the last one. RecordClick relies on the same order.
    QTreeWidgetItem* row = TntListView1->topLevelItem(TntListView1->topLevelItemCount() - 1);
    ClearShortcutElsewhere(txtShortcut->text(), row);
    // Done explicitly because RowClick clears the name, and so disables Add through textChanged,
    // only while no recording runs.
    btnAdd->setEnabled(false);
    btnRecord->setEnabled(true);
    TntListView1->setCurrentItem(row);
    row->setSelected(true);
    RowClick();
}

// Brings the fields and buttons in line with the selected row. During a recording the typed name
// and the shortcut field are left as they are, and Rename is not enabled.
void TMacroDialog::RowClick()
{
    QTreeWidgetItem* row = Selected();
    if (!row) return;
    if (!Recording) {
        txtName->clear();
        txtShortcut->setText(row->text(2));
        for (QWidget* w : std::initializer_list<QWidget*>{txtShortcut, btnRemove, btnRename, btnDelete, btnEdit, btnRecord})
            w->setEnabled(true);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{btnDelete, btnEdit, txtShortcut, btnRemove, btnRecord})
            w->setEnabled(true);
    }
}

// Handles the keys of the shortcut field. A press captures the combination and the release
// evaluates it, so the search for an owner runs once per combination and not for each repeat of a
// held key. Presses and releases are consumed here, so the line edit does not type them.
bool TMacroDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != txtShortcut) return QDialog::eventFilter(Watched, Event);
    if (ShortcutCapture::Swallow(Event)) return true;
    if (Event->type() == QEvent::KeyPress) {
        lblAssignedTo->clear();
        auto* key = static_cast<QKeyEvent*>(Event);
        // Without a selected row there is nothing to give a shortcut to, so the key is dropped.
        if (!Selected()) return true;
        switch (ShortcutCapture::KeyDown(txtShortcut, key)) {
        case ShortcutCapture::krCaptured: GotKey = true; break;
        case ShortcutCapture::krEscape: reject(); break;
        case ShortcutCapture::krTabNext:
        case ShortcutCapture::krTabPrevious: focusNextPrevChild(true); break;
        default: break;
        }
        return true;
    }
    if (Event->type() == QEvent::KeyRelease) {
        // A held key sends releases marked as repeats; only the real one counts.
        if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat()) ShortcutKeyUp();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Shows who holds the captured shortcut and enables Assign only if it is free.
void TMacroDialog::ShortcutKeyUp()
{
    // Set by a captured press and cleared at the end. For Ctrl+K the release of K does the work,
    // and the later release of Ctrl finds the flag cleared. The release of a key that captured
    // nothing, such as Tab, also ends here.
    if (!GotKey) return;
    lblAssignedTo->show();
    lblCurrent->show();
    // The field now shows a shortcut the row does not have yet, so there is nothing to remove
    // until it is assigned.
    btnRemove->setEnabled(false);
    if (txtShortcut->text().isEmpty()) {
        btnAssign->setEnabled(false);
    } else {
        QString owner;
        const bool free = FindShortcutOwner(FActions, FSettings, FText, txtShortcut->text(), owner);
        lblAssignedTo->setText(free ? QStringLiteral("[Unassigned]") : owner);
        btnAssign->setEnabled(free);
    }
    GotKey = false;
}

// Writes the field's text to the selected row, takes it from other rows and saves the list at
// once. With an empty field it removes the row's shortcut, which is how RemoveClick uses it.
void TMacroDialog::AssignShortcut()
{
    QTreeWidgetItem* row = Selected();
    if (!row) return;
    row->setText(2, txtShortcut->text());
    ClearShortcutElsewhere(txtShortcut->text(), row);
    SaveMacroList();
}

void TMacroDialog::AssignClick()
{
    lblAssignedTo->hide();
    lblCurrent->hide();
    lblAssignedTo->clear();
    AssignShortcut();
    // Assigned: nothing more to assign, and the row's shortcut can be removed.
    if (Selected()) {
        btnAssign->setEnabled(false);
        btnRemove->setEnabled(!txtShortcut->text().isEmpty());
    }
}

void TMacroDialog::RemoveClick()
{
    lblAssignedTo->hide();
    lblCurrent->hide();
    lblAssignedTo->clear();
    if (!Selected()) {
        btnEdit->setEnabled(false);
        btnRename->setEnabled(false);
        return;
    }
    // Cleared first, because AssignShortcut takes its value from the field.
    txtShortcut->clear();
    AssignShortcut();
    btnAssign->setEnabled(false);
    btnRemove->setEnabled(false);
}

QString TMacroDialog::RenamePrompt() const { return T("Macro", "44001", "New name of the macro:"); }

// Renames the row, its macro file and the line in the list. All checks come before the first
// change, so a refused name leaves everything as it was.
void TMacroDialog::RenameClick()
{
    QTreeWidgetItem* row = Selected();
    if (!row) return;
    const QString old = row->text(1);
    QString name = OnAskName ? OnAskName(old)
                             : QInputDialog::getText(this, T("FTP", "603", "Rename"), RenamePrompt(), QLineEdit::Normal, old);
    // An empty name is also what QInputDialog returns on Cancel, so both end here without a
    // message.
    if (name.isEmpty() || name == old) return;
    // The name becomes a file name and a list line: the filter of Add, and no second macro of that name.
    static const QString kRefused = QStringLiteral("\"%*./:<>?\\|");
    // The validator of the name field does not apply to the prompt, so its characters are checked
    // again. With "a/b" the slash would lead the path into another folder, and a "|" would split
    // the list line in the wrong place.
    bool ok = IsValidMacroName(name);
    for (QChar c : name) ok = ok && !kRefused.contains(c);
    if (!ok) {
        Message(T("Macro", "8108", "\"%1\" cannot be a macro name.").arg(name));
        return;
    }
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = TntListView1->topLevelItem(i);
        if (r != row && r->text(1).compare(name, Qt::CaseInsensitive) == 0) {
            Message(T("Macro", "8107", "A macro named \"%1\" exists already.").arg(name));
            return;
        }
    }
    // A macro file can exist without a row in the list, so the folder is checked as well as the
    // rows.
    if (QFile::exists(SavePath + name + QStringLiteral(".mcr"))) {
        Message(T("Macro", "8107", "A macro named \"%1\" exists already.").arg(name));
        return;
    }
    row->setText(1, name);
    row->setText(2, txtShortcut->text());
    ClearShortcutElsewhere(txtShortcut->text(), row);
    const QString from = SavePath + old + QStringLiteral(".mcr");
    // A name from the list file was taken as it stood, so it is tested before it becomes part of a
    // path. If it does not pass, or the macro has no file yet, only the row and the list change.
    if (IsValidMacroName(old) && QFile::exists(from)) QFile::rename(from, SavePath + name + QStringLiteral(".mcr"));
    SaveMacroList();
}

// Deletes the macro's file and its row without asking.
void TMacroDialog::DeleteClick()
{
    QTreeWidgetItem* row = Selected();
    if (!row) return;
    // Copied before the row is deleted. The file is removed only under a name that passes the
    // check, since listed names are not filtered when they are read.
    const QString name = row->text(1);
    if (IsValidMacroName(name)) QFile::remove(SavePath + name + QStringLiteral(".mcr"));
    // Deleting the item also takes it out of the tree; the numbers behind it then have to close
    // up.
    delete row;
    Renumber();
    txtShortcut->clear();
    if (TntListView1->topLevelItemCount() > 0) {
        TntListView1->setCurrentItem(TntListView1->topLevelItem(0));
        TntListView1->topLevelItem(0)->setSelected(true);
    } else {
        // The list is empty now, so the controls that work on a row are switched off, as in the
        // constructor.
        for (QWidget* w : std::initializer_list<QWidget*>{txtShortcut, btnAssign, btnDelete, btnEdit, btnRecord})
            w->setEnabled(false);
    }
}

// Opens the selected macro's file in the editor, or hands its path to OnEditMacro when that is
// set. OnMacroReload runs only if the edit was completed, not after Cancel.
void TMacroDialog::EditClick()
{
    QTreeWidgetItem* row = Selected();
    if (!row || !IsValidMacroName(row->text(1))) return;
    const QString path = SavePath + row->text(1) + QStringLiteral(".mcr");
    // A macro that is listed but has no file gets an empty one, so the editor receives a path that
    // exists. The folder comes first, because opening a QFile does not create it.
    if (!QFile::exists(path)) {
        QDir().mkpath(SavePath);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    bool done = false;
    if (OnEditMacro) {
        done = OnEditMacro(path);
    } else {
        // The editor is modal and lives on the stack. FilePath must be set before exec, as the
        // first show reads the file.
        TMacroEditorDlg dlg(FText, this, DataFolder, FSettings);
        dlg.FilePath = path;
        done = dlg.exec() == QDialog::Accepted;
    }
    if (done && OnMacroReload) OnMacroReload();
}

// Writes one line per row in the order shown, the name and the shortcut's number separated by "|".
// A failure is reported, and the rows stay as they are.
void TMacroDialog::SaveMacroList()
{
    QDir().mkpath(SavePath);
    QStringList lines;
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = TntListView1->topLevelItem(i);
        lines << r->text(1) + u'|' + QString::number(KeyTextToShortCut(r->text(2)));
    }
    TMacroRecorder lists(SavePath);
    // Called before SetMacroList and for its effect on the recorder alone; the returned list is
    // not needed.
    lists.GetMacroList();  // the list's encoding
    if (!lists.SetMacroList(lines))
        Message(T("Macro", "8104", "The macro list could not be saved (%1).").arg(lists.LastError()));
}

// Close also saves, but ends with a rejected result; an accepted one is left to RecordClick, so
// the caller can tell the two apart.
void TMacroDialog::CloseClick()
{
    SaveMacroList();
    reject();
}

// Takes the last row, which is the new macro right after Add, and not the selected one. Its name
// and shortcut are copied to members before the dialog closes, so they can be read after exec
// returns. An empty list does nothing.
void TMacroDialog::RecordClick()
{
    const int n = TntListView1->topLevelItemCount();
    if (n == 0) return;
    QTreeWidgetItem* last = TntListView1->topLevelItem(n - 1);
    FMacroName = last->text(1);
    FMacroShortcut = KeyTextToShortCut(last->text(2));
    SaveMacroList();
    accept();
}
