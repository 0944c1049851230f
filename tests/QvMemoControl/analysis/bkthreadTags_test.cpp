// Code-explorer tag lists of JSON, XML and HTML documents built by the background thread.
#include "tests/support/BkTestHost.h"

#include <gtest/gtest.h>

namespace {

using A = TBkThreadTestAccess;

enum class TKind { Json, Xml, Html };

// The worker object is built but not started, so the scans below run synchronously on the test's
// own thread. The tag request starts out set, which lets a test tell a delivered list (request
// cleared) from a dropped one (request still set).
struct TTagHost : TBkTestHost {
    explicit TTagHost(const QStringList& lines) : TBkTestHost(lines) {
        Thread = std::make_unique<TBackgroundThread>(this);
        State.UpdateCodeExplorerTags = true;
    }
    bool Build(TKind k) {
        switch (k) {
        case TKind::Json: return A::ScanJsonTags(*Thread);
        case TKind::Xml: return A::ScanXmlTags(*Thread);
        case TKind::Html: return A::ScanHtmlTags(*Thread);
        }
        return false;
    }
    // Gives one id per row: 0 where the row has no tag, otherwise the 1-based position of the tag
    // in Tags.
    QList<int> TagIds() {
        QList<int> r;
        for (int i = 0; i < LineCountFromThread(); ++i) r << Attr(i).TagId;
        return r;
    }
};

QStringList Tabbed(std::initializer_list<const char*> entries) {
    QStringList r;
    for (const char* e : entries) r << QString::fromUtf8(e);
    return r;
}

}  // namespace

TEST(BkTags, JsonMembersContainersAndWords) {
    TTagHost h({"{", "  \"name\": \"Ann\",", "  \"ok\": true,", "  \"n\": null,", "  \"neg\": -5,",
                "  \"items\": [", "    1, 2", "  ],", "  \"o\": {\"k\": \"a,b\"}", "}"});
    EXPECT_TRUE(h.Build(TKind::Json));
    // The value true is listed as the bare word without its key, while null keeps the key. The
    // comma inside "a,b" does not split the value.
    EXPECT_EQ(h.Tags, Tabbed({"{}", "\t\"name\": \"Ann\"", "\ttrue", "\t\"n\": null", "\titems : []", "\to : {}",
                              "\t\t\"k\": \"a,b\""}));
    // Row 8 opens both o (6) and k (7) and keeps the last one, hence 7. The negative number on row
    // 4 gets no entry and id 0, so items is 5.
    EXPECT_EQ(h.TagIds(), (QList<int>{1, 2, 3, 4, 0, 5, 0, 0, 7, 0}));
    EXPECT_FALSE(h.State.UpdateCodeExplorerTags) << "the editor took the list";
    EXPECT_EQ(h.TagHandOvers, 1);
}

TEST(BkTags, XmlNestingCommentsAndSplitTags) {
    TTagHost h({"<?xml version=\"1.0\"?>", "<root>", "  <!-- c", "  <x/> -->", "  <item id=\"5\" k=\"v\">t</item>",
                "  <empty/>", "  <multi", "     a=\"1\">", "    <plain a=b>", "    </plain>", "  </multi>",
                "</root>"});
    EXPECT_TRUE(h.Build(TKind::Xml));
    // item lists its first attribute and drops k; multi shows none because a="1" stands on the
    // next row. <x/> lies inside the comment and gets neither an entry nor an id.
    EXPECT_EQ(h.Tags, Tabbed({"?xml version=\"1.0\"", "root", "\titem id=\"5\"", "\tempty", "\tmulti",
                              "\t\tplain a=b"}));
    EXPECT_EQ(h.TagIds(), (QList<int>{1, 2, 0, 0, 3, 4, 5, 0, 6, 0, 0, 0}));
}

// Script text and the PHP block add no entry, despite the < in the code and the ?> inside a quoted
// string. The depth after p is three tabs; </br> and </p> bring it back to one, where colgroup and
// div stand.
TEST(BkTags, HtmlVoidElementsScriptsAndServerBlocks) {
    TTagHost h({"<!DOCTYPE html>", "<html>", "<body class='x' id=\"y\">", "<br>", "<img src=\"a.png\">",
                "<p>text</br></img></p>", "<colgroup>", "<script>", "if (a < b) {}", "</script>",
                "<?php echo \"?>\"; ?>", "<div>", "</div>", "</body>", "</html>"});
    EXPECT_TRUE(h.Build(TKind::Html));
    // </br> removes a tab (br is not among the void end tags), </img> does not; colgroup counts as void.
    EXPECT_EQ(h.Tags, Tabbed({"!DOCTYPE", "html", "\tbody class='x'", "\t\tbr", "\t\timg src=\"a.png\"", "\t\tp",
                              "\tcolgroup", "\tdiv"}));
}

TEST(BkTags, UnterminatedConstructsKeepTheRequestWithoutHandOver) {
    struct TCase {
        TKind kind;
        QStringList lines;
    };
    const std::vector<TCase> cases = {
        {TKind::Html, {"<html>", "<script>", "x < y"}},
        {TKind::Html, {"<?php", "echo 1;"}},
        {TKind::Html, {"<a>", "<!-- open"}},
        {TKind::Xml, {"<a>", "<!-- open", "<b>"}},
    };
    for (const TCase& c : cases) {
        TTagHost h(c.lines);
        EXPECT_FALSE(h.Build(c.kind)) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(h.TagHandOvers, 0);
        EXPECT_TRUE(h.State.UpdateCodeExplorerTags);
    }
}

TEST(BkTags, RefusedListOrChangedLineCountKeepsTheRequest) {
    TTagHost refused({"<a>"});
    refused.TakeTags = false;
    EXPECT_FALSE(refused.Build(TKind::Xml));
    EXPECT_EQ(refused.TagHandOvers, 1);
    EXPECT_TRUE(refused.State.UpdateCodeExplorerTags);

    struct TGrowing : TTagHost {
        using TTagHost::TTagHost;
        // The document grows while the scan is reading row 0, so the line count at the end differs
        // from the one it began with.
        QString GetUnwrappedLineFromThread(int i, int& rows) override {
            if (i == 0) InsertLine(5, QStringLiteral("<new>"));
            return TTagHost::GetUnwrappedLineFromThread(i, rows);
        }
    } g({"<a>", "<b>"});
    // The constructor set the request; clearing it here proves that the scan itself raises it
    // again.
    g.State.UpdateCodeExplorerTags = false;
    EXPECT_FALSE(g.Build(TKind::Xml));
    EXPECT_EQ(g.TagHandOvers, 0);
    EXPECT_TRUE(g.State.UpdateCodeExplorerTags) << "a changed line count asks again";
}

TEST(BkTags, WrappedRowsFormOneLogicalLine) {
    TTagHost h({"<a><b", "c=\"1\">", "<d>"});
    TAttribute w = h.Attr(1);
    w.SetValue(abWrapped, true);
    h.SetAttr(1, w);
    EXPECT_TRUE(h.Build(TKind::Xml));
    // Row 1 continues row 0, so the scan sees <a><bc="1"> with nothing between b and c. Row 0
    // takes the id of the last tag on the logical line, 2, and the continuation row stays 0.
    EXPECT_EQ(h.Tags, Tabbed({"a", "\tbc=\"1\"", "\t\td"}));
    EXPECT_EQ(h.TagIds(), (QList<int>{2, 0, 3}));
}
