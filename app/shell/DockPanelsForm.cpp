// The main window's dock panels: the panel table with the View > Panels items and toggle actions, the contents
// made on first show or entry, the saved layout at start and close, the panel groups at the edges, the find bar's
// place, and the document-map and annotation-bar switches of the View menu.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "MenuTable.h"
#include "app/documents/AnnotationBar.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/scripting/ScriptEvents.h"
#include "app/search/SearchResultsPanel.h"
#include "common/MemIni.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

struct TPanelDef {
    const char* Name;
    const char* Caption;
    const char* Item;    // View > Panels item; "" for none
    const char* Toggle;  // toggle action; "" for none
    Qt::DockWidgetArea Area;
    bool AutoCheck;      // the menu flips the item's check before its click handler runs
};

const TPanelDef kPanels[] = {
    {"SidePanelExplorer1", "Explorer1", "ViewExplorerPanel1", "ToggleExplorer1PanelAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelExplorer2", "Explorer2", "ViewExplorerPanel2", "ToggleExplorer2PanelAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelProject", "Project", "ViewProjectPanel", "ToggleProjectManagerPanelAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelClips", "Clips", "ViewClipsPanel", "ToggleTextClipPanelAction", Qt::LeftDockWidgetArea, false},
    {"PanelClipboardHistory", "Clipboard", "ViewClipboardHistoryPanel", "ToggleClipboardHistoryPanelAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelCodeExplorer", "CodeExplorer", "ViewCodeExplorerPanel", "ToggleCodeExplorerAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelDocuments", "Documents", "ViewDocumentsPanel", "ToggleDocumentListPanelAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelFTP", "FTP", "ViewFTPPanel", "ToggleFTPPanelAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelSites", "Sites", "ViewSitesPanel", "ToggleSitesPanelAction", Qt::LeftDockWidgetArea, false},
    {"SidePanelBookmarks", "Bookmarks", "ViewBookmarkPanel", "ToggleBookMarksPanelAction", Qt::RightDockWidgetArea, false},
    {"SidePanelConvert", "Convert Units", "ViewConvertPanel", "ToggleConvertPanelAction", Qt::RightDockWidgetArea, false},
    {"PanelDocumentSymbols", "Document Symbols", "ViewDocumentSymbolsPanel", "", Qt::RightDockWidgetArea, false},
    {"BottomPanelMessage", "Message", "ViewMessagePanel", "ToggleMessagePanelAction", Qt::BottomDockWidgetArea, true},
    {"PanelCmdPrompt", "Command Prompt", "ViewCmdPromptPanel", "ToggleTerminalPanelAction", Qt::BottomDockWidgetArea, false},
    {"BottomPanelSymbols", "Symbols", "ViewSymbolPanel", "ToggleSymbolPanelAction", Qt::BottomDockWidgetArea, true},
    {"BottomPanelPreview", "Preview", "ViewPreviewPanel", "ToggleBottomPreviewAction", Qt::BottomDockWidgetArea, true},
    {"panelProjectTodo", "Project TODO", "ViewProjectTodo", "", Qt::BottomDockWidgetArea, false},
    {"PanelLSPFindReferences", "References", "ViewPanelFindReferences", "", Qt::BottomDockWidgetArea, false},
    {"PanelDiagnostics", "Diagnostics", "ViewDiagnosticsPanel", "", Qt::BottomDockWidgetArea, false},
};

const TPanelDef* DefByName(const QString& Name) {
    for (const TPanelDef& d : kPanels)
        if (Name == QLatin1String(d.Name)) return &d;
    return nullptr;
}
const TPanelDef* DefByItem(const QString& Item) {
    for (const TPanelDef& d : kPanels)
        if (*d.Item && Item == QLatin1String(d.Item)) return &d;
    return nullptr;
}
const TPanelDef* DefByToggle(const QString& Toggle) {
    for (const TPanelDef& d : kPanels)
        if (*d.Toggle && Toggle == QLatin1String(d.Toggle)) return &d;
    return nullptr;
}

// Panels without a content of their own: their lists are part of the window.
bool HasNoContent(const QString& Name) {
    return Name == u"PanelLSPFindReferences" || Name == u"PanelDiagnostics" || Name == u"BottomPanelMessage" ||
           Name == u"BottomPanelSearch";
}

// A panel's content asks for no more than a modest least size: the window's own least size adds up its panels', and
// a layout made at 1x and started at 2x would otherwise hold the window taller than its screen (its status bar and
// bottom panels off screen, a resize that stops short). A panel made smaller than its content clips it.
constexpr int kPanelLeastWidth = 120, kPanelLeastHeight = 80;
void CapLeastSize(QWidget* content) {
    if (!content) return;
    const QSize hint = content->minimumSizeHint();
    // (Zero would mean "no least size of its own" and bring back the content's.)
    const QSize least(std::clamp(hint.width(), 1, kPanelLeastWidth), std::clamp(hint.height(), 1, kPanelLeastHeight));
    if (content->minimumSize() != least) content->setMinimumSize(least);
}
void CapPanelLeastSize(QDockWidget* Dock) { CapLeastSize(Dock ? Dock->widget() : nullptr); }

