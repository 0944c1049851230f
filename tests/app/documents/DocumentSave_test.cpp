// Saving, backups, the save questions, closing and new documents, on tab groups of a test window with the
// dialogs and questions answered by the test.
#include "QvMemoControl/control/commands/QvMemoBackup.h"
#include "tests/support/TestFiles.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/PasswordDocument.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "common/QvMRUList.h"
#include "platform/AnsiCodePage.h"
#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A folder nobody may write to; root ignores permissions, so it gets the immutable flag instead.
bool SetFolderWritable(const QString& Folder, bool Writable) {
    // QProcess::execute gives back the exit code, or a negative value when chattr can't be
    // started, so a missing tool or a file system without the flag comes back as false and stops
    // Lock at its assertion.
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"), {Writable ? QStringLiteral("-i") : QStringLiteral("+i"), Folder}) == 0;
    // 0x7700 is read, write and enter for owner and user, 0x5500 the same without write. A
    // folder's write permission governs the making, renaming and removing of entries; files
    // already inside keep their own permissions.
    return QFile::setPermissions(Folder, Writable ? QFileDevice::Permissions(0x7700) : QFileDevice::Permissions(0x5500));
}

// A small tmpfs mounted at Folder for the test (where the test may mount, as root), unmounted when it goes.
struct TSmallTmpfs {
    // The path in the file system's own bytes, as mount and umount2 take it; kept because the
    // destructor needs it again.
    QByteArray Point;
    // False where the mount was refused. Tests look at it first and skip, and the destructor then
    // leaves the folder alone.
    bool Mounted = false;
    // The system's reason for a refused mount, shown in the skip message; empty when the mount
    // worked.
    QString Error;
    explicit TSmallTmpfs(const QString& Folder) : Point(QFile::encodeName(Folder)) {
        // A mount needs an existing folder to sit on.
        QDir().mkpath(Folder);
        // 64k is 65536 bytes: room for the few bytes of the starting file, too little for the
        // 200001 bytes the full-disk test saves.
        Mounted = ::mount("tmpfs", Point.constData(), "tmpfs", 0, "size=64k") == 0;
        // errno has to be read straight after the failed call, before another call can change it.
        if (!Mounted) Error = QString::fromLocal8Bit(std::strerror(errno));
    }
    // A remount changes the flags and keeps the contents, so a test writes its file first and
    // calls this afterwards.
    bool RemountReadOnly() const { return ::mount("tmpfs", Point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }
    ~TSmallTmpfs() {
        // MNT_DETACH takes the mount out of the tree even if something on it is still open. The
        // object is a local of the test body, so this runs before the fixture's temporary folder
        // is deleted, which a live mount inside it would hinder.
        if (Mounted) ::umount2(Point.constData(), MNT_DETACH);
    }
};

// Cmd holds plain pointers to the tab groups, the settings and both lists. Members are destroyed
// in reverse order of declaration, so Cmd has to stay declared after all of these, and Dir before
// them, since their files are in it.
class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Each test gets its own settings file in the temporary folder, so a value written by one
        // test can't reach the next.
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath(QStringLiteral("settings.ini")), 1200);
        MRU.SetFilename(Dir.filePath(QStringLiteral("mru.txt")));
        Closed.SetFilename(Dir.filePath(QStringLiteral("closed.txt")));
        for (auto& g : Groups) g = std::make_unique<QTabWidget>();
        // The tab groups stay owned by the fixture; the commands get bare pointers. Tests use
        // groups 0 and 3 to show that a command works across groups.
        for (int i = 0; i < 6; ++i) Cmd.PageControls[std::size_t(i)] = Groups[std::size_t(i)].get();
        // A test that replaces Ini must set this pointer again, because the old settings object is
        // destroyed by the replacement.
        Cmd.Settings = Ini.get();
        Cmd.MRU = &MRU;
        Cmd.MRUClosed = &Closed;
        // Answers are taken from the front, one for each question. With none left the answer is
        // Cancel, so a question a test didn't expect changes no file and still shows up in
        // Questions.
        Cmd.Prompt = [this](const QString&, const QString& Text, int) {
            Questions << Text;
            return Answers.isEmpty() ? mrCancel : Answers.takeFirst();
        };
        // The state is recorded before it is changed, so Dialogs holds what the program proposed,
        // not what the test chose. An empty SaveAsNames stands for a cancelled dialog.
        Cmd.ExecuteSave = [this](TSaveDialogState& D, bool) {
            Dialogs << D;
            if (SaveAsNames.isEmpty()) return false;
            D.FileName = SaveAsNames.takeFirst();
            if (SaveAsCodePage) D.CodePage = SaveAsCodePage;
            // An empty name in the queue also counts as cancelled, so one dialog in a series can
            // be refused while later ones are answered.
            return !D.FileName.isEmpty();
        };
        Cmd.ShowMessage = [this](const QString& T) { Messages << T; };
        Cmd.SetWindowCaption = [this](const QString& C) { Caption = C; };
    }
    // A folder left locked would keep QTemporaryDir from deleting its contents. TearDown runs
    // after a failed assertion too, so the unlocking doesn't depend on the test reaching its end.
    void TearDown() override {
        for (const QString& f : Locked) SetFolderWritable(f, true);
    }

    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // Opens a file into a new tab of Group as the documents do (automatic encoding).
    TQvMemo* Open(const QString& File, int Group = 0) {
        TQvMemo* m = Cmd.CreateDocumentTab(Groups[std::size_t(Group)].get(), QFileInfo(File).fileName());
        // Has to be set before the load, which puts the encoding it found in its place: tests read
        // back 65001 or 1200 afterwards.
        m->Lines()->SetCodePage(50001);
        // A name without a file gives an empty, unmodified document. The tests of never-saved
        // names and of closing use this and create no file.
        if (QFileInfo::exists(File)) m->Lines()->LoadFromFile(File, true, nullptr);
        // The mark is kept twice, in the lines and in the memo. The load sets the one in the
        // lines, so it is copied here to make both agree.
        m->SetUseBOM(m->Lines()->UseBOM());
        m->SetFilePath(File);
        // Cleared after everything else, so that a document counts as modified only once the test
        // edits it.
        m->SetModified(false);
        return m;
    }
    // Replaces a document's text keeping its break style, and marks it modified (what typing would do).
    static void Edit(TQvMemo* M, const QString& Text) {
        M->Lines()->SetTextStr(Text);
        // The state is set outright, so saving and closing see a changed document whatever
        // SetTextStr does to it.
        M->SetModified(true);
    }
    void Lock(const QString& Folder) {
        // A failed assertion in a helper leaves the helper, not the test. The folder is then not
        // in Locked, and TearDown doesn't try to unlock it.
        ASSERT_TRUE(SetFolderWritable(Folder, false));
        Locked << Folder;
    }

    // Declared first and so destroyed last, after the objects whose files are in it.
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    TQvMRUList MRU, Closed;
    std::array<std::unique_ptr<QTabWidget>, 6> Groups;
    TDocumentCommands Cmd;
    // Replies for Prompt, used up from the front. Tests assign the whole list before a step, which
    // also drops replies left over from an earlier one.
    QList<int> Answers;
    QStringList Questions, SaveAsNames, Messages, Locked;
    QList<TSaveDialogState> Dialogs;
    QString Caption;
    int SaveAsCodePage = 0;  // the encoding chosen in the name dialog, 0: as offered
};

}  // namespace

