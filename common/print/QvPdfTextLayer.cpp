// Reading back the ToUnicode maps of a PDF that Qt wrote, and mending the radicals that stand for ideographs.
#include "QvPdfTextLayer.h"

#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

// ---- the printed characters ----

namespace {

// A paint engine that draws nothing and keeps the characters of the text items it is given.
class TCharCollectEngine : public QPaintEngine {
public:
    // Claiming AllFeatures keeps QPainter from emulating unsupported effects, which can turn text
    // into something other than text items and so lose its characters. The set is held by
    // reference and must outlive the engine.
    explicit TCharCollectEngine(QSet<char32_t>& Chars) : QPaintEngine(QPaintEngine::AllFeatures), FChars(Chars) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF&, const QTextItem& Item) override
    {
        // toUcs4 joins surrogate pairs, so an ideograph outside the BMP enters the set as one code
        // point and can be compared with the radicals of a map.
        for (const char32_t u : Item.text().toUcs4()) FChars.insert(u);
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QSet<char32_t>& FChars;
};

// Gives the collecting engine a device that a QPainter can begin on. Nothing is rendered, but the
// painter still asks for plausible metrics.
class TCharCollectDevice : public QPaintDevice {
public:
    explicit TCharCollectDevice(QSet<char32_t>& Chars) : FEngine(Chars) {}
    QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // The sizes agree with each other: 100000 pixels at 96 dpi are 100000 / 96 * 25.4 = 26458
        // mm. The sheet is far larger than a page, so its edges stay out of the way.
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 100000;
        case PdmWidthMM:
        case PdmHeightMM: return 26458;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine() is const in QPaintDevice yet has to return a pointer through
    // which the painter changes the engine.
    mutable TCharCollectEngine FEngine;
};

} // namespace

// Replays the recorded page through a painter whose engine only notes text. The set is added to,
// not cleared, so a caller can gather several pages into one. If the painter cannot begin, the set
// stays as it was.
void QvCollectPrintedChars(const QPicture& page, QSet<char32_t>& Chars)
{
    TCharCollectDevice dev(Chars);
    QPainter p;
    if (!p.begin(&dev)) return;
    p.drawPicture(0, 0, page);
    p.end();
}

// ---- the file ----

