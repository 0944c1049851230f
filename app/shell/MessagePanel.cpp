/*
 * Stores tool output as rows cut from one shared text buffer, shows it in a single-column table,
 * and hosts terminals in two side-by-side tab controls. The model changes its rows inside Qt's
 * begin/end calls and keeps the index of its longest row up to date; its change signals then make
 * the list refit its column from that one row. Every edit therefore has to settle the buffer, the
 * ranges and the longest index before it signals. Copy, delete and font actions go through hooks
 * or Qt's own clipboard and dialog. In the terminal half, tab changes, new pages and closed pages
 * all steer one guarded pointer to the current terminal.
 */
#include "MessagePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QHeaderView>
#include <QStyle>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDesignDpi = 96;
// Rounds to the nearest whole number: 10 points from 96 to 120 dpi is 12.5 and gives 13, and 13
// back from 120 to 96 is 10.4 and gives 10 again. A zero or negative From returns Value unchanged
// instead of dividing.
int Scale(int Value, int To, int From) { return From > 0 ? int(std::lround(double(Value) * To / From)) : Value; }
}  // namespace

// ---- the message list's rows

int TMessageListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : int(FRows.size()); }

QVariant TMessageListModel::data(const QModelIndex& Index, int Role) const {
    // Other roles get an invalid value, which leaves font, colour and alignment to the view's
    // defaults.
    if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::EditRole)) return QVariant();
    return Text(Index.row());
}

// A row outside the list gives an empty string, so callers may pass -1 for "no current row".
QString TMessageListModel::Text(int Row) const {
    if (Row < 0 || Row >= int(FRows.size())) return QString();
    const TRange& r = FRows[size_t(Row)];
    return FText.mid(r.Start, r.Length);
}

// With "abc" and "def" stored as "abcdef", setting row 1 to "xy" cuts the buffer to "abc" and
// makes it "abcxy". Setting row 0 to "Q" then appends, giving "abcxyQ" with row 0 at 5; the old
// "abc" stays as unused text until RemoveRows compacts the buffer.
void TMessageListModel::SetText(int Row, const QString& Text) {
    if (Row < 0 || Row >= int(FRows.size())) return;
    TRange& r = FRows[size_t(Row)];
    const qsizetype before = r.Length;
    // The last row, the one a running tool grows, is rewritten in place; any other takes new room at the end.
    if (r.Start + r.Length == FText.size()) FText.truncate(r.Start);
    r.Start = FText.size();
    // Must run before the new length is stored, because it subtracts the old one.
    FLive += Text.size() - r.Length;
    r.Length = Text.size();
    FText += Text;
    // Only a longest row that got shorter sends the search through all rows; a growing one stays the longest.
    if (Row == FLongest && Text.size() < before) FindLongest();
    else NoteLength(Row);
    // Sent last: the list answers dataChanged by measuring the longest row, so FLongest has to be
    // right by now.
    const QModelIndex at = index(Row);
    Q_EMIT dataChanged(at, at);
}

// Each string becomes exactly one row, even if it holds line breaks; AppendText is the one that
// splits.
void TMessageListModel::Append(const QStringList& Lines) {
    if (Lines.isEmpty()) return;
    const int first = int(FRows.size());
    // The last row number is inclusive: three lines added to five rows announce 5 to 7.
    beginInsertRows(QModelIndex(), first, first + int(Lines.size()) - 1);
    for (const QString& line : Lines) {
        FRows.push_back({FText.size(), line.size()});
        FText += line;
        FLive += line.size();
        NoteLength(int(FRows.size()) - 1);
    }
    endInsertRows();
}

