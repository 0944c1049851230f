// The file manager offscreen through real events: the options dialog's keys (defaults, a chosen font, Cancel),
// the splitter rule, view styles, folders first, the column record, local navigation and opening, hidden files,
// the favourites files, the remote status line, tree paths and the rename rules of the remote list.
#include "app/sites/filemanager/FMFormUnit.h"
#include "app/sites/filemanager/FMOptUnit.h"
#include "app/dialogs/EditFavorites.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>
#include <QToolButton>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Unlike a helper that makes folders, this one needs the parent folder to exist, so callers run
// mkpath first. The ASSERT leaves just this helper on failure, not the test.
void Put(const QString& Path, const QByteArray& Bytes = "x") {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// A temporary folder with a settings file, a small file tree and a data folder. Dir is declared
// first and so destroyed last, after the ini object that lives in it. Forms and dialogs get the
// ini as a plain pointer or reference and the hooks keep `this`, so a fixture must be declared
// before them and must not be copied or moved.
struct TFixture {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFile> Ini;
    QString Files;
    TFixture() {
        Ini = std::make_unique<TMemIniFile>(Dir.path() + "/settings.ini", 65001);
        Files = Dir.path() + "/files";
        // The names are chosen to tell the sort rules apart: in plain name order zeta comes after
        // y.txt, with folders first it comes before b.txt. The files differ in size as well, with
        // 2, 4 and 1 bytes.
        QDir().mkpath(Files + "/alpha");
        QDir().mkpath(Files + "/zeta");
        Put(Files + "/b.txt", "bb");
        Put(Files + "/y.txt", "yyyy");
        Put(Files + "/.hidden");
        // The favourites are read from and written to this "Data" folder below the one that the
        // DataFolder hook names.
        QDir().mkpath(Dir.path() + "/data/Data");
    }
    // Gives the keys in the order in which the section holds them, not sorted, which lets a test
    // check the order of writing. A section that was never written gives an empty list.
    QStringList FileCommanderKeys() const {
        TElWideStringList keys;
        Ini->ReadSection("FileCommander", keys);
        QStringList l;
        for (std::int64_t i = 0; i < keys.Count(); ++i) l << keys.Strings(i);
        return l;
    }
    // Sets the data folder alone. A test adds its other hooks to the returned object before moving
    // it into the form, and the hooks it leaves out stay empty.
    TFMFormHooks Hooks() {
        TFMFormHooks h;
        h.DataFolder = [this] { return Dir.path() + "/data"; };
        return h;
    }
};

}  // namespace

TEST(FMSettingsDlg, DefaultsWithoutKeysAndCancelWritesNothing) {
    TFixture f;
    TFMSettingsDlg dlg(*f.Ini, QApplication::font(), {});
    EXPECT_TRUE(dlg.rbGUIFont->isChecked());
    // The font button follows its radio button and is enabled just while "Select font" is chosen.
    EXPECT_FALSE(dlg.btnFileListFont->isEnabled());
    EXPECT_TRUE(dlg.cbAutoRefresh->isChecked());
    EXPECT_TRUE(dlg.cbShowHidden->isChecked());
    EXPECT_FALSE(dlg.cbShowHints->isChecked());
    EXPECT_FALSE(dlg.cbFoldersFirst->isChecked());
    EXPECT_TRUE(dlg.cbGUIFTPListFont->isChecked());
    EXPECT_TRUE(dlg.cbGUIFTPFolderFont->isChecked());
    EXPECT_FALSE(dlg.btnFTPListFont->isEnabled());
    EXPECT_EQ(dlg.FMSettings.FTPListBkColor, 0xFFFFFFu);
    EXPECT_EQ(dlg.FMSettings.TreeBkColor, 0xFFFFFFu);
    EXPECT_EQ(dlg.FMSettings.FTPListTextColor, 0u);
    EXPECT_EQ(dlg.FMSettings.TreeTextColor, 0u);
    EXPECT_EQ(dlg.cboFTPFileSize->currentText(), "kB");
    EXPECT_TRUE(dlg.cbSysIcons->isChecked());

    // Every control changed, then Cancel.
    dlg.OnChooseColor = [](QColor& C) {
        // Takes the place of the modal colour dialog: it fills in the colour and returns true, as
        // if the choice had been confirmed.
        C = Qt::red;
        return true;
    };
    dlg.show();
    QTest::mouseClick(dlg.rbSelectFont, Qt::LeftButton);
    // Each click turns a box away from the default checked above, so that a value written too
    // early would be found in the settings file.
    for (QCheckBox* b : {dlg.cbAutoRefresh, dlg.cbShowHidden, dlg.cbShowHints, dlg.cbFoldersFirst, dlg.cbSysIcons,
                         dlg.cbGUIFTPListFont, dlg.cbGUIFTPFolderFont})
        QTest::mouseClick(b, Qt::LeftButton);
    // A chosen colour goes into the dialog's own FMSettings at once; the settings file must stay
    // untouched until OK.
    QTest::mouseClick(dlg.btnFTPListBkColor, Qt::LeftButton);
    EXPECT_EQ(dlg.FMSettings.FTPListBkColor, 0x0000FFu);  // red in the stored 0x00BBGGRR form
    dlg.cboFTPFileSize->setCurrentIndex(2);
    QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(f.FileCommanderKeys().isEmpty()) << f.FileCommanderKeys().join(",").toStdString();
}

