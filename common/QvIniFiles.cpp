// The system's own INI unit: hashed string list, INI base, hashed in-memory INI and the profile-function INI.
#include "QvIniFiles.h"

#include "FileWrites.h"

#include "platform/IniText.h"
#include "platform/ProfileIni.h"
#include "platform/WideChars.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <bit>
#include <cmath>

// ---- TStringHash ----

TStringHash::TStringHash(std::uint32_t Size) : Buckets(Size ? Size : 1, nullptr) {}

TStringHash::~TStringHash() { Clear(); }

// Each step rotates by two bits and mixes in the next unit: for "ab", 0x61 turns into 0x184 and
// then 0x1E6, which is bucket 230 of 256. Letter case counts, so a caller that wants to ignore it
// must fold the key first.
std::uint32_t TStringHash::Hash(QStringView Key) const {
    std::uint32_t h = 0;
    for (QChar c : Key) h = std::rotl(h, 2) ^ c.unicode();
    return h;
}

// New items go to the head of their chain and no check is made for an equal key. With repeated
// keys the one added last is therefore found first.
void TStringHash::Add(const QString& Key, std::int32_t Value) {
    const std::uint32_t b = Hash(Key) % Buckets.size();
    Buckets[b] = new THashItem{Buckets[b], Key, Value};
}

void TStringHash::Clear() {
    for (THashItem*& head : Buckets) {
        while (head) {
            THashItem* next = head->Next;
            delete head;
            head = next;
        }
    }
}

// Returns the address of the pointer that leads to the item, so that Remove can unlink it without
// tracking the item before it. For an unknown key it is the address of the null pointer that ends
// the chain, never null itself.
THashItem** TStringHash::Find(const QString& Key) {
    THashItem** p = &Buckets[Hash(Key) % Buckets.size()];
    while (*p && (*p)->Key != Key) p = &(*p)->Next;
    return p;
}

// Takes out only the item a lookup would find; an older one with the same key becomes visible
// again.
void TStringHash::Remove(const QString& Key) {
    THashItem** p = Find(Key);
    if (THashItem* item = *p) {
        *p = item->Next;
        delete item;
    }
}

bool TStringHash::Modify(const QString& Key, std::int32_t Value) {
    THashItem* item = *Find(Key);
    if (!item) return false;
    item->Value = Value;
    return true;
}

// The answer -1 stands for "not found", which works because the lists store indexes from 0 up.
std::int32_t TStringHash::ValueOf(const QString& Key) const {
    for (const THashItem* p = Buckets[Hash(Key) % Buckets.size()]; p; p = p->Next)
        if (p->Key == Key) return p->Value;
    return -1;
}

// Looks up a stretch of characters that need not end in a zero. Without CaseSensitive the stored
// keys must already have A-Z lower-cased, as THashedStringList::Key does, or the hash computed
// here leads to another bucket.
std::int32_t TStringHash::PValueOf(const char16_t* Buffer, std::int64_t Length, bool CaseSensitive) const {
    if (Length < 0 || (!Buffer && Length > 0)) return -1;
    std::uint32_t h = 0;
    if (CaseSensitive) {
        h = Hash(QStringView(Buffer, Length));
    } else {
        // Same rotation as Hash, on A-Z lower-cased units, without making a string.
        for (std::int64_t i = 0; i < Length; ++i) h = std::rotl(h, 2) ^ WideChars::AsciiLower(Buffer[i]);
    }
    for (const THashItem* p = Buckets[h % Buckets.size()]; p; p = p->Next) {
        // Equal length is checked first, which also keeps the comparison below within both texts.
        if (p->Key.size() != Length) continue;
        const auto* k = reinterpret_cast<const char16_t*>(p->Key.utf16());
        std::int64_t i = 0;
        if (CaseSensitive) {
            while (i < Length && Buffer[i] == k[i]) ++i;
        } else {
            while (i < Length && (Buffer[i] == k[i] || Buffer[i] == WideChars::ToLower(k[i]) ||
                                  Buffer[i] == WideChars::ToUpper(k[i])))
                ++i;
        }
        if (i == Length) return p->Value;
    }
    return -1;
}

// ---- THashedStringList ----

THashedStringList::~THashedStringList() = default;

// This is the form in which both hashes store and look up their keys. Its folding must stay the
// same as that of PValueOf, which computes the hash without calling this.
QString THashedStringList::Key(QStringView S) const {
    QString k = S.toString();
    if (!FCaseSensitive)
        for (QChar& c : k) c = QChar(WideChars::AsciiLower(c.unicode()));
    return k;
}

