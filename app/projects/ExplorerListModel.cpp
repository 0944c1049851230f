// Folder reading with readdir and stat (the owner names looked up once per user), sorting, and the rows' texts,
// icons and thumbnails.
#include "ExplorerListModel.h"

#include "platform/FileTypeName.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Blank masks are skipped, so an empty or all-blank list leaves FAll at its default of true and
// takes every file.
TExplorerMasks::TExplorerMasks(const QStringList& Masks) {
    for (QString m : Masks) {
        m = m.trimmed();
        if (m.isEmpty()) continue;
        if (m == u"*.*" || m == u"*") {
            // One catch-all mask overrides the rest: for "*.cpp", "*.*" the pattern already
            // compiled is dropped and the loop ends.
            FMasks.clear();
            FAll = true;
            return;
        }
        FAll = false;
        FMasks.emplace_back(QRegularExpression::wildcardToRegularExpression(m, QRegularExpression::UnanchoredWildcardConversion),
                            QRegularExpression::CaseInsensitiveOption);
        // wildcardToRegularExpression anchors itself only in its default mode; keep the match whole.
        FMasks.back().setPattern(QStringLiteral("\\A(?:") + FMasks.back().pattern() + QStringLiteral(")\\z"));
    }
}

bool TExplorerMasks::Matches(const QString& Name) const {
    if (FAll) return true;
    for (const QRegularExpression& r : FMasks)
        if (r.match(Name).hasMatch()) return true;
    return false;
}

