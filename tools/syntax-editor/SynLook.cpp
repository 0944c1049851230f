// Colours, sizes and pictures of Tessaly.
#include "SynLook.h"

#include "platform/ImageListFile.h"
#include "platform/ToolbarImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace SynLook {

// Weighted brightness on the 0 to 255 scale, as the weights add up to 1. Green counts most: pure
// green gives about 150 and is light, pure red gives about 76 and is dark.
bool IsLightColor(const QColor& Colour) {
    return 0.299 * Colour.red() + 0.587 * Colour.green() + 0.114 * Colour.blue() >= 127;
}

// 192 DPI and up gives 32, below 144 gives 16, and 144 to 191 gives 24.
int ImageSizeForDpi(int Dpi) { return Dpi >= 192 ? 32 : Dpi < 144 ? 16 : 24; }

// Tab heights are given for 96 DPI and scaled in proportion, halves rounding up: at 120 DPI the
// outer height is 50 and the inner 37.5 becomes 38.
int OuterTabHeight(int Dpi) { return int(std::lround(40.0 * Dpi / 96.0)); }
int InnerTabHeight(int Dpi) { return int(std::lround(30.0 * Dpi / 96.0)); }

// Exact, case-sensitive match.
bool IsDesktopStyleName(const QString& Name) { return Name == QLatin1String("Windows"); }

// Falls back to 8 for text that is empty, not a whole number ("9pt"), too large for an int, zero
// or negative. Blanks around the number are accepted; there is no upper limit.
int GuiFontSize(const QString& Stored) {
    bool ok = false;
    const int v = Stored.trimmed().toInt(&ok);
    return ok && v > 0 ? v : 8;
}

// Moves each channel a fifth of the way to 255, fraction dropped: 200 becomes 211. The result
// cannot pass 255, and the alpha of Face is not carried over.
QColor GradientLight(const QColor& Face) {
    auto ch = [](int c) { return c + (255 - c) * 20 / 100; };
    return QColor(ch(Face.red()), ch(Face.green()), ch(Face.blue()));
}

// Subtracts a fifth of the channel's distance to 255, so dark faces drop further than light ones
// and white stays white: 200 becomes 189, 100 becomes 69. Channels of 42 and below would end at or
// under zero; the clamp keeps them valid for QColor.
QColor GradientDark(const QColor& Face) {
    auto ch = [](int c) { return std::max(0, c - int(std::lround((255 - c) * 0.2))); };
    return QColor(ch(Face.red()), ch(Face.green()), ch(Face.blue()));
}

namespace {

const QColor kInk(60, 60, 70);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 50, 50);
const QColor kBlue(50, 100, 200);

QPen pen(const QColor& c, double w) {
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Both directions share the shaft and start the head at mid-height; only the tip moves. Y grows
// downwards, so 3 is the top end.
void arrow(QPainter& p, bool up) {
    p.setPen(pen(kBlue, 1.8));
    const double tip = up ? 3 : 13, base = up ? 8 : 8;
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
    p.drawLine(QPointF(4, base), QPointF(8, tip));
    p.drawLine(QPointF(12, base), QPointF(8, tip));
}

// The font size is in pixels, not points, so the letters keep their proportion to the grid
// whatever the screen DPI.
void letters(QPainter& p, const QString& text, const QColor& c) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

// Drawn on a 16 x 16 grid, scaled to the picture size.
void draw(QPainter& p, TPicture which) {
    switch (which) {
    case picAdd:
        p.setPen(pen(kGreen, 2.4));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case picEdit:
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(4, 10), QPointF(11, 3), QPointF(13, 5), QPointF(6, 12)}));
        break;
    case picDelete:
        p.setPen(pen(kRed, 2.2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case picSortAZ:
        letters(p, QStringLiteral("AZ"), kInk);
        break;
    case picSortPicture:
        p.setPen(pen(kInk, 1));
        p.setBrush(QColor(120, 180, 240));
        p.drawRect(QRectF(2.5, 3.5, 5, 4));
        p.setBrush(QColor(240, 170, 90));
        p.drawRect(QRectF(2.5, 9.5, 5, 4));
        p.setPen(pen(kBlue, 1.4));
        p.drawLine(QPointF(11, 3), QPointF(11, 13));
        p.drawLine(QPointF(9, 11), QPointF(11, 13));
        p.drawLine(QPointF(13, 11), QPointF(11, 13));
        break;
    case picImages:
        p.setPen(pen(kInk, 1));
        p.setBrush(QColor(150, 210, 110));
        // Coordinates ending in .5 centre a pen of width 1 on a pixel, which keeps the outline
        // crisp at size 16.
        p.drawRect(QRectF(2.5, 2.5, 11, 9));
        p.setBrush(QColor(240, 230, 120));
        p.drawEllipse(QPointF(6, 6), 1.6, 1.6);
        p.setPen(pen(kInk, 1.4));
        p.drawLine(QPointF(6, 14), QPointF(8, 12.5));
        p.drawLine(QPointF(10, 14), QPointF(8, 12.5));
        break;
    case picUp: arrow(p, true); break;
    case picDown: arrow(p, false); break;
    case picHelp: letters(p, QStringLiteral("?"), kBlue); break;
    case picCut:
        p.setPen(pen(kInk, 1.3));
        p.drawEllipse(QPointF(5, 12), 2, 2);
        p.drawEllipse(QPointF(11, 12), 2, 2);
        p.drawLine(QPointF(6, 10.5), QPointF(11, 3));
        p.drawLine(QPointF(10, 10.5), QPointF(5, 3));
        break;
    case picCopy:
        p.setPen(pen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 7, 9));
        // Drawn second with a white fill, so the front sheet hides the corner of the one behind.
        p.drawRect(QRectF(6.5, 5.5, 7, 9));
        break;
    case picPaste:
        p.setPen(pen(kInk, 1));
        p.setBrush(QColor(200, 160, 110));
        p.drawRect(QRectF(3.5, 3.5, 9, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 6.5, 7, 8));
        break;
    case picUpper: letters(p, QStringLiteral("AB"), kInk); break;
    case picLower: letters(p, QStringLiteral("ab"), kInk); break;
    case picCapitalize: letters(p, QStringLiteral("Ab"), kInk); break;
    // Nothing is drawn for the pictures that sharedIndex maps to the toolbar set.
    default: break;
    }
}

