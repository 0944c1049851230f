// The file conversion engine of the convert dialog.
#include "FileEncodingConverter.h"

#include "QvMemoControl/textio/QvMemoTextSaver.h"
#include "app/documents/FileType.h"
#include "common/CharsetMap.h"
#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString FileConvErrnoText(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

bool FileConvIsAutomatic(int CodePage) { return CodePage == 50001 || CodePage < 0; }

// UTF-16 code units of Bytes (an odd last byte is not read).
QString FileConvUnits(QByteArrayView Bytes, bool BigEndian) {
    const qsizetype n = Bytes.size() / 2;
    QString s(n, Qt::Uninitialized);
    if (BigEndian) qFromBigEndian<quint16>(Bytes.data(), n, s.data());
    else qFromLittleEndian<quint16>(Bytes.data(), n, s.data());
    return s;
}

void FileConvAppendUnits(QByteArray& Out, QStringView Text, bool BigEndian) {
    const qsizetype at = Out.size();
    Out.resize(at + Text.size() * 2);
    if (BigEndian) qToBigEndian<quint16>(Text.utf16(), Text.size(), Out.data() + at);
    else qToLittleEndian<quint16>(Text.utf16(), Text.size(), Out.data() + at);
}

// UTF-8 holds every text except halves of surrogate pairs that stand alone.
bool FileConvHasLoneSurrogate(QStringView Text) {
    const char16_t* p = reinterpret_cast<const char16_t*>(Text.utf16());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        if (c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Decoding in a code page other than the Unicode forms, with the ANSI page for 0.
QString FileConvDecodePage(QByteArrayView Bytes, int CodePage, bool* RoundTrips) {
    QString text;
    if (!Bytes.isEmpty()) CodePageToWide(Bytes, text, CodePage);
    if (RoundTrips) {
        const QByteArray again = WideToCodePage(text, CodePage);
        *RoundTrips = QByteArrayView(again) == Bytes;
    }
    return text;
}

QString FileConvDecodeUtf8(QByteArrayView Bytes, bool* RoundTrips) {
    QString text = QString::fromUtf8(Bytes);
    if (RoundTrips) {
        const QByteArray again = text.toUtf8();
        *RoundTrips = QByteArrayView(again) == Bytes;
    }
    return text;
}

}  // namespace

namespace FileEncodingConverter {

bool IsSkippedExtension(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    if (suffix.isEmpty()) return false;
    static const QString kLists = DefaultBinaryExtensions();
    const QString entry = u'.' + suffix.toLower() + u' ';
    // Entries are whole words: the one before must end at a blank (or be the first).
    for (qsizetype at = kLists.indexOf(entry); at >= 0; at = kLists.indexOf(entry, at + 1))
        if (at == 0 || kLists.at(at - 1) == u' ') return true;
    return false;
}

QString DecodeFileBytes(QByteArrayView Bytes, int SourceCodePage, bool* RoundTrips) {
    if (RoundTrips) *RoundTrips = true;
    if (Bytes.isEmpty()) return QString();
    const auto b0 = uchar(Bytes[0]);
    const auto b1 = Bytes.size() > 1 ? uchar(Bytes[1]) : 0;
    if (Bytes.size() >= 2 && ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))) {
        // The mark decides, whatever source was chosen.
        QString text = FileConvUnits(Bytes.sliced(2), b0 == 0xFE);
        qsizetype lead = 0;
        while (lead < text.size() && (text.at(lead) == QChar(0xFEFF) || text.at(lead) == QChar(0xFFFE))) ++lead;
        text.remove(0, lead);
        if (RoundTrips) *RoundTrips = lead == 0 && Bytes.size() % 2 == 0;
        return text;
    }
    if (Bytes.size() >= 3 && b0 == 0xEF && b1 == 0xBB && uchar(Bytes[2]) == 0xBF)
        return FileConvDecodeUtf8(Bytes.sliced(3), RoundTrips);
    int cp = SourceCodePage;
    if (FileConvIsAutomatic(cp)) {
        bool sevenBit = false;
        cp = IsUtf8Buffer(Bytes, sevenBit) && !sevenBit ? 65001 : AnsiCodePage::SystemAnsiCodePage();
    }
    if (cp == 65001) return FileConvDecodeUtf8(Bytes, RoundTrips);
    if (cp == 1200 || cp == 1201) {
        if (RoundTrips) *RoundTrips = Bytes.size() % 2 == 0;
        return FileConvUnits(Bytes, cp == 1201);
    }
    return FileConvDecodePage(Bytes, cp == 0 ? AnsiCodePage::SystemAnsiCodePage() : cp, RoundTrips);
}

