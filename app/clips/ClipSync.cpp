// Clip folder synchronisation.
#include "ClipSync.h"

#include "platform/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <set>

namespace Clips {

namespace {

// File names in the sync folder are compared without regard to case (other machines may write them).
QString FindCaseless(const QString& Folder, const QString& Name) {
    // The exact name wins, so the folder is listed only when that file is absent. With no match
    // the exact path comes back, which gives a writer the name for a new file.
    const QString exact = Folder + u'/' + Name;
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries = QDir(Folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(Name, Qt::CaseInsensitive) == 0) return Folder + u'/' + e;
    return exact;
}

// The result counts in days, the unit of the stored times and of kSyncNewerDays.
double FileTime(const QString& Path) { return DateTimeUtil::FromQDateTime(QFileInfo(Path).lastModified()); }

bool ReadWhole(const QString& Path, QByteArray& Data, QString& Error) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) {
        Error = f.errorString();
        return false;
    }
    Data = f.readAll();
    return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(). When a step fails
// or the write falls short, the chain stops there and the old file under Path stays.
bool WriteWhole(const QString& Path, const QByteArray& Data, QString& Error) {
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly) || f.write(Data) != Data.size() || !f.commit()) {
        Error = f.errorString();
        return false;
    }
    return true;
}

// The three texts go into one arg() call, so a "%1" inside a path or an error message is not taken
// for a placeholder.
QString Failure(const QString& What, const QString& Path, const QString& Error) {
    return QStringLiteral("%1 \"%2\": %3").arg(What, QDir::toNativeSeparators(Path), Error);
}

// Caption is not copied because the merge has already matched on it, and Children are left to the
// recursion in MergeSyncChildren.
void TakeData(TClipNode& To, const TClipNode& From) {
    To.Kind = From.Kind;
    To.Data = From.Data;
}

// Must compare the same fields that TakeData copies: one missing here would let an edit go
// unnoticed, one missing there would report a change on every merge.
bool SameData(const TClipNode& A, const TClipNode& B) {
    return A.Kind == B.Kind && A.Data.FValueA == B.Data.FValueA && A.Data.FValueB == B.Data.FValueB &&
           A.Data.FShortcut == B.Data.FShortcut;
}

// Children come before their parent. F must not add or remove children, because the loop is
// walking that vector.
void ForEachNode(TClipNode* N, const std::function<void(TClipNode*)>& F) {
    for (auto& c : N->Children) ForEachNode(c.get(), F);
    F(N);
}

}  // namespace

bool SyncFolderUsable(const QString& Folder) {
    return !Folder.trimmed().isEmpty() && QFileInfo(Folder).isDir();
}

