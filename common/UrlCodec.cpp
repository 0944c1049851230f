// URL escaping over UTF-8 bytes and its decoders.
#include "common/UrlCodec.h"
#include "common/unitCharsetMap.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

// Works on single UTF-8 bytes, so each byte of a multi-byte character passes the first test: "é"
// is C3 A9 and becomes "%C3%A9". "%" is not in the list, so an address that already holds "%20"
// keeps it instead of gaining "%2520".
bool IsEscaped(uchar b) {
    if (b >= 128) return true;
    switch (b) {
    case '"': case '&': case '<': case '>': case '[': case '\\': case ']': case '^': case '`':
    case '{': case '|': case '}':
        return true;
    default:
        return false;
    }
}

// The code of the escape after the "%" at index i: the next two characters, 0 when fewer remain.
int EscapeValue(const QString& text, qsizetype i) {
    // i + 2 is the index of the second digit. "%41" (size 3, i = 0) passes, "%4" (size 2) gives 0.
    if (i + 2 >= text.size()) return 0;
    return HexTextToInt(text.mid(i + 1, 2));
}

int EscapeValue(const QByteArray& text, qsizetype i) {
    if (i + 2 >= text.size()) return 0;
    // Latin-1 maps each byte to one character, so a byte from 128 up can't fail to convert; it is
    // simply no hex digit and gives 0.
    return HexTextToInt(QString::fromLatin1(text.mid(i + 1, 2)));
}

} // namespace

QString EncodeUrl(const QString& Text, bool SpaceAsPlus) {
    if (Text.isEmpty()) return QString();
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = unitCharsetMap::EncodeUtf8(Text);
    QString out;
    // Worst case: every byte becomes a three-character escape.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = uchar(c);
        if (b == ' ') {
            out.append(SpaceAsPlus ? QStringLiteral("+") : QStringLiteral("%20"));
        } else if (IsEscaped(b)) {
            out.append(u'%');
            out.append(QLatin1Char(kHex[b >> 4]));
            out.append(QLatin1Char(kHex[b & 15]));
        } else {
            out.append(QChar(char16_t(b)));
        }
    }
    return out;
}

QString DecodeUrl(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'%') {
            // One character per escape, with no joining of UTF-8 sequences: "%C3%A9" gives U+00C3
            // and U+00A9 here, but "é" in DecodeUrlUtf8.
            out.append(QChar(char16_t(EscapeValue(Text, i))));
            // Skips the two digits; the loop's own step passes the "%". After a short escape this
            // runs beyond the end, so "a%4" gives "a" and U+0000, and the "4" is dropped.
            i += 2;
        } else if (c == u'+') {
            out.append(u' ');
        } else {
            out.append(c);
        }
    }
    return out;
}

QString DecodeUrlUtf8(const QByteArray& Text) {
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char c = Text.at(i);
        if (c == '%') {
            // Only collects the byte: a character may be spread over several escapes, so decoding
            // waits until all bytes are together.
            bytes.append(char(EscapeValue(Text, i)));
            i += 2;
        } else if (c == '+') {
            bytes.append(' ');
        } else {
            bytes.append(c);
        }
    }
    // A leading U+FEFF is text of the address here: fromUtf8 would take it for a byte-order mark and drop it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return utf8(bytes);
}

int HexTextToInt(const QString& Text) {
    QString s = Text.toUpper();
    if (s.endsWith(u'H')) s.chop(1);
    quint32 value = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        else if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        else return 0;
        // Unsigned arithmetic, so more than eight digits wrap and keep the low 32 bits; "1FH"
        // gives 1 * 16 + 15 = 31.
        value = value * 16 + quint32(digit);
    }
    return int(value);
}

QString TextNamingSite(const QString& Text, const QString& Address) {
    static const QString arrow = QStringLiteral(" \u2192 ");
    QString text = Text;
    const qsizetype mark = text.indexOf(arrow);
    // Cutting before appending keeps repeated calls from piling up hosts. The cut stays even when
    // the new address has no host, as with "example.net/a", which has no scheme.
    if (mark >= 0) text.truncate(mark);
    const QString host = QUrl(Address.trimmed()).host();
    return host.isEmpty() ? text : text + arrow + host;
}
