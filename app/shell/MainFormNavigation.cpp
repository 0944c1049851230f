// The main window's side of the navigation history: the two actions with their drop-down buttons and lists, the
// recorders (the documents' caret changes, the tab groups' page changes, the main tabs), the jump through the
// tab groups or the file loader, and the mouse's and keyboard's Back and Forward buttons.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "MenuTable.h"
#include "Toolbars.h"

#include "app/projects/NavigationHistoryForm.h"
#include "common/MemIni.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QTabBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace MainFormNavigation {

// A tool button whose drop-down arrow runs its own handler instead of a menu.
class TDropDownButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // When no handler is set, the press falls through to QToolButton's own handling.
    std::function<void()> OnDropDown;

protected:
    void mousePressEvent(QMouseEvent* Event) override {
        // The arrow: the part beyond the button's height, or the style's indicator strip when that is wider.
        const int arrow = std::min(height(), width() - style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this));
        // With a height of 24, a width of 39 and an indicator of 12, the limit is min(24, 27) =
        // 24, so a left press at x = 30 runs the handler and one at x = 10 stays a normal click.
        // Returning here keeps Qt from opening the empty menu the button carries.
        if (Event->button() == Qt::LeftButton && Event->position().x() > arrow && OnDropDown) {
            OnDropDown();
            return;
        }
        QToolButton::mousePressEvent(Event);
    }
};

// The mouse's Back and Forward buttons and the keyboard's Back and Forward keys while the main window is active.
class TBrowserKeys : public QObject {
public:
    TBrowserKeys(TMainForm* Form) : QObject(Form), FForm(Form) {}

protected:
    // Installed on the application, so it sees the events of other windows and of non-widget
    // objects too. It acts on widgets inside the main window while that window is active, and
    // leaves dialogs and floating windows alone.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        int command = 0;
        if (Event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(Event)->button();
            command = b == Qt::BackButton ? 1 : b == Qt::ForwardButton ? 2 : 0;
        } else if (Event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(Event)->key();
            command = k == Qt::Key_Back ? 1 : k == Qt::Key_Forward ? 2 : 0;
        }
        // Qt hands a press to the native window object before the widget under it; the
        // isWidgetType() test lets that first delivery pass, so one press gives one step. It also
        // has to precede the cast to QWidget.
        if (command == 0 || !FForm->isActiveWindow() || !Watched->isWidgetType() ||
            static_cast<QWidget*>(Watched)->window() != FForm)
            return false;
        if (command == 1) FForm->NavigationHistoryPrevActionExecute();
        else FForm->NavigationHistoryNextActionExecute();
        // The event is consumed even when the history has no step in that direction, so a Back
        // press does not travel on to the parent widgets and come through this filter again.
        return true;
    }

private:
    TMainForm* FForm;
};

// A tab caption as the user reads it: "&&" is one "&", a tab not loaded yet carries "**" around its name.
QString PlainCaption(QString Caption) {
    // "**notes.txt**" becomes "notes.txt". The size test keeps "***" out, where the same stars
    // would count for both the front and the back pair.
    if (Caption.size() >= 4 && Caption.startsWith(QLatin1String("**")) && Caption.endsWith(QLatin1String("**")))
        Caption = Caption.mid(2, Caption.size() - 4);
    // "R&&D.txt" becomes "R&D.txt", the form in which a name can be compared with a recorded one.
    return Caption.replace(QLatin1String("&&"), QLatin1String("&"));
}

// The history's way to reach the window. It looks up the window's hooks and documents at the
// moment of each call, so they may be assigned after the history is set up; an unset hook means
// that nothing happens, or that the editor tab is assumed.
class TNavigationHost : public INavigationHistoryHost {
public:
    explicit TNavigationHost(TMainForm& Form) : FForm(Form) {}

