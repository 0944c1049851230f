// The open commands of the main window against real files: File > Open's order, the binary switch, the recent
// list, reopening and converting with code pages (marks, undo, a vanished file), the file under the caret,
// drops on the tab groups, the New list, New document... and Save As Template.
#include "tests/app/shell/MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/dialogs/CreateNewDocumentForm.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/shell/NewList.h"
#include "common/QvMRUList.h"
#include "QvMemoControl/undo/QvMemoUndo.h"
#include "platform/CodePageConverter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTest>

#include <functional>

// Drives a whole main window with files in a temporary folder and reads the outcome back from the
// active memo, the tabs, the menus and the bytes on disk. Shown() has to run before Open(), Item()
// or Group(), since these go through Form. Dialogs are answered by code: the open and save dialogs
// by a function in TestAnswer that reads a global, the others by hooks set on the form. PrintTo
// lets a failed comparison show a string as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace MainFormOpenTest {

// Kept outside the fixture because AnswerChosen is a free function and cannot see a case's
// members. TearDown empties it, so one case's choice does not reach the next.
QStringList gChosen;  // what the open dialog answers
// Returns false when nothing is chosen. Otherwise it hands over the files in the order given,
// unsorted, with FileName the first of them.
bool AnswerChosen(TOpenSaveDialog& D) {
    if (gChosen.isEmpty()) return false;
    D.Files = gChosen;
    D.FileName = gChosen.first();
    D.EncodingIndex = 0;
    D.SetCodePage(50001);
    return true;
}

// Owns the window and gathers its messages in Messages, so that a case can count and read them
// without a box on the screen.
struct TOpenFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    QStringList Messages;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        QDir().mkpath(Docs);
        // Set before a window exists, so that a lookup of the XDG data folder ends in the
        // temporary directory and not in the user's own.
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
    }
    // The window is destroyed before the base TearDown runs, while what the base fixture set up is
    // still there. The dialog hook is static and outlives the case unless it is cleared here.
    void TearDown() override {
        TOpenSaveDialog::TestAnswer = nullptr;
        gChosen.clear();
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // Args are the program's command line. The message hook is set after Create(), so messages
    // raised during creation are not in Messages. The fixed size gives the tab groups a real area
    // for the drops to land in.
    TMainForm& Shown(const QStringList& Args = {}) {
        Form = Create(Args);
        Form->FMainformActive = true;
        Form->OnShowMessage = [this](const QString& T) { Messages << T; };
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->resize(1000, 600);
        QTest::qWait(10);
        return *Form;
    }
    // Returns the full path, so that a file can be written and opened in one expression.
    QString Put(const QString& Name, const QByteArray& Bytes) {
        PutTestFile(Docs + "/" + Name, Bytes);
        return Docs + "/" + Name;
    }
    // Returns the active memo, not one looked up by path: it relies on the opened document
    // becoming the active one.
    TQvDocumentMemo* Open(const QString& Path) {
        EXPECT_TRUE(Form->Documents()->OpenFile(Path));
        return Form->Documents()->GetMemoControl();
    }
    // The lines are copied out, so a list taken earlier can still be compared after the memo has
    // changed.
    QStringList Lines(TQvMemo* M) const {
        QStringList out;
        for (int i = 0; i < int(M->Lines()->Count()); ++i) out << M->Lines()->Get(i);
        return out;
    }
    // A memo without an undo list gives -1, which keeps it apart from an empty list's 0.
    int UndoCount(TQvMemo* M) const { return M->InternalUndoList() ? M->InternalUndoList()->Count() : -1; }
    QAction* Item(const char* Name) const { return Form->MenuItem(QString::fromLatin1(Name)); }
    TPageControl* Group(int G) const { return Form->Documents()->GetPageControlFromIndex(G); }
};

TEST_F(TOpenFixture, FileOpenGoesByNameAndTheBinarySwitchLastsOneOpen) {
    const QString b = Put("b.txt", "bee\r\n"), a = Put("a.txt", "ay\r\n"), c = Put("c.txt", "see\r\n");
    Shown({"/BIN", c});
    TQvDocumentMemo* bin = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(bin);
    EXPECT_TRUE(bin->BinaryMode()) << "a .txt under /BIN opens as bytes";
    // Chosen as b, a but expected in the tabs as a, b, behind the c.txt that is already open: the
    // chosen files are sorted among themselves, not with the open tabs.
    gChosen = {b, a};
    TOpenSaveDialog::TestAnswer = &AnswerChosen;
    Form->FileOpenClick();
    TPageControl* pc = Group(0);
    QStringList order;
    for (int i = 0; i < pc->count(); ++i) order << pc->tabText(i);
    EXPECT_EQ(order, QStringList({"c.txt", "a.txt", "b.txt"}));
    for (const QString& f : {a, b}) {
        int page = -1, group = -1;
        TQvDocumentMemo* m = Form->Documents()->FindDocMemo(f, page, group);
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->BinaryMode()) << "the open after /BIN is automatic again";
    }
}

