/*
 * Runs an interactive shell in a panel, with a toolbar above an editor control that serves as the
 * console. Lines for the shell are queued by SendText and fetched by the worker thread through
 * DoWriteToCommand; output comes back through DoReadFromCommand, which appends it and looks for a
 * prompt on the last line. FInputStart divides that last line into prompt and user input, and the
 * key handlers, the history and the output code all rely on it. A recognised prompt also sets the
 * current folder, the folder box and the file names offered for completion. The constructor only
 * builds and wires the controls; FirstShow reads the files and starts the shell, because the data
 * folder is set after construction.
 */
#include "app/terminal/CmdForm.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/InputBox.h"
#include "app/dialogs/MemoForm.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/terminal/ShellListboxForm.h"
#include "app/terminal/TerminalEnvironment.h"
#include "app/terminal/TerminalOptionsForm.h"
#include "app/terminal/engine/CmdExecuteThread.h"
#include "app/terminal/engine/TerminalText.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/FontStyles.h"
#include "platform/VirtualKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace TerminalText;

// One instance shared by all terminals, made at the first call. The program fills in its
// callbacks; code here tests each one before calling it and falls back or does nothing when it is
// unset.
TTerminalEnvironment& TerminalEnvironment() {
    static TTerminalEnvironment e;
    return e;
}

namespace {

// Section and key are read as Latin-1 but the default as UTF-8, so a default text may hold
// characters outside Latin-1 while the keys may not.
QString Text(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// A combo box whose drop-down is ours: the folder tree, or the paste list rebuilt first.
class TDropCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<bool()> OnDropDown;  // true: the caller showed its own drop-down
    // The handler runs before the standard list opens, so it can refill the items first. Returning
    // false, or having no handler, opens the normal list.
    void showPopup() override {
        if (OnDropDown && OnDropDown()) return;
        QComboBox::showPopup();
    }
};

// The bar is both the separator for the completion list and the alternation sign of the
// "#Commands" pattern, into which the string is pasted unescaped. A name with regular expression
// characters would change that pattern. Short names may precede longer ones: for "rename" the
// branch "ren" fails at the closing word boundary and the search goes on to "rename".
const char* const kDosNames =
    "append|assign|assoc|atmdm|attrib|backup|basic|basica|break|bcdedit|cacls|call|cd|chcp|chdir|chkdsk|chkntfs|cls|"
    "cmd|choice|color|command|comp|compact|convert|copy|ctty|date|debug|del|deltree|dir|diskcomp|diskcopy|diskpart|"
    "doskey|driverquery|drvspace|echo|edit|edline|endlocal|erase|exe2bin|expand|fasthelp|fastopen|fc|fdisk|find|exit|"
    "findstr|for|format|fsutil|ftype|goto|gpresult|graftabl|graphics|help|icacls|if|intersvr|enterlnk|join|keyb|label|"
    "loadfix|loadhigh|lh|md|mkdir|mklink|mem|memmaker|mode|more|move|msav|msbackup|mscdex|msd|openfiles|path|pause|"
    "ping|popd|print|prompt|pushd|qbasic|rd|restore|recover|rem|ren|rename|replace|rmdir|robocopy|scandisk|set|"
    "setlocal|setver|share|shift|shutdown|smartdrv|sort|start|subst|sys|systeminfo|tasklist|taskkill|telnet|time|"
    "title|tree|truename|type|undelete|unformat|ver|verify|vol|vsafe|xcopy|wmic";
// Used twice like the list above: split at the bars for completion, and pasted as it is into the
// "#Powershell" pattern. The hyphens need no escaping there, since they stand outside a character
// class.
const char* const kPsNames =
    "ForEach-Object|Where-Object|Add-Content|Add-PSSnapIn|Get-Content|Set-Location|Clear-Content|Clear-Host|"
    "Clear-History|Clear-Item|Clear-ItemProperty|Clear-Variable|Connect-PSSession|Compare-Object|Copy-Item|"
    "copy-ItemProperty|Invoke-WebRequest|Convert-Path|Disable-PSBreakpoint|Remove-Item|Compare-Object|Get-ChildItem|"
    "Disconnect-PSSession|Enable-PSBreakpoint|Write-Out|Export-Alias|Export-Csv|Export-PSSession|Enter-PSSession|"
    "Exit-PSSession|Format-Custom|Format-List|ForEach-Object|Format-Table|Format-Wide|Get-Alias|Get-PSBreakpoint|"
    "Get-Content|Get-ChildItem|Get-Command|Get-PSCallStack|Get-PSDrive|Get-History|Get-Item|Get-Job|Get-Location|"
    "Get-Member|Get-Module|Get-Item-Property|Get-Process|Group-Object|Get-PSSession|Get-Service|Get-PSSnapIn|"
    "Get-Unique|Get-Variable|Get-WmiObject|Invoke-Command|Invoke-Expression|Invoke-History|Invoke-Item|Import-Alias|"
    "Import-Csv|Import-Module|Import-PSSession|Invoke-RestMethod|powershell_ise.exe|invoke-WMIMethod|"
    "Invoke-WebRequest|kill|Stop-Process|Out-Printer|Get-ChildItem|Help|Measure-Object|Move-Item|mount|New-PSDrive|"
    "Move-ItemProperty|New-Alias|New-Item|New-Module|New-PSSessionConfigurationFile|New-PSSession|New-Variable|"
    "Out-GridView|Out-Host|Pop-Location|Get-Process|Push-Location|Invoke-History|Remove-PSBreakpoint|Receive-Job|"
    "Receive-PSSession|Remove-PSDrive|Remove-Item|Rename-Item|Remove-Job|Remove-Module|Rename-ItemProperty|"
    "Remove-ItemProperty|Remove-PSSession|Remove-PSSnapIn|Resume-Job|Remove-Variable|Resolve-Path|Remove-WMIObject|"
    "Start-Job|Set-Alias|Start-Process|Start-Service|Set-PSBreakpoint|Set-Content|Select-Object|Set-Variable|"
    "Show-Command|Set-Item";

// Packs the three flags into one bit set; an element with none of them gives 0, the plain style.
TFontStyles StyleOf(const TElementData& E) {
    return TFontStyles((E.Bold ? fsBold : 0) | (E.Italic ? fsItalic : 0) | (E.Underline ? fsUnderline : 0));
}

}  // namespace

