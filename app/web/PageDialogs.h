// The dialogs of a previewed page (alert, confirm, prompt) inside the preview: a bar above the view that the page
// waits for while the rest of the program goes on, never a window that holds the program. From a page's second
// dialog on the bar offers to stop its dialogs; a page left while its dialog was open (the document switched or
// closed, the preview hidden) and a stopped page are answered at once from then on, until the user refreshes.
#pragma once

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TWebView;

class TPageDialogBar : public QFrame {
    Q_OBJECT
public:
    // Answers View's dialogs; the bar stands in Layout just above the view's widget.
    TPageDialogBar(TWebView* View, QVBoxLayout* Layout, QWidget* Parent);
    ~TPageDialogBar() override;

    // The user asked for the page again (a refresh): its dialogs show again.
    void AllowDialogs();
    // A dialog waits for its answer.
    bool Waiting() const { return FLoop != nullptr; }

    QLabel* lblDialogText = nullptr;
    QLineEdit* txtDialogAnswer = nullptr;
    QCheckBox* cbStopDialogs = nullptr;
    QPushButton *btnDialogOk = nullptr, *btnDialogCancel = nullptr, *btnAllowDialogs = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool Ask(int Kind, const QString& Text, const QString& Default, QString& Answer);
    void End();
    QString PageKey() const;
    void ShowStopped();

    TWebView* FView;
    QPointer<QWidget> FViewWidget;  // gone with the view
    std::function<void()> FLoadStarted;  // the view's handler before the bar's
    QEventLoop* FLoop = nullptr;
    bool FEnding = false;          // the shown dialog is being ended
    QString FPage;                 // the page whose dialog is shown
    QSet<QString> FQuiet;          // pages answered at once
    QHash<QString, int> FAsked;    // dialogs of each page so far
};
