// The main window's editing commands on a real window: the enabling matrix, column mode against word wrap, the
// second copy key, the clipboard slots and capture, Insert Time/Date, and the replacement placeholders.
#include "tests/app/shell/MainFormFixture.h"

#include "app/commands/MainCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/shell/StatusBar.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTimer>

namespace main_commands_test {

class TStepRecorder : public TMacroHolder {
public:
    void AddItem(TMacroCmd cmd, int, const QString&) override { Steps.push_back(cmd); }
    std::vector<int> Steps;
};

struct TCommandsFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TMainForm& Shown() {
        Form = Create();
        Form->FMainformActive = true;
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        return *Form;
    }
    TQvDocumentMemo* NewDocument(const QString& Text) {
        TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
        memo->SetText(Text);
        memo->setFocus();
        QApplication::processEvents();
        return memo;
    }
    void CloseAll() {
        QList<TQvDocumentMemo*> memos;
        QStringList files;
        Form->Documents()->GetAllOpenFiles(files, false, false, &memos);
        for (TQvDocumentMemo* m : memos) {
            m->ClearUndoList();
            m->SetModified(false);
        }
        Form->DocumentCommands()->CloseAllDocumentTabs(false, false, false);
        QApplication::processEvents();
    }
    TQvAction* Action(const char* Name) const { return Form->ActionList()->Find(Name); }
    bool Enabled(const char* Name) {
        TQvAction* a = Action(Name);
        EXPECT_TRUE(a) << Name;
        if (!a) return false;
        Form->ActionList()->Update(a);
        return a->isEnabled();
    }
    TMainCommands& Commands() const { return *Form->Commands(); }
};

}  // namespace main_commands_test

using namespace main_commands_test;

TEST(MainCommandsPlaceholders, FirstPlaceholderFoundWinsEveryOccurrence) {
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QLocale l;
    const QString shortDate = l.toString(now.date(), QLocale::ShortFormat);
    const QString longTime = l.toString(now.time(), QLocale::LongFormat);
    const QString longDateTime = l.toString(now.date(), QLocale::LongFormat) + ' ' + longTime;
    const struct {
        const char* Text;
        QString Expected;
    } cases[] = {
        {"n=$Count $Count", "n=7 7"},
        {"$Count $Date", "7 $Date"},                   // only the first in the order is replaced
        {"$DateTime", longDateTime},                   // never "$Date" followed by "Time"
        {"$Date|$Time", shortDate + "|$Time"},
        {"at $Time", "at " + longTime},
        {"$count $date", "$count $date"},              // case-sensitive
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandReplacementPlaceholders(c.Text, 7, now), c.Expected) << c.Text;
}

TEST(MainCommandsShortCuts, StoredFormAndQtKeys) {
    const struct {
        std::uint16_t Stored;
        const char* Keys;
    } cases[] = {{0x605A, "Ctrl+Shift+Z"}, {0x4043, "Ctrl+C"}, {0x2000 | 0x7A, "Shift+F11"}, {0x4000 | 0x2D, "Ctrl+Ins"},
                 {0xA032, "Shift+Alt+2"},  {0x2E, "Del"},       {0x4000 | 0x08, "Ctrl+Backspace"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShortCutToKeys(c.Stored), QKeySequence(QString::fromLatin1(c.Keys))) << c.Keys;
        EXPECT_EQ(KeysToShortCut(QKeySequence(QString::fromLatin1(c.Keys))), c.Stored) << c.Keys;
    }
    EXPECT_TRUE(ShortCutToKeys(0).isEmpty());
}

TEST_F(TCommandsFixture, ActionsCarryTheirCategoryTagAndStoredShortcut) {
    Shown();
    const struct {
        const char* Name;
        const char* Category;
        std::uint16_t ShortCut;
        int Tag;
    } cases[] = {{"UndoAction", "Edit", 0x405A, 0},          {"RedoAction", "Edit", 0x605A, 0},
                 {"CopyActionDOS", "Edit", 0x402D, 0},       {"ClipboardAction2", "Clipboard", 0xA032, -1},
                 {"NextWordAction", "Text Cursor", 0x4027, 0}, {"BlockSelectUpAction", "", 0xA026, -1},
                 {"TimeDateAction", "Edit", 0x74, 0},        {"ShowAbbreviationListAction", "Format", 0x800D, 0}};
    for (const auto& c : cases) {
        TQvAction* a = Action(c.Name);
        ASSERT_TRUE(a) << c.Name;
        EXPECT_EQ(a->Category, c.Category) << c.Name;
        EXPECT_EQ(a->ShortCut, c.ShortCut) << c.Name;
        EXPECT_EQ(a->shortcut(), ShortCutToKeys(c.ShortCut)) << c.Name;
        EXPECT_EQ(a->Tag, c.Tag) << c.Name;
    }
    // No two actions share a key: Qt would run neither.
    QHash<QKeySequence, QString> seen;
    for (TQvAction* a : Form->ActionList()->Actions())
        for (const QKeySequence& k : a->shortcuts()) {
            EXPECT_FALSE(seen.contains(k)) << k.toString().toStdString() << " " << a->objectName().toStdString() << " "
                                           << seen.value(k).toStdString();
            seen.insert(k, a->objectName());
        }
}