TEST_F(TOpenFixture, ReopenListOpensItsFirstEntryAndItsLastEntryClearsIt) {
    const QString one = Put("one.txt", "1\r\n"), two = Put("two.txt", "2\r\n");
    Shown();
    Open(one);
    Open(two);
    // The last opened document is the active one, so two.txt closes first and one.txt becomes the
    // next to go.
    Form->DocumentCommands()->ClosePage(nullptr, nullptr, nullptr);  // two.txt
    Form->DocumentCommands()->ClosePage(nullptr, nullptr, nullptr);  // one.txt
    // Brings the menu up to date with the recent list, so it comes before reading the entries.
    Form->mruReopenClick();
    QMenu* menu = Form->Menu(QStringLiteral("mruReopen"));
    ASSERT_TRUE(menu);
    // Two files, a separator and the clear entry make four; clearing leaves the last two.
    ASSERT_GE(menu->actions().size(), 4);
    const QString first = Form->RecentFiles()->Strings().Get(0);
    // Either file may lead the list; what counts is that the entry's text and the document it
    // opens agree with the list's first path.
    EXPECT_TRUE(first == one || first == two);
    EXPECT_EQ(menu->actions().first()->text(), "1 " + first);
    menu->actions().first()->trigger();
    TQvDocumentMemo* m = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->FilePath(), first);
    Form->mruReopenClick();
    menu->actions().last()->trigger();
    // Read without another mruReopenClick(), so the clear entry itself has to rebuild the menu as
    // well as empty the list.
    EXPECT_EQ(Form->RecentFiles()->Strings().Count(), 0);
    EXPECT_EQ(menu->actions().size(), 2) << "a separator and the clear entry";
}

TEST_F(TOpenFixture, ReopenWithEncodingKeepsMarksUndoAndLeavesAVanishedFileAlone) {
    QByteArray text;
    // Only the third line, index 2, holds characters outside ASCII, so it alone shows which code
    // page the bytes were read with.
    for (int i = 1; i <= 12; ++i) text += i == 3 ? QByteArray("caf\xC3\xA9 \xD0\xBF\xD1\x80\xD0\xB8\r\n") : "line " + QByteArray::number(i) + "\r\n";
    const QString path = Put("utf.txt", text);
    Shown();
    TQvDocumentMemo* memo = Open(path);
    ASSERT_TRUE(memo);
    ASSERT_EQ(memo->Lines()->Get(2), QString::fromUtf8("caf\xC3\xA9 \xD0\xBF\xD1\x80\xD0\xB8"));
    // GetBookmark() with the first argument gives back the second, which is how both marks are
    // checked after each reopening.
    memo->SetBookmark(2, 1);
    memo->SetBookmark(9, 2);
    memo->SetTextCursor(0, 0, true);
    // The typed character modifies the document and fills the undo list, so that reopening has
    // something it could lose.
    QTest::keyClicks(memo, "x");
    const int undo = UndoCount(memo);
    ASSERT_GT(undo, 0);

    Item("feWestern")->trigger();
    EXPECT_EQ(memo->Lines()->CodePage(), 1252u);
    // The file's bytes are read one by one: the C3 A9 of "é" become U+00C3 and U+00A9, written
    // here as C3 83 C2 A9. The byte 80 is the euro sign in Windows-1252, hence E2 82 AC.
    EXPECT_EQ(memo->Lines()->Get(2), QString::fromUtf8("caf\xC3\x83\xC2\xA9 \xC3\x90\xC2\xBF\xC3\x91\xE2\x82\xAC\xC3\x90\xC2\xB8"))
        << "each UTF-8 byte is a character of its own";
    EXPECT_EQ(memo->GetBookmark(2), 1);
    EXPECT_EQ(memo->GetBookmark(9), 2);
    EXPECT_EQ(UndoCount(memo), undo) << "the undo list is kept";
    EXPECT_FALSE(memo->Modified());

    // Reading the same bytes as UTF-8 again must restore the line, which shows that the reopening
    // takes the file's bytes and does not convert the garbled text.
    Item("feUTF8")->trigger();
    EXPECT_EQ(memo->Lines()->CodePage(), 65001u);
    EXPECT_EQ(memo->Lines()->Get(2), QString::fromUtf8("caf\xC3\xA9 \xD0\xBF\xD1\x80\xD0\xB8"));
    EXPECT_EQ(memo->GetBookmark(2), 1);
    EXPECT_EQ(memo->GetBookmark(9), 2);

    // The file goes away: the document, its text and its undo list stay as they were.
    const QStringList before = Lines(memo);
    QFile::remove(path);
    // Emptied so that the count below covers this one failed reopening.
    Messages.clear();
    // The reading must fail before the document is touched: the chosen Cyrillic page may not
    // stick, and one message names the path.
    Item("feCyrillic")->trigger();
    EXPECT_EQ(Lines(memo), before);
    EXPECT_EQ(memo->Lines()->CodePage(), 65001u);
    EXPECT_EQ(UndoCount(memo), undo);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(path));
}

