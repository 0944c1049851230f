// The binding tables of the menu and action texts and their applier, on menus and actions made from the tables'
// own object names, with small fixture languages (and the shipped English file where the whole table is meant).
#include "app/language/Language.h"
#include "tests/support/TestPaths.h"
#include "app/language/TextBindings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMultiHash>
#include <QSet>

using namespace Language;

namespace {

// The elements of routines, made by name: a submenu for a name the test says is one, an action otherwise.
struct TElements {
    // Parent of the actions, which deletes them when it is destroyed. A QMenu takes only a widget
    // as parent, so the menus have none and the destructor deletes them.
    QObject Root;
    // One name may stand for several objects, and Target passes all of them to the applier.
    QMultiHash<QString, QObject*> Index;
    QObject* Add(const QString& Name, bool SubMenu = false) {
        // The cast gives both branches the type QObject*; QMenu* and QAction* alone have no common
        // type for the conditional.
        QObject* o = SubMenu ? static_cast<QObject*>(new QMenu()) : new QAction(&Root);
        o->setObjectName(Name);
        Index.insert(Name, o);
        Owned << o;
        return o;
    }
    // Makes an object for each element the rows name. A name already in the index keeps its
    // object, so two routines share the entries they have in common, and a test can put in an
    // object of its own beforehand.
    void AddRoutine(const TTextRoutine& R) {
        for (int i = 0; i < R.Count; ++i)
            for (const QString& n : BindingElements(R.Rows[i]))
                if (!Index.contains(n)) Add(n, R.Rows[i].Rule == trColorSchemes);
    }
    // Gives null for an unknown name and also for a submenu, since qobject_cast checks the type
    // and passes null through.
    QAction* Action(const QString& Name) const { return qobject_cast<QAction*>(Index.value(Name)); }
    QMenu* Menu(const QString& Name) const { return qobject_cast<QMenu*>(Index.value(Name)); }
    ~TElements() {
        for (QObject* o : Owned)
            if (qobject_cast<QMenu*>(o)) delete o;
    }
    // Kept apart from Index because a test may clear the index to start with new objects; the
    // menus made earlier must still be deleted.
    QList<QObject*> Owned;
};

// Joins the language tables, the elements and the applier: a test publishes texts with Use,
// applies a routine with Run and reads the result from the actions through Caption and Hint.
struct TTextBindingsTest : ::testing::Test {
    TLanguage Lang;
    TElements E;
    QString Terminal = QStringLiteral("cmd.exe");
    QString Repeat;
    bool InUpdate = false;
    int Updates = 0;

    // Makes the tables from text in memory. A null English, as QString() gives, means no fallback
    // table, so a gap in Active is then a text missing everywhere.
    void Use(const QString& Active, const QString& English) {
        Lang.Publish(TLanguageTable::FromText(Active), English.isNull() ? nullptr : TLanguageTable::FromText(English));
    }
    // The callbacks read the fixture's fields when they are called, so a change to Terminal,
    // Repeat or the tables shows in the next run. ShowShortcutOf stays unset, and the applier has
    // to do without it, as Run does with the editor menu.
    TTextTarget Target() {
        TTextTarget t;
        t.Elements = [this](const QString& Name) { return E.Index.values(Name); };
        t.Read = [this](const QString& S, const QString& K, const QString& D) { return Lang.ReadString(S, K, D); };
        t.TerminalCommand = [this] { return Terminal; };
        t.RepeatCaption = [this] { return Repeat; };
        // Counts the beginnings only. InUpdate follows the last call, so an update that is begun
        // and not ended leaves it true.
        t.MenuUpdate = [this](bool Begin) {
            InUpdate = Begin;
            if (Begin) ++Updates;
        };
        return t;
    }
    // The elements are made first, because the applier sets only the objects it finds. ASSERT_NE
    // leaves this function and not the calling test, which goes on with the failure recorded.
    void Run(const char* Routine) {
        const TTextRoutine* r = FindTextRoutine(QString::fromLatin1(Routine));
        ASSERT_NE(r, nullptr) << Routine;
        E.AddRoutine(*r);
        RunTextRoutine(*r, Target());
    }
    // Caption and Hint use the action without a check, so the name must already be in the index
    // and must not be a submenu.
    QString Caption(const char* Name) const { return E.Action(QString::fromLatin1(Name))->text(); }
    QString Hint(const char* Name) const { return E.Action(QString::fromLatin1(Name))->toolTip(); }
};

}  // namespace

