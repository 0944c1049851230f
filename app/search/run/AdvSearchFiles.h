// The file side of a search run over a project or folder trees: which names are taken (masks, binary extensions,
// hidden entries), listing a folder tree once, reading and decoding a file, encoding a replaced text back into its
// own kind (only when nothing would be lost), and backups. No threads and no editors here.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace AdvSearchFiles {

// The kinds a file is read in; the numbers are those the run reports.
enum TFileKind { fkNone = 0, fkAnsi = 1, fkUtf8 = 2, fkUtf16LE = 3, fkUtf16BE = 4 };

// The file-type box of a run: one mask ("*.txt") matched against the whole name, or several masks separated by
// ";" or "," of which only the extensions count. Case is ignored; "*.*" takes every name, with or without a dot.
class TFileTypeFilter {
public:
    // extensionTestOnly: the project form, where even a single mask is read as an extension list.
    explicit TFileTypeFilter(const QString& fileTypes, bool extensionTestOnly = false);
    bool Accepts(QStringView fileName) const;

private:
    QString FMask;      // the name mask; empty: every name
    QString FList;      // lower-case extension list; empty: no extension test
    bool FExtensionTest = false;
    bool FListTakesAll = false;
};

// "*" and "?" wildcards over the whole name, no case; "*.*" matches every name.
bool MatchesMask(QStringView name, QStringView mask);
// The lower-case extension (with its dot) occurs in list followed by a blank, ",", ";" or the end; a "?" of the list
// stands for any one character of the extension.
bool ExtensionInList(QStringView extension, QStringView list);
// The file's extension with its dot, lower case; empty without one.
QString LowerExtension(QStringView fileName);
// Archives, programs, images and fonts: never read by a project or folder run.
bool IsBinaryExtension(QStringView fileName);
// Hidden entries: names beginning with ".".
inline bool IsHiddenName(QStringView name) { return name.startsWith(u'.'); }

// One folder tree listed once, in the order the file system gives, subfolders depth first where they are listed.
// Symbolic links are passed over (no loops, nothing outside the tree), as are hidden entries and files the filter
// or the binary extensions refuse.
struct TFolderListing {
    QStringList Files;       // full paths, in walk order
    int Folders = 1;         // the folder itself and every subfolder listed
};
TFolderListing ListFolder(const QString& folder, const TFileTypeFilter& filter, bool subFolders,
                          const std::atomic<bool>* aborted = nullptr);
// The same walk handing each file to onFile as it is found (so a run can search while the rest is listed); gives the
// count of folders listed. readers: threads that read folders ahead of the walk (0: the calling thread reads each
// folder when it gets there); the files come in the same order either way, on the calling thread.
int ListFolderEach(const QString& folder, const TFileTypeFilter& filter, bool subFolders,
                   const std::atomic<bool>* aborted, const std::function<void(QString&&)>& onFile, int readers = 0);

// A listed folder as its files are opened again: its descriptor, kept open while any of its listed files wants it
// (none once a bound of open folders is reached: then its files are opened by their full paths), and the names of
// its files in the system's bytes, so a searcher opens a file without walking its path or encoding its name again.
class TListedFolderHandle {
public:
    explicit TListedFolderHandle(QByteArray path) : FPath(std::move(path)) {}
    ~TListedFolderHandle();
    TListedFolderHandle(const TListedFolderHandle&) = delete;
    TListedFolderHandle& operator=(const TListedFolderHandle&) = delete;
    int Fd() const { return FFd; }
    const QByteArray& Path() const { return FPath; }  // ends with "/"
    const char* Name(int at) const { return FNames.constData() + at; }
    // The lister's side, before any file of the folder is handed out.
    bool Keep(int fd);  // false: the bound is reached, fd stays the caller's
    int AddName(const char* name);
    // Folders kept open by all listings of the process at most: half the descriptors the process may open.
    static int Bound();

private:
    int FFd = -1;
    QByteArray FPath, FNames;  // names back to back, each with its NUL
};
struct TListedFile {
    QString Path;  // the full path, decoded
    std::shared_ptr<const TListedFolderHandle> Folder;
    int NameAt = 0;  // the name's place in the folder's names
};
// The same walk giving each file with its folder's handle.
int ListFolderEach(const QString& folder, const TFileTypeFilter& filter, bool subFolders,
                   const std::atomic<bool>* aborted, const std::function<void(TListedFile&&)>& onFile, int readers = 0);