// Lookups are const yet may have to build the hash. The first test avoids the lock when the hash
// is current; the second, under the lock, keeps a thread that waited from building it again. This
// covers lookups running side by side, not a change of the list during a lookup, since Changed
// takes no lock.
void THashedStringList::UpdateValueHash() const {
    if (FValueHashValid.load(std::memory_order_acquire)) return;
    std::lock_guard guard(FRebuildLock);
    if (FValueHashValid.load(std::memory_order_relaxed)) return;
    if (FValueHash) FValueHash->Clear();
    else FValueHash = std::make_unique<TStringHash>(256);
    // Indexes are added in rising order and each goes to the head of its chain, so of several
    // equal strings IndexOf answers the last.
    for (std::int64_t i = 0; i < FCount; ++i) FValueHash->Add(Key(FList[i].FString), std::int32_t(i));
    FValueHashValid.store(true, std::memory_order_release);
}

void THashedStringList::UpdateNameHash() const {
    if (FNameHashValid.load(std::memory_order_acquire)) return;
    std::lock_guard guard(FRebuildLock);
    if (FNameHashValid.load(std::memory_order_relaxed)) return;
    if (FNameHash) FNameHash->Clear();
    else FNameHash = std::make_unique<TStringHash>(256);
    for (std::int64_t i = 0; i < FCount; ++i) {
        const QString& s = FList[i].FString;
        const qsizetype eq = s.indexOf(u'=');
        // Lines without "=" get no entry, so IndexOfName does not find a bare key. A line such as
        // "=x" is stored under the empty name. Of repeated names the last line is found.
        if (eq >= 0) FNameHash->Add(Key(QStringView(s).left(eq)), std::int32_t(i));
    }
    FNameHashValid.store(true, std::memory_order_release);
}

std::int64_t THashedStringList::IndexOf(const QString& S) const {
    UpdateValueHash();
    return FValueHash->ValueOf(Key(S));
}

std::int64_t THashedStringList::IndexOfName(const QString& Name) const {
    UpdateNameHash();
    return FNameHash->ValueOf(Key(Name));
}

std::int64_t THashedStringList::PIndexOf(const char16_t* Buffer, std::int64_t Length) const {
    UpdateValueHash();
    return FValueHash->PValueOf(Buffer, Length, FCaseSensitive);
}

// Both hashes are only marked stale; the next lookup that needs one rebuilds it, so a run of
// changes costs one rebuild rather than one per change.
void THashedStringList::Changed() {
    TElWideStringList::Changed();
    FValueHashValid.store(false, std::memory_order_release);
    FNameHashValid.store(false, std::memory_order_release);
}

namespace {
// The result points into s and must not outlive it, so s may not be a temporary that ends before
// the view is used.
QStringView QvHashedNameOf(const QString& s) {
    const qsizetype eq = s.indexOf(u'=');
    return eq < 0 ? QStringView() : QStringView(s).left(eq);
}
}  // namespace

// Replaces a line without losing the name hash when the name stays the same: "Size=1" to "size=2"
// keeps it while case is ignored, since index and folded name are unchanged. The test has to run
// before Put, which overwrites the old line. Without this shortcut, each write of a setting would
// make the next lookup rehash the section.
void THashedStringList::PutKeepingNames(std::int64_t Index, const QString& S) {
    const bool keep = FNameHashValid.load(std::memory_order_acquire) && Index >= 0 && Index < FCount &&
                      FList[Index].FString.contains(u'=') && S.contains(u'=') &&
                      Key(QvHashedNameOf(FList[Index].FString)) == Key(QvHashedNameOf(S));
    Put(Index, S);
    // Only the name hash is declared current again; the value hash holds the old text and must be
    // rebuilt. Inside an update bracket the flag is left alone and the next lookup decides.
    if (keep && FUpdateCount == 0) FNameHashValid.store(true, std::memory_order_release);
}

