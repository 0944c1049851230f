// The panel's tree commands on a stand-in host: the copy-as snippets and the path they name, moving nodes by
// drag and drop (into a synchronised folder or into the node's own subtree refused), a document tab dropped onto
// the tree, adding a synchronised folder, the sort order, new folders and the Alt+arrow previews.
#include "app/projects/ProjectForm.h"
#include "app/dialogs/DialogEnvironment.h"

#include "TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tree_actions_test {

using namespace ProjectNodeKind;

struct TActionsHost : IProjectFormHost {
    QStringList Loaded;
    QString Active;
    QString Answer;
    QStringList Shown;
    void LoadFile(const QString& Path) override { Loaded << Path; }
    // An empty Active stands for no open document.
    TProjectOpenTab ActiveDocument() override { return {Active, QString()}; }
    bool InputOk = true;
    QStringList Prompts;
    // Notes the question together with the value the panel proposed, as "Prompt=Value", before
    // replacing that value. When InputOk is false the proposal is left in Value, as after a
    // cancelled box.
    bool InputBox(const QString&, const QString& Prompt, QString& Value) override {
        Prompts << Prompt + "=" + Value;
        if (InputOk) Value = Answer;
        return InputOk;
    }
    void ShowInFolder(const QString& Path) override { Shown << Path; }
    QString TabMime, FolderStart, FolderAnswer;
    int Searches = 0;
    QString DocumentTabMime() override { return TabMime; }
    // FolderStart keeps the folder the box was asked to start in. An empty FolderAnswer plays a
    // cancelled box: Folder is emptied and the result is false.
    bool ChooseFolder(QString& Folder, QString&) override {
        FolderStart = Folder;
        Folder = FolderAnswer;
        return !FolderAnswer.isEmpty();
    }
    void SearchInProject() override { ++Searches; }
    QHash<QString, QString> Settings;
    QString ReadSetting(const QString& S, const QString& K, const QString& D) override { return Settings.value(S + "/" + K, D); }
    void WriteSetting(const QString& S, const QString& K, const QString& V) override { Settings[S + "/" + K] = V; }
};

TEST(CopyAsSnippets, EachKindWrapsThePath) {
    // The blank in the path shows that each kind inserts the path as it is, without escaping it.
    const QString p = "img/a b.png";
    const struct {
        TCopyAsKind Kind;
        const char* Text;
    } cases[] = {
        {TCopyAsKind::FileName, "img/a b.png"},
        {TCopyAsKind::HtmlHref, "href=\"img/a b.png\""},
        {TCopyAsKind::HtmlAnchor, "<a href=\"img/a b.png\"></a>"},
        {TCopyAsKind::HtmlLink, "<link href=\"img/a b.png\" rel=\"stylesheet\" type=\"text/css\" />"},
        {TCopyAsKind::HtmlImage, "<img src=\"img/a b.png\" alt=\"\" />"},
        {TCopyAsKind::HtmlScript, "<script src=\"img/a b.png\"></script>"},
        {TCopyAsKind::PhpInclude, "<?php include 'img/a b.png';?>"},
        {TCopyAsKind::PhpRequire, "<?php require 'img/a b.png';?>"},
        {TCopyAsKind::CInclude, "#include \"img/a b.png\""},
    };
    for (const auto& c : cases) EXPECT_EQ(CopyAsSnippet(c.Kind, p), QString::fromUtf8(c.Text)) << c.Text;
}

