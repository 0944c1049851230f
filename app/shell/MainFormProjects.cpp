// The projects panel in the main window: its creation, the program's side of the project operations, the
// Project menu with its actions and their enabling, the tab and tab-bar entries and find in project.
#include "MainForm.h"
#include "app/scripting/ScriptEvents.h"
#include "app/projects/Bookmarks.h"
#include "MainFormHelper.h"
#include "app/datafolder/DataFolder.h"
#include "app/dialogs/LSPDlg.h"
#include "app/tools/ToolRunner.h"
#include "lsp/XLSPClient.h"

#include "CrashArea.h"
#include "DockPanels.h"
#include "MessagePanel.h"
#include "app/terminal/CmdForm.h"
#include "app/terminal/engine/TerminalText.h"
#include "TimerPool.h"
#include "Trace.h"
#include "app/dialogs/LSPTemplates.h"
#include "app/dialogs/Prompt.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/FileType.h"
#include "app/projects/DocumentSymbols.h"
#include "app/projects/ProjectForm.h"
#include "app/projects/ProjectTodo.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/MainSearch.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <map>
#include <memory>

namespace {

// With tracing on: the named controls of the language-server, template, extension, project settings, print, wrap and sort dialogs,
// where they sit on the screen (global), their state and for boxes and labels their text, written when a dialog is
// shown and every 500 ms while it is: the end-to-end tests read and click them.
class TDialogControlTrace : public QObject {
public:
    explicit TDialogControlTrace(QObject* Parent) : QObject(Parent) {}

protected:
    // Installed on the application object, so it sees the events of every widget. It returns false
    // on each path, which lets the event go on to its receiver: the trace only watches. The event
    // type is tested first to keep the cost low for the many events that don't matter.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // Its close, told once: a test's next keys go to the window below only then.
        if (Event->type() == QEvent::Hide && Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow() &&
            Watched->property("QvTraced").toBool()) {
            WriteDebugTrace(Watched->objectName() + QStringLiteral(" | Hidden"));
            return false;
        }
        if (Event->type() != QEvent::Show || !Watched->isWidgetType()) return false;
        static const QStringList kDialogs{QStringLiteral("LSPForm"), QStringLiteral("LSPTemplateForm"),
                                          QStringLiteral("LSPExtensionForm"), QStringLiteral("ProjectSettings"),
                                          QStringLiteral("QvPrintDialog"), QStringLiteral("WrapLinesForm"),
                                          QStringLiteral("SortForm")};
        auto* w = static_cast<QWidget*>(Watched);
        if (!w->isWindow() || !kDialogs.contains(w->objectName()) || w->property("QvTraced").toBool()) return false;
        // The mark is never taken off. A dialog that is hidden and shown again therefore keeps its
        // first timer instead of getting a second one, and its next hiding is reported too.
        w->setProperty("QvTraced", true);
        auto* timer = new QTimer(w);
        timer->setInterval(500);
        const QPointer<QWidget> dialog(w);
        // The timer is a child of the dialog and ends with it. While the dialog is only hidden the
        // timer goes on ticking, and the visibility test keeps it from writing.
        connect(timer, &QTimer::timeout, w, [dialog] { if (dialog && dialog->isVisible()) TraceControls(dialog); });
        // A first write after 150 ms, so a reader need not wait for the 500 ms tick. The delay
        // lets the dialog finish its layout, without which the positions could still be wrong.
        QTimer::singleShot(150, w, [dialog] { if (dialog) TraceControls(dialog); });
        timer->start();
        return false;
    }

private:
    // Writes one line for each visible, named control at any depth. A control of 80 by 24 pixels
    // whose corner is at 100,200 on the screen gives "Rect=100,200,80,24". Checkable buttons,
    // labels, line edits and combo boxes add their state or text at the end.
    static void TraceControls(QWidget* Dialog) {
        for (QWidget* c : Dialog->findChildren<QWidget*>()) {
            if (c->objectName().isEmpty() || !c->isVisible()) continue;
            const QPoint at = c->mapToGlobal(QPoint(0, 0));
            QString line = QStringLiteral("%1 - %2 | Enabled=%3 | Rect=%4,%5,%6,%7")
                               .arg(Dialog->objectName(), c->objectName())
                               .arg(c->isEnabled() ? 1 : 0)
                               .arg(at.x()).arg(at.y()).arg(c->width()).arg(c->height());
            if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable())
                line += QStringLiteral(" | Checked=%1").arg(b->isChecked() ? 1 : 0);
            // Rich text is reduced to plain text, line breaks become spaces and the text is cut at
            // 400 characters, so that a label stays on one trace line.
            if (auto* l = qobject_cast<QLabel*>(c))
                line += QStringLiteral(" | Text=") + QTextDocumentFragment::fromHtml(l->text()).toPlainText().replace(u'\n', u' ').left(400);
            if (auto* e = qobject_cast<QLineEdit*>(c)) line += QStringLiteral(" | Text=") + e->text();
            if (auto* cb = qobject_cast<QComboBox*>(c)) {
                QStringList items;
                for (int i = 0; i < cb->count(); ++i) items << cb->itemText(i);
                line += QStringLiteral(" | Text=") + cb->currentText() + QStringLiteral(" | Items=") + items.join(u',');
                // The templates whose program is installed.
                QStringList marked;
                // A box that doesn't use this role returns an invalid value, which reads as false.
                // Its line then has no "Installed" part at all.
                for (int i = 0; i < cb->count(); ++i)
                    if (cb->itemData(i, kLSPInstalledRole).toBool()) marked << cb->itemText(i);
                if (!marked.isEmpty()) line += QStringLiteral(" | Installed=") + marked.join(u',');
            }
            WriteDebugTrace(line);
        }
    }
};

// With tracing on: where the panel's tree entries, find box and find list sit in the window, for the tests
// that click them.
void TraceProjectPanel(TProjectForm* Form) {
    // Tested here and not where the trace is created: the panel's trace object exists with tracing
    // off too, and this line keeps it silent.
    if (TraceMode <= 0 || !Form || !Form->isVisible()) return;
    WriteDebugTrace(QStringLiteral("ProjectFind") + TraceRect(Form->txtFind, Form->txtFind->rect()));
    // The iterator also visits entries under collapsed parents. Those have no valid rectangle and
    // are left out, so the trace lists only what is laid out in the tree. The rectangles are
    // relative to the viewport, which is why TraceRect() gets the viewport and not the tree.
    for (QTreeWidgetItemIterator it(Form->ProjectTree); *it; ++it) {
        const QRect r = Form->ProjectTree->visualItemRect(*it);
        if (r.isValid())
            WriteDebugTrace(QStringLiteral("ProjectTree - ") + (*it)->text(0) + TraceRect(Form->ProjectTree->viewport(), r));
    }
    // The entry that keys act on, and whether the tree takes them now.
    if (const QTreeWidgetItem* current = Form->ProjectTree->currentItem())
        WriteDebugTrace(QStringLiteral("ProjectTree current - ") + current->text(0) +
                        QStringLiteral(" | Focus=%1").arg(QApplication::focusWidget() == Form->ProjectTree ? 1 : 0));
    if (Form->ListFind->isVisible() && Form->ListFind->count() > 0) {
        QStringList rows;
        for (int i = 0; i < Form->ListFind->count(); ++i) rows << Form->ListFind->item(i)->text();
        WriteDebugTrace(QStringLiteral("ProjectFindList - ") + rows.join(QStringLiteral(" | ")));
    }
}

