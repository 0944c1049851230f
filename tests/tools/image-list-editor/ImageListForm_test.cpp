// Pictavo's window offscreen through real clicks: the start-up states, New with Save as Save As proposing the
// new name in ImageLists, Add in pick order, the save question on New, Open and close, a damaged list file, and
// the export of one or all images.
#include "platform/ImageListFile.h"
#include "tools/image-list-editor/ImageListForm.h"
#include "app/datafolder/DataFolder.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"
#include "app/language/SaveOverChange.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "platform/MessageBoxTexts.h"
#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace {

struct Window {
    QTemporaryDir data;
    std::unique_ptr<TImageListForm> form;
    int asked = 0;
    QMessageBox::StandardButton answer = QMessageBox::No;
    QString saveAnswer, proposed, openAnswer;
    QStringList pictures, errors;
    int newSize = 24;

    Window() {
        QDir(data.path()).mkpath(QStringLiteral("ImageLists"));
        form = std::make_unique<TImageListForm>(data.path());
        form->PickNewSize = [this] { return newSize; };
        form->PickListToOpen = [this] { return openAnswer; };
        form->PickListToSave = [this](const QString& p) { proposed = p; return saveAnswer; };
        form->PickPictures = [this] { return pictures; };
        form->AskSave = [this] { ++asked; return answer; };
        form->ShowError = [this](const QString& t) { errors << t; };
        form->show();
    }
    QString Picture(const QString& Name, int W, int H, QRgb C) const {
        QImage img(W, H, QImage::Format_ARGB32);
        img.fill(C);
        const QString path = data.filePath(Name);
        img.save(path);
        return path;
    }
    void Click(QPushButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
    void Trigger(QAction* A) { form->findChild<QToolBar*>()->widgetForAction(A) ? QTest::mouseClick(form->findChild<QToolBar*>()->widgetForAction(A), Qt::LeftButton) : A->trigger(); }
    QStringList Captions() const {
        QStringList out;
        for (int i = 0; i < form->ListBoxImages->count(); ++i) out << form->ListBoxImages->item(i)->text();
        return out;
    }
};

TEST(ImageListForm, NewAddInPickOrderSaveAsAndTheQuestions) {
    Window w;
    auto& f = *w.form;
    EXPECT_TRUE(f.BtnNew->isEnabled() && f.BtnOpen->isEnabled() && f.BtnAbout->isEnabled() && f.scButton1->isEnabled());
    for (QAction* a : {f.BtnSave, f.BtnSaveAs}) EXPECT_FALSE(a->isEnabled());
    for (QPushButton* b : {f.btnAdd, f.btnInsert, f.btnReplace, f.btnSaveImage, f.btnSaveAllImages, f.btnUp, f.btnDown,
                           f.btnDelete, f.btnClear})
        EXPECT_FALSE(b->isEnabled());

    w.Trigger(f.BtnNew);
    EXPECT_EQ(f.Model.FileName, QStringLiteral("Newlist24x24.bin"));
    EXPECT_TRUE(f.btnAdd->isEnabled());
    EXPECT_FALSE(f.BtnSave->isEnabled());
    w.pictures = {w.Picture("c.png", 24, 24, 0xffff0000), w.Picture("a.png", 48, 48, 0xff00ff00),
                  w.Picture("b.png", 16, 32, 0xff0000ff)};
    w.Click(f.btnAdd);
    ASSERT_EQ(f.Model.List.Count(), 3);
    EXPECT_EQ(w.Captions(), (QStringList{"Image 0", "Image 1", "Image 2"}));
    EXPECT_EQ(f.Model.List.Images[0].pixel(5, 5), 0xffff0000u);
    EXPECT_EQ(f.Model.List.Images[1].pixel(5, 5), 0xff00ff00u);
    EXPECT_EQ(f.Model.List.Images[2].size(), QSize(24, 24));
    EXPECT_EQ(f.ListBoxImages->item(0)->sizeHint().height(), 36);
    EXPECT_TRUE(f.BtnSave->isEnabled());

    // Cancel on the question keeps the list; a cancelled Save As behind Yes keeps it too.
    w.answer = QMessageBox::Cancel;
    w.Trigger(f.BtnNew);
    EXPECT_EQ(f.Model.List.Count(), 3);
    w.answer = QMessageBox::Yes;
    EXPECT_FALSE(f.close());
    EXPECT_EQ(w.proposed, QDir(w.data.filePath("ImageLists")).filePath("Newlist24x24.bin"));
    EXPECT_TRUE(f.isVisible());

    // Save on the new list is a Save As; the file reads back as three 24 px images.
    w.saveAnswer = w.proposed;
    w.Trigger(f.BtnSave);
    EXPECT_FALSE(f.Model.Modified);
    TImageList read;
    ImageListFile::ReadFile(w.saveAnswer, read);
    EXPECT_EQ(read.Count(), 3);
    EXPECT_EQ(read.Width, 24);

    // Up marks the list; the close box asks, No closes and the file stays.
    f.Model.Select(2);
    w.Click(f.btnUp);
    EXPECT_EQ(f.Model.Selected, 1);
    const int before = w.asked;
    w.answer = QMessageBox::No;
    EXPECT_TRUE(f.close());
    EXPECT_EQ(w.asked, before + 1);
    ImageListFile::ReadFile(w.saveAnswer, read);
    EXPECT_EQ(read.Images[2].pixel(3, 3), 0xff0000ffu);
}

TEST(ImageListForm, DamagedOpenKeepsTheListDeleteAsksAndUnreadablePicturesAreNamed) {
    Window w;
    auto& f = *w.form;
    TImageList three;
    for (QRgb c : {0xffff0000u, 0xff00ff00u, 0xff0000ffu}) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(c);
        three.Images << img;
    }
    const QString good = w.data.filePath("ImageLists/good.bin");
    ImageListFile::WriteFile(three, good);
    w.openAnswer = good;
    w.Trigger(f.BtnOpen);
    ASSERT_EQ(f.Model.List.Count(), 3);
    const QString title = f.windowTitle();

