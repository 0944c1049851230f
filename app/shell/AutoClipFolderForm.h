// The popup of one clip folder at the caret: the folder's clips filtered by the prefix typed (without regard to
// case); Enter, Space or a click inserts the current clip, Backspace shortens the filter (and closes once it is
// empty), Escape, Left, Right and losing the focus close. Its size is kept in [AutoClipFolderForm].
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QListWidget;
class TMemIniFileW;

class TAutoClipFolderForm : public QWidget {
    Q_OBJECT
public:
    struct TAutoItem {
        QString Caption;
        QString Item1;  // stored value A
        QString Item2;  // stored value B
    };
    // Insert: puts a stored clip text into the editor.
    TAutoClipFolderForm(QWidget* Parent, TMemIniFileW* Settings, std::function<void(const QString&)> Insert);
    ~TAutoClipFolderForm() override;

    std::vector<TAutoItem> FList;
    QString FString;
    QListWidget* ListBox = nullptr;

    // Fills the list box with the entries that begin with the filter.
    void Refill();
    // Inserts the current entry and closes.
    void InsertCurrent();
    void ClosePopup();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    TMemIniFileW* FSettings;
    std::function<void(const QString&)> FInsert;
    bool FClosing = false;
};
