// The pure parts of the Html menu's commands, for the main window and its tests.
#pragma once

#include "QvMemoControl/control/QvMemoKeyTypes.h"

#include <QString>
#include <QStringList>

// The dialog commands: action, export name, macro code, closing length, enabling rule ('F' or 'C').
struct THtmlDialogCommand {
    const char* Action;
    const char* Export;
    TMacroCmd Macro;
    int Closing;
    char Rule;
};
const THtmlDialogCommand* HtmlDialogCommands(int& Count);

// The list form of whole Lines: the first line's indentation and "<Tag>", one item per line (its indentation,
// a tab, "<li>", the rest, "</li>"), the last line's indentation and "</Tag>"; CR LF between.
QString HtmlListForm(const QStringList& Lines, const QString& Tag);
// "<dl>", CR LF, TabSize blanks, "<dt><dd>", CR LF, "</dl>".
QString HtmlDefinitionList(int TabSize);
// The folder part of a document's file name; empty for a name without one (never saved).
QString HtmlDocumentFolder(const QString& FilePath);
