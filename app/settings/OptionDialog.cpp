/*
 * Runs the settings dialog over one settings object in memory that other parts of the program hold
 * too. The constructor builds the frame, the section panels and then the pages' controls, and puts
 * the texts in after that. Showing the dialog copies the settings to a temporary file, loads the
 * bound rows and opens a page; from then on a bound control writes its key as the user changes it.
 * Apply and OK store the remaining keys and write the files, while Cancel reads the temporary copy
 * back into the same object. A change count, polled by a timer, turns the Apply button on.
 */
#include "OptionDialog.h"
#include "platform/ScreenFit.h"
#include "OptionPageKit.h"
#include "OptionPageTools.h"
#include "OptionPagesExtra.h"

#include "app/dialogs/ContextHelpHint.h"

#include "common/MemIni.h"
#include "platform/Exception.h"
#include "platform/FallbackFonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QHideEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <cmath>

namespace {

// Names of the dynamic properties under which a widget carries its own text reference.
// SetLanguageText sets them and SetLanguage reads them back from the widgets, so a new language
// needs no separate list of captions.
const char* const kLangSection = "qvLangSection";
const char* const kLangKey = "qvLangKey";
const char* const kLangDefault = "qvLangDefault";

struct TPageDef {
    const char* Bar;
    const char* Caption;
    const char* Key;  // [Options Side]
    const char* PageCaption;
};
// A row's position is the page's index. It numbers the bar button, the stacked page and the Page
// column of kSections, and the pg constants given to ShowPage must match it, so these have to move
// together when a row is inserted or moved.
const TPageDef kPages[TOptionDialog::PageCount] = {
    {"BarMenuGeneral", "General", "002", "Editor 1"},
    {"BarMenuFile", "File", "003", "Editor 2"},
    {"BarMenuDisplay", "Display", "009", "Editor 3"},
    {"BarMenuHighlight", "Highlight and margins", "007", "Highlight and margin"},
    {"BarMenuFonts", "Font and tabs", "006", "Font and tabs"},
    {"BarMenuSearch", "Search", "010", "Search"},
    {"BarMenuProgramMisc", "Program misc", "031", "General"},
    {"BarMenuPreview", "Preview", "039", "Preview"},
    {"BarMenuPrinting", "Printing", "037", "Printing"},
    {"BarMenuStyle", "Style and fonts", "032", "GUI and menu style"},
    {"BarMenuIntegratedTools", "Text compare", "035", "Browser"},
    {"BarMenuToolsMenu", "Tools menu", "036", "Tools"},
};

// A collapsible section on the page with index Page. Name becomes the panel's object name and,
// with "Header" and "Body" added, that of its two parts. Default is handed to the text reader as
// the fallback caption.
struct TSectionDef {
    int Page;
    const char* Name;
    const char* Section;
    const char* Key;
    const char* Default;
};
// The sections of the pages built so far, in their order on the page.
const TSectionDef kSections[] = {
    {0, "panelHtmlHighlighter", "Options Customize", "114", "HTML highlighter"},
    {0, "panelEditing", "Options EditMisc", "096", "Editing"},
    {0, "panelDelimiters", "Options EditMisc", "184", "Delimiters"},
    {0, "panelAutoComplete", "Options EditMisc", "097", "Auto complete"},
    {0, "panelCodeHints", "Options EditMisc", "192", "Code help hints"},
    {0, "panelWordwrap", "Options EditMisc", "110", "Wordwrap"},
    {0, "panelDocumentSwitch", "Options EditMisc", "114", "Document switch window"},
    {0, "panelDocumentMap", "Options EditMisc", "181", "Document map"},
    {0, "panelEditorMisc", "Options EditMisc", "094", "Misc"},
    {1, "panelNewFiles", "Options EditMisc", "092", "New files"},
    {1, "panelOpenFiles", "Options EditMisc", "093", "Open files"},
    {1, "panelSaveRemote", "Options EditMisc", "189", "Save remote files"},
    {1, "panelSaveStatus", "Options Auto", "013", "Save status for last open files"},
    {1, "panelFileMisc", "Options EditMisc", "001", "Misc"},
    {1, "panelAutoSave", "Options Auto", "001", "Auto save"},
    {1, "panelBackup", "Options Auto", "020", "Backup"},
    {1, "panelAssociations", "Options Customize", "115", "Associations"},
    {2, "panelText", "Options Customize", "141", "Text"},
    {2, "panelIndentLines", "Options EditMisc", "227", "Structural highlighting and indent lines"},
    {2, "panelControlChars", "Options EditMisc", "101", "Control chars"},
    {2, "panelFold", "Options EditMisc", "104", "Fold"},
    {2, "panelScroll", "Options EditMisc", "102", "Scroll"},
    {2, "panelWidths", "Options EditMisc", "100", "Widths"},
    {2, "panelSpellcheck", "Options EditMisc", "141", "Spell check"},
    {2, "panelHexView", "Options EditMisc", "151", "Hex view"},
    {3, "scExPanelTextHighlight", "Options EditMisc", "131", "Highlighter"},
    {3, "scExPanelHighlighter", "Options EditMisc", "131", "Highlighter"},
    {3, "scExPanel31", "Options EditMisc", "137", "Highlight"},
    {3, "scExPanel32", "Options EditMisc", "138", "Margins"},
    {4, "scExPanel40", "Options EditMisc", "131", "Highlighter"},
    {4, "scExPanel41", "Options Plain", "008", "Fonts"},
    {4, "scExPanel45", "Misc", "160", "Tabs"},
    {4, "scExPanel46", "Options EditMisc", "078", "Delemiters"},
    {4, "scExPanel47", "Options Elements", "039", "Auto block"},
    {5, "panelSearchOptions", "Options Customize", "116", "Search options"},
    {5, "panelHighlightColors", "Options EditMisc", "082", "Highlight colors"},
    {6, "panelProgramStart", "Options Customize", "107", "Program start"},
    {6, "panelCloseMinimize", "Options Customize", "108", "Close and minimize"},
    {6, "panelSaved", "Options Customize", "109", "Saved"},
    {6, "panelMenuOptions", "Options Customize", "111", "Menu options"},
    {6, "panelNavigationHistory", "Options Customize", "122", "Navigation history"},
    {6, "panelProgramMisc", "Options Customize", "112", "Misc"},
    {6, "panelUpdate", "Options Customize", "113", "Update"},
    {7, "panelBrowsers", "Options Customize", "049", "Browsers"},
    {7, "panelMappings", "Options Customize", "097", "Localhost mappings"},
    {7, "panelMarkdown", "Html", "696", "Markdown preview"},
    {8, "panelPageMargin", "Options Customize", "060", "Page margin"},
    {8, "panelPageHeader", "Options Customize", "061", "Page header"},
    {8, "panelPageFooter", "Options Customize", "062", "Page footer"},
    {8, "panelPrintMisc", "Options EditMisc", "094", "Misc"},
    {9, "scExPanel90", "Options Customize", "007", "Menu options"},
    {9, "scExPanel91", "Options Customize", "174", "Menu toolbar and images"},
    {9, "scExPanel92", "Options Customize", "071", "Editor tabs"},
    {9, "scExPanel93", "Options Customize", "162", "Panels"},
    {9, "scExPanel94", "Options Customize", "163", "Main tabs"},
    {9, "scExPanel95", "Options Customize", "112", "Misc"},
    {10, "panelTextCompare", "Options Customize", "TextCompare", "Text compare"},
    {10, "panelCompareTool", "Options Customize", "055", "External compare tool"},
    {11, "panelToolsList", "Options Customize", "120", "Tools"},
    {11, "panelToolbarButtons", "Options Customize", "117", "Toolbar buttons"},
    {11, "panelCommandLine", "Options Customize", "192", "Default command-line program"},
};

const QString kArrow = QStringLiteral(" \u2192 ");

// Halves to even, as the dialog's size conversions round.
int RoundEven(double V) { return int(std::nearbyint(V)); }

QList<QWidget*> ChildWidgets(QWidget* Parent) {
    QList<QWidget*> out;
    for (QObject* o : Parent->children())
        if (o->isWidgetType()) out << static_cast<QWidget*>(o);
    return out;
}

}  // namespace

