// Saving text: encoding of rows and breaks, the safe file replacement, row re-encoders.
#include "QvMemoTextSaver.h"

#include "QvMemoTextCodec.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// At most one of the three flags ends up set; for other code pages, UTF-32 included, CodePage
// alone decides. IsASCII and BinaryMode are left alone, and both still take precedence over such a
// code page when the text is encoded.
void TQvSaveSettings::SetFlagsFromCodePage(int cp) {
    SaveUnicode = cp == QvText::CpUtf16LE;
    SaveBigUnicode = cp == QvText::CpUtf16BE;
    SaveUTF = cp == QvText::CpUtf8;
    CodePage = cp;
}

// Keeps just the low byte of each unit, so U+0141 becomes 0x41. The array may start uninitialized
// because the loop fills every byte.
QByteArray StringToBinary(QStringView s) {
    QByteArray b(s.size(), Qt::Uninitialized);
    char* d = b.data();
    for (qsizetype i = 0; i < s.size(); ++i) d[i] = char(s[i].unicode() & 0xFF);
    return b;
}

void SwapByteOrder(char16_t* buffer, qsizetype count) {
    if (!buffer) return;
    // With a count below 1 the loop runs up to the first zero unit, so the buffer must then be
    // zero-terminated. With a positive count, zero units inside are passed over like others.
    for (qsizetype i = 0; count >= 1 ? i < count : buffer[i] != 0; ++i)
        buffer[i] = char16_t((buffer[i] >> 8) | (buffer[i] << 8));
}

namespace {

// The three plain styles override what the rows recorded. The mixed styles write the break
// recorded on this row, and CR LF if it has neither a lone CR nor a lone LF.
QStringView BreakForRow(const TQvRowAccess& rows, int row, int style) {
    static const QString crlf = QStringLiteral("\r\n"), lf = QStringLiteral("\n"), cr = QStringLiteral("\r");
    switch (style) {
    case QvText::Windows: return crlf;
    case QvText::Unix: return lf;
    case QvText::Mac: return cr;
    default: break;
    }
    const unsigned bits = rows.RowBreak(row);
    if (bits == QvText::BreakCR) return cr;
    if (bits == QvText::BreakLF) return lf;
    return crlf;
}

// Thresholds, not limits: a batch is encoded once it has reached this many UTF-16 units, so a long
// row can make it much larger.
constexpr qsizetype kBatchChars = 64 * 1024;
constexpr qsizetype kWriteBytes = 256 * 1024;

// Every other mode outranks UTF-32. The byte order mark, the writer and the loss count all ask
// this one function, so they agree on the format.
bool IsUtf32Save(const TQvSaveSettings& s) {
    return !s.SaveUnicode && !s.SaveBigUnicode && !s.SaveUTF && !s.BinaryMode && !s.IsASCII &&
           (s.CodePage == QvText::CpUtf32LE || s.CodePage == QvText::CpUtf32BE);
}

// UTF-16 to UTF-32 in either order; a lone surrogate becomes U+FFFD.
qsizetype AppendUtf32(QStringView text, bool bigEndian, QByteArray& out) {
    qsizetype lost = 0;
    const qsizetype base = out.size();
    // Four bytes per UTF-16 unit is the upper bound. A surrogate pair uses two units for one code
    // point, so "A" plus a pair reserves 12 bytes and fills 8; the final resize drops the rest.
    out.resize(base + text.size() * 4);
    auto* d = reinterpret_cast<uchar*>(out.data() + base);
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        // A pair is recognised only when both halves are in text, as nothing is carried over to a
        // later call.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(u)) {
            u = 0xFFFD;
            ++lost;
        }
        if (bigEndian) qToBigEndian<quint32>(quint32(u), d + k);
        else qToLittleEndian<quint32>(quint32(u), d + k);
        k += 4;
    }
    out.resize(base + k);
    return lost;
}