QString ConvertNewlines(const QString& Text, TNewlineChoice Choice) {
    if (Choice == TNewlineChoice::NoChange) return Text;
    // One pass that writes the result: replacing in place moves the rest of the text for every batch of breaks.
    enum { kPairs, kLf, kCr, kNone } kind = kNone;
    if (Text.contains(QLatin1String("\r\n"))) kind = kPairs;
    else if (Text.contains(u'\n')) kind = kLf;
    else if (Text.contains(u'\r')) kind = kCr;
    QStringView to;
    if (kind == kPairs && Choice != TNewlineChoice::Windows) to = Choice == TNewlineChoice::Unix ? u"\n" : u"\r";
    else if (kind == kLf && Choice != TNewlineChoice::Unix) to = Choice == TNewlineChoice::Windows ? u"\r\n" : u"\r";
    else if (kind == kCr && Choice != TNewlineChoice::Mac) to = Choice == TNewlineChoice::Windows ? u"\r\n" : u"\n";
    if (to.isEmpty()) return Text;
    const char16_t* p = reinterpret_cast<const char16_t*>(Text.utf16());
    const qsizetype n = Text.size();
    QString out;
    out.reserve(to.size() > 1 ? n + n / 8 + 16 : n);
    qsizetype run = 0;  // start of the characters not yet copied
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        qsizetype len = 0;
        if (kind == kPairs) len = c == u'\r' && i + 1 < n && p[i + 1] == u'\n' ? 2 : 0;
        else if (kind == kLf) len = c == u'\n' ? 1 : 0;
        else len = c == u'\r' ? 1 : 0;
        if (!len) continue;
        out.append(QStringView(p + run, i - run));
        out.append(to);
        i += len - 1;
        run = i + 1;
    }
    out.append(QStringView(p + run, n - run));
    return out;
}

QByteArray EncodeFileText(const QString& Text, int TargetCodePage, bool Bom, bool* RoundTrips) {
    if (RoundTrips) *RoundTrips = true;
    QByteArray out;
    if (TargetCodePage == 1200 || TargetCodePage == 1201) {
        const bool big = TargetCodePage == 1201;
        out.reserve(2 + Text.size() * 2);
        if (Bom) out.append(big ? "\xFE\xFF" : "\xFF\xFE", 2);
        FileConvAppendUnits(out, Text, big);
        return out;
    }
    if (Text.isEmpty()) return out;
    if (TargetCodePage == 65001) {
        if (RoundTrips) *RoundTrips = !FileConvHasLoneSurrogate(Text);
        if (Bom) out.append("\xEF\xBB\xBF", 3);
        out.append(Text.toUtf8());
        return out;
    }
    const int cp = TargetCodePage == 0 ? AnsiCodePage::SystemAnsiCodePage() : TargetCodePage;
    out = WideToCodePage(Text, cp);
    if (RoundTrips) {
        QString back;
        CodePageToWide(out, back, cp);
        *RoundTrips = back == Text;
    }
    return out;
}

bool WriteFileCopy(const QString& Target, QByteArrayView Bytes, unsigned Mode, long long Uid, long long Gid,
                   QString* Error) {
    auto fail = [&](const QString& Msg) {
        if (Error) *Error = Msg;
        return false;
    };
    const QFileInfo info(Target);
    QByteArray tmpl = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                        QStringLiteral(".qvconv-XXXXXX"));
    // mkostemp creates the file for its owner only: the copy is never readable by more people than the original.
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return fail(QStringLiteral("Cannot create file \"%1\". %2").arg(Target, FileConvErrnoText(errno)));
    auto abandon = [&](int Err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return fail(QStringLiteral("Unable to write to %1. %2").arg(Target, FileConvErrnoText(Err)));
    };
    const char* p = Bytes.data();
    qsizetype left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        p += n;
        left -= n;
    }
    if (Uid >= 0) (void)!::fchown(fd, uid_t(Uid), gid_t(Gid));
    if (::fchmod(fd, mode_t(Mode & 07777)) != 0) return abandon(errno);
    if (::fsync(fd) != 0) return abandon(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return fail(QStringLiteral("Unable to write to %1. %2").arg(Target, FileConvErrnoText(err)));
    }
    if (::rename(tmpl.constData(), QFile::encodeName(Target).constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return fail(QStringLiteral("Cannot create file \"%1\". %2").arg(Target, FileConvErrnoText(err)));
    }
    return true;
}

