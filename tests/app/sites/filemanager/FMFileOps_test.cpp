// The file manager's own local file operations: progress per block, the overwrite answers and their ages, a cut
// or aborted copy that leaves the old target whole, a move that deletes only what was copied, Duplicate's names,
// the trash, and a new folder renamed in place.
#include "app/sites/filemanager/FMFileOps.h"
#include "app/sites/filemanager/FMFormUnit.h"

#include "app/remote/TransferDialogs.h"
#include "common/MemIni.h"

#include <QDateTime>
#include <QLabel>
#include <QStandardItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The pattern repeats after 23 bytes, a length that divides none of the block sizes, so a block
// that is lost, doubled or written at the wrong offset changes the content. With 32768-byte blocks
// the second one starts at 32768 % 23 = 16, which is 'q' and not 'a'.
QByteArray Bytes(int N, char Seed = 'a') {
    QByteArray b(N, Qt::Uninitialized);
    for (int i = 0; i < N; ++i) b[i] = char(Seed + i % 23);
    return b;
}
// Makes the parent folders first and truncates an existing file. The ASSERT returns from this
// helper alone, so a test goes on after a failed open and shows it again in its later checks.
void PutOps(const QString& Path, const QByteArray& B) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(B);
}
// An unreadable file gives the text "<missing>", so that a missing target never compares equal to
// an empty one.
QByteArray ReadOps(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// Opened as ReadWrite because WriteOnly would truncate the file. Must come after the last write to
// the file, which would set a fresh modification time.
void AgeOps(const QString& Path, const QDateTime& T) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(T, QFileDevice::FileModificationTime));
}

}  // namespace

TEST(FMFileOps, ProgressPerBlockThroughThePanelsDialog) {
    QTemporaryDir d;
    QDir().mkpath(d.path() + "/to");
    PutOps(d.path() + "/big.bin", Bytes(100000));
    PutOps(d.path() + "/empty.txt", QByteArray());
    TMemIniFile ini(d.path() + "/s.ini", 65001);
    TFMForm form(TFMFormHooks(), &ini);
    QList<qint64> done;
    QList<int> percent;
    QStringList texts;
    // The dialog exists just during the operation, so its bar and label are sampled here, inside
    // the copy. After FileOperation returns, FTransDlg is null again.
    form.OnCopyBlock = [&](qint64 Done, qint64) {
        done << Done;
        percent << form.FTransDlg->ProgressBar1->value();
        texts << form.FTransDlg->lblBytes->text();
    };
    form.FileOperation({d.path() + "/big.bin"}, d.path() + "/to", 2);
    // The steps are those of 32768-byte blocks: 2 * 32768 = 65536, 3 * 32768 = 98304, then the
    // last 1696 bytes. The total after the first block, 32768, is not reported.
    EXPECT_EQ(done, (QList<qint64>{65536, 98304, 100000}));
    EXPECT_EQ(percent.last(), 100);
    EXPECT_EQ(texts.last(), "100000 of 100000 bytes");
    EXPECT_EQ(ReadOps(d.path() + "/to/big.bin"), Bytes(100000));
    EXPECT_EQ(form.FTransDlg, nullptr);
    done.clear();
    form.FileOperation({d.path() + "/empty.txt"}, d.path() + "/to", 2);
    // An empty file has no block and so no progress call, yet its target must still be created.
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(QFileInfo(d.path() + "/to/empty.txt").isFile());
    EXPECT_EQ(QFileInfo(d.path() + "/to/empty.txt").size(), 0);
    // Block sizes of the setting.
    const std::pair<int, int> sizes[] = {{0, 16384}, {1, 32768}, {2, 65536}, {3, 131072}, {9, 32768}};
    // Settings 0 to 3 double the size from 16384 up to 131072. A value out of that range, here 9,
    // falls back to 32768, the same as setting 1.
    for (auto [s, b] : sizes) EXPECT_EQ(GetCopyBufferSize(s), b) << s;
}

