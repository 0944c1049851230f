// The splash screen shown while the main window starts, and the program's logo and identity texts that the
// About box shares.
#pragma once

#include "platform/Colors.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;

// Mixes Colour into BaseColour: weight round(Percent x 2.55) in exact integers (halves to even), per channel
// base + ((colour - base) x weight) >> 8.
TColor BlendColor(TColor Colour, TColor BaseColour, int Percent);

// The built-in logo at Size x Size pixels; the custom application icon (AppIconPath + ".png") when one is chosen
// and readable.
QPixmap ProgramLogo(int Size);
// The two lines of the rights notice.
QString RightsLine1();
QString RightsLine2();
// The version text followed by " (64-bit)".
QString VersionLine();

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit TSplashScreen(QWidget* Owner);

    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor C) { FFontColor = C; }
    TColor FontColorSoft() const { return FFontColorSoft; }
    void SetFontColorSoft(TColor C) { FFontColorSoft = C; }
    TColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(TColor C) { FPanelColor = C; }
    QPoint StartPos() const { return FStartPos; }
    void SetStartPos(const QPoint& P) { FStartPos = P; }

    // The panel's two fill colours and its frame colour as the show computes them.
    TColor FillColor2() const;
    TColor FrameColor() const;

    QLabel* RzLabel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* ElLabel1 = nullptr;
    QLabel* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void FormShow();
    TColor FFontColor = clHighlight;
    TColor FFontColorSoft = clWindowText;
    TColor FPanelColor = TColor(0xFFFFFF);
    QPoint FStartPos;
};
