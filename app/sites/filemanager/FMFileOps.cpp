/*
 * Copies local files and folders, finds free names and moves paths to the trash, without a window
 * of its own. CopyFilesWithProgress runs a pass: it turns each source into jobs, with
 * CollectFolderFiles walking the folders, settles the overwrite question for each job and gives
 * the file to CopyFileWithProgress. All that a user sees or answers goes through TCopyHooks, in
 * which each hook may be empty. A failed file is reported and the pass goes on, while an abort or
 * a cancelled question ends it.
 */
#include "FMFileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

int GetCopyBufferSize(int Setting) {
    switch (Setting) {
    case 0: return 16384;
    case 2: return 65536;
    case 3: return 131072;
    default: return 32768;
    }
}

int CompareFileAges(const QString& A, const QString& B) {
    const QFileInfo a(A), b(B);
    if (!a.exists() || !b.exists()) return 0;
    // The difference is A minus B in milliseconds: A 10 s later gives 10000 and so 1, A 5 s later
    // gives 5000 and so 0.
    const qint64 ms = b.lastModified().msecsTo(a.lastModified());
    if (ms > 8640) return 1;
    if (ms < -8640) return -1;
    return 0;
}

TCopyFileResult CopyFileWithProgress(const QString& Source, const QString& Target, int Block, const TCopyHooks& Hooks) {
    QFile in(Source);
    const QString name = QFileInfo(Source).fileName();
    // Both files are opened unbuffered because copy_file_range moves the descriptors' own offsets;
    // a QFile buffer would keep a position of its own beside them.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (Hooks.Error) Hooks.Error(Source + QStringLiteral(": ") + in.errorString());
        return TCopyFileResult::Failed;
    }
    // The size serves the reports only. The loop below runs until the source ends, so a file that
    // grows meanwhile is still copied to its end.
    const qint64 size = in.size();
    if (Hooks.FileStarted) Hooks.FileStarted(name, size);
    const QFileInfo target(Target);
    if (!target.dir().exists()) QDir().mkpath(target.path());
    // An existing target is replaced only by a whole copy: written beside it and renamed over it. A new one is
    // written in place and removed again when the copy does not complete.
    const bool replace = target.exists();
    const QString temp = replace ? Target + QStringLiteral(".qvcopy") : Target;
    QFile out(temp);
    // Truncate also clears a temporary file left over from an earlier run.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (Hooks.Error) Hooks.Error(Target + QStringLiteral(": ") + out.errorString());
        return TCopyFileResult::Failed;
    }
    QByteArray buf(Block > 0 ? Block : 32768, Qt::Uninitialized);
    qint64 total = 0;
    bool failed = false, aborted = false;
    // The kernel copies each block between the two files where it can (no round trip through our buffer); the
    // buffer serves where it cannot.
    bool kernel = true;
    QString sysError;
    for (;;) {
        // n is the number of bytes of this round, 0 at the end of the source and -1 on an error;
        // -2 only marks the change to the buffer within the same round.
        qint64 n = -1;
        if (kernel) {
            n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, size_t(buf.size()), 0);
            // The change to the buffer is possible only before the first byte: EXDEV stands for
            // two file systems, ENOSYS for a kernel without the call. An error after that makes
            // the copy fail.
            if (n < 0 && total == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)) {
                kernel = false;
                n = -2;
            }
        }
        if (n == -2 || !kernel) n = in.read(buf.data(), buf.size());
        if (n < 0) {
            failed = true;
            // errno must be read here, before the cleanup below makes further system calls.
            if (kernel) sysError = QString::fromLocal8Bit(strerror(errno));
            break;
        }
        if (n == 0) break;
        if (!kernel && out.write(buf.constData(), n) != n) {
            failed = true;
            break;
        }
        total += n;
        // The first block is written before the first update (the start shows 0 of the size).
        if (Hooks.Progress && total > n) Hooks.Progress(name, total, size);
        // Asked after each block, so even a file whose last block was just written is thrown away
        // on an abort.
        if (Hooks.Aborted && Hooks.Aborted()) {
            aborted = true;
            break;
        }
    }
    if (!failed && !aborted && !out.flush()) failed = true;
    // The text is taken before close, which can reset the error state of the file. A kernel error
    // comes first, then the target's, then the source's.
    const QString why = !sysError.isEmpty() ? sysError : failed ? (out.error() != QFile::NoError ? out.errorString() : in.errorString()) : QString();
    if (failed || aborted) {
        out.close();
        // Only our temporary file goes: the old target is as it was.
        QFile::remove(temp);
        if (failed && Hooks.Error) Hooks.Error(Target + QStringLiteral(": ") + why);
        return aborted ? TCopyFileResult::Aborted : TCopyFileResult::Failed;
    }
    // The copy keeps the source's permissions and modification time (the ages the "newer" answer compares).
    struct stat st;
    // Both files must still be open, since these calls work on descriptors. If they fail, the copy
    // still counts as copied.
    if (::fstat(in.handle(), &st) == 0) {
        ::fchmod(out.handle(), st.st_mode & 07777);
        // UTIME_OMIT leaves the access time alone. The times are set after the last write, because
        // a write would move the modification time again.
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::futimens(out.handle(), times);
    }
    out.close();
    // rename(2) replaces the old target in one step.
    if (replace && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(Target).constData()) != 0) {
        // Read before the remove, which may change errno.
        const QString err = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(temp);
        if (Hooks.Error) Hooks.Error(Target + QStringLiteral(": ") + err);
        return TCopyFileResult::Failed;
    }
    return TCopyFileResult::Copied;
}

