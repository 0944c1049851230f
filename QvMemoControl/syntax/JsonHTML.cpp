// HTML custom data: completion entries and hints from a JSON document.
#include "QvMemoControl/syntax/JsonHTML.h"

#include "QvMemoControl/syntax/JsonDataCache.h"

#include <QJsonArray>

namespace {

// Answers completion and hint requests for tags, attributes and attribute values from one JSON
// document held in a function-local cache. The arguments of ReadHTMLList choose the result: no tag
// lists the tags, a tag lists the global attributes and then its own, and a tag with an attribute
// lists that attribute's value set through AddValueSet. When one attribute is asked for, both the
// list and the hint look at the global attributes first, so a global one hides a tag's attribute
// of the same name. JSON members that are missing or of the wrong type are passed over without an
// error.
TJsonDataCache& htmlCache()
{
    static TJsonDataCache c;
    return c;
}

// A description is a string or an object whose "value" is one.
QString descriptionText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isObject()) {
        const QJsonValue inner = v.toObject().value(QLatin1String("value"));
        if (inner.isString())
            return inner.toString();
    }
    return {};
}

// Takes a copy so that the caller's text stays unchanged; the check for empty guards the access to
// the first character.
QString upperFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// The name is written only on success, but out is already overwritten when an object turns out to
// have no string name. Callers must therefore use out only after a true result. An empty name
// still counts as a name.
bool namedObject(const QJsonValue& v, QJsonObject& out, QString& name)
{
    if (!v.isObject())
        return false;
    out = v.toObject();
    const QJsonValue n = out.value(QLatin1String("name"));
    if (!n.isString())
        return false;
    name = n.toString();
    return true;
}

QString htmlStringMember(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

void addAttribute(TQvCompletionList& items, const QString& name, const QJsonObject& attr,
                  QChar otherKind)
{
    // A name beginning with "on" gets kind 'e' whichever list it came from: "onclick" is 'e' even
    // among the global attributes, where "id" is 'g'.
    const QChar kind = name.startsWith(QLatin1String("on")) ? QLatin1Char('e') : otherKind;
    AddHTMLEntry(items, name, name + QStringLiteral("=\"\""),
                 descriptionText(attr.value(QLatin1String("description"))), QString(), kind);
}

}  // namespace

void ResetHTMLDataCache() { htmlCache().Reset(); }

int HTMLDataParseCount() { return htmlCache().ParseCount(); }

void AddHTMLEntry(TQvCompletionList& items, const QString& label, const QString& insertText,
                  const QString& details, const QString& syntax, QChar kind)
{
    TQvBitmapPtr entry = TQvCustomMemoStyles::CreateBitmap(kind);
    // An empty entry stands in when no bitmap comes back for the kind, because the assignments
    // below need an object.
    if (!entry)
        entry = std::make_shared<TQvBitmap>();
    QString doc = syntax;
    if (!doc.isEmpty()) {
        // Replaces only the first placeholder, whose length is 7.
        const qsizetype p = doc.indexOf(QLatin1String("$(name)"));
        if (p >= 0)
            doc.replace(p, 7, label);
    }
    entry->sValue = insertText;
    entry->sLabel = label;
    entry->sDetails = details;
    entry->sDocumentation = doc;
    entry->Resolved = true;
    items.Add(label, std::move(entry));
}

// Follows the set name in the attribute's "valueSet" to the document's "valueSets". The first set
// of that name decides: if it has no "values" array nothing is added, and no later set is tried.
void AddValueSet(const QJsonObject& document, const QJsonObject& attribute, TQvCompletionList& items,
                 const QString&)
{
    const QString setName = htmlStringMember(attribute, "valueSet");
    if (setName.isEmpty())
        return;
    const QJsonValue sets = document.value(QLatin1String("valueSets"));
    if (!sets.isArray())
        return;
    for (const QJsonValue& v : sets.toArray()) {
        QJsonObject set;
        QString name;
        if (!namedObject(v, set, name) || name != setName)
            continue;
        const QJsonValue values = set.value(QLatin1String("values"));
        if (!values.isArray())
            return;
        for (const QJsonValue& value : values.toArray()) {
            QJsonObject vo;
            QString valueName;
            if (!namedObject(value, vo, valueName))
                continue;
            // The value is carried by the label alone; the insert text is left empty.
            AddHTMLEntry(items, valueName, QString(),
                         descriptionText(vo.value(QLatin1String("description"))), QString(),
                         QLatin1Char('9'));
        }
        return;
    }
}