// K is the share of Highlight in percent, turned into 256ths. For K = 80, f is 204, and a channel
// going from 0 to 255 becomes 255 * 204 / 256 = 203. K = 0 gives Font exactly; K = 100 gives f =
// 255 and stops just short of Highlight, at 254 for the same channel.
QColor MixSearchColor(const QColor& Font, const QColor& Highlight, int K) {
    const int f = RoundEven(K * 2.55);
    auto ch = [&](int a, int b) { return a + (b - a) * f / 256; };
    return QColor(ch(Font.red(), Highlight.red()), ch(Font.green(), Highlight.green()), ch(Font.blue(), Highlight.blue()));
}

// Entries that contain Find more than once come first, then those with a single match, both groups
// in the order of Index. With "tab" as Find, "Tab to tab" goes before "Tab". The second search
// starts one character after the first match, so overlapping matches count as two, as "aa" does in
// "aaa". An empty Find gives an empty list rather than the whole index.
QStringList FilterSearchEntries(const QStringList& Index, const QString& Find) {
    QStringList out;
    qsizetype front = 0;
    if (Find.isEmpty()) return out;
    for (const QString& e : Index) {
        const qsizetype p = e.indexOf(Find, 0, Qt::CaseInsensitive);
        if (p < 0) continue;
        if (e.indexOf(Find, p + 1, Qt::CaseInsensitive) >= 0) out.insert(front++, e);
        else out.append(e);
    }
    return out;
}

// ---- TSectionPanel ----

TSectionPanel::TSectionPanel(const QString& Name, QWidget* Parent) : QWidget(Parent) {
    setObjectName(Name);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    FHeader = new QToolButton(this);
    FHeader->setObjectName(Name + QStringLiteral("Header"));
    FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FHeader->setArrowType(Qt::DownArrow);
    FHeader->setAutoRaise(true);
    FHeader->setFocusPolicy(Qt::StrongFocus);
    FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = FHeader->font();
    f.setBold(true);
    FHeader->setFont(f);
    FHeader->setAutoFillBackground(true);
    connect(FHeader, &QToolButton::clicked, this, [this] { SetRollUpState(!FRolledUp); });
    v->addWidget(FHeader);
    FBody = new QWidget(this);
    FBody->setObjectName(Name + QStringLiteral("Body"));
    // A plain child widget paints no background of its own; without the fill the palette that
    // ColourSections sets would not show.
    FBody->setAutoFillBackground(true);
    FBodyLayout = new QVBoxLayout(FBody);
    FBodyLayout->setContentsMargins(12, 6, 8, 8);
    v->addWidget(FBody);
}

QString TSectionPanel::Caption() const { return FHeader->text(); }
void TSectionPanel::SetCaption(const QString& Caption) { FHeader->setText(Caption); }

// Hiding the body lets the layout close the gap, while the header stays to be clicked again. The
// controls inside remain bound and are loaded as before, since LoadRow does not look at
// visibility.
void TSectionPanel::SetRollUpState(bool RolledUp) {
    FRolledUp = RolledUp;
    FBody->setVisible(!RolledUp);
    FHeader->setArrowType(RolledUp ? Qt::RightArrow : Qt::DownArrow);
}

QList<QWidget*> TSectionPanel::Controls() const { return ChildWidgets(FBody); }

// ---- the search list's items ----

