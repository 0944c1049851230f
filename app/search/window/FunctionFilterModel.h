// The outline list of the go-to dialog: a model over the document's sorted outline that shows the entries whose
// text contains the filter (any letter case), in outline order. A list view shows only the rows on screen, so a
// keystroke costs one pass over the entries, and a filter that grows only looks at the rows already shown.
#pragma once

#include "SearchModalForm.h"

#include <QAbstractListModel>
#include <QList>

class TFunctionFilterModel : public QAbstractListModel {
public:
    explicit TFunctionFilterModel(QObject* Parent = nullptr) : QAbstractListModel(Parent) {}
    // The whole outline, already sorted; shown through the current filter.
    void SetEntries(QList<TFunctionListEntry> Entries);
    void SetFilter(const QString& Filter);
    const QString& Filter() const { return FFilter; }
    const QList<TFunctionListEntry>& Entries() const { return FEntries; }
    // The outline entry of a shown row; nil outside the rows.
    const TFunctionListEntry* EntryAt(int Row) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;

private:
    bool Matches(int Entry) const { return FFolded[Entry].contains(FFoldedFilter, Qt::CaseSensitive); }
    QList<TFunctionListEntry> FEntries;
    // Each entry's text case-folded once, so that a keystroke runs the fast exact search instead of folding
    // every character of every entry again.
    QStringList FFolded;
    QList<int> FShown;
    QString FFilter, FFoldedFilter;
};
