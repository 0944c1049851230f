// The document fields of the status bar and the document marks on the tabs, worked out from an editor: the
// position field with the character at the caret, the character hint, the encoding field with its menu item,
// the modified field, the tab status mark's colour and place, and the file-type image of an extension.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

class TQvMemo;
class TQvMemoStrings;

namespace StatusFields {

// The code at the caret as the status fields read it: a code point (a surrogate pair gives its code point),
// -1 for none, -13 a lone CR, -10 a lone LF, -20 CR LF. Reads the row in place: no copy of a long line.
int CodeAtCaret(const TQvMemo& Memo);

// The visual column (from 1, tabs expanded) of the caret. A long line is walked only from the previous
// answer on the same row, so moving along a 20 MB line does not count it from its start every time.
struct TColumnCache {
    const void* Store = nullptr;
    const void* Text = nullptr;
    int Row = -1, Length = -1, TabSize = 0;
    int X = 0, Col = 0;      // the column (from 0) before character X
    bool TabsBefore = false;  // a tab lies before X
};
int CaretColumn(const TQvMemo& Memo, int Row, int X, TColumnCache& Cache);

// The character as the position field and the hint show it (display symbol of a control character, the
// document's code page for 7-bit documents, the hex view's tables).
QString DisplayChar(const TQvMemo& Memo, int Code);

// The position field: "Ln 12, Col 5 A ($41=65)", with the selection when DisplaySelection; Line and Column are
// the words of the interface language.
QString PositionText(const TQvMemo& Memo, bool DisplaySelection, TColumnCache& Cache,
                     const QString& Line = QStringLiteral("Ln"), const QString& Column = QStringLiteral("Col"));

// The character hint of the position panel. Texts by section and key with their English defaults; names by
// upper-case hexadecimal code ("000D"); ExtraText (the last replace result) is appended after a blank line.
using TTextLookup = std::function<QString(const char* Section, const char* Key, const char* Default)>;
QString CharacterHint(const TQvMemo& Memo, const TTextLookup& Text, const std::function<QString(const QString&)>& Name,
                      const QString& ExtraText);
// Four upper-case hexadecimal digits, five or six above FFFF.
QString CodeKey(int Code);

// The encoding field and the name of the Format > Encoding item to check.
struct TEncodingField {
    QString Text, MenuItem;
};
TEncodingField EncodingField(int CodePage, bool Bom, const QString& Name, const QString& NoBomText);

// Status mark colour of a tab, invalid for none: log file red, read-only grey, modified yellow, changed and
// saved green.
QColor TabStatusMarkColor(bool LogFile, bool ReadOnly, bool Modified, bool ModifiedAndSaved, bool ShowChanged,
                          bool ShowChangedSaved);
// The mark's rectangle (right and bottom exclusive) in a tab of rectangle R.
QRect TabStatusMarkRect(const QRect& R, int TabHeight, bool CloseButton, bool Active, bool BottomTabs);
// The frame of the mark: the colour with its lightness (0-240 scale) lowered by 50.
QColor TabStatusMarkFrame(const QColor& Color);

// Image index of an extension with its dot (case-sensitive), 5 for archives and programs, else 0.
int GetFileTypeImageIndex(const QString& Ext);

// The new path of a rename: the answer with the old extension when it has none (in the tab version a final
// "." dropped), in the old folder. Empty when the answer is empty or the old path itself.
QString RenameTarget(const QString& OldPath, const QString& Answer, bool TabVersion);

}  // namespace StatusFields