void TMessageListModel::AppendText(const QString& Text) {
    if (Text.isEmpty()) return;
    const qsizetype breaks = Text.count(u'\n');
    // Has to match the number of rows added below, since the view is told it beforehand: "a\nb"
    // has one break and two rows, "a\nb\n" two breaks and two rows, "\n" alone one empty row.
    const qsizetype added = breaks + (Text.endsWith(u'\n') ? 0 : 1);
    const int first = int(FRows.size());
    beginInsertRows(QModelIndex(), first, first + int(added) - 1);
    // Taken before the text is joined on, as the row starts below are offsets into Text and need
    // this shift. The line breaks are stored too but belong to no row, so FText can be longer than
    // FLive without any removal.
    const qsizetype base = FText.size();
    // An empty list shares the text itself: no copy of a build's whole output.
    if (FText.isEmpty()) FText = Text;
    else FText += Text;
    // Room for the new rows at once, growing as the vector would, so that many small outputs stay linear.
    if (FRows.capacity() < FRows.size() + size_t(added)) FRows.reserve(std::max(FRows.size() + size_t(added), 2 * FRows.capacity()));
    // A plain walk: build lines are short, and a search call per line costs more than it saves.
    const auto* text = reinterpret_cast<const char16_t*>(Text.constData());
    const qsizetype size = Text.size();
    // Starts at -1 in an empty list so that even an empty first line becomes the longest row.
    qsizetype start = 0, longest = FLongest < 0 ? -1 : FRows[size_t(FLongest)].Length;
    const auto add = [&](qsizetype Length) {
        if (Length > longest) {
            longest = Length;
            // The size before the push is the index the new row is about to get.
            FLongest = int(FRows.size());
        }
        FRows.push_back({base + start, Length});
        FLive += Length;
    };
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != u'\n') continue;
        // For "ab\r\n" the break is at 3 and the length is 3 - 0 - 1 = 2. The i > start test keeps
        // an empty line from looking at the character before its own start, which at the very
        // beginning would lie outside the text.
        add(i - start - (i > start && text[i - 1] == u'\r' ? 1 : 0));
        start = i + 1;
    }
    // Text after the last break forms a row of its own; a CR at its end is kept, because no LF
    // followed it.
    if (start < size) add(size - start);
    endInsertRows();
}

// Both ends are clamped, so a range partly outside the list removes what exists, and RemoveRow(-1)
// becomes 0 to -1 and does nothing.
void TMessageListModel::RemoveRows(int First, int Last) {
    First = std::max(First, 0);
    Last = std::min(Last, int(FRows.size()) - 1);
    if (First > Last) return;
    beginRemoveRows(QModelIndex(), First, Last);
    for (int row = First; row <= Last; ++row) FLive -= FRows[size_t(row)].Length;
    FRows.erase(FRows.begin() + First, FRows.begin() + Last + 1);
    // The text of removed rows stays in the buffer until it is most of it: a list that keeps its newest rows
    // (the language servers' lines) would otherwise grow without end.
    if (FRows.empty()) {
        FText.clear();
        FLive = 0;
    } else {
        const qsizetype live = FLive;
        // Compacting copies all the live text, so it waits until the buffer exceeds twice that
        // plus a fixed allowance: with 100,000 live characters it happens above 265,536. Small
        // lists are thus not copied on every removal.
        if (FText.size() > 2 * live + 65536) {
            QString text;
            text.reserve(live);
            // Copies in row order and moves each start to its new place; the old start must be
            // read before it is overwritten.
            for (TRange& r : FRows) {
                const qsizetype start = text.size();
                text += QStringView(FText).mid(r.Start, r.Length);
                r.Start = start;
            }
            FText = std::move(text);
        }
    }
    // Removing rows 3 to 5 turns a longest row 8 into 5; a longest row 4 is gone and becomes -1,
    // which starts a full search. A longest row before First keeps its index.
    if (FLongest >= First) FLongest = FLongest > Last ? FLongest - (Last - First + 1) : -1;
    if (FLongest < 0) FindLongest();
    endRemoveRows();
}

