// The separate document window's status panels and menus.
#include "ExternalMemoForm.h"

#include "ExternalMemoHost.h"
#include "ExternalMenus.h"
#include "ExternalSearchPanel.h"

#include "app/documents/StatusFields.h"
#include "app/documents/StatusPanels.h"
#include "common/MemIni.h"
#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"
#include "platform/VirtualKeys.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/undo/QvMemoUndoLines.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>

// The header only forward-declares this name and holds it through a pointer, so it needs no
// StatusFields.h. Deriving from TColumnCache lets the same object go straight to both PositionText
// calls in UpdateCursorPanel.
struct TExternalColumnCache : StatusFields::TColumnCache {};

namespace ExternalMemoFormParts_cpp {

// Without a host every text falls back to its default, so the window works without a main window
// behind it. An empty default then gives an empty text.
QString Text(const IExternalMemoHost* Host, const QString& Section, const QString& Key, const QString& Default) {
    return Host ? Host->LanguageText(Section, Key, Default) : Default;
}

// Goes by the same table in which EncodingItemClick looks up the code page, so an item that
// BuildMenus wires as an encoding has a row there.
bool IsEncodingItem(const QString& Name) {
    for (const TEncodingItem& i : ExternalEncodingItems())
        if (Name == QLatin1String(i.Name)) return true;
    return false;
}

}  // namespace ExternalMemoFormParts_cpp

using namespace ExternalMemoFormParts_cpp;

// ---- status panels

void TExternalMemoForm::UpdateModifiedPanel() {
    // Read-only wins over modified: a document that is both shows only the read-only text. With
    // neither, or without an editor, the empty text clears the panel.
    QString text;
    if (FMemo && FMemo->ReadOnly()) text = Text(FHost, QStringLiteral("Messages"), QStringLiteral("016"), QStringLiteral("Read only"));
    else if (FMemo && FMemo->Modified()) text = Text(FHost, QStringLiteral("Messages"), QStringLiteral("015"), QStringLiteral("Modified"));
    // An unchanged text ends here and saves measuring and laying out the whole bar again.
    if (StatusBar->Text(2) == text) return;
    StatusBar->SetText(2, text);
    StatusBarResize();
}

void TExternalMemoForm::UpdateModePanels() {
    // Without an editor panels 3 to 5 keep their last texts and only the layout runs.
    if (TQvMemo* m = FMemo) {
        StatusBar->SetText(4, m->Overwrite() ? Text(FHost, QStringLiteral("Misc"), QStringLiteral("127"), QStringLiteral("Overwrite"))
                                             : Text(FHost, QStringLiteral("Misc"), QStringLiteral("126"), QStringLiteral("Insert")));
        QString row = Text(FHost, QStringLiteral("Misc"), QStringLiteral("128"), QStringLiteral("Row"));
        // Multi-caret editing takes precedence over column mode. The number is one more than the
        // cursor list holds: two entries give "Row (3)".
        if (m->MultiEditMode()) row += QStringLiteral(" (%1)").arg(m->MultiCursorList().size() + 1);
        else if (m->ColumnModeChosen()) row = Text(FHost, QStringLiteral("Misc"), QStringLiteral("129"), QStringLiteral("Column"));
        StatusBar->SetText(5, row);
        StatusBar->SetText(3, QString());
    }
    StatusBarResize();
}

void TExternalMemoForm::UpdateCursorPanel() {
    // An editor that is closing is not asked for its position; the panel keeps its last text.
    if (!FMemo || FMemo->Closing()) return;
    // The host's wording comes first. An empty answer, or no host, leaves the text to
    // StatusFields, and both ways share the one column cache.
    QString text = FHost ? FHost->PositionText(*FMemo, *FColumnCache) : QString();
    if (text.isEmpty()) text = StatusFields::PositionText(*FMemo, FHost && FHost->DisplaySelectionInStatus(), *FColumnCache);
    StatusBar->SetText(6, text);
    StatusBarResize();
}

