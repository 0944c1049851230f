// The About box.
#include "About.h"

#include <QApplication>

#include "Splash.h"

#include "common/MemIni.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {

// The link panel: a vertical gradient of 64 bands between two colours.
class TAboutGradientPanel : public QWidget {
public:
    TAboutGradientPanel(QWidget* Parent, QColor From, QColor To) : QWidget(Parent), FFrom(From), FTo(To) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int bands = 64;
        for (int i = 0; i < bands; ++i) {
            const int top = height() * i / bands, bottom = height() * (i + 1) / bands;
            auto mix = [&](int a, int b) { return a + (b - a) * i / (bands - 1); };
            p.fillRect(QRect(0, top, width(), bottom - top + 1),
                       QColor(mix(FFrom.red(), FTo.red()), mix(FFrom.green(), FTo.green()), mix(FFrom.blue(), FTo.blue())));
        }
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor FFrom, FTo;
};

QLabel* AboutLink(QWidget* Parent, const QString& Text, const QString& Address, QColor Color) {
    auto* l = new QLabel(Parent);
    l->setTextFormat(Qt::RichText);
    l->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration: underline;\">%3</a>")
                   .arg(Address.toHtmlEscaped(), Color.name(), Text.toHtmlEscaped()));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* Parent, const std::function<QString(const QString&, const QString&, const QString&)>& Text,
                     TMemIniFileW* Settings, bool RightToLeft)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("AboutBox"));
    auto text = [&](const char* Section, const char* Key, const char* Default) {
        const QString d = QString::fromUtf8(Default);
        return Text ? Text(QLatin1String(Section), QLatin1String(Key), d) : d;
    };
    auto setting = [&](const char* Section, const char* Key, const char* Default) {
        return Settings ? Settings->ReadString(QLatin1String(Section), QLatin1String(Key), QLatin1String(Default))
                        : QString::fromLatin1(Default);
    };
    setWindowTitle(text("About", "001", " About"));
    setFixedSize(440, 264);
    scPanel1 = new QWidget(this);
    scPanel1->setObjectName(QStringLiteral("scPanel1"));
    scPanel1->setGeometry(0, 0, 440, 264 - 45);
    scPanel1->setAutoFillBackground(true);
    // The page is the theme's paper (white in a light theme, the dark one's base in a dark theme), its text the
    // theme's text colour: a white box in a dark theme glared.
    const QPalette theme = QApplication::palette();
    const bool dark = theme.color(QPalette::Base).lightness() < 128;
    QPalette page = scPanel1->palette();
    page.setColor(QPalette::Window, dark ? theme.color(QPalette::Base) : QColor(Qt::white));
    page.setColor(QPalette::WindowText, dark ? theme.color(QPalette::Text) : QColor(Qt::black));
    scPanel1->setPalette(page);

    scGPImage1 = new QLabel(scPanel1);
    scGPImage1->setObjectName(QStringLiteral("scGPImage1"));
    scGPImage1->setGeometry(20, 20, 130, 130);
    scGPImage1->setAlignment(Qt::AlignCenter);
    scGPImage1->setPixmap(ProgramLogo(130));
    ElLabel1 = new QLabel(QStringLiteral("Quillon"), scPanel1);
    ElLabel1->setObjectName(QStringLiteral("ElLabel1"));
    ElLabel1->setGeometry(170, 20, 244, 28);
    QFont bold = ElLabel1->font();
    bold.setBold(true);
    bold.setPixelSize(23);
    ElLabel1->setFont(bold);

    QString version = VersionLine();
    const qsizetype v = version.indexOf(QLatin1String("Version"));
    if (v >= 0) version.replace(v, 7, text("Addons", "029", "Version"));
    Version = new QLabel(version, scPanel1);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(170, 51, 244, 20);
    Version->setAlignment(Qt::AlignBottom | (RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    if (RightToLeft) Version->setLayoutDirection(Qt::RightToLeft);

    const QColor paper = page.color(QPalette::Window);
    ElPanel1 = dark ? new TAboutGradientPanel(scPanel1, paper.lighter(130), paper.lighter(110))
                    : new TAboutGradientPanel(scPanel1, QColor(0xFA, 0xFA, 0xFA), QColor(0xE0, 0xE0, 0xE0));
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    ElPanel1->setGeometry(170, 74, 244, 66);
    Label2 = new QLabel(QStringLiteral("www"), ElPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(9, 5, 80, 24);
    Label1 = new QLabel(QStringLiteral("E-mail"), ElPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(9, 31, 80, 24);
    // The site the settings name; without one the line says where the program comes from.
    const QString site = setting("Help", "OnlineHelpHost", "").trimmed();
    // No support address is built in: without one the E-mail line stays empty.
    const QString support = setting("BugReport", "SupportAddress", "").trimmed();
    ElURLLabel2 = AboutLink(ElPanel1, QUrl(site).host().isEmpty() ? site : QUrl(site).host(), site, dark ? theme.color(QPalette::Link) : QColor(80, 80, 112));
    ElURLLabel2->setObjectName(QStringLiteral("ElURLLabel2"));
    // The addresses get the room from the labels on: the system's fonts are wider than the ones the places were
    // measured for.
    ElURLLabel2->setGeometry(62, 6, 178, 20);
    if (site.isEmpty()) {
        Label2->hide();
        ElURLLabel2->setTextFormat(Qt::PlainText);
        ElURLLabel2->setText(text("About", "45001", "Built from the Quillon sources"));
        ElURLLabel2->unsetCursor();
        ElURLLabel2->setGeometry(9, 6, 231, 20);
    }
    ElURLLabel3 = AboutLink(ElPanel1, support, QStringLiteral("mailto:") + support,
                            dark ? theme.color(QPalette::Link) : QColor(64, 64, 96));
    ElURLLabel3->setObjectName(QStringLiteral("ElURLLabel3"));
    ElURLLabel3->setGeometry(62, 32, 178, 20);
    Label1->setVisible(!support.isEmpty());
    ElURLLabel3->setVisible(!support.isEmpty());
    for (QLabel* link : {ElURLLabel2, ElURLLabel3}) {
        QFont small = link->font();
        if (small.pointSizeF() > 8) small.setPointSizeF(small.pointSizeF() - 1);
        link->setFont(small);
    }
    for (QLabel* link : {ElURLLabel2, ElURLLabel3})
        connect(link, &QLabel::linkActivated, this, [this](const QString& Address) {
            if (OnOpenLink) OnOpenLink(Address);
            else QDesktopServices::openUrl(QUrl(Address));
        });

    // The rights lines in the window's language; the built-in English ones without a text for them.
    auto rights = [&](const char* Key, const QString& English) {
        return Text ? Text(QStringLiteral("About"), QLatin1String(Key), English) : English;
    };
    RightsLabel = new QLabel(rights("45701", RightsLine1()), scPanel1);
    RightsLabel->setObjectName(QStringLiteral("RightsLabel"));
    RightsLabel->setGeometry(20, 158, 386, 20);
    Label3 = new QLabel(rights("45702", RightsLine2()), scPanel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Two lines where the text needs them (cut at the box's edge it lost its end).
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setGeometry(20, 180, 400, 38);

    scPanel2 = new QWidget(this);
    scPanel2->setObjectName(QStringLiteral("scPanel2"));
    scPanel2->setGeometry(0, 264 - 45, 440, 45);
    BitBtn1 = new QPushButton(text("Buttons", "100", "OK"), scPanel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(171, 7, 99, 30);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}
