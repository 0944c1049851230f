/*
 * Holds two dialogs: the word count of an editor and the statistics of a column. The word count
 * runs through Count, which fills the totals shortly after the window first appears and the word
 * table only when asked; both are then copied as text from what the window shows. The table's rows
 * live in TWordTableModel, which the view reads and the header clicks sort. The column dialog
 * calculates nothing: it shows the figures it is given and builds its copy from its labels. In
 * both, copying hands the text to OnCopy and does nothing while that is unset.
 */
#include "WordCountForm.h"

#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Text, then blanks up to Width (a longer text gets none).
QString WcPad(const QString& S, int Width) { return S.size() >= Width ? S : S + QString(Width - S.size(), u' '); }

// Zeros go first, then a mark left at the end: "12.50" becomes "12.5", and "10.00" becomes "10."
// and then "10". The mark stops the loop, so the zero of 10 itself stays.
QString WcShare(double Value) {
    // "0.##": at most two decimals, no trailing zeros, the user's decimal mark.
    QString s = QLocale().toString(Value, 'f', 2);
    const QChar dp = QLocale().decimalPoint().at(0);
    if (s.contains(dp)) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(dp)) s.chop(1);
    }
    return s;
}

}  // namespace

// ---- the word table

QVariant TWordTableModel::data(const QModelIndex& Index, int Role) const {
    // The row test covers an index made before the rows were replaced by fewer.
    if (!Index.isValid() || Index.row() >= Rows.size()) return {};
    const TRow& r = Rows[Index.row()];
    if (Role == Qt::DisplayRole) {
        switch (Index.column()) {
        case 0: return r.Word;
        case 1: return r.Share;
        default: return QString::number(r.Count);
        }
    }
    if (Role == Qt::TextAlignmentRole && Index.column() > 0) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TWordTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // A section without a text of its own gets the base class's header.
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section < Headers.size()) return Headers[Section];
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

void TWordTableModel::SetRows(QVector<TRow> NewRows) {
    // The reset tells the view to drop its indexes, selection included; swapping the rows without
    // it would leave the view with indexes into the old list.
    beginResetModel();
    Rows = std::move(NewRows);
    endResetModel();
}

// The sort is stable, so rows with equal keys keep the order they had. That is what leaves words
// of equal count in alphabetical order after AddWordsClick.
void TWordTableModel::SortBy(TWordSortType Order) {
    auto less = [Order](const TRow& a, const TRow& b) {
        switch (Order) {
        case TWordSortType::wsTextAsc: return a.Word < b.Word;
        case TWordSortType::wsTextDesc: return b.Word < a.Word;
        // ShareValue is the number behind the shown text; comparing the texts would put "12.5"
        // before "3".
        case TWordSortType::wsFreqAsc: return a.ShareValue < b.ShareValue;
        default: return a.Count > b.Count;
        }
    };
    beginResetModel();
    std::stable_sort(Rows.begin(), Rows.end(), less);
    endResetModel();
}

// ---- the word count window

QString TWordCountForm::T(const char* S, const char* K, const char* D) const {
    const QString d = QString::fromUtf8(D);
    return FText ? FText(QString::fromLatin1(S), QString::fromLatin1(K), d) : d;
}

