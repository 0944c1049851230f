// Closing the main window in order: the close query (documents, timers, single-instance table, recent lists,
// window state, settings), the close (shared objects) and the destroy (temporary folder).
#include "MainForm.h"
#include "app/documents/PreviewPage.h"
#include "app/external/ExternalMemoForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/search/AdvancedSearch.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"
#include "common/cmpRunOnce.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace {

// The items a cancelled close gives their earlier state back: the six the close stops for the documents'
// sake, and the safety copies and the FTP keep-alive, which have no other starter.
constexpr std::array<int, 8> kStoppedItems{TTimerPool::AutoSave, TTimerPool::ExternalChange, TTimerPool::Timer1,
                                           TTimerPool::FileStatus, TTimerPool::BottomPreview, TTimerPool::Update,
                                           TTimerPool::TempSave, TTimerPool::KeepFTPAlive};

// The sections the companion programs write into the settings file themselves while Quillon runs: the close takes
// them from the file as it is now, so that the copy read at start does not undo a companion's later save.
const char* const kCompanionSections[] = {"GlyphoraWindow"};

void TakeCompanionSections(TMemIniFile& Ini) {
    if (!QFileInfo(Ini.FileName()).isFile()) return;
    TMemIniFile disk(Ini.FileName(), Ini.CodePage(), TMemIniFile::rmKeepValues);
    for (const char* name : kCompanionSections) {
        const QString section = QLatin1String(name);
        TElWideStringList lines;
        disk.ReadSectionValues(section, lines);
        if (lines.Count() == 0) continue;
        Ini.EraseSection(section);
        for (std::int64_t i = 0; i < lines.Count(); ++i) {
            const QString line = lines.Get(i);
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0) Ini.WriteString(section, line.left(eq), line.mid(eq + 1));
        }
    }
}

}  // namespace

void TMainForm::closeEvent(QCloseEvent* Event) {
    // The window manager's close button is the system menu's close, with its tray and minimize variants.
    if (Event->spontaneous() && !FSysClosing && !ClosingFlag && SettingsIni &&
        (SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("CloseToTray"), false) ||
         SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("CloseToMinimized"), false))) {
        Event->ignore();
        WMSysCommand(SC_CLOSE);
        return;
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        Event->ignore();
        return;
    }
    if (!FFormClosed) FormClose();
    Event->accept();
}

void TMainForm::TraceOptions() { WriteDebugTrace(TraceOptionsText(), false); }

void TMainForm::ReturnExternalDocuments() {
    const QList<QPointer<TExternalMemoForm>> forms = FExternalForms;
    for (const QPointer<TExternalMemoForm>& form : forms)
        if (form) form->close();
}

