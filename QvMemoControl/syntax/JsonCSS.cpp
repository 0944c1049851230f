// CSS custom data: completion entries and hints from a JSON document.
#include "QvMemoControl/syntax/JsonCSS.h"

#include "QvMemoControl/syntax/JsonDataCache.h"

#include <QJsonArray>

namespace {

// Turns a JSON document of CSS properties into completion entries and hints. ReadCSSList and
// ReadCSSHint both take the parsed document from one function-local cache and return without
// touching their results when the document or its "properties" array is missing. With no property
// given they work on the properties themselves. With one given, they stop at the first object of
// that name and use the key lists of the syntax definition first, then the property's own
// "values". AddCSSEntry builds the entries made from JSON; those from key lists are passed on with
// the object they came with.
TJsonDataCache& cache()
{
    static TJsonDataCache c;
    return c;
}

// A missing member and one of another type both give an empty string, so callers need only test
// for empty.
QString stringMember(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Trims only when the last character is a colon: " color:" becomes "color", while text without a
// final colon comes back unchanged.
QString normalisedProperty(const QString& property)
{
    if (!property.isEmpty() && property.back() == QLatin1Char(':'))
        return property.trimmed().chopped(1);
    return property;
}

// The "@global" list, then "@" + each restriction of the property, from the [AutoComplete]
// lists of the definition; add reports whether each list gave entries.
void collectKeyLists(const TQvCustomMemoStyles& styles, const QJsonObject& property,
                     TQvCompletionList& into)
{
    auto addList = [&](const QString& key) {
        TQvCompletionList scratch;
        styles.LoadKeyList(QStringLiteral("AutoComplete"), key, scratch);
        for (const auto& item : scratch.Items())
            into.Add(item.caption, item.object);
    };
    addList(QStringLiteral("@global"));
    const QJsonValue restrictions = property.value(QLatin1String("restrictions"));
    // Restrictions that are not strings are skipped; " color " loads the list "@color".
    if (restrictions.isArray())
        for (const QJsonValue& r : restrictions.toArray())
            if (r.isString())
                addList(QLatin1Char('@') + r.toString().trimmed());
}

}  // namespace

void ResetCSSDataCache() { cache().Reset(); }

int CSSDataParseCount() { return cache().ParseCount(); }

// The prefixes start with different letters, so at most one rule matches and their order does not
// matter. The match is case-sensitive, and skip must equal the prefix length: "IE11" drops 2
// characters and gives "IE 11". An unknown prefix gives an empty string.
QString BrowserName(const QString& code)
{
    struct Rule {
        const char* prefix;
        const char* name;
        int skip;
    };
    static const Rule rules[] = {{"E", "Edge ", 1},  {"FF", "Firefox ", 2}, {"S", "Safari ", 1},
                                 {"C", "Chrome ", 1}, {"IE", "IE ", 2},       {"O", "Opera ", 1}};
    for (const Rule& r : rules)
        if (code.startsWith(QLatin1String(r.prefix)))
            return QLatin1String(r.name) + code.mid(r.skip);
    return {};
}

void AddCSSEntry(TQvCompletionList& items, const QString& name, const QString& status,
                 const QString& description, const QString& syntax, const QString& property)
{
    // The kind depends only on whether a property was passed: 'h' marks a property entry, '9' a
    // value entry.
    TQvBitmapPtr entry =
        TQvCustomMemoStyles::CreateBitmap(property.isEmpty() ? QLatin1Char('h') : QLatin1Char('9'));
    entry->sValue = name;
    entry->sLabel = name;
    entry->sDetails = status.isEmpty() ? description : status + QLatin1Char(' ') + description;
    QString doc = syntax;
    // Only the first placeholder is replaced, and 7 is its length: the syntax "$(name)()" with the
    // name "blur" becomes "blur()".
    const qsizetype p = doc.indexOf(QLatin1String("$(name)"));
    if (p >= 0)
        doc.replace(p, 7, name);
    entry->sDocumentation = doc;
    entry->Resolved = true;
    items.Add(name, std::move(entry));
}

void ReadCSSList(const TQvCustomMemoStyles& styles, TQvCompletionList& items, const QString& file,
                 const QString& propertyArg)
{
    const std::optional<QJsonObject> doc = cache().Load(file);
    if (!doc)
        return;
    const QJsonValue properties = doc->value(QLatin1String("properties"));
    if (!properties.isArray())
        return;
    const QString property = normalisedProperty(propertyArg);
    for (const QJsonValue& v : properties.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject p = v.toObject();
        const QJsonValue nameValue = p.value(QLatin1String("name"));
        if (!nameValue.isString())
            continue;
        const QString name = nameValue.toString();
        if (!property.isEmpty()) {
            // The comparison is exact and case-sensitive. Once a name matches, every path below
            // returns, so a later object of the same name is not read.
            if (name != property)
                continue;
            collectKeyLists(styles, p, items);
            const QJsonValue values = p.value(QLatin1String("values"));
            if (!values.isArray())
                return;
            for (const QJsonValue& value : values.toArray()) {
                if (!value.isObject())
                    continue;
                const QJsonObject vo = value.toObject();
                const QString valueName = stringMember(vo, "name");
                if (!valueName.isEmpty())
                    AddCSSEntry(items, valueName, QString(), stringMember(vo, "description"),
                                QString(), property);
            }
            return;
        }
        QString browsers;
        const QJsonValue codes = p.value(QLatin1String("browsers"));
        const bool hasBrowsers = codes.isArray();
        if (hasBrowsers) {
            for (const QJsonValue& code : codes.toArray()) {
                if (!code.isString())
                    continue;
                // The separator is added only once there is text before it: "E12" and "FF3" end up
                // as "(Edge 12, Firefox 3)".
                if (browsers.isEmpty())
                    browsers = BrowserName(code.toString());
                else
                    browsers += QStringLiteral(", ") + BrowserName(code.toString());
            }
            browsers = QLatin1Char('(') + browsers + QLatin1Char(')');
        }
        const QString status = stringMember(p, "status");
        QString statusText;
        // The check for empty also protects the access to the first character; "experimental"
        // becomes "Experimental!".
        if (!status.isEmpty()) {
            statusText = status;
            statusText[0] = statusText[0].toUpper();
            statusText += QLatin1Char('!');
        }
        QString description = stringMember(p, "description");
        // The doubled backslashes put the characters \n\n themselves between the two texts, not
        // line breaks.
        if (hasBrowsers)
            description = description.isEmpty() ? browsers : description + QStringLiteral("\\n\\n") + browsers;
        AddCSSEntry(items, name, statusText, description, stringMember(p, "syntax"), QString());
    }
}

// When nothing matches, hint and syntax keep what the caller put in them. Only a match on a
// property itself sets syntax; a value sets hint alone.
void ReadCSSHint(const TQvCustomMemoStyles& styles, const QString& file, const QString& propertyArg,
                 const QString& key, QString& hint, QString& syntax)
{
    const std::optional<QJsonObject> doc = cache().Load(file);
    if (!doc)
        return;
    const QJsonValue properties = doc->value(QLatin1String("properties"));
    if (!properties.isArray())
        return;
    const QString property = normalisedProperty(propertyArg);
    for (const QJsonValue& v : properties.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject p = v.toObject();
        const QJsonValue nameValue = p.value(QLatin1String("name"));
        if (!nameValue.isString())
            continue;
        const QString name = nameValue.toString();
        if (!property.isEmpty()) {
            if (name != property)
                continue;
            TQvCompletionList collected;
            collectKeyLists(styles, p, collected);
            int i = collected.IndexOf(key);
            // A function may be listed with its parentheses, so a miss on "blur" is tried again as
            // "blur()".
            if (i < 0)
                i = collected.IndexOf(key + QStringLiteral("()"));
            // A hit in the key lists ends the search even if the entry has no object; hint then
            // stays as it was and "values" is not consulted.
            if (i >= 0) {
                if (collected.Object(i))
                    hint = collected.Object(i)->sDetails;
                return;
            }
            const QJsonValue values = p.value(QLatin1String("values"));
            if (values.isArray()) {
                for (const QJsonValue& value : values.toArray()) {
                    if (value.isObject() && stringMember(value.toObject(), "name") == key) {
                        hint = stringMember(value.toObject(), "description");
                        return;
                    }
                }
            }
            return;
        }
        // Reached only when no property was given, so key is itself a property name here.
        if (name == key) {
            hint = stringMember(p, "description");
            syntax = stringMember(p, "syntax");
            return;
        }
    }
}
