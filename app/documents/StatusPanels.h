// Eight owner-drawn status panels in one painted widget. Highlighted panels are filled with their signal colour
// behind white text; clicks go to the panel under the mouse.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

// What the panel colours depend on.
struct TStatusPanelState {
    bool InternalClipboard = false;  // EditClip0 (the system clipboard) is not checked
    bool Memo = false;               // the active document is an editor other than the separate window's
    bool Compare = false;
    bool Overwrite = false;          // the program's overwrite mode
    bool MultiCaret = false;
    bool ColumnChecked = false;      // EditBlockSelect is checked
};
// The panel's signal colour, or an invalid colour for a plain panel.
QColor StatusPanelColor(int Index, const TStatusPanelState& State);

// The panel under x: the running right edge of the panel widths, the last panel ending 20 pixels before the
// bar's right edge; -1 when no panel is there.
int StatusPanelAt(const std::array<int, 8>& Widths, int BarWidth, int X);

class TStatusPanels : public QWidget {
    Q_OBJECT
public:
    explicit TStatusPanels(QWidget* Parent = nullptr);

    // The design widths scaled by Dpi / 96.
    void SetDpi(int Dpi);
    void SetText(int Panel, const QString& Text);
    QString Text(int Panel) const;
    int PanelWidth(int Panel) const { return Panel >= 0 && Panel < 8 ? FWidths[std::size_t(Panel)] : 0; }
    const std::array<int, 8>& Widths() const { return FWidths; }
    // The rectangle of a panel.
    QRect PanelRect(int Panel) const;

    // Sets all widths; repaints only when one changed.
    void SetWidths(const std::array<int, 8>& Widths);
    // The text's width on the bar's canvas.
    int TextWidth(const QString& Text) const;
    // The simple panel: one text across the whole bar in place of the panels.
    void SetSimplePanel(bool Value);
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimpleText(const QString& Text);
    QString SimpleText() const { return FSimpleText; }

    std::function<QColor(int Panel)> PanelColor;
    std::function<void(const QPoint& Pos)> OnClick;
    // The hint for the mouse at a point (the character hint of the position panel); empty shows none.
    std::function<QString(const QPoint& Pos)> OnMouseEnter;
    std::function<void()> OnResize;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Widen6();
    std::array<QString, 8> FTexts;
    bool FSimplePanel = false;
    QString FSimpleText;
    std::array<int, 8> FWidths{};
};
