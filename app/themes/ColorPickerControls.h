// The controls of the colour picker dialog: an HSV colour wheel, its value slider and a palette of colour cells.
// Each reports through plain callbacks (change, mouse-down, hover) so the dialog can guard against its own
// updates feeding back.
#pragma once

#include "app/themes/ColorFormats.h"

#include <QImage>
#include <QWidget>

#include <functional>

// Hue runs round the wheel (0 at the right, counter-clockwise), saturation from the centre outwards; the value
// darkens the whole wheel. The colour is kept as whole-number hue, saturation and value.
class THSVColorPicker : public QWidget {
public:
    explicit THSVColorPicker(QWidget* Parent = nullptr);

    int Hue() const { return FHsv.H; }
    int Saturation() const { return FHsv.S; }
    int Value() const { return FHsv.V; }
    ColorFormats::THsv Hsv() const { return FHsv; }
    void SetHue(int H);
    void SetSaturation(int S);
    void SetValue(int V);
    // The colour through the whole-number HSV rule.
    TColor SelectedColor() const;
    void SetSelectedColor(TColor Color);
    // The colour the wheel shows at a point of the control (clNone outside the wheel).
    TColor ColorAt(const QPoint& Pos) const;

    std::function<void()> OnChange;
    std::function<void()> OnMouseDown;
    std::function<void(TColor)> OnHover;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    bool HueSatAt(const QPoint& Pos, int& H, int& S, bool Clamp) const;
    void Pick(const QPoint& Pos);
    void Set(ColorFormats::THsv Hsv);
    ColorFormats::THsv FHsv{0, 0, 255};
    mutable QImage FCache;
    mutable int FCacheValue = -1;
};

// A vertical slider of the value 0..255 for the wheel's hue and saturation (255 at the top); a rectangle marks the
// position.
class TVColorPicker : public QWidget {
public:
    explicit TVColorPicker(QWidget* Parent = nullptr);
    int Value() const { return FValue; }
    void SetValue(int V);
    void SetHueSaturation(int H, int S);

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    int ValueAt(int Y) const;
    int FValue = 255, FHue = 0, FSat = 0;
};

// Square colour cells in rows; a cell of clNone is drawn empty. Entries keep the text they were read from, so a
// palette saved again writes what it read.
class TColorPalette : public QWidget {
public:
    explicit TColorPalette(QWidget* Parent = nullptr);

    void SetColors(const QList<TColor>& Colors);
    void SetEntries(const QStringList& Entries);
    QStringList Entries() const { return FEntries; }
    QList<TColor> Colors() const { return FColors; }
    int Count() const { return int(FColors.size()); }
    TColor ColorAt(int Index) const { return FColors.value(Index, clNone); }
    void SetEntry(int Index, const QString& Entry);

    // The size cells are drawn at: the chosen size, smaller when the cells would not fit the area.
    int CellSize() const;
    void SetCellSize(int Size);
    // At least one column; as many cells as the width holds.
    int ColumnCount() const;
    QRect CellRect(int Index) const;
    int CellAt(const QPoint& Pos) const;

    int SelectedIndex() const { return FSelected; }
    // From code: no change report.
    void SetSelectedIndex(int Index);
    // Selects the first cell of the colour, none when no cell has it.
    void SelectColor(TColor Color);
    TColor SelectedColor() const { return ColorAt(FSelected); }

    std::function<void()> OnSelColorChange;
    std::function<void()> OnMouseDown;
    std::function<void(TColor)> OnHover;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    bool event(QEvent*) override;

private:
    QList<TColor> FColors;
    QStringList FEntries;
    int FCellSize = 16;
    int FSelected = -1;
};
