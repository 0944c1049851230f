// The crash area (the data folder's "temp"): the document lists of the six tab groups, the safety copies and the
// marker files, written so that a process killed at any moment leaves either the previous set or the new one,
// and the idle clock that tells the safety-copy pass when the user has paused.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// One document of a tab group's list.
struct TCrashEntry {
    QString Name;      // the safety copy's file name in the crash area
    QString Path;      // the document's full path (a bare name for a new document)
    QString Remote;    // the server path, empty for a local document
    bool Modified = false;
    double DateTime = 0;  // the remembered file time (days, UTC wall time); 0: none
    // The form the copy was written in, for entries with a copy: an empty copy has nothing to detect it from.
    // CodePage 0: not recorded (an older list, an entry without a copy). LineBreaks is the store's break type.
    int CodePage = 0;
    bool BOM = false;
    int LineBreaks = 0;
};

namespace CrashArea {

// "_left.txt", "_right.txt", "_tabgroup2.txt" ... "_tabgroup5.txt".
QString ListFileName(int Group);
inline QString ProjectFileName() { return QStringLiteral("_project.txt"); }
inline QString SessionFileName() { return QStringLiteral("_session.txt"); }
inline QString UpdatedFileName() { return QStringLiteral("_updated.txt"); }
inline QString QueryEndSessionFileName() { return QStringLiteral("_QueryEndSession.txt"); }
inline QString ElevatedFileName() { return QStringLiteral("_elevated.txt"); }

// True when the folder holds anything to restore: one of the six lists, the project file or the update marker.
bool HasRestoreFiles(const QString& Folder);

// Date and time in the locale's short date (with a four-digit year) and hh:mm:ss; day 0 gives 1899-12-30.
QString DateTimeText(double Days);
// The reverse; 0 when the text cannot be read.
double DateTimeFromText(const QString& Text);

// The list file's bytes: UTF-8 with its mark, one "[n]" section per entry, CR LF breaks; an entry with a recorded
// code page adds "CodePage", "BOM" and "LineBreaks" after "DateTime".
QByteArray ListBytes(const QList<TCrashEntry>& Entries);
// Reads the section form, or the older five lines per document when there is no section "0". An unreadable
// modified flag counts as modified, an unreadable time as 0.
QList<TCrashEntry> ReadList(const QString& FileName);

// The copy name of a document: its file name, or, when another document of the same pass already holds that name
// (case-insensitively), the name with a short digest of the full path before its extension. Used collects the
// lower-cased names handed out.
QString CopyName(const QString& Path, const QString& Remote, QSet<QString>& Used);

// Writes FileName through Write under a temporary name beside it and renames it into place, so the old file
// stays until the new one is complete. False (and no change to FileName) when Write fails or the rename fails.
bool WriteReplacing(const QString& FileName, const std::function<bool(const QString& TempName)>& Write);
bool WriteBytesReplacing(const QString& FileName, const QByteArray& Bytes);
// Removes the named files of Folder and what an interrupted replacing write left behind.
void RemoveStale(const QString& Folder, const QSet<QString>& Names);

}  // namespace CrashArea

// The time since the program's own last key or mouse input, counted by an application event filter.
class QWidget;

class TIdleClock : public QObject {
public:
    explicit TIdleClock(QObject* Parent = nullptr);
    ~TIdleClock() override;
    qint64 IdleMs() const { return IdleOverride ? IdleOverride() : FLast.elapsed(); }
    // Tests answer the idle time themselves.
    std::function<qint64()> IdleOverride;
    // Whole seconds since the last input, more than 9.
    bool UserIdle() const { return IdleMs() / 1000 > 9; }
    // Called on every counted input event.
    std::function<void()> OnInput;
    // Input that can change a document (a key, a typed text, a click's release, a drop), once per event, with the
    // widget it goes to: the focused one for keys, the one under the pointer for the others.
    std::function<void(QWidget* Target)> OnEditInput;
    // Counts an input now (tests, and the start).
    void Touch();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QElapsedTimer FLast;
    // The mouse event seen last: it reaches the filter again on its way up the parents.
    const QEvent* FLastMouse = nullptr;
    quint64 FLastMouseTime = 0;
};
