// The clip variables: the block, each token, the date arithmetic, the substitution and the insertion sequence,
// with a test source answering the prompts.
#include "app/clips/ClipLibrary.h"
#include "app/clips/ClipVariables.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Input boxes, list picks and file picks draw from one queue of answers through Next, so a test
// lists its answers in the order the questions come. The grid has answers of its own and keeps a
// copy of the rows it was offered; clipboard, selection, caret line, path and time are fixed
// values. After PrepareClipInsertion a test reads Prompts, Grids and GridRows to see which way of
// asking was taken.
struct TestSource : IClipVariableSource {
    QStringList Answers;  // one per prompt, "!cancel" cancels
    QStringList Prompts;
    int Grids = 0;
    QList<TClipGridRow> GridRows;
    QStringList GridAnswers;
    // A leap day shortly before midnight: one year on has to be clipped to 2025-02-28, and two
    // hours on cross into the next day at 01:30.
    QDateTime At = QDateTime(QDate(2024, 2, 29), QTime(23, 30, 15));
    bool Editor = true;

    bool Next(QString& Value) {
        // An exhausted queue still answers, with an empty string, so a missing answer looks like
        // empty input and not like a cancel.
        const QString a = Answers.isEmpty() ? QString() : Answers.takeFirst();
        // On a cancel Value keeps what the caller put there.
        if (a == u"!cancel") return false;
        Value = a;
        return true;
    }
    bool InputBox(const QString&, const QString& Prompt, QString& Value) override {
        // The prompt is recorded before Next overwrites Value, so the text between the angle
        // brackets is the default that was offered.
        Prompts << Prompt + QStringLiteral(" <") + Value + u'>';
        return Next(Value);
    }
    bool PickFromList(const QString&, const QString& Prompt, const QStringList& Items, QString& Value) override {
        Prompts << Prompt + QStringLiteral(" <") + Items.join(u'|') + QStringLiteral("> ") + Value;
        return Next(Value);
    }
    bool PromptGrid(QList<TClipGridRow>& Rows, const TClipVariables&) override {
        ++Grids;
        // Copied before the answers go in, so GridRows shows the defaults and not the typed
        // values.
        GridRows = Rows;
        if (GridAnswers.value(0) == u"!cancel") return false;
        // Answers go to rows by position and the shorter list ends the loop; rows past the last
        // answer keep their default. An empty answer does replace a default.
        for (int i = 0; i < Rows.size() && i < GridAnswers.size(); ++i) Rows[i].Value = GridAnswers[i];
        return true;
    }
    QString ClipboardText() override { return QStringLiteral("CLIP"); }
    bool HasEditor() const override { return Editor; }
    QString SelectedText() const override { return QStringLiteral("SEL"); }
    QString CaretLineText() const override { return QStringLiteral("LINE"); }
    QString DocumentPath() const override { return QStringLiteral("/home/u/doc.txt"); }
    // File picks take from the same queue but leave no entry in Prompts.
    bool PickFile(QString& Path) override { return Next(Path); }
    QDateTime Now() const override { return At; }
};

QString Stored(const QString& Raw) { return Clips::EscapeClipText(Raw); }

struct Case {
    const char* Name;
    QString Text;  // raw, before escaping
    QStringList Answers;
    QString Expected;
    int Prompts = -1;  // -1: not checked
    bool Cancel = false;
    // Rows that leave this at 0 also check that no tab stop is counted.
    int Tabs = 0;
};

