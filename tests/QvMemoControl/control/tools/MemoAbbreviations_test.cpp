// Abbreviations, snippets and clip stops on the full editor, driven by real key events offscreen: a test host
// expands from a fixed table through ExtractAbbreviationAtCursor and InsertExpandedAbbreviation, the way the
// program's abbreviation engine does; the tag test of the extraction goes through the expression service.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvSyntax.h"
#include "common/QvPcre.h"
#include "platform/ColorMath.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QScrollBar>

namespace MemoAbbreviationsTest {

// The expression service over the program's engine, as the document editors have it; bLimited stands for an
// engine that gave up at its limits (it answers no match).
struct TPcreService {
    QString subject;
    bool bLimited = false;
    void Bind(TQvCustomMemo& m)
    {
        m.OnRegExSubject = [this](const QChar* b, int len) { subject = QString(b, len); };
        m.OnRegExMatch = [this](const QString& pattern, int index, QString& found, int& pos) {
            found.clear();
            pos = -1;
            QvPcre re;
            if (bLimited || !re.Compile(pattern)) return;
            const QvPcre::Result r = re.Match(subject, std::max(0, index));
            if (!r.matched()) return;
            pos = int(r.start()) + 1;
            found = subject.mid(r.start(), r.length());
        };
    }
};

class TAbbrevMemo : public TQvMemo {
public:
    TAbbrevMemo()
    {
        SetFont(TestFont());
        resize(600, 400);
        SetHasLoaded(true);
        SetAllowMultiEditMode(true);
        pcre.Bind(*this);
        OnExpandAbbreviationAtCursor = [this](QObject*, bool& expanded) {
            ++hostCalls;
            const QString a = ExtractAbbreviationAtCursor(true);
            if (table.contains(a)) expanded = InsertExpandedAbbreviation(table.value(a), false);
        };
        show();
        activateWindow();
        setFocus();
        QApplication::processEvents();
    }
    void SetTextAt(const QStringList& lines, int x, int y)
    {
        SetText(lines.join(QStringLiteral("\r\n")));
        SetTextCursor(x, y, true);
    }
    QStringList AllLines() const
    {
        QStringList l;
        for (int i = 0; i < LineCount(); ++i) l << LineText(i);
        return l;
    }
    QPoint Caret() const { return {CurX(), CurY()}; }
    QString Sel() const { return Selection(); }
    void Key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(this, k, mods); }
    void Type(const QString& s) { QTest::keyClicks(this, s); }
    int Carets() const { return int(FMultiCursorList.size()); }
    // The expansions as they reach the clip, when recording; the clip itself runs either way.
    void ExpandClip(const QString& AName, const QString& AValue, int ATabs) override
    {
        clips << std::make_tuple(AName, AValue, ATabs);
        TQvMemo::ExpandClip(AName, AValue, ATabs);
    }
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void LoadCpp()
    {
        TQvSyntax().LoadStyleFromFile(&ActiveSyntax(), QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"),
                                      QStringLiteral("C++"));
    }
    TPcreService pcre;
    QMap<QString, QString> table;
    int hostCalls = 0;
    QList<std::tuple<QString, QString, int>> clips;
};

const QString kLiExpansion = QStringLiteral("<div>\r\n\t<ul>\r\n\t\t<li>|</li>\r\n\t\t<li>|</li>\r\n\t\t<li>|</li>\r\n\t</ul>\r\n</div>");

