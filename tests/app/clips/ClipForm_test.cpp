// The clip library panel through its buttons, keys and drops, and its three dialogs, offscreen.
#include "app/clips/ClipVariables.h"
#include "app/clips/forms/ClipDialogs.h"
#include "app/clips/forms/ClipForm.h"
#include "app/clips/forms/ClipTreeModel.h"
#include "app/settings/KeyboardMap.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

using namespace Clips;

// Each test gets a form on its own temporary folder. Questions are answered through OnAsk and
// dialogs through Dialog, so nothing waits for a user.
class TClipFormFixture : public ::testing::Test {
protected:
    // Declared before Form, so it is destroyed after it and the folder outlives the form that
    // writes there.
    QTemporaryDir Dir;
    std::unique_ptr<TQvClipForm> Form;
    // By default each dialog is accepted with its fields as they are. A test assigns its own
    // function to fill the fields in, or returns false to cancel.
    std::function<bool(QDialog&)> Dialog = [](QDialog&) { return true; };
    // Set by Fill() and pointing into the form's library, so they are good only until their node
    // is removed.
    TClipNode* Mail = nullptr;
    TClipNode *A = nullptr, *B = nullptr, *Other = nullptr, *Sub = nullptr;

    void SetUp() override {
        Form = std::make_unique<TQvClipForm>(Dir.path(), nullptr, TClipText());
        Form->OnAsk = [](const QString&) { return true; };
        // The handler looks Dialog up at each call, so a test can replace it at any time without
        // installing the handler again.
        Form->OnExecDialog = [this](QDialog& D) { return Dialog(D); };
        Form->resize(300, 500);
        Form->LoadClips();
        Form->show();
    }
    // Abbreviations, Mail (A, B, Sub (C)), Other (D), Snippets (S).
    void Fill() {
        TClipNode& root = Form->Library().Root;
        Mail = root.AddChild("Mail", ckFolder);
        A = Mail->AddChild("A", ckClip);
        B = Mail->AddChild("B", ckClip);
        Sub = Mail->AddChild("Sub", ckFolder);
        Sub->AddChild("C", ckClip);
        Other = root.AddChild("Other", ckFolder);
        Other->AddChild("D", ckClip);
        // Fill() does not create "Snippets". The node must already be there, from LoadClips() or
        // from the test itself.
        Node("Snippets")->AddChild("S", ckSnippet);
        // The nodes were added straight to the library, so the model has to be told to read it
        // afresh.
        Form->Model()->Reset();
    }
    TClipNode* Node(const QString& Caption) const {
        // The first node with the caption wins, so tests that look nodes up by name need captions
        // that are unique in the tree.
        for (TClipNode* n : ClipTree::AllNodes(Form->Library().Root))
            if (n->Caption == Caption) return n;
        return nullptr;
    }
    QStringList Captions(const TClipNode* Parent) const {
        QStringList r;
        for (const auto& c : Parent->Children) r << c->Caption;
        return r;
    }
    // The click goes to the button's widget on the toolbar, so the action's connection is tested
    // too. Tests that call tbAddItemClick() and the like directly skip that part.
    void Click(QAction* Button) { QTest::mouseClick(Form->ToolBar->widgetForAction(Button), Qt::LeftButton); }
    void Select(const QList<TClipNode*>& Nodes) { Form->SelectNodes(Nodes); }
};