class TreeActions : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TActionsHost Host;
    std::unique_ptr<TProjectForm> Form;
    QString P(const QString& Rel) const { return Dir.path() + u'/' + Rel; }

    void SetUp() override {
        PutTestFile(P("proj/p.qvproj"), "[Settings]\r\np.qvpcfg\r\n");
        PutTestFile(P("proj/p.qvpcfg"), QByteArray("\xFF\xFE") + Utf16(QStringLiteral("[Project]\r\nVersion=6\r\n"), false));
        for (const char* f : {"proj/site/index.html", "proj/site/img/logo.png", "proj/file10.txt", "proj/file9.txt"})
            PutTestFile(P(f), "x");
        Form = std::make_unique<TProjectForm>(Host);
        Form->resize(300, 500);
        Form->show();
        ASSERT_TRUE(Form->LoadFile(P("proj/p.qvproj")));
        // file10.txt is added before file9.txt, so the order the sort test finds cannot come from
        // the order of adding. The four files also bring the folders site and img, which with the
        // root makes seven nodes.
        Form->AddFiles({P("proj/site/index.html"), P("proj/site/img/logo.png"), P("proj/file10.txt"), P("proj/file9.txt")});
    }
    // Gives null when no node has the text. The walk stops at the first hit, because the callback
    // then returns false.
    TProjectNode* Find(const QString& Text) {
        TProjectNode* f = nullptr;
        Form->Manager().Tree().ForEach([&](TProjectNode& n) {
            if (n.Text == Text) f = &n;
            return !f;
        });
        return f;
    }
    // Makes the node both the current item and the one selected item, so that a command looking at
    // either acts on it.
    void Select(const TProjectNode* N) {
        QTreeWidgetItem* i = Form->ItemOf(N);
        ASSERT_NE(i, nullptr);
        Form->ProjectTree->clearSelection();
        Form->ProjectTree->setCurrentItem(i);
        i->setSelected(true);
    }
    QStringList Children(const TProjectNode* N) {
        QStringList out;
        for (const auto& c : N->Children) out << c->Text;
        return out;
    }
};

TEST_F(TreeActions, CopyAsNamesThePathRelativeToTheActiveFile) {
    TProjectNode* logo = Find("logo.png");
    ASSERT_NE(logo, nullptr);
    Select(logo);
    Host.Active = P("proj/site/index.html");
    // index.html lies in proj/site, so proj/site/img/logo.png is written as img/logo.png. The
    // second argument stands for Shift and asks for the full path.
    Form->CopyAsClick(TCopyAsKind::HtmlImage, false);
    EXPECT_EQ(QApplication::clipboard()->text(), "<img src=\"img/logo.png\" alt=\"\" />");
    Form->CopyAsClick(TCopyAsKind::FileName, true);
    EXPECT_EQ(QApplication::clipboard()->text(), P("proj/site/img/logo.png")) << "Shift: the full path";
    Host.Active.clear();
    Form->CopyAsClick(TCopyAsKind::FileName, false);
    EXPECT_EQ(QApplication::clipboard()->text(), "logo.png") << "no file open: the node's text";
    Form->ProjectTree->clearSelection();
    // A marker in the clipboard: still there after the call, it shows that nothing was copied.
    QApplication::clipboard()->setText("kept");
    Form->CopyAsClick(TCopyAsKind::FileName, false);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept") << "nothing selected: nothing copied";
}

TEST_F(TreeActions, FilesSortNaturallyAfterFolders) {
    TProjectNode* nine = Find("file9.txt");
    ASSERT_NE(nine, nullptr);
    const QStringList order = Children(nine->Parent);
    // Runs of digits compare as numbers, so 9 comes before 10; compared as text, file10.txt would
    // come first, because "1" sorts before "9".
    EXPECT_LT(order.indexOf("file9.txt"), order.indexOf("file10.txt"));
    EXPECT_LT(order.indexOf("site"), order.indexOf("file9.txt")) << "folders first";
}

TEST_F(TreeActions, DropsMoveNodesButNeverIntoTheirOwnSubtreeOrASyncFolder) {
    TProjectNode* site = Find("site");
    TProjectNode* img = Find("img");
    TProjectNode* ten = Find("file10.txt");
    ASSERT_TRUE(site && img && ten);
    Select(site);
    // Such a move would cut site off from the root together with everything below it, so it must
    // be refused with the parent and the node count unchanged.
    EXPECT_FALSE(Form->MoveSelectedTo(Form->ItemOf(img))) << "a folder into its own child";
    EXPECT_EQ(img->Parent, site);
    EXPECT_EQ(Form->Manager().Tree().Count(), 7);  // root, two folders, four files: nothing lost
    Select(ten);
    EXPECT_TRUE(Form->MoveSelectedTo(Form->ItemOf(Find("logo.png")))) << "a file node drops into its folder";
    EXPECT_EQ(ten->Parent, img);
    // Lets queued work run, as the view may be brought up to date after the move has returned, and
    // the lookup below needs the new view.
    QTest::qWait(0);
    EXPECT_NE(Form->ItemOf(ten), nullptr) << "the view shows the moved node";

    // Adds the node straight to the tree, past the panel, so the view knows nothing of it until
    // RebuildView(). Without that call there would be no item for the sync node to drop on.
    TProjectNode* sync = Form->Manager().Tree().Root()->AddChild("sync", SyncFolder);
    sync->EnsureData().FPath = P("proj");
    Form->RebuildView();
    Select(Find("file9.txt"));
    EXPECT_FALSE(Form->MoveSelectedTo(Form->ItemOf(sync)));
    EXPECT_EQ(Find("file9.txt")->Parent, Form->Manager().Tree().Root());
}

