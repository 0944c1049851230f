// The bookmarks panel in the main window: the editor's bookmark hand-over refreshes it, an editor-less page
// empties it; the column-mode command and its submenu follow the editor; the editor's own interface text and
// Boolean default stand where the program has none; the terminal pages' history and exit events.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"
#include "app/projects/Bookmarks.h"
#include "app/shell/MessagePanel.h"

#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QTest>
#include <QTreeWidget>

namespace MainFormBookmarksPanelTest {

// Each test gets its own shown main window. Open then gives it a document whose editor has the
// focus, so the commands and the panel have an active editor to follow.
struct TPanelFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        // The variable is process-wide and has to be set before Create, so that whatever the
        // window looks up through it while starting falls under the test's own directory.
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // Returns null when no editor is registered for the path. The expectation on OpenFile does not
    // stop the test, so callers assert on the pointer.
    TQvDocumentMemo* Open(const QString& Name, const QByteArray& Text) {
        const QString path = Dir.path() + "/docs/" + Name;
        PutTestFile(path, Text);
        EXPECT_TRUE(Form->Documents()->OpenFile(path));
        TQvDocumentMemo* m = Form->Documents()->GetMemoControl(path);
        if (m) {
            m->setFocus();
            QApplication::processEvents();
        }
        return m;
    }
};

TEST_F(TPanelFixture, TheBookmarkHandOverFillsThePanelFromTheActiveEditor) {
    TQvDocumentMemo* m = Open("a.txt", "one\ntwo\nthree\nfour\n");
    ASSERT_TRUE(m);
    Form->CreatePanelContent(QStringLiteral("SidePanelBookmarks"));
    auto* panel = qobject_cast<TBookmarksForm*>(Form->PanelContent(QStringLiteral("SidePanelBookmarks")));
    ASSERT_TRUE(panel);
    // Rows count from 0, so row 3 is "four". It gets both the numbered bookmark 3 and a line mark,
    // while row 1 gets a line mark only.
    m->SetBookmark(3, 3);
    m->Lines()->SetRowFlag(3, abLinemark, true);
    m->Lines()->SetRowFlag(1, abLinemark, true);
    m->UpdateTodoList(true, {});
    // Two rows, not three: the number and the mark on "four" share one entry, whose number column
    // stays empty while the mark is there.
    ASSERT_EQ(panel->ListView->topLevelItemCount(), 2);
    EXPECT_EQ(panel->ListView->topLevelItem(1)->text(0), QString());
    EXPECT_EQ(panel->ListView->topLevelItem(1)->text(1), QStringLiteral("four"));
    panel->ListView->topLevelItem(1)->setSelected(true);
    panel->bmDelete->trigger();
    // Deleting removed only the line mark. The entry survives because bookmark 3 is still on that
    // row, and now shows its number.
    EXPECT_EQ(panel->ListView->topLevelItem(1)->text(0), QStringLiteral("3"));
    panel->bmClear->trigger();
    EXPECT_EQ(panel->ListView->topLevelItemCount(), 0);
    // Clearing the panel reaches the editor as well: -1 means that bookmark 3 is no longer set.
    EXPECT_EQ(m->GetBookmark(3), -1);
}

