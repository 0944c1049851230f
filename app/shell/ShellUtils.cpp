// Small shell, colour, canvas and system helpers in their Linux forms.
#include "ShellUtils.h"

#include "Trace.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include "app/dialogs/InputBox.h"
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPointer>
#include <QThreadPool>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation:
// Rgb(255, 128, 0) is 0x0080FF.
int Red(TColor c) { return int(c & 0xFF); }
int Green(TColor c) { return int((c >> 8) & 0xFF); }
int Blue(TColor c) { return int((c >> 16) & 0xFF); }
TColor Rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// Floor division, so that negative differences round toward minus infinity.
int FloorDiv(int a, int b) { return int(std::floor(double(a) / b)); }

}  // namespace

// Both edges count as inside: with left 10 and width 20, x from 10 to 30 is accepted, where
// QRect::contains would stop at 29.
bool IsPointInRect(const QPoint& P, const QRect& R) {
    // QRect's right() is one less than the stored right edge: compare with left + width.
    return P.x() >= R.left() && P.x() <= R.left() + R.width() && P.y() >= R.top() && P.y() <= R.top() + R.height();
}

// Band 0 has Color1 exactly, while the last band stops one step short of Color2: a channel going
// from 0 to 200 in 4 bands takes 0, 50, 100 and 150.
TColor GradientBandColor(TColor Color1, TColor Color2, int Bands, int I) {
    if (Bands <= 0) Bands = 1;
    const TColor c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
    auto ch = [&](int a, int b) { return a + int(std::nearbyint(double(I) * (b - a) / Bands)); };
    return Rgb(ch(Red(c1), Red(c2)), ch(Green(c1), Green(c2)), ch(Blue(c1), Blue(c2)));
}

QRect GradientBandRect(const QRect& R, int Bands, int I, bool Horizontal) {
    if (Bands <= 0) Bands = 1;
    const int extent = Horizontal ? R.width() : R.height();
    // The extra pixel hides gaps left by rounding. A width of 100 in 3 bands gives size 34 and
    // starts 0, 33 and 67, so the last band ends at 101, one past R.
    const int size = int(std::nearbyint(double(extent) / Bands)) + 1;
    const int start = int(std::nearbyint(double(I) * extent / Bands));
    return Horizontal ? QRect(R.left() + start, R.top(), size, R.height())
                      : QRect(R.left(), R.top() + start, R.width(), size);
}

void GradientFillRect(QPainter& Canvas, TColor Color1, TColor Color2, int Bands, const QRect& R, bool Horizontal) {
    if (Bands <= 0) Bands = 1;
    // Ascending order matters: each band paints over the extra pixel of the one before it.
    for (int i = 0; i < Bands; ++i) {
        const QColor c = ColorToQColor(GradientBandColor(Color1, Color2, Bands, i));
        Canvas.setPen(c);
        Canvas.setBrush(c);
        Canvas.drawRect(GradientBandRect(R, Bands, i, Horizontal));
    }
}

// Everything but "@" and "+" in the address is fully encoded, so a "&" or "?" in the user's text
// can't start a new field: the subject "a & b" becomes "a%20%26%20b". The subject field is written
// even when empty, the body only when it has text.
QString MailToUrl(const QString& Address, const QString& Subject, const QString& Body) {
    auto enc = [](const QString& S, const QByteArray& Keep = QByteArray()) {
        return QString::fromLatin1(QUrl::toPercentEncoding(S, Keep));
    };
    QString url = QStringLiteral("mailto:") + enc(Address, "@+") + QStringLiteral("?subject=") + enc(Subject);
    if (!Body.isEmpty()) url += QStringLiteral("&body=") + enc(Body);
    return url;
}

