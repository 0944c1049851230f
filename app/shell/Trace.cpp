// The trace log, the debug list and the start-up trace configuration.
#include "Trace.h"

#include "common/MemIni.h"
#include "platform/IniText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QThread>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <time.h>

int TraceMode = 0;
bool TraceAppend = false;

namespace {
QString gTraceFile;
}

QStringList& DebugList() {
    static QStringList list{QStringLiteral("- Main.initialization -")};
    return list;
}

QString TraceFileName() { return gTraceFile; }
void SetTraceFileName(const QString& FileName) { gTraceFile = FileName; }

namespace {
thread_local std::int64_t tTraceWriteNs = 0;

// Adds the life of the scope to the thread's trace-writing time.
struct TTraceWriteClock {
    timespec Start{};
    TTraceWriteClock() { clock_gettime(CLOCK_MONOTONIC, &Start); }
    ~TTraceWriteClock() {
        timespec end{};
        clock_gettime(CLOCK_MONOTONIC, &end);
        tTraceWriteNs += (std::int64_t(end.tv_sec) - Start.tv_sec) * 1'000'000'000 + (end.tv_nsec - Start.tv_nsec);
    }
};
}  // namespace

std::int64_t TraceWriteNs() { return tTraceWriteNs; }

void WriteDebugTrace(const QString& Text, bool EmptyLineBefore) {
    if (TraceMode != 1 && TraceMode != 2) return;
    const TTraceWriteClock clock;
    if (TraceMode == 1) {
        if (gTraceFile.isEmpty()) return;
        QFile f(gTraceFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        QString line = EmptyLineBefore ? QStringLiteral("\r\n") : QString();
        line += Text + QStringLiteral("\r\n");
        f.write(IniText::Encode(0, line));
    } else if (TraceMode == 2) {
        const QByteArray bytes = ((EmptyLineBefore ? QStringLiteral("\r\n") : QString()) + Text + u'\n').toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
}

void TraceStep(const QString& Text, bool EmptyLineBefore) {
    if (TraceMode > 0) WriteDebugTrace(Text, EmptyLineBefore);
    DebugList().append(Text);
}

void ParseTraceOptions(const QStringList& Lines, int& Mode, bool& Append) {
    for (const QString& raw : Lines) {
        const qsizetype eq = raw.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = raw.left(eq);
        const QString value = raw.mid(eq + 1).trimmed();
        if (name.compare(QStringLiteral("DebugOutput"), Qt::CaseInsensitive) == 0) {
            Mode = value == QStringLiteral("1") ? 1 : value == QStringLiteral("2") ? 2 : 0;
        } else if (name.compare(QStringLiteral("LogFileAppend"), Qt::CaseInsensitive) == 0) {
            Append = value == QStringLiteral("1");
        }
    }
}

void ConfigureTrace(TMemIniFileW& Settings, const QString& ProgramFolder, const QString& DataFolder,
                    const QString& VersionText) {
    TraceAppend = false;
    TraceMode = 0;
    const QString options = DataFolder + QStringLiteral("/Data/DebugOptions.txt");
    SetTraceFileName(DataFolder + QStringLiteral("/Data/DebugOutput.txt"));
    if (!Settings.ReadBool(QStringLiteral("Customize"), QStringLiteral("DebugOptionsInAppData"), false)) {
        const QString source = ProgramFolder + QStringLiteral("/DebugOptions.txt");
        if (QFile::exists(source)) {
            QDir().mkpath(DataFolder + QStringLiteral("/Data"));
            QFile::remove(options);
            QFile::copy(source, options);
        }
        Settings.WriteBool(QStringLiteral("Customize"), QStringLiteral("DebugOptionsInAppData"), true);
        QThread::msleep(10);
    }
    QFile f(options);
    if (f.open(QIODevice::ReadOnly)) {
        QString text = IniText::DecodeDetect(f.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty()) ParseTraceOptions(lines, TraceMode, TraceAppend);
    }
    if (TraceMode == 1 && !TraceAppend) {
        QFile out(gTraceFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.close();
    }
    if (TraceMode == 1) {
        const QString stamp = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        WriteDebugTrace(stamp + QStringLiteral("  :  ") + VersionText, true);
    }
}

void TraceBoth(const QString& FileText, const QString& ListText) {
    if (TraceMode > 0) WriteDebugTrace(FileText);
    DebugList().append(ListText);
}

namespace {

class TDialogTrace : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (TraceMode <= 0 || !Object->isWidgetType()) return false;
        // The control of a dialog that takes the keys now, and its loss: Qt tells a widget of its focus once its
        // window is the active one, so keys sent after an "in" line (the last of these lines) reach that control.
        // A pop-up dialog (the abbreviation prompt) is told in its show event, before its window is mapped and
        // holds the keyboard: keys sent on that line went to the main window, which the pop-up's modal loop
        // blocks (a loaded machine lost them). Its "in" waits until the show has ended.
        if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) {
            auto* w = static_cast<QWidget*>(Object);
            auto* d = qobject_cast<QDialog*>(w->window());
            if (!d) return false;
            const bool in = Event->type() == QEvent::FocusIn;
            const QString line = QStringLiteral("DialogFocus - %1 | %2 | %3")
                                     .arg(d->windowTitle(), FocusName(w), in ? QStringLiteral("in") : QStringLiteral("out"));
            if (!in || d->windowType() != Qt::Popup) {
                WriteDebugTrace(line);
                return false;
            }
            QMetaObject::invokeMethod(this, [w = QPointer<QWidget>(w), line] {
                if (w && w->hasFocus() && w->window()->isVisible()) WriteDebugTrace(line);
            }, Qt::QueuedConnection);
            return false;
        }
        // A dialog's close, told once its window is hidden (the keys sent after it reach the window below).
        if (Event->type() == QEvent::Hide) {
            if (auto* d = qobject_cast<QDialog*>(Object); d && d->isWindow() && !d->windowTitle().isEmpty())
                WriteDebugTrace(QStringLiteral("Dialog %1 closed").arg(d->windowTitle()));
            return false;
        }
        if (Event->type() != QEvent::Show) return false;
        auto* w = static_cast<QWidget*>(Object);
        QDialog* dialog = qobject_cast<QDialog*>(w->window());
        if (!dialog) return false;
        // Written once the dialog has laid out what just showed (a page, the dialog itself); the shows of one
        // moment make one write.
        if (FPending.contains(dialog)) return false;
        FPending.insert(dialog);
        QPointer<QDialog> d(dialog);
        QTimer::singleShot(200, this, [this, d, dialog] {
            FPending.remove(dialog);
            if (d && d->isVisible()) Write(d);
        });
        return false;
    }

private:
    // W's name, or for an unnamed control (a list's editor, a box's own line edit) the nearest named one holding
    // it and W's class ("ElTree1 > QExpandingLineEdit"), or W's class alone.
    static QString FocusName(QWidget* W) {
        const QString cls = QString::fromLatin1(W->metaObject()->className());
        for (QWidget* c = W; c && !c->isWindow(); c = c->parentWidget())
            if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
                return c == W ? c->objectName() : c->objectName() + QStringLiteral(" > ") + cls;
        return cls;
    }
    void Write(QDialog* D) {
        QStringList lines;
        for (QWidget* c : D->findChildren<QWidget*>()) {
            if (c->objectName().isEmpty() || !c->isVisible() || c->objectName().startsWith(QLatin1String("qt_"))) continue;
            if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c) &&
                !qobject_cast<QAbstractItemView*>(c) && !qobject_cast<QAbstractSpinBox*>(c))
                continue;
            const QPoint at = c->mapTo(D, QPoint(0, 0));
            lines << QStringLiteral("Dialog %1 | %2 | Rect=%3,%4,%5,%6")
                         .arg(D->windowTitle(), c->objectName())
                         .arg(at.x())
                         .arg(at.y())
                         .arg(c->width())
                         .arg(c->height());
        }
        const QString text = lines.join(u'\n');
        if (text.isEmpty() || FLast.value(D) == text) return;
        if (!FLast.contains(D)) connect(D, &QObject::destroyed, this, [this, D] { FLast.remove(D); });
        FLast[D] = text;
        for (const QString& l : lines) WriteDebugTrace(l);
    }
    QHash<QDialog*, QString> FLast;
    QSet<QDialog*> FPending;
};

}  // namespace

