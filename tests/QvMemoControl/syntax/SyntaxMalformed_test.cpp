// Damaged or hostile definition files end in a clear error or a disabled rule, never a hang.
#include "SyntaxTestHost.h"

#include "platform/Exception.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Feeds damaged definition text to TQvSyntax and checks that the result is a reported error, a
// switched-off rule or a list that ends. The helper writes the bytes into the caller's temporary
// folder, loads them with a reader of its own and returns host.active, so host has to outlive the
// returned pointer. Regex errors are copied out because that reader is gone after the call.
TQvCustomMemoStyles* loadInto(SyntaxTestHost& host, const QTemporaryDir& dir, const QByteArray& text,
                              QStringList* errors = nullptr)
{
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, writeFixture(dir, "m.syx", text), "M");
    if (errors)
        *errors = reader.RegExErrors;
    return host.active;
}

}  // namespace

TEST(SyntaxMalformed, TruncatedAndBinaryFilesLoadWithoutCrashing)
{
    QTemporaryDir dir;
    const QByteArray good = "[Options]\nCommentEndA=*/ -line\n\n[Block]\n1_Name=B\n1_OnLine=1\n\n"
                            "[Fold]\nF1_Id=~x\nF1_Begin=@a|b\n\n[Keywords]\nK=a|b\n#R=[0-9]+\n";
    // Cuts run from 0, an empty file, up to one byte short of the whole text. Host and reader are
    // new for each cut, so no state carries over.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        SyntaxTestHost host;
        TQvSyntax reader;
        try {
            reader.LoadStyleFromFile(&host, writeFixture(dir, "t.syx", good.left(cut)), "T");
        } catch (const EConvertError&) {
            // "1_OnLine=" cut to an empty Boolean value: a clear error is fine.
        }
    }
    QRandomGenerator random(8);
    for (int round = 0; round < 20; ++round) {
        QByteArray junk(4096, '\0');
        for (char& c : junk)
            c = static_cast<char>(random.bounded(256));
        if (round % 2)
            junk.prepend("\xFF\xFE", 2);  // odd-length UTF-16 with a mark
        junk.prepend("[Keywords]\n#X=");
        SyntaxTestHost host;
        // Even EConvertError fails the test here, unlike in the truncation loop.
        EXPECT_NO_THROW(loadInto(host, dir, junk));
    }
}

TEST(SyntaxMalformed, RegexThatDoesNotCompileDisablesOnlyItsRule)
{
    QTemporaryDir dir;
    SyntaxTestHost host;
    QStringList errors;
    TQvCustomMemoStyles* s = loadInto(host, dir,
                                      "[Keywords]\n#Bad=(unclosed\n#Good=[a-z]+\n\n"
                                      "[Block]\n1_Name=#Doc\n1_Start=<<(\n1_End=x\n",
                                      &errors);
    ASSERT_NE(s, nullptr);
    // One error per broken pattern: #Good and the End pattern x compile and add none.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(u"#Bad: missing closing parenthesis")) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith(u"#Doc (Start): ")) << errors[1].toStdString();
    ASSERT_EQ(s->KeyWords.size(), 2u);
    EXPECT_FALSE(s->KeyWords[0]->Compiled.Enabled());
    EXPECT_FALSE(s->KeyWords[0]->Compiled.Error().isEmpty());
    // A disabled rule answers with no match, even for a line equal to its own pattern text.
    EXPECT_FALSE(s->KeyWords[0]->Compiled.Match(u"(unclosed").matched());
    EXPECT_TRUE(s->KeyWords[1]->Compiled.Enabled());
    EXPECT_FALSE(s->Blocks[0]->StartRegEx.Enabled());
    EXPECT_TRUE(s->Blocks[0]->StopRegEx.Enabled());
}

TEST(SyntaxMalformed, CatastrophicRegexGivesUpAndStaysOff)
{
    QTemporaryDir dir;
    SyntaxTestHost host;
    TQvCustomMemoStyles* s = loadInto(host, dir, "[Keywords]\n#Slow=(a+)+$\n");
    ASSERT_NE(s, nullptr);
    const TSyntaxRegEx& re = s->KeyWords[0]->Compiled;
    ASSERT_TRUE(re.Enabled());
    EXPECT_TRUE(re.Match(u"aaa").matched());
    // The nested plus signs can split a run of a's in exponentially many ways, and the final b
    // makes them all fail at $, so the matcher has to stop at a limit.
    const QString line = QString(20000, QLatin1Char('a')) + QLatin1Char('b');
    EXPECT_FALSE(re.Match(line).matched());
    EXPECT_FALSE(re.Enabled());  // switched off for every later line
    // The same text matched before, so only the switched-off state can explain the miss; Match
    // changes that state even through a const reference.
    EXPECT_FALSE(re.Match(u"aaa").matched());
}

TEST(SyntaxMalformed, SelfIncludingCompletionListsEnd)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "c.syx", "[Keywords]\nA=b\n");
    // Lists a and b name each other, so expanding them without a stop would never return.
    writeFixture(dir, "c.ini", "[AutoComplete]\n@a=x|x+v##@b|##\n@b=y|y+v##@a|##\nstart=@a|##\n");
    TQvCustomMemoStyles styles(nullptr, path);
    TQvCompletionList items;
    styles.LoadKeyList("AutoComplete", "start", items);
    EXPECT_GE(items.IndexOf("x"), 0);
    EXPECT_GE(items.IndexOf("y"), 0);
}