TFileConvertOutcome ConvertFile(const QString& Path, const TFileConvertOptions& Options) {
    TFileConvertOutcome r;
    if (IsSkippedExtension(Path)) return r;
    r.Result = TFileConvertResult::Unreadable;
    if (QFileInfo(Path).isDir()) {
        r.Error = FileConvErrnoText(EISDIR);
        return r;
    }
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.Error = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.Error = f.errorString();
        return r;
    }
    struct stat st {};
    const bool known = ::fstat(f.handle(), &st) == 0;
    f.close();

    bool readBack = true, holds = true;
    QString text = DecodeFileBytes(bytes, Options.SourceCodePage, &readBack);
    if (!readBack) {
        r.Result = TFileConvertResult::NotRoundTrip;
        return r;
    }
    text = ConvertNewlines(text, Options.Newline);
    const QByteArray out = EncodeFileText(text, Options.TargetCodePage, Options.Bom, &holds);
    text.clear();
    if (!holds) {
        r.Result = TFileConvertResult::NotRoundTrip;
        return r;
    }
    r.Result = TFileConvertResult::WriteFailed;
    if (Options.Backup) {
        const unsigned mode = known ? unsigned(st.st_mode & 07777) : 0600u;
        const long long uid = known ? static_cast<long long>(st.st_uid) : -1LL;
        const long long gid = known ? static_cast<long long>(st.st_gid) : -1LL;
        if (!WriteFileCopy(BackupName(Path), bytes, mode, uid, gid, &r.Error))
            return r;
        r.BackedUp = true;
    }
    if (!TQvTextSaver::WriteBytesSafely(Path, out, &r.Error, true)) return r;
    r.Result = TFileConvertResult::Converted;
    return r;
}

bool RestoreBackup(const QString& Path, QString* Error) {
    const QString backup = BackupName(Path);
    const QFileInfo info(backup);
    if (!info.exists() && !info.isSymLink()) {
        if (Error) *Error = FileConvErrnoText(ENOENT);
        return false;
    }
    if (::rename(QFile::encodeName(backup).constData(), QFile::encodeName(Path).constData()) != 0) {
        if (Error) *Error = FileConvErrnoText(errno);
        return false;
    }
    return true;
}

} // namespace FileEncodingConverter

void TFileConvertBatch::Run(const QStringList& Paths, const QList<bool>& Convert, const TFileConvertOptions& Options,
                            const std::function<void(int)>& Progress, const std::atomic<bool>* Abort) {
    UndoList.clear();
    ErrorList.clear();
    NotConvertible.clear();
    WriteErrors.clear();
    for (qsizetype i = 0; i < Paths.size(); ++i) {
        if (Abort && Abort->load()) break;
        if (i >= Convert.size() || Convert[i]) {
            const QString& path = Paths[i];
            // A link is converted where it points, and its backup lies there too: Undo then puts the target back
            // instead of replacing the link by a file.
            const QFileInfo info(path);
            const QString target = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : path;
            const TFileConvertOutcome o = FileEncodingConverter::ConvertFile(target, Options);
            switch (o.Result) {
            case TFileConvertResult::Converted:
                if (o.BackedUp) UndoList << target;
                break;
            case TFileConvertResult::Unreadable: ErrorList << path; break;
            case TFileConvertResult::NotRoundTrip: NotConvertible << path; break;
            case TFileConvertResult::WriteFailed: WriteErrors << path + QStringLiteral(": ") + o.Error; break;
            case TFileConvertResult::Skipped: break;
            }
        }
        if (Progress) Progress(int(i));
    }
}

QStringList TFileConvertBatch::Undo(const std::function<void(int)>& Progress) {
    QStringList restored;
    const qsizetype n = UndoList.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (FileEncodingConverter::RestoreBackup(UndoList[k])) restored << UndoList[k];
        if (Progress) Progress(int(n - 1 - k));
    }
    UndoList.clear();
    return restored;
}
