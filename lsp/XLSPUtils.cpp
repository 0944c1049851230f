// The JSON engine of the protocol objects: writer, scanner, and the walk over the descriptor tables.
#include "lsp/XLSPUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// ---- TLSPVariant ----

std::int64_t TLSPVariant::AsInteger() const {
    // Text converts only when all of it is a decimal whole number: "12" gives 12, while "1.5" and
    // "abc" give 0. A variant of another type than the four handled here gives 0 too.
    switch (Type()) {
    case TType::Integer: return std::get<std::int64_t>(FValue);
    case TType::Double: {
        // Beyond int64 the conversion is undefined: a value out of range counts as its nearest end.
        const double d = std::get<double>(FValue);
        // NaN fails both comparisons below, so without this test it would reach the cast.
        if (std::isnan(d)) return 0;
        if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        return std::int64_t(d);
    }
    case TType::String: return std::get<QString>(FValue).toLongLong();
    case TType::Boolean: return std::get<bool>(FValue) ? 1 : 0;
    default: return 0;
    }
}

double TLSPVariant::AsDouble() const {
    switch (Type()) {
    case TType::Integer: return double(std::get<std::int64_t>(FValue));
    case TType::Double: return std::get<double>(FValue);
    case TType::String: return std::get<QString>(FValue).toDouble();
    case TType::Boolean: return std::get<bool>(FValue) ? 1 : 0;
    default: return 0;
    }
}

QString TLSPVariant::AsString() const {
    switch (Type()) {
    case TType::Integer: return QString::number(std::get<std::int64_t>(FValue));
    // Seventeen significant digits are enough to get the same double back from the text, at the
    // price of a longer form: 0.1 becomes 0.10000000000000001.
    case TType::Double: return QString::number(std::get<double>(FValue), 'g', 17);
    case TType::String: return std::get<QString>(FValue);
    // These capitalised words are not JSON. The codec writes a Boolean through TJsonWriter::Bool,
    // and AsBoolean ignores case, so a variant holding this text still counts as true.
    case TType::Boolean: return std::get<bool>(FValue) ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString();
    }
}

bool TLSPVariant::AsBoolean() const {
    switch (Type()) {
    case TType::Boolean: return std::get<bool>(FValue);
    case TType::Integer: return std::get<std::int64_t>(FValue) != 0;
    case TType::Double: return std::get<double>(FValue) != 0;
    // Text counts as true only when it spells that word, in any case; "1" and "yes" are false.
    case TType::String: return std::get<QString>(FValue).compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
    default: return false;
    }
}

namespace QvLsp {

// ---- writer ----

void TJsonWriter::Int(std::int64_t V) {
    // The longest int64 takes 20 characters, sign included, so the buffer cannot run short.
    // to_chars writes no terminator, hence the length taken from r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, V);
    FText.append(QLatin1StringView(buf, r.ptr - buf));
}

void TJsonWriter::UInt(std::uint64_t V) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, V);
    FText.append(QLatin1StringView(buf, r.ptr - buf));
}

void TJsonWriter::Double(double V) {
    if (!std::isfinite(V)) {
        Null();  // JSON has no infinities or NaN
        return;
    }
    char buf[40];
    // Because the fraction disappears, a double of 7.0 comes back as an Integer token when the
    // text is read again.
    const auto r = std::to_chars(buf, buf + sizeof buf, V);  // shortest form: 7.0 is "7"
    FText.append(QLatin1StringView(buf, r.ptr - buf));
}

