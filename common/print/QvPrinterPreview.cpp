// The preview dialog: zoom list and typed zoom, fit modes, paging, print and page set-up.
#include "QvPrinterPreview.h"
#include "QvPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows one recorded page of a TQvPrinter at a time, scaled to the screen, and hands printing and
// page set-up to the platform dialogs. SetData has to come before the first showing, because the
// first show event reads the page count and applies the starting zoom. A zoom runs from the box's
// text through ScaleComboExit to SetScale, which works out a percentage, and on to Layout, which
// sizes the sheet and has it repainted by PaintPage. FRealIdx keeps the zoom as requested,
// negative for a fit mode, while FScale holds the resulting percentage; a resize uses the former
// to fit again.
const char* const kPreviewZooms[] = {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%",
                                     "Page width", "Text width", "Whole Page"};

// The white sheet that paints the current page.
class TQvPreviewSheet : public QWidget {
public:
    TQvPreviewSheet(QWidget* parent, std::function<void(QPainter&)> paint) : QWidget(parent), FPaint(std::move(paint))
    {
        // Qt then skips erasing the background, so the paint callback must cover the whole widget;
        // PaintPage does so by filling it white first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        FPaint(p);
    }

private:
    std::function<void(QPainter&)> FPaint;
};

}  // namespace

TQvPrinterPreviewDlg::TQvPrinterPreviewDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QvPrinterPreviewDlg"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [&](const QString& name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    btnPrint = button(QStringLiteral("btnPrint"), PrintText, QStyle::SP_DialogSaveButton);
    btnSetup = button(QStringLiteral("btnSetup"), SetupText, QStyle::SP_FileDialogDetailedView);
    ScaleCombo = new QComboBox(ToolBar1);
    ScaleCombo->setObjectName(QStringLiteral("ScaleCombo"));
    ScaleCombo->setEditable(true);
    // Keeps Enter from adding typed zooms to the list, whose positions FormShow relies on.
    ScaleCombo->setInsertPolicy(QComboBox::NoInsert);
    ScaleCombo->setFixedWidth(std::max(89, ScaleCombo->sizeHint().width()));
    PrevPageBtn = button(QStringLiteral("PrevPageBtn"), QString(), QStyle::SP_ArrowLeft);
    PageSpin = new QSpinBox(ToolBar1);
    PageSpin->setObjectName(QStringLiteral("PageSpin"));
    PageSpin->setMinimumWidth(94);
    PageSpin->setRange(0, 0);
    NextPageBtn = button(QStringLiteral("NextPageBtn"), QString(), QStyle::SP_ArrowRight);
    CloseBtn = button(QStringLiteral("CloseBtn"), CloseText, QStyle::SP_DialogCloseButton);
    ToolBar1->addWidget(btnPrint);
    ToolBar1->addWidget(btnSetup);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(ScaleCombo);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(PrevPageBtn);
    ToolBar1->addWidget(PageSpin);
    ToolBar1->addWidget(NextPageBtn);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(CloseBtn);
    lay->addWidget(ToolBar1);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // Layout sizes the inner widget itself; a resizable one would be stretched by the scroll area.
    ScrollBox->setWidgetResizable(false);
    QPalette pal = ScrollBox->palette();
    pal.setColor(QPalette::Window, QColor(160, 180, 140));   // 9221280
    ScrollBox->setPalette(pal);
    ScrollBox->setBackgroundRole(QPalette::Window);
    ScrollBox->setAutoFillBackground(true);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    PagesPanel = new QWidget(holder);
    PagesPanel->setObjectName(QStringLiteral("PagesPanel"));
    QPalette cream = PagesPanel->palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    PagesPanel->setPalette(cream);
    PagesPanel->setAutoFillBackground(true);
    MainPagePanel = new TQvPreviewSheet(PagesPanel, [this](QPainter& p) { PaintPage(p); });
    MainPagePanel->setObjectName(QStringLiteral("MainPagePanel"));
    // The scroll area takes ownership of the holder, which was made without a parent.
    ScrollBox->setWidget(holder);
    // Fit modes depend on the viewport's size, which also changes when a scroll bar comes or goes,
    // so the viewport is watched and not just the dialog.
    ScrollBox->viewport()->installEventFilter(this);
    auto* box = new QWidget(this);
    auto* boxLay = new QVBoxLayout(box);
    boxLay->setContentsMargins(2, 2, 2, 2);
    boxLay->addWidget(ScrollBox);
    lay->addWidget(box, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    lay->addWidget(StatusBar);

    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintBtnClick(); });
    connect(btnSetup, &QToolButton::clicked, this, [this] { btnSetupClick(); });
    connect(CloseBtn, &QToolButton::clicked, this, [this] { reject(); });
    connect(PrevPageBtn, &QToolButton::clicked, this, [this] { PrevPageBtnClick(); });
    connect(NextPageBtn, &QToolButton::clicked, this, [this] { NextPageBtnClick(); });
    connect(PageSpin, &QSpinBox::valueChanged, this, [this](int v) {
        // An empty document leaves the spin box at 0, which is no page.
        if (v >= 1) SetCurrentPage(v);
    });
    // The activated signal comes only from the user's choice, so setting the index in code applies
    // no zoom by itself.
    connect(ScaleCombo, &QComboBox::activated, this, [this](int) { ScaleComboChange(); });
    ScaleCombo->lineEdit()->installEventFilter(this);
    ScaleCombo->installEventFilter(this);
}

