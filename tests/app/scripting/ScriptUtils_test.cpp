// ScriptUtils through the script layer in Pascal and JScript: the exact searches with their 1-based positions and
// edge cases, the expression searches writing the matched text back (case-insensitive, errors as 0 and ""), the
// expression replacement, and RunScript running an interpreter without a shell, with input on its standard input
// and output read to the end.
#include "app/scripting/ScriptUtils.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "app/search/PerlRegEx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ScriptUtilsTest {
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// RegEx comes before Utils because Utils keeps working with its address; members are destroyed in
// reverse, so the expression object goes last of the two. One RegEx serves all searches of a test,
// so a failed expression must not disturb the next one.
struct TUtilsFixture : testing::Test {
    TScriptGlobalUnit Unit;
    TPerlRegEx RegEx;
    TQvUtils Utils{&RegEx};
    QStringList Shown;
    void SetUp() override {
        TQvUtils::Register(Unit);
        Unit.AddObject("ScriptUtils", &Utils);
    }
    // Uses a new component for each call and gives the bare error message, or an empty string when
    // the script ran to its end.
    QString Run(const QString& Dialect, const QString& Source) {
        TScriptComponent s(&Unit);
        s.SetSyntaxType(Dialect);
        s.SetLines(Source);
        s.Services.ShowMessage = [this](const QString& M) { Shown << M; };
        if (!s.Compile() || !s.Execute()) return s.ErrorMsg();
        return QString();
    }
};

// Positions count from 1. In 'abcb', PosFrom from 3 finds the "b" at 4, while RightPosFrom looks
// leftwards from 3 and finds the one at 2. RegExPosFrom for 'aa' from 2 in 'aaa' gives 2, since a
// match may begin anywhere from the start position on. '^x' matches after a line feed, and '$1' of
// '(a)+' is the last repetition, a single "a".
TEST_F(TUtilsFixture, SearchesAndReplacementsGiveTheirPositionsAndTextsInBothDialects) {
    // Each line: an expression and what it shows.
    const struct { const char* Pas; const char* Js; const char* Expected; } cases[] = {
        {"IntToStr(ScriptUtils.Pos('b', 'abcb'))", "ScriptUtils.Pos('b', 'abcb')", "2"},
        {"IntToStr(ScriptUtils.RightPos('b', 'abcb'))", "ScriptUtils.RightPos('b', 'abcb')", "4"},
        {"IntToStr(ScriptUtils.PosFrom('b', 'abcb', 3))", "ScriptUtils.PosFrom('b', 'abcb', 3)", "4"},
        {"IntToStr(ScriptUtils.RightPosFrom('b', 'abcb', 3))", "ScriptUtils.RightPosFrom('b', 'abcb', 3)", "2"},
        {"IntToStr(ScriptUtils.WRightPos('abxx', 'zzab'))", "ScriptUtils.WRightPos('abxx', 'zzab')", "0"},
        {"IntToStr(ScriptUtils.Pos('', 'abc'))", "ScriptUtils.Pos('', 'abc')", "0"},
        {"BoolToStr(ScriptUtils.PosAt('bc', 'abcd', 2))", "ScriptUtils.PosAt('bc', 'abcd', 2)", "true"},
        {"BoolToStr(ScriptUtils.PosAt('cd', 'abcd', 4))", "ScriptUtils.PosAt('cd', 'abcd', 4)", "false"},
        {"BoolToStr(ScriptUtils.PosAt('bc', 'abcd', 0))", "ScriptUtils.PosAt('bc', 'abcd', 0)", "false"},
        {"ScriptUtils.StringReplaceAll('aA', 'A', 'x')", "ScriptUtils.StringReplaceAll('aA', 'A', 'x')", "ax"},
        {"ScriptUtils.StringReplaceAll('abc', '', 'x')", "ScriptUtils.StringReplaceAll('abc', '', 'x')", "abc"},
        {"IntToStr(ScriptUtils.RegExPos('B+', 'abBbc', sx)) + ' ' + sx", "ScriptUtils.RegExPos('B+', 'abBbc', sx) + ' ' + sx.value", "2 bBb"},
        {"IntToStr(ScriptUtils.RegExPos('^x', 'a' + #10 + 'x', sx))", "ScriptUtils.RegExPos('^x', 'a\\nx', sx)", "3"},
        {"IntToStr(ScriptUtils.RegExPosFrom('aa', 'aaa', 2, sx)) + ' ' + sx", "ScriptUtils.RegExPosFrom('aa', 'aaa', 2, sx) + ' ' + sx.value", "2 aa"},
        {"BoolToStr(ScriptUtils.RegExPosAt('c', 'abc', 2, sx)) + ' ' + sx", "ScriptUtils.RegExPosAt('c', 'abc', 2, sx) + ' ' + sx.value", "false c"},
        {"IntToStr(ScriptUtils.RegExPos('(', 'abc', sx)) + '[' + sx + ']'", "ScriptUtils.RegExPos('(', 'abc', sx) + '[' + sx.value + ']'", "0[]"},
        {"ScriptUtils.RegExReplaceAll('baaac', 'a+', '-')", "ScriptUtils.RegExReplaceAll('baaac', 'a+', '-')", "b-c"},
        {"ScriptUtils.WRegExReplaceAll('baaac', '(a)+', '<$1>')", "ScriptUtils.WRegExReplaceAll('baaac', '(a)+', '<$1>')", "b<a>c"},
        {"ScriptUtils.RegExReplaceAll('baaac', 'z', '-')", "ScriptUtils.RegExReplaceAll('baaac', 'z', '-')", "baaac"},
        {"ScriptUtils.RegExReplaceAll('baaac', '(', '-')", "ScriptUtils.RegExReplaceAll('baaac', '(', '-')", "baaac"},
    };
    // The script brings its own BoolToStr so that Pascal shows the same "true" and "false" as
    // JScript's conversion to text.
    QString pas = "function BoolToStr(b: Boolean): string;\nbegin\n  if b then Result := 'true' else Result := 'false';\nend;\n"
                  "var sx: string;\nbegin\n";
    // JScript has no var parameters, so an object stands in and the matched text comes back in its
    // value member.
    QString js = "var sx = {value: 'old'};\n";
    QStringList expected;
    for (const auto& c : cases) {
        // Setting 'old' before each case proves that the search writes the variable: a bad
        // expression shows "0[]" and not "0[old]". RegExPosAt shows "false c", because a match
        // found at 3 instead of 2 is still handed back as text.
        pas += QStringLiteral("  sx := 'old';\n  ShowMessage(%1);\n").arg(QLatin1String(c.Pas));
        // The empty string turns numbers and booleans into text. The parentheses keep the inserted
        // expression together as one operand.
        js += QStringLiteral("sx.value = 'old';\nShowMessage('' + (%1));\n").arg(QLatin1String(c.Js));
        expected << QLatin1String(c.Expected);
    }
    pas += "end.";
    // All cases of a dialect form a single script, so the messages must match in number and order;
    // a script error would also drop every case after it.
    for (const auto& [dialect, text] : {std::pair{"PascalScript", pas}, std::pair{"JScript", js}}) {
        Shown.clear();
        EXPECT_EQ(Run(dialect, text), QString()) << dialect;
        EXPECT_EQ(Shown, expected) << dialect;
    }
}

