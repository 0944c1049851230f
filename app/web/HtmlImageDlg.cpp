/*
 * Builds an image element from three pages of inputs, optionally with the picture itself embedded
 * as base64. A source can be browsed or typed: GetImageClick stores the full path and writes a
 * reference relative to the document, while TypedPictureFile resolves typed text back to a file.
 * Both ways lead to ReadPictureSize, which fills width and height. On OK, accept prepares
 * FEncodedString before the dialog closes, and BuildImageTag then receives it together with
 * Values.
 */
#include "HtmlImageDlg.h"

#include "ImgSize.h"

#include "platform/Exception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QUrl>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

// Picks the MIME subtype from the extension alone, ignoring case; the file is not opened.
// "pics/Photo.JPG" gives the name "Photo.JPG", the extension ".jpg" and so "jpeg". A name without
// a dot, or with an extension not listed, gives "png".
QString ImageMimeSubtype(const QString& Source)
{
    const QString name = QFileInfo(Source).fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot).toLower() : QString();
    if (ext == u".jpg" || ext == u".jpeg" || ext == u".jpe") return QStringLiteral("jpeg");
    if (ext == u".gif") return QStringLiteral("gif");
    if (ext == u".tiff") return QStringLiteral("tiff");
    if (ext == u".pict") return QStringLiteral("pict");
    if (ext == u".bmp") return QStringLiteral("bmp");
    if (ext == u".ico") return QStringLiteral("vnd.microsoft.icon");
    return QStringLiteral("png");
}

QString BuildImageTag(const THtmlImageValues& v, const QString& Encoded)
{
    THtmlTagBuilder b(QStringLiteral("<img "));
    if (!v.Src.isEmpty()) {
        // Embedding needs both the check box and encoded data; with no data the ordinary reference
        // is written, so the element still has a source.
        if (v.Base64 && !Encoded.isEmpty())
            b.Add(QStringLiteral("src"), QStringLiteral("data:image/") + ImageMimeSubtype(v.Src) + QStringLiteral(";base64,") + Encoded);
        else
            b.Add(QStringLiteral("src"), v.Src);
    }
    // Written even when empty: HTML expects alt on an image, and an empty one marks the picture as
    // decoration.
    b.AddAlways(QStringLiteral("alt"), v.Alt);
    b.Add(QStringLiteral("align"), v.Align).Add(QStringLiteral("height"), v.Height).Add(QStringLiteral("width"), v.Width);
    b.Add(QStringLiteral("hspace"), v.HSpace).Add(QStringLiteral("vspace"), v.VSpace);
    // -1 is the spin box's minimum and its start value and means no border attribute. 0 is a real
    // value and is written as border="0".
    if (v.Border != -1) b.Add(QStringLiteral("border"), QString::number(v.Border));
    b.Add(QStringLiteral("name"), v.Name).Add(QStringLiteral("id"), v.Id).Add(QStringLiteral("class"), v.Class).AddStyle(v.Style);
    b.Add(QStringLiteral("longdesc"), v.Longdesc).Add(QStringLiteral("usemap"), v.Usemap);
    if (v.Ismap) b.Add(QStringLiteral("ismap"), QStringLiteral("ismap"));
    // An image has no end tag, so Close is not used and the last blank stays in front of the
    // slash. Source "a.png" with all else unset gives src="a.png" alt="" and then the end of the
    // element.
    return b.Text() + QStringLiteral("/>");
}

