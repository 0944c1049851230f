// The abbreviation services the main window puts behind its editors: the user's own abbreviations (the clip
// library's list per syntax) and the abbreviation engine (Emmet-style expressions such as div>ul>li*3). Neither
// exists in the program yet; until one is installed with TMainForm::SetAbbreviationEngine the editors' expansion
// events stay unbound, so Tab, Enter and Space remain plain keys and the preview hint shows nothing.
#pragma once

#include <QString>

class TQvMemo;

class IAbbreviationEngine {
public:
    virtual ~IAbbreviationEngine() = default;
    // The user's own abbreviation Abbrev of the syntax Syntax: its text (CR LF breaks, clip markers "{#n}") and
    // its tab-stop count; empty when the list has none.
    virtual QString OwnAbbreviation(const QString& Syntax, const QString& Abbrev, int& Tabs) = 0;
    // The engine's expansion of Abbrev for Editor (wrapping Wrap when it is not empty), with "|" and "${n}"
    // placeholders; Profile: the syntax or profile it expanded for. Empty when it gives nothing.
    virtual QString Expand(TQvMemo* Editor, const QString& Abbrev, const QString& Wrap, QString& Profile,
                           bool& MultiCursorTabs) = 0;
};
