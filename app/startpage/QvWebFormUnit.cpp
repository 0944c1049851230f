/*
 * Builds and runs the start page: a tree of new-document templates beside three tabs of recent
 * files, projects and sessions, under a toolbar of help menus. HomePageInit takes the lists from
 * the functions in FHost, StartPageRanking filters and orders them, and a refill drops the marks
 * and the selection of the list shown. PageChanged refills the tab turned to and starts a short
 * timer that picks a row and focuses the filter box. Files open by their check marks, kept in the
 * list items; projects and sessions open by the selected row. eventFilter lets the filter boxes
 * steer the lists by keyboard.
 */
#include "QvWebFormUnit.h"

#include "RecentItemPaint.h"
#include "Sessions.h"
#include "StartPageRanking.h"
#include "UpdateCheck.h"
#include "common/MemIni.h"
#include "common/UrlCodec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QCollator>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using StartPageRanking::TPage;

using RecentItemPaint::Darker;
using RecentItemPaint::Lighter;
using StartPageRanking::ShownName;

namespace {

// Image numbers of a closed and an open group. They also serve as the group's state in
// Qt::UserRole: the expand and collapse handlers swap the picture only when they find one of these
// two, so items with image 0 keep theirs.
constexpr int kImageCollapsed = 84, kImageExpanded = 85;

}  // namespace

// The three lists' rows: the file's picture, its name, and below it the whole entry in a smaller, dimmer font
// with the characters of the Files filter in bold; the Files rows begin with their check box.
class TRecentItemDelegate : public QStyledItemDelegate {
public:
    // The form is both parent and data source: paint asks it for the filter, the file pictures and
    // the check box's place. CheckBoxes is true for the Files list alone.
    TRecentItemDelegate(TQvWebForm* Form, bool CheckBoxes) : QStyledItemDelegate(Form), FForm(Form), FCheckBoxes(CheckBoxes) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        // Two text lines plus 8 pixels of margin: a font 16 pixels high gives rows of 40. The
        // lists use uniform item sizes, so the height must not depend on the entry.
        return QSize(Option.rect.width(), 2 * QFontMetrics(Option.font).height() + 8);
    }

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        if (FForm->IsClosing()) return;
        const QPalette& pal = Option.palette;
        const bool selected = Option.state & QStyle::State_Selected;
        const QColor window = pal.color(QPalette::Base), text = pal.color(QPalette::Text),
                     highlight = pal.color(QPalette::Highlight), highlightText = pal.color(QPalette::HighlightedText);
        P->save();
        QRect r = Option.rect;
        if (selected) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, Lighter(highlight, 0.4));
            g.setColorAt(1, Darker(highlight, 0.1));
            P->fillRect(r, g);
            P->setPen(text);
            // One pixel less in width and height, because drawRect puts the right and bottom lines
            // of a cosmetic pen just outside the rectangle it is given.
            P->drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            P->fillRect(r, window);
        }
        const QRect work = r.adjusted(2, 2, -2, -2);
        int x = work.left();
        if (FCheckBoxes) {
            // The same CheckRect serves the mouse test in eventFilter, so the box drawn and the
            // area that reacts to a click stay together.
            const QRect box = FForm->CheckRect(r);
            RecentItemPaint::DrawCheckBox(*P, box, pal, Index.data(RecentItemPaint::MarkRole).toBool());
            x += box.width() + 8;
        }
        const QString entry = Index.data(Qt::DisplayRole).toString();
        const int iconSize = 16;
        const QIcon icon = FForm->FHost.FileImage ? FForm->FHost.FileImage(entry) : QIcon();
        if (!icon.isNull()) icon.paint(P, QRect(x + 6, work.top() + (work.height() - iconSize) / 2, iconSize, iconSize));
        // The picture's column is reserved even when there is no picture, so names line up. The
        // text starts 2 * 16 + 6 = 38 pixels right of x.
        const int textLeft = x + 2 * iconSize + 6;
        QFont nameFont = Option.font;
        nameFont.setBold(selected);
        const QFontMetrics nfm(nameFont);
        P->setFont(nameFont);
        P->setPen(selected ? highlightText : text);
        P->drawText(QRect(textLeft, work.top() + 1, work.right() - textLeft, nfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    nfm.elidedText(ShownName(entry), Qt::ElideRight, work.right() - textLeft));
        // The path line: 3 px smaller (not below 8 pt), dimmer, filter characters bold.
        QFont pathFont = Option.font;
        const qreal dpi = FForm->screen() ? FForm->screen()->logicalDotsPerInch() : 96.0;
        // pointSizeF is not positive for a font set in pixels; 9 points then stand in.
        const qreal pt = pathFont.pointSizeF() > 0 ? pathFont.pointSizeF() : 9;
        // The 3 pixels are scaled to the screen, rounded and turned into points. At 96 dpi, 12 pt
        // loses 3 * 72 / 96 = 2.25 and becomes 9.75; at 144 dpi round(4.5) = 5 pixels are 2.5 pt,
        // which gives 9.5. A 9 pt font would come to 6.75 and is held at 8.
        pathFont.setPointSizeF(std::max<qreal>(8, pt - std::round(3 * dpi / 96) * 72 / dpi));
        const QColor dim = Darker(selected ? highlightText : text, 0.4);
        const int top = work.top() + 1 + nfm.height() + 1;
        const QRect pathArea(QPoint(textLeft, top), QPoint(work.right(), top + QFontMetrics(pathFont).height() - 1));
        RecentItemPaint::DrawFilterRuns(*P, pathArea, entry, FForm->FFileFilter, pathFont, dim, highlight, selected, Qt::TextExpandTabs);
        P->restore();
    }

private:
    TQvWebForm* FForm;
    bool FCheckBoxes;
};

namespace {

// One entry of the help menus. Name becomes the action's object name, by which BuildToolbar picks
// what the entry does and HelpItem finds it again; a new row needs a branch in BuildToolbar or its
// entry does nothing. Key is the text's number in the language section Home, and Caption is used
// where that has no text.
struct THelpItemDef {
    int Menu;  // 0 Tutorials, 1 Help Topics, 2 Support
    const char* Name;
    const char* Key;
    const char* Caption;
    bool SeparatorBefore;
};
// The order of the rows is the order within each menu.
const THelpItemDef kHelpItems[] = {
    {0, "mtRegExp", "014", "Regular Expressions", false},
    {0, "mtPerlRegEx", "015", "Perl RegEx", false},
    {0, "mtUnicode", "016", "Unicode", false},
    {0, "mtUnicodeArticle", "017", "Unicode Article", false},
    {0, "mtW3", "018", "Web Tutorials", false},
    {0, "mtProgramming", "019", "Programming", false},
    {1, "mhSyntax", "020", "Syntax Files", false},
    {1, "mhLanguage", "021", "Language Files", false},
    {1, "mhEncodings", "022", "Convert Encodings", false},
    {1, "mhFileEncodings", "023", "Convert file encodings", false},
    {1, "mhSort", "024", "Advanced Sort", false},
    {1, "mhShortcuts", "025", "Keyboard Shortcuts", true},
    {1, "mhCommand", "026", "Command line", false},
    {1, "mhHelp", "027", "Content", true},
    {2, "msHome", "009", "Home Site", false},
    {2, "msForum", "010", "Forum", false},
    {2, "mhBug", "011", "Send bug report", false},
    {2, "msEMail", "012", "E-Mail", false},
    {2, "msUpdates", "013", "Check for Updates", true},
};

// Indexed by THelpItemDef::Menu; these captions stand until SetLanguage replaces them.
const char* const kHelpButtonCaptions[3] = {"Tutorials", "Help Topics", "Support"};

}  // namespace

