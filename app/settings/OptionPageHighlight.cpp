// The settings page of highlighting and margins, and the target machinery it shares with the font page: a strip
// of four tabs chooses what the page edits (the defaults, plain text, ASCII files or one highlighter), the shared
// highlighter selector with its menu, and the individual marks. A mark says whether a highlighter keeps its own
// value of a setting: its state is not stored but comes from the key's presence in the target's section.
#include "OptionPageKit.h"
#include "OptionPagesExtra.h"

#include "common/MemIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace OptionPages {

namespace {

// Marks a target's section as having settings of its own. WriteSwitch and the box and margin
// handlers set it along with each value they store, and LoadMarginSettings reads it to choose
// between a style's gutter section and the default one.
const QString kThemeColorStyle = QStringLiteral("ThemeColorStyle");
const QString kRightMargin = QStringLiteral("RightMarginPosition");

// One row of the page: the mark, the box (or boxes) it covers, the key of each box, where the key lives and the
// default this page shows.
struct THighlightRow {
    QCheckBox* Mark = nullptr;
    QCheckBox* Box = nullptr;     // nullptr: the margin position
    QCheckBox* Second = nullptr;  // a second box under the same mark
    // Key stays empty in the margin position's row, which uses kRightMargin instead. SecondKey
    // matters only when Second is set.
    QString Key, SecondKey;
    // Chooses the pair of sections: "<Styles>" with "Default" behind it, or "<Styles> Gutter" with
    // "Default Gutter".
    bool Gutter = false;
    // The last resort, used when the default section has no value for the key either.
    bool Default = true, SecondDefault = true;
};

// The page's state, held by the dialog in PageState and shared by both target pages, since the
// font page borrows the highlighter selector from it. The pointers refer to widgets that Qt
// parents own.
struct THighlightPage {
    QTabBar* Tabs = nullptr;
    QLabel* lblHighlightAndMargin = nullptr;
    TSectionPanel* scExPanelTextHighlight = nullptr;
    TSectionPanel* scExPanelHighlighter = nullptr;
    QCheckBox* cbAllowPlainTextHighlighting = nullptr;
    QCheckBox* cbBraceHighlight = nullptr;
    QCheckBox* cbAlwaysBraceHighlight = nullptr;
    QCheckBox* cbColorHighlight = nullptr;
    QComboBox* txtMarginPosition = nullptr;
    // True while SetPosition changes the margin text, so that the text handler can tell a load
    // from typing and does not store it.
    bool PositionDetached = false;
    // The defaults' load runs (each entry of the page): the boxes show what the keys resolve to, which their
    // handlers must not write back. The other targets' loads store their section's values by design.
    bool Loading = false;
    // In the order the loads run them.
    std::vector<THighlightRow> Rows;
    // The shared highlighter selector.
    QWidget* Selector = nullptr;
    QComboBox* cboHighlighter = nullptr;
    QMenu* HighlighterMenu = nullptr;
};

// The cast is unchecked and the pointer is dereferenced at once, so BuildHighlightPage must have
// run first. Code that may run earlier has to test PageState itself, as FillHighlighterList does.
THighlightPage& HighlightState(TOptionDialog& D) {
    return *static_cast<THighlightPage*>(D.PageState[TOptionDialog::pgHighlight].get());
}

QString SwitchSection(const TOptionDialog& D) { return D.Styles; }
// With no target this yields just " Gutter", which is no section of the page. Callers therefore
// test Styles for emptiness before they write to or delete from it.
QString GutterSection(const TOptionDialog& D) { return D.Styles + QStringLiteral(" Gutter"); }

// The four tabs and the target label's texts, one table for both pages.
struct TTargetText {
    const char* Key;
    const char* Default;
};
// The order must follow the tt constants, because SwitchTargetTab picks the target by tab index.
// kTargetLabels runs in the same order.
const TTargetText kTargetTabs[4] = {
    {"218", "Source (Default)"}, {"220", "Text Files"}, {"221", "ASCII Files"}, {"219", "Source Files"}};
const char* const kTargetLabels[4] = {"222", "223", "224", "225"};

// Writes a switch of the page: the marker of the target's section, then the key in the default section on tab 0,
// else in the target's. Every change must reach the open editors at OK or Apply.
void WriteSwitch(TOptionDialog& D, const QString& Key, bool Gutter, const QString& Value) {
    // No target means that a load is setting up the page or that no highlighter is chosen, so a
    // toggled box has no section to go to.
    if (D.Styles.isEmpty()) return;
    TMemIniFileW& ini = D.Settings();
    const QString own = Gutter ? GutterSection(D) : SwitchSection(D);
    // With the target "Text" and a gutter key LineNumbers switched off, the marker and "0" both go
    // to [Text Gutter]. On the defaults tab Styles is "Default", so marker and key meet in the
    // default section there as well.
    ini.WriteBool(own, kThemeColorStyle, true);
    const bool defaults = TargetTab(D, TOptionDialog::pgHighlight) <= ttDefault;
    ini.WriteString(defaults ? (Gutter ? QStringLiteral("Default Gutter") : QStringLiteral("Default")) : own, Key, Value);
    D.FHighlighterOptionsChanged = true;
}

void SetPosition(THighlightPage& P, int Value) {
    // setEditText emits editTextChanged before it returns, so the flag has to be up around exactly
    // this call. The validator does not apply to text set from code, so "-1" can be shown this way
    // too.
    P.PositionDetached = true;
    P.txtMarginPosition->setEditText(QString::number(Value));
    P.PositionDetached = false;
}

// The individual rule of one row.
void ApplyIndividualSetting(TOptionDialog& D, const THighlightRow& R) {
    // Shows a row's effective value and makes the stored keys agree with its mark. A ticked mark
    // reads the target's own value, or the default if there is none, and stores it; an unticked
    // one shows the default and removes the own key. Unticking therefore discards the
    // highlighter's value, and ticking again starts from the default.
    THighlightPage& P = HighlightState(D);
    TMemIniFileW& ini = D.Settings();
    const bool defaults = TargetTab(D, TOptionDialog::pgHighlight) <= ttDefault;
    const QString own = R.Gutter ? GutterSection(D) : SwitchSection(D);
    const QString def = R.Gutter ? QStringLiteral("Default Gutter") : QStringLiteral("Default");
    // On the defaults tab the mark has no say: the row is editable and shows the default section's
    // value.
    const bool individual = !defaults && R.Mark->isChecked();
    if (!R.Box) {
        // The value runs through three levels. If the default section has no position this is 80;
        // a highlighter with its own 100 shows 100, and one without shows 80.
        const int fallback = ini.ReadInteger(def, kRightMargin, 80);
        P.txtMarginPosition->setEnabled(defaults || individual);
        if (individual) {
            SetPosition(P, ini.ReadInteger(own, kRightMargin, fallback));
            // Storing the shown value even when it was only inherited creates the key, and the
            // key's presence is what ticks the mark at the next load.
            ini.WriteInteger(own, kRightMargin, P.txtMarginPosition->currentText().toInt());
        } else {
            SetPosition(P, fallback);
            if (!defaults && !D.Styles.isEmpty()) ini.DeleteKey(own, kRightMargin);
        }
        return;
    }
    // The second box comes after the first on purpose: toggling the brace box also changes the
    // enabled state of the box below it, and with an unticked mark the later pass disables that
    // one again.
    const std::pair<QCheckBox*, std::pair<QString, bool>> boxes[2] = {{R.Box, {R.Key, R.Default}},
                                                                       {R.Second, {R.SecondKey, R.SecondDefault}}};
    for (const auto& [box, kd] : boxes) {
        if (!box) continue;
        // The default section's value, or the row's built-in one. It is what an unmarked row shows
        // and what a marked row without a stored key starts from.
        const bool fallback = ini.ReadBool(def, kd.first, kd.second);
        if (defaults || individual) box->setEnabled(true);
        if (individual) {
            box->setChecked(ini.ReadBool(own, kd.first, fallback));
            // setChecked emits toggled only when the state changes, so the handler cannot be
            // relied on to create the key. Writing it here stores the value when the box already
            // showed it.
            ini.WriteBool(own, kd.first, box->isChecked());
        } else {
            box->setChecked(fallback);
            if (!defaults) {
                // This must follow setChecked: outside the defaults' load, a changed state runs
                // the box's handler, which writes the key into this same section. Deleting first
                // would leave the key behind and the mark would come back ticked.
                if (!D.Styles.isEmpty()) ini.DeleteKey(own, kd.first);
                box->setEnabled(false);
            }
        }
    }
}

void MarginsGlobalLoad(TOptionDialog& D) {
    THighlightPage& P = HighlightState(D);
    // Restored when the function returns, by whatever way. While it is set, the boxes' handlers
    // leave the settings alone.
    const QScopedValueRollback loading(P.Loading, true);
    for (const THighlightRow& r : P.Rows) {
        r.Mark->hide();
        // A mark's toggled signal runs ApplyIndividualSetting. Blocking it and calling the rule
        // directly runs it exactly once per row, whether or not the mark's state changed.
        const QSignalBlocker quiet(r.Mark);
        r.Mark->setChecked(false);
        ApplyIndividualSetting(D, r);
    }
}

void MarginsIndividualLoad(TOptionDialog& D, bool bText, bool bAscii, bool bHighlighter) {
    THighlightPage& P = HighlightState(D);
    TMemIniFileW& ini = D.Settings();
    // Only a highlighter lets the user choose row by row. For text and ASCII files the marks stay
    // hidden and are ticked below, so each row there keeps a value of its own.
    for (const THighlightRow& r : P.Rows) r.Mark->setVisible(bHighlighter);
    // The switch exists for plain text only. Styles already names the target here, so a changed
    // state is stored through the box's handler.
    if (bText)
        P.cbAllowPlainTextHighlighting->setChecked(ini.ReadBool(D.Styles, QStringLiteral("TextHighlightEnabled"), false));
    for (const THighlightRow& r : P.Rows) {
        const QString own = r.Gutter ? GutterSection(D) : SwitchSection(D);
        // For a row with two boxes the first key alone decides. If a section holds only
        // AlwaysBraceHighlightEnabled, the brace mark comes up unticked and the rule then deletes
        // that key.
        const bool present = !D.Styles.isEmpty() && ini.ValueExists(own, r.Box ? r.Key : kRightMargin);
        {
            const QSignalBlocker quiet(r.Mark);
            r.Mark->setChecked(bText || bAscii || present);
        }
        ApplyIndividualSetting(D, r);
    }
}

// The margin group from a style's gutter settings, before any target is loaded (nothing is written).
void LoadMarginSettings(TOptionDialog& D, const QString& Name) {
    // Shows the gutter rows only and leaves the marks and the other rows as they are. It relies on
    // Styles being empty, since the boxes keep their handlers and only WriteSwitch's test for a
    // target keeps them from storing.
    THighlightPage& P = HighlightState(D);
    TMemIniFileW& ini = D.Settings();
    const QString own = Name + QStringLiteral(" Gutter"), def = QStringLiteral("Default Gutter");
    QString g = own;
    // The default section takes over as a whole only if the style's section is neither marked nor
    // present and the default one is marked. Otherwise the style's section is read, with the
    // default behind each single key.
    if (!ini.ReadBool(own, kThemeColorStyle, false) && !ini.SectionExists(own) && ini.ReadBool(def, kThemeColorStyle, false))
        g = def;
    for (const THighlightRow& r : P.Rows) {
        if (!r.Gutter) continue;
        if (!r.Box) {
            SetPosition(P, ini.ReadInteger(g, kRightMargin, ini.ReadInteger(def, kRightMargin, 80)));
            continue;
        }
        // Up to three steps: the chosen section, the default section, then the row's own default.
        // NumEveryLine stored nowhere thus ends up off.
        r.Box->setChecked(ini.ReadBool(g, r.Key, ini.ReadBool(def, r.Key, r.Default)));
    }
}

void StartSyntaxEditor(TOptionDialog& D) {
    // SelectHighlighter sets the name and ClearTargetState empties it. Without one there is no
    // definition to open.
    if (D.FSyntaxFileName.isEmpty()) return;
    const QString user = D.DataFolder() + QStringLiteral("/Syntax/User defined/") + D.FSyntaxFileName;
    // A user's copy of the definition wins over the one in the main folder, by the same order that
    // SelectHighlighter uses for FSyntaxPath.
    const QString path = QFileInfo::exists(user) ? user : D.DataFolder() + QStringLiteral("/Syntax/") + D.FSyntaxFileName;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = folder + QStringLiteral("/Tessaly");
    // The definition's path is the only argument and the program's folder its working directory. A
    // program that is there but fails to start falls through to the message as well.
    if (QFileInfo(program).isExecutable() && QProcess::startDetached(program, {path}, folder)) return;
    const QString text = D.LangText(QStringLiteral("Messages"), QStringLiteral("004"),
                                    QStringLiteral("Sorry! But I can not find the Tessaly."));
    // An installed handler replaces the message box, which would otherwise wait for the user here.
    if (D.OnShowMessage) D.OnShowMessage(text);
    else QMessageBox::information(&D, D.windowTitle(), text);
}

}  // namespace

