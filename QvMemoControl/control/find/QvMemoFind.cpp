// Find inside the editor: the row-by-row search every find command, the occurrence and multi-selection commands
// and the find bar use, the selection of a match found elsewhere, and the find bar's two searches.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvHexViewIntf.h"

#include "QFind.h"
#include "common/QvUniUtils.h"

#include <QApplication>
#include <QLineEdit>
#include "platform/MessageBoxTexts.h"

#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace QvMemoFind {

// The characters whose nearest one before a candidate tells whether it stands inside a tag ("<").
bool IsTagScanDelimiter(QChar c)
{
    // The set is built once, on the first call. The closing ">" belongs to it too, so in "<b>word"
    // the scan back from "word" meets ">" first and the candidate counts as outside the tag, while
    // the scan back from "b" meets "<".
    static const QString set = QStringLiteral(" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*'\r\n");
    return set.contains(c);
}

// What is missing from this set counts as part of a word. The underscore is not in it, so a
// whole-word search for "foo" passes over "foo_bar" unless the user's delimiters add the
// underscore.
const QString& WordDelimiters()
{
    static const QString set = [] {
        QString s = QStringLiteral("\t \u00A0()[]{},.;:\"=<>+-/\\?!|\u00A8\u00A4&\u00B4`^*#$%'\u180E");
        // U+2000 to U+200B is a run of typographic spaces that ends with the zero-width space.
        for (char16_t c = 0x2000; c <= 0x200B; ++c) s += QChar(c);
        s += QStringLiteral("\u202F\u205F\u3000\uFEFF\r\n");
        return s;
    }();
    return set;
}

// A search text as rows: split at CR LF, LF or CR; a break at the very end adds no row of its own.
QStringList SplitPattern(const QString& s)
{
    QStringList rows;
    QString cur;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF is one break: without skipping the LF it would add an empty row between the
            // two real ones.
            if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
            rows << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // There is at least one row in the result, so FindText can take the first without a check.
    // "a\nb" gives "a" and "b", "a\n" gives just "a", and an empty text gives one empty row.
    if (!cur.isEmpty() || rows.isEmpty()) rows << cur;
    return rows;
}

void SetBoxColor(QLineEdit* box, const QColor& c)
{
    QPalette p = box->palette();
    // Setting a palette makes the box update itself, so a box that already has the colour is left
    // alone.
    if (p.color(QPalette::Base) == c) return;
    p.setColor(QPalette::Base, c);
    box->setPalette(p);
}

// The palette is read at each call, so a change of the application's colours is followed.
QColor WindowColor() { return QApplication::palette().color(QPalette::Base); }
const QColor kNotFoundColor(255, 220, 200);

// The find bar of a search: its edit box back to the window colour; null without a bar or with an empty text.
TQFindForm* ActiveBar(QWidget* form)
{
    auto* bar = qobject_cast<TQFindForm*>(form);
    if (!bar) return nullptr;
    // The colour goes back before the text is tested, so emptying the box also removes the tint of
    // a failed search.
    SetBoxColor(bar->txtFind, WindowColor());
    return bar->txtFind->text().isEmpty() ? nullptr : bar;
}

// The caller's direction is the starting value and the three boxes add their flags to it. Skipping
// comments or strings is not among them, so searches from the bar look there too.
TQvFindOptions BarOptions(const TQFindForm* bar, TQvFindOptions direction)
{
    TQvFindOptions o = direction;
    if (bar->mWord->isChecked()) o |= frWord;
    if (bar->mCase->isChecked()) o |= frCase;
    if (bar->mSkipTags->isChecked()) o |= frSkipTags;
    return o;
}

}  // namespace QvMemoFind

// The user's delimiters add to the built-in ones and cannot take any of them away.
bool TQvCustomMemo::FindWordDelimiter(QChar c) const
{
    return QvMemoFind::WordDelimiters().contains(c) || FUserDelimiters.contains(c);
}

// A host handler replaces the system beep; the two do not sound together.
void TQvCustomMemo::FindBeepNow()
{
    if (FindBeep)
        FindBeep();
    else
        QApplication::beep();
}

