// The charset-name table: IANA names and aliases, WHATWG labels and the detectors' spellings.
#include "platform/CharsetNames.h"
#include "platform/CodePageConverter.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace {

// One row maps many names to one code page. BuildCharsetHash turns the rows of a table into a hash
// keyed by name, and the two lookup functions at the end search those hashes with a key normalised
// the same way.
struct CharsetAlias {
    int CodePage;
    // A blank ends a name, so no name can hold one. Where the text runs over several literals,
    // each but the last needs its closing blank, or two names would join into one.
    const char* Names; // blank-separated, lower case
};

// Near-identical names differ on purpose: "iso-8859-1" gives 28591 but "latin1" 1252, and
// "us-ascii" gives 20127 but "ascii" 1252. A name entered in two rows would get the page of the
// later convertible one, because a hash insert replaces the earlier value.
const CharsetAlias kCharsetAliases[] = {
    {65001, "utf-8 utf8 unicode-1-1-utf-8 unicode11utf8 unicode20utf8 x-unicode20utf8 csutf8"},
    {65000, "utf-7 utf7 unicode-1-1-utf-7 csunicode11utf7"},
    {1200, "utf-16 utf-16le utf16le utf16 unicode unicodefeff ucs-2 ucs-2le iso-10646-ucs-2 csunicode csutf16le"},
    {1201, "utf-16be utf16be unicodefffe ucs-2be csutf16be"},
    {12000, "utf-32 utf-32le utf32le utf32 ucs-4 ucs-4le iso-10646-ucs-4 csucs4 csutf32le"},
    {12001, "utf-32be utf32be ucs-4be csutf32be"},
    {20127, "us-ascii iso-ir-6 ansi_x3.4-1986 iso_646.irv:1991 iso646-us us ibm367 cp367 csascii"},
    // The WHATWG labels of windows-1252 that name a subset of it.
    {1252, "windows-1252 cp1252 x-cp1252 ascii ansi_x3.4-1968 latin1 l1 cp819 ibm819 iso-ir-100 "
           "iso_8859-1 iso_8859-1:1987 iso8859-1 iso88591 csisolatin1"},
    {28591, "iso-8859-1"},
    // The IANA name of Latin-5, which the detectors give (a browser reads it as windows-1254, above).
    {28599, "iso-8859-9"},
    {1250, "windows-1250 cp1250 x-cp1250"},
    {1251, "windows-1251 cp1251 x-cp1251"},
    {1253, "windows-1253 cp1253 x-cp1253"},
    {1254, "windows-1254 cp1254 x-cp1254 latin5 l5 iso-ir-148 iso_8859-9 iso_8859-9:1989 iso8859-9 iso88599 "
           "csisolatin5"},
    {1255, "windows-1255 cp1255 x-cp1255"},
    {1256, "windows-1256 cp1256 x-cp1256"},
    {1257, "windows-1257 cp1257 x-cp1257"},
    {1258, "windows-1258 cp1258 x-cp1258"},
    {874, "windows-874 cp874 dos-874 tis-620 tis620 cstis620 iso-8859-11 iso8859-11 iso885911 x-cp874"},
    {28592, "iso-8859-2 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 iso-ir-101 latin2 l2 csisolatin2"},
    {28593, "iso-8859-3 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 iso-ir-109 latin3 l3 csisolatin3"},
    {28594, "iso-8859-4 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 iso-ir-110 latin4 l4 csisolatin4"},
    {28595, "iso-8859-5 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988 iso-ir-144 cyrillic csisolatincyrillic"},
    {28596, "iso-8859-6 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987 iso-ir-127 iso-8859-6-e iso-8859-6-i "
            "ecma-114 arabic csisolatinarabic csiso88596e csiso88596i"},
    {28597, "iso-8859-7 iso8859-7 iso88597 iso_8859-7 iso_8859-7:1987 iso-ir-126 ecma-118 elot_928 greek greek8 "
            "sun_eu_greek csisolatingreek"},
    {28598, "iso-8859-8 iso8859-8 iso88598 iso_8859-8 iso_8859-8:1988 iso-ir-138 iso-8859-8-e hebrew visual "
            "csisolatinhebrew csiso88598e"},
    {38598, "iso-8859-8-i logical csiso88598i"},
    {28603, "iso-8859-13 iso8859-13 iso885913 csiso885913"},
    {28605, "iso-8859-15 iso8859-15 iso885915 iso_8859-15 latin-9 l9 csisolatin9 csiso885915"},
    {20866, "koi8-r koi8_r koi8 koi cskoi8r"},
    {21866, "koi8-u koi8-ru cskoi8u"},
    {10000, "macintosh mac x-mac-roman macroman csmacintosh"},
    {10007, "x-mac-cyrillic x-mac-ukrainian maccyrillic mac-cyrillic"},
    {10029, "x-mac-ce maccentraleurope mac-centraleurope x-mac-centraleurroman"},
    {437, "ibm437 cp437 437 cspc8codepage437"},
    {708, "asmo-708"},
    {720, "dos-720 cp720 ibm720"},
    {737, "ibm737 cp737 737"},
    {775, "ibm775 cp775 775 cspc775baltic"},
    {850, "ibm850 cp850 850 cspc850multilingual"},
    {852, "ibm852 cp852 852 cspcp852"},
    {855, "ibm855 cp855 855 csibm855"},
    {857, "ibm857 cp857 857 csibm857"},
    {858, "ibm00858 ccsid00858 cp00858 pc-multilingual-850+euro cp858 858"},
    {860, "ibm860 cp860 860 csibm860"},
    {861, "ibm861 cp861 861 cp-is csibm861"},
    {862, "dos-862 ibm862 cp862 862 cspc862latinhebrew"},
    {863, "ibm863 cp863 863 csibm863"},
    {864, "ibm864 cp864 864 csibm864"},
    {865, "ibm865 cp865 865 csibm865"},
    {866, "ibm866 cp866 866 csibm866"},
    {869, "ibm869 cp869 869 cp-gr csibm869"},
    {37, "ibm037 ibm37 cp037 cp37 ebcdic-cp-us ebcdic-cp-ca ebcdic-cp-wt ebcdic-cp-nl csibm037"},
    {500, "ibm500 cp500 ebcdic-cp-be ebcdic-cp-ch csibm500"},
    {932, "shift_jis shift-jis sjis x-sjis ms_kanji ms932 windows-31j cp932 csshiftjis csWindows31J"},
    {50220, "iso-2022-jp csiso2022jp"},
    {51932, "euc-jp x-euc-jp cseucpkdfmtjapanese"},
    {936, "gbk gb2312 gb_2312 gb_2312-80 csgb2312 iso-ir-58 csiso58gb231280 chinese x-gbk cp936 windows-936 ms936"},
    {51936, "euc-cn x-euc-cn"},
    {54936, "gb18030 gb-18030 csgb18030"},
    {52936, "hz-gb-2312 hz"},
    {50227, "x-cp50227 iso-2022-cn"},
    {950, "big5 big5-hkscs cn-big5 csbig5 x-x-big5 x-big5 cp950 windows-950 ms950"},
    {949, "ks_c_5601-1987 ks_c_5601-1989 ksc_5601 ksc5601 korean iso-ir-149 csksc56011987 windows-949 cp949 uhc "
          "ms949 euc-kr x-euc-kr cseuckr"},
    {50225, "iso-2022-kr csiso2022kr"},
};