// Opens the folder once and examines its entries relative to that descriptor. Entries is emptied
// first, so after a failure it holds nothing from an earlier call.
bool ReadExplorerFolder(const QString& Folder, const TExplorerMasks& Masks, bool ShowHidden,
                        std::vector<TExplorerEntry>& Entries, QString& Error) {
    Entries.clear();
    const QByteArray path = QFile::encodeName(Folder);
    DIR* d = opendir(path.constData());
    if (!d) {
        Error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int fd = dirfd(d);
    QHash<unsigned, QString> owners;
    // Asks the user database once per uid and call. A uid with no account, or a failed lookup,
    // gives the number as text, and that answer is cached too.
    auto ownerOf = [&owners](unsigned Uid) {
        auto it = owners.constFind(Uid);
        if (it != owners.constEnd()) return *it;
        QString name;
        passwd pw{}, *res = nullptr;
        char buf[1024];
        if (getpwuid_r(Uid, &pw, buf, sizeof buf, &res) == 0 && res) name = QString::fromLocal8Bit(pw.pw_name);
        else name = QString::number(Uid);
        owners.insert(Uid, name);
        return name;
    };
    // The path is cleaned before the test, so "/usr/.." also counts as the root and gets no parent
    // entry.
    if (QDir::cleanPath(Folder) != u"/") {
        TExplorerEntry up;
        up.Name = QStringLiteral("..");
        up.Dir = up.Parent = true;
        struct stat st {};
        // If this fails the parent entry is still added, with zero time and mode and an empty
        // owner.
        if (fstatat(fd, "..", &st, 0) == 0) {
            up.Modified = st.st_mtim.tv_sec;
            up.Mode = st.st_mode;
            up.Uid = st.st_uid;
            up.Owner = ownerOf(st.st_uid);
        }
        Entries.push_back(std::move(up));
    }
    while (dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        if (!ShowHidden && n[0] == '.') continue;
        struct stat st {};
        // Links are followed here, so a link to a folder is listed as a folder and escapes the
        // masks below.
        bool ok = fstatat(fd, n, &st, 0) == 0;
        if (!ok) ok = fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0;  // a dangling link is still listed
        TExplorerEntry x;
        x.Name = QFile::decodeName(n);
        x.Dir = ok && S_ISDIR(st.st_mode);
        // An entry for which both stat calls failed counts as a file: it must pass the masks and
        // is then listed with zero size, time and mode.
        if (!x.Dir && !Masks.Matches(x.Name)) continue;
        if (ok) {
            x.Size = x.Dir ? 0 : qint64(st.st_size);
            x.Modified = st.st_mtim.tv_sec;
            x.Mode = st.st_mode;
            x.Uid = st.st_uid;
            x.Owner = ownerOf(st.st_uid);
        }
        Entries.push_back(std::move(x));
    }
    // This also closes the descriptor behind fd, so it has to come after the last fstatat, and fd
    // must not be closed separately.
    closedir(d);
    return true;
}

namespace {

// Three-way comparison, negative when A comes first. Equal values fall back to the name without
// regard to case, then to the exact name, so "README" and "readme" keep a definite order. The name
// column has no case of its own and goes straight to that fallback.
int CompareColumn(const TExplorerEntry& A, const TExplorerEntry& B, int Column,
                  const std::function<QString(const TExplorerEntry&)>& TypeOf) {
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    int r = 0;
    switch (Column) {
    case ecSize: r = cmp(A.Size, B.Size); break;
    case ecType: r = TypeOf ? TypeOf(A).compare(TypeOf(B), Qt::CaseInsensitive) : 0; break;
    case ecModified: r = cmp(A.Modified, B.Modified); break;
    // The mask removes the file kind bits, so 0100644 is compared as 0644.
    case ecPermissions: r = cmp(A.Mode & 07777u, B.Mode & 07777u); break;
    case ecOwner: r = A.Owner.compare(B.Owner, Qt::CaseInsensitive); break;
    default: break;
    }
    if (r == 0) r = A.Name.compare(B.Name, Qt::CaseInsensitive);
    if (r == 0) r = A.Name.compare(B.Name, Qt::CaseSensitive);
    return r;
}

}  // namespace

void SortExplorerEntries(std::vector<TExplorerEntry>& Entries, int Column, Qt::SortOrder Order, bool FoldersFirst,
                         const std::function<QString(const TExplorerEntry&)>& TypeOf) {
    const bool asc = Order == Qt::AscendingOrder;
    auto first = Entries.begin();
    // Only the first element is checked for being the parent entry; it is kept out of the sorted
    // range so that no column or direction can move it.
    if (first != Entries.end() && first->Parent) ++first;
    std::sort(first, Entries.end(), [&](const TExplorerEntry& A, const TExplorerEntry& B) {
        // Decided before the direction is applied, which is what keeps folders on top in a
        // descending sort as well.
        if (A.Dir != B.Dir && FoldersFirst) return A.Dir;
        // The list's own comparison: folders above files, the whole order reversed when descending.
        int r = A.Dir != B.Dir ? (A.Dir ? -1 : 1) : CompareColumn(A, B, Column, TypeOf);
        // Both directions use a strict comparison, because std::sort requires that equal entries
        // compare false either way. For folder "src" against file "a.txt" r is -1: ascending puts
        // the folder first, descending the file.
        return asc ? r < 0 : r > 0;
    });
}

QString ExplorerPermissionText(unsigned Mode) {
    QString s(10, u'-');
    if (S_ISDIR(Mode)) s[0] = u'd';
    else if (S_ISLNK(Mode)) s[0] = u'l';
    static const char kBits[] = "rwxrwxrwx";
    // Position i tests bit 8 - i, from owner read (0400) down to others' execute (0001). Mode
    // 040755 gives "drwxr-xr-x". The setuid, setgid and sticky bits are not shown.
    for (int i = 0; i < 9; ++i)
        if (Mode & (1u << (8 - i))) s[i + 1] = QLatin1Char(kBits[i]);
    return s;
}

TExplorerListModel::TExplorerListModel(QObject* Parent)
    : QAbstractTableModel(Parent), FGeneration(std::make_shared<std::atomic<int>>(0)) {
    // Thumbnails have a pool of their own with two threads, so a folder full of pictures does not
    // hold up folder reads, which use the global pool.
    FThumbPool = new QThreadPool(this);
    FThumbPool->setMaxThreadCount(2);
}

// Raising the generation makes running thumbnail jobs give up at their next check, clear() drops
// the queued ones, and the wait ensures that none still uses the model when its members go. Folder
// reads are not waited for: they own their copies and test the model pointer before delivering.
TExplorerListModel::~TExplorerListModel() {
    ++*FGeneration;
    FThumbPool->clear();
    FThumbPool->waitForDone();
}

int TExplorerListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : int(FEntries.size()); }
int TExplorerListModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ecCount; }