// ---- the target machinery of both pages ----

int TargetTab(const TOptionDialog& D, int Page) {
    // Looks for the strip among the page's children, so it needs neither page's state and serves
    // both. A page without a strip counts as the defaults tab, and so does an index of -1, because
    // callers compare with <= ttDefault. A second QTabBar on a page could be found in its place.
    auto* tabs = D.Page(Page)->findChild<QTabBar*>();
    return tabs ? tabs->currentIndex() : 0;
}

QTabBar* AddTargetTabs(TOptionDialog& D, int Page, const char* Name, const char* LabelName, QLabel*& Label) {
    // The first addTab already makes tab 0 current and emits currentChanged. Callers must connect
    // to the strip only after this returns, or a load would run on a half-built page.
    auto* tabs = new QTabBar(D.Page(Page));
    tabs->setObjectName(QString::fromLatin1(Name));
    tabs->setExpanding(false);
    tabs->setDrawBase(true);
    for (const TTargetText& t : kTargetTabs)
        tabs->addTab(D.LangText(QStringLiteral("Options EditMisc"), QString::fromLatin1(t.Key), QString::fromLatin1(t.Default)));
    Label = new QLabel(D.Page(Page));
    Label->setObjectName(QString::fromLatin1(LabelName));
    Label->setContentsMargins(10, 6, 8, 2);
    QFont f = Label->font();
    f.setBold(true);
    Label->setFont(f);
    // The page must already have a QVBoxLayout, as the cast is unchecked. Strip and label go to
    // its top whatever sections it holds.
    auto* layout = static_cast<QVBoxLayout*>(D.Page(Page)->layout());
    layout->insertWidget(0, tabs);
    layout->insertWidget(1, Label);
    return tabs;
}

