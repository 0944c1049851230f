// The script layer in both dialects: the templates as written, a host class registered by its declaration texts
// dispatching by the convention, events that outlive the main body, errors with "line:col", the unit rule, deep
// recursion, the run-line hook (halting a loop, every line in a step run).
#include "app/scripting/engine/JsPrepass.h"
#include "app/scripting/engine/ScriptComponent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ScriptEngineTest {

// A host class as the host objects are written: one call, one get and one set handler.
class TTestHost : public IScriptHost {
public:
    QStringList Calls;
    QString Name = QStringLiteral("start");
    QStringList Lines{QStringLiteral("zero"), QStringLiteral("one")};
    QString ScriptClassName() const override { return QStringLiteral("TTestHost"); }
    QVariant ScriptCall(const QString& N, QVariantList& A) override {
        QStringList args;
        for (const QVariant& v : A) args << v.toString();
        Calls << N + u'(' + args.join(u',') + u')';
        if (N == u"TWICE") {
            A[0] = A[0].toLongLong() * 2;  // var parameter
            return true;
        }
        if (N == u"JOIN") return A[0].toString() + A[1].toString();
        if (N == u"LINES.GET") return Lines.value(A[0].toInt());
        if (N == u"LINES.SET") {
            if (A[0].toInt() >= 0 && A[0].toInt() < Lines.size()) Lines[A[0].toInt()] = A[1].toString();
            return 0;
        }
        if (N == u"FIRE") {
            RaiseEvent(QStringLiteral("OnPing"), this);
            return 0;
        }
        return 0;  // no branch: 0
    }
    QVariant ScriptGet(const QString& N) override { return N == u"NAME" ? QVariant(Name) : QVariant(0); }
    void ScriptSet(const QString& N, const QVariant& V) override { if (N == u"NAME") Name = V.toString(); }
};

struct TScriptFixture : testing::Test {
    TScriptGlobalUnit Unit;
    TTestHost Host;
    QStringList Shown;
    void SetUp() override {
        TScriptClassInfo* c = Unit.AddClass("TTestHost", "TObject");
        ASSERT_TRUE(c->AddMethod("function Twice(var n: Integer): Boolean"));
        ASSERT_TRUE(c->AddMethod("function Join(const a: string; b: string = '-x'): string"));
        ASSERT_TRUE(c->AddMethod("procedure Fire"));
        ASSERT_TRUE(c->AddMethod("procedure Nothing"));
        c->AddProperty("Name", "string");
        c->AddIndexProperty("Lines", "Integer", "string");
        c->AddEvent("OnPing");
        c->Factory = [](const QVariantList&) { return new TTestHost; };
        Unit.AddObject("Host", &Host);
    }
    std::unique_ptr<TScriptComponent> Make(const QString& Dialect, const QString& Source) {
        auto s = std::make_unique<TScriptComponent>(&Unit);
        s->SetSyntaxType(Dialect);
        s->SetLines(Source);
        s->Services.ShowMessage = [this](const QString& M) { Shown << M; };
        return s;
    }
    // Compiles and runs; the error as "message @line:col" when either failed.
    QString Run(TScriptComponent& S) {
        if (!S.Compile()) return S.ErrorMsg() + QStringLiteral(" @") + S.ErrorPos();
        if (!S.Execute()) return S.ErrorMsg() + QStringLiteral(" @") + S.ErrorPos();
        return QString();
    }
};

