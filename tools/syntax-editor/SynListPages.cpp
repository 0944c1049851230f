/*
 * Shows the word, user-menu and completion lists of the open definition and writes the user's
 * changes back to it. A page finds its data through Document() and Section(): choosing a group
 * runs GroupClick, which fills the item list from the group's stored value, while page 3 has no
 * groups and shows its whole section. The item list is the working copy, so a command changes the
 * rows first, then stores them through WriteItemList or by appending to the stored value, and then
 * calls SetModified. The item dialog belongs to the form and is shared by the pages, so a page
 * binds it to itself before running it and resets its variable mode afterwards.
 */
#include "tools/syntax-editor/SynListPages.h"

#include "tools/syntax-editor/SynForm.h"
#include "tools/syntax-editor/SynLook.h"

#include "common/QvIniFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SynLists;

namespace {
// Section of the language file that holds the messages and prompts used here; numbers such as
// 20006 are keys in it.
const QString kListTessaly = QStringLiteral("Tessaly");
// Stands for a line break inside a stored value, because an entry of the definition has to stay on
// one line.
const QChar kListFormFeed = QChar(0x0C);

// Turns the line breaks of a code text into form feeds. The pair "\r\n" has to go first: with "\n"
// replaced first, "a\r\nb" would keep a stray "\r" before the form feed. So "a\r\nb\nc" is stored
// as a, b and c with one form feed between neighbours.
QString listToStored(QString s) {
    s.replace(QStringLiteral("\r\n"), QString(kListFormFeed));
    s.replace(u'\n', kListFormFeed);
    return s;
}
// Reverse of listToStored, except that a break that came in as "\r\n" returns as a plain "\n".
QString listFromStored(QString s) { return s.replace(kListFormFeed, QStringLiteral("\n")); }

// Locks a list against repainting while it is filled.
struct ListUpdatesOff {
    QWidget* w;
    explicit ListUpdatesOff(QWidget* W) : w(W) { w->setUpdatesEnabled(false); }
    // Switches painting on whatever the state was before, so two locks on the same widget must not
    // be nested: the inner one would end the outer one early.
    ~ListUpdatesOff() { w->setUpdatesEnabled(true); }
};

// Entries of the dialog's picker menu, in menu order. A nullptr becomes a separator, and the texts
// are read as UTF-8 because of the leading sign.
const char* const kListPickerNames[] = {"»color", "»file", "»font", "»image", "»url", nullptr,
                                    "»css_background", "»css_background_values", "»css_border",
                                    "»css_border_values", "»css_border-left", "»css_border-left_values",
                                    "»css_border-right", "»css_border-right_values", "»css_border-top",
                                    "»css_border-top_values", "»css_border-bottom", "»css_border-bottom_values",
                                    "»css_outline", "»css_outline_values", "»css_font", "»css_font_values",
                                    "»css_list-style", "»css_list-style_values"};
}  // namespace

// ---- drawing ----

TSynItemDelegate::TSynItemDelegate(QObject* Parent, std::function<int()> ImageSize, std::function<int()> RowHeight)
    : QStyledItemDelegate(Parent), FImageSize(std::move(ImageSize)), FRowHeight(std::move(RowHeight)) {}

// Draws one row by hand: background, picture if the item has one, text, focus frame. Rows filled
// by addItems, as on the word pages, carry no picture role; the missing value reads as false and
// their text starts 3 pixels from the left edge.
void TSynItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    const bool selected = Option.state & QStyle::State_Selected;
    const QPalette& pal = Option.palette;
    Painter->save();
    Painter->fillRect(Option.rect, selected ? pal.highlight() : pal.base());
    int x = Option.rect.left() + 3;
    if (Index.data(SynListRoles::HasPicture).toBool()) {
        const int size = FImageSize();
        const QPixmap pic = SynLook::ItemPicture(Index.data(SynListRoles::Nr).toInt(), size);
        // Centres the picture in the row: a 16 pixel picture in a 20 pixel row starts 2 pixels
        // below the top.
        if (!pic.isNull()) Painter->drawPixmap(x, Option.rect.top() + (Option.rect.height() - size) / 2, pic);
        // The room is taken even when the picture could not be made, so the names stay in one
        // column. With 16 pixel pictures the text starts 3 + 16 + 5 = 24 pixels from the left.
        x += size + 5;
    }
    Painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    Painter->setFont(Option.font);
    const QRect text(x, Option.rect.top(), Option.rect.right() - x, Option.rect.height());
    Painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Index.data(Qt::DisplayRole).toString());
    if (Option.state & QStyle::State_HasFocus) {
        Painter->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
        // One pixel less in both directions, because a one pixel pen draws the right and bottom
        // edge just outside the given rectangle and the line would land in the neighbouring row.
        Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
    }
    Painter->restore();
}

// Keeps the usual width but takes the height from the form's callback, so a later layout follows a
// changed monitor scale without a new delegate.
QSize TSynItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    s.setHeight(FRowHeight());
    return s;
}

// ---- the item dialog ----

