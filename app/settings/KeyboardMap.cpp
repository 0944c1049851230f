/*
 * Turns the actions' shortcuts into the lines of one INI section and back, with the keypad keys
 * spelled so that they survive the trip. FillKeyboardMap builds the map in memory for
 * SaveKeyboardMap, which writes it at once, and for StartKeyboardMap, which queues the write and
 * applies the same map straight away. ApplyKeyboardMap does the reading for a file as well as for
 * a map in memory. ShortCutToKeyText and KeyTextToShortCut must agree on the keypad names, since
 * the file holds those texts.
 */
#include "KeyboardMap.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "platform/Exception.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace KeyboardMap_cpp {

// The modifier bits of Text parsed with a key "a" after it.
Word ModifiersOf(const QString& Text) { return TextToShortCut(Text + u'a') & (scShift | scCtrl | scAlt); }

const QString kSection = QStringLiteral("DEFAULT");

}  // namespace KeyboardMap_cpp

using namespace KeyboardMap_cpp;

// The keypad keys get their own names behind the standard modifier text: Ctrl with NUMPAD0 + 5
// becomes "Ctrl+" and then "Num 5". Other keys take the platform's text unchanged.
QString ShortCutToKeyText(Word ShortCut) {
    const Word key = ShortCut & 0xFF;
    // The standard text of the modifiers with the key "A", less the "A".
    const QString prefix = ShortCutToText((ShortCut & (scShift | scCtrl | scAlt)) | 'A').chopped(1);
    if (key >= VK::NUMPAD0 && key <= VK::NUMPAD0 + 9) return prefix + QStringLiteral("Num ") + QChar(u'0' + (key - VK::NUMPAD0));
    switch (key) {
    case VK::MULTIPLY: return prefix + QStringLiteral("Num *");
    case VK::ADD: return prefix + QStringLiteral("Num +");
    case VK::SUBTRACT: return prefix + QStringLiteral("Num -");
    case VK::DECIMAL: return prefix + QStringLiteral("Num ,");
    case VK::DIVIDE: return prefix + QStringLiteral("Num /");
    default: return ShortCutToText(ShortCut);
    }
}

// "Num" is looked for first, so that "Ctrl+Num -" reaches VK::SUBTRACT and not the main keyboard's
// minus. The part before it, here "Ctrl+", is parsed with a letter put behind it to get at the
// modifiers.
Word KeyTextToShortCut(const QString& Text) {
    if (Text.isEmpty()) return 0;
    const qsizetype num = Text.indexOf(u"num", 0, Qt::CaseInsensitive);
    const QChar last = Text.back();
    if (num >= 0) {
        const Word mods = ModifiersOf(Text.left(num));
        switch (last.unicode()) {
        case u'-': return mods | VK::SUBTRACT;
        case u'+': return mods | VK::ADD;
        case u'/': return mods | VK::DIVIDE;
        case u'*': return mods | VK::MULTIPLY;
        case u',': return mods | VK::DECIMAL;
        // A name that contains "num" but ends otherwise, such as "Num Lock", is left to the
        // general parser at the end.
        default:
            if (last >= u'0' && last <= u'9') return mods | Word(VK::NUMPAD0 + (last.unicode() - u'0'));
            break;
        }
    } else if (last == u'-') {
        return (TextToShortCut(Text) & (scShift | scCtrl | scAlt)) | VK::OEM_MINUS;
    } else if (last == u'/') {
        return ModifiersOf(Text.left(Text.size() - 1)) | VK::OEM_2;
    }
    return TextToShortCut(Text);
}

