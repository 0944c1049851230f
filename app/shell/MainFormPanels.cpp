// The panel forms made on first use: one create operation per dock panel or main tab sheet, the accessors that
// create, the settings read before a panel's maker runs, and the terminal tabs with their events.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "MessagePanel.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "platform/Exception.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLayout>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

// Either flag is enough to stop panels from being made or handed out.
bool Closing() { return ::ProgramClosing || ClosingFlag; }

// Separates the two kinds of host: main page sheets, whose forms are kept in FForms, and dock
// panels, whose form is the dock's own widget. The editor page is not among them, as no form is
// made for it here.
bool IsPageHost(const QString& Host) {
    return Host == u"ElTabHome" || Host == u"ElTabHtml" || Host == u"ElTabFTP";
}

}  // namespace

QWidget* TMainFormHelper::Form(const QString& Host) const {
    if (IsPageHost(Host)) return FForms.value(Host);
    const auto* form = qobject_cast<const TMainForm*>(parent());
    QDockWidget* p = form ? form->DockPanel(Host) : nullptr;
    QWidget* w = p ? p->widget() : nullptr;
    return w && !w->property("QvPlaceholder").toBool() ? w : nullptr;
}

// The way all Create operations here make a panel, except the terminals. It can be called any
// number of times, since an existing form ends it at once. It reports nothing back: callers ask
// Form(Host) afterwards, and null means the panel was not made.
void TMainFormHelper::CreatePanel(const QString& Host) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || Closing() || Form(Host)) return;
    try {
        if (!IsPageHost(Host)) {
            form->MakePanelContent(Host);
            return;
        }
        // A page needs both a registered maker and a sheet with this object name. If either is
        // absent the call ends quietly and can be repeated later.
        const auto maker = PageCreators.value(Host);
        QWidget* sheet = form->findChild<QWidget*>(Host);
        if (!maker || !sheet) return;
        // The maker gets the sheet and may already have made its form a child of it, which is why
        // the loop below leaves that one widget out.
        QWidget* made = maker(sheet);
        if (!made) return;
        // The sheet's stand-in text gives way to the form.
        for (QWidget* w : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != made) w->hide();
        // A widget can hold only one layout, so the one BuildMainPages gave the sheet is reused
        // and a new one is made only where there is none.
        if (!sheet->layout()) new QVBoxLayout(sheet);
        sheet->layout()->setContentsMargins(0, 0, 0, 0);
        sheet->layout()->addWidget(made);
        made->show();
        // Form(Host) answers from here on. A maker that asked for its own host while running would
        // still find nothing and start a second form.
        FForms.insert(Host, made);
    } catch (const Exception& e) {
        // Nothing stored: the next call tries again.
        TraceBoth(QStringLiteral("CreatePanel(%1) - ERROR! %2").arg(Host, e.Message()),
                  QStringLiteral("CreatePanel(%1) - ERROR!").arg(Host));
    } catch (const std::exception& e) {
        // The text of a standard exception is a narrow string, hence the local 8-bit conversion.
        // Exceptions of other types pass through to the caller.
        TraceBoth(QStringLiteral("CreatePanel(%1) - ERROR! %2").arg(Host, QString::fromLocal8Bit(e.what())),
                  QStringLiteral("CreatePanel(%1) - ERROR!").arg(Host));
    }
}

// These short operations only name the host. Preview, Web and FM go to main page sheets, the
// others to dock panels.
void TMainFormHelper::CreateBookmarksForm() { CreatePanel(QStringLiteral("SidePanelBookmarks")); }
void TMainFormHelper::CreateClipForm() { CreatePanel(QStringLiteral("SidePanelClips")); }
void TMainFormHelper::CreateConvertForm() { CreatePanel(QStringLiteral("SidePanelConvert")); }
void TMainFormHelper::CreateDocListForm() { CreatePanel(QStringLiteral("SidePanelDocuments")); }
void TMainFormHelper::CreateFTPForm() { CreatePanel(QStringLiteral("SidePanelFTP")); }
void TMainFormHelper::CreatePreviewForm() { CreatePanel(QStringLiteral("ElTabHtml")); }
void TMainFormHelper::CreateProjectForm() { CreatePanel(QStringLiteral("SidePanelProject")); }
void TMainFormHelper::CreateProjectTodoForm() { CreatePanel(QStringLiteral("panelProjectTodo")); }
void TMainFormHelper::CreateSitesForm() { CreatePanel(QStringLiteral("SidePanelSites")); }
void TMainFormHelper::CreateSymbolForm() { CreatePanel(QStringLiteral("BottomPanelSymbols")); }
void TMainFormHelper::CreateWebForm() { CreatePanel(QStringLiteral("ElTabHome")); }
void TMainFormHelper::CreateFM() { CreatePanel(QStringLiteral("ElTabFTP")); }