TQvPrinterPreviewDlg::~TQvPrinterPreviewDlg() = default;

void TQvPrinterPreviewDlg::SetData(TQvPrinter* printer) { FPrinter = printer; }

int TQvPrinterPreviewDlg::ScreenPixelsPerInch() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Physical pixels: 96 logical dots per inch at a device pixel ratio of 2 give 192. Only the
    // starting zoom uses this; lengths go through PixelsPerMM, which counts logical pixels as
    // widgets do.
    return s ? int(std::lround(s->logicalDotsPerInch() * s->devicePixelRatio())) : 96;
}

double TQvPrinterPreviewDlg::PixelsPerMM() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return (s ? s->logicalDotsPerInch() : 96.0) / 25.4;
}

// At 96 dots per inch a millimetre is about 3.78 pixels, so 21000 (210 mm) becomes 794 pixels at
// 100% and 397 at 50%.
int TQvPrinterPreviewDlg::ToScreenX(int mm100) const { return int(std::lround(mm100 / 100.0 * PixelsPerMM() * FScale / 100.0)); }
int TQvPrinterPreviewDlg::ToScreenY(int mm100) const { return ToScreenX(mm100); }

int TQvPrinterPreviewDlg::SheetWidth() const
{
    // PageWidth is the area between the margins, so both are added to get the paper's width.
    // Without a printer the sheet is 210 by 297 mm.
    return FPrinter ? FPrinter->PageWidth() + FPrinter->LeftMargin() + FPrinter->RightMargin() : 21000;
}

int TQvPrinterPreviewDlg::SheetHeight() const
{
    return FPrinter ? FPrinter->PageHeight() + FPrinter->TopMargin() + FPrinter->BottomMargin() : 29700;
}

void TQvPrinterPreviewDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again after the dialog was hidden; the set-up runs for the first one only,
    // so a later showing keeps page and zoom.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TQvPrinterPreviewDlg::FormShow()
{
    if (const QScreen* s = screen()) {
        const QRect m = s->availableGeometry();
        setGeometry(m.left() + 20, m.top() + 20, std::max(200, m.width() - 50), std::max(150, m.height() - 100));
    }
    ScaleCombo->clear();
    for (const char* z : kPreviewZooms) ScaleCombo->addItem(QString::fromLatin1(z));
    const int ppi = ScreenPixelsPerInch();
    // Positions in kPreviewZooms: 3 is 100%, 2 is 150% and 1 is 200%. A screen of 192 pixels per
    // inch thus starts at 200%.
    ScaleCombo->setCurrentIndex(ppi < 144 ? 3 : ppi < 192 ? 2 : 1);
    const int count = FPrinter ? FPrinter->PageCount() : 0;
    SetTotalPages(count);
    // SetTotalPages may already have moved the spin box to 1 and so set the page. Going back to 0
    // gets SetCurrentPage past its equality test, so buttons and sheet are brought up to date in
    // any case.
    FCurrentPage = 0;
    SetCurrentPage(1);
    btnPrint->setText(PrintText);
    btnSetup->setText(SetupText);
    CloseBtn->setText(CloseText);
    setWindowTitle(CaptionText);
    // Applies the zoom selected above, which has only filled the box so far.
    ScaleComboExit();
}

