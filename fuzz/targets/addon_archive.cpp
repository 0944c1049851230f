// An extension archive from the add-on server or an import (app/startpage/AddonArchive) on any bytes, installed
// as the extension "x" into a scratch extensions folder that already holds an "x". Properties: nothing appears
// outside the extensions folder and no link is unpacked; an installed archive leaves exactly the folder "x"; a
// refused one says why and leaves the old "x" as it was, with no staging folder behind.
#include "fuzz/FuzzSupport.h"

#include "app/startpage/AddonArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr const char* kAddonTarget = "addon_archive";

QStringList Tree(const QString& Root) {
    QStringList out;
    QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

int FuzzAddonArchive(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 18) return 0;
    QvFuzz::EnsureApp();
    const QString archive = QvFuzz::WriteFile(QStringLiteral("in.zip"), QvFuzz::View(Data, Size));
    const QString box = QFileInfo(archive).path() + QStringLiteral("/addons");
    QDir(box).removeRecursively();
    const QString ext = box + QStringLiteral("/Extensions");
    QDir().mkpath(ext + QStringLiteral("/x"));
    {
        QFile old(ext + QStringLiteral("/x/old.js"));
        if (old.open(QIODevice::WriteOnly)) old.write("old");
    }
    QString error;
    const bool ok = AddonArchive::InstallExtension(archive, ext, QStringLiteral("x"), error);
    const QStringList tree = Tree(box);
    for (const QString& p : tree) {
        QV_FUZZ_CHECK(p == ext || p.startsWith(ext + QStringLiteral("/x")), kAddonTarget, QStringLiteral("written outside: ") + p);
        QV_FUZZ_CHECK(!QFileInfo(p).isSymLink(), kAddonTarget, QStringLiteral("a link was unpacked: ") + p);
    }
    if (ok) {
        QV_FUZZ_CHECK(QFileInfo(ext + QStringLiteral("/x")).isDir(), kAddonTarget, QStringLiteral("installed without its folder"));
    } else {
        QV_FUZZ_CHECK(!error.isEmpty(), kAddonTarget, QStringLiteral("a refused archive without a reason"));
        QV_FUZZ_CHECK(tree == (QStringList{ext, ext + QStringLiteral("/x"), ext + QStringLiteral("/x/old.js")}), kAddonTarget,
                      QStringLiteral("a refused archive changed the installed extension"));
    }
    QDir(box).removeRecursively();
    return 0;
}

}  // namespace

QV_FUZZ_TARGET(kAddonTarget, FuzzAddonArchive)
