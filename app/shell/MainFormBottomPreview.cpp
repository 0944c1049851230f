// The bottom preview panel: what it shows of the active document (the page itself, a copy of unsaved text, the
// Markdown page, the style sheet's pages, the blank page) and when it refreshes (the document's analysis while
// "Auto" is on, a switch of documents, the toolbar).
#include "MainForm.h"
#include "MainFormHelper.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/PasswordDocument.h"
#include "app/shell/DataFolder.h"
#include "app/web/BottomPreview.h"
#include "app/web/ChromePreview.h"
#include "app/web/CssPreview.h"
#include "app/web/LocalMappings.h"
#include "app/web/MarkdownPage.h"
#include "app/web/PreviewFiles.h"
#include "app/web/WebExtensions.h"
#include "common/MemIni.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <utility>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>

namespace {
// The rows the editor's fold data marks as rule heads. False while the analysis has marked none yet or a fold pass
// is still due (the marks may not fit the text then): the caller scans the text instead.
bool CssRuleHeadRows(TQvMemo* Memo, QStringList& Rows, QList<int>& Heads)
{
    Rows.clear();
    Heads.clear();
    if (!Memo->FoldingOn() || Memo->UpdateFolding() || Memo->UpdateSyntax()) return false;
    const TQvMemoStrings& st = *Memo->Lines();
    for (int i = 0; i < int(st.Count()); ++i) {
        Rows << st.Get(i);
        if (st.RowFlag(i, abNodeHead) && st.RowFoldFields(i).NodeTopIdNr >= 0) Heads << i;
    }
    return !Heads.isEmpty();
}
}  // namespace

TBottomPreviewPanel* TMainForm::BottomPreviewPanel() const
{
    QDockWidget* d = DockPanel(QStringLiteral("BottomPanelPreview"));
    return d ? qobject_cast<TBottomPreviewPanel*>(d->widget()) : nullptr;
}

bool TMainForm::BottomPreviewOnScreen() const
{
    QDockWidget* d = DockPanel(QStringLiteral("BottomPanelPreview"));
    return d && d->isVisible() && FBottomPreviewShown && BottomPreviewPanel();
}

QString TMainForm::BottomPreviewPageFor(TQvMemo* Memo)
{
    const QString path = Memo->FilePath();
    auto* doc = qobject_cast<TQvDocumentMemo*>(Memo);
    if (doc && (!doc->FKey.isEmpty() || !PasswordDocument::DocumentKey(doc).isEmpty())) return QStringLiteral("about:blank");
    const QFileInfo fi(path);
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix().toLower();
    const QString temp = GetUserDataFolder() + QStringLiteral("/temp");
    QDir().mkpath(temp);
    if (ext == u".css") {
        TBottomPreviewPanel* panel = BottomPreviewPanel();
        const QString sheet = Memo->MemoText();
        QString page;
        if (!panel || panel->cboFile->currentIndex() <= 0) {
            // The sample link leads nowhere unless the settings name a page.
            TCssSelectorSampler sampler(SettingsIni ? SettingsIni->ReadString(QStringLiteral("Preview"), QStringLiteral("CssAnchorAddress"),
                                                                              QStringLiteral("#"))
                                                    : QStringLiteral("#"));
            QStringList rows;
            QList<int> heads;
            const QStringList selectors =
                CssRuleHeadRows(Memo, rows, heads) ? CssRuleSelectorsAt(rows, heads) : CssRuleSelectors(sheet);
            page = sampler.SelectorPage(sheet, fi.absolutePath(), selectors);
        } else {
            QFile f(panel->cboFile->currentText());
            const QString sample = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
            page = CssSamplePage(sample, sheet, fi.absolutePath());
        }
        const QString file = LocalMappings::PreviewCopyName(temp, QStringLiteral("file.htm"), FPreviewCopies)
                                 .replace(QStringLiteral("_qvtemp_"), QStringLiteral("_qvtemp"));
        if (!MarkdownPage::WritePreviewFile(file, page.toUtf8())) return QStringLiteral("about:blank");
        FPreviewCopies.insert(file);
        return file;
    }
    if (FMarkdownExtensions.contains(ext + u';') && !ext.isEmpty()) {
        BottomPreviewMarkdownLater(Memo);
        return QString();
    }
    if (!(ext.isEmpty() || WebExtensionList().contains(ext) || FPreviewExtensions.contains(ext + u';')))
        return QStringLiteral("about:blank");
    QString page = fi.absoluteFilePath();
    if (Memo->Modified() || !fi.isFile()) {
        // A copy of the unsaved text beside the file ("_qvtempfile" + extension), never over a user's file.
        const QString folder = fi.isFile() || QFileInfo(fi.absolutePath()).isDir() ? fi.absolutePath() : temp;
        QString copy = QDir(folder).filePath(QStringLiteral("_qvtempfile") + ext);
        for (int n = 2; QFileInfo::exists(copy) && !FPreviewCopies.contains(copy); ++n)
            copy = QDir(folder).filePath(QStringLiteral("_qvtempfile%1").arg(n) + ext);
        if (!WritePreviewCopy(Memo, copy)) return QStringLiteral("about:blank");
        page = copy;
    }
    page = PreviewAsHTML(page);
    QStringList mappings;
    GetMappings(mappings);
    QString mapped;
    if (LocalMappings::Apply(page, mappings, true, mapped)) return mapped;
    return page;
}

