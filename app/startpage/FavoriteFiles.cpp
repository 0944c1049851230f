/*
 * Loads, orders and saves a plain list of paths; no state is kept between calls. Read turns the
 * bytes into clean lines, Sorted arranges a copy by CompareNames, and Write stores the entries in
 * the order it is given. InsertPosition compares whole paths, not names as Sorted does.
 */
#include "FavoriteFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace FavoriteFiles {

QString FileName(const QString& DataFolder) { return DataFolder + QStringLiteral("/Data/FavoriteFiles.txt"); }

QStringList Read(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF")) text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    else if (bytes.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(bytes.mid(3));
    else text = QString::fromUtf8(bytes);
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    // The first line alone decides for the whole list; "/a/b=1" becomes "/a/b".
    if (!lines.isEmpty() && lines.first().contains(u'='))
        for (QString& l : lines) l = l.left(l.indexOf(u'=') < 0 ? l.size() : l.indexOf(u'='));
    // A line that began with "=" is empty after the cut and goes here.
    lines.removeAll(QString());
    return lines;
}

namespace {

// "/" is tried first, so a backslash inside a Linux name stays: "/x/a\b" gives "a\b". With no
// separator the index is -1 and the whole line is the name.
QString NameOf(const QString& Line) {
    if (Line.contains(u'/')) return Line.mid(Line.lastIndexOf(u'/') + 1);
    const qsizetype at = std::max(Line.lastIndexOf(u'\\'), Line.lastIndexOf(u':'));
    return Line.mid(at + 1);
}

}  // namespace

int CompareNames(const QString& A, const QString& B) {
    const int c = NameOf(A).toLower().compare(NameOf(B).toLower(), Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QStringList Sorted(QStringList Entries) {
    std::stable_sort(Entries.begin(), Entries.end(), [](const QString& a, const QString& b) { return CompareNames(a, b) < 0; });
    return Entries;
}

// "/B" goes before "/a", as B is 66 and a is 97. An equal path is passed over, so a duplicate
// lands after it.
int InsertPosition(const QStringList& Entries, const QString& Path) {
    for (int i = 0; i < Entries.size(); ++i)
        if (Entries[i].compare(Path, Qt::CaseSensitive) > 0) return i;
    return int(Entries.size());
}

bool Write(const QString& FileName, const QStringList& Entries, QString* Error) {
    QSaveFile f(FileName);
    QByteArray bytes("\xFF\xFE");
    QStringEncoder encode(QStringEncoder::Utf16LE);
    for (const QString& e : Entries) bytes += encode(e + QStringLiteral("\r\n"));
    // The chain stops at the first failure; without commit() the temporary file is discarded.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (Error) *Error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace FavoriteFiles
