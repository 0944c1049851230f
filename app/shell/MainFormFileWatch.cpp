// The main window's side of files changed by other programs (the one-shot check after activation, tab changes
// and changes the file watcher reports, the reload question, the question before a save over such a file, the
// Reload command), of followed log files (the tab menu's entries, the 2-second timer, the keyword dialog) and of
// the .editorconfig writer.
#include "MainForm.h"
#include "app/language/SaveOverChange.h"
#include "app/scripting/ScriptEvents.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "TimerPool.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/EditorConfigForm.h"
#include "app/documents/ExternalChange.h"
#include "app/documents/FollowTail.h"
#include "common/MemIni.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QThread>

namespace {

// A mouse-up on a tab row starts the outside-change check.
class TTabBarMouseUp : public QObject {
public:
    // The filter is made as a child of the tab bar it watches, so both go together.
    TTabBarMouseUp(QObject* Parent, std::function<void()> Run) : QObject(Parent), FRun(std::move(Run)) {}
    // Only listens: the event is passed on to the base class, which does not hold it back, so the
    // tab bar still handles the click as usual.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::MouseButtonRelease && FRun) FRun();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FRun;
};

// Finds the entry by its object name. A missing menu or entry gives null, and the callers then
// leave that command unbound.
QAction* FileWatchItem(QMenu* Menu, const char* Name) {
    return Menu ? Menu->findChild<QAction*>(QLatin1String(Name)) : nullptr;
}

}  // namespace

