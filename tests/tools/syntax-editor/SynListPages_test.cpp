// Tessaly's list pages offscreen, driven through clicks on their toolbar buttons and lists and keys in their
// dialogs: keyword and tag groups and words, the user menu, the completion pages, the item dialog and the mends.
#include "tests/tools/syntax-editor/model/SynTestSupport.h"

#include "tools/syntax-editor/SynForm.h"
#include "tools/syntax-editor/SynListPages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives one real form over a temporary definition pair, t.syx and t.ini. The form's three
// question and message hooks are replaced by lambdas that read and fill this object's fields, so
// no box blocks a test. The lambdas hold this, so a Pages must stay where it was built.
struct Pages {
    SynDataFolder data;
    TSynEnvironment env;
    std::unique_ptr<TSynForm> form;
    QStringList messages;
    QList<QPair<QString, bool>> textAnswers;  // the input boxes' answers in turn
    bool yes = true;

    // The ini is written before OpenFile runs, so it is already on disk beside the syx of the same
    // base name. FModified is cleared last, so a later true comes from an edit the test made.
    Pages(const QByteArray& syx, const QByteArray& ini) {
        env = TSynEnvironment::Open(data.root(), data.root() + "/app");
        form = std::make_unique<TSynForm>(env);
        form->ShowMessage = [this](const QString&, const QString& m) { messages << m; };
        form->AskText = [this](const QString&, const QString&, const QString& def, bool* ok) {
            // With no answer queued the box behaves as if cancelled: ok is false and the default
            // comes back. Queue an answer before each click that asks for a name.
            if (textAnswers.isEmpty()) {
                *ok = false;
                return def;
            }
            const auto a = textAnswers.takeFirst();
            *ok = a.second;
            return a.first;
        };
        form->AskYesNo = [this](const QString&, const QString&) { return yes; };
        form->show();
        writeBytes(data.syntax() + "/t.ini", ini);
        form->OpenFile(writeBytes(data.syntax() + "/t.syx", syx));
        form->Definition().FModified = false;
    }
    TSynListPage* page(int p) {
        // The page is shown before it is returned because the tests click real widgets on it. Page
        // 1 holds keywords, 2 tags, 3 the user menu and 4 the completions.
        form->ShowPage(p);
        return form->ListPages[p];
    }
    QString syx(const QString& section, const QString& key) {
        return form->Definition().FSynSyx->ReadString(section, key, "<none>");
    }
    QString ini(const QString& section, const QString& key) {
        return form->Definition().FSynIni->ReadString(section, key, "<none>");
    }
    // Returns the section's lines whole, as key=value. The user menu repeats the key 1 on its
    // lines, so a lookup by key could not tell them apart.
    QStringList iniLines(const QString& section) {
        TElWideStringList l;
        form->Definition().FSynIni->ReadSectionValues(section, l);
        QStringList out;
        for (std::int64_t i = 0; i < l.Count(); ++i) out << l.Get(i);
        return out;
    }
};

// Finds the tool button that shows the action and clicks that, so the toolbar wiring is tested
// too. The enabled check matters because a click on a disabled button would silently do nothing. A
// failed ASSERT or FAIL leaves only this helper; the test itself runs on.
void clickButton(QAction* a) {
    ASSERT_TRUE(a);
    for (QObject* o : a->associatedObjects())
        if (auto* tb = qobject_cast<QToolButton*>(o)) {
            ASSERT_TRUE(tb->isEnabled()) << a->objectName().toStdString();
            QTest::mouseClick(tb, Qt::LeftButton);
            return;
        }
    FAIL() << "no button for " << a->objectName().toStdString();
}

// Item views take mouse events on their viewport, and visualItemRect is in its coordinates. The
// row must exist. Pass ControlModifier to add a row to the selection instead of replacing it.
void clickRow(QListWidget* l, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, l->visualItemRect(l->item(row)).center());
}

