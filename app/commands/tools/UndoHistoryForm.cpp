/*
 * Shows an editor's undo list as rows and lets the user undo, redo or revert from there. The
 * constructor fills the list once, one row per step at the same index, plus a last row for the
 * state before them. An item's text is not shown but marks its kind: empty for a single step, ","
 * for a group's head, "." for a member, "-" for the last row. Painting reads the current and saved
 * positions afresh, so after a change the buttons' handlers only call UpdateButtons, which also
 * repaints.
 */
#include "UndoHistoryForm.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/undo/QvMemoUndo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Passes drawing and row height on to the form, because a row's look depends on the undo list and
// not only on the item.
class TUndoRowDelegate : public QStyledItemDelegate {
public:
    TUndoRowDelegate(const TUndoHistoryForm* Form, QObject* Parent) : QStyledItemDelegate(Parent), FForm(Form) {}
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        FForm->PaintRow(*P, Option.rect, Index.row(), Option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, FForm->RowHeight()}; }

private:
    const TUndoHistoryForm* FForm;
};

QColor UndoRgb(int R, int G, int B) { return QColor(R, G, B); }

}  // namespace

QString TUndoHistoryForm::T(const QString& S, const QString& K, const QString& D) const {
    return FText ? FText(S, K, D) : D;
}

