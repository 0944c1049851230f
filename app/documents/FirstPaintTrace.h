// A widget's first whole paint, reported once it has gone out to the window system (for the traces the end-to-end
// tests wait on before they read pixels).
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

// Done runs once, in the turn after the first whole paint of one of Watched (Owner itself when none is named): a
// window is mapped, and its editor shown, before that paint, which comes late on a loaded machine; until then the
// screen shows black or what covered the place (a dialog that just closed over it). Owned by Owner, gone after Done.
class TFirstPaintTrace : public QObject {
public:
    TFirstPaintTrace(QWidget* Owner, std::function<void()> Done, const QList<QWidget*>& Watched = {});

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::function<void()> FDone;
    bool FSeen = false;
};
