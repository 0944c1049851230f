// The three customisable toolbars of the main window, their layout stores and older button files, the place of
// the editor toolbar, the quick bar, the toolbar context menu and the customisation dialog.
#include "MainForm.h"
#include "platform/ThemeIcons.h"

#include "DataFolder.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "app/commands/tools/SymbolsForm.h"
#include "app/commands/MainCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// TMenuCustomForm::Fill shows these buttons checked and disabled, so they cannot be hidden from
// the dialog.
const QStringList kFixedMainButtons{QStringLiteral("TBNew"), QStringLiteral("TBOpen"), QStringLiteral("TBSave")};

QString ToolbarsFolder() { return GetUserDataFolder() + QStringLiteral("/Data/Toolbars"); }

// Older button files are UTF-16 with their mark; one without the mark is read as UTF-8.
int IniCodePageOf(const QString& FileName) {
    QFile f(FileName);
    // The results are Windows code page numbers: 1200 is UTF-16 little-endian, 1201 big-endian,
    // 65001 UTF-8. A file that cannot be opened counts as 1200, the same encoding
    // SaveToolbarLayout writes.
    if (!f.open(QIODevice::ReadOnly)) return 1200;
    const QByteArray head = f.read(2);
    if (head == QByteArray("\xFF\xFE", 2)) return 1200;
    if (head == QByteArray("\xFE\xFF", 2)) return 1201;
    return 65001;
}

// QToolBar::addWidget wraps each control in a QWidgetAction, and showing, hiding and moving a
// control all go through that wrapper. This finds it by the control's object name. Plain actions
// are passed over, and of two controls with one name the first is found, so names should be unique
// within a bar.
QWidgetAction* ControlAction(const QToolBar* Toolbar, const QString& Name) {
    for (QAction* a : Toolbar->actions()) {
        auto* w = qobject_cast<QWidgetAction*>(a);
        if (w && w->defaultWidget() && w->defaultWidget()->objectName() == Name) return w;
    }
    return nullptr;
}

// The toolbar context menu opens on a right click anywhere on the bar, its buttons included.
class TToolbarMenuFilter : public QObject {
public:
    // The filter is a child of its bar, so it goes when the bar goes and its pointer to the bar
    // stays valid.
    TToolbarMenuFilter(TMainForm* Form, QToolBar* Bar) : QObject(Bar), FForm(Form), FBar(Bar) {}
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::ContextMenu) return false;
        // The menu is told which bar was clicked before it opens, since its two commands read that
        // from their data.
        FForm->popCustomizeToolbarsMenuPopup(FBar);
        if (FForm->OnPopup) FForm->OnPopup(FForm->popCustomizeToolbarsMenu, static_cast<QContextMenuEvent*>(Event)->globalPos());
        else FForm->popCustomizeToolbarsMenu->exec(static_cast<QContextMenuEvent*>(Event)->globalPos());
        // Consumes the event. An event let through from a button could travel on to the bar, where
        // this same filter would open the menu again.
        return true;
    }

private:
    TMainForm* FForm;
    QToolBar* FBar;
};

}  // namespace

// A button of two parts: the main part runs its command while that is enabled, the arrow opens a window of its
// own (OnArrow) even while the command is disabled.
class TSplitToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // Runs on a press of the arrow. It is asked for without a look at MainAction, so the arrow
    // works on its own.
    std::function<void()> OnArrow;
    // Guarded, because the command belongs to someone else and may be deleted before the button.
    QPointer<QAction> MainAction;

protected:
    // The arrow is tested before the base class sees the press; the base class would open the
    // button's own menu there. A press elsewhere, or with another button, takes the usual path.
    void mousePressEvent(QMouseEvent* Event) override {
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        // The style decides where the arrow lies, so its rectangle is worked out for each press
        // from the button's present state and size.
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, this);
        if (Event->button() == Qt::LeftButton && arrow.contains(Event->position().toPoint())) {
            Event->accept();
            if (OnArrow) OnArrow();
            return;
        }
        QToolButton::mousePressEvent(Event);
    }
};

// Makes a button owned by the toolbar and adds it at the end. A null Action leaves it unbound;
// BindToolbarActions can bind it later if the caller sets its ActionName property.
QToolButton* AddToolbarButton(QToolBar* Toolbar, const QString& Name, QAction* Action, const QString& IconName) {
    auto* b = new QToolButton(Toolbar);
    b->setObjectName(Name);
    b->setAutoRaise(true);
    // Must be set before the binding below, since BindToolbarButton reads the icon names from this
    // property.
    b->setProperty("IconName", IconName);
    if (Action) BindToolbarButton(b, Action);
    Toolbar->addWidget(b);
    return b;
}

