/*
 * Keeps, per profile, an XML record of the local and remote time stamps of file pairs, and decides
 * from it which side of a pair has changed. The constructor loads the record into a list, the
 * lookup and change methods work on that list in memory, and Save, which the destructor also
 * calls, writes it back whole. Stamps travel as text in the locale's formats, so the text writer
 * and reader must be given the same locale. The comparison functions at the end take the present
 * stamps from their caller and use the store for the earlier ones.
 */
#include "SyncFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// The long time without its zone name (which no reader takes back).
QString TimeFormat(const QLocale& Locale) {
    QString f = Locale.timeFormat(QLocale::LongFormat);
    // Takes the blanks before the zone letters too: "HH:mm:ss tttt" becomes "HH:mm:ss".
    f.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return f.trimmed();
}

// A year read as 1924 becomes 2024, while 1950 to 1999 stay as they are. Formats with a four-digit
// year pass unchanged.
QDate CenturyFixed(QDate D, const QString& Format) {
    // Two-digit years of a short format read as 19xx: the records are of files of this century.
    if (D.isValid() && !Format.contains(QLatin1String("yyyy")) && D.year() < 1950) D = D.addYears(100);
    return D;
}

}  // namespace

QString SyncDateTimeText(TDateTime Value, const QLocale& Locale) {
    const QDateTime t = DateTimeUtil::ToQDateTime(Value);
    const QString date = Locale.toString(t.date(), Locale.dateFormat(QLocale::ShortFormat));
    // Midnight is written as the date alone, which the reader tries first and turns back into
    // midnight.
    if (t.time() == QTime(0, 0)) return date;
    // Whole seconds: the fraction is not written.
    const QTime whole(t.time().hour(), t.time().minute(), t.time().second());
    return date + u' ' + Locale.toString(whole, TimeFormat(Locale));
}

// Tries the date alone, then date and time, then a plain number. Empty or unreadable text gives 0,
// the same value as "no stamp".
TDateTime SyncDateTimeValue(const QString& Text, const QLocale& Locale) {
    const QString s = Text.trimmed();
    if (s.isEmpty()) return 0;
    const QString dateFormat = Locale.dateFormat(QLocale::ShortFormat);
    // The date alone (a stamp at midnight).
    if (const QDate d = CenturyFixed(Locale.toDate(s, dateFormat), dateFormat); d.isValid())
        return DateTimeUtil::FromQDateTime(QDateTime(d, QTime(0, 0)));
    if (s.contains(u' ')) {
        // The date holds as many blanks as the regional short date does; the time follows the next one.
        const int blanks = Locale.toString(QDate(2000, 12, 31), dateFormat).count(u' ');
        // With a short date such as "31. 12. 2000", which holds two blanks, the loop stops at the
        // third blank: the date lies left of it and the time right of it. Text with fewer blanks
        // is refused.
        int at = -1;
        for (int i = 0; i <= blanks; ++i) {
            at = s.indexOf(u' ', at + 1);
            if (at < 0) return 0;
        }
        const QDate d = CenturyFixed(Locale.toDate(s.left(at), dateFormat), dateFormat);
        QTime t = Locale.toTime(s.mid(at + 1), TimeFormat(Locale));
        // Also accepts a time in the locale's short format.
        if (!t.isValid()) t = Locale.toTime(s.mid(at + 1), QLocale::ShortFormat);
        return d.isValid() && t.isValid() ? DateTimeUtil::FromQDateTime(QDateTime(d, t)) : 0;
    }
    bool ok = false;
    const double v = Locale.toDouble(s, &ok);
    // The upper bound itself is excluded, and so are infinities and NaN.
    if (!ok || !std::isfinite(v) || v < -657434.0 || v >= 2958466.0) return 0;
    return v;
}

namespace {

// The profile becomes a file name within the record folder, so it must not be empty, name a folder
// or hold a path separator.
bool BadName(const QString& Profile) {
    return Profile.isEmpty() || Profile.contains(u'/') || Profile.contains(QChar(0)) || Profile == QLatin1String(".") ||
           Profile == QLatin1String("..");
}

}  // namespace

