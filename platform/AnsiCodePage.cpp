// ANSI code page conversions: thin forms over the code-page layer, so one setting steers every caller.
#include "AnsiCodePage.h"

#include "CodePageConverter.h"
#include "CodePages.h"

#include <QLocale>

namespace AnsiCodePage {

// A name QLocale does not know becomes the C locale, so the answer is then the page of that
// locale, not an error.
int AnsiCodePageForLocale(const QString& LocaleName)
{
    return CodePagesForLocale(QLocale(LocaleName)).Ansi;
}

int SystemAnsiCodePage()
{
    return GetACP();
}

void SetSystemAnsiCodePage(int CodePage)
{
    SetAnsiCodePageOverride(CodePage);
}

QString ToUnicode(QByteArrayView Bytes)
{
    return DecodeCodePage(Bytes, 0);
}

QString DecodeCodePage(QByteArrayView Bytes, int CodePage)
{
    if (Bytes.isEmpty())
        return {};
    // Zero, negative and unconvertible numbers fall back to GetACP().
    const int cp = CodePage > 0 && IsCodePageConvertible(CodePage) ? CodePage : GetACP();
    return MultiByteToWide(cp, Bytes);
}

void SingleByteTable(int CodePage, char16_t Table[256])
{
    const int cp = CodePage > 0 && IsCodePageConvertible(CodePage) ? CodePage : GetACP();
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QChar out[4];
        // A byte that is no character alone takes what the decoder gives: 0xE9 in 65001 becomes
        // U+FFFD. If nothing comes out, the entry is the byte's own number.
        const qsizetype n = MultiByteToWide(cp, &byte, 1, out, 4);
        Table[b] = n >= 1 ? out[0].unicode() : char16_t(b);
    }
}

QByteArray FromUnicode(QStringView Text)
{
    if (Text.isEmpty())
        return {};
    return WideToMultiByte(GetACP(), Text);
}

} // namespace AnsiCodePage