// Builds the toolbar, the menus and the console and connects them, but starts no shell.
// FDataFolder is still empty here, so BuildFavoritesMenu at the end adds just the fixed entries,
// and showEvent builds the menu again later.
TCmdForm::TCmdForm(TTerminalType Type, QWidget* Parent) : TTerminalWidget(Type, Parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("ToolBar1"));
    // Each button gets the toolbar as its parent, which deletes it. The object name is set so that
    // the button can be found by name.
    auto button = [&](const char* Name, QStyle::StandardPixmap Icon) {
        auto* b = new QToolButton(Toolbar);
        b->setObjectName(QString::fromLatin1(Name));
        b->setIcon(style()->standardIcon(Icon));
        b->setAutoRaise(true);
        return b;
    };
    tbRestartCmd = button("tbRestartCmd", QStyle::SP_BrowserReload);
    Toolbar->addWidget(tbRestartCmd);
    // The local variable keeps the derived type, which is needed further down to set OnDropDown.
    auto* shellCombo = new TDropCombo(Toolbar);
    cboShellCombo = shellCombo;
    cboShellCombo->setObjectName(QStringLiteral("cboShellCombo"));
    cboShellCombo->setEditable(true);
    cboShellCombo->setInsertPolicy(QComboBox::NoInsert);
    Toolbar->addWidget(cboShellCombo);
    TBBack = button("TBBack", QStyle::SP_FileDialogToParent);
    Toolbar->addWidget(TBBack);
    tbFavorites = button("tbFavorites", QStyle::SP_DirLinkIcon);
    tbFavorites->setPopupMode(QToolButton::InstantPopup);
    FavoritesMenu = new QMenu(tbFavorites);
    tbFavorites->setMenu(FavoritesMenu);
    Toolbar->addWidget(tbFavorites);
    TBPickFolder = button("TBPickFolder", QStyle::SP_DirOpenIcon);
    Toolbar->addWidget(TBPickFolder);
    Toolbar->addSeparator();
    tbMore = button("tbMore", QStyle::SP_FileDialogDetailedView);
    popMoreMenu = new QMenu(tbMore);
    popMoreMenu->setObjectName(QStringLiteral("popMoreMenu"));
    Toolbar->addWidget(tbMore);
    tbTerminalOptions = button("tbTerminalOptions", QStyle::SP_FileDialogInfoView);
    Toolbar->addWidget(tbTerminalOptions);
    Toolbar->addSeparator();
    auto* pasteCombo = new TDropCombo(Toolbar);
    cboPaste = pasteCombo;
    cboPaste->setObjectName(QStringLiteral("cboPaste"));
    cboPaste->setEditable(true);
    // Enter must not add the typed text as an item: the positions in this box have to match
    // FPasteItemsShown and FPasteRun, and an extra entry would shift them.
    cboPaste->setInsertPolicy(QComboBox::NoInsert);
    cboPaste->setMinimumContentsLength(24);
    Toolbar->addWidget(cboPaste);
    tbEditClips = button("tbEditClips", QStyle::SP_FileDialogContentsView);
    Toolbar->addWidget(tbEditClips);
    layout->addWidget(Toolbar);

    // The More menu.
    mNewTabPS = popMoreMenu->addAction(QString());
    mNewTabCmd = popMoreMenu->addAction(QString());
    popMoreMenu->addSeparator();
    mSplit = popMoreMenu->addMenu(QString());
    mSplitPS = mSplit->addAction(QString());
    mSplitCmd = mSplit->addAction(QString());
    popMoreMenu->addSeparator();
    mDefault = popMoreMenu->addMenu(QString());
    mDefaultPS = mDefault->addAction(QString());
    mDefaultCmd = mDefault->addAction(QString());
    for (QAction* a : {mDefaultPS, mDefaultCmd}) a->setCheckable(true);
    mDefaultCmd->setChecked(true);
    // The last argument tells the two groups of entries apart: false asks for a new tab, true for
    // a split.
    connect(mNewTabPS, &QAction::triggered, this, [this] { if (OnOpenNewTab) OnOpenNewTab(this, termPowerShell, false); });
    connect(mNewTabCmd, &QAction::triggered, this, [this] { if (OnOpenNewTab) OnOpenNewTab(this, termCommandPrompt, false); });
    connect(mSplitPS, &QAction::triggered, this, [this] { if (OnOpenNewTab) OnOpenNewTab(this, termPowerShell, true); });
    connect(mSplitCmd, &QAction::triggered, this, [this] { if (OnOpenNewTab) OnOpenNewTab(this, termCommandPrompt, true); });
    // Stores 0 for PowerShell and 1 for the command prompt. Both check marks are set by hand
    // because the two actions form no exclusive group: a click on the entry already checked would
    // otherwise just uncheck it.
    auto setDefault = [this](int Value) {
        if (TMemIniFileW* s = DialogEnvironment().Settings ? DialogEnvironment().Settings() : nullptr)
            s->WriteInteger(QStringLiteral("Terminal"), QStringLiteral("Default"), Value);
        mDefaultPS->setChecked(Value == 0);
        mDefaultCmd->setChecked(Value == 1);
    };
    connect(mDefaultPS, &QAction::triggered, this, [setDefault] { setDefault(0); });
    connect(mDefaultCmd, &QAction::triggered, this, [setDefault] { setDefault(1); });
    connect(tbMore, &QToolButton::clicked, this, [this] {
        // The menu opens below the button, with right edges aligned in a right-to-left layout.
        // With a button 24 wide and a menu 200 wide the offset is 24 - 200 = -176. The size hint
        // is used because a menu not yet shown has no final width.
        const QPoint at = layoutDirection() == Qt::RightToLeft
                              ? tbMore->mapToGlobal(QPoint(tbMore->width() - popMoreMenu->sizeHint().width(), tbMore->height()))
                              : tbMore->mapToGlobal(QPoint(0, tbMore->height()));
        popMoreMenu->popup(at);
    });

    // The console.
    memo = new TQvMemo(this);
    memo->setObjectName(QStringLiteral("memo"));
    layout->addWidget(memo, 1);
    // Runs before FDOSCommandList is filled, so the syntax takes the command names from the
    // constant instead.
    BuildOutputSyntax();
    memo->installEventFilter(this);
    memo->Clear(true, true);

    FDOSCommandList = QString::fromLatin1(kDosNames).split(u'|');
    FPSCommandList = QString::fromLatin1(kPsNames).split(u'|');
    // The last history entry is an empty one standing for the line being typed, and FHistoryIndex
    // points at it. One step back from there reaches the newest command.
    FHistoryList = QStringList{QString()};
    FHistoryIndex = 0;
    FCurrentPath = FHomePath = DocumentsFolder();

    FShellListBox = new TShellListboxForm(this);
    // Choosing the folder the shell is already in sends no command and just returns the focus.
    FShellListBox->OnFolderChosen = [this](const QString& Folder) {
        if (Folder != FCurrentPath) {
            cboShellCombo->setEditText(Folder);
            ChangeFolder(Folder);
        }
        FocusTerminal();
    };
    // Keys typed while the tree is open continue in the folder field. ShowFolderTree has selected
    // the path there, so the first inserted text replaces it.
    FShellListBox->OnTyped = [this](const QString& Text) {
        cboShellCombo->lineEdit()->setFocus();
        cboShellCombo->lineEdit()->insert(Text);
    };
    // True suppresses the standard list, which is empty here; the tree is the drop-down.
    shellCombo->OnDropDown = [this] {
        ShowFolderTree();
        return true;
    };
    // The items are rebuilt first, then false lets the standard list open with them.
    pasteCombo->OnDropDown = [this] {
        BuildPasteList();
        return false;
    };
    // A box's keys arrive at the box itself (its field's focus proxy), which hands them to the field without
    // passing its filters: the keys are watched on the box, the clicks on the field.
    for (QComboBox* box : {cboShellCombo, cboPaste}) {
        // Installed after FShellListBox exists, because eventFilter hides that list when Enter is
        // pressed in the folder box.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // activated is sent for a choice made by the user, not for changes made by code, so clearing
    // the box or setting its text pastes nothing.
    connect(cboPaste, QOverload<int>::of(&QComboBox::activated), this, [this](int Index) { PasteChosen(Index); });

    connect(tbRestartCmd, &QToolButton::clicked, this, [this] { RestartShell(); });
    connect(TBBack, &QToolButton::clicked, this, [this] {
        SendText(QStringLiteral("cd ..\r\n"));
        FocusTerminal();
    });
    connect(TBPickFolder, &QToolButton::clicked, this, [this] { PickFolderClick(); });
    connect(tbTerminalOptions, &QToolButton::clicked, this, [this] { OptionsClick(); });
    connect(tbEditClips, &QToolButton::clicked, this, [this] { EditPasteItemsClick(); });
    // Documents may open or close between two uses of the menu, so the entry's state is refreshed
    // at each opening. Without the callback it stays enabled.
    connect(FavoritesMenu, &QMenu::aboutToShow, this, [this] {
        const auto& env = TerminalEnvironment();
        UpdateCurrentDocumentItem(env.AnyDocumentOpen ? env.AnyDocumentOpen() : true);
    });
    BuildFavoritesMenu();
    SetLanguage();
}

// The events are detached first, so that the worker does not call into a form being destroyed.
// Then the thread is stopped, and it is deleted last. The form owns it through this raw pointer:
// it is deleted here or, when the shell ends by itself, through deleteLater in ThreadEnded.
TCmdForm::~TCmdForm() {
    CloseTerminal();
    if (FCmdThread) {
        FCmdThread->Stop();
        delete FCmdThread;
        FCmdThread = nullptr;
    }
}