// Collects UTF-16 text in FText, turns it into bytes in FOut and passes those on to the device in
// large blocks. The destructor writes nothing, so Finish() must be called at the end. The device
// and the settings are held by reference and must outlive the writer.
class BatchWriter {
public:
    BatchWriter(QIODevice& dev, const TQvSaveSettings& s) : FDev(dev), FS(s), FUtf32(IsUtf32Save(s)) {
        // This condition mirrors the branches of Encode(): an encoder exists exactly when its last
        // branch can be reached. Change the two together, or that branch meets a null pointer.
        if (!s.SaveUnicode && !s.SaveBigUnicode && !s.BinaryMode && !(s.IsASCII && !s.SaveUTF) && !FUtf32)
            FEncoder = std::make_unique<QvTextCodec::Encoder>(s.SaveUTF ? QvText::CpUtf8 : s.CodePage);
        FText.reserve(kBatchChars + 256);
        FOut.reserve(kWriteBytes + kBatchChars * 4);
    }
    // These bytes go straight to FOut and would overtake text still waiting in FText, so they have
    // to come before any text.
    void Bytes(const char* p, qsizetype n) { FOut.append(p, n); }
    void Text(QStringView t) {
        FText.append(t);
        if (FText.size() >= kBatchChars) Encode();
    }
    // Lets rows be appended in place without a temporary string. Nothing checks the size here, so
    // MaybeEncode() has to follow.
    QString& Buffer() { return FText; }
    void MaybeEncode() { if (FText.size() >= kBatchChars) Encode(); }
    void Encode() {
        if (!FText.isEmpty()) {
            // Binary mode is tested first and wins over the Unicode flags; IsASCII counts only
            // when none of those is set.
            if (FS.BinaryMode || (!FS.SaveUnicode && !FS.SaveBigUnicode && !FS.SaveUTF && FS.IsASCII)) {
                FOut += StringToBinary(FText);
            } else if (FUtf32) {
                AppendUtf32(FText, FS.CodePage == QvText::CpUtf32BE, FOut);
            } else if (FS.SaveUnicode || FS.SaveBigUnicode) {
                const qsizetype base = FOut.size();
                FOut.resize(base + FText.size() * 2);
                auto* d = reinterpret_cast<uchar*>(FOut.data() + base);
                const char16_t* src = reinterpret_cast<const char16_t*>(FText.utf16());
                if (FS.SaveBigUnicode) qToBigEndian<char16_t>(src, FText.size(), d);
                else qToLittleEndian<char16_t>(src, FText.size(), d);
            } else {
                FEncoder->Append(FText, FOut);
            }
            // resize(0) keeps the allocated memory for the next batch, which clear() would
            // release.
            FText.resize(0);
        }
        if (FOut.size() >= kWriteBytes) Write();
    }
    void Finish() { Encode(); Write(); }

private:
    void Write() {
        if (FOut.isEmpty()) return;
        // A short write (the disk filled up part-way) sets no error; the write of the rest fails with the
        // system's reason (ENOSPC, EDQUOT, EIO), which the message names.
        for (qsizetype done = 0; done < FOut.size();) {
            const qint64 n = FDev.write(FOut.constData() + done, FOut.size() - done);
            // Zero counts as a failure as well, since the loop would otherwise never end on a
            // device that takes nothing.
            if (n <= 0) {
                const QString reason = FDev.errorString();
                throw EWriteError(QStringLiteral("Unable to write to %1").arg(
                                      qobject_cast<QFile*>(&FDev) ? qobject_cast<QFile*>(&FDev)->fileName() : QString())
                                  + (reason.isEmpty() ? QString() : QStringLiteral(". ") + reason));
            }
            done += qsizetype(n);
        }
        FOut.resize(0);
    }
    QIODevice& FDev;
    const TQvSaveSettings& FS;
    bool FUtf32;
    std::unique_ptr<QvTextCodec::Encoder> FEncoder;
    QString FText;
    QByteArray FOut;
};

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

} // namespace

