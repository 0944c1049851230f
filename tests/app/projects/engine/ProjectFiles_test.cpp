// The project file and the tree file through the open, save and close operations.
#include "ProjectEngineFixture.h"

#include "app/projects/engine/ProjectPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kTree =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tree2xml app=\"Quillon\">\n"
    "  <item text=\"p.qvproj\" file=\"\" server=\"\" selIndex=\"83\" imageIndex=\"83\">\n"
    "    <item text=\"src\" file=\"\" server=\"\" selIndex=\"85\" imageIndex=\"84\">\n"
    "      <item text=\"main.cpp\" file=\"./src/main.cpp\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
    "      <item text=\"util.h\" file=\"./src/util.h\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
    "    </item>\n"
    "    <item text=\"lib.c\" file=\"../lib/lib.c\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
    "    <item text=\"remote.txt\" file=\"\" server=\"/srv/remote.txt\" selIndex=\"109\" imageIndex=\"109\"/>\n"
    "  </item>\n"
    "</tree2xml>\n";

// Line ends are CR LF here but a bare LF in the tree text, and both must survive a save. The
// leading digits of the state line open the root and then src.
const char* const kProject =
    "[Settings]\r\n./p.qvpcfg\r\n\r\n[OpenFiles]\r\n./src/main.cpp\r\n../lib/lib.c\r\n\r\n[TreeState]\r\n110\r\n";

}  // namespace

class ProjectFiles_ : public ProjectFolder {
protected:
    void SetUp() override {
        Put(QStringLiteral("proj/src/main.cpp"), "int main(){}\n");
        Put(QStringLiteral("proj/src/util.h"), "");
        // This file lies beside proj, not below it, so its stored path needs a step up:
        // ../lib/lib.c.
        Put(QStringLiteral("lib/lib.c"), "");
        // Projects that name p.qvpcfg take their version from this file. A test that needs other
        // settings writes its own.
        Put(QStringLiteral("proj/p.qvpcfg"), Utf16Bom(QStringLiteral("[Project]\r\nVersion=6\r\n")));
    }
    QString Proj(const QString& Rel) const { return P(QStringLiteral("proj/") + Rel); }
    // Managers are locals of the test bodies, so they are destroyed before this host that they are
    // built on.
    TStandInHost Host;
};

TEST_F(ProjectFiles_, OpenAndSaveKeepProjectAndTreeFilesByteForByte) {
    Put(QStringLiteral("proj/p.qvproj"), kProject);
    Put(QStringLiteral("proj/p.XML"), kTree);
    TProjectManager m(Host);
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("p.qvproj"))));
    // Documents load in the order of the [OpenFiles] lines, and ../lib/lib.c has become a full
    // path with the step up folded away.
    EXPECT_EQ(Host.Loaded, (QStringList{Proj(QStringLiteral("src/main.cpp")), P(QStringLiteral("lib/lib.c"))}));
    // Counts main.cpp, util.h and lib.c. The fourth leaf, remote.txt, has an empty file attribute
    // and a server path, so it goes to the remote list instead.
    EXPECT_EQ(m.Project().FFileList.size(), 3);
    EXPECT_EQ(m.Project().FRemoteList, QStringList{"/srv/remote.txt"});
    EXPECT_EQ(m.Project().FVersion, 6);
    ASSERT_NE(m.Tree().Root(), nullptr);
    EXPECT_TRUE(m.Tree().Root()->Expanded);
    EXPECT_TRUE(m.Tree().Root()->Children[0]->Expanded);
    EXPECT_TRUE(m.IsProjectFile(Proj(QStringLiteral("src/util.h"))));
    // Differs from the line above only in the capital U: paths are compared with case.
    EXPECT_FALSE(m.IsProjectFile(Proj(QStringLiteral("src/Util.h"))));

    // A synchronised folder is shown but never written.
    TProjectNode* sync = m.Tree().Root()->AddChild(QStringLiteral("notes"), ProjectNodeKind::SyncFolder);
    sync->AddChild(QStringLiteral("n.txt"), ProjectNodeKind::SyncFile)->Data =
        std::make_unique<TTreeData>(Proj(QStringLiteral("notes/n.txt")));
    // Each path in this list ends with a bar, the last one too. The synchronised file is listed
    // here although the saved tree leaves it out.
    EXPECT_TRUE(m.GetProjectFiles().endsWith(Proj(QStringLiteral("notes/n.txt")) + u'|'));

    // Overwrites the project file first, so the match below can only come from a real write and
    // not from the text put there at the start.
    Put(QStringLiteral("proj/p.qvproj"), "stale");
    ASSERT_TRUE(m.SaveProject());
    EXPECT_EQ(Get(QStringLiteral("proj/p.qvproj")).toStdString(), std::string(kProject));
    EXPECT_EQ(Get(QStringLiteral("proj/p.XML")), QByteArray(kTree));
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'\n').toStdString();

    // Closing with the documents kept writes the same file again.
    Host.PromptAnswer = 7;
    ASSERT_TRUE(m.CloseProject(false));
    EXPECT_EQ(Get(QStringLiteral("proj/p.qvproj")).toStdString(), std::string(kProject));
    EXPECT_FALSE(m.IsOpen());
}

