/*
 * Turns remote listings into rows of display text, sorts those rows, and loads and saves a list of
 * favorite folders. FtpListingRows and SftpRow fill the rows through the small text helpers.
 * RemoteRowCompare then works on the finished text: an empty size marks a folder, and
 * RemoteSizeValue reads a size back from its text, so the size format and its reader must change
 * together. The favorites remember the encoding found by Load, and Save writes in it again where
 * it can.
 */
#include "RemoteListing.h"

#include "QvMemoControl/textio/QvMemoTextRanges.h"
#include "common/CharsetMap.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

// Unit sets the largest unit allowed: 2 permits MB, 1 stops at kB, and other values give bytes.
// The number is rounded to a whole one, so 1536 bytes show as "2 kB", while 1023 stay in bytes.
QString GetFTPFileSize(qint64 Bytes, int Unit) {
    const QLocale loc = QLocale::system();
    auto num = [&](double v) { return loc.toString(static_cast<qlonglong>(std::llround(v))); };
    if (Unit == 2 && Bytes >= 1048576) return num(Bytes / 1048576.0) + QStringLiteral(" MB");
    if ((Unit == 1 || Unit == 2) && Bytes >= 1024) return num(Bytes / 1024.0) + QStringLiteral(" kB");
    return num(static_cast<double>(Bytes)) + QStringLiteral(" byte");
}

QString FtpTypeText(const QString& LowerExt) {
    static const struct {
        const char* Exts;
        const char* Text;
    } kTypes[] = {
        {".bmp .jpg .jpeg .gif .png .tiff", "Picture"},
        {".exe .dll", "Program"},
        {".zip .rar .arj .lha .ace .arc .gz .tar .tgz .z", "Archive"},
        {".htm .html .xhtml .asp .php", "Web document"},
        {".wav .mp3 .wma .aiff .au", "Sound file"},
        {".mpg .mpeg .avi .wmv .vob .asf .m2v .qt .rm", "Video file"},
        {".pdf", "pdf document"},
        {".iso .bin", "CD image"},
        {".css .scss .sass .less", "Style sheet document"},
    };
    // The list is split and compared word by word, so ".z" is not found inside ".zip". Extensions
    // come in lower case with their dot; unknown and missing ones share the text below.
    if (!LowerExt.isEmpty())
        for (const auto& t : kTypes)
            if (QString::fromLatin1(t.Exts).split(u' ').contains(LowerExt)) return QString::fromLatin1(t.Text);
    return QStringLiteral("Text document");
}

// Tests the nine permission bits from the owner's read bit down, so 0644 gives "-rw-r--r--". The
// leading dash is fixed, for folders too, and higher mode bits are not shown.
QString SFTPPermissionString(quint32 Mode) {
    QString s = QStringLiteral("-");
    static const quint32 kBits[9] = {0400, 0200, 0100, 040, 020, 010, 04, 02, 01};
    static const char kLetters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) s += (Mode & kBits[i]) ? QChar::fromLatin1(kLetters[i]) : u'-';
    return s;
}

QString JoinRemotePath(const QString& Folder, const QString& Name) {
    // Trailing slashes are cut down to the last character, which keeps the root: "/a//" and "b"
    // give "/a/b", "/" and "b" give "/b". An empty folder gives "/b" as well.
    QString base = Folder;
    while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
    return base == QLatin1String("/") ? u'/' + Name : base + u'/' + Name;
}

QString RemoteDateText(const QDateTime& Time) {
    if (!Time.isValid()) return QString();
    const QDateTime t = Time.toLocalTime();
    const QLocale loc = QLocale::system();
    QString s = loc.toString(t.date(), QLocale::ShortFormat);
    // A time of exactly midnight, after the change to local time, is left out and the date stands
    // alone.
    if (t.time() != QTime(0, 0)) s += u' ' + loc.toString(t.time(), QLocale::LongFormat);
    return s;
}

qint64 RemoteSizeValue(const QString& Text) {
    QString s = Text;
    // Plain and no-break spaces go first, so the digits stand right before the unit: "12 kB"
    // becomes "12kB" and gives 12 * 1024 = 12288. Text without a known unit or a readable number
    // gives 0.
    s.remove(u' ').remove(QChar(0x00A0));
    auto part = [&](const QString& Unit, qint64 Factor) -> qint64 {
        bool ok = false;
        const qint64 v = s.left(s.indexOf(Unit)).trimmed().toLongLong(&ok);
        return ok ? v * Factor : 0;
    };
    if (s.contains(QStringLiteral("MB"))) return part(QStringLiteral("MB"), 1048576);
    if (s.contains(QStringLiteral("kB"))) return part(QStringLiteral("kB"), 1024);
    if (s.contains(QStringLiteral("byte"))) return part(QStringLiteral("byte"), 1);
    return 0;
}