// The order matters: the toolbar and the pages must exist before the help toolbar's visibility is
// set, and BuildPages makes the pager that is then put into the splitter. The lists stay empty
// here; HomePageInit and showEvent bring in the data.
TQvWebForm::TQvWebForm(TWebFormHost Host, QWidget* Parent) : QWidget(Parent), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("QvWebForm"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolbar();
    layout->addWidget(RzToolbar1);

    RzSplitter1 = new QSplitter(Qt::Horizontal, this);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    RzSplitter1->setChildrenCollapsible(false);
    auto* splitHost = new QWidget(this);
    auto* splitLayout = new QVBoxLayout(splitHost);
    splitLayout->setContentsMargins(12, 5, 12, 12);
    splitLayout->addWidget(RzSplitter1);
    layout->addWidget(splitHost, 1);

    auto* left = new QWidget(RzSplitter1);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("New"), left);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedHeight(28);
    QFont lf = Label1->font();
    lf.setBold(true);
    Label1->setFont(lf);
    ElTree1 = new QTreeWidget(left);
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setHeaderHidden(true);
    ElTree1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ElTree1->setExpandsOnDoubleClick(false);
    leftLayout->addWidget(Label1);
    leftLayout->addWidget(ElTree1, 1);
    connect(ElTree1, &QTreeWidget::itemDoubleClicked, this, [this] { NewTreeActivated(); });
    // Stores the image number beside the icon, so that the two handlers below can tell a group's
    // state even when the host supplies no pictures.
    auto image = [this](QTreeWidgetItem* I, int Index) {
        I->setData(0, Qt::UserRole, Index);
        if (FHost.ToolbarImage) I->setIcon(0, FHost.ToolbarImage(Index));
    };
    connect(ElTree1, &QTreeWidget::itemExpanded, this, [image](QTreeWidgetItem* I) {
        if (I->data(0, Qt::UserRole).toInt() == kImageCollapsed) image(I, kImageExpanded);
    });
    connect(ElTree1, &QTreeWidget::itemCollapsed, this, [image](QTreeWidgetItem* I) {
        if (I->data(0, Qt::UserRole).toInt() == kImageExpanded) image(I, kImageCollapsed);
    });
    ElTree1->installEventFilter(this);

    BuildPages();
    RzSplitter1->addWidget(left);
    RzSplitter1->addWidget(scToolPager1);
    RzSplitter1->setStretchFactor(0, 24);
    RzSplitter1->setStretchFactor(1, 76);

    PageChangeTimer = new QTimer(this);
    PageChangeTimer->setObjectName(QStringLiteral("PageChangeTimer"));
    PageChangeTimer->setSingleShot(true);
    PageChangeTimer->setInterval(30);
    // Runs 30 ms after the last PageChanged, since a restart of the single-shot timer puts it off.
    // Several quick tab changes thus end in one selection and one change of focus, on the tab
    // finally shown. On the Files tab the current row is marked too, so that Enter has something
    // to open.
    connect(PageChangeTimer, &QTimer::timeout, this, [this] {
        const int page = scToolPager1->currentIndex();
        QListWidget* lists[3] = {lbRecentFile, lbRecentProject, lbRecentSessions};
        if (page < 0 || page > 2) return;
        if (lists[page]->count() > 0) MarkCurrent(lists[page], page == 0);
        FocusFilter();
    });
    ShowHelpToolbar(!FHost.Settings || FHost.Settings->ReadBool(QStringLiteral("Customize"), QStringLiteral("ShowHelpToolbar"), true));
}

TQvWebForm::~TQvWebForm() = default;

QString TQvWebForm::T(const QString& Section, const QString& Key, const QString& Default) const {
    return FHost.Text ? FHost.Text(Section, Key, Default) : Default;
}

// Tells which of the two recent-file lists the page works on: true for the opened files, false for
// the recently closed ones. Without settings it is the opened files. The check box
// cbRecentlyClosed shows and writes the opposite value.
bool TQvWebForm::Opened() const {
    return !FHost.Settings || FHost.Settings->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), true);
}

void TQvWebForm::BuildToolbar() {
    RzToolbar1 = new QToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Pointers to the members, so that one loop can make the buttons and fill them in; index i is
    // also the menu number used in kHelpItems.
    QToolButton** buttons[3] = {&RzToolButton1, &RzToolButton2, &RzToolButton3};
    QMenu* menus[3];
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(RzToolbar1);
        b->setObjectName(QStringLiteral("RzToolButton%1").arg(i + 1));
        b->setText(QString::fromLatin1(kHelpButtonCaptions[i]));
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        menus[i] = new QMenu(b);
        menus[i]->setObjectName(QStringLiteral("RzToolButton%1Menu").arg(i + 1));
        b->setMenu(menus[i]);
        // A tool bar shows and hides an added widget through the action returned here, not through
        // the widget's own setVisible. UpdateSupportItems needs that action for the Support
        // button.
        QAction* place = RzToolbar1->addWidget(b);
        if (i == 2) FSupportButtonAction = place;
        *buttons[i] = b;
    }
    auto setting = [this](const char* Key, const char* Default) { return HomeSetting(Key, Default); };
    // Takes the method and not its result, so the address is read at the click and a setting
    // changed in the meantime counts.
    auto link = [this](QString (TQvWebForm::*Address)() const) {
        return [this, Address] {
            const QString url = (this->*Address)();
            if (!url.isEmpty() && FHost.OpenLink) FHost.OpenLink(url);
        };
    };
    auto help = [this](const char* Topic, int Context) {
        return [this, Topic, Context] { if (FHost.ShowHelp) FHost.ShowHelp(QString::fromLatin1(Topic), Context); };
    };
    // Holds a pointer to the function inside FHost and looks at it at the click. An empty function
    // makes the entry do nothing, and one assigned later is still found.
    auto call = [](const std::function<void()>* F) { return [F] { if (*F) (*F)(); }; };
    // A tutorial: the address the settings name for it, else the page of the shipped manual.
    auto local = [this, setting](const char* Key, const char* Topic) {
        // Key and Topic are kept as bare pointers, which is enough because the callers below pass
        // string literals. Only string literals, or text that outlives the form, may be passed.
        return [this, setting, Key, Topic] {
            const QString url = setting(Key, "");
            if (!url.isEmpty() && FHost.OpenLink) FHost.OpenLink(url);
            else if (FHost.ShowHelp) FHost.ShowHelp(QString::fromLatin1(Topic), 0);
        };
    };
    for (const THelpItemDef& d : kHelpItems) {
        if (d.SeparatorBefore) menus[d.Menu]->addSeparator();
        QAction* a = menus[d.Menu]->addAction(QString::fromLatin1(d.Caption));
        a->setObjectName(QLatin1String(d.Name));
        FHelpItems << a;
        const QString name = QLatin1String(d.Name);
        std::function<void()> run;
        if (name == u"mtRegExp") run = help("?Quickreference.html", 93);
        else if (name == u"mtPerlRegEx") run = local("PerlRegExLink", "quickreference.htm");
        else if (name == u"mtUnicode") run = help("unicode.htm", 0);
        else if (name == u"mtUnicodeArticle") run = local("UnicodeArticleLink", "unicode.htm");
        else if (name == u"mtW3") run = local("TutorialsLink", "getting-started.htm");
        else if (name == u"mtProgramming") run = local("ProgrammingLink", "language-servers-and-projects.htm");
        else if (name == u"mhSyntax") run = help("?Handlesyntaxfiles.html", 38);
        else if (name == u"mhLanguage") run = help("?Handlelanguagefile.html", 37);
        else if (name == u"mhEncodings") run = help("?Converttexttoadifferentcharacter.html", 39);
        else if (name == u"mhFileEncodings") run = help("?Convertfileencodings.html", 40);
        else if (name == u"mhSort") run = help("?Advancedsort.html", 41);
        else if (name == u"mhShortcuts") run = call(&FHost.HelpKeys);
        else if (name == u"mhCommand") run = help("?Commandline.html", 34);
        else if (name == u"mhHelp") run = call(&FHost.HelpContents);
        else if (name == u"msHome") run = link(&TQvWebForm::HomeSiteAddress);
        else if (name == u"msForum") run = link(&TQvWebForm::ForumAddress);
        else if (name == u"mhBug") run = call(&FHost.BugReport);
        else if (name == u"msEMail")
            run = [this] {
                // The address is asked for again at the click, and an empty one sends nothing,
                // even though UpdateSupportItems hides the entry in that case.
                const QString to = FHost.SupportAddress ? FHost.SupportAddress() : QString();
                if (FHost.SendMail && !to.isEmpty())
                    FHost.SendMail(QStringLiteral("Qv Quillon v") + StartPageRanking::VersionText(FHost.BuildText), QString(), to);
            };
        else if (name == u"msUpdates") run = call(&FHost.CheckForUpdates);
        // run is copied into the connection, since the local one ends with this turn of the loop.
        connect(a, &QAction::triggered, this, [run] { if (run) run(); });
    }
    // A mail to nobody would only open an empty message.
    connect(menus[2], &QMenu::aboutToShow, this, [this] { UpdateSupportItems(); });
    // Also needed once at the start: aboutToShow cannot come from a Support button that should
    // have been hidden, and the other menus have entries to hide as well.
    UpdateSupportItems();
}