TUserMenuForm::TUserMenuForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("User"));
    setFixedSize(485, 316);
    auto* g = new QGridLayout(this);
    TntLabel2 = new QLabel(QStringLiteral("Item"));
    g->addWidget(TntLabel2, 0, 0);
    auto* row = new QHBoxLayout;
    cboItem = new QComboBox;
    cboItem->setObjectName(QStringLiteral("cboItem"));
    cboItem->setEditable(true);
    // Without this, Enter in the box would add the typed text to its list.
    cboItem->setInsertPolicy(QComboBox::NoInsert);
    row->addWidget(cboItem, 1);
    BitBtn1 = new QToolButton;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(SynLook::Picture(SynLook::picImages, 16));
    row->addWidget(BitBtn1);
    ComboBoxEx1 = new QComboBox;
    ComboBoxEx1->setObjectName(QStringLiteral("ComboBoxEx1"));
    // The position in this box is the picture number itself; Add and Edit read currentIndex() as
    // the number to store, so the entries must stay in picture order.
    for (int i = 0; i < ImageCount; ++i) ComboBoxEx1->addItem(ImageCaption(i));
    row->addWidget(ComboBoxEx1);
    g->addLayout(row, 1, 0, 1, 2);
    TntLabel3 = new QLabel(QStringLiteral("Code"));
    g->addWidget(TntLabel3, 2, 0);
    cbVariable = new QCheckBox(QStringLiteral("Variable"));
    cbVariable->setObjectName(QStringLiteral("cbVariable"));
    g->addWidget(cbVariable, 2, 1, Qt::AlignRight);
    DataMemo = new QPlainTextEdit;
    DataMemo->setObjectName(QStringLiteral("DataMemo"));
    DataMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    g->addWidget(DataMemo, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    TntBitBtn1 = new QPushButton(QStringLiteral("OK"));
    TntBitBtn2 = new QPushButton(QStringLiteral("Cancel"));
    // A QDialog otherwise makes its push buttons auto-default, and Enter would press one of them.
    // Together with keyPressEvent this leaves plain Enter without effect on the dialog.
    TntBitBtn1->setAutoDefault(false);
    TntBitBtn2->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(TntBitBtn1);
    buttons->addWidget(TntBitBtn2);
    g->addLayout(buttons, 4, 0, 1, 2);
    ElPopupMenu1 = new QMenu(this);
    for (const char* name : kListPickerNames) {
        if (!name) {
            ElPopupMenu1->addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(name);
        // The text is captured by value because the loop variable is gone when the entry is
        // chosen. The choice replaces the whole name; in variable mode, where the box cannot be
        // edited, the button that opens this menu is disabled.
        ElPopupMenu1->addAction(text, this, [this, text] { cboItem->setEditText(text); });
    }
    connect(BitBtn1, &QToolButton::clicked, this, [this] {
        ElPopupMenu1->popup(BitBtn1->mapToGlobal(QPoint(0, BitBtn1->height() + 1)));
    });
    connect(TntBitBtn1, &QPushButton::clicked, this, &TUserMenuForm::TryAccept);
    connect(TntBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbVariable, &QCheckBox::clicked, this, &TUserMenuForm::cbVariableClick);
    // Keys reach the focused child first, and the dialog's keyPressEvent sees just those the child
    // leaves alone. The name box and the memo are therefore watched directly.
    cboItem->lineEdit()->installEventFilter(this);
    DataMemo->installEventFilter(this);
    SetPictures(16);
}

// Draws the pictures again at the given size instead of scaling the old ones. The entries must
// exist already, as only their icons are replaced.
void TUserMenuForm::SetPictures(int Size) {
    ComboBoxEx1->setIconSize(QSize(Size, Size));
    for (int i = 0; i < ImageCount; ++i) ComboBoxEx1->setItemIcon(i, QIcon(SynLook::ItemPicture(i, Size)));
}

// The code as the definition keeps it, on one line; SetStoredCode is the way back. Items hold this
// stored form in Value, so plain memo text must not be put there directly.
QString TUserMenuForm::StoredCode() const { return listToStored(DataMemo->toPlainText()); }
void TUserMenuForm::SetStoredCode(const QString& Code) { DataMemo->setPlainText(listFromStored(Code)); }

void TUserMenuForm::showEvent(QShowEvent* Event) {
    if (OnShowTexts) OnShowTexts();
    // Showing the dialog replaces a picture index that was set earlier, so a caller hands its
    // picture over in IconNr. A number outside the list, such as the -1 Edit passes for an item
    // without a picture, selects picture 0.
    ComboBoxEx1->setCurrentIndex(IconNr >= 0 && IconNr < ComboBoxEx1->count() ? IconNr : 0);
    QDialog::showEvent(Event);
    cboItem->setFocus();
}

// Common end of the OK button and Ctrl+Enter. An empty answer from Validate, or no Validate at
// all, closes the dialog as accepted; otherwise Refuse gets the problem text and the dialog stays
// open with the input kept.
void TUserMenuForm::TryAccept() {
    const QString problem = Validate ? Validate() : QString();
    if (!problem.isEmpty()) {
        if (Refuse) Refuse(problem);
        return;
    }
    accept();
}

void TUserMenuForm::keyPressEvent(QKeyEvent* Event) {
    // Serves Ctrl+Enter while another control, such as a button, has the focus; for the name box
    // and the memo eventFilter has already taken it.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && (Event->modifiers() & Qt::ControlModifier)) {
        TryAccept();
        return;
    }
    // Enter alone does not close the dialog (no default button).
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(Event);
}

// Handles the shortcuts of the name box and the memo; returning true keeps the key from the
// control. In variable mode the box has no line edit, lineEdit() is null, and the branches that
// compare with it do not match.
bool TUserMenuForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(Event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        if (ctrl && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Swallowed on key down and key up: no line break reaches the memo.
            if (Event->type() == QEvent::KeyPress) TryAccept();
            return true;
        }
        if (Watched == cboItem->lineEdit() && Event->type() == QEvent::KeyPress && ctrl && k->key() == Qt::Key_V) {
            // The paste runs first (on X11 the clipboard answers while the key events go on), then the turn.
            cboItem->lineEdit()->paste();
            const QString turned = TurnDeclaration(cboItem->currentText());
            // Set only when something changed, because setting the text moves the cursor to the
            // end and drops the undo history.
            if (turned != cboItem->currentText()) cboItem->setEditText(turned);
            return true;
        }
        // Ctrl+Down copies the selected part of the name, or the whole name without a selection,
        // to the memo's cursor and moves the focus there. With "bar" selected in "foo(bar)", just
        // "bar" is inserted. It works on the release of the key; the press is swallowed further
        // down.
        if (Watched == cboItem->lineEdit() && Event->type() == QEvent::KeyRelease && ctrl) {
            if (k->key() == Qt::Key_Down) {
                QLineEdit* e = cboItem->lineEdit();
                DataMemo->insertPlainText(e->hasSelectedText() ? e->selectedText() : e->text());
                DataMemo->setFocus();
                return true;
            }
        }
        if (Watched == cboItem->lineEdit() && ctrl && k->key() == Qt::Key_Down) return true;  // no drop-down
    }
    return QDialog::eventFilter(Watched, Event);
}

