// TSynForm's single-setting surfaces: the hints page (list drawing, type box, the two editors rebuilding the
// selected line, New, Del, Sort, the conversions, the paste turns), the block and fold tabs' commands, the option
// grids' drop-downs and the default-extension box. The rules are SynPages' (model library).
#include "SynForm.h"

#include "SynListPages.h"
#include "SynLook.h"
#include "model/SynPages.h"

#include "platform/WindowStyle.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Each handler changes a list widget and the matching part of FDef together, then calls
// SetModified, so row i on screen and entry i in the definition stay the same thing.
// BuildOptionCommands connects the widgets to these handlers. On the hints page a selected line is
// split into the editors by HintsListClick, and typing there goes back through UpdateHintLine and
// SyncHints. FHintFilling separates the two directions: while it is set, changes to the editors
// are not written to the line. Signal blockers do the same for the lists while rows are added,
// moved or removed.
const QString kOptTessaly = QStringLiteral("Tessaly");

// The value column of an option grid: free text everywhere; rows with choices get an editable drop-down of at
// most 12 visible entries. Every keystroke and every choice is stored at once.
class TSynGridDelegate : public QStyledItemDelegate {
public:
    TSynGridDelegate(QTableWidget* Grid, std::function<QStringList(const QString&)> Choices)
        : QStyledItemDelegate(Grid), FGrid(Grid), FChoices(std::move(Choices)) {}

    // The label in column 0 of the same row decides the editor: a label with choices gets the
    // drop-down, a missing label or an empty list gets a plain line edit. Column 0 itself gets no
    // editor, which makes the labels read-only.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        if (Index.column() != 1) return nullptr;
        const QTableWidgetItem* label = FGrid->item(Index.row(), 0);
        const QStringList choices = label ? FChoices(label->text()) : QStringList();
        if (choices.isEmpty()) {
            auto* e = new QLineEdit(Parent);
            e->setFrame(false);
            // textEdited fires for the user's typing but not for setText, so filling the editor
            // commits nothing. The cast is needed because createEditor is const while the
            // commitData signal is not.
            connect(e, &QLineEdit::textEdited, this, [this, e] { Q_EMIT const_cast<TSynGridDelegate*>(this)->commitData(e); });
            return e;
        }
        auto* c = new QComboBox(Parent);
        c->setObjectName(QStringLiteral("GridChoices"));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(12);
        c->addItems(choices);
        // Connected after addItems, because filling an empty box makes its first entry current and
        // would emit the signal. Unlike textEdited above, this signal also follows changes made by
        // code, hence the blocker in setEditorData.
        connect(c, &QComboBox::currentTextChanged, this,
                [this, c] { Q_EMIT const_cast<TSynGridDelegate*>(this)->commitData(c); });
        return c;
    }
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        const QString text = Index.data(Qt::EditRole).toString();
        if (auto* c = qobject_cast<QComboBox*>(Editor)) {
            const QSignalBlocker block(c);
            // The list position is set first and the text last, so that a stored value outside the
            // choices is still shown: with no match, at is -1, the index stays where it was and
            // the edit field gets the stored text.
            const int at = c->findText(text);
            if (at >= 0) c->setCurrentIndex(at);
            c->setEditText(text);
        } else if (auto* e = qobject_cast<QLineEdit*>(Editor)) {
            // After each committed keystroke the view hands the changed cell back to the open
            // editor. Setting an equal text again would move the cursor to the end while the user
            // types in the middle.
            if (e->text() != text) e->setText(text);
        }
    }
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        QString text;
        if (auto* c = qobject_cast<QComboBox*>(Editor)) text = c->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(Editor)) text = e->text();
        // The view also commits when an editor loses focus; an unchanged text is then not set
        // again.
        if (Model->data(Index, Qt::EditRole).toString() != text) Model->setData(Index, text, Qt::EditRole);
    }

private:
    QTableWidget* FGrid;
    std::function<QStringList(const QString&)> FChoices;
};