// Decides which help entries are offered from what the host and the settings supply now. The
// single entries are settled first, because the Support button's own visibility is then worked out
// from theirs. SetLanguage calls this after it has set the captions anew.
void TQvWebForm::UpdateSupportItems() {
    const bool mail = FHost.SupportAddress && !FHost.SupportAddress().isEmpty();
    for (const char* n : {"mhBug", "msEMail"})
        if (QAction* a = HelpItem(QLatin1String(n))) a->setVisible(mail);
    // The entries that open a web page say which site, as the Help menu's do.
    // They are offered only where the settings name a site.
    for (const auto& [item, address] : {std::pair{"msHome", HomeSiteAddress()}, std::pair{"msForum", ForumAddress()},
                                        std::pair{"msUpdates", UpdateCheck::UpdateServer(FHost.Settings)}})
        if (QAction* a = HelpItem(QLatin1String(item))) {
            a->setText(TextNamingSite(a->text(), address));
            a->setVisible(!address.trimmed().isEmpty());
        }
    // Without a site, a mail address or an update server the Support button would open an empty menu: it goes.
    bool offers = false;
    // One visible entry is enough. With a mail address but no site and no update server, for
    // example, the button stays for the bug report and the mail entry.
    for (const char* n : {"msHome", "msForum", "mhBug", "msEMail", "msUpdates"})
        if (QAction* a = HelpItem(QLatin1String(n)); a && a->isVisible()) offers = true;
    if (FSupportButtonAction) FSupportButtonAction->setVisible(offers);
    // The article entries open the same manual page as the entries above them unless the settings name a page of
    // their own.
    for (const auto& [item, key] : {std::pair{"mtPerlRegEx", "PerlRegExLink"}, std::pair{"mtUnicodeArticle", "UnicodeArticleLink"}})
        if (QAction* a = HelpItem(QLatin1String(item))) a->setVisible(!HomeSetting(key, "").trimmed().isEmpty());
}

QString TQvWebForm::HomeSetting(const char* Key, const char* Default) const {
    return FHost.Settings ? FHost.Settings->ReadString(QStringLiteral("Home"), QLatin1String(Key), QLatin1String(Default))
                          : QString::fromLatin1(Default);
}

// No site is built in: a deployment names its own.
QString TQvWebForm::HomeSiteAddress() const { return HomeSetting("HomeSiteLink", "").trimmed(); }
QString TQvWebForm::ForumAddress() const { return HomeSetting("ForumLink", "").trimmed(); }

// Finds a help entry by its object name, the Name column of kHelpItems. An unknown name gives
// null, which the callers test for.
QAction* TQvWebForm::HelpItem(const QString& Name) const {
    for (QAction* a : FHelpItems)
        if (a->objectName() == Name) return a;
    return nullptr;
}

// Makes the three tabs in one loop. The order 0 Files, 1 Project, 2 Sessions is relied on all
// through the form: by the timer, FilterChanged, FocusFilter, UpdatePopup and the Left and Right
// keys. A tab moved or added here has to be followed up there.
void TQvWebForm::BuildPages() {
    scToolPager1 = new QTabWidget(this);
    scToolPager1->setObjectName(QStringLiteral("scToolPager1"));
    scToolPager1->setDocumentMode(true);
    QLineEdit** boxes[3] = {&txtFileSearch, &txtProjectSearch, &txtSessionSearch};
    QPushButton** opens[3] = {&btnOpenFiles, &btnOpenProj, &btnOpenSession};
    QListWidget** lists[3] = {&lbRecentFile, &lbRecentProject, &lbRecentSessions};
    const char* boxNames[3] = {"txtFileSearch", "txtProjectSearch", "txtSessionSearch"};
    const char* openNames[3] = {"btnOpenFiles", "btnOpenProj", "btnOpenSession"};
    const char* listNames[3] = {"lbRecentFile", "lbRecentProject", "lbRecentSessions"};
    const char* pageCaptions[3] = {"Files", "Project", "Sessions"};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(scToolPager1);
        page->setObjectName(QStringLiteral("scToolPagerPage%1").arg(i + 1));
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(8, 8, 8, 8);
        auto* strip = new QHBoxLayout;
        auto* box = new QLineEdit(page);
        box->setObjectName(QLatin1String(boxNames[i]));
        box->setPlaceholderText(QStringLiteral("Search"));
        box->setClearButtonEnabled(true);
        auto* open = new QPushButton(QStringLiteral("Open"), page);
        open->setObjectName(QLatin1String(openNames[i]));
        open->setAutoDefault(false);
        strip->addWidget(box, 1);
        strip->addWidget(open);
        if (i == 0) {
            cbRecentlyClosed = new QCheckBox(QStringLiteral("Recently closed"), page);
            cbRecentlyClosed->setObjectName(QStringLiteral("cbRecentlyClosed"));
            strip->addWidget(cbRecentlyClosed);
            // clicked comes from the user and not from setChecked, so showEvent can set the box
            // without the setting being written back.
            connect(cbRecentlyClosed, &QCheckBox::clicked, this, [this] { cbRecentlyClosedClick(true); });
        }
        v->addLayout(strip);
        auto* list = new QListWidget(page);
        list->setObjectName(QLatin1String(listNames[i]));
        // Several files can be taken at once, but one project or session, since their open and
        // remove methods look at the current item alone.
        list->setSelectionMode(i == 0 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        list->setItemDelegate(new TRecentItemDelegate(this, i == 0));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // A list receives keys itself but mouse events through its viewport, so the filter has to
        // sit on both.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        box->installEventFilter(this);
        v->addWidget(list, 1);
        scToolPager1->addTab(page, QString::fromLatin1(pageCaptions[i]));
        *boxes[i] = box;
        *opens[i] = open;
        *lists[i] = list;
        // i is captured by value: each box reports its own page number.
        connect(box, &QLineEdit::textChanged, this, [this, i] { FilterChanged(i); });
    }
    connect(btnOpenFiles, &QPushButton::clicked, this, [this] { OpenMarkedFiles(); });
    connect(btnOpenProj, &QPushButton::clicked, this, [this] { OpenSelectedProject(); });
    connect(btnOpenSession, &QPushButton::clicked, this, [this] { OpenSelectedSession(); });
    connect(lbRecentFile, &QListWidget::itemDoubleClicked, this, [this] { OpenMarkedFiles(); });
    connect(lbRecentProject, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedProject(); });
    connect(lbRecentSessions, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedSession(); });
    // Connected after the tabs are in, because adding the first tab already changes the current
    // index, and PageChanged would then use PageChangeTimer before the constructor has made it.
    connect(scToolPager1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

    ElPopupRecentFiles = new QMenu(this);
    mRecentFilesOpen = ElPopupRecentFiles->addAction(QStringLiteral("Open"), this, [this] { OpenMarkedFiles(); });
    mRecentFilesOpenBinary = ElPopupRecentFiles->addAction(QStringLiteral("Open as binary"), this, [this] { OpenMarkedFiles(true); });
    mRecentFilesRemove = ElPopupRecentFiles->addAction(QStringLiteral("Remove"), this, [this] { RemoveFiles(); });
    mRecentFilesClear = ElPopupRecentFiles->addAction(QStringLiteral("Clear"), this, [this] { ClearFiles(); });
    ElPopupRecentProjects = new QMenu(this);
    mRecentProjectsOpen = ElPopupRecentProjects->addAction(QStringLiteral("Open"), this, [this] { OpenSelectedProject(); });
    mRecentProjectsRemove = ElPopupRecentProjects->addAction(QStringLiteral("Remove"), this, [this] { RemoveProject(); });
    mRecentProjectsClear = ElPopupRecentProjects->addAction(QStringLiteral("Clear"), this, [this] { ClearProjects(); });
    ElPopupRecentSessions = new QMenu(this);
    mRecentSessionsOpen = ElPopupRecentSessions->addAction(QStringLiteral("Open"), this, [this] { OpenSelectedSession(); });
    mRecentSessionsRemove = ElPopupRecentSessions->addAction(QStringLiteral("Remove"), this, [this] { RemoveSession(); });
    mRecentSessionsClear = ElPopupRecentSessions->addAction(QStringLiteral("Clear"), this, [this] { ClearSessions(); });
    connect(lbRecentFile, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { OpenPopup(lbRecentFile, ElPopupRecentFiles, At); });
    connect(lbRecentProject, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { OpenPopup(lbRecentProject, ElPopupRecentProjects, At); });
    connect(lbRecentSessions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { OpenPopup(lbRecentSessions, ElPopupRecentSessions, At); });
}