void TExternalMemoForm::UpdateEncodingPanel() {
    TMemIniFileW* ini = FHost ? FHost->Settings() : nullptr;
    // The value for a window without a document: the configured default encoding, or the system's
    // ANSI code page when no setting is stored. A loaded document replaces both the page and the
    // mark below.
    int cp = ini ? ini->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("DefaultOpenEncoding"), AnsiCodePage::SystemAnsiCodePage())
                 : AnsiCodePage::SystemAnsiCodePage();
    bool bom = true;
    if (FMemo && FMemo->Lines()) {
        cp = int(FMemo->Lines()->CodePage());
        bom = FMemo->UseBOM();
    }
    const StatusFields::TEncodingField f = StatusFields::EncodingField(
        cp, bom, unitCharsetMap::CodePageToName(cp), Text(FHost, QStringLiteral("Misc"), QStringLiteral("123"), QString()));
    if (StatusBar->Text(7) == f.Text) return;
    StatusBar->SetText(7, f.Text);
    StatusBarResize();
}

void TExternalMemoForm::StatusBarResize() {
    // The room added to each text, 50 pixels at 96 dots per inch and scaled with the screen: 75 at
    // 144, and 63 at 120, where 62.5 is rounded up.
    const int pad = int(std::lround(ScreenDpi() / 96.0 * 50));
    std::array<int, 8> w = StatusBar->Widths();
    int sum = 0;
    // Panel 0 keeps the width it has and is not counted in the sum.
    for (int i = 1; i < 8; ++i) {
        w[std::size_t(i)] = StatusBar->TextWidth(StatusBar->Text(i)) + pad;
        sum += w[std::size_t(i)];
    }
    // Panel 1 takes the free space, less one padding. In a window 1000 wide with padding 50, panel
    // 1 at 100 and the others at 600 together, the sum is 700 and panel 1 becomes 1000 - 600 - 50
    // = 350. Its text still fits, since a sum below the window's width keeps the result above the
    // bare text width. When the sum reaches the window's width, panel 1 keeps its measured width.
    if (sum < width()) w[1] = width() - (sum - w[1]) - pad;
    // Compared before SetWidths, as afterwards the two would be equal and the trace below would
    // not be written.
    const bool moved = w != StatusBar->Widths();
    StatusBar->SetWidths(w);
    if (moved && FHost && FHost->Tracing() && StatusBar->isVisible()) {
        // Where the two switching panels sit on the screen.
        for (int i : {4, 5}) {
            const QRect r = StatusBar->PanelRect(i);
            const QPoint at = StatusBar->mapToGlobal(r.topLeft());
            FHost->Trace(QStringLiteral("ExternalMemoForm - StatusPanel%1 | Rect=%2,%3,%4,%5").arg(i).arg(at.x()).arg(at.y()).arg(r.width()).arg(r.height()));
        }
    }
}

QColor TExternalMemoForm::StatusPanelColor(int Panel) const {
    // Without an editor the editor's flags stay at the struct's initial values, and Memo tells the
    // colour rule so.
    TStatusPanelState s;
    s.InternalClipboard = FHost && FHost->UserClipboardInUse();
    s.Memo = FMemo != nullptr;
    if (FMemo) {
        s.Compare = FMemo->TextDiffMode();
        s.Overwrite = FMemo->Overwrite();
        s.MultiCaret = FMemo->MultiEditMode();
        s.ColumnChecked = FMemo->ColumnModeChosen();
    }
    // The leading colons reach the free function; without them the name would find this method,
    // which takes no state.
    return ::StatusPanelColor(Panel, s);
}

void TExternalMemoForm::StatusBarClick(const QPoint& Pos) {
    // While a report from ShowReport covers the bar the panels are not on view, so a click does
    // not switch a mode the user cannot see.
    if (StatusBar->SimplePanel()) return;
    // The two switching panels go through RunAction, so a click obeys the same enabled rule as the
    // key and does nothing when the action is disabled.
    switch (StatusPanelAt(StatusBar->Widths(), StatusBar->width(), Pos.x())) {
    case 4: RunAction(QStringLiteral("InsertModeAction")); break;
    case 5: RunAction(QStringLiteral("ColumnModeAction")); break;
    default: break;
    }
    // Runs after a click on any panel, so panels 4 and 5 show the editor's modes whether or not an
    // action ran.
    UpdateModePanels();
    StatusBar->update();
}

