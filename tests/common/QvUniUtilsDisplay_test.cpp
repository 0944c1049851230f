// Display substitutions of control and 8-bit characters and the binary file-type test.
#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"

#include <QMap>
#include <gtest/gtest.h>

using U = TQvUniUtils;

namespace {
// The string is taken by value because the call edits in place; the caller's literal stays as it
// was and the whole length is converted.
QString Sub(QString s, bool spaces, bool ascii, bool tab)
{
    U::WSubstituteControlCharsB(s, int(s.size()), spaces, ascii, tab);
    return s;
}
QString Oem(QString s, bool spaces, bool oem, bool tab)
{
    ShowControlCharsOem(s, spaces, oem, tab);
    return s;
}
} // namespace

TEST(WideDisplay, VisibleWhiteSpaceAndOemCharacters)
{
    // The three flags stand in the order Sub takes them. Several rows repeat one input under
    // different flags to show which rule decides, such as 0xA0: a space glyph with spaces on,
    // U+00E1 with the OEM flag alone, and the space glyph again with both.
    struct Case { const char* what; char16_t in; bool spaces, ascii, tab; char16_t out; } cases[] = {
        {"control symbol", 0x01, false, false, false, 0x263A},
        {"NUL", 0x00, false, false, false, 0x25AB},
        {"BEL uses its own glyph", 0x07, false, false, false, 0x25CF},
        {"SYN", 0x16, false, false, false, 0x2584},
        {"SUB", 0x1A, false, false, false, 0x25A0},
        {"tab stays", 0x09, false, false, false, 0x09},
        {"e acute stays", 0xE9, false, false, false, 0xE9},
        {"C1 becomes space", 0x85, false, false, false, 0x20},
        {"DEL stays without OEM", 0x7F, false, false, false, 0x7F},
        {"space stays", 0x20, false, false, false, 0x20},
        {"space shown", 0x20, true, false, false, 0xB7},
        {"nbsp shown", 0xA0, true, false, false, 0xA6},
        {"OEM beta", 0xE1, false, true, false, 0x03B2},
        {"OEM mu", 0xE6, false, true, false, 0x03BC},
        {"OEM white circle", 0xF8, false, true, false, 0x25CB},
        {"OEM black circle", 0xF9, false, true, false, 0x25CF},
        {"OEM bullet operator", 0xFA, false, true, false, 0x2219},
        {"OEM FF unchanged", 0xFF, false, true, false, 0xFF},
        {"OEM 82", 0x82, false, true, false, 0xE9},
        {"OEM tab", 0x09, false, true, false, 0x25CB},
        {"OEM DEL", 0x7F, false, true, false, 0x2302},
        {"OEM nbsp", 0xA0, false, true, false, 0x00E1},
        {"space rule wins over OEM", 0xA0, true, true, false, 0xA6},
        {"tab shown", 0x09, false, false, true, 0x25CB},
        {"beyond 8 bits", 0x4E00, true, true, true, 0x4E00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sub(QString(QChar(c.in)), c.spaces, c.ascii, c.tab), QString(QChar(c.out))) << c.what;
    // The tab glyph differs between the two functions: with the tab flag alone this one gives
    // U+00BB, while WSubstituteControlCharsB gives U+25CB in the table above.
    EXPECT_EQ(Oem(u"\t"_qs, false, false, true), u"\u00bb"_qs);
    // The OEM flag shows the tab even though the tab flag is off.
    EXPECT_EQ(Oem(u"\t\u0001 "_qs, true, true, false), u"\u25cb\u263a\u00b7"_qs);

    // Only the first len characters change.
    QString s = u"\u0001\u0001"_qs;
    U::WSubstituteControlCharsB(s, 1, false, false, false);
    EXPECT_EQ(s, u"\u263a\u0001"_qs);
}

TEST(WideDisplay, OemUpperHalfIsCodePage437WithItsExceptions)
{
    char16_t cp437[256];
    AnsiCodePage::SingleByteTable(437, cp437);
    // These codes override the code page table. For example 0xE1 is a sharp s in code page 437 but
    // is displayed as beta, and 0xFF stays itself instead of becoming a no-break space.
    const QMap<int, char16_t> exceptions{{0xE1, 0x03B2}, {0xE6, 0x03BC}, {0xF8, 0x25CB},
                                         {0xF9, 0x25CF}, {0xFA, 0x2219}, {0xFF, 0x00FF}};
    // The counter is an int so that the loop can pass 0xFF and end.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char16_t want = exceptions.value(b, cp437[b]);
        EXPECT_EQ(Sub(QString(QChar(char16_t(b))), false, true, false), QString(QChar(want))) << std::hex << b;
    }
}

