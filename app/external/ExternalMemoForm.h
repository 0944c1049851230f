// The separate document window: one document's editor moved out of its tab into a top-level window of its own,
// and moved back into a tab of the group in Tag when the window closes. The window neither owns nor frees the
// editor. Its go-to command takes the key of the main window's go-to command; its menus, status bar and the rest
// of its commands come later.
#pragma once

#include <QWidget>

class IExternalMemoHost;
class QAction;
class TQvMemo;

#include <functional>

class TExternalMemoForm : public QWidget {
public:
    // Owner: the main window (the window goes with it), though it stands on its own on the desktop.
    explicit TExternalMemoForm(QWidget* Owner, IExternalMemoHost* Host = nullptr);
    // The tab group (0 to 5) the document returns to.
    int Tag = 0;
    // Moves the editor into the window, filling it.
    void SetEditor(QWidget* Editor);
    QWidget* Editor() const { return FEditor; }
    // The window's editor as a full editor; nil when it holds none.
    TQvMemo* Memo() const;
    // The go-to dialog on the window's editor (address input when it shows the hex view), modal, freed after.
    void GotoActionExecute();
    QAction* GotoAction = nullptr;
    // Each window action takes the current key of its main-window counterpart (run at every show).
    void AssignMainShortcuts();
    std::function<void(TExternalMemoForm* Form)> OnActivate;
    // The window closes (its close box, the desktop): the owner takes the editor back.
    std::function<void(TExternalMemoForm* Form)> OnClose;
    // Every resize and move of the window (the editor inside hears of them as in the main window).
    std::function<void(TExternalMemoForm* Form)> OnSized;
    std::function<void(TExternalMemoForm* Form)> OnMoved;
    // The window's highlighted-expressions command: its action (keys set by the owner) runs OnHighlightExpression
    // for the window's editor.
    class QAction* HighlightExpressionAction = nullptr;
    void HighlightExpressionActionExecute();
    std::function<void(TExternalMemoForm* Form)> OnHighlightExpression;

protected:
    void closeEvent(class QCloseEvent* Event) override;
    void resizeEvent(class QResizeEvent* Event) override;
    void moveEvent(class QMoveEvent* Event) override;
    bool event(QEvent* Event) override;
    void showEvent(class QShowEvent* Event) override;

private:
    QWidget* FEditor = nullptr;
    IExternalMemoHost* FHost;
};