// With tracing on: where the to-do panel's buttons, search box and shown rows sit in the window, and how many
// rows it shows, for the tests that click them.
class TProjectTodoTrace : public TSettledTrace {
public:
    explicit TProjectTodoTrace(TProjectTodoForm* Form) : TSettledTrace(Form, 200), FForm(Form) {
        Watch(Form);
        Watch(Form->ListView1->viewport());
    }

private:
    void Write() override {
        if (TraceMode <= 0 || !FForm->isVisible()) return;
        QTreeWidget* list = FForm->ListView1;
        // Rows counts the whole list, while the rows written below are limited to the first 200
        // and to those in view. A reader must take the total from this line.
        WriteDebugTrace(QStringLiteral("ProjectTodo | Rows=%1 | Scan=%2 | Search=%3")
                            .arg(list->topLevelItemCount()).arg(FForm->ScansStarted()).arg(FForm->SearchBox->text()));
        for (QAction* a : {FForm->tbRescanAll, FForm->tbOptions})
            if (QWidget* b = FForm->RzToolbar1->widgetForAction(a)) WriteDebugTrace(QStringLiteral("ProjectTodo - ") + a->objectName() + TraceRect(b, b->rect()));
        WriteDebugTrace(QStringLiteral("ProjectTodo - SearchBox") + TraceRect(FForm->SearchBox, FForm->SearchBox->rect()));
        for (int i = 0; i < list->topLevelItemCount() && i < 200; ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            const QRect r = list->visualItemRect(row);
            // A row scrolled out of view can still have a valid rectangle, only outside the
            // viewport. The intersection test drops it, since a click at that place would miss the
            // list.
            if (!r.isValid() || !list->viewport()->rect().intersects(r)) continue;
            WriteDebugTrace(QStringLiteral("ProjectTodo row %1 - %2 | %3 | %4 | %5").arg(i).arg(row->text(0), row->text(1), row->text(2), row->text(3)) +
                            TraceRect(list->viewport(), r));
        }
    }
    TProjectTodoForm* FForm;
};

// Ties the project panel to TraceProjectPanel(). The tree's viewport is watched from the
// constructor; other changes, such as an expanded entry or a moved focus, are reported by
// SetupProjectCommands() through Later().
class TProjectPanelTrace : public TSettledTrace {
public:
    explicit TProjectPanelTrace(TProjectForm* Form) : TSettledTrace(Form, 300), FForm(Form) { Watch(Form->ProjectTree->viewport()); }

private:
    void Write() override { TraceProjectPanel(FForm); }
    TProjectForm* FForm;
};

// The program's side of the project operations.
class TShellProjectHost : public IProjectFormHost {
public:
    explicit TShellProjectHost(TMainForm& Form) : F(Form) {}

    // Before the settings file is loaded, a read returns the caller's default and a write is
    // dropped without a word.
    QString ReadSetting(const QString& S, const QString& K, const QString& D) override {
        return SettingsIni ? SettingsIni->ReadString(S, K, D) : D;
    }
    void WriteSetting(const QString& S, const QString& K, const QString& V) override {
        if (SettingsIni) SettingsIni->WriteString(S, K, V);
    }
    QString LanguageText(const QString& S, const QString& K, const QString& D) override {
        return F.LanguageText(S, K, D);
    }
    // Type is cast straight to TPromptType, so the numbers the project code passes must match the
    // values of that enumeration.
    int Prompt(const QString& Caption, const QString& Text, int Buttons, int Type) override {
        return F.Helper()->Prompt(Caption, Text, Buttons, TPromptType(Type));
    }
    void ShowMessage(const QString& Text) override { F.ShowMessage(Text); }
    void ShowWarning(const QString& Caption, const QString& Text) override {
        F.Helper()->Prompt(Caption, Text, pbOK, TPromptType::Warning);
    }
    // A set OnChooseProjectFile replaces the dialog and is told by its second argument whether to
    // save or open. Otherwise the filter is rewritten for Qt: "Project|*.qvproj" becomes "Project
    // (*.qvproj)". Only the first name and mask pair is used. FileName is left alone on Cancel.
    bool ExecuteSaveDialog(QString& FileName, const QString& Filter, const QString& DefaultExt) override {
        if (F.OnChooseProjectFile) return F.OnChooseProjectFile(FileName, true);
        const QString name = QFileDialog::getSaveFileName(&F, QString(), FileName, Filter.section(u'|', 0, 0) +
                                                          QStringLiteral(" (") + Filter.section(u'|', 1, 1) + u')');
        if (name.isEmpty()) return false;
        // The extension is added exactly as given, so it must come with its dot. With ".qvproj",
        // "site" becomes "site.qvproj" and "site.txt" becomes "site.txt.qvproj".
        FileName = name.endsWith(DefaultExt) ? name : name + DefaultExt;
        return true;
    }
    bool ExecuteOpenDialog(QString& FileName, const QString& Filter, const QString&) override {
        if (F.OnChooseProjectFile) return F.OnChooseProjectFile(FileName, false);
        const QString name = QFileDialog::getOpenFileName(&F, QString(), FileName, Filter.section(u'|', 0, 0) +
                                                          QStringLiteral(" (") + Filter.section(u'|', 1, 1) + u')');
        if (name.isEmpty()) return false;
        FileName = name;
        return true;
    }
    bool InputBox(const QString& Caption, const QString& PromptText, QString& Value) override {
        return F.ShowInputBox(Caption, PromptText, Value, false);
    }
    bool IsFileOpen(const QString& Path) override {
        int page = -1, group = -1;
        return F.Documents() && F.Documents()->IsFileOpen(Path, page, group, true, false);
    }
    void LoadFile(const QString& Path) override {
        if (F.Documents()) F.Documents()->OpenFile(Path);
    }
    // Brings the tab of an open file to the front and does nothing when the file isn't open. The
    // lookup by editor comes first; when it finds no page, the lookup by open file gets its chance
    // before the method gives up.
    void ActivateDocument(const QString& Path) override {
        int page = -1, group = -1;
        TDocuments* d = F.Documents();
        if (!d || !d->FindDocMemo(Path, page, group) || page < 0) {
            if (!d || !d->IsFileOpen(Path, page, group, true, false)) return;
        }
        if (TPageControl* pc = d->GetPageControlFromIndex(group)) pc->setCurrentIndex(page);
    }
    QStringList GetAllOpenFiles() override {
        QStringList l;
        if (F.Documents()) F.Documents()->GetAllOpenFiles(l, false, false);
        return l;
    }
    QString ActiveDocumentFile() override {
        TQvDocumentMemo* m = F.Documents() ? F.Documents()->GetMemoControl(true) : nullptr;
        return m ? m->FilePath() : QString();
    }
    bool AnyDocumentOpen() override { return F.DocumentCommands() && F.DocumentCommands()->AnyDocuments(); }
    // Returns true when the caller may go on. Without document commands there is nothing to ask
    // about, so that counts as saved.
    bool CheckProjectFilesSaved() override {
        return !F.DocumentCommands() || F.DocumentCommands()->CheckAllFileStatus(0, true, false, true, nullptr);
    }
    void RemoveDocumentTab(const QString& Path) override {
        TDocuments* d = F.Documents();
        int page = -1, group = -1;
        if (!d || !d->IsFileOpen(Path, page, group, true, false) || page < 0) return;
        if (F.DocumentCommands()) F.DocumentCommands()->RemovePage(d->GetPageControlFromIndex(group), page);
    }
    void CloseLSPServer(const QString& Name, bool Exit) override {
        if (F.OnCloseLSPServer) F.OnCloseLSPServer(Name, Exit);
    }
    bool IsClosing() override { return F.ProgramClosing(); }
    QString ProgramFileName() override { return QStringLiteral("Quillon"); }
    void Trace(const QString& Line) override { ::TraceStep(Line); }