void TMainFormHelper::CreateClipboardForm() {
    // The clipboard history's maker fills the panel from the command component's list.
    CreatePanel(QStringLiteral("PanelClipboardHistory"));
}

// The switches are read before CreatePanel so that they are in place when the maker runs. The test
// for an existing form keeps later calls from overwriting them with the stored values.
void TMainFormHelper::CreateCodeExplorerForm() {
    if (Closing() || Form(QStringLiteral("SidePanelCodeExplorer"))) return;
    if (SettingsIni) {
        const QString s = QStringLiteral("CodeExplorer");
        AutoUpdateCodeExplorer = SettingsIni->ReadBool(s, QStringLiteral("AutoRefresh"), true);
        TrackMethodAtCursor = SettingsIni->ReadBool(s, QStringLiteral("TrackMethod"), true);
        AutoUpdateCodeExplorerTags = SettingsIni->ReadBool(s, QStringLiteral("AutoRefreshTags"), true);
        TrackTagsAtCursor = SettingsIni->ReadBool(s, QStringLiteral("TrackTags"), true);
        TrackTagsAutoOpen = SettingsIni->ReadBool(s, QStringLiteral("TrackTagsAutoOpen"), true);
    }
    CreatePanel(QStringLiteral("SidePanelCodeExplorer"));
}

void TMainFormHelper::CreateDocumentSymbolForm() {
    // CreatePanel would stop by itself, but a panel that already exists would still get its files
    // refreshed during closing.
    if (Closing()) return;
    CreatePanel(QStringLiteral("PanelDocumentSymbols"));
    // Every call while the panel exists: the open project's or the current site's files.
    if (Form(QStringLiteral("PanelDocumentSymbols")) && OnDocumentSymbolsFiles) OnDocumentSymbolsFiles();
}

// N becomes part of each key: 1 reads "ExplFilter1" and "Explorer1ViewStyle". Without a settings
// file the structure comes back with its own defaults.
TMainFormHelper::TExplorerSettings TMainFormHelper::ReadExplorerSettings(int N) const {
    TExplorerSettings r;
    if (!SettingsIni) return r;
    const QString n = QString::number(N), w = QStringLiteral("Window");
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    r.ViewStyle = SettingsIni->ReadInteger(QStringLiteral("Customize"), QStringLiteral("Explorer") + n + QStringLiteral("ViewStyle"), 4);
    r.Filter = SettingsIni->ReadString(w, QStringLiteral("ExplFilter") + n, QStringLiteral("*.*"));
    const QString path = SettingsIni->ReadString(w, QStringLiteral("ExplPath") + n, desktop);
    // Path is filled only for an existing folder other than the desktop. cleanPath drops a
    // trailing slash, so "/home/Desktop/" and "/home/Desktop" count as the same. For a deleted
    // folder or the desktop itself, Path keeps its default.
    if (!path.isEmpty() && QDir::cleanPath(path) != QDir::cleanPath(desktop) && QFileInfo(path).isDir()) r.Path = path;
    r.Combo = SettingsIni->ReadBool(w, QStringLiteral("ExplCombo") + n, false);
    r.TreeHeight = SettingsIni->ReadInteger(w, QStringLiteral("ExplTreeHeight") + n, 200);
    r.Tree = SettingsIni->ReadBool(w, QStringLiteral("ExplTree") + n, true);
    return r;
}

// Unlike most panels, the explorers are not made at all without a settings file. Explorer 1 uses
// slot 0 of FExplorerSettings and explorer 2 uses slot 1, and the slot must be filled before the
// panel is made.
void TMainFormHelper::CreateExplorerForm1() {
    if (Closing() || !SettingsIni || Form(QStringLiteral("SidePanelExplorer1"))) return;
    FExplorerSettings[0] = ReadExplorerSettings(1);
    CreatePanel(QStringLiteral("SidePanelExplorer1"));
}