// Sets the menu entries to what the commands can do. Open and Remove on the Project and Sessions
// pages use the same test as the methods behind them, a current item that is also selected. The
// Files page asks only for rows. Clear is left as it is.
void TQvWebForm::UpdatePopup(int Page) {
    if (Page == 0) {
        mRecentFilesOpen->setEnabled(lbRecentFile->count() > 0);
        mRecentFilesRemove->setEnabled(lbRecentFile->count() > 0);
    } else if (Page == 1) {
        const bool any = lbRecentProject->currentItem() && lbRecentProject->currentItem()->isSelected();
        mRecentProjectsOpen->setEnabled(any);
        mRecentProjectsRemove->setEnabled(any);
    } else {
        const bool any = lbRecentSessions->currentItem() && lbRecentSessions->currentItem()->isSelected();
        mRecentSessionsOpen->setEnabled(any);
        mRecentSessionsRemove->setEnabled(any);
    }
}

void TQvWebForm::OpenPopup(QListWidget* List, QMenu* Menu, const QPoint& At) {
    UpdatePopup(List == lbRecentFile ? 0 : List == lbRecentProject ? 1 : 2);
    // For a list the position arrives in the viewport's coordinates, so it is the viewport that
    // maps it to the screen.
    Menu->popup(List->viewport()->mapToGlobal(At));
}

// ---- filling

void TQvWebForm::HomePageInit() {
    // While a theme change is under way or the form is closing, the lists stay as they are.
    if (IsThemeChanging() || IsClosing()) return;
    LoadFileList();
    const QStringList projects = FHost.RecentProjects ? FHost.RecentProjects() : QStringList();
    // The host's list may hold other files too; only what IsProjectFile accepts is kept, and
    // filtering and removing work on this reduced copy.
    FProjectList.clear();
    FProjectList.reserve(projects.size() + 16);
    for (const QString& p : projects)
        if (StartPageRanking::IsProjectFile(p)) FProjectList << p;
    // Fills the list of the tab in front; the other two are filled when their tab is turned to.
    PageChanged();
    FillNewList();
}

// Renews the unfiltered copy in FFileList and leaves the list on screen alone. A caller that wants
// the change seen must call UpdateFileList afterwards, as cbRecentlyClosedClick does.
void TQvWebForm::LoadFileList() {
    if (IsClosing()) return;
    const QStringList files = FHost.RecentFiles ? FHost.RecentFiles(Opened()) : QStringList();
    FFileList.clear();
    FFileList.reserve(files.size() + 16);
    FFileList << files;
}

namespace {

// Replaces a list's rows. Clearing drops the marks, the selection and the current row, so a caller
// that needs a row picked calls MarkCurrent afterwards. The item's text is the whole entry, which
// the open and remove methods read back; the delegate shortens it only for display.
void FillList(QListWidget* List, const QStringList& Entries, bool Marks) {
    List->setUpdatesEnabled(false);
    List->clear();
    for (const QString& e : Entries) {
        // Given the list as its parent, the item adds itself to the end and belongs to the list.
        auto* item = new QListWidgetItem(e, List);
        if (Marks) item->setData(RecentItemPaint::MarkRole, false);
        item->setToolTip(e);
    }
    List->setUpdatesEnabled(true);
}

}  // namespace

void TQvWebForm::UpdateFileList() {
    if (IsClosing()) return;
    FillList(lbRecentFile, StartPageRanking::Rank(FFileFilter, FFileList, TPage::Files), true);
}

void TQvWebForm::UpdateProjectList() {
    FillList(lbRecentProject, StartPageRanking::Rank(FProjectFilter, FProjectList, TPage::Project), false);
}

void TQvWebForm::UpdateSessionList() {
    if (IsThemeChanging()) return;
    if (!FSessions) UpdateSessions();  // reads the file and fills the list
    else FillSessionList();
}

// Opens the sessions file afresh and refills the list. The old object goes first, so that without
// a data folder FSessions is null and the list comes out empty. A pointer obtained earlier from
// FSessions is no longer valid after this.
void TQvWebForm::UpdateSessions() {
    FSessions.reset();
    if (!FHost.DataFolder.isEmpty()) FSessions = Sessions::OpenSessionsFile(Sessions::SessionsFileName(FHost.DataFolder));
    if (lbRecentSessions) FillSessionList();
}

void TQvWebForm::FillSessionList() {
    FSessionList = FSessions ? Sessions::SessionNames(*FSessions) : QStringList();
    FillList(lbRecentSessions, StartPageRanking::Rank(FSessionFilter, FSessionList, TPage::Sessions), false);
}

