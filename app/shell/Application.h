// The program's application object: every exception that escapes an event handler is handed to the report
// handler instead of ending the program.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The handler that reports escaped exceptions (the main window's); E is nil for an exception of no known type.
using TEscapedExceptionHandler = std::function<void(QObject* Receiver, const std::exception* E)>;
void SetEscapedExceptionHandler(TEscapedExceptionHandler Handler);

// Runs Deliver (an event's delivery) and hands what it throws to the handler; without a handler the exception
// goes on. Answers Deliver's answer, false after an exception.
bool DeliverGuarded(QObject* Receiver, const std::function<bool()>& Deliver);

class TQuillonApplication : public QApplication {
public:
    TQuillonApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}
    bool notify(QObject* Receiver, QEvent* Event) override;
};
