// The interactive spell check: the word walk over a real editor with a speller of the test's own, the dialog
// through real clicks, and one check with the system's en_US dictionary.
#include "app/startpage/Spelldlg.h"
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvSyntax.h"
#include "common/MemIni.h"
#include "common/NHunspell.h"
#include "platform/HunspellLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Spell checking is tested in two layers over a real editor: TSpellWalk alone, then TSpellForm,
// which is driven through its buttons. Start comes before Run, and each Run goes on to the next
// wrong word or returns false at the end of the range; Replace changes the word of the last stop.
// The verdict comes from a callback that returns true for a wrong word and fills in suggestions.
// Most tests pass a fake that logs each question, so they can check which words were asked as well
// as the resulting text. The last test puts a real dictionary behind the same callback.
class TSpellMemo : public TQvMemo {
public:
    explicit TSpellMemo(const QString& Text, const char* Syntax = "text")
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
        const QString name = QString::fromLatin1(Syntax);
        TQvSyntax reader;
        // The syntax files are read from the source tree, so the tests depend on that folder being
        // there at run time.
        reader.LoadStyleFromFile(&ActiveSyntax(),
                                 QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/") + name + QStringLiteral(".syx"), name);
        SetIsHtml(name == QLatin1String("html"));
        SetText(Text);
    }
};

// Records every word asked; the words in Bad (any letter case) are wrong, each with its suggestions.
struct TFakeSpeller {
    // Words are kept as asked, with their letter case and repeats, so the list also shows words
    // asked twice or skipped.
    QStringList asked;
    QMap<QString, QStringList> bad;
    // The returned function holds a pointer to this object, so the speller must outlive the walk
    // or form using it. Changes made to bad later still take effect.
    TSpellWalk::TSpeller Fn()
    {
        return [this](const QString& w, QStringList* s) {
            asked << w;
            // Only the asked word is lowered, so keys in bad must be lower case: "Teh" finds
            // "teh", but a key "Teh" would never match.
            const auto it = bad.constFind(w.toLower());
            if (it == bad.cend()) return false;
            // The list pointer may be null when the caller wants only the verdict.
            if (s) *s = *it;
            return true;
        };
    }
};

QStringList WalkAll(TQvMemo& memo, TFakeSpeller& sp)
{
    TSpellWalk walk(memo, sp.Fn());
    walk.Start();
    QString w;
    QStringList s;
    // Stops are passed over without an answer, so the walk reaches the end of the range even if
    // words are wrong.
    while (walk.Run(w, s)) {}
    return sp.asked;
}

// Returns the section and key in place of a translation, so a test can tell which text was looked
// up: "SpellCheck" and "012" give "SpellCheck/012".
QString Lang(const QString& Section, const QString& Key)
{
    return Section + u'/' + Key;
}

}  // namespace

// Which words the walk asks for: markup, apostrophes, delimiter runs, selections in either direction, a block.
TEST(SpellWalk, AsksOnlyTheWordsOfTheRange)
{
    struct Case {
        const char* name;
        const char* syntax;
        QString text;
        int x0, y0, x1, y1;  // selection; all -1: none
        bool column;
        QStringList want;
    };
    const Case cases[] = {
        {"html tags", "html", "<p class=\"xx\">wrd</p>", -1, -1, -1, -1, false, {"wrd"}},
        {"apostrophe and =>", "text", "'tis => ok", -1, -1, -1, -1, false, {"ok"}},
        {"whole document, two lines", "text", "one two\r\n  three", -1, -1, -1, -1, false, {"one", "two", "three"}},
        {"selection", "text", "cat sat mat", 0, 0, 7, 0, false, {"cat", "sat"}},
        {"selection ending with the blank before a word", "text", "cat sat mat", 0, 0, 8, 0, false, {"cat", "sat"}},
        {"selection backwards", "text", "cat sat mat", 7, 0, 0, 0, false, {"cat", "sat"}},
        {"selection inside a word: no word starts in it", "text", "cat sat mat", 5, 0, 6, 0, false, {}},
        {"column block", "text", "aa bb cc\r\ndd ee ff\r\ngg hh ii", 5, 1, 3, 0, true, {"bb", "cc", "dd", "ee"}},
    };
    for (const Case& c : cases) {
        TSpellMemo memo(c.text, c.syntax);
        if (c.x0 >= 0) {
            if (c.column) memo.SetColumnModeField(true);
            memo.SetSelectionFields(c.x0, c.y0, c.x1, c.y1);
        }
        TFakeSpeller sp;
        EXPECT_EQ(WalkAll(memo, sp), c.want) << c.name;
        EXPECT_EQ(memo.Text(), c.text) << c.name;
    }
}