// A hint line: etched frame, the number at x = left + w, the edit part at 4 w, the memo part below it in a colour
// blended 178/256 from the text towards the background.
class TSynHintDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole row itself, without the base class. A selected row takes the highlight
    // colours; otherwise a chosen style supplies its window colours, and the system style gets
    // fixed black on white whatever the palette says.
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QPalette& pal = Option.palette;
        const bool selected = Option.state & QStyle::State_Selected;
        QColor back, text;
        if (selected) {
            back = pal.highlight().color();
            text = pal.highlightedText().color();
        } else if (!WindowStyles::IsSystemStyle()) {
            back = pal.window().color();
            text = pal.windowText().color();
        } else {
            back = Qt::white;
            text = Qt::black;
        }
        P->save();
        QRect r = Option.rect;
        P->fillRect(r, back);
        P->setPen(pal.light().color());
        P->drawLine(r.topLeft(), r.topRight());
        P->drawLine(r.topLeft(), r.bottomLeft());
        P->setPen(pal.dark().color());
        P->drawLine(r.bottomLeft(), r.bottomRight());
        r.adjust(3, 3, -3, -3);
        const QString line = Index.data(Qt::DisplayRole).toString();
        const QString name = SynPages::HintDrawnName(line);
        const SynPages::THintParts parts = SynPages::SplitHintLine(line);
        P->setFont(Option.font);
        const QFontMetrics fm(Option.font);
        // The drawn name's width w is the horizontal unit and a sixth of the font height the
        // vertical gap. With h = 18 and q = 3 the row is 54 high and 48 inside the frame: the edit
        // part starts 3 below the inner top, the memo part 18 + 9 = 27 below it and ends at 45. A
        // wider name moves both texts to the right.
        const int h = fm.height(), w = fm.horizontalAdvance(name), q = h / 6;
        P->setPen(text);
        P->drawText(QPoint(r.left() + w, r.top() + r.height() / 2 - h / 2 - 1 + fm.ascent()), name);
        P->drawText(QPoint(r.left() + 4 * w, r.top() + q + fm.ascent()), parts.Edit);
        // The text colour weighs 178/256. Floor rounds down for negative differences too: black
        // text on white gives 255 + floor(-177.3) = 77, where plain truncation would give 78.
        auto blend = [](int t, int b) { return b + int(std::floor((t - b) * 178 / 256.0)); };
        P->setPen(QColor(blend(text.red(), back.red()), blend(text.green(), back.green()), blend(text.blue(), back.blue())));
        P->drawText(QPoint(r.left() + 4 * w, r.top() + h + 3 * q + fm.ascent()), parts.Memo);
        P->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        // Two text lines with their gaps need about two and a half font heights, plus 6 pixels of
        // inset; paint counts on this height.
        s.setHeight(3 * QFontMetrics(Option.font).height());
        return s;
    }
};

QString memoText(const QPlainTextEdit* Memo) { return Memo->toPlainText(); }

}  // namespace