// The pointer leads into FEntries, so it must not be kept across a sort or a new load.
const TExplorerEntry* TExplorerListModel::Entry(int Row) const {
    return Row >= 0 && Row < int(FEntries.size()) ? &FEntries[std::size_t(Row)] : nullptr;
}

QString TExplorerListModel::PathOf(int Row) const {
    const TExplorerEntry* e = Entry(Row);
    if (!e) return {};
    if (e->Parent) return QFileInfo(FFolder).absolutePath();
    // The test avoids a double slash under the root: "/" and "etc" give "/etc".
    return FFolder.endsWith(u'/') ? FFolder + e->Name : FFolder + u'/' + e->Name;
}

int TExplorerListModel::RowOf(const QString& Name) const {
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Name == Name) return int(i);
    return -1;
}

// Files share one cached text per lower-case suffix, so "a.CPP" and "b.cpp" cost one lookup. A dot
// at position 0 does not start a suffix: ".profile" is cached under the empty suffix, like a name
// without a dot.
QString TExplorerListModel::TypeOf(const TExplorerEntry& E) const {
    if (E.Dir) return FolderTypeText ? FolderTypeText() : QStringLiteral("Folder");
    const int dot = E.Name.lastIndexOf(u'.');
    const QString suffix = dot > 0 ? E.Name.mid(dot + 1).toLower() : QString();
    auto it = FTypeCache.constFind(suffix);
    if (it != FTypeCache.constEnd()) return *it;
    const QString text = FileTypeName(E.Name);
    FTypeCache.insert(suffix, text);
    return text;
}