TEST(TextBindingTables, RoutinesAndTheActionTableHoldWhatTheyBind) {
    EXPECT_EQ(MainMenuRoutines().size(), 15);
    EXPECT_EQ(ContextMenuRoutines().size(), 12);
    // The action table: 457 elements (453 actions and four upload-menu items) bound to 416 texts.
    const TTextRoutine& a = ActionsRoutine();
    // elements counts each name in each row, while the set keeps a section and key once. A row
    // such as the one for SetBook0 to SetBook9 adds ten elements and one text, so the two totals
    // differ.
    int elements = 0;
    QSet<QString> texts;
    for (int i = 0; i < a.Count; ++i) {
        elements += int(BindingElements(a.Rows[i]).size());
        texts.insert(QString::fromLatin1(a.Rows[i].Section) + u'/' + QString::fromLatin1(a.Rows[i].Key));
    }
    EXPECT_EQ(elements, 457);
    EXPECT_EQ(texts.size(), 416);

    // A sample of rows: routine, elements, section, key, default, rule.
    struct TSample {
        const char* Routine;
        const char* Elements;
        const char* Section;
        const char* Key;
        const char* Default;
        TTextRule Rule;
    };
    // Names separated by blanks share the text of their row. A key such as 1009+1035 joins two
    // texts with a space: "Copy as" and "RTF" become "Copy as RTF".
    const TSample samples[] = {
        {"SetMenuLanguageFile", "ElMenuItem251", "Misc", "046", "", trNone},
        {"SetMenuLanguageEdit", "EditUndoMenuCmd", "Menu", "1087", "Repeat", trRepeat},
        {"SetMenuLanguageEdit", "EditInsert", "Menu", "1094", "", trDefaultOf},
        {"SetMenuLanguageEdit", "mEditRTF", "Menu", "1009+1035", "", trNone},
        {"SetMenuLanguageSearch", "popSearch ElMenuItem258", "Menu", "2022", "", trNone},
        {"SetMenuLanguageSearch", "mSetLinemark ToggleBookmark", "Menu", "2015", "Toggle Bookmark", trNone},
        {"SetMenuLanguageView", "ViewProjectTodo", "Hints", "455", "", trNone},
        {"SetMenuLanguageFormat", "ConvertToMixed", "Convert", "023", "*Mixed", trNone},
        {"SetMenuLanguageCodePage", "MacCroatia", "Convert", "221", "", trNone},
        {"SetMenuLanguageProject", "ProjectNew", "Menu", "A000", "", trNone},
        {"SetMenuLanguageTools", "ToolsCmd", "Menu", "6005", "", trTerminal},
        {"SetMenuLanguageHelp", "mHelpForum", "Menu", "7007", "", trNone},
        {"SetLanguageEditorMenu", "popNextDiffChange popDiffNextSection", "Menu", "10062", "", trShortcutOf},
        {"SetLanguageTabMenu", "popDiffRefresh popDiffRefreshCompare tabDiffRefresh", "Menu", "10068", "", trNone},
        {"SetLanguageSetBookmarkContextMenu", "ElMenuItem212", "Menu", "2015", "", trNone},
        {"SetLanguageHtmlParagraph", "HtmlParaAkronym", "Html", "312", "Acronym (title= )", trNone},
        {"SetLanguageHtmlAdvanced", "popXMLValidate", "Html", "627", "", trNone},
        {"SetActionsLanguage", "SetBook0 SetBook1 SetBook2 SetBook3 SetBook4 SetBook5 SetBook6 SetBook7 SetBook8 SetBook9",
         "Actions", "991", "", trNone},
        {"SetActionsLanguage", "PasteFromClipboard5Action", "Actions", "104", "", trSuffix},
        {"SetActionsLanguage", "HighlightAlternateLinesAction", "Options EditMisc", "235", "", trNone},
    };
    for (const TSample& s : samples) {
        const TTextRoutine* r = FindTextRoutine(QString::fromLatin1(s.Routine));
        ASSERT_NE(r, nullptr) << s.Routine;
        bool found = false;
        // A sample stands for the first row whose Elements string is the same in full, order of
        // names included. The search stops there, so a later row with the same string is not
        // compared.
        for (int i = 0; i < r->Count && !found; ++i) {
            const TTextBinding& row = r->Rows[i];
            if (QLatin1String(row.Elements) != QLatin1String(s.Elements)) continue;
            found = true;
            EXPECT_STREQ(row.Section, s.Section) << s.Elements;
            EXPECT_STREQ(row.Key, s.Key) << s.Elements;
            EXPECT_STREQ(row.Default, s.Default) << s.Elements;
            EXPECT_EQ(row.Rule, s.Rule) << s.Elements;
        }
        EXPECT_TRUE(found) << s.Routine << ": " << s.Elements;
    }
    // The menus the routines belong to.
    EXPECT_EQ(TextRoutineOfMenu(QStringLiteral("OptionsMenu")), FindTextRoutine(QStringLiteral("SetMenuLanguageEnvironment")));
    EXPECT_EQ(TextRoutineOfMenu(QStringLiteral("ElPopupMenuFrameTags")), FindTextRoutine(QStringLiteral("SetLanguageHtmlAdvanced")));
    EXPECT_EQ(TextRoutineOfMenu(QStringLiteral("NoSuchMenu")), nullptr);
    EXPECT_TRUE(IsMenuBoundElement(QStringLiteral("tabDiffRefresh")));
    // This action gets its hint from the action table, which does not count here: the question is
    // only whether a menu routine binds the element.
    EXPECT_FALSE(IsMenuBoundElement(QStringLiteral("CopyToClipboard3Action")));
}