TUndoHistoryForm::TUndoHistoryForm(const TToolText& Text, TQvMemo* Memo, QWidget* Parent)
    : QDialog(Parent), FText(Text), FMemo(Memo) {
    setObjectName(QStringLiteral("UndoHistoryForm"));
    setWindowTitle(T(QStringLiteral("Misc"), QStringLiteral("229"), QString()));
    auto* top = new QVBoxLayout(this);
    lblText = new QLabel(T(QStringLiteral("Misc"), QStringLiteral("230"), QString()), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    top->addWidget(lblText);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setUniformItemSizes(true);
    // setItemDelegate takes no ownership; the list box as parent is what deletes the delegate.
    ListBox->setItemDelegate(new TUndoRowDelegate(this, ListBox));
    ListBox->installEventFilter(this);
    top->addWidget(ListBox, 1);
    auto* buttons = new QHBoxLayout();
    btnUndo = new QPushButton(T(QStringLiteral("Buttons"), QStringLiteral("135"), QStringLiteral(" ")), this);
    btnUndo->setObjectName(QStringLiteral("btnUndo"));
    btnRedo = new QPushButton(T(QStringLiteral("Buttons"), QStringLiteral("140"), QStringLiteral(" ")), this);
    btnRedo->setObjectName(QStringLiteral("btnRedo"));
    btnRevert = new QPushButton(T(QStringLiteral("Buttons"), QStringLiteral("141"), QStringLiteral(" ")), this);
    btnRevert->setObjectName(QStringLiteral("btnRevert"));
    btnClose = new QPushButton(T(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Without auto-default, Enter goes to Close even while one of these has the focus. They start
    // disabled until UpdateButtons has looked at the undo list.
    for (QPushButton* b : {btnUndo, btnRedo, btnRevert}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    btnClose->setDefault(true);
    buttons->addWidget(btnClose);
    top->addLayout(buttons);
    // Three lines of text and the room around them.
    FRowHeight = 3 * QFontMetrics(font()).height() + 10;

    if (TQvUndoList* list = FMemo ? FMemo->UndoList() : nullptr) {
        bool group = false;
        for (int i = 0; i < list->Count(); ++i) {
            // Walking from index 0, "033" opens a group and "032" closes it, and the closing step
            // is still a member. The codes 033, 005, 032, 007 give the rows ",", ".", "." and an
            // empty one. Groups do not nest: a "033" inside an open group is one more member.
            const QString code = list->Get(i)->Action();
            if (group) {
                ListBox->addItem(QStringLiteral("."));
                if (code == QLatin1String("032")) group = false;
            } else if (code == QLatin1String("033")) {
                ListBox->addItem(QStringLiteral(","));
                group = true;
            } else {
                ListBox->addItem(QString());
            }
        }
    }
    // This row's index equals the number of steps, so it can stand for the position where each
    // step is undone. Without an editor it is the only row. The key handling below also relies on
    // it to end a group at the bottom of the list.
    ListBox->addItem(QStringLiteral("-"));
    // Connected after the rows are in, so that filling the list runs none of these handlers.
    connect(ListBox, &QListWidget::currentRowChanged, this, [this](int Row) { RowSelected(Row); });
    connect(ListBox, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { UndoClick(); });
    connect(btnRedo, &QPushButton::clicked, this, [this] { RedoClick(); });
    connect(btnRevert, &QPushButton::clicked, this, [this] { RevertClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    UpdateButtons();
    resize(420, 460);
}

void TUndoHistoryForm::UpdateButtons() {
    TQvUndoList* list = FMemo ? FMemo->UndoList() : nullptr;
    btnRedo->setEnabled(FMemo && FMemo->CanRedo());
    btnUndo->setEnabled(FMemo && FMemo->CanUndo());
    const QListWidgetItem* item = ListBox->currentItem();
    // The current item need not be selected, so both are asked; -1 means no row to revert to.
    // Reverting to the row at Pos() would change nothing, so the button is off there.
    const int row = item && item->isSelected() ? ListBox->row(item) : -1;
    btnRevert->setEnabled(list && row >= 0 && row != list->Pos());
    // Undo, redo and revert move the position but leave the items as they are, so the list has to
    // be told to draw its colours and mark again.
    ListBox->viewport()->update();
}

void TUndoHistoryForm::UndoClick() {
    // FMemo is a QPointer and turns null when the editor is destroyed while this window is open.
    if (!FMemo) return;
    FMemo->Undo();
    UpdateButtons();
}

void TUndoHistoryForm::RedoClick() {
    if (!FMemo) return;
    FMemo->Redo();
    UpdateButtons();
}

void TUndoHistoryForm::RevertClick() {
    const QListWidgetItem* item = ListBox->currentItem();
    const int row = item && item->isSelected() ? ListBox->row(item) : -1;
    if (!FMemo || row < 0) return;
    // The row number can be passed on as it is, because rows and steps share their index.
    FMemo->RevertTo(row);
    UpdateButtons();
}

void TUndoHistoryForm::RowSelected(int Row) {
    // A group behaves like one row: a member selects its head.
    if (!FMoving && Row >= 0 && ListBox->item(Row)->text() == QLatin1String(".")) {
        int head = Row;
        while (head > 0 && ListBox->item(head)->text() != QLatin1String(",")) --head;
        FMoving = true;
        // This emits currentRowChanged and so enters RowSelected again before it returns; FMoving
        // makes that inner call update the buttons only.
        ListBox->setCurrentRow(head);
        FMoving = false;
    }
    UpdateButtons();
}

bool TUndoHistoryForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListBox && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        const int row = ListBox->currentRow();
        const QString kind = row >= 0 ? ListBox->item(row)->text() : QString();
        if (key == Qt::Key_Up && kind == QLatin1String(".")) {
            int head = row;
            while (head > 0 && ListBox->item(head)->text() != QLatin1String(",")) --head;
            ListBox->setCurrentRow(head);
            return true;
        }
        // Down from a head would land on its first member, and RowSelected would send it straight
        // back, so the selection could not leave the group. The loop skips the members instead: in
        // the rows ",", ".", ".", "" it goes from 0 to 3.
        if (key == Qt::Key_Down && kind == QLatin1String(",")) {
            int next = row + 1;
            while (next < ListBox->count() - 1 && ListBox->item(next)->text() == QLatin1String(".")) ++next;
            ListBox->setCurrentRow(std::min(next, ListBox->count() - 1));
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TUndoHistoryForm::PaintRow(QPainter& P, const QRect& Rect, int Row, bool Selected) const {
    TQvUndoList* list = FMemo ? FMemo->UndoList() : nullptr;
    P.fillRect(Rect, palette().color(QPalette::Base));
    if (!list || Row < 0 || Row >= ListBox->count()) return;
    const QRect r = Rect.adjusted(3, 3, -3, -3);
    const QString kind = ListBox->item(Row)->text();
    const int pos = list->Pos(), savePos = list->SavePos();
    const bool head = kind == QLatin1String(",");
    QColor back, title(Qt::black), desc;
    // Members keep their pale colours even when selected, since the head stands for the whole
    // group.
    if (Selected && kind != QLatin1String(".")) {
        back = palette().color(QPalette::Highlight);
        title = desc = palette().color(QPalette::HighlightedText);
    } else if (kind == QLatin1String(".")) {
        back = UndoRgb(0xFF, 0xF0, 0xD2);
        title = desc = UndoRgb(0xD7, 0xC8, 0x8C);
    } else if (kind == QLatin1String("-")) {
        back = UndoRgb(0xF0, 0xF0, 0xF0);
        title = desc = UndoRgb(0xA0, 0xA0, 0xA0);
    } else if (Row >= savePos && savePos >= pos) {
        // Steps that are both saved and still applied. With Pos 0 and SavePos 2, rows 2 and below
        // come here, while 0 and 1, applied after the save, take the next branch.
        back = head ? UndoRgb(0xA0, 0xD2, 0x8C) : UndoRgb(0xA0, 0xF0, 0x8C);
        desc = UndoRgb(0x64, 0x78, 0x3C);
    } else if (Row >= pos || Row >= savePos) {
        // Applied or saved, but not both in the sense above. With Pos 3 and SavePos 1, rows 1 and
        // 2 are undone yet belong to the saved state, so they come here along with the rows after
        // them; row 0 is left for the last branch.
        back = head ? UndoRgb(0xFF, 0xDC, 0x8C) : UndoRgb(0xFA, 0xFA, 0xB4);
        desc = UndoRgb(0x78, 0x78, 0x3C);
    } else {
        back = head ? UndoRgb(0xDC, 0xC8, 0xC8) : UndoRgb(0xF0, 0xF0, 0xF0);
        desc = QColor(Qt::gray);
    }
    P.fillRect(r, back);
    P.save();
    // The mark stands at the current position: rows above it are undone, this one and those below
    // are applied.
    if (Row == pos) {
        QFont big = font();
        // 32 pixels at 96 dpi, so 48 at 144 dpi; a pixel size must be above zero, hence the lower
        // bound.
        big.setPixelSize(std::max(1, int(32 * P.device()->logicalDpiY() / 96.0)));
        P.setFont(big);
        P.setPen(Selected ? QColor(Qt::white) : QColor(Qt::gray));
        P.drawText(QPoint(r.left() + 5, r.top() + 1 + QFontMetrics(big).ascent()), QStringLiteral("\u00BB"));
    }
    QString titleText, descText;
    if (kind == QLatin1String("-")) {
        titleText = T(QStringLiteral("UndoActions"), QStringLiteral("037"), QString());
        descText = T(QStringLiteral("UndoActions"), QStringLiteral("038"), QString());
    } else {
        const TUndo* u = list->Get(Row);
        // The action code itself is the default, so a step without a translated name still shows
        // something.
        titleText = u ? T(QStringLiteral("UndoActions"), u->Action(), u->Action()) : QString();
        descText = u ? u->ActionText() : QString();
    }
    QFont bold = font();
    bold.setBold(true);
    P.setFont(bold);
    P.setPen(title);
    const QFontMetrics bm(bold);
    P.drawText(QPoint(r.left() + 30, r.top() + 4 + bm.ascent()), titleText);
    P.setFont(font());
    P.setPen(desc);
    const QFontMetrics fm(font());
    // The 32 taken off the width are the 30 pixels kept free for the mark and 2 at the right edge.
    P.drawText(QRect(r.left() + 30, r.top() + 4 + bm.height() + 2, r.width() - 32, fm.height()),
               Qt::AlignLeft | Qt::AlignTop, fm.elidedText(descText, Qt::ElideRight, r.width() - 32));
    P.restore();
}