// Works on one level in two passes: the first walks Shared's items, matches, adds or edits, and
// descends into each pair; the second removes local leftovers. The caption decides the match, so a
// renamed item arrives as a new node, and the old one goes only with Delete. With Delete allowed,
// an empty Shared clears Local's children.
bool MergeSyncChildren(TClipNode& Local, const TClipNode& Shared, const TSyncPermissions& P,
                       const std::function<void(TClipNode*)>& OnDelete) {
    if (!P.Add && !P.Edit && !P.Delete) return false;
    bool changed = false;
    QSet<QString> captions;
    for (const auto& e : Shared.Children) captions.insert(e->Caption);
    std::set<const TClipNode*> matched;
    auto& kids = Local.Children;
    // Items of one caption (twins) match by rank: the k-th item of a caption takes the k-th local node of it,
    // wherever either stands (a reordered shared file matches instead of adding a second node). A new item goes
    // after the node the item before it matched and after every local twin, so that the next merge of the same
    // file gives each twin its own item again instead of swapping their data.
    QHash<QString, int> rank;
    const TClipNode* previous = nullptr;
    // Gives -1 for a null N too, since no slot holds null; the insertion below relies on that.
    auto indexOf = [&](const TClipNode* N) {
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == N) return std::ptrdiff_t(i);
        return std::ptrdiff_t(-1);
    };
    for (size_t j = 0; j < Shared.Children.size(); ++j) {
        const TClipNode& e = *Shared.Children[j];
        // Ranks count from 0 per caption: items A, B, A get 0, 0 and 1.
        const int k = rank[e.Caption]++;
        TClipNode* m = nullptr;
        const TClipNode* lastTwin = nullptr;
        int seen = 0;
        for (const auto& kid : kids) {
            if (kid->Caption != e.Caption) continue;
            // When fewer than k + 1 local twins exist, the loop runs to its end and lastTwin is
            // the last of them.
            if (seen++ == k) {
                m = kid.get();
                break;
            }
            lastTwin = kid.get();
        }
        if (!m) {
            if (!P.Add) continue;  // skipped with its whole subtree
            auto n = std::make_unique<TClipNode>();
            n->Caption = e.Caption;
            n->Parent = &Local;
            TakeData(*n, e);
            // Taken before ownership moves into kids. Nodes live on the heap, so m, previous and
            // the pointers in matched stay valid when the vector grows or shifts.
            m = n.get();
            // At the item's own position when nothing stands before it.
            std::ptrdiff_t at = previous || lastTwin ? 0 : std::ptrdiff_t(std::min(j, kids.size()));
            // An absent neighbour contributes -1 + 1 = 0 and so has no say. With local A, C and
            // shared A, B, C, item B gets max(0, 1, 0) = 1 and lands between the two.
            at = std::max({at, indexOf(previous) + 1, indexOf(lastTwin) + 1});
            kids.insert(kids.begin() + at, std::move(n));
            changed = true;
        } else if (P.Edit && !SameData(*m, e)) {
            TakeData(*m, e);
            changed = true;
        }
        matched.insert(m);
        previous = m;
        // "|=" makes the call even when changed is already true, where "||" would skip it. A node
        // just added has no children yet, so this call also brings in its subtree.
        changed |= MergeSyncChildren(*m, e, P, OnDelete);
    }
    if (P.Delete) {
        for (size_t i = 0; i < kids.size();) {
            TClipNode* k = kids[i].get();
            // Surplus twins survive: with two local nodes A and one shared A, the second is
            // unmatched but its caption is still in the shared list.
            if (matched.count(k) || captions.contains(k->Caption)) {
                ++i;
                continue;
            }
            // The callback has to run before erase, which destroys the node with its subtree. The
            // next node then slides into slot i, so i is not advanced.
            if (OnDelete) ForEachNode(k, OnDelete);
            kids.erase(kids.begin() + std::ptrdiff_t(i));
            changed = true;
        }
    }
    return changed;
}

// Both are held by reference: they must outlive this object, and a changed option counts from the
// next call on.
TClipSync::TClipSync(TClipLibrary& L, TClipSyncOptions& O) : Library(L), Options(O) {}

// The leading underscore keeps the staging copy apart from the library file, since both lie in the
// clip folder.
QString TClipSync::SyncFileName(TSyncLibrary W) {
    return W == TSyncLibrary::Clips ? QStringLiteral("_Clips.xml") : QStringLiteral("_Abbreviations.xml");
}

QString TClipSync::LocalFileName(TSyncLibrary W) {
    return W == TSyncLibrary::Clips ? QStringLiteral("Clips.XML") : QStringLiteral("Abbreviations.XML");
}

QString TClipSync::SyncFilePath(TSyncLibrary W) const { return FindCaseless(Options.FSyncFolder, SyncFileName(W)); }

QString TClipSync::StagingFilePath(TSyncLibrary W) const { return FindCaseless(Library.Folder(), SyncFileName(W)); }

// Returns a reference so that Fetch can set the time in memory without running the callback in
// StoreTime.
double& TClipSync::StoredTime(TSyncLibrary W) {
    return W == TSyncLibrary::Clips ? Options.FClipsDateTime : Options.FAbbreviationsDateTime;
}

void TClipSync::StoreTime(TSyncLibrary W, double V) {
    StoredTime(W) = V;
    if (OnStoreTime)
        OnStoreTime(W == TSyncLibrary::Clips ? QStringLiteral("ClipSyncClipsDateTime")
                                             : QStringLiteral("ClipSyncAbbreviationsDateTime"),
                    V);
}

