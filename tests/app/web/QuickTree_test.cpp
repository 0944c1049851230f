// The quick-insert trees: each tree's activation rule as a pure function, the tree file's reader and writer
// (the shipped files round-trip byte for byte, a cut file keeps its first items and names its line), and the
// windows through real key events.
#include "app/web/QuickTree.h"
#include "app/web/QuickTreeForm.h"
#include "app/web/UsTreeForm.h"
#include "app/scripting/engine/ScriptHost.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// Builds the way from a top node down to the chosen one, outermost first, as pairs of text and
// number. The rules below look at both parts, so the same text with another number can give
// another result.
TQuickTreePath Path(std::initializer_list<std::pair<const char*, int>> Items)
{
    TQuickTreePath p;
    for (const auto& i : Items) p.append({QString::fromUtf8(i.first), i.second});
    return p;
}
// Reads from the source tree, so the tests run against the very files that are shipped. A missing
// file fails the check and yields an empty array.
QByteArray ReadShipped(const char* Name)
{
    QFile f(QvTestSourceDir() + "/InstallData/Data/" + Name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
    return f.readAll();
}
}  // namespace

// A declaration put on a blank row of a rule stands like the rule's other lines.
TEST(QuickTreeRules, CssDeclarationIndent)
{
    // The result is what has to be added at the caret, not the whole indent. In the third case the
    // line above has four blanks and two are already there, so two come back. In the last case the
    // brace line has one tab and one unit is added, which makes two.
    const struct {
        QStringList Rows;
        int Row, Column;
        const char* Want;
    } cases[] = {
        {{"a {", "    color: red;", ""}, 2, 0, "    "},     // like the declaration above
        {{"a {", ""}, 1, 0, "\t"},                           // one unit deeper after the brace
        {{"  a {", "    x: 1;", "  "}, 2, 2, "  "},          // the blanks already left of the caret count
        {{"a {", "    x: 1;", "    b"}, 2, 5, ""},           // text left of the caret: nothing
        {{"", ""}, 1, 0, ""},                               // no row above with text
        {{"\tp {", "", "", ""}, 3, 0, "\t\t"},                // blank rows between are passed over
    };
    for (const auto& c : cases)
        EXPECT_EQ(CssDeclarationIndent(c.Rows, c.Row, c.Column, "\t"), QString::fromLatin1(c.Want)) << c.Rows.join("|").toStdString();
}

TEST(QuickTreeRules, Css)
{
    const QString color = QString(QChar(0x00BB)) + "color";
    // The picker cancelled: an empty value, the caret after ": ".
    auto s = CssTreeSnippet(Path({{"color", 0}, {color.toUtf8().constData(), 4}}), [](const QString&) { return QString(); });
    EXPECT_TRUE(s.Built);
    EXPECT_EQ(s.Text, "color: ;");
    // "color: " has seven characters, so the caret lands between the blank and the semicolon,
    // ready for the value.
    EXPECT_EQ(s.CurFromBegin, 7);
    // The temporary byte array lives until the end of the whole expression, and Path has copied
    // its text into a QString by then.
    s = CssTreeSnippet(Path({{"color", 0}, {color.toUtf8().constData(), 4}}), [](const QString&) { return QString("#FF0000"); });
    EXPECT_EQ(s.Text, "color: #FF0000;");
    // With a value filled in there is no place left to visit, and -1 stands for no caret position.
    EXPECT_EQ(s.CurFromBegin, -1);
    // The paths from here on have no entry marked with the "»" sign, so no picker is needed and
    // null may be passed.
    s = CssTreeSnippet(Path({{"display", 0}}), nullptr);
    EXPECT_EQ(s.Text, "display: ;");
    EXPECT_EQ(s.CurFromBegin, 9);
    s = CssTreeSnippet(Path({{"border", 0}, {"none;", 1}}), nullptr);
    // The child text brings its own semicolon, and the rule must not add a second one.
    EXPECT_EQ(s.Text, "border: none;");
    EXPECT_FALSE(CssTreeSnippet(Path({{"", 0}}), nullptr).Built);
}

