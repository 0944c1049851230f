#include "CssDialogs.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "app/themes/ColorFormats.h"
#include "app/themes/WebColorForm.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// ---- builders

QString CssDeclarationText(const QString& Property, bool Include, const QStringList& Parts)
{
    QString r = Include ? Property + QStringLiteral(": ") : QString();
    for (const QString& p : Parts)
        if (!p.isEmpty()) r += p + u' ';
    if (!r.isEmpty()) r[r.size() - 1] = u';';
    return r;
}

QString CssUrlPart(const QString& Image)
{
    return Image.isEmpty() ? QString() : QStringLiteral("url(") + Image + u')';
}

QString CssBackgroundText(bool Include, const QString& Color, const QString& Image, const QString& Repeat,
                          const QString& Attachment, const QString& Position)
{
    return CssDeclarationText(QStringLiteral("background"), Include, {Color, CssUrlPart(Image), Repeat, Attachment, Position});
}

QString CssBorderProperty(int Style)
{
    switch (Style) {
    case 1: return QStringLiteral("border-left");
    case 2: return QStringLiteral("border-right");
    case 3: return QStringLiteral("border-bottom");
    case 4: return QStringLiteral("border-top");
    case 5: return QStringLiteral("outline");
    default: return QStringLiteral("border");
    }
}

QString CssBorderText(int Style, bool Include, const QString& Width, const QString& LineStyle, const QString& Color)
{
    return CssDeclarationText(CssBorderProperty(Style), Include, {Width, LineStyle, Color});
}

QString CssFontText(bool Include, const QString& Family, const QString& Size, const QString& Style,
                    const QString& Variant, const QString& Weight)
{
    return CssDeclarationText(QStringLiteral("font"), Include, {Family, Size, Style, Variant, Weight});
}

QString CssListStyleText(bool Include, const QString& Image, const QString& Position, const QString& Type)
{
    return CssDeclarationText(QStringLiteral("list-style"), Include, {CssUrlPart(Image), Position, Type});
}

QString CssFileAddress(const QString& File, const QString& Folder) { return RelativeUrlReference(File, Folder); }

QString UrlWithScheme(const QString& Text, const QString& Prefix)
{
    QString s = Text;
    if (const int i = s.indexOf(QStringLiteral("//")); i >= 0) s.remove(0, i + 2);
    else if (s.startsWith(QStringLiteral("news:"))) s.remove(0, 5);
    else if (s.startsWith(QStringLiteral("mailto:"))) s.remove(0, 7);
    return Prefix + s;
}

const TUrlScheme* UrlSchemes(int& Count)
{
    static const TUrlScheme table[] = {
        {"menuBlank", ""},           {"menuMAILTO", "mailto:"},   {"menuNEWS", "news:"},
        {"menuHTTP", "http://"},     {"menuHTTPS", "https://"},   {"menuFTP", "ftp://"},
        {"file1", "file://"},        {"menuGOPHER", "gopher://"}, {"menuTELNET", "telnet://"},
        {"menuWAIS", "wais://"},
    };
    Count = int(std::size(table));
    return table;
}

QStringList CssFontFamilies()
{
    return {QStringLiteral("'Franklin Gothic Medium', 'Arial Narrow', Arial, sans-serif"),
            QStringLiteral("'Gill Sans', 'Gill Sans MT', Calibri, 'Trebuchet MS', sans-serif"),
            QStringLiteral("'Lucida Sans', 'Lucida Sans Regular', 'Lucida Grande', 'Lucida Sans Unicode', Geneva, Verdana, sans-serif"),
            QStringLiteral("'Segoe UI', Tahoma, Geneva, Verdana, sans-serif"),
            QStringLiteral("'Times New Roman', Times, serif"),
            QStringLiteral("'Trebuchet MS', 'Lucida Sans Unicode', 'Lucida Grande', 'Lucida Sans', Arial, sans-serif"),
            QStringLiteral("Georgia, serif"),
            QStringLiteral("Verdana, Geneva, sans-serif"),
            QStringLiteral("'Courier New', Courier, monospace"),
            QStringLiteral("'Lucida Console', Monaco, monospace"),
            QStringLiteral("Verdana, Geneva, Arial, Helvetica, sans-serif"),
            QStringLiteral("serif"),
            QStringLiteral("sans-serif"),
            QStringLiteral("fantasy"),
            QStringLiteral("monospace")};
}