void TClipSync::Seed(QStringList* Errors) {
    if (!Options.FAllowSave || !SyncFolderUsable(Options.FSyncFolder)) return;
    for (TSyncLibrary w : {TSyncLibrary::Clips, TSyncLibrary::Abbreviations}) {
        const bool part = w == TSyncLibrary::Clips ? Options.FSyncClips : Options.FSyncAbreviations;
        if (part && !QFileInfo::exists(SyncFilePath(w))) Put(w, Errors);
    }
}

// The staging copy is written only after the shared file was read and parsed, and the stored time
// moves last, so a failed attempt is tried again at the next call.
bool TClipSync::Fetch(TSyncLibrary W, QStringList* Errors) {
    if (!SyncFolderUsable(Options.FSyncFolder)) return false;
    const QString from = SyncFilePath(W);
    if (!QFileInfo::exists(from)) return false;
    // Taken before the read: if the file is rewritten meanwhile, the stored time is still that of
    // the earlier version and the new one can count as newer later.
    const double t = FileTime(from);
    // 8e-5 days are about 6.9 seconds: a file written 5 seconds after the stored time is passed
    // over, one written 10 seconds after it is taken.
    if (t - StoredTime(W) <= kSyncNewerDays) return false;
    QByteArray data;
    QString error;
    if (!ReadWhole(from, data, error)) {
        if (Errors) Errors->append(Failure(QStringLiteral("Cannot read"), from, error));
        return false;
    }
    // This tree is dropped; parsing into it only proves that the data is readable. The same bytes
    // go into the staging copy, so what was checked is what is stored.
    TClipNode probe;
    const TReadResult r = ReadLibraryXml(data, probe);
    if (!r.Ok) {
        if (Errors)
            Errors->append(Failure(QStringLiteral("Cannot read"), from,
                                   QStringLiteral("line %1: %2").arg(r.ErrorLine).arg(r.Error)));
        return false;
    }
    QDir().mkpath(Library.Folder());
    const QString to = StagingFilePath(W);
    if (!WriteWhole(to, data, error)) {
        if (Errors) Errors->append(Failure(QStringLiteral("Cannot write"), to, error));
        return false;
    }
    StoredTime(W) = t;  // in memory only: the settings file keeps the time of the program's own writes
    return true;
}

int TClipSync::Check(QStringList* Errors) {
    int r = 0;
    // The two values are separate bits, which AutoSync tests one by one.
    if (Options.FSyncClips && Fetch(TSyncLibrary::Clips, Errors)) r += 1;
    if (Options.FSyncAbreviations && Fetch(TSyncLibrary::Abbreviations, Errors)) r += 2;
    return r;
}

// Moves this library's nodes out of the root into a temporary parent, merges there and puts
// everything back. While the merge runs, Library.Root.Children holds only emptied pointers, so
// OnDeleteNode must not walk the tree from the root.
bool TClipSync::Merge(TSyncLibrary W, const TSyncPermissions& P, QStringList* Errors) {
    const QString file = StagingFilePath(W);
    if (!QFileInfo::exists(file)) return false;
    TClipNode shared;
    const TReadResult r = ReadLibraryFile(file, shared);
    if (!r.Ok) {
        if (Errors)
            Errors->append(Failure(QStringLiteral("Cannot read"), file,
                                   QStringLiteral("line %1: %2").arg(r.ErrorLine).arg(r.Error)));
        return false;
    }
    // A file whose root has no items stops here; merged with Delete, it would empty the library.
    if (!r.Valid) return false;
    // Each library merges only against its own top-level nodes: the other libraries' roots are never matched,
    // passed over or deleted, and items of another library in the file are left out.
    const bool clips = W == TSyncLibrary::Clips;
    auto own = [&](int Kind) {
        return clips ? !IsAbbreviationKind(Kind) && !IsSnippetKind(Kind) : IsAbbreviationKind(Kind);
    };
    TClipNode items;
    for (auto& e : shared.Children)
        if (own(e->Kind)) items.Children.push_back(std::move(e));
    TClipNode local;
    std::vector<std::unique_ptr<TClipNode>> others;
    for (auto& c : Library.Root.Children) {
        if (own(c->Kind)) {
            c->Parent = &local;
            local.Children.push_back(std::move(c));
        } else {
            others.push_back(std::move(c));
        }
    }
    const bool changed = MergeSyncChildren(local, items, P, OnDeleteNode);
    // The side libraries stay in front of the clips, as loading puts them.
    Library.Root.Children.clear();
    auto put = [&](std::vector<std::unique_ptr<TClipNode>>& From) {
        for (auto& c : From) {
            // Kept and newly added top-level nodes point at the temporary parent, which ends with
            // this call, so each gets the real root again.
            c->Parent = &Library.Root;
            Library.Root.Children.push_back(std::move(c));
        }
    };
    if (clips) {
        put(others);
        put(local.Children);
    } else {
        put(local.Children);
        put(others);
    }
    return changed;
}

