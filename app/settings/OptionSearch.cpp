// The settings dialog's search index, its result list and the context-help balloon.
#include "OptionDialog.h"
#include "OptionPageKit.h"

#include "app/dialogs/ContextHelpHint.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// Turns the captions of the dialog's pages into a searchable index and leads from a chosen entry
// to its control. FillFunctionList walks pages, sections and controls, and joins the page name and
// the caption with this arrow. That text is also the key: txtFindChange lists the texts that
// match, and ChooseHighlighted hands the picked one to EntryInfo to get page and control back for
// ShowEntry. The event filter drives the result list from the keyboard, and the functions at the
// end feed the help balloon.
const QString kPathArrow = QStringLiteral(" \u2192 ");

// Shortcut marks are removed so that a search matches what the user sees: "Save && E&xit" becomes
// "Save & Exit". A single "&" at the very end stays, and other kinds of widget give an empty text.
QString Caption(QWidget* W) {
    QString c;
    if (auto* l = qobject_cast<QLabel*>(W)) c = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(W)) c = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(W)) c = g->title();
    else if (auto* s = qobject_cast<TSectionPanel*>(W)) c = s->Caption();
    QString out;
    out.reserve(c.size());
    for (qsizetype i = 0; i < c.size(); ++i) {
        if (c[i] == u'&' && i + 1 < c.size()) ++i;  // "&&" stays one "&", "&x" is x
        out += c[i];
    }
    return out;
}

// Direct children only, without layouts and other objects that are not widgets. Their order is
// that of children(), on which the positions inside a group box rest.
QList<QWidget*> Kids(QWidget* Parent) {
    QList<QWidget*> out;
    for (QObject* o : Parent->children())
        if (o->isWidgetType()) out << static_cast<QWidget*>(o);
    return out;
}

// The kind flags of an index entry; false for a control the index leaves out.
bool Classify(QWidget* W, TFindInfo& Info, bool InGroup) {
    // Labels, radio buttons and check boxes are indexed inside a group box as well as outside.
    if (auto* l = qobject_cast<QLabel*>(W)) {
        Info.bLabel = true;
        // A label counts as a header only when it is centred vertically and also carries the page
        // kit's property.
        Info.bHeader = (l->alignment() & Qt::AlignVertical_Mask) == Qt::AlignVCenter && l->property("qvCentred").toBool();
        return true;
    }
    if (qobject_cast<QRadioButton*>(W)) return Info.bRadio = true;
    if (qobject_cast<QCheckBox*>(W)) return Info.bCheck = true;
    // Inside a group box, push buttons and nested groups are left out. Tool buttons and edit boxes
    // are left out everywhere.
    if (InGroup) return false;
    if (qobject_cast<QGroupBox*>(W)) return Info.bGroup = true;
    if (qobject_cast<QPushButton*>(W)) return Info.bButton = true;
    return false;
}

}  // namespace

void TOptionDialog::AddIndexEntry(const QString& Text, TFindInfo Info) {
    std::int64_t at = 0;
    // The first of two equal texts stays.
    if (FFunctionList.Find(Text, at)) return;
    FFunctionList.AddObject(Text, new TFindInfoItem(std::move(Info)));
}

