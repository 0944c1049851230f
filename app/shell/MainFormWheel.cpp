// The mouse wheel under the pointer. Qt already delivers a wheel event to the widget under the pointer (not to
// the focused one), so what is left are the special cases: the document map scrolls its editor, a page of a
// modal dialog scrolls as a whole instead of changing a spin box or edit it happens to lie over, and lists, trees
// and scroll areas (and editors, when set) scroll the desktop's lines per notch. The private window messages and
// class-name lists of a message hook have no meaning here: the classes are asked for what they are.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "TimerPool.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/paint/QvMemoMapHandle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// The widget that owns a scroll area's viewport, else the widget itself.
QWidget* Control(QWidget* W) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(W->parentWidget()); area && area->viewport() == W) return area;
    return W;
}

bool IsBrowser(const QWidget* W) {
    for (const QWidget* p = W; p; p = p->parentWidget()) {
        const QByteArray name = p->metaObject()->className();
        if (name.startsWith("QWebEngine") || name == "QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget") return true;
    }
    return false;
}

// Scrolls Bar by the lines of the notches in Delta (120 per notch, high-resolution parts summed in Rest).
void ScrollLines(QScrollBar* Bar, int Delta, int& Rest) {
    Rest += Delta;
    const int notches = Rest / 120;
    Rest %= 120;
    const int lines = QApplication::wheelScrollLines();
    if (!Bar || notches == 0 || lines <= 0) return;
    const auto step = notches > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    for (int i = 0; i < std::abs(notches) * lines; ++i) Bar->triggerAction(step);
}

int gWheelRest = 0;

}  // namespace

bool TMainFormHelper::MsgHandler(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::Wheel) return false;
    auto* form = qobject_cast<TMainForm*>(parent());
    // 1. Nothing during the start-up phase or the close.
    if (!form || ::ProgramClosing || ClosingFlag) return false;
    if (form->TimerPool() && form->TimerPool()->Enabled(TTimerPool::Startup)) return false;
    // An event that the widget under the pointer ignored comes again for its parent, which is then the control
    // under the pointer (a label in a scroll area scrolls the area).
    auto* wheel = static_cast<QWheelEvent*>(Event);
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (!widget) return false;
    QWidget* control = Control(widget);
    const int delta = wheel->angleDelta().y();
    // The document map's box: its editor scrolls.
    if (auto* handle = qobject_cast<TQvMemoMapHandleForm*>(control)) {
        if (QWidget* editor = handle->parentWidget()) {
            QWheelEvent copy(editor->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                             wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
            QApplication::sendEvent(editor, &copy);
        }
        return true;
    }
    auto lineScrolled = [this](QWidget* W) {
        return qobject_cast<QAbstractItemView*>(W) || qobject_cast<QScrollArea*>(W) ||
               (AlwaysMouseScrollMemo && qobject_cast<TQvCustomMemo*>(W));
    };
    // In a modal dialog the page scrolls, not the spin box or edit the pointer happens to be over.
    if (QApplication::activeModalWidget() && control->parentWidget() &&
        !(qobject_cast<QAbstractItemView*>(control) || qobject_cast<QComboBox*>(control) ||
          qobject_cast<TQvCustomMemo*>(control))) {
        for (QWidget* p = control; p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                if (area->verticalScrollBar()->maximum() > 0) ScrollLines(area->verticalScrollBar(), delta, gWheelRest);
                return true;
            }
    }
    if (IsBrowser(control)) return false;
    // The focused control keeps its own handling.
    if (control->hasFocus() || widget->hasFocus()) return false;
    // A tab strip of several rows keeps its tabs; a one-row strip switches as Qt does.
    if (auto* tabs = qobject_cast<QTabBar*>(control)) return tabs->property("MultiLine").toBool();
    if (!lineScrolled(control)) return false;
    if (auto* memo = qobject_cast<TQvCustomMemo*>(control)) {
        gWheelRest += delta;
        const int notches = gWheelRest / 120;
        gWheelRest %= 120;
        const int lines = QApplication::wheelScrollLines();
        if (notches != 0 && lines > 0) memo->ScrollByDelta(Qt::Vertical, -notches * lines);
        return true;
    }
    ScrollLines(static_cast<QAbstractScrollArea*>(control)->verticalScrollBar(), delta, gWheelRest);
    return true;
}