    // Walks the six tab groups in order, or only the active one. The result follows group and tab
    // order, and the second field of each entry stays empty here.
    QList<TProjectOpenTab> OpenTabs(bool ActiveGroupOnly) override {
        QList<TProjectOpenTab> out;
        TDocuments* d = F.Documents();
        if (!d) return out;
        const int active = d->ActiveDocumentView();
        for (int g = 0; g < 6; ++g) {
            if (ActiveGroupOnly && g != active) continue;
            TPageControl* pc = d->GetPageControlFromIndex(g);
            for (int i = 0; pc && i < pc->count(); ++i) {
                TQvDocumentMemo* m = d->GetMemoControl(i, g);
                // A tab may have no editor, for instance while its file is not loaded yet; the
                // path then comes from the page itself. Tabs without a path, such as new
                // documents, are left out.
                const QString path = m ? m->FilePath() : F.DocumentCommands()->PagePath(pc->widget(i));
                if (!path.isEmpty()) out << TProjectOpenTab{path, QString()};
            }
        }
        return out;
    }
    TProjectOpenTab ActiveDocument() override { return {ActiveDocumentFile(), QString()}; }
    void OpenRemoteFiles(const QStringList& Entries) override {
        if (F.OnOpenRemoteFiles) F.OnOpenRemoteFiles(Entries);
    }
    // The user's own list wins over the built-in one, which serves both as the default of the
    // setting and as the answer when there is no settings file.
    QString BinaryExtensions() override {
        return SettingsIni ? SettingsIni->ReadString(QStringLiteral("EditorMisc"), QStringLiteral("OpenAsBinary"),
                                                     DefaultBinaryExtensions())
                           : DefaultBinaryExtensions();
    }
    QString MediaExtensions() override {
        // Every extension is followed by a space, the last one too. The two literals are joined by
        // the compiler, so without the space that ends the first of them the list would contain
        // ".avi.mkv" as one word.
        return QStringLiteral(".png .jpg .jpeg .gif .bmp .ico .tif .tiff .webp .svgz .mp3 .wav .ogg .flac .mp4 .avi "
                              ".mkv .mov .wmv .doc .docx .xls .xlsx .ppt .pptx .odt .ods .odp .pdf ");
    }
    void ReenableExternalChange() override {
        if (F.TimerPool()) F.TimerPool()->SetEnabled(TTimerPool::ExternalChange, true);
    }
    void ShowInFolder(const QString& Path) override { F.OpenInWindowsExplorer(Path); }
    QString DocumentTabMime() override { return QString::fromLatin1(TPageControl::kTabDragMime); }
    // A new command tab of the terminal panel: into the folder, then the program with each argument quoted as one
    // shell word (nothing in a name or an argument is read by the shell).
    bool RunInTerminal(const QString& Program, const QStringList& Arguments, const QString& Folder) override {
        if (!F.TerminalPanel || F.ProgramClosing()) return false;
        if (QDockWidget* d = F.DockPanel(QStringLiteral("PanelCmdPrompt")); d && F.DockManager()) {
            // A panel can count as visible for the dock manager while its widget is hidden, so
            // both are asked. raise() then brings it in front of panels tabbed with it.
            if (!F.DockManager()->PanelVisible(d) || d->isHidden()) F.DockManager()->ShowPanel(d);
            d->raise();
        }
        auto* cmd = dynamic_cast<TCmdForm*>(F.CreateCmdPromptForm(F.TerminalPanel->ElPageControlTerminalLeft, 1));
        if (!cmd) return false;
        QStringList words{TerminalText::ShellQuote(Program)};
        for (const QString& a : Arguments) words << TerminalText::ShellQuote(a);
        // One line: the program runs only when the change into its folder worked.
        QString lines = words.join(u' ') + QStringLiteral("\r\n");
        // The last two characters of the folder command are its line break; they are cut so that
        // "&&" and the program follow on the same line. The line break at the end of lines then
        // sends the whole as one command.
        if (!Folder.isEmpty()) lines.prepend(TerminalText::ChangeFolderCommand(Folder).chopped(2) + QStringLiteral(" && "));
        // Its page in front (the panel's first terminal may be made as it shows): the shell starts when it shows,
        // and the lines go out once its first prompt is there (text sent before would be lost with the start).
        const QPointer<TCmdForm> made(cmd);
        // A child of the terminal, so closing the tab before the prompt appears also ends the
        // waiting.
        auto* wait = new QTimer(cmd);
        wait->setInterval(100);
        auto tries = std::make_shared<int>(0);
        QObject::connect(wait, &QTimer::timeout, cmd, [made, wait, tries, lines] {
            if (!made) return;
            // Each tick without a prompt is counted. At 100 ms a tick, the 300th comes after about
            // 30 seconds and sends the line anyway, for a shell whose prompt is not recognised.
            // Once a prompt is there, the next tick sends at once.
            if (made->FShellPrompt.isEmpty() && ++*tries < 300) return;
            // Stopped before the text goes out, because deleteLater() takes effect only later and
            // another tick would send the command a second time.
            wait->stop();
            wait->deleteLater();
            made->SendText(lines);
        });
        wait->start();
        const QPointer<TTerminalPanel> panel(F.TerminalPanel);
        // Finds the page by its terminal and not by a remembered index, which would be wrong as
        // soon as the panel adds or moves a page.
        auto front = [made, panel] {
            if (!made || !panel) return;
            QTabWidget* pc = panel->ElPageControlTerminalLeft;
            for (int i = 0; i < pc->count(); ++i)
                if (TTerminalPanel::TerminalOf(pc, i) == made) pc->setCurrentIndex(i);
        };
        // Called now and once more from the event loop, because a terminal that the panel creates
        // while it is being shown may take the front in between.
        front();
        QTimer::singleShot(0, cmd, front);
        // Says that a terminal was made and the command is waiting for its prompt. Whether the
        // program then starts is not known here.
        return true;
    }
    void SearchInProject() override {
        // The user's setting chooses between the modal find window and the search window. Without
        // a settings file the search window is used, although the setting itself defaults to the
        // modal one.
        if (SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("SearchInWindow"), true))
            F.OpenModalFindForm(false, true);
        else
            F.OpenSearchForm(false, true, false, true, true);
    }
    void ShowDocumentsPage() override {
        if (F.ElMainPageControl && F.ElMainPageControl->count() > 1) F.ElMainPageControl->setCurrentIndex(1);
    }
    bool ChooseFiles(QStringList& Files) override {
        if (F.OnChooseProjectFiles) return F.OnChooseProjectFiles(Files);
        Files = QFileDialog::getOpenFileNames(&F);
        return !Files.isEmpty();
    }
    // The plain folder dialog has no field for masks, so Masks keeps the caller's value; only a
    // set OnChooseProjectFolder can change it.
    bool ChooseFolder(QString& Folder, QString& Masks) override {
        if (F.OnChooseProjectFolder) return F.OnChooseProjectFolder(Folder, Masks);
        return F.Helper()->SelectFolder(Folder);
    }

    // Saves the changed documents that belong to the project and leaves other changed documents as
    // they are. The list of editors may hold null entries, which are skipped.
    void SaveOpenProjectFiles() override {
        TDocuments* d = F.Documents();
        TProjectForm* form = F.FProjectForm;
        if (!d || !form || !F.DocumentCommands()) return;
        QStringList files;
        QList<TQvDocumentMemo*> memos;
        d->GetAllOpenFiles(files, true, false, &memos);
        for (TQvDocumentMemo* m : memos)
            if (m && m->Modified() && form->Manager().IsProjectFile(m->FilePath())) F.DocumentCommands()->SaveFile(m);
    }
    // Starts a new run of the message panel and comes before CommandOutput() and CommandEnded().
    // The pattern and folder of the new command are stored and the path of the previous one is
    // cleared before the first row arrives, so that new rows aren't read with old values.
    void BeginCommandOutput(const QString& ParseString, const QString& Folder) override {
        if (F.Helper()) {
            F.Helper()->FMessageParseString = ParseString;
            F.Helper()->FMessagePath.clear();
            F.Helper()->FMessageFolder = Folder;
        }
        if (F.MessageListBox) F.MessageListBox->clear();
        F.RaiseMessagePanel();
    }
    void CommandOutput(const QString& Text) override {
        if (!F.MessageListBox) return;
        F.MessageListBox->AddText(Text);
        if (F.MessageListBox->count()) F.MessageListBox->setCurrentRow(F.MessageListBox->count() - 1);
        if (TraceMode > 0) TraceMessageRows();
    }
    // Writes the closing row of a command: the exit code if it ran, otherwise the program and the
    // reason. Both texts go through one arg() call, so a "%2" inside a program's name isn't taken
    // for a placeholder.
    void CommandEnded(const QString& Program, quint32 ExitCode, bool Started, const QString& Error) override {
        if (!F.MessageListBox || !F.Helper()) return;
        if (Started)
            F.MessageListBox->addItem(F.Helper()->ReadText(QStringLiteral("Messages"), QStringLiteral("116"), QStringLiteral("Exit code:")) +
                                      u' ' + QString::number(ExitCode));
        else
            F.MessageListBox->addItem(F.Helper()->ReadText(QStringLiteral("Messages"), QStringLiteral("8803"),
                                                           QStringLiteral("%1 could not be started: %2"))
                                          .arg(Program, Error));
        F.MessageListBox->setCurrentRow(F.MessageListBox->count() - 1);
        if (TraceMode > 0) TraceMessageRows();
    }
    // Runs a command and appends its output to the message list without clearing it. Returns true
    // once the run has been started; a program that can't be started is reported later through
    // Finished.
    bool RunWithOutput(const TProjectCommand& C) override {
        if (!F.MessageListBox || F.ProgramClosing()) return false;
        // Its own row after what is listed (a build's output): the first delivery grows the last row.
        const QPointer<TMessageListBox> list(F.MessageListBox);
        // The row count before the separator marks how far the clean-up at the end may go. With 5
        // rows listed, the separator makes 6. If the program prints nothing, the empty sixth row
        // is removed again, the loop stops at 5, and the closing row follows directly.
        const int first = list->count();
        if (first > 0) list->addItem(QString());
        auto* run = new Tools::TConsoleOutputRun(C.Program, C.Arguments, C.WorkingFolder, true, &F);
        // Shared with the handler so that it lasts from one delivery to the next: the output comes
        // in arbitrary pieces, and how one piece ended matters for the start of the following one.
        auto endedByCr = std::make_shared<bool>(false);
        QObject::connect(run, &Tools::TConsoleOutputRun::Data, &F, [list, endedByCr](const QString& Text) {
            if (list) AppendToMessageList(list, Text, endedByCr.get());
        });
        QObject::connect(run, &Tools::TConsoleOutputRun::Finished, &F,
                         [this, run, list, first, program = C.Program](quint32 Code, bool Started, const QString& Error) {
                             // deleteLater() and not delete, because the object is still inside
                             // its own signal. It comes before the test of the list, so the run is
                             // freed even when the list is gone.
                             run->deleteLater();
                             if (!list) return;
                             // The final line breaks of the output open no rows.
                             while (list->count() > first && list->ItemText(list->count() - 1).isEmpty())
                                 list->RemoveRow(list->count() - 1);
                             // 127 is the number shells use for a command that was not found. With
                             // Started false the closing row shows the error text and not this
                             // number.
                             CommandEnded(program, Started ? Code : 127u, Started, Error);
                         });
        // Started only after both handlers are connected, so that neither early output nor an
        // immediate failure is missed.
        run->Start();
        return true;
    }
    // With tracing on: the message list's rows and where the first ones sit in the window, once it is laid out.
    void TraceMessageRows() {
        const QPointer<TMessageListBox> list(F.MessageListBox);
        QTimer::singleShot(300, list, [list] {
            if (!list) return;
            WriteDebugTrace(QStringLiteral("MessageList | Rows=%1").arg(list->count()));
            for (int i = 0; i < list->count() && i < 50; ++i)
                WriteDebugTrace(QStringLiteral("MessageList row %1 - %2").arg(i).arg(list->ItemText(i)) +
                                TraceRect(list->viewport(), list->ItemRect(i)));
        });
    }
    // The profile number is the position in this array: 0 is Debug, 1 Release, 2 User.
    // SetupProjectCommands() binds the entries in the same order, and the two must stay alike.
    void SetProjectProfile(int Profile) override {
        const char* items[] = {"ProjectProfilesDebug", "ProjectProfilesRelease", "ProjectProfilesUser"};
        for (int n = 0; n < 3; ++n)
            if (QAction* a = F.MenuItem(QString::fromLatin1(items[n]))) a->setChecked(n == Profile);
    }

