// The message list's copy, keys and font, the terminal panel's current terminal, and the help and console
// commands of the main window: what each starts, with which arguments and in which folder.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include <QApplication>
#include <QDockWidget>
#include <QTabWidget>
#include <QScrollBar>
#include <QTest>

namespace MessagePanelHelp_test {

// Copied text lands in Clip through the hook, so the tests compare what was handed over. Clip gets
// one entry for each copy, which lets a test check several copies in a single comparison.
struct TFilledList {
    TMessageListBox List;
    QStringList Clip;
    TFilledList() {
        List.addItems({"a", "b", "c", "d"});
        List.OnPutClipboardText = [this](const QString& Text) { Clip << Text; };
        List.show();
    }
};

TEST(MessageListBox, CopyGivesTheCurrentLineOrEverySelectedLineWithCrLf) {
    TFilledList f;
    // NoUpdate moves the current row without selecting it. With the selection cleared as well, the
    // copy has to fall back to the current line and gives "b\r\n".
    f.List.setCurrentRow(1, QItemSelectionModel::NoUpdate);
    f.List.clearSelection();
    f.List.MessageCopyClick();
    // Rows 0, 2 and 3 are selected while row 1 stays current. The selection wins: "b" is missing
    // from the second entry, and the last row ends with CR LF too.
    f.List.SetRowSelected(0, true);
    f.List.SetRowSelected(2, true);
    f.List.SetRowSelected(3, true);
    f.List.MessageCopyClick();
    EXPECT_EQ(f.Clip, QStringList({"b\r\n", "a\r\nc\r\nd\r\n"}));
    // No current line: nothing.
    TMessageListBox empty;
    // CopyText is asked directly, since this list has no clipboard hook to record a copy.
    EXPECT_EQ(empty.CopyText(), QString());
}

TEST(MessageListBox, KeysDeleteOnlyWithoutModifiersAndSelectAll) {
    TFilledList f;
    f.List.setFocus();
    f.List.setCurrentRow(1);
    QTest::keyClick(&f.List, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(f.List.count(), 4);
    // Making row 1 current also selected it, so the plain Delete takes "b" and "c" moves up from
    // row 2 to row 1.
    QTest::keyClick(&f.List, Qt::Key_Delete);
    EXPECT_EQ(f.List.count(), 3);
    EXPECT_EQ(f.List.ItemText(1), "c");
    QTest::keyClick(&f.List, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(f.List.IsRowSelected(0) && f.List.IsRowSelected(1) && f.List.IsRowSelected(2));
    f.Clip.clear();
    // A press without a release: the copy must be done by the time the key goes down.
    QTest::keyPress(&f.List, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f.Clip, QStringList({"a\r\nc\r\nd\r\n"}));
    // Ctrl let go before A: the release comes without Ctrl, and Ctrl+C still copies every row.
    f.List.clearSelection();
    // Narrows the selection to row 0 first. If Ctrl+A did nothing here, the copy would give "a"
    // alone instead of three rows.
    f.List.setCurrentRow(0);
    QTest::keyPress(&f.List, Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(&f.List, Qt::Key_A, Qt::NoModifier);
    f.Clip.clear();
    QTest::keyPress(&f.List, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f.Clip, QStringList({"a\r\nc\r\nd\r\n"}));
}

// Rows taken from the front again and again (a list that keeps its newest rows) keep their texts, and the text
// of the removed ones is given back on the way.
TEST(MessageListBox, RowsRemovedFromTheFrontKeepTheOthersTexts) {
    TMessageListBox list;
    for (int round = 0; round < 50; ++round) {
        QStringList lines;
        for (int i = 0; i < 1000; ++i) lines << QStringLiteral("round %1 line %2 ").arg(round).arg(i) + QString(40, u'x');
        list.addItems(lines);
        // The second argument is the last row to remove, not a count. At 4000 rows the call is
        // RemoveRows(0, 999), which takes 1000 rows and leaves 3000; without the -1 one row too
        // many would go.
        if (list.count() > 3000) list.RemoveRows(0, list.count() - 3000 - 1);
    }
    ASSERT_EQ(list.count(), 3000);
    // Three rounds of 1000 rows fit into 3000, so after round 49 the list begins with round 47.
    EXPECT_EQ(list.ItemText(0), QStringLiteral("round 47 line 0 ") + QString(40, u'x'));
    EXPECT_EQ(list.ItemText(2999), QStringLiteral("round 49 line 999 ") + QString(40, u'x'));
    list.SetItemText(10, "changed");
    // Removes rows 0 to 4, five in all, so the changed row 10 becomes row 5 and old row 11 becomes
    // row 6. A rewritten text has to move along with its row.
    list.RemoveRows(0, 4);
    EXPECT_EQ(list.ItemText(5), "changed");
    EXPECT_EQ(list.ItemText(6), QStringLiteral("round 47 line 11 ") + QString(40, u'x'));
}

// A tool's whole output becomes rows: LF or CR LF ends a line, a lone CR stays in its line, a final break opens
// no row; added to rows already there, each keeps its own text.
TEST(MessageListBox, TextIsSplitIntoRowsAtLineBreaks) {
    // Empty text adds no row, but a single "\n" adds one empty row. In "a\rb\r\r\n" just the CR
    // directly before the LF belongs to the line break, so the row keeps its other two.
    const struct {
        const char* Text;
        QStringList Rows;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"a\rb\r\r\n", {"a\rb\r"}},
    };
    for (const auto& c : cases) {
        TMessageListBox list;
        // The text is added behind an existing row, so a split that counted its positions from the
        // start of the list's content would show up. The comparison therefore starts at row 1.
        list.addItem("first");
        list.AddText(QString::fromUtf8(c.Text));
        QStringList rows;
        for (int i = 1; i < list.count(); ++i) rows << list.ItemText(i);
        EXPECT_EQ(rows, c.Rows) << c.Text;
        EXPECT_EQ(list.ItemText(0), "first");
    }
}

// A build's output into a shown list: the last line, made current, is in view; a line wider than the list
// scrolls sideways instead of being cut.
TEST(MessageListBox, TheNewCurrentLastLineIsInViewAndLongLinesScroll) {
    TMessageListBox list;
    list.resize(400, 150);
    list.show();
    // The checks below compare row positions with the viewport, so the window has to be on screen
    // with its final size first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QString text;
    for (int i = 1; i <= 3000; ++i) text += QString::number(i) + u'\n';
    // The widest line comes last, as row 3000 after the 3000 numbers, so the same row serves both
    // the vertical and the sideways check.
    text += QString(300, u'w') + u'\n';
    list.clear();
    list.AddText(text);
    list.setCurrentRow(list.count() - 1);
    const QRect last = list.ItemRect(list.count() - 1);
    EXPECT_TRUE(list.viewport()->rect().intersects(last)) << last.y();
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
    // The row's rectangle must span the whole text and not stop at the list's width of 400;
    // otherwise the end of the line could not be reached by scrolling.
    EXPECT_GE(last.width(), list.fontMetrics().horizontalAdvance(QString(300, u'w')));
}

// Growing the last row (a running tool's output) and rewriting an earlier one leave every other row as it was;
// Delete removes each selected run of rows.
TEST(MessageListBox, RowsRewrittenAndDeletedKeepTheirNeighbours) {
    TMessageListBox list;
    // No line break at the end, yet "five" still becomes a row: row 4, the one that grows next.
    list.AddText("one\ntwo\nthree\nfour\nfive");
    list.SetItemText(4, "five and more");
    list.SetItemText(1, "TWO");
    list.addItem("six");
    EXPECT_EQ(list.ItemText(0), "one");
    EXPECT_EQ(list.ItemText(1), "TWO");
    EXPECT_EQ(list.ItemText(2), "three");
    EXPECT_EQ(list.ItemText(4), "five and more");
    EXPECT_EQ(list.ItemText(5), "six");
    list.show();
    list.setFocus();
    // This selects row 0 as well. With the rows added below, the selection has three runs: 0, 2 to
    // 3, and 5. Rows 1 and 4 remain, and removing one run must not shift the rows meant by
    // another.
    list.setCurrentRow(0);
    list.SetRowSelected(2, true);
    list.SetRowSelected(3, true);
    list.SetRowSelected(5, true);
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.ItemText(0), "TWO");
    EXPECT_EQ(list.ItemText(1), "five and more");
    EXPECT_EQ(list.ItemText(2), QString()) << "a row past the end is empty";
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.CopyText(), QString());
}

TEST(MessageListBox, FontIsShownAtTheMonitorAndStoredAtDesignResolution) {
    TMessageListBox list;
    // The stored size counts for 96 dots per inch: at 192 the 9 points are shown as 9 * 192 / 96 =
    // 18.
    list.ApplyStoredFont("DejaVu Sans", 9, 192);
    EXPECT_EQ(list.font().pointSize(), 18);
    QList<std::pair<QString, int>> stored;
    list.OnStoreFont = [&](const QString& Name, int Size) { stored.append({Name, Size}); };
    int preset = 0;
    // Cancelled: still written.
    list.OnFontDialog = [&](QFont& Font) {
        // The dialog must be offered the stored size 9, not the 18 on screen. Otherwise confirming
        // it unchanged would double the font each time.
        preset = Font.pointSize();
        return false;
    };
    list.MessageFontClick(192);
    EXPECT_EQ(preset, 9);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].second, 9);
    // Confirmed 12 points: shown at 24.
    list.OnFontDialog = [](QFont& Font) {
        Font.setPointSize(12);
        return true;
    };
    list.MessageFontClick(192);
    EXPECT_EQ(list.font().pointSize(), 24);
    EXPECT_EQ(stored.last().second, 12);
}

