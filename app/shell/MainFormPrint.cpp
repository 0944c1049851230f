// The main window's share of printing and the exports: its page printer, the print and preview commands with
// the tab menu's entries, File > Export and Edit > Copy special.
#include "MainForm.h"

#include "ActionList.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/PrintDocuments.h"
#include "app/documents/TabGroups.h"
#include "common/print/QvPrinter.h"

#include <QKeySequence>
#include <QMenu>
#include <QTabWidget>

// Creates the printer and gives TPrintDocuments everything it needs from the window as callbacks.
// They capture this and look the documents up at each call, so they work before a document exists
// and answer with null, false or nothing.
void TMainForm::SetupPrinting() {
    QvPrinter = new TQvPrinter(this);
    FPrintDocs = std::make_unique<TPrintDocuments>();
    TPrintDocuments& p = *FPrintDocs;
    p.Printer = QvPrinter;
    p.Settings = SettingsIni.get();
    p.Window = this;
    p.ActiveMemo = [this]() -> TQvMemo* { return FDocuments ? FDocuments->GetMemoControl(true) : nullptr; };
    p.LastFocusedMemo = [this]() -> TQvMemo* { return FDocuments ? FDocuments->GetMemoControl() : nullptr; };
    p.ActiveGroupHasTabs = [this] {
        QTabWidget* pc = FDocuments ? FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView()) : nullptr;
        return pc && pc->count() > 0;
    };
    // Without a page control the answer is 1, the index under which the project host's
    // ShowDocumentsPage() finds the documents.
    p.MainPage = [this] { return ElMainPageControl ? ElMainPageControl->currentIndex() : 1; };
    p.ShowMessage = [this](const QString& Text) { ShowMessage(Text); };
    p.ReadText = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
    p.ForEachDocument = [this](const std::function<bool(TQvMemo*)>& Visit) {
        if (!FDocuments) return;
        // Delayed tabs are loaded first, so that every document prints.
        for (int g = 0; g < 6; ++g)
            if (QTabWidget* pc = FDocuments->GetPageControlFromIndex(g))
                for (int i = 0; i < pc->count(); ++i)
                    if (auto* sheet = qobject_cast<TElTabSheet*>(pc->widget(i)); sheet && !FDocuments->GetMemoControlFromTab(sheet))
                        FDocuments->DelayLoadFile(sheet);
        // Visit returns false to stop. The flag is tested in both outer loops and breaks the inner
        // one, so one refusal ends the walk over all six groups. A page holding two editors is
        // visited twice, once for each.
        bool go = true;
        for (int g = 0; g < 6 && go; ++g) {
            QTabWidget* pc = FDocuments->GetPageControlFromIndex(g);
            if (!pc) continue;
            // The group's current tab is remembered because a visit may bring another one to the
            // front. It is put back after the group even when the walk was stopped in it.
            const int active = pc->currentIndex();
            for (int i = 0; i < pc->count() && go; ++i)
                for (TQvMemo* m : pc->widget(i)->findChildren<TQvMemo*>())
                    if (!(go = Visit(m))) break;
            if (pc->currentIndex() != active) pc->setCurrentIndex(active);
        }
    };
    // "Print to PDF": the program-wide save dialog, without the encoding list.
    p.AskPdfFileName = [this](QString& Name, QWidget* Owner) {
        // The dialog is shared by the whole program, so its filter and default extension are
        // saved, replaced for this one question and restored on both OK and Cancel. Name changes
        // only on OK.
        TOpenSaveDialog& dlg = OpenSaveDialog();
        const QString filter = dlg.Filter, ext = dlg.DefaultExt();
        dlg.FileName = Name;
        dlg.Filter = QStringLiteral("PDF (*.pdf)|*.pdf");
        dlg.SetDefaultExt(QStringLiteral("pdf"));
        const bool ok = dlg.ExecuteSave(Owner ? Owner : this, false);
        if (ok) Name = dlg.FileName;
        dlg.Filter = filter;
        dlg.SetDefaultExt(ext);
        return ok;
    };
    // Binds one command, adding it to the list when it is not there yet. TabItem is kept as a bare
    // pointer by the update handler, so it must be a string literal or otherwise outlive the
    // action.
    auto bindAction = [this](const char* Name, const char* Caption, std::function<void()> Run,
                             std::function<bool()> Enabled, const char* TabItem = nullptr) {
        TQvAction* a = FActionList->Find(QString::fromLatin1(Name));
        if (!a) a = FActionList->Add(QString::fromLatin1(Name), QStringLiteral("File"), QString::fromUtf8(Caption), QKeySequence(), {});
        a->OnExecute = std::move(Run);
        // The rule is evaluated once and applied to the command and its tab menu entry, so the two
        // can't disagree. While the program closes the rule itself isn't called.
        a->OnUpdate = [this, a, Enabled = std::move(Enabled), TabItem] {
            const bool on = !ProgramClosing() && Enabled();
            a->setEnabled(on);
            if (TabItem && EditorTabPopup)
                if (QAction* t = EditorTabPopup->findChild<QAction*>(QLatin1String(TabItem))) t->setEnabled(on);
        };
        a->setEnabled(true);
    };
    bindAction("PrintAction", "Print", [this] { FPrintDocs->FilePrintClick(); }, [this] { return FPrintDocs->PrintActionEnabled(); },
               "tabPrint");
    bindAction("PrintPreviewAction", "Print preview", [this] { FPrintDocs->FilePrintPreviewClick(); },
               [this] { return FPrintDocs->PrintPreviewActionEnabled(); }, "tabPrintPreview");
    // The three exports share this rule; they differ only in the format number handed to
    // ExportDocument(): 0 for RTF, 1 for Html with syntax, 2 for plain Html.
    auto hasEditor = [this] { return FDocuments && FDocuments->GetMemoControl(true) != nullptr; };
    bindAction("SaveAsRTFAction", "As RTF", [this] { FDocCommands->ExportDocument(0); }, hasEditor);
    bindAction("SaveAsHtmlAction2", "As Html (Syntax)...", [this] { FDocCommands->ExportDocument(1); }, hasEditor);
    bindAction("SaveAsHtmlAction", "As Html", [this] { FDocCommands->ExportDocument(2); }, hasEditor);
}