TWordCountForm::TWordCountForm(const TToolText& Text, TCustomIniFile& Settings, TQvMemo* Memo, QWidget* Parent)
    : QDialog(Parent), FText(Text), FSettings(Settings), FMemo(Memo) {
    setObjectName(QStringLiteral("WordCountForm"));
    setWindowTitle(T("Misc", "156", "Word Count"));
    auto* top = new QVBoxLayout(this);
    ListView2 = new QTreeWidget(this);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setRootIsDecorated(false);
    ListView2->setHeaderLabels({T("Misc", "247", "Statistics"), T("Misc", "164", "Total"), T("Misc", "165", "Selection")});
    const QString rows[7] = {T("Misc", "157", ""), T("Misc", "158", ""), T("Misc", "159", ""), T("Misc", "160", ""),
                             T("Misc", "161", ""), T("Misc", "162", ""), T("Misc", "163", "")};
    // The parent argument adds each row to the tree, which then owns it. Count fills these rows by
    // index, so their order must match its two arrays.
    for (const QString& r : rows) new QTreeWidgetItem(ListView2, {r, QString(), QString()});
    ListView2->setColumnWidth(0, 180);
    // Room for eight lines, the seven rows and the header, and 12 pixels for the frame.
    ListView2->setFixedHeight(ListView2->sizeHintForRow(0) * 8 + 12);
    top->addWidget(ListView2);
    auto* mid = new QHBoxLayout();
    btnAddWords = new QPushButton(T("Misc", "342", ""), this);
    btnAddWords->setObjectName(QStringLiteral("btnAddWords"));
    // Enter stays with Close, the default button, even when this one has the focus.
    btnAddWords->setAutoDefault(false);
    cbCase = new QCheckBox(T("Hints", "291", "Case"), this);
    cbCase->setObjectName(QStringLiteral("cbCase"));
    cbCase->setChecked(FSettings.ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WordCountCase"), false));
    mid->addWidget(btnAddWords);
    mid->addWidget(cbCase);
    mid->addStretch(1);
    top->addLayout(mid);
    WordModel = new TWordTableModel();
    // The view does not take over its model, so the dialog is made its owner.
    WordModel->setParent(this);
    WordModel->Headers = {T("Misc", "245", "Words"), T("Misc", "246", "Frequency"), T("Misc", "164", "Total")};
    EasyListview1 = new QTableView(this);
    EasyListview1->setObjectName(QStringLiteral("EasyListview1"));
    EasyListview1->setModel(WordModel);
    EasyListview1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EasyListview1->setSelectionBehavior(QAbstractItemView::SelectRows);
    EasyListview1->verticalHeader()->hide();
    EasyListview1->verticalHeader()->setDefaultSectionSize(EasyListview1->fontMetrics().height() + 4);
    EasyListview1->horizontalHeader()->setStretchLastSection(true);
    EasyListview1->setShowGrid(false);
    EasyListview1->setColumnWidth(0, 200);
    // Lets eventFilter see Ctrl+C before the table does.
    EasyListview1->installEventFilter(this);
    top->addWidget(EasyListview1, 1);
    auto* buttons = new QHBoxLayout();
    btnCopy = new QPushButton(T("Glyphora", "007", "Copy to Clipboard"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setAutoDefault(false);
    TntBitBtn1 = new QPushButton(T("Buttons", "108", "Close"), this);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn1->setDefault(true);
    buttons->addWidget(btnCopy);
    buttons->addStretch(1);
    buttons->addWidget(TntBitBtn1);
    top->addLayout(buttons);
    Timer1 = new QTimer(this);
    // Single shot with a short delay, so that the window can be drawn before a long count blocks
    // it.
    Timer1->setInterval(300);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Count(false); });
    connect(btnAddWords, &QPushButton::clicked, this, [this] { AddWordsClick(); });
    // Reacts to clicked, which setChecked does not emit, so loading the stored value above writes
    // nothing back. The words were counted under the other case rule, so the table is emptied and
    // the button that refills it is enabled again; the totals are left alone.
    connect(cbCase, &QCheckBox::clicked, this, [this] {
        if (!isVisible()) return;
        FSettings.WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("WordCountCase"), cbCase->isChecked());
        btnAddWords->setEnabled(true);
        WordModel->Clear();
    });
    connect(EasyListview1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClick(c); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { if (OnCopy) OnCopy(CopyText()); });
    connect(TntBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 520);
}

TWordCountForm::~TWordCountForm() = default;

// Count sets FCounted, so hiding the window and showing it again starts no second count.
void TWordCountForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // The window first, the count a moment later.
    if (!FCounted) Timer1->start();
}