void InstallDialogTrace() {
    static TDialogTrace* trace = nullptr;
    if (trace || !qApp) return;
    trace = new TDialogTrace(qApp);
    qApp->installEventFilter(trace);
}

namespace {

// Every popup menu as it shows and hides, and the menu bar's titles where they sit: what the end-to-end walks of
// the menus read (texts in the interface language, submenus by name, places to click).
class TMenuTextTrace : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        const QEvent::Type t = Event->type();
        if (TraceMode <= 0 || !Object->isWidgetType()) return false;
        if (auto* menu = qobject_cast<QMenu*>(Object)) {
            if (t == QEvent::Show) {
                // Once it has settled: the entries its opening added are laid out.
                QTimer::singleShot(100, menu, [menu] {
                    if (menu->isVisible()) WriteEntries(menu);
                });
            } else if (t == QEvent::Hide) {
                WriteDebugTrace(QStringLiteral("Menu hidden ") + MenuTraceName(menu));
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(Object);
                   bar && (t == QEvent::Show || t == QEvent::Resize || t == QEvent::ActionChanged || t == QEvent::ActionAdded)) {
            QPointer<QMenuBar> b(bar);
            if (!FPending.contains(b)) {
                FPending << b;
                QTimer::singleShot(200, this, [this, b] {
                    FPending.removeAll(b);
                    if (b && b->isVisible()) WriteBar(b);
                });
            }
        }
        return false;
    }

private:
    static void WriteEntries(QMenu* Menu) {
        const QString name = MenuTraceName(Menu);
        const QList<QAction*> actions = Menu->actions();
        int shown = 0;
        for (int i = 0; i < actions.size(); ++i) {
            QAction* a = actions[i];
            if (a->isSeparator() || !a->isVisible()) continue;
            ++shown;
            const QRect g = Menu->actionGeometry(a);
            const QPoint at = Menu->mapToGlobal(g.topLeft());
            WriteDebugTrace(QStringLiteral("Menu texts %1 - %2 | Name=%3 | Sub=%4 | Enabled=%5 | Rect=%6,%7,%8,%9 | Text=")
                                .arg(name)
                                .arg(i)
                                .arg(a->objectName(), a->menu() ? MenuTraceName(a->menu()) : QString())
                                .arg(a->isEnabled() ? 1 : 0)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(g.width())
                                .arg(g.height()) +
                            a->text().remove(u'&').trimmed());
        }
        WriteDebugTrace(QStringLiteral("Menu texts %1 | Entries=%2").arg(name).arg(shown));
    }
    void WriteBar(QMenuBar* Bar) {
        QStringList lines;
        const QList<QAction*> actions = Bar->actions();
        for (int i = 0; i < actions.size(); ++i) {
            QAction* a = actions[i];
            if (!a->menu() || !a->isVisible()) continue;
            lines << QStringLiteral("Menu bar %1 | Menu=%2").arg(i).arg(MenuTraceName(a->menu())) + TraceRect(Bar, Bar->actionGeometry(a)) +
                         QStringLiteral(" | Text=") + a->text().remove(u'&');
        }
        const QString text = lines.join(u'\n');
        if (text == FLast.value(Bar)) return;
        if (!FLast.contains(Bar)) connect(Bar, &QObject::destroyed, this, [this, Bar] { FLast.remove(Bar); });
        FLast[Bar] = text;
        for (const QString& l : lines) WriteDebugTrace(l);
    }
    static QString MenuTraceName(QMenu* Menu) {
        return Menu->objectName().isEmpty() ? u'#' + Menu->title().remove(u'&') : Menu->objectName();
    }
    QList<QPointer<QMenuBar>> FPending;
    QHash<QMenuBar*, QString> FLast;
};

}  // namespace

