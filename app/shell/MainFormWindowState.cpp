// The main window's state between runs: the reopen list and the older OpenFiles keys, the tab-group layout, the
// stored placement, the caption's administrator mark, the icon choice, the editors' activation and the change
// of the monitor's dots per inch.
#include "MainForm.h"
#include "platform/ScreenFit.h"

#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"
#include "WindowState.h"

#include "app/documents/DocumentMemo.h"
#include "app/projects/ProjectForm.h"
#include "common/FileWrites.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace MainFormWindowState_cpp {

const QString kWindow = QStringLiteral("Window");

QString OpenFilesKey(int Group) {
    return Group == 0 ? QStringLiteral("OpenFiles") : QStringLiteral("OpenFiles") + QString::number(Group);
}

bool AnyOpenFilesKey() {
    for (int g = 0; g < 6; ++g)
        if (!SettingsIni->ReadString(kWindow, OpenFilesKey(g), QString()).isEmpty()) return true;
    return false;
}

void EmptyOpenFilesKeys() {
    for (int g = 0; g < 6; ++g) SettingsIni->WriteString(kWindow, OpenFilesKey(g), QString());
    SettingsIni->WriteString(kWindow, QStringLiteral("OpenFilesProject"), QString());
}

bool ReadBool(const char* Section, const char* Key, bool Default) {
    return SettingsIni && SettingsIni->ReadBool(QLatin1String(Section), QLatin1String(Key), Default);
}

// "name=entry" of a remote item ("profile|/path/name") for the remote open.
QString RemoteReopenLine(const QString& Item) {
    const QString path = Item.mid(Item.indexOf(u'|') + 1);
    return path.mid(path.lastIndexOf(u'/') + 1) + u'=' + Item;
}

}  // namespace MainFormWindowState_cpp

using namespace MainFormWindowState_cpp;

void TMainForm::SaveLastOpenFiles() {
    if (!SettingsIni || !FDocuments || !ReadBool("EditorMisc", "ReopenLastDoc", false)) return;
    if (AnyOpenFilesKey()) EmptyOpenFilesKeys();
    const bool remote = ReadBool("EditorMisc", "ReopenLastRemoteFiles", false);
    TReopenList list;
    const int active = FDocuments->ActiveDocumentView();
    if (FDocuments->GetMemoControl(true)) {
        list.HasActive = true;
        list.View = active;
        list.PageIndex = FDocuments->GetPageControlFromIndex(active)->ActivePageIndex();
    }
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        for (int p = 0; p < pc->PageCount(); ++p) {
            TElTabSheet* sheet = pc->Page(p);
            if (!sheet) continue;
            // A tab not loaded yet gives the paths it remembers.
            if (TQvDocumentMemo* m = FDocuments->GetMemoControlFromTab(sheet))
                list.Views[std::size_t(g)] << ReopenEntry(m->FilePath(), m->ServerPath(), remote);
            else
                list.Views[std::size_t(g)] << ReopenEntry(sheet->LoadOptions.FilePath, sheet->LoadOptions.ServerPath, remote);
        }
    }
    // The section is there once the project panel exists; its path is empty while no project is open.
    if (FProjectForm) {
        list.HasProject = true;
        // Closing the window closes the project before the documents: the list keeps the one open at the close.
        list.Project = ClosingFlag ? FProjectOnExit : ProjectExists() ? FProjectForm->Project().FName : QString();
    }
    // Written by the writer thread: the file-status timer and a tab's close come here on the window thread, and a
    // flush to the disk can take a loaded machine's disk a third of a second.
    const QString file = GetUserDataFolder() + QStringLiteral("/Data/_reopen.txt");
    QDir().mkpath(QFileInfo(file).absolutePath());
    QvFileWrites::Queue(file, FormatReopenList(list), 0, [](const QString& Error) {
        QMetaObject::invokeMethod(qApp, [Error] { TraceStep(QStringLiteral("SaveLastOpenFiles() - ") + Error); }, Qt::QueuedConnection);
    });
}