bool IsExplorer(const QString& Name) { return Name == u"SidePanelExplorer1" || Name == u"SidePanelExplorer2"; }

// The close button of a panel: the dock hides itself, the window flips the View item.
class TPanelCloseFilter : public QObject {
public:
    TPanelCloseFilter(TMainForm* Form) : QObject(Form), FForm(Form) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Close) FForm->PanelClose(Watched->objectName());
        return false;
    }

private:
    TMainForm* FForm;
};

// The bottom panels' View items say "... panel": their titles are short names of their own.
struct TPanelTitle {
    const char* Name;
    const char* Section;
    const char* Key;
};
const TPanelTitle kBottomTitles[] = {
    {"BottomPanelMessage", "Tabs", "036"},   {"PanelCmdPrompt", "Menu", "30061"},
    {"BottomPanelSymbols", "Tabs", "037"},   {"BottomPanelPreview", "Tabs", "010"},
    {"panelProjectTodo", "Tabs", "038"},     {"PanelLSPFindReferences", "Tabs", "039"},
    {"PanelDiagnostics", "Tabs", "040"},
};

}  // namespace

// The panels are titled (on their tabs too) in the user's language: the side panels as View > Panels names them,
// the bottom ones by their short names; a title a panel gave itself (the project's name, the site shown) stays.
void TMainForm::RetitlePanels() {
    static const char* const kShownTitle = "LanguageTitle";
    if (!FHelper) return;
    int count = 0;
    const TMenuEntryDef* entries = MainMenuEntries(count);
    for (const TPanelDef& d : kPanels) {
        QDockWidget* dock = DockPanel(QString::fromLatin1(d.Name));
        if (!dock) continue;
        const char *section = nullptr, *key = nullptr;
        if (d.Area == Qt::BottomDockWidgetArea) {
            for (const TPanelTitle& t : kBottomTitles)
                if (qstrcmp(t.Name, d.Name) == 0) section = t.Section, key = t.Key;
        } else {
            for (int i = 0; i < count && !section; ++i)
                if (*d.Item && qstrcmp(entries[i].Name, d.Item) == 0) section = entries[i].Section, key = entries[i].Key;
        }
        if (!section) continue;
        // The menu's items take their texts when it opens: the text is read from the language here.
        const QString title = FHelper->ReadText(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(d.Caption))
                                  .remove(u'&')
                                  .trimmed();
        const QString now = dock->windowTitle();
        if (title.isEmpty() || (now != QString::fromUtf8(d.Caption) && now != dock->property(kShownTitle).toString())) continue;
        dock->setProperty(kShownTitle, title);
        if (now != title) dock->setWindowTitle(title);
    }
}