void TOptionDialog::FillFunctionList() {
    // The index is built once; a later call does nothing unless the list has been emptied.
    if (FFunctionList.Count() > 0) return;
    for (int page = 0; page < PageCount; ++page) {
        const QString pageName = Caption(BarButton(page));
        for (QWidget* child : Kids(Page(page))) {
            auto* scroll = qobject_cast<QScrollArea*>(child);
            QWidget* stack = scroll ? scroll->widget() : nullptr;
            // Sections are looked for only in the widget of a page's scroll area; other children
            // of the page are passed over.
            if (!stack) continue;
            for (QWidget* w : Kids(stack)) {
                auto* section = qobject_cast<TSectionPanel*>(w);
                if (!section) continue;
                TFindInfo s;
                s.PageIndex = page;
                s.CtrlName = section->objectName();
                s.Ctrl = section;
                s.bHeader = true;
                s.bTab = section->Caption().isEmpty();
                AddIndexEntry(pageName + kPathArrow + Caption(section), s);
                const QList<QWidget*> controls = section->Controls();
                // The index counts skipped controls too. With a label, an edit box and a check
                // box, the entries get 0 and 2, which remain valid positions in Controls().
                for (int i = 0; i < controls.size(); ++i) {
                    QWidget* c = controls[i];
                    TFindInfo e;
                    e.PageIndex = page;
                    e.ControlIndex = i;
                    e.CtrlName = c->objectName();
                    e.Ctrl = c;
                    if (!Classify(c, e, false)) continue;
                    const QString caption = Caption(c);
                    e.bTab = caption.isEmpty();
                    AddIndexEntry(pageName + kPathArrow + caption, e);
                    if (!e.bGroup) continue;
                    const QList<QWidget*> inner = Kids(c);
                    for (int j = 0; j < inner.size(); ++j) {
                        TFindInfo g;
                        g.PageIndex = page;
                        g.ControlIndex = j;
                        // For a control in a group box, GroupIndex is the box's place in the
                        // section and ControlIndex the control's place in the box.
                        g.GroupIndex = i;
                        g.CtrlName = inner[j]->objectName();
                        g.Ctrl = inner[j];
                        if (!Classify(inner[j], g, true)) continue;
                        const QString innerCaption = Caption(inner[j]);
                        g.bTab = innerCaption.isEmpty();
                        AddIndexEntry(pageName + kPathArrow + innerCaption, g);
                    }
                }
            }
        }
    }
}

// Answers null for an unknown text. The pointer leads into the index itself and is valid only
// while the entry exists.
const TFindInfo* TOptionDialog::EntryInfo(const QString& Text) const {
    const std::int64_t i = FFunctionList.IndexOf(Text);
    if (i < 0) return nullptr;
    auto* item = static_cast<TFindInfoItem*>(FFunctionList.GetObject(i));
    return item ? &item->Info : nullptr;
}

void TOptionDialog::txtFindChange() {
    const QString find = txtFind->text();
    if (find.isEmpty()) {
        ListBoxFind->clear();
        ListBoxFind->hide();
        return;
    }
    const QRect box = txtFind->geometry();
    // The list is placed in the dialog's coordinates, while the box's geometry is relative to its
    // own parent, hence the mapping.
    const QPoint topLeft = txtFind->parentWidget()->mapTo(this, QPoint(box.left(), box.bottom() + 1));
    // Two thirds of the box's width, then corrected below: a 600 wide box gives 400, which stays.
    // A 400 wide one gives 266 and is widened to 360, or only up to the dialog's right edge if
    // that is nearer.
    ListBoxFind->setGeometry(topLeft.x(), topLeft.y(), box.width() / 3 * 2, height() / 3);
    // The width is at least a readable one even with a narrow box.
    if (ListBoxFind->width() < 360) ListBoxFind->resize(std::min(width() - topLeft.x(), 360), ListBoxFind->height());
    ListBoxFind->show();
    ListBoxFind->raise();
    // Painting is held back while the list is refilled, so it does not flicker on each letter
    // typed.
    ListBoxFind->setUpdatesEnabled(false);
    ListBoxFind->clear();
    QStringList index;
    index.reserve(FFunctionList.Count());
    for (std::int64_t i = 0; i < FFunctionList.Count(); ++i) index << FFunctionList.Get(i);
    for (const QString& e : FilterSearchEntries(index, find)) ListBoxFind->addItem(e);
    ListBoxFind->setUpdatesEnabled(true);
    // A first row is always current when there are results, so there is an entry to choose without
    // moving first.
    if (ListBoxFind->count() > 0) ListBoxFind->setCurrentRow(0);
    // Focus stays in the search box for further typing; the event filter passes Up and Down on to
    // the list.
    txtFind->setFocus();
}

void TOptionDialog::ChooseHighlighted() {
    QListWidgetItem* item = ListBoxFind->currentItem();
    if (!item) return;
    const TFindInfo* info = EntryInfo(item->text());
    if (!info) return;
    // A copy, so that ShowEntry does not depend on the index while it clears the search and
    // changes the page.
    const TFindInfo copy = *info;
    ShowEntry(copy);
}

