// The time-stamp record file reader (app/remote/engine/SyncFile) on any file.
// Properties: nothing crashes; a file that does not load is set aside and the store starts empty; a store that
// loaded writes a file that loads again to the same pairs and stamps (to the second).
#include "fuzz/FuzzSupport.h"

#include "app/remote/engine/SyncFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr const char* kSyncRecordsTarget = "sync_records";

int FuzzSyncRecords(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > 65536) return 0;
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/Data/RemoteSync"));
    const QString file = dir.path() + QStringLiteral("/Data/RemoteSync/P.xml");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(Data), qint64(Size));
    }
    QList<TFileSyncInfo> first;
    {
        TSyncFile s(dir.path(), QStringLiteral("P"));
        if (!s.LoadError().isEmpty()) {
            QV_FUZZ_CHECK(s.Entries().isEmpty(), kSyncRecordsTarget, QStringLiteral("entries after a load error"));
            QV_FUZZ_CHECK(QFile::exists(file + QStringLiteral(".bad")), kSyncRecordsTarget, QStringLiteral("bad file not set aside"));
            return 0;
        }
        first = s.Entries();
    }
    TSyncFile again(dir.path(), QStringLiteral("P"));
    QV_FUZZ_CHECK(again.LoadError().isEmpty(), kSyncRecordsTarget, QStringLiteral("own file does not load: ") + again.LoadError());
    QV_FUZZ_CHECK(again.Entries().size() == first.size(), kSyncRecordsTarget, QStringLiteral("entry count changed"));
    for (int i = 0; i < first.size() && i < again.Entries().size(); ++i) {
        const TFileSyncInfo &a = first[i], &b = again.Entries()[i];
        QV_FUZZ_CHECK(a.LocalFile == b.LocalFile && a.RemoteFile == b.RemoteFile, kSyncRecordsTarget, QStringLiteral("paths changed"));
        const double sec = 1.0 / 86400.0;
        QV_FUZZ_CHECK(std::fabs(std::floor(a.LocalDateTime / sec) - std::floor(b.LocalDateTime / sec)) <= 1.0 || a.LocalDateTime <= 0,
                      kSyncRecordsTarget, QStringLiteral("local stamp changed"));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("sync_records", FuzzSyncRecords)
