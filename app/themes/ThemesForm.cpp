#include "ThemesForm.h"

#include "ColorThemeImport.h"
#include "ThemeProfiles.h"
#include "ThemeStore.h"

#include "common/MemIni.h"
#include "platform/WindowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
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
constexpr int kDesignWidth = 719, kDesignHeight = 625;
}  // namespace

// Sample widgets drawn in a chosen window style: its palette and its base Qt style, the rest of the program
// untouched.
class TStylePreview : public QFrame {
public:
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
    ~TStylePreview() override {
        for (QWidget* w : findChildren<QWidget*>()) w->setStyle(nullptr);
    }
    QString Caption() const { return FCaption->text(); }

private:
    QLabel* FCaption;
    std::unique_ptr<QStyle> FStyle;
};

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
    cboPanelStyles->addItems(WindowStyles::DockPanelStyleNames());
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
    for (auto [col, w] : {std::pair{1, 60}, {2, 80}, {3, 110}, {4, 44}, {5, 36}}) ListView1->setColumnWidth(col, w);
    ec->addWidget(ListView1, 2, 0, 1, 3);
    ec->setColumnStretch(1, 1);
    RzPageControl1->addTab(TabSheet5, QString());

    // The tab colour page: its colours come with their own work.
    TabSheet6 = new QWidget;
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    RzPageControl1->addTab(TabSheet6, QString());

    colorsMenu = new QMenu(this);
    colorsMenu->setObjectName(QStringLiteral("colorsMenu"));
    mProfileAdd = colorsMenu->addAction(QString());
    mProfileAdd->setObjectName(QStringLiteral("mProfileAdd"));
    colorsMenu->addSeparator();
    menuImportFromFile = colorsMenu->addAction(QString());
    menuImportFromFile->setObjectName(QStringLiteral("menuImportFromFile"));
    menuExportToFile = colorsMenu->addAction(QString());
    menuExportToFile->setObjectName(QStringLiteral("menuExportToFile"));
    // Import and export of colour theme files come with their own commands.
    menuImportFromFile->setEnabled(false);
    menuExportToFile->setEnabled(false);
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
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });

    FormCreate();
}

TThemesForm::~TThemesForm() = default;

QString TThemesForm::Text(const char* Section, const char* Key, const QString& Default) const {
    if (!FHost.ReadText) return Default;
    return FHost.ReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), Default);
}

double TThemesForm::Scale() const {
    const double ppi = FHost.PixelsPerInch ? FHost.PixelsPerInch() : 96.0;
    return ppi > 0 ? ppi / 96.0 : 1.0;
}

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

QString TThemesForm::ThemeKeyOf(const QString& Theme) const {
    return FIni.ReadString(kVisualThemes, Theme, QStringLiteral("Windows,VCLStyle"));
}

QStringList TThemesForm::ThemeEntries() const {
    QStringList out;
    for (int i = 0; i < cboThemes->count(); ++i) out << cboThemes->itemText(i);
    return out;
}

void TThemesForm::FormCreate() {
    FFoldIconMax = 0;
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
    if (const qsizetype at = names.indexOf(kWindows); at > 0) names.move(at, 0);
    cboThemes->addItems(names);
    if (!hadThemes) {
        FIni.WriteString(kVisualThemes, QStringLiteral("Themes"), themes);
        FIni.WriteString(kVisualThemes, kWindows, QStringLiteral("Windows,VCLStyle"));
    }
    FPreview = new TStylePreview(Panel1);
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(FPreview);
    cbThemeBorder->setChecked(FIni.ReadBool(kVisualThemes, QStringLiteral("StyleBorder"), true));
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
    btnOK->setText(Text("Buttons", "100", QStringLiteral("OK")));
    btnCancel->setText(Text("Buttons", "101", QStringLiteral("Cancel")));
    btnApply->setText(Text("Buttons", "153", QStringLiteral("Apply")));
}

void TThemesForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TThemesForm::FormShow() {
    const double scale = Scale();
    const int w = FIni.ReadInteger(kWindow, QStringLiteral("ThemeManagerWidth"), kDesignWidth);
    const int h = FIni.ReadInteger(kWindow, QStringLiteral("ThemeManagerHeight"), kDesignHeight);
    resize(int(std::lround(w * scale)), int(std::lround(h * scale)));
    cboHighlighter->setCurrentIndex(0);
    cboHighlighterSelect();
    btnApply->setEnabled(false);
    // Panel colours follow the window style through the application palette.
    ListView1->setColumnWidth(0, width() / 4);
    const int rest = ListView1->viewport()->width() - ListView1->columnWidth(0) - 60 - 80 - 44 - 36;
    ListView1->setColumnWidth(3, std::max(100, rest));
    const int page = FIni.ReadInteger(kWindow, QStringLiteral("ThemeManagerPage"), 0);
    if (page >= 0 && page < RzPageControl1->count()) RzPageControl1->setCurrentIndex(page);
}

void TThemesForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    ListView1->setColumnWidth(0, width() / 4);
}

void TThemesForm::cboThemesSelect() {
    const QString theme = cboThemes->currentText();
    btnDeleteTheme->setEnabled(!theme.isEmpty() && theme != kWindows);
    const QStringList fields = ThemeKeyOf(theme).split(u',');
    const QString style = fields.value(0);
    // A key of one field has no dock-panel style: the panels follow the window style.
    const QString dock = fields.size() > 1 ? fields.value(1) : kVCLStyle;
    if (!theme.isEmpty() && !FIni.SectionExists(Themes::ProfileSection(theme, 0))) {
        try {
            if (Themes::HasOwnColorThemeFile(theme)) Themes::ImportSyntaxColors(FIni, FHost.DataFolder, theme, {}, {}, false, {});
            else Themes::ImportSyntaxColors(FIni, FHost.DataFolder, kWindows, {}, theme, false, {});
        } catch (const std::exception&) {
            // An unreadable colour theme file leaves the section missing; the built-in defaults apply.
        }
        if (Themes::HasOwnColorThemeFile(theme)) SaveSettings();
    }
    int at = int(cboStyles->findText(style, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    if (at < 0) {
        // The same style file under another spelling ("Windows10 BlackPearl" for "Windows 10 Black Pearl").
        const QString bare = QString(style).remove(u' ');
        for (int i = 0; i < cboStyles->count() && at < 0; ++i)
            if (QString(cboStyles->itemText(i)).remove(u' ').compare(bare, Qt::CaseInsensitive) == 0) at = i;
    }
    cboStyles->setCurrentIndex(at);
    cboStylesSelect(false);
    cboPanelStyles->setCurrentIndex(int(cboPanelStyles->findText(dock, Qt::MatchFixedString | Qt::MatchCaseSensitive)));
    cboPanelStylesSelect();
    cboHighlighter->setCurrentIndex(0);
    cboHighlighterSelect();
    btnApply->setEnabled(true);
}

void TThemesForm::cboStylesSelect(bool FromUser) {
    const QString name = cboStyles->currentText();
    if (FPreview) {
        FPreview->SetPreviewStyle(name, WindowStyles::Find(name));
        FPreview->setVisible(!name.isEmpty() && name != kWindows);
        FPreview->update();
    }
    btnApply->setEnabled(true);
    (void)FromUser;  // the tab colour page reloads for the new style once it has colours
}

void TThemesForm::cboPanelStylesSelect() {
    const QString dock = cboPanelStyles->currentText();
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

void TThemesForm::btnNewThemeClick() {
    QString name;
    if (!FHost.InputBox || !FHost.InputBox(Text("Addons", "073", QStringLiteral("Name of the new theme:")), name)) return;
    // Names that would break the list, the settings file or file names are dropped like an empty one.
    if (!Themes::IsValidThemeName(name)) return;
    if (cboThemes->findText(name, Qt::MatchFixedString) >= 0) return;
    cboThemes->addItem(name);
    cboThemes->setCurrentIndex(cboThemes->count() - 1);
    Themes::EraseThemeSections(FIni, name);
    cboThemesSelect();
}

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

void TThemesForm::cboHighlighterSelect() {
    int at = cboHighlighter->currentIndex();
    if (at == 1) {
        cboHighlighter->setCurrentIndex(0);
        at = 0;
    }
    if (at <= 0) FCurrentSyntax.clear();
    else if (at == 2) FCurrentSyntax = QStringLiteral("Text");
    else if (at == 3) FCurrentSyntax = QStringLiteral("Terminal");
    else FCurrentSyntax = FHost.SyntaxFromCaption ? FHost.SyntaxFromCaption(cboHighlighter->currentText())
                                                  : cboHighlighter->currentText();
    FCurrentSection = Themes::ProfileSection(cboThemes->currentText(),
                                             FIni.ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0));
    // The element grid of the syntax is filled by its own work; the list stays empty until then.
    ListView1->clear();
}

void TThemesForm::ApplyTheme() {
    QString theme = cboThemes->currentText(), style = cboStyles->currentText(), dock = cboPanelStyles->currentText();
    if (theme.isEmpty()) theme = kWindows;
    if (style.isEmpty()) style = kWindows;
    if (dock.isEmpty()) dock = kVCLStyle;
    FActivePanelStyle = dock;
    FActiveVCLStyle = style;
    FIni.WriteString(kVisualThemes, QStringLiteral("Themes"), ThemeEntries().join(u','));
    if (FIni.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), kWindows) != theme)
        FIni.WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0);
    FIni.WriteString(kVisualThemes, QStringLiteral("ActiveTheme"), theme);
    FIni.WriteString(kVisualThemes, QStringLiteral("ActiveVCLStyle"), style);
    FIni.WriteString(kVisualThemes, QStringLiteral("ActiveDockPanelStyle"), dock);
    FIni.WriteString(kVisualThemes, theme, style + u',' + dock);
    FIni.WriteBool(kVisualThemes, QStringLiteral("StyleBorder"), cbThemeBorder->isChecked());
    // The tab colour keys are written by the tab colour page once it has its colours.
    SaveSettings();
    if (FHost.SetThemesMenu) FHost.SetThemesMenu(true);
}

