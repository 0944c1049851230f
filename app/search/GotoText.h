// What every go-to input shares: the characters its line box keeps when typed or pasted, and the entries of its
// marked-line list. The line text itself is parsed by ParseGotoText (MainSearch.h).
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class TQvMemo;

// A character the line box takes: backspace, digits, ":", "." and ","; in hex mode also "A"-"F", "a"-"f", "x".
bool GotoLineAccepts(QChar C, bool HexMode);
// The part of a pasted text the line box keeps: what typing keeps, in hex mode too (so "0xFF00" pastes whole).
QString GotoPasteFilter(const QString& Text, bool HexMode);
// One entry per line that carries a line mark or a numbered bookmark, top to bottom:
// Prefix ": " line (from 1) " - " the line's text trimmed.
QStringList MarkedLineEntries(const TQvMemo& Memo, const QString& Prefix);