THtmlImageDialog::THtmlImageDialog()
{
    setObjectName(QStringLiteral("HtmlImageDialog"));
    PageControl1 = new QTabWidget(Shape1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ContentLayout->addWidget(PageControl1);
    auto edit = [](const char* Name, QWidget* Parent) {
        auto* e = new QLineEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        return e;
    };
    auto browse = [this](const char* Name, QWidget* Parent) {
        auto* b = new QToolButton(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        return b;
    };
    auto* general = new QWidget;
    auto* f1 = new QFormLayout(general);
    auto* srcRow = new QHBoxLayout;
    txtImage = edit("txtImage", general);
    txtImage->setMinimumWidth(260);
    // Fires on Return or when the box loses the focus. The size is looked up only while both boxes
    // are empty, so a size entered by hand is not overwritten, and quietly, so that no message
    // interrupts typing.
    connect(txtImage, &QLineEdit::editingFinished, this, [this] {
        if (txtWidth && txtHeight && txtWidth->text().isEmpty() && txtHeight->text().isEmpty())
            if (const QString file = TypedPictureFile(); !file.isEmpty()) ReadPictureSize(file, true);
    });
    btnGetImg = browse("btnGetImg", general);
    srcRow->addWidget(txtImage, 1);
    srcRow->addWidget(btnGetImg);
    f1->addRow(QStringLiteral("Src"), srcRow);
    cbBase64 = new QCheckBox(QStringLiteral("As base64 encoded string"), general);
    cbBase64->setObjectName(QStringLiteral("cbBase64"));
    f1->addRow(QString(), cbBase64);
    // Each entry carries the address of a member pointer, the object name and the label; the loop
    // creates the field and stores it in the member.
    for (auto [e, n, label] : {std::tuple{&txtName, "txtName", "Name"}, std::tuple{&txtAlt, "txtAlt", "Alt"},
                               std::tuple{&txtWidth, "txtWidth", "Width"}, std::tuple{&txtHeight, "txtHeight", "Height"}}) {
        *e = edit(n, general);
        f1->addRow(QString::fromLatin1(label), *e);
    }
    cbAlign = new QComboBox(general);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->setEditable(true);
    // The blank first item is the one selected at the start, so align is left out until something
    // is chosen.
    for (const char* a : {"", "left", "right", "top", "texttop", "middle", "absmiddle", "baseline", "bottom", "absbottom"})
        cbAlign->addItem(QString::fromLatin1(a));
    f1->addRow(QStringLiteral("Align"), cbAlign);
    txtHSpace = edit("txtHSpace", general);
    f1->addRow(QStringLiteral("HSpace"), txtHSpace);
    txtVSpace = edit("txtVSpace", general);
    f1->addRow(QStringLiteral("VSpace"), txtVSpace);
    scSpinEditBorder = MakeSpin(general, "scSpinEditBorder", -1, 100, -1);
    f1->addRow(QStringLiteral("Border"), scSpinEditBorder);
    PageControl1->addTab(general, QStringLiteral("General"));
    auto* css = new QWidget;
    auto* f2 = new QFormLayout(css);
    txtId = edit("txtId", css);
    f2->addRow(QStringLiteral("id"), txtId);
    txtClass = edit("txtClass", css);
    f2->addRow(QStringLiteral("class"), txtClass);
    txtStyle = edit("txtStyle", css);
    f2->addRow(QStringLiteral("style"), txtStyle);
    PageControl1->addTab(css, QStringLiteral("CSS"));
    auto* adv = new QWidget;
    auto* f3 = new QFormLayout(adv);
    auto* longRow = new QHBoxLayout;
    txtLongdesc = edit("txtLongdesc", adv);
    btnGetLong = browse("btnGetLong", adv);
    longRow->addWidget(txtLongdesc, 1);
    longRow->addWidget(btnGetLong);
    f3->addRow(QStringLiteral("Longdesc"), longRow);
    txtUsemap = edit("txtUsemap", adv);
    f3->addRow(QStringLiteral("Usemap"), txtUsemap);
    chIsmap = new QCheckBox(QStringLiteral("Ismap"), adv);
    chIsmap->setObjectName(QStringLiteral("chIsmap"));
    f3->addRow(QString(), chIsmap);
    PageControl1->addTab(adv, QStringLiteral("Advanced"));
    connect(btnGetImg, &QToolButton::clicked, this, [this] { GetImageClick(); });
    connect(btnGetLong, &QToolButton::clicked, this, [this] { GetLongClick(); });
    ApplyLook();
}

void THtmlImageDialog::SetLanguage()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("669"), QStringLiteral("Image")));
    // The page indexes follow the order of the addTab calls in the constructor: General, CSS,
    // Advanced.
    PageControl1->setTabText(0, Text(QStringLiteral("Html"), QStringLiteral("653"), QStringLiteral("General")));
    PageControl1->setTabText(1, Text(QStringLiteral("Html"), QStringLiteral("654"), QStringLiteral("CSS")));
    PageControl1->setTabText(2, Text(QStringLiteral("Html"), QStringLiteral("655"), QStringLiteral("Advanced")));
    cbBase64->setText(Text(QStringLiteral("Html"), QStringLiteral("694"), QStringLiteral("As base64 encoded string")));
    SetButtonTexts();
}

void THtmlImageDialog::FormShow()
{
    ColorPageControl(PageControl1);
    SetLanguage();
    txtImage->setFocus();
}

// Turns the text of the source box into the full path of an existing file, or into an empty
// string. With CurrentDir "/home/a/site", the text "img/my%20pic.png" becomes "/home/a/site/img/my
// pic.png". Callers take empty to mean that there is nothing to measure.
QString THtmlImageDialog::TypedPictureFile() const
{
    const QString typed = txtImage->text().trimmed();
    if (typed.isEmpty()) return QString();
    const QUrl url(typed);
    // A browsed source was written URL-encoded, so plain text is decoded here before it is used as
    // a path.
    QString path = url.isLocalFile() ? url.toLocalFile() : QUrl::fromPercentEncoding(typed.toUtf8());
    // A scheme of a single letter is let through, because "C:/pic.png" parses as a URL with the
    // scheme "c" although it is a drive path.
    if (!url.isLocalFile() && !url.scheme().isEmpty() && url.scheme().size() > 1) return QString();  // http: and the like
    if (QFileInfo(path).isRelative()) {
        // A document never saved has no folder, so a relative reference cannot be resolved.
        if (CurrentDir.isEmpty()) return QString();
        path = QDir(CurrentDir).filePath(path);
    }
    return QFileInfo(path).isFile() ? QFileInfo(path).absoluteFilePath() : QString();
}