// The search walks from the caret's row in the wanted direction, limits each row to a window of
// columns and tests the candidates in it. A match is selected with the caret at its end; without
// one the selection is cleared and the result is false. It does not go round at the end of the
// text: that is left to callers such as IncrementSearchNext. A negative xSelEndY means that no
// range is given.
bool TQvCustomMemo::FindText(const QString& SearchStr, TQvFindOptions Options, int xSelStartX, int xSelStartY,
                             int xSelEndX, int xSelEndY, bool)
{
    // An empty text leaves before anything is changed, so here the selection survives, unlike
    // after a search that finds nothing.
    if (SearchStr.isEmpty()) return false;
    // The flag stays set while the caret is moved below, so a return added after this line has to
    // reset it as the present ones do.
    FFindScroll = true;
    QStringList pat = QvMemoFind::SplitPattern(SearchStr);
    // SplitPattern gives no row for a break at the very end, so the text view adds it here.
    // "foo\n" becomes "foo" and an empty row: it matches "foo" at a row's end when another row
    // follows, and the selection ends at column 0 of that row.
    if (!FHexView && SearchStr.size() > 1 && SearchStr.back() == u'\n') pat << QString();
    const int N = int(pat.size());
    const QString P = N > 1 ? pat.first() : SearchStr;
    const int L = int(P.size());
    const bool bCase = Options & frCase, up = Options & frUpward, down = Options & frDownward;
    const bool rangeGiven = xSelEndY >= 0;
    // In column mode the range is a block, so its left and right columns limit the matches on each
    // row and not just on the first and last.
    const bool columnRange = FColumnMode && rangeGiven;
    // The pattern's later rows, lower-cased once when case does not count.
    QStringList tail;
    for (int i = 1; i < N; ++i) tail << (bCase ? pat[i] : TQvUniUtils::QvWideLowercase(pat[i]));
    auto rowAs = [&](int row) { return bCase ? LineText(row) : TQvUniUtils::QvWideLowercase(LineText(row)); };
    const int n = LineCount();
    const bool wrapping = FWordWrap || FForceWrap;   // only then do continuation rows exist
    int Y = FCurY;
    // This asks for the old selection to be cleared, but not before its corners have limited the
    // window of the row they stand in.
    bool drop = true;
    int mx = -1, my = -1, ex = -1, ey = -1;   // the match found
    bool found = false, stop = false;
    while (!found && !stop) {
        if (Y < 0 || Y >= n) break;
        if (rangeGiven && down && Y > xSelEndY) break;
        if (xSelStartY >= 0 && up && Y < xSelStartY) break;
        // The buffer may be longer than the row, since it is enlarged below and used again, so the
        // row's length has to go along with it.
        const int rowLen = Store().GetBuffer(Y, FFindBuf);
        int wStart = 0, wEnd = rowLen;
        int sx = FSelStartX, sy = FSelStartY, sx2 = FSelEndX, sy2 = FSelEndY;
        OrderTextPositions(sx, sy, sx2, sy2);
        // A selection inside this row makes a repeated search move on. With "ab ab" and its first
        // "ab" selected, columns 0 to 2, the search down starts at column 2 and finds the one at
        // 3; a search up would look at what lies before column 0.
        if (sy == Y && sy2 == Y) {
            if (up) {
                // Nothing lies before column 0, so the search goes on with the row above.
                if (sx == 0) {
                    --Y;
                    continue;
                }
                wEnd = std::min(sx, rowLen);
            } else if (!(FCurX == 0 && FCurY == 0)) {
                // The selection reaches the row's end, so nothing is left here and the next row is
                // taken.
                if (sx2 >= rowLen) {
                    ++Y;
                    continue;
                }
                wStart = sx2;
            }
            if (wStart != 0 || wEnd != rowLen) drop = true;
        }
        if (drop) {
            ClearSelection(false);
            drop = false;
        }
        // A match may run on into the continuation row of a soft wrap; it still starts in this row.
        int bufLen = rowLen;
        if (wrapping && wEnd == rowLen && L > 0 && Y + 1 < n && GetWrapped(Y + 1)) {
            const QString next = LineText(Y + 1);
            // The match has to begin in this row, so L characters of the next one are enough.
            const int k = std::min(L, int(next.size()));
            if (FFindBuf.size() < rowLen + k) FFindBuf.resize(rowLen + k + 100);
            std::copy_n(next.constData(), k, FFindBuf.data() + rowLen);
            bufLen = rowLen + k;
        }
        const int searchEnd = wEnd == rowLen ? bufLen : wEnd;
        // Candidates in the window as 0-based starts, -1 when there are no more; `from` is the first start
        // forward, the latest end (exclusive) backward.
        int from = up ? searchEnd : wStart;
        auto nextCandidate = [&]() -> int {
            if (L == 0) return -1;
            int p;
            if (up) {
                // Fewer than L characters remain before the limit, so no further match can fit.
                if (from < L) return -1;
                p = bCase ? TQvUniUtils::WRPosExBuffer(P, FFindBuf, searchEnd, from)
                          : TQvUniUtils::WNCRPosExBuffer(P, FFindBuf, searchEnd, from);
            } else {
                if (from + L > searchEnd) return -1;
                p = bCase ? TQvUniUtils::WPosExBuffer(P, FFindBuf, searchEnd, from + 1, false)
                          : TQvUniUtils::WNCPosExBuffer(P, FFindBuf, searchEnd, from + 1);
            }
            // The search helpers count positions from 1, which is why from + 1 goes in and one is
            // taken off here; their 0 for no match becomes -1.
            return p - 1;
        };
        auto rejected = [&](int c) {
            const QChar* b = FFindBuf.constData();
            if (Options & frSkipTags) {
                // The nearest delimiter to the left decides and ends the scan. A row without one
                // before the candidate counts as being outside a tag.
                for (int i = c - 1; i >= 0; --i)
                    if (QvMemoFind::IsTagScanDelimiter(b[i])) {
                        if (b[i] == u'<') return true;
                        break;
                    }
            }
            if (Options & (frSkipComments | frSkipStrings)) {
                // The context value 1 is matched with comments and 2 with strings. It is asked for
                // just when one of the two options is set.
                const int ctx = GetSyntaxContextAt(Y, c);
                if ((ctx == 1 && (Options & frSkipComments)) || (ctx == 2 && (Options & frSkipStrings))) return true;
            }
            if (Options & frWord) {
                // The first column of the row needs no delimiter before it.
                if (c > 0 && !FindWordDelimiter(b[c - 1])) return true;
                if (c + L < rowLen && !FindWordDelimiter(b[c + L])) return true;
            }
            return false;
        };
        // A kept candidate's match rows: true when the later rows of the pattern follow it.
        auto rowsFit = [&](int c) {
            if (N == 1) return true;
            // The first pattern row has to end where the text row ends, the middle ones must equal
            // whole rows, and the last has to stand at the start of its row. "a\nb" therefore fits
            // "xa" followed by "bc", but not "ax" followed by "bc".
            if (c + L != rowLen || Y + N - 1 >= n) return false;
            for (int i = 1; i < N - 1; ++i)
                if (rowAs(Y + i) != tail[i - 1]) return false;
            return rowAs(Y + N - 1).startsWith(tail.last());
        };
        // One candidate after another in the window until one is kept or the row has no more.
        bool emptyTried = false;
        for (;;) {
            int c;
            if (L == 0) {
                // A pattern that begins with a line break: the row's end is the one candidate.
                if (emptyTried || N < 2 || rowLen < wStart || rowLen > wEnd) break;
                // The row's end is one fixed candidate, so it must not come up a second time, or
                // the loop would not end.
                emptyTried = true;
                c = rowLen;
            } else {
                c = nextCandidate();
                if (c < 0) break;
                if (c >= rowLen) {
                    // A start inside the joined continuation: a backward search looks for earlier ones.
                    if (!up) break;
                    // Upward, from is the latest end allowed. One less than this candidate's end
                    // forces the next one to start further left.
                    from = c + L - 1;
                    continue;
                }
                if (rejected(c) || !rowsFit(c)) {
                    // Both directions have to move from on here, or the same candidate would come
                    // back without end.
                    from = up ? c : c + L;
                    continue;
                }
            }
            if (L == 0 && !rowsFit(c)) break;
            int endX, endY;
            if (N == 1) {
                endX = c + L;
                endY = Y;
                if (endX > rowLen) {
                    // The match runs into the continuation row. With a row of 80, a start at 78
                    // and a length of 5, the end 83 becomes column 3 of the next row.
                    endX -= rowLen;
                    endY = Y + 1;
                }
            } else {
                endX = int(pat.last().size());
                endY = Y + N - 1;
            }
            if (columnRange) {
                // Candidates come in column order. Left of the block, a search down may still find
                // one further right, while a search up can only get further away and leaves the
                // row; the test of the right edge below is its mirror image.
                if (c < xSelStartX) {
                    if (up) break;
                    from = c + L;
                    continue;
                }
                if (endY == Y && endX > xSelEndX) {
                    if (!up) break;
                    from = c;
                    continue;
                }
            }
            if (rangeGiven && (endY > xSelEndY || (down && endY == xSelEndY && endX > xSelEndX) ||
                               (up && xSelStartY >= 0 && Y == xSelStartY && c < xSelStartX))) {
                // Going down, a match past the range's end stops the whole search, since later
                // ones lie further on. Going up, the same holds for a match before the range's
                // start.
                stop = true;
                break;
            }
            drop = true;
            // Closed nodes over the match's rows are opened before the caret and the selection are
            // set there.
            OpenNodesInRange(Y, Y + N - 1);
            if (N == 1 && endY == Y + 1) InvalidateLine(Y);
            mx = c;
            my = Y;
            ex = endX;
            ey = endY;
            found = true;
            break;
        }
        if (found || stop) break;
        Y += up ? -1 : 1;
    }
    if (!found) {
        ClearSelection(true);
        FFindScroll = false;
        return false;
    }
    SetSelectionFields(mx, my, ex, ey);
    // The hex view takes its place from the caret fields, so they are set directly here, without
    // the text view's own caret moves.
    if (FHexView) {
        FCurY = ey;
        FCurX = ex;
    } else if (FLetRefresh) {
        SetCurY(ey);
        SetCurX(ex);
    } else {
        FCurY = ey;
        FCurX = ex;
    }
    // The start is written again after the caret has moved, so that the selection begins at the
    // match whatever the move did to it.
    FSelStartX = mx;
    FSelStartY = my;
    if (FHexView) {
        // The hex view moves its own caret onto the match, selected.
        FSelEndX = ex;
        FSelEndY = ey;
        // HexMoveToMemoPos reads the caret from FCurY and FCurX and the anchor from FSelStartX and
        // FSelStartY, so all of them have to be set by now.
        if (FHexIntf) FHexIntf->HexMoveToMemoPos(true);
        FFindScroll = false;
        return true;
    }
    ExpandSelection(ey != my, true, false, false);
    FFindScroll = false;
    return true;
}