// Ignore All covers every letter case; Change All replaces later copies without stopping, each one undo step.
TEST(SpellWalk, IgnoreAllAndChangeAll)
{
    {
        TSpellMemo memo("teh Teh TEH end");
        TFakeSpeller sp;
        sp.bad["teh"] = {"the"};
        TSpellWalk walk(memo, sp.Fn());
        walk.Start();
        QString w;
        QStringList s;
        ASSERT_TRUE(walk.Run(w, s));
        EXPECT_EQ(w, "teh");
        walk.IgnoreAll(w);
        EXPECT_FALSE(walk.Run(w, s));
        // Teh and TEH are missing here because ignored words are passed over before the speller is
        // asked.
        EXPECT_EQ(sp.asked, QStringList({"teh", "end"}));
    }
    TSpellMemo memo("teh cat, Teh dog teh");
    TFakeSpeller sp;
    sp.bad["teh"] = {"the"};
    TSpellWalk walk(memo, sp.Fn());
    walk.Start();
    QString w;
    QStringList s;
    ASSERT_TRUE(walk.Run(w, s));
    // ChangeAll takes care of the later copies, while Replace changes the word the walk stands on.
    // The new text is used as given, so "Teh" becomes "these" without its capital.
    walk.ChangeAll(w, "these");
    walk.Replace("these");
    EXPECT_FALSE(walk.Run(w, s));
    EXPECT_EQ(memo.Text(), "these cat, these dog these");
    // Neither the later copies nor the inserted "these" reach the speller: the walk goes on behind
    // each replacement.
    EXPECT_EQ(sp.asked, QStringList({"teh", "cat", "dog"}));
    memo.Undo();
    EXPECT_EQ(memo.Text(), "these cat, these dog teh");
    memo.Undo();
    EXPECT_EQ(memo.Text(), "these cat, Teh dog teh");
}

// A replacement shorter than the word keeps the word after it, and the range still ends where it did.
TEST(SpellWalk, ReplacementInsideASelectionKeepsTheRange)
{
    TSpellMemo memo("abcdef xy zz qq");
    // The range ends at 12, right after zz. Replacing six letters by one moves everything behind
    // it five to the left, so the end has to become 7; left at 12 it would take in qq too.
    memo.SetSelectionFields(0, 0, 12, 0);
    TFakeSpeller sp;
    sp.bad["abcdef"] = {"a"};
    TSpellWalk walk(memo, sp.Fn());
    walk.Start();
    QString w;
    QStringList s;
    ASSERT_TRUE(walk.Run(w, s));
    walk.Replace("a");
    EXPECT_FALSE(walk.Run(w, s));
    EXPECT_EQ(memo.Text(), "a xy zz qq");
    EXPECT_EQ(sp.asked, QStringList({"abcdef", "xy", "zz"}));
}

TEST(SpellForm, SetPosClampsTheSavedPositionAndKeepsTheRunsOne)
{
    QTemporaryDir dir;
    TMemIniFileW ini(dir.path() + "/Quillon.ini", 1200);
    QRect virt;
    // Positions are judged against the area of all screens together, so the limits below are
    // computed from it rather than from one screen.
    for (QScreen* s : QGuiApplication::screens()) virt = virt.united(s->geometry());
    TSpellMemo memo("x");
    {
        TSpellForm form(memo, {}, Lang);
        form.SetPos(30, 40, &ini);
        EXPECT_EQ(QPoint(form.FFormLeft, form.FFormTop), QPoint(30, 40)) << "SaveDlgPos off: the run's last position";
        TSpellForm unset(memo, {}, Lang);
        unset.SetPos(-2147483647, -2147483647, &ini);
        EXPECT_LT(unset.FFormLeft, kSpellNoPos) << "no position yet: centred";
    }
    ini.WriteBool("Customize", "SaveDlgPos", true);
    // QRect::right() is the last column inside, hence the + 1: a desktop 1920 wide starting at 0
    // gives 1919, and a saved left of 1870. That is too near the edge and becomes 0, while the
    // valid top of 20 stays, as each axis is limited on its own.
    ini.WriteInteger("Window", "SpellPosLeft", virt.right() + 1 - 50);
    ini.WriteInteger("Window", "SpellPosTop", 20);
    TSpellForm form(memo, {}, Lang);
    form.SetPos(30, 40, &ini);
    EXPECT_EQ(QPoint(form.FFormLeft, form.FFormTop), QPoint(0, 20));
    ini.WriteInteger("Window", "SpellPosLeft", -5);
    // A top 99 pixels above the lower edge is too low, and like the negative left it goes to 0,
    // not to the nearest position that fits.
    ini.WriteInteger("Window", "SpellPosTop", virt.bottom() + 1 - 99);
    form.SetPos(30, 40, &ini);
    EXPECT_EQ(QPoint(form.FFormLeft, form.FFormTop), QPoint(0, 0));
}

