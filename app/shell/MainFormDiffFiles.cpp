// Difference files written from a comparison and applied to a document, the compare report (HTML or printed) and
// the external compare program: the main window's commands over app/documents' DiffFiles, CompareReports and
// ExternalCompare, with their enabling rules and menu entries.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/dialogs/DiffReportForm.h"
#include "app/dialogs/InputForm.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/DiffFiles.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/ExternalCompare.h"
#include "app/documents/TabGroups.h"
#include "app/shell/DataFolder.h"
#include "common/MemIni.h"
#include "common/print/QvPrinter.h"
#include "platform/CaptureOutput.h"
#include "platform/Exception.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QSaveFile>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Gives date and time in the default locale's short forms, joined by a comma. Both reports take
// the finished string, so they carry the same form of time stamp.
QString NowText()
{
    const QLocale locale;
    return locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(QTime::currentTime(), QLocale::ShortFormat);
}

// QSaveFile collects the bytes in a temporary file and puts it in place only on commit, so an
// existing file keeps its old content when anything goes wrong before that. Callers need no result
// check: a normal return means the whole file is written.
void WriteFileOrThrow(const QString& FileName, const QByteArray& Bytes)
{
    QSaveFile f(FileName);
    // The three steps stop at the first failure, so the error text belongs to the step that
    // failed. A short write counts as a failure too, and leaving without commit discards the
    // temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

}  // namespace

namespace {

// The buttons' places on the screen once a dialog shows (the end-to-end tests click them).
void TraceButtons(QWidget* Dialog, const QString& Name, QList<QPair<QString, QWidget*>> Buttons)
{
    if (TraceMode <= 0) return;
    // The dialog is the timer's context object: if it is destroyed within the 300 ms, the lambda
    // never runs and the widget pointers are not touched. Name and list are captured by value
    // because the caller's temporaries are gone by then.
    QTimer::singleShot(300, Dialog, [Name, Buttons] {
        QString line = Name;
        for (const auto& [label, w] : Buttons) {
            // Screen coordinates of the centre. A button of 80 by 24 pixels has its centre at
            // 39,11; with its corner at 200,300 on the screen the entry reads "Yes=239,311".
            const QPoint c = w->mapToGlobal(w->rect().center());
            line += QStringLiteral(" | %1=%2,%3").arg(label).arg(c.x()).arg(c.y());
        }
        WriteDebugTrace(line, false);
    });
}

}  // namespace

// Ties each named action to a command and an enabling rule, then wires the tab menu. A name
// FindAction doesn't know is skipped. Meant to run once: connecting the menu entries again would
// run the command twice for each click.
void TMainForm::SetupDiffFiles()
{
    // For commands that need a running text comparison: saving a difference file and the report.
    auto comparing = [this] {
        TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
        return m && m->TextDiffMode();
    };
    // The opposite case: a patch is applied to an ordinary document, so comparison mode rules it
    // out. The page test counts only when there is a main page control.
    auto importable = [this] {
        if (ProgramClosing() || !FDocuments || (ElMainPageControl && ElMainPageControl->currentWidget() != FEditorPage))
            return false;
        TQvDocumentMemo* m = FDocuments->GetMemoControl(true);
        return m && !m->TextDiffMode();
    };
    // The setting is read each time the rule is asked, so entering or clearing the program path
    // takes effect without binding the actions again. The first main page never allows the
    // command.
    auto external = [this] {
        if (ProgramClosing() || !FDocuments || !SettingsIni) return false;
        if (SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("Compare"), QString()).isEmpty()) return false;
        if (ElMainPageControl && ElMainPageControl->currentIndex() == 0) return false;
        return FDocuments->GetMemoControl(true) != nullptr;
    };
    const struct {
        const char* Name;
        std::function<void()> Execute;
        std::function<bool()> Enabled;
    } bindings[] = {
        {"SaveDiffFileAction", [this] { ToolsSaveDiffFileClick(); }, comparing},
        {"SaveUnixDiffFileAction", [this] { ToolsSaveUnixDiffFileClick(); }, comparing},
        {"ImportDiffFileAction", [this] { ImportDiffFile(); }, importable},
        {"ImportUnixDiffFileAction", [this] { ImportUnixDiffFile(); }, importable},
        {"CompareReportAction", [this] { CompareReportActionExecute(); }, comparing},
        {"ExternalCompareWithFileAction", [this] { RunCompareTool(false, false, false); }, external},
        {"ExternalCompareWithSavedAction", [this] { RunCompareTool(true, false, false); }, external},
    };
    for (const auto& b : bindings) {
        TQvAction* a = FindAction(QString::fromLatin1(b.Name));
        if (!a) continue;
        a->Category = QStringLiteral("Tools");
        a->OnExecute = b.Execute;
        // The rule is copied into the closure because the bindings array ends with this function.
        a->OnUpdate = [a, enabled = b.Enabled] { a->setEnabled(enabled()); };
        a->setEnabled(true);
    }
    // The tab menu's external compare entries work on the tab the menu was opened on.
    if (EditorTabPopup) {
        const struct {
            const char* Name;
            bool Saved, Right, Open;
        } tabItems[] = {{"mTabCompareWithFile", false, false, false},
                        {"mTabCompareWithSaved", true, false, false},
                        {"mTabCompareRight", false, true, false},
                        {"mTabCompareWithOpen", false, false, true}};
        for (const auto& t : tabItems)
            for (QAction* item : EditorTabPopup->findChildren<QAction*>(QLatin1String(t.Name))) {
                item->setEnabled(true);
                // The entry is captured by value, since tabItems is local and the click comes long
                // after it is gone.
                connect(item, &QAction::triggered, this, [this, t] {
                    // The order matters: RunCompareTool works on the active document, so the
                    // menu's tab has to be activated first. If that fails nothing is compared.
                    if (ActivateMenuTab()) RunCompareTool(t.Saved, t.Right, t.Open);
                });
            }
    }
}

