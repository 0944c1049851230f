// The projects panel on a stand-in host, driven by real key and mouse events: adding files and folders with
// their masks, the add-to-selected rule, deleting with the root kept, synchronised folders, the find box and
// the removal offer for a missing file.
#include "app/projects/ProjectForm.h"

#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Settings are keyed "section/key", so a test can preset one that the panel reads later. A file
// the panel loads also joins Opened, and from then on IsFileOpen reports it as open.
struct TFormHost : IProjectFormHost {
    QHash<QString, QString> Settings;
    QStringList Loaded, Opened;
    // 6 is the answer that lets a removal go ahead; the delete test and the missing-file test both
    // rely on it.
    int PromptAnswer = 6;
    QStringList Prompts;
    QString ReadSetting(const QString& S, const QString& K, const QString& D) override {
        return Settings.value(S + u'/' + K, D);
    }
    void WriteSetting(const QString& S, const QString& K, const QString& V) override { Settings[S + u'/' + K] = V; }
    int Prompt(const QString&, const QString& Text, int, int) override {
        Prompts << Text;
        return PromptAnswer;
    }
    void LoadFile(const QString& Path) override {
        Loaded << Path;
        Opened << Path;
    }
    bool IsFileOpen(const QString& Path) override { return Opened.contains(Path); }
    QStringList GetAllOpenFiles() override { return Opened; }
};

// Form comes last so that it is destroyed before the host and the folder it works on.
class ProjectPanel : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TFormHost Host;
    std::unique_ptr<TProjectForm> Form;
    QString P(const QString& Rel) const { return Dir.path() + u'/' + Rel; }
    void Put(const QString& Rel, const QByteArray& B = "x") { PutTestFile(P(Rel), B); }

    void SetUp() override {
        Put(QStringLiteral("proj/p.qvproj"), "[Settings]\r\np.qvpcfg\r\n");
        PutTestFile(P(QStringLiteral("proj/p.qvpcfg")), QByteArray("\xFF\xFE") + Utf16(QStringLiteral("[Project]\r\nVersion=6\r\n"), false));
        Form = std::make_unique<TProjectForm>(Host);
        Form->resize(300, 500);
        Form->show();
        // A failed load ends the test here, before Root() can dereference a root that is not
        // there.
        ASSERT_TRUE(Form->LoadFile(P(QStringLiteral("proj/p.qvproj"))));
    }
    QStringList Texts(const TProjectNode& N) const {
        QStringList out;
        for (const auto& c : N.Children) out << c->Text;
        return out;
    }
    TProjectNode& Root() { return *Form->Manager().Tree().Root(); }
    // Returns the first node with this text in the order ForEach visits them, or null. The
    // callback returns true to go on and false to stop, so a test needs texts that occur once in
    // its tree.
    TProjectNode* Find(const QString& Text) {
        TProjectNode* f = nullptr;
        Form->Manager().Tree().ForEach([&](TProjectNode& n) {
            if (n.Text == Text) f = &n;
            return !f;
        });
        return f;
    }
    // Scrolls first, because a row outside the viewport could not be hit at its rectangle. A plain
    // click goes before the double-click, as with a real mouse. The ASSERT leaves this helper, and
    // the caller goes on.
    void DoubleClick(const TProjectNode* N) {
        QTreeWidgetItem* item = Form->ItemOf(N);
        ASSERT_NE(item, nullptr);
        Form->ProjectTree->scrollToItem(item);
        const QRect r = Form->ProjectTree->visualItemRect(item);
        QTest::mouseClick(Form->ProjectTree->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(Form->ProjectTree->viewport(), Qt::LeftButton, {}, r.center());
    }
};

}  // namespace