QStringList texts(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// Runs Steps on the modal dialog once it shows.
void whenModal(std::function<void(QWidget*)> Steps) {
    // Must be called before the click that opens the dialog, since that click does not return
    // until the dialog closes. The timer then fires inside the dialog's own event loop. Steps has
    // to close the dialog, or the click would hang.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Steps] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before Steps runs, because Steps may process events itself and a further
            // tick would start it a second time.
            timer->stop();
            timer->deleteLater();
            Steps(w);
        }
    });
    timer->start();
}

// The three keyword groups differ on purpose: abc ends with "|", hand does not, and #num holds a
// single expression.
const QByteArray kSyx = ";{}\n[Keywords]\nabc=if|then|else|\n#num=[0-9]+\nhand=a|b\n[Tags]\nt=p|div|\n";
// A user menu line is name|code+letter, the letter standing for the picture; the second line has
// neither code nor letter. A completion value is a run of such items, each closed by "##".
const QByteArray kIni = "[Comment]\n1=a\n2=b\n[UserMenu]\n1=alert|alert('');+f\n1=b\n"
                        "[AutoComplete]\ncol=@colors##Red|the red colour+c##\nempty=\n";

}  // namespace

TEST(SynListPages, KeywordGroupsShowTheirWordsAndWriteThemBack)
{
    Pages w(kSyx, kIni);
    TSynListPage* p = w.page(1);
    EXPECT_EQ(texts(p->GroupList), QStringList({"abc", "#num", "hand"}));
    // No group has been chosen yet, so there are no words to show.
    EXPECT_EQ(p->ItemList->count(), 0);
    clickRow(p->GroupList, 0);
    EXPECT_EQ(texts(p->ItemList), QStringList({"if", "then", "else"}));
    clickRow(p->ItemList, 1);
    clickButton(p->Buttons["Up"]);
    // The button writes to the definition at once, with no separate save step: "then" moves from
    // row 1 to row 0, giving then|if|else|.
    EXPECT_EQ(w.syx("Keywords", "abc"), "then|if|else|");
    EXPECT_TRUE(w.form->Definition().FModified);
    clickButton(p->Buttons["Capitalize"]);
    // Only "then" was clicked, yet all three words change: Capitalize works on the whole list.
    EXPECT_EQ(w.syx("Keywords", "abc"), "Then|If|Else|");
    // A "#" group: one expression, Add disabled, written without "|".
    clickRow(p->GroupList, 1);
    EXPECT_EQ(texts(p->ItemList), QStringList({"[0-9]+"}));
    EXPECT_FALSE(p->Buttons["Add"]->isEnabled());
    // Writes the unchanged item back. A closing "|" here would alter the expression itself, since
    // it would add an empty alternative.
    p->WriteItemList();
    EXPECT_EQ(w.syx("Keywords", "#num"), "[0-9]+");
    clickRow(p->GroupList, 0);
    // The button follows the selected group, so leaving the "#" group has to enable it again.
    EXPECT_TRUE(p->Buttons["Add"]->isEnabled());
}

TEST(SynListPages, AddItemsDialogAddsOnEnterAndAppendsWithTheMissingBar)
{
    Pages w(kSyx, kIni);
    TSynListPage* p = w.page(1);
    clickRow(p->GroupList, 2);  // hand=a|b
    whenModal([&w](QWidget*) {
        QTest::keyClicks(w.form->AddFormEdit, "c");
        QTest::keyClick(w.form->AddFormEdit, Qt::Key_Return);
        QTest::keyClicks(w.form->AddFormEdit, "d");
        // That "d" ends up as a word of its own shows that the first Enter emptied the edit;
        // otherwise this one would add "cd".
        QTest::keyClick(w.form->AddFormEdit, Qt::Key_Return);
        EXPECT_TRUE(w.form->AddForm->isVisible());  // Enter did not close it
        QTest::mouseClick(w.form->AddFormOk, Qt::LeftButton);
    });
    clickButton(p->Buttons["Add"]);
    EXPECT_EQ(w.syx("Keywords", "hand"), "a|b|c|d");  // stored without a last "|", it stays so
    EXPECT_EQ(texts(p->ItemList), QStringList({"a", "b", "c", "d"}));
    // Cancel adds nothing.
    whenModal([&w](QWidget*) {
        QTest::keyClicks(w.form->AddFormEdit, "e");
        QTest::keyClick(w.form->AddFormEdit, Qt::Key_Return);
        // Enter has already taken "e" into the dialog by now, so this shows that words reach the
        // section only through OK.
        QTest::mouseClick(w.form->AddFormAbort, Qt::LeftButton);
    });
    clickButton(p->Buttons["Add"]);
    EXPECT_EQ(w.syx("Keywords", "hand"), "a|b|c|d");
}

