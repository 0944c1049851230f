// The rows of the element colour grid of the themes dialog and their geometry. A row is plain data: the kind of
// element decides which of its fields count, which marks the grid draws and which keys a changed row writes.
// Where each mark lies is worked out by one pure function, which the painting and the mouse handling share, so
// a click lands on exactly the mark the user sees.
#pragma once

#include "platform/Colors.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

enum TElementType {
    elmBackground,
    elmSyntax,
    elmColor,
    elmColorX,
    elmGutter,
    elmGutterLine,
    elmGutterFold,
    elmMarginLine,
    elmFrontColor,
    elmColorXX,
    elmColorEnabled,
    elmColorSelection,
    elmBraceHighlight,
    elmColorStyleCheckbox,
    elmCursorLine,
};

struct TListItemEx {
    QString Caption;  // the display text
    QString Name;     // the element's key name (Default, Keyword3, Block2)
    TColor Color = 0;
    TColor ColorBk = clNone;
    TColor ColorBkT = 0;
    bool ColorBraces = false;
    bool ColorGradient = false;  // gutter: gradient; elmColorXX: the element is switched on
    bool ColorTransparent = false;
    bool WindowEdge = false;
    bool CtrlChars = false;
    TElementType ElementType = elmSyntax;
    bool FontBold = false;       // brace highlight: bold text
    int FontBoldness = 0;
    bool FontItalic = false;     // brace highlight: framed
    bool FontUnderline = false;  // brace highlight: underlined
    int LineStyle = 0;           // 0 none, 1 dotted, 2 solid
    int NodeStyle = 0;           // fold-marker style 0..13
    bool Individual = false;     // the profile holds a syntax-specific value
    bool Enabled = false;        // elmColorEnabled: its own colours are in use
    bool EnableColorBk = false;
};

// The mark under a point. The first box of the Font column means Bold, Gradient, Enable, Transparent or the
// bold radio button by the row's kind; the hit test names it accordingly.
enum class THitArea {
    None,
    Color,
    BkCheck,
    BkSwatch,
    Minus,
    Plus,
    Bold,
    Italic,
    Underline,
    Gradient,
    Enable,
    Transparent,
    WindowEdge,
    CtrlChars,
    BraceBold,
    BraceUnderline,
    BraceFrame,
    BraceNone,
    HighlightBraces,
    Individual,
};

// The labels of the Font column, in the language in force.
struct TElementLabels {
    QString Gradient, Enable, Transparent, WindowEdge, CtrlChars, HighlightBraces, Bold, Underline, Frame, None;
};

struct TElementGeometryIn {
    QRect Row;                // the row rectangle
    int Col1 = 0, Col2 = 0, Col3 = 0;  // left edges of the columns 1 to 3
    int Col0Width = 0;
    double Dpi = 96;
    int ImageSize = 16;       // the toolbar image height
    bool SyntaxChosen = false;
    std::function<int(const QString&)> TextWidth;
    int TextHeight = 13;      // the height of "T_" in the grid's font
    const TElementLabels* Labels = nullptr;
    QString InfoText;         // the row's style text (GetInfoString)
};

struct TElementText {
    QPoint At;  // left and top of the text
    QString Text;
};

struct TElementMarks {
    int CheckSize = 14;
    QRect Individual, Caption, ColorSwatch, BkCheck, BkSwatch, Minus, Plus, LineSample, FoldCollapsed, FoldExpanded;
    QPoint Counter;
    // Check boxes and radio buttons of the Font column with what they stand for.
    std::vector<std::pair<THitArea, QRect>> Boxes;
    std::vector<TElementText> Texts;  // labels, the letters "b", "i", "u" and the style text
    QPoint InfoAt;                    // the style text's position (drawn in a muted colour)
    // Areas in the order they are tried.
    std::vector<std::pair<THitArea, QRect>> Hits;
};

// Every mark of a row of the given kind.
TElementMarks GetElementHitArea(const TElementGeometryIn& In, TElementType Type);
// The first area of Marks that holds Point; None outside every mark.
THitArea HitTest(const TElementMarks& Marks, const QPoint& Point);

namespace Themes {
// The eleven weights of the weight picker, their "Misc" keys and English names.
struct TFontWeight {
    int Weight;
    const char* Key;
    const char* Name;
};
const TFontWeight* FontWeights();  // 11 entries
constexpr int FontWeightCount = 11;
// The weight's name from the table through Text; 400 and weights outside the table give none.
QString FontWeightName(int Weight, const std::function<QString(const char*, const char*, const QString&)>& Text);
// "(" + weight name, "Italic", "Underline" joined by "," + ")", or empty.
QString GetInfoString(const TListItemEx& Item,
                      const std::function<QString(const char*, const char*, const QString&)>& Text);
// The fold-marker counter: "( " + style + " / " + highest style + " )".
QString FoldCounterText(int Style, int Max);
// The keyword, tag and block group colours by position from 1; above 10 black.
TColor GroupColor(int Position);
}  // namespace Themes
