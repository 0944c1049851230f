// The FTP listing readers (platform/remote/FtpListing) on any server reply.
// Properties: nothing crashes; every entry has a name without "/" or control characters that is neither "." nor
// ".."; sizes are not negative; the first byte picks LIST or MLSD.
#include "fuzz/FuzzSupport.h"

#include "platform/remote/FtpListing.h"

namespace {

constexpr const char* kFtpListingTarget = "ftp_listing";

int FuzzFtpListing(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const bool mlsd = Data[0] & 1;
    const QByteArray text = QvFuzz::View(Data + 1, Size - 1).toByteArray();
    const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    int skipped = 0;
    const QList<TRemoteEntry> list = ParseFtpListing(text, mlsd, now, [&](const QString&) { ++skipped; });
    for (const TRemoteEntry& e : list) {
        QV_FUZZ_CHECK(!e.Name.isEmpty() && e.Name != QLatin1String(".") && e.Name != QLatin1String(".."), kFtpListingTarget,
                      QStringLiteral("bad name: %1").arg(e.Name.left(80)));
        QV_FUZZ_CHECK(!e.Name.contains(u'/'), kFtpListingTarget, QStringLiteral("slash in name: %1").arg(e.Name.left(80)));
        for (QChar c : e.Name)
            QV_FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F, kFtpListingTarget,
                          QStringLiteral("control character in name: %1").arg(e.Name.left(80)));
        QV_FUZZ_CHECK(e.Size >= 0, kFtpListingTarget, QStringLiteral("negative size"));
    }
    // Each line alone through both readers.
    for (const QByteArray& line : text.split('\n')) {
        TRemoteEntry e;
        ParseFtpListLine(QString::fromUtf8(line), e, now);
        ParseMlsdLine(QString::fromUtf8(line), e);
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("ftp_listing", FuzzFtpListing)
