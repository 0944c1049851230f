// The update check's version file (app/startpage/UpdateCheck) on any bytes a server may send, then the
// evaluation of the answer against a build the first byte chooses (255: the input becomes a 256 KB line).
// Properties: no crash; a number that is not a 32-bit decimal counts as 0; a newer release or beta is above the
// build; an announced or written answer names a newest build above 0.
#include "fuzz/FuzzSupport.h"

#include "app/startpage/UpdateCheck.h"

namespace {

constexpr const char* kVersionTarget = "version_file";

int FuzzVersionFile(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 16 * 1024 * 1024) return 0;
    QByteArray bytes = QvFuzz::View(Data + 1, Size - 1).toByteArray();
    // A first byte of 255 stretches the input to one line of 256 KB (a seed that need not be stored at that size):
    // far past any buffer a reader might keep, and quick enough that a mutation of it stays a cheap unit.
    constexpr qsizetype longLine = 256 * 1024;
    if (Data[0] == 255 && bytes.size() < longLine) bytes.append(QByteArray(longLine - bytes.size(), 'x'));
    const UpdateCheck::TVersionFile f = UpdateCheck::ReadVersionFile(bytes);
    const int builds[] = {0, 16590, 16602, 16623, 16700, 2147483647};
    const int build = builds[Data[0] % 6];
    for (const QString& key : f.Values.keys()) {
        QV_FUZZ_CHECK(key == key.toLower(), kVersionTarget, QStringLiteral("key kept its case"));
        bool ok = false;
        const qlonglong wide = f.Text(key).trimmed().toLongLong(&ok);
        if (!ok || wide > 2147483647LL || wide < -2147483648LL)
            QV_FUZZ_CHECK(f.Number(key) == 0, kVersionTarget, QStringLiteral("%1 is not a 32-bit number").arg(key));
    }
    UpdateCheck::TUpdateSettings s;
    s.AutoUpdateChecked = build;
    s.AutoUpdateCheckBeta = (Data[0] & 8) != 0;
    const auto text = [](const QString& Section, const QString& Key) { return Section + Key; };
    const UpdateCheck::TUpdateResult r =
        UpdateCheck::Evaluate(f, build, s, (Data[0] & 16) != 0, false, true, QString(), text);
    if (r.ReleaseNewer) QV_FUZZ_CHECK(r.Release > build, kVersionTarget, QStringLiteral("release not newer"));
    if (r.BetaNewer) QV_FUZZ_CHECK(r.Beta > build, kVersionTarget, QStringLiteral("beta not newer"));
    if (r.Announce || r.WriteChecked) QV_FUZZ_CHECK(r.Newest > 0, kVersionTarget, QStringLiteral("nothing to announce"));
    if (r.Incremental) QV_FUZZ_CHECK(!r.Major, kVersionTarget, QStringLiteral("incremental and major"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("version_file", FuzzVersionFile)
