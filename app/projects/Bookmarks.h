// The bookmarks panel: the active editor's line marks and numbered bookmarks as rows, with buttons that add,
// delete and clear them and that run the main window's marked-line commands.
#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QAction;
class QToolBar;
class QTreeWidget;
class TQvMemo;

struct TBookmarksHost {
    std::function<TQvMemo*()> ActiveMemo;                  // the active full editor, or null
    std::function<void(const QString& ActionName)> RunAction;  // a main-window command by its action name
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> LanguageText;
    std::function<bool(const QString& Section)> LanguageHasSection;
    std::function<QIcon(int Index)> Image;
    std::function<int()> ToolbarSize;
};

class TBookmarksForm : public QWidget {
    Q_OBJECT
public:
    explicit TBookmarksForm(TBookmarksHost Host, QWidget* Parent = nullptr);

    void UpdateList(TQvMemo* Memo);
    void Clear();
    void SetCustomize();
    void SetLanguage();

    void bmAddClick();
    void bmDeleteClick();
    void bmClearClick();
    void ListViewClick();
    void ListViewDblClick();
    void FormResize();

    QToolBar* ElToolbar5 = nullptr;
    QAction *bmAdd = nullptr, *bmDelete = nullptr, *bmClear = nullptr, *bmCutBookmarkedLines = nullptr,
            *bmCopyBookmarkedLines = nullptr, *bmDeleteBookmarkedLines = nullptr, *bmBookmarkDuplicateLines = nullptr;
    QTreeWidget* ListView = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    // Removes the mark a row shows from its line: the line mark first, else the number. False when the line no
    // longer carries that mark (the row is stale).
    static bool RemoveRowMark(TQvMemo& Memo, int Line, const QString& Caption);
    static void RemoveAllMarks(TQvMemo& Memo, int Line);
    void RepaintGutter(TQvMemo& Memo);

    TBookmarksHost FHost;
};