static QString LowerExt(const QString& Name) {
    // The last dot counts and stays in the result: "a.tar.gz" gives ".gz", and a name without a
    // dot gives an empty string.
    const int dot = Name.lastIndexOf(u'.');
    return dot < 0 ? QString() : Name.mid(dot).toLower();
}

QList<TRemoteRow> FtpListingRows(const QList<TRemoteEntry>& Entries, int SizeUnit,
                                 const std::function<QDateTime(const QString&)>& FileDate) {
    // The pointers refer to Entries, so nothing is copied before the rows are built. Folders are
    // sorted by name below, while files keep the order of the listing.
    QList<const TRemoteEntry*> dirs, files;
    for (const TRemoteEntry& e : Entries) {
        if (e.Name == QLatin1String(".") || e.Name == QLatin1String("..")) continue;
        (e.Kind == TRemoteEntryKind::Dir || e.Kind == TRemoteEntryKind::DirLink ? dirs : files) << &e;
    }
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](const TRemoteEntry* a, const TRemoteEntry* b) { return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0; });
    QList<TRemoteRow> rows;
    rows.reserve(dirs.size() + files.size() + 1);
    // The parent row is added whether or not the server listed one, as the dot entries were
    // dropped above.
    TRemoteRow up;
    up.Name = QStringLiteral("..");
    up.Image = kRemoteImageFolder;
    rows << up;
    for (const TRemoteEntry* e : dirs) {
        const bool link = e->Kind == TRemoteEntryKind::DirLink;
        rows << TRemoteRow{e->Name, QString(), link ? QStringLiteral("Folder link") : QStringLiteral("Folder"), QString(),
                           e->Permissions, link ? kRemoteImageFolderLink : kRemoteImageFolder};
    }
    for (const TRemoteEntry* e : files) {
        if (e->Kind == TRemoteEntryKind::FileLink) {
            // The size "0" is more than display: a row with an empty size would be sorted among
            // the folders.
            rows << TRemoteRow{e->Name, QStringLiteral("0"), QStringLiteral("File link"), QString(), e->Permissions,
                               kRemoteImageFileLink};
            continue;
        }
        TRemoteRow r{e->Name, GetFTPFileSize(e->Size, SizeUnit), FtpTypeText(LowerExt(e->Name)), QString(), e->Permissions,
                     kRemoteImageFile};
        // FileDate is called once for each plain file and not for folders or links; without it the
        // date stays empty.
        if (FileDate) r.Date = RemoteDateText(FileDate(e->Name));
        rows << r;
    }
    return rows;
}

TRemoteRow SftpRow(const TRemoteEntry& Entry, int SizeUnit) {
    TRemoteRow r;
    r.Name = Entry.Name;
    if (Entry.Name == QLatin1String("..")) {
        r.Image = kRemoteImageFolder;
        return r;
    }
    // A link falls into the file branch even when its kind is Dir, so it gets a size and is sorted
    // with the files.
    const bool dir = Entry.Kind == TRemoteEntryKind::Dir && !Entry.IsLink;
    r.Date = RemoteDateText(Entry.Modified);
    r.Permissions = SFTPPermissionString(Entry.Mode);
    if (dir) {
        r.Type = QStringLiteral("Folder");
        r.Image = kRemoteImageFolder;
    } else {
        r.Size = GetFTPFileSize(Entry.Size, SizeUnit);
        r.Type = FtpTypeText(LowerExt(Entry.Name));
        r.Image = kRemoteImageFile;
    }
    return r;
}