// A whole file's bytes: mapped when very large, otherwise read in one block into a buffer kept for the next file.
class TFileBytes {
public:
    TFileBytes() = default;
    ~TFileBytes();
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;
    // false with Error set when the file cannot be opened or read, or is not a regular file.
    bool Load(const QString& path);
    // A file a listing found regular, opened from its folder's handle. Its size is asked for only when the first
    // read fills the kept buffer (a shorter read of a regular file is its end); checkKind: asked for anyway, so a
    // file that is no longer regular is refused, as Load(path) does.
    bool Load(const TListedFolderHandle& folder, int nameAt, bool checkKind);
    const char* Data() const { return FData; }
    qsizetype Size() const { return FSize; }
    QByteArrayView View() const { return {FData, FSize}; }
    const QString& Error() const { return FError; }

private:
    void Release();
    bool ReadOpened(int fd, bool checkKind);
    const char* FData = nullptr;
    qsizetype FSize = 0;
    void* FMap = nullptr;
    QByteArray FBuffer;  // its size is what a read may fill: kept from file to file
    QByteArray FPath;    // the full path of a file whose folder is not kept open
    QString FError;
};

// The kind and mark a file's bytes decide (the first bytes, then well-formed UTF-8 in the first 50,000 bytes).
struct TFileFormat {
    TFileKind Kind = fkNone;
    bool Bom = false;
    qsizetype Skip = 0;   // bytes of the mark
};
TFileFormat DetectFormat(QByteArrayView bytes);
// Binary as grep and ripgrep decide: a NUL byte in the first block, unless the block is UTF-16 or UTF-32 (by its
// mark or by where its zero bytes stand).
constexpr qsizetype kBinaryTestBlock = 32768;
bool IsBinaryData(QByteArrayView bytes);

// The text of the bytes in their kind (line breaks as they are). UTF-16: an odd last byte is dropped and leading
// U+FEFF or U+FFFE characters are removed. ansiCodePage: the page of kind 1.
QString DecodeText(QByteArrayView bytes, const TFileFormat& format, int ansiCodePage);
// The same into out, reusing its buffer when out is not shared.
void DecodeTextInto(QByteArrayView bytes, const TFileFormat& format, int ansiCodePage, QString& out);

// A byte string looked for through two of its rarest bytes, 32 (or 16) places at a time, each place compared whole
// only where both stand at their distance (glibc's memmem was a tenth of a literal folder run). Caseless: ASCII
// letters in either case; the needle is then given in lower case.
class TByteFinder {
public:
    TByteFinder() = default;
    TByteFinder(QByteArray needle, bool caseless);
    // The first place of the needle in the n bytes at hay, or -1 (always -1 for an empty needle).
    qsizetype Find(const char* hay, qsizetype n) const;
    bool Empty() const { return FNeedle.isEmpty(); }

private:
    QByteArray FNeedle;
    bool FCaseless = false;
    qsizetype FAt1 = 0, FAt2 = 0;  // the places of the two bytes tested first
    char FByte1 = 0, FByte2 = 0, FFold1 = 0, FFold2 = 0;
};

// Whether the find text can occur in the raw bytes at all: for 8-bit and UTF-8 files a plain text is first looked
// for in the bytes, so only files with a candidate are decoded. Built once per run.
class TRawPrefilter {
public:
    TRawPrefilter(const QString& find, bool caseSensitive, bool regularExpression, int ansiCodePage);
    // false only when the bytes cannot hold a match (kinds 1 and 2; UTF-16 is always searched).
    bool MayMatch(QByteArrayView bytes, const TFileFormat& format) const;
    bool Active() const { return FActive; }

private:
    bool FActive = false;
    bool FCaseless = false;
    TByteFinder FUtf8, FAnsi;  // the find text's bytes in UTF-8 and, where they differ, in the ANSI page
};