TEST_F(ProjectFiles_, ReadingRules) {
    // A settings block alone: no documents, no state; ".\" and "..\" paths of another system.
    Put(QStringLiteral("proj/a.qvproj"), "[Settings]\r\n.\\p.qvpcfg\r\n");
    TProjectManager m(Host);
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("a.qvproj"))));
    // Loaded gathers over all loads of this test. This project adds nothing, which is why the next
    // check expects the document of b.qvproj alone.
    EXPECT_TRUE(Host.Loaded.isEmpty());
    EXPECT_EQ(m.Project().FSettings, Proj(QStringLiteral("p.qvpcfg")));

    Put(QStringLiteral("proj/b.qvproj"), "[Settings]\r\np.qvpcfg\r\n[OpenFiles]\r\n..\\lib\\lib.c\r\n");
    // Loads over the project that is still open, without a CloseProject call in between.
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("b.qvproj"))));
    EXPECT_EQ(Host.Loaded, QStringList{P(QStringLiteral("lib/lib.c"))});

    // The first element is the root whatever it says; a leading "*" is no part of a text.
    Put(QStringLiteral("proj/c.qvproj"), "[Settings]\r\np.qvpcfg\r\n");
    // All three elements claim image 84, the folder image. After loading, the first is the root,
    // "f" is a file because *src/main.cpp without its star exists on disk, and only "d" stays a
    // folder. The file order f, d also turns into d, f.
    Put(QStringLiteral("proj/c.XML"),
        "<tree2xml app=\"x\"><item text=\"*abc\" imageIndex=\"84\"><item text=\"f\" file=\"*src/main.cpp\" "
        "imageIndex=\"84\"/><item text=\"*d\" file=\"\" imageIndex=\"84\"/></item></tree2xml>");
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("c.qvproj"))));
    TProjectNode* root = m.Tree().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ImageIndex, ProjectNodeKind::Root);
    EXPECT_EQ(root->Text, QStringLiteral("abc"));
    ASSERT_EQ(root->Children.size(), 2u);
    // Sorted: folders before files; an existing file's node is a file whatever its image said.
    EXPECT_EQ(root->Children[0]->Text, QStringLiteral("d"));
    EXPECT_EQ(root->Children[0]->ImageIndex, ProjectNodeKind::Folder);
    EXPECT_EQ(root->Children[1]->ImageIndex, ProjectNodeKind::File);
    EXPECT_EQ(m.Project().FFileList, QStringList{Proj(QStringLiteral("src/main.cpp"))});
}

TEST_F(ProjectFiles_, LegacyFileBlockIsRebuiltAndSavedAsVersion6) {
    // Three spellings in one block: a bare path, one with a leading dot and one with a step up.
    // With no [Settings] block, the tree has to come from these lines alone.
    Put(QStringLiteral("proj/old.qvproj"), "[Files]\r\nsrc\\main.cpp\r\n.\\src\\util.h\r\n..\\lib\\lib.c\r\n");
    Put(QStringLiteral("proj/old.data"), "legacy");
    Put(QStringLiteral("proj/other.data"), "not ours");
    TProjectManager m(Host);
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("old.qvproj"))));
    EXPECT_EQ(m.Project().FVersion, 6);
    EXPECT_EQ(m.Project().FFileList.size(), 3);
    // Folder level 1 (no settings file): the file and its folder below the root.
    TProjectNode* root = m.Tree().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Text, QStringLiteral("old.qvproj"));
    // Three files give two children: main.cpp and util.h share src, while lib.c gets lib, although
    // that folder lies outside the project folder.
    ASSERT_EQ(root->Children.size(), 2u);
    EXPECT_EQ(root->Children[0]->Text, QStringLiteral("lib"));
    EXPECT_EQ(root->Children[1]->Text, QStringLiteral("src"));
    EXPECT_EQ(root->Children[1]->Children.size(), 2u);
    EXPECT_EQ(root->Children[1]->ImageIndex, ProjectNodeKind::Folder);
    // Loading removes the old data file that shares the project's base name. The one beside it
    // with another name must survive.
    EXPECT_FALSE(QFileInfo::exists(Proj(QStringLiteral("old.data"))));
    EXPECT_TRUE(QFileInfo::exists(Proj(QStringLiteral("other.data"))));
    // Saved in the current form: settings with version 6, a tree file, and a reopen reads the tree file.
    EXPECT_TRUE(QFileInfo::exists(Proj(QStringLiteral("old.XML"))));
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("old.qvproj"))));
    EXPECT_EQ(m.Project().FFileList.size(), 3);
    EXPECT_NE(m.Tree().Root()->Children[1]->Children.size(), 0u);
}