QString TExternalMemoForm::StatusBarMouseEnter(const QPoint& Pos) const {
    if (!FMemo) return QString();
    // The left edge of panel 6 is the sum of the six widths before it, and the right edge is
    // excluded: with 400 before it and a width of 120, x from 400 to 519 hits and 520 does not.
    // Only x is tested.
    int left = 0;
    for (int i = 0; i < 6; ++i) left += StatusBar->PanelWidth(i);
    if (Pos.x() < left || Pos.x() >= left + StatusBar->PanelWidth(6)) return QString();
    return StatusFields::CharacterHint(
        *FMemo,
        [this](const char* S, const char* K, const char* D) {
            return Text(FHost, QString::fromLatin1(S), QString::fromLatin1(K), QString::fromUtf8(D));
        },
        [this](const QString& Hex) { return FHost ? FHost->CharDescription(Hex) : QString(); },
        FHost ? FHost->ReplaceResultString() : QString());
}

// ---- menus

void TExternalMemoForm::BuildMenus() {
    // On platforms with a system-wide menu bar Qt would otherwise move the menus out of this
    // window.
    ElMenuBar1->setNativeMenuBar(false);
    QList<QMenu*> stack;
    auto* encodings = new QActionGroup(this);
    auto* newlines = new QActionGroup(this);
    // The tree is a flat list in which Level gives the depth and children follow their parent. The
    // stack holds the chain of menus open at the current row.
    const QList<TExternalMenuRow>& tree = ExternalMenuTree();
    for (int i = 0; i < tree.size(); ++i) {
        const TExternalMenuRow& r = tree[i];
        const QString name = QString::fromLatin1(r.Name);
        // Closes the menus deeper than this row. For levels 0, 1, 2, 1 the stack holds two menus
        // before the last row and is cut to one, so that row lands in the top menu again. A row
        // may be at most one level deeper than the menu above it, or the resize would add null
        // menus.
        stack.resize(r.Level);
        // A row is a submenu only because the next row is deeper; nothing in the row itself says
        // so. A level 0 row becomes a menu even without children.
        const bool sub = i + 1 < tree.size() && tree[i + 1].Level > r.Level;
        if (r.Level == 0 || sub) {
            QMenu* m = r.Level == 0 ? ElMenuBar1->addMenu(QString()) : stack.back()->addMenu(QString());
            m->setObjectName(name);
            m->menuAction()->setObjectName(name);
            // The menus are created without text. Section and key stay on the action, where
            // SetLanguage and TopMenuOpen look the text up.
            m->menuAction()->setProperty("qvSection", QString::fromLatin1(r.Section));
            m->menuAction()->setProperty("qvKey", QString::fromLatin1(r.Key));
            // Only top menus fill in texts, since TopMenuOpen goes down into the submenus itself.
            // Tracing is connected for submenus too.
            if (r.Level == 0) connect(m, &QMenu::aboutToShow, this, [this, m] { TopMenuOpen(m); });
            connect(m, &QMenu::aboutToShow, this, [this, m] { TraceMenu(m); });
            FMenus << m;
            stack << m;
            continue;
        }
        if (name == QLatin1String("-")) {
            stack.back()->addSeparator();
            continue;
        }
        const QString action = QString::fromLatin1(r.Action);
        // An item gets its action from one of three sources: a main-window action, a command of
        // this window, or a rule by the item's own name. A command name that Action does not find
        // also ends in the rules by name.
        QAction* a = nullptr;
        if (action.startsWith(QLatin1String("main:"))) {
            // The main window's action, shown here: its text, state and key; chosen, it runs there.
            a = new QAction(this);
            const QString main = action.mid(5);
            a->setProperty("qvMainAction", main);
            connect(a, &QAction::triggered, this, [this, main] { RunMainAction(main); });
        } else if (!action.isEmpty()) {
            a = Action(action);
        }
        if (!a) {
            a = new QAction(this);
            if (IsEncodingItem(name)) {
                // Named as the table names it (the trace and the tests know it by that; its text follows the language).
                a->setObjectName(name);
                a->setCheckable(true);
                // An action group is exclusive by default, so checking one item clears the others.
                // That is why the code elsewhere only ever checks the right item and unchecks
                // none.
                encodings->addAction(a);
                connect(a, &QAction::triggered, this, [this, name] { EncodingItemClick(name); });
            } else if (name == QLatin1String("emfCRLF") || name == QLatin1String("emfLF") || name == QLatin1String("emfCR")) {
                a->setObjectName(name);
                a->setCheckable(true);
                newlines->addAction(a);
                connect(a, &QAction::triggered, this, [this, name] { NewlineItemClick(name); });
            } else if (name == QLatin1String("emfSpaceTrigger") || name == QLatin1String("emfTabTrigger")) {
                // In no group, because both triggers may be on or off at once.
                a->setCheckable(true);
                connect(a, &QAction::triggered, this, [this, name] { TriggerItemClick(name); });
            } else if (name.startsWith(QLatin1String("emh"))) {
                connect(a, &QAction::triggered, this, [this, name] { HelpItemClick(name); });
            } else if (name == QLatin1String("emMacroManager")) {
                connect(a, &QAction::triggered, this, [this] { MacroManagerClick(); });
            } else if (name == QLatin1String("MacroDevider")) {
                // Unlike the "-" rows this separator goes on to FMenuItems, so MenuItem can find
                // it by name.
                a->setSeparator(true);
            } else {
                // The macro manager and the macro list come with the macro menu.
                a->setEnabled(false);
            }
        }
        // The item's name is the menu's; the action keeps its own.
        a->setProperty("qvMenuItem", name);
        a->setProperty("qvSection", QString::fromLatin1(r.Section));
        a->setProperty("qvKey", QString::fromLatin1(r.Key));
        stack.back()->addAction(a);
        FMenuItems << a;
    }
    // A starting mark only; opening the Format menu replaces it with the document's own line
    // breaks.
    if (QAction* crlf = MenuItem(QStringLiteral("emfCRLF"))) crlf->setChecked(true);
}