void TMainForm::SetupFileWatch() {
    FExternalChange = std::make_shared<TExternalChangeCheck>();
    TExternalChangeCheck& x = *FExternalChange;
    x.CheckFileStamp = FHelper->CheckFileStamp;
    x.Ask = [this](const QString& Title, const QString& Text, bool Always) {
        return AskReloadChangedFile(Title, Text, Always);
    };
    // Looks for the page by its editor and not by a stored index, because indexes shift as pages
    // close. The page is brought to the front and its group made active before the closing, and
    // the loop ends right after, since the page count has changed by then. A negative group closes
    // nothing.
    x.CloseDocument = [this](TQvMemo* Memo, int Group) {
        TPageControl* pc = Group >= 0 ? FDocuments->GetPageControlFromIndex(Group) : nullptr;
        if (!pc) return;
        for (int i = 0; i < pc->PageCount(); ++i)
            if (TDocumentCommands::PageMemo(pc->widget(i)) == Memo) {
                pc->setCurrentIndex(i);
                FDocuments->SetActiveDocumentView(Group);
                FDocCommands->ClosePage(nullptr, pc->widget(i), Memo);
                return;
            }
    };
    // The closing slash matters: with it, temp/a.txt counts as the program's own file, while a
    // file in a neighbouring folder such as temp2 does not.
    x.OwnTemporaryFile = [this](const QString& Path) {
        const QString temp = QDir(GetUserDataFolder() + QStringLiteral("/temp")).absolutePath() + u'/';
        return FPreviewCopies.contains(Path) || QFileInfo(Path).absoluteFilePath().startsWith(temp);
    };
    // Blocks the calling thread for the given time, and no events are handled meanwhile.
    x.Pause = [](int Ms) { QThread::msleep(unsigned(Ms)); };
    x.Reloaded = [this](TQvMemo* Memo) {
        if (auto* m = qobject_cast<TQvDocumentMemo*>(Memo)) RefreshDocumentFields(m);
    };
    x.Text = [this](const char* S, const char* K, const QString& D) {
        return LanguageText(QLatin1String(S), QLatin1String(K), D);
    };
    // Only switches the timer on and checks nothing itself. Many triggers in a row, such as
    // several reports for one save, end in a single check, and that check does not run inside the
    // signal that set it off.
    auto trigger = [this] {
        if (!ClosingFlag && ElTimerPool1) ElTimerPool1->SetEnabled(TTimerPool::ExternalChange, true);
    };
    // Covers all six document groups, also those without pages, so a group filled later needs no
    // further set-up.
    for (int i = 0; i < 6; ++i) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(i);
        connect(pc, &QTabWidget::currentChanged, this, trigger);
        pc->tabBar()->installEventFilter(new TTabBarMouseUp(pc->tabBar(), trigger));
    }
    FDocCommands->AfterSaveAsCheck = trigger;
    // A write into an open file, or a file replaced or removed in an open file's folder (a folder watch alone does
    // not see writes into a file that stays).
    FFileWatcher = new QFileSystemWatcher(this);
    // The watcher starts out empty. Its paths are filled in by WatchOpenFiles() during each check.
    connect(FFileWatcher, &QFileSystemWatcher::fileChanged, this, trigger);
    connect(FFileWatcher, &QFileSystemWatcher::directoryChanged, this, trigger);
    FDocCommands->AskSaveOverChange = [this](const QString& Title, const QString& Text) {
        return AskSaveOverChange(Title, Text);
    };
    FDocCommands->AfterReload = [this](TQvMemo* Memo) {
        if (auto* m = qobject_cast<TQvDocumentMemo*>(Memo)) RefreshDocumentFields(m);
        RepaintDocumentTabs();
    };

    // The editors' side of followed log files.
    FDocuments->OnSetMemoEvents.Add([this](TQvDocumentMemo* Memo) {
        // The handlers below may be called late, so they hold the editor weakly and see null once
        // it is destroyed.
        QPointer<TQvDocumentMemo> m(Memo);
        // The keywords are read from their file each time an editor asks, so changes made in the
        // dialog reach it without a copy being kept here.
        Memo->OnGetFollowTailOptions = [](QObject*, TMonitorLogFileOptionList& Options) {
            MemoGetFollowTailOptions(TailKeywordsPath(GetUserDataFolder()), Options);
        };
        Memo->OnFollowTail = [this, m](QObject*, bool Follow) { MemoFollowTail(m, Follow); };
        // Following reloads the file: a modified document asks about saving first; Cancel keeps it as it is.
        Memo->OnConfirmLogFileReload = [this, m](QObject*) { return m && FDocCommands->CheckFileStatus(m); };
    });

    // The Reload command and the tab menu's log-file entries.
    if (TQvAction* reload = FindAction(QStringLiteral("ReOpenFileAction"))) {
        reload->OnExecute = [this] { tabReloadClick(); };
        // The command is available only while a document is open, and it goes off when the program
        // starts to close.
        reload->OnUpdate = [this, reload] {
            reload->setEnabled(!ProgramClosing() && FDocuments && FDocuments->GetMemoControl(true) != nullptr);
        };
        reload->setEnabled(true);
    }
    // Enables an entry and binds its click in one step. An entry that the menu lacks is passed
    // over, so a shorter menu does no harm.
    auto bindTab = [this](const char* Name, std::function<void()> Run) {
        if (QAction* a = FileWatchItem(EditorTabPopup, Name)) {
            a->setEnabled(true);
            a->setProperty("qvBuilt", true);
            connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
        }
    };
    if (QAction* a = FileWatchItem(EditorTabPopup, "mTabFollowTail")) a->setChecked(true);
    bindTab("mTabMonitorLogFile", [this] {
        // The menu can be opened on a tab that is not the active one. That tab is made active
        // first, because the document is then taken from the active page.
        if (!ActivateMenuTab()) return;
        TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
        if (!memo) return;
        MonitorLogFile(!memo->MonitorLogFileMode(), memo);
        // The mark is set from the mode the editor really has, not from the one asked for: the
        // user can cancel the question about saving, and the mode then stays as it was.
        if (QAction* a = FileWatchItem(EditorTabPopup, "mTabMonitorLogFile")) a->setChecked(memo->MonitorLogFileMode());
    });
    bindTab("mTabFollowTail", [this] {
        TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
        QAction* a = FileWatchItem(EditorTabPopup, "mTabFollowTail");
        if (!memo) {
            if (a) a->setChecked(!a->isChecked());   // the trigger flipped it: nothing changes
            return;
        }
        // The click has already flipped the mark, so its present state is the wanted one and is
        // passed on as it is.
        memo->SetMonitorLogFileFollowTail(a ? a->isChecked() : !memo->MonitorLogFileFollowTail());
    });
    bindTab("mTabMonitorLogFileOptions", [this] { mTabMonitorLogFileOptionsClick(); });
    // One menu serves all documents, so the mark has to be brought in line with the active one
    // each time the menu opens.
    connect(EditorTabPopup, &QMenu::aboutToShow, this, [this] {
        TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
        if (QAction* a = FileWatchItem(EditorTabPopup, "mTabFollowTail"); a && memo) a->setChecked(memo->MonitorLogFileFollowTail());
    });
    if (QAction* a = MenuItem(QStringLiteral("mEditorConfig"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this] { mEditorConfigClick(); });
    }
}

