// The replace tool window: a small floating window (Find Next, Replace, Replace All, Once, Close) that carries an
// interactive replace on after the modal find/replace window found the first match. Each button works on the
// editor active at that moment, with the find text, replace text and options the search share holds. Its place is
// kept relative to the main window's frame in [Windows] ReplaceToolLeft / ReplaceToolTop. It frees itself when it
// closes.
#pragma once

#include <QWidget>

#include <functional>

class ISearchWindowHost;
class QPushButton;

class TReplaceToolForm : public QWidget {
public:
    // MainWindow: the owner, whose frame the stored place is measured from.
    TReplaceToolForm(ISearchWindowHost& Host, QWidget* MainWindow);
    ~TReplaceToolForm() override;

    // Texts, place, the active editor's caret column and selection; then shown, not modal.
    void ShowTool();
    // Clears the main window's reference (its CloseReplaceToolWindow).
    std::function<void()> OnCloseTool;

    void btnFindNextClick();
    void btnReplaceClick();
    void btnReplaceAllClick();
    void btnOnceClick();

    // Caret column and selected text of the active editor after the last find.
    int FOldCurX = -1;
    QString FOldSelection;

    QPushButton *btnFindNext, *btnReplace, *btnReplaceAll, *btnOnce, *btnClose;

protected:
    void closeEvent(class QCloseEvent* Event) override;

private:
    void RememberState();
    void SetLanguage();
    void CloseTool();
    void StorePlace();

    ISearchWindowHost& FHost;
    QWidget* FMainWindow;
    bool FPlaceStored = false;
};