TEST(TerminalPanel, ClosingTheLastRightTerminalMakesTheLeftOneCurrent) {
    TTerminalPanel panel;
    panel.resize(800, 200);
    panel.show();
    TTerminalWidget* left = panel.CreateCmdPromptForm(panel.ElPageControlTerminalLeft, TTerminalWidget::termCommandPrompt, "cmd");
    EXPECT_EQ(panel.FCmdPromptForm(), left);
    EXPECT_TRUE(panel.ElPageControlTerminalRight->isHidden());
    TTerminalWidget* right = panel.CreateCmdPromptForm(panel.ElPageControlTerminalRight, TTerminalWidget::termPowerShell, "ps");
    EXPECT_EQ(panel.FCmdPromptForm(), right);
    EXPECT_FALSE(panel.ElPageControlTerminalRight->isHidden());
    // The panel is 800 wide and the two sides share it evenly once the right one appears.
    EXPECT_EQ(panel.ElPageControlTerminalRight->width(), 400);
    // Sends the signal a tab's close button would send. The pointer in right is not used after
    // this, as its terminal has been closed.
    Q_EMIT panel.ElPageControlTerminalRight->tabCloseRequested(0);
    EXPECT_EQ(panel.ElPageControlTerminalRight->count(), 0);
    EXPECT_TRUE(panel.ElPageControlTerminalRight->isHidden());
    EXPECT_EQ(panel.FCmdPromptForm(), left);
}