TEST(Abbreviations, ExtractionTakesTheAbbreviationLeftOfTheCaret)
{
    TAbbrevMemo m;
    struct Case { QString line, abbr; };
    const Case cases[] = {
        {"div>ul>li*3", "div>ul>li*3"},
        {"<p>text</p>ul", "ul"},            // the ">" closes a complete tag
        {"a( b)", ""},                      // stops at the blank, the parenthesis left open
        {"x a[title=\"a b\"]", "a[title=\"a b\"]"},   // anything inside brackets belongs to it
        {"p>span{hi there}+b", "p>span{hi there}+b"},
        {"x = ul.nav#top", "ul.nav#top"},
        {"text ", ""},
        {"(ul>li)*2", "(ul>li)*2"},
    };
    for (const Case& c : cases) {
        m.SetTextAt({c.line}, int(c.line.size()), 0);
        EXPECT_EQ(m.ExtractAbbreviationAtCursor(false), c.abbr) << c.line.toStdString();
    }
    // With the selection set: the abbreviation is selected, the caret stays at its end.
    m.SetTextAt({QStringLiteral("x ul>li")}, 7, 0);
    EXPECT_EQ(m.ExtractAbbreviationAtCursor(true), QStringLiteral("ul>li"));
    EXPECT_EQ(m.Sel(), QStringLiteral("ul>li"));
    EXPECT_EQ(m.Caret(), QPoint(7, 0));
    // A service that gives up counts as no match: the ">" stays in the abbreviation.
    m.pcre.bLimited = true;
    m.SetTextAt({QStringLiteral("<p>text</p>ul")}, 13, 0);
    EXPECT_EQ(m.ExtractAbbreviationAtCursor(false), QStringLiteral("p>ul"));
}

TEST(Abbreviations, PlaceholdersBecomeStops)
{
    // An expansion goes in with its defaults and keeps its stops as places: the first is selected (at all its
    // places as carets when its number stands at several), the rest wait for Tab; nothing of a marker is in the
    // text. With the lines' marks edited together each line's marks count from 1.
    struct Case {
        QString text;
        bool multiCaretTabs;
        int column;
        QString inserted;  // the text as it goes in
        QString selected;  // the first stop's default, selected
        size_t waiting;    // stops left for Tab
        int carets;        // the first stop's carets, when at several places
    };
    const Case cases[] = {
        {"${1:name} ${2} |", false, 0, "name  ", "name", 2, 0},
        {"<ul>\r\n\t<li>|</li>\r\n</ul>", false, 4, "    <ul>\r\n        <li></li>\r\n    </ul>", "", 1, 0},  // the end waits
        {"a|\r\nb|", true, 0, "a\r\nb", "", 1, 2},       // the end waits behind the carets
        {"a| |\r\nb|", true, 0, "a \r\nb", "", 2, 2},    // the first line's second mark is stop 2
        {"x ${2:b} |", false, 0, "x b ", "b", 1, 0},
        {"p ${1:a} \\| ${1:a}", false, 0, "p a | a", "", 1, 2},  // one number twice: carets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TAbbrevMemo m;
        m.SetTabSize(4);
        m.SetTabAsSpaces(true);
        m.SetTextAt({QString(c.column, u' ')}, c.column, 0);
        EXPECT_TRUE(m.InsertExpandedAbbreviation(c.text, c.multiCaretTabs));
        EXPECT_TRUE(m.clips.isEmpty());
        EXPECT_EQ(m.AllLines().join("\r\n"), c.inserted);
        EXPECT_EQ(m.Sel(), c.selected);
        EXPECT_EQ(m.SnippetStops().size(), c.waiting);
        EXPECT_EQ(m.MultiEditMode(), c.carets > 0);
        if (c.carets > 0) {
            EXPECT_EQ(m.Carets(), c.carets);
        }
    }
    // A stop number that is no whole number inserts nothing.
    TAbbrevMemo m;
    m.SetTextAt({QStringLiteral("x")}, 1, 0);
    EXPECT_FALSE(m.InsertExpandedAbbreviation(QStringLiteral("a ${name} b"), false));
    EXPECT_FALSE(m.InsertSnippet(QStringLiteral("${v:x}")));
    EXPECT_TRUE(m.clips.isEmpty());
    EXPECT_EQ(m.AllLines(), QStringList{"x"});
}

