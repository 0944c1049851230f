// Display substitutions of control and 8-bit characters, and the binary file-type lists.
#include "QvUniUtils.h"
#include "common/QvHotPath.h"
#include "common/QvUtf16.h"

#include "platform/AnsiCodePage.h"

#include <algorithm>

namespace {

using QvUtf16::Data;

// The IBM PC glyphs shown for the codes 0-31.
constexpr char16_t kControlSymbols[32] = {
    0x25AB, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x25CF, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x2584, 0x21A8, 0x2191, 0x2193, 0x25A0, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Codes 128-255 shown as IBM PC characters (code page 437 with a few glyphs of its own; FF unchanged).
constexpr char16_t kOemUpper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x03B2,
    0x0393, 0x03C0, 0x03A3, 0x03C3, 0x03BC, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x25CB, 0x25CF, 0x2219, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00FF,
};

// Windows-1252 for the codes 128-159; 0 marks the five undefined codes.
constexpr char16_t kWin1252C1[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
    0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0,      0x017E, 0x0178,
};

// Line-break symbols and the tab circle shown when breaks are visible; 0 when c is none of them.
inline char16_t BreakSymbol(char16_t c)
{
    // A result of 0 tells the callers to go on to their own rules, so it can never stand for a
    // replacement itself.
    switch (c) {
    case u'\n': return 0x00AC;
    case u'\r': return 0x00A4;
    case u'\f': return 0x00B6;
    case u'\t': return 0x25CB;
    default: return 0;
    }
}

// The visible-white-space and OEM display shared by both entry points; TabSymbol differs between them.
QV_TYPING_PATH void SubstituteOem(char16_t* d, qsizetype n, bool ViewSpaces, bool Oem, bool ViewTab, char16_t TabSymbol)
{
    // The order of the tests settles overlapping settings: the space, no-break space and tab rules
    // come before the general rule for control codes, so with ViewTab a tab becomes TabSymbol even
    // when Oem is set.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i];
        // Larger units lie outside both tables. The text must not go through again with Oem: 00B7,
        // shown for a space, is itself in the upper half and would be mapped once more.
        if (c > 0xFF)
            continue;
        if (ViewSpaces && c == u' ') {
            d[i] = 0x00B7;
        } else if (ViewSpaces && c == 0xA0) {
            d[i] = 0x00A6;
        } else if (ViewTab && c == u'\t') {
            d[i] = TabSymbol;
        } else if (c < 32) {
            // A tab gets this far only with ViewTab off. Without Oem it stays a real tab, while
            // the other codes below 32 take their glyph in either mode.
            if (c != u'\t' || Oem)
                d[i] = kControlSymbols[c];
        } else if (Oem) {
            if (c == 127)
                d[i] = 0x2302;
            else if (c >= 128)
                d[i] = kOemUpper[c - 128];
        } else if (c >= 128 && c <= 159) {
            // Without Oem the codes 80 to 9F are controls with nothing to show, so they become
            // blanks; 7F and the letters above them stay.
            d[i] = u' ';
        }
    }
}

} // namespace

// Each entry ends with a space, the last one included, because IsBinaryFileExt searches for the
// extension plus a space: ".gz " must not match inside ".gzip ". The comparison is case-sensitive.
const QString BinaryFileExtensions = QStringLiteral(
    ".7z .ace .alz .arc .arj .bzip2 .cab .eea .obj .exp .exe .dll .bmp .gzip .jar .lha .lzo .lzma .lzx .pak .rar .tar "
    ".gz .tib .zip .bpl .class .com .dcu .jar .vbx .ocx ");
// Same layout, consulted only with IncludeMedia. An extension in both lists, such as .bmp, counts
// as binary either way.
const QString MediaFileExtensions = QStringLiteral(
    ".jpg .png .gif .pdf .tiff .bmp .avi .mpeg .mp4 .mp3 .wav .mkv .fla .flv .psd .img .doc .rtf .xls .swf .tif ");

// Works in place on the first len units and swaps one unit for one, so positions and len stay
// valid afterwards.
QV_TYPING_PATH void TQvUniUtils::WSubstituteControlCharsB(QString& s, int len, bool bViewSpaces, bool bAscii, bool bViewTab)
{
    len = std::min(len, int(s.size()));
    if (len <= 0)
        return;
    SubstituteOem(Data(s), len, bViewSpaces, bAscii, bViewTab, 0x25CB);
}

