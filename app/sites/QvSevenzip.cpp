/*
 * Lists, unpacks and writes archives through libarchive, with two sets of classes over the same
 * small helpers. TQvSevenzip handles zip and reports a failure by returning false with an Error
 * text; its Extract reads the archive twice, first to check the entries and then to unpack them.
 * T7zInArchive and T7zOutArchive handle zip and 7z and throw EArchiveError instead. The reader has
 * to be opened, which fills its listing, before it can unpack; the writer collects items, password
 * and properties until WriteToFile makes the archive under a temporary name and renames it into
 * place.
 */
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

// As the deleter of a unique_ptr this frees the handle on each early return and on each throw,
// which also closes the archive file.
struct TReadCloser {
    void operator()(archive* A) const { archive_read_free(A); }
};
struct TWriteCloser {
    void operator()(archive* A) const { archive_write_free(A); }
};
using TReader = std::unique_ptr<archive, TReadCloser>;
using TWriter = std::unique_ptr<archive, TWriteCloser>;

// The text belongs to the handle, so it has to be fetched before the handle is freed. The library
// gives null when it has recorded no error, hence the fallback.
QString LibError(archive* A) {
    const char* e = archive_error_string(A);
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown archive error");
}

// Returns null with Error filled when the file cannot be opened. Only the zip format is enabled,
// while the filters also undo a compression laid around the whole file.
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

// Takes the wide name first and reads the narrow one as UTF-8 when there is none. Backslashes
// become slashes so that the checks see the real steps: "a\..\..\b" turns into "a/../../b", and
// UnsafeEntry finds its ".." parts.
QString EntryName(archive_entry* E) {
    const wchar_t* w = archive_entry_pathname_w(E);
    QString name = w ? QString::fromWCharArray(w) : QString::fromUtf8(archive_entry_pathname(E));
    name.replace(u'\\', u'/');
    return name;
}

// Links are tested before the file type, because a hard link can carry the type of a regular file
// and would otherwise pass as File.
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

// The entries are gathered in a local list and handed over only when the end of the archive is
// reached, so a failure leaves the caller's Entries as they were. A header read with a warning
// still counts as an entry.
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