void TMainForm::SetupDockPanels() {
    TDockManager* site = LMDDockManager1.get();
    site->Attach(this);
    auto* closeFilter = new TPanelCloseFilter(this);
    for (const TPanelDef& d : kPanels) {
        auto* dock = new QDockWidget(QString::fromUtf8(d.Caption), this);
        const QString name = QString::fromLatin1(d.Name);
        dock->setObjectName(name);
        dock->installEventFilter(closeFilter);
        site->Register(dock, d.Area);
        // The View items and toggles follow the panel whoever shows or hides it (its close box, a layout, a
        // command that brings it up).
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { QueueSyncPanelItems(); });
        connect(dock, &QDockWidget::visibilityChanged, this, [this, name, dock](bool Visible) {
            if (!Visible) KeepFocusOffPanel(dock);
            if (Visible) CapPanelLeastSize(dock);
            // Panels a layout shows get their contents from CreateVisiblePanelForms.
            if (!Visible || LMDDockManager1->Applying()) return;
            PanelEnter(name);
            // A panel that shares its place with others came to the front: the tab shown changed, at the bottom
            // or at a side.
            auto* window = qobject_cast<QMainWindow*>(dock->parentWidget());
            if (dock->isFloating() || !window || window->tabifiedDockWidgets(dock).isEmpty() || ProgramClosing()) return;
            const Qt::DockWidgetArea area = window->dockWidgetArea(dock);
            RaiseScriptEvent(area == Qt::BottomDockWidgetArea || area == Qt::TopDockWidgetArea ? "OnBottombarTabChange"
                                                                                             : "OnSidebarTabChange");
        });
        if (TraceMode > 0)
            connect(dock, &QDockWidget::visibilityChanged, dock, [dock](bool Visible) {
                WriteDebugTrace(QStringLiteral("Dock %1 | Visible=%2").arg(dock->objectName()).arg(Visible ? 1 : 0));
            });
        if (TraceMode > 0)
            connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool Visible) {
                // Where the title's close button stands once the panel is laid out (the end-to-end runs click it).
                if (!Visible) return;
                QTimer::singleShot(300, dock, [this, dock] {
                    if (QWidget* content = dock->widget(); content && content->isVisible()) {
                        const QPoint at = content->mapTo(this, QPoint(0, 0));
                        WriteDebugTrace(QStringLiteral("Dock %1 content | Rect=%2,%3,%4,%5")
                                            .arg(dock->objectName()).arg(at.x()).arg(at.y()).arg(content->width()).arg(content->height()));
                    }
                    auto* close = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
                    if (!close || !close->isVisible()) return;
                    const QPoint at = close->mapTo(this, QPoint(0, 0));
                    WriteDebugTrace(QStringLiteral("Dock %1 close | Rect=%2,%3,%4,%5")
                                        .arg(dock->objectName()).arg(at.x()).arg(at.y()).arg(close->width()).arg(close->height()));
                    // And the tabs of the panel groups (the window's own tab bars name each tab's panel by its
                    // address).
                    for (QTabBar* bar : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
                        if (!bar->isVisible()) continue;
                        for (int i = 0; i < bar->count(); ++i) {
                            const quintptr id = bar->tabData(i).value<quintptr>();
                            for (QDockWidget* p : LMDDockManager1->Panels())
                                if (reinterpret_cast<quintptr>(p) == id) {
                                    const QRect r = bar->tabRect(i).translated(bar->mapTo(this, QPoint(0, 0)));
                                    WriteDebugTrace(QStringLiteral("Dock tab %1 | Rect=%2,%3,%4,%5")
                                                        .arg(p->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
                                }
                        }
                    }
                });
            });
    }
    // The lists the window holds itself.
    QDockWidget* message = site->Panel(QStringLiteral("BottomPanelMessage"));
    MessageListBox = new TMessageListBox(message);
    MessageListBox->OnStoreFont = [](const QString& Name, int Size) {
        if (!SettingsIni) return;
        SettingsIni->WriteString(QStringLiteral("Window"), QStringLiteral("MessageListFont"), Name);
        SettingsIni->WriteInteger(QStringLiteral("Window"), QStringLiteral("MessageListFontSize"), Size);
    };
    message->setWidget(MessageListBox);
    connect(MessageListBox, &QAbstractItemView::doubleClicked, this, [this] { MessageListBoxDblClick(); });
    {
        // With tracing on, the list's items and whether its panel shows, once per batch of changes (the end-to-end
        // tests read them).
        auto* pending = new QTimer(MessageListBox);
        pending->setSingleShot(true);
        pending->setInterval(100);
        connect(pending, &QTimer::timeout, MessageListBox, [list = MessageListBox, message] {
            QStringList items;
            for (int i = 0; i < list->count(); ++i) items << list->ItemText(i);
            WriteDebugTrace(QStringLiteral("MessageListBox | Visible=%1 | Items=%2")
                                .arg(message->isVisible() ? 1 : 0)
                                .arg(items.join(QStringLiteral(" / "))));
        });
        const auto changed = [pending] {
            if (TraceMode > 0) pending->start();
        };
        QAbstractItemModel* model = MessageListBox->model();
        connect(model, &QAbstractItemModel::rowsInserted, pending, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, pending, changed);
        connect(model, &QAbstractItemModel::modelReset, pending, changed);
        connect(model, &QAbstractItemModel::dataChanged, pending, changed);
        connect(message, &QDockWidget::visibilityChanged, pending, changed);
    }
    QDockWidget* terminal = site->Panel(QStringLiteral("PanelCmdPrompt"));
    TerminalPanel = new TTerminalPanel(terminal);
    terminal->setWidget(TerminalPanel);
    SetupTerminals();
    FHelper->AddLanguageForm(TerminalPanel, [this] { UpdateTerminalLanguage(); });
    // A panel dropped at the bottom: the find bar stays the lowest.
    site->OnDockDrop = [this](QDockWidget* Panel, Qt::DockWidgetArea Area) {
        if (Area == Qt::BottomDockWidgetArea && PanelFindBar && Panel != PanelFindBar && !ProgramClosing())
            LMDDockManager1->DockAtBottom(PanelFindBar);
    };
    // Focus entering a panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        auto dockOf = [](QWidget* W) {
            for (; W; W = W->parentWidget())
                if (auto* d = qobject_cast<QDockWidget*>(W)) return d;
            return static_cast<QDockWidget*>(nullptr);
        };
        QDockWidget* now = dockOf(Now);
        if (now && now != dockOf(Old) && now->parentWidget() == this) PanelEnter(now->objectName());
    });

    // The View > Panels items and the toggle actions.
    for (const TPanelDef& d : kPanels) {
        const QString item = QString::fromLatin1(d.Item);
        if (QAction* a = MenuItem(item)) {
            a->setCheckable(true);
            a->setEnabled(true);
            const bool autoCheck = d.AutoCheck;
            connect(a, &QAction::triggered, this, [this, a, item, autoCheck] {
                // Qt flips every checkable item; an item without the auto-check gets its check back first.
                if (!autoCheck) a->setChecked(!a->isChecked());
                ViewPanelClick(item);
            });
        }
        if (TQvAction* t = *d.Toggle ? FActionList->Find(QString::fromLatin1(d.Toggle)) : nullptr) {
            const QString toggle = t->objectName();
            t->OnExecute = [this, toggle] { TogglePanelActionExecute(toggle); };
            t->setEnabled(true);
            // The bottom preview's toggle stands in View > Panels beside the items: it is ticked as they are.
            if (toggle == u"ToggleBottomPreviewAction") t->setCheckable(true);
        }
    }
    for (const char* sub : {"ViewPanels", "PanelsLSP", "panelsProject"})
        if (QMenu* m = Menu(QString::fromLatin1(sub))) {
            m->menuAction()->setEnabled(true);
            connect(m, &QMenu::aboutToShow, this, [m] { TraceMenuEntries(m, m->objectName()); });
        }
    if (QMenu* panels = Menu(QStringLiteral("ViewPanels")))
        connect(panels, &QMenu::aboutToShow, this, [this] { ViewPanelsSubMenuPopup(); });
    for (const char* sub : {"PanelsLSP", "panelsProject"})
        if (QMenu* m = Menu(QString::fromLatin1(sub))) connect(m, &QMenu::aboutToShow, this, [this] { SyncPanelItems(); });

    // The panel groups at the edges, in the Window menu and from the status bar.
    const struct {
        const char* Action;
        const char* Menu;
        Qt::AlignmentFlag Align;
    } edges[] = {{"TogglePanelsLeftAction", "WindowLeftPanels", Qt::AlignLeft},
                 {"TogglePanelsRightAction", "WindowRightPanels", Qt::AlignRight},
                 {"TogglePanelsBottomAction", "WindowBottomPanels", Qt::AlignBottom}};
    for (const auto& e : edges) {
        TQvAction* a = FActionList->Find(QString::fromLatin1(e.Action));
        if (!a) continue;
        const Qt::AlignmentFlag align = e.Align;
        a->setCheckable(true);
        a->setChecked(true);
        a->Category = QStringLiteral("Window");
        a->OnExecute = [this, align] { TogglePanels(align); };
        a->OnUpdate = [this, a, align] {
            const TPanelEdge edge = align == Qt::AlignLeft ? TPanelEdge::Left : align == Qt::AlignRight ? TPanelEdge::Right : TPanelEdge::Bottom;
            bool enabled = false;
            for (QDockWidget* p : LMDDockManager1->Panels())
                if (LMDDockManager1->PanelVisible(p) && LMDDockManager1->AtEdge(p, edge)) {
                    enabled = LMDDockManager1->HasPanelZones(p);
                    break;
                }
            a->setEnabled(enabled && !ProgramClosing());
        };
        if (QMenu* m = Menu(QString::fromLatin1(e.Menu))) {
            m->addAction(a);
            m->menuAction()->setEnabled(true);
        }
    }
    OnTogglePanels = [this](Qt::AlignmentFlag Align) { TogglePanels(Align); };
    // The dual view's splitter keeps the second column's share.
    if (auto* splitter = FDocuments ? qobject_cast<QSplitter*>(FDocuments->Panels()) : nullptr)
        connect(splitter, &QSplitter::splitterMoved, this, [this] { ElSplitter1PositionChanged(); });

    // The document map and the annotation bar.
    const struct {
        const char* Action;
        const char* Item;
        void (TMainForm::*Execute)();
    } switches[] = {{"ShowDocumentMapAction", "ViewDocumentMap", &TMainForm::ShowDocumentMapActionExecute},
                    {"ShowDocumentAnnotationBarAction", "ViewDocumentAnnotationBar", &TMainForm::ShowDocumentAnnotationBarActionExecute}};
    for (const auto& s : switches) {
        TQvAction* a = FActionList->Find(QString::fromLatin1(s.Action));
        QAction* item = MenuItem(QString::fromLatin1(s.Item));
        if (!a) continue;
        a->setCheckable(true);
        a->Category = QStringLiteral("View");
        auto execute = s.Execute;
        a->OnExecute = [this, execute] { (this->*execute)(); };
        a->setEnabled(true);
        const bool annotation = QLatin1String(s.Action) == QLatin1String("ShowDocumentAnnotationBarAction");
        a->OnUpdate = [this, a, item, annotation] {
            TQvMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
            a->setEnabled(m && !(annotation && m->TextDiffMode()));
            if (item) item->setEnabled(a->isEnabled());
        };
        if (item) {
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, item, execute] {
                item->setChecked(!item->isChecked());
                (this->*execute)();
            });
        }
    }
}