// Needs the widgets and actions to exist already, and is meant to run once: a second run would
// connect every handler twice, so that one click on Add would ask for two names. Each delegate is
// a child of its grid, since setItemDelegate does not take ownership.
void TSynForm::BuildOptionCommands() {
    SyntaxOptionTree->setItemDelegate(new TSynGridDelegate(SyntaxOptionTree, &SynPages::SyntaxOptionChoices));
    FoldOptionTree->setItemDelegate(new TSynGridDelegate(FoldOptionTree, &SynPages::FoldOptionChoices));
    // These rows have no choices, so each cell is edited as free text.
    MultiHighlightTree->setItemDelegate(new TSynGridDelegate(MultiHighlightTree, [](const QString&) { return QStringList(); }));
    BlockTree->setItemDelegate(new TSynGridDelegate(BlockTree, &SynPages::BlockChoices));
    FoldingTree->setItemDelegate(new TSynGridDelegate(FoldingTree, &SynPages::FoldChoices));

    // Hints.
    HintsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    HintsList->setItemDelegate(new TSynHintDelegate(HintsList));
    HintsEdit->setObjectName(QStringLiteral("HintsEdit"));
    HintsMemo->setObjectName(QStringLiteral("HintsMemo"));
    cboHintType->setObjectName(QStringLiteral("cboHintType"));
    connect(HintsList, &QListWidget::currentRowChanged, this, [this] { HintsListClick(); });
    // A click on the row that is already current does not emit currentRowChanged, so this
    // connection is what reloads the editors then. A click on another row runs the handler twice,
    // which just fills in the same texts again.
    connect(HintsList, &QListWidget::itemClicked, this, [this] { HintsListClick(); });
    // activated comes from the user's choice alone; setCurrentIndex does not emit it.
    // HintsListClick therefore calls cboHintTypeChange itself to get the labels right.
    connect(cboHintType, &QComboBox::activated, this, [this] { cboHintTypeChange(true); });
    // textChanged rather than textEdited, because texts set by the paste turns must reach the line
    // as well. The flag keeps out the changes made while a line is being loaded.
    connect(HintsEdit, &QLineEdit::textChanged, this, [this] {
        if (!FHintFilling) UpdateHintLine();
    });
    connect(HintsMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!FHintFilling) UpdateHintLine();
    });
    HintsEdit->installEventFilter(this);
    HintsMemo->installEventFilter(this);
    connect(btnHintNew, &QPushButton::clicked, this, &TSynForm::HintNew);
    connect(BtnHintsDelete, &QPushButton::clicked, this, &TSynForm::HintsDelete);
    connect(btnHintsSort, &QPushButton::clicked, this, &TSynForm::HintsSort);
    connect(btnConvertToHint1, &QPushButton::clicked, this, [this] { ConvertHints(0); });
    connect(btnConvertToHint2, &QPushButton::clicked, this, [this] { ConvertHints(1); });
    connect(btnConvertToHint3, &QPushButton::clicked, this, [this] { ConvertHints(2); });

    // Blocks and folds: Add, Delete, Sort, Up, Down, Help.
    const char* names[6] = {"Add", "Delete", "Sort", "Up", "Down", "Help"};
    // Position i means the same command in names, BlockActions and FoldActions, and the
    // connections below use these positions too; a changed order has to be changed in all of them.
    for (int i = 0; i < 6; ++i) {
        BlockActions[i]->setObjectName(QStringLiteral("Block") + QLatin1String(names[i]));
        FoldActions[i]->setObjectName(QStringLiteral("Fold") + QLatin1String(names[i]));
        BlockActions[i]->setEnabled(true);
        FoldActions[i]->setEnabled(true);
    }
    connect(BlockActions[0], &QAction::triggered, this, &TSynForm::BlockAdd);
    connect(BlockActions[1], &QAction::triggered, this, &TSynForm::BlockDelete);
    connect(BlockActions[2], &QAction::triggered, this, &TSynForm::BlockSort);
    connect(BlockActions[3], &QAction::triggered, this, [this] { BlockMove(-1); });
    connect(BlockActions[4], &QAction::triggered, this, [this] { BlockMove(1); });
    connect(BlockActions[5], &QAction::triggered, this, [this] { ShowHelpTopic(QStringLiteral("?Block.html"), 51); });
    connect(FoldActions[0], &QAction::triggered, this, &TSynForm::FoldAdd);
    connect(FoldActions[1], &QAction::triggered, this, &TSynForm::FoldDelete);
    connect(FoldActions[2], &QAction::triggered, this, &TSynForm::FoldSort);
    connect(FoldActions[3], &QAction::triggered, this, [this] { FoldMove(-1); });
    connect(FoldActions[4], &QAction::triggered, this, [this] { FoldMove(1); });
    connect(FoldActions[5], &QAction::triggered, this, [this] { ShowHelpTopic(QStringLiteral("?Folding.html"), 52); });

    // Default extensions.
    txtDefaultExt->setObjectName(QStringLiteral("txtFileExtensions"));
    btnExtAdd->setObjectName(QStringLiteral("btnFileExtensionsAdd"));
    btnExtDelete->setObjectName(QStringLiteral("btnFileExtensionsDelete"));
    txtDefaultExt->installEventFilter(this);
    connect(btnExtAdd, &QPushButton::clicked, this, &TSynForm::ExtensionAdd);
    connect(btnExtDelete, &QPushButton::clicked, this, &TSynForm::ExtensionDelete);
}

