// The themes dialog: the list of themes, the window and dock-panel style of the chosen theme, the element
// colour page with its highlighter list and colour profiles, and the tab colour page. It has no model of its
// own: every change goes into the program-wide settings object; OK and Apply save the file, and closing
// reloads the object in place from the file it was read from (unless a save failed, so nothing applied is lost).
// What it needs of the main window comes through TThemesFormHost, so this library links no shell.
#pragma once

#include "ElementGrid.h"
#include "TabColors.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QAction;
class QPainter;
class TMemIniFileW;
class TStylePreview;
class TTabColorButton;
class TTabColorForm;
class TColorThemeForm;
class TTabSample;

struct TThemesFormHost {
    TMemIniFileW* Ini = nullptr;        // the program-wide settings object
    TMemIniFileW* SyntaxIni = nullptr;  // Syntax/_list.ver: display names of the syntaxes
    QString DataFolder;
    // Language text of Section/Key, else Default.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadText;
    std::function<bool(const QString& Text)> Confirm;                   // Yes/No question; true on Yes
    std::function<bool(const QString& Prompt, QString& Value)> InputBox;  // true on OK
    std::function<void(const QString& Text)> ShowError;
    std::function<QString()> DockStyleName;                             // the dock manager's style
    std::function<void(bool bUpdate)> SetThemesMenu;
    std::function<void(bool, bool, bool, bool)> SetCustomize;
    std::function<void()> FillColorSchemeMenu;
    std::function<int()> ColorSchemeItemCount;        // items of the main window's profile menu
    std::function<void(int Position)> SelectColorSchemeItem;  // checks that item and runs its choice
    std::function<QString(const QString& Caption)> SyntaxFromCaption;
    std::function<double()> PixelsPerInch;            // the dialog's monitor; 96 when not given
    // The font family of the active document's editor; empty when the active document is no editor.
    std::function<QString()> EditorFontFamily;
    // The main window's toolbar images: one by index, and their height.
    std::function<QIcon(int Index)> ToolbarImage;
    std::function<int()> ToolbarImageHeight;
    // The tab colour groups dialog: the folder picker (true with Folder replaced) and a message box.
    std::function<bool(QString& Folder)> SelectFolder;
    std::function<void(const QString& Text)> ShowMessage;
    // The program-wide file dialogs for colour theme files ("Color profiles|*.xml", default extension ".xml"),
    // starting in InitialDir: the save dialog proposes FileName. True with FileName the chosen file's full path.
    std::function<bool(const QString& InitialDir, QString& FileName)> ExecuteSaveColorTheme;
    std::function<bool(const QString& InitialDir, QString& FileName)> ExecuteOpenColorTheme;
};

class TThemesForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = 1, mrCancel = 2, mrRetry = 4;

    explicit TThemesForm(const TThemesFormHost& Host, QWidget* Parent = nullptr);
    ~TThemesForm() override;

    // Read by the themes command after OK or Retry.
    QString FActiveVCLStyle, FActivePanelStyle;
    mutable int FFoldIconMax = 0;  // the highest fold-marker style, once the painter has run
    QString FThemeAuthor, FThemeDesc, FThemeName;

    void ApplyTheme();
    void SetLanguage();
    void LoadHighlighterList();
    void LoadProfileList();
    // The colours menu's file commands: the active profile of the theme shown, through the highlighter's syntax.
    void ExportColorTheme();
    void ImportColorTheme();
    // Shows the export's naming dialog; default exec(). Tests replace it.
    std::function<int(TColorThemeForm& Form)> RunColorThemeForm;

    // The element list's syntax and profile section as the last highlighter choice worked them out.
    QString CurrentSyntax() const { return FCurrentSyntax; }
    QString CurrentSection() const { return FCurrentSection; }
    bool SaveFailed() const { return FSaveFailed; }

    // ---- the element colour grid
    // Fills the grid with the rows of ASyntax (empty: all languages) as the profile section ASection gives them.
    void LoadElementColors(const QString& ASyntax, const QString& ASection);
    int ElementCount() const;
    TListItemEx& Element(int Row) const;
    // Every mark of a row where the grid draws it (viewport coordinates).
    TElementMarks ElementMarks(int Row) const;
    // The mark under a viewport point and its row (-1 for none).
    THitArea GetElementHitArea(const QPoint& Point, int* Row = nullptr) const;
    QString GetInfoString(const TListItemEx& Item) const;
    // Writes one row into the active profile section (memory only) and enables Apply.
    void SaveElementColors(TListItemEx& Item);
    // The hint the grid shows for the mark under a viewport point.
    QString ElementHint(const QPoint& Point) const;
    void PaintElementRow(QPainter& Painter, const QRect& Cell, int Row) const;
    int ElementRowHeight() const;
    // Runs a picker the grid opens (colour or weight) and answers its result; default exec(). Tests replace it.
    std::function<int(QDialog& Picker)> RunPicker;
    mutable TColor FLMarginColor = clNone;  // the colour the fold-marker painter draws with

    // ---- the tab colour page
    // Fills the page for the chosen theme and window style and repaints its samples.
    void LoadThemeTabColors();
    // The colour picker started at Color: the colour of its hex text on OK, else Color.
    TColor PickTabColor(TColor Color);
    // Shows the tab colour groups dialog; default exec(). Tests replace it.
    std::function<int(TTabColorForm& Form)> RunTabColorForm;
    TTabColorButton *ColorActiveTab, *ColorActiveTabTo, *colorActiveTabText, *ColorTabText, *ColorCaptureTab,
        *ColorCaptureTabTo;
    QCheckBox* cbBoldFontActiveTab;
    TTabSample *ElPanel1, *ElPanel2, *ElPanel3;
    QWidget *Shape3, *Shape5;
    QToolButton* btnTabColors;
    QPushButton* ApplyButton() const { return btnApply; }

    void done(int Result) override;
    void reject() override { done(mrCancel); }
    void accept() override { done(mrOk); }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void cboThemesSelect();
    void cboStylesSelect(bool FromUser);
    void cboPanelStylesSelect();
    void btnNewThemeClick();
    void btnDeleteThemeClick();
    void cboHighlighterSelect();
    void btnOKClick();
    void btnApplyClick();
    void cboProfilesSelect();
    void mProfileAddClick();
    void mProfileDeleteClick();
    void colorsMenuPopup();
    void btnColorsMenuClick();
    // Saves the settings file; a failure says so once, naming the file, and keeps the object at closing.
    void SaveSettings();
    QString Text(const char* Section, const char* Key, const QString& Default) const;
    QString ThemeKeyOf(const QString& Theme) const;
    QStringList ThemeEntries() const;
    double Scale() const;
    double Dpi() const { return 96.0 * Scale(); }
    void ListView1MouseDown(const QPoint& Point);
    void ListView1MouseMove(const QPoint& Point);
    void ResetElement(TListItemEx& Item, int Row);
    // The colour picker on Field; true when the user chose a colour.
    bool PickColor(TColor& Field);
    // The profile section and the key prefix edits go to.
    QString EditSection() const;
    QString EditPrefix() const;
    bool SyntaxChosen() const;
    // The syntax of the highlighter box's entry: none for all languages (and the divider), "Text", "Terminal".
    QString HighlighterSyntax() const;
    QString ThemeMessage(const char* Key, const QString& Default) const;
    int ImageSize() const;
    void CreateTabColorPage();
    void PaintTabSamples();
    void btnTabColorsClick();
    TColor FTabBarColor = clBtnFace;
    std::vector<std::pair<QWidget*, const char*>> FTabPageTexts;  // labels and group titles: [Options Customize] keys
    TElementLabels FLabels;
    QString FHint;

    TThemesFormHost FHost;
    TMemIniFileW& FIni;
    bool FSaveFailed = false, FClosed = false, FShown = false;
    QString FCurrentSyntax, FCurrentSection;

    QComboBox *cboThemes, *cboStyles, *cboPanelStyles, *cboHighlighter, *cboProfiles;
    QLabel *Label1, *TntLabel1, *Label2, *lblHighlighterInfo, *lblProfile, *Image1;
    QToolButton *btnNewTheme, *btnDeleteTheme, *btnColorsMenu;
    QTabWidget* RzPageControl1;
    QWidget *TabSheet4, *TabSheet5, *TabSheet6, *Panel1, *Panel2;
    QCheckBox* cbThemeBorder;
    QTreeWidget* ListView1;
    QMenu* colorsMenu;
    QAction *mProfileAdd, *menuImportFromFile, *menuExportToFile, *mProfileDelete;
    QPushButton *btnOK, *btnCancel, *btnApply;
    TStylePreview* FPreview;
};

namespace Themes {
// Installs the widget side of window styles: the base Qt style and the style sheet of the active style.
void InstallWindowStyleHook();
}