// ---- macros

QList<QAction*> TExternalMemoForm::MacroActions() const {
    // The status tip is the only thing that tells a macro action from the window's fixed commands.
    // LoadMacroMenu deletes whatever this returns, so no other action in FActions may carry that
    // tip.
    QList<QAction*> out;
    for (QAction* a : FActions)
        if (a->statusTip() == QStringLiteral("\u00A4")) out << a;
    return out;
}

void TExternalMemoForm::LoadMacroMenu() {
    QMenu* menu = Menu(QStringLiteral("emMacro"));
    if (!menu) return;
    // The items of the last build and their actions go.
    for (QAction* a : MacroActions()) {
        // Taken out of the list before it is deleted, so that FActions keeps no dangling pointer.
        // The loop runs over the separate list MacroActions returned, which the removal does not
        // touch.
        FActions.removeAll(a);
        delete a;
    }
    // Deleting a QAction also takes it out of the menu that shows it.
    for (QAction* item : FMacroItems) delete item;
    FMacroItems.clear();
    // Placed after the clean-up, so that without a host the menu is left with no macro items
    // rather than old ones.
    if (!FHost) return;
    const QString loaded = FMemo ? FHost->LoadedMacroName(FMemo) : QString();
    const QStringList lines = FHost->MacroList();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // A line is a name, then optionally a bar and a decimal key value; the first bar splits
        // it. "Sort|112" gives the name "Sort" and the key 112, while "Sort" alone gives the key
        // 0.
        const qsizetype bar = line.indexOf(u'|');
        const QString name = bar < 0 ? line : line.left(bar);
        bool ok = false;
        const int value = bar < 0 ? 0 : line.mid(bar + 1).trimmed().toInt(&ok);
        // The value is cast to a 16-bit Word below, so anything outside 1 to 65535 counts as no
        // key. Without the test 70000 would wrap to 4464 and bind a different key. Text that is no
        // number also gives 0.
        const int key = ok && value > 0 && value <= 0xFFFF ? value : 0;
        auto* item = new QAction(name, menu);
        item->setCheckable(true);
        // The test for an empty name keeps a line without a name from being marked when no macro
        // is loaded.
        item->setChecked(!loaded.isEmpty() && name == loaded);
        item->setProperty("qvMacroLine", i);
        // A line without a key gets only its menu item; MacroActions therefore can return fewer
        // entries than the macro list has lines.
        if (key) {
            item->setShortcut(QKeySequence(VirtualKeys::ShortCutToQt(Word(key))));
            // The key plays the macro while the window has the focus.
            auto* act = new QAction(name, this);
            // A random number from 0 to 999 followed by the line's index: 57 and index 3 give
            // Act_Macro573. The clean-up above goes by the status tip, not by this name.
            act->setObjectName(QStringLiteral("Act_Macro%1%2").arg(QRandomGenerator::global()->bounded(1000)).arg(i));
            act->setStatusTip(QStringLiteral("\u00A4"));
            act->setProperty("Category", QStringLiteral("UserMacro"));
            act->setProperty("Tag", i);
            act->setShortcut(item->shortcut());
            connect(act, &QAction::triggered, this, [this, name, key] {
                if (FHost && FMemo) FHost->MacroPlay(FMemo, name, key);
            });
            FActions << act;
        }
        // Name and key are captured by value, because the line list is gone when the item is
        // chosen. The editor is looked at only then: FMemo is a guarded pointer and is null once
        // the editor has been destroyed.
        connect(item, &QAction::triggered, this, [this, name, key] {
            if (FHost && FMemo) FHost->MacroPlay(FMemo, name, key);
        });
        menu->addAction(item);
        // Kept apart from FMenuItems, so MenuItem does not find these items, and the next rebuild
        // can delete them without touching the fixed ones.
        FMacroItems << item;
    }
}

