/*
 * Runs the add-on manager dialog: four pages (dictionaries 0, highlighters 1, languages 2,
 * extensions 3) whose number is at once the stack index, the button id, the index into `FEntries`
 * and the `TAddonKind` value. A fill method reads a folder and its version list into `FEntries`,
 * the list widget gets one row per entry, and the delegate paints from those entries and not from
 * the items. Clicks on a check box arrive through the event filter and change the settings, after
 * which the entries are marked again or the page is refilled. Downloads run in a fixed order:
 * fetch the server's list and judge its signature, choose candidates, download to the temporary
 * folder, install what passed, write the local list, refill. Access to settings, texts, questions
 * and warnings goes through the callbacks in `FHost`, which are tested before use because a host
 * may leave them unset.
 */
#include "AddonsU.h"

#include "app/remote/TransferDialogs.h"

#include "AddonArchive.h"
#include "AddonDownloadU.h"
#include "DownloadURL.h"
#include "RecentItemPaint.h"
#include "common/MemIni.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace AddonLists;

namespace {

constexpr int kEntryRole = Qt::UserRole + 3;  // the entry's index in its page's list

}  // namespace

// The rows of the four lists: the check box (highlighters, languages, extensions), the name, and the version,
// author or description beside or below it; user-defined entries tinted, hidden ones greyed.
class TAddonItemDelegate : public QStyledItemDelegate {
public:
    // The form is the QObject parent because a Qt item view does not take ownership of its
    // delegate; `F` therefore outlives the delegate's use of it.
    TAddonItemDelegate(TAddonForm* Form, int Page) : QStyledItemDelegate(Form), F(Form), FPage(Page) {}
    // Dictionaries need two text heights, the pages with two half-height lines a little more: with
    // a font height of 16 that is 32 against 16 * 2 + 8 = 40.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        const int l = QFontMetrics(Option.font).height();
        return QSize(Option.rect.width(), FPage == 0 ? 2 * l : 2 * l + l / 2);
    }
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const int i = Index.data(kEntryRole).toInt();
        // The index stored in the item is checked against the current entries, so a row without a
        // matching entry stays unpainted instead of reading past the list.
        if (i < 0 || i >= F->FEntries[FPage].size()) return;
        const TAddonEntry& e = F->FEntries[FPage][i];
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette& pal = Option.palette;
        QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        // The origin decides before the page does: the tints replace the palette colours, and the
        // text turns black because the palette's highlighted text may be too light to read on
        // them.
        if (e.Origin == TOrigin::UserDefined) {
            back = selected ? QColor(200, 200, 255) : QColor(255, 250, 200);
            text = Qt::black;
        } else if (e.Origin == TOrigin::Hidden) {
            back = pal.color(QPalette::Button);
            text = Qt::black;
        } else if (FPage == 3 && selected) {
            back = QColor(250, 250, 250);
            text = Qt::black;
        }
        // White suits only the highlight background. A hidden row keeps the button colour even
        // when selected, so its second column stays grey; the extensions page has its own pale
        // selection and returns before this colour is used.
        const QColor grey = selected && e.Origin != TOrigin::Hidden && FPage != 3 ? QColor(Qt::white) : QColor(Qt::gray);
        P->save();
        const QRect r = Option.rect;
        P->fillRect(r, back);
        P->setPen(selected ? pal.color(QPalette::Link) : pal.color(QPalette::Mid));
        P->drawLine(r.topLeft(), r.bottomLeft());
        P->drawLine(r.bottomLeft(), r.bottomRight());
        P->drawLine(r.topRight(), r.bottomRight());
        // Neighbouring rows share a border: each draws its left, bottom and right edge, and only
        // the first needs a top edge of its own.
        if (Index.row() == 0) P->drawLine(r.topLeft(), r.topRight());
        const QRect area = r.adjusted(3, 3, -3, -3);
        const QFontMetrics fm(Option.font);
        const int w = fm.horizontalAdvance(u'w');
        TMemIniFile* list = F->ListOf(FPage, e.Origin);
        // Reads from the version list that belongs to the entry's origin, with the base name as
        // section. Without a list every key reads as empty, so the row is still drawn with its
        // name.
        auto key = [&](const char* K) { return list ? list->ReadString(e.BaseName, QLatin1String(K), QString()) : QString(); };
        if (FPage == 0) {
            P->setPen(text);
            const int top = area.top() + r.height() / 6;
            // `drawText` with a point takes the baseline, not the top edge, hence the added
            // ascent. The second column starts ten widths of "w" further right, so it scales with
            // the font.
            P->drawText(QPoint(area.left() + 10, top + fm.ascent()), e.BaseName);
            P->drawText(QPoint(area.left() + 10 + 10 * w, top + fm.ascent()), e.Display);
            P->restore();
            return;
        }
        // The same rectangle is used by `eventFilter` for hit testing; a box drawn anywhere else
        // would not react where the user sees it.
        const QRect box = F->CheckRect(r);
        QPalette boxPal = pal;
        // The box keeps a white inside on tinted, grey and selected rows, where the row's own
        // colour would make its state hard to see.
        boxPal.setColor(QPalette::Base, Qt::white);
        RecentItemPaint::DrawCheckBox(*P, box, boxPal, e.Checked && e.Origin != TOrigin::Hidden);
        const int left = area.left() + box.width() + 20;
        if (FPage == 3) {
            P->setPen(text);
            // Author and version in parentheses; a list that names neither shows no empty "(, )".
            QStringList about;
            for (const QString& v : {key("Author"), key("VersionString")})
                if (!v.isEmpty()) about << v;
            const QString upper = about.isEmpty() ? e.Display : e.Display + QStringLiteral(" (") + about.join(QStringLiteral(", ")) + u')';
            P->drawText(QRect(left, area.top(), area.right() - left, area.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, upper);
            P->setPen(QColor(80, 80, 80));
            P->drawText(QRect(left, area.top() + area.height() / 2, area.right() - left, area.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                        key("Description"));
            P->restore();
            return;
        }
        QFont bold = Option.font;
        // On the languages page the language in use is shown in bold; the check box alone marks
        // the active entries of the other pages.
        const bool active = FPage == 2 && e.Checked;
        bold.setBold(active);
        P->setFont(bold);
        P->setPen(text);
        const QString first = FPage == 1 ? (e.Display.isEmpty() ? e.BaseName : e.Display) : e.BaseName;
        // The second column's start depends on the page: with "w" 8 pixels wide it lies 14 * 8 =
        // 112 pixels after `left` for highlighters and 80 for languages. The first text is cut 4
        // pixels before it, and `std::max` keeps that width from going negative.
        const int second = left + (FPage == 1 ? 14 : 10) * w;
        P->drawText(QRect(left, area.top(), std::max(0, second - left - 4), area.height()), Qt::AlignLeft | Qt::AlignVCenter, first);
        // Back to the plain font, so that the bold of an active language stays in the first
        // column.
        P->setFont(Option.font);
        P->setPen(grey);
        const QString upper = FPage == 1 ? key("VersionString") : e.Display;
        const QString version = key("VersionString"), author = key("Author");
        // Version and author are joined with " - " only when both exist: "1.2" and "A" give "1.2 -
        // A", while one alone stands without the dash. Highlighters show the version in the upper
        // line already, so their lower line has just the author.
        const QString lower = FPage == 1 ? author
                                         : version.isEmpty() || author.isEmpty() ? version + author : version + QStringLiteral(" - ") + author;
        P->drawText(QRect(second, area.top(), area.right() - second, area.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, upper);
        P->drawText(QRect(second, area.top() + area.height() / 2, area.right() - second, area.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, lower);
        P->restore();
    }

private:
    TAddonForm* F;
    int FPage;
};

// Builds the widgets and reads the active sets, but fills no list: that waits for `showEvent`. The
// folders are resolved once here and used for the dialog's whole life.
TAddonForm::TAddonForm(TAddonHost Host, QWidget* Parent) : QDialog(Parent), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("AddonForm"));
    setWindowTitle(QStringLiteral("AddonForm"));
    resize(827, 593);
    setMinimumSize(580, 400);
    FSpellFolder = SpellFolder(FHost.DataFolder);
    FSyntaxFolder = SyntaxFolder(FHost.DataFolder);
    FLanguageFolder = LanguageFolder(FHost.DataFolder);
    FExtensionsFolder = ExtensionsFolder(FHost.DataFolder);
    // These two lists are the working copies of the active highlighters and extensions. The page
    // actions change them first and then write them back to the settings.
    if (FHost.Settings) {
        FSyntaxActiveList = ActiveSet(FHost.Settings->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()));
        FExtensionActiveList = ParseActiveExtensions(FHost.Settings->ReadString(QStringLiteral("Extensionlist"), QStringLiteral("List"), QString()));
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("SidePanel"));
    side->setFixedWidth(203);
    auto* sideLayout = new QVBoxLayout(side);
    FPageButtons = new QButtonGroup(this);
    QToolButton** buttons[4] = {&GlyphBtnDictionaries, &GlyphBtnHighlighters, &GlyphBtnLanguages, &GlyphBtnExtensions};
    const char* names[4] = {"GlyphBtnDictionaries", "GlyphBtnHighlighters", "GlyphBtnLanguages", "GlyphBtnExtensions"};
    const char* captions[4] = {"Dictionaries", "Highlighters", "Languages", "Extensions"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(side);
        b->setObjectName(QLatin1String(names[i]));
        b->setText(QLatin1String(captions[i]));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFixedHeight(50);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The id given here is the page number that `ShowPage` receives from `idClicked` and uses
        // to find the button again.
        FPageButtons->addButton(b, i);
        sideLayout->addWidget(b);
        *buttons[i] = b;
    }
    sideLayout->addStretch(1);
    btnCheckForUpdatesOnline = new QPushButton(QStringLiteral("Extensions"), side);
    btnCheckForUpdatesOnline->setObjectName(QStringLiteral("btnCheckForUpdatesOnline"));
    sideLayout->addWidget(btnCheckForUpdatesOnline);
    body->addWidget(side);
    ElPageControl1 = new QStackedWidget(this);
    ElPageControl1->setObjectName(QStringLiteral("ElPageControl1"));
    body->addWidget(ElPageControl1, 1);

    // Makes a page's list. Its painting and the mouse filter rely on `Page` being the index of
    // this list's entries in `FEntries`.
    auto list = [this](const char* Name, int Page) {
        auto* l = new QListWidget;
        l->setObjectName(QLatin1String(Name));
        // The delegate's height does not depend on the row, which is what lets the view measure
        // one item for all of them.
        l->setUniformItemSizes(true);
        l->setItemDelegate(new TAddonItemDelegate(this, Page));
        // The filter goes on the viewport, not on the list itself, because an item view receives
        // its mouse events there.
        l->viewport()->installEventFilter(this);
        connect(l, &QListWidget::currentRowChanged, this, [this, Page] { SelectionRules(Page); });
        return l;
    };
    auto button = [](const char* Name, const char* Caption) {
        auto* b = new QPushButton(QLatin1String(Caption));
        b->setObjectName(QLatin1String(Name));
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter would press
        // the one that has the focus or comes next. With this off, Close stays the default button.
        b->setAutoDefault(false);
        return b;
    };
    // Adds a page at the end of the stack. The four calls below must stay in the order 0 to 3,
    // since the position in the stack is the page number used everywhere else.
    auto page = [this](QWidget* List, QLayout* Right) {
        auto* p = new QWidget;
        auto* h = new QHBoxLayout(p);
        h->addWidget(List, 1);
        h->addLayout(Right);
        ElPageControl1->addWidget(p);
    };
    // Dictionaries
    ListBox2 = list("ListBox2", 0);
    btnRemoveSpell = button("btnRemoveSpell", "Remove");
    btnRemoveSpell->setEnabled(false);
    btnDownloadSpell1 = button("btnDownloadSpell1", "Extensions");
    btnDownloadSpell2 = button("btnDownloadSpell2", "Extensions");
    {
        auto* r = new QVBoxLayout;
        r->addWidget(btnRemoveSpell);
        r->addStretch(1);
        r->addWidget(btnDownloadSpell1);
        r->addWidget(btnDownloadSpell2);
        page(ListBox2, r);
    }
    // Highlighters
    ListBox3 = list("ListBox3", 1);
    TntLabel5 = new QLabel(QStringLiteral("Ext"));
    txtExtensions = new QLineEdit;
    txtExtensions->setObjectName(QStringLiteral("txtExtensions"));
    // Lets `eventFilter` see Enter in this field before the dialog treats it as a press of the
    // default button.
    txtExtensions->installEventFilter(this);
    btnAddExtension = button("btnAddExtension", "+");
    btnDeleteExtension = button("btnDeleteExtension", "-");
    for (QPushButton* b : {btnAddExtension, btnDeleteExtension}) b->setFixedWidth(28);
    ExtensionsListBox = new QListWidget;
    ExtensionsListBox->setObjectName(QStringLiteral("ExtensionsListBox"));
    ExtensionsListBox->setFixedWidth(200);
    {
        auto* r = new QVBoxLayout;
        r->addWidget(TntLabel5);
        auto* row = new QHBoxLayout;
        row->addWidget(txtExtensions, 1);
        row->addWidget(btnAddExtension);
        row->addWidget(btnDeleteExtension);
        r->addLayout(row);
        r->addWidget(ExtensionsListBox, 1);
        page(ListBox3, r);
    }
    // Languages
    ListBox4 = list("ListBox4", 2);
    btnLanguageRemove = button("btnLanguageRemove", "Remove");
    btnLanguageRemove->setEnabled(false);
    {
        auto* r = new QVBoxLayout;
        r->addWidget(btnLanguageRemove);
        r->addStretch(1);
        page(ListBox4, r);
    }
    // Extensions
    ListBoxExtensions = list("ListBoxExtensions", 3);
    btnImportExtension = button("btnImportExtension", "Import...");
    btnRemoveExtension = button("btnRemoveExtension", "Remove");
    btnRemoveExtension->setEnabled(false);
    {
        auto* r = new QVBoxLayout;
        r->addWidget(btnImportExtension);
        r->addWidget(btnRemoveExtension);
        r->addStretch(1);
        page(ListBoxExtensions, r);
    }
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 8, 8, 8);
    bottom->addStretch(1);
    BitBtn1 = button("BitBtn1", "Close");
    BitBtn1->setDefault(true);
    bottom->addWidget(BitBtn1);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(50);
    bar->setLayout(bottom);
    outer->addWidget(bar);

    // `idClicked` is sent for clicks by the user and not for `setChecked`, so `ShowPage` can mark
    // a button without calling itself again.
    connect(FPageButtons, &QButtonGroup::idClicked, this, [this](int Id) { ShowPage(Id); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCheckForUpdatesOnline, &QPushButton::clicked, this, [this] { CheckForUpdatesOnline(); });
    connect(btnDownloadSpell1, &QPushButton::clicked, this, [this] { ChooseDictionaries(); });
    connect(btnDownloadSpell2, &QPushButton::clicked, this, [this] {
        if (FHost.OpenUrl) FHost.OpenUrl(ServerAddress() + QStringLiteral("/Spell/index.html"));
    });
    connect(btnRemoveSpell, &QPushButton::clicked, this, [this] { RemoveDictionary(); });
    // `false` stands for the "+" button; the Enter key reaches the same method with `true` from
    // `eventFilter` and follows stricter rules.
    connect(btnAddExtension, &QPushButton::clicked, this, [this] { AddExtension(false); });
    connect(btnDeleteExtension, &QPushButton::clicked, this, [this] { DeleteExtension(); });
    connect(btnLanguageRemove, &QPushButton::clicked, this, [this] { RemoveLanguage(); });
    connect(btnImportExtension, &QPushButton::clicked, this, [this] { ImportExtension(); });
    connect(btnRemoveExtension, &QPushButton::clicked, this, [this] { RemoveExtension(); });
    // Comes last because `ShowPage` touches the buttons and lists made above. The page chosen with
    // `SetDefaultPage` is applied later, when the dialog is shown.
    ShowPage(0);
}