void RefreshTargetTexts(TOptionDialog& D, QTabBar* Tabs, QLabel* Label) {
    // The texts are looked up anew at each target change, so a changed language shows up from the
    // next switch on.
    for (int i = 0; i < 4; ++i)
        Tabs->setTabText(i, D.LangText(QStringLiteral("Options EditMisc"), QString::fromLatin1(kTargetTabs[i].Key),
                                       QString::fromLatin1(kTargetTabs[i].Default)));
    // An index of -1, as a strip without a current tab reports, would read before the start of
    // kTargetLabels.
    const int tab = std::max(0, Tabs->currentIndex());
    Label->setText(D.LangText(QStringLiteral("Options EditMisc"), QString::fromLatin1(kTargetLabels[tab]), QString()));
}

// Step 1 of the tab changes and of the highlighter choice. The syntax reader's name lists belong to the main
// window's keyword completion, which keeps its own lists here.
void ClearTarget(TOptionDialog& D) {
    // An empty Styles is the sign for "no target" that the handlers and the rules test before they
    // write. FSyntaxFileName is left alone here; ClearTargetState empties it too.
    D.Styles.clear();
    D.FSyntaxPath.clear();
}

void MoveHighlighterSelector(TOptionDialog& D, TSectionPanel* Into, int HelpNumber) {
    THighlightPage& P = HighlightState(D);
    // There is one selector for two pages. setParent hides a widget, so it has to be shown again
    // after the move; if it is already in place only the help numbers are set.
    if (P.Selector->parentWidget() != Into->Body()) {
        P.Selector->setParent(Into->Body());
        Into->BodyLayout()->insertWidget(0, P.Selector);
        P.Selector->show();
    }
    // The children carry the number of the page they are on at the moment, 4002 here and 8001 on
    // the font page.
    for (QWidget* w : P.Selector->findChildren<QWidget*>()) w->setProperty("HelpContext", HelpNumber);
}

