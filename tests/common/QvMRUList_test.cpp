// Recent-files list: which texts it takes, order and limits, the list file, and the menus it builds.
#include "common/FileWrites.h"
#include "common/QvMRUList.h"
#include "tests/support/TestFiles.h"

#include "platform/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList entries(TQvMRUList& l) {
    QStringList out;
    for (std::int64_t i = 0; i < l.Strings().Count(); ++i) out << l.Strings().Get(i);
    return out;
}

QStringList captions(const TMRUMenu& m) {
    QStringList out;
    for (const TMRUMenuItem* item : m.Items()) out << item->Caption();
    return out;
}

TEST(QvMRUList, TakesOnlyPathsAndKeepsNewestFirstWithinCapacity) {
    TQvMRUList l;
    for (const char* s : {"a.txt", "rel/b.txt", "", "/home/u/a.txt", "C:\\w\\a.txt", "ftp|host|/x.txt",
                          "\\\\srv\\share\\c.txt"})
        l.AddFile(QString::fromUtf8(s));
    EXPECT_EQ(entries(l), QStringList({"\\\\srv\\share\\c.txt", "ftp|host|/x.txt", "C:\\w\\a.txt", "/home/u/a.txt"}));

    l.AddFile(QStringLiteral("/HOME/u/A.txt"));  // same entry in other letter case: moves up, new spelling
    EXPECT_EQ(entries(l).first(), QStringLiteral("/HOME/u/A.txt"));
    EXPECT_EQ(l.Strings().Count(), 4);

    l.SetCapacity(3);
    EXPECT_EQ(l.Strings().Count(), 4);  // cut only by the next AddFile
    l.AddFile(QStringLiteral("/n.txt"));
    EXPECT_EQ(entries(l), QStringList({"/n.txt", "/HOME/u/A.txt", "\\\\srv\\share\\c.txt"}));
    for (int i = 0; i < 20; ++i) l.AddFile(QStringLiteral("/f%1").arg(i));
    EXPECT_EQ(l.Strings().Count(), 3);
    EXPECT_EQ(l.MRUFile(), QStringLiteral("/f19"));
    EXPECT_EQ(l.MRUDirectory(), QStringLiteral("/"));
    l.AddFile(QStringLiteral("/w/a.txt"));
    EXPECT_EQ(l.MRUDirectory(), QStringLiteral("/w"));

    l.RemovePath(QStringLiteral("/W/A.TXT"));
    EXPECT_EQ(l.MRUFile(), QStringLiteral("/f19"));
    l.RemoveItem(-1);
    EXPECT_THROW(l.RemoveItem(5), EStringListError);
    l.RemoveItem(0);
    EXPECT_EQ(l.MRUFile(), QStringLiteral("/f18"));
}

TEST(QvMRUList, ListFileIsUtf16AndReadInAnyMark) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MRU.txt"));
    {
        TQvMRUList l;
        l.SetFilename(file);
        l.AddFile(QStringLiteral("/b/\x44f.txt"));
        l.AddFile(QStringLiteral("/a.txt"));
        EXPECT_EQ(l.Strings().Count(), 2);  // a missing file does not empty the list on every read
        l.SaveList();
    }
    EXPECT_EQ(ReadTestFile(file), "\xFF\xFE" + IniText::Encode(1200, QStringLiteral("/a.txt\r\n/b/\x44f.txt\r\n")));

    struct Case {
        const char* what;
        QByteArray data;
    };
    for (const Case& c : {Case{"UTF-8", "\xEF\xBB\xBF/a.txt\n/b/\xD1\x8F.txt"},
                          Case{"UTF-16 BE", "\xFE\xFF" + IniText::Encode(1201, QStringLiteral("/a.txt\r/b/\x44f.txt"))},
                          Case{"ANSI", IniText::Encode(0, QStringLiteral("/a.txt\r\n/b/\xe9.txt\r\n"))}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        f.close();
        TQvMRUList l;
        l.SetFilename(file);
        ASSERT_EQ(l.Strings().Count(), 2) << c.what;
        EXPECT_EQ(l.Strings().Get(0), QStringLiteral("/a.txt"));
        EXPECT_EQ(l.Strings().Get(1),
                  c.data.startsWith("/") ? QStringLiteral("/b/\xe9.txt") : QStringLiteral("/b/\x44f.txt"));
        QFile::remove(file);
        l.LoadList();  // read once only
        EXPECT_EQ(l.Strings().Count(), 2);
        l.ClearList();
        EXPECT_EQ(ReadTestFile(file), QByteArray("\xFF\xFE"));
    }

    TQvMRUList bad;
    bad.SetFilename(dir.filePath(QStringLiteral("no/such/dir/MRU.txt")));
    bad.AddFile(QStringLiteral("/x"));
    bad.SaveList();  // failure swallowed after one retry
    EXPECT_EQ(bad.MRUFile(), QStringLiteral("/x"));
}

