// Definition slots: kinds, freeing shared slots once, switching per side, request flags and the tag word.
#include "ScannerTestHost.h"

#include <gtest/gtest.h>

namespace {

// Adds one to the caller's counter on destruction, so a test can tell how many definitions were
// really freed. The counter is held by reference and has to outlive every object that counts into
// it.
struct CountedStyles : TQvCustomMemoStyles {
    explicit CountedStyles(int& c) : count(c) {}
    ~CountedStyles() override { ++count; }
    int& count;
};

// A filled slot answers with its own definition and scNone answers with the HTML one. An empty
// slot, or a number such as 12, falls back to the active definition.
TEST(ScannerActiveSyntax, StyleOfBlockKind)
{
    TQvActiveSyntax syn;
    int freed = 0;
    auto* html = new CountedStyles(freed);
    auto* php = new CountedStyles(freed);
    auto* main = new CountedStyles(freed);
    syn.SetHtmlStyle(html);
    syn.SetHtmlStylePHP(php);
    syn.SetSyntaxStyles(main);
    EXPECT_EQ(syn.StyleOfBlockKind(scHtml), html);
    EXPECT_EQ(syn.StyleOfBlockKind(scNone), html);
    EXPECT_EQ(syn.StyleOfBlockKind(scPHP), php);
    EXPECT_EQ(syn.StyleOfBlockKind(scJS), main);  // empty slot
    EXPECT_EQ(syn.StyleOfBlockKind(12), main);
    // The setter does not free the definition it replaces. Pointing the active one back at html
    // leaves main to the test, which deletes it by hand and then resets the counter. The 2
    // expected below are html, held by its slot and as the active definition, and php.
    syn.SetSyntaxStyles(html);
    delete main;
    freed = 0;
    syn.FreeSyntaxStyles();
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(syn.SyntaxStyles(), nullptr);
    EXPECT_EQ(syn.HtmlStyle(), nullptr);
}

TEST(ScannerActiveSyntax, DefinitionInTwoSlotsIsFreedOnce)
{
    int freed = 0;
    {
        // The inner scope makes the destructor run before the last check: the count must stay at 2
        // after it, one for the HTML definition and one for the definition in three slots.
        TQvActiveSyntax syn;
        auto* shared = new CountedStyles(freed);
        syn.SetHtmlStyle(new CountedStyles(freed));
        syn.SetSyntaxStyles(syn.HtmlStyle());
        syn.SetHtmlStyleASP(shared);
        syn.SetHtmlStyleJS(shared);
        syn.SetHtmlStyleVB(shared);
        syn.FreeSyntaxStyles();
        EXPECT_EQ(freed, 2);
    }
    EXPECT_EQ(freed, 2);
}

// A multi-language document freed while its scanning sides stand in script sections: each definition goes
// exactly once, whichever side points at it (the UI side in a PHP block used to leave the PHP definition behind).
TEST(ScannerActiveSyntax, SwitchedSidesFreeEveryDefinitionOnce)
{
    struct TCase {
        const char* what;
        bool htmlSlot;         // the HTML definition also fills its slot (the reader does so when IsHtml is set)
        TScriptType ui, thread;  // where each side stands when the definitions go
        bool aspIsJs;          // one definition fills the ASP and the JavaScript slot
    };
    const TCase cases[] = {
        {"the UI side in PHP", true, scPHP, scHtml, false},
        {"the thread side in JavaScript", true, scHtml, scJS, false},
        {"both sides in different sections", true, scCSS, scPHP, false},
        {"the UI side in a slot shared by two kinds", true, scJS, scASP, true},
        {"no HTML slot: the UI side's parent is the only pointer to the HTML definition", false, scPHP, scPHP, false},
    };
    for (const TCase& c : cases) {
        int freed = 0;
        int made = 0;
        {
            TQvActiveSyntax syn;
            // Counts what is created, so the expected number follows the case: five definitions
            // normally, four when one object serves both ASP and JavaScript.
            auto make = [&] {
                ++made;
                return new CountedStyles(freed);
            };
            auto* html = make();
            html->ScriptType = scHtml;
            if (c.htmlSlot) syn.SetHtmlStyle(html);
            auto* js = make();
            syn.SetHtmlStyleJS(js);
            syn.SetHtmlStyleASP(c.aspIsJs ? js : make());
            syn.SetHtmlStylePHP(make());
            syn.SetHtmlStyleCSS(make());
            syn.SetSyntaxStyles(html);
            syn.SetSyntaxStylesThread(html);
            syn.SetIsHtml(true);
            syn.SetHtmlMultiSyntax(true);
            // Each side carries its own line state, and both begin in HTML. A side whose target is
            // scHtml already stands there, so its switch is skipped.
            TStyle ui, thread;
            ui.Properties.ScriptType = thread.Properties.ScriptType = scHtml;
            if (c.ui != scHtml) EXPECT_EQ(syn.SelectScriptStyles(c.ui, ui, true), syn.Slot(c.ui)) << c.what;
            if (c.thread != scHtml)
                EXPECT_EQ(syn.SetHtmlThreadStylePointer(c.thread, thread, true), syn.Slot(c.thread)) << c.what;
            syn.FreeSyntaxStyles();
            EXPECT_EQ(freed, made) << c.what;
            EXPECT_EQ(syn.SyntaxStyles(), nullptr) << c.what;
            EXPECT_EQ(syn.SyntaxStylesThread(), nullptr) << c.what;
            // The slot the UI side stood in must be empty too. For a UI side that stayed in HTML
            // the PHP slot is looked at instead, as every case fills it.
            EXPECT_EQ(syn.Slot(c.ui == scHtml ? scPHP : c.ui), nullptr) << c.what;
        }
        EXPECT_EQ(freed, made) << c.what << ": after the destructor";
    }
}

TEST(ScannerActiveSyntax, ThreadSwitchLeavesTheOtherSideAlone)
{
    TQvActiveSyntax syn;
    int freed = 0;
    auto* html = new CountedStyles(freed);
    auto* js = new CountedStyles(freed);
    html->ScriptType = scHtml;  // as the reader leaves it
    syn.SetHtmlStyle(html);
    syn.SetHtmlStyleJS(js);
    syn.SetSyntaxStyles(html);
    // The thread side gets its definition directly; the switch below must then change this side
    // and the passed state, while the UI side keeps html.
    syn.Side(TQvActiveSyntax::sideThread).Styles = html;
    syn.SetIsHtml(true);
    syn.SetHtmlMultiSyntax(true);
    TStyle st;
    st.Properties.ScriptType = scHtml;
    EXPECT_EQ(syn.SetHtmlThreadStylePointer(scJS, st, true), js);
    EXPECT_EQ(st.Properties.ScriptType, scJS);
    EXPECT_EQ(syn.SyntaxStyles(), html);
    EXPECT_EQ(syn.Side(TQvActiveSyntax::sideUI).TypeOf(js), scNone);
    // Back to the parent.
    EXPECT_EQ(syn.SetHtmlThreadStylePointer(scNone, st, false), html);
    EXPECT_EQ(st.Properties.ScriptType, scHtml);
    // Outside a multi-language document nothing switches.
    syn.SetHtmlMultiSyntax(false);
    // The same call returned js above; with the multi-language flag off it returns the current
    // definition.
    EXPECT_EQ(syn.SetHtmlThreadStylePointer(scJS, st, true), html);
}

TEST(ScannerActiveSyntax, RequestSettersRestartTheirCounters)
{
    TQvActiveSyntax syn;
    std::vector<int> restarted;
    syn.OnRestartCounter = [&](int c) { restarted.push_back(c); };
    syn.SetUpdateFolding(true);
    // Setting a flag that is already true restarts its counter again, hence two cntFold entries in
    // the expected list.
    syn.SetUpdateFolding(true);
    syn.SetUpdateCodeExplorer(true);
    // While closing, the setter neither restarts a counter nor raises its flag, so the list ends
    // with the code explorer's entry, which joins two counters in one call.
    syn.FClosing = true;
    syn.SetUpdateCodeExplorerTags(true);
    EXPECT_EQ(restarted, (std::vector<int>{TQvActiveSyntax::cntFold, TQvActiveSyntax::cntFold,
                                            TQvActiveSyntax::cntCode | TQvActiveSyntax::cntTodo}));
    EXPECT_FALSE(syn.FUpdateCodeExplorerTags);
}

TEST(ScannerActiveSyntax, TagWordAtCaret)
{
    struct Row { const char* line; int c; const char* word; int start; };
    // The word stops at a blank or after a slash: in "x</span> y" position 4 lies in "span>",
    // which starts at 3. Position 7 is past the end of "abc" and gives an empty word, for which
    // the start is not checked.
    for (const Row r : {Row{"<div class=\"a\">", 2, "<div", 0}, Row{"x</span> y", 4, "span>", 3},
                        Row{"abc", 7, "", 0}}) {
        int start = -1;
        EXPECT_EQ(TQvActiveSyntax::TagWordAt(QString::fromLatin1(r.line), r.c, start), QString::fromLatin1(r.word))
            << r.line;
        if (*r.word) EXPECT_EQ(start, r.start) << r.line;
    }
}

TEST(ScannerActiveSyntax, KeyWordGroupDefaults)
{
    TKeyWord k;
    EXPECT_EQ(k.Color, 0x00FF0000u);
    EXPECT_EQ(k.Style, 0);
    // A new group already owns an empty word list, so words can be added without creating one
    // first.
    ASSERT_NE(k.KeyWords, nullptr);
    EXPECT_EQ(k.KeyWords->GetCount(), 0);
}

}  // namespace
