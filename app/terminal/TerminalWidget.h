// The base of a terminal on a page of the terminal panel: the events the main window binds, the history, and
// the operations the panel calls on every terminal. The console tab TCmdForm derives from it.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

// A terminal on a page of the terminal panel: the terminal's own form derives from it.
class TTerminalWidget : public QWidget {
    Q_OBJECT
public:
    enum TTerminalType { termPowerShell = 0, termCommandPrompt = 1 };
    explicit TTerminalWidget(TTerminalType Type, QWidget* Parent = nullptr);
    TTerminalType FTerminalType;
    // The data folder's Data folder, given by the window that makes the terminal.
    QString FDataFolder;
    // The terminal's own events, raised by the terminal and bound by the window that makes it.
    std::function<void(TTerminalWidget* Sender, TTerminalType AType, bool bSplit)> OnOpenNewTab;
    std::function<void(TTerminalWidget* Sender, const QString& CommandLine)> OnAddTerminalHistory;
    std::function<void(TTerminalWidget* Sender, const QString& Item)> OnAddTerminalFavorite, OnDelTerminalFavorite;
    std::function<void(TTerminalWidget* Sender)> OnExitTerminal;
    std::function<void(TTerminalWidget* Sender, bool& CanExit)> OnExitTerminalQuary;
    std::function<void(TTerminalWidget* Sender)> OnFocusTerminal;
    // The command history, its last entry the empty input slot, and the position in it (-1: none).
    QStringList FHistoryList;
    int FHistoryIndex = -1;
    // A command given in another terminal: taken in by the history rule (no equal neighbours, the empty input
    // slot last), raising nothing.
    void AddToHistoryList(const QString& CommandLine);
    virtual void SetLanguage() {}
    // A page made or brought to the front: the terminal takes the focus only from its own panel.
    virtual void SetMemoFocus() { setFocus(); }
    // The user asked for the terminal (its menu entry, its shortcut): it takes the focus once it shows.
    virtual void RequestFocus() { setFocus(); }
    virtual void CloseTerminal() {}
    virtual void SaveSettings() {}

protected:
    void focusInEvent(QFocusEvent* Event) override;
};

