// File type and encoding detection.
#include "FileType.h"

#include "common/QvUniUtils.h"
#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"
#include "platform/TextUnicodeTest.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The mark is 2 + 20 + 2 + 1 + 3 = 28 bytes long. The form byte sits at offset 24 and is the only
// one that varies, so a header can match at most one of the forms 7, 6 and 5.
QByteArray CryptHeaderMark(char FormByte) {
    QByteArray m("\x01\x01", 2);
    m += "Qv Quillon Encrypted";
    m += QByteArray("\x01\x02", 2);
    m += FormByte;
    m += QByteArray("\x06\x01\x01", 3);
    return m;
}

// The checks run from the surest evidence to the weakest: header mark, ASCII art extension, binary
// extension, UTF-32, then the UTF-16 test. Oa is written only when one of them decides, so
// otherwise the caller's value stands.
TFileType IsFileType(QString& FileName, TOpenAs& Oa, QByteArray& Sh, const TFileTypeSettings& Settings,
                     const std::function<void(const QString&)>& ShowError) {
    const QFileInfo fi(FileName);
    // suffix() gives the part after the last dot, without the dot. It is put back and lower-cased
    // to match the entries of OpenAsBinary: "Archive.tar.GZ" gives ".gz".
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix().toLower();
    Sh.clear();
    if (!fi.exists()) {
        FileName.clear();
        return ftText;
    }
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ShowError) ShowError(f.errorString());
        return ftError;
    }
    Sh = f.read(4096);
    f.close();

    TFileType kind = ftText;
    bool marked = true;
    if (Sh.startsWith(CryptHeaderMark(7))) kind = ftCrypt512;
    else if (Sh.startsWith(CryptHeaderMark(6))) kind = ftCrypt256;
    else if (Sh.startsWith(CryptHeaderMark(5))) kind = ftCrypt10;
    else marked = false;

    if ((!marked && ext == QStringLiteral(".nfo")) || ext == QStringLiteral(".diz")) Oa = oaASCII;
    // A caller that passes oaASCII in also leaves here, so neither the binary list nor the UTF-16
    // test can override that choice.
    if (marked || Oa == oaASCII) return kind;

    // Binary by extension: the first occurrence must be a whole entry (followed by a blank) and the header must
    // hold a control byte other than tab, LF and CR.
    if (!ext.isEmpty()) {
        const qsizetype at = Settings.OpenAsBinary.indexOf(ext);
        if (at >= 0 && at + ext.size() < Settings.OpenAsBinary.size() && Settings.OpenAsBinary.at(at + ext.size()) == u' ') {
            for (char c : Sh) {
                const auto b = static_cast<unsigned char>(c);
                if (b < 32 && b != 9 && b != 10 && b != 13) {
                    // The binary view is requested through Oa alone here and the answer stays
                    // ftText; decide below sets both Oa and kind.
                    Oa = oaBinary;
                    return ftText;
                }
            }
        }
    }

    // UTF-32 (marked or not) is no UTF-16 and no binary: the line store reads it when the code page is automatic.
    if (const int wide = WideUnicodeCodePage(Sh); wide == 12000 || wide == 12001) return kind;
    // UTF-32 had to be ruled out first, because its little-endian mark FF FE 00 00 also begins
    // with the UTF-16 mark FF FE.
    if ((Settings.DetectUTF8 || Settings.DetectAll) && !Sh.isEmpty()) {
        using namespace TextUnicodeTest;
        int result = 0;
        const int mask = ASCII16 | ReverseASCII16 | Controls | ReverseControls | Signature | ReverseSignature | NullBytes;
        if (IsTextUnicode(Sh, mask, result)) {
            // Without a mark, two zero bytes in a row speak against UTF-16 text. The file is then
            // binary, unless illegal control characters are allowed: in that case Oa and kind stay
            // as they were.
            auto decide = [&](TOpenAs unicode, bool signature) {
                if (signature || !Sh.contains(QByteArray(2, '\0'))) {
                    Oa = unicode;
                } else if (!Settings.AllowIllegalCtrlChars) {
                    Oa = oaBinary;
                    kind = ftBinary;
                }
            };
            // Little-endian is tested first, so it wins when the result holds flags of both byte
            // orders.
            if (result & (ASCII16 | Controls | Signature))
                decide(oaUnicode, Sh.startsWith("\xFF\xFE"));
            else if (result & (ReverseASCII16 | ReverseControls | ReverseSignature))
                decide(oaUnicodeBE, Sh.startsWith("\xFE\xFF"));
        }
    }
    return kind;
}

