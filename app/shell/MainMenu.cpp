// The main menu bar: its thirteen menus, the drawing of the top-level items, the preparation of a menu before
// it opens, the editor-only items' enabled states and the Environment menu's commands.
#include "MainForm.h"

#include <tuple>
#include "app/documents/DocumentMemo.h"

#include "app/language/TextBindings.h"
#include "app/settings/CustomKeyboard.h"

#include "DataFolder.h"
#include "Trace.h"

#include "common/MemIni.h"

#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// Percent is the share of the colour that stays. For 80, q is 20400 and m is exactly 204, so a
// channel of 200 becomes 200 * 204 / 256 = 159. The division by 256 cuts off the fraction, so even
// 100 percent turns 255 into 254. The result is opaque, because the alpha of Color is not carried
// over.
QColor MixTowardsBlack(const QColor& Color, int Percent) {
    // round(p * 2.55) in exact decimals, halves to the even neighbour.
    const int q = Percent * 255;
    // Integer arithmetic keeps the halves exact, which a double product could miss. For 90, q is
    // 22950, the remainder is 50 and 229 is odd, so m becomes 230. For 70, q is 17850 with the
    // same remainder, but 178 is even and stays.
    int m = q / 100;
    if (q % 100 > 50 || (q % 100 == 50 && m % 2 == 1)) ++m;
    return QColor(Color.red() * m / 256, Color.green() * m / 256, Color.blue() * m / 256);
}

// Both menu styles get their selection colours here, so a title in the bar and an entry in a
// pop-up look alike for the same draw style. Accent counts only for tdsNormal and tdsClassic on
// the newer platform; the other cases derive both colours from Highlight.
TMenuItemColors SelectedMenuItemColors(TMenuDrawStyle Style, const QColor& Accent, const QColor& Highlight,
                                       bool NewerPlatform) {
    if (Style == tdsNormal || Style == tdsClassic) {
        // On the newer platform tdsClassic differs from tdsNormal by its second colour alone, the
        // accent darkened to 80 percent. An accent channel of 200 gives 159 there.
        if (NewerPlatform) return {Accent, Style == tdsClassic ? MixTowardsBlack(Accent, 80) : Accent};
        const QColor c = MixTowardsBlack(Highlight, 90);
        return {c, c};
    }
    // The remaining styles take two shades of the highlight, with factors of 230/256 and 178/256.
    // A channel of 255 becomes 229 in the first colour and 177 in the second, so the two stay
    // distinguishable.
    return {MixTowardsBlack(Highlight, 90), MixTowardsBlack(Highlight, 70)};
}

// QProxyStyle takes ownership of a Base passed to it, so one style object must not be handed to
// two proxies. With a null Base it works on the default style.
TMenuBarStyle::TMenuBarStyle(QStyle* Base) : QProxyStyle(Base) {}

// Only the titles of the bar are painted here. The empty area and the other elements go to the
// base style, as does an option that is not a menu item, for which the cast gives null.
void TMenuBarStyle::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                                const QWidget* Widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (Element != CE_MenuBarItem || !item) {
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
        return;
    }
    const bool selected = (item->state & State_Selected) != 0;
    // VisualStyleActive is a callback that may be unset. An unset one counts as no visual style,
    // which leads to the flat colours below.
    const bool styled = VisualStyleActive && VisualStyleActive();
    const QRect r = item->rect;
    Painter->save();
    QColor text;
    if (selected && styled) {
        // The style's own pushed item, with its highlight-text colour.
        QStyleOptionMenuItem pushed(*item);
        // The text is taken out because it is drawn once for all branches at the end. Left in, the
        // base style would draw it as well, under the second copy and perhaps in another colour.
        pushed.text.clear();
        pushed.state |= State_Sunken;
        QProxyStyle::drawControl(CE_MenuBarItem, &pushed, Painter, Widget);
        text = item->palette.color(QPalette::HighlightedText);
    } else if (selected) {
        // The accent is asked for at each paint, so a changed colour shows at the next repaint
        // without any notice to this style. The palette's highlight stands in while no callback is
        // set.
        const QColor accent = AccentColor ? AccentColor() : item->palette.color(QPalette::Highlight);
        const TMenuItemColors c =
            SelectedMenuItemColors(DrawStyle, accent, item->palette.color(QPalette::Highlight), NewerPlatform);
        Painter->fillRect(r, c.Brush);
        Painter->setPen(c.Frame);
        Painter->setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
        // height. For an item 40 pixels wide the rectangle is therefore 39 wide, which keeps the
        // right and bottom edges inside the item and leaves no traces in its neighbour.
        Painter->drawRect(r.adjusted(0, 0, -1, -1));
        text = item->palette.color(QPalette::HighlightedText);
    } else {
        // The bar's own background only: the style's empty area and item both end in the bar's bottom line, which
        // drawn at each title's lower edge (above the bar's, the search box making the bar taller) underlined it.
        Painter->fillRect(r, item->palette.window());
        // MenuBarFontColor applies only to an unselected title without a visual style, and only
        // when it is a valid colour. In the other unselected cases the palette's button text is
        // used.
        text = styled || !MenuBarFontColor.isValid() ? item->palette.color(QPalette::ButtonText) : MenuBarFontColor;
    }
    Painter->setPen(text);
    // The flag for mnemonics turns "&Edit" into an underlined E. Without it the ampersand itself
    // would be painted.
    Painter->drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, item->text);
    Painter->restore();
}