TEST_F(TCommandsFixture, EnablingMatrix) {
    Shown();
    auto* panel = new QLineEdit(Form.get());
    panel->setObjectName("SomePanel");
    panel->show();
    const char* const names[] = {"CopyAction",  "CutAction",      "PasteAction", "UndoAction",   "SelectAllAction",
                                 "DeleteAction", "DupLineAction", "HomeAction",  "SelectPageUpAction", "AutoCompleteAction",
                                 "ColumnModeAction", "TimeDateAction", "FoldAllAction", "SyncEditAction"};
    const QString all =
        "Copy Cut Paste Undo SelectAll Delete DupLine Home SelectPageUp AutoComplete ColumnMode TimeDate FoldAll SyncEdit";
    struct TCase {
        const char* Label;
        bool Document;
        std::function<void(TQvDocumentMemo*)> Setup;
        QString Expected;
    };
    const TCase cases[] = {
        {"plain", true, [](TQvDocumentMemo*) {}, all},
        {"no document", false, nullptr, ""},
        {"focus in a panel", true, [panel](TQvDocumentMemo*) { panel->setFocus(); }, "ColumnMode SyncEdit"},
        {"closing", true, [](TQvDocumentMemo*) { ClosingFlag = true; }, "Undo ColumnMode SyncEdit"},
        {"compare mode", true, [](TQvDocumentMemo* m) { m->SetTextDiffModeField(true); },
         "Copy Cut Paste Undo SelectAll Delete DupLine Home SelectPageUp TimeDate"},
        {"compare mode keeps Copy", true, [](TQvDocumentMemo* m) { m->SetTextDiffModeField(true); m->ClearSelection(false); },
         "Copy Paste Undo SelectAll DupLine Home SelectPageUp TimeDate"},
        {"several carets", true, [](TQvDocumentMemo* m) {
             m->SetAllowMultiEditMode(true);
             m->AddMultiCursorPos(0, 1, 0, 1, 0, 1);
             m->SetMultiEditMode(true);
         },
         "Copy Cut Paste Undo Delete DupLine Home AutoComplete ColumnMode TimeDate FoldAll SyncEdit"},
        {"sync editing", true, [](TQvDocumentMemo* m) { m->SetSyncEdit(true); },
         "Copy Cut Paste SelectAll Delete Home SelectPageUp AutoComplete FoldAll SyncEdit"},
        {"binary", true, [](TQvDocumentMemo* m) { m->SetBinaryModeField(true); },
         "Copy Cut Paste Undo SelectAll Delete Home SelectPageUp AutoComplete TimeDate FoldAll"},
        {"hex view", true, [](TQvDocumentMemo* m) { m->SetHexViewField(true); },
         "Copy Cut Paste Undo SelectAll Delete Home SelectPageUp AutoComplete TimeDate FoldAll SyncEdit"},
    };
    QGuiApplication::clipboard()->setText("clip");
    for (const TCase& c : cases) {
        CloseAll();
        TQvDocumentMemo* memo = nullptr;
        if (c.Document) {
            memo = NewDocument("one two\r\nthree");
            memo->SetSelectionText("ONE");   // an undo step
            memo->SetSelectionFields(0, 0, 3, 0);
            if (c.Setup) c.Setup(memo);
            QApplication::processEvents();
        }
        QStringList on;
        for (const char* n : names)
            if (Enabled(n)) on << QString::fromLatin1(n).chopped(6);
        EXPECT_EQ(on.join(QLatin1Char(32)).toStdString(), c.Expected.toStdString()) << c.Label;
        ClosingFlag = false;
        if (memo) {
            memo->SetTextDiffModeField(false);
            memo->ExitMultiEditMode();
            memo->SetMultiEditMode(false);
            if (memo->SyncEdit()) memo->SetSyncEdit(false);
            memo->SetBinaryModeField(false);
            memo->SetHexViewField(false);
        }
    }
}