TAddonForm::~TAddonForm() = default;

// Looks a text up through the host and returns `Default` when the host supplies no lookup, so
// captions exist without a language file.
QString TAddonForm::T(const QString& Section, const QString& Key, const QString& Default) const {
    return FHost.Text ? FHost.Text(Section, Key, Default) : Default;
}

// The name includes ".ini", while the entries' base names do not; code that compares the two has
// to add the ending first.
QString TAddonForm::LanguageName() const {
    return FHost.Settings ? FHost.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), QStringLiteral("eng.ini"))
                          : QStringLiteral("eng.ini");
}

// Gives the check box's place within a row for painting and for clicks alike. For a row at 0,0
// that is 40 high and a box side of 13, the box starts at x = 3 + 6 = 9 and y = (40 - 13) / 2 =
// 13.
QRect TAddonForm::CheckRect(const QRect& Row) const {
    const int c = RecentItemPaint::CheckSide(this);
    const QRect area = Row.adjusted(3, 3, -3, -3);
    return QRect(area.left() + 6, Row.top() + (Row.height() - c) / 2, c, c);
}

// Hidden entries use the shipped list, because a hidden entry is the shipped file. The form keeps
// ownership and each refill replaces the object, so the pointer must not be kept; before the first
// fill it can be null.
TMemIniFile* TAddonForm::ListOf(int Page, TOrigin Origin) const {
    switch (Page) {
    case 0: return FSpellIni.get();
    case 1: return Origin == TOrigin::UserDefined ? FUserSyntaxIni.get() : FSyntaxIni.get();
    case 2: return Origin == TOrigin::UserDefined ? FUserLangIni.get() : FLangIni.get();
    default: return FExtensionIni.get();
    }
}

