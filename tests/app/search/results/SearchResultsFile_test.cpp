// The results file and its exports: save then load gives the same tree (hints gone, text offsets 0), an empty tree
// is a root without children, damaged files leave the tree as it was; the HTML page and the text export line by
// line, with the texts of searched files escaped in the page.
#include "app/search/results/SearchResultsFile.h"

#include "common/QvUniUtils.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>

namespace SearchResultsFile_test {

using namespace SearchResultsFile;

// Builds one small result tree in memory and checks what the results code makes of it: the XML
// round trip, refused files, the HTML page and the text export. Each test gets its own fixture
// object, so it starts with an empty Model and a fresh temporary folder, and fixed file names
// cannot collide. Tests that need content call Fill() first; the expected lines and counts further
// down are written against exactly that tree.
class SearchResultsFileTest : public ::testing::Test {
protected:
    // A null Parent makes a top-level node. The fields are set directly on the node after Add(),
    // so Fill() calls Model.Flush() once the whole tree stands.
    TElTreeItemEx* Node(TElTreeItemEx* Parent, int Tag, const QString& Text, int Image = -1)
    {
        TElTreeItemEx* n = Model.Add(Parent);
        n->ExTag = Tag;
        n->ExText = Text;
        n->ImageIndex = Image;
        return n;
    }
    // ExFile is copied from the file node at the time of the call, so the file node must have its
    // own ExFile before the first hit is added under it.
    TElTreeItemEx* Hit(TElTreeItemEx* File, const QString& Name, const QString& Text, int Line, int PosX, int Len,
                       int Tag = TElTreeItemEx::tagLine)
    {
        TElTreeItemEx* n = Node(File, Tag, Text);
        n->ExFile = File->ExFile;
        n->ExName = Name;
        n->ExLine = Line;
        n->ExPosX = PosX;
        n->ExLen = Len;
        return n;
    }
    // A search node with two files: hits with a tab, markup, a control character, a hint and a text offset.
    void Fill()
    {
        TElTreeItemEx* s = Node(nullptr, TElTreeItemEx::tagSearch, "Search  \"b\"  (3 hits in 2 files)", 15);
        s->Tag = 7;
        TElTreeItemEx* a = Node(s, TElTreeItemEx::tagFile, "/w/a&b.txt (Hits: 2)", 109);
        a->ExFile = "/w/a&b.txt";
        Hit(a, "Line 3:     ", "a\t<b>&c", 2, 2, 4)->ExHint = "context|line";
        // With the text offset of 83 set below, column 94 falls on index 94 - 83 = 11 of the
        // shortened text, which is the final "y".
        TElTreeItemEx* h = Hit(a, "Line 9:     ", "...x b \"q\" y", 8, 94, 1);
        h->ExTextOffset = 83;
        h->ExLength = 1;
        TElTreeItemEx* b = Node(s, TElTreeItemEx::tagFile, "/w/bin (Hits: 1)", 109);
        b->ExFile = "/w/bin";
        // The literal is split because "\x01B" would be read as one hex escape. Position 1 with
        // length 1 marks the 01 byte.
        Hit(b, "Address 0x00000010:     ", QString::fromUtf8("A\x01" "B\x02"), 1, 1, 1, TElTreeItemEx::tagAddress);
        Model.Flush();
    }
    // The order of the arguments matters: a is the saved tree and b the loaded one. Hint, text
    // offset and ExLength are checked on b alone, because a still holds the values from Fill().
    static void ExpectSame(const TElTreeItemEx& a, const TElTreeItemEx& b, const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        EXPECT_EQ(a.ExTag, b.ExTag);
        EXPECT_EQ(a.ExText, b.ExText);
        EXPECT_EQ(a.ExFile, b.ExFile);
        EXPECT_EQ(a.ExName, b.ExName);
        EXPECT_EQ(a.ExLine, b.ExLine);
        EXPECT_EQ(a.ExPosX, b.ExPosX);
        EXPECT_EQ(a.ExLen, b.ExLen);
        EXPECT_EQ(a.ImageIndex, b.ImageIndex);
        EXPECT_EQ(a.Tag, b.Tag);
        EXPECT_EQ(a.Text, b.Text);
        EXPECT_TRUE(b.ExHint.isEmpty());
        EXPECT_EQ(b.ExTextOffset, 0);
        EXPECT_EQ(b.ExLength, 0);
        // Differing counts end this call before the loop, so b.Child(i) is not asked for a child
        // that is not there.
        ASSERT_EQ(a.Count(), b.Count());
        for (int i = 0; i < a.Count(); ++i) ExpectSame(*a.Child(i), *b.Child(i), where + '/' + QString::number(i));
    }
    // The expected text comes from the program's own conversion, so these tests pin where the
    // shown characters stand, not which signs replace the control characters.
    static QString Shown(const char* Text)
    {
        QString s = QString::fromUtf8(Text);
        ShowControlCharsAnsi(s, false);
        return s;
    }
    QString File(const QString& name) const { return Dir.path() + '/' + name; }
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty last part; that part proves the closing
    // break and is then dropped.
    QStringList Lines(const QString& text) const
    {
        QStringList l = text.split(QStringLiteral("\r\n"));
        EXPECT_EQ(l.last(), QString()) << "every line ends in CR LF";
        l.removeLast();
        return l;
    }

