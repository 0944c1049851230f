// The remote files panel offscreen: column clicks sort with the shared ordering, ".." is never renamed, the
// profile menu and the favourites menu come from their files.
#include "app/sites/ftp/FTPForm.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QLineEdit>
#include <memory>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Reads the names from the form's own rows rather than from the tree items, so the order checks
// below see how sorting rearranged the stored rows.
QStringList Names(const TFTPForm& F) {
    QStringList n;
    for (const TRemoteRow& r : F.Rows()) n << r.Name;
    return n;
}

}  // namespace

// The rows go in unsorted with ".." in the middle, so its place on top in each check comes from
// the sort and not from the input.
TEST(FTPForm, ColumnClicksSortAndParentIsNotEditable) {
    TFTPForm form{TFTPFormHooks()};
    form.SetRows({{"big.txt", "2 MB", "Text document", "", "", kRemoteImageFile},
                  {"b", "", "Folder", "", "", kRemoteImageFolder},
                  {"small.txt", "1 234 kB", "Text document", "", "", kRemoteImageFile},
                  {"..", "", "", "", "", kRemoteImageFolder},
                  {"A", "", "Folder", "", "", kRemoteImageFolder},
                  {"comma.txt", "1,234 kB", "Text document", "", "", kRemoteImageFile}});
    // No column was clicked yet, so this sorts by name, ascending: "..", then the folders, then
    // the files.
    form.FTPSort();
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "big.txt", "comma.txt", "small.txt"}));
    form.FTPListViewColumnClick(1);  // a new column keeps the direction
    EXPECT_TRUE(form.SortAscending());
    // Sizes compare with their unit: 2 MB ranks above 1 234 kB although 2 is the smaller number. A
    // space or a comma inside the number does not upset this.
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "comma.txt", "small.txt", "big.txt"}));
    form.FTPListViewColumnClick(1);  // the same column again: descending, folders stay ascending on top
    EXPECT_FALSE(form.SortAscending());
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "big.txt", "small.txt", "comma.txt"}));
    // Going back to the name column keeps the descending direction, so the files run small, comma,
    // big while A still comes before b.
    form.FTPListViewColumnClick(0);
    EXPECT_FALSE(form.SortAscending());
    EXPECT_EQ(Names(form), (QStringList{"..", "A", "b", "small.txt", "comma.txt", "big.txt"}));
    // After the sort item 0 is ".." and item 1 is the folder A, so only the parent entry loses the
    // editable flag.
    EXPECT_FALSE(form.FTPListView->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(form.FTPListView->topLevelItem(1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(form.FTPListView->columnWidth(2), 150);
    EXPECT_EQ(form.FTPListView->headerItem()->text(4), QStringLiteral("Permissions"));
    // Operations of later changes stay present and disabled.
    EXPECT_FALSE(form.cmDelete->isEnabled());
    EXPECT_FALSE(form.cmEdit->isEnabled());
    // The form was built with default hooks, so this entry does not wait for one to be set.
    EXPECT_TRUE(form.cmUploadCurrent->isEnabled());
}

TEST(FTPForm, ProfileAndFavouritesMenus) {
    QTemporaryDir dir;
    // QFile does not create folders, so both levels must exist before the two files are written.
    QDir().mkpath(dir.path() + QStringLiteral("/Data/Remote"));
    {
        // The inner block closes both files, which flushes them to disk before the form reads
        // them.
        QFile f(dir.path() + QStringLiteral("/Data/ftp_profiles.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Profiles]\r\nNames=two|one||\r\n[one]\r\nHost=a\r\n[two]\r\nHost=b\r\n");
        // The favourites file carries the name of the current profile, which the ProfileName hook
        // below gives as "one".
        QFile fav(dir.path() + QStringLiteral("/Data/Remote/one.txt"));
        ASSERT_TRUE(fav.open(QIODevice::WriteOnly));
        // The leading byte order mark must not become part of the first label, and the line
        // without "|" gives no entry.
        fav.write("\xEF\xBB\xBFWeb|/home/user/www\r\nnot a favourite\r\nLogs|/var/log\r\n");
    }
    QStringList changed;
    TFTPFormHooks h;
    // The hooks capture dir and changed by reference; both are declared before the form and so
    // outlive it.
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
    // Two favourites plus three fixed entries make five, with the configure action last. The check
    // is fatal because the lines below index into the list.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Web"));
    EXPECT_EQ(items[1]->toolTip(), QStringLiteral("/var/log"));
    EXPECT_EQ(items[4], form.mFavFTPConfigure);
    // Triggering hands the hook the path after "|", not the label.
    items[0]->trigger();
    EXPECT_EQ(changed, QStringList{QStringLiteral("/home/user/www")});
}

// Drag and drop: a document tab dropped on the list reaches the drop hook, rows leave as their names, the
// focused entry is never "..", and the entries whose operations are there are enabled.
TEST(FTPForm, DropsRowDataAndFocusedEntry) {
    QList<QByteArray> dropped;
    TFTPFormHooks h;
    h.AcceptsDrop = [](const QMimeData* D) { return D->hasFormat(QStringLiteral("application/x-test-tab")); };
    h.Dropped = [&](const QMimeData* D) { dropped << D->data(QStringLiteral("application/x-test-tab")); };
    h.Attributes = [] {};
    h.NewFolderFM = [] {};
    TFTPForm form{h};
    form.resize(600, 400);
    // Shown and sized so that the items are laid out; the drop position below is taken from an
    // item's rectangle.
    form.show();
    EXPECT_TRUE(form.cmAttributes->isEnabled());
    EXPECT_TRUE(form.cmNew->isEnabled());
    EXPECT_FALSE(form.cmEdit->isEnabled());
    form.SetRows({{"..", "", "", "", "", kRemoteImageFolder},
                  {"a.txt", "1 byte", "Text document", "", "-rw-r--r--", kRemoteImageFile},
                  {"b.txt", "2 byte", "Text document", "", "-rw-------", kRemoteImageFile}});
    QWidget* vp = form.FTPListView->viewport();
    const QPoint at = form.FTPListView->visualItemRect(form.FTPListView->topLevelItem(1)).center();
    // Plays a drag enter and a drop on the viewport and returns true only if both were accepted.
    // The drop is sent even after a refused enter, so the drop handler has to check the format
    // itself.
    auto send = [&](const QString& Format) {
        QMimeData data;
        data.setData(Format, "2");
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &drop);
        return accepted && drop.isAccepted();
    };
    EXPECT_FALSE(send(QStringLiteral("text/plain")));
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_TRUE(send(QStringLiteral("application/x-test-tab")));
    EXPECT_EQ(dropped, QList<QByteArray>{"2"});
    // The event asks for a move action on top of a row, yet the three rows stay.
    EXPECT_EQ(form.Rows().size(), 3);  // a drop never moves rows

    // Rows dragged out carry their names.
    form.FTPListView->topLevelItem(1)->setSelected(true);
    form.FTPListView->topLevelItem(2)->setSelected(true);
    QAbstractItemModel* m = form.FTPListView->model();
    // mimeData() returns a new object that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> rows(m->mimeData({m->index(1, 0), m->index(2, 0)}));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->data(QLatin1String(TFTPForm::kRowsMime)), QByteArray("a.txt\nb.txt"));

    // The focused entry: only while the list has the focus, never "..".
    TRemoteRow r;
    // A widget has the focus only inside the active window, so the form is activated first.
    QApplication::setActiveWindow(&form);
    form.FTPListView->setFocus();
    form.FTPListView->clearSelection();
    form.FTPListView->setCurrentItem(form.FTPListView->topLevelItem(0));
    EXPECT_TRUE(form.FTPListView->hasFocus());
    // Without the focus the checks inside would fail for a reason of their own, so they are
    // skipped once the line above has reported it.
    if (form.FTPListView->hasFocus()) {
        EXPECT_FALSE(form.FocusedEntry(r));
        form.FTPListView->setCurrentItem(form.FTPListView->topLevelItem(2));
        ASSERT_TRUE(form.FocusedEntry(r));
        EXPECT_EQ(r.Name, QStringLiteral("b.txt"));
        EXPECT_EQ(r.Permissions, QStringLiteral("-rw-------"));
    }
    form.FTPEdit->setFocus();
    // b.txt is still the current item here; losing the focus alone makes the call return false.
    if (form.FTPEdit->hasFocus()) EXPECT_FALSE(form.FocusedEntry(r));
}