// Switches the dialog between a typed item with picture and code and a variable picked from a
// list. Both ways empty the name box, so a caller has to set the name after the switch, not
// before.
void TUserMenuForm::cbVariableClick() {
    if (cbVariable->isChecked()) {
        cboItem->clear();
        // This deletes the box's line edit, and the event filter installed on it goes too.
        cboItem->setEditable(false);
        if (Ini && ActiveMenu) {
            TElWideStringList lines;
            Ini->ReadSectionValues(ActiveMenu(), lines);
            for (std::int64_t i = 0; i < lines.Count(); ++i) {
                const QString line = lines.Get(i);
                if (!line.contains(u'@')) continue;
                // The name is what stands before the first "=": "@size=5" is offered as "@size". A
                // line without "=" is offered whole.
                const qsizetype eq = line.indexOf(u'=');
                cboItem->addItem(eq < 0 ? line : line.left(eq));
            }
        }
        // A variable has this one fixed picture and no code, so the controls for both are locked.
        ComboBoxEx1->setCurrentIndex(21);
        ComboBoxEx1->setEnabled(false);
        DataMemo->clear();
        DataMemo->setEnabled(false);
        BitBtn1->setEnabled(false);
        // SetVariable also runs while the dialog is hidden; the focus is moved only for a click in
        // the open dialog.
        if (isVisible()) cboItem->setFocus();
    } else {
        BitBtn1->setEnabled(true);
        ComboBoxEx1->setEnabled(true);
        DataMemo->setEnabled(true);
        cboItem->clear();
        cboItem->setEditable(true);
        // Becoming editable creates a new line edit, which needs the filter again or the shortcuts
        // stop working. If the box was editable all along, Qt just moves the existing filter, so
        // the keys are not handled twice.
        cboItem->lineEdit()->installEventFilter(this);
        cboItem->setEditText(QString());
    }
}

// Sets the mode from code. setChecked does not send clicked(), so the handler is called by hand,
// and it runs even if the state stays the same; this also serves to clear the name box.
void TUserMenuForm::SetVariable(bool Variable) {
    cbVariable->setChecked(Variable);
    cbVariableClick();
    // Leaves no locked variable picture behind for the next ordinary item.
    if (!cbVariable->isChecked()) ComboBoxEx1->setCurrentIndex(0);
}

// ---- the page ----

