/*
 * Turns image indices and lists of names into icons. ForImage looks an index up in a fixed table
 * and hands its names to Named, which tries them from left to right among the theme's icons, the
 * SVG drawings kept here and the two save variants. The last two come as QIcon engines, which make
 * their pixels when a size is asked for. FollowPalette sets the theme that those lookups use, and
 * Named calls it itself when nobody has done so yet. The theme state has no lock, while the set of
 * requested indices has a mutex.
 */
#include "ThemeIcons.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// ---- the theme in force

struct TThemeState {
    // Set by the first FollowPalette. Named reads it to see whether the themes have been set up
    // yet.
    bool Captured = false;
    // The theme name Qt reported before FollowPalette changed it; empty when there was none or
    // only hicolor.
    QString Desktop;
    // Rewritten by each FollowPalette, unlike the two fields above, which are settled by the first
    // call.
    bool Dark = false;
};

// A function-local static, so it is built at first use and does not depend on the initialisation
// order of other globals.
TThemeState& State() {
    static TThemeState s;
    return s;
}

// Looks for index.theme below each search path, so the answer depends on the paths set at that
// moment. FollowPalette therefore completes the search paths before it asks for a variant.
bool ThemeInstalled(const QString& Name) {
    for (const QString& dir : QIcon::themeSearchPaths())
        if (QFileInfo::exists(dir + u'/' + Name + QStringLiteral("/index.theme"))) return true;
    return false;
}

// ---- our own drawings: 16 x 16 SVG, one style (rounded strokes of the text colour, one accent colour).
// "INK" becomes the palette's text colour at drawing time, "ACCENT" the accent, so that they read on light and
// dark windows alike.

QString Svg(const QString& Body) {
    // The root sets fill to none, so a shape is a bare outline unless it names a fill of its own.
    // Bodies use single quotes for attributes, which keeps them free of escapes in the C++
    // strings.
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16' "
                          "fill='none' stroke-linecap='round' stroke-linejoin='round'>") +
           Body + QStringLiteral("</svg>");
}

// The segments of a digit as strokes, so that no font is involved (a-g of a seven-segment digit).
QString DigitPath(int D, double X, double Y, double W, double H) {
    // Bit s of an entry switches on seg[s] below. For the digit 1 the entry is 0x06, so bits 1 and
    // 2 give the two strokes on the right. D indexes the array unchecked and has to be 0 to 9.
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The strokes run between two columns and three rows. The bookmark call (6, 3.5, 4, 5.5) gives
    // columns 6 and 10 and rows 3.5, 6.25 and 9.
    const double xs[2] = {X, X + W}, ys[3] = {Y, Y + H / 2, Y + H};
    // The numbers are indices into xs and ys, not coordinates. Their order has to match the bits
    // of kSegments.
    struct {
        int X1, Y1, X2, Y2;
    } const seg[7] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 2}, {0, 2, 1, 2}, {0, 1, 0, 2}, {0, 0, 0, 1}, {0, 1, 1, 1}};
    QString d;
    // Each stroke is a move and a line, so the strokes need not join. The digit 1 in the bookmark
    // becomes "M10 3.5L10 6.25M10 6.25L10 9".
    for (int s = 0; s < 7; ++s)
        if (kSegments[D] & (1 << s))
            d += QStringLiteral("M%1 %2L%3 %4").arg(xs[seg[s].X1]).arg(ys[seg[s].Y1]).arg(xs[seg[s].X2]).arg(ys[seg[s].Y2]);
    return d;
}

// %1 takes the fill and %2 the outline. The notch at the bottom has its point at y = 11, which
// leaves the room above it for a digit.
const QString kRibbon = QStringLiteral("<path d='M3.5 1.5h9v13l-4.5-3.5-4.5 3.5z' fill='%1' stroke='%2'/>");

