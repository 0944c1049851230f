/*
 * Shows the theme dialog: the user picks a theme and edits its window style, dock-panel style,
 * element colours and tab colours. Element edits, imports and profile changes go straight into the
 * shared settings object FIni, while style choices and tab colours stay in their widgets until
 * ApplyTheme writes them. SaveSettings brings the object to disk, and FormClose reloads it from
 * disk, which is how Cancel drops unsaved edits. A theme choice runs cboThemesSelect, which fills
 * a missing section, sets the styles, reloads the element rows and last the tab colours, as these
 * use the first row's background. Painting, clicks and hints in the element grid share the
 * geometry of ElementMarks. The end of the window-style part also installs the hook that applies a
 * style to the whole application.
 */
#include "ThemesForm.h"
#include "IndicatorStyle.h"
#include "platform/ScreenFit.h"

#include "BoldnessForm.h"
#include "ColorThemeExport.h"
#include "ColorThemeForm.h"
#include "ColorThemeImport.h"
#include "ElementList.h"
#include "TabColorForm.h"
#include "FoldMarker.h"
#include "ThemeProfiles.h"
#include "ThemeStore.h"
#include "WebColorForm.h"

#include "common/MemIni.h"
#include "platform/ColorMath.h"
#include "platform/Exception.h"
#include "platform/WindowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const QString kVisualThemes = QStringLiteral("VisualThemes");
const QString kWindow = QStringLiteral("Window");
const QString kWindows = QStringLiteral("Windows");
const QString kVCLStyle = QStringLiteral("VCLStyle");
// The size used when [Window] holds no ThemeManagerWidth or ThemeManagerHeight; FormShow passes it
// through the same scaling as a stored size.
constexpr int kDesignWidth = 719, kDesignHeight = 625;
// The constructor needs the delegate before its class is defined further down. Unnamed namespace
// blocks of one translation unit are the same namespace, so the later definition belongs to this
// declaration.
QAbstractItemDelegate* NewElementDelegate(TThemesForm* Form, QObject* Parent);
}  // namespace

// Sample widgets drawn in a chosen window style: its palette and its base Qt style, the rest of the program
// untouched.
class TStylePreview : public QFrame {
public:
    // The samples are descendants of this frame, so SetPreviewStyle and the destructor reach them
    // with findChildren. A sample added here needs no further registration.
    explicit TStylePreview(QWidget* Parent) : QFrame(Parent) {
        setObjectName(QStringLiteral("FPreview"));
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        auto* grid = new QGridLayout(this);
        FCaption = new QLabel(this);
        FCaption->setObjectName(QStringLiteral("PreviewCaption"));
        FCaption->setAutoFillBackground(true);
        FCaption->setMargin(4);
        grid->addWidget(FCaption, 0, 0, 1, 2);
        auto* group = new QGroupBox(QStringLiteral("Group"), this);
        auto* g = new QVBoxLayout(group);
        g->addWidget(new QCheckBox(QStringLiteral("Check box"), group));
        auto* radio = new QRadioButton(QStringLiteral("Radio button"), group);
        radio->setChecked(true);
        g->addWidget(radio);
        grid->addWidget(group, 1, 0, 2, 1);
        grid->addWidget(new QPushButton(QStringLiteral("Button"), this), 1, 1);
        auto* edit = new QLineEdit(QStringLiteral("Edit"), this);
        grid->addWidget(edit, 2, 1);
        auto* combo = new QComboBox(this);
        combo->addItem(QStringLiteral("Combo box"));
        grid->addWidget(combo, 3, 0);
        auto* bar = new QProgressBar(this);
        bar->setValue(60);
        grid->addWidget(bar, 3, 1);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setValue(40);
        grid->addWidget(slider, 4, 0, 1, 2);
        grid->setRowStretch(5, 1);
    }
    // A null Style, or a BaseStyle the factory cannot create, leaves the samples on the
    // application's own style. In the second case the palette still comes from Style. The palette
    // is set on the frame and inherited by the samples; only the caption gets its own, with the
    // highlight colours as window colours, so that it reads as a title bar.
    void SetPreviewStyle(const QString& Caption, const TWindowStyle* Style) {
        FCaption->setText(Caption);
        // The new style is in place on every sample before the old one goes.
        std::unique_ptr<QStyle> style(Style ? QStyleFactory::create(Style->BaseStyle) : nullptr);
        QStyle* use = style ? style.get() : QApplication::style();
        for (QWidget* w : findChildren<QWidget*>()) w->setStyle(use);
        FStyle = std::move(style);
        QPalette pal = Style ? Style->Palette : QApplication::palette();
        setPalette(pal);
        QPalette cap = pal;
        cap.setColor(QPalette::Window, pal.color(QPalette::Highlight));
        cap.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
        FCaption->setPalette(cap);
    }
    // This body runs before the members are destroyed and before QWidget deletes the children.
    // Setting the style to null detaches the samples while FStyle still exists; without it they
    // would be destroyed holding a pointer to a deleted style.
    ~TStylePreview() override {
        for (QWidget* w : findChildren<QWidget*>()) w->setStyle(nullptr);
    }
    QString Caption() const { return FCaption->text(); }

private:
    QLabel* FCaption;
    // Owns the style the samples draw with, because QWidget::setStyle takes no ownership. Null
    // while the samples use the application's style.
    std::unique_ptr<QStyle> FStyle;
};