    const QString bad = w.data.filePath("bad.bin");
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(ImageListFile::Write(three).left(100));
    b.close();
    w.openAnswer = bad;
    w.Trigger(f.BtnOpen);
    ASSERT_EQ(w.errors.size(), 1);
    EXPECT_TRUE(w.errors[0].contains("bad.bin"));
    EXPECT_EQ(f.Model.FileName, good);
    EXPECT_EQ(f.Model.List.Count(), 3);
    EXPECT_EQ(f.windowTitle(), title);

    // An unreadable picture is named; the ones before it stay.
    QFile junk(w.data.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    w.pictures = {w.Picture("ok.png", 16, 16, 0xff112233), junk.fileName(), w.Picture("after.png", 16, 16, 0xff445566)};
    f.Model.Select(0);
    w.Click(f.btnAdd);
    EXPECT_EQ(f.Model.List.Count(), 4);
    ASSERT_EQ(w.errors.size(), 2);
    EXPECT_TRUE(w.errors[1].contains("junk.png"));

    // Delete marks the list, so Open asks first.
    w.openAnswer = good;
    w.Trigger(f.BtnOpen);  // answer No: reopens good.bin
    EXPECT_EQ(f.Model.List.Count(), 3);
    f.Model.Select(0);
    w.Click(f.btnDelete);
    const int before = w.asked;
    w.answer = QMessageBox::Cancel;
    w.Click(f.scButton1);
    EXPECT_EQ(w.asked, before + 1);
    EXPECT_TRUE(f.isVisible());
}

TEST(ImageListForm, ExportByFileTypeAndTheFailedFilesNamed) {
    Window w;
    auto& f = *w.form;
    w.Trigger(f.BtnNew);
    w.pictures = {w.Picture("p.png", 24, 24, 0xff808080), w.Picture("q.png", 24, 24, 0xff202020)};
    w.Click(f.btnAdd);
    bool icon = true;
    QString asked;
    f.PickImageExport = [&](const QString& p, bool& Icon) { asked = p; Icon = icon; return w.data.filePath("out.png"); };
    w.Click(f.btnSaveImage);
    EXPECT_EQ(asked, QStringLiteral("Image1.png"));
    QFile out(w.data.filePath("out.png"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.read(4), QByteArray("\x00\x00\x01\x00", 4));
    out.close();
    icon = false;
    w.Click(f.btnSaveImage);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.read(4), QByteArray("\x89PNG"));
    out.close();

    const QString folder = w.data.filePath("all");
    QDir().mkpath(folder);
    EXPECT_TRUE(f.SaveAllImages(folder).isEmpty());
    for (const char* n : {"image0.ico", "image0.png", "image1.ico", "image1.png"})
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + n)) << n;
    f.PickExportFolder = [&] { return w.data.filePath("missing/folder"); };
    w.Click(f.btnSaveAllImages);
    ASSERT_EQ(w.errors.size(), 1);
    EXPECT_TRUE(w.errors[0].contains("image0.ico") && w.errors[0].contains("image1.png"));
}