// A current project whose tree file is missing: its tree is made from the files the project file lists.
TEST_F(ProjectFiles_, WithoutItsTreeFileTheListedFilesMakeTheTree) {
    Put(QStringLiteral("proj/p.qvproj"), "[Files]\r\nsrc/main.cpp\r\n../lib/lib.c\r\n\r\n[Settings]\r\n./p.qvpcfg\r\n");
    // Guards the premise: with a p.XML in place the load would read that tree and the listed files
    // would not be put to the test.
    ASSERT_FALSE(QFileInfo::exists(Proj(QStringLiteral("p.XML"))));
    TProjectManager m(Host);
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("p.qvproj"))));
    EXPECT_TRUE(m.IsProjectFile(Proj(QStringLiteral("src/main.cpp"))));
    // Joining gives proj/../lib/lib.c; cleanPath folds it to lib/lib.c beside proj, the form that
    // loaded paths have.
    EXPECT_TRUE(m.IsProjectFile(QDir::cleanPath(Proj(QStringLiteral("../lib/lib.c")))));
    TProjectNode* root = m.Tree().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Children.size(), 2u);
}

TEST_F(ProjectFiles_, NonAnsiFileNameRoundTrips) {
    // Japanese and Cyrillic letters have no place in the Western code page used at the end of this
    // test, so this name forces the other encoding.
    const QString name = QStringLiteral("src/\u65e5\u672c\u0436.c");
    Put(QStringLiteral("proj/") + name, "");
    Put(QStringLiteral("proj/n.qvproj"), "[Settings]\r\np.qvpcfg\r\n");
    TProjectManager m(Host);
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("n.qvproj"))));
    // The file has to be entered in three places: the file list, the tree, and the host's open
    // documents, from which the [OpenFiles] line is made.
    m.Project().FFileList << Proj(name);
    // The node's text is only the file name; the full path is kept in its data.
    m.Tree().Root()->AddChild(ExtractFileName(name), ProjectNodeKind::File)->Data =
        std::make_unique<TTreeData>(Proj(name));
    Host.Opened << Proj(name);
    ASSERT_TRUE(m.SaveProject());
    const QByteArray bytes = Get(QStringLiteral("proj/n.qvproj"));
    // EF BB BF is the UTF-8 mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // A fresh host and manager hold nothing from the first pair, so what they report was read from
    // disk.
    TStandInHost host2;
    TProjectManager again(host2);
    ASSERT_TRUE(again.LoadFile(Proj(QStringLiteral("n.qvproj"))));
    EXPECT_EQ(host2.Loaded, QStringList{Proj(name)});
    EXPECT_TRUE(again.IsProjectFile(Proj(name)));
    // A project of plain names stays in the ANSI code page, without a mark.
    EXPECT_EQ(ProjectFiles::EncodeProjectFile(QStringLiteral("[Settings]\r\n./caf\u00e9\r\n")),
              QByteArray("[Settings]\r\n./caf\xe9\r\n"));
}

TEST_F(ProjectFiles_, UnreadableFilesGiveAMessageAndStayUnchanged) {
    // A project file that cannot be read (a folder of that name).
    QDir().mkpath(Proj(QStringLiteral("d.qvproj")));
    TProjectManager m(Host);
    EXPECT_FALSE(m.LoadFile(Proj(QStringLiteral("d.qvproj"))));
    // Stops the test here if there is no message, since the next line reads the first one.
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("d.qvproj")));
    EXPECT_FALSE(m.IsOpen());
    EXPECT_TRUE(QFileInfo(Proj(QStringLiteral("d.qvproj"))).isDir());

    // A tree file that is not XML: the project does not open and nothing is written.
    const QByteArray proj = "[Settings]\r\np.qvpcfg\r\n[TreeState]\r\n1\r\n";
    Put(QStringLiteral("proj/t.qvproj"), proj);
    // The item is still open when tree2xml closes, so the text is not well formed.
    Put(QStringLiteral("proj/t.XML"), "<tree2xml><item text=\"a\"></tree2xml>");
    // Drops the message of the first failure, so the count of one below belongs to this load.
    Host.Messages.clear();
    EXPECT_FALSE(m.LoadFile(Proj(QStringLiteral("t.qvproj"))));
    EXPECT_EQ(Host.Messages.size(), 1);
    EXPECT_FALSE(m.IsOpen());
    // Closing with no project open succeeds. It must not write either, which the two comparisons
    // after it check.
    EXPECT_TRUE(m.CloseProject(false));
    EXPECT_EQ(Get(QStringLiteral("proj/t.qvproj")), proj);
    EXPECT_EQ(Get(QStringLiteral("proj/t.XML")), QByteArray("<tree2xml><item text=\"a\"></tree2xml>"));
}