TEST_F(TScriptFixture, TheTemplatesRunUnchangedWithAndWithoutTheExtensionBlock) {
    const QString pas = "// Pascal script\n\n// Global variables\n\n%1// Enter code here\nbegin\n\nend.\n";
    const QString pasExt = "// This function is called from Qv Quillon to free objects\nprocedure ExitExtension();\n"
                           "begin\n  // Free created objects and added GUI objects\n\nend;\n\n";
    const QString js = "// JScript\n\n// Global variables\n\n%1// Enter code here\n{\n\n}\n";
    const QString jsExt = "// This function is called from Qv Quillon to free objects\nExitExtension()\n{\n"
                          "  // Free created objects and added GUI objects\n\n}\n\n";
    struct { QString Dialect, Text; bool Ext; } cases[] = {
        {"PascalScript", pas.arg(QString()), false}, {"PascalScript", pas.arg(pasExt), true},
        {"JScript", js.arg(QString()), false}, {"JScript", js.arg(jsExt), true}};
    for (const auto& c : cases) {
        auto s = Make(c.Dialect, c.Text);
        EXPECT_EQ(Run(*s), QString()) << c.Text.toStdString();
        EXPECT_EQ(s->HasFunction("ExitExtension"), c.Ext) << c.Text.toStdString();
        s->CallFunction("ExitExtension");
        s->CallFunction("NoSuchFunction");  // nothing happens
        EXPECT_TRUE(s->ErrorMsg().isEmpty());
    }
}

TEST_F(TScriptFixture, AHostClassDispatchesByTheConventionInBothDialects) {
    const QString pas =
        "var n: Integer; r: Boolean;\nbegin\n  n := 21;\n  r := Host.Twice(n);\n  Host.Name := Host.Join('a') + IntToStr(n);\n"
        "  Host.Lines[1] := Host.Lines[0] + '!';\n  Host.Nothing;\n  if r then Host.Name := Host.Name + '+';\nend.";
    const QString js =
        "var n = {value: 21};\nvar r = Host.Twice(n);\nHost.Name = Host.Join('a') + IntToStr(n.value);\n"
        "Host.Lines[1] = Host.Lines[0] + '!';\nHost.Nothing();\nif (r) Host.Name = Host.Name + '+';\n";
    for (const auto& [dialect, text] : {std::pair{"PascalScript", pas}, std::pair{"JScript", js}}) {
        Host.Calls.clear();
        Host.Name = "start";
        Host.Lines = QStringList{"zero", "one"};
        auto s = Make(dialect, text);
        ASSERT_EQ(Run(*s), QString()) << dialect;
        EXPECT_EQ(Host.Calls, (QStringList{"TWICE(21)", "JOIN(a,-x)", "LINES.GET(0)", "LINES.SET(1,zero!)", "NOTHING()"}))
            << dialect;
        EXPECT_EQ(Host.Name, "a-x42+") << dialect;
        EXPECT_EQ(Host.Lines[1], "zero!") << dialect;
    }
}

TEST_F(TScriptFixture, EventsOutliveTheMainBodyAndTwoComponentsShareTheGlobalUnit) {
    auto pas = Make("PascalScript", "var hits: Integer;\nprocedure Ping(Sender: TObject);\nbegin\n  hits := hits + 1;\n"
                                    "  Host.Name := 'pas' + IntToStr(hits);\nend;\nbegin\n  Host.OnPing := Ping;\nend.");
    ASSERT_EQ(Run(*pas), QString());
    Host.RaiseEvent("OnPing");
    Host.RaiseEvent("OnPing");
    EXPECT_EQ(Host.Name, "pas2");
    // A second component sees the same object and takes the event over.
    auto js = Make("JScript", "var hits = 0;\nHost.OnPing = function(sender) { hits++; Host.Name = 'js' + hits + sender.Name; };\n");
    ASSERT_EQ(Run(*js), QString());
    Host.RaiseEvent("OnPing", &Host);
    EXPECT_EQ(Host.Name, "js1pas2");
    // Cleared: its handler is gone, raising does nothing.
    js->Clear();
    Host.RaiseEvent("OnPing");
    EXPECT_EQ(Host.Name, "js1pas2");
}