// Appends a line and extends the name hash by just that entry: "b=2" landing at index 5 adds "b"
// with the value 5. A sorted list is excluded because an insertion can shift the indexes already
// stored, and a name already present is left to a rebuild. A line without "=" needs no entry, so
// the hash simply stays valid.
std::int64_t THashedStringList::AddKeepingNames(const QString& S) {
    const bool hasName = S.contains(u'=');
    const QString key = hasName ? Key(QvHashedNameOf(S)) : QString();
    const bool keep = FNameHashValid.load(std::memory_order_acquire) && !FSorted &&
                      (!hasName || FNameHash->ValueOf(key) < 0);
    const std::int64_t i = Add(S);
    if (keep && FUpdateCount == 0) {
        // The entry is added before the flag is set, in the same order as in a rebuild, so that a
        // thread that sees the flag also sees the entry.
        std::lock_guard guard(FRebuildLock);
        if (hasName) FNameHash->Add(key, std::int32_t(i));
        FNameHashValid.store(true, std::memory_order_release);
    }
    return i;
}

// The stored keys were folded under the old rule, so neither hash can be used after the switch.
void THashedStringList::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    FValueHashValid.store(false, std::memory_order_release);
    FNameHashValid.store(false, std::memory_order_release);
}

// ---- helpers ----

namespace {

using QvIniDetail::api;

// Closes an update bracket also when an exception passes.
struct Update {
    explicit Update(TElWideStrings& S) : s(S) { s.BeginUpdate(); }
    ~Update() { s.EndUpdate(); }
    TElWideStrings& s;
};

// Day zero of TDateTime, which counts days with the time of day as the fraction: 1.5 is noon on
// 1899-12-31.
const QDateTime& epoch() {
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return e;
}

// Date and time are relabelled as UTC without converting them, so every day has 86400000
// milliseconds and daylight saving cannot shift the result. 1900-01-01 06:00 gives 2.25.
TDateTime toDateTime(const QDateTime& dt) {
    return double(epoch().msecsTo(QDateTime(dt.date(), dt.time(), Qt::UTC))) / 86400000.0;
}

// Rounds to the nearest millisecond because most times of day have no exact binary fraction;
// cutting off instead could turn a full second into the one before it.
QDateTime fromDateTime(TDateTime v) {
    return epoch().addMSecs(static_cast<qint64>(std::llround(v * 86400000.0)));
}

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Text that is empty or does not fit the format gives def. With timeOnly the result is just the
// fraction of a day, so "18:00:00" gives 0.75; a text with only a date gives a whole number.
TDateTime parseDateTime(const QString& text, const QString& format, TDateTime def, bool timeOnly) {
    if (text.isEmpty()) return def;
    if (timeOnly) {
        const QTime t = QTime::fromString(text, format);
        return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : def;
    }
    QDateTime dt = QDateTime::fromString(text, format);
    if (!dt.isValid()) return def;
    return toDateTime(dt);
}

}  // namespace

namespace QvIniDetail {

// Replaces the content of Strings with the pieces between zero characters. Two zeros in a row
// produce an empty string.
void AddZeroSeparated(const char16_t* Buffer, std::uint32_t Length, TElWideStrings& Strings) {
    Update u(Strings);
    Strings.Clear();
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < Length; ++i) {
        if (Buffer[i] == 0) {
            Strings.Add(ProfileUnits(Buffer + start, i - start));
            start = i + 1;
        }
    }
    // The last piece may come without its zero inside Length: "a", zero, "b" with Length 3 still
    // gives both names.
    if (start < Length) Strings.Add(ProfileUnits(Buffer + start, Length - start));
}

// A null Section asks for the names of the sections, a given one for the names of its keys. There
// is one call with a buffer of fixed size, so BufferSize limits how much can be listed.
void ReadProfileNames(const QString& FileName, const char16_t* Section, std::uint32_t BufferSize,
                      TElWideStrings& Strings) {
    // A write of this file may still be queued for the writer thread; without the wait the old
    // content would be read.
    QvFileWrites::WaitFor(FileName);
    std::vector<char16_t> buf(BufferSize);
    const std::uint32_t n = GetPrivateProfileStringW(Section, nullptr, nullptr, buf.data(), BufferSize, FileName);
    AddZeroSeparated(buf.data(), n, Strings);
}

void ReadProfileSection(const QString& FileName, const QString& Section, TElWideStrings& Strings) {
    QvFileWrites::WaitFor(FileName);
    std::uint32_t size = 4096;
    std::vector<char16_t> buf(size);
    std::uint32_t n = GetPrivateProfileSectionW(api(Section), buf.data(), size, FileName);
    // A result of size - 2 is how the profile functions report a buffer that was too small. The
    // size then grows fourfold, from 4096 to 16384 to 65536, until the answer is smaller than that
    // mark; a section that just fits is read once more.
    while (n >= size - 2) {
        size *= 4;
        buf.assign(size, 0);
        n = GetPrivateProfileSectionW(api(Section), buf.data(), size, FileName);
    }
    AddZeroSeparated(buf.data(), n, Strings);
}