// A given Opener takes the place of the desktop's handler, and its answer is passed on.
bool OpenMailClient(const QString& Address, const QString& Subject, const QString& Body,
                    const std::function<bool(const QString& Url)>& Opener) {
    if (Address.isEmpty()) return false;
    const QString url = MailToUrl(Address, Subject, Body);
    if (Opener) return Opener(url);
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

namespace {

// Stops at the first failure and leaves what was copied so far. An existing target folder is
// merged into, not emptied first.
bool CopyRecursively(const QString& Source, const QString& Target) {
    const QFileInfo info(Source);
    if (info.isDir()) {
        if (!QDir().mkpath(Target)) return false;
        const QDir d(Source);
        // Hidden and System bring in dot files and entries such as broken links, which a plain
        // listing would leave out.
        for (const QString& e : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (!CopyRecursively(Source + u'/' + e, Target + u'/' + e)) return false;
        return true;
    }
    // QFile::copy does not overwrite, so an existing target file has to go first.
    QFile::remove(Target);
    return QFile::copy(Source, Target);
}

// A target that is an existing folder receives the source under its own name.
QString TargetPath(const QString& Source, const QString& Target) {
    if (QFileInfo(Target).isDir()) return Target + u'/' + QFileInfo(Source).fileName();
    return Target;
}

}  // namespace

// Target is ignored for a deletion, and the unnamed parameter is not used at all. False is also
// the answer for a missing source and an unknown operation.
bool ShellFileOperation(const QString& Source, const QString& Target, int Operation, int, bool AllowUndo) {
    if (Source.isEmpty() || !QFileInfo::exists(Source)) return false;
    switch (Operation) {
    case FO_MOVE:
    case FO_RENAME: {
        // Moving "/a/x.txt" to an existing folder "/b" gives "/b/x.txt"; a rename takes Target
        // literally.
        const QString to = Operation == FO_MOVE ? TargetPath(Source, Target) : Target;
        // QFile::rename refuses an existing target. A rename then fails, while a move goes on to
        // the copy below, which replaces a file.
        if (QFile::rename(Source, to)) return true;
        if (Operation == FO_RENAME) return false;
        // Across file systems: copy, then remove the source.
        if (!CopyRecursively(Source, to)) return false;
        // Reached only after a complete copy, so a move that fails halfway still has its source.
        return QFileInfo(Source).isDir() ? QDir(Source).removeRecursively() : QFile::remove(Source);
    }
    case FO_COPY:
        return CopyRecursively(Source, TargetPath(Source, Target));
    case FO_DELETE:
        // With AllowUndo the source goes to the trash; without it the deletion is final and takes
        // a folder's whole content along.
        if (AllowUndo) {
            // Qt 6.4 puts "files" and "info" into the current folder when the data home does not exist yet.
            QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
            return QFile::moveToTrash(Source);
        }
        return QFileInfo(Source).isDir() ? QDir(Source).removeRecursively() : QFile::remove(Source);
    default:
        return false;
    }
}

// Asks xdg-mime twice, first for the file's type and then for that type's default handler, and
// gives back the handler's desktop entry name, not a path. Each query may block for up to 3
// seconds. Every failure, a timeout among them, gives an empty string.
QString FindAssociatedProgram(const QString& FileName) {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), FileName});
    if (!p.waitForFinished(3000) || p.exitCode() != 0) return QString();
    const QString type = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (type.isEmpty()) return QString();
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!p.waitForFinished(3000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// One caller waiting for the answer about a type; Arrived calls its Ready at most once.
struct TDefaultPrograms::TWaiter {
    QPointer<QObject> Context;
    // Tells a context that has since been destroyed from one that was never given, since Context
    // is null in both cases. Only the first must suppress the call.
    bool HadContext = false;
    std::function<void(const QString&)> Ready;
};

QString TDefaultPrograms::TypeOf(const QString& FileName) {
    // In-process and quick: the name and, where the name leaves it open, the first bytes.
    static const QMimeDatabase db;
    return db.mimeTypeForFile(FileName).name();
}

TDefaultPrograms& DefaultPrograms() {
    static TDefaultPrograms programs;
    return programs;
}

// Never waits for xdg-mime. Callers must look at Known and not at the text: an empty string with
// Known true means that no default program was found, with Known false that Ready will bring the
// answer.
QString TDefaultPrograms::Program(const QString& FileName, bool& Known, QObject* Context,
                                  std::function<void(const QString&)> Ready) {
    const QString type = TypeOf(FileName);
    if (const auto it = FKnown.constFind(type); it != FKnown.constEnd()) {
        Known = true;
        return *it;
    }
    Known = false;
    auto waiter = std::make_shared<TWaiter>();
    waiter->Context = Context;
    waiter->HadContext = Context != nullptr;
    waiter->Ready = std::move(Ready);
    // Must be read before the waiter is added, or the type would look as if it was already being
    // asked. Three new text/plain files in a row thus make three waiters but one query.
    const bool asking = FWaiting.contains(type);
    FWaiting[type].append(waiter);
    if (asking) return QString();
    ++FAsked;
    // The answer comes back through the application object, which outlives the pool's threads.
    QThreadPool::globalInstance()->start([FileName, type, self = std::weak_ptr<TDefaultPrograms*>(FSelf)] {
        const QString program = FindAssociatedProgram(FileName);
        // Queued to the application object, so Arrived runs in that object's thread and the pool
        // thread doesn't touch the maps. If the TDefaultPrograms object is gone by then, the
        // answer is dropped.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [type, program, self] {
            if (const auto alive = self.lock()) (*alive)->Arrived(type, program);
        }, Qt::QueuedConnection);
    });
    return QString();
}