// Widgets are built first, then connected, and FormCreate runs last because it fills and selects
// in nearly all of them. The combo boxes are connected through activated, which Qt sends only for
// a choice by the user. Code that calls setCurrentIndex must therefore call the matching select
// method itself, as the methods below do.
TThemesForm::TThemesForm(const TThemesFormHost& Host, QWidget* Parent)
    : QDialog(Parent), FHost(Host), FIni(*Host.Ini) {
    setObjectName(QStringLiteral("ThemesForm"));
    setMinimumSize(610, 610);
    resize(kDesignWidth, kDesignHeight);
    auto* top = new QVBoxLayout(this);

    auto* themeRow = new QHBoxLayout;
    Label1 = new QLabel(this);
    cboThemes = new QComboBox(this);
    cboThemes->setObjectName(QStringLiteral("cboThemes"));
    cboThemes->setMinimumWidth(260);
    Label1->setBuddy(cboThemes);
    btnNewTheme = new QToolButton(this);
    btnNewTheme->setObjectName(QStringLiteral("btnNewTheme"));
    btnNewTheme->setText(QStringLiteral("+"));
    btnDeleteTheme = new QToolButton(this);
    btnDeleteTheme->setObjectName(QStringLiteral("btnDeleteTheme"));
    btnDeleteTheme->setText(QStringLiteral("\u2212"));
    themeRow->addWidget(Label1);
    themeRow->addWidget(cboThemes, 1);
    themeRow->addWidget(btnNewTheme);
    themeRow->addWidget(btnDeleteTheme);
    top->addLayout(themeRow);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    top->addWidget(RzPageControl1, 1);

    // The visual style page.
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    auto* vs = new QGridLayout(TabSheet4);
    TntLabel1 = new QLabel(TabSheet4);
    cboStyles = new QComboBox(TabSheet4);
    cboStyles->setObjectName(QStringLiteral("cboStyles"));
    TntLabel1->setBuddy(cboStyles);
    vs->addWidget(TntLabel1, 0, 0);
    vs->addWidget(cboStyles, 0, 1);
    Panel1 = new QWidget(TabSheet4);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(220);
    vs->addWidget(Panel1, 1, 0, 1, 2);
    Label2 = new QLabel(TabSheet4);
    cboPanelStyles = new QComboBox(TabSheet4);
    cboPanelStyles->setObjectName(QStringLiteral("cboPanelStyles"));
    // Each entry carries its stored name; the first ("VCLStyle") reads as what it does: the panels take the
    // window style.
    for (const QString& name : WindowStyles::DockPanelStyleNames())
        cboPanelStyles->addItem(name == QLatin1String("VCLStyle") ? Text("Misc", "20924", QStringLiteral("As the window style")) : name, name);
    Label2->setBuddy(cboPanelStyles);
    vs->addWidget(Label2, 2, 0);
    vs->addWidget(cboPanelStyles, 2, 1);
    Image1 = new QLabel(TabSheet4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumHeight(80);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vs->addWidget(Image1, 3, 1);
    cbThemeBorder = new QCheckBox(TabSheet4);
    cbThemeBorder->setObjectName(QStringLiteral("cbThemeBorder"));
    vs->addWidget(cbThemeBorder, 4, 0, 1, 2);
    vs->setColumnStretch(1, 1);
    vs->setRowStretch(5, 1);
    RzPageControl1->addTab(TabSheet4, QString());

    // The element colour page.
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    auto* ec = new QGridLayout(TabSheet5);
    lblHighlighterInfo = new QLabel(TabSheet5);
    cboHighlighter = new QComboBox(TabSheet5);
    cboHighlighter->setObjectName(QStringLiteral("cboHighlighter"));
    lblHighlighterInfo->setBuddy(cboHighlighter);
    ec->addWidget(lblHighlighterInfo, 0, 0);
    ec->addWidget(cboHighlighter, 0, 1);
    lblProfile = new QLabel(TabSheet5);
    cboProfiles = new QComboBox(TabSheet5);
    cboProfiles->setObjectName(QStringLiteral("cboProfiles"));
    lblProfile->setBuddy(cboProfiles);
    btnColorsMenu = new QToolButton(TabSheet5);
    btnColorsMenu->setObjectName(QStringLiteral("btnColorsMenu"));
    btnColorsMenu->setText(QStringLiteral("\u2630"));
    ec->addWidget(lblProfile, 1, 0);
    ec->addWidget(cboProfiles, 1, 1);
    ec->addWidget(btnColorsMenu, 1, 2);
    ListView1 = new QTreeWidget(TabSheet5);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderHidden(true);
    ListView1->setColumnCount(6);
    ListView1->setHeaderLabels({QStringLiteral("Element"), QStringLiteral("Color"), QStringLiteral("Background"),
                                QStringLiteral("Font"), QString(), QString()});
    // Columns 1 to 5 start with fixed widths. FormShow gives column 0 a quarter of the dialog and
    // column 3 what is left, and its sum repeats the 60, 80, 44 and 36 used here, so both places
    // have to change together. The header is hidden, but the column positions still place the
    // marks of a row.
    for (auto [col, w] : {std::pair{1, 60}, {2, 80}, {3, 110}, {4, 44}, {5, 36}}) ListView1->setColumnWidth(col, w);
    // Every change is a click on a mark: no editing, the rows paint themselves, the hint follows the pointer.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setUniformRowHeights(true);
    ListView1->setMouseTracking(true);
    ListView1->setItemDelegate(NewElementDelegate(this, ListView1));
    // Mouse and tooltip events of an item view arrive at its viewport, not at the tree widget, so
    // eventFilter has to watch the viewport.
    ListView1->viewport()->installEventFilter(this);
    ec->addWidget(ListView1, 2, 0, 1, 3);
    ec->setColumnStretch(1, 1);
    RzPageControl1->addTab(TabSheet5, QString());

    CreateTabColorPage();

    colorsMenu = new QMenu(this);
    colorsMenu->setObjectName(QStringLiteral("colorsMenu"));
    mProfileAdd = colorsMenu->addAction(QString());
    mProfileAdd->setObjectName(QStringLiteral("mProfileAdd"));
    colorsMenu->addSeparator();
    menuImportFromFile = colorsMenu->addAction(QString());
    menuImportFromFile->setObjectName(QStringLiteral("menuImportFromFile"));
    menuExportToFile = colorsMenu->addAction(QString());
    menuExportToFile->setObjectName(QStringLiteral("menuExportToFile"));
    colorsMenu->addSeparator();
    mProfileDelete = colorsMenu->addAction(QString());
    mProfileDelete->setObjectName(QStringLiteral("mProfileDelete"));

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->addStretch(1);
    btnOK = new QPushButton(Panel2);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(Panel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(Panel2);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    for (QPushButton* b : {btnOK, btnCancel, btnApply}) buttons->addWidget(b);
    top->addWidget(Panel2);

    // The preview is made in FormCreate; until then cboStylesSelect skips it by this null.
    FPreview = nullptr;
    connect(cboThemes, &QComboBox::activated, this, [this] { cboThemesSelect(); });
    connect(cboStyles, &QComboBox::activated, this, [this] { cboStylesSelect(true); });
    connect(cboPanelStyles, &QComboBox::activated, this, [this] { cboPanelStylesSelect(); });
    connect(cboHighlighter, &QComboBox::activated, this, [this] { cboHighlighterSelect(); });
    connect(cboProfiles, &QComboBox::activated, this, [this] { cboProfilesSelect(); });
    connect(btnNewTheme, &QToolButton::clicked, this, [this] { btnNewThemeClick(); });
    connect(btnDeleteTheme, &QToolButton::clicked, this, [this] { btnDeleteThemeClick(); });
    connect(btnColorsMenu, &QToolButton::clicked, this, [this] { btnColorsMenuClick(); });
    connect(colorsMenu, &QMenu::aboutToShow, this, [this] { colorsMenuPopup(); });
    connect(mProfileAdd, &QAction::triggered, this, [this] { mProfileAddClick(); });
    connect(mProfileDelete, &QAction::triggered, this, [this] { mProfileDeleteClick(); });
    connect(menuImportFromFile, &QAction::triggered, this, [this] { ImportColorTheme(); });
    connect(menuExportToFile, &QAction::triggered, this, [this] { ExportColorTheme(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });

    FormCreate();
}

TThemesForm::~TThemesForm() = default;

// Without a ReadText callback the default passed by the caller is the answer, so the dialog also
// runs without a language source.
QString TThemesForm::Text(const char* Section, const char* Key, const QString& Default) const {
    if (!FHost.ReadText) return Default;
    return FHost.ReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), Default);
}

// 96 pixels per inch count as 1.0, so 144 gives 1.5. A missing callback or a value of zero or less
// gives 1.0, which keeps later multiplications usable.
double TThemesForm::Scale() const {
    const double ppi = FHost.PixelsPerInch ? FHost.PixelsPerInch() : 96.0;
    return ppi > 0 ? ppi / 96.0 : 1.0;
}

// Writes the whole settings object to disk. Only the first failure is shown; FSaveFailed then
// stays set for the life of the dialog and makes FormClose skip its reload. The exception ends
// here, so callers carry on after a failed save.
void TThemesForm::SaveSettings() {
    try {
        FIni.UpdateFile();
    } catch (const std::exception& e) {
        // Reloading at closing would now drop what the user applied: keep the object as it is.
        const bool first = !FSaveFailed;
        FSaveFailed = true;
        if (first && FHost.ShowError)
            FHost.ShowError(QStringLiteral("The settings could not be saved to \"%1\":\n%2")
                                .arg(FIni.FileName(), QString::fromUtf8(e.what())));
    }
}

// The stored form is "window style,dock-panel style". A theme without a key, such as one just
// added, reads as the Windows style with panels that follow it.
QString TThemesForm::ThemeKeyOf(const QString& Theme) const {
    return FIni.ReadString(kVisualThemes, Theme, QStringLiteral("Windows,VCLStyle"));
}

// The names in the order shown. Callers join them with commas, the separator at which FormCreate
// splits the list again.
QStringList TThemesForm::ThemeEntries() const {
    QStringList out;
    for (int i = 0; i < cboThemes->count(); ++i) out << cboThemes->itemText(i);
    return out;
}

// The lists are filled before the closing call of cboThemesSelect, because that call looks up the
// theme's style in cboStyles, its dock style in cboPanelStyles and selects in cboHighlighter. The
// preview also has to exist by then to show the style.
void TThemesForm::FormCreate() {
    FFoldIconMax = 0;
    // Changes the program holds only in memory go to disk before any edit. FormClose returns to
    // the file's state, so without this save a Cancel would also drop what was pending before the
    // dialog opened.
    SaveSettings();
    SetLanguage();
    // Window styles, sorted as the list shows them.
    QStringList styles = WindowStyles::StyleNames();
    styles.sort(Qt::CaseInsensitive);
    cboStyles->addItems(styles);
    LoadHighlighterList();
    LoadProfileList();
    // The theme list: sorted, "Windows" first.
    const bool hadThemes = FIni.ValueExists(kVisualThemes, QStringLiteral("Themes"));
    const QString themes = FIni.ReadString(kVisualThemes, QStringLiteral("Themes"), kWindows);
    QStringList names;
    for (const QString& n : themes.split(u',', Qt::SkipEmptyParts)) names << n;
    names.sort(Qt::CaseInsensitive);
    // The test for above 0 covers two cases at once: -1 (no "Windows" in the list) and 0 (already
    // first) need no move. "Dark,Windows,Aqua" sorts to Aqua, Dark, Windows, is found at 2 and
    // ends as Windows, Aqua, Dark.
    if (const qsizetype at = names.indexOf(kWindows); at > 0) names.move(at, 0);
    cboThemes->addItems(names);
    // First use of the theme list: the single default entry and its key are put into the settings
    // object. They stay in memory until the next save.
    if (!hadThemes) {
        FIni.WriteString(kVisualThemes, QStringLiteral("Themes"), themes);
        FIni.WriteString(kVisualThemes, kWindows, QStringLiteral("Windows,VCLStyle"));
    }
    FPreview = new TStylePreview(Panel1);
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(FPreview);
    cbThemeBorder->setChecked(FIni.ReadBool(kVisualThemes, QStringLiteral("StyleBorder"), true));
    // The name has to match exactly, case included. An ActiveTheme that is not in the list gives
    // -1, so no theme is selected; ApplyTheme then falls back to "Windows" for the empty name.
    cboThemes->setCurrentIndex(int(cboThemes->findText(FIni.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), kWindows),
                                                        Qt::MatchFixedString | Qt::MatchCaseSensitive)));
    cboThemesSelect();
}

void TThemesForm::SetLanguage() {
    // The English texts stand where the language file has none, so the dialog reads well without one.
    setWindowTitle(Text("Addons", "074", QStringLiteral("Themes")));
    TntLabel1->setText(Text("Addons", "015", QStringLiteral("Window style")));
    Label2->setText(Text("Addons", "014", QStringLiteral("Panel style")));
    Label1->setText(Text("Addons", "062", QStringLiteral("Theme")));
    lblHighlighterInfo->setText(Text("Addons", "005", QStringLiteral("Current highlighter")));
    lblProfile->setText(Text("Menu", "5014", QStringLiteral("Color profile")));
    // These indexes follow the order of the addTab calls: visual style, editor colours, then the
    // tab colour page that CreateTabColorPage appends. ThemeManagerPage stores the same index, so
    // a new order would also change which page is restored.
    RzPageControl1->setTabText(0, Text("Addons", "071", QStringLiteral("Visual style")));
    RzPageControl1->setTabText(1, Text("Addons", "072", QStringLiteral("Editor colors")));
    RzPageControl1->setTabText(2, Text("Addons", "079", QStringLiteral("Tab colors")));
    btnNewTheme->setToolTip(Text("Hints", "410", QStringLiteral("New theme")));
    btnDeleteTheme->setToolTip(Text("Hints", "411", QStringLiteral("Delete theme")));
    menuImportFromFile->setText(Text("Addons", "076", QStringLiteral("Import...")));
    menuExportToFile->setText(Text("Addons", "075", QStringLiteral("Export...")));
    mProfileAdd->setText(Text("Menu", "10102", QStringLiteral("Add")));
    mProfileDelete->setText(Text("Menu", "10103", QStringLiteral("Delete...")));
    cbThemeBorder->setText(Text("Options Customize", "189", QStringLiteral("Theme window border and caption")));
    // CreateTabColorPage registered these labels and group boxes with their language keys. They
    // have no English default, so a missing text leaves them blank. A widget of another type in
    // the list would be passed over.
    for (auto [w, key] : FTabPageTexts) {
        const QString t = Text("Options Customize", key, QString());
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
    }
    cbBoldFontActiveTab->setText(Text("Options Customize", "102", QString()));
    btnOK->setText(Text("Buttons", "100", QStringLiteral("OK")));
    btnCancel->setText(Text("Buttons", "101", QStringLiteral("Cancel")));
    btnApply->setText(Text("Buttons", "153", QStringLiteral("Apply")));
    // ElementMarks hands these words to the row geometry, so painting and hit testing work from
    // the same texts. They are set before the first row is laid out.
    FLabels.Gradient = Text("Options Text Margin", "016", QStringLiteral("Gradient"));
    FLabels.Enable = Text("Options Text Margin", "035", QStringLiteral("Enable"));
    FLabels.Transparent = Text("Misc", "433", QStringLiteral("Transparent"));
    FLabels.WindowEdge = Text("Misc", "369", QStringLiteral("Window edge"));
    FLabels.CtrlChars = Text("Options EditMisc", "101", QStringLiteral("Control characters"));
    FLabels.HighlightBraces = Text("Options EditMisc", "011", QStringLiteral("Highlight braces"));
    FLabels.Bold = Text("Options SynFiles", "004", QStringLiteral("Bold"));
    FLabels.Underline = Text("Options SynFiles", "006", QStringLiteral("Underline"));
    FLabels.Frame = Text("Options SynFiles", "008", QStringLiteral("Frame"));
    FLabels.None = Text("Options Text Margin", "011", QString());
}

// A dialog can receive more than one show event, for example after being hidden. FShown keeps
// FormShow to the first one, so a later show does not put back the stored size, page and
// highlighter choice.
void TThemesForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