bool TMainForm::BottomPreviewFollowsTyping(TQvMemo* Memo) const
{
    if (Memo->IsHtml()) return true;
    if (const TQvCustomMemoStyles* syn = Memo->SyntaxStyles())
        for (const char* name : {"css", "sass", "less", "Markdown"})
            if (syn->SyntaxName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return LocalMappings::PreviewKind(Memo->FilePath(), FMarkdownExtensions, QString()) == LocalMappings::pkMarkdown;
}

void TMainForm::BottomPreviewUpdateFile()
{
    if (ProgramClosing()) return;
    TBottomPreviewPanel* panel = BottomPreviewPanel();
    if (!BottomPreviewOnScreen()) return;
    auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true)) : nullptr;
    const QString previous = FBottomPreviewHomePath;
    ++FMarkdownRuns;  // an answer still on its way is for an older request
    const QString page = memo ? BottomPreviewPageFor(memo) : QStringLiteral("about:blank");
    if (page.isEmpty()) {
        // The Markdown page comes later; the one shown stays until then.
        FBottomPreviewMemo = memo;
        memo->SetUpdatePreviewFile(false);
        return;
    }
    // The copy shown before goes, unless this page is written to the same file again.
    if (previous != page) DeletePreviewCopy(previous);
    FBottomPreviewHomePath = page;
    FBottomPreviewMemo = memo;
    if (memo) memo->SetUpdatePreviewFile(false);
    panel->Navigate(page);
}

void TMainForm::BottomPreviewMarkdownLater(TQvMemo* Memo)
{
    // Converting an 845 KB page took 0.2 s, on every pause in typing while the panel followed it.
    if (FMarkdownBuilding) {
        // Never a second build beside the running one: the newest text is taken once it is done.
        FMarkdownAgain = true;
        return;
    }
    FMarkdownBuilding = true;
    const quint64 run = FMarkdownRuns;
    const QString text = Memo->MemoText(), path = Memo->FilePath(), data = GetUserDataFolder();
    const QString style = SettingsIni ? SettingsIni->ReadString(QStringLiteral("Markdown"), QStringLiteral("style"), QStringLiteral("xcode"))
                                      : QStringLiteral("xcode");
    const QPointer<TMainForm> self(this);
    const QPointer<TQvMemo> memo(Memo);
    // The answer comes back through the application object, which outlives the pool's threads.
    QThreadPool::globalInstance()->start([=] {
        // The highlighter's first copy into the data folder too (its files are written whole or not at all).
        MarkdownPage::EnsureHighlighter(data);
        const QByteArray page = MarkdownPage::Build(text, data, style, MarkdownPage::DocumentFolder(path)).toUtf8();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [=] {
            if (!self) return;
            self->FMarkdownBuilding = false;
            if (std::exchange(self->FMarkdownAgain, false) && !self->ProgramClosing()) {
                // A newer request came while this page was built: that one is made now, this one dropped.
                self->BottomPreviewUpdateFile();
                return;
            }
            if (self->ProgramClosing() || run != self->FMarkdownRuns || !memo || memo != self->FBottomPreviewMemo) return;
            TBottomPreviewPanel* panel = self->BottomPreviewPanel();
            if (!self->BottomPreviewOnScreen()) return;
            QString written = MarkdownPage::WriteBuilt(page, path, data, self->FPreviewCopies);
            if (written.isEmpty()) written = QStringLiteral("about:blank");
            self->FHtmlTempBrowserPath = self->FBottomPreviewAddressText = written;
            if (self->FBottomPreviewHomePath != written) self->DeletePreviewCopy(self->FBottomPreviewHomePath);
            self->FBottomPreviewHomePath = written;
            panel->Navigate(written);
        }, Qt::QueuedConnection);
    });
}

void TMainForm::BottomPreviewLoadPreviewFiles(TBottomPreviewPanel* Panel)
{
    if (ProgramClosing()) return;
    if (!Panel) Panel = BottomPreviewPanel();
    if (!Panel) return;
    Panel->LoadPreviewFiles(PreviewFiles::Entries(
        SettingsIni ? SettingsIni->ReadString(QStringLiteral("Preview"), QStringLiteral("Files"), QString()) : QString()));
}