namespace {

// Paints the entries of the search list with the matched letters in another colour. The search
// text, the font and the colours are read from the dialog at each painting, so a new search text
// needs no more than a repaint.
class TFindItemDelegate : public QStyledItemDelegate {
public:
    TFindItemDelegate(TOptionDialog* Dialog) : QStyledItemDelegate(Dialog), FDialog(Dialog) {}

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        P->save();
        const QPalette& pal = FDialog->ListBoxFind->palette();
        const bool selected = Option.state & QStyle::State_Selected;
        const QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        QColor font = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        const QColor highlight = pal.color(QPalette::Highlight);
        P->fillRect(Option.rect, back);
        P->setClipRect(Option.rect);
        const QString text = Index.data(Qt::DisplayRole).toString();
        const QFont f = FDialog->ListBoxFind->font();
        P->setFont(f);
        const QFontMetrics fm(f);
        const QRect r = Option.rect.adjusted(2, 0, 0, 0);
        // Each stretch once, in its own colour: the matches as the entry spells them, the rest around them.
        const QString find = FDialog->txtFind->text();
        // On a normal row the match is drawn mostly in the highlight colour. A selected row
        // already has that colour as its background, so there the match moves just 20 percent
        // towards it and stays near the text colour.
        const QColor matched = MixSearchColor(font, highlight, selected ? 20 : 80);
        int x = r.left();
        qsizetype from = 0;
        const auto draw = [&](qsizetype At, qsizetype Length, const QColor& Colour) {
            if (Length <= 0) return;
            const QString piece = text.mid(At, Length);
            P->setPen(Colour);
            P->drawText(QRect(x, r.top(), std::max(0, r.right() - x + 1), r.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
            // Measured from the start of the text rather than by adding up the widths of the
            // pieces, so kerning and rounding between them do not pile up.
            x = r.left() + fm.horizontalAdvance(text.left(At + Length));
        };
        // With "tab" in "Tab to tab" the loop draws "Tab" matched, " to " plain and "tab" matched,
        // and the rest after it is empty. An empty search text would match again and again without
        // moving forward, so it skips the loop and the entry is drawn in one piece.
        for (qsizetype at = find.isEmpty() ? -1 : text.indexOf(find, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(find, from, Qt::CaseInsensitive)) {
            draw(from, at - from, font);
            draw(at, find.size(), matched);
            from = at + find.size();
        }
        draw(from, text.size() - from, font);
        P->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        s.setHeight(QFontMetrics(FDialog->ListBoxFind->font()).height() + 7);
        return s;
    }

private:
    TOptionDialog* FDialog;
};

}  // namespace

// ---- TOptionDialog: creation ----

TOptionDialog::TOptionDialog(QWidget* Parent, TMemIniFileW& Settings, const QString& DataFolder,
                             TReadText ReadWideString, bool RunningWine)
    : QDialog(Parent), FSettings(Settings), FDataFolder(DataFolder), FReadText(std::move(ReadWideString)) {
    setObjectName(QStringLiteral("OptionDialog"));
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint | Qt::WindowSystemMenuHint);
    setMinimumSize(800, 600);
    resize(922, 600);
    // Step 1: the Wine flag and the cleared requests (the members start cleared).
    FRunningWine = RunningWine;
    // The order counts: the sections go into the page layouts that BuildFrame makes, and the page
    // builders run with both in place. Texts registered meanwhile are just noted on their widgets,
    // because FCurrentLang is still empty; the SetLanguage call below puts them in.
    BuildFrame();
    BuildSections();
    // The pages' controls, before the texts are put in.
    OptionPages::BuildEditorPage(*this);
    OptionPages::BuildFilePage(*this);
    OptionPages::BuildDisplayPage(*this);
    OptionPages::BuildHighlightPage(*this);
    OptionPages::BuildFontsPage(*this);
    OptionPages::BuildSearchPage(*this);
    OptionPages::BuildProgramPage(*this);
    OptionPages::BuildPreviewPage(*this);
    OptionPages::BuildPrintingPage(*this);
    OptionPages::BuildStylePage(*this);
    OptionPages::BuildComparePage(*this);
    OptionPages::BuildToolsPage(*this);
    // Step 3 (the encoding lists of step 2 come with their page).
    SetLanguage();
    for (const TPageParts& p : FPages) p.Scroll->ensureVisible(0, 0);
    // Step 4: the index is sorted and keeps the first of equal texts.
    FFunctionList.SetSorted(true);
    FFunctionList.SetDuplicates(dupIgnore);
    ColourSections();
}

TOptionDialog::~TOptionDialog() = default;

void TOptionDialog::BuildFrame() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    FTop = new QWidget(this);
    FTop->setObjectName(QStringLiteral("panelTop"));
    FTop->setAutoFillBackground(true);
    auto* top = new QHBoxLayout(FTop);
    top->setContentsMargins(8, 6, 8, 6);
    txtFind = new QLineEdit(FTop);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setClearButtonEnabled(true);
    txtFind->installEventFilter(this);
    btnCloseAllPanels = new QToolButton(FTop);
    btnCloseAllPanels->setObjectName(QStringLiteral("btnCloseAllPanels"));
    btnCloseAllPanels->setText(QStringLiteral("\u25B2"));
    btnOpenAllPanels = new QToolButton(FTop);
    btnOpenAllPanels->setObjectName(QStringLiteral("btnOpenAllPanels"));
    btnOpenAllPanels->setText(QStringLiteral("\u25BC"));
    top->addWidget(txtFind, 1);
    top->addWidget(btnCloseAllPanels);
    top->addWidget(btnOpenAllPanels);
    top->addStretch(1);
    root->addWidget(FTop);
    connect(btnCloseAllPanels, &QToolButton::clicked, this, [this] { SetAllPanelsRolledUp(true); });
    connect(btnOpenAllPanels, &QToolButton::clicked, this, [this] { SetAllPanelsRolledUp(false); });
    connect(txtFind, &QLineEdit::textChanged, this, [this] { txtFindChange(); });

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    scGPPanel4 = new QWidget(this);
    scGPPanel4->setObjectName(QStringLiteral("scGPPanel4"));
    scGPPanel4->setAutoFillBackground(true);
    auto* bar = new QVBoxLayout(scGPPanel4);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(1);
    FBar = new QButtonGroup(this);
    FBar->setExclusive(true);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (int i = 0; i < PageCount; ++i) {
        TPageParts& p = FPages[i];
        p.Bar = new QToolButton(scGPPanel4);
        p.Bar->setObjectName(QString::fromLatin1(kPages[i].Bar));
        p.Bar->setCheckable(true);
        p.Bar->setAutoRaise(true);
        p.Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        p.Bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        p.Bar->setMinimumHeight(30);
        FBar->addButton(p.Bar, i);
        bar->addWidget(p.Bar);
        connect(p.Bar, &QToolButton::clicked, this, [this, i] { BarButtonClick(i); });

        p.Page = new QWidget;
        p.Page->setObjectName(QStringLiteral("Page%1").arg(i));
        p.Page->setProperty("PageCaption", QString::fromLatin1(kPages[i].PageCaption));
        auto* pl = new QVBoxLayout(p.Page);
        pl->setContentsMargins(0, 0, 0, 0);
        // SetAllPanelsRolledUp takes the page's first child widget as the scroll area, so no other
        // widget may be created in the page before it.
        p.Scroll = new QScrollArea(p.Page);
        p.Scroll->setObjectName(QStringLiteral("ScrollBox%1").arg(i));
        p.Scroll->setWidgetResizable(true);
        p.Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        p.Scroll->setFrameShape(QFrame::NoFrame);
        p.Scroll->viewport()->installEventFilter(this);
        p.Stack = new QWidget;
        p.Stack->setObjectName(QStringLiteral("StackPanel%1").arg(i));
        p.Stack->setAutoFillBackground(true);
        p.StackLayout = new QVBoxLayout(p.Stack);
        p.StackLayout->setContentsMargins(8, 8, 8, 8);
        p.StackLayout->setSpacing(6);
        // The stretch stays the last item and keeps the sections pressed to the top; AddSection
        // inserts in front of it.
        p.StackLayout->addStretch(1);
        p.Scroll->setWidget(p.Stack);
        pl->addWidget(p.Scroll);
        PageControl->addWidget(p.Page);
    }
    bar->addStretch(1);
    scGPPanel4->setFixedWidth(190);
    middle->addWidget(scGPPanel4);
    middle->addWidget(PageControl, 1);
    root->addLayout(middle, 1);

