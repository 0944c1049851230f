#include "KeyboardMap.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "platform/Exception.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>

namespace KeyboardMap_cpp {

// The name of a key without modifiers in the standard text; empty for a key without one. Keypad digits read as
// plain digits here, so the parse finds the main-keyboard digit first.
QString KeyName(Word Key) {
    switch (Key) {
    case VK::BACK: return QStringLiteral("BkSp");
    case VK::TAB: return QStringLiteral("Tab");
    case VK::RETURN: return QStringLiteral("Enter");
    case VK::ESCAPE: return QStringLiteral("Esc");
    case VK::SPACE: return QStringLiteral("Space");
    case VK::PRIOR: return QStringLiteral("PgUp");
    case VK::NEXT: return QStringLiteral("PgDn");
    case VK::END: return QStringLiteral("End");
    case VK::HOME: return QStringLiteral("Home");
    case VK::LEFT: return QStringLiteral("Left");
    case VK::UP: return QStringLiteral("Up");
    case VK::RIGHT: return QStringLiteral("Right");
    case VK::DOWN: return QStringLiteral("Down");
    case VK::INSERT: return QStringLiteral("Ins");
    case VK::DELETE_: return QStringLiteral("Del");
    // The system's names of the other keys, as a US layout gives them.
    case VK::CLEAR: return QStringLiteral("Clear");
    case VK::PAUSE: return QStringLiteral("Pause");
    case VK::CAPITAL: return QStringLiteral("Caps Lock");
    case VK::SNAPSHOT: return QStringLiteral("Prnt Scrn");
    case VK::HELP: return QStringLiteral("Help");
    case VK::APPS: return QStringLiteral("Application");
    case VK::MULTIPLY: return QStringLiteral("Num *");
    case VK::ADD: return QStringLiteral("Num +");
    case VK::SEPARATOR: return QStringLiteral("Separator");
    case VK::SUBTRACT: return QStringLiteral("Num -");
    case VK::DECIMAL: return QStringLiteral("Num Del");
    case VK::DIVIDE: return QStringLiteral("Num /");
    case VK::NUMLOCK: return QStringLiteral("Num Lock");
    case VK::SCROLL: return QStringLiteral("Scroll Lock");
    case VK::OEM_1: return QStringLiteral(";");
    case VK::OEM_PLUS: return QStringLiteral("=");
    case VK::OEM_COMMA: return QStringLiteral(",");
    case VK::OEM_MINUS: return QStringLiteral("-");
    case VK::OEM_PERIOD: return QStringLiteral(".");
    case VK::OEM_2: return QStringLiteral("/");
    case VK::OEM_3: return QStringLiteral("`");
    case VK::OEM_4: return QStringLiteral("[");
    case VK::OEM_5: return QStringLiteral("\\");
    case VK::OEM_6: return QStringLiteral("]");
    case VK::OEM_7: return QStringLiteral("'");
    default: break;
    }
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return QString(QChar(Key));
    if (Key >= VK::NUMPAD0 && Key <= VK::NUMPAD0 + 9) return QString(QChar(u'0' + (Key - VK::NUMPAD0)));
    if (Key >= VK::F1 && Key <= VK::F24) return u'F' + QString::number(Key - VK::F1 + 1);
    return QString();
}

QString ModifierText(Word ShortCut) {
    QString s;
    if (ShortCut & scShift) s += QStringLiteral("Shift+");
    if (ShortCut & scCtrl) s += QStringLiteral("Ctrl+");
    if (ShortCut & scAlt) s += QStringLiteral("Alt+");
    return s;
}

// The modifier bits of Text parsed with a key "a" after it.
Word ModifiersOf(const QString& Text) { return StandardTextToShortCut(Text + u'a') & (scShift | scCtrl | scAlt); }

const QString kSection = QStringLiteral("DEFAULT");

}  // namespace KeyboardMap_cpp

using namespace KeyboardMap_cpp;

QString StandardShortCutText(Word ShortCut) {
    const QString name = KeyName(ShortCut & 0xFF);
    return name.isEmpty() ? QString() : ModifierText(ShortCut) + name;
}

Word StandardTextToShortCut(const QString& Text) {
    Word shift = 0;
    qsizetype pos = 0;
    for (;;) {
        const QStringView rest = QStringView(Text).mid(pos);
        if (rest.startsWith(u"Shift+", Qt::CaseInsensitive)) {
            shift |= scShift;
            pos += 6;
        } else if (rest.startsWith(u'^')) {
            shift |= scCtrl;
            pos += 1;
        } else if (rest.startsWith(u"Ctrl+", Qt::CaseInsensitive)) {
            shift |= scCtrl;
            pos += 5;
        } else if (rest.startsWith(u"Alt+", Qt::CaseInsensitive)) {
            shift |= scAlt;
            pos += 4;
        } else {
            break;
        }
    }
    const QStringView key = QStringView(Text).mid(pos);
    if (key.isEmpty()) return 0;
    for (int k = 8; k <= 255; ++k) {
        const QString name = KeyName(Word(k));
        if (!name.isEmpty() && key.compare(name, Qt::CaseInsensitive) == 0) return Word(k) | shift;
    }
    return 0;
}