// ---- difference files

void TMainForm::ToolsSaveDiffFileClick() { SaveDiffFile(false); }
void TMainForm::ToolsSaveUnixDiffFileClick() { SaveDiffFile(true); }

// Takes the difference text from the right-hand memo, in normal or unified form by the flag, and
// writes it only after a file name is chosen. Cancelling leaves the disk untouched.
void TMainForm::SaveDiffFile(bool Unix)
{
    TQvMemo* right = FMemoDiffRight;
    if (!right) return;
    // The normal diff holds the remark after a last line without a break itself.
    const QString text = right->GetDiffLines(Unix);
    // The file is encoded like the right-hand document, with its code page and byte order mark.
    // Without a line store no mark is written.
    const int codePage = right->CodePage();
    const bool bom = right->Lines() && right->Lines()->UseBOM();
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    dlg.Filter = QStringLiteral("All|*.*|Text|*.txt");
    dlg.SetDefaultExt(QStringLiteral("txt"));
    if (!dlg.ExecuteSave(this, false) || dlg.FileName.isEmpty()) return;
    // The normal diff keeps its breaks (LF, and the CR LF of a CR LF document's lines), as diff(1) writes them.
    WriteFileOrThrow(dlg.FileName, DiffFiles::EncodeLines(text, codePage, bom, Unix));
}

void TMainForm::ImportDiffFile() { ImportDiffFileOf(false); }
void TMainForm::ImportUnixDiffFile() { ImportDiffFileOf(true); }

