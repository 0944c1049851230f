// The language-server windows of the main window on real editors and files: the result pick list placed at the
// caret near the text area's edges, its keys, a click outside, locations opened in their files, code actions
// handed to the client; the formatting options kept between two runs.
#include "MainFormFixture.h"

#include "app/dialogs/DigitsEdit.h"
#include "app/dialogs/PrintDialog.h"
#include "app/dialogs/Prompt.h"
#include "app/dialogs/SelectFileForm.h"
#include "app/shell/FullScreenForm.h"
#include "app/settings/OptionDialog.h"
#include "common/print/QvPrinterDevice.h"
#include "app/documents/DocumentMemo.h"
#include "app/shell/MainFormHelper.h"

#include <QToolButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace MainFormPickListsTest {

// Stands in for the language-server client that the pick list hands code actions to. A call
// becomes one string whose prefix names the entry point, such as "edit:both", so comparing the
// list of strings shows which path ran, for which action and how many times.
struct TRecordingRunner : ILSPCodeActionRunner {
    QStringList Calls;
    void LSPApplyChanges(const QJsonObject& E) override { Calls << "edit:" + E.value("id").toString(); }
    void LSPSendExecuteCommand(TQvCustomMemo*, const QJsonObject& C) override {
        Calls << "command:" + C.value("command").toString();
    }
    void LSPSendCodeActionResolve(TQvCustomMemo*, const TLSPCodeActionEntry& A) override { Calls << "resolve:" + A.title; }
};

// The pick list is one form kept by the main window's helper and used again for every scenario, so
// a test calls SetRows before showing it. It can be shown in two ways: ShowModeless returns at
// once and keys can be sent straight after, while Execute blocks, so its keys must be queued with
// OnModal beforehand.
struct TPickFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    void SetUp() override {
        TMainFormFixture::SetUp();
        ShipEnglish();
        Docs = Dir.path() + "/docs";
        // Set before the form is created, so that a data path looked up during its construction
        // already lies in the test's own directory.
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        // A fixed size, so that the room for rows and columns in the placement test does not hang
        // on a default window size.
        Form->resize(760, 560);
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    TDocuments& D() { return *Form->Documents(); }
    TSelectFileForm& Pick() { return *Form->Helper()->FSelectForm; }
    // Writes the bytes to a file under Docs, opens it and looks its editor up again by the same
    // path. The result is null when no editor has that path, which is why callers assert on it
    // before use.
    TQvDocumentMemo* Open(const QString& Name, const QByteArray& Bytes) {
        PutTestFile(Docs + "/" + Name, Bytes);
        EXPECT_TRUE(D().OpenFile(Docs + "/" + Name));
        TQvDocumentMemo* m = D().GetMemoControl(Docs + "/" + Name);
        if (m) QTest::qWaitForWindowExposed(m->window());
        return m;
    }
    // Line and Char count from zero while the row's text shows Line + 1: Location(".../b.txt", 3,
    // 4) reads "b.txt:4 the place the server found for it". The long tail makes the row wide
    // enough to run out of room beside the caret.
    static TSelectFileForm::TRow Location(const QString& Path, int Line, int Char) {
        TSelectFileForm::TRow r;
        r.Text = Path.section('/', -1) + ":" + QString::number(Line + 1) +
                 " the place the server found for it";
        // The start of the range is filled and its end keeps the default value.
        r.Location = TLSPLocationEntry{{{std::uint32_t(Line), std::uint32_t(Char)}, {}}, Path};
        return r;
    }
    // Runs Act once the modal run of the pick list has started.
    void OnModal(std::function<void()> Act) {
        // A zero timer fires once an event loop runs, here the one inside Execute(). OnModal
        // therefore has to come before the Execute() it answers. The timer keeps its own copy of
        // Act, so a temporary lambda may be passed.
        QTimer::singleShot(0, [this, Act] {
            QTest::qWaitForWindowExposed(&Pick());
            Act();
        });
    }
};

}  // namespace MainFormPickListsTest

