// The folder list editor of find in files: the ";"-separated folder list as a list to add to, reorder and prune.
#pragma once

#include "SearchDialogLook.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

class TManageFoldersForm : public QDialog {
public:
    explicit TManageFoldersForm(const TSearchDialogLook& Look, QWidget* Parent = nullptr);

    // The folders, each followed by ";". Only Close writes it back.
    QString Folders() const { return FFolders; }
    void SetFolders(const QString& Value) { FFolders = Value; }
    // The folder picker (SelectFolder): starts at Dir, true with Dir replaced by the chosen folder.
    std::function<bool(QString& Dir)> OnSelectFolder;

    QListWidget* scListBox1;
    QPushButton *btnAdd, *btnDelete, *btnUp, *btnDown, *btnClose;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Add();
    void Delete();
    void Move(int Delta);
    void CloseWithList();

    TSearchDialogLook FLook;
    QString FFolders;
};
