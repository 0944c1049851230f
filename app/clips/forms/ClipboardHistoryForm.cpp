// The clipboard history panel and its options dialog.
#include "ClipboardHistoryForm.h"

#include "app/dialogs/InputBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// One line per entry: its line breaks and tabs shown as blanks.
QString RowText(QString s) {
    // The pair goes first, so that a Windows line break becomes one blank instead of two:
    // "a\r\nb\tc" is shown as "a b c".
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : s)
        if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
    return s;
}

// The entries leave the list only as a marker: what a drop pastes is the panel's choice (the selection,
// oldest first), so the texts themselves do not travel.
class TClipboardList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The marker is the single format on offer, so a target that accepts plain text finds nothing
    // here to take.
    QStringList mimeTypes() const override { return {QLatin1String(TQvClipboardHistoryForm::kEntriesMime)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& Items) const override {
        auto* m = new QMimeData;
        // The payload is merely the number of dragged entries; no entry text is put into the drag.
        m->setData(QLatin1String(TQvClipboardHistoryForm::kEntriesMime), QByteArray::number(Items.size()));
        return m;
    }
};
}  // namespace

// FHistory is kept as a reference, so the history must outlive the panel. The On... hooks are
// still empty while this runs; each is tested before its call, so a panel without them works with
// less effect.
TQvClipboardHistoryForm::TQvClipboardHistoryForm(TClipboardHistory& History, TClipText Text, QWidget* Parent)
    : QWidget(Parent), FHistory(History), FText(std::move(Text)) {
    setObjectName(QStringLiteral("QvClipboardHistoryForm"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    ElToolbar5 = new QToolBar(this);
    ElToolbar5->setObjectName(QStringLiteral("ElToolbar5"));
    ElToolbar5->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The actions start without a text; SetLanguage at the end of the constructor names them. The
    // slot is a member pointer, so a button runs the same method that other code can call
    // directly.
    auto add = [this](const char* Name, void (TQvClipboardHistoryForm::*Slot)()) {
        QAction* a = ElToolbar5->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        connect(a, &QAction::triggered, this, Slot);
        return a;
    };
    tbClear = add("tbClear", &TQvClipboardHistoryForm::tbClearClick);
    tbRemoveFromClipHistory = add("tbRemoveFromClipHistory", &TQvClipboardHistoryForm::tbRemoveFromClipHistoryClick);
    ElToolbar5->addSeparator();
    tbCopyFromClipHistory = add("tbCopyFromClipHistory", &TQvClipboardHistoryForm::tbCopyFromClipHistoryClick);
    tbPasteFromClipHistory = add("tbPasteFromClipHistory", &TQvClipboardHistoryForm::tbPasteFromClipHistoryClick);
    tbOptions = add("tbOptions", &TQvClipboardHistoryForm::tbOptionsClick);
    lay->addWidget(ElToolbar5);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // The list is the splitter's first child and the preview its second; resizeEvent hands out the
    // two heights in this order.
    ClipboardListbox = new TClipboardList(Splitter1);
    ClipboardListbox->setObjectName(QStringLiteral("ClipboardListbox"));
    ClipboardListbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ClipboardListbox->setUniformItemSizes(true);
    ClipboardListbox->setTextElideMode(Qt::ElideRight);
    ClipboardListbox->setDragEnabled(true);
    ClipboardListbox->setDragDropMode(QAbstractItemView::DragOnly);
    // A drag is a copy: the entries stay in the list after the drop.
    ClipboardListbox->setDefaultDropAction(Qt::CopyAction);
    Memo1 = new QPlainTextEdit(Splitter1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    lay->addWidget(Splitter1, 1);
    // Both signals are needed: the selection can change while the current row stays, and the
    // current row can move without a change of selection. When both fire, ListClick simply runs
    // twice with the same result.
    connect(ClipboardListbox, &QListWidget::itemSelectionChanged, this, [this] { ListClick(); });
    connect(ClipboardListbox, &QListWidget::currentRowChanged, this, [this] { ListClick(); });
    connect(ClipboardListbox, &QListWidget::itemDoubleClicked, this, [this] {
        SetButtons(true);
        tbPasteFromClipHistoryClick();
    });
    // This call dereferences all five actions, so it must stay behind their creation.
    SetLanguage(FText);
    // The list is still empty here; UpdateClipboardHistory turns the buttons on with the first
    // entries.
    SetButtons(false);
}

// Can be called again at any time to switch the language. The function is also stored for the
// options dialog, which takes its texts from it when it opens.
void TQvClipboardHistoryForm::SetLanguage(const TClipText& Text) {
    FText = Text;
    auto t = [this](const char* S, const char* K, const char* D) {
        // Without a text function the built-in English default is used.
        return FText ? FText(QLatin1String(S), QLatin1String(K), QLatin1String(D)) : QString::fromLatin1(D);
    };
    tbRemoveFromClipHistory->setText(t("Hints", "028", "Delete"));
    tbPasteFromClipHistory->setText(t("Hints", "8201", "Paste"));
    tbCopyFromClipHistory->setText(t("Hints", "8202", "Copy"));
    tbClear->setText(t("Hints", "8203", "Clear"));
    tbOptions->setText(t("Hints", "013", "Options"));
    for (QAction* a : {tbClear, tbRemoveFromClipHistory, tbCopyFromClipHistory, tbPasteFromClipHistory, tbOptions})
        a->setToolTip(a->text());
    // The buttons show their names: the toolbar image set has no drawings for these commands yet.
    ElToolbar5->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Gives the preview half of the panel's height less 40 and the list the rest: a panel 400 high has
// a preview of 160. Below a height of 80 the preview gets nothing. Each resize computes the sizes
// anew, so a splitter position set by hand lasts until the next one.
void TQvClipboardHistoryForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    const int memo = std::max(0, height() / 2 - 40);
    Splitter1->setSizes({std::max(0, Splitter1->height() - memo), memo});
}

// Switches the three commands that act on entries. Clear and Options are left out and stay
// available with an empty list.
void TQvClipboardHistoryForm::SetButtons(bool Enabled) {
    tbPasteFromClipHistory->setEnabled(Enabled);
    tbCopyFromClipHistory->setEnabled(Enabled);
    tbRemoveFromClipHistory->setEnabled(Enabled);
}

// Rebuilds the whole list from the given texts. The list's signals are blocked meanwhile, so
// ListClick does not run for the half-built list; what it would have done for an empty one is done
// by hand below.
void TQvClipboardHistoryForm::UpdateClipboardHistory(const QStringList& ls) {
    const QSignalBlocker block(ClipboardListbox);
    ClipboardListbox->clear();
    const QIcon icon = OnImage ? OnImage(109) : QIcon();
    for (const QString& s : ls) {
        if (s.isEmpty()) continue;
        auto* item = new QListWidgetItem(icon, RowText(s), ClipboardListbox);
        // The row shows the flattened text, while the exact one travels in UserRole; preview,
        // paste and copy must read it from there or line breaks would be lost.
        item->setData(Qt::UserRole, s);
    }
    if (ClipboardListbox->count() == 0) {
        SetButtons(false);
        Memo1->clear();
        return;
    }
    // The first entry becomes the current one; nothing is selected by a refresh.
    ClipboardListbox->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // With no selection, SelectedJoined returns an empty text, so Paste and Copy do nothing until
    // the user picks a row.
    ClipboardListbox->clearSelection();
    SetButtons(true);
}

// The preview follows the current row, not the selection: with several rows selected it shows the
// current one alone.
void TQvClipboardHistoryForm::ListClick() {
    QListWidgetItem* cur = ClipboardListbox->currentItem();
    if (!cur) {
        SetButtons(false);
        Memo1->clear();
        return;
    }
    SetButtons(true);
    Memo1->setPlainText(cur->data(Qt::UserRole).toString());
}

// Joins the full texts without any separator: with "a" in row 0 and "b" in row 1, both selected,
// the result is "ba". With Remove the entries are also deleted from the history, and the caller
// has to refresh the list.
QString TQvClipboardHistoryForm::SelectedJoined(bool Remove) {
    // From the last selected position to the first: oldest first.
    QString out;
    // Counting down also matters for Remove: deleting entry i leaves the indexes below it as they
    // are.
    for (int i = ClipboardListbox->count() - 1; i >= 0; --i) {
        if (!ClipboardListbox->item(i)->isSelected()) continue;
        out += ClipboardListbox->item(i)->data(Qt::UserRole).toString();
        if (Remove) FHistory.Delete(i);
    }
    return out;
}

// Inserts the selection as one text and leaves the history untouched.
void TQvClipboardHistoryForm::tbPasteFromClipHistoryClick() {
    if (!ClipboardListbox->currentItem()) return;
    const QString s = SelectedJoined(false);
    if (!s.isEmpty() && OnInsertText) OnInsertText(s);
}

// Puts the text into the history first and offers it to the clipboards afterwards. Without
// OnReadOptions the default limits apply.
void TQvClipboardHistoryForm::CopyText(const QString& s) {
    // Adding refreshes the panel through the history's change hook.
    FHistory.Add(s, OnReadOptions ? OnReadOptions() : TClipboardHistoryOptions());
    // Refreshing here as well keeps the rows in step with the history when no hook is set.
    UpdateClipboardHistory(FHistory.FClipboardList);
    // Once a user slot has taken the text the copy is finished, and the system clipboard keeps its
    // content.
    if (OnOfferUserClipboard && OnOfferUserClipboard(s)) return;
    if (OnSetClipboard) OnSetClipboard(s);
}

// The selected entries are taken out and come back as one: copying three selected rows replaces
// them with a single entry of their joined text.
void TQvClipboardHistoryForm::tbCopyFromClipHistoryClick() {
    if (!ClipboardListbox->currentItem()) return;
    const QString s = SelectedJoined(true);
    if (s.isEmpty()) return;
    CopyText(s);
}

void TQvClipboardHistoryForm::tbRemoveFromClipHistoryClick() {
    if (!ClipboardListbox->currentItem()) return;
    Memo1->clear();
    // Must be read before the refresh, which makes row 0 the current one whatever it was before.
    const int current = ClipboardListbox->currentRow();
    for (int i = ClipboardListbox->count() - 1; i >= 0; --i)
        if (ClipboardListbox->item(i)->isSelected()) FHistory.Delete(i);
    UpdateClipboardHistory(FHistory.FClipboardList);
    if (current == 0 && ClipboardListbox->count() > 0) {
        // The clipboard again holds the history's newest entry.
        ClipboardListbox->item(0)->setSelected(true);
        // Copy works on the selection, hence the row selected just above. The entry is taken out
        // and added again, and its text goes to the user slot or the system clipboard.
        tbCopyFromClipHistoryClick();
    }
}

// Empties the history and the view first and calls the hooks last, so OnCleared finds the history
// already empty when it writes it.
void TQvClipboardHistoryForm::tbClearClick() {
    for (int i = ClipboardListbox->count() - 1; i >= 0; --i) FHistory.Delete(i);
    UpdateClipboardHistory(FHistory.FClipboardList);
    ClipboardListbox->setCurrentRow(-1);
    Memo1->clear();
    SetButtons(false);
    if (OnClearClipboard) OnClearClipboard();
    if (OnCleared) OnCleared();
}

void TQvClipboardHistoryForm::tbOptionsClick() {
    TClipboardHistoryOptionsForm form(FText, this);
    // Read once and used twice: to fill the dialog, and as the fallback for fields that hold no
    // number. Cancel writes nothing.
    const TClipboardHistoryOptions old = OnReadOptions ? OnReadOptions() : TClipboardHistoryOptions();
    form.SetOptions(old);
    if (form.exec() == QDialog::Accepted && OnWriteOptions) OnWriteOptions(form.Options(old));
}

// The text function is used during construction only, so the dialog keeps no reference to it.
TClipboardHistoryOptionsForm::TClipboardHistoryOptionsForm(const TClipText& Text, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ClipboardHistoryOptionsForm"));
    auto t = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(QLatin1String(S), QLatin1String(K), QLatin1String(D)) : QString::fromLatin1(D);
    };
    setWindowTitle(t("Misc", "8201", "Clipboard History Options"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(t("Misc", "8203", "Number of items:"), this);
    Label2 = new QLabel(t("Misc", "8204", "Maximum item size (KB):"), this);
    txtNumber = new TInputEdit(this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->SetNumbersOnly(true);
    txtLength = new TInputEdit(this);
    txtLength->setObjectName(QStringLiteral("txtLength"));
    txtLength->SetNumbersOnly(true);
    cbSaveItems = new QCheckBox(t("Misc", "8202", "Save items on exit"), this);
    cbSaveItems->setObjectName(QStringLiteral("cbSaveItems"));
    cbAllowDuplicates = new QCheckBox(t("Misc", "8205", "Allow duplicates"), this);
    cbAllowDuplicates->setObjectName(QStringLiteral("cbAllowDuplicates"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtNumber, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtLength, 1, 1);
    grid->addWidget(cbSaveItems, 2, 0, 1, 2);
    grid->addWidget(cbAllowDuplicates, 3, 0, 1, 2);
    auto* box = new QDialogButtonBox(this);
    Button1 = box->addButton(t("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    Button2 = box->addButton(t("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    Button1->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 4, 0, 1, 2);
}

void TClipboardHistoryOptionsForm::SetOptions(const TClipboardHistoryOptions& O) {
    txtNumber->setText(QString::number(O.Number));
    txtLength->setText(QString::number(O.Length));
    cbSaveItems->setChecked(O.Save);
    cbAllowDuplicates->setChecked(O.Duplicates);
}

TClipboardHistoryOptions TClipboardHistoryOptionsForm::Options(const TClipboardHistoryOptions& Old) const {
    // Starting from the old options keeps every member that has no field in this dialog.
    TClipboardHistoryOptions o = Old;
    bool ok = false;
    int n = txtNumber->text().toInt(&ok);
    // toInt also fails for a number beyond the int range, so "99999999999" keeps the old value
    // just as an empty field does; "0" is a valid number and is taken.
    if (ok) o.Number = n;
    n = txtLength->text().toInt(&ok);
    if (ok) o.Length = n;
    o.Save = cbSaveItems->isChecked();
    o.Duplicates = cbAllowDuplicates->isChecked();
    return o;
}
