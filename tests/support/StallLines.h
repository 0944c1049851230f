// The figures of the stall watch's hold lines ("Stall 133 ms | Cpu=20 ms | ... | Waited=98 ms | ..."), read by
// the hold watch's own tests and the end-to-end stall runs.
#pragma once

#include <QString>

// The figure Name of a hold line ("| Waited=12 ms" gives 12), Missing when the line has none.
inline int HoldFigure(const QString& Line, QLatin1String Name, int Missing = -1) {
    const QString head = QLatin1String("| ") + Name + u'=';
    const qsizetype at = Line.indexOf(head);
    return at < 0 ? Missing : Line.mid(at + head.size()).section(u' ', 0, 0).toInt();
}