void SaveFileAtomic(const QString& FileName, const QByteArray& Data) {
    // A write of the same file still queued for the writer thread would land after this one.
    QvFileWrites::WaitFor(FileName);
    // A save that changes nothing leaves the file alone: the commit's flush to the disk can take a loaded disk a
    // third of a second, and the window thread saves the settings and profiles at every dialog's close.
    {
        QFile current(FileName);
        // The size is compared first, so a file of another length is not read at all. A missing
        // file has size 0 but cannot be opened, so even empty Data goes on to create it.
        if (current.size() == Data.size() && current.open(QIODevice::ReadOnly) && current.readAll() == Data) return;
    }
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(Data) != Data.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

}  // namespace QvIniDetail

// ---- TCustomIniFile ----

std::int32_t TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, std::int32_t Default) {
    // The empty default makes a missing key and an empty value alike: neither converts, and both
    // give Default.
    const QString s = ReadString(Section, Ident, QString());
    bool ok = false;
    // Hexadecimal after "0x" (either case) or "$", as the class library's integer conversion reads it.
    const int hexStart = s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X') ? 2
                         : s.size() > 1 && s[0] == u'$'                                   ? 1
                                                                                           : 0;
    if (hexStart > 0) {
        // Read as unsigned so that all 32 bits are accepted: "$FFFFFFFF" gives -1 and "0x10" gives
        // 16. More than 32 bits fails and gives Default.
        const quint32 v = QStringView(s).mid(hexStart).toUInt(&ok, 16);
        return ok ? std::int32_t(v) : Default;
    }
    // The base is fixed at 10, so a leading zero does not mean octal: "010" is 10.
    const std::int32_t v = s.toInt(&ok, 10);
    return ok ? v : Default;
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, std::int32_t Value) {
    WriteString(Section, Ident, QString::number(Value));
}

// Any integer other than 0 is true. A text such as "yes" is no integer and gives Default.
bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Decodes the hex text into Value at its current position.
std::int64_t TCustomIniFile::ReadBinaryStream(const QString& Section, const QString& Name, QIODevice& Value) {
    const QString text = ReadString(Section, Name, QString());
    if (text.isEmpty()) return 0;
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    const qint64 pos = Value.pos();
    Value.write(bytes);
    // Going back to the start position lets the caller read the data at once. The count returned
    // runs from there to the end of the device, so it equals the decoded size only when nothing
    // longer stood there before.
    Value.seek(pos);
    return Value.size() - pos;
}

// Stores what lies between the device's position and its end, two hex digits per byte: 0A FF
// becomes "0AFF". The read moves the position, so a second call would store nothing unless the
// caller seeks back.
void TCustomIniFile::WriteBinaryStream(const QString& Section, const QString& Name, QIODevice& Value) {
    const QByteArray bytes = Value.read(Value.size() - Value.pos());
    WriteString(Section, Name, QString::fromLatin1(bytes.toHex().toUpper()));
}

TDateTime TCustomIniFile::ReadDate(const QString& Section, const QString& Name, TDateTime Default) {
    return parseDateTime(ReadString(Section, Name, QString()), kDateFormat, Default, false);
}

TDateTime TCustomIniFile::ReadDateTime(const QString& Section, const QString& Name, TDateTime Default) {
    return parseDateTime(ReadString(Section, Name, QString()), kDateTimeFormat, Default, false);
}

TDateTime TCustomIniFile::ReadTime(const QString& Section, const QString& Name, TDateTime Default) {
    return parseDateTime(ReadString(Section, Name, QString()), kTimeFormat, Default, true);
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Name, double Default) {
    const QString s = ReadString(Section, Name, QString());
    if (s.isEmpty()) return Default;
    bool ok = false;
    // The conversion takes a point as the decimal sign whatever the locale, which matches what
    // WriteFloat stores.
    const double v = s.trimmed().toDouble(&ok);
    return ok ? v : Default;
}

void TCustomIniFile::WriteDate(const QString& Section, const QString& Name, TDateTime Value) {
    WriteString(Section, Name, fromDateTime(Value).date().toString(kDateFormat));
}

