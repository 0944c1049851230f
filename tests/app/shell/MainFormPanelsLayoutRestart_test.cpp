// Panel forms made on first use, the terminal tabs' events, named layouts, the restart and the refused
// elevation, and the mouse wheel under the pointer, on the real main window.
#include "MainFormFixture.h"

#include "common/FileWrites.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MainFormHelper.h"
#include "app/shell/MessagePanel.h"
#include "app/shell/TimerPool.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QDialog>
#include <QFile>

// The file's bytes, or none when it cannot be read.
static QByteArray ReadLayoutFile(const QString& Path) {
    // A missing file and an empty one give the same result, so a test that must tell them apart
    // checks for existence as well.
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace MainFormPanelsLayoutRestart_test {

// The window is not made in SetUp: a test calls Open itself. Texts the window would show as
// messages are collected in Messages, so a test can count them and no box blocks the run.
class PanelsTest : public TMainFormFixture {
protected:
    std::unique_ptr<TMainForm> Form;
    QStringList Messages;
    void Open() {
        // Both flags are global to the process and change how the window behaves, so they are
        // lowered before the window is built.
        ClosingFlag = false;
        ::RestartInProgress = false;
        Form = Create();
        Form->OnShowMessage = [this](const QString& T) { Messages << T; };
        Form->resize(1000, 700);
        Form->show();
        QApplication::setActiveWindow(Form.get());
        QApplication::processEvents();
        // The startup timer is switched off so that its delayed work cannot run in the middle of a
        // test when events are processed.
        Form->TimerPool()->SetEnabled(TTimerPool::Startup, false);
    }
    void TearDown() override {
        // Some tests destroy the window themselves, hence the check. The restart flag is lowered
        // after the close, so it cannot leak into the next test.
        if (Form) {
            Form->close();
            Form.reset();
        }
        ::RestartInProgress = false;
        TMainFormFixture::TearDown();
    }
    TMainFormHelper& H() { return *Form->Helper(); }
    // Skips the two bytes of the byte order mark and reads the rest as 16-bit units: 10 bytes give
    // 4 characters. The input must hold at least the mark.
    static QString Utf16(const QByteArray& B) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(B.constData() + 2), (B.size() - 2) / 2);
    }
};

TEST_F(PanelsTest, CreateOperationsMakeOneFormNoneWhileClosingAndRetryAThrowingMaker) {
    Open();
    // With throws at 1 the first call of the maker sees 1 > 0 and throws; the second sees 0 > 0
    // and makes the widget.
    int made = 0, throws = 1;
    Form->PanelCreators.insert("SidePanelClips", [&](QDockWidget* Host) -> QWidget* {
        if (throws-- > 0) throw Exception("maker failed");
        ++made;
        return new QWidget(Host);
    });
    // Without a registered maker, the accessor answers nothing.
    Form->PanelCreators.remove("SidePanelProject");
    EXPECT_EQ(H().ProjectTabForm(), nullptr);
    // The failing maker leaves nothing; the next read makes the form, the one after reuses it.
    EXPECT_EQ(H().ClipForm(), nullptr);
    EXPECT_EQ(made, 0);
    QWidget* clip = H().ClipForm();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(H().ClipForm(), clip);
    // Asking for creation while the form exists must not run the maker again, so the count below
    // stays at 1.
    H().CreateClipForm();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Form->DockPanel("SidePanelClips")->widget(), clip);

    // Main tab sheets take their forms from PageCreators.
    int pages = 0;
    H().PageCreators.insert("ElTabHome", [&](QWidget* Sheet) {
        ++pages;
        return new QWidget(Sheet);
    });
    QWidget* web = H().WebForm();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(H().WebForm(), web);
    EXPECT_EQ(pages, 1);

    // The symbols panel's every-call step runs again while the panel exists.
    int symbolCalls = 0;
    // Expected twice: once with the call that makes the panel and once with the call that finds it
    // there.
    H().OnDocumentSymbolsFiles = [&] { ++symbolCalls; };
    Form->PanelCreators.insert("PanelDocumentSymbols", [](QDockWidget* Host) { return new QWidget(Host); });
    H().CreateDocumentSymbolForm();
    H().CreateDocumentSymbolForm();
    EXPECT_EQ(symbolCalls, 2);

    // While closing nothing is made and nothing is answered.
    Form->PanelCreators.insert("SidePanelFTP", [&](QDockWidget* Host) {
        // Shares the counter with the clips maker, so the final count of 1 also proves that this
        // maker never ran.
        ++made;
        return new QWidget(Host);
    });
    ClosingFlag = true;
    EXPECT_EQ(H().FTPTabForm(), nullptr);
    // The clips form still exists at this point, yet the accessor must answer null.
    EXPECT_EQ(H().ClipForm(), nullptr);
    // Lowered again so that TearDown closes the window in the normal state.
    ClosingFlag = false;
    EXPECT_EQ(made, 1);
}

