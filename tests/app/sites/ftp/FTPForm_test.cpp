// The remote files panel offscreen: column clicks sort with the shared ordering, ".." is never renamed, the
// profile menu and the favourites menu come from their files.
#include "app/sites/ftp/FTPForm.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList Names(const TFTPForm& F) {
    QStringList n;
    for (const TRemoteRow& r : F.Rows()) n << r.Name;
    return n;
}

}  // namespace

TEST(FTPForm, ColumnClicksSortAndParentIsNotEditable) {
    TFTPForm form{TFTPFormHooks()};
    form.SetRows({{"big.txt", "2 MB", "Text document", "", "", kRemoteImageFile},
                  {"b", "", "Folder", "", "", kRemoteImageFolder},
                  {"small.txt", "1 234 kB", "Text document", "", "", kRemoteImageFile},
                  {"..", "", "", "", "", kRemoteImageFolder},
                  {"A", "", "Folder", "", "", kRemoteImageFolder},
                  {"comma.txt", "1,234 kB", "Text document", "", "", kRemoteImageFile}});
    form.FTPSort();
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "big.txt", "comma.txt", "small.txt"}));
    form.FTPListViewColumnClick(1);  // a new column keeps the direction
    EXPECT_TRUE(form.SortAscending());
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "comma.txt", "small.txt", "big.txt"}));
    form.FTPListViewColumnClick(1);  // the same column again: descending, folders stay ascending on top
    EXPECT_FALSE(form.SortAscending());
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "big.txt", "small.txt", "comma.txt"}));
    form.FTPListViewColumnClick(0);
    EXPECT_FALSE(form.SortAscending());
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "small.txt", "comma.txt", "big.txt"}));
    EXPECT_FALSE(form.FTPListView->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(form.FTPListView->topLevelItem(1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(form.FTPListView->columnWidth(2), 150);
    EXPECT_EQ(form.FTPListView->headerItem()->text(4), QStringLiteral("Permissions"));
    // Operations of later changes stay present and disabled.
    EXPECT_FALSE(form.cmDelete->isEnabled());
    EXPECT_FALSE(form.cmEdit->isEnabled());
    EXPECT_TRUE(form.cmUploadCurrent->isEnabled());
}

TEST(FTPForm, ProfileAndFavouritesMenus) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/Data/Remote"));
    {
        QFile f(dir.path() + QStringLiteral("/Data/ftp_profiles.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Profiles]\r\nNames=two|one||\r\n[one]\r\nHost=a\r\n[two]\r\nHost=b\r\n");
        QFile fav(dir.path() + QStringLiteral("/Data/Remote/one.txt"));
        ASSERT_TRUE(fav.open(QIODevice::WriteOnly));
        fav.write("\xEF\xBB\xBFWeb|/home/user/www\r\nnot a favourite\r\nLogs|/var/log\r\n");
    }
    QStringList changed;
    TFTPFormHooks h;
    h.DataFolder = [&] { return dir.path(); };
    h.ProfileName = [] { return QStringLiteral("one"); };
    h.ChangeDir = [&](const QString& F) {
        changed << F;
        return F;
    };
    TFTPForm form(h);
    QStringList profiles;
    for (QAction* a : form.pmFTPConnect->actions()) profiles << a->text();
    EXPECT_EQ(profiles, (QStringList{"one", "two"}));  // the store sorts and skips empty names
    form.FillRemoteFavoritesMenu();
    form.FillRemoteFavoritesMenu();  // filled again, not twice
    const QList<QAction*> items = form.ElFTPFavoritesMenu->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Web"));
    EXPECT_EQ(items[1]->toolTip(), QStringLiteral("/var/log"));
    EXPECT_EQ(items[4], form.mFavFTPConfigure);
    items[0]->trigger();
    EXPECT_EQ(changed, QStringList{QStringLiteral("/home/user/www")});
}