// Position of the picture in the shared toolbar list, or -1 when draw() has to paint it.
int sharedIndex(TPicture which) {
    switch (which) {
    case picNew: return ToolbarImages::New;
    case picOpen: return ToolbarImages::Open;
    case picSave: return ToolbarImages::Save;
    case picSaveAs: return ToolbarImages::SaveAs;
    case picClose: return ToolbarImages::Close;
    case picProgram: return ToolbarImages::Options;
    default: return -1;
    }
}

}  // namespace

QIcon Picture(TPicture Which, int Size) {
    const int shared = sharedIndex(Which);
    if (shared >= 0) {
        const TImageList list = ToolbarImages::Standard(Size);
        // A list too short for the index falls through to the drawing below instead of being read
        // past its end.
        if (shared < list.Count()) return QIcon(QPixmap::fromImage(list.Images[shared]));
    }
    // Only the first image is used, so the callback ignores its index.
    const TImageList drawn = ImageListFile::Drawn(Size, 1, [Which](QPainter& P, int) { draw(P, Which); });
    return QIcon(QPixmap::fromImage(drawn.Images.first()));
}

}  // namespace SynLook

namespace SynLook {

QPixmap ItemPicture(int Nr, int Size) {
    // The bounds match the 29 entries of both tables below; extending the tables means changing
    // this check too. Other numbers and sizes below 1 give a null pixmap.
    if (Nr < 0 || Nr > 28 || Size <= 0) return QPixmap();
    // Kept for the life of the program, one entry per size and number, and not locked, so calls
    // belong on the GUI thread.
    static QHash<qint64, QPixmap> cache;
    // Unique because Nr stays below 64: size 16 with number 7 gives 1031.
    const qint64 key = qint64(Size) * 64 + Nr;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    // Kind colours: load, variable, property, event, method, function, procedure, tag, method 2, class; misc
    // shades; tag x, var and the later kinds.
    static const QRgb colours[29] = {0x808080, 0x2e7d32, 0x1565c0, 0xc62828, 0x6a1b9a, 0x00838f, 0x4e342e, 0xef6c00,
                                     0x8e24aa, 0xad1457, 0x546e7a, 0x546e7a, 0x546e7a, 0x546e7a, 0x546e7a, 0x546e7a,
                                     0x546e7a, 0x546e7a, 0x546e7a, 0x546e7a, 0xf57c00, 0x43a047, 0xd84315, 0xe53935,
                                     0x1976d2, 0x1e88e5, 0x039be5, 0xfb8c00, 0xffa000};
    static const char* const letters[29] = {"L", "V", "P", "E", "M", "F", "O", "T", "N", "C", "0", "1", "2", "3", "4",
                                            "5", "6", "7", "8", "9", "X", "@", "A", "B", "G", "H", "I", "U", "W"};
    QPixmap pm(Size, Size);
    // A new pixmap has undefined content; the corners outside the badge must be cleared.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // fromRgb ignores the alpha byte, which is zero in the table; reading it as alpha would make
    // the fill invisible.
    const QColor c = QColor::fromRgb(colours[Nr]);
    // One unit of a 16-unit grid, 1.5 pixels at size 24. The badge is inset by one unit and its
    // outline is one unit wide, so the stroke is not cut off at the edge.
    const qreal m = Size / 16.0;
    QRectF r(m, m, Size - 2 * m, Size - 2 * m);
    // Tags are drawn as an angle badge, the rest rounded.
    p.setPen(QPen(c.darker(140), m));
    p.setBrush(c);
    if (Nr == 7 || Nr == 20 || Nr == 27 || Nr == 28) p.drawRoundedRect(r, 1 * m, 1 * m);
    else if (Nr == 1 || Nr == 21) p.drawEllipse(r);
    else p.drawRoundedRect(r, 3 * m, 3 * m);
    QFont f;
    f.setBold(true);
    // The fraction is dropped: 9 pixels at size 16, 14 at 24 and 19 at 32.
    f.setPixelSize(int(Size * 0.62));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QString::fromLatin1(letters[Nr]));
    // Painting must finish before the pixmap is copied into the cache, as the painter still holds
    // pm until then.
    p.end();
    cache.insert(key, pm);
    return pm;
}

}  // namespace SynLook
