/*
 * Reads and writes the user tools kept as INI sections and holds them as an ordered list of rows.
 * TToolList::Load takes the ids from MenuItems, reads each with ReadToolItem and adds a header row
 * above the first tool of each submenu; SaveOrder turns the rows back into the id list. The moves
 * rely on each group standing directly below its header, which Load sets up and the moves keep.
 * All functions work on the INI object passed in and none of them asks it to save itself.
 */
#include "ToolItems.h"

#include "common/MemIni.h"
#include "platform/IniText.h"

#include <QRandomGenerator>

namespace Tools {

namespace {
const QString kMenu = QStringLiteral("Menu");
const QString kItems = QStringLiteral("Items");
const QString kScriptActions = QStringLiteral("ScriptActions");
}  // namespace

QString ItemsFilePath(const QString& DataFolder) { return DataFolder + QStringLiteral("/Data/Tools/Items.ini"); }
// Ends in a slash, so a file name can be appended directly; DataFolder itself is expected without
// one.
QString IconsFolder(const QString& DataFolder) { return DataFolder + QStringLiteral("/Data/Tools/Icons/"); }

// The caller owns the object. 1200 is the Windows code page number of little-endian UTF-16.
std::unique_ptr<TMemIniFileW> OpenItemsFile(const QString& FileName) {
    return std::make_unique<TMemIniFileW>(FileName, 1200);
}

// A missing key gives the default passed here, so only Type, ImageIndex and ModifiedAction need
// more than empty, false or 0. FMenuTitle is not read and stays false: what comes from here is a
// tool row, not a header.
TToolItem ReadToolItem(TMemIniFile& Ini, const QString& Id) {
    TToolItem t;
    t.FId = Id;
    auto str = [&](const char* Key) { return Ini.ReadString(Id, QString::fromLatin1(Key), QString()); };
    auto flag = [&](const char* Key) { return Ini.ReadBool(Id, QString::fromLatin1(Key), false); };
    auto num = [&](const char* Key, int Default) { return Ini.ReadInteger(Id, QString::fromLatin1(Key), Default); };
    t.FTitle = str("Title");
    t.FPath = str("Path");
    t.FDir = str("Dir");
    t.FParam = str("Param");
    t.FMenu = str("Menu");
    t.FShortcut = str("Shortcut");
    t.FRun = flag("Run");
    t.FRunBackground = flag("RunBackground");
    t.FRunOutputNew = flag("RunOutputNew");
    t.FReload = flag("Reload");
    t.FOutputUTF8 = flag("RunOutputUTF8");
    t.FType = num("Type", ttProgram);
    t.FIconName = str("Icon");
    t.FImageIndex = num("ImageIndex", -1);
    t.FOpenOutputWindowAction = num("OutputWindowAction", 0);
    t.FRunScriptAction = num("RunScriptAction", 0);
    t.FShowOnToolbar = flag("ShowOnToolbar");
    t.FShowOnToolbar2 = flag("ShowOnToolbar2");
    t.FShowOnToolbar3 = flag("ShowOnToolbar3");
    t.FShowOnToolbar4 = flag("ShowOnToolbar4");
    t.FShowOnToolbar5 = flag("ShowOnToolbar5");
    t.FShowOnToolbar6 = flag("ShowOnToolbar6");
    t.FShowOnToolbarEd = flag("ShowOnToolbarEd");
    t.FParseString = str("ParseString");
    const int m = num("ModifiedAction", tsmWarn);
    // The number is checked before the cast, so the enum holds one of its four values: a stored 3
    // gives tsmSaveCurrent, a stored 4 or -1 gives tsmWarn.
    t.FModifiedAction = m >= tsmSave && m <= tsmSaveCurrent ? TToolsModifiedAction(m) : tsmWarn;
    return t;
}

// The key names have to match those in ReadToolItem, also where the field is named differently, as
// with OutputWindowAction and RunOutputUTF8.
void WriteEditorKeys(TMemIniFile& Ini, const TToolItem& t) {
    const QString& s = t.FId;
    Ini.WriteInteger(s, QStringLiteral("Type"), t.FType);
    Ini.WriteInteger(s, QStringLiteral("RunScriptAction"), t.FRunScriptAction);
    Ini.WriteInteger(s, QStringLiteral("OutputWindowAction"), t.FOpenOutputWindowAction);
    Ini.WriteString(s, QStringLiteral("Menu"), t.FMenu);
    Ini.WriteString(s, QStringLiteral("Title"), t.FTitle);
    Ini.WriteString(s, QStringLiteral("Dir"), t.FDir);
    Ini.WriteString(s, QStringLiteral("Param"), t.FParam);
    Ini.WriteString(s, QStringLiteral("Path"), t.FPath);
    Ini.WriteString(s, QStringLiteral("ParseString"), t.FParseString);
    Ini.WriteBool(s, QStringLiteral("Reload"), t.FReload);
    Ini.WriteBool(s, QStringLiteral("Run"), t.FRun);
    Ini.WriteBool(s, QStringLiteral("RunOutputNew"), t.FRunOutputNew);
    Ini.WriteBool(s, QStringLiteral("RunOutputUTF8"), t.FOutputUTF8);
    Ini.WriteBool(s, QStringLiteral("RunBackground"), t.FRunBackground);
    Ini.WriteInteger(s, QStringLiteral("ModifiedAction"), int(t.FModifiedAction));
}

QStringList MenuItems(TMemIniFile& Ini) {
    QStringList out;
    // Ids as the file's reading sees them: it trims the value's ends and every section name, so an id with outer
    // blanks or control characters would neither find its section nor load back the same after a save.
    for (const QString& n : Ini.ReadString(kMenu, kItems, QString()).split(u'|')) {
        const QString id = IniText::TrimControls(n);
        if (!id.isEmpty()) out << id;
    }
    return out;
}

// The characters go first and the trim follows, since removing a bracket can lay blanks bare: "[
// Run ]" becomes " Run ", then "Run", and with 15 drawn the id is "Run15". "|" goes too because it
// separates the ids in Items. Only existing sections count as taken, so write the new tool's
// section before asking for the next id.
QString NewToolId(TMemIniFile& Ini, const QString& Title, const std::function<quint32()>& Random) {
    QString base;
    for (QChar c : Title)
        if (c != u'[' && c != u']' && c != u'\r' && c != u'\n' && c != u'|') base += c;
    // Reading trims the section line, so outer blanks would name another section.
    base = base.trimmed();
    for (;;) {
        const quint32 r = Random ? Random() : QRandomGenerator::system()->bounded(2147483647u);
        // The remainder keeps numbers from Random in the same range as the system generator's.
        // Random has to reach a free number at some point, or the loop goes on.
        const QString id = base + QString::number(r % 2147483647u);
        if (!Ini.SectionExists(id)) return id;
    }
}

QString CommandForEntry(int Entry) {
    switch (Entry) {
    case 1: return QStringLiteral("x-terminal-emulator -e pwsh");
    case 2: return QStringLiteral("xterm");
    // Entry 3 and unknown numbers land here as well, so a caller has to handle the user's own
    // program before asking.
    default: return QStringLiteral("x-terminal-emulator");
    }
}

QString RowCaption(const TToolItem& Item) {
    // Headers are tested first because their FMenu is filled too and they would otherwise be shown
    // as members.
    if (Item.FMenuTitle) return QStringLiteral("  [") + Item.FMenu + u']';
    if (!Item.FMenu.isEmpty()) return QStringLiteral("     -") + Item.FTitle;
    return Item.FTitle;
}

// Regroups while reading: with a and b at top level and x and y in submenu M, the order a, x, b, y
// gives the rows a, M, x, y, b. A later SaveOrder stores that grouped order.
void TToolList::Load(TMemIniFile& Ini) {
    Rows.clear();
    QString slots[kScriptSlots];
    for (const QString& id : MenuItems(Ini)) {
        auto t = std::make_shared<TToolItem>(ReadToolItem(Ini, id));
        // Slots count from 1 in the file and from 0 in the array; 0, the default, means no event.
        // Each path ends in "|", so several scripts can share a slot.
        if (t->FRunScriptAction >= 1 && t->FRunScriptAction <= kScriptSlots)
            slots[t->FRunScriptAction - 1] += t->FPath + u'|';
        if (t->FMenu.isEmpty()) {
            Rows.push_back(t);
            continue;
        }
        int found = -1;
        // Searched from the end, so the hit is the group's last member and the new tool goes right
        // below it.
        for (int i = Count() - 1; i >= 0; --i)
            if (Rows[i]->FMenu == t->FMenu) {
                found = i;
                break;
            }
        if (found >= 0) {
            Rows.insert(Rows.begin() + found + 1, t);
            continue;
        }
        auto header = std::make_shared<TToolItem>();
        // A header has no tool section of its own: its id is the submenu name, which is also the
        // section its icon is read from.
        header->FId = header->FMenu = t->FMenu;
        header->FMenuTitle = true;
        header->FIconName = Ini.ReadString(t->FMenu, QStringLiteral("Icon"), QString());
        Rows.push_back(header);
        Rows.push_back(t);
    }
    // The slots follow the rows alone: a script no row shows never runs on an event.
    for (int i = 0; i < kScriptSlots; ++i) Ini.WriteString(kScriptActions, QString::number(i + 1), slots[i]);
}

void TToolList::SaveOrder(TMemIniFile& Ini) const {
    QString items;
    for (const auto& r : Rows)
        if (!r->FMenuTitle) items += r->FId + u'|';
    Ini.WriteString(kMenu, kItems, items);
}

// An empty Menu looks among the top-level tools.
int TToolList::Find(const QString& Menu, const QString& Title) const {
    for (int i = 0; i < Count(); ++i)
        if (!Rows[i]->FMenuTitle && Rows[i]->FMenu == Menu && Rows[i]->FTitle == Title) return i;
    return -1;
}

// Returns the index after the last member: a header at 1 with members at 2 and 3 gives 4.
int TToolList::GroupEnd(int Header) const {
    int e = Header + 1;
    while (e < Count() && Rows[e]->IsMember() && Rows[e]->FMenu == Rows[Header]->FMenu) ++e;
    return e;
}

// Relies on the grouping: the nearest header above a member is its own. A header's index comes
// back unchanged.
int TToolList::HeaderOf(int Member) const {
    int h = Member;
    while (h > 0 && !Rows[h]->FMenuTitle) --h;
    return h;
}

// To counts in the list after the block was taken out. The copied shared pointers keep the items
// alive between the erase and the insert.
void TToolList::MoveBlock(int First, int End, int To) {
    std::vector<std::shared_ptr<TToolItem>> block(Rows.begin() + First, Rows.begin() + End);
    Rows.erase(Rows.begin() + First, Rows.begin() + End);
    Rows.insert(Rows.begin() + To, block.begin(), block.end());
}

int TToolList::MoveUp(int Row) {
    if (!Valid(Row) || Row == 0) return -1;
    const TToolItem& r = *Rows[Row];
    const TToolItem& above = *Rows[Row - 1];
    // A member changes places only within its submenu; the first one has the header above it and
    // stays.
    if (r.IsMember()) {
        if (above.IsMember() && above.FMenu == r.FMenu) {
            std::swap(Rows[Row], Rows[Row - 1]);
            return Row - 1;
        }
        return -1;
    }
    const int end = r.FMenuTitle ? GroupEnd(Row) : Row + 1;
    // A whole group is jumped at once, so nothing lands inside it: with rows A, M, m1, m2, B,
    // moving B up from 4 goes to 1, the place of M.
    const int to = above.IsMember() || above.FMenuTitle ? HeaderOf(Row - 1) : Row - 1;
    MoveBlock(Row, end, to);
    return to;
}

int TToolList::MoveDown(int Row) {
    if (!Valid(Row) || Row == Count() - 1) return -1;
    const TToolItem& r = *Rows[Row];
    if (r.IsMember()) {
        const TToolItem& below = *Rows[Row + 1];
        if (below.IsMember() && below.FMenu == r.FMenu) {
            std::swap(Rows[Row], Rows[Row + 1]);
            return Row + 1;
        }
        return -1;
    }
    const int end = r.FMenuTitle ? GroupEnd(Row) : Row + 1;
    if (end >= Count()) return -1;  // a group that ends the list stays
    const int nextEnd = Rows[end]->FMenuTitle ? GroupEnd(end) : end + 1;
    // The block moves by the length of what follows it: in A, M, m1, m2, B, moving A down from 0
    // has end 1 and nextEnd 4, so it lands at 3, between m2 and B.
    const int to = Row + (nextEnd - end);
    MoveBlock(Row, end, to);
    return to;
}

}  // namespace Tools
