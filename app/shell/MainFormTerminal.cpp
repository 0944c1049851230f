// The terminal tabs' ties to the window: their maker, what they ask of the program (TerminalEnvironment), and
// the "Current document folder" items that follow the document tabs.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "MessagePanel.h"
#include "Trace.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/projects/ProjectForm.h"
#include "app/terminal/CmdForm.h"
#include "app/terminal/TerminalEnvironment.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabWidget>

// Gives the terminal tabs a set of callbacks for what they need from the main window, and passes
// the state of the open documents back to them. The first method fills the shared
// TerminalEnvironment() and installs the factory for terminal widgets; the second reads the same
// environment and walks both tab groups. Callbacks that use the window hold a QPointer, which
// turns null when the window is destroyed, so a late call finds no dangling pointer.
void TMainForm::SetupTerminals() {
    if (!TerminalPanel) return;
    const QPointer<TMainForm> self(this);
    TTerminalEnvironment& env = TerminalEnvironment();
    env.ActiveDocumentPath = [self]() -> QString {
        if (!self || !self->FDocuments) return QString();
        TQvDocumentMemo* m = self->FDocuments->GetMemoControl(true);
        // A path that is not absolute counts as no path: a document called "new.html" yields an
        // empty string, as does the lack of an active memo.
        return m && QFileInfo(m->FilePath()).isAbsolute() ? m->FilePath() : QString();
    };
    env.AnyDocumentOpen = [self] {
        if (!self || !self->FDocuments) return false;
        // The page controls 0 to 5 are asked in turn, and the first one with a page ends the
        // search.
        for (int g = 0; g < 6; ++g)
            if (self->FDocuments->GetPageCount(self->FDocuments->GetPageControlFromIndex(g)) > 0) return true;
        return false;
    };
    env.ProjectDefaultFolder = [self]() -> QString {
        // Only the panel that exists: asking never creates it.
        return self && self->FProjectForm ? self->FProjectForm->Project().FDefaultPath : QString();
    };
    env.OpenDocument = [self](const QString& Path) {
        if (self && self->FDocuments) self->FDocuments->OpenFile(Path);
    };
    env.ToolbarImage = [self](int Index) { return self ? self->ToolbarImage(Index) : QIcon(); };
    env.PanelToolbarSize = [self] { return self ? self->FPanelToolbarSize : 24; };
    env.SelectFolder = [self](QString& Folder) { return self && self->FHelper && self->FHelper->SelectFolder(Folder); };
    env.AskYesNo = [self](const QString& Text) {
        return QMessageBox::question(self, QString(), Text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    env.ShowMessage = [self](const QString& Text) { if (self) self->ShowMessage(Text); };
    env.Trace = [](const QString& Text) {
        if (TraceMode > 0) WriteDebugTrace(Text);
    };
    TerminalPanel->OnCreateTerminal = [](TTerminalWidget::TTerminalType Type, QWidget* Page) -> TTerminalWidget* {
        return new TCmdForm(Type, Page);
    };
}

void TMainFormHelper::UpdateTerminalActions() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || ::ProgramClosing || ClosingFlag || !form->TerminalPanel) return;
    QDockWidget* dock = form->DockPanel(QStringLiteral("PanelCmdPrompt"));
    // A hidden panel is passed over, so its items keep their former state until this runs again
    // with the panel shown.
    if (!dock || dock->isHidden()) return;
    const TTerminalEnvironment& env = TerminalEnvironment();
    // Without a callback, as before SetupTerminals has run, no document counts as open. The
    // question is put once, so both sides get the same answer.
    const bool any = env.AnyDocumentOpen ? env.AnyDocumentOpen() : false;
    for (QTabWidget* pc : {form->TerminalPanel->ElPageControlTerminalLeft, form->TerminalPanel->ElPageControlTerminalRight})
        for (int i = 0; i < pc->count(); ++i)
            if (auto* t = qobject_cast<TCmdForm*>(TTerminalPanel::TerminalOf(pc, i))) t->UpdateCurrentDocumentItem(any);
}
