/*
 * Turns image lists into icons that are painted from the source images at the size asked for.
 * Count, Image, Icon and the icon engine all go through Loaded, which follows scaling lists to the
 * list that holds the images and has DrawNow make them if they were put off. An icon holds a
 * guarded pointer to its list and an index, not pixels, so it paints nothing once the list is
 * gone.
 */
#include "ToolbarImageLists.h"

#include <QIconEngine>
#include <QPainter>

namespace {

// Draws one image of a list at the size the icon is asked for; grey for the disabled mode.
class TListIconEngine : public QIconEngine {
public:
    TListIconEngine(const TToolbarImages* List, int Index) : FList(List), FIndex(Index) {}
    QIconEngine* clone() const override { return new TListIconEngine(FList, FIndex); }
    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override {
        const int s = std::min(Size.width(), Size.height());
        return QSize(s, s);
    }
    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        QPixmap pm(Size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), Size), Mode, State);
        return pm;
    }
    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State) override {
        if (!FList) return;
        const int s = std::min(Rect.width(), Rect.height());
        const qreal ratio = Painter->device() ? Painter->device()->devicePixelRatioF() : 1.0;
        const TToolbarImages* loaded = FList->Loaded();
        if (!loaded) return;
        // The image is asked for in device pixels and drawn into a logical square: 24 at a ratio
        // of 1.5 asks for 36 pixels.
        QImage image = loaded->List.ImageAt(FIndex, int(s * ratio + 0.5));
        if (image.isNull()) return;
        if (Mode == QIcon::Disabled) image = loaded->List.Grayed(image);
        const QRect target(Rect.x() + (Rect.width() - s) / 2, Rect.y() + (Rect.height() - s) / 2, s, s);
        Painter->setRenderHint(QPainter::SmoothPixmapTransform);
        Painter->drawImage(target, image);
    }

private:
    QPointer<const TToolbarImages> FList;
    int FIndex;
};

bool ImageIsEmpty(const QImage& Image) {
    if (Image.isNull()) return true;
    for (int y = 0; y < Image.height(); ++y) {
        // Reads each pixel as 32 bits, so the image must be in a 32-bit format.
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            if (qAlpha(line[x])) return false;
    }
    return true;
}

}  // namespace

const TToolbarImages* TToolbarImages::Loaded() const {
    const TToolbarImages* l = this;
    // At most four steps, so lists that name each other as source end in null instead of looping.
    for (int guard = 0; l && l->IsVirtual() && guard < 4; ++guard) l = l->Source;
    if (!l || l->IsVirtual()) return nullptr;
    l->DrawNow();
    return l;
}

void TToolbarImages::DrawNow() const {
    if (!DrawLater) return;
    // Taken out before it runs, so a call that comes back here during the drawing finds nothing
    // left to do.
    const std::function<TImageList()> draw = std::move(DrawLater);
    DrawLater = nullptr;
    const QString name = List.Name;
    List = draw();
    List.Name = name;
}

int TToolbarImages::Count() const {
    const TToolbarImages* l = Loaded();
    return l ? l->List.Count() : 0;
}

QImage TToolbarImages::Image(int Index, int Size) const {
    const TToolbarImages* l = Loaded();
    // Size 0 means the height of this list, not that of the loaded list behind it.
    return l ? l->List.ImageAt(Index, Size > 0 ? Size : Height()) : QImage();
}

QIcon TToolbarImages::Icon(int Index) const {
    const TToolbarImages* l = Loaded();
    if (!l || ImageIsEmpty(l->List.ImageAt(Index, 0))) return {};
    // The engine gets this list, which may be a scaling one; the QIcon owns the engine.
    return QIcon(new TListIconEngine(this, Index));
}