QIcon TExplorerListModel::IconOf(const TExplorerEntry& E) const {
    QStyle* style = QApplication::style();
    if (E.Dir) {
        static const QIcon dir = QIcon::fromTheme(QStringLiteral("folder"), style->standardIcon(QStyle::SP_DirIcon));
        return dir;
    }
    const int dot = E.Name.lastIndexOf(u'.');
    const QString suffix = dot > 0 ? E.Name.mid(dot + 1).toLower() : QString();
    auto it = FIconCache.constFind(suffix);
    if (it != FIconCache.constEnd()) return *it;
    static QMimeDatabase db;
    // MatchExtension goes by the name alone, so painting a row does not open the file.
    const QMimeType t = db.mimeTypeForFile(E.Name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(t.iconName());
    // Falls back from the exact type's theme icon to the generic one and then to the style's file
    // icon, since a theme may lack either.
    if (icon.isNull()) icon = QIcon::fromTheme(t.genericIconName());
    if (icon.isNull()) icon = style->standardIcon(QStyle::SP_FileIcon);
    FIconCache.insert(suffix, icon);
    return icon;
}

// Answers at once with the cached picture or the type icon, and queues a worker if the picture has
// yet to be made. Row is used unchecked; data() has validated it.
QVariant TExplorerListModel::Thumbnail(int Row) const {
    const TExplorerEntry& e = FEntries[std::size_t(Row)];
    const QString path = PathOf(Row);
    auto it = FThumbs.constFind(path);
    if (it != FThumbs.constEnd()) return QIcon(*it);
    const int dot = e.Name.lastIndexOf(u'.');
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    if (dot <= 0 || !formats.contains(e.Name.mid(dot + 1).toLower().toLatin1())) return IconOf(e);
    // Views ask for the decoration on every repaint; the pending set keeps a file from being
    // queued again while its job is outstanding.
    if (!FThumbsPending.contains(path)) {
        FThumbsPending.insert(path);
        // Read and scaled in the worker; the row is told when the picture is there.
        QPointer<TExplorerListModel> self(const_cast<TExplorerListModel*>(this));
        // The worker gets copies and does not read the model's fields, which the window thread may
        // change meanwhile. The counter is shared, so it stays valid even after the model is gone.
        const auto gen = FGeneration;
        const int mine = *gen;
        const int size = FThumbSize;
        FThumbPool->start([self, gen, mine, size, path] {
            if (*gen != mine) return;
            QImageReader r(path);
            r.setAutoTransform(true);
            const QSize full = r.size();
            // Setting the size before reading yields an already scaled image: 4000x3000 at size 96
            // becomes 96x72. Smaller pictures are enlarged to fit as well.
            if (full.isValid()) r.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
            QImage img = r.read();
            if (*gen != mine || !self) return;
            // The result crosses over as a QImage, because QPixmap belongs to the window thread.
            // The generation is checked again there, since a load may have started while the call
            // was queued.
            QMetaObject::invokeMethod(self.data(), [self, gen, mine, path, img] {
                if (!self || *gen != mine) return;
                self->FThumbsPending.remove(path);
                if (img.isNull()) return;
                self->FThumbs.insert(path, QPixmap::fromImage(img));
                // The row is looked up by name now because sorting may have moved it since the
                // request.
                const int row = self->RowOf(QFileInfo(path).fileName());
                if (row >= 0) Q_EMIT self->dataChanged(self->index(row, 0), self->index(row, 0), {Qt::DecorationRole});
            }, Qt::QueuedConnection);
        });
    }
    return IconOf(e);
}

QVariant TExplorerListModel::data(const QModelIndex& Index, int Role) const {
    const TExplorerEntry* e = Index.isValid() ? Entry(Index.row()) : nullptr;
    if (!e) return {};
    const int c = Index.column();
    if (Role == Qt::ToolTipRole && !Hints) return {};
    if (Role == Qt::DisplayRole || Role == Qt::ToolTipRole) {
        // The parent row shows text in the name column only, although its time, mode and owner may
        // be filled in.
        if (e->Parent) return c == ecName ? QStringLiteral(" .. ") : QVariant();
        switch (c) {
        case ecName: return e->Name;
        // One decimal with units of 1024, so 1536 bytes reads as 1.5 of the next unit.
        case ecSize: return e->Dir ? QString() : QLocale().formattedDataSize(e->Size, 1, QLocale::DataSizeTraditionalFormat);
        case ecType: return TypeOf(*e);
        case ecModified: return QLocale().toString(QDateTime::fromSecsSinceEpoch(e->Modified), QLocale::ShortFormat);
        case ecPermissions: return ExplorerPermissionText(e->Mode);
        case ecOwner: return e->Owner;
        default: return {};
        }
    }
    if (Role == Qt::DecorationRole && c == ecName) {
        if (FThumbnails && !e->Dir) return Thumbnail(Index.row());
        return IconOf(*e);
    }
    if (Role == Qt::TextAlignmentRole && c == ecSize) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (Role == Qt::UserRole) return PathOf(Index.row());
    if (Role == Qt::UserRole + 1) return e->Dir;
    return {};
}

QVariant TExplorerListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
    if (ColumnTitle) return ColumnTitle(Section);
    // The titles must stay in the order of TExplorerColumn, which is also what bounds the index.
    static const char* kTitles[] = {"Name", "Size", "Type", "Modified", "Permissions", "Owner"};
    return Section >= 0 && Section < ecCount ? QString::fromLatin1(kTitles[Section]) : QString();
}

