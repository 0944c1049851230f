/*
 * Shows characters in five grids and turns a click on one into text for the editor. The
 * constructor reads the symbols file once; showing, resizing and changing the tab then fill the
 * page in front. SetCells fixes the rows and columns that FillPage walks, so it has to run first.
 * Each grid item carries the text it paints and, under kRawRole, the character it stands for;
 * clicks, hovering and hints use the latter. The editor is reached only through the callback
 * members.
 */
#include "HtmlCharsDlg.h"

#include "common/MemIni.h"
#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePageConverter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Item data role of the real character. It can differ from the painted text on the ASCII page,
// where control characters appear as symbols.
constexpr int kRawRole = Qt::UserRole + 1;
}

// ---- pure parts

QStringList SymbolCells(const QString& Line)
{
    QStringList cells;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line.at(i);
        // A pair takes two string positions but one cell, hence the extra step of i: "A", U+1F600
        // and "B" are four units and give three cells.
        if (c.isHighSurrogate() && i + 1 < Line.size() && Line.at(i + 1).isLowSurrogate()) {
            cells << Line.mid(i, 2);
            ++i;
        } else if (c.isSurrogate()) {
            // The empty cell keeps the place, so the characters after it don't move.
            cells << QString();
        } else {
            cells << QString(c);
        }
    }
    return cells;
}

