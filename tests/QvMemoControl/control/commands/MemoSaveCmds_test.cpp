// Saving through the full editor on temporary folders (the save-time clean-ups, the unchanged auto-save, the
// backups and their folders), log-file following and the code-page conversion as one undo step.
#include "tests/QvMemoControl/control/MemoEditSupport.h"

#include "QvMemoControl/control/commands/QvMemoBackup.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QThread>

namespace MemoSaveCmds {

// Opens real files in a temporary folder, edits and saves them through the full editor, then
// compares the bytes on disk, the lines and the undo steps. Open leaves the memo unmodified with
// an empty undo list, so whatever a test finds afterwards comes from its own edits and commands.
// The file has to be written before Open reads it. Saves go through SaveToFile with a path or
// through SaveDocument, which uses the path Open has set, and BackupsOf lists the copies made on
// the way. ConvertLinesForCodePage can be told to throw halfway, which lets a test see what a
// broken conversion leaves behind.
class TSaveMemo : public TQvMemo {
public:
    TSaveMemo()
    {
        SetFont(TestFont());
        resize(400, 300);
    }
    // Loads the file as the documents do.
    void Open(const QString& path, std::uint32_t cp = 65001)
    {
        // The code page is set before the load so that the bytes are decoded with it; the
        // conversion test opens a 1252 file holding the byte E9 this way.
        Lines()->SetCodePage(cp);
        Lines()->LoadFromFile(path, true, nullptr);
        SetFilePath(path);
        LinesChanged(false, true, true);
        // Cleared after the load and LinesChanged, so neither can leave a step or a changed state.
        // The unchanged auto-save depends on Modified being false here.
        ClearUndoList();
        SetModified(false);
    }
    // A conversion that breaks off after changing the first line.
    bool FailConversion = false;

protected:
    void ConvertLinesForCodePage(int cp) override
    {
        if (!FailConversion) return TQvMemo::ConvertLinesForCodePage(cp);
        // Both a line and the ASCII flag are changed before the throw, so the caller has text and
        // state to put back, not just an exception to pass on.
        Lines()->SetLineString(0, QStringLiteral("half"));
        SetIsASCII(true);
        throw std::runtime_error("conversion failed");
    }
};

QStringList BackupsOf(const QString& folder, const QString& file)
{
    // The list runs from oldest to newest, which is why the rotation test takes last() as the
    // newest. With false the names keep the document's extension; BackupFolders passes true to
    // find the copies ending in .bak.
    return QvMemoBackup::ExistingBackups(folder, file, false);
}

}  // namespace MemoSaveCmds

using namespace MemoSaveCmds;

TEST(MemoSaveCmds, CleanUpsRunOnOrdinarySavesAndOnSilentOnesOnlyWhenTold)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(WriteTestFile(file, "a \t\n\tb\n"));
    struct {
        const char* name;
        bool silent, always;
        QByteArray bytes;
    } const cases[] = {
        {"silent", true, false, "a \t\n\tbx\n"},
        {"silent, always run", true, true, "a\n    bx\n"},
        {"ordinary", false, false, "a\n    bx\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, because the save of the row before has overwritten it.
        ASSERT_TRUE(WriteTestFile(file, "a \t\n\tb\n"));
        TSaveMemo m;
        m.Open(file);
        m.SetSaveWithoutTrailingSpaces(true);
        m.SetSaveTabsAsSpaces(true);
        m.SetTabSize(4);
        // Column 2 of the second line is behind the tab and the b, so the typed x gives a tab
        // followed by "bx".
        m.SetTextCursor(2, 1, true);
        m.InsertChar(u'x');
        ASSERT_TRUE(m.SaveToFile(file, false, false, c.silent, false, QString(), false, c.always));
        EXPECT_EQ(ReadTestFile(file), c.bytes);
        EXPECT_FALSE(m.Modified());
        // A silent save without the always flag runs no clean-up, so there is nothing of that kind
        // to undo.
        if (c.silent && !c.always) continue;
        // Each clean-up is an ordinary edit: undo brings the blanks and the tab back.
        m.Undo();
        // Two undos for two clean-ups, the trailing blanks and the tabs. The x was typed earlier
        // and therefore stays.
        m.Undo();
        EXPECT_EQ(MemoLines(m), (QStringList{QStringLiteral("a \t"), QStringLiteral("\tbx"), QString()}));
    }
}

TEST(MemoSaveCmds, UnchangedAutoSaveWritesNothingAndAnswersFalse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(WriteTestFile(file, "one\n"));
    TSaveMemo m;
    m.Open(file);
    // The file now differs from the memo although the memo itself is unmodified; a save that wrote
    // anyway would show up as "one" on disk.
    ASSERT_TRUE(WriteTestFile(file, "changed outside\n"));
    EXPECT_FALSE(m.SaveToFile(file, true, false, true, false, QString(), true, false));
    EXPECT_EQ(ReadTestFile(file), "changed outside\n");
    EXPECT_TRUE(BackupsOf(dir.path(), file).isEmpty());
    // One edit is enough to make the same kind of save write. The memo's text wins over the
    // outside change: "xone" replaces it.
    m.InsertChar(u'x');
    EXPECT_TRUE(m.SaveToFile(file, false, false, true, false, QString(), true, false)) << "a changed document is saved";
    EXPECT_EQ(ReadTestFile(file), "xone\n");
}