// ---- Backups

TEST(Backups, NamesCarryTheTimeWithMillisecondsWithoutLeadingZeros) {
    // Seconds are padded and milliseconds are not: 9 s is written 09, 7 ms is written 7. The time
    // goes before the last extension only, so a.b.txt becomes a.b_(...).txt, and a name without a
    // dot gets it at the end.
    const QDateTime t(QDate(2024, 5, 3), QTime(14, 5, 9, 250));
    struct {
        const char* File;
        QDateTime When;
        bool Bak;
        const char* Name;
    } const cases[] = {
        {"/w/index.html", t, true, "index_(qv-quillon_2024-05-03 14.05.09.250).html.bak"},
        {"/w/index.html", t, false, "index_(qv-quillon_2024-05-03 14.05.09.250).html"},
        {"/w/a.b.txt", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 7)), false, "a.b_(qv-quillon_2024-01-02 03.04.05.7).txt"},
        {"/w/Makefile", t, false, "Makefile_(qv-quillon_2024-05-03 14.05.09.250)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QvMemoBackup::BackupName(QString::fromLatin1(c.File), c.When, c.Bak), QString::fromLatin1(c.Name));
}

TEST(Backups, RotationKeepsThreeAndNeverDropsTheNewest) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.txt"));
    ASSERT_TRUE(WriteTestFile(file, "v0"));
    // Same second, milliseconds 9, 10 and 100: by name ".10" and ".100" sort before ".9".
    const QDateTime base(QDate(2024, 5, 3), QTime(14, 5, 9, 0));
    // The fourth backup pushes one out. By time that is the one of 9 ms; sorted as text, ".10"
    // would come first and be deleted, while ".9" would pass for the newest.
    const int ms[] = {9, 10, 100, 200};
    QStringList made;
    for (int i = 0; i < 4; ++i) {
        // Every round writes other contents, so a backup can be told by its bytes as well as by
        // its name.
        ASSERT_TRUE(WriteTestFile(file, "v" + QByteArray::number(i)));
        // The time is passed in instead of taken from the clock, which fixes the names and their
        // order however fast the loop runs.
        made << QFileInfo(QvMemoBackup::MakeBackup(file, false, QString(), nullptr, base.addMSecs(ms[i]))).fileName();
    }
    // Carries the marker but no readable time. It is written after the last rotation, so what it
    // checks is that the listing leaves it out and doesn't touch it.
    WriteTestFile(dir.filePath(QStringLiteral("doc_(qv-quillon_not a time).txt")), "x");
    const QStringList left = QvMemoBackup::ExistingBackups(dir.path(), file, false);
    // The list is in order of time, oldest first, and ends with the newest backup.
    EXPECT_EQ(left, (QStringList{made[1], made[2], made[3]}));
    EXPECT_EQ(ReadTestFile(dir.filePath(made[3])), "v3");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("doc_(qv-quillon_not a time).txt"))));
    EXPECT_EQ(ReadTestFile(file), "v3");  // the original stays in place
}

TEST(Backups, FolderRules) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.txt"));
    // An empty setting means the document's own folder; a bare name means a subfolder of it, which
    // is created on the way; an existing absolute folder is taken as it stands.
    EXPECT_EQ(QvMemoBackup::BackupFolderFor(file, QString(), nullptr), dir.path());
    EXPECT_EQ(QvMemoBackup::BackupFolderFor(file, QStringLiteral("bak"), nullptr), dir.filePath(QStringLiteral("bak")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("bak"))).isDir());
    EXPECT_EQ(QvMemoBackup::BackupFolderFor(file, dir.path(), nullptr), dir.path());
    QString reported;
    // With a callback, a missing absolute folder is reported and the result is empty, so the
    // caller can tell that there is no place for the backup.
    EXPECT_EQ(QvMemoBackup::BackupFolderFor(file, QStringLiteral("/no/such/old"), [&](const QString& f) { reported = f; }),
              QString());
    EXPECT_EQ(reported, QStringLiteral("/no/such/old"));
    // Without a callback, the last part of the missing path becomes a folder beside the document:
    // "/no/such/old" gives "old" there.
    EXPECT_EQ(QvMemoBackup::BackupFolderFor(file, QStringLiteral("/no/such/old"), nullptr), dir.filePath(QStringLiteral("old")));
}

// ---- Save

