// Memory INI, any-length profile INI and the UTF-16 profile INI under a lock.
#include "MemIni.h"

#include "FileWrites.h"

#include "platform/IniText.h"
#include "platform/ProfileIni.h"
#include "platform/WideChars.h"

#include <QFile>
#include <QIODevice>
#include <QMutexLocker>

namespace {

using QvIniDetail::api;
using IniText::TrimControls;

// The byte order mark for a code page: UTF-16 little endian, UTF-16 big endian or UTF-8. Other
// code pages get an empty array, so Load strips nothing and FileBytes puts nothing in front.
QByteArray bomOf(int codePage) {
    switch (codePage) {
    case 1200: return QByteArray("\xFF\xFE", 2);
    case 1201: return QByteArray("\xFE\xFF", 2);
    case 65001: return QByteArray("\xEF\xBB\xBF", 3);
    default: return {};
    }
}

// Reads a value through the profile functions with a buffer that grows while the value fills it exactly.
QString readGrowing(const QString& file, const QString& section, const QString& ident, const QString& def,
                    std::uint32_t first, std::uint32_t step) {
    // A write handed to the writer thread may not have reached the disk yet; reading before it
    // lands would return the old value.
    QvFileWrites::WaitFor(file);
    std::uint32_t size = first;
    for (;;) {
        // The filler must not be zero: the test below reads a zero in the last cell as a
        // terminator the call wrote there.
        std::vector<char16_t> buf(size, u'\xFFFF');
        const std::uint32_t n = GetPrivateProfileStringW(api(section), api(ident), api(def), buf.data(), size, file);
        // A cut value reports size - 1 units, and so does one that just fits, which costs one more
        // round. From 2048 with a step of 16384, a value of 3000 units first gives 2047, then is
        // read whole at 18432.
        if (n == size - 1 && buf[size - 1] == 0) {
            size += step;
            continue;
        }
        return ProfileUnits(buf.data(), n);
    }
}

}  // namespace

// Returns 1 for UTF-16 little endian, 2 for big endian, 3 for UTF-8 and 0 for no mark. The stream
// is left just behind a mark it found, otherwise back where it was, so the caller can read the
// text straight on.
int DetectBOM(QIODevice& Stream) {
    const qint64 left = Stream.size() - Stream.pos();
    if (left < 2) return 0;
    const qint64 start = Stream.pos();
    const QByteArray two = Stream.read(2);
    if (two == "\xFF\xFE") return 1;
    if (two == "\xFE\xFF") return 2;
    Stream.seek(start);
    // Two bytes were taken and put back, so the three-byte mark is compared from the same start;
    // with just two bytes left it cannot be there.
    if (left > 2) {
        if (Stream.read(3) == "\xEF\xBB\xBF") return 3;
        Stream.seek(start);
    }
    return 0;
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString& FileName, int CodePage, TReadMode Mode)
    : TCustomIniFile(FileName), FCodePage(CodePage), FReadMode(Mode) {
    Load();
}

// Makes names case-insensitive: "[Main]" and "[MAIN]" share one key. Names must pass through here
// before they are put into or looked up in an index.
QString TMemIniFile::NameKey(const QString& Name) { return WideChars::UpperCopy(Name); }

// The first of several equal keys owns the index entry; later ones stay in Lines and are still
// written back, but lookups do not see them. The index is filled before the move, which empties L.
void TMemIniFile::Section::Add(Line L) {
    if (!Index.contains(L.KeyUpper)) Index.insert(L.KeyUpper, int(Lines.size()));
    Lines.push_back(std::move(L));
}

// Needed after a line is removed, since Index holds positions in Lines. Going upwards keeps the
// rule of Add that the first equal key wins.
void TMemIniFile::Section::Reindex() {
    Index.clear();
    for (int i = 0; i < int(Lines.size()); ++i)
        if (!Index.contains(Lines[i].KeyUpper)) Index.insert(Lines[i].KeyUpper, i);
}

// Empties the memory only; the file keeps its text until UpdateFile or QueueUpdateFile.
void TMemIniFile::Clear() {
    FSections.clear();
    FSectionIndex.clear();
    FLastSectionIndex = -1;
    FModified = true;
    ++FChangeCount;
}

