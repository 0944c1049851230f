// The match count box: a summary, the distinct matched texts, and a copy to the clipboard.
#pragma once

#include "SearchDialogLook.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TSearchCountForm : public QDialog {
public:
    enum { mrClose = 2 };

    explicit TSearchCountForm(const TSearchDialogLook& Look, QWidget* Parent = nullptr);

    QLabel *lblInfo1, *lblInfo2;
    QPlainTextEdit* memo;
    QPushButton *btnCopy, *btnClose;

    // The clipboard (PutClipboardText); unset: the system clipboard.
    std::function<void(const QString&)> OnPutClipboardText;
    // Copy: the memo's selected text, or its whole text when nothing is selected; the box stays open.
    void Copy();

    void reject() override { done(mrClose); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TSearchDialogBody* FBody;
};