TEST(SynListPages, WordsCopyAndPasteThroughTheClipboard)
{
    Pages w(kSyx, kIni);
    for (int page : {1, 2}) {
        TSynListPage* p = w.page(page);
        clickRow(p->GroupList, 0);
        clickRow(p->ItemList, 0);
        // The tag group has just two words, so its second pick is row 1. On the keyword page row 2
        // leaves "then" out, which shows that a selection with a gap is copied correctly.
        clickRow(p->ItemList, page == 1 ? 2 : 1, Qt::ControlModifier);
        clickButton(p->Buttons["Copy"]);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), page == 1 ? "if\r\nelse\r\n" : "p\r\ndiv\r\n");
    }
    // The loop left the tag words on the clipboard, so the keywords are put back before the paste.
    QGuiApplication::clipboard()->setText("if\r\nelse\r\n");
    TSynListPage* p = w.page(1);
    w.textAnswers = {{"g", true}};
    clickButton(p->Buttons["GroupAdd"]);
    // A new group is selected as soon as it is added, so the paste below goes into it without a
    // click.
    EXPECT_EQ(p->SelectedGroup(), "g");
    clickButton(p->Buttons["Paste"]);
    EXPECT_EQ(w.syx("Keywords", "g"), "if|else|");
    // Words with "|" cannot be stored: skipped and counted.
    QGuiApplication::clipboard()->setText("x|y\r\nz\r\n");
    clickButton(p->Buttons["Paste"]);
    // Stored as it is, "x|y" would read back as the two words x and y. It is left out, z is still
    // added, and the message carries the count 1.
    EXPECT_EQ(w.syx("Keywords", "g"), "if|else|z|");
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.messages[0].contains("1")) << w.messages[0].toStdString();
    // Into a "#" group with its item: nothing.
    clickRow(p->GroupList, 1);
    clickButton(p->Buttons["Paste"]);
    EXPECT_EQ(w.syx("Keywords", "#num"), "[0-9]+");
    // Cut removes the selection without asking.
    clickRow(p->GroupList, 0);
    clickRow(p->ItemList, 0);
    // Any question would now be answered No, so the word disappearing shows that Cut did not ask.
    w.yes = false;
    clickButton(p->Buttons["Cut"]);
    EXPECT_EQ(w.syx("Keywords", "abc"), "then|else|");
    // The word that moved up into the removed row becomes current, here "then".
    EXPECT_EQ(p->ItemList->currentRow(), 0);
}

