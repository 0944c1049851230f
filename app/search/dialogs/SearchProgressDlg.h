// The modal progress box of a running search: what is searched, the current file, the position, and "Abort".
#pragma once

#include "SearchDialogLook.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TSearchProgress : public QDialog {
public:
    enum { mrOk = 1, mrAbort = 3 };

    explicit TSearchProgress(const TSearchDialogLook& Look, QWidget* Parent = nullptr);

    QProgressBar* ProgressBar1;
    QLabel *lblProcess, *lblFile, *lblProgress;
    QPushButton* TntBitBtn1;

    // The end of the run closes the box: its modal loop returns OK. Only the button (or Esc, or the window's close
    // box, which stand for it) answers abort.
    void CloseDone();
    void reject() override { done(mrAbort); }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TSearchDialogLook FLook;
    TSearchDialogBody* FBody;
};
