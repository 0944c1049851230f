/*
 * Fills a grid with characters from a text file and hands the picked one to a callback.
 * LoadSymbols decodes the bytes, splits them into rows of cells and builds the items; it comes
 * before ShowAt, which fits the window to the loaded grid and opens the descriptions. Mouse and
 * keyboard both work through the grid's current cell: hovering or an arrow key moves it, and a
 * click or Enter sends it through ChooseCurrent. An empty cell gives no hint and is never handed
 * over.
 */
#include "SymbolsForm.h"

#include "common/QvIniFiles.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Pixels; cells are 32 wide and, with 8 taken off for the row height, 24 high.
constexpr int kSymbolCellWidth = 32;

QString SymbolsDecode(const QByteArray& Raw) {
    // A mark chooses the encoding; without one the file is UTF-16 little-endian.
    if (Raw.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Raw.mid(3));
    if (Raw.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        return dec(Raw.mid(2));
    }
    // Bytes FF FE 41 00 leave 41 00, one unit, "A". The halved size drops an odd last byte.
    const QByteArray body = Raw.startsWith("\xFF\xFE") ? Raw.mid(2) : Raw;
    // The units as they are: a lone surrogate stays visible to the reader, which leaves its cell empty.
    return QString(reinterpret_cast<const QChar*>(body.constData()), body.size() / 2);
}

}  // namespace

TSymbolsForm::TSymbolsForm(QWidget* Parent) : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SymbolsForm"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(5, 5, 5, 5);
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(kSymbolCellWidth);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(kSymbolCellWidth);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kSymbolCellWidth - 8);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, cellEntered would fire only while a mouse button is held down.
    StringGrid1->setMouseTracking(true);
    StringGrid1->installEventFilter(this);
    lay->addWidget(StringGrid1);
    // Hovering makes the cell current, so the keyboard carries on from where the mouse was. Empty
    // cells are passed over, and the previous cell stays current.
    connect(StringGrid1, &QTableWidget::cellEntered, this, [this](int Row, int Column) {
        const QTableWidgetItem* item = StringGrid1->item(Row, Column);
        if (!item || item->text().isEmpty()) return;
        if (StringGrid1->currentRow() != Row || StringGrid1->currentColumn() != Column) {
            StringGrid1->setCurrentCell(Row, Column);
            // Takes down the tip of the cell just left, which would otherwise still show the old
            // character.
            QToolTip::hideText();
        }
        StringGrid1->setToolTip(CellHint(Row, Column));
    });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int, int) { ChooseCurrent(); });
}

// Defined here because the header only forward-declares TQvIniFile, and the unique_ptr needs the
// complete type to delete it.
TSymbolsForm::~TSymbolsForm() = default;

QList<QStringList> TSymbolsForm::SymbolRows(const QString& Text) {
    QString t = Text;
    // Pairs go first; replacing lone CRs before them would turn each CRLF into two line ends and
    // add empty rows.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // "ab\ncd\n" splits into three parts, the last one empty; dropping it leaves two rows. Only
    // one is dropped, so further blank lines at the end stay as rows, and an empty text gives
    // none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QList<QStringList> rows;
    for (const QString& line : lines) {
        QStringList cells;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // A pair takes two units but one cell: "a", U+1F600, "b" is four units and three
            // cells.
            if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
                cells << line.mid(i, 2);
                ++i;
            } else if (c.isSurrogate()) {
                cells << QString();
            } else {
                cells << QString(c);
            }
        }
        rows << cells;
    }
    return rows;
}

void TSymbolsForm::LoadSymbols(const QString& Path) {
    // Emptied before reading, so that a failure cannot leave the previous file's symbols behind.
    StringGrid1->clear();
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
    QList<QStringList> rows;
    try {
        QFile f(Path);
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, f.errorString()));
        rows = SymbolRows(SymbolsDecode(f.readAll()));
    } catch (const Exception& e) {
        if (OnMessage) OnMessage(e.ClassName() + QStringLiteral(" : ") + e.Message());
        return;
    }
    const int columns = rows.isEmpty() ? 0 : int(rows.first().size());
    StringGrid1->setRowCount(int(rows.size()));
    StringGrid1->setColumnCount(columns);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns; ++c) {
            // Rows shorter than the first are padded with empty cells; the surplus of longer ones
            // is not shown.
            auto* item = new QTableWidgetItem(c < rows[r].size() ? rows[r][c] : QString());
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            StringGrid1->setItem(r, c, item);
        }
}

void TSymbolsForm::ShowAt(const QPoint& Pos, const QString& DescriptionsFile) {
    FClosing = false;
    FHintIni = std::make_unique<TQvIniFile>(DescriptionsFile);
    // The sections hold their grid line: the grid is as large as its cells and its frame.
    const int frame = 2 * StringGrid1->frameWidth();
    // Both scroll bars are off, so the grid must show every cell. The size has to be fixed before
    // adjustSize, which takes the window's size from it.
    StringGrid1->setFixedSize(StringGrid1->horizontalHeader()->length() + frame,
                              StringGrid1->verticalHeader()->length() + frame);
    adjustSize();
    move(Pos);
    show();
    raise();
    activateWindow();
    StringGrid1->setFocus();
    // Arrow keys need a current cell to start from; one left from an earlier showing is kept.
    if (StringGrid1->currentRow() < 0 && StringGrid1->rowCount() > 0) StringGrid1->setCurrentCell(0, 0);
}

QString TSymbolsForm::CellHint(int Row, int Column) const {
    const QTableWidgetItem* item = StringGrid1->item(Row, Column);
    if (!item || item->text().isEmpty()) return QString();
    // toUcs4 joins a surrogate pair into one code point.
    const char32_t cp = item->text().toUcs4().value(0);
    // "A" gives 0041 and U+1F600 gives 1F600; the same upper-case digits are the key looked up in
    // the descriptions.
    const QString hex = QStringLiteral("%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
    const QString name = FHintIni ? FHintIni->ReadString(QStringLiteral("Descriptions"), hex, QString()) : QString();
    return QStringLiteral("U+") + hex + QStringLiteral(" : ") + name;
}

void TSymbolsForm::ChooseCurrent() {
    const QTableWidgetItem* item = StringGrid1->currentItem();
    // A copy, so the text outlives whatever OnChoose does to the grid. The pop-up is hidden before
    // the callback runs, and an empty cell just closes it.
    const QString ch = item ? item->text() : QString();
    FClosing = true;
    hide();
    if (!ch.isEmpty() && OnChoose) OnChoose(ch);
}

bool TSymbolsForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == StringGrid1 && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        int r = StringGrid1->currentRow(), c = StringGrid1->currentColumn();
        switch (key->key()) {
        case Qt::Key_Return:
        // eventFilter still reads the grid after this returns, so OnChoose must not delete the
        // form directly.
        case Qt::Key_Enter: ChooseCurrent(); break;
        case Qt::Key_Escape: hide(); break;
        case Qt::Key_Left: if (c > 0) --c; break;
        case Qt::Key_Right: if (c + 1 < StringGrid1->columnCount()) ++c; break;
        case Qt::Key_Up: if (r > 0) --r; break;
        case Qt::Key_Down: if (r + 1 < StringGrid1->rowCount()) ++r; break;
        default: break;
        }
        // With no current cell the row and column are -1 and nothing moves; at an edge they stay
        // unchanged and the call is skipped.
        if (r >= 0 && c >= 0 && (r != StringGrid1->currentRow() || c != StringGrid1->currentColumn()))
            StringGrid1->setCurrentCell(r, c);
        // Every key is the grid's: nothing else reacts to it.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
