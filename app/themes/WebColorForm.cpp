/*
 * Lets the user choose a colour through linked controls and turns it into text in a selected
 * output format. The current colour lives in FPreview: a colour source stores its value there
 * through SetPreview, and TrackBar4Change then blends in the alpha and has UpdateOutput rebuild
 * the output text. While FEditChange is set, the handlers of the wheel, value slider, websafe
 * palette and HTML list skip their own update, so controls can be moved from code without starting
 * a second round. The start colour and options must be in place before the first show, because
 * FormShow reads them once. Closing goes through done, which stores the settings and the user
 * palette, while SelColor takes the result only on OK.
 */
#include "app/themes/WebColorForm.h"

#include "common/MemIni.h"
#include "platform/ColorMath.h"
#include "platform/ScreenColorPicker.h"
#include "platform/VisualStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include "app/dialogs/OpenSaveDialog.h"
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringConverter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

using namespace ColorFormats;

namespace {

// The height taken off the dialog when the output group is hidden: 568 - 95 = 473, which puts the
// 44 pixel bottom panel at 429, below the user palette group that ends at 382.
constexpr int kOutputHeight = 95;

// The mode only sets the range of the first bar in SetMode. What the bars show and how they are
// read back depends on the checked radio button, so the two must agree.
enum { mRGB, mHSV, mHSL };

// A child widget does not paint its Window colour by itself, so setting the palette alone would
// leave the old background; autoFillBackground makes the new colour visible.
void Fill(QWidget* w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorToQColor(c, clWhite));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The hover swatch: a silver outline round the colour.
void SetSwatch(QFrame* f, TColor c)
{
    // The rule names the object because QLabel is itself a QFrame: without "#Shape4" the border
    // and background would also cascade to the label inside the swatch. The frame must therefore
    // carry that object name before the first call.
    f->setStyleSheet(QStringLiteral("QFrame#Shape4 { border: 1px solid silver; background: %1; }")
                         .arg(ColorToQColor(c, clWhite).name()));
}

// Creates one of the four bars with the range 0 to 255. SetMode later widens the first one to 360
// for hue; the others keep this range in each mode.
QSlider* Bar(QWidget* parent, int y)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(0, 255);
    s->setTickPosition(QSlider::NoTicks);
    s->setGeometry(8, y, 205, 20);
    return s;
}

// Rows of the HTML colour list: a framed swatch in the first column, the name in the second; rows 4 pixels
// higher than the small images.
class TColorRowDelegate : public QStyledItemDelegate {
public:
    // Holds a reference, not a copy, so the delegate follows a later change of the icon height.
    // The integer must live as long as the delegate is in use.
    TColorRowDelegate(QObject* parent, const int& iconHeight) : QStyledItemDelegate(parent), FIconHeight(iconHeight) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        // The taller of icon and text decides, plus 4 pixels: an icon height of 16 with a 15 pixel
        // font gives rows of 20.
        s.setHeight(std::max(FIconHeight, o.fontMetrics.height()) + 4);
        return s;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        const bool selected = o.state & QStyle::State_Selected;
        const QPalette& pal = o.palette;
        p->fillRect(o.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        if (i.column() == 0) {
            const QString caption = i.data().toString();
            // The swatch colour is parsed from the hex text in the cell; the items carry no
            // separate colour value.
            const TColor c = ParseHexInput(caption, QStringLiteral("#")).Color;
            // Leaves a margin inside the cell and never gets narrower than 4 pixels. In the 80
            // pixel column set by the dialog the swatch is 74 pixels wide.
            const QRect sw(o.rect.left() + 2, o.rect.top() + 1, std::max(4, o.rect.width() - 6), o.rect.height() - 2);
            p->fillRect(sw, ColorToQColor(c, clBlack));
            p->setPen(Qt::black);
            // A rectangle drawn with a one pixel pen extends one pixel past its width and height,
            // so it is shrunk by one to keep the frame on the edge of the filled area.
            p->drawRect(sw.adjusted(0, 0, -1, -1));
        } else {
            p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
            p->drawText(o.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, i.data().toString());
        }
    }

private:
    const int& FIconHeight;
};

}  // namespace

