// CSS custom data: completion entries and hints for properties and their values read from a
// JSON document beside the CSS syntax definition.
#pragma once

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QString>

// Sets hint (and syntax) for the property key, or for the value key of property.
void ReadCSSHint(const TQvCustomMemoStyles& styles, const QString& file, const QString& property,
                 const QString& key, QString& hint, QString& syntax);
// Adds every property (property empty) or the values of one property.
void ReadCSSList(const TQvCustomMemoStyles& styles, TQvCompletionList& items, const QString& file,
                 const QString& property);
void AddCSSEntry(TQvCompletionList& items, const QString& name, const QString& status,
                 const QString& description, const QString& syntax, const QString& property);
// Text of one browser code, for example "FF3" gives "Firefox 3".
QString BrowserName(const QString& code);
void ResetCSSDataCache();
int CSSDataParseCount();