// Returning true ends the handling of the event, false lets the widget have it.
bool TSynForm::OptionPagesFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
    auto* k = static_cast<QKeyEvent*>(Event);
    if (Watched == txtDefaultExt && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // The press adds the extension and the release is merely consumed, so one keystroke adds
        // once and neither half travels on to the form.
        if (Event->type() == QEvent::KeyPress) ExtensionAdd();
        return true;  // swallowed
    }
    // Ctrl+V: the paste runs first (on X11 the clipboard answers while the key events go on), then the turn.
    if (Event->type() != QEvent::KeyPress || k->key() != Qt::Key_V || !(k->modifiers() & Qt::ControlModifier) ||
        (Watched != HintsEdit && Watched != HintsMemo))
        return false;
    const int type = cboHintType->currentIndex();
    if (Watched == HintsEdit) {
        HintsEdit->paste();
        // For type 0 the edit field holds text that gets a capital first letter and the memo takes
        // the prototype turn; for the other types the edit field takes the prototype turn and the
        // memo keeps the paste as it is. The turn works on the whole field, not just the pasted
        // part, and sets the text only if it differs.
        const QString t = type == 0 ? SynPages::CapitalizeFirst(HintsEdit->text()) : SynPages::TurnPrototype(HintsEdit->text());
        if (t != HintsEdit->text()) HintsEdit->setText(t);
    } else {
        HintsMemo->paste();
        if (type == 0) {
            const QString t = SynPages::TurnPrototype(HintsMemo->toPlainText());
            if (t != HintsMemo->toPlainText()) HintsMemo->setPlainText(t);
        }
    }
    // The paste has been done above; passing the key on would insert the clipboard a second time.
    return true;
}

// ---- hints ----

void TSynForm::SyncHints() {
    FDef.HintsList.clear();
    for (int i = 0; i < HintsList->count(); ++i) FDef.HintsList << HintsList->item(i)->text();
    FDef.cboHintType = cboHintType->currentIndex();
}

void TSynForm::HintsListClick() {
    const int i = HintsList->currentRow();
    // With no current row the editors keep their contents.
    if (i < 0 || i >= HintsList->count()) return;
    const SynPages::THintParts p = SynPages::SplitHintLine(HintsList->item(i)->text());
    // Must be set before the first editor changes. Otherwise setText for the edit part would
    // trigger UpdateHintLine while the memo still shows the previous hint, and the newly selected
    // line would be stored with the wrong memo. The rollback restores the former value on every
    // way out.
    const QScopedValueRollback<bool> filling(FHintFilling, true);
    cboHintType->setCurrentIndex(p.Type);
    cboHintTypeChange(false);
    HintsEdit->setText(p.Edit);
    HintsMemo->setPlainText(SynPages::HintMemoText(p.Memo));
}

// Types 1 and 2 share one pair of labels, everything else gets the other. ByUser is false when a
// line is being loaded, where the type comes from the line and must not be written back to it.
void TSynForm::cboHintTypeChange(bool ByUser) {
    const int t = cboHintType->currentIndex();
    if (t == 1 || t == 2) {
        LabelId->setText(Text(kOptTessaly, QStringLiteral("103"), LabelId->text()));
        LabelDesc->setText(Text(kOptTessaly, QStringLiteral("104"), LabelDesc->text()));
    } else {
        LabelId->setText(Text(kOptTessaly, QStringLiteral("102"), LabelId->text()));
        LabelDesc->setText(Text(kOptTessaly, QStringLiteral("094"), LabelDesc->text()));
    }
    if (ByUser) UpdateHintLine();
}

void TSynForm::UpdateHintLine() {
    const int i = HintsList->currentRow();
    // Without a definition or a current row the typed text stays in the editors and is stored
    // nowhere.
    if (!FDef.HasDefinition() || i < 0 || i >= HintsList->count()) return;
    // The line keeps its own key while its type stays (a hint numbered "14" stays "14").
    const QString line = SynPages::BuildHintLine(cboHintType->currentIndex(), HintsEdit->text(), memoText(HintsMemo),
                                                 HintsList->item(i)->text());
    // Changing the text leaves the current row alone, so HintsListClick is not called back and the
    // user's cursor in the editor is not disturbed.
    HintsList->item(i)->setText(line);
    HintsList->item(i)->setSelected(true);
    SyncHints();
    FDef.SetModified();
}