// Style is written only when true is returned. For a number outside 2 to 6 the caller's value
// stays as it was, so the caller has to initialise it or look at the result.
bool MenuDrawStyleOf(int MenuStyle, TMenuDrawStyle& Style) {
    switch (MenuStyle) {
    case 2: Style = tdsOfficeXP; return true;
    case 3: Style = tdsWindowsXP; return true;
    case 4: Style = tdsWindowsVista; return true;
    case 5: Style = tdsClassic; return true;
    case 6: Style = tdsNormal; return true;
    default: return false;
    }
}

TPopupMenuStyle::TPopupMenuStyle(QStyle* Base) : QProxyStyle(Base) {}

// A selected entry is painted in two passes: first the coloured box, then the base style's content
// on top of it. Unselected entries go to the base style whole.
void TPopupMenuStyle::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                                  const QWidget* Widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    // Disabled entries and separators count as not selected even when the pointer or the arrow
    // keys rest on them, so they never get the coloured box. The null test comes first because the
    // cast fails for options of other kinds.
    const bool selected = item && (item->state & State_Selected) && (item->state & State_Enabled) &&
                          item->menuItemType != QStyleOptionMenuItem::Separator;
    if (Element != CE_MenuItem || !selected) {
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
        return;
    }
    const QColor accent = AccentColor ? AccentColor() : item->palette.color(QPalette::Highlight);
    const TMenuItemColors c = SelectedMenuItemColors(DrawStyle, accent, item->palette.color(QPalette::Highlight), NewerPlatform);
    Painter->save();
    // The box has to be painted before the base style's pass below; afterwards it would cover the
    // check mark, icon and text.
    Painter->fillRect(item->rect, c.Brush);
    Painter->setPen(c.Frame);
    Painter->setBrush(Qt::NoBrush);
    Painter->drawRect(item->rect.adjusted(0, 0, -1, -1));
    Painter->restore();
    // The check mark, icon, text and shortcut as the base style draws an unselected item, in the highlight text colour.
    QStyleOptionMenuItem plain(*item);
    // With the selected state left on, the base style would paint its own highlight over the box
    // just drawn. The changes go into a copy, since the option belongs to the caller and is const.
    plain.state &= ~State_Selected;
    const QColor text = item->palette.color(QPalette::HighlightedText);
    // Which of these roles a base style reads for the entry's text depends on that style, so all
    // three get the highlight text colour. With one left out, the text could keep its normal
    // colour on the coloured box.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        plain.palette.setColor(role, text);
    QProxyStyle::drawControl(Element, &plain, Painter, Widget);
}

namespace {

// The menu and its action carry the same name on purpose: Menu() finds the QMenu by it, while
// MenuItem() returns the QAction, through which the whole submenu is enabled or greyed. Parent
// owns the new menu.
QMenu* AddSub(QMenu* Parent, const char* Name, const QString& Caption) {
    QMenu* m = Parent->addMenu(Caption);
    m->setObjectName(QString::fromLatin1(Name));
    m->menuAction()->setObjectName(QString::fromLatin1(Name));
    return m;
}

// The item is created without a handler. The caller connects the returned action, or the item is
// reached later by its name through MenuItem(), so a name must be unique among the menus.
QAction* AddItem(QMenu* Parent, const char* Name, const QString& Caption, bool Checkable = false) {
    QAction* a = Parent->addAction(Caption);
    a->setObjectName(QString::fromLatin1(Name));
    a->setCheckable(Checkable);
    return a;
}

// The nineteen items that only make sense for an editor.
const char* const kEditorOnlyItems[] = {
    "ElMenuItem271",  "ElMenuItem144",  "ElMenuItem272",     "ViewLineNumbers", "ViewHighlight",
    "ViewSpecial",    "mFormatCase",    "mFormatTabsSpaces", "mFormatSort",     "ConvertEncoding",
    "mFormatFileFormat", "ViewCodePage", "mFormatBlock",     "HtmlMenuText",    "HtmlMenuParagraph",
    "HtmlMenuList",   "HtmlMenuTable",  "HtmlMenuFrames",    "mHtmlConvertion"};

// One entry of the Format > Encoding menu. Name becomes the action's object name, by which the
// check for the active document is set later, so a renamed entry has to be renamed there too.
struct TEncodingItem {
    const char* Name;
    const char* Caption;
    int CodePage;  // 0: the ANSI code page
    bool Bom;
};
// The code page alone does not identify an entry: 65001 stands here twice, and only Bom tells the
// two UTF-8 items apart.
const TEncodingItem kEncodings[] = {{"mEncodingAnsi", "Locale's 8-bit code page", 0, false},
                                    {"mEncodingUTF8NoBOM", "UTF-8", 65001, false},
                                    {"mEncodingUTF8", "UTF-8 with BOM", 65001, true},
                                    {"mEncodingUTF16", "UTF-16 LE", 1200, true},
                                    {"mEncodingUTF16Big", "UTF-16 BE", 1201, true}};

}  // namespace

// The search is recursive, so submenus such as "ConvertEncoding" are found as well as the
// top-level menus. Pop-up menus that hang on the window instead of the bar are not, and an unknown
// name gives null.
QMenu* TMainForm::Menu(const QString& Name) const { return menuBar()->findChild<QMenu*>(Name); }