// Falls back to the home folder when the system names no documents folder or the named one does
// not exist, so that the shell gets a folder it can start in.
QString TCmdForm::DocumentsFolder() const {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

// With a data folder "/home/u/app/Data" the result is "/home/u/app/temp", as cleanPath resolves
// the "..". Without a data folder it is the system's temporary folder.
QString TCmdForm::TempFolder() const {
    // The data folder's temp, beside its Data folder.
    const QString t = FDataFolder.isEmpty() ? QDir::tempPath() : QDir::cleanPath(FDataFolder + QStringLiteral("/../temp"));
    // Made on each call, so callers can write into it at once; an existing folder is no error.
    QDir().mkpath(t);
    return t;
}

// ---- the console's output syntax "QvCmd"

void TCmdForm::BuildOutputSyntax() {
    // The key handlers get the key by reference. A handler that sets it to zero has dealt with the
    // key; one that returns without doing so leaves it to the control.
    memo->OnKeyDown = [this](QObject*, Word& Key, TShiftState Shift) { ConsoleKeyDown(Key, Shift); };
    memo->OnKeyPress = [this](QObject*, QChar& Key) { ConsoleKeyPress(Key); };
    memo->OnKeyUp = [this](QObject*, Word& Key, TShiftState Shift) { ConsoleKeyUp(Key, Shift); };
    memo->OnMouseUp = [this](QObject*) { ConsoleMouseUp(); };
    // Captures nothing and looks the callback up at the click, so a callback set after
    // construction is still used. Without one the system opens the address.
    memo->OnURLClick = [](QObject*, const QString& Url) {
        const auto& env = TerminalEnvironment();
        if (env.OpenUrl) env.OpenUrl(Url);
        else QDesktopServices::openUrl(QUrl(Url));
    };
    memo->SetTerminalMode(true);
    // Held by the unique_ptr until the control has taken the styles at the end of this method.
    auto styles = std::make_unique<TQvCustomMemoStyles>(nullptr);
    TQvCustomMemoStyles& st = *styles;
    st.SyntaxName = QStringLiteral("QvCmd");
    st.StringSymbol = u'"';
    st.String2Symbol = QChar();
    st.CharSymbol = QChar();
    st.LineCommentA.clear();
    st.StringLine = true;
    st.Symbols = QStringLiteral(",.:-+/\\*!#%&()=?[]{}<>");
    st.NumericChars = QStringLiteral("0123456789");
    st.NumbersAsSymbols = false;
    st.AutoCompleteTags = st.AddProjectClassesToCompletion = false;
    st.AllowCmdEF = st.AllowCmdIN = st.AllowCmdLF = false;
    const QString dos = FDOSCommandList.isEmpty() ? QString::fromLatin1(kDosNames) : FDOSCommandList.join(u'|');
    const QString ps = QString::fromLatin1(kPsNames);
    // The order is a contract with ApplyColors, which colours these groups by position: 0 is
    // "#Dir", 5 is "#Prompt", 11 is "#Version". Inserting or moving a group means changing the
    // numbers there. The two command groups look back for ">" with at most one blank after it, so
    // "dir" is coloured in "/home/u> dir" but not in the middle of a line of output.
    const QList<QPair<QString, QString>> groups{
        {QStringLiteral("#Dir"), QStringLiteral("(?<=<)dir(?=>)")},
        {QStringLiteral("#Date"), QStringLiteral("\\b[0-9]+[-/:][0-9]+[-/:][0-9]+([-/:.][0-9]+)?\\b")},
        {QStringLiteral("#Time"), QStringLiteral("\\b[0-9]+[:][0-9]+\\b")},
        {QStringLiteral("#Commands"), QStringLiteral("((?<=>)|(?<=>\\h))(") + dos + QStringLiteral(")\\b")},
        {QStringLiteral("#Powershell"), QStringLiteral("((?<=>)|(?<=>\\h))(") + ps + QStringLiteral(")\\b")},
        {QStringLiteral("#Prompt"), QStringLiteral("^[^<]+>")},
        {QStringLiteral("#Arg"), QStringLiteral("(?<=\\s(-|/))[\\w]+\\b")},
        {QStringLiteral("#File"), QStringLiteral("([a-zA-Z]\\:|\\\\)\\\\([^\\\\]+\\\\)*[^\\/:*?\"<>|]+\\.\\w+")},
        {QStringLiteral("#SingleString"), QStringLiteral("'((?:''|[^'])*)'")},
        {QStringLiteral("#GUID"), QStringLiteral("[A-Za-z0-9]{8}-[A-Za-z0-9]{4}-[A-Za-z0-9]{4}-[A-Za-z0-9]{4}-[A-Za-z0-9]{12}")},
        {QStringLiteral("#Serial"), QStringLiteral("\\b[A-Za-z0-9]{4}-[A-Za-z0-9]{4}\\b")},
        {QStringLiteral("#Version"), QStringLiteral("\\b[Vv]{1}[0-9.]+\\b")}};
    for (int i = 0; i < int(groups.size()); ++i) {
        auto g = std::make_unique<TKeyWord>();
        g->Name = groups[i].first;
        g->Info = QStringLiteral("Keywords") + QString::number(i);
        g->RegEx = true;
        g->sRegEx = groups[i].second;
        g->Compiled.Compile(g->sRegEx);
        g->ColorBk = clNone;
        st.KeyWords.push_back(std::move(g));
    }
    st.HasRegExKeywords = true;
    const char* braces[3][3] = {{"Braces1", "[", "]"}, {"Braces2", "{", "}"}, {"Braces3", "(", ")"}};
    // The colours given here are starting values; ApplyColors replaces them with elements 13 to
    // 15, again by position.
    for (auto& b : braces) {
        auto block = std::make_unique<TBlock>();
        block->Name = QString::fromLatin1(b[0]);
        block->Start = QString::fromLatin1(b[1]);
        block->Stop = QString::fromLatin1(b[2]);
        block->Color = 16711680;
        block->ColorBk = clWindow;
        st.Blocks.push_back(std::move(block));
    }
    memo->SetAutoCompletionActive(true);
    memo->SetAutoCompletionDelay(500);
    memo->SetWordCompleteActive(true);
    memo->SetLineNumbers(false);
    memo->SetNotepadCursor(true);
    memo->SetProcessShortcuts(true);
    memo->SetTabSize(3);
    memo->SetGreedyVerticalScroll(false);
    memo->SetUrlAware(true);
    memo->SetAllowURLClick(true);
    memo->SetCaseSensitive(false);
    memo->SetTagsCaseSensitive(false);
    memo->SetTabOptions(true, false);
    memo->SetMarginLine(mNone);
    memo->SetRightMarginLine(mNone);
    memo->SetShowLineChanges(false);
    memo->SetHighlightLine(false);
    // A console has no folds or bracket pairs to follow; its scan only colours.
    memo->SetHighlightBraces(false);
    memo->SetUpdateFolding(false);
    // The control may not take the styles, so the pointer it reports is compared with ours. If
    // they differ, the unique_ptr still owns the object and frees it on return. If they match, it
    // is released, since deleting it here would leave the control with a dangling pointer.
    TQvCustomMemoStyles* installed = styles.get();
    memo->SetSyntaxStyles(installed);
    if (memo->SyntaxStyles() != installed) return;
    styles.release();
    memo->SetSyntaxStylesThread(installed);
}

// Does nothing until OpenConfigFile has made the configuration. Runs at the first show and after
// the options dialog is accepted. Element 0 gives the base text and background colours, and
// elements 1 to 15 are spread over the groups and blocks set up in BuildOutputSyntax, so
// ReadElements has to return at least 16 entries.
void TCmdForm::ApplyColors() {
    if (!FConfigFile) return;
    TMemIniFile& ini = *FConfigFile;
    const QString section = TerminalColors::kSection;
    FElements = TerminalColors::ReadElements(ini);
    QFont font = memo->font();
    const QString name = ini.ReadString(section, QStringLiteral("FontName"), QString());
    // An empty name selects the system's fixed-width font, because the console counts in equal
    // cells.
    if (!name.isEmpty()) font.setFamily(name);
    else font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Zero, a negative number or a missing entry leaves the size of the font chosen above.
    const int size = ini.ReadInteger(section, QStringLiteral("FontSize"), 0);
    if (size > 0) font.setPointSize(size);
    memo->SetFont(font);
    UpdateShellSize();  // other cells: other rows and columns
    TQvCustomMemoStyles* st = memo->SyntaxStyles();
    const TColor back = FElements[0].BkColor, text = FElements[0].TextColor;
    memo->SetBkColor(back);
    memo->SetGutterColor(back);
    memo->SetGutterColorTo(back);
    memo->SetGutterTextColor(text);
    memo->SetMarginLineColor(back);
    memo->SetSelColor(clHighlightText);
    memo->SetSelBkColor(clHighlight);
    memo->SetCharSpaceEx(0);
    // Without installed styles just the colours of the control itself are set.
    if (st) {
        st->TextColor = text;
        st->TextColorBK = back;
        st->BkColor = back;
        st->LineHighlightColor = back;
        st->LineHighlightBorderColor = back;
        st->SyncEditBkColor = back;
        st->SelColor = clHighlightText;
        st->SelBkColor = clHighlight;
        // The background goes through EffectiveBack rather than being read directly from the
        // element, here and for the groups and blocks below.
        auto charStyle = [&](int n) {
            TCharStyle c;
            c.TextColor = FElements[n].TextColor;
            c.BkColor = TerminalColors::EffectiveBack(FElements, n);
            c.Style = StyleOf(FElements[n]);
            return c;
        };
        // The first number is the position in BuildOutputSyntax's list, the second the element:
        // group(5, 1) gives "#Prompt" the look of element 1. A position past the end of the list
        // is ignored.
        auto group = [&](int Index, int n) {
            if (Index >= int(st->KeyWords.size())) return;
            TKeyWord& g = *st->KeyWords[size_t(Index)];
            g.Color = FElements[n].TextColor;
            g.ColorBk = TerminalColors::EffectiveBack(FElements, n);
            g.Style = StyleOf(FElements[n]);
        };
        group(5, 1);
        group(8, 2);
        st->StringStyle = charStyle(3);
        st->NumberStyle = charStyle(4);
        // "#GUID", "#Serial" and "#Version" share element 4 with plain numbers.
        for (int i : {9, 10, 11}) group(i, 4);
        st->SymbolsStyle = charStyle(5);
        group(1, 6);
        group(2, 7);
        group(3, 8);
        group(4, 9);
        group(6, 10);
        group(7, 11);
        // Web addresses look like file paths: both use element 11.
        if (TCharStyle* url = memo->URLStyle()) *url = charStyle(11);
        group(0, 12);
        // Bounded both by the three elements and by the blocks present, so a shorter block list is
        // not overrun.
        for (int i = 0; i < 3 && i < int(st->Blocks.size()); ++i) {
            st->Blocks[size_t(i)]->Color = FElements[13 + i].TextColor;
            st->Blocks[size_t(i)]->ColorBk = TerminalColors::EffectiveBack(FElements, 13 + i);
            st->Blocks[size_t(i)]->Style = StyleOf(FElements[13 + i]);
        }
    }
    memo->FontChanged();
    memo->update();
}

void TCmdForm::OpenConfigFile() {
    const QString path = FDataFolder.isEmpty() ? TempFolder() + QStringLiteral("/CmdCfg.ini")
                                               : FDataFolder + QStringLiteral("/CmdCfg.ini");
    // The file keeps the encoding it was read in; a new one is UTF-8.
    int cp = 65001;
    // An existing file takes its code page from its byte order mark: 1200 and 1201 are the two
    // UTF-16 orders, 65001 is UTF-8, and a file without a mark gets 0. If the file is missing or
    // cannot be opened, the 65001 from above stands.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const int bom = DetectBOM(f);
        cp = bom == 1 ? 1200 : bom == 2 ? 1201 : bom == 3 ? 65001 : 0;
    }
    FConfigFile = std::make_unique<TMemIniFile>(path, cp);
}

// ---- showing

void TCmdForm::showEvent(QShowEvent* Event) {
    TTerminalWidget::showEvent(Event);
    // Repeated at each show, so a changed toolbar size, language or favourites file takes effect
    // when the panel comes back.
    SetCustomize();
    SetLanguage();
    BuildFavoritesMenu();
    if (!FLoaded) {
        // Set before the timer is posted: a second show arriving before FirstShow has run must not
        // load the files and start a shell twice.
        FLoaded = true;
        // The creator sets the data folder and the events right after the page shows: the files are read
        // and the shell starts once it is done.
        QTimer::singleShot(0, this, [this] { FirstShow(); });
        return;
    }
    // After the show has been handled: the focus moving here lets the window handle its panel's entry.
    QTimer::singleShot(0, this, [this] {
        CaretToEnd();
        TakeWantedFocus();
    });
}

// The order matters. The configuration comes before the colours that are read from it, and the
// font before the shell, so that StartShell measures the console in its final cell size. The shell
// starts last, when history and paste list are in place.
void TCmdForm::FirstShow() {
    {
        OpenConfigFile();
        ApplyColors();
        BuildPasteList();
        if (!FDataFolder.isEmpty()) {
            QStringList h = ReadLines(FDataFolder + QStringLiteral("/CmdHistory.txt"));
            // An empty or missing file keeps the one-entry list made by the constructor. Otherwise
            // an empty last entry is added where needed, so that the index again points at the
            // line being typed.
            if (!h.isEmpty()) {
                if (!h.last().isEmpty()) h.append(QString());
                TrimHistory(h);
                FHistoryList = h;
                FHistoryIndex = int(FHistoryList.size()) - 1;
            }
        }
        TMemIniFileW* s = DialogEnvironment().Settings ? DialogEnvironment().Settings() : nullptr;
        // Without settings or without the entry the default is 1, the command prompt. On reading,
        // a value other than 0 counts as the command prompt too.
        const int def = s ? s->ReadInteger(QStringLiteral("Terminal"), QStringLiteral("Default"), 1) : 1;
        mDefaultPS->setChecked(def == 0);
        mDefaultCmd->setChecked(def != 0);
        StartShell();
    }
    CaretToEnd();
    TakeWantedFocus();
}