namespace {

// Default, 1200 and 1201 keep what was chosen; so does a chosen UTF-16 page whatever the file declares.
int ApplyDeclared(int Declared, int Chosen) {
    if (Chosen == 1200 || Chosen == 1201) return Chosen;
    // With 65001 chosen, a declared 1251 gives 1251, while a declared 1200 gives 65001 again.
    if (Declared == unitCharsetMap::Table().DefaultCodePage() || Declared == 1200 || Declared == 1201) return Chosen;
    return Declared;
}

}  // namespace

// When several charset= stand in the head, the last one before its end counts, and the nearest <
// in front of it must open a meta tag. The answer -1 means no declaration was found, which differs
// from a declaration that leaves ChosenCodePage in force.
int CharsetFromHtmlMeta(const QString& HeaderText, int ChosenCodePage) {
    qsizetype headEnd = HeaderText.indexOf(QStringLiteral("</head"), 0, Qt::CaseInsensitive);
    // A text without the closing tag counts as head to its end.
    if (headEnd < 0) headEnd = HeaderText.size();
    const QString key = QStringLiteral("charset=");
    qsizetype at = HeaderText.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return -1;
    for (qsizetype next = HeaderText.indexOf(key, at + 1, Qt::CaseInsensitive); next >= 0 && next < headEnd;
         next = HeaderText.indexOf(key, next + 1, Qt::CaseInsensitive))
        at = next;
    const qsizetype lt = HeaderText.lastIndexOf(u'<', at);
    if (lt < 0 || HeaderText.mid(lt + 1, 4).compare(QStringLiteral("meta"), Qt::CaseInsensitive) != 0) return -1;
    // The HTML5 form quotes the value (<meta charset="windows-1251">), the older one ends it with the quote of
    // its content attribute; a browser reads both.
    qsizetype start = at + key.size();
    if (start < HeaderText.size() && (HeaderText.at(start) == u'"' || HeaderText.at(start) == u'\'')) ++start;
    qsizetype end = start + 1;
    while (end < HeaderText.size()) {
        const QChar c = HeaderText.at(end);
        if (c == u' ' || c == u'"' || c == u'\'' || c == u'>' || c == u';' || c == u'/') break;
        ++end;
    }
    // When the text ends right after charset=, start equals its size and end is one beyond it; the
    // clamp brings the length to 0 instead of 1.
    const QString value = HeaderText.mid(start, std::min(end, HeaderText.size()) - start);
    return ApplyDeclared(unitCharsetMap::CharsetToCodePage(value), ChosenCodePage);
}

int EncodingFromXmlDeclaration(const QString& HeaderText, int ChosenCodePage) {
    if (!HeaderText.contains(QStringLiteral("?xml"), Qt::CaseInsensitive)) return -1;
    const qsizetype at = HeaderText.indexOf(QStringLiteral("encoding="), 0, Qt::CaseInsensitive);
    if (at < 0) return -1;
    // at + 8 is the equals sign. In <?xml version="1.0" encoding="UTF-8"?> at is 20, the quotes
    // are found at 29 and 35, and the 5 characters from 30 are the name.
    const qsizetype q1 = HeaderText.indexOf(u'"', at + 8);
    if (q1 < 0) return -1;
    const qsizetype q2 = HeaderText.indexOf(u'"', q1 + 1);
    if (q2 < 0) return -1;
    return ApplyDeclared(unitCharsetMap::CharsetToCodePage(HeaderText.mid(q1 + 1, q2 - q1 - 1)), ChosenCodePage);
}