// A file reopened with Windows-1251 and closed by any of the close-all commands comes back from the recent list in
// that code page, with its caret where it was (the state is kept as for a tab closed on its own).
TEST_F(TOpenFixture, CloseAllKeepsTheChosenCodePageAndCaretForTheRecentList) {
    // "Привет, мир" in Windows-1251: no valid UTF-8, so an open without the remembered code page guesses.
    const QByteArray cyrillic("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0");
    const QString want = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80");
    Shown();
    struct TCase {
        const char* Name;
        std::function<void()> CloseAll;
    } cases[] = {
        {"File > Close All", [this] { Form->FindAction("CloseAllAction")->trigger(); }},
        {"close all in the group",
         [this] { Form->DocumentCommands()->CloseAllDocumentTabsIn(0, ctoNone, false, false); }},
        {"close chosen tabs", [this] { Form->DocumentCommands()->CloseDocumentTabsIn(0, {0}); }},
    };
    int n = 0;
    // Each way of closing goes through the same round: open, choose the code page, place the
    // caret, close, and come back through the recent list.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A file of its own each time: the program has no state for it yet.
        const QString path = Put(QStringLiteral("ru%1.txt").arg(++n), "one\r\ntwo\r\n" + cyrillic + "\r\nfour\r\n");
        TQvDocumentMemo* memo = Open(path);
        ASSERT_TRUE(memo);
        Item("feCyrillic")->trigger();
        // The memo is fetched again after the reopening, so the checks look at the document that
        // is active now.
        memo = Form->Documents()->GetMemoControl();
        ASSERT_TRUE(memo);
        ASSERT_EQ(memo->Lines()->CodePage(), 1251u);
        ASSERT_EQ(memo->Lines()->Get(2), want);
        // The column comes before the line: column 4 of index 2, inside the Cyrillic text. A lost
        // caret position would not land there by chance.
        memo->SetTextCursor(4, 2, true);
        c.CloseAll();
        ASSERT_TRUE(Form->Documents()->IsAllTabsClosed());
        Form->mruReopenClick();
        QMenu* menu = Form->Menu(QStringLiteral("mruReopen"));
        ASSERT_TRUE(menu);
        // The file just closed has to stand first, ahead of those from the earlier rounds.
        ASSERT_EQ(menu->actions().first()->text(), "1 " + path);
        menu->actions().first()->trigger();
        memo = Form->Documents()->GetMemoControl();
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->Lines()->CodePage(), 1251u);
        EXPECT_EQ(memo->Lines()->Get(2), want) << "no mojibake";
        EXPECT_EQ(QPoint(memo->CurX(), memo->CurY()), QPoint(4, 2));
        // Leaves no tab behind. The next round needs that: closing tab 0 alone empties the window
        // only if its own file is the sole one open.
        Form->DocumentCommands()->CloseAllDocumentTabs(false, false, false);
    }
}

TEST_F(TOpenFixture, FormatEncodingItemsUndoOnceAndLeaveBinaryDocumentsAlone) {
    const QString path = Put("enc.txt", "plain text\r\nmore\r\n");
    Shown();
    TQvDocumentMemo* memo = Open(path);
    ASSERT_TRUE(memo);
    const int undo = UndoCount(memo);
    struct TCase {
        const char* Item;
        std::uint32_t CodePage;
        bool Bom;
        int UndoSteps;  // added by this choice
    } cases[] = {{"mEncodingUTF16", 1200, true, 1},   // a new encoding: one step
                 {"mEncodingUTF16", 1200, true, 0},   // the checked item again: nothing
                 {"mEncodingUTF16BigNoBOM", 1201, false, 1},
                 {"mEncodingUTF8", 65001, true, 1}};
    // The rows act on one document in turn, so the count adds up: from the starting value to 1, 1,
    // 2 and 3 steps more.
    int expected = undo;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        Item(c.Item)->trigger();
        expected += c.UndoSteps;
        EXPECT_EQ(memo->Lines()->CodePage(), c.CodePage);
        EXPECT_EQ(memo->UseBOM(), c.Bom);
        EXPECT_EQ(UndoCount(memo), expected);
        EXPECT_TRUE(Item(c.Item)->isChecked());
    }
    // Takes back the last row alone, which leads to the state of the row before it: page 1201
    // without a mark.
    memo->Undo();
    EXPECT_EQ(memo->Lines()->CodePage(), 1201u);
    EXPECT_FALSE(memo->UseBOM());

    // A binary document: UTF-16 only checks Ansi.
    const QString binPath = Put("data.bin", QByteArray("\x01\x02\x00\x03", 4));
    TQvDocumentMemo* bin = Open(binPath);
    // Opened without /BIN, so the program has to settle on binary mode by itself; without it the
    // checks below would say nothing about binary documents.
    ASSERT_TRUE(bin && bin->BinaryMode());
    const std::uint32_t cp = bin->Lines()->CodePage();
    const int binUndo = UndoCount(bin);
    Item("mEncodingUTF16")->trigger();
    EXPECT_EQ(bin->Lines()->CodePage(), cp);
    EXPECT_EQ(UndoCount(bin), binUndo);
    EXPECT_TRUE(Item("mEncodingAnsi")->isChecked());
}