// Work that needs the real screen and widget sizes, and so cannot be done in FormCreate: the
// stored size is fitted to the current screen and scale before the column widths are taken from
// it.
void TThemesForm::FormShow() {
    const double scale = Scale();
    const int w = FIni.ReadInteger(kWindow, QStringLiteral("ThemeManagerWidth"), kDesignWidth);
    const int h = FIni.ReadInteger(kWindow, QStringLiteral("ThemeManagerHeight"), kDesignHeight);
    resize(ScreenFit::RestoredSize(QSize(w, h), scale, screen()));
    cboHighlighter->setCurrentIndex(0);
    cboHighlighterSelect();
    // Filling the dialog has enabled Apply, since cboThemesSelect ends by doing so. It is switched
    // off after the loads, as the user has changed nothing yet.
    btnApply->setEnabled(false);
    // Panel colours follow the window style through the application palette.
    ListView1->setColumnWidth(0, width() / 4);
    // The font column takes what the other columns leave, but at least 100. With a dialog 719
    // wide, column 0 is 179; a viewport of 690 then leaves 690 - 179 - 60 - 80 - 44 - 36 = 291.
    const int rest = ListView1->viewport()->width() - ListView1->columnWidth(0) - 60 - 80 - 44 - 36;
    ListView1->setColumnWidth(3, std::max(100, rest));
    const int page = FIni.ReadInteger(kWindow, QStringLiteral("ThemeManagerPage"), 0);
    // A stored page number outside the present tabs is ignored, and the page already shown stays.
    if (page >= 0 && page < RzPageControl1->count()) RzPageControl1->setCurrentIndex(page);
}

// Only the caption column follows a resize. ElementMarks reads the actual column positions, so
// painted marks and click areas move along with it.
void TThemesForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    ListView1->setColumnWidth(0, width() / 4);
}

// Brings all pages to the chosen theme, and the order matters. The section is filled before
// anything is read from it; the window style is set before the tab colours, whose defaults depend
// on it; the element rows are loaded before the tab colours, which take the background of row 0.
// Apply ends up enabled even when this is called from code, so FormShow has to disable it again.
void TThemesForm::cboThemesSelect() {
    const QString theme = cboThemes->currentText();
    btnDeleteTheme->setEnabled(!theme.isEmpty() && theme != kWindows);
    const QStringList fields = ThemeKeyOf(theme).split(u',');
    const QString style = fields.value(0);
    // A key of one field has no dock-panel style: the panels follow the window style.
    const QString dock = fields.size() > 1 ? fields.value(1) : kVCLStyle;
    // Number 0 is the theme's default profile. A theme with its own colour file is imported under
    // its own name; any other theme gets the "Windows" colours written into its section. The first
    // kind is saved at once below, while the second stays in memory until the next save.
    if (!theme.isEmpty() && !FIni.SectionExists(Themes::ProfileSection(theme, 0))) {
        try {
            if (Themes::HasOwnColorThemeFile(theme)) Themes::ImportSyntaxColors(FIni, FHost.DataFolder, theme, {}, {}, false, {});
            else Themes::ImportSyntaxColors(FIni, FHost.DataFolder, kWindows, {}, theme, false, {});
        } catch (const std::exception&) {
            // An unreadable colour theme file leaves the section missing; the built-in defaults apply.
        }
        if (Themes::HasOwnColorThemeFile(theme)) SaveSettings();
    }
    // The exact spelling is tried first, then a comparison without spaces and case, where the
    // first match wins. If both fail, -1 leaves the style box empty, and ApplyTheme stores
    // "Windows" for it.
    int at = int(cboStyles->findText(style, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    if (at < 0) {
        // The same style file under another spelling ("Windows10 BlackPearl" for "Windows 10 Black Pearl").
        const QString bare = QString(style).remove(u' ');
        for (int i = 0; i < cboStyles->count() && at < 0; ++i)
            if (QString(cboStyles->itemText(i)).remove(u' ').compare(bare, Qt::CaseInsensitive) == 0) at = i;
    }
    cboStyles->setCurrentIndex(at);
    cboStylesSelect(false);
    // The lookup goes by the stored name in the item data, because the shown text of the first
    // entry is translated. An unknown dock style gives -1: the panel picture is then hidden, and
    // ApplyTheme writes VCLStyle.
    cboPanelStyles->setCurrentIndex(int(cboPanelStyles->findData(dock, Qt::UserRole, Qt::MatchFixedString | Qt::MatchCaseSensitive)));
    cboPanelStylesSelect();
    cboHighlighter->setCurrentIndex(0);
    cboHighlighterSelect();
    LoadThemeTabColors();
    btnApply->setEnabled(true);
}

// FromUser is false during a theme change. At that point the grid still holds the rows of the
// previous theme, and LoadThemeTabColors would take its default background from them;
// cboThemesSelect loads the tab colours itself once the rows are new.
void TThemesForm::cboStylesSelect(bool FromUser) {
    const QString name = cboStyles->currentText();
    if (FPreview) {
        FPreview->SetPreviewStyle(name, WindowStyles::Find(name));
        FPreview->setVisible(!name.isEmpty() && name != kWindows);
        FPreview->update();
    }
    btnApply->setEnabled(true);
    // A style the user chose changes the defaults of the absent tab keys; a theme choice reloads the page itself.
    if (FromUser) LoadThemeTabColors();
}

// The picture is named after the stored dock style, not after the translated text. When it is
// missing Empty.png stands in; when that is missing too, a message appears and the method returns
// with the old picture and the Apply button untouched. Entry 0, where the panels follow the window
// style, hides the picture.
void TThemesForm::cboPanelStylesSelect() {
    const QString dock = cboPanelStyles->currentData().toString();
    QString picture = FHost.DataFolder + QStringLiteral("/Styles/") + dock + QStringLiteral(".png");
    if (dock.isEmpty() || !QFileInfo::exists(picture)) {
        picture = FHost.DataFolder + QStringLiteral("/Styles/Empty.png");
        if (!QFileInfo::exists(picture)) {
            if (FHost.ShowError) FHost.ShowError(Text("Messages", "162", QStringLiteral("The file is missing:")) +
                                                 QStringLiteral("\n\n") + picture);
            return;
        }
    }
    Image1->setPixmap(QPixmap(picture));
    Image1->setVisible(cboPanelStyles->currentIndex() > 0);
    btnApply->setEnabled(true);
}

// The new name goes to the end of the list and is sorted in only when the dialog is next opened.
// The stored theme list is not touched here; ApplyTheme writes it. A name that differs from an
// existing one only in case is refused as well.
void TThemesForm::btnNewThemeClick() {
    QString name;
    if (!FHost.InputBox || !FHost.InputBox(Text("Addons", "073", QStringLiteral("Name of the new theme:")), name)) return;
    // Names that would break the list, the settings file or file names are dropped like an empty one.
    if (!Themes::IsValidThemeName(name)) return;
    if (cboThemes->findText(name, Qt::MatchFixedString) >= 0) return;
    cboThemes->addItem(name);
    cboThemes->setCurrentIndex(cboThemes->count() - 1);
    // Sections left by an earlier theme of this name have to go first. cboThemesSelect imports the
    // starting colours only when the default section is missing, so a leftover would otherwise
    // become the look of the new theme.
    Themes::EraseThemeSections(FIni, name);
    cboThemesSelect();
}

// "Windows" cannot be removed, as it is the fallback for an empty or unknown choice. The sections,
// the theme's key and its list entry are removed from memory, and the selection moves to the first
// entry. Without a Confirm callback nothing is asked.
void TThemesForm::btnDeleteThemeClick() {
    const QString theme = cboThemes->currentText();
    if (theme == kWindows || cboThemes->currentIndex() < 0) return;
    if (FHost.Confirm && !FHost.Confirm(Text("Messages", "135", QStringLiteral("Remove theme?")))) return;
    Themes::EraseThemeSections(FIni, theme);
    FIni.DeleteKey(kVisualThemes, theme);
    cboThemes->removeItem(cboThemes->currentIndex());
    cboThemes->setCurrentIndex(0);
    cboThemesSelect();
    FIni.WriteString(kVisualThemes, QStringLiteral("Themes"), ThemeEntries().join(u','));
}

// The first four entries are fixed: 0 all languages, 1 the divider, 2 plain text, 3 ASCII.
// HighlighterSyntax, SyntaxChosen and ImportColorTheme decide by these indexes, so an entry added
// in front must be matched there. Syntax names are separated by "|" and shown by their Name in
// SyntaxIni; two syntaxes with the same shown name give one entry.
void TThemesForm::LoadHighlighterList() {
    cboHighlighter->clear();
    const int count = FIni.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    const QString list = FIni.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString());
    QStringList entries;
    if (count > 0 && !list.isEmpty()) {
        for (const QString& name : list.split(u'|', Qt::SkipEmptyParts)) {
            const QString text = FHost.SyntaxIni ? FHost.SyntaxIni->ReadString(name, QStringLiteral("Name"), name) : name;
            if (!entries.contains(text)) entries << text;
        }
        entries.sort(Qt::CaseInsensitive);
    }
    cboHighlighter->addItem(Text("Options Syntax", "034", QStringLiteral("All languages")));
    cboHighlighter->addItem(QString(23, u'-'));
    cboHighlighter->addItem(Text("Options Plain", "001", QStringLiteral("Text file")));
    cboHighlighter->addItem(Text("Options Ascii", "001", QStringLiteral("ASCII")));
    cboHighlighter->addItems(entries);
}

// A click on the divider counts as "all languages". The profile number is read from the settings
// rather than from cboProfiles, so a profile change has to be written before this is called, as
// cboProfilesSelect does.
void TThemesForm::cboHighlighterSelect() {
    int at = cboHighlighter->currentIndex();
    if (at == 1) {
        cboHighlighter->setCurrentIndex(0);
        at = 0;
    }
    FCurrentSyntax = HighlighterSyntax();
    FCurrentSection = Themes::ProfileSection(cboThemes->currentText(),
                                             FIni.ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0));
    LoadElementColors(FCurrentSyntax, FCurrentSection);
}

// An empty result means all languages, which covers the divider and no selection as well. From
// index 4 on, the shown caption is turned back into the syntax name; without the callback the
// caption itself is used. "PlainText" becomes "Text", so both spellings lead to the same keys.
QString TThemesForm::HighlighterSyntax() const {
    const int at = cboHighlighter->currentIndex();
    QString syntax;
    if (at <= 1) return syntax;
    if (at == 2) syntax = QStringLiteral("Text");
    else if (at == 3) syntax = QStringLiteral("Terminal");
    else syntax = FHost.SyntaxFromCaption ? FHost.SyntaxFromCaption(cboHighlighter->currentText()) : cboHighlighter->currentText();
    return syntax == u"PlainText" ? QStringLiteral("Text") : syntax;
}

QString TThemesForm::ThemeMessage(const char* Key, const QString& Default) const { return Text("Messages", Key, Default); }

