// The user tools' definitions file (Data/Tools/Items.ini, UTF-16): one section per tool, [Menu] Items with the
// tools' section names in menu order, a section per submenu for its icon and toolbar buttons, and
// [ScriptActions] with the script paths of each event slot, which is always rebuilt from the tool rows.
// The row model is what the settings page lists: top-level tools, submenu headers and their members, each
// group contiguous below its header.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMemIniFile;
class TMemIniFileW;

enum TToolsModifiedAction { tsmSave, tsmIgnore, tsmWarn, tsmSaveCurrent };

// Tool types as stored in Type.
enum TToolType { ttProgram, ttScript, ttHtmlHelp, ttUrl, ttPost };

struct TToolItem {
    QString FId;     // the tool's section; for a submenu header the submenu name
    QString FTitle;
    QString FPath;
    QString FDir;
    QString FParam;
    QString FMenu;
    QString FShortcut;
    bool FNameOnly = false;
    bool FRun = false;
    bool FRunBackground = false;
    bool FRunOutputNew = false;
    bool FReload = false;
    bool FMenuTitle = false;
    bool FOutputUTF8 = false;
    int FType = ttProgram;
    QString FIconName;
    int FImageIndex = -1;
    int FOpenOutputWindowAction = 0;
    int FRunScriptAction = 0;
    bool FShowOnToolbar = false;
    bool FShowOnToolbar2 = false, FShowOnToolbar3 = false, FShowOnToolbar4 = false, FShowOnToolbar5 = false,
         FShowOnToolbar6 = false;
    bool FShowOnToolbarEd = false;
    QString FParseString;
    TToolsModifiedAction FModifiedAction = tsmWarn;

    bool IsHeader() const { return FMenuTitle; }
    bool IsMember() const { return !FMenuTitle && !FMenu.isEmpty(); }
};

namespace Tools {

inline constexpr int kScriptSlots = 8;

// The file below the data folder, and a memory INI on it in UTF-16.
QString ItemsFilePath(const QString& DataFolder);
QString IconsFolder(const QString& DataFolder);
std::unique_ptr<TMemIniFileW> OpenItemsFile(const QString& FileName);

// A tool's section read with the file's defaults.
TToolItem ReadToolItem(TMemIniFile& Ini, const QString& Id);
// The keys the tool editor owns (the shortcut, icon and toolbar keys stay as they are).
void WriteEditorKeys(TMemIniFile& Ini, const TToolItem& Item);
// The section names of [Menu] Items, in order (empty names left out).
QStringList MenuItems(TMemIniFile& Ini);

// A section name for a new tool: the title without the characters that would break a section line ("[", "]",
// line breaks), then a random number from 0 to 2147483646, drawn again while the name is taken. Random gives
// the numbers (a test's sequence; the system generator when unset).
QString NewToolId(TMemIniFile& Ini, const QString& Title, const std::function<quint32()>& Random = {});

// The default command-line program's first three choices: 0 the system's terminal (the default, as the
// command-prompt command starts it), 1 PowerShell in it, 2 xterm; entry 3 is the user's own.
QString CommandForEntry(int Entry);

// The list's caption of a row.
QString RowCaption(const TToolItem& Item);

class TToolList {
public:
    std::vector<std::shared_ptr<TToolItem>> Rows;

    // Fills the rows from [Menu] Items and rewrites [ScriptActions] from them.
    void Load(TMemIniFile& Ini);
    // [Menu] Items from the rows (headers left out).
    void SaveOrder(TMemIniFile& Ini) const;
    // The moves of the page's up and down buttons: the row to select afterwards (a group's header), or -1 when
    // nothing moved.
    int MoveUp(int Row);
    int MoveDown(int Row);
    // The first tool row with that submenu and title; -1 when none.
    int Find(const QString& Menu, const QString& Title) const;
    int Count() const { return int(Rows.size()); }
    bool Valid(int Row) const { return Row >= 0 && Row < Count(); }

private:
    // The rows [First, End) of the group whose header is at Header.
    int GroupEnd(int Header) const;
    int HeaderOf(int Member) const;
    void MoveBlock(int First, int End, int To);
};

}  // namespace Tools