    QTemporaryDir Dir;
    TSearchResultModel Model;
};

TEST_F(SearchResultsFileTest, SaveThenLoadGivesTheSameTree)
{
    Fill();
    QString error;
    ASSERT_TRUE(SaveSearchResultsXml(Model, File("r.xml"), error)) << error.toStdString();
    TSearchResultModel loaded;
    // Attached before the model is touched, so it watches the load replace existing rows; in Fatal
    // mode an inconsistent model signal ends the test program.
    QAbstractItemModelTester tester(&loaded, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // An older node makes the load prove that it replaces: appending would give a TopCount() of 2.
    loaded.Add(nullptr)->ExText = "old";
    ASSERT_TRUE(LoadSearchResultsXml(loaded, File("r.xml"), error)) << error.toStdString();
    ASSERT_EQ(loaded.TopCount(), 1);
    ExpectSame(*Model.Root(), *loaded.Root(), "root");
    EXPECT_EQ(loaded.rowCount(loaded.IndexOf(loaded.Top(0))), 2) << "views see the loaded nodes";
    const QByteArray xml = ReadTestFile(File("r.xml"));
    EXPECT_TRUE(xml.contains("<tree2xml app=\"Qv_Quillon\">"));
    EXPECT_TRUE(xml.contains("Caption=\"~~@~~\" Text=\"~~@~~\" Tag=\"7\" ImageIndex=\"15\" ExFile=\"\" ExLen=\"0\""));
}

TEST_F(SearchResultsFileTest, AnEmptyTreeIsARootWithoutChildren)
{
    QString error;
    ASSERT_TRUE(SaveSearchResultsXml(Model, File("e.xml"), error));
    const QString xml = QString::fromUtf8(ReadTestFile(File("e.xml")));
    EXPECT_TRUE(xml.contains("<tree2xml app=\"Qv_Quillon\"/>")) << xml.toStdString();
    // Filled only after the empty tree was saved, so the load has nodes to remove.
    Fill();
    ASSERT_TRUE(LoadSearchResultsXml(Model, File("e.xml"), error));
    EXPECT_EQ(Model.TopCount(), 0) << "loading an empty results file empties the tree";
}

TEST_F(SearchResultsFileTest, DamagedFilesLeaveTheTreeAsItWas)
{
    Fill();
    QString error;
    ASSERT_TRUE(SaveSearchResultsXml(Model, File("good.xml"), error));
    const QByteArray good = ReadTestFile(File("good.xml"));
    QByteArray notNumber = good;
    // Only the second hit has ExLine 8 and ExPosX 94, so each replacement damages a single node,
    // deep enough that earlier nodes read well before the error is met.
    notNumber.replace("ExLine=\"8\"", "ExLine=\"eight\"");
    QByteArray missing = good;
    missing.replace("ExPosX=\"94\"", "");
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Reason;  // a part of the message
    } cases[] = {
        {"truncated", good.left(good.size() * 2 / 3), "line"},
        {"not a number", notNumber, "\"ExLine\" is not a number: \"eight\""},
        {"missing number", missing, "\"ExPosX\" is missing"},
        {"entity declaration", "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                               "<tree2xml><item Caption=\"&x;\"/></tree2xml>", "document type"},
        {"empty", "", ""},
    };
    // The tree is not refilled between cases, so a change made by one refused load would also show
    // in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PutTestFile(File("bad.xml"), c.Bytes);
        // Cleared so that a message from the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(LoadSearchResultsXml(Model, File("bad.xml"), error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason))) << error.toStdString();
        ASSERT_EQ(Model.TopCount(), 1);
        EXPECT_EQ(Model.Top(0)->Count(), 2);
        // Hints do not survive saving, so finding one here rules out nodes rebuilt from a file.
        EXPECT_EQ(Model.Top(0)->Child(0)->Child(0)->ExHint, "context|line") << "the nodes are the old ones";
    }
    EXPECT_FALSE(LoadSearchResultsXml(Model, File("none.xml"), error));
    EXPECT_EQ(Model.TopCount(), 1);
}