// Runs in three stages: read the file into lines, parse them into blocks, apply the blocks to the
// active memo. Everything the last stage asks of the user goes through the hooks, so DiffFiles
// needs no knowledge of the main window.
void TMainForm::ImportDiffFileOf(bool Unix)
{
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (!memo) return;
    // One form serves all questions of the import. It is declared before the hooks because Ask
    // keeps a reference to it.
    TInputForm form(this);
    form.SetMemo(memo);
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    dlg.Filter = QStringLiteral("All|*.*|Text|*.txt");
    dlg.SetDefaultExt(QStringLiteral("txt"));
    if (!dlg.ExecuteOpen(this, false, false, false) || dlg.FileName.isEmpty()) return;
    QFile file(dlg.FileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const QStringList lines = DiffFiles::ReadLines(file.readAll());
    file.close();
    // The menu command decides the parser; the file's content is not examined to guess its format.
    const QList<DiffFiles::TBlock> blocks = Unix ? DiffFiles::ParseUnixFormat(lines) : DiffFiles::ParseOwnFormat(lines);
    DiffFiles::TApplyHooks hooks;
    hooks.Message = [this](const QString& Key) { return FHelper->ReadText(QStringLiteral("Messages"), Key, QString()); };
    // Lets painting and timers go on during a long import, but holds back keys and clicks so the
    // user can't edit the document between two blocks.
    hooks.ProcessMessages = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hooks.Ask = [this, &form](const QString& Caption, const QString& Label, QString& Text) {
        form.setWindowTitle(Caption);
        form.InputText->setText(Label);
        // The edit box works with LF alone, so the breaks are converted on the way in and back on
        // the way out: "a\r\nb" is shown as "a\nb" and returned as "a\r\nb". The copy keeps the
        // caller's text unchanged until the answer is there.
        form.InputMemo->setPlainText(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        TraceButtons(&form, QStringLiteral("Diff import form"),
                     {qMakePair(QStringLiteral("Yes"), static_cast<QWidget*>(form.btnYes)), qMakePair(QStringLiteral("No"), static_cast<QWidget*>(form.btnNo))});
        // A handler, when set, replaces the modal dialog and its return value is the answer. The
        // edited text goes back to the caller whatever the answer is.
        const int answer = OnExecInputForm ? OnExecInputForm(form) : form.exec();
        QString edited = form.InputMemo->toPlainText();
        Text = edited.replace(u'\n', QStringLiteral("\r\n"));
        return answer;
    };
    hooks.Confirm = [this](const QString& Caption, const QString& Text) {
        return FHelper->Prompt(Caption, Text, pbYes | pbNo | pbYesToAll | pbCancel, TPromptType::Confirmation);
    };
    DiffFiles::Apply(*memo, blocks, hooks);
}

// ---- compare reports

void TMainForm::CompareReportActionExecute()
{
    // The form is built on the printer's device, so without a printer object there is no HTML
    // report either.
    if (!QvPrinter) return;
    TDiffReportForm form(QvPrinter->Device(), this);
    TraceButtons(&form, QStringLiteral("Diff report form"),
                 {qMakePair(QStringLiteral("HTML"), static_cast<QWidget*>(form.rbHTML)), qMakePair(QStringLiteral("Preview"), static_cast<QWidget*>(form.btnPreview))});
    const int result = ExecDialog(form);
    if (result == 2) return;
    // Falls through to the full layout when neither of the two narrower choices is checked.
    const TDiffReportLayout layout = form.rbIncludeDiff->isChecked() ? drlDiff : form.rbIncludeSame->isChecked() ? drlSame : drlAll;
    const bool syntax = form.cbSyntax->isChecked(), wrap = form.cbWrap->isChecked(), numbers = form.cbLineNumbers->isChecked();
    const QString title = form.txtTitle->text();
    // Only two results go on: 1 saves or prints, 101 opens the HTML page or previews the print.
    // The same flag, result == 101, therefore means Open for one report and Preview for the other.
    if (result != 1 && result != 101) return;
    if (form.rbPrinter->isChecked()) PrintTextDiffReport(result == 101, layout, syntax, wrap, numbers, title);
    else if (form.rbHTML->isChecked()) HTMLTextDiffReport(result == 101, layout, syntax, wrap, numbers, title);
}

// The page is built completely in memory first; Open only decides whether it goes to the temporary
// folder and a viewer or to a file the user picks.
void TMainForm::HTMLTextDiffReport(bool Open, TDiffReportLayout Layout, bool Syntax, bool Wrap, bool LineNumbers,
                                   const QString& Title)
{
    TQvMemo *left = FMemoDiffLeft, *right = FMemoDiffRight;
    if (!left || !right) return;
    QByteArray page;
    {
        // Qt stacks override cursors, so this call needs exactly one matching restore, made before
        // the save dialog can appear.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TDiffStats stats = FTextDiff.DiffStats();
        const TDiffReportOptions options{Layout, Syntax, Wrap, LineNumbers, Title};
        page = CompareReports::HTMLPage(*left, *right, {stats.adds, stats.deletes, stats.modifies}, options,
                                          [this](const QString& Key, const QString& Default) {
                                              return FHelper->ReadText(QStringLiteral("Print"), Key, Default);
                                          },
                                          NowText());
        QApplication::restoreOverrideCursor();
    }
    if (Open) {
        // The name is fixed, so each opened report replaces the one before. The folder is created
        // if needed; should that fail, the write below throws.
        const QString folder = FHelper->GetTempDir();
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("report.html"));
        WriteFileOrThrow(file, page);
        // Reached only when the file is complete, since a failed write leaves by exception. The
        // desktop picks the program for HTML.
        StartDetached(QStringLiteral("xdg-open"), {file}, folder);
        return;
    }
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    dlg.Filter = QStringLiteral("HTML|*.htm;*.html|All|*.*");
    dlg.SetDefaultExt(QStringLiteral("html"));
    if (!dlg.ExecuteSave(this, false) || dlg.FileName.isEmpty()) return;
    WriteFileOrThrow(dlg.FileName, page);
}

void TMainForm::PrintTextDiffReport(bool Preview, TDiffReportLayout Layout, bool Syntax, bool Wrap, bool LineNumbers,
                                    const QString& Title)
{
    TQvMemo *left = FMemoDiffLeft, *right = FMemoDiffRight;
    if (!left || !right || !FPrintDocs) return;
    const TDiffStats stats = FTextDiff.DiffStats();
    // Set anew before each run, so a changed setting applies to the next print. A missing key
    // counts as true, missing settings as false.
    FPrintDocs->FAutoAdjustPrintFontSize = SettingsIni && SettingsIni->ReadBool(QStringLiteral("Printer"), QStringLiteral("AutoAdjustFontSize"), true);
    FLastDiffReportPages = CompareReports::PrintTextDiffReport(*FPrintDocs, *left, *right, {stats.adds, stats.deletes, stats.modifies},
                                                               {Layout, Syntax, Wrap, LineNumbers, Title}, Preview, NowText());
}

// ---- the external compare program

void TMainForm::RunCompareTool(bool Saved, bool Right, bool Open)
{
    if (!FDocuments || !SettingsIni) return;
    // This object holds the steps of the comparison; the main window only fills in values and
    // callbacks. They capture this and are used during the call at the end.
    TExternalCompare c;
    c.Program = SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("Compare"), QString());
    c.ProgramFolder = QCoreApplication::applicationDirPath();
    c.TempDir = FHelper->GetTempDir();
    // Looked up at each call instead of stored, so it follows a change of the active document.
    c.ActiveMemo = [this] { return FDocuments->GetMemoControl(true); };
    c.PartnerMemo = [this]() -> TQvDocumentMemo* {
        const int active = FDocuments->ActiveDocumentView();
        // The partner is the active page of a neighbouring group. View 4 looks to the next group,
        // view 5 and above to the previous one. No group, or one without an active page, gives
        // null.
        TPageControl* pc = active >= 5 ? FDocuments->GetPrevPageControlFrom(active) : FDocuments->GetNextPageControlFrom(active);
        if (!pc || pc->PageCount() == 0 || pc->ActivePageIndex() < 0) return nullptr;
        return FDocuments->GetMemoControl(pc->ActivePageIndex(), pc->Tag());
    };
    c.ChooseOpenMemo = [this]() -> TQvDocumentMemo* {
        // The view is noted before the list is shown, so the picked index is resolved in the group
        // that was active then. With three pages 0 to 2 are accepted; a negative pick gives null.
        const int active = FDocuments->ActiveDocumentView();
        const int picked = ShowEditorTabList(QString());
        TPageControl* pc = FDocuments->GetPageControlFromIndex(active);
        if (!pc || picked < 0 || picked >= pc->PageCount()) return nullptr;
        return FDocuments->GetMemoControl(picked, active);
    };
    // An empty name stands for a cancelled choice. A handler, when set, answers in place of the
    // dialog.
    c.ChooseFile = [this] {
        if (OnChooseOpenFile) return OnChooseOpenFile(QString());
        TOpenSaveDialog& dlg = OpenSaveDialog();
        dlg.Init();
        dlg.InitialDir.clear();
        return dlg.ExecuteOpen(this, false, false, false) ? dlg.FileName : QString();
    };
    c.SaveCurrent = [this](TQvMemo* Memo) { return FDocCommands && FDocCommands->FileSaveCurrent(Memo); };
    c.MessageText = [this](const QString& Key, const QString& Default) {
        return FHelper->ReadText(QStringLiteral("Messages"), Key, Default);
    };
    c.Message = [this](const QString& Caption, const QString& Text) {
        FHelper->Prompt(Caption, Text, pbOK, TPromptType::Confirmation);
    };
    // Throws instead of returning, so the step that reports the error does not continue after it.
    c.ShowError = [](const QString& Path) {
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(Path));
    };
    c.ExternalChangeTimer = [this](bool Enabled) {
        if (ElTimerPool1) ElTimerPool1->SetEnabled(TTimerPool::ExternalChange, Enabled);
    };
    c.Start = [this](const QString& Program, const QStringList& Arguments) {
        if (OnStartDetached) return OnStartDetached(Program, Arguments, QString());
        std::uint32_t code = 0;
        // The exit code stays in the local variable, so the true below says that the call came
        // back, not how the program ended.
        RunCaptureOutput(Program, Arguments, QString(), code, false, false, true);
        return true;
    };
    c.RunCompareTool(Saved, Right, Open);
}
