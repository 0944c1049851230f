// What the Tools menu is built from: the tools file read in menu order with its write-back migrations (Icon for
// ImageIndex, ShowOnToolbar for the numbered keys) and the one-time conversion of the old plain-text list.
#pragma once

#include "ToolItems.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMemIniFile;

namespace Tools {

inline constexpr int kEditorSlots = 15;
inline constexpr int kGenericToolImage = 76;

struct TMenuEntry {
    TToolItem Item;       // for a submenu: FMenuTitle set, FId the submenu title
    QString IconName;     // file name in the icon folder, empty for none
    int EditorSlot = 0;   // 1..15 when it holds an editor-toolbar slot, else 0
    bool Submenu = false;
    QString Parent;       // submenu title holding the tool, empty at the top
};

// Identifiers of [Menu] Items: each text before a "|"; what follows the last "|" is not an identifier.
QStringList ItemsIds(const QString& Value);

// Converts Data/Tools/Items.txt into the tools file once and removes it; true when it did.
bool ConvertLegacyTools(TMemIniFile& Ini, const QString& LegacyFile, const std::function<quint32()>& Random = {});

// Reads the tools in menu order, applying the migrations to Ini. Submenus appear once, before their first tool.
std::vector<TMenuEntry> ReadToolsMenu(TMemIniFile& Ini);

// Builds the display text of a shortcut hint: Title, or "Title (Shortcut)".
QString ToolHint(const TToolItem& Item);

}  // namespace Tools
