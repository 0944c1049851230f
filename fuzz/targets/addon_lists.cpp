// The add-on server's answers (app/startpage/AddonLists): its version list of a kind, the list's detached
// signature and a downloaded file, against a local list. Parts: server list, local list, signature file,
// downloaded file. Byte 0: bits 0-1 the kind, bit 2 a public key configured, bit 3 the signature made here with
// that key over the list (so that the signed paths are reached), bit 4 the dictionaries installed are the
// server's sections.
// Properties: no crash; a list is trusted as signed only with the key and its own signature; every offered file
// lies in the kind's server folder and lands in the local folder or the download folder, under a plain name;
// a file passes its check only as the rules allow (an extension only from a signed list naming its hash, any
// named hash matching the file); the entries copied into the local list read back after it is written.
#include "fuzz/FuzzSupport.h"

#include "app/startpage/AddonLists.h"
#include "app/startpage/UpdateCheck.h"

#include <QDir>
#include <QFile>

#include <nettle/eddsa.h>

namespace {

constexpr const char* kAddonListsTarget = "addon_lists";

using namespace AddonLists;

// A key of this harness alone (never a publisher's).
const std::uint8_t kPrivateKey[ED25519_KEY_SIZE] = {
    0x9d, 0x61, 0xb1, 0x9d, 0xef, 0xfd, 0x5a, 0x60, 0xba, 0x84, 0x4a, 0xf4, 0x92, 0xec, 0x2c, 0xc4,
    0x44, 0x49, 0xc5, 0x69, 0x7b, 0x32, 0x69, 0x19, 0x70, 0x3b, 0xac, 0x03, 0x1c, 0xae, 0x7f, 0x60};

QByteArray PublicKey() {
    QByteArray pub(ED25519_KEY_SIZE, '\0');
    ed25519_sha512_public_key(reinterpret_cast<std::uint8_t*>(pub.data()), kPrivateKey);
    return pub;
}

QString SignatureHex(const QString& File) {
    const QByteArray digest = UpdateCheck::FileSha256(File);
    const QByteArray pub = PublicKey();
    QByteArray sig(ED25519_SIGNATURE_SIZE, '\0');
    ed25519_sha512_sign(reinterpret_cast<const std::uint8_t*>(pub.constData()), kPrivateKey, std::size_t(digest.size()),
                        reinterpret_cast<const std::uint8_t*>(digest.constData()), reinterpret_cast<std::uint8_t*>(sig.data()));
    return QString::fromLatin1(sig.toHex());
}

// Path lies directly in Folder (one plain name below it).
bool DirectlyIn(const QString& Path, const QString& Folder) {
    if (!Path.startsWith(Folder + u'/')) return false;
    const QString rest = Path.mid(Folder.size() + 1);
    return !rest.isEmpty() && !rest.contains(u'/') && !rest.contains(u'\\') && rest != u"." && rest != u"..";
}

int FuzzAddonLists(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const TAddonKind kind = TAddonKind(Data[0] & 3);
    const bool keySet = Data[0] & 4, signHere = Data[0] & 8, dictionariesFromList = Data[0] & 16;
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data + 1, Size - 1), 4);
    const QString root = QvFuzz::WorkDir() + QStringLiteral("/addons");
    QDir(root).removeRecursively();
    const QString remoteFile = QvFuzz::WriteFile(QStringLiteral("addons/tmp/_list.ver"), parts.value(0));
    const QString localFile = QvFuzz::WriteFile(QStringLiteral("addons/local/_list.ver"), parts.value(1));
    const QString sigFile = QvFuzz::WriteFile(QStringLiteral("addons/tmp/_list.ver.sig"), parts.value(2));
    const QString download = QvFuzz::WriteFile(QStringLiteral("addons/tmp/download.bin"), parts.value(3));
    const QString keyHex = keySet ? QString::fromLatin1(PublicKey().toHex()) : QString();
    const QString rightSig = SignatureHex(remoteFile);
    if (signHere) {
        QFile f(sigFile);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(rightSig.toLatin1() + "\r\n");
    }

    const TListTrust trust = VerifyList(remoteFile, sigFile, keyHex);
    const bool ownSignature = QString::fromLatin1(QvFuzz::ReadFile(sigFile).left(1024)).trimmed().compare(rightSig, Qt::CaseInsensitive) == 0;
    if (!keySet) QV_FUZZ_CHECK(trust == TListTrust::NoKey, kAddonListsTarget, QStringLiteral("trust without a key"));
    else QV_FUZZ_CHECK((trust == TListTrust::Signed) == ownSignature, kAddonListsTarget,
                       QStringLiteral("signed is not the same as carrying the list's own signature"));

    const std::unique_ptr<TMemIniFileW> remote = OpenVersionList(remoteFile);
    const std::unique_ptr<TMemIniFileW> local = OpenVersionList(localFile);
    const QString localFolder = root + QStringLiteral("/local");
    const QString tempFolder = root + QStringLiteral("/tmp");
    QList<TInstalledDictionary> dictionaries;
    {
        TElWideStringList sections;
        remote->ReadSections(sections);
        for (std::int64_t i = 0; i < sections.Count() && i < 8; ++i)
            dictionaries << TInstalledDictionary{dictionariesFromList ? sections.Strings(i) : QStringLiteral("de_DE"),
                                                 QStringLiteral("d")};
    }
    const QList<TCandidate> offered = Candidates(kind, *remote, *local, localFolder, tempFolder, dictionaries);
    const QString serverFolder = u'/' + RemoteFolder(kind);
    QSet<QString> arrived;
    for (const TCandidate& c : offered) {
        QV_FUZZ_CHECK(c.RemoteFiles.size() == c.LocalFiles.size() && c.RemoteFiles.size() == c.TempFiles.size() &&
                          !c.RemoteFiles.isEmpty(),
                      kAddonListsTarget, QStringLiteral("file lists of different lengths"));
        for (int i = 0; i < c.RemoteFiles.size(); ++i) {
            QV_FUZZ_CHECK(DirectlyIn(c.RemoteFiles[i], serverFolder), kAddonListsTarget,
                          QStringLiteral("a file outside the server folder: %1").arg(c.RemoteFiles[i].left(120)));
            QV_FUZZ_CHECK(DirectlyIn(c.LocalFiles[i], localFolder), kAddonListsTarget,
                          QStringLiteral("a file lands outside the local folder: %1").arg(c.LocalFiles[i].left(120)));
            QV_FUZZ_CHECK(DirectlyIn(c.TempFiles[i], tempFolder + serverFolder), kAddonListsTarget,
                          QStringLiteral("a download outside the download folder: %1").arg(c.TempFiles[i].left(120)));
            QV_FUZZ_CHECK(QDir::cleanPath(c.LocalFiles[i]) == c.LocalFiles[i] && QDir::cleanPath(c.TempFiles[i]) == c.TempFiles[i],
                          kAddonListsTarget, QStringLiteral("a path that is not plain"));
        }
        const QMap<QString, QByteArray> hashes = FileHashes(*remote, c.Section);
        for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
            QV_FUZZ_CHECK(it.value().size() == 32 && !it.key().isEmpty() && it.key() == it.key().toLower(),
                          kAddonListsTarget, QStringLiteral("a hash that is not 32 bytes under a lower-case name"));
        const QByteArray digest = UpdateCheck::FileSha256(download);
        for (const QString& r : c.RemoteFiles) {
            const TFileCheck check = CheckFile(kind, trust, hashes, r, download);
            if (check != TFileCheck::Ok) {
                QV_FUZZ_CHECK(!CheckTextKey(check).isEmpty(), kAddonListsTarget, QStringLiteral("a refusal without a text"));
                continue;
            }
            const auto named = hashes.constFind(r.section(u'/', -1).toLower());
            if (named != hashes.cend())
                QV_FUZZ_CHECK(*named == digest, kAddonListsTarget, QStringLiteral("a file passed against another hash"));
            else
                QV_FUZZ_CHECK(kind != TAddonKind::Extensions && trust == TListTrust::NoKey, kAddonListsTarget,
                              QStringLiteral("a file without a named hash passed"));
            if (kind == TAddonKind::Extensions)
                QV_FUZZ_CHECK(trust == TListTrust::Signed, kAddonListsTarget, QStringLiteral("an extension from an unsigned list"));
            if (keySet) QV_FUZZ_CHECK(trust == TListTrust::Signed, kAddonListsTarget, QStringLiteral("a key set, and an unsigned list passed"));
        }
        arrived.insert(c.Section);
    }

    // The arrived entries copied into the local list, which is written and read again.
    CopyArrivedEntries(*remote, *local, kind, arrived);
    local->UpdateFile();
    const std::unique_ptr<TMemIniFileW> again = OpenVersionList(localFile);
    for (const QString& s : arrived)
        for (const QString& key : CopiedKeys(kind)) {
            if (!remote->ValueExists(s, key)) continue;
            const QString want = remote->ReadString(s, key, QString());
            QV_FUZZ_CHECK(again->ReadString(s, key, QString()) == want, kAddonListsTarget,
                          QStringLiteral("[%1] %2 did not read back from the local list").arg(s.left(40), key));
        }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("addon_lists", FuzzAddonLists)