void TExternalMemoForm::ShowReport(const QString& Text) {
    if (FHost && FHost->Tracing()) FHost->Trace(QStringLiteral("ExternalMemoForm - Report | ") + Text);
    StatusBar->SetSimpleText(Text);
    StatusBar->SetSimplePanel(true);
    // Each report remembers its own number. With report 1 at 0 seconds and report 2 at 3 seconds,
    // the first timer fires at 5, finds 2 instead of 1 and leaves the bar alone; the second clears
    // it at 8. Passing this as the timer's context drops the call if the window is destroyed
    // first.
    const int shown = ++FReportsShown;
    QTimer::singleShot(5000, this, [this, shown] {
        if (FReportsShown != shown) return;
        StatusBar->SetSimplePanel(false);
        StatusBar->SetSimpleText(QString());
    });
}

void TExternalMemoForm::TraceReplaceAllPlace() {
    if (!FHost || !FHost->Tracing() || !SearchPanel) return;
    // A zero timer runs when control is back in the event loop, not inside the caller. The host
    // and the panel are therefore tested again.
    QTimer::singleShot(0, this, [this] {
        if (!FHost || !SearchPanel) return;
        // The casts give both controls one type, which the braced list needs.
        for (QWidget* w : {static_cast<QWidget*>(SearchPanel->cboReplace), static_cast<QWidget*>(SearchPanel->btnReplaceAll)}) {
            if (!w->isVisible()) continue;
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            FHost->Trace(QStringLiteral("ExternalSearchPanel - %1 | Rect=%2,%3,%4,%5")
                             .arg(w->objectName()).arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height()));
        }
    });
}

void TExternalMemoForm::MacroStopActionExecute() {
    if (FHost) FHost->MacroStop(FMemo);
    // Rebuilt because the items are a copy of the host's list and loaded macro name, taken at the
    // last build.
    LoadMacroMenu();
}

void TExternalMemoForm::MacroManagerClick() {
    if (FHost) FHost->MacroManager(this);
    // The list is read again once the manager call has returned.
    LoadMacroMenu();
}

// Finds top menus and submenus alike, by the row's name from the menu tree.
QMenu* TExternalMemoForm::Menu(const QString& Name) const {
    for (QMenu* m : FMenus)
        if (m->objectName() == Name) return m;
    return nullptr;
}

QAction* TExternalMemoForm::MenuItem(const QString& Name) const {
    // Goes by the menu property and not by the object name, since a shared command keeps its own
    // name, which can differ from the row's.
    for (QAction* a : FMenuItems)
        if (a->property("qvMenuItem").toString() == Name) return a;
    // A name that belongs to a menu gives the action that opens it, so callers can treat menus and
    // items the same way.
    if (QMenu* m = Menu(Name)) return m->menuAction();
    return nullptr;
}