    // Returns false, with the four outputs untouched, when there is no open editor or the document
    // has neither a local nor a server path.
    bool ActiveDocumentPlace(int& Line, QString& Path, QString& Remote, QString& Text) const override {
        TDocuments* docs = FForm.Documents();
        TQvMemo* memo = docs ? docs->GetMemoControl() : nullptr;
        if (!memo || memo->Closing()) return false;
        // A document never saved has no place to come back to.
        if (memo->FilePath().isEmpty() && memo->ServerPath().isEmpty()) return false;
        Line = memo->CurY();
        Path = memo->FilePath();
        Remote = memo->ServerPath();
        Text = memo->Lines() ? memo->Lines()->Get(Line) : QString();
        return true;
    }
    // Without the hook the answer is 1, the same index ActivateDocumentPage uses to bring the
    // editor tab forward.
    int ActiveMainTab() const override { return FForm.OnActiveMainTab ? FForm.OnActiveMainTab() : 1; }
    QString MainTabCaption(int Index) const override {
        if (FForm.OnMainTabCaption) return FForm.OnMainTabCaption(Index);
        return FForm.LanguageText(QStringLiteral("Misc"), QString(), QStringLiteral("Editor"));
    }
    void ActivateMainTab(int Index) override {
        if (FForm.OnActivateMainTab) FForm.OnActivateMainTab(Index);
    }
    // Looks through the six tab groups for a page with the recorded name and place, and shows it.
    // Memo is written only when a page is found; on false the caller's value stays as it was.
    bool ActivateDocumentPage(const QString& Name, const QString& Path, const QString& Remote, TQvMemo*& Memo) override {
        TDocuments* docs = FForm.Documents();
        if (!docs) return false;
        for (int g = 0; g < 6; ++g) {
            TPageControl* pc = docs->GetPageControlFromIndex(g);
            for (int i = 0; pc && i < pc->PageCount(); ++i) {
                TElTabSheet* sheet = pc->Page(i);
                // The name alone is not enough, as two folders may each hold a "readme.txt"; the
                // next test compares the page's Hint with the recorded paths.
                if (!sheet || PlainCaption(pc->tabText(i)) != Name) continue;
                // An empty Remote is left out of the comparison. Otherwise an entry of a local
                // file would match any page of the same name whose Hint is empty.
                if (sheet->Hint != Path && (Remote.isEmpty() || sheet->Hint != Remote)) continue;
                // From the outside in: the main tab, the editor page, the group, then the page in
                // it.
                ActivateMainTab(1);
                FForm.ShowEditorPage();
                docs->SetActiveDocumentView(g);
                pc->SetActivePage(sheet);
                Memo = docs->GetMemoControlFromTab(sheet);
                return true;
            }
        }
        return false;
    }
    void LoadFile(const QString& Path, int Line) override {
        TDocuments* docs = FForm.Documents();
        if (!docs) return;
        docs->LoadFile(Path, 50001, false, false, true, 0, Line, false, false, false, QString(), false, true, QString(),
                       nullptr, false);
        // The loader takes the caret from the file's stored state only: the recorded line is put in place here.
        if (TQvDocumentMemo* memo = docs->GetMemoControl(Path)) PlaceCaret(memo, Line);
    }
    void OpenRemoteFiles(const QStringList& RemoteList) override {
        if (FForm.OnOpenRemoteFiles) FForm.OnOpenRemoteFiles(RemoteList);
    }
    void RefreshActiveTab() override {
        if (TDocuments* docs = FForm.Documents()) docs->PageControlChanged(nullptr, nullptr, false);
    }

private:
    TMainForm& FForm;
};

}  // namespace MainFormNavigation