void TJsonWriter::String(QStringView S) {
    static constexpr char kHex[] = "0123456789abcdef";
    FText.append(u'"');
    const QChar* p = S.data();
    const QChar* end = p + S.size();
    // With 0xFFFF the test against limit can never succeed, so only quotes, backslashes and
    // control characters are escaped.
    const char16_t limit = FEscapeNonAscii ? 0x7F : 0xFFFF;
    while (p < end) {
        const QChar* run = p;
        while (p < end) {
            const char16_t c = p->unicode();
            if (c < 0x20 || c == u'"' || c == u'\\' || c > limit) break;
            ++p;
        }
        if (p > run) FText.append(run, p - run);
        if (p == end) break;
        const char16_t c = p->unicode();
        switch (c) {
        case u'"': FText.append(QLatin1StringView("\\\"")); break;
        case u'\\': FText.append(QLatin1StringView("\\\\")); break;
        case u'\b': FText.append(QLatin1StringView("\\b")); break;
        case u'\f': FText.append(QLatin1StringView("\\f")); break;
        case u'\n': FText.append(QLatin1StringView("\\n")); break;
        case u'\r': FText.append(QLatin1StringView("\\r")); break;
        case u'\t': FText.append(QLatin1StringView("\\t")); break;
        default: {
            const char e[6] = {'\\', 'u', kHex[(c >> 12) & 15], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
            FText.append(QLatin1StringView(e, 6));
        }
        }
        ++p;
    }
    FText.append(u'"');
}

// Nothing is escaped here, so N must hold no quote, backslash or control character. That suits the
// fixed names of the descriptor tables; names taken from input or from a caller go through String
// instead.
void TJsonWriter::Name(QLatin1StringView N) {
    FText.append(u'"');
    FText.append(N);
    FText.append(QLatin1StringView("\":"));
}

// ---- reader ----

QLatin1StringView TokenName(TJsonToken T) {
    switch (T) {
    case TJsonToken::StartObject: return QLatin1StringView("StartObject");
    case TJsonToken::StartArray: return QLatin1StringView("StartArray");
    case TJsonToken::String: return QLatin1StringView("String");
    case TJsonToken::Integer: return QLatin1StringView("Integer");
    case TJsonToken::Float: return QLatin1StringView("Float");
    case TJsonToken::Boolean: return QLatin1StringView("Boolean");
    case TJsonToken::Null: return QLatin1StringView("Null");
    case TJsonToken::End: return QLatin1StringView("EndOfText");
    default: return QLatin1StringView("Invalid");
    }
}

// The offset counts UTF-16 units from the start of the reader's text, not bytes. Control does not
// come back from here, and callers such as ReadBool end on it without a return value.
void TJsonReader::Fail(const QString& What) const {
    throw EJsonException(QStringLiteral("%1 (at offset %2)").arg(What).arg(FPos));
}

void TJsonReader::Mismatch(const char* Expected) {
    // Peek first moves past white space, so the offset in the message points at the offending
    // token itself.
    const TJsonToken t = Peek();
    Fail(QStringLiteral("Invalid JSON value: %1 expected, %2 found").arg(QLatin1StringView(Expected), TokenName(t)));
}

void ThrowRange(TJsonReader& R, const char* Expected) {
    R.Fail(QStringLiteral("Number out of range: %1 expected").arg(QLatin1StringView(Expected)));
}

// These four are the white space JSON knows. Any other blank, such as a no-break space, stays in
// place and shows up as an Invalid token.
void TJsonReader::SkipWs() {
    const qsizetype n = FText.size();
    while (FPos < n) {
        const char16_t c = FText[FPos].unicode();
        if (c != u' ' && c != u'\n' && c != u'\r' && c != u'\t') break;
        ++FPos;
    }
}

// The count rises before the test, so exactly kMaxChain levels pass and the next one throws. It is
// kept apart from FDepth, which counts brackets.
void TJsonReader::EnterChain() {
    if (++FChain > kMaxChain) Fail(QStringLiteral("Nested more than %1 levels deep").arg(kMaxChain));
}

// SkipValue and CopyJsonValue call themselves once for each nested value, so this limit also
// bounds their use of the stack. NextMember and NextElement undo the count at the closing bracket;
// after an exception it stays raised.
void TJsonReader::Enter() {
    if (++FDepth > kMaxDepth) Fail(QStringLiteral("JSON nesting deeper than %1 levels").arg(kMaxDepth));
}

// Classifies the next value by its first character and consumes nothing but white space. The rest
// is left to the read methods: "txt" is reported as Boolean here and rejected by ReadBool.
TJsonToken TJsonReader::Peek() {
    SkipWs();
    if (FPos >= FText.size()) return TJsonToken::End;
    const char16_t c = FText[FPos].unicode();
    switch (c) {
    case u'{': return TJsonToken::StartObject;
    case u'[': return TJsonToken::StartArray;
    case u'"': return TJsonToken::String;
    case u't':
    case u'f': return TJsonToken::Boolean;
    case u'n': return TJsonToken::Null;
    default: break;
    }
    if (c == u'-' || (c >= u'0' && c <= u'9')) {
        const qsizetype n = FText.size();
        // Looks ahead for a fraction or exponent: "12.5" is Float, "-7," is Integer. The size is
        // not judged, so an Integer token may still be too large for int64; callers have to look
        // at TNumber::Integral after reading.
        for (qsizetype i = FPos + 1; i < n; ++i) {
            const char16_t d = FText[i].unicode();
            if (d == u'.' || d == u'e' || d == u'E') return TJsonToken::Float;
            if (!(d >= u'0' && d <= u'9')) break;
        }
        return TJsonToken::Integer;
    }
    return TJsonToken::Invalid;
}

void TJsonReader::BeginObject() {
    SkipWs();
    if (FPos >= FText.size() || FText[FPos] != u'{') Mismatch("an object");
    ++FPos;
    Enter();
}

// Steps to the next member and stops just behind its colon. The caller sets First to true before
// the loop and must consume one value after each true result, or the next call finds no comma.
// Name may view FNameScratch, which the next NextMember or a SkipValue overwrites, so it has to be
// used before the value is read.
bool TJsonReader::NextMember(bool& First, QStringView& Name) {
    SkipWs();
    if (FPos >= FText.size()) Fail(QStringLiteral("Unterminated object"));
    if (FText[FPos] == u'}') {
        ++FPos;
        Leave();
        return false;
    }
    if (!First) {
        if (FText[FPos] != u',') Fail(QStringLiteral("',' or '}' expected"));
        ++FPos;
        SkipWs();
    }
    First = false;
    // A trailing comma ends up here: in {"a":1,} the closing brace stands where a name must
    // follow.
    if (FPos >= FText.size() || FText[FPos] != u'"') Fail(QStringLiteral("Member name expected"));
    Name = ScanString(FNameScratch);
    SkipWs();
    if (FPos >= FText.size() || FText[FPos] != u':') Fail(QStringLiteral("':' expected"));
    ++FPos;
    return true;
}

void TJsonReader::BeginArray() {
    SkipWs();
    if (FPos >= FText.size() || FText[FPos] != u'[') Mismatch("an array");
    ++FPos;
    Enter();
}

// Same contract as NextMember: First starts as true, and one value is consumed after each true
// result. For [1,] this still returns true after the comma, and SkipValue or CopyJsonValue then
// fails at the bracket.
bool TJsonReader::NextElement(bool& First) {
    SkipWs();
    if (FPos >= FText.size()) Fail(QStringLiteral("Unterminated array"));
    if (FText[FPos] == u']') {
        ++FPos;
        Leave();
        return false;
    }
    if (!First) {
        if (FText[FPos] != u',') Fail(QStringLiteral("',' or ']' expected"));
        ++FPos;
    }
    First = false;
    return true;
}

namespace {

// Returns -1 for anything but a hex digit, which ScanString turns into an error.
int JsonHexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

// Expects FPos on the opening quote and does not check it. Text without escapes is returned as a
// view into the input, with no copy. At the first backslash the part read so far moves to Scratch
// and decoding continues there, so the result lives only as long as the input or Scratch,
// whichever it views.
QStringView TJsonReader::ScanString(QString& Scratch) {
    ++FPos;  // the opening quote
    const qsizetype n = FText.size();
    const qsizetype start = FPos;
    while (FPos < n) {
        const char16_t c = FText[FPos].unicode();
        if (c == u'"') {
            const QStringView v = FText.mid(start, FPos - start);
            ++FPos;
            return v;
        }
        if (c == u'\\') break;
        if (c < 0x20) Fail(QStringLiteral("Control character in a string"));
        ++FPos;
    }
    if (FPos >= n) Fail(QStringLiteral("Unterminated string"));
    Scratch = FText.mid(start, FPos - start).toString();
    while (FPos < n) {
        const char16_t c = FText[FPos].unicode();
        if (c == u'"') {
            ++FPos;
            return Scratch;
        }
        if (c < 0x20) Fail(QStringLiteral("Control character in a string"));
        if (c != u'\\') {
            Scratch.append(QChar(c));
            ++FPos;
            continue;
        }
        // A backslash as the last character has nothing to escape; leaving the loop reports the
        // string as unterminated.
        if (FPos + 1 >= n) break;
        const char16_t e = FText[FPos + 1].unicode();
        FPos += 2;
        switch (e) {
        case u'"': Scratch.append(u'"'); break;
        case u'\\': Scratch.append(u'\\'); break;
        case u'/': Scratch.append(u'/'); break;
        case u'b': Scratch.append(u'\b'); break;
        case u'f': Scratch.append(u'\f'); break;
        case u'n': Scratch.append(u'\n'); break;
        case u'r': Scratch.append(u'\r'); break;
        case u't': Scratch.append(u'\t'); break;
        case u'u': {
            if (FPos + 4 > n) Fail(QStringLiteral("Invalid \\u escape"));
            int v = 0;
            for (int i = 0; i < 4; ++i) {
                const int d = JsonHexDigit(FText[FPos + i].unicode());
                if (d < 0) Fail(QStringLiteral("Invalid \\u escape"));
                v = v * 16 + d;
            }
            FPos += 4;
            Scratch.append(QChar(char16_t(v)));
            break;
        }
        // Going back by two puts the reported offset on the backslash.
        default: FPos -= 2; Fail(QStringLiteral("Invalid escape in a string"));
        }
    }
    Fail(QStringLiteral("Unterminated string"));
}

QString TJsonReader::ReadString() {
    SkipWs();
    if (FPos >= FText.size() || FText[FPos] != u'"') Mismatch("a string");
    // A scratch of its own leaves FNameScratch alone, so a member name still in use survives the
    // reading of a string value.
    QString scratch;
    const QStringView v = ScanString(scratch);
    // If escapes were decoded, the text already sits in scratch and is returned as it is;
    // otherwise v views the input and has to be copied.
    if (!scratch.isNull() && v.data() == scratch.constData()) return scratch;
    return v.toString();
}

// Checks the JSON number grammar and yields the value together with its exact text. Integral is
// true only if there is no fraction or exponent and the value fits int64; then Int and Dbl are
// both set. In every other case only Dbl carries the value.
TJsonReader::TNumber TJsonReader::ReadNumber() {
    SkipWs();
    const qsizetype n = FText.size();
    const qsizetype start = FPos;
    auto digit = [&](qsizetype i) { return i < n && FText[i] >= u'0' && FText[i] <= u'9'; };
    TNumber r;
    bool neg = false;
    if (FPos < n && FText[FPos] == u'-') {
        neg = true;
        ++FPos;
    }
    if (!digit(FPos)) Fail(QStringLiteral("Invalid number"));
    std::uint64_t acc = 0;
    bool overflow = false;
    // JSON allows no leading zeros. For "012" the number ends after the 0, and the digits left
    // over fail at the next check for a comma, bracket or end.
    if (FText[FPos] == u'0') {
        ++FPos;
    } else {
        while (digit(FPos)) {
            const unsigned d = FText[FPos].unicode() - u'0';
            // Tests before multiplying whether acc * 10 + d still fits 64 bits. With acc at
            // 1844674407370955161 a 5 fits exactly and a 6 does not. The flag stays set, since acc
            // wraps round and means nothing from then on.
            if (acc > (UINT64_MAX - d) / 10) overflow = true;
            acc = acc * 10 + d;
            ++FPos;
        }
    }
    if (FPos < n && FText[FPos] == u'.') {
        r.Integral = false;
        ++FPos;
        if (!digit(FPos)) Fail(QStringLiteral("Invalid number"));
        while (digit(FPos)) ++FPos;
    }
    if (FPos < n && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
        r.Integral = false;
        ++FPos;
        if (FPos < n && (FText[FPos] == u'+' || FText[FPos] == u'-')) ++FPos;
        if (!digit(FPos)) Fail(QStringLiteral("Invalid number"));
        while (digit(FPos)) ++FPos;
    }
    r.Text = FText.mid(start, FPos - start);
    // The negative range reaches one further: -9223372036854775808 passes, while the same digits
    // without the sign become a double.
    if (r.Integral && !overflow && acc <= std::uint64_t(INT64_MAX) + (neg ? 1u : 0u)) {
        // The subtraction is done unsigned, because negating a signed value would overflow for the
        // lowest int64.
        r.Int = neg ? std::int64_t(0 - acc) : std::int64_t(acc);
        r.Dbl = double(r.Int);
        return r;
    }
    r.Integral = false;
    std::string buf;
    buf.reserve(std::size_t(r.Text.size()));
    // The grammar has let through only ASCII digits, signs, dots and exponent letters, so
    // narrowing to char loses nothing.
    for (QChar c : r.Text) buf.push_back(char(c.unicode()));
    std::from_chars(buf.data(), buf.data() + buf.size(), r.Dbl);  // out of range keeps 0; JSON allows any size
    // A whole number too long for a double, such as 1 followed by 400 zeros, left Dbl at 0 above
    // and becomes an infinity here, which TJsonWriter::Double would write as null.
    if (r.Dbl == 0 && overflow) r.Dbl = neg ? -HUGE_VAL : HUGE_VAL;
    return r;
}

bool TJsonReader::ReadBool() {
    SkipWs();
    // Only the beginning is compared. In "truex" the x stays behind and fails where a comma,
    // bracket or end is required.
    if (FText.mid(FPos).startsWith(u"true")) {
        FPos += 4;
        return true;
    }
    if (FText.mid(FPos).startsWith(u"false")) {
        FPos += 5;
        return false;
    }
    Mismatch("a Boolean");
}

void TJsonReader::ReadNull() {
    SkipWs();
    if (!FText.mid(FPos).startsWith(u"null")) Mismatch("null");
    FPos += 4;
}

// Passes over one whole value while checking its syntax in full; IsValidJson rests on that.
void TJsonReader::SkipValue() {
    switch (Peek()) {
    case TJsonToken::StartObject: {
        BeginObject();
        bool first = true;
        QStringView name;
        while (NextMember(first, name)) SkipValue();
        return;
    }
    case TJsonToken::StartArray: {
        BeginArray();
        bool first = true;
        while (NextElement(first)) SkipValue();
        return;
    }
    // Overwrites FNameScratch, so a name obtained from NextMember may no longer be readable after
    // this call.
    case TJsonToken::String: ScanString(FNameScratch); return;
    case TJsonToken::Integer:
    case TJsonToken::Float: ReadNumber(); return;
    case TJsonToken::Boolean: ReadBool(); return;
    case TJsonToken::Null: ReadNull(); return;
    default: Fail(QStringLiteral("JSON value expected"));
    }
}

// The slice is the input's own text, spacing and escapes included, without the white space around
// it. It is a view, so whoever keeps it must copy it, as TLSPRawCodec::Read does.
QStringView TJsonReader::ReadRawSlice() {
    SkipWs();
    const qsizetype start = FPos;
    SkipValue();
    return FText.mid(start, FPos - start);
}

// The read methods stop behind their value; without this last step {} followed by stray text would
// be accepted.
void TJsonReader::ExpectEnd() {
    SkipWs();
    if (FPos < FText.size()) Fail(QStringLiteral("Unexpected text after the JSON value"));
}

// ---- codecs ----

void TLSPCodec<double>::Read(double& V, TJsonReader& R) {
    const TJsonToken t = R.Peek();
    // A null resets the field instead of failing, so it differs from an absent member, which
    // leaves the field as it was.
    if (t == TJsonToken::Null) {
        R.ReadNull();
        V = 0;
        return;
    }
    if (t != TJsonToken::Integer && t != TJsonToken::Float) R.Mismatch("a number");
    const TJsonReader::TNumber n = R.ReadNumber();
    V = n.Integral ? double(n.Int) : n.Dbl;
}

void TLSPCodec<QString>::Read(QString& V, TJsonReader& R) {
    const TJsonToken t = R.Peek();
    // As for numbers, null is accepted and empties the string.
    if (t == TJsonToken::Null) {
        R.ReadNull();
        V.clear();
        return;
    }
    if (t != TJsonToken::String) R.Mismatch("a string");
    V = R.ReadString();
}

void TLSPCodec<TLSPVariant>::Write(const TLSPVariant& V, TJsonWriter& W) {
    switch (V.Type()) {
    case TLSPVariant::TType::Integer: W.Int(V.AsInteger()); break;  // in full, also beyond 32 bits
    case TLSPVariant::TType::Double: W.Double(V.AsDouble()); break;
    case TLSPVariant::TType::String: W.String(V.AsString()); break;
    case TLSPVariant::TType::Boolean: W.Bool(V.AsBoolean()); break;
    default: W.Null(); break;
    }
}

void TLSPCodec<TLSPVariant>::Read(TLSPVariant& V, TJsonReader& R) {
    const TJsonToken t = R.Peek();
    switch (t) {
    case TJsonToken::Integer:
    case TJsonToken::Float: {
        const TJsonReader::TNumber n = R.ReadNumber();
        // A whole number outside int64 has Integral false and is kept as a double:
        // 9223372036854775808 arrives that way, with the precision of a double.
        V = n.Integral ? TLSPVariant(n.Int) : TLSPVariant(n.Dbl);
        return;
    }
    case TJsonToken::String: V = TLSPVariant(R.ReadString()); return;
    case TJsonToken::Boolean: V = TLSPVariant::Boolean(R.ReadBool()); return;
    case TJsonToken::Null: R.ReadNull(); V = TLSPVariant::Null(); return;
    case TJsonToken::StartObject:
    case TJsonToken::StartArray:
        // A variant holds single values only. Fail throws, so control does not run on into the
        // default case.
        R.Fail(QStringLiteral("Unsupported JSON token type for Variant: %1").arg(TokenName(t)));
    default: R.Mismatch("a JSON value");
    }
}

// Valid text goes out exactly as stored, with its own line breaks and escapes, so even compact
// output may contain spacing that came in with a raw member.
void TLSPRawCodec::Write(const QString& V, TJsonWriter& W) {
    // Text that is not one JSON value would make the whole message unreadable: it goes out as null.
    if (V.isEmpty() || !IsValidJson(V))
        W.Null();
    else
        W.PutRaw(V);
}

void TLSPRawCodec::Read(QString& V, TJsonReader& R) {
    // Null and an empty string are one state here, matching Write, which turns empty text into
    // null.
    if (R.Peek() == TJsonToken::Null) {
        R.ReadNull();
        V.clear();
        return;
    }
    V = R.ReadRawSlice().toString();
}

// ---- engine ----

namespace {

// Only A to Z are folded; other characters must match exactly. The cast to uchar keeps a Latin-1
// character above 127 from being sign-extended to a different code.
bool SameNameNoCase(QStringView A, QLatin1StringView B) {
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode();
        char16_t b = char16_t(uchar(B[i].toLatin1()));
        if (a == b) continue;
        if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
        if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
        if (a != b) return false;
    }
    return true;
}

}  // namespace

TLSPFieldList::TLSPFieldList(const char* ClassName, const TLSPTypeInfo* Base) {
    FInfo.ClassName = ClassName;
    // The inherited fields are copied in first, so they precede the class's own in the table and
    // in the written JSON. Fields added to the base table afterwards would not appear here.
    if (Base) FInfo.Fields = Base->Fields;
}

// Takes ownership of Ops, which must come from new and must not be deleted by the caller. Shared
// ownership lets derived tables copy the entry. Name is only viewed, so its characters must
// outlive the table, as a string literal does.
void TLSPFieldList::Add(const char* Name, TLSPFieldKind K, bool Always, TLSPFieldOps* Ops) {
    std::shared_ptr<const TLSPFieldOps> owned(Ops);
    FInfo.Fields.push_back(TLSPField{QLatin1StringView(Name), K, Always, std::move(owned)});
}

void TLSPFieldList::AddShared(const char* Name, TLSPFieldKind K, std::shared_ptr<const TLSPFieldOps> Ops) {
    // AlwaysWritten is false for these fields, so they disappear from the output when empty values
    // are left out.
    FInfo.Fields.push_back(TLSPField{QLatin1StringView(Name), K, false, std::move(Ops)});
}

// Searches from Hint to the end and then from the start up to Hint, so a hint changes the speed
// but still reaches every field. A hint equal to the field count is valid: the first loop is then
// empty and the second covers the whole table. The result points into Fields and holds only while
// that vector is unchanged.
const TLSPField* TLSPTypeInfo::Find(QStringView JsonName, qsizetype Hint) const {
    const qsizetype n = qsizetype(Fields.size());
    if (Hint < 0 || Hint > n) Hint = 0;
    for (qsizetype i = Hint; i < n; ++i)
        if (SameNameNoCase(JsonName, Fields[std::size_t(i)].Name)) return &Fields[std::size_t(i)];
    for (qsizetype i = 0; i < Hint; ++i)
        if (SameNameNoCase(JsonName, Fields[std::size_t(i)].Name)) return &Fields[std::size_t(i)];
    return nullptr;
}

const TLSPField* TLSPTypeInfo::FindExact(QStringView JsonName) const {
    for (const TLSPField& f : Fields)
        if (JsonName == f.Name) return &f;
    return nullptr;
}

// Writes the fields in table order. Obj reaches the field operations as an untyped pointer, so it
// must have the type they were built for; TSerializer's methods pass the TSerializer pointer.
void WriteFields(const TLSPTypeInfo& Info, const void* Obj, TJsonWriter& W) {
    W.Put(u'{');
    bool first = true;
    const bool exclude = W.ExcludeEmpty();
    for (const TLSPField& f : Info.Fields) {
        if (f.Kind == TLSPFieldKind::Ignored) continue;
        if (exclude && !f.AlwaysWritten && f.Ops->IsEmpty(Obj)) continue;
        // The comma depends on what was really written, not on the index, since skipped fields may
        // come first. If all are skipped the result is {}.
        if (!first) W.Put(u',');
        first = false;
        W.Name(f.Name);
        f.Ops->Write(Obj, W);
    }
    W.Put(u'}');
}

// Merges the JSON object into Obj: members missing from the text keep their values, and unknown or
// ignored ones are passed over but still checked for syntax. After an exception the fields read
// before it stay changed.
void ReadFields(const TLSPTypeInfo& Info, void* Obj, TJsonReader& R) {
    if (R.Peek() != TJsonToken::StartObject) R.Mismatch("an object");
    R.BeginObject();
    bool first = true;
    QStringView name;
    qsizetype hint = 0;
    while (R.NextMember(first, name)) {
        const TLSPField* f = Info.Find(name, hint);
        if (!f || f->Kind == TLSPFieldKind::Ignored) {
            R.SkipValue();
            continue;
        }
        // The next search starts behind the field just found. Input that follows the table order
        // therefore hits at the first comparison each time.
        hint = (f - Info.Fields.data()) + 1;
        try {
            f->Ops->Read(Obj, R);
        } catch (const EJsonException& e) {
            // Puts the member name in front of the message. Where a field's operation comes back
            // through ReadFields, the names add up to a path such as "range: start: line: ...",
            // outermost first.
            throw EJsonException(QStringLiteral("%1: %2").arg(QString(f->Name), e.Message()));
        }
    }
}

namespace {

void JsonNewLine(TJsonWriter& W, int Indent, int Level) {
    W.Put(u'\n');
    for (int i = 0; i < Indent * Level; ++i) W.Put(u' ');
}

// Copies one value token by token, so spacing and string escapes come from the writer's settings
// and not from the input. An Indent of 0 gives compact text.
void CopyJsonValue(TJsonReader& R, TJsonWriter& W, int Indent, int Level) {
    switch (R.Peek()) {
    case TJsonToken::StartObject: {
        R.BeginObject();
        W.Put(u'{');
        bool first = true;
        bool any = false;
        QStringView name;
        while (R.NextMember(first, name)) {
            if (any) W.Put(u',');
            any = true;
            if (Indent) JsonNewLine(W, Indent, Level + 1);
            // The name has to be written before the recursive call, which may overwrite the buffer
            // it views.
            W.String(name);
            W.Put(u':');
            if (Indent) W.Put(u' ');
            CopyJsonValue(R, W, Indent, Level + 1);
        }
        // An empty object or array gets no line break and stays {} or [].
        if (any && Indent) JsonNewLine(W, Indent, Level);
        W.Put(u'}');
        return;
    }
    case TJsonToken::StartArray: {
        R.BeginArray();
        W.Put(u'[');
        bool first = true;
        bool any = false;
        while (R.NextElement(first)) {
            if (any) W.Put(u',');
            any = true;
            if (Indent) JsonNewLine(W, Indent, Level + 1);
            CopyJsonValue(R, W, Indent, Level + 1);
        }
        if (any && Indent) JsonNewLine(W, Indent, Level);
        W.Put(u']');
        return;
    }
    case TJsonToken::String: W.String(R.ReadString()); return;
    case TJsonToken::Integer:
    // The original digits are copied, so 1.0 stays 1.0 and a long number loses no precision.
    case TJsonToken::Float: W.PutRaw(R.ReadNumber().Text); return;
    case TJsonToken::Boolean: W.Bool(R.ReadBool()); return;
    case TJsonToken::Null: R.ReadNull(); W.Null(); return;
    default: R.Fail(QStringLiteral("JSON value expected"));
    }
}

void WriteQJsonValue(const QJsonValue& V, TJsonWriter& W, int Depth) {
    // No reader is involved here to count the levels, so the recursion carries its own limit.
    if (Depth > TJsonReader::kMaxDepth) throw EJsonException(QStringLiteral("JSON nesting too deep"));
    switch (V.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: W.Null(); return;
    case QJsonValue::Bool: W.Bool(V.toBool()); return;
    case QJsonValue::Double: {
        const QVariant var = V.toVariant();
        // QJsonValue reports integers as type Double as well, but its variant tells them apart.
        // Written as an integer, 9007199254740993 keeps its last digit; through a double it would
        // become 9007199254740992.
        if (var.typeId() == QMetaType::LongLong)
            W.Int(var.toLongLong());
        else
            W.Double(V.toDouble());
        return;
    }
    case QJsonValue::String: W.String(V.toString()); return;
    case QJsonValue::Array: {
        W.Put(u'[');
        bool first = true;
        for (const QJsonValue& e : V.toArray()) {
            if (!first) W.Put(u',');
            first = false;
            WriteQJsonValue(e, W, Depth + 1);
        }
        W.Put(u']');
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject o = V.toObject();
        W.Put(u'{');
        bool first = true;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!first) W.Put(u',');
            first = false;
            W.String(it.key());
            W.Put(u':');
            WriteQJsonValue(it.value(), W, Depth + 1);
        }
        W.Put(u'}');
        return;
    }
    }
}

}  // namespace