// The break after a row is the one recorded on the next enabled row. With a filler at row 1,
// BreakAfter for row 0 answers from row 2. The result is empty after the last row and before a
// word-wrap continuation.
QStringView TQvTextSaver::BreakAfter(const TQvRowAccess& rows, int row, int style) {
    const int n = rows.RowCount();
    int next = row + 1;
    while (next < n && !rows.RowEnabled(next)) ++next; // filler rows are not document text
    if (next >= n || rows.RowWrapped(next)) return {};
    return BreakForRow(rows, next, style);
}

void TQvTextSaver::SaveTextToDevice(QIODevice& dev, const TQvRowAccess& rows, const TQvSaveSettings& s) {
    BatchWriter w(dev, s);
    // The lengths are given explicitly because the UTF-32 marks contain zero bytes. Binary output
    // never gets a mark.
    if (s.UseBOM && !s.BinaryMode) {
        if (s.SaveUnicode) w.Bytes("\xFF\xFE", 2);
        else if (s.SaveBigUnicode) w.Bytes("\xFE\xFF", 2);
        else if (s.SaveUTF) w.Bytes("\xEF\xBB\xBF", 3);
        else if (IsUtf32Save(s)) w.Bytes(s.CodePage == QvText::CpUtf32LE ? "\xFF\xFE\0\0" : "\0\0\xFE\xFF", 4);
    }
    const int n = rows.RowCount();
    // A flag is used instead of i > 0, because filler rows at the top would otherwise put a break
    // before the first real row.
    bool first = true;
    for (int i = 0; i < n; ++i) {
        if (!rows.RowEnabled(i)) continue;
        if (!s.BinaryMode && !first && !rows.RowWrapped(i)) w.Buffer().append(BreakForRow(rows, i, s.SysTextType));
        first = false;
        rows.AppendRowTo(i, w.Buffer());
        w.MaybeEncode();
    }
    w.Finish();
}

qint64 TQvTextSaver::CountUnencodable(const TQvRowAccess& rows, const TQvSaveSettings& s) {
    // UTF-16 stores each unit as it is, so nothing can be lost.
    if (!s.BinaryMode && (s.SaveUnicode || s.SaveBigUnicode)) return 0;
    const bool bytesOnly = s.BinaryMode || (!s.SaveUTF && s.IsASCII);
    std::unique_ptr<QvTextCodec::Encoder> enc;
    if (!bytesOnly && !IsUtf32Save(s)) enc = std::make_unique<QvTextCodec::Encoder>(s.SaveUTF ? QvText::CpUtf8 : s.CodePage);
    // UTF-8 holds every character but a lone surrogate: those are counted without encoding the whole text (which
    // took half of a 100 MB save).
    const bool utf8 = enc && (s.SaveUTF ? QvText::CpUtf8 : s.CodePage) == QvText::CpUtf8;
    qsizetype lost = 0;
    QString text;
    QByteArray scratch;
    // Counts the losses of the collected text the way the chosen format would produce them, then
    // empties it. The encoded bytes in scratch are thrown away.
    auto flush = [&] {
        if (utf8) {
            lost += QvTextCodec::Utf8Losses(text);
        } else if (bytesOnly) {
            for (const QChar c : std::as_const(text)) lost += c.unicode() > 0xFF;
        } else if (enc) {
            scratch.resize(0);
            enc->Append(text, scratch, &lost);
        } else {
            scratch.resize(0);
            // The byte order does not affect the number of lone surrogates, so either one will do.
            lost += AppendUtf32(text, false, scratch);
        }
        text.resize(0);
    };
    const int n = rows.RowCount();
    if (utf8) {
        // Only rows kept in UTF-16 can hold a surrogate; a pair can span the wrapped rows of one line, never a break.
        for (int i = 0; i < n; ++i) {
            if (!rows.RowEnabled(i)) continue;
            // Breaks are not added to the text here, so it is flushed at each line start.
            // Otherwise a high surrogate ending one line and a low one starting the next would
            // pass for a pair. A narrow row flushes too, because it is skipped and would let its
            // neighbours join.
            if (!rows.RowWrapped(i) || rows.RowNarrow(i)) flush();
            if (rows.RowNarrow(i)) continue;
            rows.AppendRowTo(i, text);
            if (text.size() >= kBatchChars) flush();
        }
        flush();
        return lost;
    }
    bool first = true;
    for (int i = 0; i < n; ++i) {
        if (!rows.RowEnabled(i)) continue;
        if (!s.BinaryMode && !first && !rows.RowWrapped(i)) text.append(BreakForRow(rows, i, s.SysTextType));
        first = false;
        rows.AppendRowTo(i, text);
        if (text.size() >= kBatchChars) flush();
    }
    flush();
    return lost;
}

