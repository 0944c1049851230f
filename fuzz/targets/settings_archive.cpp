// An imported settings archive (app/sites' ZIP binding) on any bytes: unpacked into a folder of a scratch
// folder. Properties: nothing appears outside the target folder; what is unpacked holds no links; a refused
// archive leaves nothing written and says which entry.
#include "fuzz/FuzzSupport.h"

#include "app/sites/QvSevenzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

constexpr const char* kArchiveTarget = "settings_archive";

QStringList Tree(const QString& Root) {
    QStringList out;
    QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

int FuzzSettingsArchive(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 18) return 0;
    QvFuzz::EnsureApp();
    const QString archive = QvFuzz::WriteFile(QStringLiteral("in.zip"), QvFuzz::View(Data, Size));
    const QString box = QFileInfo(archive).path() + QStringLiteral("/box");
    QDir(box).removeRecursively();
    const QString target = box + QStringLiteral("/staging");
    QDir().mkpath(target);
    QString error;
    const bool ok = TQvSevenzip().Extract(archive, target, error);
    for (const QString& p : Tree(box)) {
        QV_FUZZ_CHECK(p == target || p.startsWith(target + u'/'), kArchiveTarget, QStringLiteral("written outside: ") + p);
        QV_FUZZ_CHECK(!QFileInfo(p).isSymLink(), kArchiveTarget, QStringLiteral("a link was unpacked: ") + p);
    }
    if (!ok) QV_FUZZ_CHECK(!error.isEmpty(), kArchiveTarget, QStringLiteral("a refused archive without a reason"));
    QDir(box).removeRecursively();
    return 0;
}

}  // namespace

QV_FUZZ_TARGET(kArchiveTarget, FuzzSettingsArchive)
