/*
 * Shows the characters a font contains in a grid, by Unicode chart or by charset, and collects the
 * chosen ones as plain text and as HTML entities for the clipboard. The environment is opened
 * first and gives the window its settings and language file, and either may be absent. The
 * constructor builds the controls, then their texts, then the stored choices, but the grid stays
 * empty until the first show event. Every change of chart, charset or font ends in FillGrid, which
 * replaces the model's cells according to FUnicode and FUnicodeSection. A chosen cell passes
 * through SelectCell into FChar and FCString, the shared state that the preview, the status line,
 * the name search and AddCharacter read.
 */
#include "GlyphoraForm.h"

#include "app/datafolder/DataFolder.h"
#include "app/language/CompanionLanguage.h"
#include "app/language/MessageBox.h"
#include "app/language/WindowFit.h"

#include "app/settings/fontcombo/SMCombo.h"
#include "common/MemIni.h"
#include "platform/WindowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

const QString kSection = QStringLiteral("GlyphoraWindow");
const QString kOwn = QStringLiteral("Glyphora");

// Gives the Windows code page that matches the file's byte order mark: 1200 and 1201 for the two
// UTF-16 orders, 65001 for UTF-8. A file without a recognised mark and a file that cannot be
// opened both give 0.
int bomCodePage(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    switch (DetectBOM(f)) {
    case 1: return 1200;
    case 2: return 1201;
    case 3: return 65001;
    default: return 0;
    }
}

// The cell painting: the grid's colour, a focus frame on the selected cell, the text centred and clipped.
class TCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // The grid passes itself as parent when it creates the delegate, so its own palette
        // decides the colours. Under any other parent the cast gives null and the option's palette
        // is used.
        const auto* view = qobject_cast<const QTableView*>(parent());
        const QPalette& pal = view ? view->palette() : Option.palette;
        Painter->save();
        // A glyph may be larger than its cell, so drawing is clipped to keep it out of the
        // neighbours. The save and restore pair takes the clip, pen and font back before the next
        // cell is painted.
        Painter->setClipRect(Option.rect);
        Painter->fillRect(Option.rect, pal.color(QPalette::Base));
        if (Option.state & QStyle::State_Selected) {
            Painter->fillRect(Option.rect.adjusted(1, 1, -1, -1), pal.color(QPalette::Highlight).lighter(170));
            QPen pen(pal.color(QPalette::Text));
            pen.setStyle(Qt::DotLine);
            Painter->setPen(pen);
            // An outline drawn with a one pixel pen reaches one pixel beyond its rectangle's width
            // and height, hence -2 here against -1 for the fill. In a 20 pixel cell both then
            // cover pixels 1 to 18.
            Painter->drawRect(Option.rect.adjusted(1, 1, -2, -2));
        }
        Painter->setPen(pal.color(QPalette::Text));
        Painter->setFont(Option.font);
        Painter->drawText(Option.rect, Qt::AlignCenter, Index.data(Qt::DisplayRole).toString());
        Painter->restore();
    }
};

}  // namespace

// ---- environment ----

TGlyphoraEnvironment TGlyphoraEnvironment::Open(const QString& DataFolder) {
    // Settings and Language start out null and stay so on the early returns, so callers must test
    // both pointers. The language name comes from the settings, so without a settings file there
    // is no language file either.
    TGlyphoraEnvironment env;
    env.DataFolder = DataFolder;
    const QString settings = DataFolder + QStringLiteral("/Quillon.ini");
    if (!QFileInfo(settings).isFile()) return env;
    // A settings file that cannot be read is left as it is: without it this run keeps its defaults and writes
    // nothing back (writing its own section would replace the file with that section alone).
    if (SettingsFileUnreadable(settings, &env.SettingsProblem)) {
        env.SettingsUnreadable = true;
        return env;
    }
    env.Settings = std::make_unique<TMemIniFileW>(settings, bomCodePage(settings), TMemIniFile::rmKeepValues);
    const QString name = QFileInfo(env.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("Language"),
                                                            QStringLiteral("eng.ini")))
                             .fileName();
    // A file name only: the language file stays inside the Language folder.
    const QString file = DataFolder + QStringLiteral("/Language/") + name;
    // A language file that does not exist leaves Language null, and the window then shows its
    // built-in texts.
    if (!name.isEmpty() && QFileInfo(file).isFile())
        env.Language = std::make_unique<TMemIniFileW>(file, bomCodePage(file), TMemIniFile::rmKeepValues);
    return env;
}

// Turns the stored text into a usable point size: " 10 " gives 10, while an empty text, "abc", "0"
// and "-9" all give 8. QFont accepts only sizes above zero.
int GlyphoraGuiFontSize(const QString& Value) {
    bool ok = false;
    const int n = Value.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 8;
}

// ---- grid ----

void TCharGridModel::SetCells(std::vector<Charmap::TCell> Cells) {
    // The reset tells the view to read the row count again and to drop its current cell and
    // selection. It also ends the life of every pointer that Cell returned and every index taken
    // before.
    beginResetModel();
    FCells = std::move(Cells);
    endResetModel();
}