// Author and description are stored in the profile section as soon as the first form is accepted,
// even when the file choice is then cancelled. FThemeAuthor and FThemeDesc keep the last entries
// and serve as the defaults for a section that has none. The block ends the form's life before the
// file dialog opens.
void TThemesForm::ExportColorTheme() {
    const QString theme = cboThemes->currentText();
    // The section stays the one shown, whatever name the file is given.
    const QString section =
        Themes::ProfileSection(theme, FIni.ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0));
    {
        TColorThemeForm form([this](const char* S, const char* K, const QString& D) { return Text(S, K, D); }, this);
        form.txtName->setText(theme);
        form.txtAuthor->setText(FIni.ReadString(section, QStringLiteral("Author"), FThemeAuthor));
        form.memoDesc->setPlainText(FIni.ReadString(section, QStringLiteral("Desc"), FThemeDesc));
        const int result = RunColorThemeForm ? RunColorThemeForm(form) : form.exec();
        if (result != QDialog::Accepted) return;
        FThemeName = form.txtName->text();
        FThemeAuthor = form.txtAuthor->text();
        FIni.WriteString(section, QStringLiteral("Author"), FThemeAuthor);
        FThemeDesc = form.memoDesc->toPlainText();
        FIni.WriteString(section, QStringLiteral("Desc"), FThemeDesc);
    }
    QString file = FThemeName + QStringLiteral(".xml");
    if (!FHost.ExecuteSaveColorTheme || !FHost.ExecuteSaveColorTheme(FHost.DataFolder + Themes::ColorThemesFolder, file))
        return;
    const QByteArray xml = Themes::ColorThemeXml(FIni, section, HighlighterSyntax(), FThemeAuthor, FThemeDesc,
                                                 Themes::ColorThemeModifiedText());
    QString error;
    if (!Themes::SaveColorThemeFile(file, xml, &error) && FHost.ShowMessage)
        FHost.ShowMessage(ThemeMessage("ColorThemeWriteFailed", QStringLiteral("The color theme could not be saved to \"%1\":"))
                              .arg(file) +
                          QStringLiteral("\n") + error);
}

// Reads a chosen file into the selected theme, limited to the syntax chosen in cboHighlighter if
// there is one. The result goes into FIni only, so it lasts beyond the dialog only after a save;
// the rows are reloaded to show it.
void TThemesForm::ImportColorTheme() {
    QString theme = cboThemes->currentText();
    // The divider stands for no syntax: back to all languages, nothing read.
    if (cboHighlighter->currentIndex() == 1) {
        cboHighlighter->setCurrentIndex(0);
        cboHighlighterSelect();
        return;
    }
    QString file;
    QString folder = FHost.DataFolder + Themes::ColorThemesFolder;
    // ColorThemesFolder ends in a slash; the last character is cut so that the open dialog gets
    // the folder without it.
    folder.chop(1);
    if (!FHost.ExecuteOpenColorTheme || !FHost.ExecuteOpenColorTheme(folder, file)) return;
    QString source = QFileInfo(file).completeBaseName();
    const int profile = FIni.ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0);
    // Source and target carry the same profile suffix. With profile 2, theme "Dark" and file
    // "Ocean.xml", the target becomes "Dark #2" and the source "Ocean #2"; profile 0 leaves both
    // names plain.
    if (profile > 0) {
        theme += QStringLiteral(" #") + QString::number(profile);
        source += QStringLiteral(" #") + QString::number(profile);
    }
    auto notRead = [&] {
        if (FHost.ShowMessage)
            FHost.ShowMessage(ThemeMessage("ColorThemeNotLoaded",
                                           QStringLiteral("\"%1\" is not a color theme file that can be read. Nothing was imported."))
                                  .arg(file));
    };
    // A chosen file stands for itself: the routine's fall-back to the default theme file is not for the user's choice.
    if (!QFileInfo(file).isFile()) return notRead();
    // Two kinds of failure are told apart: false means the file could not be read as a colour
    // theme, while an Exception brings its own message about the content. Both leave before the
    // rows are reloaded and before Apply is enabled.
    try {
        if (!Themes::ImportSyntaxColors(FIni, FHost.DataFolder, source, HighlighterSyntax(), theme, false, file))
            return notRead();
    } catch (const Exception& e) {
        if (FHost.ShowMessage)
            FHost.ShowMessage(ThemeMessage("ColorThemeBadValue", QStringLiteral("\"%1\" was not imported:")).arg(file) +
                              QStringLiteral("\n") + e.Message());
        return;
    }
    cboHighlighterSelect();
    btnApply->setEnabled(true);
    ListView1->viewport()->update();
}

// Takes the state of the widgets into the settings, saves, and has the theme menu rebuilt. Element
// colours need no step here: each edit has already put them into FIni, and this save carries them
// to disk. Empty boxes fall back to "Windows" and VCLStyle, so the stored key has both fields
// filled.
void TThemesForm::ApplyTheme() {
    QString theme = cboThemes->currentText(), style = cboStyles->currentText(), dock = cboPanelStyles->currentData().toString();
    if (theme.isEmpty()) theme = kWindows;
    if (style.isEmpty()) style = kWindows;
    if (dock.isEmpty()) dock = kVCLStyle;
    // Kept for btnApplyClick, which compares them with the styles the program is running with.
    FActivePanelStyle = dock;
    FActiveVCLStyle = style;
    FIni.WriteString(kVisualThemes, QStringLiteral("Themes"), ThemeEntries().join(u','));
    // Profile numbers count within one theme, so a change of theme goes back to the default
    // profile. The comparison needs the old ActiveTheme and must stay ahead of the line that
    // overwrites it.
    if (FIni.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), kWindows) != theme)
        FIni.WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0);
    FIni.WriteString(kVisualThemes, QStringLiteral("ActiveTheme"), theme);
    FIni.WriteString(kVisualThemes, QStringLiteral("ActiveVCLStyle"), style);
    FIni.WriteString(kVisualThemes, QStringLiteral("ActiveDockPanelStyle"), dock);
    FIni.WriteString(kVisualThemes, theme, style + u',' + dock);
    FIni.WriteBool(kVisualThemes, QStringLiteral("StyleBorder"), cbThemeBorder->isChecked());
    Themes::TThemeTabColors tabs;
    tabs.ActiveColor = ColorActiveTab->Color();
    tabs.ActiveColorTo = ColorActiveTabTo->Color();
    tabs.ActiveFontColor = colorActiveTabText->Color();
    tabs.CaptureColor = ColorCaptureTab->Color();
    tabs.CaptureColorTo = ColorCaptureTabTo->Color();
    tabs.FontColor = ColorTabText->Color();
    tabs.BoldActive = cbBoldFontActiveTab->isChecked();
    Themes::WriteThemeTabColors(FIni, theme, tabs);
    SaveSettings();
    if (FHost.SetThemesMenu) FHost.SetThemesMenu(true);
}

void TThemesForm::btnOKClick() {
    ApplyTheme();
    done(mrOk);
}

// Applies without closing unless the window style or dock-panel style differs from the one in
// force; then the dialog ends with mrRetry, which a caller can tell from OK and Cancel. The
// decision is made before SetCustomize runs, so nothing that call changes can alter it. Without a
// DockStyleName callback the running dock style counts as VCLStyle.
void TThemesForm::btnApplyClick() {
    btnApply->setEnabled(false);
    ApplyTheme();
    bool close = WindowStyles::ActiveStyleName() != FActiveVCLStyle;
    if (!close) close = (FHost.DockStyleName ? FHost.DockStyleName() : kVCLStyle) != FActivePanelStyle;
    if (FHost.SetCustomize) FHost.SetCustomize(false, true, true, false);
    if (close) done(mrRetry);
}

// The buttons, Escape and the window's close box all end here, since QDialog's reject also calls
// done. FClosed lets FormClose run once per dialog object. It runs before the base call, while the
// size and page can still be read from the open dialog.
void TThemesForm::done(int Result) {
    if (!FClosed) {
        FClosed = true;
        FormClose();
    }
    QDialog::done(Result);
}

void TThemesForm::FormClose() {
    // Back to the file's state, in place: every holder of the settings object keeps a valid one, and a program
    // started on another settings file keeps that file. After a failed save the object holds the user's
    // applied changes that the file lacks, so it stays as it is.
    if (!FSaveFailed) {
        try {
            FIni.Rename(FIni.FileName(), true);
        } catch (const std::exception&) {
        }
    }
    // These values are written after the reload, which would otherwise drop them. That is why
    // page, size and profile choice outlast a Cancel. They are only in memory here and reach the
    // disk with the program's next save.
    FIni.WriteInteger(kWindow, QStringLiteral("ThemeManagerPage"), RzPageControl1->currentIndex());
    FIni.WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), cboProfiles->currentIndex());
    const double scale = Scale();
    const QSize stored = ScreenFit::StoredSize(size(), scale, screen());
    FIni.WriteInteger(kWindow, QStringLiteral("ThemeManagerWidth"), stored.width());
    FIni.WriteInteger(kWindow, QStringLiteral("ThemeManagerHeight"), stored.height());
}

// ---- colour profiles

void TThemesForm::LoadProfileList() {
    // The profiles listed belong to the theme stored as active, not to the one just selected in
    // cboThemes. The other profile methods use the list index as the profile number, so the
    // entries have to run 0, 1, 2 and on without gaps.
    const QString theme = FIni.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), kWindows);
    cboProfiles->clear();
    for (int n : Themes::ListProfiles(FIni, FHost.DataFolder, theme))
        cboProfiles->addItem(n == 0 ? Text("Menu", "5013", QStringLiteral("Color profile (default)"))
                                    : Text("Menu", "5014", QStringLiteral("Color profile")) + QStringLiteral(" #") +
                                          QString::number(n));
    const int active = FIni.ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0);
    // A stored number outside the list selects nothing. mProfileAddClick treats that state as the
    // default profile.
    cboProfiles->setCurrentIndex(active >= 0 && active < cboProfiles->count() ? active : -1);
}

// The number is stored first, because cboHighlighterSelect works out the section to show from the
// stored value.
void TThemesForm::cboProfilesSelect() {
    const int index = cboProfiles->currentIndex();
    FIni.WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), index);
    // Two menu items stand before the profiles, hence the offset: profile 1 is item 3, and it is
    // selected only when the menu has at least 4 items.
    if (FHost.ColorSchemeItemCount && FHost.SelectColorSchemeItem && index >= 0 &&
        FHost.ColorSchemeItemCount() > index + 2)
        FHost.SelectColorSchemeItem(index + 2);
    cboHighlighterSelect();
}

void TThemesForm::btnColorsMenuClick() {
    colorsMenu->popup(btnColorsMenu->mapToGlobal(QPoint(0, btnColorsMenu->height() + 1)));
}

// Only the last profile can be deleted, and only while there are more than four entries, so the
// default and profiles 1 to 3 remain. The caption names the one that would go: with 6 entries it
// ends in "(#5)".
void TThemesForm::colorsMenuPopup() {
    const int c = cboProfiles->count();
    mProfileDelete->setVisible(c > 4);
    mProfileDelete->setText(Text("Menu", "10103", QStringLiteral("Delete...")) + QStringLiteral(" (#") +
                            QString::number(c - 1) + u')');
}

// The new profile starts as a copy of the current one, or of the default when none is selected.
// The entry count is the next free number: entries 0 to 3 make a count of 4, so the copy becomes
// "#4" at index 4.
void TThemesForm::mProfileAddClick() {
    const QString theme = FIni.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), kWindows);
    const int i = std::max(0, cboProfiles->currentIndex());
    const int c = cboProfiles->count();
    Themes::CopySection(FIni, Themes::ProfileSection(theme, i), Themes::ProfileSection(theme, c));
    cboProfiles->addItem(Text("Menu", "5014", QStringLiteral("Color profile")) + QStringLiteral(" #") + QString::number(c));
    cboProfiles->setCurrentIndex(c);
    cboProfilesSelect();
    if (FHost.FillColorSchemeMenu) FHost.FillColorSchemeMenu();
}