TEST(QuickTreeRules, Html)
{
    auto s = HtmlTreeSnippet(Path({{"br", 4}}));
    EXPECT_EQ(s.Text, "<br>");
    EXPECT_EQ(s.SelFromEnd, 0);
    EXPECT_EQ(HtmlTreeSnippet(Path({{"br /", 4}})).Text, "<br />");
    EXPECT_EQ(HtmlTreeSnippet(Path({{"area", 4}})).Text, "<area>");
    s = HtmlTreeSnippet(Path({{"p", 0}}));
    EXPECT_EQ(s.Text, "<p></p>");
    // SelFromEnd counts back from the end: "</p>" has four characters, so -4 puts the caret
    // between the two tags.
    EXPECT_EQ(s.SelFromEnd, -4);
    EXPECT_EQ(s.CurFromBegin, -1);
    s = HtmlTreeSnippet(Path({{"!--", 0}}));
    EXPECT_EQ(s.Text, "<!--  -->");
    // The text has nine characters, so four back from the end is position 5, between the two
    // blanks in the middle.
    EXPECT_EQ(s.SelFromEnd, -4);
    s = HtmlTreeSnippet(Path({{"a", 0}, {"href", 1}}));
    EXPECT_EQ(s.Text, "<a href=\"\"></a>");
    // The caret goes inside the empty quotes: the opening part up to and including the first quote
    // has nine characters.
    EXPECT_EQ(s.CurFromBegin, 9);
    s = HtmlTreeSnippet(Path({{"html", 0}, {"xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"\" lang=\"\"", 1}}));
    // Two pairs of quotes are empty here and the first one wins. The text up to "xml:lang=" has 52
    // characters, and the caret stands after the quote that follows.
    EXPECT_EQ(s.CurFromBegin, 53);
    EXPECT_EQ(s.Text.mid(52, 2), "\"\"");
    s = HtmlTreeSnippet(Path({{"?xml", 5}, {"version=\"1.0\" encoding=\"\"", 3}}));
    // An entry starting with a question mark closes with "?>" and gets no end tag.
    EXPECT_EQ(s.Text, "<?xml version=\"1.0\" encoding=\"\"?>");
    EXPECT_EQ(s.CurFromBegin, 30);
    // For a document type the child is a name to look up and not text to insert; the whole
    // declaration replaces it.
    s = HtmlTreeSnippet(Path({{"!DOCTYPE", 5}, {"XHTML 1.0 Strict DTD", 3}}));
    EXPECT_EQ(s.Text, "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n   "
                      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
    EXPECT_EQ(HtmlTreeSnippet(Path({{"!DOCTYPE", 5}, {"HTML", 3}})).Text, "<!DOCTYPE HTML>");
    // An unknown name builds nothing and does not ask to stay open either. That differs from the
    // PHP and script categories, which keep their window.
    s = HtmlTreeSnippet(Path({{"!DOCTYPE", 5}, {"HTML 9", 3}}));
    EXPECT_FALSE(s.Built);
    EXPECT_FALSE(s.StayOpen);
    EXPECT_FALSE(HtmlTreeSnippet(Path({{"!DOCTYPE", 5}})).Built);
}

TEST(QuickTreeRules, PhpAndXslt)
{
    // The category's own name is not part of the inserted text; the function alone is.
    auto s = PhpTreeSnippet(Path({{"String functions", 0}, {"strlen()", 1}}));
    EXPECT_EQ(s.Text, "strlen()");
    // "strlen()" has eight characters, so position 7 is between the brackets.
    EXPECT_EQ(s.CurFromBegin, 7);
    // Without brackets the caret goes to the end, after the trailing blank.
    EXPECT_EQ(PhpTreeSnippet(Path({{"Language", 2}, {"echo ", 3}})).CurFromBegin, 5);
    // Category entries occur with both numbers, and either one must keep the window open without
    // inserting.
    for (int k : {0, 2}) {
        s = PhpTreeSnippet(Path({{"String functions", k}}));
        EXPECT_FALSE(s.Built);
        EXPECT_TRUE(s.StayOpen);
    }
    s = XsltTreeSnippet(Path({{"Elements", 3}, {"value-of /", 1}}));
    // The prefix "xsl:" is added by the rule. The slash in the entry makes the element close
    // itself, so no end tag follows.
    EXPECT_EQ(s.Text, "<xsl:value-of />");
    s = XsltTreeSnippet(Path({{"Elements", 3}, {"template", 1}, {"match=\"\"", 2}}));
    EXPECT_EQ(s.Text, "<xsl:template match=\"\"></xsl:template>");
    EXPECT_EQ(s.CurFromBegin, 21);
    // Both positions are given: 21 is inside the quotes of match, and 15 back from the end is just
    // before "</xsl:template>".
    EXPECT_EQ(s.SelFromEnd, -15);
    s = XsltTreeSnippet(Path({{"String functions", 3}, {"concat()", 0}}));
    // A function gets no "xsl:" prefix, and its caret goes between the brackets.
    EXPECT_EQ(s.CurFromBegin, 7);
    s = XsltTreeSnippet(Path({{"Elements", 3}}));
    EXPECT_FALSE(s.Built);
    // In contrast to the PHP tree, a heading chosen here does not keep the window open.
    EXPECT_FALSE(s.StayOpen);
}

TEST(QuickTreeRules, Script)
{
    auto s = ScriptTreeSnippet(Path({{"DOM document", 1}, {"getElementById(\"\")", 2}}));
    EXPECT_EQ(s.Text, "document.getElementById(\"\")");
    // "DOM " is dropped from the object's name, which gives "document." with 9 characters. The
    // method's name and its bracket and quote add 16, so the caret is at 25.
    EXPECT_EQ(s.CurFromBegin, 25);
    // An event name is inserted without the window object in front of it.
    EXPECT_EQ(ScriptTreeSnippet(Path({{"DOM window", 1}, {"onload", 4}})).Text, "onload");
    EXPECT_EQ(ScriptTreeSnippet(Path({{"Global", 7}, {"parseInt()", 2}})).Text, "parseInt()");
    // A node in braces is a grouping and adds nothing to the dotted name. The object above it
    // still does.
    EXPECT_EQ(ScriptTreeSnippet(Path({{"String", 0}, {"{methods}", 8}, {"fromCharCode()", 2}})).Text, "String.fromCharCode()");
    // Nested objects are joined from the top down, with a dot between the steps.
    EXPECT_EQ(ScriptTreeSnippet(Path({{"DOM document", 1}, {"body", 3}, {"innerHTML", 3}})).Text, "document.body.innerHTML");
    EXPECT_EQ(ScriptTreeSnippet(Path({{"JS Statements", 0}, {"if () {}", 6}})).Text, "if () {}");
    // Square brackets are treated like round ones: "document.forms[" has 15 characters, and the
    // caret stands right after it.
    EXPECT_EQ(ScriptTreeSnippet(Path({{"DOM document", 1}, {"forms[]", 3}})).CurFromBegin, 15);
    // These texts mark inner nodes rather than members, so nothing is inserted and the window
    // stays for a further choice.
    for (const char* t : {"JSON", "DOM x", "{group}"}) EXPECT_TRUE(ScriptTreeSnippet(Path({{"Math", 0}, {t, 3}})).StayOpen) << t;
    EXPECT_TRUE(ScriptTreeSnippet(Path({{"Math", 0}})).StayOpen);
    EXPECT_FALSE(ScriptTreeSnippet(Path({{"Top", 3}})).Built);
}

TEST(QuickTreeRules, UserScript)
{
    // The parameters shrink to the commas between them: two parameters leave one comma, and the
    // result type goes as well.
    const QString f = UserScriptFieldName("function Max(A: Integer; B: Integer): Integer", false);
    EXPECT_EQ(f, "function Max(,)");
    auto s = UserScriptSnippet(f);
    EXPECT_EQ(s.Text, "Max(,)");
    // The caret goes behind the text, not between the brackets as in the PHP tree.
    EXPECT_EQ(s.CurFromBegin, 6);
    EXPECT_EQ(UserScriptSnippet(UserScriptFieldName("property Caption: String", false)).Text, "Caption");
    EXPECT_EQ(UserScriptFieldName("procedure Beep()", false), "procedure Beep()");
    // With the second argument true the name comes back empty, and the check below shows that an
    // empty name builds nothing.
    EXPECT_EQ(UserScriptFieldName("Classes", true), "");
    EXPECT_FALSE(UserScriptSnippet("").Built);
}

TEST(QuickTreeFile, ShippedFilesRoundTrip)
{
    for (TQuickTreeKind k : {qtCSS, qtHTML, qtPHP, qtScript, qtXSLT}) {
        const TQuickTreeInfo& info = QuickTreeInfo(k);
        const QByteArray data = ReadShipped(info.FileName);
        TQuickTreeFile f;
        QString error;
        ASSERT_TRUE(ReadQuickTree(data, f, &error)) << info.FileName << " " << error.toStdString();
        EXPECT_EQ(f.Root, info.Root);
        // The lower bound keeps the round trip from passing on an almost empty tree.
        EXPECT_GT(QuickTreeCount(f.Items), 20);
        // Compares raw bytes, so the writer has to reproduce layout, quoting, encoding and line
        // ends as well as the items.
        EXPECT_EQ(WriteQuickTree(f), data) << info.FileName;
    }
}

TEST(QuickTreeFile, CharactersXmlCannotCarryReadAsReplacementsAndWriteBack)
{
    // Declared UTF-7, the reader takes lone surrogates (U+D83D here), which XML cannot carry.
    TQuickTreeFile f;
    QString error;
    ASSERT_TRUE(ReadQuickTree("<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<Tree app=\"a+2D0-\"><item "
                              "text=\"x+2D0-y\" imageIndex=\"0\" selIndex=\"0\"/></Tree>\n", f, &error))
        << error.toStdString();
    ASSERT_EQ(f.Items.size(), 1u);
    // The lone surrogate turns into the replacement character U+FFFD, and the letters on both
    // sides stay. The app attribute is treated in the same way.
    EXPECT_EQ(f.Items[0].Text, QString::fromUtf16(u"x\uFFFDy"));
    EXPECT_EQ(f.App, QString::fromUtf16(u"a\uFFFD"));
    // An item edited in memory with a control character is written so that it reads.
    f.Items[0].Children.push_back({QStringLiteral("tab\tbell\a"), 1, 2, {}});
    TQuickTreeFile g;
    ASSERT_TRUE(ReadQuickTree(WriteQuickTree(f), g, &error)) << error.toStdString();
    ASSERT_EQ(g.Items.size(), 1u);
    EXPECT_EQ(g.Items[0].Text, f.Items[0].Text);
    ASSERT_EQ(g.Items[0].Children.size(), 1u);
    // XML allows the tab but not the bell character, so the tab survives the trip and the bell is
    // replaced when the tree is written.
    EXPECT_EQ(g.Items[0].Children[0].Text, QString::fromUtf16(u"tab\tbell\uFFFD"));
}

TEST(QuickTreeFile, BadInputStopsWithTheLine)
{
    const QByteArray data = ReadShipped("HTMLTree.XML");
    TQuickTreeFile f;
    QString error;
    qint64 line = 0;
    // A false result does not mean an empty tree: what was read before the cut stays in the file
    // object, and callers can show it.
    EXPECT_FALSE(ReadQuickTree(data.left(data.size() / 2), f, &error, &line));
    EXPECT_GT(f.Items.size(), 10u);
    EXPECT_GT(line, 100);
    TQuickTreeFile g;
    // The bad number is in the second item, on the third line. The first item is kept and the
    // failing one is not added.
    EXPECT_FALSE(ReadQuickTree("<T app=\"x\">\n<item text=\"a\" imageIndex=\"0\" selIndex=\"0\"/>\n"
                               "<item text=\"b\" imageIndex=\"x\" selIndex=\"0\"/>\n</T>\n", g, &error, &line));
    ASSERT_EQ(g.Items.size(), 1u);
    EXPECT_EQ(line, 3);
    EXPECT_TRUE(error.contains("integer"));
    TQuickTreeFile h;
    // A missing number is an error and not taken as 0, and the message names the attribute.
    EXPECT_FALSE(ReadQuickTree("<T><item text=\"a\" selIndex=\"0\"/></T>", h, &error, &line));
    EXPECT_TRUE(error.contains("imageIndex"));
    // Deep nesting stops at the depth limit.
    QByteArray deep = "<T>";
    for (int i = 0; i < 10000; ++i) deep += "<item text=\"a\" imageIndex=\"0\" selIndex=\"0\">";
    TQuickTreeFile d;
    // None of the items is closed, yet the error speaks of the depth and not of missing end tags:
    // the reader gives up before the end of the data.
    EXPECT_FALSE(ReadQuickTree(deep, d, &error, &line));
    EXPECT_TRUE(error.contains("deeply"));
}

TEST(QuickTreeWindow, LoadsOnceAndInsertsOnEnter)
{
    QTemporaryDir dir;
    // The form is given a folder and finds the tree file there by name, so the copy has to exist
    // before the window is shown.
    QFile::copy(QvTestSourceDir() + "/InstallData/Data/HTMLTree.XML", dir.path() + "/HTMLTree.XML");
    QWidget owner;
    // Locals are destroyed in reverse order, so the form goes before the owner it was given.
    std::unique_ptr<TQuickTreeForm> f(CreateQuickTreeForm(qtHTML, dir.path(), &owner));
    QString inserted;
    int selFromEnd = 0, inserts = 0;
    f->OnInsert = [&](const QString& T, int S, int) {
        inserted = T;
        selFromEnd = S;
        ++inserts;
    };
    f->show();
    // The tree may fill after show has returned, so events are processed until items appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->TreeView1->topLevelItemCount() > 0; }));
    EXPECT_TRUE(f->scLabel1->isHidden());
    EXPECT_EQ(f->LoadCount(), 1);
    auto items = f->TreeView1->findItems("br", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    f->TreeView1->setCurrentItem(items[0]);
    // Return both inserts the snippet and hides the window; the checks below need both.
    QTest::keyClick(f->TreeView1, Qt::Key_Return);
    EXPECT_EQ(inserted, "<br>");
    EXPECT_FALSE(f->isVisible());
    // Shown again: no second load; Escape inserts nothing.
    f->show();
    // Gives a second load time to start if the form were to begin one, so that the unchanged count
    // means something.
    QTest::qWait(20);
    EXPECT_EQ(f->LoadCount(), 1);
    QTest::keyClick(f->TreeView1, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(inserts, 1);
    // A category of the PHP tree keeps its window open.
    QFile::copy(QvTestSourceDir() + "/InstallData/Data/PHPTree.XML", dir.path() + "/PHPTree.XML");
    std::unique_ptr<TQuickTreeForm> p(CreateQuickTreeForm(qtPHP, dir.path(), &owner));
    p->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->TreeView1->topLevelItemCount() > 0; }));
    p->TreeView1->setCurrentItem(p->TreeView1->topLevelItem(0));
    // Space activates an entry as Return does. The first entry is a category, for which the PHP
    // rule asks to stay open.
    QTest::keyClick(p->TreeView1, Qt::Key_Space);
    EXPECT_TRUE(p->isVisible());
}