// The key is what follows "own:" in a list of names. The map is built once, on the first call, and
// stays unchanged, so references and iterators into it remain valid.
const std::map<QString, QString>& OwnDrawings() {
    static const std::map<QString, QString> t = [] {
        std::map<QString, QString> m;
        // The digit spans y = 3.5 to 9 and so ends above the ribbon's notch at 11.
        for (int d = 0; d <= 9; ++d)
            m[QStringLiteral("bookmark-%1").arg(d)] =
                Svg(kRibbon.arg(QStringLiteral("#3d8ee0"), QStringLiteral("#1f5fa6")) +
                    QStringLiteral("<path d='%1' stroke='#ffffff' stroke-width='1.3'/>").arg(DigitPath(d, 6, 3.5, 4, 5.5)));
        m[QStringLiteral("bookmark")] = Svg(kRibbon.arg(QStringLiteral("#3d8ee0"), QStringLiteral("#1f5fa6")));
        // To-do marks: a ticked box, the level as one to three bars beside it; notes: a sheet with one to three lines.
        for (int level = 1; level <= 3; ++level) {
            // Level n repeats the stroke n times. At level 3 the bars stand at y = 4, 7.5 and 11,
            // right of the box that ends at x = 11.5, and the note's lines at y = 5.5, 8 and 10.5.
            QString bars, lines;
            for (int i = 0; i < level; ++i) {
                bars += QStringLiteral("<path d='M12.5 %1h2' stroke='#d9781e' stroke-width='1.6'/>").arg(4 + i * 3.5);
                lines += QStringLiteral("<path d='M5 %1h6' stroke='#ffffff' stroke-width='1.2'/>").arg(5.5 + i * 2.5);
            }
            m[QStringLiteral("todo-%1").arg(level)] =
                Svg(QStringLiteral("<rect x='1.5' y='2.5' width='10' height='10' rx='1.5' fill='#d9781e' stroke='#a0520f'/>"
                                   "<path d='M4 7.5l2 2 3.5-4' stroke='#ffffff' stroke-width='1.6'/>") +
                    bars);
            m[QStringLiteral("note-%1").arg(level)] =
                Svg(QStringLiteral("<path d='M2.5 2.5h11v8l-3 3h-8z' fill='#3c9a5a' stroke='#276b3d'/>") + lines);
        }
        // Hex input: two rows of byte cells.
        m[QStringLiteral("hex-mode")] = Svg(QStringLiteral(
            "<rect x='1.5' y='3.5' width='6' height='4' rx='1' stroke='INK'/><rect x='8.5' y='3.5' width='6' height='4' rx='1' stroke='INK'/>"
            "<rect x='1.5' y='8.5' width='6' height='4' rx='1' stroke='ACCENT'/><rect x='8.5' y='8.5' width='6' height='4' rx='1' stroke='INK'/>"));
        // Spaces and tabs made visible: two dots, then a tab arrow.
        m[QStringLiteral("show-spaces")] = Svg(QStringLiteral(
            "<circle cx='3' cy='5' r='1.1' fill='INK' stroke='none'/><circle cx='7' cy='5' r='1.1' fill='INK' stroke='none'/>"
            "<path d='M2 11h11M10.5 8.5l2.5 2.5-2.5 2.5M14.5 8v6' stroke='ACCENT' stroke-width='1.3'/>"));
        // Line breaks made visible: the return arrow.
        m[QStringLiteral("show-line-breaks")] =
            Svg(QStringLiteral("<path d='M12.5 2.5v7h-9M6 7l-2.5 2.5L6 12' stroke='ACCENT' stroke-width='1.5'/>"));
        // Count the matches: three ticks and a sum bar.
        m[QStringLiteral("count")] = Svg(QStringLiteral(
            "<path d='M3.5 2.5v8M6.5 2.5v8M9.5 2.5v8' stroke='INK' stroke-width='1.3'/><path d='M2 12.5l10-9' stroke='ACCENT' stroke-width='1.4'/>"
            "<path d='M2 14.5h12' stroke='INK'/>"));
        // Insert or overwrite: a key cap with a caret.
        m[QStringLiteral("insert-mode")] = Svg(QStringLiteral(
            "<rect x='1.5' y='4.5' width='13' height='7' rx='1.5' stroke='INK'/><path d='M5 6.5v3M7.5 9.5h4' stroke='ACCENT' stroke-width='1.5'/>"));
        return m;
    }();
    return t;
}

// Read afresh for each picture, so a changed palette shows at the next drawing. Without a
// QGuiApplication there is no palette to ask, hence the fixed dark colour.
QColor Ink() {
    return qGuiApp ? QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText) : QColor(35, 38, 41);
}