// Removing only the last entry keeps the profile numbers without gaps, so index and number stay
// equal. The current index is read before the removal: with 6 entries and the last one selected, 5
// >= 5 moves the selection to the default; any lower choice stays.
void TThemesForm::mProfileDeleteClick() {
    const QString theme = FIni.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), kWindows);
    const int c = cboProfiles->count();
    const int i = cboProfiles->currentIndex();
    if (c <= 4) return;
    if (FHost.Confirm && !FHost.Confirm(Text("Messages", "174", QStringLiteral("Delete the last color profile?"))))
        return;
    FIni.EraseSection(Themes::ProfileSection(theme, c - 1));
    cboProfiles->removeItem(c - 1);
    if (i >= c - 1) cboProfiles->setCurrentIndex(0);
    cboProfilesSelect();
    if (FHost.FillColorSchemeMenu) FHost.FillColorSchemeMenu();
}

// ---- the widget side of window styles

namespace Themes {
// Sets the callback through which a window style reaches the running application: the base Qt
// style, the framing of check marks and the style sheet. A null Style brings back the desktop's
// own style and an empty sheet.
void InstallWindowStyleHook() {
    static QString desktopStyle;
    WindowStyles::OnApplyWidgetStyle = [](const TWindowStyle* Style) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) return;
        // Remembered on the first call, before a style has been replaced here; read later, it
        // would give the name of a chosen style, and there would be no way back to the desktop's.
        if (desktopStyle.isEmpty()) desktopStyle = QApplication::style()->name();
        const QString want = Style ? Style->BaseStyle : desktopStyle;
        // A dark style frames its check boxes and radio buttons so that they show unticked.
        const bool framed = Style && Style->Dark;
        QStyle* current = QApplication::style();
        // The framing style is a proxy around another style. It is compared by the name of the
        // style inside, because the wanted name is that of a base style.
        const bool isFramed = dynamic_cast<TIndicatorFrameStyle*>(current) != nullptr;
        const QString currentName = isFramed ? static_cast<QProxyStyle*>(current)->baseStyle()->name() : current->name();
        // The style is replaced only when its name or the framing differs, since a new application
        // style makes Qt restyle the existing widgets. QApplication takes ownership of the new
        // style, and the proxy owns the one it wraps. If the factory does not know the name, the
        // current style stays.
        if (currentName.compare(want, Qt::CaseInsensitive) != 0 || isFramed != framed)
            if (QStyle* s = QStyleFactory::create(want)) QApplication::setStyle(framed ? new TIndicatorFrameStyle(s) : s);
        const QString sheet = Style ? Style->StyleSheet : QString();
        if (app->styleSheet() != sheet) app->setStyleSheet(sheet);
    };
}
}  // namespace Themes

// ---- the element colour grid

namespace {

// Marks the items that are really TElementRowItem. ElementMarks, GetElementHitArea and
// PaintElementRow test it before their work on a row, because the cast to that class is not
// checked at run time.
constexpr int kElementRowType = QTreeWidgetItem::UserType + 16;

// A grid row: the row record with the tree item that shows it.
class TElementRowItem : public QTreeWidgetItem {
public:
    explicit TElementRowItem(const TListItemEx& Row) : QTreeWidgetItem(kElementRowType), Data(Row) {
        setText(0, Row.Caption);
    }
    // The working copy of the row. Element() hands out a reference to it, and clicks change it in
    // place. The record dies with the tree item, so no reference may be kept across
    // LoadElementColors.
    TListItemEx Data;
};

// Paints every cell of a row as the slice of the whole row it covers, so the marks run across the columns.
class TElementDelegate : public QStyledItemDelegate {
public:
    TElementDelegate(TThemesForm* Form, QObject* Parent) : QStyledItemDelegate(Parent), FForm(Form) {}
    // The base class is not called, so there is no standard background, selection or focus
    // drawing. Each cell asks for the whole row, and PaintElementRow clips it to the cell.
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        FForm->PaintElementRow(*P, Option.rect, Index.row());
    }
    // Only the height is replaced. It has to be the same for all rows, because the view uses
    // uniform row heights and asks for one row only.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), FForm->ElementRowHeight());
    }

private:
    TThemesForm* FForm;
};

QColor Q(TColor c) { return ColorToQColor(c); }

// B fills, F frames and T ticks. The frame is moved in by half a pixel so that a pen of width 1
// stays sharp under antialiasing. For a box of 16 by 16 at 0,0 the tick area is 12 by 12, shifted
// up by 2, and the tick runs from (2,8) over (6,12) to (14,3).
void DrawCheckBox(QPainter& P, const QRect& R, bool Checked, const QColor& B, const QColor& F, const QColor& T) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.fillRect(QRectF(R).adjusted(1, 1, -1, -1), B);
    P.setPen(QPen(F, 1));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRectF(R).adjusted(0.5, 0.5, -0.5, -0.5));
    if (Checked) {
        const QRectF s = QRectF(R).adjusted(2, 2, -2, -2).translated(0, -2);
        const double x = s.left(), y = s.top(), w = s.width(), h = s.height();
        P.setPen(QPen(T, 2));
        P.drawPolyline(QPolygonF() << QPointF(x, y + h - h / 3) << QPointF(x + w / 3, y + h) << QPointF(x + w, y + h / 4));
    }
    P.restore();
}

// Colours as in DrawCheckBox. The dot is inset by a sixth of the width plus half a pixel: in a
// circle 18 wide that is 3.5 on each side, which leaves a dot 11 wide.
void DrawRadio(QPainter& P, const QRect& R, bool On, const QColor& B, const QColor& F, const QColor& T) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setPen(QPen(F, 1));
    P.setBrush(B);
    P.drawEllipse(QRectF(R).adjusted(0.5, 0.5, -0.5, -0.5));
    if (On) {
        const double d = R.width() / 6.0 + 0.5;
        P.setPen(Qt::NoPen);
        P.setBrush(T);
        P.drawEllipse(QRectF(R).adjusted(d, d, -d, -d));
    }
    P.restore();
}

}  // namespace

namespace {
QAbstractItemDelegate* NewElementDelegate(TThemesForm* Form, QObject* Parent) { return new TElementDelegate(Form, Parent); }
}  // namespace

QString TThemesForm::GetInfoString(const TListItemEx& Item) const {
    return Themes::GetInfoString(Item, [this](const char* S, const char* K, const QString& D) { return Text(S, K, D); });
}

// True from the plain-text entry on. It decides whether edits go to a syntax's own keys and
// whether the mark for own values is drawn.
bool TThemesForm::SyntaxChosen() const { return cboHighlighter->currentIndex() > 1; }

int TThemesForm::ImageSize() const {
    const int h = FHost.ToolbarImageHeight ? FHost.ToolbarImageHeight() : 0;
    return h > 0 ? h : int(std::lround(16 * Scale()));
}

// The larger of image and text height, plus 4: an image of 24 beside a font 20 high gives 28.
int TThemesForm::ElementRowHeight() const {
    return std::max(ImageSize(), ListView1->fontMetrics().height()) + 4;
}

// Replaces all rows. Updates are off meanwhile, so the view does not paint between clearing and
// refilling. Clearing deletes the items with their records, which ends any reference obtained from
// Element().
void TThemesForm::LoadElementColors(const QString& ASyntax, const QString& ASection) {
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    const std::vector<TListItemEx> rows = Themes::ReadElementRows(
        FIni, FHost.DataFolder, ASyntax, ASection, [this](const char* S, const char* K, const QString& D) { return Text(S, K, D); });
    QList<QTreeWidgetItem*> items;
    for (const TListItemEx& r : rows) items << new TElementRowItem(r);
    ListView1->addTopLevelItems(items);
    ListView1->setUpdatesEnabled(true);
}

int TThemesForm::ElementCount() const { return ListView1->topLevelItemCount(); }

// Row must lie between 0 and ElementCount() - 1; neither the index nor the item type is checked.
// The reference is to the live record, so a change shows at the next repaint but is stored only by
// SaveElementColors.
TListItemEx& TThemesForm::Element(int Row) const {
    return static_cast<TElementRowItem*>(ListView1->topLevelItem(Row))->Data;
}

// The one source of a row's geometry, in viewport coordinates. PaintElementRow draws at these
// rectangles and GetElementHitArea tests against them, so a mark is clickable where it is seen. A
// missing row or a foreign item gives empty marks, which draw nothing.
TElementMarks TThemesForm::ElementMarks(int Row) const {
    QTreeWidgetItem* item = ListView1->topLevelItem(Row);
    if (!item || item->type() != kElementRowType) return {};
    const QHeaderView* h = ListView1->header();
    const QRect cell = ListView1->visualItemRect(item);
    TElementGeometryIn in;
    const int left = h->sectionViewportPosition(0);
    // The row reaches at least to the right edge of the viewport, also when scrolled. With the
    // first column at -30, a viewport of 690 and columns of 720 in all, the width is 720 + 30 =
    // 750 and the right edge is at 720.
    in.Row = QRect(left, cell.top(), std::max(ListView1->viewport()->width(), h->length()) - left, cell.height());
    in.Col1 = h->sectionViewportPosition(1);
    in.Col2 = h->sectionViewportPosition(2);
    in.Col3 = h->sectionViewportPosition(3);
    in.Col0Width = h->sectionSize(0);
    in.Dpi = Dpi();
    in.ImageSize = ImageSize();
    in.SyntaxChosen = SyntaxChosen();
    const QFontMetrics fm = ListView1->fontMetrics();
    in.TextWidth = [fm](const QString& t) { return fm.horizontalAdvance(t); };
    in.TextHeight = fm.height();
    in.Labels = &FLabels;
    const TListItemEx& e = static_cast<TElementRowItem*>(item)->Data;
    in.InfoText = GetInfoString(e);
    return ::GetElementHitArea(in, e.ElementType);
}

// Row is -1 when the point is on no row. Between two marks Row is valid while the answer is still
// None, so callers test the area first; any other area implies a valid row.
THitArea TThemesForm::GetElementHitArea(const QPoint& Point, int* Row) const {
    if (Row) *Row = -1;
    QTreeWidgetItem* item = ListView1->itemAt(Point);
    if (!item || item->type() != kElementRowType) return THitArea::None;
    const int row = ListView1->indexOfTopLevelItem(item);
    if (Row) *Row = row;
    return HitTest(ElementMarks(row), Point);
}

