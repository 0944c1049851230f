// The dock layout file: per panel its name, area, order, size, visibility, floating place, tab group and whether
// its tab is the one in front.
// Qt Core only, so that the fuzz harness reads it without the window.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

// One panel as the layout file keeps it.
struct TDockPanelState {
    QString Name;
    Qt::DockWidgetArea Area = Qt::LeftDockWidgetArea;
    int Order = 0;     // place in its area, top to bottom or left to right
    int Size = 0;      // width of a side panel, height of a bottom panel
    bool Visible = false;
    bool Floating = false;
    QRect FloatGeometry;
    QString TabWith;   // the panel whose tab group it joins; empty: a group of its own
    bool Front = false;  // the tab shown in front of its group
};

namespace DockLayoutFile {
// False with Error when the file cannot be written or read, or is no dock layout.
bool Write(const QString& FileName, const QList<TDockPanelState>& Panels, QString& Error);
bool Read(const QString& FileName, QList<TDockPanelState>& Panels, QString& Error);
}  // namespace DockLayoutFile