// Returns the reason for refusing an entry, or an empty string when none applies. UnsafeName
// passes bare names through the same tests as File entries.
QString TQvSevenzip::UnsafeEntry(const TEntry& Entry) {
    if (Entry.Kind == TEntryKind::Link) return QStringLiteral("link");
    if (Entry.Kind == TEntryKind::Special) return QStringLiteral("device or special file");
    const QString& n = Entry.Name;
    if (n.isEmpty()) return QStringLiteral("empty name");
    // A colon in second place is taken as a drive letter, so "C:x" is refused, and so is a plain
    // file called "a:b".
    if (n.startsWith(u'/') || (n.size() >= 2 && n[1] == u':')) return QStringLiteral("absolute name");
    if (n.contains(QChar(0))) return QStringLiteral("zero character in the name");
    // Only a whole part equal to ".." counts: "a/../b" is refused, while "a..b" and "..." pass.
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
        // The comparison uses the root with a slash added, so that with the root "/tmp/out" a path
        // in "/tmp/out2" does not count as inside. A path equal to the root, as the name "."
        // gives, is accepted.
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
        // Walks from the folder up to the root or to the first folder already checked. It has to
        // come before mkpath, which would follow an existing link and make the rest of the path
        // behind it.
        for (QString d = Dir; d.startsWith(root + u'/') && !ready.contains(d); d = QFileInfo(d).path())
            if (QFileInfo(d).isSymLink()) {
                Error = QStringLiteral("%1: %2 (a folder on the way is a link)").arg(Archive, Name);
                return false;
            }
        if (!QDir().mkpath(Dir)) {
            Error = QStringLiteral("%1: cannot create the folder").arg(Dir);
            return false;
        }
        // The parents are recorded as well: after "a/b" both "a/b" and "a" are ready, so the next
        // file in either needs one lookup and no disk access.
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
            // A link or a folder under the name ends the run. An ordinary file is removed and the
            // exclusive open tried once more, so a name that turns up again in between makes it
            // fail too.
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
            // Blocks carry their own offset and may leave holes, which the seek skips over. A
            // failed seek leaves the loop with drc still ARCHIVE_OK, and the test for ARCHIVE_EOF
            // below then reports the entry.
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
        // QFile buffers its writes, so a full disk may show only when the last bytes are flushed.
        // The error is therefore looked at after the close.
        out.close();
        if (out.error() != QFileDevice::NoError) {
            Error = QStringLiteral("%1: %2").arg(path, out.errorString());
            return false;
        }
        // Called once for each finished file, not for folders. Returning false ends the run, and
        // the files unpacked until then stay in the target.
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
    // For failures once the archive is open. The writer is freed first, since freeing may still
    // write to the file and closes it, and only then is the partial file removed. The false result
    // lets callers write "return fail(...)".
    auto fail = [&](const QString& Text) {
        Error = Text;
        w.reset();
        QFile::remove(part);
        return false;
    };
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList names;
    while (it.hasNext()) names << it.next();
    // Sorting makes the order of entries independent of the file system and puts a folder ahead of
    // its content, since "css" sorts before "css/a.css".
    names.sort();
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (const QString& path : names) {
        const QFileInfo info(path);
        if (info.isSymLink()) continue;  // a link's target belongs elsewhere
        // Cuts off the root and the slash after it: with the root "/d/site", 7 characters long,
        // "/d/site/css/a.css" gives "css/a.css".
        const QString name = path.mid(root.size() + 1);
        archive_entry_clear(entry.get());
        // The closing slash is how zip marks a folder.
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
        // Files get the fixed mode 0644 and folders 0755, whatever the source has;
        // T7zOutArchive::WriteToFile takes the mode from the disk instead.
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
    // Closing writes the directory at the end of the zip file. It is done explicitly, because the
    // deleter would drop the error and an incomplete file would be renamed into place.
    if (archive_write_close(w.get()) != ARCHIVE_OK) return fail(Archive + QStringLiteral(": ") + LibError(w.get()));
    w.reset();
    // QFile::rename does not overwrite an existing file, so the name has to be free first.
    QFile::remove(Archive);
    if (!QFile::rename(part, Archive)) {
        QFile::remove(part);
        Error = Archive + QStringLiteral(": cannot be written");
        return false;
    }
    if (ArchivePermissions) QFile::setPermissions(Archive, QFileDevice::Permissions(ArchivePermissions));
    return true;
}

// ---- readers and writers of the file manager's archive commands

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

#include <filesystem>
#include <sys/stat.h>

namespace {

[[noreturn]] void Raise(const QString& Text) { throw EArchiveError(Text); }

QString FormatName(T7zFormat F) { return F == T7zFormat::Zip ? QStringLiteral("zip") : QStringLiteral("7z"); }

// A name that could leave the target: the reason, else empty.
QString UnsafeName(const QString& Name) { return TQvSevenzip::UnsafeEntry(TQvSevenzip::TEntry{Name, TQvSevenzip::TEntryKind::File, 0}); }

// The temporary name a file is written under beside its target and renamed over it from.
QString PartBeside(const QString& Path) {
    // Stays in the folder of the final file, so the rename does not cross file systems:
    // "/t/a/b.txt" is written as "/t/a/.b.txt.qvpart~".
    const QFileInfo fi(Path);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".qvpart~");
}

}  // namespace

// One reading pass over the archive file.
struct TInArchivePass {
    // Held by reference, and its address is also given to the library for the password callback,
    // so the T7zInArchive must outlive the pass.
    T7zInArchive& A;
    TReader R;
    static const char* Passphrase(archive*, void* Self) { return static_cast<T7zInArchive*>(Self)->NextPassword(); }
    explicit TInArchivePass(T7zInArchive& Archive) : A(Archive), R(archive_read_new()) {
        // Only the format chosen for the object is enabled; a 7z file opened by a zip reader is an
        // error, not detected and read as 7z.
        if (A.FFormat == T7zFormat::Zip) archive_read_support_format_zip(R.get());
        else archive_read_support_format_7zip(R.get());
        // A password already known goes in first, so the unpacking pass does not ask again for one
        // that was entered while listing. If opening throws below, R is already built and is
        // freed.
        if (A.FPasswordIsDefined) archive_read_add_passphrase(R.get(), A.FPassword.toUtf8().constData());
        archive_read_set_passphrase_callback(R.get(), &A, &TInArchivePass::Passphrase);
        if (archive_read_open_filename(R.get(), QFile::encodeName(A.FFileName).constData(), 64 * 1024) != ARCHIVE_OK)
            Raise(A.FFileName + QStringLiteral(": ") + LibError(R.get()));
    }
};

