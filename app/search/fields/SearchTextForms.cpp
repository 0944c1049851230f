/*
 * Converts search texts between their text, display, stored and escaped forms by plain
 * replacement, and reads hexadecimal input. Each conversion works on a copy and leaves unmatched
 * characters alone. Also mixes colours and wraps the clipboard for the search fields.
 */
#include "SearchTextForms.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

using namespace SearchText;

// A tab grows to two characters while CR LF stays at two, so positions behind a tab shift by one
// between text and display form.
QString TextToDisplay(const QString& Text)
{
    QString S = Text;
    S.replace(QChar(u'\t'), TabMark);
    S.replace(QStringLiteral("\r\n"), BreakMark);
    return S;
}

QString DisplayToText(const QString& Text)
{
    QString S = Text;
    S.replace(TabMark, QStringLiteral("\t"));
    S.replace(BreakMark, QStringLiteral("\r\n"));
    return S;
}

QString DisplayToStored(const QString& Text)
{
    QString S = Text;
    S.replace(TabMark, QString(QChar(0x200B)));
    S.replace(BreakMark, QString(QChar(0x200C)));
    return S;
}

QString StoredToDisplay(const QString& Text)
{
    QString S = Text;
    S.replace(QChar(0x200B), TabMark);
    S.replace(QChar(0x200C), BreakMark);
    return S;
}

QString MarksToEscapes(const QString& Text)
{
    QString S = Text;
    S.replace(TabMark, TabEscape);
    S.replace(BreakMark, BreakEscape);
    return S;
}

// The sequences are matched as a whole: "\r" or "\n" standing alone stays as typed.
QString EscapesToMarks(const QString& Text)
{
    QString S = Text;
    S.replace(TabEscape, TabMark);
    S.replace(BreakEscape, BreakMark);
    return S;
}

// In expression mode the escapes alone are converted; marks in Text would stay.
QString FieldTextToClipboard(const QString& Text, bool RegEx)
{
    QString S = Text;
    if (RegEx) {
        S.replace(TabEscape, QStringLiteral("\t"));
        S.replace(BreakEscape, QStringLiteral("\r\n"));
        return S;
    }
    return DisplayToText(S);
}

bool MultiLinePasteToDisplay(const QString& Clip, QString& Display)
{
    if (!Clip.contains(QChar(u'\n')) && !Clip.contains(QChar(u'\r')))
        return false;
    // Other programs on this desktop hand over LF line ends: each one is a line break all the same.
    QString S = Clip;
    // CR LF must shrink to LF first; replacing CR first would turn each pair into two breaks. "a",
    // LF, "b", CR LF, "c" thus ends with two CR LF breaks.
    S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    S.replace(QChar(u'\r'), QChar(u'\n'));
    S.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    Display = TextToDisplay(S);
    return true;
}

static bool IsHexDigit(QChar C)
{
    const char16_t U = C.unicode();
    return (U >= u'0' && U <= u'9') || (U >= u'A' && U <= u'F') || (U >= u'a' && U <= u'f');
}

bool IsHexText(const QString& Text)
{
    for (QChar C : Text)
        if (C != QChar(u' ') && !IsHexDigit(C))
            return false;
    return true;
}

// With N 4, "00410042F" has 9 / 4 = 2 groups and gives "AB"; the last F is dropped. A bad group
// also discards what was read before it. N of 0 or less gives an empty text with Ok true.
QString HexToText(const QString& Text, int N, bool* Ok)
{
    if (Ok)
        *Ok = true;
    QString Result;
    if (N <= 0)
        return Result;
    const int Count = Text.size() / N;
    for (int I = 0; I < Count; ++I) {
        bool GroupOk = false;
        const uint V = Text.mid(I * N, N).toUInt(&GroupOk, 16);
        if (!GroupOk) {
            if (Ok)
                *Ok = false;
            return {};
        }
        // Groups of more than 4 digits keep their low 16 bits: "00010041" with N 8 gives U+0041.
        Result += QChar(char16_t(V & 0xFFFF));
    }
    return Result;
}

bool IsHexKeyChar(QChar C)
{
    return C == QChar(u'\b') || C == QChar(u' ') || IsHexDigit(C);
}

// Percent is expected from 0 to 100 and becomes a weight from 0 to 255, applied in 256ths. For
// channels 200 and 100, Percent 20 gives weight 51 and 100 + (5100 >> 8) = 119; Percent 100 gives
// 199, one short of Color1. The top byte of the result is 0.
std::uint32_t BlendSearchColors(std::uint32_t Color1, std::uint32_t Color2, int Percent)
{
    const int W = int(std::lround((Percent % 256) * 2.55));
    std::uint32_t Result = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const int C1 = int((Color1 >> Shift) & 0xFF);
        const int C2 = int((Color2 >> Shift) & 0xFF);
        const int Channel = (C2 + (((C1 - C2) * W) >> 8)) & 0xFF;
        Result |= std::uint32_t(Channel) << Shift;
    }
    return Result;
}

QString ReadClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void WriteClipboardText(const QString& Text)
{
    QGuiApplication::clipboard()->setText(Text);
}