// Finds an entry or a submenu's action by object name and remembers it in FMenuItems. Only hits
// are stored, so an item asked for too early is searched again and found once it has been added.
// Callers must expect null.
QAction* TMainForm::MenuItem(const QString& Name) const {
    // The idle pass asks for the same items over and over: they are found once.
    if (QAction* known = FMenuItems.value(Name)) return known;
    // The menu bar first, then the window's pop-up menus that hold entries of the menu table.
    QList<QMenu*> menus = menuBar()->findChildren<QMenu*>();
    // These pop-ups have to be direct children of the window to be found. They are appended after
    // the bar's menus, so the bar wins when a name occurs in both.
    for (const char* p : {"ElPopupUploadMenu", "popSearch", "popCase"})
        if (QMenu* popup = findChild<QMenu*>(QString::fromLatin1(p), Qt::FindDirectChildrenOnly)) menus << popup;
    for (QMenu* m : menus) {
        // A menu's own name is tested before its entries. The submenu's action is what callers
        // need, as it is the object that can be enabled, checked or given a text like any other
        // entry.
        QAction* found = m->objectName() == Name ? m->menuAction() : nullptr;
        for (QAction* a : m->actions())
            if (!found && a->objectName() == Name) found = a;
        if (found) {
            FMenuItems.insert(Name, found);
            return found;
        }
    }
    return nullptr;
}