TEST(SynListPages, GroupNamesTheSectionHoldsAreRefused)
{
    Pages w(kSyx, kIni);
    TSynListPage* p = w.page(1);
    // Names are compared without regard to case, so "ABC" collides with "abc". The page reports it
    // and selects the existing group instead.
    w.textAnswers = {{"ABC", true}};
    clickButton(p->Buttons["GroupAdd"]);
    EXPECT_EQ(w.messages.size(), 1);
    EXPECT_EQ(p->SelectedGroup(), "abc");
    EXPECT_EQ(w.syx("Keywords", "abc"), "if|then|else|");
    // Renaming onto another group's name.
    clickRow(p->GroupList, 2);
    w.textAnswers = {{"abc", true}};
    clickButton(p->Buttons["GroupEdit"]);
    EXPECT_EQ(w.messages.size(), 2);
    // Both groups keep their values; letting the rename through would have put two groups under
    // one name.
    EXPECT_EQ(w.syx("Keywords", "hand"), "a|b");
    EXPECT_EQ(w.syx("Keywords", "abc"), "if|then|else|");
    // A name with "=" is refused.
    w.textAnswers = {{"x=y", true}};
    clickButton(p->Buttons["GroupAdd"]);
    EXPECT_EQ(w.messages.size(), 3);
    EXPECT_TRUE(w.messages[2].contains("=")) << w.messages[2].toStdString();
    // A plain rename moves the line to the end.
    clickRow(p->GroupList, 0);
    w.textAnswers = {{"zz", true}};
    clickButton(p->Buttons["GroupEdit"]);
    // The list keeps the renamed group in its old row until it is read again from the section,
    // where its line now stands last.
    EXPECT_EQ(texts(p->GroupList), QStringList({"zz", "#num", "hand"}));
    EXPECT_EQ(w.syx("Keywords", "zz"), "if|then|else|");
    p->RefreshGroupList();
    EXPECT_EQ(texts(p->GroupList), QStringList({"#num", "hand", "zz"}));
    // Sort of the groups.
    clickButton(p->Buttons["GroupSort"]);
    EXPECT_EQ(texts(p->GroupList), QStringList({"#num", "hand", "zz"}));
    clickRow(p->GroupList, 2);
    clickButton(p->Buttons["GroupUp"]);
    // The moved group stays selected, so the delete below removes zz and not the group that took
    // its row.
    EXPECT_EQ(texts(p->GroupList), QStringList({"#num", "zz", "hand"}));
    EXPECT_EQ(p->SelectedGroup(), "zz");
    clickButton(p->Buttons["GroupDelete"]);
    EXPECT_EQ(w.syx("Keywords", "zz"), "<none>");
}