void TQvPrinterPreviewDlg::SetTotalPages(int value)
{
    if (value == FTotalPages) return;
    FTotalPages = value;
    PageSpin->setRange(value > 0 ? 1 : 0, std::max(value, 0));
}

void TQvPrinterPreviewDlg::SetCurrentPage(int value)
{
    if (value == FCurrentPage) return;
    FCurrentPage = value;
    const int count = FPrinter ? FPrinter->PageCount() : 0;
    NextPageBtn->setEnabled(value < count);
    PrevPageBtn->setEnabled(value > 1);
    // Without the blocker, setValue would signal a change and call this method again.
    const QSignalBlocker block(PageSpin);
    PageSpin->setValue(value);
    MainPagePanel->update();
}

void TQvPrinterPreviewDlg::PrevPageBtnClick()
{
    if (FCurrentPage >= 2)
        SetCurrentPage(FCurrentPage - 1);
    else
        PrevPageBtn->setEnabled(false);
}

void TQvPrinterPreviewDlg::NextPageBtnClick()
{
    const int count = FPrinter ? FPrinter->PageCount() : 0;
    if (FCurrentPage < count)
        SetCurrentPage(FCurrentPage + 1);
    else
        NextPageBtn->setEnabled(false);
}

void TQvPrinterPreviewDlg::ScaleComboExit()
{
    // SetScale writes to the box while its text is being applied; the flag keeps a nested call
    // from reading half-changed text.
    if (FApplying) return;
    FApplying = true;
    QString text = ScaleCombo->currentText().trimmed();
    // A number counts with or without a percent sign, but the sign must be single and last: "75",
    // "75%" and "75 %" give 75, while "7%5" puts the current zoom back. A lone "%" passes the test
    // below but fails as a number.
    const int pct = int(text.indexOf(u'%'));
    bool whole = false;
    (void)text.toInt(&whole);
    auto putBack = [&] { ScaleCombo->setEditText(QString::number(FScale) + u'%'); };
    if ((pct >= 0 && pct == text.size() - 1 && text.count(u'%') == 1) || whole) {
        if (text.endsWith(u'%')) text.chop(1);
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // Zero, negative and absurd zooms are no zoom at all: the box shows the current one again.
        if (!ok || v < 1 || v > 1000)
            putBack();
        else
            SetScale(v);
    } else if (text == QLatin1String("Page width"))
        SetScale(-5);
    else if (text == QLatin1String("Text width"))
        SetScale(-4);
    else if (text == QLatin1String("Whole Page"))
        SetScale(-3);
    else
        putBack();
    FScaleIdx = ScaleCombo->currentIndex();
    FApplying = false;
}

void TQvPrinterPreviewDlg::ScaleComboChange()
{
    const int idx = ScaleCombo->currentIndex();
    // The signal also comes for the entry already chosen, and such a repeat is dropped while the
    // box has focus. A typed zoom leaves FScaleIdx at -1, so any entry picked after it is applied.
    if (ScaleCombo->hasFocus() && idx == FScaleIdx) return;
    ScaleComboExit();
    FScaleIdx = idx;
}

