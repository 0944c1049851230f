// Inserting a whole file at the caret, and the file name under the caret made absolute.
#include "QvMemoControl/control/QvMemoFull.h"

#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"

#include <QDir>
#include <QStringDecoder>
#include <QSysInfo>

#include <cstring>

namespace {
// Well-formed UTF-8 that holds at least one multi-byte sequence.
bool IsWellFormedMultiByteUtf8(const QByteArray& bytes)
{
    bool high = false;
    for (char c : bytes)
        if (quint8(c) >= 0x80) {
            high = true;
            break;
        }
    if (!high) return false;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec(bytes);
    return !dec.hasError();
}
}  // namespace
#include <QFile>
#include <QFileInfo>

QString TQvMemo::ReadTextFile(const QString& sFile)
{
    QFile f(sFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(sFile, f.errorString()));
    // The whole file goes through one string: 2 GiB and more cannot be held.
    if (f.size() >= (qint64(1) << 31)) throw EReadError(QStringLiteral("Invalid AnsiString header read from the stream"));
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return QString();
    const auto b0 = quint8(bytes.size() > 0 ? bytes[0] : 0), b1 = quint8(bytes.size() > 1 ? bytes[1] : 0);
    if (bytes.size() >= 2 && ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))) {
        const qsizetype units = (bytes.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        std::memcpy(text.data(), bytes.constData() + 2, size_t(units) * 2);
        if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) StrSwapByteOrder(text);
        // Big-endian text: every unit swapped, also past a U+0000 in it.
        if (b0 == 0xFE) StrSwapByteOrder(text);
        qsizetype skip = 0;
        while (skip < text.size() && (text[skip] == QChar(0xFEFF) || text[skip] == QChar(0xFFFE))) ++skip;
        return text.mid(skip);
    }
    if (bytes.size() >= 3 && quint8(bytes[0]) == 0xEF && quint8(bytes[1]) == 0xBB && quint8(bytes[2]) == 0xBF)
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    bool sevenBit = false;
    const bool utf8 = IsUtf8Buffer(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 50000)), sevenBit);
    if (utf8 && !sevenBit) return QString::fromUtf8(bytes);
    // Plain ASCII in the first 50,000 bytes says nothing about the rest: the whole file is tested then.
    if (sevenBit && bytes.size() > 50000 && IsWellFormedMultiByteUtf8(bytes)) return QString::fromUtf8(bytes);
    return AnsiCodePage::ToUnicode(bytes);
}

void TQvMemo::StrSwapByteOrder(QString& str)
{
    char16_t* d = reinterpret_cast<char16_t*>(str.data());
    for (qsizetype i = 0, n = str.size(); i < n; ++i) d[i] = char16_t((d[i] << 8) | (d[i] >> 8));
}

void TQvMemo::AcnInsertFile(const QString& sFile)
{
    if (ReadOnly() || TextDiffMode()) return;
    if (MultiEditMode()) ExitMultiEditMode();
    try {
        const QString text = ReadTextFile(sFile);
        ClearSelection(true);
        InsertText(text, false);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

QString TQvMemo::acnGetFullFilePathFromCursor()
{
    const QString folder = QFileInfo(FilePath()).path();
    if (FilePath().isEmpty() || folder.size() <= 1 || !QFileInfo(FilePath()).isAbsolute()) return QString();
    QString name;
    if (CanCopy()) {
        name = Selection().trimmed();
    } else {
        int cx = CurX(), cy = CurY();
        const QString line = GetUnwrappedLine(cy);
        GetUnwrappedPos(cx, cy);
        if (cx >= line.size()) return QString();
        static const QString delimiters = QStringLiteral("\t\"',;<>()[]{}=*+!#\u00A4%&@$");
        auto isDelimiter = [](QChar c) { return delimiters.contains(c); };
        qsizetype start = cx;
        while (start >= 0 && !isDelimiter(line[start])) --start;
        ++start;
        // An environment reference (%NAME%) in front of the name belongs to it: the caller expands it.
        auto isName = [&line](qsizetype from, qsizetype to) {
            if (to <= from) return false;
            for (qsizetype i = from; i < to; ++i)
                if (!line[i].isLetterOrNumber() && line[i] != u'_') return false;
            return true;
        };
        if (start >= 1 && line[start - 1] == u'%') {
            const qsizetype open = start >= 2 ? line.lastIndexOf(u'%', start - 2) : -1;
            const qsizetype close = line.indexOf(u'%', start);
            if (open >= 0 && isName(open + 1, start - 1)) start = open;            // the caret is after %NAME%
            else if (close > start && isName(start, close)) start -= 1;            // the caret is on %NAME%
        }
        qsizetype dot = line.indexOf(u'.', cx + 2);
        if (dot < 0) dot = line.indexOf(u'.');
        if (dot < 0) return QString();
        qsizetype end = dot;
        while (end < line.size() && line[end] != u' ' && !isDelimiter(line[end])) ++end;
        if (end <= start) return QString();
        name = line.mid(start, end - start);
    }
    if (name.isEmpty()) return QString();
    // POSIX paths keep their "/"; a name written with "\" is turned the other way.
    name.replace(u'\\', u'/');
    const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    return full.left(4096);
}