// A language server's snippet goes in with its placeholders' defaults as text, never as markers: the first stop
// is selected, Tab selects the next ones in the order of their numbers ($0 last), and then Tab is a tab again.
TEST(Abbreviations, ServerSnippetsGoInWithTheirDefaultsAndTabWalksTheStops)
{
    struct Case {
        QString text;
        int column;
        QStringList lines;
        QStringList selected;  // the first stop's text, then each Tab's (empty: the caret alone there)
        QList<QPoint> carets;  // the caret at each of them
    };
    const Case cases[] = {
        {"add(${1:int a}, ${2:int b})$0", 0, {"add(int a, int b)"}, {"int a", "int b", ""}, {{9, 0}, {16, 0}, {17, 0}}},
        {"foo($1, $2)$0", 2, {"  foo(, )"}, {"", "", ""}, {{6, 0}, {8, 0}, {9, 0}}},
        {"a($1)\r\n$0\r\nb", 0, {"a()", "", "b"}, {"", ""}, {{2, 0}, {0, 1}}},
        {"${1|x,y|} ${2:v} $12", 0, {"x v "}, {"x", "v", ""}, {{1, 0}, {3, 0}, {4, 0}}},
        {"${2:second} ${1:first}", 0, {"second first"}, {"first", "second"}, {{12, 0}, {6, 0}}},
        {"f(${1:x = ${2:0}})", 0, {"f(x = 0)"}, {"x = 0", "0"}, {{7, 0}, {7, 0}}},
        {"\\$1 \\} $$", 0, {"$1 } $$"}, {}, {}},
        {"\tx($1)\r\n\ty", 2, {"      x()", "      y"}, {""}, {{8, 0}}},
        {"${1 no close", 0, {"${1 no close"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TAbbrevMemo m;
        m.SetTabSize(4);
        m.SetTabAsSpaces(true);
        m.SetTextAt({QString(c.column, u' ')}, c.column, 0);
        ASSERT_TRUE(m.InsertSnippet(c.text));
        EXPECT_TRUE(m.clips.isEmpty()) << "no clip markers";
        EXPECT_EQ(m.AllLines(), c.lines);
        for (int i = 0; i < c.selected.size(); ++i) {
            if (i > 0) m.Key(Qt::Key_Tab);
            EXPECT_EQ(m.Sel(), c.selected[i]) << i;
            EXPECT_EQ(m.Caret(), c.carets[i]) << i;
        }
        EXPECT_TRUE(m.SnippetStops().empty());
        EXPECT_EQ(m.AllLines(), c.lines) << "Tab only walked";
    }
    // A mirror of a stop is edited with it, as a second caret.
    {
        TAbbrevMemo m;
        m.SetTextAt({QString()}, 0, 0);
        ASSERT_TRUE(m.InsertSnippet(QStringLiteral("f(${1:x}, $1)$0")));
        EXPECT_EQ(m.AllLines(), QStringList{"f(x, )"});
        EXPECT_TRUE(m.MultiEditMode());
        EXPECT_EQ(m.Carets(), 2);
        m.Type(QStringLiteral("ab"));
        EXPECT_EQ(m.AllLines(), QStringList{"f(ab, ab)"});
        m.Key(Qt::Key_Tab);
        EXPECT_FALSE(m.MultiEditMode());
        EXPECT_EQ(m.Caret(), QPoint(9, 0));
    }
    // Typing in the first stop moves the next one; the caret leaving the snippet, or its stop's text edited, ends
    // the walk, and Tab is a tab again.
    const struct {
        const char* name;
        std::function<void(TAbbrevMemo&)> meanwhile;
        QString selected;
    } walks[] = {
        {"typed in the first stop", [](TAbbrevMemo& m) { m.Type("123"); }, "int b"},
        {"a line typed in it", [](TAbbrevMemo& m) { m.Type("1"); m.Key(Qt::Key_Return); }, "int b"},
        {"the caret on another line", [](TAbbrevMemo& m) { m.Key(Qt::Key_Down); }, ""},
        {"the next stop edited", [](TAbbrevMemo& m) {
             m.SetTextCursor(16, 0, true);  // after its "b"
             m.Key(Qt::Key_Backspace);
         }, ""},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.name);
        TAbbrevMemo m;
        m.SetTextAt({QString(), QStringLiteral("last")}, 0, 0);
        ASSERT_TRUE(m.InsertSnippet(QStringLiteral("add(${1:int a}, ${2:int b})")));
        w.meanwhile(m);
        m.Key(Qt::Key_Tab);
        EXPECT_EQ(m.Sel(), w.selected) << m.AllLines().join('|').toStdString();
        if (w.selected.isEmpty()) EXPECT_TRUE(m.SnippetStops().empty());
    }
}

TEST(Abbreviations, CssPropertyGetsItsColonAndValueMark)
{
    TAbbrevMemo m;
    struct Case { QString line; int caret; QString abbr, result; };
    const Case cases[] = {
        {"  color", 7, "color", "color: |;"},
        {"  color:", 7, "color", "color |;"},        // a colon right of the caret, no semicolon near
        {"  color: ;", 7, "color", "color"},         // both right of the caret
        {"  color     ;", 7, "color", "color: |;"},  // the semicolon too far away
        {"  colour", 8, "color", ""},                // not ending at the caret
    };
    for (const Case& c : cases) {
        m.SetTextAt({c.line}, c.caret, 0);
        EXPECT_EQ(m.ExpandCSSProperty(c.abbr), c.result) << c.line.toStdString();
    }
}

TEST(ClipStops, TabExpandsStepsThroughTheStopsAndTypesNoTab)
{
    TAbbrevMemo m;
    m.SetTabAsSpaces(false);
    m.table.insert(QStringLiteral("div>ul>li*3"), kLiExpansion);
    m.SetTextAt({QStringLiteral("div>ul>li*3")}, 11, 0);
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.hostCalls, 1);
    // No marker of a stop is in the text: the stops are places.
    const QStringList empty{"<div>", "\t<ul>", "\t\t<li></li>", "\t\t<li></li>", "\t\t<li></li>", "\t</ul>", "</div>"};
    EXPECT_EQ(m.AllLines(), empty);
    EXPECT_EQ(m.Caret(), QPoint(6, 2));
    EXPECT_EQ(m.SnippetStops().size(), 3u);  // the other two items, then the expansion's end
    m.Type(QStringLiteral("one"));
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Caret(), QPoint(6, 3));
    m.Type(QStringLiteral("two"));
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Caret(), QPoint(6, 4));
    m.Type(QStringLiteral("three"));
    EXPECT_EQ(m.AllLines(), (QStringList{"<div>", "\t<ul>", "\t\t<li>one</li>", "\t\t<li>two</li>", "\t\t<li>three</li>",
                                         "\t</ul>", "</div>"}));
    EXPECT_EQ(m.hostCalls, 1);   // the fields were walked: "one" and "two" were never expanded
    // Tab in the last field leaves the expansion (the caret after it); from there Tab works as usual again.
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Caret(), QPoint(6, 6));
    EXPECT_EQ(m.hostCalls, 1);
    EXPECT_TRUE(m.SnippetStops().empty());
    EXPECT_EQ(m.ClipTabs(), 0);

    // One undo takes the typing back, the next the whole expansion: no state between holds a marker.
    for (int i = 0; i < 20 && m.LineText(0) != "div>ul>li*3"; ++i) {
        m.Undo();
        for (const QString& l : m.AllLines()) EXPECT_FALSE(l.contains(QStringLiteral("{#"))) << l.toStdString();
    }
    EXPECT_EQ(m.AllLines(), QStringList{"div>ul>li*3"});
    while (m.CanRedo()) {
        m.Redo();
        for (const QString& l : m.AllLines()) EXPECT_FALSE(l.contains(QStringLiteral("{#"))) << l.toStdString();
    }
    EXPECT_EQ(m.LineText(4), QStringLiteral("\t\t<li>three</li>"));
}