// The reset makes the view forget its selection and current row as well, and modelReset refits the
// column.
void TMessageListModel::Clear() {
    beginResetModel();
    FText = QString();
    FRows = {};
    FLive = 0;
    FLongest = -1;
    endResetModel();
}

// Only a strictly longer row takes over, so a pass from the top keeps the first of equal rows.
void TMessageListModel::NoteLength(int Row) {
    if (FLongest < 0 || FRows[size_t(Row)].Length > FRows[size_t(FLongest)].Length) FLongest = Row;
}

void TMessageListModel::FindLongest() {
    FLongest = -1;
    for (int row = 0; row < int(FRows.size()); ++row) NoteLength(row);
}

// ---- the message list

TMessageListBox::TMessageListBox(QWidget* Parent) : QTableView(Parent) {
    setObjectName(QStringLiteral("MessageListBox"));
    FModel = new TMessageListModel(this);
    setModel(FModel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Rows take the header's default size instead of being measured one by one; FitRowHeight sets
    // that size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    FitRowHeight();
    // These signals arrive after the model's end calls, when LongestRow already describes the new
    // rows.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FModel, signal, this, [this] { FitColumn(); });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FitColumn(); });
    connect(FModel, &QAbstractItemModel::dataChanged, this, [this] { FitColumn(); });
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("ElPopMessageMenu"));
    QAction* copy = FPopup->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("MessageCopy"));
    connect(copy, &QAction::triggered, this, [this] { MessageCopyClick(); });
    QAction* clearItem = FPopup->addAction(QStringLiteral("Clear"));
    clearItem->setObjectName(QStringLiteral("MessageClear"));
    connect(clearItem, &QAction::triggered, this, [this] { MessageClearClick(); });
    FPopup->addSeparator();
    QAction* font = FPopup->addAction(QStringLiteral("Set font..."));
    font->setObjectName(QStringLiteral("MessageFont"));
    connect(font, &QAction::triggered, this, [this] {
        // The resolution is read at each click, so a window moved to another monitor uses that
        // monitor's value.
        const QScreen* s = screen();
        MessageFontClick(s ? int(std::lround(s->logicalDotsPerInch())) : kDesignDpi);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll areas report this position in viewport coordinates, hence the mapping through the
    // viewport.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { FPopup->popup(viewport()->mapToGlobal(At)); });
}

void TMessageListBox::setCurrentRow(int Row, QItemSelectionModel::SelectionFlags Command) {
    // The scroll ranges first: rows just added are otherwise beyond them, and the scroll to the new current row
    // would stop at the old end.
    updateGeometries();
    const QModelIndex at = FModel->index(Row);
    // Goes to the selection model directly because the view's own setCurrentIndex takes no
    // selection flags.
    selectionModel()->setCurrentIndex(at, Command);
    if (at.isValid()) scrollTo(at);
}

bool TMessageListBox::IsRowSelected(int Row) const { return selectionModel()->isSelected(FModel->index(Row)); }

void TMessageListBox::SetRowSelected(int Row, bool Selected) {
    selectionModel()->select(FModel->index(Row), Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// Ascending and without duplicates, whatever order the rows were selected in. Copying needs this
// for list order, and the Delete key for finding runs of neighbouring rows.
std::vector<int> TMessageListBox::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Every row adds a CR LF, so one selected blank line still gives "\r\n". An empty result therefore
// means that nothing is selected, which is what CopyText tests for.
QString TMessageListBox::SelectedText() const {
    QString text;
    for (int row : SelectedRows()) text += FModel->Text(row) + QStringLiteral("\r\n");
    return text;
}

QString TMessageListBox::CopyText() const {
    const int current = currentRow();
    if (current < 0 || current >= count()) return QString();
    const QString selected = SelectedText();
    return selected.isEmpty() ? FModel->Text(current) + QStringLiteral("\r\n") : selected;
}

void TMessageListBox::PutText(const QString& Text) {
    if (OnPutClipboardText) OnPutClipboardText(Text);
    else QApplication::clipboard()->setText(Text);
}

void TMessageListBox::MessageCopyClick() {
    const QString text = CopyText();
    if (!text.isEmpty()) PutText(text);
}

// The dialog works with the size at 96 dpi: at 120 dpi a shown size of 15 is offered as 12, and a
// confirmed 12 is set as 15. On Cancel the list's font stays as it was, and that font's values are
// what gets stored.
void TMessageListBox::MessageFontClick(int Dpi) {
    QFont shown = font();
    QFont preset = shown;
    preset.setPointSize(Scale(shown.pointSize(), kDesignDpi, Dpi));
    bool ok = false;
    if (OnFontDialog) {
        ok = OnFontDialog(preset);
    } else {
        preset = QFontDialog::getFont(&ok, preset, this);
    }
    if (ok) {
        QFont chosen = preset;
        // Kept at 1 or more, as QFont does not accept a point size of zero or less.
        chosen.setPointSize(std::max(1, Scale(preset.pointSize(), Dpi, kDesignDpi)));
        setFont(chosen);
        viewport()->update();
    }
    // Written whether confirmed or not.
    if (OnStoreFont) OnStoreFont(font().family(), Scale(font().pointSize(), kDesignDpi, Dpi));
}

void TMessageListBox::ApplyStoredFont(const QString& Name, int DesignSize, int Dpi) {
    QFont f = font();
    f.setFamily(Name);
    f.setPointSize(std::max(1, Scale(DesignSize, Dpi, kDesignDpi)));
    // An unchanged font is not set again, which spares a needless refit through changeEvent.
    if (f != font()) setFont(f);
}

// A line's height in the list's font, as a list view gives its rows.
void TMessageListBox::FitRowHeight() {
    // The style's minimum section size could be higher than a small font's line, so it is lowered
    // before the height is set.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
}

// Measures just the model's longest row, so the cost does not grow with the list. If that row
// needs 900 pixels in a 600-pixel viewport the column is 900 wide and scrolls; if it needs 200,
// the column fills the 600.
void TMessageListBox::FitColumn() {
    const int longest = FModel->LongestRow();
    // The delegate's text margins on both sides, and the focus frame.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    const int text = longest < 0 ? 0 : fontMetrics().horizontalAdvance(FModel->Text(longest)) + margin;
    horizontalHeader()->resizeSection(0, std::max(text, viewport()->width()));
}

void TMessageListBox::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange) {
        // A font change alters both the line height and the text width, and the model sends no
        // signal for it.
        FitRowHeight();
        FitColumn();
    }
    QTableView::changeEvent(Event);
}

void TMessageListBox::resizeEvent(QResizeEvent* Event) {
    QTableView::resizeEvent(Event);
    // The viewport's width is the column's lower limit, so a resized list needs a new fit even
    // with the same rows.
    FitColumn();
}

bool TMessageListBox::event(QEvent* Event) {
    // The list's own keys win over the window's shortcuts while it has the focus.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Masking drops the keypad flag, so Delete on the numeric keypad counts as a plain Delete.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if ((mods == Qt::ControlModifier && (key->key() == Qt::Key_C || key->key() == Qt::Key_A)) ||
            (mods == Qt::NoModifier && key->key() == Qt::Key_Delete)) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which
            // keyPressEvent then handles.
            Event->accept();
            return true;
        }
    }
    return QTableView::event(Event);
}