void InstallMenuTextTrace() {
    static TMenuTextTrace* trace = nullptr;
    if (trace || !qApp) return;
    trace = new TMenuTextTrace(qApp);
    qApp->installEventFilter(trace);
}

void TraceMenuEntries(QMenu* Menu, const QString& Name, int DelayMs) {
    if (TraceMode <= 0 || !Menu) return;
    QTimer::singleShot(DelayMs, Menu, [Menu, Name] {
        if (!Menu->isVisible()) return;
        for (QAction* a : Menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->objectName().isEmpty()) continue;
            const QRect g = Menu->actionGeometry(a);
            const QPoint at = Menu->mapToGlobal(g.topLeft());
            WriteDebugTrace(QStringLiteral("%1 - %2 | Enabled=%3 | Rect=%4,%5,%6,%7")
                                .arg(Name, a->objectName())
                                .arg(a->isEnabled() ? 1 : 0)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(g.width())
                                .arg(g.height()));
            if (a->isCheckable())
                WriteDebugTrace(QStringLiteral("%1 - %2 | Checked=%3").arg(Name, a->objectName()).arg(a->isChecked() ? 1 : 0));
        }
    });
}

void TraceTreeRows(QTreeWidget* Tree, const QString& Name, bool Paths, int DelayMs) {
    if (TraceMode <= 0 || !Tree) return;
    QTimer::singleShot(DelayMs, Tree, [Tree, Name, Paths] {
        if (!Tree->isVisible()) return;
        const QString name = Name.isEmpty() ? Tree->objectName() : Name;
        for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
            // A row under a collapsed one is listed too, with an empty rectangle.
            const QRect r = Tree->visualItemRect(*it);
            QString text = (*it)->text(0);
            if (Paths)
                for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) text = p->text(0) + u'/' + text;
            const QPoint at = r.isEmpty() ? QPoint() : Tree->viewport()->mapToGlobal(r.topLeft());
            WriteDebugTrace(QStringLiteral("%1 row %2 | Rect=%3,%4,%5,%6")
                                .arg(name, text)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(r.width())
                                .arg(r.height()));
        }
    });
}