// ---- outside changes

void TMainForm::TimerExternalChangeTimer() {
    // Runs once, at the first tick with one of the program's windows in front.
    QWidget* active = QApplication::activeWindow();
    // An editor in a window of its own counts as the program being in front. When another program
    // is in front, activeWindow() gives null, neither branch is taken, and the timer stays on for
    // the next tick.
    if (active && active != this && FDocuments && FDocuments->FActiveExternalMemo &&
        FDocuments->FActiveExternalMemo->window() == active) {
        // Switched off before the check, because the check can open a question whose event loop
        // lets timers run. A further tick would otherwise start a second check inside the first.
        ElTimerPool1->SetEnabled(TTimerPool::ExternalChange, false);
        CheckMemoTimeStamp();
    } else if (active == this) {
        ElTimerPool1->SetEnabled(TTimerPool::ExternalChange, false);
        // Changed syntax definitions are taken up before the documents are checked. After a crash
        // opening the documents are not checked here, though the timer is off by then.
        TakeChangedDefinitions();
        if (!FDocuments || !FDocuments->FCrashOpen) CheckMemoTimeStamp();
    }
}

// Gives two stamps for each syntax definition in use by an open editor: the definition file's own
// and that of the settings file beside it. The last four characters of the path make way for
// ".ini", so lang.abc leads to lang.ini. Editors that share a definition give one entry.
QHash<QString, QPair<TFileStamp, TFileStamp>> TMainForm::DefinitionStamps() const {
    QHash<QString, QPair<TFileStamp, TFileStamp>> stamps;
    if (!FDocuments) return stamps;
    for (TQvDocumentMemo* memo : findChildren<TQvDocumentMemo*>()) {
        const QString path = FDocuments->Syntax().DefinitionFileOf(memo->FSyntaxType);
        if (path.isEmpty() || stamps.contains(path)) continue;
        stamps.insert(path, {FileStampOf(path), FileStampOf(path.chopped(4) + QStringLiteral(".ini"))});
    }
    return stamps;
}

// Keeps the present stamps as the state that TakeChangedDefinitions() later compares with. A new
// call replaces the earlier state.
void TMainForm::NoteDefinitionStamps() { FDefinitionStamps = DefinitionStamps(); }

void TMainForm::TakeChangedDefinitions() {
    // Without a noted state there is nothing to compare with, so no editor is touched.
    if (FDefinitionStamps.isEmpty() || !FDocuments || ProgramClosing()) return;
    // Taking the noted state also empties it, so each one is used for one comparison. The next
    // call does nothing until the stamps have been noted again.
    const auto before = std::exchange(FDefinitionStamps, {});
    const auto now = DefinitionStamps();
    TQvDocumentMemo* active = FDocuments->GetMemoControl(true);
    for (TQvDocumentMemo* memo : findChildren<TQvDocumentMemo*>()) {
        const QString name = memo->FSyntaxType;
        const QString path = FDocuments->Syntax().DefinitionFileOf(name);
        // Passes over editors without a definition file, those whose definition was not in use
        // when the stamps were noted, and those whose stamps are the same. A change in either file
        // of the pair is enough to go on.
        if (path.isEmpty() || !before.contains(path) || before.value(path) == now.value(path)) continue;
        TraceStep(QStringLiteral("TakeChangedDefinitions() - ") + name + QStringLiteral(" | ") + memo->FilePath());
        QString text;
        // Sets the same syntax again, which is done for each editor that uses the changed
        // definition. Only the active document is marked as such.
        FDocuments->Syntax().SetSyntaxStyle(QString(), memo, text, memo == active, name);
        memo->update();
    }
}