TEST_F(TOpenFixture, ToCharacterSetConvertsInOneUndoStepAndUnheldPagesAreNotShown) {
    // A lone E9 before a line break is not valid UTF-8. The file opens as Windows-1252, which the
    // check after the undo relies on.
    const QString path = Put("dos.txt", "abc \xE9\r\n");
    Shown();
    TQvDocumentMemo* memo = Open(path);
    ASSERT_TRUE(memo);
    ASSERT_EQ(memo->FSyntaxType, QStringLiteral("PlainText"));
    const int undo = UndoCount(memo);
    const QStringList before = Lines(memo);
    // The conversion also moves the syntax type from PlainText to Terminal, yet the undo list may
    // grow by one step only.
    Item("DosLatin1")->trigger();
    EXPECT_EQ(memo->Lines()->CodePage(), 850u);
    EXPECT_EQ(memo->FSyntaxType, QStringLiteral("Terminal"));
    EXPECT_EQ(UndoCount(memo), undo + 1);
    memo->Undo();
    EXPECT_EQ(Lines(memo), before);
    EXPECT_EQ(memo->Lines()->CodePage(), 1252u);
    // Every entry is shown exactly when the converter holds its code page: one it does not hold could never act.
    const struct {
        const char* Name;
        int CodePage;
    } entries[] = {{"DosUS", 437}, {"DosLatin1", 850}, {"ViewCPCyrillic", 1251}, {"MacRoman", 10000}, {"MacKorean", 10003},
                   {"MacCroatia", 10082}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.Name);
        // Asked for on its own because a hidden entry must still exist; the next line would
        // otherwise go through a null pointer.
        ASSERT_TRUE(Item(e.Name));
        // The expected value comes from the converter and not from the table, so the case holds
        // whichever of these pages the converter has.
        EXPECT_EQ(Item(e.Name)->isVisible(), IsCodePageConvertible(e.CodePage));
    }
    EXPECT_TRUE(Item("DosUS")->isEnabled());
    EXPECT_TRUE(Item("ViewCPCyrillic")->isEnabled());
}

TEST_F(TOpenFixture, CtrlEnterOpensTheFileUnderTheCaretThroughItsVariable) {
    const QString temp = Dir.path() + "/tmpvar";
    PutTestFile(temp + "/x.txt", "target\r\n");
    // Has to be in the environment before the action runs, since the text names the folder only
    // through this variable.
    qputenv("QVTESTTEMP", temp.toUtf8());
    PutTestFile(Docs + "/near.txt", "near\r\n");
    const QString path = Put("links.txt", "see %QVTESTTEMP%/x.txt here\r\nand (near.txt) too\r\nno file.zzz\r\n");
    Shown();
    TQvDocumentMemo* memo = Open(path);
    ASSERT_TRUE(memo);
    // Column 6 of the first line lies inside the variable's name and column 4 on its opening
    // percent sign; both must find x.txt. In the second line the caret is within near.txt, whose
    // brackets are not part of the name and which is found in the document's own folder. The third
    // line names a file that does not exist.
    struct TCase {
        int Line, Column;
        QString Opens;  // empty: nothing opens
    } cases[] = {{0, 6, temp + "/x.txt"}, {0, 4, temp + "/x.txt"}, {1, 6, Docs + "/near.txt"}, {2, 4, QString()}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line * 100 + c.Column);
        // An earlier row leaves the file it opened in front. The first tab, links.txt, has to be
        // active again, or the action would read another document's caret.
        Group(0)->setCurrentIndex(0);
        Form->Documents()->SetActiveDocumentView(0);
        memo->setFocus();
        memo->SetTextCursor(c.Column, c.Line, true);
        const int tabs = Group(0)->count();
        Form->OpenFileAtCursorActionExecute();
        if (c.Opens.isEmpty()) {
            EXPECT_EQ(Group(0)->count(), tabs);
        } else {
            // The first two rows lead to the same x.txt, so the active document is checked and not
            // the number of tabs.
            TQvDocumentMemo* opened = Form->Documents()->GetMemoControl();
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->FilePath(), QDir::cleanPath(c.Opens));
        }
    }
}

