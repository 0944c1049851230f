// The online checkers' report lines: the Nu JSON and GNU forms, the CSS validator's counts and lists, the PHP
// check, and replies that are not of the expected form.
#include "app/web/ValidatorReports.h"

#include <gtest/gtest.h>

using namespace ValidatorReports;

TEST(ValidatorReports, NuJson)
{
    // Missing first positions are filled in separately: the third case has firstColumn 2 but no
    // firstLine, and gives 1.2-1.4 with the line taken from lastLine. One closing line break
    // follows the messages, which is why an empty list gives "\r\n" and not an empty text.
    struct {
        const char* Reply;
        const char* Want;
    } cases[] = {
        {R"({"messages":[{"type":"error","message":"Stray end tag.","firstLine":12,"firstColumn":5,"lastLine":12,"lastColumn":10}]})",
         "Line 12 : error: Stray end tag. (12.5-12.10)\r\n\r\n"},
        // No first position: the last one stands in.
        {R"({"messages":[{"type":"info","message":"m","lastLine":7,"lastColumn":3}]})", "Line 7 : info: m (7.3-7.3)\r\n\r\n"},
        {R"({"messages":[{"type":"info","subType":"warning","message":"w","lastLine":1,"firstColumn":2,"lastColumn":4}]})",
         "Line 1 : info warning: w (1.2-1.4)\r\n\r\n"},
        // Missing members read as empty; numbers written as text keep their text.
        {R"({"messages":[{"type":"error"}]})", "Line  : error:  (.-.)\r\n\r\n"},
        {R"({"messages":[{"type":"error","message":"x","lastLine":"3","lastColumn":1.5}]})", "Line 3 : error: x (3.1.5-3.1.5)\r\n\r\n"},
        {R"({"messages":[]})", "\r\n"},
    };
    for (const auto& c : cases) {
        QString out;
        EXPECT_TRUE(FormatNuJsonReport(QString::fromUtf8(c.Reply), out)) << c.Reply;
        EXPECT_EQ(out, QString::fromUtf8(c.Want)) << c.Reply;
    }
    // Well-formed JSON of the wrong shape must be refused just like text that is no JSON: an array
    // at the top, messages that is a number, or an entry that is no object.
    for (const char* bad : {"", "[1,2]", "{\"messages\":5}", "{\"messages\":[1]}", "<html>Internal error</html>", "{\"messages\":["}) {
        QString out;
        EXPECT_FALSE(FormatNuJsonReport(QString::fromUtf8(bad), out)) << bad;
    }
}

TEST(ValidatorReports, NuGnu)
{
    struct {
        const char* Reply;
        const char* Want;
    } cases[] = {
        {":12.5-12.10: error: Stray end tag.\n", "Line 12 : error: Stray end tag. (12.5-12.10)\r\n"},
        {"\"file\":3.1-3.4: info warning: x", "\"file\":3.1-3.4: info warning: x\r\n"},
        // One position: the end stays empty.
        {":12.5: error: e", "Line  : error: e (12.5-.)\r\n"},
        {"plain\r\n:1.1-2.2: a\r\n", "plain\r\nLine 2 : a (1.1-2.2)\r\n"},
        {":::", "Line  :: (.-.)\r\n"},
        {":no second colon", ":no second colon\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        QString out;
        EXPECT_TRUE(FormatNuGnuReport(QString::fromUtf8(c.Reply), out));
        EXPECT_EQ(out, QString::fromUtf8(c.Want)) << c.Reply;
    }
    // Spaces around the numbers are dropped, and what follows the second position, here "-5.6:",
    // is ignored.
    const TValidateRec r = SplitGnuRange(" 1 . 2-3.4-5.6:");
    EXPECT_EQ(r.startY, "1");
    EXPECT_EQ(r.startX, "2");
    EXPECT_EQ(r.endY, "3");
    EXPECT_EQ(r.endX, "4");
}

TEST(ValidatorReports, Css)
{
    QString out;
    // With both counts 0 the error and warning lists may be absent; a count above 0 without its
    // list is refused below.
    ASSERT_TRUE(FormatCssJsonReport(R"({"cssvalidation":{"result":{"errorcount":0,"warningcount":0}}})", out));
    EXPECT_EQ(out, "Errors(0)\r\n\r\nWarnings(0)\r\n\r\n");
    out.clear();
    ASSERT_TRUE(FormatCssJsonReport(
        R"({"cssvalidation":{"errors":[{"line":3,"message":"Parse Error"}],"warnings":[{"line":"9","message":"w"},{"message":"m"}],)"
        R"("result":{"errorcount":1,"warningcount":2}}})",
        out));
    EXPECT_EQ(out, "Errors(1)\r\nLine : 3 - Parse Error\r\n\r\nWarnings(2)\r\nLine : 9 - w\r\nLine :  - m\r\n\r\n");
    // A count that is no number, a list missing for a count above 0, no result: what came before, and false.
    for (const char* bad : {R"({"cssvalidation":{"result":{"errorcount":"many","warningcount":0}}})",
                            R"({"cssvalidation":{"result":{"errorcount":2,"warningcount":0}}})",
                            R"({"cssvalidation":{}})", "[]"}) {
        out.clear();
        EXPECT_FALSE(FormatCssJsonReport(QString::fromUtf8(bad), out)) << bad;
    }
    out.clear();
    // The heading is written with the count's text before that text proves to be no number, so it
    // stays in the output. The result isn't checked here because the loop above already expects
    // false for this reply.
    FormatCssJsonReport(R"({"cssvalidation":{"result":{"errorcount":"many","warningcount":0}}})", out);
    EXPECT_EQ(out, "Errors(many)\r\n");
}

TEST(ValidatorReports, Php)
{
    QString out;
    // The errors flag decides: with false, the message and code are left out although the reply
    // holds them, and the call still succeeds.
    ASSERT_TRUE(FormatPhpReport(R"({"errors":false,"syntax":{"message":"m","code":"c"}})", out));
    EXPECT_EQ(out, "");
    ASSERT_TRUE(FormatPhpReport(R"({"errors":true,"syntax":{"message":"Parse error on line 3","code":"$a ="}})", out));
    EXPECT_EQ(out, "Parse error on line 3\r\n$a =\r\n");
    // Only the result counts here, since the string still holds the text of the call before.
    EXPECT_FALSE(FormatPhpReport("<html></html>", out));
}
