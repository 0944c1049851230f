/*
 * Makes the terminal page focusable by click and Tab, hands new commands to the shared history
 * rule together with the list and position it updates, and reports gained focus.
 */
#include "app/terminal/TerminalWidget.h"

#include "app/terminal/engine/TerminalText.h"

TTerminalWidget::TTerminalWidget(TTerminalType Type, QWidget* Parent) : QWidget(Parent), FTerminalType(Type) {
    setObjectName(QStringLiteral("CmdForm"));
    setFocusPolicy(Qt::StrongFocus);
}

void TTerminalWidget::AddToHistoryList(const QString& CommandLine) {
    TerminalText::AddToHistory(FHistoryList, FHistoryIndex, CommandLine);
}

void TTerminalWidget::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    if (OnFocusTerminal) OnFocusTerminal(this);
}