// Creates the history, its two actions and buttons, and the recorders. FActionList, ToolBar,
// FDocuments with its six groups and SettingsIni are used without a test, so they must exist
// before this runs.
void TMainForm::SetupNavigationHistory() {
    using namespace MainFormNavigation;
    // The host comes first because the history is built on a reference to it, and it has to stay
    // alive as long as the history does.
    FNavigationHost = std::make_unique<TNavigationHost>(*this);
    FNavigation = std::make_unique<TNavigationHistory>(*FNavigationHost);
    FNavigationHistoryMax = SettingsIni->ReadInteger(QStringLiteral("Customize"), QStringLiteral("NavigationHistoryMax"), 20);
    FNavigationHistoryMainTabs =
        SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("NavigationHistoryMainTabs"), false);

    const struct {
        const char* Name;
        const char* Keys;
        const char* Hint;
        bool Forward;
    } defs[] = {{"NavigationHistoryPrevAction", "Alt+Left", "346", false},
                {"NavigationHistoryNextAction", "Alt+Right", "347", true}};
    for (const auto& d : defs) {
        const QString name = QString::fromLatin1(d.Name);
        TQvAction* a = FActionList->Find(name);
        // An action already in the list is reused and keeps its identity for whatever refers to
        // it; its category, shortcut, tool tip and handlers are set anew either way.
        if (!a) a = FActionList->Add(name, QString(), CommandWords(name), QKeySequence(), {});
        a->Category = QStringLiteral("Search");
        const QKeySequence keys(QString::fromLatin1(d.Keys));
        a->ShortCut = KeysToShortCut(keys);
        a->setShortcut(keys);
        a->setToolTip(LanguageText(QStringLiteral("Hints"), QString::fromLatin1(d.Hint), d.Forward ? "Forward" : "Back"));
        const bool forward = d.Forward;
        a->OnExecute = [this, forward] {
            if (forward) NavigationHistoryNextActionExecute();
            else NavigationHistoryPrevActionExecute();
        };
        // CanPrev() or CanNext() decides the state on each update, and the action is touched only
        // when the answer differs from what it shows.
        a->OnUpdate = [this, a, forward] {
            const bool on = FNavigation && (forward ? FNavigation->CanNext() : FNavigation->CanPrev());
            if (a->isEnabled() != on) a->setEnabled(on);
        };
        a->setEnabled(false);
        // A Qt shortcut works only while its action belongs to a widget, so the action is added to
        // the window itself and does not depend on a menu or toolbar holding it.
        if (!actions().contains(a)) addAction(a);

        // The drop-down buttons of the main toolbar, each with its empty popup menu.
        auto* b = new TDropDownButton(ToolBar);
        b->setObjectName(forward ? QStringLiteral("tbNavigationHistoryNext") : QStringLiteral("tbNavigationHistoryPrev"));
        b->setAutoRaise(true);
        b->setProperty("IconName", forward ? QStringLiteral("go-next|\u25B6") : QStringLiteral("go-previous|\u25C0"));
        BindToolbarButton(b, a);
        auto* menu = new QMenu(b);
        menu->setObjectName(forward ? QStringLiteral("popNavigationHistoryNext") : QStringLiteral("popNavigationHistoryPrev"));
        // The menu stays empty: together with MenuButtonPopup it gives the button its arrow part,
        // while the list that opens there is the form shown by ShowList.
        b->setMenu(menu);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        // The width follows the monitor: 39 at 96 DPI, 48.75 rounded to 49 at 120 DPI, 78 at 192
        // DPI.
        b->setFixedWidth(int(std::lround(39.0 * MonitorDPI() / 96.0)));
        b->OnDropDown = [this, forward] {
            if (forward) tbNavigationHistoryNextDropDown();
            else tbNavigationHistoryPrevDropDown();
        };
        ToolBar->addWidget(b);
        (forward ? tbNavigationHistoryNext : tbNavigationHistoryPrev) = b;
    }
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        // Starts with the page shown now. Without it the first page change would find no page left
        // behind and would record nothing.
        FNavigationPages.insert(pc, pc->ActivePage());
        connect(pc, &QTabWidget::currentChanged, this, [this, pc](int Index) { NavigationPageChanged(pc, Index); });
        // Opening a document changes the page with the group's signals held back: the tab row still tells (after
        // the group's own handler, so a change the group reports finds the page left in place).
        connect(pc->tabBar(), &QTabBar::currentChanged, this, [this, pc](int Index) { FNavigationPages.insert(pc, pc->Page(Index)); });
    }
    FNavigationKeys = new TBrowserKeys(this);
    qApp->installEventFilter(FNavigationKeys);
    FActionList->InvalidateIdleList();
}