QWidget* TMainForm::PanelContent(const QString& Name) const {
    QDockWidget* p = DockPanel(Name);
    if (!p) return nullptr;
    if (Name == u"PanelCmdPrompt")
        return TerminalPanel ? TTerminalPanel::TerminalOf(TerminalPanel->ElPageControlTerminalLeft, 0) : nullptr;
    return p->widget();
}

void TMainForm::CreatePanelContent(const QString& Name) {
    if (ProgramClosing() || HasNoContent(Name)) return;
    // Through the command component's create operation, which reads what the panel's maker needs first.
    static const QHash<QString, void (TMainFormHelper::*)()> ops{
        {QStringLiteral("SidePanelBookmarks"), &TMainFormHelper::CreateBookmarksForm},
        {QStringLiteral("PanelClipboardHistory"), &TMainFormHelper::CreateClipboardForm},
        {QStringLiteral("SidePanelClips"), &TMainFormHelper::CreateClipForm},
        {QStringLiteral("SidePanelCodeExplorer"), &TMainFormHelper::CreateCodeExplorerForm},
        {QStringLiteral("SidePanelConvert"), &TMainFormHelper::CreateConvertForm},
        {QStringLiteral("SidePanelDocuments"), &TMainFormHelper::CreateDocListForm},
        {QStringLiteral("PanelDocumentSymbols"), &TMainFormHelper::CreateDocumentSymbolForm},
        {QStringLiteral("SidePanelExplorer1"), &TMainFormHelper::CreateExplorerForm1},
        {QStringLiteral("SidePanelExplorer2"), &TMainFormHelper::CreateExplorerForm2},
        {QStringLiteral("SidePanelFTP"), &TMainFormHelper::CreateFTPForm},
        {QStringLiteral("SidePanelProject"), &TMainFormHelper::CreateProjectForm},
        {QStringLiteral("panelProjectTodo"), &TMainFormHelper::CreateProjectTodoForm},
        {QStringLiteral("SidePanelSites"), &TMainFormHelper::CreateSitesForm},
        {QStringLiteral("BottomPanelSymbols"), &TMainFormHelper::CreateSymbolForm},
        {QStringLiteral("BottomPanelPreview"), &TMainFormHelper::CreatePreviewBottomForm}};
    const auto op = ops.value(Name);
    if (op && FHelper) {
        (FHelper->*op)();
        return;
    }
    MakePanelContent(Name);
}