    FBottom = new QWidget(this);
    FBottom->setObjectName(QStringLiteral("panelBottom"));
    FBottom->setAutoFillBackground(true);
    auto* bottom = new QHBoxLayout(FBottom);
    bottom->setContentsMargins(8, 8, 8, 8);
    btnHelp = new QPushButton(QStringLiteral("?"), FBottom);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    btnHelp->setFixedWidth(40);
    BitBtn1 = new QPushButton(FBottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter goes to OK unless a control takes it first. The other buttons have autoDefault off,
    // because a dialog's push button would otherwise become the default while it has the focus.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(FBottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    btnApply = new QPushButton(FBottom);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setAutoDefault(false);
    btnApply->setEnabled(false);
    bottom->addWidget(btnHelp);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(btnApply);
    root->addWidget(FBottom);
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });

    // The list is in no layout, so it can lie over the other widgets. SaveSettings and
    // BitBtn2Click test its visibility to tell whether a search is under way.
    ListBoxFind = new QListWidget(this);
    ListBoxFind->setObjectName(QStringLiteral("ListBoxFind"));
    ListBoxFind->setItemDelegate(new TFindItemDelegate(this));
    ListBoxFind->setUniformItemSizes(false);
    ListBoxFind->setFocusPolicy(Qt::ClickFocus);
    ListBoxFind->installEventFilter(this);
    ListBoxFind->hide();
    connect(ListBoxFind, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        ListBoxFind->setCurrentItem(Item);
        ChooseHighlighted();
    });

    TimerChanged = new QTimer(this);
    TimerChanged->setObjectName(QStringLiteral("TimerChanged"));
    // Apply is turned on by polling, so it can follow a change by up to two seconds. The timer
    // keeps running after the dialog is closed, when TimerChangedTimer does nothing.
    TimerChanged->setInterval(2000);
    connect(TimerChanged, &QTimer::timeout, this, [this] { TimerChangedTimer(); });
    TimerChanged->start();
    FHelpHint = new TContextHelpHint(this);
    // The hook is looked up at each call, so one set after construction still takes effect.
    FHelpHint->CursorPos = [this] { return CursorPos ? CursorPos() : QCursor::pos(); };
    TimerHelpHints = FHelpHint->Timer();
}

void TOptionDialog::BuildSections() {
    for (const TSectionDef& s : kSections)
        AddSection(s.Page, QString::fromLatin1(s.Name), QString::fromLatin1(s.Section), QString::fromLatin1(s.Key),
                   QString::fromLatin1(s.Default));
}

// Inserts the panel before the stretch that ends the page: with two sections there, the layout
// counts three items, so the new one goes in at index 2, behind both. Page must be from 0 to
// PageCount - 1. Once a language is loaded the caption is set at once; before that SetLanguage
// does it.
TSectionPanel* TOptionDialog::AddSection(int Page, const QString& Name, const QString& LangSection,
                                         const QString& LangKey, const QString& Default) {
    TPageParts& p = FPages[Page];
    auto* s = new TSectionPanel(Name, p.Stack);
    p.StackLayout->insertWidget(p.StackLayout->count() - 1, s);
    SetLanguageText(s, LangSection, LangKey, Default);
    return s;
}

// Runs at construction, at each opening and from SetThemeOptions. A palette role set on a widget
// no longer follows the application's palette, so the colours have to be copied again after a
// change of style or theme.
void TOptionDialog::ColourSections() {
    // Unstyled: the body in the window colour, the header in the button face.
    const QPalette app = QApplication::palette();
    for (TSectionPanel* s : findChildren<TSectionPanel*>()) {
        QPalette body = s->Body()->palette();
        body.setColor(QPalette::Window, app.color(QPalette::Base));
        body.setColor(QPalette::WindowText, app.color(QPalette::Text));
        s->Body()->setPalette(body);
        QPalette head = s->Header()->palette();
        head.setColor(QPalette::Window, app.color(QPalette::Button));
        head.setColor(QPalette::Button, app.color(QPalette::Button));
        head.setColor(QPalette::ButtonText, app.color(QPalette::ButtonText));
        s->Header()->setPalette(head);
        s->Header()->setBackgroundRole(QPalette::Button);
        // The panel's font is passed on to its children, but the header has a bold font of its own
        // and needs the new one set separately.
        s->setFont(QApplication::font());
        QFont f = QApplication::font();
        f.setBold(true);
        s->Header()->setFont(f);
    }
}

// ---- texts ----

QString TOptionDialog::Text(const QString& Section, const QString& Key, const QString& Default) const {
    return FReadText ? FReadText(Section, Key, Default) : Default;
}

// Registers Target's text and, once a language is loaded, shows it. The class decides where the
// text goes: caption, text or title. An object of another class keeps the reference but shows
// nothing. Registering the same object again replaces the earlier reference.
void TOptionDialog::SetLanguageText(QObject* Target, const QString& Section, const QString& Key,
                                    const QString& Default) {
    Target->setProperty(kLangSection, Section);
    Target->setProperty(kLangKey, Key);
    Target->setProperty(kLangDefault, Default);
    if (!FCurrentLang.isEmpty()) {
        const QString t = Text(Section, Key, Default);
        if (auto* s = qobject_cast<TSectionPanel*>(Target)) s->SetCaption(t);
        else if (auto* l = qobject_cast<QLabel*>(Target)) l->setText(t);
        else if (auto* b = qobject_cast<QAbstractButton*>(Target)) b->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(Target)) g->setTitle(t);
    }
}

// Items is kept for later calls of SetLanguage and not called here, so the combo box has to be
// filled by other means first.
void TOptionDialog::SetLanguageItems(QComboBox* Combo, std::function<QStringList()> Items) {
    if (Combo && Items) FLanguageItems.emplace_back(Combo, std::move(Items));
}

