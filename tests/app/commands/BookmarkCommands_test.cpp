// The bookmark commands on a real window: numbered bookmarks moved and removed by their keys, the enabling of the
// numbered popup items, the bookmark quick list and its jump, the note list of a real C++ document scanned by its
// analysis thread, the images of note lines and the pick list's keys.
#include "tests/app/shell/MainFormFixture.h"
#include "tests/support/TestPaths.h"

#include "app/commands/BookmarkCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/projects/FindBookmarkNote.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace bookmark_commands_test {

// Shown has to run before Open and Run, which both work on Form. Open writes a real file under
// Docs and opens it through the document list, and Run starts a command by its action name, so the
// tests take the same path as a key or a menu item.
struct TBookmarkFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        // Set for the whole process before a window exists, so data looked up through this
        // variable stays in the test folder.
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
    }
    TMainForm& Shown() {
        // The syntax file and the settings that name it must be in place before Create builds the
        // window; the note test needs .cpp files to be recognised as C++.
        PutTestFile(Source + "/Syntax/cpp.syx", ReadTestFile((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"))));
        // The bytes FF FE mark the settings file as UTF-16, little endian.
        PutTestFile(App + "/_Quillon.ini",
                    "\xFF\xFE" + Utf16(QStringLiteral("[FileExt]\n.cpp=C++\n[C++]\nFile=cpp.syx\n[Syntaxlist]\nList=C++\nCount=1\n"),
                                      false));
        Form = Create({"/NOREOPEN"});
        Form->FMainformActive = true;
        Form->show();
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        return *Form;
    }
    TQvDocumentMemo* Open(const QString& Name, const QStringList& Lines) {
        PutTestFile(Docs + "/" + Name, Lines.join('\n').toUtf8());
        EXPECT_TRUE(Form->Documents()->OpenFile(Docs + "/" + Name));
        TQvDocumentMemo* memo = Form->Documents()->GetMemoControl(Docs + "/" + Name);
        // The memo can be null when opening failed; callers check the returned pointer before they
        // use it.
        if (memo) memo->setFocus();
        QApplication::processEvents();
        return memo;
    }
    void Run(const QString& Name) { Form->Commands()->Run(Name); }
    // The enabled numbers of a popup's ten numbered items after its preparation.
    QList<int> EnabledNumbers(QMenu* Menu) {
        // Sending the signal by hand runs the preparation without opening the popup on the screen.
        Q_EMIT Menu->aboutToShow();
        QList<int> on;
        const QList<QAction*> items = Menu->actions();
        // The number is the position in the menu, so the ten numbered items have to come first, in
        // the order 0 to 9.
        for (int n = 0; n < 10; ++n)
            if (items[n]->isEnabled()) on << n;
        return on;
    }
};

QStringList Numbered(int Count) {
    QStringList l;
    for (int i = 0; i < Count; ++i) l << QStringLiteral("line %1").arg(i);
    return l;
}

}  // namespace bookmark_commands_test

using namespace bookmark_commands_test;

TEST(BookmarkNoteRows, ImagesOfNoteLinesAndQuickKeys) {
    const struct {
        const char* Text;
        int Image;
    } images[] = {
        {"// TODO:2 fix", 130}, {"// TODO: 2 fix", 129}, {"/* todo:3 */", 131}, {"// TODO", 129},
        {"// NOTE:2 x", 133},   {"// note:3", 134},      {"// Note it", 132},   {"plain", 132},
        {"NOTE then todo:3", 131},   // "todo" wins over an earlier "note"
    };
    for (const auto& c : images) EXPECT_EQ(NoteImage(QString::fromLatin1(c.Text)), c.Image) << c.Text;
    // Ten digits, then the letters: row 35 is 10 + 25, the z. From row 36 on there is no key.
    const struct {
        int Row;
        const char* Key;
    } keys[] = {{0, "0"}, {9, "9"}, {10, "a"}, {11, "b"}, {35, "z"}, {36, ""}};
    for (const auto& k : keys) {
        EXPECT_EQ(NoteQuickKey(k.Row), QString::fromLatin1(k.Key)) << k.Row;
        // Rows without a key have nothing to look up in the other direction.
        if (*k.Key) EXPECT_EQ(NoteQuickKeyRow(QChar(k.Key[0])), k.Row);
    }
    // Only the lower-case letter leads back to row 11.
    EXPECT_EQ(NoteQuickKeyRow(u'B'), -1);
}

TEST(BookmarkNoteRows, PickListKeysChooseTheirRowsOrCancel) {
    const struct {
        Qt::Key Key;
        char Text;
        int Result, Row;
    } cases[] = {
        {Qt::Key_B, 'b', QDialog::Accepted, 11},
        {Qt::Key_5, '5', QDialog::Accepted, 5},
        {Qt::Key_X, 'x', -1, 0},   // no row 33: the key goes to the list, the list stays
        {Qt::Key_Escape, 0, QDialog::Rejected, 0},
        {Qt::Key_Return, 0, QDialog::Accepted, 0},
    };
    for (const auto& c : cases) {
        TFindBookmarkNoteForm form;
        // Twelve rows use the keys 0 to 9, a and b. An x would stand for row 10 + 23 = 33, which
        // is not there.
        for (int i = 0; i < 12; ++i) form.AddRow(NoteQuickKey(i), QStringLiteral("t%1").arg(i), QString::number(i + 1), 129);
        form.SelectRow(0);
        // A value that is neither Accepted nor Rejected shows that the dialog did not finish; a
        // new dialog's result of 0 would look like Rejected.
        form.setResult(-1);
        form.show();
        QTest::keyClick(form.ListView, c.Key, Qt::NoModifier);
        EXPECT_EQ(form.result(), c.Result) << c.Text;
        EXPECT_EQ(form.SelectedRow(), c.Row) << c.Text;
        if (c.Result == -1) EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(TBookmarkFixture, NumberedBookmarksMoveAndTheirPopupsEnableByUse) {
    Shown();
    TQvDocumentMemo* memo = Open("a.txt", Numbered(30));
    ASSERT_TRUE(memo);
    // The column comes first and the line second, both counted from 0.
    memo->SetCursor(0, 4, true);
    Run("SetBook3");
    EXPECT_EQ(memo->GetBookmark(4), 3);
    memo->SetCursor(0, 9, true);
    Run("SetBook3");   // moves there
    EXPECT_EQ(memo->GetBookmark(4), -1);
    EXPECT_EQ(memo->GetBookmark(9), 3);
    Run("SetBook3");   // the same line: removed
    EXPECT_EQ(memo->GetBookmark(9), -1);
    // The number is free again, not only gone from the line.
    EXPECT_FALSE(memo->GetBookmarkListValue(3));

    memo->SetCursor(0, 2, true);
    Run("SetBook0");
    memo->SetCursor(0, 20, true);
    Run("SetBook5");
    // The two popups complement each other: one offers the numbers still free, the other the
    // numbers in use.
    EXPECT_EQ(EnabledNumbers(Form->PopupMenuBook), (QList<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(EnabledNumbers(Form->PopupMenuGotoBook), (QList<int>{0, 5}));
    Run("GotoBook0");
    EXPECT_EQ(memo->CurY(), 2);
    // The numbered submenus of Search > Bookmarks follow the same rule.
    EXPECT_EQ(EnabledNumbers(Form->Menu("mSearchBookmark1")), (QList<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    Form->MenuItem("msBookmark7")->trigger();
    EXPECT_EQ(memo->GetBookmark(2), 7);   // the caret line, which had 0
    EXPECT_FALSE(memo->GetBookmarkListValue(0));
}

TEST_F(TBookmarkFixture, BookmarkListShowsMarkedLinesAndJumpsToTheChosenOne) {
    Shown();
    TQvDocumentMemo* memo = Open("a.txt", Numbered(300));
    ASSERT_TRUE(memo);
    memo->SetCursor(0, 9, true);
    Run("SetBook3");
    // These two marks carry no number, so their first column in the list stays empty.
    for (int line : {49, 199}) {
        memo->SetCursor(0, line, true);
        Run("ToggleBookmark");
    }
    QStringList shown;
    // The hook plays the user: it reads the filled form, selects a row and returns the dialog
    // result. The command then jumps to the row selected in the form.
    Form->OnExecBookmarkNoteList = [&](TFindBookmarkNoteForm& F) {
        for (int i = 0; i < F.RowCount(); ++i) {
            const QTreeWidgetItem* it = F.ListView->topLevelItem(i);
            shown << it->text(0) + "|" + it->text(1) + "|" + it->text(2);
        }
        EXPECT_EQ(F.SelectedRow(), 0);
        F.SelectRow(1);
        return int(QDialog::Accepted);
    };
    memo->SetCursor(0, 0, true);
    Run("FindBookmarkAction");
    // The columns are the bookmark number, the line's text and the line counted from 1.
    EXPECT_EQ(shown, (QStringList{"3|line 9|10", "|line 49|50", "|line 199|200"}));
    EXPECT_EQ(memo->CurY(), 49);
    EXPECT_EQ(memo->CurX(), 0);
    // F2 from the last mark continues at the first; Alt+F2 from the first at the last.
    memo->SetCursor(0, 199, true);
    Run("GotoNextBookmark");
    EXPECT_EQ(memo->CurY(), 9);
    Run("GotoPreviousBookmark");
    EXPECT_EQ(memo->CurY(), 199);
    // Cancel moves nothing; without marks the list is empty.
    Form->OnExecBookmarkNoteList = [&](TFindBookmarkNoteForm& F) { return F.RowCount() == 0 ? 0 : int(QDialog::Rejected); };
    Run("FindBookmarkAction");
    EXPECT_EQ(memo->CurY(), 199);
    Run("ClearBookmarkedLinesAction");
    // Starts at -1, so the 0 expected below also proves that the hook ran.
    int rows = -1;
    Form->OnExecBookmarkNoteList = [&](TFindBookmarkNoteForm& F) {
        rows = F.RowCount();
        return int(QDialog::Rejected);
    };
    Run("FindBookmarkAction");
    EXPECT_EQ(rows, 0);
}

TEST_F(TBookmarkFixture, NoteListOfTwelveNotesFromTheAnalysisThread) {
    Shown();
    QStringList lines{"int main() {"};
    for (int i = 0; i < 12; ++i)
        lines << (i == 0 ? QStringLiteral("  // TODO:2 first") : i == 1 ? QStringLiteral("  // TODO: 2 second")
                                                                      : QStringLiteral("  // NOTE item %1").arg(i));
    lines << "}";
    TQvDocumentMemo* memo = Open("notes.cpp", lines);
    ASSERT_TRUE(memo);
    // The background scan marks the note lines.
    const auto marked = [memo] {
        int n = 0;
        for (int i = 0; i < memo->LineCount(); ++i) n += memo->Lines()->RowFlag(i, abTodoItem) ? 1 : 0;
        return n;
    };
    // Waits in steps of 20 ms for at most four seconds; qWait keeps events running while the
    // thread scans.
    for (int t = 0; t < 200 && marked() < 12; ++t) QTest::qWait(20);
    ASSERT_EQ(marked(), 12);
    QStringList captions;
    QList<int> images;
    QSize size;
    Form->OnExecBookmarkNoteList = [&](TFindBookmarkNoteForm& F) {
        for (int i = 0; i < F.RowCount(); ++i) {
            captions << F.ListView->topLevelItem(i)->text(0);
            // The image number is kept in the user data of the first column.
            images << F.ListView->topLevelItem(i)->data(0, Qt::UserRole).toInt();
        }
        size = F.size();
        F.SelectRow(11);
        return int(QDialog::Accepted);
    };
    Run("FindNoteAction");
    EXPECT_EQ(captions, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b"}));
    ASSERT_EQ(images.size(), 12);
    EXPECT_EQ(images[0], 130);
    EXPECT_EQ(images[1], 129);
    EXPECT_EQ(images[2], 132);
    // The list is 60 narrower than the editor and half as high, but at least 200 by 120: an editor
    // of 800 by 600 gives 740 by 300.
    EXPECT_EQ(size, QSize(std::max(200, memo->width() - 60), std::max(120, memo->height() / 2)));
    EXPECT_EQ(memo->CurY(), 12);
}
