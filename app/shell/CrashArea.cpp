// The crash area's files: list format, copy names, replacing writes and the idle clock.
#include "CrashArea.h"

#include "platform/DateTime.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputEvent>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

// Writes and reads the files from which a session can be restored, and measures how long the user
// has been idle. ListBytes turns document entries into text and ReadList turns that text back,
// both using this date format. CopyName picks distinct names within one pass through a set its
// caller keeps. WriteReplacing puts a finished temporary file in place of the old one, and
// RemoveStale clears away leftover temporaries. TIdleClock watches the application's events and
// restarts its timer on input.
QString CrashAreaDateFormat() {
    // The format follows the system locale, so a list written under one locale may not read back
    // under another.
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    // A two-digit year would read back in the wrong century.
    if (!f.contains(QStringLiteral("yyyy"))) f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return f + QStringLiteral(" hh:mm:ss");
}

const QDate kDayZero(1899, 12, 30);

}  // namespace

namespace CrashArea {

QString ListFileName(int Group) {
    switch (Group) {
    case 0: return QStringLiteral("_left.txt");
    case 1: return QStringLiteral("_right.txt");
    default: return QStringLiteral("_tabgroup%1.txt").arg(Group);
    }
}

bool HasRestoreFiles(const QString& Folder) {
    for (int g = 0; g < 6; ++g)
        if (QFileInfo::exists(Folder + u'/' + ListFileName(g))) return true;
    return QFileInfo::exists(Folder + u'/' + ProjectFileName()) || QFileInfo::exists(Folder + u'/' + UpdatedFileName());
}

QString DateTimeText(double Days) {
    const QDateTime t = Days == 0 ? QDateTime(kDayZero, QTime(0, 0)) : DateTimeUtil::ToQDateTime(Days);
    return QLocale::system().toString(t, CrashAreaDateFormat());
}

double DateTimeFromText(const QString& Text) {
    const QDateTime t = QLocale::system().toDateTime(Text.trimmed(), CrashAreaDateFormat());
    if (!t.isValid()) return 0;
    return DateTimeUtil::FromQDateTime(t);
}

QByteArray ListBytes(const QList<TCrashEntry>& Entries) {
    QString text;
    // Numbering runs from 0 without gaps, which ReadList relies on. An empty list gives only the
    // three-byte mark, which reads back as no entries.
    for (qsizetype i = 0; i < Entries.size(); ++i) {
        const TCrashEntry& e = Entries.at(i);
        text += QStringLiteral("[%1]\r\nName=%2\r\nPath=%3\r\nRemote=%4\r\nModified=%5\r\nDateTime=%6\r\n")
                    .arg(i)
                    .arg(e.Name, e.Path, e.Remote)
                    .arg(e.Modified ? -1 : 0)
                    .arg(DateTimeText(e.DateTime));
        if (e.CodePage > 0)
            text += QStringLiteral("CodePage=%1\r\nBOM=%2\r\nLineBreaks=%3\r\n").arg(e.CodePage).arg(e.BOM ? 1 : 0).arg(e.LineBreaks);
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
}

QList<TCrashEntry> ReadList(const QString& FileName) {
    QFile f(FileName);
    QList<TCrashEntry> result;
    if (!f.open(QIODevice::ReadOnly)) return result;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // "-1" and "1" give true and "0" false; empty or garbled text gives true, so a doubtful entry
    // is treated as having changes.
    auto modified = [](const QString& v) {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        return !ok || n != 0;
    };
    // Sections: "[n]" followed by key=value lines.
    QHash<int, TCrashEntry> sections;
    int current = -1;
    for (const QString& l : lines) {
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            bool ok = false;
            current = l.mid(1, l.size() - 2).toInt(&ok);
            // A heading such as "[x]" sets -1, so the lines under it are skipped. A number seen
            // twice starts afresh, and the later section wins.
            if (!ok) current = -1;
            else sections.insert(current, TCrashEntry{});
            continue;
        }
        if (current < 0) continue;
        // Only the first "=" divides the line: "Name=a=b.txt" gives "a=b.txt". The value is not
        // trimmed, since blanks can belong to a file name.
        const qsizetype eq = l.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = l.left(eq).trimmed(), value = l.mid(eq + 1);
        TCrashEntry& e = sections[current];
        if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) e.Name = value;
        else if (key.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0) e.Path = value;
        else if (key.compare(QLatin1String("Remote"), Qt::CaseInsensitive) == 0) e.Remote = value;
        else if (key.compare(QLatin1String("Modified"), Qt::CaseInsensitive) == 0) e.Modified = modified(value);
        else if (key.compare(QLatin1String("DateTime"), Qt::CaseInsensitive) == 0) e.DateTime = DateTimeFromText(value);
        else if (key.compare(QLatin1String("CodePage"), Qt::CaseInsensitive) == 0) e.CodePage = std::max(0, value.trimmed().toInt());
        else if (key.compare(QLatin1String("BOM"), Qt::CaseInsensitive) == 0) e.BOM = value.trimmed().toInt() != 0;
        else if (key.compare(QLatin1String("LineBreaks"), Qt::CaseInsensitive) == 0) e.LineBreaks = std::clamp(value.trimmed().toInt(), 0, 5);
    }
    // Stops at the first missing number: sections 0, 1 and 3 give two entries. A QHash keeps no
    // order, so counting up also restores the order of the documents.
    if (sections.contains(0)) {
        for (int n = 0; sections.contains(n); ++n) result << sections.value(n);
        return result;
    }
    // Name, path, remote, modified flag and time take one line each; an incomplete last group is
    // dropped, so 12 lines give 2 entries.
    for (qsizetype i = 0; i + 5 <= lines.size(); i += 5)
        result << TCrashEntry{lines.at(i), lines.at(i + 1), lines.at(i + 2), modified(lines.at(i + 3)),
                              DateTimeFromText(lines.at(i + 4))};
    return result;
}

