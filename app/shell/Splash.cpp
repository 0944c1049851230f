// The splash screen and the program's logo and identity texts.
#include "Splash.h"

#include "DataFolder.h"
#include "ShellUtils.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>

// The custom application icon path of the main window's unit.
extern QString AppIconPath;

TColor BlendColor(TColor Colour, TColor BaseColour, int Percent) { return MixColors(Colour, BaseColour, Percent); }

QPixmap ProgramLogo(int Size) {
    if (!AppIconPath.isEmpty()) {
        QPixmap custom(AppIconPath + QStringLiteral(".png"));
        if (!custom.isNull()) return custom.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // A sheet of paper with a quill across it, drawn at the size asked for.
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = Size / 100.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(60, 70, 100), 2.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(18, 10, 58, 78), 4, 4);
    p.setPen(QPen(QColor(150, 160, 185), 2));
    for (int y = 28; y <= 72; y += 11) p.drawLine(QPointF(28, y), QPointF(64, y));
    QPainterPath quill;
    quill.moveTo(40, 86);
    quill.cubicTo(55, 60, 75, 30, 92, 6);
    quill.cubicTo(88, 30, 70, 58, 40, 86);
    p.setPen(QPen(QColor(30, 60, 140), 1.5));
    p.setBrush(QColor(70, 110, 200));
    p.drawPath(quill);
    p.setPen(QPen(QColor(20, 30, 60), 2.5));
    p.drawLine(QPointF(40, 86), QPointF(34, 96));
    return pm;
}

QString RightsLine1() { return QStringLiteral("Copyright \u00A9 the Quillon developers."); }
QString RightsLine2() { return QStringLiteral("Help > Contents opens the manual; ReadMe.txt tells what the data folder holds."); }
QString VersionLine() { return QString::fromLatin1(QuillonVersionText) + QStringLiteral(" (64-bit)"); }

TSplashScreen::TSplashScreen(QWidget* Owner) : QWidget(Owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    // Never shown as a caption; it names the window for the desktop and its tools, apart from the main window.
    setWindowTitle(QStringLiteral("Splash screen"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(407, 248);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 26, 129, 135);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ProgramLogo(129));
    ElLabel1 = new QLabel(QStringLiteral("Quillon"), this);
    ElLabel1->setObjectName(QStringLiteral("ElLabel1"));
    ElLabel1->setGeometry(169, 34, 208, 42);
    RzLabel1 = new QLabel(VersionLine(), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setGeometry(169, 100, 208, 20);
    Label1 = new QLabel(RightsLine1(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(32, 189, 345, 19);
    Label2 = new QLabel(RightsLine2(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Two lines where the text needs them (the box is 248 high).
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(32, 208, 345, 36);
}

TColor TSplashScreen::FillColor2() const {
    return FPanelColor == clWindow ? FPanelColor : BlendColor(FPanelColor, clBlack, 80);
}

TColor TSplashScreen::FrameColor() const { return BlendColor(FPanelColor, clBlack, 70); }

void TSplashScreen::showEvent(QShowEvent* Event) {
    if (!Event->spontaneous()) FormShow();
    QWidget::showEvent(Event);
}

void TSplashScreen::FormShow() {
    // The desktop systems' interface font, else the first installed fallback.
    const QStringList families = QFontDatabase::families();
    const QString named = QStringLiteral("Segoe UI");
    QFont f(families.contains(named) ? named
                                     : PickUIFallbackFont([&](const QString& Name) { return families.contains(Name); }));
    setFont(f);
    QFont title = f;
    title.setBold(true);
    title.setPixelSize(37);
    ElLabel1->setFont(title);
    QFont version = f;
    version.setBold(true);
    RzLabel1->setFont(version);
    // Centred in the work area of the monitor that holds the start point.
    QScreen* s = QGuiApplication::screenAt(FStartPos);
    if (!s) s = QGuiApplication::primaryScreen();
    if (s) {
        const QRect work = s->availableGeometry();
        move(work.left() + work.width() / 2 - width() / 2, work.top() + work.height() / 2 - height() / 2);
    }
    const QString color = ColorToQColor(FFontColorSoft, clBlack).name();
    for (QLabel* l : {ElLabel1, RzLabel1, Label1, Label2}) l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
}

void TSplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QLinearGradient g(0, 0, 0, height());
    QColor c1 = ColorToQColor(FPanelColor), c2 = ColorToQColor(FillColor2());
    c1.setAlpha(150);
    c2.setAlpha(150);
    // 25 % of the height in the first colour, 25 % in the second, the blend between.
    g.setColorAt(0.0, c1);
    g.setColorAt(0.25, c1);
    g.setColorAt(0.75, c2);
    g.setColorAt(1.0, c2);
    p.fillRect(rect(), g);
    p.setPen(ColorToQColor(FrameColor()));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