TEST_F(TClipFormFixture, AddingFoldersAndItemsByTheSelection) {
    Fill();
    struct TCase {
        const char* Name;
        const char* Selected;  // nullptr: nothing
        bool Item;
        // An empty string stands for the root.
        const char* Parent;  // nullptr: nothing added
        int Kind;
    };
    const TCase cases[] = {
        {"folder with nothing selected", nullptr, false, "", ckFolder},
        {"item with nothing selected", nullptr, true, nullptr, 0},
        {"folder under an abbreviation", "Abbr", false, "Abbreviations", ckAbbrevFolder},
        {"folder beside a clip", "A", false, "Mail", ckFolder},
        {"item in a folder", "Other", true, "Other", ckClip},
        {"item beside a clip", "D", true, "Other", ckClip},
        {"folder under a snippet", "S", false, nullptr, 0},
    };
    // The abbreviation sits two levels below "Abbreviations", so the third case shows that a new
    // folder goes up to that root and not into "html".
    Node("Abbreviations")->AddChild("html", ckAbbrevFolder)->AddChild("Abbr", ckAbbrev);
    Form->Model()->Reset();
    int n = 0;
    for (const TCase& c : cases) {
        // A new name for each case keeps Node(name) from finding what an earlier case added, as
        // the cases share one tree.
        const QString name = QStringLiteral("New%1").arg(++n);
        Form->SelectNodes(c.Selected ? QList<TClipNode*>{Node(c.Selected)} : QList<TClipNode*>{});
        // One handler serves both dialogs. Their txtItem fields differ: a drop-down in the folder
        // form, an edit field in the item form.
        Dialog = [&](QDialog& D) {
            if (auto* f = qobject_cast<TClipFolderForm*>(&D)) {
                // An abbreviation folder's name is a syntax of the drop-down.
                if (!f->txtItem->isEditable()) f->txtItem->addItem(name);
                if (!f->txtItem->isEditable()) f->txtItem->setCurrentIndex(f->txtItem->count() - 1);
                else f->SetName(name);
            }
            if (auto* f = qobject_cast<TUserMenuForm*>(&D)) f->txtItem->setText(name);
            return true;
        };
        if (c.Item) Form->tbAddItemClick();
        else Form->tbAddFolderClick();
        TClipNode* made = Node(name);
        // The handler would have accepted a dialog here, so a missing node means that the form
        // itself refused to add one.
        if (!c.Parent) {
            EXPECT_EQ(made, nullptr) << c.Name;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.Name;
        EXPECT_EQ(made->Kind, c.Kind) << c.Name;
        // The root is turned into an empty string, which compares equal to the "" in the table, so
        // the root's own caption does not matter.
        EXPECT_EQ(made->Parent == &Form->Library().Root ? QString() : made->Parent->Caption, QString::fromUtf8(c.Parent)) << c.Name;
    }
    // The files were written each time.
    EXPECT_TRUE(QFile::exists(Dir.path() + "/Data/Clips/Clips.XML"));
}

TEST_F(TClipFormFixture, RemovingKeepsSnippetsAndTheAbbreviationRoot) {
    Fill();
    // "C" lies inside "Sub" and both are selected, so the removal must cope with a node that goes
    // together with its parent. "S" and "Abbreviations" are selected as well, to show that they
    // stay.
    Select({A, Node("S"), Sub, Node("C"), Node("Abbreviations")});
    QTest::keyClick(Form->ElClipTree, Qt::Key_Delete);
    EXPECT_EQ(Node("A"), nullptr);
    EXPECT_EQ(Node("Sub"), nullptr);
    EXPECT_EQ(Node("C"), nullptr);
    EXPECT_NE(Node("S"), nullptr);
    EXPECT_NE(Node("Abbreviations"), nullptr);
    EXPECT_EQ(Captions(Mail), QStringList{"B"});
    // A No keeps everything.
    Form->OnAsk = [](const QString&) { return false; };
    Select({B});
    Click(Form->tbDelete);
    EXPECT_NE(Node("B"), nullptr);
}

TEST_F(TClipFormFixture, DropsFollowTheSortRule) {
    struct TCase {
        const char* Name;
        bool Sort;
        const char* Moving;
        const char* Target;
        bool Left;
        const char* Parent;  // where Moving ends up
        QStringList Order;   // that parent's children
    };
    // Sorted, a folder comes before the clips, as in Sub, A, B, D. Unsorted, the place of the drop
    // counts: D dropped on B lands right before it.
    const TCase cases[] = {
        {"sorted clip on clip goes into its folder", true, "D", "A", false, "Mail", {"Sub", "A", "B", "D"}},
        {"unsorted clip on clip goes before it", false, "D", "B", false, "Mail", {"A", "D", "B", "Sub"}},
        {"drop on a selected node moves nothing", true, "D", "D", false, "Other", {"D"}},
        {"folder on its own child is refused", true, "Mail", "Sub", false, "", {"Abbreviations", "Mail", "Other", "Snippets"}},
        {"folder into a folder", true, "Sub", "Other", false, "Other", {"Sub", "D"}},
    };
    for (const TCase& c : cases) {
        // Each case starts from a new tree, because a drop changes the parents the next case
        // relies on. The two fixed roots are put back by hand, since Fill() looks "Snippets" up.
        Form->Library().Root.Children.clear();
        Form->Library().Root.AddChild("Abbreviations", ckAbbrevRoot);
        Form->Library().Root.AddChild("Snippets", ckSnippetRoot);
        Fill();
        // This puts the top level in the order the refused drop expects. The children of Mail must
        // stay as Fill() made them, as the unsorted case expects A, D, B, Sub.
        ClipTree::SortChildren(Form->Library().Root, false);
        Form->Model()->Reset();
        Form->mSort->setChecked(c.Sort);
        Select({Node(c.Moving)});
        Node(c.Moving)->Data.FShortcut = "F9";
        Form->DropSelection(Node(c.Target), c.Left);
        // The node is looked up again after the drop, so the test does not depend on the drop
        // keeping the same object.
        TClipNode* m = Node(c.Moving);
        ASSERT_NE(m, nullptr) << c.Name;
        const TClipNode* p = m->Parent;
        EXPECT_EQ(p == &Form->Library().Root ? QString() : p->Caption, QString::fromUtf8(c.Parent)) << c.Name;
        EXPECT_EQ(Captions(p), c.Order) << c.Name;
        // The moved node keeps its shortcut (and a folder its children).
        EXPECT_EQ(m->Data.FShortcut, "F9") << c.Name;
        if (QString::fromUtf8(c.Moving) == u"Sub") EXPECT_EQ(Captions(m), QStringList{"C"});
    }
}

TEST_F(TClipFormFixture, EditingAnOldStyleBlockFillsTheGrid) {
    Fill();
    // A text may open with a block of name=value lines between two "%%" lines, followed by the
    // body. Here the name has no brackets.
    A->Data.FValueA = EscapeClipText("%%\r\na=1\r\n%%\r\nx");
    Select({A});
    QString text, name, value;
    Dialog = [&](QDialog& D) {
        auto& f = static_cast<TUserMenuForm&>(D);
        text = f.DataMemo->toPlainText();
        // Row 0 of the grid is taken by "[[sel]]", so the clip's first variable is in row 1. The
        // bare name is shown as stored and gets its brackets when the clip is saved.
        name = f.StringGrid1->item(1, 0)->text();
        value = f.StringGrid1->item(1, 1)->text();
        // The editor works with "\n", while the stored text checked below has "\r\n".
        f.DataMemo->setPlainText("y\nz");
        return true;
    };
    Click(Form->tbEditItem);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(name, "a");
    EXPECT_EQ(value, "1");
    // Saved with its name in the one stored form (a bare name never matched a token of the body).
    EXPECT_EQ(UnescapeClipText(A->Data.FValueA), "%%\r\n[[a]]=1\r\n%%\r\ny\r\nz");
    // A text that starts with "%%" but has no closing one loses nothing.
    A->Data.FValueA = EscapeClipText("%%abc");
    Dialog = [&](QDialog& D) {
        text = static_cast<TUserMenuForm&>(D).DataMemo->toPlainText();
        // Cancelled, so this part checks only what the dialog shows.
        return false;
    };
    Form->tbEditItemClick();
    EXPECT_EQ(text, "%%abc");
}

// Variable names typed without "[[ ]]", a one-letter one too and one still in its editor when OK is clicked, are
// stored bracketed, so that inserting the clip fills every one of them in.
TEST_F(TClipFormFixture, VariableNamesTypedWithoutBracketsAreStoredInOneFormAndFilledIn) {
    Fill();
    Select({Mail});
    Dialog = [&](QDialog& D) {
        auto* f = qobject_cast<TUserMenuForm*>(&D);
        if (!f) return false;
        // The form is really shown because a cell's editor is found through the focus widget,
        // which needs an exposed window.
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        f->txtItem->setText("Greeting");
        f->DataMemo->setPlainText("Dear [[a]], [[who]], [[c]] and %old%");
        auto type = [&](int Row, int Column, const QString& Text) {
            f->StringGrid1->setCurrentCell(Row, Column);
            f->StringGrid1->editItem(f->StringGrid1->item(Row, Column));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            EXPECT_TRUE(editor) << Row << Column;
            if (editor) {
                // Selecting everything first makes the typed keys replace what the cell held.
                editor->selectAll();
                QTest::keyClicks(editor, Text);
            }
        };
        // The names cover one letter, an unfinished bracket, the percent form and blanks around
        // the name. They are stored as [[a]], [[c]], %old% and [[who]].
        const char* const rows[][2] = {{"a", "@i first"}, {"[c", "@i third"}, {"%old%", "@i fourth"}, {" who ", "@i second"}};
        for (int r = 0; r < 4; ++r) {
            // The value is typed before the name, so the last cell in use is a name cell whose
            // editor is still open when OK is clicked.
            type(r + 1, 1, rows[r][1]);
            type(r + 1, 0, rows[r][0]);
        }
        // The last name is still being edited.
        EXPECT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTest::mouseClick(f->btnOK, Qt::LeftButton);
        // If OK did not close the form, the result is not Accepted, the add is cancelled and the
        // node is missing below.
        return f->result() == QDialog::Accepted;
    };
    Click(Form->tbAddItem);
    TClipNode* made = Node("Greeting");
    ASSERT_NE(made, nullptr);
    const QString stored = UnescapeClipText(made->Data.FValueA);
    // The variables keep the order of the grid rows, not the order in which the body uses them.
    EXPECT_EQ(stored, "%%\r\n[[a]]=@i first\r\n[[c]]=@i third\r\n%old%=@i fourth\r\n[[who]]=@i second\r\n%%\r\n"
                      "Dear [[a]], [[who]], [[c]] and %old%");
    // Inserted: the grid asks for all four, and every one is filled in.
    struct TGridSource : IClipVariableSource {
        // The single-value prompts return false, so the text can be filled in only through
        // PromptGrid().
        bool InputBox(const QString&, const QString&, QString&) override { return false; }
        bool PickFromList(const QString&, const QString&, const QStringList&, QString&) override { return false; }
        bool PromptGrid(QList<TClipGridRow>& Rows, const TClipVariables& Variables) override {
            // r.Index leads from a grid row to its variable. The name includes its brackets, so
            // [[who]] is replaced by [[WHO]], which shows in the result which variable filled
            // which place.
            for (TClipGridRow& r : Rows) r.Value = Variables.value(r.Index).Name.toUpper();
            return true;
        }
    } source;
    const ClipVars::TClipInsertion ins = ClipVars::PrepareClipInsertion(made->Data.FValueA, source);
    EXPECT_FALSE(ins.Cancel);
    EXPECT_EQ(ins.Text, "Dear [[A]], [[WHO]], [[C]] and %OLD%");
}

TEST_F(TClipFormFixture, ExportAndImport) {
    Fill();
    A->Data.FShortcut = "F9";
    Dialog = [](QDialog&) { return true; };
    // The name is given with an upper-case extension to show that the export writes "x.xml"
    // instead.
    Form->OnExportFileName = [&](const QString&) { return Dir.path() + "/x.XML"; };
    Form->mClipsExportClick();
    ASSERT_TRUE(QFile::exists(Dir.path() + "/x.xml"));
    EXPECT_FALSE(QFile::exists(Dir.path() + "/x.XML"));
    // Another extension is replaced, and a missing one is added.
    EXPECT_EQ(TQvClipForm::ExportFileName("a/x.txt"), "a/x.xml");
    EXPECT_EQ(TQvClipForm::ExportFileName("a/x"), "a/x.xml");

    // A file that does not parse imports nothing and names itself.
    QFile broken(Dir.path() + "/broken.xml");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The item is never closed, so the XML is not well formed.
    broken.write("<clips2xml>\n<item text=\"a\">\n</clips2xml>");
    broken.close();
    QString message;
    Form->OnMessage = [&](const QString& M) { message = M; };
    Form->OnImportFileName = [&] { return broken.fileName(); };
    // The node count is compared before and after, so even a partly imported file would show.
    const int before = int(ClipTree::AllNodes(Form->Library().Root).size());
    Form->mClipsImportClick();
    EXPECT_EQ(int(ClipTree::AllNodes(Form->Library().Root).size()), before);
    EXPECT_TRUE(message.contains("broken.xml")) << message.toStdString();

    // The export comes back under "Imported", without shortcuts.
    Form->OnImportFileName = [&] { return Dir.path() + "/x.xml"; };
    Form->mClipsImportClick();
    TClipNode* imported = Node("Imported");
    ASSERT_NE(imported, nullptr);
    EXPECT_TRUE(Captions(imported).contains("Mail"));
    const TClipNode* a2 = nullptr;
    // The original "A" is still in the library, so only the nodes under "Imported" are searched.
    // Node("A") could return the wrong one.
    for (TClipNode* n : ClipTree::AllNodes(*imported))
        if (n->Caption == u"A") a2 = n;
    ASSERT_NE(a2, nullptr);
    EXPECT_TRUE(a2->Data.FShortcut.isEmpty());
}

TEST_F(TClipFormFixture, SearchListsClipsWithTheirPath) {
    Fill();
    // The search ignores case, and of the five clips in the tree only "C" matches. Its path runs
    // from the top folder down to the clip itself, without the root.
    const auto found = Form->SearchClips("c");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Caption, "C");
    EXPECT_EQ(found[0].Path, "(Mail -> Sub -> C)");
    EXPECT_TRUE(Form->SearchClips("mail").isEmpty());  // folders are not listed
}

