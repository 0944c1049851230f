// The Tools menu page's steps, for the dialog's frame and the tests.
#pragma once

#include <QString>

class TOptionDialog;

namespace OptionPages {

void BuildToolsPage(TOptionDialog& D);
// The list from the tools object (rewriting [ScriptActions]).
void ToolsLoadList(TOptionDialog& D);
void ToolsSelect(TOptionDialog& D, int Row);
void ToolsRowClick(TOptionDialog& D);
// Add runs the tool editor; with a script path it offers that script as a new tool.
void ToolsAdd(TOptionDialog& D, const QString& ScriptName = QString());
void ToolsEdit(TOptionDialog& D);
void ToolsDelete(TOptionDialog& D);
void ToolsMove(TOptionDialog& D, bool Up);
void ToolsAssign(TOptionDialog& D);
void ToolsRemove(TOptionDialog& D);
// Makes an icon of the image file for the selected row; answers the icon's file name (empty when nothing was
// selected). Raises when the image cannot be read or the icon not written.
QString ToolsSetIcon(TOptionDialog& D, const QString& File);
void ToolsClearIcon(TOptionDialog& D);
// Whether a browser row or a main-window action holds the shortcut text, and then who.
bool FindOptionsShortcutOwner(TOptionDialog& D, const QString& Text, QString& Description);
// The command-line program's entry for a stored [Tools] Command (3: Other).
int CommandEntry(const QString& Command);

}  // namespace OptionPages