TEST(ClipVariables, InsertionTable) {
    const QDate d(2024, 2, 29);
    // The short date format depends on the machine's locale, so the expected text is built with
    // the same default locale instead of being spelled out.
    const QString yesterday = QLocale().toString(d.addDays(-1), QLocale::ShortFormat);
    // The first definition settles the style of names: with %a% defined ahead of [[b]] the text
    // keeps "%a%" and gives "%a% B", while %a% alone is replaced and the single percent sign in
    // "50%" stays. An offset with an unknown unit, as in {+1q}, leaves the date unchanged.
    const Case cases[] = {
        {"one input asks once", "%%\r\n[[n]]=@i Name\r\n%%\r\nHello [[n]]", {"World"}, "Hello World", 1},
        {"case of the name ignored", "%%\r\n[[N]]=@i Name\r\n%%\r\nHi [[n]]", {"x"}, "Hi x", 1},
        {"default in brackets", "%%\r\n[[n]]=@i[Bob] Who\r\n%%\r\n[[n]]", {"Al"}, "Al", 1},
        {"date yesterday", "%%\r\n[[d]]=@d{-1d}\r\n%%\r\n[[d]]", {}, yesterday, 0},
        {"date pattern and offset", "%%\r\n[[d]]=@d[yyyy-mm-dd]{+1y}\r\n%%\r\n[[d]]", {}, "2025-02-28", 0},
        {"date unknown unit", "%%\r\n[[d]]=@d[dd.mm.yyyy]{+1q}\r\n%%\r\n[[d]]", {}, "29.02.2024", 0},
        {"time past midnight", "%%\r\n[[t]]=@t[hh:nn]{+2h}\r\n%%\r\n[[t]]", {}, "01:30", 0},
        {"month clipped", "%%\r\n[[d]]=@d[d mmm]{-1m}\r\n%%\r\n[[d]]", {}, "29 " + QLocale().monthName(1, QLocale::ShortFormat), 0},
        {"percent before brackets", "%%\r\n%a%=A\r\n[[b]]=B\r\n%%\r\n%a% [[b]]", {}, "%a% B", 0},
        {"percent after brackets", "%%\r\n%a%=A\r\n%%\r\n50% and %a%", {}, "50% and A", 0},
        {"tabs numbered", "%%\r\n[[x]]=@tab\r\n[[y]]=@tab second\r\n%%\r\n[[x]]-[[y]]", {}, "{#1}-{#2 second}", 0, false, 2},
        {"cancel inserts nothing", "%%\r\n[[a]]=@i A\r\n[[b]]=@clbrd\r\n%%\r\n[[a]][[b]]", {"!cancel"}, "", 1, true},
        {"clipboard selection line", "%%\r\n[[c]]=@clbrd\r\n[[s]]=@csel\r\n[[l]]=@ln\r\n[[f]]=@f\r\n%%\r\n[[c]] [[s]] [[l]] [[f]]", {}, "CLIP SEL LINE /home/u/doc.txt", 0},
        {"path parts", "%%\r\n[[f]]=@f\r\n%%\r\n#d[[f]] #f[[f]] #e[[f]]", {}, "/home/u/ doc.txt .txt", 0},
        {"empty value gives empty text", "%%\r\n[[v]]=@i x\r\n%%\r\n[[v]]", {""}, "", 1},
        {"no closing block", "%%\r\nno end [[x]]", {}, "%%\r\nno end [[x]]", 0},
        {"list picks", "%%\r\n[[l]]=@l[one|two|three] Pick\r\n%%\r\n<[[l]]>", {"two"}, "<two>", 1},
        {"constant", "%%\r\n[[k]]=fixed\r\n%%\r\n[[k]]!", {}, "fixed!", 0},
        {"sel marker untouched", "%%\r\n[[k]]=v\r\n%%\r\n[[k]][[sel]]", {}, "v[[sel]]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TestSource src;
        src.Answers = c.Answers;
        const ClipVars::TClipInsertion r = ClipVars::PrepareClipInsertion(Stored(c.Text), src);
        EXPECT_EQ(r.Cancel, c.Cancel);
        // For a cancelled insertion only the flag counts, so the Expected text of that row is not
        // compared.
        if (!c.Cancel) EXPECT_EQ(r.Text, c.Expected);
        if (c.Prompts >= 0) EXPECT_EQ(src.Prompts.size(), c.Prompts) << src.Prompts.join(u'\n').toStdString();
        EXPECT_EQ(r.Tabs, c.Tabs);
        // No row has more than one token that asks the user, so the grid must stay closed.
        EXPECT_EQ(src.Grids, 0);
    }
}

TEST(ClipVariables, SinglePromptShowsThePromptTextAndTheName) {
    TestSource src;
    src.Answers = {"World"};
    ClipVars::PrepareClipInsertion(Stored("%%\r\n[[n]]=@i Name\r\n%%\r\nHello [[n]]"), src);
    ASSERT_EQ(src.Prompts.size(), 1);
    // Only the end is compared: the label, the token in parentheses and the offered value. Without
    // a default in brackets the label itself is offered, hence <Name>.
    EXPECT_TRUE(src.Prompts[0].endsWith(QStringLiteral("\n\nName ([[n]]) <Name>"))) << src.Prompts[0].toStdString();
}

TEST(ClipVariables, TwoPromptingTokensUseTheGrid) {
    TestSource src;
    // Three answers for four rows: the list row gets none and keeps its "only".
    src.GridAnswers = {"", "typed", "/tmp/f.c"};
    const auto r = ClipVars::PrepareClipInsertion(
        Stored("%%\r\n[[a]]=@i[def] First\r\n[[b]]=@i Second\r\n[[t]]=@tab\r\n[[fi]]=@fi[/tmp] Pick\r\n"
               "[[l]]=@l[only] L\r\n%%\r\n<[[a]]|[[b]]|[[t]]|[[fi]]>"),
        src);
    EXPECT_EQ(src.Grids, 1);
    EXPECT_TRUE(src.Prompts.isEmpty());
    // Five tokens but four rows, because @tab asks nothing; the file token is therefore row 2.
    ASSERT_EQ(src.GridRows.size(), 4);
    EXPECT_EQ(src.GridRows[0].Label, "First");
    EXPECT_EQ(src.GridRows[0].Value, "def");
    EXPECT_EQ(src.GridRows[1].Label, "Second");
    EXPECT_EQ(src.GridRows[2].Kind, "file");
    EXPECT_EQ(src.GridRows[2].Value, "/tmp");
    EXPECT_EQ(src.GridRows[2].Label, "Pick");
    EXPECT_EQ(src.GridRows[3].Value, "only");
    // The emptied first field stays empty in the result; its default "def" does not come back.
    EXPECT_EQ(r.Text, "<|typed|{#1}|/tmp/f.c>");
    EXPECT_EQ(r.Tabs, 1);

    TestSource cancel;
    cancel.GridAnswers = {"!cancel"};
    EXPECT_TRUE(ClipVars::PrepareClipInsertion(Stored("%%\r\n[[a]]=@i A\r\n[[b]]=@fi B\r\n%%\r\n[[a]]"), cancel).Cancel);
}

TEST(ClipVariables, SelectionMarkerPosition) {
    TestSource src;
    auto r = ClipVars::PrepareClipInsertion(Stored("<b>%sel%</b>"), src);
    EXPECT_EQ(r.SelPos, 3);
    r = ClipVars::PrepareClipInsertion(Stored("x%sel%[[sel]]"), src);
    // The x and the five characters of %sel% put [[sel]] at 6, so the bracket form wins and %sel%
    // counts as plain text.
    EXPECT_EQ(r.SelPos, 6);
    r = ClipVars::PrepareClipInsertion(Stored("plain"), src);
    EXPECT_EQ(r.SelPos, -1);
}

TEST(FormatDateTime, PatternTable) {
    const QLocale c(QLocale::C);
    // One-digit day, month and hour parts and 45 milliseconds make padding visible: d gives 5, dd
    // gives 05 and zzz gives 045.
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    // The letter m means minutes after an hour and months elsewhere: "h:mm" gives 14:07,
    // "dd.mm.yyyy" gives 05.03.2024. An am/pm or a/p mark turns 14 into 2, and quoted text is
    // copied as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"d/m/yy", "5/3/24"},
        {"dd.mm.yyyy", "05.03.2024"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h:mm", "14:07"},
        {"hh:mm am/pm", "02:07 pm"},
        {"h a/p", "2 p"},
        {"dddd d \"of\" mmmm yyyy", "Tuesday 5 of March 2024"},
        {"ddd mmm", "Tue Mar"},
        {"'yy' yy", "yy 24"},
    };
    for (auto [p, want] : cases) EXPECT_EQ(DateTimeUtil::FormatDateTime(QLatin1String(p), at, c), QLatin1String(want)) << p;
}

}  // namespace