// Cells lie row after row, so with n columns row 2, column 3 is element 2n + 3. A negative row
// wraps to a huge unsigned index, but the checks below run before it is used. The pointer returned
// holds until the next SetCells.
const Charmap::TCell* TCharGridModel::Cell(int Row, int Column) const {
    const std::size_t i = std::size_t(Row) * Charmap::GridColumns + std::size_t(Column);
    if (Row < 0 || Column < 0 || Column >= Charmap::GridColumns || i >= FCells.size()) return nullptr;
    return &FCells[i];
}

int TCharGridModel::rowCount(const QModelIndex& Parent) const {
    // The division rounds down, so only complete rows are shown and the cell list must be filled
    // up to a multiple of GridColumns. A valid parent gives 0 because a table's cells have no
    // children.
    return Parent.isValid() ? 0 : int(FCells.size() / Charmap::GridColumns);
}

int TCharGridModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : Charmap::GridColumns; }

// A negative code marks a cell without a character, which gets no tooltip. Description is a
// callback the owner may leave unset; the hint is then made with an empty description.
QVariant TCharGridModel::data(const QModelIndex& Index, int Role) const {
    const Charmap::TCell* c = Cell(Index.row(), Index.column());
    if (!c) return {};
    if (Role == Qt::DisplayRole) return c->Text();
    if (Role == Qt::ToolTipRole)
        return c->Code >= 0 ? Charmap::HintText(c->Code, Description ? Description(c->Code) : QString()) : QString();
    return {};
}

TCharGrid::TCharGrid(QWidget* Parent) : QTableView(Parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The style's own minimum section size can exceed the small cells that resizeEvent asks for,
    // and the headers would then refuse to shrink.
    horizontalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setMinimumSectionSize(4);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling per item makes one unit of the scroll bar one row, which wheelEvent relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setItemDelegate(new TCellDelegate(this));
}

void TCharGrid::wheelEvent(QWheelEvent* Event) {
    // One row a step, whatever the desktop's wheel setting.
    const int steps = Event->angleDelta().y() / 120;
    // Qt counts 120 for a usual wheel notch, so a delta of -240 is -2 steps and moves the grid two
    // rows down. Finer movements, such as a touchpad's, divide to 0 and are left to the base
    // class.
    if (steps == 0) return QTableView::wheelEvent(Event);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() - steps);
    Event->accept();
}

void TCharGrid::focusInEvent(QFocusEvent* Event) {
    // No cell is chosen for the user when the grid gets the focus: the first character shows once one is selected.
    QAbstractScrollArea::focusInEvent(Event);
    // The call above goes past the item view's own handler, which would make a first cell current.
    // That handler also repaints the cells, so the repaint is asked for here.
    viewport()->update();
}

void TCharGrid::resizeEvent(QResizeEvent* Event) {
    QTableView::resizeEvent(Event);
    // The width less 30 pixels is shared among the columns, and a cell never gets smaller than 8
    // pixels. Cells are square, as both headers take this size.
    const int size = std::max(8, (width() - 30) / Charmap::GridColumns);
    // A change of height alone, or a few pixels of width, often gives the same cell size, and the
    // work below is then skipped.
    if (size == FCellSize) return;
    FCellSize = size;
    horizontalHeader()->setDefaultSectionSize(size);
    verticalHeader()->setDefaultSectionSize(size);
    QFont f = font();
    // The glyphs get 8 pixels less than the cell but at least 4: a 28 pixel cell has a 20 pixel
    // font. FontChanged later replaces only the family in this font, so the size set here survives
    // a change of font.
    f.setPixelSize(std::max(4, size - 8));
    setFont(f);
    if (OnCellSizeChanged) OnCellSizeChanged();
}

// ---- about box ----

TAsciiAbout::TAsciiAbout(QWidget* Parent) : QDialog(Parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(402, 178);
    auto* lay = new QHBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    lay->addWidget(picture);
    auto* right = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("Glyphora"), this);
    QFont big = name->font();
    big.setPointSize(20);
    big.setBold(true);
    name->setFont(big);
    right->addWidget(name);
    right->addWidget(new QLabel(QString::fromLatin1(QuillonVersionText), this));
    // The notice and the OK button are kept as members because SetLanguage replaces their texts
    // after the box has been built.
    Notice = new QLabel(QStringLiteral("The character map of Quillon."), this);
    auto* notice = Notice;
    notice->setWordWrap(true);
    right->addWidget(notice);
    right->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(OKButton, 0, Qt::AlignRight);
    lay->addLayout(right, 1);
}

// ---- the window ----