void TMessageListBox::keyPressEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers mods = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_C) {
        // The press copies selected rows only. The release of Ctrl+C goes through
        // MessageCopyClick, which falls back to the current line when nothing is selected.
        const QString text = SelectedText();
        if (!text.isEmpty()) PutText(text);
        Event->accept();
        return;
    }
    if (mods == Qt::NoModifier && Event->key() == Qt::Key_Delete) {
        // From the end, a run of neighbouring rows at a time.
        const std::vector<int> rows = SelectedRows();
        // With rows 2, 3, 4 and 7 selected, this removes 7 first and then 2 to 4. Going from the
        // end keeps the remaining row numbers valid, and each run costs one model change instead
        // of one per row.
        for (size_t end = rows.size(); end > 0;) {
            size_t begin = end - 1;
            while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
            FModel->RemoveRows(rows[begin], rows[end - 1]);
            end = begin;
        }
        Event->accept();
        return;
    }
    // Ctrl+A selects on the key's press as well as its release: a user who lets go of Ctrl first releases A
    // without it.
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_A) {
        selectAll();
        Event->accept();
        return;
    }
    QTableView::keyPressEvent(Event);
}

void TMessageListBox::keyReleaseEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers mods = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_A) {
        selectAll();
        Event->accept();
        return;
    }
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_C) {
        MessageCopyClick();
        Event->accept();
        return;
    }
    QTableView::keyReleaseEvent(Event);
}

