#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ScreenFit {

namespace {
double Factor(int Dpi, double Ratio) {
    const double dpi = Dpi > 0 ? Dpi : 96.0;
    const double ratio = Ratio > 0 ? Ratio : 1.0;
    return ratio * 96.0 / dpi;
}

const QScreen* OrPrimary(const QScreen* Screen) { return Screen ? Screen : QGuiApplication::primaryScreen(); }
const QScreen* ScreenAt(const QPoint& At) { return OrPrimary(QGuiApplication::screenAt(At)); }
double RatioOf(const QScreen* Screen) { return Screen ? Screen->devicePixelRatio() : 1.0; }
int Dpi(double Scale) { return int(std::lround((Scale > 0 ? Scale : 1.0) * 96.0)); }
}  // namespace

int StoredLength(int Logical, int Dpi, double Ratio) { return int(std::lround(Logical * Factor(Dpi, Ratio))); }

int RestoredLength(int Stored, int Dpi, double Ratio) { return int(std::lround(Stored / Factor(Dpi, Ratio))); }

QRect KeptInside(const QRect& R, const QRect& Available) {
    if (Available.isEmpty()) return R;
    const int width = std::min(R.width(), Available.width());
    const int height = std::min(R.height(), Available.height());
    const int left = std::clamp(R.left(), Available.left(), Available.left() + Available.width() - width);
    const int top = std::clamp(R.top(), Available.top(), Available.top() + Available.height() - height);
    return QRect(left, top, width, height);
}

QRect AvailableAt(const QPoint& At) {
    const QScreen* s = ScreenAt(At);
    return s ? s->availableGeometry() : QRect();
}

double RatioAt(const QPoint& At) { return RatioOf(ScreenAt(At)); }

QSize RestoredSize(const QSize& Stored, double Scale, const QScreen* Screen) {
    Screen = OrPrimary(Screen);
    const double ratio = RatioOf(Screen);
    QSize size(RestoredLength(Stored.width(), Dpi(Scale), ratio), RestoredLength(Stored.height(), Dpi(Scale), ratio));
    if (Screen) size = size.boundedTo(Screen->availableGeometry().size());
    return size;
}

QSize StoredSize(const QSize& Logical, double Scale, const QScreen* Screen) {
    const double ratio = RatioOf(OrPrimary(Screen));
    return QSize(StoredLength(Logical.width(), Dpi(Scale), ratio), StoredLength(Logical.height(), Dpi(Scale), ratio));
}

}  // namespace ScreenFit
