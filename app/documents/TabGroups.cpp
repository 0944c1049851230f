// Tab sheets, page controls and the pane tree of the six tab groups.
#include "TabGroups.h"

#include <QStyleOptionTab>
#include <QStylePainter>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QLinearGradient>
#include <QVBoxLayout>

// Arranges documents as tabs in six groups spread over three columns, draws and measures the tabs,
// and turns mouse gestures into callbacks. TTabGroupPanels owns the columns and the page controls
// and decides which are shown. Each TPageControl installs a TDocumentTabBar and filters its mouse
// events before the bar sees them, to start drags, close tabs and report the group that was
// pressed. In multi-line mode the bar replaces Qt's geometry with RowLayout, and painting, hit
// tests and close buttons all go through it. A tab drag carries only the number of its source
// group, which the receiving group passes on through OnTabDrop.
TElTabSheet::TElTabSheet(QWidget* Parent) : QWidget(Parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

// Lists direct children in the order Qt holds them; dialogs and other windows that merely have the
// sheet as parent are left out.
QList<QWidget*> TElTabSheet::Controls() const {
    QList<QWidget*> r;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) r << w;
    return r;
}

void TElTabSheet::AddControl(QWidget* W) {
    W->setParent(this);
    layout()->addWidget(W);
    // The layout would show the control only from the event loop; until then it could not take the focus, and
    // the window handed the focus to the tab bar instead of the editor of a document just opened.
    if (isVisible() && W->isHidden()) W->show();
}

// With one close button on the active tab only, a change of the current tab moves the visible
// button, so the buttons are updated on that signal.
TDocumentTabBar::TDocumentTabBar(QWidget* Parent) : QTabBar(Parent) {
    // Tabs keep their own widths (a fixed width or the caption's) instead of stretching over the row.
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this] {
        PlaceButtons();
        update();
    });
}

void TDocumentTabBar::SetLook(const TDocumentTabLook& Look) {
    FLook = Look;
    update();
}

// Zero, and anything below it, gives the tabs back the width of their captions.
void TDocumentTabBar::SetFixedTabWidth(int Width) {
    Width = std::max(0, Width);
    if (Width == FFixedWidth) return;
    FFixedWidth = Width;
    // QTabBar measures its tabs again when a property that changes their size is set.
    setIconSize(iconSize());
    updateGeometry();
    update();
}

void TDocumentTabBar::SetTabHeight(int Height) {
    Height = std::max(0, Height);
    if (Height == FTabHeight) return;
    FTabHeight = Height;
    // Makes QTabBar measure its tabs again, as in SetFixedTabWidth.
    setIconSize(iconSize());
    updateGeometry();
    update();
}

void TDocumentTabBar::SetMultiLine(bool Value) {
    // This return also protects FWasMovable: a second call with true would record the movable flag
    // that the first one had already turned off.
    if (Value == FMultiLine) return;
    FMultiLine = Value;
    if (Value) {
        // Tabs are not dragged between rows, and the rows replace the scroll buttons.
        FWasMovable = isMovable();
        setMovable(false);
        setUsesScrollButtons(false);
    } else {
        setMovable(FWasMovable);
        setUsesScrollButtons(true);
    }
    updateGeometry();
    PlaceButtons();
    update();
}

void TDocumentTabBar::SetCloseButtons(int Mode) {
    // The range test relies on tcbAllTabs being the lowest mode and tcbNoTabs the highest; other
    // values leave the mode as it was.
    if (Mode < tcbAllTabs || Mode > tcbNoTabs) return;
    FCloseButtons = Mode;
    // Qt creates or removes the button widgets here, so PlaceButtons has to run afterwards to hide
    // those of inactive tabs.
    setTabsClosable(Mode != tcbNoTabs);
    PlaceButtons();
    updateGeometry();
    update();
}

void TDocumentTabBar::SetShowImages(bool Value) {
    if (Value == FShowImages) return;
    FShowImages = Value;
    setIconSize(iconSize());
    update();
}

// Starts from Qt's measurement and takes out the icon with its gap of 4 when images are off. A
// fixed width or height then replaces the measured one entirely.
QSize TDocumentTabBar::tabSizeHint(int Index) const {
    QSize s = QTabBar::tabSizeHint(Index);
    if (!FShowImages && !tabIcon(Index).isNull()) s.rwidth() -= iconSize().width() + 4;
    if (FFixedWidth > 0) s.setWidth(FFixedWidth);
    if (FTabHeight > 0) s.setHeight(FTabHeight);
    return s;
}