TEST_F(PanelsTest, CodeExplorerFlagsAndExplorerSettingsAreReadBeforeTheMaker) {
    Open();
    // Stored before the panel is first read, because the flags are expected to be picked up on the
    // way to the maker.
    SettingsIni->WriteBool("CodeExplorer", "TrackMethod", false);
    SettingsIni->WriteBool("CodeExplorer", "TrackTagsAutoOpen", false);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const struct {
        QString Stored;
        QString Applied;
    } cases[] = {{desktop, ""}, {Dir.path() + "/gone", ""}, {Data, Data}};
    for (const auto& c : cases) {
        SettingsIni->WriteString("Window", "ExplPath1", c.Stored);
        EXPECT_EQ(H().ReadExplorerSettings(1).Path, c.Applied) << c.Stored.toStdString();
    }
    SettingsIni->WriteInteger("Customize", "Explorer1ViewStyle", 2);
    SettingsIni->WriteString("Window", "ExplFilter1", "*.cpp");
    bool sawFlags = false;
    TMainFormHelper::TExplorerSettings seen;
    Form->PanelCreators.insert("SidePanelCodeExplorer", [&](QDockWidget* Host) {
        // The maker looks at the flags at the moment it is called, so this proves they were read
        // earlier. TrackMethodAtCursor and TrackTagsAutoOpen were stored as false; the automatic
        // update was not stored by this test and must be on by default.
        sawFlags = !H().TrackMethodAtCursor && !H().TrackTagsAutoOpen && H().AutoUpdateCodeExplorer;
        return new QWidget(Host);
    });
    Form->PanelCreators.insert("SidePanelExplorer1", [&](QDockWidget* Host) {
        // Index 0 belongs to explorer panel 1. The copy freezes what the maker could see, whatever
        // changes later.
        seen = H().FExplorerSettings[0];
        return new QWidget(Host);
    });
    ASSERT_NE(H().CodeExplorerForm(), nullptr);
    EXPECT_TRUE(sawFlags);
    ASSERT_NE(H().ExplorerForm1(), nullptr);
    EXPECT_EQ(seen.ViewStyle, 2);
    EXPECT_EQ(seen.Filter, "*.cpp");
    EXPECT_EQ(seen.Path, Data);
    // Neither the tree flag nor its height was stored by this test, so these are the defaults.
    EXPECT_TRUE(seen.Tree);
    EXPECT_EQ(seen.TreeHeight, 200);
}

