// The two bottom panels the main window holds itself: the message list that tools write their output to, and
// the terminal panel with its two page controls of terminals side by side.
#pragma once

#include <QFont>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include "app/terminal/TerminalWidget.h"

#include <functional>

class QMenu;
class QTabWidget;

// The message list: multi-select lines with Copy, Clear and Set font...
class TMessageListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TMessageListBox(QWidget* Parent = nullptr);
    // The current line with CR LF when nothing is selected, else every selected line in list order, each with
    // CR LF; empty without a current line.
    QString CopyText() const;
    void MessageCopyClick();
    void MessageClearClick() { clear(); }
    // The font dialog; Dpi is the window's monitor's, the stored size is at 96 dpi.
    void MessageFontClick(int Dpi);
    // The font from [Window] MessageListFont and MessageListFontSize (points at 96 dpi) at the monitor's Dpi.
    void ApplyStoredFont(const QString& Name, int DesignSize, int Dpi);
    QMenu* PopupMenu() const { return FPopup; }

    // The clipboard and the font dialog; tests put their own in. The dialog answers false for Cancel.
    std::function<void(const QString& Text)> OnPutClipboardText;
    std::function<bool(QFont& Font)> OnFontDialog;
    // Writes the two font keys (name, size at 96 dpi).
    std::function<void(const QString& Name, int DesignSize)> OnStoreFont;

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

private:
    void PutText(const QString& Text);
    QString SelectedText() const;
    QMenu* FPopup = nullptr;
};

// The terminal panel's content: the left page control fills it, the right one (hidden until a terminal is made
// in it) takes half its width.
class TTerminalPanel : public QWidget {
    Q_OBJECT
public:
    explicit TTerminalPanel(QWidget* Parent = nullptr);
    QTabWidget* ElPageControlTerminalLeft = nullptr;
    QTabWidget* ElPageControlTerminalRight = nullptr;
    // The current terminal: the one the terminal commands act on.
    TTerminalWidget* FCmdPromptForm() const { return FCurrent; }
    void SetCurrent(TTerminalWidget* Terminal) { FCurrent = Terminal; }
    static TTerminalWidget* TerminalOf(QTabWidget* PageControl, int Index);
    // A new page with a terminal of Type in the page control, made current; Caption is the tab's text.
    TTerminalWidget* CreateCmdPromptForm(QTabWidget* PageControl, TTerminalWidget::TTerminalType Type, const QString& Caption);
    void ElPageControlTerminalLeftChange();
    void ElPageControlTerminalRightChange();
    void PanelCmdPromptResize();
    void UpdateTerminalLanguage();
    void CloseTerminalForms();
    void SaveTerminalSettings();
    // Makes the terminal of a new page; unset: an empty terminal page until the terminals exist.
    std::function<TTerminalWidget*(TTerminalWidget::TTerminalType Type, QWidget* Page)> OnCreateTerminal;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void CloseRightTab(int Index);
    QPointer<TTerminalWidget> FCurrent;
};