// Draws one SVG of OwnDrawings at whatever size is wanted. It keeps the text with its colour
// placeholders still in it and fills them in while drawing, so one icon serves light and dark
// palettes without being made again.
class TOwnIconEngine : public QIconEngine {
public:
    TOwnIconEngine(QString Key, QString Svg) : FKey(std::move(Key)), FSvg(std::move(Svg)) {}

    // QIcon calls this when a shared icon has to be detached; the new engine belongs to the
    // caller.
    QIconEngine* clone() const override { return new TOwnIconEngine(FKey, FSvg); }
    QString key() const override { return QStringLiteral("QuillonOwnIcon"); }
    // Gives QIcon::name() a value, from which Source can recover the key.
    QString iconName() override { return ThemeIcons::OwnIconPrefix + FKey; }
    bool isNull() override { return FSvg.isEmpty(); }
    // A vector drawing fits any size, so the requested size is returned as it came.
    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override { return Size; }
    // Sizes to offer to a caller that asks for a choice; pixmap draws other sizes just as well.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16), QSize(22, 22), QSize(32, 32)}; }

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
        // The pixmap is made in device pixels and then told its ratio. A 16 x 16 rectangle at
        // ratio 2 asks for 32 x 32 pixels, which still cover 16 x 16 on the painter. Without the
        // ratio the picture would come out twice as large.
        const qreal dpr = Painter->device() ? Painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(Rect.size() * dpr, Mode, State);
        pm.setDevicePixelRatio(dpr);
        Painter->drawPixmap(Rect.topLeft(), pm);
    }

    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State) override {
        // QIcon may be asked for an empty size; a null pixmap is the answer and nothing enters the
        // cache.
        if (Size.isEmpty()) return QPixmap();
        const QColor ink = Ink();
        // The key holds what changes the pixels: drawing, size, mode and ink. A new text colour
        // thus leads to a new entry instead of a stale picture. The icon state is left out because
        // the drawing ignores it.
        const QString cacheKey = QStringLiteral("qv-own-%1-%2x%3-%4-%5")
                                     .arg(FKey)
                                     .arg(Size.width())
                                     .arg(Size.height())
                                     .arg(int(Mode))
                                     .arg(ink.rgba());
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm)) return pm;
        // The replacements work on a copy, since FSvg needs its placeholders for the next colour.
        QString text = FSvg;
        text.replace(QStringLiteral("INK"), ink.name()).replace(QStringLiteral("ACCENT"), QStringLiteral("#2f8fd8"));
        QByteArray bytes = text.toUtf8();
        // The buffer refers to bytes without copying them, so bytes has to live until the reader
        // is done.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "svg");
        // Set before read(), so that the SVG is rasterised at the final size rather than scaled up
        // from 16 pixels and blurred.
        reader.setScaledSize(Size);
        QImage image = reader.read();
        // Happens for instance when Qt has no SVG image plugin. The failure is not cached, so a
        // later call tries again.
        if (image.isNull()) return QPixmap();
        if (Mode == QIcon::Disabled) {
            // The loop below treats a row as QRgb values and changes alpha on its own. That needs
            // 32-bit pixels whose colours are not premultiplied by alpha.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // Disabled pictures turn grey and keep two fifths of their opacity: an alpha
                    // of 255 becomes 102, and 0 stays 0, so the background remains clear.
                    const int g = qGray(row[x]);
                    row[x] = qRgba(g, g, g, qAlpha(row[x]) * 2 / 5);
                }
            }
        }
        pm = QPixmap::fromImage(image);
        // Inserted after the greying, which is why the mode has to be part of the key.
        QPixmapCache::insert(cacheKey, pm);
        return pm;
    }

private:
    QString FKey, FSvg;
};

// ---- Save All and Save As where the theme does not tell them from Save
// Some themes (Adwaita) have no "save all", and a "save as" that reads as "save" at toolbar size: three buttons
// that look alike. There the theme's save picture is drawn twice (Save All) or with a pen over its corner (Save As).

enum class TSaveVariant { All, As };

