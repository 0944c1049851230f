// FileInfo.xml, the per-file state store's file: reading and writing its entries without an editor.
#pragma once

#include "FileQ.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace FileInfoXml {

using TEntries = std::vector<std::unique_ptr<TFileInfo>>;

// Appends the entries of Device (most recent first) to List, leaving out those whose local file Skip answers true
// for. A document that breaks off keeps the entries read before the break.
void Read(QIODevice& Device, TEntries& List, const std::function<bool(const QString&)>& Skip = {});
// The document of List. An entry whose texts hold a character XML cannot carry (a control character such as a
// file name on Linux may hold, U+FFFE, U+FFFF, a lone surrogate) is left out: written raw, it would end the read
// of the document there and every entry after it would be lost.
QByteArray Write(const TEntries& List);
// Whether XML 1.0 can carry every character of Text.
bool XmlCarries(QStringView Text);

// Line breaks, quotes, angle brackets, the ampersand and every character XML cannot carry become numeric
// references (the XML layer escapes the value once more); Decode takes back every reference Encode writes.
QString EncodeExpressions(const QString& Text);
QString DecodeExpressions(const QString& Text);

// A stored date: a day number ("." or "," as decimal separator), "NaN", or a date in the locale's short form.
TDateTime ParseDateTime(const QString& Text);

}  // namespace FileInfoXml