TEST_F(TClipFormFixture, ButtonStates) {
    Fill();
    struct TCase {
        const char* Node;
        bool EditFolder, EditItem, AddFolder, AddItem, Delete;
    };
    // A clip still allows adding, since the new node goes beside it. "Snippets" takes items but no
    // folders, and can be neither edited nor deleted.
    const TCase cases[] = {
        {"Mail", true, false, true, true, true},
        {"A", false, true, true, true, true},
        {"Snippets", false, false, false, true, false},
        {"S", false, true, false, true, false},
        {"Abbreviations", true, false, true, false, true},
    };
    for (const TCase& c : cases) {
        Select({Node(c.Node)});
        EXPECT_EQ(Form->tbEditFolder->isEnabled(), c.EditFolder) << c.Node;
        EXPECT_EQ(Form->tbEditItem->isEnabled(), c.EditItem) << c.Node;
        EXPECT_EQ(Form->tbAddFolder->isEnabled(), c.AddFolder) << c.Node;
        EXPECT_EQ(Form->tbAddItem->isEnabled(), c.AddItem) << c.Node;
        EXPECT_EQ(Form->tbDelete->isEnabled(), c.Delete) << c.Node;
        // The tree's menu offers what the buttons offer: no entry that opens nothing.
        EXPECT_EQ(Form->mEditFolder->isEnabled(), c.EditFolder) << c.Node;
        EXPECT_EQ(Form->mEditItem->isEnabled(), c.EditItem) << c.Node;
        EXPECT_EQ(Form->mNewFolder->isEnabled(), c.AddFolder) << c.Node;
        EXPECT_EQ(Form->mNewItem->isEnabled(), c.AddItem) << c.Node;
        EXPECT_EQ(Form->mDelete->isEnabled(), c.Delete) << c.Node;
    }
}