using namespace MainFormPickListsTest;

TEST_F(TPickFixture, NearTheRightAndBottomEdgesTheListIsPushedInsideTheTextAreaAndAboveTheCaretLine) {
    // Three repeats of 57 characters give lines of 171 characters, long enough for a caret in the
    // middle of the window to stand on real text.
    QByteArray text;
    for (int i = 0; i < 80; ++i) text += QByteArray("alpha beta gamma delta epsilon zeta eta theta iota kappa ").repeated(3) + "\n";
    TQvDocumentMemo* memo = Open("long.txt", text);
    ASSERT_TRUE(memo);
    const TCellSize cell = memo->CellSizeRec();
    // The cell width is a divisor in the column calculation below.
    ASSERT_GT(cell.W, 0);
    const int lastRow = memo->VisibleRowMax() - 1;
    // The caret in the middle of the line: the rows are wider than the room to its right.
    const int column = (memo->EditorRect(false).width() - memo->GutterWidth()) / cell.W / 2;
    memo->SetCursor(column, lastRow, true);
    // The editor's scroll bars settle after the move (80 rows: the vertical one shows), before the list takes its
    // place from the text area.
    QTRY_VERIFY_WITH_TIMEOUT(memo->VertScrollBar()->isVisible(), 5000);
    // The expected position further down is worked out from lastRow, so the caret must really have
    // landed there.
    ASSERT_EQ(memo->CurY(), lastRow);
    Pick().SetRows({Location(Docs + "/b.txt", 3, 4), Location(Docs + "/c.txt", 0, 2)});
    Pick().ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Pick()));
    const QRect g = Pick().geometry();
    QRect area = memo->EditorRect(false);
    // The scroll bar's x is in the memo's coordinates, so the area is cut before it is shifted to
    // the screen. Its right edge becomes the last pixel column left of the bar.
    if (memo->VertScrollBar()->isVisible()) area.setRight(memo->VertScrollBar()->x() - 1);
    area.translate(memo->mapToGlobal(QPoint(0, 0)));
    // The list keeps a gap of five pixels: with the area ending at 700 and a list 300 wide, its
    // left edge is at 395.
    EXPECT_EQ(g.left(), area.right() - g.width() - 5) << "area " << area.left() << ".." << area.right() << " width " << g.width();
    EXPECT_EQ(g.height(), 2 * Pick().RowHeight());
    // The top of the caret's row in screen pixels, to compare with geometry(), which is in screen
    // pixels for a top-level window.
    const int caretTop = memo->mapToGlobal(QPoint(0, memo->EditorRect(true).top() + memo->GetRowFromLine(lastRow) * cell.H)).y();
    // Together with the next check this pins the bottom edge to less than one row above the caret
    // line: with caretTop 400 and a cell height of 16, it may lie from 385 to 399.
    EXPECT_LT(g.bottom(), caretTop) << "above the caret line";
    EXPECT_GT(g.bottom(), caretTop - cell.H) << "right above it";
    EXPECT_GE(g.top(), area.top());
    // The first row is selected without a key press. The code action test relies on this when it
    // sends Enter alone.
    EXPECT_EQ(Pick().ListFiles->currentRow(), 0);
    // The screenshot: the editor with the list where it floats.
    if (const QByteArray out = qgetenv("QV_SCREENSHOT_DIR"); !out.isEmpty()) {
        // Grabbing the form leaves out other windows, so the floating list is grabbed by itself
        // and painted over the image at its own place.
        QImage shot = Form->grab().toImage();
        QPainter p(&shot);
        p.drawPixmap(Form->mapFromGlobal(g.topLeft()), Pick().grab());
        p.end();
        shot.save(QString::fromLocal8Bit(out) + "/pick-list.png");
    }
    QTest::keyClick(&Pick(), Qt::Key_Escape);
    EXPECT_FALSE(Pick().isVisible());
}

