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

void Put(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        archive_entry_set_size(en, e.Type == AE_IFREG ? e.Data.size() : 0);
        archive_write_header(a, en);
        if (e.Type == AE_IFREG) archive_write_data(a, e.Data.constData(), size_t(e.Data.size()));
        archive_entry_free(en);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// ZIP writers keep no devices: the central directory's Unix mode of entry Name is made a character device's.
void MakeDevice(const QString& Path, const QByteArray& Name) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray z = f.readAll();
    for (qsizetype at = z.indexOf("PK\x01\x02"); at >= 0; at = z.indexOf("PK\x01\x02", at + 4)) {
        const int nameLength = quint8(z[at + 28]) | quint8(z[at + 29]) << 8;
        if (z.mid(at + 46, nameLength) != Name) continue;
        z[at + 5] = 3;  // made by Unix
        z[at + 40] = char(0xa4);
        z[at + 41] = char(0x21);  // 020644
    }
    f.seek(0);
    f.write(z);
}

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
    z.ArchivePermissions = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    ASSERT_TRUE(z.Compress(src, zip, TQvSevenzip::TArchiveFormat::Zip, error)) << error.toStdString();
    const QFileDevice::Permissions p = QFileInfo(zip).permissions();
    EXPECT_TRUE(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    EXPECT_LT(QFileInfo(zip).size(), 10000);  // deflated
    QList<TQvSevenzip::TEntry> entries;
    ASSERT_TRUE(z.List(zip, entries, error));
    QStringList names;
    for (const auto& e : entries) names << e.Name;
    EXPECT_TRUE(names.contains("Data/Clips/Sub folder/ä.txt")) << names.join(",").toStdString();
    EXPECT_TRUE(names.contains("_cbStates.txt"));
    ASSERT_TRUE(z.Extract(zip, out, error)) << error.toStdString();
    EXPECT_EQ(Tree(out), Tree(src));
    EXPECT_EQ(Read(out + "/Data/Clips/Sub folder/ä.txt"), QByteArray(100000, 'x'));
    EXPECT_FALSE(QFile::exists(zip + ".part~"));
}

TEST(QvSevenzip, AnArchiveReachingOutsideIsRefusedWholeWithArchiveAndEntryNamed) {
    QTemporaryDir dir;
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
        const QString target = dir.filePath(QString::fromLatin1(c.Case) + "/staging");
        WriteRaw(zip, c.Entries);
        if (QByteArray(c.Case) == "device") MakeDevice(zip, "Data/dev");
        QString error;
        EXPECT_FALSE(TQvSevenzip().Extract(zip, target, error));
        EXPECT_TRUE(error.contains(zip)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Entry))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(target + "/Data/ok.txt"));
        EXPECT_TRUE(Tree(dir.filePath(QString::fromLatin1(c.Case))).isEmpty());
    }
    EXPECT_FALSE(QFile::exists("/tmp/qv-absolute-x"));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}

TEST(QvSevenzip, ADamagedArchiveIsAnErrorNotAPartialFolder) {
    QTemporaryDir dir;
    const QString zip = dir.filePath("bad.zip");
    Put(zip, "PK\x03\x04 this is no archive");
    QString error;
    EXPECT_FALSE(TQvSevenzip().Extract(zip, dir.filePath("t"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TQvSevenzip().Extract(dir.filePath("missing.zip"), dir.filePath("t"), error));
}

}  // namespace QvSevenzip_test
