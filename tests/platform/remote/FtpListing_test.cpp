// The FTP listing readers on the line forms servers send, and on lines that must be refused.
#include <gtest/gtest.h>

#include "platform/remote/FtpListing.h"

namespace {

// One listing line and the entry expected from it. When Ok is false the fields after it are not
// compared.
struct TListCase {
    const char* Line;
    bool Ok;
    const char* Name;
    TRemoteEntryKind Kind;
    qint64 Size;
    const char* Permissions;
    const char* When;  // "yyyy-MM-dd HH:mm" UTC, or "" to skip
    const char* Target;
};

// A fixed present makes dates without a year repeatable: seen from 15 June 2024, Jan 02 falls in
// 2024 and Dec 24 in 2023.
const QDateTime kListNow(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);

}  // namespace

TEST(FtpListing, LinesOfEveryForm) {
    // The forms differ in what is derived. A link counts as a folder link only when its target
    // ends in a slash. A device line has a number pair in place of a size and gives 0. The + after
    // the permissions is dropped. 03:04PM becomes 15:04, and 1,234,567 loses its commas. In the
    // bracketed owner form the size is the first number in blocks of 512 bytes, so 2/4 gives 1024;
    // the version after the semicolon goes, and SUB.DIR becomes the folder SUB.
    const TListCase cases[] = {
        {"drwxr-xr-x    2 1000     1000         4096 Jan 02 10:30 sub", true, "sub", TRemoteEntryKind::Dir, 4096, "drwxr-xr-x", "2024-01-02 10:30", ""},
        {"-rw-r--r--    1 1000     1000           12 Jun 14  2019 with  two blanks.txt", true, "with  two blanks.txt",
         TRemoteEntryKind::File, 12, "-rw-r--r--", "2019-06-14 00:00", ""},
        // A date without a year more than a day ahead of now belongs to last year.
        {"-rw-r--r--    1 u        g              5 Dec 24 08:00 late.txt", true, "late.txt", TRemoteEntryKind::File, 5,
         "-rw-r--r--", "2023-12-24 08:00", ""},
        {"lrwxrwxrwx    1 u        g              3 Jan 02 10:30 link_dir -> sub", true, "link_dir", TRemoteEntryKind::FileLink,
         3, "lrwxrwxrwx", "", "sub"},
        {"lrwxrwxrwx    1 u        g              4 Jan 02 10:30 to folder -> sub/", true, "to folder", TRemoteEntryKind::DirLink,
         4, "lrwxrwxrwx", "", "sub/"},
        {"crw-rw----    1 root     tty       4,   1 Jan 02 10:30 tty1", true, "tty1", TRemoteEntryKind::Other, 0,
         "crw-rw----", "", ""},
        {"-rw-r--r--+   1 owner 77 Mar  3  2020 acl.txt", true, "acl.txt", TRemoteEntryKind::File, 77, "-rw-r--r--", "2020-03-03 00:00", ""},
        {"-rwsr-x--T    1 u g 9 Jan 02 10:30 setid", true, "setid", TRemoteEntryKind::File, 9, "-rwsr-x--T", "", ""},
        {"-rw-r--r--    1 u g 10 Jan 02 10:30 ünïcödé.txt", true, "ünïcödé.txt",
         TRemoteEntryKind::File, 10, "-rw-r--r--", "", ""},
        {"01-02-24  03:04PM       <DIR>          Program Files", true, "Program Files", TRemoteEntryKind::Dir, 0, "",
         "2024-01-02 15:04", ""},
        {"12-31-1999  11:59       1,234,567 old file.zip", true, "old file.zip", TRemoteEntryKind::File, 1234567, "",
         "1999-12-31 11:59", ""},
        {"README.TXT;3        2/4      1-JAN-2024 12:00:00  [GROUP,OWNER]  (RWED,RWED,RE,)", true, "README.TXT",
         TRemoteEntryKind::File, 1024, "", "2024-01-01 12:00", ""},
        {"SUB.DIR;1           1/3     15-MAR-2023 09:15:30  [GROUP,OWNER]  (RWE,RWE,RE,E)", true, "SUB", TRemoteEntryKind::Dir,
         512, "", "2023-03-15 09:15", ""},
        // Refused: not entries, or malformed.
        {"total 12", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"drwxr-xr-x 2 u g 4096 Foo 02 10:30 sub", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"-rw-r--r-- 1 u g 12x Jan 02 10:30 bad size", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"-rw-r--r-- 1 u g 12 Jan 32 10:30 bad day", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"-rw-r--r-- 1 u g 12 Jan 02 25:30 bad hour", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"-rw-r--r-- 1 u g 12 Jan 02 10:30 ../../etc/passwd", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"-rw-r--r-- 1 u g 12 Jan 02 10:30 ", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"-rwxqwxrwx 1 u g 12 Jan 02 10:30 badperm", false, "", TRemoteEntryKind::File, 0, "", "", ""},
        {"13-45-24  03:04PM  12 baddate", false, "", TRemoteEntryKind::File, 0, "", "", ""},
    };
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Line);
        // A new entry for each line, so no field can carry over from the line before.
        TRemoteEntry e;
        const bool ok = ParseFtpListLine(QString::fromUtf8(c.Line), e, kListNow);
        // A mismatch here ends the whole test, since the fields of an entry that was wrongly taken
        // or refused mean nothing.
        ASSERT_EQ(ok, c.Ok);
        if (!ok) continue;
        EXPECT_EQ(e.Name, QString::fromUtf8(c.Name));
        EXPECT_EQ(int(e.Kind), int(c.Kind));
        EXPECT_EQ(e.Size, c.Size);
        EXPECT_EQ(e.Permissions, QString::fromLatin1(c.Permissions));
        EXPECT_EQ(e.LinkTarget, QString::fromUtf8(c.Target));
        // The text form compares to the minute, so the 30 seconds of the SUB.DIR line do not
        // matter.
        if (*c.When) {
            EXPECT_EQ(e.Modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString::fromLatin1(c.When));
        }
    }
}

