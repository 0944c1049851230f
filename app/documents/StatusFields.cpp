// The status bar's document fields and the tab marks, from an editor's state.
#include "StatusFields.h"

#include "common/QvUniUtils.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace StatusFields {

namespace {

// A row's character without copying the row.
char16_t RowChar(const TQvRow& R, int I) {
    return R.FWide ? static_cast<const char16_t*>(R.FText)[I] : char16_t(static_cast<const unsigned char*>(R.FText)[I]);
}

// A missing row and a row without a text buffer both count as empty, so a caller that stays below
// this length never touches a null row.
int RowLen(const TQvRow* R) { return R && R->FText ? int(R->FLength) : 0; }

}  // namespace

// The cases are tried in order: a character inside the row, the end of the last row, a row that
// continues, a real line break. Characters are zero or above, so the negative markers cannot
// collide with them; CharSuffix and CharacterHint rely on that.
int CodeAtCaret(const TQvMemo& Memo) {
    // In hex view the caret is the hex view's, which the text caret does not follow (a click moves only it).
    if (Memo.HexView() && Memo.HexViewer()) return Memo.CharValueAtCursor();
    const int x = Memo.CurX(), y = Memo.CurY();
    TQvMemoStrings* lines = Memo.Lines();
    // An empty store ends here too, since y = 0 already reaches its count.
    if (!lines || x < 0 || y < 0 || y >= int(lines->GetCount())) return -1;
    const TQvRow* row = lines->GetPointerToListItem(y);
    const int len = RowLen(row);
    if (x < len) {
        const char16_t c = RowChar(*row, x);
        // A pair is joined only when both halves lie in this row: D83D followed by DE00 gives
        // 1F600. A half without its partner comes back as its own unit value.
        if (QChar::isHighSurrogate(c) && x + 1 < len && QChar::isLowSurrogate(RowChar(*row, x + 1)))
            return int(QChar::surrogateToUcs4(c, RowChar(*row, x + 1)));
        return c;
    }
    // No break follows the last row. The test also keeps y + 1 a valid row for the reads below.
    if (y >= int(lines->GetCount()) - 1) return -1;
    // The end of a row that the next one continues (a long line held in rows, or a wrap) is no line break: the
    // character at the caret is the next row's first.
    if (lines->IsLineWrapped(y + 1)) {
        const TQvRow* next = lines->GetPointerToListItem(y + 1);
        const int n = RowLen(next);
        // An empty continuation row has no first character to read, so there is no code to report.
        if (n == 0) return -1;
        const char16_t c = RowChar(*next, 0);
        if (QChar::isHighSurrogate(c) && n > 1 && QChar::isLowSurrogate(RowChar(*next, 1)))
            return int(QChar::surrogateToUcs4(c, RowChar(*next, 1)));
        return c;
    }
    // The break that ends row y is read from the flags of row y + 1. Exactly one flag gives -13 or
    // -10; any other combination gives -20.
    const std::uint16_t f = lines->RowFlags2(y + 1);
    const bool cr = f & kLinefeedCRMask, lf = f & kLinefeedLFMask;
    if (cr && !lf) return -13;
    if (lf && !cr) return -10;
    return -20;
}

