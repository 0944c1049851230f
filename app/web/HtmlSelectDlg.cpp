/*
 * Builds a select element with its options and runs the dialog that describes it. The row spin box
 * drives both the option grid and the list of row numbers that can be marked selected, and
 * RowsChanged keeps the two in step. Values reads one option from each grid row plus the chosen
 * row number, and BuildSelectTag writes them in grid order. The row number counts from 1, so that
 * 0 can stand for no selection.
 */
#include "HtmlSelectDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

// ---- select

QString BuildSelectTag(const THtmlSelectValues& v)
{
    // Name and size are passed on without a test for empty or zero, unlike the value and label of
    // an option below.
    QString s = QStringLiteral("<select") + SpaceAttribute(QStringLiteral("name"), v.Name) +
                SpaceAttribute(QStringLiteral("size"), QString::number(v.Size));
    if (v.Multiple) s += SpaceAttribute(QStringLiteral("multiple"), QStringLiteral("multiple"));
    s += u'>';
    for (int i = 0; i < v.Options.size(); ++i) {
        const THtmlOption& o = v.Options[i];
        // Each option begins with its line break instead of ending with one, so the start tag and
        // the last option carry none of their own.
        s += QStringLiteral("\r\n") + QStringLiteral("  <option");
        // Without a value attribute HTML takes the option's text as its value, so a blank cell is
        // simply left out.
        if (!o.Value.isEmpty()) s += SpaceAttribute(QStringLiteral("value"), o.Value);
        if (!o.Label.isEmpty()) s += SpaceAttribute(QStringLiteral("label"), o.Label);
        // Selected counts from 1 and i from 0: 2 marks the option at index 1. At 0 nothing
        // matches, because i + 1 is at least 1. No more than one option can be marked, even with
        // Multiple set.
        if (v.Selected == i + 1) s += SpaceAttribute(QStringLiteral("selected"), QStringLiteral("selected"));
        s += u'>' + o.Text + QStringLiteral("</option>");
    }
    return s + QStringLiteral("\r\n") + QStringLiteral("</select>");
}

THtmlSelectDialog::THtmlSelectDialog()
{
    setObjectName(QStringLiteral("HtmlSelectDialog"));
    GroupBox1 = new QGroupBox(QStringLiteral("Select"), Shape1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* f1 = new QFormLayout(GroupBox1);
    txtName = new QLineEdit(GroupBox1);
    txtName->setObjectName(QStringLiteral("txtName"));
    f1->addRow(QStringLiteral("name"), txtName);
    txtSize = MakeSpin(GroupBox1, "txtSize", 0, 100, 1);
    f1->addRow(QStringLiteral("size"), txtSize);
    cbMultiple = new QCheckBox(QStringLiteral("multiple"), GroupBox1);
    cbMultiple->setObjectName(QStringLiteral("cbMultiple"));
    f1->addRow(QString(), cbMultiple);
    ContentLayout->addWidget(GroupBox1);
    GroupBox2 = new QGroupBox(QStringLiteral("Option"), Shape1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QVBoxLayout(GroupBox2);
    auto* f2 = new QFormLayout;
    g2->addLayout(f2);
    txtRows = MakeSpin(GroupBox2, "txtRows", 0, 100, 1);
    f2->addRow(QStringLiteral("rows"), txtRows);
    // The columns are text, value and label, in that order; the headings in FormShow and the
    // reading in Values depend on it.
    TntStringGrid1 = new QTableWidget(1, 3, GroupBox2);
    TntStringGrid1->setObjectName(QStringLiteral("TntStringGrid1"));
    TntStringGrid1->verticalHeader()->hide();
    TntStringGrid1->horizontalHeader()->setStretchLastSection(true);
    TntStringGrid1->setMinimumWidth(360);
    g2->addWidget(TntStringGrid1);
    auto* f3 = new QFormLayout;
    g2->addLayout(f3);
    cboSelected = new QComboBox(GroupBox2);
    cboSelected->setObjectName(QStringLiteral("cboSelected"));
    f3->addRow(QStringLiteral("selected (row)"), cboSelected);
    ContentLayout->addWidget(GroupBox2);
    // Connected after the grid and the combo exist, since the handler uses both.
    connect(txtRows, &QSpinBox::valueChanged, this, [this](int n) { RowsChanged(n); });
    ApplyLook();
}

// Resizes the grid and rebuilds the number list. For 3 rows the combo offers a blank entry, then
// 1, 2 and 3. Rebuilding selects the blank entry again, so a change of the row count drops the
// earlier choice and no number beyond the last row can remain.
void THtmlSelectDialog::RowsChanged(int Rows)
{
    TntStringGrid1->setRowCount(Rows);
    cboSelected->clear();
    cboSelected->addItem(QString());
    for (int i = 1; i <= Rows; ++i) cboSelected->addItem(QString::number(i));
}

// Sets headings, texts and focus only; names, options and the selection keep what they held.
void THtmlSelectDialog::FormShow()
{
    TntStringGrid1->setHorizontalHeaderLabels({QStringLiteral("Text"), QStringLiteral("Value"), QStringLiteral("Label")});
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("675"), QStringLiteral("List Box")));
    GroupBox1->setTitle(Text(QStringLiteral("Html"), QStringLiteral("676"), QStringLiteral("Select")));
    GroupBox2->setTitle(Text(QStringLiteral("Html"), QStringLiteral("677"), QStringLiteral("Option")));
    SetButtonTexts();
    txtName->setFocus();
}

THtmlSelectValues THtmlSelectDialog::Values() const
{
    THtmlSelectValues v;
    v.Name = txtName->text();
    v.Size = txtSize->value();
    v.Multiple = cbMultiple->isChecked();
    // The three cells fill the fields of THtmlOption by position, so its field order must stay
    // text, value, label.
    for (int r = 0; r < TntStringGrid1->rowCount(); ++r)
        v.Options.append({GridCellText(TntStringGrid1, r, 0), GridCellText(TntStringGrid1, r, 1), GridCellText(TntStringGrid1, r, 2)});
    // The blank entry does not convert to a number and toInt gives 0, which means none; "2" gives
    // 2.
    v.Selected = cboSelected->currentText().toInt();
    return v;
}