TEST_F(PanelsTest, TerminalTabsFollowTheTargetRuleKeepTheLeftTabAndCopyTheHistory) {
    Open();
    TTerminalPanel* panel = Form->TerminalPanel;
    ASSERT_TRUE(panel);
    QTabWidget* left = panel->ElPageControlTerminalLeft;
    QTabWidget* right = panel->ElPageControlTerminalRight;
    TTerminalWidget* first = H().CreateCmdPromptForm(left, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->FDataFolder, Data + "/Data");
    EXPECT_EQ(left->tabText(0), "Shell");
    // Two entries, so the copied history and its index can be told from an empty one.
    first->AddToHistoryList("ls");
    first->AddToHistoryList("pwd");

    // The only tab on the left cannot close.
    bool canExit = true;
    first->OnExitTerminalQuary(first, canExit);
    EXPECT_FALSE(canExit);
    // The tab also stays when the exit event arrives without the question before it.
    first->OnExitTerminal(first);
    EXPECT_EQ(left->count(), 1);

    // Sender side and split flag decide the side; the new terminal takes a copy of the sender's history.
    const struct {
        bool FromRight;
        bool Split;
        bool ToRight;
    } table[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& row : table) {
        TTerminalWidget* sender = row.FromRight ? TTerminalPanel::TerminalOf(right, 0) : first;
        ASSERT_TRUE(sender) << row.FromRight;
        // Counts are taken anew for each row. Starting from one tab on the left, the four rows
        // lead to 2|0, 2|1, 2|2 and 3|2.
        const int l = left->count(), r = right->count();
        sender->OnOpenNewTab(sender, TTerminalWidget::termPowerShell, row.Split);
        EXPECT_EQ(left->count(), l + (row.ToRight ? 0 : 1));
        EXPECT_EQ(right->count(), r + (row.ToRight ? 1 : 0));
        // The accessor answers the current terminal, which after an opening is the new one.
        TTerminalWidget* made = H().CmdPromptForm();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->FHistoryList, sender->FHistoryList);
        // The index points at the last entry: with "ls" and "pwd" in the list it is 1.
        EXPECT_EQ(made->FHistoryIndex, int(sender->FHistoryList.size()) - 1);
    }
    // A command line goes into every other terminal's history.
    TTerminalWidget* r0 = TTerminalPanel::TerminalOf(right, 0);
    r0->OnAddTerminalHistory(r0, "make");
    ASSERT_GE(first->FHistoryList.size(), 2);
    // The line is expected second from the end, not last. The sender's own list does not receive
    // it through this event.
    EXPECT_EQ(first->FHistoryList.at(first->FHistoryList.size() - 2), "make");
    EXPECT_FALSE(r0->FHistoryList.contains("make"));
    // Focus makes a terminal current; closing the right side's tabs hides it when empty.
    first->OnFocusTerminal(first);
    EXPECT_EQ(H().CmdPromptForm(), first);
    // Index 0 is read again on each pass because closing a tab moves the others up. Unlike the
    // left side, the right side may lose its last tab.
    while (right->count() > 0) {
        TTerminalWidget* t = TTerminalPanel::TerminalOf(right, 0);
        t->OnExitTerminal(t);
    }
    EXPECT_TRUE(right->isHidden());
}

TEST_F(PanelsTest, NamedLayoutSavesFlagsAndDockFileAndAppliesThemWithOneBackup) {
    Open();
    // A dock layout is in place before the save, which is expected to leave work.xml beside
    // work.txt.
    PutTestFile(Data + "/Data/DockLayout.xml", "<?xml version=\"1.0\"?>\n<DockLayout Version=\"1\">\n</DockLayout>\n");
    QDockWidget* bookmarks = Form->DockPanel("SidePanelBookmarks");
    QDockWidget* messages = Form->DockPanel("BottomPanelMessage");
    // The click toggles a panel, so the checks below make sure that both really became visible.
    Form->ViewPanelClick("ViewBookmarkPanel");
    Form->ViewPanelClick("ViewMessagePanel");
    ASSERT_FALSE(bookmarks->isHidden());
    ASSERT_FALSE(messages->isHidden());

    const QString work = Data + "/Layouts/work.txt";
    // Stands in for the file dialog and names the layout to write.
    Form->OnChooseLayoutFile = [&](const QString&) { return work; };
    Form->ActionList()->Execute(Form->ActionList()->Find("SaveLayoutToFileAction"));
    ASSERT_TRUE(QFile::exists(work));
    ASSERT_TRUE(QFile::exists(Data + "/Layouts/work.xml"));
    // Saving alone makes no backup; the first switch to a layout does.
    EXPECT_FALSE(QFile::exists(Data + "/Layouts/_backup.txt"));
    const QString flags = Utf16(ReadLayoutFile(work));
    // The keys written with a section header also fix the place: they must come first in that
    // section. Those with a value check the state too, such as ShowBookmarks=1 for the panel shown
    // above.
    for (const char* key : {"[Main]\r\nShowStart=", "ShowPreview=", "[Sidebar]\r\nShowCodeExplorer=", "ShowProjectTodo=0",
                            "ShowBookmarks=1", "[DocumentTabs]", "[Quickbar]", "[Window]\r\nLeftEditorToolbarAlign=", "Maximized=0"})
        EXPECT_TRUE(flags.contains(QLatin1String(key))) << key;
    QMenu* layouts = Form->Menu("mLayouts");
    QStringList entries;
    for (QAction* a : layouts->actions()) entries << a->text();
    EXPECT_TRUE(entries.contains("work"));
    EXPECT_FALSE(entries.contains("_backup"));

    // Hide both, choose "work": both come back, and the first switch made the backup.
    Form->ViewPanelClick("ViewBookmarkPanel");
    Form->ViewPanelClick("ViewMessagePanel");
    ASSERT_TRUE(bookmarks->isHidden() && messages->isHidden());
    H().SetLayoutFromFile(work);
    QApplication::processEvents();
    EXPECT_FALSE(bookmarks->isHidden());
    EXPECT_FALSE(messages->isHidden());
    ASSERT_TRUE(QFile::exists(Data + "/Layouts/_backup.txt"));
    const QByteArray backup = ReadLayoutFile(Data + "/Layouts/_backup.txt");
    // The backup holds the state just before the switch, with the bookmarks hidden, while work.txt
    // has ShowBookmarks=1.
    EXPECT_TRUE(Utf16(backup).contains("ShowBookmarks=0"));
    H().SetLayoutFromFile(work);
    EXPECT_EQ(ReadLayoutFile(Data + "/Layouts/_backup.txt"), backup);  // a second switch leaves the backup

    // Restore goes back to the arrangement before the first switch.
    Form->ActionList()->Execute(Form->ActionList()->Find("RestoreLayoutAction"));
    QApplication::processEvents();
    // Both were hidden when the backup was made, so a backup overwritten by the second switch
    // would have brought them back visible.
    EXPECT_TRUE(bookmarks->isHidden());
    EXPECT_TRUE(messages->isHidden());
}