TEST_F(Documents, SaveKeepsEncodingMarkAndBreaksAndKeepsBackups) {
    // Explicit lengths are needed where the bytes hold zeros, since a plain literal would end at
    // the first one. The second case has no mark and LF breaks, and must gain neither a mark nor
    // CR.
    struct {
        const char* Name;
        QByteArray Bytes;
        QString NewText;
        QByteArray Expected;
    } const cases[] = {
        {"u16.txt", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10), QStringLiteral("x\r\ny"), QByteArray("\xFF\xFE" "x\0\r\0\n\0y\0", 10)},
        {"u8.txt", QByteArray("caf\xc3\xa9\nz"), QStringLiteral("\u00e9t\u00e9\nz"), QByteArray("\xc3\xa9t\xc3\xa9\nz")},
    };
    // Read at each save, so it has to be on before the loop for both files to get their backup.
    Ini->WriteBool(QStringLiteral("Save"), QStringLiteral("Backup"), true);
    for (const auto& c : cases) {
        const QString file = Path(QString::fromLatin1(c.Name));
        ASSERT_TRUE(WriteTestFile(file, c.Bytes));
        TQvMemo* m = Open(file);
        Edit(m, c.NewText);
        ASSERT_TRUE(Cmd.FileSaveCurrent(m)) << c.Name;
        EXPECT_EQ(ReadTestFile(file), c.Expected) << c.Name;
        EXPECT_FALSE(m->Modified());
        // Two separate states: a save clears the first and sets the second, which remembers that
        // the document was changed and then saved.
        EXPECT_TRUE(m->ModifiedAndSaved());
        const QStringList backups = QvMemoBackup::ExistingBackups(Dir.path(), file, false);
        // Both documents keep their backups in the same folder, so one for each shows that the
        // listing goes by document.
        ASSERT_EQ(backups.size(), 1) << c.Name;
        // The backup holds the bytes from before the save, mark and breaks included.
        EXPECT_EQ(ReadTestFile(Path(backups[0])), c.Bytes) << c.Name;
    }
    EXPECT_TRUE(Dialogs.isEmpty());
}

TEST_F(Documents, ReadOnlyFileTurnsSaveIntoSaveAsUnlessOverwriteIsOn) {
    const QString file = Path(QStringLiteral("ro.txt"));
    ASSERT_TRUE(WriteTestFile(file, "old\r\n"));
    // Takes the write permission from the file alone; the folder stays writable.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    TQvMemo* m = Open(file);
    Edit(m, QStringLiteral("new\r\n"));
    EXPECT_FALSE(Cmd.FileSaveCurrent(m));  // dialog cancelled
    ASSERT_EQ(Dialogs.size(), 1);
    // The dialog is offered the bare file name, without its folder.
    EXPECT_EQ(Dialogs[0].FileName, QStringLiteral("ro.txt"));
    EXPECT_EQ(ReadTestFile(file), "old\r\n");
    EXPECT_TRUE(m->Modified());

    // The same document is saved again with the setting on. It is still modified after the
    // cancelled dialog, so there is something to write.
    Ini->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("OverwriteReadOnly"), true);
    EXPECT_TRUE(Cmd.FileSaveCurrent(m));
    EXPECT_EQ(ReadTestFile(file), "new\r\n");
    // Writing over a read-only file must not make it writable: the file has the new text and still
    // no write permission.
    EXPECT_FALSE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
}