// Only remembers the page, forced into 0 to 3; `showEvent` switches to it.
void TAddonForm::SetDefaultPage(int Page) { FDefaultPage = std::clamp(Page, 0, 3); }

int TAddonForm::Page() const { return ElPageControl1->currentIndex(); }

// Switches the page and brings everything that depends on the page number into line. `SetLanguage`
// also calls it for the current page, because the update button has a different text on each one.
void TAddonForm::ShowPage(int Page) {
    Page = std::clamp(Page, 0, 3);
    ElPageControl1->setCurrentIndex(Page);
    if (QAbstractButton* b = FPageButtons->button(Page)) b->setChecked(true);
    const char* keys[4] = {"063", "086", "087", "088"};
    btnCheckForUpdatesOnline->setText(T(QStringLiteral("Addons"), QLatin1String(keys[Page]), QStringLiteral("Check for updates")));
    // A long translation still reads whole as the button's hint.
    btnCheckForUpdatesOnline->setToolTip(btnCheckForUpdatesOnline->text());
    // The buttons that need the server are checked again at every switch, so a changed address
    // takes effect without reopening the dialog.
    const bool server = !ServerAddress().isEmpty();
    for (QPushButton* b : {btnCheckForUpdatesOnline, btnDownloadSpell1, btnDownloadSpell2}) b->setVisible(server);
    // Highlighters and languages start with their first row selected if none is. The other two
    // pages are left without a selection, and their Remove buttons stay disabled until a row is
    // chosen.
    QListWidget* l = Page == 1 ? ListBox3 : Page == 2 ? ListBox4 : nullptr;
    if (l && l->count() > 0 && l->currentRow() < 0) l->setCurrentRow(0);
    SelectionRules(Page);
}

// Replaces the rows of a list and restores the current row by number, not by name: after row 3 is
// removed, the entry that moved up to row 3 is current. If the list became too short for that, no
// row is.
void TAddonForm::Fill(QListWidget* List, const QList<TAddonEntry>& Entries) {
    const int row = List->currentRow();
    // Blocked signals keep `SelectionRules` from running on a half-built list. The price is that
    // nobody is told about the new selection, so it has to be called after the fill.
    const QSignalBlocker block(List);
    List->clear();
    for (int i = 0; i < Entries.size(); ++i) {
        auto* item = new QListWidgetItem(Entries[i].Display.isEmpty() ? Entries[i].BaseName : Entries[i].Display, List);
        // Entry index and row number are equal because the items are appended in order. `Selected`
        // relies on that and indexes with the row, so the lists must not be sorted by the widget.
        item->setData(kEntryRole, i);
    }
    if (row >= 0 && row < List->count()) List->setCurrentRow(row);
}

// Reads the version list afresh before the entries are built from it. Assigning both invalidates
// pointers taken from `Selected` or `ListOf` earlier.
void TAddonForm::FillDictionaryList() {
    FSpellIni = OpenVersionList(FSpellFolder + QStringLiteral("/_list.ver"));
    FEntries[0] = FillDictionaries(FSpellFolder, *FSpellIni);
    Fill(ListBox2, FEntries[0]);
    SelectionRules(0);
}

// Unlike the other three fills this one does not call `SelectionRules`; `showEvent` and
// `RefillAfterDownload` do so afterwards, through `ShowPage` or directly. That call also loads the
// extension rows of the selected highlighter.
void TAddonForm::FillSyntaxList() {
    const QString user = FolderNoCase(FSyntaxFolder, QStringLiteral("User defined"));
    FUserSyntaxIni = OpenVersionList(user + QStringLiteral("/_list.ver"));
    FSyntaxIni = OpenVersionList(FSyntaxFolder + QStringLiteral("/_list.ver"));
    FEntries[1] = FillHighlighters(FSyntaxFolder, *FUserSyntaxIni, *FSyntaxIni, FSyntaxActiveList);
    Fill(ListBox3, FEntries[1]);
}