TForm1::TForm1(TGlyphoraEnvironment& Env, QWidget* Parent) : QWidget(Parent), FEnv(Env) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Glyphora"));
    // Errors go through this callback rather than straight to a message box, so another handler
    // can be put in its place. FillGrid also accepts an empty one and then shows nothing.
    ShowError = [this](const QString& Message) {
        Language::ShowMessageBox(this, Language::TBoxKind::Error, windowTitle(), Message, QMessageBox::Ok);
    };
    // While this is null, FillGrid asks the chosen font which characters it has; a test set here
    // takes the font's place.
    GlyphTest = nullptr;
    // The application font and style are set before any control exists, so the controls are laid
    // out with them from the start. SetLanguage comes after both BuildControls and the about box
    // because it writes into both.
    ApplyLook();
    BuildControls();
    FAbout = new TAsciiAbout(this);
    SetLanguage();
    // FillGrid uses RangeIni without a null check, so it has to exist before anything can fill the
    // grid. The user's first action and the first show event both come after the constructor.
    RangeIni = std::make_unique<TMemIniFile>(FEnv.DataFolder + QStringLiteral("/Data/UnicodeIntervals.ini"), 65001);
    FUIni = std::make_unique<Charmap::TDescriptions>(FEnv.DataFolder + QStringLiteral("/Data/UnicodeData.ini"));
    FGrid.Description = [this](int Code) { return Description(Code); };
    // This hook belongs to the Charmap namespace, not to the window, and it holds the window's
    // pointer. The destructor therefore has to clear it. The first placeholder takes the rejected
    // value and the second its line.
    Charmap::BadBoundMessage = [this](const QString& Value, int Line) {
        return Text(kOwn, QStringLiteral("28000"),
                    QStringLiteral("'%1' is not a valid integer value (line %2 of the chart in UnicodeIntervals.ini)."))
            .arg(Value)
            .arg(Line);
    };
    ApplySettings();
    resize(769, 631);
}

// Without this the hook would go on pointing at a destroyed window.
TForm1::~TForm1() { Charmap::BadBoundMessage = nullptr; }

void TForm1::ApplyLook() {
    // With no settings the application keeps its own font and style, and no style handler or style
    // folder is registered.
    if (!FEnv.Settings) return;
    QFont f = QApplication::font();
    const QString family =
        FEnv.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFont"), QString()).trimmed();
    // The Windows dialog font names stand for the desktop's own font here.
    if (!family.isEmpty() && family.compare(QStringLiteral("MS Shell Dlg"), Qt::CaseInsensitive) != 0 &&
        family.compare(QStringLiteral("MS Shell Dlg 2"), Qt::CaseInsensitive) != 0)
        f.setFamily(family);
    f.setPointSize(GlyphoraGuiFontSize(
        FEnv.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFontSize"), QStringLiteral("8"))));
    QApplication::setFont(f);
    setFont(f);
    static QString desktopStyle;
    // The handler captures nothing from the window, so it can still be called after the window has
    // gone.
    WindowStyles::OnApplyWidgetStyle = [](const TWindowStyle* Style) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) return;
        // The name is taken at the first call, before any style is replaced. Later calls with a
        // null Style use it to get back to the desktop's look.
        if (desktopStyle.isEmpty()) desktopStyle = QApplication::style()->name();
        const QString want = Style ? Style->BaseStyle : desktopStyle;
        if (QApplication::style()->name().compare(want, Qt::CaseInsensitive) != 0)
            if (QStyle* s = QStyleFactory::create(want)) QApplication::setStyle(s);
        const QString sheet = Style ? Style->StyleSheet : QString();
        // Setting a style sheet makes Qt restyle every widget, even if the text is the same, hence
        // the comparison.
        if (app->styleSheet() != sheet) app->setStyleSheet(sheet);
    };
    const QString styles = FEnv.DataFolder + QStringLiteral("/Styles");
    // The folder is registered before the stored name is applied, because that name may refer to a
    // style found there.
    if (QFileInfo(styles).isDir()) WindowStyles::RegisterFolder(styles);
    const QString name = FEnv.Settings->ReadString(QStringLiteral("VisualThemes"), QStringLiteral("ActiveVCLStyle"),
                                                   WindowStyles::SystemStyleName);
    if (name != WindowStyles::SystemStyleName) WindowStyles::SetStyle(name);
}