TEST_F(TUtilsFixture, RunScriptRunsTheInterpreterWithoutAShellAndReadsItsOutputToTheEnd) {
    // Skips instead of failing, as the interpreter belongs to the machine and not to the program.
    if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    // Gives the full path of the new file, which is closed and flushed when the lambda returns and
    // so is complete before a script runs it. The check is an EXPECT because a gtest ASSERT can
    // only be used in a function that returns nothing.
    auto put = [&](const QString& Name, const QByteArray& Text) {
        QFile f(dir.path() + '/' + Name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        return f.fileName();
    };
    // The blank in the name tests that the path stays one argument. The script echoes its standard
    // input and adds no line end, so the expected text is exact.
    const QString echo = put("echo in.py", "import sys\nsys.stdout.write('got:' + sys.stdin.read())\n");
    // Prints only after a second of silence, so a runner that stopped reading too early would
    // return an empty text.
    const QString slow = put("slow.py", "import time\ntime.sleep(1)\nprint('late')\n");
    // A file name that a shell would run a command from: one argument for the interpreter, nothing runs.
    const QString odd = put("$(touch X) x.py", "print('odd ok')\n");
    const struct { QString Script, Input, Expected; } cases[] = {
        {echo, "é in", "got:é in"}, {slow, "", "late\n"}, {odd, "", "odd ok\n"}};
    for (const auto& c : cases) {
        Shown.clear();
        // Quotes in the path are doubled for the Pascal string literal. Both values go in with one
        // call to arg, so a percent sign in the path cannot be taken for a placeholder.
        const QString pas = QStringLiteral("begin\n  ShowMessage(ScriptUtils.RunScript('python3', '%1', '%2'));\nend.")
                                .arg(QString(c.Script).replace("'", "''"), c.Input);
        EXPECT_EQ(Run("PascalScript", pas), QString());
        EXPECT_EQ(Shown, QStringList{c.Expected}) << c.Script.toStdString();
    }
    // A shell would have run the command in the file name and created X. The name is relative, so
    // the file could also appear in the working directory, which the next line checks.
    EXPECT_FALSE(QFile::exists(dir.path() + "/X"));
    EXPECT_FALSE(QFile::exists("X"));
    // A program that cannot start is a script error that names it.
    EXPECT_EQ(Run("PascalScript", "begin\n  ScriptUtils.RunScript('/no/such/interpreter -x', 'a.py', '');\nend."),
              "Could not run script! (/no/such/interpreter)");
}

}  // namespace ScriptUtilsTest