void TAddonForm::FillLanguageList() {
    const QString user = FolderNoCase(FLanguageFolder, QStringLiteral("User defined"));
    FUserLangIni = OpenVersionList(user + QStringLiteral("/_list.ver"));
    FLangIni = OpenVersionList(FLanguageFolder + QStringLiteral("/_list.ver"));
    // The active language is taken from the settings at each fill and not from a working copy, so
    // a switch or removal shows up without further bookkeeping.
    FEntries[2] = FillLanguages(FLanguageFolder, *FUserLangIni, *FLangIni, LanguageName());
    Fill(ListBox4, FEntries[2]);
    SelectionRules(2);
}

void TAddonForm::FillExtensionList() {
    // The list is read from disk again, so changes that were made in memory must be written with
    // `UpdateFile` before this runs or they are gone.
    FExtensionIni = OpenVersionList(FExtensionsFolder + QStringLiteral("/_list.ver"));
    FEntries[3] = FillExtensions(FExtensionsFolder, *FExtensionIni, FExtensionActiveList);
    Fill(ListBoxExtensions, FEntries[3]);
    SelectionRules(3);
}

// Returns the entry of the current row, or null when there is none. The pointer leads into
// `FEntries` and ends with the next refill of that page; callers that go on working with the name
// copy it first.
const TAddonEntry* TAddonForm::Selected(int Page) const {
    QListWidget* lists[4] = {ListBox2, ListBox3, ListBox4, ListBoxExtensions};
    const int row = lists[Page]->currentRow();
    return row >= 0 && row < FEntries[Page].size() ? &FEntries[Page][row] : nullptr;
}

// Sets the buttons of a page for its current row. It runs on row changes, after refills and on
// page switches, so it must give the same result when repeated.
void TAddonForm::SelectionRules(int Page) {
    const TAddonEntry* e = Selected(Page);
    switch (Page) {
    case 0: btnRemoveSpell->setEnabled(e); break;
    case 1: {
        const bool editable = e && e->Origin != TOrigin::Hidden;
        // The box is rebuilt from the settings: `Ext` = ".c|.h|" gives the rows ".c" and ".h".
        // Rows typed for a highlighter that is not active were never saved and disappear here.
        ExtensionsListBox->clear();
        for (QWidget* w : {static_cast<QWidget*>(btnAddExtension), static_cast<QWidget*>(btnDeleteExtension), static_cast<QWidget*>(txtExtensions)})
            w->setEnabled(editable);
        if (editable && FHost.Settings)
            ExtensionsListBox->addItems(FHost.Settings->ReadString(e->BaseName, QStringLiteral("Ext"), QString()).split(u'|', Qt::SkipEmptyParts));
        break;
    }
    case 2: btnLanguageRemove->setEnabled(e && LanguageRemovable(*e, LanguageName())); break;
    default: btnRemoveExtension->setEnabled(e); break;
    }
}

