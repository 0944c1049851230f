// The replace prompt: asked once per match of a prompted replace; remembers where the user left it.
#pragma once

#include "SearchDialogLook.h"

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

class TReplacePrompt : public QDialog {
public:
    // The modal results.
    enum { mrYes = 6, mrYesToAll = 14, mrNo = 7, mrOnce = 100, mrCancel = 2 };

    explicit TReplacePrompt(const TSearchDialogLook& Look, QWidget* Parent = nullptr);

    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value);
    QString MessageString() const { return FMessageString; }
    void SetMessageString(const QString& Value);
    // Screen position of the window's top-left corner: reading takes the window's place, writing moves it.
    QPoint Position();
    void SetPosition(const QPoint& Value);

    QLabel* lblTitle;
    QLabel* lblMessage;
    QPushButton *btnYes, *btnAll, *btnNo, *btnOnce, *btnCancel;

    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TSearchDialogLook FLook;
    TSearchDialogBody* FBody;
    QString FTitle, FMessageString;
    QPoint FPosition{100, 100};
};
