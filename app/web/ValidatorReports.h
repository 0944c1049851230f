// The report lines the online checkers' replies become: pure functions from the reply text to report text (CR LF
// after each line). Replies come from servers: any text gives a report; a reply not of the expected form makes
// the function answer false with what it had appended so far.
#pragma once

#include <QString>

namespace ValidatorReports {

// First line, first column, last line and last column of a position range, as text.
struct TValidateRec {
    QString startY, startX, endY, endX;
};

// A Nu checker's JSON reply: "Line <last> : <type>[ <subType>]: <message> (<first>.<col>-<last>.<col>)" for each
// message, a missing first position taking the last one; one more CR LF after the last.
bool FormatNuJsonReport(const QString& Reply, QString& Out);
// A Nu checker's GNU reply: lines starting with ":" rewritten as "Line <endY> <rest> (<range>)", others kept.
bool FormatNuGnuReport(const QString& Reply, QString& Out);
// The pieces of "12.5-12.10:": each character other than a blank or a digit ends a piece; four at most.
TValidateRec SplitGnuRange(const QString& Range);
// The CSS validator's JSON: "Errors(n)", the errors as "Line : <line> - <message>", then the same for warnings.
bool FormatCssJsonReport(const QString& Reply, QString& Out);
// The PHP check's JSON: the syntax message and code when "errors" is true, else nothing.
bool FormatPhpReport(const QString& Reply, QString& Out);

}  // namespace ValidatorReports
