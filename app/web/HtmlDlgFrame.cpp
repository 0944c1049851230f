/*
 * Provides the common window of the tag dialogs and the text functions they write markup with. The
 * constructor sets a content area above a bar with OK and Cancel; a derived dialog adds its fields
 * to ContentLayout and prepares them in FormShow, which the first show event calls. Texts come
 * from the language file with a default passed by the caller. Attribute values written by the
 * builder and by SpaceAttribute go through QuotedAttributeValue, so callers pass them unescaped.
 */
#include "HtmlDlgFrame.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/language/LanguageFile.h"
#include "common/UrlCodec.h"

#include <QRegularExpression>
#include <QDir>
#include <QFrame>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

THtmlDlgFrame::THtmlDlgFrame() : QDialog(nullptr)
{
    setModal(true);
    QVBoxLayout* outer = nullptr;
    // The call sets outer, the window's layout, which is needed again below to place the button
    // bar under the content.
    Shape1 = AddContentArea(this, outer);
    ContentLayout = new QVBoxLayout(Shape1);
    ContentLayout->setContentsMargins(10, 10, 10, 10);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(10, 8, 10, 8);
    bar->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), Panel1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // An auto-default button takes over the Enter key when it has the focus; with this off, OK
    // remains the default button.
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    outer->addWidget(Panel1);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString THtmlDlgFrame::Text(const QString& Section, const QString& Key, const QString& Default) const
{
    // Without a language file, or when the key isn't in it, the default is used. An entry that
    // exists but is empty is returned as it is.
    if (FIniLang)
        if (const QString* v = FIniLang->Find(Section, Key)) return *v;
    return Default;
}

bool THtmlDlgFrame::Styled() { return DialogEnvironment().CustomStyle(); }

void THtmlDlgFrame::SetCaptionText(const QString& Caption, bool Plain)
{
    // With a custom style the caption gets a leading space, so "Anchor" becomes " Anchor"; Plain
    // suppresses it.
    setWindowTitle(!Plain && Styled() ? u' ' + Caption : Caption);
}

void THtmlDlgFrame::SetButtonTexts(const QString& OkDefault, const QString& CancelDefault)
{
    btnOK->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), OkDefault));
    btnCancel->setText(Text(QStringLiteral("Buttons"), QStringLiteral("101"), CancelDefault));
}

void THtmlDlgFrame::ApplyLook()
{
    // Without a custom style an invalid colour is passed instead of one from the palette.
    PaintDialogAreas(Shape1, Panel1, Styled() ? palette().color(QPalette::Light) : QColor());
    // The window manager draws the frame here; the setting is kept for the style's own painting.
    FStyleBorder = DialogEnvironment().StyleBorder();
}

void THtmlDlgFrame::ApplyBorderSetting() { FStyleBorder = DialogEnvironment().StyleBorder(); }

void THtmlDlgFrame::ColorPageControl(QTabWidget* Pages)
{
    if (!Pages) return;
    const TDialogEnvironment& env = DialogEnvironment();
    // White is used both without a custom style and when the style supplies no panel colour
    // function.
    const QColor face = Styled() && env.StylePanelColor ? env.StylePanelColor() : QColor(Qt::white);
    for (int i = 0; i < Pages->count(); ++i) {
        QWidget* page = Pages->widget(i);
        QPalette p = page->palette();
        p.setColor(QPalette::Window, face);
        // A child widget doesn't paint its own background by default, so the palette colour would
        // have no effect without this.
        page->setAutoFillBackground(true);
        page->setPalette(p);
    }
    Pages->setCurrentIndex(0);
}

void THtmlDlgFrame::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (FShown) return;
    // Set before FormShow, so a show event arriving during it doesn't start the preparation twice.
    // Later shows of the same object skip it and keep fields, size and position.
    FShown = true;
    FormShow();
    // The size depends on the texts FormShow sets, and centring depends on the final size.
    adjustSize();
    CentreOnMainWindow(this);
}

QString QuotedAttributeValue(const QString& Value)
{
    // The quote would end the value early; a bare "&" (a query string's "a=1&b=2") is no valid markup, so it is
    // written "&amp;". References the user typed ("&amp;", "&#34;", "&eacute;") are kept as typed.
    static const QRegularExpression reference(QStringLiteral("^&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"));
    QString s;
    s.reserve(Value.size() + 8);
    // The pattern is tried at each "&" on at most 40 characters from there, so a longer reference
    // counts as bare. One without its semicolon, such as "&copy", is escaped as well. Single
    // quotes pass unchanged, because the callers enclose the value in double quotes.
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value[i];
        if (c == u'"') s += QStringLiteral("&quot;");
        else if (c == u'&' && !reference.match(QStringView(Value).mid(i, 40)).hasMatch()) s += QStringLiteral("&amp;");
        else s += c;
    }
    return s;
}

