// The save questions before documents go, and closing one tab, chosen tabs, a group or all groups.
#include "DocumentCommands.h"
#include "PasswordDocument.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/QvMRUList.h"

#include <QFileInfo>
#include <QTabWidget>

// ---- Questions

bool TDocumentCommands::CheckAllFileStatus(int nTabGroup, bool bCheckAll, bool bSaveBeforeToolExe, bool bProjectFiles,
                                           const QList<int>* pageArray) {
    // Asks about the modified documents of one group, or of groups 0 to 5, and removes no tab
    // itself. A caller may only start closing when the result is true. The two "to all" answers
    // are kept outside the loops, so they carry over from one group to the next.
    bool result = true;
    bool yesToAll = false, noToAll = false;
    const int first = bCheckAll ? 0 : nTabGroup, last = bCheckAll ? 5 : nTabGroup;
    for (int g = first; g <= last; ++g) {
        QTabWidget* pc = PageControl(g);
        if (!pc) continue;
        for (int i = 0; i < pc->count(); ++i) {
            if (pageArray && !pageArray->contains(i)) continue;
            TQvMemo* memo = PageMemo(pc->widget(i));
            if (!memo) continue;
            // Without the IsProjectFile hook no page counts as a project file, and a walk limited
            // to project files passes over them all.
            if (bProjectFiles && !(IsProjectFile && IsProjectFile(PagePath(pc->widget(i))))) continue;
            // The second pane of a split view is its master's document: the master's tab asks.
            if (memo->SplitSlave() && memo->SplitMemo()) continue;
            if (!memo->Modified() || noToAll) {
                // A document that needs no question is reported as done too, but not before a tool
                // run, where the documents are not being closed.
                if (!bSaveBeforeToolExe && OnDocumentQuestionDone) OnDocumentQuestionDone(memo);
                continue;
            }
            // Preset for the case that Yes to all was given earlier: the question is skipped and
            // the document still reaches SaveFile below.
            int answer = mrYesToAll;
            if (!yesToAll) {
                QString caption, text;
                if (bSaveBeforeToolExe) {
                    caption = Text("Messages", "021", QStringLiteral("Message"));
                    text = Text("Messages", "063", QStringLiteral("Save changes before running the tool?"));
                } else {
                    caption = Text("Messages", "001", QStringLiteral("Qv Quillon Message"));
                    text = Text("Messages", "014", QStringLiteral("Save the changes made to this file?"));
                    // Brings the document to the front so that the user sees what the question is
                    // about. This changes the current tab, so a caller that needs the old one must
                    // read it first.
                    pc->setCurrentIndex(i);
                }
                answer = Ask(caption, text + QStringLiteral("\r\n\r\n") + memo->FilePath(),
                             pbYes | pbNo | pbCancel | pbNoToAll | pbYesToAll);
            }
            if (answer == mrYesToAll) yesToAll = true;
            if (answer == mrNoToAll) noToAll = true;
            // A save that fails counts as Cancel; otherwise the caller would go on to close a
            // document whose changes were not written.
            if ((answer == mrYes || answer == mrYesToAll) && !SaveFile(memo)) answer = mrCancel;
            if (answer == mrCancel) {
                result = false;
                if (PageControlChanged) PageControlChanged();
                // Only this group's walk ends; the next group is asked about again.
                break;
            }
            if (!bSaveBeforeToolExe && OnDocumentQuestionDone) OnDocumentQuestionDone(memo);
        }
    }
    // Runs after a Cancel as well, and while the tabs are still in place.
    if (SettingBool("EditorMisc", "ReopenLastDoc", false) && SaveLastOpenFiles) SaveLastOpenFiles();
    return result;
}

// True means the caller may go on: nothing was modified, the user said No, or the save succeeded.
// An answer other than Yes or No counts as Cancel. An editor passed as Sender takes precedence
// over the active one.
bool TDocumentCommands::CheckFileStatus(TQvMemo* Sender) {
    QTabWidget* pc = ActivePageControl();
    if (!pc || pc->count() == 0) return true;
    TQvMemo* memo = Sender ? Sender : ActiveMemo();
    if (!memo) return true;
    bool result = true;
    if (memo->Modified()) {
        const int answer = Ask(Text("Messages", "021", QStringLiteral("Message")),
                               Text("Messages", "002", QStringLiteral("The current file has changed. Save changes?")),
                               pbYes | pbNo | pbCancel);
        if (answer == mrYes) result = FileSaveCurrent(memo);
        else if (answer != mrNo) result = false;
    }
    if (SettingBool("EditorMisc", "ReopenLastDoc", false) && SaveLastOpenFiles) SaveLastOpenFiles();
    if (result && OnDocumentQuestionDone) OnDocumentQuestionDone(memo);
    return result;
}

// ---- Closing