namespace {

// A widget's place in its window, traced when it shows, moves or changes size, and when one of the widgets it sits
// in does and so takes it elsewhere (a panel's content put into its dock, a toolbar row above it that appears): a
// test clicks where the last line says, and a widget that only moved with its parent kept its old place there.
class TPlaceTrace : public QObject {
public:
    TPlaceTrace(QWidget* W, const QString& Prefix) : QObject(W), FW(W), FPrefix(Prefix) { WatchAncestors(); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type t = Event->type();
        if (t == QEvent::ParentChange) WatchAncestors();
        if (t != QEvent::Show && t != QEvent::Move && t != QEvent::Resize && t != QEvent::ParentChange) return false;
        if (!FW->isVisible()) return false;
        const QString line = FPrefix + u' ' + FW->objectName() + TraceRect(FW, FW->rect());
        // The widget's own events write their line as they always did; an ancestor's only a place that changed.
        if (Watched == FW || line != FLast) {
            WriteDebugTrace(line);
            FLast = line;
        }
        return false;
    }

private:
    void WatchAncestors() {
        for (const QPointer<QWidget>& w : FWatched)
            if (w) w->removeEventFilter(this);
        FWatched.clear();
        for (QWidget* w = FW; w; w = w->parentWidget()) {
            w->installEventFilter(this);
            FWatched << w;
            if (w->isWindow()) break;
        }
    }

    QWidget* FW;
    QString FPrefix, FLast;
    QList<QPointer<QWidget>> FWatched;
};

}  // namespace

void TracePlace(QWidget* W, const QString& Prefix) {
    if (TraceMode <= 0 || !W) return;
    new TPlaceTrace(W, Prefix);
}

QString TraceRect(const QWidget* W, const QRect& R) {
    const QPoint at = W->mapTo(W->window(), R.topLeft());
    return QStringLiteral(" | Rect=%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(R.width()).arg(R.height());
}

TSettledTrace::TSettledTrace(QObject* Parent, int DelayMs, bool Paint) : QObject(Parent), FPaint(Paint) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(DelayMs);
    FLatest.setSingleShot(true);
    FLatest.setInterval(std::max(1000, 5 * DelayMs));
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FLatest.stop();
        Write();
    });
    connect(&FLatest, &QTimer::timeout, this, [this] { Write(); });
}

void TSettledTrace::Later() {
    if (TraceMode <= 0) return;
    FTimer.start();
    if (!FLatest.isActive()) FLatest.start();
}

void TSettledTrace::Watch(QWidget* W) { W->installEventFilter(this); }

bool TSettledTrace::eventFilter(QObject*, QEvent* Event) {
    const QEvent::Type t = Event->type();
    if (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize || (FPaint && t == QEvent::Paint)) Later();
    return false;
}