void TCmdForm::resizeEvent(QResizeEvent* Event) {
    TTerminalWidget::resizeEvent(Event);
    // The folder box is 500 pixels wide unless that pushes More past the right edge; never below five back buttons.
    const int others = Toolbar->sizeHint().width() - cboShellCombo->width();
    // others is what the toolbar needs besides this box. If that is 300, a panel 1000 wide leaves
    // 698 and the box gets 500; a panel 700 wide leaves 398 and the box gets 398. At 350 just 48
    // is left, and with a back button 24 wide the lower limit of 120 applies.
    const int room = width() - 2 - others;
    cboShellCombo->setFixedWidth(std::max(std::min(500, room), 5 * std::max(TBBack->sizeHint().width(), 16)));
}

// Icons are 8 pixels smaller than their buttons and the bar 2 pixels higher: the fallback size 24
// gives icons of 16 and a bar of 26. The More menu takes the font of the main window's menu bar if
// one is found.
void TCmdForm::SetCustomize() {
    const auto& env = TerminalEnvironment();
    const int size = env.PanelToolbarSize ? env.PanelToolbarSize() : 24;
    Toolbar->setIconSize(QSize(size - 8, size - 8));
    for (QToolButton* b : {tbRestartCmd, TBBack, tbFavorites, TBPickFolder, tbMore, tbTerminalOptions, tbEditClips})
        b->setFixedSize(size, size);
    Toolbar->setFixedHeight(size + 2);
    if (auto* w = DialogEnvironment().MainWindow.data()) {
        if (auto* bar = w->findChild<QWidget*>(QStringLiteral("MainMenu"))) popMoreMenu->setFont(bar->font());
    }
}

// Called by the constructor and at each show. The three favourites entries are tested because they
// are made by BuildFavoritesMenu and not together with the other controls.
void TCmdForm::SetLanguage() {
    const QString ps = Text("Misc", "14010", "PowerShell"), cmd = Text("Misc", "14011", "Shell");
    if (mAddFolder) mAddFolder->setText(Text("Misc", "14000", "Add folder"));
    if (mConfigure) mConfigure->setText(Text("Misc", "14001", "Configure..."));
    if (mCurrentDocumentFolder) mCurrentDocumentFolder->setText(Text("Misc", "14002", "Current document folder"));
    tbFavorites->setToolTip(Text("Misc", "14003", "Favourite folders"));
    TBBack->setToolTip(Text("Misc", "14004", "Parent folder"));
    TBPickFolder->setToolTip(Text("Misc", "14005", "Choose a folder"));
    tbRestartCmd->setToolTip(Text("Misc", "14006", "Restart the shell"));
    tbMore->setToolTip(Text("Misc", "14007", "More"));
    tbTerminalOptions->setToolTip(Text("Hints", "013", "Settings"));
    cboPaste->lineEdit()->setPlaceholderText(Text("Misc", "14008", "<Select clip to insert>"));
    tbEditClips->setToolTip(Text("Misc", "14009", "Edit the paste items"));
    mNewTabPS->setText(ps);
    mDefaultPS->setText(ps);
    mSplitPS->setText(ps);
    mNewTabCmd->setText(cmd);
    mDefaultCmd->setText(cmd);
    mSplitCmd->setText(cmd);
    mDefault->setTitle(Text("Misc", "14012", "Default"));
    mSplit->setTitle(Text("Misc", "14013", "Split"));
}

void TCmdForm::SetMemoFocus() {
    // A page made or brought to the front takes the focus from its neighbour in the panel, never from the
    // document: keys the user meant for the document must not run in a shell.
    QTimer::singleShot(1000, this, [this] {
        // Checked when the second is over, not at the call: by then the page may be hidden, or the
        // user may have moved to the document. A focus request still waiting also counts.
        if (ConsoleOnScreen() && (FFocusWanted || FocusInOwnPanel())) {
            FFocusWanted = false;
            memo->setFocus();
        }
    });
}

// The wish is kept in FFocusWanted. If the files are not loaded yet, the timer does nothing and
// FirstShow fulfils the wish once the shell has been started.
void TCmdForm::RequestFocus() {
    FFocusWanted = true;
    // After the show that may come with the request has been handled.
    QTimer::singleShot(0, this, [this] {
        if (FLoaded) TakeWantedFocus();
    });
}

// While the console is not on screen the wish stays set, so that a later show can fulfil it. It is
// cleared before the focus moves, so that a handler leading back here does not take the focus a
// second time.
void TCmdForm::TakeWantedFocus() {
    if (!FFocusWanted || !ConsoleOnScreen()) return;
    FFocusWanted = false;
    FocusTerminal();
}

// isVisible() remains true for a widget that its parents clip to nothing, as in a collapsed panel;
// the visible region is empty then.
bool TCmdForm::ConsoleOnScreen() const { return memo->isVisible() && !memo->visibleRegion().isEmpty(); }

// Walks up from the parent and stops at the first dock. Without a dock, panel ends as the topmost
// widget below the window. When no widget of the program has the focus the answer is false, so the
// focus is not pulled over.
bool TCmdForm::FocusInOwnPanel() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // The dock the terminal lies in, else its top page control's parent.
    const QWidget* panel = this;
    for (const QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        panel = w;
        if (qobject_cast<const QDockWidget*>(w)) break;
    }
    return panel == focus || panel->isAncestorOf(focus);
}

// OnFocusTerminal may be called twice for one request, since the console's FocusIn event calls it
// as well; a handler has to tolerate that. It is also called when the console is not visible.
void TCmdForm::FocusTerminal() {
    if (memo->isVisible()) memo->setFocus();
    if (OnFocusTerminal) OnFocusTerminal(this);
}

// ---- the shell

QStringList TCmdForm::ShellCommandLine(TTerminalType Type, const QString& RcFile, QStringList& Environment) {
    // Emptied first because StartShell may call this twice with the same list. An empty result
    // means that PowerShell was asked for and "pwsh" was not found.
    Environment.clear();
    if (Type == termPowerShell) {
        const QString pwsh = QStandardPaths::findExecutable(QStringLiteral("pwsh"));
        if (pwsh.isEmpty()) return {};
        return {pwsh, QStringLiteral("-NoLogo")};
    }
    // The user's login shell is taken when it can be run, else bash at its usual place.
    QString shell = qEnvironmentVariable("SHELL");
    if (shell.isEmpty() || !QFileInfo(shell).isExecutable()) shell = QStringLiteral("/bin/bash");
    // The prompt names the folder: the panel follows it.
    Environment << QStringLiteral("PS1=$PWD> ");
    // Just bash understands --rcfile. Other shells get the prompt through PS1 in the environment
    // alone, and they expand $PWD themselves.
    if (QFileInfo(shell).fileName() == u"bash" && !RcFile.isEmpty()) return {shell, QStringLiteral("--rcfile"), RcFile, QStringLiteral("-i")};
    return {shell, QStringLiteral("-i")};
}

// Must be called with no shell running, since FCmdThread is overwritten below. The flag is reset
// first: otherwise the end of the new shell would be taken for another restart.
void TCmdForm::StartShell() {
    FRestart = false;
    const QString rc = TempFolder() + QStringLiteral("/QvCmdRc.bash");
    // The user's own settings first, then what the panel relies on: no line editing (the line discipline echoes
    // what the panel sends), the folder as the prompt, and cls/clear as a form feed the panel clears on.
    {
        // QSaveFile writes to a temporary file and puts it in place on commit, so a shell starting
        // in another tab reads a whole script and not half of one.
        QSaveFile f(rc);
        if (f.open(QIODevice::WriteOnly)) {
            // The single quotes keep $PWD unexpanded, so bash fills in the folder at each prompt.
            // PROMPT_COMMAND is removed because bash runs it before each prompt, where it could
            // set PS1 anew and hide the folder from the panel.
            f.write("# Made by Quillon for its terminal panel.\n"
                    "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n"
                    "set +o emacs +o vi 2>/dev/null\n"
                    "unset PROMPT_COMMAND\n"
                    "PS1='$PWD> '\n"
                    "PS2='> '\n"
                    "cls() { printf '\\f'; }\n"
                    "clear() { printf '\\f'; }\n");
            f.commit();
        }
    }
    QStringList env;
    QStringList command = ShellCommandLine(FTerminalType, rc, env);
    if (command.isEmpty()) {
        // No PowerShell here: the login shell is offered instead.
        const auto& e = TerminalEnvironment();
        const QString q = Text("Misc", "14031", "PowerShell (pwsh) is not installed. Open the login shell instead?");
        const bool yes = e.AskYesNo ? e.AskYesNo(q)
                                    : QMessageBox::question(this, QString(), q, QMessageBox::Yes | QMessageBox::No) ==
                                          QMessageBox::Yes;
        if (!yes) {
            // Posted rather than called, because the handler may remove this form while StartShell
            // and its caller are still running; FirstShow goes on to use the console after this
            // returns.
            QTimer::singleShot(0, this, [this] { if (OnExitTerminal) OnExitTerminal(this); });
            return;
        }
        // The type is changed for good: later restarts, completion and the reading of the prompt
        // treat this terminal as a command prompt.
        FTerminalType = termCommandPrompt;
        command = ShellCommandLine(FTerminalType, rc, env);
    }
    // The folder may have been removed since the last prompt named it, for example before a
    // restart.
    if (!QFileInfo(FCurrentPath).isDir()) FCurrentPath = DocumentsFolder();
    // The shell's folder is the program's current folder too.
    QDir::setCurrent(FCurrentPath);
    auto* thread = new TCmdExecuteThread(command, FCurrentPath);
    thread->Environment = env;
    const QSize size = ConsoleSize();
    // The size is set before start, so that the first output is already laid out to the console.
    // Rows come first, then columns.
    thread->SetWindowSize(size.height(), size.width());
    // Has to be set before the trace, which reads the size from FCmdThread.
    FCmdThread = thread;
    TraceShellSize();
    thread->OnReadFromCommand = [this](TCmdExecuteThread*, const QString& Text) { DoReadFromCommand(Text); };
    thread->OnWriteToCommand = [this](TCmdExecuteThread*, QString& Text) { Text = DoWriteToCommand(); };
    thread->OnInteractiveMode = [this](TCmdExecuteThread*, bool& Interactive) {
        Interactive = FPythonInteractiveMode || FPHPInteractiveMode;
    };
    thread->OnTerminate = [this](TCmdExecuteThread* Sender) {
        // A late report from an earlier thread must not end the shell that has replaced it.
        if (Sender == FCmdThread) ThreadEnded();
    };
    FCmdThread = thread;
    thread->start();
}