THtmlTagBuilder& THtmlTagBuilder::Add(const QString& Name, const QString& Value)
{
    // An attribute with an empty value is left out. The space behind each attribute separates it
    // from the next, and Close removes the last one.
    if (!Value.isEmpty()) FText += Name + QStringLiteral("=\"") + QuotedAttributeValue(Value) + QStringLiteral("\" ");
    return *this;
}

THtmlTagBuilder& THtmlTagBuilder::AddStyle(const QString& Value)
{
    // The braces are added here, so the value is given without them: color:red is written as
    // style="{color:red}".
    if (!Value.isEmpty()) FText += QStringLiteral("style=\"{") + QuotedAttributeValue(Value) + QStringLiteral("}\" ");
    return *this;
}

THtmlTagBuilder& THtmlTagBuilder::AddAlways(const QString& Name, const QString& Value)
{
    // Writes the attribute even when its value is empty, as in alt="".
    FText += Name + QStringLiteral("=\"") + QuotedAttributeValue(Value) + QStringLiteral("\" ");
    return *this;
}

QString THtmlTagBuilder::Close(const QString& EndTag)
{
    // Works on a copy, so the builder's text stays as it was. An empty EndTag leaves just the
    // opening tag.
    QString s = FText;
    if (s.endsWith(u' ')) s.chop(1);
    return s + u'>' + EndTag;
}

QString SpaceAttribute(const QString& Name, const QString& Value)
{
    // The space stands in front here, so the result can be appended directly behind a tag name or
    // another attribute. Empty values are written too.
    return u' ' + Name + QStringLiteral("=\"") + QuotedAttributeValue(Value) + u'"';
}

QString RelativeReference(const QString& File, const QString& Folder)
{
    // Without a folder there is nothing to be relative to, and the path is returned unchanged.
    if (Folder.isEmpty()) return File;
    QString r = QDir(Folder).relativeFilePath(File);
    // The ".." rule: only a ".." segment counts, so a name such as "my..pic.png" keeps its text.
    for (int i = r.indexOf(QStringLiteral("..")); i >= 0; i = r.indexOf(QStringLiteral(".."), i + 2)) {
        // The tests for the start and the end of the text come first and keep r.at within range.
        // "../img/a.png" matches at 0 and is returned whole; in "my..pic.png" the dots at 2 follow
        // a "y", so the search goes on from 4 and finds nothing.
        const bool starts = i == 0 || r.at(i - 1) == u'/';
        const bool ends = i + 2 == r.size() || r.at(i + 2) == u'/';
        if (starts && ends) return r.mid(i);
    }
    return r;
}

QString RelativeUrlReference(const QString& File, const QString& Folder)
{
    // The path is made relative before it is encoded, because the comparison with the folder needs
    // the plain file names.
    return EncodeUrl(RelativeReference(File, Folder), false);
}

QSpinBox* MakeSpin(QWidget* Parent, const char* Name, int Min, int Max, int Value)
{
    auto* s = new QSpinBox(Parent);
    s->setObjectName(QString::fromLatin1(Name));
    // The range has to be set before the value: a new spin box accepts 0 to 99, so a value of 600
    // would be cut to 99.
    s->setRange(Min, Max);
    s->setValue(Value);
    return s;
}

QString GridCellText(const QTableWidget* Grid, int Row, int Column)
{
    const QTableWidgetItem* i = Grid->item(Row, Column);
    // A cell that was never given an item has a null pointer and counts as empty text.
    return i ? i->text() : QString();
}

void THtmlDlgFrame::ShowError(const QString& Message)
{
    // A callback set by the program replaces the message box entirely.
    if (OnShowError) OnShowError(Message);
    else QMessageBox::critical(this, windowTitle(), Message, QMessageBox::Ok);
}

QString THtmlDlgFrame::OpenPicture(const QString& Filter)
{
    TOpenSaveDialog& d = OpenSaveDialog();
    d.Init();
    // The document's folder: the chosen path is made relative to it.
    d.InitialDir = CurrentDir;
    d.FileName.clear();
    d.SetDefaultExt(QString());
    d.Filter = Filter.isEmpty() ? TOpenSaveDialog::PictureFilter() : Filter;
    d.EncodingIndex = 0;
    d.Title = Text(QStringLiteral("Misc"), QStringLiteral("113"), QStringLiteral("Open picture"));
    // Returns the chosen file's path as the dialog gives it, or an empty text after a cancel.
    // Making it relative is left to the caller.
    return d.ExecuteOpen(this, true, false, false) ? d.FileName : QString();
}