TEST_F(TTextBindingsTest, TranslationGapsFallBackToEnglishUnlessTheRowGivesADefault) {
    // The translation lacks 2022 and Html/101; neither file has 2047 (a default) or 2032 (none).
    Use(QStringLiteral("[Menu]\n2000=Suchen\n[Html]\n102=Fett\n"),
        QStringLiteral("[Menu]\n2000=Find\n2022=Highlight\n[Html]\n101=Page title\n102=Bold\n"));
    Run("SetMenuLanguageSearch");
    Run("SetMenuLanguageHtml");
    Run("SetLanguageHtmlQuick");
    EXPECT_EQ(Caption("SearchFind"), "Suchen");
    // popSearch and ElMenuItem258 stand in one row with key 2022, so both get the English text.
    EXPECT_EQ(Caption("popSearch"), "Highlight");
    EXPECT_EQ(Caption("ElMenuItem258"), "Highlight");
    EXPECT_EQ(Caption("ElMenuItem388"), "Find Bookmark...");
    EXPECT_EQ(Caption("ElMenuItem296"), "");
    // The tag menu's default wins over the English file; the HTML menu's empty default does not.
    EXPECT_EQ(Caption("HtmlQuickTitle"), "Title");
    // HtmlTitle and HtmlQuickTitle both lack a translation. An empty default lets the lookup go on
    // to the English table, while a default with text ends it after the active one.
    EXPECT_EQ(Caption("HtmlTitle"), "Page title");
    EXPECT_EQ(Caption("HtmlQuickBold"), "Fett");
    // The main menus and the tag menus redraw the menu bar once; the update ends with the run.
    EXPECT_EQ(Updates, 3);
    EXPECT_FALSE(InUpdate);
}