// Creates and lays out the controls first and connects them last, so no handler can run while a
// control it uses is still missing. Labels, buttons and boxes stay without text until SetLanguage.
void TForm1::BuildControls() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);
    auto* top = new QHBoxLayout;
    left->addLayout(top);
    FFontLabel = new QLabel(this);
    FontComboBox = new TSMFontNamesCombo(this);
    FontComboBox->setObjectName(QStringLiteral("FontComboBox"));
    FFontLabel->setBuddy(FontComboBox);
    FChartLabel = new QLabel(this);
    cboUnicode = new QComboBox(this);
    cboUnicode->setObjectName(QStringLiteral("cboUnicode"));
    // The position in the list is the chart's number: ChartSection, ChartNameKey and the saved
    // "Unicode" value all go by it, so the list must not be sorted or filtered.
    for (int i = 0; i < Charmap::ChartCount; ++i) cboUnicode->addItem(Charmap::BuiltInChartName(i));
    FChartLabel->setBuddy(cboUnicode);
    FCharsetLabel = new QLabel(this);
    cboCharset = new QComboBox(this);
    cboCharset->setObjectName(QStringLiteral("cboCharset"));
    cboCharset->setMaxVisibleItems(12);
    for (int i = 0; i < Charmap::CharsetCount; ++i) cboCharset->addItem(Charmap::CharsetText(i));
    FCharsetLabel->setBuddy(cboCharset);
    for (auto [label, box] : {std::pair<QLabel*, QWidget*>{FFontLabel, FontComboBox}, {FChartLabel, cboUnicode},
                              {FCharsetLabel, cboCharset}}) {
        // The combos size with the window, not with their longest entry.
        if (auto* combo = qobject_cast<QComboBox*>(box)) {
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(8);
        }
        auto* col = new QVBoxLayout;
        col->addWidget(label);
        col->addWidget(box);
        top->addLayout(col, 1);
    }
    StringGrid1 = new TCharGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(&FGrid);
    left->addWidget(StringGrid1, 1);

    auto* right = new QVBoxLayout;
    body->addLayout(right);
    FViewBox = new QGroupBox(this);
    auto* view = new QVBoxLayout(FViewBox);
    Panel1 = new QLabel(FViewBox);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::StyledPanel);
    // A label normally paints no background of its own. Filling it with the Base role gives the
    // preview the same background colour role as the grid's cells.
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Base);
    Panel1->setForegroundRole(QPalette::Text);
    // The fixed size keeps the layout still while wide and narrow characters follow each other at
    // 48 points.
    Panel1->setFixedSize(200, 160);
    view->addWidget(Panel1);
    btnAddChar = new QPushButton(FViewBox);
    btnAddChar->setObjectName(QStringLiteral("btnAddChar"));
    view->addWidget(btnAddChar);
    right->addWidget(FViewBox);

    FCopyBox = new QGroupBox(this);
    auto* copy = new QVBoxLayout(FCopyBox);
    FHtmlLabel = new QLabel(FCopyBox);
    copy->addWidget(FHtmlLabel);
    auto* htmlRow = new QHBoxLayout;
    txtHtml = new QLineEdit(FCopyBox);
    txtHtml->setObjectName(QStringLiteral("txtHtml"));
    CheckBoxHtml = new QCheckBox(FCopyBox);
    CheckBoxHtml->setObjectName(QStringLiteral("CheckBoxHtml"));
    htmlRow->addWidget(txtHtml, 1);
    htmlRow->addWidget(CheckBoxHtml);
    copy->addLayout(htmlRow);
    CheckBoxHexadecimal = new QCheckBox(FCopyBox);
    CheckBoxHexadecimal->setObjectName(QStringLiteral("CheckBoxHexadecimal"));
    copy->addWidget(CheckBoxHexadecimal);
    FTextLabel = new QLabel(FCopyBox);
    copy->addWidget(FTextLabel);
    auto* textRow = new QHBoxLayout;
    imageText = new QLineEdit(FCopyBox);
    imageText->setObjectName(QStringLiteral("imageText"));
    CheckBoxText = new QCheckBox(FCopyBox);
    CheckBoxText->setObjectName(QStringLiteral("CheckBoxText"));
    // This happens before the toggled signal is connected, so CopyFormatClicked does not see it.
    CheckBoxText->setChecked(true);
    textRow->addWidget(imageText, 1);
    textRow->addWidget(CheckBoxText);
    copy->addLayout(textRow);
    auto* copyButtons = new QHBoxLayout;
    btnCopy = new QPushButton(FCopyBox);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClear = new QPushButton(FCopyBox);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    copyButtons->addWidget(btnCopy);
    copyButtons->addWidget(btnClear);
    copy->addLayout(copyButtons);
    right->addWidget(FCopyBox);
    // Finding a character by (a part of) its name.
    auto* searchRow = new QHBoxLayout;
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setClearButtonEnabled(true);
    btnSearch = new QPushButton(this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(btnSearch);
    right->addLayout(searchRow);
    right->addStretch(1);
    auto* bottom = new QHBoxLayout;
    BtnAbout = new QPushButton(this);
    BtnAbout->setObjectName(QStringLiteral("BtnAbout"));
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(BtnAbout);
    bottom->addWidget(btnClose);
    right->addLayout(bottom);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);

    // A font picked by the user passes true, which also refills the grid, because another font may
    // contain other characters.
    FontComboBox->OnChange = [this](QObject*) { FontChanged(true); };
    // The activated signal comes only from the user's own choice. The setCurrentIndex calls
    // elsewhere in the window therefore never lead back into UnicodeSelect or CharsetSelect.
    connect(cboUnicode, qOverload<int>(&QComboBox::activated), this, [this] { UnicodeSelect(); });
    connect(cboCharset, qOverload<int>(&QComboBox::activated), this, [this] { CharsetSelect(); });
    // Giving the view a model also gives it a new selection model, so this connection must come
    // after setModel and would be lost if the model were set again.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) {
                if (Current.isValid()) SelectCell(Current.row(), Current.column());
            });
    connect(StringGrid1, &QAbstractItemView::doubleClicked, this, [this] { AddCharacter(); });
    StringGrid1->OnCellSizeChanged = [this] { CellSizeChanged(); };
    connect(btnAddChar, &QPushButton::clicked, this, [this] { AddCharacter(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { Clear(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { Copy(); });
    // The clicked signal does not fire for setChecked, so restoring the settings converts nothing.
    // The two boxes below use toggled, which does fire then, and need the FClick guard for that
    // reason.
    connect(CheckBoxHexadecimal, &QCheckBox::clicked, this, [this] { HexadecimalClicked(); });
    connect(CheckBoxHtml, &QCheckBox::toggled, this, [this] { CopyFormatClicked(CheckBoxHtml); });
    connect(CheckBoxText, &QCheckBox::toggled, this, [this] { CopyFormatClicked(CheckBoxText); });
    connect(BtnAbout, &QPushButton::clicked, this, [this] {
        // The window's geometry is in screen coordinates and the box's rectangle starts at 0,0, so
        // the difference centres one on the other. For a window centred at 500,400 the 402 by 178
        // box moves to 300,312.
        FAbout->move(geometry().center() - FAbout->rect().center());
        FAbout->exec();
    });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { FindByName(txtSearch->text()); });
    // Ctrl+F: into the name box, as in the editor.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        txtSearch->setFocus();
        txtSearch->selectAll();
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] { FindByName(txtSearch->text()); });
}

