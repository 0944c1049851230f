// Tessaly's hints page, block and fold tabs, option-grid drop-downs and default-extension box offscreen, through
// clicks and keys; the hint list's drawing once by a grab.
#include "tests/tools/syntax-editor/model/SynTestSupport.h"

#include "tools/syntax-editor/SynForm.h"
#include "tools/syntax-editor/model/SynPages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace {

// Hint lines separate their halves with SynPages::BrokenBar. Literals here write a plain "|"
// instead, and each one is turned, so a real bar cannot be passed through this helper.
QString optBB(const char* s) { return QString::fromUtf8(s).replace(u'|', QChar(SynPages::BrokenBar)); }


// One form over a throwaway data folder, with its dialogs replaced by recorders. Members are
// destroyed in reverse order, so the form goes before the environment and the folder. The
// callbacks hold this, so an OptWindow must stay where it was built.
struct OptWindow {
    SynDataFolder data;
    TSynEnvironment env;
    std::unique_ptr<TSynForm> form;
    QStringList messages, urls;
    QList<QPair<QString, bool>> answers;
    bool yes = true;

    // The order matters: the settings and language files are written before the environment opens
    // on their folder, and the companion t.ini is in place before t.syx is opened.
    explicit OptWindow(const QByteArray& syx, const QByteArray& ini) {
        writeBytes(data.root() + "/Quillon.ini", utf16("[Customize]\r\nLanguage=test.ini\r\n[Help]\r\nOnlineHelpHost=https://help.test/\r\n"));
        // These numbered texts are what the tests compare with: 102 and 103 are labels beside the
        // hint editor, 205 is the delete question, and 177 and 178 are the warnings about
        // extensions.
        writeBytes(data.root() + "/Language/test.ini",
                   "[Tessaly]\r\n094=Id\r\n102=Header\r\n103=Func\r\n104=Desc\r\n205=Delete?\r\n300=Add\r\n302=Delete\r\n313=Name:\r\n"
                   "[Messages]\r\n177=No txt\r\n178=No nfo\r\n");
        env = TSynEnvironment::Open(data.root(), data.root() + "/app");
        form = std::make_unique<TSynForm>(env);
        form->ShowMessage = [this](const QString&, const QString& m) { messages << m; };
        // Takes the queued answers in order. With an empty queue it hands back the default with ok
        // false, so a prompt the test did not expect acts as a cancel.
        form->AskText = [this](const QString&, const QString&, const QString& def, bool* ok) {
            const auto a = answers.isEmpty() ? qMakePair(def, false) : answers.takeFirst();
            *ok = a.second;
            return a.first;
        };
        // Questions land in the same list as messages, so messages.last() may be either one. The
        // reply is whatever the test last put in yes.
        form->AskYesNo = [this](const QString&, const QString& q) {
            messages << q;
            return yes;
        };
        form->OpenUrl = [this](const QString& u) { urls << u; };
        form->show();
        writeBytes(data.syntax() + "/t.ini", ini);
        form->OpenFile(writeBytes(data.syntax() + "/t.syx", syx));
        // Cleared after opening, so that modified() tells only of what the test itself does.
        form->Definition().FModified = false;
    }
    bool modified() const { return form->Definition().FModified; }
    QStringList hints() const {
        QStringList out;
        for (int i = 0; i < form->HintsList->count(); ++i) out << form->HintsList->item(i)->text();
        return out;
    }
};

