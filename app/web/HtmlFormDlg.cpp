/*
 * Asks for the attributes of a form element and returns the element with an empty body. FormShow
 * sets the captions and the focus, Values copies the four inputs, and BuildFormTag writes the
 * non-empty ones.
 */
#include "HtmlFormDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

QString BuildFormTag(const THtmlFormValues& v)
{
    QString s = QStringLiteral("<form");
    // SpaceAttribute writes even an empty value, so the test has to be made here. Action "a.php"
    // with method "get" gives only action="a.php" after the tag name.
    if (!v.Action.isEmpty()) s += SpaceAttribute(QStringLiteral("action"), v.Action);
    // GET is the form's default method: only post is written.
    if (!v.Method.isEmpty() && v.Method != QLatin1String("get")) s += SpaceAttribute(QStringLiteral("method"), QStringLiteral("post"));
    if (!v.Enctype.isEmpty()) s += SpaceAttribute(QStringLiteral("enctype"), v.Enctype);
    if (!v.Charset.isEmpty()) s += SpaceAttribute(QStringLiteral("accept-charset"), v.Charset);
    return s + QStringLiteral("></form>");
}

THtmlFormDialog::THtmlFormDialog()
{
    setObjectName(QStringLiteral("HtmlFormDialog"));
    auto* f = new QFormLayout;
    ContentLayout->addLayout(f);
    txtAction = new QLineEdit(Shape1);
    txtAction->setObjectName(QStringLiteral("txtAction"));
    txtAction->setMinimumWidth(260);
    f->addRow(QStringLiteral("action"), txtAction);
    cboMethod = new QComboBox(Shape1);
    cboMethod->setObjectName(QStringLiteral("cboMethod"));
    cboMethod->addItems({QStringLiteral("get"), QStringLiteral("post")});
    // Starts with no method chosen; currentText is then empty and the attribute is left out.
    cboMethod->setCurrentIndex(-1);
    f->addRow(QStringLiteral("method"), cboMethod);
    txtEnctype = new QLineEdit(Shape1);
    txtEnctype->setObjectName(QStringLiteral("txtEnctype"));
    f->addRow(QStringLiteral("enctype"), txtEnctype);
    txtCharset = new QLineEdit(Shape1);
    txtCharset->setObjectName(QStringLiteral("txtCharset"));
    f->addRow(QStringLiteral("accept-charset"), txtCharset);
}

void THtmlFormDialog::FormShow()
{
    // The true asks for a plain caption, without the leading blank used under a visual style.
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("667"), QStringLiteral("Form")), true);
    SetButtonTexts();
    txtAction->setFocus();
}

THtmlFormValues THtmlFormDialog::Values() const
{
    // Filled by position, so the order must match THtmlFormValues; all four are strings, and a
    // swap would still compile.
    return {txtAction->text(), cboMethod->currentText(), txtEnctype->text(), txtCharset->text()};
}