// The width holds columns and the height holds rows; callers swap them for SetWindowSize, which
// takes rows first.
QSize TCmdForm::ConsoleSize() const {
    // Whole cells of the text area; a console without cells yet (never laid out) says the usual 80 by 24 until
    // its first resize.
    const int columns = memo->GetVisibleInfo(0), rows = memo->GetVisibleInfo(1);
    if (columns <= 0 || rows <= 0) return QSize(80, 24);
    return QSize(columns, rows);
}

// Many resizes change the pixels but not the number of whole cells; they end at the comparison,
// and the shell is not told again.
void TCmdForm::UpdateShellSize() {
    if (!FCmdThread) return;
    const QSize size = ConsoleSize();
    if (size.height() == FCmdThread->WindowRows() && size.width() == FCmdThread->WindowColumns()) return;
    FCmdThread->SetWindowSize(size.height(), size.width());
    TraceShellSize();
}

void TCmdForm::TraceShellSize() const {
    const auto& env = TerminalEnvironment();
    if (env.Trace && FCmdThread)
        env.Trace(QStringLiteral("Terminal size: %1 %2").arg(FCmdThread->WindowRows()).arg(FCmdThread->WindowColumns()));
}

// Runs when the worker reports its end. Input not yet sent is dropped, so that it cannot reach the
// next shell. The pointer is cleared before anything else is called, so code reached from here
// sees no running shell. The thread is waited for and then deleted through the event loop, as this
// call comes from its own event. Leaving the interpreter mode brings back the shell's history and
// line break.
void TCmdForm::ThreadEnded() {
    FCmdResponseString.clear();
    TCmdExecuteThread* t = FCmdThread;
    FCmdThread = nullptr;
    if (t) {
        t->DetachEvents();
        t->wait();
        t->deleteLater();
    }
    if (FPHPInteractiveMode || FPythonInteractiveMode) EndInterpreterMode();
    if (FRestart) {
        ClearAll();
        StartShell();
    } else if (OnExitTerminal) {
        // Comes last, as the handler may close the tab and with it this form; nothing may touch
        // members after it.
        OnExitTerminal(this);
    }
}

// With a shell running this just asks it to stop; ThreadEnded sees FRestart, clears the console
// and starts the new one. Without a shell the start happens at once.
void TCmdForm::RestartShell() {
    FRestart = true;
    if (FCmdThread) FCmdThread->RequestStop();
    else StartShell();
    FocusTerminal();
}

// After the events are detached, the thread's end is no longer reported, so ThreadEnded does not
// run and OnExitTerminal is not called. The pointer stays set for the destructor.
void TCmdForm::CloseTerminal() {
    if (!FCmdThread) return;
    FCmdThread->DetachEvents();
    FCmdThread->RequestStop();
}

// Interpreter mode is left first because FHistoryList holds the interpreter's lines while it
// lasts, and the shell's own are parked in FTempHistoryList. The list is cut to its last 20
// entries in a copy; the one in memory stays whole. Without a data folder no history is written.
void TCmdForm::SaveSettings() {
    if (FPHPInteractiveMode || FPythonInteractiveMode) EndInterpreterMode();
    QStringList h = FHistoryList;
    while (h.size() > 20) h.removeFirst();
    if (!FDataFolder.isEmpty()) {
        QDir().mkpath(FDataFolder);
        WriteLines(FDataFolder + QStringLiteral("/CmdHistory.txt"), h, false);
    }
    if (FConfigFile) {
        try {
            FConfigFile->UpdateFile();
        } catch (...) {
            // The settings stay in memory; the next save tries again.
        }
    }
}

// The remembered caret and the input start are positions in the old text, so they are reset
// together with it; otherwise the next key would act on places that no longer exist.
void TCmdForm::ClearAll() {
    memo->Clear(true, true);
    FCaretPos = QPoint(0, 0);
    FInputStart = 0;
}

// Appends to the queue rather than replacing it, so texts sent before the worker's next fetch go
// out together and in order. The text needs its own line break to run as a command. The flag lets
// DoReadFromCommand cut the typed copy once, when the echo arrives.
void TCmdForm::SendText(const QString& Text) {
    FCmdResponseString += Text;
    FEchoPending = true;
}

// FCurrentPath is not set here: it follows when the next prompt names the folder, so a "cd" that
// fails leaves it as it was.
void TCmdForm::ChangeFolder(const QString& Folder) {
    SendText(ChangeFolderCommand(Folder));
    FocusTerminal();
}

// Called by the worker to fetch queued input; an empty result means there is nothing to send. The
// special commands are compared with the whole queue including its line break, so "python x.py"
// passes through unchanged.
QString TCmdForm::DoWriteToCommand() {
    if (FCmdResponseString.isEmpty()) return QString();
    // In PHP mode "exit" belongs to PHP and is passed on. Elsewhere it is not sent: the panel asks
    // OnExitTerminalQuary and then stops the thread itself. Without a handler the exit is allowed.
    if (!FPHPInteractiveMode && IsExitCommand(FCmdResponseString, FLineBreak)) {
        bool allow = true;
        if (OnExitTerminalQuary) OnExitTerminalQuary(this, allow);
        // A refused exit is dropped: it must not go out with the next line. The console says why and gives an
        // empty input line, so the next command is not read as "exit" and what follows.
        FCmdResponseString.clear();
        if (allow && FCmdThread) FCmdThread->RequestStop();
        if (!allow) SayExitRefused();
        return QString();
    }
    if (FCmdResponseString == QStringLiteral("php -a") + FLineBreak) {
        // The shell's prompt is remembered below because its return in the output is how
        // DoReadFromCommand notices that the interpreter has ended. The queued line keeps the line
        // break it was typed with, though FLineBreak changes here.
        StartInterpreterMode(true);
        // The screen is cleared before PHP starts.
        ClearAll();
        FOldShellPrompt = FShellPrompt;
    } else if (FCmdResponseString == QStringLiteral("python") + FLineBreak ||
               FCmdResponseString == QStringLiteral("python -i") + FLineBreak) {
        // "python" where only python3 is installed.
        const bool plain = !QStandardPaths::findExecutable(QStringLiteral("python")).isEmpty();
        const QString cmd = plain ? QStringLiteral("python -i") : QStringLiteral("python3 -i");
        StartInterpreterMode(false);
        FLastCommand = cmd;
        FCmdResponseString = cmd + FLineBreak;
        FOldShellPrompt = FShellPrompt;
        // The command sent now differs from the one typed, so the usual search for the typed copy
        // would miss it. It is taken off here: "/home/u> python" becomes "/home/u> ".
        const QString last = LastLine();
        const qsizetype at = last.indexOf(QStringLiteral("python"));
        if (at >= 0) SetLastLine(last.left(at));
    }
    if (QFileInfo(cboShellCombo->currentText()).isDir()) QDir::setCurrent(cboShellCombo->currentText());
    QString out;
    // Hands over the text and empties the queue in one step, so the same input is not sent twice.
    out.swap(FCmdResponseString);
    return out;
}

// The refused line was not sent, so no echo will come and no new prompt either. The pending echo
// is therefore cancelled, and the panel repeats the last known prompt itself and starts the input
// behind it.
void TCmdForm::SayExitRefused() {
    FEchoPending = false;
    FLastCommand.clear();
    AppendText(QStringLiteral("\r\n") +
               Text("Misc", "14035", "This shell stays open: \"exit\" does not close the panel's last tab. Close the panel to hide it.") +
               QStringLiteral("\r\n") + FShellPrompt);
    CaretToEnd();
    FInputStart = int(LastLine().size());
    FCaretPos = QPoint(memo->CurX(), memo->CurY());
}

// The shell's history is set aside and the interpreter begins with an empty one. FLineBreak
// becomes a single line feed until EndInterpreterMode restores the pair.
void TCmdForm::StartInterpreterMode(bool Php) {
    (Php ? FPHPInteractiveMode : FPythonInteractiveMode) = true;
    FLineBreak = QStringLiteral("\n");
    FTempHistoryList = FHistoryList;
    FHistoryList = QStringList{QString()};
    FHistoryIndex = 0;
}

void TCmdForm::EndInterpreterMode() {
    FPHPInteractiveMode = FPythonInteractiveMode = false;
    FLineBreak = QStringLiteral("\r\n");
    // An empty parked list is replaced by one empty entry, since the index below would otherwise
    // become -1.
    FHistoryList = FTempHistoryList.isEmpty() ? QStringList{QString()} : FTempHistoryList;
    FTempHistoryList.clear();
    FHistoryIndex = int(FHistoryList.size()) - 1;
}

