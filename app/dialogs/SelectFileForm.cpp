#include "SelectFileForm.h"

#include "DialogEnvironment.h"
#include "DigitsEdit.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor kSilver = 0xC0C0C0;

int Channel(TColor C, int Shift) { return int((C >> Shift) & 0xFF); }
TColor FromChannels(int R, int G, int B) { return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16); }

// Floor division: a channel below silver moves down by whole steps, as the stored colours were made.
int FloorDiv(int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

class TRowDelegate : public QStyledItemDelegate {
public:
    TRowDelegate(TSelectFileForm* Form) : QStyledItemDelegate(Form), FForm(Form) {}
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const TSelectFileColors c = FForm->Colors();
        const bool selected = Option.state & QStyle::State_Selected;
        const QRect r = Option.rect;
        P->save();
        if (selected) {
            P->fillRect(r, ColorToQColor(c.SelBack));
            P->setPen(ColorToQColor(c.SelFrame));
            P->drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            P->fillRect(r, ColorToQColor(c.Back));
        }
        QFont f = Option.font;
        f.setBold(false);
        P->setFont(f);
        P->setPen(ColorToQColor(selected ? c.SelText : c.Text));
        P->drawText(r.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    Index.data(Qt::DisplayRole).toString());
        P->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), FForm->RowHeight());
    }

private:
    TSelectFileForm* FForm;
};

// The column where the token at the caret starts (the caret's column when no token covers it).
int TokenStartAtCaret(TQvCustomMemo& Memo) {
    const int x = Memo.CurX();
    const QString token = Memo.TokenAtCursor();
    if (token.isEmpty()) return x;
    const QString line = Memo.LineText(Memo.CurY());
    for (int i = std::min(x, int(line.size())); i >= 0; --i)
        if (line.mid(i, token.size()) == token && i + token.size() >= x) return i;
    return x;
}

}  // namespace

TColor BlendWithSilver(TColor A, int Percent) {
    // A system colour blends by its present value.
    A = ColorToRGB(A);
    // Round(Percent * 2.55) in whole numbers, halves to even as the stored colours were computed (90 % gives 230,
    // 70 % gives 178); the floating product would land on either side of the half.
    const int n = Percent * 255;
    int a = n / 100;
    if (n % 100 > 50 || (n % 100 == 50 && (a & 1))) ++a;
    auto mix = [&](int Shift) {
        const int s = Channel(kSilver, Shift);
        return s + FloorDiv((Channel(A, Shift) - s) * a, 256);
    };
    return FromChannels(mix(0), mix(8), mix(16));
}

TColor SelectedFrameColor(TColor Back) {
    Back = ColorToRGB(Back);
    auto darker = [&](int Shift) {
        const int c = Channel(Back, Shift);
        return std::max(0, int(std::lround(c - (255 - c) * 40 / 100.0)));
    };
    return FromChannels(darker(0), darker(8), darker(16));
}

TSelectFileForm::TSelectFileForm(QWidget* Owner)
    : QDialog(Owner ? Owner : DialogEnvironment().MainWindow.data(), Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SelectFileForm"));
    resize(577, 239);
    setFont(QApplication::font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListFiles = new QListWidget(this);
    ListFiles->setObjectName(QStringLiteral("ListFiles"));
    ListFiles->setFrameShape(QFrame::NoFrame);
    ListFiles->setUniformItemSizes(true);
    ListFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListFiles->setItemDelegate(new TRowDelegate(this));
    // The window is exactly as large as its rows: no minimum of the list's own.
    ListFiles->setMinimumSize(1, 1);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    ListFiles->installEventFilter(this);
    layout->addWidget(ListFiles);
    installEventFilter(this);
    connect(ListFiles, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        ListFiles->setCurrentItem(Item);
        RunSelected();
    });
}

TSelectFileForm::~TSelectFileForm() = default;

int TSelectFileForm::RowHeight() const {
    const int dpi = MainDpi ? MainDpi() : 96;
    return (17 * dpi + 48) / 96;
}

