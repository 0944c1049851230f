// The time-stamp records of file pairs: exact pairs, duplicates, stamps in the record file (none written for 0,
// the date alone at midnight), the id not stored, the newer-side test with its tolerance, and a record file that
// is not XML set aside.
#include "app/remote/engine/SyncFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TDateTime At(int Y, int M, int D, int h = 0, int m = 0, int s = 0) { return DateTimeUtil::FromQDateTime(QDateTime(QDate(Y, M, D), QTime(h, m, s))); }
QByteArray ReadRecords(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SyncFile, PairsDuplicatesStampsAndTheFile) {
    QTemporaryDir d;
    const TDateTime noon = At(2024, 3, 5, 12, 30, 15), midnight = At(2024, 3, 6);
    {
        TSyncFile s(d.path(), "Box");
        s.AddFile("/l/a.txt", "/r/a.txt", noon, noon, 7);
        s.AddFile("/l/A.txt", "/r/a.txt", noon, 0);   // case: another pair
        s.AddFile("/l/a.txt", "/r//a.txt", noon, 0);  // "//": another pair
        s.AddFile("/l/a.txt", "/r/a.txt", midnight, midnight);  // a second element of the first pair
        EXPECT_TRUE(s.ModifyFile("/l/a.txt", "/r/a.txt", midnight, noon, 3));
        EXPECT_FALSE(s.ModifyFile("/l/none", "/r/none", noon, noon));
        TDateTime l = 1, r = 1;
        EXPECT_FALSE(s.GetSavedTimeStamps("/l/none", "/r/none", l, r));
        EXPECT_EQ(l, 0);
        EXPECT_EQ(r, 0);
    }
    const QString file = d.path() + "/Data/RemoteSync/Box.xml";
    const QByteArray xml = ReadRecords(file);
    EXPECT_TRUE(xml.contains("<Site ProfileName=\"Box\">")) << xml.constData();
    EXPECT_TRUE(xml.contains("\n  <File ")) << xml.constData();
    EXPECT_EQ(xml.count("<File "), 4);
    EXPECT_FALSE(xml.contains("/l/none"));
    // Stamp 0: no attribute; midnight: the date alone.
    EXPECT_EQ(xml.count("RemoteDateTime"), 2) << xml.constData();
    const QString midnightText = SyncDateTimeText(midnight);
    EXPECT_EQ(midnightText, QLocale::system().toString(QDate(2024, 3, 6), QLocale::system().dateFormat(QLocale::ShortFormat)));
    EXPECT_TRUE(xml.contains(midnightText.toUtf8()));

    TSyncFile again(d.path(), "Box");
    ASSERT_EQ(again.Entries().size(), 4);
    TDateTime l = 0, r = 0;
    ASSERT_TRUE(again.GetSavedTimeStamps("/l/a.txt", "/r/a.txt", l, r));
    EXPECT_DOUBLE_EQ(l, midnight);  // the first element, changed
    EXPECT_NEAR(r, noon, 1e-9);
    EXPECT_EQ(again.Entries()[0].LocalRemoteID, 0);
    EXPECT_DOUBLE_EQ(again.Entries()[3].LocalDateTime, midnight);  // the duplicate as it was
    ASSERT_TRUE(again.GetSavedTimeStamps("/l/A.txt", "/r/a.txt", l, r));
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(again.GetSavedTimeStamps("/l/a.txt", "/r//a.txt", l, r));
}