int TDocumentTabBar::AvailableWidth() const {
    // The page control gives the row its width minus the corner button; before it is laid out, our own.
    auto* owner = qobject_cast<QTabWidget*>(parentWidget());
    int w = owner ? owner->width() : width();
    if (owner)
        if (QWidget* corner = owner->cornerWidget(Qt::TopRightCorner); corner && !corner->isHidden())
            w -= corner->sizeHint().width();
    // At least 1, so that RowLayout never works with an empty or negative row.
    return std::max(1, w);
}

// Places the tabs from left to right and starts a new row when one does not fit. With a Width of
// 300 and three tabs of 120, the first two start at 0 and 120, and the third goes to the next row.
// The result has one entry per tab index, with an empty rectangle for a hidden tab.
QList<QRect> TDocumentTabBar::RowLayout(int Width) const {
    QList<QRect> rects;
    rects.reserve(count());
    int rowHeight = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i)) rowHeight = std::max(rowHeight, tabSizeHint(i).height());
    int x = 0, y = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) {
            rects << QRect();
            continue;
        }
        // A tab wider than the row is cut to the row's width.
        const int w = std::min(Width, tabSizeHint(i).width());
        // The test for x above 0 keeps a tab that fills the whole row from leaving an empty row
        // before it.
        if (x > 0 && x + w > Width) {
            x = 0;
            y += rowHeight;
        }
        rects << QRect(x, y, w, rowHeight);
        x += w;
    }
    return rects;
}

int TDocumentTabBar::RowCount() const {
    if (!FMultiLine) return count() > 0 ? 1 : 0;
    int rows = 0, lastTop = -1;
    // Tabs of one row have the same top, so a new row is counted whenever the top changes.
    for (const QRect& r : RowLayout(AvailableWidth()))
        if (r.isValid() && r.top() != lastTop) {
            ++rows;
            lastTop = r.top();
        }
    return rows;
}

QSize TDocumentTabBar::sizeHint() const {
    if (!FMultiLine) return QTabBar::sizeHint();
    const int w = AvailableWidth();
    int h = 0;
    for (const QRect& r : RowLayout(w))
        if (r.isValid()) h = std::max(h, r.bottom() + 1);
    // Without a visible tab the bar still keeps the height of one row.
    if (h == 0) h = FTabHeight > 0 ? FTabHeight : QTabBar::sizeHint().height();
    return QSize(w, h);
}

QSize TDocumentTabBar::minimumSizeHint() const {
    if (!FMultiLine) return QTabBar::minimumSizeHint();
    // The width may shrink to 1 so that narrow panes stay possible, but the height of all rows is
    // required.
    return QSize(1, sizeHint().height());
}

// The rectangle of a tab in either mode. It uses the bar's real width, while sizeHint works with
// the width the page control can offer.
QRect TDocumentTabBar::TabRectAt(int Index) const {
    if (Index < 0 || Index >= count()) return QRect();
    if (!FMultiLine) return tabRect(Index);
    return RowLayout(width()).value(Index);
}

// The counterpart of TabRectAt; -1 stands for the empty part of the bar, and the callbacks receive
// that value too.
int TDocumentTabBar::TabIndexAt(const QPoint& Pos) const {
    if (!FMultiLine) return tabAt(Pos);
    const QList<QRect> rects = RowLayout(width());
    for (int i = 0; i < int(rects.size()); ++i)
        if (rects[i].contains(Pos)) return i;
    return -1;
}

// Shows or hides the close buttons for the chosen mode and, with several rows, puts them in place,
// since Qt positions them for a single row.
void TDocumentTabBar::PlaceButtons() {
    for (int i = 0; i < count(); ++i) {
        QWidget* b = tabButton(i, QTabBar::RightSide);
        // Some styles put the close button on the left side.
        if (!b) b = tabButton(i, QTabBar::LeftSide);
        if (!b) continue;
        const bool shown = isTabVisible(i) && (FCloseButtons != tcbActiveTab || i == currentIndex());
        if (FMultiLine) {
            const QRect r = TabRectAt(i);
            // Three pixels inside the right edge and centred vertically: a tab at 0,0 of 120 by 24
            // with a button of 16 by 16 gives x 100 and y 4.
            const QPoint at(r.right() - b->width() - 3, r.top() + (r.height() - b->height()) / 2);
            if (b->pos() != at) b->move(at);
        }
        // Compared before it is changed, because this runs on every layout change and resize.
        // isVisibleTo ignores whether the bar itself is on screen.
        if (b->isVisibleTo(this) != shown) b->setVisible(shown);
    }
}

void TDocumentTabBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    // Qt has just placed the buttons for its own layout, so they are corrected afterwards.
    PlaceButtons();
}

void TDocumentTabBar::resizeEvent(QResizeEvent* Event) {
    QTabBar::resizeEvent(Event);
    PlaceButtons();
}

// With several rows the base class would test the click against its single-row geometry, so
// selection and signal are done here. The signal carries -1 for a click beside the tabs.
void TDocumentTabBar::mousePressEvent(QMouseEvent* Event) {
    if (!FMultiLine) return QTabBar::mousePressEvent(Event);
    const int at = TabIndexAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton && at >= 0) setCurrentIndex(at);
    Q_EMIT tabBarClicked(at);
    Event->accept();
}

void TDocumentTabBar::mouseMoveEvent(QMouseEvent* Event) {
    if (!FMultiLine) return QTabBar::mouseMoveEvent(Event);
    Event->accept();
}

void TDocumentTabBar::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FMultiLine) return QTabBar::mouseReleaseEvent(Event);
    Event->accept();
}

void TDocumentTabBar::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (!FMultiLine) return QTabBar::mouseDoubleClickEvent(Event);
    // Sent with -1 for empty space; TPageControl listens for that value to report a double click
    // on the empty bar.
    Q_EMIT tabBarDoubleClicked(TabIndexAt(Event->position().toPoint()));
    Event->accept();
}

namespace {
// A top-to-bottom gradient of 32 bands. Bottom band first: on a tab lower than 32 pixels several bands share a
// row, and the one nearest the top wins, so the top row has exactly the top colour.
void FillTabBands(QPainter& P, const QRect& R, const QColor& From, const QColor& To) {
    for (int step = 31; step >= 0; --step) {
        const int y0 = R.top() + R.height() * step / 32, y1 = R.top() + R.height() * (step + 1) / 32;
        // Step 0 yields exactly the first colour and step 31 exactly the second; between 100 and
        // 200, step 15 gives 148.
        const auto mix = [step](int a, int b) { return a + (b - a) * step / 31; };
        // On a low tab a band can come out with no height; it is then drawn one pixel high.
        P.fillRect(QRect(R.left(), y0, R.width(), std::max(1, y1 - y0)),
                   QColor(mix(From.red(), To.red()), mix(From.green(), To.green()), mix(From.blue(), To.blue())));
    }
}
}  // namespace

