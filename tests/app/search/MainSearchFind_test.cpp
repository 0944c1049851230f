// Find-next, the hunt through the tab groups, wrap-around, single replacements, go to line and the search
// options, on real editors in the main window's tab groups.
#include "SearchFixture.h"
#include "app/documents/DocumentMemo.h"

#include <QComboBox>
#include <QLocale>

using namespace SearchFixture;

// Search state lives in the shared object S(): find text, replace text, the FindNew flag and the
// AdvSearchOpt record outlast a single call, so the tests here set what they depend on before they
// search. Doc opens an editor with the given text, and Sel reports its selection as "x,y-x,y" with
// columns and lines counted from zero. A search answers 1 for a hit, 0 for none and -1 when the
// expression fails, and the tests then compare selection, caret and text. Questions put to the
// user are collected in Prompts and answered with Answer.
TEST_F(TSearchFixture, ExpressionSearchFindsAfterTheCaretOnItsLine)
{
    const struct {
        QString text;
        int x, y;
        QString pattern, selection;
        bool up;
    } cases[] = {
        {"abc abc", 1, 0, "a.c", "4,0-7,0", false},              // a one-line document
        {"x\ny\nfoo bar foo", 5, 2, "fo+", "8,2-11,2", false},    // the last line
        {"foo\nbar", 0, 0, "o\\r\\nb", "2,0-1,1", false},         // across a line break
        {"one\ntwo\nthree", 0, 2, "t[a-z]+", "0,1-3,1", true},    // upward from the start of a line
        {QStringLiteral("na\u00efve \u041f\u0440\u0438\u0432\u0435\u0442"), 5, 0, "\\w+", "6,0-12,0", false},  // any script's letters
    };
    for (const auto& c : cases) {
        TQvDocumentMemo* m = Doc(c.text);
        m->SetTextCursor(c.x, c.y, true);
        EXPECT_EQ(Next(c.pattern, frRegExp, c.up), 1) << qPrintable(c.text);
        EXPECT_EQ(Sel(m), c.selection) << qPrintable(c.text);
        EXPECT_EQ(S().FindText(), c.pattern) << "the find text keeps what was typed";
    }
}

// The filler lines never contain "mark", so the two planted lines are the only possible hits.
TEST_F(TSearchFixture, ExpressionSearchCrossesItsWindows)
{
    // Matches far below and far above the caret lie in later windows of fifty lines.
    QStringList lines;
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("line %1").arg(i);
    lines[7] = "mark early";
    lines[260] = "mark late";
    TQvDocumentMemo* m = Doc(lines.join("\n"));
    m->SetTextCursor(0, 100, true);
    EXPECT_EQ(Next("mark \\w+", frRegExp), 1);
    EXPECT_EQ(Sel(m), "0,260-9,260");
    // This is the text that matched, while FindText keeps the pattern.
    EXPECT_EQ(S().FindRegExText(), "mark late");
    m->SetTextCursor(0, 200, true);
    EXPECT_EQ(Next("mark \\w+", frRegExp, true), 1);
    EXPECT_EQ(Sel(m), "0,7-10,7");
    EXPECT_EQ(Next("mark \\w+", frRegExp, true), 0);
}

TEST_F(TSearchFixture, UpwardMatchEndingWhereTheSelectionStarts)
{
    // Without "SelectedText" the selected text does not become the find text.
    SettingsIni->WriteBool("Search", "SelectedText", false);
    TQvDocumentMemo* m = Doc("foo bar");
    m->SetSelection2(4, 0, 7, 0, false, false);
    // "foo " covers columns 0 to 4 and the selection starts at 4. Cutting the searched text even
    // one column earlier would lose the trailing space and with it the whole match.
    EXPECT_EQ(Next("fo+ ", frRegExp, true), 1);
    EXPECT_EQ(Sel(m), "0,0-4,0");
}

