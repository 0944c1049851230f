// Window state kept between runs, in the parts that need no window: the reopen list file (Data/_reopen.txt),
// the stored window placement against the virtual screen, the caption's administrator mark and the switch that
// turns reopening off.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// What the reopen list holds: the active tab group and tab (when an active editor exists), the documents of the six
// tab groups in tab order, and the project file (when the project panel exists).
struct TReopenList {
    bool HasActive = false;
    int View = 0;
    int PageIndex = -1;
    std::array<QStringList, 6> Views;
    bool HasProject = false;
    QString Project;
};

// The entry a document gives: its remote item when remote reopening is on and it has one, else its local path
// when that file exists; empty (left out) otherwise.
QString ReopenEntry(const QString& LocalPath, const QString& RemotePath, bool ReopenRemote);
// The file text: UTF-8 with its byte-order mark, CR LF breaks.
QByteArray FormatReopenList(const TReopenList& List);
// Raises EFCreateError when the file cannot be written.
void WriteReopenList(const QString& FileName, const TReopenList& List);
// The list of the file; Exists false when there is none. Views holds the keys 0, 1, ... up to the first gap.
TReopenList ReadReopenList(const QString& FileName, bool& Exists);

// The start placement. Left/Top are the stored position (defaults 20), Width/Height the stored size in device
// pixels at 96 dots per inch (0: three quarters of the virtual screen); Dpi and Ratio (device pixel ratio) the
// window's monitor. With OpenOnActiveMon the window goes centred onto the monitor under the pointer when that is
// not the one of the stored position. The result is kept inside Available (the available geometry of the
// screen it opens on; empty: not limited).
struct TPlacementInput {
    QRect VirtualScreen;
    int Left = 20, Top = 20, Width = 0, Height = 0;
    int Dpi = 96;
    double Ratio = 1.0;
    bool OpenOnActiveMon = false;
    QRect PointerMonitor, StoredMonitor;
    QRect Available;
};
QRect StoredWindowPlacement(const TPlacementInput& In);

// The administrator of this system: the effective user is root.
bool ProcessRunsAsAdmin();