// The answers are the same numbers as in TTextFileEncoding, from 1 for tfeAnsi to 4 for
// tfeUtf16BE.
int IsTextCoding(const QByteArray& Text) {
    if (Text.contains("\xEF\xBB\xBF")) return 2;
    if (Text.contains("\xFE\xFF")) return 4;
    if (Text.contains("\xFF\xFE")) return 3;
    return 1;
}

QString ReadTextFileDetect(const QString& FileName, int& Encoding, bool& WithBOM) {
    // Both results are set before the file is opened, so an unreadable or empty file reports ANSI
    // with a mark. ANSI text keeps WithBOM true as well, which EncodeTextFile ignores for that
    // encoding.
    Encoding = tfeAnsi;
    WithBOM = true;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray all = f.readAll();
    if (all.isEmpty()) return QString();
    const bool le = all.startsWith("\xFF\xFE"), be = all.startsWith("\xFE\xFF");
    if (le || be) {
        Encoding = le ? tfeUtf16LE : tfeUtf16BE;
        QString s;
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
        s.resize((all.size() - 2) / 2);
        for (qsizetype i = 0; i < s.size(); ++i) {
            // The bytes 41 04 become U+0441 in little-endian order and U+4104 in big-endian order.
            const auto a = static_cast<unsigned char>(all[2 + 2 * i]), b = static_cast<unsigned char>(all[3 + 2 * i]);
            s[i] = QChar(char16_t(le ? (a | (b << 8)) : (b | (a << 8))));
        }
        qsizetype skip = 0;
        while (skip < s.size() && (s.at(skip) == QChar(0xFEFF) || s.at(skip) == QChar(0xFFFE))) ++skip;
        return s.mid(skip);
    }
    if (all.startsWith("\xEF\xBB\xBF")) {
        Encoding = tfeUtf8;
        return QString::fromUtf8(all.mid(3));
    }
    bool sevenBit = false;
    // A buffer found to be seven-bit goes on to the ANSI conversion, so plain ASCII is reported as
    // tfeAnsi and not as UTF-8 without a mark.
    if (IsUtf8Buffer(QByteArrayView(all).first(std::min<qsizetype>(all.size(), 50000)), sevenBit) && !sevenBit) {
        Encoding = tfeUtf8;
        WithBOM = false;
        return QString::fromUtf8(all);
    }
    return AnsiCodePage::ToUnicode(all);
}

// An Encoding other than the UTF-8 and UTF-16 codes is written as ANSI, without a mark whatever
// WriteBOM says.
QByteArray EncodeTextFile(const QString& Text, int Encoding, bool WriteBOM) {
    QByteArray out;
    if (Encoding == tfeUtf16LE || Encoding == tfeUtf16BE) {
        const bool be = Encoding == tfeUtf16BE;
        if (WriteBOM) out += be ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        out.reserve(out.size() + Text.size() * 2);
        // The loop runs over UTF-16 units, so a surrogate pair passes through as two units in
        // their order.
        for (QChar c : Text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out += be ? hi : lo;
            out += be ? lo : hi;
        }
    } else if (Encoding == tfeUtf8) {
        if (WriteBOM) out += "\xEF\xBB\xBF";
        out += Text.toUtf8();
    } else {
        out = AnsiCodePage::FromUnicode(Text);
    }
    return out;
}

bool WriteTextFileEncoded(const QString& FileName, const QString& Text, int Encoding, bool WriteBOM) {
    const QByteArray out = EncodeTextFile(Text, Encoding, WriteBOM);
    // A failed write leaves the old file: the bytes go to a temporary file renamed over it.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The result of write needs no test: QSaveFile remembers a write error, and commit then
    // discards the temporary file and answers false.
    f.write(out);
    return f.commit();
}