// One number at several places of an expansion is edited there at once, as carets; what is typed moves the
// stops after them, also the ones between them, Tab in the last field leaves, and one undo takes the whole
// expansion back: no marker is ever in the text.
TEST(Abbreviations, OneNumberAtSeveralPlacesIsEditedThereAtOnce)
{
    TAbbrevMemo m;
    auto noMarker = [&](const char* when) { EXPECT_FALSE(m.AllLines().join('|').contains("{#")) << when << ": " << m.AllLines().join('|').toStdString(); };
    m.table.insert(QStringLiteral("fori"), QStringLiteral("for (${1:i} = 0; ${1:i} < ${2:n}; ${1:i}++) ${3:x}"));
    m.SetTextAt({QStringLiteral("fori")}, 4, 0);
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.LineText(0), QStringLiteral("for (i = 0; i < n; i++) x"));
    noMarker("expanded");
    EXPECT_TRUE(m.MultiEditMode());
    EXPECT_EQ(m.Carets(), 3);
    m.Type(QStringLiteral("idx"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("for (idx = 0; idx < n; idx++) x"));
    m.Key(Qt::Key_Tab);
    EXPECT_FALSE(m.MultiEditMode());
    EXPECT_EQ(m.Sel(), QStringLiteral("n")) << "the stop between the places, moved by what was typed";
    EXPECT_EQ(m.Caret(), QPoint(21, 0));
    m.Type(QStringLiteral("len"));
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Sel(), QStringLiteral("x"));
    m.Type(QStringLiteral("y"));
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.LineText(0), QStringLiteral("for (idx = 0; idx < len; idx++) y"));
    EXPECT_EQ(m.Caret(), QPoint(33, 0)) << "the last field left: the caret after the expansion";
    EXPECT_TRUE(m.SnippetStops().empty());
    EXPECT_EQ(m.ClipTabs(), 0);
    // Undo walks back what was typed, then the whole expansion in one step; no state of it holds a marker.
    auto undoTo = [&](const QStringList& before) {
        QStringList last;
        for (int i = 0; i < 20 && m.AllLines() != before; ++i) {
            last = m.AllLines();
            m.Undo();
            noMarker("undone");
        }
        EXPECT_EQ(m.AllLines(), before);
        return last;
    };
    EXPECT_EQ(undoTo({QStringLiteral("fori")}), QStringList{"for (i = 0; i < n; i++) x"}) << "one undo: the whole expansion";
    m.Redo();
    EXPECT_EQ(m.LineText(0), QStringLiteral("for (i = 0; i < n; i++) x")) << "one redo: the whole expansion";
    noMarker("redone");

    // The lines' first marks edited together (a property with its prefixed forms), on several lines.
    m.SetTextAt({QStringLiteral("  ")}, 2, 0);
    ASSERT_TRUE(m.InsertExpandedAbbreviation(QStringLiteral("-webkit-margin: |;\r\n-moz-margin: |;\r\nmargin: |;"), true));
    EXPECT_EQ(m.Carets(), 3);
    m.Type(QStringLiteral("4px"));
    EXPECT_EQ(m.AllLines(), (QStringList{"  -webkit-margin: 4px;", "  -moz-margin: 4px;", "  margin: 4px;"}));
    m.Key(Qt::Key_Tab);
    EXPECT_FALSE(m.MultiEditMode());
    EXPECT_EQ(m.Caret(), QPoint(14, 2));
    const QStringList expanded{"  -webkit-margin: ;", "  -moz-margin: ;", "  margin: ;"};
    EXPECT_EQ(undoTo({QStringLiteral("  ")}), expanded) << "one undo: the whole expansion";
    m.Redo();
    EXPECT_EQ(m.AllLines(), expanded);

    // Without multi-caret editing the first place alone is selected.
    TAbbrevMemo single;
    single.SetAllowMultiEditMode(false);
    single.SetTextAt({QString()}, 0, 0);
    ASSERT_TRUE(single.InsertExpandedAbbreviation(QStringLiteral("<${1:div}>${2}</${1:div}>"), false));
    EXPECT_FALSE(single.MultiEditMode());
    EXPECT_EQ(single.Sel(), QStringLiteral("div"));
    EXPECT_EQ(single.Caret(), QPoint(4, 0));
}