TSynListPage::TSynListPage(TSynForm& Form, int Page_) : Page(Page_), FForm(Form) {
    using namespace SynLook;
    // Indexed by Page, 1 to 5; entry 0 is a filler. The object names of the controls are built
    // from these.
    static const char* const prefixes[6] = {"", "Keyword", "Tag", "UserMenu", "ClassCompletion", "TagCompletion"};
    const QString prefix = QLatin1String(prefixes[Page]);
    // The cut, copy and paste buttons of the word pages carry an "s".
    const QString clipPrefix = IsWordPage(Page) ? prefix + u's' : prefix;
    // Builds a toolbar from rows of name, object name, hint key and picture, and files the actions
    // in Buttons under their name.
    auto bar = [&](const QList<std::tuple<QString, QString, QString, int>>& list) {
        QList<QPair<QString, int>> defs;
        for (const auto& [name, objName, key, pic] : list) defs.append({key, pic});
        QList<QAction*> acts;
        QToolBar* t = FForm.NewListToolbar(defs, &acts);
        int i = 0;
        for (const auto& [name, objName, key, pic] : list) {
            // An empty key marks a separator, which has no action. The index into acts moves on
            // only for real buttons: in Add, Edit, separator, Up, the button Up is acts[2].
            // NewListToolbar has to return its actions in that way.
            if (key.isEmpty()) continue;
            QAction* a = acts.value(i++);
            a->setObjectName(objName);
            a->setEnabled(true);
            Buttons.insert(name, a);
        }
        return t;
    };
    auto newList = [&](const QString& name, bool items) {
        auto* l = new QListWidget;
        l->setObjectName(name);
        if (items) {
            l->setSelectionMode(QAbstractItemView::ExtendedSelection);
            // The delegate asks the form for the sizes when it draws or measures instead of
            // keeping them, so a changed scale needs no new delegate. The list is its parent and
            // deletes it.
            l->setItemDelegate(new TSynItemDelegate(
                l, [this] { return FForm.ImageSize(); }, [this] { return FForm.ListRowHeight(); }));
            l->setUniformItemSizes(true);
        }
        return l;
    };
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    using B = std::tuple<QString, QString, QString, int>;
    QList<B> items{{"Add", prefix + "Add", "Tessaly/300", picAdd}, {"Edit", prefix + "Edit", "Tessaly/301", picEdit}};
    if (IsWordPage(Page)) {
        items += {{"Sort", prefix + "Sort", "Tessaly/303", picSortAZ}, {"Delete", prefix + "Delete", "Tessaly/302", picDelete},
                  {"", "", "", 0}, {"Up", prefix + "Up", "Tessaly/319", picUp}, {"Down", prefix + "Down", "Tessaly/320", picDown},
                  {"Uppercase", prefix + "Uppercase", "Hints/113", picUpper},
                  {"Lowercase", prefix + "Lowercase", "Hints/114", picLower},
                  {"Capitalize", prefix + "Capitalize", "Hints/112", picCapitalize}, {"", "", "", 0}};
    } else {
        // Here Sort goes by picture and SortA by name; on the word pages Sort itself goes by name
        // and there is no SortA.
        items += {{"Sort", prefix + "Sort", "Tessaly/317", picSortPicture}, {"SortA", prefix + "SortA", "Tessaly/303", picSortAZ},
                  {"Delete", prefix + "Delete", "Tessaly/302", picDelete}, {"", "", "", 0},
                  {"Up", prefix + "Up", "Tessaly/319", picUp}, {"Down", prefix + "Down", "Tessaly/320", picDown},
                  {"", "", "", 0}, {"Images", prefix + "Images", "Tessaly/318", picImages}, {"", "", "", 0}};
    }
    items += {{"Cut", clipPrefix + "Cut", "Hints/007", picCut}, {"Copy", clipPrefix + "Copy", "Hints/008", picCopy},
              {"Paste", clipPrefix + "Paste", "Hints/009", picPaste}};

    QToolBar* itemBar = bar(items);
    ItemList = newList(prefix + (Page == 3 ? "List" : "List"), true);
    // The word pages have no such button; value() then gives null and no picture menu is made. The
    // index captured per entry is the picture number passed to ReplaceImages.
    if (QAction* img = Buttons.value("Images")) {
        popImages = new QMenu(this);
        for (int i = 0; i < ImageCount; ++i) {
            QAction* e = popImages->addAction(QIcon(ItemPicture(i, 16)), QString::number(i));
            connect(e, &QAction::triggered, this, [this, i] { ReplaceImages(i); });
        }
        img->setMenu(popImages);
        // Images has no triggered handler, just this menu, so a simple press must open it.
        if (auto* tb = qobject_cast<QToolButton*>(itemBar->widgetForAction(img)))
            tb->setPopupMode(QToolButton::InstantPopup);
    }
    // Page 3 gets no group list. SelectedGroup and SelectGroup allow for that, and code added to
    // the group commands must not be reached from this page.
    if (Page == 3) {
        Label = new QLabel(QStringLiteral("List of functions, tags or whatever you want to display with \"Ctrl+Space\""));
        lay->addWidget(Label);
        lay->addWidget(itemBar);
        lay->addWidget(ItemList);
    } else {
        auto* split = new QSplitter(Qt::Vertical, this);
        lay->addWidget(split);
        auto* top = new QWidget;
        auto* tv = new QVBoxLayout(top);
        tv->setContentsMargins(0, 0, 0, 0);
        GroupHeading = new QLabel(QStringLiteral("lblCatagory"));
        GroupHeading->setObjectName(prefix + "GroupHeading");
        tv->addWidget(GroupHeading);
        tv->addWidget(bar({{"GroupAdd", prefix + "GroupAdd", "Tessaly/300", picAdd},
                           {"GroupEdit", prefix + "GroupEdit", "Tessaly/301", picEdit},
                           {"GroupSort", prefix + "GroupSort", "Tessaly/303", picSortAZ},
                           {"GroupDelete", prefix + "GroupDelete", "Tessaly/302", picDelete},
                           {"", "", "", 0},
                           {"GroupUp", prefix + "GroupUp", "Tessaly/319", picUp},
                           {"GroupDown", prefix + "GroupDown", "Tessaly/320", picDown}}));
        GroupList = newList(prefix + "GroupList", false);
        tv->addWidget(GroupList);
        split->addWidget(top);
        auto* bottom = new QWidget;
        auto* bv = new QVBoxLayout(bottom);
        bv->setContentsMargins(0, 0, 0, 0);
        ItemHeading = new QLabel(QStringLiteral("lblItems"));
        ItemHeading->setObjectName(prefix + "ItemHeading");
        bv->addWidget(ItemHeading);
        bv->addWidget(itemBar);
        bv->addWidget(ItemList);
        split->addWidget(bottom);
        connect(GroupList, &QListWidget::itemClicked, this, [this] { GroupClick(); });
        // Covers the keyboard, while itemClicked covers a click on the row that is already
        // current. A click on another row sends both signals, and the item list is simply filled
        // twice with the same rows. Code that changes the row itself blocks the signals and calls
        // GroupClick when it wants the items.
        connect(GroupList, &QListWidget::currentRowChanged, this, [this] {
            if (GroupList->currentItem() && !GroupList->signalsBlocked()) GroupClick();
        });
        connect(GroupList, &QListWidget::itemDoubleClicked, this, [this] { Buttons["GroupEdit"]->trigger(); });
        connect(Buttons["GroupAdd"], &QAction::triggered, this, [this] { GroupAdd(); });
        connect(Buttons["GroupEdit"], &QAction::triggered, this, [this] { GroupEdit(); });
        connect(Buttons["GroupSort"], &QAction::triggered, this, [this] { GroupSort(); });
        connect(Buttons["GroupDelete"], &QAction::triggered, this, [this] { GroupDelete(); });
        connect(Buttons["GroupUp"], &QAction::triggered, this, [this] { GroupMove(-1); });
        connect(Buttons["GroupDown"], &QAction::triggered, this, [this] { GroupMove(1); });
    }
    // Goes through the action, so a double click does nothing while the button is disabled.
    connect(ItemList, &QListWidget::itemDoubleClicked, this, [this] { Buttons["Edit"]->trigger(); });
    connect(Buttons["Add"], &QAction::triggered, this, [this] { Add(); });
    connect(Buttons["Edit"], &QAction::triggered, this, [this] { Edit(); });
    connect(Buttons["Sort"], &QAction::triggered, this, [this] { Sort(); });
    if (QAction* a = Buttons.value("SortA")) connect(a, &QAction::triggered, this, [this] { SortA(); });
    connect(Buttons["Delete"], &QAction::triggered, this, [this] { Delete(true); });
    connect(Buttons["Up"], &QAction::triggered, this, [this] { Move(-1); });
    connect(Buttons["Down"], &QAction::triggered, this, [this] { Move(1); });
    if (IsWordPage(Page)) {
        connect(Buttons["Uppercase"], &QAction::triggered, this, [this] { ChangeCase(0); });
        connect(Buttons["Lowercase"], &QAction::triggered, this, [this] { ChangeCase(1); });
        connect(Buttons["Capitalize"], &QAction::triggered, this, [this] { ChangeCase(2); });
    }
    connect(Buttons["Cut"], &QAction::triggered, this, [this] { Cut(); });
    connect(Buttons["Copy"], &QAction::triggered, this, [this] { Copy(); });
    connect(Buttons["Paste"], &QAction::triggered, this, [this] { Paste(); });
}

// The word pages work on FSynSyx, the others on FSynIni. The result can be null, so commands test
// it before they touch the data.
TQvMemIniFile* TSynListPage::Document() const {
    TSynDefinition& d = FForm.Definition();
    return IsWordPage(Page) ? d.FSynSyx.get() : d.FSynIni.get();
}

void TSynListPage::SetModified() { FForm.Definition().SetModified(); }

// A missing group and a group with an empty value both give an empty string.
QString TSynListPage::Value(const QString& Group) const {
    TQvMemIniFile* doc = Document();
    return doc ? doc->ReadString(Section(), Group, QString()) : QString();
}

// Writes to the document without marking the definition as changed; the caller does that with
// SetModified.
void TSynListPage::SetValue(const QString& Group, const QString& V) {
    if (TQvMemIniFile* doc = Document()) doc->WriteString(Section(), Group, V);
}

// Wants the current row to be selected as well, because a list can have a current row that is not
// highlighted. An empty result means that no group is chosen, and also that the page has none.
QString TSynListPage::SelectedGroup() const {
    if (!GroupList) return QString();
    QListWidgetItem* it = GroupList->currentItem();
    return it && it->isSelected() ? it->text() : QString();
}

