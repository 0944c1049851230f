// The "Html to Text" converter (common/HtmlConvert) on any text (the first byte picks UTF-8 or UTF-16 for the rest).
// Properties: it ends (one pass), its text holds no zero character, and it grows by a bounded factor only (the
// longest replacement of a marker is a list number).
#include "fuzz/FuzzSupport.h"

#include "common/HtmlConvert.h"

namespace {

constexpr const char* kHtmlTarget = "html_convert";

int FuzzHtmlConvert(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const QByteArrayView rest = QvFuzz::View(Data + 1, Size - 1);
    const QByteArray aligned = rest.toByteArray();  // UTF-16 units read from an even address
    const QString html = (Data[0] & 1) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(aligned.constData()), aligned.size() / 2)
                                       : QString::fromUtf8(rest);
    THtmlToText conv;
    const QString text = conv.Convert(html);
    QV_FUZZ_CHECK(!text.contains(QChar(u'\0')), kHtmlTarget, QStringLiteral("a zero character in the text"));
    QV_FUZZ_CHECK(text.size() <= 4 * html.size() + 16, kHtmlTarget,
                  QStringLiteral("%1 characters from %2").arg(text.size()).arg(html.size()));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("html_convert", FuzzHtmlConvert)
