// The menu search's matching rule, menu paths and its name=value files.
#include "app/dialogs/MenuSearchForm.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QTemporaryDir>

namespace {

TEST(MenuSearchForm, MatchesAnywhereInEitherCase) {
    // The search text may stand anywhere and case is ignored, also outside ASCII as with Ü and ü.
    // An empty search matches nothing, and a search longer than the text cannot match. Letters
    // must follow each other, so "sabe" does not find "Save".
    struct TCase {
        const char* Text;
        const char* Find;
        bool Match;
    };
    const TCase cases[] = {{"File → Save As...", "save a", true}, {"Open", "OPEN", true}, {"Open", "pe", true},
                           {"Open", "", false},                    {"Op", "Open", false}, {"Save", "sabe", false},
                           {"Überblick", "über", true}};
    for (const TCase& c : cases)
        EXPECT_EQ(MenuSearchMatches(QString::fromUtf8(c.Text), QString::fromUtf8(c.Find)), c.Match) << c.Text << " / " << c.Find;
}

TEST(MenuSearchForm, PathsDropAcceleratorsAndShortcutTexts) {
    // The ampersands go, everything from the tab on is cut, and the levels are joined with an
    // arrow.
    EXPECT_EQ(MenuSearchPath({"&File", "Save &As...\tCtrl+Shift+S"}), QString::fromUtf8("File → Save As..."));
}

TEST(MenuSearchForm, NameValueFilesFollowTheirByteOrderMarkAndMayBeMissing) {
    QTemporaryDir dir;
    // A missing file is an ordinary case and gives an empty list.
    EXPECT_TRUE(ReadNameValueFile(dir.path() + "/missing.txt").isEmpty());
    // The blank line between the two entries must not become an entry.
    const QString text = QString::fromUtf8("Größe=1\r\n\r\nZwei=2\r\n");
    QByteArray le("\xFF\xFE");
    // The UTF-16 units are written as they lie in memory, two bytes each, which agrees with the FF
    // FE mark on a little-endian machine.
    le.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    PutTestFile(dir.path() + "/le.txt", le);
    EXPECT_EQ(ReadNameValueFile(dir.path() + "/le.txt"), (QStringList{QString::fromUtf8("Größe=1"), "Zwei=2"}));
    // Covers the UTF-8 mark, which must not stick to the first name, and line ends of a single LF.
    PutTestFile(dir.path() + "/utf8.txt", "\xEF\xBB\xBFOne=https://example.org/\n");
    EXPECT_EQ(ReadNameValueFile(dir.path() + "/utf8.txt"), QStringList{"One=https://example.org/"});
}

}  // namespace

TEST(MenuSearchForm, SettingsEntriesFormTheirGroupAndRunThroughTheOwner) {
    TMenuSearchForm form(nullptr);
    bool optionsOn = true;
    // The lambda refers to optionsOn, so switching the variable later acts on the next UpdateList
    // without a new form.
    form.OnCategoryOn = [&](const QString& Key) { return Key != "AppSearchOptions" || optionsOn; };
    form.OnOptionEntries = [] {
        return QStringList{QString::fromUtf8("File → Auto save"), QString::fromUtf8("File → Backup"),
                           QString::fromUtf8("General → Auto complete")};
    };
    QString ran;
    form.OnRunOption = [&](const QString& Entry) { ran = Entry; };
    form.UpdateList("auto");
    // "Backup" lacks the search text, so two of the three entries remain.
    ASSERT_EQ(form.RowCount(), 2);
    EXPECT_EQ(form.RowText(0), QString::fromUtf8("File → Auto save"));
    EXPECT_EQ(form.RowGroup(1), TMenuSearchForm::grOptions);
    form.SetSelectedRow(1);
    form.RunItem(false);
    // The owner receives the entire entry with its group, not only the caption, as the same
    // caption may occur in several groups.
    EXPECT_EQ(ran, QString::fromUtf8("General → Auto complete"));

    optionsOn = false;
    form.UpdateList("auto");
    EXPECT_EQ(form.RowCount(), 0);
}

