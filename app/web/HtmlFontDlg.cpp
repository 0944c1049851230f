/*
 * Collects a face, size, colour and CSS attributes and turns them into a font element. The
 * constructor builds two pages, FormShow empties the inputs and applies the mode in FFlag, Values
 * gathers what was entered, and BuildFontTag assembles the text without touching a widget. FFlag
 * must be set before the dialog is shown, since both FormShow and Values depend on it.
 */
#include "HtmlFontDlg.h"

#include "HtmlColorBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

QString BuildFontTag(const THtmlFontValues& v)
{
    // The opening ends in a blank because Close turns the last blank into the closing bracket.
    // Face "Arial" and size "+1" add face="Arial" and size="+1", each with a blank behind it; with
    // no values at all the opening's own blank is used and a bare element results.
    THtmlTagBuilder b(QStringLiteral("<font "));
    b.Add(QStringLiteral("face"), v.Face).Add(QStringLiteral("size"), v.Size);
    // An unset colour is told apart from black by the optional, so black can still be written.
    if (v.Color) b.Add(QStringLiteral("color"), HtmlColorText(*v.Color));
    b.Add(QStringLiteral("id"), v.Id).Add(QStringLiteral("class"), v.Class).AddStyle(v.Style);
    return b.Close(QStringLiteral("</font>"));
}

QStringList HtmlFontFaces()
{
    QStringList list{QStringLiteral("serif"),
                     QStringLiteral("sans-serif"),
                     QStringLiteral("cursive"),
                     QStringLiteral("fantasy"),
                     QStringLiteral("monospace"),
                     QStringLiteral("Courier New, Courier, monospace"),
                     QStringLiteral("MS Serif, New York, serif"),
                     QStringLiteral("Times New Roman, Times, serif"),
                     QStringLiteral("MS Sans Serif, Geneva, sans-serif"),
                     QStringLiteral("Verdana, Geneva, Arial, Helvetica, sans-serif"),
                     QStringLiteral("Arial, Helvetica, sans-serif")};
    // Appended without sorting or removing duplicates, so the generic families and fallback lists
    // stay on top.
    list << QFontDatabase::families();
    return list;
}

THtmlFontDialog::THtmlFontDialog()
{
    setObjectName(QStringLiteral("HtmlFontDialog"));
    PageControl1 = new QTabWidget(Shape1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ContentLayout->addWidget(PageControl1);
    auto* general = new QWidget;
    auto* f1 = new QFormLayout(general);
    cboFace = new QComboBox(general);
    cboFace->setObjectName(QStringLiteral("cboFace"));
    cboFace->setEditable(true);
    cboFace->setMinimumWidth(260);
    cboFace->addItems(HtmlFontFaces());
    f1->addRow(QStringLiteral("face"), cboFace);
    cboSize = new QComboBox(general);
    cboSize->setObjectName(QStringLiteral("cboSize"));
    cboSize->setEditable(true);
    for (const char* s : {"+1", "+2", "+3", "+4", "+5", "+6", "-1", "-2", "-3", "-4", "-5", "-6", "1", "2", "3", "4", "5", "6", "7"})
        cboSize->addItem(QString::fromLatin1(s));
    f1->addRow(QStringLiteral("size"), cboSize);
    ColorBox = new THtmlColorBox(this, general);
    f1->addRow(QStringLiteral("color"), ColorBox);
    PageControl1->addTab(general, QStringLiteral("General"));
    auto* css = new QWidget;
    auto* f2 = new QFormLayout(css);
    // The pairs hold the addresses of the member pointers, so the loop fills the members
    // themselves. The object name is built from the attribute: "id" gives "txt" + "I" + "d", that
    // is txtId.
    for (auto [e, n] : {std::pair{&txtId, "id"}, std::pair{&txtClass, "class"}, std::pair{&txtStyle, "style"}}) {
        *e = new QLineEdit(css);
        (*e)->setObjectName(QStringLiteral("txt") + QString::fromLatin1(n).left(1).toUpper() + QString::fromLatin1(n).mid(1));
        f2->addRow(QString::fromLatin1(n), *e);
    }
    PageControl1->addTab(css, QStringLiteral("CSS"));
    ApplyLook();
}

void THtmlFontDialog::SetLanguage()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("666"), QStringLiteral("Font")));
    // Pages are addressed by index, so these calls and the one in FormShow rely on the order of
    // the addTab calls.
    PageControl1->setTabText(0, Text(QStringLiteral("Html"), QStringLiteral("653"), QStringLiteral("General")));
    PageControl1->setTabText(1, Text(QStringLiteral("Html"), QStringLiteral("654"), QStringLiteral("CSS")));
    SetButtonTexts();
}

void THtmlFontDialog::FormShow()
{
    ColorPageControl(PageControl1);
    const bool restricted = FFlag == 1;
    PageControl1->setTabEnabled(1, !restricted);
    ColorBox->setEnabled(!restricted);
    cboSize->setEnabled(!restricted);
    // A combo box selects its first item when filled; without this reset "serif" and "+1" would
    // stand in the boxes and go into the tag on a plain OK.
    cboFace->setCurrentIndex(-1);
    cboFace->setEditText(QString());
    cboSize->setCurrentIndex(-1);
    cboSize->setEditText(QString());
    ColorBox->setCurrentIndex(-1);
    SetLanguage();
    cboFace->setFocus();
}

THtmlFontValues THtmlFontDialog::Values() const
{
    THtmlFontValues v;
    v.Face = cboFace->currentText();
    // In mode 1 the other fields keep their empty defaults, so BuildFontTag writes the face alone.
    if (FFlag != 1) {
        v.Size = cboSize->currentText();
        v.Color = ColorBox->SelectedColor();
        v.Id = txtId->text();
        v.Class = txtClass->text();
        v.Style = txtStyle->text();
    }
    return v;
}
