// Most-recently-used lists of paths, kept in a UTF-16 list file and shown in up to three menus.
#pragma once

#include "QvUnicodeStrings.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TMRUMenu;

// One entry the list puts into a menu; the list owns it. Destroying it takes it out of its menu.
class TMRUMenuItem : public TObject {
public:
    TMRUMenuItem(QString Caption, TNotifyEvent OnClick) : FCaption(std::move(Caption)), FOnClick(std::move(OnClick)) {}
    ~TMRUMenuItem() override;
    QString ClassName() const override { return QStringLiteral("TMRUMenuItem"); }

    const QString& Caption() const { return FCaption; }
    // Runs the click handler with this item as sender.
    void Click() {
        if (FOnClick) FOnClick(this);
    }

private:
    friend class TMRUMenu;
    QString FCaption;
    TNotifyEvent FOnClick;
    TMRUMenu* FParent = nullptr;
};

// A menu the list fills: a popup menu or a menu item that takes the entries as sub-items. The user interface
// derives from it to mirror the items into its widgets.
class TMRUMenu {
public:
    TMRUMenu() = default;
    TMRUMenu(const TMRUMenu&) = delete;
    TMRUMenu& operator=(const TMRUMenu&) = delete;
    virtual ~TMRUMenu();

    virtual void Clear();
    virtual void Add(TMRUMenuItem* Item);
    // Called when an item goes away without Clear.
    virtual void Remove(TMRUMenuItem* Item);
    const std::vector<TMRUMenuItem*>& Items() const { return FItems; }

private:
    std::vector<TMRUMenuItem*> FItems;
};

// The main window's list files, below the data folder, and the project extension its project list shows.
namespace QvMRUFiles {
inline QString Opened() { return QStringLiteral("/Data/MRU.txt"); }
inline QString Closed() { return QStringLiteral("/Data/MRUClosed.txt"); }
inline QString Scripts() { return QStringLiteral("/Data/MRUScript.txt"); }
inline QString Projects() { return QStringLiteral("/Data/MRUProjects.txt"); }
inline QString ProjectExtension() { return QStringLiteral(".qvproj"); }
}  // namespace QvMRUFiles

// Entries newest first; the list file is read once (Filename, LoadList) and written only by SaveList,
// SaveListIfChanged and ClearList.
// Indexes count from 0.
class TQvMRUList : public TObject {
public:
    TQvMRUList();
    ~TQvMRUList() override;
    QString ClassName() const override { return QStringLiteral("TQvMRUList"); }

    // Stores the path, then LoadList.
    void SetFilename(const QString& Value);
    const QString& Filename() const { return FFilename; }
    void LoadList();
    // UTF-16 LE with its mark, CR LF after every line; one retry after 500 ms, then failures are ignored.
    void SaveList();
    // SaveList when the entries differ from what the file held when it was last read or written; nothing before
    // the file was read, so that a list that could not be read never writes over its file.
    void SaveListIfChanged();
    // True when the entries differ from what the file held when it was last read or written (false before the file
    // was read).
    bool Unsaved() const;
    // SaveList on the writer thread (QvFileWrites): a later read of the file (LoadList) waits for it.
    void QueueSaveList();
    // Puts FileName at the top (an equal entry in other letter case goes); ignores texts that are no path: a
    // path is absolute ("/..."), holds ":" or "|", or begins with two backslashes.
    void AddFile(const QString& FileName);
    // Raises EStringListError for an index beyond the list.
    void RemoveItem(std::int64_t Index);
    void RemovePath(const QString& Path);
    void ClearList();
    // LoadList, then the list itself.
    TElWideStringList& Strings();
    void RefreshList() { BuildMenus(); }

    QString MRUFile() const;
    // The folder part of MRUFile, without a trailing "/" (except for the root).
    QString MRUDirectory() const;

    std::int32_t Capacity() const { return fCapacity; }
    void SetCapacity(std::int32_t Value) { fCapacity = Value; }
    std::int32_t MaxDisplay() const { return FMaxDisplay; }
    void SetMaxDisplay(std::int32_t Value) { FMaxDisplay = Value; }
    bool RemoveInvalid() const { return FRemoveInvalid; }
    void SetRemoveInvalid(bool Value) { FRemoveInvalid = Value; }
    const QString& FileExtensions() const { return FFileExtensions; }
    void SetFileExtensions(const QString& Value) { FFileExtensions = Value; }
    const QString& ClearMenuString() const { return FClearMenuString; }
    void SetClearMenuString(const QString& Value) { FClearMenuString = Value; }

    TMRUMenu* PopupMenu() const { return fPopupMenu; }
    void SetPopupMenu(TMRUMenu* Value) { fPopupMenu = Value; }
    TMRUMenu* RecentMenu() const { return fRecentMenu; }
    void SetRecentMenu(TMRUMenu* Value) { fRecentMenu = Value; }
    TMRUMenu* RecentMenu2() const { return fRecentMenu2; }
    void SetRecentMenu2(TMRUMenu* Value) { fRecentMenu2 = Value; }

    // Called with the clicked menu item as sender (also for the clear entry).
    TNotifyEvent OnPopupMenuClick;

private:
    void BuildMenus();
    void BuildMenu(TMRUMenu* Target, bool Popup, std::vector<std::unique_ptr<TMRUMenuItem>>& Owned);
    void WriteFile();
    std::int64_t IndexOfText(const QString& S) const;

    TElWideStringList fMRU;
    std::int32_t fCapacity = 10;
    QString FClearMenuString;
    QString FFileExtensions;
    bool fLoaded = false;
    QString FFileText;  // the entries as the file held them when last read or written
    TMRUMenu* fPopupMenu = nullptr;
    TMRUMenu* fRecentMenu = nullptr;
    TMRUMenu* fRecentMenu2 = nullptr;
    QString FFilename;
    std::int32_t FMaxDisplay = 65535;
    bool FRemoveInvalid = false;
    // Items the list made, per target, freed when that target is built again.
    std::vector<std::unique_ptr<TMRUMenuItem>> FPopupItems, FRecentItems, FRecent2Items;
};
