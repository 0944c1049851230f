// The colour theme import.
#include "ColorThemeImport.h"

#include "ColorThemeFormat.h"
#include "ThemeStore.h"

#include "common/MemIni.h"
#include "platform/ColorMath.h"
#include "platform/Exception.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <variant>
#include <vector>

namespace Themes {

// The check looks at the whole name only: "a..b" passes, while ".." does not. An empty name passes
// too and leads to a file called just ".xml" in the theme folder.
bool IsSafeThemeFileName(const QString& Name) {
    return !Name.contains(u'/') && !Name.contains(u'\\') && Name != u"." && Name != u"..";
}

namespace {

// One key the import writes: a text, an integer (colours included) or a switch.
struct TImportedKey {
    // The full key with the syntax prefix already in front; the section is supplied only when the
    // list is written.
    QString Key;
    std::variant<QString, int, bool> Value;
};

// A colour attribute. The export writes system colours as negative numbers; they come back as system colours,
// every other negative text (and "#-1...") as no colour.
TColor ReadThemeColor(const QString& Text) {
    // Only text with a leading minus is tried as a number. The mask demands that the two middle
    // bytes are zero: -16777211 is 0xFF000005 and meets it, while -1 is 0xFFFFFFFF, fails it and
    // goes on to ParseColorText.
    if (Text.startsWith(u'-')) {
        int v = 0;
        if (TryStrToInt(Text, v) && Colors::IsSystemColor(TColor(v)) && (TColor(v) & 0x00FFFF00u) == 0)
            return TColor(v);
    }
    return ParseColorText(Text);
}

// Collects the converted keys of all elements in FKeys and touches the settings only in WriteTo.
// ReadElement may throw halfway through an element, so any new kind of value has to go through the
// list as well, or a bad file would leave a half-written section.
class TImportReader {
public:
    explicit TImportReader(QString Prefix) : FPrefix(std::move(Prefix)) {}

    // The keys of the element Node (KeyElement: the key element name, numbered for the families).
    void ReadElement(const QDomElement& Node, const TThemeElement& Element, const QString& KeyElement) {
        // Set before any conversion, because Fail takes the name from here. For a numbered family
        // this is the tag with its number, which the table entry does not hold.
        FElementName = Node.tagName();
        for (const TThemeAttribute& a : Element.Attributes) {
            // Weights came later than the format: a file without one leaves the key as it was.
            if (a.Kind == TThemeAttrKind::Weight && !Node.hasAttribute(ThemeText(a.Name))) continue;
            // An attribute with its own KeyElement replaces the element's key name, number
            // included. Otherwise prefix "Html_", element "Keyword1" and property "Color" make
            // "Html_Keyword1Color".
            const QString key = FPrefix + (a.KeyElement ? ThemeText(a.KeyElement) : KeyElement) + ThemeText(a.KeyProperty);
            const QString name = ThemeText(a.Name);
            const QString text = AttributeText(Node, a);
            switch (a.Kind) {
            // The comparison is exact and case-sensitive, so "True" or "1" counts as false. Unlike
            // the other kinds, a switch never fails to convert.
            case TThemeAttrKind::Boolean: FKeys.push_back({key, text == u"true"}); break;
            case TThemeAttrKind::Integer:
            case TThemeAttrKind::Weight: {
                int v = 0;
                if (!TryStrToInt(text, v)) Fail(Element, name, text);
                FKeys.push_back({key, v});
                break;
            }
            case TThemeAttrKind::Color: {
                TColor c = Convert(Element, name, text);
                // The fallback is one step deep: the other attribute is converted in its turn, and
                // if it also gives clNone, that is what gets stored. An error in it is reported
                // under the fallback attribute's name.
                if (a.NoColorFallback && c == clNone) {
                    const TThemeAttribute* other = FindAttribute(Element, a.NoColorFallback);
                    const QString fallback = other ? AttributeText(Node, *other) : QString();
                    c = Convert(Element, ThemeText(a.NoColorFallback), fallback);
                }
                FKeys.push_back({key, int(c)});
                break;
            }
            }
        }
    }

    void AddText(const QString& Key, const QString& Text) { FKeys.push_back({Key, Text}); }

