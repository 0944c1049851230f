/*
 * Writes the skeleton of a table with empty cells and runs the dialog that sets its attributes.
 * FormShow puts each field back to its starting value, Values copies the fields into a struct, and
 * BuildTableTag works from that struct alone. Zero numbers, the text "0" for width and height, and
 * unset colours mean that an attribute is not written. The header row is a separate option and
 * comes on top of the number of body rows.
 */
#include "HtmlTableDlg.h"

#include "HtmlColorBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

// Builds from the outside in: start tag, caption, header row, body rows, end tag. With 2 rows, 3
// columns and a header the result has three tr elements, holding 3 th and 6 td cells. With 0 rows,
// no caption and no header only the start and end tags remain, each on its own line.
QString BuildTableTag(const THtmlTableValues& v)
{
    const QString crlf = QStringLiteral("\r\n");
    THtmlTagBuilder b(QStringLiteral("<table "));
    b.Add(QStringLiteral("align"), v.Align);
    // Zero means not set for border, padding and spacing, so an explicit zero cannot be asked for
    // through these fields.
    if (v.Border != 0) b.Add(QStringLiteral("border"), QString::number(v.Border));
    // "0" writes nothing; an emptied box writes the attribute with an empty value.
    if (v.Width != u"0") b.AddAlways(QStringLiteral("width"), v.Width);
    // Compared as text, not as a number: only exactly "0" is left out, while "0%" or "00" is
    // written.
    if (v.Height != u"0") b.AddAlways(QStringLiteral("height"), v.Height);
    if (v.Padding != 0) b.Add(QStringLiteral("cellpadding"), QString::number(v.Padding));
    if (v.Spacing != 0) b.Add(QStringLiteral("cellspacing"), QString::number(v.Spacing));
    // The colour is optional; the dereference is valid only because of the test before it.
    if (v.Bgcolor) b.Add(QStringLiteral("bgcolor"), HtmlColorText(*v.Bgcolor));
    // Add returns the builder, which allows the chained call.
    b.Add(QStringLiteral("frame"), v.Frame).Add(QStringLiteral("rules"), v.Rules);
    QString s = b.Close(QString()) + crlf;
    // HTML wants the caption as the first child of the table, so it must stay ahead of the rows.
    // Its text goes in as typed.
    if (!v.Caption.isEmpty()) s += QStringLiteral("  <caption>") + v.Caption + QStringLiteral("</caption>") + crlf;
    // The header row has its own background colour, and its cell count follows Cols like the body
    // rows.
    if (v.Header) {
        THtmlTagBuilder tr(QStringLiteral("  <tr "));
        if (v.HeaderBg) tr.Add(QStringLiteral("bgcolor"), HtmlColorText(*v.HeaderBg));
        s += tr.Close(QString()) + crlf;
        QString style;
        // Browsers show th cells bold by default, so bold without a font colour needs no style and
        // the string stays empty. The same string then serves each header cell.
        if (v.Weight != u"bold" || v.HeaderFont) {
            style = QStringLiteral("style=\"{");
            if (v.HeaderFont) style += QStringLiteral("color: ") + HtmlColorText(*v.HeaderFont).mid(1) + QStringLiteral("; ");
            style += QStringLiteral("font-weight: ") + v.Weight + QStringLiteral("}\"");
        }
        for (int c = 0; c < v.Cols; ++c) s += QStringLiteral("    <th ") + style + QStringLiteral("></th>") + crlf;
        s += QStringLiteral("  </tr>") + crlf;
    }
    // Each body row has Cols cells; with 0 columns a row is still written, but empty.
    for (int r = 0; r < v.Rows; ++r) {
        s += QStringLiteral("  <tr>") + crlf;
        for (int c = 0; c < v.Cols; ++c) s += QStringLiteral("    <td></td>") + crlf;
        s += QStringLiteral("  </tr>") + crlf;
    }
    // No line break after the end tag, so the text that follows in the document is left to the
    // caller.
    return s + QStringLiteral("</table>");
}

