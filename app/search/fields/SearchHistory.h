// The stored search histories and favourites, and the entries of a find or replace field. A field is an editable
// QComboBox whose entries carry an image index in SearchEntryImageRole: 203 a favourite, 195 a history entry. In
// a find field the first FavoritesCount entries are the favourites; replace fields hold history entries only.
// A list value is stored with every entry followed by a form feed; readers of older values split at "|" (where
// U+0007 stands for a "|" inside an entry) unless the owner's separator flag says form feed.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class TCustomIniFile;

namespace SearchHistory {
inline constexpr int FavoriteImage = 203;
inline constexpr int HistoryImage = 195;
inline constexpr int ImageRole = Qt::UserRole + 47;
inline const QString FavoritesSection = QStringLiteral("Find");
inline const QString FavoritesKey = QStringLiteral("Favorites");
}  // namespace SearchHistory

// The icon of image 203 or 195. The main window installs its toolbar image list here; until then stand-in icons
// drawn in code are used.
QIcon SearchEntryIcon(int ImageIndex);
void SetSearchEntryIconProvider(std::function<QIcon(int ImageIndex)> Provider);

// ---- list values
// Splits a stored value: at form feeds when FormFeed, else at "|" with U+0007 read as "|"; empty pieces dropped.
// Convert: the value is turned stored to display before splitting (find and replace lists; not folders, types).
QStringList SplitHistoryValue(const QString& Value, bool FormFeed, bool Convert);
// The first Limit entries (all when Limit < 0), each followed by a form feed; display to stored when Convert.
QString JoinHistoryValue(const QStringList& Entries, int Limit, bool Convert);
// [Search] FindHistoryMax as a decimal number; 10 when missing or no number.
int HistoryLimit(TCustomIniFile& Ini);

// ---- favourites: [Find] Favorites, display form, split at form feeds
QStringList ReadFavorites(TCustomIniFile& Ini);
void WriteFavorites(TCustomIniFile& Ini, const QStringList& Favorites);

// ---- entries of a field
QStringList ComboCaptions(const QComboBox& Combo);
// Index of the first entry whose caption equals Text exactly; -1 when none or when Text is empty.
int IndexOfComboItem(const QComboBox& Combo, const QString& Text);
// The same, ignoring letter case (folder and file-type fields).
int IndexOfComboItemNoCase(const QComboBox& Combo, const QString& Text);
void InsertComboEntry(QComboBox& Combo, int Index, const QString& Caption, int ImageIndex);
// Inserts/removes items without touching the edit text.
void RemoveComboEntry(QComboBox& Combo, int Index);
// A non-empty text not yet listed becomes a history entry: at 0 in a replace field, at FavoritesCount else.
void AddToComboMRU(QComboBox& Combo, int FavoritesCount, bool ReplaceCombo);
// The entry equal to the field's text moves to the first history position (0 or FavoritesCount); a favourite or
// an unlisted text stays where it is.
void MoveToTop(QComboBox& Combo, int FavoritesCount, bool ReplaceCombo);
// With a highlighted or selected entry (Highlighted >= 0) deletes that entry; else deletes the entry equal to
// Text, if any, and empties the field's text. Answers the index deleted, -1 when none.
int DeleteComboItem(QComboBox& Combo, const QString& Text, int Highlighted);

// ---- reading and writing a field's history
// Appends the pieces of [Section] Key that the field does not hold yet, as history entries.
void LoadComboHistory(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& Key,
                      bool FormFeed);
// Plain lists (folders, file types): appended as they are, no conversion.
void LoadComboPlainList(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& Key,
                        bool FormFeed, bool SkipListed);
// Puts the field's text into the history when not listed, then writes the first Limit captions to ListKey and
// the text (display to stored) to LastKey, when LastKey is not empty.
void SaveComboHistory(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& ListKey,
                      const QString& LastKey, int FavoritesCount, bool ReplaceCombo, int Limit);
// Folder and file-type fields: the text goes to the top when not listed (letter case ignored).
void SaveComboPlainList(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& Key, int Limit);
// Puts Favorites at the top of each field (an equal entry elsewhere is removed first); answers the new count.
int LoadFavoritesInto(const QList<QComboBox*>& FindCombos, const QStringList& Favorites);
