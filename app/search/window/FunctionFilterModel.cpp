/*
 * Rows are positions in FShown, which holds ascending indexes into FEntries, so filtering moves
 * numbers and never the entries themselves. Both setters rebuild FShown between the model reset
 * calls, which makes an attached view drop its current index.
 */
#include "FunctionFilterModel.h"

void TFunctionFilterModel::SetEntries(QList<TFunctionListEntry> Entries)
{
    beginResetModel();
    FEntries = std::move(Entries);
    FFolded.clear();
    FFolded.reserve(FEntries.size());
    // Matches reads FFolded by entry index, so this list is rebuilt in step with FEntries before
    // any row is chosen.
    for (const TFunctionListEntry& E : FEntries)
        FFolded << E.Text.toCaseFolded();
    FShown.clear();
    FShown.reserve(FEntries.size());
    for (int I = 0; I < FEntries.size(); ++I)
        if (FFilter.isEmpty() || Matches(I))
            FShown << I;
    endResetModel();
}

void TFunctionFilterModel::SetFilter(const QString& Filter)
{
    if (Filter == FFilter)
        return;
    const QString Folded = Filter.toCaseFolded();
    // A filter that only grew can match no row the old one left out.
    const bool Narrowing = !FFilter.isEmpty() && Folded.contains(FFoldedFilter);
    beginResetModel();
    FFilter = Filter;
    FFoldedFilter = Folded;
    // Going from "in" to "main" tests just the rows already holding "in"; going from "main" to
    // "man" starts over from all entries.
    if (Narrowing) {
        QList<int> Kept;
        Kept.reserve(FShown.size());
        for (int I : FShown)
            if (Matches(I))
                Kept << I;
        FShown = std::move(Kept);
    } else {
        FShown.clear();
        for (int I = 0; I < FEntries.size(); ++I)
            if (Filter.isEmpty() || Matches(I))
                FShown << I;
    }
    endResetModel();
}

const TFunctionListEntry* TFunctionFilterModel::EntryAt(int Row) const
{
    // The pointer leads into FEntries and holds until the next SetEntries.
    return Row >= 0 && Row < FShown.size() ? &FEntries[FShown[Row]] : nullptr;
}

int TFunctionFilterModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FShown.size());
}

QVariant TFunctionFilterModel::data(const QModelIndex& Index, int Role) const
{
    const TFunctionListEntry* E = EntryAt(Index.row());
    if (!E || (Role != Qt::DisplayRole && Role != Qt::ToolTipRole))
        return QVariant();
    return E->Text;
}