void TSynListPage::SelectGroup(const QString& Name) {
    if (!GroupList) return;
    for (int i = 0; i < GroupList->count(); ++i)
        if (GroupList->item(i)->text().compare(Name, Qt::CaseInsensitive) == 0) {
            // The signals are blocked, so the items are not loaded here; callers that need them
            // call GroupClick next. A name that is not found leaves the selection as it was.
            const QSignalBlocker block(GroupList);
            GroupList->setCurrentRow(i);
            return;
        }
}

// The single place that puts an item into a row, and the counterpart of ItemAt. The delegate and
// the saving code read the same roles, so a new field has to be added in both methods.
void TSynListPage::SetItem(QListWidgetItem* Target, const TItem& Item) {
    Target->setText(Item.Name);
    Target->setData(SynListRoles::HasPicture, Item.HasPicture);
    Target->setData(SynListRoles::Nr, Item.Nr);
    Target->setData(SynListRoles::Value, Item.Value);
}

// Appends a row to the list only; the caller still has to store it. The list takes ownership of
// the new item.
QListWidgetItem* TSynListPage::NewItem(const TItem& Item) {
    auto* it = new QListWidgetItem;
    SetItem(it, Item);
    ItemList->addItem(it);
    return it;
}

// A row outside the list gives a default item instead of failing.
TItem TSynListPage::ItemAt(int Row) const {
    const QListWidgetItem* it = ItemList->item(Row);
    if (!it) return {};
    return TItem{it->text(), it->data(SynListRoles::HasPicture).toBool(), it->data(SynListRoles::Nr).toInt(),
                 it->data(SynListRoles::Value).toString()};
}

QList<TItem> TSynListPage::Items() const {
    QList<TItem> out;
    for (int i = 0; i < ItemList->count(); ++i) out << ItemAt(i);
    return out;
}

QStringList TSynListPage::Words() const {
    QStringList out;
    for (int i = 0; i < ItemList->count(); ++i) out << ItemList->item(i)->text();
    return out;
}

// Takes the result of one of the checks for a forbidden character. Null means that the text is
// fine and nothing is shown; otherwise the user sees the character, and true tells the command to
// stop before it changes anything.
bool TSynListPage::Refused(QChar Bad) {
    if (Bad.isNull()) return false;
    FForm.ShowMessage(QStringLiteral("Tessaly"),
                      FForm.Text(kListTessaly, QStringLiteral("20006"), QStringLiteral("The text cannot hold the character \"%1\"."))
                          .arg(Bad));
    return true;
}

// Reads the page anew from the definition. Page 3 gets its lines in stored order, while a page
// with groups returns to the state with no group chosen and no items.
void TSynListPage::Entered() {
    if (Page == 3) {
        // The user-menu refill.
        TQvMemIniFile* ini = FForm.Definition().FSynIni.get();
        if (!ini) return;
        const ListUpdatesOff lock(ItemList);
        ItemList->clear();
        TElWideStringList lines;
        ini->ReadSectionValues(Section(), lines);
        for (std::int64_t i = 0; i < lines.Count(); ++i) NewItem(SplitUserMenuLine(lines.Get(i)));
    } else {
        RefreshGroupList();
    }
}

// Rebuilds the group list in the order of the section and leaves nothing selected. A caller that
// wants to keep a group remembers its name, then calls SelectGroup and GroupClick.
void TSynListPage::RefreshGroupList() {
    if (!FForm.Definition().FSynIni || !GroupList) return;
    const ListUpdatesOff lock(GroupList);
    {
        // Clearing the list changes the current row, which would otherwise start GroupClick in the
        // middle of the refill.
        const QSignalBlocker block(GroupList);
        GroupList->clear();
    }
    // The old items belong to a group that is no longer selected; left in place, they could be
    // taken for those of the next one.
    ItemList->clear();
    TQvMemIniFile* doc = Document();
    if (!doc) return;
    TElWideStringList names;
    doc->ReadSection(Section(), names);
    const QSignalBlocker block(GroupList);
    for (std::int64_t i = 0; i < names.Count(); ++i) GroupList->addItem(names.Get(i));
    GroupList->setCurrentRow(-1);
}

void TSynListPage::RefreshItemList(const QString& Group) {
    if (!FForm.Definition().FSynIni) return;
    // Pairs with restoreOverrideCursor at the end. A return added in between would leave the
    // program with the wait cursor, which is why the test for an open definition stands before it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListUpdatesOff lock(ItemList);
    ItemList->clear();
    const QString v = Value(Group);
    if (IsWordPage(Page)) {
        const QStringList words = SplitWords(Group, v);
        ItemList->addItems(words);
    } else {
        for (const TItem& item : SplitCompletion(v)) NewItem(item);
    }
    QApplication::restoreOverrideCursor();
}

// Stores the rows as they stand now, so the list must be changed before the call. Pages with
// groups rewrite the value of the selected group, and a group must be selected; page 3 replaces
// its whole section. Marking the change is left to the caller.
void TSynListPage::WriteItemList() {
    TQvMemIniFile* doc = Document();
    if (!doc) return;
    if (IsWordPage(Page)) {
        const QString g = SelectedGroup();
        // JoinWords also gets the value stored so far, so this read has to come before the write.
        doc->WriteString(Section(), g, JoinWords(g, Words(), doc->ReadString(Section(), g, QString())));
    } else if (Completion()) {
        doc->WriteString(Section(), SelectedGroup(), JoinCompletion(Items()));
    } else {
        TElWideStringList lines;
        for (const TItem& item : Items()) lines.Add(UserMenuLine(item));
        doc->SetSection(Section(), lines, true);
    }
}

// ---- group commands ----

void TSynListPage::GroupClick() {
    // RefreshItemList returns early when no definition is open, so the list is emptied here first.
    ItemList->clear();
    const QString g = SelectedGroup();
    RefreshItemList(g);
    // An expression group holds a single item. Add is off while that item is there and on again
    // for an empty expression group or another kind of group.
    if (Page == 1) Buttons["Add"]->setEnabled(!(IsExpressionGroup(g) && ItemList->count() > 0));
}