// Draws the whole row under a clip of one cell, so marks that cross a column border join up when
// the neighbouring cells are painted. B, T and F are background, text and frame colour; b and t
// are the first two as TColor for mixing. The outer save and restore hand the painter back as it
// came.
void TThemesForm::PaintElementRow(QPainter& P, const QRect& Cell, int Row) const {
    QTreeWidgetItem* item = ListView1->topLevelItem(Row);
    if (!item || item->type() != kElementRowType) return;
    const TListItemEx& e = static_cast<TElementRowItem*>(item)->Data;
    const TElementMarks m = ElementMarks(Row);
    const QPalette& pal = ListView1->palette();
    const QColor B = pal.color(QPalette::Base), T = pal.color(QPalette::Text), F = pal.color(QPalette::Dark);
    const TColor b = QColorToColor(B), t = QColorToColor(T);
    const QColor M = Q(BlendColorsPercent(b, clMedGray, 60));
    const QColor window = pal.color(QPalette::Base);
    const QColor muted = Q(BlendColorsPercent(t, b, 60));
    const double dpi = Dpi();

    P.save();
    P.setClipRect(Cell);
    P.fillRect(Cell, B);
    P.setPen(T);
    P.setFont(ListView1->font());
    const QFontMetrics fm(ListView1->font());
    auto text = [&](const QPoint& At, const QString& S, const QColor& C) {
        P.setPen(C);
        P.drawText(QRect(At.x(), At.y(), fm.horizontalAdvance(S) + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, S);
    };

    if (SyntaxChosen() && !m.Individual.isEmpty()) {
        const QIcon icon = FHost.ToolbarImage ? FHost.ToolbarImage(14) : QIcon();
        if (!icon.isNull()) {
            icon.paint(&P, m.Individual, Qt::AlignCenter, e.Individual ? QIcon::Normal : QIcon::Disabled);
        } else {
            // Without the toolbar images: a dot, full for a value of the syntax's own, hollow for the generic one.
            P.save();
            P.setRenderHint(QPainter::Antialiasing, true);
            P.setPen(QPen(e.Individual ? T : muted, 1.5));
            P.setBrush(e.Individual ? QBrush(T) : QBrush(Qt::NoBrush));
            const int d = m.Individual.width() / 4;
            P.drawEllipse(QRectF(m.Individual).adjusted(d, d, -d, -d));
            P.restore();
        }
    }
    {
        P.save();
        // setClipRect replaces the clip set above instead of narrowing it, so the caption area is
        // intersected with the cell here. Otherwise a long caption could paint outside the cell
        // being drawn.
        P.setClipRect(m.Caption & Cell);
        P.setPen(T);
        P.drawText(m.Caption, Qt::AlignLeft | Qt::AlignVCenter, item->text(0));
        P.restore();
    }
    // A disabled swatch and one without a colour both show the plain background; the silver frame
    // tells the disabled one apart. The frame rectangle is a pixel smaller because drawRect with a
    // pen of width 1 covers one pixel more than the given size.
    auto swatch = [&](const QRect& R, TColor C, bool Greyed) {
        if (R.isEmpty()) return;
        if (Greyed) {
            P.fillRect(R, window);
            P.setPen(Q(clSilver));
        } else {
            P.fillRect(R, C == clNone ? window : Q(C));
            P.setPen(M);
        }
        P.setBrush(Qt::NoBrush);
        P.drawRect(R.adjusted(0, 0, -1, -1));
    };
    const TElementType type = e.ElementType;
    swatch(m.ColorSwatch, e.Color, false);
    if (!m.BkCheck.isEmpty()) DrawCheckBox(P, m.BkCheck, e.EnableColorBk, B, F, T);
    if (!m.BkSwatch.isEmpty()) {
        const bool greyable = type == elmSyntax || type == elmColorStyleCheckbox || type == elmBraceHighlight ||
                              type == elmColorEnabled;
        // A transparent selection shows its separate colour ColorBkT, and falls back to ColorBk
        // while that one is unset.
        const TColor bk = type == elmColorSelection && e.ColorTransparent && e.ColorBkT != clNone ? e.ColorBkT : e.ColorBk;
        swatch(m.BkSwatch, bk, greyable && !e.EnableColorBk);
    }
    TFoldMarkerColors fc;
    fc.Font = T;
    fc.Brush = B;
    fc.Window = window;
    fc.WindowText = T;
    fc.ButtonText = pal.color(QPalette::ButtonText);
    fc.ButtonFace = pal.color(QPalette::Button);
    // State 1 draws the collapsed sign and state 2 the expanded one. Style -1 is used for the
    // row's own plus and minus buttons, while the fold samples pass the chosen NodeStyle. The mark
    // colour has to be set before each call, as the calls share one colour record.
    auto marker = [&](const QRect& R, int Style, int State, TColor C) {
        FLMarginColor = C;
        fc.MarkColor = FLMarginColor;
        DrawFoldMarker(P, R, Style, State, fc, dpi, FFoldIconMax);
    };
    const TColor signColor = BlendColorsPercent(t, b, 60);
    if (type == elmGutterLine || type == elmMarginLine || type == elmCursorLine) {
        marker(m.Minus, -1, 2, signColor);
        const int y = m.LineSample.top() + m.LineSample.height() / 2;
        // Style 1 is dotted and 2 solid; 0 leaves the sample box empty, which stands for no line.
        if (e.LineStyle == 1 || e.LineStyle == 2) {
            P.setPen(QPen(T, 1, e.LineStyle == 1 ? Qt::DotLine : Qt::SolidLine));
            P.drawLine(m.LineSample.left() + 2, y, m.LineSample.right() - 2, y);
        }
        P.setPen(M);
        P.setBrush(Qt::NoBrush);
        P.drawRect(m.LineSample.adjusted(0, 0, -1, -1));
        marker(m.Plus, -1, 1, signColor);
    } else if (type == elmGutterFold) {
        marker(m.Minus, -1, 2, signColor);
        marker(m.FoldCollapsed, e.NodeStyle, 1, e.Color);
        marker(m.FoldExpanded, e.NodeStyle, 2, e.Color);
        P.setPen(M);
        P.setBrush(Qt::NoBrush);
        P.drawRect(m.LineSample.adjusted(0, 0, -1, -1));
        marker(m.Plus, -1, 1, signColor);
        text(m.Counter, Themes::FoldCounterText(e.NodeStyle, FFoldIconMax), muted);
    }
    // Some boxes borrow a field. The brace frame choice lives in FontItalic, and Enable shows
    // Enabled for elmColorEnabled but ColorGradient for the other types. ListView1MouseDown and
    // SaveElementColors use the same pairing, so a change has to be made in all three.
    for (const auto& [area, r] : m.Boxes) {
        switch (area) {
        case THitArea::Bold: DrawCheckBox(P, r, e.FontBold, B, F, T); break;
        case THitArea::Italic: DrawCheckBox(P, r, e.FontItalic, B, F, T); break;
        case THitArea::Underline: DrawCheckBox(P, r, e.FontUnderline, B, F, T); break;
        case THitArea::Gradient: DrawCheckBox(P, r, e.ColorGradient, B, F, T); break;
        case THitArea::Enable: DrawCheckBox(P, r, type == elmColorEnabled ? e.Enabled : e.ColorGradient, B, F, T); break;
        case THitArea::Transparent: DrawCheckBox(P, r, e.ColorTransparent, B, F, T); break;
        case THitArea::WindowEdge: DrawCheckBox(P, r, e.WindowEdge, B, F, T); break;
        case THitArea::CtrlChars: DrawCheckBox(P, r, e.CtrlChars, B, F, T); break;
        case THitArea::HighlightBraces: DrawCheckBox(P, r, e.ColorBraces, B, F, T); break;
        case THitArea::BraceBold: DrawRadio(P, r, e.FontBold, B, F, T); break;
        case THitArea::BraceUnderline: DrawRadio(P, r, e.FontUnderline, B, F, T); break;
        case THitArea::BraceFrame: DrawRadio(P, r, e.FontItalic, B, F, T); break;
        case THitArea::BraceNone: DrawRadio(P, r, !e.FontBold && !e.FontUnderline && !e.FontItalic, B, F, T); break;
        default: break;
        }
    }
    for (const TElementText& s : m.Texts) text(s.At, s.Text, T);
    if (type == elmSyntax || type == elmColorStyleCheckbox) text(m.InfoAt, GetInfoString(e), Q(BlendColorsPercent(t, b, 50)));
    P.restore();
}

QString TThemesForm::EditSection() const {
    return Themes::ProfileSection(cboThemes->currentText(),
                                  FIni.ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0));
}

// The part of a key that makes it a syntax's own. With "Python" chosen, the colour of "Keyword1"
// is "Python_Keyword1Color"; with all languages the prefix is empty and the generic
// "Keyword1Color" is meant.
QString TThemesForm::EditPrefix() const {
    if (!SyntaxChosen() || FCurrentSyntax.isEmpty()) return {};
    return (FCurrentSyntax == u"PlainText" ? QStringLiteral("Text") : FCurrentSyntax) + u'_';
}

// Writes all keys that belong to the row's type, not just the field that changed. The first edit
// under a syntax therefore gives it its own copy of the row, and later changes to the generic
// values no longer show there until ResetElement. The switches Enabled and EnableColorBk have no
// key here: off is stored as clNone in the colours. The values reach the disk with the next save.
void TThemesForm::SaveElementColors(TListItemEx& Item) {
    const QString section = EditSection();
    QString prefix = EditPrefix();
    // The tag highlights are one setting for every syntax.
    if (Item.Name == u"HighlightXMLTag" || Item.Name == u"HighlightHTMLTag") prefix.clear();
    else if (!prefix.isEmpty()) Item.Individual = true;
    const QString base = prefix + Item.Name;
    auto wi = [&](const char* Suffix, int Value) { FIni.WriteInteger(section, base + QLatin1String(Suffix), Value); };
    auto wb = [&](const char* Suffix, bool Value) { FIni.WriteBool(section, base + QLatin1String(Suffix), Value); };
    const TElementType t = Item.ElementType;
    if (t == elmColorSelection) wi("ColorBkT", int(Item.ColorBkT));
    switch (t) {
    case elmBackground: case elmSyntax: case elmColor: case elmColorX: case elmGutter: case elmColorXX:
    case elmColorEnabled: case elmColorSelection: case elmBraceHighlight: case elmColorStyleCheckbox:
        wi("ColorBk", int(Item.ColorBk));
        break;
    default: break;
    }
    if (t != elmBackground && t != elmGutterFold) wi("Color", int(Item.Color));
    if (t == elmSyntax || t == elmColorStyleCheckbox) {
        wb("Bold", Item.FontBold);
        wi("Boldness", Item.FontBoldness);
        wb("Italic", Item.FontItalic);
        wb("Underline", Item.FontUnderline);
    }
    if (t == elmGutter) wb("ColorGradient", Item.ColorGradient);
    if (t == elmColorXX) wb("ColorEnabled", Item.ColorGradient);
    if (t == elmColorStyleCheckbox) wb("ColorBraces", Item.ColorBraces);
    if (t == elmColorSelection) {
        wb("ColorTransparent", Item.ColorTransparent);
        wb("WindowEdge", Item.WindowEdge);
        wb("CtrlChars", Item.CtrlChars);
    }
    // The three brace styles have fixed keys without a prefix, so they hold for all syntaxes of
    // the profile even when the colours of this row are a syntax's own.
    if (t == elmBraceHighlight) {
        FIni.WriteBool(section, QStringLiteral("BraceHighlightBoldText"), Item.FontBold);
        FIni.WriteBool(section, QStringLiteral("BraceHighlightUnderlined"), Item.FontUnderline);
        FIni.WriteBool(section, QStringLiteral("BraceHighlightFramed"), Item.FontItalic);
    }
    if (t == elmGutterLine || t == elmMarginLine || t == elmCursorLine) wi("Type", Item.LineStyle);
    if (t == elmGutterFold) wi("NodeType", Item.NodeStyle);
    btnApply->setEnabled(true);
}

