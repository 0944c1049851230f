// Free helpers of the document commands.
#include "MainFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

// These helpers serve the document commands with checks on names and remote paths, white space and
// line break handling, file sizes, proxy lookup and path macros. They keep no state between calls,
// and bad or missing input gives a fallback value such as an empty string, -1, 0 or the caller's
// default. The proxy pair works in two steps: one function turns environment variables into a list
// text, the other picks host and port for a protocol out of such a text. The rest can be called
// alone and in any order.
bool HasValidFileNameChars(const QString& Text) {
    if (Text.isEmpty()) return false;
    for (QChar c : Text)
        if (c == u'"' || c == u'*' || c == u'/' || c == u'<' || c == u'>' || c == u'?' || c == u'|') return false;
    return true;
}

// Without a slash lastIndexOf gives -1, so the copy starts at 0 and the whole text comes back; a
// path ending in a slash gives an empty name.
QString RemoteFileName(const QString& RemotePath) { return RemotePath.mid(RemotePath.lastIndexOf(u'/') + 1); }

QString RemoteEntryText(const QString& Entry) {
    const qsizetype bar = Entry.indexOf(u'|');
    // A bar at position 0 means an empty profile, and such an entry is returned unchanged too.
    // "box|/a.txt" has its bar at 3 and becomes "/a.txt (box)".
    if (bar <= 0) return Entry;
    return Entry.mid(bar + 1) + QStringLiteral(" (") + Entry.left(bar) + u')';
}

// One trailing slash is dropped first, so a folder path gives its parent and not itself: "/a/b/"
// becomes "/a/b" and then "/a". The root, a name directly below it and a bare name all give "/".
QString RemoteParentPath(QString RemotePath) {
    if (RemotePath.endsWith(u'/')) RemotePath.chop(1);
    const qsizetype at = RemotePath.lastIndexOf(u'/');
    if (at < 0) return QStringLiteral("/");
    const QString parent = RemotePath.left(at);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

void SwapWideByteOrder(QString& Text) {
    for (QChar& c : Text) {
        if (c.unicode() == 0) break;
        // The shift left is done in int, and the cast to 16 bits drops what went beyond the unit:
        // 0x4100 becomes 0x0041. A non-zero unit stays non-zero, so a second call restores the
        // text.
        c = QChar(char16_t((c.unicode() >> 8) | (c.unicode() << 8)));
    }
}

// Line breaks count as white space here, so several lines are joined into one. A run at the start
// or the end shrinks to one blank but does not vanish.
QString CollapseWhiteSpace(const QString& Text) {
    QString r;
    r.reserve(Text.size());
    bool inRun = false;
    for (QChar c : Text) {
        if (c.isSpace()) {
            if (!inRun) r += u' ';
            inRun = true;
        } else {
            r += c;
            inRun = false;
        }
    }
    return r;
}

QString TrimLeftWhiteSpace(const QString& Text) {
    qsizetype i = 0;
    while (i < Text.size() && Text.at(i).isSpace()) ++i;
    return Text.mid(i);
}

QString TrimRightKeepLineBreaks(const QString& Text) {
    // From here on, end marks where the closing run of CR and LF starts; that run is put back
    // untouched. "ab  \r\n" has end 4 and cut 2 and gives "ab\r\n".
    qsizetype end = Text.size();
    while (end > 0 && (Text.at(end - 1) == u'\r' || Text.at(end - 1) == u'\n')) --end;
    // This test is narrower than isSpace below: a no-break space (160) in last place ends the
    // trimming here, while after a blank it would be cut as well.
    if (end > 0 && Text.at(end - 1).unicode() > 32) return Text;
    qsizetype cut = end;
    while (cut > 0 && Text.at(cut - 1).isSpace()) --cut;
    return Text.left(cut) + Text.mid(end);
}

QString GetNthLine(const QString& Text, int N) {
    int line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        const bool end = i == Text.size();
        const QChar c = end ? QChar() : Text.at(i);
        if (end || c == u'\r' || c == u'\n') {
            if (line == N) return Text.mid(start, i - start);
            if (end) break;
            // The LF of a CR LF pair is skipped, otherwise it would count as the end of another,
            // empty line.
            if (c == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == u'\n') ++i;
            start = i + 1;
            ++line;
        }
    }
    return QString();
}

int FirstLineBreakKind(const QString& Text) {
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i) == u'\n') return 1;
        // Only the first break decides, so a text with mixed breaks is reported by its first one.
        // A CR as the very last character counts as kind 2.
        if (Text.at(i) == u'\r') return i + 1 < Text.size() && Text.at(i + 1) == u'\n' ? 0 : 2;
    }
    return 0;
}

QString NormalizeLineBreaks(const QString& Text) {
    QString r;
    r.reserve(Text.size() + Text.size() / 16);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\r') {
            if (i + 1 < Text.size() && Text.at(i + 1) == u'\n') ++i;
            r += QStringLiteral("\r\n");
        } else if (c == u'\n') {
            r += QStringLiteral("\r\n");
        } else {
            r += c;
        }
    }
    if (r.size() > Text.size() && r.endsWith(QStringLiteral("\r\n"))) r.chop(2);
    return r;
}