namespace {

// A form whose every outside part answers: main page, file manager, start page lists, the language.
struct TSearchParts {
    // The tests use 0 for the start page, 1 for the editor and 3 for the file manager.
    int Page = 1;
    QHash<QString, bool> Off;  // categories switched off
    QMenu FileManager;
    QList<std::pair<int, QString>> StartRuns;
    QList<int> AddonPages, ThemePages;
    // The hooks keep a pointer to this object, so it has to exist whenever the form calls one of
    // them.
    void Attach(TMenuSearchForm& Form) {
        Form.OnMainPage = [this] { return Page; };
        // A key that is not in the table yields false, so every category is on unless a test
        // switches it off.
        Form.OnCategoryOn = [this](const QString& Key) { return !Off.value(Key); };
        Form.OnFileManagerItems = [this] { return FileManager.actions(); };
        Form.OnStartPageList = [](int Group) {
            // Each list has one line with its group number, an empty one that must give no row,
            // and one that a search for "find" skips.
            return QStringList{QString("/docs/find%1.txt").arg(Group), QString(), "/docs/other.txt"};
        };
        Form.OnRunStartPage = [this](int Group, const QString& Line) { StartRuns.append({Group, Line}); };
        Form.OnOpenAddons = [this](int Page) { AddonPages << Page; };
        Form.OnOpenThemes = [this](int Page) { ThemePages << Page; };
        Form.OnLanguageText = [](const QString& Section, const QString& Key, const QString& Default) {
            if (Section == "Addons" && Key == "004") return QString("Dictionaries");
            if (Section == "Addons" && Key == "031") return QString("Find updates");
            if (Section == "Addons" && Key == "071") return QString("&Visual style");
            if (Section == "Addons" && Key == "072") return QString("Editor colours");
            if (Section == "Options Elements" && Key == "005") return QString("Comment");
            // An unknown text without a default comes back as section and key, so an expected
            // entry shows which key it was built from.
            return Default.isEmpty() ? Section + "/" + Key : Default;
        };
    }
};

// Only neighbouring rows of the same group are merged. A group whose rows were scattered would
// appear twice, so comparing the result also checks that groups stay together.
QList<int> GroupsShown(const TMenuSearchForm& Form) {
    QList<int> groups;
    for (int i = 0; i < Form.RowCount(); ++i)
        if (groups.isEmpty() || groups.last() != Form.RowGroup(i)) groups << Form.RowGroup(i);
    return groups;
}

TEST(MenuSearchForm, GroupsFollowTheMainPageAndTheirCategoryChecks) {
    TMenuSearchForm form(nullptr);
    TSearchParts parts;
    parts.Attach(form);
    QMenu top("&Tools");
    top.addAction("&Find in files");
    parts.FileManager.addAction("&Find here");
    // A separator is an action too, but must not become a row.
    parts.FileManager.addSeparator();
    form.FillMenuList({&top}, QString());
    form.show();  // the page entries are built at the show
    using F = TMenuSearchForm;
    // On the editor page: menu items second, no file manager group.
    form.UpdateList("find");
    // "find" meets the menu item, one line in each start page list and the add-on entry "Find
    // updates".
    EXPECT_EQ(GroupsShown(form), (QList<int>{F::grMenu, F::grFiles, F::grProjects, F::grSessions, F::grAddons}));
    // On the start page its recent lists come before the menu items.
    parts.Page = 0;
    form.UpdateList("find");
    EXPECT_EQ(GroupsShown(form), (QList<int>{F::grFiles, F::grProjects, F::grSessions, F::grMenu, F::grAddons}));
    // On the file manager page its commands join, with their accelerator marks.
    parts.Page = 3;
    form.UpdateList("find");
    EXPECT_EQ(GroupsShown(form), (QList<int>{F::grMenu, F::grFileManager, F::grFiles, F::grProjects, F::grSessions, F::grAddons}));
    EXPECT_EQ(form.RowText(1), "&Find here");
    // Each category off takes its group away.
    const struct {
        const char* Key;
        int Group;
    } categories[] = {{"AppSearchFM", F::grFileManager}, {"AppSearchFiles", F::grFiles},
                      {"AppSearchProjects", F::grProjects}, {"AppSearchSessions", F::grSessions},
                      {"AppSearchAddons", F::grAddons}};
    for (const auto& c : categories) {
        // Replaces the whole table, so exactly one category is off in each round.
        parts.Off = {{c.Key, true}};
        form.UpdateList("find");
        EXPECT_FALSE(GroupsShown(form).contains(c.Group)) << c.Key;
        EXPECT_TRUE(GroupsShown(form).contains(F::grMenu)) << c.Key;
    }
    parts.Off.clear();
    // Start page rows run through the list's owner with their text.
    form.UpdateList("find2");
    // The lines are numbered by group, so "find2" picks the files list alone, whose group number
    // is 2.
    ASSERT_EQ(form.RowCount(), 1);
    form.RunItem(false);
    EXPECT_EQ(parts.StartRuns, (QList<std::pair<int, QString>>{{F::grFiles, "/docs/find2.txt"}}));
}

TEST(MenuSearchForm, ManagerPagesFollowTheLanguageAndOpenOnTheirPage) {
    TMenuSearchForm form(nullptr);
    TSearchParts parts;
    parts.Attach(form);
    form.show();
    const QString arrow = QString::fromUtf8(" → ");
    // The first theme page has no entry of its own title; the second has; accelerator marks go.
    EXPECT_FALSE(form.ThemesList().contains("Visual style=0"));
    // An entry is the page title, an arrow and the element, then an equals sign and the page
    // number. The language double knows no text for key 015 and returns "Addons/015" in its place.
    EXPECT_TRUE(form.ThemesList().contains("Visual style" + arrow + "Addons/015=0"));
    EXPECT_TRUE(form.ThemesList().contains("Editor colours=1"));
    EXPECT_EQ(form.ThemesList().size(), 3 + 1 + 39 + 1 + 5);
    EXPECT_EQ(form.AddonsList().size(), 12);
    form.UpdateList("comment");
    ASSERT_EQ(form.RowCount(), 1);
    // The page number after the equals sign is not shown in the row; it only decides which page
    // RunItem opens.
    EXPECT_EQ(form.RowText(0), "Editor colours" + arrow + "Comment");
    form.RunItem(false);
    EXPECT_EQ(parts.ThemePages, QList<int>{1});
    // Running an entry hides the form, so the test has to show it again before the next search.
    EXPECT_FALSE(form.isVisible());
    // The last add-on entry names a page the add-on manager lacks: it opens the first.
    form.show();
    form.UpdateList("find updates");
    ASSERT_EQ(form.RowCount(), 1);
    form.RunItem(false);
    form.UpdateList("dictionaries");
    form.RunItem(false);
    EXPECT_EQ(parts.AddonPages, (QList<int>{0, 0}));
    // The language in force at the next show.
    form.OnLanguageText = [](const QString&, const QString& Key, const QString&) { return "T" + Key; };
    // The page lists are built when the form is shown, so a form that is already open keeps the
    // old texts until it is hidden and shown again.
    form.hide();
    form.show();
    EXPECT_TRUE(form.AddonsList().contains("T004=0"));
}

TEST(MenuSearchForm, RecentCommandsAreMarkedWhileDisabledAndComeBackInPlace) {
    TMenuSearchForm form(nullptr);
    TSearchParts parts;
    parts.Attach(form);
    QMenu file("&File"), reopen("Reopen");
    // The file in this submenu contains the search text as well, yet it must not turn up among the
    // menu commands below.
    reopen.setObjectName("mruReopen");
    QAction* save = file.addAction("&Save\tCtrl+S");
    QAction* saveAll = file.addAction("Save &all");
    file.addAction("&Save");  // the same path again: listed once
    QAction* wrap = file.addAction("Save with wrap");
    wrap->setCheckable(true);
    reopen.addAction("/docs/save.txt");
    file.addMenu(&reopen);
    form.FillMenuList({&file}, QString());
    EXPECT_EQ(form.MenuList(), (QStringList{QString::fromUtf8("File → Save"), QString::fromUtf8("File → Save all"),
                                            QString::fromUtf8("File → Save with wrap")}));
    form.UpdateList("save");
    // Two actions share one path; the row belongs to the first of them.
    EXPECT_EQ(form.RowItem(0), save);
    form.SetSelectedRow(1);
    form.RunItem(false);
    form.UpdateList("save");
    // The command run before now stands on top as a recent one and also stays in the menu group.
    // The rows are Save all, Save, Save all, Save with wrap, so the last one moved from 2 to 3.
    form.SetSelectedRow(3);
    form.RunItem(false);
    form.FillMenuList({&file}, QString());
    form.UpdateList("save");
    EXPECT_EQ(form.RowItem(0), saveAll);
    EXPECT_EQ(form.RowGroup(0), TMenuSearchForm::grRecent);
    // The command run later stands second: recent commands keep the order in which they were first
    // run here.
    EXPECT_EQ(form.RowItem(1), wrap);
    EXPECT_EQ(form.RowGroup(2), TMenuSearchForm::grMenu);
    // The check mark proves that RunItem really triggered the action.
    EXPECT_TRUE(wrap->isChecked());
    // Disabled: gone from both groups; enabled again: back among the recent ones at its place.
    saveAll->setEnabled(false);
    form.FillMenuList({&file}, QString());
    form.UpdateList("save");
    EXPECT_EQ(form.RowItem(0), wrap);
    EXPECT_EQ(form.RowItem(1), save);
    // One recent row for the wrap command plus the two menu items still enabled.
    EXPECT_EQ(form.RowCount(), 3);
    // The entry is not dropped but kept in its place with a leading minus, which is how it can
    // return to the top once the command is enabled.
    EXPECT_EQ(form.RecentList().first().Text, QString::fromUtf8("-File → Save all"));
    saveAll->setEnabled(true);
    form.FillMenuList({&file}, QString());
    form.UpdateList("save");
    EXPECT_EQ(form.RowItem(0), saveAll);
    EXPECT_EQ(form.RowItem(1), wrap);
    EXPECT_EQ(form.RowGroup(2), TMenuSearchForm::grMenu);
}

}  // namespace
