// The archive binding's ZIP part: a folder packed with relative "/" names and Deflate and unpacked again, and
// archives with names or entries that would reach outside the target refused whole.
#include "app/sites/QvSevenzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

namespace QvSevenzip_test {

// Creates the missing parent folders first, since QFile opens no file in a folder that is not
// there. Opening for writing truncates, so a second Put on the same path replaces the content. A
// failed ASSERT returns from this helper only; the calling test is marked failed but runs on.
void Put(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// A file that cannot be opened reads as an empty array, the same as an empty file, so a check
// against non-empty bytes also proves that the file exists.
QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Filled by position in the tests: name, type, data, link target. A link therefore passes an empty
// Data to reach Link, and an entry with three values has no link target.
struct TRawEntry {
    QByteArray Name;
    int Type = AE_IFREG;
    QByteArray Data;
    QByteArray Link;  // symlink target
};

// A ZIP written entry by entry, as a hostile archive would be.
void WriteRaw(const QString& Path, const std::vector<TRawEntry>& Entries) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(Path).constData()), ARCHIVE_OK);
    for (const TRawEntry& e : Entries) {
        archive_entry* en = archive_entry_new();
        archive_entry_set_pathname(en, e.Name.constData());
        archive_entry_set_filetype(en, e.Type);
        archive_entry_set_perm(en, 0644);
        if (!e.Link.isEmpty()) archive_entry_set_symlink(en, e.Link.constData());
        // The size must be known before the header is written. Only a regular file carries data
        // here; links declare zero, and the data call below is skipped for them.
        archive_entry_set_size(en, e.Type == AE_IFREG ? e.Data.size() : 0);
        archive_write_header(a, en);
        if (e.Type == AE_IFREG) archive_write_data(a, e.Data.constData(), size_t(e.Data.size()));
        archive_entry_free(en);
    }
    // Closing writes the central directory at the end of the ZIP, which MakeDevice searches
    // afterwards.
    archive_write_close(a);
    archive_write_free(a);
}

// ZIP writers keep no devices: the central directory's Unix mode of entry Name is made a character device's.
void MakeDevice(const QString& Path, const QByteArray& Name) {
    // Patches the file in memory and writes it back at the same length, so no offset stored in the
    // ZIP shifts. The archive must be finished and closed before this runs.
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray z = f.readAll();
    // Walks the central directory headers by their signature, resuming four bytes past each hit so
    // that the same one is not found again.
    for (qsizetype at = z.indexOf("PK\x01\x02"); at >= 0; at = z.indexOf("PK\x01\x02", at + 4)) {
        // The name length is a little-endian 16-bit field at offset 28, and the name itself starts
        // at offset 46. For "Data/dev" the bytes are 8 and 0, giving 8. The quint8 casts keep a
        // byte above 127 from turning negative.
        const int nameLength = quint8(z[at + 28]) | quint8(z[at + 29]) << 8;
        if (z.mid(at + 46, nameLength) != Name) continue;
        z[at + 5] = 3;  // made by Unix
        // The high half of the external attributes holds the Unix mode, low byte first: 0xa4 then
        // 0x21 is 0x21a4, which is 020644 in octal.
        z[at + 40] = char(0xa4);
        z[at + 41] = char(0x21);  // 020644
    }
    // readAll left the position at the end; without the seek the patched copy would be appended
    // behind the old one.
    f.seek(0);
    f.write(z);
}

// Lists files and folders, dot names included, as paths relative to Root. Sorting is needed
// because QDirIterator promises no order. A missing Root gives an empty list.
QStringList Tree(const QString& Root) {
    QStringList out;
    QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(Root.size() + 1);
    out.sort();
    return out;
}