// setDefaultAction copies the command's tool tip, icon and text to the button, so the button's own
// tool tip and icon are set after it. Action must not be null.
void BindToolbarButton(QToolButton* Button, QAction* Action) {
    Button->setDefaultAction(Action);
    Button->setToolTip(Action->text().remove(u'&'));
    // IconName: the icon names to try in order ("a|b|own:c").
    const QString iconNames = Button->property("IconName").toString();
    // With no icon names, or none that can be found, the button shows its text instead.
    QIcon icon = iconNames.isEmpty() ? QIcon() : ThemeIcons::Named(iconNames);
    if (icon.isNull()) {
        Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    // The button takes its icon from its command whenever the command changes (its check, its state).
    if (Action->icon().isNull()) Action->setIcon(icon);
    // Taken from the command, not from the icon just looked up: a command that already has an icon
    // keeps it, so two buttons on one command, such as tbColumnMode and LTBColumnMode, show the
    // same picture.
    Button->setIcon(Action->icon());
    Button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Gives the names in the bar's order, hidden controls included. Saving, restoring and the
// customisation list all start from it.
QStringList ToolbarControlNames(const QToolBar* Toolbar) {
    QStringList names;
    for (QAction* a : Toolbar->actions())
        if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget()) names << w->defaultWidget()->objectName();
    return names;
}

QAction* ToolbarControlAction(const QToolBar* Toolbar, const QString& Name) { return ControlAction(Toolbar, Name); }

bool ToolbarControlVisible(const QToolBar* Toolbar, const QString& Name) {
    const QWidgetAction* a = ControlAction(Toolbar, Name);
    // Asks the wrapper action, not the widget, so the answer is the control's own setting even
    // while the whole bar is hidden. An unknown name counts as not visible.
    return a && a->isVisible();
}

void SetToolbarControlVisible(QToolBar* Toolbar, const QString& Name, bool Visible) {
    // A widget on a QToolBar has to be shown and hidden through its action; hiding the widget
    // itself does not last, because the bar's layout goes by the action.
    if (QWidgetAction* a = ControlAction(Toolbar, Name)) a->setVisible(Visible);
}

// Moves a control by Delta places, hidden controls counted. In A B C D, moving B by 1 gives j = 2;
// without B the bar is A C D, and B goes before the item at 2, which makes A C B D.
void MoveToolbarControl(QToolBar* Toolbar, const QString& Name, int Delta) {
    QWidgetAction* a = ControlAction(Toolbar, Name);
    if (!a) return;
    const QList<QAction*> all = Toolbar->actions();
    const int i = int(all.indexOf(a));
    const int j = i + Delta;
    // A move past either end is dropped, not shortened to the end.
    if (j < 0 || j >= all.size()) return;
    Toolbar->removeAction(a);
    // Read again after the removal, since j is a place in the bar without the moved control.
    const QList<QAction*> rest = Toolbar->actions();
    if (j >= rest.size()) Toolbar->addAction(a);
    else Toolbar->insertAction(rest.at(j), a);
}

void SaveToolbarLayout(const QToolBar* Toolbar, const QString& FileName) {
    // With the old file gone, the new one is written in one encoding and holds just the controls
    // the bar has now.
    QFile::remove(FileName);
    TMemIniFileW ini(FileName, 1200);
    const QStringList names = ToolbarControlNames(Toolbar);
    // The names are joined by commas and split at commas again in RestoreToolbarLayout, so no
    // control name may contain one.
    ini.WriteString(QStringLiteral("Toolbar"), QStringLiteral("Order"), names.join(u','));
    for (const QString& n : names) ini.WriteBool(QStringLiteral("Buttons"), n, ToolbarControlVisible(Toolbar, n));
    ini.UpdateFile();
}

void RestoreToolbarLayout(QToolBar* Toolbar, const QString& FileName) {
    // With no stored layout the bar stays as it was built.
    if (!QFile::exists(FileName)) return;
    TMemIniFileW ini(FileName, IniCodePageOf(FileName));
    // The default is an empty order, which leaves the positions alone; the visibility values below
    // are applied all the same.
    const QStringList order = ini.ReadString(QStringLiteral("Toolbar"), QStringLiteral("Order"), QString())
                                  .split(u',', Qt::SkipEmptyParts);
    // The listed controls first, in their stored order; the others after them as they were.
    QList<QAction*> listed;
    for (const QString& n : order)
        if (QWidgetAction* a = ControlAction(Toolbar, n.trimmed()); a && !listed.contains(a)) listed << a;
    if (!listed.isEmpty()) {
        // The listed controls go, one after another, in front of the first unlisted one. For a bar
        // A B C D and the order "C,A", that one is B: C goes before B, then A goes before B,
        // giving C A B D.
        const QList<QAction*> all = Toolbar->actions();
        QAction* before = nullptr;
        for (QAction* a : all)
            if (!listed.contains(a)) {
                before = a;
                break;
            }
        // The anchor is itself never moved, so it stays valid through the loop. If every control
        // is listed there is no anchor, and adding each at the end gives the stored order.
        for (QAction* a : listed) {
            Toolbar->removeAction(a);
            if (before) Toolbar->insertAction(before, a);
            else Toolbar->addAction(a);
        }
    }
    // Controls the file does not mention, such as ones added since it was written, keep their
    // visibility.
    for (const QString& n : ToolbarControlNames(Toolbar))
        if (ini.ValueExists(QStringLiteral("Buttons"), n))
            SetToolbarControlVisible(Toolbar, n, ini.ReadBool(QStringLiteral("Buttons"), n, true));
}

// A spacer is an ordinary control with a name, so it is saved, moved and hidden like a button. Its
// line runs across the bar's direction at the time it is made.
QWidget* AddToolbarSpacer(QToolBar* Toolbar, const QString& Name) {
    auto* w = new QFrame(Toolbar);
    w->setObjectName(Name);
    // IsToolbarSpacer knows a spacer by this property, not by its class.
    w->setProperty("Spacer", true);
    w->setFrameShape(Toolbar->orientation() == Qt::Horizontal ? QFrame::VLine : QFrame::HLine);
    w->setFrameShadow(QFrame::Sunken);
    w->setFixedWidth(8);
    Toolbar->addWidget(w);
    return w;
}

bool IsToolbarSpacer(const QWidget* Control) { return Control && Control->property("Spacer").toBool(); }

QWidget* ToolbarControl(const QToolBar* Toolbar, const QString& Name) {
    // Unlike the other lookups this one accepts a null toolbar, which the customisation dialog
    // relies on when it has no second bar.
    const QWidgetAction* a = Toolbar ? ControlAction(Toolbar, Name) : nullptr;
    return a ? a->defaultWidget() : nullptr;
}

// Puts one control directly before or after another. Nothing happens if either is missing or both
// are the same.
void MoveToolbarControlBeside(QToolBar* Toolbar, const QString& Name, const QString& Other, bool Before) {
    QWidgetAction* a = ControlAction(Toolbar, Name);
    QWidgetAction* o = ControlAction(Toolbar, Other);
    if (!a || !o || a == o) return;
    Toolbar->removeAction(a);
    const QList<QAction*> rest = Toolbar->actions();
    // The place is looked up after the removal, so it is right in both directions. In A B C,
    // putting A after C leaves B C, gives 1 + 1 = 2 and appends A; putting C before A leaves A B,
    // gives 0 and makes C A B.
    const int at = int(rest.indexOf(o)) + (Before ? 0 : 1);
    if (at >= rest.size()) Toolbar->addAction(a);
    else Toolbar->insertAction(rest.at(at), a);
}

// ---- the customisation list

namespace {

// Fixed rows as high as the larger of the toolbar images and the text, plus 4.
class TCustomRowDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the height, not its value, so rows follow a height that is set later.
    // The int passed in must outlive the delegate, so no temporary may be given.
    TCustomRowDelegate(const int& Height, QObject* Parent) : QStyledItemDelegate(Parent), FHeight(Height) {}
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), FHeight);
    }