int CaretColumn(const TQvMemo& Memo, int Row, int X, TColumnCache& Cache) {
    TQvMemoStrings* lines = Memo.Lines();
    // A caret at the row's start is column 1, and a row outside the store counts one column per
    // character. The cache is left as it was.
    if (!lines || Row < 0 || Row >= int(lines->GetCount()) || X <= 0) return std::max(X, 0) + 1;
    const TQvRow* row = lines->GetPointerToListItem(Row);
    const int len = RowLen(row);
    // Kept at 1 or more because the tab step below takes a remainder by it.
    const int tab = std::max(1, Memo.TabSize());
    const bool same = Cache.Store == lines && Cache.Row == Row && Cache.Text == (row ? row->FText : nullptr) &&
                      Cache.Length == len && Cache.TabSize == tab;
    // Going left across a tab cannot be worked back from Col, since the widths of the tabs passed
    // are not kept. The count then restarts at character 0, as it does for another row, store,
    // buffer, length or tab size.
    if (!same || (X < Cache.X && Cache.TabsBefore)) {
        Cache = TColumnCache{lines, row ? row->FText : nullptr, Row, len, tab, 0, 0, false};
    } else if (X < Cache.X) {
        // No tab before the cached place: every character before it is one column.
        Cache.X = X;
        // With no tab before it, a character's index is its column: going back from X = 10 to 4
        // stores 4 and answers 5.
        Cache.Col = X;
        return X + 1;
    }
    int col = Cache.Col;
    bool tabs = Cache.TabsBefore;
    // From tab to tab: the search runs at memory speed over a long row (the caret at the end of a pasted 20 MB line
    // took 50 ms character by character); every other character, and every place past the row's end, is a column.
    for (int p = Cache.X; p < X;) {
        const int end = std::min(X, len);
        int t = end;
        if (p < end) {
            if (row->FWide) {
                const qsizetype at = QStringView(static_cast<const char16_t*>(row->FText) + p, end - p).indexOf(u'\t');
                if (at >= 0) t = p + int(at);
            } else if (const void* at = std::memchr(static_cast<const char*>(row->FText) + p, '\t', size_t(end - p))) {
                t = int(static_cast<const char*>(at) - static_cast<const char*>(row->FText));
            }
        }
        // No tab is left before X, so the remaining X - p places are added in one step. This also
        // covers a cached place past the row's end, where p starts beyond end and no search is
        // made.
        if (t >= end) {
            col += X - p;
            break;
        }
        col += t - p;
        // A tab reaches the next multiple of the tab size and is at least one column wide. With
        // size 4, column 5 moves by 3 to 8, and column 8 moves by a full 4 to 12.
        col += tab - col % tab;
        tabs = true;
        p = t + 1;
    }
    // The place asked for becomes the new starting point, so a later call further right on the row
    // walks only the difference. Col is stored from 0, while the answer counts from 1.
    Cache.X = X;
    Cache.Col = col;
    Cache.TabsBefore = tabs;
    return col + 1;
}

QString DisplayChar(const TQvMemo& Memo, int Code) {
    if (Code < 0) return QString();
    // A code above FFFF needs two UTF-16 units, which fromUcs4 builds; a single QChar would cut it
    // to 16 bits.
    QString s = Code > 0xFFFF ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&Code), 1) : QString(QChar(char16_t(Code)));
    if (Memo.HexView() || Memo.BinaryMode()) {
        if (Memo.HexTextAsAscii()) ShowControlCharsCodePage(s, !Memo.BinaryMode(), 0);
        else ShowControlCharsAnsi(s, !Memo.BinaryMode());
    } else {
        // The two tests never meet on one code: this one takes 0 to 31, the next 127 to 255 and
        // only when IsASCII holds. Other codes are shown as they are.
        if (Code < 32) ShowControlCharsOem(s, false, false, true);
        if (Memo.IsASCII() && Code > 126 && Code < 256) ShowControlCharsCodePage(s, false, int(Memo.Lines()->CodePage()));
    }
    return s;
}