void TMemIniFile::Load() {
    FSections.clear();
    FSectionIndex.clear();
    // The remembered section is a position in the old list and must be dropped together with it.
    FLastSectionIndex = -1;
    FModified = false;
    ++FChangeCount;
    // A write of this file still queued (QueueUpdateFile) lands before the read.
    QvFileWrites::WaitFor(FFileName);
    QFile f(FFileName);
    // Without a name, or when the file cannot be opened, the object simply stays empty and
    // unmodified.
    if (FFileName.isEmpty() || !f.open(QIODevice::ReadOnly)) return;
    QByteArray data = f.readAll();
    const QByteArray bom = bomOf(FCodePage);
    if (!bom.isEmpty() && data.startsWith(bom)) data.remove(0, bom.size());
    const QString text = IniText::Decode(FCodePage, data);
    data.clear();

    Section* current = nullptr;  // none before the first header and under a repeated one
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype i = start;
        while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;
        // Both forms of the line are kept: the trimmed one decides what it is, the raw one still
        // has the spaces that rmKeepValues returns.
        const QStringView raw = QStringView(text).mid(start, i - start);
        const QString line = TrimControls(raw);
        // CR LF, a lone CR and a lone LF each end one line.
        if (i < n && text[i] == u'\r') ++i;
        if (i < n && text[i] == u'\n') ++i;
        start = i;
        // Blank lines and ";" comments are not stored, so a file written back by FileBytes no
        // longer has them.
        if (line.isEmpty() || line[0] == u';') continue;
        if (line[0] == u'[' && line.back() == u']' && line.size() >= 2) {
            const QString name = TrimControls(QStringView(line).mid(1, line.size() - 2));
            const QString key = NameKey(name);
            // The first section of a name wins; the lines under a repeated header are dropped, not
            // merged.
            if (FSectionIndex.contains(key)) {
                current = nullptr;
            } else {
                FSectionIndex.insert(key, int(FSections.size()));
                FSections.push_back(Section{name, {}, {}});
                // Taken anew after each push_back, because growing the list may move the sections.
                current = &FSections.back();
            }
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            // A line without "=" is a key without a value: ValueExists finds it, ReadString
            // answers with the default, and FileBytes writes it without "=".
            current->Add(Line{line, QString(), false, NameKey(line)});
        } else {
            qsizetype ke = eq;
            while (ke > 0 && line[ke - 1].unicode() <= 0x20) --ke;
            QString value;
            // For "Name = a b" the key is "Name" either way; rmKeepValues gives the value " a b",
            // the other mode "a b". Only the first "=" divides, so a value may contain more of
            // them.
            if (FReadMode == rmKeepValues) {
                value = raw.mid(raw.indexOf(u'=') + 1).toString();
            } else {
                qsizetype vb = eq + 1;
                while (vb < line.size() && line[vb].unicode() <= 0x20) ++vb;
                value = line.mid(vb);
            }
            current->Add(Line{line.left(ke), value, true, NameKey(line.left(ke))});
        }
    }
}

// Repeated calls for the same spelling skip the upper-casing and the hash lookup. Whatever shifts
// section positions must set FLastSectionIndex to -1, as Load, Clear and EraseSection do. The
// pointer holds only until sections are added or removed.
TMemIniFile::Section* TMemIniFile::FindSection(const QString& Name) {
    if (FLastSectionIndex >= 0 && FLastSectionIndex < int(FSections.size()) && Name == FLastSectionName)
        return &FSections[FLastSectionIndex];
    auto it = FSectionIndex.constFind(NameKey(Name));
    if (it == FSectionIndex.constEnd()) return nullptr;
    FLastSectionName = Name;
    FLastSectionIndex = *it;
    return &FSections[*it];
}

const TMemIniFile::Line* TMemIniFile::FindLine(const QString& Section, const QString& Ident) {
    const auto* sec = FindSection(Section);
    if (!sec) return nullptr;
    const auto it = sec->Index.constFind(NameKey(Ident));
    return it == sec->Index.constEnd() ? nullptr : &sec->Lines[*it];
}

// Compares without regard to case and walks every line, including those without a value. An empty
// prefix matches as soon as the section has a line.
bool TMemIniFile::HasKeyWithPrefix(const QString& Section, const QString& Prefix) {
    const auto* sec = FindSection(Section);
    if (!sec) return false;
    const QString key = NameKey(Prefix);
    for (const Line& l : sec->Lines)
        if (l.KeyUpper.startsWith(key)) return true;
    return false;
}

// A key with an empty value ("Name=") returns the empty text, not Default; TMemIniFileW differs
// here.
QString TMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    const Line* l = FindLine(Section, Ident);
    return l && l->HasValue ? l->Value : Default;
}