// Builds the static skeleton of the bar; states, language texts and checks come later from
// TopMenuClick() and ReadMenuChecks(). FActionList has to exist before the call, and a File menu
// has to be in the bar already if its opening is to be prepared like the others.
void TMainForm::BuildMainMenu() {
    FMenuStyle = new TMenuBarStyle();
    // QWidget::setStyle() does not take ownership of the style, so the window becomes its parent
    // and deletes it.
    FMenuStyle->setParent(this);
    // The lambda looks at FHelper when a title is painted, not now. The helper may therefore be
    // created after the menus, and until it has a valid colour the bar's own highlight is used.
    FMenuStyle->AccentColor = [this] {
        return FHelper && FHelper->FAccentColor.isValid() ? FHelper->FAccentColor : menuBar()->palette().color(QPalette::Highlight);
    };
    menuBar()->setObjectName(QStringLiteral("ElMenuBar"));
    menuBar()->setStyle(FMenuStyle);
    // CheckMenusAction: no category, tag -1, only its update handler.
    FActionList->Add(QStringLiteral("CheckMenusAction"), QString(), QString(), QKeySequence(), [] {},
                     [this] { CheckMenusActionUpdate(); }, -1);

    QMenuBar* bar = menuBar();
    // Each top-level menu is created through this lambda so that it is named, known to the action
    // list and prepared by TopMenuClick() before every opening. A menu added to the bar directly
    // would show stale texts and enabled states.
    auto top = [&](const char* Name, const QString& Caption) {
        QMenu* m = bar->addMenu(Caption);
        m->setObjectName(QString::fromLatin1(Name));
        FActionList->AttachMenu(m);
        connect(m, &QMenu::aboutToShow, this, [this, m] { TopMenuClick(m); });
        return m;
    };
    // The File menu is not created here, so it is looked up by name and gets the same preparation.
    // If it is not in the bar yet, nothing is connected.
    if (QMenu* file = Menu(QStringLiteral("FileMenu"))) connect(file, &QMenu::aboutToShow, this, [this, file] { TopMenuClick(file); });

    QMenu* edit = top("EditMenu", QStringLiteral("&Edit"));
    AddSub(edit, "ElMenuItem271", QStringLiteral("Delete"));
    AddSub(edit, "ElMenuItem144", QStringLiteral("More line operations"));
    AddSub(edit, "ElMenuItem272", QStringLiteral("Select"));
    edit->addSeparator();
    TQvAction* insertMode = FActionList->Add(QStringLiteral("InsertModeAction"), QStringLiteral("Edit"),
                                             QStringLiteral("Insert/Overwrite"), QKeySequence(),
                                             [this] { InsertModeActionExecute(); });
    edit->addAction(insertMode);
    QAction* block = AddItem(edit, "EditBlockSelect", QStringLiteral("Column mode"), true);
    connect(block, &QAction::triggered, this, [this] { EditBlockSelectClick(); });
    QMenu* clips = AddSub(edit, "ElMenuItem282", QStringLiteral("Clipboard"));
    // An action group is exclusive by default, so checking one clipboard unchecks the previous
    // one. The items are EditClip0, the system clipboard, up to EditClip5, and ReadMenuChecks()
    // starts with EditClip0 checked.
    auto* clipGroup = new QActionGroup(clips);
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "EditClip" + QByteArray::number(i);
        QAction* a = AddItem(clips, name.constData(),
                             i == 0 ? QStringLiteral("&System clipboard") : QStringLiteral("Clipboard &%1").arg(i), true);
        clipGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this] { StatusbarChanged(); });
    }

    QMenu* search = top("SearchMenu", QStringLiteral("&Search"));
    QMenu* results = AddSub(search, "SearchResultsMenu", QStringLiteral("Search results"));
    AddItem(results, "SearchOptionKeepOld", QStringLiteral("Keep old results"), true);
    AddItem(results, "SearchOptionReopen", QStringLiteral("Reopen results at start"), true);
    AddItem(results, "SearchOptionOpenAllNodes", QStringLiteral("Expand all nodes"), true);

    QMenu* view = top("ViewMenu", QStringLiteral("&View"));
    AddItem(view, "ViewMainHome", QStringLiteral("Home page"), true);
    AddItem(view, "ViewMainPreviewEdge", QStringLiteral("Preview"), true);
    AddItem(view, "ViewMainFC", QStringLiteral("File Commander"), true);
    view->addSeparator();
    QMenu* bars = AddSub(view, "ViewBars", QStringLiteral("Bars"));
    TQvAction* main = FActionList->Add(QStringLiteral("ToggleToolbarAction"), QStringLiteral("View"),
                                       QStringLiteral("Main toolbar"), QKeySequence(), [this] { ToggleToolbarActionExecute(); });
    main->setCheckable(true);
    bars->addAction(main);
    main->setProperty("MenuItemName", QStringLiteral("ViewMain"));
    TQvAction* editorBar = FActionList->Add(QStringLiteral("ToggleEditorToolbarAction"), QStringLiteral("View"),
                                            QStringLiteral("Editor toolbar"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E),
                                            [this] { ViewEditorTB(); });
    editorBar->setCheckable(true);
    bars->addAction(editorBar);
    TQvAction* quick = FActionList->Add(QStringLiteral("ToggleUserToolbarAction"), QStringLiteral("View"),
                                        QStringLiteral("Quick bar"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q),
                                        [this] { mViewQuickToggleClick(); });
    quick->setCheckable(true);
    bars->addAction(quick);
    QMenu* place = AddSub(bars, "ViewEdBarPosition", QStringLiteral("Editor toolbar position"));
    auto* placeGroup = new QActionGroup(place);
    // The position in this array is the number handed to SetAlignEditorToolbar(): 0 for top, 1 for
    // left, 2 for right and 3 for bottom. Names and captions must keep the same order, or an entry
    // would move the toolbar to another side.
    const char* const placeNames[] = {"ViewEdBarTop", "ViewEdBarLeft", "ViewEdBarRight", "ViewEdBarBottom"};
    const char* const placeCaptions[] = {"Top", "Left", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = AddItem(place, placeNames[i], QString::fromLatin1(placeCaptions[i]), true);
        placeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { FHelper->SetAlignEditorToolbar(i); });
    }
    QMenu* panels = AddSub(view, "ViewPanels", QStringLiteral("Panels"));
    // The caption is the object name without its first four letters, so "ViewFTPPanel" shows as
    // "FTPPanel". A name added to this list therefore has to begin with "View" or another prefix
    // of that length.
    for (const char* n : {"ViewCodeExplorerPanel", "ViewFTPPanel", "ViewClipsPanel", "ViewProjectPanel",
                          "ViewExplorerPanel2", "ViewExplorerPanel1", "ViewConvertPanel", "ViewSitesPanel",
                          "ViewCmdPromptPanel", "ViewMessagePanel", "ViewSymbolPanel"})
        AddItem(panels, n, QString::fromLatin1(n + 4), true);
    TQvAction* searchPanel = FActionList->Add(QStringLiteral("ToggleSearchResultAction"), QStringLiteral("View"),
                                              QStringLiteral("SearchPanel"), QKeySequence(), [] {});
    searchPanel->setCheckable(true);
    panels->addAction(searchPanel);
    AddItem(panels, "ViewSearchPanel", QStringLiteral("Search results"), true);
    view->addSeparator();
    AddItem(view, "ViewLineNumbers", QStringLiteral("Line numbers"), true);
    AddSub(view, "ViewHighlight", QStringLiteral("Highlight"));
    AddSub(view, "ViewSpecial", QStringLiteral("Special characters"));
    TQvAction* ruler = FActionList->Add(
        QStringLiteral("ShowRulerAction"), QStringLiteral("View"), QStringLiteral("Ruler"), QKeySequence(),
        [this] {
            if (TQvMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr) m->SetShowRuler(!m->ShowRuler());
        },
        {});
    // The update handler is set after Add() because it captures the action that Add() returns. It
    // greys the entry while no editor is active.
    ruler->OnUpdate = [this, ruler] { ShowRulerActionUpdate(ruler); };
    view->addAction(ruler);

    QMenu* format = top("FormatMenu", QStringLiteral("F&ormat"));
    AddSub(format, "mFormatCase", QStringLiteral("Case"));
    AddSub(format, "mFormatTabsSpaces", QStringLiteral("Tabs && spaces"));
    AddSub(format, "mFormatSort", QStringLiteral("Sort"));
    format->addSeparator();
    QMenu* encoding = AddSub(format, "ConvertEncoding", QStringLiteral("Encoding"));
    auto* encodingGroup = new QActionGroup(encoding);
    for (const TEncodingItem& e : kEncodings) {
        QAction* a = AddItem(encoding, e.Name, QString::fromLatin1(e.Caption), true);
        encodingGroup->addAction(a);  // the open commands bind them (MainFormOpen.cpp)
    }
    QMenu* lineBreaks = AddSub(format, "mFormatFileFormat", QStringLiteral("File format"));
    auto* lineBreakGroup = new QActionGroup(lineBreaks);
    // The order is a contract with two places: the index goes to ConvertLineBreaks(), and
    // TopMenuClick() picks the entry by the document's line-break type. The mixed entry must stay
    // at position 3, and a separator between the entries would shift the positions.
    const char* const lbNames[] = {"ConvertToWindows", "ConvertToUnix", "ConvertToMac", "ConvertToMixed"};
    const char* const lbCaptions[] = {"To Windows (CR + LF)", "To Unix/Linux (LF)", "To Macintosh (CR)", "*Mixed"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = AddItem(lineBreaks, lbNames[i], QString::fromLatin1(lbCaptions[i]), true);
        lineBreakGroup->addAction(a);
        if (i == 3) {
            a->setEnabled(false);  // shows a mixed document; nothing converts to it
            a->setVisible(false);
            continue;
        }
        connect(a, &QAction::triggered, this, [this, i] { ConvertLineBreaks(i); });
    }
    // Reading a document in another character set belongs to the encoding commands.
    QMenu* codePages = AddSub(format, "ViewCodePage", QStringLiteral("To Character Set"));
    (void)codePages;  // its character sets come from the menu table, disabled
    AddSub(format, "mFormatBlock", QStringLiteral("Block Reformatting"));

    top("ProjectMenu", QStringLiteral("&Project"));
    // "L": the Help menu has "H".
    QMenu* html = top("HtmlMenu", QStringLiteral("Htm&l"));
    AddSub(html, "HtmlMenuText", QStringLiteral("Text"));
    AddSub(html, "HtmlMenuParagraph", QStringLiteral("Paragraph"));
    AddSub(html, "HtmlMenuList", QStringLiteral("List"));
    AddSub(html, "HtmlMenuTable", QStringLiteral("Table"));
    AddSub(html, "HtmlMenuFrames", QStringLiteral("Advanced"));
    AddSub(html, "mHtmlConvertion", QStringLiteral("Conversion"));

    QMenu* options = top("OptionsMenu", QStringLiteral("E&nvironment"));
    options->addAction(FActionList->Add(QStringLiteral("OpenOptionsDialog"), QStringLiteral("Environment"),
                                        QStringLiteral("&Settings..."), QKeySequence(), [this] { OptionsSettingsClick(); }));
    connect(AddItem(options, "OptionsKeyboard", QStringLiteral("Customize &keyboard...")), &QAction::triggered, this,
            [this] { OptionsKeyboardClick(); });
    connect(AddItem(options, "mOptAddRemove", QStringLiteral("Customize &toolbars...")), &QAction::triggered, this,
            [this] { ToolbarCustomizeClick(MenuItem(QStringLiteral("mOptAddRemove"))); });
    AddSub(options, "LanguagesMenu", QStringLiteral("&Languages"));
    options->addSeparator();
    connect(AddItem(options, "OptionsLayout", QStringLiteral("Save &layout")), &QAction::triggered, this,
            [this] { OptionsLayoutClick(); });
    options->addAction(FActionList->Add(QStringLiteral("OpenLayoutFromFileAction"), QStringLiteral("Environment"),
                                        QStringLiteral("&Open layout..."), QKeySequence(),
                                        [this] { OpenLayoutFromFileActionExecute(); }));
    // Both layout actions may have been registered before the menus are built. Find() comes first
    // so that an existing action is reused and not registered a second time under the same name.
    for (auto [name, caption, run] : {std::tuple{"SaveLayoutToFileAction", "Save layout &as...", &TMainForm::SaveLayoutToFileActionExecute},
                                      std::tuple{"RestoreLayoutAction", "&Restore layout", &TMainForm::RestoreLayoutActionExecute}}) {
        TQvAction* a = FActionList->Find(QLatin1String(name));
        if (!a) a = FActionList->Add(QLatin1String(name), QStringLiteral("Environment"), QLatin1String(caption), QKeySequence(), {});
        a->Category = QStringLiteral("Environment");
        // The init-capture copies the member pointer into the handler. A plain capture of a
        // structured binding is not allowed before C++20, and a reference would dangle once the
        // loop has moved on.
        a->OnExecute = [this, run = run] { (this->*run)(); };
        a->setEnabled(true);
    }

    QMenu* tools = top("ToolsMenu", QStringLiteral("&Tools"));
    AddItem(tools, "MapEnabled", QStringLiteral("Mappings"), true);
    QMenu* abbreviations = AddSub(tools, "mAbbreviations", QStringLiteral("Abbreviations"));
    AddItem(abbreviations, "mAbbreviationUseTab", QStringLiteral("Expand with Tab"), true);
    AddItem(abbreviations, "mAbbreviationUseSpace", QStringLiteral("Expand with Space"), true);
    top("MacrosMenu", QStringLiteral("&Macros"));
    // Not "S&cripts": Alt+C is column mode's key.
    top("ScriptMenu", QStringLiteral("Sc&ripts"));
    top("WindowMenu", QStringLiteral("&Window"));
    top("HelpMenu", QStringLiteral("&Help"));
    // A shortcut works only when its action belongs to a widget, so every registered action is
    // added to the window, including those that stand in no menu. The loop has to come last:
    // actions registered after it are not covered.
    for (TQvAction* a : FActionList->Actions())
        if (!actions().contains(a)) addAction(a);
}