T7zInArchive::T7zInArchive(T7zFormat Format) : FFormat(Format) {}
T7zInArchive::~T7zInArchive() = default;

const char* T7zInArchive::NextPassword() {
    // The library comes back here when the passwords it holds did not fit: asked once, then none.
    if (FPasswordIsDefined || FAsked || !FPasswordCallback) return nullptr;
    // Set before the question, so a cancelled one is not repeated for the next encrypted entry
    // either. CloseArchive clears it, and with it the next archive may ask again.
    FAsked = true;
    QString p;
    if (FPasswordCallback(p) != 0) return nullptr;
    FPassword = p;
    FPasswordIsDefined = true;
    // The library gets a bare pointer, so the bytes are kept in a member; those of a local would
    // be gone on return.
    FPasswordBytes = p.toUtf8();
    return FPasswordBytes.constData();
}

// An empty text means no password. The result tells whether one is set now, and a set one keeps
// NextPassword from asking.
bool T7zInArchive::SetPasswordText(const QString& Password) {
    FPassword = Password;
    FPasswordIsDefined = !Password.isEmpty();
    return FPasswordIsDefined;
}

void T7zInArchive::OpenArchiveFile(const QString& FileName) {
    // This also forgets the password, so SetPasswordText has to be called after opening to count
    // for ExtractToFolder. If the listing throws, the archive stays closed with no items.
    CloseArchive();
    if (!QFileInfo(FileName).isFile()) Raise(FileName + QStringLiteral(": the file cannot be opened"));
    FFileName = FileName;
    TInArchivePass pass(*this);
    archive_entry* e = nullptr;
    int rc;
    QList<TItem> items;
    while ((rc = archive_read_next_header(pass.R.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        // A size missing from the header is listed as 0, so the total given to the progress
        // callback can be smaller than the bytes counted later.
        items << TItem{EntryName(e), archive_entry_size_is_set(e) ? qint64(archive_entry_size(e)) : 0,
                       archive_entry_filetype(e) == AE_IFDIR};
        archive_read_data_skip(pass.R.get());
    }
    if (rc != ARCHIVE_EOF) Raise(FileName + QStringLiteral(": ") + LibError(pass.R.get()));
    FItems = items;
    FOpen = true;
}

void T7zInArchive::CloseArchive() {
    FItems.clear();
    FOpen = false;
    FAsked = false;
    FPasswordIsDefined = false;
    FPassword.clear();
}

// The item getters accept any index: out of range they give an empty text, 0 or false.
QString T7zInArchive::GetItemPath(int Index) const { return Index >= 0 && Index < FItems.size() ? FItems[Index].Path : QString(); }
// Takes what follows the last slash: "css/a.css" gives "a.css", while a folder stored as "css/"
// gives an empty name.
QString T7zInArchive::GetItemName(int Index) const { return GetItemPath(Index).section(u'/', -1); }
qint64 T7zInArchive::GetItemSize(int Index) const { return Index >= 0 && Index < FItems.size() ? FItems[Index].Size : 0; }
bool T7zInArchive::GetItemIsFolder(int Index) const { return Index >= 0 && Index < FItems.size() && FItems[Index].Folder; }

// Goes on past single entries that fail: refused ones are collected in Skipped, broken ones in
// Failed, and one exception at the end names them all. An exception therefore does not mean that
// nothing was unpacked. A stop by the progress callback throws at once.
void T7zInArchive::ExtractToFolder(const QString& Folder) {
    if (!FOpen) Raise(QStringLiteral("No archive is open."));
    Skipped.clear();
    Failed.clear();
    const QString root = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
    qint64 total = 0, done = 0;
    for (const TItem& i : FItems) total += i.Size;
    // The first call passes true with the total size, the later ones false with the bytes done so
    // far. Any result but 0 stops the run.
    if (FProgressCallback && FProgressCallback(true, total) != 0) Raise(QStringLiteral("Stopped."));
    TInArchivePass pass(*this);
    archive* r = pass.R.get();
    const QString inside = root + u'/';
    // Where a file may be written: inside the root, and no link on the way from the root to it.
    auto linkOnTheWay = [&](const QString& Dir) {
        for (QString d = Dir; d.startsWith(inside); d = QFileInfo(d).path())
            if (QFileInfo(d).isSymLink()) return true;
        return false;
    };
    archive_entry* e = nullptr;
    int rc;
    QByteArray stopped;
    // Folders this run made: those left empty by failed entries go again, deepest first.
    QStringList made;
    // Works from a destructor so that a stop, which throws, tidies up as well. rmdir fails on a
    // folder that holds something, so those with unpacked files stay. A child's path is longer
    // than its parent's, which is why sorting by length is enough.
    struct TTidy {
        QStringList& Made;
        ~TTidy() {
            std::sort(Made.begin(), Made.end(), [](const QString& A, const QString& B) { return A.size() > B.size(); });
            for (const QString& d : Made) QDir().rmdir(d);
        }
    } tidy{made};
    // The entry being read, by its place in the listing: after a fatal error the rest are named as not reached.
    qsizetype index = -1;
    bool fatal = false;
    while ((rc = archive_read_next_header(r, &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        ++index;
        const QString name = EntryName(e);
        const QString path = QDir::cleanPath(inside + name);
        QString why = UnsafeName(name);
        if (why.isEmpty() && !path.startsWith(inside) && path != root) why = QStringLiteral("leaves the target folder");
        const char* link = archive_entry_symlink(e);
        const int type = archive_entry_filetype(e);
        if (why.isEmpty()) {
            if (archive_entry_hardlink(e)) why = QStringLiteral("hard link");
            else if (type == AE_IFLNK || link) {
                // The target is resolved as text from the folder of the link. For the entry "a/l"
                // the target "../b" gives "b" in the root and is accepted; "../../b" leaves the
                // root, and ".." gives the root itself, which is refused too.
                const QString target = link ? QString::fromUtf8(link) : QString();
                const QString resolved = QDir::cleanPath(QFileInfo(path).path() + u'/' + target);
                if (target.isEmpty() || target.startsWith(u'/') || !resolved.startsWith(inside))
                    why = QStringLiteral("link pointing outside");
            } else if (type != AE_IFREG && type != AE_IFDIR) why = QStringLiteral("device or special file");
        }
        if (!why.isEmpty()) {
            Skipped << QStringLiteral("%1 (%2)").arg(name, why);
            continue;
        }
        if (type == AE_IFDIR) {
            // Made here for an empty folder; a folder with files is made as their parent anyway.
            if (path == root) continue;
            if (linkOnTheWay(path)) {
                Skipped << QStringLiteral("%1 (%2)").arg(name, QStringLiteral("a link on the way"));
                continue;
            }
            // A folder the archive names itself is taken out of made, so the tidying leaves it in
            // place even when it is empty.
            if (!QDir().mkpath(path)) Failed << QStringLiteral("%1 (%2)").arg(name, QStringLiteral("the folder cannot be created"));
            else made.removeAll(path);
            continue;
        }
        const QString dir = QFileInfo(path).path();
        // Looked up anew for each entry, without the cache that TQvSevenzip::Extract keeps,
        // because this run may itself make links: after a link "l" to "sub", the entry "l/x" is
        // skipped.
        if (linkOnTheWay(dir)) {
            Skipped << QStringLiteral("%1 (%2)").arg(name, QStringLiteral("a link on the way"));
            continue;
        }
        // Notes the missing folders before mkpath makes them; afterwards they could not be told
        // from those that were there already.
        for (QString d = dir; d.startsWith(inside) && !QFileInfo::exists(d); d = QFileInfo(d).path()) made << d;
        if (!QDir().mkpath(dir)) {
            Failed << QStringLiteral("%1 (%2)").arg(name, QStringLiteral("the folder cannot be created"));
            continue;
        }
        if (type == AE_IFLNK) {
            // A link within the target: made beside it and renamed over the name, like a file.
            const QString part = PartBeside(path);
            QFile::remove(part);
            std::error_code ec;
            std::filesystem::create_symlink(std::filesystem::path(link), QFile::encodeName(part).toStdString(), ec);
            if (!ec) std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(path).toStdString(), ec);
            if (ec) {
                QFile::remove(part);
                Failed << QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(ec.message()));
            }
            continue;
        }
        const QString part = PartBeside(path);
        // Removes what an interrupted run may have left; the exclusive open below would fail on
        // it.
        QFile::remove(part);
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            Failed << QStringLiteral("%1 (%2)").arg(name, out.errorString());
            continue;
        }
        const void* buf = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int drc;
        QString error;
        while ((drc = archive_read_data_block(r, &buf, &size, &offset)) == ARCHIVE_OK) {
            if (out.pos() != offset && !out.seek(offset)) {
                error = out.errorString();
                break;
            }
            if (out.write(static_cast<const char*>(buf), qint64(size)) != qint64(size)) {
                error = out.errorString();
                break;
            }
            done += qint64(size);
            if (FProgressCallback && FProgressCallback(false, done) != 0) {
                stopped = "1";
                break;
            }
        }
        // Asks the library for a text only when neither a disk error nor a stop ended the loop, as
        // drc is still ARCHIVE_OK in those cases.
        if (error.isEmpty() && stopped.isEmpty() && drc != ARCHIVE_EOF) error = LibError(r);
        out.close();
        if (error.isEmpty() && out.error() != QFileDevice::NoError) error = out.errorString();
        // The partial file goes in both cases. A stop then ends the whole run, while an error is
        // noted and the next entry is tried, unless the library can read no further.
        if (!stopped.isEmpty() || !error.isEmpty()) {
            out.remove();
            if (!stopped.isEmpty()) Raise(FFileName + QStringLiteral(": stopped at ") + name);
            Failed << QStringLiteral("%1 (%2)").arg(name, error);
            if (drc == ARCHIVE_FATAL) {
                fatal = true;
                // Uses the listing made on opening, which has the same order as this pass: with 5
                // items and a fatal error at index 2, the items 3 and 4 are named, folders left
                // out.
                for (qsizetype j = index + 1; j < FItems.size(); ++j)
                    if (!FItems[j].Folder)
                        Failed << QStringLiteral("%1 (not reached: the archive cannot be read past %2)").arg(FItems[j].Path, name);
                break;
            }
            continue;
        }
        const int perm = int(archive_entry_perm(e));
        // Without any owner bit, as when the archive stores no mode, the file keeps the mode it
        // was made with. The mask drops the set-user, set-group and sticky bits: 04755 becomes
        // 0755.
        if (perm & 0700) ::chmod(QFile::encodeName(part).constData(), mode_t(perm & 0777));
        if (archive_entry_mtime_is_set(e)) {
            // The time is set after the last write, which would change it. The file is opened for
            // reading only, because the mode just given may forbid writing, as 0444 does.
            QFile t(part);
            if (t.open(QIODevice::ReadOnly))
                t.setFileTime(QDateTime::fromSecsSinceEpoch(archive_entry_mtime(e)).addMSecs(archive_entry_mtime_nsec(e) / 1000000),
                              QFileDevice::FileModificationTime);
        }
        std::error_code ec;
        // isDir() follows links, so a link to a folder is let through here and the rename replaces
        // the link itself. A real folder under the name is reported and left alone.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) ec = std::make_error_code(std::errc::is_a_directory);
        else std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(path).toStdString(), ec);
        if (ec) {
            QFile::remove(part);
            Failed << QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(ec.message()));
        }
    }
    // After a fatal entry the files that were not reached are already named. Otherwise the loop
    // ended on a header, and anything but the end of the archive is added as a failure.
    if (!fatal && rc != ARCHIVE_EOF && rc != ARCHIVE_OK && rc != ARCHIVE_WARN) Failed << FFileName + QStringLiteral(": ") + LibError(r);
    if (!Skipped.isEmpty() || !Failed.isEmpty())
        Raise(QStringLiteral("%1: these entries were not unpacked:\n").arg(FFileName) + (Failed + Skipped).join(u'\n'));
}