TEST_F(TScriptFixture, ErrorsCarryMessageUnitAndLineCol) {
    QTemporaryDir dir;
    for (const auto& [name, text] : {std::pair{"/Helpers.pas", "procedure Helper;\nbegin\n  x := 1;\nend;\n"},
                                     std::pair{"/Deep.pas", "procedure Deep;\nbegin\n  Deep;\nend;\n"}}) {
        QFile unit(dir.path() + name);
        ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
        unit.write(text);
    }
    struct { const char* Dialect; QString Text; QString Error; QString Unit; } cases[] = {
        {"PascalScript", "begin\n  Foo := 1;\nend.", "Unknown identifier: Foo @2:3", ""},
        {"PascalScript", "var x: Integer;\nbegin\n  x := ;\nend.", "Expression expected @3:8", ""},
        {"PascalScript", "uses 'Helpers.pas';\nbegin\nend.", "Unknown identifier: x @3:3", "Helpers.pas"},
        // a fault in a unit's bare procedure call is the unit's
        {"PascalScript", "uses 'Deep.pas';\nbegin\n  Deep;\nend.", "Stack overflow: too deep recursion in 'Deep' @3:3", "Deep.pas"},
        {"PascalScript", "uses '../x.pas';\nbegin\nend.", "", ""},
        {"PascalScript", "uses '/etc/x';\nbegin\nend.", "", ""},
        {"PascalScript", "var s: string;\nbegin\n  s := 'abc\nend.", "Unterminated string @3:8", ""},
        {"PascalScript", "begin\n  CreateOleObject('Word.Application');\nend.", "CreateOleObject is not available @2:3", ""},
        {"PascalScript", "var a: Integer;\nbegin\n  a := 0;\n  a := 1 div a;\nend.", "Division by zero @4:10", ""},
        {"PascalScript", "begin\n  ShowMessage(" + QString(5000, u'(') + "1" + QString(5000, u')') + ");\nend.", "", ""},
        {"JScript", "var a = 1;\nvar b = ;\n", "", ""},
        {"JScript", "var a = 1;\nnoSuchThing();\n", "", ""},
    };
    for (const auto& c : cases) {
        auto s = Make(c.Dialect, c.Text);
        s->SetUnitFolders(dir.path(), QString());
        const QString r = Run(*s);
        EXPECT_FALSE(r.isEmpty()) << c.Text.toStdString();
        if (!c.Error.isEmpty()) EXPECT_EQ(r, c.Error) << c.Text.toStdString();
        EXPECT_EQ(s->ErrorUnit(), c.Unit) << c.Text.toStdString();
    }
    // JScript names the line of its fault; as column the engine's for a syntax error, in the script's own text
    // (not the wrapper's or the run-line calls' put in before it), else the unknown name or member the message
    // names, else where the line's text begins.
    const struct {
        const char* Text;
        const char* Pos;
        const char* Message;
    } jsCases[] = {
        {"var a = 1;\n\nnoSuchThing();\n", "3:1", "noSuchThing is not defined"},
        {"var a = 1;\n\n  var b = a + noSuchThing;\n", "3:15", "noSuchThing is not defined"},
        {"var a = 1;\n    throw new Error('bad');\n", "2:5", "bad"},
        {"var a = 1;\n\t var b = ;\n", "2:11", "Expected token 'numeric literal'"},
        {"var a = 1;\nvar q = 2;\nvar b = (a + ;\n", "3:14", "Expected token 'numeric literal'"},
        {"var b = (a + ;\n", "1:14", "Expected token 'numeric literal'"},
        {"{\n  var a = 1;\n  var b = (a + ;\n}\n", "3:16", "Expected token 'numeric literal'"},
        {"ExitExtension()\n{ var x = ; }\n", "2:11", "Expected token 'numeric literal'"},
        {"var a = {};\n  var b = a.x.y;\n", "2:15", "Cannot read property 'y' of undefined"},
        {"var d;\nd.EndUndo();\n", "2:3", "Cannot call method 'EndUndo' of undefined"},
    };
    for (const auto& c : jsCases) {
        auto js = Make("JScript", c.Text);
        Run(*js);
        EXPECT_EQ(js->ErrorPos(), c.Pos) << c.Text;
        EXPECT_EQ(js->ErrorMsg(), c.Message) << c.Text;
    }
    // The unit rule refuses paths out of the two folders.
    QString text, err;
    TScriptComponent c(&Unit);
    c.SetUnitFolders(dir.path(), QString());
    for (const char* bad : {"../x.pas", "/etc/passwd", "a/../../x.pas", "C:\\x.pas"}) EXPECT_FALSE(c.LoadUnit(bad, text, err)) << bad;
    EXPECT_TRUE(c.LoadUnit("Helpers.pas", text, err));
}

