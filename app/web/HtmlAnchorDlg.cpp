/*
 * Builds the text of an HTML anchor element from the fields of a three-tab dialog. The constructor
 * creates the tabs inside the content area made by the base frame, and FormShow prepares them the
 * first time the window appears. Browsing and the protocol menu both end by rewriting the link
 * field. Values then copies the fields into a plain THtmlAnchorValues, which BuildAnchorTag turns
 * into markup without touching a widget.
 */
#include "HtmlAnchorDlg.h"

#include "app/dialogs/OpenSaveDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

// The order of the calls is the order of the attributes in the result. The opening text already
// ends in a space and each written attribute adds one more, so Close has exactly one to drop, even
// when every value is empty.
QString BuildAnchorTag(const THtmlAnchorValues& v)
{
    THtmlTagBuilder b(QStringLiteral("<a "));
    b.Add(QStringLiteral("href"), v.Href).Add(QStringLiteral("title"), v.Title).Add(QStringLiteral("name"), v.Name);
    b.Add(QStringLiteral("id"), v.Id).Add(QStringLiteral("class"), v.Class).AddStyle(v.Style);
    b.Add(QStringLiteral("target"), v.Target).Add(QStringLiteral("accesskey"), v.AccessKey);
    b.Add(QStringLiteral("tabindex"), v.TabIndex).Add(QStringLiteral("shape"), v.Shape).Add(QStringLiteral("coords"), v.Coords);
    return b.Close(QStringLiteral("</a>"));
}

const QStringList& AnchorProtocols()
{
    // The first entry is a single space: it gives the menu a blank row, and ApplyProtocol trims it
    // to nothing, so choosing it only removes the scheme. The list is static, so the returned
    // reference stays valid between calls.
    static const QStringList list{QStringLiteral(" "),        QStringLiteral("mailto:"),  QStringLiteral("news:"),
                                  QStringLiteral("http://"),  QStringLiteral("https://"), QStringLiteral("ftp://"),
                                  QStringLiteral("file://"),  QStringLiteral("gopher://"), QStringLiteral("telnet://"),
                                  QStringLiteral("wais://")};
    return list;
}

QString ApplyProtocol(const QString& Href, const QString& Protocol)
{
    QString s = Href;
    const int i = s.indexOf(QStringLiteral("//"));
    if (i >= 0) s.remove(0, i + 2);
    else if (s.startsWith(QStringLiteral("news:"))) s.remove(0, 5);
    else if (s.startsWith(QStringLiteral("mailto:"))) s.remove(0, 7);
    // Trimming serves only the test for blank; a real protocol is put in front exactly as given.
    return Protocol.trimmed().isEmpty() ? s : Protocol + s;
}