private:
    const int& FHeight;
};

}  // namespace

// Builds the dialog with empty texts and no toolbars. The caller fills in ToolbarInfo, the
// captions and the image size, adds the three combo box entries, and then calls SetInitToolbar to
// fill the list.
TMenuCustomForm::TMenuCustomForm(QWidget* Parent) : QDialog(Parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MenuCustomForm"));
    auto* layout = new QVBoxLayout(this);
    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    layout->addWidget(ComboBox);
    auto* row = new QHBoxLayout;
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("ListBox"));
    FList->setUniformItemSizes(true);
    // FRowHeight gets its working value in showEvent, which the delegate sees through its
    // reference.
    FList->setItemDelegate(new TCustomRowDelegate(FRowHeight, FList));
    row->addWidget(FList, 1);
    auto* side = new QVBoxLayout;
    auto makeMove = [this, side](const char* Name, const char* Text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromLatin1(Text));
        b->setFixedSize(33, 33);
        // Both buttons stay off until UpdateMoveButtons finds a current row that can move.
        b->setEnabled(false);
        side->addWidget(b);
        return b;
    };
    btnMoveUp = makeMove("btnMoveUp", "Up");
    btnMoveDown = makeMove("btnMoveDown", "Down");
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("TntBitBtn1"));
    close->setDefault(true);
    close->setAutoDefault(true);
    bottom->addWidget(close);
    TntBitBtn1 = close;
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnMoveUp, &QAbstractButton::clicked, this, [this] { MoveSelected(-1); });
    connect(btnMoveDown, &QAbstractButton::clicked, this, [this] { MoveSelected(1); });
    // The signal is also raised when code changes the index, and SetInitToolbar counts on that.
    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateMoveButtons(); });
    connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        // itemChanged is raised for changes made by code too. While Fill builds a row, its icon,
        // flags and check would otherwise be taken for a user's tick, before the row has its entry
        // in FObjects.
        if (FFilling) return;
        const int r = FList->row(Item);
        // Row r of the list and FObjects[r] stand for the same control. Enabled is false for the
        // fixed buttons, whose check must not reach the toolbar.
        if (r < 0 || r >= FObjects.size() || !FObjects[r].Enabled) return;
        // The control is looked up by name in the first bar; if it is not there, the second bar is
        // taken, which may be null.
        QToolBar* bar = ToolbarControl(FToolbar, FObjects[r].Name) ? FToolbar : FToolbar2;
        if (bar) SetToolbarControlVisible(bar, FObjects[r].Name, Item->checkState() == Qt::Checked);
        UpdateMoveButtons();
    });
    resize(472, 373);
}

void TMenuCustomForm::SetCaptionString(const QString& Value) {
    FCaptionString = Value;
    setWindowTitle(Value);
}

void TMenuCustomForm::SetInitToolbar(int Index) {
    FInitToolbar = Index;
    // A changed index fills the list through the combo box's signal. If the index is already
    // right, or out of range, no signal comes, so Fill is called directly; without that, asking
    // for the first toolbar could leave the list unfilled.
    if (Index >= 0 && Index < ComboBox->count() && ComboBox->currentIndex() != Index) ComboBox->setCurrentIndex(Index);
    else Fill();
}

// With nothing chosen the combo box index is -1, and the result is null.
QToolBar* TMenuCustomForm::SelectedToolbar() const {
    switch (ComboBox->currentIndex()) {
    case 0: return ToolbarInfo.Toolbar01;
    case 1: return ToolbarInfo.Toolbar02;
    case 2: return ToolbarInfo.Toolbar03;
    default: return nullptr;
    }
}

// Collects the possible texts in order of preference and takes the first that is not empty,
// without its & marks. The order of the lines below is therefore the order of preference.
QString TMenuCustomForm::RowText(QWidget* Control) const {
    auto* button = qobject_cast<QToolButton*>(Control);
    QAction* action = button ? button->defaultAction() : nullptr;
    QStringList texts;
    // Comes first, so a spacer reads "---" whatever hint or tool tip it has.
    if (IsToolbarSpacer(Control)) texts << QStringLiteral("---");
    if (OnHintString) texts << OnHintString(Control);
    if (action) texts << action->statusTip() << action->toolTip();
    texts << Control->toolTip();
    if (button) texts << button->text();
    // Menu texts carry their shortcut after a tab, so the part before it is used: "&Save\tCtrl+S"
    // becomes "Save".
    if (action) texts << action->text().section(u'\t', 0, 0);
    // The last resort, so a row stays blank only for a control that has no name either.
    texts << Control->objectName();
    for (const QString& t : texts)
        if (!t.isEmpty()) return QString(t).remove(u'&');
    return QString();
}