TEST(FMFileOps, NewerAnswerComparesAgesWithItsTolerance) {
    QTemporaryDir d;
    // The base time lies an hour back, so that even the target made 60 seconds newer is not dated
    // in the future.
    const QDateTime now = QDateTime::currentDateTime().addSecs(-3600);
    struct {
        int TargetOlderBySeconds;
        // A negative number makes the target newer than the source. Five seconds older still
        // counts as the same age and keeps the target, nine seconds older is replaced; the
        // tolerance lies between the two.
        bool Replaced;
    } cases[] = {{-60, false}, {60, true}, {5, false}, {9, true}};
    int i = 0;
    for (const auto& c : cases) {
        const QString src = d.path() + QStringLiteral("/src%1/f.txt").arg(i), to = d.path() + QStringLiteral("/to%1").arg(i);
        PutOps(src, "new");
        PutOps(to + "/f.txt", "old");
        AgeOps(src, now);
        AgeOps(to + "/f.txt", now.addSecs(-c.TargetOlderBySeconds));
        TCopyHooks h;
        int asked = 0;
        h.Ask = [&](const QString&) {
            ++asked;
            return owNewer;
        };
        TOverwriteType standing = owNone;
        const TCopyPassResult r = CopyFilesWithProgress({src}, to, 32768, h, standing);
        EXPECT_EQ(asked, 1);
        // "Newer" answers for this one file: it must not turn into a standing answer that would
        // silence the question for later files.
        EXPECT_EQ(standing, owNone);
        EXPECT_EQ(ReadOps(to + "/f.txt"), c.Replaced ? "new" : "old") << "older by " << c.TargetOlderBySeconds;
        // A file skipped for its age is not listed in Copied, although the question was asked and
        // answered.
        EXPECT_EQ(r.Copied.size(), c.Replaced ? 1 : 0);
        ++i;
    }
    // An age that cannot be read compares as equal, so a missing file counts neither as newer nor
    // as older.
    EXPECT_EQ(CompareFileAges(d.path() + "/missing", d.path() + "/src0/f.txt"), 0);
}

TEST(FMFileOps, AbortAndFailureLeaveTheOldTargetWhole) {
    QTemporaryDir d;
    const QByteArray old = Bytes(5000, 'k');
    PutOps(d.path() + "/to/big.bin", old);
    // 1 << 20 bytes are 32 blocks of 32768, so an abort after the third block falls well inside
    // the copy.
    PutOps(d.path() + "/big.bin", Bytes(1 << 20));
    TCopyHooks h;
    int blocks = 0;
    h.Progress = [&](const QString&, qint64, qint64) { ++blocks; };
    h.Aborted = [&] { return blocks >= 3; };
    EXPECT_EQ(CopyFileWithProgress(d.path() + "/big.bin", d.path() + "/to/big.bin", 32768, h), TCopyFileResult::Aborted);
    EXPECT_EQ(ReadOps(d.path() + "/to/big.bin"), old);
    // Hidden files are listed too, so that a partial file left under a dot name would show up.
    EXPECT_EQ(QDir(d.path() + "/to").entryList(QDir::Files | QDir::Hidden), QStringList{"big.bin"});
    // A new target cut short leaves nothing under its name.
    blocks = 0;
    // The counter had to go back to 0 first: still at 3 or more, it would make Aborted answer true
    // from the start and no block would be copied.
    EXPECT_EQ(CopyFileWithProgress(d.path() + "/big.bin", d.path() + "/to/new.bin", 32768, h), TCopyFileResult::Aborted);
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/to/new.bin"));
    // A target that cannot be made (its folder is a file): reported, nothing left behind.
    PutOps(d.path() + "/plain", "p");
    QStringList errors;
    // Fresh hooks, because the Aborted of h would answer true at once with its counter past 3.
    // Hooks left unset must be accepted.
    TCopyHooks e;
    e.Error = [&](const QString& T) { errors << T; };
    EXPECT_EQ(CopyFileWithProgress(d.path() + "/big.bin", d.path() + "/plain/big.bin", 32768, e), TCopyFileResult::Failed);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(ReadOps(d.path() + "/plain"), "p");
}

