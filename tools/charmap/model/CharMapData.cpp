/*
 * Turns chart lines or a code page into rows of 20 grid cells, and looks up, spells and searches
 * the texts that go with a character. ChartLines reads a section, FillCells walks it, and
 * GetWideChar converts the 256 bytes when the mode is not Unicode. DescriptionKey ties a code to
 * its texts: the information line, the hint and the description file use its spelling.
 * TDescriptions reads its sections when first needed and keeps them in sorted caches that its
 * const methods share. WriteSettingsSection stands apart and opens the settings file afresh on
 * each call.
 */
#include "CharMapData.h"

#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePageConverter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <climits>

namespace Charmap {

namespace {

// Name is the built-in caption and Section the section of the interval file; they can differ, as
// "General Punctuation" and "Punctuation" do.
struct TChart {
    const char* Name;
    const char* Section;
};

// The order is a contract. Position 0 is the fallback of ChartSection and the answer of
// ChartOfCode up to U+FFFF, and ChartNameKey makes the language key from the position, so moving
// an entry shifts the keys of those after it. From FirstPlaneChart on the entries must match
// kChartPlanes one for one.
const TChart kCharts[ChartCount] = {
    {"All", "All"},
    {"Latin", "Latin"},
    {"General Punctuation", "Punctuation"},
    {"Currency Symbols", "Currency"},
    {"Superscripts and subscripts", "Superscripts"},
    {"Letterlike Symbols", "Letterlike"},
    {"Number Forms", "Numbers"},
    {"Arrows", "Arrows"},
    {"Mathematical Operators", "Math"},
    {"Miscallaneous Technical", "Tech"},
    {"Geometric Shapes", "Shapes"},
    {"Block Elements", "Blocks"},
    {"Symbols and Dingbats", "Dingbats"},
    {"Spacing Modifier Letters", "Spacing"},
    {"Combining Diacritical Marks", "Diacritical"},
    {"Greek and Coptic", "Greek"},
    {"Cyrillic", "Cyrillic"},
    {"Armenian", "Armenian"},
    {"Hebrew", "Hebrew"},
    {"Arabic", "Arabic"},
    {"Supplementary Multilingual Plane", "Plane1"},
    {"Supplementary Ideographic Plane", "Plane2"},
    {"Tertiary Ideographic Plane", "Plane3"},
    {"Supplementary Special-purpose Plane", "Plane14"},
};
// The plane of each chart from FirstPlaneChart on.
const int kChartPlanes[ChartCount - FirstPlaneChart] = {1, 2, 3, 14};

struct TCharset {
    const char* Text;
    int CodePage;
};

// A code page may repeat (862 stands under both Hebrew and Israel), so a code page does not lead
// back to a single position.
const TCharset kCharsets[CharsetCount] = {
    {"UNICODE", UnicodeMode},
    {"DEFAULT_CHARSET", 0},
    {"DOS - Arabic", 720},
    {"DOS - Baltic", 775},
    {"DOS - Cyrillic (primarily Russian)", 855},
    {"DOS - French Canadian", 863},
    {"DOS - Greek", 737},
    {"DOS - Hebrew", 862},
    {"DOS - Icelandic", 861},
    {"DOS - Israel", 862},
    {"DOS - Modern Greek", 869},
    {"DOS - Latin I (Western)", 850},
    {"DOS - Latin II", 852},
    {"DOS - Nordic", 865},
    {"DOS - Portuguese", 860},
    {"DOS - Russian", 866},
    {"DOS - Turkish", 857},
    {"DOS - USA", 437},
    {"Windows - Arabic", 1256},
    {"Windows - Baltic", 1257},
    {"Windows - Central European", 1250},
    {"Windows - Cyrillic", 1251},
    {"Windows - Greek", 1253},
    {"Windows - Hebrew", 1255},
    {"Windows - Turkish", 1254},
    {"Windows - Vietnamese", 1258},
    {"Windows - Western", 1252},
};

// Column is the number of cells already in the open row. With 17 cells three fillers are added;
// with 20 none, so a full row is closed without a blank one after it.
void padRow(std::vector<TCell>& Cells, int& Column) {
    for (; Column < GridColumns; ++Column) Cells.push_back(TCell{});
    Column = 0;
}

QString defaultBadBound(const QString& Value, int LineNumber) {
    return QStringLiteral("'%1' is not a valid integer value (line %2 of the chart in UnicodeIntervals.ini).")
        .arg(Value)
        .arg(LineNumber);
}

// The Windows number of the encoding that a byte order mark announces: 1200 and 1201 are UTF-16 in
// little and big endian, 65001 is UTF-8. A file that cannot be opened gives 0, the same as one
// without a mark.
int codePageOfFile(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    switch (DetectBOM(f)) {
    case 1: return 1200;
    case 2: return 1201;
    case 3: return 65001;
    default: return 0;
    }
}

}  // namespace

QString ChartSection(int Position) {
    if (Position < 0 || Position >= ChartCount) Position = 0;
    return QString::fromLatin1(kCharts[Position].Section);
}

QString BuiltInChartName(int Position) {
    if (Position < 0 || Position >= ChartCount) return QString();
    return QString::fromLatin1(kCharts[Position].Name);
}

// Position 1 gives "021"; position 20, the first plane chart, gives "44000" and position 23
// "44003".
QString ChartNameKey(int Position) {
    if (Position < FirstPlaneChart) return QString::number(Position + 20).rightJustified(3, u'0');
    return QString::number(44000 + Position - FirstPlaneChart);
}

int ChartOfCode(int Code) {
    if (Code < 0 || Code > LastCodePoint) return -1;
    if (Code <= 0xFFFF) return 0;
    // Code >> 16 is the plane number: U+1F600 gives 1 and so position 20, U+E0001 gives 14 and
    // position 23, while U+F0000 gives 15, which has no chart.
    for (int i = FirstPlaneChart; i < ChartCount; ++i)
        if (kChartPlanes[i - FirstPlaneChart] == Code >> 16) return i;
    return -1;
}

QString CharsetText(int Position) {
    if (Position < 0 || Position >= CharsetCount) return QString();
    return QString::fromLatin1(kCharsets[Position].Text);
}

int CharsetCodePage(int Position) {
    if (Position < 0 || Position >= CharsetCount) return -2;
    return kCharsets[Position].CodePage;
}

QString GetWideChar(int Code, int CodePage) {
    if (CodePage == UnicodeMode) {
        if (Code < 0 || Code > LastCodePoint) return QString();
        if (Code <= 0xFFFF) return QString(QChar(char16_t(Code)));
        const char32_t c = char32_t(Code);
        return QString::fromUcs4(&c, 1);
    }
    if (Code < 0 || Code > 255) return QString();
    const char byte = char(Code);
    QChar unit;
    const int cp = CodePage == 0 ? AnsiCodePage::SystemAnsiCodePage() : CodePage;
    // There is room for one unit only. A byte that converts to none comes back as an empty string,
    // which FillCells takes as "no character here".
    if (MultiByteToWide(cp, &byte, 1, &unit, 1) < 1) return QString();
    return QString(unit);
}

QStringList ChartLines(TMemIniFile& Ranges, const QString& Section) {
    TElWideStringList lines;
    Ranges.ReadSectionValues(Section, lines);
    QStringList out;
    out.reserve(int(lines.Count()));
    for (std::int64_t i = 0; i < lines.Count(); ++i) out.append(lines.Get(i));
    return out;
}

// The variable column counts the cells of the open row, and the wrap back to 0 waits until another
// cell is due. So a "CR=LF" right after a full row still sees 20, and padRow closes the row
// without adding fillers. On return the number of cells is a multiple of 20, after an error too;
// TFillResult::Rows relies on that.
TFillResult FillCells(const QStringList& Lines, int CodePage, const TGlyphTest& HasGlyph) {
    TFillResult r;
    const bool unicode = CodePage == UnicodeMode;
    // Code-page mode converts each byte once.
    char16_t bytes[256] = {};
    // A flag of its own, because a byte that converts to U+0000 would look the same in bytes as
    // one that failed.
    bool byteOk[256] = {};
    if (!unicode)
        for (int b = 0; b < 256; ++b) {
            const QString s = GetWideChar(b, CodePage);
            byteOk[b] = !s.isEmpty();
            if (byteOk[b]) bytes[b] = s.at(0).unicode();
        }
    int column = 0;
    for (int i = 0; i < Lines.size(); ++i) {
        const QString& line = Lines.at(i);
        if (line == QLatin1String("CR=LF")) {
            if (column > 0) padRow(r.Cells, column);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        const QString firstText = (eq < 0 ? line : line.left(eq)).trimmed();
        // A line without "=" leaves this empty, which is no number, so such a line ends the walk
        // with an error.
        const QString lastText = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        bool okFirst = false, okLast = false;
        long long first = firstText.toLongLong(&okFirst);
        long long last = lastText.toLongLong(&okLast);
        if (!okFirst || !okLast) {
            // When both bounds are bad, the first one is named.
            const QString bad = okFirst ? lastText : firstText;
            r.Error = BadBoundMessage ? BadBoundMessage(bad, i + 1) : defaultBadBound(bad, i + 1);
            break;
        }
        // A typing slip such as an extra digit must not walk billions of codes.
        const long long top = unicode ? LastCodePoint : 255;
        first = std::clamp(first, 0LL, top);
        last = std::clamp(last, 0LL, top);
        for (long long k = first; k <= last; ++k) {
            char32_t shown;
            int code;
            if (unicode) {
                shown = char32_t(k);
                code = int(k);
            } else {
                if (!byteOk[k]) continue;
                shown = bytes[k];
                // The cell carries the Unicode value and not the byte: byte 0x80 of code page 1252
                // gives U+20AC. Descriptions and references therefore work the same in both modes.
                code = int(bytes[k]);
            }
            if (!HasGlyph(shown)) continue;
            if (column == GridColumns) column = 0;
            TCell cell;
            cell.Code = code;
            if (shown > 0xFFFF) {
                // The surrogate pair of U+1F600: less 0x10000 it is 0xF600, whose upper bits 0x3D
                // give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
                cell.Units[0] = char16_t(0xD800 + ((shown - 0x10000) >> 10));
                cell.Units[1] = char16_t(0xDC00 + ((shown - 0x10000) & 0x3FF));
                cell.Length = 2;
            } else {
                cell.Units[0] = char16_t(shown);
                cell.Length = 1;
            }
            r.Cells.push_back(cell);
            ++column;
        }
    }
    if (column > 0) padRow(r.Cells, column);
    return r;
}

QString CodeName(int Code) {
    return QStringLiteral("U+") + DescriptionKey(Code);
}

QString DescriptionKey(int Code) {
    // Padding never cuts, so U+10FFFF keeps its six digits; 0xE9 becomes "00E9".
    return QString::number(Code, 16).toUpper().rightJustified(Code > 0xFFFF ? 5 : 4, u'0');
}

QString InfoLine(int Code, const QString& Description) {
    return CodeName(Code) + QStringLiteral(" (Html: &#") + QString::number(Code) + QStringLiteral(";) : ") + Description;
}

QString HintText(int Code, const QString& Description) {
    return CodeName(Code) + QStringLiteral(": ") + Description;
}

QString IntToEntity(long long Value, int Base) {
    if (Base < 2 || Base > 36) return QString();
    QString digits;
    if (Value != 0) digits = QString::number(Value, Base).toLower();
    return (Base == 16 ? QStringLiteral("&#x") : QStringLiteral("&#")) + digits;
}

long long EntityToInt(const QString& Text, int Base) {
    if (Base < 2 || Base > 36) return 0;
    static const QString kDigits = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    QString t = Text.toLower();
    qsizetype start = 0;
    while (start < t.size() && (t.at(start) == u'#' || t.at(start) == u'x')) ++start;
    // "#233;" in base 10 grows as 2, 23, 233 and the ";" is skipped; "#xe9;" in base 16 gives 14 *
    // 16 + 9, also 233.
    long long value = 0;
    for (qsizetype i = start; i < t.size(); ++i) {
        const qsizetype d = kDigits.indexOf(t.at(i));
        if (d < 0 || d >= Base) continue;
        // A pasted run of digits far beyond any code point stops growing instead of overflowing.
        if (value > (LLONG_MAX - d) / Base) continue;
        value = value * Base + d;
    }
    return value;
}

namespace {

QString convertEntities(const QString& Text, int From, int To) {
    QString out;
    qsizetype start = 0;
    while (start < Text.size()) {
        // Searching from start + 1 passes over the "&" that opens the piece, so each round moves
        // on by at least one character. From base 10 to 16, "&#233;&#8364;" falls into two pieces
        // and becomes "&#xe9;&#x20ac;".
        qsizetype next = Text.indexOf(u'&', start + 1);
        if (next < 0) next = Text.size();
        out += IntToEntity(EntityToInt(Text.mid(start, next - start).remove(u'&'), From), To) + u';';
        start = next;
    }
    return out;
}

}  // namespace

QString EntitiesToHex(const QString& Text) { return convertEntities(Text, 10, 16); }
QString EntitiesToDecimal(const QString& Text) { return convertEntities(Text, 16, 10); }

TDescriptions::TDescriptions(const QString& FileName) {
    if (QFileInfo(FileName).isFile()) FIni = std::make_unique<TMemIniFileW>(FileName, 65001);
}

// Defined here, where TMemIniFile is complete: the header only declares it, and the unique_ptr
// needs the whole type to delete it.
TDescriptions::~TDescriptions() = default;

int TypedCodePoint(const QString& Text) {
    QString t = Text.trimmed();
    const bool marked = t.startsWith(QLatin1String("U+"), Qt::CaseInsensitive);
    if (marked) t = t.mid(2);
    if (t.isEmpty() || t.size() > 6) return -1;
    bool digit = false;
    for (QChar c : t) {
        // isxdigit takes only values of an unsigned char, so a character outside ASCII is passed
        // as 0, which is no digit.
        if (!isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0)) return -1;
        digit = digit || c.isDigit();
    }
    // "1F600" passes by its decimal digits and "U+FACE" by its mark, while a bare "FACE" is
    // refused here.
    if (!marked && !digit) return -1;
    const int code = t.toInt(nullptr, 16);
    return code <= 0x10FFFF ? code : -1;
}

void TDescriptions::ReadPatterns() const {
    if (FPatternsRead) return;
    // Set before reading, so that a missing file or an empty section is not tried again at each
    // lookup.
    FPatternsRead = true;
    if (!FIni) return;
    TElWideStringList lines;
    FIni->ReadSectionValues(QStringLiteral("Patterns"), lines);
    for (std::int64_t i = 0; i < lines.Count(); ++i) {
        const QString line = lines.Get(i);
        const qsizetype eq = line.indexOf(u'='), dash = line.indexOf(u'-');
        // The dash between the bounds must come before the "="; a name may hold dashes of its own
        // after it, as "CJK UNIFIED IDEOGRAPH-" does.
        if (eq < 0 || dash < 0 || dash > eq) continue;
        bool ok1 = false, ok2 = false;
        const int first = line.left(dash).toInt(&ok1, 16), last = line.mid(dash + 1, eq - dash - 1).toInt(&ok2, 16);
        if (ok1 && ok2 && first <= last && last <= 0x10FFFF) FPatterns.push_back({first, last, line.mid(eq + 1)});
    }
    // FindIn needs this order, as it returns at the first pattern whose prefix matches.
    std::sort(FPatterns.begin(), FPatterns.end(), [](const TPattern& A, const TPattern& B) { return A.First < B.First; });
}

QString TDescriptions::Get(int Code) const {
    if (!FIni || Code < 0) return QString();
    // A code's own entry wins over a pattern that covers it.
    const QString d = FIni->ReadString(QStringLiteral("Descriptions"), DescriptionKey(Code), QString());
    if (!d.isEmpty()) return d;
    ReadPatterns();
    for (const TPattern& p : FPatterns)
        if (Code >= p.First && Code <= p.Last) return p.Prefix + DescriptionKey(Code);
    return QString();
}

// Works on the sorted caches as they are, so Find must have filled them first.
int TDescriptions::FindIn(const QString& Wanted, int From, int To) const {
    int best = -1;
    const auto d = std::lower_bound(FByCode.begin(), FByCode.end(), From,
                                    [](const auto& Entry, int Value) { return Entry.first < Value; });
    for (auto it = d; it != FByCode.end() && it->first <= To; ++it)
        if (it->second.contains(Wanted, Qt::CaseInsensitive)) {
            best = it->first;
            break;
        }
    // A pattern's names: each of them when the text lies in the words before the number, else the one whose
    // name ends as the text does, tried code by code.
    for (const TPattern& p : FPatterns) {
        // Once a code is found, only a smaller one can replace it, so the range ends at best - 1.
        // With the patterns sorted by First, a later one cannot start lower, and returning from at
        // once is right.
        const int from = std::max(From, p.First), to = std::min({To, p.Last, best < 0 ? INT_MAX : best - 1});
        if (from > to) continue;
        if (p.Prefix.contains(Wanted, Qt::CaseInsensitive)) return from;
        for (int c = from; c <= to; ++c)
            if ((p.Prefix + DescriptionKey(c)).contains(Wanted, Qt::CaseInsensitive)) {
                best = c;
                break;
            }
    }
    return best;
}

int TDescriptions::Find(const QString& Text, int After) const {
    const QString wanted = Text.trimmed();
    if (!FIni || wanted.isEmpty()) return -1;
    if (FByCode.empty()) {
        TElWideStringList lines;
        FIni->ReadSectionValues(QStringLiteral("Descriptions"), lines);
        FByCode.reserve(size_t(lines.Count()));
        for (std::int64_t i = 0; i < lines.Count(); ++i) {
            const QString line = lines.Get(i);
            const qsizetype eq = line.indexOf(u'=');
            bool ok = false;
            const int code = eq > 0 ? line.left(eq).toInt(&ok, 16) : -1;
            // Lines whose key is missing or not hexadecimal are left out of the search.
            if (ok) FByCode.emplace_back(code, line.mid(eq + 1));
        }
        std::sort(FByCode.begin(), FByCode.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    }
    ReadPatterns();
    // With After at 0x41 this pass covers 0x42 up to the last code point and the next one 0 to
    // 0x41. The second takes in After itself, so a sole match is found again rather than reported
    // as missing.
    const int next = FindIn(wanted, std::max(0, After + 1), 0x10FFFF);
    return next >= 0 ? next : FindIn(wanted, 0, std::max(0, After));
}

bool WriteSettingsSection(const QString& FileName, const QString& Section,
                          const std::vector<std::pair<QString, QString>>& Values) {
    if (!QFileInfo(FileName).isFile()) return false;
    // Values are kept byte for byte: the other sections belong to the main program.
    TMemIniFile ini(FileName, codePageOfFile(FileName), TMemIniFile::rmKeepValues);
    for (const auto& [key, value] : Values) ini.WriteString(Section, key, value);
    // A failed write arrives as an exception and leaves as false, so the caller has one result to
    // test.
    try {
        ini.UpdateFile();
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace Charmap