QComboBox* HighlighterCombo(TOptionDialog& D) { return HighlightState(D).cboHighlighter; }

// Tab 3 of either page: the active document's highlighter is chosen and loaded.
void SelectCurrentHighlighter(TOptionDialog& D) {
    QComboBox* combo = HighlighterCombo(D);
    D.Styles = D.FCurrentSyntax;
    int at = -1;
    // The first match ends the loop and case is ignored. An empty list leaves -1, which
    // SelectHighlighter turns into an empty target.
    for (int i = 0; i < combo->count() && at < 0; ++i)
        if (combo->itemText(i).compare(D.FCurrentHighlighterName, Qt::CaseInsensitive) == 0) at = i;
    // A document without a highlighter of the list (plain text): the first one, so that the page shows settings
    // and Info... has a definition to tell about, never an empty choice.
    if (at < 0 && combo->count() > 0) at = 0;
    {
        // The list's own handler would load the highlighter only if the index changed. With the
        // signal blocked, the call below loads it once in either case.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(at);
    }
    SelectHighlighter(D);
}

void FontsIndividualLoad(TOptionDialog& D, bool bText, bool bAscii, bool bHighlighter);

void SelectHighlighter(TOptionDialog& D) {
    // Resolves the list's choice step by step: caption, syntax name, definition file, path. Styles
    // has to be set before the load at the end, which takes its sections from it.
    ClearTarget(D);
    QComboBox* combo = HighlighterCombo(D);
    const QString caption = combo->currentIndex() >= 0 ? combo->currentText().trimmed() : QString();
    // Without a translating function the caption itself serves as the section name.
    const QString syntax = caption.isEmpty() ? QString() : D.SyntaxFromCaption ? D.SyntaxFromCaption(caption) : caption;
    const QString file = syntax.isEmpty() ? QString() : D.Settings().ReadString(syntax, QStringLiteral("File"), QString());
    D.Styles = syntax;
    D.FSyntaxFileName = file;
    const QString user = D.DataFolder() + QStringLiteral("/Syntax/User defined/") + file;
    // The test for an empty name matters: without it the path would be the user folder itself,
    // which may well exist and would then be taken for a definition.
    D.FSyntaxPath = !file.isEmpty() && QFileInfo::exists(user) ? user : D.DataFolder() + QStringLiteral("/Syntax/") + file;
    // The visible page decides whose rows are loaded, since both pages share this list. Its last
    // argument shows the marks.
    if (D.CurrentPage() == TOptionDialog::pgHighlight) MarginsIndividualLoad(D, false, false, true);
    else FontsIndividualLoad(D, false, false, true);
}

void FillHighlighterList(TOptionDialog& D) {
    const QStringList captions = HighlighterCaptions(D.Settings(), D.SyntaxDisplayName);
    // The list may be filled before the highlight page is built, and then there is no combo to
    // fill.
    if (D.PageState[TOptionDialog::pgHighlight]) {
        QComboBox* combo = HighlighterCombo(D);
        // Filling an empty combo makes its first item current. With signals on, that would load
        // the first highlighter and store values for it although nobody chose it.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(captions);
        // Nothing is chosen until the highlighter tab is opened, where SelectCurrentHighlighter
        // picks an entry.
        combo->setCurrentIndex(-1);
    }
    if (auto* blank = D.findChild<QComboBox*>(QStringLiteral("cboBlankHighlighter"))) {
        const QSignalBlocker quiet(blank);
        blank->clear();
        // Plain text takes index 0, so the highlighters' positions here are one higher than in the
        // shared list.
        blank->addItem(D.LangText(QStringLiteral("Options Plain"), QStringLiteral("001"), QStringLiteral("Plain text")));
        blank->addItems(captions);
    }
}

void HighlighterMenuEdit(TOptionDialog& D) { StartSyntaxEditor(D); }