void TMainForm::TraceSubmenus() {
    // The main toolbar's buttons: where each stands (the end-to-end tests click them there).
    if (TraceMode > 0 && ToolBar)
        for (QToolButton* b : ToolBar->findChildren<QToolButton*>())
            if (!b->objectName().isEmpty()) TracePlace(b, QStringLiteral("Main toolbar"));
    // The quick bar's too: their widths follow their pictures and captions.
    if (TraceMode > 0 && ToolBarGeneral)
        for (QToolButton* b : ToolBarGeneral->findChildren<QToolButton*>())
            if (!b->objectName().isEmpty()) TracePlace(b, QStringLiteral("Quick bar"));
    // Submenus trace their entries too when shown (the end-to-end tests click them rather than walk them by keys).
    if (TraceMode <= 0) return;
    // The search goes through all nesting levels, but it connects only the submenus that exist
    // now, so it belongs after the menus are built. A second call would connect them again and
    // trace each opening twice.
    for (QAction* topAction : menuBar()->actions())
        if (QMenu* topMenu = topAction->menu())
            for (QMenu* sub : topMenu->findChildren<QMenu*>())
                connect(sub, &QMenu::aboutToShow, this, [sub] { TraceMenuEntries(sub, sub->objectName()); });
}

// Runs just before a top-level menu appears and brings it up to date in a fixed order: texts
// first, then enabled states, then checks, and the trace last, so that it reports what the user
// will see.
void TMainForm::TopMenuClick(QMenu* Menu) {
    if (!Menu) return;
    const QString name = Menu->objectName();
    // 1. The action trace: "EditMenuClick()" and so on.
    ActionTraceListAdd(name == QLatin1String("HtmlMenu") ? QStringLiteral("HTMLMenuClick()") : name + QStringLiteral("Click()"), QString());
    // 2. Language texts of the items that have one.
    if (FHelper) {
        // The menu's text routine; entries it does not bind carry their own section and key.
        FHelper->RunMenuTextRoutine(name);
        ApplyMenuLanguage(Menu);
        // Only entries with a LanguageKey, without a section of their own and not bound elsewhere
        // are handled here; the others would have the text set by the steps above overwritten. The
        // current text serves as the default, and it changes only when the read succeeds.
        for (QAction* a : Menu->actions()) {
            const QString key = a->property("LanguageKey").toString();
            if (key.isEmpty() || a->property("LanguageSection").isValid() || Language::IsMenuBoundElement(a->objectName())) continue;
            QString text;
            if (FHelper->ReadWideString(QStringLiteral("Menu"), key, a->text(), text)) a->setText(text);
        }
    }
    // 3. The enabled states, through the action list.
    if (TQvAction* check = FActionList->Find(QStringLiteral("CheckMenusAction"))) {
        // The work is in the update handler, CheckMenusActionUpdate(); the execute handler of this
        // action is empty. The step must precede CheckBinaryModeAndSetMenus() below, which greys
        // some of the same items for a binary document. In the reverse order they would be enabled
        // again.
        FActionList->Update(check);
        FActionList->Execute(check, Menu);
    }
    // 4.
    if (name == QLatin1String("EditMenu") || name == QLatin1String("FormatMenu") || name == QLatin1String("ViewMenu") ||
        name == QLatin1String("WindowMenu"))
        CheckBinaryModeAndSetMenus(nullptr);
    if (name == QLatin1String("FormatMenu")) {
        // The encoding and line-break checks follow the active document.
        if (TQvMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr) {
            SetStatusBarEnCoding(m);  // checks the Format > Encoding item by its name
            // The parameter Menu hides the member function of the same name, hence the explicit
            // "this".
            if (QMenu* lb = this->Menu(QStringLiteral("mFormatFileFormat"))) {
                const int t = int(m->Lines()->SysTextType());
                // "Mixed" only says what the document holds (nothing converts to it): shown while it is so.
                lb->actions().at(3)->setVisible(t >= sttMixedWindows);
                // Below sttMixedWindows the type is itself the position, so a t of 1 checks
                // "ConvertToUnix"; from sttMixedWindows on, the mixed entry at 3 is checked.
                // setChecked() does not emit triggered(), so showing the state does not start a
                // conversion, and the group unchecks the previous entry.
                lb->actions().at(t >= sttMixedWindows ? 3 : t)->setChecked(true);
            }
        }
    }
    if (name == QLatin1String("OptionsMenu")) LanguagesMenuClick();
    if (name == QLatin1String("HelpMenu")) HelpMenuClick();
    // With tracing on, each entry of the shown menu: its state and where it sits on the screen (the end-to-end
    // tests read and click them).
    TraceMenuEntries(Menu, name);
}

