// The two bottom panels the main window holds itself: the message list that tools write their output to, and
// the terminal panel with its two page controls of terminals side by side.
#pragma once

#include <QFont>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QTableView>
#include <QPointer>
#include <QWidget>

#include "app/terminal/TerminalWidget.h"

#include <functional>
#include <vector>

class QMenu;
class QTabWidget;

// The message list's rows: one text buffer and the range each row takes in it. A build can print hundreds of
// thousands of lines; a string or an item object per row would cost more than running the build.
class TMessageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QString Text(int Row) const;
    void SetText(int Row, const QString& Text);
    void Append(const QStringList& Lines);
    // One row per line of Text: a line ends at LF or CR LF; a final line break opens no row.
    void AppendText(const QString& Text);
    void RemoveRows(int First, int Last);
    void Clear();
    // The row with the most characters (the first of equals); -1 when empty.
    int LongestRow() const { return FLongest; }

private:
    void NoteLength(int Row);
    void FindLongest();
    struct TRange {
        qsizetype Start;
        qsizetype Length;
    };
    QString FText;
    std::vector<TRange> FRows;
    qsizetype FLive = 0;  // the characters of the rows (the rest of FText is removed rows' text)
    int FLongest = -1;
};

// The message list: multi-select lines with Copy, Clear and Set font... A table of one stretched column with
// fixed row heights: unlike a list view it lays out no row by row, so a build's 200,000 lines cost nothing to show.
class TMessageListBox : public QTableView {
    Q_OBJECT
public:
    explicit TMessageListBox(QWidget* Parent = nullptr);
    int count() const { return FModel->rowCount(); }
    void clear() { FModel->Clear(); }
    void addItem(const QString& Line) { FModel->Append({Line}); }
    void addItems(const QStringList& Lines) { FModel->Append(Lines); }
    // The lines of Text, as TMessageListModel::AppendText splits them.
    void AddText(const QString& Text) { FModel->AppendText(Text); }
    QString ItemText(int Row) const { return FModel->Text(Row); }
    void SetItemText(int Row, const QString& Text) { FModel->SetText(Row, Text); }
    void RemoveRow(int Row) { FModel->RemoveRows(Row, Row); }
    void RemoveRows(int First, int Last) { FModel->RemoveRows(First, Last); }
    // The current line's text; empty without one.
    QString CurrentText() const { return FModel->Text(currentRow()); }
    int currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    // The current line becomes Row, selected as a click would select it.
    void setCurrentRow(int Row) { setCurrentRow(Row, QItemSelectionModel::SelectCurrent); }
    void setCurrentRow(int Row, QItemSelectionModel::SelectionFlags Command);
    bool IsRowSelected(int Row) const;
    void SetRowSelected(int Row, bool Selected);
    QRect ItemRect(int Row) const { return visualRect(FModel->index(Row)); }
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
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

private:
    void PutText(const QString& Text);
    void FitRowHeight();
    // The column as wide as the longest line (by its characters), at least the list's width, so that long
    // lines scroll sideways rather than end in an ellipsis.
    void FitColumn();
    std::vector<int> SelectedRows() const;
    QString SelectedText() const;
    TMessageListModel* FModel = nullptr;
    QMenu* FPopup = nullptr;
};

// One delivery of a running program's output into the message list: the last line grows, each line break opens
// a new one (EndedByCR: the run's own flag, so that a CR LF cut between two deliveries breaks the line once).
void AppendToMessageList(TMessageListBox* List, const QString& Data, bool* EndedByCR = nullptr);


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
    // The user asked for the terminal (its menu entry, its shortcut): the current terminal takes the focus once it
    // shows, one made for the request too.
    void RequestTerminalFocus();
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
