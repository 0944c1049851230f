/*
 * Turns the chosen input type and its fields into one input tag. Nine types share four pages, and
 * the digit at the end of a field's name is the number of its page. Choosing a row in the list
 * switches the page; on accept, Values gathers the fields of all pages and BuildInputTag uses only
 * those of the chosen type. The grouping of types in TypeChosen and in BuildInputTag must
 * therefore agree, or the tag would be built from fields the user did not see.
 */
#include "InputDlg.h"

#include "app/dialogs/DialogEnvironment.h"
#include "platform/ColorMath.h"
#include "platform/Colors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The list box is filled from this list and rows are turned back into types by index, so its order
// must stay the order of the rows. The static list lives on, which lets callers hold references
// into it.
const QStringList& HtmlInputTypes()
{
    static const QStringList types{QStringLiteral("checkbox"), QStringLiteral("file"),  QStringLiteral("hidden"),
                                   QStringLiteral("image"),    QStringLiteral("password"), QStringLiteral("radio"),
                                   QStringLiteral("reset"),    QStringLiteral("submit"), QStringLiteral("text")};
    return types;
}

// Builds the tag by type: some attributes are written even when empty, others only when filled. A
// type outside the nine gets the type attribute alone.
QString BuildInputTag(const THtmlInputValues& v)
{
    const QString& t = v.Type;
    QString s = QStringLiteral("<input type=\"") + t + u'"';
    auto attr = [&s](const char* Name, const QString& Value) { s += SpaceAttribute(QString::fromLatin1(Name), Value); };
    // The attributes shared by file, password and text. Empty text and 0 mean "not given": with
    // Size2 20, Maxlength2 0 and an empty Value2, only size is written.
    auto sized = [&] {
        if (!v.Value2.isEmpty()) attr("value", v.Value2);
        if (v.Size2 > 0) attr("size", QString::number(v.Size2));
        if (v.Maxlength2 > 0) attr("maxlength", QString::number(v.Maxlength2));
    };
    if (t == u"checkbox" || t == u"radio") {
        attr("name", v.Name1);
        attr("value", v.Value1);
        // Only this branch looks at Checked, so a box left ticked has no effect on hidden or
        // submit.
        if (v.Checked) attr("checked", QStringLiteral("checked"));
    } else if (t == u"hidden") {
        attr("name", v.Name1);
        attr("value", v.Value1);
    } else if (t == u"submit") {
        // Unlike the other types with a name, submit leaves it out when it is empty.
        if (!v.Name1.isEmpty()) attr("name", v.Name1);
        if (!v.Value1.isEmpty()) attr("value", v.Value1);
    } else if (t == u"file") {
        attr("name", v.Name2);
        sized();
        if (!v.Accept2.isEmpty()) attr("accept", v.Accept2);
    } else if (t == u"password" || t == u"text") {
        attr("name", v.Name2);
        sized();
    } else if (t == u"image") {
        attr("name", v.Name3);
        attr("src", v.Src3);
        if (!v.Align3.isEmpty()) attr("align", v.Align3);
    } else if (t == u"reset") {
        if (!v.Value4.isEmpty()) attr("value", v.Value4);
    }
    return s + QStringLiteral(" />");
}