void TOptionDialog::ShowEntry(const TFindInfo& Info) {
    txtFind->clear();
    ShowPage(Info.PageIndex);
    QWidget* c = Info.Ctrl;
    if (c) {
        // A control the highlight and font pages show disabled (a syntax follows the defaults) is reached on
        // their global settings.
        if (!c->isEnabled()) OptionPages::ShowGlobalSettings(*this, Info.PageIndex);
        // Climbs to the section that holds the control; an entry for a section is its own answer.
        QWidget* w = c;
        while (w && !qobject_cast<TSectionPanel*>(w)) w = w->parentWidget();
        if (auto* section = qobject_cast<TSectionPanel*>(w)) {
            // Controls in a rolled-up section are hidden and could not take the focus, so it is
            // opened first.
            if (section->RollUpState()) section->SetRollUpState(false);
            section->Header()->setFocus();
        }
        // Asked again because ShowGlobalSettings may have enabled the control meanwhile. A label
        // passes the focus to its buddy; when the control can't take it, the section's header
        // keeps it.
        if (c->isEnabled() && !qobject_cast<TSectionPanel*>(c)) {
            if (auto* l = qobject_cast<QLabel*>(c)) {
                if (l->buddy()) l->buddy()->setFocus();
            } else {
                c->setFocus();
            }
        }
        if (QScrollArea* scroll = PageScroll(Info.PageIndex)) {
            QWidget* target = w ? w : c;
            // Opening a section changes the layout, and Qt would apply that later. Doing it now
            // gives ensureWidgetVisible the new positions, not the old ones.
            scroll->widget()->layout()->activate();
            scroll->ensureWidgetVisible(target, 0, 0);
        }
    }
    FSearchInfo.reset();
}

bool TOptionDialog::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(Event);
        // Shift with the wheel scrolls a page's box up and down, three steps a notch, where Qt would scroll sideways.
        if (w->modifiers() & Qt::ShiftModifier) {
            for (int i = 0; i < PageCount; ++i) {
                QScrollArea* scroll = PageScroll(i);
                if (Watched != scroll->viewport()) continue;
                const QPoint d = w->angleDelta();
                // The sideways value is used when the vertical one is 0, since the wheel may
                // report its turn there.
                const int delta = d.y() != 0 ? d.y() : d.x();
                QScrollBar* bar = scroll->verticalScrollBar();
                // A notch is 120, so with a single step of 20 one notch up moves the bar back by
                // 120 * 3 * 20 / 120 = 60.
                bar->setValue(bar->value() - delta * 3 * bar->singleStep() / 120);
                w->accept();
                return true;
            }
        }
    }
    if (Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        if (Watched == txtFind && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            // Moving never chooses; both keys are always consumed.
            const int n = ListBoxFind->count(), row = ListBoxFind->currentRow();
            if (k->key() == Qt::Key_Down && n > 0 && row < n - 1) ListBoxFind->setCurrentRow(row + 1);
            if (k->key() == Qt::Key_Up && n > 0 && row > 0) ListBoxFind->setCurrentRow(row - 1);
            return true;
        }
        // Consumed here, as otherwise Enter could press the dialog's default button and Escape
        // would close the dialog.
        if (Watched == ListBoxFind) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space) {
                ChooseHighlighted();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                txtFind->clear();
                txtFind->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---- context help ----

bool TOptionDialog::event(QEvent* Event) {
    // -100 asks for the control's own hint text.
    if (FHelpHint->HandleHelpEvent(
            Event, [](int Number) { return Number > 0 || Number == -100; },
            [this](int Number, const QPoint& At) { return FormHelp(Number, At); }))
        return true;
    return QDialog::event(Event);
}

QLabel* TOptionDialog::HintWnd() const { return FHelpHint->HintWnd(); }

bool TOptionDialog::FormHelp(int HelpNumber, const QPoint& GlobalPos) {
    if (HelpNumber <= 0 && HelpNumber != -100) return false;
    QString text;
    if (HelpNumber == -100) {
        // For -100 the search starts at the innermost widget under the point and climbs its
        // parents until one has a tool tip. With none found the text stays empty.
        const QWidget* under = childAt(mapFromGlobal(GlobalPos));
        for (; under && text.isEmpty(); under = under->parentWidget()) text = under->toolTip();
    } else {
        text = Text(QStringLiteral("ContextHints"), QString::number(HelpNumber), QString());
    }
    FHelpHint->Show(text, GlobalPos);
    // The request counts as handled even when no text was found.
    return true;
}

void TOptionDialog::TimerHelpHintsTimer() { FHelpHint->TimerHelpHintsTimer(); }