bool TQvPrinterPreviewDlg::eventFilter(QObject* o, QEvent* e)
{
    if (o == ScrollBox->viewport() && e->type() == QEvent::Resize && FShown) {
        // In a fit mode the percentage is worked out again for the new viewport size; a fixed zoom
        // only needs the sheet centred again.
        if (FRealIdx < 0) {
            const int keep = FRealIdx;
            FScale = 0;
            SetScale(keep);
        } else
            Layout();
    } else if ((o == ScaleCombo->lineEdit() || o == ScaleCombo) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // The typed text counts as typed, not as the list item that was selected before.
            const QString typed = ScaleCombo->currentText();
            // Clearing the selection also clears the edit text, hence the copy taken before it and
            // put back after. The index of -1 is what resizeEvent later recognises as a typed
            // zoom.
            ScaleCombo->setCurrentIndex(-1);
            ScaleCombo->setEditText(typed);
            ScaleComboExit();
            // The key is used up here, so neither the box nor the dialog acts on Enter as well.
            return true;
        }
    } else if (o == ScaleCombo->lineEdit() && e->type() == QEvent::FocusOut)
        ScaleComboExit();
    // Resize and focus events are only observed above and still reach their widgets.
    return QDialog::eventFilter(o, e);
}

void TQvPrinterPreviewDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (FShown && ScaleCombo->currentIndex() < 0 && FRealIdx >= 0) Layout();
}

void TQvPrinterPreviewDlg::SetScale(int value)
{
    // FScale is a percentage, so once a zoom is set a fit mode never equals it and is computed
    // anew on each call.
    if (value == FScale) return;
    QScrollBar* h = ScrollBox->horizontalScrollBar();
    QScrollBar* v = ScrollBox->verticalScrollBar();
    // The scroll position is kept as a fraction, because the maximum changes with the zoom: 300 of
    // 600 is 0.5 and becomes 500 of 1000. A bar with nothing to scroll counts as 0.
    const double fh = h->maximum() > 0 ? double(h->value()) / h->maximum() : 0;
    const double fv = v->maximum() > 0 ? double(v->value()) / v->maximum() : 0;
    FRealIdx = value;
    int pct = value;
    if (value < 0) {
        const QSize client = ScrollBox->viewport()->size();
        const double ppmm = PixelsPerMM();
        // The percentage at which a length in hundredths of a millimetre fills the given pixels:
        // 794 pixels for 21000 at 3.78 pixels per millimetre give 100. Cutting off the fraction
        // errs towards the smaller sheet.
        auto fit = [&](int length, int mm100) { return mm100 > 0 ? int(length * 10000.0 / (ppmm * mm100)) : 100; };
        const int pageW = FPrinter ? FPrinter->PageWidth() : 21000;
        const bool landscape = FPrinter && FPrinter->Device().Landscape();
        // Whole page fits one side only: the width for landscape, the height for portrait.
        if (value == -5 || (value == -3 && landscape))
            pct = fit(client.width(), SheetWidth());
        else if (value == -4)
            pct = fit(client.width(), pageW);
        else
            pct = fit(client.height(), SheetHeight());
        // A very small viewport would otherwise give 0% and no sheet.
        pct = std::max(1, pct);
    }
    FScale = pct;
    FScaleIdx = -1;
    // Fit modes show their result too, so choosing "Page width" may leave "83%" in the box.
    ScaleCombo->setEditText(QString::number(pct) + u'%');
    h->setValue(0);
    v->setValue(0);
    // Has to come before the scroll positions are restored, since the new sheet size sets the
    // bars' maximum.
    Layout();
    h->setValue(int(std::lround(fh * h->maximum())));
    v->setValue(int(std::lround(fv * v->maximum())));
}

void TQvPrinterPreviewDlg::Layout()
{
    // FScale is 0 until the first zoom is applied; the minimum of one pixel covers that.
    const QSize sheet(std::max(1, ToScreenX(SheetWidth())), std::max(1, ToScreenY(SheetHeight())));
    const QSize client = ScrollBox->viewport()->size();
    QWidget* holder = ScrollBox->widget();
    // The holder is at least as large as the viewport, which leaves room to centre a small sheet:
    // 794 pixels in a view of 1000 start at 103. A larger sheet starts at 0 and scrolls.
    holder->resize(std::max(sheet.width(), client.width()), std::max(sheet.height(), client.height()));
    MainPagePanel->setGeometry(QRect(QPoint(0, 0), sheet));
    PagesPanel->setGeometry(QRect(QPoint(std::max(0, (client.width() - sheet.width()) / 2),
                                         std::max(0, (client.height() - sheet.height()) / 2)),
                                  sheet));
    MainPagePanel->update();
}