TEST_F(Documents, UnwritableFolderLosesNothingAndOffersAnotherName) {
    const QString folder = Path(QStringLiteral("locked"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/doc.txt");
    ASSERT_TRUE(WriteTestFile(file, "keep me\n"));
    TQvMemo* m = Open(file);
    Edit(m, QStringLiteral("typed\n"));
    // Locked only after the file was written and opened, since a new file could not be made in the
    // folder afterwards.
    Lock(folder);

    // Save: the write fails, the reason is shown, Save As is offered and cancelled.
    EXPECT_FALSE(Cmd.FileSaveCurrent(m));
    EXPECT_EQ(ReadTestFile(file), "keep me\n");
    EXPECT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(m->Modified());
    // A cancelled Save As leaves the document on its old name and modified, so the typed text can
    // still be saved elsewhere.
    EXPECT_EQ(m->FilePath(), file);

    // Save As into the same locked folder fails too: old name, still modified.
    SaveAsNames << folder + QStringLiteral("/other.txt");
    EXPECT_FALSE(Cmd.SaveFileAs(QString(), false, false, m));
    // The new name may be taken over only once the write has worked. Taken earlier, it would leave
    // the document pointing at a file that doesn't exist.
    EXPECT_EQ(m->FilePath(), file);
    EXPECT_TRUE(m->Modified());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/other.txt")));

    // Save As elsewhere takes the new name.
    const QString elsewhere = Path(QStringLiteral("saved.txt"));
    SaveAsNames << elsewhere;
    EXPECT_TRUE(Cmd.SaveFileAs(QString(), false, false, m));
    EXPECT_EQ(m->FilePath(), elsewhere);
    EXPECT_EQ(ReadTestFile(elsewhere), "typed\n");
    EXPECT_FALSE(m->Modified());
    // The newest entry of the recent list is at index 0.
    EXPECT_EQ(MRU.Strings().Get(0), elsewhere);
    EXPECT_EQ(Caption, QStringLiteral("Quillon - ") + elsewhere);
}

TEST_F(Documents, SaveCopyAsLeavesTheDocumentAlone) {
    const QString file = Path(QStringLiteral("c.txt"));
    ASSERT_TRUE(WriteTestFile(file, "one\r\n"));
    TQvMemo* m = Open(file);
    Edit(m, QStringLiteral("two\r\n"));
    SaveAsNames << Path(QStringLiteral("copy.txt"));
    // Takes no document and works on the active one, the only tab here. The copy has the edited
    // text, yet the document keeps its path and stays modified, because its own file still has the
    // old text.
    Cmd.SaveFileCopy();
    EXPECT_EQ(ReadTestFile(Path(QStringLiteral("copy.txt"))), "two\r\n");
    EXPECT_EQ(ReadTestFile(file), "one\r\n");
    EXPECT_EQ(m->FilePath(), file);
    EXPECT_TRUE(m->Modified());
}

TEST_F(Documents, ProtectedDocumentIsNeverWrittenInClear) {
    const QString file = Path(QStringLiteral("p.txt"));
    ASSERT_TRUE(WriteTestFile(file, "secret text\r\n"));
    TQvMemo* m = Open(file);
    SaveAsNames << Path(QStringLiteral("p.qvc"));
    // Returns whether the input was to be masked, so asking for the password in a readable field
    // counts as cancelled and fails the test.
    Cmd.InputBox = [](const QString&, const QString&, QString& v, bool masked) {
        v = QStringLiteral("pw");
        return masked;
    };
    ASSERT_TRUE(Cmd.SaveFileAsEncrypted());
    EXPECT_EQ(m->FilePath(), Path(QStringLiteral("p.qvc")));
    Edit(m, QStringLiteral("more secret\r\n"));
    // An ordinary save after the encrypted one: the document itself remembers that it is
    // protected, and the password isn't asked for through the save dialog.
    ASSERT_TRUE(Cmd.FileSaveCurrent(m));
    SaveAsNames << Path(QStringLiteral("p2.qvc"));
    ASSERT_TRUE(Cmd.SaveFileAs(QString(), false, false, m));
    SaveAsNames << Path(QStringLiteral("p3.qvc"));
    Cmd.SaveFileCopy();
    // Save, Save As and Save Copy each wrote one of these after the edit, so all three decrypt to
    // the same text; the first file had held the earlier text until it was saved again.
    for (const char* n : {"p.qvc", "p2.qvc", "p3.qvc"}) {
        const QByteArray bytes = ReadTestFile(Path(QString::fromLatin1(n)));
        EXPECT_TRUE(bytes.startsWith(PasswordDocument::Header(cfCrypt512))) << n;
        EXPECT_FALSE(bytes.contains("secret")) << n;
        QByteArray plain;
        ASSERT_TRUE(PasswordDocument::DecryptDocument(bytes, "pw", plain));
        EXPECT_EQ(plain, "more secret\r\n") << n;
    }

    // Text that did not read back exactly is never saved over its file.
    const QByteArray before = ReadTestFile(Path(QStringLiteral("p2.qvc")));
    // Puts the document in the state of one whose text did not read back exactly. The save must
    // then fail and leave the file's bytes alone, although the document is modified and has its
    // password.
    PasswordDocument::SetKeyVerified(m, false);
    Edit(m, QStringLiteral("garbage\r\n"));
    EXPECT_FALSE(Cmd.FileSaveCurrent(m));
    EXPECT_EQ(ReadTestFile(Path(QStringLiteral("p2.qvc"))), before);
}

// ---- Save All and the questions

TEST_F(Documents, SaveAllSavesEachAndAsksANameForNeverSaved) {
    const QString a = Path(QStringLiteral("a.txt")), b = Path(QStringLiteral("b.txt"));
    WriteTestFile(a, "a");
    WriteTestFile(b, "b");
    TQvMemo* ma = Open(a);
    // No such file exists, so the document starts empty. The leading asterisk marks a name that
    // was never saved; the dialog is offered the name without it.
    TQvMemo* mn = Open(QStringLiteral("*New1.txt"));
    // In another group, so that Save All has to go beyond the first one.
    TQvMemo* mb = Open(b, 3);
    Edit(ma, QStringLiteral("A"));
    Edit(mn, QStringLiteral("N"));
    Edit(mb, QStringLiteral("B"));
    // A cancelled name dialog does not make the result false; that document simply stays modified
    // while the other two are written.
    EXPECT_TRUE(Cmd.SaveAllFiles());  // the name dialog is cancelled
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Save As"));
    EXPECT_EQ(Dialogs[0].FileName, QStringLiteral("New1.txt"));
    EXPECT_EQ(ReadTestFile(a), "A");
    EXPECT_EQ(ReadTestFile(b), "B");
    EXPECT_TRUE(mn->Modified());
    EXPECT_FALSE(ma->Modified());
    // Save All adds nothing to the recent files, unlike Save As.
    EXPECT_EQ(MRU.Strings().Count(), 0);
}

TEST_F(Documents, ClosingAModifiedDocumentAsksAndEachAnswerDoesItsPart) {
    // Yes writes the file and puts it in both lists. No closes without writing, so the file goes
    // to the closed list but not to the recent one. Cancel changes nothing.
    struct {
        int Answer;
        bool Closed, Saved, InRecent, InClosed;
    } const cases[] = {
        {mrYes, true, true, true, true},
        {mrNo, true, false, false, true},
        {mrCancel, false, false, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name in each round, so that finding it in a list can't be due to an earlier round.
        const QString file = Path(QStringLiteral("close%1.txt").arg(++n));
        WriteTestFile(file, "old");
        TQvMemo* m = Open(file);
        Edit(m, QStringLiteral("new"));
        Answers = {c.Answer};
        Questions.clear();
        const int before = Groups[0]->count();
        // With three nulls the current tab is closed, here the one just opened.
        EXPECT_EQ(Cmd.ClosePage(nullptr, nullptr, nullptr), c.Closed) << n;
        EXPECT_EQ(Questions.size(), 1) << n;
        EXPECT_EQ(Groups[0]->count(), c.Closed ? before - 1 : before) << n;
        EXPECT_EQ(ReadTestFile(file), c.Saved ? QByteArray("new") : QByteArray("old")) << n;
        EXPECT_EQ(MRU.Strings().IndexOf(file) >= 0, c.InRecent) << n;
        EXPECT_EQ(Closed.Strings().IndexOf(file) >= 0, c.InClosed) << n;
    }
}

TEST_F(Documents, CloseAllYesToAllNoToAllAndCancelAcrossGroups) {
    // Makes one file holding "old" with a modified document over it, so each file shows by its
    // contents whether its document was saved.
    auto make = [&](const char* name, int group) {
        const QString f = Path(QString::fromLatin1(name));
        WriteTestFile(f, "old");
        TQvMemo* m = Open(f, group);
        Edit(m, QStringLiteral("new"));
        return f;
    };
    // Each run has two documents in group 0 and one in group 3. In the third case No covers the
    // first and Yes to All the other two: two questions, two files saved. In the fourth, Cancel
    // ends the questions for group 0 after one, and group 3 adds the second.
    struct {
        QList<int> Answers;
        int Questions;
        bool Result;
        int Saved;  // files now holding "new"
    } const cases[] = {
        {{mrYesToAll}, 1, true, 3},
        {{mrNoToAll}, 1, true, 0},
        {{mrNo, mrYesToAll}, 2, true, 2},
        // Cancel in group 0 still asks about group 3, and nothing closes.
        {{mrCancel, mrNo}, 2, false, 0},
    };
    int run = 0;
    for (const auto& c : cases) {
        ++run;
        const QString p = QStringLiteral("r%1").arg(run);
        const QStringList files{make(qPrintable(p + QStringLiteral("a.txt")), 0),
                                make(qPrintable(p + QStringLiteral("b.txt")), 0),
                                make(qPrintable(p + QStringLiteral("c.txt")), 3)};
        Answers = c.Answers;
        Questions.clear();
        EXPECT_EQ(Cmd.CloseAllDocumentTabs(false, false, false), c.Result) << run;
        EXPECT_EQ(Questions.size(), c.Questions) << run;
        int saved = 0;
        // The comparison counts as 1 or 0, so this adds up the files that now hold the new text.
        for (const QString& f : files) saved += ReadTestFile(f) == "new";
        EXPECT_EQ(saved, c.Saved) << run;
        EXPECT_EQ(Cmd.AnyDocuments(), !c.Result) << run;
        if (!c.Result) {
            // The cancelled run left its tabs open. They are closed without saving so that the
            // test ends with no documents, which the caption below depends on.
            Answers = {mrNoToAll};
            ASSERT_TRUE(Cmd.CloseAllDocumentTabs(false, false, false));
        }
    }
    EXPECT_EQ(Caption, QStringLiteral("Quillon"));
}

TEST_F(Documents, LastCloseMinimisesOrClosesTheProgram) {
    int closed = 0, minimised = 0;
    Cmd.CloseProgram = [&] { ++closed; };
    Cmd.MinimizeProgram = [&] { ++minimised; };
    // Neither file exists and neither document is modified, so the closes below ask nothing and
    // just the number of tabs matters.
    Ini->WriteBool(QStringLiteral("Customize"), QStringLiteral("CloseOnNoFiles"), true);
    Open(Path(QStringLiteral("x.txt")));
    Open(Path(QStringLiteral("y.txt")));
    Cmd.ClosePage(nullptr, nullptr, nullptr);
    // One tab is still open after the first close; the setting acts when the last one goes.
    EXPECT_EQ(closed, 0);
    Cmd.ClosePage(nullptr, nullptr, nullptr);
    EXPECT_EQ(closed, 1);
    // Both settings are on from here. Minimising then takes precedence: its counter goes up and
    // the closing one stays at 1.
    Ini->WriteBool(QStringLiteral("Customize"), QStringLiteral("MinimizeNoFiles"), true);
    Open(Path(QStringLiteral("z.txt")));
    Cmd.ClosePage(nullptr, nullptr, nullptr);
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(Documents, CloseAllButActiveAsksAboutTheActiveOneToo) {
    TQvMemo* a = Open(Path(QStringLiteral("k1.txt")));
    Open(Path(QStringLiteral("k2.txt")));
    // The document opened last would otherwise be current; the modified one has to be the active
    // one for this case.
    Groups[0]->setCurrentIndex(0);
    Edit(a, QStringLiteral("x"));
    Answers = {mrNo};
    EXPECT_TRUE(Cmd.CloseAllDocumentTabsIn(0, ctoAllButActive, false, false));
    // The second document is unmodified, so the single question is about the active one, even
    // though its tab stays open.
    EXPECT_EQ(Questions.size(), 1);
    ASSERT_EQ(Groups[0]->count(), 1);
    EXPECT_EQ(TDocumentCommands::PageMemo(Groups[0]->widget(0)), a);
}

// ---- New documents

TEST_F(Documents, FileNewNamesAndEncodings) {
    EXPECT_EQ(Groups[0]->count(), 0);
    Cmd.FileNewClick();
    EXPECT_EQ(Cmd.ActiveMemo()->FilePath(), QStringLiteral("New1.txt"));
    // A new document takes its extension from the active one, so after this the next is New2.php
    // and not New2.txt.
    Cmd.ActiveMemo()->SetFilePath(QStringLiteral("/w/page.php"));
    Cmd.FileNewClick();
    EXPECT_EQ(Cmd.ActiveMemo()->FilePath(), QStringLiteral("New2.php"));
    EXPECT_EQ(Caption, QStringLiteral("Quillon - New2.php"));
    Cmd.NewMenuSelect(QStringLiteral(".nfo"), QString(), 0);
    EXPECT_EQ(Cmd.ActiveMemo()->FilePath(), QStringLiteral("New3.nfo"));
    // The .nfo type brings its own code page, 437, whatever the default for new documents is.
    EXPECT_EQ(Cmd.ActiveMemo()->Lines()->CodePage(), 437u);
    Ini->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("TypeUnix"), true);
    TQvMemo* u = Cmd.NewTextFile(QStringLiteral("n.txt"), 65001, false, false, false, QString(), false, nullptr, -1, false);
    EXPECT_EQ(u->Lines()->SysTextType(), sttUnix);
    // The code page passed in is used; the break style, passed as -1, comes from the setting
    // written just above.
    EXPECT_EQ(u->Lines()->CodePage(), 65001u);
    EXPECT_EQ(Groups[0]->count(), 4);
}

// Without stored settings a new document is UTF-8 without a mark with Unix breaks; stored settings keep their
// meaning, and a type chosen in the New document dialog (0 CR LF, 2 CR) is the document's whatever is stored.
TEST_F(Documents, NewDocumentFormatFromTheSettingsOrTheLinuxDefaults) {
    // A missing key and a stored 0 differ: with nothing stored the breaks are Unix, with
    // TypeUnix=0 alone they are Windows. A type from the dialog wins over both, as in the last
    // case, where 1 gives LF although TypeWin is stored.
    struct {
        const char* Name;
        QStringList Stored;  // [EditorMisc] key=value lines
        int FileType;        // -1: File > New
        int CodePage;        // 0: the ANSI code page
        bool Bom;
        TSysTextType Type;
    } const cases[] = {
        {"nothing stored", {}, -1, 65001, false, sttUnix},
        {"an older settings file", {"DefaultEncoding=0", "DefaultEncodingBOM=1", "TypeWin=1", "TypeUnix=0", "TypeMac=0"}, -1, 0, true, sttWindows},
        {"TypeUnix off alone", {"TypeUnix=0"}, -1, 65001, false, sttWindows},
        {"Mac stored", {"TypeMac=1", "DefaultEncoding=1200", "DefaultEncodingBOM=1"}, -1, 1200, true, sttMac},
        {"dialog CR LF, nothing stored", {}, 0, 65001, false, sttWindows},
        {"dialog CR, nothing stored", {}, 2, 65001, false, sttMac},
        {"dialog CR LF, TypeUnix stored", {"TypeUnix=1"}, 0, 65001, false, sttWindows},
        {"dialog CR, TypeUnix stored", {"TypeUnix=1"}, 2, 65001, false, sttMac},
        {"dialog LF, TypeWin stored", {"TypeWin=1", "TypeUnix=0"}, 1, 65001, false, sttUnix},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString file = Path(QStringLiteral("new%1.ini").arg(++n));
        // Written in the encoding that the settings object is then told to read, with its mark in
        // front.
        PutTestFile(file, "\xFF\xFE" + IniText::Encode(1200, "[EditorMisc]\r\n" + c.Stored.join("\r\n") + "\r\n"));
        Ini = std::make_unique<TMemIniFileW>(file, 1200);
        // The assignment above destroyed the previous settings object, so the commands must be
        // given the new one before they are used again.
        Cmd.Settings = Ini.get();
        TQvMemo* m = nullptr;
        // File > New takes encoding, mark and breaks from the settings. The dialog's way passes
        // its own encoding and no mark, and the type under test.
        if (c.FileType < 0) {
            Cmd.FileNewClick();
            m = Cmd.ActiveMemo();
        } else {
            m = Cmd.NewTextFile(QStringLiteral("d.txt"), 65001, false, false, false, QString(), false, nullptr, c.FileType, false);
        }
        ASSERT_TRUE(m) << c.Name;
        // A stored 0 ("System default") is the locale's encoding.
        EXPECT_EQ(m->Lines()->CodePage(), std::uint32_t(c.CodePage ? c.CodePage : NewDocumentDefaults::SystemTextCodePage())) << c.Name;
        EXPECT_EQ(m->UseBOM(), c.Bom) << c.Name;
        EXPECT_EQ(m->Lines()->SysTextType(), c.Type) << c.Name;
    }
}

TEST(PosToText, LinesColumnsAndTabs) {
    const QString t = QStringLiteral("ab\r\ncd\r\n\tef\ngh");
    struct {
        int Pos, Line, Column;
        const char* Text;
    } const cases[] = {
        {1, 0, 0, "ab"}, {2, 0, 1, "ab"}, {5, 1, 0, "cd"}, {9, 2, 0, " ef"}, {14, 3, 1, "gh"}, {15, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // Started at -1 so that an expected 0 must have been written by the function.
        int line = -1, col = -1;
        EXPECT_EQ(PosToText(c.Pos, line, col, t), QString::fromLatin1(c.Text)) << c.Pos;
        EXPECT_EQ(line, c.Line) << c.Pos;
        EXPECT_EQ(col, c.Column) << c.Pos;
    }
}

// A file whose bytes did not read back unchanged is never written over without a question (and an automatic
// save never writes it); characters the code page cannot hold are asked about, with UTF-8 offered.
TEST_F(Documents, SavesThatWouldChangeBytesAskFirst) {
    {   // UTF-8 keeps its broken bytes: a save writes them back beside the edit, and asks nothing
        const QString kept = Path(QStringLiteral("kept.txt"));
        // FF and FE can't occur in UTF-8, so these are the two bytes the document keeps as they
        // are. They are counted apart from decode failures, and it is the failures that lead to a
        // question.
        ASSERT_TRUE(WriteTestFile(kept, "caf\xC3\xA9 \xFF\xFE ok\r\n"));
        TQvMemo* k = Open(kept);
        ASSERT_EQ(int(k->Lines()->CodePage()), 65001);
        ASSERT_EQ(k->Lines()->KeptBytes(), 2);
        ASSERT_EQ(k->Lines()->DecodeFailures(), 0);
        // The new text is built from the line as read, so the kept bytes go through the edit and
        // must come out again in front of the added letter.
        Edit(k, k->Lines()->Get(0) + QStringLiteral("\u00E9\r\n"));
        EXPECT_TRUE(Cmd.FileSaveCurrent(k));
        EXPECT_TRUE(Questions.isEmpty());
        EXPECT_EQ(ReadTestFile(kept), QByteArray("caf\xC3\xA9 \xFF\xFE ok\xC3\xA9\r\n"));
    }
    const QString file = Path(QStringLiteral("bad.txt"));
    // The length of 11 stops right after the c, so the second byte of its unit is absent: 2 bytes
    // of mark, 8 for "ab" and the break, and 1 left over.
    const QByteArray bytes("\xFF\xFE" "a\0b\0\r\0\n\0c\0x", 11);  // UTF-16 with a cut last unit
    ASSERT_TRUE(WriteTestFile(file, bytes));
    TQvMemo* m = Open(file);
    ASSERT_EQ(int(m->Lines()->CodePage()), 1200);
    ASSERT_EQ(m->Lines()->DecodeFailures(), 1);

    EXPECT_FALSE(Cmd.SaveTextFile(m, false, true));  // automatic save: no question, no write
    EXPECT_TRUE(Questions.isEmpty());
    Answers = {mrCancel};
    EXPECT_FALSE(Cmd.FileSaveCurrent(m));
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(QStringLiteral("1 byte sequence(s)"))) << Questions[0].toStdString();
    EXPECT_TRUE(Questions[0].contains(QStringLiteral("code page 1200"))) << Questions[0].toStdString();
    Answers = {mrNo};                                  // another name: the dialog, cancelled here
    EXPECT_FALSE(Cmd.FileSaveCurrent(m));
    // The one dialog came from the answer No; Cancel before it opened none.
    EXPECT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(ReadTestFile(file), bytes);
    Answers = {mrYes};
    EXPECT_TRUE(Cmd.FileSaveCurrent(m));
    // The cut unit can't be written back as it was, so a confirmed save does change the bytes.
    EXPECT_NE(ReadTestFile(file), bytes);
    EXPECT_EQ(m->Lines()->DecodeFailures(), 0);        // the file now holds what the document holds
    Questions.clear();
    EXPECT_TRUE(Cmd.FileSaveCurrent(m));
    EXPECT_TRUE(Questions.isEmpty());

    const QString ansi = Path(QStringLiteral("ansi.txt"));
    ASSERT_TRUE(WriteTestFile(ansi, "plain\r\n"));
    m = Open(ansi);
    // The file is plain ASCII, so the narrow page is set by hand before the edit puts in
    // characters it can't hold.
    m->Lines()->SetCodePage(1252);
    Edit(m, QStringLiteral("\u65E5\u672C \u00E9\r\n"));
    Questions.clear();
    Answers = {mrCancel};
    EXPECT_FALSE(Cmd.FileSaveCurrent(m));
    ASSERT_EQ(Questions.size(), 1);
    // The two Chinese characters are counted; the accented letter exists in 1252 and is not.
    EXPECT_TRUE(Questions[0].startsWith(QStringLiteral("2 character(s)"))) << Questions[0].toStdString();
    EXPECT_EQ(ReadTestFile(ansi), "plain\r\n");
    // An automatic save gives up here as well, and the file keeps its text.
    EXPECT_FALSE(Cmd.SaveTextFile(m, false, true));
    EXPECT_EQ(ReadTestFile(ansi), "plain\r\n");
    Answers = {mrYes};                                 // in UTF-8 instead
    EXPECT_TRUE(Cmd.FileSaveCurrent(m));
    // Accepting UTF-8 changes the document's own code page, so later saves use it too.
    EXPECT_EQ(int(m->Lines()->CodePage()), 65001);
    EXPECT_EQ(ReadTestFile(ansi), QByteArray("\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9\r\n"));
    // UTF-8 instead has the mark a new document gets, whatever mark the 8-bit document was left with.
    for (const bool markSetting : {false, true}) {
        SCOPED_TRACE(markSetting ? "marks asked for" : "no marks");
        Ini->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("DefaultEncodingBOM"), markSetting);
        ASSERT_TRUE(WriteTestFile(ansi, "plain\r\n"));
        m = Open(ansi);
        m->Lines()->SetCodePage(1252);
        // Both flags are set to the opposite of the setting, so the expected mark can only come
        // from the setting.
        m->SetUseBOM(!markSetting);
        m->Lines()->SetUseBOM(!markSetting);
        Edit(m, QStringLiteral("\u65E5\r\n"));
        Answers = {mrYes};
        EXPECT_TRUE(Cmd.FileSaveCurrent(m));
        EXPECT_EQ(ReadTestFile(ansi), (markSetting ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + "\xE6\x97\xA5\r\n");
    }
}

// Save As into an 8-bit page asks only when that page cannot hold the text: Russian in Cyrillic (Windows) is
// written without a word, Chinese in it is asked about once.
TEST_F(Documents, SaveAsAnEightBitPageAsksOnlyWhenItCannotHoldTheText) {
    const QString file = Path(QStringLiteral("ru.txt"));
    const QString russian = QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!\n");
    ASSERT_TRUE(WriteTestFile(file, russian.toUtf8()));
    TQvMemo* m = Open(file);
    ASSERT_EQ(int(m->Lines()->CodePage()), 65001);
    // Stays in force for both saves below: each dialog answers with page 1251.
    SaveAsCodePage = 1251;
    SaveAsNames = {Path(QStringLiteral("ru-1251.txt"))};
    EXPECT_TRUE(Cmd.SaveFileAs(QString(), false, false, m));
    EXPECT_TRUE(Questions.isEmpty()) << Questions.join(u'|').toStdString();
    // Each letter is one byte in this page, for example U+041F becomes CF; the LF stays a single
    // byte.
    EXPECT_EQ(ReadTestFile(Path(QStringLiteral("ru-1251.txt"))), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\n"));

    Edit(m, QStringLiteral("\u4E2D\u6587\n"));
    // The document's own page can hold the text, so the question must come from the page chosen in
    // the dialog.
    m->Lines()->SetCodePage(65001);
    SaveAsNames = {Path(QStringLiteral("zh-1251.txt"))};
    Answers = {mrCancel};
    EXPECT_FALSE(Cmd.SaveFileAs(QString(), false, false, m));
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].startsWith(QStringLiteral("2 character(s)"))) << Questions[0].toStdString();
    // The question comes before the file is created, so Cancel leaves no empty file behind.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("zh-1251.txt"))));
}

// A save onto a file system mounted read-only says so, then offers another name; the file stays as it was.
TEST_F(Documents, SaveOntoAReadOnlyMountSaysSoBeforeSaveAs) {
    const QString mnt = Path(QStringLiteral("ro"));
    const TSmallTmpfs fs(mnt);
    if (!fs.Mounted) GTEST_SKIP() << "cannot mount a tmpfs here (" << fs.Error.toStdString() << ")";
    const QString file = mnt + QStringLiteral("/t.txt");
    ASSERT_TRUE(WriteTestFile(file, "keep me\n"));
    // The file had to be written before this; from here on nothing on the mount can be changed.
    ASSERT_TRUE(fs.RemountReadOnly());
    TQvMemo* m = Open(file);
    Edit(m, QStringLiteral("changed\n"));
    // The second name is in the temporary folder outside the mount, so Save As can succeed, and
    // with it the whole save.
    SaveAsNames = {Path(QStringLiteral("rescued.txt"))};
    EXPECT_TRUE(Cmd.FileSaveCurrent(m));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("read-only file system"))) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(file)) << Messages[0].toStdString();
    EXPECT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(ReadTestFile(file), "keep me\n");
    EXPECT_EQ(ReadTestFile(Path(QStringLiteral("rescued.txt"))), "changed\n");
}