// ---- terminals

TTerminalPanel::TTerminalPanel(QWidget* Parent) : QWidget(Parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ElPageControlTerminalLeft = new QTabWidget(this);
    ElPageControlTerminalLeft->setObjectName(QStringLiteral("ElPageControlTerminalLeft"));
    ElPageControlTerminalLeft->setProperty("Tag", 1);
    ElPageControlTerminalLeft->setTabPosition(QTabWidget::East);
    ElPageControlTerminalRight = new QTabWidget(this);
    ElPageControlTerminalRight->setObjectName(QStringLiteral("ElPageControlTerminalRight"));
    ElPageControlTerminalRight->setProperty("Tag", 2);
    ElPageControlTerminalRight->setTabPosition(QTabWidget::East);
    ElPageControlTerminalRight->setTabsClosable(true);
    // Hidden explicitly, so isHidden answers for this control alone, even while the whole panel is
    // not shown. CreateCmdPromptForm and PanelCmdPromptResize rely on that.
    ElPageControlTerminalRight->hide();
    layout->addWidget(ElPageControlTerminalLeft, 1);
    layout->addWidget(ElPageControlTerminalRight);
    connect(ElPageControlTerminalLeft, &QTabWidget::currentChanged, this, [this] { ElPageControlTerminalLeftChange(); });
    connect(ElPageControlTerminalRight, &QTabWidget::currentChanged, this, [this] { ElPageControlTerminalRightChange(); });
    connect(ElPageControlTerminalRight, &QTabWidget::tabCloseRequested, this, [this](int Index) { CloseRightTab(Index); });
}

// Looks only at the page's direct children. An index out of range, a page without a terminal or a
// null control gives null, so callers can pass currentIndex() even when there are no tabs.
TTerminalWidget* TTerminalPanel::TerminalOf(QTabWidget* PageControl, int Index) {
    QWidget* page = PageControl && Index >= 0 ? PageControl->widget(Index) : nullptr;
    if (!page) return nullptr;
    for (QObject* o : page->children())
        if (auto* t = qobject_cast<TTerminalWidget*>(o)) return t;
    return nullptr;
}

TTerminalWidget* TTerminalPanel::CreateCmdPromptForm(QTabWidget* PageControl, TTerminalWidget::TTerminalType Type,
                                                     const QString& Caption) {
    if (!PageControl) return nullptr;
    if (PageControl->isHidden()) PageControl->show();
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The hook may decline by returning null; the page, not yet in any tab control, is then
    // deleted here.
    TTerminalWidget* terminal = OnCreateTerminal ? OnCreateTerminal(Type, page) : new TTerminalWidget(Type, page);
    if (!terminal) {
        delete page;
        return nullptr;
    }
    // Whatever parent the hook gave it, the terminal must be a direct child of the page, or
    // TerminalOf would not find it.
    terminal->setParent(page);
    terminal->FTerminalType = Type;
    layout->addWidget(terminal);
    // Adding a first tab or switching to a later one runs the change handler, which calls into the
    // terminal. FCurrent names the new terminal during those calls and is set again afterwards, so
    // it holds on return whatever they changed.
    FCurrent = terminal;
    const int index = PageControl->addTab(page, Caption);
    PageControl->setCurrentIndex(index);
    FCurrent = terminal;
    PanelCmdPromptResize();
    return terminal;
}