TEST_F(TSearchFixture, SelectedTextSeedsANewSearch)
{
    TQvDocumentMemo* m = Doc("one two one two");
    m->SetSearchHighlightEnabled(true);
    m->SetSelection2(4, 0, 7, 0, false, false);
    S().SetFindText("xyz");
    // FindNew marks the coming search as the first of a series, which is when the selection may
    // replace the find text. A successful search clears it.
    S().SetFindNew(true);
    // Searching on from the selection gives the second "two" at 12 to 15; starting at the top
    // would give the one already selected at 4 to 7.
    S().AdvSearchOpt.bFromCursor = true;
    EXPECT_EQ(S().FindNextInMemo(false, true, true, true, false), 1);
    EXPECT_EQ(S().FindText(), "two");
    EXPECT_EQ(Sel(m), "12,0-15,0");
    EXPECT_FALSE(S().FindNew());
    EXPECT_EQ(m->HighlightFinds(), QStringList{"two"});
}

TEST_F(TSearchFixture, WrapAroundAskedAndDeclined)
{
    for (int answer : {mrNo, mrYes}) {
        Prompts.clear();
        Answer = answer;
        TQvDocumentMemo* m = Doc("abc\nxyz abc");
        // Column 7 of the last line is the end of the document, so the downward search has no hit
        // left and has to ask.
        m->SetTextCursor(7, 1, true);
        S().SetFindText("abc");
        S().SetFindOptions(0);
        const int result = S().FindNextInMemo(false, false, false, false, false);
        // A prompt is recorded as title, bar, text; the title is empty here.
        EXPECT_EQ(Prompts, QStringList{"|" + SearchDefaultText("Messages", "088")});
        if (answer == mrNo) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(m->CurX(), 7);
            EXPECT_EQ(m->CurY(), 1);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Sel(m), "0,0-3,0");
        }
    }
}

TEST_F(TSearchFixture, HuntThroughTheTabGroups)
{
    TDocuments* d = Form->Documents();
    // With CurrentDocumentView on, the hunt stays inside the active tab group and misses the only
    // "target", which is in group 1. With it off, the hunt goes on into that group.
    for (bool currentView : {false, true}) {
        SettingsIni->WriteBool("Search", "CurrentDocumentView", currentView);
        TQvDocumentMemo* c = Doc("nothing\nhere target", 1);
        ASSERT_TRUE(d->IsDocumentViewVisible(1));
        TQvDocumentMemo* a = Doc("none", 0);
        TQvDocumentMemo* b = Doc("no hit\nat all", 0);
        // The selection in b is there to be disturbed: the hunt looks through this editor without
        // finding anything and must leave it as it was.
        b->SetSelection2(1, 1, 4, 1, false, false);
        TPageControl* pc0 = d->GetPageControlFromIndex(0);
        pc0->setCurrentIndex(pc0->indexOf(TDocuments::SheetOf(a)));
        d->SetActiveDocumentView(0);
        S().AdvSearchOpt.bAllOpen = true;
        EXPECT_EQ(Next("target", 0), currentView ? 0 : 1);
        // An editor without a hit keeps its caret and selection.
        EXPECT_EQ(Sel(b), "1,1-4,1");
        EXPECT_EQ(b->CurX(), 4);
        if (!currentView) {
            // A hit in another group makes that group active and brings the editor with the hit to
            // the front of it.
            EXPECT_EQ(d->ActiveDocumentView(), 1);
            EXPECT_EQ(d->GetMemoControl(d->GetPageControlFromIndex(1)->currentIndex(), 1), c);
            EXPECT_EQ(Sel(c), "5,1-11,1");
        } else {
            EXPECT_EQ(d->ActiveDocumentView(), 0);
        }
    }
}

TEST_F(TSearchFixture, FailingExpressionsChangeNothing)
{
    // The first pattern does not compile. The second compiles, but forty a's followed by "!" make
    // its nested repeats backtrack until the engine gives up, so the failure comes only while
    // matching.
    for (const QString& pattern : {QString("(ab"), QString("^(a+)+$")}) {
        Prompts.clear();
        // A selection over two lines never becomes the find text.
        TQvDocumentMemo* m = Doc(QString(40, u'a') + "!\nsecond");
        m->SetSelection2(2, 0, 3, 1, false, false);
        const QString text = m->Text();
        S().SetFindText(pattern);
        S().SetFindNew(true);
        S().AdvSearchOpt = TAdvSearchOptions();
        S().AdvSearchOpt.bRegular = true;
        EXPECT_EQ(S().FindNextInMemo(false, true, true, false, false), -1) << qPrintable(pattern);
        ASSERT_EQ(Prompts.size(), 1);
        // The bar between title and text is always there, so a length above 1 means that there
        // really is some wording.
        EXPECT_GT(Prompts[0].size(), 1) << "the engine's message";
        EXPECT_EQ(Sel(m), "2,0-3,1");
        EXPECT_EQ(m->CurX(), 3);
        EXPECT_EQ(m->CurY(), 1);
        EXPECT_EQ(m->Text(), text);
        // After a failure the next attempt still counts as a new search, unlike after a hit.
        EXPECT_TRUE(S().FindNew());
        EXPECT_TRUE(Messages.isEmpty());
    }
    // Prompts is cleared on each pass, so this is the message of the second pattern.
    EXPECT_TRUE(Prompts[0].contains("limit")) << qPrintable(Prompts[0]);
}