TEST_F(TCommandsFixture, ColumnModeAgainstWordWrapAndCarets) {
    Shown();
    TQvDocumentMemo* memo = NewDocument("alpha beta gamma\r\ndelta");
    memo->SetWordWrap(true);
    Commands().Run("ColumnModeAction");
    EXPECT_TRUE(memo->ColumnMode());
    EXPECT_FALSE(memo->WordWrap()) << "column mode switches word wrap off";
    Commands().Run("ColumnModeAction");
    EXPECT_FALSE(memo->ColumnMode());
    EXPECT_TRUE(memo->WordWrap()) << "and leaving it switches word wrap back on";
    // Without word wrap before, leaving column mode leaves it off.
    memo->SetWordWrap(false);
    Commands().Run("ColumnModeAction");
    Commands().Run("ColumnModeAction");
    EXPECT_FALSE(memo->WordWrap());
    // Several carets: the command only leaves multi-caret mode.
    memo->AddMultiCursorPos(0, 0, 0, 0, 0, 0);
    memo->SetMultiEditMode(true);
    Commands().Run("ColumnModeAction");
    EXPECT_FALSE(memo->MultiEditMode());
    EXPECT_FALSE(memo->ColumnMode());
    // Synchronised editing switches column mode off in the update.
    memo->SetColumnMode(true);
    memo->SetSelectionFields(0, 0, 5, 0);
    memo->SetSyncEdit(true);
    EXPECT_FALSE(Enabled("ColumnModeAction"));
    EXPECT_FALSE(memo->ColumnMode());
    EXPECT_FALSE(Action("ColumnModeAction")->isChecked());
}

TEST_F(TCommandsFixture, SecondCopyKeyCopiesTheLineOnlyWithInsertHeld) {
    Shown();
    TQvDocumentMemo* memo = NewDocument("alpha beta\r\ngamma");
    memo->SetCopyLineToClipboard(true);
    memo->SetTextCursor(2, 0, true);
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText("before");
    Commands().KeyEvent(Qt::Key_Insert, true, false);
    Commands().Run("CopyActionDOS");
    EXPECT_EQ(clip->text(), "alpha beta\n") << "Ctrl+Ins without a selection copies the line";
    Commands().KeyEvent(Qt::Key_Insert, false, false);
    clip->setText("before");
    Commands().Run("CopyActionDOS");
    EXPECT_EQ(clip->text(), "before") << "from a menu nothing is copied";
    EXPECT_TRUE(memo->CopyLineToClipboard()) << "the option is back";
    memo->SetSelectionFields(0, 1, 3, 1);
    Commands().Run("CopyActionDOS");
    EXPECT_EQ(clip->text(), "gam");
    EXPECT_EQ(Commands().FClipboardList.value(0), "gam");
}

TEST_F(TCommandsFixture, SlotsStandInForTheSystemClipboard) {
    Shown();
    TQvDocumentMemo* memo = NewDocument("alpha beta");
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    QApplication::processEvents();
    EXPECT_FALSE(Enabled("PasteAction"));
    Commands().Run("ClipboardAction2");
    EXPECT_EQ(Form->StatusBarPanels()->Text(3), Form->MenuItem("EditClip2")->text());
    EXPECT_FALSE(Form->StatusBarPanels()->Text(3).isEmpty());
    EXPECT_TRUE(Form->MenuItem("EditClip2")->isChecked());
    memo->SetSelectionFields(0, 0, 5, 0);
    clip->setText("system");
    Commands().Run("CopyAction");
    EXPECT_EQ(clip->text(), "system");
    EXPECT_EQ(Commands().UserClip(2), "alpha");
    clip->clear();
    QApplication::processEvents();
    EXPECT_TRUE(Enabled("PasteAction")) << "a filled slot enables Paste";
    memo->SetTextCursor(10, 0, true);
    Commands().Run("PasteAction");
    EXPECT_EQ(memo->Text(), "alpha betaalpha");
    // The direct slot commands address slot 4 whatever the choice.
    memo->SetSelectionFields(6, 0, 10, 0);
    Commands().Run("CopyToClipboard4Action");
    EXPECT_EQ(Commands().UserClip(4), "beta");
    Commands().Run("ClipboardAction0");
    EXPECT_EQ(Form->StatusBarPanels()->Text(3), "");
    clip->setText("sys");
    memo->SetTextCursor(0, 0, true);
    Commands().Run("PasteAction");
    EXPECT_EQ(memo->Text(), "sysalpha betaalpha");
    Commands().Run("PasteFromClipboard4Action");
    EXPECT_EQ(memo->Text(), "sysbetaalpha betaalpha");
}