void TTerminalPanel::RequestTerminalFocus() {
    // FCurrent turns null by itself when its terminal is destroyed; the left control's open tab
    // then stands in.
    TTerminalWidget* t = FCurrent ? FCurrent.data() : TerminalOf(ElPageControlTerminalLeft, ElPageControlTerminalLeft->currentIndex());
    if (t) t->RequestFocus();
}

void TTerminalPanel::ElPageControlTerminalLeftChange() {
    // A page without a terminal leaves the current terminal as it was.
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalLeft, ElPageControlTerminalLeft->currentIndex())) {
        FCurrent = t;
        t->SetMemoFocus();
    }
}

void TTerminalPanel::ElPageControlTerminalRightChange() {
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalRight, ElPageControlTerminalRight->currentIndex())) {
        FCurrent = t;
        t->SetMemoFocus();
        return;
    }
    // Only an empty right control hands over to the left one; a right page that merely lacks a
    // terminal changes nothing.
    if (ElPageControlTerminalRight->count() == 0)
        if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalLeft, ElPageControlTerminalLeft->currentIndex())) {
            FCurrent = t;
            t->SetMemoFocus();
        }
}

void TTerminalPanel::CloseRightTab(int Index) {
    QWidget* page = ElPageControlTerminalRight->widget(Index);
    if (!page) return;
    // Done while the page is still in the control, since TerminalOf finds the terminal by its tab
    // index.
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalRight, Index)) t->CloseTerminal();
    const bool last = ElPageControlTerminalRight->count() == 1;
    // Hidden before the last page goes, so that the change handler finds the control empty.
    if (last) ElPageControlTerminalRight->hide();
    // removeTab takes the page out without deleting it, so the page is released separately, once
    // control is back in the event loop.
    ElPageControlTerminalRight->removeTab(Index);
    page->deleteLater();
    // The closed terminal still exists until the deferred delete, so FCurrent would go on pointing
    // to it; this moves it to the left control's terminal, if there is one.
    if (last) ElPageControlTerminalRightChange();
    PanelCmdPromptResize();
}

void TTerminalPanel::PanelCmdPromptResize() {
    // A panel 901 wide gives the right control 450, and the left one stretches over the rest.
    // While the right control is hidden the left keeps the full width.
    if (!ElPageControlTerminalRight->isHidden()) ElPageControlTerminalRight->setFixedWidth(width() / 2);
}

void TTerminalPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PanelCmdPromptResize();
}

void TTerminalPanel::UpdateTerminalLanguage() {
    for (QTabWidget* pc : {ElPageControlTerminalRight, ElPageControlTerminalLeft})
        for (int i = 0; i < pc->count(); ++i)
            if (TTerminalWidget* t = TerminalOf(pc, i)) t->SetLanguage();
}

void TTerminalPanel::CloseTerminalForms() {
    for (QTabWidget* pc : {ElPageControlTerminalRight, ElPageControlTerminalLeft})
        for (int i = 0; i < pc->count(); ++i)
            if (TTerminalWidget* t = TerminalOf(pc, i)) t->CloseTerminal();
    // The pages and their widgets stay in the tabs, so the guarded pointer would not clear by
    // itself.
    FCurrent = nullptr;
}

void TTerminalPanel::SaveTerminalSettings() {
    // The first left tab alone supplies the settings; without a terminal there, nothing is saved.
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalLeft, 0)) t->SaveSettings();
}