// Rebuilds the list from the chosen toolbar. FToolbar is the bar whose controls are listed;
// FToolbar2 is the partner at its right, used when a name is not found in the first. The third
// toolbar has no partner.
void TMenuCustomForm::Fill() {
    switch (ComboBox->currentIndex()) {
    case 0: FToolbar = ToolbarInfo.Toolbar01, FToolbar2 = ToolbarInfo.ToolbarMainRight; break;
    case 1: FToolbar = ToolbarInfo.Toolbar02, FToolbar2 = ToolbarInfo.ToolbarEdRight; break;
    case 2: FToolbar = ToolbarInfo.Toolbar03, FToolbar2 = nullptr; break;
    default: FToolbar = FToolbar2 = nullptr; break;
    }
    FFilling = true;
    FList->clear();
    // Cleared together with the list, because the two are matched by row number.
    FObjects.clear();
    if (FToolbar) {
        bool unlistedSeen = false, orderBroken = false;
        for (const QString& n : ToolbarControlNames(FToolbar)) {
            QWidget* control = ToolbarControl(FToolbar, n);
            if (!control) continue;
            // The configurable command buttons (Tag 1 or more) have their own place.
            if (control->property("Tag").toInt() >= 1) {
                unlistedSeen = true;
                continue;
            }
            // Set by a listed control that comes after an unlisted one: with listed, unlisted,
            // listed, the third control sets it. Unlisted controls that all stand at the end leave
            // it false.
            if (unlistedSeen) orderBroken = true;
            TListObject object;
            object.Name = n;
            // -1 stands for a control that is no button. A button without the property gets 0, as
            // an unset property converts to that.
            object.ImageIndex = qobject_cast<QToolButton*>(control) ? control->property("ImageIndex").toInt() : -1;
            // Giving the list as parent appends the row at once, while its FObjects entry follows
            // at the end of the loop body. FFilling covers the time between.
            auto* item = new QListWidgetItem(RowText(control), FList);
            // Every text starts at the same place, beside a picture or the room of one.
            QIcon icon = qobject_cast<QToolButton*>(control) ? static_cast<QToolButton*>(control)->icon() : QIcon();
            if (icon.isNull()) {
                QPixmap blank(FToolbarImageSize, FToolbarImageSize);
                blank.fill(Qt::transparent);
                icon = QIcon(blank);
            }
            item->setIcon(icon);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(ToolbarControlVisible(FToolbar, n) ? Qt::Checked : Qt::Unchecked);
            if (kFixedMainButtons.contains(n)) {
                // A fixed button is shown checked but cannot be unchecked: Enabled stops the
                // itemChanged handler, and the missing check flag makes SetRowChecked return.
                object.Enabled = false;
                item->setCheckState(Qt::Checked);
                item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
            }
            FObjects << object;
        }
        // Rows stand for the controls at the same places only while every unlisted control comes last; the moves
        // go by name, so a layout that breaks this is reported instead of moving the wrong control.
        if (orderBroken)
            TraceStep(QStringLiteral("TMenuCustomForm: unlisted controls of ") + FToolbar->objectName() +
                      QStringLiteral(" stand between listed ones; rows and toolbar places differ"));
    }
    FFilling = false;
    // The list has been rebuilt, so the state of the move buttons has to be worked out again.
    UpdateMoveButtons();
}

// With no current row, r is -1 and both buttons go off. The first row cannot move up and the last
// cannot move down; in a list of one row neither button is on.
void TMenuCustomForm::UpdateMoveButtons() {
    const int r = FList->currentRow();
    btnMoveUp->setEnabled(r > 0);
    btnMoveDown->setEnabled(r >= 0 && r < FList->count() - 1);
}

// Checks a row as a click on its box would: the change raises itemChanged, and that handler sets
// the control's visibility. Rows of fixed buttons and rows that do not exist are ignored.
void TMenuCustomForm::SetRowChecked(int Row, bool Checked) {
    QListWidgetItem* item = FList->item(Row);
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable)) return;
    FList->setCurrentRow(Row);
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

// Moves the current row by one place and keeps three things in step: the toolbar, FObjects and the
// list. The row must not leave the list; without a toolbar nothing moves.
void TMenuCustomForm::MoveSelected(int Delta) {
    const int r = FList->currentRow();
    const int to = r + Delta;
    if (!FToolbar || r < 0 || to < 0 || to >= FList->count()) return;
    // Keeps the list from being painted between the removal and the return of the row.
    FList->setUpdatesEnabled(false);
    // The control goes beside the control of the row it trades places with.
    MoveToolbarControlBeside(FToolbar, FObjects[r].Name, FObjects[to].Name, Delta < 0);
    // Moved exactly as the row is, since a later tick or move finds the control's name by row
    // number.
    FObjects.move(r, to);
    FFilling = true;
    // takeItem hands the item over to the caller, and insertItem gives it back to the list with
    // its check, icon and flags unchanged.
    QListWidgetItem* item = FList->takeItem(r);
    FList->insertItem(to, item);
    FFilling = false;
    // Taking the row out moved the selection elsewhere. Selecting the row again lets repeated
    // clicks carry the same control further.
    FList->setCurrentRow(to);
    FList->setUpdatesEnabled(true);
    UpdateMoveButtons();
}

// The last preparations wait until here, when the caller has set the image size and the position.
void TMenuCustomForm::showEvent(QShowEvent* Event) {
    const qreal k = logicalDpiY() / 96.0;
    // The 4 extra pixels grow with the screen's resolution. With 24-pixel images, text 17 high and
    // 144 dpi, k is 1.5 and the row is 24 + 6 = 30 high.
    FRowHeight = std::max(FToolbarImageSize, FList->fontMetrics().boundingRect(QStringLiteral("Tg")).height()) + int(std::lround(4 * k));
    FList->setIconSize(QSize(FToolbarImageSize, FToolbarImageSize));
    // The rows were laid out before the height was known, and the view has to ask the delegate
    // again.
    FList->doItemsLayout();
    move(FPosLeft, FPosTop);
    QDialog::showEvent(Event);
}

// FWasActive keeps the dialog open through activation changes that come before it was first
// active. An open popup, such as the combo box's list, does not count as leaving the dialog.
void TMenuCustomForm::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange) return;
    // A click elsewhere closes the list, as Esc and the close button do.
    if (isActiveWindow()) FWasActive = true;
    else if (FWasActive && isVisible() && !QApplication::activePopupWidget()) accept();
}

void TMenuCustomForm::done(int Result) {
    // Hiding the dialog takes its activation away, which can bring changeEvent to accept() again.
    // The first call wins, and its result stands. FClosing is not reset here, so one dialog object
    // serves for one run.
    if (FClosing) return;
    FClosing = true;
    QDialog::done(Result);
}

// ---- the command component's part

void TMainFormHelper::SetAlignEditorToolbar(int Value) {
    FAlignEditorToolbar = Value;
    // A value outside the four places is remembered but moves nothing.
    if (Value < aleTop || Value > aleBottom) return;
    if (auto* form = qobject_cast<TMainForm*>(parent())) form->PlaceEditorToolbar(TEditorToolbarAlign(Value));
}