// Refills the tab in front from the lists in memory, with that tab's filter, and leaves the choice
// of a row and the focus to the timer.
void TQvWebForm::PageChanged() {
    switch (scToolPager1->currentIndex()) {
    case 2: UpdateSessionList(); break;
    case 1: UpdateProjectList(); break;
    default: UpdateFileList(); break;
    }
    PageChangeTimer->start();
}

void TQvWebForm::FocusFilter() {
    // Without this test a refill in the background would take the keyboard from whatever the user
    // is typing in. If the host gives no HomeShowing function, the focus is left alone.
    if (!(FHost.HomeShowing && FHost.HomeShowing())) return;
    QLineEdit* boxes[3] = {txtFileSearch, txtProjectSearch, txtSessionSearch};
    const int page = scToolPager1->currentIndex();
    if (page >= 0 && page < 3) boxes[page]->setFocus();
}

// Leaves exactly one row selected: the current one, or the first when there is none, as after a
// refill. With Mark the row also gets its check mark, which makes sense for the Files list alone,
// because SetChecked writes to that list.
void TQvWebForm::MarkCurrent(QListWidget* List, bool Mark) {
    if (List->count() == 0) return;
    // NoUpdate moves the current row without touching the selection, which is set by the lines
    // that follow.
    if (List->currentRow() < 0) List->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    List->clearSelection();
    if (QListWidgetItem* item = List->currentItem()) {
        item->setSelected(true);
        if (Mark) SetChecked(List->currentRow(), true);
    }
}

// Runs on each change of a filter box, also when the code clears one. The refill must come before
// MarkCurrent, since it drops marks and selection; afterwards the first match is picked, so that
// Enter opens it at once.
void TQvWebForm::FilterChanged(int Page) {
    if (Page == 0) {
        FFileFilter = txtFileSearch->text();
        UpdateFileList();
        MarkCurrent(lbRecentFile, true);
        // The start of a later Shift click follows the new current row; an empty list gives -1,
        // which max turns into 0.
        FRecentFileIndex = std::max(0, lbRecentFile->currentRow());
    } else if (Page == 1) {
        FProjectFilter = txtProjectSearch->text();
        UpdateProjectList();
        MarkCurrent(lbRecentProject, false);
    } else {
        FSessionFilter = txtSessionSearch->text();
        UpdateSessionList();
        MarkCurrent(lbRecentSessions, false);
    }
    // The Files filter's bold characters show on all three lists.
    lbRecentProject->viewport()->update();
    lbRecentSessions->viewport()->update();
    FocusFilter();
}

// Rebuilds the New tree: the entry for an empty document, four fixed groups, then one group per
// syntax of the settings with its extensions and template files. The first entry must stay on top,
// because NewTreeActivated knows it by its place. Open groups are noted before the tree is cleared
// and opened again at the end.
void TQvWebForm::FillNewList() {
    if (IsThemeChanging()) return;
    // The open groups stay open, known by their template key or syntax name (their captions follow the language).
    constexpr int KeyRole = Qt::UserRole + 1;
    QStringList expanded;
    for (int i = 0; i < ElTree1->topLevelItemCount(); ++i)
        if (ElTree1->topLevelItem(i)->isExpanded()) expanded << ElTree1->topLevelItem(i)->data(0, KeyRole).toString();
    ElTree1->setUpdatesEnabled(false);
    ElTree1->clear();
    auto add = [this](QTreeWidgetItem* Parent, const QString& Text, int Image) {
        auto* item = Parent ? new QTreeWidgetItem(Parent, {Text}) : new QTreeWidgetItem(ElTree1, {Text});
        item->setData(0, Qt::UserRole, Image);
        if (FHost.ToolbarImage) item->setIcon(0, FHost.ToolbarImage(Image));
        return item;
    };
    // Kept so that SetLanguage can tell whether the captions have changed since this fill.
    FNewListTexts = NewListTexts();
    add(nullptr, T(QStringLiteral("Misc"), QStringLiteral("384"), QStringLiteral("New document...")), 0);
    const struct {
        const char* Key;
        const char* Caption;
        QStringList Children;
    } groups[] = {{"0001", "Text file", {QStringLiteral(".txt")}},
                  {"0002", "Ascii", {QStringLiteral(".nfo"), QStringLiteral(".diz")}},
                  {"0003", "Syntax file", {QStringLiteral(".syx")}},
                  {"0004", "Language file", {QStringLiteral(".ini")}}};
    for (const auto& g : groups) {
        QTreeWidgetItem* group = add(nullptr, T(QStringLiteral("Templates"), QLatin1String(g.Key), QLatin1String(g.Caption)), kImageCollapsed);
        // The key does not change with the language, unlike the caption, so an open group is found
        // again after a language switch.
        group->setData(0, KeyRole, QLatin1String(g.Key));
        for (const QString& c : g.Children) add(group, c, 0);
    }
    if (FHost.Settings) {
        QStringList names = FHost.Settings->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()).split(u'|');
        // Empty names sort to the front, so removing them from there catches them all: "b||A"
        // becomes "", "A", "b" and then "A", "b". An empty setting splits into one empty name and
        // leaves no syntax group.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        while (!names.isEmpty() && names.first().isEmpty()) names.removeFirst();
        const bool templates = FHost.Settings->ReadBool(QStringLiteral("Customize"), QStringLiteral("AddTemplates"), true);
        for (const QString& name : names) {
            const QString caption = FHost.SyntaxCaption ? FHost.SyntaxCaption(name) : name;
            // An empty caption from the host keeps the syntax out of the tree.
            if (caption.isEmpty()) continue;
            QTreeWidgetItem* group = add(nullptr, caption, kImageCollapsed);
            group->setData(0, KeyRole, name);
            for (const QString& e : StartPageRanking::ExtChildren(FHost.Settings->ReadString(name, QStringLiteral("Ext"), QString())))
                add(group, e, 0);
            // A name with a slash would lead into a deeper folder than Templates/name, so such a
            // syntax gets no template files, though its extensions are still listed.
            if (templates && !FHost.DataFolder.isEmpty() && !name.contains(u'/')) {
                const QDir dir(FHost.DataFolder + QStringLiteral("/Templates/") + name);
                for (const QString& f : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
                    if (!f.startsWith(QLatin1String("Empty."))) add(group, f, 0);
            }
        }
    }
    // Done last, when the groups have their children and image numbers: opening a group sends
    // itemExpanded, whose handler changes the picture from 84 to 85.
    for (int i = 0; i < ElTree1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ElTree1->topLevelItem(i);
        const QString key = item->data(0, KeyRole).toString();
        if (!key.isEmpty() && expanded.contains(key)) item->setExpanded(true);
    }
    ElTree1->setUpdatesEnabled(true);
}

// Joins the captions that depend on the language into one text, which SetLanguage compares with
// the one kept at the last fill. Extensions and template files are not part of it, so a change in
// those alone does not cause a refill there.
QString TQvWebForm::NewListTexts() const {
    QStringList texts{T(QStringLiteral("Misc"), QStringLiteral("384"), QString())};
    for (const char* key : {"0001", "0002", "0003", "0004"}) texts << T(QStringLiteral("Templates"), QLatin1String(key), QString());
    if (FHost.Settings && FHost.SyntaxCaption)
        for (const QString& name : FHost.Settings->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()).split(u'|'))
            if (!name.isEmpty()) texts << FHost.SyntaxCaption(name);
    return texts.join(u'\n');
}

