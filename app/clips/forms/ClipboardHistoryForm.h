// The clipboard history panel: the list of copied texts with a preview, and Paste (oldest first), Copy (back to
// the top and onto the clipboard), Remove, Clear and Options; and the options dialog of the history's limits.
#pragma once

#include "ClipTexts.h"
#include "app/clips/ClipboardHistory.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QAction;
class TInputEdit;

class TQvClipboardHistoryForm : public QWidget {
    Q_OBJECT
public:
    TQvClipboardHistoryForm(TClipboardHistory& History, TClipText Text, QWidget* Parent = nullptr);

    QToolBar* ElToolbar5;
    QAction *tbClear, *tbRemoveFromClipHistory, *tbCopyFromClipHistory, *tbPasteFromClipHistory, *tbOptions;
    QListWidget* ClipboardListbox;
    // A drag of selected entries carries only this marker: the drop on an editor pastes them through the panel.
    static constexpr const char* kEntriesMime = "application/x-quillon-cliphistory";
    QPlainTextEdit* Memo1;
    QSplitter* Splitter1;

    // What the panel needs of the window.
    std::function<bool(const QString& Text)> OnInsertText;       // into the active editor; false without one
    std::function<bool(const QString& Text)> OnOfferUserClipboard;  // true when a user clipboard slot took it
    std::function<bool(const QString& Text)> OnSetClipboard;     // the system clipboard; false when locked
    std::function<void()> OnClearClipboard;
    std::function<TClipboardHistoryOptions()> OnReadOptions;
    std::function<void(const TClipboardHistoryOptions&)> OnWriteOptions;
    // After Clear with saving on: the emptied history is written at once.
    std::function<void()> OnCleared;
    std::function<QIcon(int Index)> OnImage;

    void UpdateClipboardHistory(const QStringList& ls);
    void SetLanguage(const TClipText& Text);

    void tbPasteFromClipHistoryClick();
    void tbCopyFromClipHistoryClick();
    void tbRemoveFromClipHistoryClick();
    void tbClearClick();
    void tbOptionsClick();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TClipboardHistory& FHistory;
    TClipText FText;
    void SetButtons(bool Enabled);
    void ListClick();
    QString SelectedJoined(bool Remove);
    void CopyText(const QString& Text);
};

class TClipboardHistoryOptionsForm : public QDialog {
    Q_OBJECT
public:
    TClipboardHistoryOptionsForm(const TClipText& Text, QWidget* Parent = nullptr);
    TInputEdit *txtNumber, *txtLength;
    QCheckBox *cbSaveItems, *cbAllowDuplicates;
    QLabel *Label1, *Label2;
    QPushButton *Button1, *Button2;

    void SetOptions(const TClipboardHistoryOptions& O);
    // The numbers as typed; an empty or broken one keeps its old value.
    TClipboardHistoryOptions Options(const TClipboardHistoryOptions& Old) const;
};