TEST_F(TSearchFixture, SingleReplacements)
{
    // A fixed clock makes the text that $Date expands to predictable.
    S().Now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    const QString date = QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat);
    // $Count rises by one per replacement, giving 1, 2, 3. In "$2\t$1" the groups change places
    // around a real tab, so "ab" becomes "b", tab, "a". With preserveCase the replacement takes
    // the case of each hit: "Foo" gives "Bar" and "FOO" gives "BAR".
    const struct {
        QString text, find, replace;
        bool regex, preserveCase;
        QString result;
    } cases[] = {
        {"x x x", "x", "$Count", true, false, "1 2 3"},
        {"x x x", "x", "[$Date]", true, false, "[" + date + "] [" + date + "] [" + date + "]"},
        {"ab ab ab", "(a)(b)", "$2\\t$1", true, false, "b\ta b\ta b\ta"},
        {"Foo foo FOO", "foo", "bar", false, true, "Bar bar BAR"},
    };
    for (const auto& c : cases) {
        TQvDocumentMemo* m = Doc(c.text);
        S().AdvSearchOpt = TAdvSearchOptions();
        S().AdvSearchOpt.bRegular = c.regex;
        S().AdvSearchOpt.bReplacePreserveCase = c.preserveCase;
        S().SetFindText(c.find);
        S().SetReplaceText(c.replace);
        S().SetFindNew(true);
        // ReplaceInMemo works on the hit that the find before it selected, so the two calls must
        // alternate, and a missed find ends the test before a replacement is tried.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(S().FindNextInMemo(false, false, true, true, false), 1) << qPrintable(c.text) << i;
            EXPECT_EQ(S().ReplaceInMemo(), 0);
        }
        EXPECT_EQ(m->Text(), c.result);
    }
    TQvDocumentMemo* m = Doc("keep");
    m->SetSelection2(0, 0, 4, 0, false, false);
    m->SetReadOnly(true);
    S().SetFindOptions(0);
    // The answer for a read-only editor is the same 0 as for a replacement that was made; only the
    // text shows that nothing happened.
    EXPECT_EQ(S().ReplaceInMemo(), 0);
    EXPECT_EQ(m->Text(), "keep");
}

TEST_F(TSearchFixture, RecordsOfReplaceAllAndFindAll)
{
    int runs = 0;
    // The counter takes the place of the real run, so the two calls below only fill in the record
    // and no document is searched.
    S().OnAdvancedSearch = [&] { ++runs; };
    S().AdvSearchOpt.bRegular = true;
    S().AdvSearchOpt.bAllOpen = true;
    // \x5C is the code of a backslash, so expanding the escape once gives \t as two characters.
    // Expanding that result again would turn it into a tab.
    S().SetFindText("\\x5Ct");
    S().SetReplaceText("r");
    EXPECT_EQ(S().ReplaceAllInMemo(true, false), 0);
    // A copy is needed because FindAllInMemo rewrites the record below.
    const TAdvSearchOptions o = S().GetAdvSearchOpt();
    EXPECT_TRUE(o.bReplace && o.bCurrent && o.bSilent && !o.bAllOpen);
    EXPECT_EQ(o.sFind, "\\t");
    EXPECT_EQ(S().FindText(), "\\x5Ct") << "a repeat must not expand the escapes again";
    S().FindAllInMemo(true, false, true);
    // bReplace was set by the replace-all call before, so find-all has to clear it.
    EXPECT_TRUE(!S().AdvSearchOpt.bReplace && S().AdvSearchOpt.bCount && S().AdvSearchOpt.bFromCursor);
    EXPECT_EQ(runs, 2);
}