// Each recorder comes through here. The limit and the main-tab switch are handed over before each
// entry, so a change of the two fields takes effect with the next one. Returns false while there
// is no history.
bool TMainForm::NavigationHistoryAdd(int Line, const QString& sz, const QString& szRemote, const QString& ws) {
    if (!FNavigation) return false;
    FNavigation->SetMax(FNavigationHistoryMax);
    FNavigation->SetMainTabs(FNavigationHistoryMainTabs);
    return FNavigation->Add(Line, sz, szRemote, ws);
}

void TMainForm::NavigationHistoryFind(int Line, const QString& sz, const QString& szRemote) {
    if (FNavigation) FNavigation->Find(Line, sz, szRemote);
}

void TMainForm::NavigationCursorChange(TQvMemo* Memo) {
    if (!Memo || Memo->Closing() || !FNavigation) return;
    // A previous line below 0 means that none has been noted yet: both values start at the caret,
    // which makes them equal, so this first call records no jump.
    if (Memo->OpenCurY() >= 0 && Memo->PrevNavigateY() < 0) {
        Memo->SetCurrentNavigateY(Memo->CurY());
        Memo->SetPrevNavigateY(Memo->CurY());
    }
    if (Memo->OpenCurY() != 0 || Memo->CurrentNavigateY() == Memo->PrevNavigateY()) return;
    const int line = Memo->PrevNavigateY();
    // A document never saved has no place to come back to.
    if (!Memo->FilePath().isEmpty() || !Memo->ServerPath().isEmpty())
        NavigationHistoryAdd(line, Memo->FilePath(), Memo->ServerPath(), Memo->Lines() ? Memo->Lines()->Get(line) : QString());
    Memo->SetPrevNavigateY(Memo->CurrentNavigateY());
}

// Records the place in the page that was left, when the user changes tabs within one group.
void TMainForm::NavigationPageChanged(TPageControl* PC, int Index) {
    // Qt tells of the change afterwards: the page left is the one this handler saw last.
    const QPointer<TElTabSheet> left = FNavigationPages.value(PC);
    // Stored before the tests below can return, so that the map stays right even for changes that
    // are not recorded and the next change starts from the correct page.
    FNavigationPages.insert(PC, PC->Page(Index));
    // A page being closed is no place left behind.
    if (!left || PC->indexOf(left) < 0 || left == PC->Page(Index) || left->Destroying()) return;
    // While a batch of files opens or closes, the pages change without the user moving; such
    // changes are kept out of the history.
    if (!FDocuments || FDocuments->FUpdateAllDocuments || ProgramClosing()) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControlFromTab(left);
    if (!memo || memo->Closing() || (memo->FilePath().isEmpty() && memo->ServerPath().isEmpty())) return;
    // The page left keeps its own caret, so its line can still be read after the change.
    const int line = memo->CurY();
    NavigationHistoryAdd(line, memo->FilePath(), memo->ServerPath(), memo->Lines() ? memo->Lines()->Get(line) : QString());
}

// An entry for a main tab has two empty paths; the tab's index takes the place of the line and its
// caption that of the line's text.
void TMainForm::NavigationHistoryMainTabChanging(int ActiveIndex, const QString& Caption, bool Visible) {
    if (FNavigationHistoryMainTabs && Visible) NavigationHistoryAdd(ActiveIndex, QString(), QString(), Caption);
}

