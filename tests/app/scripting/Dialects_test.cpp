// The four dialects side by side: the same small programs give the same results in Pascal, Basic, C++ and JScript
// (arithmetic and strings, a loop with a condition, a routine with a var parameter, a caught exception, a string
// list created and freed, an event handler raised after the main body, a message answered by the test), the new
// scripts' templates run unchanged, and syntax errors name their line and column.
#include "app/scripting/ScriptDialogs.h"
#include "app/scripting/ScriptEvents.h"
#include "app/scripting/ScriptStrings.h"
#include "app/scripting/engine/ScriptComponent.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>


namespace DialectsTest {
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// GoogleTest builds a fresh fixture for each TEST_F, so a test starts with its own unit, string
// list and empty transcript. Members are destroyed in reverse order of declaration: Library goes
// first and Unit last, so the unit outlives the objects registered in it.
struct TDialectsFixture : testing::Test {
    TScriptGlobalUnit Unit;
    TQvEventHelper Events;
    // The object that scripts know as WStrings. The unit is given its address, so a line added by
    // a script handler can be read here directly through Global.Lines.
    TWStringlist Global;
    // Transcript of the messages and message boxes of a run, in call order. It grows across
    // scripts within one test, so loops that compare it clear it before each run.
    QStringList Shown;
    void SetUp() override {
        Events.Register(Unit);
        TWStringlist::Register(Unit);
        Unit.AddObject("WStrings", &Global);
        Library = RegisterScriptLibraries(Unit);
    }
    std::unique_ptr<TScriptLibraryObjects> Library;
    // Builds a script on the shared Unit but neither compiles nor runs it; Run does both. Two of
    // the handlers capture this, so the component must not outlive the fixture; the tests hold it
    // in a local pointer that is released at the end of each loop pass.
    std::unique_ptr<TScriptComponent> Make(const QString& Dialect, const QString& Source) {
        auto s = std::make_unique<TScriptComponent>(&Unit);
        s->SetSyntaxType(Dialect);
        s->SetLines(Source);
        s->Services.ShowMessage = [this](const QString& M) { Shown << M; };
        // The dialogs answer here: Yes to every message box, the proposed text with "!" to every input box.
        s->Services.MessageDlg = [this](const QString& T, int Type, int Buttons) {
            // The text is followed by the type and the button mask: the 'Go?' box with
            // mtConfirmation and Yes plus No is recorded as "dlg Go? 3 3". The Pascal set [mbYes,
            // mbNo] has to arrive as the same 3 as the sum used by the other dialects.
            Shown << QStringLiteral("dlg %1 %2 %3").arg(T).arg(Type).arg(Buttons);
            // Scripts compare this with mrYes, so the branch that sets the text to 'a' is taken.
            return 6;
        };
        s->Services.InputQuery = [](const QString&, const QString&, QString& V) {
            // V is a reference and is changed in place: "a" comes back as "a!", and the default
            // "d" of InputBox as "d!". Nothing is added to Shown here, so the edit becomes visible
            // when the script shows the result.
            V += u'!';
            return true;
        };
        return s;
    }
    // The error as "message @line:col", else "".
    static QString Run(TScriptComponent& S) {
        // The short circuit keeps a script that failed to compile from being executed. Both kinds
        // of failure come back in the same form, so a caller sees no difference between them; the
        // " @" makes the result non-empty on failure even without a message.
        if (!S.Compile() || !S.Execute()) return S.ErrorMsg() + QStringLiteral(" @") + S.ErrorPos();
        return QString();
    }
};

// The position is the key: the source and expected arrays of the tests below are indexed in this
// same order.
const char* const kDialects[] = {"PascalScript", "BasicScript", "C++Script", "JScript"};

TEST_F(TDialectsFixture, OneTableOfProgramsGivesEqualResultsInAllFourDialects) {
    struct TCase {
        const char* What;
        QString Source[4];  // Pascal, Basic, C++, JScript
        QStringList Expected;
    };
    // Worked results: 1 + 2 * 3 is 7, 10 / 3 cut to a whole number is 3 and -(2 - 5) is 3, giving
    // "7 ab33". The loop adds 1 + 3 + 7 + 9 = 20, leaving out 5, and then drops to 15 and 10,
    // where it stops. The Basic loop counts down and has a branch for 4 that adds nothing, with
    // the same sum. JScript passes an object with a value property where the others use a
    // reference parameter.
    const TCase cases[] = {
        {"arithmetic and strings",
         {"begin\n  ShowMessage(IntToStr(1 + 2 * 3) + ' ' + 'a' + 'b' + IntToStr(10 div 3) + IntToStr(-(2 - 5)));\nend.",
          "ShowMessage(IntToStr(1 + 2 * 3) & \" \" & \"a\" + \"b\" & IntToStr(10 \\ 3) & IntToStr(-(2 - 5)))",
          "{\n  ShowMessage(IntToStr(1 + 2 * 3) + \" \" + 'a' + \"b\" + IntToStr(Trunc(10 / 3)) + IntToStr(-(2 - 5)));\n}",
          "ShowMessage(IntToStr(1 + 2 * 3) + \" \" + 'a' + \"b\" + IntToStr(Math.floor(10 / 3)) + IntToStr(-(2 - 5)));"},
         {"7 ab33"}},
        {"a loop with a condition",
         {"var i, s: Integer;\nbegin\n  s := 0;\n  for i := 1 to 9 do\n    if (i mod 2 = 1) and not (i = 5) then s := s + i;\n"
          "  while s > 12 do s := s - 5;\n  ShowMessage(IntToStr(s));\nend.",
          "dim i, s\ns = 0\nfor i = 9 to 1 step -1\n  if i mod 2 = 1 and not i = 5 then\n    s = s + i\n  elseif i = 4 then\n"
          "    s = s + 0\n  else\n    s = s\n  end if\nnext\ndo while s > 12\n  s = s - 5\nloop\nShowMessage(IntToStr(s))",
          "int i, s = 0;\nfor (i = 1; i <= 9; i++) {\n  if (i % 2 == 1 && !(i == 5)) s += i;\n}\nwhile (s > 12) s -= 5;\n"
          "ShowMessage(IntToStr(s));",
          "var s = 0;\nfor (var i = 1; i <= 9; i++) {\n  if (i % 2 == 1 && !(i == 5)) s += i;\n}\nwhile (s > 12) s -= 5;\n"
          "ShowMessage(IntToStr(s));"},
         {"10"}},
        {"routines with a var parameter and a result",
         {"procedure Twice(var n: Integer);\nbegin\n  n := n * 2;\nend;\nfunction Sq(x: Integer): Integer;\nbegin\n  Result := x * x;\nend;\n"
          "var k: Integer;\nbegin\n  k := 21;\n  Twice(k);\n  ShowMessage(IntToStr(k) + ' ' + IntToStr(Sq(3)));\nend.",
          "dim k = 21\nTwice(k)\nShowMessage(IntToStr(k) & \" \" & IntToStr(Sq(3)))\n\nsub Twice(byref n)\n  n = n * 2\nend sub\n"
          "function Sq(x as integer) as integer\n  return x * x\nend function\n",
          "void Twice(int &n) { n = n * 2; }\nint Sq(int x) { return x * x; }\nint k = 21;\nTwice(k);\n"
          "ShowMessage(IntToStr(k) + \" \" + IntToStr(Sq(3)));",
          "function Twice(n) { n.value = n.value * 2; }\nfunction Sq(x) { return x * x; }\nvar k = {value: 21};\nTwice(k);\n"
          "ShowMessage(IntToStr(k.value) + \" \" + IntToStr(Sq(3)));"},
         {"42 9"}},
        {"a caught exception and a finally block",
         {"begin\n  try\n    try\n      raise Exception.Create('boom');\n    except\n      on E: Exception do ShowMessage('caught: ' + E.Message);\n"
          "    end;\n  finally\n    ShowMessage('fin');\n  end;\nend.",
          "try\n  raise new Exception(\"boom\")\ncatch e\n  ShowMessage(\"caught: \" & e.Message)\nfinally\n  ShowMessage(\"fin\")\nend try",
          "try {\n  throw new Exception(\"boom\");\n} catch (Exception e) {\n  ShowMessage(\"caught: \" + e.Message);\n} finally {\n"
          "  ShowMessage(\"fin\");\n}",
          "try {\n  throw new Error(\"boom\");\n} catch (e) {\n  ShowMessage(\"caught: \" + e.message);\n} finally {\n"
          "  ShowMessage(\"fin\");\n}"},
         {"caught: boom", "fin"}},
        {"a string list created, filled and freed",
         {"var l: TWStringlist;\nbegin\n  l := TWStringlist.Create;\n  l.Add('a');\n  l.Add('b');\n"
          "  ShowMessage(IntToStr(l.GetCount) + '|' + l.GetString(1));\n  l.Free;\nend.",
          "dim l = new TWStringlist\nl.Add(\"a\")\nl.Add(\"b\")\nShowMessage(IntToStr(l.GetCount) & \"|\" & l.GetString(1))\nl.Free",
          "TWStringlist l = new TWStringlist;\nl.Add(\"a\");\nl.Add(\"b\");\nShowMessage(IntToStr(l.GetCount()) + \"|\" + l.GetString(1));\n"
          "delete l;",
          "var l = new TWStringlist();\nl.Add(\"a\");\nl.Add(\"b\");\nShowMessage(IntToStr(l.GetCount()) + \"|\" + l.GetString(1));\n"
          "l.Free();"},
         {"2|b"}},
        {"message and input dialogs answered by the test",
         {"var s: string;\nbegin\n  if MessageDlg('Go?', mtConfirmation, [mbYes, mbNo], 0) = mrYes then s := 'a';\n"
          "  if InputQuery('T', 'P', s) then ShowMessage(s);\n  ShowMessage(InputBox('T', 'P', 'd'));\nend.",
          "dim s\nif MessageDlg(\"Go?\", mtConfirmation, mbYes + mbNo, 0) = mrYes then\n  s = \"a\"\nend if\n"
          "if InputQuery(\"T\", \"P\", s) then\n  ShowMessage(s)\nend if\nShowMessage(InputBox(\"T\", \"P\", \"d\"))",
          "string s = \"\";\n{\n  if (MessageDlg(\"Go?\", mtConfirmation, mbYes + mbNo, 0) == mrYes) s = \"a\";\n"
          "  if (InputQuery(\"T\", \"P\", s)) ShowMessage(s);\n  ShowMessage(InputBox(\"T\", \"P\", \"d\"));\n}",
          "var s = {value: ''};\nif (MessageDlg('Go?', mtConfirmation, mbYes + mbNo, 0) == mrYes) s.value = 'a';\n"
          "if (InputQuery('T', 'P', s)) ShowMessage(s.value);\nShowMessage(InputBox('T', 'P', 'd'));"},
         {"dlg Go? 3 3", "a!", "d!"}},
    };
    for (const TCase& c : cases) {
        for (int d = 0; d < 4; ++d) {
            // Without this the output of the previous dialect would still be in the list, and the
            // comparison with the full expected list would fail.
            Shown.clear();
            auto s = Make(kDialects[d], c.Source[d]);
            EXPECT_EQ(Run(*s), QString()) << c.What << " / " << kDialects[d];
            // Compares count and order too, so "caught: boom" has to come before "fin".
            EXPECT_EQ(Shown, c.Expected) << c.What << " / " << kDialects[d];
            EXPECT_EQ(s->Error().Message, QString());
        }
    }
}

TEST_F(TDialectsFixture, AnEventHandlerAssignedInEachDialectRunsAfterTheMainBody) {
    const QString sources[4] = {
        "procedure Opened(Sender: TObject);\nbegin\n  WStrings.Add('pas');\nend;\nbegin\n  Events.OnOpenDocument := Opened;\nend.",
        "sub Opened(Sender)\n  WStrings.Add(\"vb\")\nend sub\nEvents.OnOpenDocument = Opened",
        "void Opened(TObject Sender)\n{\n  WStrings.Add(\"cpp\");\n}\n{\n  Events.OnOpenDocument = &Opened;\n}",
        "function Opened(Sender) { WStrings.Add(\"js\"); }\nEvents.OnOpenDocument = Opened;"};
    // A different word for each dialect, so a handler surviving from an earlier pass would show up
    // as a foreign line.
    const char* expected[4] = {"pas", "vb", "cpp", "js"};
    for (int d = 0; d < 4; ++d) {
        Global.Lines.clear();
        auto s = Make(kDialects[d], sources[d]);
        // Stops the test here on failure, since the checks below mean nothing unless the handler
        // was assigned.
        ASSERT_EQ(Run(*s), QString()) << kDialects[d];
        // The main body just assigns the handler; nothing may be added until the event is raised.
        EXPECT_EQ(Global.Lines.size(), 0);
        // Raised twice to show that the handler stays assigned after its first call.
        RaiseScriptEvent("OnOpenDocument");
        RaiseScriptEvent("OnOpenDocument");
        // One arg call fills both %1 places, and the last line ends with a line break as well:
        // "pas\r\npas\r\n" for Pascal.
        EXPECT_EQ(Global.Text(), QString("%1\r\n%1\r\n").arg(expected[d])) << kDialects[d];
        s->Clear();  // its handler goes with it
        RaiseScriptEvent("OnOpenDocument");
        // Still the two lines from before Clear; a third would mean the cleared script was called
        // again.
        EXPECT_EQ(Global.Lines.size(), 2) << kDialects[d];
    }
}

TEST_F(TDialectsFixture, TheBasicAndCppTemplatesRunUnchangedWithAndWithoutTheExtensionBlock) {
    // The %1 is where the extension block goes; the cases fill it with either an empty string or
    // that block.
    const QString vb = "'Basic script\r\n\r\n'Global variables\r\n\r\n%1'Enter code here\r\n\r\n\r\n";
    const QString vbExt = "' This function is called from Qv Quillon to free objects\r\nsub ExitExtension()\r\n"
                          "  ' Free created objects and added GUI objects\r\n\r\nend sub\r\n\r\n";
    const QString cpp = "// C++ script\r\n\r\n// Global variables\r\n\r\n%1// Enter code here\r\n{\r\n\r\n}\r\n";
    const QString cppExt = "// This function is called from Qv Quillon to free objects\r\nvoid ExitExtension()\r\n{\r\n"
                           "  // Free created objects and added GUI objects\r\n\r\n}\r\n\r\n";
    const struct { const char* Dialect; QString Text; bool Ext; } cases[] = {
        {"BasicScript", vb.arg(QString()), false}, {"BasicScript", vb.arg(vbExt), true},
        {"C++Script", cpp.arg(QString()), false}, {"C++Script", cpp.arg(cppExt), true}};
    for (const auto& c : cases) {
        auto s = Make(c.Dialect, c.Text);
        EXPECT_EQ(Run(*s), QString()) << c.Text.toStdString();
        EXPECT_EQ(s->HasFunction("ExitExtension"), c.Ext) << c.Text.toStdString();
        // Called for the templates without this routine too: asking for a missing function must
        // leave the error message empty.
        s->CallFunction("ExitExtension");
        EXPECT_TRUE(s->ErrorMsg().isEmpty());
    }
}

TEST_F(TDialectsFixture, CompileAndRunErrorsNameTheirLineAndColumn) {
    const struct { const char* Dialect; QString Text; QString Expected; } cases[] = {
        {"BasicScript", "dim a\na = 1\nif a = 1 then\n  a = 2\nShowMessage(a)\n", "'end if' expected @6:1"},
        {"BasicScript", "dim a\n  a = (1 + \n", "Expression expected @2:12"},
        {"BasicScript", "dim a\na = b\n", "Unknown identifier: b @2:5"},
        {"BasicScript", "sub S()\n  exit for\nend sub\n", "'exit' outside a loop @2:8"},
        {"BasicScript", "s = \"open\n", "Unterminated string @1:5"},
        {"BasicScript", "dim a = 0\nShowMessage(IntToStr(10 \\ a))\n", "Division by zero @2:25"},
        {"C++Script", "int a;\n{\n  a = 1\n  a = 2;\n}\n", "';' expected @4:3"},
        {"C++Script", "{\n  int a = 1;\n  if (a == 1 {\n  }\n}\n", "')' expected @3:14"},
        {"C++Script", "/* open\n\n", "Unterminated comment @1:1"},
        {"C++Script", "void f() { break; }\n", "'break' outside a loop @1:12"},
        {"C++Script", "int f(int x) { return f(x + 1); }\n{ f(1); }\n", ""},
        {"C++Script", "#include \"../x.cpp\"\n{}\n", ""},
    };
    for (const auto& c : cases) {
        auto s = Make(c.Dialect, c.Text);
        const QString r = Run(*s);
        if (c.Expected.isEmpty()) EXPECT_FALSE(r.isEmpty()) << c.Text.toStdString();  // recursion, a unit outside
        else EXPECT_EQ(r, c.Expected) << c.Text.toStdString();
    }
    // Empty statements are statements: an empty loop body, an empty branch.
    for (const auto& [dialect, text] : {std::pair{"PascalScript", "begin\n  while False do;\n  if True then else ;\nend."},
                                        std::pair{"C++Script", "{\n  while (false);\n  if (true) ; else ;\n}"}}) {
        auto s = Make(dialect, text);
        EXPECT_EQ(Run(*s), QString()) << dialect;
    }
}

TEST_F(TDialectsFixture, UnitsOfBothDialectsComeFromTheScriptsFolderWithTheirOwnErrorUnit) {
    QTemporaryDir dir;
    // The ASSERT leaves just this lambda, so a failed open is recorded while the test goes on. The
    // file is closed when f goes out of scope, which makes its text complete on disk before a
    // script imports it.
    auto write = [&](const QString& Name, const QByteArray& Text) {
        QFile f(dir.path() + '/' + Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    };
    write("Lib.vb", "function Twice(x)\n  Twice = x * 2\nend function\n");
    write("Lib.cpp", "int Twice(int x) { return x * 2; }\n");
    write("Bad.cpp", "int Twice(int x) { return x * ; }\n");
    // Here an empty Expected means success with the output "8", unlike in the error table of the
    // test above.
    const struct { const char* Dialect; QString Text; QString Expected; } cases[] = {
        {"BasicScript", "imports \"Lib.vb\"\nShowMessage(IntToStr(Twice(4)))\n", ""},
        {"C++Script", "#include \"Lib.cpp\"\n{ ShowMessage(IntToStr(Twice(4))); }\n", ""},
        {"C++Script", "#include \"Bad.cpp\"\n{ }\n", "Bad.cpp: Expression expected @1:31"},
    };
    for (const auto& c : cases) {
        Shown.clear();
        auto s = Make(c.Dialect, c.Text);
        // Has to come before Run, because the imported units are looked up while the script
        // compiles.
        s->SetUnitFolders(dir.path(), dir.path() + "/data");
        const QString r = Run(*s);
        if (c.Expected.isEmpty()) {
            EXPECT_EQ(r, QString()) << c.Text.toStdString();
            EXPECT_EQ(Shown, QStringList{"8"});
        } else {
            // The position belongs to the unit named by ErrorUnit: column 31 is the ';' after "x *
            // " in Bad.cpp, while the including script's first line is just 18 characters long.
            EXPECT_EQ(s->ErrorUnit() + ": " + r, c.Expected);
        }
    }
}

}  // namespace DialectsTest