TEST(ClipStops, EscapePutsTheDefaultsInAndTheCaretBack)
{
    TAbbrevMemo m;
    m.table.insert(QStringLiteral("pair"), QStringLiteral("(${1:key}, ${2:value}, ${3:rest})"));
    m.SetTextAt({QStringLiteral("x = pair")}, 8, 0);
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Sel(), QStringLiteral("key"));
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Sel(), QStringLiteral("value"));
    m.Key(Qt::Key_Escape);
    EXPECT_EQ(m.LineText(0), QStringLiteral("x = (key, value, rest)"));
    EXPECT_EQ(m.Caret(), QPoint(15, 0));
    EXPECT_FALSE(m.CanCopy());
    EXPECT_EQ(m.ClipTabs(), 0);
}

TEST(ClipStops, HigherStopsAreNotTakenAndAnOpenMarkerEndsItsLine)
{
    TAbbrevMemo m;
    m.SetTextAt({QString()}, 0, 0);
    // Stop 10 stands before stop 1 on the line: stop 1 is still found.
    m.ExpandClip(QString(), QStringLiteral("{#10 ten} {#1 one}"), 1);
    EXPECT_EQ(m.Sel(), QStringLiteral("one"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("{#10 ten} one"));
    m.Key(Qt::Key_Escape);
    // A marker without its "}" ends the search on its line; leaving the clip ends.
    m.SetTextAt({QString()}, 0, 0);
    m.ExpandClip(QString(), QStringLiteral("{#1 a} {#2 b"), 2);
    m.Key(Qt::Key_Escape);
    EXPECT_EQ(m.LineText(0), QStringLiteral("a {#2 b"));
    EXPECT_EQ(m.ClipTabs(), 0);
}

TEST(ClipStops, LinesTypedInsideTheClipMoveItsEnd)
{
    TAbbrevMemo m;
    m.SetTextAt({QString()}, 0, 0);
    m.ExpandClip(QString(), QStringLiteral("if ({#1 c})\r\n{\r\n    {#2 body}\r\n}"), 2);
    EXPECT_EQ(m.ClipEndLine(), 3);
    m.Type(QStringLiteral("a"));
    m.Key(Qt::Key_Return);
    m.Type(QStringLiteral("&& b"));
    EXPECT_EQ(m.ClipEndLine(), 4);
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Sel(), QStringLiteral("body"));
    EXPECT_EQ(m.Caret(), QPoint(8, 3));
}