// Replaces program start, network check and message box with hooks, so the commands run to their
// end without starting a program or waiting for a click. Started and Shown keep what was asked
// for, in order.
class HelpCommandsTest : public TMainFormFixture {
protected:
    struct TStart {
        QString Program;
        QStringList Arguments;
        QString Folder;
    };
    std::unique_ptr<TMainForm> Open() {
        auto form = Create();
        // The hooks read Installed and Online when they are called, so a test can change either
        // after Open and the next command sees it.
        form->OnStartDetached = [this](const QString& Program, const QStringList& Arguments, const QString& Folder) {
            Started.append({Program, Arguments, Folder});
            return Installed;
        };
        form->OnNetworkOnline = [this] { return Online; };
        form->OnShowMessage = [this](const QString& Text) { Shown << Text; };
        form->show();
        QApplication::processEvents();
        return form;
    }
    QList<TStart> Started;
    QStringList Shown;
    // Installed is the answer of the start hook: false plays a program that could not be started,
    // although the attempt is still recorded in Started.
    bool Online = true, Installed = true;
};

TEST_F(HelpCommandsTest, HelpOpensTheLocalFileForEveryContextElseTheOnlinePage) {
    auto form = Open();
    SettingsIni->WriteString("Help", "OnlineHelpHost", "https://help.example.net");
    form->ShowHelp(QString(), 0);
    // Context 12 is added to the address as "?context=12", while context 0 adds nothing. The
    // keyword does not appear in the address.
    form->ShowHelp("regex", 12);
    EXPECT_TRUE(Shown.isEmpty());
    Online = false;
    form->ShowHelp(QString(), 0);
    ASSERT_EQ(Started.size(), 2);
    // Nothing to show: the message names the address, the help folder and the setting to change.
    ASSERT_EQ(Shown.size(), 1);
    for (const QString& part : {QString("https://help.example.net/Help/index.htm"), Data + "/Help",
                                QString("[Help] OnlineHelpHost"), Data + "/Quillon.ini"})
        EXPECT_TRUE(Shown[0].contains(part)) << Shown[0].toStdString();
    Online = true;
    Shown.clear();
    EXPECT_EQ(Started[0].Program, "xdg-open");
    EXPECT_EQ(Started[0].Arguments, QStringList({"https://help.example.net/Help/index.htm"}));
    EXPECT_EQ(Started[1].Arguments, QStringList({"https://help.example.net/Help/index.htm?context=12"}));

    // The network is back on, so this shows that the local file goes before the online page. It
    // lies under "help" while the message above named "Help", and the opener must get the path as
    // it is on disk.
    const QString help = Data + "/help/Qv Quillon.chm";
    PutTestFile(help, "help");
    Started.clear();
    form->ShowHelp(QString(), 0);
    form->ShowHelp("regex", 12);
    ASSERT_EQ(Started.size(), 2);
    for (const TStart& s : Started) EXPECT_EQ(s.Arguments, QStringList({help}));
    EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(HelpCommandsTest, WhatCannotBeStartedIsNamedWithWhatToInstallOrSet) {
    auto form = Open();
    Installed = false;
    SettingsIni->WriteString("Help", "OnlineHelpHost", "https://help.example.net");
    form->ShowHelp(QString(), 0);
    SettingsIni->WriteString("Help", "OnlineHelpHost", "help.example.net");
    form->ShowHelp(QString(), 0);
    ASSERT_EQ(Started.size(), 1) << "only a web address goes to the opener";
    form->ToolsCmdClick();
    // The message names the program without its arguments: "no-such-terminal" is followed directly
    // by the line break, and "--x" is left out.
    SettingsIni->WriteString("Tools", "Command", "no-such-terminal --x");
    form->ToolsCmdClick();
    const QStringList want[] = {
        {"No program to open this was found:\r\nhttps://help.example.net/Help/index.htm", "xdg-open", "xdg-utils"},
        {"not a web address:\r\nhelp.example.net/Help/index.htm", "[Help] OnlineHelpHost", Data + "/Quillon.ini"},
        {"This program was not found:\r\nx-terminal-emulator\r\n", "[Tools] Command", Data + "/Quillon.ini"},
        {"This program was not found:\r\nno-such-terminal\r\n"},
    };
    // One message for each of the four commands above, in the same order. The assertion also keeps
    // the loop from reading past the end of Shown.
    ASSERT_EQ(Shown.size(), int(std::size(want)));
    for (int i = 0; i < int(std::size(want)); ++i)
        for (const QString& part : want[i]) EXPECT_TRUE(Shown[i].contains(part)) << i << ": " << Shown[i].toStdString();
}

TEST_F(HelpCommandsTest, ForumAndDonationOpenOnlyWebAddresses) {
    auto form = Open();
    // No site is built in: nothing opens until the settings name one.
    form->mHelpForumClick();
    form->mHelpDonationClick();
    EXPECT_TRUE(Started.isEmpty());
    SettingsIni->WriteString("Help", "OnlineHelpHost", "https://help.example.net");
    // With no address of their own set, both commands build one from the help host.
    form->mHelpForumClick();
    form->mHelpDonationClick();
    // An address set for the command replaces the one built from the host. Neither of these is a
    // web address, and there is no falling back to the host, so Started must stay at two entries.
    SettingsIni->WriteString("Help", "ForumAddress", "file:///etc/passwd");
    SettingsIni->WriteString("Help", "DonationAddress", "--help");
    form->mHelpForumClick();
    form->mHelpDonationClick();
    ASSERT_EQ(Started.size(), 2);
    EXPECT_EQ(Started[0].Arguments, QStringList({"https://help.example.net/Forum/index.php"}));
    EXPECT_EQ(Started[1].Arguments, QStringList({"https://help.example.net/#donation"}));
}

TEST_F(HelpCommandsTest, ConsoleStartsInTheDocumentsFolderAndLeavesOursAlone) {
    auto form = Open();
    const QString before = QDir::currentPath();
    // A new document has no file yet and so gives no folder: the first start is recorded with an
    // empty one.
    ASSERT_TRUE(form->Documents()->NewTextFile("new.txt", 0, false));
    form->ToolsCmdClick();
    PutTestFile(Source + "/work/a.txt", "x");
    ASSERT_TRUE(form->Documents()->OpenFile(Source + "/work/a.txt"));
    // The setting is split at the blank: "konsole" becomes the program and "--separate" its
    // argument.
    SettingsIni->WriteString("Tools", "Command", "konsole --separate");
    form->ToolsCmdClick();
    ASSERT_EQ(Started.size(), 2);
    EXPECT_EQ(Started[0].Program, "x-terminal-emulator");
    EXPECT_EQ(Started[0].Folder, QString());  // the started console stays in our current folder
    EXPECT_EQ(Started[1].Program, "konsole");
    EXPECT_EQ(Started[1].Arguments, QStringList({"--separate"}));
    EXPECT_EQ(Started[1].Folder, QFileInfo(Source + "/work").absoluteFilePath());
    // The folder is passed along with the start. Changing the application's own current folder
    // instead would also move every relative path it uses later.
    EXPECT_EQ(QDir::currentPath(), before);
    // Without a terminal ever made the terminal window command does nothing.
    form->OpenTerminalWindowActionExecute();
    EXPECT_EQ(Started.size(), 2);
}

TEST_F(HelpCommandsTest, LatestChangesOpensTheHistoryAsADocument) {
    PutTestFile(Data + "/ReadMe/History.txt", "Quillon history\r\n");
    auto form = Open();
    form->HelpChangesClick();
    TQvDocumentMemo* memo = form->Documents()->GetMemoControl();
    ASSERT_TRUE(memo);
    EXPECT_EQ(QFileInfo(memo->FilePath()).fileName(), "History.txt");
    // The title has to follow the newly opened document, not just the tab.
    EXPECT_TRUE(form->windowTitle().contains("History.txt")) << form->windowTitle().toStdString();
}

}  // namespace MessagePanelHelp_test