// A refused name leaves FFileName empty, which makes Save do nothing. A file that doesn't exist
// yet gives an empty record that Save will create.
TSyncFile::TSyncFile(const QString& DataFolder, const QString& Profile) : FProfile(Profile) {
    if (BadName(Profile)) return;
    const QString folder = DataFolder + QStringLiteral("/Data/RemoteSync");
    QDir().mkpath(folder);
    FFileName = folder + u'/' + Profile + QStringLiteral(".xml");
    QFile f(FFileName);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
    QXmlStreamReader r(&f);
    // Collected apart from FFiles, so that a file failing midway contributes none of its entries.
    QList<TFileSyncInfo> files;
    // Counts the open elements: the root is 1 and its children are 2. Above 0 after the loop, it
    // means the text ended inside an element.
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            // The root's children that carry a LocalFile, whatever their name.
            if (depth == 2 && r.attributes().hasAttribute(QLatin1String("LocalFile"))) {
                const QXmlStreamAttributes a = r.attributes();
                TFileSyncInfo e;
                e.LocalFile = a.value(QLatin1String("LocalFile")).toString();
                e.RemoteFile = a.value(QLatin1String("RemoteFile")).toString();
                e.LocalDateTime = SyncDateTimeValue(a.value(QLatin1String("LocalDateTime")).toString());
                e.RemoteDateTime = SyncDateTimeValue(a.value(QLatin1String("RemoteDateTime")).toString());
                files << e;
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    f.close();
    if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        // Set aside, never overwritten: the run goes on with an empty record.
        FLoadError = r.errorString() + QStringLiteral(" (") + QString::number(r.lineNumber()) + u')';
        const QString bad = FFileName + QStringLiteral(".bad");
        // QFile::rename doesn't replace an existing file, so an earlier set-aside copy has to go
        // first.
        QFile::remove(bad);
        QFile::rename(FFileName, bad);
        return;
    }
    // Only a premature end gets this far. At depth 0, as with a file of no bytes, it counts as an
    // empty record; inside an element the file was cut and is set aside.
    if (r.hasError() && depth > 0) {
        FLoadError = r.errorString();
        const QString bad = FFileName + QStringLiteral(".bad");
        QFile::remove(bad);
        QFile::rename(FFileName, bad);
        return;
    }
    FFiles = files;
}

TSyncFile::~TSyncFile() { Save(); }

