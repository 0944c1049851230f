/*
 * Reads style files into TWindowStyle records, keeps them in one shared state and switches the
 * application between them and the desktop's look. A file passes through ParseIni and
 * ReadStyleFile before LoadFromFile stores it; SetStyle then finds it by name and hands it to the
 * widget hook, the application palette and the VisualStyle switch, in that order. The desktop's
 * palette is saved at the first switch away from it, so that it can come back later.
 */
#include "WindowStyle.h"

#include "ThemeIcons.h"
#include "VisualStyle.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMetaEnum>

#include <vector>

namespace WindowStyles {
namespace {

// Names in Styles are unique without regard to case, since LoadFromFile looks a name up before it
// adds one. Active holds either SystemStyleName or the declared name of a stored style.
struct TState {
    std::vector<TWindowStyle> Styles;
    QString Active = SystemStyleName;
    std::optional<QPalette> DesktopPalette;  // kept when the first style replaces it
};
TState& State() {
    static TState s;
    return s;
}

// "[section]" and "key=value" lines; keys and sections compare without regard to case.
using TSections = QHash<QString, QHash<QString, QString>>;
// Gives nothing only when the file cannot be opened or is too large; a line it does not understand
// is skipped. A key given twice in a section keeps its last value.
std::optional<TSections> ParseIni(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A style file is a few lines; anything large is not one of ours.
    if (f.size() > 256 * 1024) return std::nullopt;
    TSections out;
    QString section;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // An empty header "[]" leaves the section empty, so the keys after it are dropped
            // until the next named header.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without "=" and lines with nothing before it. The split is at the first "=",
        // so a value such as a style sheet may hold more of them.
        if (eq <= 0 || section.isEmpty()) continue;
        out[section].insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return out;
}

// The average of each channel, rounded down: black text on #F0F0F0 gives 240 / 2 = 120, that is
// #787878.
QColor Mix(const QColor& A, const QColor& B) {
    return QColor((A.red() + B.red()) / 2, (A.green() + B.green()) / 2, (A.blue() + B.blue()) / 2);
}

void ApplyPalette(const QPalette& Palette) {
    // Without a GUI application there is no palette to set; SetStyle still records the active
    // style then.
    if (!qGuiApp) return;
    QGuiApplication::setPalette(Palette);
    // The icon theme's light or dark variant goes with the palette.
    ThemeIcons::FollowPalette(Palette);
}

}  // namespace

std::optional<TWindowStyle> ReadStyleFile(const QString& FileName) {
    const auto ini = ParseIni(FileName);
    if (!ini) return std::nullopt;
    const auto style = ini->value(QStringLiteral("style"));
    TWindowStyle s;
    s.FileName = FileName;
    s.Name = style.value(QStringLiteral("name"));
    // A style called "Windows" could not be reached, because SetStyle tests for the system name
    // before it looks among the loaded styles.
    if (s.Name.isEmpty() || s.Name.compare(SystemStyleName, Qt::CaseInsensitive) == 0) return std::nullopt;
    s.BaseStyle = style.value(QStringLiteral("base"), QStringLiteral("Fusion"));
    const auto colours = ini->value(QStringLiteral("palette"));
    // Three answers: a valid colour, an invalid QColor when the file leaves the role out, and
    // nullopt when the text is there but wrong. The last makes the whole file invalid.
    auto colour = [&](const char* Role) -> std::optional<QColor> {
        const QString text = colours.value(QString::fromLatin1(Role).toLower());
        if (text.isEmpty()) return QColor();
        const QColor c = QColor::fromString(text);
        // The "#" is asked for as well because QColor also parses names: "red" would be a valid
        // colour but is refused here.
        if (!c.isValid() || !text.startsWith(u'#')) return std::nullopt;
        return c;
    };
    const auto window = colour("Window"), windowText = colour("WindowText");
    // These two must be given, since the other roles are derived from them when the file leaves
    // them out.
    if (!window || !windowText || !window->isValid() || !windowText->isValid()) return std::nullopt;
    const auto button = colour("Button");
    if (!button) return std::nullopt;
    // Derived roles first (light, dark, mid ... from button and window), then every role the file gives.
    QPalette pal(button->isValid() ? *button : *window, *window);
    pal.setColor(QPalette::WindowText, *windowText);
    pal.setColor(QPalette::Text, *windowText);
    pal.setColor(QPalette::ButtonText, *windowText);
    // Qt's own enumerator names serve as the keys of the palette section, compared in lower case.
    // NColorRoles is a count and NoRole no colour, so both are passed over.
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (int i = 0; i < roles.keyCount(); ++i) {
        const auto role = QPalette::ColorRole(roles.value(i));
        if (role == QPalette::NColorRoles || role == QPalette::NoRole) continue;
        const auto c = colour(roles.key(i));
        if (!c) return std::nullopt;
        // This writes the disabled group too, so the disabled text colours can be mixed only after
        // the loop.
        if (c->isValid()) pal.setColor(QPalette::All, role, *c);
    }
    // Disabled text halfway to the face it stands on.
    for (auto [role, under] : {std::pair{QPalette::WindowText, QPalette::Window}, {QPalette::Text, QPalette::Base},
                               {QPalette::ButtonText, QPalette::Button}})
        pal.setColor(QPalette::Disabled, role, Mix(pal.color(QPalette::Active, role), pal.color(QPalette::Active, under)));
    s.Palette = pal;
    s.StyleSheet = ini->value(QStringLiteral("stylesheet")).value(QStringLiteral("sheet"));
    // Lightness runs from 0 to 255 and is the mean of the largest and smallest channel: #2D2D30
    // gives 46, which is dark.
    s.Dark = window->lightness() < 128;
    return s;
}

// Only the blanks go and the case stays: "Dark Blue" gives "DarkBlue.vsf".
QString StyleFileName(const QString& StylesFolder, const QString& Name) {
    QString bare = Name;
    bare.remove(u' ');
    return StylesFolder + u'/' + bare + QStringLiteral(".vsf");
}

QString LoadFromFile(const QString& FileName) {
    auto style = ReadStyleFile(FileName);
    if (!style) return QString();
    // The first file to declare a name wins. Adding a style may move the vector's elements, so a
    // pointer got from Find must not be kept across a load.
    if (!Find(style->Name)) State().Styles.push_back(*style);
    return style->Name;
}

void RegisterFolder(const QString& StylesFolder) {
    const QDir dir(StylesFolder);
    // Sorted by file name, so that the same file wins each time when two declare one name. Invalid
    // files are passed over silently.
    for (const QString& f : dir.entryList({QStringLiteral("*.vsf")}, QDir::Files, QDir::Name)) LoadFromFile(dir.filePath(f));
}

QStringList StyleNames() {
    QStringList names{SystemStyleName};
    for (const TWindowStyle& s : State().Styles) names << s.Name;
    return names;
}

const TWindowStyle* Find(const QString& Name) {
    for (const TWindowStyle& s : State().Styles)
        if (s.Name.compare(Name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool Exists(const QString& Name) { return Name.compare(SystemStyleName, Qt::CaseInsensitive) == 0 || Find(Name); }

QString ActiveStyleName() { return State().Active; }

// An exact comparison is enough, because SetStyle stores the constant itself and not the caller's
// spelling.
bool IsSystemStyle() { return State().Active == SystemStyleName; }

bool SetStyle(const QString& Name) {
    TState& st = State();
    if (Name.compare(SystemStyleName, Qt::CaseInsensitive) == 0) {
        if (OnApplyWidgetStyle) OnApplyWidgetStyle(nullptr);
        // Nothing is saved until a first style has been set, and then there is nothing to restore.
        if (st.DesktopPalette) ApplyPalette(*st.DesktopPalette);
        st.Active = SystemStyleName;
        VisualStyle::SetCustomStyleActive(false);
        return true;
    }
    const TWindowStyle* style = Find(Name);
    // Tested before the first change, so an unknown name leaves the current look as it is.
    if (!style) return false;
    // Saved once only: on a switch from one style to another, the current palette is the first
    // style's and not the desktop's.
    if (!st.DesktopPalette && qGuiApp) st.DesktopPalette = QGuiApplication::palette();
    // The widget style first: setting a style replaces the palette by the style's own.
    if (OnApplyWidgetStyle) OnApplyWidgetStyle(style);
    ApplyPalette(style->Palette);
    st.Active = style->Name;
    VisualStyle::SetCustomStyleActive(true);
    return true;
}

void ResetForTests() {
    // Switches back before the list is cleared, so that no active name is left without its style.
    SetStyle(SystemStyleName);
    State().Styles.clear();
}

QStringList DockPanelStyleNames() {
    return {QStringLiteral("VCLStyle"), QStringLiteral("VS2005"), QStringLiteral("VS2010"), QStringLiteral("VS2012"),
            QStringLiteral("VS2012Blue"), QStringLiteral("VS2012Dark")};
}

QString DockPanelStyleSheet(const QString& StyleName) {
    static const QHash<QString, QString> kSheets = {
        {QStringLiteral("VS2005"),
         QStringLiteral("QDockWidget::title { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, "
                        "stop:1 #D4D0C8); color: #000000; padding: 3px; border: 1px solid #808080; }")},
        {QStringLiteral("VS2010"),
         QStringLiteral("QDockWidget::title { background: #4D6082; color: #FFFFFF; padding: 3px; }")},
        {QStringLiteral("VS2012"),
         QStringLiteral("QDockWidget::title { background: #EEEEF2; color: #444444; padding: 3px; }")},
        {QStringLiteral("VS2012Blue"),
         QStringLiteral("QDockWidget::title { background: #4D6082; color: #FFFFFF; padding: 3px; "
                        "border-bottom: 2px solid #FFF29D; }")},
        {QStringLiteral("VS2012Dark"),
         QStringLiteral("QDockWidget::title { background: #2D2D30; color: #F1F1F1; padding: 3px; }")},
    };
    // The lookup respects case, unlike that of window styles; a name without an entry gives a null
    // string.
    return kSheets.value(StyleName);
}

}  // namespace WindowStyles
