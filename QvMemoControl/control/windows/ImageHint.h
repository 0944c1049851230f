// The preview of an image file whose path is under the mouse: a frameless box over the editor with the picture
// and its pixel size. Keys typed while it shows go on to the editor; any key release hides it.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

class TImageHintForm : public QWidget {
    Q_OBJECT
public:
    // Owner and parent: the editor. A child widget rather than a pop-up window, so that it can be placed freely
    // on every desktop (a Wayland compositor places top-level pop-ups itself).
    explicit TImageHintForm(QWidget* owner);

    // Files above this size are not read: hovering over a hostile path costs one failed load, not a long read.
    static constexpr qint64 MaxImageFileBytes = 64LL * 1024 * 1024;

    // Loads AFilePath (against the process's current folder), else ACurrentDir/AFilePath with "." and ".." parts
    // resolved. Only regular files up to MaxImageFileBytes are read; the format is chosen by the file's extension,
    // then by its content; Qt's image allocation limit stays in force. True and the "WxH" label on success; every
    // failure gives false.
    bool LoadImage(const QString& AFilePath, const QString& ACurrentDir);
    // The frame's colours (the style's when a custom style is active) and the application's default font.
    void FormShow();
    // Centres the box on x over the row from rowTop to rowBottom: 4 pixels above it, or 4 below when the top would
    // be negative, kept inside the owner horizontally.
    void PlaceAt(int x, int rowTop, int rowBottom);

    const QImage& Picture() const noexcept { return FPicture; }
    QLabel* lblImageSize = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool LoadFile(const QString& path);
    QImage FPicture;
    QColor FFrameFill, FFramePen;
};