// A QAction has no place on screen, so the click goes to the first tool button that shows it.
// ADD_FAILURE does not stop the test; the steps after it still run.
void clickOpt(QAction* a) {
    for (QObject* o : a->associatedObjects())
        if (auto* tb = qobject_cast<QToolButton*>(o)) {
            QTest::mouseClick(tb, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button";
}

// Item views take mouse events on their viewport, and visualItemRect answers in viewport
// coordinates. Pass ControlModifier to add a row to the selection instead of replacing it. The row
// must exist.
void clickOptRow(QListWidget* l, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, l->visualItemRect(l->item(row)).center());
}

// Opens the value cell's editor and answers it.
QWidget* editOptCell(QTableWidget* g, int row) {
    g->setCurrentCell(row, 1);
    g->editItem(g->item(row, 1));
    // The type of the answered widget is what callers check: a combo box for a row with fixed
    // choices, a line editor for free text.
    return g->indexWidget(g->model()->index(row, 1));
}

// The leading ";{}" marks the current format, so opening converts nothing. The blocks stand as b,
// A, c to give the sort something to do, and there is one fold and one default extension.
const QByteArray kOptSyx = ";{}\n[Options]\nCase=1\n[Block]\n1_Name=b\n2_Name=A\n3_Name=c\n"
                        "[Fold]\n1_Id=f\n1_Begin={\n1_End=}\n[StandardExtensions]\ndefault=cpp\n";

QByteArray optHintIni() {
    return utf16(optBB("[Comment]\n1=a\n2=b\n[Hints]\n1=Foo(a, b)|foo\n2=print(s)|Writes s\n7=seven|x\n"));
}

}  // namespace

TEST(SynHintsPage, EditorsRebuildTheSelectedLine)
{
    OptWindow w(kOptSyx, optHintIni());
    w.form->ShowPage(6);
    clickOptRow(w.form->HintsList, 0);
    // For type 1 the text before the bar goes to the memo and the text after it to the edit line;
    // type 2 is the other way round.
    EXPECT_EQ(w.form->cboHintType->currentIndex(), 0);
    EXPECT_EQ(w.form->HintsEdit->text(), "foo");
    EXPECT_EQ(w.form->HintsMemo->toPlainText(), "Foo(a, b)");
    EXPECT_EQ(w.form->LabelId->text(), "Header");
    EXPECT_FALSE(w.modified());  // loading a line rebuilds nothing
    // Puts the cursor at the end without selecting, so the typed x is appended and "foo" becomes
    // "foox".
    w.form->HintsEdit->end(false);
    QTest::keyClicks(w.form->HintsEdit, "x");
    EXPECT_EQ(w.hints()[0], optBB("1=Foo(a, b)|foox"));
    EXPECT_TRUE(w.modified());
    // The definition's own list follows each edit as the visible list does; it does not wait for a
    // save.
    EXPECT_EQ(w.form->Definition().HintsList[0], optBB("1=Foo(a, b)|foox"));
    // Key 7 loads as type 2.
    clickOptRow(w.form->HintsList, 2);
    // The box index is one below the type number, so type 2 reads as 1.
    EXPECT_EQ(w.form->cboHintType->currentIndex(), 1);
    EXPECT_EQ(w.form->LabelId->text(), "Func");
    EXPECT_EQ(w.form->HintsEdit->text(), "seven");
    // New with type 2, a signature and a two-line description.
    QTest::mouseClick(w.form->btnHintNew, Qt::LeftButton);
    // The new line takes the type the box shows, here 2 from the row loaded before. It has no bar
    // until an editor is typed in.
    EXPECT_EQ(w.hints().last(), "2=");
    // The new line must be the only one selected, since the typing below has to rebuild it and not
    // the row clicked before.
    EXPECT_EQ(w.form->HintsList->selectedItems().size(), 1);
    EXPECT_EQ(w.form->focusWidget(), w.form->HintsEdit);
    QTest::keyClicks(w.form->HintsEdit, "print(s)");
    w.form->HintsMemo->setFocus();
    QTest::keyClicks(w.form->HintsMemo, "a");
    // A hint has to fit on one line of the file, so the line break from Return is stored as a
    // backslash and an n.
    QTest::keyClick(w.form->HintsMemo, Qt::Key_Return);
    QTest::keyClicks(w.form->HintsMemo, "b");
    EXPECT_EQ(w.hints().last(), optBB("2=print(s)|a\\nb"));
    // A pasted prototype in the edit line of a type 2 line.
    w.form->HintsEdit->clear();
    QApplication::clipboard()->setText("int foo(int a);");
    w.form->HintsEdit->setFocus();
    QTest::keyClick(w.form->HintsEdit, Qt::Key_V, Qt::ControlModifier);
    // The paste turns the prototype: the name and its parameters come first, the return type
    // follows a colon and the semicolon is dropped. The memo half of the line stays as typed.
    EXPECT_EQ(w.form->HintsEdit->text(), "foo(int a): int");
    EXPECT_EQ(w.hints().last(), optBB("2=foo(int a): int|a\\nb"));
    // The type box changed by the user rewrites the line.
    w.form->cboHintType->setFocus();
    // Up moves the box from type 2 to type 1. The editors keep their texts, but type 1 stores the
    // memo first, so the two halves change places in the line.
    QTest::keyClick(w.form->cboHintType, Qt::Key_Up);
    EXPECT_EQ(w.hints().last(), optBB("1=a\\nb|foo(int a): int"));
}