TEST_F(PanelsTest, LayoutWithoutKeysAndThePreviewAndMaximizedKeys) {
    Open();
    const QString empty = Data + "/Layouts/none.txt";
    // With no keys in the file, each state checked below has to come from the default for its key.
    PutTestFile(empty, "");
    H().SetLayoutFromFile(empty);
    QApplication::processEvents();
    for (const char* item : {"ViewDocumentsPanel", "ViewCodeExplorerPanel", "ViewFTPPanel", "ViewClipsPanel", "ViewProjectPanel",
                             "ViewExplorerPanel1", "ViewExplorerPanel2", "ViewBookmarkPanel", "ViewConvertPanel", "ViewSitesPanel",
                             "ViewDocumentSymbolsPanel", "ViewPanelFindReferences", "ViewDiagnosticsPanel"})
        EXPECT_TRUE(Form->MenuItem(item)->isChecked()) << item;
    for (const char* item : {"ViewClipboardHistoryPanel", "ViewProjectTodo", "ViewCmdPromptPanel"})
        EXPECT_FALSE(Form->MenuItem(item)->isChecked()) << item;
    EXPECT_FALSE(Form->DockPanel("SidePanelBookmarks")->isHidden());
    EXPECT_TRUE(Form->DockPanel("PanelClipboardHistory")->isHidden());
    // Open made the window 1000 by 700, so this size comes from applying the layout and is not
    // left over.
    EXPECT_EQ(Form->width(), 800);
    EXPECT_EQ(Form->height(), 580);
    EXPECT_TRUE(Form->MenuItem("ViewMainHome")->isChecked());

    // The preview tab: ShowPreviewIE first, else the written ShowPreview.
    const struct {
        // In the second case the two keys disagree and ShowPreviewIE=1 wins over ShowPreview=0.
        // The last case hides all three main tabs, and the page checks after the loop depend on it
        // being applied last.
        const char* Text;
        bool Preview;
    } cases[] = {{"[Main]\r\nShowPreview=0\r\n", false}, {"[Main]\r\nShowPreviewIE=1\r\nShowPreview=0\r\n", true},
                 {"[Main]\r\nShowStart=0\r\nShowPreview=0\r\nShowFileCommander=0\r\n", false}};
    for (const auto& c : cases) {
        // Without the removal, keys of the previous case would stay in the file: ShowPreviewIE=1
        // would carry over into the third case and show the preview.
        QFile::remove(Data + "/Layouts/p.txt");
        TMemIniFileW w(Data + "/Layouts/p.txt", 1200);
        // Only key lines are written, and always to Main, the one section the cases use.
        // "ShowPreview=0" becomes key ShowPreview and value 0.
        for (const QString& line : QString::fromLatin1(c.Text).split("\r\n", Qt::SkipEmptyParts))
            if (!line.startsWith('[')) w.WriteString("Main", line.section('=', 0, 0), line.section('=', 1));
        // The layout is read from disk, so the values must be written out first.
        w.UpdateFile();
        H().SetLayoutFromFile(Data + "/Layouts/p.txt");
        EXPECT_EQ(Form->MenuItem("ViewMainPreviewEdge")->isChecked(), c.Preview) << c.Text;
    }
    // All three main tabs hidden: the editor page alone, its tab hidden too.
    QTabWidget* pages = Form->findChild<QTabWidget*>("ElMainPageControl");
    // Page 1 is the editor page. It remains current although its tab is hidden.
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(pages->isTabVisible(1));

    TMemIniFileW m(Data + "/Layouts/max.txt", 1200);
    m.WriteBool("Window", "Maximized", true);
    m.UpdateFile();
    H().SetLayoutFromFile(Data + "/Layouts/max.txt");
    EXPECT_TRUE(Form->isMaximized());
}