TEST(MemoSaveCmds, BackupsRotateByDocumentAndLeaveOtherNamesAlone)
{
    QTemporaryDir dir;
    // Names that hold wildcard characters, and neighbours a wildcard would match.
    const char* const names[] = {"a.txt", "a[1].txt", "x*.txt"};
    // All three carry well-formed backup names, so only an exact match with the document's name
    // leaves them out. Read as a pattern, x*.txt would also take xy, and a[1].txt would take a1;
    // the .md file shares its stem with a.txt and differs in the extension alone. The name with
    // the asterisk needs a file system that allows it, which Windows does not.
    const QString other = dir.filePath(QStringLiteral("a_(qv-quillon_2024-01-01 10.00.00.1).md"));
    const QString neighbour = dir.filePath(QStringLiteral("xy_(qv-quillon_2024-01-01 10.00.00.1).txt"));
    const QString neighbour1 = dir.filePath(QStringLiteral("a1_(qv-quillon_2024-01-01 10.00.00.1).txt"));
    for (const QString& f : {other, neighbour, neighbour1}) ASSERT_TRUE(WriteTestFile(f, "keep"));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(WriteTestFile(file, "v0\n"));
        TSaveMemo m;
        m.Open(file);
        QByteArray previous = "v0\n";
        for (int i = 1; i <= 5; ++i) {
            // Each digit goes in front: v0 becomes 1v0, then 21v0, so every version has its own
            // bytes.
            m.SetTextCursor(0, 0, true);
            m.InsertChar(QChar(u'0' + i));
            ASSERT_TRUE(m.SaveDocument(true, false, false, false, QString(), false, false));
            const QStringList backups = BackupsOf(dir.path(), file);
            // Five saves against a limit of three: the counts are 1, 2, 3, 3, 3.
            ASSERT_EQ(backups.size(), std::min(i, 3));
            EXPECT_EQ(ReadTestFile(dir.filePath(backups.last())), previous) << "the newest holds the bytes before";
            previous = ReadTestFile(file);
            QThread::msleep(3);   // distinct milliseconds in the names
        }
    }
    for (const QString& f : {other, neighbour, neighbour1}) EXPECT_EQ(ReadTestFile(f), "keep") << f.toStdString();
}

TEST(MemoSaveCmds, BackupFolders)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.txt"));
    ASSERT_TRUE(WriteTestFile(file, "old\n"));
    TSaveMemo m;
    m.Open(file);
    QStringList reported;
    m.OnBackupError = [&](QObject* sender, const QString& folder) {
        EXPECT_EQ(sender, &m);
        reported << folder;
    };
    m.InsertChar(u'n');
    // The folder does not exist, which is reported through the callback once; the save still
    // answers true and writes the text.
    EXPECT_TRUE(m.SaveDocument(true, true, false, false, QStringLiteral("/no/such/folder"), false, false));
    EXPECT_EQ(reported, QStringList{QStringLiteral("/no/such/folder")});
    EXPECT_EQ(ReadTestFile(file), "nold\n") << "the save goes on";

    m.InsertChar(u'm');
    // A relative name is taken from the document's folder, and the folder is created there, as the
    // temporary folder holds none beforehand.
    EXPECT_TRUE(m.SaveDocument(true, true, false, false, QStringLiteral("Backup"), false, false));
    const QStringList copies = QvMemoBackup::ExistingBackups(dir.filePath(QStringLiteral("Backup")), file, true);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].endsWith(QStringLiteral(").txt.bak")));
    // The backup has the bytes from before this save. The caret stood behind the n, so the m lands
    // second and the document becomes "nmold".
    EXPECT_EQ(ReadTestFile(dir.filePath(QStringLiteral("Backup/")) + copies[0]), "nold\n");
    EXPECT_EQ(ReadTestFile(file), "nmold\n");
}

TEST(MemoSaveCmds, BackupAgeComesFromTheTimeNotTheName)
{
    // Same second, milliseconds 7 and 123: the one with 123 is the newer although its name sorts first.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.txt"));
    ASSERT_TRUE(WriteTestFile(file, "v"));
    // The later time is made first, so the order of creation points the wrong way as well. As text
    // "123" sorts before "7"; the expected order needs the milliseconds compared as numbers.
    QvMemoBackup::MakeBackup(file, false, QString(), nullptr, QDateTime(QDate(2024, 3, 7), QTime(1, 2, 3, 123)), 1);
    QvMemoBackup::MakeBackup(file, false, QString(), nullptr, QDateTime(QDate(2024, 3, 7), QTime(1, 2, 3, 7)), 1);
    EXPECT_EQ(BackupsOf(dir.path(), file),
              (QStringList{QStringLiteral("r_(qv-quillon_2024-03-07 01.02.03.7).txt"),
                           QStringLiteral("r_(qv-quillon_2024-03-07 01.02.03.123).txt")}))
        << "a maximum below 2 still keeps the newest backup beside the new one";
}