// Compares the stored language with the one last shown, ignoring letter case, and returns early
// when they agree. On the first call FCurrentLang is empty, so the texts are put in even for the
// default eng.ini.
void TOptionDialog::SetLanguage() {
    const QString lang = FSettings.ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), QStringLiteral("eng.ini"));
    if (!FCurrentLang.isEmpty() && FCurrentLang.compare(lang, Qt::CaseInsensitive) == 0) return;
    // The page layouts rest while the texts change, so that a long run of new captions does not
    // arrange the pages again and again. TResume wakes them on the way out, also when reading a
    // text throws, and invalidates them because the size changes in between went unseen.
    for (TPageParts& p : FPages) p.StackLayout->setEnabled(false);
    struct TResume {
        TPageParts* Pages;
        ~TResume() {
            for (int i = 0; i < PageCount; ++i) {
                Pages[i].StackLayout->setEnabled(true);
                Pages[i].StackLayout->invalidate();
            }
        }
    } resume{FPages};
    for (int i = 0; i < PageCount; ++i)
        FPages[i].Bar->setText(Text(QStringLiteral("Options Side"), QString::fromLatin1(kPages[i].Key),
                                    QString::fromLatin1(kPages[i].Caption)));
    BitBtn1->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    BitBtn2->setText(Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    btnApply->setText(Text(QStringLiteral("Buttons"), QStringLiteral("153"), QStringLiteral("Apply")));
    txtFind->setPlaceholderText(Text(QStringLiteral("Misc"), QStringLiteral("364"), QStringLiteral("Search")));
    setWindowTitle(Text(QStringLiteral("Hints"), QStringLiteral("013"), QStringLiteral("Settings")));
    // Every text the pages registered.
    QList<QObject*> targets{this};
    targets += findChildren<QObject*>();
    for (QObject* o : targets) {
        const QVariant key = o->property(kLangKey);
        if (!key.isValid()) continue;
        const QString t = Text(o->property(kLangSection).toString(), key.toString(), o->property(kLangDefault).toString());
        if (auto* s = qobject_cast<TSectionPanel*>(o)) s->SetCaption(t);
        else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(t);
        else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(t);
    }
    for (const auto& [combo, items] : FLanguageItems) {
        if (!combo) continue;
        const QStringList texts = items();
        // The texts are exchanged in place, which keeps the items and the chosen index. When the
        // lists differ in length the shorter one sets the limit: five items with three new texts
        // keep the last two as they were.
        for (int i = 0; i < std::min<int>(combo->count(), int(texts.size())); ++i) combo->setItemText(i, texts[i]);
    }
    // The index holds the captions: a new language builds it anew.
    const bool rebuild = !FCurrentLang.isEmpty();
    FCurrentLang = lang;
    if (rebuild) {
        FFunctionList.Clear();
        FillFunctionList();
    }
}

// ---- binding table ----

void TOptionDialog::Bind(const TOptionBinding& Row) {
    // Takes the row into the table that LoadAll runs through and connects its control. The
    // handlers capture a copy of the row, not a reference, so they do not depend on where
    // FBindings keeps it later.
    FBindings.push_back(Row);
    const TOptionBinding& r = FBindings.back();
    QWidget* c = r.Control;
    // A row without a control still has a use: its Load function runs in LoadAll at its step.
    if (!c) return;
    // Check boxes and radio buttons write on every state change, also while loading; the rest only on the user's.
    auto toggled = [this, r] {
        WriteRow(r);
        if (r.OnChange) r.OnChange();
    };
    auto changed = [this, r] {
        if (FLoading) return;
        WriteRow(r);
        if (r.OnChange) r.OnChange();
    };
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        connect(b, &QAbstractButton::toggled, this, toggled);
        // A radio pair stores one flag. Whichever button is toggled, WriteRow stores the state of
        // Control, so choosing Second writes false.
        if (auto* second = qobject_cast<QAbstractButton*>(r.Second)) connect(second, &QAbstractButton::toggled, this, toggled);
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        connect(e, &QLineEdit::textChanged, this, changed);
    } else if (auto* s = qobject_cast<QSpinBox*>(c)) {
        connect(s, &QSpinBox::valueChanged, this, changed);
    } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        // lfComboText follows the text, so typing in an editable box counts as a change; the other
        // forms follow the chosen index.
        if (r.Form == lfComboText) connect(cb, &QComboBox::currentTextChanged, this, changed);
        else connect(cb, &QComboBox::currentIndexChanged, this, changed);
    }
}

// The control's class decides how the value is written, and Form matters for combo boxes alone.
// The result must suit what LoadRow reads: lfIndex stores the number of the item, the other forms
// its text.
void TOptionDialog::WriteRow(const TOptionBinding& Row) {
    QWidget* c = Row.Control;
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        // A button row of another type writes nothing here, but its OnChange is still called.
        if (Row.Type == otBool) FSettings.WriteBool(Row.Section, Row.Key, b->isChecked());
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        FSettings.WriteString(Row.Section, Row.Key, e->text());
    } else if (auto* s = qobject_cast<QSpinBox*>(c)) {
        FSettings.WriteInteger(Row.Section, Row.Key, s->value());
    } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        if (Row.Form == lfIndex) FSettings.WriteInteger(Row.Section, Row.Key, cb->currentIndex());
        else FSettings.WriteString(Row.Section, Row.Key, cb->currentText());
    }
}

// A Load function replaces the standard way completely. Otherwise setting the control raises its
// change signal: line edits, spin boxes and combo boxes are held back by FLoading, but a button
// that changes state writes its value. So an unchecked box whose key is missing and whose default
// is true gets checked and stores true.
void TOptionDialog::LoadRow(const TOptionBinding& Row) {
    if (Row.Load) {
        Row.Load();
        return;
    }
    QWidget* c = Row.Control;
    if (!c) return;
    switch (Row.Form) {
    case lfChecked:
        if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setChecked(FSettings.ReadBool(Row.Section, Row.Key, Row.Default.toBool()));
        break;
    // Just the button to be pressed is touched; exclusive radio buttons release each other.
    case lfRadioPair: {
        const bool v = FSettings.ReadBool(Row.Section, Row.Key, Row.Default.toBool());
        if (auto* b = qobject_cast<QAbstractButton*>(v ? Row.Control : Row.Second)) b->setChecked(true);
        break;
    }
    case lfText:
        if (auto* e = qobject_cast<QLineEdit*>(c))
            e->setText(Row.Type == otInt ? QString::number(FSettings.ReadInteger(Row.Section, Row.Key, Row.Default.toInt()))
                                         : FSettings.ReadString(Row.Section, Row.Key, Row.Default.toString()));
        break;
    case lfValue:
        if (auto* s = qobject_cast<QSpinBox*>(c)) s->setValue(FSettings.ReadInteger(Row.Section, Row.Key, Row.Default.toInt()));
        break;
    case lfIndex:
        if (auto* cb = qobject_cast<QComboBox*>(c)) cb->setCurrentIndex(FSettings.ReadInteger(Row.Section, Row.Key, Row.Default.toInt()));
        break;
    // A stored text that is not in the list gives index -1, and the box shows no choice.
    case lfItemText:
        if (auto* cb = qobject_cast<QComboBox*>(c))
            cb->setCurrentIndex(cb->findText(FSettings.ReadString(Row.Section, Row.Key, Row.Default.toString())));
        break;
    case lfComboText:
        if (auto* cb = qobject_cast<QComboBox*>(c)) {
            const QString v = FSettings.ReadString(Row.Section, Row.Key, Row.Default.toString());
            // setEditText accepts a value that is not in the list. For a fixed list setCurrentText
            // selects the matching item and leaves the choice as it is when there is none.
            if (cb->isEditable()) cb->setEditText(v);
            else cb->setCurrentText(v);
        }
        break;
    }
}

