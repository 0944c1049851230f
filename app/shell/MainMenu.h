// The main menu bar: the drawing of its top-level items in the colours of the menu's draw style.
#pragma once

#include <QColor>
#include <QProxyStyle>

#include <functional>

enum TMenuDrawStyle { tdsNormal, tdsOfficeXP, tdsWindowsXP, tdsWindowsVista, tdsOffice2003, tdsClassic };

// Each of red, green and blue multiplied by round(Percent * 2.55) / 256.
QColor MixTowardsBlack(const QColor& Color, int Percent);

struct TMenuItemColors {
    QColor Brush, Frame;
};
// Fill and frame of a selected top-level item under the system style. NewerPlatform: the platform provides an
// accent colour (always so here; the accent is the palette's highlight colour).
TMenuItemColors SelectedMenuItemColors(TMenuDrawStyle Style, const QColor& Accent, const QColor& Highlight,
                                       bool NewerPlatform);

// The owner drawing of the menu bar (DrawStyledMenuItem); every other element is the base style's.
class TMenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TMenuBarStyle(QStyle* Base = nullptr);
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget = nullptr) const override;

    TMenuDrawStyle DrawStyle = tdsNormal;
    bool NewerPlatform = true;
    // The desktop accent colour; the palette's highlight colour when not set.
    std::function<QColor()> AccentColor;
    // A visual style other than the system style is active: it paints the pushed item itself.
    std::function<bool()> VisualStyleActive;
    // Caption colour of unselected items without a visual style (ElMenuBar's font colour); invalid: the palette's.
    QColor MenuBarFontColor;
};

// The items of a pop-up menu: the selected item filled and framed in the colours its draw style gives the menu
// bar's items, the rest the base style's. One object serves every pop-up; its draw style is set before a menu
// opens.
class TPopupMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TPopupMenuStyle(QStyle* Base = nullptr);
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget = nullptr) const override;

    TMenuDrawStyle DrawStyle = tdsNormal;
    bool NewerPlatform = true;
    std::function<QColor()> AccentColor;
};

// The draw style of a [Customize] MenuStyle value from 2 to 6; false for any other value.
bool MenuDrawStyleOf(int MenuStyle, TMenuDrawStyle& Style);
