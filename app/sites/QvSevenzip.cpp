#include "QvSevenzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

struct TReadCloser {
    void operator()(archive* A) const { archive_read_free(A); }
};
struct TWriteCloser {
    void operator()(archive* A) const { archive_write_free(A); }
};
using TReader = std::unique_ptr<archive, TReadCloser>;
using TWriter = std::unique_ptr<archive, TWriteCloser>;

QString LibError(archive* A) {
    const char* e = archive_error_string(A);
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown archive error");
}

TReader OpenReader(const QString& Archive, QString& Error) {
    TReader r(archive_read_new());
    archive_read_support_format_zip(r.get());
    archive_read_support_filter_all(r.get());
    if (archive_read_open_filename(r.get(), QFile::encodeName(Archive).constData(), 64 * 1024) != ARCHIVE_OK) {
        Error = Archive + QStringLiteral(": ") + LibError(r.get());
        return nullptr;
    }
    return r;
}

QString EntryName(archive_entry* E) {
    const wchar_t* w = archive_entry_pathname_w(E);
    QString name = w ? QString::fromWCharArray(w) : QString::fromUtf8(archive_entry_pathname(E));
    name.replace(u'\\', u'/');
    return name;
}

TQvSevenzip::TEntryKind KindOf(archive_entry* E) {
    if (archive_entry_hardlink(E) || archive_entry_symlink(E)) return TQvSevenzip::TEntryKind::Link;
    switch (archive_entry_filetype(E)) {
    case AE_IFREG: return TQvSevenzip::TEntryKind::File;
    case AE_IFDIR: return TQvSevenzip::TEntryKind::Folder;
    case AE_IFLNK: return TQvSevenzip::TEntryKind::Link;
    default: return TQvSevenzip::TEntryKind::Special;
    }
}

}  // namespace