TEST(SyncFile, DateTextsRoundTripAndBadTextsGiveZero) {
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                               QLocale::system()};
    for (const QLocale& loc : locales) {
        for (TDateTime v : {At(2023, 12, 31, 23, 59, 59), At(2001, 1, 2), At(2030, 7, 4, 0, 0, 1)})
            EXPECT_NEAR(SyncDateTimeValue(SyncDateTimeText(v, loc), loc), v, 1e-9) << SyncDateTimeText(v, loc).toStdString();
        EXPECT_EQ(SyncDateTimeValue("not a date", loc), 0);
        EXPECT_EQ(SyncDateTimeValue("", loc), 0);
    }
    // A regional number of days.
    EXPECT_DOUBLE_EQ(SyncDateTimeValue("45000,5", QLocale(QLocale::German, QLocale::Germany)), 45000.5);
    EXPECT_EQ(SyncDateTimeValue("9999999", QLocale(QLocale::English, QLocale::UnitedStates)), 0);
}

TEST(SyncFile, NewerSideTestWithItsTolerance) {
    QTemporaryDir d;
    TSyncFile s(d.path(), "P");
    const TDateTime base = At(2024, 1, 1, 10, 0, 0), sec = 1.0 / 86400.0;
    // No record, stamps within 8e-5 days: equal, and the pair is recorded; the same again: 0.
    EXPECT_EQ(CompareSyncTimeStamps(s, "/l/x", "/r/x", base + 5 * sec, base), 0);
    EXPECT_EQ(s.Entries().size(), 1);
    EXPECT_EQ(CompareSyncTimeStamps(s, "/l/x", "/r/x", base + 5 * sec, base), 0);
    EXPECT_EQ(s.Entries().size(), 1);
    struct {
        double LocalMoved, RemoteMoved;  // seconds since the record
        int Answer;
    } cases[] = {{60, 0, 1}, {0, 60, -1}, {60, 60, 0}, {60, 53.1, 0}, {60, 52, 1}, {-60, 0, 0}, {3, 3, 0}};
    for (const auto& c : cases) {
        TSyncFile t{QString(), QString()};  // in memory
        t.AddFile("/l/y", "/r/y", base, base);
        EXPECT_EQ(CompareSyncTimeStamps(t, "/l/y", "/r/y", base + c.LocalMoved * sec, base + c.RemoteMoved * sec), c.Answer)
            << c.LocalMoved << " " << c.RemoteMoved;
    }
    // No local file: 0 and nothing recorded.
    EXPECT_EQ(CompareSyncTimeStamps(s, "/l/missing", "/r/missing", 0, base), 0);
    EXPECT_EQ(s.Entries().size(), 1);
    // After a transfer the pair's stamps are its record.
    UpdateSyncTimeStamps(s, "/l/x", "/r/x", base + 100 * sec, base + 90 * sec);
    TDateTime l = 0, r = 0;
    ASSERT_TRUE(s.GetSavedTimeStamps("/l/x", "/r/x", l, r));
    EXPECT_NEAR(l, base + 100 * sec, 1e-12);
    UpdateSyncTimeStamps(s, "/l/new", "/r/new", base, base);
    EXPECT_EQ(s.Entries().size(), 2);
}

TEST(SyncFile, ARecordFileThatIsNotXmlIsSetAside) {
    QTemporaryDir d;
    QDir().mkpath(d.path() + "/Data/RemoteSync");
    const QString file = d.path() + "/Data/RemoteSync/Broken.xml";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Site><File LocalFile=\"a\" RemoteFile=\"b\"></Site>");
    }
    {
        TSyncFile s(d.path(), "Broken");
        EXPECT_FALSE(s.LoadError().isEmpty());
        EXPECT_TRUE(s.Entries().isEmpty());
        EXPECT_TRUE(QFile::exists(file + ".bad"));
        s.AddFile("/l", "/r", 1, 0);
    }
    EXPECT_EQ(ReadRecords(file + ".bad"), "<Site><File LocalFile=\"a\" RemoteFile=\"b\"></Site>");
    TSyncFile again(d.path(), "Broken");
    EXPECT_TRUE(again.LoadError().isEmpty());
    EXPECT_EQ(again.Entries().size(), 1);
    // A name that would leave the folder: in memory only.
    TSyncFile odd(d.path(), "../x");
    EXPECT_TRUE(odd.InMemoryOnly());
}