TEST(SynListPages, UserMenuListReadsAndWritesItsLines)
{
    Pages w(kSyx, kIni);
    TSynListPage* p = w.page(3);
    EXPECT_EQ(texts(p->ItemList), QStringList({"alert", "b"}));
    EXPECT_EQ(p->ItemList->item(0)->data(SynListRoles::Nr).toInt(), 5);
    // A line without a picture letter is shown with picture 11.
    EXPECT_EQ(p->ItemList->item(1)->data(SynListRoles::Nr).toInt(), 11);
    clickRow(p->ItemList, 1);
    clickButton(p->Buttons["Up"]);
    // Moving one item rewrites the whole section. The bare "b" therefore comes back in full form,
    // with an empty code and its picture as "+1".
    EXPECT_EQ(w.iniLines("UserMenu"), QStringList({"1=b|+1", "1=alert|alert('');+f"}));
    // Add with a two-line code and picture "Function".
    whenModal([&w](QWidget*) {
        TUserMenuForm* d = w.form->UserMenuForm;
        // The variable choice is switched off while the dialog serves the user menu. The
        // completion pages use the same dialog, so it must be on again afterwards, as checked
        // below.
        EXPECT_FALSE(d->cbVariable->isEnabled());
        QTest::keyClicks(d->cboItem->lineEdit(), "two");
        d->DataMemo->setFocus();
        QTest::keyClicks(d->DataMemo, "l1");
        QTest::keyClick(d->DataMemo, Qt::Key_Return);
        QTest::keyClicks(d->DataMemo, "l2");
        d->ComboBoxEx1->setCurrentIndex(5);
        QTest::keyClick(d->DataMemo, Qt::Key_Return, Qt::ControlModifier);  // Ctrl+Enter presses OK
    });
    clickButton(p->Buttons["Add"]);
    // An ini value has to fit on one line, so the line break in the code is stored as a form feed.
    // Picture index 5 is written as "f".
    EXPECT_EQ(w.iniLines("UserMenu").value(2), QString("1=two|l1\x0cl2+f"));
    // The form remembers the last picture chosen, and the next item dialog starts from it.
    EXPECT_EQ(w.form->FIconNr, 5);
    EXPECT_TRUE(w.form->UserMenuForm->cbVariable->isEnabled());
    // Copy of that item: three lines.
    clickRow(p->ItemList, 2);
    clickButton(p->Buttons["Copy"]);
    // The lines are name, picture number and code. The form feed is kept inside the code, so even
    // a two-line code fills one clipboard line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("two\r\n5\r\nl1\x0cl2\r\n"));
    // Paste of exactly two lines adds nothing.
    QGuiApplication::clipboard()->setText("x\r\n5\r\n");
    clickButton(p->Buttons["Paste"]);
    EXPECT_EQ(p->ItemList->count(), 3);
    // A number line that is no number ends the paste with a message; number 40 gives "l".
    QGuiApplication::clipboard()->setText("n\r\n40\r\nc\r\nRed\r\nx\r\ny\r\n");
    clickButton(p->Buttons["Paste"]);
    // The first three lines make a full item and are added; the second group stops at "x", where a
    // number belongs. What was pasted before the stop is kept, so the count goes from 3 to 4.
    EXPECT_EQ(p->ItemList->count(), 4);
    EXPECT_EQ(w.iniLines("UserMenu").value(3), "1=n|c+l");
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.messages[0].contains("\"x\"")) << w.messages[0].toStdString();
    // Sort by picture: l(0), f(5), b(11).
    clickButton(p->Buttons["Sort"]);
    EXPECT_EQ(texts(p->ItemList), QStringList({"n", "alert", "two", "b"}));
    // Picture replacement on the selection.
    clickRow(p->ItemList, 0);
    p->popImages->actions().at(7)->trigger();
    // Only the letter changes, from "l" to "t"; name and code stay as they were.
    EXPECT_EQ(w.iniLines("UserMenu").value(0), "1=n|c+t");
    // Delete asks; No keeps the item.
    w.yes = false;
    clickButton(p->Buttons["Delete"]);
    EXPECT_EQ(p->ItemList->count(), 4);
    w.yes = true;
    clickButton(p->Buttons["Delete"]);
    EXPECT_EQ(p->ItemList->count(), 3);
}