TEST_F(TTextBindingsTest, ComposedTextsAndTheDefaultThatIsALookup) {
    Use(QStringLiteral("[Menu]\n1009=Copy as\n1010=HTML (b/w)\n1035=RTF\n[Misc]\n126=Insert/Overwrite\n"), QString());
    Run("SetMenuLanguageEdit");
    EXPECT_EQ(Caption("mEditHtmlBW"), "Copy as HTML (b/w)");
    EXPECT_EQ(Caption("mEditRTF"), "Copy as RTF");
    // The joining space stays when the second half is missing.
    EXPECT_EQ(Caption("mEditHtml"), "Copy as ");  // 1011 missing everywhere
    // The entry's own key 1094 is not in the table. Under trDefaultOf another text, here Misc/126,
    // serves as its default.
    EXPECT_EQ(Caption("EditInsert"), "Insert/Overwrite");
    EXPECT_EQ(Caption("EditReadOnly"), "Read only");
}

TEST_F(TTextBindingsTest, RepeatEntryNamesTheEntryThatStartedTheLastCommand) {
    Use(QStringLiteral("[Menu]\n1087=&Repeat\n"), QString());
    Run("SetMenuLanguageEdit");
    EXPECT_EQ(Caption("EditUndoMenuCmd"), "&Repeat");
    // The caption of the last command is added in brackets with its & kept. While Repeat is empty,
    // the entry shows its plain text.
    Repeat = QStringLiteral("Select &All");
    Run("SetMenuLanguageEdit");
    EXPECT_EQ(Caption("EditUndoMenuCmd"), "&Repeat - [Select &All]");
    // With both tables empty, the row's own default Repeat replaces the caption of the run before.
    Use(QString(), QString());
    Repeat.clear();
    Run("SetMenuLanguageEdit");
    EXPECT_EQ(Caption("EditUndoMenuCmd"), "Repeat");
}

TEST_F(TTextBindingsTest, ColourSchemeEntriesAreNumberedFromTheFourth) {
    Use(QStringLiteral("[Menu]\n5011=Customize...\n5013=Default profile\n5014=Profile\n"), QString());
    for (int count : {2, 5}) {
        SCOPED_TRACE(count);
        // Takes the first round's menu out of the index. Otherwise the name would stand for two
        // menus in the second round.
        E.Index.clear();
        QMenu* schemes = qobject_cast<QMenu*>(E.Add(QStringLiteral("mColorSchemes"), true));
        // The menu is filled before Run, since the routine relabels entries that are there and
        // adds none; AddRoutine finds the name in the index and keeps this menu.
        for (int i = 0; i < count; ++i) schemes->addAction(QStringLiteral("old %1").arg(i));
        Run("SetMenuLanguageEnvironment");
        QStringList texts;
        for (QAction* a : schemes->actions()) texts << a->text();
        // The first entry takes 5011, the third 5013, and from the fourth on 5014 is numbered from
        // 1: with five entries, index 3 becomes Profile#1 and index 4 Profile#2. The second keeps
        // its old text here. With two entries there is nothing to set beyond the first.
        if (count == 2) EXPECT_EQ(texts, QStringList({"Customize...", "old 1"}));
        else EXPECT_EQ(texts, QStringList({"Customize...", "old 1", "Default profile", "Profile#1", "Profile#2"}));
    }
}

TEST_F(TTextBindingsTest, TerminalEntryFollowsTheProgramSpelledExactly) {
    Use(QStringLiteral("[Menu]\n6005=Console\n[Options Customize]\n195=Power shell\n"), QString());
    // The program name is compared with its case: PowerShell.exe takes text 195 and adds three
    // dots, while powershell.exe falls through to the plain 6005 text, as bash does. The table has
    // no text for Terminal or Command Prompt, so those two captions are built in.
    const struct {
        const char* Program;
        const char* Caption;
    } cases[] = {{"wt.exe", "Terminal..."},        {"PowerShell.exe", "Power shell..."},
                 {"cmd.exe", "Command Prompt..."}, {"powershell.exe", "Console"},
                 {"bash", "Console"}};
    for (const auto& c : cases) {
        Terminal = QString::fromLatin1(c.Program);
        Run("SetMenuLanguageTools");
        EXPECT_EQ(Caption("ToolsCmd"), c.Caption) << c.Program;
    }
}

