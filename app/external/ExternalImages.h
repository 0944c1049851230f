// Which image lists the separate window's editor gets, by the dots per inch of the window's screen: pure, so that
// the choice is tested as a table.
#pragma once

#include <cmath>

struct TImageChoice {
    enum TList { ilMainToolbar, ilScaledToolbar, ilAuto16, ilAuto24, ilAuto32, ilScaledAuto };
    TList List = ilMainToolbar;
    // The image size in pixels.
    int Size = 16;
};

// Round(ppi / 96 x 16), halves to even.
inline int ScaledImageSize(int Ppi) { return int(std::nearbyint(Ppi / 96.0 * 16)); }

// The toolbar images: the main window's own list when both screens have the same dots per inch, else that list
// scaled for this window's screen.
inline TImageChoice ToolbarImageChoice(int MainPpi, int WindowPpi)
{
    if (MainPpi == WindowPpi)
        return {TImageChoice::ilMainToolbar, ScaledImageSize(MainPpi)};
    return {TImageChoice::ilScaledToolbar, ScaledImageSize(WindowPpi)};
}

// The completion-list images: 240 and more, and 120 to 143, a list scaled from the 32-pixel one; 192 to 239 the
// 32-pixel list; 144 to 191 the 24-pixel one; below 120 the 16-pixel one.
inline TImageChoice CompletionImageChoice(int Ppi)
{
    if (Ppi >= 240 || (Ppi >= 120 && Ppi <= 143))
        return {TImageChoice::ilScaledAuto, ScaledImageSize(Ppi)};
    if (Ppi >= 192)
        return {TImageChoice::ilAuto32, 32};
    if (Ppi >= 144)
        return {TImageChoice::ilAuto24, 24};
    return {TImageChoice::ilAuto16, 16};
}