TEST(SynListPages, CompletionPagesPasteAddAndRefuseWhatTheyCannotStore)
{
    Pages w(kSyx, kIni);
    TSynListPage* p = w.page(4);
    EXPECT_EQ(texts(p->GroupList), QStringList({"col", "empty"}));
    clickRow(p->GroupList, 0);
    EXPECT_EQ(texts(p->ItemList), QStringList({"@colors", "Red"}));
    // The "@" item has no picture letter and is shown with picture 21, while "Red" gets 9 from its
    // "c".
    EXPECT_EQ(p->ItemList->item(0)->data(SynListRoles::Nr).toInt(), 21);
    clickRow(p->ItemList, 1);
    clickButton(p->Buttons["Copy"]);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Red\r\n9\r\nthe red colour\r\n");
    clickRow(p->GroupList, 1);
    clickButton(p->Buttons["Paste"]);
    // The group had no value at all, so this also covers the first item of an empty group.
    EXPECT_EQ(w.ini("AutoComplete", "empty"), "Red|the red colour+c##");
    EXPECT_EQ(texts(p->ItemList), QStringList({"Red"}));
    // A user-menu copy pasted here keeps picture "f".
    QGuiApplication::clipboard()->setText(QString("two\r\n5\r\nl1\x0cl2\r\n"));
    clickButton(p->Buttons["Paste"]);
    EXPECT_TRUE(w.ini("AutoComplete", "empty").endsWith(QString("two|l1\x0cl2+f##")));
    // Add: a description with "+" is refused and the dialog stays open.
    whenModal([&w](QWidget*) {
        TUserMenuForm* d = w.form->UserMenuForm;
        EXPECT_EQ(d->ComboBoxEx1->currentIndex(), w.form->FIconNr);
        QTest::keyClicks(d->cboItem->lineEdit(), "Blue");
        // The "+" marks where the picture letter starts, so a description holding one could not be
        // read back correctly.
        d->DataMemo->setPlainText("a+b");
        QTest::mouseClick(d->TntBitBtn1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->DataMemo->setPlainText("the blue\ncolour");
        d->ComboBoxEx1->setCurrentIndex(9);
        QTest::mouseClick(d->TntBitBtn1, Qt::LeftButton);
    });
    clickButton(p->Buttons["Add"]);
    EXPECT_EQ(w.messages.size(), 1);
    // The literal is split because a hex escape takes as many hex digits as follow, and the "c" of
    // "colour" is one. In "l1\x0cl2" the next letter is no hex digit, so no split is needed there.
    EXPECT_TRUE(w.ini("AutoComplete", "empty").endsWith(QString("Blue|the blue\x0c" "colour+c##")));
    EXPECT_EQ(w.form->FIconNr, 9);
    // Sort by picture and by name rewrite the value.
    clickButton(p->Buttons["SortA"]);
    EXPECT_EQ(texts(p->ItemList), QStringList({"Blue", "Red", "two"}));
    clickButton(p->Buttons["Sort"]);
    // The pictures are 5 for "two" and 9 for both others; Blue and Red, being equal, stay in name
    // order.
    EXPECT_EQ(texts(p->ItemList), QStringList({"two", "Blue", "Red"}));
    // The closing "##" of the last item must not count as a fourth, empty item.
    EXPECT_EQ(SynLists::SplitCompletion(w.ini("AutoComplete", "empty")).size(), 3);
    // Delete of the last item selects the new last one.
    clickRow(p->ItemList, 2);
    clickButton(p->Buttons["Delete"]);
    EXPECT_EQ(p->ItemList->currentRow(), 1);
    // The keyword page's Add button is left alone.
    EXPECT_TRUE(w.form->ListPages[1]->Buttons["Add"]->isEnabled());
}

TEST(SynListPages, ItemDialogTurnsPastedDeclarationsAndMovesTheNameIntoTheCode)
{
    Pages w(kSyx, kIni);
    TUserMenuForm* d = w.form->UserMenuForm;
    // Set up well before the Add click at the end of the test. Until a dialog is open the timer
    // finds no modal widget and does nothing.
    whenModal([d](QWidget*) {
        QLineEdit* e = d->cboItem->lineEdit();
        QApplication::clipboard()->setText("function Foo(x: Integer): string;");
        e->setFocus();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        // The paste drops the closing semicolon and moves the leading keyword behind the result
        // type, so the entry starts with the name.
        EXPECT_EQ(d->cboItem->currentText(), "Foo(x: Integer): string: function");
        QTest::keyClick(e, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(d->DataMemo->toPlainText(), "Foo(x: Integer): string: function");
        // The picker menu sets a fixed name.
        d->ElPopupMenu1->actions().at(0)->trigger();
        EXPECT_EQ(d->cboItem->currentText(), QString::fromUtf8("»color"));
        // Variable mode lists the section's "@" lines.
        QTest::mouseClick(d->cbVariable, Qt::LeftButton);
        EXPECT_EQ(d->ComboBoxEx1->currentIndex(), 21);
        EXPECT_FALSE(d->DataMemo->isEnabled());
        EXPECT_EQ(d->cboItem->count(), 1);
        // Of the two groups only col has a value that starts with "@"; it is listed by its group
        // name, not as "@colors".
        EXPECT_EQ(d->cboItem->itemText(0), "col");
        QTest::mouseClick(d->TntBitBtn2, Qt::LeftButton);
    });
    TSynListPage* p = w.page(4);
    clickRow(p->GroupList, 0);
    clickButton(p->Buttons["Add"]);
    // Cancelling in variable mode must not leave the box checked, because the same dialog object
    // is used again for the next item.
    EXPECT_FALSE(d->cbVariable->isChecked());
    EXPECT_EQ(w.ini("AutoComplete", "col"), "@colors##Red|the red colour+c##");
}
