// The unitCharsetMap unit's table and routines.
#include "common/unitCharsetMap.h"
#include "common/QvUnicodeStrings.h"

namespace unitCharsetMap {

// Serves the unit's free functions from one shared charset table, to which they pass their
// arguments and whose results they return. The table is reached only through this function, so it
// exists before any lookup.
const TCharsetTable& Table() {
    // Built at the first call; C++ lets one thread construct it while others wait.
    static const TCharsetTable table(TCharsetTable::TFlavour::unitCharsetMap, SystemCodePageService());
    return table;
}

QString CodePageToCharset(int CodePage) { return Table().CodePageToCharset(CodePage); }
QString CodePageToName(int CodePage) { return Table().CodePageToName(CodePage); }
QByteArray EncodeAnsi(QStringView S, int CodePage) { return Table().EncodeAnsi(S, CodePage); }
bool DecodeAnsi(QByteArrayView Bytes, QString& S, int CodePage) { return Table().DecodeAnsi(Bytes, S, CodePage); }

void FillEncodingList(QStringList& List, bool WithBomVariants, bool WithAutoDetect) {
    Table().FillEncodingList(List, WithBomVariants, WithAutoDetect);
}

void FillEncodingList(TElWideStrings& List, bool WithBomVariants, bool WithAutoDetect) {
    // The table fills a QStringList, so the names are gathered there and then copied over.
    QStringList names;
    Table().FillEncodingList(names, WithBomVariants, WithAutoDetect);
    AssignStrings(List, names);
}

int CharsetToCodePage(const QString& Charset) { return Table().CharsetToCodePage(Charset); }
int NameToCodePage(const QString& Name, int Default) { return Table().NameToCodePage(Name, Default); }
// 65001 is the code page number of UTF-8.
QByteArray EncodeUtf8(QStringView S) { return Table().EncodeAnsi(S, 65001); }

} // namespace unitCharsetMap