void TMainForm::LoadLastOpenFiles() {
    const bool remote = ReadBool("EditorMisc", "ReopenLastRemoteFiles", false);
    QStringList remoteItems;
    for (int g = 0; g < 6; ++g) {
        const QString value = SettingsIni->ReadString(kWindow, OpenFilesKey(g), QString());
        if (value.isEmpty()) continue;
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        FDocuments->FUpdateAllDocuments = true;
        pc->BeginUpdate();
        try {
            FDocuments->SetActiveDocumentView(g);
            for (const QString& entry : value.split(u'|', Qt::SkipEmptyParts)) {
                if (entry.startsWith(u'*') || !(QFileInfo(entry).isFile() || remote)) continue;
                // Remote items ("%" for "|") open from the server once the window is up.
                if (remote && entry.contains(u'%')) {
                    QString item = entry;
                    item.replace(u'%', u'|');
                    remoteItems << RemoteReopenLine(item);
                    continue;
                }
                FDocuments->LoadFile(entry, 50001, false, false, true, -1, -1, false, false, false, QString(), true,
                                     true, QString(), nullptr, false);
            }
        } catch (...) {
        }
        pc->EndUpdate();
        FDocuments->FUpdateAllDocuments = false;
    }
    const QString project = SettingsIni->ReadString(kWindow, QStringLiteral("OpenFilesProject"), QString());
    if (!project.isEmpty()) {
        FDocuments->SetActiveDocumentView(0);
        if (QFileInfo(project).isFile())
            FDocuments->LoadFile(project, 50001, false, false, true, -1, -1, false, false, false, QString(), true, true,
                                 QString(), nullptr, false);
    }
    const int view = std::clamp(SettingsIni->ReadInteger(kWindow, QStringLiteral("ActiveDocumentView"), 0), 0, 5);
    FDocuments->SetActiveDocumentView(view);
    TPageControl* pc = FDocuments->GetPageControlFromIndex(view);
    const int last = SettingsIni->ReadInteger(kWindow, QStringLiteral("LastPage"), -1);
    if (last >= 0 && last < pc->PageCount()) pc->setCurrentIndex(last);
    FDocuments->PageControlChanged(nullptr, nullptr, false);
    OpenRemoteReopenItems(remoteItems);
}

void TMainForm::OpenRemoteReopenItems(const QStringList& Lines) {
    if (Lines.isEmpty() || !OnOpenRemoteFiles) return;
    // The download waits in a dialog of its own: it starts after the window is shown.
    QTimer::singleShot(0, this, [this, Lines] {
        if (!ProgramClosing() && OnOpenRemoteFiles) OnOpenRemoteFiles(Lines);
    });
}

void TMainForm::ReopenLastFiles() {
    if (!SettingsIni || !FDocuments) return;
    if (AnyOpenFilesKey()) {
        LoadLastOpenFiles();
        EmptyOpenFilesKeys();
        return;
    }
    bool exists = false;
    const bool remote = ReadBool("EditorMisc", "ReopenLastRemoteFiles", false);
    QStringList remoteItems;
    const TReopenList list = ReadReopenList(GetUserDataFolder() + QStringLiteral("/Data/_reopen.txt"), exists);
    if (!exists) return;
    BeginUpdateAll();
    for (int g = 0; g < 6; ++g) FDocuments->GetPageControlFromIndex(g)->BeginUpdate();
    try {
        for (int g = 0; g < 6; ++g) {
            for (const QString& path : list.Views[std::size_t(g)]) {
                if (FDocuments->ActiveDocumentView() != g) FDocuments->SetActiveDocumentView(g);
                if (QFileInfo(path).isFile())
                    FDocuments->LoadFile(path, 50001, false, false, true, -1, -1, false, false, false, QString(), true,
                                         true, QString(), nullptr, false);
                // Remote items (a profile, "|", a path) open from the server once the window is up.
                else if (remote && path.contains(u'|'))
                    remoteItems << RemoteReopenLine(path);
            }
        }
        if (list.HasProject && !list.Project.isEmpty()) {
            FDocuments->SetActiveDocumentView(0);
            if (QFileInfo(list.Project).isFile())
                FDocuments->LoadFile(list.Project, 50001, false, false, true, -1, -1, false, false, false, QString(),
                                     true, true, QString(), nullptr, false);
        }
        const int view = std::clamp(list.View, 0, 5);
        FDocuments->SetActiveDocumentView(view);
        TPageControl* pc = FDocuments->GetPageControlFromIndex(view);
        if (list.PageIndex >= 0 && list.PageIndex < pc->PageCount()) pc->setCurrentIndex(list.PageIndex);
    } catch (...) {
    }
    for (int g = 0; g < 6; ++g) FDocuments->GetPageControlFromIndex(g)->EndUpdate();
    EndUpdateAll();
    OpenRemoteReopenItems(remoteItems);
}

void TMainForm::SaveTabGroupLayout() {
    if (!SettingsIni || !FDocuments) return;
    for (int g = 1; g < 6; ++g)
        SettingsIni->WriteBool(kWindow, QStringLiteral("TabGroup") + QString::number(g), FDocuments->IsDocumentViewVisible(g));
}

bool TMainForm::CheckNoReopenSwitch() {
    FDoNotReOpen = HasNoReopenSwitch(FArguments);
    return FDoNotReOpen;
}