// Returns true only when a cell of the grid was selected. False means either that nothing matched
// or that the font lacks the character; in the second case SelectCode has still put it in the
// preview if some chart holds it.
bool TForm1::FindByName(const QString& Name) {
    // A code point typed as "U+1F600" or "1F600" is that character; any other text is a part of a name, and each
    // search goes on after the character shown.
    int code = Charmap::TypedCodePoint(Name);
    if (code < 0) code = FUIni ? FUIni->Find(Name, FChar) : -1;
    if (code < 0) {
        StatusBar1->showMessage(Text(kOwn, QStringLiteral("44006"), QStringLiteral("No character is named \"%1\".")).arg(Name.trimmed()));
        return false;
    }
    // Enter in the search box finds the next one: the box keeps the focus that a change of chart gives the grid.
    const bool fromBox = txtSearch->hasFocus();
    const bool found = SelectCode(code);
    if (fromBox) txtSearch->setFocus();
    return found;
}

// Looks for the code in the grid as it stands, then in the chart that holds it, and finally shows
// it without a cell. A code that no chart holds returns false and leaves the window unchanged.
bool TForm1::SelectCode(int Code) {
    // An index stops being valid when the grid is refilled, so the search is a function that can
    // be run again after the chart has changed.
    const auto locate = [this, Code]() -> QModelIndex {
        for (int r = 0; r < FGrid.rowCount(); ++r)
            for (int c = 0; c < Charmap::GridColumns; ++c)
                if (const Charmap::TCell* cell = FGrid.Cell(r, c); cell && cell->Code == Code) return FGrid.index(r, c);
        return {};
    };
    // In charset mode the grid is not searched at all, and the code is always looked up through
    // its Unicode chart.
    QModelIndex at = FUnicode ? locate() : QModelIndex();
    if (!at.isValid()) {
        // Not in the chart shown: the chart that holds it, in Unicode mode.
        const int chart = Charmap::ChartOfCode(Code);
        if (chart < 0) return false;
        if (cboCharset->currentIndex() != 0) cboCharset->setCurrentIndex(0);
        // The chart must be set first, because UnicodeSelect reads the list's current entry to
        // find the section to load.
        cboUnicode->setCurrentIndex(chart);
        UnicodeSelect();
        at = locate();
    }
    if (!at.isValid()) {
        // The font has no picture of it: its code and description all the same.
        FChar = Code;
        FCString = Charmap::GetWideChar(Code, Charmap::UnicodeMode);
        DisplayChar();
        return false;
    }
    StringGrid1->setCurrentIndex(at);
    StringGrid1->scrollTo(at, QAbstractItemView::PositionAtCenter);
    // Making a cell current calls SelectCell by itself only if the current cell changes. When this
    // cell was already current but FChar had moved to a character without a cell, only this direct
    // call brings the display back.
    SelectCell(at.row(), at.column());
    return true;
}

QString TForm1::Text(const QString& Section, const QString& Key, const QString& Default) const {
    // A key the language file lacks keeps the built-in text rather than leaving a control blank.
    if (!FEnv.Language) return Default;
    // Reading with an empty default and trimming treats a missing key, an empty value and a value
    // of spaces alike.
    const QString v = FEnv.Language->ReadString(Section, Key, QString()).trimmed();
    return v.isEmpty() ? Default : v;
}