TEST(QvSevenzip, AFolderTreeRoundTripsWithRelativeNamesAndDeflate) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), out = dir.filePath("out"), zip = dir.filePath("a.zip");
    Put(src + "/_cbStates.txt", "-1\r\n0\r\n");
    Put(src + "/Data/Clips/Sub folder/ä.txt", QByteArray(100000, 'x'));
    Put(src + "/Data/empty.bin", "");
    QDir().mkpath(src + "/Data/Empty folder");
    TQvSevenzip z;
    // Owner read and write only; the checks after Compress expect these bits on the finished ZIP
    // and none for group or others.
    z.ArchivePermissions = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    ASSERT_TRUE(z.Compress(src, zip, TQvSevenzip::TArchiveFormat::Zip, error)) << error.toStdString();
    const QFileDevice::Permissions p = QFileInfo(zip).permissions();
    EXPECT_TRUE(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    // The tree holds a file of 100000 equal bytes, so merely storing it would already exceed this
    // limit.
    EXPECT_LT(QFileInfo(zip).size(), 10000);  // deflated
    QList<TQvSevenzip::TEntry> entries;
    ASSERT_TRUE(z.List(zip, entries, error));
    QStringList names;
    for (const auto& e : entries) names << e.Name;
    EXPECT_TRUE(names.contains("Data/Clips/Sub folder/ä.txt")) << names.join(",").toStdString();
    EXPECT_TRUE(names.contains("_cbStates.txt"));
    ASSERT_TRUE(z.Extract(zip, out, error)) << error.toStdString();
    // Tree lists folders too, so this equality also proves that "Data/Empty folder" and the
    // zero-byte file came back.
    EXPECT_EQ(Tree(out), Tree(src));
    EXPECT_EQ(Read(out + "/Data/Clips/Sub folder/ä.txt"), QByteArray(100000, 'x'));
    EXPECT_FALSE(QFile::exists(zip + ".part~"));
}

TEST(QvSevenzip, AnArchiveReachingOutsideIsRefusedWholeWithArchiveAndEntryNamed) {
    QTemporaryDir dir;
    // Entry is the name the error must contain, in the form the extractor reports it: the
    // backslash case is written with "\" but expected with "/". Where Data/ok.txt comes before the
    // bad entry, an extractor that wrote while reading would already have left it on disk.
    const struct {
        const char* Case;
        std::vector<TRawEntry> Entries;
        const char* Entry;
    } cases[] = {
        {"dotdot", {{"Data/ok.txt", AE_IFREG, "ok"}, {"../x", AE_IFREG, "evil"}}, "../x"},
        {"backslash", {{"Data/ok.txt", AE_IFREG, "ok"}, {"Data\\..\\..\\x", AE_IFREG, "evil"}}, "Data/../../x"},
        {"absolute", {{"Data/ok.txt", AE_IFREG, "ok"}, {"/tmp/qv-absolute-x", AE_IFREG, "evil"}}, "/tmp/qv-absolute-x"},
        {"link", {{"Data/l", AE_IFLNK, "", "/etc/passwd"}, {"Data/ok.txt", AE_IFREG, "ok"}}, "Data/l"},
        {"folder link", {{"Data/Clips", AE_IFLNK, "", ".."}, {"Data/Clips/x.txt", AE_IFREG, "evil"}}, "Data/Clips"},
        {"device", {{"Data/dev", AE_IFREG, ""}, {"Data/ok.txt", AE_IFREG, "ok"}}, "Data/dev"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString zip = dir.filePath(QString::fromLatin1(c.Case) + ".zip");
        // The target lies one folder below the case's own folder, so "../x" and "Data/../../x"
        // would both land beside staging, where the Tree check at the end of the loop sees them.
        const QString target = dir.filePath(QString::fromLatin1(c.Case) + "/staging");
        WriteRaw(zip, c.Entries);
        // WriteRaw has stored this entry as an empty regular file; only this patch makes it a
        // device, so it has to come between writing and extracting.
        if (QByteArray(c.Case) == "device") MakeDevice(zip, "Data/dev");
        QString error;
        EXPECT_FALSE(TQvSevenzip().Extract(zip, target, error));
        EXPECT_TRUE(error.contains(zip)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Entry))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(target + "/Data/ok.txt"));
        // Stricter than the check above: not even the staging folder may remain, because Tree
        // would list it.
        EXPECT_TRUE(Tree(dir.filePath(QString::fromLatin1(c.Case))).isEmpty());
    }
    EXPECT_FALSE(QFile::exists("/tmp/qv-absolute-x"));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}