private:
    // A plain reference: the host is usable only while the window lives. The window's parts are
    // looked up through it at each call, since many of them are created late or may be missing.
    TMainForm& F;
};

// Looks without creating: a panel that was never opened simply means no project. The update
// handlers rely on this, as they run often.
bool HasProject(const QPointer<TProjectForm>& Form) { return Form && Form->IsOpen(); }

}  // namespace

// The way to the panel for commands that need it: it is created on first use. The result can still
// be null, while the program closes or when the dock panel doesn't exist, so callers have to test
// it.
TProjectForm* TMainForm::ProjectTabForm() {
    if (!FProjectForm && !ProgramClosing()) CreateProjectForm();
    return FProjectForm;
}

// Doesn't build the form itself. CreatePanelContent() leads to the creator registered in
// SetupProjectCommands(), and that creator stores the new form in FProjectForm.
void TMainForm::CreateProjectForm() {
    if (FProjectForm || ProgramClosing()) return;
    if (DockPanel(QStringLiteral("SidePanelProject"))) CreatePanelContent(QStringLiteral("SidePanelProject"));
}

bool TMainForm::ProjectExists() const { return HasProject(FProjectForm); }

void TMainForm::ShowProjectPanel() {
    QDockWidget* p = DockPanel(QStringLiteral("SidePanelProject"));
    if (!p || !LMDDockManager1) return;
    if (!LMDDockManager1->PanelVisible(p) || p->isHidden()) LMDDockManager1->ShowPanel(p);
    if (QAction* item = MenuItem(QStringLiteral("ViewProjectPanel"))) item->setChecked(true);
}

// Opens a project and brings the rest of the window in line with it. False covers a failure as
// well as a project that is already open, so a caller can't take it as proof that no project is
// loaded.
bool TMainForm::LoadProjectFile(const QString& Path) {
    TProjectForm* form = ProjectTabForm();
    if (!form) return false;
    ShowProjectPanel();
    // Made absolute before the comparison, so that a relative path to the open project is
    // recognised as the same file. Messages still show the path as it was given.
    const QString full = QFileInfo(Path).absoluteFilePath();
    if (form->IsOpen() && form->Project().FName == full) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("179"), QStringLiteral("The project is already open!")));
        return false;
    }
    // Tested before the form is asked to load, so that a missing file leaves the project that is
    // open now untouched.
    if (!QFileInfo(full).isFile()) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")) +
                    QStringLiteral("\n") + Path);
        return false;
    }
    if (!form->LoadFile(full)) return false;
    // What follows depends on a loaded project: the commands' rules, the to-do scan and the
    // symbols panel all ask for its state. The script event and action come after them, so a
    // script finds the menus and panels already up to date.
    SetProjectMenu(true);
    // An open to-do panel scans the new project.
    if (QDockWidget* todo = DockPanel(QStringLiteral("panelProjectTodo")))
        if (auto* list = dynamic_cast<TProjectTodoForm*>(todo->widget())) list->ScanAll();
    HandDocumentSymbolsFiles();
    if (full.endsWith(QStringLiteral(".qvproj")) && FMRUProject) FMRUProject->AddFile(full);
    RaiseScriptEvent("OnProjectOpen");
    RunScriptAction(5);  // "Run when project is opened"
    // The language servers' step is left to the timer, and so runs after this method has returned.
    if (ElTimerPool1) ElTimerPool1->SetEnabled(TTimerPool::LSPProject, true);
    return true;
}