void TWordCountForm::Count(bool AddWords) {
    // If the words are asked for before the timer fires, its later Count(false) would empty the
    // table that was just filled.
    Timer1->stop();
    FCounted = true;
    setWindowTitle(T("Messages", "008", "Working..."));
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QHash<QString, int> words;
    // Starting from a fresh record keeps old figures out when there is no editor to count.
    AWC = TWordCountData();
    if (FMemo) {
        TWordFreqList list;
        // Has to be set before the call, because it decides how the list tells words apart.
        list.CaseSensitive = cbCase->isChecked();
        FMemo->acnWordCount(AWC, AddWords ? &list : nullptr, AddWords);
        for (auto it = list.Words.cbegin(); it != list.Words.cend(); ++it) words.insert(it.key(), it.value().nr);
    }
    // Happens on a plain count too, so the table is either empty or from the latest count.
    WordModel->Clear();
    // The order is that of the seven rows made in the constructor, with the same order again for
    // the selection below.
    const int totals[7] = {AWC.nWords, AWC.nCharacters, AWC.nSpaces, AWC.nTabs, AWC.nLines, AWC.nBlank, AWC.nLongest};
    const int sel[7] = {AWC.nsWords, AWC.nsCharacters, AWC.nsSpaces, AWC.nsTabs, AWC.nsLines, AWC.nsBlank, AWC.nsLongest};
    for (int i = 0; i < 7; ++i) {
        ListView2->topLevelItem(i)->setText(1, QString::number(totals[i]));
        ListView2->topLevelItem(i)->setText(2, QString::number(sel[i]));
    }
    if (AddWords) {
        QVector<TWordTableModel::TRow> rows;
        rows.reserve(words.size());
        // At least 1, so that an empty text does not lead to a division by zero. Three hits among
        // 24 words make 3 * 100 / 24 = 12.5 percent.
        const double all = AWC.nWords > 0 ? AWC.nWords : 1;
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            const double share = it.value() * 100.0 / all;
            rows.append({it.key(), WcShare(share), share, it.value()});
        }
        // The list's own order first (the words), so that equal counts stand alphabetically.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Word < b.Word; });
        WordModel->SetRows(std::move(rows));
    }
    // Override cursors are stacked, so each one set needs one restore; a return added between the
    // two would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    setWindowTitle(T("Misc", "156", "Word Count"));
}

// Count delivers the rows by word, and the sort by falling count comes on top of that. The button
// then stays off until the case box is clicked.
void TWordCountForm::AddWordsClick() {
    Count(true);
    FWordSort = TWordSortType::wsFreqDesc;
    WordModel->SortBy(FWordSort);
    btnAddWords->setEnabled(false);
}

// A click flips the order of its own kind; coming from the other kind it starts ascending. The
// last two columns share one order. After AddWordsClick the order is descending by count, so a
// first click on either of them turns it to ascending.
void TWordCountForm::HeaderClick(int Column) {
    if (Column == 0)
        FWordSort = FWordSort == TWordSortType::wsTextAsc ? TWordSortType::wsTextDesc : TWordSortType::wsTextAsc;
    else
        FWordSort = FWordSort == TWordSortType::wsFreqAsc ? TWordSortType::wsFreqDesc : TWordSortType::wsFreqAsc;
    WordModel->SortBy(FWordSort);
}

// Both tables as plain text in columns 20 characters wide, for a fixed-width font. The words come
// in the order they are sorted in at the moment; while they have not been counted, only their
// heading line appears.
QString TWordCountForm::CopyText() const {
    const QString nl = QStringLiteral("\r\n");
    auto head = [](QTreeWidgetItem* H) { return WcPad(H->text(0), 20) + WcPad(H->text(1), 20) + H->text(2); };
    QString s = head(ListView2->headerItem()) + u':' + nl;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = ListView2->topLevelItem(i);
        s += WcPad(r->text(0), 20) + WcPad(r->text(1), 20) + r->text(2) + nl;
    }
    // The last row has already ended its line, so these give two empty lines between the tables.
    s += nl + nl;
    const QStringList& h = WordModel->Headers;
    s += WcPad(h.value(0), 20) + WcPad(h.value(1), 20) + h.value(2) + u':' + nl;
    for (const auto& r : WordModel->Rows) s += WcPad(r.Word, 20) + WcPad(r.Share, 20) + QString::number(r.Count) + nl;
    return s;
}

// The heading line and the current row, set apart by tabs. Without a current row the result is the
// heading line alone.
QString TWordCountForm::CopyRowText() const {
    auto tabs = [](const QString& S) {
        // A shorter text gets more tabs: 5 letters give 11 / 8 + 1 = 2, and 12 letters give 4 / 8
        // + 1 = 1. For a long text the number can drop below zero, hence the test before the
        // string is built.
        const int n = int((16 - S.size()) / 8 + 1);
        return S + (n > 0 ? QString(n, u'\t') : QString());
    };
    const QStringList& h = WordModel->Headers;
    QString s = tabs(h.value(0)) + tabs(h.value(1)) + h.value(2) + QStringLiteral(":\r\n");
    const int row = EasyListview1->currentIndex().row();
    if (row >= 0 && row < WordModel->Rows.size()) {
        const auto& r = WordModel->Rows[row];
        s += tabs(r.Word) + tabs(r.Share) + QString::number(r.Count) + QStringLiteral("\r\n");
    }
    return s;
}