// Also called by the mouse and key filter, which does not look at the action's state, so CanPrev()
// is tested again here.
void TMainForm::NavigationHistoryPrevActionExecute() {
    if (!FNavigation || !FNavigation->CanPrev()) return;
    FNavigation->SetMax(FNavigationHistoryMax);
    FNavigation->Prev();
}

void TMainForm::NavigationHistoryNextActionExecute() {
    if (FNavigation && FNavigation->CanNext()) FNavigation->Next();
}

void TMainForm::NavigationHistoryClick(const TNavigationHistoryInfo& Entry) {
    if (!FNavigation) return;
    FNavigation->SetMax(FNavigationHistoryMax);
    FNavigation->Click(Entry);
}

// One form serves both buttons. It is made on first use with the window as its parent; once
// closing has begun no new form is made, so the result can be null.
TNavigationHistoryForm* TMainForm::EnsureNavigationHistoryForm() {
    if (FNavigationHistoryForm || ClosingFlag || ProgramClosing()) return FNavigationHistoryForm;
    FNavigationHistoryForm = new TNavigationHistoryForm(this);
    FNavigationHistoryForm->Images = [this](int Index) { return ToolbarImage(Index); };
    return FNavigationHistoryForm;
}

namespace MainFormNavigation {

// Fills the shared form with one direction of the history and opens it under the button. The form
// keeps its contents between uses, so it is cleared and set up again on each call.
void ShowList(TMainForm& Form, QToolButton* Button, bool Forward) {
    TNavigationHistoryForm* list = Form.EnsureNavigationHistoryForm();
    if (!list || !Button || !Form.NavigationHistory()) return;
    list->Clear();
    const TNavigationHistory& h = *Form.NavigationHistory();
    for (const TNavigationHistoryInfo& e : Forward ? h.ForwardList() : h.BackList()) list->AddEntry(e);
    list->ImageSize = Form.FToolbarImageList.ImageSize;
    list->Dpi = Form.MonitorDPI();
    list->MaxHeight = Form.height() - 100;
    list->Hints = SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("NavigationHistoryHints"), false);
    // These two are reset because the form is reused and would otherwise keep values given to it
    // for another use.
    list->FNoNavigation = false;
    list->OnListClick = {};
    // The handler stays in the form after this call, so it holds the window by a guarded pointer
    // and does nothing once the window is gone.
    list->OnNavigate = [form = QPointer<TMainForm>(&Form)](const TNavigationHistoryInfo& Entry) {
        if (form) form->NavigationHistoryClick(Entry);
    };
    list->Opener = Button;
    list->PrepareShow();
    QPoint at = Button->mapToGlobal(QPoint(0, 0));
    // For right-to-left layouts the right edges line up: a button at x = 500 with a width of 39
    // and a list 300 wide give 500 + 39 - 300 = 239. The list's width is needed here, so the list
    // is prepared before it is placed.
    if (Form.Helper() && Form.Helper()->FRightToLeft) at.rx() += Button->width() - list->width();
    list->move(at.x(), at.y() + Button->height() + 1);
    list->show();
    list->raise();
    list->activateWindow();
}

}  // namespace MainFormNavigation

void TMainForm::popNavigationHistoryPrevPopup() { MainFormNavigation::ShowList(*this, tbNavigationHistoryPrev, false); }

void TMainForm::popNavigationHistoryNextPopup() { MainFormNavigation::ShowList(*this, tbNavigationHistoryNext, true); }

// The arrow works as a switch: a visible list is closed instead of being filled again. Since both
// buttons share the form, this also holds for a list opened by the other button.
void TMainForm::tbNavigationHistoryPrevDropDown() {
    if (FNavigationHistoryForm && FNavigationHistoryForm->isVisible()) FNavigationHistoryForm->hide();
    else popNavigationHistoryPrevPopup();
}

void TMainForm::tbNavigationHistoryNextDropDown() {
    if (FNavigationHistoryForm && FNavigationHistoryForm->isVisible()) FNavigationHistoryForm->hide();
    else popNavigationHistoryNextPopup();
}
