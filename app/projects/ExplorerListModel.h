// The file explorer's list of one folder: entries read off the window thread, sorted by a column with the
// folders-first rule, and shown by the panel's icon and details views.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

struct TExplorerEntry {
    QString Name;
    qint64 Size = 0;
    qint64 Modified = 0;  // seconds since the epoch
    unsigned Mode = 0;    // st_mode
    unsigned Uid = 0;
    QString Owner;
    bool Dir = false;
    bool Parent = false;  // the " .. " entry
};

// Masks as the filter box holds them ("*.*" takes every file, with or without an extension); matched without
// regard to case.
class TExplorerMasks {
public:
    explicit TExplorerMasks(const QStringList& Masks = {});
    bool Matches(const QString& Name) const;

private:
    std::vector<QRegularExpression> FMasks;
    bool FAll = true;
};

// One folder's entries: the parent entry first (unless the folder is "/"), folders always, files by the masks.
// False with the reason in Error when the folder cannot be read.
bool ReadExplorerFolder(const QString& Folder, const TExplorerMasks& Masks, bool ShowHidden,
                        std::vector<TExplorerEntry>& Entries, QString& Error);

enum TExplorerColumn { ecName, ecSize, ecType, ecModified, ecPermissions, ecOwner, ecCount };

// Orders entries by a column: the parent entry first always; the list's own comparison puts folders first when
// ascending and reverses everything when descending; with FoldersFirst folders stay above files both ways.
void SortExplorerEntries(std::vector<TExplorerEntry>& Entries, int Column, Qt::SortOrder Order, bool FoldersFirst,
                         const std::function<QString(const TExplorerEntry&)>& TypeOf = {});

// "rwxr-xr-x" with the kind letter first ("d", "l" or "-").
QString ExplorerPermissionText(unsigned Mode);

class TExplorerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TExplorerListModel(QObject* Parent = nullptr);
    ~TExplorerListModel() override;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    void sort(int Column, Qt::SortOrder Order) override;

    // Reads Folder in the background and replaces the rows when done (Populated, or Failed with the reason).
    // A later Load wins over an earlier one still running.
    void Load(const QString& Folder);
    // Reads Folder at once (the benchmark and the first fill of a small folder).
    bool LoadNow(const QString& Folder, QString& Error);
    void Reload() { Load(FFolder); }

    const QString& Folder() const { return FFolder; }
    const TExplorerEntry* Entry(int Row) const;
    QString PathOf(int Row) const;
    int RowOf(const QString& Name) const;

    void SetMasks(const QStringList& Masks) { FMasks = TExplorerMasks(Masks); }
    void SetShowHidden(bool Value) { FShowHidden = Value; }
    bool ShowHidden() const { return FShowHidden; }
    // Details view takes the sort column and the folders-first option; the other views list by name.
    void SetDetails(bool Value);
    bool Details() const { return FDetails; }
    void SetFoldersFirst(bool Value);
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }
    // Thumbnails of pictures (read and scaled in a worker) instead of type icons.
    void SetThumbnails(bool Value, int Size);

    bool Hints = false;  // rows show their text as a hint
    std::function<QString(int Column)> ColumnTitle;
    std::function<QString()> FolderTypeText;
    // Open files are drawn bold and tinted (the panel's delegate asks this).
    std::function<bool(const QString& Path)> IsOpen;

Q_SIGNALS:
    void Populated();
    void Failed(const QString& Folder, const QString& Reason);

private:
    void Apply(const QString& Folder, std::vector<TExplorerEntry> Entries);
    void Resort();
    QString TypeOf(const TExplorerEntry& E) const;
    QIcon IconOf(const TExplorerEntry& E) const;
    QVariant Thumbnail(int Row) const;

    std::vector<TExplorerEntry> FEntries;
    QString FFolder;
    TExplorerMasks FMasks;
    bool FShowHidden = true, FDetails = true, FFoldersFirst = false, FThumbnails = false;
    int FThumbSize = 96;
    int FSortColumn = ecName;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    std::shared_ptr<std::atomic<int>> FGeneration;
    mutable QHash<QString, QString> FTypeCache;  // by lower-case suffix
    mutable QHash<QString, QIcon> FIconCache;
    mutable QHash<QString, QPixmap> FThumbs;  // by full path
    mutable QSet<QString> FThumbsPending;
    QThreadPool* FThumbPool = nullptr;
};