TEST(MemoSaveCmds, LogFileIsFollowedReadOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("app.log"));
    ASSERT_TRUE(WriteTestFile(file, "one\ntwo\n"));
    TSaveMemo m;
    m.Open(file);
    QList<bool> follows;
    m.OnFollowTail = [&](QObject*, bool on) { follows << on; };
    m.SetMonitorLogFileMode(true);
    EXPECT_TRUE(m.MonitorLogFileMode());
    EXPECT_TRUE(m.ReadOnly());
    m.SetReadOnly(false);
    EXPECT_TRUE(m.ReadOnly()) << "not editable while following";
    EXPECT_EQ(m.AppendTail(), 0) << "nothing new";
    {
        // The block closes the file, which flushes the appended bytes before AppendTail reads.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("three\nfour\n");
    }
    m.AppendTail();
    // "three" fills the empty last line left by the final line break instead of starting one below
    // it.
    EXPECT_EQ(MemoLines(m), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                         QStringLiteral("four"), QString()}));
    EXPECT_EQ(m.CurY(), m.LineCount() - 1) << "the caret follows the tail";
    m.SetMonitorLogFileMode(false);
    EXPECT_FALSE(m.ReadOnly());
    EXPECT_EQ(follows, (QList<bool>{true, false}));
}

TEST(MemoSaveCmds, LogFileModeAsksBeforeDroppingEditsAndRestoresReadOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("app.log"));
    ASSERT_TRUE(WriteTestFile(file, "disk\n"));
    TSaveMemo m;
    m.Open(file);
    m.InsertChar(u'x');
    int asked = 0;
    bool answer = false;
    // The answer is captured by reference, so the test can change it from No to Yes between two
    // calls.
    m.OnConfirmLogFileReload = [&](QObject*) {
        ++asked;
        return answer;
    };
    m.SetMonitorLogFileMode(true);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(m.MonitorLogFileMode()) << "No leaves the mode off";
    EXPECT_EQ(m.LineText(0), QStringLiteral("xdisk"));
    answer = true;
    m.SetMonitorLogFileMode(true);
    EXPECT_TRUE(m.MonitorLogFileMode());
    EXPECT_EQ(m.LineText(0), QStringLiteral("disk")) << "Yes reloads";
    m.SetMonitorLogFileMode(false);

    // A read-only document stays read-only after following.
    m.SetReadOnly(true);
    // The state from before following has to be remembered: simply switching read-only off at the
    // end would make this document editable.
    m.SetMonitorLogFileMode(true);
    m.SetMonitorLogFileMode(false);
    EXPECT_TRUE(m.ReadOnly());
}

TEST(MemoSaveCmds, CodePageConversionIsOneUndoStepAndFailsCleanly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    ASSERT_TRUE(WriteTestFile(file, "caf\xe9\r\nText\r\n"));
    TSaveMemo m;
    m.Open(file, 1252);
    m.SetSyntaxType(QStringLiteral("Text"));
    const QStringList before = MemoLines(m);
    m.UpdateForCodePage(850);
    EXPECT_EQ(m.SyntaxType(), QStringLiteral("Terminal"));
    EXPECT_TRUE(m.IsASCII());
    // Lines and code page belong to the same step, so the single undo below restores both.
    EXPECT_EQ(UndoSteps(m), 1);
    m.Undo();
    EXPECT_EQ(MemoLines(m), before);
    EXPECT_EQ(m.Lines()->CodePage(), 1252u);
    ASSERT_TRUE(m.SaveToFile(file, false, false, true, false, QString(), false, false));
    // The accented letter is written as E9 again, its byte in page 1252, which shows that the page
    // used for saving went back too.
    EXPECT_EQ(ReadTestFile(file), "caf\xe9\r\nText\r\n");

    // Emptied so that the count of 0 at the end means the failed conversion left no step.
    m.ClearUndoList();
    const QString syntax = m.SyntaxType();
    m.FailConversion = true;
    EXPECT_THROW(m.UpdateForCodePage(850), std::runtime_error);
    EXPECT_EQ(MemoLines(m), before) << "the lines come back from the copy";
    EXPECT_EQ(m.Lines()->CodePage(), 1252u);
    EXPECT_FALSE(m.IsASCII());
    EXPECT_EQ(m.SyntaxType(), syntax);
    EXPECT_EQ(UndoSteps(m), 0);
}
