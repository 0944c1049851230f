// The project settings file: a byte-exact round trip over an existing file, and the readers' defaults.
#include "ProjectEngineFixture.h"

#include "common/MemIni.h"

namespace {

// Every section the writer makes, in its order, and a stale server section of a longer list before.
const char* const kSettings =
    "[Misc]\r\nFolderLevel=0\r\nProfile=1\r\n\r\n"
    "[Compiler]\r\nCompiler=g++\r\nCompilerArg=-O2 %F\r\nCompilerInitDir=/w\r\nFiles=a.c|b.c|\r\n\r\n"
    "[CompilerDebug]\r\nCompiler=g++\r\nCompilerArg=-g %F\r\nCompilerInitDir=\r\nFiles=\r\n\r\n"
    "[Build]\r\nCompiler=make\r\nCompilerArg=all\r\nCompilerInitDir=\r\nFiles=\r\n\r\n"
    "[BuildDebug]\r\nCompiler=make\r\nCompilerArg=debug\r\nCompilerInitDir=\r\nFiles=\r\n\r\n"
    "[User1]\r\nCompiler=u1\r\nCompilerArg=\r\nCompilerInitDir=\r\nFiles=\r\n\r\n"
    "[User2]\r\nCompiler=u2\r\nCompilerArg=\r\nCompilerInitDir=\r\nFiles=\r\n\r\n"
    "[Command1]\r\nCompiler=c1\r\nCompilerArg=x\r\nCompilerInitDir=\r\nFiles=\r\n\r\n"
    "[Command2]\r\nCompiler=\r\nCompilerArg=\r\nCompilerInitDir=\r\nFiles=\r\n\r\n"
    "[Command3]\r\nCompiler=c3\r\nCompilerArg=\r\nCompilerInitDir=\r\nFiles=z|\r\n\r\n"
    "[Viewer]\r\nViewer=xdg-open\r\nViewerArgs=%F\r\nViewerInitDir=\r\nViewerAsDos=1\r\n\r\n"
    "[Project]\r\nVersion=6\r\nParseString=%F:%L:%C\r\n\r\n"
    "[Options]\r\nRootPath=./src\r\nTreePath=.\r\nAddNewToProject=1\r\nAddOpenToProject=0\r\n"
    "RemoveClosedFromProject=1\r\nWarnEnabled=1\r\nWarnCodePage=65001\r\nWarnBOM=0\r\nSaveOpenFilesBeforeBuild=1\r\n"
    "WarnNewlineIndex=2\r\nMarkProjectFiles=1\r\nMarkProjectFilesColor=255\r\nSyncFolders=./notes=.txt;.md|\r\n"
    "ConvertBackup=0\r\nConvertEncodeBOM=1\r\nConvertFromEncodeIndex=4\r\nConvertToEncodeIndex=1\r\n"
    "ConvertNewlineIndex=0\r\nLastActive=./src/main.cpp\r\n\r\n"
    "[LSP]\r\nCount=2\r\nShowErrors=1\r\nShowWarnings=0\r\nShowInformation=1\r\nShowHints=0\r\n\r\n"
    "[LSP0]\r\nServerName=clangd\r\nServerPath=/usr/bin/clangd\r\nServerInitDir=\r\nArguments=--log=verbose\r\n"
    "Environment=A=1;\"B=x y\"\r\nExtensions=.c|.cpp|\r\nCommandline=1\r\nSocketClient=0\r\nSocketServer=0\r\n"
    "Host=\r\nPort=2080\r\nInitOptions={}\r\nPathList=/w|/v\r\nEnableLogFile=0\r\nLogCommunication=1\r\n"
    "LogServerMessages=0\r\nLogFile=\r\n\r\n"
    "[LSP1]\r\nServerName=pylsp\r\nServerPath=pylsp\r\nServerInitDir=/w\r\nArguments=\r\nEnvironment=\r\n"
    "Extensions=.py|\r\nCommandline=0\r\nSocketClient=1\r\nSocketServer=0\r\nHost=127.0.0.1\r\nPort=9000\r\n"
    "InitOptions=\r\nPathList=/w\r\nEnableLogFile=1\r\nLogCommunication=0\r\nLogServerMessages=1\r\n"
    "LogFile=/tmp/l.log\r\n\r\n"
    "[LSP2]\r\nServerName=stale\r\nServerPath=old\r\n\r\n";

}  // namespace