TEST_F(TreeActions, NewFolderAndAltArrowPreviews) {
    Select(Find("site"));
    Host.Answer = "";
    Form->pmNewFolderClick();
    TProjectNode* made = Find("New");
    ASSERT_NE(made, nullptr) << "an empty name becomes New";
    EXPECT_EQ(made->Parent, Find("site"));
    EXPECT_EQ(made->ImageIndex, Folder);

    Select(Find("file9.txt"));
    Form->ProjectTree->setFocus();
    QTest::keyClick(Form->ProjectTree, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(Host.Loaded.isEmpty()) << "Alt+Left opens nothing";
    QTest::keyClick(Form->ProjectTree, Qt::Key_Down, Qt::AltModifier);
    // Exactly one entry: Alt+Down opened the selected file and did not step on to another row.
    EXPECT_EQ(Host.Loaded, QStringList{P("proj/file9.txt")});
    EXPECT_EQ(Form->ProjectTree->currentItem(), Form->ItemOf(Find("file9.txt"))) << "the tree keeps its place";

    // Called as when the menu opens, so that the entries' enabled state fits the selected file
    // before it is checked.
    Form->PopMenuPopup();
    EXPECT_TRUE(Form->mOpenInExplorer->isEnabled());
    Form->mOpenInExplorerClick();
    EXPECT_EQ(Host.Shown, QStringList{P("proj/file9.txt")});
}

// A document tab dropped onto the tree (the events a drag sends): the active document joins the folder of the
// node under the drop (a file stands for its folder), or the root over empty space; a document already in the
// project is not added twice; a drag of another kind moves nothing in.
TEST_F(TreeActions, ADocumentTabDroppedOnTheTreeJoinsTheFolderUnderIt) {
    // The format the host names for its tabs; the panel takes a drag that carries it.
    Host.TabMime = "application/x-test-tab";
    PutTestFile(P("proj/new.c"), "x");
    PutTestFile(P("proj/other.c"), "x");
    // Sends the viewport what a drag sends, enter and then drop, and returns whether the enter was
    // accepted. The drop goes out in either case, so the last check of this test does not depend
    // on the enter being refused.
    auto drop = [&](const QPoint& At, const QString& Format) {
        QMimeData data;
        data.setData(Format, "0");
        QWidget* vp = Form->ProjectTree->viewport();
        QDragEnterEvent enter(At, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &enter);
        const bool taken = enter.isAccepted();
        QDropEvent d(QPointF(At), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &d);
        // The panel may finish a drop from the event loop, after its handler has returned; without
        // this turn the checks could come too early.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return taken;
    };
    // A row inside a closed folder has no rectangle, and rowOf would give no usable point for
    // logo.png.
    Form->ProjectTree->expandAll();
    auto rowOf = [&](const char* Text) { return Form->ProjectTree->visualItemRect(Form->ItemOf(Find(Text))).center(); };

    Host.Active = P("proj/new.c");
    ASSERT_TRUE(drop(rowOf("logo.png"), Host.TabMime));
    ASSERT_NE(Find("new.c"), nullptr);
    EXPECT_EQ(Find("new.c")->Parent, Find("img")) << Find("new.c")->Parent->Text.toStdString();
    EXPECT_TRUE(Form->Project().FFileList.contains(P("proj/new.c")));
    EXPECT_TRUE(drop(rowOf("logo.png"), Host.TabMime));
    EXPECT_EQ(Form->Project().FFileList.count(P("proj/new.c")), 1) << "a project file is not added again";

    Host.Active = P("proj/other.c");
    const QPoint below(10, Form->ProjectTree->viewport()->height() - 5);
    // Makes sure the point lies below the last row; over a row, the drop would go to that row's
    // folder and not to the root.
    ASSERT_EQ(Form->ProjectTree->itemAt(below), nullptr);
    ASSERT_TRUE(drop(below, Host.TabMime));
    ASSERT_NE(Find("other.c"), nullptr);
    EXPECT_EQ(Find("other.c")->Parent, Form->Manager().Tree().Root());

    PutTestFile(P("proj/third.c"), "x");
    Host.Active = P("proj/third.c");
    drop(rowOf("logo.png"), "text/plain");
    EXPECT_EQ(Find("third.c"), nullptr) << "not a tab: nothing added";
}

// Add sync folder: the folder box starts in the project's folder, the mask box proposes "*.*"; the folder's node
// lists the files the mask takes and the project file names the folder afterwards. A cancelled mask box keeps
// "*.*". The Search entry hands over to the program's find.
TEST_F(TreeActions, AddSyncFolderAsksFolderAndMaskAndSavesTheProject) {
    PutTestFile(P("docs/a.txt"), "x");
    PutTestFile(P("docs/b.png"), "x");
    PutTestFile(P("more/c.png"), "x");
    Host.FolderAnswer = P("docs");
    Host.Answer = "*.txt";
    Form->pmAddSyncFolderClick();
    EXPECT_EQ(Host.FolderStart, P("proj"));
    // InputBox stored "Prompt=Value", so the part after the first "=" is the mask the panel
    // proposed.
    EXPECT_EQ(Host.Prompts.value(0).section(u'=', 1), "*.*");
    TProjectNode* docs = Find("docs");
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->ImageIndex, SyncFolder);
    EXPECT_EQ(Children(docs), QStringList{"a.txt"});
    // Read without a wait: adding a synchronised folder has to save the project before it returns.
    QFile cfg(P("proj/p.qvpcfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QByteArray b = cfg.readAll();
    // Skips the two bytes of the mark and halves the rest, since a UTF-16 unit takes two bytes. A
    // file without the mark is read as UTF-8.
    const QString text = b.startsWith("\xFF\xFE") ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2)
                                                   : QString::fromUtf8(b);
    EXPECT_TRUE(text.contains(P("docs") + "=*.txt")) << text.toStdString();

    Host.FolderAnswer = P("more");
    // Host.Answer still holds "*.txt", but a cancelled box does not hand it over, so "*.*" applies
    // and c.png is listed.
    Host.InputOk = false;
    Form->pmAddSyncFolderClick();
    ASSERT_NE(Find("more"), nullptr);
    EXPECT_EQ(Children(Find("more")), QStringList{"c.png"});

    Host.FolderAnswer.clear();  // the folder box cancelled
    const int count = Form->Manager().Tree().Count();
    Form->pmAddSyncFolderClick();
    EXPECT_EQ(Form->Manager().Tree().Count(), count);

    Form->pmSearch->trigger();
    EXPECT_EQ(Host.Searches, 1);
}

// Add folder: the mask box proposes the last mask, and the answer is kept for the next time; only the files the
// mask takes join; a cancelled mask box asks for no folder.
TEST_F(TreeActions, AddFolderAsksTheMaskFirstAndKeepsIt) {
    PutTestFile(P("lib/a.txt"), "x");
    PutTestFile(P("lib/b.png"), "x");
    // The stored mask "*.md" has to show up as the proposal and then be replaced by the answer
    // "*.txt".
    Host.Settings["Customize/AddFolderToProjectTreeFilter"] = "*.md";
    Host.FolderAnswer = P("lib");
    Host.Answer = "*.txt";
    Form->tbProjAddFolder->trigger();
    EXPECT_EQ(Host.Prompts.value(0).section(u'=', 1), "*.md");
    EXPECT_EQ(Host.Settings.value("Customize/AddFolderToProjectTreeFilter"), "*.txt");
    EXPECT_TRUE(Form->Project().FFileList.contains(P("lib/a.txt")));
    EXPECT_FALSE(Form->Project().FFileList.contains(P("lib/b.png")));

    Host.InputOk = false;
    // ChooseFolder overwrites FolderStart, so this text surviving shows that the folder box was
    // not opened.
    Host.FolderStart = "untouched";
    Form->tbProjAddFolder->trigger();
    EXPECT_EQ(Host.FolderStart, "untouched") << "no folder asked for after a cancelled mask";
}

}  // namespace tree_actions_test