TEST(QvSevenzip, ADamagedArchiveIsAnErrorNotAPartialFolder) {
    QTemporaryDir dir;
    const QString zip = dir.filePath("bad.zip");
    // Begins with the signature of a ZIP local header but continues with plain text, so the start
    // looks right and the rest does not parse.
    Put(zip, "PK\x03\x04 this is no archive");
    QString error;
    EXPECT_FALSE(TQvSevenzip().Extract(zip, dir.filePath("t"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TQvSevenzip().Extract(dir.filePath("missing.zip"), dir.filePath("t"), error));
}


// ---- the file manager's readers and writers

QStringList Files(const QString& Root) {
    // Unlike Tree, this leaves folders out, so a result can be compared by its files alone while
    // empty folders are checked separately.
    QStringList out;
    QDirIterator it(Root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(Root.size() + 1);
    out.sort();
    return out;
}

// Encryption flags of each entry as libarchive reads them.
QList<bool> EncryptedEntries(const QString& Archive) {
    // Reads the headers without giving a password, as the flag is stored outside the encrypted
    // data. If the archive cannot be opened the list stays empty, which fails a comparison with
    // six expected flags.
    QList<bool> out;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(Archive).constData(), 16384) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            out << bool(archive_entry_is_encrypted(e));
            archive_read_data_skip(a);
        }
    }
    archive_read_free(a);
    return out;
}

// GoogleTest builds a new fixture object for each test, so each has its own temporary folder,
// removed again when the object is destroyed.
class ArchiveCommands : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString P(const QString& Rel) const { return Dir.filePath(Rel); }
    // A small tree: a subfolder, a dot folder with a file, a dot file, an empty folder.
    void MakeTree(const QString& Root) {
        Put(Root + "/a.txt", "alpha");
        // The length is given because the first byte is zero and a plain C string would end there:
        // three control bytes plus " beta" make 8.
        Put(Root + "/sub/b.bin", QByteArray("\0\x01\x02 beta", 8));
        Put(Root + "/sub/deep/c.txt", "gamma");
        Put(Root + "/.git/config", "hidden tree");
        Put(Root + "/.env", "dot file");
        QDir().mkpath(Root + "/empty");
    }
    // Yields six entries: folder/empty/, four files below folder (.git is skipped), and a.txt once
    // more at the root. The password is set after the items are added and before writing; an empty
    // one means no encryption.
    void Pack(T7zFormat Format, const QString& Archive, const QString& Password = {}) {
        auto w = MakeOutArchive(Format);
        MakeTree(P("src/folder"));
        w->AddFolderFiles(P("src/folder"), "folder", "*.*", true);
        w->AddFileItem(P("src/folder/a.txt"), "a.txt");
        w->SetPasswordText(Password);
        w->WriteToFile(Archive);
    }
};

TEST_F(ArchiveCommands, FolderItemsSkipDotFoldersKeepDotFilesAndComeSubfoldersFirst) {
    MakeTree(P("t"));
    struct {
        const char* Masks;
        bool Recurse;
        QStringList Expected;
    } cases[] = {
        {"*.*", true, {"p/empty/", "p/sub/deep/c.txt", "p/sub/b.bin", "p/.env", "p/a.txt"}},
        {"*", false, {"p/.env", "p/a.txt"}},
        {"*.txt;\"*.bin\"", true, {"p/empty/", "p/sub/deep/c.txt", "p/sub/b.bin", "p/a.txt"}},
        {"*.TXT *.env", false, {"p/a.txt", "p/.env"}},
    };
    // The expected lists also fix the mask rules: ";" and spaces separate masks, quotes are
    // dropped, and case is ignored. With "*.TXT *.env" the files follow the order of the masks, so
    // a.txt precedes .env, whereas a single "*" gives .env first. Without recursion the empty
    // subfolder is not listed either.
    for (const auto& c : cases) {
        auto w = MakeOutArchive(T7zFormat::Zip);
        w->AddFolderFiles(P("t"), "p", c.Masks, c.Recurse);
        EXPECT_EQ(w->ItemPaths(), c.Expected) << c.Masks;
    }
    auto w = MakeOutArchive(T7zFormat::Zip);
    w->AddFolderFiles(P("t/empty"), "empty", "*.*", true);
    w->AddFileItem(P("t/missing.txt"), "missing.txt");
    w->AddFileItem(P("t/sub"), "sub");
    // (an empty folder is a folder entry of its own; a missing file or a folder given as a file is none)
    EXPECT_EQ(w->ItemPaths(), QStringList{"empty/"});
}