// The share of the 16-pixel pictures' pixels that differ in coverage or colour.
double PictureDifference(const QIcon& A, const QIcon& B) {
    // A theme may deliver a smaller or denser pixmap than asked for. Scaling both to exactly 16 x
    // 16 lets the loops compare pixel by pixel within bounds.
    const QImage a = A.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32).scaled(16, 16);
    const QImage b = B.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32).scaled(16, 16);
    int differ = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int coverage = std::abs(qAlpha(p) - qAlpha(q));
            const int colour = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            // Colour counts only where both pixels are visible enough, because the colour stored
            // under a nearly clear pixel means nothing. A shift of 40 in each channel sums to 120
            // and counts; a shift of 30 sums to 90 and does not.
            if (coverage > 64 || (std::min(qAlpha(p), qAlpha(q)) > 64 && colour > 96)) ++differ;
        }
    // 256 is 16 x 16. SaveVariant's limit of 0.12 is thus reached from 31 differing pixels
    // (0.121), while 30 (0.117) are too few.
    return differ / 256.0;
}

// Draws a Save All or Save As picture out of the theme's plain save icon. It holds that icon and
// asks it for pixels at each drawing, so size, mode and state are passed on to the theme's
// picture. Nothing is cached here.
class TSaveVariantEngine : public QIconEngine {
public:
    TSaveVariantEngine(QIcon Save, TSaveVariant Kind, QString Name) : FSave(std::move(Save)), FKind(Kind), FName(std::move(Name)) {}