// Acts on the selected items. If the top entry is among them, one empty document is made and the
// rest is ignored. Otherwise each selected child makes a document of its group's syntax; a
// selected group does nothing by itself.
void TQvWebForm::NewTreeActivated() {
    const QList<QTreeWidgetItem*> selected = ElTree1->selectedItems();
    if (selected.isEmpty()) return;
    if (selected.contains(ElTree1->topLevelItem(0))) {
        if (FHost.NewDocument) FHost.NewDocument();
        return;
    }
    for (QTreeWidgetItem* item : selected) {
        if (!item->parent()) continue;
        const QString caption = item->parent()->text(0);
        // The tree shows captions while NewFromTree wants the syntax, so the group's caption is
        // translated back. Without a host function for this the caption serves as the name.
        const QString syntax = FHost.SyntaxFromCaption ? FHost.SyntaxFromCaption(caption) : caption;
        if (FHost.NewFromTree) FHost.NewFromTree(syntax, item->text(0));
    }
}

// ---- marks

bool TQvWebForm::Checked(int Index) const {
    // item() gives null for a row out of range, which reads as not marked; SetChecked ignores such
    // a row in the same way.
    const QListWidgetItem* item = lbRecentFile->item(Index);
    return item && item->data(RecentItemPaint::MarkRole).toBool();
}

void TQvWebForm::SetChecked(int Index, bool Value) {
    if (QListWidgetItem* item = lbRecentFile->item(Index)) item->setData(RecentItemPaint::MarkRole, Value);
}

void TQvWebForm::CheckAll(bool Value) {
    // Held back so that a long list is repainted once and not after each row.
    lbRecentFile->setUpdatesEnabled(false);
    for (int i = 0; i < lbRecentFile->count(); ++i) lbRecentFile->item(i)->setData(RecentItemPaint::MarkRole, Value);
    lbRecentFile->setUpdatesEnabled(true);
}

// Collects the marked entries from top to bottom. Marks live in the list's items, so a file
// filtered out of the list is not included, whatever its mark was before.
QStringList TQvWebForm::MarkedFiles() const {
    QStringList out;
    for (int i = 0; i < lbRecentFile->count(); ++i)
        if (Checked(i)) out << lbRecentFile->item(i)->text();
    return out;
}

int TQvWebForm::CheckSize() const { return RecentItemPaint::CheckSide(this); }

// The check box's place in a row, centred in height. A row at 0,0 with a height of 40 and a box
// side of 16 leaves a work area 36 high from 2, so the box lies at x 4 and y 2 + (36 - 16) / 2 =
// 12.
QRect TQvWebForm::CheckRect(const QRect& Row) const {
    const int c = CheckSize();
    const QRect work = Row.adjusted(2, 2, -2, -2);
    return QRect(work.left() + 2, work.top() + (work.height() - c) / 2, c, c);
}

// ---- opening

void TQvWebForm::OpenMarkedFiles(bool Hex) {
    // OpenOrder decides the sequence. The texts are copied here, so refills of the list during the
    // opening do not disturb the loop.
    const QStringList lines = StartPageRanking::OpenOrder(MarkedFiles());
    if (lines.isEmpty()) return;
    // Tells the host that a group of files is coming and whether they open as binary. The matching
    // call with false must follow on every path, so an exception ends the group too before it is
    // passed on.
    if (FHost.Bulk) FHost.Bulk(true, Hex);
    try {
        // What stands up to the first '=' is dropped and later ones stay: "3=/a/b=c.txt" opens
        // /a/b=c.txt. A line without '=' is used whole, since indexOf gives -1 and mid starts at
        // 0.
        for (const QString& line : lines) StartPageRanking::OpenEntry(FHost, line.mid(line.indexOf(u'=') + 1));
    } catch (...) {
        if (FHost.Bulk) FHost.Bulk(false, Hex);
        throw;
    }
    if (FHost.Bulk) FHost.Bulk(false, Hex);
    // Clearing a box that holds text runs FilterChanged, which refills its list and picks the
    // first row. If the box is already empty nothing is sent, and the marks stay.
    txtFileSearch->clear();
    txtProjectSearch->clear();
    FRecentFileIndex = std::max(0, lbRecentFile->currentRow());
}

void TQvWebForm::OpenSelectedProject() {
    QListWidgetItem* item = lbRecentProject->currentItem();
    // The current item alone is not enough: after a right click beside the rows there is a current
    // item but no selection, and nothing may open.
    if (!item || !item->isSelected()) return;
    if (FHost.OpenProject) FHost.OpenProject(item->text());
    txtProjectSearch->clear();
    txtFileSearch->clear();
}

void TQvWebForm::OpenSelectedSession() {
    QListWidgetItem* item = lbRecentSessions->currentItem();
    if (!item || !item->isSelected()) return;
    // The host gets the sessions file along with the name. Without a data folder the pointer is
    // still null after this, and OpenSession is called all the same. The object stays the form's
    // own, and the next UpdateSessions replaces it.
    if (!FSessions) UpdateSessions();
    if (FHost.OpenSession) FHost.OpenSession(item->text(), FSessions.get());
}

// ---- removing and clearing (written at once by the lists' owners; never asked)

void TQvWebForm::RemoveFiles() {
    // Removes the rows that are selected or marked, from the recent list in use, opened or closed.
    // The host is told of each one and FFileList follows; the rows themselves stay until
    // UpdateFileList, so the row numbers hold during the loop.
    const bool opened = Opened();
    for (int i = lbRecentFile->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = lbRecentFile->item(i);
        if (!item->isSelected() && !Checked(i)) continue;
        const QString path = item->text();
        const auto at = std::find_if(FFileList.begin(), FFileList.end(),
                                     [&](const QString& s) { return s.compare(path, Qt::CaseInsensitive) == 0; });
        // A row with no counterpart in FFileList is passed over, and the host is not told.
        if (at == FFileList.end()) continue;
        if (FHost.RemoveRecentFile) FHost.RemoveRecentFile(opened, *at);
        FFileList.erase(at);
    }
    UpdateFileList();
}

// Empties the whole list in use, including entries the filter currently hides. The other of the
// two recent-file lists is not affected.
void TQvWebForm::ClearFiles() {
    if (FHost.ClearRecentFiles) FHost.ClearRecentFiles(Opened());
    FFileList.clear();
    lbRecentFile->clear();
}

void TQvWebForm::RemoveProject() {
    QListWidgetItem* item = lbRecentProject->currentItem();
    if (!item || !item->isSelected()) return;
    const QString path = item->text();
    if (!FProjectList.contains(path)) return;
    if (FHost.RemoveRecentProject) FHost.RemoveRecentProject(path);
    // The copy must follow the host's list, or the refill below would bring the entry back.
    FProjectList.removeAll(path);
    UpdateProjectList();
}

void TQvWebForm::ClearProjects() {
    if (FHost.ClearRecentProjects) FHost.ClearRecentProjects();
    FProjectList.clear();
    lbRecentProject->clear();
}

void TQvWebForm::RemoveSession() {
    QListWidgetItem* item = lbRecentSessions->currentItem();
    if (!item || !item->isSelected() || !FSessions) return;
    // A session is a section of the file, named like its row. UpdateFile writes the change at
    // once; the refill then reads the names from the object in memory, without opening the file
    // again.
    FSessions->EraseSection(item->text());
    FSessions->UpdateFile();
    UpdateSessionList();
}

void TQvWebForm::ClearSessions() {
    // The file may not have been opened yet; without a data folder it still is not, and there is
    // nothing to clear.
    if (!FSessions) UpdateSessions();
    if (!FSessions) return;
    // SessionNames returns a list of its own, so sections can be erased while it is walked. Only
    // the sections it names go.
    for (const QString& s : Sessions::SessionNames(*FSessions)) FSessions->EraseSection(s);
    FSessions->UpdateFile();
    FSessionList.clear();
    lbRecentSessions->clear();
}