// Drops the syntax's own keys so that the generic values or defaults apply again; with all
// languages chosen there is nothing to drop. The list has to contain each suffix that
// SaveElementColors writes after the prefix, or a reset would leave that value behind.
void TThemesForm::ResetElement(TListItemEx& Item, int Row) {
    const QString section = EditSection(), prefix = EditPrefix();
    if (prefix.isEmpty()) return;
    for (const char* s : {"Color", "ColorBk", "ColorBkT", "Bold", "Boldness", "Italic", "Underline", "ColorGradient",
                          "ColorEnabled", "Type", "NodeType", "ColorTransparent", "WindowEdge", "CtrlChars", "ColorBraces"})
        FIni.DeleteKey(section, prefix + Item.Name + QLatin1String(s));
    // The row again as a load reads it now that the syntax's own keys are gone.
    const std::vector<TListItemEx> rows = Themes::ReadElementRows(
        FIni, FHost.DataFolder, FCurrentSyntax, section, [this](const char* S, const char* K, const QString& D) { return Text(S, K, D); });
    // The row at the same position is preferred, provided name and type agree. If the reread list
    // differs in order or length, the first row with the same name and type is taken; with no
    // match the record keeps its values and only loses its Individual mark.
    const TListItemEx* fresh = nullptr;
    if (Row >= 0 && Row < int(rows.size()) && rows[std::size_t(Row)].Name == Item.Name &&
        rows[std::size_t(Row)].ElementType == Item.ElementType)
        fresh = &rows[std::size_t(Row)];
    for (const TListItemEx& r : rows)
        if (!fresh && r.Name == Item.Name && r.ElementType == Item.ElementType) fresh = &r;
    if (fresh) {
        const QString caption = Item.Caption;
        Item = *fresh;
        Item.Caption = caption;
    }
    Item.Individual = false;
    btnApply->setEnabled(true);
    ListView1->viewport()->update();
}

// Field changes only when the picker is accepted; false tells the caller to store nothing.
bool TThemesForm::PickColor(TColor& Field) {
    std::unique_ptr<TWebColorForm> picker = std::make_unique<TWebColorForm>(this, &FIni);
    picker->setObjectName(QStringLiteral("WebColorForm"));
    // RRGGBB of the colour as it paints; no colour starts the picker without a start text.
    if (Field != clNone) {
        // System colours are resolved to real ones first. The text is red, green, blue with two
        // digits each: 255, 102 and 0 give "FF6600".
        const TColor c = ColorToRGB(Field);
        picker->InitColorString = QStringLiteral("%1%2%3")
                                      .arg(Colors::RedOf(c), 2, 16, QLatin1Char('0'))
                                      .arg(Colors::GreenOf(c), 2, 16, QLatin1Char('0'))
                                      .arg(Colors::BlueOf(c), 2, 16, QLatin1Char('0'))
                                      .toUpper();
    }
    picker->TrackBar4->hide();
    picker->LabelAlpha->hide();
    picker->ShowOutput = false;
    if (FHost.ToolbarImageHeight) picker->IconHeight = FHost.ToolbarImageHeight();
    // The picker's own texts in the dialog's language while it runs.
    const auto lookup = TWebColorForm::TextLookup;
    // TextLookup is shared by all pickers. It is borrowed only when nobody has set it, and the
    // former value is put back before the result is looked at, so a cancelled picker restores it
    // too.
    if (!lookup && FHost.ReadText) TWebColorForm::TextLookup = FHost.ReadText;
    const int result = RunPicker ? RunPicker(*picker) : picker->exec();
    TWebColorForm::TextLookup = lookup;
    if (result != QDialog::Accepted) return false;
    Field = picker->SelColor;
    return true;
}

// The path of an edit: find the mark, change the row's record in place, store it with
// SaveElementColors, repaint. A cancelled colour picker leaves changed false, so nothing is
// written. The cases that return directly skip the common end, among them Individual, since
// ResetElement does its own storing and repainting.
void TThemesForm::ListView1MouseDown(const QPoint& Point) {
    int row = -1;
    const THitArea area = GetElementHitArea(Point, &row);
    if (area == THitArea::None || row < 0) return;
    TListItemEx& e = Element(row);
    const TElementType t = e.ElementType;
    const bool lineRow = t == elmGutterLine || t == elmMarginLine;
    bool changed = true;
    switch (area) {
    case THitArea::Color: changed = PickColor(e.Color); break;
    case THitArea::BkCheck:
        e.EnableColorBk = !e.EnableColorBk;
        // Switching the background off also forgets its colour, because clNone is what the
        // settings hold for "off".
        if (!e.EnableColorBk) e.ColorBk = clNone;
        break;
    case THitArea::BkSwatch:
        // A click on a greyed swatch does nothing; the check box beside it has to be switched on
        // first.
        if (!e.EnableColorBk) return;
        changed = PickColor(e.ColorTransparent ? e.ColorBkT : e.ColorBk);
        break;
    case THitArea::Minus:
        // Gutter and margin lines step through 0, 1, 2 and wrap, so minus on 0 gives 2. The cursor
        // line below has no empty style and only changes between 1 and 2. Fold signs wrap between
        // 0 and FoldStyleMax.
        if (lineRow) e.LineStyle = e.LineStyle < 1 ? 2 : e.LineStyle - 1;
        else if (t == elmCursorLine) e.LineStyle = e.LineStyle < 2 ? 2 : e.LineStyle - 1;
        else if (t == elmGutterFold) {
            e.NodeStyle = e.NodeStyle < 1 ? FoldStyleMax : e.NodeStyle - 1;
            FLMarginColor = e.Color;
        }
        break;
    case THitArea::Plus:
        if (lineRow) e.LineStyle = e.LineStyle > 1 ? 0 : e.LineStyle + 1;
        else if (t == elmCursorLine) e.LineStyle = e.LineStyle > 1 ? 1 : e.LineStyle + 1;
        else if (t == elmGutterFold) {
            e.NodeStyle = e.NodeStyle > FoldStyleMax - 1 ? 0 : e.NodeStyle + 1;
            FLMarginColor = e.Color;
        }
        break;
    case THitArea::Bold:
        if (!e.FontBold) {
            // Bold on asks for the weight; closing the picker without a choice leaves the row as it was.
            TBoldnessForm picker(
                [this](const char* S, const char* K, const QString& D) { return Text(S, K, D); },
                FHost.EditorFontFamily ? FHost.EditorFontFamily() : QString());
            picker.move(QCursor::pos() + QPoint(20, 0));
            picker.SetBoldness(700);
            const int result = RunPicker ? RunPicker(picker) : picker.exec();
            if (result != QDialog::Accepted) return;
            e.FontBold = true;
            e.FontBoldness = picker.Boldness();
            // 400 is the normal font weight, so choosing it means not bold, although the picker
            // was accepted.
            if (e.FontBoldness == 400) e.FontBold = false;
        } else {
            e.FontBold = false;
            e.FontBoldness = 400;
        }
        break;
    case THitArea::Italic: e.FontItalic = !e.FontItalic; break;
    case THitArea::Underline: e.FontUnderline = !e.FontUnderline; break;
    case THitArea::Gradient: e.ColorGradient = !e.ColorGradient; break;
    case THitArea::Enable:
        if (t == elmColorEnabled) {
            // Switching off clears both colours, as the switch has no key of its own and is stored
            // through them.
            e.Enabled = !e.Enabled;
            if (!e.Enabled) e.Color = e.ColorBk = clNone;
        } else {
            e.ColorGradient = !e.ColorGradient;
        }
        break;
    case THitArea::Transparent: e.ColorTransparent = !e.ColorTransparent; break;
    case THitArea::WindowEdge: e.WindowEdge = !e.WindowEdge; break;
    case THitArea::CtrlChars: e.CtrlChars = !e.CtrlChars; break;
    case THitArea::BraceBold: e.FontBold = true, e.FontUnderline = e.FontItalic = false; break;
    case THitArea::BraceUnderline: e.FontUnderline = true, e.FontBold = e.FontItalic = false; break;
    case THitArea::BraceFrame: e.FontItalic = true, e.FontBold = e.FontUnderline = false; break;
    case THitArea::BraceNone: e.FontBold = e.FontUnderline = e.FontItalic = false; break;
    case THitArea::HighlightBraces: e.ColorBraces = !e.ColorBraces; break;
    case THitArea::Individual: ResetElement(e, row); return;
    case THitArea::None: return;
    }
    if (!changed) return;
    SaveElementColors(e);
    ListView1->viewport()->update();
}

// The row is read only for Minus and Plus, where a hit guarantees a valid index; fold rows have a
// different text from line rows there. A text missing from the language file gives an empty hint,
// which the callers treat as no hint.
QString TThemesForm::ElementHint(const QPoint& Point) const {
    int row = -1;
    const THitArea area = GetElementHitArea(Point, &row);
    const char* key = nullptr;
    switch (area) {
    case THitArea::Color: key = "400"; break;
    case THitArea::BkCheck: key = "401"; break;
    case THitArea::BkSwatch: key = "402"; break;
    case THitArea::Bold: key = "403"; break;
    case THitArea::Italic: key = "404"; break;
    case THitArea::Underline: key = "405"; break;
    case THitArea::Individual: key = "406"; break;
    case THitArea::Gradient: key = "407"; break;
    case THitArea::Minus:
    case THitArea::Plus: key = Element(row).ElementType == elmGutterFold ? "409" : "408"; break;
    default: break;
    }
    return key ? Text("Hints", key, QString()) : QString();
}

// Acts only when the text changes, so moving within one mark does not make the tip flicker. The
// pointer test keeps a tip from appearing when the mouse is not really over the grid.
void TThemesForm::ListView1MouseMove(const QPoint& Point) {
    const QString hint = ElementHint(Point);
    if (hint == FHint) return;
    QToolTip::hideText();
    FHint = hint;
    if (!hint.isEmpty() && ListView1->viewport()->underMouse())
        QToolTip::showText(ListView1->viewport()->mapToGlobal(Point), hint, ListView1->viewport());
}