TEST(WideDisplay, AnsiAndCodePageViews)
{
    // The first five characters, line breaks and tab included, turn into dots. 0x80 and 0x9F take
    // their Windows-1252 characters, 0x81 has none and becomes a dot, and codes from 0xA0 up stay.
    QString s = u"\r\n\t\u0001\u007f\u0080\u0081\u009f\u00a0\u00e9"_qs;
    ShowControlCharsAnsi(s, false);
    EXPECT_EQ(s, u"....." "\u20ac.\u0178\u00a0\u00e9"_qs);
    s = u"\r\n\t\f"_qs;
    // With the flag on, CR, LF, tab and form feed each get a glyph of their own instead of a dot.
    ShowControlCharsAnsi(s, true);
    EXPECT_EQ(s, u"\u00a4\u00ac\u25cb\u00b6"_qs);

    // Every C1 code matches Windows-1252 or is one of its five holes.
    char16_t win[256];
    AnsiCodePage::SingleByteTable(1252, win);
    for (int b = 0x80; b < 0xA0; ++b) {
        QString one{QChar(char16_t(b))};
        ShowControlCharsAnsi(one, false);
        // For these five codes the expected dot is fixed here, so the test doesn't depend on what
        // the table holds for them.
        const bool hole = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(one, hole ? u"."_qs : QString(QChar(win[b]))) << std::hex << b;
    }

    // The same character can differ by code page: NUL is a dot under 0 but U+25AB under 1252, and
    // 0xC0 becomes Cyrillic U+0410 under 1251. A line feed gets another glyph when breaks is on:
    // U+00AC instead of U+25D9. Characters beyond 8 bits pass unchanged.
    struct Case { int cp; bool breaks; QString in, out; } cases[] = {
        {0, false, QString(QChar(0)), u"."_qs},
        {1252, false, QString(QChar(0)), u"\u25ab"_qs},
        {0, false, u"\u001a"_qs, u"."_qs},
        {1252, false, u"\u001a"_qs, u"."_qs},
        {1252, false, u"\u0001\u0080\u00e9\u4e00"_qs, u"\u263a\u20ac\u00e9\u4e00"_qs},
        {1251, false, u"\u00c0\u00ff"_qs, u"\u0410\u044f"_qs},
        {866, false, u"\u0080"_qs, u"\u0410"_qs},
        {1252, true, u"\n\r\t"_qs, u"\u00ac\u00a4\u25cb"_qs},
        {1252, false, u"\n"_qs, u"\u25d9"_qs},
    };
    for (const auto& c : cases) {
        QString t = c.in;
        // The system code page is shared state, so it is set for this one call, which keeps the
        // result independent of the machine, and reset before the check so that it doesn't outlast
        // the row.
        AnsiCodePage::SetSystemAnsiCodePage(1252);
        ShowControlCharsCodePage(t, c.breaks, c.cp);
        AnsiCodePage::SetSystemAnsiCodePage(0);
        EXPECT_EQ(t, c.out) << c.cp;
    }
}

TEST(WideDisplay, BinaryFileExtensions)
{
    // The extension is compared with case, so "a.zip" is binary and "a.ZIP" is not. A name without
    // an extension counts as binary, and the dot in "dir.d/README" belongs to the directory and
    // gives no extension. Images count as binary just when media is true.
    struct Case { QString name; bool media, binary; } cases[] = {
        {u"a.zip"_qs, false, true},      {u"a.ZIP"_qs, false, false},        {u"README"_qs, false, true},
        {u"a.txt"_qs, false, false},     {u"a.png"_qs, false, false},        {u"a.png"_qs, true, true},
        {u"x.ar"_qs, false, false},      {u"dir.d/README"_qs, false, true},  {u"/p/x.tar.gz"_qs, false, true},
        {u"a.html"_qs, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBinaryFileExt(c.name, c.media), c.binary) << c.name.toStdString() << " " << c.media;
}