void TExternalMemoForm::SetLanguage() {
    // Only the titles on the bar are set here, because they show without a menu being opened. The
    // items inside get their texts in TopMenuOpen.
    for (QAction* top : ElMenuBar1->actions())
        top->setText(Text(FHost, top->property("qvSection").toString(), top->property("qvKey").toString(), QString()));
    SearchPanel->SetLanguage();
}

void TExternalMemoForm::TraceMenu(QMenu* Menu) {
    if (!FHost || !FHost->Tracing()) return;
    // Once the menu stands on the screen: its named entries with their places.
    QTimer::singleShot(150, Menu, [this, Menu] {
        if (!Menu->isVisible() || !FHost) return;
        for (QAction* a : Menu->actions()) {
            // Items that BuildMenus leaves without an object name, such as the trigger and help
            // items, are skipped here.
            if (a->isSeparator() || !a->isVisible() || a->objectName().isEmpty()) continue;
            const QRect g = Menu->actionGeometry(a);
            const QPoint at = Menu->mapToGlobal(g.topLeft());
            FHost->Trace(QStringLiteral("ExternalMemoForm - %1 - %2 | Enabled=%3 | Rect=%4,%5,%6,%7")
                             .arg(Menu->objectName(), a->objectName())
                             .arg(a->isEnabled() ? 1 : 0)
                             .arg(at.x())
                             .arg(at.y())
                             .arg(g.width())
                             .arg(g.height()));
        }
    });
}

void TExternalMemoForm::TopMenuOpen(QMenu* Top) {
    // Every item of the menu, submenus included, gets its text again: a language change shows at the next open.
    const std::function<void(QMenu*)> fill = [&](QMenu* M) {
        for (QAction* a : M->actions()) {
            if (a->isSeparator()) continue;
            const QString key = a->property("qvKey").toString();
            // The text is set afresh from the language before a key is appended further down, so
            // for these items the appended key does not pile up from one opening to the next.
            if (!key.isEmpty()) a->setText(Text(FHost, a->property("qvSection").toString(), key, QString()));
            else if (FHost && a->property("qvMenuItem").isValid()) {
                // The macro items take the main window's texts.
                if (const QAction* main = FHost->MainAction(a->objectName())) a->setText(main->text());
            }
            const QString main = a->property("qvMainAction").toString();
            if (!main.isEmpty() && FHost) {
                // The main action is brought up to date first, so that the enabled state copied
                // from it is the current one.
                FHost->UpdateMainAction(main);
                if (const QAction* m = FHost->MainAction(main)) {
                    a->setEnabled(m->isEnabled());
                    // The key is shown, not bound: a key pressed here reaches the window's own action.
                    if (!m->shortcut().isEmpty()) a->setText(a->text() + u'\t' + m->shortcut().toString(QKeySequence::NativeText));
                }
            } else if (a->objectName().isEmpty() || a->property("qvMenuItem").isValid()) {
                // An item that is one of this window's commands has its enabled rule run before it
                // is seen. Other names find no action and are left as they are.
                if (QAction* own = Action(a->objectName())) UpdateAction(own);
            }
            if (a->menu()) fill(a->menu());
        }
    };
    fill(Top);
    // Runs after the fill, so these texts win over those set there. An item's present text is the
    // default, so a missing translation leaves it unchanged.
    if (Top->objectName() == QLatin1String("emMacro") && FHost) {
        // The fixed items' texts ([Menu] 9000-9004) on every open.
        static const char* const items[][2] = {{"emMacroQuickRec", "9000"}, {"emMacroRec", "9001"}, {"emMacroStop", "9002"},
                                               {"emMacroPlay", "9003"}, {"emMacroManager", "9004"}};
        for (const auto& it : items)
            if (QAction* a = MenuItem(QString::fromLatin1(it[0])))
                a->setText(Text(FHost, QStringLiteral("Menu"), QString::fromLatin1(it[1]), a->text()));
        // The list's items have no names of their own: traced by their text, with their key and mark, once the
        // menu stands on the screen.
        if (FHost->Tracing())
            QTimer::singleShot(150, Top, [this, Top] {
                if (!Top->isVisible() || !FHost) return;
                // The list is read when the timer fires, so after a rebuild in the meantime the
                // current items are traced.
                for (QAction* a : std::as_const(FMacroItems)) {
                    const QRect g = Top->actionGeometry(a);
                    const QPoint at = Top->mapToGlobal(g.topLeft());
                    FHost->Trace(QStringLiteral("ExternalMemoForm - emMacro item %1 | Key=%2 | Checked=%3 | Rect=%4,%5,%6,%7")
                                     .arg(a->text(), a->shortcut().toString(QKeySequence::PortableText))
                                     .arg(a->isChecked() ? 1 : 0)
                                     .arg(at.x())
                                     .arg(at.y())
                                     .arg(g.width())
                                     .arg(g.height()));
                }
            });
    }
    if (Top->objectName() == QLatin1String("emFormat") && FMemo && FMemo->Lines()) {
        // The marks say the document's state: its encoding, its line breaks, the stored trigger keys.
        const QString enc = FMemo->BinaryMode() ? QStringLiteral("emfAnsi")
                                                : EncodingItemOf(int(FMemo->Lines()->CodePage()), FMemo->UseBOM());
        // Checking this item clears the previous mark through the group. In binary mode the mark
        // is on emfAnsi whatever the code page.
        if (QAction* a = MenuItem(enc)) a->setChecked(true);
        if (QAction* a = MenuItem(NewlineItemOf(int(FMemo->Lines()->SysTextType())))) a->setChecked(true);
        TMemIniFileW* ini = FHost ? FHost->Settings() : nullptr;
        // The two triggers have different defaults: with nothing stored, or without settings,
        // space is off and tab is on.
        if (QAction* a = MenuItem(QStringLiteral("emfSpaceTrigger")))
            a->setChecked(ini && ini->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("ExpandAbbreviationWithSpace"), false));
        if (QAction* a = MenuItem(QStringLiteral("emfTabTrigger")))
            a->setChecked(!ini || ini->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("ExpandAbbreviationWithTab"), true));
    }
}