    QIconEngine* clone() const override { return new TSaveVariantEngine(FSave, FKind, FName); }
    QString key() const override { return QStringLiteral("QuillonSaveVariant"); }
    // The name that was asked for, not "document-save", so that Source reports which button the
    // icon stands for.
    QString iconName() override { return FName; }
    bool isNull() override { return FSave.isNull(); }
    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override { return Size; }
    // The underlying save icon decides, since the variant is made from its pixels.
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override { return FSave.availableSizes(Mode, State); }

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
        const qreal dpr = Painter->device() ? Painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(Rect.size() * dpr, Mode, State);
        pm.setDevicePixelRatio(dpr);
        Painter->drawPixmap(Rect.topLeft(), pm);
    }

    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        if (Size.isEmpty()) return QPixmap();
        QPixmap pm(Size);
        // A new QPixmap has undefined contents. It has to be cleared before the painter starts, or
        // the parts left bare would show garbage.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const int w = Size.width(), h = Size.height();
        if (FKind == TSaveVariant::All) {
            // Two sheets of the save picture, the second in front and lower left.
            const QSize part(std::max(1, int(std::lround(w * 0.72))), std::max(1, int(std::lround(h * 0.72))));
            // Drawn first and therefore behind. At 16 pixels this sheet starts at (4, 0) and the
            // next at (0, 4), so they overlap in an 8 x 8 square.
            p.drawPixmap(QRect(QPoint(w - part.width(), 0), part), FSave.pixmap(part, Mode, State));
            p.drawPixmap(QRect(QPoint(0, h - part.height()), part), FSave.pixmap(part, Mode, State));
        } else {
            p.drawPixmap(QRect(QPoint(0, 0), Size), FSave.pixmap(Size, Mode, State));
            // A pen across the lower right corner, outlined in the window colour so that it reads on the picture.
            const QColor ink = Mode == QIcon::Disabled ? QColor(128, 128, 128) : QColor(0xd9, 0x78, 0x1e);
            const QColor edge = qGuiApp ? QGuiApplication::palette().color(QPalette::Active, QPalette::Window) : QColor(Qt::white);
            const QPointF tip(w * 0.45, h * 0.95), end(w * 0.97, h * 0.43);
            // The wide stroke goes first and the narrow one on top of it. At 16 pixels they are 4
            // and 2 wide, which leaves a rim of 1 on each side; in the other order the pen's
            // colour would be hidden.
            p.setPen(QPen(edge, std::max(2.0, w / 4.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(tip, end);
            p.setPen(QPen(ink, std::max(1.0, w / 8.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(tip, end);
        }
        return pm;
    }

private:
    QIcon FSave;
    TSaveVariant FKind;
    QString FName;
};

// Name's picture from a theme that has the three as a set (a "save all" of its own, unlike its "save"); from any
// other theme both variants are drawn over its save picture, so that the three still read as one set.
QIcon SaveVariant(const QString& Name, TSaveVariant Kind) {
    // Stays null when the theme lacks the name; the checks below rely on that.
    const QIcon own = QIcon::hasThemeIcon(Name) ? QIcon::fromTheme(Name) : QIcon();
    // With no save picture there is nothing to draw over, so the caller gets the theme's own icon
    // or a null one.
    if (!QIcon::hasThemeIcon(QStringLiteral("document-save"))) return own;
    const QIcon save = QIcon::fromTheme(QStringLiteral("document-save"));
    const QString allName = QStringLiteral("document-save-all");
    // The test looks at Save All even when Save As is wanted: one answer decides for both buttons,
    // so they cannot end up in different styles just because one of them differs more. The name is
    // checked first, which spares the comparison when the theme has no Save All.
    const bool set = QIcon::hasThemeIcon(allName) && PictureDifference(QIcon::fromTheme(allName), save) >= 0.12;
    // A theme can have a distinct Save All and still no Save As; then own is null and the variant
    // is drawn after all.
    if (set && !own.isNull()) return own;
    return QIcon(new TSaveVariantEngine(save, Kind, Name));
}

// ---- the toolbar image list's pictures by index: freedesktop names first, then names common in themes (Breeze),
// then, where no theme has one, a drawing of ours.

const std::map<int, QString>& ImageTable() {
    // Built once on first use. The alternatives in a value are separated by "|" and are tried from
    // the left by Named, so the closest picture stands first and a more general one, such as
    // "folder", last.
    static const std::map<int, QString> t = [] {
        std::map<int, QString> m;
        for (int d = 0; d <= 9; ++d) m[d] = QStringLiteral("own:bookmark-%1").arg(d);
        const std::pair<int, const char*> rows[] = {
            {1, "document-open-folder|folder-open|folder"},
            {2, "project-development|folder-development|folder"},
            {7, "document-print"},
            {11, "edit-cut"},
            {12, "document-edit|edit-rename"},
            {13, "edit-copy"},
            {14, "emblem-important|flag|dialog-information"},
            {15, "edit-find|system-search"},
            {19, "edit-copy"},
            {20, "edit-paste"},
            {21, "document-preview|view-preview|document-print-preview"},
            {23, "go-previous"},
            {24, "go-next"},
            {25, "go-jump"},
            {28, "text-x-generic|document-new"},
            {31, "text-wrap|format-justify-left"},
            {43, "edit-find-replace|edit-find"},
            {44, "preferences-plugin|plugins|application-x-addon"},
            {45, "preferences-desktop-theme|color-management|preferences-desktop-color"},
            {46, "own:hex-mode"},
            {47, "view-filter|edit-find"},
            {50, "kr_syncbrowse_on|view-refresh"},
            {51, "help-contents|help-browser"},
            {55, "format-indent-more"},
            {56, "format-indent-less"},
            {58, "own:bookmark"},
            {67, "format-text-uppercase"},
            {68, "format-text-lowercase"},
            {73, "folder-sync|dirsync|view-refresh"},
            {74, "edit-comment|code-context"},
            {75, "configure|preferences-other|preferences-system"},
            {76, "system-run|applications-utilities"},
            {77, "go-home|user-home"},
            {78, "view-refresh"},
            {80, "tag|bookmark-new"},
            {81, "code-variable|tag"},
            {82, "text-x-generic"},
            {83, "project-development|folder-development|folder"},
            {84, "folder"},
            {85, "folder-open|folder"},
            {86, "network-connect|network-wired"},
            {87, "network-disconnect|process-stop"},
            {88, "system-file-manager|folder"},
            {89, "help-about"},
            {90, "help-contents|help-browser|help-about"},
            {91, "window-close|edit-delete-remove|process-stop"},
            {92, "document-preview|view-preview"},
            {93, "accessories-text-editor|document-edit"},
            {94, "folder-tree|view-list-tree|folder"},
            {99, "folder-text|folder"},
            {101, "go-up|arrow-up"},
            {102, "go-down|arrow-down"},
            {103, "text-x-script|application-x-shellscript"},
            {106, "document-send|go-up"},
            {107, "arrow-down|go-down"},
            {108, "network-server"},
            {109, "mail-attachment|edit-paste"},
            {110, "network-server-database|network-server|security-high"},
            {111, "network-server"},
            {112, "list-add"},
            {113, "list-remove|edit-delete"},
            {115, "code-context|code-block"},
            {116, "code-class"},
            {118, "code-function"},
            {119, "view-refresh"},
            {120, "code-variable"},
            {121, "code-typedef|code-class"},
            {122, "code-typedef|code-variable"},
            {123, "code-block|code-context"},
            {127, "tag|code-block"},
            {129, "own:todo-1"},
            {130, "own:todo-2"},
            {131, "own:todo-3"},
            {132, "own:note-1"},
            {133, "own:note-2"},
            {134, "own:note-3"},
            {140, "edit-clear|edit-clear-all"},
            {141, "edit-copy"},
            {142, "edit-paste"},
            {144, "view-fullscreen"},
            {145, "own:count"},
            {148, "edit-find-replace|edit-find"},
            {149, "insert-text|text-x-generic"},
            {150, "document-new"},
            {151, "document-open"},
            {152, "document-save"},
            {153, "document-save-all"},
            {154, "document-save-as"},
            {155, "document-close|window-close"},
            {156, "configure|preferences-system|preferences-other"},
            {157, "object-columns|view-file-columns"},
            {158, "own:insert-mode"},
            {159, "zoom-in"},
            {160, "zoom-out"},
            {161, "own:show-spaces"},
            {162, "own:show-line-breaks"},
            {163, "kruler-north|measure"},
            {164, "text-wrap|format-justify-left"},
            {165, "help-hint|help-contextual|help-about"},
            {167, "folder-text|folder"},
            {169, "document-save|document-send"},
            {176, "dialog-warning"},
            {178, "folder"},
            {179, "folder-remote|folder-network|folder"},
            {180, "folder-remote|folder-network|folder"},
            {184, "application-x-addon|text-x-generic"},
            {185, "text-x-generic"},
            {190, "folder-new"},
            {191, "go-previous"},
            {192, "dialog-error"},
            {193, "dialog-warning"},
            {194, "dialog-information"},
            {195, "document-open-recent|appointment-recurring|view-history"},
            {201, "vcs-diff|document-compareleft|edit-copy"},
            {202, "format-text-capitalize|format-text-uppercase"},
            {203, "starred|draw-star|bookmark-new"},
            {225, "go-previous"},
            {226, "go-next"},
            {229, "go-down|arrow-down"},
            {230, "go-up|arrow-up"},
            {233, "go-previous"},
            {234, "go-next"},
        };
        // Assignment replaces what the loop above stored under the same index, so a row wins over
        // a numbered bookmark: 1, 2 and 7 carry the rows' names, while 0, 3 to 6, 8 and 9 keep the
        // ribbons.
        for (const auto& r : rows) m[r.first] = QString::fromLatin1(r.second);
        return m;
    }();
    return t;
}

// Guards RequestedSet. ForImage and Requested both hold it while they touch the set.
QMutex& RequestedLock() {
    static QMutex m;
    return m;
}

// The indices passed to ForImage, each once however often it was asked for. Take RequestedLock
// before using it.
QSet<int>& RequestedSet() {
    static QSet<int> s;
    return s;
}

}  // namespace

namespace ThemeIcons {

// Works from the desktop's theme each time, not from the theme set last, so going dark and back to
// light returns to the starting point. Has to run before the first theme lookup; Named sees to
// that for a caller that has not.
void FollowPalette(const QPalette& Palette) {
    TThemeState& st = State();
    // Done once, because further down this function sets the theme name itself. A later reading
    // would return our own choice instead of the desktop's.
    if (!st.Captured) {
        st.Captured = true;
        // A platform that names no icon folders (offscreen, a bare session) still finds the installed themes.
        QStringList paths = QIcon::themeSearchPaths();
        // A folder already listed with a trailing slash is the same folder, so both spellings are
        // checked before adding it.
        for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                            QStandardPaths::LocateDirectory))
            if (!paths.contains(dir) && !paths.contains(dir + u'/')) paths << dir;
        if (paths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(paths);
        const QString desktop = QIcon::themeName();
        // Without a desktop session Qt names only the bare fallback theme, which holds no actions.
        if (!desktop.isEmpty() && desktop != QStringLiteral("hicolor")) st.Desktop = desktop;
    }
    // Lightness runs from 0 to 255, so the middle divides the two: 127 counts as dark, 128 as
    // light.
    st.Dark = Palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
    QString theme = st.Desktop.isEmpty() ? QStringLiteral("breeze") : st.Desktop;
    // With "breeze" and a dark window the name becomes "breeze-dark"; with a name ending in
    // "-dark" and a light window those five characters are cut off. Either change needs the other
    // variant to be installed, otherwise the theme stays as it is.
    const bool themeDark = theme.endsWith(QStringLiteral("-dark"), Qt::CaseInsensitive);
    if (st.Dark && !themeDark && ThemeInstalled(theme + QStringLiteral("-dark"))) theme += QStringLiteral("-dark");
    else if (!st.Dark && themeDark && ThemeInstalled(theme.chopped(5))) theme.chop(5);
    // Answers for names the chosen theme lacks, in the same lightness, so that pictures from both
    // sources read on the same background.
    QIcon::setFallbackThemeName(st.Dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze"));
    // Setting a theme name makes Qt look its icons up again, so an unchanged name is not set a
    // second time.
    if (QIcon::themeName() != theme) QIcon::setThemeName(theme);
}

// False until FollowPalette has run.
bool DarkVariant() { return State().Dark; }

// Also empty before the first FollowPalette and when Qt named only hicolor.
QString DesktopTheme() { return State().Desktop; }

// The QIcon takes ownership of the engine. Two icons of the same key have separate engines but
// share their pixmaps through the cache key.
QIcon Own(const QString& Key) {
    const auto it = OwnDrawings().find(Key);
    if (it == OwnDrawings().end()) return QIcon();
    return QIcon(new TOwnIconEngine(Key, it->second));
}

// In alphabetical order, as the map keeps its keys sorted.
QStringList OwnKeys() {
    QStringList keys;
    for (const auto& [k, v] : OwnDrawings()) keys << k;
    return keys;
}

// Returns at the first name that yields a picture and goes on past those that do not, so an
// unknown name or key in the list does no harm.
QIcon Named(const QString& Names) {
    // A caller before the program's start-up (a test, a companion program) still gets the themes.
    if (!State().Captured && qGuiApp) FollowPalette(QGuiApplication::palette());
    // Empty parts are dropped: "a||b" reads as two names, and an empty string gives no round of
    // the loop and a null icon.
    for (const QString& n : Names.split(u'|', Qt::SkipEmptyParts)) {
        const QString name = n.trimmed();
        if (name.startsWith(OwnPrefix)) {
            QIcon own = Own(name.mid(OwnPrefix.size()));
            if (!own.isNull()) return own;
        } else if (name == QLatin1String("document-save-all") || name == QLatin1String("document-save-as")) {
            // These two names have to be caught before the plain theme branch, which would return
            // the theme's icon without comparing it with Save.
            QIcon variant = SaveVariant(name, name.endsWith(QLatin1String("all")) ? TSaveVariant::All : TSaveVariant::As);
            if (!variant.isNull()) return variant;
        } else if (QIcon::hasThemeIcon(name)) {
            return QIcon::fromTheme(name);
        }
    }
    return QIcon();
}

QIcon ForImage(int Index) {
    {
        // The block ends the lock before the lookup, so the mutex is not held while icons are
        // searched and made. The index is recorded even when the table has no picture for it.
        QMutexLocker lock(&RequestedLock());
        RequestedSet().insert(Index);
    }
    const auto it = ImageTable().find(Index);
    return it == ImageTable().end() ? QIcon() : Named(it->second);
}

// Unlike ForImage this leaves no trace in the requested set, so a check can call it freely.
QString ImageNames(int Index) {
    const auto it = ImageTable().find(Index);
    return it == ImageTable().end() ? QString() : it->second;
}

// The map is ordered by index, so no sort is needed here.
QList<int> KnownImages() {
    QList<int> out;
    for (const auto& [k, v] : ImageTable()) out << k;
    return out;
}

QList<int> Requested() {
    QMutexLocker lock(&RequestedLock());
    // Copied under the lock. A QSet has no useful order, hence the sort that follows.
    QList<int> out(RequestedSet().begin(), RequestedSet().end());
    std::sort(out.begin(), out.end());
    return out;
}

QString Source(const QIcon& Icon) {
    if (Icon.isNull()) return QString();
    // The name comes from the icon's engine; the engines above answer with the prefixed key or
    // with the save name that was asked for.
    const QString name = Icon.name();
    if (name.isEmpty()) return QString();
    // "quillon-hex-mode" becomes "own:hex-mode", which Named accepts again.
    if (name.startsWith(OwnIconPrefix)) return OwnPrefix + name.mid(OwnIconPrefix.size());
    // A drawn save variant also ends here, as "theme:document-save-all" or
    // "theme:document-save-as".
    return QStringLiteral("theme:") + name;
}

}  // namespace ThemeIcons