// The real picture dialog: rows selected one after another in the order c, a, b (as ctrl-clicks do) are added in
// that order, whatever order the dialog lists them in.
TEST(ImageListForm, ThePictureDialogFollowsThePickOrder) {
    Window w;
    const QString c = w.Picture("c.png", 24, 24, 0xffff0000), a = w.Picture("a.png", 24, 24, 0xff00ff00),
                  b = w.Picture("b.png", 24, 24, 0xff0000ff);
    TImageListForm fresh(w.data.path());  // its default picture dialog
    fresh.FCurrentImageFolder = w.data.path();
    fresh.Model.NewList(24);
    fresh.show();
    bool picked = false;
    std::function<void()> drive = [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = d ? d->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        auto* fs = d ? d->findChild<QFileSystemModel*>() : nullptr;
        if (!view || !fs || view->model()->rowCount(view->rootIndex()) < 3) {
            QTimer::singleShot(50, drive);
            return;
        }
        for (const QString& p : {c, a, b}) {
            QModelIndex i = fs->index(p);
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                const QModelIndex vi = view->model()->index(r, 0, view->rootIndex());
                if (vi.data(QFileSystemModel::FilePathRole).toString() == p) i = vi;
            }
            view->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        picked = true;
        static_cast<QDialog*>(d)->accept();
    };
    QTimer::singleShot(50, drive);
    QTimer::singleShot(10000, [] { if (auto* d = QApplication::activeModalWidget()) d->close(); });
    fresh.AskSave = [] { return QMessageBox::No; };
    QTest::mouseClick(fresh.btnAdd, Qt::LeftButton);
    ASSERT_TRUE(picked);
    ASSERT_EQ(fresh.Model.List.Count(), 3);
    EXPECT_EQ(fresh.Model.List.Images[0].pixel(1, 1), 0xffff0000u);
    EXPECT_EQ(fresh.Model.List.Images[1].pixel(1, 1), 0xff00ff00u);
    EXPECT_EQ(fresh.Model.List.Images[2].pixel(1, 1), 0xff0000ffu);
}

}  // namespace

// The About box carries the version, as the other two companions' do.
TEST(ImageListForm, TheAboutBoxCarriesTheVersion) {
    QTemporaryDir data;
    TImageListForm form(data.path());
    QLabel* version = nullptr;
    for (QDialog* d : form.findChildren<QDialog*>())
        if (!version) version = d->findChild<QLabel*>("VersionLabel");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), QString::fromLatin1(QuillonVersionText));
}