void TSelectFileForm::SetRows(std::vector<TRow> Rows) {
    FRows = std::move(Rows);
    ListFiles->clear();
    for (const TRow& r : FRows) ListFiles->addItem(r.Text);
}

void TSelectFileForm::PrepareShow() {
    FClosing = false;
    if (ListFiles->count() > 0) ListFiles->setCurrentRow(0);
    TQvCustomMemo* memo = ActiveMemo ? ActiveMemo() : nullptr;
    if (!memo) return;
    QWidget* hint = memo->LSPHoverHint();
    const bool hover = hint && hint->isVisible();
    // 1. Colours and font.
    const TQvCustomMemoStyles* def = memo->ActiveSyntax().SyntaxStyles();
    const TColor window = def ? def->LineHighlightColor : memo->BkColor();
    if (def) {
        FColors = {BlendWithSilver(def->BkColor, 90), def->TextColor, BlendWithSilver(def->BkColor, 70),
                   BlendWithSilver(def->TextColor, 90), 0};
    } else {
        FColors = {BlendWithSilver(memo->BkColor(), 90), memo->FontColor(), BlendWithSilver(memo->SelBkColor(), 70),
                   BlendWithSilver(memo->SelColor(), 90), 0};
    }
    FColors.SelFrame = SelectedFrameColor(FColors.SelBack);
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorToQColor(window));
    p.setColor(QPalette::Base, ColorToQColor(window));
    setPalette(p);
    ListFiles->setPalette(p);
    QFont f = ListFiles->font();
    f.setFamily(memo->Font().family());
    if (hover) f.setPointSizeF(QApplication::font().pointSizeF());
    else if (memo->Font().pointSizeF() > 0) f.setPointSizeF(memo->Font().pointSizeF());
    else f.setPixelSize(memo->Font().pixelSize());
    ListFiles->setFont(f);
    // 2. Size.
    const QFontMetrics fm(f);
    int widest = 0;
    for (const TRow& r : FRows) widest = std::max(widest, fm.horizontalAdvance(r.Text));
    const int dpi = MainDpi ? MainDpi() : 96;
    const int w = widest + 50 * (dpi / 96);
    const int h = std::max(1, int(FRows.size())) * RowHeight();
    setMinimumSize(1, 1);
    resize(w, h);
    // 3. Place.
    if (hover) {
        const QRect hr(hint->mapToGlobal(QPoint(0, 0)), hint->size());
        move(hr.left(), hr.bottom() + 1);
        return;
    }
    const QPoint origin = memo->mapToGlobal(QPoint(0, 0));
    // The text area: the editor without its document map and its vertical scroll bar.
    QRect area = memo->EditorRect(false);
    if (QScrollBar* sb = memo->VertScrollBar(); sb && sb->isVisible()) area.setRight(std::min(area.right(), sb->x() - 1));
    area.translate(origin);
    const int cell = memo->CellSizeRec().W;
    const int lineH = memo->CellSizeRec().H;
    int left = origin.x() + memo->GutterWidth() + memo->TextLength(memo->CurY(), TokenStartAtCaret(*memo)) -
               cell * memo->LeftCol();
    if (left + w > area.right()) left = area.right() - w - 5;
    const int row = memo->GetRowFromLine(memo->CurY()) + 1;
    int top = lineH * row + origin.y() + 1 + memo->RulerHeight();
    if (top + h > area.bottom()) top = top - h - lineH - 1;
    top = std::max(top, area.top());
    move(left, top);
}

int TSelectFileForm::Execute() {
    PrepareShow();
    return exec();
}

void TSelectFileForm::ShowModeless() {
    PrepareShow();
    setModal(false);
    show();
}