void SizeTargetTabs(TOptionDialog& D, double Scale) {
    // nearbyint rounds halves to even in the default mode. At a scale of 1.25 this gives h = 40
    // and w = 212 (from 212.5), and the style sheet gets minimums of 32px and 188px.
    const int h = int(std::nearbyint(32 * Scale)), w = int(std::nearbyint(170 * Scale));
    for (int page : {int(TOptionDialog::pgHighlight), int(TOptionDialog::pgFonts)})
        if (auto* tabs = D.Page(page)->findChild<QTabBar*>())
            tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; min-width: %2px; }").arg(h - 8).arg(w - 24));
}

void ClearTargetState(TOptionDialog& D) {
    ClearTarget(D);
    D.FSyntaxFileName.clear();
    for (const char* n : {"TextFontSize", "SMFontSizesCombo1", "HexFontSize"})
        if (auto* c = D.findChild<QComboBox*>(QString::fromLatin1(n))) {
            // Emptying the boxes is part of the reset and must not pass for a size the user
            // entered.
            const QSignalBlocker quiet(c);
            c->setEditText(QString());
        }
}

void ShowGlobalSettings(TOptionDialog& D, int Page) {
    // Pages without targets have nothing to reset.
    if (Page != TOptionDialog::pgHighlight && Page != TOptionDialog::pgFonts) return;
    auto* tabs = D.Page(Page)->findChild<QTabBar*>();
    if (!tabs) return;
    // If the defaults tab is already current nothing is reloaded, because the load hangs on the
    // index change.
    if (tabs->currentIndex() != ttDefault) tabs->setCurrentIndex(ttDefault);  // its change loads the defaults
}

// ---- the page ----

void SwitchTargetTab(TOptionDialog& D, int Page, QTabBar* Tabs, QLabel* Label,
                     const std::function<void(bool bText, bool bAscii)>& IndividualLoad,
                     const std::function<void()>& GlobalLoad) {
    // The pages are hidden while the rows change one after another and shown again only when the
    // texts fit the new target.
    QWidget* stack = D.PageStack(Page);
    stack->hide();
    // From here until a case below names its target, Styles is empty and a stray signal stores
    // nothing.
    ClearTarget(D);
    // A target's load stores the values it shows into the target's section (text and ASCII files keep every rule
    // of their own): choosing which target to look at is no change of the user's, so Apply stays as it was.
    D.WriteNotByTheUser([&] {
        // Each case must set Styles before its load, as the loads derive their sections from it.
        // The highlighter case uses neither callback: SelectHighlighter calls the current page's
        // load itself.
        switch (Tabs->currentIndex()) {
        case ttText:
            D.Styles = QStringLiteral("Text");
            IndividualLoad(true, false);
            break;
        case ttAscii:
            D.Styles = QStringLiteral("Terminal");
            IndividualLoad(false, true);
            break;
        case ttSyntax:
            SelectCurrentHighlighter(D);
            break;
        // Also takes an index of -1, in line with TargetTab's callers.
        default:
            D.Styles = QStringLiteral("Default");
            GlobalLoad();
            break;
        }
    });
    RefreshTargetTexts(D, Tabs, Label);
    stack->show();
}

void EnterTargetPage(TOptionDialog& D, QTabBar* Tabs, TSectionPanel* Into, int HelpNumber,
                     const std::function<void()>& TabChange) {
    MoveHighlighterSelector(D, Into, HelpNumber);
    {
        // A page is entered on the defaults tab. If another tab was current, the unblocked signal
        // would run the load a second time; if not, there would be no signal at all. Blocking it
        // and calling TabChange gives exactly one load.
        const QSignalBlocker quiet(Tabs);
        Tabs->setCurrentIndex(ttDefault);
    }
    TabChange();
}

void TabControlHighlightChange(TOptionDialog& D) {
    THighlightPage& P = HighlightState(D);
    const int tab = P.Tabs->currentIndex();
    // Each of the two sections belongs to a single tab, so on the defaults and ASCII tabs both are
    // hidden.
    P.scExPanelTextHighlight->setVisible(tab == ttText);
    P.scExPanelHighlighter->setVisible(tab == ttSyntax);
    SwitchTargetTab(D, TOptionDialog::pgHighlight, P.Tabs, P.lblHighlightAndMargin,
                    [&D](bool bText, bool bAscii) { MarginsIndividualLoad(D, bText, bAscii, false); },
                    [&D] { MarginsGlobalLoad(D); });
}

void EnterHighlightPage(TOptionDialog& D) {
    THighlightPage& P = HighlightState(D);
    EnterTargetPage(D, P.Tabs, P.scExPanelHighlighter, 4002, [&D] { TabControlHighlightChange(D); });
}

