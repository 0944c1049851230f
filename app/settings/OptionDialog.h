// The settings dialog: a search box above a bar of twelve page buttons and the pages, each a scroll area holding
// a stack of collapsible sections; OK, Cancel and Apply work on the program-wide settings object, into which every
// control writes its key the moment it changes. The pages bind their controls through one table (TOptionBinding),
// which the load routine runs in a fixed order. The dialog also owns the settings search index and the context help.
#pragma once

#include "common/QvUnicodeStrings.h"
#include "platform/Colors.h"
#include "platform/Persistent.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTemporaryDir;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TMemIniFileW;
class TContextHelpHint;
class IKeyboardActions;

// One entry of the settings search index. Only PageIndex and Ctrl are used when an entry is shown.
struct TFindInfo {
    int PageIndex = -1;
    int ControlIndex = -1;
    int GroupIndex = -1;
    QString CtrlName;
    QPointer<QWidget> Ctrl;
    bool bLabel = false, bRadio = false, bCheck = false, bGroup = false, bButton = false;
    bool bHeader = false;  // a section entry, or a label centred vertically
    bool bTab = false;     // the caption was empty
};

// The index's item object (the index list owns its objects).
class TFindInfoItem : public TObject {
public:
    explicit TFindInfoItem(TFindInfo Info) : Info(std::move(Info)) {}
    TFindInfo Info;
};

// A captioned section of a settings page that rolls up to its header.
class TSectionPanel : public QWidget {
    Q_OBJECT
public:
    TSectionPanel(const QString& Name, QWidget* Parent);
    QString Caption() const;
    void SetCaption(const QString& Caption);
    bool RollUpState() const { return FRolledUp; }
    void SetRollUpState(bool RolledUp);
    // The section's controls live in Body, laid out by BodyLayout.
    QWidget* Body() const { return FBody; }
    QVBoxLayout* BodyLayout() const { return FBodyLayout; }
    // The controls of the section in their order (Body's direct child widgets).
    QList<QWidget*> Controls() const;
    QToolButton* Header() const { return FHeader; }

private:
    QToolButton* FHeader;
    QWidget* FBody;
    QVBoxLayout* FBodyLayout;
    bool FRolledUp = false;
};

// How a bound control takes its value when the pages are loaded.
enum TOptionLoadForm {
    lfChecked,    // a check box (or a lone radio button): checked = the Boolean
    lfRadioPair,  // the first radio button on when true, the second when false
    lfText,       // an edit's text (an integer as decimal text)
    lfValue,      // a spin box's value
    lfIndex,      // a combo box's index equal to the integer
    lfItemText,   // a combo box's index of the value's text among its items (-1 when absent)
    lfComboText,  // a combo box's text set directly
};
enum TOptionType { otBool, otInt, otString };

// Steps of the load routine, in the order they run.
enum TOptionLoadStep {
    lsMargins = 1,      // margins of the "Text" style
    lsSearch,           // search behaviour
    lsFiles,            // auto-save, saving, per-file state, backups, new-file folder
    lsEditor,           // editor behaviour
    lsSpellingPrint,    // spelling, then printing
    lsInterface,        // tabs, toolbars, fonts, menus, tray, recent lists...
    lsBrowserEmulation, // a failure here is ignored
    lsCompare,          // compare, terminal command, tab width, update checks
    lsDialogColour,
};

// One row of the pages' binding table.
struct TOptionBinding {
    int Step = lsEditor;
    int Page = 0;
    QWidget* Control = nullptr;
    QWidget* Second = nullptr;  // the second radio button of a pair
    QString Section, Key;
    TOptionType Type = otBool;
    QVariant Default;
    TOptionLoadForm Form = lfChecked;
    // Runs after the key was written; for check boxes and radio buttons on every state change, loading included.
    std::function<void()> OnChange;
    // A row of its own making: runs in place of the standard read (Control may then be empty).
    std::function<void()> Load;
};

class TOptionDialog : public QDialog {
    Q_OBJECT
public:
    using TReadText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    TOptionDialog(QWidget* Parent, TMemIniFileW& Settings, const QString& DataFolder, TReadText ReadWideString,
                  bool RunningWine = false);
    ~TOptionDialog() override;

    enum { PageCount = 12 };
    enum TPageIndex {
        pgGeneral, pgFile, pgDisplay, pgHighlight, pgFonts, pgSearch, pgProgramMisc, pgPreview, pgPrinting, pgStyle,
        pgIntegratedTools, pgToolsMenu
    };