namespace {

bool IsPdfSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Reads an unsigned number at pos (after white space); moves pos past it.
std::optional<qint64> ReadNumber(const QByteArray& d, qsizetype& pos)
{
    while (pos < d.size() && IsPdfSpace(d[pos])) ++pos;
    // The loop below takes at most 15 digits, so v stays under 10^15 and cannot overflow; further
    // digits are left at pos for the next read.
    const qsizetype start = pos;
    qint64 v = 0;
    while (pos < d.size() && d[pos] >= '0' && d[pos] <= '9' && pos - start < 15) v = v * 10 + (d[pos++] - '0');
    // Without a digit there is no number, but pos has already moved past the white space.
    if (pos == start) return std::nullopt;
    return v;
}

// Steps over white space, then compares as many bytes as the word has. On success pos stands right
// behind the word; on failure it stands at the first byte that is not white space. What follows
// the word is left to the caller.
bool ReadWord(const QByteArray& d, qsizetype& pos, const char* word)
{
    while (pos < d.size() && IsPdfSpace(d[pos])) ++pos;
    const qsizetype n = qsizetype(qstrlen(word));
    if (d.mid(pos, n) != word) return false;
    pos += n;
    return true;
}

// The dictionary starting at pos ("<<"), up to and with its ">>"; empty when it does not close.
QByteArray ReadDictionary(const QByteArray& d, qsizetype pos)
{
    if (d.mid(pos, 2) != "<<") return {};
    // Counts nesting so that an inner dictionary does not end the outer one: "<< /A << /B 1 >> >>"
    // goes through depths 1, 2, 1, 0 and ends at the last ">>".
    int depth = 0;
    for (qsizetype i = pos; i < d.size();) {
        if (d.mid(i, 2) == "<<") {
            ++depth;
            i += 2;
        } else if (d.mid(i, 2) == ">>") {
            i += 2;
            if (--depth == 0) return d.mid(pos, i - pos);
        } else if (d[i] == '<') {
            // A single "<" opens a hex string, which is skipped as a whole. In "<41>>>" the first
            // ">" belongs to the string; taken as half of a ">>" it would end the dictionary one
            // byte early.
            const qsizetype close = d.indexOf('>', i);
            if (close < 0) return {};
            i = close + 1;
        } else
            ++i;
    }
    return {};
}

// What the mend needs from the file's cross-reference table: where each object starts, the trailer
// to carry over, and the table's own offset, which becomes /Prev of the appended section.
struct TXref {
    std::map<int, qint64> Offsets;   // object number -> offset, objects in use
    QByteArray Trailer;              // "<< ... >>"
    qint64 At = -1;                  // where the table starts
};

std::optional<TXref> ReadXref(const QByteArray& d)
{
    // The last startxref is the one in force, since each update of a PDF appends its own. The 9
    // added below is the length of that word.
    const qsizetype sx = d.lastIndexOf("startxref");
    if (sx < 0) return std::nullopt;
    qsizetype pos = sx + 9;
    const auto at = ReadNumber(d, pos);
    // The offset comes from the file, so it is checked against the file's size before anything is
    // read there.
    if (!at || *at <= 0 || *at >= d.size()) return std::nullopt;
    TXref x;
    x.At = *at;
    pos = qsizetype(*at);
    // A cross-reference stream (a PDF 1.5 writer) is not what this reads.
    if (!ReadWord(d, pos, "xref")) return std::nullopt;
    for (;;) {
        // The word is tried on a copy, so pos moves past "trailer" only when the subsections are
        // over; otherwise the same place is read as the next subsection's header.
        qsizetype probe = pos;
        if (ReadWord(d, probe, "trailer")) {
            pos = probe;
            break;
        }
        const auto first = ReadNumber(d, pos), count = ReadNumber(d, pos);
        // The header holds the first object number and the count of entries: "0 3" covers objects
        // 0, 1 and 2. The cap keeps a damaged count from driving the loop.
        if (!first || !count || *count > 10000000) return std::nullopt;
        for (qint64 k = 0; k < *count; ++k) {
            const auto off = ReadNumber(d, pos), gen = ReadNumber(d, pos);
            while (pos < d.size() && IsPdfSpace(d[pos])) ++pos;
            if (!off || !gen || pos >= d.size()) return std::nullopt;
            const char kind = d[pos++];
            // Free entries and later generations are left out, which suits the lookup in
            // QvMendPdfTextLayer: it follows only references of the form "n 0 R".
            if (kind == 'n' && *gen == 0) x.Offsets[int(*first + k)] = *off;
        }
    }
    while (pos < d.size() && IsPdfSpace(d[pos])) ++pos;
    x.Trailer = ReadDictionary(d, pos);
    if (x.Trailer.isEmpty()) return std::nullopt;
    return x;
}

// One ToUnicode map: source codes (with their byte widths) and the text each stands for.
struct TCMap {
    QByteArray CodeSpace;   // the "n begincodespacerange ... endcodespacerange" block as written
    // The byte width is part of the key because <41> and <0041> are different codes: (1, 0x41) and
    // (2, 0x41). WriteCMap needs the width to write the code back with as many digits.
    std::map<std::pair<int, quint32>, QString> Entries;   // (bytes, code) -> text
};

// Takes the bytes in pairs, high byte first: "2F47" gives U+2F47. A character outside the BMP
// arrives as two pairs and becomes a surrogate pair in the string. An odd last byte is dropped.
QString Utf16Hex(const QByteArray& hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    QString s;
    for (qsizetype i = 0; i + 1 < b.size(); i += 2) s += QChar(char16_t((uchar(b[i]) << 8) | uchar(b[i + 1])));
    return s;
}

// Splits the map into tokens, then collects its bfchar and bfrange sections. Whatever does not fit
// the expected form gives nullopt, and the caller then leaves that map alone instead of rewriting
// it from half an understanding.
std::optional<TCMap> ParseCMap(const QByteArray& data)
{
    TCMap m;
    static const QRegularExpression space(QStringLiteral("\\d+\\s+begincodespacerange.*?endcodespacerange"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Latin-1 turns each byte into one character and back without loss, so the captured block can
    // be written out again unchanged.
    const QString text = QString::fromLatin1(data);
    const auto cs = space.match(text);
    if (!cs.hasMatch()) return std::nullopt;
    m.CodeSpace = cs.captured(0).toLatin1();

    // Tokens: hex strings, brackets and words.
    std::vector<QByteArray> tokens;
    for (qsizetype i = 0; i < data.size();) {
        const char c = data[i];
        if (IsPdfSpace(c)) {
            ++i;
        } else if (c == '<' && data.mid(i, 2) != "<<") {
            const qsizetype close = data.indexOf('>', i);
            if (close < 0) return std::nullopt;
            tokens.push_back(data.mid(i, close - i + 1));
            i = close + 1;
        } else if (c == '[' || c == ']') {
            tokens.push_back(QByteArray(1, c));
            ++i;
        } else if (c == '%') {
            while (i < data.size() && data[i] != '\n' && data[i] != '\r') ++i;
        } else {
            const qsizetype start = i;
            while (i < data.size() && !IsPdfSpace(data[i]) && data[i] != '<' && data[i] != '[' && data[i] != ']') ++i;
            // A "<" that begins "<<" stops the loop above at once. Taking that one byte as a token
            // guarantees progress; without it the scan would never leave this place.
            if (i == start) ++i;
            tokens.push_back(data.mid(start, i - start));
        }
    }
    // The size test comes first, as front() and back() need a byte to look at and a lone "<" must
    // not pass as its own closing bracket.
    auto isHex = [](const QByteArray& t) { return t.size() >= 2 && t.front() == '<' && t.back() == '>'; };
    auto hexOf = [](const QByteArray& t) { return t.mid(1, t.size() - 2).trimmed(); };
    auto code = [&](const QByteArray& t, int& bytes) {
        const QByteArray h = hexOf(t);
        // Two digits make a byte, and an odd count is rounded up: <0041> has 4 digits and gives (4
        // + 1) / 2 = 2 bytes, <41> gives 1.
        bytes = int((h.size() + 1) / 2);
        return h.toUInt(nullptr, 16);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "beginbfchar") {
            // Reads pairs of code and text up to the end word. The loop stops on that word, and
            // the outer loop's ++i then steps over it.
            for (++i; i + 1 < tokens.size() && tokens[i] != "endbfchar"; i += 2) {
                if (!isHex(tokens[i]) || !isHex(tokens[i + 1])) return std::nullopt;
                int bytes = 0;
                const quint32 c = code(tokens[i], bytes);
                m.Entries[{bytes, c}] = Utf16Hex(hexOf(tokens[i + 1]));
            }
        } else if (tokens[i] == "beginbfrange") {
            for (++i; i + 2 < tokens.size() && tokens[i] != "endbfrange";) {
                if (!isHex(tokens[i]) || !isHex(tokens[i + 1])) return std::nullopt;
                int bytes = 0, hiBytes = 0;
                const quint32 lo = code(tokens[i], bytes), hi = code(tokens[i + 1], hiBytes);
                // A reversed range is refused, and a range spans at most 65536 codes, so a damaged
                // map cannot fill memory with entries.
                if (hi < lo || hi - lo > 0xFFFF) return std::nullopt;
                i += 2;
                if (tokens[i] == "[") {
                    ++i;
                    // The bracket form lists one text for each code from lo on. A list longer than
                    // the range is refused; a shorter one leaves the remaining codes without an
                    // entry.
                    for (quint32 c = lo; i < tokens.size() && tokens[i] != "]"; ++i, ++c) {
                        if (!isHex(tokens[i]) || c > hi) return std::nullopt;
                        m.Entries[{bytes, c}] = Utf16Hex(hexOf(tokens[i]));
                    }
                    if (i >= tokens.size()) return std::nullopt;
                    ++i;
                } else {
                    if (!isHex(tokens[i])) return std::nullopt;
                    const QString first = Utf16Hex(hexOf(tokens[i]));
                    // The next loop changes the last character of this text, so there has to be
                    // one.
                    if (first.isEmpty()) return std::nullopt;
                    for (quint32 c = lo; c <= hi; ++c) {
                        QString s = first;
                        // Only the last UTF-16 unit counts up: <0003> <0005> <0041> gives 3 the
                        // text "A", 4 "B" and 5 "C".
                        s.back() = QChar(char16_t(s.back().unicode() + (c - lo)));
                        m.Entries[{bytes, c}] = s;
                    }
                    ++i;
                }
            }
        }
    }
    return m;
}

// Writes each entry as a bfchar line, those read from ranges too, because a mended code may no
// longer follow its neighbours. The code space block goes back as it was read.
QByteArray WriteCMap(const TCMap& m)
{
    QByteArray out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
    out += m.CodeSpace + '\n';
    std::vector<std::pair<std::pair<int, quint32>, QString>> all(m.Entries.begin(), m.Entries.end());
    // At most 100 entries a block.
    for (size_t i = 0; i < all.size(); i += 100) {
        // The last block takes what is left: 250 entries make blocks of 100, 100 and 50.
        const size_t n = std::min<size_t>(100, all.size() - i);
        out += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            const auto& [key, text] = all[k];
            // Zeros are padded to the width the code had: (2, 0x41) becomes <0041>. As <41> it
            // would be a one-byte code and would not match the text in the page.
            out += '<' + QByteArray::number(key.second, 16).rightJustified(key.first * 2, '0').toUpper() + "> <";
            for (const QChar ch : text) out += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// The ideograph a radical stands for (its compatibility form), or 0 for any other character.
char32_t IdeographOfRadical(char32_t u)
{
    // CJK Radicals Supplement and Kangxi Radicals.
    if (u < 0x2E80 || u > 0x2FDF) return 0;
    // NFKC replaces a compatibility character by its plain form: U+2F47 becomes U+65E5. A radical
    // without such a mapping comes back unchanged, and the answer is 0.
    const QString n = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KC);
    const QList<uint> ucs = n.toUcs4();
    return ucs.size() == 1 && ucs[0] != u ? char32_t(ucs[0]) : 0;
}

// Counts code points, not QChars, so a surrogate pair is one character. Entries for ligatures or
// empty texts give nullopt and are not touched by the mend.
std::optional<char32_t> SingleCodePoint(const QString& s)
{
    const QList<uint> ucs = s.toUcs4();
    if (ucs.size() != 1) return std::nullopt;
    return char32_t(ucs[0]);
}

// Rewrites the map's radicals that stand for an ideograph no other entry has; answers whether any changed.
bool MendRadicals(TCMap& m, const std::function<const QSet<char32_t>&()>& printed)
{
    // Filled from the map as it was read and not updated while mending. Two codes that both read
    // as U+2F47 are therefore both changed to U+65E5; the first change does not block the second.
    QSet<char32_t> present;
    for (const auto& [key, text] : m.Entries)
        if (const auto u = SingleCodePoint(text)) present.insert(*u);
    bool changed = false;
    for (auto& [key, text] : m.Entries) {
        const auto u = SingleCodePoint(text);
        if (!u) continue;
        const char32_t ideograph = IdeographOfRadical(*u);
        // An ideograph with an entry of its own has its own glyph: this glyph is the radical's.
        if (!ideograph || present.contains(ideograph)) continue;
        // A document that prints the radical itself reads it back.
        if (printed().contains(*u)) continue;
        // text refers to the entry inside the map, so this assignment is the mend itself.
        text = QString::fromUcs4(&ideograph, 1);
        changed = true;
    }
    return changed;
}

} // namespace

// Finds the ToUnicode maps through the references in the file, mends each in memory and appends
// those that changed. A map in an unexpected form is skipped by itself, and the others are still
// handled. With nothing to mend, the file is never opened for writing.
bool QvMendPdfTextLayer(const QString& FileName, const std::function<QSet<char32_t>()>& Printed)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray d = f.readAll();
    f.close();
    const auto xref = ReadXref(d);
    // An updated or encrypted file is not Qt's first writing.
    if (!xref || xref->Trailer.contains("/Prev") || xref->Trailer.contains("/Encrypt")) return false;

    // Gathering the characters replays the printed pages, so it happens at the first radical in
    // question and the result serves all later maps. An empty Printed counts as a document that
    // printed no radicals.
    std::optional<QSet<char32_t>> printedChars;
    auto printed = [&]() -> const QSet<char32_t>& {
        if (!printedChars) printedChars = Printed ? Printed() : QSet<char32_t>();
        return *printedChars;
    };

    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression length(QStringLiteral("/Length\\s+(\\d+)(\\s+\\d+\\s+R)?"));
    std::map<int, QByteArray> mended;   // object number -> new stream
    const QString latin = QString::fromLatin1(d);
    for (auto it = toUnicode.globalMatch(latin); it.hasNext();) {
        const int num = it.next().captured(1).toInt();
        // Several fonts may refer to one map; once mended it is not worked on again.
        if (mended.count(num)) continue;
        const auto at = xref->Offsets.find(num);
        if (at == xref->Offsets.end()) continue;
        qsizetype pos = qsizetype(at->second);
        // The object's own header has to repeat the number and generation expected, which shows
        // that the table's offset really leads to it.
        const auto n = ReadNumber(d, pos), gen = ReadNumber(d, pos);
        if (!n || *n != num || !gen || *gen != 0 || !ReadWord(d, pos, "obj")) continue;
        while (pos < d.size() && IsPdfSpace(d[pos])) ++pos;
        const QByteArray dict = ReadDictionary(d, pos);
        // A stream with a filter holds encoded bytes that ParseCMap could not read.
        if (dict.isEmpty() || dict.contains("/Filter")) continue;
        const auto len = length.match(QString::fromLatin1(dict));
        // The second group matches a length given by reference, as in "/Length 12 0 R", where 12
        // is an object number and not a size.
        if (!len.hasMatch() || !len.captured(2).isEmpty()) continue;
        pos += dict.size();
        if (!ReadWord(d, pos, "stream")) continue;
        // The stream's data begins right after CR LF or a single LF. Skipping white space in
        // general could swallow bytes that belong to the data.
        if (d.mid(pos, 2) == "\r\n") pos += 2;
        else if (pos < d.size() && d[pos] == '\n') ++pos;
        else continue;
        const qsizetype size = len.captured(1).toLongLong();
        if (pos + size > d.size()) continue;
        auto cmap = ParseCMap(d.mid(pos, size));
        if (!cmap || !MendRadicals(*cmap, printed)) continue;
        mended[num] = WriteCMap(*cmap);
    }
    if (mended.empty()) return false;

    // The incremental update: the new maps under their old numbers, their cross-reference section, and a trailer
    // that points back at the first one.
    QByteArray tail;
    if (!d.endsWith('\n')) tail += '\n';
    std::map<int, qint64> offsets;
    for (const auto& [num, stream] : mended) {
        // Offsets count from the start of the whole file: the old length plus what the tail holds
        // so far, including the line break that may have been added in front.
        offsets[num] = d.size() + tail.size();
        tail += QByteArray::number(num) + " 0 obj\n<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" +
                stream + "endstream\nendobj\n";
    }
    const qint64 xrefAt = d.size() + tail.size();
    // Each object gets a subsection of its own, "number 1", so the numbers need not be
    // consecutive. An entry must be exactly 20 bytes: ten digits of offset, then the ten of "
    // 00000 n " with its line break.
    tail += "xref\n";
    for (const auto& [num, off] : offsets)
        tail += QByteArray::number(num) + " 1\n" + QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    // Cuts off "<<" and ">>", two bytes at each end, and keeps the remaining keys. /Size still
    // holds since no new object number is used, and /Prev cannot appear twice because a trailer
    // that had one was turned away above.
    QByteArray inner = xref->Trailer.mid(2, xref->Trailer.size() - 4).trimmed();
    tail += "trailer\n<<\n" + inner + "\n/Prev " + QByteArray::number(xref->At) + "\n>>\nstartxref\n" +
            QByteArray::number(xrefAt) + "\n%%EOF\n";
    // Append leaves the existing bytes in place; the offsets in the tail are right only if it
    // lands directly behind them.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const bool ok = f.write(tail) == tail.size();
    f.close();
    return ok;
}