// The shipped C++ definition: text appended to one hint's description on the hints page and saved changes that
// line alone; its key ("14"), the companion's encoding and line breaks, its sections' order and keys stay, and
// the definition file is not written.
TEST(SynHintsPage, AHintEditedInAShippedDefinitionChangesOnlyItsLine)
{
    // The shipped pair is copied into the test's folder as t.syx and t.ini, so the save cannot
    // touch the originals.
    OptWindow w(readBytes(shippedSyntaxFolder() + "/cpp.syx"), readBytes(shippedSyntaxFolder() + "/cpp.ini"));
    const QString syx = w.data.syntax() + "/t.syx", ini = w.data.syntax() + "/t.ini";
    const QByteArray syxBefore = readBytes(syx), iniBefore = readBytes(ini);
    w.form->ShowPage(TSynDefinition::pgHints);
    int row = -1;
    // Looks the line up by its start, so the test does not depend on where the hint stands in the
    // shipped list.
    for (int i = 0; i < w.form->HintsList->count(); ++i)
        if (w.hints()[i].startsWith("14=free(")) row = i;
    // A fatal check, because row is still -1 when nothing matched and no such row can be clicked.
    ASSERT_GE(row, 0);
    clickOptRow(w.form->HintsList, row);
    EXPECT_EQ(w.form->HintsMemo->toPlainText(), "Releases storage obtained from malloc.");
    w.form->HintsMemo->setFocus();
    w.form->HintsMemo->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.form->HintsMemo, " A null pointer is ignored.");
    EXPECT_TRUE(w.modified());
    w.form->FileSave();
    QByteArray expected = iniBefore;
    const QByteArray line = optBB("\n14=free(void* ptr)|Releases storage obtained from malloc.").toUtf8();
    // replace() leaves the bytes alone when it finds nothing, so the line is looked for first. The
    // breaks on both sides make sure a whole line is matched, and they pin the companion to UTF-8
    // with bare line feeds.
    ASSERT_TRUE(expected.contains(line + "\n"));
    expected.replace(line + "\n", line + " A null pointer is ignored.\n");
    EXPECT_EQ(readBytes(ini), expected);
    EXPECT_EQ(readBytes(syx), syxBefore);
    EXPECT_FALSE(w.modified());
}