void TExternalMemoForm::EncodingItemClick(const QString& Item) {
    if (!FMemo || !FMemo->Lines()) return;
    const QString current = FMemo->BinaryMode() ? QStringLiteral("emfAnsi")
                                                : EncodingItemOf(int(FMemo->Lines()->CodePage()), FMemo->UseBOM());
    // The click has already moved the check mark to the chosen item. A refused choice must
    // therefore put it back on emfAnsi, or the menu would show an encoding the document does not
    // have.
    switch (EncodingChoice(Item, current, FMemo->BinaryMode())) {
    case ecRefused:
        if (QAction* a = MenuItem(QStringLiteral("emfAnsi"))) a->setChecked(true);
        return;
    case ecNothing:
        if (QAction* a = MenuItem(Item)) a->setChecked(true);
        return;
    case ecSet: break;
    }
    if (QAction* a = MenuItem(Item)) a->setChecked(true);
    // A code page of 0 in the table stands for the system's ANSI code page, which is looked up at
    // the click.
    for (const TEncodingItem& i : ExternalEncodingItems())
        if (Item == QLatin1String(i.Name)) SetDocumentEncoding(i.CodePage ? i.CodePage : AnsiCodePage::SystemAnsiCodePage(), i.Bom);
    UpdateEncodingPanel();
}

void TExternalMemoForm::SetDocumentEncoding(int CodePage, bool Bom) {
    TQvMemo* m = FMemo;
    if (!m || !m->Lines()) return;
    // The lines are converted before the new code page is set below, so this step still works with
    // the old one.
    if (m->IsASCII()) {
        // A document held as 8-bit characters becomes text of its code page; that step has no undo record.
        m->ConvertAsciiLinesToString();
        m->SetIsASCII(false);
    } else {
        // The record reads the old code page and mark from the document, so it must be filled
        // before the setters below run. The caret is given as the same place before and after,
        // because the text does not move.
        auto u = std::make_unique<TConvertCodepageUndo>();
        u->SetUndoData(m, 0, 0, m->CurX(), m->CurY(), m->CurX(), m->CurY(), QString(), false);
        u->SetcpFrom(int(m->Lines()->CodePage()));
        u->SetcpTo(CodePage);
        u->SetbomFrom(m->UseBOM());
        u->SetbomTo(Bom);
        u->SetasciiFrom(false);
        u->SetasciiTo(false);
        // Without an undo list the record is simply freed and the change is still made.
        if (TQvUndoList* list = m->InternalUndoList()) list->Add(std::move(u));
    }
    // Both branches meet here, so the page, the mark and the modified state are set even when no
    // undo record was made.
    m->Lines()->SetCodePage(std::uint32_t(CodePage));
    m->SetUseBOM(Bom);
    m->SetModified(true);
    m->ClearAndSetModified(false, false);
    m->UndoChange();
}