// The blocking form, for callers that need the answer at once. Passing it through Arrived also
// serves callers of Program already waiting for this type.
QString TDefaultPrograms::ProgramNow(const QString& FileName) {
    const QString type = TypeOf(FileName);
    if (const auto it = FKnown.constFind(type); it != FKnown.constEnd()) return *it;
    ++FAsked;
    const QString program = FindAssociatedProgram(FileName);
    Arrived(type, program);
    return program;
}

void TDefaultPrograms::Arrived(const QString& Type, const QString& Program) {
    // The first answer for a type stays. If ProgramNow overtakes a background query, the late
    // result is ignored and waiters get the stored one.
    if (!FKnown.contains(Type)) {
        FKnown.insert(Type, Program);
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("Default program known | Type=%1 | Program=%2").arg(Type, Program));
    }
    const QString known = FKnown.value(Type);
    // The list is taken out of the map before the callbacks run, so a Ready that asks again can't
    // change the list being walked. Waiters whose context has been destroyed are passed over.
    for (const std::shared_ptr<TWaiter>& w : FWaiting.take(Type))
        if (w->Ready && (!w->HadContext || w->Context)) w->Ready(known);
}

QString GetEnvironmentValue(const QString& Name) { return qEnvironmentVariable(Name.toLocal8Bit().constData()); }

bool IsRunningUnderWine() { return false; }

// Hands unused heap memory back to the system; live allocations are not affected.
void TrimWorkingSet() { malloc_trim(0); }

bool MouseButtonsSwapped() { return false; }

bool IsPrimaryMouseButtonDown() {
    return (QGuiApplication::mouseButtons() & (MouseButtonsSwapped() ? Qt::RightButton : Qt::LeftButton)) != 0;
}

// The version in brackets is the kernel's, not the distribution's.
QString GetWindowsVersionText() {
    return QSysInfo::prettyProductName() + QStringLiteral(" (version ") + QSysInfo::kernelVersion() + u')';
}

void RegisterRestartAndRecovery() {}