// Switches the Files page between opened and recently closed files. The setting has to be written
// first, because LoadFileList asks Opened(), which reads it back. With FromUser false the page is
// refilled but MirrorRecentlyClosed is not called.
void TQvWebForm::cbRecentlyClosedClick(bool FromUser) {
    if (FHost.Settings)
        FHost.Settings->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), !cbRecentlyClosed->isChecked());
    if (FromUser && !IsClosing() && FHost.MirrorRecentlyClosed) FHost.MirrorRecentlyClosed(cbRecentlyClosed->isChecked());
    LoadFileList();
    UpdateFileList();
}

// ---- looks and texts

void TQvWebForm::ShowHelpToolbar(bool Visible) { RzToolbar1->setVisible(Visible); }

// Applies the settings and the theme to the finished page; showEvent calls it each time the page
// appears, so changes made meanwhile are taken up.
void TQvWebForm::SetCustomize() {
    ShowHelpToolbar(!FHost.Settings || FHost.Settings->ReadBool(QStringLiteral("Customize"), QStringLiteral("ShowHelpToolbar"), true));
    FollowPalette();
    UpdateItemHeights();
}

// The page is paper: the palette's base colour behind everything, the rest as the theme has it. Taken from the
// application's palette each time, so that a page made in a light theme does not keep its white in a dark one.
// Only the window colour is the page's own: every other role is inherited, so that a theme switch reaches the
// page (a palette of its own in every role kept the light one's white behind the dark one's white texts) and the
// inherited change tells it to take the new base colour.
void TQvWebForm::FollowPalette() {
    // Read from the parent, not from the page itself, whose Window colour has already been
    // replaced by an earlier call.
    const QPalette from = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own;
    // An empty mask marks every role as inherited; the setColor that follows marks Window alone as
    // the page's own.
    own.setResolveMask(0);
    own.setColor(QPalette::Window, from.color(QPalette::Base));
    // (An unchanged palette sends no change: the change it causes ends here.)
    setPalette(own);
}

void TQvWebForm::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::ApplicationPaletteChange || Event->type() == QEvent::PaletteChange) FollowPalette();
}

void TQvWebForm::SetLanguage() {
    // If the host says there is no language menu, the captions stay as they are. A host without
    // this function counts as having one.
    if (FHost.HasLanguageMenu && !FHost.HasLanguageMenu()) return;
    const QString home = QStringLiteral("Home");
    RzToolButton1->setText(T(home, QStringLiteral("001"), QStringLiteral("Tutorials")));
    RzToolButton2->setText(T(home, QStringLiteral("002"), QStringLiteral("Help Topics")));
    RzToolButton3->setText(T(home, QStringLiteral("003"), QStringLiteral("Support")));
    Label1->setText(T(home, QStringLiteral("004"), QStringLiteral("New")));
    scToolPager1->setTabText(0, T(home, QStringLiteral("006"), QStringLiteral("Files")));
    scToolPager1->setTabText(1, T(home, QStringLiteral("005"), QStringLiteral("Project")));
    scToolPager1->setTabText(2, T(home, QStringLiteral("028"), QStringLiteral("Sessions")));
    cbRecentlyClosed->setText(T(home, QStringLiteral("030"), QStringLiteral("Recently closed")));
    const QString open = T(QStringLiteral("Buttons"), QStringLiteral("145"), QStringLiteral("Open"));
    const QString remove = T(QStringLiteral("Buttons"), QStringLiteral("125"), QStringLiteral("Remove"));
    const QString clear = T(QStringLiteral("Misc"), QStringLiteral("130"), QStringLiteral("Clear"));
    for (QPushButton* b : {btnOpenFiles, btnOpenProj, btnOpenSession}) b->setText(open);
    for (QAction* a : {mRecentFilesOpen, mRecentProjectsOpen, mRecentSessionsOpen}) a->setText(open);
    for (QAction* a : {mRecentFilesRemove, mRecentProjectsRemove, mRecentSessionsRemove}) a->setText(remove);
    for (QAction* a : {mRecentFilesClear, mRecentProjectsClear, mRecentSessionsClear}) a->setText(clear);
    mRecentFilesOpenBinary->setText(T(home, QStringLiteral("029"), QStringLiteral("Open as binary")));
    const QString search = T(QStringLiteral("Hints"), QStringLiteral("422"), QStringLiteral("Search"));
    for (QLineEdit* e : {txtFileSearch, txtProjectSearch, txtSessionSearch}) e->setPlaceholderText(search);
    // This puts back the plain captions, without the site's name, and so UpdateSupportItems has to
    // come after it to add the names again.
    for (const THelpItemDef& d : kHelpItems)
        if (QAction* a = HelpItem(QLatin1String(d.Name))) a->setText(T(home, QLatin1String(d.Key), QLatin1String(d.Caption)));
    UpdateSupportItems();
    // The New tree's captions too, once it is filled and when they read otherwise now.
    if (ElTree1->topLevelItemCount() > 0 && NewListTexts() != FNewListTexts) FillNewList();
}

void TQvWebForm::UpdateItemHeights() {
    const int h = txtFileSearch->sizeHint().height() + 2;
    for (QPushButton* b : {btnOpenFiles, btnOpenProj, btnOpenSession}) b->setFixedHeight(h);
    // A new layout makes the lists ask the delegate for its row height again, which follows the
    // font.
    for (QListWidget* l : {lbRecentFile, lbRecentProject, lbRecentSessions}) l->doItemsLayout();
}

// Brings the page up to date each time it is shown: texts, looks, the check box, the sessions file
// and the tab chosen in the settings. While a theme change is under way none of this is done.
void TQvWebForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (IsThemeChanging()) return;
    SetLanguage();
    SetCustomize();
    {
        // The box is set from the setting here, which must not look like a choice of the user; the
        // block ends with these braces.
        const QSignalBlocker block(cbRecentlyClosed);
        cbRecentlyClosed->setChecked(!Opened());
    }
    UpdateSessions();
    const int index = FHost.Settings ? FHost.Settings->ReadInteger(QStringLiteral("Customize"), QStringLiteral("HomePageIndex"), 0) : 0;
    // The number in the settings is not the tab's index; PageOfIndex translates it, and a page
    // that is neither Project nor Sessions leads to the Files tab.
    const TPage page = StartPageRanking::PageOfIndex(index);
    const int tab = page == TPage::Project ? 1 : page == TPage::Sessions ? 2 : 0;
    if (scToolPager1->currentIndex() != tab) scToolPager1->setCurrentIndex(tab);  // rebuilds through PageChanged
    FRecentFileIndex = 0;
}

void TQvWebForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The New tree keeps 24 % of the width.
    const int w = RzSplitter1->width();
    // The right side gets the remainder, so no pixel is lost to rounding: 1001 gives 240 and 761.
    // A width the user has dragged lasts until the next resize.
    if (w > 0) RzSplitter1->setSizes({w * 24 / 100, w - w * 24 / 100});
}

// ---- keys and mouse