// Creates the section and the key when they are missing; an existing key keeps its spelling and
// place. FModified is set by each call, FChangeCount rises only when the stored content changes.
void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    FModified = true;
    auto* sec = FindSection(Section);
    if (!sec) {
        // The size before push_back is the position the new section will get.
        FSectionIndex.insert(NameKey(Section), int(FSections.size()));
        FSections.push_back(TMemIniFile::Section{Section, {}, {}});
        sec = &FSections.back();
    }
    if (auto* l = const_cast<Line*>(FindLine(Section, Ident))) {
        if (l->HasValue && l->Value == Value) return;
        l->Value = Value;
        l->HasValue = true;
    } else {
        sec->Add(Line{Ident, Value, true, NameKey(Ident)});
    }
    ++FChangeCount;
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    auto* sec = FindSection(Section);
    const Line* l = FindLine(Section, Ident);
    if (!sec || !l) return;
    // The pointer's distance from the start of Lines is the line's position. Of two equal keys
    // "A=1" and "A=2" the first goes, and after Reindex the second is the one found.
    sec->Lines.erase(sec->Lines.begin() + (l - sec->Lines.data()));
    sec->Reindex();
    FModified = true;
    ++FChangeCount;
}

void TMemIniFile::EraseSection(const QString& Section) {
    auto it = FSectionIndex.constFind(NameKey(Section));
    if (it == FSectionIndex.constEnd()) return;
    // The iterator is used up here, before the index it points into is cleared. Erasing B from A,
    // B, C moves C from 2 to 1, so all positions are rebuilt.
    FSections.erase(FSections.begin() + *it);
    FLastSectionIndex = -1;
    FSectionIndex.clear();
    for (int i = 0; i < int(FSections.size()); ++i) FSectionIndex.insert(NameKey(FSections[i].Name), i);
    FModified = true;
    ++FChangeCount;
}

// The list is cleared first, so an unknown section gives an empty list. Keys come in file order,
// repeated ones each time.
void TMemIniFile::ReadSection(const QString& Section, TElWideStrings& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    if (const auto* sec = FindSection(Section))
        for (const Line& l : sec->Lines) Strings.Add(l.Key);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSections(TElWideStrings& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const auto& s : FSections) Strings.Add(s.Name);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSectionValues(const QString& Section, TElWideStrings& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    if (const auto* sec = FindSection(Section))
        for (const Line& l : sec->Lines) Strings.Add(l.HasValue ? l.Key + u'=' + l.Value : l.Key);
    Strings.EndUpdate();
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) {
    return FindLine(Section, Ident) != nullptr;
}

// Rebuilds the whole file from memory: mark, then each section with its lines and a blank line
// after it, with CR LF line ends.
QByteArray TMemIniFile::FileBytes() const {
    QString text;
    for (const auto& s : FSections) {
        text += u'[' + s.Name + QStringLiteral("]\r\n");
        for (const Line& l : s.Lines) {
            text += l.Key;
            if (l.HasValue) text += u'=' + l.Value;
            text += QStringLiteral("\r\n");
        }
        text += QStringLiteral("\r\n");
    }
    return bomOf(FCodePage) + IniText::Encode(FCodePage, text);
}

void TMemIniFile::UpdateFile() {
    // A file kept in memory only (no name) has nowhere to go.
    if (FFileName.isEmpty()) {
        FModified = false;
        return;
    }
    QvIniDetail::SaveFileAtomic(FFileName, FileBytes());
    // Reached only when the save returned; an exception from it would leave the changes marked as
    // unsaved.
    FModified = false;
}

void TMemIniFile::QueueUpdateFile(std::function<void(const QString&)> OnFailed) {
    if (FFileName.isEmpty()) {
        FModified = false;
        return;
    }
    // The bytes are made here on the calling thread, so the writer thread never touches the
    // sections. The zero means no second try.
    QvFileWrites::Queue(FFileName, FileBytes(), 0, std::move(OnFailed));
    // Cleared at the hand-over, not after the write; a failed write is reported only through
    // OnFailed, on the writer thread.
    FModified = false;
}

// Without Reload the sections stay as they are and the next update writes them to the new name;
// with it they are replaced by that file's content.
void TMemIniFile::Rename(const QString& FileName, bool Reload) {
    FFileName = FileName;
    if (Reload) Load();
}

// ---- TMemIniFileW ----

QString TMemIniFileW::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    const QString v = TMemIniFile::ReadString(Section, Ident, Default);
    return v.isEmpty() ? Default : v;
}

// The result tells whether the lookup gave any text, not whether the key exists: a missing key
// with a non-empty Default also returns true.
bool TMemIniFileW::ReadWideString(const QString& Section, const QString& Ident, const QString& Default,
                                  QString& Value) {
    const QString v = TMemIniFile::ReadString(Section, Ident, Default);
    Value = v.isEmpty() ? Default : v;
    return !v.isEmpty();
}

bool TMemIniFileW::ReadWideStringHint(const QString& Section, const QString& Ident, const QString& Default,
                                      QString& Value) {
    // The result is settled before the "&" marks go, so a value of just "&" returns true with an
    // empty Value. "&Open" becomes "Open".
    const bool r = ReadWideString(Section, Ident, Default, Value);
    Value.remove(u'&');
    return r;
}

// ---- TIniFileW ----