QString Reformat(QStringView Json, bool EscapeNonAscii, int Indent) {
    TJsonReader r(Json);
    TJsonWriter w(false, EscapeNonAscii);
    CopyJsonValue(r, w, Indent, 0);
    // Must come before the result is taken, so that text with a second value behind the first
    // throws instead of being cut short.
    r.ExpectEnd();
    return w.Take();
}

// Empty or blank text is not valid, since SkipValue finds no value. Nesting beyond kMaxDepth also
// counts as invalid.
bool IsValidJson(QStringView Json) {
    try {
        TJsonReader r(Json);
        r.SkipValue();
        r.ExpectEnd();
        return true;
    } catch (const EJsonException&) {
        return false;
    }
}

// Looks at the top level only, compares names case-sensitively after decoding their escapes, and
// takes the first match. A null view means no such member, no object, or malformed text before the
// match; a member set to null gives the slice "null" instead. What follows the match is not
// checked, and the slice lives as long as ObjectJson.
QStringView FindMemberSlice(QStringView ObjectJson, QStringView Name) {
    try {
        TJsonReader r(ObjectJson);
        if (r.Peek() != TJsonToken::StartObject) return QStringView();
        r.BeginObject();
        bool first = true;
        QStringView name;
        while (r.NextMember(first, name)) {
            if (name == Name) return r.ReadRawSlice();
            r.SkipValue();
        }
    } catch (const EJsonException&) {
    }
    return QStringView();
}