// Counts the pages whose tabs are switched on, whether or not the quick bar itself is shown.
// mViewQuickToggleClick uses it to avoid showing a bar without pages.
int TMainFormHelper::QuickTabsVisible() const {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->etPageControl) return 0;
    int n = 0;
    for (int i = 0; i < form->etPageControl->count(); ++i)
        if (form->etPageControl->isTabVisible(i)) ++n;
    return n;
}

// ---- the main window's part

void TMainForm::BuildToolbars() {
    // The button is made even when its command does not exist yet. The name kept in ActionName
    // lets BindToolbarActions find the command later.
    auto AddNamedButton = [this](QToolBar* Bar, const QString& Name, const char* ActionName, const QString& Icon) {
        QToolButton* b = AddToolbarButton(Bar, Name, FActionList->Find(QString::fromLatin1(ActionName)), Icon);
        b->setProperty("ActionName", QString::fromLatin1(ActionName));
        return b;
    };
    ToolBar = new QToolBar(QStringLiteral("Main toolbar"), this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    // Keeps the main window's own toolbar menu from opening; the event filter installed at the end
    // of this method opens the customisation menu instead.
    ToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar);
    AddNamedButton(ToolBar, QStringLiteral("TBNew"), "NewFileAction", QStringLiteral("document-new"));
    AddNamedButton(ToolBar, QStringLiteral("TBOpen"), "OpenFileAction", QStringLiteral("document-open"));
    AddNamedButton(ToolBar, QStringLiteral("TBSave"), "SaveAction", QStringLiteral("document-save"));
    AddNamedButton(ToolBar, QStringLiteral("TBSaveAll"), "SaveAllAction", QStringLiteral("document-save-all"));
    AddNamedButton(ToolBar, QStringLiteral("tbSaveAs"), "SaveAsAction", QStringLiteral("document-save-as"));
    // Bound straight to the menu item and without an ActionName, so BindToolbarActions passes this
    // button over. The menu item has to exist by now.
    AddToolbarButton(ToolBar, QStringLiteral("tbColumnMode"), MenuItem(QStringLiteral("EditBlockSelect")),
                     QStringLiteral("object-columns|format-justify-fill"));
    AddNamedButton(ToolBar, QStringLiteral("tbWordwrap"), "WrapAction", QStringLiteral("format-text-wrap|text-wrap"));
    AddNamedButton(ToolBar, QStringLiteral("TBOptions"), "OpenOptionsDialog", QStringLiteral("preferences-system"));
    AddNamedButton(ToolBar, QStringLiteral("tbUndoHistory"), "ShowUndoHistoryAction", QStringLiteral("edit-undo-history|document-revert"));
    {
        // The characters button: its arrow opens the symbol picker; its main part the characters panel.
        auto* chars = new TSplitToolButton(ToolBar);
        chars->setObjectName(QStringLiteral("TBChars"));
        chars->setAutoRaise(true);
        chars->setPopupMode(QToolButton::MenuButtonPopup);
        auto* arrowMenu = new QMenu(chars);  // draws the arrow; the picker stands in for it
        chars->setMenu(arrowMenu);
        // Covers the ways of opening the menu that do not pass through the mouse press handler.
        // The signal comes before the menu is on screen, so closing it has to wait for the next
        // turn of the event loop.
        connect(arrowMenu, &QMenu::aboutToShow, this, [this, arrowMenu] {
            QTimer::singleShot(0, this, [this, arrowMenu] {
                arrowMenu->close();
                popSymbolsMenuPopup();
            });
        });
        chars->MainAction = FActionList->Find(QStringLiteral("HtmlCharsAction"));
        chars->setIcon(ThemeIcons::Named(QStringLiteral("character-set|format-text-symbol|accessories-character-map")));
        chars->setToolTip(QStringLiteral("Character map"));
        chars->OnArrow = [this] { popSymbolsMenuPopup(); };
        // The command is not made the button's default action, because a disabled command would
        // then disable the whole button, its arrow included. A click therefore has to check the
        // command itself.
        connect(chars, &QToolButton::clicked, this, [chars] {
            if (chars->MainAction && chars->MainAction->isEnabled()) chars->MainAction->trigger();
        });
        ToolBar->addWidget(chars);
    }
    // The syntax button opens the syntax menu.
    auto* syntaxAction = new QAction(QStringLiteral("Text"), this);
    syntaxAction->setObjectName(QStringLiteral("tbSyntaxAction"));
    tbSyntax = AddToolbarButton(ToolBar, QStringLiteral("tbSyntax"), syntaxAction, QString());
    tbSyntax->setPopupMode(QToolButton::InstantPopup);
    tbSyntax->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // The editor page: the quick bar above, the tab groups in the middle, the editor toolbar on one side.
    auto* page = static_cast<QVBoxLayout*>(FEditorPage->layout());
    etPageControl = new QTabWidget(FEditorPage);
    etPageControl->setObjectName(QStringLiteral("etPageControl"));
    // Hidden, but the tabs keep their visible flags, which QuickTabsVisible counts.
    etPageControl->tabBar()->hide();
    etPageControl->setDocumentMode(true);
    ToolBarGeneral = new QToolBar(QStringLiteral("User toolbar"), etPageControl);
    ToolBarGeneral->setObjectName(QStringLiteral("ToolBarGeneral"));
    ToolBarGeneral->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBarGeneral->setProperty("TabName", QStringLiteral("etCode"));
    etPageControl->addTab(ToolBarGeneral, QStringLiteral("General"));
    ToolbarScript = new QToolBar(QStringLiteral("Scripts"), etPageControl);
    ToolbarScript->setObjectName(QStringLiteral("ToolbarScript"));
    ToolbarScript->setProperty("TabName", QStringLiteral("etScript"));
    ToolbarScript->setContextMenuPolicy(Qt::PreventContextMenu);
    etPageControl->addTab(ToolbarScript, QStringLiteral("Script"));
    // Each page begins with the button that switches pages (the tab bar itself stays hidden).
    auto AddPageButton = [this](QToolBar* Bar, const char* Name, const char* Caption) {
        auto* b = new QToolButton(Bar);
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoRaise(true);
        b->setText(QString::fromLatin1(Caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setProperty("CaptionWidth", true);
        connect(b, &QToolButton::clicked, this, [this, b] { tbScriptToolbarClick(b); });
        Bar->addWidget(b);
        return b;
    };
    tbCodeToolbar = AddPageButton(ToolBarGeneral, "tbCodeToolbar", "Code");
    tbScriptToolbar = AddPageButton(ToolbarScript, "tbScriptToolbar", "Script");
    // Connected after both pages were added, so adding them does not run etPageControlChange.
    connect(etPageControl, &QTabWidget::currentChanged, this, [this] { etPageControlChange(); });
    AddNamedButton(ToolBarGeneral, QStringLiteral("usClose"), "CloseAction", QStringLiteral("window-close"));
    AddNamedButton(ToolBarGeneral, QStringLiteral("usSaveAll"), "SaveAllAction", QStringLiteral("document-save-all"));
    // Measured after the first buttons are in place, as the size hint depends on them.
    etPageControl->setMaximumHeight(ToolBarGeneral->sizeHint().height() + 4);
    // The page must already have a vertical layout, since the cast above is unchecked. The quick
    // bar goes in first, and the body below it gets the stretch.
    page->addWidget(etPageControl);
    auto* body = new QWidget(FEditorPage);
    // A grid of three by three in which the middle row and column take the spare room.
    // PlaceEditorToolbar puts the editor toolbar into one of the outer cells.
    FEditorGrid = new QGridLayout(body);
    FEditorGrid->setContentsMargins(0, 0, 0, 0);
    FEditorGrid->setSpacing(0);
    FEditorGrid->setRowStretch(1, 1);
    FEditorGrid->setColumnStretch(1, 1);
    page->addWidget(body, 1);
    ElPanel1 = new QWidget(body);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    auto* panelLayout = new QVBoxLayout(ElPanel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    ElToolbar1 = new QToolBar(QStringLiteral("Editor toolbar"), ElPanel1);
    ElToolbar1->setObjectName(QStringLiteral("ElToolbar1"));
    ElToolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Leaves 8 pixels of the panel's fixed width or height around each icon.
    ElToolbar1->setIconSize(QSize(FEditorToolbarSize - 8, FEditorToolbarSize - 8));
    // The panel is exactly one button wide (or high): the bar keeps no frame of its own around the buttons.
    ElToolbar1->layout()->setContentsMargins(0, 0, 0, 0);
    ElToolbar1->layout()->setSpacing(0);
    panelLayout->addWidget(ElToolbar1);
    AddNamedButton(ElToolbar1, QStringLiteral("LTBClose"), "CloseAction", QStringLiteral("window-close"));
    AddNamedButton(ElToolbar1, QStringLiteral("LTBInsertMode"), "InsertModeAction", QStringLiteral("insert-text"));
    AddToolbarButton(ElToolbar1, QStringLiteral("LTBColumnMode"), MenuItem(QStringLiteral("EditBlockSelect")),
                     QStringLiteral("format-justify-fill"));

    popCustomizeToolbarsMenu = new QMenu(this);
    popCustomizeToolbarsMenu->setObjectName(QStringLiteral("popCustomizeToolbarsMenu"));
    cmCustomizeToolbarsShowHide = popCustomizeToolbarsMenu->addAction(QStringLiteral("Show/Hide"));
    cmCustomizeToolbarsShowHide->setObjectName(QStringLiteral("cmCustomizeToolbarsShowHide"));
    cmCustomizeToolbars = popCustomizeToolbarsMenu->addAction(QStringLiteral("Customize..."));
    cmCustomizeToolbars->setObjectName(QStringLiteral("cmCustomizeToolbars"));
    connect(cmCustomizeToolbarsShowHide, &QAction::triggered, this, [this] { cmCustomizeToolbarsShowHideClick(); });
    connect(cmCustomizeToolbars, &QAction::triggered, this, [this] { cmCustomizeToolbarsClick(); });
    // Has to come after the buttons are made: findChildren sees the widgets that exist now, and
    // one added later needs the filter installed for itself.
    for (QToolBar* bar : {ToolBar, ElToolbar1, ToolBarGeneral}) {
        auto* filter = new TToolbarMenuFilter(this, bar);
        bar->installEventFilter(filter);
        for (QWidget* w : bar->findChildren<QWidget*>()) w->installEventFilter(filter);
    }
    // setChecked raises toggled, not triggered, so marking the bars as shown does not run the
    // toggle commands.
    for (const char* n : {"ToggleToolbarAction", "ToggleEditorToolbarAction", "ToggleUserToolbarAction"})
        if (QAction* a = FActionList->Find(QString::fromLatin1(n))) a->setChecked(true);
    // Needs the panel, the bar and the grid made above.
    PlaceEditorToolbar(aleLeft);
}

void TMainForm::BindToolbarActions() {
    // Buttons made before their commands existed get them now.
    for (QToolBar* bar : {ToolBar, ElToolbar1, ToolBarGeneral})
        for (QToolButton* b : bar->findChildren<QToolButton*>()) {
            const QString name = b->property("ActionName").toString();
            // Buttons that are already bound, or that name no command, are left alone, so a
            // repeated call changes nothing for them.
            if (b->defaultAction() || name.isEmpty()) continue;
            if (QAction* a = FActionList->Find(name)) BindToolbarButton(b, a);
        }
}

void TMainForm::ReadToolbarLayouts() {
    // A toolbar is built once from its older button file, which is then deleted; otherwise from its own store.
    const QString folder = ToolbarsFolder();
    QDir().mkpath(folder);
    const struct {
        QToolBar* Bar;
        const char* Store;
        const char* Import;
    } bars[] = {{ToolBar, "Toolbar_Main.ini", "Main01.ini"},
                {ElToolbar1, "Toolbar_Editor.ini", "LeftEditor.ini"},
                {ToolBarGeneral, "Toolbar_User.ini", "User.ini"}};
    // The older file wins over the toolbar's own store when both exist. It sets visibility alone,
    // so the controls keep the order they were built in; the own store restores order and
    // visibility.
    for (const auto& b : bars) {
        const QString import = folder + u'/' + QString::fromLatin1(b.Import);
        if (QFile::exists(import)) {
            SetToolBar(QString::fromLatin1(b.Import), b.Bar);
            // Removing the file makes the import happen once; the next start reads the own store.
            QFile::remove(import);
        } else {
            RestoreToolbarLayout(b.Bar, folder + u'/' + QString::fromLatin1(b.Store));
        }
    }
}

void TMainForm::SaveToolbarLayouts() {
    const QString folder = ToolbarsFolder();
    // Without the folder nothing is saved, and the toolbars stay as they are on screen.
    if (!QDir().mkpath(folder)) return;
    SaveToolbarLayout(ToolBar, folder + QStringLiteral("/Toolbar_Main.ini"));
    SaveToolbarLayout(ElToolbar1, folder + QStringLiteral("/Toolbar_Editor.ini"));
    SaveToolbarLayout(ToolBarGeneral, folder + QStringLiteral("/Toolbar_User.ini"));
}

// Applies the visibility values of an older button file. The controls, not the file's entries, are
// gone through, so names the bar does not have are ignored and controls the file does not name
// keep their state.
void TMainForm::SetToolBar(const QString& FileName, QToolBar* Toolbar) {
    const QString folder = ToolbarsFolder();
    QDir().mkpath(folder);
    const QString path = folder + u'/' + FileName;
    TMemIniFileW ini(path, IniCodePageOf(path));
    for (const QString& n : ToolbarControlNames(Toolbar)) {
        if (Toolbar == ToolBar && kFixedMainButtons.contains(n)) SetToolbarControlVisible(Toolbar, n, true);
        if (ini.ValueExists(QStringLiteral("Buttons"), n))
            SetToolbarControlVisible(Toolbar, n, ini.ReadBool(QStringLiteral("Buttons"), n, true));
    }
}

// Moves the editor toolbar to one side of the tab groups, turns it to match and checks the menu
// item of that side. It does nothing until BuildToolbars has made the panel and the grid.
void TMainForm::PlaceEditorToolbar(TEditorToolbarAlign Align) {
    if (!ElPanel1 || !FEditorGrid) return;
    const int size = FEditorToolbarSize;
    const bool horizontal = Align == aleTop || Align == aleBottom;
    // Taken out of its old cell before it is added to the new one.
    FEditorGrid->removeWidget(ElPanel1);
    ElToolbar1->setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
    auto* layout = static_cast<QVBoxLayout*>(ElPanel1->layout());
    // Horizontal bars sit at the top of the panel, vertical bars at its right edge.
    layout->setAlignment(ElToolbar1, horizontal ? Qt::AlignTop : Qt::AlignRight);
    // Lifts the limits of the last placing. A bar that stood at the left has its width fixed;
    // without this it would keep that width at the top and be cut off there.
    ElPanel1->setMinimumSize(0, 0);
    ElPanel1->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (horizontal) ElPanel1->setFixedHeight(size);
    else ElPanel1->setFixedWidth(size);
    // The right place is directly right of the tab groups, and so of the second group when it is shown.
    switch (Align) {
    // The top and bottom places span all three columns, while left and right use the middle row
    // alone.
    case aleTop: FEditorGrid->addWidget(ElPanel1, 0, 0, 1, 3); break;
    case aleLeft: FEditorGrid->addWidget(ElPanel1, 1, 0); break;
    case aleRight: FEditorGrid->addWidget(ElPanel1, 1, 2); break;
    case aleBottom: FEditorGrid->addWidget(ElPanel1, 2, 0, 1, 3); break;
    }
    // Indexed by Align, so the names must stand in the order of the enum's values.
    const char* const items[] = {"ViewEdBarTop", "ViewEdBarLeft", "ViewEdBarRight", "ViewEdBarBottom"};
    if (QAction* a = MenuItem(QString::fromLatin1(items[Align]))) a->setChecked(true);
}

// Toggles the editor toolbar, then takes both the check and the stored setting from what the panel
// really became.
void TMainForm::ViewEditorTB() {
    // isVisibleTo asks whether the panel would show if its page did. isVisible would be false
    // whenever the page or window is hidden, and the toggle would then go the wrong way.
    ElPanel1->setVisible(!ElPanel1->isVisibleTo(FEditorPage));
    const bool shown = ElPanel1->isVisibleTo(FEditorPage);
    if (QAction* a = FActionList->Find(QStringLiteral("ToggleEditorToolbarAction"))) a->setChecked(shown);
    SettingsIni->WriteBool(QStringLiteral("Window"), QStringLiteral("LeftEditorToolbar"), shown);
}

// Toggles the panel as ViewEditorTB does, but flips the check from its own last value and stores
// that. Without the action the panel still changes and nothing is stored.
void TMainForm::ViewLeftEditorBarClick() {
    ElPanel1->setVisible(!ElPanel1->isVisibleTo(FEditorPage));
    QAction* a = FActionList->Find(QStringLiteral("ToggleEditorToolbarAction"));
    if (!a) return;
    a->setChecked(!a->isChecked());
    SettingsIni->WriteBool(QStringLiteral("Window"), QStringLiteral("LeftEditorToolbar"), a->isChecked());
}

void TMainForm::ToggleToolbarActionExecute() {
    ToolBar->setVisible(!ToolBar->isVisibleTo(this));
    // Read back after the change, so the check and the setting follow the bar.
    const bool shown = ToolBar->isVisibleTo(this);
    if (QAction* a = FActionList->Find(QStringLiteral("ToggleToolbarAction"))) a->setChecked(shown);
    SettingsIni->WriteBool(QStringLiteral("Customize"), QStringLiteral("ShowMainToolbar"), shown);
}

void TMainForm::mViewQuickToggleClick() {
    if (etPageControl->isVisibleTo(FEditorPage)) {
        etPageControl->hide();
    } else {
        etPageControl->show();
        // The bar is hidden again at once when none of its pages is visible, as it would be empty.
        if (FHelper->QuickTabsVisible() == 0) etPageControl->hide();
    }
    QAction* a = FActionList->Find(QStringLiteral("ToggleUserToolbarAction"));
    if (!a) return;
    // The check flips whatever the bar did.
    a->setChecked(!a->property("QuickChecked").toBool());
    // A checkable action flips its own check before triggered is raised, so the last value is kept
    // in this property and the next flip starts from there.
    a->setProperty("QuickChecked", a->isChecked());
    SettingsIni->WriteBool(QStringLiteral("Customize"), QStringLiteral("ViewQuickbar"), a->isChecked());
}

void TMainForm::popCustomizeToolbarsMenuPopup(QToolBar* Toolbar) {
    // The number serves twice: cmCustomizeToolbarsShowHideClick chooses the bar to toggle by it,
    // and ToolbarCustomizeClick passes it on as the combo box index. The three toolbars must
    // therefore keep this order in the dialog.
    const int tag = Toolbar == ToolBarGeneral ? 2 : Toolbar == ElToolbar1 ? 1 : 0;
    cmCustomizeToolbarsShowHide->setData(tag);
    cmCustomizeToolbars->setData(tag);
}

void TMainForm::cmCustomizeToolbarsShowHideClick() {
    switch (cmCustomizeToolbarsShowHide->data().toInt()) {
    case 1: ViewEditorTB(); break;
    case 2: mViewQuickToggleClick(); break;
    // Covers the main toolbar's 0, which is also what unset data converts to.
    default: ToggleToolbarActionExecute(); break;
    }
}

// Runs the customisation dialog on the three toolbars. Every change acts on the real bar at once,
// so there is no cancel, and the layouts are saved however the dialog was closed.
void TMainForm::ToolbarCustomizeClick(QObject* Sender) {
    TMenuCustomForm dialog;
    ToolbarCustomForm = &dialog;
    // Clears ToolbarCustomForm on every way out, an exception included, since the dialog lives on
    // the stack. Declared after the dialog, it runs before the dialog is destroyed.
    struct TForget {
        TMenuCustomForm*& Form;
        ~TForget() { Form = nullptr; }
    } forget{ToolbarCustomForm};
    try {
        FHelper->SetActionsLanguage();
    } catch (...) {
    }
    dialog.SetCaptionString(LanguageText(QStringLiteral("Misc"), QStringLiteral("054"), QString()));
    dialog.ComboBox->addItem(LanguageText(QStringLiteral("Misc"), QStringLiteral("055"), QString()));
    dialog.ComboBox->addItem(LanguageText(QStringLiteral("Misc"), QStringLiteral("056"), QString()));
    dialog.ComboBox->addItem(LanguageText(QStringLiteral("Misc"), QStringLiteral("057"), QString()));
    dialog.TntBitBtn1->setText(LanguageText(QStringLiteral("Buttons"), QStringLiteral("108"), QString()));
    dialog.btnMoveUp->setIcon(ToolbarImage(101));
    dialog.btnMoveDown->setIcon(ToolbarImage(102));
    dialog.OnHintString = [this](QWidget* Control) { return GetHintString(Control); };
    // Must be set before the list is filled and shown: Fill sizes the blank pictures by it, and
    // showEvent the rows and icons.
    dialog.FToolbarImageSize = FToolbarImageList.ImageSize;
    const QString folder = ToolbarsFolder();
    QDir().mkpath(folder);
    dialog.ToolbarInfo.IniFilePath01 = folder + QStringLiteral("/Main01.ini");
    dialog.ToolbarInfo.IniFilePath02 = folder + QStringLiteral("/LeftEditor.ini");
    dialog.ToolbarInfo.IniFilePath03 = folder + QStringLiteral("/User.ini");
    dialog.ToolbarInfo.Toolbar01 = ToolBar;
    dialog.ToolbarInfo.Toolbar02 = ElToolbar1;
    dialog.ToolbarInfo.Toolbar03 = ToolBarGeneral;
    // The dialog opens 60 pixels right of and 90 below the top left corner of the page area, or of
    // the editor page when there is no page control. showEvent moves it there.
    QWidget* pages = ElMainPageControl ? static_cast<QWidget*>(ElMainPageControl) : FEditorPage;
    const QPoint origin = pages->mapToGlobal(QPoint(0, 0));
    dialog.FPosLeft = origin.x() + 60;
    dialog.FPosTop = origin.y() + 90;
    dialog.FMainFormRect = rect();
    // Comes after the entries and toolbars are set, because it fills the list from them. A call
    // with a Sender starts at the main toolbar, one without at the bar whose context menu was
    // opened.
    dialog.SetInitToolbar(Sender ? 0 : cmCustomizeToolbars->data().toInt());
    ExecDialog(dialog);
    SaveToolbarLayouts();
}

void TMainForm::popSymbolsMenuPopup() {
    // The picker is made at the first use and kept, so its symbols are loaded once.
    if (!FSymbolForm) {
        auto* form = new TSymbolsForm(this);
        form->OnMessage = [this](const QString& Text) { ShowMessage(Text); };
        form->OnChoose = [this](const QString& Character) {
            // FCommands is looked at when a character is chosen, not when the form is made, so it
            // may come or go in between.
            if (FCommands) FCommands->InsertSymbol(Character);
        };
        form->LoadSymbols(GetUserDataFolder() + QStringLiteral("/Data/Symbols.txt"));
        FSymbolForm = form;
    }
    QToolButton* button = ToolBar ? ToolBar->findChild<QToolButton*>(QStringLiteral("TBChars")) : nullptr;
    // One pixel below the button, or at the window's top left corner when there is no such button.
    QPoint pos = button ? button->mapToGlobal(QPoint(0, button->height() + 1)) : mapToGlobal(QPoint(0, 0));
    // Sized before the position is final, as the right-to-left case below needs its width.
    FSymbolForm->adjustSize();
    // In right-to-left layouts the right edges line up: with the button ending at x 500 and a
    // picker 200 wide, the picker starts at 300.
    if (button && layoutDirection() == Qt::RightToLeft)
        pos.setX(button->mapToGlobal(QPoint(button->width(), 0)).x() - FSymbolForm->sizeHint().width());
    FSymbolForm->ShowAt(pos, GetUserDataFolder() + QStringLiteral("/Data/UnicodeData.ini"));
}