// The periodic save writes only a list that changed since its file was read or written, and never over a file
// it could not read.
TEST(QvMRUList, SaveIfChangedWritesOnlyChangedListsOverFilesItRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MRU.txt"));
    const QByteArray before = "\xFF\xFE" + IniText::Encode(1200, QStringLiteral("/a.txt\r\n"));
    PutTestFile(file, before);
    TQvMRUList l;
    l.SetFilename(file);
    // Unchanged: a file another writer put there meanwhile stays as it is.
    PutTestFile(file, "other");
    l.SaveListIfChanged();
    QvFileWrites::Wait();
    EXPECT_EQ(ReadTestFile(file), "other");
    l.AddFile(QStringLiteral("/b.txt"));
    l.SaveListIfChanged();
    QvFileWrites::Wait();
    EXPECT_EQ(ReadTestFile(file), "\xFF\xFE" + IniText::Encode(1200, QStringLiteral("/b.txt\r\n/a.txt\r\n")));
    // Written: the same entries are not written again.
    PutTestFile(file, "other");
    l.SaveListIfChanged();
    QvFileWrites::Wait();
    EXPECT_EQ(ReadTestFile(file), "other");

    // A list file that cannot be read (here a folder) leaves the list unread: nothing replaces it.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    TQvMRUList unread;
    EXPECT_THROW(unread.SetFilename(folder), Exception);
    unread.AddFile(QStringLiteral("/x.txt"));
    unread.SaveListIfChanged();
    QvFileWrites::Wait();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
}

TEST(QvMRUList, MenusNumberEntriesAndEndWithTheClearEntry) {
    TQvMRUList l;
    l.SetCapacity(100);
    for (int i = 39; i >= 0; --i) l.AddFile(QStringLiteral("/f%1").arg(i));
    l.AddFile(QStringLiteral("ftp|host|/r|x"));
    l.SetClearMenuString(QStringLiteral("Clear list"));
    TMRUMenu popup, recent, recent2;
    l.SetPopupMenu(&popup);
    l.SetRecentMenu(&recent);
    l.SetRecentMenu2(&recent2);
    std::vector<TObject*> clicked;
    l.OnPopupMenuClick = [&](TObject* sender) { clicked.push_back(sender); };
    l.RefreshList();

    const QStringList p = captions(popup);
    ASSERT_EQ(p.size(), 43);
    EXPECT_EQ(p[0], QStringLiteral("&0 ftp?host|/r|x"));
    EXPECT_EQ(p[1], QStringLiteral("&1 /f0"));
    EXPECT_EQ(p[10], QStringLiteral("&A /f9"));
    EXPECT_EQ(p[35], QStringLiteral("&Z /f34"));
    EXPECT_EQ(p[36], QStringLiteral("& /f35"));
    EXPECT_EQ(p[40], QStringLiteral("& /f39"));
    EXPECT_EQ(p[41], QStringLiteral("-"));
    EXPECT_EQ(p[42], QStringLiteral("Clear list"));
    EXPECT_EQ(captions(recent)[0], QStringLiteral("&0 ftp|host|/r|x"));
    EXPECT_EQ(captions(recent2).size(), 43);

    popup.Items()[3]->Click();
    popup.Items()[42]->Click();
    popup.Items()[41]->Click();  // the separator does nothing
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0], popup.Items()[3]);
    EXPECT_EQ(static_cast<TMRUMenuItem*>(clicked[1])->Caption(), QStringLiteral("Clear list"));

    l.SetMaxDisplay(5);
    l.RefreshList();
    EXPECT_EQ(captions(popup).size(), 7);
    EXPECT_EQ(l.Strings().Count(), 41);  // the others stay in the list
}

TEST(QvMRUList, BuildingMenusRemovesFilteredAndMissingEntries) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("one.qvproj"));
    QFile(kept).open(QIODevice::WriteOnly);
    TQvMRUList l;
    for (const QString& s : {dir.filePath(QStringLiteral("gone.qvproj")), dir.filePath(QStringLiteral("x.txt")),
                             kept, dir.filePath(QStringLiteral("a.qvproj.bak")), QStringLiteral("/p.QVPROJ")})
        l.AddFile(s);
    l.SetFileExtensions(QvMRUFiles::ProjectExtension());
    TMRUMenu popup, recent;
    l.SetRecentMenu(&recent);
    l.RefreshList();
    EXPECT_EQ(entries(l), QStringList({kept, dir.filePath(QStringLiteral("gone.qvproj"))}));

    l.SetRemoveInvalid(true);
    l.SetPopupMenu(&popup);
    l.RefreshList();
    EXPECT_EQ(entries(l), QStringList({kept}));
    EXPECT_EQ(captions(recent), QStringList({"&0 " + kept, "-", ""}));

    {
        TQvMRUList temporary;
        temporary.AddFile(QStringLiteral("/a"));
        TMRUMenu m;
        temporary.SetPopupMenu(&m);
        temporary.RefreshList();
        temporary.RefreshList();  // the first build's items are gone, not doubled
        EXPECT_EQ(m.Items().size(), 3u);
        TQvMRUList* owner = new TQvMRUList;
        owner->AddFile(QStringLiteral("/b"));
        owner->SetRecentMenu(&m);
        owner->RefreshList();
        delete owner;  // its items leave the menu with it
        EXPECT_TRUE(m.Items().empty());
    }
}

}  // namespace
