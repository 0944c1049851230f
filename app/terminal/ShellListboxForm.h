// The folder tree that drops down under the terminal's folder box: the file system from its root, hidden folders
// shown, folders only, whole rows selectable. Releasing the mouse on a folder, or Enter, chooses it; typing closes
// the tree and the text goes to the folder box.
#pragma once

#include <QFrame>

#include <functional>

class QFileSystemModel;
class QTreeView;

class TShellListboxForm : public QFrame {
    Q_OBJECT
public:
    explicit TShellListboxForm(QWidget* Parent = nullptr);
    QTreeView* TreeView = nullptr;
    QString SelectedPathName() const;
    // Shows the tree under Anchor with that width and height, the folder Current selected.
    void ShowBelow(QWidget* Anchor, int Width, int Height, const QString& Current);
    std::function<void(const QString& Folder)> OnFolderChosen;
    // Text typed while the tree is open (the tree has closed).
    std::function<void(const QString& Text)> OnTyped;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QFileSystemModel* FModel = nullptr;
};