TEST_F(TPickFixture, EnterOpensTheSecondLocationWhileEscapeAClickOutsideAndAnEmptyPathOpenNothing) {
    PutTestFile(Docs + "/b.txt", "one\ntwo\nthree\nfour\nfive words here\nsix\n");
    PutTestFile(Docs + "/c.txt", "c\n");
    TQvDocumentMemo* a = Open("a.txt", "first line\nsecond line\nthird line\n");
    ASSERT_TRUE(a);
    a->SetCursor(3, 2, true);
    // The baseline for the runs that must open nothing: a file opened by mistake would add a tab.
    const int tabs = D().GetPageControlFromIndex(0)->PageCount();
    // The file expected to open stands second, so a list that ignored the arrow keys would open
    // c.txt and be noticed.
    const std::vector<TSelectFileForm::TRow> rows{Location(Docs + "/c.txt", 0, 0), Location(Docs + "/b.txt", 4, 5)};

    // Escape, then a click on the editor outside the list.
    Pick().SetRows(rows);
    OnModal([this] { QTest::keyClick(&Pick(), Qt::Key_Escape); });
    EXPECT_EQ(Pick().Execute(), QDialog::Rejected);
    Pick().SetRows(rows);
    // The pop-up holds the pointer: a press on the editor reaches it outside its own rectangle.
    OnModal([this, a] {
        // A point at half the editor's width and ten pixels above its bottom, turned into the
        // list's coordinates because the event is sent to the list. The caret is on the third
        // line, so the list should be well away from there, and the assertion makes sure of it.
        const QPoint onEditor = Pick().mapFromGlobal(a->mapToGlobal(QPoint(a->width() / 2, a->height() - 10)));
        ASSERT_FALSE(Pick().rect().contains(onEditor));
        QTest::mouseClick(&Pick(), Qt::LeftButton, {}, onEditor);
    });
    EXPECT_EQ(Pick().Execute(), QDialog::Rejected);
    EXPECT_FALSE(Pick().isVisible());
    EXPECT_EQ(D().GetPageControlFromIndex(0)->PageCount(), tabs);

    // A row without a path keeps the list open; Down does not wrap past the last row.
    std::vector<TSelectFileForm::TRow> withEmpty = rows;
    withEmpty.push_back(Location(QString(), 1, 1));
    Pick().SetRows(withEmpty);
    bool stayed = false;
    OnModal([&] {
        // Four presses on three rows go 0, 1, 2, 2, 2. With wrapping they would end on row 1,
        // which has a path and would be opened.
        for (int i = 0; i < 4; ++i) QTest::keyClick(&Pick(), Qt::Key_Down);
        QTest::keyClick(&Pick(), Qt::Key_Return);
        // Read while the modal run is still going, since the list is hidden by the time Execute
        // returns. The Escape after it ends the run, hence the Rejected result.
        stayed = Pick().isVisible() && Pick().ListFiles->currentRow() == 2;
        QTest::keyClick(&Pick(), Qt::Key_Escape);
    });
    EXPECT_EQ(Pick().Execute(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(D().GetPageControlFromIndex(0)->PageCount(), tabs);

    // Up stops at the first row; Down then Enter runs the second.
    Pick().SetRows(rows);
    OnModal([this] {
        // If Up wrapped, it would go to row 1 and the following Down back to row 0, so c.txt would
        // open instead of b.txt.
        QTest::keyClick(&Pick(), Qt::Key_Up);
        QTest::keyClick(&Pick(), Qt::Key_Down);
        QTest::keyClick(&Pick(), Qt::Key_Return);
    });
    EXPECT_EQ(Pick().Execute(), QDialog::Accepted);
    TQvDocumentMemo* b = D().GetMemoControl(Docs + "/b.txt");
    ASSERT_TRUE(b);
    EXPECT_EQ(D().GetMemoControl(), b);
    // Line and column are taken from the location unchanged: row 4, column 5 of b.txt is the "w"
    // of "five words here".
    EXPECT_EQ(b->CurY(), 4);
    EXPECT_EQ(b->CurX(), 5);
    // (its window's focus widget: another test may have left a different window active)
    EXPECT_TRUE(b->hasFocus() || QApplication::focusWidget() == b || b->window()->focusWidget() == b);
    EXPECT_FALSE(D().GetMemoControl(Docs + "/c.txt"));
    // The editor the list was called from keeps the caret set at the start of the test.
    EXPECT_EQ(a->CurY(), 2);
    EXPECT_EQ(a->CurX(), 3);
}

TEST_F(TPickFixture, ACodeActionAppliesItsEditElseSendsItsCommandElseAsksToResolveIt) {
    TQvDocumentMemo* a = Open("a.txt", "int x;\n");
    ASSERT_TRUE(a);
    TRecordingRunner runner;
    // The form holds a plain pointer to a local object and outlives the test body, so the pointer
    // is cleared at the end.
    Pick().Runner = &runner;
    // Builds a row whose edit and command both carry the title, so that the recorded string tells
    // them apart: "both" holds the edit id "both" and the command "both.run", and just "edit:both"
    // may be recorded.
    auto action = [](const QString& Title, bool Edit, bool Command) {
        TSelectFileForm::TRow r;
        r.Text = Title;
        TLSPCodeActionEntry c;
        c.title = Title;
        if (Edit) c.edit = QJsonObject{{"id", Title}};
        if (Command) c.command = QJsonObject{{"command", Title + ".run"}};
        r.Action = c;
        return r;
    };
    const struct {
        TSelectFileForm::TRow Row;
        const char* Call;
    } cases[] = {{action("both", true, true), "edit:both"},
                 {action("command", false, true), "command:command.run"},
                 {action("bare", false, false), "resolve:bare"}};
    for (const auto& c : cases) {
        runner.Calls.clear();
        Pick().SetRows({c.Row});
        Pick().ShowModeless();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Pick()));
        QTest::keyClick(&Pick(), Qt::Key_Return);
        // The whole list is compared, so sending the command in addition to the edit would fail as
        // well.
        EXPECT_EQ(runner.Calls, QStringList{c.Call});
        EXPECT_FALSE(Pick().isVisible());
    }
    // The "(None)" row of an empty answer carries nothing and just closes.
    runner.Calls.clear();
    TSelectFileForm::TRow none;
    none.Text = "(None)";
    Pick().SetRows({none});
    Pick().ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Pick()));
    QTest::keyClick(&Pick(), Qt::Key_Return);
    EXPECT_TRUE(runner.Calls.isEmpty());
    EXPECT_FALSE(Pick().isVisible());
    Pick().Runner = nullptr;
}