TEST_F(TOpenFixture, DroppedFilesOpenInTheTargetGroupAndUrlsGoInAsLinks) {
    const QString f1 = Put("d1.txt", "1\r\n"), f2 = Put("d2.txt", "2\r\n"), f3 = Put("d3.txt", "3\r\n");
    QDir().mkpath(Docs + "/folder");
    Shown();
    // The extra groups have to be there before Group(2) is asked for; the drop goes to a group
    // that is not the first, to show that its target decides.
    Form->ShowDocumentTabGroups(2, 2, 2);
    QTest::qWait(10);
    TPageControl* pc = Group(2);
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(f1), QUrl::fromLocalFile(Docs + "/folder"), QUrl::fromLocalFile(f2),
                      QUrl::fromLocalFile(f3)});
        const QPointF at(pc->width() / 2.0, pc->height() / 2.0);
        // A real drag enters a widget before it drops, so the events sent by hand keep that order,
        // with the same data and position.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pc, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pc, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    // Four URLs go in and three tabs come out.
    EXPECT_EQ(pc->count(), 3) << "the folder is skipped";
    // The drop also makes its target the active group, and nothing may land in group 0.
    EXPECT_EQ(Form->Documents()->ActiveDocumentView(), 2);
    EXPECT_EQ(Group(0)->count(), 0);

    // The same dropped link depends on the document's type: title and address on lines of their
    // own in plain text, one anchor element in HTML.
    struct TCase {
        const char* File;
        QStringList Expected;  // the document's lines after the drop
    } cases[] = {{"plain.txt", {"Title", "https://example.org/a"}},
                 {"page.html", {"<a href=\"https://example.org/a\">Title</a>"}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TQvDocumentMemo* memo = Open(Put(c.File, ""));
        ASSERT_TRUE(memo);
        // The memo's group is looked up, because the active group at this point is the one that
        // took the files above.
        TPageControl* group = Form->Documents()->GetPageControlOfMemo(memo);
        ASSERT_TRUE(group);
        QMimeData data;
        // This format holds the address, a line feed and the title, in UTF-16.
        const QString moz = QStringLiteral("https://example.org/a\nTitle");
        // The data is raw bytes while size() counts 16-bit units: the 27 units of this string make
        // 54 bytes. Without the doubling half of it would be cut off.
        data.setData(QStringLiteral("text/x-moz-url"),
                     QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
        QTest::qWait(20);
        // The events are sent to the group but have to fall on the text, so a point just inside
        // the memo is mapped to the group's coordinates.
        const QPointF at = QPointF(memo->mapTo(group, QPoint(5, 5)));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(group, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(group, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(Lines(memo), c.Expected);
    }
    // Text dropped from elsewhere goes in whole.
    TQvDocumentMemo* memo = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(memo);
    // Emptied first, so that the first line holds nothing but the dropped text.
    memo->SetText(QString());
    // The point lies outside the memo, and the text must still go in.
    EXPECT_TRUE(Form->DropText(memo, "abc", QPoint(-1, -1)));
    EXPECT_EQ(memo->Lines()->Get(0), "abc");
}

TEST_F(TOpenFixture, NewListListsTemplatesAndAddsTheMarkdownDefaultsOnce) {
    TMemIniFileW ini(QString(), 65001);
    // The stored list starts with an empty name and is out of order. It must come back sorted,
    // without the blank and with Markdown added.
    ini.WriteString("Syntaxlist", "List", "|Web|Default|FastScriptJS");
    ini.WriteString("FileExt", ".htm", "Web");
    ini.WriteString("FileExt", ".html", "Web");
    // A zero-length template that must not show up: the submenu is expected to list page.html
    // alone.
    PutTestFile(Dir.path() + "/tpl/Templates/Web/Empty.txt", "");
    PutTestFile(Dir.path() + "/tpl/Templates/Web/page.html", "<html/>");
    QMenu menu;
    QStringList chosen;
    TNewListHooks hooks;
    // Caption, hint and tag are joined into one string, so a single comparison covers all that the
    // hook was given.
    hooks.Select = [&](const QString& Caption, const QString& Hint, int Tag) { chosen << Caption + "|" + Hint + "|" + QString::number(Tag); };
    PopulateNewList(&menu, ini, nullptr, Dir.path() + "/tpl", hooks);
    EXPECT_EQ(ini.ReadInteger("Customize", "AddNewExtensions", 0), 4);
    EXPECT_EQ(ini.ReadString("FileExt", ".md", ""), "Markdown");
    EXPECT_EQ(ini.ReadString("Syntaxlist", "List", ""), "Default|FastScriptJS|Markdown|Web");
    EXPECT_EQ(ini.ReadString("Web", "Ext", ""), ".htm|.html") << "rebuilt from FileExt and written";
    QStringList syntaxes;
    QMenu* web = nullptr;
    for (QAction* a : menu.actions())
        if (a->menu() && a->menu()->objectName().startsWith("NewSyntax_")) {
            syntaxes << a->text();
            if (a->text() == "Web") web = a->menu();
        }
    // Default and FastScriptJS stand in the syntax list too but must get no submenu here.
    EXPECT_EQ(syntaxes, QStringList({"Markdown", "Web"}));
    ASSERT_TRUE(web);
    QStringList items;
    // Separators have no text of their own to compare, so they are written as "-".
    for (QAction* a : web->actions()) items << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(items, QStringList({".htm", ".html", "-", "page.html"}));
    // The last item is the template: its hint carries the file's full path, and its tag is 0.
    web->actions().last()->trigger();
    EXPECT_EQ(chosen, QStringList({"page.html|" + Dir.path() + "/tpl/Templates/Web/page.html|0"}));
    // Once only: a removed ".md" is not put back.
    ini.DeleteKey("FileExt", ".md");
    PopulateNewList(&menu, ini, nullptr, Dir.path() + "/tpl", hooks);
    EXPECT_FALSE(ini.ValueExists("FileExt", ".md"));
}

TEST_F(TOpenFixture, NewDocumentDialogDecidesNameEncodingAndLineBreaks) {
    Shown();
    // The setting asks for Unix line breaks, so the Windows and Mac rows show that the dialog's
    // choice wins over it.
    SettingsIni->WriteBool("EditorMisc", "TypeUnix", true);
    // A name without an extension gets ".txt", while "notes.md" stays. In page 1201 the typed "é",
    // CR and LF are the bytes 00 E9 00 0D 00 0A; the zeros are why that row states its length of
    // 6. In page 850 "é" is the byte 82, followed by CR, CR LF or LF as the radio button says.
    struct TCase {
        QString Name, Expected;
        int Entry;  // the list position chosen
        int Radio;  // 1, 2, 3
        std::uint32_t CodePage;
        bool Ascii;
        TSysTextType Type;
        QByteArray Typed;  // "\u00e9" and a line break typed, saved
    } cases[] = {{"readme", "readme.txt", 3, 1, 1201, false, sttWindows, QByteArray("\0\xe9\0\r\0\n", 6)},
                 {"notes.md", "notes.md", 20, 3, 850, false, sttMac, "\x82\r"},
                 {"dos", "dos.txt", 20, 1, 850, false, sttWindows, "\x82\r\n"},
                 {"unix", "unix.txt", 20, 2, 850, false, sttUnix, "\x82\n"},
                 {"utf8", "utf8.txt", 1, 1, 65001, false, sttWindows, "\xc3\xa9\r\n"}};
    // The dialog's line breaks and code page are the document's from its first keystroke, whatever the settings
    // say of new documents.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        // The hook takes the place of running the dialog, and its return value is the dialog's
        // result. It refers to the row of this round, so each round sets it anew.
        Form->OnExecDialog = [&c](QDialog& D) {
            auto& f = static_cast<TCreateNewDocumentForm&>(D);
            // OK is disabled as long as there is no name.
            EXPECT_FALSE(f.btnOk->isEnabled());
            f.EditName->setText(c.Name);
            EXPECT_TRUE(f.btnOk->isEnabled());
            f.ComboBox1->setCurrentIndex(c.Entry);
            (c.Radio == 1 ? f.RadioButton1 : c.Radio == 2 ? f.RadioButton2 : f.RadioButton3)->setChecked(true);
            return int(QDialog::Accepted);
        };
        Form->CreateNewDocumentActionExecute();
        TQvDocumentMemo* memo = Form->Documents()->GetMemoControl();
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->FilePath(), c.Expected);
        EXPECT_EQ(memo->Lines()->CodePage(), c.CodePage);
        EXPECT_EQ(memo->IsASCII(), c.Ascii);
        EXPECT_EQ(memo->Lines()->SysTextType(), c.Type);
        memo->setFocus();
        // The events are built by hand so that they carry "é" as their text, which is what the
        // memo inserts.
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(t, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
            QApplication::sendEvent(memo, &key);
        }
        QTest::keyClick(memo, Qt::Key_Return);
        // The new document's path is only a bare name so far, so the target in the temporary
        // folder is given in full.
        const QString saved = Dir.path() + u'/' + c.Expected;
        ASSERT_TRUE(memo->Lines()->SaveToFile(saved, nullptr));
        // Compared as hex so that zero bytes and control characters can be read in a failure.
        EXPECT_EQ(ReadTestFile(saved).toHex(), c.Typed.toHex());
    }
    // The last lambda refers to a loop variable that no longer exists, so it must not stay set.
    Form->OnExecDialog = nullptr;
    // Binary: no encoding, no mark, whatever the list shows.
    TCreateNewDocumentForm form;
    form.EditName->setText("b");
    form.ComboBox1->setCurrentIndex(2);
    // The mark is checked before Binary is, so that the result has to drop a choice that was
    // really made.
    form.CheckBoxBOM->setChecked(true);
    form.CheckBoxBinary->setChecked(true);
    EXPECT_FALSE(form.ComboBox1->isEnabled());
    const auto r = form.Result();
    EXPECT_EQ(r.CodePage, 0);
    EXPECT_FALSE(r.Bom);
    EXPECT_TRUE(r.Binary);
}

// The dialog opens with what File > New gives, so that OK on its first choices makes the same document.
TEST_F(TOpenFixture, NewDocumentDialogStartsWithTheFormatOfFileNew) {
    Shown();
    struct {
        const char* Name;
        QStringList Stored;  // [EditorMisc] key=value
        int CodePage;
        bool Bom;
        // A pointer to a member, because the dialog that owns the button does not exist until the
        // command runs; the hook applies it to that dialog.
        QRadioButton* TCreateNewDocumentForm::*Radio;
        TSysTextType Type;
    } const cases[] = {
        {"nothing stored", {}, 65001, false, &TCreateNewDocumentForm::RadioButton2, sttUnix},
        {"UTF-16 BE, Mac", {"DefaultEncoding=1201", "DefaultEncodingBOM=1", "TypeMac=1"}, 1201, true,
         &TCreateNewDocumentForm::RadioButton3, sttMac},
        {"a code page the list lacks, Windows", {"DefaultEncoding=28591", "TypeWin=1"}, 28591, false,
         &TCreateNewDocumentForm::RadioButton1, sttWindows},
    };
    const QString misc = "EditorMisc";
    for (const auto& c : cases) {
        // The keys of the row before are removed first. Otherwise TypeMac=1 and the mark of the
        // second row would still be there in the third.
        for (const char* k : {"DefaultEncoding", "DefaultEncodingBOM", "TypeWin", "TypeUnix", "TypeMac"})
            SettingsIni->DeleteKey(misc, QString::fromLatin1(k));
        for (const QString& kv : c.Stored) SettingsIni->WriteString(misc, kv.section('=', 0, 0), kv.section('=', 1));
        Form->OnExecDialog = [&c](QDialog& D) {
            auto& f = static_cast<TCreateNewDocumentForm&>(D);
            // For 28591, which the list lacks, the dialog still has to offer and select an entry
            // with that page.
            EXPECT_EQ(f.Entry(f.ComboBox1->currentIndex()).FCodePage, c.CodePage) << c.Name;
            EXPECT_EQ(f.CheckBoxBOM->isChecked(), c.Bom) << c.Name;
            EXPECT_TRUE((f.*c.Radio)->isChecked()) << c.Name;
            // The name is all that is filled in; encoding, mark and line breaks stay as the dialog
            // proposed them.
            f.EditName->setText("d");
            return int(QDialog::Accepted);
        };
        Form->CreateNewDocumentActionExecute();
        TQvDocumentMemo* dialog = Form->Documents()->GetMemoControl();
        // File > New runs under the same settings, so its document is the measure for the one made
        // by the dialog.
        Form->FindAction("NewFileAction")->trigger();
        TQvDocumentMemo* plain = Form->Documents()->GetMemoControl();
        // Two different memos are required, or the loop below would compare one document with
        // itself.
        ASSERT_TRUE(dialog && plain && dialog != plain) << c.Name;
        for (TQvDocumentMemo* m : {dialog, plain}) {
            EXPECT_EQ(m->Lines()->CodePage(), std::uint32_t(c.CodePage)) << c.Name;
            EXPECT_EQ(m->UseBOM(), c.Bom) << c.Name;
            EXPECT_EQ(m->Lines()->SysTextType(), c.Type) << c.Name;
        }
    }
    Form->OnExecDialog = nullptr;
}

QString gTemplateTarget;
// Answers in place of the save dialog, which must be in its template mode. UTF-8 without a mark is
// chosen on purpose: it differs from the document's own single-byte encoding.
bool AnswerTemplate(TOpenSaveDialog& D) {
    EXPECT_TRUE(D.Template());
    D.FileName = gTemplateTarget;
    D.SetCodePage(65001);
    D.UnicodeBOM = false;
    return true;
}

TEST_F(TOpenFixture, SaveAsTemplateWritesTheChosenEncodingAndLeavesTheDocument) {
    const QString path = Put("src.txt", "caf\xE9\r\n");
    Shown();
    TQvDocumentMemo* memo = Open(path);
    ASSERT_TRUE(memo);
    memo->SetTextCursor(0, 0, true);
    // An unsaved change, to tell the text in the memo from the file on disk.
    QTest::keyClicks(memo, "x");
    ASSERT_TRUE(memo->Modified());
    gTemplateTarget = Data + "/Templates/mine.txt";
    TOpenSaveDialog::TestAnswer = &AnswerTemplate;
    Form->SaveAsTemplateActionExecute();
    // The template has the typed "x", and its "é" went from the one byte E9 to C3 A9.
    EXPECT_EQ(ReadTestFile(gTemplateTarget), QByteArray("xcaf\xC3\xA9\r\n"));
    // The document stays tied to src.txt with its change still unsaved: path, tab and the bytes on
    // disk are as before, without the "x".
    EXPECT_EQ(memo->FilePath(), path);
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(ReadTestFile(path), QByteArray("caf\xE9\r\n"));
    EXPECT_EQ(Group(0)->tabText(Group(0)->currentIndex()), "src.txt");
}

}  // namespace MainFormOpenTest