// The format ends at the seconds, so milliseconds are lost on the way through the file.
void TCustomIniFile::WriteDateTime(const QString& Section, const QString& Name, TDateTime Value) {
    WriteString(Section, Name, fromDateTime(Value).toString(kDateTimeFormat));
}

void TCustomIniFile::WriteTime(const QString& Section, const QString& Name, TDateTime Value) {
    WriteString(Section, Name, fromDateTime(Value).time().toString(kTimeFormat));
}

void TCustomIniFile::WriteFloat(const QString& Section, const QString& Name, double Value) {
    // Seventeen significant digits are enough to get every double back exactly, at the price of
    // texts such as 0.10000000000000001 for 0.1.
    WriteString(Section, Name, QString::number(Value, 'g', 17));
}

void TCustomIniFile::ReadSections(const QString& Prefix, TElWideStrings& Strings) {
    ReadSections(Strings);
    Update u(Strings);
    // Runs from the end so that a deletion does not move the entries still to be looked at. An
    // empty Prefix keeps every section.
    for (std::int64_t i = Strings.Count() - 1; i >= 0; --i) {
        const QString s = Strings.Get(i);
        bool keep = s.size() >= Prefix.size();
        for (qsizetype k = 0; keep && k < Prefix.size(); ++k)
            keep = WideChars::AsciiLower(s[k].unicode()) == WideChars::AsciiLower(Prefix[k].unicode());
        if (!keep) Strings.Delete(i);
    }
}

// Works through the virtual ReadSection and so suits every derived class, but lists all key names
// of the section for each question. A key with an empty value counts as existing.
bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident) {
    TElWideStringList names;
    ReadSection(Section, names);
    for (std::int64_t i = 0; i < names.Count(); ++i)
        if (names.Get(i).compare(Ident, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A section counts only when it yields at least one key name; a bare header without lines answers
// false.
bool TCustomIniFile::SectionExists(const QString& Section) {
    TElWideStringList names;
    ReadSection(Section, names);
    return names.Count() > 0;
}

// ---- TQvMemIniFile ----

TQvMemIniFile::TQvMemIniFile(const QString& FileName) : TCustomIniFile(FileName) { LoadValues(); }

TQvMemIniFile::~TQvMemIniFile() { Clear(); }

// A file that is missing or cannot be opened, or an empty file name, gives an empty INI and no
// exception. Either way the content held before is discarded.
void TQvMemIniFile::LoadValues() {
    QFile f(FFileName);
    if (!FFileName.isEmpty() && f.exists() && f.open(QIODevice::ReadOnly)) {
        TElWideStringList lines;
        for (const QString& l : IniText::SplitLines(IniText::DecodeDetect(f.readAll()))) lines.Add(l);
        SetStrings(lines);
    } else {
        Clear();
    }
}

void TQvMemIniFile::Clear() { FSections.Clear(); }

// The result belongs to FSections and must not be used after the section is erased or the INI
// cleared. The cast relies on AddSection attaching nothing but THashedStringList objects.
THashedStringList* TQvMemIniFile::Section(const QString& Name) const {
    const std::int64_t i = FSections.IndexOf(Name);
    return i < 0 ? nullptr : static_cast<THashedStringList*>(FSections.GetObject(i));
}

// Passes the new list to FSections, which frees it with its entry. The case rule has to be set
// here because SetCaseSensitive reaches only the sections that exist at that moment.
THashedStringList* TQvMemIniFile::AddSection(const QString& Name) {
    auto* lines = new THashedStringList;
    lines->SetCaseSensitive(FCaseSensitive);
    FSections.AddObject(Name, lines);
    return lines;
}


void TQvMemIniFile::SetStrings(const TElWideStrings& List) {
    Clear();
    // Stays null until the first header, so lines before it are dropped.
    THashedStringList* current = nullptr;
    for (std::int64_t i = 0; i < List.Count(); ++i) {
        const QString s = List.Get(i);
        // Only the very first character is tested, so " ;x=1" with a leading blank is a key and
        // not a comment; GetStrings counts on this.
        if (s.isEmpty() || s[0] == u';') continue;
        if (s[0] == u'[' && s.back() == u']' && s.size() >= 2) {
            current = AddSection(IniText::TrimControls(s.mid(1, s.size() - 2)));
        } else if (current) {
            // The name is trimmed and the value is kept as written: " a = b" is stored as "a= b".
            // ReadString depends on the trimmed name when it cuts the value out by length.
            const qsizetype eq = s.indexOf(u'=');
            if (eq < 0) current->Add(s);
            else current->Add(s.left(eq).trimmed() + u'=' + s.mid(eq + 1));
        }
    }
}

// Appends to List without clearing it, so a caller that wants only this content passes an empty
// list.
void TQvMemIniFile::GetStrings(TElWideStrings& List) const {
    Update u(List);
    for (std::int64_t i = 0; i < FSections.Count(); ++i) {
        List.Add(u'[' + FSections.Get(i) + u']');
        const auto* lines = static_cast<const THashedStringList*>(FSections.GetObject(i));
        for (std::int64_t j = 0; j < lines->Count(); ++j) {
            // A key whose trimmed name starts with ";" (or whose line looks like a section header) would read back
            // as a comment or a section and be lost at the next save: a leading blank keeps it a key, since names
            // are read trimmed.
            const QString line = lines->Get(j);
            const bool misreads = !line.isEmpty() && (line[0] == u';' || (line[0] == u'[' && line.back() == u']'));
            List.Add(misreads ? u' ' + line : line);
        }
        // The empty line between sections is for the layout only; SetStrings skips it, so it does
        // not pile up over repeated saves.
        List.Add(QString());
    }
}

void TQvMemIniFile::UpdateFile() {
    TElWideStringList list;
    GetStrings(list);
    // Written as UTF-16 LE with its mark, whatever encoding the file was loaded in.
    QvIniDetail::SaveFileAtomic(FFileName, QByteArray("\xFF\xFE", 2) + IniText::Encode(1200, list.Text()));
}

QString TQvMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    if (const THashedStringList* lines = this->Section(Section)) {
        const std::int64_t i = lines->IndexOfName(Ident);
        // The stored name has the same length as Ident, since folding A-Z changes no length, so
        // the value begins one past it: for "Size" and the line "size=12", mid(5) is "12". A
        // stored empty value is returned as empty, not as Default.
        if (i >= 0) return lines->Get(i).mid(Ident.size() + 1);
    }
    return Default;
}

// Creates the section when it is missing. The KeepingNames calls spare the name hash, so
// alternating reads and writes do not rehash the section each time.
void TQvMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    THashedStringList* lines = this->Section(Section);
    if (!lines) lines = AddSection(Section);
    const QString line = Ident + u'=' + Value;
    const std::int64_t i = lines->IndexOfName(Ident);
    if (i >= 0) lines->PutKeepingNames(i, line);
    else lines->AddKeepingNames(line);
}

void TQvMemIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    if (THashedStringList* lines = this->Section(Section)) {
        const std::int64_t i = lines->IndexOfName(Ident);
        // Removes just the line the lookup found; if the key is repeated, the next lookup finds an
        // earlier line.
        if (i >= 0) lines->Delete(i);
    }
}

