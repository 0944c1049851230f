// The CharsetMap unit's table and routines.
#include "common/CharsetMap.h"
#include "common/QvUnicodeStrings.h"

namespace CharsetMap {

// The local static is constructed on the first call, once even when threads race for it; its rows
// are filled later, by the first lookup that needs them.
const TCharsetTable& Table() {
    static const TCharsetTable table(TCharsetTable::TFlavour::CharsetMap, SystemCodePageService());
    return table;
}

QString CodePageToCharset(int CodePage) { return Table().CodePageToCharset(CodePage); }
QString CodePageToName(int CodePage) { return Table().CodePageToName(CodePage); }
QByteArray EncodeAnsi(QStringView S, int CodePage) { return Table().EncodeAnsi(S, CodePage); }
bool DecodeAnsi(QByteArrayView Bytes, QString& S, int CodePage) { return Table().DecodeAnsi(Bytes, S, CodePage); }
// The last argument is looked at only by the unitCharsetMap flavour, so false has no effect on
// this table.
void FillEncodingList(QStringList& List, bool WithBomVariants) { Table().FillEncodingList(List, WithBomVariants, false); }

int DetectCodePages(QByteArrayView Text, QStringList& List, int DefaultCodePage) {
    return Table().DetectCodePages(Text, List, DefaultCodePage);
}

void FillEncodingList(TElWideStrings& List, bool WithBomVariants) {
    QStringList names;
    Table().FillEncodingList(names, WithBomVariants, false);
    AssignStrings(List, names);
}

// The list is written only when something was detected, as the QStringList form leaves it alone otherwise.
int DetectCodePages(QByteArrayView Text, TElWideStrings& List, int DefaultCodePage) {
    // The names start as a copy of the lines, so an unchanged copy shows that nothing was written.
    // The returned code page could not show it, since a successful detection may also return
    // DefaultCodePage.
    const QStringList before = StringsOf(List);
    QStringList names = before;
    const int result = Table().DetectCodePages(Text, names, DefaultCodePage);
    if (names != before) AssignStrings(List, names);
    return result;
}

qsizetype DecodeBuffer(int CodePage, const char* Bytes, qsizetype Count, QChar* Dest, qsizetype DestCapacity) {
    return Table().DecodeBuffer(CodePage, Bytes, Count, Dest, DestCapacity);
}

qsizetype EncodeBuffer(int CodePage, const QChar* Chars, qsizetype Count, char* Dest, qsizetype DestCapacity) {
    return Table().EncodeBuffer(CodePage, Chars, Count, Dest, DestCapacity);
}

bool DecodeBufferToString(const char* Bytes, qsizetype Count, QString& S, int CodePage) {
    return Table().DecodeBufferToString(Bytes, Count, S, CodePage);
}

} // namespace CharsetMap

QByteArray WideToCodePage(QStringView Text, int CodePage) {
    if (Text.isEmpty()) return {};
    // The cast keeps the low 16 bits: 65001 passes unchanged, while -1 becomes 65535 and so does
    // not act as EncodeAnsi's marker for the default code page.
    return CharsetMap::EncodeAnsi(Text, quint16(CodePage));
}

bool CodePageToWide(QByteArrayView Bytes, QString& Out, int CodePage) {
    if (Bytes.isEmpty()) return false;
    return CharsetMap::DecodeAnsi(Bytes, Out, CodePage);
}