void TMainFormHelper::CreateExplorerForm2() {
    if (Closing() || !SettingsIni || Form(QStringLiteral("SidePanelExplorer2"))) return;
    FExplorerSettings[1] = ReadExplorerSettings(2);
    CreatePanel(QStringLiteral("SidePanelExplorer2"));
}

// Makes the file manager page and the FTP side panel together. The test looks at the file manager
// alone, so once that exists neither is touched here.
void TMainFormHelper::CreateFileCommander() {
    if (Closing() || Form(QStringLiteral("ElTabFTP"))) return;
    CreateFM();
    CreateFTPForm();
    // Choosing the remote or local page comes with the file manager.
}

// There is no early return for an existing panel: CreatePanel leaves it alone, but the settings
// are read again and both hooks run on each call.
void TMainFormHelper::CreatePreviewBottomForm() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || Closing()) return;
    const QString p = QStringLiteral("Preview");
    // 1. - 3. The browsers come with the preview panel's own maker.
    FBottomPreview.Chrome = SettingsIni ? SettingsIni->ReadBool(p, QStringLiteral("BottomChrome"), true) : true;
    // The browser choices have to be stored before CreatePanel, because the panel's maker brings
    // the browsers. Without a settings file Chrome is on and IE off.
    FBottomPreview.IE = SettingsIni ? SettingsIni->ReadBool(p, QStringLiteral("BottomIE"), false) : false;
    CreatePanel(QStringLiteral("BottomPanelPreview"));
    // 4.
    BottomPreviewExists = true;
    // BottomPreviewExists is already true here, so code reached through the hook sees the preview
    // as present.
    if (OnBottomPreviewLoaded) OnBottomPreviewLoaded();
    // 5.
    FBottomPreview.AutoUpdate = SettingsIni ? SettingsIni->ReadBool(p, QStringLiteral("AutoUpdate"), true) : true;
    // The hook below takes no arguments, so the ruler setting has to be in FBottomPreview before
    // it is called.
    FBottomPreview.Rulers = SettingsIni ? SettingsIni->ReadBool(p, QStringLiteral("ShowRulers"), true) : true;
    if (OnBottomPreviewSetRulers) OnBottomPreviewSetRulers();
}

// The accessors down to WebForm share this pattern: create if needed, then look up. The result can
// be null, because the maker failed or because the program is closing, even if the panel exists,
// so callers have to test it.
QWidget* TMainFormHelper::ClipForm() {
    CreateClipForm();
    return Closing() ? nullptr : Form(QStringLiteral("SidePanelClips"));
}
QWidget* TMainFormHelper::CodeExplorerForm() {
    CreateCodeExplorerForm();
    return Closing() ? nullptr : Form(QStringLiteral("SidePanelCodeExplorer"));
}
// Also null when there is no settings file, as the explorer is then not created.
QWidget* TMainFormHelper::ExplorerForm1() {
    CreateExplorerForm1();
    return Closing() ? nullptr : Form(QStringLiteral("SidePanelExplorer1"));
}
QWidget* TMainFormHelper::ExplorerForm2() {
    CreateExplorerForm2();
    return Closing() ? nullptr : Form(QStringLiteral("SidePanelExplorer2"));
}
QWidget* TMainFormHelper::FMForm() {
    CreateFM();
    return Closing() ? nullptr : Form(QStringLiteral("ElTabFTP"));
}
QWidget* TMainFormHelper::FTPTabForm() {
    CreateFTPForm();
    return Closing() ? nullptr : Form(QStringLiteral("SidePanelFTP"));
}
QWidget* TMainFormHelper::PreviewForm() {
    CreatePreviewForm();
    return Closing() ? nullptr : Form(QStringLiteral("ElTabHtml"));
}
QWidget* TMainFormHelper::ProjectTabForm() {
    CreateProjectForm();
    return Closing() ? nullptr : Form(QStringLiteral("SidePanelProject"));
}
QWidget* TMainFormHelper::ProjectTodoForm() {
    CreateProjectTodoForm();
    return Closing() ? nullptr : Form(QStringLiteral("panelProjectTodo"));
}
QWidget* TMainFormHelper::WebForm() {
    CreateWebForm();
    return Closing() ? nullptr : Form(QStringLiteral("ElTabHome"));
}