bool TClipSync::AutoSync(QStringList* Errors) {
    if (!SyncFolderUsable(Options.FSyncFolder)) return false;
    const int r = Check(Errors);
    const TSyncPermissions p{Options.FAllowAdd, Options.FAllowEdit, Options.FAllowDelete};
    if (r & 2) Merge(TSyncLibrary::Abbreviations, p, Errors);
    if (r & 1) Merge(TSyncLibrary::Clips, p, Errors);
    return r != 0;
}

// Uploads the file on disk, not the tree, so changes in memory have to be saved first.
bool TClipSync::Put(TSyncLibrary W, QStringList* Errors) {
    if (!SyncFolderUsable(Options.FSyncFolder)) return false;
    const QString from = Library.FilePath(LocalFileName(W));
    if (!QFileInfo::exists(from)) return false;
    // A shared file spelled in another case is overwritten under its own name instead of getting a
    // second file beside it.
    const QString to = SyncFilePath(W);
    QByteArray data;
    QString error;
    if (!ReadWhole(from, data, error)) {
        if (Errors) Errors->append(Failure(QStringLiteral("Cannot read"), from, error));
        return false;
    }
    if (!WriteWhole(to, data, error)) {
        if (Errors) Errors->append(Failure(QStringLiteral("Cannot write"), to, error));
        return false;
    }
    // The time is read back from the copy, so Fetch does not see this upload as newer and take it
    // in again.
    StoreTime(W, FileTime(to));
    return true;
}

// The FAllowSave test stands here and in Seed but not in Put, so Manual uploads without it.
void TClipSync::PutFiles(QStringList* Errors) {
    if (!Options.FAllowSave) return;
    if (Options.FSyncClips) Put(TSyncLibrary::Clips, Errors);
    if (Options.FSyncAbreviations) Put(TSyncLibrary::Abbreviations, Errors);
}

void TClipSync::Manual(int Scope, const std::function<void()>& Save, QStringList* Errors) {
    if (!SyncFolderUsable(Options.FSyncFolder)) return;
    const TSyncPermissions p{Options.FManualAdd, Options.FManualEdit, Options.FManualDelete};
    const bool abbr = Scope != 1, clips = Scope != 0;
    if (abbr) {
        // The result is ignored on purpose of the flow: with nothing newer to fetch, Merge still
        // runs against the staging copy left by an earlier fetch, now under the manual
        // permissions.
        Fetch(TSyncLibrary::Abbreviations, Errors);
        Merge(TSyncLibrary::Abbreviations, p, Errors);
    }
    if (clips) {
        Fetch(TSyncLibrary::Clips, Errors);
        Merge(TSyncLibrary::Clips, p, Errors);
    }
    // Put reads the library files, so the merged tree must be on disk by now; otherwise the upload
    // would replace the shared file with the state before the merge.
    if (Save) Save();
    if (abbr) Put(TSyncLibrary::Abbreviations, Errors);
    if (clips) Put(TSyncLibrary::Clips, Errors);
}

}  // namespace Clips