TEST_F(ProjectPanel, AddFilesTakesEachFileOnceAndMasksAsTheySay) {
    Put(QStringLiteral("proj/src/a.ts"));
    Put(QStringLiteral("proj/src/a.tsx"));
    Put(QStringLiteral("proj/src/Makefile"));
    Put(QStringLiteral("proj/src/sub/b.ts"));
    // The folder is walked with its subfolders and yields a.ts, a.tsx, Makefile and sub/b.ts. The
    // two extra mentions of a.ts add nothing, so the list has 4 entries and not 6.
    Form->AddFiles({P(QStringLiteral("proj/src")), P(QStringLiteral("proj/src/a.ts")), P(QStringLiteral("proj/src/a.ts"))});
    EXPECT_EQ(Form->Project().FFileList.size(), 4);
    EXPECT_EQ(Form->Project().FFileList.removeDuplicates(), 0);
    EXPECT_EQ(Texts(Root()), QStringList{"src"});
    // Folders first, then files; the tree-save timer runs.
    EXPECT_EQ(Texts(*Root().Children[0]), (QStringList{"sub", "a.ts", "a.tsx", "Makefile"}));
    EXPECT_TRUE(Form->TreeSaveTimer.isActive());

    Form->DeleteSelected(false);  // nothing selected: nothing happens
    EXPECT_EQ(Form->Project().FFileList.size(), 4);
    Form->ProjectTree->selectAll();
    Form->ProjectTree->ClearSelection();
    // With the root as the one selected node the command means the whole project, hence the
    // question about every folder and file, which the host answers with 6.
    Form->ItemOf(&Root())->setSelected(true);
    Form->DeleteSelected(true);
    ASSERT_EQ(Host.Prompts.size(), 1);
    EXPECT_EQ(Host.Prompts[0], QStringLiteral("Remove every folder and file from the project?"));
    // The root stays; everything below it and the files go.
    EXPECT_EQ(Form->Manager().Tree().TopLevel.size(), 1u);
    EXPECT_TRUE(Root().Children.empty());
    EXPECT_TRUE(Form->Project().FFileList.isEmpty());

    // "*." takes files without an extension only; ".ts" masks do not take ".tsx".
    Form->AddFolder(P(QStringLiteral("proj/src")), QStringLiteral("*."));
    EXPECT_EQ(Form->Project().FFileList, QStringList{P(QStringLiteral("proj/src/Makefile"))});
    // Makefile is there from the mask before; this one adds a.ts and sub/b.ts, which makes 3.
    // There is no .c file here, and a.tsx stays out.
    Form->AddFolder(P(QStringLiteral("proj/src")), QStringLiteral("*.ts|*.c"));
    EXPECT_EQ(Form->Project().FFileList.size(), 3);
    EXPECT_FALSE(Form->Project().FFileList.contains(P(QStringLiteral("proj/src/a.tsx"))));
}

TEST_F(ProjectPanel, AddToSelectedPlacesFilesBelowTheSelectedFolder) {
    Put(QStringLiteral("proj/deep/x/y.c"));
    Put(QStringLiteral("proj/z.c"));
    // Off: by path below the root.
    Form->AddFiles({P(QStringLiteral("proj/deep/x/y.c"))});
    ASSERT_NE(Find(QStringLiteral("x")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("y.c"))->Parent->Text, QStringLiteral("x"));
    // On: below the selected node, a selected file standing for its folder.
    Host.Settings[QStringLiteral("Customize/AddToSelectedInProjectTree")] = QStringLiteral("1");
    Form->ProjectTree->ClearSelection();
    Form->ItemOf(Find(QStringLiteral("y.c")))->setSelected(true);
    Form->AddFiles({P(QStringLiteral("proj/z.c"))});
    // z.c lies directly in proj on disk and still goes below x: with the setting on, the selection
    // decides the place in the tree, not the path.
    EXPECT_EQ(Find(QStringLiteral("z.c"))->Parent->Text, QStringLiteral("x"));
}

