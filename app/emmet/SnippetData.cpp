// The snippet file in memory, the option file's options per profile and the profile of the syntax at the caret.
#include "Emmet.h"

#include "common/QvIniFiles.h"

#include <QFileInfo>

// A missing name or file leaves FSections empty, so Has then answers false, Value an empty string
// and Names an empty list. Section and key names are folded to lower case here and again at
// lookup; both sides must keep doing so.
TSnippetData::TSnippetData(const QString& FileName) {
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) return;
    TQvMemIniFile ini(FileName);
    TElWideStringList sections;
    ini.ReadSections(sections);
    for (std::int64_t i = 0; i < sections.GetCount(); ++i) {
        const QString name = sections.Get(i);
        const QString key = name.toLower();
        // Of sections that differ in case alone, the first one read wins and the later ones are
        // skipped whole.
        if (FSections.contains(key)) continue;
        Sec& sec = FSections[key];
        TElWideStringList lines;
        ini.ReadSectionValues(name, lines);
        for (std::int64_t j = 0; j < lines.GetCount(); ++j) {
            const QString line = lines.Get(j);
            const qsizetype eq = line.indexOf(u'=');
            // Drops lines without "=" and lines with nothing before it. The cut is at the first
            // "=", so "a=b=c" gives the key "a" and the value "b=c".
            if (eq <= 0) continue;
            const QString k = line.left(eq);
            // Names keeps file order, spelling and repeated keys, while Values keeps the first
            // value of a key under its lower-case form.
            sec.Names << k;
            const QString lk = k.toLower();
            if (!sec.Values.contains(lk)) sec.Values.insert(lk, line.mid(eq + 1));
        }
    }
}

bool TSnippetData::Has(const QString& Section, const QString& Key) const {
    const auto it = FSections.constFind(Section.toLower());
    return it != FSections.cend() && it->Values.contains(Key.toLower());
}

QString TSnippetData::Value(const QString& Section, const QString& Key) const {
    const auto it = FSections.constFind(Section.toLower());
    return it == FSections.cend() ? QString() : it->Values.value(Key.toLower());
}

// Returns a reference, either into FSections or to a static empty list, so a caller may keep it no
// longer than this object lives.
const QStringList& TSnippetData::Names(const QString& Section) const {
    static const QStringList none;
    const auto it = FSections.constFind(Section.toLower());
    return it == FSections.cend() ? none : it->Names;
}

TExpandOptions DefaultExpandOptions(const QString& Syntax) {
    TExpandOptions o;
    o.AlwaysAddNewLine = Syntax == QLatin1String("xml");
    return o;
}

QString SnippetsOptionProfile(const QString& SyntaxCaption, const QString& Profile) {
    if (SyntaxCaption == QLatin1String("PHP")) return QStringLiteral("php");
    if (SyntaxCaption == QLatin1String("ASP")) return QStringLiteral("asp");
    if (SyntaxCaption == QLatin1String("JSP")) return QStringLiteral("jsp");
    return Profile;
}

TExpandOptions ReadExpandOptions(const QString& ConfigFile, const QString& Section) {
    TExpandOptions o;
    // Without the file the struct's own defaults apply; the defaults below serve for keys missing
    // from a file that exists.
    if (!QFileInfo(ConfigFile).isFile()) return o;
    // Read at every call, so that edits of the file apply to the next expansion.
    TQvIniFile ini(ConfigFile);
    // Stored as an integer: 0 is off, another number is on.
    auto flag = [&](const char* key, bool def) {
        return ini.ReadInteger(Section, QLatin1String(key), def ? 1 : 0) != 0;
    };
    o.AddSlashToEmptyTags = flag("AddSlashToEmptyTags", true);
    o.AlwaysAddNewLine = flag("AlwaysAddNewLine", false);
    o.CommentTags = flag("CommentTags", false);
    o.IndentChilds = flag("IndentChilds", true);
    o.SingleLine = flag("SingleLine", false);
    o.TrimLineMarkers = flag("TrimLineMarkers", false);
    o.Wordwrap = flag("Wordwrap", false);
    o.WordwrapAt = ini.ReadInteger(Section, QStringLiteral("WordwrapAt"), 80);
    return o;
}

QString GetEmmetSyntaxString(const QString& SyntaxCaption, bool HasDefinition, bool IsCssScript,
                             const QString& DefinitionName) {
    // "SVG" is a fallback that a recognised definition can override: with the definition "XML" the
    // result is "svg", with "Html" it is "html".
    const QString sofar = SyntaxCaption == QLatin1String("SVG") ? QStringLiteral("svg") : QString();
    if (!HasDefinition) return sofar;
    const QString& n = DefinitionName;
    if (IsCssScript || n == QLatin1String("css")) return QStringLiteral("css");
    if (n == QLatin1String("Html") || n == QLatin1String("xHtml")) return QStringLiteral("html");
    if (n == QLatin1String("JScript")) return QStringLiteral("jsx");
    if (n == QLatin1String("XML")) return sofar.isEmpty() ? QStringLiteral("xml") : sofar;
    if (n == QLatin1String("XSL") || n == QLatin1String("XSLT")) return QStringLiteral("xsl");
    if (n == QLatin1String("scss") || n == QLatin1String("sass") || n == QLatin1String("less")) return n;
    if (n == QLatin1String("Markdown")) return QStringLiteral("md");
    return sofar;
}