void TMainForm::MakePanelContent(const QString& Name) {
    if (ProgramClosing() || HasNoContent(Name)) return;
    QDockWidget* p = DockPanel(Name);
    if (!p) return;
    if (Name == u"PanelCmdPrompt") {
        if (TerminalPanel && TerminalPanel->ElPageControlTerminalLeft->count() == 0) {
            const int kind = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("Terminal"), QStringLiteral("Default"), 1) : 1;
            CreateCmdPromptForm(TerminalPanel->ElPageControlTerminalLeft, kind);
        }
        return;
    }
    if (p->widget()) return;
    const auto creator = PanelCreators.value(Name);
    QWidget* content = creator ? creator(p) : nullptr;
    if (!content) {
        // An empty page until the panel's own area fills it.
        content = new QWidget(p);
        content->setObjectName(Name + QStringLiteral("Content"));
        content->setProperty("QvPlaceholder", true);
    }
    // Capped before it goes in: the dock's layout would otherwise raise the window's least size to the content's
    // full one, and the window, grown to it (past its screen at 200 %), would stay that large.
    CapLeastSize(content);
    p->setWidget(content);
    content->show();
    CapPanelLeastSize(p);
}

TTerminalWidget* TMainForm::CreateCmdPromptForm(QTabWidget* PageControl, int Kind) {
    return FHelper ? FHelper->CreateCmdPromptForm(PageControl, Kind) : nullptr;
}

void TMainForm::UpdateTerminalLanguage() {
    if (TerminalPanel) TerminalPanel->UpdateTerminalLanguage();
}

void TMainForm::CloseTerminalForms() {
    if (TerminalPanel) TerminalPanel->CloseTerminalForms();
}

void TMainForm::SaveTerminalSettings() {
    if (TerminalPanel) TerminalPanel->SaveTerminalSettings();
}

void TMainForm::ApplyMessageListFont() {
    if (!MessageListBox || !SettingsIni) return;
    MessageListBox->ApplyStoredFont(
        SettingsIni->ReadString(QStringLiteral("Window"), QStringLiteral("MessageListFont"), QStringLiteral("Tahoma")),
        SettingsIni->ReadInteger(QStringLiteral("Window"), QStringLiteral("MessageListFontSize"), 9), MonitorDPI());
}

void TMainForm::PanelClose(const QString& Panel) {
    const TPanelDef* d = DefByName(Panel);
    if (!d || !*d->Item) return;
    // Only the check: the dock hides itself.
    if (QAction* a = MenuItem(QString::fromLatin1(d->Item))) a->setChecked(false);
}

void TMainForm::PanelEnter(const QString& Panel) {
    if (ProgramClosing()) return;
    QDockWidget* p = DockPanel(Panel);
    if (!p || !DefByName(Panel)) return;
    if (IsExplorer(Panel)) {
        // The explorer is made half a second later, and only if its panel still shows then.
        if (!p->widget()) {
            ElTimerPool1->SetInterval(TTimerPool::EnterExplorerPanel, 500);
            ElTimerPool1->SetEnabled(TTimerPool::EnterExplorerPanel, true);
        } else {
            // Both panels share the favourites file and the filter list: entering one reloads them.
            ExplorerPanelEntered(Panel);
        }
        return;
    }
    CreatePanelContent(Panel);
    p->update();
}

void TMainForm::EnterExplorerPanelTimerTimer() {
    ElTimerPool1->SetEnabled(TTimerPool::EnterExplorerPanel, false);
    for (const char* n : {"SidePanelExplorer1", "SidePanelExplorer2"}) {
        QDockWidget* p = DockPanel(QString::fromLatin1(n));
        if (p && LMDDockManager1->PanelVisible(p) && LMDDockManager1->OnScreen(p) && !p->widget())
            CreatePanelContent(QString::fromLatin1(n));
    }
}

