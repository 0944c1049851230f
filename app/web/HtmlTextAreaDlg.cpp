/*
 * Builds an empty text area element from a name and a size in columns and rows, and runs the small
 * form that asks for them.
 */
#include "HtmlTextAreaDlg.h"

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

// ---- text area

QString BuildTextAreaTag(const THtmlTextAreaValues& v)
{
    // The end tag follows at once, because anything between the tags, blanks included, would
    // become the initial text of the box.
    return QStringLiteral("<textarea") + SpaceAttribute(QStringLiteral("name"), v.Name) +
           SpaceAttribute(QStringLiteral("cols"), QString::number(v.Cols)) +
           SpaceAttribute(QStringLiteral("rows"), QString::number(v.Rows)) + QStringLiteral("></textarea>");
}

THtmlTextAreaDialog::THtmlTextAreaDialog()
{
    setObjectName(QStringLiteral("HtmlTextAreaDialog"));
    auto* f = new QFormLayout;
    ContentLayout->addLayout(f);
    txtName = new QLineEdit(Shape1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(200);
    f->addRow(QStringLiteral("name"), txtName);
    scSpinEditCols = MakeSpin(Shape1, "scSpinEditCols", 0, 100, 30);
    f->addRow(QStringLiteral("cols"), scSpinEditCols);
    scSpinEditRows = MakeSpin(Shape1, "scSpinEditRows", 0, 100, 5);
    f->addRow(QStringLiteral("rows"), scSpinEditRows);
    ApplyLook();
}

// Leaves the three fields as they are, so a second showing of the same object keeps the earlier
// entries.
void THtmlTextAreaDialog::FormShow()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("680"), QStringLiteral("Text Area")));
    SetButtonTexts();
    txtName->setFocus();
}

THtmlTextAreaValues THtmlTextAreaDialog::Values() const
{
    // Filled by position: columns come before rows, and swapping the two numbers would still
    // compile.
    return {txtName->text(), scSpinEditCols->value(), scSpinEditRows->value()};
}