void TAddonForm::SetLanguage() {
    const QString a = QStringLiteral("Addons");
    setWindowTitle(T(a, QStringLiteral("002"), QStringLiteral("Addons")));
    GlyphBtnDictionaries->setText(T(a, QStringLiteral("004"), QStringLiteral("Dictionaries")));
    // [Addons] 005 and 011 carry the menu search's texts ("Current highlighter", "Update syntax files").
    GlyphBtnHighlighters->setText(T(a, QStringLiteral("35000"), QStringLiteral("Highlighters")));
    // An "&" in the text would be taken by the tool button as the mark of a shortcut key, so it is
    // removed.
    GlyphBtnLanguages->setText(T(a, QStringLiteral("006"), QStringLiteral("Languages")).remove(u'&'));
    GlyphBtnExtensions->setText(T(a, QStringLiteral("049"), QStringLiteral("Extensions")));
    btnDownloadSpell1->setText(T(a, QStringLiteral("083"), QStringLiteral("Download dictionaries...")));
    btnDownloadSpell2->setText(T(a, QStringLiteral("085"), QStringLiteral("More dictionaries on the web")));
    for (QPushButton* b : {btnRemoveSpell, btnLanguageRemove, btnRemoveExtension}) b->setText(T(a, QStringLiteral("013"), QStringLiteral("Remove")));
    btnImportExtension->setText(T(a, QStringLiteral("052"), QStringLiteral("Import...")));
    TntLabel5->setText(T(a, QStringLiteral("35001"), QStringLiteral("File extensions:")));
    BitBtn1->setText(T(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")));
    // Gives the update button the text for the current page in the new language.
    ShowPage(Page());
}

// Each showing reads the folders and version lists again, so changes made on disk in between are
// seen. The page is chosen last because `ShowPage` can select a first row only in a filled list.
void TAddonForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    SetLanguage();
    FillDictionaryList();
    FillSyntaxList();
    FillLanguageList();
    FillExtensionList();
    ShowPage(FDefaultPage);
}

// ---- highlighters

void TAddonForm::SaveSyntaxExtensions() {
    // Saves the box as the extensions of the selected highlighter and keeps one owner per
    // extension in [FileExt]. If ".h" belongs to highlighter A with `Ext` = ".c|.h|" and is now
    // saved for B, A is left with ".c|" and [FileExt] .h names B.
    const TAddonEntry* e = Selected(1);
    if (!e || !FHost.Settings) return;
    const QString n = e->BaseName;
    const QStringList rows = ExtensionRows();
    for (const QString& ext : rows) {
        const QString owner = FHost.Settings->ReadString(QStringLiteral("FileExt"), ext, QString());
        // An extension that already belongs to this highlighter, in whatever case, is not taken
        // from anyone; without this test the loop would strip it from its own entry.
        if (!owner.isEmpty() && owner.compare(n, Qt::CaseInsensitive) != 0) {
            QStringList theirs = FHost.Settings->ReadString(owner, QStringLiteral("Ext"), QString()).split(u'|', Qt::SkipEmptyParts);
            const qsizetype before = theirs.size();
            theirs.removeIf([&](const QString& x) { return x.compare(ext, Qt::CaseInsensitive) == 0; });
            // The former owner is written only when its list really held the extension.
            if (theirs.size() != before) {
                QString v;
                for (const QString& x : theirs) v += x + u'|';
                FHost.Settings->WriteString(owner, QStringLiteral("Ext"), v);
            }
        }
        // The new owner is recorded after the old one was read and corrected; the other way round,
        // the old owner could no longer be found.
        FHost.Settings->WriteString(QStringLiteral("FileExt"), ext, n);
    }
    WriteExtensionRows(n, rows);
}

QStringList TAddonForm::ExtensionRows() const {
    QStringList rows;
    for (int i = 0; i < ExtensionsListBox->count(); ++i) rows << ExtensionsListBox->item(i)->text();
    return rows;
}

// Stores the rows in the settings and, when it is loaded, in the version list, then has the
// settings saved. `FHost.Settings` is not tested here: callers must have done that.
void TAddonForm::WriteExtensionRows(const QString& Syntax, const QStringList& Rows) {
    FHost.Settings->WriteString(Syntax, QStringLiteral("Ext"), ExtValue(Rows));
    if (FSyntaxIni) {
        FSyntaxIni->WriteString(Syntax, QStringLiteral("Extensions"), ExtensionsValue(Rows));
        try {
            FSyntaxIni->UpdateFile();
        } catch (...) {
            // A list that cannot be written keeps the change in memory.
        }
    }
    if (FHost.SaveSettings) FHost.SaveSettings();
}

// Turns the selected highlighter on: collects its standard extensions, claims them, adds the name
// to the active list and writes its default theme settings. A highlighter that is active already
// is left alone, so its settings are not reset.
void TAddonForm::ActivateSyntax() {
    const TAddonEntry* e = Selected(1);
    if (!e || !FHost.Settings || FSyntaxActiveList.contains(e->BaseName, Qt::CaseInsensitive)) return;
    const QString n = e->BaseName;
    const QString user = FolderNoCase(FSyntaxFolder, QStringLiteral("User defined")) + u'/' + n + QStringLiteral(".syx");
    // A user-defined file wins over the shipped one of the same name, as it does in the list,
    // where the shipped one then counts as hidden.
    const QString file = QFileInfo::exists(user) ? user : FSyntaxFolder + u'/' + n + QStringLiteral(".syx");
    // The reader's error ends the activation before anything is written.
    const QString standard = FHost.StandardExtensions ? FHost.StandardExtensions(file) : QString();
    FSyntaxActiveList << n;
    std::sort(FSyntaxActiveList.begin(), FSyntaxActiveList.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ExtensionsListBox->clear();
    // `SaveSyntaxExtensions` takes its rows from this box, so the standard extensions have to be
    // put there first. They replace rows typed before the activation.
    ExtensionsListBox->addItems(standard.split(u'|', Qt::SkipEmptyParts));
    SaveSyntaxExtensions();
    const QString list = FHost.Settings->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString());
    const int count = FHost.Settings->ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    // A stored list may end in "|". "A|C|" plus B becomes "A|C||B", which splits into A, C, an
    // empty part and B; sorting moves the empty part to the front, where it is dropped, and the
    // value written is "A|B|C|".
    QStringList names = (list.isEmpty() ? n : list + u'|' + n).split(u'|');
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // `std::unique` removes neighbours only, so it depends on the sort above using the same
    // comparison without case.
    names.erase(std::unique(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                names.end());
    while (!names.isEmpty() && names.first().isEmpty()) names.removeFirst();
    QString value;
    for (const QString& x : names) value += x + u'|';
    FHost.Settings->WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), value);
    FHost.Settings->WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), count + 1);
    FHost.Settings->WriteString(n, QStringLiteral("File"), n + QStringLiteral(".syx"));
    FHost.Settings->WriteString(n, QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
    FHost.Settings->WriteString(n, QStringLiteral("Theme"), QStringLiteral("Theme_Default"));
    // The highlighter's settings are spread over three sections: its name, and the name with "
    // Gutter" and " FontAndTabs". `DeactivateSyntax` erases the same three, so a section added
    // here belongs there too.
    FHost.Settings->WriteString(n + QStringLiteral(" Gutter"), QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
    FHost.Settings->WriteString(n + QStringLiteral(" FontAndTabs"), QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
    if (FHost.SaveSettings) FHost.SaveSettings();
    if (FHost.SyntaxListChanged) FHost.SyntaxListChanged();
    // The marks are updated in place instead of refilling the list, which keeps the selection and
    // the scroll position.
    for (TAddonEntry& x : FEntries[1]) x.Checked = x.Origin != TOrigin::Hidden && FSyntaxActiveList.contains(x.BaseName, Qt::CaseInsensitive);
    ListBox3->viewport()->update();
}

// Turns the selected highlighter off and removes its settings, including theme choices; a later
// activation starts again from the defaults.
void TAddonForm::DeactivateSyntax() {
    const TAddonEntry* e = Selected(1);
    if (!e || !FHost.Settings || !FSyntaxActiveList.contains(e->BaseName, Qt::CaseInsensitive)) return;
    const QString n = e->BaseName;
    FSyntaxActiveList.removeIf([&](const QString& x) { return x.compare(n, Qt::CaseInsensitive) == 0; });
    // The rows in the box tell which [FileExt] entries to delete, so this has to happen before the
    // box is cleared.
    for (const QString& ext : ExtensionRows()) FHost.Settings->DeleteKey(QStringLiteral("FileExt"), ext);
    ExtensionsListBox->clear();
    txtExtensions->clear();
    for (const QString& s : {n, n + QStringLiteral(" Gutter"), n + QStringLiteral(" FontAndTabs")}) FHost.Settings->EraseSection(s);
    FHost.Settings->DeleteKey(QStringLiteral("Syntaxlist"), QStringLiteral("List"));
    FHost.Settings->DeleteKey(QStringLiteral("Syntaxlist"), QStringLiteral("Count"));
    QStringList names;
    // The stored list is rebuilt from the entries on the page, so an active name without an entry
    // there is not written back. It is joined without a "|" at the end, unlike in
    // `ActivateSyntax`; reading skips empty parts and accepts both forms.
    for (TAddonEntry& x : FEntries[1]) {
        x.Checked = x.Origin != TOrigin::Hidden && FSyntaxActiveList.contains(x.BaseName, Qt::CaseInsensitive);
        if (FSyntaxActiveList.contains(x.BaseName, Qt::CaseInsensitive)) names << x.BaseName;
    }
    FHost.Settings->WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), names.join(u'|'));
    FHost.Settings->WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), int(names.size()));
    if (FHost.SaveSettings) FHost.SaveSettings();
    ListBox3->viewport()->update();
}

void TAddonForm::ToggleSyntax() {
    const TAddonEntry* e = Selected(1);
    if (!e) return;
    if (FSyntaxActiveList.contains(e->BaseName, Qt::CaseInsensitive)) DeactivateSyntax();
    else ActivateSyntax();
}

// Takes the typed extension over into the box for the "+" button or the Enter key. Refused and
// ignored texts stay in the field, so the user can correct them.
void TAddonForm::AddExtension(bool ByEnter) {
    const TAddonEntry* e = Selected(1);
    if (!e) return;
    QString ext;
    switch (ExtensionToAdd(txtExtensions->text(), ByEnter, ext)) {
    case TExtensionInput::Ignored: return;
    case TExtensionInput::ReservedTxt:
        if (FHost.Warning) FHost.Warning(T(QStringLiteral("Messages"), QStringLiteral("177"), QString()));
        return;
    case TExtensionInput::ReservedInfo:
        if (FHost.Warning) FHost.Warning(T(QStringLiteral("Messages"), QStringLiteral("178"), QString()));
        return;
    case TExtensionInput::Add: break;
    }
    ExtensionsListBox->addItem(ext);
    txtExtensions->clear();
    // Only an active highlighter owns extensions in the settings. For an inactive one the new row
    // just stands in the box until another row is selected or the activation replaces it.
    if (FSyntaxActiveList.contains(e->BaseName, Qt::CaseInsensitive)) SaveSyntaxExtensions();
}