TEST_F(PanelsTest, RestartStartsTheProgramWithMultiAndWritesNothingAtExit) {
    Open();
    QString program;
    QStringList arguments;
    // Records the command instead of starting a second process. Answering true reports a
    // successful start, so the restart goes on to close this window.
    H().OnStartInstance = [&](const QString& P, const QStringList& A) {
        program = P;
        arguments = A;
        return true;
    };
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(memo);
    const QString settings = SettingsIni->FileName();
    // What the start queued for the writer thread lands first.
    QvFileWrites::Wait();
    const QByteArray before = ReadLayoutFile(settings);
    // This change exists in memory only. If the close saved the settings, the file would no longer
    // match the bytes read before.
    SettingsIni->WriteString("Customize", "Marker", "changed");
    H().RestartApplication();
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(arguments, QStringList{"/MULTI"});
    EXPECT_TRUE(::RestartInProgress);
    EXPECT_TRUE(QFile::exists(GetTempDir(Data) + "/_left.txt"));  // the crash save
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(ReadLayoutFile(settings), before);  // the close wrote no settings file
    EXPECT_FALSE(QFile::exists(Data + "/Data/DockLayout.xml"));
    // The loader opens nothing any more.
    PutTestFile(Data + "/b.txt", "b");
    // The restart flag is still raised here, and loading has to be refused although the file
    // exists.
    EXPECT_FALSE(Form->Documents()->LoadFile(Data + "/b.txt", 0, false, false, true, 0, 0, false, false, false, "", true,
                                             false, "", nullptr, false));
    // Destroyed here, so that TearDown does not close the window a second time.
    Form.reset();
}

TEST_F(PanelsTest, ARefusedRestartLeavesTheInstanceWorkingAndAnImportUnwritten) {
    Open();
    int starts = 0;
    // Would count a start and report success. The count must stay 0, because the cancelled
    // question comes before any start.
    H().OnStartInstance = [&](const QString&, const QStringList&) { return ++starts > 0; };
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    // A modified document makes the close ask, which gives the test its chance to cancel.
    memo->SetModified(true);
    int questions = 0;
    Form->DocumentCommands()->Prompt = [&](const QString&, const QString&, int) {
        ++questions;
        return mrCancel;
    };
    // Marks the settings as imported. From here on neither the refused restart nor the later close
    // may write the settings in memory over the file.
    H().FSettingsImported = true;
    H().RestartApplication();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(::RestartInProgress);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Messages.size(), 1);  // the imported settings wait for the next start
    // Opening works again, and the later close asks.
    PutTestFile(Data + "/b.txt", "b");
    // The same kind of call that is refused during a restart succeeds here, which shows that the
    // cancel lowered the flag again.
    EXPECT_TRUE(Form->Documents()->LoadFile(Data + "/b.txt", 0, false, false, true, 0, 0, false, false, false, "", true,
                                            false, "", nullptr, false));
    const QString settings = SettingsIni->FileName();
    // What the start queued for the writer thread lands first.
    QvFileWrites::Wait();
    const QByteArray before = ReadLayoutFile(settings);
    SettingsIni->WriteString("Customize", "Marker", "changed");
    // The prompt still answers cancel, so the window stays open and the question count rises from
    // 1 to 2.
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(questions, 2);
    // Answering no gives up the document's changes and lets the close go through.
    Form->DocumentCommands()->Prompt = [&](const QString&, const QString&, int) { return mrNo; };
    EXPECT_TRUE(Form->close());
    // Even a completed close leaves the file alone, so the "Marker" value set above must not show
    // up in it.
    EXPECT_EQ(ReadLayoutFile(settings), before);
    Form.reset();
}

