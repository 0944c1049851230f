// Re-encoding files on disk without an editor: reading by byte-order mark, automatic or chosen code page, the
// one-kind line-break change, writing in the target encoding, ".bak" copies and putting them back.
//
// Nothing is written unless it can be read back: a file whose bytes do not come back unchanged from its decoded
// text, or whose text the target encoding cannot hold, is left alone and reported. Files are replaced through a
// temporary file in the same folder (mode and owner kept), so a failed write leaves the original as it was.
// Every routine may run on any thread; a batch is driven by one thread at a time.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Positions of the newline box: "No change", Windows (CR LF), Unix (LF), Mac (CR).
enum class TNewlineChoice { NoChange = 0, Windows = 1, Unix = 2, Mac = 3 };

struct TFileConvertOptions {
    int SourceCodePage = 50001;  // 50001 or negative: automatic (UTF-8 when it is UTF-8, else ANSI)
    int TargetCodePage = 65001;  // 1200 UTF-16 LE, 1201 UTF-16 BE, 65001 UTF-8, else an 8-bit or DBCS page
    bool Bom = true;             // only for 1200, 1201 and 65001
    TNewlineChoice Newline = TNewlineChoice::NoChange;
    bool Backup = true;
};

enum class TFileConvertResult {
    Converted,      // written (and backed up when asked)
    Skipped,        // binary or media extension: not touched, not reported
    Unreadable,     // could not be opened or read
    NotRoundTrip,   // decoding or the target encoding would change the text: not written
    WriteFailed     // backup or the new file could not be written; the original is unchanged
};

struct TFileConvertOutcome {
    TFileConvertResult Result = TFileConvertResult::Skipped;
    bool BackedUp = false;  // a ".bak" copy of the original was made
    QString Error;          // the system's reason for Unreadable and WriteFailed
};

namespace FileEncodingConverter {

// The name of a file's backup: its path with ".bak" appended.
inline QString BackupName(const QString& Path) { return Path + QStringLiteral(".bak"); }

// Whether the extension is one of the built-in binary or media extensions (any case: "photo.JPG" is a photo).
bool IsSkippedExtension(const QString& Path);

// Bytes of a file as text: a UTF-16 mark (FF FE, FE FF) or the UTF-8 mark decide, otherwise the source code page
// (automatic: UTF-8 when the start is well-formed UTF-8 with a multi-byte sequence, else ANSI). RoundTrips
// (when given) says whether encoding Text again in the encoding that was read gives exactly Bytes.
QString DecodeFileBytes(QByteArrayView Bytes, int SourceCodePage, bool* RoundTrips = nullptr);

// Only the first kind of line break found is changed: CR LF pairs when there are any, else LF, else CR.
QString ConvertNewlines(const QString& Text, TNewlineChoice Choice);

// Text in the target encoding. UTF-16 gets its mark with Bom even for empty text; other targets write nothing
// for empty text, and only UTF-8 takes a mark. RoundTrips (when given) says whether the bytes read back as Text.
QByteArray EncodeFileText(const QString& Text, int TargetCodePage, bool Bom, bool* RoundTrips = nullptr);

// Reads, checks, backs up (Options.Backup) and rewrites one file.
TFileConvertOutcome ConvertFile(const QString& Path, const TFileConvertOptions& Options);

// Puts the backup back over the file (one rename). False with the reason when there is no backup or the rename
// failed.
bool RestoreBackup(const QString& Path, QString* Error = nullptr);

// Writes Bytes as a new file named Target (through a temporary file, given Mode and, where allowed, the owner
// Uid/Gid; negative ids keep the writer's). An existing file or link of that name is replaced, never followed.
bool WriteFileCopy(const QString& Target, QByteArrayView Bytes, unsigned Mode, long long Uid, long long Gid,
                   QString* Error);

} // namespace FileEncodingConverter

// One run over a list of files and its undo, as the convert dialog runs them (on a worker thread).
class TFileConvertBatch {
public:
    // Converts the files whose Convert flag is set, in order; Progress(i) after the i-th entry (every entry
    // counts, converted or not). Abort, when set, stops before the next file. The lists are emptied first.
    void Run(const QStringList& Paths, const QList<bool>& Convert, const TFileConvertOptions& Options,
             const std::function<void(int)>& Progress = {}, const std::atomic<bool>* Abort = nullptr);
    // Every backed-up file of the last run gets its backup back, in run order; Progress(remaining) counts down.
    // The paths put back are returned; UndoList is emptied.
    QStringList Undo(const std::function<void(int)>& Progress = {});

    QStringList UndoList;        // files of the last run that have a backup, in run order
    QStringList ErrorList;       // files that could not be read
    QStringList NotConvertible;  // files left alone because the conversion would change their text
    QStringList WriteErrors;     // "path: reason" of files that could not be written
};