TEST_F(TScriptFixture, UnboundedRecursionIsAScriptErrorInBothDialects) {
    auto pas = Make("PascalScript", "procedure R(n: Integer);\nbegin\n  R(n + 1);\nend;\nbegin\n  R(0);\nend.");
    EXPECT_TRUE(Run(*pas).startsWith("Stack overflow")) << Run(*pas).toStdString();
    auto js = Make("JScript", "function r(n) { return r(n + 1); }\nr(0);\n");
    EXPECT_FALSE(Run(*js).isEmpty());
}

TEST_F(TScriptFixture, TheLineHookHaltsEndlessLoopsAndSeesEveryLineInAStepRun) {
    for (const auto& [dialect, text] :
         {std::pair{"PascalScript", QString("procedure ExitExtension;\nbegin\n  Host.Name := 'exited';\nend;\n"
                                            "begin\n  while True do\n  begin\n  end;\nend.")},
          std::pair{"PascalScript", QString("procedure ExitExtension;\nbegin\n  Host.Name := 'exited';\nend;\n"
                                            "begin\n  while True do;\nend.")},
          std::pair{"PascalScript", QString("procedure ExitExtension;\nbegin\n  Host.Name := 'exited';\nend;\n"
                                            "var n: Integer;\nbegin\n  while True do n := n + 1;\nend.")},
          std::pair{"JScript", QString("function ExitExtension() { Host.Name = 'exited'; }\nwhile (true) {}\n")},
          std::pair{"JScript", QString("function ExitExtension() { Host.Name = 'exited'; }\nvar n = 0;\nwhile (true) n++;\n")},
          std::pair{"BasicScript", QString("sub ExitExtension\n  Host.Name = \"exited\"\nend sub\ndo\nloop\n")},
          std::pair{"C++Script", QString("void ExitExtension() { Host.Name = \"exited\"; }\nfor (;;);\n")}}) {
        auto s = Make(dialect, text);
        int calls = 0;
        s->OnRunLine = [&](TScriptComponent* C, const QString&, int, int) {
            if (++calls == 50) {
                C->CallFunction("ExitExtension");
                C->Terminate();
            }
        };
        Host.Name.clear();
        ASSERT_TRUE(s->Compile()) << s->ErrorMsg().toStdString();
        EXPECT_FALSE(s->Execute());
        EXPECT_TRUE(s->ErrorMsg().isEmpty()) << s->ErrorMsg().toStdString();
        EXPECT_FALSE(s->IsRunning());
        EXPECT_EQ(Host.Name, "exited") << dialect;
    }
    // A step run: every line that starts a statement, in order.
    for (const auto& [dialect, text] :
         {std::pair{"PascalScript", QString("var i: Integer;\nbegin\n  i := 1;\n  i := i + 1;\n  Host.Name := 'x';\nend.")},
          std::pair{"JScript", QString("var i = 1;\ni = i + 1;\nif (i > 1) {\n  Host.Name = 'x';\n}\n")}}) {
        auto s = Make(dialect, text);
        s->StepMode = true;
        QList<int> lines;
        s->OnRunLine = [&](TScriptComponent*, const QString&, int Line, int) { if (lines.isEmpty() || lines.back() != Line) lines << Line; };
        ASSERT_EQ(Run(*s), QString());
        const QList<int> expected = QString(dialect) == "JScript" ? QList<int>{1, 2, 3, 4} : QList<int>{2, 3, 4, 5};
        EXPECT_EQ(lines, expected) << dialect;
    }
}