// Paints one tab: background, border, icon, then the caption in the space left. Colours from
// OnTabGradient come first, then those of the look, then the palette.
void TDocumentTabBar::PaintTab(QPainter& P, int Index, const QRect& R) {
    const bool active = Index == currentIndex();
    const bool bottom = shape() == QTabBar::RoundedSouth || shape() == QTabBar::TriangularSouth;
    QColor from, to;
    if (!OnTabGradient || !OnTabGradient(Index, from, to)) {
        if (active) {
            from = FLook.Active.isValid() ? FLook.Active : palette().color(QPalette::Base);
            to = FLook.ActiveTo;
        } else {
            from = FLook.Face.isValid() ? FLook.Face : palette().color(QPalette::Button);
            to = QColor();
        }
    }
    // Leaves the border pixels free at the sides and on the outer edge; the edge that touches the
    // page is filled through.
    const QRect body = bottom ? R.adjusted(1, 0, -1, -1) : R.adjusted(1, 1, -1, 0);
    // The top colour fading to the end colour at the bottom, in the 32 bands tabs have always been drawn with.
    if (to.isValid() && to != from) FillTabBands(P, body, from, to);
    else P.fillRect(body, from);
    P.setPen(FLook.Border.isValid() ? FLook.Border : palette().color(QPalette::Mid));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it is
    // reduced to stay inside the tab.
    P.drawRect(R.adjusted(0, 0, -1, -1));
    int left = body.left() + 5;
    const QIcon icon = tabIcon(Index);
    if (FShowImages && !icon.isNull()) {
        const QSize is = iconSize();
        icon.paint(&P, QRect(QPoint(left, body.top() + (body.height() - is.height()) / 2), is));
        left += is.width() + 4;
    }
    int right = body.right() - 4;
    // For a tab 120 wide at 0 the text ends at 114, or at 96 beside a visible button of 16; it
    // starts at 6, or at 26 after an icon of 16.
    if (QWidget* b = tabButton(Index, QTabBar::RightSide); b && b->isVisibleTo(this)) right -= b->width() + 2;
    QFont f = font();
    if (active && FLook.BoldActive) f.setBold(true);
    P.setFont(f);
    const QColor text = active ? (FLook.ActiveText.isValid() ? FLook.ActiveText : palette().color(QPalette::Text))
                               : (FLook.Text.isValid() ? FLook.Text : palette().color(QPalette::WindowText));
    P.setPen(text);
    // The maximum keeps the rectangle from turning inside out when icon and button leave no room
    // for text.
    const QRect textRect(QPoint(left, body.top()), QPoint(std::max(left, right), body.bottom()));
    const QString caption = QFontMetrics(f).elidedText(tabText(Index), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
    P.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
}

void TDocumentTabBar::paintEvent(QPaintEvent* Event) {
    if (FLook.Custom || FMultiLine) {
        // Flat tabs of our own in the settings' colours; the multi-line rows always paint this way.
        QPainter p(this);
        p.fillRect(rect(), FLook.Face.isValid() ? FLook.Face : palette().color(QPalette::Button));
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i)) PaintTab(p, i, TabRectAt(i));
        if (FLook.Frame && FLook.Border.isValid()) {
            p.setPen(FLook.Border);
            p.drawLine(rect().topLeft(), rect().topRight());
            p.drawLine(rect().topLeft(), rect().bottomLeft());
        }
        // A separate pass after all tabs and the frame, so that what the callback draws is not
        // covered by a neighbour.
        if (OnDrawTab)
            for (int i = 0; i < count(); ++i)
                if (isTabVisible(i)) OnDrawTab(i, TabRectAt(i), p);
        return;
    }
    QTabBar::paintEvent(Event);
    // Created only after the base class has finished, as two painters must not be active on one
    // widget.
    QStylePainter p(this);
    if (OnTabGradient) {
        for (int i = 0; i < count(); ++i) {
            QColor from, to;
            // A tab for which the callback returns false keeps its native look.
            if (!OnTabGradient(i, from, to)) continue;
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            // Thirty-two bands, as the capture colours have always been drawn; the label goes back on top.
            const QRect r = opt.rect.adjusted(1, 1, -1, 0);
            if (to.isValid() && to != from) FillTabBands(p, r, from, to);
            else p.fillRect(r, from);
            p.drawControl(QStyle::CE_TabBarTabLabel, opt);
        }
    }
    if (!OnDrawTab) return;
    for (int i = 0; i < count(); ++i) OnDrawTab(i, tabRect(i), p);
}

// Tool tips are handled completely here: the event is reported as done even without a hint, so the
// base class shows none of its own.
bool TDocumentTabBar::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        const int at = TabIndexAt(help->pos());
        QString hint;
        if (at >= 0 && OnShowHint) OnShowHint(at, help->globalPos(), hint);
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QTabBar::event(Event);
}

void TDocumentTabBar::contextMenuEvent(QContextMenuEvent* Event) {
    if (!OnContextMenu) return QTabBar::contextMenuEvent(Event);
    // The index is -1 when the menu was asked for beside the tabs.
    OnContextMenu(TabIndexAt(Event->pos()), Event->globalPos());
    Event->accept();
}

TPageControl::TPageControl(int Index, QWidget* Parent) : QTabWidget(Parent), FTag(Index) {
    FTabBar = new TDocumentTabBar(this);
    // The bar has to be replaced before any page is added; Qt does not support changing it later.
    setTabBar(FTabBar);
    // The names count from 1 and the first has no number: index 0 is "PageControl", index 1 is
    // "PageControl2".
    setObjectName(Index == 0 ? QStringLiteral("PageControl") : QStringLiteral("PageControl%1").arg(Index + 1));
    setDocumentMode(true);
    setTabsClosable(true);
    // Tabs move by our own drag, which also reaches the other groups and the desktop.
    setMovable(false);
    setAcceptDrops(true);
    setMinimumSize(1, 20);
    tabBar()->installEventFilter(this);
    // The control filters itself as well, so that a press on its own area also reports the group
    // as pressed.
    installEventFilter(this);
    connect(this, &QTabWidget::tabBarDoubleClicked, this, [this](int Index) {
        if (Index < 0 && OnEmptyBarDoubleClick) OnEmptyBarDoubleClick(this);
    });
}