void TMainForm::ViewPanelClick(const QString& Item) {
    const TPanelDef* d = DefByItem(Item);
    QDockWidget* p = d ? DockPanel(QString::fromLatin1(d->Name)) : nullptr;
    if (!MenuItem(Item) || !p) return;
    TDockManager& site = *LMDDockManager1;
    const QString name = p->objectName();
    if (TraceMode > 0) TraceStep(QStringLiteral("ViewPanelClick() - %1 | Hidden=%2").arg(Item).arg(p->isHidden() ? 1 : 0));
    // The panel decides, not the check: a panel of a collapsed edge group is not open, and showing it brings
    // its group back.
    if (p->isHidden()) {
        site.ShowPanel(p);
        if (name == u"SidePanelProject") p->activateWindow();
        // The user asked for the terminal: the keys go to it (only then; a panel shown otherwise leaves them).
        if (name == u"PanelCmdPrompt" && TerminalPanel) TerminalPanel->RequestTerminalFocus();
    } else {
        site.SetPanelVisible(p, false);
        if (name == u"BottomPanelMessage" || name == u"PanelCmdPrompt")
            if (TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr) m->setFocus();
    }
    SyncPanelItems();
}

void TMainForm::KeepFocusOffPanel(QDockWidget* Panel) {
    // A panel put behind another's tab is moved off its place, not hidden, and keeps the focus: keys typed next
    // would reach it unseen (a shell panel ran them). The document takes the focus instead.
    const QWidget* focus = QApplication::focusWidget();
    if (ProgramClosing() || !focus || !Panel->isAncestorOf(focus) || Panel->isFloating()) return;
    if (TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr) m->setFocus();
}

void TMainForm::TogglePanelActionExecute(const QString& Action) {
    const TPanelDef* d = DefByToggle(Action);
    // The terminal and the clips in a collapsed edge group: the toggle brings the group back with the panel.
    if (d && (Action == u"ToggleTerminalPanelAction" || Action == u"ToggleTextClipPanelAction")) {
        QDockWidget* p = DockPanel(QString::fromLatin1(d->Name));
        if (p && LMDDockManager1->PanelVisible(p) && p->isHidden()) {
            LMDDockManager1->ShowPanel(p);
            if (Action == u"ToggleTerminalPanelAction") {
                if (TerminalPanel) TerminalPanel->RequestTerminalFocus();
            } else if (QWidget* content = p->widget()) {
                content->setFocus();
            }
            return;
        }
    }
    if (d && *d->Item) ViewPanelClick(QString::fromLatin1(d->Item));
}

void TMainForm::QueueSyncPanelItems() {
    // Once the window's event loop runs again: a panel hidden while the window goes (its close, its
    // destruction) finds nothing to tick.
    if (FPanelSyncQueued) return;
    FPanelSyncQueued = true;
    QTimer::singleShot(0, this, [this] {
        FPanelSyncQueued = false;
        if (!ProgramClosing()) SyncPanelItems();
    });
}

void TMainForm::SyncPanelItems() {
    if (!LMDDockManager1) return;
    // Each tick says whether its panel is open in the window now (a panel behind another's tab is open).
    for (const TPanelDef& d : kPanels) {
        QDockWidget* p = DockPanel(QString::fromLatin1(d.Name));
        const bool open = p && !p->isHidden();
        if (QAction* a = *d.Item ? MenuItem(QString::fromLatin1(d.Item)) : nullptr) a->setChecked(open);
        if (QAction* t = *d.Toggle ? FActionList->Find(QString::fromLatin1(d.Toggle)) : nullptr; t && t->isCheckable())
            t->setChecked(open);
    }
    const bool search = BottomPanelSearch && !BottomPanelSearch->isHidden();
    if (QAction* a = MenuItem(QStringLiteral("ViewSearchPanel"))) a->setChecked(search);
    if (QAction* t = FActionList->Find(QStringLiteral("ToggleSearchResultAction"))) t->setChecked(search);
}

void TMainForm::ViewPanelsSubMenuPopup() {
    for (const char* n : {"ViewExplorerPanel1", "ViewExplorerPanel2"})
        if (QAction* a = MenuItem(QString::fromLatin1(n))) a->setEnabled(!RunningUnderWine);
    SyncPanelItems();
}

void TMainForm::CreateVisiblePanelForms() {
    if (ProgramClosing()) return;
    TDockManager& site = *LMDDockManager1;
    for (QDockWidget* p : site.Panels()) {
        const TPanelDef* d = DefByName(p->objectName());
        if (!d || !site.PanelVisible(p) || p->isHidden()) continue;
        if (p->isFloating()) {
            p->hide();
            if (QAction* a = *d->Item ? MenuItem(QString::fromLatin1(d->Item)) : nullptr) a->setChecked(false);
            continue;
        }
        CreatePanelContent(p->objectName());
    }
}