TEST_F(TScriptFixture, PascalStatementsAndBuiltinsGiveTheDialectsResults) {
    auto s = Make("PascalScript", R"(
const Max = 10;
var i, sum: Integer; s, t: string; a: array[1..3] of Integer; f: Double;
function Fact(n: Integer): Integer;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;
procedure Bump(var x: Integer; by: Integer = 5);
begin
  x := x + by;
end;
begin
  for i := 1 to Max do
    if i mod 2 = 0 then sum := sum + i;
  i := 0;
  repeat Inc(i) until i >= 3;
  while i > 0 do begin s := s + IntToStr(i); i := i - 1; end;
  case sum of
    1..10: t := 'small';
    30: t := 'thirty';
  else t := 'other';
  end;
  a[2] := 7;
  Bump(sum);
  try
    RaiseException('boom');
  except
    t := t + ExceptionMessage;
  end;
  try
    f := 1 / 0;
  except
    on E: Exception do t := t + '/' + E.Message;
  end;
  Host.Name := IntToStr(sum) + ',' + s + ',' + t + ',' + IntToStr(a[2]) + ',' + IntToStr(Fact(5)) + ',' +
    Copy('abcdef', 2, 3) + ',' + IntToStr(Pos('c', 'abc')) + ',' + Format('%d-%s', [3, 'x']) + ',' + UpperCase('q');
  if 3 in [1, 3, 5] then Host.Name := Host.Name + ',in';
end.
)");
    ASSERT_EQ(Run(*s), QString());
    EXPECT_EQ(Host.Name, "35,321,thirtyboom/Division by zero,7,120,bcd,3,3-x,Q,in");
    // Script-side Create and Free: the object belongs to the component.
    auto c = Make("PascalScript", "var o: TTestHost;\nbegin\n  o := TTestHost.Create;\n  o.Name := 'mine';\n"
                                  "  Host.Name := o.Name;\n  o.Free;\n  Host.Free;\nend.");
    ASSERT_EQ(Run(*c), QString());
    EXPECT_EQ(Host.Name, "mine");
    EXPECT_TRUE(IScriptHost::Alive(&Host));  // a global object ignores Free
}

// "s := s + e" grows the string where it is: what the script sees stays as before, also where another variable
// shares the string, the right side reads the same variable, or a routine on the right side changes it.
// An index counts from the array's declared low bound whatever the index expression holds: a variable, a sum,
// another array's element or a call.
TEST_F(TScriptFixture, PascalArrayIndexesCountFromTheLowBoundForComputedIndexes) {
    auto s = Make("PascalScript", R"(
var a: array[1..3] of Integer; b: array[0..1] of Integer; i: Integer;
function Two: Integer;
begin
  Result := 2;
end;
begin
  a[1] := 10; a[2] := 20; a[3] := 30;
  b[0] := 3; b[1] := 1;
  i := 2;
  a[i + 1] := a[i + 1] + 3;
  Host.Name := IntToStr(a[i]) + ',' + IntToStr(a[i + 1]) + ',' + IntToStr(a[b[0]]) + ',' + IntToStr(a[b[1]]) + ',' +
    IntToStr(a[Two]) + ',' + IntToStr(a[2]);
end.
)");
    ASSERT_EQ(Run(*s), QString());
    EXPECT_EQ(Host.Name, "20,33,33,10,20,20");
}