bool TWordCountForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == EasyListview1 && Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        // The modifiers must be Ctrl alone, so Ctrl+Shift+C still goes to the table. Returning
        // true keeps the table from copying the current cell itself afterwards.
        if (k->key() == Qt::Key_C && k->modifiers() == Qt::ControlModifier) {
            if (OnCopy) OnCopy(CopyRowText());
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---- column statistics

TColumnStatForm::TColumnStatForm(const TToolText& Text, const TColumnStat& Stat, QWidget* Parent) : QDialog(Parent) {
    // Holds Text by reference, which is enough because it is used only while the constructor runs.
    auto T = [&Text](const char* S, const char* K, const char* D) {
        const QString d = QString::fromLatin1(D);
        return Text ? Text(QString::fromLatin1(S), QString::fromLatin1(K), d) : d;
    };
    setObjectName(QStringLiteral("ColumnStatForm"));
    setWindowTitle(T("Misc", "214", ""));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    const QLocale loc;
    // Writes the fewest digits that still read back as the same double, so 0.1 stays "0.1", with
    // the locale's decimal mark.
    auto num = [&loc](double V) { return loc.toString(V, 'g', QLocale::FloatingPointShortest); };
    // Name and Value are references to the label members, so each call also sets the pointers that
    // CopyText reads later.
    auto row = [this, grid](QLabel*& Name, const char* NName, const QString& Caption, QLabel*& Value, const char* VName,
                            const QString& V, int Row) {
        Name = new QLabel(Caption, this);
        Name->setObjectName(QString::fromLatin1(NName));
        Value = new QLabel(V, this);
        Value->setObjectName(QString::fromLatin1(VName));
        Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Lets a single figure be marked and copied by hand.
        Value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(Name, Row, 0);
        grid->addWidget(Value, Row, 1);
    };
    row(TntLabel1, "TntLabel1", T("Misc", "215", "Sum"), lblSum, "lblSum", num(Stat.nSum), 0);
    row(TntLabel2, "TntLabel2", T("Misc", "216", "Min"), lblMin, "lblMin", num(Stat.nMin), 1);
    row(TntLabel3, "TntLabel3", T("Misc", "217", "Max"), lblMax, "lblMax", num(Stat.nMax), 2);
    row(TntLabel4, "TntLabel4", T("Misc", "218", "Average"), lblAverage, "lblAverage", num(Stat.nAverage), 3);
    // A plain count, so it is written without the locale's number format.
    row(TntLabel6, "TntLabel6", T("Misc", "219", "Number of values"), lblValues, "lblValues", QString::number(Stat.nNr), 4);
    grid->setColumnMinimumWidth(1, 120);
    auto* buttons = new QHBoxLayout();
    btnCopyToClipboard = new QPushButton(T("Buttons", "152", ""), this);
    btnCopyToClipboard->setObjectName(QStringLiteral("btnCopyToClipboard"));
    btnCopyToClipboard->setAutoDefault(false);
    btnOk = new QPushButton(T("Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    buttons->addWidget(btnCopyToClipboard);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    top->addLayout(buttons);
    connect(btnCopyToClipboard, &QPushButton::clicked, this, [this] { if (OnCopy) OnCopy(CopyText()); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

QString TColumnStatForm::CopyText() const {
    // The column is sized by the last caption, taken as the longest: "Number of values" has 16
    // characters, which puts the figures at column 20. A translated caption longer than that width
    // gets no blanks after it.
    const int w = int(TntLabel6->text().size()) + 4;
    QStringList lines;
    const std::pair<QLabel*, QLabel*> rows[] = {{TntLabel1, lblSum}, {TntLabel2, lblMin}, {TntLabel3, lblMax},
                                                {TntLabel4, lblAverage}, {TntLabel6, lblValues}};
    for (const auto& r : rows) lines << WcPad(r.first->text(), w) + r.second->text();
    // Joined, so there is no line break after the last row.
    return lines.join(QStringLiteral("\r\n"));
}