QString TIniFileW::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    return readGrowing(FFileName, Section, Ident, Default, 2048, 16384);
}

// Any exception, such as a buffer that cannot be allocated, ends in an empty text instead of
// Default; ReadLargeWideString then puts Default in its place and returns false.
QString TIniFileW::ReadLargeString(const QString& Section, const QString& Ident, const QString& Default) {
    try {
        return readGrowing(FFileName, Section, Ident, Default, 32768, 32768);
    } catch (...) {
        return QString();
    }
}

bool TIniFileW::ReadLargeWideString(const QString& Section, const QString& Ident, const QString& Default,
                                    QString& Value) {
    const QString v = ReadLargeString(Section, Ident, Default);
    Value = v.isEmpty() ? Default : v;
    return !v.isEmpty();
}

void TIniFileW::ReadSectionValues(const QString& Section, TElWideStrings& Strings) {
    QvIniDetail::ReadProfileSection(FFileName, Section, Strings);
}

// ---- TIniFileUTF16 ----

TIniFileUTF16::TIniFileUTF16(const QString& FileName) : TQvIniFile(FileName), FFilePath(FileName) {
    QFile f(FileName);
    // Asked before opening, because ReadWrite creates a missing file; afterwards the two errors
    // could not be told apart.
    const bool existed = f.exists();
    if (!f.open(QIODevice::ReadWrite)) {
        if (existed) throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
    }
    // From here on the file is made to start with the UTF-16 little endian mark: one that has it
    // is left alone, a new or empty one gets it, and text in another encoding is rewritten.
    const QByteArray data = f.readAll();
    if (data.startsWith("\xFF\xFE")) return;
    if (!existed || data.isEmpty()) {
        f.write("\xFF\xFE", 2);
        return;
    }
    // Closed before the save replaces the same file.
    f.close();
    QString text;
    for (const QString& line : IniText::SplitLines(IniText::DecodeDetect(data))) text += line + QStringLiteral("\r\n");
    QvIniDetail::SaveFileAtomic(FileName, QByteArray("\xFF\xFE", 2) + IniText::Encode(1200, text));
}

TIniFileUTF16::~TIniFileUTF16() { TIniFileUTF16::UpdateFile(); }

// The fixed buffer holds 2047 units and the terminator; ReadStringEx is the one for longer values.
QString TIniFileUTF16::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    QMutexLocker lock(&FLock);
    char16_t buf[2048];
    const std::uint32_t n = GetPrivateProfileStringW(api(Section), api(Ident), api(Default), buf, 2048, FFilePath);
    return ProfileUnits(buf, n);
}

QString TIniFileUTF16::ReadStringEx(const QString& Section, const QString& Ident, const QString& Default) {
    QMutexLocker lock(&FLock);
    return readGrowing(FFilePath, Section, Ident, Default, 32768, 32768);
}

// Takes no lock itself, since ReadString does. True is returned also when Value is the Default.
bool TIniFileUTF16::ReadWideString(const QString& Section, const QString& Ident, const QString& Default,
                                   QString& Value) {
    Value = ReadString(Section, Ident, Default);
    return true;
}

void TIniFileUTF16::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    QMutexLocker lock(&FLock);
    WritePrivateProfileStringW(api(Section), api(Ident), api(Value), FFilePath);
}

void TIniFileUTF16::EraseSection(const QString& Section) {
    QMutexLocker lock(&FLock);
    // In the profile functions a null key removes the whole section; a null value, as in
    // DeleteKey, removes one key.
    WritePrivateProfileStringW(api(Section), nullptr, nullptr, FFilePath);
}

void TIniFileUTF16::DeleteKey(const QString& Section, const QString& Ident) {
    QMutexLocker lock(&FLock);
    WritePrivateProfileStringW(api(Section), api(Ident), nullptr, FFilePath);
}

void TIniFileUTF16::ReadSection(const QString& Section, TElWideStrings& Strings) {
    QMutexLocker lock(&FLock);
    QvIniDetail::ReadProfileNames(FFilePath, api(Section), 8192, Strings);
}

void TIniFileUTF16::ReadSections(TElWideStrings& Strings) {
    QMutexLocker lock(&FLock);
    // A null section asks for the names of the sections instead of the keys in one.
    QvIniDetail::ReadProfileNames(FFilePath, nullptr, 8192, Strings);
}

void TIniFileUTF16::ReadSectionValues(const QString& Section, TElWideStrings& Strings) {
    QMutexLocker lock(&FLock);
    QvIniDetail::ReadProfileSection(FFileName, Section, Strings);
}

// With all three names null the profile call writes no entry; it is the documented way to flush
// the file's cached data.
void TIniFileUTF16::UpdateFile() { WritePrivateProfileStringW(nullptr, nullptr, nullptr, FFilePath); }