// Builds the controls at fixed positions, gives them neutral start values and connects the events
// last, so the values set on the way run no handler. The start colour, stored settings and saved
// palette come later, in FormShow.
TWebColorForm::TWebColorForm(QWidget* Owner, TMemIniFileW* Settings)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      FIni(Settings), FPicker(new TScreenColorPicker(this))
{
    setObjectName(QStringLiteral("WebColorForm"));
    QString caption = Text("Misc", "171", "Color");
    if (VisualStyle::CustomStyleActive()) caption.prepend(u' ');
    setWindowTitle(caption);

    // ---- left column
    Label2 = new QLabel(Text("Html", "708", "Color"), this);
    Label2->setGeometry(8, 8, 95, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 26, 95, 24);
    PreviewMain = new QFrame(this);
    PreviewMain->setObjectName(QStringLiteral("PreviewMain"));
    PreviewMain->setGeometry(118, 6, 95, 46);
    PreviewMain->setFrameShape(QFrame::Box);
    PreviewAlpha = new QFrame(PreviewMain);
    PreviewAlpha->setObjectName(QStringLiteral("PreviewAlpha"));
    PreviewAlpha->setGeometry(10, 11, 74, 23);
    PreviewAlpha->setFrameShape(QFrame::Box);
    rbRGB = new QRadioButton(QStringLiteral("RGB"), this);
    rbHSV = new QRadioButton(QStringLiteral("HSV"), this);
    rbHSL = new QRadioButton(QStringLiteral("HSL"), this);
    rbRGB->setGeometry(8, 60, 64, 20);
    rbHSV->setGeometry(78, 60, 64, 20);
    rbHSL->setGeometry(148, 60, 64, 20);
    rbRGB->setChecked(true);
    LabelR = new QLabel(this);
    LabelR->setGeometry(8, 84, 205, 16);
    TrackBar1 = Bar(this, 100);
    LabelG = new QLabel(this);
    LabelG->setGeometry(8, 124, 205, 16);
    TrackBar2 = Bar(this, 140);
    LabelB = new QLabel(this);
    LabelB->setGeometry(8, 164, 205, 16);
    TrackBar3 = Bar(this, 180);
    LabelAlpha = new QLabel(this);
    LabelAlpha->setGeometry(8, 204, 205, 16);
    TrackBar4 = Bar(this, 220);
    // Starts fully opaque. The bar is not connected yet, so this does not reach TrackBar4Change.
    TrackBar4->setValue(255);
    btnSystem = new QPushButton(Text("Buttons", "136", "System..."), this);
    btnSystem->setGeometry(8, 250, 100, 28);
    btnScreen = new QPushButton(Text("Buttons", "137", "Screen..."), this);
    btnScreen->setGeometry(113, 250, 100, 28);
    btnScreen->setEnabled(TScreenColorPicker::Available());
    Shape4 = new QFrame(this);
    Shape4->setGeometry(8, 288, 212, 84);
    Shape4->setFrameShape(QFrame::Box);
    Shape4->setObjectName(QStringLiteral("Shape4"));
    SetSwatch(Shape4, clWhite);
    Label1 = new QLabel(QStringLiteral("Color"), Shape4);
    Label1->setGeometry(9, 5, 193, 73);
    Label1->setStyleSheet(QStringLiteral("QLabel { border: none; background: transparent; color: black; }"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    Label1->setFont(tahoma);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // ---- right column
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setGeometry(228, 6, 337, 262);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    RzPageControl1->addTab(TabSheet1, Text("Misc", "172", "Wheel"));
    RzPageControl1->addTab(TabSheet2, Text("Misc", "173", "Websafe"));
    RzPageControl1->addTab(TabSheet3, Text("Misc", "424", "HTML colors"));
    HSVColorPicker1 = new THSVColorPicker(TabSheet1);
    HSVColorPicker1->setGeometry(20, 12, 204, 204);
    VColorPicker1 = new TVColorPicker(TabSheet1);
    VColorPicker1->setGeometry(250, 12, 26, 204);
    mbColorPalette1 = new TColorPalette(TabSheet2);
    mbColorPalette1->setGeometry(6, 6, 320, 215);
    mbColorPalette1->SetColors(WebSafePalette());
    ListView1 = new QTreeWidget(TabSheet3);
    ListView1->setGeometry(0, 0, 331, 231);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Color"), QStringLiteral("Name")});
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->setColumnWidth(0, 80);
    ListView1->header()->setStretchLastSection(true);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    // The delegate is owned by the list and shares the dialog's icon height by reference.
    ListView1->setItemDelegate(new TColorRowDelegate(ListView1, IconHeight));
    ListView1->viewport()->setMouseTracking(true);

    TntGroupBox1 = new QGroupBox(Text("Misc", "182", "User"), this);
    TntGroupBox1->setGeometry(228, 272, 337, 110);
    mbUserPalette = new TColorPalette(TntGroupBox1);
    // These numbers are the ones FormShow works out for an icon height of 16: cells of 16 + 8 =
    // 24, so 12 * 24 + 1 = 289 wide and 2 * 24 + 4 = 52 high.
    mbUserPalette->setGeometry(10, 20, 12 * 24 + 1, 52);
    QStringList black;
    // These 24 entries also serve as the default in LoadUserPalette, which joins the palette's
    // present entries when the settings have no value.
    for (int i = 0; i < 24; ++i) black << QStringLiteral("clBlack");
    mbUserPalette->SetEntries(black);
    btnAdd = new QPushButton(Text("Misc", "183", "Add"), TntGroupBox1);
    btnImport = new QPushButton(Text("Misc", "184", "Import"), TntGroupBox1);
    btnExport = new QPushButton(Text("Misc", "185", "Export"), TntGroupBox1);
    btnAdd->setGeometry(10, 76, 90, 26);
    btnImport->setGeometry(106, 76, 90, 26);
    btnExport->setGeometry(202, 76, 90, 26);

    // ---- output group
    GroupBoxoutput = new QGroupBox(Text("Misc", "374", "Output"), this);
    GroupBoxoutput->setGeometry(8, 384, 557, 86);
    rbOutputEditor = new QRadioButton(Text("Misc", "375", "Editor"), GroupBoxoutput);
    rbOutputClipboard = new QRadioButton(Text("Misc", "376", "Clipboard"), GroupBoxoutput);
    rbOutputEditor->setGeometry(12, 24, 110, 20);
    rbOutputClipboard->setGeometry(12, 52, 110, 20);
    rbOutputEditor->setChecked(true);
    cboOutput = new QComboBox(GroupBoxoutput);
    cboOutput->setObjectName(QStringLiteral("cboOutput"));
    cboOutput->setGeometry(130, 22, 180, 26);
    // The position of an item is its format number: the box's index is compared with the of...
    // constants and passed to ColorFormats::OutputText. Adding or moving an item needs the same
    // change in those constants.
    cboOutput->addItems({Text("Misc", "378", "Decimal"), Text("Misc", "379", "Hex"),
                         Text("HTML", "709", "HTML color name"), Text("Misc", "380", "HTML"),
                         QStringLiteral("RGB(r,g,b)"), QStringLiteral("RGBA(r,g,b,a)"), QStringLiteral("HSL(h,s,l)"),
                         QStringLiteral("HSLA(h,s,l,a)"), QStringLiteral("HSV(h,s,v)"), QStringLiteral("HSVA(h,s,v,a)"),
                         QStringLiteral("Color(r.g.b)"), QStringLiteral("r,g,b")});
    cboOutput->setCurrentIndex(ofHex);
    txtOutput = new QLineEdit(GroupBoxoutput);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    txtOutput->setReadOnly(true);
    txtOutput->setGeometry(320, 22, 225, 26);
    cboutputEnclosed = new QCheckBox(Text("Misc", "377", "Enclose"), GroupBoxoutput);
    cboutputLowercase = new QCheckBox(Text("Hints", "114", "Lowercase"), GroupBoxoutput);
    cboutputEnclosed->setGeometry(130, 54, 120, 20);
    cboutputLowercase->setGeometry(260, 54, 140, 20);
    cboutputLowercase->setChecked(true);

    // ---- bottom panel
    PanelBottom = new QWidget(this);
    btnOk = new QPushButton(Text("Buttons", "100", "OK"), PanelBottom);
    btnCancel = new QPushButton(Text("Buttons", "101", "Cancel"), PanelBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(397, 8, 80, 28);
    btnCancel->setGeometry(485, 8, 80, 28);
    // Return is the dialog's own rule (below), never a button's default.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // The search also covers buttons inside the group boxes, so this loop must stay after the
        // creation of the last button. A dialog otherwise makes its push buttons auto-default, and
        // Return would press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Fill(PreviewMain, clWhite);
    Fill(PreviewAlpha, clWhite);
    // The size has to be fixed before the next line, which places the bottom panel from height()
    // and width().
    setFixedSize(573, 568);
    PanelBottom->setGeometry(0, height() - 44, width(), 44);

    // ---- events
    connect(rbRGB, &QRadioButton::clicked, this, [this] { SetMode(mRGB); });
    connect(rbHSV, &QRadioButton::clicked, this, [this] { SetMode(mHSV); });
    connect(rbHSL, &QRadioButton::clicked, this, [this] { SetMode(mHSL); });
    // valueChanged is raised for changes made in code as well as by the user. That is why the
    // places that write a bar's value block its signals first.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBarChange(1); });
    connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBarChange(2); });
    connect(TrackBar3, &QSlider::valueChanged, this, [this] { TrackBarChange(3); });
    connect(TrackBar4, &QSlider::valueChanged, this, [this] { TrackBar4Change(true); });
    // Only typing re-parses the text: textEdited is not raised when the dialog writes the box itself.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { ApplyEditText(true); });
    HSVColorPicker1->OnChange = [this] { HSVColorPicker1Change(); };
    HSVColorPicker1->OnMouseDown = [this] { SwitchFromNameFormat(); };
    HSVColorPicker1->OnHover = [this](TColor c) { ShowHover(c); };
    VColorPicker1->OnChange = [this] { VColorPicker1Change(); };
    mbColorPalette1->OnSelColorChange = [this] { mbColorPalette1SelColorChange(); };
    mbColorPalette1->OnMouseDown = [this] { SwitchFromNameFormat(); };
    mbColorPalette1->OnHover = [this](TColor c) { ShowHover(c); };
    mbUserPalette->OnSelColorChange = [this] { mbUserPaletteSelColorChange(); };
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1SelectItem(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1ColumnClick(c); });
    // The HTML list is filled when its page is first opened, not at construction.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) FillHTMLColorList();
    });
    connect(btnSystem, &QPushButton::clicked, this, [this] { btnStandardColorsClick(); });
    connect(btnScreen, &QPushButton::clicked, this, [this] { btnPickClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(cboOutput, &QComboBox::currentIndexChanged, this, [this] { UpdateOutput(); });
    connect(cboutputEnclosed, &QCheckBox::clicked, this, [this] { UpdateOutput(); });
    connect(cboutputLowercase, &QCheckBox::clicked, this, [this] { UpdateOutput(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // This is the only place where the result is written, so Cancel leaves SelColor as the
        // caller set it. The alpha is not part of it.
        SelColor = FPreview;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Hovering over the screen only changes the swatch and its text; the current colour waits for
    // OnPicked. The text turns black or white to stay readable on the hovered colour.
    FPicker->OnHover = [this](TColor c) {
        SetSwatch(Shape4, c);
        Label1->setText(ScreenPickText(Hex, c));
        Label1->setStyleSheet(QStringLiteral("QLabel { border: none; background: transparent; color: %1; }")
                                  .arg(UseDarkText(c) ? QStringLiteral("black") : QStringLiteral("white")));
    };
    FPicker->OnPicked = [this](TColor c) { ScreenPicked(c); };
    FPicker->OnCancelled = [this] { ScreenPickEnded(); };
    // Key preview: the dialog sees Return before any of its controls.
    qApp->installEventFilter(this);
    // Fills the labels and bars for the white or default FPreview, as no handler has run so far.
    UpdateTrackBars();
}

// Undoes the constructor's installEventFilter on the application object, which lives longer than
// the dialog.
TWebColorForm::~TWebColorForm() { qApp->removeEventFilter(this); }

// Looks up a language text and falls back to the default both when no lookup is set and when the
// lookup answers with an empty text, so a blank translation cannot leave a control without a
// caption that has a default.
QString TWebColorForm::Text(const char* Section, const char* Key, const char* Default) const
{
    const QString def = QString::fromUtf8(Default);
    if (!TextLookup) return def;
    const QString t = TextLookup(QString::fromLatin1(Section), QString::fromLatin1(Key), def);
    return t.isEmpty() ? def : t;
}

QString TWebColorForm::SixDigits() const { return HexDigits(FPreview); }

// Resolves the colour and keeps its low 24 bits, so FPreview can be compared directly with parsed
// colours, as UpdateOutput does. Only the main preview is repainted here; text, wheel, bars, alpha
// preview and output are left to the caller.
void TWebColorForm::SetPreview(TColor Color)
{
    FPreview = ColorToRGB(Color, clBlack) & 0xFFFFFF;
    Fill(PreviewMain, FPreview);
}

void TWebColorForm::SetEditText(const QString& T)
{
    const QSignalBlocker b(Edit1);
    Edit1->setText(T);
}

QString TWebColorForm::OutputText() const { return txtOutput->text(); }
bool TWebColorForm::OutputToEditor() const { return rbOutputEditor->isChecked(); }

// ---- showing and closing

void TWebColorForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs the start-up only once per object. Hiding and showing the dialog again keeps the user's
    // current colour, and a start colour set after the first show has no effect.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

// Works in a fixed order: sizes, start colour, stored page and output choices, then the alpha step
// that produces the first output text, and the user palette last.
void TWebColorForm::FormShow()
{
    FEditChange = false;
    mbColorPalette1->SetCellSize(IconHeight);
    mbUserPalette->SetCellSize(IconHeight + IconHeight / 2);
    mbUserPalette->resize(12 * (IconHeight + IconHeight / 2) + 1, 2 * (IconHeight + IconHeight / 2) + 4);
    // Starting from the first page lets the later test for index 0 tell whether the HTML page was
    // chosen for a named colour.
    RzPageControl1->setCurrentIndex(0);
    if (!ShowOutput) {
        setFixedSize(573, 568 - kOutputHeight);
        GroupBoxoutput->hide();
    } else {
        setFixedSize(573, 568);
        GroupBoxoutput->show();
    }
    PanelBottom->setGeometry(0, height() - 44, width(), 44);

    // A given start colour comes with ColorHintInfo, which describes how it was written. Mode and
    // output format are taken from there, so the user gets the colour back in the notation it came
    // in.
    if (SelColor != clNone) {
        FAlpha = QString::number(ColorHintInfo.Alpha);
        {
            // Without the blocker TrackBar4Change would run here, before FPreview holds the start
            // colour. The call near the end of this method does that work. An alpha outside the
            // range is clamped, so 300 becomes 255.
            const QSignalBlocker b(TrackBar4);
            TrackBar4->setValue(std::clamp(ColorHintInfo.Alpha, 0, 255));
        }
        SetPreview(SelColor);
        // With the guard set, a change reported by the wheel only passes hue and saturation to the
        // value slider. Otherwise the wheel's own version of the colour could replace the exact
        // start colour in FPreview.
        FEditChange = true;
        HSVColorPicker1->SetSelectedColor(FPreview);
        VColorPicker1->SetHueSaturation(HSVColorPicker1->Hue(), HSVColorPicker1->Saturation());
        VColorPicker1->SetValue(HSVColorPicker1->Value());
        FEditChange = false;
        SetEditText(Hex + SixDigits());
        // A format of -1 means that the notation is unknown, and the box then stays on hex as the
        // constructor left it.
        int mode = mRGB, format = -1;
        switch (ColorHintInfo.TypeUnderCursor) {
        case clrNone: break;
        case clrColor: format = ofColor; break;
        case clrRGB: format = ofRGB; break;
        case clrRGBA: format = ofRGBA; break;
        case clrHSV: mode = mHSV; format = ofHSV; break;
        case clrHSVA: mode = mHSV; format = ofHSVA; break;
        case clrHSL: mode = mHSL; format = ofHSL; break;
        case clrHSLA: mode = mHSL; format = ofHSLA; break;
        case clrHTML:
        case clrHTMLA: format = ofHTML; break;
        case clrHTMLName: format = ofHTMLName; break;
        case clrInt: format = ofDecimal; break;
        case clrHex: format = ofHex; break;
        }
        (mode == mHSV ? rbHSV : mode == mHSL ? rbHSL : rbRGB)->setChecked(true);
        // The call is needed because setChecked does not raise clicked, the signal that normally
        // runs SetMode. The radio button is checked first, as UpdateTrackBars reads it.
        SetMode(mode);
        if (format >= 0) cboOutput->setCurrentIndex(format);
        if (ColorHintInfo.TypeUnderCursor == clrHTMLName) {
            RzPageControl1->setCurrentIndex(2);
            // The page change above has normally filled the list through currentChanged already;
            // this call then returns at once. The search below needs the rows to exist.
            FillHTMLColorList();
            for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = ListView1->topLevelItem(i);
                if (it->text(1).compare(ColorHintInfo.HTML_Name, Qt::CaseInsensitive) == 0) {
                    // The guard keeps ListView1SelectItem from treating this selection as a user's
                    // pick, which would put the list's hex text in the edit box and run the whole
                    // update again.
                    FEditChange = true;
                    ListView1->setCurrentItem(it);
                    ListView1->scrollToItem(it);
                    FEditChange = false;
                    break;
                }
            }
        }
    } else {
        // A start text that is not six hex digits ("-1" for the colour -1) starts as no start text does.
        const THexInput init = ParseHexInput(InitColorString, QString());
        // Both conditions count: "FF8800" is used, while an eight digit text fails on its length
        // and the dialog starts with white.
        const bool six = InitColorString.size() == 6 && init.Valid;
        SetPreview(six ? init.Color : clWhite);
        FEditChange = true;
        HSVColorPicker1->SetSelectedColor(FPreview);
        VColorPicker1->SetHueSaturation(HSVColorPicker1->Hue(), HSVColorPicker1->Saturation());
        VColorPicker1->SetValue(HSVColorPicker1->Value());
        FEditChange = false;
        SetEditText(Hex + (six ? InitColorString : QStringLiteral("FFFFFF")));
        UpdateTrackBars();
    }
    // The stored websafe choice applies only while the first page is still shown, so a colour
    // given by its HTML name keeps the list page open.
    if (RzPageControl1->currentIndex() == 0 && FIni && FIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("Websafe"), false))
        RzPageControl1->setCurrentIndex(1);
    // Stored output choices are read only without a given start colour. With one, the format comes
    // from its notation and the other choices keep the constructor's defaults.
    if (ShowOutput && SelColor == clNone && FIni) {
        const int idx = FIni->ReadInteger(QStringLiteral("ColorDialog"), QStringLiteral("OutputIndex"), ofHex);
        // A stored index outside the known formats is moved to the nearest valid one, since it is
        // used directly as an index into the box.
        cboOutput->setCurrentIndex(std::clamp(idx, 0, int(ofCount) - 1));
        const bool toEditor = FIni->ReadBool(QStringLiteral("ColorDialog"), QStringLiteral("ToEditor"), true);
        (toEditor ? rbOutputEditor : rbOutputClipboard)->setChecked(true);
        cboutputEnclosed->setChecked(FIni->ReadBool(QStringLiteral("ColorDialog"), QStringLiteral("Enclosed"), false));
        cboutputLowercase->setChecked(FIni->ReadBool(QStringLiteral("ColorDialog"), QStringLiteral("Lowercase"), true));
    }
    // Brings the blended preview, the alpha label, the edit box and the output text in line with
    // whichever branch ran above.
    TrackBar4Change(true);
    LoadUserPalette();
}

// OK, Cancel and the window's close button all end here, so the settings and the user palette are
// stored even when the dialog is cancelled.
void TWebColorForm::done(int Result)
{
    FormClose();
    QDialog::done(Result);
}

void TWebColorForm::FormClose()
{
    // A running screen pick is ended before the dialog goes away.
    if (FPicker->Picking()) FPicker->Stop();
    if (!FIni) return;
    // With the output group hidden its controls hold only defaults or values from the start
    // colour, so writing them would replace the user's stored choices.
    if (ShowOutput) {
        FIni->WriteInteger(QStringLiteral("ColorDialog"), QStringLiteral("OutputIndex"), cboOutput->currentIndex());
        FIni->WriteBool(QStringLiteral("ColorDialog"), QStringLiteral("ToEditor"), rbOutputEditor->isChecked());
        FIni->WriteBool(QStringLiteral("ColorDialog"), QStringLiteral("Enclosed"), cboutputEnclosed->isChecked());
        FIni->WriteBool(QStringLiteral("ColorDialog"), QStringLiteral("Lowercase"), cboutputLowercase->isChecked());
    }
    SaveUserPalette();
    // Only the websafe page is remembered. Closing on the wheel or on the HTML list stores false,
    // and the next run starts on the wheel.
    FIni->WriteBool(QStringLiteral("Customize"), QStringLiteral("Websafe"), RzPageControl1->currentIndex() == 1);
}

// The filter sits on the application, so it sees the events of all its objects and must let
// through whatever does not concern this dialog. It handles hovering over the HTML list and the
// Return key, whose action is tied to the release and not to the press.
bool TWebColorForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // The viewport reports moves without a pressed button because the constructor turned on mouse
    // tracking. The event is passed on, so the list still handles it.
    if (Watched == ListView1->viewport() && Event->type() == QEvent::MouseMove) {
        // Hover over the list: the row under the mouse; nothing below the last row.
        if (QTreeWidgetItem* it = ListView1->itemAt(static_cast<QMouseEvent*>(Event)->position().toPoint())) {
            const THexInput h = ParseHexInput(it->text(0), QStringLiteral("#"));
            if (h.Valid) ShowHover(h.Color);
        }
        return false;
    }
    const QEvent::Type t = Event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(Watched);
    // isAncestorOf holds only within the same window. An open drop-down list or a dialog opened
    // from here is a window of its own and keeps its normal Return key.
    if (!w || (w != this && !isAncestorOf(w)) || !isVisible()) return false;
    auto* k = static_cast<QKeyEvent*>(Event);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (t == QEvent::KeyPress) {
        FReturnDown = true;
        return true;  // no control acts on the press
    }
    // A release without a press seen here belongs to a Return pressed elsewhere, such as in a
    // message box that has just closed. It is swallowed, so it cannot confirm the dialog by
    // accident.
    if (!FReturnDown) return true;
    FReturnDown = false;
    if (w == Edit1) {
        ApplyEditText(false);  // Return in the edit box only applies the text
    } else if (btnOk->isEnabled()) {
        // Outside the edit box Return means OK, even when another button such as Cancel has the
        // focus. With OK disabled the key does nothing, but it is still consumed.
        btnOk->click();
    }
    return true;
}

// ---- colour sources

void TWebColorForm::HSVColorPicker1Change()
{
    // This runs even under the guard: the value slider needs the wheel's hue and saturation
    // whoever moved the wheel.
    VColorPicker1->SetHueSaturation(HSVColorPicker1->Hue(), HSVColorPicker1->Saturation());
    if (FEditChange) return;
    SetPreview(HSVColorPicker1->SelectedColor());
    SetEditText(Hex + SixDigits());
    UpdateTrackBars();
    // False keeps the six digits just written; true would replace them with text that includes the
    // alpha.
    TrackBar4Change(false);
}

void TWebColorForm::VColorPicker1Change()
{
    if (FEditChange) return;
    // Only the value is handed to the wheel. Preview, text and bars are then brought up to date by
    // HSVColorPicker1Change, when the wheel reports its change.
    HSVColorPicker1->SetValue(VColorPicker1->Value());
}

// A colour picked from the palette or the list: preview, edit box (its hex text unless EditText is given), wheel,
// value slider, bars and alpha.
void TWebColorForm::ShowPickedColor(TColor Color, const QString& EditText)
{
    SetPreview(Color);
    // The test is for a null text, not an empty one: QString() asks for the digits of the colour,
    // whereas any other text is written as given.
    SetEditText(EditText.isNull() ? Hex + SixDigits() : EditText);
    FEditChange = true;
    HSVColorPicker1->SetSelectedColor(FPreview);
    VColorPicker1->SetValue(HSVColorPicker1->Value());
    FEditChange = false;
    // Must follow the wheel update, because in HSV mode the bars take their values from the wheel
    // and not from FPreview. The alpha step comes last, as the output reads preview, wheel and
    // edit box.
    UpdateTrackBars();
    TrackBar4Change(false);
}

void TWebColorForm::mbColorPalette1SelColorChange()
{
    // ApplyEditText selects the matching cell while the guard is set; answering that would
    // overwrite the text the user is typing.
    if (!FEditChange) {
        const TColor c = mbColorPalette1->SelectedColor();
        if (c != clNone) ShowPickedColor(c, QString());
    }
    FEditChange = false;
}

void TWebColorForm::mbUserPaletteSelColorChange()
{
    const TColor c = mbUserPalette->SelectedColor();
    // A selection without a colour leaves the current one alone.
    if (c == clNone) return;
    const bool was = FEditChange;
    SetPreview(c);
    SetEditText(Hex + SixDigits());
    FEditChange = true;
    HSVColorPicker1->SetSelectedColor(FPreview);
    FEditChange = was;
    UpdateTrackBars();
    TrackBar4Change(false);
}

void TWebColorForm::ListView1SelectItem()
{
    QTreeWidgetItem* it = ListView1->currentItem();
    // An item can be current without being selected, so both are checked; clearing the selection
    // must not pick a colour.
    if (FEditChange || !it || !it->isSelected()) return;
    // Choosing a row switches the output to colour names. This already rebuilds the output with
    // the old colour; ShowPickedColor below rebuilds it with the new one.
    if (cboOutput->currentIndex() != ofHTMLName) cboOutput->setCurrentIndex(ofHTMLName);
    const THexInput h = ParseHexInput(it->text(0), QStringLiteral("#"));
    if (h.Valid) ShowPickedColor(h.Color, it->text(0));
    FEditChange = false;
}

void TWebColorForm::btnStandardColorsClick()
{
    const QColor c = QColorDialog::getColor(ColorToQColor(FPreview, clWhite), this);
    // A cancelled system dialog returns an invalid colour, and nothing changes.
    if (!c.isValid()) return;
    SetPreview(QColorToColor(c));
    SetEditText(Hex + SixDigits());
    TrackBar4Change(false);
}

// Turns the edit box text into the current colour. Typed is true for each edit and false for
// Return. A valid text moves the other controls but is not itself rewritten, so the caret and a
// half-finished notation are not disturbed.
void TWebColorForm::ApplyEditText(bool Typed)
{
    const THexInput h = ParseHexInput(Edit1->text(), Hex);
    if (!h.Valid) {
        // While the text cannot be read as a colour, OK is disabled and the preview keeps the last
        // valid colour.
        btnOk->setEnabled(false);
        if (Typed) {
            // The bar is reset silently: its handler would write a full hex text into the box in
            // the middle of the user's typing.
            const QSignalBlocker b(TrackBar4);
            TrackBar4->setValue(255);
        }
        return;
    }
    if (h.HasAlpha) {
        // The blocker matters here for the same reason. The alpha is applied at the end, by
        // TrackBar4Change(false), which leaves the box alone.
        const QSignalBlocker b(TrackBar4);
        TrackBar4->setValue(h.Alpha);
        FAlpha = AlphaText(h.Alpha);
    }
    SetPreview(h.Color);
    btnOk->setEnabled(true);
    FEditChange = true;
    HSVColorPicker1->SetSelectedColor(FPreview);
    mbColorPalette1->SelectColor(FPreview);
    VColorPicker1->SetValue(HSVColorPicker1->Value());
    FEditChange = false;
    TrackBar4Change(false);
    UpdateTrackBars();
}

void TWebColorForm::SetMode(int Mode)
{
    // Lowering the maximum clamps the bar's value and raises valueChanged. Going from hue 300 to
    // RGB would clamp it to 255, and TrackBarChange would take that for a user's move and change
    // the colour.
    TrackBar1->blockSignals(true);
    TrackBar1->setMaximum(Mode == mRGB ? 255 : 360);
    TrackBar1->blockSignals(false);
    UpdateTrackBars();
}

// Writes the three component bars and their labels for the checked mode. It changes no colour, so
// it can be called whenever the colour or the mode has changed.
void TWebColorForm::UpdateTrackBars()
{
    int v1, v2, v3;
    if (rbHSV->isChecked()) {
        // Hue, saturation and value come from the wheel, which keeps them as separate components.
        // Derived from FPreview they would lose information: a grey, for instance, has no hue of
        // its own.
        v1 = HSVColorPicker1->Hue();
        v2 = HSVColorPicker1->Saturation();
        v3 = HSVColorPicker1->Value();
        LabelR->setText(Text("Html", "704", "Hue") + QStringLiteral(": ") + QString::number(v1));
        LabelG->setText(Text("Html", "705", "Saturation") + QStringLiteral(": ") + QString::number(PercentOf255(v2)));
        LabelB->setText(Text("Html", "706", "Value") + QStringLiteral(": ") + QString::number(PercentOf255(v3)));
    } else if (rbHSL->isChecked()) {
        const THsl h = ColorToHSL(FPreview);
        v1 = h.H;
        // Percentages are stretched to the bar's range: 50 % gives 127.5, which rounds half to
        // even to 128. The label turns the bar value back into a percentage.
        v2 = RoundHalfEven(h.S / 100.0 * 255.0);
        v3 = RoundHalfEven(h.L / 100.0 * 255.0);
        LabelR->setText(Text("Html", "704", "Hue") + QStringLiteral(": ") + QString::number(v1));
        LabelG->setText(Text("Html", "705", "Saturation") + QStringLiteral(": ") + QString::number(PercentOf255(v2)));
        LabelB->setText(Text("Html", "707", "Lightness") + QStringLiteral(": ") + QString::number(PercentOf255(v3)));
    } else {
        v1 = Colors::RedOf(FPreview);
        v2 = Colors::GreenOf(FPreview);
        v3 = Colors::BlueOf(FPreview);
        LabelR->setText(Text("Html", "701", "Red") + QStringLiteral(": ") + QString::number(v1));
        LabelG->setText(Text("Html", "702", "Green") + QStringLiteral(": ") + QString::number(v2));
        LabelB->setText(Text("Html", "703", "Blue") + QStringLiteral(": ") + QString::number(v3));
    }
    for (auto [bar, v] : {std::pair{TrackBar1, v1}, std::pair{TrackBar2, v2}, std::pair{TrackBar3, v3}}) {
        // Setting a bar must not run TrackBarChange, which would compute a new colour from bars
        // that are only partly updated.
        const QSignalBlocker b(bar);
        bar->setValue(v);
    }
}

// Computes the colour from the bars after one of them has moved. UpdateTrackBars is not called,
// because rounding through FPreview could shift the bars while the user drags one; only the moved
// bar's label is rewritten.
void TWebColorForm::TrackBarChange(int BarNo)
{
    FEditChange = true;
    const int p1 = TrackBar1->value(), p2 = TrackBar2->value(), p3 = TrackBar3->value();
    QLabel* label = BarNo == 1 ? LabelR : BarNo == 2 ? LabelG : LabelB;
    if (rbHSV->isChecked()) {
        // In HSV mode just the moved component goes to the wheel, which keeps the other two. A
        // round trip through RGB would lose the hue as soon as the saturation reaches 0.
        if (BarNo == 1) HSVColorPicker1->SetHue(p1);
        else if (BarNo == 2) HSVColorPicker1->SetSaturation(p2);
        else {
            HSVColorPicker1->SetValue(p3);
            VColorPicker1->SetValue(p3);
        }
        SetPreview(HSVColorPicker1->SelectedColor());
        if (BarNo == 1) label->setText(Text("Html", "704", "Hue") + QStringLiteral(": ") + QString::number(p1));
        else if (BarNo == 2) label->setText(Text("Html", "705", "Saturation") + QStringLiteral(": ") + QString::number(PercentOf255(p2)));
        else label->setText(Text("Html", "706", "Value") + QStringLiteral(": ") + QString::number(PercentOf255(p3)));
    } else if (rbHSL->isChecked()) {
        // HSLToColor takes fractions, so each bar is divided by its own maximum: hue 180 becomes
        // 0.5 and a saturation of 255 becomes 1.0.
        SetPreview(HSLToColor(p1 / 360.0, p2 / 255.0, p3 / 255.0));
        HSVColorPicker1->SetSelectedColor(FPreview);
        VColorPicker1->SetValue(HSVColorPicker1->Value());
        if (BarNo == 1) label->setText(Text("Html", "704", "Hue") + QStringLiteral(": ") + QString::number(p1));
        else if (BarNo == 2) label->setText(Text("Html", "705", "Saturation") + QStringLiteral(": ") + QString::number(PercentOf255(p2)));
        else label->setText(Text("Html", "707", "Lightness") + QStringLiteral(": ") + QString::number(PercentOf255(p3)));
    } else {
        // The RGB bars hold the colour bytes themselves. The wheel and the value slider are then
        // set from the result, with the guard keeping their handlers quiet.
        SetPreview(Colors::Rgb(p1, p2, p3));
        HSVColorPicker1->SetSelectedColor(FPreview);
        VColorPicker1->SetValue(HSVColorPicker1->Value());
        static const char* const keys[] = {"701", "702", "703"};
        static const char* const defs[] = {"Red", "Green", "Blue"};
        // BarNo counts from 1 and the two tables from 0.
        label->setText(Text("Html", keys[BarNo - 1], defs[BarNo - 1]) + QStringLiteral(": ") +
                       QString::number(BarNo == 1 ? p1 : BarNo == 2 ? p2 : p3));
    }
    SetEditText(Hex + SixDigits());
    TrackBar4Change(true);
    FEditChange = false;
}

// The closing step of a colour change: it blends the preview over BkColor, updates the alpha label
// and FAlpha and rebuilds the output. FPreview, the wheel and the edit box must be final before
// the call. With WithSender the box is rewritten including the alpha, otherwise it stays as it is.
void TWebColorForm::TrackBar4Change(bool WithSender)
{
    FEditChange = true;
    const int alpha = TrackBar4->value();
    FPreviewAlpha = BlendColors(FPreview, BkColor, alpha);
    Fill(PreviewAlpha, FPreviewAlpha);
    LabelAlpha->setText(Text("Html", "710", "Alpha") + QStringLiteral(": ") + QString::number(alpha));
    if (WithSender) SetEditText(HexText(Hex, FPreview, alpha));
    FAlpha = AlphaText(alpha);
    UpdateOutput();
    // The guard is cleared whatever its state was on entry, so a caller that still needs it after
    // this call has to set it again.
    FEditChange = false;
}

// Collects the state of the controls and leaves the formatting to ColorFormats. It changes only
// the output box and the lower-case option, so it is fine to call it repeatedly.
void TWebColorForm::UpdateOutput()
{
    TOutputSource src;
    src.Color = FPreview;
    // The wheel's HSV values are passed beside the colour, so the components the user set are
    // available without being recomputed from RGB.
    src.Wheel = HSVColorPicker1->Hsv();
    src.Alpha = TrackBar4->value();
    src.EditText = Edit1->text();
    // A row of the list names the colour only while it is the one shown.
    if (QTreeWidgetItem* it = ListView1->currentItem(); it && it->isSelected()) {
        const THexInput h = ParseHexInput(it->text(0), QStringLiteral("#"));
        // Without this comparison a row chosen earlier would go on naming the colour after the
        // wheel or a bar had changed it.
        if (h.Valid && h.Color == FPreview) src.ListName = it->text(1);
    }
    src.Lower = cboutputLowercase->isChecked();
    src.Enclosed = cboutputEnclosed->isChecked();
    const int index = cboOutput->currentIndex();
    // A decimal number has no letters, so the option has no meaning there.
    cboutputLowercase->setEnabled(index != ofDecimal);
    txtOutput->setText(ColorFormats::OutputText(index, src));
}

void TWebColorForm::SwitchFromNameFormat()
{
    // Called when the mouse is pressed on the wheel or the websafe palette, whose colours need not
    // have an HTML name. Any other format the user has chosen is kept.
    if (cboOutput->currentIndex() == ofHTMLName) {
        cboOutput->setCurrentIndex(ofHex);
        UpdateOutput();
    }
}

void TWebColorForm::ShowHover(TColor Color)
{
    // With no colour under the mouse the swatch keeps the last one. Hovering never touches
    // FPreview or the output.
    if (Color == clNone) return;
    SetSwatch(Shape4, Color);
    Label1->setText(HoverText(Hex, Color));
    Label1->setStyleSheet(QStringLiteral("QLabel { border: none; background: transparent; color: %1; }")
                              .arg(UseDarkText(Color) ? QStringLiteral("black") : QStringLiteral("white")));
}

// ---- the HTML colour list

void TWebColorForm::FillHTMLColorList()
{
    // The rows are created once; later calls return here, so a sort order chosen by the user
    // survives page changes.
    if (ListView1->topLevelItemCount() > 0) return;
    ListView1->setUpdatesEnabled(false);
    const bool was = FEditChange;
    // Keeps selection changes during the filling from being taken for a pick. The earlier state is
    // put back afterwards, because this can run in the middle of another update.
    FEditChange = true;
    QList<QTreeWidgetItem*> rows;
    for (const QString& line : HTMLColorNames()) {
        const qsizetype eq = line.indexOf(u'=');
        // A line has the form name=colour, but the columns are the other way round: the colour
        // text goes first, where the delegate and the parsers look for it, and the name second.
        rows << new QTreeWidgetItem(QStringList{line.mid(eq + 1), line.left(eq)});
    }
    ListView1->addTopLevelItems(rows);
    // No row starts as current, so UpdateOutput finds no name until one is really chosen.
    ListView1->setCurrentItem(nullptr);
    FEditChange = was;
    ListView1->setUpdatesEnabled(true);
}

// A click on the column already sorted reverses the order; a click on the other one starts
// ascending.
void TWebColorForm::ListView1ColumnClick(int Column)
{
    if (Column == SortedColumn) {
        Descending = !Descending;
    } else {
        SortedColumn = Column;
        Descending = false;
    }
    const bool was = FEditChange;
    FEditChange = true;
    // Current row and selection are noted before the rows are taken out, since removing them loses
    // both.
    QTreeWidgetItem* current = ListView1->currentItem();
    const bool selected = current && current->isSelected();
    // takeTopLevelItem hands each item over without deleting it, so the pointers, including the
    // one to the current row, stay valid until the items are added again.
    QList<QTreeWidgetItem*> rows;
    while (ListView1->topLevelItemCount() > 0) rows << ListView1->takeTopLevelItem(0);
    const int col = SortedColumn, desc = Descending;
    // The stable sort keeps rows with equal text in their previous order, for example names that
    // share one colour value, in both directions.
    std::stable_sort(rows.begin(), rows.end(), [col, desc](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = a->text(col).compare(b->text(col), Qt::CaseInsensitive);
        return desc ? c > 0 : c < 0;
    });
    ListView1->addTopLevelItems(rows);
    if (current) {
        ListView1->setCurrentItem(current);
        // setCurrentItem also selects the row, so the noted state is restored for a row that was
        // current but not selected.
        current->setSelected(selected);
    }
    FEditChange = was;
}

// ---- the user palette

void TWebColorForm::LoadUserPalette()
{
    QString def;
    for (const QString& e : mbUserPalette->Entries()) def += e + u'|';
    const QString v = FIni ? FIni->ReadString(QStringLiteral("Colors"), QStringLiteral("User1"), def) : def;
    QStringList entries = v.split(u'|');
    // Each saved entry ends with a bar, so "clRed|clBlue|" splits into three parts and the empty
    // last one is dropped, leaving two. Empty entries further in keep their place.
    if (!entries.isEmpty() && entries.last().isEmpty()) entries.removeLast();
    mbUserPalette->SetEntries(entries);
}

// Writes the form LoadUserPalette reads: each entry followed by a bar, the last one too.
void TWebColorForm::SaveUserPalette()
{
    if (!FIni) return;
    QString v;
    for (const QString& e : mbUserPalette->Entries()) v += e + u'|';
    FIni->WriteString(QStringLiteral("Colors"), QStringLiteral("User1"), v);
}

void TWebColorForm::btnAddClick()
{
    const int previous = mbUserPalette->SelectedIndex();
    // Without a selected cell the colour goes into the first one.
    const int filled = previous < 0 ? 0 : previous;
    // An empty palette has no cell to write to.
    if (mbUserPalette->Count() == 0) return;
    mbUserPalette->SetEntry(filled, ColorToPaletteEntry(FPreview));
    if (filled < mbUserPalette->ColumnCount())
        mbUserPalette->SetSelectedIndex(previous < 0 ? 0 : std::min(previous + 1, mbUserPalette->Count() - 1));
    else
        mbUserPalette->SetSelectedIndex(0);
}

// Asks for a palette file through the program's shared file dialog. An empty result means that the
// user cancelled.
static QString DefaultAskPaletteFile(QWidget* Parent, bool Save)
{
    // A browse run: the palette filter, the instance's own put back afterwards.
    TOpenSaveDialog& dlg = OpenSaveDialog();
    // The dialog object is shared, so its filter is saved here and restored after the run; other
    // users would otherwise be offered palette files.
    const QString filter = dlg.Filter;
    dlg.Filter = QStringLiteral("Palette|*.clr");
    dlg.FileName.clear();
    if (Save) dlg.SetDefaultExt(QStringLiteral("clr"));
    const bool chosen = Save ? dlg.ExecuteSave(Parent, false) : dlg.ExecuteOpen(Parent, false, false, false);
    dlg.Filter = filter;
    return chosen ? dlg.FileName : QString();
}

void TWebColorForm::btnImportClick()
{
    // A caller can supply its own file question through AskPaletteFile; the shared dialog is used
    // only when none is set.
    const QString file = AskPaletteFile ? AskPaletteFile(this, false) : DefaultAskPaletteFile(this, false);
    if (file.isEmpty()) return;
    QFile f(file);
    // When the file cannot be read, the present palette stays as it is.
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        const QString msg = Text("Messages", "011", "") + QStringLiteral("\n\n") + file;
        if (ShowMessage) ShowMessage(this, msg);
        else QMessageBox::warning(this, QString(), msg, QMessageBox::Ok);
        return;
    }
    const QByteArray data = f.readAll();
    // Recognises an encoding only by a byte order mark at the start of the data; a file without
    // one is read as UTF-8.
    const auto bom = QStringConverter::encodingForData(data);
    const QStringConverter::Encoding enc = bom.value_or(QStringConverter::Utf8);
    // Remembered for the next export, which then writes the same encoding with its mark. A file
    // without a mark clears an encoding remembered from an earlier import.
    FPaletteEncoding = bom ? QByteArray(QStringConverter::nameForEncoding(enc)) : QByteArray();
    QStringDecoder dec(enc);
    QString text = dec(data);
    // Covers a mark that is still there after decoding; it would otherwise become part of the
    // first entry.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    // Accepts both kinds of line end: "clRed\r\nclBlue\r\n" splits into "clRed\r", "clBlue\r" and
    // an empty part, which become two entries here and in the next step. Blank lines in the middle
    // stay as entries.
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    mbUserPalette->SetEntries(lines);
}