TEST(SynHintsPage, SortConversionsAndDelete)
{
    OptWindow w(kOptSyx, utf16(optBB("[Comment]\n1=a\n2=b\n[Hints]\n2=b\n1=b\n2=A\n")));
    w.form->ShowPage(6);
    QTest::mouseClick(w.form->btnHintsSort, Qt::LeftButton);
    // The key takes part in the order: 1=b comes before 2=A, although A sorts before b.
    EXPECT_EQ(w.hints(), QStringList({"1=b", "2=A", "2=b"}));
    EXPECT_TRUE(w.modified());  // the order is saved
    w.form->Definition().FModified = false;
    QTest::mouseClick(w.form->btnHintsSort, Qt::LeftButton);
    EXPECT_FALSE(w.modified());  // nothing changed
    // Convert 2=A and 1=b to type 3.
    clickOptRow(w.form->HintsList, 0);
    clickOptRow(w.form->HintsList, 1, Qt::ControlModifier);
    QTest::mouseClick(w.form->btnConvertToHint3, Qt::LeftButton);
    // Conversion to type 3 writes the memo half first. The b of a type 1 line is its memo and
    // gives "b|", while the A of a type 2 line is its edit text and lands behind the bar.
    EXPECT_EQ(w.hints(), QStringList({optBB("3=b|"), optBB("3=|A"), "2=b"}));
    EXPECT_TRUE(w.modified());
    // Two rows were selected before the conversion and one is after it, so the delete below takes
    // a single line.
    EXPECT_EQ(w.form->HintsList->selectedItems().size(), 1);
    // Delete asks [Tessaly] 205.
    w.yes = false;
    QTest::mouseClick(w.form->BtnHintsDelete, Qt::LeftButton);
    EXPECT_EQ(w.hints().size(), 3);
    EXPECT_EQ(w.messages.last(), "Delete?");
    w.yes = true;
    QTest::mouseClick(w.form->BtnHintsDelete, Qt::LeftButton);
    EXPECT_EQ(w.hints().size(), 2);
}

TEST(SynHintsPage, TheMemoPartIsDrawnBlended)
{
    OptWindow w(kOptSyx, utf16(optBB("[Comment]\n1=a\n2=b\n[Hints]\n2=WWWWWWWW|MMMMMMMM\n")));
    w.form->ShowPage(6);
    // A selected or current row could be painted in highlight colours, which would spoil the grey
    // values measured below.
    w.form->HintsList->clearSelection();
    w.form->HintsList->setCurrentRow(-1);
    QApplication::processEvents();
    const QRect r = w.form->HintsList->visualItemRect(w.form->HintsList->item(0));
    const QImage shot = w.form->HintsList->viewport()->grab(r).toImage();
    const int h = QFontMetrics(w.form->HintsList->font()).height();
    // Finds the darkest grey in a band of pixel rows. The band is cut to the image, and an empty
    // band answers 255, which fails both upper limits below.
    auto darkest = [&](int y0, int y1) {
        int d = 255;
        for (int y = std::max(0, y0); y < std::min(shot.height(), y1); ++y)
            for (int x = 0; x < shot.width(); ++x) d = std::min(d, qGray(shot.pixel(x, y)));
        return d;
    };
    // The name starts 3 pixels down and the memo follows after a gap of h / 6 * 3 in whole
    // numbers. With h = 16 the gap is 6, so the bands are rows 3 to 18 and 25 to 40.
    const int first = darkest(3, 3 + h), second = darkest(3 + h + h / 6 * 3, 3 + 2 * h + h / 6 * 3);
    EXPECT_LT(first, 60);
    // 70 % of black over white: about 77 in each channel.
    EXPECT_GT(second, 60);
    EXPECT_LT(second, 110);
}

