// The recent-files drop-down window under the toolbar's Open, favourites and sessions buttons: one filterable
// list of the recently opened or closed files, the favourite files or the saved sessions. One click opens an
// entry; check marks (Ctrl, Space, Shift ranges, the check box) gather several for Open and Delete. A frameless
// window of its own, owned by the main window, that hides when the program's activation moves elsewhere (except to
// a dialog it opened itself), like a menu that lets its own dialogs open.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolButton;
class TMemIniFileW;

struct TRecentHost {
    TMemIniFileW* Settings = nullptr;
    QString DataFolder;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    std::function<QStringList(bool Opened)> RecentFiles;
    std::function<void(bool Opened, const QString& Path)> RemoveRecentFile;
    std::function<void(bool Opened)> ClearRecentFiles;
    std::function<QIcon(int Index)> ToolbarImage;
    std::function<QIcon(const QString& Path)> FileImage;
    // Opening: Bulk(true) before, Bulk(false) after (also after a failure).
    std::function<void(bool On)> Bulk;
    std::function<void(const QString& Path)> LoadFile;
    std::function<void(const QString& Path)> OpenScript;
    std::function<void(const QString& Entry)> OpenRemote;
    std::function<void(const QString& Name, TMemIniFileW* Sessions)> OpenSession;
    // The active document: whether it is one of our editors, its file path and its server path.
    std::function<bool(QString& FilePath, QString& ServerPath)> ActiveDocument;
    // Runs the save-session dialog over the window; the saved session's name, empty when cancelled.
    std::function<QString()> SaveSession;
    // The start page's side: its "Recently closed" box mirrored, its sessions re-read.
    std::function<void(bool Checked)> MirrorRecentlyClosed;
    std::function<void()> SessionsChanged;
    std::function<void(const QString& Text)> ShowError;
    // The main window's size, for the window's sizes on show.
    std::function<QSize()> MainSize;
};

class TRecentFilesForm : public QWidget {
public:
    enum class TMode { Recent, Favorites, Sessions };
    TRecentFilesForm(TRecentHost Host, QWidget* Owner);
    ~TRecentFilesForm() override;

    // Fills for Mode and shows the window with its top-left at Anchor (its right edge at RightEdge when RightToLeft).
    void Popup(TMode Mode, const QPoint& Anchor, bool RightToLeft = false, int RightEdge = 0);
    TMode Mode() const { return FMode; }
    void ApplyFilter();
    void FillRecentList(int Limit);
    void cbRecentlyClosedClick(bool FromUser);
    // The list's click: open the current entry, or drop the marks when some are set.
    void RecentListClick();
    void ToggleCheck();
    void CheckRange();
    void UncheckAll();
    bool Marked(int Row) const;
    int MarkCount() const { return FSelCount; }
    void OpenMarked();
    void DeleteMarked();
    void ClearList();
    void AddToFavorites();
    void SaveSessionClick();
    QStringList Favorites() const;
    QStringList Rows() const;
    // Hides the window (the activation filter's way out as well).
    void CloseWindow();
    bool KeyDown() const { return FKeyDown; }

    QLineEdit* txtFileSearch = nullptr;
    QCheckBox* cbRecentlyClosed = nullptr;
    QListWidget* RecentList = nullptr;
    QToolButton* btnOptions = nullptr;
    QPushButton *btnClear = nullptr, *btnAddToFavorites = nullptr, *btnSaveSession = nullptr, *btnOpen = nullptr,
                *btnDelete = nullptr;
    QMenu* ElPopupMenu1 = nullptr;
    QAction *mOptionName = nullptr, *mOptionCompressedPath = nullptr, *mOptionOnSameLine = nullptr,
            *mSessionCloseAllFiles = nullptr, *mOptionHints = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    friend class TRecentListDelegate;
    friend class TRecentActivationWatch;
    void ActivationEvent(QObject* Watched, QEvent* Event);
    QObject* FWatch = nullptr;
    void Fill(bool OnShow);
    QStringList Source(bool OnShow) const;
    // The recent files of the list shown, as many as [Customize] MenuRecent or MenuRecentlyClosed allow (their
    // defaults OpenedLimit and ClosedLimit).
    QStringList RecentSource(int OpenedLimit, int ClosedLimit) const;
    bool Opened() const;
    void AddRows(const QStringList& Entries);
    void SetSizes();
    void UpdateButtons();
    void SaveFavorites(const QStringList& Entries);
    void OptionToggled(QAction* Item);
    void SetLanguage();
    QString OptionKey(const char* Name) const;
    int ItemHeight() const;
    QString T(const QString& Section, const QString& Key, const QString& Default) const;
    QString SessionDescription(const QString& Name) const;

    TRecentHost FHost;
    TMode FMode = TMode::Recent;
    std::unique_ptr<TMemIniFileW> FSessions;
    QString FFileFilter;
    int FSelCount = 0;
    int FLastItemIndex = -1;
    bool FKeyDown = false;
    bool FClosing = false;
    int FMaxWidth = 0, FMaxNameWidth = 80;
};
