// Positions in message-list lines: the HTML checker's position group and the producers' patterns of literal text
// with %L (line), %C (column) and %F (file name). Lines and columns are 1-based, as the messages write them.
#pragma once

#include <QString>

struct TPositionRange {
    int FirstLine = 0, FirstColumn = 0, LastLine = 0, LastColumn = 0;
};

// Up to four numbers of Text: each ends at a character that is neither a digit nor a blank and is trimmed; the
// missing ones stay 0, further ones are ignored. False when a piece is not a number (nothing is then certain).
bool ParsePositionRange(const QString& Text, TPositionRange& Range);
// The group " (l1.c1-l2.c2)" at the end of an HTML checker's line; false without one or when it holds no numbers.
bool ParseValidatorLine(const QString& Line, TPositionRange& Range);

struct TMessagePosition {
    int Line = 0, Column = 0;
    QString FileName;
};
// Reads the values of Pattern's codes from Line into Position (which holds the defaults); a number that does
// not convert ends the reading with the values found so far.
void ParseMessageLine(const QString& Line, const QString& Pattern, TMessagePosition& Position);
// The name of a message's file without its folder ("/" or "\" separated).
QString MessageFileName(const QString& Path);