// What every match of an expression needs, where its text says so with certainty (ASCII only; no inline options,
// verbs, look-arounds, back references or escapes that may stand for a line break): whether no match can hold a
// line break, and the ASCII bytes that every match holds (literals outside groups and alternatives that cannot be
// repeated zero times; letters only when case counts). Either is left empty when the text is not that simple.
// A needed byte with what stands beside it in every match: the bytes the atom next to it can take, where that atom
// is one character or class, outside groups, that is never repeated zero times. Bytes beyond ASCII are always
// taken (they may be part of a character of several bytes). Before and after hold for one and the same place of
// the byte, unless the byte is repeated (then two entries, one side each).
struct TByteNeighbours {
    char Byte = 0;
    bool BeforeKnown = false, AfterKnown = false;
    std::array<bool, 256> Before{}, After{};
};
struct TExpressionNeeds {
    bool WithinLine = false;
    QByteArray Bytes;  // distinct, the rarest in usual text first
    std::vector<TByteNeighbours> Neighbours;  // only for bytes of Bytes
};
TExpressionNeeds ReadExpressionNeeds(const QString& pattern, bool caseSensitive);

// The matches of an expression in the raw bytes of an ASCII file: the same places, in code units, as in its
// decoded text. Complete only when every match was found within the limits.
struct TRawMatches {
    bool Complete = false;
    qsizetype Skip = 0;  // bytes of a UTF-8 mark before the text the places count in
    bool CrKnown = false, HasCR = false;  // whether the bytes hold a CR, where the filter had to look
    std::vector<std::pair<qsizetype, qsizetype>> Spans;  // start, length
};

// For an expression: whether the bytes of a file that is not UTF-16 can hold a match at all, found by the same
// expression compiled for 8-bit code units and run over the raw bytes, so that files without a match are not
// decoded. A file is passed over only where its bytes are exactly the code points it is decoded to (ASCII, or
// well-formed UTF-8 read as UTF-8), so the answer is the one the search of the decoded text would give. Where the
// expression needs certain bytes on one line, only lines holding them are searched (the rarest is looked for
// first). Built once per run; MayMatch may be called from several threads at the same time.
class TRawExpressionFilter {
public:
    TRawExpressionFilter(const QString& pattern, bool caseSensitive, std::uint32_t matchLimit,
                         std::uint32_t depthLimit);
    ~TRawExpressionFilter();
    TRawExpressionFilter(const TRawExpressionFilter&) = delete;
    TRawExpressionFilter& operator=(const TRawExpressionFilter&) = delete;
    bool Active() const { return FCode != nullptr; }
    const TExpressionNeeds& Needs() const { return FNeeds; }
    // false only when the decoded text of the bytes holds no match (not within the limits: true). With matches
    // given and an ASCII file, every match is gathered there (Complete), so the decoded text need not be searched
    // again.
    bool MayMatch(QByteArrayView bytes, TRawMatches* matches = nullptr) const;

private:
    void* FCode = nullptr;     // pcre2_code_8*
    void* FContext = nullptr;  // pcre2_match_context_8*
    TExpressionNeeds FNeeds;
};

// The bytes of a text in a kind; false (out untouched) when the kind cannot hold the text exactly, so that nothing
// is ever written with characters lost.
bool EncodeText(const QString& text, const TFileFormat& format, int ansiCodePage, QByteArray& out);
// Whether the decoded text gives back the file's own bytes: a file that does not (bad UTF-8 beyond the detection
// window, an odd last byte of UTF-16, a doubled mark) must not be rewritten.
bool TextGivesBackBytes(const QString& text, QByteArrayView bytes, const TFileFormat& format, int ansiCodePage);

// The backup a replace makes before it rewrites a file: path + ".bak" (toFile) or the file's name in the subfolder
// "_Backup" of its folder (made when missing). It replaces an older backup; false with error set on a failure.
QString BackupPath(const QString& path, bool toFile);
bool MakeBackup(const QString& path, QByteArrayView bytes, bool toFile, QString& error);

}  // namespace AdvSearchFiles