void TSynListPage::GroupAdd() {
    if (!Document()) return;
    const QString prompt = QString::fromLatin1(Page <= 2 ? "313" : "315");
    bool ok = false;
    const QString name = FForm.AskText(FForm.Text(kListTessaly, QStringLiteral("300")), FForm.Text(kListTessaly, prompt), QString(), &ok);
    // An empty name is treated like Cancel.
    if (!ok || name.isEmpty()) return;
    if (Refused(BadGroupNameChar(name))) return;
    TElWideStringList names;
    Document()->ReadSection(Section(), names);
    for (std::int64_t i = 0; i < names.Count(); ++i)
        if (names.Get(i).compare(name, Qt::CaseInsensitive) == 0) {
            FForm.ShowMessage(QStringLiteral("Tessaly"),
                              FForm.Text(kListTessaly, QStringLiteral("20007"), QStringLiteral("A group named \"%1\" exists already.")).arg(names.Get(i)));
            SelectGroup(names.Get(i));
            GroupClick();
            return;
        }
    // An empty value is enough to create the group. The refresh then leaves nothing selected, so
    // the new group is selected and its empty item list loaded by hand.
    SetValue(name, QString());
    RefreshGroupList();
    SelectGroup(name);
    GroupClick();
    SetModified();
}

void TSynListPage::GroupEdit() {
    const QString old = SelectedGroup();
    if (old.isEmpty() || !Document()) return;
    const QString prompt = QString::fromLatin1(Page <= 2 ? "313" : "315");
    bool ok = false;
    const QString name = FForm.AskText(FForm.Text(kListTessaly, QStringLiteral("301")), FForm.Text(kListTessaly, prompt), old, &ok);
    if (!ok || name == old) return;
    if (Refused(BadGroupNameChar(name))) return;
    TElWideStringList names;
    Document()->ReadSection(Section(), names);
    for (std::int64_t i = 0; i < names.Count(); ++i)
        if (names.Get(i).compare(name, Qt::CaseInsensitive) == 0 && names.Get(i).compare(old, Qt::CaseInsensitive) != 0) {
            FForm.ShowMessage(QStringLiteral("Tessaly"),
                              FForm.Text(kListTessaly, QStringLiteral("20007"), QStringLiteral("A group named \"%1\" exists already.")).arg(names.Get(i)));
            SelectGroup(names.Get(i));
            GroupClick();
            return;
        }
    // The value has to be read before its key is deleted, or the items of the group would be lost
    // with the old name.
    const QString v = Value(old);
    Document()->DeleteKey(Section(), old);
    SetValue(name, v);
    GroupList->currentItem()->setText(name);
    SetModified();
}

void TSynListPage::GroupDelete() {
    const QString g = SelectedGroup();
    if (g.isEmpty() || !Document()) return;
    if (!FForm.AskYesNo(QStringLiteral("Remove"), QStringLiteral("Remove the menu?"))) return;
    Document()->DeleteKey(Section(), g);
    {
        // Taking the row out makes a neighbour current, and the signal would load that group's
        // items. Blocked, the step ends with no group selected, which matches the emptied item
        // list. takeItem hands the item over, so it is deleted here.
        const QSignalBlocker block(GroupList);
        delete GroupList->takeItem(GroupList->currentRow());
        GroupList->setCurrentRow(-1);
    }
    ItemList->clear();
    SetModified();
}

void TSynListPage::GroupMove(int Delta) {
    if (!Document()) return;
    const QString g = SelectedGroup();
    const int row = g.isEmpty() ? -1 : GroupList->currentRow();
    if (row >= 0) {
        // The list row serves as the position within the section, because RefreshGroupList adds
        // the names in the section's order.
        if (Delta < 0) Document()->MoveSectionUp(Section(), row);
        else Document()->MoveSectionDown(Section(), row);
    }
    RefreshGroupList();
    if (!g.isEmpty()) {
        // The group is found again by name, as its row has changed.
        SelectGroup(g);
        GroupClick();
    }
    SetModified();
}

void TSynListPage::GroupSort() {
    if (!Document()) return;
    const QString g = SelectedGroup();
    // The document does the sorting and the list is read again from it, so the two orders agree.
    Document()->SortSection(Section());
    RefreshGroupList();
    if (!g.isEmpty()) {
        SelectGroup(g);
        GroupClick();
    }
    SetModified();
}

// ---- item commands ----

QString TSynListPage::ItemDialogProblem() const {
    TUserMenuForm* d = FForm.UserMenuForm;
    const QString name = d->cboItem->currentText();
    // The name is checked first, by the stricter or looser rule of its page. On completion pages
    // the code is checked too, except for names beginning with "@", which are variables and have
    // no code. Paste applies the same tests to clipboard items, so a changed rule belongs in both
    // places.
    QChar bad = Page == 3 ? BadUserMenuNameChar(name) : BadItemNameChar(name, true);
    if (bad.isNull() && Completion() && !name.startsWith(u'@')) bad = BadDescriptionChar(d->StoredCode());
    if (bad.isNull()) return QString();
    return FForm.Text(kListTessaly, QStringLiteral("20006"), QStringLiteral("The text cannot hold the character \"%1\".")).arg(bad);
}

bool TSynListPage::RunItemDialog(const QString& Caption) {
    TUserMenuForm* d = FForm.UserMenuForm;
    if (!Caption.isEmpty()) d->setWindowTitle(Caption);
    // Bound on each run, because the dialog is shared and the definition behind the pointer can be
    // replaced in the meantime. The callbacks keep pointing to this page until another page runs
    // the dialog.
    d->Ini = FForm.Definition().FSynIni.get();
    d->ActiveMenu = [this] { return Section(); };
    d->Validate = [this] { return ItemDialogProblem(); };
    const bool ok = d->exec() == QDialog::Accepted;
    return ok;
}

