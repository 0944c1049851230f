/*
 * Converts paths between absolute and folder-relative form by working on the text alone, so the
 * files need not exist. Both converters have a quick route that joins or cuts strings, used when
 * PlainParts shows that nothing needs resolving; other input goes through QDir::cleanPath.
 */
#include "ProjectPaths.h"

#include <QDir>
#include <QStringList>

namespace ProjectPaths {

QString Slashed(const QString& Path) {
    QString s = Path;
    s.replace(u'\\', u'/');
    return s;
}

bool IsUnc(const QString& Path) { return Path.size() > 2 && (Path.startsWith(u"\\\\") || Path.startsWith(u"//")); }

// The separator after the colon is required: "C:/x" is absolute, while "C:x" is not.
bool IsAbsolute(const QString& Path) {
    if (Path.isEmpty()) return false;
    if (Path[0] == u'/' || Path[0] == u'\\') return true;
    return Path.size() >= 3 && Path[0].isLetter() && Path[1] == u':' && (Path[2] == u'/' || Path[2] == u'\\');
}

}  // namespace ProjectPaths

using namespace ProjectPaths;

namespace ProjectPaths {
bool PlainParts(QStringView S) {
    if (S.isEmpty()) return false;
    qsizetype segStart = 0;
    const qsizetype n = S.size();
    // Runs one step past the end so that the last part is checked like the others; a trailing "/"
    // then shows up as a part of length 0.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && S[i] != u'/') continue;
        const qsizetype len = i - segStart;
        if (len == 0) return false;
        if (S[segStart] == u'.' && (len == 1 || (len == 2 && S[segStart + 1] == u'.'))) return false;
        segStart = i + 1;
    }
    return true;
}
}  // namespace ProjectPaths

QString MakeRelativePath(const QString& Path, const QString& Base, bool Enabled) {
    if (!Enabled || Path.isEmpty() || IsUnc(Path) || !Path.startsWith(u'/')) return Path;
    // The common case, a file inside the folder: no splitting.
    QStringView b(Base);
    while (b.size() > 1 && b.endsWith(u'/')) b.chop(1);
    // The "/" after the prefix keeps "/p/app2/a.c" from passing as a file inside "/p/app".
    if (Path.size() > b.size() + 1 && Path.startsWith(b) && Path[b.size()] == u'/' && PlainParts(b.mid(1)) &&
        PlainParts(QStringView(Path).mid(b.size() + 1)))
        return QStringLiteral("./") + Path.mid(b.size() + 1);
    const QString base = QDir::cleanPath(Slashed(Base));
    if (!base.startsWith(u'/')) return Path;
    const QStringList from = base.split(u'/', Qt::SkipEmptyParts);
    const QStringList to = QDir::cleanPath(Path).split(u'/', Qt::SkipEmptyParts);
    int common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    QString out;
    // When the whole base is shared the result starts with "."; otherwise each base part left over
    // gives one "..". From "/p/app", "/p/lib/x.c" shares one part and becomes "../lib/x.c".
    if (common == from.size()) {
        out = QStringLiteral(".");
    } else {
        for (int i = common; i < from.size(); ++i) out += out.isEmpty() ? QStringLiteral("..") : QStringLiteral("/..");
    }
    for (int i = common; i < to.size(); ++i) out += u'/' + to[i];
    return out;
}

QString MakeAbsolutePath(const QString& Path, const QString& Base) {
    const QString p = Slashed(Path);
    if (IsUnc(Path)) return p;
    // Paths starting with a slash are also cleaned, so "/a/../b" becomes "/b"; drive paths only
    // get their separators changed.
    if (IsAbsolute(Path)) return p.startsWith(u'/') ? QDir::cleanPath(p) : p;
    QString base = Slashed(Base);
    while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
    if (p.isEmpty()) return base + u'/';
    if (p.startsWith(QStringLiteral("./")) && PlainParts(QStringView(p).mid(2)) && PlainParts(QStringView(base).mid(1)))
        return base + p.mid(1);
    return QDir::cleanPath(base + u'/' + p);
}

QString ExtractFileDir(const QString& Path) {
    const QString p = Slashed(Path);
    const qsizetype i = p.lastIndexOf(u'/');
    if (i < 0) return QString();
    if (i == 0) return QStringLiteral("/");
    return p.left(i);
}

QString ExtractFileName(const QString& Path) {
    const QString p = Slashed(Path);
    return p.mid(p.lastIndexOf(u'/') + 1);
}

// A dot counts only after the last separator: "/p.x/readme" gets Ext appended, and its folder name
// stays whole.
QString ChangeFileExt(const QString& Path, const QString& Ext) {
    const qsizetype slash = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    const qsizetype dot = Path.lastIndexOf(u'.');
    if (dot > slash) return Path.left(dot) + Ext;
    return Path + Ext;
}
