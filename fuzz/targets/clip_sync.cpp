// The clip synchronisation (app/clips/ClipSync) on the shared files another installation left in the sync
// folder. Parts: local Clips.XML, local Abbreviations.XML, shared _Clips.xml, shared _Abbreviations.xml.
// Byte 0: bits 0-2 the permissions (add, edit, delete).
// Properties: no crash; a shared file is taken into staging exactly when it is a readable library, and one that is
// not is reported; a merge without delete keeps every local node, with add every shared top-level caption is there
// afterwards, and the other library's nodes stay as they were; merging the same staging copy again changes
// nothing; the merged tree saves and loads again without a problem.
#include "fuzz/FuzzSupport.h"

#include "app/clips/ClipLibrary.h"
#include "app/clips/ClipSync.h"
#include "platform/Exception.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

constexpr const char* kClipSyncTarget = "clip_sync";

using namespace Clips;

// A subtree as text: captions, kinds and data, depth first.
QString Shape(const TClipNode& N) {
    QString s = N.Caption + u'\x1f' + QString::number(N.Kind) + u'\x1f' + N.Data.FValueA + u'\x1f' + N.Data.FValueB +
                u'\x1f' + N.Data.FShortcut + u'{';
    for (const auto& c : N.Children) s += Shape(*c);
    return s + u'}';
}

bool Own(TSyncLibrary W, int Kind) {
    return W == TSyncLibrary::Clips ? !IsAbbreviationKind(Kind) && !IsSnippetKind(Kind) : IsAbbreviationKind(Kind);
}

QStringList TopCaptions(const TClipNode& Root, TSyncLibrary W) {
    QStringList out;
    for (const auto& c : Root.Children)
        if (Own(W, c->Kind)) out << c->Caption;
    return out;
}

QStringList OtherShapes(const TClipNode& Root, TSyncLibrary W) {
    QStringList out;
    for (const auto& c : Root.Children)
        if (!Own(W, c->Kind)) out << Shape(*c);
    return out;
}

int FuzzClipSync(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1 || Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const TSyncPermissions perms{(Data[0] & 1) != 0, (Data[0] & 2) != 0, (Data[0] & 4) != 0};
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data + 1, Size - 1), 4);
    const QString root = QvFuzz::WorkDir() + QStringLiteral("/clipsync");
    QDir(root).removeRecursively();
    const QString folder = root + QStringLiteral("/clips");
    const QString shared = root + QStringLiteral("/shared");
    QvFuzz::WriteFile(QStringLiteral("clipsync/clips/Clips.XML"), parts.value(0));
    QvFuzz::WriteFile(QStringLiteral("clipsync/clips/Abbreviations.XML"), parts.value(1));
    const QByteArray sharedBytes[2] = {parts.value(2), parts.value(3)};
    QvFuzz::WriteFile(QStringLiteral("clipsync/shared/_Clips.xml"), sharedBytes[0]);
    QvFuzz::WriteFile(QStringLiteral("clipsync/shared/_Abbreviations.xml"), sharedBytes[1]);

    TClipLibrary lib(folder);
    lib.Load();
    if (lib.ClipsBroken()) return 0;
    TClipSyncOptions options;
    options.FEnabled = true;
    options.FSyncFolder = shared;
    // Times far in the past: both shared files are newer.
    options.FClipsDateTime = options.FAbbreviationsDateTime = 1.0;
    TClipSync sync(lib, options);
    QStringList errors;
    const int taken = sync.Check(&errors);
    const TSyncLibrary which[2] = {TSyncLibrary::Clips, TSyncLibrary::Abbreviations};
    for (int i = 0; i < 2; ++i) {
        TClipNode probe;
        const bool readable = ReadLibraryXml(sharedBytes[i], probe).Ok;
        QV_FUZZ_CHECK(((taken >> i) & 1) == (readable ? 1 : 0), kClipSyncTarget,
                      QStringLiteral("a shared file taken that does not read, or one that reads not taken"));
        if (!readable)
            QV_FUZZ_CHECK(!errors.isEmpty(), kClipSyncTarget, QStringLiteral("an unreadable shared file not reported"));
        else
            QV_FUZZ_CHECK(QvFuzz::ReadFile(sync.StagingFilePath(which[i])) == sharedBytes[i], kClipSyncTarget,
                          QStringLiteral("the staging copy differs from the shared file"));
    }
    for (int i = 0; i < 2; ++i) {
        if (!((taken >> i) & 1)) continue;
        const TSyncLibrary w = which[i];
        const QStringList before = TopCaptions(lib.Root, w);
        const QStringList others = OtherShapes(lib.Root, w);
        sync.Merge(w, perms, &errors);
        const QStringList after = TopCaptions(lib.Root, w);
        QV_FUZZ_CHECK(OtherShapes(lib.Root, w) == others, kClipSyncTarget, QStringLiteral("the other library changed"));
        if (!perms.Delete)
            for (const QString& c : before)
                QV_FUZZ_CHECK(after.count(c) >= before.count(c), kClipSyncTarget,
                              QStringLiteral("a local node went without delete: %1").arg(c.left(80)));
        if (perms.Add) {
            TClipNode items;
            ReadLibraryXml(sharedBytes[i], items);
            for (const auto& e : items.Children)
                if (Own(w, e->Kind))
                    QV_FUZZ_CHECK(after.contains(e->Caption), kClipSyncTarget,
                                  QStringLiteral("a shared item was not added: %1").arg(e->Caption.left(80)));
        }
        const QString shape = Shape(lib.Root);
        QV_FUZZ_CHECK(!sync.Merge(w, perms, &errors) && Shape(lib.Root) == shape, kClipSyncTarget,
                      QStringLiteral("a second merge of the same file changed the tree"));
    }
    try {
        lib.Save(true);
    } catch (const Exception&) {
        return 0;
    }
    TClipLibrary again(folder);
    const QList<TClipLibrary::TProblem> problems = again.Load();
    QV_FUZZ_CHECK(problems.isEmpty(), kClipSyncTarget,
                  QStringLiteral("the merged library does not load: %1").arg(problems.isEmpty() ? QString() : problems[0].Error));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("clip_sync", FuzzClipSync)