// Builds two groups: the table's own properties in two columns side by side, and the header row's
// settings below. The starting choices of the combos are set in FormShow, not here.
THtmlTableDialog::THtmlTableDialog()
{
    setObjectName(QStringLiteral("HtmlTableDialog"));
    // Creates and fills a combo but leaves adding it to a layout to the caller, because the combos
    // go into different forms.
    auto combo = [](QWidget* Parent, const char* Name, std::initializer_list<const char*> Items, bool Editable) {
        auto* c = new QComboBox(Parent);
        c->setObjectName(QString::fromLatin1(Name));
        c->setEditable(Editable);
        for (const char* i : Items) c->addItem(QString::fromLatin1(i));
        return c;
    };
    GroupBox1 = new QGroupBox(QStringLiteral("Table Properties"), Shape1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QHBoxLayout(GroupBox1);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    grid->addLayout(left);
    grid->addLayout(right);
    txtRows = MakeSpin(GroupBox1, "txtRows", 0, 100, 0);
    left->addRow(QStringLiteral("Rows"), txtRows);
    txtCols = MakeSpin(GroupBox1, "txtCols", 0, 100, 0);
    left->addRow(QStringLiteral("Cols"), txtCols);
    txtBorder = MakeSpin(GroupBox1, "txtBorder", 0, 100, 0);
    left->addRow(QStringLiteral("Border"), txtBorder);
    txtSpacing = MakeSpin(GroupBox1, "txtSpacing", 0, 100, 0);
    left->addRow(QStringLiteral("Cellspacing"), txtSpacing);
    txtPadding = MakeSpin(GroupBox1, "txtPadding", 0, 100, 0);
    left->addRow(QStringLiteral("Cellpadding"), txtPadding);
    // A fixed list: the user can pick only these words, and FormShow can preset only one of them.
    cboAlign = combo(GroupBox1, "cboAlign", {"left", "center", "right"}, false);
    left->addRow(QStringLiteral("Align"), cboAlign);
    cboRules = combo(GroupBox1, "cboRules", {"none", "all", "rows", "cols", "groups"}, false);
    right->addRow(QStringLiteral("Rules"), cboRules);
    cboFrame = combo(GroupBox1, "cboFrame", {"void", "border", "box", "vsides", "hsides", "above", "below", "rhs", "lhs"}, false);
    right->addRow(QStringLiteral("Frame"), cboFrame);
    txtWidth = new QLineEdit(GroupBox1);
    txtWidth->setObjectName(QStringLiteral("txtWidth"));
    right->addRow(QStringLiteral("Width"), txtWidth);
    txtHeight = new QLineEdit(GroupBox1);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));
    right->addRow(QStringLiteral("Height"), txtHeight);
    ColorBox1 = new THtmlColorBox(this, GroupBox1, true);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    right->addRow(QStringLiteral("Bgcolor"), ColorBox1);
    txtCaption = new QLineEdit(GroupBox1);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    right->addRow(QStringLiteral("Caption"), txtCaption);
    ContentLayout->addWidget(GroupBox1);
    GroupBox2 = new QGroupBox(QStringLiteral("Table Header"), Shape1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* f2 = new QFormLayout(GroupBox2);
    cbHeader = new QCheckBox(QStringLiteral("Include header"), GroupBox2);
    cbHeader->setObjectName(QStringLiteral("cbHeader"));
    f2->addRow(QString(), cbHeader);
    ColorBox2 = new THtmlColorBox(this, GroupBox2, true);
    ColorBox2->setObjectName(QStringLiteral("ColorBox2"));
    f2->addRow(QStringLiteral("Bgcolor"), ColorBox2);
    ColorBox3 = new THtmlColorBox(this, GroupBox2, true);
    ColorBox3->setObjectName(QStringLiteral("ColorBox3"));
    f2->addRow(QStringLiteral("Font color"), ColorBox3);
    // The one editable combo of the four, so a weight that is not listed, such as 600, can be
    // typed.
    cboWeight = combo(GroupBox2, "cboWeight", {"normal", "bold", "bolder", "lighter"}, true);
    f2->addRow(QStringLiteral("Font weight"), cboWeight);
    ContentLayout->addWidget(GroupBox2);
    ApplyLook();
}

// Changes texts only, so calling it leaves the entries alone. The labels of the single fields keep
// the wording given in the constructor.
void THtmlTableDialog::SetLanguage()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("007"), QStringLiteral("Table Editor")));
    GroupBox1->setTitle(Text(QStringLiteral("Html"), QStringLiteral("678"), QStringLiteral("Table Properties")));
    GroupBox2->setTitle(Text(QStringLiteral("Html"), QStringLiteral("679"), QStringLiteral("Table Header")));
    SetButtonTexts();
}

// Starts each showing afresh. The values match the defaults of THtmlTableValues, so a change to
// one belongs in the other too.
void THtmlTableDialog::FormShow()
{
    SetLanguage();
    txtCaption->clear();
    txtRows->setValue(0);
    txtCols->setValue(0);
    // Index -1 is Qt's state for no entry selected, used for all three colour boxes so that no
    // earlier colour carries over.
    ColorBox1->setCurrentIndex(-1);
    txtBorder->setValue(0);
    // Must be "0" and not blank: BuildTableTag leaves out "0" but writes an attribute for an empty
    // text.
    txtWidth->setText(QStringLiteral("0"));
    txtHeight->setText(QStringLiteral("0"));
    txtPadding->setValue(0);
    txtSpacing->setValue(0);
    // On a combo that is not editable, setCurrentText selects the matching entry and does nothing
    // if there is none, so these words must stay in the lists of the constructor.
    cboFrame->setCurrentText(QStringLiteral("border"));
    cboRules->setCurrentText(QStringLiteral("all"));
    cboAlign->setCurrentText(QStringLiteral("left"));
    cbHeader->setChecked(false);
    ColorBox2->setCurrentIndex(-1);
    ColorBox3->setCurrentIndex(-1);
    // This combo is editable, so the text is put into its edit field as it is.
    cboWeight->setCurrentText(QStringLiteral("bold"));
    txtRows->setFocus();
}

THtmlTableValues THtmlTableDialog::Values() const
{
    THtmlTableValues v;
    v.Rows = txtRows->value();
    v.Cols = txtCols->value();
    v.Border = txtBorder->value();
    v.Spacing = txtSpacing->value();
    v.Padding = txtPadding->value();
    v.Align = cboAlign->currentText();
    v.Rules = cboRules->currentText();
    v.Frame = cboFrame->currentText();
    // Width and height stay text, which lets a percentage such as "50%" pass through unchanged.
    v.Width = txtWidth->text();
    v.Height = txtHeight->text();
    // The colours remain optional values, so "none chosen" reaches BuildTableTag without a special
    // colour standing for it.
    v.Bgcolor = ColorBox1->SelectedColor();
    v.Caption = txtCaption->text();
    v.Header = cbHeader->isChecked();
    v.HeaderBg = ColorBox2->SelectedColor();
    v.HeaderFont = ColorBox3->SelectedColor();
    v.Weight = cboWeight->currentText();
    return v;
}