void TAddonForm::DeleteExtension() {
    const TAddonEntry* e = Selected(1);
    QListWidgetItem* row = ExtensionsListBox->currentItem();
    if (!e || !row) return;
    const QString ext = row->text();
    // Deleting a `QListWidgetItem` also takes it out of its list. The text therefore has to be
    // copied before, and `ExtensionRows` below returns the rows that remain.
    delete row;
    if (!FSyntaxActiveList.contains(e->BaseName, Qt::CaseInsensitive) || !FHost.Settings) return;
    // With the row gone from the box, saving the rows would not touch its [FileExt] entry, so that
    // is deleted separately.
    FHost.Settings->DeleteKey(QStringLiteral("FileExt"), ext);
    WriteExtensionRows(e->BaseName, ExtensionRows());
}

// ---- languages, dictionaries

void TAddonForm::SwitchLanguage() {
    const TAddonEntry* e = Selected(2);
    if (!e || !FHost.Settings) return;
    const QString file = e->BaseName + QStringLiteral(".ini");
    // The language is switched only if its file exists in the shipped or the user-defined folder
    // at this moment; it may have been deleted since the list was filled.
    if (!QFileInfo::exists(FLanguageFolder + u'/' + file) &&
        !QFileInfo::exists(FolderNoCase(FLanguageFolder, QStringLiteral("User defined")) + u'/' + file))
        return;
    FHost.Settings->WriteString(QStringLiteral("Customize"), QStringLiteral("Language"), file);
    if (FHost.SaveSettings) FHost.SaveSettings();
    // Exactly the chosen name is compared, ending included, so selecting "deu" leaves one file
    // name marked and clears the language used before.
    for (TAddonEntry& x : FEntries[2]) x.Checked = x.Origin != TOrigin::Hidden && x.BaseName + QStringLiteral(".ini") == file;
    ListBox4->viewport()->update();
    if (FHost.ReloadLanguage) FHost.ReloadLanguage(false);
    // Follows the reload because the captions are looked up through the host, which would still
    // return the old language before it.
    SetLanguage();
    // A shipped language cannot be removed while it is in use, so the Remove button has to be
    // judged again for the same row.
    SelectionRules(2);
}

// Checks the removal rule again although the button follows it, asks the user when the host can
// ask, and deletes the file. Without a `Confirm` callback it goes ahead unasked.
void TAddonForm::RemoveLanguage() {
    const TAddonEntry* e = Selected(2);
    if (!e || !LanguageRemovable(*e, LanguageName())) return;
    const QString file = e->BaseName + QStringLiteral(".ini");
    if (FHost.Confirm && !FHost.Confirm(T(QStringLiteral("Messages"), QStringLiteral("131"), QString()) + QStringLiteral("\r\n\r\n") + file)) return;
    // The namespace is written out because the member of the same name would hide the function
    // that does the work.
    if (AddonLists::RemoveLanguage(FLanguageFolder, e->BaseName, LanguageName()) == TLanguageRemoval::RemovedReload && FHost.ReloadLanguage) {
        // The language's name in the settings has not changed, only the file behind it, so the
        // reload has to be forced.
        FHost.ReloadLanguage(true);
        SetLanguage();
    }
    FillLanguageList();
}

// Deletes the two files that make up a dictionary, ".aff" and ".dic", without a question. The
// version list keeps its section.
void TAddonForm::RemoveDictionary() {
    const TAddonEntry* e = Selected(0);
    // The name becomes part of a path that is deleted, so an empty one or one with "/" is turned
    // away.
    if (!e || e->BaseName.contains(u'/') || e->BaseName.isEmpty()) return;
    QFile::remove(FSpellFolder + u'/' + e->BaseName + QStringLiteral(".aff"));
    QFile::remove(FSpellFolder + u'/' + e->BaseName + QStringLiteral(".dic"));
    FillDictionaryList();
}

// ---- extensions

void TAddonForm::SaveActiveExtensions() {
    // Puts the working copy back under the key from which the constructor read it.
    if (FHost.Settings)
        FHost.Settings->WriteString(QStringLiteral("Extensionlist"), QStringLiteral("List"), ActiveExtensionsValue(FExtensionActiveList));
}

// Enables or disables the selected extension. One whose section names no `File` has no script to
// run, so nothing is changed or saved.
void TAddonForm::ToggleExtension() {
    const TAddonEntry* e = Selected(3);
    if (!e || !FExtensionIni) return;
    const QString file = FExtensionIni->ReadString(e->BaseName, QStringLiteral("File"), QString());
    if (!AddonLists::ToggleExtension(FExtensionActiveList, e->BaseName, file)) return;
    SaveActiveExtensions();
    for (TAddonEntry& x : FEntries[3])
        x.Checked = FExtensionActiveList.contains(x.BaseName + u'\\' + FExtensionIni->ReadString(x.BaseName, QStringLiteral("File"), QString()),
                                                  Qt::CaseInsensitive);
    ListBoxExtensions->viewport()->update();
}

// Lets the user choose an archive, unpacks it and records it in the version list. An empty choice,
// as after a cancelled dialog, ends it without a message.
void TAddonForm::ImportExtension() {
    const int row = ListBoxExtensions->currentRow();
    const QString archive = FHost.ChooseArchive ? FHost.ChooseArchive(FExtensionsFolder) : QString();
    if (archive.isEmpty() || !QFileInfo::exists(archive)) return;
    // On a first import the folder may not exist yet, and both the unpacking and the version list
    // need it.
    QDir().mkpath(FExtensionsFolder);
    if (!FExtensionIni) FExtensionIni = OpenVersionList(FExtensionsFolder + QStringLiteral("/_list.ver"));
    QString error;
    const QString today = FHost.Today ? FHost.Today() : QString();
    if (AddonLists::ImportExtension(archive, FExtensionsFolder, *FExtensionIni, today, error).isEmpty()) {
        if (FHost.Warning) FHost.Warning(error);
    } else {
        try {
            // The entry made by the import exists only in memory until this call; it has to be on
            // disk before `FillExtensionList` reads the list again.
            FExtensionIni->UpdateFile();
        } catch (const std::exception& e) {
            if (FHost.Warning) FHost.Warning(QString::fromUtf8(e.what()));
        }
    }
    FillExtensionList();
    btnRemoveExtension->setEnabled(false);
    if (row >= 0 && row < ListBoxExtensions->count()) ListBoxExtensions->setCurrentRow(row);
}

void TAddonForm::RemoveExtension() {
    const TAddonEntry* e = Selected(3);
    if (!e) return;
    if (FHost.Confirm && !FHost.Confirm(T(QStringLiteral("Messages"), QStringLiteral("132"), QString()))) return;
    if (!FExtensionIni) FExtensionIni = OpenVersionList(FExtensionsFolder + QStringLiteral("/_list.ver"));
    AddonLists::RemoveExtension(FExtensionsFolder, e->BaseName, *FExtensionIni, FExtensionActiveList);
    // The call above changes the working copy as well as the folder and the list, so the settings
    // are written after it.
    SaveActiveExtensions();
    try {
        FExtensionIni->UpdateFile();
    } catch (...) {
    }
    FillExtensionList();
}

