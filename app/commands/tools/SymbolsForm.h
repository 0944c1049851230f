// The symbol picker: a borderless pop-up grid of characters read from the symbols file, one character (one code
// point, also outside the basic plane) per cell. Pointing shows the code point and its name from the Unicode
// descriptions file; a click or Enter hands the character to OnChoose and closes the pop-up, which also closes
// when it loses activation.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QTableWidget;
class TQvIniFile;

class TSymbolsForm : public QWidget {
public:
    explicit TSymbolsForm(QWidget* Parent = nullptr);
    ~TSymbolsForm() override;

    QTableWidget* StringGrid1 = nullptr;
    std::function<void(const QString& Character)> OnChoose;
    std::function<void(const QString& Text)> OnMessage;

    // The grid from the symbols file; a file that cannot be read gives the message and an empty grid.
    void LoadSymbols(const QString& Path);
    // The rows of the grid from the file's text: the first line's character count gives the columns; a lone
    // surrogate gives an empty cell.
    static QList<QStringList> SymbolRows(const QString& Text);
    // Shows the pop-up with its top-left corner at Pos (screen), the descriptions file opened anew.
    void ShowAt(const QPoint& Pos, const QString& DescriptionsFile);
    // "U+" and the cell's code point in hex (at least four digits), " : " and its name.
    QString CellHint(int Row, int Column) const;
    void ChooseCurrent();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::unique_ptr<TQvIniFile> FHintIni;
    bool FClosing = false;
};