TEST_F(TScriptFixture, AppendsInPlaceKeepTheirMeaningInTheTreeDialects) {
    struct { const char* Dialect; const char* Text; } cases[] = {
        {"PascalScript", R"(var s, t: string; n: Integer;
function Bump(x: string): string;
begin
  s := 'lost';
  Result := x;
end;
begin
  s := 'ab';
  t := s;
  s := s + 'c';
  s := s + s;
  s := s + IntToStr(7) + Host.Lines[1];
  n := 1;
  n := n + 2;
  s := s + Bump('!');
  Host.Name := s + '|' + t + '|' + IntToStr(n);
end.)"},
        {"BasicScript", R"(dim s, t, n
function Bump(x)
  s = "lost"
  Bump = x
end function
s = "ab"
t = s
s = s & "c"
s = s + s
s = s & IntToStr(7) & Host.Lines[1]
n = 1
n = n + 2
s = s & Bump("!")
Host.Name = s & "|" & t & "|" & IntToStr(n)
)"},
        {"C++Script", R"(string s, t;
int n;
string Bump(string x) {
  s = "lost";
  return x;
}
{
  s = "ab";
  t = s;
  s += "c";
  s = s + s;
  s = s + IntToStr(7) + Host.Lines[1];
  n = 1;
  n += 2;
  s = s + Bump("!");
  Host.Name = s + "|" + t + "|" + IntToStr(n);
}
)"},
    };
    for (const auto& c : cases) {
        Host.Name.clear();
        auto s = Make(c.Dialect, c.Text);
        ASSERT_EQ(Run(*s), QString()) << c.Dialect;
        EXPECT_EQ(Host.Name, "abcabc7one!|ab|3") << c.Dialect;
    }
}

// A host whose Lines also come all at once, as the document's do; Append and Swap change what the script reads
// through a call.
class TWholeLinesHost : public TTestHost {
public:
    int Snapshots = 0;
    TScriptGlobalUnit* Unit = nullptr;
    TTestHost* Other = nullptr;
    QString ScriptClassName() const override { return QStringLiteral("TWholeLinesHost"); }
    QVariant ScriptCall(const QString& N, QVariantList& A) override {
        if (N == u"APPEND") {
            Lines << A.value(0).toString();
            return 0;
        }
        if (N == u"SWAP") {
            Unit->AddObject("Other", Other);
            return 0;
        }
        return TTestHost::ScriptCall(N, A);
    }
    bool ScriptIndexedStrings(const QString& N, qint64& Count, QStringList* Values) override {
        if (N != u"LINES") return false;
        Count = Lines.size();
        if (Values) {
            ++Snapshots;
            *Values = Lines;
        }
        return true;
    }
};

// An event the line hook delivers, as the window's event passes do, changing a line behind the script's back.
class TLineChanger : public QObject {
public:
    TWholeLinesHost* Host = nullptr;
    bool event(QEvent* E) override {
        if (E->type() != QEvent::User) return QObject::event(E);
        Host->Lines[7] = "by event";
        return true;
    }
};

TEST_F(TScriptFixture, JScriptLoopsOverLinesReadThemAtOnceAndStillSeeEveryChange) {
    TWholeLinesHost host;
    TTestHost first, second;
    first.Name = "first", second.Name = "second";
    host.Unit = &Unit, host.Other = &second;
    host.Lines.clear();
    for (int i = 0; i < 2000; ++i) host.Lines << QStringLiteral("L%1").arg(i);
    TScriptClassInfo* c = Unit.AddClass("TWholeLinesHost", "TTestHost");
    ASSERT_TRUE(c->AddMethod("procedure Append(const s: string)"));
    ASSERT_TRUE(c->AddMethod("procedure Swap"));
    Unit.AddObject("Doc", &host);
    Unit.AddObject("Other", &first);
    TLineChanger changer;
    changer.Host = &host;
    auto s = Make("JScript", R"(
function scan() { var n = 0; for (var i = 0; i < 2000; i++) n += Doc.Lines[i].length; return n; }
// Reads that are no element of the lines answer as single reads do, before and after a loop took them all.
function odd() { return [Doc.Lines[5], Doc.Lines["05"], Doc.Lines[2000], Doc.Lines[-1], Doc.Lines.length, Doc.Lines.push,
                         "3" in Doc.Lines, Object.keys(Doc.Lines).length].join("|"); }
var out = [odd()];
scan(); scan();
out.push(odd());
Doc.Lines[5] = "set";
out.push(Doc.Lines[5]);
scan();
Doc.Append("tail");
out.push(Doc.Lines[2000]);
scan();
out.push(Other.Name);
Doc.Swap();
out.push(Other.Name);
scan();
for (var k = 0; k < 3000; k++) {}
out.push(Doc.Lines[7]);
Doc.Name = out.join(",");
)");
    // The hook delivers one event in the empty loop (its line), as the window's event passes do.
    const int loopLine = int(s->Lines().left(s->Lines().indexOf("for (var k")).count(u'\n')) + 1;
    bool delivered = false;
    s->OnRunLine = [&](TScriptComponent*, const QString&, int Line, int) {
        if (Line != loopLine || delivered) return;
        delivered = true;
        QEvent e(QEvent::User);
        QCoreApplication::sendEvent(&changer, &e);
    };
    ASSERT_EQ(Run(*s), QString());
    EXPECT_TRUE(delivered);
    const QString odd = "L5|L5|||L0|L0|false|0";
    EXPECT_EQ(host.Name, odd + ',' + odd + ",set,tail,first,second,by event");
    // One snapshot after each change: the two first loops share one, and the hook's runs without events drop none.
    EXPECT_EQ(host.Snapshots, 4);
    Unit.RemoveObject("Doc");
    Unit.RemoveObject("Other");
}

