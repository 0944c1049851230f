// The to-do scan over small fixtures: the keywords, the four comment rules, the numbers, the readers, the file
// list and the thread's hand-over.
#include "app/projects/engine/TodoScan.h"

#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of the argument's type, so the overload has to
// stand where QString is declared. The macros matter when Qt is built inside a namespace of its
// own and expand to nothing otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// "line:column:nr:T|N:text" per item.
QStringList Scan(const QString& Name, const QStringList& Lines) {
    QList<TTodoItem> items;
    TodoScanLines(Name, Lines, items);
    QStringList out;
    for (const TTodoItem& t : items)
        out << QStringLiteral("%1:%2:%3:%4:%5").arg(t.Line).arg(t.Column).arg(t.TodoNr).arg(t.IsTodo ? "T" : "N", t.Text);
    return out;
}

TEST(TodoScan, KeywordsAndLineComments) {
    EXPECT_EQ(Scan("a.c", {"// todo lower"}), QStringList{});
    EXPECT_EQ(Scan("a.c", {"// TODOS here"}), QStringList{"0:4:1:T:TODOS here"});
    EXPECT_EQ(Scan("a.c", {"// NOTE and TODO"}), QStringList{"0:13:1:T:TODO"}) << "TODO is looked for first";
    EXPECT_EQ(Scan("a.c", {"x = 1; // TODO fix"}), QStringList{"0:11:1:T:TODO fix"});
    EXPECT_EQ(Scan("a.c", {"TODO x; // later"}), QStringList{}) << "before the opener";
    EXPECT_EQ(Scan("a.c", {"int TODO = 1;"}), QStringList{}) << "code outside comments";
}

// The closing mark is cut from the text but the blank before it stays, as in "NOTE check ". In the
// longer block the line that starts with the keyword gives an item. The line with a star before it
// gives none, and neither does the line after the closer.
TEST(TodoScan, BlockCommentsAndContinuationLines) {
    EXPECT_EQ(Scan("a.c", {"/* NOTE check */"}), QStringList{"0:4:1:N:NOTE check "});
    EXPECT_EQ(Scan("a.cpp", {"/* start", " TODO: a", " * TODO: b", "*/", " TODO: c"}), QStringList{"1:2:1:T:TODO: a"});
    // A block closed on its opening line leaves no block behind.
    EXPECT_EQ(Scan("a.js", {"/* x */", " TODO: d"}), QStringList{});
}

TEST(TodoScan, Numbers) {
    EXPECT_EQ(TodoNumber("TODO2 later"), 2);
    EXPECT_EQ(TodoNumber("TODO,2 later"), 2);
    EXPECT_EQ(TodoNumber("TODO3"), 3);
    EXPECT_EQ(TodoNumber("TODO,3x"), 3);
    EXPECT_EQ(TodoNumber("TODO 2"), 1);
    EXPECT_EQ(TodoNumber("TODO"), 1);
    EXPECT_EQ(TodoNumber("TODO2"), 2) << "the bare keyword with its number";
    EXPECT_EQ(TodoNumber("TODO,"), 1);
}

// The extension picks the rule, and the same marks mean different things under different rules. In
// the HTML sample "NOTE b" is lost because its own line has no opener, while the // after the
// script tag is accepted as one.
TEST(TodoScan, OtherRules) {
    // Rule C: one line at a time; only lines holding an opener.
    EXPECT_EQ(Scan("p.html", {"<!-- TODO a -->", "<!-- start", "NOTE b", "-->", "<script>// NOTE c"}),
              (QStringList{"0:6:1:T:TODO a ", "4:12:1:N:NOTE c"}));
    // The digit after the keyword becomes the item's number and still stays in its text.
    EXPECT_EQ(Scan("s.css", {"a { } /* NOTE2 x */"}), QStringList{"0:10:2:N:NOTE2 x "});
    // Rule B: PHP's two block kinds and two line openers.
    EXPECT_EQ(Scan("i.php", {"<?php # TODO hash", "<!-- NOTE html -->", "/* TODO3 blk */"}),
              (QStringList{"0:9:1:T:TODO hash", "1:6:1:N:NOTE html ", "2:4:3:T:TODO3 blk "}));
    // Rule D.
    EXPECT_EQ(Scan("c.ini", {"a=1 ; NOTE keep"}), QStringList{"0:7:1:N:NOTE keep"});
    EXPECT_EQ(Scan("m.vb", {"x = 1 ' TODO"}), QStringList{"0:9:1:T:TODO"});
    // Not scanned.
    EXPECT_EQ(Scan("r.txt", {"// TODO x"}), QStringList{});
    // A name without an extension matches no rule, although # opens a comment in the PHP sample
    // above.
    EXPECT_EQ(Scan("Makefile", {"# TODO x"}), QStringList{});
}