void TSynForm::HintNew() {
    if (!FDef.HasDefinition()) return;
    const int t = cboHintType->currentIndex();
    // The new line is just the key of the chosen type with nothing behind it: type 0 gives "1=",
    // type 1 "2=", anything else "3=".
    HintsList->addItem(t == 0 ? QStringLiteral("1=") : t == 1 ? QStringLiteral("2=") : QStringLiteral("3="));
    {
        // The editors are cleared while the old row is still current; without the flag each clear
        // would empty that hint. The blocker below then keeps the move to the new row from loading
        // it, as the editors already match its empty line.
        const QScopedValueRollback<bool> filling(FHintFilling, true);
        HintsEdit->clear();
        HintsMemo->clear();
        const QSignalBlocker block(HintsList);
        // ClearAndSelect drops an earlier multiple selection, so that Del or a conversion right
        // after this concerns the new line alone.
        HintsList->setCurrentRow(HintsList->count() - 1, QItemSelectionModel::ClearAndSelect);
    }
    HintsEdit->setFocus();
    SyncHints();
    FDef.SetModified();
}

void TSynForm::HintsDelete() {
    if (HintsList->selectedItems().isEmpty()) return;
    if (!AskYesNo(windowTitle(), Text(kOptTessaly, QStringLiteral("205")))) return;
    {
        const QSignalBlocker block(HintsList);
        // Runs from the end because taking a row moves the later ones up: with rows 1 and 2
        // selected, removing 1 first would put the other at 1 and the loop would step past it.
        // takeItem hands over the item, so it has to be deleted here.
        for (int r = HintsList->count() - 1; r >= 0; --r)
            if (HintsList->item(r)->isSelected()) delete HintsList->takeItem(r);
    }
    SyncHints();
    FDef.SetModified();
}

void TSynForm::HintsSort() {
    if (HintsList->count() == 0) return;
    QStringList lines;
    for (int i = 0; i < HintsList->count(); ++i) lines << HintsList->item(i)->text();
    QStringList sorted = lines;
    SynPages::SortHints(sorted);
    // A list already in order is left alone and does not count as a change.
    if (sorted == lines) return;
    for (int i = 0; i < sorted.size(); ++i) HintsList->item(i)->setText(sorted[i]);
    SyncHints();
    FDef.SetModified();  // the sorted order is what gets saved
}

// Converts the selected lines to the form numbered Target, 0 to 2 for the three buttons, and ends
// with the selection reduced to the current row. Lines the conversion returns unchanged do not
// mark the definition as modified.
void TSynForm::ConvertHints(int Target) {
    bool changed = false;
    for (int i = 0; i < HintsList->count(); ++i) {
        QListWidgetItem* it = HintsList->item(i);
        if (!it->isSelected()) continue;
        const QString converted = SynPages::ConvertHintLine(it->text(), Target);
        if (converted != it->text()) {
            it->setText(converted);
            changed = true;
        }
        it->setSelected(false);
    }
    // The current line may have been converted, so its editors and type are loaded again; with the
    // old contents left there, the next keystroke would rebuild the line from them.
    if (HintsList->currentRow() >= 0) {
        HintsList->currentItem()->setSelected(true);
        HintsListClick();
    }
    if (changed) {
        SyncHints();
        FDef.SetModified();
    }
}

// ---- blocks ----

void TSynForm::BlockAdd() {
    if (!FDef.HasDefinition()) return;
    bool ok = false;
    const QString name = AskText(Text(kOptTessaly, QStringLiteral("300")), Text(kOptTessaly, QStringLiteral("313")), QString(), &ok);
    if (!ok || name.isEmpty()) return;
    // The definition gets its entry before the list does, so a handler that runs for the new row
    // finds the block behind it.
    FDef.BlockNames.push_back(SynPages::NewBlock(name));
    {
        const QSignalBlocker block(BlockNames);
        BlockNames->addItem(name);
    }
    FDef.SetModified();
    // Outside the blocker, so that the row change is announced; the tree is filled after it
    // because the new block must be current by then.
    BlockNames->setCurrentRow(BlockNames->count() - 1);
    FillBlockTree();
}