void TPageControl::SetTabsAtBottom(bool Bottom) {
    const TabPosition want = Bottom ? QTabWidget::South : QTabWidget::North;
    if (tabPosition() != want) setTabPosition(want);
}

void TPageControl::SetTabBarShown(bool Shown) {
    FTabBarShown = Shown;
    FTabBar->setVisible(Shown);
    if (FTabListButton) FTabListButton->setVisible(Shown);
}

void TPageControl::SetTabListButtonShown(bool Shown) {
    // The button is created the first time it is wanted. As a corner widget it narrows the row
    // that AvailableWidth reports.
    if (!FTabListButton && Shown) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("TabListButton"));
        b->setArrowType(Qt::DownArrow);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this] {
            if (OnTabListClick) OnTabListClick(this);
        });
        FTabListButton = b;
        setCornerWidget(b, Qt::TopRightCorner);
    }
    if (FTabListButton) FTabListButton->setVisible(Shown && FTabBarShown);
}

const char* const TPageControl::kTabDragMime = "application/x-quillon-tab-group";

// Drags the active page. The call to exec returns only after the drop, and the receiving group's
// callback has already run by then.
void TPageControl::StartTabDrag() {
    // A guarded pointer, because the page may be deleted while the drag is running.
    QPointer<TElTabSheet> sheet = ActivePage();
    if (!sheet) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(QLatin1String(kTabDragMime), QByteArray::number(FTag));
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::MoveAction);
    // No group took it (and no other widget of ours): the tab leaves the window.
    if (done == Qt::IgnoreAction && !drag->target() && sheet && indexOf(sheet) >= 0 && OnTabTornOff)
        OnTabTornOff(this, sheet, QCursor::pos());
}

void TPageControl::dragEnterEvent(QDragEnterEvent* Event) {
    if (Event->mimeData()->hasFormat(QLatin1String(kTabDragMime))) Event->acceptProposedAction();
    else QTabWidget::dragEnterEvent(Event);
}

void TPageControl::dragMoveEvent(QDragMoveEvent* Event) {
    if (Event->mimeData()->hasFormat(QLatin1String(kTabDragMime))) Event->acceptProposedAction();
    else QTabWidget::dragMoveEvent(Event);
}

void TPageControl::dropEvent(QDropEvent* Event) {
    if (!Event->mimeData()->hasFormat(QLatin1String(kTabDragMime))) return QTabWidget::dropEvent(Event);
    bool ok = false;
    const int source = Event->mimeData()->data(QLatin1String(kTabDragMime)).toInt(&ok);
    // Accepted before the callback, so the source sees a completed move and does not treat the tab
    // as torn off.
    Event->acceptProposedAction();
    // The position is converted to the bar's coordinates, ready for a lookup of the tab under it.
    // The source number may be this group's own.
    if (ok && OnTabDrop) OnTabDrop(this, source, tabBar()->mapFrom(this, Event->position().toPoint()));
}

// Press, move, release and double click share three fields: FLeftDown and FPressPos detect a drag,
// FCloseOnRelease holds a tab waiting to be closed. Returning true keeps the event from the tab
// bar.
bool TPageControl::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == tabBar()) {
        if (Event->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(Event);
            const QPoint d = m->position().toPoint() - FPressPos;
            // A drag starts at more than 5 pixels on either axis: 5 is still a click, 6 is a drag.
            if (FLeftDown && (m->buttons() & Qt::LeftButton) && PageCount() > 0 && (std::abs(d.x()) > 5 || std::abs(d.y()) > 5)) {
                // Cleared before the drag, which runs its own event loop, so that further moves do
                // not start another one.
                FLeftDown = false;
                StartTabDrag();
                return true;
            }
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            FLeftDown = false;
            const int armed = FCloseOnRelease;
            FCloseOnRelease = -1;
            // The index was stored at the double click, so it is checked against the present
            // number of pages.
            if (armed >= 0 && armed < PageCount() && OnMouseClose) {
                OnMouseClose(this, armed);
                return true;
            }
        } else if (Event->type() == QEvent::MouseButtonDblClick) {
            auto* m = static_cast<QMouseEvent*>(Event);
            const int at = FTabBar->TabIndexAt(m->position().toPoint());
            if (m->button() == Qt::LeftButton && at >= 0 && OnTabDoubleClick && OnTabDoubleClick(this, at)) {
                FLeftDown = false;
                // Closing waits for the button to be released; otherwise that release would reach
                // whatever tab had moved into the place.
                FCloseOnRelease = at;
                return true;
            }
        }
    }
    if (Event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(Event);
        if (OnGroupMouseDown) OnGroupMouseDown(this);
        // A new press cancels a close whose release never arrived.
        FCloseOnRelease = -1;
        if (Watched == tabBar() && m->button() == Qt::LeftButton) {
            FLeftDown = true;
            FPressPos = m->position().toPoint();
        }
        if (Watched == tabBar()) {
            const int at = FTabBar->TabIndexAt(m->position().toPoint());
            // The middle button closes a tab, and so does the right button with Shift held.
            const bool close = m->button() == Qt::MiddleButton ||
                               (m->button() == Qt::RightButton && (m->modifiers() & Qt::ShiftModifier));
            if (close && at >= 0 && OnMouseClose) {
                OnMouseClose(this, at);
                return true;
            }
        }
    }
    return QTabWidget::eventFilter(Watched, Event);
}