TEST_F(ProjectPanel, SynchronisedFoldersFollowTheDisk) {
    Put(QStringLiteral("proj/notes/a.txt"));
    Put(QStringLiteral("proj/notes/b.png"));
    Put(QStringLiteral("proj/more/c.txt"));
    // The mask may be a bare extension like ".txt" or a pattern like "*.*". Each synchronised
    // folder gets a monitor of its own, so the count below is 2.
    Form->AddSyncFolder(P(QStringLiteral("proj/notes")), QStringLiteral(".txt"));
    Form->AddSyncFolder(P(QStringLiteral("proj/more")), QStringLiteral("*.*"));
    ASSERT_EQ(Form->MonitorCount(), 2);
    TProjectNode* notes = Find(QStringLiteral("notes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->ImageIndex, ProjectNodeKind::SyncFolder);
    EXPECT_EQ(Texts(*notes), QStringList{"a.txt"});
    // Two folders changing within the debounce second: both are refreshed.
    Put(QStringLiteral("proj/notes/new.txt"));
    Put(QStringLiteral("proj/notes/new.png"));
    // Puts the second folder's change after the first one's but before the debounce second is
    // over; a panel that remembered a single changed folder would miss one of them.
    QTest::qWait(200);
    Put(QStringLiteral("proj/more/d.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Find(QStringLiteral("new.txt")) && Find(QStringLiteral("d.txt")); }, 4000));
    // new.txt is in the tree by now, so the folder has been read again and the mask has kept
    // new.png out.
    EXPECT_EQ(Find(QStringLiteral("new.png")), nullptr);
    // Deleting a synchronised folder's node stops its monitor.
    Form->ProjectTree->ClearSelection();
    Form->ItemOf(Find(QStringLiteral("more")))->setSelected(true);
    Form->DeleteSelected(false);
    EXPECT_EQ(Form->MonitorCount(), 1);
    EXPECT_EQ(Form->Project().FSyncFolderList.size(), 1);
    Put(QStringLiteral("proj/more/e.txt"));
    // Longer than the debounce second: a monitor still running would have had the time to bring
    // the folder back.
    QTest::qWait(1500);
    EXPECT_EQ(Find(QStringLiteral("more")), nullptr);
    EXPECT_TRUE(Form->CloseProject(false));
    EXPECT_EQ(Form->MonitorCount(), 0);
}

TEST_F(ProjectPanel, FindBoxListsTheBestMatchFirstAndEnterOpensIt) {
    Put(QStringLiteral("proj/src/main.cpp"));
    Put(QStringLiteral("proj/src/mapping.c"));
    Put(QStringLiteral("proj/src/util.cpp"));
    Form->AddFiles({P(QStringLiteral("proj/src"))});
    Form->txtFind->setFocus();
    QTest::keyClicks(Form->txtFind, QStringLiteral("mai"));
    ASSERT_TRUE(Form->ListFind->isVisible());
    // "mapping.c" has the letters m, a and i in order though not side by side, so it can be listed
    // too; main.cpp has them together and must come first.
    ASSERT_GE(Form->ListFind->count(), 2);
    EXPECT_EQ(Form->ListFind->item(0)->text(), P(QStringLiteral("proj/src/main.cpp")));
    // Return in the text box acts on the list: the first entry is opened, the box emptied and the
    // list hidden.
    QTest::keyClick(Form->txtFind, Qt::Key_Return);
    EXPECT_EQ(Host.Loaded, QStringList{P(QStringLiteral("proj/src/main.cpp"))});
    EXPECT_TRUE(Form->txtFind->text().isEmpty());
    EXPECT_FALSE(Form->ListFind->isVisible());
    // A one-character query never zeroes a score; a path written with "/" matches.
    EXPECT_FALSE(Form->FindList(QStringLiteral("src/u")).isEmpty());
}

TEST_F(ProjectPanel, DoubleClickOpensAndOffersToRemoveAMissingFile) {
    Put(QStringLiteral("proj/src/main.cpp"));
    Put(QStringLiteral("proj/src/gone.cpp"));
    Form->AddFiles({P(QStringLiteral("proj/src"))});
    DoubleClick(Find(QStringLiteral("main.cpp")));
    EXPECT_EQ(Host.Loaded, QStringList{P(QStringLiteral("proj/src/main.cpp"))});
    // The file leaves the disk after it joined the project, so its node and its list entry are
    // still there when it is double-clicked.
    QFile::remove(P(QStringLiteral("proj/src/gone.cpp")));
    Host.PromptAnswer = 6;
    DoubleClick(Find(QStringLiteral("gone.cpp")));
    ASSERT_EQ(Host.Prompts.size(), 1);
    EXPECT_TRUE(Host.Prompts[0].contains(P(QStringLiteral("proj/src/gone.cpp"))));
    EXPECT_EQ(Find(QStringLiteral("gone.cpp")), nullptr);
    EXPECT_FALSE(Form->Project().FFileList.contains(P(QStringLiteral("proj/src/gone.cpp"))));
    // Selecting the active document's node.
    Form->FindAndSelectFile(P(QStringLiteral("proj/src/main.cpp")));
    ASSERT_EQ(Form->ProjectTree->selectedItems().size(), 1);
    EXPECT_EQ(Form->ProjectTree->selectedItems()[0]->text(0), QStringLiteral("main.cpp"));
}

TEST(ProjectPanelMasks, ExtensionInList) {
    EXPECT_TRUE(TProjectForm::ExtensionInList(QStringLiteral(".txt"), QStringLiteral(".txt")));
    EXPECT_TRUE(TProjectForm::ExtensionInList(QStringLiteral(".TXT"), QStringLiteral(".md, .txt")));
    // ".ts" is the start of ".tsx", so extensions have to be compared whole; a plain search for
    // the text within the list would match here.
    EXPECT_FALSE(TProjectForm::ExtensionInList(QStringLiteral(".ts"), QStringLiteral(".tsx")));
    EXPECT_TRUE(TProjectForm::ExtensionInList(QStringLiteral(".ts"), QStringLiteral(".tsx;.ts")));
    EXPECT_TRUE(TProjectForm::ExtensionInList(QStringLiteral(".x"), QStringLiteral("*.*")));
    EXPECT_FALSE(TProjectForm::ExtensionInList(QString(), QStringLiteral(".txt")));
}

TEST_F(ProjectPanel, ATreeChangeWritesTheTreeAndProjectFilesAndAReopenKeepsTheExpandedFolders) {
    Put(QStringLiteral("proj/src/deep/a.c"));
    Put(QStringLiteral("proj/src/b.c"));
    Form->AddFiles({P(QStringLiteral("proj/src"))});
    ASSERT_TRUE(Form->TreeSaveTimer.isActive());
    // Saving is put off until the timer has run out, so the files on disk are checked after it has
    // stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->TreeSaveTimer.isActive(); }, 3000));
    EXPECT_TRUE(QFileInfo::exists(P(QStringLiteral("proj/p.XML"))));
    const QByteArray project = ReadTestFile(P(QStringLiteral("proj/p.qvproj")));
    EXPECT_TRUE(project.contains("[Settings]")) << project.constData();
    EXPECT_TRUE(project.contains("[TreeState]")) << project.constData();

    // A folder expanded by a double-click on its entry, the project closed: a new panel opens it expanded.
    TProjectNode* deep = Find(QStringLiteral("deep"));
    TProjectNode* src = Find(QStringLiteral("src"));
    ASSERT_TRUE(deep && src);
    // src has to be open, as a row below a closed folder has no rectangle to click.
    Form->ItemOf(src)->setExpanded(true);
    QTreeWidgetItem* item = Form->ItemOf(deep);
    ASSERT_NE(item, nullptr);
    Form->ProjectTree->scrollToItem(item);
    QTest::qWait(50);
    const QRect r = Form->ProjectTree->visualItemRect(item);
    QTest::mouseDClick(Form->ProjectTree->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->isExpanded(); }, 1000));
    // The expanded folders have to reach the project's files before the panel goes, and closing
    // the project is the step that must see to it.
    ASSERT_TRUE(Form->CloseProject(false));
    Form.reset();

    // A second host with empty settings, so the expanded state can come from nothing but the files
    // on disk.
    TFormHost host2;
    TProjectForm again(host2);
    ASSERT_TRUE(again.LoadFile(P(QStringLiteral("proj/p.qvproj"))));
    TProjectNode* deep2 = nullptr;
    again.Manager().Tree().ForEach([&](TProjectNode& n) {
        if (n.Text == u"deep") deep2 = &n;
        return !deep2;
    });
    ASSERT_NE(deep2, nullptr);
    EXPECT_TRUE(deep2->Expanded);
    EXPECT_EQ(again.Project().FFileList.size(), 2);
}