TEST_F(TTextBindingsTest, RoutineThatRanLastDecidesASharedEntry) {
    Use(QStringLiteral("[Menu]\n6021=Refresh compare (editor)\n10068=Refresh compare (tab)\n"), QString());
    Run("SetLanguageEditorMenu");
    EXPECT_EQ(Caption("popDiffRefresh"), "Refresh compare (editor)");
    // Both routines have a row for popDiffRefresh, and AddRoutine made it only once, so the second
    // run writes to the same action.
    Run("SetLanguageTabMenu");
    EXPECT_EQ(Caption("popDiffRefresh"), "Refresh compare (tab)");
    EXPECT_EQ(Caption("tabDiffRefresh"), "Refresh compare (tab)");
    Run("SetLanguageEditorMenu");
    EXPECT_EQ(Caption("popDiffRefresh"), "Refresh compare (editor)");
    // The editor and hex menus do not touch the menu bar.
    EXPECT_EQ(Updates, 0);
}

TEST_F(TTextBindingsTest, EditorMenuCopiesTheCompareShortcutsOntoItsEntries) {
    Use(QStringLiteral("[Menu]\n10062=Next change\n"), QString());
    QStringList shown;
    // Run builds a target of its own, so a test that needs one more callback adds it to a copy and
    // applies the routine itself.
    TTextTarget t = Target();
    t.ShowShortcutOf = [&](QObject* Entry, const QString& Action) { shown << Entry->objectName() + u'=' + Action; };
    const TTextRoutine* r = FindTextRoutine(QStringLiteral("SetLanguageEditorMenu"));
    E.AddRoutine(*r);
    RunTextRoutine(*r, t);
    // The row that binds popNextDiffChange also names popDiffNextSection. Only the first name of
    // the row gets the shortcut, while the text goes to both.
    EXPECT_EQ(shown, QStringList({"popNextDiffChange=NextNodeAction", "popPreviousDiffChange=PreviousNodeAction"}));
    EXPECT_EQ(Caption("popDiffNextSection"), "Next change");
}

TEST_F(TTextBindingsTest, ActionHintsComposedHintsAndUntouchedElements) {
    Use(QStringLiteral("[Actions]\n002=Save the file\n102=Copy\n[Menu]\n0023=Remote settings\n0020=Connect\n"),
        QStringLiteral("[Actions]\n002=Save\n003=Save as\n"));
    // Put in with a hint of its own before the routine runs. The hint is still there afterwards,
    // so no row of the table writes to this element.
    QAction* clip0 = qobject_cast<QAction*>(E.Add(QStringLiteral("ClipboardAction0")));
    clip0->setToolTip(QStringLiteral("own hint"));
    E.AddRoutine(ActionsRoutine());
    // This caption must survive, because the table gives umSettings a hint and no caption.
    E.Action("umSettings")->setText(QStringLiteral("Settings caption"));
    RunTextRoutine(ActionsRoutine(), Target());
    EXPECT_EQ(Hint("SaveAction"), "Save the file");
    EXPECT_EQ(Hint("SaveAsAction"), "Save as");
    EXPECT_EQ(Hint("CopyAction"), "Copy");
    // Key 102 serves both actions: CopyAction shows it plain, the numbered one adds a space and
    // its number.
    EXPECT_EQ(Hint("CopyToClipboard3Action"), "Copy 3");
    EXPECT_EQ(Hint("SetBook0"), Hint("SetBook9"));
    EXPECT_EQ(Hint("GotoBook0"), Hint("GotoBook9"));
    // The upload entries differ: umConnect gets its text as caption, umSettings as hint.
    EXPECT_EQ(Caption("umConnect"), "Connect");
    EXPECT_EQ(Hint("umSettings"), "Remote settings");
    EXPECT_EQ(Caption("umSettings"), "Settings caption");
    EXPECT_EQ(clip0->toolTip(), "own hint");
    // Without key 102 anywhere the numbered hints keep only their numbers; a second run changes nothing else.
    Use(QStringLiteral("[Actions]\n002=Save the file\n"), QString());
    // The number is added to the text just looked up and not to the hint already shown; otherwise
    // a second run would add it twice.
    RunTextRoutine(ActionsRoutine(), Target());
    EXPECT_EQ(Hint("CopyToClipboard3Action"), " 3");
    EXPECT_EQ(Hint("PasteFromClipboard1Action"), " 1");
    EXPECT_EQ(Hint("SaveAction"), "Save the file");
}