TTabGroupPanels::TTabGroupPanels(QWidget* Parent) : QSplitter(Qt::Horizontal, Parent) {
    setObjectName(QStringLiteral("TabGroupMasterPanel"));
    setHandleWidth(6);
    for (int c = 0; c < 3; ++c) {
        FColumns[c] = new QSplitter(Qt::Vertical, this);
        FColumns[c]->setObjectName(QStringLiteral("TabGroupPanel%1").arg(c + 1));
        FColumns[c]->setHandleWidth(5);
        addWidget(FColumns[c]);
    }
    for (int i = 0; i < 6; ++i) {
        FPages[i] = new TPageControl(i);
        // Added in index order, so within a column the group with the lower index is on top.
        FColumns[ColumnOf(i)]->addWidget(FPages[i]);
    }
    // Only the first group is shown at the start; ShowDocumentTabGroups brings in the others.
    for (int i = 0; i < 6; ++i) FPages[i]->setVisible(i == 0);
    FColumns[1]->setVisible(false);
    FColumns[2]->setVisible(false);
}

// An index outside 1 to 5 gives the first group, so the result is never null.
TPageControl* TTabGroupPanels::PageControl(int Index) const { return FPages[Index >= 1 && Index <= 5 ? Index : 0]; }

bool TTabGroupPanels::IsDocumentViewVisible(int Index) const {
    if (Index < 1 || Index > 5) return true;
    const QSplitter* col = FColumns[ColumnOf(Index)];
    // isHidden() reports what was set on the widget itself, so the answer is right even before the
    // window is shown. The column has to be checked as well, since hiding it does not mark its
    // groups hidden.
    return !col->isHidden() && !FPages[Index]->isHidden();
}

// Each argument is the number of groups to show in its column: 0 hides the column, 1 shows the
// upper group, 2 or more shows both. A negative value leaves the column as it is, and the first
// column keeps at least one group.
void TTabGroupPanels::ShowDocumentTabGroups(int Area1, int Area2, int Area3) {
    const int areas[3] = {Area1, Area2, Area3};
    for (int c = 0; c < 3; ++c) {
        int n = areas[c];
        if (n < 0) continue;
        if (c == 0) n = std::max(1, n);
        FColumns[c]->setVisible(n >= 1);
        FPages[c]->setVisible(n >= 1);
        FPages[c + 3]->setVisible(n >= 2);
        // One group fills its column; two share it equally.
        const int h = std::max(2, FColumns[c]->height());
        // The second half takes the odd pixel: a height of 501 is split into 250 and 251.
        FColumns[c]->setSizes(n >= 2 ? QList<int>{h / 2, h - h / 2} : QList<int>{h, 0});
    }
    // The shown columns share the width equally.
    const int shown = 1 + (FColumns[1]->isHidden() ? 0 : 1) + (FColumns[2]->isHidden() ? 0 : 1);
    const int w = std::max(3, width());
    QList<int> sizes;
    // Hidden columns get 0: with a width of 1000 and two columns shown, the sizes are 500 for each
    // of those and 0 for the third.
    for (int c = 0; c < 3; ++c) sizes << (c == 0 || !FColumns[c]->isHidden() ? w / shown : 0);
    setSizes(sizes);
}

int TTabGroupPanels::VisibleTabGroups() const {
    int n = 0;
    for (int i = 0; i < 6; ++i) n += (i == 0 || IsDocumentViewVisible(i)) ? 1 : 0;
    return n;
}
