// The file manager's archive commands, the archive options dialog, the attributes dialog and the remote Edit,
// offscreen on real folders: what reaches the disk is checked, not the calls.
#include "app/sites/filemanager/Attributes.h"
#include "app/sites/filemanager/CompressDlg.h"
#include "app/sites/filemanager/FMFormUnit.h"
#include "app/sites/QvSevenzip.h"
#include "app/remote/engine/RemoteListing.h"
#include "app/remote/TransferDialogs.h"

#include "common/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDirIterator>
#include <QFile>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QProcess>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FMArchives_test {

// Creates missing parent folders and replaces an existing file. A failed ASSERT here leaves only
// this helper, and the calling test goes on.
void Put(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// A file that cannot be opened gives the same empty result as an empty one, so compare with
// contents that are not empty.
QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns file paths relative to Root, which must not end in a slash: one more character than its
// length is cut off. Hidden files are included so that leftovers show up, but folders are not
// listed, so an empty folder goes unnoticed. Sorting is needed because the iterator promises no
// order.
QStringList Files(const QString& Root) {
    QStringList out;
    QDirIterator it(Root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(Root.size() + 1);
    out.sort();
    return out;
}

// Holds two real folders, the settings that point the form at them, and hooks that stand in for
// the user. A test sets Fill, Attributes or Password, triggers a command on the form and then
// looks at the disk, Errors and Asked. The hooks keep a pointer to the fixture, so it has to be
// declared before the form and outlive it.
struct TArchiveFixture {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFile> Ini;
    QString Left, Right;
    QStringList Errors;
    std::function<void(TCompressDialog&)> Fill;
    std::function<void(TAttributesForm&)> Attributes;
    QString Password;
    int Asked = 0;
    TArchiveFixture() {
        Ini = std::make_unique<TMemIniFile>(Dir.path() + "/settings.ini", 65001);
        Left = Dir.path() + "/left";
        Right = Dir.path() + "/right";
        Put(Left + "/folder/rel.txt", "relative");
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end.
        Put(Left + "/folder/sub/deep.bin", QByteArray("\0\xff\x10", 3));
        Put(Left + "/folder/.cache/x", "dot folder");
        Put(Left + "/one.txt", "first file");
        Put(Left + "/two.txt", QByteArray(200000, 'z'));
        QDir().mkpath(Right);
        // The form receives this settings object in its constructor, so the start folders have to
        // be in it by then.
        Ini->WriteString("Window", "ExplPathLeft", Left);
        Ini->WriteString("Window", "ExplPathRight", Right);
    }
    TFMFormHooks Hooks() {
        TFMFormHooks h;
        h.DataFolder = [this] { return Dir.path() + "/data"; };
        h.ErrorBox = [this](const QString& T) { Errors << T; };
        // Counts how often the password is asked for. An empty Password returns 1 and leaves P
        // alone; otherwise P is filled and the result is 0.
        h.ArchivePassword = [this](QString& P) {
            ++Asked;
            if (Password.isEmpty()) return 1;
            P = Password;
            return 0;
        };
        // Takes the place of running a dialog modally, which would block an offscreen test. The
        // type of the dialog decides which callback plays the user, and an unknown dialog counts
        // as cancelled.
        h.RunDialog = [this](QDialog& D) {
            if (auto* c = dynamic_cast<TCompressDialog*>(&D)) {
                // No Fill means the user cancels the archive options.
                if (!Fill) return int(QDialog::Rejected);
                Fill(*c);
                return int(QDialog::Accepted);
            }
            if (auto* a = dynamic_cast<TAttributesForm*>(&D)) {
                // The dialog is not shown, so its show handler is called by hand to load the
                // values before the test changes them. The click then runs the button's real
                // handler, which decides the result.
                a->FormShow();
                if (Attributes) Attributes(*a);
                a->TntBitBtn1->click();
                return a->result();
            }
            return int(QDialog::Rejected);
        };
        return h;
    }
    // Selects rows by exact caption in whichever view the pane is using. Each caption must occur
    // exactly once, so refresh the pane after changing files on disk. A failed ASSERT returns from
    // this helper only.
    static void Select(TFMLocalPane* Pane, const QStringList& Captions) {
        Pane->ClearSelection();
        QAbstractItemView* v = Pane->Detailed() ? static_cast<QAbstractItemView*>(Pane->DetailView) : static_cast<QAbstractItemView*>(Pane->IconView);
        for (const QString& c : Captions) {
            const QList<QStandardItem*> found = Pane->Model->findItems(c, Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1) << c.toStdString();
            v->selectionModel()->select(found.first()->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current row without touching the selection; otherwise every
            // caption would replace the ones selected before it.
            v->selectionModel()->setCurrentIndex(found.first()->index(), QItemSelectionModel::NoUpdate);
        }
    }
};

// QComboBox does not emit activated for an index set from code, so the handler is called directly.
void ChooseFormat(TCompressDialog& D, int Index) {
    D.cboFormat->setCurrentIndex(Index);
    D.cboFormatSelect();
}

TEST(CompressDialog, FormatSwitchResetsListsKeepsTheNameAndGreysWhatCannotBeWritten) {
    TCompressDialog d;
    EXPECT_EQ(d.txtName->text(), ".7z");
    EXPECT_EQ(d.cboLevel->currentText(), "Normal");
    EXPECT_EQ(d.txtPassword->echoMode(), QLineEdit::Password);
    d.txtName->setText("backup.7z");
    // Level and method are moved off their defaults so that the reset by the format switch can be
    // seen.
    d.cboLevel->setCurrentIndex(5);
    d.cboMethod->setCurrentIndex(2);
    ChooseFormat(d, 1);
    // The extension of the other format is replaced: "backup.7z" becomes "backup.zip". An ending
    // that is no archive extension is kept, so "my.notes" becomes "my.notes.7z" further down.
    EXPECT_EQ(d.txtName->text(), "backup.zip");
    EXPECT_EQ(d.cboLevel->currentIndex(), 3);
    EXPECT_EQ(d.cboMethod->currentText(), "Deflate");
    auto* m = qobject_cast<QStandardItemModel*>(d.cboMethod->model());
    ASSERT_TRUE(m);
    // The zip methods that cannot be written stay in the list but are disabled.
    EXPECT_EQ((QList<bool>{m->item(0)->isEnabled(), m->item(1)->isEnabled(), m->item(2)->isEnabled()}), (QList<bool>{true, false, false}));
    d.txtName->setText("my.notes");
    ChooseFormat(d, 0);
    EXPECT_EQ(d.txtName->text(), "my.notes.7z");
    EXPECT_EQ(d.cboMethod->currentText(), "LZMA");
    // Levels in the libraries' scale, methods in the binding's lists.
    const int levels[6] = {0, 1, 3, 5, 7, 9};
    // The position in the list is not the level itself: "Normal" is at index 3 and gives 5.
    for (int i = 0; i < 6; ++i) {
        d.cboLevel->setCurrentIndex(i);
        EXPECT_EQ(d.Level(), levels[i]);
    }
    // The list order differs from the binding's numbering: the second entry gives 3 and the third
    // gives 2.
    const int methods7z[3] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        d.cboMethod->setCurrentIndex(i);
        EXPECT_EQ(d.MethodIndex(), methods7z[i]);
    }
}

TEST(FMArchives, ZipWithPasswordThenUnzipByteExactAndAWrongPasswordLeavesNoFiles) {
    TArchiveFixture f;
    TFMForm form(f.Hooks(), f.Ini.get());
    // The active pane is the source and the other pane's folder the target, so the archive lands
    // in Right.
    form.SetActiveFileMngPane(true);
    TArchiveFixture::Select(form.LeftPane, {"folder", "one.txt", "two.txt"});
    f.Fill = [](TCompressDialog& D) {
        ChooseFormat(D, 1);
        D.txtName->setText("pack.zip");
        D.txtPassword->setText("pa55");
    };
    form.tbFMZipClick();
    ASSERT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
    const QString zip = f.Right + "/pack.zip";
    ASSERT_TRUE(QFileInfo(zip).isFile());
    // Checks the whole target folder, as a leftover under any name would count.
    EXPECT_EQ(Files(f.Right), QStringList{"pack.zip"});  // no temporary file left
    EXPECT_EQ(form.FTransDlg, nullptr);

    auto r = MakeInArchive(T7zFormat::Zip);
    r->OpenArchiveFile(zip);
    QStringList names;
    for (int i = 0; i < r->GetItemCount(); ++i) names << r->GetItemPath(i);
    // The names can be listed without the password. A folder's subfolders come before its own
    // files, and folder/.cache/x from the fixture is not packed.
    EXPECT_EQ(names, (QStringList{"folder/sub/deep.bin", "folder/rel.txt", "one.txt", "two.txt"}));

    // Back the other way: the archive selected in the right pane, unpacked into the left pane's folder.
    QDir(f.Left).removeRecursively();
    // The source tree is emptied so that whatever appears in it later can only come from the
    // archive. Both panes are then refreshed, since the disk changed without them.
    QDir().mkpath(f.Left);
    form.LeftPane->Refresh();
    form.RightPane->Refresh();
    form.SetActiveFileMngPane(false);
    TArchiveFixture::Select(form.RightPane, {"pack.zip"});
    f.Password = "wrong";
    form.tbFMUnZipClick();
    // The password is asked for once for the whole archive, not once per file, and the failures
    // arrive in one box that names all four files.
    EXPECT_EQ(f.Asked, 1);
    ASSERT_EQ(f.Errors.size(), 1);
    for (const char* n : {"folder/rel.txt", "folder/sub/deep.bin", "one.txt", "two.txt"}) EXPECT_TRUE(f.Errors[0].contains(n)) << n << "\n" << f.Errors[0].toStdString();
    EXPECT_TRUE(Files(f.Left).isEmpty()) << Files(f.Left).join(' ').toStdString();

    // Errors keeps growing from command to command, so it is cleared before the run that must
    // succeed.
    f.Errors.clear();
    f.Password = "pa55";
    form.tbFMUnZipClick();
    EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
    EXPECT_EQ(Files(f.Left), (QStringList{"folder/rel.txt", "folder/sub/deep.bin", "one.txt", "two.txt"}));
    // The 200000 equal bytes and the file with the zero byte would reveal a cut or a text
    // conversion.
    EXPECT_EQ(Read(f.Left + "/two.txt"), QByteArray(200000, 'z'));
    EXPECT_EQ(Read(f.Left + "/folder/sub/deep.bin"), QByteArray("\0\xff\x10", 3));

    // Debian's unzip reads it with the password.
    if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
        QProcess p;
        // With -p the contents go to standard output and nothing is unpacked. This shows that
        // another program can decrypt the archive too; the step is skipped where unzip is not
        // installed.
        p.start("unzip", {"-P", "pa55", "-p", zip, "folder/rel.txt"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.readAllStandardOutput(), "relative");
    }
}

TEST(FMArchives, RefusedChoicesAndOtherFilesWriteNothing) {
    TArchiveFixture f;
    TFMForm form(f.Hooks(), f.Ini.get());
    form.SetActiveFileMngPane(true);
    TArchiveFixture::Select(form.LeftPane, {"one.txt"});
    struct {
        const char* Name;
        int Format;
        const char* Password;
        bool Error;
    } cases[] = {
        {"x.7z", 0, "pw", true},       // 7z with a password
        {"../up.zip", 1, "", true},    // a name with a folder
        {"", 1, "", true},
    };
    // The same form and selection serve all cases, so this also shows that a refusal leaves the
    // form usable.
    for (const auto& c : cases) {
        f.Errors.clear();
        f.Fill = [&](TCompressDialog& D) {
            ChooseFormat(D, c.Format);
            D.txtName->setText(c.Name);
            D.txtPassword->setText(c.Password);
        };
        form.tbFMZipClick();
        EXPECT_EQ(f.Errors.size(), c.Error ? 1 : 0) << c.Name;
    }
    // Cancel in the dialog.
    f.Fill = nullptr;
    form.tbFMZipClick();
    // Covers the refused cases and the cancel together. "../up.zip" would have ended up one level
    // above Right, which is why that place is checked as well.
    EXPECT_TRUE(Files(f.Right).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.Dir.path() + "/up.zip"));
    // Unzip of a file that is no .zip or .7z does nothing, whatever its contents.
    f.Errors.clear();
    // The left pane is still active with one.txt selected, so the command is given a file that is
    // not an archive.
    form.tbFMUnZipClick();
    EXPECT_TRUE(f.Errors.isEmpty());
    EXPECT_TRUE(Files(f.Right).isEmpty());
}

TEST(FMArchives, SevenZipUppercaseExtensionUnpacksOverExistingFiles) {
    TArchiveFixture f;
    TFMForm form(f.Hooks(), f.Ini.get());
    form.SetActiveFileMngPane(true);
    TArchiveFixture::Select(form.LeftPane, {"one.txt", "folder"});
    // The format is left at the first entry, 7z, and the name keeps its capitals, so both packing
    // and unpacking have to accept ".7Z".
    f.Fill = [](TCompressDialog& D) { D.txtName->setText("BOTH.7Z"); };
    form.tbFMZipClick();
    ASSERT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
    // Changed after packing, so that finding the old text again proves the file was overwritten.
    Put(f.Left + "/one.txt", "changed meanwhile");
    form.SetActiveFileMngPane(false);
    form.RightPane->Refresh();
    TArchiveFixture::Select(form.RightPane, {"BOTH.7Z"});
    form.tbFMUnZipClick();
    EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
    EXPECT_EQ(Read(f.Left + "/one.txt"), "first file");
    // An archive made without a password must not lead to a question.
    EXPECT_EQ(f.Asked, 0);
}

TEST(FMArchives, ProgressReachesTheBarInThousandthsAndAbortStops) {
    TArchiveFixture f;
    TFMForm form(f.Hooks(), f.Ini.get());
    // With true the callback receives the total, with false the amount done. It returns 0 to go on
    // and 1 to stop.
    EXPECT_EQ(form.ArchiveProgressCallback(true, 100), 0);  // no dialog: nothing to show
    TTransferDialog d;
    form.FTransDlg = &d;
    // 6 GiB is 6442450944, more than the 4294967296 values of 32 bits. The bar runs to 1000
    // instead of the byte count, so a quarter done shows as 250.
    const qint64 big = qint64(6) * 1024 * 1024 * 1024;  // above what 32 bits hold
    EXPECT_EQ(form.ArchiveProgressCallback(true, big), 0);
    EXPECT_EQ(form.ArchiveProgressCallback(false, big / 4), 0);
    EXPECT_EQ(d.ProgressBar1->maximum(), 1000);
    EXPECT_EQ(d.ProgressBar1->value(), 250);
    d.Abort = true;
    EXPECT_EQ(form.ArchiveProgressCallback(false, big / 2), 1);
    // The dialog is declared after the form and destroyed before it, so the form must not keep the
    // pointer.
    form.FTransDlg = nullptr;
}

TEST(FMArchives, RemoteEditOpensFilesButNeverFoldersOrFolderLinks) {
    TArchiveFixture f;
    TFMFormHooks h = f.Hooks();
    QStringList loaded;
    bool connected = true;
    // The hooks refer to local variables, so these are declared before the form and can be changed
    // while it is in use.
    h.CheckConnection = [&] { return connected; };
    h.LoadRemoteFile = [&](const QString& Name) { loaded << Name; };
    TFMForm form(std::move(h), f.Ini.get());
    form.SetRightPage(1);
    form.SetRows({{"..", "", "", "", "", kRemoteImageFolder},
                  {"dir", "", "Folder", "", "", kRemoteImageFolder},
                  {"link", "", "Folder link", "", "", kRemoteImageFolderLink},
                  {"a.txt", "1 kB", "Text", "", "", kRemoteImageFile},
                  {"b.lnk", "1 kB", "Link", "", "", kRemoteImageFileLink},
                  {"../evil.txt", "1 kB", "Text", "", "", kRemoteImageFile}});
    form.FileManagerView = TFileManagerView::fmFTP;
    // Everything is selected, so what gets loaded depends on the filter of the command alone.
    form.PublishListView->selectAll();
    connected = false;
    // Without a connection nothing is loaded, even though files are selected.
    form.tbFMEditClick();
    EXPECT_TRUE(loaded.isEmpty());
    connected = true;
    form.tbFMEditClick();
    // Files and links to files are loaded. The parent row, the folder, the folder link and the
    // name containing a path are passed over without stopping the rest.
    EXPECT_EQ(loaded, (QStringList{"a.txt", "b.lnk"}));
    form.ElContextMenuPopup(true);
    EXPECT_TRUE(form.cmEdit->isEnabled());
    // Zip works on local files, so it is greyed while the remote list is the active view.
    EXPECT_FALSE(form.cmZip->isEnabled());
}

TEST(AttributesForm, ReadOnlyFileKeepsItsModeWhileItsTimeChangesAndOkWritesOnlyChanges) {
    TArchiveFixture f;
    TFMForm form(f.Hooks(), f.Ini.get());
    form.SetActiveFileMngPane(true);
    const QString file = f.Left + "/one.txt";
    // A fixed time in whole seconds lets the comparisons below be exact.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1600000000);
    {
        QFile t(file);
        ASSERT_TRUE(t.open(QIODevice::ReadWrite));
        ASSERT_TRUE(t.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Must follow the time change, because opening the file for writing needs the permission taken
    // away here.
    ASSERT_TRUE(TAttributesForm::SetReadOnly(file, true));
    const QFileDevice::Permissions mode = QFile::permissions(file);
    form.LeftPane->Refresh();
    TArchiveFixture::Select(form.LeftPane, {"one.txt"});

    // OK without changes: nothing written.
    bool sawReadOnly = false, subEnabled = true;
    // Both flags start with the opposite of the expected value, so the checks also fail if the
    // dialog never appeared.
    f.Attributes = [&](TAttributesForm& A) {
        sawReadOnly = A.cbReadOnly->isChecked();
        subEnabled = A.cbIncludeSub->isEnabled();
        EXPECT_FALSE(A.cbHidden->isChecked());
        EXPECT_FALSE(A.cbHidden->isEnabled());
        EXPECT_FALSE(A.txtWrite->isEnabled());
        EXPECT_EQ(A.lblTheName->text(), "one.txt");
    };
    form.cmAttributesClick();
    EXPECT_TRUE(sawReadOnly);
    EXPECT_FALSE(subEnabled);
    EXPECT_EQ(QFileInfo(file).lastModified(), old);
    EXPECT_EQ(QFile::permissions(file), mode);

    // The modified time changed: written; still read-only, access time untouched.
    const QDateTime read = QFileInfo(file).lastRead();
    const QDateTime wanted = QDateTime::fromSecsSinceEpoch(1700000123);
    f.Attributes = [&](TAttributesForm& A) {
        // The date field was disabled in the first run; ticking its box enables it and marks the
        // time as one to be written.
        A.cbWrite->setChecked(true);
        EXPECT_TRUE(A.txtWrite->isEnabled());
        A.txtWrite->setDateTime(wanted);
    };
    form.cmAttributesClick();
    EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(file).lastModified(), wanted);
    EXPECT_EQ(QFileInfo(file).lastRead(), read);
    // The time was written although the file is read-only, and the file still is read-only
    // afterwards.
    EXPECT_TRUE(TAttributesForm::IsReadOnly(file));

    // A folder with "Include subfolders": read-only cleared below it too.
    const QString folder = f.Left + "/folder";
    for (const QString& p : {folder + "/rel.txt", folder + "/sub/deep.bin"}) TAttributesForm::SetReadOnly(p, true);
    TArchiveFixture::Select(form.LeftPane, {"folder"});
    // The folder starts out writable with its box unticked. As OK writes only changes, this pass
    // first makes folder and contents read-only, so that unticking the box in the next pass is a
    // real change.
    f.Attributes = [&](TAttributesForm& A) {
        EXPECT_TRUE(A.cbIncludeSub->isEnabled());
        EXPECT_FALSE(A.cbReadOnly->isChecked());
        A.cbIncludeSub->setChecked(true);
        A.cbReadOnly->setChecked(true);
    };
    form.cmAttributesClick();
    f.Attributes = [&](TAttributesForm& A) {
        A.cbIncludeSub->setChecked(true);
        A.cbReadOnly->setChecked(false);
    };
    form.cmAttributesClick();
    // The subfolder and the file inside it are checked as well, so clearing must go down more than
    // one level.
    for (const QString& p : {folder, folder + "/rel.txt", folder + "/sub", folder + "/sub/deep.bin"})
        EXPECT_FALSE(TAttributesForm::IsReadOnly(p)) << p.toStdString();
}

}  // namespace FMArchives_test

namespace FMArchives_test {

// Drops between the left list and the remote list as the platform delivers them.
TEST(FMDragDrop, DropsDispatchByDirectionCtrlAndFolderRowAndRefuseForeignDrags) {
    // Synthetic drag events go to the real viewports, and the hooks write each resulting action
    // into calls. Comparing that list shows which command a drop led to and in which order. A
    // refused drop has to leave it empty.
    TArchiveFixture f;
    TFMFormHooks h = f.Hooks();
    QStringList calls;
    bool connected = true;
    h.Connected = [&] { return connected; };
    h.ChangeDir = [&](const QString& Folder) {
        calls << "cd " + Folder;
        return Folder;
    };
    h.Download = [&](bool Move) { calls << (Move ? "download move" : "download copy"); };
    h.Upload = [&] { calls << "upload"; };
    TFMForm form(std::move(h), f.Ini.get());
    form.resize(900, 600);
    // The window has to be shown and its events processed, or the views would have no real sizes
    // and row positions to aim at.
    form.show();
    form.SetRightPage(1);
    form.SetFolder("/srv/www");
    form.SetRows({{"..", "", "", "", "", kRemoteImageFolder},
                  {"img", "", "Folder", "", "", kRemoteImageFolder},
                  {"a.txt", "1 kB", "Text", "", "", kRemoteImageFile}});
    QTreeWidget* list = form.PublishListView;
    QWidget* leftView = static_cast<QAbstractScrollArea*>(form.LeftPane->List())->viewport();
    QCoreApplication::processEvents();
    // Plays one drag: the drop is sent only if the enter event was accepted, as a platform would
    // do, and the result tells whether it was. The function deletes Data, so each call needs a new
    // object that the caller does not use again.
    auto drop = [&](QWidget* Target, QPoint At, QMimeData* Data, Qt::KeyboardModifiers Mods) {
        QDragEnterEvent enter(At, Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Mods);
        QCoreApplication::sendEvent(Target, &enter);
        const bool accepted = enter.isAccepted();
        if (accepted) {
            QDropEvent d(QPointF(At), Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Mods);
            QCoreApplication::sendEvent(Target, &d);
        }
        // Work queued by the drop runs here, while the mime data still exists.
        QCoreApplication::processEvents();
        delete Data;
        return accepted;
    };
    auto rowAt = [&](const char* Name) { return list->visualItemRect(list->findItems(Name, Qt::MatchExactly).value(0)).center(); };

    // Left files onto the empty part of the remote list: an upload into the listed folder.
    TArchiveFixture::Select(form.LeftPane, {"one.txt"});
    const QStringList paths{f.Left + "/one.txt"};
    // Five pixels above the lower edge lies below the three rows, so no row is hit.
    EXPECT_TRUE(drop(list->viewport(), QPoint(20, list->viewport()->height() - 5), TFMForm::DragMimeData(false, paths), Qt::NoModifier));
    EXPECT_EQ(calls, QStringList{"upload"});
    EXPECT_FALSE(form.DragDropped);
    // Onto a folder row: into that folder first; ".." and file rows stay where they are.
    calls.clear();
    EXPECT_TRUE(drop(list->viewport(), rowAt("img"), TFMForm::DragMimeData(false, paths), Qt::ControlModifier));
    EXPECT_TRUE(drop(list->viewport(), rowAt(".."), TFMForm::DragMimeData(false, paths), Qt::NoModifier));
    EXPECT_TRUE(drop(list->viewport(), rowAt("a.txt"), TFMForm::DragMimeData(false, paths), Qt::NoModifier));
    // Three drops give four calls, because only "img" changes the folder first. The parent row
    // does not lead upwards, and Ctrl makes no difference to an upload.
    EXPECT_EQ(calls, (QStringList{"cd /srv/www/img", "upload", "upload", "upload"}));

    // Remote entries onto the left list: Ctrl copies, else moves.
    calls.clear();
    // The Download hook is told only whether to move, not which files, so the row is selected as
    // it would be in a real drag.
    list->findItems("a.txt", Qt::MatchExactly).value(0)->setSelected(true);
    EXPECT_TRUE(drop(leftView, QPoint(30, 30), TFMForm::DragMimeData(true, {"/srv/www/a.txt"}), Qt::ControlModifier));
    EXPECT_TRUE(drop(leftView, QPoint(30, 30), TFMForm::DragMimeData(true, {"/srv/www/a.txt"}), Qt::NoModifier));
    EXPECT_EQ(calls, (QStringList{"download copy", "download move"}));

    // Refused: the wrong direction, a foreign drag of files, the local page, no connection.
    calls.clear();
    auto* foreign = new QMimeData;
    // The drag carries a real local file but was not made by DragMimeData, and that alone must be
    // enough to refuse it.
    foreign->setUrls({QUrl::fromLocalFile(f.Left + "/two.txt")});
    EXPECT_FALSE(drop(list->viewport(), QPoint(20, 20), foreign, Qt::NoModifier));
    EXPECT_FALSE(drop(leftView, QPoint(30, 30), TFMForm::DragMimeData(false, paths), Qt::NoModifier));
    EXPECT_FALSE(drop(list->viewport(), QPoint(20, 20), TFMForm::DragMimeData(true, {"/srv/www/a.txt"}), Qt::NoModifier));
    connected = false;
    // The same kind of drag was accepted above, so the missing connection is the only reason for
    // this refusal. It is restored at once so that the next case tests the page alone.
    EXPECT_FALSE(drop(list->viewport(), QPoint(20, 20), TFMForm::DragMimeData(false, paths), Qt::NoModifier));
    connected = true;
    // On page 0 the remote list is not in front, so even remote data dropped on the left list is
    // refused.
    form.SetRightPage(0);
    EXPECT_FALSE(drop(leftView, QPoint(30, 30), TFMForm::DragMimeData(true, {"/srv/www/a.txt"}), Qt::NoModifier));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(',').toStdString();
    // What the drag carries: the paths as URLs.
    std::unique_ptr<QMimeData> m(TFMForm::DragMimeData(false, paths));
    // The local path travels as a file URL, and the standard text/uri-list format is offered with
    // it.
    EXPECT_EQ(m->urls(), QList<QUrl>{QUrl::fromLocalFile(f.Left + "/one.txt")});
    EXPECT_TRUE(m->hasFormat("text/uri-list"));
}

}  // namespace FMArchives_test
