// The line box of both go-to inputs (the find/replace window's Go to page and the go-to dialog): it takes only the
// characters GotoLineAccepts keeps, and every paste (Ctrl+V, Shift+Insert, its context menu) goes through the same
// filter, reading the clipboard through Clipboard.
#pragma once

#include <QLineEdit>

#include <functional>

class TGotoLineEdit : public QLineEdit {
public:
    explicit TGotoLineEdit(QWidget* Parent = nullptr) : QLineEdit(Parent) {}
    // Hex mode: also the hexadecimal digits and "x".
    std::function<bool()> HexMode;
    // The program's clipboard reader.
    std::function<QString()> Clipboard;
    // Inserts the kept part of Text in place of the selection.
    void PasteFiltered(const QString& Text);
    // The Paste entry of a line box's standard context menu; nil when it has none.
    static QAction* PasteAction(const class QMenu* Menu);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    bool Hex() const { return HexMode && HexMode(); }
};
