// Wide string list: the abstract base's text, stream and name/value operations and the array-backed list.
#include "QvUnicodeStrings.h"

#include "platform/AnsiCodePage.h"
#include "platform/WideChars.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Holds a list of wide-character lines, each with an optional attached object, and converts it to
// and from text, comma text, component streams and files. The abstract base builds its operations
// from a few primitives such as Get, Insert, Delete and ExtractObject, so a descendant supplies
// the storage and may override the slower generic versions. The array-backed list keeps its slots
// in one malloc block and shifts them as raw bytes, which is why QString must be relocatable.
// Changes run between Changing and Changed, and a shared update counter silences both inside
// BeginUpdate and EndUpdate. Sorted lists take new lines through Add and refuse positional edits
// such as Insert and Put.
static_assert(QTypeInfo<QString>::isRelocatable, "slots are moved with memmove");

namespace {

// Closes an update bracket also when an exception passes.
class UpdateGuard {
public:
    explicit UpdateGuard(TElWideStrings& S) : FS(S) { FS.BeginUpdate(); }
    ~UpdateGuard() { FS.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    TElWideStrings& FS;
};

const QString kSortedMsg = QStringLiteral("Operation not allowed on sorted list");
const QString kIndexMsg = QStringLiteral("List index out of bounds (%d)");
const QString kReadListMsg = QStringLiteral("Error while reading wide strings list");

// Values of the component stream.
enum : std::uint8_t { vaNull = 0, vaList = 1, vaString = 6, vaLString = 12, vaWString = 18, vaUTF8String = 20 };

// A short read counts as a failure, so callers never go on with a half-filled buffer. A Size of
// zero touches neither the stream nor the buffer.
void ReadExact(QIODevice& Stream, void* Buffer, qint64 Size)
{
    if (Size > 0 && Stream.read(static_cast<char*>(Buffer), Size) != Size)
        throw EReadError(QStringLiteral("Stream read error"));
}

void WriteExact(QIODevice& Stream, const void* Buffer, qint64 Size)
{
    if (Size > 0 && Stream.write(static_cast<const char*>(Buffer), Size) != Size)
        throw EWriteError(QStringLiteral("Stream write error"));
}

std::uint32_t ReadUInt32(QIODevice& Stream)
{
    unsigned char b[4];
    ReadExact(Stream, b, 4);
    // Assembled byte by byte, so the result doesn't depend on the byte order of the machine: 2, 1,
    // 0, 0 gives 0x00000102, which is 258.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

QByteArray ReadBytes(QIODevice& Stream, qint64 Size)
{
    QByteArray b;
    if (Size > 0) {
        b = Stream.read(Size);
        if (b.size() != Size)
            throw EReadError(QStringLiteral("Stream read error"));
    }
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TElWideStrings

void TElWideStrings::ListError(const QString& Msg, std::int64_t Data) const
{
    // Data shows up only if Msg contains %d; the sorted-list message has none, so its callers pass
    // 0. The function ends in a throw on every call, and callers rely on that by writing no return
    // after it.
    QString m = Msg;
    m.replace(QStringLiteral("%d"), QString::number(Data));
    throw EStringListError(m);
}

void TElWideStrings::BeginUpdate()
{
    // The state change is announced while the counter is still 0, because Changing stays silent
    // once the counter is above 0. Nested calls only raise the counter.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TElWideStrings::EndUpdate()
{
    // Decremented first, so that the Changed call made by the outermost EndUpdate finds the
    // counter at 0 and reaches the handler. With two nested brackets the counter goes 2, 1, 0 and
    // a single notification is sent.
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

void TElWideStrings::Assign(const TPersistent* Source)
{
    if (auto* src = dynamic_cast<const TElWideStrings*>(Source)) {
        if (src == this) // clearing first would lose every line
            return;
        UpdateGuard g(*this);
        Clear();
        AddStrings(*src);
        return;
    }
    TPersistent::Assign(Source);
}

// Goes through one joined text instead of adding item by item, so an item with a line break inside
// becomes several lines: "x\ny" ends up as "x" and "y".
void TElWideStrings::Assign(const QStringList& Source)
{
    UpdateGuard g(*this);
    Clear();
    QString text;
    for (const QString& s : Source) {
        text += s;
        text += QLatin1String("\r\n");
    }
    SetTextStr(text);
}

void TElWideStrings::AssignTo(TPersistent* Dest) const
{
    if (auto* dst = dynamic_cast<TElWideStrings*>(Dest)) {
        dst->Assign(this);
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TElWideStrings::AssignTo(QStringList& Dest) const
{
    // The text is split again in a temporary list, so a line with embedded breaks arrives in Dest
    // as separate entries, mirroring the assignment in the other direction.
    TElWideStringList split;
    split.SetTextStr(GetTextStr());
    Dest.clear();
    Dest.reserve(qsizetype(split.Count()));
    for (std::int64_t i = 0; i < split.Count(); ++i)
        Dest.append(split.Get(i));
    // A null character inside a line ends the split early. For the lines "a", "b" followed by a
    // null and more text, and "d", the split yields two entries, and one empty string is appended
    // to bring Dest up to the count of 3.
    while (Dest.size() < GetCount())
        Dest.append(QString());
}

// Compares line by line in order and case-sensitively. Attached objects play no part in the
// result.
bool TElWideStrings::Equals(const TElWideStrings& Strings) const
{
    const std::int64_t n = GetCount();
    if (n != Strings.GetCount())
        return false;
    for (std::int64_t i = 0; i < n; ++i)
        if (Get(i) != Strings.Get(i))
            return false;
    return true;
}

void TElWideStrings::DefineProperties(TFiler& Filer)
{
    bool hasData;
    if (const TPersistent* anc = Filer.Ancestor()) {
        auto* ancStrings = dynamic_cast<const TElWideStrings*>(anc);
        // With an ancestor, the lines are stored when they differ from the inherited ones. A list
        // that was emptied while its ancestor has lines is therefore still written, as an empty
        // list; without an ancestor an empty list is skipped.
        hasData = !ancStrings || !Equals(*ancStrings);
    } else {
        hasData = GetCount() > 0;
    }
    Filer.DefineProperty(
        QStringLiteral("Strings"), [this](QIODevice& s) { ReadData(s); }, [this](QIODevice& s) { WriteData(s); },
        hasData);
}

// Expects a list marker, then tagged strings up to a null tag. WriteData produces only the wide
// form, but three other string forms are accepted too. The old lines are cleared before the first
// byte is read, so a failing read leaves the lines read up to that point.
void TElWideStrings::ReadData(QIODevice& Stream)
{
    UpdateGuard g(*this);
    Clear();
    std::uint8_t type = 0;
    ReadExact(Stream, &type, 1);
    if (type != vaList)
        throw EReadError(kReadListMsg);
    for (;;) {
        ReadExact(Stream, &type, 1);
        if (type == vaNull)
            break;
        switch (type) {
        case vaWString: {
            const std::uint32_t n = ReadUInt32(Stream);
            // The length prefix counts code units, not bytes, hence the doubling; it is widened to
            // 64 bits first so that the product can't wrap.
            const QByteArray b = ReadBytes(Stream, qint64(n) * 2);
            QString s(qsizetype(n), Qt::Uninitialized);
            // The stream holds little-endian code units.
            for (std::uint32_t i = 0; i < n; ++i)
                s[qsizetype(i)] = QChar(char16_t(std::uint8_t(b[2 * i]) | std::uint8_t(b[2 * i + 1]) << 8));
            Add(s);
            break;
        }
        case vaString: {
            // This form has a one-byte length and so holds at most 255 bytes; the two forms below
            // have a four-byte length.
            std::uint8_t n = 0;
            ReadExact(Stream, &n, 1);
            Add(AnsiCodePage::ToUnicode(ReadBytes(Stream, n)));
            break;
        }
        case vaLString:
            Add(AnsiCodePage::ToUnicode(ReadBytes(Stream, ReadUInt32(Stream))));
            break;
        case vaUTF8String:
            Add(QString::fromUtf8(ReadBytes(Stream, ReadUInt32(Stream))));
            break;
        default:
            throw EReadError(kReadListMsg);
        }
    }
}

void TElWideStrings::WriteData(QIODevice& Stream) const
{
    const std::uint8_t list = vaList, wstr = vaWString, end = vaNull;
    WriteExact(Stream, &list, 1);
    const std::int64_t n = GetCount();
    for (std::int64_t i = 0; i < n; ++i) {
        const QString s = Get(i);
        const std::uint32_t len = std::uint32_t(s.size());
        // Tag byte followed by the length in code units, low byte first. The line "Hi" is stored
        // as 18, 2, 0, 0, 0 and then 72, 0, 105, 0.
        const unsigned char hdr[5] = {wstr, std::uint8_t(len), std::uint8_t(len >> 8), std::uint8_t(len >> 16),
                                      std::uint8_t(len >> 24)};
        WriteExact(Stream, hdr, 5);
        QByteArray b(s.size() * 2, Qt::Uninitialized);
        for (qsizetype k = 0; k < s.size(); ++k) {
            const char16_t c = s.at(k).unicode();
            b[2 * k] = char(c & 0xFF);
            b[2 * k + 1] = char(c >> 8);
        }
        WriteExact(Stream, b.constData(), b.size());
    }
    WriteExact(Stream, &end, 1);
}

QString TElWideStrings::GetTextStr() const
{
    const std::int64_t n = GetCount();
    qsizetype size = 0;
    // A first pass adds up the lengths, with 2 for each line break, so the second pass can append
    // without regrowing the string.
    for (std::int64_t i = 0; i < n; ++i)
        size += Get(i).size() + 2;
    QString r;
    r.reserve(size);
    for (std::int64_t i = 0; i < n; ++i) {
        r += Get(i);
        // The last line gets a break as well. SetTextStr depends on this to tell a list with one
        // empty line, "\r\n", from an empty list, which gives an empty text.
        r += QLatin1String("\r\n");
    }
    return r;
}

// Accepts CR, LF and CR LF as line ends, and stops at the first null character even if more text
// follows. A break at the very end adds no extra line: "a\n\nb\r\n" gives "a", "" and "b".
void TElWideStrings::SetTextStr(const QString& Value)
{
    UpdateGuard g(*this);
    Clear();
    const char16_t* p = reinterpret_cast<const char16_t*>(Value.utf16());
    const char16_t* end = p + Value.size();
    while (p < end && *p != 0) {
        const char16_t* start = p;
        while (p < end && *p != 0 && *p != u'\r' && *p != u'\n')
            ++p;
        Add(QString(reinterpret_cast<const QChar*>(start), p - start));
        // Two separate tests in this order take CR LF as one break. A lone CR or LF passes just
        // one of them, and LF CR counts as two breaks.
        if (p < end && *p == u'\r')
            ++p;
        if (p < end && *p == u'\n')
            ++p;
    }
}

std::unique_ptr<char16_t[]> TElWideStrings::GetText() const
{
    const QString t = GetTextStr();
    // One unit more than the text for the terminating null. The caller owns the buffer.
    auto buf = std::make_unique<char16_t[]>(size_t(t.size()) + 1);
    std::memcpy(buf.get(), t.utf16(), size_t(t.size()) * 2);
    buf[size_t(t.size())] = 0;
    return buf;
}

void TElWideStrings::SetText(const char16_t* Text)
{
    SetTextStr(Text ? QString::fromUtf16(Text) : QString());
}

void TElWideStrings::Put(std::int64_t Index, const QString& S)
{
    UpdateGuard g(*this);
    // The object is taken out of the slot before Delete, since a list that owns its objects frees
    // what is still attached there. InsertObject then puts the same object back beside the new
    // text.
    TObject* obj = ExtractObject(Index);
    Delete(Index);
    InsertObject(Index, S, obj);
}

std::int64_t TElWideStrings::Add(const QString& S)
{
    const std::int64_t i = GetCount();
    Insert(i, S);
    return i;
}

std::int64_t TElWideStrings::AddObject(const QString& S, TObject* AObject)
{
    const std::int64_t i = Add(S);
    PutObject(i, AObject);
    return i;
}

void TElWideStrings::AddStrings(const TElWideStrings& Strings)
{
    UpdateGuard g(*this);
    // The count is fixed before the loop, so lines appended during it don't extend it.
    const std::int64_t n = Strings.GetCount();
    for (std::int64_t i = 0; i < n; ++i)
        AddObject(Strings.Get(i), Strings.GetObject(i));
}

void TElWideStrings::Exchange(std::int64_t Index1, std::int64_t Index2)
{
    UpdateGuard g(*this);
    // Both lines are read before the equality test, so the indexes go through Get even when they
    // are the same.
    const QString s1 = Get(Index1);
    const QString s2 = Get(Index2);
    if (Index1 == Index2)
        return;
    // Both slots are emptied of their objects first. Otherwise PutObject would treat the object
    // still in the slot as replaced and could free it before it reaches its new place.
    TObject* o1 = ExtractObject(Index1);
    TObject* o2 = ExtractObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
}

std::int64_t TElWideStrings::IndexOf(const QString& S) const
{
    const std::int64_t n = GetCount();
    for (std::int64_t i = 0; i < n; ++i)
        if (Get(i) == S)
            return i;
    return -1;
}

std::int64_t TElWideStrings::IndexOfName(const QString& Name) const
{
    const std::int64_t n = GetCount();
    for (std::int64_t i = 0; i < n; ++i) {
        const QString s = Get(i);
        // The name ends at the first equals sign, and the comparison is case-sensitive. A line
        // without the sign never matches, while "=x" matches an empty name.
        const qsizetype p = s.indexOf(QLatin1Char('='));
        if (p >= 0 && QStringView(s).left(p) == Name)
            return i;
    }
    return -1;
}

std::int64_t TElWideStrings::IndexOfObject(const TObject* AObject) const
{
    const std::int64_t n = GetCount();
    for (std::int64_t i = 0; i < n; ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TElWideStrings::InsertObject(std::int64_t Index, const QString& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

// NewIndex is the position in the list after the line has been removed. Moving 0 to 2 in A, B, C,
// D first leaves B, C, D and then gives B, C, A, D.
void TElWideStrings::Move(std::int64_t CurIndex, std::int64_t NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    const QString s = Get(CurIndex);
    // The line must have a place after its removal; checking first keeps it from being lost.
    if (NewIndex < 0 || NewIndex >= GetCount())
        ListError(kIndexMsg, NewIndex);
    UpdateGuard g(*this);
    // Detached so that Delete doesn't free it; the object travels with its line.
    TObject* obj = ExtractObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, obj);
}

QString TElWideStrings::GetName(std::int64_t Index) const
{
    const QString s = Get(Index);
    const qsizetype p = s.indexOf(QLatin1Char('='));
    return p >= 0 ? s.left(p) : QString();
}

QString TElWideStrings::GetValue(const QString& Name) const
{
    const std::int64_t i = IndexOfName(Name);
    // The added 1 steps over the equals sign. For "Key=a=b" and the name "Key" the copy starts at
    // 4 and gives "a=b", so later equals signs belong to the value.
    return i >= 0 ? Get(i).mid(Name.size() + 1) : QString();
}

QString TElWideStrings::GetValueFromIndex(std::int64_t Index) const
{
    const QString s = Get(Index);
    const qsizetype p = s.indexOf(QLatin1Char('='));
    // A line without an equals sign is returned whole, whereas GetName gives an empty string for
    // it.
    return p >= 0 ? s.mid(p + 1) : s;
}

void TElWideStrings::SetValue(const QString& Name, const QString& Value)
{
    std::int64_t i = IndexOfName(Name);
    // An empty value means removal: the line is deleted if the name exists, and nothing happens if
    // it doesn't. For a new name an empty line is added first, so that Put has a slot to fill in
    // both cases.
    if (!Value.isEmpty()) {
        if (i < 0)
            i = Add(QString());
        Put(i, Name + QLatin1Char('=') + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TElWideStrings::GetCommaText() const
{
    const std::int64_t n = GetCount();
    // A single empty line would otherwise give the same empty result as a list without lines.
    if (n == 1 && Get(0).isEmpty())
        return QStringLiteral("\"\"");
    QString r;
    for (std::int64_t i = 0; i < n; ++i) {
        if (i > 0)
            r += QLatin1Char(',');
        r += Get(i);
    }
    return r;
}

void TElWideStrings::SetCommaText(const QString& Value)
{
    UpdateGuard g(*this);
    Clear();
    const char16_t* p = reinterpret_cast<const char16_t*>(Value.utf16());
    const char16_t* end = p + Value.size();
    // Characters 1 to 0x20 count as blanks. Null is left out because it ends the input.
    auto blank = [&](const char16_t* q) { return q < end && *q >= 1 && *q <= 0x20; };
    while (blank(p))
        ++p;
    while (p < end && *p != 0) {
        const char16_t* start = p;
        // A line ends at a comma or at a blank, so blanks separate lines as well: "a b, c," gives
        // "a", "b" and "c". Two commas in a row produce an empty line between them.
        while (p < end && *p > 0x20 && *p != u',')
            ++p;
        Add(QString(reinterpret_cast<const QChar*>(start), p - start));
        while (blank(p))
            ++p;
        if (p < end && *p == u',') {
            ++p;
            while (blank(p))
                ++p;
            if (p >= end || *p == 0) // a final "," adds nothing
                break;
        } else if (p < end && *p == 0) {
            break;
        }
    }
}

void TElWideStrings::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    LoadFromStream(f);
}

void TElWideStrings::LoadFromStream(QIODevice& Stream)
{
    UpdateGuard g(*this);
    Clear();
    // A sequential device has no usable size or position, so what it has available at this moment
    // is taken as the whole content.
    const qint64 remaining0 = Stream.isSequential() ? Stream.bytesAvailable() : Stream.size() - Stream.pos();
    if (remaining0 < 0)
        throw Exception(QStringLiteral("Invalid string header read from the stream"));
    if (remaining0 == 0)
        return;
    qint64 remaining = remaining0;
    bool unicode = FSaveUnicode;
    bool bigEndian = false;
    auto markOf = [](const QByteArray& b) -> int {
        if (b.size() == 2 && std::uint8_t(b[0]) == 0xFF && std::uint8_t(b[1]) == 0xFE)
            return 1; // little-endian
        if (b.size() == 2 && std::uint8_t(b[0]) == 0xFE && std::uint8_t(b[1]) == 0xFF)
            return 2; // big-endian
        return 0;
    };
    // A byte order mark switches to Unicode even if the list is set to save in the ANSI code page;
    // FSaveUnicode itself stays as it was. With that flag set, data without a mark is read as
    // little-endian UTF-16.
    if (!unicode) {
        // The bytes are peeked, not read, so without a mark they remain part of the text.
        const int mark = markOf(Stream.peek(2));
        if (mark) {
            unicode = true;
            bigEndian = mark == 2;
            Stream.skip(2);
            remaining -= 2;
        }
    } else {
        const int mark = markOf(Stream.peek(2));
        if (mark) {
            bigEndian = mark == 2;
            Stream.skip(2);
            remaining -= 2;
        }
    }
    if (unicode) {
        const QByteArray b = ReadBytes(Stream, remaining);
        // An odd last byte is dropped: 5 bytes give 2 units.
        const qsizetype units = b.size() / 2;
        QString s(units, Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(s.data());
        const auto* src = reinterpret_cast<const std::uint8_t*>(b.constData());
        // The big-endian pair 00 41 and the little-endian pair 41 00 both become 0x0041.
        for (qsizetype i = 0; i < units; ++i)
            d[i] = bigEndian ? char16_t(src[2 * i] << 8 | src[2 * i + 1]) : char16_t(src[2 * i] | src[2 * i + 1] << 8);
        // Further marks at the start, in either byte order, would otherwise show up as characters
        // in the first line.
        qsizetype lead = 0;
        while (lead < units && (d[lead] == 0xFEFF || d[lead] == 0xFFFE))
            ++lead;
        SetTextStr(lead ? s.mid(lead) : s);
    } else {
        SetTextStr(AnsiCodePage::ToUnicode(ReadBytes(Stream, remaining)));
    }
}

void TElWideStrings::SaveToFile(const QString& FileName)
{
    // Written beside the target and renamed over it, so a failed save leaves the old file intact.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
    SaveToStream(f);
    if (!f.commit())
        throw EWriteError(QStringLiteral("Unable to write to %1").arg(FileName));
}

void TElWideStrings::SaveToStream(QIODevice& Stream)
{
    const QString s = GetTextStr();
    // Reset first and set again only after the last write, so a write that throws leaves the flag
    // false.
    FSaved = false;
    if (FSaveUnicode) {
        const unsigned char bom[2] = {0xFF, 0xFE};
        WriteExact(Stream, bom, 2);
        QByteArray b(s.size() * 2, Qt::Uninitialized);
        auto* d = reinterpret_cast<std::uint8_t*>(b.data());
        const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
        for (qsizetype i = 0; i < s.size(); ++i) {
            d[2 * i] = std::uint8_t(p[i]);
            d[2 * i + 1] = std::uint8_t(p[i] >> 8);
        }
        WriteExact(Stream, b.constData(), b.size());
    } else {
        const QByteArray b = AnsiCodePage::FromUnicode(s);
        WriteExact(Stream, b.constData(), b.size());
    }
    FSaved = true;
}

// ---------------------------------------------------------------------------------------------------------------
// TElWideStringList

TElWideStringList::~TElWideStringList()
{
    // Handlers are dropped first, because the object destructors run below may call back into this
    // list, and no notification should leave a list that is being destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
    // Objects are freed after the list is empty, so their destructors see no lines.
    std::vector<TObject*> objects;
    objects.reserve(size_t(FCount));
    for (std::int64_t i = 0; i < FCount; ++i) {
        if (FList[i].FObject)
            objects.push_back(FList[i].FObject);
        FList[i].~TWideStringItem();
    }
    std::free(FList);
    FList = nullptr;
    FCount = 0;
    FCapacity = 0;
    for (TObject* o : objects)
        delete o;
}

int TElWideStringList::CompareStrings(QStringView S1, QStringView S2) noexcept
{
    return WideChars::CompareTextLocale(S1, S2);
}

QString TElWideStringList::Get(std::int64_t Index) const
{
    CheckIndex(Index);
    return FList[Index].FString;
}

TObject* TElWideStringList::GetObject(std::int64_t Index) const
{
    CheckIndex(Index);
    return FList[Index].FObject;
}

// Clears the slot without freeing the object, so the caller takes over ownership. No change
// notification is sent.
TObject* TElWideStringList::ExtractObject(std::int64_t Index)
{
    CheckIndex(Index);
    TObject* o = FList[Index].FObject;
    FList[Index].FObject = nullptr;
    return o;
}

void TElWideStringList::Put(std::int64_t Index, const QString& S)
{
    CheckIndex(Index);
    // New text could break the order that Find relies on, so a sorted list refuses it.
    if (FSorted)
        ListError(kSortedMsg, 0);
    Changing();
    FList[Index].FString = S;
    Changed();
}

void TElWideStringList::PutObject(std::int64_t Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    TObject* old = FList[Index].FObject;
    // The new object is stored before the old one is freed, so the slot never points to a deleted
    // object. Storing the same object again must not free it, hence the comparison.
    FList[Index].FObject = AObject;
    if (old && old != AObject)
        delete old;
    Changed();
}

void TElWideStringList::SetCapacity(std::int64_t NewCapacity)
{
    // Never shrinks below the lines in use; a request for 0 on a list with 5 lines is treated as
    // 5.
    if (NewCapacity < FCount)
        NewCapacity = FCount;
    if (NewCapacity == FCapacity)
        return;
    if (NewCapacity == 0) {
        std::free(FList);
        FList = nullptr;
    } else {
        // Slots are relocatable: realloc moves them without touching reference counts.
        void* p = std::realloc(static_cast<void*>(FList), size_t(NewCapacity) * sizeof(TWideStringItem));
        if (!p)
            throw EOutOfMemory(QStringLiteral("Out of memory"));
        FList = static_cast<TWideStringItem*>(p);
    }
    FCapacity = NewCapacity;
}

void TElWideStringList::GrowCapacity()
{
    // Grows by fixed steps: 0, 16, 32 and so on up to 2048, then by 64 slots at a time.
    SetCapacity(FCapacity + (FCapacity < 2048 ? 16 : 64));
}

void TElWideStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

void TElWideStringList::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

void TElWideStringList::Changing()
{
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(this);
}

std::int64_t TElWideStringList::Add(const QString& S)
{
    std::int64_t index;
    if (!FSorted) {
        index = FCount;
    } else if (Find(S, index)) {
        // The text is already present. dupIgnore returns the index of the existing line, dupError
        // leaves through the throw in ListError and so doesn't run into the next case, and
        // dupAccept goes on to insert at the index set by Find.
        switch (FDuplicates) {
        case dupIgnore:
            return index;
        case dupError:
            ListError(QStringLiteral("String list does not allow duplicates"), 0);
        case dupAccept:
            break;
        }
    }
    // Calls InsertItem directly, because Insert refuses a sorted list. If Find reports no match,
    // its index is used as the place that keeps the order.
    InsertItem(index, S);
    return index;
}

void TElWideStringList::Insert(std::int64_t Index, const QString& S)
{
    if (FSorted)
        ListError(kSortedMsg, 0);
    // Index may equal FCount, which appends; this is why the range is tested here and not as for
    // an existing line.
    if (Index < 0 || Index > FCount)
        ListError(kIndexMsg, Index);
    InsertItem(Index, S);
}

void TElWideStringList::InsertItem(std::int64_t Index, const QString& S)
{
    Changing();
    if (FCount == FCapacity)
        GrowCapacity();
    if (Index < FCount)
        std::memmove(static_cast<void*>(FList + Index + 1), static_cast<const void*>(FList + Index),
                     size_t(FCount - Index) * sizeof(TWideStringItem));
    // Constructed in place, not assigned. After the shift the slot still holds the bytes of the
    // item that moved up, and an assignment would release a string that now belongs to the next
    // slot.
    new (FList + Index) TWideStringItem{S, nullptr};
    ++FCount;
    Changed();
}

void TElWideStringList::Delete(std::int64_t Index)
{
    CheckIndex(Index);
    Changing();
    TObject* obj = FList[Index].FObject;
    // Unlinked before the delete, so a destructor that looks at this list finds no pointer to the
    // dying object.
    FList[Index].FObject = nullptr;
    delete obj;
    // The string is released before the following slots are moved over it as raw bytes. The last
    // slot then keeps stale bytes, but it lies beyond the lowered FCount and is not destroyed
    // again.
    FList[Index].~TWideStringItem();
    --FCount;
    if (Index < FCount)
        std::memmove(static_cast<void*>(FList + Index), static_cast<const void*>(FList + Index + 1),
                     size_t(FCount - Index) * sizeof(TWideStringItem));
    Changed();
}

void TElWideStringList::Clear()
{
    // An empty list returns without notifying and keeps any capacity it has reserved.
    if (FCount == 0)
        return;
    Changing();
    // Objects are freed from the last line to the first while the strings are still alive, so a
    // destructor can still read the lines. The strings go in a second pass.
    for (std::int64_t i = FCount - 1; i >= 0; --i) {
        TObject* obj = FList[i].FObject;
        FList[i].FObject = nullptr;
        delete obj;
    }
    for (std::int64_t i = 0; i < FCount; ++i)
        FList[i].~TWideStringItem();
    // Must be 0 before SetCapacity, which would otherwise raise the request back to the number of
    // lines and keep the block.
    FCount = 0;
    SetCapacity(0);
    Changed();
}

void TElWideStringList::Exchange(std::int64_t Index1, std::int64_t Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    ExchangeItems(Index1, Index2);
    Changed();
}

void TElWideStringList::ExchangeItems(std::int64_t Index1, std::int64_t Index2) noexcept
{
    if (Index1 == Index2)
        return;
    // Swaps raw bytes through a buffer, without running constructors or touching reference counts.
    // That keeps sorting cheap and lets the function be noexcept.
    alignas(TWideStringItem) unsigned char tmp[sizeof(TWideStringItem)];
    std::memcpy(tmp, static_cast<const void*>(FList + Index1), sizeof(TWideStringItem));
    std::memcpy(static_cast<void*>(FList + Index1), static_cast<const void*>(FList + Index2), sizeof(TWideStringItem));
    std::memcpy(static_cast<void*>(FList + Index2), tmp, sizeof(TWideStringItem));
}

std::int64_t TElWideStringList::IndexOf(const QString& S) const
{
    // The unsorted scan needs exact equality, while the sorted path accepts what the binary search
    // counts as a match.
    if (!FSorted) {
        for (std::int64_t i = 0; i < FCount; ++i)
            if (FList[i].FString == S)
                return i;
        return -1;
    }
    std::int64_t index;
    return Find(S, index) ? index : -1;
}

void TElWideStringList::Move(std::int64_t CurIndex, std::int64_t NewIndex)
{
    // Refused before the line is taken out, so a sorted list keeps it.
    if (FSorted && CurIndex != NewIndex) {
        CheckIndex(CurIndex);
        ListError(kSortedMsg, 0);
    }
    TElWideStrings::Move(CurIndex, NewIndex);
}

bool TElWideStringList::Find(const QString& S, std::int64_t& Index) const
{
    return BisectFind(FCount, [this](std::int64_t i) { return QStringView(FList[i].FString); }, S, Index);
}

// Sorts the range L to R, both included. It recurses into the left part and loops on the right
// one. Compare gets indexes, not texts, and must return 0 for an item against itself, since that
// stops both scans at the pivot. Equal items may change their relative order.
void TElWideStringList::QuickSort(std::int64_t L, std::int64_t R, const TElWideStringListSortCompare& Compare)
{
    std::int64_t i;
    do {
        i = L;
        std::int64_t j = R;
        std::int64_t p = (L + R) / 2;
        do {
            while (Compare(*this, i, p) < 0)
                ++i;
            while (Compare(*this, j, p) > 0)
                --j;
            if (i <= j) {
                ExchangeItems(i, j);
                // The pivot index follows its item.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j)
            QuickSort(L, j, Compare);
        L = i;
    } while (i < R);
}

void TElWideStringList::CustomSort(const TElWideStringListSortCompare& Compare)
{
    // A sorted list is left alone, since another order would break its binary search. Fewer than
    // two lines need no work and send no notification.
    if (FSorted || FCount < 2)
        return;
    Changing();
    QuickSort(0, FCount - 1, Compare);
    Changed();
}

void TElWideStringList::Sort()
{
    CustomSort([](TElWideStringList& List, std::int64_t I1, std::int64_t I2) {
        return CompareStrings(List.FList[I1].FString, List.FList[I2].FString);
    });
}

void TElWideStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    // Sorting comes before the flag is set, because CustomSort does nothing on a list already
    // marked as sorted. Switching the flag off leaves the lines in their current order.
    if (Value)
        Sort();
    FSorted = Value;
}
