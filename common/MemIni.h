// The INI classes the configuration is read through: the memory INI of the settings, tool, syntax-list and
// language files, a profile-function INI that reads values of any length, and one kept in UTF-16 under a lock.
#pragma once

#include <functional>

#include "QvIniFiles.h"
#include "QvUnicodeStrings.h"

#include <QHash>
#include <QRecursiveMutex>
#include <QString>

#include <vector>

class QIODevice;

// Byte-order mark at the stream's position: 1 UTF-16 LE, 2 UTF-16 BE, 3 UTF-8, 0 none. The stream is left
// after a recognised mark, else where it was.
int DetectBOM(QIODevice& Stream);

// An INI held in memory and written back only by UpdateFile, in the code page given at creation (1200 UTF-16 LE,
// 1201 UTF-16 BE, 65001 UTF-8, 0 the ANSI code page or another code-page number). Reading trims every line,
// skips blank lines and ";" comments, ignores lines before the first header and the lines of a repeated
// section; names compare without regard to case. Lines keep their order, repeated keys included; lookups find
// the first. UpdateFile writes the mark of the code page, then "[name]", the lines and one empty line per
// section, every line ending in CR LF, replacing the file atomically.
class TMemIniFile : public TCustomIniFile {
public:
    // How lines are read: rmTrim trims every line (the default); rmKeepValues trims keys, section names and the
    // tests for blank, comment and header lines, but keeps every value exactly as written after its "=", so
    // values that begin or end with blanks or control characters come back whole.
    enum TReadMode { rmTrim, rmKeepValues };
    TMemIniFile(const QString& FileName, int CodePage, TReadMode Mode = rmTrim);

    using TCustomIniFile::ReadSections;
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    // Key names of the section (lines without "=" included).
    void ReadSection(const QString& Section, TElWideStrings& Strings) override;
    void ReadSections(TElWideStrings& Strings) override;
    // The section's lines: key "=" value, or the bare key.
    void ReadSectionValues(const QString& Section, TElWideStrings& Strings) override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    bool ValueExists(const QString& Section, const QString& Ident) override;
    // True when the section holds a key that begins with Prefix (letter case ignored).
    bool HasKeyWithPrefix(const QString& Section, const QString& Prefix);
    // Raises EFCreateError when the file cannot be written.
    void UpdateFile() override;
    // Hands the file's bytes to the writer thread (QvFileWrites::Queue, atomic as UpdateFile) instead of writing
    // them here: for the window thread's saves at the start, while the user already works. A reader of the file
    // (Load, another TMemIniFile, the profile functions) waits for the write first. OnFailed runs on the writer
    // thread with the error's text.
    void QueueUpdateFile(std::function<void(const QString&)> OnFailed = {});
    void Rename(const QString& FileName, bool Reload);
    void Clear();

    int CodePage() const { return FCodePage; }
    bool Modified() const { return FModified; }
    // Grows with every change of the content (a loading included); unlike Modified, a write of the value a key
    // already holds changes nothing: a holder compares two readings to learn whether anything really changed.
    quint64 ChangeCount() const { return FChangeCount; }

private:
    struct Line {
        QString Key;
        QString Value;
        bool HasValue;
        QString KeyUpper;  // Key as the lookups compare it
    };
    struct Section {
        QString Name;
        std::vector<Line> Lines;
        QHash<QString, int> Index;  // KeyUpper -> its first line, so that reads need no scan of the section
        void Add(Line L);
        void Reindex();
    };

    void Load();
    // The file's bytes as UpdateFile writes them.
    QByteArray FileBytes() const;
    Section* FindSection(const QString& Name);
    const Line* FindLine(const QString& Section, const QString& Ident);
    static QString NameKey(const QString& Name);

    int FCodePage;
    TReadMode FReadMode = rmTrim;
    bool FModified = false;
    quint64 FChangeCount = 0;
    std::vector<Section> FSections;
    QHash<QString, int> FSectionIndex;  // upper-cased name -> index in FSections
    // The last section found, as asked for: runs of reads in one section skip the upper-casing and the hash.
    QString FLastSectionName;
    int FLastSectionIndex = -1;
};

// The memory INI with the system's reads: an empty stored value reads as the default everywhere.
class TMemIniFileW : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    // Value = the stored text or Default; answers whether Value is not empty.
    bool ReadWideString(const QString& Section, const QString& Ident, const QString& Default, QString& Value);
    // ReadWideString with every "&" removed (menu accelerator marks stripped for hints).
    bool ReadWideStringHint(const QString& Section, const QString& Ident, const QString& Default, QString& Value);
    void WriteWideString(const QString& Section, const QString& Ident, const QString& Value) {
        WriteString(Section, Ident, Value);
    }
};

// A profile-function INI that reads values of any length.
class TIniFileW : public TQvIniFile {
public:
    using TQvIniFile::TQvIniFile;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    // Any length, bigger buffers; every failure and an empty value give an empty string.
    QString ReadLargeString(const QString& Section, const QString& Ident, const QString& Default);
    bool ReadLargeWideString(const QString& Section, const QString& Ident, const QString& Default, QString& Value);
    void ReadSectionValues(const QString& Section, TElWideStrings& Strings) override;
};

// A profile-function INI that is made UTF-16 LE (with its mark) at creation, so that every write keeps it UTF-16;
// its own reads, writes and lists run under a lock. Write failures are not reported.
class TIniFileUTF16 : public TQvIniFile {
public:
    // Raises EFOpenError / EFCreateError when the file cannot be opened or created.
    explicit TIniFileUTF16(const QString& FileName);
    ~TIniFileUTF16() override;

    using TQvIniFile::ReadSections;
    // One read with a 2048-character buffer: longer values come back cut to 2047 characters.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    QString ReadStringEx(const QString& Section, const QString& Ident, const QString& Default);
    bool ReadWideString(const QString& Section, const QString& Ident, const QString& Default, QString& Value);
    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    void WriteWideString(const QString& Section, const QString& Ident, const QString& Value) {
        WriteString(Section, Ident, Value);
    }
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    void ReadSection(const QString& Section, TElWideStrings& Strings) override;
    void ReadSections(TElWideStrings& Strings) override;
    void ReadSectionValues(const QString& Section, TElWideStrings& Strings) override;
    // Flushes the profile cache of the file; not under the lock.
    void UpdateFile() override;

private:
    QString FFilePath;
    QRecursiveMutex FLock;
};