// A save onto a full disk says why and leaves the file and the document as they were; no name dialog opens by
// itself over the message (another name on that disk would not help).
TEST_F(Documents, SaveOntoAFullDiskSaysSoAndOpensNoDialog) {
    const QString mnt = Path(QStringLiteral("full"));
    const TSmallTmpfs fs(mnt);
    if (!fs.Mounted) GTEST_SKIP() << "cannot mount a tmpfs here (" << fs.Error.toStdString() << ")";
    const QString file = mnt + QStringLiteral("/t.txt");
    ASSERT_TRUE(WriteTestFile(file, "keep me\n"));
    TQvMemo* m = Open(file);
    // 200001 bytes against a disk of 65536.
    Edit(m, QString(200000, u'x') + QStringLiteral("\n"));
    // Left in the queue on purpose: if a dialog did open, it would take this name and the file
    // checked at the end would exist.
    SaveAsNames = {Path(QStringLiteral("not-asked.txt"))};
    EXPECT_FALSE(Cmd.FileSaveCurrent(m));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << Messages[0].toStdString();
    EXPECT_EQ(Dialogs.size(), 0);
    // The old contents survive, so the save must not empty the file before the new text is
    // completely written.
    EXPECT_EQ(ReadTestFile(file), "keep me\n");
    EXPECT_TRUE(m->Modified());
    EXPECT_EQ(m->FilePath(), file);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("not-asked.txt"))));
}

