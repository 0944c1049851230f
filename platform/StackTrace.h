// Stack lines for the exception report: one line per frame, in the form the report's stack table reads:
// "[" 16 hex digits "]{" module file name padded to 12 "} " unit.class.method, then, with line information,
// " (Line " n ", \"file\" + k)", and last " + $" the hexadecimal offset into the function (or the module).
#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// Symbols come from the dynamic symbol table and, where the module carries debug information and addr2line is
// installed, from the debug information (names of static functions, source lines).
QStringList FormatStackFrames(void* const* Frames, int Count);

// One frame's line from its parts; Line <= 0 leaves out the line group.
QString StackLine(quint64 Address, const QString& Module, const QString& Name, int Line, const QString& SourceFile,
                  int LinesFromStart, quint64 Offset);

// "ns::Class::method(int) const" -> "ns.Class.method"; Unit (a source file's base name) goes in front when given.
QString DottedRoutineName(const QString& Unit, const QString& Demangled);

// Appends the stack recorded by E when it is one of ours; other exceptions carry no stack.
void LastExceptionStackToStrings(const std::exception* E, QStringList& List);