// Puts another form in the place of the Home page's form. The sheet becomes its parent and
// therefore owns it, so the caller must not delete it separately.
void TMainFormHelper::SetWebForm(QWidget* Value) {
    auto* form = qobject_cast<TMainForm*>(parent());
    const QString host = QStringLiteral("ElTabHome");
    if (!form || Closing()) return;
    CreateWebForm();
    QWidget* old = Form(host);
    // Passing the form already in place must end here; otherwise the last step would delete the
    // very widget that was just put in.
    if (!Value || Value == old) return;
    QWidget* sheet = form->findChild<QWidget*>(host);
    if (!sheet) return;
    if (!sheet->layout()) new QVBoxLayout(sheet);
    sheet->layout()->setContentsMargins(0, 0, 0, 0);
    Value->setParent(sheet);
    sheet->layout()->addWidget(Value);
    // Changing a widget's parent hides it, so it has to be shown again.
    Value->show();
    // The entry is replaced before the old form is deleted, so Form(host) does not hand out a dead
    // pointer. The deletion is immediate, so this must not be called from one of the old form's
    // own events.
    FForms.insert(host, Value);
    if (old) {
        old->hide();
        delete old;
    }
}

// ---- terminals

TTerminalWidget* TMainFormHelper::CmdPromptForm() const {
    const auto* form = qobject_cast<const TMainForm*>(parent());
    // Answers the terminal the panel holds at the moment and creates none; null without a panel.
    return form && form->TerminalPanel ? form->TerminalPanel->FCmdPromptForm() : nullptr;
}

TTerminalWidget* TMainFormHelper::CreateCmdPromptForm(QTabWidget* PageControl, int Kind) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || Closing() || !form->TerminalPanel || !PageControl) return nullptr;
    // 0 means PowerShell and any other number the command prompt. TerminalOpenNewTab passes the
    // terminal type's own number, so the kind survives the round trip only while 0 stands for
    // termPowerShell.
    const auto type = Kind == 0 ? TTerminalWidget::termPowerShell : TTerminalWidget::termCommandPrompt;
    const QString caption = type == TTerminalWidget::termPowerShell ? ReadText(QStringLiteral("Tabs"), QStringLiteral("035"), QStringLiteral("ps"))
                                                                   : ReadText(QStringLiteral("Tabs"), QStringLiteral("034"), QStringLiteral("Shell"));
    TTerminalWidget* t = form->TerminalPanel->CreateCmdPromptForm(PageControl, type, caption);
    if (!t) return nullptr;
    t->FDataFolder = GetUserDataFolder() + QStringLiteral("/Data");
    t->OnAddTerminalFavorite = [](TTerminalWidget*, const QString&) {};
    t->OnDelTerminalFavorite = [](TTerminalWidget*, const QString&) {};
    // The handlers hold this helper, so it has to outlive every terminal that can still raise an
    // event.
    t->OnAddTerminalHistory = [this](TTerminalWidget* S, const QString& Line) { TerminalAddHistory(S, Line); };
    t->OnExitTerminal = [this](TTerminalWidget* S) { TerminalExit(S); };
    t->OnExitTerminalQuary = [this](TTerminalWidget* S, bool& CanExit) { TerminalExitQuery(S, CanExit); };
    t->OnFocusTerminal = [this](TTerminalWidget* S) { TerminalFocus(S); };
    t->OnOpenNewTab = [this](TTerminalWidget* S, TTerminalWidget::TTerminalType AType, bool bSplit) {
        TerminalOpenNewTab(S, int(AType), bSplit);
    };
    t->show();
    UpdateTerminalActions();
    return t;
}

namespace {

// The page control a terminal's tab lies in, and its index there.
QTabWidget* PageControlOf(TTerminalPanel* Panel, TTerminalWidget* Terminal, int& Index) {
    // Two tab controls can hold terminals, and the caller needs both the control and the position.
    // If the terminal is in neither, the result is null with Index -1.
    for (QTabWidget* pc : {Panel->ElPageControlTerminalLeft, Panel->ElPageControlTerminalRight})
        for (int i = 0; i < pc->count(); ++i)
            if (TTerminalPanel::TerminalOf(pc, i) == Terminal) {
                Index = i;
                return pc;
            }
    Index = -1;
    return nullptr;
}

}  // namespace