bool TSelectFileForm::RunSelected() {
    if (TQvCustomMemo* memo = ActiveMemo ? ActiveMemo() : nullptr) {
        if (QWidget* hint = memo->LSPHoverHint(); hint && hint->isVisible()) hint->hide();
        const int index = ListFiles->currentRow();
        if (index >= 0 && index < int(FRows.size())) {
            const TRow& row = FRows[size_t(index)];
            if (row.Action) {
                const TLSPCodeActionEntry& a = *row.Action;
                if (Runner) {
                    if (a.edit) Runner->LSPApplyChanges(*a.edit);
                    else if (a.command) Runner->LSPSendExecuteCommand(memo, *a.command);
                    else Runner->LSPSendCodeActionResolve(memo, a);
                }
            } else if (row.Location) {
                if (row.Location->Path.isEmpty()) return false;
                FClosing = true;
                hide();
                if (OpenLocation) OpenLocation(row.Location->Path, row.Location->range.start);
            }
        }
    }
    FClosing = true;
    done(QDialog::Accepted);
    return true;
}

void TSelectFileForm::Cancel() {
    if (FClosing) return;
    FClosing = true;
    done(QDialog::Rejected);
}

bool TSelectFileForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        const int row = ListFiles->currentRow();
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RunSelected();
            return true;
        case Qt::Key_Escape:
            Cancel();
            return true;
        case Qt::Key_Up:
            if (row > 0) ListFiles->setCurrentRow(row - 1);
            return true;
        case Qt::Key_Down:
            if (row + 1 < ListFiles->count()) ListFiles->setCurrentRow(row + 1);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TSelectFileForm::changeEvent(QEvent* Event) {
    // Losing the activation cancels, once.
    if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) Cancel();
    QDialog::changeEvent(Event);
}

// ---- formatting options ----

TFormattingOptionsForm::TFormattingOptionsForm(QWidget* Owner)
    : QDialog(Owner ? Owner : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("FormattingOptionsForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(336, 235);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* content = new QVBoxLayout(Shape1);
    content->setContentsMargins(16, 10, 16, 10);
    Label1 = new QLabel(Shape1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    content->addWidget(Label1);
    auto* tab = new QHBoxLayout;
    Label2 = new QLabel(Shape1);
    Edit1 = new TDigitsEdit(Shape1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(60);
    Label2->setBuddy(Edit1);
    tab->addWidget(Label2);
    tab->addWidget(Edit1);
    tab->addStretch(1);
    content->addLayout(tab);
    auto box = [&](const char* Name, bool On) {
        auto* c = new QCheckBox(Shape1);
        c->setObjectName(QLatin1String(Name));
        c->setChecked(On);
        content->addWidget(c);
        return c;
    };
    cbInsertSpaces = box("cbInsertSpaces", true);
    cbTrimTrailingSpaces = box("cbTrimTrailingSpaces", true);
    cbInsertFinalNewline = box("cbInsertFinalNewline", false);
    cbTrimFinalNewlines = box("cbTrimFinalNewlines", true);
    content->addStretch(1);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    scGPPanel2->setFixedHeight(41);
    auto* bar = new QHBoxLayout(scGPPanel2);
    bar->setContentsMargins(12, 6, 12, 6);
    bar->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), scGPPanel2);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), scGPPanel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    outer->addWidget(scGPPanel2);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    PaintDialogAreas(Shape1, scGPPanel2);
}

void TFormattingOptionsForm::showEvent(QShowEvent* Event) {
    const TDialogEnvironment& env = DialogEnvironment();
    const QString misc = QStringLiteral("Misc");
    setWindowTitle(env.Caption(env.Text(misc, QStringLiteral("507"))));
    btnOk->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("100")));
    btnCancel->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("101")));
    Label1->setText(env.Text(misc, FFormatSelection ? QStringLiteral("509") : QStringLiteral("508")));
    Label2->setText(env.Text(misc, QStringLiteral("514")));
    cbTrimTrailingSpaces->setText(env.Text(misc, QStringLiteral("510")));
    cbInsertFinalNewline->setText(env.Text(misc, QStringLiteral("511")));
    cbTrimFinalNewlines->setText(env.Text(misc, QStringLiteral("512")));
    cbInsertSpaces->setText(env.Text(misc, QStringLiteral("513")));
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
}
