/*
 * Builds the markup of an ordered or unordered list and runs the dialog that gathers its values.
 * The kind radio buttons decide which types the combo offers, and the row spin box decides how
 * many rows the grid has. Each showing starts over with an unordered list of one blank row. Values
 * then copies the widgets into a plain struct, and BuildListTag turns such a struct into text
 * without touching the dialog.
 */
#include "HtmlListDlg.h"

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

// ---- list

QStringList HtmlListTypes(bool Ordered)
{
    // The numbering styles of ol; the other branch gives the bullet shapes of ul. The letters
    // differ by case: "a" and "A" are separate choices.
    if (Ordered) return {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("i"), QStringLiteral("I")};
    return {QStringLiteral("disc"), QStringLiteral("square"), QStringLiteral("circle")};
}

// The start tag comes from the tag builder, the item lines and the end tag are appended by hand.
// Two items give four lines: start tag, two indented li lines, end tag. With no items the end tag
// follows on the line after the start tag.
QString BuildListTag(const THtmlListValues& v)
{
    const QString tag = v.Ordered ? QStringLiteral("ol") : QStringLiteral("ul");
    THtmlTagBuilder b(u'<' + tag + u' ');
    b.Add(QStringLiteral("type"), v.Type);
    QString s = b.Close(QString()) + QStringLiteral("\r\n");
    // Item text goes in as typed, so markup written in a grid cell reaches the document as markup.
    for (const QString& item : v.Items) s += QStringLiteral("  <li>") + item + QStringLiteral("</li>") + QStringLiteral("\r\n");
    return s + QStringLiteral("</") + tag + u'>';
}

THtmlListDialog::THtmlListDialog()
{
    setObjectName(QStringLiteral("HtmlListDialog"));
    RadioGroup1 = new QGroupBox(QStringLiteral("List"), Shape1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rg = new QHBoxLayout(RadioGroup1);
    rbOrdered = new QRadioButton(QStringLiteral("Ordered"), RadioGroup1);
    rbOrdered->setObjectName(QStringLiteral("rbOrdered"));
    rbUnordered = new QRadioButton(QStringLiteral("Unordered"), RadioGroup1);
    rbUnordered->setObjectName(QStringLiteral("rbUnordered"));
    rg->addWidget(rbOrdered);
    rg->addWidget(rbUnordered);
    ContentLayout->addWidget(RadioGroup1);
    auto* f = new QFormLayout;
    ContentLayout->addLayout(f);
    cboType = new QComboBox(Shape1);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->setEditable(true);
    lblType = new QLabel(QStringLiteral("List Type"), Shape1);
    f->addRow(lblType, cboType);
    txtRows = MakeSpin(Shape1, "txtRows", 1, 100, 1);
    // Changed with the spin buttons only.
    txtRows->findChild<QLineEdit*>()->setReadOnly(true);
    lblRows = new QLabel(QStringLiteral("Rows"), Shape1);
    f->addRow(lblRows, txtRows);
    // One row and one column to begin with; the row count later follows txtRows through the
    // connection below.
    StringGrid = new QTableWidget(1, 1, Shape1);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->horizontalHeader()->setStretchLastSection(true);
    ContentLayout->addWidget(StringGrid);
    // Watching one button is enough: the two exclude each other within the group box, so each
    // change of kind also toggles rbOrdered.
    connect(rbOrdered, &QRadioButton::toggled, this, [this] { KindChanged(); });
    // Lowering the number removes rows from the bottom together with their text; raising it again
    // brings blank rows.
    connect(txtRows, &QSpinBox::valueChanged, this, [this](int n) { StringGrid->setRowCount(n); });
    ApplyLook();
}

// Refills the type list for the checked kind and drops the earlier choice, since a type of one
// kind means nothing for the other.
void THtmlListDialog::KindChanged()
{
    cboType->clear();
    cboType->addItems(HtmlListTypes(rbOrdered->isChecked()));
    // Filling an empty combo selects its first entry, so the selection is taken back and the box
    // starts blank.
    cboType->setCurrentIndex(-1);
    cboType->setEditText(QString());
}

void THtmlListDialog::SetLanguage()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("005"), QStringLiteral("List Editor")));
    RadioGroup1->setTitle(Text(QStringLiteral("Html"), QStringLiteral("670"), QStringLiteral("List")));
    rbOrdered->setText(Text(QStringLiteral("Html"), QStringLiteral("671"), QStringLiteral("Ordered")));
    rbUnordered->setText(Text(QStringLiteral("Html"), QStringLiteral("672"), QStringLiteral("Unordered")));
    lblType->setText(Text(QStringLiteral("Html"), QStringLiteral("673"), QStringLiteral("List Type")));
    lblRows->setText(Text(QStringLiteral("Html"), QStringLiteral("674"), QStringLiteral("Rows")));
    SetButtonTexts();
}

void THtmlListDialog::FormShow()
{
    // On the first showing rbOrdered is already unchecked, so this line does not toggle it and no
    // signal comes; the direct call of KindChanged fills the type list then.
    rbUnordered->setChecked(true);
    KindChanged();
    txtRows->setValue(1);
    // Set directly as well, because the spin box sends no valueChanged when it already holds 1.
    StringGrid->setRowCount(1);
    // The table owns the new item and deletes the one it replaces, which clears the text of an
    // earlier showing.
    StringGrid->setItem(0, 0, new QTableWidgetItem(QString()));
    SetLanguage();
    StringGrid->setFocus();
    StringGrid->setCurrentCell(0, 0);
}

THtmlListValues THtmlListDialog::Values() const
{
    THtmlListValues v;
    v.Ordered = rbOrdered->isChecked();
    v.Type = cboType->currentText();
    // Each row gives one entry, blank rows too, so the number of items equals the row count.
    for (int r = 0; r < StringGrid->rowCount(); ++r) v.Items << GridCellText(StringGrid, r, 0);
    return v;
}