QString QJsonAsText(const QJsonValue& V) {
    TJsonWriter w(false, true);
    WriteQJsonValue(V, w, 0);
    return w.Take();
}

}  // namespace QvLsp

// ---- the six operations ----

const QvLsp::TLSPTypeInfo& TSerializer::StaticTypeInfo() {
    // The root contributes no fields; a table built on it starts empty.
    static const QvLsp::TLSPTypeInfo info{"TSerializer", {}};
    return info;
}

QString TSerializer::AsJSON(bool IgnoreDefaultAndEmpty, TJsonFormatting Formatting) const {
    QvLsp::TJsonWriter w(IgnoreDefaultAndEmpty, false);
    QvLsp::WriteFields(TypeInfo(), static_cast<const TSerializer*>(this), w);
    // Indented output is made from the finished compact text, so raw JSON members are laid out
    // along with the rest.
    if (Formatting == TJsonFormatting::Indented) return QvLsp::Reformat(w.Text(), false, 4);
    return w.Take();
}

QJsonObject TSerializer::AsJSONObject(bool IgnoreDefaultAndEmpty) const {
    // Goes through the text form and parses it again, so the result follows the same rules for
    // empty fields as AsJSON.
    return QJsonDocument::fromJson(AsJSON(IgnoreDefaultAndEmpty).toUtf8()).object();
}

