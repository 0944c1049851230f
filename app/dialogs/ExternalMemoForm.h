// The separate document window: one document's editor moved out of its tab into a top-level window of its own,
// and moved back into a tab of the group in Tag when the window closes. The window neither owns nor frees the
// editor; its menus, status bar and commands come later.
#pragma once

#include <QWidget>

#include <functional>

class TExternalMemoForm : public QWidget {
public:
    // Owner: the main window (the window goes with it), though it stands on its own on the desktop.
    explicit TExternalMemoForm(QWidget* Owner);
    // The tab group (0 to 5) the document returns to.
    int Tag = 0;
    // Moves the editor into the window, filling it.
    void SetEditor(QWidget* Editor);
    QWidget* Editor() const { return FEditor; }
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
};