// QSaveFile replaces the old record only on commit, so a failure before that leaves it untouched.
// The Id isn't written and lasts only as long as the object.
bool TSyncFile::Save() {
    if (FFileName.isEmpty()) return false;
    QDir().mkpath(QFileInfo(FFileName).path());
    QSaveFile out(FFileName);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Site"));
    w.writeAttribute(QStringLiteral("ProfileName"), FProfile);
    for (const TFileSyncInfo& e : FFiles) {
        w.writeStartElement(QStringLiteral("File"));
        w.writeAttribute(QStringLiteral("LocalFile"), e.LocalFile);
        w.writeAttribute(QStringLiteral("RemoteFile"), e.RemoteFile);
        w.writeAttribute(QStringLiteral("LocalDateTime"), SyncDateTimeText(e.LocalDateTime));
        // A remote stamp of 0 is left out; the reader gets empty text for the absent attribute and
        // returns 0 again.
        if (e.RemoteDateTime > 0) w.writeAttribute(QStringLiteral("RemoteDateTime"), SyncDateTimeText(e.RemoteDateTime));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return !w.hasError() && out.commit();
}

// Both paths must match exactly, including case. The pointer leads into FFiles, so don't keep it
// across an AddFile, which may move the entries.
TFileSyncInfo* TSyncFile::Find(const QString& LocalPath, const QString& RemotePath) {
    for (TFileSyncInfo& e : FFiles)
        if (e.LocalFile == LocalPath && e.RemoteFile == RemotePath) return &e;
    return nullptr;
}

// Appends without looking for the pair; with duplicates, the lookups see only the first entry.
void TSyncFile::AddFile(const QString& LocalFile, const QString& RemoteFile, TDateTime LocalDT, TDateTime RemoteDT, int Id) {
    FFiles << TFileSyncInfo{LocalDT, RemoteDT, LocalFile, Id, RemoteFile};
}

bool TSyncFile::GetSavedTimeStamps(const QString& LocalPath, const QString& RemotePath, TDateTime& LocalDT,
                                   TDateTime& RemoteDT) const {
    // Both results are cleared first, so an unknown pair yields zeros along with false.
    LocalDT = RemoteDT = 0;
    for (const TFileSyncInfo& e : FFiles)
        if (e.LocalFile == LocalPath && e.RemoteFile == RemotePath) {
            LocalDT = e.LocalDateTime;
            RemoteDT = e.RemoteDateTime;
            return true;
        }
    return false;
}

bool TSyncFile::ModifyFile(const QString& LocalFile, const QString& RemoteFile, TDateTime LocalDT, TDateTime RemoteDT, int Id) {
    TFileSyncInfo* e = Find(LocalFile, RemoteFile);
    if (!e) return false;
    e->LocalDateTime = LocalDT;
    e->RemoteDateTime = RemoteDT;
    e->LocalRemoteID = Id;
    return true;
}

void TSyncFile::SetSavedTimeStamps(const QString& LocalPath, const QString& RemotePath, TDateTime LocalDT, TDateTime RemoteDT,
                                   int Id) {
    if (TFileSyncInfo* e = Find(LocalPath, RemotePath)) {
        e->LocalDateTime = LocalDT;
        e->RemoteDateTime = RemoteDT;
        return;
    }
    AddFile(LocalPath, RemotePath, LocalDT, RemoteDT, Id);
}

// A missing file gives 0, which the comparison below takes as "no local file".
TDateTime LocalFileStamp(const QString& Path) {
    const QFileInfo fi(Path);
    return fi.exists() ? DateTimeUtil::FromQDateTime(fi.lastModified()) : 0;
}

// Returns 1 when the local side is the newer, -1 when the remote side is, and 0 when there is
// nothing to decide.
int CompareSyncTimeStamps(TSyncFile& Store, const QString& LocalPath, const QString& RemoteKey, TDateTime LocalStamp,
                          TDateTime RemoteStamp) {
    if (LocalStamp <= 0) return 0;  // no local file
    const double T = kSyncTolerance, L = LocalStamp, R = RemoteStamp;
    TDateTime sL = 0, sR = 0;
    if (Store.GetSavedTimeStamps(LocalPath, RemoteKey, sL, sR)) {
        // Each side is measured against its own saved stamp, so a constant offset between the two
        // clocks doesn't matter. With 100 and 200 saved and a tolerance below 1, stamps of 101 and
        // 200 give dl 1 and dr 0, hence 1, although the remote stamp is larger.
        const double dl = L - sL, dr = R - sR;
        if (dl > T && dr < T) return 1;
        if (dr > T && dl < T) return -1;
        // Both sides changed, so the stamps themselves are compared and the later one wins, unless
        // they lie within the tolerance.
        if (dl > T && dr > T) return L - R > T ? 1 : L - R < -T ? -1 : 0;
        return 0;
    }
    // A pair not seen before is recorded as a side effect and judged by its stamps directly; later
    // calls measure change from these values.
    Store.AddFile(LocalPath, RemoteKey, L, R, 0);
    return L - R > T ? 1 : L - R < -T ? -1 : 0;
}

// Makes the given stamps the base for later comparisons, adding the pair if it isn't recorded yet.
void UpdateSyncTimeStamps(TSyncFile& Store, const QString& LocalPath, const QString& RemoteKey, TDateTime LocalStamp,
                          TDateTime RemoteStamp) {
    if (LocalStamp <= 0) return;  // no local file
    if (!Store.ModifyFile(LocalPath, RemoteKey, LocalStamp, RemoteStamp, 0)) Store.AddFile(LocalPath, RemoteKey, LocalStamp, RemoteStamp, 0);
}