// Updates the object in place and does not reset it first. Empty text, white space and null change
// nothing; any other value that is not an object throws.
void TSerializer::FromJSON(const QString& AJson) {
    if (AJson.isEmpty()) return;
    QvLsp::TJsonReader r(AJson);
    const QvLsp::TJsonToken t = r.Peek();
    if (t == QvLsp::TJsonToken::End) return;  // white space only
    if (t == QvLsp::TJsonToken::Null) {
        r.ReadNull();
    } else {
        QvLsp::ReadFields(TypeInfo(), static_cast<TSerializer*>(this), r);
    }
    // Runs after the fields are set, so stray text behind the object throws with the new values
    // already in place.
    r.ExpectEnd();
}

void TSerializer::FromJSON(const QJsonObject& AJsonObject) {
    if (AJsonObject.isEmpty()) return;
    FromJSON(QvLsp::QJsonAsText(AJsonObject));
}

void TSerializer::MemberFromJsonValue(const QString& MemberName, const QJsonValue& Value) {
    // Undefined would be written as null below and would then empty a string member instead of
    // leaving it alone.
    if (Value.isUndefined()) return;
    QvLsp::TJsonWriter w(false, true);
    w.Put(u'{');
    // The name comes from the caller and may need escaping, so String is used and not Name.
    // Wrapping the value in an object lets FromJSON do the rest: names match without regard to
    // case, and an unknown one is ignored.
    w.String(MemberName);
    w.Put(u':');
    w.PutRaw(QvLsp::QJsonAsText(Value));
    w.Put(u'}');
    FromJSON(w.Text());
}

