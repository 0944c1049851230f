// HTML custom data: completion entries and hints for tags, attributes and attribute values
// read from a JSON document beside the HTML syntax definition.
#pragma once

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QJsonObject>
#include <QString>

// Sets hint to the description of tag, or of its attribute; leaves it when nothing is found.
void ReadHTMLHint(const QString& file, const QString& tag, const QString& attribute, QString& hint);
// Adds the tags (tag empty), the attributes of tag (attribute empty) or the values of one
// attribute of tag.
void ReadHTMLList(TQvCompletionList& items, const QString& file, const QString& tag,
                  const QString& attribute, bool bStartTags, bool bStopTags);
// Adds the values of the value set an attribute object names.
void AddValueSet(const QJsonObject& document, const QJsonObject& attribute, TQvCompletionList& items,
                 const QString& tag);
void AddHTMLEntry(TQvCompletionList& items, const QString& label, const QString& insertText,
                  const QString& details, const QString& syntax, QChar kind);
// Forgets the cached document (for tests; the cache otherwise lives for the whole run).
void ResetHTMLDataCache();
// How many times a document was read and parsed (for tests of the cache).
int HTMLDataParseCount();