QString FetchClipboardText() {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void PutClipboardText(const QString& Text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(Text);
}

// Scales Source bilinearly to the size Target already has. Both images are converted in place to
// three bytes per pixel, so the caller's Source loses any alpha channel too, even when an empty
// image ends the call early.
void ResampleBitmap(QImage& Source, QImage& Target) {
    Source = Source.convertToFormat(QImage::Format_RGB888);
    Target = Target.convertToFormat(QImage::Format_RGB888);
    const int sw = Source.width(), sh = Source.height(), tw = Target.width(), th = Target.height();
    if (sw == 0 || sh == 0 || tw == 0 || th == 0) return;
    if (sw == tw && sh == th) {
        Target = Source.copy();
        return;
    }
    // Positions are fixed-point numbers with 16 fraction bits. From width 4 to 2 the step is 3 *
    // 65536 / 2 = 98304, or 1.5 pixels, so output pixel 1 lies halfway between source pixels 1 and
    // 2. The 64-bit type keeps the products from overflowing on wide images.
    const std::int64_t xstep = std::int64_t(sw - 1) * 65536 / tw;
    const std::int64_t ystep = std::int64_t(sh - 1) * 65536 / th;
    for (int ty = 0; ty < th; ++ty) {
        const std::int64_t sy = ty * ystep;
        const int r0 = int(sy / 65536);
        // Matters for a source one row high, where there is no next row to blend with; x1 does the
        // same for a single column.
        const int r1 = r0 + 1 < sh ? r0 + 1 : r0;
        const std::int64_t fy = sy % 65536;
        const uchar* row0 = Source.constScanLine(r0);
        const uchar* row1 = Source.constScanLine(r1);
        uchar* out = Target.scanLine(ty);
        for (int tx = 0; tx < tw; ++tx) {
            const std::int64_t sx = tx * xstep;
            const int x0 = int(sx / 65536);
            const int x1 = x0 + 1 < sw ? x0 + 1 : x0;
            const std::int64_t fx = sx % 65536;
            // The four weights add up to 65537. Each second weight is the remainder of its pair,
            // so rounding loses nothing: with fx and fy at 32768 they are 16384, 16384, 16385 and
            // 16384. A fully white area gives 255 * 65537 / 65536, which is cut to 255.
            const std::int64_t w0 = 65536 - fy, w1 = fy + 1;
            const std::int64_t w01 = fx * w0 / 65536, w00 = w0 - w01;
            const std::int64_t w11 = fx * w1 / 65536, w10 = w1 - w11;
            for (int c = 0; c < 3; ++c) {
                const std::int64_t v = row0[x0 * 3 + c] * w00 + row0[x1 * 3 + c] * w01 + row1[x0 * 3 + c] * w10 +
                                       row1[x1 * 3 + c] * w11;
                out[tx * 3 + c] = uchar(std::min<std::int64_t>(v / 65536, 255));
            }
        }
    }
}

void CaptureMainWindow(QWidget& Window, QImage& Target) {
    QImage shot = Window.grab().toImage();
    // Two thirds of the window, divided before multiplying: 1000 pixels become 666. The new image
    // has undefined content until ResampleBitmap fills it.
    Target = QImage((shot.width() / 3) * 2, (shot.height() / 3) * 2, QImage::Format_RGB888);
    ResampleBitmap(shot, Target);
}

// Answers 0 with a password and 1 when the box was cancelled, in which case Password keeps its old
// value.
int ArchivePasswordCallback(QString& Password) {
    QString text;
    if (!ShowInputBox(QString(), QStringLiteral("Enter Password!"), text, true, false)) return 1;
    Password = text;
    return 0;
}

// Positive angles turn counter-clockwise, hence the minus for QPainter, which turns clockwise.
// Moving the origin first makes X, Y the pivot, and the ascent makes it the text's top left corner
// instead of its baseline.
void TextOutRotated(QPainter& Canvas, int Angle, int X, int Y, const QString& Text) {
    Canvas.save();
    Canvas.translate(X, Y);
    Canvas.rotate(-Angle);
    Canvas.drawText(QPoint(0, Canvas.fontMetrics().ascent()), Text);
    Canvas.restore();
}

// A selection sort on the captions, ignoring case: "c", "a", "b" becomes "a", "c", "b" and then
// "a", "b", "c". Tabs with equal captions keep their order.
void SortPageControlTabs(QTabWidget& PageControl) {
    PageControl.setUpdatesEnabled(false);
    QTabBar* bar = PageControl.tabBar();
    const int n = PageControl.count();
    for (int pos = 0; pos < n; ++pos) {
        int best = pos;
        for (int j = pos + 1; j < n; ++j)
            if (PageControl.tabText(j).compare(PageControl.tabText(best), Qt::CaseInsensitive) < 0) best = j;
        // Moved through the tab bar so that the tab widget takes the page along with its tab. Tabs
        // left of pos are already final and are not shifted.
        if (best != pos) bar->moveTab(best, pos);
    }
    PageControl.setUpdatesEnabled(true);
}