void TQvMemIniFile::EraseSection(const QString& Section) {
    const std::int64_t i = FSections.IndexOf(Section);
    if (i >= 0) FSections.Delete(i);  // the list frees the section's lines
}

void TQvMemIniFile::ReadSection(const QString& Section, TElWideStrings& Strings) {
    ReadSectionNames(Section, Strings, false);
}

void TQvMemIniFile::ReadSectionNames(const QString& Section, TElWideStrings& Strings, bool AddToList) {
    Update u(Strings);
    if (!AddToList) Strings.Clear();
    if (const THashedStringList* lines = this->Section(Section))
        for (std::int64_t j = 0; j < lines->Count(); ++j) Strings.Add(lines->GetName(j));
}

void TQvMemIniFile::ReadSections(TElWideStrings& Strings) {
    Update u(Strings);
    Strings.Clear();
    for (std::int64_t i = 0; i < FSections.Count(); ++i) Strings.Add(FSections.Get(i));
}

void TQvMemIniFile::ReadSectionValues(const QString& Section, TElWideStrings& Strings) {
    Update u(Strings);
    Strings.Clear();
    if (const THashedStringList* lines = this->Section(Section))
        for (std::int64_t j = 0; j < lines->Count(); ++j) Strings.Add(lines->Get(j));
}

void TQvMemIniFile::RenameSection(const QString& OldName, const QString& NewName) {
    const std::int64_t i = FSections.IndexOf(OldName);
    if (i >= 0) FSections.Put(i, NewName);
}

