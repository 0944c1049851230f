// Text ranges, searches inside a row, small in-place row edits, selection length and the natural-order row sort.
// Rows count from 0; columns are 1-based character positions (0 when nothing is found), except the 0-based
// selection columns of SelectionLength.
#pragma once

#include "QvMemoTextRows.h"

#include <functional>

namespace QvTextRanges {

// The text from column startx of row starty to column endx of row endy (both included). Breaks are produced only
// before a first row (never in binary mode): LF with onlyLF, CR LF with onlyCRLF, otherwise the recorded kind
// (CR, LF, else CR LF; form feed for both or neither with hexTextData). Filler rows inside give nothing.
QString GetText(const TQvRowAccess& rows, int starty, int endy, int startx, int endx, bool binaryMode, bool onlyCRLF,
                bool hexTextData, bool onlyLF, bool columnMode = false);
QString GetText(const TQvRowAccess& rows);              // every break as CR LF
QString GetTextWithLinefeeds(const TQvRowAccess& rows); // every break as recorded

QString GetStringAt(const TQvRowAccess& rows, int line, int index, int len, bool trim);
QChar GetCharAt(const TQvRowAccess& rows, int line, int index);
QString GetTabExpanded(const TQvRowAccess& rows, int line, int tabSize);
bool IsLineBlank(const TQvRowAccess& rows, int line);
bool IsAnsiBetween(const TQvRowAccess& rows, int line, int ns, int ne);

int WPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index, bool wildcards);
int WNCPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index);
int WRPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index);
int WNCRPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index);
int WTextPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index, int max, bool lowerCase);

// (sub, row text, its length, index, var matched text, var position)
using TRegExFindEvent = std::function<void(const QString& sub, const QString& text, int len, int index, QString& sx,
                                           int& result)>;
int WRegexPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index, QString& sx,
                const TRegExFindEvent& onRegExFind);

// Row edits: text only, no notification, no attribute change.
int InsertAt(TQvRowEdit& rows, int line, const QString& s, int index);
int DeleteAt(TQvRowEdit& rows, int line, int index, int len);
void OverWriteAt(TQvRowEdit& rows, int line, const QString& s, int index);
void SetAt(TQvRowEdit& rows, int line, const QString& s);
void CopyLineTo(TQvRowEdit& rows, int sourceLine, int destLine);
QString RemoveTrailingBlanks(TQvRowEdit& rows, int line, bool spacesOnly);

struct TQvSelection {
    int SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0; // columns 0-based
    bool ColumnMode = false;
    bool BinaryMode = false;
    bool HexView = false;
    int HexSelectionLength = 0; // answered as it is in the hex view
    int SysTextType = QvText::Windows;
};
int SelectionLength(const TQvRowAccess& rows, const TQvSelection& sel, bool includeCRLF, bool realCRLF);

// Natural order: case-insensitive, runs of digits compared by value.
int NaturalCompare(QStringView a, QStringView b);
// a with its leading tabs, spaces and no-break spaces skipped against b (the pivot) trimmed of characters up to
// U+0020 at both ends and then of leading no-break spaces.
int CompareLinesNatural(QStringView a, QStringView b);
// Sorts rows first..last into ascending natural order; each row keeps its attribute. Not stable.
void QuickSortA(TQvRowEdit& rows, int first, int last);

} // namespace QvTextRanges