TEST_F(ArchiveCommands, EmptyFoldersGoIntoBothFormatsAndComeBack) {
    QDir().mkpath(P("e/top/empty/inner"));
    // This folder is empty itself and is added as a root of its own, while top/empty/inner tests
    // an empty folder found during recursion.
    QDir().mkpath(P("e/alone"));
    Put(P("e/top/f.txt"), "file");
    for (T7zFormat format : {T7zFormat::Zip, T7zFormat::SevenZip}) {
        const QString name = format == T7zFormat::Zip ? "e.zip" : "e.7z", out = P(format == T7zFormat::Zip ? "zip" : "7z");
        auto w = MakeOutArchive(format);
        w->AddFolderFiles(P("e/top"), "top", "*.*", true);
        w->AddFolderFiles(P("e/alone"), "alone", "*.*", true);
        w->WriteToFile(P(name));
        auto r = MakeInArchive(format);
        r->OpenArchiveFile(P(name));
        r->ExtractToFolder(out);
        EXPECT_TRUE(QFileInfo(out + "/top/empty/inner").isDir()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(out + "/alone").isDir()) << name.toStdString();
        EXPECT_EQ(Read(out + "/top/f.txt"), QByteArray("file")) << name.toStdString();
    }
}

TEST_F(ArchiveCommands, ZipPasswordEncryptsAndOpensOnlyWithIt) {
    Pack(T7zFormat::Zip, P("plain.zip"));
    // The empty folder's entry first: a folder holds no data to encrypt.
    EXPECT_EQ(EncryptedEntries(P("plain.zip")), QList<bool>(6, false));
    Pack(T7zFormat::Zip, P("secret.zip"), "s3cret");
    EXPECT_EQ(EncryptedEntries(P("secret.zip")), (QList<bool>{false, true, true, true, true, true}));

    // A wrong password: asked once for the whole archive, every entry named, nothing left under their names.
    auto r = MakeInArchive(T7zFormat::Zip);
    int asked = 0;
    // The handler fills in the password and returns 0 to go on; a non-zero return, as in the
    // cancel case below, gives up.
    r->SetPasswordHandler([&](QString& Pw) { ++asked; Pw = "wrong"; return 0; });
    r->OpenArchiveFile(P("secret.zip"));
    EXPECT_EQ(r->GetItemCount(), 6);
    EXPECT_THROW(r->ExtractToFolder(P("bad")), EArchiveError);
    EXPECT_EQ(asked, 1);
    // Six entries less the folder, which has no data to decrypt. The first failure is c.txt
    // because subfolders are packed before the files beside them.
    EXPECT_EQ(r->Failed.size(), 5);
    EXPECT_TRUE(r->Failed.first().startsWith("folder/sub/deep/c.txt")) << r->Failed.first().toStdString();
    // Only the empty folder's own entry (it needs no password) stands there.
    EXPECT_TRUE(Files(P("bad")).isEmpty()) << Files(P("bad")).join(u' ').toStdString();
    EXPECT_EQ(QDir(P("bad/folder")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"empty"});

    // Cancel: nothing written either.
    auto c = MakeInArchive(T7zFormat::Zip);
    c->SetPasswordHandler([](QString&) { return 1; });
    c->OpenArchiveFile(P("secret.zip"));
    EXPECT_THROW(c->ExtractToFolder(P("cancel")), EArchiveError);
    EXPECT_TRUE(Files(P("cancel")).isEmpty());

    auto g = MakeInArchive(T7zFormat::Zip);
    g->SetPasswordHandler([&](QString& Pw) { ++asked; Pw = "s3cret"; return 0; });
    g->OpenArchiveFile(P("secret.zip"));
    g->ExtractToFolder(P("good"));
    // The counter is shared with the wrong-password run above, so 2 means one more question,
    // although five entries are encrypted.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Files(P("good")), (QStringList{"a.txt", "folder/.env", "folder/a.txt", "folder/sub/b.bin", "folder/sub/deep/c.txt"}));
    EXPECT_EQ(Read(P("good/folder/sub/b.bin")), Read(P("src/folder/sub/b.bin")));
}