TEST(FtpListing, MlsdFacts) {
    TRemoteEntry e;
    // Only the first blank after the facts separates them from the name; the blank inside the name
    // stays.
    ASSERT_TRUE(ParseMlsdLine(QStringLiteral("type=file;size=123;modify=20240102103000;UNIX.mode=0640; a b.txt"), e));
    EXPECT_EQ(e.Name, QStringLiteral("a b.txt"));
    EXPECT_EQ(e.Size, 123);
    // Octal 0640 is written out as rw-, r-- and ---, with a leading dash for a plain file.
    EXPECT_EQ(e.Permissions, QStringLiteral("-rw-r-----"));
    EXPECT_EQ(e.Modified, QDateTime(QDate(2024, 1, 2), QTime(10, 30), Qt::UTC));
    // Fact names are matched without regard to case. With no UNIX.mode given, the perm fact is
    // kept as it was sent.
    ASSERT_TRUE(ParseMlsdLine(QStringLiteral("Type=dir;Modify=20240102103000;perm=flcdmpe; sub"), e));
    EXPECT_EQ(e.Kind, TRemoteEntryKind::Dir);
    EXPECT_EQ(e.Permissions, QStringLiteral("flcdmpe"));
    // The link target is what follows the colon in the type fact.
    ASSERT_TRUE(ParseMlsdLine(QStringLiteral("type=OS.unix=slink:/x/y; ln"), e));
    EXPECT_EQ(e.Kind, TRemoteEntryKind::FileLink);
    EXPECT_EQ(e.LinkTarget, QStringLiteral("/x/y"));
    // In order: no type, a negative size, a time too short, no blank before the name, a slash in
    // the name, and a fact without an equals sign.
    for (const char* bad : {"size=1; untyped", "type=file;size=-4; neg", "type=file;modify=2024; short", "type=file;size=1;noname",
                            "type=file; a/b", "type=file;broken; x"})
        EXPECT_FALSE(ParseMlsdLine(QString::fromLatin1(bad), e)) << bad;
}

TEST(FtpListing, WholeListingSkipsDotsTotalsAndGarbage) {
    // Line ends are mixed on purpose: b closes with a bare line feed and must still be read
    // without harm to its name.
    QByteArray data = "total 8\r\n"
                      "drwxr-xr-x 2 u g 4096 Jan 02 10:30 .\r\n"
                      "drwxr-xr-x 2 u g 4096 Jan 02 10:30 ..\r\n"
                      "-rw-r--r-- 1 u g 3 Jan 02 10:30 a\r\n"
                      "\x01\x02 garbage \xff\r\n"
                      "-rw-r--r-- 1 u g 4 Jan 02 10:30 b\n";
    // Ten bytes over the limit for one line, so it must not become an entry.
    data += QByteArray(kFtpMaxListLine + 10, 'x') + "\r\n";
    QStringList skipped;
    const QList<TRemoteEntry> list = ParseFtpListing(data, false, kListNow, [&](const QString& l) { skipped << l; });
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Name, QStringLiteral("a"));
    EXPECT_EQ(list[1].Name, QStringLiteral("b"));
    // Of seven lines two become entries and two are reported through the callback; the other three
    // are passed over without a report.
    EXPECT_EQ(skipped.size(), 2);
}
