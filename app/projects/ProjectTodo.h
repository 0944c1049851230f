// The project to-do panel: the TODO and NOTE comments of the open project's files, with a search box, sorting by
// column, columns that can be hidden, copying and saving as comma-separated text, and a click that opens the
// file at the comment.
#pragma once

#include "engine/TodoScan.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// What the panel asks of the program.
struct TProjectTodoHost {
    // The open project's file list; nullopt while there is no projects panel.
    std::function<std::optional<QStringList>()> ProjectFiles;
    std::function<void(const QString& Path, int Line, int Column)> OpenAt;  // 0-based line and column
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> LanguageText;
    std::function<bool(const QString& Key, bool Default)> ReadBool;          // section [ProjectTodo]
    std::function<void(const QString& Key, bool Value)> WriteBool;
    std::function<QIcon(int Index)> Image;
    std::function<bool(QString& FileName)> ChooseSaveFile;
    std::function<void(const QString& FileName)> SaveFailed;  // tells the user the file was not written
    // After the rows changed (a result, a search, a sort): for the program's trace.
    std::function<void()> RowsChanged;
};

class TProjectTodoForm : public QWidget {
public:
    explicit TProjectTodoForm(TProjectTodoHost Host, QWidget* Parent = nullptr);
    ~TProjectTodoForm() override;

    // Starts a scan of the project's files (nothing without a projects panel); the newest scan's result wins.
    void ScanAll();
    // Shows a scan result (the panel keeps its own copy); all items, whatever the search box holds.
    void UpdateTodoList(const QList<TTodoItem>& Items);
    // A result of scan Scan: shown only when it is the newest started.
    void ScanFinished(int Scan, const QList<TTodoItem>& Items);
    void SetLanguage();
    // The look: the panel and its list in Font, the toolbar's pictures at IconSize, the images asked again.
    void SetCustomize(const QFont& Font, int IconSize = 16);
    void SaveOptions();
    // The rows as shown, as comma-separated lines (each with CR LF).
    QString RowsText() const;
    void CopyAll();
    // Writes RowsText to FileName: ANSI when every character fits, else UTF-8 with a byte-order mark.
    bool SaveTo(const QString& FileName) const;
    void SortBy(int Column);
    void ListView1Click(QTreeWidgetItem* Item);
    static int ImageOf(const TTodoItem& Item);
    // One field of a row: quoted (inner quotes doubled) when it holds a comma, a quote or a line break.
    static QString CsvField(const QString& S);

    QToolBar* RzToolbar1 = nullptr;
    QAction *tbRescanAll = nullptr, *tbOptions = nullptr;
    QLineEdit* SearchBox = nullptr;
    QMenu* ColumnMenu = nullptr;
    QAction *todoFilename = nullptr, *todoPath = nullptr, *todoLine = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QMenu* popTodo = nullptr;  // the list's context menu
    QAction *todoCopyAll = nullptr, *todoSave = nullptr;
    int ScansStarted() const { return FScan; }
    const QList<TTodoItem>& TodoList() const { return FTodoList; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Fill(const QList<const TTodoItem*>& Items);
    void SearchBoxChange(const QString& Text);
    void ApplyColumns();
    void Changed() const {
        if (FHost.RowsChanged) FHost.RowsChanged();
    }

    TProjectTodoHost FHost;
    QList<TTodoItem> FTodoList;
    int FSortedColumn = 0;
    bool FDescending = false;
    int FScan = 0;
    QPointer<TTodoScanThread> FTodoScanThread;
};