void TSynForm::BlockDelete() {
    const int i = BlockNames->currentRow();
    if (i < 0 || i >= int(FDef.BlockNames.size())) return;
    const QString q = Text(kOptTessaly, QStringLiteral("302")) + QStringLiteral(" \"") + FDef.BlockNames[size_t(i)].BlockName +
                      QStringLiteral("\" ?");
    if (!AskYesNo(windowTitle(), q)) return;
    {
        // Between the erase and takeItem the list is one row longer than the definition, and no
        // handler may look up a row in that state.
        const QSignalBlocker block(BlockNames);
        FDef.BlockNames.erase(FDef.BlockNames.begin() + i);
        delete BlockNames->takeItem(i);
        // Taking the current row makes Qt move to a neighbour. Clearing that leaves no block
        // chosen, so a second Delete stops at the row check instead of asking about the next
        // block.
        BlockNames->setCurrentRow(-1);
        BlockNames->clearSelection();
    }
    FillBlockTree();  // no block: the cells are emptied
    FDef.SetModified();
}

// Delta is -1 or 1, and the code depends on that: the definition swaps two entries while the list
// takes one out and inserts it, which agree for neighbours only. Moving A in A, B, C by 2 would
// give C, B, A in one and B, C, A in the other.
void TSynForm::BlockMove(int Delta) {
    const int i = BlockNames->currentRow();
    const int j = i + Delta;
    if (i < 0 || i >= int(FDef.BlockNames.size()) || j < 0 || j >= int(FDef.BlockNames.size())) return;
    std::swap(FDef.BlockNames[size_t(i)], FDef.BlockNames[size_t(j)]);
    const QSignalBlocker block(BlockNames);
    QListWidgetItem* it = BlockNames->takeItem(i);
    BlockNames->insertItem(j, it);
    // Taking the item moved the current row, so it is set back to the moved block; the same block
    // stays chosen, and the blocked signal spares a refill.
    BlockNames->setCurrentRow(j);
    FDef.SetModified();
}

void TSynForm::BlockSort() {
    // Sorts row numbers instead of the entries, so that one order can be applied to definition,
    // list and current row alike. Texts "b", "A", "a" give 1, 2, 0: "A" and "a" compare equal and
    // keep their order, and a current row 0 becomes row 2.
    std::vector<size_t> order(FDef.BlockNames.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return BlockNames->item(int(a))->text().compare(BlockNames->item(int(b))->text(), Qt::CaseInsensitive) < 0;
    });
    bool changed = false;
    for (size_t k = 0; k < order.size(); ++k) changed |= order[k] != k;
    if (!changed) return;
    const int current = BlockNames->currentRow();
    std::vector<TBlockObject> sorted;
    QStringList texts;
    // Stays -1 when no row was current, and setCurrentRow(-1) then leaves it so.
    int newCurrent = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        sorted.push_back(FDef.BlockNames[order[k]]);
        texts << BlockNames->item(int(order[k]))->text();
        if (int(order[k]) == current) newCurrent = int(k);
    }
    FDef.BlockNames = std::move(sorted);
    // The texts were copied out above because clear deletes the items; the blocker hides the
    // moment without rows from the handlers.
    const QSignalBlocker block(BlockNames);
    BlockNames->clear();
    BlockNames->addItems(texts);
    BlockNames->setCurrentRow(newCurrent);
    FDef.SetModified();  // the new order is the saved numbering
}

// ---- folds ----

void TSynForm::FoldAdd() {
    if (!FDef.HasDefinition()) return;
    bool ok = false;
    const QString id = AskText(Text(kOptTessaly, QStringLiteral("300")),
                               Text(kOptTessaly, QStringLiteral("313")) + QStringLiteral(" (Fold_Id)"), QString(), &ok);
    if (!ok || id.isEmpty()) return;  // Cancel and an empty answer add nothing, as for blocks
    // A new fold starts with its id alone; the other fields keep the defaults of the type until
    // they are edited in the tree.
    TFoldObject f;
    f.Fold_Id = id;
    FDef.FoldNames.push_back(f);
    {
        const QSignalBlocker block(FoldNames);
        FoldNames->addItem(id);
    }
    FDef.SetModified();
    FoldNames->setCurrentRow(FoldNames->count() - 1);
    FillFoldTree();
}