namespace {

// The map of Actions' shortcuts, in a map that starts empty (stale lines vanish) named FileName.
void FillKeyboardMap(TMemIniFile& ini, const QString& FileName, IKeyboardActions& Actions) {
    ini.Rename(FileName, false);
    for (QAction* a : Actions.KeyActions()) {
        if (Actions.ActionTag(a) < 0) continue;
        QString primary = ShortCutToKeyText(Actions.ActionShortCut(a));
        const QStringList secondaries = Actions.ActionSecondaryShortCuts(a);
        QString secondary = secondaries.isEmpty() ? QString() : secondaries.first();
        // A blank separates the primary from the secondary in the value, so blanks inside key
        // names become underscores: "Ctrl+Num 5" and "Alt+F2" give "Ctrl+Num_5 Alt+F2".
        primary.replace(u' ', u'_');
        secondary.replace(u' ', u'_');
        QString value = primary;
        if (!secondary.isEmpty()) value = primary.isEmpty() ? secondary : primary + u' ' + secondary;
        ini.WriteString(kSection, a->objectName(), value);
    }
    // Made here, so that a folder that cannot be created is reported to the caller even when the
    // write itself is queued.
    if (!QDir().mkpath(QFileInfo(FileName).absolutePath()))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". The folder cannot be made.").arg(FileName));
}

}  // namespace

void SaveKeyboardMap(const QString& FileName, IKeyboardActions& Actions) {
    // The file is replaced only once it is written whole.
    TMemIniFile ini(QString(), 0);
    FillKeyboardMap(ini, FileName, Actions);
    ini.UpdateFile();  // raises EFCreateError naming the file
}

void StartKeyboardMap(const QString& FileName, IKeyboardActions& Actions) {
    TMemIniFile ini(QString(), 0);
    FillKeyboardMap(ini, FileName, Actions);
    // A write that fails leaves the file missing, and the next start writes it again.
    ini.QueueUpdateFile();
    ApplyKeyboardMap(ini, Actions);
}

void LoadKeyboardMap(const QString& FileName, IKeyboardActions& Actions) {
    TMemIniFile ini(QFileInfo::exists(FileName) ? FileName : QString(), 0);
    ApplyKeyboardMap(ini, Actions);
}

void ApplyKeyboardMap(TMemIniFile& ini, IKeyboardActions& Actions) {
    {
        TElWideStringList lines;
        ini.ReadSectionValues(kSection, lines);
        for (std::int64_t i = 0; i < lines.Count(); ++i) {
            const QString line = lines.Get(i);
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0) continue;
            QAction* a = Actions.FindKeyAction(line.left(eq));
            if (!a || Actions.ActionTag(a) < 0) continue;
            const QString value = line.mid(eq + 1);
            // A blank before a digit or an operator belongs to a keypad name written by older versions.
            qsizetype p = value.indexOf(u' ');
            // In "Ctrl+Num 5 Alt+X" the first blank, at 8, stands before a digit, so the split
            // moves to the one at 10. Without a second blank p is -1 and the whole value is the
            // primary.
            if (p >= 0 && p + 1 < value.size() && (value[p + 1].isDigit() || QStringView(u"*+-/").contains(value[p + 1])))
                p = value.indexOf(u' ', p + 1);
            QString primary = p > 0 ? value.left(p) : value;
            QString secondary = p > 0 ? value.mid(p + 1) : QString();
            primary.replace(u'_', u' ');
            secondary.replace(u'_', u' ');
            if (primary == QLatin1String("Shift+Alt+Up")) primary = QStringLiteral("Shift+Alt+F3");
            else if (primary == QLatin1String("Shift+Alt+Down")) primary = QStringLiteral("Alt+F3");
            Actions.SetActionShortCut(a, KeyTextToShortCut(primary));
            Actions.SetActionSecondaryShortCuts(a, secondary.isEmpty() ? QStringList() : QStringList{secondary});
        }
    }
    // Tested after the lines are applied, so a shortcut from the map wins over this default.
    if (QAction* zoom = Actions.FindKeyAction(QStringLiteral("ZoomResetAction")); zoom && Actions.ActionShortCut(zoom) == 0)
        Actions.SetActionShortCut(zoom, KeyTextToShortCut(QStringLiteral("Ctrl+NUM *")));
}
