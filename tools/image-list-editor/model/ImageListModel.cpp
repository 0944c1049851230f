/*
 * Edits an in-memory image list and reports each completed edit through OnChanged, from which a
 * listener can reread Commands(). NewList or Open gives the list a file name, and a non-empty name
 * is what makes a list exist for the other commands. Pictures enter through AddPicture, which fits
 * them to the list's cell size, so Add, Insert and Replace share one path. State is updated before
 * Changed() runs, so the callback sees a consistent list, selection and mark.
 */
#include "tools/image-list-editor/model/ImageListModel.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

TImageListCommands TImageListModel::Commands() const {
    TImageListCommands c;
    const bool list = HasList(), sel = list && ValidSelection();
    c.Save = list && Modified;
    c.SaveAs = c.Add = c.Clear = list;
    // Up and Down stay enabled at the ends of the list; the methods themselves ignore a move past
    // the first or last image.
    c.Insert = c.Replace = c.Delete = c.SaveImage = c.SaveAllImages = c.Up = c.Down = sel;
    return c;
}

void TImageListModel::Changed() {
    if (OnChanged) OnChanged();
}

void TImageListModel::NewList(int Size) {
    List = TImageList();
    List.Width = List.Height = Size;
    FileName = QStringLiteral("Newlist%1x%1.bin").arg(Size);
    Modified = false;
    Selected = -1;
    Changed();
}

void TImageListModel::Open(const QString& Path) {
    TImageList fresh;
    ImageListFile::ReadFile(Path, fresh);  // raises before anything here changes
    List = std::move(fresh);
    FileName = Path;
    DiskPath = QFileInfo(Path).absoluteFilePath();
    DiskMark = ContentMarkOf(Path);
    Modified = false;
    Selected = -1;
    Changed();
}

void TImageListModel::SaveTo(const QString& Path) {
    // Writing comes first: if it raises, the name, disk mark and Modified keep their old values.
    ImageListFile::WriteFile(List, Path);
    FileName = Path;
    DiskPath = QFileInfo(Path).absoluteFilePath();
    DiskMark = ContentMarkOf(Path);
    Modified = false;
    Changed();
}

bool TImageListModel::ChangedOnDisk(const QString& Path) const {
    // Only the path last read or written is compared, in absolute form, so saving to a different
    // file gives false.
    return !DiskPath.isEmpty() && QFileInfo(Path).absoluteFilePath() == DiskPath && ContentChangedSince(DiskMark, Path);
}

bool TImageListModel::SaveNeedsName() const {
    const QFileInfo info(FileName);
    // A name without a slash, such as Newlist16x16.bin from NewList, gives true, as does a path
    // where no file exists.
    return !FileName.contains(u'/') || !info.isFile();
}

QImage TImageListModel::FitPicture(const QImage& Picture, int Width, int Height) {
    QImage source = Picture.convertToFormat(QImage::Format_ARGB32);
    if (source.width() == Width && source.height() == Height) return source;
    // A null picture becomes a fully transparent cell, so the list never receives an image without
    // pixels here.
    if (source.isNull()) {
        QImage empty(Width, Height, QImage::Format_ARGB32);
        empty.fill(0);
        return empty;
    }
    return source.scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
}

void TImageListModel::AddPicture(const QImage& Picture, int Index) {
    if (Index < 0 || Index > List.Count()) Index = List.Count();
    List.Images.insert(Index, FitPicture(Picture, List.Width, List.Height));
    Modified = true;
    Selected = Index;
    Changed();
}

void TImageListModel::Add(const QList<QImage>& Pictures) {
    if (!HasList()) return;
    for (const QImage& p : Pictures) AddPicture(p, -1);
}

void TImageListModel::Insert(const QList<QImage>& Pictures) {
    if (!ValidSelection()) return;
    // AddPicture moves Selected, so the position is kept locally: two pictures inserted at 1 land
    // at 1 and 2, and the second ends up selected.
    int at = Selected;
    for (const QImage& p : Pictures) AddPicture(p, at++);
}

void TImageListModel::Replace(const QImage& Picture) {
    if (!ValidSelection()) return;
    const int at = Selected;
    List.Images.removeAt(at);
    // After removing the last image, the index equals the count, which AddPicture still accepts as
    // an append.
    AddPicture(Picture, at);
}

void TImageListModel::Delete() {
    if (!ValidSelection()) return;
    List.Images.removeAt(Selected);
    // Deleting the last of three images selects index 1; deleting the only one gives -1, no
    // selection.
    if (Selected >= List.Count()) Selected = List.Count() - 1;
    Modified = true;  // the change is saved
    Changed();
}

void TImageListModel::Up() {
    if (!ValidSelection() || Selected == 0) return;
    List.Images.swapItemsAt(Selected, Selected - 1);
    --Selected;
    Modified = true;
    Changed();
}

void TImageListModel::Down() {
    if (!ValidSelection() || Selected >= List.Count() - 1) return;
    List.Images.swapItemsAt(Selected, Selected + 1);
    ++Selected;
    Modified = true;
    Changed();
}

void TImageListModel::Clear() {
    if (!HasList()) return;
    // Clearing an already empty list leaves Modified as it was.
    if (!List.Images.isEmpty()) Modified = true;
    List.Images.clear();
    Selected = -1;
    Changed();
}

void TImageListModel::Select(int Index) {
    Selected = Index >= 0 && Index < List.Count() ? Index : -1;
    Changed();
}

void TImageListModel::FollowSelection(const QStringList& SelectedNow) {
    for (const QString& f : SelectedNow)
        if (!Files.contains(f)) Files << f;
    // Runs backwards so that a removal does not shift entries still to be checked.
    for (qsizetype i = Files.size() - 1; i >= 0; --i)
        if (!SelectedNow.contains(Files[i])) Files.removeAt(i);
}

QStringList TImageListModel::TypedOrder(const QString& Typed, const QString& Folder, const QStringList& Picked) {
    QStringList names;
    const QString text = Typed.trimmed();
    if (text.contains(u'"')) {
        for (qsizetype at = text.indexOf(u'"'); at >= 0;) {
            const qsizetype end = text.indexOf(u'"', at + 1);
            if (end < 0) break;
            names << text.mid(at + 1, end - at - 1);
            at = text.indexOf(u'"', end + 1);
        }
    } else if (!text.isEmpty()) {
        names << text;
    }
    const QDir folder(Folder);
    QStringList out;
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(QDir::isAbsolutePath(name) ? name : folder.filePath(name));
        for (const QString& p : Picked)
            if (QDir::cleanPath(p) == path && !out.contains(p)) out << p;
    }
    // With a, b and c picked and "b" "a" typed, the result is b, a, c.
    for (const QString& p : Picked)
        if (!out.contains(p)) out << p;
    return out;
}
