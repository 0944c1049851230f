/*
 * Keeps the entries of the search fields in step with the settings file. Loading splits a stored
 * value into pieces and appends them to a combo box; saving first adds the field's current text,
 * then joins the captions back into one value. Changes to the entries run through one helper that
 * restores the edit text and cursor, because the user may be typing in the field meanwhile. The
 * number of favourites is not stored here: callers pass it in, and it marks where the history part
 * of a find field begins.
 */
#include "SearchHistory.h"

#include "SearchTextForms.h"
#include "common/QvIniFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace SearchHistory_cpp {
// Held inside a function so that it exists at its first use, whatever the order of static
// initialisation. Empty until a provider is set.
std::function<QIcon(int)>& Provider()
{
    static std::function<QIcon(int)> P;
    return P;
}

QIcon StandInIcon(int ImageIndex)
{
    // A star for a favourite, a clock-like ring for a history entry.
    QPixmap Pixmap(16, 16);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setRenderHint(QPainter::Antialiasing);
    if (ImageIndex == SearchHistory::FavoriteImage) {
        Painter.setPen(QColor(0xB0, 0x80, 0x00));
        Painter.setBrush(QColor(0xF0, 0xC0, 0x20));
        const QPointF Star[] = {{8, 1}, {10, 6}, {15, 6}, {11, 9.5}, {12.5, 15}, {8, 11.5}, {3.5, 15}, {5, 9.5}, {1, 6}, {6, 6}};
        Painter.drawPolygon(Star, 10);
    } else {
        Painter.setPen(QPen(QColor(0x50, 0x70, 0xA0), 1.5));
        Painter.drawEllipse(QRectF(2, 2, 12, 12));
        Painter.drawLine(QPointF(8, 8), QPointF(8, 4));
        Painter.drawLine(QPointF(8, 8), QPointF(11, 8));
    }
    return QIcon(Pixmap);
}

// Runs Change with the combo box's signals blocked, so its listeners see neither the passing index
// nor the passing text. Clearing the index also clears the edit text, so the text has to be set
// after it; setting the text moves the cursor to the end, so the cursor comes last.
void KeepEditText(QComboBox& Combo, const std::function<void()>& Change)
{
    // Inserting into or removing from an editable combo may replace its edit text; the field keeps what it shows.
    const QString Text = Combo.currentText();
    const int Cursor = Combo.lineEdit() ? Combo.lineEdit()->cursorPosition() : 0;
    {
        const QSignalBlocker Blocker(&Combo);
        Change();
        Combo.setCurrentIndex(-1);
        Combo.setEditText(Text);
    }
    if (Combo.lineEdit())
        Combo.lineEdit()->setCursorPosition(Cursor);
}
}  // namespace SearchHistory_cpp

using namespace SearchHistory;

QIcon SearchEntryIcon(int ImageIndex)
{
    if (SearchHistory_cpp::Provider())
        return SearchHistory_cpp::Provider()(ImageIndex);
    static const QIcon Favorite = SearchHistory_cpp::StandInIcon(FavoriteImage);
    static const QIcon History = SearchHistory_cpp::StandInIcon(HistoryImage);
    return ImageIndex == FavoriteImage ? Favorite : History;
}

// Entries receive their icon when they are inserted, so those already listed keep the old one
// after a change of provider.
void SetSearchEntryIconProvider(std::function<QIcon(int)> Provider)
{
    SearchHistory_cpp::Provider() = std::move(Provider);
}

// With "|" as separator, "a|b" + U+0007 + "c" gives "a" and "b|c". U+0007 is turned back after the
// split; done earlier, the restored bar would cut the entry in two.
QStringList SplitHistoryValue(const QString& Value, bool FormFeed, bool Convert)
{
    const QString V = Convert ? StoredToDisplay(Value) : Value;
    QStringList Pieces = V.split(FormFeed ? QChar(u'\f') : QChar(u'|'), Qt::SkipEmptyParts);
    if (!FormFeed)
        for (QString& P : Pieces)
            P.replace(QChar(0x07), QChar(u'|'));
    return Pieces;
}