void ReadHTMLList(TQvCompletionList& items, const QString& file, const QString& tagArg,
                  const QString& attribute, bool bStartTags, bool bStopTags)
{
    const std::optional<QJsonObject> doc = htmlCache().Load(file);
    if (!doc)
        return;
    const QJsonValue tags = doc->value(QLatin1String("tags"));
    if (!tags.isArray())
        return;
    const QJsonArray tagArray = tags.toArray();
    auto skipTag = [&](const QJsonValue& v, QJsonObject& tag, QString& name) {
        if (!namedObject(v, tag, name))
            return true;
        // A void tag such as "br" has no closing tag, so it is left out when closing tags are
        // asked for. The attribute search below uses the same test.
        return bStopTags && tag.value(QLatin1String("void")).toBool(false);
    };

    if (tagArg.isEmpty()) {
        for (const QJsonValue& v : tagArray) {
            QJsonObject tag;
            QString name;
            if (skipTag(v, tag, name))
                continue;
            const QString status = htmlStringMember(tag, "status");
            const QString statusText = status.isEmpty() ? QString() : upperFirst(status) + QStringLiteral("! ");
            const QString details = statusText + descriptionText(tag.value(QLatin1String("description")));
            QString insert;
            // The closing form is tested first, so it wins if both flags are set. For "div" the
            // results are "div>" for a closing tag, "div" for a starting one and "<div>?</div>"
            // with neither flag; a void "br" then gives "<br? />".
            if (bStopTags)
                insert = name + QLatin1Char('>');
            else if (bStartTags)
                insert = name;
            else if (tag.value(QLatin1String("void")).toBool(false))
                insert = QLatin1Char('<') + name + QStringLiteral("? />");
            else
                insert = QLatin1Char('<') + name + QStringLiteral(">?</") + name + QLatin1Char('>');
            AddHTMLEntry(items, name, insert, details, htmlStringMember(tag, "syntax"), QLatin1Char('x'));
        }
        return;
    }

    const QString tagName = tagArg.trimmed();
    // Adds the attributes of one list, or the value set of the asked-for attribute; true once that one is found.
    const auto scanAttributes = [&](const QJsonArray& list, QChar kind) {
        for (const QJsonValue& v : list) {
            if (!v.isObject())
                continue;
            const QJsonObject attr = v.toObject();
            const QString name = htmlStringMember(attr, "name");
            if (!attribute.isEmpty()) {
                if (name == attribute) {
                    // Counts as found even if the value set adds nothing, which keeps the tag's
                    // own attributes from being searched afterwards.
                    AddValueSet(*doc, attr, items, tagName);
                    return true;
                }
                continue;
            }
            if (!name.isEmpty())
                addAttribute(items, name, attr, kind);
        }
        return false;
    };
    const QJsonValue globals = doc->value(QLatin1String("globalAttributes"));
    // A plain listing returns false here, so the tag's own attributes follow the global ones.
    if (globals.isArray() && scanAttributes(globals.toArray(), QLatin1Char('g')))
        return;
    for (const QJsonValue& v : tagArray) {
        QJsonObject tag;
        QString name;
        if (skipTag(v, tag, name) || name != tagName)
            continue;
        const QJsonValue attrs = tag.value(QLatin1String("attributes"));
        // The result is not needed, as the first tag of this name ends the search either way.
        if (attrs.isArray())
            scanAttributes(attrs.toArray(), QLatin1Char('h'));
        return;
    }
}

// Changes hint only when a description with text is found; otherwise the caller's value stays. The
// tag name is compared exactly as passed.
void ReadHTMLHint(const QString& file, const QString& tagName, const QString& attribute, QString& hint)
{
    const std::optional<QJsonObject> doc = htmlCache().Load(file);
    if (!doc)
        return;
    const QJsonValue tags = doc->value(QLatin1String("tags"));
    if (!tags.isArray())
        return;
    auto setHint = [&](const QJsonValue& description) {
        const QString text = descriptionText(description);
        if (!text.isEmpty())
            hint = text;
    };
    // Global attributes are tried only when both names are given. A match ends the search even
    // without a description, and the tag itself need not be in the document.
    if (!tagName.isEmpty() && !attribute.isEmpty()) {
        const QJsonValue globals = doc->value(QLatin1String("globalAttributes"));
        if (globals.isArray()) {
            for (const QJsonValue& v : globals.toArray()) {
                QJsonObject attr;
                QString name;
                if (namedObject(v, attr, name) && name == attribute) {
                    setHint(attr.value(QLatin1String("description")));
                    return;
                }
            }
        }
    }
    for (const QJsonValue& v : tags.toArray()) {
        QJsonObject tag;
        QString name;
        if (!namedObject(v, tag, name) || name != tagName)
            continue;
        // Without an attribute the question is about the tag, so its own description is the
        // answer.
        if (attribute.isEmpty()) {
            setHint(tag.value(QLatin1String("description")));
            return;
        }
        const QJsonValue attrs = tag.value(QLatin1String("attributes"));
        if (!attrs.isArray())
            return;
        for (const QJsonValue& a : attrs.toArray()) {
            QJsonObject attr;
            QString attrName;
            if (namedObject(a, attr, attrName) && attrName == attribute) {
                setHint(attr.value(QLatin1String("description")));
                return;
            }
        }
        return;
    }
}