TEST_F(TCommandsFixture, CaptureCollectsCopiesAndMovesToTheNextDocument) {
    Shown();
    TQvDocumentMemo* first = NewDocument("copy me");
    TQvDocumentMemo* second = NewDocument("");
    // The clipboard holds the words already when the capture starts: copying them is still a copy to collect.
    QGuiApplication::clipboard()->setText("copy");
    Commands().Run("ToggleClipboardCaptureAction");
    EXPECT_TRUE(second->CaptureClipboard());
    EXPECT_TRUE(Enabled("ToggleClipboardCaptureAction"));
    EXPECT_TRUE(Action("ToggleClipboardCaptureAction")->isChecked());
    // Copy in the first document.
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    pc->setCurrentIndex(0);
    first->setFocus();
    first->SetSelectionFields(0, 0, 4, 0);
    // The capture pastes after its pause; the document is read once that pause has run out, however late the
    // loaded machine serves the timer.
    auto copyAndWaitForTheCapture = [&] {
        Commands().Run("CopyAction");
        QTimer* pause = second->ClipboardCaptureTimer();
        ASSERT_TRUE(pause && pause->isActive()) << "the capture was told of the copy";
        EXPECT_TRUE(QTest::qWaitFor([pause] { return !pause->isActive(); }));
    };
    copyAndWaitForTheCapture();
    EXPECT_EQ(second->Text(), "copy\r\n");
    copyAndWaitForTheCapture();
    EXPECT_EQ(second->Text(), "copy\r\ncopy\r\n") << "the same words copied twice are two copies";
    TQvDocumentMemo* third = NewDocument("");
    Commands().Run("ToggleClipboardCaptureAction");
    EXPECT_FALSE(second->CaptureClipboard()) << "at most one editor captures";
    EXPECT_TRUE(third->CaptureClipboard());
    EXPECT_EQ(Commands().CaptureMemo(), third);
    // Only the capturing document's tab gets the capture gradient, in the theme's default capture colours.
    QColor from, to;
    ASSERT_TRUE(pc->DocumentTabBar()->OnTabGradient);
    EXPECT_FALSE(pc->DocumentTabBar()->OnTabGradient(1, from, to));
    ASSERT_TRUE(pc->DocumentTabBar()->OnTabGradient(2, from, to));
    EXPECT_EQ(from, QColor(255, 200, 240));
    EXPECT_EQ(to, QColor(205, 150, 180));
    third->SetReadOnly(true);
    EXPECT_FALSE(Enabled("ToggleClipboardCaptureAction")) << "a read-only document cannot capture";
}

TEST_F(TCommandsFixture, TimeDateRecordsItsStepFirstAndUndoRedoStepInOrder) {
    Shown();
    TQvDocumentMemo* memo = NewDocument("x");
    const QDateTime now(QDate(2026, 12, 16), QTime(12, 0, 1));
    Commands().Now = [now] { return now; };
    TStepRecorder recorder;
    memo->SetMacroHolder(&recorder);
    memo->SetRecordMacro(true);
    memo->SetTextCursor(1, 0, true);
    Commands().Run("TimeDateAction");
    memo->SetRecordMacro(false);
    memo->SetMacroHolder(nullptr);
    EXPECT_EQ(recorder.Steps, std::vector<int>{cmdInsertTime});
    EXPECT_EQ(memo->Text(), "x" + LongDateTimeText(now));
    Commands().Run("DupLineAction");
    EXPECT_EQ(memo->Text(), "x" + LongDateTimeText(now) + "\r\nx" + LongDateTimeText(now));
    Commands().Run("UndoAction");
    EXPECT_EQ(memo->Text(), "x" + LongDateTimeText(now));
    Commands().Run("UndoAction");
    EXPECT_EQ(memo->Text(), "x");
    Commands().Run("RedoAction");
    EXPECT_EQ(memo->Text(), "x" + LongDateTimeText(now));
    // The replacement hook counts from the run's start.
    QString s;
    for (int i = 1; i <= 3; ++i) {
        Commands().FReplacementCount = i;
        s = "$Count-$Date";
        Commands().PerlRegExReplace(s);
        EXPECT_EQ(s, QString::number(i) + "-$Date");
    }
}

TEST_F(TCommandsFixture, ABoundKeyRunsItsCommandOnce) {
    Shown();
    TQvDocumentMemo* memo = NewDocument("alpha\r\nbeta");
    memo->SetTextCursor(0, 0, true);
    QTest::keyClick(memo, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "alpha\r\nalpha\r\nbeta") << "Ctrl+L duplicated the line once";
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "alpha\r\nbeta") << "Ctrl+Z undid it once";
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(memo->CurY(), 1);
    QTest::keyClick(memo, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo->Selection(), "beta");
    // Keys without a modifier and without text reach their commands too.
    QTest::keyClick(memo, Qt::Key_Home);
    EXPECT_EQ(memo->CurX(), 0);
    QTest::keyClick(memo, Qt::Key_End);
    EXPECT_EQ(memo->CurX(), 4);
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(memo->CurY(), 0);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(memo->Selection(), "alpha");
}