QString TSerializer::MemberAsJson(const QString& MemberName, bool IgnoreDefaultAndEmpty,
                                  TJsonFormatting Formatting) const {
    const QvLsp::TLSPField* f = TypeInfo().FindExact(MemberName);
    const void* self = static_cast<const TSerializer*>(this);
    // An unknown or ignored member, and an empty one left out on request, all give the text null,
    // which looks the same as a member whose value is null. Unlike reading, the lookup here is
    // case-sensitive.
    if (!f || f->Kind == QvLsp::TLSPFieldKind::Ignored) return QStringLiteral("null");
    if (IgnoreDefaultAndEmpty && !f->AlwaysWritten && f->Ops->IsEmpty(self)) return QStringLiteral("null");
    QvLsp::TJsonWriter w(IgnoreDefaultAndEmpty, false);
    f->Ops->Write(self, w);
    if (Formatting == TJsonFormatting::Indented) return QvLsp::Reformat(w.Text(), false, 4);
    // Compact text is passed through Reformat too, which strips the spacing of raw JSON members
    // and escapes non-ASCII characters. The indented form above keeps those characters as they
    // are.
    return QvLsp::Reformat(w.Text(), true, 0);
}

// Reads a bare value into one member without an enclosing object. Text for an unknown name is
// dropped unparsed, so its errors go unnoticed, and blank text leaves the member as it is. Errors
// carry no name prefix, because ReadFields is not involved at this level.
void TSerializer::MemberFromJsonText(const QString& MemberName, QStringView Json) {
    const QvLsp::TLSPField* f = TypeInfo().Find(MemberName);
    if (!f || f->Kind == QvLsp::TLSPFieldKind::Ignored) return;
    QvLsp::TJsonReader r(Json);
    if (r.Peek() == QvLsp::TJsonToken::End) return;
    f->Ops->Read(static_cast<TSerializer*>(this), r);
    r.ExpectEnd();
}
