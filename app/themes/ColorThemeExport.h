// The colour theme export: one profile section, seen through a syntax, written as a colour theme file. The
// elements and attributes come from the one format table (ColorThemeFormat.h); a key the profile lacks exports
// what the editors paint for it, so an export read back by the import changes no colour.
#pragma once

#include <QByteArray>
#include <QString>

class TMemIniFileW;

namespace Themes {

// The document for the profile section Section: keys prefixed with Syntax + "_" first (Syntax empty: the
// generic keys only), then the generic key, then the editors' default. UTF-8 with an XML declaration.
QByteArray ColorThemeXml(TMemIniFileW& Ini, const QString& Section, const QString& Syntax, const QString& Author,
                         const QString& Description, const QString& Modified);

// The "modified" text: the local date in its short form and the time in its long form.
QString ColorThemeModifiedText();

// Writes Data whole to Path through a temporary file; a failure leaves the old file as it was and answers false
// with the reason in Error.
bool SaveColorThemeFile(const QString& Path, const QByteArray& Data, QString* Error);

}  // namespace Themes
