// The optional trace log (a file below the data folder or standard error), the always-running debug list and
// the start-up trace configuration.
#pragma once

#include <cstdint>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QMenu;
class QTreeWidget;
class QWidget;
class TMemIniFileW;

// 0 off, 1 trace file, 2 debugger output (standard error on Linux). Set once at start-up.
extern int TraceMode;
// Keep the trace file's earlier lines at start-up.
extern bool TraceAppend;
// Lines of every start-up and shut-down step; goes into exception reports. Never trimmed.
QStringList& DebugList();

// The trace file (data folder + "/Data/DebugOutput.txt"); set by ConfigureTrace.
QString TraceFileName();
void SetTraceFileName(const QString& FileName);

// Writes one line: mode 1 appends it (after an empty line when asked) to the trace file in the ANSI code page
// with CR LF, mode 2 sends it to standard error. Every error is swallowed.
void WriteDebugTrace(const QString& Text, bool EmptyLineBefore = false);
// The time the calling thread has spent writing trace lines, in nanoseconds: the hold watch leaves it out of the
// program's own holds (a loaded disk can keep an append waiting).
std::int64_t TraceWriteNs();
// Writes Text when tracing is on and adds it to the debug list in every case.
void TraceStep(const QString& Text, bool EmptyLineBefore = false);
// A step whose trace-file text differs from its debug-list text.
void TraceBoth(const QString& FileText, const QString& ListText);

// Start-up trace configuration: copies the program folder's DebugOptions.txt into the data folder once per
// settings file, reads "DebugOutput" and "LogFileAppend", empties the trace file unless appending and writes
// the header line "<date time>  :  <version>".
void ConfigureTrace(TMemIniFileW& Settings, const QString& ProgramFolder, const QString& DataFolder,
                    const QString& VersionText);
// Reads the trace options lines ("name=value"); names compare without regard to case, values are trimmed.
void ParseTraceOptions(const QStringList& Lines, int& Mode, bool& Append);

// With tracing on: each dialog that shows (and each page change inside it) writes where its named controls sit,
// "Dialog <title> | <objectName> | Rect=x,y,w,h" relative to the dialog, for the end-to-end tests that click
// them. Installed once on the application.
void InstallDialogTrace();
// With tracing on: each popup menu, once shown, writes its visible entries as
// "Menu texts <menu> - <index> | Name=<objectName> | Sub=<submenu> | Enabled=0/1 | Rect=x,y,w,h | Text=<text>"
// (index among all its actions, screen coordinates, menus by object name or "#" and title) and then
// "Menu texts <menu> | Entries=<count>"; "Menu hidden <menu>" when it closes. The menu bar writes its titles as
// "Menu bar <index> | Menu=<menu> | Rect=x,y,w,h | Text=<text>" (window coordinates) whenever they move or change.
void InstallMenuTextTrace();

// With tracing on: once Menu has settled after DelayMs, each visible named entry of it as
// "<Name> - <objectName> | Enabled=0/1 | Rect=x,y,w,h" in screen coordinates (checkable ones also "| Checked=").
void TraceMenuEntries(QMenu* Menu, const QString& Name, int DelayMs = 150);
// With tracing on, once Tree has been laid out after DelayMs: each row as "<Name> row <text> | Rect=x,y,w,h" in
// screen coordinates, empty for a row under a collapsed one (Name defaults to the tree's object name; with Paths the text is the row's path of texts
// joined by "/").
void TraceTreeRows(QTreeWidget* Tree, const QString& Name = QString(), bool Paths = false, int DelayMs = 200);
// With tracing on: W's place in its window as "<Prefix> <objectName> | Rect=x,y,w,h" whenever it is shown, moved or
// resized (window coordinates; the end-to-end tests click toolbar buttons there).
void TracePlace(QWidget* W, const QString& Prefix);

// " | Rect=x,y,w,h": R (in W's coordinates) in the coordinates of W's window, as the panels' traces write places.
QString TraceRect(const QWidget* W, const QRect& R);

// A panel's trace, written once the panel has settled: Write runs DelayMs after the last Later() or the last
// show, move or resize (with Paint also paint) of a watched widget, and at the latest a few delays after the
// first of them: a panel that keeps painting (a tree filling from a large folder) is traced all the same. Nothing
// runs with tracing off.
class TSettledTrace : public QObject {
public:
    TSettledTrace(QObject* Parent, int DelayMs, bool Paint = false);
    void Watch(QWidget* W);
    void Later();

protected:
    virtual void Write() = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTimer FTimer;
    QTimer FLatest;
    bool FPaint;
};