void TExternalMemoForm::NewlineItemClick(const QString& Item) {
    if (!FMemo || !FMemo->Lines()) return;
    // The type indexes the two three-entry tables below, so Item must be one of the three
    // line-break names BuildMenus connects.
    const int type = NewlineTypeOf(Item);
    // Already the document's line breaks: nothing.
    if (int(FMemo->Lines()->SysTextType()) % 3 == type) {
        if (QAction* a = MenuItem(Item)) a->setChecked(true);
        return;
    }
    // Ends a report still on show, which would hide the new panel text. Its timer may still fire,
    // but then only clears what is already clear.
    StatusBar->SetSimplePanel(false);
    StatusBar->SetSimpleText(QString());
    FMemo->Lines()->SetNewlineType(TSysTextType(type));
    FMemo->Invalidate();
    if (QAction* a = MenuItem(Item)) a->setChecked(true);
    static const char* const keys[] = {"025", "026", "027"};
    static const char* const defaults[] = {"(Windows)", "(Unix)", "(Macintosh)"};
    // The panel's present text goes in together with the new label; type 1, for example, takes
    // message 026 with "(Unix)" as its default.
    StatusBar->SetText(1, NewlinePanelText(StatusBar->Text(1), Text(FHost, QStringLiteral("Messages"), QString::fromLatin1(keys[type]),
                                                                    QString::fromLatin1(defaults[type]))));
    // Whether the change counts as a modification depends on the number of lines, so the document
    // is not marked in every case.
    if (NewlineMarksModified(FMemo->LineCount())) {
        FMemo->SetModified(true);
        FMemo->ClearAndSetModified(false, false);
    }
    StatusBarResize();
}

void TExternalMemoForm::TriggerItemClick(const QString& Item) {
    QAction* a = MenuItem(Item);
    TMemIniFileW* ini = FHost ? FHost->Settings() : nullptr;
    // Without settings nothing can be stored and the editor is left alone; the next opening of the
    // menu sets the mark again.
    if (!a || !ini) return;
    // The check shows the stored value when the menu opens; the click has flipped it.
    const bool on = a->isChecked();
    const bool space = Item == QLatin1String("emfSpaceTrigger");
    // Stored before the host updates the editors, so that anything reading the setting during that
    // update finds the new value.
    ini->WriteBool(QStringLiteral("EditorMisc"), space ? QStringLiteral("ExpandAbbreviationWithSpace") : QStringLiteral("ExpandAbbreviationWithTab"), on);
    // FHost needs no test of its own here: settings were found, and they can only come from a
    // host.
    FHost->UpdateAllMemoForMenuOptionChange();
    // The window's own editor is also set directly, so it follows the click without depending on
    // what the host's update covers.
    if (FMemo) space ? FMemo->SetSpaceShouldExpandAbbreviations(on) : FMemo->SetTabShouldExpandAbbreviations(on);
}

void TExternalMemoForm::HelpItemClick(const QString& Item) {
    // The help pages and the about box belong to the host, so without one these items do nothing.
    // A name that matches none of the four is ignored.
    if (!FHost) return;
    if (Item == QLatin1String("emhRegular")) FHost->ShowHelp(QStringLiteral("quickreference.htm"), 93);
    else if (Item == QLatin1String("emhEmmet")) FHost->ShowHelp(QStringLiteral("emmetcheatsheet.htm"), 140);
    else if (Item == QLatin1String("emhKeys")) FHost->ShowHelp(QStringLiteral("keyboardshortcuts.htm"), 33);
    else if (Item == QLatin1String("emhAbout")) FHost->ShowAbout();
}