QString ShortCutToKeyText(Word ShortCut) {
    const Word key = ShortCut & 0xFF;
    const QString prefix = ModifierText(ShortCut);
    if (key >= VK::NUMPAD0 && key <= VK::NUMPAD0 + 9) return prefix + QStringLiteral("Num ") + QChar(u'0' + (key - VK::NUMPAD0));
    switch (key) {
    case VK::MULTIPLY: return prefix + QStringLiteral("Num *");
    case VK::ADD: return prefix + QStringLiteral("Num +");
    case VK::SUBTRACT: return prefix + QStringLiteral("Num -");
    case VK::DECIMAL: return prefix + QStringLiteral("Num ,");
    case VK::DIVIDE: return prefix + QStringLiteral("Num /");
    default: return StandardShortCutText(ShortCut);
    }
}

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
        default:
            if (last >= u'0' && last <= u'9') return mods | Word(VK::NUMPAD0 + (last.unicode() - u'0'));
            break;
        }
    } else if (last == u'-') {
        return (StandardTextToShortCut(Text) & (scShift | scCtrl | scAlt)) | VK::OEM_MINUS;
    } else if (last == u'/') {
        return ModifiersOf(Text.left(Text.size() - 1)) | VK::OEM_2;
    }
    return StandardTextToShortCut(Text);
}

Word ActionShortCut(const QAction* Action) {
    const QList<QKeySequence> keys = Action->shortcuts();
    return keys.isEmpty() || keys.first().isEmpty() ? Word(0) : VirtualKeys::ShortCutFromQt(keys.first()[0]);
}

namespace KeyboardMap_cpp {
QKeySequence SequenceOf(Word ShortCut) {
    return ShortCut == 0 ? QKeySequence() : QKeySequence(VirtualKeys::ShortCutToQt(ShortCut));
}
}  // namespace KeyboardMap_cpp

void SetActionShortCut(QAction* Action, Word ShortCut) {
    QList<QKeySequence> keys = Action->shortcuts();
    const QKeySequence seq = SequenceOf(ShortCut);
    if (keys.isEmpty()) keys << seq;
    else keys[0] = seq;
    Action->setShortcuts(keys);  // an empty first sequence drops out: the secondary one then leads
}

QStringList ActionSecondaryShortCuts(const QAction* Action) {
    QStringList texts;
    const QList<QKeySequence> keys = Action->shortcuts();
    for (qsizetype i = 1; i < keys.size(); ++i)
        if (!keys[i].isEmpty()) texts << ShortCutToKeyText(VirtualKeys::ShortCutFromQt(keys[i][0]));
    return texts;
}

void SetActionSecondaryShortCuts(QAction* Action, const QStringList& Texts) {
    QList<QKeySequence> keys;
    if (const Word primary = ActionShortCut(Action)) keys << SequenceOf(primary);
    for (const QString& t : Texts)
        if (const Word s = KeyTextToShortCut(t)) keys << SequenceOf(s);
    Action->setShortcuts(keys);
}

void SaveKeyboardMap(const QString& FileName, const QList<QAction*>& Actions, const TActionTagOf& TagOf) {
    if (QFileInfo::exists(FileName) && !QFile::remove(FileName))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    TMemIniFile ini(FileName, 0);
    for (QAction* a : Actions) {
        if (TagOf(a) < 0) continue;
        QString primary = ShortCutToKeyText(ActionShortCut(a));
        const QStringList secondaries = ActionSecondaryShortCuts(a);
        QString secondary = secondaries.isEmpty() ? QString() : secondaries.first();
        primary.replace(u' ', u'_');
        secondary.replace(u' ', u'_');
        QString value = primary;
        if (!secondary.isEmpty()) value = primary.isEmpty() ? secondary : primary + u' ' + secondary;
        ini.WriteString(kSection, a->objectName(), value);
    }
    ini.UpdateFile();
}

void LoadKeyboardMap(const QString& FileName, const QList<QAction*>& Actions, const TActionTagOf& TagOf) {
    auto find = [&](const QString& Name) -> QAction* {
        for (QAction* a : Actions)
            if (a->objectName().compare(Name, Qt::CaseInsensitive) == 0) return a;
        return nullptr;
    };
    if (QFileInfo::exists(FileName)) {
        TMemIniFile ini(FileName, 0);
        TElWideStringList lines;
        ini.ReadSectionValues(kSection, lines);
        for (std::int64_t i = 0; i < lines.Count(); ++i) {
            const QString line = lines.Get(i);
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0) continue;
            QAction* a = find(line.left(eq));
            if (!a || TagOf(a) < 0) continue;
            const QString value = line.mid(eq + 1);
            // A blank before a digit or an operator belongs to a keypad name written by older versions.
            qsizetype p = value.indexOf(u' ');
            if (p >= 0 && p + 1 < value.size() && (value[p + 1].isDigit() || QStringView(u"*+-/").contains(value[p + 1])))
                p = value.indexOf(u' ', p + 1);
            QString primary = p > 0 ? value.left(p) : value;
            QString secondary = p > 0 ? value.mid(p + 1) : QString();
            primary.replace(u'_', u' ');
            secondary.replace(u'_', u' ');
            if (primary == QLatin1String("Shift+Alt+Up")) primary = QStringLiteral("Shift+Alt+F3");
            else if (primary == QLatin1String("Shift+Alt+Down")) primary = QStringLiteral("Alt+F3");
            SetActionShortCut(a, KeyTextToShortCut(primary));
            SetActionSecondaryShortCuts(a, secondary.isEmpty() ? QStringList() : QStringList{secondary});
        }
    }
    if (QAction* zoom = find(QStringLiteral("ZoomResetAction")); zoom && ActionShortCut(zoom) == 0)
        SetActionShortCut(zoom, KeyTextToShortCut(QStringLiteral("Ctrl+NUM *")));
}
