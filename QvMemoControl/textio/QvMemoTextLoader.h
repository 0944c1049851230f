// Turns the bytes of a file or stream into rows: encoding choice, 500,000-byte blocks, row splitting with
// break kinds, quoted-row files, binary mode, follow tail.
#pragma once

#include "QvMemoTextRows.h"

#include <QStringList>
#include <functional>

class QIODevice;

// What the store and its editor decide about a load.
struct TQvLoadSettings {
    int CodePage = 0;            // the store's code page before the load
    bool SaveUnicode = false;    // the store's encoding flags as they stand
    bool SaveUTF = false;
    bool SaveCodePage = false;
    int DefaultEncoding = 0;     // 0 or -1: the system ANSI code page
    bool BinaryMode = false;
    bool IsASCII = false;        // bytes shown one to one as characters 0..255
    bool DetectUTF8 = false;
    bool DetectAll = false;
    // A UTF-8 locale and no default encoding of the user's: with detection on, a file without a mark whose bytes
    // are valid UTF-8, plain ASCII included, reads as UTF-8 (an empty one too); other bytes fall to detection and
    // DefaultEncoding as before.
    bool Utf8Locale = false;
    int CodePageXML = -1;        // code page the document's header declares, negative when none
    bool Quoted = false;         // a line break between double quotes does not end a row
    QString FilePath;
    // May change the detected code page; candidates are code-page numbers as text.
    std::function<void(int& cp, const QStringList& candidates, const QString& filePath)> OnDetectCP;
    // (position, total) while loading; (0, total) first and (-1, 0) at the end.
    std::function<void(qint64 position, qint64 total)> OnProgress;

    // The flags a file load sets from the code page: 1200 Unicode, 65001 UTF-8, 50001 none, any other a fixed page.
    void SetFlagsFromCodePage(int cp);
};

struct TQvLoadResult {
    int CodePage = 0;
    bool UseBOM = false;
    int SysTextType = -1;        // QvText::Style, -1 when the text held no break (the style is kept)
    bool HasTabs = false;
    qsizetype Longest = 80;      // longest row in characters (at least 80)
    qint64 CrOnly = 0, LfOnly = 0, CrLf = 0;
    bool InString = false;       // in-quotes state at the end
    qint64 StreamEnd = 0;        // the stream's size after the read
    // Byte sequences that did not read back unchanged in the code page (they did not decode, or their
    // characters would be written as other bytes): a save would change them.
    qint64 DecodeFailures = 0;
    // Bytes of a UTF-8 text that are no UTF-8, kept as lone surrogates (QvTextCodec::KeptByteBase) and written
    // back unchanged by a UTF-8 save.
    qint64 KeptBytes = 0;
};

class TQvTextLoader {
public:
    static constexpr qsizetype BlockSize = 500000;
    static constexpr qsizetype BinaryRowLength = 80;
    // Detection looks at this many bytes spread over the file (the whole file when it is smaller).
    static constexpr qsizetype DetectSampleSize = 64 * 1024;

    // Replaces the sink's rows by the device's content from its current position.
    static TQvLoadResult LoadFromDevice(QIODevice& device, TQvTextSink& sink, const TQvLoadSettings& settings);
    // Opens the file for reading; EFOpenError when it cannot be opened.
    static TQvLoadResult LoadFromFile(const QString& fileName, TQvTextSink& sink, const TQvLoadSettings& settings);

    // Splits wide text into rows (clearing the sink first when clear is set); without separators only CR and LF
    // end rows, else U+2028 and U+2029 too.
    static TQvLoadResult SplitText(QStringView text, TQvTextSink& sink, bool quoted, bool clear,
                                   bool separators = true);

    // What detection looks at: block (the first bytes read) when it holds the whole text and is no larger
    // than DetectSampleSize, else DetectSampleSize bytes of whole lines in eight pieces spread over the
    // device's total bytes. The device's position is put back.
    static QByteArray DetectionSample(QIODevice& device, const QByteArray& block, qint64 total);

    // Follow tail: what the device holds from position `from` on continues the sink's last row and adds rows.
    // The code page and flags of settings say how the bytes are read.
    static TQvLoadResult AppendFromDevice(QIODevice& device, qint64 from, TQvTextSink& sink,
                                          const TQvLoadSettings& settings);
};

// Each of the first len bytes (all when len < 0) becomes the character with the same value 0..255.
QString BinaryToString(const QByteArray& s, qsizetype len = -1);