using ProjectSettings = ProjectFolder;

// The file is read into a project and written back over itself, so a key that the writer drops,
// moves or formats differently shows up as a changed byte. The [LSP2] section must come through as
// well, although Count=2 leaves it outside the list.
TEST_F(ProjectSettings, SaveOverTheFileKeepsItByteForByte) {
    const QByteArray fixture = Utf16Bom(QString::fromUtf8(kSettings));
    Put(QStringLiteral("p.qvpcfg"), fixture);
    TQvProject p;
    p.FName = P(QStringLiteral("p.qvproj"));
    // The extras carry values that the test reads from here and not from the project, such as
    // Profile and LastActive.
    ProjectFiles::TSettingsExtras x;
    {
        // This ini ends with its block. The writing half below opens its own, so nothing held in
        // memory by the reader can stand in for what is on the disk.
        auto ini = ProjectFiles::OpenSettings(P(QStringLiteral("p.qvpcfg")));
        ProjectFiles::ReadSettings(*ini, p, x);
    }
    // An assertion that stops the test, because the next lines index the list. Three server
    // sections are in the file and Count=2 ends the reading before the stale one.
    ASSERT_EQ(p.FLSPServerList.size(), 2u);
    // The value A=1;"B=x y" is split at the semicolon. The quotes go and the blank inside them
    // stays, and the writer has to put the quotes back for the byte comparison to hold.
    EXPECT_EQ(p.FLSPServerList[0]->LSPEnvironment, (QStringList{"A=1", "B=x y"}));
    // The stored .c|.cpp| ends in a bar, which must not produce an empty third extension.
    EXPECT_EQ(p.FLSPServerList[0]->LSPExtensions, (QStringList{".c", ".cpp"}));
    EXPECT_TRUE(p.FLSPServerList[1]->LSPSocketClient);
    EXPECT_EQ(p.FCompileFiles, (QStringList{"a.c", "b.c"}));
    // The file holds ./src and the project holds the full path. Writing has to turn it back into
    // the relative form.
    EXPECT_EQ(p.FDefaultRootDir, P(QStringLiteral("src")));
    // The bar ends an entry, while the semicolon belongs to the entry's own text. One folder with
    // two extensions is therefore one list item, and its path stays relative here, unlike the root
    // folder above.
    EXPECT_EQ(p.FSyncFolderList, QStringList{"./notes=.txt;.md"});
    EXPECT_EQ(p.FMarkProjectFilesColor, 255u);
    EXPECT_EQ(x.Profile, 1);
    EXPECT_EQ(x.LastActive, P(QStringLiteral("src/main.cpp")));
    EXPECT_EQ(p.FVersion, 6);
    {
        auto ini = ProjectFiles::OpenSettings(P(QStringLiteral("p.qvpcfg")));
        ProjectFiles::WriteSettings(*ini, p, true);
        // LastActive lives in the extras, so it is handed over separately. Both write calls work
        // on the same ini before it is flushed.
        ProjectFiles::WriteClosingKeys(*ini, p, x.LastActive, true);
        // The comparison below reads the file from the disk, so the changes must be flushed before
        // this block ends.
        ini->UpdateFile();
    }
    const QByteArray out = Get(QStringLiteral("p.qvpcfg"));
    // On a mismatch the output is shown as text: the two BOM bytes are skipped, and the remaining
    // byte count is halved because a UTF-16 unit takes two bytes.
    EXPECT_EQ(out, fixture) << QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData() + 2),
                                                   (out.size() - 2) / 2)
                                   .toStdString();
}