TEST_F(ProjectFiles_, CancelAtTheClosePromptLeavesTheServersRunning) {
    Put(QStringLiteral("proj/s.qvproj"), "[Settings]\r\ns.qvpcfg\r\n");
    // Count=2 goes with sections LSP0 and LSP1: the numbering starts at zero.
    Put(QStringLiteral("proj/s.qvpcfg"),
        Utf16Bom(QStringLiteral("[Project]\r\nVersion=6\r\n[LSP]\r\nCount=2\r\n[LSP0]\r\nServerName=clangd\r\n"
                                "[LSP1]\r\nServerName=pylsp\r\n")));
    TProjectManager m(Host);
    ASSERT_TRUE(m.LoadFile(Proj(QStringLiteral("s.qvproj"))));
    // An open document is needed for the question to come up; without this line the host has none.
    Host.Opened << Proj(QStringLiteral("src/main.cpp"));
    Host.PromptAnswer = 2;  // Cancel
    EXPECT_FALSE(m.CloseProject(false));
    EXPECT_EQ(Host.Prompts, 1);
    // The question has to come before any server is stopped, or a cancelled close would leave the
    // project open without its servers.
    EXPECT_TRUE(Host.ClosedServers.isEmpty());
    EXPECT_TRUE(m.IsOpen());
    Host.PromptAnswer = 6;  // Yes: the project's documents close with it
    // Makes the open document one of the project's files, so that answering Yes takes its tab
    // away.
    m.Project().FFileList << Proj(QStringLiteral("src/main.cpp"));
    EXPECT_TRUE(m.CloseProject(false));
    EXPECT_EQ(Host.ClosedServers, (QStringList{"clangd", "pylsp"}));
    EXPECT_EQ(Host.Removed, QStringList{Proj(QStringLiteral("src/main.cpp"))});
    EXPECT_FALSE(m.IsOpen());
}

TEST(ProjectTree, AddPathAndTreeState) {
    TProjectTree t;
    ASSERT_NE(t.AddPath(QStringLiteral("A/B/C"), u'/', 84, nullptr), nullptr);
    EXPECT_EQ(t.Count(), 3);
    t.AddPath(QStringLiteral("A/B/D"), u'/', 84, nullptr);
    // A and B are found again, so only D is new: 3 + 1 = 4.
    EXPECT_EQ(t.Count(), 4);
    t.AddPath(QStringLiteral("A/b/D"), u'/', 84, nullptr);
    // "b" is not "B", so a second branch with its own D appears: 4 + 2 = 6.
    EXPECT_EQ(t.Count(), 6);
    // The slash at the end adds no empty node, so this makes X alone. Adding X again on the next
    // line creates nothing and gives null.
    EXPECT_NE(t.AddPath(QStringLiteral("X/"), u'/', 84, nullptr), nullptr);
    EXPECT_EQ(t.AddPath(QStringLiteral("X"), u'/', 84, nullptr), nullptr);
    t.Root()->Expanded = true;
    t.Root()->Children[1]->Expanded = true;
    // An expanded file must leave no digit in the state, which this flag puts to the test.
    t.Root()->Children[0]->AddChild(QStringLiteral("f"), ProjectNodeKind::File)->Expanded = true;
    const QString state = t.TreeState();
    // One digit for each folder, parents before children: A 1, B 0, C 0, D 0, b 1, its D 0, X 0.
    // The file f under B is passed over.
    EXPECT_EQ(state, QStringLiteral("1000100"));
    // Clears every flag first, so the match at the end shows that the string alone brings them
    // back.
    t.ForEach([](TProjectNode& n) {
        n.Expanded = false;
        return true;
    });
    t.RestoreTreeState(state);
    EXPECT_EQ(t.TreeState(), state);
}