// A snippet keeps the key it is given, in Snippets.XML and in Keys.txt (it was saved as shortcut="" and did
// nothing), and Edit item changes it.
TEST_F(TClipFormFixture, ASnippetKeepsItsShortcut) {
    Fill();
    // The handler reads key by reference, so changing it below changes what the next dialog
    // enters.
    QString key = "Ctrl+Alt+S";
    Dialog = [&](QDialog& D) {
        auto* f = qobject_cast<TUserMenuForm*>(&D);
        if (!f) return false;
        // The name is filled in only for the new item. When the dialog opens again for editing,
        // the caption stays "Sig".
        if (f->txtItem->text().isEmpty()) f->txtItem->setText("Sig");
        f->DataMemo->setPlainText("Regards");
        f->Shortcut->txtShortcut->setText(key);
        return true;
    };
    Select({Node("Snippets")});
    Form->tbAddItemClick();
    TClipNode* sig = Node("Sig");
    ASSERT_TRUE(sig);
    EXPECT_EQ(sig->Kind, ckSnippet);
    const QString folder = Dir.path() + "/Data/Clips/";
    EXPECT_TRUE(ReadTestFile(folder + "Snippets.XML").contains("shortcut=\"Ctrl+Alt+S\"")) << ReadTestFile(folder + "Snippets.XML").constData();
    EXPECT_TRUE(ReadTestFile(folder + "Keys.txt").contains("Ctrl+Alt+S|Regards|7")) << ReadTestFile(folder + "Keys.txt").constData();
    key = "Ctrl+Alt+T";
    Select({sig});
    Form->tbEditItemClick();
    EXPECT_EQ(sig->Data.FShortcut, "Ctrl+Alt+T");
    EXPECT_TRUE(ReadTestFile(folder + "Keys.txt").contains("Ctrl+Alt+T|Regards|7"));
    // The old key must be gone as well: an edit replaces the line in Keys.txt and does not add a
    // second one.
    EXPECT_FALSE(ReadTestFile(folder + "Keys.txt").contains("Ctrl+Alt+S"));
    // Read back, the key is there.
    TClipLibrary again(folder);
    again.Load();
    bool found = false;
    for (TClipNode* n : ClipTree::AllNodes(again.Root)) found = found || (n->Caption == "Sig" && n->Data.FShortcut == "Ctrl+Alt+T");
    EXPECT_TRUE(found);
}