TEST_F(ArchiveCommands, SevenZipRoundTripKeepsNamesAndBytes) {
    // These are the method numbers the 7z writer accepts; 5 is refused in a later test. Each gets
    // its own archive and output folder, so one method's result cannot stand in for another's.
    for (int method : {0, 1, 2, 3, 4}) {
        const QString archive = P(QString("m%1.7z").arg(method));
        auto w = MakeOutArchive(T7zFormat::SevenZip);
        Set7zMethod(*w, method);
        SetArchiveLevel(*w, 9);
        Put(P("src7/ü ß.txt"), QByteArray(100000, 'x') + "end");
        w->AddFolderFiles(P("src7"), "", "*", true);
        w->WriteToFile(archive);
        auto r = MakeInArchive(T7zFormat::SevenZip);
        r->OpenArchiveFile(archive);
        ASSERT_EQ(r->GetItemCount(), 1);
        EXPECT_EQ(r->GetItemPath(0), QString("ü ß.txt"));
        // 100000 bytes of "x" plus the three of "end".
        EXPECT_EQ(r->GetItemSize(0), 100003);
        r->ExtractToFolder(P(QString("out%1").arg(method)));
        EXPECT_EQ(Read(P(QString("out%1/ü ß.txt").arg(method))), Read(P("src7/ü ß.txt"))) << method;
    }
}

TEST_F(ArchiveCommands, SevenZipKeepsEmptyFoldersBothWays) {
    MakeTree(P("tree"));
    QDir().mkpath(P("tree/sub/none/deeper"));
    auto w = MakeOutArchive(T7zFormat::SevenZip);
    w->AddFolderFiles(P("tree"), "", "*", true);
    // The 7z writer lists an empty folder without a trailing slash, whereas the ZIP writer lists
    // it as "empty/".
    EXPECT_TRUE(w->ItemPaths().contains("empty")) << w->ItemPaths().join(u' ').toStdString();
    EXPECT_TRUE(w->ItemPaths().contains("sub/none/deeper"));
    EXPECT_FALSE(w->ItemPaths().contains("sub/none"));  // not empty: its subfolder stands for it
    w->WriteToFile(P("tree.7z"));
    auto r = MakeInArchive(T7zFormat::SevenZip);
    r->OpenArchiveFile(P("tree.7z"));
    r->ExtractToFolder(P("back"));
    EXPECT_TRUE(QFileInfo(P("back/empty")).isDir());
    EXPECT_TRUE(QFileInfo(P("back/sub/none/deeper")).isDir());
    EXPECT_EQ(Files(P("back")), (QStringList{".env", "a.txt", "sub/b.bin", "sub/deep/c.txt"}));
}

TEST_F(ArchiveCommands, UnwritableChoicesAreRefusedWithAClearText) {
    auto z = MakeOutArchive(T7zFormat::Zip);
    for (int m : {2, 3}) EXPECT_THROW(SetZipMethod(*z, m), EArchiveError);
    auto s = MakeOutArchive(T7zFormat::SevenZip);
    EXPECT_THROW(Set7zMethod(*s, 5), EArchiveError);
    try {
        s->SetPasswordText("pw");
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL();
    } catch (const EArchiveError& e) {
        EXPECT_TRUE(e.Message().contains("cannot be opened")) << e.Message().toStdString();
    }
    // Clearing the password must stay allowed; an exception here would fail the test.
    s->SetPasswordText("");
}