void TDocumentCommands::RecordClosed(const QString& Path, bool AddToMRU, bool Unmodified) {
    if (!AddToMRU || Path.isEmpty()) return;
    // Unmodified gates only this list. A document still marked modified when it closes is left out
    // here but can enter the recently closed list below.
    if (Unmodified && MRU) MRU->AddFile(Path);
    // Only files on disk (never-saved names carry no folder) enter the recently-closed list.
    if (MRUClosed && Path.contains(u'/')) MRUClosed->AddFile(Path);
}

// Takes the page out and destroys it, so callers must read its path and modified state beforehand.
// The order matters: the hooks and the file data need the living editor, and its timers and
// threads are stopped before the page is deleted.
void TDocumentCommands::RemovePage(QTabWidget* PageControl, int Index) {
    QWidget* page = PageControl->widget(Index);
    if (OnDocumentTabRemoved) OnDocumentTabRemoved(page);
    if (TQvMemo* memo = PageMemo(page); memo && memo->SplitMemo() && RemoveSplitView) {
        TQvMemo* m = memo;
        if (RemoveSplitView(m)) return;   // the second pane's tab is gone already
    }
    if (TQvMemo* memo = PageMemo(page)) {
        // Every way a tab goes (one, chosen ones, a group, all) keeps the file's state for its next open from the
        // recent lists: caret, view, and the code page a reopen with another encoding chose.
        if (OnRecordFileData) OnRecordFileData(memo);
        if (OnLSPDidClose) OnLSPDidClose(memo);
        memo->StopTimersAndThreads(true);
        PasswordDocument::SetDocumentKey(memo, QString());
    }
    PageControl->removeTab(Index);
    // QTabWidget::removeTab only takes the page out of the control and does not delete it.
    delete page;
}

// Called after each way of closing. While documents remain only the caption is refreshed; with
// none left, minimizing takes precedence over closing the program, and neither happens when the
// program or session is already ending.
void TDocumentCommands::AfterLastClose(bool) {
    if (AnyDocuments()) {
        UpdateDocumentCaption();
        return;
    }
    if (SetWindowCaption) SetWindowCaption(QStringLiteral("Quillon"));
    if (ProgramClosing || SessionEnding) return;
    if (SettingBool("Customize", "MinimizeNoFiles", false)) {
        if (MinimizeProgram) MinimizeProgram();
    } else if (SettingBool("Customize", "CloseOnNoFiles", false)) {
        if (CloseProgram) CloseProgram();
    }
}

bool TDocumentCommands::ClosePage(QObject* Sender, QWidget* aTab, TQvMemo* aMemo) {
    // A bulk close is walking the tabs by index, and removing one from here would shift its
    // positions.
    if (UpdateAllDocuments) return false;
    QTabWidget* pc = ActivePageControl();
    if (aTab) {
        // The tab may sit in a group that is not the active one, so the control that holds it is
        // looked up.
        for (int g = 0; g < 6; ++g)
            if (QTabWidget* p = PageControl(g); p && p->indexOf(aTab) >= 0) pc = p;
        // A second request for a tab already closing removes it without questions.
        if (aTab->property("qvClosing").toBool()) {
            if (pc && pc->indexOf(aTab) >= 0) RemovePage(pc, pc->indexOf(aTab));
            return true;
        }
        aTab->setProperty("qvClosing", true);
    }
    // The editor is taken from the first source that has one: the sender, the argument, the given
    // tab, then the active document.
    TQvMemo* memo = qobject_cast<TQvMemo*>(Sender);
    if (!memo) memo = aMemo;
    if (!memo && aTab) memo = PageMemo(aTab);
    if (!memo) memo = ActiveMemo();
    if (memo && memo->SplitMemo() && RemoveSplitView) {
        TQvMemo* m = memo;
        if (RemoveSplitView(m)) {
            AfterLastClose(false);
            return true;   // only the second pane closed
        }
        memo = m;
    }
    bool result = false;
    if (pc && pc->count() > 0) {
        QWidget* page = aTab ? aTab : pc->currentWidget();
        if (memo && !CheckFileStatus(memo)) {
            // The mark has to go after a Cancel, or the next request for this tab would remove it
            // without a question.
            if (aTab) aTab->setProperty("qvClosing", false);
            return false;
        }
        // Looked up after the question, so a tab that moved meanwhile is still found; one that is
        // no longer there gives -1 and nothing is removed.
        const int index = pc->indexOf(page);
        if (index >= 0) {
            const QString path = PagePath(page);
            const bool unmodified = !memo || !memo->Modified();
            // Pages without an editor count as allowed; an editor without a file on disk does not matter here.
            RecordClosed(path, true, unmodified);
            RemovePage(pc, index);
            result = true;
        }
    }
    AfterLastClose(false);
    return result;
}