void TMainForm::OpenDockSiteFile() {
    TDockManager& site = *LMDDockManager1;
    site.BeginBatch();
    // 1. The panels a layout may not name start hidden.
    for (const char* n : {"SidePanelBookmarks", "SidePanelSites", "panelProjectTodo", "PanelClipboardHistory",
                          "PanelLSPFindReferences", "PanelDiagnostics"})
        if (QDockWidget* p = DockPanel(QString::fromLatin1(n))) p->hide();
    if (PanelFindBar) PanelFindBar->hide();
    // 2. The saved layout, or the built-in one for a missing or damaged file. Panels the file does not name keep
    // their own area (3.).
    site.ApplyDefaultLayout();
    const QString file = GetUserDataFolder() + QStringLiteral("/Data/DockLayout.xml");
    QString error;
    if (QFileInfo::exists(file) && !site.LoadFromFile(file, error)) {
        TraceStep(QStringLiteral("OpenDockSiteFile() - ") + error);
        site.ApplyDefaultLayout();
    }
    if (PanelFindBar) site.DockAtBottom(PanelFindBar);
    // 4. Floating panels start hidden.
    for (QDockWidget* p : site.Panels())
        if (p != PanelFindBar && p->isFloating()) p->hide();
    // 5. Sizes a panel cannot be used at. A floating panel has its rectangle now; a docked one gets its width only
    // once the window has laid itself out, after the layout's sizes are given again, and at the start the window
    // takes its saved size after this: read now, an overwide panel was still at its first width and the window at
    // the wrong one, and a repair made now was undone by the layout's later sizes.
    for (QDockWidget* p : site.Panels()) {
        if (p == PanelFindBar || !p->isFloating()) continue;
        QRect g = p->geometry();
        if (g.height() < 100) g.setHeight(400);
        if (g.width() < 100) g.setWidth(200);
        if (g != p->geometry()) p->setGeometry(g);
    }
    // Queued behind the sizes given again (ApplyLayout's), so it runs after them.
    QTimer::singleShot(0, this, [this] { RepairOverwideSidePanels(); });
    // The View items follow the panels.
    for (const TPanelDef& d : kPanels)
        if (QAction* a = *d.Item ? MenuItem(QString::fromLatin1(d.Item)) : nullptr)
            a->setChecked(site.PanelVisible(DockPanel(QString::fromLatin1(d.Name))));
    site.EndBatch();
}

void TMainForm::RepairOverwideSidePanels() {
    if (!LMDDockManager1 || ProgramClosing()) return;
    // The widths as the window lays them out now: the layout's pending sizes placed first.
    if (layout()) layout()->activate();
    const int half = width() / 2;
    // The overwide panel squeezed the other side's panels to leave the document area its room: they get the
    // layout's sizes back with the repair.
    QList<QDockWidget*> sides;
    QList<int> sizes;
    bool wide = false;
    for (QDockWidget* p : LMDDockManager1->Panels()) {
        if (p == PanelFindBar || p->isHidden() || p->isFloating() ||
            (dockWidgetArea(p) != Qt::LeftDockWidgetArea && dockWidgetArea(p) != Qt::RightDockWidgetArea))
            continue;
        const int given = LMDDockManager1->AppliedSize(p);
        const bool over = p->width() > half;
        wide = wide || over;
        sides << p;
        sizes << (over ? 300 : given > 0 && given <= half ? given : p->width());
    }
    if (!wide) return;
    resizeDocks(sides, sizes, Qt::Horizontal);
    if (layout()) layout()->activate();
}

void TMainForm::SaveDockSiteFile() {
    if (!LMDDockManager1 || !LMDDockManager1->Window()) return;
    try {
        const QString folder = GetUserDataFolder() + QStringLiteral("/Data");
        QDir().mkpath(folder);
        QString error;
        if (!LMDDockManager1->SaveToFile(folder + QStringLiteral("/DockLayout.xml"), error))
            TraceStep(QStringLiteral("FormCloseQuery() - ") + error);
    } catch (...) {
    }
}

void TMainForm::HideExplorerPanels() {
    for (const char* n : {"1", "2"}) {
        if (QAction* a = MenuItem(QStringLiteral("ViewExplorerPanel") + QLatin1String(n))) a->setChecked(false);
        if (QDockWidget* p = DockPanel(QStringLiteral("SidePanelExplorer") + QLatin1String(n))) LMDDockManager1->SetPanelVisible(p, false);
    }
}

void TMainForm::HideFileCommanderTab() {
    // The file commander tab comes with the main page control; its View item is kept in step.
    if (QAction* a = MenuItem(QStringLiteral("ViewMainFC"))) a->setChecked(false);
    UpdateMainPageTabs();
}

void TMainForm::TogglePanels(Qt::AlignmentFlag Align) {
    if (Align != Qt::AlignLeft && Align != Qt::AlignRight && Align != Qt::AlignBottom) return;
    const TPanelEdge edge = Align == Qt::AlignLeft ? TPanelEdge::Left : Align == Qt::AlignRight ? TPanelEdge::Right : TPanelEdge::Bottom;
    TDockManager& site = *LMDDockManager1;
    for (QDockWidget* p : site.Panels())
        if (site.PanelVisible(p) && site.AtEdge(p, edge) && site.HasPanelZones(p)) {
            site.SetEdgeCollapsed(edge, !site.EdgeCollapsed(edge));
            return;
        }
}