void TMainForm::CheckMemoTimeStamp() {
    if (!FExternalChange || !FDocuments || ProgramClosing()) return;
    TExternalChangeCheck& x = *FExternalChange;
    // Taken from the helper again on each check, so switching the option on or off works without a
    // new set-up.
    x.CheckFileStamp = FHelper->CheckFileStamp;
    // While a document is being closed, its page may still be in the list, so the whole check is
    // left out this time.
    if (FDocuments->FClosingMemo) return;
    std::vector<TExternalChangeCheck::TEntry> list;
    QStringList paths;
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        // Both lists are complete before the check begins. The check can close documents, and
        // walking the pages meanwhile would skip or repeat some.
        for (int i = pc->PageCount() - 1; i >= 0; --i)
            if (TQvMemo* m = TDocumentCommands::PageMemo(pc->widget(i))) {
                list.push_back({m, g});
                paths << m->FilePath();
            }
    }
    // Before the check, so that a file replaced since the last one (its watch went with the old file) is
    // followed again.
    WatchOpenFiles(x.CheckFileStamp ? paths : QStringList());
    // A false result ends the work here, and neither the fields nor the tabs are drawn again.
    if (!x.Run(list)) return;
    // The active document is asked for anew, because the check may have closed the one that was
    // active before.
    if (TQvDocumentMemo* memo = FDocuments->GetMemoControl(); memo && !memo->Closing()) RefreshDocumentFields(memo);
    RepaintDocumentTabs();
}