// Replaces the whole section, which is built anew rather than edited in place. Lines starting with
// ";" are left out. With AddKey every line gets the same key, so "x" is stored as "1=x", and the
// lines can only be told apart by listing the section.
void TQvMemIniFile::SetSection(const QString& Section, const TElWideStrings& List, bool AddKey) {
    EraseSection(Section);
    THashedStringList* lines = AddSection(IniText::TrimControls(Section));
    for (std::int64_t i = 0; i < List.Count(); ++i) {
        const QString s = List.Get(i);
        if (!s.isEmpty() && s[0] == u';') continue;
        lines->Add(AddKey ? QStringLiteral("1=") + s : s);
    }
}

void TQvMemIniFile::SortSection(const QString& Section) {
    const THashedStringList* lines = this->Section(Section);
    if (!lines) return;
    TElWideStringList sorted;
    // The lines are copied first because EraseSection frees the list they come from. Sorting works
    // on whole lines, name and value together.
    for (std::int64_t j = 0; j < lines->Count(); ++j) sorted.Add(lines->Get(j));
    sorted.Sort();
    // Lines go back whole, so that repeated keys and lines without "=" survive the sort.
    EraseSection(Section);
    THashedStringList* fresh = AddSection(Section);
    for (std::int64_t j = 0; j < sorted.Count(); ++j) fresh->Add(sorted.Get(j));
}

// Index is the line's position within the section. The first line and an index out of range change
// nothing.
void TQvMemIniFile::MoveSectionUp(const QString& Section, std::int64_t Index) {
    THashedStringList* lines = this->Section(Section);
    if (lines && Index > 0 && Index < lines->Count()) lines->Exchange(Index, Index - 1);
}

void TQvMemIniFile::MoveSectionDown(const QString& Section, std::int64_t Index) {
    THashedStringList* lines = this->Section(Section);
    if (lines && Index >= 0 && Index < lines->Count() - 1) lines->Exchange(Index, Index + 1);
}

// Without Reload the content stays and the next UpdateFile writes it under the new name. With
// Reload it is replaced by that file's content, and changes not yet saved are lost.
void TQvMemIniFile::Rename(const QString& FileName, bool Reload) {
    FFileName = FileName;
    if (Reload) LoadValues();
}

// The rule applies to the section names and to the keys of every section, so all the lists have to
// be switched together.
void TQvMemIniFile::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    FSections.SetCaseSensitive(Value);
    for (std::int64_t i = 0; i < FSections.Count(); ++i)
        static_cast<THashedStringList*>(FSections.GetObject(i))->SetCaseSensitive(Value);
}

// ---- TQvIniFile ----

TQvIniFile::~TQvIniFile() { TQvIniFile::UpdateFile(); }

// One call with a fixed buffer, so the value is cut when it does not fit in 2048 units with its
// closing zero; TIniFileW is the class for longer ones.
QString TQvIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    char16_t buf[2048];
    const std::uint32_t n = GetPrivateProfileStringW(api(Section), api(Ident), api(Default), buf, 2048, FFileName);
    return ProfileUnits(buf, n);
}

void TQvIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    if (!WritePrivateProfileStringW(api(Section), api(Ident), api(Value), FFileName))
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
}

void TQvIniFile::ReadSections(TElWideStrings& Strings) {
    QvIniDetail::ReadProfileNames(FFileName, nullptr, 8192, Strings);
}

void TQvIniFile::ReadSection(const QString& Section, TElWideStrings& Strings) {
    QvIniDetail::ReadProfileNames(FFileName, api(Section), 32000, Strings);
}

void TQvIniFile::ReadSectionValues(const QString& Section, TElWideStrings& Strings) {
    QvIniDetail::ReadProfileSection(FFileName, Section, Strings);
}

void TQvIniFile::EraseSection(const QString& Section) {
    // A null key tells the profile function to remove the section with all its lines.
    if (!WritePrivateProfileStringW(api(Section), nullptr, nullptr, FFileName))
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
}

void TQvIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    // A null value removes this key alone. Unlike in WriteString and EraseSection, the result is
    // not turned into an exception.
    WritePrivateProfileStringW(api(Section), api(Ident), nullptr, FFileName);
}

// With all three texts null the call changes no entry and only flushes the cached profile. The
// destructor names this version explicitly, since an override in a derived class is out of reach
// by then.
void TQvIniFile::UpdateFile() { WritePrivateProfileStringW(nullptr, nullptr, nullptr, FFileName); }
