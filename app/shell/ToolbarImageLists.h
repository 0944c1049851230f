// The main window's image lists: a loaded list (images read from an image-list file, or the built-in drawings),
// or a scaling list that draws a source list at its own size. Icons made from either are drawn at whatever size
// a button or menu asks for, from the source images, and grey when disabled.
#pragma once

#include "platform/ImageListFile.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>

class TToolbarImages : public QObject {
    Q_OBJECT
public:
    explicit TToolbarImages(QObject* Parent = nullptr) : QObject(Parent) {}
    // Loaded images; empty for a scaling list.
    mutable TImageList List;
    // Images drawn at their first use instead of when the list is made (the completion lists: three sizes of
    // drawings that a start does not show). The list keeps its name.
    mutable std::function<TImageList()> DrawLater;
    // The scaling list's source and size; no source: a loaded list.
    QPointer<TToolbarImages> Source;
    int VirtualSize = 0;

    bool IsVirtual() const { return Source != nullptr || VirtualSize > 0; }
    // The loaded list behind a scaling list (itself for a loaded list).
    const TToolbarImages* Loaded() const;
    QString Name() const { return List.Name; }
    void SetName(const QString& Value) { List.Name = Value; }
    // The list's image size: a loaded list's height, a scaling list's own size.
    // Invokable: the editor's completion list draws its icons through these without knowing this class.
    Q_INVOKABLE int Height() const { return IsVirtual() ? VirtualSize : (DrawNow(), List.Height); }
    Q_INVOKABLE int Count() const;
    int GrayscaleFactor() const { return FGrayscaleFactor; }
    void SetGrayscaleFactor(int Value) { FGrayscaleFactor = Value; }
    // Image Index at Size pixels (the list's own size when Size is 0); a null image when out of range.
    Q_INVOKABLE QImage Image(int Index, int Size = 0) const;
    // An icon for Index drawn from the source images at every asked size; a null icon for an empty image.
    QIcon Icon(int Index) const;

private:
    void DrawNow() const;
    int FGrayscaleFactor = 0;
};