void TMainForm::FormCloseQuery(bool& CanClose) {
    CanClose = true;
    if (ClosingFlag) {
        if (TraceMode > 0) {
            WriteDebugTrace(QStringLiteral(">FormCloseQuery()"), true);
            TraceOptions();
        }
        DebugList().append(QStringLiteral("### FormCloseQuery() - Already closing..."));
        return;
    }
    if (TraceMode > 0) {
        WriteDebugTrace(QStringLiteral(">FormCloseQuery()"), true);
        TraceOptions();
    }
    DebugList().append(QStringLiteral("### FormCloseQuery()"));
    // A running script ends (its ExitExtension runs) before any object it may use goes.
    HaltAllScripts();
    // Documents in windows of their own go back to their tab groups first, as closing such a window does: the save
    // questions, the session and the crash area then take them with the others (they were closed unasked, and
    // the windows outlived the main window, which kept the program running).
    ReturnExternalDocuments();
    if (!FExitSaveSession && SettingsIni)
        FExitSaveSession = SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("CloseAndSaveSession"), false);
    if (FHelper && FHelper->AdvSearch().SearchReopen) {
        StoreSearchResults();
        TraceStep(QStringLiteral("FormCloseQuery() - Temp search results saved!"));
    }
    ClosingFlag = true;
    if (FDocCommands) FDocCommands->ProgramClosing = true;
    std::array<bool, kStoppedItems.size()> wasEnabled{};
    for (std::size_t i = 0; i < kStoppedItems.size(); ++i) {
        wasEnabled[i] = ElTimerPool1->Enabled(kStoppedItems[i]);
        ElTimerPool1->SetEnabled(kStoppedItems[i], false);
    }
    RunScriptAction(2);
    CloseProjectOnExit();
    if (FHelper) {
        FHelper->CloseSite(true);
        FHelper->FinishUploads();
    }
    if (!ExitPrepared) {
        // A session exit saves the documents to the crash area and closes them without questions.
        const bool sessionExit = !FSessionEnded && FExitSaveSession;
        if (sessionExit) {
            CrashSave(false, false, true, true, false);
            if (FDocCommands) FDocCommands->ExitSaveSession = true;
        } else if (FDocuments) {
            try {
                FDocuments->SaveAllFileData();
            } catch (...) {
            }
        }
        // A restart closed the documents with their questions already.
        const bool closed = ::RestartInProgress || !FDocCommands || FDocCommands->CloseAllDocumentTabs(true, true, true) || sessionExit;
        if (!closed) {
            TraceStep(QStringLiteral(
                "FormCloseQuery() - Something is wrong and files were not closed properly or the user canceled!"));
            ClosingFlag = false;
            if (FDocCommands) FDocCommands->ProgramClosing = false;
            CanClose = false;
            for (std::size_t i = 0; i < kStoppedItems.size(); ++i) ElTimerPool1->SetEnabled(kStoppedItems[i], wasEnabled[i]);
            // The questions brought each edited document to the front while the fields were not written: the one
            // left on view gets its position and encoding back.
            RefreshStatusBarTexts();
            return;
        }
        SaveExplorerPanels();
        // Closing in full screen leaves it first: the layout stores the normal window and the bars' choice.
        if (InFullScreen()) ToggleFullScreenActionExecute();
        SaveFileManagerOptions();
        if (SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveMain"), true))
            SaveLayout(true);
        if (RunOnce) {
            TraceStep(QStringLiteral("FormCloseQuery() - Remove run once handle!"));
            try {
                if (RunOnce->GetWinCount() == 1) {
                    TRunOnce* guard = RunOnce;
                    RunOnce = nullptr;
                    delete guard;
                } else {
                    RunOnce->RemoveHandle(WindowHandle());
                }
            } catch (...) {
                TraceStep(QStringLiteral("FormCloseQuery() - ERROR! Remove run once handle!"));
            }
        }
    }
    // The browser previews come with the preview panel.
    TraceStep(QStringLiteral("FormCloseQuery() - Unregister drop target!"));
    setAcceptDrops(false);
    TraceStep(QStringLiteral("FormCloseQuery() - Save toolbar layout!"));
    // After a restart or an import the files of the data folder are the new ones: nothing is written over them.
    const bool keepFiles = ::RestartInProgress || (FHelper && FHelper->FSettingsImported);
    try {
        if (!keepFiles) SaveToolbarLayouts();
    } catch (...) {
    }
    if (!FRestartApplication && !keepFiles) SaveRecentLists();
    if (!keepFiles) SaveClipPanelState();
    if (SettingsIni && FCommands && !keepFiles && FCommands->ClipboardHistoryOptions().Save) SaveClipboardHistoryItems();
    TraceBoth(QStringLiteral("FormCloseQuery() - All open files are closed!"),
              QStringLiteral("FormCloseQuery() - All open files closed!"));
    if (FHelper && FHelper->HasRemote()) FHelper->FTPDisconnect();
    TraceStep(QStringLiteral("FormCloseQuery() - FTP connection closed!"));
    ClearTempOnExit = !(ExitPrepared || FSessionEnded || FExitSaveSession);
    // The bottom preview comes with the preview panel.
    if (FHelper && !FRestartApplication) FHelper->SaveFindCombo();
    TraceStep(QStringLiteral("FormCloseQuery() - Tool running in background closed!"));
    if (!ExitPrepared) {
        try {
            QDir().mkpath(GetUserDataFolder() + QStringLiteral("/Data"));
        } catch (...) {
        }
        if (!keepFiles) SaveDockSiteFile();
        TraceStep(QStringLiteral("FormCloseQuery() - Pos01!"));
        if (!keepFiles) SaveTabGroupLayout();
        TraceStep(QStringLiteral("FormCloseQuery() - Pos02!"));
        // Explorer, file manager, clip and terminal panels save their state once they exist.
        for (const char* pos : {"Pos03", "Pos04", "Pos05"})
            TraceStep(QStringLiteral("FormCloseQuery() - %1!").arg(QLatin1String(pos)));
        SaveDictionaryChoice();
        for (const char* pos : {"Pos06", "Pos07"})
            TraceStep(QStringLiteral("FormCloseQuery() - %1!").arg(QLatin1String(pos)));
        if (TerminalPanel && TerminalPanel->ElPageControlTerminalLeft->count() > 0) {
            SaveTerminalSettings();
            TraceStep(QStringLiteral("FormCloseQuery() - Pos071!"));
            CloseTerminalForms();
        }
        TraceStep(QStringLiteral("FormCloseQuery() - Pos08!"));
    }
    TraceStep(QStringLiteral("FormCloseQuery() - Search options saved!"));
    if (SettingsIni && !ExitPrepared && !keepFiles) {
        try {
            TakeCompanionSections(*SettingsIni);
            SettingsIni->UpdateFile();
        } catch (...) {
        }
    }
    TraceStep(QStringLiteral("FormCloseQuery() - Options file saved!"));
    if (TraceMode < 1) {
        DebugList().append(QStringLiteral("FormCloseQuery() - DONE!"));
    } else {
        TraceStep(CanClose ? QStringLiteral("FormCloseQuery(): True - DONE!") : QStringLiteral("FormCloseQuery(): False - DONE!"));
        DebugList().append(QString());
    }
}