TEST_F(PanelsTest, ElevationRefusesInItsFourCasesAndOtherwiseSaysSoOnce) {
    Open();
    // The cases are raised one at a time and lowered again, so each refusal has a single cause.
    // None of them may show a message, which the empty list further down confirms.
    Form->FRunAsAdmin = true;
    EXPECT_FALSE(H().ElevateProgram());
    Form->FRunAsAdmin = false;
    Form->FDoNotRunAsAdmin = true;
    EXPECT_FALSE(H().ElevateProgram());
    Form->FDoNotRunAsAdmin = false;
    ClosingFlag = true;
    EXPECT_FALSE(H().ElevateProgram());
    ClosingFlag = false;
    QDialog modal(Form.get());
    modal.setModal(true);
    modal.show();
    QApplication::processEvents();
    // Whether a modal widget is reported can depend on the platform the test runs on, so this case
    // is checked only when there is one.
    if (QApplication::activeModalWidget()) EXPECT_FALSE(H().ElevateProgram());
    modal.hide();
    EXPECT_TRUE(Messages.isEmpty());
    // No refusal case applies any more. Both calls still answer false, but only the first one adds
    // a message.
    EXPECT_FALSE(H().ElevateProgram());
    EXPECT_FALSE(H().ElevateProgram());
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(::RestartInProgress);
}

// One notch (or its high-resolution parts) at Pos of W.
void Wheel(QWidget* W, int Delta, int Parts = 1) {
    // The event is sent straight to W with its centre as the pointer position. Delta is divided as
    // an integer, so Parts should divide it evenly: -120 in 4 parts gives -30 each.
    const QPoint pos = W->rect().center();
    for (int i = 0; i < Parts; ++i) {
        QWheelEvent e(pos, W->mapToGlobal(pos), QPoint(), QPoint(0, Delta / Parts), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &e);
    }
}

TEST_F(PanelsTest, WheelScrollsListsByLinesAndAModalPageInsteadOfItsSpinBox) {
    Open();
    QApplication::setWheelScrollLines(3);
    QListWidget list(Form.get());
    for (int i = 0; i < 100; ++i) list.addItem(QString::number(i));
    list.setGeometry(0, 0, 200, 200);
    // Scrolling by item makes the scroll bar count rows, so its value can be compared with the
    // number of lines per notch.
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list.show();
    QLineEdit other(Form.get());
    other.show();
    // The focus goes to another widget, so the list can only scroll because the wheel event is at
    // it, not because it has the focus.
    other.setFocus();
    QApplication::processEvents();
    // The parts of -30 must add up to one notch of 3 rows, neither lost as too small nor counted
    // as a notch each.
    Wheel(list.viewport(), -120, 4);  // four high-resolution parts of one notch
    EXPECT_EQ(list.verticalScrollBar()->value(), 3);
    Wheel(list.viewport(), 120);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    // A settings-like page: a spin box in a scroll area of a modal dialog.
    QDialog dialog(Form.get());
    dialog.setModal(true);
    auto* area = new QScrollArea(&dialog);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QSpinBox* spin = nullptr;
    for (int i = 0; i < 40; ++i) {
        auto* s = new QSpinBox;
        // A value away from the lower limit of 0, so a wheel step down that reached the box would
        // show as 4.
        s->setValue(5);
        layout->addWidget(s);
        // The fourth box lies near the top of the page, while the 40 boxes together are far higher
        // than the 200 pixel dialog and give the area room to scroll.
        if (i == 3) spin = s;
    }
    // The page gets its layout and boxes first, because a scroll area needs the layout in place
    // when it takes the widget. The area then owns the page.
    area->setWidget(page);
    (new QVBoxLayout(&dialog))->addWidget(area);
    dialog.resize(300, 200);
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // The line edit inside the spin box is the widget really under the pointer, so the event
    // starts there, as a real wheel turn would.
    Wheel(spin->findChild<QLineEdit*>(), -120);
    EXPECT_EQ(spin->value(), 5);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    dialog.hide();
}

}  // namespace MainFormPanelsLayoutRestart_test