// Without an active editor the listed items are greyed, most of them submenus whose whole content
// becomes unreachable that way. A name that MenuItem() does not find is skipped without notice, so
// a misspelt one in the list would simply stay enabled.
void TMainForm::CheckMenusActionUpdate() {
    const bool enabled = FDocuments && FDocuments->GetMemoControl() != nullptr;
    for (const char* n : kEditorOnlyItems)
        if (QAction* a = MenuItem(QString::fromLatin1(n))) a->setEnabled(enabled);
}

// Any sender will do: if it is null or not an action, the ruler action is found by its name.
void TMainForm::ShowRulerActionUpdate(QObject* Sender) {
    auto* action = qobject_cast<QAction*>(Sender);
    if (!action) action = FActionList->Find(QStringLiteral("ShowRulerAction"));
    if (action) action->setEnabled(FDocuments && FDocuments->GetMemoControl() != nullptr);
}

// A null Memo means the active editor. With no editor at all the states stay as
// CheckMenusActionUpdate() left them, which is disabled. Otherwise the listed text operations are
// enabled for a text document and greyed for a binary one.
void TMainForm::CheckBinaryModeAndSetMenus(TQvMemo* Memo) {
    if (!Memo && FDocuments) Memo = FDocuments->GetMemoControl();
    if (!Memo) return;
    const bool text = !Memo->BinaryMode();
    for (const char* n : {"ConvertEncoding", "mFormatFileFormat", "ViewCodePage", "mFormatCase", "mFormatTabsSpaces",
                          "mFormatSort", "mFormatBlock"})
        if (QAction* a = MenuItem(QString::fromLatin1(n))) a->setEnabled(text);
}

// The dialogs of this file are shown through this method, so a handler in OnExecDialog can take
// over the showing and supply the result. Callers compare that result with QDialog::Accepted.
int TMainForm::ExecDialog(QDialog& Dialog) { return OnExecDialog ? OnExecDialog(Dialog) : Dialog.exec(); }