namespace {

// Keeps a target name to one path component: ".." or "a/b" would lead out of the target folder.
bool SafeName(const QString& Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") && !Name.contains(u'/');
}

}  // namespace

void CollectFolderFiles(const QString& Folder, const QString& Target, const QString& Name, QList<TCopyJob>& Jobs,
                        const TCopyHooks& Hooks) {
    if (!SafeName(Name)) return;
    const QString into = Target + u'/' + Name;
    const QFileInfoList entries = QDir(Folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                            QDir::Name);
    for (const QFileInfo& e : entries) {
        if (Hooks.Aborted && Hooks.Aborted()) return;
        // Links to folders are not walked, so a link that points back up the tree cannot make the
        // recursion endless.
        if (e.isDir() && !e.isSymLink()) CollectFolderFiles(e.filePath(), into, e.fileName(), Jobs, Hooks);
        else if (e.isFile()) Jobs << TCopyJob{e.filePath(), into + u'/' + e.fileName()};
    }
    // An empty folder still appears at the target.
    if (entries.isEmpty()) Jobs << TCopyJob{QString(), into};
}

TCopyPassResult CopyFilesWithProgress(const QStringList& Sources, const QString& Target, int Block, const TCopyHooks& Hooks,
                                      TOverwriteType& Standing) {
    TCopyPassResult r;
    // The destructor resets the standing answer on each way out, so an "all" given in one pass
    // does not carry over to the next.
    struct TReset {
        TOverwriteType& S;
        ~TReset() { S = owNone; }
    } reset{Standing};
    // Each source with its jobs, so that a folder counts as copied only when all of its files were.
    for (const QString& src : Sources) {
        if (r.Aborted) break;
        const QFileInfo si(src);
        QList<TCopyJob> jobs;
        if (si.isFile()) {
            if (!SafeName(si.fileName())) continue;
            jobs << TCopyJob{si.absoluteFilePath(), Target + u'/' + si.fileName()};
        } else if (si.isDir()) {
            // Never into itself.
            const QString from = QDir::cleanPath(si.absoluteFilePath()), to = QDir::cleanPath(Target);
            // The added "/" keeps "/a/bc" from being taken for a folder inside "/a/b".
            if (to == from || to.startsWith(from + u'/')) {
                if (Hooks.Error) Hooks.Error(src + QStringLiteral(": ") + QStringLiteral("a folder cannot be copied into itself"));
                continue;
            }
            CollectFolderFiles(from, Target, si.fileName(), jobs, Hooks);
        } else {
            continue;
        }
        // Turns false for anything not copied, skipped files included, because a move later
        // deletes exactly the sources listed in Copied.
        bool all = true;
        for (const TCopyJob& j : jobs) {
            if (Hooks.Aborted && Hooks.Aborted()) {
                r.Aborted = true;
                all = false;
                break;
            }
            // An empty source path marks an empty folder, which is only created.
            if (j.Source.isEmpty()) {
                if (!QDir().mkpath(j.Target)) all = false;
                continue;
            }
            // Asked only when the target exists and no standing answer covers it; the answers for
            // a single file bring the question up again at the next one.
            if (QFileInfo::exists(j.Target) && Standing != owAll && Standing != owNewer && Standing != owNever) {
                TOverwriteType a = Hooks.Ask ? Hooks.Ask(QFileInfo(j.Source).fileName()) : owNone;
                // A missing Ask hook counts as a cancelled question, so nothing is overwritten
                // unasked.
                if (a == owNone) {
                    r.Aborted = true;
                    all = false;
                    break;
                }
                Standing = a == owNo ? owNone : a;
                if (a == owNo) {
                    all = false;
                    continue;
                }
            }
            // Looked up again, since the target may have gone while the question was open.
            const bool exists = QFileInfo::exists(j.Target);
            // With "newer", a source whose age is within 8.64 s of the target's is skipped, and so
            // is an older one.
            bool copy = !exists || Standing == owAll || Standing == owYes ||
                        (Standing == owNewer && CompareFileAges(j.Source, j.Target) == 1);
            // A plain yes is used up by this one file.
            if (Standing == owYes) Standing = owNone;
            if (!copy) {
                all = false;
                continue;
            }
            const TCopyFileResult c = CopyFileWithProgress(j.Source, j.Target, Block, Hooks);
            if (c == TCopyFileResult::Aborted) {
                r.Aborted = true;
                all = false;
                break;
            }
            if (c != TCopyFileResult::Copied) all = false;
        }
        if (all) r.Copied << src;
    }
    return r;
}

QString DuplicateName(const QString& Path) {
    const QFileInfo fi(Path);
    const QString dir = fi.path(), name = fi.fileName();
    // Only a dot after the first character starts an extension: "report.txt" gives
    // "report_001.txt", ".profile" gives ".profile_001". The tenth name ends in "_0010", as the
    // two zeros are fixed text.
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name, ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = dir + u'/' + base + QStringLiteral("_00") + QString::number(n) + ext;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

QString NewFolderName(const QString& Folder, const QString& Base) {
    QString candidate = Folder + u'/' + Base;
    for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = Folder + u'/' + Base + QStringLiteral(" (%1)").arg(n);
    return candidate;
}

QStringList MoveToTrash(const QStringList& Paths) {
    // Qt falls back to folders relative to the current one when the data folder is missing: make it first.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a usable data folder nothing is tried, and each path is returned as failed.
    if (data.isEmpty() || !QDir().mkpath(data + QStringLiteral("/Trash"))) return Paths;
    QStringList failed;
    for (const QString& p : Paths)
        if (!QFile::moveToTrash(p)) failed << p;
    return failed;
}