TEST(FMSettingsDlg, SelectedBoldFontIsWrittenWithAllKeysInOrder) {
    TFixture f;
    {
        TFMSettingsDlg dlg(*f.Ini, QApplication::font(), {});
        dlg.OnChooseFont = [](QFont& F) {
            // Size 13 and bold are values that can be found again both in the caption of the radio
            // button and in the stored keys.
            F = QFont("DejaVu Serif", 13);
            F.setBold(true);
            return true;
        };
        dlg.show();
        QTest::mouseClick(dlg.rbSelectFont, Qt::LeftButton);
        ASSERT_TRUE(dlg.btnFileListFont->isEnabled());
        QTest::mouseClick(dlg.btnFileListFont, Qt::LeftButton);
        // Just the end of the caption is compared, so the check does not depend on the family name
        // shown before it.
        EXPECT_TRUE(dlg.rbSelectFont->text().endsWith(", 13, bold)")) << dlg.rbSelectFont->text().toStdString();
        dlg.cboFTPFileSize->setCurrentIndex(2);
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // OK writes the full set of 26 keys, those of untouched controls included, and their order is
    // part of what is checked. A new key has to be added here at the place where it is written.
    const QStringList order{"FileListFont", "FileListFontSize", "FileListFontBold", "FileListFontItalic", "GUIFont",
                            "GUIFTPListFont", "GUIFTPTreeFont", "AutoRefreshList", "SystemFont", "ShowHidden", "ShowHints",
                            "AlwaysListFoldersFirst", "FTPListFont", "FTPListFontSize", "FTPListFontBold",
                            "FTPListFontItalic", "FTPTreeFont", "FTPTreeFontSize", "FTPTreeFontBold", "FTPTreeFontItalic",
                            "FTPListBkColor", "FTPListTextColor", "TreeBkColor", "TreeTextColor", "FTPFileSizeUnit",
                            "FTPSysIcons"};
    EXPECT_EQ(f.FileCommanderKeys(), order);
    // "Select font" has no key of its own: it is stored as GUIFont and SystemFont both 0. The
    // dialog opened again below has to work its radio button out from these.
    EXPECT_EQ(f.Ini->ReadString("FileCommander", "GUIFont", "?"), "0");
    EXPECT_EQ(f.Ini->ReadString("FileCommander", "SystemFont", "?"), "0");
    EXPECT_EQ(f.Ini->ReadString("FileCommander", "FileListFontBold", "?"), "1");
    EXPECT_EQ(f.Ini->ReadString("FileCommander", "FileListFontSize", "?"), "13");
    EXPECT_EQ(f.Ini->ReadString("FileCommander", "FTPFileSizeUnit", "?"), "2");
    // The colour was never touched, so the default white is written, as a decimal number: 0xFFFFFF
    // = 16777215.
    EXPECT_EQ(f.Ini->ReadString("FileCommander", "FTPListBkColor", "?"), "16777215");
    // Reopened: "Select font" with its button.
    TFMSettingsDlg again(*f.Ini, QApplication::font(), {});
    EXPECT_TRUE(again.rbSelectFont->isChecked());
    EXPECT_TRUE(again.btnFileListFont->isEnabled());
}

TEST(FMForm, SplitterRuleAndRightPageButtons) {
    // Free width 101 (half 50) keeps the pane, 102 gives 51; the tree's half width is subtracted on page 1.
    EXPECT_EQ(TFMForm::SplitterTarget(101, false, 0), 50);
    EXPECT_EQ(TFMForm::SplitterTarget(102, false, 0), 51);
    // Half of the free width less half of the tree: 600 / 2 - 160 / 2 = 300 - 80 = 220.
    EXPECT_EQ(TFMForm::SplitterTarget(600, true, 160), 220);
    TFixture f;
    QWidget host;
    TFMForm form(f.Hooks(), f.Ini.get(), &host);
    host.resize(900, 500);
    form.resize(900, 500);
    host.show();
    // Measured after the host is shown, when the layout has given the widgets their real widths.
    // The host widths below are this width plus the free width wanted.
    const int center = form.FMCenterPanel->width();
    const int before = form.TntPanel2->width();
    host.resize(center + 101, 500);
    form.ResizePublishPage();
    // With 101 free the half is 50, which is too small to be applied, so the pane keeps the width
    // it had before and is not set to 50.
    EXPECT_EQ(form.TntPanel2->width(), before);
    host.resize(center + 102, 500);
    form.ResizePublishPage();
    EXPECT_EQ(form.TntPanel2->width(), 51);
    host.resize(center + 800, 500);
    form.SetRightPage(1);
    form.ResizePublishPage();
    // The free width is 800 here, so half of it is 400; on page 1 half of the tree's width is
    // taken off as well.
    EXPECT_EQ(form.TntPanel2->width(), 400 - form.TreeView1->width() / 2);
    EXPECT_TRUE(form.fmtDownload->isVisible() || !form.fmtCopy->isVisible());
    EXPECT_FALSE(form.fmtCopy->isVisible());
    form.SetRightPage(0);
    // Back on page 0 the button for local copying returns. isVisible needs a shown parent, which
    // is why the host is on screen through the whole test.
    EXPECT_TRUE(form.fmtCopy->isVisible());
    EXPECT_FALSE(form.fmtSync->isVisible());
}

TEST(FMForm, ViewStylesFoldersFirstColumnsAndHiddenFiles) {
    TFixture f;
    // A stored 7 opens the pane in Detailed, just as the 4 does that is found at the end. The
    // settings are written before the form is made, since it takes its start values from them.
    f.Ini->WriteInteger("Customize", "FMLeftViewStyle", 7);
    f.Ini->WriteString("Window", "ExplPathLeft", f.Files);
    f.Ini->WriteBool("FileCommander", "AlwaysListFoldersFirst", true);
    {
        TFMForm form(f.Hooks(), f.Ini.get());
        form.show();
        TFMLocalPane* p = form.LeftPane;
        EXPECT_EQ(p->Folder(), f.Files);
        EXPECT_TRUE(p->Detailed());
        EXPECT_TRUE(p->DetailView->isVisible());
        // The views menu describes the pane named by FileManagerView, so this has to be set before
        // the menu is opened.
        form.FileManagerView = TFileManagerView::fmLeft;
        form.ElViewsMenuPopup();
        EXPECT_TRUE(form.fmvDetailed->isChecked());
        EXPECT_FALSE(form.fmvIcons->isChecked());
        // " .. " is written with its spaces and comes first. The two folders precede .hidden
        // because of the setting; without it zeta would be last.
        EXPECT_EQ(p->Captions(), (QStringList{" .. ", "alpha", "zeta", ".hidden", "b.txt", "y.txt"}));
        // Small files in bytes, not as a whole kilobyte.
        EXPECT_EQ(p->Model->item(5, 1)->text(), QLocale().toString(4) + " bytes");
        // Name descending through the header: folders stay on top.
        QHeaderView* h = p->DetailView->header();
        // The click lands 10 pixels into the first section, away from the edge that resizes it.
        // The list starts ascending by name, so one click turns it round.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 10, h->height() / 2));
        EXPECT_FALSE(p->SortAscending());
        // Folders and files are each reversed within their own group, while " .. " does not move.
        EXPECT_EQ(p->Captions(), (QStringList{" .. ", "zeta", "alpha", "y.txt", "b.txt", ".hidden"}));
        // The sort stays across navigation.
        ASSERT_TRUE(p->SetFolder(f.Files + "/alpha"));
        EXPECT_FALSE(p->SortAscending());
        p->GoUp();
        // The flag alone would not prove the order of the new listing, so the first entry after "
        // .. " is checked too.
        EXPECT_EQ(p->Captions().value(1), "zeta");
        // Icons and back to Detailed through the views menu.
        form.fmvIcons->trigger();
        EXPECT_FALSE(p->Detailed());
        EXPECT_TRUE(p->IconView->isVisible());
        // The style is stored as soon as the menu item is triggered, without waiting for
        // SaveOptions.
        EXPECT_EQ(f.Ini->ReadInteger("Customize", "FMLeftViewStyle", -1), 1);
        form.fmvDetailed->trigger();
        EXPECT_TRUE(p->DetailView->isVisible());
        // Show hidden off hides the dot file and is stored.
        form.fmvShowHidden->trigger();
        EXPECT_FALSE(p->Captions().contains(".hidden"));
        // The action was triggered with the left pane active, but hidden files are one setting for
        // both panes.
        EXPECT_FALSE(form.RightPane->Captions().contains(".hidden"));
        EXPECT_EQ(f.Ini->ReadString("FileCommander", "ShowHidden", "?"), "0");
        // Hiding the size column writes the record at once.
        p->SetColumnShown(1, false);
        // The change is reported by hand here, and this call is the one that leads to the record
        // in the settings file.
        p->OnColumnChanged(1, false);
        // The record names just the column that was switched off; columns it does not name stay
        // visible, as column 2 does in the form opened next.
        EXPECT_EQ(f.Ini->ReadString("FileCommander", "ColumnsLeft", ""), "System.Size=0");
        form.SaveOptions();
    }
    TFMForm again(f.Hooks(), f.Ini.get());
    EXPECT_FALSE(again.LeftPane->ColumnShown(1));
    EXPECT_TRUE(again.LeftPane->ColumnShown(2));
    // Each side has its own record: the size column hidden on the left stays visible on the right.
    EXPECT_TRUE(again.RightPane->ColumnShown(1));
    EXPECT_EQ(again.LeftPane->ViewStyle(), 4);
}

TEST(FMForm, LocalDoubleClicksNavigateAndOpenFiles) {
    TFixture f;
    f.Ini->WriteString("Window", "ExplPathLeft", f.Files);
    TFMFormHooks h = f.Hooks();
    QStringList opened;
    QString active;
    // Both hooks must be in place before h is moved into the form; after that the local object is
    // no longer used.
    h.OpenLocalFile = [&](const QString& P) { opened << P; };
    h.ActiveShellFile = [&](const QString& P) { active = P; };
    TFMForm form(std::move(h), f.Ini.get());
    form.resize(900, 500);
    form.show();
    // The double clicks go to screen positions of rows, which are valid once the window is exposed
    // and the view has been laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TFMLocalPane* p = form.LeftPane;
    QTreeView* v = p->DetailView;
    // Selects the entry first, so that currentIndex gives the row whose rectangle is then clicked.
    // An ASSERT in here ends just the lambda, so a caption that is not found shows up again in the
    // checks after the call.
    auto dbl = [&](const QString& Caption) {
        ASSERT_TRUE(p->SelectCaption(Caption)) << Caption.toStdString();
        const QRect r = v->visualRect(v->currentIndex());
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    };
    dbl("alpha");
    EXPECT_EQ(p->Folder(), f.Files + "/alpha");
    dbl(" .. ");
    EXPECT_EQ(p->Folder(), f.Files);
    EXPECT_EQ(v->currentIndex().data().toString(), "alpha");  // back where we came from
    dbl("b.txt");
    // One entry in all: the double clicks on "alpha" and " .. " changed the folder and must not
    // reach the hook that opens files.
    EXPECT_EQ(opened, QStringList{f.Files + "/b.txt"});
    EXPECT_EQ(active, f.Files + "/b.txt");
    // FileManagerView was not set by the test; the mouse clicks in the left pane made that pane
    // the active one.
    EXPECT_EQ(form.FileManagerView, TFileManagerView::fmLeft);
}

TEST(FMForm, FavouritesFilesSplitAtTheFirstBarAndRefuseBarsInNames) {
    TFixture f;
    const QString file = f.Dir.path() + "/data/Data/ExpFavorites.txt";
    Put(file, "a|b|c\r\nno bar\r\n|leading\r\nhome|/home\r\n");
    const auto fav = TFMForm::ReadFavorites(file);
    // Of the four lines two remain: the one without a bar and the one with nothing before its bar
    // are skipped. "a|b|c" is cut at its first bar, so the rest keeps the second.
    ASSERT_EQ(fav.size(), 2);
    EXPECT_EQ(fav[0].first, "a");
    EXPECT_EQ(fav[0].second, "b|c");
    TFMFormHooks h = f.Hooks();
    // Two answers for the two times the box is expected. takeFirst needs an entry, so a third
    // question would run into an empty list.
    QStringList answers{"x|y", "files"}, errors;
    h.InputBox = [&](const QString&, const QString&, QString& V) {
        V = answers.takeFirst();
        return true;
    };
    h.ErrorBox = [&](const QString& T) { errors << T; };
    f.Ini->WriteString("Window", "ExplPathLeft", f.Files);
    TFMForm form(std::move(h), f.Ini.get());
    form.FillFavoritesMenu();
    QList<QAction*> items = form.ElFavoritesMenu->actions();
    // Two favourites, then the separator, Add and Configure, which stay at the end of the menu.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), "a");
    EXPECT_EQ(items[0]->toolTip(), "b|c");
    EXPECT_EQ(items.mid(2), (QList<QAction*>{form.FavSeparator, form.mFavAdd, form.mFavConfigure}));
    // Add stores the folder of the pane that is active, here the left one, which shows f.Files.
    form.FileManagerView = TFileManagerView::fmLeft;
    form.mFavAddClick();
    EXPECT_EQ(errors.size(), 1);  // "x|y" refused, asked again
    const auto after = TFMForm::ReadFavorites(file);
    // The new favourite is added after the two that were valid, and these are still there after
    // the file has been written.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[2].first, "files");
    EXPECT_EQ(after[2].second, f.Files);
}

TEST(FMForm, RemoteStatusTreePathsAndRenameRules) {
    TFixture f;
    TFMForm form(f.Hooks(), f.Ini.get());
    form.SetRows({{"..", "", "", "", "", kRemoteImageFolder},
                  {"dir", "", "Folder", "", "", kRemoteImageFolder},
                  {"link", "", "Folder link", "", "", kRemoteImageFolderLink},
                  {"a.txt", "1 kB", "Text", "", "", kRemoteImageFile},
                  {"b.txt", "2 kB", "Text", "", "", kRemoteImageFile},
                  {"c.lnk", "0", "File link", "", "", kRemoteImageFileLink}});
    form.PublishListView->topLevelItem(4)->setSelected(true);
    // Links count with what they point to: a.txt, b.txt and c.lnk are the 3 files, and "..", dir
    // and link the 3 folders. The selected b.txt gives the (1).
    EXPECT_EQ(form.InfoPanel3->text(), "Files: 3 (1) ,   Folders: 3 (0)");
    // ".." is never edited.
    EXPECT_FALSE(form.PublishListView->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(form.PublishListView->topLevelItem(3)->flags() & Qt::ItemIsEditable);
    // Descending by name keeps "..", then the folders, on top.
    form.PublishListViewColumnClick(0);
    QStringList names;
    for (const TRemoteRow& r : form.Rows()) names << r.Name;
    // The files run downwards with c.lnk sorted among them by name, while "dir" stays before
    // "link" even in descending order.
    EXPECT_EQ(names, (QStringList{"..", "dir", "link", "c.lnk", "b.txt", "a.txt"}));

    // The second list holds the two awkward cases: ".." must be dropped and the blanks around "c"
    // removed, so its three names make two nodes.
    const QStringList top{"a"}, sub{"b", "..", " c "};
    // Without a parent item the names become top-level nodes, next to the node for the root
    // itself.
    form.FillRemoteFolderTree("/", nullptr, "/", &top);
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 2);  // "/" and "a"
    QTreeWidgetItem* a = form.TreeView1->findItems("a", Qt::MatchExactly).value(0);
    ASSERT_TRUE(a);
    // A folder that has not been listed holds one placeholder child, which makes it expandable. It
    // is removed first, or childCount below would include it; takeChildren hands over the
    // ownership, so the items are deleted here.
    qDeleteAll(a->takeChildren());
    form.FillRemoteFolderTree("/a", a, "/", &sub);
    ASSERT_EQ(a->childCount(), 2);
    // The path is put together from the node and its parents, and the root "/" must not lead to a
    // doubled slash.
    EXPECT_EQ(TFMForm::RemoteNodePath(a->child(0)), "/a/b");
    EXPECT_EQ(TFMForm::RemoteNodePath(a->child(1)), "/a/c");
    EXPECT_EQ(TFMForm::RemoteNodePath(a), "/a");
    EXPECT_EQ(a->child(0)->childCount(), 1);  // expandable until listed
}

TEST(FMForm, ContextMenuSetsDuplicateForItsOwnPane) {
    TFixture f;
    TFMForm form(f.Hooks(), f.Ini.get());
    // Both panes share the one cmDuplicate action, so its property has to be set each time the
    // menu opens. The second call checks that true does not remain from the remote pane.
    form.ElContextMenuPopup(true);
    EXPECT_TRUE(form.cmDuplicate->property("ForRemote").toBool());
    form.ElContextMenuPopup(false);
    EXPECT_FALSE(form.cmDuplicate->property("ForRemote").toBool());
    // Without a selection the commands on entries stay disabled, and Synchronize comes with a later change.
    for (QAction* a : {form.cmCopy, form.cmMove, form.cmDelete, form.cmZip, form.cmUnzip, form.cmSync})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Refresh and Connect act on no particular entry and so need no selection.
    EXPECT_TRUE(form.cmRefresh->isEnabled());
    EXPECT_TRUE(form.cmConnect->isEnabled());
    EXPECT_FALSE(form.cmLog->isEnabled());
}

TEST(FMForm, RemoteFavouritesAddAndConfigureThroughTheEditors) {
    TFixture f;
    TFMFormHooks h = f.Hooks();
    h.ProfileName = [] { return QStringLiteral("Box"); };
    QStringList seen;
    // Receives the dialogs in place of running them modally. The type of the dialog decides what
    // is done with it, and Accepted makes the form go on as after OK.
    h.RunDialog = [&](QDialog& D) {
        if (auto* e = dynamic_cast<TFavoriteEditForm*>(&D)) {
            // The name box is already filled with the last part of the remote path: /srv/www
            // suggests "www".
            seen << e->txtName->text() + u'|' + e->txtFolder->text();
            EXPECT_TRUE(e->btnFile->isHidden());
            EXPECT_TRUE(e->btnFolder->isHidden());
        } else if (auto* l = dynamic_cast<TEditFavoritesForm*>(&D)) {
            seen << QString::number(l->lbItems->count());
            // The row is made current before the delete handler is called, as a user would select
            // the entry first.
            l->lbItems->setCurrentRow(0);
            l->btnDeleteClick();
        }
        return int(QDialog::Accepted);
    };
    TFMForm form(std::move(h), f.Ini.get());
    form.SetFolder("/srv/www");
    form.mFavFTPAdd->trigger();
    form.FillRemoteFavoritesMenu();
    // One favourite and three fixed entries. With the favourite deleted, the three fixed ones are
    // what remains below.
    ASSERT_EQ(form.ElFTPFavoritesMenu->actions().size(), 4);
    EXPECT_EQ(form.ElFTPFavoritesMenu->actions()[0]->text(), "www");
    EXPECT_EQ(form.ElFTPFavoritesMenu->actions()[0]->toolTip(), "/srv/www");
    // The list editor gets the one entry; deleted there, the file is empty.
    form.mFavFTPConfigure->trigger();
    form.FillRemoteFavoritesMenu();
    EXPECT_EQ(form.ElFTPFavoritesMenu->actions().size(), 3);
    EXPECT_EQ(seen, (QStringList{"www|/srv/www", "1"}));
    // An empty path box adds nothing.
    form.SetFolder(QString());
    form.mFavFTPAdd->trigger();
    // No dialog was run for the empty path, so `seen` keeps its two entries from before.
    EXPECT_EQ(seen.size(), 2);
}

TEST(FMForm, ShellVerbsOpenTheCurrentFileOrItsFolderAndCopyRemoteFilesToTheTemporaryFolder) {
    TFixture f;
    f.Ini->WriteString("Window", "ExplPathLeft", f.Files);
    TFMFormHooks h = f.Hooks();
    // Captured by reference, so the test can connect later on, while the form keeps the same hook.
    bool connected = false;
    QStringList copied;
    h.CheckConnection = [&] { return connected; };
    h.TempFolder = [&] { return f.Dir.path() + "/data/temp"; };
    // Plays the download by writing 6 bytes to the target. The fixture does not create data/temp,
    // so the open succeeds just if the form has made that folder before it calls this hook.
    h.CopyRemoteTo = [&](const QString& Name, const QString& Dest) {
        copied << Name + " > " + Dest;
        QFile out(Dest);
        return out.open(QIODevice::WriteOnly) && out.write("remote") == 6;
    };
    QStringList errors;
    h.ErrorBox = [&](const QString& T) { errors << T; };
    TFMForm form(std::move(h), f.Ini.get());
    QList<QStringList> runs;
    // Records the program with its arguments and starts nothing; true reports a successful start.
    form.OnStartDetached = [&](const QString& Program, const QStringList& Args) {
        runs << (QStringList{Program} + Args);
        return true;
    };
    form.SetActiveFileMngPane(true);

    // Nothing selected: no program.
    form.LeftPane->ClearSelection();
    EXPECT_FALSE(form.RunShellVerb(false));
    ASSERT_TRUE(form.LeftPane->SelectCaption("b.txt"));
    form.cmWinEditClick();
    form.cmWinOpenClick();
    ASSERT_TRUE(form.LeftPane->SelectCaption("alpha"));
    form.cmWinOpenClick();
    // Edit opens the file itself. Open gives the folder that holds a selected file, but a selected
    // folder is opened directly.
    EXPECT_EQ(runs, (QList<QStringList>{{"xdg-open", f.Files + "/b.txt"}, {"xdg-open", f.Files}, {"xdg-open", f.Files + "/alpha"}}));

    // The remote list's current entry: only while connected, never a folder or a folder link, and a name from
    // the listing never leaves the temporary folder.
    runs.clear();
    form.SetRightPage(1);
    form.SetRows({{"..", "", "", "", "", kRemoteImageFolder},
                  {"dir", "", "Folder", "", "", kRemoteImageFolder},
                  {"link", "", "Folder link", "", "", kRemoteImageFolderLink},
                  {"a.txt", "1 kB", "Text", "", "", kRemoteImageFile},
                  {"../evil.txt", "1 kB", "Text", "", "", kRemoteImageFile}});
    // Sends the commands to the remote list; the left pane still has "alpha" selected, which must
    // not be used now.
    form.FileManagerView = TFileManagerView::fmFTP;
    // Makes the named row both the current and the one selected entry, and clears the earlier
    // selection so that no two rows are selected at a time.
    auto current = [&](const QString& Name) {
        QTreeWidgetItem* i = form.PublishListView->findItems(Name, Qt::MatchExactly).value(0);
        ASSERT_TRUE(i) << Name.toStdString();
        form.PublishListView->clearSelection();
        form.PublishListView->setCurrentItem(i);
        i->setSelected(true);
    };
    current("a.txt");
    EXPECT_FALSE(form.RunShellVerb(false));  // not connected
    connected = true;
    // All three are folders in some form, and a link to a folder is treated like the folder
    // itself. They are refused although the connection is now there.
    for (const char* n : {"..", "dir", "link"}) {
        current(n);
        EXPECT_FALSE(form.RunShellVerb(false)) << n;
    }
    current("../evil.txt");
    EXPECT_FALSE(form.RunShellVerb(false));
    // This is the first error of the whole test, so the refusals before it, without a connection
    // or for a folder, were silent.
    EXPECT_EQ(errors.size(), 1);
    // The name is checked before anything is fetched: the copy hook was not called even once.
    EXPECT_TRUE(copied.isEmpty());
    current("a.txt");
    form.cmWinEditClick();
    const QString temp = f.Dir.path() + "/data/temp";
    EXPECT_EQ(copied, QStringList{"a.txt > " + temp + "/a.txt"});
    // The program gets the local copy, so the download has to be complete before it is started.
    EXPECT_EQ(runs, (QList<QStringList>{{"xdg-open", temp + "/a.txt"}}));
    // This is where temp + "/../evil.txt" would have ended up, one level above the temporary
    // folder.
    EXPECT_FALSE(QFileInfo::exists(f.Dir.path() + "/data/evil.txt"));
}

// The two transfer buttons say their direction; Delete in the remote list deletes there (the hook asks first), as
// in the local lists.
TEST(FMForm, TransferButtonsNameTheirDirectionAndDeleteWorksInTheRemoteList) {
    TFixture f;
    TFMFormHooks h = f.Hooks();
    // A counter and not a flag, so that a key press handled twice would be noticed.
    int deletes = 0;
    h.DeleteRemote = [&] { ++deletes; };
    QWidget host;
    TFMForm form(std::move(h), f.Ini.get(), &host);
    host.resize(900, 500);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    form.SetRightPage(1);
    EXPECT_TRUE(form.fmtDownload->toolTip().contains("Download")) << form.fmtDownload->toolTip().toStdString();
    EXPECT_TRUE(form.fmtUpload->toolTip().contains("Upload")) << form.fmtUpload->toolTip().toStdString();
    EXPECT_NE(form.fmtDownload->toolTip(), form.fmtUpload->toolTip());
    // The arrows are 0x2190 to the left for Download and 0x2192 to the right for Upload, matching
    // the local pane on the left and the remote list on the right.
    EXPECT_TRUE(form.fmtDownload->toolTip().contains(QChar(0x2190)) && form.fmtUpload->toolTip().contains(QChar(0x2192)));

    form.SetRows({{"..", "", "", "", "", kRemoteImageFolder}, {"a.txt", "1 kB", "Text", "", "", kRemoteImageFile}});
    form.PublishListView->setFocus();
    form.PublishListView->setCurrentItem(form.PublishListView->topLevelItem(1));
    QApplication::processEvents();
    // Stops here if the list did not get the focus; otherwise a missing focus would look like a
    // Delete key that does nothing.
    ASSERT_EQ(QApplication::focusWidget(), form.PublishListView);
    QTest::keyClick(form.PublishListView, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);
}