// Read wider than registered: every EUC-KR text is also 949 text, so 949 loses nothing and reads the rest.
const CharsetAlias kReadingAliases[] = {
    {949, "euc-kr x-euc-kr cseuckr"},
    {54936, "gb18030 gb-18030 csgb18030"},
};

// Keys are built in lower case, so a looked-up name must be lowered too: " UTF-8 " becomes "utf-8"
// and finds 65001. Blanks inside the name stay, so "utf 8" is not found.
QString CharsetKey(QStringView name) { return name.trimmed().toString().toLower(); }

// Lowers the table's names as well, so a capital in a row, as in "csWindows31J", does no harm.
QHash<QString, int> BuildCharsetHash(const CharsetAlias* begin, const CharsetAlias* end) {
    QHash<QString, int> h;
    for (const CharsetAlias* a = begin; a != end; ++a) {
        // Skipping such a page makes its names unknown (0), so callers do not get a number that
        // cannot be decoded. The test may open an ICU converter, which makes building the hash far
        // dearer than a lookup.
        if (!IsCodePageConvertible(a->CodePage)) continue;
        const QByteArray names(a->Names);
        // Two blanks in a row would give an empty piece. It is dropped, so an empty or all-blank
        // name is not a key and yields 0.
        for (const QByteArray& n : names.split(' '))
            if (!n.isEmpty()) h.insert(QString::fromLatin1(n).toLower(), a->CodePage);
    }
    return h;
}

} // namespace

int CodePageOfCharsetName(QStringView name) {
    // Built once, on the first call, and only read afterwards; C++ guards the initialisation when
    // threads race for it. Which pages are convertible is therefore settled at that moment for the
    // rest of the run.
    static const QHash<QString, int> table = BuildCharsetHash(std::begin(kCharsetAliases), std::end(kCharsetAliases));
    // Test for 0 before passing the result on: the conversion functions take page 0 as the ANSI
    // code page, so an unknown name would silently decode as ANSI.
    return table.value(CharsetKey(name), 0);
}

// Ask this first and go on to CodePageOfCharsetName on 0, as CodePageOfDetectorName does: "EUC-KR"
// gives 949 here, while "koi8-r" gives 0 here and 20866 there.
int ReadingCodePageOfCharsetName(QStringView name) {
    static const QHash<QString, int> table = BuildCharsetHash(std::begin(kReadingAliases), std::end(kReadingAliases));
    return table.value(CharsetKey(name), 0);
}