void TMainForm::BottomPreviewSetPreviewFile(TBottomPreviewPanel* Panel)
{
    if (!Panel) Panel = BottomPreviewPanel();
    if (!Panel) return;
    const int nr = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("Preview"), QStringLiteral("ListNr"), 0) : 0;
    Panel->cboFile->setCurrentIndex(PreviewFiles::ListIndex(nr, Panel->cboFile->count()));
}

void TMainForm::BottomPreviewSaveListNr()
{
    TBottomPreviewPanel* panel = BottomPreviewPanel();
    if (panel && SettingsIni) SettingsIni->WriteInteger(QStringLiteral("Preview"), QStringLiteral("ListNr"), panel->cboFile->currentIndex());
}

void TMainForm::BottomPreviewCustomizeClick()
{
    TPreviewFilesForm dlg(SettingsIni.get());
    dlg.FIniLang = FHelper ? FHelper->FLanguage.Active().get() : nullptr;
    if (ExecDialog(dlg) != QDialog::Accepted) return;
    BottomPreviewLoadPreviewFiles();
    // No entry is chosen until the user picks one.
    if (TBottomPreviewPanel* panel = BottomPreviewPanel()) panel->cboFile->setCurrentIndex(-1);
}

void TMainForm::SetupBottomPreview()
{
    PanelCreators.insert(QStringLiteral("BottomPanelPreview"), [this](QDockWidget* Host) -> QWidget* {
        auto* panel = new TBottomPreviewPanel(Host);
        // A hidden panel (closed, or another tab of its group in front) runs no page: the page goes and the next
        // showing loads the document again, at once. (Qt keeps a dock whose tab is behind another visible, moved
        // out of sight; only this signal tells.)
        FBottomPreviewShown = Host->isVisible();
        connect(Host, &QDockWidget::visibilityChanged, panel, [this, panel](bool Visible) {
            FBottomPreviewShown = Visible;
            if (ProgramClosing()) return;
            TraceStep(QStringLiteral("Bottom preview on screen: %1").arg(int(Visible)));
            if (!Visible) panel->Suspend();
            else QMetaObject::invokeMethod(this, [this] { BottomPreviewUpdateFile(); }, Qt::QueuedConnection);
        });
        panel->OnRefresh = [this] { BottomPreviewUpdateFile(); };
        panel->OnEngineChosen = [this](int) { BottomPreviewUpdateFile(); };
        panel->OnFileChosen = [this](int) { BottomPreviewSaveListNr(); };
        panel->OnCustomize = [this] { BottomPreviewCustomizeClick(); };
        BottomPreviewLoadPreviewFiles(panel);
        BottomPreviewSetPreviewFile(panel);
        if (FHelper) FHelper->AddLanguageForm(panel, [panel] { panel->SetLanguage(); });
        return panel;
    });
    // The analysis marks an HTML, style sheet or Markdown editor; a switch of documents refreshes as well, at once
    // (so that a page that no longer answers is ended without waiting for the next tick).
    const auto check = [this] {
        TBottomPreviewPanel* panel = BottomPreviewPanel();
        if (!BottomPreviewOnScreen() || ProgramClosing()) return;
        auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true)) : nullptr;
        // A page is made once typing pauses (a tick without a change), and never queued behind the page the
        // engine still renders: one key in a 5 MB Markdown document made a page a second, each rendered in turn.
        if (memo && memo == FBottomPreviewMemo && panel->tbAuto->isChecked() && memo->UpdatePreviewFile() &&
            BottomPreviewFollowsTyping(memo)) {
            memo->SetUpdatePreviewFile(false);
            FBottomPreviewTypedIn = memo;
            return;
        }
        const bool paused = memo && FBottomPreviewTypedIn == memo;
        // (Only our own Markdown page is waited for: a page of the user's with an endless script never finishes
        // loading, and the next address is what ends it.)
        const bool markdown = paused && LocalMappings::PreviewKind(memo->FilePath(), FMarkdownExtensions, QString()) == LocalMappings::pkMarkdown;
        if (paused && (FMarkdownBuilding || (markdown && panel->Rendering()))) return;
        if (memo != FBottomPreviewMemo || paused || panel->Address().isEmpty()) {
            FBottomPreviewTypedIn = nullptr;
            BottomPreviewUpdateFile();
        }
    };
    FBottomPreviewTimer.setInterval(1000);
    connect(&FBottomPreviewTimer, &QTimer::timeout, this, check);
    FDocuments->OnActiveDocumentChanged.Add([this, check](TQvDocumentMemo*) {
        if (!ProgramClosing()) QMetaObject::invokeMethod(this, check, Qt::QueuedConnection);
    });
    FBottomPreviewTimer.start();
}