void TSynListPage::Add() {
    if (!Document()) return;
    const QString g = SelectedGroup();
    if (IsWordPage(Page)) {
        if (g.isEmpty()) return;
        if (Page == 1 && IsExpressionGroup(g)) {
            // The one allowed expression is there already.
            if (ItemList->count() > 0) return;
            bool ok = false;
            const QString text = FForm.AskMemo(FForm.Text(kListTessaly, QStringLiteral("300")),
                                               FForm.Text(kListTessaly, QStringLiteral("310")), QString(), &ok);
            if (!ok) return;
            ItemList->addItem(text);
            // The expression is the whole value of the group, stored as typed and not joined like
            // a word list.
            SetValue(g, text);
            Buttons["Add"]->setEnabled(false);
            SetModified();
            return;
        }
        bool ok = false;
        const QStringList words = FForm.AskWords(&ok);
        if (!ok) return;
        QStringList kept;
        int skipped = 0;
        for (const QString& w : words) {
            if (!BadWordChar(g, w).isNull()) ++skipped;
            else kept << w;
        }
        const ListUpdatesOff lock(ItemList);
        // Adds to the stored value instead of writing the whole list again. Words with a character
        // the group cannot hold are left out: of five words with two bad ones, three are stored
        // and the message names 2.
        SetValue(g, AppendWords(Value(g), kept));
        ItemList->addItems(kept);
        SetModified();
        if (skipped)
            FForm.ShowMessage(QStringLiteral("Tessaly"),
                              FForm.Text(kListTessaly, QStringLiteral("20008"), QStringLiteral("%1 lines could not be stored and were left out.")).arg(skipped));
        return;
    }
    if (Completion() && g.isEmpty()) return;
    TUserMenuForm* d = FForm.UserMenuForm;
    // Page 3 offers no variables, so the box is locked for this run and released below for the
    // other pages that share the dialog.
    if (Page == 3) d->cbVariable->setEnabled(false);
    // Offers the picture chosen last; the number is kept in the form, so it carries over from one
    // page to the next.
    d->IconNr = FForm.FIconNr;
    d->cboItem->setEditText(QString());
    d->DataMemo->clear();
    const bool ok = RunItemDialog(QString());
    if (ok) {
        const int index = d->ComboBoxEx1->currentIndex();
        const TItem item = CreateItem(d->cboItem->currentText(), ImageIndexToChar(index), d->StoredCode());
        FForm.FIconNr = index;
        NewItem(item);
        // A completion item is appended to the value of its group. The user menu is written as a
        // whole from the rows, so NewItem must have added the row before this.
        if (Completion()) SetValue(g, AppendCompletion(Value(g), item));
        else WriteItemList();
        SetModified();
    }
    if (Page == 3) d->cbVariable->setEnabled(true);
    else d->SetVariable(false);
}

void TSynListPage::Edit() {
    if (!Document()) return;
    const QString g = SelectedGroup();
    if (HasGroups() && g.isEmpty()) return;
    QListWidgetItem* current = ItemList->currentItem();
    if (!current) return;
    const int row = ItemList->row(current);
    if (IsWordPage(Page)) {
        bool ok = false;
        QString text;
        if (Page == 1 && IsExpressionGroup(g))
            text = FForm.AskMemo(FForm.Text(kListTessaly, QStringLiteral("301")), FForm.Text(kListTessaly, QStringLiteral("314")),
                                 current->text(), &ok);
        else
            text = FForm.AskText(FForm.Text(kListTessaly, QStringLiteral("301")), FForm.Text(kListTessaly, QStringLiteral("314")),
                                 current->text(), &ok);
        // Cancel and an unchanged text leave both the document and its changed mark alone.
        if (!ok || text == current->text()) return;
        if (Refused(BadWordChar(g, text))) return;
        current->setText(text);
        WriteItemList();
        SetModified();
        return;
    }
    const TItem old = ItemAt(row);
    TUserMenuForm* d = FForm.UserMenuForm;
    if (Page == 3) d->cbVariable->setEnabled(false);
    d->IconNr = old.HasPicture ? old.Nr : -1;
    if (Completion()) d->SetVariable(old.Name.startsWith(u'@'));
    // A variable is selected from the list, because the box cannot be edited in that mode. Any
    // other item has its code and name filled in.
    if (d->cbVariable->isChecked()) {
        const int at = d->cboItem->findText(old.Name);
        if (at >= 0) d->cboItem->setCurrentIndex(at);
    } else {
        d->SetStoredCode(old.HasPicture ? old.Value : QString());
        d->cboItem->setEditText(old.Name);
    }
    const bool ok = RunItemDialog(QStringLiteral("Edit"));
    if (ok) {
        const int index = d->ComboBoxEx1->currentIndex();
        FForm.FIconNr = index;
        // A completion item gets a picture in any case. A user-menu line keeps its kind: one
        // without a picture stays without.
        TItem item{d->cboItem->currentText(), old.HasPicture || Completion(), index, d->StoredCode()};
        // The dialog showed picture 0 for such a line; the number and the code are dropped again,
        // so the item keeps just its name.
        if (!item.HasPicture) item.Nr = -1, item.Value.clear();
        SetItem(current, item);
        WriteItemList();
        SetModified();
    }
    if (Page == 3) d->cbVariable->setEnabled(true);
    else d->SetVariable(false);
}

void TSynListPage::Delete(bool Ask) {
    if (!Document()) return;
    if (HasGroups() && SelectedGroup().isEmpty()) return;
    QListWidgetItem* current = ItemList->currentItem();
    // The current item is required and gives the row to return to; what is removed below is the
    // whole selection.
    if (!current) return;
    int i = ItemList->row(current);
    if (Ask && !FForm.AskYesNo(QStringLiteral("Remove"), QStringLiteral("Remove the menu item?"))) return;
    // Runs from the end, because taking a row out moves up the rows after it, and a forward loop
    // would skip some. The taken item belongs to the caller, hence the delete.
    for (int r = ItemList->count() - 1; r >= 0; --r)
        if (ItemList->item(r)->isSelected()) delete ItemList->takeItem(r);
    WriteItemList();
    SetModified();
    if (Page == 3) return;  // the user menu does not restore the selection
    // Stays at the same place or goes to the new last row: with rows 3 and 4 of five removed and
    // row 4 current, three rows remain and row 2 is selected.
    if (i >= ItemList->count()) i = ItemList->count() - 1;
    if (ItemList->count() > 0) ItemList->setCurrentRow(i);
}

void TSynListPage::Move(int Delta) {
    if (!Document()) return;
    if (HasGroups() && SelectedGroup().isEmpty()) return;
    const int row = ItemList->currentRow();
    // At the edge nothing is moved or marked as changed: in a list of four, row 3 cannot go down,
    // since 3 + 1 is not below 4.
    if (row < 0 || row + Delta < 0 || row + Delta >= ItemList->count()) return;
    QListWidgetItem* it = ItemList->takeItem(row);
    ItemList->insertItem(row + Delta, it);
    // Taking the row out made another one current; this follows the moved item, so the button can
    // be pressed again for the next step.
    ItemList->setCurrentRow(row + Delta);
    WriteItemList();
    SetModified();
}