// Must be called after the project was opened or closed, not before. Loaded sets the menu entries
// directly, but the commands behind them run their own rule, which asks ProjectExists().
void TMainForm::SetProjectMenu(bool Loaded) {
    for (const char* n : {"ProjectClose", "ProjectAddActive", "ProjectAddFiles", "ProjectAddFolder", "ProjectCompile",
                          "ProjectBuild", "ProjectRun", "ProjectUser", "ProjectConfig", "ProjectProfiles",
                          // the profiles' own entries too: the sub-menu alone left them disabled
                          "ProjectProfilesDebug", "ProjectProfilesRelease", "ProjectProfilesUser"})
        if (QAction* a = MenuItem(QString::fromLatin1(n))) {
            a->setEnabled(Loaded);
        }
    // The commands behind the entries follow at once: an entry's click triggers its command, which would still
    // be disabled until the next update pass.
    for (const char* n : {"CloseProjectAction", "OpenAllFilesAction", "AddActiveToProjectAction", "AddFilesToProjectAction",
                          "AddAllOpenFilesAction", "AddFolderToProjectAction", "AddSyncFolderToProjectAction",
                          "ConvertProjectFilesAction", "ProjectCompileAction", "ProjectBuildAction", "ProjectRunAction",
                          "ProjectRunWithoutBuildAction", "ProjectCommand1Action", "ProjectCommand2Action",
                          "ProjectCommand3Action"})
        if (TQvAction* a = FindAction(QString::fromLatin1(n)); a && a->OnUpdate) a->OnUpdate();
}

void TMainForm::ProjectNewClick() {
    TProjectForm* form = ProjectTabForm();
    if (!form || !form->Manager().ProjectNew()) return;
    ShowProjectPanel();
    SetProjectMenu(true);
}

// The manager reports through closed whether the way is free for another project. If not,
// everything stays as it is. With closed set and no file chosen, only the panel is shown.
void TMainForm::ProjectOpenClick() {
    TProjectForm* form = ProjectTabForm();
    if (!form) return;
    bool closed = false;
    const QString file = form->Manager().ProjectOpenChoose(&closed);
    if (!closed) return;
    if (!file.isEmpty()) LoadProjectFile(file);
    ShowProjectPanel();
}

void TMainForm::ProjectCloseClick() {
    TProjectForm* form = ProjectTabForm();
    if (!form) return;
    // Read before closing, as the name belongs to the open project. The recent list gets its entry
    // before CloseProject() is asked, and so keeps it even when the closing is cancelled.
    const QString name = form->Project().FName;
    // Recent projects take ".qvproj" files, the extension spelt exactly so.
    if (!name.isEmpty() && name.endsWith(QStringLiteral(".qvproj"), Qt::CaseSensitive) && FMRUProject)
        FMRUProject->AddFile(name);
    RaiseScriptEvent("OnBeforeProjectClose");
    // A false result means the project stays open, and the method ends before anything is cleared.
    // An exception is swallowed and the clean-up goes on, so the panels and menus don't keep
    // showing a project that failed halfway through closing.
    try {
        if (!form->CloseProject(false)) return;
    } catch (...) {
    }
    // The to-do view, the symbols panel and the server lists come with their panels.
    if (auto* bm = FHelper ? qobject_cast<TBookmarksForm*>(FHelper->BookmarkForm()) : nullptr) bm->Clear();
    if (TDocumentSymbolsForm* symbols = DocumentSymbolsForm()) {
        symbols->Clear();
        HandDocumentSymbolsFiles();  // an open site's files stay listed
    }
    SaveLastOpenFiles();
    if (FSearchForm && FDocuments && FDocuments->IsAllTabsClosed()) FSearchForm->FindChange(false);
    // Comes after CloseProject(), because the commands' rules ask whether a project is still open.
    SetProjectMenu(false);
    ElMainPageControlChange();
    RaiseScriptEvent("OnProjectClose");
    RunScriptAction(6);  // "Run when project is closed"
}

// The exit variant of closing. The project's name is stored first, since it can't be read once the
// project is closed; with no project open, the stored name is empty. An exception here must not
// stop the program from ending.
void TMainForm::CloseProjectOnExit() {
    FProjectOnExit = ProjectExists() ? FProjectForm->Project().FName : QString();
    if (FProjectForm && FProjectForm->IsOpen()) {
        try {
            FProjectForm->CloseProject(true);
        } catch (...) {
        }
    }
}

// Searches the project's files for a whole word, ignoring case, and lists the hits. It is used by
// the tab menu to find where a file's name is mentioned. Without an open project or with an empty
// text it does nothing.
void TMainForm::FindInProject(const QString& Find) {
    if (!ProjectExists() || Find.isEmpty() || !FHelper) return;
    TMainSearch& s = FHelper->Search();
    // Every option from its default: a flag the find window left must not change a project search.
    TAdvSearchOptions o;
    o.bCase = false;
    o.bMatchWord = true;
    o.bRegular = false;
    o.bProject = true;
    o.bExtendedSearch = true;
    o.sFileTypes = QStringLiteral("*.*");
    o.sFind = Find;
    o.bListItemsFound = true;
    // The whole set of options is replaced, not merged, and the search text is set as well, before
    // the run reads both. They stay in place afterwards.
    s.AdvSearchOpt = o;
    s.SetFindText(Find);
    FHelper->AdvSearch().AdvancedSearch();
    if (TraceMode > 0) {
        // The files the run listed (its node is the newest, at the top).
        QStringList files;
        TSearchResultModel& r = FHelper->AdvSearch().Results();
        if (r.TopCount() > 0)
            for (int i = 0; i < r.Top(0)->Count(); ++i)
                if (!r.Top(0)->Child(i)->ExFile.isEmpty()) files << r.Top(0)->Child(i)->ExFile;
        TraceStep(QStringLiteral("FindInProject() - ") + Find + QStringLiteral(": ") + files.join(QStringLiteral(" | ")));
    }
}

// The manager gives the files as one string divided by "|". Empty parts are skipped, so a project
// without files yields an empty list and not a list with one empty name.
QStringList TMainForm::ProjectSearchFiles() const {
    if (!ProjectExists()) return {};
    return FProjectForm->Manager().GetProjectFiles().split(u'|', Qt::SkipEmptyParts);
}

// Keeps a small file naming the open project in step with the window. With a project it is written
// as UTF-8 with a byte order mark and a line end; without one, a file left from before is removed,
// so that it can't name a project that is no longer open.
void TMainForm::WriteProjectCrashMarker(const QString& Folder) {
    const QString file = Folder + u'/' + CrashArea::ProjectFileName();
    if (ProjectExists())
        CrashArea::WriteBytesReplacing(file, QByteArray("\xEF\xBB\xBF", 3) + (FProjectForm->Project().FName + QStringLiteral("\r\n")).toUtf8());
    else if (QFileInfo::exists(file))
        QFile::remove(file);
}