TEST(SynBlocksTab, AddChooseSortAndMove)
{
    OptWindow w(kOptSyx, "[Comment]\n1=a\n2=b\n");
    // Both answers are confirmed. The first is empty and must not create a nameless block; the
    // second adds "php".
    w.answers = {{"", true}, {"php", true}};
    clickOpt(w.form->BlockActions[0]);  // empty answer: nothing
    EXPECT_EQ(w.form->BlockNames->count(), 3);
    EXPECT_FALSE(w.modified());
    clickOpt(w.form->BlockActions[0]);
    ASSERT_EQ(w.form->BlockNames->count(), 4);
    QStringList cells;
    for (int r = 0; r < 13; ++r) cells << w.form->BlockTree->item(r, 1)->text();
    EXPECT_EQ(cells, QStringList({"php", "No", "No", "", "", "No", "", "Yes", "Yes", "Yes", "Yes", "Yes", "Yes"}));
    // "Yes" from the BlockOnLine drop-down.
    auto* combo = qobject_cast<QComboBox*>(editOptCell(w.form->BlockTree, 1));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->maxVisibleItems(), 12);
    EXPECT_EQ(combo->count(), 2);
    // Entry 0 is "Yes" and the cell starts at "No", so the index really changes. The value is
    // stored while the editor is still open. Block 3 is the new one, after b, A and c.
    combo->setCurrentIndex(0);
    EXPECT_TRUE(w.form->Definition().BlockNames[3].BlockOnLine);
    // A typed "yes" stores false.
    combo->setEditText("yes");
    EXPECT_FALSE(w.form->Definition().BlockNames[3].BlockOnLine);
    // Row 1 renames at once; a free-text row has a line editor.
    auto* name = qobject_cast<QLineEdit*>(editOptCell(w.form->BlockTree, 0));
    ASSERT_TRUE(name);
    name->selectAll();
    QTest::keyClicks(name, "js");
    EXPECT_EQ(w.form->BlockNames->item(3)->text(), "js");
    // Moving to another cell closes the open editor before the buttons are clicked.
    w.form->BlockTree->setCurrentCell(0, 0);
    // Down on the last and Up on the first change nothing.
    w.form->Definition().FModified = false;
    // The added block is still current and is the last row, so it has nowhere to go; row 0 is then
    // tried with Up.
    clickOpt(w.form->BlockActions[4]);
    w.form->BlockNames->setCurrentRow(0);
    clickOpt(w.form->BlockActions[3]);
    EXPECT_FALSE(w.modified());
    // Sort b, A, c, js: A, b, c, js; the save numbers them so.
    clickOpt(w.form->BlockActions[2]);
    EXPECT_TRUE(w.modified());
    EXPECT_EQ(w.form->BlockNames->item(0)->text(), "A");
    // The visible list and BlockNames must keep the same order, since a row number is used for
    // both.
    EXPECT_EQ(w.form->Definition().BlockNames[0].BlockName, "A");
    EXPECT_EQ(w.form->BlockNames->currentRow(), 1);  // b stays selected
    ASSERT_TRUE(w.form->Definition().SaveDefinition(w.form->Definition().CurrentPath, false));
    // Line breaks are evened out so the checks can match whole lines. The number before _Name is
    // the block's position after the sort.
    const QString saved = readDefinitionText(w.form->Definition().CurrentPath).replace("\r\n", "\n");
    EXPECT_TRUE(saved.contains("1_Name=A\n") && saved.contains("2_Name=b\n") && saved.contains("4_Name=js\n")) << saved.toStdString();
    // Delete asks with the name.
    w.form->BlockNames->setCurrentRow(0);
    clickOpt(w.form->BlockActions[1]);
    EXPECT_EQ(w.messages.last(), "Delete \"A\" ?");
    EXPECT_EQ(w.form->BlockNames->count(), 3);
    // The deleted block's name must leave the grid as well as the list.
    EXPECT_EQ(w.form->BlockTree->item(0, 1)->text(), "");
}

TEST(SynFoldsTab, AddCancelIdEditAndChoices)
{
    OptWindow w(kOptSyx, "[Comment]\n1=a\n2=b\n");
    EXPECT_EQ(w.form->FoldNames->item(0)->text(), "f { ... }");
    // The prompt is cancelled here, unlike the empty but confirmed answer in the block test.
    w.answers = {{"", false}};
    clickOpt(w.form->FoldActions[0]);
    EXPECT_EQ(w.form->FoldNames->count(), 1);
    EXPECT_FALSE(w.modified());
    w.form->FoldNames->setCurrentRow(0);
    auto* id = qobject_cast<QLineEdit*>(editOptCell(w.form->FoldingTree, 0));
    ASSERT_TRUE(id);
    id->selectAll();
    QTest::keyClicks(id, "brace");
    EXPECT_EQ(w.form->FoldNames->item(0)->text(), "brace { ... }");
    auto* begin = qobject_cast<QLineEdit*>(editOptCell(w.form->FoldingTree, 1));
    ASSERT_TRUE(begin);
    QTest::keyClicks(begin, "x");
    // The begin text has changed in the grid, yet the list item keeps what it showed.
    EXPECT_EQ(w.form->FoldNames->item(0)->text(), "brace { ... }");  // only the Id row rewrites the text
    auto* level = qobject_cast<QComboBox*>(editOptCell(w.form->FoldingTree, 3));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->itemText(0), "nltNone");
    w.form->FoldingTree->setCurrentCell(0, 0);
    w.answers = {{"g", true}};
    clickOpt(w.form->FoldActions[0]);
    // A fold without begin and end texts is listed by its id alone.
    EXPECT_EQ(w.form->FoldNames->item(1)->text(), "g");
    clickOpt(w.form->FoldActions[5]);
    // Checked fatally because last() needs a list that is not empty.
    ASSERT_FALSE(w.urls.isEmpty());
    // Help: the fold page; Help > Content: the options page without a connection test.
    w.form->HelpContentAction->trigger();
    // The host comes from OnlineHelpHost in the settings written by OptWindow. OpenUrl only
    // records the address, so no browser starts.
    EXPECT_EQ(w.urls.last(), "https://help.test/Help/Quillon.html?MultiHighlighterOptions.html");
}