// A press is handled here and kept from the tree, which is why the current row is set by hand. The
// second press of a fast pair arrives as a double click and is swallowed, so a double click on a
// box changes it once, not twice. Moves and leaves are passed on. Clearing FHint on leave lets the
// same hint show again when the pointer returns.
bool TThemesForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListView1->viewport()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
            if (QTreeWidgetItem* item = ListView1->itemAt(at)) ListView1->setCurrentItem(item);
            ListView1MouseDown(at);
            return true;
        }
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::MouseMove: ListView1MouseMove(static_cast<QMouseEvent*>(Event)->position().toPoint()); break;
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(Event);
            FHint = ElementHint(help->pos());
            if (FHint.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(help->globalPos(), FHint, ListView1->viewport());
            return true;
        }
        case QEvent::Leave:
            FHint.clear();
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---- the tab colour page

void TThemesForm::CreateTabColorPage() {
    TabSheet6 = new QWidget;
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    auto* page = new QVBoxLayout(TabSheet6);
    const auto button = [this](const char* Name) {
        auto* b = new TTabColorButton(TabSheet6);
        b->setObjectName(QLatin1String(Name));
        return b;
    };
    // Labels and group boxes are noted with their language key as they are made. They stay without
    // text until SetLanguage goes through the list, so a widget created without these helpers
    // would need its own line there.
    const auto label = [this](const char* Key) {
        auto* l = new QLabel(TabSheet6);
        FTabPageTexts.push_back({l, Key});
        return l;
    };
    const auto group = [this](const char* Key) {
        auto* g = new QGroupBox(TabSheet6);
        FTabPageTexts.push_back({g, Key});
        return g;
    };
    ColorActiveTab = button("ColorActiveTab");
    ColorActiveTabTo = button("ColorActiveTabTo");
    colorActiveTabText = button("colorActiveTabText");
    ColorTabText = button("ColorTabText");
    ColorCaptureTab = button("ColorCaptureTab");
    ColorCaptureTabTo = button("ColorCaptureTabTo");
    cbBoldFontActiveTab = new QCheckBox(TabSheet6);
    cbBoldFontActiveTab->setObjectName(QStringLiteral("cbBoldFontActiveTab"));

    auto* groups = new QHBoxLayout;
    QGroupBox* active = group("142");
    auto* ag = new QGridLayout(active);
    ag->addWidget(label("072"), 0, 0);
    ag->addWidget(ColorActiveTab, 0, 1);
    ag->addWidget(label("073"), 1, 0);
    ag->addWidget(ColorActiveTabTo, 1, 1);
    ag->addWidget(label("144"), 2, 0);
    ag->addWidget(colorActiveTabText, 2, 1);
    ag->addWidget(cbBoldFontActiveTab, 3, 0, 1, 2);
    groups->addWidget(active);
    QGroupBox* inactive = group("143");
    auto* ig = new QGridLayout(inactive);
    ig->addWidget(label("144"), 0, 0);
    ig->addWidget(ColorTabText, 0, 1);
    ig->setRowStretch(1, 1);
    groups->addWidget(inactive);
    QGroupBox* capture = group("099");
    auto* cg = new QGridLayout(capture);
    cg->addWidget(label("072"), 0, 0);
    cg->addWidget(ColorCaptureTab, 0, 1);
    cg->addWidget(label("073"), 1, 0);
    cg->addWidget(ColorCaptureTabTo, 1, 1);
    cg->setRowStretch(2, 1);
    groups->addWidget(capture);
    page->addLayout(groups);

    auto* more = new QHBoxLayout;
    more->addWidget(label("100"));
    btnTabColors = new QToolButton(TabSheet6);
    btnTabColors->setObjectName(QStringLiteral("btnTabColors"));
    btnTabColors->setText(QStringLiteral("..."));
    more->addWidget(btnTabColors);
    more->addStretch(1);
    page->addLayout(more);

    // The samples: a tab bar (Shape3) with the active, an inactive and the capture tab over the editor (Shape5).
    Shape3 = new QWidget(TabSheet6);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    Shape3->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(Shape3);
    bar->setContentsMargins(4, 4, 4, 0);
    bar->setSpacing(2);
    // The numbers do not follow the order on the bar: ElPanel2 is the active tab, ElPanel1 the
    // inactive one and ElPanel3 the capture tab.
    ElPanel2 = new TTabSample(QStringLiteral("aa.txt"), Shape3);
    ElPanel2->setObjectName(QStringLiteral("ElPanel2"));
    ElPanel1 = new TTabSample(QStringLiteral("bb.txt"), Shape3);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    ElPanel3 = new TTabSample(QStringLiteral("cc.txt"), Shape3);
    ElPanel3->setObjectName(QStringLiteral("ElPanel3"));
    for (TTabSample* t : {ElPanel2, ElPanel1, ElPanel3}) bar->addWidget(t);
    bar->addStretch(1);
    page->addWidget(Shape3);
    Shape5 = new QWidget(TabSheet6);
    Shape5->setObjectName(QStringLiteral("Shape5"));
    Shape5->setAutoFillBackground(true);
    Shape5->setMinimumHeight(60);
    page->addWidget(Shape5, 1);
    RzPageControl1->addTab(TabSheet6, QString());

    // A button set to another colour runs its change handler: the sample follows and Apply is enabled.
    const auto changed = [this](TTabColorButton* B, std::function<void(TColor)> Apply) {
        // The handler belongs to the colour change, not to the click, so colours set by
        // LoadThemeTabColors also run it and enable Apply. After a cancelled pick, SetColor gets
        // the colour the button already has, which is no change.
        B->OnChange = [this, B, Apply] {
            Apply(B->Color());
            btnApply->setEnabled(true);
        };
        connect(B, &QToolButton::clicked, this, [this, B] { B->SetColor(PickTabColor(B->Color())); });
    };
    changed(ColorActiveTab, [this](TColor C) { ElPanel2->From = C; ElPanel2->update(); });
    changed(ColorActiveTabTo, [this](TColor C) { ElPanel2->To = C; ElPanel2->update(); });
    // The active and the capture sample share one text colour, so both are repainted; the inactive
    // one has its own button.
    changed(colorActiveTabText, [this](TColor C) {
        ElPanel2->TextColor = ElPanel3->TextColor = C;
        ElPanel2->update();
        ElPanel3->update();
    });
    changed(ColorTabText, [this](TColor C) { ElPanel1->TextColor = C; ElPanel1->update(); });
    changed(ColorCaptureTab, [this](TColor C) { ElPanel3->From = C; ElPanel3->update(); });
    changed(ColorCaptureTabTo, [this](TColor C) { ElPanel3->To = C; ElPanel3->update(); });
    // clicked comes only from the user, unlike toggled. LoadThemeTabColors can therefore set the
    // box without enabling Apply, and the sample gets its bold state from PaintTabSamples instead.
    connect(cbBoldFontActiveTab, &QCheckBox::clicked, this, [this] {
        ElPanel2->Bold = cbBoldFontActiveTab->isChecked();
        ElPanel2->update();
        btnApply->setEnabled(true);
    });
    connect(btnTabColors, &QToolButton::clicked, this, [this] { btnTabColorsClick(); });
}

// Has to run after the element rows are loaded, because the background of row 0 is offered as a
// default for keys that are absent; an empty grid offers clNone. The style comes from the box
// rather than from the settings, so a style just chosen already counts.
void TThemesForm::LoadThemeTabColors() {
    const QString theme = cboThemes->currentText(), style = cboStyles->currentText();
    const TColor firstBackground = ElementCount() > 0 ? Element(0).ColorBk : clNone;
    const Themes::TThemeTabColors c = Themes::ReadThemeTabColors(FIni, theme, style, [firstBackground] { return firstBackground; });
    ColorActiveTab->SetColor(c.ActiveColor);
    ColorActiveTabTo->SetColor(c.ActiveColorTo);
    colorActiveTabText->SetColor(c.ActiveFontColor);
    cbBoldFontActiveTab->setChecked(c.BoldActive);
    ColorTabText->SetColor(c.FontColor);
    ColorCaptureTab->SetColor(c.CaptureColor);
    ColorCaptureTabTo->SetColor(c.CaptureColorTo);
    FTabBarColor = c.BarColor;
    // The button handlers run only for colours that changed, and the bar colour has no button at
    // all, so the samples are set as a whole here.
    PaintTabSamples();
}

// Copies the colours from the buttons to the samples. The inactive tab has the bar colour at both
// ends, so it blends into the bar. The editor area takes the background of row 0, or the window
// colour when there is none.
void TThemesForm::PaintTabSamples() {
    const auto fill = [](QWidget* W, TColor C) {
        QPalette p = W->palette();
        p.setColor(QPalette::Window, ColorToQColor(C));
        W->setPalette(p);
    };
    fill(Shape3, FTabBarColor);
    const TColor editor = ElementCount() > 0 ? Element(0).ColorBk : clNone;
    fill(Shape5, editor == clNone ? clWindow : editor);
    ElPanel1->From = ElPanel1->To = FTabBarColor;
    ElPanel2->From = ColorActiveTab->Color();
    ElPanel2->To = ColorActiveTabTo->Color();
    ElPanel3->From = ColorCaptureTab->Color();
    ElPanel3->To = ColorCaptureTabTo->Color();
    ElPanel1->TextColor = ColorTabText->Color();
    ElPanel2->TextColor = ElPanel3->TextColor = colorActiveTabText->Color();
    ElPanel2->Bold = cbBoldFontActiveTab->isChecked();
    for (TTabSample* t : {ElPanel1, ElPanel2, ElPanel3}) t->update();
}

// Unlike PickColor, a cancelled picker gives the old colour back, so the caller can set the result
// without a test. An accepted colour is read from the picker's hex text.
TColor TThemesForm::PickTabColor(TColor Color) {
    TWebColorForm picker(this, &FIni);
    picker.setObjectName(QStringLiteral("WebColorForm"));
    // -1 ("no colour" of a hand-edited key) has no hex form the picker can start from: it starts from its own.
    if (Color != TColor(0xFFFFFFFFu) && Color != clNone) picker.InitColorString = Themes::ColorToHexText(Color, false);
    // A tab colour has no alpha and no output format.
    picker.TrackBar4->hide();
    picker.LabelAlpha->hide();
    picker.ShowOutput = false;
    if (FHost.ToolbarImageHeight) picker.IconHeight = FHost.ToolbarImageHeight();
    const auto lookup = TWebColorForm::TextLookup;
    if (!lookup && FHost.ReadText) TWebColorForm::TextLookup = FHost.ReadText;
    const int result = RunPicker ? RunPicker(picker) : picker.exec();
    TWebColorForm::TextLookup = lookup;
    if (result != QDialog::Accepted) return Color;
    return Themes::HexTextToColor(picker.Edit1->text());
}

// The form works on the same settings object as this dialog. Accepting it only enables Apply, so
// that the user can save the outcome from here.
void TThemesForm::btnTabColorsClick() {
    TTabColorFormHost host;
    host.Ini = &FIni;
    host.ReadText = FHost.ReadText;
    host.SelectFolder = FHost.SelectFolder;
    host.ShowMessage = FHost.ShowMessage;
    host.InputBox = FHost.InputBox;
    TTabColorForm form(host, nullptr);
    const int result = RunTabColorForm ? RunTabColorForm(form) : form.exec();
    if (result == QDialog::Accepted) btnApply->setEnabled(true);
}