// ---- the dialogs

void Press(QWidget* W, Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
    QTest::keyPress(W, Key, Mods);
    QTest::keyRelease(W, Key, Mods);
}

TEST(ClipDialogs, ShortcutCapture) {
    TUserMenuForm f{TClipText()};
    f.show();
    QString checked;
    // Returning true means that the key is free. The second argument is where a refusal puts the
    // holder's name.
    f.Shortcut->OnCheckShortcut = [&](const QString& K, QString&) {
        checked = K;
        return true;
    };
    QLineEdit* box = f.Shortcut->txtShortcut;
    Press(box, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    // The expected text goes through the shortcut code and back, so it has the program's own order
    // of modifiers: "Shift+Ctrl+F5", as checked below.
    EXPECT_EQ(box->text(), ShortCutToKeyText(KeyTextToShortCut("Shift+Ctrl+F5")));
    EXPECT_EQ(f.Shortcut->lblAssignedTo->text(), "[Unassigned]");
    EXPECT_EQ(checked, box->text());
    // A letter alone or with Shift is ordinary typing and a modifier alone is no key, so the field
    // keeps its last shortcut. With Alt the letter is taken.
    Press(box, Qt::Key_Q);
    Press(box, Qt::Key_Q, Qt::ShiftModifier);
    EXPECT_EQ(box->text(), "Shift+Ctrl+F5");
    Press(box, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "Shift+Ctrl+F5");
    Press(box, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(box->text(), "Alt+Q");
    // A taken key shows its holder and empties the field.
    f.Shortcut->OnCheckShortcut = [](const QString&, QString& H) {
        H = "Tools menu (Run)";
        return false;
    };
    // A function key needs no modifier to reach the check.
    Press(box, Qt::Key_F7);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(f.Shortcut->lblAssignedTo->text(), "Tools menu (Run)");
    Press(box, Qt::Key_F7);
    // Backspace leaves the field empty and does not enter itself as a shortcut.
    Press(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "");
}

// The main window's actions as the check sees them.
class TFakeActions : public IKeyboardActions {
public:
    // The actions belong to the test. This list only points to them.
    QList<QAction*> List;
    QList<QAction*> KeyActions() const override { return List; }
    QAction* FindKeyAction(const QString&) const override { return nullptr; }
    int ActionTag(const QAction*) const override { return 0; }
    QString ActionHint(const QAction* A) const override { return A->toolTip(); }
    QString ActionCaption(const QAction* A) const override { return A->text(); }
    // The shortcut is kept in the action's "sc" property. An action without it gives 0.
    Word ActionShortCut(const QAction* A) const override { return Word(A->property("sc").toUInt()); }
    void SetActionShortCut(QAction*, Word) override {}
    QStringList ActionSecondaryShortCuts(const QAction*) const override { return {}; }
    void SetActionSecondaryShortCuts(QAction*, const QStringList&) override {}
};

TEST(ClipDialogs, WhoHoldsAKey) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Data/Macros");
    QDir().mkpath(dir.path() + "/Data/Tools");
    QAction tool("Run"), clip("ClipAction0");
    tool.setObjectName("ToolAction1");
    tool.setToolTip("#");
    tool.setProperty("sc", KeyTextToShortCut("F11"));
    clip.setObjectName("ClipAction0");
    clip.setProperty("sc", KeyTextToShortCut("Ctrl+F2"));
    TFakeActions actions;
    actions.List = {&tool, &clip};
    {
        // The block closes the file at its end, so the list is on disk before the check reads it.
        QFile m(dir.path() + "/Data/Macros/_macrolist.txt");
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        // A value that is no number is no shortcut.
        m.write(QByteArray("Broken|abc\nQuick|") + QByteArray::number(KeyTextToShortCut("Ctrl+F3")) + "\n");
    }
    {
        TMemIniFileW ini(dir.path() + "/Data/Tools/Items.ini", 1200);
        ini.WriteString("Menu", "Items", "T1|");
        ini.WriteString("T1", "Title", "Lint");
        ini.WriteString("T1", "Shortcut", "Ctrl+F4");
        // The values are written to the file here, before the check reads it.
        ini.UpdateFile();
    }
    TClipShortcutSources s;
    s.Actions = &actions;
    s.DataFolder = dir.path();
    // Only the "Options Side" section is translated, and other lookups return their default. The
    // "Tools menu" in the first case therefore comes from this function.
    s.Text = [](const QString& S, const QString& K, const QString& D) { return S == u"Options Side" ? QString("Tools menu") : D; };
    struct TCase {
        const char* Key;
        bool Folder;
        const char* Holder;  // "" when free
    };
    // An action's key is taken for clips and folders alike, but the holder is named differently:
    // F11 is "Tools menu (Run)" for a clip and "ToolAction1" for a folder. Keys of macros and
    // tools count only for a folder, so Ctrl+F3 and Ctrl+F4 are free for a clip.
    const TCase cases[] = {
        {"F11", false, "Tools menu (Run)"}, {"F11", true, "ToolAction1"}, {"Ctrl+F2", false, "ClipAction0"},
        {"Ctrl+F3", false, ""},             {"Ctrl+F3", true, "Quick"},   {"Ctrl+F4", true, "Lint"},
        {"Ctrl+F4", false, ""},             {"Ctrl+F5", true, ""},
    };
    for (const TCase& c : cases) {
        QString holder;
        const bool free = ClipCheckShortcut(s, c.Folder, c.Key, holder);
        // An empty Holder in the table means that the key is free. The holder text is compared
        // only when it is taken.
        EXPECT_EQ(free, !*c.Holder) << c.Key << c.Folder;
        if (*c.Holder) EXPECT_EQ(holder, c.Holder) << c.Key << c.Folder;
    }
}

TEST(ClipDialogs, NameCompletion) {
    // Missing brackets are added up to two on each side and blanks around the name are dropped. A
    // name between two percent signs stays, but a single "%" is a plain name. An empty name stays
    // empty, so an unused row does not turn into a variable.
    const std::pair<const char*, const char*> cases[] = {
        {"name", "[[name]]"}, {"[name", "[[name]]"}, {"[[name]", "[[name]]"}, {"[[name]]", "[[name]]"}, {"x", "[[x]]"},
        {" x ", "[[x]]"}, {"%old%", "%old%"}, {"%", "[[%]]"}, {"", ""},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(TUserMenuForm::CompleteName(typed), expected) << typed;
    // Typing into the grid completes as the edit ends.
    TUserMenuForm f{TClipText()};
    f.StringGrid1->item(2, 0)->setText("who");
    EXPECT_EQ(f.StringGrid1->item(2, 0)->text(), "[[who]]");
}

TEST(ClipDialogs, VariableRows) {
    TUserMenuForm f{TClipText()};
    // The row number goes into the name, so row 3 gets [[#3]].
    f.ApplyTemplate(3, 0);
    EXPECT_EQ(f.StringGrid1->item(3, 0)->text(), "[[#3]]");
    EXPECT_EQ(f.StringGrid1->item(3, 1)->text(), "@tab <name>");
    // All five rows are filled, which also overwrites the template's row 3.
    for (int r = 1; r <= 5; ++r) f.SetRow(r, QStringLiteral("[[v%1]]").arg(r), QString::number(r));
    // Selecting column 3 of row 2 removes that row. The rows below move up, so [[v3]] is now in
    // row 2 and row 5 is empty. Row 0 stays, and Variables() does not list it.
    f.CellSelected(2, 3);
    QStringList names;
    for (const auto& v : f.Variables()) names << v.first;
    EXPECT_EQ(names, (QStringList{"[[v1]]", "[[v3]]", "[[v4]]", "[[v5]]"}));
    EXPECT_EQ(f.StringGrid1->item(5, 0)->text(), "");
    EXPECT_EQ(f.StringGrid1->item(0, 0)->text(), "[[sel]]");
}

TEST(ClipDialogs, FolderEditorSyntaxList) {
    // The lookup returns its section and key, so the text in the drop-down shows which string was
    // asked for.
    TClipFolderForm f{[](const QString& S, const QString& K, const QString& D) { return S + u' ' + K; }};
    f.FNewAbbrevFolder = true;
    // "Cobol" is not in SyntaxList, so the translated entry is the current one. The second form
    // below has a highlighter that is in the list, and that one is selected.
    f.FSelectedHighlighter = "Cobol";
    f.SyntaxList = {"PHP", "CSS", "HTML"};
    // The fields are set first because FormShow() fills the drop-down from them. It is called
    // directly, without showing the window.
    f.FormShow();
    EXPECT_FALSE(f.txtItem->isEditable());
    EXPECT_EQ(f.txtItem->currentText(), "Templates 0001");
    EXPECT_EQ(f.txtItem->itemText(2), "CSS");
    EXPECT_FALSE(f.Shortcut->GroupNewShortcutKey->isEnabled());
    TClipFolderForm g{TClipText()};
    g.FNewAbbrevFolder = true;
    g.FSelectedHighlighter = "HTML";
    g.SyntaxList = {"PHP", "HTML"};
    g.FormShow();
    EXPECT_EQ(g.txtItem->currentText(), "HTML");
}

}  // namespace