TEST(FMFileOps, MoveDeletesOnlyWhatWasCopiedAndFoldersCopyWhole) {
    QTemporaryDir d;
    TMemIniFile ini(d.path() + "/s.ini", 65001);
    PutOps(d.path() + "/from/keep.txt", "mine");
    PutOps(d.path() + "/from/go.txt", "go");
    PutOps(d.path() + "/from/tree/a/b.txt", "b");
    QDir().mkpath(d.path() + "/from/tree/empty");
    PutOps(d.path() + "/to/keep.txt", "theirs");
    TFMFormHooks hooks;
    QStringList asked;
    hooks.Overwrite = [&](const QString& Name) {
        asked << Name;
        return owNo;
    };
    TFMForm form(std::move(hooks), &ini);
    // The last argument 1 makes this a move. Of the three sources just keep.txt collides with an
    // entry in the target folder, so one question is expected, with the bare name and not the
    // path.
    form.FileOperation({d.path() + "/from/keep.txt", d.path() + "/from/go.txt", d.path() + "/from/tree"}, d.path() + "/to", 1);
    EXPECT_EQ(asked, QStringList{"keep.txt"});
    EXPECT_EQ(ReadOps(d.path() + "/from/keep.txt"), "mine");  // refused: the source stays
    EXPECT_EQ(ReadOps(d.path() + "/to/keep.txt"), "theirs");
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/from/go.txt"));
    EXPECT_EQ(ReadOps(d.path() + "/to/go.txt"), "go");
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/from/tree"));
    EXPECT_EQ(ReadOps(d.path() + "/to/tree/a/b.txt"), "b");
    EXPECT_TRUE(QFileInfo(d.path() + "/to/tree/empty").isDir());
    // Cancelling the question ends the pass: nothing after it is copied or deleted.
    PutOps(d.path() + "/src/a.txt", "1");
    PutOps(d.path() + "/src/b.txt", "2");
    PutOps(d.path() + "/dst/a.txt", "x");
    TCopyHooks h;
    h.Ask = [](const QString&) { return owNone; };
    TOverwriteType standing = owNone;
    const TCopyPassResult r = CopyFilesWithProgress({d.path() + "/src/a.txt", d.path() + "/src/b.txt"}, d.path() + "/dst", 32768, h, standing);
    EXPECT_TRUE(r.Aborted);
    // The cancelled question was for a.txt, the first of the list; b.txt has no conflict and must
    // be left out all the same.
    EXPECT_TRUE(r.Copied.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/dst/b.txt"));
    // A folder is never copied into itself.
    QStringList errors;
    h.Error = [&](const QString& T) { errors << T; };
    // Copying src into src/inner would keep finding its own output. The refusal must come before
    // the target folder is made, since not even an empty "inner" may remain.
    CopyFilesWithProgress({d.path() + "/src"}, d.path() + "/src/inner", 32768, h, standing);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/src/inner"));
}

TEST(FMFileOps, DuplicateNamesTrashAndNewFolderRenamedInPlace) {
    QTemporaryDir d;
    PutOps(d.path() + "/f.txt", "x");
    PutOps(d.path() + "/f_001.txt", "x");
    PutOps(d.path() + "/f_002.txt", "x");
    EXPECT_EQ(QFileInfo(DuplicateName(d.path() + "/f.txt")).fileName(), "f_003.txt");
    for (int i = 3; i <= 9; ++i) PutOps(d.path() + QStringLiteral("/f_00%1.txt").arg(i), "x");
    // The number follows a fixed "_00" and is not padded to three digits: 3 gives f_003, but 10
    // gives f_0010.
    EXPECT_EQ(QFileInfo(DuplicateName(d.path() + "/f.txt")).fileName(), "f_0010.txt");
    // The source need not exist for its name to be worked out; without an extension the number
    // goes at the very end.
    EXPECT_EQ(QFileInfo(DuplicateName(d.path() + "/noext")).fileName(), "noext_001");

    // The trash of the user's data folder (freedesktop layout).
    qputenv("XDG_DATA_HOME", (d.path() + "/share").toUtf8());
    PutOps(d.path() + "/junk.txt", "junk");
    // An empty result means that nothing failed. XDG_DATA_HOME has to be set before this call, or
    // the file would go to the trash of the user running the test.
    EXPECT_TRUE(MoveToTrash({d.path() + "/junk.txt"}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/junk.txt"));
    EXPECT_EQ(ReadOps(d.path() + "/share/Trash/files/junk.txt"), "junk");
    EXPECT_TRUE(QFileInfo::exists(d.path() + "/share/Trash/info/junk.txt.trashinfo"));

    TMemIniFile ini(d.path() + "/s.ini", 65001);
    ini.WriteString("Window", "ExplPathLeft", d.path());
    QStringList errors;
    TFMFormHooks hooks;
    hooks.ErrorBox = [&](const QString& T) { errors << T; };
    TFMForm form(std::move(hooks), &ini);
    form.show();
    form.FMLocalNew(form.LeftPane);
    EXPECT_TRUE(QFileInfo(d.path() + "/New").isDir());
    EXPECT_EQ(form.LeftPane->CurrentPath(), d.path() + "/New");
    form.FMLocalNew(form.LeftPane);
    EXPECT_TRUE(QFileInfo(d.path() + "/New (2)").isDir());
    // Renamed in place: a free name is taken, an existing one refused.
    QStandardItem* it = nullptr;
    for (int r = 0; r < form.LeftPane->Model->rowCount(); ++r)
        if (form.LeftPane->Model->item(r, 0)->text() == "New (2)") it = form.LeftPane->Model->item(r, 0);
    ASSERT_TRUE(it);
    // Setting the text of the item changes the model just as the in-place editor does. The events
    // are processed before the checks so that queued work is done.
    it->setText("f.txt");
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(QFileInfo(d.path() + "/New (2)").isDir());
    // The row is searched again by its caption, because a refill of the model deletes its items
    // and would leave the earlier pointer dangling.
    for (int r = 0; r < form.LeftPane->Model->rowCount(); ++r)
        if (form.LeftPane->Model->item(r, 0)->text() == "New (2)") it = form.LeftPane->Model->item(r, 0);
    it->setText("Renamed");
    QCoreApplication::processEvents();
    // The selection follows the renamed folder to its new path.
    EXPECT_EQ(form.LeftPane->CurrentPath(), d.path() + "/Renamed");
    EXPECT_TRUE(QFileInfo(d.path() + "/Renamed").isDir());
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/New (2)"));
}
