// The terminal panel's text rules, apart from its widgets: shell quoting, the command history, the prompt and
// the folder it names, the clear-screen rule, the favourites file and the paste items with their placeholders.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace TerminalText {

// A POSIX shell word that stands for Text alone: in single quotes, each ' written '\''. No $(...), backquote or
// blank inside it does anything.
QString ShellQuote(const QString& Text);
// The change into Folder as the shell receives it, with CR LF.
QString ChangeFolderCommand(const QString& Folder);

// The history rule: a non-empty S replaces the empty last slot and a new empty slot follows, unless S equals the
// entry before the slot. Index ends on the last entry. Answers whether S was taken in.
bool AddToHistory(QStringList& List, int& Index, const QString& S);
// The stored history: empty entries but the last dropped, at most Max entries kept (the newest).
void TrimHistory(QStringList& List, int Max = 20);

// Whether a console line counts as a prompt: it ends (blanks aside) in ">" or "(Pdb)".
bool IsPromptLine(const QString& Line);
// The folder a shell prompt names: "folder> " for the login shell, "PS folder> " for PowerShell. Empty when
// Line is no prompt.
QString FolderFromPrompt(const QString& Line, bool PowerShell);

// The clear-screen rule: Text holds a form feed, " cls" + CR LF or starts with "cls" + CR LF (also "clear"):
// Text becomes what follows and the answer is true.
bool TakeClearScreen(QString& Text);

// "exit" (any case) followed by the line break, alone.
bool IsExitCommand(const QString& Text, const QString& LineBreak);

// One favourite: the text before the first "|" and everything after it.
struct TFavorite {
    QString Caption, Folder;
};
QList<TFavorite> ParseFavorites(const QStringList& Lines);

// The placeholders' values; empty ones hide the items that use them.
struct TPasteValues {
    QString DocPath, DocDir, DocName, DocExt, ProjDir;
};
// One item of the paste list as shown: a group header (empty value), or a text to insert or to run.
struct TPasteItem {
    QString Name, Value;
    bool Header = false, Run = false, Hidden = false;
};
// The "Items" lines (name, value) filled in: each placeholder's value shell-quoted, "<linefeed>" as CR LF,
// "<Enter>" removed and marking the item to run; items with an empty placeholder and headers without a shown
// item hidden.
QList<TPasteItem> FillPasteItems(const QList<QPair<QString, QString>>& Items, const TPasteValues& Values);

}  // namespace TerminalText

namespace TerminalText {
// A terminal text file's lines: UTF-8 or UTF-16 by its mark, else the locale's encoding; Mark tells whether it
// had one (UTF-8 or UTF-16 marks both count). A missing file gives no lines.
QStringList ReadLines(const QString& Path, bool* Mark = nullptr);
// Writes the lines (CR LF after each) through a temporary file renamed over the old one; UTF-8, with a mark
// when Mark. False when it could not be written.
bool WriteLines(const QString& Path, const QStringList& Lines, bool Mark);
}  // namespace TerminalText