// Rows are loaded step by step, not in the order they were bound, so a row can rely on those of
// lower steps; within a step the binding order holds. A row whose Step lies outside lsMargins to
// lsDialogColour is not loaded.
void TOptionDialog::LoadAll() {
    FLoading = true;
    // Clears the flag even when a row throws; left on, it would keep edit fields and lists from
    // writing their changes.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FLoading};
    for (int step = lsMargins; step <= lsDialogColour; ++step)
        for (const TOptionBinding& r : FBindings) {
            if (r.Step != step) continue;
            if (step == lsBrowserEmulation) {
                try {
                    LoadRow(r);
                } catch (const std::exception&) {
                    // The browser's mode is not essential: the load goes on.
                }
            } else {
                LoadRow(r);
            }
        }
}

// ---- showing and closing ----

double TOptionDialog::Dpi() const {
    if (MonitorDpi) return MonitorDpi();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInch() : 96.0;
}

void TOptionDialog::Message(const QString& Text) {
    if (OnShowMessage) OnShowMessage(Text);
    else QMessageBox::warning(this, windowTitle(), Text);
}

// Usable once TakeSnapshot has made the folder and until the dialog is hidden; FSnapshotOk tells
// whether the file in it is complete.
QString TOptionDialog::SnapshotPath() const { return FSnapshotDir->filePath(QStringLiteral("settings.ini")); }

void TOptionDialog::TakeSnapshot() {
    // The object writes itself under another name for a moment, so that the copy is exactly what a reload reads.
    if (!FSnapshotDir) FSnapshotDir = std::make_unique<QTemporaryDir>();
    // Cleared first, so that an unusable folder or a failed write makes Cancel read the settings
    // file instead of a partial copy.
    FSnapshotOk = false;
    if (!FSnapshotDir->isValid()) return;
    const QString own = FSettings.FileName();
    FSettings.Rename(SnapshotPath(), false);
    try {
        FSettings.UpdateFile();
        FSnapshotOk = true;
    } catch (const std::exception&) {
    }
    // Reached after success and failure alike. Under the temporary name the next UpdateFile would
    // miss the real settings file.
    FSettings.Rename(own, false);
}

// Shows the error itself, so callers just look at the result: SaveSettings stops on false, while
// FormShow and Cancel go on.
bool TOptionDialog::WriteSettingsFile() {
    try {
        FSettings.UpdateFile();
        FLastWriteOk = true;
        return true;
    } catch (const std::exception& e) {
        FLastWriteOk = false;
        Message(QStringLiteral("The settings could not be saved to \"%1\".\n\n%2")
                    .arg(FSettings.FileName(), QString::fromUtf8(e.what())));
        return false;
    }
}

// Spontaneous events come from the window system, as when a minimized window is restored. Running
// FormShow then would take a new snapshot with the user's pending changes in it, and Cancel could
// no longer undo them.
void TOptionDialog::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Event->spontaneous()) FormShow();
}

void TOptionDialog::hideEvent(QHideEvent* Event) {
    QDialog::hideEvent(Event);
    // The copy of the settings is only needed while the dialog is open; a program that ends abnormally later
    // must not leave it behind in the temporary folder.
    if (!Event->spontaneous()) {
        FSnapshotDir.reset();
        FSnapshotOk = false;
    }
}

void TOptionDialog::FormShow() {
    // FShowing lets the timer work and makes done() run FormClose later. The copy is taken ahead
    // of the fills and LoadAll, because check boxes write while loading and Cancel has to return
    // to the state before that.
    FShowing = true;
    // 1. The file holds the state the dialog opened in; the copy stands in when the write fails.
    TakeSnapshot();
    WriteSettingsFile();
    // 2-3. The highlighter list and the program-icon preview (4: its restart notice hidden).
    OptionPages::FillHighlighterList(*this);
    OptionPages::ShowProgramIconPreview(*this);
    // 4.
    FUpdateImageLists = false;
    // 5.
    setFont(QApplication::font());
    // 6. Unstyled colours: the strips, the bar, the pages and the list on the window colour.
    const QPalette app = QApplication::palette();
    for (QWidget* w : {FTop, scGPPanel4}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, app.color(QPalette::Base));
        w->setPalette(p);
    }
    for (const TPageParts& pp : FPages) {
        QPalette p = pp.Stack->palette();
        p.setColor(QPalette::Window, app.color(QPalette::Base));
        pp.Stack->setPalette(p);
    }
    {
        QPalette p = FBottom->palette();
        p.setColor(QPalette::Window, app.color(QPalette::Button));
        FBottom->setPalette(p);
    }
    ColourSections();
    // 7. Fills (mappings, associations and tools come with their pages).
    OptionPages::FillImageSetList(*this);
    OptionPages::LoadLocalhostMappings(*this);
    OptionPages::LoadBrowserList(*this);
    // Comes after the fills above, since an lfIndex or lfItemText row can select nothing but an
    // item already in its list. The search index is built at the first opening and kept;
    // SetLanguage renews it when the language changes.
    LoadAll();
    if (FFunctionList.Count() == 0) FillFunctionList();
    // 8.
    int page = pgGeneral;
    // The first request in this order wins; mappings and browsers share a page. The flags are
    // cleared once used, so the next opening starts at the general page unless asked again.
    if (FConfigureTools) page = pgToolsMenu;
    else if (FConfigureMappings) page = pgPreview;
    else if (FConfigureBrowsers) page = pgPreview;
    else if (FConfigurePrinter) page = pgPrinting;
    ShowPage(page);
    FConfigureTools = FConfigureMappings = FConfigureBrowsers = FConfigurePrinter = FConfigureStyles = false;
    // 9.
    const double scale = Dpi() / 96.0;
    const int h = FSettings.ReadInteger(QStringLiteral("Window"), QStringLiteral("OptionsHeight"), height());
    const int w = FSettings.ReadInteger(QStringLiteral("Window"), QStringLiteral("OptionsWidth"), width());
    // Stored in the units every scale reads, and no larger than the screen it opens on.
    resize(ScreenFit::RestoredSize(QSize(w, h), scale, screen()));
    // 10.
    OptionPages::SizeTargetTabs(*this, scale);
    // 11.
    txtFind->setFocus();
    // Runs after the page choice, so a requested entry has the last word. The copy keeps the entry
    // intact whatever ShowEntry does to FSearchInfo.
    if (FSearchInfo) {
        const TFindInfo info = *FSearchInfo;
        ShowEntry(info);
    }
    FSearchInfo.reset();
    // 12.
    btnCloseAllPanels->setFixedHeight(txtFind->sizeHint().height() + 2);
    btnOpenAllPanels->setFixedHeight(txtFind->sizeHint().height() + 2);
    // What the opening itself wrote (the load's boxes, the window size the last closing stored) is no change
    // to apply.
    ApplyDone();
}