TEST_F(TPickFixture, TheFormattingOptionsShowTheirHeadingAndKeepTheirBoxesForTheRun) {
    TFormattingOptionsForm* f = Form->Helper()->LSPFormatOptions();
    ASSERT_TRUE(f);
    // A second request returns the same form, which is how the boxes keep their state from one run
    // to the next.
    EXPECT_EQ(Form->Helper()->LSPFormatOptions(), f);
    EXPECT_EQ(f->parentWidget(), Form.get());
    QString heading;
    // Set before exec(), since the heading is read while the dialog is showing.
    f->FFormatSelection = true;
    f->Edit1->setText("4");
    QTimer::singleShot(0, [&] {
        QTest::qWaitForWindowExposed(f);
        heading = f->Label1->text();
        f->cbInsertSpaces->click();
        f->cbInsertFinalNewline->click();
        f->Edit1->setFocus();
        // The "4" set earlier stays, the "x" is refused and the "2" is added at the end, which
        // gives "42".
        QTest::keyClicks(f->Edit1, "x2");
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(f->exec(), QDialog::Accepted);
    EXPECT_EQ(heading, "Format selection");
    EXPECT_EQ(f->windowTitle().trimmed(), "Formatting options");
    EXPECT_EQ(f->Edit1->text(), "42");
    f->FFormatSelection = false;
    QTimer::singleShot(0, [&] {
        QTest::qWaitForWindowExposed(f);
        heading = f->Label1->text();
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(f->exec(), QDialog::Rejected);
    EXPECT_EQ(heading, "Format document");
    // The first run clicked two boxes: this one went from checked to unchecked and the final
    // newline box the other way. The two trimming boxes were not touched and show their starting
    // state.
    EXPECT_FALSE(f->cbInsertSpaces->isChecked());
    EXPECT_TRUE(f->cbTrimTrailingSpaces->isChecked());
    EXPECT_TRUE(f->cbInsertFinalNewline->isChecked());
    EXPECT_TRUE(f->cbTrimFinalNewlines->isChecked());
}

TEST_F(TPickFixture, ThePrintDialogsMarginsButtonOpensThePrintingPageAndTheDialogStaysOpen) {
    TQvQtPrinterDevice device;
    TQvPrintDialog print(device);
    print.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
    EXPECT_EQ(print.windowTitle().trimmed(), "Print");
    EXPECT_FALSE(print.windowIcon().isNull());
    // Stays at -1 if the options dialog is not reached, so the later comparison fails in that case
    // too.
    int page = -1;
    Form->OnShowMessage = [](const QString&) {};  // the copy has no program icons to preview
    // Stands between the main window and the dialogs it runs. Dialogs of another type run
    // normally, and the options dialog gets a queued step that notes its page and presses a button
    // to end the run.
    Form->OnExecDialog = [&](QDialog& D) {
        auto* options = qobject_cast<TOptionDialog*>(&D);
        if (!options) return D.exec();
        QTimer::singleShot(0, [&page, options] {
            page = options->CurrentPage();
            options->BitBtn1->click();
        });
        return D.exec();
    };
    // The click returns after the options dialog has closed, because that dialog runs inside the
    // button's handler. So page is already filled in on the next line.
    QTest::mouseClick(print.btnOptions, Qt::LeftButton);
    EXPECT_EQ(page, TOptionDialog::pgPrinting);
    EXPECT_TRUE(print.isVisible());
    EXPECT_FALSE(Form->OptionDialog()->FConfigurePrinter) << "a one-shot request";
    // The hook refers to local variables of this test and must not outlast them.
    Form->OnExecDialog = nullptr;
    print.done(mrAbort);
}

TEST_F(TPickFixture, TheFullScreenButtonsHintIsTheActiveFilesTextWithoutItsMnemonic) {
    // One full round: the first toggle enters full screen, where the button exists and its hint
    // can be read, and the second leaves it.
    auto enterAndRead = [this] {
        Form->ToggleFullScreenActionExecute();
        EXPECT_TRUE(Form->FFullScreenButton);
        const QString hint = Form->FFullScreenButton ? Form->FFullScreenButton->SpeedButton1->toolTip() : QString();
        EXPECT_FALSE(Form->FFullScreenButton && Form->FFullScreenButton->SpeedButton1->icon().isNull());
        Form->ToggleFullScreenActionExecute();
        // Objects waiting for deferred deletion are destroyed now, so the next round does not meet
        // the button of this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return hint;
    };
    EXPECT_EQ(enterAndRead(), "Full screen mode");
    // Each "&" is dropped, even the doubled one that would stand for a literal ampersand in a
    // menu. The blanks on both sides of "&&" remain, hence the two spaces in the expected hint.
    Form->Helper()->FLanguageTexts.insert("Menu/3034", "&Full screen && more");
    EXPECT_EQ(enterAndRead(), "Full screen  more");
}