void TThemesForm::btnOKClick() {
    ApplyTheme();
    done(mrOk);
}

void TThemesForm::btnApplyClick() {
    btnApply->setEnabled(false);
    ApplyTheme();
    bool close = WindowStyles::ActiveStyleName() != FActiveVCLStyle;
    if (!close) close = (FHost.DockStyleName ? FHost.DockStyleName() : kVCLStyle) != FActivePanelStyle;
    if (FHost.SetCustomize) FHost.SetCustomize(false, true, true, false);
    if (close) done(mrRetry);
}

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
    FIni.WriteInteger(kWindow, QStringLiteral("ThemeManagerPage"), RzPageControl1->currentIndex());
    FIni.WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), cboProfiles->currentIndex());
    const double scale = Scale();
    FIni.WriteInteger(kWindow, QStringLiteral("ThemeManagerWidth"), int(std::lround(width() / scale)));
    FIni.WriteInteger(kWindow, QStringLiteral("ThemeManagerHeight"), int(std::lround(height() / scale)));
}

// ---- colour profiles

void TThemesForm::LoadProfileList() {
    const QString theme = FIni.ReadString(kVisualThemes, QStringLiteral("ActiveTheme"), kWindows);
    cboProfiles->clear();
    for (int n : Themes::ListProfiles(FIni, FHost.DataFolder, theme))
        cboProfiles->addItem(n == 0 ? Text("Menu", "5013", QStringLiteral("Color profile (default)"))
                                    : Text("Menu", "5014", QStringLiteral("Color profile")) + QStringLiteral(" #") +
                                          QString::number(n));
    const int active = FIni.ReadInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), 0);
    cboProfiles->setCurrentIndex(active >= 0 && active < cboProfiles->count() ? active : -1);
}

void TThemesForm::cboProfilesSelect() {
    const int index = cboProfiles->currentIndex();
    FIni.WriteInteger(kVisualThemes, QStringLiteral("ActiveColorScheme"), index);
    if (FHost.ColorSchemeItemCount && FHost.SelectColorSchemeItem && index >= 0 &&
        FHost.ColorSchemeItemCount() > index + 2)
        FHost.SelectColorSchemeItem(index + 2);
    cboHighlighterSelect();
}

void TThemesForm::btnColorsMenuClick() {
    colorsMenu->popup(btnColorsMenu->mapToGlobal(QPoint(0, btnColorsMenu->height() + 1)));
}

void TThemesForm::colorsMenuPopup() {
    const int c = cboProfiles->count();
    mProfileDelete->setVisible(c > 4);
    mProfileDelete->setText(Text("Menu", "10103", QStringLiteral("Delete...")) + QStringLiteral(" (#") +
                            QString::number(c - 1) + u')');
}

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
void InstallWindowStyleHook() {
    static QString desktopStyle;
    WindowStyles::OnApplyWidgetStyle = [](const TWindowStyle* Style) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) return;
        if (desktopStyle.isEmpty()) desktopStyle = QApplication::style()->name();
        const QString want = Style ? Style->BaseStyle : desktopStyle;
        if (QApplication::style()->name().compare(want, Qt::CaseInsensitive) != 0)
            if (QStyle* s = QStyleFactory::create(want)) QApplication::setStyle(s);
        const QString sheet = Style ? Style->StyleSheet : QString();
        if (app->styleSheet() != sheet) app->setStyleSheet(sheet);
    };
}
}  // namespace Themes
