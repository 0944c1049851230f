// The output filter and the panel's text rules, as tables.
#include "app/terminal/engine/TerminalOutput.h"
#include "app/terminal/engine/TerminalText.h"

#include <gtest/gtest.h>

using namespace TerminalText;

namespace TerminalTextTest {

TEST(TerminalOutputFilter, RemovesEscapesAndControlsAndKeepsLinesWhole) {
    const struct {
        QList<QByteArray> Feeds;
        QString Want;
    } rows[] = {
        {{"plain\n"}, "plain\r\n"},
        {{"\x1b[1;31mred\x1b[0m\r\n"}, "red\r\n"},
        {{"\x1b]0;title\x07text"}, "text"},
        {{"\x1b]2;t\x1b\\x"}, "x"},
        {{"a\x07" "c\x08"}, "ac"},
        // a sequence and a line break cut between two reads
        {{"\x1b[3", "2mok\r", "\nnext"}, "ok\r\nnext"},
        // a lone CR ends the line once, CR CR LF too
        {{"10%\r20%\r\r\n"}, "10%\r\n20%\r\n"},
        {{"\f"}, "\f"},
        // a multi-byte character split across reads arrives whole
        {{"\xc3", "\xa4!"}, QString::fromUtf8("\xc3\xa4!")},
        {{"\x1b(Bx"}, "x"},
    };
    for (const auto& r : rows) {
        TTerminalOutputFilter f(QStringLiteral("UTF-8"));
        QString got;
        for (const QByteArray& b : r.Feeds) got += f.Feed(b);
        got += f.Flush();
        EXPECT_EQ(got, r.Want) << r.Feeds.first().toStdString();
    }
    // Even a NUL inside a byte array literal's length.
    TTerminalOutputFilter f(QStringLiteral("UTF-8"));
    EXPECT_EQ(f.Feed(QByteArray("a\0b", 3)), "ab");
}

TEST(TerminalText, QuotingLeavesNothingForTheShellToRun) {
    EXPECT_EQ(ShellQuote("plain"), "'plain'");
    EXPECT_EQ(ShellQuote("$(touch X)"), "'$(touch X)'");
    EXPECT_EQ(ShellQuote("it's `x`"), "'it'\\''s `x`'");
    EXPECT_EQ(ChangeFolderCommand("/tmp/a b"), "cd -- '/tmp/a b'\r\n");
}

TEST(TerminalText, HistoryKeepsNoEqualNeighboursAndTwentyEntries) {
    QStringList h{QString()};
    int index = 0;
    EXPECT_TRUE(AddToHistory(h, index, "ls"));
    EXPECT_FALSE(AddToHistory(h, index, "ls"));
    EXPECT_TRUE(AddToHistory(h, index, "pwd"));
    EXPECT_TRUE(AddToHistory(h, index, "ls"));
    EXPECT_FALSE(AddToHistory(h, index, QString()));
    EXPECT_EQ(h, (QStringList{"ls", "pwd", "ls", ""}));
    EXPECT_EQ(index, 3);
    for (int i = 0; i < 30; ++i) AddToHistory(h, index, QString::number(i));
    h.insert(2, QString());
    TrimHistory(h);
    EXPECT_EQ(h.size(), 20);
    EXPECT_EQ(h.last(), QString());
    EXPECT_EQ(h.first(), "11");
    EXPECT_FALSE(h.mid(0, h.size() - 1).contains(QString()));
}

TEST(TerminalText, PromptFolderClearAndExit) {
    EXPECT_TRUE(IsPromptLine("/home/u> "));
    EXPECT_TRUE(IsPromptLine("<b>"));
    EXPECT_TRUE(IsPromptLine("(Pdb)"));
    EXPECT_FALSE(IsPromptLine("a > b"));
    EXPECT_EQ(FolderFromPrompt("/home/u> ", false), "/home/u");
    EXPECT_EQ(FolderFromPrompt("PS /srv> ", true), "/srv");
    EXPECT_EQ(FolderFromPrompt("/srv> ", true), QString());
    const struct {
        QString In;
        bool Clears;
        QString Rest;
    } clears[] = {{"a\fb", true, "b"},      {"cls\r\n/x> ", true, "/x> "}, {"x cls\r\nrest", true, "rest"},
                  {"clear\r\np> ", true, "p> "}, {"close\r\n", false, "close\r\n"}, {"acls\r\n", false, "acls\r\n"}};
    for (const auto& c : clears) {
        QString t = c.In;
        EXPECT_EQ(TakeClearScreen(t), c.Clears) << c.In.toStdString();
        EXPECT_EQ(t, c.Rest) << c.In.toStdString();
    }
    EXPECT_TRUE(IsExitCommand("exit\r\n", "\r\n"));
    EXPECT_TRUE(IsExitCommand("EXIT\r\n", "\r\n"));
    EXPECT_FALSE(IsExitCommand("exit now\r\n", "\r\n"));
    EXPECT_FALSE(IsExitCommand("exit\n", "\r\n"));
}

TEST(TerminalText, FavouritesAndPasteItems) {
    const QList<TFavorite> f = ParseFavorites({"a|b|c", "no bar", "home|/home"});
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].Caption, "a");
    EXPECT_EQ(f[0].Folder, "b|c");

    const QList<QPair<QString, QString>> items{{"Docs", ""},
                                               {"list", "ls <docDir><Enter>"},
                                               {"name", "echo <docName><linefeed>"},
                                               {"Project", ""},
                                               {"proj", "cd <projDir>"},
                                               {"plain", "make"}};
    TPasteValues none;
    QList<TPasteItem> shown = FillPasteItems(items, none);
    ASSERT_EQ(shown.size(), 6);
    // Without a document its items and their header hide; an item without placeholders stays.
    EXPECT_TRUE(shown[0].Hidden && shown[1].Hidden && shown[2].Hidden && shown[4].Hidden);
    EXPECT_FALSE(shown[3].Hidden);
    EXPECT_FALSE(shown[5].Hidden);
    TPasteValues doc;
    doc.DocDir = "/tmp/$(touch X)/it's";
    doc.DocName = "a.txt";
    shown = FillPasteItems(items, doc);
    EXPECT_FALSE(shown[0].Hidden);
    EXPECT_TRUE(shown[1].Run);
    EXPECT_EQ(shown[1].Value, "ls '/tmp/$(touch X)/it'\\''s'");
    EXPECT_FALSE(shown[2].Run);
    EXPECT_EQ(shown[2].Value, "echo 'a.txt'\r\n");
    EXPECT_TRUE(shown[4].Hidden);  // no project
    EXPECT_FALSE(shown[3].Hidden);  // its group still shows "plain"
}

}  // namespace TerminalTextTest
