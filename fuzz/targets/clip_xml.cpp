// The clip library on any bytes: Clips.XML, Abbreviations.XML, Snippets.XML and Keys.txt cut from one input.
// Properties: no crash; an unreadable clip library is reported and neither it nor Keys.txt is written by a
// save nobody asked for; what loaded saves, loads again without a problem and saves the same bytes.
#include "fuzz/FuzzSupport.h"

#include "app/clips/ClipLibrary.h"
#include "platform/Exception.h"

#include <QDir>

namespace {

constexpr const char* kClipTarget = "clip_xml";

int FuzzClipXml(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data, Size), 4);
    const QString folder = QvFuzz::WorkDir() + QStringLiteral("/clips");
    QDir(folder).removeRecursively();
    const QString clips = QvFuzz::WriteFile(QStringLiteral("clips/Clips.XML"), parts.value(0));
    QvFuzz::WriteFile(QStringLiteral("clips/Abbreviations.XML"), parts.value(1));
    QvFuzz::WriteFile(QStringLiteral("clips/Snippets.XML"), parts.value(2));
    const QString keys = QvFuzz::WriteFile(QStringLiteral("clips/Keys.txt"), parts.value(3));
    Clips::ParseKeysText(QString::fromUtf8(parts.value(3)));
    Clips::ReadKeysFile(keys);

    TClipLibrary lib(folder);
    const QList<TClipLibrary::TProblem> problems = lib.Load();
    if (lib.ClipsBroken()) {
        QV_FUZZ_CHECK(!problems.isEmpty(), kClipTarget, QStringLiteral("an unreadable library was not reported"));
        lib.Save(false);
        QV_FUZZ_CHECK(QvFuzz::ReadFile(clips) == parts.value(0) && QvFuzz::ReadFile(keys) == parts.value(3), kClipTarget,
                      QStringLiteral("a save nobody asked for wrote over an unreadable library"));
        lib.Save(true);
        QV_FUZZ_CHECK(QvFuzz::ReadFile(clips + QStringLiteral(".broken")) == parts.value(0), kClipTarget,
                      QStringLiteral("the unreadable library was not kept"));
    } else {
        lib.Save(true);
    }
    const QByteArray saved = QvFuzz::ReadFile(clips);
    TClipLibrary again(folder);
    const QList<TClipLibrary::TProblem> p2 = again.Load();
    QV_FUZZ_CHECK(p2.isEmpty(), kClipTarget,
                  QStringLiteral("a saved library does not load: %1").arg(p2.isEmpty() ? QString() : p2[0].Error));
    again.Save(true);
    QV_FUZZ_CHECK(QvFuzz::ReadFile(clips) == saved, kClipTarget, QStringLiteral("a library saves other bytes the second time"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("clip_xml", FuzzClipXml)