// This finds a match without selecting it or moving the caret, and returns its position in the
// whole text or -1. Rows are searched one at a time, so a match does not run over a row's end.
std::int64_t TQvCustomMemo::FindTextPos(const QString& SearchStr, TQvFindOptions Options)
{
    if (SearchStr.isEmpty()) return -1;
    const bool bCase = Options & frCase, down = Options & frDownward, up = Options & frUpward;
    const QString pat = bCase ? SearchStr : TQvUniUtils::QvWideLowercase(SearchStr);
    int sx = FSelStartX, sy = FSelStartY, sx2 = FSelEndX, sy2 = FSelEndY;
    OrderTextPositions(sx, sy, sx2, sy2);
    const int n = LineCount();
    for (int y = FCurY; y >= 0 && y < n; y += up ? -1 : 1) {
        QString t = KbTrimmedLine(y);
        int base = 0;
        if (sy == y && sy2 == y) {
            if (down) {
                if (t.size() <= sx2) continue;
                // The part up to the selection's end is cut off and its length kept in base. With
                // the selection ending at column 4, a match at 2 in the rest stands at column 6 of
                // the row.
                base = sx2;
                t = t.mid(sx2);
            } else {
                t.truncate(std::min<qsizetype>(sx, t.size()));
            }
        }
        if (!bCase) t = TQvUniUtils::QvWideLowercase(t);
        const int p = down ? int(t.indexOf(pat)) : int(t.lastIndexOf(pat));
        if (p < 0) continue;
        if (Options & frWord) {
            const bool before = p == 0 || t[p - 1] == u' ';
            const bool after = p + pat.size() >= t.size() || t[p + pat.size()] == u' ';
            if (!before || !after) continue;
        }
        std::int64_t pos = 0;
        TextFromPos(base + p, y, pos);
        return pos;
    }
    return -1;
}

