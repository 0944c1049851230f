// The clip variables' prompt grid.
#include "ClipVariableInputForm.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A cell that can be clicked but neither selected nor edited. The enabled flag must stay, or
// clicks on the button column would not arrive.
QTableWidgetItem* Fixed(const QString& Text) {
    auto* i = new QTableWidgetItem(Text);
    i->setFlags(Qt::ItemIsEnabled);
    return i;
}
}  // namespace

// The table doubles as the form's storage. Hidden columns 0 and 1 hold each row's variable index
// and kind, columns 2 and 3 the label and value, and column 4 the picker button. Source is kept by
// reference and must outlive the dialog, whereas Text is used only while the constructor runs.
TClipVariableInputForm::TClipVariableInputForm(const TClipText& Text, IClipVariableSource& Source, QWidget* Parent)
    : QDialog(Parent), FSource(Source) {
    setObjectName(QStringLiteral("ClipVariableInputForm"));
    auto t = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(QLatin1String(S), QLatin1String(K), QLatin1String(D)) : QString::fromLatin1(D);
    };
    setWindowTitle(t("Misc", "006", "Text Clips"));
    auto* lay = new QVBoxLayout(this);
    TntLabel2 = new QLabel(t("Misc", "8206", "Enter the values of the clip's variables:"), this);
    lay->addWidget(TntLabel2);
    StringGrid1 = new QTableWidget(0, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QString(), QString(), t("Tessaly", "8201", "Name"),
                                            t("Tessaly", "8202", "Value"), QString()});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnHidden(0, true);
    StringGrid1->setColumnHidden(1, true);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StringGrid1->setTabKeyNavigation(true);
    lay->addWidget(StringGrid1, 1);
    // The button is an ordinary cell, not a widget, so its click is recognised by the column
    // number.
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int Row, int Col) {
        if (Col == 4) OpenPicker(Row);
    });
    auto* box = new QDialogButtonBox(this);
    btnOk = box->addButton(t("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    btnCancel = box->addButton(t("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    btnOk->setDefault(true);
    btnOk->setAutoDefault(false);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // An edit in progress counts: leaving the cell commits it.
        StringGrid1->setCurrentIndex(QModelIndex());
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
    resize(520, 300);
}

// Fills every cell of every row, including the blank button cells. Rows and OpenPicker read items
// without a null check and depend on that.
void TClipVariableInputForm::SetRows(const QList<TClipGridRow>& Rows) {
    StringGrid1->setRowCount(int(Rows.size()));
    for (int r = 0; r < Rows.size(); ++r) {
        const TClipGridRow& row = Rows[r];
        StringGrid1->setItem(r, 0, Fixed(QString::number(row.Index)));
        StringGrid1->setItem(r, 1, Fixed(row.Kind));
        StringGrid1->setItem(r, 2, Fixed(row.Label));
        auto* v = new QTableWidgetItem(row.Value);
        v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        StringGrid1->setItem(r, 3, v);
        StringGrid1->setItem(r, 4, Fixed(row.HasButton() ? QStringLiteral("...") : QString()));
    }
    // Starts on the first value, so the user can type at once; the hidden and fixed columns take
    // no input.
    if (!Rows.isEmpty()) StringGrid1->setCurrentCell(0, 3);
    SizeColumns();
}

// Rebuilds the rows from the cell texts, in the same order as SetRows wrote them, so whatever the
// user typed or picked is included. The fields not stored in a cell keep the defaults of
// TClipGridRow.
QList<TClipGridRow> TClipVariableInputForm::Rows() const {
    QList<TClipGridRow> rows;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        TClipGridRow row;
        bool ok = false;
        const QString idx = StringGrid1->item(r, 0)->text();
        row.Index = idx.toInt(&ok);
        // SetRows writes a number, so "2" becomes index 2 directly. Any other text is looked up as
        // a variable name; if several variables share it the last one wins, and with no match the
        // index stays -1.
        if (!ok) {
            row.Index = -1;
            for (int i = 0; i < FVariables.size(); ++i)
                if (FVariables[i].Name == idx) row.Index = i;
        }
        row.Kind = StringGrid1->item(r, 1)->text();
        row.Label = StringGrid1->item(r, 2)->text();
        row.Value = StringGrid1->item(r, 3)->text();
        rows.append(row);
    }
    return rows;
}