// Takes the present change count as the new zero point. If it stands at 40 now and a later change
// takes it to 41, the next tick of TimerChanged finds the two different and turns Apply on.
void TOptionDialog::ApplyDone() {
    btnApply->setEnabled(false);
    FChangesApplied = FSettings.ChangeCount();
}

// Runs Write without letting its changes count as the user's. With 10 applied and a count of 12, a
// Write that adds 3 gives 13 and 15: the distance of 2 remains and still turns Apply on. With no
// change pending the distance stays 0 and the button stays off.
void TOptionDialog::WriteNotByTheUser(const std::function<void()>& Write) {
    // The count's distance from the last applied one stays as it was: a change of the user's before it still
    // turns Apply on.
    const quint64 before = FSettings.ChangeCount();
    Write();
    FChangesApplied += FSettings.ChangeCount() - before;
}

// The size goes into the settings object without a write to the file. On Cancel this happens after
// the old values were read back, so the new window size outlasts the cancelling.
void TOptionDialog::FormClose() {
    FHelpHint->Hide();
    const double scale = Dpi() / 96.0;
    const QSize stored = ScreenFit::StoredSize(size(), scale, screen());
    FSettings.WriteInteger(QStringLiteral("Window"), QStringLiteral("OptionsHeight"), stored.height());
    FSettings.WriteInteger(QStringLiteral("Window"), QStringLiteral("OptionsWidth"), stored.width());
    // 3.
    OptionPages::ClearTargetState(*this);
    FShowing = false;
}

// QDialog's accept() and reject() both end here. FormClose has to come first, while the window is
// still up with the size to store, and FShowing keeps a second call from storing it again.
void TOptionDialog::done(int Result) {
    if (FShowing) FormClose();
    QDialog::done(Result);
}

void TOptionDialog::closeEvent(QCloseEvent* Event) {
    // The close box keeps the changes in memory and applies nothing.
    FClosingByBox = true;
    QDialog::closeEvent(Event);
    FClosingByBox = false;
}

// QDialog calls this both for Esc and from its close handler, and the flag tells them apart. Esc
// acts as the Cancel button; the close box goes straight to the base class, without reading the
// copy back.
void TOptionDialog::reject() {
    if (FClosingByBox) {
        QDialog::reject();
        return;
    }
    BitBtn2Click();
}

void TOptionDialog::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    // ActivationChange also comes when the window loses activation, hence the test for the active
    // window.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && !FScriptName.isEmpty()) {
        // The script to add as a tool: the field is cleared first, so the editor's own activations add nothing.
        const QString script = FScriptName;
        FScriptName.clear();
        OptionPages::ToolsAdd(*this, script);
    }
}

// ---- page bar ----

void TOptionDialog::BarButtonClick(int Index) {
    // Serves both a click and ShowPage, which is why the button is pressed by code; setChecked
    // raises no clicked signal and so does not lead back here. The entry functions run at each
    // visit, even when the page was already showing.
    FPages[Index].Bar->setChecked(true);
    PageControl->setCurrentIndex(Index);
    if (Index == pgHighlight) OptionPages::EnterHighlightPage(*this);
    else if (Index == pgFonts) OptionPages::EnterFontsPage(*this);
    else if (Index == pgStyle) OptionPages::EnterStylePage(*this);
}

void TOptionDialog::SetThemeOptions() {
    // [VisualThemes] StyleBorder would add the border; the window manager draws it here, so the font and the
    // palette are what a change of style or theme re-applies.
    setFont(QApplication::font());
    setPalette(QApplication::palette());
    ColourSections();
}

// An index outside the pages is ignored here. BarButtonClick and the accessors below use theirs as
// it comes, so for them it has to be from 0 to PageCount - 1.
void TOptionDialog::ShowPage(int Index) {
    if (Index < 0 || Index >= PageCount) return;
    BarButtonClick(Index);
}

int TOptionDialog::CurrentPage() const { return PageControl->currentIndex(); }
QWidget* TOptionDialog::Page(int Index) const { return FPages[Index].Page; }
QScrollArea* TOptionDialog::PageScroll(int Index) const { return FPages[Index].Scroll; }
QWidget* TOptionDialog::PageStack(int Index) const { return FPages[Index].Stack; }
QToolButton* TOptionDialog::BarButton(int Index) const { return FPages[Index].Bar; }

// Works on the current page alone, going from the page to its scroll area, the stack inside it and
// the section panels there; other widgets on the stack are passed over.
void TOptionDialog::SetAllPanelsRolledUp(bool RolledUp) {
    QWidget* page = PageControl->currentWidget();
    if (!page) return;
    const QList<QWidget*> kids = ChildWidgets(page);
    auto* scroll = kids.isEmpty() ? nullptr : qobject_cast<QScrollArea*>(kids.first());
    QWidget* stack = scroll ? scroll->widget() : nullptr;
    if (!stack) return;
    for (QWidget* w : ChildWidgets(stack))
        if (auto* s = qobject_cast<TSectionPanel*>(w)) s->SetRollUpState(RolledUp);
}

