// The clipboard history file on any bytes. Properties: no crash; the texts read are written and read back
// unchanged (empty entries, which the panel never shows, aside); the file holds only the owner's rights.
#include "fuzz/FuzzSupport.h"

#include "app/clips/ClipboardHistory.h"

#include <QFile>

namespace {

constexpr const char* kHistoryTarget = "clip_history";

QStringList Shown(QStringList L) {
    L.removeAll(QString());
    return L;
}

int FuzzClipHistory(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QString file = QvFuzz::WriteFile(QStringLiteral("ClipboardHistory.txt"), QvFuzz::View(Data, Size));
    TClipboardHistory h;
    QV_FUZZ_CHECK(h.LoadFromFile(file), kHistoryTarget, QStringLiteral("a readable file was refused"));
    const QStringList first = h.FClipboardList;
    QV_FUZZ_CHECK(Shown(TClipboardHistory::Decode(TClipboardHistory::Encode(first))) == Shown(first), kHistoryTarget,
                  QStringLiteral("the texts change when written and read"));
    QV_FUZZ_CHECK(h.SaveToFile(file, true), kHistoryTarget, QStringLiteral("the history could not be written"));
    QV_FUZZ_CHECK((QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)) == 0, kHistoryTarget,
                  QStringLiteral("the history file is readable by others"));
    TClipboardHistory back;
    back.LoadFromFile(file);
    QV_FUZZ_CHECK(Shown(back.FClipboardList) == Shown(first), kHistoryTarget, QStringLiteral("the saved file reads back otherwise"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("clip_history", FuzzClipHistory)
