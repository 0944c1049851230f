// The URL escapes (common/UrlCodec) on any text and bytes.
// Properties: the escaped form is ASCII, and the UTF-8 decoder gives the text back from it whenever the text
// holds no "%" or "+" (which the partial escape leaves as they are) and no lone surrogate; the decoders never
// read past their text; HexTextToInt answers for any text.
#include "fuzz/FuzzSupport.h"

#include "common/UrlCodec.h"

namespace {

constexpr const char* kUrlTarget = "url_codec";

bool UrlWellFormed(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'%' || c == u'+') return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate()) return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

int FuzzUrlCodec(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 16384) return 0;
    const QByteArrayView rest = QvFuzz::View(Data + 1, Size - 1);
    const QByteArray aligned = rest.toByteArray();  // UTF-16 units read from an even address
    // The units as they are (fromUtf16 would take a first FEFF or FFFE for a byte-order mark).
    const QString text = (Data[0] & 1)
                             ? QString(reinterpret_cast<const QChar*>(aligned.constData()), aligned.size() / 2)
                             : QString::fromUtf8(rest);
    for (bool plus : {false, true}) {
        const QString enc = EncodeUrl(text, plus);
        for (QChar c : enc)
            QV_FUZZ_CHECK(c.unicode() < 0x80, kUrlTarget, QStringLiteral("not ASCII: %1").arg(enc.left(80)));
        if (UrlWellFormed(text))
            QV_FUZZ_CHECK(DecodeUrlUtf8(enc.toLatin1()) == text, kUrlTarget,
                          QStringLiteral("does not decode back: %1").arg(enc.left(80)));
    }
    DecodeUrl(text);
    DecodeUrl(QString::fromLatin1(rest));
    DecodeUrlUtf8(rest.toByteArray());
    HexTextToInt(text.left(16));
    HexTextToInt(QString::fromLatin1(rest.first(std::min<qsizetype>(rest.size(), 12))));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("url_codec", FuzzUrlCodec)