// Positions in pageArray are those at the time of the call. All questions come first, so a Cancel
// leaves every chosen tab open.
void TDocumentCommands::CloseDocumentTabsIn(int nTabGroup, const QList<int>& pageArray) {
    QTabWidget* pc = PageControl(nTabGroup);
    if (!pc || pageArray.isEmpty()) return;
    UpdateAllDocuments = true;
    if (CheckAllFileStatus(nTabGroup, false, false, false, &pageArray)) {
        int taken = 0;
        // Going down keeps the lower positions valid: for 1 and 3, tab 3 goes first and tab 1
        // stays where it was. The count of taken tabs ends the walk early.
        for (int i = pc->count() - 1; i >= 0 && taken < pageArray.size(); --i) {
            if (!pageArray.contains(i)) continue;
            ++taken;
            // Closed through a chosen list, the document enters both lists whatever its state.
            RecordClosed(PagePath(pc->widget(i)), true, true);
            RemovePage(pc, i);
        }
    }
    UpdateAllDocuments = false;
    AfterLastClose(true);
}

bool TDocumentCommands::CloseAllDocumentTabs(bool, bool, bool bCheckCloseMinimize) {
    UpdateAllDocuments = true;
    // No questions are asked when the session is being saved on exit or is ending. On Cancel the
    // flag must be cleared before returning, or ClosePage would refuse from then on.
    if (!(ExitSaveSession || SessionEnding) && !CheckAllFileStatus(0, true, false, false, nullptr)) {
        UpdateAllDocuments = false;
        return false;
    }
    for (int g = 0; g < 6; ++g) {
        QTabWidget* pc = PageControl(g);
        if (!pc) continue;
        const QSignalBlocker block(pc);
        for (int i = pc->count() - 1; i >= 0; --i) {
            // Checked against the live count again, in case a removal also took another tab of
            // this control.
            if (i >= pc->count()) continue;
            QWidget* page = pc->widget(i);
            TQvMemo* memo = PageMemo(page);
            const QString path = PagePath(page);
            // A page without an editor goes without entering either list, unless the program is
            // closing.
            if (!memo && !ProgramClosing) {
                RemovePage(pc, i);
                continue;
            }
            const bool unmodified = !memo || !memo->Modified();
            // While the program closes this list is left alone, but the recently closed list below
            // is still filled.
            if (!ProgramClosing && unmodified && MRU && !path.isEmpty()) MRU->AddFile(path);
            if (MRUClosed && path.contains(u'/')) MRUClosed->AddFile(path);
            RemovePage(pc, i);
        }
    }
    UpdateAllDocuments = false;
    // The page controls were silent while their pages went: the per-document fields are refreshed once.
    if (!ProgramClosing && PageControlChanged) PageControlChanged();
    if (bCheckCloseMinimize) AfterLastClose(true);
    else if (!AnyDocuments() && SetWindowCaption) SetWindowCaption(QStringLiteral("Quillon"));
    return true;
}

bool TDocumentCommands::CloseAllDocumentTabsIn(int nTabGroup, TCloseTabOption CloseOpt, bool bCloseOnlyProjectFiles,
                                               bool bCloseOnlyNoneProjectFiles) {
    QTabWidget* pc = PageControl(nTabGroup);
    if (!pc) return false;
    UpdateAllDocuments = true;
    // Read before the questions, since they can switch the current tab.
    const int active = pc->currentIndex();
    if (!CheckAllFileStatus(nTabGroup, false, false, bCloseOnlyProjectFiles, nullptr)) {
        UpdateAllDocuments = false;
        return false;
    }
    QWidget* keep = pc->widget(active);
    for (int i = pc->count() - 1; i >= 0; --i) {
        // With 5 tabs and tab 2 active, "all but active" keeps 2, "before" closes 1 and 0, and
        // "after" closes 4 and 3. Walking down keeps the comparison right, as removals only shift
        // tabs already passed.
        const bool kept = (CloseOpt == ctoAllButActive && i == active) ||
                          (CloseOpt == ctoAllBeforeActive && i >= active) ||
                          (CloseOpt == ctoAllAfterActive && i <= active);
        if (kept) continue;
        QWidget* page = pc->widget(i);
        if (bCloseOnlyProjectFiles || bCloseOnlyNoneProjectFiles) {
            const bool inProject = IsProjectFile && IsProjectFile(PagePath(page));
            // With only the second option set the first is false, so project files are passed
            // over. With both set, only project files are closed.
            if (bCloseOnlyProjectFiles != inProject) continue;
        }
        TQvMemo* memo = PageMemo(page);
        const QString path = PagePath(page);
        const bool unmodified = !memo || !memo->Modified();
        if (!ProgramClosing && unmodified && MRU && !path.isEmpty()) MRU->AddFile(path);
        if (MRUClosed && path.contains(u'/')) MRUClosed->AddFile(path);
        RemovePage(pc, i);
    }
    // The active tab may itself have been closed, so it is selected again only if the control
    // still holds it.
    if (keep && pc->indexOf(keep) >= 0) pc->setCurrentWidget(keep);
    UpdateAllDocuments = false;
    AfterLastClose(true);
    return true;
}