// Limit 2 on x, y, z gives x, form feed, y, form feed. The empty piece behind the last form feed
// is dropped again by SplitHistoryValue. Limit 0 gives an empty value.
QString JoinHistoryValue(const QStringList& Entries, int Limit, bool Convert)
{
    QString V;
    const int N = Limit < 0 ? Entries.size() : qMin(Limit, int(Entries.size()));
    for (int I = 0; I < N; ++I)
        V += Entries[I] + QChar(u'\f');
    return Convert ? DisplayToStored(V) : V;
}

int HistoryLimit(TCustomIniFile& Ini)
{
    bool Ok = false;
    const int N = Ini.ReadString(QStringLiteral("Search"), QStringLiteral("FindHistoryMax"), QStringLiteral("10"))
                      .trimmed()
                      .toInt(&Ok, 10);
    // "25" gives 25 and "0" stays 0, which stores an empty list. "-1" falls back to 10, since
    // JoinHistoryValue would take a negative limit as "all".
    return Ok && N >= 0 ? N : 10;
}

QStringList ReadFavorites(TCustomIniFile& Ini)
{
    return Ini.ReadString(FavoritesSection, FavoritesKey, QString()).split(QChar(u'\f'), Qt::SkipEmptyParts);
}

// Written without a limit and without conversion, matching ReadFavorites, which converts nothing
// either.
void WriteFavorites(TCustomIniFile& Ini, const QStringList& Favorites)
{
    Ini.WriteString(FavoritesSection, FavoritesKey, JoinHistoryValue(Favorites, -1, false));
}

QStringList ComboCaptions(const QComboBox& Combo)
{
    QStringList L;
    for (int I = 0; I < Combo.count(); ++I)
        L << Combo.itemText(I);
    return L;
}

int IndexOfComboItem(const QComboBox& Combo, const QString& Text)
{
    if (Text.isEmpty())
        return -1;
    for (int I = 0; I < Combo.count(); ++I)
        if (Combo.itemText(I) == Text)
            return I;
    return -1;
}