    // The last branch relies on bool being the only alternative left. Another type in the variant
    // needs its own branch here, or std::get throws std::bad_variant_access.
    void WriteTo(TMemIniFileW& Ini, const QString& Section) const {
        for (const TImportedKey& k : FKeys) {
            if (const auto* s = std::get_if<QString>(&k.Value)) Ini.WriteString(Section, k.Key, *s);
            else if (const auto* i = std::get_if<int>(&k.Value)) Ini.WriteInteger(Section, k.Key, *i);
            else Ini.WriteBool(Section, k.Key, std::get<bool>(k.Value));
        }
    }

private:
    // The default stands in only for an absent attribute; one that is present but empty is
    // returned as it is.
    static QString AttributeText(const QDomElement& Node, const TThemeAttribute& a) {
        const QString name = ThemeText(a.Name);
        return Node.hasAttribute(name) ? Node.attribute(name) : ThemeText(a.ReaderDefault);
    }
    // Compares the texts rather than the pointers. The result points into Element.Attributes and
    // lives only as long as that table.
    static const TThemeAttribute* FindAttribute(const TThemeElement& Element, const char16_t* Name) {
        for (const TThemeAttribute& a : Element.Attributes)
            if (ThemeText(a.Name) == ThemeText(Name)) return &a;
        return nullptr;
    }
    // The three-argument arg() replaces all markers in one go, so a "%2" inside the offending text
    // stays as it is. Being noreturn, it lets Convert end its handler without a return value.
    [[noreturn]] void Fail(const TThemeElement&, const QString& Attribute, const QString& Text) const {
        throw EConvertError(QStringLiteral("'%1' is not a valid value for the attribute \"%2\" of \"%3\"")
                                .arg(Text, Attribute, FElementName));
    }
    TColor Convert(const TThemeElement& Element, const QString& Attribute, const QString& Text) const {
        try {
            return ReadThemeColor(Text);
        } catch (const EConvertError&) {
            Fail(Element, Attribute, Text);
        }
    }

    QString FPrefix;
    QString FElementName;  // the element being read, for the message of a failed conversion
    std::vector<TImportedKey> FKeys;
};

}  // namespace

bool ImportSyntaxColors(TMemIniFileW& Ini, const QString& DataFolder, const QString& sTheme, const QString& sSyntax,
                        const QString& sImportToTheme, bool bSave, const QString& szFilePath) {
    const QString prefix = sSyntax.isEmpty() ? QString() : sSyntax + u'_';
    const QString folder = DataFolder + ColorThemesFolder;
    // A given path is taken as it stands; the name check concerns only sTheme. An empty result
    // here means the fallback file is used.
    QString file = !szFilePath.isEmpty()            ? szFilePath
                   : IsSafeThemeFileName(sTheme) ? folder + sTheme + QStringLiteral(".xml")
                                                 : QString();
    // The section is named after the requested theme even if the fallback file is read: a missing
    // "Foo" puts the colours of Windows.xml into "Theme_Foo".
    const QString section = QStringLiteral("Theme_") + (sImportToTheme.isEmpty() ? sTheme : sImportToTheme);
    if (file.isEmpty() || !QFileInfo(file).isFile()) file = folder + QStringLiteral("Windows.xml");
    bool read = false;
    if (QFileInfo(file).isFile()) {
        QDomDocument doc;
        QFile f(file);
        // Qt's DOM reader neither fetches nor expands external entities; a document it cannot load is skipped.
        if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f)) return false;
        const QDomElement root = doc.documentElement();
        if (root.isNull() || !root.hasChildNodes()) return false;
        TImportReader reader(prefix);
        reader.AddText(QStringLiteral("Author"), root.attribute(QStringLiteral("author")));
        reader.AddText(QStringLiteral("Desc"), root.attribute(QStringLiteral("description")));
        reader.AddText(QStringLiteral("Modified"), root.attribute(QStringLiteral("modified")));
        // The table drives the import, not the file: unknown elements are ignored, and an element
        // missing from the file leaves its keys in the section untouched.
        for (const TThemeElement& e : ColorThemeElements()) {
            const QString name = ThemeText(e.Name), key = ThemeText(e.KeyElement);
            if (!e.Numbered) {
                const QDomElement node = root.firstChildElement(name);
                if (!node.isNull()) reader.ReadElement(node, e, key);
                continue;
            }
            // The file counts from 0 and the keys from 1, so element 0 fills key 1. The first gap
            // ends the family: with 0, 1 and 3 present, only keys 1 and 2 are read.
            for (int n = 0;; ++n) {
                const QString numbered = name + QString::number(n);
                const QDomElement node = root.firstChildElement(numbered);
                if (node.isNull()) break;
                reader.ReadElement(node, e, key + QString::number(n + 1));
            }
        }
        // Reached only once every element has been converted, so an exception before this point
        // leaves the section as it was.
        reader.WriteTo(Ini, section);
        read = true;
    }
    if (bSave) Ini.UpdateFile();
    return read;
}

}  // namespace Themes
