/*
 * Shows one long string as a read-only list of lines without keeping a string per line. TModel
 * holds the text and the offset where each line starts, and cuts a line out when the view asks for
 * it. SetText replaces both inside a model reset, and selecting and copying read from the same
 * text.
 */
#include "ListResultView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <algorithm>

class TListResultView::TModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    QString Text;
    std::vector<qsizetype> Starts;  // the start of every line

    // Starts is rebuilt from the LF positions: "a\r\nb" gives 0 and 3. A break at the very end
    // opens no further line, and empty text has no lines.
    void Set(const QString& Value)
    {
        beginResetModel();
        Text = Value;
        Starts.clear();
        for (qsizetype at = 0; at < Text.size();) {
            Starts.push_back(at);
            const qsizetype lf = Text.indexOf(QLatin1Char('\n'), at);
            at = lf < 0 ? Text.size() : lf + 1;
        }
        endResetModel();
    }
    QString Line(int Row) const
    {
        if (Row < 0 || Row >= int(Starts.size())) return {};
        const qsizetype start = Starts[Row];
        // A line runs up to the next start and then loses its trailing breaks: in "a\r\nb" row 0
        // spans 0 to 3 and is cut to "a".
        qsizetype end = Row + 1 < int(Starts.size()) ? Starts[Row + 1] : Text.size();
        while (end > start && (Text[end - 1] == QLatin1Char('\n') || Text[end - 1] == QLatin1Char('\r'))) --end;
        return Text.mid(start, end - start);
    }
    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : int(Starts.size()); }
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (Role == Qt::DisplayRole || Role == Qt::ToolTipRole) return Line(Index.row());
        return {};
    }
};

TListResultView::TListResultView(QWidget* Parent) : QListView(Parent), FModel(new TModel(this))
{
    setModel(FModel);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
}

void TListResultView::SetText(const QString& Text) { FModel->Set(Text); }
const QString& TListResultView::Text() const { return FModel->Text; }
int TListResultView::LineCount() const { return int(FModel->Starts.size()); }
QString TListResultView::Line(int Index) const { return FModel->Line(Index); }

QString TListResultView::SelectedText() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // With the whole list selected the text is taken as it stands, which saves sorting and joining
    // the rows.
    if (rows.size() == LineCount()) {
        QString all = FModel->Text;
        if (!all.isEmpty() && !all.endsWith(QLatin1Char('\n'))) all += QStringLiteral("\r\n");
        return all;
    }
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString out;
    for (const QModelIndex& i : rows) out += FModel->Line(i.row()) + QStringLiteral("\r\n");
    return out;
}

void TListResultView::CopySelection() const
{
    const QString text = SelectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TListResultView::keyPressEvent(QKeyEvent* Event)
{
    // Handled here because the base class would copy the current item alone.
    if (Event->matches(QKeySequence::Copy)) {
        CopySelection();
        Event->accept();
        return;
    }
    QListView::keyPressEvent(Event);
}