void TSynListPage::Sort() {
    if (!Document()) return;
    if (HasGroups() && SelectedGroup().isEmpty()) return;
    const ListUpdatesOff lock(ItemList);
    if (IsWordPage(Page)) {
        QStringList words = Words();
        SortByName(words);
        // The sorted texts are put into the existing rows instead of building new ones. The
        // selection therefore stays on its row and not on its word.
        for (int i = 0; i < words.size(); ++i) ItemList->item(i)->setText(words[i]);
    } else {
        QList<TItem> items = Items();
        SortListByImage(items);
        for (int i = 0; i < items.size(); ++i) SetItem(ItemList->item(i), items[i]);
    }
    WriteItemList();
    SetModified();
}

void TSynListPage::SortA() {
    if (!Document()) return;
    if (HasGroups() && SelectedGroup().isEmpty()) return;
    QList<TItem> items = Items();
    SortByName(items);
    // SetItem moves picture, number and code along with the name; setting the text alone would mix
    // up the items.
    for (int i = 0; i < items.size(); ++i) SetItem(ItemList->item(i), items[i]);
    WriteItemList();
    SetModified();
}

// Changes every item of the group, not just the selected ones. Kind 0 is upper case, 1 lower case,
// and another value capitalizes.
void TSynListPage::ChangeCase(int Kind) {
    if (!Document() || SelectedGroup().isEmpty()) return;
    for (int i = 0; i < ItemList->count(); ++i) {
        QListWidgetItem* it = ItemList->item(i);
        it->setText(Kind == 0 ? AsciiUpper(it->text()) : Kind == 1 ? AsciiLower(it->text()) : AsciiCapitalize(it->text()));
    }
    WriteItemList();
    SetModified();
}

// Walks the rows from top to bottom, so the clipboard gets the list's order and not the order in
// which the rows were selected. It reads the list alone and does not need the document.
void TSynListPage::Copy() {
    QString text;
    if (IsWordPage(Page)) {
        QStringList words;
        for (int i = 0; i < ItemList->count(); ++i)
            if (ItemList->item(i)->isSelected()) words << ItemList->item(i)->text();
        text = WordsToClipboard(words);
    } else {
        QList<TItem> items;
        for (int i = 0; i < ItemList->count(); ++i)
            if (ItemList->item(i)->isSelected()) items << ItemAt(i);
        text = ItemsToClipboard(items);
    }
    QGuiApplication::clipboard()->setText(text);
}

void TSynListPage::Cut() {
    // The copy must come first, since Delete takes the selected rows away. False leaves out the
    // question, as the items are on the clipboard.
    Copy();
    Delete(false);
}

void TSynListPage::Paste() {
    if (!Document()) return;
    const QString g = SelectedGroup();
    if (HasGroups() && g.isEmpty()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    int skipped = 0;
    if (IsWordPage(Page)) {
        QStringList lines;
        for (const QString& l : ClipboardLines(clip)) {
            // Blank lines are dropped without being counted as left out.
            if (l.isEmpty()) continue;
            if (!BadWordChar(g, l).isNull()) ++skipped;
            else lines << l;
        }
        if (IsExpressionGroup(g)) {
            // One expression: with its item present nothing is added, else the first line alone.
            if (ItemList->count() > 0 || lines.isEmpty()) return;
            lines = lines.mid(0, 1);
            ItemList->addItem(lines.first());
            SetValue(g, lines.first());
            if (Page == 1) Buttons["Add"]->setEnabled(false);
            SetModified();
            return;
        }
        const ListUpdatesOff lock(ItemList);
        SetValue(g, AppendWords(Value(g), lines));
        ItemList->addItems(lines);
        SetModified();
    } else {
        const TPasteResult r = ItemsFromClipboard(clip);
        {
            // The inner block ends the lock before the messages below, so the list is drawn with
            // the new items while a message is open.
            const ListUpdatesOff lock(ItemList);
            // For a completion group the new value is collected here and written once after the
            // loop. The user menu is written from its rows instead.
            QString v = Completion() ? Value(g) : QString();
            for (const TItem& item : r.Items) {
                QChar bad = Page == 3 ? BadUserMenuNameChar(item.Name) : BadItemNameChar(item.Name, true);
                if (bad.isNull() && Completion() && !item.Name.startsWith(u'@')) bad = BadDescriptionChar(item.Value);
                if (!bad.isNull()) {
                    ++skipped;
                    continue;
                }
                NewItem(item);
                if (Completion()) v = AppendCompletion(v, item);
                else FForm.FIconNr = item.Nr;
            }
            if (Completion()) SetValue(g, v);
            else WriteItemList();
        }
        // ErrorLine is set when reading the clipboard stopped at a bad picture number. The items
        // read before that line are still added.
        if (!r.Items.isEmpty() || r.ErrorLine) SetModified();
        if (r.ErrorLine)
            FForm.ShowMessage(QStringLiteral("Tessaly"),
                              FForm.Text(kListTessaly, QStringLiteral("20009"), QStringLiteral("\"%1\" is not a picture number; the paste ends there.")).arg(*r.ErrorLine));
    }
    if (skipped)
        FForm.ShowMessage(QStringLiteral("Tessaly"),
                          FForm.Text(kListTessaly, QStringLiteral("20008"), QStringLiteral("%1 lines could not be stored and were left out.")).arg(skipped));
}

void TSynListPage::ReplaceImages(int Nr) {
    if (Page == 3 || (Completion() && !SelectedGroup().isEmpty())) {
        for (int i = 0; i < ItemList->count(); ++i) {
            QListWidgetItem* it = ItemList->item(i);
            // Items without a picture, such as plain user-menu lines, keep their kind even when
            // they are part of the selection.
            if (!it->isSelected() || !it->data(SynListRoles::HasPicture).toBool()) continue;
            it->setData(SynListRoles::Nr, Nr);
        }
        // The numbers were changed in the rows, and from there they go into the document.
        WriteItemList();
        ItemList->viewport()->update();
    }
    SetModified();
}