// The tabs are added in the order General, CSS, Advanced, and SetLanguage names them by the
// indexes 0, 1 and 2, so both must change together. Shape1 and ContentLayout are ready here
// because the base constructor has already run.
THtmlAnchorDialog::THtmlAnchorDialog()
{
    setObjectName(QStringLiteral("HtmlAnchorDialog"));
    PageControl1 = new QTabWidget(Shape1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ContentLayout->addWidget(PageControl1);
    auto edit = [](const char* Name, QWidget* Parent) {
        auto* e = new QLineEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->setMinimumWidth(260);
        return e;
    };
    // General.
    auto* general = new QWidget;
    auto* f1 = new QFormLayout(general);
    auto* hrefRow = new QHBoxLayout;
    txtHref = edit("txtHref", general);
    btnBrowse = new QToolButton(general);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnProtocol = new QToolButton(general);
    btnProtocol->setObjectName(QStringLiteral("btnProtocol"));
    btnProtocol->setText(QStringLiteral("://"));
    ProtocolMenu = new QMenu(btnProtocol);
    ProtocolMenu->setObjectName(QStringLiteral("ProtocolMenu"));
    // Each action keeps its own copy of the protocol text and hands it to ProtocolChosen.
    for (const QString& p : AnchorProtocols())
        connect(ProtocolMenu->addAction(p), &QAction::triggered, this, [this, p] { ProtocolChosen(p); });
    // With this policy a right click emits customContextMenuRequested, so both mouse buttons open
    // the same menu: the left one below the button, the right one at the pointer.
    btnProtocol->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnProtocol, &QToolButton::clicked, this,
            [this] { ProtocolMenu->popup(btnProtocol->mapToGlobal(QPoint(0, btnProtocol->height()))); });
    connect(btnProtocol, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ProtocolMenu->popup(btnProtocol->mapToGlobal(p)); });
    connect(btnBrowse, &QToolButton::clicked, this, [this] { BrowseClick(); });
    hrefRow->addWidget(txtHref, 1);
    hrefRow->addWidget(btnBrowse);
    hrefRow->addWidget(btnProtocol);
    f1->addRow(QStringLiteral("href"), hrefRow);
    txtName = edit("txtName", general);
    f1->addRow(QStringLiteral("name"), txtName);
    txtTitle = edit("txtTitle", general);
    f1->addRow(QStringLiteral("title"), txtTitle);
    cboTarget = new QComboBox(general);
    cboTarget->setObjectName(QStringLiteral("cboTarget"));
    cboTarget->setEditable(true);
    cboTarget->addItems({QStringLiteral("_blank"), QStringLiteral("_parent"), QStringLiteral("_self"), QStringLiteral("_top")});
    // Filling an empty combo box selects its first item. Without this reset "_blank" would be
    // current, and Values would return a target nobody chose.
    cboTarget->setCurrentIndex(-1);
    cboTarget->setEditText(QString());
    f1->addRow(QStringLiteral("target"), cboTarget);
    PageControl1->addTab(general, QStringLiteral("General"));
    // CSS.
    auto* css = new QWidget;
    auto* f2 = new QFormLayout(css);
    txtId = edit("txtId", css);
    f2->addRow(QStringLiteral("id"), txtId);
    txtClass = edit("txtClass", css);
    f2->addRow(QStringLiteral("class"), txtClass);
    txtStyle = edit("txtStyle", css);
    f2->addRow(QStringLiteral("style"), txtStyle);
    PageControl1->addTab(css, QStringLiteral("CSS"));
    // Advanced.
    auto* adv = new QWidget;
    auto* f3 = new QFormLayout(adv);
    txtAccessKey = edit("txtAccessKey", adv);
    f3->addRow(QStringLiteral("accesskey"), txtAccessKey);
    txtTabIndex = edit("txtTabIndex", adv);
    f3->addRow(QStringLiteral("tabindex"), txtTabIndex);
    cboShape = new QComboBox(adv);
    cboShape->setObjectName(QStringLiteral("cboShape"));
    // The empty first entry is the one selected after filling, so the shape attribute is left out
    // until a shape is chosen.
    cboShape->addItems({QString(), QStringLiteral("circle"), QStringLiteral("polygon"), QStringLiteral("rect")});
    f3->addRow(QStringLiteral("shape"), cboShape);
    txtCoords = edit("txtCoords", adv);
    f3->addRow(QStringLiteral("coords"), txtCoords);
    PageControl1->addTab(adv, QStringLiteral("Advanced"));
    ApplyLook();
}

void THtmlAnchorDialog::SetLanguage()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("656"), QStringLiteral("Anchor")));
    PageControl1->setTabText(0, Text(QStringLiteral("Html"), QStringLiteral("653"), QStringLiteral("General")));
    PageControl1->setTabText(1, Text(QStringLiteral("Html"), QStringLiteral("654"), QStringLiteral("CSS")));
    PageControl1->setTabText(2, Text(QStringLiteral("Html"), QStringLiteral("655"), QStringLiteral("Advanced")));
    SetButtonTexts();
}

// The base showEvent calls this before it sizes and centres the window, so the translated texts
// count in the size. Link, name and id are emptied, so values put there before the first show are
// lost; the other fields keep theirs. ColorPageControl also selects the first tab, which has to be
// in front for the link field to take the focus.
void THtmlAnchorDialog::FormShow()
{
    ColorPageControl(PageControl1);
    txtHref->clear();
    txtName->clear();
    txtId->clear();
    SetLanguage();
    txtHref->setFocus();
}

void THtmlAnchorDialog::ProtocolChosen(const QString& Protocol)
{
    txtHref->setText(ApplyProtocol(txtHref->text(), Protocol));
}

void THtmlAnchorDialog::BrowseClick()
{
    TOpenSaveDialog& d = OpenSaveDialog();
    d.Init();
    // The document's folder: the chosen path is made relative to it.
    d.InitialDir = CurrentDir;
    // The dialog object comes from elsewhere by reference, so name, extension, filter and encoding
    // are set again for this use instead of relying on what it held.
    d.FileName.clear();
    d.SetDefaultExt(QString());
    d.Filter = Text(QStringLiteral("Html"), QStringLiteral("19023"), QStringLiteral("All Files (*.*)")) + QStringLiteral("|*.*");
    d.EncodingIndex = 0;
    // Cancelling leaves the link as it was. With an empty CurrentDir the path is encoded without
    // being made relative.
    if (d.ExecuteOpen(this, false, true, false)) txtHref->setText(RelativeUrlReference(d.FileName, CurrentDir));
}

THtmlAnchorValues THtmlAnchorDialog::Values() const
{
    // The values are matched to the members of THtmlAnchorValues by position. All are strings, so
    // two in the wrong order would still compile and end up in each other's attributes.
    return {txtHref->text(),     txtName->text(),      txtTitle->text(),    cboTarget->currentText(),
            txtId->text(),       txtClass->text(),     txtStyle->text(),    txtAccessKey->text(),
            txtTabIndex->text(), cboShape->currentText(), txtCoords->text()};
}