// ---- output

int TCmdForm::InputStart() const { return int(std::clamp<qsizetype>(FInputStart, 0, LastLine().size())); }

QString TCmdForm::LastLine() const {
    const int n = memo->LineCount();
    return n > 0 ? memo->LineText(n - 1) : QString();
}

// Changes the text but not FInputStart. InputStart() therefore limits the value to the line: a
// start of 12 on a line cut to 8 characters counts as 8.
void TCmdForm::SetLastLine(const QString& Text) {
    const int n = memo->LineCount();
    if (n <= 0) return;
    memo->SetLineText(Text, n - 1);
}

// An empty console is treated as having one line, so the row is 0 and not -1.
void TCmdForm::CaretToEnd() {
    const int n = std::max(1, memo->LineCount());
    memo->SetTextCursor(int(LastLine().size()), n - 1, true);
}

// Inserts at the caret after moving it to the end, so the user's caret position is lost; callers
// that need it put it back. FInputStart is not updated here either, and must be set by the caller
// where the new text is not input.
void TCmdForm::AppendText(const QString& Text) {
    if (Text.isEmpty()) return;
    CaretToEnd();
    memo->InsertText(Text, false);
}

// Gives entries such as "src=84" for a folder and "main.cpp=81" for a file, folders first and both
// parts sorted by name. Hidden entries are included, "." and ".." are not.
QStringList TCmdForm::FolderListing(const QString& Folder) {
    QDir d(Folder);
    QStringList out;
    QStringList dirs = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& n : dirs) out << n + QStringLiteral("=84");
    QStringList files = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : files) out << n + QStringLiteral("=81");
    return out;
}

// Handles one piece of output. Input typed ahead is lifted off, the output is appended, the last
// line is checked for a prompt, and the input is put back behind it. The later steps rely on this
// order, because FInputStart has to be measured while the last line holds no user input.
void TCmdForm::DoReadFromCommand(const QString& Raw) {
    QString text = Raw;
    text.remove(QChar(0));
    // All forms are first brought to a single line feed and then widened, so that existing pairs
    // are not doubled: "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    // Keys typed before this output came (the next command typed while the last one still runs, or before its
    // prompt is back) are the user's input line: they are taken off, the output goes in, and they follow it.
    const int start = InputStart();
    const QString ahead = FPHPInteractiveMode ? QString() : LastLine().mid(start);
    // The caret is kept as an offset within the lifted text, since its column changes with the new
    // prompt. A caret outside the input goes to the end of that text.
    const int caretInAhead = memo->CurY() == memo->LineCount() - 1 && memo->CurX() >= start
                                 ? std::min(memo->CurX() - start, int(ahead.size()))
                                 : int(ahead.size());
    memo->BeginUpdate();
    if (!ahead.isEmpty()) SetLastLine(LastLine().left(start));
    // Comes after the lifting, because clearing the console would delete the keys typed ahead.
    if (TakeClearScreen(text)) ClearAll();
    // True when the first occurrence of the shell's prompt closes the text. With the prompt
    // "/home/u> " of 9 characters and "bye\r\n/home/u> " of 14, the position 5 equals 14 - 9, so
    // the interpreter has ended.
    auto endsWithOldPrompt = [&] {
        return !FOldShellPrompt.isEmpty() && !text.isEmpty() && text.indexOf(FOldShellPrompt) >= 0 &&
               text.indexOf(FOldShellPrompt) == text.size() - FOldShellPrompt.size();
    };
    if (FPHPInteractiveMode && endsWithOldPrompt()) {
        SetLastLine(QString());
        EndInterpreterMode();
    } else if (FPythonInteractiveMode && endsWithOldPrompt() && !text.contains(QStringLiteral(">>>"))) {
        text.prepend(QStringLiteral("\r\n"));
        EndInterpreterMode();
    }
    if (FPHPInteractiveMode) {
        // In PHP mode the panel writes the prompt itself: the old prompt line is replaced by the
        // output, and a new one follows.
        SetLastLine(QString());
        AppendText(text + QStringLiteral("php > "));
    } else {
        // The shell echoes the line it received: the typed copy on the last line is cut once.
        const QString last = LastLine();
        // If "/home/u> ls" is on the last line and "ls" was sent, the line is cut to "/home/u> "
        // and the echoed "ls" takes its place. Without the cut the command would show twice. The
        // flag is cleared after one cut, so later output is left alone.
        const qsizetype at = FEchoPending && !FLastCommand.isEmpty() ? last.indexOf(FLastCommand) : -1;
        if (at >= 0) {
            SetLastLine(last.left(at));
            FEchoPending = false;
        }
        AppendText(text);
    }
    CaretToEnd();
    memo->EndUpdate();
    memo->GoEnd(ssCtrl, false);
    const QString L = LastLine();
    bool prompt = false;
    if (FPythonInteractiveMode) {
        // In Python mode a ">" anywhere on the last line counts as a prompt. If no prompt is
        // found, in any mode but PHP's, FShellPrompt keeps its former value.
        if (L.contains(u'>')) {
            FShellPrompt = L;
            prompt = true;
        }
    } else if (FPHPInteractiveMode) {
        FShellPrompt = QStringLiteral("php > ");
    } else if (IsPromptLine(L)) {
        FShellPrompt = L;
        prompt = true;
    }
    // Python's prompt names no folder, so the folder is left as it was.
    if (prompt && !FPythonInteractiveMode) {
        const QString folder = FolderFromPrompt(FShellPrompt, FTerminalType == termPowerShell);
        // A line of output may look like a prompt; unless it names an existing folder, nothing
        // follows it.
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            // The folder is listed again just when it changes, not at each prompt.
            if (folder != FFolder) {
                FFolderList = FolderListing(folder);
                FFolder = folder;
                memo->SetFolderList(FFolderList);
            }
            cboShellCombo->setEditText(folder);
            FCurrentPath = folder;
        }
    }
    // Measured before the typed-ahead text returns, so that this text counts as input and not as
    // part of the prompt.
    FInputStart = int(LastLine().size());
    if (!ahead.isEmpty()) {
        AppendText(ahead);
        // With an input start of 9 and the caret 2 characters into the lifted text, the caret goes
        // to column 11.
        memo->SetTextCursor(FInputStart + caretInAhead, memo->LineCount() - 1, true);
    }
    // Undo must not take back shell output or the prompt, so the list is emptied after each piece
    // of output.
    memo->ClearUndoList();
    memo->SetTerminalPromptLength(int(FShellPrompt.size()));
    // ConsoleKeyDown and ConsoleMouseUp put the caret back here after a selection or a click
    // elsewhere.
    FCaretPos = QPoint(memo->CurX(), memo->CurY());
}

// ---- keys and mouse

void TCmdForm::AddToHistoryList(const QString& S, bool bFromExternalTerminal) {
    // An empty line does not replace the last command here. bFromExternalTerminal suppresses the
    // notice to OnAddTerminalHistory, so that terminals passing commands to each other do not send
    // them back and forth.
    if (!S.isEmpty()) FLastCommand = S;
    AddToHistory(FHistoryList, FHistoryIndex, S);
    if (!S.isEmpty() && !bFromExternalTerminal && OnAddTerminalHistory) OnAddTerminalHistory(this, S);
}

// Steps past either end are ignored. With "dir", "ls" and the empty entry, and the index at 2, Up
// shows "ls" and then "dir", and Down leads back to the empty line. The prompt part of the line is
// kept; text typed on it is overwritten.
void TCmdForm::HistoryStep(int Step) {
    const int to = FHistoryIndex + Step;
    if (to < 0 || to >= FHistoryList.size()) return;
    FHistoryIndex = to;
    SetLastLine(LastLine().left(InputStart()) + FHistoryList.at(to));
    CaretToEnd();
}

bool TCmdForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == memo) {
        // The shell lays out to the console: after the console has taken its new size, the shell is told.
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::FontChange)
            QMetaObject::invokeMethod(this, [this] { UpdateShellSize(); }, Qt::QueuedConnection);
        if (Event->type() == QEvent::ShortcutOverride) {
            // The console's own keys never run the main window's commands.
            auto* k = static_cast<QKeyEvent*>(Event);
            // Other modifiers are masked out, above all the keypad's, so that Enter on the number
            // pad counts as a plain key.
            const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            const int key = k->key();
            const bool ctrlKey = mods == Qt::ControlModifier &&
                                 (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X ||
                                  key == Qt::Key_Y || key == Qt::Key_Z || key == Qt::Key_Space);
            const bool plainKey = mods == Qt::NoModifier &&
                                  (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down ||
                                   key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                                   key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Escape);
            if (ctrlKey || plainKey) {
                // Accepting the override makes Qt deliver the key as an ordinary key press instead
                // of a shortcut, and that press then reaches ConsoleKeyDown.
                Event->accept();
                return true;
            }
        } else if (Event->type() == QEvent::FocusIn) {
            if (OnFocusTerminal) OnFocusTerminal(this);
        }
        return false;
    }
    if ((Watched == cboShellCombo || Watched == cboShellCombo->lineEdit()) && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FShellListBox->hide();
            const QString folder = cboShellCombo->currentText();
            // An empty field or the folder the shell is already in sends nothing. True is returned
            // below so that the box does not handle Enter as well.
            if (folder != FCurrentPath && !folder.isEmpty()) ChangeFolder(folder);
            FocusTerminal();
            return true;
        }
    }
    if (Watched == cboPaste || Watched == cboPaste->lineEdit()) {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            cboPaste->setEditText(QString());
            return true;
        }
        // PasteChosen sets the counter to 1, so one release after a choice is used up here without
        // opening the list again.
        if (Watched == cboPaste->lineEdit() && Event->type() == QEvent::MouseButtonRelease) {
            // A release on the box opens the list, unless it ends a choice.
            if (FPasteSkipReopen > 0) --FPasteSkipReopen;
            else if (!cboPaste->view()->isVisible()) cboPaste->showPopup();
        }
    }
    return TTerminalWidget::eventFilter(Watched, Event);
}