bool TQvTextSaver::SaveToFile(const QString& fileName, const TQvRowAccess& rows, const TQvSaveSettings& s,
                              QString* errorMessage) {
    return ReplaceFileSafely(fileName, [&](QIODevice& out) { SaveTextToDevice(out, rows, s); }, errorMessage, true);
}

bool TQvTextSaver::WriteBytesSafely(const QString& fileName, QByteArrayView bytes, QString* errorMessage,
                                    bool followLink) {
    return ReplaceFileSafely(fileName, [&](QIODevice& out) {
        for (qsizetype done = 0; done < bytes.size();) {
            // At most kWriteBytes are offered per call: 600000 bytes go out as 262144, 262144 and
            // 75712 if each write is complete.
            const qint64 n = out.write(bytes.data() + done, std::min<qsizetype>(bytes.size() - done, kWriteBytes));
            if (n <= 0) throw EWriteError(QStringLiteral("Unable to write to %1").arg(fileName));
            done += n;
        }
    }, errorMessage, followLink);
}

// Writes a temporary file beside the target, gives it the mode and owner, syncs it and renames it
// over the target. Until the rename the old file is untouched, and failures after the temporary
// file is created remove it again. The target becomes a new file, so other hard links keep the old
// content.
bool TQvTextSaver::ReplaceFileSafely(const QString& fileName, const std::function<void(QIODevice&)>& writer,
                                     QString* errorMessage, bool followLink) {
    auto fail = [&](const QString& msg) {
        if (errorMessage) *errorMessage = msg;
        return false;
    };
    QString target = QFileInfo(fileName).absoluteFilePath();
    const QFileInfo info(target);
    if (info.isSymLink()) {
        if (!followLink)
            return fail(QStringLiteral("Cannot create file \"%1\". It is a symbolic link").arg(fileName));
        // The link is resolved because rename() would replace the link itself and leave the file
        // behind it unchanged. canonicalFilePath() is empty when the link's target does not exist.
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty()) target = resolved;
        else target = info.symLinkTarget(); // dangling link: create what it points to
    }
    const QByteArray targetName = QFile::encodeName(target);
    struct stat st{};
    const bool exists = ::stat(targetName.constData(), &st) == 0;
    // A directory is refused here; rename() would fail on it only after all the data had been
    // written.
    if (exists && S_ISDIR(st.st_mode))
        return fail(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, ErrnoText(EISDIR)));

    const QString folder = QFileInfo(target).absolutePath();
    // The temporary file must be in the target's folder, because rename() cannot cross file
    // systems. mkostemp() replaces the X's in this array, which afterwards holds the real name for
    // unlink() and rename().
    QByteArray tmpl = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName()
                                        + QStringLiteral(".qvsave-XXXXXX"));
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, ErrnoText(errno)));

    // The message is built by the caller, so errno is read before close() and unlink() can change
    // it. Pass -1 once the descriptor has been closed.
    auto abandon = [&](int fdToClose, const QString& msg) {
        if (fdToClose >= 0) ::close(fdToClose);
        ::unlink(tmpl.constData());
        return fail(msg);
    };
    {
        QFile out;
        // DontCloseHandle leaves fd open after out.close(), as the owner, mode and sync calls
        // below still need it.
        if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return abandon(fd, QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, out.errorString()));
        try {
            writer(out);
        } catch (const Exception& e) {
            // The reason goes before the close, which clears it ("Unknown error" after it).
            const QString reason = out.error() != QFileDevice::NoError ? out.errorString() : e.Message();
            out.close();
            return abandon(fd, QStringLiteral("Unable to write to %1. %2").arg(fileName, reason));
        } catch (const std::bad_alloc&) {
            out.close();
            return abandon(fd, QStringLiteral("Unable to write to %1. Out of memory").arg(fileName));
        }
        if (!out.flush()) {
            const QString reason = out.errorString();
            out.close();
            return abandon(fd, QStringLiteral("Unable to write to %1. %2").arg(fileName, reason));
        }
        out.close();
    }
    // Keep the permission bits (a read-only file stays read-only) and, where allowed, the owner.
    const mode_t mode = exists ? (st.st_mode & 07777) : [] { const mode_t m = ::umask(0); ::umask(m); return 0666 & ~m; }();
    // The owner is set before the mode, since changing the owner can clear the set-user-ID and
    // set-group-ID bits. A refusal is ignored and the file then belongs to the current user.
    if (exists) (void)!::fchown(fd, st.st_uid, st.st_gid);
    // mkostemp() creates the file for its owner only, so a new file needs this call too: with a
    // umask of 022 it gets 0666 & ~022 = 0644. Failure is an error only when there were old
    // permissions to keep.
    if (::fchmod(fd, mode) != 0 && exists)
        return abandon(fd, QStringLiteral("Unable to write to %1. %2").arg(fileName, ErrnoText(errno)));
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fsync(fd) != 0)
        return abandon(fd, QStringLiteral("Unable to write to %1. %2").arg(fileName, ErrnoText(errno)));
    // Some file systems report a failed write only at close. The descriptor is not closed a second
    // time, hence the -1.
    if (::close(fd) != 0)
        return abandon(-1, QStringLiteral("Unable to write to %1. %2").arg(fileName, ErrnoText(errno)));
    if (::rename(tmpl.constData(), targetName.constData()) != 0)
        return abandon(-1, QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, ErrnoText(errno)));
    // The rename itself reaches the disk with the folder.
    if (const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace QvTextConvert {

// The row is turned into bytes with fromCp and those bytes are read again as toCp. From 1252 to
// 1251, U+00E9 becomes byte 0xE9 and comes back as U+0439.
QString AnsiToAnsi(const QString& row, int fromCp, int toCp) {
    return QvTextCodec::CodePageToWide(QvTextCodec::WideToCodePage(row, fromCp), toCp);
}

// The round trip through one code page shows what would remain of the row if it were stored in it.
QString StringToAnsi(const QString& row, int cp) {
    return QvTextCodec::CodePageToWide(QvTextCodec::WideToCodePage(row, cp), cp);
}

QString StringToAscii(const QString& row, int cp) {
    const QByteArray b = QvTextCodec::WideToCodePage(row, cp);
    // Each byte becomes one character of the same number, so with UTF-8 U+00E9 turns into the two
    // characters U+00C3 and U+00A9.
    return QString::fromLatin1(b.constData(), b.size());
}

QString AsciiToString(const QString& row, int cp) {
    static constexpr char16_t kSymbols[32] = {
        0x25AB, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x25CF, 0x25D8, 0x25CB, 0x25D9,
        0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
        0x2584, 0x21A8, 0x2191, 0x2193, u'.',  0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    static thread_local int tableCp = -2;
    // The table is kept between calls because rows tend to come with the same code page, and each
    // thread has its own, so threads using different code pages do not disturb each other.
    static thread_local char16_t table[256];
    if (tableCp != cp) {
        for (int b = 0; b < 256; ++b) {
            const QByteArray c(1, char(b));
            const QString u = QvTextCodec::CodePageToWide(c, cp);
            // Bytes are decoded one at a time, so multi-byte sequences are not joined. A byte that
            // does not give exactly one unit keeps its own number.
            table[b] = u.size() == 1 ? u[0].unicode() : char16_t(b);
        }
        tableCp = cp;
    }
    QString out = row;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        // Units below 32, tabs included, come from kSymbols and not from the code page table.
        // Units from 256 up stay as they are.
        if (c < 32) ch = QChar(kSymbols[c]);
        else if (c < 256) ch = QChar(table[c]);
    }
    return out;
}

} // namespace QvTextConvert