void TMainFormHelper::TerminalOpenNewTab(TTerminalWidget* Sender, int AType, bool bSplit) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->TerminalPanel || !Sender) return;
    TTerminalPanel* panel = form->TerminalPanel;
    int index = -1;
    QTabWidget* from = PageControlOf(panel, Sender, index);
    // Tag 1 is the left control and 2 the right. A sender found in neither gives 0, which leads to
    // the left side below.
    const int tag = from ? from->property("Tag").toInt() : 0;
    // A split opens on the other side, a plain tab on the sender's side.
    QTabWidget* target = panel->ElPageControlTerminalLeft;
    // A split from the left (1) goes right and a split from the right (2) goes left; a plain tab
    // from 2 stays right and from 1 stays left.
    if ((bSplit && tag == 1) || (!bSplit && tag == 2)) target = panel->ElPageControlTerminalRight;
    const QStringList history = Sender->FHistoryList;
    TTerminalWidget* t = CreateCmdPromptForm(target, AType);
    if (!t) return;
    t->FHistoryList = history;
    // Points at the newest line: three lines give index 2, an empty history gives -1.
    t->FHistoryIndex = int(history.size()) - 1;
}

// Keeps the command histories in step, so a line entered in one terminal can be recalled in the
// others.
void TMainFormHelper::TerminalAddHistory(TTerminalWidget* Sender, const QString& CommandLine) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->TerminalPanel) return;
    // The right page control first, then the left; the sender already holds the line.
    for (QTabWidget* pc : {form->TerminalPanel->ElPageControlTerminalRight, form->TerminalPanel->ElPageControlTerminalLeft})
        for (int i = 0; i < pc->count(); ++i)
            if (TTerminalWidget* t = TTerminalPanel::TerminalOf(pc, i); t && t != Sender) t->AddToHistoryList(CommandLine);
}

// The answer goes back through CanExit, which starts as true, so a sender found in no tab control
// may exit.
void TMainFormHelper::TerminalExitQuery(TTerminalWidget* Sender, bool& CanExit) {
    auto* form = qobject_cast<TMainForm*>(parent());
    CanExit = true;
    if (!form || !form->TerminalPanel) return;
    int index = -1;
    QTabWidget* pc = PageControlOf(form->TerminalPanel, Sender, index);
    // Only the last tab on the left is held back: one left tab gives false, two give true, and a
    // single tab on the right may go.
    if (pc && pc->property("Tag").toInt() == 1 && pc->count() == 1) CanExit = false;
}

// Tests the last left tab again on its own, so the rule holds even if the exit was not asked about
// first.
void TMainFormHelper::TerminalExit(TTerminalWidget* Sender) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->TerminalPanel || Closing()) return;
    int index = -1;
    QTabWidget* pc = PageControlOf(form->TerminalPanel, Sender, index);
    if (!pc) return;
    // The left page control keeps its last tab.
    if (pc->property("Tag").toInt() == 1 && pc->count() == 1) return;
    // Fetched before removeTab, which takes the page out without deleting it; afterwards the same
    // index would name the next tab or none.
    QWidget* page = pc->widget(index);
    // The count is still the one before removal, so 1 means the control is about to become empty.
    // Only the right one gets this far with a single tab.
    if (pc->count() == 1) pc->hide();
    pc->removeTab(index);
    // The terminal is still inside its own exit event, so the page is deleted later, from the
    // event loop, and not under the running call.
    if (page) page->deleteLater();
    if (pc == form->TerminalPanel->ElPageControlTerminalRight) form->TerminalPanel->ElPageControlTerminalRightChange();
    else form->TerminalPanel->ElPageControlTerminalLeftChange();
    // Comes last, when the tab is gone and an emptied right control is hidden, so the panel is
    // arranged for what remains.
    form->TerminalPanel->PanelCmdPromptResize();
}

void TMainFormHelper::TerminalFocus(TTerminalWidget* Sender) {
    auto* form = qobject_cast<TMainForm*>(parent());
    // A null sender leaves the panel's current terminal as it was.
    if (form && form->TerminalPanel && Sender) form->TerminalPanel->SetCurrent(Sender);
}