int RemoteRowCompare(const TRemoteRow& A, const TRemoteRow& B, int Column, bool Ascending) {
    const bool ea = A.Size.isEmpty(), eb = B.Size.isEmpty();
    // These returns come before the direction is applied, so folders stay above files and ".."
    // stays on top in both directions. Folders are compared by name whatever the column.
    if (ea != eb) return ea ? -1 : 1;
    if (ea) {
        const bool ua = A.Name == QLatin1String(".."), ub = B.Name == QLatin1String("..");
        if (ua != ub) return ua ? -1 : 1;
        return QvTextRanges::NaturalCompare(A.Name, B.Name);
    }
    int r = 0;
    switch (Column) {
    case 0: r = QvTextRanges::NaturalCompare(A.Name, B.Name); break;
    case 1: {
        // Compares the rounded sizes: 1100 and 1400 bytes both show as "1 kB" and count as equal.
        const qint64 a = RemoteSizeValue(A.Size), b = RemoteSizeValue(B.Size);
        r = a < b ? -1 : (a > b ? 1 : 0);
        break;
    }
    case 2: r = QvTextRanges::NaturalCompare(A.Type, B.Type); break;
    case 3: r = QvTextRanges::NaturalCompare(A.Date, B.Date); break;
    default: r = QvTextRanges::NaturalCompare(A.Permissions, B.Permissions); break;
    }
    // Turning the sign keeps equal rows equal, so they are not swapped in descending order.
    return Ascending ? r : -r;
}

void SortRemoteRows(QList<TRemoteRow>& Rows, int Column, bool Ascending) {
    // Files equal in this column keep their earlier order: sorting by name and then by type leaves
    // the names in order within each type.
    std::stable_sort(Rows.begin(), Rows.end(),
                     [&](const TRemoteRow& a, const TRemoteRow& b) { return RemoteRowCompare(a, b, Column, Ascending) < 0; });
}

QString RemoteFavoritesFile(const QString& DataFolder, const QString& Profile) {
    return DataFolder + QStringLiteral("/Data/Remote/") + Profile + QStringLiteral(".txt");
}

void TRemoteFavorites::Load(const QString& File) {
    // Cleared before the file is opened, so a missing file gives an empty list with encoding None,
    // which Save writes as UTF-8 with a byte order mark.
    Items.clear();
    Encoding = TEncoding::None;
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray b = f.readAll();
    QString text;
    if (b.startsWith("\xEF\xBB\xBF")) {
        Encoding = TEncoding::Utf8Bom;
        text = QString::fromUtf8(b.mid(3));
    } else if (b.startsWith("\xFF\xFE")) {
        Encoding = TEncoding::Utf16LE;
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
    } else if (b.startsWith("\xFE\xFF")) {
        Encoding = TEncoding::Utf16BE;
        QByteArray s = b.mid(2);
        // The bytes of each pair are swapped to the little-endian order read below; an odd last
        // byte is left out.
        for (qsizetype i = 0; i + 1 < s.size(); i += 2) std::swap(s[i], s[i + 1]);
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(s.constData()), s.size() / 2);
    } else {
        Encoding = TEncoding::Ansi;
        CharsetMap::DecodeAnsi(b, text, 1252);
    }
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const int bar = line.indexOf(u'|');
        // The first bar ends the name, so "work|/srv/a|b" gives the name "work" and the folder
        // "/srv/a|b". Lines without a bar or with an empty name are skipped.
        if (bar <= 0) continue;
        Items << TRemoteFavorite{line.left(bar), line.mid(bar + 1)};
    }
}

bool TRemoteFavorites::Save(const QString& File) const {
    QString text;
    for (const TRemoteFavorite& f : Items) text += f.Name + u'|' + f.Folder + QStringLiteral("\r\n");
    TEncoding enc = Encoding;
    QByteArray out;
    if (enc == TEncoding::Ansi) {
        out = CharsetMap::EncodeAnsi(text, 1252);
        // Decoding the bytes again shows whether the code page held every character. If not, this
        // file is written as UTF-8 with its mark, which the next Load recognises; the Encoding
        // member itself stays as it was.
        QString back;
        CharsetMap::DecodeAnsi(out, back, 1252);
        if (back != text) enc = TEncoding::Utf8Bom;  // a name the code page cannot hold
    }
    if (enc == TEncoding::None || enc == TEncoding::Utf8Bom) {
        out = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    } else if (enc == TEncoding::Utf16LE || enc == TEncoding::Utf16BE) {
        out = QByteArray(enc == TEncoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF");
        for (QChar c : text) {
            // Each UTF-16 unit is written as two bytes: U+00E9 becomes E9 00 in little-endian and
            // 00 E9 in big-endian order. Surrogate pairs pass through as two units.
            const char16_t u = c.unicode();
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            if (enc == TEncoding::Utf16LE) out.append(lo).append(hi);
            else out.append(hi).append(lo);
        }
    }
    QDir().mkpath(QFileInfo(File).absolutePath());
    // QSaveFile writes to a temporary file and takes the target's place at commit, so a failed
    // write leaves the old favorites untouched and makes commit return false.
    QSaveFile f(File);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(out);
    return f.commit();
}