// Chooses the reader by extension and writes both boxes only at the end, so the early returns
// leave them as they were. Quiet drops the error messages: browsing reports a picture that cannot
// be read, while the checks on typed text stay silent.
void THtmlImageDialog::ReadPictureSize(const QString& File, bool Quiet)
{
    const QString name = QFileInfo(File).fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot).toLower() : QString();
    std::uint32_t w = 0, h = 0;
    if (ext == u".gif") {
        GetGifSize(File, w, h);
    } else if (ext == u".png") {
        try {
            GetPngSize(File, w, h);
        } catch (const Exception& e) {
            if (!Quiet) ShowError(e.Message());
            return;
        }
    } else if (ext == u".bmp" || ext == u".ico" || ext == u".jpg" || ext == u".jpeg") {
        // The reader's size query gets the dimensions without decoding the whole picture; an
        // invalid size means that they could not be determined.
        QImageReader reader(File);
        const QSize size = reader.size();
        if (!size.isValid()) {
            if (!Quiet) ShowError(reader.errorString());
            return;
        }
        w = std::uint32_t(size.width());
        h = std::uint32_t(size.height());
    } else {
        // No reader here knows metafiles (".emf", ".wmf") or other types: the boxes stay as they are.
        return;
    }
    txtWidth->setText(QString::number(w));
    txtHeight->setText(QString::number(h));
}

void THtmlImageDialog::GetImageClick()
{
    FPictureFilter = Text(QStringLiteral("Html"), QStringLiteral("19024"),
                          QStringLiteral("All (*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.ico;*.emf;*.wmf|"
                                         "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
                                         "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"));
    const QString file = OpenPicture(FPictureFilter);
    if (file.isEmpty()) return;
    // The full path is kept because the box receives only the encoded, relative form, while accept
    // needs the file itself to read its bytes.
    FBrowsedFile = file;
    txtImage->setText(RelativeUrlReference(file, CurrentDir));
    // Setting the text from code does not emit editingFinished, so the size is read here
    // explicitly. Unlike the typed case, it replaces a size already in the boxes and reports
    // errors.
    ReadPictureSize(file);
}

void THtmlImageDialog::GetLongClick()
{
    const QString file = OpenPicture(FPictureFilter);
    if (!file.isEmpty()) txtLongdesc->setText(RelativeReference(file, CurrentDir));
}

// Runs on OK, before the dialog closes. The size check is repeated here for boxes that are still
// empty, and the encoding must be finished before the inherited accept, because the tag is built
// as soon as exec returns.
void THtmlImageDialog::accept()
{
    // A source typed or pasted (not browsed) that names a picture here gets its size as a browsed one does.
    if (txtWidth->text().isEmpty() && txtHeight->text().isEmpty())
        if (const QString file = TypedPictureFile(); !file.isEmpty()) ReadPictureSize(file, true);
    // Cleared first, so that each way past the encoding leaves an empty string and BuildImageTag
    // falls back to the plain reference. That covers an unchecked box, no browsed file, a file
    // since removed and one that cannot be opened.
    FEncodedString.clear();
    if (cbBase64->isChecked() && !FBrowsedFile.isEmpty() && QFileInfo(FBrowsedFile).isFile()) {
        QFile f(FBrowsedFile);
        // Base64 turns 3 bytes into 4 characters, so a picture of 300 KB adds about 400 KB to the
        // document.
        if (f.open(QIODevice::ReadOnly)) FEncodedString = QString::fromLatin1(f.readAll().toBase64());
    }
    THtmlDlgFrame::accept();
}

// Copies the inputs as they stand, without checking them. Width and height stay text, so an entry
// such as "50%" reaches the tag unchanged; only the border is a number, with -1 for unset.
THtmlImageValues THtmlImageDialog::Values() const
{
    THtmlImageValues v;
    v.Src = txtImage->text();
    v.Base64 = cbBase64->isChecked();
    v.Name = txtName->text();
    v.Alt = txtAlt->text();
    v.Width = txtWidth->text();
    v.Height = txtHeight->text();
    v.Align = cbAlign->currentText();
    v.HSpace = txtHSpace->text();
    v.VSpace = txtVSpace->text();
    v.Border = scSpinEditBorder->value();
    v.Id = txtId->text();
    v.Class = txtClass->text();
    v.Style = txtStyle->text();
    v.Longdesc = txtLongdesc->text();
    v.Usemap = txtUsemap->text();
    v.Ismap = chIsmap->isChecked();
    return v;
}
