// The analysis thread's queries of the editor control: the identifier at the caret, the definition in force at a
// line start (multi-language documents included) and the code-explorer hand-overs.
#include "MemoTestSupport.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/analysis/bkthread.h"

#include <QTimer>

namespace {
TQvCustomMemoStyles* Definition(const char* name)
{
    auto* d = new TQvCustomMemoStyles;
    d->SyntaxName = QString::fromLatin1(name);
    return d;
}

// A cached end-of-line state of the given embedded kind.
TStyle StateOfKind(TScriptType kind)
{
    TStyle s;
    TQvLineScanner::ClearStyle(s, false);
    s.Properties.ScriptType = kind;
    s.SetValue(stCached, true);
    return s;
}

QString NameAt(TQvCustomMemo& m, int line)
{
    const auto syn = m.GetSyntaxAtLineFromThread(line, TStyle());
    return syn ? syn->SyntaxName : QStringLiteral("(none)");
}
}

TEST(MemoThreadQueries, IdentifierAtThePublishedCaret)
{
    TQvCustomMemo memo;
    memo.SetText(QStringLiteral("foo bar\r\nx = my_var2+$y@z\r\nna\u00EFve-id \u0436\r\n"));
    struct Case { int x, y; const char* want; };
    const Case cases[] = {
        {0, 0, "foo"}, {2, 0, "foo"}, {3, 0, ""},            // the character right of the caret decides
        {4, 0, "bar"}, {7, 0, ""},                            // the line end
        {4, 1, "my_var2"}, {10, 1, "my_var2"}, {11, 1, ""},  // "+" is not an identifier character
        {12, 1, ""}, {13, 1, "y"}, {14, 1, ""}, {15, 1, "z"}, // nor "$" and "@"
        {4, 2, "ve-id"}, {2, 2, ""}, {10, 2, ""},             // "-" counts, other letters do not
        {0, 3, ""}, {0, 9, ""},                              // an empty line, a line outside the text
    };
    for (const Case& c : cases) {
        memo.BkState().CurX = c.x;
        memo.BkState().CurY = c.y;
        EXPECT_EQ(memo.IdentifierAtCursorFromThread(), QString::fromLatin1(c.want)) << c.x << "," << c.y;
        // One rule on both threads.
        memo.SetaCurX(c.x);
        memo.SetaCurY(c.y);
        EXPECT_EQ(memo.IdentifierAtCursor(), QString::fromLatin1(c.want)) << c.x << "," << c.y;
    }
}

TEST(MemoThreadQueries, SyntaxAtLineFollowsTheEmbeddedLanguages)
{
    TQvCustomMemo memo;
    memo.SetText(QStringLiteral("<p>\r\n<?php\r\necho 1;\r\n?>\r\n<style>\r\np {}\r\n"));
    EXPECT_EQ(NameAt(memo, 0), QStringLiteral("(none)")) << "no definition yet";
    memo.SetSyntaxStyles(Definition("HTML"));
    memo.SetHtmlStyle(memo.SyntaxStyles());
    memo.SetHtmlStylePHP(Definition("PHP"));
    TQvCustomMemoStyles* css = Definition("CSS");
    memo.SetHtmlStyleCSS(css);
    memo.SetIsHtml(true);
    EXPECT_EQ(NameAt(memo, 2), QStringLiteral("HTML")) << "one definition for every line until multi-syntax is on";
    memo.SetHtmlMultiSyntax(true);

    // End states: line 1 opens PHP, line 3 closes it, line 4 opens CSS; the state at a line start is the one
    // at the end of the line above.
    const TScriptType ends[] = {scHtml, scPHP, scPHP, scHtml, scCSS, scCSS};
    for (int i = 0; i < 6; ++i) memo.SetLineStyleFromThread(i, StateOfKind(ends[i]));
    struct Case { int line; const char* want; };
    const Case cases[] = {{0, "HTML"}, {1, "HTML"}, {2, "PHP"}, {3, "PHP"}, {4, "HTML"}, {5, "CSS"}, {6, "CSS"}};
    for (const Case& c : cases) EXPECT_EQ(NameAt(memo, c.line), QString::fromLatin1(c.want)) << c.line;

    memo.SetHtmlStyleCSS(nullptr);   // a cleared slot gives the definition back to its caller
    delete css;
    EXPECT_EQ(NameAt(memo, 5), QStringLiteral("HTML")) << "an empty slot falls back to the main definition";
}

TEST(MemoThreadQueries, SnapshotsFollowDefinitionsInstalledStraightIntoTheSlots)
{
    TQvCustomMemo memo;
    memo.SetText(QStringLiteral("a\r\nb"));
    memo.ActiveSyntax().SetSyntaxStyles(Definition("Pascal"));   // as the syntax reader installs it
    EXPECT_TRUE(memo.SyntaxSnapshotsStale());
    memo.SuspendThread(false);
    EXPECT_FALSE(memo.SyntaxSnapshotsStale());
    EXPECT_EQ(NameAt(memo, 1), QStringLiteral("Pascal"));
    memo.StopBackgroundThread(true);
}

TEST(MemoThreadQueries, UncachedLinesAreScannedFromTheNearestCachedOne)
{
    TRecordingMemo memo;
    memo.SetText(QStringLiteral("l0\r\nl1\r\nl2\r\nl3"));
    memo.SetSyntaxStyles(Definition("HTML"));
    memo.SetHtmlStyle(memo.SyntaxStyles());
    memo.SetHtmlStyleJS(Definition("JS"));
    memo.SetIsHtml(true);
    memo.SetHtmlMultiSyntax(true);
    memo.SetLineStyleFromThread(0, StateOfKind(scJS));   // lines 1 and 2 have no cached state
    EXPECT_EQ(NameAt(memo, 3), QStringLiteral("JS")) << "the scan carries the state of line 0 over lines 1 and 2";
}

TEST(MemoThreadQueries, CodeExplorerHandOvers)
{
    TQvCustomMemo memo;
    QList<bool> scans;
    QObject* sender = &memo;
    memo.SetOnCodeExplorerUpdate([&](QObject* s, bool full) {
        sender = s;
        scans << full;
    });
    memo.CodeExplorerUpdate(true);
    memo.CodeExplorerUpdate(false);
    EXPECT_EQ(scans, (QList<bool>{true, false}));
    EXPECT_EQ(sender, nullptr) << "raised with no sender";

    const QStringList tags{QStringLiteral("root"), QStringLiteral("\tchild")};
    bool ret = false;
    memo.UpdateCodeExplorerTagsList(true, tags, ret);
    EXPECT_EQ(memo.CodeExplorerTagsList(), tags) << "the list is kept for the host";
    EXPECT_FALSE(ret) << "nobody took the list";

    bool gotNew = false;
    memo.OnUpdateCodeExplorerTagsList = [&](QObject* s, const QStringList& ls, bool bNew, bool& bReturn) {
        EXPECT_EQ(s, &memo);
        EXPECT_EQ(ls, tags);
        gotNew = bNew;
        bReturn = true;
    };
    memo.UpdateCodeExplorerTagsList(true, tags, ret);
    EXPECT_TRUE(gotNew);
    EXPECT_TRUE(ret);
}
