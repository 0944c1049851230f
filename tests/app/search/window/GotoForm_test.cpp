// The go-to dialog of a separate document window, through real key events: it acts on the editor it is given,
// whichever is active; its three pages, the line box's characters and pastes, the filtered outline, the marked
// lines and the page used last.
#include "SearchWindowFixture.h"

#include "app/language/LanguageFile.h"

#include "app/search/window/FunctionFilterModel.h"
#include "app/search/window/GotoForm.h"
#include "app/search/window/GotoLineEdit.h"
#include "app/shell/MainForm.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>

namespace GotoForm_test {
using SearchWindowFixture::TSearchWindowFixture;
// Fixture for the go-to dialog tests: it holds the one editor the dialog is to act on and the one
// open dialog. A test usually calls Two() for the documents, writes the page to open on into the
// GotoType setting (0 functions, 1 line, 2 marked lines), then calls Open() and sends keys.
struct GotoFormTest : TSearchWindowFixture {
    TQvDocumentMemo* Memo = nullptr;
    // A QPointer turns null when its dialog is destroyed, also by the parent form, so the plain
    // deletes in Open() and TearDown() never hit the same dialog twice.
    QPointer<TGotoForm> Dialog;

    void SetUp() override
    {
        TSearchWindowFixture::SetUp();
        const QString Eng = QvTestSourceDir() + "/InstallData/Language/eng.ini";
        // The tests compare captions and messages literally, so the English texts have to be
        // published before Open() builds a dialog.
        Form->Helper()->FLanguage.Publish(Language::TLanguageTable::FromFile(Eng), Language::TLanguageTable::FromFile(Eng));
    }

    void TearDown() override
    {
        // The dialog was built on the form's search host and points to Memo, so it goes before the
        // base class takes its part down.
        delete Dialog;
        TSearchWindowFixture::TearDown();
    }

    // Memo gets the text; another document is made the active one afterwards, so that a dialog acting on the
    // active editor would be caught.
    void Two(const QString& Text)
    {
        Memo = Doc(Text);
        Doc("the active document");
    }
    // Replaces the dialog of an earlier call, so a pointer kept from that call is dangling
    // afterwards and must be assigned anew. The editor and the hex mode are set before show(), so
    // the dialog first appears with both known.
    TGotoForm* Open(int Hex = 0)
    {
        // FSearchDlgHost is dereferenced two lines below, so it has to exist by then.
        Form->EnsureSearchDlg();
        delete Dialog;
        Dialog = new TGotoForm(*Form->FSearchDlgHost, Form.get());
        Dialog->FMemo = Memo;
        Dialog->SetHexViewMode(Hex);
        Dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog));
        // Qt reports hasFocus() only for widgets of the active window, and the tests check the
        // focus right after opening.
        QApplication::setActiveWindow(Dialog);
        return Dialog;
    }
    // Each of the 200 lines ends with a line break, so an empty line with index 200 follows the
    // last text line.
    static QString Hundreds()
    {
        QString Text;
        for (int I = 1; I <= 200; ++I)
            Text += QStringLiteral("line %1 with some text\r\n").arg(I);
        return Text;
    }
    // Reads the rows from the model in display order, so a comparison with a list checks both the
    // filter and the sorting.
    static QStringList Shown(const TGotoForm* D)
    {
        QStringList L;
        for (int I = 0; I < D->FunctionModel->rowCount(); ++I)
            L << D->FunctionModel->EntryAt(I)->Text;
        return L;
    }
};
}  // namespace GotoForm_test

using GotoForm_test::GotoFormTest;