void TSynForm::FoldDelete() {
    const int i = FoldNames->currentRow();
    if (i < 0 || i >= int(FDef.FoldNames.size())) return;
    const QString q = Text(kOptTessaly, QStringLiteral("302")) + QStringLiteral(" \"") + FoldNames->item(i)->text() +
                      QStringLiteral("\" ?");
    if (!AskYesNo(windowTitle(), q)) return;
    {
        const QSignalBlocker block(FoldNames);
        FDef.FoldNames.erase(FDef.FoldNames.begin() + i);
        delete FoldNames->takeItem(i);
        // As with blocks, no neighbour takes over the selection, and the tree filled below has no
        // fold to show.
        FoldNames->setCurrentRow(-1);
        FoldNames->clearSelection();
    }
    FillFoldTree();
    FDef.SetModified();
}

// Bound to steps of one for the same reason as BlockMove: a swap and a take with insert agree for
// neighbouring rows only.
void TSynForm::FoldMove(int Delta) {
    const int i = FoldNames->currentRow();
    const int j = i + Delta;
    if (i < 0 || i >= int(FDef.FoldNames.size()) || j < 0 || j >= int(FDef.FoldNames.size())) return;
    std::swap(FDef.FoldNames[size_t(i)], FDef.FoldNames[size_t(j)]);
    const QSignalBlocker block(FoldNames);
    QListWidgetItem* it = FoldNames->takeItem(i);
    FoldNames->insertItem(j, it);
    FoldNames->setCurrentRow(j);
    FDef.SetModified();
}

void TSynForm::FoldSort() {
    std::vector<size_t> order(FDef.FoldNames.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Compares the texts as the list shows them, ignoring case, so the result is the order the
    // user sees. Every fold needs its row in the list here, since the items are looked up by entry
    // number.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return FoldNames->item(int(a))->text().compare(FoldNames->item(int(b))->text(), Qt::CaseInsensitive) < 0;
    });
    bool changed = false;
    for (size_t k = 0; k < order.size(); ++k) changed |= order[k] != k;
    if (!changed) return;
    const int current = FoldNames->currentRow();
    std::vector<TFoldObject> sorted;
    QStringList texts;
    int newCurrent = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        sorted.push_back(FDef.FoldNames[order[k]]);
        texts << FoldNames->item(int(order[k]))->text();
        if (int(order[k]) == current) newCurrent = int(k);
    }
    FDef.FoldNames = std::move(sorted);
    const QSignalBlocker block(FoldNames);
    FoldNames->clear();
    FoldNames->addItems(texts);
    FoldNames->setCurrentRow(newCurrent);
    FDef.SetModified();
}

// ---- default extensions ----

void TSynForm::ExtensionAdd() {
    if (!FDef.HasDefinition()) return;
    const SynPages::TExtensionCheck c = SynPages::CheckExtension(txtDefaultExt->text());
    if (c.Warning) {
        ShowMessage(windowTitle(), Text(QStringLiteral("Messages"), QString::number(c.Warning)));
        return;
    }
    if (c.Add.isEmpty()) return;
    lbFileExtensions->addItem(c.Add);
    FDef.lbFileExtensions << c.Add;
    txtDefaultExt->clear();
    FDef.SetModified();  // the list is saved
}

void TSynForm::ExtensionDelete() {
    const int i = lbFileExtensions->currentRow();
    // A row can be current without being selected, so both are checked and nothing is removed that
    // is not highlighted.
    if (i < 0 || !lbFileExtensions->item(i)->isSelected()) return;
    delete lbFileExtensions->takeItem(i);
    // The same index serves both lists, which works because ExtensionAdd appends to both at the
    // end.
    FDef.lbFileExtensions.removeAt(i);
    FDef.SetModified();
}