bool TQvSevenzip::List(const QString& Archive, QList<TEntry>& Entries, QString& Error) const {
    TReader r = OpenReader(Archive, Error);
    if (!r) return false;
    QList<TEntry> out;
    archive_entry* e = nullptr;
    int rc;
    while ((rc = archive_read_next_header(r.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        TEntry t;
        t.Name = EntryName(e);
        t.Kind = KindOf(e);
        t.Size = archive_entry_size(e);
        out << t;
        archive_read_data_skip(r.get());
    }
    if (rc != ARCHIVE_EOF) {
        Error = Archive + QStringLiteral(": ") + LibError(r.get());
        return false;
    }
    Entries = out;
    return true;
}

QString TQvSevenzip::UnsafeEntry(const TEntry& Entry) {
    if (Entry.Kind == TEntryKind::Link) return QStringLiteral("link");
    if (Entry.Kind == TEntryKind::Special) return QStringLiteral("device or special file");
    const QString& n = Entry.Name;
    if (n.isEmpty()) return QStringLiteral("empty name");
    if (n.startsWith(u'/') || (n.size() >= 2 && n[1] == u':')) return QStringLiteral("absolute name");
    if (n.contains(QChar(0))) return QStringLiteral("zero character in the name");
    for (const QString& part : n.split(u'/'))
        if (part == u"..") return QStringLiteral("\"..\" step");
    // What is left cannot leave the target; checked once more on the cleaned path while unpacking.
    return QString();
}

bool TQvSevenzip::Extract(const QString& Archive, const QString& Target, QString& Error) const {
    // 1. Every entry is checked before anything is written.
    QList<TEntry> entries;
    if (!List(Archive, entries, Error)) return false;
    const QString root = QDir::cleanPath(QFileInfo(Target).absoluteFilePath());
    for (const TEntry& e : entries) {
        QString why = UnsafeEntry(e);
        const QString path = QDir::cleanPath(root + u'/' + e.Name);
        if (why.isEmpty() && path != root && !path.startsWith(root + u'/')) why = QStringLiteral("leaves the target folder");
        if (!why.isEmpty()) {
            Error = QStringLiteral("%1: %2 (%3)").arg(Archive, e.Name, why);
            return false;
        }
    }
    // 2. Unpacking: folders made as needed, files written through a temporary name. A folder on the way that is
    // a link (made by someone else meanwhile) stops it.
    if (!QDir().mkpath(root)) {
        Error = QStringLiteral("%1: cannot create the folder").arg(Target);
        return false;
    }
    TReader r = OpenReader(Archive, Error);
    if (!r) return false;
    archive_entry* e = nullptr;
    int rc;
    // Folders checked (no link on the way) and made in this run: each once.
    QSet<QString> ready{root};
    auto ensureFolder = [&](const QString& Dir, const QString& Name) {
        if (ready.contains(Dir)) return true;
        for (QString d = Dir; d.startsWith(root + u'/') && !ready.contains(d); d = QFileInfo(d).path())
            if (QFileInfo(d).isSymLink()) {
                Error = QStringLiteral("%1: %2 (a folder on the way is a link)").arg(Archive, Name);
                return false;
            }
        if (!QDir().mkpath(Dir)) {
            Error = QStringLiteral("%1: cannot create the folder").arg(Dir);
            return false;
        }
        for (QString d = Dir; d.startsWith(root + u'/'); d = QFileInfo(d).path()) ready.insert(d);
        return true;
    };
    while ((rc = archive_read_next_header(r.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        const QString name = EntryName(e);
        const QString path = QDir::cleanPath(root + u'/' + name);
        const TEntryKind kind = KindOf(e);
        // The first pass saw the same names; a changed archive file is refused too.
        if (kind == TEntryKind::Link || kind == TEntryKind::Special || (path != root && !path.startsWith(root + u'/'))) {
            Error = QStringLiteral("%1: %2 (changed while unpacking)").arg(Archive, name);
            return false;
        }
        if (kind == TEntryKind::Folder) {
            if (!ensureFolder(path, name)) return false;
            continue;
        }
        if (!ensureFolder(QFileInfo(path).path(), name)) return false;
        // A new file only: an existing name is replaced, never written through (it could be a link).
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QFileInfo there(path);
            if (there.isSymLink() || there.isDir() || !QFile::remove(path) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                Error = QStringLiteral("%1: %2 (%3)").arg(Archive, name, out.errorString());
                return false;
            }
        }
        const void* buf = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int drc;
        while ((drc = archive_read_data_block(r.get(), &buf, &size, &offset)) == ARCHIVE_OK) {
            if (out.pos() != offset && !out.seek(offset)) break;
            if (out.write(static_cast<const char*>(buf), qint64(size)) != qint64(size)) {
                Error = QStringLiteral("%1: %2").arg(path, out.errorString());
                return false;
            }
        }
        if (drc != ARCHIVE_EOF) {
            Error = QStringLiteral("%1: %2: %3").arg(Archive, name, LibError(r.get()));
            return false;
        }
        out.close();
        if (out.error() != QFileDevice::NoError) {
            Error = QStringLiteral("%1: %2").arg(path, out.errorString());
            return false;
        }
        if (OnProgress && !OnProgress(name)) {
            Error = QStringLiteral("%1: stopped").arg(Archive);
            return false;
        }
    }
    if (rc != ARCHIVE_EOF) {
        Error = Archive + QStringLiteral(": ") + LibError(r.get());
        return false;
    }
    return true;
}

bool TQvSevenzip::Compress(const QString& Folder, const QString& Archive, TArchiveFormat, QString& Error) const {
    const QString root = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
    // Written beside the target and renamed over it: a failure leaves any earlier archive as it was.
    const QString part = Archive + QStringLiteral(".part~");
    QFile::remove(part);
    if (ArchivePermissions) {
        // Made with its permissions first: the library opens an existing file without changing them.
        QFile made(part);
        if (!made.open(QIODevice::WriteOnly) || !made.setPermissions(QFileDevice::Permissions(ArchivePermissions))) {
            Error = Archive + QStringLiteral(": ") + made.errorString();
            return false;
        }
    }
    TWriter w(archive_write_new());
    archive_write_set_format_zip(w.get());
    archive_write_set_options(w.get(), "zip:compression=deflate");
    if (archive_write_open_filename(w.get(), QFile::encodeName(part).constData()) != ARCHIVE_OK) {
        Error = Archive + QStringLiteral(": ") + LibError(w.get());
        return false;
    }
    auto fail = [&](const QString& Text) {
        Error = Text;
        w.reset();
        QFile::remove(part);
        return false;
    };
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList names;
    while (it.hasNext()) names << it.next();
    names.sort();
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (const QString& path : names) {
        const QFileInfo info(path);
        if (info.isSymLink()) continue;  // a link's target belongs elsewhere
        const QString name = path.mid(root.size() + 1);
        archive_entry_clear(entry.get());
        archive_entry_set_pathname_utf8(entry.get(), (info.isDir() ? name + u'/' : name).toUtf8().constData());
        archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
        if (info.isDir()) {
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
            if (archive_write_header(w.get(), entry.get()) != ARCHIVE_OK) return fail(Archive + QStringLiteral(": ") + LibError(w.get()));
            continue;
        }
        if (!info.isFile()) continue;
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) return fail(path + QStringLiteral(": ") + in.errorString());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), in.size());
        if (archive_write_header(w.get(), entry.get()) != ARCHIVE_OK) return fail(Archive + QStringLiteral(": ") + LibError(w.get()));
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0) return fail(path + QStringLiteral(": ") + in.errorString());
            if (n == 0) break;
            if (archive_write_data(w.get(), buffer.constData(), size_t(n)) != n) return fail(Archive + QStringLiteral(": ") + LibError(w.get()));
        }
        if (OnProgress && !OnProgress(name)) return fail(Archive + QStringLiteral(": stopped"));
    }
    if (archive_write_close(w.get()) != ARCHIVE_OK) return fail(Archive + QStringLiteral(": ") + LibError(w.get()));
    w.reset();
    QFile::remove(Archive);
    if (!QFile::rename(part, Archive)) {
        QFile::remove(part);
        Error = Archive + QStringLiteral(": cannot be written");
        return false;
    }
    if (ArchivePermissions) QFile::setPermissions(Archive, QFileDevice::Permissions(ArchivePermissions));
    return true;
}