// Builds the list and the four pages, then connects the signals and paints the parts. Nothing is
// selected yet; FormShow picks the first row.
THtmlInputDialog::THtmlInputDialog()
{
    setObjectName(QStringLiteral("HtmlInputDialog"));
    auto* row = new QHBoxLayout;
    ContentLayout->addLayout(row);
    ListBox1 = new QListWidget(Shape1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(HtmlInputTypes());
    ListBox1->setFixedWidth(120);
    row->addWidget(ListBox1);
    PageControl1 = new QStackedWidget(Shape1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    row->addWidget(PageControl1, 1);
    auto edit = [](QWidget* Parent, const char* Name) {
        auto* e = new QLineEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->setMinimumWidth(220);
        return e;
    };
    // One starting header per page, in page order. Pages 3 and 4 serve a single type each and keep
    // this text, while TypeChosen rewrites the first two.
    const char* heads[] = {"  checkbox", "  file", "  image", "  reset"};
    QFormLayout* forms[4];
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(0, 0, 0, 0);
        Headers[i] = new QLabel(QString::fromLatin1(heads[i]), page);
        Headers[i]->setObjectName(QStringLiteral("Header%1").arg(i + 1));
        Headers[i]->setAutoFillBackground(true);
        Headers[i]->setMinimumHeight(22);
        v->addWidget(Headers[i]);
        forms[i] = new QFormLayout;
        v->addLayout(forms[i]);
        v->addStretch(1);
        // The order of adding fixes the page indexes 0 to 3 that TypeChosen switches to.
        PageControl1->addWidget(page);
    }
    QWidget* p1 = PageControl1->widget(0);
    txtName1 = edit(p1, "txtName1");
    forms[0]->addRow(QStringLiteral("Name"), txtName1);
    txtValue1 = edit(p1, "txtValue1");
    forms[0]->addRow(QStringLiteral("Value"), txtValue1);
    CheckBox1 = new QCheckBox(QStringLiteral("Checked"), p1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    forms[0]->addRow(QString(), CheckBox1);
    QWidget* p2 = PageControl1->widget(1);
    txtName2 = edit(p2, "txtName2");
    forms[1]->addRow(QStringLiteral("Name"), txtName2);
    txtValue2 = edit(p2, "txtValue2");
    forms[1]->addRow(QStringLiteral("Value"), txtValue2);
    txtAccept2 = edit(p2, "txtAccept2");
    forms[1]->addRow(QStringLiteral("Accept"), txtAccept2);
    // Starts at 0, which BuildInputTag takes as no size; the same holds for the maximum length
    // below.
    txtSize2 = MakeSpin(p2, "txtSize2", 0, 100, 0);
    forms[1]->addRow(QStringLiteral("Size"), txtSize2);
    txtMaxlength2 = MakeSpin(p2, "txtMaxlength2", 0, 100, 0);
    forms[1]->addRow(QStringLiteral("Maxlength"), txtMaxlength2);
    QWidget* p3 = PageControl1->widget(2);
    txtName3 = edit(p3, "txtName3");
    forms[2]->addRow(QStringLiteral("Name"), txtName3);
    auto* src = new QHBoxLayout;
    txtSrc3 = edit(p3, "txtSrc3");
    btnImage = new QToolButton(p3);
    btnImage->setObjectName(QStringLiteral("btnImage"));
    btnImage->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    src->addWidget(txtSrc3, 1);
    src->addWidget(btnImage);
    forms[2]->addRow(QStringLiteral("Src"), src);
    cboAlign = new QComboBox(p3);
    cboAlign->setObjectName(QStringLiteral("cboAlign"));
    cboAlign->addItems({QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom"), QStringLiteral("left"), QStringLiteral("right")});
    // No entry is chosen at first, so currentText is empty and the tag gets no align attribute.
    cboAlign->setCurrentIndex(-1);
    forms[2]->addRow(QStringLiteral("Align"), cboAlign);
    QWidget* p4 = PageControl1->widget(3);
    txtValue4 = edit(p4, "txtValue4");
    forms[3]->addRow(QStringLiteral("Value"), txtValue4);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int r) { TypeChosen(r); });
    connect(btnImage, &QToolButton::clicked, this, [this] { ImageClick(); });

    // The dialog's own palette: window background, button-face panel, header bars a shade darker.
    const TDialogEnvironment& env = DialogEnvironment();
    const bool styled = Styled();
    // An invalid colour stands for "no style colour": the dialog is unstyled, the hook is unset or
    // it returned none. The palette's own colours are used then.
    const QColor panelStyle = styled && env.StylePanelColor ? env.StylePanelColor() : QColor();
    const QColor back = panelStyle.isValid() ? panelStyle : palette().color(QPalette::Base);
    const QColor panel = panelStyle.isValid() ? panelStyle : palette().color(QPalette::Button);
    const QColor head = ColorToQColor(DarkenColor(QColorToColor(panel), 8));
    auto paint = [](QWidget* w, const QColor& c) {
        QPalette p = w->palette();
        // Both roles are set because the list fills its area with Base, while pages, labels and
        // the panel use Window.
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        w->setAutoFillBackground(true);
        w->setPalette(p);
    };
    // The selector names the frame itself, so the border and background do not pass on to the
    // widgets inside it.
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: %1; border: 1px solid %1; }").arg(back.name()));
    paint(Panel1, panel);
    for (int i = 0; i < 4; ++i) {
        paint(PageControl1->widget(i), back);
        paint(Headers[i], head);
    }
    paint(ListBox1, back);
    QPalette lp = ListBox1->palette();
    lp.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    ListBox1->setPalette(lp);
}

void THtmlInputDialog::FormShow()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("681"), QStringLiteral("Form Input Components")));
    SetButtonTexts();
    QFont f = ListBox1->font();
    f.setFamily(font().family());
    // pointSizeF is -1 for a font sized in pixels; the list then keeps its own point size.
    f.setPointSizeF(font().pointSizeF() > 0 ? font().pointSizeF() : f.pointSizeF());
    ListBox1->setFont(f);
    // A change of row runs TypeChosen through the signal, which sets the header and the state of
    // "Checked".
    ListBox1->setCurrentRow(0);
    PageControl1->setCurrentIndex(0);
    txtName1->setFocus();
}