void TMainForm::UpdatePanelGroupChecks() {
    TDockManager& site = *LMDDockManager1;
    const char* const names[] = {"TogglePanelsLeftAction", "TogglePanelsRightAction", "TogglePanelsBottomAction"};
    bool settled[3] = {false, false, false};
    for (QDockWidget* p : site.Panels()) {
        if (settled[0] && settled[1] && settled[2]) break;
        if (!site.PanelVisible(p) || !site.HasPanelZones(p)) continue;
        for (int e = 0; e < 3; ++e) {
            if (!site.AtEdge(p, TPanelEdge(e))) continue;
            if (!settled[e]) {
                settled[e] = true;
                if (TQvAction* a = FActionList->Find(QString::fromLatin1(names[e]))) a->setChecked(!site.EdgeCollapsed(TPanelEdge(e)));
            }
            break;
        }
    }
}

void TMainForm::ElSplitter1PositionChanged() {
    if (!FDocuments || !FEditorPage || FEditorPage->width() <= 0) return;
    if (TPageControl* second = FDocuments->GetPageControlFromIndex(1))
        FDualViewSize = double(second->width()) / FEditorPage->width();
}

namespace {
// Every editor of the six tab groups, the groups' active pages kept.
template <typename F>
void ForEachTabGroupEditor(TDocuments& Docs, F&& Visit) {
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = Docs.GetPageControlFromIndex(g);
        if (!pc) continue;
        const int active = pc->ActivePageIndex();
        for (int i = 0; i < pc->PageCount(); ++i) {
            TElTabSheet* sheet = pc->Page(i);
            if (!sheet) continue;
            const QList<QWidget*> controls = sheet->Controls();
            for (int c = int(controls.size()) - 1; c >= 0; --c)
                if (auto* m = qobject_cast<TQvMemo*>(controls[c])) Visit(sheet, m);
        }
        if (pc->ActivePageIndex() != active) pc->setCurrentIndex(active);
    }
}
}  // namespace

void TMainForm::ShowDocumentMapActionExecute() {
    TQvAction* a = FActionList->Find(QStringLiteral("ShowDocumentMapAction"));
    QAction* item = MenuItem(QStringLiteral("ViewDocumentMap"));
    if (!a || !FDocuments) return;
    a->setChecked(item ? !item->isChecked() : !a->isChecked());
    if (item) item->setChecked(a->isChecked());
    const bool on = a->isChecked();
    if (SettingsIni) SettingsIni->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("ShowDocumentMap"), on);
    ForEachTabGroupEditor(*FDocuments, [on](TElTabSheet*, TQvMemo* m) {
        for (TQvCustomMemo* e : {static_cast<TQvCustomMemo*>(m), m->SplitMemo()}) {
            if (!e) continue;
            e->SetShowDocumentMapValue(on);
            e->update();
        }
    });
}

void TMainForm::ShowDocumentAnnotationBarActionExecute() {
    TQvAction* a = FActionList->Find(QStringLiteral("ShowDocumentAnnotationBarAction"));
    QAction* item = MenuItem(QStringLiteral("ViewDocumentAnnotationBar"));
    if (!a || !FDocuments) return;
    a->setChecked(item ? !item->isChecked() : !a->isChecked());
    if (item) item->setChecked(a->isChecked());
    const bool on = a->isChecked();
    int w = 20;
    if (SettingsIni) {
        SettingsIni->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("ShowDocumentAnnotationBar"), on);
        w = SettingsIni->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("AnnotationBarWidth"), 20);
    }
    ForEachTabGroupEditor(*FDocuments, [this, on, w](TElTabSheet* Sheet, TQvMemo* m) {
        if (on) {
            CreateAnnotationPanel(m, w);
        } else if (QWidget* bar = m->AnnotationPanel()) {
            // Off the sheet's place; the sheet still owns it.
            bar->hide();
            if (Sheet->layout()) Sheet->layout()->setContentsMargins(0, 0, 0, 0);
            m->SetAnnotationPanel(nullptr);
        }
    });
}

void TMainForm::CreateAnnotationPanel(TQvMemo* Memo, int Width) {
    QWidget* sheet = Memo ? Memo->parentWidget() : nullptr;
    if (!sheet) return;
    if (QWidget* old = Memo->AnnotationPanel(); old && old->parentWidget() == sheet && old->isVisibleTo(sheet)) return;
    auto* bar = new TAnnotationBar(sheet, Memo);
    bar->setAutoFillBackground(false);
    bar->setFixedWidth(int(std::lround(Width * MonitorDPI() / 96.0)));
    // Right of the editor: the sheet's layout leaves the bar's width free.
    if (sheet->layout()) sheet->layout()->setContentsMargins(0, 0, bar->width(), 0);
    bar->Place();
    bar->show();
    Memo->SetAnnotationPanel(bar);
}