std::int64_t GetFileSizeByName(const QString& Path) {
    const QFileInfo fi(Path);
    // Without a wildcard a folder gives -1 just as a missing file does, because only regular files
    // are measured.
    if (!fi.fileName().contains(u'*') && !fi.fileName().contains(u'?')) return fi.isFile() ? fi.size() : -1;
    const QDir dir(fi.path());
    // Sorting by name makes "first" repeatable when several files match; hidden files take part,
    // folders do not.
    const QFileInfoList found = dir.entryInfoList({fi.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    return found.isEmpty() ? -1 : found.first().size();
}

QString QuerySystemProxyText() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList parts;
    for (const char* proto : {"http", "https", "ftp"}) {
        const QString name = QLatin1String(proto) + QStringLiteral("_proxy");
        // The lower-case variable wins. One that is set but empty also hides its upper-case twin,
        // and the protocol is then left out of the list.
        QString v = env.value(name, env.value(name.toUpper()));
        if (v.isEmpty()) continue;
        // The list form carries host:port only; a URL's scheme, credentials and path are not part of it.
        const qsizetype scheme = v.indexOf(QStringLiteral("://"));
        if (scheme >= 0) v = v.mid(scheme + 3);
        v = v.mid(v.lastIndexOf(u'@') + 1);
        v = v.left(v.indexOf(u'/') < 0 ? v.size() : v.indexOf(u'/'));
        parts << QLatin1String(proto) + u'=' + v;
    }
    return parts.join(u';');
}

void GetSystemProxy(const QString& Protocol, QString& Host, int& Port, const QString& ProxyText) {
    Host.clear();
    Port = 0;
    // Only a null text asks the environment; an empty one that is not null means no proxy and
    // leaves Host empty and Port 0.
    QString text = ProxyText.isNull() ? QuerySystemProxyText() : ProxyText;
    if (text.isEmpty()) return;
    const QString key = Protocol + u'=';
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    // The equals sign in the key keeps "http" from matching an "https=" entry. In
    // "http=a:80;https=b:81" the key "https=" is found at 10, which leaves "b:81". A bare
    // "host:port" has no key and is parsed as it is.
    if (at >= 0) {
        text = text.mid(at + key.size());
        const qsizetype semi = text.indexOf(u';');
        if (semi >= 0) text = text.left(semi);
    }
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0) text = text.left(blank);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return;
    Host = text.left(colon);
    bool ok = false;
    Port = text.mid(colon + 1).toInt(&ok);
    // The host is kept even when the port is no number; callers then see Port 0.
    if (!ok) Port = 0;
}

QString ExpandEditorPath(const QString& Text, const QString& ProgramFolder) {
    if (Text.isEmpty()) return Text;
    QString s = Text;
    qsizetype at = s.indexOf(QStringLiteral("[EditorDir]"));
    // The numbers 11 and 13 are the lengths of the two macros with their brackets and must follow
    // any change of the names. Only the first occurrence of each macro is replaced.
    if (at >= 0) s.replace(at, 11, ProgramFolder);
    at = s.indexOf(QStringLiteral("[EditorDrive]"));
    if (at >= 0) s.replace(at, 13, QString());  // POSIX paths have no drive
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype open = s.indexOf(u'%', i);
        const qsizetype close = open < 0 ? -1 : s.indexOf(u'%', open + 1);
        if (close < 0) {
            out += s.mid(i);
            break;
        }
        const QString name = s.mid(open + 1, close - open - 1);
        out += s.mid(i, open - i);
        if (!name.isEmpty() && env.contains(name)) {
            out += env.value(name);
            i = close + 1;
        } else {
            // An unknown name stays as written, as the platform's expansion leaves it.
            out += s.mid(open, close - open);
            // The closing percent sign is not consumed, since it may open the next name: in
            // "%x%HOME%" the unknown x leaves "%x", and the scan goes on at 2 and finds HOME. It
            // lies beyond i, so the loop still advances.
            i = close;
        }
    }
    return out;
}

QString GetSpecialFolder(int Csidl) {
    switch (Csidl) {
    case 0x0000:
    case 0x0010: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 0x0005: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 0x001A:
    // The generic data location carries no application name, so both numbers give the data folder
    // shared by all programs of the user.
    case 0x001C: return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case 0x0027: return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case 0x000D: return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    case 0x000E: return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    case 0x0026: return QStringLiteral("/usr");  // the programs' folder
    case 0x0028: return QDir::homePath();
    case 0x0014: return QStringLiteral("/usr/share/fonts");
    default: return QString();
    }
}

bool IsChromeInstalled(const QString& ProgramFolder) {
    return QFileInfo::exists(ProgramFolder + QStringLiteral("/cef/libcef.so"));
}

int ParseIntDefault(const QString& Text, int Default) {
    int v = 0;
    return TryStrToInt(Text, v) ? v : Default;
}


