// Working code-page tables, encoding lists, detection and conversions of the two code-page units.
#include "common/CharsetTable.h"
#include "common/QvUnicodeStrings.h"
#include "platform/CharsetNames.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <cstring>

namespace {

// A row as constant Latin-1 data; BuiltInTable turns it into a TCharsetRec and adds the name of
// the font character set.
struct BuiltInRow {
    const char* Name;
    const char* URLSuffix;
    int CodePage;
    quint8 CharSet;
    const char* MIMECharsetName;
};

// CharsetMap's table; unitCharsetMap's is the same without its first row. Code page 0 in the "US-ASCII"
// rows is replaced by the default code page.
const BuiltInRow kBuiltIn[] = {
    {"Auto Detect", "", 50001, 0, ""},
    {"US-ASCII", "", 0, 0, ""},
    {"US-ASCII", "", 0, 0, "us-ascii"},
    {"Western Europe (ISO)", "", 28591, 0, "iso-8859-1"},
    {"Western Europe (Windows)", "", 1252, 0, "windows-1252"},
    {"Latin (3)", "", 28593, 162, "iso-8859-3"},
    {"Latin (9)", "", 28605, 0, "iso-8859-15"},
    {"Thai", ".th", 874, 222, "iso-8859-11"},
    {"Japanese (JIS)", ".jp", 50220, 128, "iso-2022-jp"},
    {"Japanese (EUC)", "", 51932, 128, "euc-jp"},
    {"Japanese (EUC)", "", 51932, 128, "x-euc-jp"},
    {"Japanese (Shift-JIS)", "", 932, 128, "shift-jis"},
    {"Japanese (Shift-JIS)", "", 932, 128, "x-shift-jis"},
    {"Chinese - Simplified (GB2312)", "", 936, 134, "gb2312"},
    {"Chinese - Simplified (HZ)", "", 52936, 134, "hz-gb-2312"},
    {"Chinese - Traditional (Big5)", ".cn", 950, 136, "big5"},
    {"Chinese - Traditional (Big5)", "", 950, 136, "x-big5"},
    {"Korean", ".kr", 949, 129, "iso-2022-kr"},
    {"Korean", "", 949, 129, "KS_C_5601-1987"},
    {"Korean (EUC)", "", 51949, 129, "euc-kr"},
    {"Korean (EUC)", "", 51949, 129, "x-euc-kr"},
    {"Central European (ISO)", "", 28592, 238, "iso-8859-2"},
    {"Central European (Windows)", "", 1250, 238, "windows-1250"},
    {"Russian (KOI8-R)", ".ru", 20878, 204, "koi8-r"},
    {"Russian (KOI8-R)", "", 20878, 204, "x-koi8-r"},
    {"Russian (KOI8)", "", 20866, 204, "koi8"},
    {"Russian (KOI8)", "", 20866, 204, "x-koi8"},
    {"Russian (ISO)", "", 28595, 204, "iso-8859-5"},
    {"Russian (Windows)", "", 1251, 204, "windows-1251"},
    {"Greek (ISO)", "", 28597, 161, "iso-8859-7"},
    {"Greek (Windows)", ".gr", 1253, 161, "windows-1253"},
    {"Turkish (ISO)", ".tr", 28599, 162, "iso-8859-9"},
    {"Hebrew (Windows)", ".il", 1255, 177, "windows-1255"},
    {"Hebrew (ISO)", "", 28598, 177, "iso-8859-8"},
    {"Arabic (ISO)", "", 28596, 178, "iso-8859-6"},
    {"Baltic (ISO)", "", 28594, 186, "iso-8859-4"},
    {"Unicode (UTF-8)", "", 65001, 0, "utf-8"},
};

// Gives the constant's name for a font character-set number, for example 204 gives
// RUSSIAN_CHARSET; a number not listed gives a null string. Only the built-in rows get such a
// name, as Build clears the field in the rows of the service.
QString FontCharsetName(quint8 charSet) {
    switch (charSet) {
    case 0: return QStringLiteral("ANSI_CHARSET");
    case 77: return QStringLiteral("MAC_CHARSET");
    case 128: return QStringLiteral("SHIFTJIS_CHARSET");
    case 129: return QStringLiteral("HANGEUL_CHARSET");
    case 134: return QStringLiteral("GB2312_CHARSET");
    case 136: return QStringLiteral("CHINESEBIG5_CHARSET");
    case 161: return QStringLiteral("GREEK_CHARSET");
    case 162: return QStringLiteral("TURKISH_CHARSET");
    case 163: return QStringLiteral("VIETNAMESE_CHARSET");
    case 177: return QStringLiteral("HEBREW_CHARSET");
    case 178: return QStringLiteral("ARABIC_CHARSET");
    case 186: return QStringLiteral("BALTIC_CHARSET");
    case 204: return QStringLiteral("RUSSIAN_CHARSET");
    case 222: return QStringLiteral("THAI_CHARSET");
    case 238: return QStringLiteral("EASTEUROPE_CHARSET");
    case 255: return QStringLiteral("OEM_CHARSET");
    default: return QString();
    }
}

// Stateless adapter from the platform's functions to the interface. It leaves URLSuffix and
// CharsetName empty, because the platform rows are not asked for them; Build later takes the
// suffix from the built-in rows.
class SystemService final : public ICodePageService {
public:
    std::vector<TCharsetRec> EnumCodePages() const override {
        std::vector<TCharsetRec> rows;
        for (const PlatformCodePage& p : PlatformCodePages()) {
            TCharsetRec r;
            r.Name = QString::fromLatin1(p.Description);
            r.CodePage = p.CodePage;
            r.CharSet = p.FontCharset;
            r.MIMECharsetName = QString::fromLatin1(p.WebCharset);
            rows.push_back(std::move(r));
        }
        return rows;
    }
    std::vector<DetectedCodePage> DetectInputCodepage(QByteArrayView sample, int maxResults) const override {
        return DetectInputCodePages(sample, maxResults);
    }
};

// String lists look names up without regard to case.
qsizetype IndexOfName(const QStringList& list, const QString& name) {
    // Returns the first match or -1, so where a name occurs twice only the earlier entry is found.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Takes out one entry at most and ignores a name that is not there, so callers need not check
// first.
void RemoveName(QStringList& list, const QString& name) {
    const qsizetype i = IndexOfName(list, name);
    if (i >= 0) list.removeAt(i);
}

// The loader hands over a sample spread over the file (the whole file when it is small).
constexpr qsizetype kDetectSampleSize = 64 * 1024;
// Bounds the candidates twice: it is passed to the detector and also limits the loop over its
// answer, so a service that returns more cannot lengthen the list.
constexpr int kDetectMaxResults = 8;

} // namespace

// The one object lives until the program ends and is shared by its callers; they must not delete
// it.
const ICodePageService* SystemCodePageService() {
    static const SystemService service;
    return &service;
}

void AssignStrings(TElWideStrings& Target, const QStringList& Names) {
    Target.BeginUpdate();
    Target.Clear();
    for (const QString& n : Names) Target.Add(n);
    Target.EndUpdate();
}

QStringList StringsOf(const TElWideStrings& Source) {
    QStringList names;
    for (std::int64_t i = 0; i < Source.Count(); ++i) names.append(Source.Strings(i));
    return names;
}

// Only stores its arguments; the rows are made by Build on first use. The service is not owned, so
// it must outlive the table.
TCharsetTable::TCharsetTable(TFlavour flavour, const ICodePageService* service)
    : FFlavour(flavour), FService(service) {}

std::vector<TCharsetRec> TCharsetTable::BuiltInTable(TFlavour flavour) {
    std::vector<TCharsetRec> rows;
    // Skipping the first row shifts the positions for unitCharsetMap: index 0 is then "US-ASCII"
    // instead of "Auto Detect", and index 5 is "Latin (9)" instead of "Latin (3)". Build picks
    // rows by these positions, so inserting or moving a row in kBuiltIn changes which ones it
    // takes.
    const size_t first = flavour == TFlavour::CharsetMap ? 0 : 1;
    for (size_t i = first; i < std::size(kBuiltIn); ++i) {
        const BuiltInRow& b = kBuiltIn[i];
        TCharsetRec r;
        r.Name = QString::fromLatin1(b.Name);
        r.URLSuffix = QString::fromLatin1(b.URLSuffix);
        // The "US-ASCII" rows stand for the default code page; "Auto Detect" keeps 50001.
        r.CodePage = b.CodePage == 0 ? 20127 : b.CodePage;
        r.CharSet = b.CharSet;
        r.MIMECharsetName = QString::fromLatin1(b.MIMECharsetName);
        r.CharsetName = FontCharsetName(b.CharSet);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Built once, under a lock: the line store may load files on worker threads.
void TCharsetTable::Build() const {
    // Callers that arrive during the first build wait here until it is finished; afterwards the
    // members it filled are only read, which is why the const methods need no further lock.
    // Nothing inside may call a method that calls Build, as that would enter the same once_flag
    // again.
    std::call_once(FBuilt, [this] {
        FLocaleCodePage = GetACP();
        const std::vector<TCharsetRec> builtIn = BuiltInTable(FFlavour);
        std::vector<TCharsetRec> system;
        if (FService) system = FService->EnumCodePages();
        // Without a service the built-in rows are the whole table, and FServiceAvailable stays
        // false, which makes DetectCodePages return its default.
        if (!FService) {
            FRows = builtIn;
            return;
        }
        // Two built-in rows go ahead of the system's: 50001 and 28593 for CharsetMap, 20127 and
        // 28605 for unitCharsetMap. Lookups take the first match, so these win over a system row
        // with the same code page.
        FRows.clear();
        FRows.push_back(builtIn[0]);
        FRows.push_back(builtIn[5]);
        // Suffix and constant name are cleared whatever the service put there, so the loop below
        // is the only source of suffixes for these rows.
        for (TCharsetRec& r : system) {
            r.Name.truncate(64);
            r.MIMECharsetName.truncate(50);
            r.URLSuffix.clear();
            r.CharsetName.clear();
            FRows.push_back(std::move(r));
        }
        // The first built-in row with the same page and a non-empty suffix decides. Page 950 gets
        // ".cn" and 874 gets ".th"; page 932 has no suffix in its built-in rows and stays as it
        // was.
        for (TCharsetRec& r : FRows) {
            for (const TCharsetRec& b : builtIn) {
                if (b.CodePage == r.CodePage && !b.URLSuffix.isEmpty()) {
                    r.URLSuffix = b.URLSuffix;
                    break;
                }
            }
        }
        // The locale's code page is added from the built-in rows when the system's list lacks it.
        // If they lack it too, nothing is added, and lookups of that page give the fallback
        // results.
        if (!FindCodePage(FLocaleCodePage)) {
            const auto it = std::find_if(builtIn.begin(), builtIn.end(),
                                         [this](const TCharsetRec& b) { return b.CodePage == FLocaleCodePage; });
            if (it != builtIn.end()) FRows.push_back(*it);
        }
        FServiceAvailable = true;
    });
}

// The vector does not change once built, so the reference, and pointers to its rows, stay valid as
// long as the table lives.
const std::vector<TCharsetRec>& TCharsetTable::Rows() const {
    Build();
    return FRows;
}

bool TCharsetTable::ServiceAvailable() const {
    Build();
    return FServiceAvailable;
}

int TCharsetTable::LocaleCodePage() const {
    Build();
    return FLocaleCodePage;
}

// Searches FRows as it stands and does not call Build, because Build itself uses it; other callers
// must have called Build before. With several rows for one page the first is returned, null when
// there is none.
const TCharsetRec* TCharsetTable::FindCodePage(int CodePage) const {
    for (const TCharsetRec& r : FRows)
        if (r.CodePage == CodePage) return &r;
    return nullptr;
}

QString TCharsetTable::CodePageToCharset(int CodePage) const {
    Build();
    const TCharsetRec* r = FindCodePage(CodePage);
    return r ? r->MIMECharsetName : QString();
}

QString TCharsetTable::CodePageToName(int CodePage) const {
    Build();
    // Only this flavour reads 0 as the ANSI code page here. The other looks 0 up like any number,
    // and the two also differ in the name given for an unknown page.
    if (FFlavour == TFlavour::unitCharsetMap) {
        if (CodePage == 0) CodePage = GetACP();
        const TCharsetRec* r = FindCodePage(CodePage);
        return r ? r->Name : QStringLiteral("System Default");
    }
    const TCharsetRec* r = FindCodePage(CodePage);
    return r ? r->Name : QStringLiteral("Auto-Detect");
}

// CharsetMap reads and writes ISO Latin-1 as its Windows superset.
int TCharsetTable::ConversionCodePage(int CodePage) const {
    // The two differ in the bytes 0x80 to 0x9F, which are control characters in ISO Latin-1: byte
    // 0x80 is read as the euro sign in 1252. Only the conversions pass through here; lookups by
    // number still see 28591 as a page of its own.
    if (FFlavour == TFlavour::CharsetMap && CodePage == 28591) return 1252;
    return CodePage;
}

QByteArray TCharsetTable::EncodeAnsi(QStringView S, int CodePage) const {
    Build();
    // The marker must be replaced before ConversionCodePage, which would hand -1 on unchanged.
    if (CodePage == -1) CodePage = DefaultCodePage();
    CodePage = ConversionCodePage(CodePage);
    QByteArray out = WideToMultiByte(CodePage, S);
    // An empty result is the only sign of failure looked at, so an empty S also takes this second
    // conversion.
    if (out.isEmpty()) out = WideToMultiByte(GetACP(), S);
    return out;
}

bool TCharsetTable::DecodeAnsi(QByteArrayView Bytes, QString& S, int CodePage) const {
    Build();
    if (Bytes.isEmpty()) return false;
    // The marker depends on the flavour: with CharsetMap 0 means 20127 and -1 goes on to the
    // converter as it is, with unitCharsetMap it is the reverse.
    const int marker = FFlavour == TFlavour::CharsetMap ? 0 : -1;
    if (CodePage == marker) CodePage = DefaultCodePage();
    CodePage = ConversionCodePage(CodePage);
    QString text = MultiByteToWide(CodePage, Bytes);
    if (!text.isEmpty()) {
        S = std::move(text);
        return true;
    }
    // S is overwritten although the result is false, so a caller that wants to keep its old text
    // must decode into another string.
    S = MultiByteToWide(GetACP(), Bytes);
    return false;
}

bool TCharsetTable::DecodeBufferToString(const char* Bytes, qsizetype Count, QString& S, int CodePage) const {
    Build();
    if (!Bytes) return false;
    if (CodePage == -1) CodePage = DefaultCodePage();
    CodePage = ConversionCodePage(CodePage);
    // A negative Count is taken as 0. Unlike a null pointer, which leaves S alone, an empty range
    // goes on to the fallback below and S is assigned.
    const QByteArrayView bytes(Bytes, std::max<qsizetype>(Count, 0));
    QString text = MultiByteToWide(CodePage, bytes);
    if (!text.isEmpty()) {
        S = std::move(text);
        return true;
    }
    // The search is limited to the given bytes, so they need no terminating zero. For the five
    // bytes 'a' 'b' 0 'c' 'd' the fallback decodes only the first two.
    const void* zero = std::memchr(Bytes, 0, size_t(bytes.size()));
    const qsizetype upToZero = zero ? static_cast<const char*>(zero) - Bytes : bytes.size();
    S = MultiByteToWide(GetACP(), bytes.first(upToZero));
    return false;
}

qsizetype TCharsetTable::DecodeBuffer(int CodePage, const char* Bytes, qsizetype Count, QChar* Dest,
                                      qsizetype DestCapacity) const {
    Build();
    if (Count <= 0 || !Bytes || !Dest) return 0;
    // A negative capacity is the caller's promise of room for four times Count: 10 bytes in means
    // 40 characters at Dest.
    if (DestCapacity < 0) DestCapacity = 4 * Count;
    return MultiByteToWide(ConversionCodePage(CodePage), Bytes, Count, Dest, DestCapacity);
}

qsizetype TCharsetTable::EncodeBuffer(int CodePage, const QChar* Chars, qsizetype Count, char* Dest,
                                      qsizetype DestCapacity) const {
    Build();
    if (Count <= 0 || !Chars || !Dest) return 0;
    if (DestCapacity < 0) DestCapacity = 4 * Count;
    const qsizetype n = WideToMultiByte(ConversionCodePage(CodePage), Chars, Count, Dest, DestCapacity);
    if (n > 0) return n;
    // Nothing came out: the characters in the system code page, as exactly Count bytes.
    const QByteArray ansi = WideToMultiByte(GetACP(), QStringView(Chars, Count));
    // The fallback never writes past DestCapacity, and fills the rest of its room with zeros. With
    // Count 5, DestCapacity 8 and 3 ANSI bytes, room is 5: 3 bytes are copied, 2 zeros follow and
    // 5 is returned. Longer ANSI text is cut at room.
    const qsizetype room = std::min(Count, DestCapacity);
    const qsizetype copied = std::min(ansi.size(), room);
    std::memcpy(Dest, ansi.constData(), size_t(copied));
    std::memset(Dest + copied, 0, size_t(room - copied));
    return room;
}

void TCharsetTable::FillEncodingList(QStringList& List, bool WithBomVariants, bool WithAutoDetect) const {
    Build();
    List.clear();
    // One entry per encoding: the built-in rows and the system's list may name a page twice, or one name twice.
    std::vector<int> listed;
    for (const TCharsetRec& r : FRows) {
        // A row is passed over when it has no name to show, when its page is already listed, or
        // when its name is, so the earliest row supplies the entry.
        if (r.Name.isEmpty() || std::find(listed.begin(), listed.end(), r.CodePage) != listed.end() ||
            IndexOfName(List, r.Name) >= 0)
            continue;
        listed.push_back(r.CodePage);
        List.append(r.Name);
    }
    // Each entry is put at the front, so the order runs backwards: 65001 comes last and ends up
    // first, followed by 1200 and 1201. For the same reason the " []" form is prepended before the
    // plain name, which then stands directly above it.
    for (const int cp : {1201, 1200, 65001}) {
        const QString name = CodePageToName(cp);
        RemoveName(List, name);
        if (WithBomVariants) List.prepend(name + QStringLiteral(" []"));
        List.prepend(name);
    }
    // Done after the Unicode entries so that the ANSI page stands above them. Removing the name
    // first keeps it from appearing twice, also when the ANSI page is itself one of the three.
    const QString ansi = CodePageToName(GetACP());
    RemoveName(List, ansi);
    List.prepend(ansi);
    // This flavour ignores WithAutoDetect. With the variants, its auto-detect entry is not moved
    // to the top and stays below the entries prepended above.
    if (FFlavour == TFlavour::CharsetMap) {
        if (!WithBomVariants) {
            const QString autoName = CodePageToName(50001);
            RemoveName(List, autoName);
            List.prepend(autoName);
        }
    } else if (WithAutoDetect && !WithBomVariants) {
        // The built-in rows of this flavour have no entry for 50001, so the text is written out
        // here; NameToCodePage recognises exactly this spelling.
        List.prepend(QStringLiteral("Auto-Detect"));
    }
}

int TCharsetTable::DetectCodePages(QByteArrayView Text, QStringList& List, int DefaultCodePage) const {
    Build();
    // Resolved first, because the default is both the result when nothing is found and the
    // replacement for US-ASCII below.
    if (DefaultCodePage == 0) DefaultCodePage = GetACP();
    int result = DefaultCodePage;
    if (!FServiceAvailable || !FService) return result;
    const std::vector<DetectedCodePage> found =
        FService->DetectInputCodepage(Text.first(std::min(Text.size(), kDetectSampleSize)), kDetectMaxResults);
    if (found.empty()) return result;
    // From here on List is replaced, even if every page found is then passed over; the returns
    // above leave it untouched.
    FillEncodingList(List, false, false);
    // The list is of encodings to read the file in: automatic detection, which has just run, is none of them.
    RemoveName(List, CodePageToName(50001));
    QStringList candidates;
    for (size_t i = 0; i < found.size() && i < size_t(kDetectMaxResults); ++i) {
        // A US-ASCII verdict fits most 8-bit code pages equally well, so the caller's default is
        // taken instead: with a default of 1251, a plain English text is reported as 1251.
        const int cp = found[i].CodePage == 20127 ? DefaultCodePage : found[i].CodePage;
        if (cp == 50001 || !FindCodePage(cp)) continue; // a page the table does not know cannot be chosen
        // The result is the first candidate accepted, which need not be the first one found when
        // that was skipped.
        if (candidates.isEmpty()) result = cp;
        // Zero and negative confidences are all written as -1: 80 percent with confidence 0 gives
        // "name|80#-1".
        const int confidence = found[i].Confidence <= 0 ? -1 : found[i].Confidence;
        candidates.append(CodePageToName(cp) + u'|' + QString::number(found[i].DocPercent) + u'#' +
                          QString::number(confidence));
    }
    // Each labelled entry replaces its plain name and goes to position i, which keeps the
    // detector's order at the top of the list. When two candidates share a name, the second finds
    // no plain entry left to remove and is just inserted.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString& text = candidates[i];
        const QString name = text.left(text.indexOf(u'|'));
        const qsizetype at = IndexOfName(List, name);
        if (at >= 0) List.removeAt(at);
        List.insert(std::min(i, List.size()), text);
    }
    return result;
}

// Tries the sources in a fixed order, and the first that knows the name decides. A name known to
// none gives 20127, so a caller cannot tell an unknown name from "us-ascii".
int TCharsetTable::CharsetToCodePage(const QString& Charset) const {
    Build();
    if (Charset.compare(QLatin1String("us-ascii"), Qt::CaseInsensitive) == 0) return DefaultCodePage();
    static const QLatin1String kWindows("windows-");
    if (Charset.startsWith(kWindows, Qt::CaseInsensitive)) {
        // The number after the prefix is used without a look at the table: "windows-1251" gives
        // 1251. A tail that is not a number gives 1252, and "windows-0" goes on to the lookups
        // below.
        bool ok = false;
        const int n = Charset.mid(kWindows.size()).toInt(&ok);
        if (!ok) return 1252;
        if (n != 0) return n;
    }
    // Names a browser reads wider first, then the table's own names, then every other alias of a page it knows.
    if (const int cp = ReadingCodePageOfCharsetName(Charset)) return cp;
    const QString name = Charset.trimmed();
    for (const TCharsetRec& r : FRows)
        if (r.MIMECharsetName.compare(name, Qt::CaseInsensitive) == 0) return r.CodePage;
    if (const int cp = CodePageOfCharsetName(name)) return cp;
    return DefaultCodePage();
}

// Expects a plain name: the " []" or "|80#100" that the lists may attach is not stripped, and the
// whole text is compared.
int TCharsetTable::NameToCodePage(const QString& Name, int Default) const {
    Build();
    // This spelling, with a hyphen and compared with regard to case, is the one the lists add
    // themselves; the built-in row is spelt "Auto Detect" and is found by the loop below.
    if (Name == QLatin1String("Auto-Detect")) return 50001;
    for (const TCharsetRec& r : FRows)
        if (r.Name.compare(Name, Qt::CaseInsensitive) == 0) return r.CodePage;
    // Names the lists showed before, which stored project and tool settings may still hold.
    static const struct {
        // Looked at only after the rows, so a name in the working table takes precedence over an
        // earlier meaning.
        const char* Name;
        int CodePage;
    } kEarlierNames[] = {{"US ASCII", 20127}, {"US-ASCII", 20127}, {"Unicode", 1200}, {"Unicode (Big-Endian)", 1201}};
    for (const auto& e : kEarlierNames)
        if (Name.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0) return e.CodePage;
    // Returned unchecked, so a caller can pass a value that is no code page to notice an unknown
    // name.
    return Default;
}