// Must cover each kind of unit that SubstituteOem replaces: a caller that skips the substitution
// on false would otherwise show raw controls. FF with bAscii is a case of true without a change,
// since it maps to itself.
QV_TYPING_PATH bool TQvUniUtils::WHasControlCharsB(QStringView s, bool bViewSpaces, bool bAscii, bool bViewTab) noexcept
{
    // Branch-free blocks (the compiler vectorises them): a row is scanned at every change of it.
    const char16_t* d = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    // One comparison tests the range because c - lo wraps for smaller units. With bAscii off, 0x85
    // gives 5, within the span of 31, while 'A' gives 65 - 128 = 65473 and fails.
    const char16_t lo = bAscii ? 127 : 128, span = bAscii ? 255 - 127 : 159 - 128;
    const unsigned tabToo = (bAscii || bViewTab) ? 1u : 0u, spaces = bViewSpaces ? 1u : 0u;
    auto one = [&](char16_t c) -> unsigned {
        // The single & and | evaluate all tests without a jump. A tab counts only through tabToo,
        // as SubstituteOem leaves it alone when neither option is set.
        return (unsigned(c < 32) & (unsigned(c != 9) | tabToo)) | (spaces & (unsigned(c == 32) | unsigned(c == 0xA0))) |
               unsigned(char16_t(c - lo) <= span);
    };
    constexpr qsizetype kBlock = 64;
    qsizetype i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned any = 0;
        for (qsizetype k = 0; k < kBlock; ++k) any |= one(d[i + k]);
        if (any) return true;
    }
    // Tests the last n % 64 units singly; i carries over from the block loop.
    for (; i < n; ++i)
        if (one(d[i])) return true;
    return false;
}

void ShowControlCharsOem(QString& S, bool ViewSpaces, bool Oem, bool ViewTab)
{
    if (S.isEmpty())
        return;
    // Same rules as WSubstituteControlCharsB over the whole string, but a visible tab shows as
    // 00BB.
    SubstituteOem(Data(S), S.size(), ViewSpaces, Oem, ViewTab, 0x00BB);
}

void ShowControlCharsAnsi(QString& S, bool ShowBreaks)
{
    if (S.isEmpty())
        return;
    char16_t* d = Data(S);
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t c = d[i];
        if (c > 159)
            continue;
        // Breaks go first, since the next rule would turn them into dots; with ShowBreaks off, CR,
        // LF and tab do become dots.
        if (ShowBreaks)
            if (const char16_t b = BreakSymbol(c)) {
                d[i] = b;
                continue;
            }
        if (c < 32 || c == 127)
            d[i] = u'.';
        else if (c >= 128)
            d[i] = kWin1252C1[c - 128] ? kWin1252C1[c - 128] : u'.';
    }
}

void ShowControlCharsCodePage(QString& S, bool ShowBreaks, int CodePage)
{
    if (S.isEmpty())
        return;
    char16_t table[256];
    AnsiCodePage::SingleByteTable(CodePage, table);
    char16_t* d = Data(S);
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t c = d[i];
        // The table has 256 entries, so larger units must be passed over before c indexes it.
        if (c > 0xFF)
            continue;
        if (ShowBreaks)
            if (const char16_t b = BreakSymbol(c)) {
                d[i] = b;
                continue;
            }
        // Code 26 is a dot in any code page, code 0 only when CodePage is 0. The units 32 to 126
        // stay as they are, so the table is read from 127 up.
        if (c < 32)
            d[i] = (c == 26 || (c == 0 && CodePage == 0)) ? char16_t(u'.') : kControlSymbols[c];
        else if (c >= 127)
            d[i] = table[c];
    }
}

bool IsBinaryFileExt(const QString& FileName, bool IncludeMedia)
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: in "a.zip/readme" dot is 1 and sep is
    // 5, so .zip is not taken as the extension.
    const qsizetype sep = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    const QString ext = (dot > sep ? FileName.mid(dot) : QString()) + u' ';
    return BinaryFileExtensions.contains(ext) || (IncludeMedia && MediaFileExtensions.contains(ext));
}