TEST_F(SearchResultsFileTest, TheHtmlPageLineByLine)
{
    Fill();
    TSearchHexLook look;
    const QStringList page = Lines(Tree2HTML(Model, look));
    const QStringList expected{
        "<!DOCTYPE html>",
        "<html>",
        "<head>",
        "<title>Qv Quillon search output</title>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />",
        "<style type=\"text/css\">",
        "  BODY {background: white; color: black}",
        "  .found {background: red; color: yellow}",
        "</style>",
        "</head>",
        "<body>",
        "<pre>",
        "Search  \"b\"  (3 hits in 2 files)",
        "/w/a&amp;b.txt (Hits: 2)",
        "  <span>Line 3:       a </span><span class=\"found\">&lt;b&gt;&amp;</span><span>c</span>",
        "  <span>Line 9:       ...x b \"q\" </span><span class=\"found\">y</span><span></span>",
        "/w/bin (Hits: 1)",
        "  <span>Address 0x00000010:     </span><span>41 </span><span class=\"found\">01 </span><span>42 02   </span>"
        "<span>" + Shown("A") + "</span><span class=\"found\">" + Shown("\x01") + "</span><span>" + Shown("B\x02") +
            "</span>",
        "</pre>",
        "</body>",
        "</html>",
    };
    EXPECT_EQ(page, expected);
    // Grouped by four: a blank after every second code; without a full editor binary hits give empty lines.
    look.GroupBy = 4;
    EXPECT_TRUE(Tree2HTML(Model, look).contains("<span>41</span><span class=\"found\">01 </span><span>4202   </span>"));
    look.FullEditor = false;
    // Index 17, counted from 0, is the "Address" line of the page above.
    EXPECT_EQ(Lines(Tree2HTML(Model, look))[17], QString());
}

TEST_F(SearchResultsFileTest, TheTextExportLineByLine)
{
    Fill();
    // Unlike the page, the text keeps "&" and "<" as they are and does not mark the hit; the tab
    // still becomes a blank.
    EXPECT_EQ(Lines(Tree2Text(Model, TSearchHexLook())),
              (QStringList{"Search  \"b\"  (3 hits in 2 files)", "/w/a&b.txt (Hits: 2)", "    Line 3:       a <b>&c",
                           "    Line 9:       ...x b \"q\" y", "/w/bin (Hits: 1)",
                           "Address 0x00000010:       41 01 42 02   " + Shown("A\x01" "B\x02")}));
    EXPECT_EQ(Tree2Text(TSearchResultModel(), TSearchHexLook()), QString());
}

TEST_F(SearchResultsFileTest, WrittenFilesAreUtf8)
{
    QString error;
    ASSERT_TRUE(WriteTextFile(File("p.html"), QString::fromUtf8("é€\r\n"), error));
    // Comparing all bytes also shows that no byte order mark is written and that CR LF is kept as
    // given.
    EXPECT_EQ(ReadTestFile(File("p.html")), QByteArray("\xC3\xA9\xE2\x82\xAC\r\n"));
    EXPECT_FALSE(WriteTextFile(File("no/such/folder/p.html"), "x", error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace SearchResultsFile_test