// Pictavo speaks the main program's interface language: the one Quillon.ini names at start (a switch in the main
// program is written there at once). Titles are "<file> – Pictavo".
TEST(ImageListForm, TakesTheMainProgramsLanguageAndTitlesFileFirst) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("Language");
    ASSERT_TRUE(QFile::copy(QvTestSourceDir() + "/InstallData/Language/deu.ini", data.filePath("Language/deu.ini")));
    QFile settings(data.filePath("Quillon.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("\xef\xbb\xbf[Customize]\r\nLanguage=deu.ini\r\n");
    settings.close();

    TImageListForm form(data.path());
    EXPECT_EQ(form.BtnNew->text(), "Neu");
    EXPECT_EQ(form.BtnSaveAs->iconText(), QString::fromUtf8("Speichern unter..."));
    EXPECT_EQ(form.btnAdd->text(), QString::fromUtf8("Hinzufügen"));
    EXPECT_EQ(form.btnDown->accessibleName(), "Nach unten");
    EXPECT_EQ(form.scButton1->text(), QString::fromUtf8("Schließen"));
    QStringList errors;
    form.ShowError = [&](const QString& t) { errors << t; };
    form.PickListToOpen = [&] { return data.filePath("missing.bin"); };
    form.BtnOpenClick();
    ASSERT_EQ(errors.size(), 1);
    // The reason too is German, and so are the boxes' buttons and Qt's file dialogs (when Qt's German is installed).
    EXPECT_TRUE(errors[0].startsWith("Die Bildliste")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QString::fromUtf8("missing.bin“ kann nicht gelesen werden."))) << errors[0].toStdString();
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), "&Ja");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtCancel), "Abbrechen");
    if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        EXPECT_EQ(QFileDialog(&form).labelText(QFileDialog::LookIn), "Suchen in:");

    form.PickNewSize = [] { return 16; };
    form.BtnNewClick();
    const QString name = QFileInfo(form.Model.FileName).fileName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(form.windowTitle(), name + QString::fromUtf8(" \u2013 Pictavo"));

    // No settings file: the built-in English.
    QTemporaryDir bare;
    TImageListForm english(bare.path());
    EXPECT_EQ(english.btnAdd->text(), "Add");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), "&Yes");
    EXPECT_EQ(QFileDialog(&english).labelText(QFileDialog::LookIn), "Look in:");
    EXPECT_EQ(english.windowTitle(), "Pictavo");
}

// Two windows on one image list (two Pictavo processes): the second's save over what the first saved after the
// second read the file asks; Cancel keeps the first one's list, Reload shows it, Overwrite writes. An outside
// append to the file asks the same.
TEST(ImageListForm, ASaveOverAListAnotherWriterChangedAsks) {
    Window first, second;
    const QString list = first.data.filePath("ImageLists/shared.bin");
    first.Trigger(first.form->BtnNew);
    first.pictures = {first.Picture("a.png", 24, 24, 0xffff0000)};
    first.Click(first.form->btnAdd);
    first.saveAnswer = list;
    ASSERT_TRUE(first.form->SaveImageListAs());
    second.openAnswer = list;
    second.Trigger(second.form->BtnOpen);
    ASSERT_EQ(second.form->Model.List.Count(), 1);
    QStringList asked;
    int answer = Language::socCancel;
    second.form->AskSaveOverChange = [&](const QString& Text) { return asked << Text, answer; };

    first.pictures = {first.Picture("b.png", 24, 24, 0xff00ff00)};
    first.Click(first.form->btnAdd);
    ASSERT_TRUE(first.form->SaveImageList());
    const QByteArray firstSaved = ReadTestFile(list);
    second.pictures = {second.Picture("c.png", 24, 24, 0xff0000ff)};
    second.Click(second.form->btnAdd);
    EXPECT_FALSE(second.form->SaveImageList());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("shared.bin")) << asked[0].toStdString();
    EXPECT_EQ(ReadTestFile(list), firstSaved);
    answer = Language::socReload;
    EXPECT_FALSE(second.form->SaveImageList());
    EXPECT_EQ(second.form->Model.List.Count(), 2);
    EXPECT_FALSE(second.form->Model.Modified);
    second.Click(second.form->btnAdd);
    EXPECT_TRUE(second.form->SaveImageList());
    EXPECT_EQ(asked.size(), 2);

    // An outside append, then Overwrite.
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("tail");
    }
    second.Click(second.form->btnAdd);
    answer = Language::socOverwrite;
    EXPECT_TRUE(second.form->SaveImageList());
    EXPECT_EQ(asked.size(), 3);
    TImageList read;
    ImageListFile::ReadFile(list, read);
    EXPECT_EQ(read.Count(), 4);
}

// A Quillon.ini that cannot be read names no language and still holds its bytes after the window ran and closed.
TEST(ImageListForm, AnUnreadableSettingsFileIsLeftAlone) {
    QTemporaryDir data;
    QByteArray broken(4096, '\x01');
    for (int i = 0; i < broken.size(); ++i) broken[i] = char((i * 37 + 11) % 251);
    broken.replace('[', '(');
    PutTestFile(data.filePath("Quillon.ini"), broken);
    EXPECT_TRUE(SettingsFileUnreadable(data.filePath("Quillon.ini")));
    {
        TImageListForm form(data.path());
        form.show();
        form.close();
    }
    EXPECT_EQ(ReadTestFile(data.filePath("Quillon.ini")), broken);
}