// ---- Saving over another program's change

namespace {

// Another program's writes: a line appended, or another file of the same size and time renamed into its place.
void AppendTheirs(const QString& File) {
    // The file grows, so size and usually time tell of the change.
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("theirs\n");
}
// Leaves a file with the same name, size and modification time but other contents, so a check by
// size and time alone would miss it.
void ReplaceAlike(const QString& File, const QByteArray& Bytes) {
    const QString other = File + QStringLiteral(".new");
    ASSERT_TRUE(WriteTestFile(other, Bytes));
    QFile f(other);
    // ReadWrite doesn't empty the file, and setFileTime needs it open. The time is set after the
    // bytes were written, since writing would change it again.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(File).lastModified(), QFileDevice::FileModificationTime));
    f.close();
    ASSERT_EQ(QFileInfo(other).size(), QFileInfo(File).size());
    // QFile::rename refuses an existing target, so the old file has to go first.
    ASSERT_TRUE(QFile::remove(File));
    ASSERT_TRUE(QFile::rename(other, File));
}

}  // namespace

// Whatever the outside-change check did or did not notice, a save over a file another program changed since the
// document read or wrote it asks first: Cancel and an automatic save leave the other program's bytes, Overwrite
// writes the document, Reload takes the file into the document.
TEST_F(Documents, SavingOverAFileAnotherProgramChangedAsksFirst) {
    QStringList asked;
    QList<int> answers;
    // A question of its own, apart from Prompt, with a queue local to this test. An empty queue
    // means Cancel.
    Cmd.AskSaveOverChange = [&](const QString&, const QString& Text) {
        asked << Text;
        return answers.isEmpty() ? int(soCancel) : answers.takeFirst();
    };
    const QByteArray base("base\n");
    // Reload makes the save return false, as nothing was written, but the document is then
    // unmodified and shows the file: "base" and, where a line was appended, "theirs" below it.
    struct {
        const char* Name;
        bool Replace;
        int Answer;
        bool Saved;
        QString Line0;  // the document afterwards
    } const cases[] = {
        {"append-cancel", false, soCancel, false, QStringLiteral("mine")},
        {"replace-cancel", true, soCancel, false, QStringLiteral("mine")},
        {"append-overwrite", false, soOverwrite, true, QStringLiteral("mine")},
        {"append-reload", false, soReload, false, QStringLiteral("base")},
    };
    QMap<QString, QByteArray> kept;  // the files of the cancelled saves, as the other program left them
    for (const auto& c : cases) {
        const QString file = Path(QString::fromLatin1(c.Name) + QStringLiteral(".txt"));
        ASSERT_TRUE(WriteTestFile(file, base));
        {
            // A time to the millisecond, so that the replacement can carry exactly the same.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-1), QFileDevice::FileModificationTime));
        }
        TQvMemo* m = Open(file);
        Edit(m, QStringLiteral("mine"));
        // "BASE" has as many bytes as "base", which the helper requires.
        if (c.Replace) ReplaceAlike(file, "BASE\n");
        else AppendTheirs(file);
        const QByteArray theirs = ReadTestFile(file);
        asked.clear();
        // Done first, while the change is still unanswered: an automatic save must neither write
        // nor ask.
        EXPECT_FALSE(Cmd.SaveTextFile(m, false, true)) << c.Name << ": an automatic save writes nothing";
        EXPECT_TRUE(asked.isEmpty()) << c.Name;
        answers = {c.Answer};
        EXPECT_EQ(Cmd.FileSaveCurrent(m), c.Saved) << c.Name;
        ASSERT_EQ(asked.size(), 1) << c.Name;
        EXPECT_TRUE(asked[0].endsWith(file)) << asked[0].toStdString();
        EXPECT_EQ(ReadTestFile(file), c.Saved ? QByteArray("mine") : theirs) << c.Name;
        EXPECT_EQ(m->LineText(0), c.Line0) << c.Name;
        // Overwriting and reloading both leave document and file alike; after Cancel the edit is
        // still unsaved.
        EXPECT_EQ(m->Modified(), c.Answer == soCancel) << c.Name;
        if (c.Answer == soReload) EXPECT_EQ(m->LineText(1), QStringLiteral("theirs"));
        if (c.Answer == soCancel) kept[file] = theirs;
        // Once written or read again, the next save is the document's own business.
        if (c.Answer != soCancel) {
            // Overwriting or reloading makes the file's present state the known one. If it weren't
            // updated, this second save would ask about the same change again.
            Edit(m, QStringLiteral("again"));
            asked.clear();
            EXPECT_TRUE(Cmd.FileSaveCurrent(m)) << c.Name;
            EXPECT_TRUE(asked.isEmpty()) << c.Name;
        }
    }

    // Save All asks the same about each such document (the two cancelled above still are); Cancel keeps every
    // file and reports the run unsaved.
    asked.clear();
    // The answers are used up, so each question gets Cancel. Unlike a cancelled name dialog, this
    // makes the result false.
    EXPECT_FALSE(Cmd.SaveAllFiles());
    // The documents that were overwritten or reloaded have since been saved, so the two cancelled
    // ones are left to ask about.
    EXPECT_EQ(asked.size(), kept.size());
    for (auto k = kept.cbegin(); k != kept.cend(); ++k)
        EXPECT_EQ(ReadTestFile(k.key()), k.value()) << k.key().toStdString();
}
