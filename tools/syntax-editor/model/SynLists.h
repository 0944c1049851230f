// The list pages' stored forms without widgets: which section a page edits, the word-list, completion and
// user-menu values cut into items and joined back, the picture characters, the picture sort, the clipboard forms,
// the declaration turn of the item dialog, the ASCII-only case changes and the checks of texts the stored forms
// cannot hold.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace SynLists {

// The section of a page of the outer page control (1 Keywords ... 5 TagComplete), empty on the other pages.
QString PageSection(int Page);
// Pages 1 and 2 keep their groups in the .syx document, 3 to 5 in the companion.
bool IsWordPage(int Page);
bool IsCompletionPage(int Page);

// One list item: its text and, on the user-menu and completion pages, its picture (image number and value).
struct TItem {
    QString Name;
    bool HasPicture = false;
    int Nr = -1;    // image number
    QString Value;  // description or code, line breaks as U+000C
    bool operator==(const TItem&) const = default;
};

constexpr int ImageCount = 29;
// The picture character's image number (0 for a character not in the table).
int CharToImageIndex(QChar Ch);
// The character of an image number; "l" for 0 and every number outside 1 to 28.
QChar ImageIndexToChar(int Index);
// An item with the picture of Ch.
TItem CreateItem(const QString& Name, QChar Ch, const QString& Value);
// The item dialog's picture captions, by image number.
QString ImageCaption(int Index);

// A group whose name begins with "#" holds one expression (never for an empty name).
bool IsExpressionGroup(const QString& Group);
// Word lists: pieces before each "|" (empty ones included) and a non-empty rest; an expression group's non-empty
// value is its only item.
QStringList SplitWords(const QString& Group, const QString& Value);
// Each item followed by "|"; Stored, the value the items replace, keeps its own end: one that had no last "|"
// (as the shipped definitions) is written without one, unless the last item is empty and needs it.
QString JoinWords(const QString& Group, const QStringList& Items, const QString& Stored = QString());
// The stored value with Items appended, a missing "|" put in between; the value's end stays as it was (no last
// "|" when it had none).
QString AppendWords(const QString& Value, const QStringList& Items);

// Completion values: entries separated by "##", references ("@name") stored by name alone.
QList<TItem> SplitCompletion(const QString& Value);
QString CompletionEntry(const TItem& Item, QChar PreviousChar = u'-');
QString JoinCompletion(const QList<TItem>& Items);
// The stored value with one entry appended, a missing last "##" put in first.
QString AppendCompletion(const QString& Value, const TItem& Item);

// A user-menu line ("1=name|code+c"; anything before the first "=" is ignored).
TItem SplitUserMenuLine(const QString& Line);
// The line without the "1=" key.
QString UserMenuLine(const TItem& Item);

// By picture number first and by name (case-insensitive) second; the sort is stable.
void SortListByImage(QList<TItem>& Items);
// Alphabetically without regard to case, stable.
void SortByName(QStringList& Items);
void SortByName(QList<TItem>& Items);

// ASCII-only case changes; Capitalize lowercases and then uppercases the first character.
QString AsciiUpper(const QString& S);
QString AsciiLower(const QString& S);
QString AsciiCapitalize(const QString& S);

// Clipboard text cut into lines at CR, LF or CR LF (a final line break gives no empty last line).
QStringList ClipboardLines(const QString& Text);
// Every word followed by CR LF.
QString WordsToClipboard(const QStringList& Words);
// Three lines per item: name, image number, value; each ended by CR LF.
QString ItemsToClipboard(const QList<TItem>& Items);
// The triples of a clipboard text: only whole triples are taken; a number line that is no whole decimal number
// ends the reading with ErrorLine set to its text (the triples before it stay). A number outside 0 to 28 gives 0.
struct TPasteResult {
    QList<TItem> Items;
    std::optional<QString> ErrorLine;
};
TPasteResult ItemsFromClipboard(const QString& Text);

// The item dialog's Ctrl+V turn of a pasted declaration: "function Foo(x): string;" -> "Foo(x): string: function".
QString TurnDeclaration(const QString& Text);

// The character a text holds that its stored form cannot (a null QChar when none):
QChar BadGroupNameChar(const QString& Name);        // "=", or ";" or "[" at the start
QChar BadWordChar(const QString& Group, const QString& Word);  // "|" outside "#" groups
QChar BadItemNameChar(const QString& Name, bool Completion);   // "|", on completion pages also "#"
QChar BadDescriptionChar(const QString& Description);          // "#" or "+"
QChar BadUserMenuNameChar(const QString& Name);                // ";" at the start, or "|"

}  // namespace SynLists