int IndexOfComboItemNoCase(const QComboBox& Combo, const QString& Text)
{
    if (Text.isEmpty())
        return -1;
    for (int I = 0; I < Combo.count(); ++I)
        if (Combo.itemText(I).compare(Text, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

// An index outside the list is moved to its nearest end. The second bound uses the count after the
// insertion: with 3 entries and Index 9 the entry goes in at 3, the count becomes 4, and the image
// is set on entry 3 too.
void InsertComboEntry(QComboBox& Combo, int Index, const QString& Caption, int ImageIndex)
{
    SearchHistory_cpp::KeepEditText(Combo, [&] {
        Combo.insertItem(qBound(0, Index, Combo.count()), SearchEntryIcon(ImageIndex), Caption);
        Combo.setItemData(qBound(0, Index, Combo.count() - 1), ImageIndex, ImageRole);
    });
}

void RemoveComboEntry(QComboBox& Combo, int Index)
{
    if (Index < 0 || Index >= Combo.count())
        return;
    SearchHistory_cpp::KeepEditText(Combo, [&] { Combo.removeItem(Index); });
}

// A favourite with the same text counts as listed, so it gets no second entry in the history part.
// A listed text keeps its position here; MoveToTop is what moves it.
void AddToComboMRU(QComboBox& Combo, int FavoritesCount, bool ReplaceCombo)
{
    const QString Text = Combo.currentText();
    if (Text.isEmpty() || IndexOfComboItem(Combo, Text) >= 0)
        return;
    InsertComboEntry(Combo, ReplaceCombo ? 0 : FavoritesCount, Text, HistoryImage);
}

void MoveToTop(QComboBox& Combo, int FavoritesCount, bool ReplaceCombo)
{
    const int First = ReplaceCombo ? 0 : FavoritesCount;
    const QString Text = Combo.currentText();
    const int I = IndexOfComboItem(Combo, Text);
    if (I < 0 || I < First)
        return;
    // The entry lies at or behind First, so taking it out does not shift First. With 2 favourites,
    // an entry at 5 is removed and put back at 2.
    RemoveComboEntry(Combo, I);
    InsertComboEntry(Combo, First, Text, HistoryImage);
    Combo.setEditText(Text);
}

// Deleting by Highlighted leaves the edit text alone. Without it the edit text is emptied even
// when no entry matched. An answer below the number of favourites means a favourite went, so the
// caller's count is then one too high.
int DeleteComboItem(QComboBox& Combo, const QString& Text, int Highlighted)
{
    if (Highlighted >= 0 && Highlighted < Combo.count()) {
        RemoveComboEntry(Combo, Highlighted);
        return Highlighted;
    }
    const int I = IndexOfComboItem(Combo, Text);
    if (I >= 0)
        RemoveComboEntry(Combo, I);
    Combo.setEditText(QString());
    return I;
}

void LoadComboHistory(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& Key,
                      bool FormFeed)
{
    // Each piece is compared with the pieces added before it, so duplicates within the stored
    // value are dropped as well, and the stored order is kept. Entries already in the field stay.
    for (const QString& P : SplitHistoryValue(Ini.ReadString(Section, Key, QString()), FormFeed, true))
        if (IndexOfComboItem(Combo, P) < 0)
            InsertComboEntry(Combo, Combo.count(), P, HistoryImage);
}

// These entries get neither an icon nor an image index. With SkipListed false, duplicates are
// added too.
void LoadComboPlainList(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& Key,
                        bool FormFeed, bool SkipListed)
{
    for (const QString& P : SplitHistoryValue(Ini.ReadString(Section, Key, QString()), FormFeed, false))
        if (!SkipListed || IndexOfComboItemNoCase(Combo, P) < 0)
            SearchHistory_cpp::KeepEditText(Combo, [&] { Combo.addItem(P); });
}

void SaveComboHistory(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& ListKey,
                      const QString& LastKey, int FavoritesCount, bool ReplaceCombo, int Limit)
{
    // The text has to be listed before the captions are collected, or the value written below
    // would lack it. The captions include the favourites of a find field, which count towards
    // Limit: 2 favourites and Limit 10 leave room for 8 history entries.
    AddToComboMRU(Combo, FavoritesCount, ReplaceCombo);
    Ini.WriteString(Section, ListKey, JoinHistoryValue(ComboCaptions(Combo), Limit, true));
    if (!LastKey.isEmpty())
        Ini.WriteString(Section, LastKey, DisplayToStored(Combo.currentText()));
}

// The new text goes in at 0, so a limit of 1 or more keeps it. A text that differs from an entry
// in letter case alone leaves that entry as it is.
void SaveComboPlainList(QComboBox& Combo, TCustomIniFile& Ini, const QString& Section, const QString& Key, int Limit)
{
    const QString Text = Combo.currentText();
    if (!Text.isEmpty() && IndexOfComboItemNoCase(Combo, Text) < 0)
        SearchHistory_cpp::KeepEditText(Combo, [&] { Combo.insertItem(0, Text); });
    Ini.WriteString(Section, Key, JoinHistoryValue(ComboCaptions(Combo), Limit, false));
}

// Count is both the number done and the next position. For favourites a, b and a field x, b, a: a
// moves to 0, giving a, x, b; then b moves to 1, giving a, b, x; the answer is 2. Removing before
// inserting keeps a former history entry from showing twice.
int LoadFavoritesInto(const QList<QComboBox*>& FindCombos, const QStringList& Favorites)
{
    int Count = 0;
    for (const QString& F : Favorites) {
        for (QComboBox* C : FindCombos) {
            const int I = IndexOfComboItem(*C, F);
            if (I >= 0)
                RemoveComboEntry(*C, I);
            InsertComboEntry(*C, Count, F, FavoriteImage);
        }
        ++Count;
    }
    return Count;
}