    // What the program gives the dialog, besides the constructor's.
    std::function<void(bool UpdateSyntax, bool UpdateFolding, bool UpdateImageLists)> OnUpdateSettings;
    std::function<void(const QString& Text)> OnShowMessage;
    std::function<double()> MonitorDpi;   // the main window's monitor; the dialog's screen when unset
    std::function<QPoint()> CursorPos;    // the mouse pointer; QCursor::pos() when unset
    TMemIniFileW* ToolsIni = nullptr;     // the tool definitions, once they exist
    // What the editing, file, display, search and program pages need of the program (each may stay unset).
    std::function<QString(const QString& Caption)> SyntaxFromCaption;  // a highlighter caption's syntax name
    std::function<QString(const QString& Syntax)> SyntaxDisplayName;   // a syntax name's caption
    std::function<bool(QString& Folder)> SelectFolder;                 // true with Folder replaced
    std::function<bool(TColor& Colour)> PickColour;                    // the program's colour picker by default
    std::function<QString()> AppIconPath;  // the chosen program icon without extension; empty: the built-in one
    std::function<int()> AppIconNumber;    // its number, -1 for the built-in one
    std::function<void(int Nr)> ChangeAppIcon;

    // ---- the Tools menu page and its tool editor
    IKeyboardActions* KeyActions = nullptr;  // the main window's actions, for the shortcut owner lookup
    // The browser list's names and shortcut texts (the Preview page's rows).
    std::function<std::vector<std::pair<QString, QString>>()> BrowserShortcuts;
    // A tool's arguments expanded against the active document for the editor's preview, never asking anything;
    // unset, the preview shows the arguments as written.
    std::function<QStringList(const QStringList& Arguments, const QString& Folder)> PreviewToolArguments;
    // Child dialogs (the tool editor) run through this when set (tests answer them there).
    std::function<int(QDialog& Dialog)> ExecChild;
    // Pop-up menus of the pages open through this when set (tests choose their items there).
    std::function<void(QMenu& Menu, const QPoint& At)> ExecMenu;
    // Windows the dialog shows without waiting (the syntax information) pass through this when set.
    std::function<void(QWidget& Window)> ShowModeless;
    // The open dialog: the chosen file, empty when cancelled. Filter has the form "Caption|patterns|...".
    std::function<QString(const QString& Filter, int FilterIndex, const QString& DefaultExt)> OpenFileName;
    // ----

    // Requests of the openers (one-shot).
    bool FConfigureTools = false, FConfigureMappings = false, FConfigureBrowsers = false, FConfigurePrinter = false,
         FConfigureStyles = false;
    QString FScriptName;
    std::optional<TFindInfo> FSearchInfo;
    QString FCurrentSyntax, FCurrentHighlighterName, FSyntaxPath;
    // The target of the highlight and font pages ("Default", "Text", "Terminal" or a syntax name; empty while no
    // target is loaded) and the current syntax file name of the highlighter menu.
    QString Styles, FSyntaxFileName;
    // What the pages keep between their handlers, one slot per page (their own types).
    std::shared_ptr<void> PageState[PageCount];
    bool FHighlighterOptionsChanged = false, FFoldingOptionsChanged = false, FUpdateImageLists = false;
    QString FCurrentLang;
    bool FRunningWine = false;

    // The pages' binding table: connects the control so that a change writes its key at once.
    void Bind(const TOptionBinding& Row);
    const std::vector<TOptionBinding>& Bindings() const { return FBindings; }
    bool Loading() const { return FLoading; }
    // A text of the interface language (Default when the language files lack it).
    QString LangText(const QString& Section, const QString& Key, const QString& Default) const { return Text(Section, Key, Default); }
    void LoadAll();
    // Runs a write the program makes of its own (a stored value a page replaces by the one it shows): it is kept,
    // but Apply does not take it for the user's change.
    void WriteNotByTheUser(const std::function<void()>& Write);
    // Sets a widget's text from the language file on every SetLanguage (Default when both files lack it).
    void SetLanguageText(QObject* Target, const QString& Section, const QString& Key, const QString& Default);
    // The first entries of Combo are language texts: Items gives them anew at every language switch (the dialog
    // lives on between showings), the current entry staying the same.
    void SetLanguageItems(QComboBox* Combo, std::function<QStringList()> Items);
    void SetLanguage();