namespace {
char32_t CodeOf(const QString& Cell)
{
    // An empty cell counts as code 0, which CharCodeText writes as "U+0000".
    if (Cell.isEmpty()) return 0;
    if (Cell.size() >= 2 && Cell.at(0).isHighSurrogate() && Cell.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(Cell.at(0), Cell.at(1));
    return Cell.at(0).unicode();
}
}  // namespace

QString CharCellInsertText(const QString& Cell, bool Html)
{
    if (Cell.isEmpty()) return QString();
    // The code is written in decimal, so the euro sign U+20AC becomes "&#8364;". A surrogate pair
    // gives one reference, as CodeOf joins it first.
    return Html ? QStringLiteral("&#%1;").arg(quint32(CodeOf(Cell))) : Cell;
}

QString CharCodeText(const QString& Cell)
{
    // "A" gives "U+0041", while U+1F600 keeps its five digits. CellName cuts off the first two
    // characters to get its key, so the prefix must stay two characters long.
    return QStringLiteral("U+") + QString::number(quint32(CodeOf(Cell)), 16).toUpper().rightJustified(4, u'0');
}

bool IsSingleByteCodePage(int CodePage)
{
    // The list names the exceptions: a convertible code page missing from it counts as
    // single-byte, so support for another multi-byte page needs an entry here.
    static const int multi[] = {1200,  1201,  12000, 12001, 65000, 65001, 932,   936,   949,   950,   1361, 20932,
                                50220, 50221, 50222, 50225, 50227, 50229, 51932, 51936, 51949, 52936, 54936};
    // The comparison uses the resolved number, not the argument. A negative result or a page that
    // can't be converted gives false.
    const int cp = ResolveCodePage(CodePage);
    if (cp < 0 || !IsCodePageConvertible(cp)) return false;
    for (int m : multi)
        if (cp == m) return false;
    return true;
}

TAsciiCell AsciiPageCell(int Code, int CodePage, bool HoldsBytes)
{
    TAsciiCell cell;
    if (Code < 0 || Code > 255) return cell;
    // Codes below 128 are taken as the character of the same number without asking the converter.
    // Only Shown goes through the control character replacement; Raw stays what a click inserts.
    if (HoldsBytes || Code < 128) {
        cell.Raw = QString(QChar(Code));
        cell.Shown = cell.Raw;
        if (HoldsBytes || Code < 32) ShowControlCharsCodePage(cell.Shown, false, CodePage);
        return cell;
    }
    // A decoded document holds characters: the byte's own one, when it has one that writes back as that byte.
    const char byte = char(Code);
    // The byte must survive a round trip. In Windows-1252, code 128 decodes to U+20AC, which
    // encodes back to byte 0x80, so the cell is filled. A failed conversion, several characters,
    // U+FFFD or a different byte on the way back leaves it empty.
    bool ok = false;
    const QString decoded = MultiByteToWide(CodePage, QByteArrayView(&byte, 1), &ok);
    if (!ok || decoded.size() != 1 || decoded.at(0) == QChar(0xFFFD)) return cell;
    bool back = false;
    // The conversion has to stand left of the test of back, because it is what sets the flag.
    if (WideToMultiByte(CodePage, decoded, &back) != QByteArray(1, byte) || !back) return cell;
    cell.Raw = cell.Shown = decoded;
    return cell;
}

// A width of 640 with cells of 28 gives 22 - 2 = 20 columns. The inner limit prevents a division
// by zero here, the outer one in SetCells, which divides by the result.
int CharColumns(int Width, int CellWidth) { return std::max(1, Width / std::max(1, CellWidth) - 2); }

QStringList ReadSymbolLines(const QByteArray& Data)
{
    QString text;
    if (Data.startsWith("\xFF\xFE")) text = QStringDecoder(QStringDecoder::Utf16LE).decode(Data.mid(2));
    else if (Data.startsWith("\xFE\xFF")) text = QStringDecoder(QStringDecoder::Utf16BE).decode(Data.mid(2));
    else if (Data.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(Data.mid(3));
    else text = QString::fromLocal8Bit(Data);
    // Pairs go first; replacing single carriage returns before them would turn each "\r\n" into
    // two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Only the empty piece after a final line end is dropped. Empty lines in between stay, because
    // the line number is the page index.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// ---- the panel

THtmlCharsDialog::THtmlCharsDialog(const QString& DataFolder, QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("HtmlCharsDialog"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    l->addWidget(PageControl);
    // Both arrays and StringGrid share one index. Page 4 is the ASCII page, which FillPage and
    // SetCells treat separately.
    static const char* const pages[] = {"tabSymbols", "tabExtended", "tabSpecial", "tabCurrency", "TabAscii"};
    static const char* const captions[] = {"Symbols", "Extended Characters", "Special", "Currency", "ASCII"};
    for (int i = 0; i < 5; ++i) {
        auto* g = new QTableWidget(PageControl);
        g->setObjectName(QStringLiteral("StringGrid%1").arg(i + 1));
        g->setProperty("PageName", QString::fromLatin1(pages[i]));
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->setFrameShape(QFrame::NoFrame);
        g->setShowGrid(true);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setMouseTracking(true);
        // Without tracking, move events arrive only while a button is held. They go to the
        // viewport, so the event filter and the GridIndex property that eventFilter reads are set
        // there.
        g->viewport()->setMouseTracking(true);
        g->viewport()->installEventFilter(this);
        g->viewport()->setProperty("GridIndex", i);
        connect(g, &QTableWidget::cellClicked, this, [this, i] { InsertCell(i); });
        StringGrid[i] = g;
        PageControl->addTab(g, QString::fromLatin1(captions[i]));
    }
    const QString symbols = DataFolder + QStringLiteral("/Data/PanelSymbols.txt");
    QFile f(symbols);
    if (f.open(QIODevice::ReadOnly)) {
        FSymbols = ReadSymbolLines(f.readAll());
        // If the file can't be opened this stays false and FillPage leaves every grid unfilled,
        // the ASCII one included.
        FSymbolsLoaded = true;
    } else {
        const QString m = symbols + QStringLiteral(" not found!");
        if (OnMessage) OnMessage(m);
        else QMessageBox::warning(nullptr, QString(), m);
    }
    const QString names = DataFolder + QStringLiteral("/Data/UnicodeData.ini");
    // The names are optional: without the file FHintIni stays null and CellName returns an empty
    // text.
    if (QFileInfo(names).isFile()) FHintIni = std::make_unique<TMemIniFileW>(names, 65001);
    // Connected after the tabs exist, so the selection of the first tab while they are added
    // doesn't start a fill.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) { FillPage(i); });
    PageControl->setCurrentIndex(0);
}

// Defined here because the header only declares TMemIniFileW, and the unique_ptr needs the full
// type to delete it.
THtmlCharsDialog::~THtmlCharsDialog() = default;

void THtmlCharsDialog::SetLanguage()
{
    if (!HasMenuSection || !HasMenuSection() || !Text) return;
    setWindowTitle(Text(QStringLiteral("Html"), QStringLiteral("001"), QStringLiteral("Special Characters")));
    static const char* const keys[] = {"002", "003", "004", "010"};
    static const char* const defaults[] = {"Symbols", "Extended Characters", "Special", "Currency"};
    // Only the first four tabs are renamed; the ASCII tab keeps the caption from the constructor.
    for (int i = 0; i < 4; ++i)
        PageControl->setTabText(i, Text(QStringLiteral("Html"), QString::fromLatin1(keys[i]), QString::fromLatin1(defaults[i])));
}

void THtmlCharsDialog::SetCells()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    // Adding 0.5 rounds to the nearest pixel: at 144 dots per inch the cell is 42 by 30, at 96 it
    // is 28 by 20.
    FCellWidth = int(28 * dpi / 96 + 0.5);
    FCellHeight = int(20 * dpi / 96 + 0.5);
    // Starting from the application's font keeps repeated calls from enlarging the grids' font
    // further each time. A font sized in pixels has no positive point size and stays as it is.
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + 1);
    FColCount = CharColumns(width(), FCellWidth);
    for (int i = 0; i < 5; ++i) {
        QTableWidget* g = StringGrid[i];
        g->setFont(font);
        g->horizontalHeader()->setMinimumSectionSize(1);
        g->verticalHeader()->setMinimumSectionSize(1);
        g->horizontalHeader()->setDefaultSectionSize(FCellWidth);
        g->verticalHeader()->setDefaultSectionSize(FCellHeight);
        g->setColumnCount(FColCount);
        // The extra row takes the remainder: with 20 columns, 256 / 20 + 1 = 13 rows offer 260
        // cells, enough for every code.
        g->setRowCount((i == 4 ? 256 : 160) / FColCount + 1);
    }
}

void THtmlCharsDialog::FillPage(int Index)
{
    if (!FSymbolsLoaded || Index < 0 || Index > 4) return;
    QTableWidget* g = StringGrid[Index];
    QStringList cells, shownCells;
    // -1 means the page shows its line of the symbols file. A code page of 0 or more switches the
    // ASCII page to the 256 codes.
    int codePage = -1;
    if (Index == 4 && AsciiCodePage) codePage = AsciiCodePage();
    if (codePage >= 0) {
        const bool bytes = !AsciiHoldsBytes || AsciiHoldsBytes();
        for (int c = 0; c < 256; ++c) {
            const TAsciiCell cell = AsciiPageCell(c, codePage, bytes);
            cells << cell.Raw;
            shownCells << cell.Shown;
        }
    } else {
        cells = SymbolCells(Index < FSymbols.size() ? FSymbols.at(Index) : QString());
    }
    const int cols = g->columnCount(), rows = g->rowCount();
    // Cells run row by row, so with 20 columns code 65 lands in row 3, column 5. Positions past
    // the last character get empty text, which wipes what an earlier layout left there.
    int n = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c, ++n) {
            const QString raw = n < cells.size() ? cells.at(n) : QString();
            // An 8-bit document's byte in its code page, control characters as symbols.
            const QString shown = n < shownCells.size() ? shownCells.at(n) : raw;
            QTableWidgetItem* it = g->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                it->setTextAlignment(Qt::AlignCenter);
                g->setItem(r, c, it);
            }
            it->setText(shown);
            it->setData(kRawRole, raw);
        }
    if (OnFilled && isVisible()) OnFilled(Index, codePage);
}