// Handles Enter in the extension field and clicks on the check boxes of three lists; the
// dictionaries have no check boxes and are left out.
bool TAddonForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == txtExtensions && Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            AddExtension(true);
            return true;  // Enter never closes the dialog from here
        }
        return false;
    }
    if (Event->type() == QEvent::MouseButtonRelease && ListBox3 &&
        (Watched == ListBox3->viewport() || Watched == ListBox4->viewport() || Watched == ListBoxExtensions->viewport())) {
        auto* m = static_cast<QMouseEvent*>(Event);
        QListWidget* l = Watched == ListBox3->viewport() ? ListBox3 : Watched == ListBox4->viewport() ? ListBox4 : ListBoxExtensions;
        QListWidgetItem* item = l->currentItem();
        // The press has already made the row under the pointer current. If the release falls on
        // another row, the user dragged away and nothing is switched.
        if (!item || l->itemAt(m->position().toPoint()) != item) return false;
        // A click beside the box only selects the row.
        if (!CheckRect(l->visualItemRect(item)).contains(m->position().toPoint())) return false;
        if (l == ListBox3) ToggleSyntax();
        else if (l == ListBox4) {
            // Languages work like radio buttons: a click switches to another language, and one on
            // the checked language does nothing, because one has to stay in use.
            if (const TAddonEntry* e = Selected(2); e && !e->Checked) SwitchLanguage();
        } else ToggleExtension();
        // The event is passed on so that the view can finish its own mouse handling.
        return false;
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---- the online check

QString TAddonForm::ServerAddress() const {
    // Callers append paths that begin with "/", so slashes at the end are cut: "addons//" at the
    // end of the address becomes "addons". A value made of slashes alone ends up empty and counts
    // as no server.
    QString base = FHost.Settings ? FHost.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("AddonServer"), QString()).trimmed()
                                  : QString();
    // No server is built in: without one the buttons that reach it are not offered.
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

// Points to a dialog on the stack of `RunDownload`, so it may be used only while a download is
// running; afterwards it is null again.
TTransferDialog* TAddonForm::TransDlg() const { return FTransDlg; }

// Downloads the lines, each "address=local file", and waits for the end. True means that the run
// was not aborted, not that every file arrived: callers have to look at the files. A host with its
// own `RunDownload` replaces all of this.
bool TAddonForm::RunDownload(const QStringList& Lines) {
    if (FHost.RunDownload) return FHost.RunDownload(Lines);
    auto* t = new TDownloadURLThread(this);
    t->DownloadFiles = Lines;
    if (FHost.Settings) t->CAFile = FHost.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("CAFile"), QString()).trimmed();
    // A dialog of its own for each download, there before the worker can report its end.
    TTransferDialog dialog(this);
    dialog.setWindowTitle(windowTitle());
    dialog.setModal(true);
    FTransDlg = &dialog;
    // This flag and the dialog are locals that the worker's callbacks refer to, so those must not
    // be called once this method has returned.
    bool ended = false;
    t->OnFile = [&dialog](const QString& Name) { dialog.lblFile->setText(Name); };
    t->OnProgress = [this](qint64 Start, qint64 Stop, qint64 Pos, int, int) {
        if (FHost.SetTransferPos) FHost.SetTransferPos(Start, Stop, Pos);
        else if (FTransDlg && FTransDlg->isVisible()) {
            // `QProgressBar` counts in `int`, so larger sizes are capped at `INT_MAX`, 2147483647,
            // instead of wrapping to negative values.
            FTransDlg->ProgressBar1->setRange(int(std::clamp<qint64>(Start, 0, INT_MAX)), int(std::clamp<qint64>(Stop, 0, INT_MAX)));
            FTransDlg->ProgressBar1->setValue(int(std::clamp<qint64>(Pos, 0, INT_MAX)));
        }
    };
    // Cleared before the start, so that an aborted run does not leave the errors of an earlier one
    // behind.
    FLastErrors.clear();
    t->OnTerminate = [&](TDownloadURLThread* Sender) {
        FLastErrors = Sender->TransferErrors();
        ended = true;
        if (dialog.isVisible()) dialog.done(TTransferDialog::kCompleted);
    };
    t->start();
    QEventLoop loop;
    connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.open();
    // If the worker has ended already, nobody would close the dialog any more and the loop would
    // not return, so it is entered only while the run is open.
    if (!ended) loop.exec();
    FTransDlg = nullptr;
    if (ended) return true;
    // Abort (or the dialog closed) stops the request at once; the worker then ends on its own.
    t->Detach();
    return false;
}

// Checks the current page's kind against the server, asks the user, and downloads and installs
// what is accepted. It ends quietly without a list, since `FetchRemoteList` has reported what
// there is to report.
void TAddonForm::CheckForUpdatesOnline() {
    const int page = Page();
    // Valid because pages and `TAddonKind` have the same order, 0 to 3.
    const auto kind = TAddonKind(page);
    const QString temp = FHost.DataFolder + QStringLiteral("/temp");
    const QString base = ServerAddress();
    TListTrust trust = TListTrust::NoList;
    std::unique_ptr<TMemIniFileW> remote = FetchRemoteList(kind, trust);
    if (!remote) return;
    const QString local = page == 0 ? FSpellFolder : page == 1 ? FSyntaxFolder : page == 2 ? FLanguageFolder : FExtensionsFolder;
    std::unique_ptr<TMemIniFileW> localList = OpenVersionList(local + QStringLiteral("/_list.ver"));
    QList<TInstalledDictionary> dictionaries;
    for (const TAddonEntry& e : FEntries[0]) dictionaries << TInstalledDictionary{e.BaseName, e.Display};
    const QList<TCandidate> candidates = Candidates(kind, *remote, *localList, local, temp, dictionaries);
    const QString a = QStringLiteral("Addons");
    if (candidates.isEmpty()) {
        if (FHost.Information) FHost.Information(T(a, QStringLiteral("070"), QStringLiteral("No new or updated add-ons were found.")));
        return;
    }
    QString text = T(a, QStringLiteral("068"), QStringLiteral("New or updated add-ons are available:")) + QStringLiteral("\r\n\r\n");
    QStringList lines;
    for (const TCandidate& c : candidates) {
        text += c.MessageLine + QStringLiteral("\r\n");
        for (int i = 0; i < c.RemoteFiles.size(); ++i) {
            QDir().mkpath(QFileInfo(c.TempFiles[i]).path());
            // A file left from an earlier run must not pass for a new one when its download fails.
            QFile::remove(c.TempFiles[i]);
            // The candidate's lists run in parallel: entry i of `RemoteFiles` belongs to entry i
            // of `TempFiles`. The file goes to its temporary place first, not over the installed
            // one.
            lines << base + c.RemoteFiles[i] + u'=' + c.TempFiles[i];
        }
    }
    text += QStringLiteral("\r\n") + T(a, QStringLiteral("069"), QStringLiteral("Do you want to download and install them?"));
    if (FHost.Confirm && !FHost.Confirm(text)) return;
    QListWidget* lists[4] = {ListBox2, ListBox3, ListBox4, ListBoxExtensions};
    // The row is noted now because the refill at the end rebuilds the list.
    const int row = lists[page]->currentRow();
    FinishDownload(RunDownload(lines), kind, trust, *remote, *localList, local, candidates, row);
}