    // Frame.
    void ShowPage(int Index);
    int CurrentPage() const;
    void SetAllPanelsRolledUp(bool RolledUp);  // "▲" (true) and "▼"
    QWidget* Page(int Index) const;
    QScrollArea* PageScroll(int Index) const;
    QWidget* PageStack(int Index) const;
    QToolButton* BarButton(int Index) const;
    // A new section at the end of a page's stack.
    TSectionPanel* AddSection(int Page, const QString& Name, const QString& LangSection, const QString& LangKey,
                              const QString& Default);

    // OK, Apply and Cancel; each false when the dialog stays open.
    bool SaveSettings();
    void BitBtn1Click();
    void btnApplyClick();
    void BitBtn2Click();
    void btnHelpClick();
    // The dialog's style elements: font and palette (Qt draws the border).
    void SetThemeOptions();

    // Settings search.
    void FillFunctionList();
    TElWideStringList& FunctionList() { return FFunctionList; }
    const TFindInfo* EntryInfo(const QString& Text) const;
    void txtFindChange();
    void ShowEntry(const TFindInfo& Info);
    void ChooseHighlighted();
    // Context help: the balloon for a help number at a screen point; false when not handled.
    bool FormHelp(int HelpNumber, const QPoint& GlobalPos);
    QLabel* HintWnd() const;
    void TimerHelpHintsTimer();

    QLineEdit* txtFind;
    QToolButton* btnCloseAllPanels;
    QToolButton* btnOpenAllPanels;
    QWidget* scGPPanel4;
    QStackedWidget* PageControl;
    QPushButton* btnHelp;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* btnApply;
    QListWidget* ListBoxFind;
    QTimer* TimerChanged;
    QTimer* TimerHelpHints;

    // Controls the save routine writes; the pages that hold them set them.
    QLineEdit* txtCompare = nullptr;
    QLineEdit* txtBackupFolder = nullptr;
    QLineEdit* txtNewFileSaveFolder = nullptr;
    QLineEdit* txtCommand = nullptr;
    QComboBox* cboTerminal = nullptr;
    QSpinBox* spinAppIcon = nullptr;

    // Esc and Cancel: as BitBtn2Click; the close box: closes and keeps the in-memory changes.
    void reject() override;

    TMemIniFileW& Settings() const { return FSettings; }
    QString DataFolder() const { return FDataFolder; }
    // Whether the settings file was last written without a failure (showing or applying).
    bool LastWriteOk() const { return FLastWriteOk; }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void FormShow();
    void FormClose();
public:
    // A page-bar button: shows the page and runs the page's entry step (the highlight, font and style pages).
    void BarButtonClick(int Index);
    // A message of the dialog (OnShowMessage when set).
    void Message(const QString& Text);
private:
    void TimerChangedTimer();
    void BuildFrame();
    void BuildSections();
    void ColourSections();
    bool WriteSettingsFile();
    void TakeSnapshot();
    void ApplyDone();
    QString SnapshotPath() const;
    void LoadRow(const TOptionBinding& Row);
    void WriteRow(const TOptionBinding& Row);
    void AddIndexEntry(const QString& Text, TFindInfo Info);
    double Dpi() const;
    QString Text(const QString& Section, const QString& Key, const QString& Default) const;

    TMemIniFileW& FSettings;
    QString FDataFolder;
    TReadText FReadText;
    std::vector<TOptionBinding> FBindings;
    std::vector<std::pair<QPointer<QComboBox>, std::function<QStringList()>>> FLanguageItems;
    bool FLoading = false;
    bool FClosingByBox = false;
    bool FShowing = false;
    bool FLastWriteOk = true;
    // The settings' change count at the opening (its load done) or the last Apply: Apply comes on once it moves.
    quint64 FChangesApplied = 0;
    // The settings as shown or last applied, kept in a file of the object's own format.
    std::unique_ptr<QTemporaryDir> FSnapshotDir;
    bool FSnapshotOk = false;
    QButtonGroup* FBar;
    struct TPageParts {
        QToolButton* Bar;
        QWidget* Page;
        QScrollArea* Scroll;
        QWidget* Stack;
        QVBoxLayout* StackLayout;
    };
    TPageParts FPages[PageCount];
    TElWideStringList FFunctionList;
    TContextHelpHint* FHelpHint = nullptr;
    QWidget* FBottom;
    QWidget* FTop;
};

// The colour after one mixing step of the search list: each channel of Font moves towards Highlight by
// round(K * 2.55) / 256 of the distance.
QColor MixSearchColor(const QColor& Font, const QColor& Highlight, int K);
// Where Text's entries of the search list go: those holding Find twice or more first, then the others, each part
// in the index's order (Find compared without regard to case).
QStringList FilterSearchEntries(const QStringList& Index, const QString& Find);