void TMainForm::OptionsSettingsClick() {
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // The editor's analysis waits while the settings may change under it, and runs again in every case.
    struct TResume {
        // The dialog runs its own event loop, and processEvents() below runs more events, so the
        // editor may be destroyed in the meantime. The guarded pointer is then null and the
        // destructor leaves it alone.
        QPointer<TQvMemo> Memo;
        ~TResume() {
            if (Memo) Memo->SuspendThread(false);
        }
    } resume{memo};
    // The guard is set up before the suspension, so every way out, an exception included, lets the
    // analysis go on. On acceptance it resumes only after UpdateSettings() has finished, since the
    // guard is destroyed at the end of the method.
    if (memo) memo->SuspendThread(true);
    TOptionDialog* options = OptionDialog();
    options->FCurrentHighlighterName = tbSyntax ? tbSyntax->text() : QString();
    // The dialog gets both the caption shown for the syntax and the syntax found for it. Without
    // documents there is nothing to look it up in, and the second one is empty.
    options->FCurrentSyntax = FDocuments ? FDocuments->Syntax().SyntaxFromCaption(options->FCurrentHighlighterName) : QString();
    if (ExecDialog(*options) == QDialog::Accepted) {
        // Pending events, such as the repaint of the area the dialog covered, are handled before
        // the new settings are applied.
        QApplication::processEvents();
        UpdateSettings(FOptions->FHighlighterOptionsChanged, FOptions->FFoldingOptionsChanged, FOptions->FUpdateImageLists);
    }
}

TOptionDialog* TMainForm::OptionDialog() {
    // The dialog is created once and then reused, so its callbacks are set on the first call only.
    // SettingsIni must exist by then, and FHelper too if the dialog is to have the tool
    // definitions and follow language switches.
    if (FOptions) return FOptions;
    // The dialog works on the one settings object: holders of it see every change, and Cancel reloads it in place.
    FOptions = new TOptionDialog(
        this, *SettingsIni, GetUserDataFolder(),
        [this](const QString& Section, const QString& Key, const QString& Default) { return LanguageText(Section, Key, Default); },
        RunningUnderWine);
    // Lets the dialog apply its settings while it is still open, through the same method that
    // OptionsSettingsClick() calls after acceptance.
    FOptions->OnUpdateSettings = [this](bool Syntax, bool Folding, bool ImageLists) { UpdateSettings(Syntax, Folding, ImageLists); };
    FOptions->OnShowMessage = [this](const QString& Text) {
        if (OnShowMessage) OnShowMessage(Text);
        else ShowMessage(Text);
    };
    FOptions->MonitorDpi = [this] { return double(MonitorDPI()); };
    // Without documents there is no syntax list, and the caption comes back unchanged.
    FOptions->SyntaxFromCaption = [this](const QString& Caption) {
        return FDocuments ? FDocuments->Syntax().SyntaxFromCaption(Caption) : Caption;
    };
    FOptions->SyntaxDisplayName = [this](const QString& Name) {
        return FDocuments ? FDocuments->Syntax().DisplayName(Name) : Name;
    };
    FOptions->SelectFolder = [this](QString& Folder) { return FHelper && FHelper->SelectFolder(Folder); };
    FOptions->PreviewToolArguments = [this](const QStringList& Arguments, const QString& Folder) {
        return PreviewToolArguments(Arguments, Folder);
    };
    FOptions->AppIconPath = [] { return ::AppIconPath; };
    FOptions->AppIconNumber = [] { return ::AppIconNumber; };
    FOptions->ChangeAppIcon = [this](int Nr) { ChangeAppIcon(Nr); };
    // The Tools menu page edits the program-wide tool definitions and looks up shortcut owners among the actions.
    if (FHelper) FOptions->ToolsIni = FHelper->ToolsIni();
    FOptions->KeyActions = FActionList;
    // The dialog lives on between showings, so a language switch must reach it too.
    if (FHelper) FHelper->AddLanguageForm(FOptions, [this] { if (FOptions) FOptions->SetLanguage(); });
    return FOptions;
}

// Request is a pointer to one of the dialog's bool members, so a single method serves the commands
// for tools, mappings and styles. The flag has to be set before the dialog is shown, and the
// dialog object is shared with OptionsSettingsClick().
void TMainForm::OptionsRequestClick(bool TOptionDialog::*Request, const QString& ScriptName) {
    TOptionDialog* options = OptionDialog();
    options->*Request = true;
    options->FScriptName = ScriptName;
    if (ExecDialog(*options) == QDialog::Accepted && FHelper) {
        // The start page, the new-file list and the syntax menu are refreshed here once they exist.
        FHelper->SetCustomize(false, false, false, false);
    }
}

void TMainForm::ToolsCfgClick() { OptionsRequestClick(&TOptionDialog::FConfigureTools); }

// Passes the active document's path on, so the dialog receives the file for which a tool is to be
// added. With no document open the path is empty.
void TMainForm::etUSAddToolClick() {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    OptionsRequestClick(&TOptionDialog::FConfigureTools, memo ? memo->FilePath() : QString());
}

void TMainForm::MapOptionsClick() { OptionsRequestClick(&TOptionDialog::FConfigureMappings); }

void TMainForm::tabChangeColorClick() { OptionsRequestClick(&TOptionDialog::FConfigureStyles); }

// Reached both when the settings dialog is accepted and from its OnUpdateSettings callback, so it
// can run several times for one showing. The counter goes up on each call, even while there is no
// helper to apply the settings.
void TMainForm::UpdateSettings(bool UpdateSyntax, bool UpdateFolding, bool UpdateImageLists) {
    ++FUpdateSettingsCount;
    if (FHelper) FHelper->SetCustomize(false, UpdateSyntax, UpdateFolding, UpdateImageLists);
    // The start page is rebuilt here once it exists and is the page shown.
}

void TMainForm::OptionsKeyboardClick() { CustomizeKeyboard(QString()); }