void TMainForm::BindPrintMenus() {
    // The tab menu's entries run the commands on the tab the menu was opened on; they are enabled by the
    // commands' own rule when the menu opens (the actions' idle update may not have run since the tab came).
    if (EditorTabPopup && !EditorTabPopup->property("qvPrintBound").toBool()) {
        // The mark on the menu keeps a repeated call from connecting the handler twice. The
        // entries below carry a mark of their own, so one that is added later can still be bound
        // by a later call.
        EditorTabPopup->setProperty("qvPrintBound", true);
        connect(EditorTabPopup, &QMenu::aboutToShow, this, [this] {
            for (const char* action : {"PrintAction", "PrintPreviewAction"})
                if (TQvAction* a = FActionList->Find(QString::fromLatin1(action)); a && a->OnUpdate) a->OnUpdate();
        });
    }
    if (EditorTabPopup)
        for (const auto& [item, action] : {std::pair{"tabPrint", "PrintAction"}, std::pair{"tabPrintPreview", "PrintPreviewAction"}})
            if (QAction* t = EditorTabPopup->findChild<QAction*>(QLatin1String(item)); t && !t->property("qvBuilt").toBool()) {
                t->setProperty("qvBuilt", true);
                const QString name = QString::fromLatin1(action);
                connect(t, &QAction::triggered, this, [this, name] {
                    // If the clicked tab can't be brought to the front, nothing runs; otherwise
                    // the command would print whichever document was active.
                    if (!ActivateMenuTab()) return;
                    if (TQvAction* a = FActionList->Find(name)) {
                        // The rule is run again because the active tab may just have changed, and
                        // the state worked out for the previous one would decide whether this one
                        // prints.
                        if (a->OnUpdate) a->OnUpdate();
                        if (a->isEnabled()) a->trigger();
                    }
                });
            }
    // Edit > Copy special: the active editor's rich copies; the Copy rule enables them.
    const std::pair<const char*, void (TQvMemo::*)()> copies[] = {{"mEditHtml", &TQvMemo::CopyHTMLToClipboard},
                                                                  {"mEditHtmlBW", &TQvMemo::CopyHTMLToClipboardBW},
                                                                  {"mEditRTF", &TQvMemo::CopyRTFToClipboard}};
    for (const auto& [name, copy] : copies)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setProperty("OwnHandler", true);
            // The member pointer is copied under its own name because C++17 does not let a lambda
            // capture a structured binding directly. The editor is looked up at the click.
            connect(item, &QAction::triggered, this, [this, copy = copy] {
                if (TQvMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr) (m->*copy)();
            });
        }
}