T7zOutArchive::T7zOutArchive(T7zFormat Format) : FFormat(Format), FMethod(Format == T7zFormat::Zip ? QStringLiteral("DEFLATE") : QStringLiteral("LZMA")) {}

// Anything but a plain file, links included, is passed over without an error. The size noted here
// serves the progress total; WriteToFile asks the opened file again.
void T7zOutArchive::AddFileItem(const QString& FileName, const QString& Path) {
    const QFileInfo info(FileName);
    if (!info.isFile() || info.isSymLink()) return;
    FItems << TItem{FileName, Path, info.size()};
}

namespace {

// Semicolons and spaces separate masks except within double quotes, which are dropped: *.htm;"my
// file*" *.css gives the three masks *.htm, my file* and *.css. Repeated separators add no empty
// mask.
QStringList SplitMasks(const QString& List) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (QChar c : List) {
        if (c == u'"') quoted = !quoted;
        else if (!quoted && (c == u';' || c == u' ')) {
            if (!cur.isEmpty()) out << cur;
            cur.clear();
        } else cur += c;
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

}  // namespace

void T7zOutArchive::AddFolderFiles(const QString& Folder, const QString& Prefix, const QString& Wildcards, bool Recurse) {
    QList<QRegularExpression> masks;
    for (QString m : SplitMasks(Wildcards)) {
        // Turned into "*" so that names without a dot, such as "README", match as well.
        if (m == u"*.*") m = QStringLiteral("*");
        masks << QRegularExpression(QRegularExpression::wildcardToRegularExpression(m, QRegularExpression::UnanchoredWildcardConversion),
                                    QRegularExpression::CaseInsensitiveOption);
        // Ties the mask to the whole name; without the end anchor "*.htm" would also match
        // "index.html".
        masks.last().setPattern(QStringLiteral("\\A(?:") + masks.last().pattern() + QStringLiteral(")\\z"));
    }
    const QString root = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
    // A std::function, since the lambda has to call itself. Subfolders are scanned before the
    // files of their parent, so deeper items come first. Folders with a leading dot and links to
    // folders are not entered, while files with a leading dot are taken.
    std::function<void(const QString&)> scan = [&](const QString& Dir) {
        QDir d(Dir);
        if (Recurse)
            for (const QFileInfo& sub : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
                if (!sub.fileName().startsWith(u'.') && !sub.isSymLink()) scan(sub.absoluteFilePath());
        const QFileInfoList files = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // An empty folder goes in as a folder entry (both formats), a selected empty folder too: unpacked, the
        // tree is the one that was packed.
        if (Recurse && (Dir != root || !Prefix.isEmpty()) && d.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString rel = QFileInfo(Dir).absoluteFilePath().mid(root.size() + 1);
            // With the root "/d/site" and the prefix "site", the empty folder "/d/site/img"
            // becomes "site/img", and "site/img/" in a zip.
            QString path = Dir == root ? Prefix : Prefix.isEmpty() ? rel : Prefix + u'/' + rel;
            if (FFormat == T7zFormat::Zip) path += u'/';
            FItems << TItem{QFileInfo(Dir).absoluteFilePath(), path, 0, true};
            return;
        }
        // A file that fits several masks goes in once: with "*.htm;index.*" the file index.htm is
        // added by the first mask and passed over by the second. The set holds bare names and is
        // therefore new for each folder.
        QSet<QString> taken;
        for (const QRegularExpression& m : masks)
            for (const QFileInfo& f : files) {
                if (f.isSymLink() || !f.isFile() || taken.contains(f.fileName()) || !m.match(f.fileName()).hasMatch()) continue;
                taken.insert(f.fileName());
                const QString rel = f.absoluteFilePath().mid(root.size() + 1);
                FItems << TItem{f.absoluteFilePath(), Prefix.isEmpty() ? rel : Prefix + u'/' + rel, f.size()};
            }
    };
    if (QFileInfo(root).isDir()) scan(root);
}

QStringList T7zOutArchive::ItemPaths() const {
    QStringList out;
    for (const TItem& i : FItems) out << i.Path;
    return out;
}

// An empty password is accepted for both formats and removes one set before.
void T7zOutArchive::SetPasswordText(const QString& Password) {
    if (!Password.isEmpty() && FFormat == T7zFormat::SevenZip)
        Raise(QStringLiteral("7z archives cannot be encrypted here, and encrypted 7z archives cannot be opened; choose zip for a password."));
    FPassword = Password;
}

// "X" sets the level for both formats, "M" the method for zip and "0" the method for 7z; any other
// pairing throws, such as "M" on a 7z writer. A method is checked before it is stored, so a
// refused one leaves the earlier choice.
void T7zOutArchive::SetArchiveProperty(const QString& Name, const QVariant& Value) {
    if (Name.compare(u"X", Qt::CaseInsensitive) == 0) {
        // Limited to 0 to 9: 12 becomes 9 and -1 becomes 0. A value that is not a number reads as
        // 0, which WriteToFile takes as storing without compression.
        FLevel = qBound(0, Value.toInt(), 9);
        return;
    }
    const QString m = Value.toString().toUpper();
    if (Name.compare(u"M", Qt::CaseInsensitive) == 0 && FFormat == T7zFormat::Zip) {
        if (m != u"COPY" && m != u"DEFLATE") Raise(QStringLiteral("The method %1 cannot be written into zip archives.").arg(m));
        FMethod = m;
        return;
    }
    if (Name == u"0" && FFormat == T7zFormat::SevenZip) {
        if (m != u"COPY" && m != u"LZMA" && m != u"BZIP2" && m != u"PPMD" && m != u"DEFLATE")
            Raise(QStringLiteral("The method %1 cannot be written into 7z archives.").arg(m));
        FMethod = m;
        return;
    }
    Raise(QStringLiteral("The property %1 is not known for %2 archives.").arg(Name, FormatName(FFormat)));
}

void T7zOutArchive::WriteToFile(const QString& FileName) {
    const QFileInfo target(FileName);
    const QString part = PartBeside(FileName);
    QFile::remove(part);
    TWriter w(archive_write_new());
    // Level 0 and the method COPY mean the same, and no level option is passed for either.
    const bool store = FLevel == 0 || FMethod == u"COPY";
    QStringList options;
    if (FFormat == T7zFormat::Zip) {
        archive_write_set_format_zip(w.get());
        options << (store ? QStringLiteral("zip:compression=store") : QStringLiteral("zip:compression=deflate"));
        if (!store) options << QStringLiteral("zip:compression-level=%1").arg(FLevel);
        if (!FPassword.isEmpty()) options << QStringLiteral("zip:encryption=zipcrypt");
    } else {
        archive_write_set_format_7zip(w.get());
        // The library has its own method names: LZMA is "lzma1" there, the others are the
        // lower-case form, as PPMD and "ppmd".
        const QString m = store ? QStringLiteral("copy") : FMethod == u"LZMA" ? QStringLiteral("lzma1") : FMethod.toLower();
        options << QStringLiteral("7zip:compression=") + m;
        if (!store) options << QStringLiteral("7zip:compression-level=%1").arg(FLevel);
    }
    // A plain Raise is enough up to the opening of the file: there is nothing on the disk yet, and
    // the throw frees the writer.
    for (const QString& o : options)
        if (archive_write_set_options(w.get(), o.toUtf8().constData()) != ARCHIVE_OK) Raise(FileName + QStringLiteral(": ") + LibError(w.get()));
    if (!FPassword.isEmpty() && archive_write_set_passphrase(w.get(), FPassword.toUtf8().constData()) != ARCHIVE_OK)
        Raise(FileName + QStringLiteral(": ") + LibError(w.get()));
    if (archive_write_open_filename(w.get(), QFile::encodeName(part).constData()) != ARCHIVE_OK) {
        // Copied before the reset, because the error text is freed with the handle.
        const QString e = LibError(w.get());
        w.reset();
        QFile::remove(part);
        Raise(FileName + QStringLiteral(": ") + e);
    }
    // Ends each failure after the opening by throwing, so nothing after a call to it runs. Callers
    // build Text first, while LibError can still read from the writer.
    auto fail = [&](const QString& Text) {
        w.reset();
        QFile::remove(part);
        Raise(Text);
    };
    qint64 total = 0, done = 0;
    for (const TItem& i : FItems) total += i.Size;
    if (FProgressCallback && FProgressCallback(true, total) != 0) fail(FileName + QStringLiteral(": stopped"));
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (const TItem& item : FItems) {
        if (item.Folder) {
            struct stat st {};
            archive_entry_clear(entry.get());
            archive_entry_set_pathname_utf8(entry.get(), item.Path.toUtf8().constData());
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            // The mode comes from the folder on the disk, or is 0755 when that cannot be read.
            archive_entry_set_perm(entry.get(), ::stat(QFile::encodeName(item.FileName).constData(), &st) == 0 ? st.st_mode & 0777 : 0755);
            archive_entry_set_size(entry.get(), 0);
            const QDateTime mt = QFileInfo(item.FileName).lastModified();
            archive_entry_set_mtime(entry.get(), mt.toSecsSinceEpoch(), 0);
            // Library codes get lower as they get worse, so this lets a warning pass and fails on
            // anything more serious. Compress accepts ARCHIVE_OK alone.
            if (archive_write_header(w.get(), entry.get()) < ARCHIVE_WARN) fail(FileName + QStringLiteral(": ") + LibError(w.get()));
            continue;
        }
        QFile in(item.FileName);
        if (!in.open(QIODevice::ReadOnly)) fail(item.FileName + QStringLiteral(": ") + in.errorString());
        const QFileInfo info(item.FileName);
        archive_entry_clear(entry.get());
        archive_entry_set_pathname_utf8(entry.get(), item.Path.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        struct stat st {};
        const mode_t mode = ::stat(QFile::encodeName(item.FileName).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
        archive_entry_set_perm(entry.get(), mode ? mode : 0644);
        // The size is taken from the opened file and not from the item, which may be older. It has
        // to be known here because the header goes out before the data.
        const qint64 size = in.size();
        archive_entry_set_size(entry.get(), size);
        const QDateTime mt = info.lastModified();
        // The milliseconds within the second become nanoseconds: a remainder of 250 gives
        // 250000000.
        archive_entry_set_mtime(entry.get(), mt.toSecsSinceEpoch(), long((mt.toMSecsSinceEpoch() % 1000) * 1000000));
        if (archive_write_header(w.get(), entry.get()) < ARCHIVE_WARN) fail(FileName + QStringLiteral(": ") + LibError(w.get()));
        qint64 left = size;
        while (left > 0) {
            // Reads no more than the size in the header: 300 KiB take one read of 256 and one of
            // 44. What is appended to the file meanwhile is left out, and a file that got shorter
            // fails below.
            const qint64 n = in.read(buffer.data(), qMin<qint64>(buffer.size(), left));
            if (n < 0) fail(item.FileName + QStringLiteral(": ") + in.errorString());
            if (n == 0) fail(item.FileName + QStringLiteral(": the file became shorter while it was packed"));
            if (archive_write_data(w.get(), buffer.constData(), size_t(n)) != n) fail(FileName + QStringLiteral(": ") + LibError(w.get()));
            left -= n;
            done += n;
            if (FProgressCallback && FProgressCallback(false, done) != 0) fail(FileName + QStringLiteral(": stopped"));
        }
    }
    // The end of the archive is written here, so its errors must be known before the rename puts
    // the file under its final name.
    if (archive_write_close(w.get()) != ARCHIVE_OK) fail(FileName + QStringLiteral(": ") + LibError(w.get()));
    w.reset();
    std::error_code ec;
    // Unlike QFile::rename this replaces an existing file in one step, so an earlier archive stays
    // until the new one is complete.
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target.absoluteFilePath()).toStdString(), ec);
    if (ec) {
        QFile::remove(part);
        Raise(FileName + QStringLiteral(": ") + QString::fromStdString(ec.message()));
    }
}

namespace {
// The position in the table is the method index that SetZipMethod takes. DEFLATE64 and BZIP2 have
// a place here although SetArchiveProperty refuses them for zip.
const char* const kZipMethods[4] = {"COPY", "DEFLATE", "DEFLATE64", "BZIP2"};
const char* const k7zMethods[6] = {"COPY", "LZMA", "BZIP2", "PPMD", "DEFLATE", "DEFLATE64"};
}  // namespace

void SetArchiveLevel(T7zOutArchive& Writer, int Level) { Writer.SetArchiveProperty(QStringLiteral("X"), Level); }
// The index is first limited to the table, so -1 selects COPY. Index 2 selects DEFLATE64 and
// throws; ZipMethodWritable lets a caller ask beforehand.
void SetZipMethod(T7zOutArchive& Writer, int Index) {
    Writer.SetArchiveProperty(QStringLiteral("M"), QString::fromLatin1(kZipMethods[qBound(0, Index, 3)]));
}
// Limited in the same way: 9 becomes 5, which is DEFLATE64 and throws.
void Set7zMethod(T7zOutArchive& Writer, int Index) {
    Writer.SetArchiveProperty(QStringLiteral("0"), QString::fromLatin1(k7zMethods[qBound(0, Index, 5)]));
}
// Has to agree with the methods that SetArchiveProperty accepts for zip and with their places in
// kZipMethods.
bool ZipMethodWritable(int Index) { return Index == 0 || Index == 1; }
// Covers COPY to DEFLATE in k7zMethods; a change to that table or to the accepted 7z methods has
// to be repeated here.
bool SevenZipMethodWritable(int Index) { return Index >= 0 && Index <= 4; }
std::unique_ptr<T7zInArchive> MakeInArchive(T7zFormat Format) { return std::make_unique<T7zInArchive>(Format); }
std::unique_ptr<T7zOutArchive> MakeOutArchive(T7zFormat Format) { return std::make_unique<T7zOutArchive>(Format); }
