// The separate document window.
#include "ExternalMemoForm.h"

#include "ExternalMemoHost.h"

#include "app/search/window/GotoForm.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QAction>

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWindow>

TExternalMemoForm::TExternalMemoForm(QWidget* Owner, IExternalMemoHost* Host) : QWidget(Owner, Qt::Window), FHost(Host) {
    setObjectName(QStringLiteral("ExternalMemoForm"));
    GotoAction = new QAction(this);
    GotoAction->setObjectName(QStringLiteral("GotoAction"));
    connect(GotoAction, &QAction::triggered, this, [this] { GotoActionExecute(); });
    addAction(GotoAction);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    resize(893, 455);
    HighlightExpressionAction = new QAction(this);
    HighlightExpressionAction->setObjectName(QStringLiteral("HighlightExpressionAction"));
    HighlightExpressionAction->setShortcutContext(Qt::WindowShortcut);
    connect(HighlightExpressionAction, &QAction::triggered, this, [this] { HighlightExpressionActionExecute(); });
    addAction(HighlightExpressionAction);
}

void TExternalMemoForm::HighlightExpressionActionExecute() {
    if (OnHighlightExpression) OnHighlightExpression(this);
}

void TExternalMemoForm::SetEditor(QWidget* Editor) {
    FEditor = Editor;
    if (!Editor) return;
    Editor->setParent(this);
    layout()->addWidget(Editor);
    Editor->show();
}

TQvMemo* TExternalMemoForm::Memo() const { return qobject_cast<TQvMemo*>(FEditor); }

void TExternalMemoForm::AssignMainShortcuts() {
    if (!FHost) return;
    GotoAction->setShortcuts(FHost->MainShortcuts(QStringLiteral("GotoAction")));
}

void TExternalMemoForm::GotoActionExecute() {
    TQvMemo* memo = Memo();
    ISearchWindowHost* host = FHost ? FHost->SearchWindowHost() : nullptr;
    if (!memo || !host) return;
    TGotoForm form(*host, this);
    form.FMemo = memo;
    form.SetHexViewMode(memo->HexView() ? 1 : 0);
    form.exec();
    if (memo->isVisible()) memo->setFocus();
}

void TExternalMemoForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    AssignMainShortcuts();
    // A window of its own on the desktop, not one kept above the main window.
    if (QWindow* w = windowHandle()) w->setTransientParent(nullptr);
}

bool TExternalMemoForm::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate && OnActivate) OnActivate(this);
    return QWidget::event(Event);
}

void TExternalMemoForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (OnSized && isVisible()) OnSized(this);
}

void TExternalMemoForm::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    if (OnMoved && isVisible()) OnMoved(this);
}

void TExternalMemoForm::closeEvent(QCloseEvent* Event) {
    Event->accept();
    if (OnClose) OnClose(this);
}