// ---- OK, Apply, Cancel ----

bool TOptionDialog::SaveSettings() {
    // 1. With results showing, the highlighted one is chosen instead.
    if (ListBoxFind->isVisible()) {
        ChooseHighlighted();
        // False stops both callers: OK does not close and Apply takes nothing over.
        return false;
    }
    // 2.
    const QString startOptions = FDataFolder + QStringLiteral("/Data/StartOptions.ini");
    // An existing file is brought up to date, but none is created. The first two values are copied
    // from the settings under other names: LoadInTab, for one, goes into OnlyOneInstance.
    if (QFileInfo::exists(startOptions)) {
        TIniFileW start(startOptions);
        start.WriteBool(QStringLiteral("Misc"), QStringLiteral("OnlyOneInstance"),
                        FSettings.ReadBool(QStringLiteral("Customize"), QStringLiteral("LoadInTab"), true));
        start.WriteBool(QStringLiteral("Misc"), QStringLiteral("AllowOneInstancePerDesktop"),
                        FSettings.ReadBool(QStringLiteral("Customize"), QStringLiteral("AllowOneInstanceOnVirtualDesktop"), false));
        if (spinAppIcon) {
            // Values up to 7 are stored as they are and a higher one as -1, so 7 stays 7 and 8
            // becomes -1.
            const int icon = spinAppIcon->value();
            start.WriteInteger(QStringLiteral("Misc"), QStringLiteral("AppIcon"), icon > 7 ? -1 : icon);
        }
    }
    // 3. The five keys no control writes as it changes.
    FSettings.WriteInteger(QStringLiteral("EditorMisc"), QStringLiteral("AutoCompleteDelay"), -2);
    if (txtCompare) FSettings.WriteString(QStringLiteral("Customize"), QStringLiteral("Compare"), txtCompare->text());
    if (txtBackupFolder) FSettings.WriteString(QStringLiteral("Save"), QStringLiteral("BackupFolderPath"), txtBackupFolder->text());
    if (txtNewFileSaveFolder)
        FSettings.WriteString(QStringLiteral("Save"), QStringLiteral("NewFileSaveFolder"), txtNewFileSaveFolder->text());
    // The command is taken over with the fourth choice of the terminal list, index 3; with another
    // choice the stored one stays untouched.
    if (cboTerminal && txtCommand && cboTerminal->currentIndex() == 3)
        FSettings.WriteString(QStringLiteral("Tools"), QStringLiteral("Command"), txtCommand->text());
    // 4.
    OptionPages::SaveLocalhostMappings(*this);
    OptionPages::SaveBrowserList(*this);
    // 5.
    if (ToolsIni) {
        // The tools go first: when they cannot be written, the function stops before the settings
        // file and the snapshot, so the dialog stays open and Cancel can still return to the
        // earlier copy.
        try {
            ToolsIni->UpdateFile();
        } catch (const std::exception& e) {
            Message(QStringLiteral("The tools could not be saved to \"%1\".\n\n%2")
                        .arg(ToolsIni->FileName(), QString::fromUtf8(e.what())));
            return false;
        }
    }
    if (!WriteSettingsFile()) return false;
    TakeSnapshot();  // after the write: a failed Apply keeps the earlier copy
    // 6.
    ApplyDone();
    // 7.
    OptionPages::ApplyProgramIcon(*this);
    return true;
}

// Unlike Apply, OK does not call OnUpdateSettings; it closes the dialog with the Accepted result.
void TOptionDialog::BitBtn1Click() {
    if (SaveSettings()) accept();
}

void TOptionDialog::btnApplyClick() {
    if (!SaveSettings()) return;
    const QString family = FSettings.ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFont"), QStringLiteral("MS Shell Dlg"));
    bool ok = false;
    // The size is kept as text. "10" gives 10; an empty or unreadable text gives 8, and so does 0
    // or a negative number, because setPointSize needs a size above 0.
    int size = FSettings.ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFontSize"), QStringLiteral("8")).toInt(&ok);
    if (!ok) size = 8;
    QFont f = font();
    // A Windows name of the design stands for the installed interface font.
    f.setFamily(family.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
                        family.compare(QLatin1String("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0
                    ? BuiltInFontName(TBuiltInFont::Proportional)
                    : family);
    f.setPointSize(size > 0 ? size : 8);
    setFont(f);
    if (OnUpdateSettings) OnUpdateSettings(FHighlighterOptionsChanged, FFoldingOptionsChanged, FUpdateImageLists);
    // What the program wrote while taking the settings over is applied with them.
    ApplyDone();
    QCoreApplication::processEvents();
}

// With search results showing, Cancel just clears the search field and the dialog stays open.
// Clearing raises textChanged and so runs txtFindChange.
void TOptionDialog::BitBtn2Click() {
    if (ListBoxFind->isVisible()) {
        txtFind->clear();
        return;
    }
    // The one settings object is read back in place, so everyone holding it sees the restored values. They come
    // from the copy taken at the opening or the last Apply, not from the settings file: another holder may have
    // saved the object meanwhile (an update check, a theme), and with it the changes being cancelled; the file
    // may also be unwritable or gone. Only without a copy is the file read back.
    const QString own = FSettings.FileName();
    if (!FSnapshotOk) {
        FSettings.Rename(own, true);
    } else {
        // Loads the values from the copy and then takes the real name back without loading, so the
        // write below puts the restored values into the settings file.
        FSettings.Rename(SnapshotPath(), true);
        FSettings.Rename(own, false);
    }
    // Renaming the object to its own name reads the tools file again, which drops edits made since
    // it was last written.
    if (ToolsIni) ToolsIni->Rename(ToolsIni->FileName(), true);
    // Cancel writes too, since the file may already hold changes that are being cancelled. A
    // failure is reported, and the dialog closes all the same.
    WriteSettingsFile();
    // The base class is called by name; the dialog's own reject() would lead back here.
    QDialog::reject();
}

void TOptionDialog::btnHelpClick() { QWhatsThis::enterWhatsThisMode(); }

// Comparing change counts also catches writes made outside the binding table. The timer can just
// turn Apply on; ApplyDone turns it off.
void TOptionDialog::TimerChangedTimer() {
    // A real change only: the load's check boxes write the values they read, and the closing writes the window
    // size while the dialog is hidden.
    if (FShowing && !btnApply->isEnabled() && FSettings.ChangeCount() != FChangesApplied) btnApply->setEnabled(true);
}
