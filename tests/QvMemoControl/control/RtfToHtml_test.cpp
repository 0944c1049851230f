// Rich text to an HTML fragment: the subset of RTF the converter understands, its Unicode escapes, and the
// faults of outside input.
#include "QvMemoControl/control/unitRTF2HTML.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {
// Runs short RTF strings through RtfToHtml and compares the complete HTML, line ends included. The
// table covers accepted input without the body element, and the tests after it cover the body
// element, input that must throw an Exception, and complaints that go to a callback while the
// conversion carries on.
struct TRtfCase {
    const char* name;
    const char16_t* rtf;
    const char16_t* html;   // with the body element left out
};

const TRtfCase kRtfCases[] = {
    {"colour paragraph", u"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\cf1 Hi\\par}",
     u"<p><font color=\"#FF0000\">\r\nHi<br />\r\n</font>\r\n</p>\r\n"},
    {"group closes bold, later b0 closes nothing", u"{{\\b bold}\\b0 x}", u"<b>\r\nbold</b>\r\nx"},
    {"b0 before a brace ends the group", u"{\\b a\\b0}", u"<b>\r\na</b>\r\n"},
    {"text outside groups is ignored", u"abc{x}def", u"x"},
    {"empty text", u"", u""},
    {"hex and escaped characters", u"{\\'e9\\'41\\\\\\{\\}}", u"\u00E9A\\{}"},
    {"three spaces", u"{a   b}", u"a\u00A0\u00A0 b"},
    {"two empty colour entries merge", u"{{\\colortbl;;\\red255\\green0\\blue0;}\\cf1 r}",
     u"<font color=\"#FF0000\">\r\nr</font>\r\n"},
    {"auto colour with a space", u"{{\\colortbl ;\\red0\\green128\\blue255;}\\cf1 r\\cf0 s}",
     u"<font color=\"#0080FF\">\r\nr</font>\r\n<font color=\"#000000\">\r\ns</font>\r\n"},
    {"markup characters", u"{a>b<c&d\"e}", u"a&gt;b&lt;c&amp;d&quot;e"},
    {"Unicode escape skips its fallback", u"{\\u8364?}", u"\u20AC"},
    {"negative Unicode escape and uc2", u"{\\uc2\\u-3913\\'3f\\'3fx}", u"\uF0B7x"},
    {"uc0 keeps the next character", u"{\\uc0\\u233 e}", u"\u00E9e"},
    {"uc is per group", u"{{\\uc0 a}\\u233?b}", u"a\u00E9b"},
    {"font table, star groups and unknown words are skipped",
     u"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\generator x{y}z;}\\viewkind4\\fs20 t}", u"t"},
    {"plain closes b, u, i and font", u"{{\\colortbl;\\red1\\green2\\blue3;}\\b\\i\\ul\\cf1 x\\plain y}",
     u"<b><i><u><font color=\"#010203\">\r\nx</font>\r\n</u>\r\n</i>\r\n</b>\r\ny"},
    {"colour number outside the table", u"{{\\colortbl;\\red1\\green2\\blue3;}\\cf5 x\\cf-1 y}", u"xy"},
    {"missing closing braces", u"{\\b open", u"<b>\r\nopen</b>\r\n"},
    {"line ends in the text are ignored", u"{a\r\nb}", u"ab"},
    {"colour table with an entry on each line", u"{{\\colortbl;\r\n\\red0\\green0\\blue255;\r\n}\\cf1 b}",
     u"<font color=\"#0000FF\">\r\nb</font>\r\n"},
};
}  // namespace

TEST(RtfToHtml, ConversionTable)
{
    // A failing case does not end the loop, so one run reports every case that differs, by its
    // name.
    for (const TRtfCase& c : kRtfCases)
        EXPECT_EQ(RtfToHtml(QString::fromUtf16(c.rtf), true), QString::fromUtf16(c.html)) << c.name;
}

TEST(RtfToHtml, BodyWrapsTheFragment)
{
    const QString html = RtfToHtml(QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\cf1 Hi\\par}"), false);
    EXPECT_EQ(html, QStringLiteral("<body><p><font color=\"#FF0000\">\r\nHi<br />\r\n</font>\r\n</p>\r\n</body>\r\n"));
    // Empty input gives an empty string even when the body is asked for, not an empty body
    // element.
    EXPECT_EQ(RtfToHtml(QString(), false), QString());
}

TEST(RtfToHtml, FaultsOfOutsideInput)
{
    // A closing brace with no open group is an error, at the start or after the last group, while
    // a missing closing brace is accepted (see the table). The escape messages quote what was
    // found, even when the input ends after one digit.
    const struct {
        const char* rtf;
        const char* message;
    } faults[] = {
        {"}", "Mismatched curly brackets"},
        {"{a}}", "Mismatched curly brackets"},
        {"{\\'zz}", "Invalid character escape \\'zz: two hexadecimal digits expected"},
        {"{\\'4", "Invalid character escape \\'4: two hexadecimal digits expected"},
    };
    for (const auto& f : faults) {
        try {
            // The result is not needed: getting past this call is itself the failure, and the loop
            // goes on to the next fault.
            RtfToHtml(QString::fromLatin1(f.rtf), true);
            ADD_FAILURE() << f.rtf << " converted without an error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(f.message)) << f.rtf;
        }
    }
    // A nesting deep enough to exhaust the stack is refused, not followed.
    EXPECT_THROW(RtfToHtml(QString(100000, u'{'), true), Exception);
}

TEST(RtfToHtml, ColourTableComplaintOncePerConversion)
{
    int told = 0;
    QString text;
    // Three stray characters stand before \red, yet the callback may run only once. The entry
    // names no green or blue, and these count as 0, hence #FF0000.
    const QString html = RtfToHtml(QStringLiteral("{{\\colortbl;xyz\\red255;}\\cf1 r}"), true, [&](const QString& m) {
        ++told;
        text = m;
    });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(text, QStringLiteral("ERROR: \\ expected in color table"));
    EXPECT_EQ(html, QStringLiteral("<font color=\"#FF0000\">\r\nr</font>\r\n")) << "the stray characters are skipped";
}