// Switches to the page of the type in this row. Fields are neither cleared nor copied, so types
// sharing a page also share its contents: a name typed for checkbox is still there for radio.
void THtmlInputDialog::TypeChosen(int Row)
{
    // Qt reports row -1 when the list has no current item; the page then stays as it is.
    if (Row < 0 || Row >= HtmlInputTypes().size()) return;
    const QString& t = HtmlInputTypes().at(Row);
    if (t == u"checkbox" || t == u"radio" || t == u"hidden" || t == u"submit") {
        // "Checked" keeps its state while disabled.
        CheckBox1->setEnabled(t == u"checkbox" || t == u"radio");
        PageControl1->setCurrentIndex(0);
        Headers[0]->setText(QStringLiteral("  ") + t);
    } else if (t == u"file" || t == u"password" || t == u"text") {
        PageControl1->setCurrentIndex(1);
        Headers[1]->setText(QStringLiteral("  ") + t);
    } else if (t == u"image") {
        PageControl1->setCurrentIndex(2);
    } else {
        // Only reset is left here.
        PageControl1->setCurrentIndex(3);
    }
}

void THtmlInputDialog::ImageClick()
{
    const QString file = OpenPicture(QString());
    // An empty name means no picture was chosen, and the source typed before is kept. Otherwise
    // the path is written relative to CurrentDir.
    if (!file.isEmpty()) txtSrc3->setText(RelativeReference(file, CurrentDir));
}

void THtmlInputDialog::accept()
{
    // Built before the frame's accept, so the finished tag is in place for whatever acceptance
    // sets off.
    HtmlInputString = BuildInputTag(Values());
    THtmlDlgFrame::accept();
}

// Reads every page, shown or not; the choice of what counts is left to BuildInputTag.
THtmlInputValues THtmlInputDialog::Values() const
{
    THtmlInputValues v;
    const int r = ListBox1->currentRow();
    // With no current row the first type stands in, which matches the default in THtmlInputValues.
    v.Type = r >= 0 ? HtmlInputTypes().at(r) : QStringLiteral("checkbox");
    v.Name1 = txtName1->text();
    v.Value1 = txtValue1->text();
    // A disabled "Checked" (hidden, submit) writes nothing; its state stays for the way back.
    v.Checked = CheckBox1->isChecked();
    v.Name2 = txtName2->text();
    v.Value2 = txtValue2->text();
    v.Accept2 = txtAccept2->text();
    v.Size2 = txtSize2->value();
    v.Maxlength2 = txtMaxlength2->value();
    v.Name3 = txtName3->text();
    v.Src3 = txtSrc3->text();
    v.Align3 = cboAlign->currentText();
    v.Value4 = txtValue4->text();
    return v;
}