Qt::ItemFlags TExplorerListModel::flags(const QModelIndex& Index) const {
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

// Emits no signals itself, so callers wrap it in layout or reset signals. Outside details view
// folders still come first, because the order is ascending.
void TExplorerListModel::Resort() {
    if (FDetails) SortExplorerEntries(FEntries, FSortColumn, FSortOrder, FFoldersFirst, [this](const TExplorerEntry& e) { return TypeOf(e); });
    else SortExplorerEntries(FEntries, ecName, Qt::AscendingOrder, false);
}

void TExplorerListModel::sort(int Column, Qt::SortOrder Order) {
    if (Column < 0 || Column >= ecCount) return;
    FSortColumn = Column;
    FSortOrder = Order;
    // The choice is stored even outside details view and takes effect when SetDetails switches
    // back.
    if (!FDetails) return;
    Q_EMIT layoutAboutToBeChanged();
    Resort();
    Q_EMIT layoutChanged();
}

void TExplorerListModel::SetDetails(bool Value) {
    if (FDetails == Value) return;
    FDetails = Value;
    Q_EMIT layoutAboutToBeChanged();
    Resort();
    Q_EMIT layoutChanged();
}

void TExplorerListModel::SetFoldersFirst(bool Value) {
    if (FFoldersFirst == Value) return;
    FFoldersFirst = Value;
    if (!FDetails) return;
    Q_EMIT layoutAboutToBeChanged();
    Resort();
    Q_EMIT layoutChanged();
}

void TExplorerListModel::SetThumbnails(bool Value, int Size) {
    if (FThumbnails == Value && FThumbSize == Size) return;
    FThumbnails = Value;
    // Cached pictures have the old size. The comparison must come before FThumbSize is
    // overwritten.
    if (FThumbSize != Size) FThumbs.clear();
    FThumbSize = Size;
    if (!FEntries.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void TExplorerListModel::Apply(const QString& Folder, std::vector<TExplorerEntry> Entries) {
    beginResetModel();
    // Thumbnails are keyed by full path, so they are useless in another folder; reloading the same
    // one keeps the pictures already made.
    if (Folder != FFolder) {
        FThumbs.clear();
        FThumbsPending.clear();
    }
    FFolder = Folder;
    FEntries = std::move(Entries);
    // Sorting inside the reset needs no layout signals, and views never see the unsorted rows.
    Resort();
    endResetModel();
    Q_EMIT Populated();
}

bool TExplorerListModel::LoadNow(const QString& Folder, QString& Error) {
    // Outdates background loads and thumbnail jobs still running, so that none can replace these
    // rows later. If the read fails, the old rows stay.
    const int mine = ++*FGeneration;
    Q_UNUSED(mine);
    std::vector<TExplorerEntry> entries;
    if (!ReadExplorerFolder(Folder, FMasks, FShowHidden, entries, Error)) return false;
    Apply(Folder, std::move(entries));
    return true;
}

// Each load takes a new generation number. If folder A starts as 5 and B as 6, A's result finds 6
// in the counter and is dropped, whichever finishes first. Masks and the hidden switch are copied
// at the start, so later changes need another load.
void TExplorerListModel::Load(const QString& Folder) {
    const auto gen = FGeneration;
    const int mine = ++*gen;
    QPointer<TExplorerListModel> self(this);
    const TExplorerMasks masks = FMasks;
    const bool hidden = FShowHidden;
    QThreadPool::globalInstance()->start([self, gen, mine, Folder, masks, hidden] {
        std::vector<TExplorerEntry> entries;
        QString error;
        const bool ok = ReadExplorerFolder(Folder, masks, hidden, entries, error);
        if (*gen != mine) return;
        auto shared = std::make_shared<std::vector<TExplorerEntry>>(std::move(entries));
        // Delivered through the application object, because the model may be deleted during the
        // read; self is then tested on the window thread. The entries travel in a shared pointer,
        // so copying the closure does not copy them.
        QMetaObject::invokeMethod(qApp, [self, gen, mine, Folder, ok, error, shared] {
            if (!self || *gen != mine) return;
            if (ok) self->Apply(Folder, std::move(*shared));
            else Q_EMIT self->Failed(Folder, error);
        }, Qt::QueuedConnection);
    });
}