// Finishes a download for both ways in, the update check and the dictionary chooser. Failures are
// collected and shown in one warning, so one refused add-on does not keep the others from being
// installed.
void TAddonForm::FinishDownload(bool Completed, TAddonKind Kind, TListTrust Trust, TMemIniFileW& Remote, TMemIniFileW& Local,
                                const QString& LocalFolder, const QList<TCandidate>& Candidates, int Row) {
    QStringList failed;
    bool activeLanguage = false;
    if (Completed) {
        for (const TInstallOutcome& o : InstallDownloaded(Kind, Trust, Remote, Local, Candidates)) {
            if (!o.Installed) {
                // The reason from the language file comes first, with `Error` as its default;
                // without a reason key `Error` is shown directly.
                failed << o.Section + QStringLiteral(": ") + (o.ReasonKey.isEmpty() ? o.Error : T(QStringLiteral("Addons"), o.ReasonKey, o.Error));
                continue;
            }
            // A new copy of the language in use is read again at once.
            if (Kind != TAddonKind::Languages) continue;
            for (const TCandidate& c : Candidates)
                if (c.Section == o.Section)
                    for (const QString& f : c.LocalFiles)
                        activeLanguage = activeLanguage || QFileInfo(f).fileName().compare(LanguageName(), Qt::CaseInsensitive) == 0;
        }
        try {
            // A first download of its kind finds no folder yet (nothing installed, or every file refused).
            QDir().mkpath(LocalFolder);
            // Writes the entries of the installed add-ons. This has to come before the refill,
            // which reads the version list from disk.
            Local.UpdateFile();
        } catch (const std::exception& e) {
            failed << QString::fromUtf8(e.what());
        }
    } else {
        // Aborted: nothing of the run is recorded; what arrived waits in the temporary folder no longer.
        for (const TCandidate& c : Candidates)
            for (const QString& f : c.TempFiles) QFile::remove(f);
    }
    if (activeLanguage && FHost.ReloadLanguage) {
        // Forced, because the name in the settings is the same and only the contents of the file
        // are new.
        FHost.ReloadLanguage(true);
        SetLanguage();
    }
    // Runs after an abort too, and before the warning, so that the page behind the message already
    // shows the new state.
    RefillAfterDownload(int(Kind), Row);
    if (!failed.isEmpty() && FHost.Warning) FHost.Warning(failed.join(QStringLiteral("\r\n")));
}

// Fetches the server's list and its signature into the temporary folder. `Trust` is set only when
// a list is returned; it is not acted on here but handed on to the installation, where each file
// is judged.
std::unique_ptr<TMemIniFileW> TAddonForm::FetchRemoteList(TAddonKind Kind, TListTrust& Trust) {
    const QString temp = FHost.DataFolder + QStringLiteral("/temp");
    QDir().mkpath(temp);
    const QString list = temp + QStringLiteral("/_list.ini"), sig = list + QStringLiteral(".sig");
    // An old copy must never stand for a list that failed to arrive, nor an old signature vouch for a new one.
    QFile::remove(list);
    QFile::remove(sig);
    const QString base = ServerAddress();
    // Any address that is not HTTPS is refused before a request is made; the scheme is compared in
    // lower case, so "HTTPS" passes.
    if (QUrl(base).scheme().toLower() != u"https") {
        if (FHost.Warning) FHost.Warning(QStringLiteral("[Customize] AddonServer: ") + base);
        return nullptr;
    }
    const QString folder = base + u'/' + RemoteFolder(Kind) + u'/';
    // A missing signature does not end the run here: `VerifyList` turns it into a trust level. An
    // aborted download returns null without a message, since the user caused it.
    if (!RunDownload({folder + QStringLiteral("_list.ver=") + list, folder + QStringLiteral("_list.ver.sig=") + sig})) return nullptr;
    if (!QFileInfo::exists(list)) {
        // The server could not be reached or has no list: say why rather than nothing at all.
        if (FHost.Warning) FHost.Warning(FLastErrors.isEmpty() ? folder + QStringLiteral("_list.ver") : FLastErrors.first());
        return nullptr;
    }
    const QString key = FHost.Settings ? FHost.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("UpdatePublicKey"), QString()) : QString();
    // The signature covers the file's bytes, so the file is checked as downloaded and then opened
    // from the same path.
    Trust = VerifyList(list, sig, key);
    return OpenVersionList(list);
}

// Refills one page and selects the row that was current before the download, if the list is still
// long enough.
void TAddonForm::RefillAfterDownload(int Page, int Row) {
    QListWidget* lists[4] = {ListBox2, ListBox3, ListBox4, ListBoxExtensions};
    switch (Page) {
    case 0:
        FillDictionaryList();
        btnRemoveSpell->setEnabled(false);
        break;
    case 1: FillSyntaxList(); break;
    case 2: FillLanguageList(); break;
    default: FillExtensionList(); break;
    }
    if (Row >= 0 && Row < lists[Page]->count()) lists[Page]->setCurrentRow(Row);
    // Called in any case: the fill blocks the signals, and setting a row that is current already
    // sends none.
    SelectionRules(Page);
}

// Lets the user pick dictionaries from the server's whole list, including ones not installed,
// which the update check does not offer. It shares the fetching and the finishing with that check.
void TAddonForm::ChooseDictionaries() {
    TListTrust trust = TListTrust::NoList;
    std::unique_ptr<TMemIniFileW> remote = FetchRemoteList(TAddonKind::Dictionaries, trust);
    if (!remote) return;
    TAddonDownloadForm chooser(FHost.Settings, FHost.Text, this);
    TElWideStringList sections;
    remote->ReadSections(sections);
    QStringList names;
    // The section names become file names below, so names that are not plain are not even shown.
    for (std::int64_t i = 0; i < sections.Count(); ++i)
        if (AddonArchive::IsPlainFolderName(sections.Strings(i))) names << sections.Strings(i);
    // The callback refers to `remote`, which is declared before the chooser and so outlives it.
    chooser.Fill(names, [&remote](const QString& S) { return remote->ReadString(S, QStringLiteral("Name"), QString()); });
    const int result = FHost.ExecDialog ? FHost.ExecDialog(chooser) : chooser.exec();
    if (result != QDialog::Accepted) return;
    const int row = ListBox2->currentRow();
    const QString temp = FHost.DataFolder + QStringLiteral("/temp"), base = ServerAddress();
    QList<TCandidate> candidates;
    QStringList lines;
    for (const QString& s : chooser.Checked()) {
        TCandidate c;
        c.Section = s;
        // A dictionary is one candidate with two files, so it counts as installed only when both
        // have arrived and passed. No message line is set, because the chooser has already asked.
        for (const char* ext : {".aff", ".dic"}) {
            c.RemoteFiles << QStringLiteral("/Spell/") + s + QLatin1String(ext);
            c.LocalFiles << FSpellFolder + u'/' + s + QLatin1String(ext);
            // The temporary folder exists at this point, as `FetchRemoteList` created it.
            c.TempFiles << temp + u'/' + s + QLatin1String(ext);
            QFile::remove(c.TempFiles.last());
            lines << base + c.RemoteFiles.last() + u'=' + c.TempFiles.last();
        }
        candidates << c;
    }
    // A first dictionary may find no folder yet, and the checked files are moved there.
    QDir().mkpath(FSpellFolder);
    const bool completed = RunDownload(lines);
    std::unique_ptr<TMemIniFileW> local = OpenVersionList(FSpellFolder + QStringLiteral("/_list.ver"));
    FinishDownload(completed, TAddonKind::Dictionaries, trust, *remote, *local, FSpellFolder, candidates, row);
}