TEST_F(GotoFormTest, LineTextsGoToLineAndColumnOfTheGivenEditor)
{
    const struct {
        const char* Text;
        int X, Y;
    } Cases[] = {{"120:7", 6, 119}, {"120.7", 6, 119}, {"120,7", 6, 119}, {":15", 14, 4}, {"120:", 0, 119},
                 {"9999", 0, 200}, {"5:0", 0, 4}};
    for (const auto& C : Cases) {
        Two(Hundreds());
        // The start is away from the origin, so ":15" proves that the line is kept and "5:0" that
        // the column is really set.
        Memo->SetTextCursor(3, 4, true);
        Ini().WriteInteger("Search", "GotoType", 1);
        TGotoForm* D = Open();
        ASSERT_TRUE(D->rbLine->isChecked());
        ASSERT_TRUE(D->txtGotoLine->hasFocus());
        EXPECT_FALSE(D->btnGoto->isEnabled());
        QTest::keyClicks(D->txtGotoLine, C.Text);
        EXPECT_TRUE(D->btnGoto->isEnabled());
        QTest::keyClick(D->txtGotoLine, Qt::Key_Return);
        EXPECT_FALSE(D->isVisible()) << C.Text;
        EXPECT_EQ(Memo->CurY(), C.Y) << C.Text;
        EXPECT_EQ(Memo->CurX(), C.X) << C.Text;
        // GetMemoControl() without a path answers the active editor, which is the second document
        // made by Two().
        EXPECT_EQ(Form->Documents()->GetMemoControl()->CurY(), 0) << "the active editor stays where it was";
    }
    // Even the line past the end was accepted without a message.
    EXPECT_TRUE(Prompts.isEmpty());
    // A text that is no number ends the go-to silently; an empty document brings the message.
    Two(Hundreds());
    TGotoForm* D = Open();
    QTest::keyClicks(D->txtGotoLine, "1..2");
    QTest::keyClick(D->txtGotoLine, Qt::Key_Return);
    EXPECT_EQ(Memo->CurY(), 0);
    EXPECT_TRUE(Prompts.isEmpty());
    Two(QString());
    // With the lines cleared there is no last line to stop at, unlike 9999 above, and the message
    // appears.
    Memo->MemoLines()->Clear();
    D = Open();
    QTest::keyClicks(D->txtGotoLine, "3");
    QTest::keyClick(D->txtGotoLine, Qt::Key_Return);
    EXPECT_EQ(Prompts, QStringList{"Go to|That line or position is not in the document."});
}

TEST_F(GotoFormTest, HexModeTakesAddressesAndItsLetters)
{
    // Letters (and "x") can be typed only in hex mode.
    Two("abc");
    Ini().WriteInteger("Search", "GotoType", 1);
    TGotoForm* D = Open();
    // Outside hex mode the digits and the separators stay, while a, F, x and g are dropped one by
    // one as they are typed.
    QTest::keyClicks(D->txtGotoLine, "1aF2x:g.3");
    EXPECT_EQ(D->txtGotoLine->text(), "12:.3");
    EXPECT_EQ(D->rbLine->text(), "Line:Column");
    EXPECT_EQ(D->txtGotoLine->placeholderText(), "200 (200:10)");
    D->reject();

    // 64 characters fill four hex rows of 16, so address 31 lies well inside the document.
    QString Bytes;
    for (int I = 0; I < 64; ++I)
        Bytes += QChar(u'A' + I % 26);
    int Address[2] = {-1, -2};
    // The same address in hexadecimal and in decimal: 0x1F is 1 * 16 + 15 = 31.
    const char* Texts[] = {"0x1F", "31"};
    for (int I = 0; I < 2; ++I) {
        Two(Bytes);
        Memo->resize(900, 400);
        Memo->SetHexView(true);
        D = Open(1);
        EXPECT_EQ(D->rbLine->text(), "Address");
        EXPECT_EQ(D->txtGotoLine->placeholderText(), "65280 (0xFF00)");
        QTest::keyClicks(D->txtGotoLine, Texts[I]);
        EXPECT_EQ(D->txtGotoLine->text(), Texts[I]);
        QTest::keyClick(D->txtGotoLine, Qt::Key_Return);
        // The hex view's cursor is a row and a column of 16 bytes each; row 1, column 15 gives 31.
        Address[I] = Memo->HexViewer()->AnsiCurY() * 16 + Memo->HexViewer()->AnsiCurX();
    }
    EXPECT_EQ(Address[0], 31);
    EXPECT_EQ(Address[1], 31);
}