// Wires everything that concerns projects and is meant to run once, after the actions and menus
// exist. Panels are only registered here and are built when first needed. The commands, menu
// entries and tab entries are bound next, and the menu is set to its state without a project at
// the end.
void TMainForm::SetupProjectCommands() {
    if (TraceMode > 0) qApp->installEventFilter(new TDialogControlTrace(this));
    // Made before the panel creator can run, because the creator dereferences it. The form works
    // with this host for as long as it lives.
    FProjectHost = std::make_shared<TShellProjectHost>(*this);
    PanelCreators.insert(QStringLiteral("SidePanelProject"), [this](QDockWidget* Host) -> QWidget* {
        // A second request gets the existing form, so there is one project panel at most. While
        // the program closes, the answer is whatever exists, which may be null.
        if (FProjectForm || ProgramClosing()) return FProjectForm;
        auto* form = new TProjectForm(static_cast<IProjectFormHost&>(*FProjectHost), Host);
        FProjectForm = form;
        form->OnNewProject = [this] { ProjectNewClick(); };
        form->OnOpenProject = [this] { ProjectOpenClick(); };
        form->OnOpenFavorite = [this](const QString& File) {
            if (LoadProjectFile(File)) ShowProjectPanel();
        };
        form->SetCustomize(FPanelToolbarSize, menuBar()->font(), MonitorDPI());
        if (TraceMode > 0) connect(form->PopMenu, &QMenu::aboutToShow, this, [form] { TraceMenuEntries(form->PopMenu, form->PopMenu->objectName()); });
        auto* trace = new TProjectPanelTrace(form);
        // Later() is used throughout and not a direct write: several changes in a row can be
        // reported together once the panel has settled.
        form->OnViewChanged = [trace] { trace->Later(); };
        connect(form->ProjectTree, &QTreeWidget::itemExpanded, trace, [trace] { trace->Later(); });
        connect(form->ProjectTree, &QTreeWidget::currentItemChanged, trace, [trace] { trace->Later(); });
        if (TraceMode > 0)
            connect(qApp, &QApplication::focusChanged, trace, [trace, tree = form->ProjectTree](QWidget* Old, QWidget* Now) {
                if (Old == tree || Now == tree) trace->Later();
            });
        const QPointer<TMainForm> self(this);
        // Called for a fresh set of callbacks when the settings need them. Each one tests the
        // window through self, because the callbacks can be kept longer than the moment in which
        // they were made.
        form->SettingsHost = [self] {
            TProjectSettingsHost h;
            auto client = [self](const QString& Name) -> QvLsp::TLSPClient* {
                QvLsp::TLSPClient* c = self && self->FHelper ? self->FHelper->LSPGetServer(Name) : nullptr;
                // A slot can carry the name without a server behind it (a start that did not happen).
                return c && c->Id == Name && c->IsRunning() ? c : nullptr;
            };
            // A server waiting for its restart counts as running: Stop calls the restart off.
            h.ServerRunning = [self, client](const QString& Name) {
                return client(Name) != nullptr || (self && self->FHelper && self->FHelper->LSPRestartPending(Name));
            };
            h.StartServer = [self](const TLSPServerOptions& O) {
                if (!self || !self->FHelper) return;
                // The dialog's copy, for a server not yet in the project: the start and its initialize read it.
                static std::map<QString, TLSPServerOptions> started;
                // The map is static, so an entry outlives the dialog it came from. Entries are
                // overwritten but not erased, and a std::map doesn't move its elements, so the
                // address handed out below stays valid when other servers are added.
                started[O.LSPServerName] = O;
                // Set before StartLSPServer(), which looks the server's options up by name. An
                // unknown name gives null.
                self->FHelper->OnDialogLSPSetting = [](const QString& Name) -> TLSPServerOptions* {
                    const auto it = started.find(Name);
                    return it == started.end() ? nullptr : &it->second;
                };
                self->FHelper->StartLSPServer(O.LSPServerName, O.LSPServerPath, O.LSPArguments, O.LSPServerInitDir,
                                              JoinDelimitedText(O.LSPEnvironment), nullptr, O.LSPHost, O.LSPPort,
                                              O.LSPSocketServer, O.LSPSocketClient);
            };
            h.CloseServer = [self](const QString& Name) {
                if (self && self->FHelper) self->FHelper->CloseLSPServer(Name, false);
            };
            h.RenameServer = [client](const QString& Old, const QString& New) {
                // Changes the name on the running server only. The lookup above compares Id with
                // the name asked for, so without this the server would no longer be found under
                // its new name.
                if (QvLsp::TLSPClient* c = client(Old)) c->Id = New;
            };
            h.SelectFolder = [self](QString& Folder) { return self && self->FHelper && self->FHelper->SelectFolder(Folder); };
            return h;
        };
        // After a change of the servers, either all of them are restarted or the running ones just
        // receive the new options; the form says which is needed.
        form->OnServersChanged = [self](bool Restart) {
            if (!self || !self->FHelper) return;
            if (Restart) self->FHelper->LSPRestartAllServers();
            else self->FHelper->UpdateProjectLSPOptions();
        };
        form->Manager().OnCaption = [this](const QString& Caption) {
            if (QDockWidget* p = DockPanel(QStringLiteral("SidePanelProject"))) p->setWindowTitle(Caption);
        };
        return form;
    });
    PanelCreators.insert(QStringLiteral("panelProjectTodo"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TProjectTodoHost h;
        const QPointer<TMainForm> self(this);
        // No value means that there is no project panel; an empty list means that the panel is
        // there but has no files. The to-do panel can tell the two apart.
        h.ProjectFiles = [self]() -> std::optional<QStringList> {
            if (!self || !self->FProjectForm) return std::nullopt;
            return self->FProjectForm->Project().FFileList;
        };
        h.OpenAt = [self](const QString& Path, int Line, int Column) {
            if (!self || !self->Documents()) return;
            self->Documents()->OpenFile(Path);
            // The result of OpenFile() isn't used. The lookup that follows decides, and a file
            // that could not be opened, or that isn't shown in a full editor, ends here.
            int page = -1, group = -1;
            TQvDocumentMemo* m = self->Documents()->FindDocMemo(Path, page, group);
            if (!m || !m->IsFullEditor()) return;
            // The line is set before the selection, because the selection call sets the column
            // first: with the caret still on a short line, a larger column would be cut to that
            // line's length.
            if (m->CurY() != Line) m->SetCurY(Line);
            m->SetSelection2(Column, Line, Column, Line, true, true);  // scrolled as a find does
            m->setFocus();
            if (TraceMode > 0)
                WriteDebugTrace(QStringLiteral("ProjectTodo - Opened: %1 | Caret=%2,%3").arg(Path).arg(m->CurX()).arg(m->CurY()));
        };
        h.LanguageText = [self](const QString& S, const QString& K, const QString& D) { return self ? self->LanguageText(S, K, D) : D; };
        h.ReadBool = [](const QString& K, bool D) { return SettingsIni ? SettingsIni->ReadBool(QStringLiteral("ProjectTodo"), K, D) : D; };
        h.WriteBool = [](const QString& K, bool V) {
            if (SettingsIni) SettingsIni->WriteBool(QStringLiteral("ProjectTodo"), K, V);
        };
        h.Image = [self](int I) { return self ? self->ToolbarImage(I) : QIcon(); };
        h.ChooseSaveFile = [self](QString& Name) {
            Name = QFileDialog::getSaveFileName(self, QString(), QString(), QStringLiteral("CSV (*.csv)"));
            // Only a name without any extension is completed: "list" becomes "list.csv", while
            // "list.txt" stays. On Cancel Name is left empty and the result is false.
            if (!Name.isEmpty() && QFileInfo(Name).suffix().isEmpty()) Name += QStringLiteral(".csv");
            return !Name.isEmpty();
        };
        h.SaveFailed = [self](const QString& Name) {
            if (self)
                self->ShowMessage(self->LanguageText(QStringLiteral("Messages"), QStringLiteral("012"), QStringLiteral("Could not save the file!")) +
                                  QStringLiteral("\n") + Name);
        };
        // A holder filled in later. The callbacks move into the form when it is constructed, but
        // the trace needs the finished form. With tracing off the holder stays empty and
        // RowsChanged does nothing.
        auto trace = std::make_shared<QPointer<TProjectTodoTrace>>();
        h.RowsChanged = [trace] {
            if (*trace) (*trace)->Later();
        };
        // The callbacks are moved into the form, so all of them must be set above this line; h is
        // not to be used after it.
        auto* form = new TProjectTodoForm(std::move(h), Host);
        form->SetCustomize(QApplication::font());
        if (FHelper) FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
        if (TraceMode > 0) {
            *trace = new TProjectTodoTrace(form);
            connect(form->popTodo, &QMenu::aboutToShow, this, [form] { TraceMenuEntries(form->popTodo, form->popTodo->objectName()); });
            connect(form->ColumnMenu, &QMenu::aboutToShow, this, [form] { TraceMenuEntries(form->ColumnMenu, form->ColumnMenu->objectName()); });
        }
        return form;
    });
    // A saved file of the open project is scanned again by the to-do panel, when there is one.
    if (FDocCommands) {
        const QPointer<TMainForm> self(this);
        // Puts itself in front of the handler already installed: the old one is copied into the
        // capture and called first, so it isn't lost. The handler looks for the to-do panel at
        // each save and doesn't create it.
        FDocCommands->OnFilesSaved = [self, before = FDocCommands->OnFilesSaved](const QStringList& Files) {
            if (before) before(Files);
            if (!self || self->ProgramClosing() || !self->ProjectExists()) return;
            QDockWidget* dock = self->DockPanel(QStringLiteral("panelProjectTodo"));
            auto* todo = dock ? dynamic_cast<TProjectTodoForm*>(dock->widget()) : nullptr;
            if (!todo) return;
            for (const QString& f : Files)
                if (self->FProjectForm->Manager().IsProjectFile(f)) {
                    // One scan covers the whole project, so the first project file among the saved
                    // ones is enough and the rest need no look.
                    todo->ScanAll();
                    return;
                }
        };
    }
    // These callbacks let other parts ask about the project without knowing the panel. They answer
    // "no" or an empty list as long as no project is open.
    OnProjectExists = [this] { return ProjectExists(); };
    OnProjectFiles = [this] { return ProjectSearchFiles(); };
    if (FDocCommands)
        FDocCommands->IsProjectFile = [this](const QString& Path) { return ProjectExists() && FProjectForm->Manager().IsProjectFile(Path); };

    auto open = [this] { return ProjectExists(); };
    auto later = [] { return false; };
    // One row for each command: its name, what it does and when it is enabled. Most of the
    // functions test ProjectExists() again, because the enabled state is only as fresh as the last
    // update and the project may have been closed since.
    const struct {
        const char* Name;
        std::function<void()> Execute;
        std::function<bool()> Enabled;
    } bindings[] = {
        {"NewProjectAction", [this] { ProjectNewClick(); }, [] { return true; }},
        {"OpenProjectAction", [this] { ProjectOpenClick(); }, [] { return true; }},
        {"CloseProjectAction", [this] { ProjectCloseClick(); }, open},
        {"OpenAllFilesAction", [this] { if (ProjectExists()) FProjectForm->OpenAllFiles(); }, open},
        {"AddActiveToProjectAction", [this] { ShowProjectPanel(); if (ProjectExists()) FProjectForm->tbAddActiveClick(); }, open},
        {"AddFilesToProjectAction", [this] { ShowProjectPanel(); if (ProjectExists()) FProjectForm->tbProjAdd->trigger(); }, open},
        {"AddAllOpenFilesAction", [this] { if (ProjectExists()) FProjectForm->AddAllOpenFiles(false); }, open},
        {"AddFolderToProjectAction", [this] { ShowProjectPanel(); if (ProjectExists()) FProjectForm->tbProjAddFolder->trigger(); }, open},
        {"AddSyncFolderToProjectAction", [this] {
             ShowProjectPanel();
             if (ProjectExists()) FProjectForm->pmAddSyncFolderClick();
         }, open},
        {"ConvertProjectFilesAction", [this] { if (ProjectExists()) ConvertFilesActionExecute(); }, open},
        {"ProjectCompileAction", [this] { if (ProjectExists()) FProjectForm->tbProjCompileClick(); }, open},
        {"ProjectBuildAction", [this] { if (ProjectExists()) FProjectForm->tbProjBuildClick(); }, open},
        {"ProjectRunAction", [this] { if (ProjectExists()) FProjectForm->tbProjRunClick(); }, open},
        {"ProjectRunWithoutBuildAction", [this] { if (ProjectExists()) FProjectForm->mrRunNoBuildClick(); }, open},
        {"ProjectCommand1Action", [this] { if (ProjectExists()) FProjectForm->mCommandClick(1); }, open},
        {"ProjectCommand2Action", [this] { if (ProjectExists()) FProjectForm->mCommandClick(2); }, open},
        {"ProjectCommand3Action", [this] { if (ProjectExists()) FProjectForm->mCommandClick(3); }, open},
    };
    for (const auto& b : bindings) {
        TQvAction* a = FindAction(QString::fromLatin1(b.Name));
        // A command missing from the action list is skipped, and the rest of the table is still
        // bound.
        if (!a) continue;
        a->Category = QStringLiteral("Project");
        a->OnExecute = b.Execute;
        // The update handlers look at the panel without creating it.
        a->OnUpdate = [a, enabled = b.Enabled] { a->setEnabled(enabled()); };
        // The rule is applied once right away, so that the command has its proper state before the
        // first update pass.
        a->setEnabled(b.Enabled());
    }
    if (TQvAction* run = FindAction(QStringLiteral("RunLastAction"))) {
        // Repeats the last command through its own action, so a repeat goes by that action's
        // current state. Until a command has been remembered, nothing happens.
        run->OnExecute = [this] { if (FLastAction) FLastAction->trigger(); };
        // The last command's own state as its update left it: running its update here, while a menu is open,
        // would judge it without the editor's focus and switch it off in that menu.
        run->OnUpdate = [this, run] { run->setEnabled(FLastAction && FLastAction->isEnabled()); };
        run->setEnabled(false);
    }
    // Binds a menu entry to a function and returns it, or null when the menu has no such entry;
    // callers that use the result must test it. The handler hangs on triggered, which fires on a
    // user's click but not on setChecked(), so the code can move a check mark without running the
    // command.
    auto entry = [this](const char* Name, std::function<void()> Run, bool Checkable = false) {
        QAction* a = MenuItem(QString::fromLatin1(Name));
        if (!a) return a;
        a->setProperty("OwnHandler", true);
        a->setCheckable(Checkable);
        connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
        return a;
    };
    entry("ProjectConfig", [this] {
        if (ProjectExists()) FProjectForm->tbProjSettingsClick();
    });
    if (QAction* a = entry("MenuSetLSPTemplates", [this] {
            TLSPTemplateForm dialog(this);
            // The folder must be known before exec(), which returns only when the dialog has
            // closed.
            dialog.FDataFolder = GetUserDataFolder() + QStringLiteral("/Data");
            dialog.exec();
        }))
        a->setEnabled(true);
    entry("ProjectRename", [this] {
        if (ProjectExists()) FProjectForm->Manager().RenameProject();
    });
    entry("mProjectSaveAs", [this] {
        if (ProjectExists()) FProjectForm->Manager().SaveProjectAs();
    });
    entry("mProjectValidate", [this] {
        if (!ProjectExists()) return;
        // With nothing missing, a message says so and the method ends. Otherwise the files are
        // listed, and only a Yes removes them from the project.
        const QStringList missing = FProjectForm->Manager().MissingProjectFiles();
        const QString caption = LanguageText(QStringLiteral("Project"), QStringLiteral("169"), QStringLiteral("Validate project files"));
        if (missing.isEmpty()) {
            FHelper->Prompt(caption, LanguageText(QStringLiteral("Project"), QStringLiteral("170"), QStringLiteral("Every file of the project exists.")), pbOK, TPromptType::Information);
            return;
        }
        const QString text = LanguageText(QStringLiteral("Project"), QStringLiteral("171"), QStringLiteral("These files of the project do not exist. Remove them from the project?")) +
                             QStringLiteral("\n\n") + missing.join(u'\n');
        if (FHelper->Prompt(caption, text, pbYes | pbNo, TPromptType::Confirmation) == mrYes) FProjectForm->RemoveFiles(missing);
    });
    // An action group is exclusive by default, so checking one of its entries unchecks the other.
    // The same holds for the profile and add groups below.
    auto* saveGroup = new QActionGroup(this);
    QAction* rel = entry("mProjectSaveRelative", [this] {
        // Goes through ProjectTabForm(), which creates the panel if needed: this choice is a
        // general setting and can be made with no project open.
        if (TProjectForm* f = ProjectTabForm()) f->Manager().SetSaveUsingRelativePaths(true);
    }, true);
    QAction* abs = entry("mProjectSaveAbsolute", [this] {
        if (TProjectForm* f = ProjectTabForm()) f->Manager().SetSaveUsingRelativePaths(false);
    }, true);
    for (QAction* a : {rel, abs})
        if (a) {
            saveGroup->addAction(a);
            a->setEnabled(true);
        }
    // With tracing on, the entries of the two sub-menus as they show (the end-to-end tests click them).
    for (const char* sub : {"ProjectProfiles", "ProjectUser"})
        if (QMenu* m = Menu(QString::fromLatin1(sub)))
            connect(m, &QMenu::aboutToShow, this, [m] { TraceMenuEntries(m, m->objectName()); });
    auto* profileGroup = new QActionGroup(this);
    const char* profiles[] = {"ProjectProfilesDebug", "ProjectProfilesRelease", "ProjectProfilesUser"};
    for (int n = 0; n < 3; ++n)
        if (QAction* a = entry(profiles[n], [this, n] { if (ProjectExists()) FProjectForm->mpProfileClick(n); }, true)) {
            profileGroup->addAction(a);
            // Debug is checked at the start. Loading a project can move the mark through the
            // host's SetProjectProfile().
            a->setChecked(n == 0);
            // Reached only through the Profiles entry, which a project enables.
            a->setEnabled(true);
        }
    auto* addGroup = new QActionGroup(this);
    QAction* virt = entry("ProjectAddVirtual", [] {
        if (SettingsIni) SettingsIni->WriteString(QStringLiteral("Customize"), QStringLiteral("AddToSelectedInProjectTree"), QStringLiteral("1"));
    }, true);
    QAction* real = entry("ProjectAddReal", [] {
        if (SettingsIni) SettingsIni->WriteString(QStringLiteral("Customize"), QStringLiteral("AddToSelectedInProjectTree"), QStringLiteral("0"));
    }, true);
    for (QAction* a : {virt, real})
        if (a) {
            addGroup->addAction(a);
            a->setEnabled(true);
        }
    // Both entries store their choice as "1" or "0" under one key, which is read back here as a
    // boolean. Without a settings file or a stored value it is false, and the "ProjectAddReal"
    // entry gets the mark.
    const bool toSelected = SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("AddToSelectedInProjectTree"), false);
    if (virt) virt->setChecked(toSelected);
    if (real) real->setChecked(!toSelected);
    // A disabled entry can't open its sub-menu, so the two sub-menus that hold general settings
    // are enabled here regardless of a project.
    if (QMenu* sub = Menu(QStringLiteral("ProjectAddMethod"))) sub->menuAction()->setEnabled(true);
    if (QMenu* sub = Menu(QStringLiteral("mProjectSaveOptions"))) sub->menuAction()->setEnabled(true);
    if (QMenu* menu = Menu(QStringLiteral("ProjectMenu")))
        connect(menu, &QMenu::aboutToShow, this, [this] { ProjectMenuClick(); });
    if (QMenu* reopen = Menu(QStringLiteral("mruReopenProject"))) {
        reopen->menuAction()->setEnabled(true);
        connect(reopen, &QMenu::aboutToShow, this, [this] { mruReopenProjectClick(); });
    }

    // The document tab's and the tab bar's project entries.
    auto tabItem = [](QMenu* M, const char* Name) { return M ? M->findChild<QAction*>(QLatin1String(Name)) : nullptr; };
    if (QAction* a = tabItem(EditorTabPopup, "tabAddToProject"))
        connect(a, &QAction::triggered, this, [this] {
            // The menu may have been opened on a tab that isn't the active one. That tab is
            // activated first, because the command below adds the active document.
            if (FDocuments && FDocuments->FTab) ActivateMenuTab();
            if (ProjectExists()) FProjectForm->tbAddActiveClick();
        });
    if (QAction* a = tabItem(EditorTabPopup, "tabFindFilenameInProject"))
        connect(a, &QAction::triggered, this, [this] {
            if (FDocuments && FDocuments->FTab) ActivateMenuTab();
            // Asked for after the activation, so it is the clicked tab's editor. A tab without an
            // editor gives null and starts no search. The search uses the file's name without its
            // folder: "/site/css/main.css" looks for "main.css".
            TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
            if (m) FindInProject(QFileInfo(m->FilePath()).fileName());
        });
    if (QAction* a = tabItem(EditorTabBarPopup, "mbAddToProject"))
        connect(a, &QAction::triggered, this, [this] { if (ProjectExists()) FProjectForm->AddAllOpenFiles(true); });
    if (QAction* a = tabItem(EditorTabBarPopup, "mbCloseProjectFiles"))
        connect(a, &QAction::triggered, this, [this] {
            // This entry and the next call the same function with the two flags swapped: here the
            // project's files are closed, there all that don't belong to it.
            if (FDocCommands) FDocCommands->CloseAllDocumentTabsIn(FDocCommands->ActiveGroup(), ctoNone, true, false);
        });
    if (QAction* a = tabItem(EditorTabBarPopup, "mbCloseNoneProjectFiles"))
        connect(a, &QAction::triggered, this, [this] {
            if (FDocCommands) FDocCommands->CloseAllDocumentTabsIn(FDocCommands->ActiveGroup(), ctoNone, false, true);
        });
    // The active document is selected in the tree whenever it changes.
    for (int g = 0; FDocuments && g < 6; ++g)
        if (TPageControl* pc = FDocuments->GetPageControlFromIndex(g))
            connect(pc, &QTabWidget::currentChanged, this, [this] {
                // Tabs also change while the program closes its documents; the tree is left alone
                // then.
                if (!ProjectExists() || ProgramClosing()) return;
                if (TQvDocumentMemo* m = FDocuments->GetMemoControl(true)) FProjectForm->FindAndSelectFile(m->FilePath());
            });
    // Has to come last: it runs the update handlers bound above and disables the entries that make
    // sense only with a project.
    SetProjectMenu(false);
}

// Brings the menu up to date each time it opens. The path marks are read from the settings again,
// since the value can change elsewhere; relative paths are the default, with or without a settings
// file.
void TMainForm::ProjectMenuClick() {
    TraceStep(QStringLiteral("ProjectMenuClick()"));
    const bool relative = !SettingsIni || SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveProjectUsingRelativePaths"), true);
    if (QAction* a = MenuItem(QStringLiteral("mProjectSaveRelative"))) a->setChecked(relative);
    if (QAction* a = MenuItem(QStringLiteral("mProjectSaveAbsolute"))) a->setChecked(!relative);
    const bool open = ProjectExists();
    for (const char* n : {"mProjectSaveAs", "ProjectRename", "mProjectValidate"})
        if (QAction* a = MenuItem(QString::fromLatin1(n))) a->setEnabled(open);
    // Runs the commands' own rules now, so that the opening menu doesn't show the state of the
    // last update pass.
    FActionList->UpdateAll();
}