// Runs the picker for the row's kind and puts the result in the value cell. A kind without a
// branch here does nothing, so a click on a blank button cell of such a row is harmless. A new
// kind with a button needs its own branch.
void TClipVariableInputForm::OpenPicker(int Row) {
    if (Row < 0 || Row >= StringGrid1->rowCount()) return;
    const QString kind = StringGrid1->item(Row, 1)->text();
    QTableWidgetItem* value = StringGrid1->item(Row, 3);
    const int index = StringGrid1->item(Row, 0)->text().toInt();
    // Reads the variable's own value and not the cell: for a list it is the definition that
    // ParseList splits into items and prompt, while the cell holds the current choice.
    const QString def = index >= 0 && index < FVariables.size() ? FVariables[index].Value : QString();
    if (kind == u"list") {
        QStringList items;
        QString prompt;
        ClipVars::ParseList(def, items, prompt);
        // Preselects the cell's text if it is one of the items, otherwise the first item. With
        // items "a" and "b" and the cell "x" the box starts on "a"; an empty list gives an empty
        // string.
        QString v = items.contains(value->text()) ? value->text() : items.value(0);
        const QString caption = FSource.Text(QStringLiteral("Messages"), QStringLiteral("8201"), QStringLiteral("Clip"));
        const QString ask = FSource.Text(QStringLiteral("Messages"), QStringLiteral("8202"), QStringLiteral("Please enter a value:"));
        if (FSource.PickFromList(caption, ask + QStringLiteral("  \"") + prompt + u'"', items, v)) value->setText(v);
    } else if (kind == u"color") {
        // An empty result means the user cancelled, so the cell keeps its colour. The font branch
        // follows the same rule.
        const QString c = FSource.PickColor(value->text());
        if (!c.isEmpty()) value->setText(c);
    } else if (kind == u"font") {
        const QString f = FSource.PickFont(value->text());
        if (!f.isEmpty()) value->setText(f);
    } else if (kind == u"file") {
        QString p = value->text();
        // The return value is not needed as long as the source leaves p alone on Cancel: the cell
        // then gets its old text back. The folder branch works the same way.
        FSource.PickFile(p);
        value->setText(p);
    } else if (kind == u"folder") {
        QString p = value->text();
        FSource.PickFolder(p);
        value->setText(p);
    }
}

void TClipVariableInputForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    SizeColumns();
}

// Divides the viewport, a third for name and button and two thirds for the value, with about 30
// pixels to spare. A width of 480 gives 106, 320 and 24. At 120 the name column would come to -14,
// so the minimum of 40 applies and the columns may exceed the view.
void TClipVariableInputForm::SizeColumns() {
    const int w = StringGrid1->viewport()->width();
    const int button = 24;
    StringGrid1->setColumnWidth(2, std::max(40, w / 3 - button - 30));
    StringGrid1->setColumnWidth(3, std::max(40, 2 * w / 3));
    StringGrid1->setColumnWidth(4, button);
}

// Rows is replaced only after OK, so a cancelled prompt leaves the caller's list as it was.
bool ShowClipVariableGrid(const TClipText& Text, IClipVariableSource& Source, QList<TClipGridRow>& Rows,
                          const TClipVariables& Variables, QWidget* Parent) {
    TClipVariableInputForm form(Text, Source, Parent);
    // Has to be set before the dialog runs, because OpenPicker takes the list definitions from it
    // and Rows looks up names in it.
    form.FVariables = Variables;
    form.SetRows(Rows);
    if (form.exec() != QDialog::Accepted) return false;
    Rows = form.Rows();
    return true;
}