TEST_F(TTextBindingsTest, MissingElementsAreSkipped) {
    Use(QStringLiteral("[Menu]\n0000=New\n"), QString());
    QAction* only = qobject_cast<QAction*>(E.Add(QStringLiteral("FileNew")));
    // The routine names further elements, such as ElMenuItem251. AddRoutine is not called here, so
    // the lookup gives an empty list for them and the applier must pass over it.
    RunTextRoutine(*FindTextRoutine(QStringLiteral("SetMenuLanguageFile")), Target());
    EXPECT_EQ(only->text(), "New");
}

TEST_F(TTextBindingsTest, ShippedEnglishFileFillsEveryElementOfEveryRoutine) {
    // English alone (the active file), the doubled and composed bindings included. The settings-page section
    // holds key 235, which the settings pages' own texts ship.
    const auto english = TLanguageTable::FromFile((QvTestSourceDir() + QStringLiteral("/InstallData/Language/eng.ini")));
    // Stops the test when the table holds hardly any sections, so that a wrong path does not show
    // up as a long series of empty texts.
    ASSERT_GT(english->SectionCount(), 5u);
    Lang.Publish(english, nullptr);
    QList<const TTextRoutine*> all = MainMenuRoutines();
    all << ContextMenuRoutines() << &ActionsRoutine() << &ActionsExtraRoutine();
    for (const TTextRoutine* r : all) {
        E.AddRoutine(*r);
        // Four entries are the fewest that reach the numbered ones. The check for an empty menu
        // keeps the later routines in this loop from adding four more each time.
        if (QMenu* schemes = E.Menu(QStringLiteral("mColorSchemes")); schemes && schemes->isEmpty())
            for (int n = 0; n < 4; ++n) schemes->addAction(QString());
        RunTextRoutine(*r, Target());
        for (int i = 0; i < r->Count; ++i) {
            const TTextBinding& row = r->Rows[i];
            if (QLatin1String(row.Section) == QLatin1String("Options EditMisc")) continue;
            for (const QString& n : BindingElements(row)) {
                QObject* o = E.Index.value(n);
                // The texts of a submenu element are those of its entries, so they are checked in
                // place of the menu itself.
                if (QMenu* m = qobject_cast<QMenu*>(o)) {
                    for (QAction* a : m->actions()) EXPECT_FALSE(a->text().isEmpty()) << r->Name << ": " << qPrintable(n);
                    continue;
                }
                auto* a = qobject_cast<QAction*>(o);
                // The property the row names has to be read: a QAction without a tooltip gives one
                // made from its text, which would hide a caption or hint set in the wrong place.
                const QString text = row.Property == tpHint ? a->toolTip() : a->text();
                // trimmed() makes a text of blanks alone count as empty, since the joining space
                // stays even where a half is missing.
                EXPECT_FALSE(text.trimmed().isEmpty()) << r->Name << ": " << qPrintable(n);
                // A composed text has both halves.
                if (QByteArray(row.Key).contains('+')) EXPECT_FALSE(text.endsWith(u' ')) << qPrintable(n);
            }
        }
    }
}