TEST(JsPrepass, KeepsLinesStringsRegexAndTemplatesAndMakesBareDeclarationsFunctions) {
    QString err;
    int line = 0;
    struct { QString In, Out; } cases[] = {
        {"a = 1;\nb = 2;", "H(1);a = 1;\nH(2);b = 2;"},
        {"ExitExtension()\n{\n}", "H(1);function ExitExtension()\n{H(2);\n}"},
        {"s = '{ x; }';\nr = /[;{]/g;", "H(1);s = '{ x; }';\nH(2);r = /[;{]/g;"},
        {"t = `a${ {b:1}.b }\nc`;", "H(1);t = `a${ {b:1}.b }\nc`;"},
        {"o = {\n  a: 1,\n  b: 2\n};", "H(1);o = {\n  a: 1,\n  b: 2\n};"},
        {"if (x) {\n  y();\n} else {\n  z();\n}", "H(1);if (x) {H(1);\n  H(2);y();\n} else {H(3);\n  H(4);z();\n}"},
        {"while (true) {}", "H(1);while (true) {H(1);}"},
        // Loops whose bodies have no block reach the hook through their conditions.
        {"while (true) n++;", "H(1);while (H(1), true) n++;"},
        {"for (;;) n++;", "H(1);for (;H(1), true;) n++;"},
        {"for (i = 0; i < 3; i++) n++;\nfor (k in o) n++;", "H(1);for (i = 0;H(1),  i < 3; i++) n++;\nH(2);for (k in o) n++;"},
        {"do n++; while (n < 3);", "H(1);do n++; while (H(1), n < 3);"},
        {"// c\n/* d\n*/ x = 1;", "// c\n/* d\n*/ H(3);x = 1;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsPrepass(c.In, "H(%1);", err, line), c.Out) << c.In.toStdString();
        EXPECT_EQ(c.Out.count(u'\n'), c.In.count(u'\n'));
    }
    EXPECT_TRUE(JsPrepass("s = 'open\n", "H(%1);", err, line).isEmpty());
    EXPECT_EQ(line, 1);
}

// A run again takes the last snapshot's strings where they are unchanged: what changed between the runs, a few
// lines, most of them or their number, is what the next run reads.
TEST_F(TScriptFixture, JScriptRunsAgainReadTheLinesAsTheyAreNow) {
    TWholeLinesHost host;
    host.Lines.clear();
    for (int i = 0; i < 2000; ++i) host.Lines << QStringLiteral("L%1").arg(i);
    Unit.AddClass("TWholeLinesHost", "TTestHost");
    Unit.AddObject("Doc", &host);
    auto s = Make("JScript", "var a = [];\nfor (var i = 0; Doc.Lines[i] !== ''; i++) a.push(Doc.Lines[i]);\nDoc.Name = a.join();\n");
    ASSERT_TRUE(s->Compile());
    const std::function<void(QStringList&)> changes[] = {
        [](QStringList&) {},
        [](QStringList& l) { l[7] = "seven", l[1999] = "last"; },
        [](QStringList& l) { for (int i = 0; i < l.size(); i += 2) l[i] = QStringLiteral("even%1").arg(i); },
        [](QStringList& l) { l.removeLast(); },
        [](QStringList& l) { l << "new" << "newer"; },
    };
    for (size_t k = 0; k < std::size(changes); ++k) {
        changes[k](host.Lines);
        ASSERT_TRUE(s->Execute()) << s->ErrorMsg().toStdString();
        EXPECT_EQ(host.Name, host.Lines.join(u',')) << k;
    }
    EXPECT_EQ(host.Snapshots, 5);
    Unit.RemoveObject("Doc");
}

// The main body runs as a function made at compile time (fast lookups), or evaluated where the script makes proxies
// of its own: either way an error names the script's line, also one the host raises under the bridge's frames.
TEST_F(TScriptFixture, JScriptErrorsNameTheScriptsLineAndLengthReadsAnswerAsBefore) {
    struct { const char* Text; const char* Error; const char* Name; } cases[] = {
        {"var a = 1;\nHost.Nope = 3;\n", "Unknown property 'Nope' of TTestHost @2:6", "start"},
        {"var a = 1;\n\nHost.Lines = 3;\n", "Unknown property 'Lines' of TTestHost @3:6", "start"},
        {"var a = 1;\n\n\nHost.Twice();\n", "Not enough actual parameters for 'Twice' @4:1", "start"},
        {"var a = 1;\n  IntToStr();\n", "Wrong number of parameters for 'IntToStr' @2:3", "start"},
        {"var a = 1;\nfunction f() {\n  return g();\n}\n\nf();\n", "g is not defined @3:10", "start"},
        // "length" of a host object and of an index property, as a constant member and by name
        {"var k = 'length';\nHost.Name = [Host.length, Host.Lines.length, Host.Lines['length'], Host.Lines[k]].join('|');\nnoSuch();\n",
         "noSuch is not defined @3:1", "|zero|zero|zero"},
        {"var p = new Proxy([1, 2], {});\nHost.Name = p.length + '|' + Host.Lines.length;\nHost.Nope = 1;\n",
         "Unknown property 'Nope' of TTestHost @3:6", "2|zero"},
    };
    for (const auto& c : cases) {
        Host.Name = "start";
        Host.Lines = QStringList{"zero", "one"};
        auto js = Make("JScript", c.Text);
        EXPECT_EQ(Run(*js), c.Error) << c.Text;
        EXPECT_EQ(Host.Name, c.Name) << c.Text;
    }
}

// Every call, assignment and element write empties the script's caches of the global objects; a script that uses
// several of them makes any number of such changes (the engine's stack ran out after about 127 of them).
TEST_F(TScriptFixture, JScriptMakesAnyNumberOfChangesThroughSeveralGlobals) {
    TTestHost a, b;
    Unit.AddObject("A", &a);
    Unit.AddObject("B", &b);
    const struct {
        const char* Loop;
        QString A, B;
    } cases[] = {
        {"A.Twice(n); n.value = 1; B.Nothing();", "start", "start"},
        {"A.Name = 'a' + i; B.Name = 'b' + i;", "a9999", "b9999"},
        {"A.Lines[1] = 'a' + i; B.Lines[0] = A.Lines[1];", "start", "start"},
    };
    for (const auto& c : cases) {
        a.Name = b.Name = "start";
        a.Calls.clear();
        auto s = Make("JScript", QStringLiteral("var n = {value: 1};\nfor (var i = 0; i < 10000; i++) { %1 }\n"
                                                "Host.Name = 'done ' + i;\n").arg(c.Loop));
        EXPECT_EQ(Run(*s), QString()) << c.Loop;
        EXPECT_EQ(Host.Name, "done 10000") << c.Loop;
        EXPECT_EQ(a.Name, c.A) << c.Loop;
        EXPECT_EQ(b.Name, c.B) << c.Loop;
    }
    EXPECT_EQ(a.Lines[1], "a9999");
    EXPECT_EQ(b.Lines[0], "a9999");
}

}  // namespace ScriptEngineTest