namespace {

// The result starts with a space because PositionText appends it straight after the column;
// CharacterHint cuts that space off with mid(1).
QString CharSuffix(const TQvMemo& Memo, int Code) {
    switch (Code) {
    case -13: return QStringLiteral(" \u00A4 (CR)");
    case -10: return QStringLiteral(" \u00AC (LF)");
    case -20: return QStringLiteral(" \u00B6 (CRLF)");
    default: break;
    }
    // Only the three markers above have a text of their own. Any other negative code, such as -1
    // at the end of the document, adds nothing to the field.
    if (Code < 0) return QString();
    return u' ' + DisplayChar(Memo, Code) + QStringLiteral(" ($") + QString::number(Code, 16).toUpper() + u'=' +
           QString::number(Code) + u')';
}

// Row, visual column (from 1) and the rows the selection spans, as the document counts them.
void CaretPlace(const TQvMemo& Memo, TColumnCache& Cache, int& Row, int& Col, int& Rows) {
    if (Memo.HexView()) {
        // The hex caret: its row and unit column, and the rows of the hex selection.
        if (const TQvHexView* h = Memo.HexViewer()) {
            Row = h->AnsiCurY();
            Col = h->AnsiCurX();
            Rows = std::abs(h->SelEndY() - h->SelStartY()) + 1;
            return;
        }
        Row = Memo.CurY();
        Col = Memo.CurX();
        Rows = std::abs(Memo.SelEndY() - Memo.SelStartY()) + 1;
        return;
    }
    int cx = Memo.CurX(), cy = Memo.CurY();
    // A wrapped line (word wrap, or a very long line the store keeps as wrapped rows) counts as one line.
    Memo.GetUnwrappedPos(cx, cy);
    // GetUnwrappedPos changes cx and cy in place, so a difference from the editor's own caret
    // shows that the caret sits in a continued row.
    const bool wrapped = cx != Memo.CurX() || cy != Memo.CurY();
    // CaretColumn reads rows of the store, while cy now counts unwrapped lines, so it is not asked
    // here. The character offset is used instead, and a tab counts as one column.
    if (wrapped) Col = cx + 1;   // the unwrapped column in characters
    else Col = CaretColumn(Memo, cy, cx, Cache);
    Row = cy;
    int x0 = Memo.SelStartX(), y0 = Memo.SelStartY(), x1 = Memo.SelEndX(), y1 = Memo.SelEndY();
    if (wrapped) {
        Memo.GetUnwrappedPos(x0, y0);
        Memo.GetUnwrappedPos(x1, y1);
    }
    // Puts the earlier end first, so that the row count cannot turn negative for a selection made
    // backwards. From row 3 to column 0 of row 5 the count is 5 - 3 + 1 - 1 = 2; in column mode it
    // stays 3.
    if (y0 > y1 || (y0 == y1 && x0 > x1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // A selection that ends at the start of a line ends on the line before (it holds none of that line).
    Rows = y1 - y0 + 1 - (y1 > y0 && x1 == 0 && !Memo.ColumnMode() ? 1 : 0);
}

}  // namespace

QString PositionText(const TQvMemo& Memo, bool DisplaySelection, TColumnCache& Cache, const QString& Line,
                     const QString& Column) {
    int row = 0, col = 0, rows = 1;
    CaretPlace(Memo, Cache, row, col, rows);
    // Row counts from 0 and is raised by one for display, while Col is shown as CaretPlace gives
    // it.
    QString s = Line + u' ' + QString::number(row + 1) + QStringLiteral(", ") + Column + u' ' + QString::number(col);
    if (DisplaySelection) {
        // Without a selection the length is 0 and the field still shows "(0)". Twelve characters
        // over three rows read "(12 | 3)"; a single row leaves the second number out.
        const int length = Memo.CanCopy() ? Memo.GetSelectionLength(true, true) : 0;
        s += QStringLiteral(" (") + QString::number(length);
        if (rows >= 2) s += QStringLiteral(" | ") + QString::number(rows);
        s += u')';
    }
    return s + CharSuffix(Memo, CodeAtCaret(Memo));
}

QString CodeKey(int Code) {
    // The sign is dropped, so -13 and 13 both give "000D". Padding never shortens: 1F600 keeps its
    // five digits.
    return QString::number(std::abs(Code), 16).toUpper().rightJustified(4, u'0');
}

QString CharacterHint(const TQvMemo& Memo, const TTextLookup& Text, const std::function<QString(const QString&)>& Name,
                      const QString& ExtraText) {
    // The hint counts with its own cache, so the one handed to PositionText keeps its place.
    TColumnCache cache;
    int row = 0, col = 0, rows = 1;
    CaretPlace(Memo, cache, row, col, rows);
    const int c = CodeAtCaret(Memo);
    // Hint lines are parted by CR; TStatusPanels::event turns each into a line feed before it
    // shows a tooltip.
    const QString br(QChar(u'\r'));
    QString h;
    // -20 is a marker and not a code, so CodeKey would give a wrong name for it ("0014"). The pair
    // is put together from the names of its two characters.
    if (c == -20) h = Name(QStringLiteral("000D")) + QStringLiteral(" + ") + Name(QStringLiteral("000A"));
    else if (c == -13 || c == -10) h = Name(CodeKey(-c));
    else if (c >= 0) h = Name(CodeKey(c));
    h += br;
    // With -1 both the name and the character line stay empty, but their breaks remain, so the
    // position lines keep their place.
    if (c >= 0 || c == -13 || c == -10 || c == -20) h += CharSuffix(Memo, c).mid(1);
    h += br;
    h += br + Text("Macro", "018", "Line:") + u' ' + QString::number(row + 1) + br + Text("Macro", "017", "Column:") +
         u' ' + QString::number(col);
    // The selection block and the character position exclude each other: the position appears only
    // when there is nothing to copy.
    if (Memo.CanCopy()) {
        const int length = Memo.GetSelectionLength(true, true);
        h += br + br + Text("Options Elements", "003", "Selection") + br;
        if (rows >= 2) h += Text("Hints", "324", "Lines:") + u' ' + QString::number(rows) + br;
        h += Text("Hints", "323", "Chars:") + u' ' + QString::number(length);
    } else {
        h += br + Text("Hints", "420", "Char position:") + u' ' + QString::number(Memo.SelStart() + 1);
    }
    if (!ExtraText.isEmpty()) h += br + br + ExtraText;
    return h;
}

TEncodingField EncodingField(int CodePage, bool Bom, const QString& Name, const QString& NoBomText) {
    // An empty NoBomText gives the bare name, without a trailing space. Only the three Unicode
    // code pages below tell apart files with and without a BOM; every other page ignores Bom and
    // shares one menu item.
    const QString without = NoBomText.isEmpty() ? Name : Name + u' ' + NoBomText;
    switch (CodePage) {
    case 1200: return Bom ? TEncodingField{Name, QStringLiteral("mEncodingUTF16")} : TEncodingField{without, QStringLiteral("mEncodingUTF16NoBOM")};
    case 1201: return Bom ? TEncodingField{Name, QStringLiteral("mEncodingUTF16Big")} : TEncodingField{without, QStringLiteral("mEncodingUTF16BigNoBOM")};
    case 65001: return Bom ? TEncodingField{Name, QStringLiteral("mEncodingUTF8")} : TEncodingField{without, QStringLiteral("mEncodingUTF8NoBOM")};
    default: return {Name, QStringLiteral("mEncodingAnsi")};
    }
}

QColor TabStatusMarkColor(bool LogFile, bool ReadOnly, bool Modified, bool ModifiedAndSaved, bool ShowChanged,
                          bool ShowChangedSaved) {
    // The order of the tests is the priority: a log file that is also read-only and modified is
    // red.
    if (LogFile) return QColor(255, 0, 0);
    if (ReadOnly) return QColor(128, 128, 128);
    // A modified tab ends here even with ShowChanged off, so it shows no mark and never falls
    // through to green.
    if (Modified) return ShowChanged ? QColor(255, 255, 0) : QColor();
    if (ModifiedAndSaved && ShowChangedSaved) return QColor(0, 255, 0);
    return QColor();
}

QRect TabStatusMarkRect(const QRect& R, int TabHeight, bool CloseButton, bool Active, bool BottomTabs) {
    // The mark is about half as high as it is wide beside a close button. TabHeight 24 gives s =
    // 10 and h = 5.
    const int s = TabHeight / 2 - 2, h = s / 2;
    // These are the edges just past the tab. QRect built from two points includes both, which is
    // why the second point below is always lowered by 1.
    const int right = R.x() + R.width(), bottom = R.y() + R.height();
    if (CloseButton) {
        // The 4 pixels keep the mark off the right edge. In a 100 by 24 tab at the origin it
        // covers x 86 to 95 and, with tabs on top, y 16 to 20.
        const int left = right - s - 4;
        if (BottomTabs) return QRect(QPoint(left, R.y() + s - h - 2), QPoint(right - 4 - 1, R.y() + s - 2 - 1));
        return QRect(QPoint(left, bottom - s + 2), QPoint(right - 4 - 1, bottom - s + 2 + h - 1));
    }
    // Without a close button the mark is a square of s - 2 pixels in the corner. On an inactive
    // tab it sits one pixel further from the outer edge: for s = 10, rows 3 to 10 instead of 2 to
    // 9.
    const int from = Active ? 2 : 3, to = Active ? s : s + 1;
    const int left = right - s;
    if (BottomTabs) return QRect(QPoint(left, bottom - to), QPoint(right - 2 - 1, bottom - from - 1));
    return QRect(QPoint(left, R.y() + from), QPoint(right - 2 - 1, R.y() + to - 1));
}

QColor TabStatusMarkFrame(const QColor& Color) {
    // Lightness on the 0-240 scale of hue, lightness and saturation.
    const QColor hsl = Color.toHsl();
    // A pure yellow has lightness 120 on this scale and drops to 70. Anything under 50 stops at 0,
    // which keeps the value in range.
    const double l240 = hsl.lightnessF() * 240.0;
    const double lowered = std::max(0.0, l240 - 50.0) / 240.0;
    // A grey has no hue, which Qt reports as -1. Hue 0 takes its place and changes nothing,
    // because the saturation is 0.
    return QColor::fromHslF(hsl.hslHueF() < 0 ? 0 : hsl.hslHueF(), hsl.hslSaturationF(), lowered).toRgb();
}

int GetFileTypeImageIndex(const QString& Ext) {
    static const struct {
        int Image;
        const char* Exts;
    } table[] = {
        {1, ".asm "}, {2, ".asp "}, {3, ".aspx "}, {4, ".au3 "}, {6, ".c "}, {7, ".cpp "}, {8, ".cs "},
        {9, ".css "}, {10, ".fo "}, {11, ".h "}, {12, ".hla "}, {13, ".hpp "},
        {14, ".htm .html .htmls .xhtml "}, {15, ".ini "}, {16, ".jav .java "}, {17, ".js "}, {18, ".pas "},
        {19, ".pl .pm "}, {20, ".php .tpl "}, {21, ".py "}, {22, ".reg "}, {23, ".ru "},
        {24, ".bat .sh .ps1 .ps2 .ps3 "}, {25, ".sql "}, {26, ".vb "}, {27, ".vbs "}, {28, ".xml "},
        {29, ".text .txt .log "}, {30, ".nfo .diz "},
    };
    if (Ext.isEmpty()) return 0;
    // The space closes the extension, so ".c" cannot match the start of ".cpp". Entries added to
    // the table need their trailing space for the same reason.
    const QString key = Ext + u' ';
    for (const auto& row : table) {
        const QString list = QString::fromLatin1(row.Exts);
        qsizetype at = 0;
        while ((at = list.indexOf(key, at)) >= 0) {
            // The match must also begin an entry. "pas" without its dot is found at place 1 of
            // ".pas ", where the character before it is a dot, so it is refused.
            if (at == 0 || list.at(at - 1) == u' ') return row.Image;
            at += key.size();
        }
    }
    // The archive and program extensions of the binary list.
    return (u' ' + BinaryFileExtensions).contains(u' ' + key) ? 5 : 0;
}

QString RenameTarget(const QString& OldPath, const QString& Answer, bool TabVersion) {
    if (Answer.isEmpty() || Answer == OldPath) return QString();
    QString name = Answer;
    const QFileInfo old(OldPath);
    // A trailing dot also leaves the suffix empty, but it asks for a name without extension. For
    // the old name "a.txt", the answer "notes" becomes "notes.txt", while "notes." gets nothing
    // added.
    if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(u'.')) {
        if (!old.suffix().isEmpty()) name += u'.' + old.suffix();
    }
    // This must follow the step above, which reads the dot as the wish for no extension.
    if (TabVersion && name.endsWith(u'.')) name.chop(1);
    // Only "/" is searched for, so OldPath has to use Qt's separators. The folder part keeps its
    // slash: "/a/b.txt" with "c" gives "/a/c.txt". A path without a slash yields the name alone.
    const int slash = int(OldPath.lastIndexOf(u'/'));
    if (slash >= 0) name = OldPath.left(slash + 1) + name;
    return name;
}

}  // namespace StatusFields