void TQvCustomMemo::ShowFindSelection(int nStart, int nLength)
{
    FFindScroll = true;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PosFromText(nStart, x0, y0);
    // The sum is made in 64 bits, so a large start and length cannot overflow an int.
    PosFromText(std::int64_t(nStart) + nLength, x1, y1);
    SetSelectionFields(x0, y0, x1, y1);
    if (FHexView) {
        FCurY = y1;
        FCurX = x1;
        if (FHexIntf) FHexIntf->HexMoveToMemoPos(true);
    } else {
        SetCurY(y1);
        SetCurX(x1);
        Invalidate();
    }
    FFindScroll = false;
}

// The line and column given are turned into those of the wrapped rows, then the length is walked
// off row by row to find the end.
void TQvCustomMemo::ShowFindSelection(int nLine, int nPosX, int nLen)
{
    FFindScroll = true;
    int x = nPosX, y = nLine;
    GetWrappedPos(x, y);
    const int n = LineCount();
    int row = y, col = x, rest = nLen, endX = -1, endY = -1;
    while (row >= 0 && row < n) {
        const int len = LineLength(row);
        if (col + rest <= len) {
            // A length that ends between the two characters of a break leaves a rest of -1, which
            // becomes column 0 of the next row.
            endX = std::max(0, col + rest);
            endY = row;
            break;
        }
        rest -= len - col;
        // A real line break counts as two characters and a soft wrap as none. From column 5 of a
        // row of 8, a length of 6 uses 3 characters and 2 for the break, so the match ends at
        // column 1 of the next row.
        if (row + 1 < n && !GetWrapped(row + 1)) rest -= 2;
        ++row;
        col = 0;
    }
    // A length past the end of the text ends the match at the end of the text.
    if (endY < 0) {
        endY = std::max(0, n - 1);
        endX = LineLength(endY);
    }
    SetSelectionFields(x, y, endX, endY);
    if (FHexView) {
        FCurY = endY;
        FCurX = endX;
        if (FHexIntf) FHexIntf->HexMoveToMemoPos(true);
    } else {
        SetCurY(endY);
        SetCurX(endX);
        FSelStartX = x;
        FSelStartY = y;
        ExpandSelection(true, false, true, true);
    }
    FFindScroll = false;
}