TEST(ClipStops, UndoWalksBackToTheTextBeforeTheClip)
{
    TAbbrevMemo m;
    m.table.insert(QStringLiteral("pair"), QStringLiteral("(${1:key}, ${2:value})"));
    m.SetTextAt({QStringLiteral("x = pair")}, 8, 0);
    m.Key(Qt::Key_Tab);
    m.Type(QStringLiteral("k"));
    m.Key(Qt::Key_Tab);
    m.Type(QStringLiteral("v"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("x = (k, v)"));
    for (int i = 0; i < 20 && m.CanUndo(); ++i) m.Undo();
    EXPECT_EQ(m.AllLines(), QStringList{"x = pair"});
}

// The markers are no text of the file: a copy takes their defaults while Tab still walks the stops; the language
// server hears nothing while the clip lasts; a save ends the clip in one undo step, writes no marker, and the server
// then gets the whole text once.
TEST(ClipStops, MarkersReachNoCopySaveOrLanguageServer)
{
    TAbbrevMemo m;
    m.SetTabAsSpaces(false);
    QStringList sent;
    int wholeSends = 0;
    m.OnMemoChange = [&](QObject*) {
        if (m.MemoChanges().isEmpty() || m.HoldsChangesForLSP()) return;
        if (m.TakeWholeTextForLSP()) {
            ++wholeSends;
            sent << m.Lines()->GetTextWithLinefeeds();
        } else {
            for (const auto& e : m.MemoChanges()) sent << e.text;
        }
        m.MemoChanges().clear();
    };
    // A clip with its markers (own clips and abbreviations, stops edited as carets).
    m.SetTextAt({QString()}, 0, 0);
    m.SetLSPSyncronized(true); // the editor records its changes for a server
    m.MemoChanges().clear();
    sent.clear();
    m.ExpandClip(QString(), QStringLiteral("<div>\r\n\t<ul>\r\n\t\t<li>{#1}</li>\r\n\t\t<li>{#2}</li>\r\n\t\t<li>{#3}</li>\r\n\t</ul>\r\n</div>"), 3);
    ASSERT_EQ(m.ClipTabs(), 3);
    m.Type(QStringLiteral("one"));
    EXPECT_TRUE(sent.isEmpty());

    m.SetSelectionFields(0, 2, m.LineLength(4), 4);
    m.CopyToClipboard();
    // (the clipboard takes LF breaks whatever the document's)
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\t\t<li>one</li>\n\t\t<li></li>\n\t\t<li></li>"));
    m.SetSelectionFields(9, 2, 9, 2);
    m.SetTextCursor(9, 2, false);
    EXPECT_EQ(m.ClipTabs(), 3);
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.Caret(), QPoint(6, 3)); // still walking the stops

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.html"));
    ASSERT_TRUE(m.SaveToFile(path));
    EXPECT_EQ(m.ClipTabs(), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_FALSE(saved.contains("{#")) << saved.constData();
    EXPECT_EQ(saved.count("<li></li>"), 2);
    EXPECT_EQ(m.Caret(), QPoint(6, 3));
    ASSERT_EQ(wholeSends, 1);
    for (const QString& t : sent) EXPECT_FALSE(t.contains(QStringLiteral("{#"))) << t.toStdString();
    EXPECT_TRUE(sent.back().contains(QStringLiteral("<li>one</li>")));

    // One undo step gives the unfilled marker back (stop 2 was visited, so its marker was gone already).
    m.Undo();
    EXPECT_EQ(m.LineText(3), QStringLiteral("\t\t<li></li>"));
    EXPECT_EQ(m.LineText(4), QStringLiteral("\t\t<li>{#3}</li>"));
}

TEST(ClipStops, TextWithoutMarkersKeepsTheColumnsPlace)
{
    const struct { const char* In; int Tabs; int Column; const char* Out; int Moved; } cases[] = {
        {"a{#1} b {#2 second}", 2, 6, "a b second", 2},
        {"x{#2 long}y", 2, 4, "xlongy", 5},       // inside a marker: the end of its default
        {"x{#2 long}y", 1, 4, "x{#2 long}y", 4},  // a stop past the clip's stops stays
        {"{#10 ten} {#1 one}", 1, 18, "{#10 ten} one", 13},
        {"{#1 open", 1, 2, "{#1 open", 2},
        {"a{#1 b\r\n}c", 1, 0, "a{#1 b\r\n}c", 0}, // a marker ends on its own line
    };
    for (const auto& c : cases) {
        int column = c.Column;
        EXPECT_EQ(TQvCustomMemo::TextWithoutClipMarkers(QString::fromLatin1(c.In), c.Tabs, &column), QString::fromLatin1(c.Out))
            << c.In;
        EXPECT_EQ(column, c.Moved) << c.In;
    }
}

TEST(ClipStops, MarkersAreDrawnAsBoxesWhileTheClipIsActive)
{
    TAbbrevMemo m;
    // The caret line's highlight is laid over the line translucently: without it the box fill shows as it is.
    m.SetHighlightLine(false);
    m.SetTextAt({QString()}, 0, 0);
    m.ExpandClip(QString(), QStringLiteral("a{#1} b {#2 second}"), 2);
    const TColor fill = BlendColorsPercent(m.ResolvedColor(m.SelBkColor()), m.ResolvedColor(m.BkColor()), 50);
    auto count = [&](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += QColor(img.pixel(x, y)) == Q(fill);
        return n;
    };
    EXPECT_GT(count(m.Shot()), 20);
    m.Key(Qt::Key_Escape);
    EXPECT_EQ(count(m.Shot()), 0);
}

TEST(AbbreviationKeys, TabCallsTheHostOnlyWhereAnAbbreviationMayStand)
{
    TAbbrevMemo m;
    m.LoadCpp();
    struct Case { QString line; int caret; bool select, called; };
    const Case cases[] = {
        {"x ul", 4, false, true},           // at the line end
        {"ul x", 2, false, true},           // before a blank
        {"ulx", 2, false, false},           // before a letter
        {"s = \"a ul b\";", 9, false, false},   // inside a string
        {"x; // ul y", 8, false, false},        // inside a comment
        {"x ul", 4, true, false},           // with a selection
        {"x ", 2, false, false},            // after a blank
    };
    for (const Case& c : cases) {
        m.hostCalls = 0;
        m.SetTextAt({c.line}, c.caret, 0);
        if (c.select) m.SetSelection2(2, 0, 4, 0, true, false);
        m.Key(Qt::Key_Tab);
        EXPECT_EQ(m.hostCalls > 0, c.called) << c.line.toStdString();
        EXPECT_NE(m.LineText(0), c.line) << "the key still works: " << c.line.toStdString();
    }
}

TEST(AbbreviationKeys, EnterWithTheBalloonShownCallsTheHostAndTypesNoLineBreak)
{
    TAbbrevMemo m;
    m.OnExpandAbbreviationAtCursor = [&](QObject*, bool&) { ++m.hostCalls; };
    m.SetTextAt({QStringLiteral("ul")}, 2, 0);
    m.ShowAbbreviationHint(QStringLiteral("ul"), QStringLiteral("<ul></ul>"));
    ASSERT_TRUE(m.AbbreviationHint()->IsShowing());
    m.Key(Qt::Key_Return);   // the host expands nothing here
    EXPECT_EQ(m.hostCalls, 1);
    EXPECT_FALSE(m.AbbreviationHint()->IsShowing());
    EXPECT_EQ(m.AllLines(), QStringList{"ul"});
    // The flag stood for that key only: the next Enter and Space are typed.
    m.SetSpaceShouldExpandAbbreviations(true);
    m.Key(Qt::Key_Return);
    EXPECT_EQ(m.AllLines(), (QStringList{"ul", ""}));
    m.Key(Qt::Key_Space);
    EXPECT_EQ(m.AllLines(), (QStringList{"ul", " "}));
    EXPECT_FALSE(m.AbbreviationExpanded());
}

TEST(KeyLayer, UpdateDpiScalesScrollBarsAndTheListFontOnce)
{
    TAbbrevMemo m;
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("line %1 ").arg(i).repeated(20);
    m.SetTextAt(lines, 0, 0);
    m.SetCurrentDPI(96);
    m.UpdateDPI(192, 96);
    EXPECT_EQ(m.CurrentDPI(), 192);
    EXPECT_EQ(m.ScrollBarExtent(), 34);
    EXPECT_EQ(m.ListFontSize(), 20);
    QApplication::processEvents();
    if (m.VertScrollBar()->isVisible()) {
        EXPECT_EQ(m.VertScrollBar()->width(), 34);
    }
    if (m.HorzScrollBar()->isVisible()) {
        EXPECT_EQ(m.HorzScrollBar()->height(), 34);
    }
    m.SetListFontSize(12);
    m.UpdateDPI(192, 96);
    EXPECT_EQ(m.ListFontSize(), 12);
    EXPECT_EQ(m.ScrollBarExtent(), 34);
    m.UpdateDPI(144, 192);   // 25.5 and 15: halves go to the even neighbour
    EXPECT_EQ(m.ScrollBarExtent(), 26);
    EXPECT_EQ(m.ListFontSize(), 15);
}

TEST(KeyLayer, HoverWindowKeysSizingBurstAndHostReactions)
{
    TAbbrevMemo m;
    QStringList lines;
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("row %1").arg(i);
    m.SetTextAt(lines, 0, 0);
    // Page Down typed into a hover window scrolls the editor; another key reaches the key-down layer.
    const int top = m.TopLine();
    m.MsgKeyDown(VK::NEXT, 0);
    EXPECT_GT(m.TopLine(), top);
    m.MsgKeyDown(VK::END, 0);
    EXPECT_EQ(m.CurX(), m.LineLength(m.CurY()));
    // A burst of resizes: sizing from the first one until a quiet time after the last.
    m.NoteHostSizing();
    EXPECT_TRUE(m.SizeMove());
    m.NoteHostSizing();
    EXPECT_TRUE(m.SizeMove());
    for (int i = 0; i < 100 && m.SizeMove(); ++i) QTest::qWait(10);
    EXPECT_FALSE(m.SizeMove());
    // Leaving for the separate window with wrapping at the margin off.
    m.SetWrapAtRightMargin(true);
    m.SetRightMargin(10);
    m.SetTempMarginWrap(true);
    EXPECT_TRUE(m.WrapAtRightMargin());
    m.SetTempMarginWrap(false);
    EXPECT_FALSE(m.WrapAtRightMargin());
    EXPECT_EQ(m.RightMargin(), 80);
    // A drag over the text puts the caret under the mouse.
    m.SetTextAt(lines, 0, 0);
    const QRect cell = m.CharCellRect(3, 2);
    m.SetMCaretPos(cell.left() + 1, cell.center().y(), true);
    EXPECT_EQ(m.Caret(), QPoint(3, 2));
}

}  // namespace MemoAbbreviationsTest
