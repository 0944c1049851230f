/*
 * Turns the stored tool list into menu entries and rewrites older storage forms on the way. The
 * "|"-terminated list under [Menu] Items ties it together: ConvertLegacyTools appends identifiers
 * to it, and ReadToolsMenu walks it through ItemsIds, reading one section per identifier. Reading
 * also writes, because the icon and toolbar helpers change Ini as they go; ReadToolsMenu itself
 * does not call UpdateFile. Converted tools appear only in a read made after the conversion.
 */
#include "ToolsMenuModel.h"

#include "ToolParams.h"
#include "common/MemIni.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

namespace Tools {

QStringList ItemsIds(const QString& Value) {
    QStringList parts = Value.split(QLatin1Char('|'));
    // "a|b|" splits into "a", "b" and "", so this leaves both identifiers, while "a|b" yields only
    // "a". Split returns at least one part even for an empty text, so there is something to
    // remove.
    parts.removeLast();  // the text after the last "|"
    QStringList out;
    for (const QString& p : parts)
        if (!p.isEmpty()) out << p;
    return out;
}

bool ConvertLegacyTools(TMemIniFile& Ini, const QString& LegacyFile, const std::function<quint32()>& Random) {
    QFile f(LegacyFile);
    if (!f.exists()) return false;
    if (!f.open(QIODevice::ReadOnly)) return false;
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    // The markers are compared with exactly "#", so a carriage return left on the line would hide
    // every record of a file with CRLF ends.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    const QString menu = QStringLiteral("Menu"), items = QStringLiteral("Items");
    QString value = Ini.ReadString(menu, items, QString());
    int i = 0;
    while (i < lines.size()) {
        if (lines[i] != QLatin1String("#")) {
            ++i;
            continue;
        }
        ++i;
        // A record is up to seven lines after its "#". A shorter one stops at the next marker,
        // which is left for the outer loop, and is padded so that v[0] to v[6] exist. Lines beyond
        // the seventh are skipped by the outer loop.
        QStringList v;
        while (i < lines.size() && lines[i] != QLatin1String("#") && v.size() < 7) v << lines[i++];
        while (v.size() < 7) v << QString();
        const quint32 r = Random ? Random() : QRandomGenerator::global()->bounded(2147483647u);
        const QString id = v[0] + QString::number(r % 2147483647u) + QString::number(ElfHash(v[0]));
        Ini.WriteInteger(id, QStringLiteral("Type"), 0);
        Ini.WriteString(id, QStringLiteral("Title"), v[0]);
        Ini.WriteString(id, QStringLiteral("Path"), v[1]);
        Ini.WriteString(id, QStringLiteral("Dir"), v[2]);
        Ini.WriteString(id, QStringLiteral("Param"), v[3]);
        Ini.WriteBool(id, QStringLiteral("Run"), v[4] == QLatin1String("1"));
        Ini.WriteBool(id, QStringLiteral("Reload"), v[5] == QLatin1String("1"));
        // Anything but "0" and "1", including the padding of a short record, becomes tsmWarn.
        const int m = v[6] == QLatin1String("0") ? tsmSave : v[6] == QLatin1String("1") ? tsmIgnore : tsmWarn;
        Ini.WriteInteger(id, QStringLiteral("ModifiedAction"), m);
        value += id + QLatin1Char('|');
    }
    Ini.WriteString(menu, items, value);
    Ini.UpdateFile();
    // Removed only after UpdateFile, so an interruption before that leaves the old list for
    // another run.
    QFile::remove(LegacyFile);
    return true;
}

namespace {

// The first true numbered key becomes ShowOnToolbar = 1 (Submenu: every true one).
bool MigrateToolbarFlag(TMemIniFile& Ini, const QString& Section, bool All) {
    bool on = Ini.ReadBool(Section, QStringLiteral("ShowOnToolbar"), false);
    // A tool whose flag is already set keeps its numbered keys untouched. With keys 3 and 5 true
    // and no flag, the first read turns 3 into the flag and later reads return here, leaving 5 in
    // place.
    if (on && !All) return true;
    for (int k = 2; k <= 6; ++k) {
        const QString key = QStringLiteral("ShowOnToolbar%1").arg(k);
        if (Ini.ReadBool(Section, key, false)) {
            Ini.DeleteKey(Section, key);
            Ini.WriteBool(Section, QStringLiteral("ShowOnToolbar"), true);
            on = true;
            if (!All) break;
        }
    }
    return on;
}

QString MigrateIcon(TMemIniFile& Ini, const QString& Section) {
    const int idx = Ini.ReadInteger(Section, QStringLiteral("ImageIndex"), -1);
    if (idx >= 0) {
        const QString name = QString::number(idx) + QStringLiteral(".ico");
        // An ImageIndex of 12 becomes Icon "12.ico", replacing any stored Icon. The -1 sends the
        // next read to the stored name instead of migrating again.
        Ini.WriteInteger(Section, QStringLiteral("ImageIndex"), -1);
        Ini.WriteString(Section, QStringLiteral("Icon"), name);
        return name;
    }
    return Ini.ReadString(Section, QStringLiteral("Icon"), QString());
}

}  // namespace

std::vector<TMenuEntry> ReadToolsMenu(TMemIniFile& Ini) {
    std::vector<TMenuEntry> out;
    QStringList submenus;
    int slot = 0;
    for (const QString& id : ItemsIds(Ini.ReadString(QStringLiteral("Menu"), QStringLiteral("Items"), QString()))) {
        TMenuEntry e;
        e.Item = ReadToolItem(Ini, id);
        const QString m = e.Item.FMenu;
        if (!m.isEmpty() && !submenus.contains(m)) {
            submenus << m;
            TMenuEntry s;
            s.Submenu = true;
            s.Item.FMenuTitle = true;
            s.Item.FId = m;
            s.Item.FTitle = m;
            s.IconName = MigrateIcon(Ini, m);
            s.Item.FShowOnToolbar = MigrateToolbarFlag(Ini, m, true);
            s.Item.FShowOnToolbarEd = Ini.ReadBool(m, QStringLiteral("ShowOnToolbarEd"), false);
            out.push_back(s);
        }
        e.Parent = m;
        // ReadToolItem ran before the migration, so its flag is replaced by the migrated one.
        e.Item.FShowOnToolbar = MigrateToolbarFlag(Ini, id, false);
        e.IconName = MigrateIcon(Ini, id);
        // Slots go out in menu order from 1; flagged tools after the last slot keep 0, and
        // submenus take none.
        if (e.Item.FShowOnToolbarEd && slot < kEditorSlots) e.EditorSlot = ++slot;
        out.push_back(e);
    }
    return out;
}

QString ToolHint(const TToolItem& Item) {
    return Item.FShortcut.isEmpty() ? Item.FTitle : Item.FTitle + QStringLiteral(" (") + Item.FShortcut + QLatin1Char(')');
}

}  // namespace Tools