// The sample ends its three lines in CR LF, in LF and in a lone CR. Each of them must end a line,
// and the last one must not add an empty line behind it.
TEST(TodoScan, ReadersGiveTheSameLines) {
    const QString text = QStringLiteral("// TODO caf\u00e9\r\nint x;\n/* NOTE y */\r");
    const QStringList expect{"// TODO caf\u00e9", "int x;", "/* NOTE y */"};
    EXPECT_EQ(TodoReadLines(text.toUtf8()), expect);
    EXPECT_EQ(TodoReadLines("\xEF\xBB\xBF" + text.toUtf8()), expect);
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    // Each UTF-16 unit is split into its two bytes for both byte orders. The accented letter
    // U+00E9 becomes E9 00 in the little-endian copy and 00 E9 in the big-endian one.
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    EXPECT_EQ(TodoReadLines(le), expect);
    EXPECT_EQ(TodoReadLines(be + "x"), expect) << "a final odd byte is dropped";
    // Empty input gives no lines at all, not one empty line.
    EXPECT_TRUE(TodoReadLines({}).isEmpty());
}

TEST(TodoScan, TheThreadScansTheListInOrderAndHandsOverOnce) {
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.c", b = dir.path() + "/b.h";
    PutTestFile(a, "// TODO one\n");
    QByteArray be("\xFE\xFF");
    for (QChar c : QStringLiteral("/* NOTE two */\n")) be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    PutTestFile(b, be);
    QObject receiver;
    int calls = 0, scan = 0;
    QStringList got;
    // The list mixes two readable files, an empty name, a missing file and a repeat. The bad names
    // add nothing and do not stop the scan. The 7 is passed through to the callback, so a receiver
    // can tell which scan a result belongs to.
    auto* t = new TTodoScanThread({a, b, QString(), dir.path() + "/missing.c", a}, 7, &receiver,
                                  [&](int Scan, const QList<TTodoItem>& Items) {
                                      ++calls;
                                      scan = Scan;
                                      for (const TTodoItem& i : Items) got << QFileInfo(i.Filename).fileName() + ":" + i.Text;
                                  });
    t->start();
    // The call is queued to this thread and needs a running event loop, which qWait provides. The
    // time limit turns a result that never comes into a failed check instead of a hang.
    QElapsedTimer e;
    e.start();
    while (calls == 0 && e.elapsed() < 5000) QTest::qWait(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scan, 7);
    EXPECT_EQ(got, (QStringList{"a.c:TODO one", "b.h:NOTE two ", "a.c:TODO one"})) << "a file listed twice, twice";
}

TEST(TodoScan, AResultForAReceiverThatIsGoneIsDropped) {
    QTemporaryDir dir;
    PutTestFile(dir.path() + "/a.c", "// TODO one\n");
    int calls = 0;
    auto* receiver = new QObject;
    auto* t = new TTodoScanThread({dir.path() + "/a.c"}, 1, receiver, [&](int, const QList<TTodoItem>&) { ++calls; });
    // The pointer becomes null when the thread object is destroyed, so it can be asked at the end,
    // when t itself would dangle.
    QPointer<TTodoScanThread> alive(t);
    t->start();
    // Waiting here blocks without running the event loop, so the finished result is still queued
    // when the receiver is deleted. Qt drops posted events along with their receiver, and the
    // later qWait would deliver anything left over.
    t->wait();
    delete receiver;  // before the queued call arrives
    QTest::qWait(100);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(alive.isNull()) << "the thread deletes itself";
}

}  // namespace

// Files are passed over without decoding when their bytes hold no keyword: the keyword at either end of the
// file, next to other capitals, and a block comment opened before a line without a keyword still count.
TEST(TodoScan, TheByteFilterKeepsEveryItem) {
    QTemporaryDir dir;
    // The first sample holds a keyword but no comment and must still give nothing. The fifth has
    // the right letters broken up by blanks, so no keyword forms.
    const struct {
        const char* Name;
        const char* Bytes;
        int Items;
    } cases[] = {
        {"a.c", "TODO", 0},  // a keyword outside a comment
        {"b.c", "//TODO", 1},
        {"c.c", "//OO NOTE", 1},
        {"d.c", "/*\nplain line\n TODO: in block */", 1},
        {"e.c", "// TOD O NOT E OOOO", 0},
        {"f.php", "<?php\n/* ONE\n NOTE two */", 1},
    };
    for (const auto& c : cases) {
        const QString f = dir.path() + u'/' + QString::fromLatin1(c.Name);
        PutTestFile(f, c.Bytes);
        QList<TTodoItem> items, direct;
        TodoScanFile(f, items);
        // The same bytes go through the reader and the line scanner directly, which shows what the
        // file path should find when nothing is passed over.
        TodoScanLines(f, TodoReadLines(c.Bytes), direct);
        EXPECT_EQ(items.size(), c.Items) << c.Name;
        EXPECT_EQ(items.size(), direct.size()) << c.Name;
    }
}
