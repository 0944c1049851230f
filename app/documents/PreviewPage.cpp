// The Preview page's file choice, temporary copies and empty page.
#include "PreviewPage.h"

#include "QvMemoControl/control/QvMemo.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace PreviewPage {

// Picks the page to preview: the document's own file when it exists and the editor is unmodified,
// otherwise a copy written from the editor's text. Choose returns the copy's path in TempCopy,
// which DeleteTempCopy takes for removal later. WriteBlankPage supplies a page to show instead.
const char* const kWebPageExtensions = ".htm;.html;.xhtml;.shtml;.shtm;.stm;.xht;.svg;";

namespace {

bool ListHolds(const QString& List, const QString& Ext) {
    // The dot and the ";" delimit a whole entry: ".htm;" is not found inside ".shtm;" or ".html;".
    // The last entry of a list needs its ";" too.
    return !Ext.isEmpty() && List.contains(Ext + u';', Qt::CaseInsensitive);
}

bool WriteDocumentCopy(TQvMemo* Memo, const QString& Path) {
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    Memo->SaveToStream(f);
    // A failed write makes commit return false, so no partial copy appears under Path.
    return f.commit();
}

}  // namespace

TChoice Choose(TQvMemo* Memo, bool bProtected, const QString& DataFolder, const QString& PreviewExtensions) {
    TChoice r;
    if (!Memo || bProtected) return r;
    const QString path = Memo->FilePath();
    const QFileInfo fi(path);
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    if (!ListHolds(QString::fromLatin1(kWebPageExtensions), ext) && !ListHolds(PreviewExtensions, ext)) return r;
    QString name = fi.fileName();
    if (const qsizetype star = name.indexOf(u'*'); star >= 0) name.remove(star, 1);
    name.prepend(QStringLiteral("_qvtemp_"));
    QString copy;
    if (!fi.exists()) {
        QDir().mkpath(DataFolder + QStringLiteral("/temp"));
        copy = DataFolder + QStringLiteral("/temp/") + name;
    } else if (Memo->Modified()) {
        // Beside the original, so that relative links in the page still resolve.
        copy = fi.absolutePath() + u'/' + name;
    }
    if (copy.isEmpty()) {
        // TempCopy stays empty here, so the user's own file is not handed on for deletion.
        r.File = fi.absoluteFilePath();
        return r;
    }
    if (!WriteDocumentCopy(Memo, copy)) return r;
    r.File = copy;
    r.TempCopy = copy;
    return r;
}

QString WriteBlankPage(const QString& DataFolder, const QString& Text) {
    const QString folder = DataFolder + QStringLiteral("/temp");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/blank.htm");
    QSaveFile f(path);
    // Escaped, so that "<" or "&" in Text shows as a character instead of becoming markup.
    const QString page = QStringLiteral("<html>\r\n<body>\r\n<br><br><br>\r\n<p align=\"center\"><font size=\"2\">\r\n") +
                         Text.toHtmlEscaped() + QStringLiteral("\r\n</font></p>\r\n</body>\r\n</html>\r\n");
    if (!f.open(QIODevice::WriteOnly) || f.write(page.toUtf8()) < 0 || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    return path;
}

void DeleteTempCopy(QString& Path) {
    if (!Path.isEmpty() && QFileInfo(Path).fileName().contains(QStringLiteral("_qvtemp_")) && QFileInfo::exists(Path))
        QFile::remove(Path);
    Path.clear();
}

}  // namespace PreviewPage