bool TQvWebForm::FileKey(QKeyEvent* E) {
    // Handles a key pressed in the Files filter box. True means the key is used up and the box
    // does not see it; false lets the box go on with it, as for ordinary typing. The list is
    // steered from here without having the focus.
    const bool ctrl = E->modifiers() & Qt::ControlModifier, shift = E->modifiers() & Qt::ShiftModifier;
    QListWidget* l = lbRecentFile;
    const int row = l->currentRow();
    switch (E->key()) {
    case Qt::Key_Space:
        // A plain space belongs to the filter text; with Ctrl it switches the current row's mark.
        if (!ctrl) return false;
        if (row >= 0) {
            SetChecked(row, !Checked(row));
            l->viewport()->update();
        }
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const bool down = E->key() == Qt::Key_Down;
        // A plain arrow moves the one mark along, Shift adds the next row to those marked, and
        // Ctrl moves the current row without changing marks.
        if (!shift && !ctrl) CheckAll(false);
        const int next = row + (down ? 1 : -1);
        // With no current row either arrow starts at the first one.
        if (row < 0 && l->count() > 0) {
            l->setCurrentRow(0);
            if (!ctrl) SetChecked(0, true);
        } else if (next >= 0 && next < l->count()) {
            l->setCurrentRow(next);
            if (!ctrl) SetChecked(next, true);
        } else if (!shift && !ctrl && row >= 0) {
            // The marks were cleared above, so with three rows and the last one current, Down
            // gives next = 3 and would otherwise leave nothing marked.
            SetChecked(row, true);  // at the end: the current one stays marked
        }
        FRecentFileIndex = std::max(0, l->currentRow());
        l->viewport()->update();
        return true;
    }
    // The tabs form a ring, so Left from Files goes to Sessions. The arrow keys therefore do not
    // move the cursor inside the filter text.
    case Qt::Key_Left: scToolPager1->setCurrentIndex(2); return true;
    case Qt::Key_Right: scToolPager1->setCurrentIndex(1); return true;
    // The filter is emptied, but the key is passed on, so that others can still react to it.
    case Qt::Key_Escape: txtFileSearch->clear(); return false;
    // Swallowed here; the opening happens when the key is let go, in eventFilter.
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
    }
}

// The same for the Project and Sessions boxes, without marks: the arrows move the single selection
// and stop at the ends.
bool TQvWebForm::OtherFilterKey(int Page, QKeyEvent* E) {
    QListWidget* l = Page == 1 ? lbRecentProject : lbRecentSessions;
    QLineEdit* box = Page == 1 ? txtProjectSearch : txtSessionSearch;
    switch (E->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // With no current row, -1, Down gives 0 and picks the first row, while Up gives -2 and
        // does nothing.
        const int next = l->currentRow() + (E->key() == Qt::Key_Down ? 1 : -1);
        if (next >= 0 && next < l->count()) {
            l->setCurrentRow(next);
            l->currentItem()->setSelected(true);
        }
        return true;
    }
    case Qt::Key_Left: scToolPager1->setCurrentIndex(Page - 1); return true;
    // From Project on to Sessions, from Sessions round to Files.
    case Qt::Key_Right: scToolPager1->setCurrentIndex(Page == 1 ? 2 : 0); return true;
    case Qt::Key_Escape: box->clear(); return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
    }
}

// Receives the events of the filter boxes, the lists, their viewports and the New tree. True ends
// an event here, false hands it on to the widget. The test at the top is needed because the tree
// is watched before the pages exist, and the code below uses the lists without asking whether they
// are there.
bool TQvWebForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Events arrive while the pages are still being built.
    if (!lbRecentSessions || !PageChangeTimer) return QWidget::eventFilter(Watched, Event);
    const QEvent::Type type = Event->type();
    if (Watched == txtFileSearch || Watched == txtProjectSearch || Watched == txtSessionSearch) {
        const int page = Watched == txtFileSearch ? 0 : Watched == txtProjectSearch ? 1 : 2;
        if (type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(Event);
            if (page == 0) FCtrlDown = k->modifiers() & Qt::ControlModifier;
            return page == 0 ? FileKey(k) : OtherFilterKey(page, k);
        }
        if (type == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(Event);
            FCtrlDown = false;
            // A held key may send repeated releases; leaving those out opens the choice once, at
            // the real release.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()) {
                if (page == 0) OpenMarkedFiles();
                else if (page == 1) OpenSelectedProject();
                else OpenSelectedSession();
                return true;
            }
        }
        return false;
    }
    if (Watched == ElTree1 && type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        // Unlike in the filter boxes, the tree acts on the press and uses it up, so the tree's own
        // handling of Enter does not follow.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            NewTreeActivated();
            return true;
        }
        return false;
    }
    if (Watched == lbRecentFile) {
        if (type == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(Event);
            // Serves the case that the list itself has the focus; the event is still passed on to
            // it.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) OpenMarkedFiles();
            FRecentFileIndex = std::max(0, lbRecentFile->currentRow());
        }
        return false;
    }
    if (Watched == lbRecentFile->viewport()) {
        // The press comes here before the list has seen it, so the row is taken from the position
        // and not from currentRow().
        if (type == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(Event);
            QListWidgetItem* item = lbRecentFile->itemAt(m->position().toPoint());
            if (!item) return false;
            const int row = lbRecentFile->row(item);
            if (CheckRect(lbRecentFile->visualItemRect(item)).contains(m->position().toPoint())) {
                SetChecked(row, !Checked(row));
                // Tells the release that the mark has been dealt with. Without it the release
                // would clear the marks and switch this one again.
                FClickCheckbox = true;
                lbRecentFile->viewport()->update();
            } else if (m->modifiers() & Qt::ShiftModifier) {
                // Marks the rows between the last current one and the one clicked, in either
                // direction: from 5 to 2 marks 2, 3, 4 and 5. The index may come from a longer
                // list, so the loop also stops at the end.
                const int a = std::min(FRecentFileIndex, row), b = std::max(FRecentFileIndex, row);
                for (int i = a; i <= b && i < lbRecentFile->count(); ++i) SetChecked(i, true);
                lbRecentFile->viewport()->update();
            }
            // The list must still get the press: it sets the current row and the selection that
            // the release below builds on.
            return false;
        }
        if (type == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(Event);
            const bool shift = m->modifiers() & Qt::ShiftModifier, ctrl = m->modifiers() & Qt::ControlModifier;
            if (lbRecentFile->count() > 0 && !FClickCheckbox && (m->button() == Qt::LeftButton || m->button() == Qt::RightButton)) {
                // A plain click clears the marks, so the switch below leaves the current row as
                // the only one marked. With Ctrl the other marks stay and this one alone is
                // switched; with Shift the marks set at the press are kept.
                if (!shift && !ctrl) CheckAll(false);
                const int row = lbRecentFile->currentRow();
                if (!shift && row >= 0) SetChecked(row, !Checked(row));
                lbRecentFile->viewport()->update();
            }
            FClickCheckbox = false;
            // Back to the filter box, from which typing and the arrow keys steer the list.
            txtFileSearch->setFocus();
            // The row clicked becomes the start of the next Shift click.
            FRecentFileIndex = std::max(0, lbRecentFile->currentRow());
            return false;
        }
        return false;
    }
    if ((Watched == lbRecentProject->viewport() || Watched == lbRecentSessions->viewport()) && type == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(Event);
        // A right press selects the row under the pointer before the menu opens, since UpdatePopup
        // and the commands go by the selected current item. Beside the rows the selection is just
        // cleared, and Open and Remove are then disabled.
        if (m->button() == Qt::RightButton) {
            QListWidget* l = Watched == lbRecentProject->viewport() ? lbRecentProject : lbRecentSessions;
            QListWidgetItem* item = l->itemAt(m->position().toPoint());
            l->clearSelection();
            if (item) {
                l->setCurrentItem(item);
                item->setSelected(true);
            }
        }
        return false;
    }
    return QWidget::eventFilter(Watched, Event);
}