QString THtmlCharsDialog::CellName(const QString& Cell) const
{
    if (!FHintIni || Cell.isEmpty()) return QString();
    // The key is the hexadecimal code without "U+", such as "20AC".
    return FHintIni->ReadString(QStringLiteral("Descriptions"), CharCodeText(Cell).mid(2), QString());
}

QString THtmlCharsDialog::CellHint(const QString& Cell) const { return CharCodeText(Cell) + QStringLiteral(" : ") + CellName(Cell); }

void THtmlCharsDialog::InsertCell(int Grid)
{
    if (!HasEditor || !HasEditor()) return;
    const QTableWidgetItem* it = StringGrid[Grid]->currentItem();
    // The click handler passes only the grid, so the cell is the grid's current item. Unused cells
    // have an empty raw text and insert nothing.
    const QString cell = it ? it->data(kRawRole).toString() : QString();
    if (cell.isEmpty()) return;
    const bool html = IsHtml && IsHtml();
    if (OnInsert) OnInsert(CharCellInsertText(cell, html), !html);
}

void THtmlCharsDialog::HoverCell(int Grid, const QPoint& ViewportPos)
{
    QTableWidget* g = StringGrid[Grid];
    QTableWidgetItem* it = g->itemAt(ViewportPos);
    // Leaving when the cell is already current keeps the hint from being sent again for every
    // small move inside it.
    if (!it || it->data(kRawRole).toString().isEmpty() || it == g->currentItem()) return;
    {
        // Moving the current cell never inserts.
        const QSignalBlocker b(g);
        g->setCurrentItem(it);
    }
    const QString hint = CellHint(it->data(kRawRole).toString());
    g->setToolTip(hint);
    if (OnHint) OnHint(hint);
    QToolTip::showText(g->viewport()->mapToGlobal(ViewportPos), hint, g->viewport());
}

// The sizes must be set before the fill. Only the page in front is filled; the others follow when
// their tab is chosen.
void THtmlCharsDialog::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    SetLanguage();
    SetCells();
    FillPage(PageControl->currentIndex());
}

void THtmlCharsDialog::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // While hidden there is nothing to lay out, since showEvent does the same work later.
    if (!isVisible()) return;
    SetCells();
    FillPage(PageControl->currentIndex());
}

bool THtmlCharsDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseMove) {
        const QVariant g = Watched->property("GridIndex");
        // Only the grid viewports carry GridIndex. The event is still passed on, so the grid
        // handles it as usual.
        if (g.isValid()) HoverCell(g.toInt(), static_cast<QMouseEvent*>(Event)->position().toPoint());
    }
    return QWidget::eventFilter(Watched, Event);
}