void TWebColorForm::btnExportClick()
{
    const QString file = AskPaletteFile ? AskPaletteFile(this, true) : DefaultAskPaletteFile(this, true);
    if (file.isEmpty()) return;
    QString text;
    // The last line gets a line end as well, which the import drops again, so the number of
    // entries is the same after a round trip.
    for (const QString& e : mbUserPalette->Entries()) text += e + QStringLiteral("\r\n");
    // UTF-8 without a mark is used unless an import has left an encoding name that the converter
    // knows.
    QStringConverter::Encoding enc = QStringConverter::Utf8;
    bool bom = false;
    if (!FPaletteEncoding.isEmpty())
        if (auto e = QStringConverter::encodingForName(FPaletteEncoding.constData())) {
            enc = *e;
            bom = true;
        }
    QStringEncoder encoder(enc, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder(text);
    QFile f(file);
    // The old content is gone once the file is opened. A file that does not open and a write that
    // takes fewer bytes than given lead to the same message.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        const QString msg = Text("Messages", "012", "Could not save the file!") + QStringLiteral("\n\n") + file;
        if (ShowMessage) ShowMessage(this, msg);
        else QMessageBox::warning(this, QString(), msg, QMessageBox::Ok);
    }
}

// ---- the screen picker

void TWebColorForm::btnPickClick()
{
    // A second click while a pick is running is ignored. ScreenPickEnded clears the flag after a
    // pick or a cancel.
    if (FPickColor) return;
    FPickColor = true;
    // When the picker does not start, the flag is taken back here, or the button would stay
    // without effect.
    if (!FPicker->Start(windowHandle())) FPickColor = false;
}

void TWebColorForm::ScreenPicked(TColor Color)
{
    // clNone means that the pick ended without a colour; the current colour and its text are then
    // kept.
    if (Color != clNone) {
        SetPreview(Color);
        SetEditText(Hex + SixDigits());
    }
    ScreenPickEnded();
}

void TWebColorForm::ScreenPickEnded()
{
    FPickColor = false;
    // Brings the alpha preview and the output up to date with a picked colour. After a cancel it
    // just produces the same values again.
    TrackBar4Change(false);
}
