// The JScript source as QJSEngine runs it, line for line the same: a declaration written without "function"
// ("ExitExtension()" followed by a block) becomes a function, and a run-line call goes at the start of every block
// and before every statement that begins a line. The tokenizer knows strings, comments, regular expressions and
// template literals, so none of them is changed.
#pragma once

#include <QString>
#include <QStringList>

#include <QList>
#include <utility>

// TopFunctions: the names of the functions declared outside every block.
// Hook: the inserted text with "%1" for the line number. Error: a message with its line when the text cannot be
// tokenized (an unterminated string or comment). Inserted: each insertion as its offset in Source and its
// length, in order (for taking a place in the result back to the source).
QString JsPrepass(const QString& Source, const QString& Hook, QString& Error, int& ErrorLine,
                  QStringList* TopFunctions = nullptr, QList<std::pair<qsizetype, qsizetype>>* Inserted = nullptr);

// The offset in the source of an offset in JsPrepass's result.
qsizetype JsSourceOffset(const QList<std::pair<qsizetype, qsizetype>>& Inserted, qsizetype ResultOffset);