void TMainForm::FormClose() {
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">FormClose()"), true);
    DebugList().append(QStringLiteral("### FormClose()"));
    ClosingFlag = true;
    FFormClosed = true;
    try {
        FImageListOptions.reset();
        TraceBoth(QStringLiteral("FormClose() - Destroyed script objects!"), QStringLiteral("FormClose() - Destroy script objects!"));
        // The settings, language and syntax objects stay until the window is destroyed: the documents keep
        // references to them. The settings were written by the close query.
        TraceBoth(QStringLiteral("FormClose() - Destroyed setting and language file objects!"),
                  QStringLiteral("FormClose() - Destroy settings and language file objects!"));
        FFTPTreeList.clear();
        FTPFileList.clear();
        FFTPLogList.clear();
        TraceBoth(QStringLiteral("FormClose() - Destroyed FTP list objects!"), QStringLiteral("FormClose() - Destroy FTP list objects!"));
        FMappings.clear();
        // The previews' copies beside the user's files go with the program.
        PreviewPage::DeleteTempCopy(FHtmlTempBrowserPath);
        for (const QString& copy : QStringList(FPreviewCopies.begin(), FPreviewCopies.end())) DeletePreviewCopy(copy);
        TraceBoth(QStringLiteral("FormClose() - Destroyed browser objects!"), QStringLiteral("FormClose() - Destroy browser objects!"));
        FNavigationHistory.clear();
        FOptionsSyntaxList.clear();
        if (FHelper) FHelper->FreeObjects();
        TraceBoth(QStringLiteral("FormClose() - Destroyed objects in helper class!"),
                  QStringLiteral("FormClose() - Destroy objects in helper class!"));
        qApp->removeEventFilter(this);
        FBEHunspell1.reset();
        TraceBoth(QStringLiteral("FormClose() - Destroyed MRU objects!"), QStringLiteral("FormClose() - Destroy MRU objects"));
        TraceBoth(QStringLiteral("FormClose() - Destroyed standard Windows dialog objects!"),
                  QStringLiteral("FormClose() - Destroy standard windows dialog objects!"));
        setAcceptDrops(false);
        TraceBoth(QStringLiteral("FormClose() - Destroyed main functions object!"),
                  QStringLiteral("FormClose() - Destroy main function objects!"));
    } catch (...) {
    }
    TraceStep(QStringLiteral("FormClose() - DONE! The program should close now!"));
    DebugList().append(QString());
}

void TMainForm::FormDestroy() {
    // QWidget's own teardown closes the window after this destructor has run: the focus change that causes must
    // not reach a half-gone window, so every focus follower that calls into it has the window as its context.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Only a window that went through its close empties the temporary folder: a window that was never closed
    // (a refused first run, a test) leaves the data folder as it is.
    if (ClearTempOnExit && FFormClosed) {
        try {
            ClearCrashFolder();
        } catch (...) {
        }
    }
}
