// The option-text helpers (common/OptionText) on any text: the JSON layout for editing and its compaction, and
// the ";"-delimited lists. Properties: compacting the laid-out text gives the compacted (trimmed) text back, a
// compacted text is its own compaction, and splitting a joined list gives the list back.
#include "fuzz/FuzzSupport.h"

#include "common/OptionText.h"

namespace {

constexpr const char* kJsonTextTarget = "json_text_tools";

int FuzzJsonTextTools(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const QByteArrayView rest = QvFuzz::View(Data + 1, Size - 1);
    const QByteArray aligned = rest.toByteArray();
    const QString text = (Data[0] & 1)
                             ? QString(reinterpret_cast<const QChar*>(aligned.constData()), aligned.size() / 2)
                             : QString::fromUtf8(rest);
    const QString compact = CompactJsonText(text);
    QV_FUZZ_CHECK(CompactJsonText(compact) == compact, kJsonTextTarget, QStringLiteral("compaction not stable"));
    const QString formatted = FormatJsonText(text);
    QV_FUZZ_CHECK(CompactJsonText(formatted) == compact.trimmed(), kJsonTextTarget,
                  QStringLiteral("layout changes the text: %1").arg(compact.left(80)));
    const QStringList items = SplitDelimitedText(text);
    QV_FUZZ_CHECK(SplitDelimitedText(JoinDelimitedText(items)) == items, kJsonTextTarget,
                  QStringLiteral("split of the joined list differs: %1").arg(text.left(80)));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("json_text_tools", FuzzJsonTextTools)