namespace tree_actions_test {

TEST_F(TreeActions, FavouritesMenuListsTheFileAndAddsTheOpenProject) {
    // The data folder is shared by the whole program, so the last line of the test clears it
    // again; otherwise later tests would look in this test's folder, which is deleted with the
    // fixture.
    DialogEnvironment().DataFolder = P("data");
    PutTestFile(P("data/Data/ProjectFavorites.txt"), "\xEF\xBB\xBFOne|/a/one.qvproj\r\nno bar here\r\nT\xC3\xBCr|/b|c.qvproj\r\n");
    Form->FillFavoritesMenu();
    QStringList captions, hints;
    for (QAction* a : Form->ElFavoritesMenu->actions()) {
        // The favourites come first and a separator ends them; the entries behind it are the
        // menu's own.
        if (a->isSeparator()) break;
        captions << a->text();
        hints << a->toolTip();
    }
    EXPECT_EQ(captions, (QStringList{"One", QString::fromUtf8("T\xC3\xBCr")})) << "a line without a bar is not shown";
    EXPECT_EQ(hints, (QStringList{"/a/one.qvproj", "/b|c.qvproj"})) << "the first bar ends the name";
    QString opened;
    Form->OnOpenFavorite = [&](const QString& F) { opened = F; };
    Form->ElFavoritesMenu->actions()[0]->trigger();
    EXPECT_EQ(opened, "/a/one.qvproj");

    Host.Answer = "mine";
    // Takes the name from the input box and the path from the open project, appends the line to
    // the file and fills the menu again. The count below is three favourites and three more
    // entries, the separator among them.
    Form->mFavAddClick();
    QFile file(P("data/Data/ProjectFavorites.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Drops the three bytes of the UTF-8 mark; had the file been rewritten without one, the
    // comparison would fail.
    const QString text = QString::fromUtf8(file.readAll().mid(3));
    EXPECT_EQ(text, QString::fromUtf8("One|/a/one.qvproj\r\nno bar here\r\nT\xC3\xBCr|/b|c.qvproj\r\nmine|") + P("proj/p.qvproj") + "\r\n")
        << "the other lines stay, the new one is appended";
    EXPECT_EQ(Form->ElFavoritesMenu->actions().size(), 3 + 3);
    DialogEnvironment().DataFolder.clear();
}

}  // namespace tree_actions_test

namespace tree_actions_test {

// Settings, Prompts and Answer hide the members of the same names in TActionsHost, and the two
// overrides use these new ones. The base's InputBox and WriteSetting still work on the base's
// members, so a setting the panel writes is not read back through this host.
struct TConfirmHost : TActionsHost {
    QHash<QString, QString> Settings{{"Customize/AddToSelectedInProjectTree", "1"}};
    QStringList Prompts;
    // 7 answers no and 6 answers yes, as the two AddFiles calls below show.
    int Answer = 7;
    QString ReadSetting(const QString& S, const QString& K, const QString& D) override { return Settings.value(S + u'/' + K, D); }
    int Prompt(const QString&, const QString& Text, int, int) override {
        Prompts << Text;
        return Answer;
    }
};

TEST(ConfirmAddTarget, NamesTheFolderPathAndNoAddsNothing) {
    QTemporaryDir dir;
    PutTestFile(dir.path() + "/p.qvproj", "[Settings]\r\np.qvpcfg\r\n");
    PutTestFile(dir.path() + "/x.c", "x");
    TConfirmHost host;
    TProjectForm form(host);
    form.show();
    ASSERT_TRUE(form.LoadFile(dir.path() + "/p.qvproj"));
    TProjectNode* a = form.Manager().Tree().Root()->AddChild("a", Folder);
    TProjectNode* b = a->AddChild("b", Folder);
    a->EnsureData();
    b->EnsureData();
    form.RebuildView();
    form.ProjectTree->setCurrentItem(form.ItemOf(b));
    form.ItemOf(b)->setSelected(true);
    form.AddFiles({dir.path() + "/x.c"});
    ASSERT_EQ(host.Prompts.size(), 1);
    // The path starts with "/" for the root and names the folders down to the target, so b below a
    // reads "/ a / b / ".
    EXPECT_TRUE(host.Prompts[0].endsWith("\n\n/ a / b / ")) << host.Prompts[0].toStdString();
    EXPECT_TRUE(form.Project().FFileList.isEmpty()) << "No adds nothing";
    host.Answer = 6;
    // The same file again: the refused call must have left nothing behind that would make it count
    // as already added.
    form.AddFiles({dir.path() + "/x.c"});
    EXPECT_EQ(form.Project().FFileList.size(), 1);
    EXPECT_EQ(b->Children.size(), 1u);
}

}  // namespace tree_actions_test