void TQvPrinterPreviewDlg::PaintPage(QPainter& p)
{
    const QRect all = MainPagePanel->rect();
    p.fillRect(all, Qt::white);
    if (!FPrinter || FPrinter->PageCount() == 0) return;
    // FCurrentPage counts from 1 and is not checked against the page count when set, so it is
    // limited here.
    const int index = std::clamp(FCurrentPage - 1, 0, FPrinter->PageCount() - 1);
    const TQvPrinterPage* page = FPrinter->Page(index);
    if (!page) return;
    const QRect r = all.adjusted(ToScreenX(FPrinter->LeftMargin()), ToScreenY(FPrinter->TopMargin()),
                                 -ToScreenX(FPrinter->RightMargin()), -ToScreenY(FPrinter->BottomMargin()));
    // The frame in the recording device's pixels, with 2540 hundredths of a millimetre to the
    // inch: 21000 at 600 pixels per inch is about 4961.
    const double fw = page->FrameWidth() * double(std::max(1, page->Caps().LogPixelsX)) / 2540.0;
    const double fh = page->FrameHeight() * double(std::max(1, page->Caps().LogPixelsY)) / 2540.0;
    if (fw <= 0 || fh <= 0 || r.isEmpty()) return;
    p.save();
    // The clip is given in sheet coordinates and so must be set before the painter is moved and
    // scaled. It keeps drawing out of the margins.
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(r.topLeft());
    // The page is drawn in its device's pixels and shrunk to the area between the margins. With
    // 794 screen pixels for 4961 device pixels the factor is 0.16.
    p.scale(r.width() / fw, r.height() / fh);
    QvDrawPrinterPage(p, *page);
    p.restore();
}

bool TQvPrinterPreviewDlg::RunPrintDialog(int& fromPage, int& toPage)
{
    QPrinter* printer = FPrinter ? FPrinter->Device().QtPrinter() : nullptr;
    if (!printer) return false;
    QPrintDialog dlg(printer, this);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The upper limit stays at 1 for an empty document, so the range is never reversed.
    dlg.setMinMax(1, std::max(1, FPrinter->PageCount()));
    if (dlg.exec() != QDialog::Accepted) return false;
    fromPage = printer->fromPage();
    toPage = printer->toPage();
    return true;
}

void TQvPrinterPreviewDlg::PrintBtnClick()
{
    if (!FPrinter) return;
    int from = 0, to = 0;
    if (!RunPrintDialog(from, to)) return;
    const int count = FPrinter->PageCount();
    // Zero means no range was given and selects the whole document. With 10 pages, 3 to 99 becomes
    // 3 to 10.
    if (from <= 0) from = 1;
    if (to <= 0 || to > count) to = count;
    FPrinter->PrintPages(from, to);
}

bool TQvPrinterPreviewDlg::RunPageSetupDialog()
{
    QPrinter* printer = FPrinter ? FPrinter->Device().QtPrinter() : nullptr;
    if (!printer) return false;
    QPageSetupDialog dlg(printer, this);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The dialog changes the QPrinter directly, while the device keeps its own orientation flag
    // and applies it to a rebuilt printer, so the choice is copied back.
    FPrinter->Device().SetLandscape(printer->pageLayout().orientation() == QPageLayout::Landscape);
    return true;
}

void TQvPrinterPreviewDlg::btnSetupClick()
{
    // Closes the preview with a result that is neither Accepted (1) nor Rejected (0), so the
    // caller can tell a changed set-up from a plain close.
    if (RunPageSetupDialog()) done(3);
}