TEST(SynOptionGrids, CellEditsMarkTheDefinitionModified)
{
    OptWindow w(kOptSyx, "[Comment]\n1=a\n2=b\n");
    // The row is found by its label, and the same number then indexes SyntaxOptionTree in the
    // definition.
    int row = -1;
    for (int r = 0; r < w.form->SyntaxOptionTree->rowCount(); ++r)
        if (w.form->SyntaxOptionTree->item(r, 0)->text() == "CaseSensitive") row = r;
    ASSERT_GE(row, 0);
    auto* combo = qobject_cast<QComboBox*>(editOptCell(w.form->SyntaxOptionTree, row));
    ASSERT_TRUE(combo);
    // The file has Case=1, so the cell starts at "Yes" and choosing "No" is a real change.
    combo->setCurrentIndex(combo->findText("No"));
    EXPECT_TRUE(w.modified());
    EXPECT_EQ(w.form->Definition().SyntaxOptionTree[size_t(row)].Value, "No");
    int symbols = -1;
    for (int r = 0; r < w.form->SyntaxOptionTree->rowCount(); ++r)
        if (w.form->SyntaxOptionTree->item(r, 0)->text() == "Symbols") symbols = r;
    QWidget* ed = editOptCell(w.form->SyntaxOptionTree, symbols);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(ed)) << symbols << " " << (ed ? ed->metaObject()->className() : "null");
}

TEST(SynExtensions, TheBoxAddsOnEnterAndWarns)
{
    OptWindow w(kOptSyx, "[Comment]\n1=a\n2=b\n");
    w.form->ShowPage(8);
    QLineEdit* e = w.form->txtDefaultExt;
    auto add = [&](const char* text) {
        e->setText(QString::fromLatin1(text));
        QTest::keyClick(e, Qt::Key_Return);
    };
    add("txt");
    EXPECT_EQ(w.messages.value(0), "No txt");
    add(".NFO");
    EXPECT_EQ(w.messages.value(1), "No nfo");
    EXPECT_FALSE(w.modified());
    add("c");
    // A single letter without a dot is dropped without a message, so the count is still the one
    // extension from the file.
    EXPECT_EQ(w.form->lbFileExtensions->count(), 1);
    add("PHP");
    add(".c");
    add(".c");
    QStringList items;
    for (int i = 0; i < w.form->lbFileExtensions->count(); ++i) items << w.form->lbFileExtensions->item(i)->text();
    // "PHP" gains a dot and keeps its capitals, the second ".c" is kept as a duplicate, and "cpp"
    // from the file stays without a dot.
    EXPECT_EQ(items, QStringList({"cpp", ".PHP", ".c", ".c"}));
    EXPECT_TRUE(w.modified());
    EXPECT_EQ(w.form->Definition().lbFileExtensions, items);
    clickOptRow(w.form->lbFileExtensions, 1);
    QTest::mouseClick(w.form->btnExtDelete, Qt::LeftButton);
    EXPECT_EQ(w.form->Definition().lbFileExtensions, QStringList({"cpp", ".c", ".c"}));
}