// Setting Key to 0 swallows the key; returning with it unchanged lets the console do its own part.
// The order of the checks matters: selection and caret are put right first, so that the branches
// below work on the input line.
void TCmdForm::ConsoleKeyDown(Word& Key, TShiftState Shift) {
    const bool ctrl = (Shift & (ssCtrl | ssAlt | ssShift)) == ssCtrl;
    const bool plain = (Shift & (ssCtrl | ssAlt | ssShift)) == 0;
    const int lastRow = std::max(0, memo->LineCount() - 1);
    const int promptLen = InputStart();
    // A selection is usually in old output. It is given up and the caret returns to the input, so
    // that the key does not act on the selected text. Modifier keys alone and Ctrl+C keep it,
    // because copying needs it.
    if (Key != VK::SHIFT && Key != VK::CONTROL && Key != VK::MENU && memo->CanCopy() && !(ctrl && Key == 'C')) {
        memo->ClearSelection(true);
        memo->SetTextCursor(FCaretPos.x(), FCaretPos.y(), true);
    }
    // Typing elsewhere than on the input line goes to its end.
    if (memo->CurY() != lastRow && !ctrl && Key != VK::UP && Key != VK::DOWN && Key != VK::PRIOR && Key != VK::NEXT &&
        Key != VK::SHIFT && Key != VK::CONTROL && Key != VK::MENU)
        CaretToEnd();
    if (ctrl && Key == 'V') {
        const QString clip = QApplication::clipboard()->text();
        if (!clip.contains(u'\n') && !clip.contains(u'\r')) {
            CaretToEnd();
            FCaretPos = QPoint(memo->CurX(), memo->CurY());
            return;  // the console pastes it at the caret
        }
        // A clip with line breaks goes straight to the shell, joined to what is already typed, and
        // its lines run one after another. The input start moves to the end, since the typed part
        // has been sent.
        const QString input = LastLine().mid(promptLen);
        SendText(input + clip);
        FInputStart = int(LastLine().size());
        Key = 0;
    } else if (ctrl && Key == 'C') {
        if (memo->CanCopy()) return;  // the selection is copied
        // The interrupt: the line discipline hands it to the running job at once.
        if (FCmdThread) FCmdThread->WriteToCommand(QStringLiteral("\x03"));
        Key = 0;
    } else if (ctrl && Key == 'Z') {
        // Leaves the interpreter through its own exit command; DoReadFromCommand ends the mode
        // when the shell's prompt is back. In a plain shell the key is left to the console.
        if (FPHPInteractiveMode) SendText(QStringLiteral("exit") + FLineBreak);
        else if (FPythonInteractiveMode) SendText(QStringLiteral("exit()") + FLineBreak);
        else return;
        Key = 0;
    } else if (plain && Key == VK::HOME) {
        memo->SetTextCursor(std::min(promptLen, int(LastLine().size())), lastRow, true);
        Key = 0;
    } else if (plain && Key == VK::END) {
        CaretToEnd();
        Key = 0;
    } else if ((Key == VK::BACK || Key == VK::LEFT) && memo->CurY() == lastRow && memo->CurX() <= promptLen) {
        // Stops at the prompt's edge. With a prompt of 9 characters the key is dropped at column
        // 9, while at column 10 it still reaches the one character typed.
        Key = 0;
    } else if (Key == VK::RETURN && (plain || (Shift & ssShift))) {
        // With the completion list open, Enter belongs to that list.
        if (memo->CompletionShowing()) return;
        const QString input = LastLine().mid(promptLen);
        AddToHistoryList(input, false);
        // The terminal echoes every line it is given, the interpreter's too: the typed copy is cut when the echo
        // arrives, so nothing is added here (PHP's prompt line aside).
        if (FPHPInteractiveMode) AppendText(QStringLiteral("\r\nphp > "));
        // The line has been sent, so its end becomes the new input start. Keys typed before the
        // answer comes are then found behind it and lifted by DoReadFromCommand.
        FInputStart = int(LastLine().size());
        // A refused "exit" is answered at once: keys typed next go to a new, empty input line.
        bool allow = true;
        if (!FPHPInteractiveMode && !FPythonInteractiveMode && IsExitCommand(input + FLineBreak, FLineBreak) && OnExitTerminalQuary)
            OnExitTerminalQuary(this, allow);
        if (!allow) {
            SayExitRefused();
            Key = 0;
            return;
        }
        // Needed besides AddToHistoryList, which skips empty lines: after a plain Enter the former
        // command must not be searched for and cut.
        FLastCommand = input;
        SendText(input + FLineBreak);
        Key = 0;
    } else if (ctrl && Key == VK::SPACE) {
        // Just the text between prompt and caret decides. "ch" holds no blank, so command names
        // are offered; "cd sr" does, so the folder's entries are. The key is not cleared: the
        // console opens the list itself.
        const QString input = LastLine().mid(promptLen, std::max(0, memo->CurX() - promptLen));
        const bool firstWord = !input.contains(u' ') && !input.contains(u'\t');
        QStringList list;
        if (firstWord) {
            list = FDOSCommandList;
            if (FTerminalType == termPowerShell) list += FPSCommandList;
        } else {
            list = FFolderList;
        }
        memo->SetFolderList(list);
    } else if (plain && Key == VK::UP) {
        HistoryStep(-1);
        Key = 0;
    } else if (plain && Key == VK::DOWN) {
        HistoryStep(1);
        Key = 0;
    }
}

// Works on the character that follows the key. Enter was handled in ConsoleKeyDown, and its
// character would break the input line. Tab is not inserted; in PHP mode it is sent to the
// interpreter.
void TCmdForm::ConsoleKeyPress(QChar& Key) {
    const int promptLen = InputStart();
    if (Key == u'\r' || Key == u'\n') {
        Key = QChar();
    } else if (Key == u'\b' && memo->CurY() == memo->LineCount() - 1 && memo->CurX() <= promptLen) {
        Key = QChar();
    } else if (Key == u'\t') {
        if (FPHPInteractiveMode) SendText(QStringLiteral("\t"));
        Key = QChar();
    }
}

void TCmdForm::ConsoleKeyUp(Word& Key, TShiftState) {
    if (Key == VK::RETURN) {
        // Drops empty entries but keeps the last one, which stands for the line being typed. Going
        // backwards keeps the remaining positions valid while removing: "dir", "", "ls", ""
        // becomes "dir", "ls", "" with the index at 2.
        for (int i = int(FHistoryList.size()) - 2; i >= 0; --i)
            if (FHistoryList.at(i).isEmpty()) FHistoryList.removeAt(i);
        FHistoryIndex = int(FHistoryList.size()) - 1;
    }
    // The caret is remembered just on the last line and without a selection, so that FCaretPos
    // does not point into old output.
    if (!memo->CanCopy() && memo->CurY() == memo->LineCount() - 1) FCaretPos = QPoint(memo->CurX(), memo->CurY());
}

void TCmdForm::ConsoleMouseUp() {
    if (memo->CanCopy()) return;  // a mouse selection stays
    // Ctrl+click on a file path opens it as a document.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        const QString line = memo->LineText(memo->CurY());
        // Both ends move outwards from the caret until a blank, a quote or an angle bracket, so a
        // click inside "src/a.cpp" yields the whole path.
        int a = memo->CurX(), b = memo->CurX();
        auto pathChar = [](QChar c) { return !c.isSpace() && c != u'"' && c != u'\'' && c != u'<' && c != u'>'; };
        while (a > 0 && pathChar(line.at(a - 1))) --a;
        while (b < line.size() && pathChar(line.at(b))) ++b;
        const QString word = line.mid(a, b - a);
        // Web addresses are left to OnURLClick.
        if (!word.isEmpty() && !word.contains(QStringLiteral("://"))) {
            const auto& env = TerminalEnvironment();
            // The places are tried in this order and the first existing file wins: the path as it
            // stands, the document's folder, the project's folder, the shell's folder. The empty
            // base accepts absolute paths alone; otherwise a relative one would be looked up in
            // the program's current folder.
            QStringList bases{QString()};
            const QString doc = env.ActiveDocumentPath ? env.ActiveDocumentPath() : QString();
            if (!doc.isEmpty()) bases << QFileInfo(doc).absolutePath();
            const QString proj = env.ProjectDefaultFolder ? env.ProjectDefaultFolder() : QString();
            if (!proj.isEmpty()) bases << proj;
            bases << FCurrentPath;
            for (const QString& base : bases) {
                const QString p = base.isEmpty() ? word : QDir(base).filePath(word);
                if (QFileInfo(p).isFile() && (base.isEmpty() ? QFileInfo(word).isAbsolute() : true)) {
                    if (env.OpenDocument) env.OpenDocument(QFileInfo(p).absoluteFilePath());
                    return;
                }
            }
        }
    }
    // A plain click does not move the caret into old output; it goes back to the input line.
    memo->SetTextCursor(FCaretPos.x(), FCaretPos.y(), true);
}

// ---- favourites

