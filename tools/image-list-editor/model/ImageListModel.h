// The list Pictavo edits, without widgets: the toolbar image list (platform/ImageListFile.h, the one reader and
// writer of the .bin form), its file name, the modified mark and the selected image; New, Open, Save, the picture
// commands Add, Insert, Replace, Delete, Up, Down and Clear; the pick order of the picture dialog; the command
// states, recomputed after every change and selection change.
#pragma once

#include "platform/FileStamp.h"
#include "platform/ImageListFile.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

struct TImageListCommands {
    bool Save = false, SaveAs = false, Add = false, Clear = false;
    bool Insert = false, Replace = false, Delete = false, SaveImage = false, SaveAllImages = false, Up = false,
         Down = false;
    // New, Open, About and Close are always enabled.
    bool operator==(const TImageListCommands&) const = default;
};

class TImageListModel {
public:
    TImageList List;
    QString FileName;  // empty: no list
    bool Modified = false;
    int Selected = -1;
    // The picture dialog's selection in pick order.
    QStringList Files;
    // What the list's file held when it was read or last written (empty path: a new list).
    QString DiskPath;
    TFileContentMark DiskMark;
    // Called after every change of the list, the selection, the name or the mark.
    std::function<void()> OnChanged;

    bool HasList() const { return !FileName.isEmpty(); }
    bool ValidSelection() const { return List.Count() > 0 && Selected >= 0 && Selected < List.Count(); }
    TImageListCommands Commands() const;
    static QString Caption(int Index) { return QStringLiteral("Image ") + QString::number(Index); }

    // An empty list of Size x Size named "Newlist<Size>x<Size>.bin", not modified.
    void NewList(int Size);
    // Reads Path into a new list first: on failure (EImageListError raised) the list, its name and mark stay.
    void Open(const QString& Path);
    // Writes the list to Path; the name becomes Path and the mark is cleared (EImageListError on failure, the mark
    // then stays).
    void SaveTo(const QString& Path);
    // Whether another writer (a second Pictavo window, another program) changed the file at Path since this list
    // read or wrote it; false for a file it did not read.
    bool ChangedOnDisk(const QString& Path) const;
    // True when Save writes without asking for a name: the name has a folder part and names an existing file.
    bool SaveNeedsName() const;

    // A picture fitted into the cell: unscaled onto a cleared 32-bit cell at the cell size, else stretched (aspect
    // ratio not kept, smooth), straight alpha.
    static QImage FitPicture(const QImage& Picture, int Width, int Height);
    // Inserts Picture at Index (negative: append), selects it, marks the list modified.
    void AddPicture(const QImage& Picture, int Index);
    // The commands on already read pictures.
    void Add(const QList<QImage>& Pictures);
    void Insert(const QList<QImage>& Pictures);  // at the selection, in order
    void Replace(const QImage& Picture);
    void Delete();
    void Up();
    void Down();
    void Clear();
    void Select(int Index);

    // The picture dialog's selection changed: new names are appended, names no longer selected removed.
    void FollowSelection(const QStringList& SelectedNow);
    // The chosen files in the order their names were typed into the name box (Typed: one name, or several each in
    // double quotes; relative to Folder): the typed names that were chosen first, then the chosen files the box
    // does not name, in Picked order.
    static QStringList TypedOrder(const QString& Typed, const QString& Folder, const QStringList& Picked);

private:
    void Changed();
};