QStringList FontFaceFamilies()
{
    return {QStringLiteral("serif"),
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
}

namespace {

QStringList Words(std::initializer_list<const char*> List)
{
    QStringList r;
    for (const char* s : List) r << QString::fromLatin1(s);
    return r;
}

void FixClientSize(QDialog* D, QSize Client)
{
    D->setFixedSize(Client.expandedTo(D->sizeHint()));
}

} // namespace

QString ChooseAddressFile(QWidget* Owner, const QString& Filter)
{
    if (TCssDlgBase::ChooseFile) return TCssDlgBase::ChooseFile(Owner, Filter);
    TOpenSaveDialog& d = OpenSaveDialog();
    d.Init();
    d.InitialDir.clear();
    d.FileName.clear();
    d.SetDefaultExt(QString());
    d.EncodingIndex = 0;
    d.Filter = Filter;
    return d.ExecuteOpen(Owner, true, false, false) ? d.FileName : QString();
}

// ---- the CSS dialogs

TCssDlgBase::TCssDlgBase(const char* Name, const QString& Caption, QSize Client) : FCaption(Caption), FClient(Client)
{
    setObjectName(QString::fromLatin1(Name));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    FGrid = new QGridLayout;
    ContentLayout->addLayout(FGrid);
    ContentLayout->addStretch(1);
    ApplyLook();
}

void TCssDlgBase::FormShow()
{
    SetCaptionText(FCaption);
    SetButtonTexts();
    FixClientSize(this, FClient);
    if (FFirst) FFirst->setFocus();
}

void TCssDlgBase::accept()
{
    ResultText = BuildResult();
    QDialog::accept();
}

QComboBox* TCssDlgBase::AddCombo(const char* Name, const char* Label, const QStringList& Items, bool Editable, bool EmptyFirst)
{
    const int row = FGrid->rowCount();
    auto* l = new QLabel(QString::fromLatin1(Label), Shape1);
    auto* c = new QComboBox(Shape1);
    c->setObjectName(QString::fromLatin1(Name));
    c->setEditable(Editable);
    c->setMaxVisibleItems(16);
    if (EmptyFirst) c->addItem(QString());
    c->addItems(Items);
    c->setCurrentIndex(EmptyFirst ? 0 : -1);
    if (Editable && !EmptyFirst) c->setEditText(QString());
    l->setBuddy(c);
    if (!FFirst) FFirst = c;
    FGrid->addWidget(l, row, 0);
    FGrid->addWidget(c, row, 1, 1, 2);
    FGrid->setColumnStretch(1, 1);
    return c;
}

QLineEdit* TCssDlgBase::AddEdit(const char* Name, const char* Label, QToolButton** Button, const char* ButtonName)
{
    const int row = FGrid->rowCount();
    auto* l = new QLabel(QString::fromLatin1(Label), Shape1);
    auto* e = new QLineEdit(Shape1);
    e->setObjectName(QString::fromLatin1(Name));
    l->setBuddy(e);
    if (!FFirst) FFirst = e;
    FGrid->addWidget(l, row, 0);
    FGrid->addWidget(e, row, 1);
    auto* b = new QToolButton(Shape1);
    b->setObjectName(QString::fromLatin1(ButtonName));
    b->setText(QStringLiteral("..."));
    FGrid->addWidget(b, row, 2);
    *Button = b;
    return e;
}

void TCssDlgBase::ColorClick(QLineEdit* Edit)
{
    QString color;
    bool ok = false;
    if (PickColor) ok = PickColor(this, color);
    else {
        TWebColorForm dlg(this, nullptr);
        dlg.Hex = QStringLiteral("#");
        dlg.InitColorString = QStringLiteral("FFFFFF");
        dlg.ShowOutput = false;
        ok = dlg.exec() == QDialog::Accepted;
        if (ok) color = dlg.Hex + ColorFormats::HexDigits(dlg.SelColor).toUpper();
    }
    if (!ok) return;
    Edit->setText(color);
    Edit->setFocus();
}

void TCssDlgBase::ImageClick(QLineEdit* Edit, const QString& Filter)
{
    const QString file = ChooseAddressFile(this, Filter);
    if (file.isEmpty()) return;
    Edit->setText(CssFileAddress(file, CurrentDir));
    Edit->setFocus();
}

TCSSBackgroundForm::TCSSBackgroundForm() : TCssDlgBase("CSSBackgroundForm", QStringLiteral("background"), QSize(406, 241))
{
    cboAttachment = AddCombo("cboAttachment", "attachment", Words({"inherit", "fixed", "scroll"}), false);
    txtColor = AddEdit("txtColor", "color", &btnColor, "btnColor");
    txtImage = AddEdit("txtImage", "image", &btnImage, "btnImage");
    cboPosition = AddCombo("cboPosition", "position",
                           Words({"inherit", "initial", "left", "right", "center", "left top", "left bottom", "right top",
                                  "right bottom", "center top", "center bottom", "0% 0%", "0px 0px", "0in 0in", "0cm 0cm",
                                  "0mm 0mm", "0em 0em", "0ex 0ex", "0pt 0pt", "0pc 0pc"}),
                           true);
    cboRepeat = AddCombo("cboRepeat", "repeat",
                         Words({"repeat", "repeat-x", "repeat-y", "no-repeat", "round", "space", "inherit", "initial", "unset"}),
                         false);
    connect(btnColor, &QToolButton::clicked, this, [this] { ColorClick(txtColor); });
    connect(btnImage, &QToolButton::clicked, this, [this] { ImageClick(txtImage, QStringLiteral("All|*.*")); });
}

QString TCSSBackgroundForm::BuildResult() const
{
    return CssBackgroundText(IncludeProperty, txtColor->text(), txtImage->text(), cboRepeat->currentText(),
                             cboAttachment->currentText(), cboPosition->currentText());
}

TCSSBorderForm::TCSSBorderForm() : TCssDlgBase("CSSBorderForm", QStringLiteral("border"), QSize(370, 164))
{
    cboWidth = AddCombo("cboWidth", "width",
                        Words({"inherit", "thin", "medium", "thick", "0px", "0in", "0cm", "0mm", "0em", "0ex", "0pt", "0pc"}), true);
    cboStyle = AddCombo("cboStyle", "style",
                        Words({"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset", "inherit"}),
                        false);
    txtColor = AddEdit("txtColor", "color", &btnColor, "btnColor");
    connect(btnColor, &QToolButton::clicked, this, [this] { ColorClick(txtColor); });
}

QString TCSSBorderForm::BuildResult() const
{
    return CssBorderText(Style, IncludeProperty, cboWidth->currentText(), cboStyle->currentText(), txtColor->text());
}

TCSSFontForm::TCSSFontForm() : TCssDlgBase("CSSFontForm", QStringLiteral("font"), QSize(373, 218))
{
    cboFamily = AddCombo("cboFamily", "family", CssFontFamilies() + QFontDatabase::families(), true, false);
    cboSize = AddCombo("cboSize", "size",
                       Words({"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large", "smaller", "larger",
                              "inherit", "100%", "0px", "0in", "0cm", "0mm", "0em", "0ex", "0pt", "0pc"}),
                       true);
    cboStyle = AddCombo("cboStyle", "style", Words({"italic", "normal", "oblique", "inherit", "initial", "unset"}), false);
    cboVariant = AddCombo("cboVariant", "variant", Words({"normal", "small-caps", "inherit", "initial", "unset"}), false);
    cboWeight = AddCombo("cboWeight", "weight",
                         Words({"normal", "bold", "bolder", "lighter", "100", "200", "300", "400", "500", "600", "700", "800", "900"}),
                         false);
}

QString TCSSFontForm::BuildResult() const
{
    return CssFontText(IncludeProperty, cboFamily->currentText(), cboSize->currentText(), cboStyle->currentText(),
                       cboVariant->currentText(), cboWeight->currentText());
}

TCSSListStyleForm::TCSSListStyleForm() : TCssDlgBase("CSSListStyleForm", QStringLiteral("list-style"), QSize(391, 170))
{
    txtImage = AddEdit("txtImage", "image", &btnImage, "btnImage");
    cboPosition = AddCombo("cboPosition", "position", Words({"inherit", "initial", "hanging", "inside", "outside", "unset"}), true);
    cboType = AddCombo("cboType", "type",
                       Words({"inherit", "initial", "armenian", "circle", "cjk-ideographic", "disc", "decimal",
                              "decimal-leading-zero", "georgian", "hebrew", "hiragana", "hiragana-iroha", "katakana",
                              "katakana-iroha", "lower-alpha", "lower-greek", "lower-latin", "lower-roman", "none", "square",
                              "symbols()", "upper-alpha ", "upper-latin", "upper-roman", "unset"}),
                       false);
    connect(btnImage, &QToolButton::clicked, this, [this] { ImageClick(txtImage, QStringLiteral("All|*.*")); });
}

QString TCSSListStyleForm::BuildResult() const
{
    return CssListStyleText(IncludeProperty, txtImage->text(), cboPosition->currentText(), cboType->currentText());
}

// ---- the address dialog

TUrlForm::TUrlForm()
{
    setObjectName(QStringLiteral("UrlForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* row = new QHBoxLayout;
    lblUrl = new QLabel(QStringLiteral("URL"), Shape1);
    lblUrl->setObjectName(QStringLiteral("lblUrl"));
    btnProtocal = new QToolButton(Shape1);
    btnProtocal->setObjectName(QStringLiteral("btnProtocal"));
    btnProtocal->setText(QStringLiteral("://"));
    txtUrl = new QLineEdit(Shape1);
    txtUrl->setObjectName(QStringLiteral("txtUrl"));
    btnFile = new QToolButton(Shape1);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    btnFile->setText(QStringLiteral("..."));
    lblUrl->setBuddy(txtUrl);
    row->addWidget(btnProtocal);
    row->addWidget(txtUrl, 1);
    row->addWidget(btnFile);
    ContentLayout->addWidget(lblUrl);
    ContentLayout->addLayout(row);
    ContentLayout->addStretch(1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    int n = 0;
    const TUrlScheme* s = UrlSchemes(n);
    for (int i = 0; i < n; ++i) {
        const QString prefix = QString::fromLatin1(s[i].Prefix);
        QAction* a = PopupMenu1->addAction(prefix.isEmpty() ? QStringLiteral(" ") : prefix);
        a->setObjectName(QString::fromLatin1(s[i].Name));
        connect(a, &QAction::triggered, this, [this, prefix] { SchemeClick(prefix); });
    }
    connect(btnProtocal, &QToolButton::clicked, this,
            [this] { PopupMenu1->popup(btnProtocal->mapToGlobal(QPoint(0, btnProtocal->height()))); });
    connect(btnFile, &QToolButton::clicked, this, [this] { btnFileClick(); });
    ApplyLook();
}

void TUrlForm::SchemeClick(const QString& Prefix)
{
    txtUrl->setText(UrlWithScheme(txtUrl->text(), Prefix));
    txtUrl->setFocus();
}

void TUrlForm::btnFileClick()
{
    const QString file = ChooseAddressFile(this, QStringLiteral("All Files (*.*)|*.*"));
    if (file.isEmpty()) return;
    txtUrl->setText(CssFileAddress(file, CurrentDir));
    txtUrl->setFocus();
}

void TUrlForm::FormShow()
{
    SetCaptionText(Text(QStringLiteral("Misc"), QStringLiteral("196"), QStringLiteral("URL")));
    lblUrl->setText(Text(QStringLiteral("Misc"), QStringLiteral("197"), QStringLiteral("URL")));
    SetButtonTexts();
    FixClientSize(this, QSize(411, 158));
    txtUrl->setFocus();
}

// ---- the font-family dialog

TFontForm::TFontForm()
{
    setObjectName(QStringLiteral("FontForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    TntLabel1 = new QLabel(QStringLiteral("Face"), Shape1);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    cboFace = new QComboBox(Shape1);
    cboFace->setObjectName(QStringLiteral("cboFace"));
    cboFace->setEditable(true);
    cboFace->addItems(FontFaceFamilies() + QFontDatabase::families());
    cboFace->setCurrentIndex(-1);
    cboFace->setEditText(QString());
    TntLabel1->setBuddy(cboFace);
    ContentLayout->addWidget(TntLabel1);
    ContentLayout->addWidget(cboFace);
    ContentLayout->addStretch(1);
    ApplyLook();
}

void TFontForm::FormShow()
{
    SetCaptionText(Text(QStringLiteral("Misc"), QStringLiteral("198"), QStringLiteral("Font")));
    TntLabel1->setText(Text(QStringLiteral("Misc"), QStringLiteral("199"), QStringLiteral("Face")));
    SetButtonTexts();
    FixClientSize(this, QSize(397, 175));
    cboFace->setFocus();
}

// ---- picker names

TValuePickerChoice ValuePickerFor(const QString& Name)
{
    const QString mark = QString(QChar(0x00BB));
    if (!Name.startsWith(mark)) return {};
    const QString n = Name.mid(1);
    if (n == QLatin1String("image")) return {vpImage};
    if (n == QLatin1String("url")) return {vpUrl};
    if (n == QLatin1String("color")) return {vpColor};
    if (n == QLatin1String("font")) return {vpFont};
    auto pair = [&n](const char* Base, TValuePicker P) -> TValuePickerChoice {
        const QString b = QString::fromLatin1(Base);
        if (n == b) return {P, true};
        if (n == b + QLatin1String("_values")) return {P, false};
        return {};
    };
    if (auto c = pair("css_background", vpBackground); c.Picker != vpNone) return c;
    static const char* const borders[] = {"css_border", "css_border-left", "css_border-right", "css_border-bottom",
                                          "css_border-top", "css_outline"};
    for (int s = 0; s < 6; ++s)
        if (auto c = pair(borders[s], vpBorder); c.Picker != vpNone) {
            c.Style = s;
            return c;
        }
    if (auto c = pair("css_font", vpCssFont); c.Picker != vpNone) return c;
    if (auto c = pair("css_list-style", vpListStyle); c.Picker != vpNone) return c;
    if (n == QLatin1String("file")) return {vpFile};
    return {};
}