namespace MainFormOpenTest {

TEST_F(TOpenFixture, InsertFileReadsEveryTextFormAndBinaryReopenAsksFirst) {
    const QString text = QString::fromUtf8("caf\xC3\xA9\nline");
    // Builds the text in either byte order behind its mark. "é" is U+00E9, so it becomes 00 E9 in
    // big-endian order and E9 00 in little-endian.
    auto utf16 = [&](bool Big) {
        QByteArray b(Big ? "\xFE\xFF" : "\xFF\xFE");
        for (QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            b += Big ? hi : lo;
            b += Big ? lo : hi;
        }
        return b;
    };
    // All rows hold the same text, told apart by their mark or, without one, by whether the bytes
    // are valid UTF-8: the E9 before a line feed in ansi.txt is not.
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"le.txt", utf16(false)}, {"be.txt", utf16(true)}, {"bom8.txt", "\xEF\xBB\xBF" + text.toUtf8()},
                 {"plain8.txt", text.toUtf8()}, {"ansi.txt", QByteArray("caf\xE9\nline")}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TQvMemo::ReadTextFile(Put(c.Name, c.Bytes)), text);
    }
    // An empty file gives an empty string, while a missing one throws, so the caller can tell the
    // two apart.
    EXPECT_EQ(TQvMemo::ReadTextFile(Put("empty.txt", "")), QString());
    EXPECT_THROW(TQvMemo::ReadTextFile(Docs + "/missing.txt"), std::exception);

    Shown();
    TQvDocumentMemo* memo = Open(Put("host.txt", "ab\r\n"));
    ASSERT_TRUE(memo);
    memo->setFocus();
    memo->SetTextCursor(1, 0, true);
    // This file was written by the loop above.
    const QString insert = Docs + "/be.txt";
    Form->OnChooseOpenFile = [&](const QString&) { return insert; };
    Form->InsertFileActionExecute();
    // The caret stood between "a" and "b", so the inserted first line joins the "a" and its last
    // line the "b".
    EXPECT_EQ(memo->Lines()->Get(0), QString::fromUtf8("acaf\xC3\xA9"));
    EXPECT_EQ(memo->Lines()->Get(1), "lineb");
    memo->Undo();
    EXPECT_EQ(Lines(memo).first(), "ab") << "one undo step takes the insertion back";

    // Binary reopening of a modified document: Cancel keeps it, Reload reads the bytes.
    QTest::keyClicks(memo, "z");
    const QStringList typed = Lines(memo);
    QStringList asked;
    // Captured by reference, so changing it below changes the answer to the next question.
    bool reload = false;
    Form->OnConfirmReloadBinary = [&](const QString&, const QString& Text) {
        asked << Text;
        return reload;
    };
    // The refusal returns false and must leave both the text and the mode alone.
    EXPECT_FALSE(Form->ReOpenFileAsBinary(memo));
    EXPECT_EQ(Lines(memo), typed);
    EXPECT_FALSE(memo->BinaryMode());
    reload = true;
    // With consent the document is read again as bytes: it shows in hex, and the typed change is
    // gone along with the modified flag.
    EXPECT_TRUE(Form->ReOpenFileAsBinary(memo));
    EXPECT_TRUE(memo->BinaryMode());
    EXPECT_TRUE(memo->HexView());
    EXPECT_FALSE(memo->Modified());
    // Asked once per call: the refused attempt left the document modified, so the second call has
    // to ask again.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first(), "The file has been modified in text mode and should probably not be saved!");
}

}  // namespace MainFormOpenTest
