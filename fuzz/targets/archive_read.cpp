// The file manager's archive reader (zip and 7z on libarchive) on any bytes, opened as both formats and
// unpacked into a folder of a scratch folder with a password offered once. Properties: nothing appears outside
// the target folder, no link there points outside it, no half-written temporary file stays, and every refusal
// comes as the archive error with a text.
#include "fuzz/FuzzSupport.h"

#include "app/sites/QvSevenzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

constexpr const char* kArchiveReadTarget = "archive_read";

int FuzzArchiveRead(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 18) return 0;
    QvFuzz::EnsureApp();
    const QString archive = QvFuzz::WriteFile(QStringLiteral("in.archive"), QvFuzz::View(Data, Size));
    const QString box = QFileInfo(archive).path() + QStringLiteral("/archive_box");
    for (T7zFormat format : {T7zFormat::Zip, T7zFormat::SevenZip}) {
        QDir(box).removeRecursively();
        const QString target = box + QStringLiteral("/target");
        QDir().mkpath(target);
        auto in = MakeInArchive(format);
        int asked = 0;
        in->SetPasswordHandler([&](QString& Password) {
            ++asked;
            Password = QStringLiteral("pw");
            return 0;
        });
        try {
            in->OpenArchiveFile(archive);
            for (int i = 0; i < in->GetItemCount(); ++i) (void)in->GetItemName(i);
            in->ExtractToFolder(target);
        } catch (const EArchiveError& e) {
            QV_FUZZ_CHECK(!e.Message().isEmpty(), kArchiveReadTarget, QStringLiteral("a refusal without a text"));
        }
        QV_FUZZ_CHECK(asked <= 1, kArchiveReadTarget, QStringLiteral("the password was asked more than once"));
        QDirIterator it(box, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QFileInfo info(p);
            QV_FUZZ_CHECK(p == target || p.startsWith(target + u'/'), kArchiveReadTarget, QStringLiteral("written outside: ") + p);
            QV_FUZZ_CHECK(!p.endsWith(QStringLiteral(".qvpart~")), kArchiveReadTarget, QStringLiteral("a temporary file stayed: ") + p);
            if (info.isSymLink()) {
                QV_FUZZ_CHECK(QDir::cleanPath(info.symLinkTarget()).startsWith(target + u'/'), kArchiveReadTarget,
                              QStringLiteral("a link points outside: ") + p);
            }
        }
    }
    QDir(box).removeRecursively();
    return 0;
}

}  // namespace

QV_FUZZ_TARGET(kArchiveReadTarget, FuzzArchiveRead)
