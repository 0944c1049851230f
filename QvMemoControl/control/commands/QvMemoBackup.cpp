// Backup copies of saved documents: names, folder, rotation and the copy itself.
#include "QvMemoBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace QvMemoBackup {

namespace {

const QString kMark = QStringLiteral("_(qv-quillon_");

// Base name and extension; a name that only starts with a dot has no extension.
void SplitName(const QString& FileName, QString& Base, QString& Ext) {
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) {
        Base = name;
        Ext.clear();
    } else {
        Base = name.left(dot);
        Ext = name.mid(dot);
    }
}

// The time carried in a backup name, invalid when the middle part is not one.
QDateTime TimeOf(const QString& Middle) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2})\\.(\\d{2})\\.(\\d{2})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = re.match(Middle);
    if (!m.hasMatch()) return QDateTime();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
}

}  // namespace

QString BackupName(const QString& FileName, const QDateTime& When, bool BackupExt) {
    QString base, ext;
    SplitName(FileName, base, ext);
    const QString stamp = When.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss.")) + QString::number(When.time().msec());
    return base + kMark + stamp + u')' + ext + (BackupExt ? QStringLiteral(".bak") : QString());
}

QStringList ExistingBackups(const QString& Folder, const QString& FileName, bool BackupExt) {
    QString base, ext;
    SplitName(FileName, base, ext);
    const QString head = base + kMark;
    const QString tail = u')' + ext + (BackupExt ? QStringLiteral(".bak") : QString());
    struct TEntry {
        QDateTime When;
        QString Name;
    };
    std::vector<TEntry> found;
    // No name filter: the document's name may hold the filter's wildcard characters.
    const QStringList names = QDir(Folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : names) {
        if (!n.startsWith(head) || !n.endsWith(tail) || n.size() < head.size() + tail.size()) continue;
        const QDateTime when = TimeOf(n.mid(head.size(), n.size() - head.size() - tail.size()));
        if (when.isValid()) found.push_back({when, n});
    }
    // By the time itself: the milliseconds have no leading zeros, so the names alone do not sort by age.
    std::stable_sort(found.begin(), found.end(), [](const TEntry& a, const TEntry& b) {
        return a.When != b.When ? a.When < b.When : a.Name < b.Name;
    });
    QStringList result;
    for (const TEntry& e : found) result << e.Name;
    return result;
}

void PruneBackups(const QString& Folder, const QString& FileName, bool BackupExt, int Keep) {
    Keep = std::max(Keep, 1);
    QStringList list = ExistingBackups(Folder, FileName, BackupExt);
    for (qsizetype i = 0; i + Keep < list.size(); ++i) QFile::remove(QDir(Folder).filePath(list[i]));
}

QString BackupFolderFor(const QString& FilePath, const QString& BackupFolder,
                        const std::function<void(const QString&)>& OnBackupError) {
    const QString own = QFileInfo(FilePath).absolutePath();
    if (BackupFolder.isEmpty()) return own;
    if (QFileInfo(BackupFolder).isAbsolute() && QFileInfo(BackupFolder).isDir()) return BackupFolder;
    QString name = BackupFolder;
    if (QFileInfo(BackupFolder).isAbsolute() || BackupFolder.contains(u':')) {
        if (OnBackupError) {
            OnBackupError(BackupFolder);
            return QString();
        }
        name = QFileInfo(QDir::cleanPath(BackupFolder)).fileName();
    }
    const QString folder = QDir(own).filePath(name);
    if (!QDir().mkpath(folder)) return QString();
    return folder;
}

QString MakeBackup(const QString& FilePath, bool BackupExt, const QString& BackupFolder,
                   const std::function<void(const QString&)>& OnBackupError, const QDateTime& When,
                   int MaxFiles) {
    if (!QFileInfo(FilePath).isFile()) return QString();
    const QString folder = BackupFolderFor(FilePath, BackupFolder, OnBackupError);
    if (folder.isEmpty()) return QString();
    PruneBackups(folder, FilePath, BackupExt, std::max(1, MaxFiles - 1));
    const QString target = QDir(folder).filePath(BackupName(FilePath, When, BackupExt));
    if (QFileInfo::exists(target)) QFile::remove(target);
    // A second name for the old contents costs nothing; the save then puts the new file in place beside it.
    const QByteArray from = QFile::encodeName(FilePath), to = QFile::encodeName(target);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0) return target;
    return QFile::copy(FilePath, target) ? target : QString();
}

}  // namespace QvMemoBackup
