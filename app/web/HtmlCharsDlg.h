// The characters panel: five grids of characters from the symbols file (symbols, extended, special, currency,
// ASCII), one click inserting a character or, in HTML, its decimal reference; hovering selects a cell and names
// its character. The ASCII page of an 8-bit document shows codes 0-255 in that document's code page.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QTabWidget;
class QTableWidget;
class TMemIniFileW;

// The cells of a line: one per character, a surrogate pair whole in one cell, a lone surrogate an empty cell.
QStringList SymbolCells(const QString& Line);
// What a click inserts: "&#" + the code point + ";" in HTML, else the character.
QString CharCellInsertText(const QString& Cell, bool Html);
// "U+" + at least four upper-case hex digits of the cell's code point.
QString CharCodeText(const QString& Cell);
// Whether every byte of CodePage stands for a character of its own (not UTF-8 or UTF-16, not a double-byte code
// page): the documents whose ASCII page shows the 256 codes.
bool IsSingleByteCodePage(int CodePage);
// A cell of the ASCII page of an 8-bit document in CodePage: Raw is what a click inserts, the byte itself when
// the document holds its bytes as characters (DOS documents), else the byte's character in the code page (code
// 128 of Windows-1252: the euro sign), empty when the code page has none; Shown is what the cell paints.
struct TAsciiCell {
    QString Raw, Shown;
};
TAsciiCell AsciiPageCell(int Code, int CodePage, bool HoldsBytes);
// Column count of a panel Width wide (cells CellWidth wide): Width / CellWidth - 2, at least 1.
int CharColumns(int Width, int CellWidth);
// The lines of a symbols file: UTF-16 or UTF-8 by its byte-order mark, else the system's 8-bit code page.
QStringList ReadSymbolLines(const QByteArray& Data);

class THtmlCharsDialog : public QWidget {
    Q_OBJECT
public:
    // DataFolder: the folder holding Data/PanelSymbols.txt and Data/UnicodeData.ini.
    THtmlCharsDialog(const QString& DataFolder, QWidget* Parent);
    ~THtmlCharsDialog() override;

    QTabWidget* PageControl = nullptr;
    QTableWidget* StringGrid[5] = {};
    int FColCount = 21;
    QStringList FSymbols;
    bool FSymbolsLoaded = false;

    // The active editor: whether there is one, whether its document is HTML, and its code page when the
    // document is 8-bit (-1 otherwise).
    std::function<bool()> HasEditor;
    std::function<bool()> IsHtml;
    std::function<int()> AsciiCodePage;
    // Whether that document holds its bytes as characters 0-255 (DOS documents); unset: it does.
    std::function<bool()> AsciiHoldsBytes;
    // Inserts the text (Char: the character itself, else a reference) and gives the focus back to the editor.
    std::function<void(const QString& Text, bool Char)> OnInsert;
    // Language texts (section, key, default); empty: defaults. HasMenuSection: the active file has [Menu].
    std::function<QString(const QString&, const QString&, const QString&)> Text;
    std::function<bool()> HasMenuSection;
    // Told the hint of a hovered cell (the program's trace).
    std::function<void(const QString& Hint)> OnHint;
    // Told a page was filled while the panel shows (the program's trace): its index and the code page of its
    // cells (-1: the page's own symbols).
    std::function<void(int Index, int CodePage)> OnFilled;
    // A message (tests answer in its place; default: a message box).
    static inline std::function<void(const QString&)> OnMessage;

    void SetLanguage();
    // Cell size from the screen's dots per inch, font one point larger, column and row counts.
    void SetCells();
    // Fills the active page.
    void FillPage(int Index);
    // The character name of a cell, from the names file.
    QString CellName(const QString& Cell) const;
    // The hint of a cell: "U+XXXX : name".
    QString CellHint(const QString& Cell) const;
    // Inserts the current cell of a grid (the click).
    void InsertCell(int Grid);
    // Hover: the cell at Pos of a grid becomes current when it holds a character.
    void HoverCell(int Grid, const QPoint& ViewportPos);

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::unique_ptr<TMemIniFileW> FHintIni;
    int FCellWidth = 28, FCellHeight = 20;
};
