// The undo history: every step of an editor's undo list, newest first, coloured by whether it is applied,
// undone or saved, with Undo, Redo and Revert to the state after any step in one action. The steps of one
// script run show as one group.
#pragma once

#include "ToolDialogs.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class TQvMemo;

class TUndoHistoryForm : public QDialog {
public:
    TUndoHistoryForm(const TToolText& Text, TQvMemo* Memo, QWidget* Parent = nullptr);

    QListWidget* ListBox = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnRedo = nullptr;
    QPushButton* btnRevert = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblText = nullptr;

    // Row i of the list (0 the newest step, the last row the state before all steps) drawn into Rect.
    void PaintRow(QPainter& P, const QRect& Rect, int Row, bool Selected) const;
    void UndoClick();
    void RedoClick();
    void RevertClick();
    void UpdateButtons();
    int RowHeight() const { return FRowHeight; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void RowSelected(int Row);
    QString T(const QString& S, const QString& K, const QString& D) const;
    TToolText FText;
    QPointer<TQvMemo> FMemo;
    int FRowHeight = 40;
    bool FMoving = false;
};