TEST_F(ProjectSettings, ReadersDefaults) {
    // Most keys are left out on purpose, so the values checked below come from the readers.
    // Count=3 promises one server more than the file has names for.
    Put(QStringLiteral("p.qvpcfg"),
        Utf16Bom(QStringLiteral("[Compiler]\r\nFiles=||x\r\n[Options]\r\nRootPath=./r\r\n[LSP]\r\nCount=3\r\n"
                                "[LSP0]\r\nServerName=a\r\nCommandline=0\r\n[LSP1]\r\nServerName=b\r\n[LSP2]\r\n"
                                "ServerPath=no name ends the list\r\n")));
    TQvProject p;
    p.FName = P(QStringLiteral("p.qvproj"));
    ProjectFiles::TSettingsExtras x;
    auto ini = ProjectFiles::OpenSettings(P(QStringLiteral("p.qvpcfg")));
    ProjectFiles::ReadSettings(*ini, p, x);
    // Splitting ||x at the bars gives two empty parts and x, and the empty parts are dropped.
    EXPECT_EQ(p.FCompileFiles, QStringList{"x"});
    // A file without a version reads as 1, which differs from the 0 that a cleared project holds.
    EXPECT_EQ(p.FVersion, 1);
    EXPECT_EQ(x.FolderLevel, 1);
    EXPECT_EQ(p.FMarkProjectFilesColor, kDefaultMarkProjectFilesColor);
    EXPECT_EQ(p.FConvertFromEncodeIndex, 4);
    EXPECT_EQ(p.FConvertToEncodeIndex, 1);
    // The third section has no ServerName, so the list ends at two despite Count=3. The assertion
    // guards the indexing that follows.
    ASSERT_EQ(p.FLSPServerList.size(), 2u);
    const TLSPServerOptions& a = *p.FLSPServerList[0];
    EXPECT_FALSE(a.LSPCommandline);
    EXPECT_TRUE(a.LSPSocketServer);  // no transport read: the server connects to us
    EXPECT_EQ(a.LSPPort, 2080);
    EXPECT_TRUE(a.LSPLogCommunication);
    // No folders of its own: the project's root folder, not the section's name.
    EXPECT_EQ(a.LSPPathList, P(QStringLiteral("r")));
    // The second server has no Commandline key and gets the command line as its transport. The
    // first one switched it off with an explicit 0.
    EXPECT_TRUE(p.FLSPServerList[1]->LSPCommandline);
    EXPECT_TRUE(p.FLSPShowHints);

    TQvProject q;
    q.FName = P(QStringLiteral("q.qvproj"));
    Put(QStringLiteral("q.qvpcfg"), Utf16Bom(QStringLiteral("[LSP]\r\nCount=1\r\n[LSP0]\r\nServerName=a\r\n")));
    auto ini2 = ProjectFiles::OpenSettings(P(QStringLiteral("q.qvpcfg")));
    ProjectFiles::ReadSettings(*ini2, q, x);
    // This file has no RootPath either, so the path list falls back to the folder the project lies
    // in. In the first project ./r was there to be used.
    EXPECT_EQ(q.FLSPServerList[0]->LSPPathList, Dir.path());
}

// Clear does not bring back a freshly built project: names, lists and the version are emptied,
// while the conversion and save settings keep what was set.
TEST(ProjectModel, CreateAndClear) {
    TQvProject p;
    EXPECT_EQ(p.FMarkProjectFilesColor, kDefaultMarkProjectFilesColor);
    EXPECT_TRUE(p.FLSPShowErrors && p.FLSPShowHints && p.FLSPShowInformation && p.FLSPShowWarnings);
    p.FName = QStringLiteral("/x.qvproj");
    p.FCompiler = QStringLiteral("cc");
    p.FFileList << QStringLiteral("/a");
    // 3 differs from the 4 that the reader uses as its default, so a Clear that loaded that
    // default would be noticed.
    p.FConvertFromEncodeIndex = 3;
    p.FSaveAllFilesBeforeBuild = true;
    p.FVersion = 6;
    p.FLSPServerList.push_back(std::make_unique<TLSPServerOptions>());
    p.Clear();
    EXPECT_TRUE(p.FName.isEmpty() && p.FCompiler.isEmpty() && p.FFileList.isEmpty() && p.FLSPServerList.empty());
    EXPECT_EQ(p.FVersion, 0);
    EXPECT_EQ(p.FConvertFromEncodeIndex, 3);  // presets stay
    EXPECT_TRUE(p.FSaveAllFilesBeforeBuild);
}
