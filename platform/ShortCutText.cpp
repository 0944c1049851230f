#include "ShortCutText.h"

namespace ShortCutText_cpp {

// The name of a key without modifiers; empty for a key without one.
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
    // The rest as a US keyboard names them.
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

}  // namespace ShortCutText_cpp

using namespace ShortCutText_cpp;

QString ShortCutToText(Word ShortCut) {
    const QString name = KeyName(ShortCut & 0xFF);
    if (name.isEmpty()) return QString();
    QString s;
    if (ShortCut & scShift) s += QStringLiteral("Shift+");
    if (ShortCut & scCtrl) s += QStringLiteral("Ctrl+");
    if (ShortCut & scAlt) s += QStringLiteral("Alt+");
    return s + name;
}

Word TextToShortCut(const QString& Text) {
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