TEST_F(TSearchFixture, GotoLineAndBookmarks)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("line number %1").arg(i);
    TQvDocumentMemo* m = Doc(lines.join("\n"));
    const struct {
        QString text;
        int x, y;
    } cases[] = {{"120.7", 6, 119}, {":5", 4, 119}, {"12,", 0, 11}, {"abc", 0, 11}, {"9999", 0, 199}};
    for (const auto& c : cases) {
        S().GotoLine(m, {false, -1, c.text, false});
        EXPECT_EQ(m->CurX(), c.x) << qPrintable(c.text);
        EXPECT_EQ(m->CurY(), c.y) << qPrintable(c.text);
    }
    EXPECT_TRUE(Prompts.isEmpty());
    for (int line : {3, 7}) m->Lines()->GetLineAttribute(line)->SetLinemark(true);
    S().GotoLine(m, {true, 2, QString(), false});
    EXPECT_EQ(m->CurY(), 7);
    EXPECT_EQ(m->CurX(), 0);

    TQvDocumentMemo* empty = Doc(QString());
    // Without any line there is nothing to hold the number to, so the request prompts instead of
    // moving.
    empty->MemoLines()->Clear();
    S().GotoLine(empty, {false, -1, "3", false});
    EXPECT_EQ(Prompts, QStringList{"Go to|That line or position is not in the document."});
}

TEST_F(TSearchFixture, SearchOptionsPlaceTheCaret)
{
    // Without a starting point the search begins at an end of the document: before the first
    // column going down, or after "last1" at 5,2 going up. From a selection, down starts at its
    // beginning 1,0 and up at its end 3,1.
    const struct {
        bool up, fromCursor, fromSelection;
        int x, y;
    } cases[] = {
        {false, false, false, -1, 0},
        {true, false, false, 5, 2},
        {false, true, false, 2, 1},
        {false, false, true, 1, 0},
        {true, false, true, 3, 1},
    };
    for (const auto& c : cases) {
        TQvDocumentMemo* m = Doc("abc\nxyz\nlast1");
        m->SetSelection2(1, 0, 3, 1, false, false);
        // The caret is put inside the selection after selecting, so that caret, start and end are
        // three different places and no case can pass by accident.
        m->SetTextCursorValues(2, 1);
        S().AdvSearchOpt = TAdvSearchOptions();
        S().AdvSearchOpt.bFromCursor = c.fromCursor;
        S().AdvSearchOpt.bFromSelection = c.fromSelection;
        S().AdvSearchOpt.bCase = S().AdvSearchOpt.bMatchWord = S().AdvSearchOpt.bRegular = true;
        S().SetSearchOptions(c.up);
        EXPECT_EQ(m->CurX(), c.x) << c.up << c.fromCursor << c.fromSelection;
        EXPECT_EQ(m->CurY(), c.y) << c.up << c.fromCursor << c.fromSelection;
        EXPECT_EQ(S().FindOptions(), frCase | frWord | frRegExp);
        EXPECT_EQ(S().ReplacementCount, 1);
    }
}

TEST_F(TSearchFixture, FindHistoryAtClose)
{
    TSearchForm* bar = Form->EnsureSearchForm();
    // Twelve entries are offered but only the first ten are saved, so f10 and f11 drop out.
    for (int i = 0; i < 12; ++i) bar->cboFind->addItem(i == 1 ? QStringLiteral("a|b") : QStringLiteral("f%1").arg(i));
    for (const char* r : {"r|", "s"}) bar->cboReplace->addItem(QString::fromLatin1(r));
    Form->Helper()->SaveFindCombo();
    // A bar ends each saved entry, so a bar inside an entry is stored as character 7 to keep the
    // list splittable.
    EXPECT_EQ(SettingsIni->ReadString("Find", "Recent", ""),
              QString("f0|a") + QChar(7) + "b|f2|f3|f4|f5|f6|f7|f8|f9|");
    EXPECT_EQ(SettingsIni->ReadString("Replace", "Recent", ""), QString("r") + QChar(7) + "|s|");
}