// The dialog through real clicks: the texts, a suggestion, Add, Cancel and the position stored at closing.
TEST(SpellForm, ButtonsThroughRealClicks)
{
    TSpellMemo memo("wrd one zzq two zzq");
    TFakeSpeller sp;
    sp.bad["wrd"] = {"word", "ward"};
    // An empty suggestion list still means a wrong word; it covers a stop with nothing to offer.
    sp.bad["zzq"] = {};
    TSpellForm form(memo, sp.Fn(), Lang);
    QStringList added, messages;
    QPoint closed(-1, -1);
    form.OnAdd = [&](const QString& w) { added << w; };
    form.OnMessage = [&](const QString& t) { messages << t; };
    form.OnClosed = [&](int l, int t) { closed = QPoint(l, t); };
    EXPECT_EQ(form.windowTitle(), "SpellCheck/012");
    EXPECT_EQ(form.btnIgnoreAll->text(), "SpellCheck/007");
    EXPECT_EQ(form.btnCancel->text(), "Buttons/101");
    // InitCheck already runs to the first wrong word, so the fields are filled before the window
    // is shown.
    ASSERT_TRUE(form.InitCheck());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.txtSpell->text(), "wrd");
    EXPECT_EQ(memo.Selection(), "wrd");
    EXPECT_EQ(form.txtSuggestion->text(), "word");
    QListWidgetItem* ward = form.lbSuggestion->item(1);
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    QTest::mouseClick(form.lbSuggestion->viewport(), Qt::LeftButton, {}, form.lbSuggestion->visualItemRect(ward).center());
    EXPECT_EQ(form.txtSuggestion->text(), "ward");
    QTest::mouseClick(form.btnChange, Qt::LeftButton);
    EXPECT_EQ(form.txtSpell->text(), "zzq");
    // The suggestions of the previous word must not stay behind when the next one has none.
    EXPECT_TRUE(form.txtSuggestion->text().isEmpty());
    EXPECT_EQ(form.lbSuggestion->count(), 0);
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    EXPECT_EQ(added, QStringList({"zzq"}));
    // The second zzq is skipped after Add, so the check ended: the end message, no selection, closed.
    EXPECT_EQ(messages, QStringList({"SpellCheck/002"}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(memo.Text(), "ward one zzq two zzq");
    // The fake still holds zzq as wrong after Add, so a count of 1 shows that the form itself
    // skips the added word.
    EXPECT_EQ(sp.asked.count("zzq"), 1);
    EXPECT_EQ(closed, form.pos());
    EXPECT_TRUE(memo.Selection().isEmpty());

    TSpellForm second(memo, sp.Fn(), Lang);
    // Set after the form was built, yet seen by it. "ward" is accepted now, so the check stops at
    // "one", and Cancel must leave that word unchanged.
    sp.bad["one"] = {};
    second.OnMessage = [&](const QString& t) { messages << t; };
    ASSERT_TRUE(second.InitCheck());
    second.show();
    QTest::mouseClick(second.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(memo.Selection().isEmpty());
    EXPECT_EQ(memo.Text(), "ward one zzq two zzq");
}

// A correct document ends at once with the end message; the real dictionary finds "teh" with "the".
TEST(SpellForm, WithTheSystemsEnglishDictionary)
{
    if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic") || !THunspellLibrary::Default().Present())
        GTEST_SKIP() << "hunspell-en-us is not installed";
    QTemporaryDir dir;
    for (const char* ext : {".aff", ".dic"})
        ASSERT_TRUE(QFile::copy(QString("/usr/share/hunspell/en_US") + ext, dir.path() + "/en_US" + ext));
    TNHunspell spell;
    ASSERT_TRUE(spell.LoadDictionary(dir.path() + "/en_US"));
    // Same contract as the fake: true means wrong. It refers to spell, which therefore has to
    // outlive both forms.
    auto speller = [&spell](const QString& w, QStringList* s) { return spell.Misspelled(w, s); };
    QStringList messages;
    {
        TSpellMemo memo("The cat sat on the mat.");
        TSpellForm form(memo, speller, Lang);
        form.OnMessage = [&](const QString& t) { messages << t; };
        // With nothing wrong, InitCheck returns false after sending the end message itself, so the
        // caller has no window to show.
        EXPECT_FALSE(form.InitCheck());
        EXPECT_EQ(messages, QStringList({"SpellCheck/002"}));
    }
    TSpellMemo memo("The cat sat on teh mat with teh dog.");
    TSpellForm form(memo, speller, Lang);
    form.OnMessage = [&](const QString& t) { messages << t; };
    ASSERT_TRUE(form.InitCheck());
    EXPECT_EQ(form.txtSpell->text(), "teh");
    // Only the presence of "the" is checked, since its place among the suggestions depends on the
    // dictionary.
    EXPECT_FALSE(form.lbSuggestion->findItems("the", Qt::MatchExactly).isEmpty());
    form.show();
    form.txtSuggestion->setText("the");
    QTest::mouseClick(form.btnChangeAll, Qt::LeftButton);
    EXPECT_EQ(memo.Text(), "The cat sat on the mat with the dog.");
    // Both forms report into the same list, so two messages mean one end message from each.
    EXPECT_EQ(messages.size(), 2) << "no second stop, then the end message";
    EXPECT_FALSE(form.isVisible());
}
