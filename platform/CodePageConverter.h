// Conversion between Windows code pages and UTF-16 (ICU, with direct paths for UTF-8 and UTF-16), the
// system's code-page list and code-page detection: the stand-ins for the Windows multi-byte calls and the
// multi-language service.
//
// Code pages keep their Windows numbers. 0 and 3 stand for the ANSI code page, 1 for the OEM code page
// (platform/CodePages.h). Converters are opened once per code page and thread, so every function here may be
// called from any thread at the same time. Unmappable characters become "?" (after ICU's best-fit fallbacks,
// as Windows does without WC_NO_BEST_FIT_CHARS); invalid or truncated byte sequences become U+FFFD.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

// One entry of the system's code-page list.
struct PlatformCodePage {
    int CodePage;
    const char* Description;
    const char* WebCharset;
    quint8 FontCharset;
};

// The code pages the system offers for text, in ascending order of number (the multi-language service's
// enumeration of valid code pages).
const std::vector<PlatformCodePage>& PlatformCodePages();

// The code page that a marker stands for: 0 and 3 give GetACP(), 1 gives GetOEMCP(), 2 gives 10000; any
// other value is returned unchanged.
int ResolveCodePage(int codePage);

// Whether text can be converted to and from the code page (after ResolveCodePage).
bool IsCodePageConvertible(int codePage);

// Decodes count bytes into dest (room for destCapacity units) and returns the units written; the output is
// cut at destCapacity. Returns 0 for an empty input or a code page that cannot be converted.
qsizetype MultiByteToWide(int codePage, const char* bytes, qsizetype count, QChar* dest, qsizetype destCapacity);
// The same into a string of the exact length; ok (when given) is false for a code page that cannot be converted.
QString MultiByteToWide(int codePage, QByteArrayView bytes, bool* ok = nullptr);

// Encodes count UTF-16 units into dest (room for destCapacity bytes) and returns the bytes written, cut at
// destCapacity. Returns 0 for an empty input or a code page that cannot be converted.
qsizetype WideToMultiByte(int codePage, const QChar* chars, qsizetype count, char* dest, qsizetype destCapacity);
// The same into a byte string of the exact length.
QByteArray WideToMultiByte(int codePage, QStringView text, bool* ok = nullptr);

// One candidate of a detection: code page, share of the sample it explains (percent) and confidence (0..100).
struct DetectedCodePage {
    int CodePage;
    int DocPercent;
    int Confidence;
};

// The likely code pages of a sample of text, best first, at most maxResults, each code page once: uchardet's
// answer, then ICU's ranked candidates, each kept only when the sample decodes in it without a failure
// (CountDecodeFailures); when none does, the first answer alone. Plain 7-bit text without escape sequences
// gives the single candidate 20127 (US-ASCII); a sample with zero bytes gives its UTF-16 or UTF-32 form
// (WideUnicodeCodePage) or nothing. An empty sample, and one no detector recognises, give an empty list.
// When the two detectors disagree, ICU's first choice is the user's own code page (localCodePage, 0: GetACP())
// and both pages read the sample's letters as the same script, that is a tie, and the user's page leads, with
// uchardet's answer after it at the same confidence.
// Letters break such a tie first: the page that reads the Latin letters beyond ASCII as one language's alphabet,
// without stray symbols, leads; the user's page leads only when the letters fit as well in it. A 7-bit sample
// with ISO-2022 designators gives that page alone (Iso2022CodePageOfEscapes).
std::vector<DetectedCodePage> DetectInputCodePages(QByteArrayView sample, int maxResults = 8, int localCodePage = 0);

// The ISO-2022 page whose designators the bytes hold (ESC $ ) C: 50225 Korean, ESC $ ) A / G: 50227 Chinese,
// ESC $ B, ESC $ @, ESC $ ( D: 50220 Japanese, 50221 with ESC ( I half-width kana), 0 for none.
int Iso2022CodePageOfEscapes(QByteArrayView sample);

// The byte sequences of bytes that the code page does not read back unchanged: those that do not decode, and
// those that decode to characters the code page writes as other bytes. 0 means a decode and encode give back
// exactly the bytes; a code page that cannot be converted fails on every byte.
qsizetype CountDecodeFailures(int codePage, QByteArrayView bytes);