void TCmdForm::BuildFavoritesMenu() {
    // Clearing deletes the menu's old actions, so the three member pointers are invalid until they
    // are set again below.
    FavoritesMenu->clear();
    const QString file = FDataFolder + QStringLiteral("/CmdFavorites.txt");
    if (!FDataFolder.isEmpty()) {
        for (const TFavorite& f : ParseFavorites(ReadLines(file))) {
            QAction* a = FavoritesMenu->addAction(f.Caption);
            a->setToolTip(f.Folder);
            a->setData(f.Folder);
            // The folder is captured by value because the list of favourites is gone by the time
            // the entry is clicked.
            connect(a, &QAction::triggered, this, [this, folder = f.Folder] {
                if (folder != FCurrentPath) ChangeFolder(folder);
                FocusTerminal();
            });
        }
    }
    FavoritesMenu->addSeparator();
    mCurrentDocumentFolder = FavoritesMenu->addAction(Text("Misc", "14002", "Current document folder"));
    mCurrentDocumentFolder->setObjectName(QStringLiteral("mCurrentDocumentFolder"));
    connect(mCurrentDocumentFolder, &QAction::triggered, this, [this] { CurrentDocumentFolderClick(); });
    FavoritesMenu->addSeparator();
    mAddFolder = FavoritesMenu->addAction(Text("Misc", "14000", "Add folder"));
    connect(mAddFolder, &QAction::triggered, this, [this] { AddFolderClick(); });
    mConfigure = FavoritesMenu->addAction(Text("Misc", "14001", "Configure..."));
    connect(mConfigure, &QAction::triggered, this, [this] { ConfigureFavoritesClick(); });
    const auto& env = TerminalEnvironment();
    UpdateCurrentDocumentItem(env.AnyDocumentOpen ? env.AnyDocumentOpen() : true);
}

void TCmdForm::UpdateCurrentDocumentItem(bool AnyDocument) {
    if (mCurrentDocumentFolder) mCurrentDocumentFolder->setEnabled(AnyDocument);
}

void TCmdForm::AddFolderClick() {
    // The last part of the path is proposed, "src" for "/home/u/src". Cancelling leaves the file
    // untouched.
    QString name = QFileInfo(FCurrentPath).fileName();
    if (!ShowInputBox(Text("Misc", "14014", "Add Item"), Text("Misc", "14015", "Enter a name"), name, false, false, this))
        return;
    const QString file = FDataFolder + QStringLiteral("/CmdFavorites.txt");
    bool mark = false;
    // mark carries what ReadLines reports about the file over to WriteLines, so that the rewritten
    // file keeps it.
    QStringList lines = ReadLines(file, &mark);
    // One favourite per line, name and folder separated by a bar, as in "src|/home/u/src".
    lines << name + u'|' + FCurrentPath;
    QDir().mkpath(FDataFolder);
    WriteLines(file, lines, mark);
    BuildFavoritesMenu();
}

void TCmdForm::ConfigureFavoritesClick() {
    const QString file = FDataFolder + QStringLiteral("/CmdFavorites.txt");
    bool mark = false;
    QStringList lines = ReadLines(file, &mark);
    const auto& env = TerminalEnvironment();
    bool ok = false;
    if (env.EditFavorites) {
        ok = env.EditFavorites(lines);
    } else {
        // Until the favourites editor exists: the lines in the text box.
        TMemoForm box(this);
        box.SetText(lines.join(QStringLiteral("\r\n")));
        ok = box.exec() == QDialog::Accepted;
        if (ok) {
            QString t = box.Text();
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Blank lines are dropped, so an emptied box that is accepted removes all favourites.
            lines = t.split(u'\n', Qt::SkipEmptyParts);
        }
    }
    if (!ok) return;
    QDir().mkpath(FDataFolder);
    WriteLines(file, lines, mark);
    BuildFavoritesMenu();
}

void TCmdForm::CurrentDocumentFolderClick() {
    const auto& env = TerminalEnvironment();
    const QString doc = env.ActiveDocumentPath ? env.ActiveDocumentPath() : QString();
    // A document without an absolute path has no folder to go to, so just the focus moves.
    if (!doc.isEmpty() && QFileInfo(doc).isAbsolute()) {
        FHomePath = QFileInfo(doc).absolutePath();
        if (FHomePath != FCurrentPath) ChangeFolder(FHomePath);
    }
    FocusTerminal();
}

void TCmdForm::PickFolderClick() {
    // Passed in as the starting folder and returned as the chosen one.
    QString folder = FCurrentPath;
    const auto& env = TerminalEnvironment();
    const bool ok = env.SelectFolder ? env.SelectFolder(folder)
                                     : TOpenSaveDialog::SelectFolder(this, Text("Misc", "411", "Select a folder"), folder);
    if (!ok || folder.isEmpty()) return;
    cboShellCombo->setEditText(folder);
    ChangeFolder(folder);
}

void TCmdForm::ShowFolderTree() {
    // A second click on the arrow closes the tree again.
    if (FShellListBox->isVisible()) {
        FShellListBox->hide();
        return;
    }
    cboShellCombo->lineEdit()->selectAll();
    FShellListBox->ShowBelow(cboShellCombo, cboShellCombo->width(), memo->height(), FCurrentPath);
}

// ---- paste items

void TCmdForm::BuildPasteList() {
    // Rebuilds the list in two stages. The file is read when it seems changed, but the items are
    // filled in each time, because their values depend on the active document and project. The
    // file lies in the data folder, or in the temporary one if there is none.
    const QString path = (FDataFolder.isEmpty() ? TempFolder() : FDataFolder) + QStringLiteral("/CmdPaste.ini");
    const QFileInfo info(path);
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    // Re-read only when the file's time moved by more than about 7 seconds since the last read.
    const bool reread = !FFileDate.isValid() || !stamp.isValid() || std::llabs(stamp.msecsTo(FFileDate)) > 6912;
    if (reread) {
        FPasteList.clear();
        FFileDate = stamp;
        if (info.exists()) {
            TMemIniFile ini(path, 0, TMemIniFile::rmKeepValues);
            TElWideStringList lines;
            ini.ReadSectionValues(QStringLiteral("Items"), lines);
            for (std::int64_t i = 0; i < lines.GetCount(); ++i) {
                const QString l = lines.Get(i);
                // Split at the first "=", so a value may hold more of them: "Build=make A=1" gives
                // "Build" and "make A=1". A line without one becomes a caption with an empty
                // value.
                const qsizetype eq = l.indexOf(u'=');
                FPasteList.append(eq < 0 ? qMakePair(l, QString()) : qMakePair(l.left(eq), l.mid(eq + 1)));
            }
            FShowCaptionAndDetails = ini.ReadBool(QStringLiteral("Options"), QStringLiteral("ShowCaptionAndDetails"), true);
        }
    }
    const auto& env = TerminalEnvironment();
    TPasteValues v;
    v.DocPath = env.ActiveDocumentPath ? env.ActiveDocumentPath() : QString();
    // A document that was never saved has no absolute path and is treated as no document, which
    // leaves its folder, name and extension empty. For a saved "a.cpp" the extension is ".cpp",
    // with the dot.
    if (!v.DocPath.isEmpty() && !QFileInfo(v.DocPath).isAbsolute()) v.DocPath.clear();
    if (!v.DocPath.isEmpty()) {
        const QFileInfo d(v.DocPath);
        v.DocDir = d.absolutePath();
        v.DocName = d.fileName();
        v.DocExt = d.suffix().isEmpty() ? QString() : u'.' + d.suffix();
    }
    v.ProjDir = env.ProjectDefaultFolder ? env.ProjectDefaultFolder() : QString();
    const QList<TPasteItem> items = FillPasteItems(FPasteList, v);
    // Clearing the box also empties its field, so the typed text is kept and put back. Signals are
    // blocked meanwhile, so that the rebuild does not look like user input.
    const QString typed = cboPaste->currentText();
    cboPaste->blockSignals(true);
    cboPaste->clear();
    FPasteItemsShown.clear();
    FPasteRun.clear();
    const QIcon icon = env.ToolbarImage ? env.ToolbarImage(195) : QIcon();
    // The box, FPasteItemsShown and FPasteRun are filled in step and share one index. Hidden items
    // go into none of them. A header gets an empty value, by which PasteChosen knows that it
    // cannot be chosen.
    for (const TPasteItem& it : items) {
        if (it.Hidden) continue;
        if (it.Header) {
            cboPaste->addItem(it.Name);
            FPasteItemsShown << QString();
            FPasteRun << false;
            continue;
        }
        const QString shown = FShowCaptionAndDetails ? it.Name + QStringLiteral(" \u2013 ") + it.Value : it.Value;
        cboPaste->addItem(icon, shown);
        FPasteItemsShown << it.Value;
        FPasteRun << it.Run;
    }
    cboPaste->setEditText(typed);
    cboPaste->blockSignals(false);
}

// An item marked to run is sent as a command at once. Another is inserted at the end of the input
// line, where the user can still change it before pressing Enter.
void TCmdForm::PasteChosen(int Index) {
    if (Index < 0 || Index >= FPasteItemsShown.size() || FPasteItemsShown.at(Index).isEmpty()) return;
    const QString value = FPasteItemsShown.at(Index);
    if (FPasteRun.at(Index)) {
        // Sets the text whose typed copy is looked for when the echo arrives; the history is not
        // changed.
        FLastCommand = value;
        SendText(value + QStringLiteral("\r\n"));
    } else {
        CaretToEnd();
        memo->InsertText(value, false);
        CaretToEnd();
        FCaretPos = QPoint(memo->CurX(), memo->CurY());
    }
    FPasteSkipReopen = 1;
    cboPaste->setEditText(QString());
    FocusTerminal();
}

void TCmdForm::EditPasteItemsClick() {
    // Has to follow the same rule as BuildPasteList, or the user would edit a file that is not the
    // one read.
    const QString path = (FDataFolder.isEmpty() ? TempFolder() : FDataFolder) + QStringLiteral("/CmdPaste.ini");
    const auto& env = TerminalEnvironment();
    if (env.OpenDocument) env.OpenDocument(path);
}

void TCmdForm::OptionsClick() {
    // The dialog can be opened before FirstShow has read the configuration. It gets a plain
    // pointer and does not own the file; colours are applied again just when it is accepted.
    if (!FConfigFile) OpenConfigFile();
    TTerminalOptionsForm form(this);
    form.ConfigFile = FConfigFile.get();
    form.Memo = memo;
    if (form.exec() == QDialog::Accepted) ApplyColors();
}