QString CopyName(const QString& Path, const QString& Remote, QSet<QString>& Used) {
    QString name = QFileInfo(Path).fileName();
    // When Path gives no file name, the part of Remote after its last "|" is used, so
    // "x|/www/a.php" gives "a.php".
    if (name.isEmpty()) name = QFileInfo(QString(Remote).section(u'|', -1)).fileName();
    if (name.isEmpty()) name = QStringLiteral("Untitled");
    if (Used.contains(name.toLower())) {
        const QByteArray digest =
            QCryptographicHash::hash((Path + u'|' + Remote).toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        // A dot at position 0 does not start an extension: "a.txt" gets the tag before ".txt",
        // ".profile" gets it at the end.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString tag = QStringLiteral("~") + QString::fromLatin1(digest);
        name = dot > 0 ? name.left(dot) + tag + name.mid(dot) : name + tag;
        for (int n = 2; Used.contains(name.toLower()); ++n)
            name = (dot > 0 ? name.left(dot) + tag + QString::number(n) + name.mid(dot) : name + QString::number(n));
    }
    Used.insert(name.toLower());
    return name;
}

bool WriteReplacing(const QString& FileName, const std::function<bool(const QString& TempName)>& Write) {
    // Lies in the same folder as the target, so that the rename can replace the old file in one
    // step and needs no copying between file systems.
    const QString temp = FileName + QStringLiteral(".part~");
    QFile::remove(temp);
    if (!Write(temp) || !QFileInfo::exists(temp)) {
        QFile::remove(temp);
        return false;
    }
    // rename() replaces the old file in one step; QFile::rename would not overwrite.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(FileName).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool WriteBytesReplacing(const QString& FileName, const QByteArray& Bytes) {
    return WriteReplacing(FileName, [&](const QString& Temp) {
        QFile f(Temp);
        // A short write counts as failure. f closes when the function returns, which is before
        // WriteReplacing renames the file.
        if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size()) return false;
        return f.flush();
    });
}

void RemoveStale(const QString& Folder, const QSet<QString>& Names) {
    QDir dir(Folder);
    for (const QString& f : Names)
        if (!f.isEmpty() && !f.contains(u'/')) dir.remove(f);
    // Takes every temporary in the folder, including one still being written, so no WriteReplacing
    // may be under way there.
    for (const QString& f : dir.entryList({QStringLiteral("*.part~")}, QDir::Files | QDir::Hidden)) dir.remove(f);
}

}  // namespace CrashArea

TIdleClock::TIdleClock(QObject* Parent) : QObject(Parent) {
    FLast.start();
    if (qApp) qApp->installEventFilter(this);
}

TIdleClock::~TIdleClock() {
    if (qApp) qApp->removeEventFilter(this);
}

void TIdleClock::Touch() {
    FLast.restart();
    if (OnInput) OnInput();
}

bool TIdleClock::eventFilter(QObject* Watched, QEvent* Event) {
    // Comes before the second switch, which calls Touch, so OnEditInput runs ahead of OnInput for
    // the same event.
    if (OnEditInput && Watched->isWidgetType()) {
        switch (Event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            // Each step up the parents passes here too; the focused widget is where the key goes.
            if (Watched == QApplication::focusWidget() || !QApplication::focusWidget())
                OnEditInput(static_cast<QWidget*>(Watched));
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Drop: {
            // A drop event is not a QInputEvent and must not be cast to one; it gets 0 here and is
            // reported each time.
            const quint64 time = Event->type() == QEvent::Drop ? 0 : static_cast<QInputEvent*>(Event)->timestamp();
            if (Event != FLastMouse || time != FLastMouseTime || Event->type() == QEvent::Drop) {
                FLastMouse = Event;
                FLastMouseTime = time;
                OnEditInput(static_cast<QWidget*>(Watched));
            }
            break;
        }
        default: break;
        }
    }
    // Runs even when OnEditInput is not set, and also counts moves, wheel turns and key releases,
    // which the first switch does not report.
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        // An event travels up the parents of the widget it hit; count it once, at a window's level or its target.
        if (Watched->isWidgetType()) Touch();
        break;
    default: break;
    }
    // The clock only watches: returning true would swallow the event before it reached its widget.
    return false;
}
