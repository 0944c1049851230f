// ISO-2022-KR reading and writing through the 949 table.
#include "platform/Iso2022Kr.h"
#include "platform/CodePageConverter.h"

namespace {

constexpr char kSO = 0x0E, kSI = 0x0F;
const QByteArrayView kKrDesignator("\x1B$)C", 4);

bool IsKsGl(uchar b) { return b >= 0x21 && b <= 0x7E; }

} // namespace

QString Iso2022KrDecode(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    bool korean = false;
    QByteArray run; // KS X 1001 pairs of the current SO run, as 949 bytes
    auto flush = [&] {
        if (run.isEmpty()) return;
        out += MultiByteToWide(949, run);
        run.clear();
    };
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = uchar(bytes[i]);
        if (b == 0x1B && bytes.sliced(i).startsWith(kKrDesignator)) {
            i += kKrDesignator.size();
            continue;
        }
        if (b == uchar(kSO)) { korean = true; ++i; continue; }
        if (b == uchar(kSI)) { flush(); korean = false; ++i; continue; }
        if (b == '\r' || b == '\n') { flush(); korean = false; out += QChar(b); ++i; continue; }
        if (!korean) {
            out += b < 0x80 ? QChar(b) : QChar(0xFFFD);
            ++i;
            continue;
        }
        if (i + 1 < n && IsKsGl(b) && IsKsGl(uchar(bytes[i + 1]))) {
            run += char(b | 0x80);
            run += char(uchar(bytes[i + 1]) | 0x80);
            i += 2;
            continue;
        }
        flush();
        out += QChar(0xFFFD);
        ++i;
    }
    flush();
    return out;
}

bool Iso2022KrDesignates(QByteArrayView bytes) { return bytes.indexOf(kKrDesignator) >= 0; }

QByteArray Iso2022KrEncode(QStringView text, bool designate) {
    QByteArray out;
    out.reserve(text.size() + 8);
    bool korean = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (korean) { out += kSI; korean = false; }
            out += char(c);
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && text[j].unicode() >= 0x80) ++j;
        const QByteArray wide = WideToMultiByte(949, text.sliced(i, j - i));
        for (qsizetype k = 0; k < wide.size();) {
            const uchar lead = uchar(wide[k]);
            if (lead >= 0x80 && k + 1 < wide.size()) {
                const uchar trail = uchar(wide[k + 1]);
                if (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE) {
                    if (!korean) {
                        if (designate) { out += kKrDesignator; designate = false; }
                        out += kSO;
                        korean = true;
                    }
                    out += char(lead & 0x7F);
                    out += char(trail & 0x7F);
                } else {
                    if (korean) { out += kSI; korean = false; }
                    out += '?';
                }
                k += 2;
            } else {
                if (korean) { out += kSI; korean = false; }
                out += lead < 0x80 ? char(lead) : '?';
                ++k;
            }
        }
        i = j;
    }
    if (korean) out += kSI;
    return out;
}