TEST_F(ArchiveCommands, HostileEntriesWriteNothingOutsideAndAreNamed) {
    // Seven entries: ok.txt, var/y and the link "in", whose target stays inside the folder, are to
    // be written; the other four are to be skipped.
    WriteRaw(P("evil.zip"), {{"ok.txt", AE_IFREG, "ok"},
                             {"../x", AE_IFREG, "evil"},
                             {"/tmp/qv-archive-abs-x", AE_IFREG, "evil"},
                             {"var", AE_IFLNK, "", "/var"},
                             {"var/y", AE_IFREG, "evil"},
                             {"up", AE_IFLNK, "", "../.."},
                             {"in", AE_IFLNK, "", "ok.txt"}});
    auto r = MakeInArchive(T7zFormat::Zip);
    r->OpenArchiveFile(P("evil.zip"));
    // The target sits two levels below the temporary folder, so "../x" would land at box/x, where
    // the test can look for it.
    QDir().mkpath(P("box/dest"));
    // Throws although the acceptable entries are written, unlike TQvSevenzip's Extract, which
    // writes nothing at all once one entry is bad.
    EXPECT_THROW(r->ExtractToFolder(P("box/dest")), EArchiveError);
    EXPECT_EQ(r->Skipped.size(), 4) << r->Skipped.join('\n').toStdString();
    // The " (" after var and up matches the skipped links themselves and not a path such as var/y.
    for (const char* n : {"../x", "/tmp/qv-archive-abs-x", "var (", "up ("})
        EXPECT_TRUE(r->Skipped.join('\n').contains(n)) << n;
    EXPECT_FALSE(QFileInfo::exists(P("box/x")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/qv-archive-abs-x"));
    EXPECT_EQ(Read(P("box/dest/ok.txt")), "ok");
    EXPECT_EQ(QFileInfo(P("box/dest/in")).symLinkTarget(), P("box/dest/ok.txt"));
    // The skipped link leaves "var" an ordinary folder inside the target.
    EXPECT_FALSE(QFileInfo(P("box/dest/var")).isSymLink());
    EXPECT_EQ(Read(P("box/dest/var/y")), "evil");
    EXPECT_FALSE(QFileInfo::exists("/var/y"));
}

TEST_F(ArchiveCommands, NotAnArchiveRaisesTheLibrarysText) {
    Put(P("notes.txt"), "just some text, not an archive\n");
    for (T7zFormat f : {T7zFormat::Zip, T7zFormat::SevenZip}) {
        auto r = MakeInArchive(f);
        try {
            r->OpenArchiveFile(P("notes.txt"));
            FAIL();
        } catch (const EArchiveError& e) {
            EXPECT_TRUE(e.Message().startsWith(P("notes.txt") + ": ")) << e.Message().toStdString();
            // The path and ": " take up two characters more than the path alone, so this demands
            // at least three characters of actual message.
            EXPECT_GT(e.Message().size(), P("notes.txt").size() + 4);
        }
    }
}

TEST_F(ArchiveCommands, AStoppedOrFailedPackLeavesTheOldArchiveAndNoPart) {
    Put(P("old.zip"), "the old archive");
    // 3 MiB leaves plenty of data still to pack when the handler stops the run just after 300000
    // bytes.
    Put(P("big/data.bin"), QByteArray(3 * 1024 * 1024, 'd'));
    Put(P("big/locked.txt"), "x");
    qint64 total = -1, last = 0;
    auto w = MakeOutArchive(T7zFormat::Zip);
    // The mask leaves locked.txt out, so the reported total is exactly the 3145728 bytes of
    // data.bin.
    w->AddFolderFiles(P("big"), "", "*.bin", true);
    w->SetProgressHandler([&](bool Total, qint64 V) {
        if (Total) total = V;
        else last = V;
        // Only a progress call may stop the run. The call that reports the total passes 3145728,
        // also above 300000, and must return 0 or packing would end before it began.
        return !Total && V > 300000 ? 1 : 0;
    });
    EXPECT_THROW(w->WriteToFile(P("old.zip")), EArchiveError);
    EXPECT_EQ(total, 3 * 1024 * 1024);
    EXPECT_GT(last, 300000);
    EXPECT_EQ(Read(P("old.zip")), "the old archive");

    auto u = MakeOutArchive(T7zFormat::Zip);
    // The item list is built here, while locked.txt still exists; the file is opened only in
    // WriteToFile, so removing it in between makes the write fail.
    u->AddFolderFiles(P("big"), "", "*", true);
    // A source gone by the time it is read.
    ASSERT_TRUE(QFile::remove(P("big/locked.txt")));
    EXPECT_THROW(u->WriteToFile(P("old.zip")), EArchiveError);
    EXPECT_EQ(Read(P("old.zip")), "the old archive");
    // Neither failed run may leave a temporary file beside the old archive. The folder "big" does
    // not show up because only files are listed.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.zip"});
}

}  // namespace QvSevenzip_test