// The bar's search starts again from its starting point each time, so the match can change as the
// text grows.
void TQvCustomMemo::IncrementSearch(QObject*, bool& bFound)
{
    bFound = false;
    TQFindForm* bar = QvMemoFind::ActiveBar(FFindForm.data());
    if (!bar) {
        if (FFindForm) ClearSelection(true);
        return;
    }
    if (!bar->mStartFromCursor->isChecked()) {
        SetTextCursorValues(0, 0);
    } else if (CanCopy()) {
        // The caret goes back to the start of the last match. When "fo" was found at column 4, a
        // search for "foo" begins at 4 again and can keep the same place, where one from column 6
        // would miss it.
        SetTextCursorValues(std::min(FSelStartX, FSelEndX), std::min(FSelStartY, FSelEndY));
    }
    // A selection left in the caret's row would push FindText's window past it and hide a match at
    // the start.
    ClearSelection(true);
    const TQvFindOptions o = QvMemoFind::BarOptions(bar, frDownward);
    // The host shows what is being looked for while the bar searches (and takes it back when the bar closes).
    if (OnIncrementalChange) OnIncrementalChange(this, bar->FindText(), true);
    bFound = FindText(bar->FindText(), o, -1, -1, -1, -1, false);
    if (!bFound) {
        FindBeepNow();
        QvMemoFind::SetBoxColor(bar->txtFind, QvMemoFind::kNotFoundColor);
    }
}

// This goes on from the present match in either direction and, when the editor allows it, once
// more from the other end of the text.
void TQvCustomMemo::IncrementSearchNext(QObject*, bool bDown, bool& bFound)
{
    bFound = false;
    TQFindForm* bar = QvMemoFind::ActiveBar(FFindForm.data());
    if (!bar) {
        if (FFindForm) ClearSelection(true);
        return;
    }
    const int keepSX = FSelStartX, keepEX = FSelEndX, keepSY = FSelStartY;
    const TQvFindOptions o = QvMemoFind::BarOptions(bar, bDown ? frDownward : frUpward);
    bFound = FindText(bar->FindText(), o, -1, -1, -1, -1, false);
    if (bFound) return;
    bool again = false;
    if (FSearchContinue) {
        // An empty message means going on without asking. Otherwise the host's question comes
        // first, and the message box is used when there is none.
        if (FSearchContinueMessage.isEmpty()) {
            again = true;
        } else if (SearchContinueQuestion) {
            again = SearchContinueQuestion(FSearchContinueMessage);
        } else {
            QMessageBox box(QMessageBox::NoIcon, QString(), FSearchContinueMessage,
                            QMessageBox::Yes | QMessageBox::No, this);
            box.button(QMessageBox::Yes)->setText(MessageBoxTexts::Text(MessageBoxTexts::mbtYes));
            box.button(QMessageBox::No)->setText(MessageBoxTexts::Text(MessageBoxTexts::mbtNo));
            again = box.exec() == QMessageBox::Yes;
        }
    }
    if (again) {
        if (bDown) {
            SetCursor(0, 0, true);
        } else {
            // The lower limit of 0 keeps the row valid when there are no lines.
            const int last = std::max(0, LineCount() - 1);
            SetCursor(LineLength(last), last, true);
        }
        if (FSearchContinueBeep) FindBeepNow();
        // The second search runs once with the same options, so a text that does not occur ends
        // here with false instead of going round again.
        bFound = FindText(bar->FindText(), o, -1, -1, -1, -1, false);
    }
    if (!bFound) {
        FindBeepNow();
        QvMemoFind::SetBoxColor(bar->txtFind, QvMemoFind::kNotFoundColor);
        SetSelectionFields(keepSX, keepSY, keepEX, keepSY);
        Invalidate();
    }
}
