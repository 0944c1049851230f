// Small objects the editor control owns: its timers, the gutter and the ruler settings, and its record types.
#pragma once

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QObject>
#include <QRect>
#include <QTimer>

class QPainter;
class TQvCustomMemo;

// A character cell: width and line height in pixels.
struct TCellSize {
    int W = 0;
    int H = 0;
    bool operator==(const TCellSize&) const = default;
};

// A text position: column (character index) and line, both from 0.
struct TFullPos {
    int x = 0;
    int Y = 0;
    bool operator==(const TFullPos&) const = default;
};

struct TBracePoint {
    int x = -1;
    int Y = -1;
    int len = 0;
};

struct TTagPosData {
    int StartY = -1, StartX = -1, StartLen = 0, StartEndY = -1, StartEndX = -1, StartEndLen = 0;
    int EndY = -1, EndX = -1, EndLen = 0;
};

// Options of the find-all highlight and the range it searched.
struct TFindAllSettings {
    bool bFindReplace = false, bCase = false, bWord = false, bSkipTags = false, bSkipStrings = false;
    bool bSkipComments = false, bColumn = false, bRegEx = false, bSelection = false, bCursor = false;
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};

// Colours and match options of one user highlight expression; the file queue also keeps the expression with them.
struct THighlightExpressionOption {
    QString Expression;
    TColor BackgroundColor = 128, TextColor = 16777215;
    bool MatchCase = false, MatchWholeWord = false, MatchRegEx = false;
};

struct TFoldNodeVisibilityRec {
    int Inc = 0;
    bool FadeIn = false;
};

struct TSmartHighlightOptions {
    bool Enabled = false;
    bool CaseSensitive = false;
    bool OnlyWholeWords = true;
};

struct DocumentMapRecord {
    int CharWidth = 0, LineHeight = 0, PageDragLine = 0, PageStartLine = 0, PageStartTop = 0, PageEndLine = 0;
    int TopLine = 0, Width = 0, Y = 0;
};

enum TTextCoding { tcAuto, tcAnsi, tcUTF8, tcUnicode, tcBigUnicode };
enum TScrollMode { smAuto, smStrict };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TMarginLineType { mNone, mDotted, mSolid, m3d };
enum TOffsetScrollMode { osmNone, osmAllow, osmNotAllow };
enum TDocumentMapRedrawType { dmrNone, dmrAllow, dmrDocMapOnly, dmrRepaint, dmrUpdate, dmrForce };
enum TAutoHintParameters { hpAuto, hpManual, hpNone };
enum TAutoHintParameterPosition { hpBelowCode, hpAboveCode };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };

// The control's eleven timers; all start disabled and run on the user-interface thread.
class TQvMemoTimers {
public:
    explicit TQvMemoTimers(QObject* owner);
    void StopAll();
    // Stopped by StopTimersAndThreads: the JSON, multi-caret, colour-hint and completion timers.
    void StopWorkTimers();

    QTimer* FoldNodeFadeTimer;
    QTimer* DocumentMapPreviewTimer;
    QTimer* AbbreviationHintTimer;
    QTimer* AutoCompletionHintTimer;
    QTimer* JSONTimer;
    QTimer* MultiCursorTimer;
    QTimer* ColorHintTimer;
    QTimer* ScrollTimer;
    QTimer* ScrollVTimerOff;
    QTimer* ScrollHTimerOff;
    QTimer* AutoCompleteTimer;
};

// The gutter: line numbers, bookmark fields, change bars, wrap marks, the fold column and the compare column, painted
// into a picture of its own and copied onto the editor (QvMemoPaintGutter.cpp).
class TQvGutter {
public:
    QImage bmp;
    TQvCustomMemo* Memo = nullptr;
    int Left = 1, Top = 1, Width = 45, Height = 0;
    TColor Color = 0xFF00000F;   // clBtnFace
    TColor ColorTo = 0xFFFFFF;   // clNone: no gradient
    TColor TextColor = 0;
    // Carried for the settings; the folding reads the editor's own switches of these names.
    bool IgnoreSmallFolds = false, OnlyDisplayNamedFolds = false;
    int IgnoreSmallFoldsNr = 0;
    int LineChangeWidth = 4, LineNumberMargin = 2;
    QRect FullRect() const;
    // The first width (the editor's constructor); the quick width and a repaint of the strip.
    void Init();
    void UpdateWidth();
    // The width rule of painting, stored in the editor's gutter width.
    void CalcSetGutterWidth(bool bNodesOnly = false);
    // Paints onto target; clip is the area to paint (empty: the whole gutter, or the fold column with bNodesOnly);
    // top and bottom (-1: the gutter's own) bound it in fold-column-only mode.
    void Paint(QPainter& target, QRect clip, int top = -1, int bottom = -1, bool bNodesOnly = false);

private:
    struct TRowCtx;
    // Labels laid out once per font: a gutter repaint draws up to a window of them.
    QHash<QString, QStaticText> FLabels;
    QFont FLabelFont;
    const QStaticText& Label(const QString& text, const QFont& font);
    int WidthRule() const;
    void PaintRow(QPainter& p, const QRect& row, int line, int realLine, TColor b, TColor c, TRowCtx& x);
};

// The column ruler above the text: ticks per cell, numbered every ten columns, and the caret mark
// (QvMemoPaintRuler.cpp).
class TQvRuler {
public:
    explicit TQvRuler(TQvCustomMemo* memo) : Memo(memo) {}
    QImage bmp;
    bool Visible = false;
    int Left = 1, Top = 1, Width = 0, Height = 14;   // Width and Height are the right and bottom edges
    TQvCustomMemo* Memo;
    QString FontName;
    bool FInvalidate = false;
    QRect GetRect() const { return QRect(Left, Top, Width, Height); }
    QRect FullRect() const { return QRect(QPoint(Left, Top), QPoint(Width - 1, Height - 1)); }
    // clip: the area to paint in control pixels; empty for the whole ruler.
    void Paint(QPainter& target, QRect clip = QRect());
    // Asks for a repaint of the strip (the control paints only in its paint event).
    void Repaint();
};

// A list of integers kept for compatibility; nothing reads it.
class TIntList {
public:
    void Add(int v) { FItems.append(v); }
    void Insert(int i, int v) { FItems.insert(i, v); }
    void Delete(int i) { FItems.removeAt(i); }
    int GetInteger(int i) const { return FItems.value(i); }
    void SetInteger(int i, int v) { FItems[i] = v; }
    int Count() const { return int(FItems.size()); }
private:
    QList<int> FItems;
};