int TMainForm::AskReloadChangedFile(const QString& Title, const QString& Text, bool Always) {
    // When OnAskReload is set it gives the answer, and no box is shown.
    if (OnAskReload) return OnAskReload(Title, Text, Always);
    // Which file is asked about, and how (the tests that must see one question per change read it).
    if (TraceMode > 0) TraceStep(QStringLiteral("AskReloadChangedFile() - ") + QString(Text).replace(u'\n', u' '));
    // A question like the program's others, with their icon and the question itself as the heading (not the
    // "Warning" caption the engine passes as Title); what follows it (the file's name, the document's own edits)
    // stands below.
    Q_UNUSED(Title);
    // The text is split at its first empty line. "Reload it?\n\na.txt" gives the heading "Reload
    // it?" and a.txt below it, the 2 stepping over both breaks. Without an empty line the whole
    // text is the heading.
    const qsizetype cut = Text.indexOf(QLatin1String("\n\n"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quillon"), cut < 0 ? Text : Text.left(cut), QMessageBox::NoButton,
                    this);
    box.setObjectName(QStringLiteral("ReloadQuestion"));
    if (cut >= 0) box.setInformativeText(Text.mid(cut + 2));
    auto tr = [this](const char* S, const char* K, const char* D) {
        return LanguageText(QLatin1String(S), QLatin1String(K), QString::fromUtf8(D));
    };
    QPushButton* yes = box.addButton(tr("Buttons", "204", "&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("Buttons", "205", "&No"), QMessageBox::NoRole);
    QPushButton* yesAll = box.addButton(tr("Buttons", "216", "Yes to &All"), QMessageBox::YesRole);
    QPushButton* noAll = box.addButton(tr("Buttons", "215", "N&o to All"), QMessageBox::NoRole);
    // Offered only when the caller allows it, and null otherwise.
    QPushButton* always = Always ? box.addButton(tr("Misc", "323", "Al&ways"), QMessageBox::AcceptRole) : nullptr;
    // Enter takes Yes. Escape and the window's close button count as No, so dismissing the
    // question leaves the document as it is.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // The buttons are compared by pointer, because for buttons added with a role the value of
    // exec() does not tell which one was pressed.
    QAbstractButton* c = box.clickedButton();
    if (c == yes) return raYes;
    if (c == no) return raNo;
    if (c == yesAll) return raYesToAll;
    if (c == noAll) return raNoToAll;
    // The test for null comes first: without a clicked button both pointers could be null, and the
    // comparison alone would then report Always.
    if (always && c == always) return raAlways;
    return raNone;
}

int TMainForm::AskSaveOverChange(const QString& Title, const QString& Text) {
    // A set OnAskSaveOverChange answers in place of the box, in the same way as for the reload
    // question.
    if (OnAskSaveOverChange) return OnAskSaveOverChange(Title, Text);
    return Language::AskSaveOverChange(this, QStringLiteral("Quillon"), Title, Text,
                                       [this](const QString& Section, const QString& Key, const QString& Default) {
                                           return LanguageText(Section, Key, Default);
                                       });
}

void TMainForm::WatchOpenFiles(const QStringList& Paths) {
    // Without a watcher there is nothing to update, and changes are then found only by the other
    // triggers.
    if (!FFileWatcher) return;
    // Sets, so that a file open twice, or ten files from one folder, lead to one watch each.
    QSet<QString> files, folders;
    for (const QString& p : Paths) {
        // Never-saved documents have no file to follow.
        if (p.isEmpty() || TExternalChangeCheck::IsNeverSaved(p)) continue;
        const QFileInfo fi(p);
        // A file that was deleted cannot be watched, but its folder still is as long as it exists.
        // That is how its return is noticed.
        if (fi.exists()) files.insert(fi.absoluteFilePath());
        if (QFileInfo(fi.absolutePath()).isDir()) folders.insert(fi.absolutePath());
    }
    QStringList gone, added;
    const QStringList watchedFiles = FFileWatcher->files(), watchedFolders = FFileWatcher->directories();
    // remove() does two jobs: it fails for a watched path that is no longer wanted, and it takes
    // out those already watched. With a and b watched and b and c wanted, a goes to the list of
    // the gone and only c is left to be added.
    for (const QString& f : watchedFiles)
        if (!files.remove(f)) gone << f;
    for (const QString& f : watchedFolders)
        if (!folders.remove(f)) gone << f;
    // The watcher warns when it is given an empty list, so both calls are made only with something
    // to pass.
    if (!gone.isEmpty()) FFileWatcher->removePaths(gone);
    for (const QString& f : files) added << f;
    for (const QString& f : folders) added << f;
    if (!added.isEmpty()) FFileWatcher->addPaths(added);
}

void TMainForm::tabReloadClick() {
    if (!FDocuments || !FDocCommands) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
    if (!memo) return;
    // False means that the user cancelled the question about unsaved changes, and the reload must
    // not throw them away.
    if (!FDocCommands->CheckFileStatus(memo)) return;
    // A remote document without a local copy comes back from the server (the download's end reloads it).
    if (!memo->ServerPath().isEmpty() && !QFileInfo::exists(memo->FilePath())) {
        // The method ends here, because the download finishes later. The steps below would work on
        // a file that is not there yet.
        if (FHelper) FHelper->ReloadRemoteDocument(memo);
        return;
    }
    // The text is loaded before the marks are cleared, so any change the loading notes is cleared
    // along with the old ones. The script event comes last, when fields and tabs already match the
    // reloaded document.
    TExternalChangeCheck::ReloadFromFile(memo);
    memo->SetModified(false);
    memo->SetModifiedAndSaved(false);
    RefreshDocumentFields(memo);
    RepaintDocumentTabs();
    RaiseScriptEvent("OnDocumentReload");
}

// ---- followed log files

void TMainForm::MonitorLogFile(bool Flag, TQvDocumentMemo* Memo) {
    // Without a given document the active one is taken, and with none open nothing happens.
    if (!Memo && FDocuments) Memo = FDocuments->GetMemoControl();
    if (Memo) Memo->SetMonitorLogFileMode(Flag);
}

void TMainForm::MemoFollowTail(TQvDocumentMemo* Memo, bool Follow) {
    if (ProgramClosing()) return;
    // The timer runs while any editor follows its file, not only the one that changed.
    bool any = Follow;
    // When this editor begins to follow, the answer is known and the search is skipped. When it
    // stops, the other pages are searched until one that still follows is found.
    for (int g = 0; g < 6 && !any && FDocuments; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        for (int i = 0; i < pc->PageCount() && !any; ++i)
            if (TQvMemo* m = TDocumentCommands::PageMemo(pc->widget(i)); m && m->MonitorLogFileMode()) any = true;
    }
    // One timer serves all followed documents, so it is switched off only when the search found
    // none.
    ElTimerPool1->SetEnabled(TTimerPool::FollowTail, any);
    RepaintDocumentTabs();
    // Read-only access is set again only for the active document, with the state the editor has
    // after the change.
    if (Memo && Memo == FDocuments->GetMemoControl()) SetReadOnlyAccess(Memo, Memo->ReadOnly());
}

void TMainForm::FollowTailTimerTimer() {
    if (!FDocuments || ProgramClosing()) return;
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        for (int i = pc->PageCount() - 1; i >= 0; --i) {
            TQvMemo* m = TDocumentCommands::PageMemo(pc->widget(i));
            // Pages without an editor and documents that are not followed are passed over, so the
            // timer costs little for the rest.
            if (!m || !m->MonitorLogFileMode()) continue;
            // The try stands inside the loop, so a file that cannot be read is noted in the trace
            // and the other followed files still get their new lines.
            try {
                // Kept to compare the line count after the reading. Text that only lengthens the
                // last line therefore leaves no trace entry.
                const int before = m->LineCount();
                m->AppendTail();
                // For the tests that follow a log: the appended lines are in the document from here on.
                if (TraceMode > 0 && m->LineCount() != before)
                    Trace(QStringLiteral("FollowTailTimerTimer() - Appended: %1 | Lines=%2").arg(m->FilePath()).arg(m->LineCount()),
                          false);
            } catch (const std::exception& e) {
                Trace(QStringLiteral("FollowTailTimerTimer() - ") + QString::fromUtf8(e.what()), false);
            }
        }
    }
}

void TMainForm::mTabMonitorLogFileOptionsClick() {
    TQvDocumentMemo* active = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // The dialog works on the same keyword file that the editors read their options from. It takes
    // the active document's background colour, or white when no document is open.
    TMonitorLogFileOptions dialog(TailKeywordsPath(GetUserDataFolder()), active ? active->BkColor() : TColor(0xFFFFFF),
                                  [this](const char* S, const char* K, const QString& D) {
                                      return LanguageText(QLatin1String(S), QLatin1String(K), D);
                                  },
                                  this);
    // OnExecDialog, when set, runs the dialog in place of exec(). Any result but Accepted leaves
    // the open editors untouched.
    const int result = OnExecDialog ? OnExecDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    // All groups are gone through, because several documents can be followed at once and each has
    // to take up the changed keywords. Documents not being followed are left out, as they ask for
    // the options through their own handler.
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        for (int i = 0; i < pc->PageCount(); ++i)
            if (auto* m = qobject_cast<TQvMemo*>(TDocumentCommands::PageMemo(pc->widget(i))); m && m->MonitorLogFileMode())
                m->SetMonitorLogFileOptions(true);
    }
}

// ---- the .editorconfig writer

void TMainForm::mEditorConfigClick() {
    // The form works directly on the settings, and the result needs the document commands, so both
    // have to exist before it opens.
    if (!SettingsIni || !FDocCommands) return;
    TEditorConfigForm form(
        *SettingsIni,
        [this](const QString& Syntax) {
            // Looks up the display name stored for a syntax. Without the syntax settings the
            // answer is empty.
            return SyntaxIni ? SyntaxIni->ReadString(Syntax, QStringLiteral("Name"), QString()) : QString();
        },
        [this](const char* S, const char* K, const QString& D) { return LanguageText(QLatin1String(S), QLatin1String(K), D); },
        this);
    const int result = OnExecDialog ? OnExecDialog(form) : form.exec();
    if (result != QDialog::Accepted) return;
    // Read only after the form was accepted. The form is a local object and still exists here, so
    // its lines can be fetched after it has closed.
    const QStringList lines = form.Lines();
    // UTF-8 without a mark, LF breaks.
    TQvMemo* memo = FDocCommands->NewTextFile(QStringLiteral(".editorconfig."), 65001, false, false, false, QString(),
                                              false, nullptr, 1, false);
    // No document may come back, and then the accepted lines are dropped and nothing on the screen
    // changes.
    if (!memo) return;
    // Each line ends with a break, the last one too: root and indent become "root\nindent\n".
    memo->SetText(lines.join(u'\n') + u'\n');
    // Has to match the breaks put into the text above, so that the document is kept with LF and
    // not with the platform's own line ends.
    memo->Lines()->SetNewlineType(sttUnix);
    // A document that exists only here: closing it asks about saving.
    memo->ClearAndSetModified(false, false);
    // The new document has its own encoding and the tabs have changed, so status bar and tabs are
    // brought up to date at the end.
    SetStatusBarEnCoding(memo);
    RepaintDocumentTabs();
}