TEST_F(GotoFormTest, PastesKeepWhatTypingKeepsThroughKeysAndTheContextMenu)
{
    Two("abc");
    Ini().WriteInteger("Search", "GotoType", 1);
    TGotoForm* D = Open();
    QGuiApplication::clipboard()->setText("abc 42");
    // The letters and the space of "abc 42" are dropped, the digits stay. The box is cleared
    // before the next paste, which would otherwise add to the text.
    QTest::keyClick(D->txtGotoLine, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(D->txtGotoLine->text(), "42");
    D->txtGotoLine->clear();
    QTest::keyClick(D->txtGotoLine, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(D->txtGotoLine->text(), "42");
    D->reject();
    // In hex mode an address pastes whole, through the keys and through the box's context menu alike.
    D = Open(1);
    QGuiApplication::clipboard()->setText("0xFF00 zz");
    QTest::keyClick(D->txtGotoLine, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(D->txtGotoLine->text(), "0xFF00");
    D->txtGotoLine->clear();
    QGuiApplication::clipboard()->setText("at 0x1F, ok");
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(2, 2), D->txtGotoLine->mapToGlobal(QPoint(2, 2)));
    // The menu has to open without blocking, as the code after this call looks for it. It is a
    // top-level widget, and the visibility test passes over menus that exist but are not open.
    QApplication::sendEvent(D->txtGotoLine, &Event);
    QMenu* Menu = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* M = qobject_cast<QMenu*>(W); M && M->isVisible())
            Menu = M;
    ASSERT_TRUE(Menu);
    QAction* Paste = TGotoLineEdit::PasteAction(Menu);
    ASSERT_TRUE(Paste);
    Paste->trigger();
    // A menu left open would be found by a later search for a visible one.
    Menu->close();
    // The filter works by character, not by address: the "a" of "at" is a hex digit and stays, as
    // does the comma, while t, o, k and the spaces go.
    EXPECT_EQ(D->txtGotoLine->text(), "a0x1F,") << "the menu's paste keeps what typing keeps, drops the rest";
}

TEST_F(GotoFormTest, TheFindWindowsLineBoxPastesThroughItsContextMenuFiltered)
{
    Doc("x");
    TSearchModalForm* W = ShowModeless(3);
    W->rbLine->setChecked(true);
    // setChecked() sends no clicked signal, so the state of the go-to controls is brought up to
    // date by a direct call.
    W->EnableGotoControls();
    QGuiApplication::clipboard()->setText("line 12, col 3");
    // The cast is not checked at run time; it holds only as long as the find window creates this
    // box as a TGotoLineEdit.
    auto* Box = static_cast<TGotoLineEdit*>(W->txtGotoLine);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(2, 2), Box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(Box, &Event);
    QMenu* Menu = nullptr;
    for (QWidget* T : QApplication::topLevelWidgets())
        if (auto* M = qobject_cast<QMenu*>(T); M && M->isVisible())
            Menu = M;
    ASSERT_TRUE(Menu);
    ASSERT_TRUE(TGotoLineEdit::PasteAction(Menu));
    TGotoLineEdit::PasteAction(Menu)->trigger();
    Menu->close();
    EXPECT_EQ(Box->text(), "12,3");
}

TEST_F(GotoFormTest, TheOutlineFilterIgnoresCaseAndEnterGoesToTheFirstEntry)
{
    Two("class Shape\r\n  void area()\r\n  void draw()\r\n  void drop()\r\n  void Redraw()\r\nend");
    // The entries are handed over out of order on purpose: the dialog has to list them sorted by
    // their full text. The filter model alone keeps the order it is given, as the last test shows.
    Form->OnGetFunctionList = [this](TQvMemo* M) {
        using E = TFunctionListEntry;
        EXPECT_EQ(M, Memo) << "the outline of the given editor";
        return QList<E>{{"Shape", "Shape", 0, E::ceClass, 0},
                        {"Shape : draw", "draw", 2, E::ceMethod, 1},
                        {"Shape : area", "area", 1, E::ceMethod, 1},
                        {"shape : Redraw", "Redraw", 4, E::ceMethod, 1},
                        {"Shape : drop", "drop", 3, E::ceMethod, 1}};
    };
    Ini().WriteInteger("Search", "GotoType", 0);
    TGotoForm* D = Open();
    ASSERT_TRUE(D->rbFunctions->isChecked());
    EXPECT_TRUE(D->EditFind->hasFocus());
    EXPECT_EQ(D->EditFind->placeholderText(), "<Find>");
    EXPECT_EQ(Shown(D), (QStringList{"Shape", "Shape : area", "Shape : draw", "Shape : drop", "shape : Redraw"}));
    EXPECT_FALSE(D->txtGotoLine->isEnabled());
    QTest::keyClicks(D->EditFind, "dRa");
    // The filter matches anywhere in the text, so "dRa" finds both "draw" and "Redraw" but not
    // "drop".
    EXPECT_EQ(Shown(D), (QStringList{"Shape : draw", "shape : Redraw"}));
    EXPECT_EQ(D->ListBoxFunctions->currentIndex().row(), 0);
    QTest::keyClick(D->EditFind, Qt::Key_Down);
    QTest::keyClick(D->EditFind, Qt::Key_Down);
    EXPECT_EQ(D->ListBoxFunctions->currentIndex().row(), 1) << "not past the last";
    QTest::keyClick(D->EditFind, Qt::Key_Up);
    QTest::keyClick(D->EditFind, Qt::Key_Up);
    EXPECT_EQ(D->ListBoxFunctions->currentIndex().row(), 0) << "not above the first";
    EXPECT_EQ(D->EditFind->text(), "dRa") << "the keys handled here type nothing";
    // A shorter filter brings back what a longer one left out.
    QTest::keyClick(D->EditFind, Qt::Key_Backspace);
    EXPECT_EQ(Shown(D), (QStringList{"Shape : draw", "Shape : drop", "shape : Redraw"}));
    QTest::keyClick(D->EditFind, Qt::Key_A);
    // Esc has two steps: with text in the filter it only empties it; in an empty filter it closes
    // the dialog, as the page test below relies on.
    QTest::keyClick(D->EditFind, Qt::Key_Escape);
    EXPECT_EQ(D->EditFind->text(), "");
    EXPECT_TRUE(D->isVisible()) << "Esc empties a filter first";
    EXPECT_EQ(Shown(D).size(), 5);
    QTest::keyClicks(D->EditFind, "DRAW");
    QTest::keyClick(D->EditFind, Qt::Key_Return);
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(Memo->CurY(), 2);
    EXPECT_EQ(Memo->CurX(), 0);
    // No entry matches: the go button waits.
    D = Open();
    QTest::keyClicks(D->EditFind, "zzz");
    EXPECT_EQ(D->FunctionModel->rowCount(), 0);
    EXPECT_FALSE(D->btnGoto->isEnabled());
}

TEST_F(GotoFormTest, MarkedLinesAndADocumentWithoutAny)
{
    Two("a\r\nb\r\nc");
    Ini().WriteInteger("Search", "GotoType", 2);
    TGotoForm* D = Open();
    ASSERT_TRUE(D->rbBookmark->isChecked());
    // The header is an entry of its own, so a document without marks still counts one.
    ASSERT_EQ(D->ListBoxBookmarks->count(), 1);
    EXPECT_EQ(D->ListBoxBookmarks->item(0)->text(), "Marked lines:");
    EXPECT_FALSE(D->btnGoto->isEnabled());
    // A cursor away from the origin shows that Enter on the header closes the dialog without
    // moving anything.
    Memo->SetTextCursor(1, 1, true);
    QTest::keyClick(D->ListBoxBookmarks, Qt::Key_Return);
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(Memo->CurY(), 1) << "the header entry goes nowhere";
    EXPECT_EQ(Memo->CurX(), 1);

    Two("a\r\n  b one  \r\nc\r\nd two\r\ne");
    // Marks are set by index from 0 but listed from 1 and trimmed: index 1, "  b one  ", reads
    // "Line: 2 - b one".
    for (int Line : {1, 3}) {
        Memo->SetTextCursor(0, Line, true);
        Memo->SetLinemark();
    }
    Memo->SetTextCursor(0, 0, true);
    D = Open();
    ASSERT_EQ(D->ListBoxBookmarks->count(), 3);
    EXPECT_EQ(D->ListBoxBookmarks->item(1)->text(), "Line: 2 - b one");
    QTest::keyClick(D->ListBoxBookmarks, Qt::Key_Down);
    QTest::keyClick(D->ListBoxBookmarks, Qt::Key_Down);
    EXPECT_TRUE(D->btnGoto->isEnabled());
    QTest::keyClick(D->ListBoxBookmarks, Qt::Key_Return);
    EXPECT_EQ(Memo->CurY(), 3);
}

TEST_F(GotoFormTest, ThePageUsedLastOpensNextWhicheverWayTheDialogClosed)
{
    Two("a\r\nb");
    Ini().WriteInteger("Search", "GotoType", 0);
    Form->OnGetFunctionList = [](TQvMemo*) { return QList<TFunctionListEntry>{{"main", "main", 0}}; };
    TGotoForm* D = Open();
    ASSERT_TRUE(D->rbFunctions->isChecked());
    // A radio button reacts only to clicks on its indicator and label; a point near the left edge
    // hits it however wide the layout makes the button.
    QTest::mouseClick(D->rbLine, Qt::LeftButton, {}, QPoint(8, D->rbLine->height() / 2));
    EXPECT_TRUE(D->txtGotoLine->isEnabled());
    EXPECT_TRUE(D->cbExtendSelection->isEnabled());
    EXPECT_FALSE(D->ListBoxBookmarks->isEnabled());
    // Esc from the marked-line page's list, the line box, the filter: each closes and writes the page.
    QTest::keyClick(D->txtGotoLine, Qt::Key_Escape);
    EXPECT_FALSE(D->isVisible());
    // The default of -1 is no page, so a missing setting cannot pass for a written one.
    EXPECT_EQ(Ini().ReadInteger("Search", "GotoType", -1), 1);
    D = Open();
    EXPECT_TRUE(D->rbLine->isChecked());
    QTest::mouseClick(D->rbBookmark, Qt::LeftButton, {}, QPoint(8, D->rbBookmark->height() / 2));
    EXPECT_TRUE(D->ListBoxBookmarks->hasFocus());
    D->close();
    EXPECT_EQ(Ini().ReadInteger("Search", "GotoType", -1), 2);
    D = Open();
    EXPECT_TRUE(D->rbBookmark->isChecked());
    QTest::mouseClick(D->rbFunctions, Qt::LeftButton, {}, QPoint(8, D->rbFunctions->height() / 2));
    QTest::keyClick(D->EditFind, Qt::Key_Escape);
    EXPECT_EQ(Ini().ReadInteger("Search", "GotoType", -1), 0);
    // Without an outline the Functions page has nothing to offer: the dialog opens on the Line page.
    Form->OnGetFunctionList = {};
    // The setting still says 0 from the step before, so the Line page comes from the missing
    // outline and not from the setting.
    D = Open();
    EXPECT_TRUE(D->rbLine->isChecked());
    EXPECT_TRUE(D->txtGotoLine->hasFocus());
    EXPECT_EQ(D->windowTitle(), "Go to");
    EXPECT_EQ(D->btnGoto->text(), "Go");
}

// Tests the model without a window: after each filter its rows must equal a plain search through
// all entries, in the same order.
TEST(FunctionFilterModel, AGrowingFilterAndANewOneAgreeWithAFullPass)
{
    QList<TFunctionListEntry> Entries;
    // Line holds the entry's index and so identifies it when the rows are compared.
    for (int I = 0; I < 500; ++I)
        Entries.append({QStringLiteral("Unit%1 : Proc%2").arg(I % 7).arg(I), QString(), I});
    TFunctionFilterModel M;
    M.SetEntries(Entries);
    EXPECT_EQ(M.rowCount(), 500);
    // The order matters, as each filter is set on top of the result of the one before. "p" to
    // "proc12" keep growing and only narrow the rows (PROC1 leaves 111, proc12 leaves 11); "Proc1"
    // is shorter again and must bring rows back; the empty text shows all 500, and "3 : P" then
    // starts afresh with the 71 entries of Unit3.
    for (const char* F : {"p", "pr", "PROC1", "proc12", "Proc1", "unit3 : proc1", "", "3 : P"}) {
        M.SetFilter(QString::fromLatin1(F));
        QList<int> Want;
        for (int I = 0; I < Entries.size(); ++I)
            if (Entries[I].Text.contains(QString::fromLatin1(F), Qt::CaseInsensitive))
                Want << I;
        QList<int> Got;
        for (int R = 0; R < M.rowCount(); ++R)
            Got << M.EntryAt(R)->Line;
        EXPECT_EQ(Got, Want) << F;
    }
}