// Creates the keyboard dialog at the first use and keeps it as a child of the window. Later calls
// return the same object with its callbacks already in place.
TfrmCustomKeyboard* TMainForm::EnsureCustomKeyboard() {
    if (FCustomKeyboard) return FCustomKeyboard;
    FCustomKeyboard = new TfrmCustomKeyboard(this);
    FCustomKeyboard->ReadWideString = [this](const QString& Section, const QString& Key, const QString& Default) {
        return LanguageText(Section, Key, Default);
    };
    FCustomKeyboard->Settings = SettingsIni.get();
    FCustomKeyboard->MonitorDpi = [this] { return MonitorDPI(); };
    FCustomKeyboard->OnExec = [this](QDialog& Dialog) { return ExecDialog(Dialog); };
    return FCustomKeyboard;
}

void TMainForm::CustomizeKeyboard(const QString& Name) {
    // The action names are brought to the current language before the dialog is handed the action
    // list.
    if (FHelper) FHelper->SetActionsLanguage();
    TfrmCustomKeyboard* dialog = EnsureCustomKeyboard();
    // Set again at each showing, because the dialog outlives it and must work on the object that
    // SettingsIni holds now.
    dialog->Settings = SettingsIni.get();
    if (!dialog->Execute(*FActionList, Name)) return;
    // The default path is filled in only when no keyboard map was chosen, and it then stays in
    // FKeyboardMap for later saves.
    if (FKeyboardMap.isEmpty()) FKeyboardMap = GetUserDataFolder() + QStringLiteral("/Data/Quillon.kbd");
    try {
        SaveKeyboardMap(FKeyboardMap, *FActionList);
    } catch (const Exception& e) {
        // The old map stays on disk; the changed keys hold until the program ends.
        const QString text = e.Message();
        if (OnShowMessage) OnShowMessage(text);
        else ShowMessage(text);
    }
    // Also reached after a failed save, since the handler above does not leave the method. The
    // changed keys are in the action list in both cases, so the idle list has to be invalidated
    // either way.
    dialog->ReleaseActions();
    FActionList->InvalidateIdleList();
    // The hints of the main page tabs (Home, Editor, Preview, File Commander) come with those tabs.
}

void TMainForm::OptionsLayoutClick() { SaveLayout(false); }

// Call this after BuildMainMenu() and after the toolbars and status bar exist: a missing menu item
// is skipped silently, but SettingsIni, ToolBar, etPageControl and FStatusBar are used without a
// test.
void TMainForm::ReadMenuChecks() {
    // Copies one setting to the check mark of its item. setChecked() does not emit triggered(), so
    // handlers connected to that signal do not run while the settings are read.
    auto check = [this](const char* Item, const char* Section, const char* Key, bool Default) {
        const bool v = SettingsIni->ReadBool(QString::fromLatin1(Section), QString::fromLatin1(Key), Default);
        if (QAction* a = MenuItem(QString::fromLatin1(Item))) a->setChecked(v);
        return v;
    };
    check("MapEnabled", "Customize", "Mappings", true);
    check("SearchOptionKeepOld", "Customize", "SearchKeepOld", false);
    // Reloading the saved search results comes with the search results panel.
    check("SearchOptionReopen", "Customize", "SearchReopen", false);
    check("SearchOptionOpenAllNodes", "Customize", "SearchOptionOpenNodes", false);
    check("mAbbreviationUseTab", "EditorMisc", "ExpandAbbreviationWithTab", true);
    check("mAbbreviationUseSpace", "EditorMisc", "ExpandAbbreviationWithSpace", false);
    if (QAction* clip = MenuItem(QStringLiteral("EditClip0"))) clip->setChecked(true);
    // The pages, panels and bars the saved layout reads back.
    check("ViewMainHome", "Customize", "DoNotShowStart", false);
    // The setting says "do not show", the entry says "show", so the mark just set is turned round.
    // With no stored value the default false ends as a checked home page.
    if (QAction* home = MenuItem(QStringLiteral("ViewMainHome"))) home->setChecked(!home->isChecked());
    check("ViewMainPreviewEdge", "Customize", "ShowPreview", false);
    check("ViewMainFC", "Customize", "DoNotShowPublish", true);
    // Inverted like the home page, but with the default true: without a stored value the File
    // Commander entry ends unchecked.
    if (QAction* fc = MenuItem(QStringLiteral("ViewMainFC"))) fc->setChecked(!fc->isChecked());
    // For these panels the settings key is identical to the item's object name, so renaming an
    // item would also lose its stored state.
    for (const char* n : {"ViewCodeExplorerPanel", "ViewFTPPanel", "ViewClipsPanel", "ViewProjectPanel",
                          "ViewExplorerPanel2", "ViewExplorerPanel1", "ViewConvertPanel", "ViewSitesPanel",
                          "ViewCmdPromptPanel"})
        check(n, "Customize", n, false);
    // The bars.
    const bool main = SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ShowMainToolbar"), true);
    ToolBar->setVisible(main);
    if (QAction* a = FActionList->Find(QStringLiteral("ToggleToolbarAction"))) a->setChecked(main);
    const bool quick = SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ViewQuickbar"), true);
    // The strip needs both the setting and at least one visible quick tab. With the setting on and
    // no tabs it stays hidden, while the menu entry below still shows the setting as checked.
    // FHelper must exist once the setting is on.
    etPageControl->setVisible(quick && FHelper->QuickTabsVisible() > 0);
    if (QAction* a = FActionList->Find(QStringLiteral("ToggleUserToolbarAction"))) {
        a->setChecked(quick);
        // Keeps the stored choice on the action itself, separate from the check mark, which can
        // change independently of it.
        a->setProperty("QuickChecked", quick);
    }
    FStatusBar->SetDpi(MonitorDPI());
}