void TForm1::SetLanguage() {
    setWindowTitle(Text(kOwn, QStringLiteral("001"), QStringLiteral("Glyphora")));
    FFontLabel->setText(Text(kOwn, QStringLiteral("002"), QStringLiteral("Font:")));
    FChartLabel->setText(Text(kOwn, QStringLiteral("003"), QStringLiteral("Unicode chart:")));
    FCharsetLabel->setText(Text(kOwn, QStringLiteral("004"), QStringLiteral("Charset:")));
    FViewBox->setTitle(Text(kOwn, QStringLiteral("005"), QStringLiteral("View")));
    btnAddChar->setText(Text(kOwn, QStringLiteral("006"), QStringLiteral("Add character")));
    FCopyBox->setTitle(Text(kOwn, QStringLiteral("007"), QStringLiteral("Copy to clipboard")));
    FHtmlLabel->setText(Text(kOwn, QStringLiteral("008"), QStringLiteral("As html special characters")));
    CheckBoxHexadecimal->setText(Text(kOwn, QStringLiteral("009"), QStringLiteral("Hexadecimal")));
    FTextLabel->setText(Text(kOwn, QStringLiteral("010"), QStringLiteral("As text (unicode)")));
    btnCopy->setText(Text(kOwn, QStringLiteral("011"), QStringLiteral("Copy")));
    btnClear->setText(Text(kOwn, QStringLiteral("012"), QStringLiteral("Clear")));
    for (int i = 0; i < Charmap::ChartCount; ++i)
        cboUnicode->setItemText(i, Text(kOwn, Charmap::ChartNameKey(i), Charmap::BuiltInChartName(i)));
    txtSearch->setPlaceholderText(Text(kOwn, QStringLiteral("44004"), QStringLiteral("Find by name")));
    btnSearch->setText(Text(kOwn, QStringLiteral("44005"), QStringLiteral("Find")));
    BtnAbout->setText(Text(QStringLiteral("About"), QStringLiteral("001"), QStringLiteral("About")));
    btnClose->setText(Text(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")));
    FAbout->setWindowTitle(Text(QStringLiteral("About"), QStringLiteral("001"), QStringLiteral("About")));
    FAbout->Notice->setText(Text(kOwn, QStringLiteral("44007"), QStringLiteral("The character map of Quillon.")));
    // The boxes' buttons, and Qt's own texts (the edits' menus), in the language file's language.
    Language::UseCompanionLanguage(FEnv.Language ? QFileInfo(FEnv.Language->FileName()).fileName() : QString(),
                                   [this](const QString& S, const QString& K) { return Text(S, K, QString()); });
    FAbout->OKButton->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
}

void TForm1::ApplySettings() {
    // Without a settings file the built-in choices hold.
    TMemIniFileW* s = FEnv.Settings.get();
    auto str = [s](const char* Key, const QString& Default) {
        return s ? s->ReadString(kSection, QString::fromLatin1(Key), Default) : Default;
    };
    auto num = [s](const char* Key, int Default) {
        return s ? s->ReadInteger(kSection, QString::fromLatin1(Key), Default) : Default;
    };
    auto flag = [s](const char* Key, bool Default) {
        return s ? s->ReadBool(kSection, QString::fromLatin1(Key), Default) : Default;
    };
    // The callback is taken off while the font is set from the settings. Otherwise FontChanged
    // could refill the grid before the stored chart and charset have been read.
    const auto onChange = FontComboBox->OnChange;
    FontComboBox->OnChange = nullptr;
    const QString font = str("Font", QStringLiteral("Arial"));
    FontComboBox->SetFontName(font);
    // A font that is not installed: the family the desktop shows in its place, rather than an empty choice.
    if (FontComboBox->FontName().isEmpty()) FontComboBox->SetFontName(QFontInfo(QFont(font)).family());
    FontComboBox->OnChange = onChange;
    const int chart = num("Unicode", 0);
    // A number outside the list, such as -1 or one saved when there were more charts, falls back
    // to the first entry. The charset below is treated the same way.
    cboUnicode->setCurrentIndex(chart >= 0 && chart < Charmap::ChartCount ? chart : 0);
    const int charset = num("Charset", 0);
    cboCharset->setCurrentIndex(charset >= 0 && charset < Charmap::CharsetCount ? charset : 0);
    CheckBoxHexadecimal->setChecked(flag("Hex", false));
    // With the guard up, CopyFormatClicked ignores these changes and both boxes take exactly their
    // stored states. Without it, checking one box would uncheck the other.
    FClick = true;
    CheckBoxHtml->setChecked(flag("HTML", false));
    CheckBoxText->setChecked(flag("Text", true));
    FClick = false;
}

// Gives the dots per inch of the window's screen, or of the primary screen, or 96 if there is
// none. Loading and saving the window size must both use it, or the size would drift from run to
// run.
double TForm1::Dpi() const {
    const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
    return sc ? sc->logicalDotsPerInch() : 96.0;
}

void TForm1::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // A window gets a show event each time it is shown again, but the settings apply only to the
    // first, so a size or chart the user has changed is kept.
    if (FShown) return;
    FShown = true;
    // False leaves the grid unfilled here, since the selection that follows fills it. Filling it
    // in both places would do the work twice and could report a chart error twice.
    FontChanged(false);
    if (cboCharset->currentIndex() <= 0) UnicodeSelect();
    else CharsetSelect();
    const double scale = Dpi() / 96.0;
    int w = 769, h = 631;
    if (FEnv.Settings) {
        w = FEnv.Settings->ReadInteger(kSection, QStringLiteral("Width"), 769);
        h = FEnv.Settings->ReadInteger(kSection, QStringLiteral("Height"), 631);
        // If either side is too small, both go back to the defaults: 150 by 600 becomes 769 by
        // 631.
        if (w < 200 || h < 150) w = 769, h = 631;
    }
    // Sizes are stored as if the screen had 96 dots per inch. At 120 the scale is 1.25, so a width
    // of 769 becomes 961, and saving it gives 768.8, rounded back to 769.
    resize(int(std::lround(w * scale)), int(std::lround(h * scale)));
    // Sized after the show began: fitted again, so it is no larger than its screen's available area.
    WindowFit::Fit(this);
}

void TForm1::closeEvent(QCloseEvent* Event) {
    SaveSettings();
    QWidget::closeEvent(Event);
}

void TForm1::SaveSettings() {
    // Nothing is written when no settings were loaded, which covers both a missing file and an
    // unreadable one.
    if (!FEnv.Settings) return;
    const double scale = Dpi() / 96.0;
    const QString file = FEnv.DataFolder + QStringLiteral("/Quillon.ini");
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    // The keys are the ones ApplySettings and showEvent read, so a renamed key has to change on
    // both sides. In charset mode "Unicode" is saved as 0, because CharsetSelect moves the chart
    // list to its first entry.
    Charmap::WriteSettingsSection(file, kSection,
                                  {{QStringLiteral("Width"), QString::number(std::lround(width() / scale))},
                                   {QStringLiteral("Height"), QString::number(std::lround(height() / scale))},
                                   {QStringLiteral("Font"), FontComboBox->currentText()},
                                   {QStringLiteral("Unicode"), QString::number(cboUnicode->currentIndex())},
                                   {QStringLiteral("Charset"), QString::number(cboCharset->currentIndex())},
                                   {QStringLiteral("Hex"), b(CheckBoxHexadecimal->isChecked())},
                                   {QStringLiteral("HTML"), b(CheckBoxHtml->isChecked())},
                                   {QStringLiteral("Text"), b(CheckBoxText->isChecked())}});
}

// Puts the chosen family into the preview and the grid. ByUser also decides whether the cells are
// rebuilt; a caller passing false has to fill the grid itself.
void TForm1::FontChanged(bool ByUser) {
    QFont preview = Panel1->font();
    const QString family = FontComboBox->FontName();
    if (!family.isEmpty()) preview.setFamily(family);
    preview.setPointSize(48);
    Panel1->setFont(preview);
    DisplayChar();
    imageText->setText(FText);
    QFont grid = StringGrid1->font();
    // Without a chosen family the grid goes back to the application's font instead of keeping the
    // family it had before.
    grid.setFamily(family.isEmpty() ? QApplication::font().family() : family);
    StringGrid1->setFont(grid);
    // FillGrid tests characters against the grid's current font, so the font must already be set
    // at this point.
    if (ByUser) FillGrid();
}

void TForm1::UnicodeSelect() {
    // Entry 0 of the charset list stands for Unicode mode, so choosing a chart always leaves
    // charset mode.
    if (cboCharset->currentIndex() != 0) cboCharset->setCurrentIndex(0);
    FUnicode = true;
    cboUnicode->setEnabled(true);
    // The section name must be up to date before FillGrid runs, as it alone tells FillGrid which
    // chart to read.
    FUnicodeSection = Charmap::ChartSection(cboUnicode->currentIndex());
    FillGrid();
    StringGrid1->setFocus();
}

// Entry 0, or no entry, hands over to UnicodeSelect. Any other entry switches the chart list off
// and shows the codes of that charset.
void TForm1::CharsetSelect() {
    if (cboCharset->currentIndex() <= 0) {
        FUnicode = true;
        cboUnicode->setEnabled(true);
        UnicodeSelect();
        return;
    }
    cboUnicode->setEnabled(false);
    // The chart chosen earlier is not remembered, so going back to Unicode mode starts at the
    // first chart.
    cboUnicode->setCurrentIndex(0);
    FUnicode = false;
    // An empty section is what makes FillGrid list codes 0 to 255 instead of reading a chart.
    FUnicodeSection.clear();
    FillGrid();
    DisplayChar();
    StringGrid1->setFocus();
}

// Rebuilds all cells in three steps: the code ranges as "first=last" lines, a test for what the
// font can show, and the cells that result from both. The model's reset leaves the grid without a
// current cell, but FChar keeps its value.
void TForm1::FillGrid() {
    QStringList lines;
    if (!FUnicodeSection.isEmpty()) lines = Charmap::ChartLines(*RangeIni, FUnicodeSection);
    else lines = {QStringLiteral("0=255")};
    // A chart file from before the other planes had charts: the plane's whole range (the font test keeps what it
    // shows).
    if (lines.isEmpty() && FUnicodeSection.startsWith(QLatin1String("Plane"))) {
        // The digits after "Plane" give the plane, and each plane has 65536 codes. "Plane1" gives
        // the line "65536=131071".
        const int plane = FUnicodeSection.mid(5).toInt();
        lines = {QStringLiteral("%1=%2").arg(plane << 16).arg((plane << 16) | 0xFFFF)};
    }
    // In Unicode mode the numbers in the lines are code points; otherwise the code page tells
    // FillCells which charset they belong to.
    const int codePage = FUnicode ? Charmap::UnicodeMode : Charmap::CharsetCodePage(cboCharset->currentIndex());
    Charmap::TGlyphTest test = GlyphTest;
    // The test below refers to this variable, so it is declared outside the branch and must live
    // until FillCells has returned.
    QRawFont raw;
    if (!test) {
        // The raw font answers for this one font file, without the substitute fonts Qt draws with,
        // so a character the font lacks is not counted as present.
        raw = QRawFont::fromFont(StringGrid1->font());
        // A font Qt cannot read counts as showing everything.
        if (raw.isValid()) test = [&raw](char32_t c) { return raw.supportsCharacter(uint(c)); };
        else test = [](char32_t) { return true; };
    }
    Charmap::TFillResult r = Charmap::FillCells(lines, codePage, test);
    FGrid.SetCells(std::move(r.Cells));
    // This is set on every fill, so a successful one clears the error of the one before.
    FLastError = r.Error;
    // The cells are already in the grid when the message appears, so whatever could be read from
    // the chart is behind it.
    if (!r.Error.isEmpty() && ShowError) ShowError(r.Error);
}

void TForm1::CellSizeChanged() {}

void TForm1::SelectCell(int Row, int Column) {
    const Charmap::TCell* c = FGrid.Cell(Row, Column);
    if (!c) return;
    const QModelIndex idx = FGrid.index(Row, Column);
    // Setting the current cell calls this method again through currentChanged. The inner call
    // finds the cell already current and goes no deeper, and the outer one then stores the same
    // values once more.
    if (StringGrid1->currentIndex() != idx) StringGrid1->setCurrentIndex(idx);
    FCString = c->Text();
    // For a cell without a character the code is negative; DisplayChar then clears the preview and
    // AddCharacter does nothing.
    FChar = c->Code;
    DisplayChar();
}

QString TForm1::Description(int Code) const { return FUIni ? FUIni->Get(Code) : QString(); }

QString TForm1::InformationLine() const { return StatusBar1->currentMessage(); }

// Shows whatever FChar and FCString hold, so both must be set before the call. A negative FChar
// means no character.
void TForm1::DisplayChar() {
    if (FChar >= 0) {
        Panel1->setText(FCString);
        StatusBar1->showMessage(Charmap::InfoLine(FChar, Description(FChar)));
    } else {
        Panel1->clear();
        StatusBar1->clearMessage();
    }
}

void TForm1::AddCharacter() {
    if (FChar < 0) return;
    FText += FCString;
    imageText->setText(FText);
    // The box decides the base for the new entity only. Entities already in the field are
    // converted by HexadecimalClicked when the box is clicked, which keeps the whole field in one
    // notation.
    txtHtml->setText(txtHtml->text() + Charmap::IntToEntity(FChar, CheckBoxHexadecimal->isChecked() ? 16 : 10) +
                     u';');
}

void TForm1::Clear() {
    FText.clear();
    txtHtml->clear();
    imageText->clear();
}

void TForm1::Copy() {
    // The HTML box alone decides: with it off, the collected text is copied even if the text box
    // is off too.
    QApplication::clipboard()->setText(CheckBoxHtml->isChecked() ? txtHtml->text() : FText);
}

void TForm1::CopyFormatClicked(QCheckBox* Box) {
    if (FClick) return;
    // Unchecking a box does not check the other, so both can be off. Only checking one has an
    // effect on the other.
    if (!Box->isChecked()) return;
    QCheckBox* other = Box == CheckBoxHtml ? CheckBoxText : CheckBoxHtml;
    // Unchecking the other box fires toggled again, and the guard stops that nested call at once.
    FClick = true;
    other->setChecked(false);
    FClick = false;
}

// The box already has its new state when the click arrives, so that state names the notation to
// convert to. The field is rewritten as a whole, including anything typed into it by hand.
void TForm1::HexadecimalClicked() {
    if (txtHtml->text().isEmpty()) return;
    txtHtml->setText(CheckBoxHexadecimal->isChecked() ? Charmap::EntitiesToHex(txtHtml->text())
                                                      : Charmap::EntitiesToDecimal(txtHtml->text()));
}
