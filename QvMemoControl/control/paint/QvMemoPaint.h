// The painter's working types: the per-line drawing context, the per-weight font cache and the painter state.
#pragma once

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoColorRoutines.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <unordered_map>
#include <vector>
#include <cmath>

// The painting sources' small helpers, one definition for the sources that share a unity batch.
namespace QvPaint {
// A colour value (0x00BBGGRR) as Qt's colour.
inline QColor Q(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// Rounded to the nearest integer, halves to the even neighbour (the default rounding mode).
inline int Rnd(double v) { return int(std::nearbyint(v)); }
}  // namespace QvPaint

// The fonts of one family in the weights 100 to 950: the family's named faces where they are installed, else
// the nearest lighter or bolder weight (ending at the regular or bold face).
class TQvCustomMemo::TFontWeight {
public:
    TFontWeight(const QFont& base);
    // The font for a weight; weights not in the table give the regular face.
    const QFont& GetFont(int weight) const;
    // The face used for text of that boldness: the named face or the fallback chain's first installed one.
    QFont FontFor(int boldness, bool italic, bool underline) const;
    bool HasFace(int index) const { return FInstalled[index]; }

    static constexpr int kWeights[11] = {100, 200, 300, 350, 400, 500, 600, 700, 800, 900, 950};

private:
    QFont FNormal;
    std::vector<QFont> FFonts;
    bool FInstalled[11] = {};
};

struct TQvCustomMemo::TLineDrawContext {
    TQvCustomMemo* Editor = nullptr;
    QPainter* Canvas = nullptr;
    int Line = 0;
    TStyle* Style = nullptr;
    TDrawMode DrawMode = dmScreen;
    QRect TargetRect;
    bool MeasureOnly = false, MapMode = false, Result = true;
    const TQvCustomMemoStyles* Definition = nullptr;
    QString EscapeChars;
    QRect TextRect, RowRect, SegmentRect;
    int CurrentX = 0, CharIndex = 0, Position = 1, LineLength = 0, LeftCol = 0, FirstNonBlank = 0;
    bool EndsWithBreakMark = false;
    TStyle StartStyle;
    int SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0;
    bool DiffLine = false;
    TColor DiffColor = 0xFFFFFF;
    bool LineHighlight = false, InSyncBlock = false;
    int Brace1Level = 0, Brace2Level = 0, Brace3Level = 0;
    bool LineCommentActive = false, CssValue = false, InLineBlock = false, StringLineOnly = false;
    bool DrawingLineEnd = false, DrawingEndMark = false, BraceDrawn = false;
    int FontWeight = 0;
    int SelOffset = 0, SelLength = 0, SelAfter = 0;

    // The row being drawn: the display text (only as much as can show), its segments, and the current pen.
    const QString* Text = nullptr;
    bool SimpleText = false;  // Text is measured by cell arithmetic: found once per row, not once per segment
    int TextLimit = 0;        // characters of the display text prepared
    int WrapIndent = 0;       // pixels the text of a wrapped continuation row starts further right
    bool HasLineBreakMark = false;
    std::vector<TQvSegment>* Segments = nullptr;
    TColor FontColor = 0, BrushColor = 0xFFFFFF;
    TFontStyles FontStyle = 0;
    bool BoxBracket = false;

    // The followed-log keywords' answer for the row's whole line, asked once per row: -1 not yet, 0 none, 1 found.
    int LogKeywordHit = -1;
    TMonitorLogFileOptionList::TLineStyle LogKeywordStyle;
};

struct TQvCustomMemo::TPainterState {
    QImage BmpOut, BmpOutTemp;
    QImage BmpDocMapOut;      // the document map's own picture
    int RangeAskedAt = -1;    // the widest text for which the horizontal range was last laid out
    std::unique_ptr<TFontWeight> FontWeight, FontWeightAlt;
    TQvPaintTokenizer Tokenizer;
    std::vector<TQvSegment> Segments;
    QString FS;               // display text of the row being drawn
    // Glyph indexes of the Latin-1 characters per face, so that cell-grid text is drawn without shaping.
    struct TGlyphFace {
        QRawFont Raw;
        std::array<quint32, 256> Index{};
    };
    std::unordered_map<int, TGlyphFace> Faces;   // key: weight * 4 + italic * 2
    std::vector<quint32> Glyphs;
    std::vector<QPointF> Positions;
    int PaintedRows = 0;
    // The wrap indent of the last continuation row drawn: the rows after it in the same paint share it (finding it
    // walks back to the logical line's first row).
    int WrapIndentLine = -1, WrapIndentRow = -1, WrapIndentValue = 0;
    int MapWrapIndentLine = -1, MapWrapIndentValue = 0;
    bool PictureValid = false;
};