void TMainForm::GetStoredWindowPlacement(TWindowPlacement& Placement, int& Left, int& Top) {
    TPlacementInput in;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* s : screens) in.VirtualScreen |= s->geometry();
    if (in.VirtualScreen.isNull()) in.VirtualScreen = QRect(0, 0, 1024, 768);
    const QString w = kWindow;
    in.Left = SettingsIni->ReadInteger(w, QStringLiteral("Left"), 20);
    in.Top = SettingsIni->ReadInteger(w, QStringLiteral("Top"), 20);
    in.Width = SettingsIni->ReadInteger(w, QStringLiteral("Width"), 0);
    in.Height = SettingsIni->ReadInteger(w, QStringLiteral("Height"), 0);
    in.Dpi = MonitorDPI();
    const QPoint stored(in.Left, in.Top);
    in.Ratio = ScreenFit::RatioAt(stored);
    in.Available = ScreenFit::AvailableAt(stored);
    in.OpenOnActiveMon = ReadBool("Customize", "OpenOnActiveMon", false);
    if (in.OpenOnActiveMon) {
        if (const QScreen* s = QGuiApplication::screenAt(QCursor::pos())) in.PointerMonitor = s->geometry();
        if (const QScreen* s = QGuiApplication::screenAt(stored)) in.StoredMonitor = s->geometry();
        if (!in.PointerMonitor.isNull() && in.PointerMonitor != in.StoredMonitor)
            in.Available = ScreenFit::AvailableAt(QCursor::pos());
    }
    Placement.Normal = StoredWindowPlacement(in);
    Left = Placement.Normal.left();
    Top = Placement.Normal.top();
    resize(Placement.Normal.width(), height());
}

void TMainForm::SetCaption(const QString& Text) {
    // No mark for root: a Linux desktop program runs with its user's rights, and "Administrator" names a role
    // this system does not have (FRunAsAdmin still keeps the restart from asking for more rights).
    setWindowTitle(Text);
}

bool TMainForm::IsRunAsAdmin() const { return ProcessRunsAsAdmin(); }

void TMainForm::ChangeAppIcon(int Nr) {
    // The running program keeps its icon; the start options load the chosen one at the next start.
    AppIconPath = GetUserDataFolder() + QStringLiteral("/Data/icons/") + QString::number(Nr);
    AppIconNumber = Nr;
}

void TMainForm::ActivateMemoControls(bool Activate) {
    if (!FDocuments) return;
    if (Activate) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        if (TElTabSheet* sheet = pc->ActivePage(); sheet && sheet->ControlCount() == 0) FDocuments->DelayLoadFile(sheet);
    }
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        if (TElTabSheet* sheet = pc->ActivePage())
            if (TQvDocumentMemo* m = FDocuments->GetMemoControlFromTab(sheet)) m->SetMemoActive(Activate);
    }
}

void TMainForm::FileStatusTimerTimer() {
    ElTimerPool1->SetEnabled(TTimerPool::FileStatus, false);
    // Lists are written from the complete set of documents only: not while a crash restore brings them back.
    if (FRestoringCrashFiles) return;
    // The recent lists reach their files now, not only at the close, so that a killed program keeps them.
    for (TQvMRUList* l : {FMRU.get(), FMRUClosed.get(), FMRUProject.get(), FMRUScript.get()}) {
        try {
            if (l) l->SaveListIfChanged();
        } catch (...) {
        }
    }
    // The documents closed on hiding to the tray are to come back from the list: it stays as it was.
    if (FCloseAndHide) return;
    if (ReadBool("EditorMisc", "ReopenLastDoc", false)) SaveLastOpenFiles();
}

void TMainForm::ScreenChanged(QScreen* Screen) {
    if (!Screen) return;
    const int newDpi = FDpiOverride > 0 ? FDpiOverride : int(std::lrint(Screen->logicalDotsPerInch()));
    if (newDpi != FOldDPI && FOldDPI > 0) MonitorDpiChanged(FOldDPI, newDpi);
    if (FScreen) disconnect(FScreen, nullptr, this, nullptr);
    FScreen = Screen;
    connect(Screen, &QScreen::logicalDotsPerInchChanged, this, [this] { ScreenChanged(FScreen); });
}

void TMainForm::MonitorDpiChanged(int OldDpi, int NewDpi) {
    if (OldDpi <= 0 || NewDpi <= 0) return;
    FIsDPIChanging = true;
    setUpdatesEnabled(false);
    const double factor = double(NewDpi) / OldDpi;
    QFont appFont = QApplication::font();
    if (appFont.pointSizeF() > 0) appFont.setPointSizeF(std::round(appFont.pointSizeF() * factor));
    else if (appFont.pixelSize() > 0) appFont.setPixelSize(int(std::lround(appFont.pixelSize() * factor)));
    QApplication::setFont(appFont);
    if (FDocuments) {
        // The tab height of the first group sets the others'.
        TPageControl* first = FDocuments->GetPageControlFromIndex(0);
        const int tabHeight = int(std::lround(first->tabBar()->height() * factor));
        for (int g = 0; g < 6; ++g) {
            TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
            pc->setFont(appFont);
            pc->tabBar()->setMinimumHeight(tabHeight);
        }
    }
    // Every editor rescales its fonts, scroll bars and list font.
    for (TQvMemo* memo : findChildren<TQvMemo*>()) memo->UpdateDPI(NewDpi, OldDpi);
    FIsDPIChanging = false;
    FOldDPI = NewDpi;
    // The toolbar images and every size derived from them follow the new resolution.
    if (FHelper && ReadToolbarImageList(NewDpi, false)) FHelper->SetImageListSizes(true, NewDpi);
    setUpdatesEnabled(true);
    resize(int(std::lround(width() * factor)), int(std::lround(height() * factor)));
}