void BuildHighlightPage(TOptionDialog& D) {
    // The state is stored in the dialog before any widget is made, because the handlers connected
    // below reach it through HighlightState and not through a captured reference.
    auto state = std::make_shared<THighlightPage>();
    D.PageState[TOptionDialog::pgHighlight] = state;
    THighlightPage& P = *state;
    TOptionDialog* d = &D;
    TPageKit k(D, TOptionDialog::pgHighlight, 5001, 5015);
    P.Tabs = AddTargetTabs(D, TOptionDialog::pgHighlight, "TabControlHighlight", "lblHighlightAndMargin",
                           P.lblHighlightAndMargin);
    QObject::connect(P.Tabs, &QTabBar::currentChanged, &D, [d] { TabControlHighlightChange(*d); });

    // Plain text.
    P.scExPanelTextHighlight = k.Section("scExPanelTextHighlight");
    P.cbAllowPlainTextHighlighting =
        k.Check("cbAllowPlainTextHighlighting", kLE, "233", QStringLiteral("Allow syntax highlighting"));
    QObject::connect(P.cbAllowPlainTextHighlighting, &QCheckBox::toggled, &D, [d](bool On) {
        // The load for plain text ticks this box too and so arrives here; with no target there is
        // no section to write to.
        if (d->Styles.isEmpty()) return;
        d->Settings().WriteBool(d->Styles, kThemeColorStyle, true);
        if (TargetTab(*d, TOptionDialog::pgHighlight) > ttDefault)
            d->Settings().WriteBool(d->Styles, QStringLiteral("TextHighlightEnabled"), On);
        d->FHighlighterOptionsChanged = true;
    });

    // The shared selector: its label, the list and the menu button; the bar buttons move it between the pages.
    P.scExPanelHighlighter = k.Section("scExPanelHighlighter");
    // Made in this page's section, but EnterTargetPage moves it to whichever page is opened.
    P.Selector = new QWidget(k.Body());
    P.Selector->setObjectName(QStringLiteral("HighlighterSelector"));
    {
        auto* row = new QHBoxLayout(P.Selector);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(P.Selector);
        label->setObjectName(QStringLiteral("lblHighlighterInfo"));
        label->setText(QStringLiteral("Current highlighter"));
        D.SetLanguageText(label, QStringLiteral("Options Syntax"), QStringLiteral("033"), QStringLiteral("Current highlighter"));
        P.cboHighlighter = new QComboBox(P.Selector);
        P.cboHighlighter->setObjectName(QStringLiteral("cboHighlighter"));
        P.cboHighlighter->setEditable(false);
        P.cboHighlighter->setMinimumWidth(220);
        P.cboHighlighter->setMaxVisibleItems(20);
        label->setBuddy(P.cboHighlighter);
        auto* menuButton = new QToolButton(P.Selector);
        menuButton->setObjectName(QStringLiteral("btnHighlighterMenu"));
        menuButton->setText(QStringLiteral("..."));
        menuButton->setToolTip(D.LangText(QStringLiteral("Hints"), QStringLiteral("334"), QStringLiteral("Highlighter menu")));
        row->addWidget(label);
        row->addWidget(P.cboHighlighter);
        row->addWidget(menuButton);
        row->addStretch(1);
        k.Layout()->addWidget(P.Selector);
        P.HighlighterMenu = new QMenu(&D);
        P.HighlighterMenu->setObjectName(QStringLiteral("HighlighterMenu"));
        QAction* info = P.HighlighterMenu->addAction(QStringLiteral("Info..."));
        info->setObjectName(QStringLiteral("hmInfo"));
        QAction* edit = P.HighlighterMenu->addAction(QStringLiteral("Edit..."));
        edit->setObjectName(QStringLiteral("hmRunTessaly"));
        // Texts and states are set each time the menu opens, so they follow both the language and
        // the choice in the list. Without a chosen highlighter neither command can be used.
        QObject::connect(P.HighlighterMenu, &QMenu::aboutToShow, &D, [d, info, edit] {
            info->setText(d->LangText(QStringLiteral("Options Syntax"), QStringLiteral("028"), QStringLiteral("Info...")));
            edit->setText(d->LangText(QStringLiteral("Options Syntax"), QStringLiteral("029"), QStringLiteral("Edit...")));
            const bool chosen = HighlighterCombo(*d)->currentIndex() >= 0;
            edit->setEnabled(chosen);
            info->setEnabled(chosen);
        });
        QObject::connect(info, &QAction::triggered, &D, [d] { ShowSyntaxInfo(*d); });
        QObject::connect(edit, &QAction::triggered, &D, [d] { StartSyntaxEditor(*d); });
        QMenu* menu = P.HighlighterMenu;
        QObject::connect(menuButton, &QToolButton::clicked, &D, [menu, menuButton] {
            menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height() + 1)));
        });
        // Loading a highlighter stores the values of its marked rows, so it is wrapped to keep the
        // mere choice from counting as a user's change.
        QObject::connect(P.cboHighlighter, &QComboBox::currentIndexChanged, &D,
                         [d] { d->WriteNotByTheUser([d] { SelectHighlighter(*d); }); });
    }

    // A row: the unlabelled mark, then the setting.
    auto markRow = [&](const char* MarkName) {
        // The mark starts hidden and carries no text. The loads show it on the highlighter tab
        // only.
        QHBoxLayout* row = k.Row();
        auto* mark = new QCheckBox(k.Body());
        mark->setObjectName(QString::fromLatin1(MarkName));
        mark->setFixedWidth(mark->sizeHint().width());
        mark->hide();
        row->addWidget(mark);
        return std::pair{row, mark};
    };
    struct TBoxDef {
        const char* Mark;
        const char* Name;
        const char* LangSection;
        const char* LangKey;
        const char* Caption;
        const char* Key;
        bool Default;
    };
    // Widgets are made in the order of the layout but loaded in another one; the key links the
    // two.
    std::map<QString, std::pair<QCheckBox*, QCheckBox*>> made;  // key -> (mark, box)
    auto box = [&](const TBoxDef& B, bool Gutter) {
        auto [row, mark] = markRow(B.Mark);
        QCheckBox* c = k.Check(B.Name, B.LangSection, B.LangKey, QString::fromUtf8(B.Caption), nullptr, row);
        mark->setProperty("HelpContext", c->property("HelpContext"));
        row->addStretch(1);
        const QString key = QString::fromLatin1(B.Key);
        // This handler serves clicks as well as the loads for text, ASCII files and highlighters,
        // which store through it. Only the defaults' load is kept from writing, while the
        // dependent brace box is still updated then.
        QObject::connect(c, &QCheckBox::toggled, &D, [d, c, key, Gutter](bool On) {
            if (!HighlightState(*d).Loading) WriteSwitch(*d, key, Gutter, On ? QStringLiteral("1") : QStringLiteral("0"));
            // cbAlwaysBraceHighlight is used unchecked, so it must be set before the brace box is
            // first toggled.
            if (c->objectName() == QLatin1String("cbBraceHighlight"))
                HighlightState(*d).cbAlwaysBraceHighlight->setEnabled(On);
        });
        made[key] = {mark, c};
        return c;
    };

    // Highlight, as laid out.
    k.Section("scExPanel31");
    // The second brace box sits right under the first, whose sub-option it is.
    const TBoxDef highlight[] = {
        {"clmXML", "cbXMLTagsHighlight", "Options Text Margin", "034", "XML tags", "HighlightXMLEnabled", true},
        {"clmHtml", "cbHtmlTagsHighlight", "Options Text Margin", "033", "HTML tags", "HighlightHtmlEnabled", true},
        {"clmFold", "cbFoldHighlight", "Options Text Margin", "031", "Fold highlighting", "FoldHighlightEnabled", true},
        {"clmBrace", "cbBraceHighlight", "Options Text Margin", "030", "Brace highlighting", "BraceHighlightEnabled", true},
        {nullptr, "cbAlwaysBraceHighlight", kLE, "205", "Always highlight braces when between left and right braces",
         "AlwaysBraceHighlightEnabled", true},
        {"clmLineBorder", "cbLineHighlightBorder", "Options Text Margin", "029", "Show border", "LineHighlightBorder", true},
        {"clmLine", "cbLineHighlight", "Options Text Margin", "028", "Line highlighting", "LineHighlightEnabled", true},
        {"clmWord", "cbWordHighlightInMethod", kLE, "206", "Word highlighting inside method", "WordHighlightEnabled", true},
        {"clmColors", "cbColorHighlight", kLE, "234", "Highlight colors", "HighlightColorsEnabled", true},
        {"clmAlternateLines", "cbHighlightAlternateLines", kLE, "235", "Highlight alternate lines",
         "HighlightAltLinesEnabled", false},
    };
    for (const TBoxDef& b : highlight) {
        // An entry without a mark is the brace row's second box, which gets its own layout below.
        if (b.Mark) {
            box(b, false);
            continue;
        }
        // The second brace box sits under the brace mark, indented like the others.
        QHBoxLayout* row = k.Row();
        // Needs the brace entry to come earlier in the table: for a key not made yet, the map
        // would insert a null mark, which is dereferenced here.
        row->addSpacing(made[QStringLiteral("BraceHighlightEnabled")].first->width() + row->spacing());
        QCheckBox* c = k.Check(b.Name, b.LangSection, b.LangKey, QString::fromUtf8(b.Caption), nullptr, row);
        row->addStretch(1);
        const QString key = QString::fromLatin1(b.Key);
        QObject::connect(c, &QCheckBox::toggled, &D,
                         [d, key](bool On) {
                             if (!HighlightState(*d).Loading) WriteSwitch(*d, key, false, On ? QStringLiteral("1") : QStringLiteral("0"));
                         });
        // The null mark is never used for a row: this box is attached to the brace row as its
        // Second.
        made[key] = {nullptr, c};
    }
    P.cbBraceHighlight = made[QStringLiteral("BraceHighlightEnabled")].second;
    P.cbAlwaysBraceHighlight = made[QStringLiteral("AlwaysBraceHighlightEnabled")].second;
    P.cbColorHighlight = made[QStringLiteral("HighlightColorsEnabled")].second;

    // Margins.
    k.Section("scExPanel32");
    const TBoxDef margins[] = {
        {"clmWrapMarks", "cbWrapMarkers", "Options Text Margin", "025", "Wrap markers", "WrapMarkers", true},
        {"clmLineNumbers", "TextLines", "Options Text Margin", "024", "Line numbers", "LineNumbers", true},
        {"clmNumEveryLine", "cbNumEveryLine", "Options Text Margin", "017", "Number on every line", "NumEveryLine", false},
        {"clmLineChanges", "cbHighlightLineChanges", "Options Text Margin", "019", "Highlight line changes",
         "HighlightLineChanges", true},
        {"clmShowMargin", "cbShowLeftMargin", "Options Text Margin", "023", "Show left margin", "Enabled", true},
    };
    // The true sends these keys to the gutter sections, so "Enabled" here means the left margin
    // and not the whole style.
    for (const TBoxDef& b : margins) box(b, true);
    // Kept outside the block because the position's row is put together further down.
    QCheckBox* positionMark = nullptr;
    {
        auto [row, mark] = markRow("clmRightPosition");
        positionMark = mark;
        QLabel* label = k.Label("lblMarginPosition", kLE, "014", QStringLiteral("Position"), row);
        mark->setProperty("HelpContext", label->property("HelpContext"));
        P.txtMarginPosition = k.Combo("txtMarginPosition",
                                      {"-1", "40", "60", "80", "100", "120", "140", "160", "180", "200", "220", "240"},
                                      true, row);
        P.txtMarginPosition->setMaximumWidth(100);
        // Digits only, typed or pasted: "-1" comes from the list alone.
        P.txtMarginPosition->lineEdit()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), P.txtMarginPosition));
        row->addStretch(1);
        QObject::connect(P.txtMarginPosition, &QComboBox::editTextChanged, &D, [d](const QString& T) {
            THighlightPage& S = HighlightState(*d);
            // The loads change the text through SetPosition and store the value themselves, so
            // this handler is left with the user's input.
            if (S.PositionDetached || d->Styles.isEmpty()) return;
            bool ok = false;
            const int v = T.trimmed().toInt(&ok);
            const bool defaults = TargetTab(*d, TOptionDialog::pgHighlight) <= ttDefault;
            // Runs at each keystroke: typing 120 stores 1, 12 and then 120. An emptied box stores
            // -1, and so does a number too large for an int, such as 99999999999, which the
            // digits-only validator lets through.
            d->Settings().WriteInteger(defaults ? QStringLiteral("Default Gutter") : GutterSection(*d), kRightMargin,
                                       T.trimmed().isEmpty() || !ok ? -1 : v);
            d->Settings().WriteBool(GutterSection(*d), kThemeColorStyle, true);
            d->FHighlighterOptionsChanged = true;
        });
    }

    // The loads' order: line, line border, alternate lines, brace, word, fold, HTML, XML, colours, show margin,
    // line changes, number every line, line numbers, wrap markers, right position.
    auto row = [&](const char* Key, bool Default, bool Gutter) {
        // The key must be one used in the tables above. For an unknown key the map returns two
        // null pointers, and a row without a box would be taken for the margin position.
        THighlightRow r;
        r.Key = QString::fromLatin1(Key);
        r.Mark = made[r.Key].first;
        r.Box = made[r.Key].second;
        r.Default = Default;
        r.Gutter = Gutter;
        return r;
    };
    P.Rows.push_back(row("LineHighlightEnabled", true, false));
    P.Rows.push_back(row("LineHighlightBorder", true, false));
    P.Rows.push_back(row("HighlightAltLinesEnabled", false, false));
    THighlightRow brace = row("BraceHighlightEnabled", true, false);
    // Both brace boxes hang on one mark, so they become individual or fall back to the defaults
    // together.
    brace.Second = P.cbAlwaysBraceHighlight;
    brace.SecondKey = QStringLiteral("AlwaysBraceHighlightEnabled");
    P.Rows.push_back(brace);
    P.Rows.push_back(row("WordHighlightEnabled", true, false));
    P.Rows.push_back(row("FoldHighlightEnabled", true, false));
    P.Rows.push_back(row("HighlightHtmlEnabled", true, false));
    P.Rows.push_back(row("HighlightXMLEnabled", true, false));
    P.Rows.push_back(row("HighlightColorsEnabled", true, false));
    P.Rows.push_back(row("Enabled", true, true));
    P.Rows.push_back(row("HighlightLineChanges", true, true));
    P.Rows.push_back(row("NumEveryLine", false, true));
    P.Rows.push_back(row("LineNumbers", true, true));
    P.Rows.push_back(row("WrapMarkers", true, true));
    // The null Box is what tells the rule and the loads that this row is the margin position.
    THighlightRow position;
    position.Mark = positionMark;
    position.Gutter = true;
    P.Rows.push_back(position);
    // The handlers keep an index and look the row up when they run, so Rows must keep its order
    // from here on. The loads block the marks' signals, which leaves this path to the user's
    // clicks.
    for (size_t i = 0; i < P.Rows.size(); ++i)
        QObject::connect(P.Rows[i].Mark, &QCheckBox::toggled, &D, [d, i] {
            ApplyIndividualSetting(*d, HighlightState(*d).Rows[i]);
        });

    // The load routine's first step: the plain-text margins (no target yet, so nothing is written), and the
    // colour highlighting of [EditorMisc]; entering the page replaces both.
    TMemIniFileW* ini = &D.Settings();
    k.AfterLoad(lsMargins, [d, ini] {
        // Touches the gutter rows only, so the colour box set next does not depend on it.
        LoadMarginSettings(*d, QStringLiteral("Text"));
        HighlightState(*d).cbColorHighlight->setChecked(ini->ReadBool(QString::fromLatin1(kEM), QStringLiteral("HighlightColors"), true));
    });
    // Hidden until TabControlHighlightChange shows the section that belongs to the chosen tab.
    P.scExPanelTextHighlight->hide();
    P.scExPanelHighlighter->hide();
}

}  // namespace OptionPages