TEST(QuickTreeWindow, UserScriptTreeListsTheEngineScope)
{
    // A host class and object registered as the program registers its own.
    struct THost : IScriptHost {
        QString ScriptClassName() const override { return "TThing"; }
    } host;
    TScriptGlobalUnit unit;
    TScriptClassInfo* c = unit.AddClass("TThing", "TObject");
    // The declaration is parsed at registration, and a refused one would leave nothing to look for
    // in the tree.
    ASSERT_TRUE(c->AddMethod("function Max(A: Integer; B: Integer): Integer"));
    c->AddProperty("Caption", "string");
    unit.AddObject("Thing", &host);
    QWidget owner;
    // One caption is passed, so the first category gets it and the other three show their English
    // defaults.
    TUSTreeForm f(&unit, QString(), &owner, {"Klassen"});
    QStringList cats;
    for (int i = 0; i < f.fsTree1->topLevelItemCount(); ++i) {
        cats << f.fsTree1->topLevelItem(i)->text(0);
        EXPECT_TRUE(f.fsTree1->topLevelItem(i)->isExpanded());
    }
    EXPECT_EQ(cats, QStringList({"Klassen", "Functions", "Types", "Variables"}));
    // A registered object is listed with its name and the class name that the host object reports.
    EXPECT_EQ(f.fsTree1->findItems("Thing: TThing", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    // The global routines: Copy with its three arguments, Now without any.
    EXPECT_EQ(UserScriptSnippet(UserScriptFieldName(
                  f.fsTree1->findItems("function Copy", Qt::MatchStartsWith | Qt::MatchRecursive).value(0)->text(0), false)).Text,
              "Copy(,,)");
    EXPECT_EQ(f.fsTree1->findItems("function Now: Variant", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);

    QStringList inserted;
    // Joins text and caret position into one string, so a single comparison later covers the
    // number, order and content of the inserts.
    f.OnInsert = [&](const QString& T, int, int Cur) { inserted << QString("%1@%2").arg(T).arg(Cur); };
    // Choosing an entry hides the window, so it has to be shown again before the next one.
    const auto activate = [&](QTreeWidgetItem* Item) {
        f.show();
        f.fsTree1->setCurrentItem(Item);
        QTest::keyClick(f.fsTree1, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    };
    activate(f.fsTree1->findItems("function Max(A: Integer; B: Integer): Integer", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    activate(f.fsTree1->findItems("property Caption: string", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    // A category inserts nothing, and no earlier snippet again; the window still closes.
    activate(f.fsTree1->topLevelItem(2));
    // Three entries were activated and two texts arrived. Both carets stand at the end: "Max(,)"
    // has six characters and "Caption" seven.
    EXPECT_EQ(inserted, QStringList({"Max(,)@6", "Caption@7"}));
    EXPECT_TRUE(f.FText.isEmpty());
}

TEST(QuickTreeWindow, CutFileKeepsItsFirstItems)
{
    QTemporaryDir dir;
    const QByteArray data = ReadShipped("CSSTree.XML");
    QFile out(dir.path() + "/CSSTree.XML");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Cuts the file somewhere in its first third, so the XML breaks off with items already read.
    out.write(data.left(data.size() / 3));
    out.close();
    QString message;
    // The hook takes the message in place of a message box, which would block the test. It is set
    // before the window is shown, because the load reports through it.
    TQuickTreeForm::OnLoadError = [&message](const QString& M) { message = M; };
    QWidget owner;
    std::unique_ptr<TQuickTreeForm> f(CreateQuickTreeForm(qtCSS, dir.path(), &owner));
    f->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }));
    // The hook refers to a local string of this test, so it must be gone before the test returns.
    TQuickTreeForm::OnLoadError = nullptr;
    EXPECT_TRUE(message.contains("CSSTree.XML"));
    EXPECT_TRUE(message.contains("line"));
    EXPECT_GT(f->TreeView1->topLevelItemCount(), 5);
    EXPECT_TRUE(f->scLabel1->isHidden());
    // The file is left as it was.
    QFile again(dir.path() + "/CSSTree.XML");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The size still equals the cut length, so a failed load has not written the shorter tree back
    // or restored the file.
    EXPECT_EQ(again.size(), data.size() / 3);
}

TEST(QuickTreeRules, CssWholeDeclarationPicker)
{
    // Held in a variable because the bytes are used in two calls below; a temporary would be gone
    // after the first.
    const QByteArray name = (QString(QChar(0x00BB)) + "css_border-left").toUtf8();
    // This picker returns a whole declaration. It already starts with the property's name, so it
    // is taken as it is and not given "border-left: " a second time.
    auto s = CssTreeSnippet(Path({{"border-left", 0}, {name.constData(), 4}}),
                            [](const QString&) { return QString("border-left: thin solid #000000;"); });
    EXPECT_EQ(s.Text, "border-left: thin solid #000000;");
    // A bare value gets the property's name in front, and its own semicolon is not doubled.
    s = CssTreeSnippet(Path({{"border-left", 0}, {name.constData(), 4}}), [](const QString&) { return QString("thin;"); });
    EXPECT_EQ(s.Text, "border-left: thin;");
}

#ifdef QV_HAS_BRINDLE
#include <QLibrary>
#include <QTimer>

TEST(QuickTreeLibrary, ExecuteHtmlTreeAndWriter)
{
    QLibrary lib(QvTestBuildDir() + QStringLiteral("/plugins/quicktree/libBrindle.so"));
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    using TExecute = int (*)(const char*, char*, int, int*, int*);
    using TWrite = int (*)(const char*, const char*);
    // resolve returns an untyped function pointer. The compiler cannot check the cast, so the two
    // aliases have to match the exported signatures.
    auto execute = reinterpret_cast<TExecute>(lib.resolve("ExecuteHtmlTree"));
    auto write = reinterpret_cast<TWrite>(lib.resolve("WriteQuickTree"));
    // Both pointers are called further down, so a missing export ends the test here.
    ASSERT_TRUE(execute);
    ASSERT_TRUE(write);
    for (const char* f : {"ExecuteCSSTree", "ExecutePHPTree", "ExecuteScriptTree", "ExecuteXSLTTree"}) EXPECT_TRUE(lib.resolve(f)) << f;
    const QByteArray folder = (QvTestSourceDir() + "/InstallData/Data").toUtf8();
    // Enter on "br" once the tree has loaded.
    std::function<void()> poll;
    int tries = 0;
    // Capturing by reference works because execute blocks until the window closes, and the timer
    // runs while this function's locals are still alive.
    poll = [&] {
        auto* tree = qobject_cast<QTreeWidget*>(QApplication::focusWidget());
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "HtmlTreeForm" && t->isVisible()) w = t;
        // The visible window with the tree form's name is preferred. Without one, the focused
        // widget serves if it is a tree.
        QTreeWidget* view = w ? w->findChild<QTreeWidget*>("TreeView1") : tree;
        if (!view || view->topLevelItemCount() == 0) {
            // Up to 299 retries at 10 ms apart, about three seconds, give the window time to open
            // and load its file.
            if (++tries < 300) QTimer::singleShot(10, poll);
            return;
        }
        const auto items = view->findItems("br", Qt::MatchExactly);
        if (items.isEmpty()) return;
        view->setCurrentItem(items[0]);
        QTest::keyClick(view, Qt::Key_Return);
    };
    QTimer::singleShot(0, poll);
    char snippet[256];
    // Both start at 7, a value not expected later, so the checks prove that the library writes
    // them.
    int sel = 7, cur = 7;
    // The caller owns the buffer and passes its size along; the text comes back in it with a
    // terminating zero. The result 1 stands for a chosen entry.
    EXPECT_EQ(execute(folder.constData(), snippet, sizeof snippet, &sel, &cur), 1);
    EXPECT_STREQ(snippet, "<br>");
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(cur, -1);
    // The writer of the library writes what the program's writer writes.
    QTemporaryDir dir;
    const QString source = QvTestSourceDir() + "/InstallData/Data/ScriptTree.XML";
    const QString target = dir.path() + "/out.xml";
    ASSERT_EQ(write(source.toUtf8().constData(), target.toUtf8().constData()), 1);
    TQuickTreeFile tree;
    ASSERT_TRUE(ReadQuickTree(ReadShipped("ScriptTree.XML"), tree));
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Both sides start from the same shipped file: one went through the library's reader and
    // writer, the other through the program's.
    EXPECT_EQ(out.readAll(), WriteQuickTree(tree));
    // A source that cannot be read is reported by 0.
    EXPECT_EQ(write("/nonexistent/x.xml", target.toUtf8().constData()), 0);
}
#endif
