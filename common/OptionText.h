// Texts of option fields kept on one line: JSON laid out for editing and compacted back, and ";"-delimited
// lists such as a server's environment. They work on any text: nothing is checked to be valid JSON.
#pragma once

#include <QString>
#include <QStringList>

// The text without tabs, line breaks, blanks and no-break spaces outside string literals. A literal runs from a
// double quote to the next one that is not escaped, that is one with an even number of backslashes (none
// included) right before it; a literal still open at the end runs to the end.
QString CompactJsonText(const QString& Text);
// The compacted, trimmed text with a line break (CR LF) after "[", "{" and ",", before "]" and "}", one tab per
// level at each line start and a blank after ":"; literals are copied whole. An empty text stays empty.
QString FormatJsonText(const QString& Text);

// The ";"-delimited text of an environment list: items split at ";" and at blanks or control characters, an
// item in double quotes may hold them (two quotes inside stand for one); joining quotes the items that need it.
QStringList SplitDelimitedText(const QString& Text);
QString JoinDelimitedText(const QStringList& Items);
