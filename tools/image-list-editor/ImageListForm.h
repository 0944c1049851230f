// Pictavo's main window: the toolbar (New, Open, Save, Save As..., About), the list of images, the button column
// and the about box, bound to TImageListModel. The dialogs run through replaceable hooks so that the window's
// tests drive every command without a modal dialog.
#pragma once

#include "tools/image-list-editor/model/ImageListModel.h"

#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <memory>

class TMemIniFileW;

class QListWidget;
class QPushButton;
class QToolBar;
class QAction;
class QToolButton;

// A text of the interface language: Section, Key and the built-in English text for a missing file or key.
using TPictavoText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;

class TAboutForm : public QDialog {
public:
    TAboutForm(QWidget* Parent, const TPictavoText& Text);
};

class TImageListForm : public QWidget {
public:
    // The interface language is the main program's: [Customize] Language of DataFolder's Quillon.ini, read once.
    explicit TImageListForm(const QString& DataFolder, QWidget* Parent = nullptr);
    ~TImageListForm() override;

    TImageListModel Model;
    QString FCurrentImageFolder;
    QString FCurrentListFolder;

    // Dialog hooks (defaults: the real dialogs). A size of 0 or an empty name/list means Cancel.
    std::function<int()> PickNewSize;
    std::function<QString()> PickListToOpen;
    std::function<QString(const QString& Proposed)> PickListToSave;
    std::function<QStringList()> PickPictures;  // in pick order
    std::function<QString(const QString& Proposed, bool& Icon)> PickImageExport;
    std::function<QString()> PickExportFolder;
    std::function<QMessageBox::StandardButton()> AskSave;
    std::function<void(const QString&)> ShowError;
    // The question before a save over a list another writer changed (Language::TSaveOverChangeChoice).
    std::function<int(const QString& Text)> AskSaveOverChange;
    // True when the save to Path may go on: asks first when another writer changed the file since it was read.
    bool ConfirmSaveOver(const QString& Path);

    QListWidget* ListBoxImages = nullptr;
    QAction *BtnNew = nullptr, *BtnOpen = nullptr, *BtnSave = nullptr, *BtnSaveAs = nullptr, *BtnAbout = nullptr;
    QPushButton *btnAdd = nullptr, *btnInsert = nullptr, *btnReplace = nullptr, *btnSaveImage = nullptr,
                *btnSaveAllImages = nullptr, *btnUp = nullptr, *btnDown = nullptr, *btnDelete = nullptr,
                *btnClear = nullptr, *scButton1 = nullptr;

    void BtnNewClick();
    void BtnOpenClick();
    bool SaveImageList();
    bool SaveImageListAs();
    void btnAddClick();
    void btnInsertClick();
    void btnReplaceClick();
    void btnSaveImageClick();
    void btnSaveAllImagesClick();
    // Writes image Index as PNG or icon to Path; false on failure.
    bool ExportImage(int Index, const QString& Path, bool Icon) const;
    // Writes image<i>.ico and image<i>.png for every image into Folder; the files that failed.
    QStringList SaveAllImages(const QString& Folder) const;
    // The save question when the list is modified: true when the caller may go on.
    bool QuerySave();
    // The interface text of Section/Key (Default when the language file lacks it); Pictavo's own section is "Pictavo".
    QString Text(const QString& Section, const QString& Key, const QString& Default) const;
    // A list's read or write error in the language file's words.
    QString ErrorText(const class EImageListError& E) const;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    QToolBar* FToolbar = nullptr;
    TAboutForm* FAbout = nullptr;
    QString FDataFolder;
    std::unique_ptr<TMemIniFileW> FLanguage;
    QString FListFilter, FPictureFilter, FPngFilter, FIcoFilter;
    bool FUpdating = false;
    void UpdateImageItems();
    void UpdateStates();
    void ApplyDpi();
    // Reads the pictures in order; stops at the first unreadable one, naming it.
    QList<QImage> ReadPictures(const QStringList& Files, bool& Failed);
    QStringList DefaultPickPictures();
};