TEST_F(TPanelFixture, ColumnModeChecksTheCommandAndOpensTheColumnSubmenu) {
    TQvDocumentMemo* m = Open("b.txt", "abc\n");
    ASSERT_TRUE(m);
    QAction* column = Form->MenuItem(QStringLiteral("mEditColumn"));
    TQvAction* mode = Form->FindAction(QStringLiteral("ColumnModeAction"));
    ASSERT_TRUE(column && mode);
    EXPECT_FALSE(column->isEnabled());
    QTest::keyClick(m, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(m->ColumnMode());
    EXPECT_TRUE(mode->isChecked());
    EXPECT_TRUE(column->isEnabled());
    QTest::keyClick(m, Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(m->ColumnMode());
    EXPECT_FALSE(mode->isChecked());
    EXPECT_FALSE(column->isEnabled());
}

TEST_F(TPanelFixture, TheEditorKeepsItsOwnTextAndDefaultWhereTheProgramHasNone) {
    TQvDocumentMemo* m = Open("c.txt", "x\n");
    ASSERT_TRUE(m && m->OnMemoReadLanguageValue && m->OnMemoReadBooleanSetting);
    QString text = QStringLiteral("Own text");
    // The last argument is both input and output: it arrives with the editor's own text and must
    // be left untouched when the key is unknown.
    m->OnMemoReadLanguageValue(m, QStringLiteral("NoSuchSection"), QStringLiteral("8799"), text);
    EXPECT_EQ(text, QStringLiteral("Own text"));
    bool value = false;
    // An unknown key with a settings object present yields the default, so the false passed in
    // turns into true.
    m->OnMemoReadBooleanSetting(m, QStringLiteral("NoSuchSection"), QStringLiteral("NoKey"), value, true);
    EXPECT_TRUE(value);
    // Without a settings object the editor's value stays, whatever its default.
    auto settings = std::move(SettingsIni);
    // Value and default are opposites in both rounds, so the result shows which one was taken:
    // with own false and default true, false must remain.
    for (const bool own : {false, true}) {
        value = own;
        m->OnMemoReadBooleanSetting(m, QStringLiteral("Search"), QStringLiteral("Case"), value, !own);
        EXPECT_EQ(value, own);
    }
    SettingsIni = std::move(settings);
}

}  // namespace MainFormBookmarksPanelTest

namespace MainFormBookmarksPanelTest {

// The terminal pages made by the main window raise their events into the command component.
TEST_F(TPanelFixture, TerminalHistoryReachesTheOthersAndTheLastLeftTerminalStays) {
    TTerminalPanel* panel = Form->TerminalPanel;
    ASSERT_TRUE(panel);
    QTabWidget* left = panel->ElPageControlTerminalLeft;
    QTabWidget* right = panel->ElPageControlTerminalRight;
    // A terminal the window opened at start is reused as the first one; otherwise one is made.
    // Either way the left side has at least two pages after the next line.
    TTerminalWidget* a = left->count() ? TTerminalPanel::TerminalOf(left, 0) : Form->CreateCmdPromptForm(left, 1);
    TTerminalWidget* b = Form->CreateCmdPromptForm(left, 1);
    TTerminalWidget* r = Form->CreateCmdPromptForm(right, 1);
    ASSERT_TRUE(a && b && r);
    // Shown explicitly, so that being hidden at the end can only come from the exit of its last
    // terminal.
    right->show();
    for (TTerminalWidget* t : {a, b, r}) t->FHistoryList.clear();
    a->AddToHistoryList(QStringLiteral("ls"));
    a->OnAddTerminalHistory(a, QStringLiteral("ls"));
    // Each history ends in its empty input slot.
    const QStringList want{QStringLiteral("ls"), QString()};
    // The sender's list is compared too: its own event must not add the command to it a second
    // time.
    EXPECT_EQ(a->FHistoryList, want);
    EXPECT_EQ(b->FHistoryList, want);
    EXPECT_EQ(r->FHistoryList, want);
    bool can = false;
    b->OnExitTerminalQuary(b, can);
    EXPECT_TRUE(can);
    const int before = left->count();
    b->OnExitTerminal(b);
    EXPECT_EQ(left->count(), before - 1);
    // The rule for the last terminal can be checked only if the first one is now alone on the left
    // side.
    if (left->count() == 1) {
        // The flag is still true from the query before, so a false here was written by the
        // handler.
        a->OnExitTerminalQuary(a, can);
        EXPECT_FALSE(can);
        a->OnExitTerminal(a);
        EXPECT_EQ(left->count(), 1);
    }
    // The right side has no such rule: its last terminal may leave, and the emptied page control
    // is hidden.
    r->OnExitTerminalQuary(r, can);
    EXPECT_TRUE(can);
    r->OnExitTerminal(r);
    EXPECT_EQ(right->count(), 0);
    EXPECT_TRUE(right->isHidden());
}

}  // namespace MainFormBookmarksPanelTest
