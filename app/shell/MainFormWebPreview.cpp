// The previews on the embedded engine: a document tab's preview (the toggle), the engine choice, the Preview
// page's browser form, the "Internal Edge" free window and the local server mappings every preview reads.
#include "MainForm.h"
#include "app/language/QtTranslations.h"
#include "MainFormHelper.h"

#include "QvMemoControl/control/QvMemo.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/ExternalChange.h"
#include "app/documents/Documents.h"
#include "app/documents/PasswordDocument.h"
#include "app/documents/TabGroups.h"
#include "app/language/MessageBox.h"
#include "app/shell/DataFolder.h"
#include "app/shell/Toolbars.h"
#include "platform/TransferLoad.h"
#include "app/shell/Trace.h"
#include "app/startpage/DownloadURL.h"
#include "app/web/Browsers.h"
#include "app/web/ChromePreview.h"
#include "app/web/IEPreview.h"
#include "app/web/LocalMappings.h"
#include "app/web/MarkdownPage.h"
#include "app/web/PreviewAsHTML.h"
#include "app/web/QvPreviewFormUnit.h"
#include "app/web/WebExtensions.h"
#include "common/MemIni.h"

#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Hands out the local server mappings to the previews. The list is emptied before the check, so a
// caller that passes a used list gets no stale entries when the program is closing or no settings
// are loaded; callers treat the empty list as "nothing is mapped".
void TMainForm::GetMappings(QStringList& ls) const
{
    ls.clear();
    if (ProgramClosing() || !SettingsIni) return;
    ls = LocalMappings::ReadMappings(*SettingsIni);
}

// Finds the preview that belongs to a document tab by searching the sheet's direct children, so no
// separate table of tabs and forms has to be kept. It relies on two habits of
// ToggleBrowserViewActionExecute: the form is created with the sheet as its parent, and a form of
// the other engine is deleted before a new one is made. The first match is therefore the only one.
TEnginePreviewForm* TMainForm::GetMemoPreviewForm(QWidget* ASheet) const
{
    if (!ASheet) return nullptr;
    for (QObject* o : ASheet->children())
        if (auto* f = qobject_cast<TEnginePreviewForm*>(o)) return f;
    return nullptr;
}

// Chooses the name only; nothing is written or registered here. The registry FPreviewCopies goes
// along to the naming, and the name enters it later, in WritePreviewCopy.
QString TMainForm::PreviewCopyName(const QString& Folder, const QString& FileName)
{
    return LocalMappings::PreviewCopyName(Folder, FileName, FPreviewCopies);
}

// Saves the memo's current text, unsaved edits included, under Path and registers the path as this
// program's own file. Callers must check the result, because on failure the path names no usable
// copy.
bool TMainForm::WritePreviewCopy(TQvMemo* Memo, const QString& Path)
{
    if (!Memo->SaveToFile(Path, false, false, true, true)) return false;
    // Registered only after the save worked. DeletePreviewCopy removes nothing that is missing
    // from this set, so a copy written without this step would stay on disk.
    FPreviewCopies.insert(Path);
    return true;
}

// Can be called with whatever a preview form has stored: an empty string, a server address or the
// user's own document is not in the registry and is left alone. A second call with the same path
// does nothing, since the first one took the path out.
void TMainForm::DeletePreviewCopy(const QString& Path)
{
    // Only a copy this program wrote goes; a user's file of such a name stays.
    if (Path.isEmpty() || !FPreviewCopies.contains(Path)) return;
    QFile::remove(Path);
    FPreviewCopies.remove(Path);
}

// Replaces the converter settings and the extension list taken from them. SetupWebPreview calls it
// at the start and PreviewAsHTMLClick after an accepted dialog. Both fields must be renewed
// together: the extensions decide in ResolvePreviewAddress which files count as pages, and the ini
// decides in PreviewAsHTML how such a page is converted.
void TMainForm::ReadPreviewConverters()
{
    const QString file = GetUserDataFolder() + QStringLiteral("/Data/PreviewAsHTML.ini");
    FPreviewIni = std::make_unique<TMemIniFileW>(file, PreviewConverters::FileCodePage(file));
    FPreviewExtensions = FPreviewIni->ReadString(QStringLiteral("All"), QStringLiteral("Extensions"), QString());
}

// Runs a page through the user's converters and returns the path to show. An error is reported as
// a message but does not stop the preview: the page from the result is returned either way.
QString TMainForm::PreviewAsHTML(const QString& Source)
{
    const PreviewConverters::TResult r = PreviewConverters::Convert(FPreviewIni.get(), Source, GetUserDataFolder());
    if (!r.Error.isEmpty() && FHelper) FHelper->LSPMessage(r.Error, true);
    return r.Page;
}

void TMainForm::PreviewAsHTMLClick()
{
    // The dialog gets the path of the ini, not the loaded object, so FPreviewIni still holds the
    // former content after it closes. That is why an accepted dialog is followed by a new read.
    TPreviewAsHTMLForm f(GetUserDataFolder() + QStringLiteral("/Data/PreviewAsHTML.ini"), this,
                         [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); });
    if (f.exec() == QDialog::Accepted) ReadPreviewConverters();
}

// Renders a Markdown memo to an HTML page and returns the path of that page, or an empty string
// without a memo. Null stands for the memo FDocuments gives as the current one. The method also
// changes shared state: the bottom preview's address and the temporary browser path move to the
// new page, even when the call comes from the Internal Edge window or an external browser.
QString TMainForm::BottomPreviewCreateHtmlFromMarkdown(TQvMemo* Memo)
{
    if (!Memo) Memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(false)) : nullptr;
    if (!Memo) return QString();
    const QString style = SettingsIni ? SettingsIni->ReadString(QStringLiteral("Markdown"), QStringLiteral("style"), QStringLiteral("xcode"))
                                      : QStringLiteral("xcode");
    // The registry is passed so that the written page can be treated as a preview copy; the tab
    // preview later asks DeletePreviewCopy to remove it by this path.
    const QString page = MarkdownPage::Write(Memo->MemoText(), Memo->FilePath(), GetUserDataFolder(), style, FPreviewCopies);
    FBottomPreviewAddressText = page;
    FHtmlTempBrowserPath = page;
    return page;
}

// Decides what a tab's preview loads. The return value is the address for the engine, and
// HomeFilePath is the local file behind it; they differ when a mapping turns the file into a
// server address, and for Markdown, where the address is the generated page and the home file is
// the document. Whatever cannot be shown gives "about:blank" with an empty HomeFilePath.
QString TMainForm::ResolvePreviewAddress(TQvMemo* Memo, QString& HomeFilePath)
{
    // Cleared first, because the early returns below leave it untouched and the caller stores it
    // in the form in every case.
    HomeFilePath.clear();
    const QString path = Memo->FilePath();
    auto* doc = qobject_cast<TQvDocumentMemo*>(Memo);
    // A protected document never gets a copy in clear.
    const bool locked = doc && (!doc->FKey.isEmpty() || !PasswordDocument::DocumentKey(doc).isEmpty());
    switch (LocalMappings::PreviewKind(path, FMarkdownExtensions, FPreviewExtensions)) {
    case LocalMappings::pkMarkdown: {
        TraceStep(QStringLiteral("ToggleBrowserView() - Markdown"));
        if (locked) return QStringLiteral("about:blank");
        const QString page = BottomPreviewCreateHtmlFromMarkdown(Memo);
        if (page.isEmpty()) return QStringLiteral("about:blank");
        // The page goes with the next change of the main page; the document's own file never does.
        HomeFilePath = path;
        return page;
    }
    case LocalMappings::pkPage: {
        const QFileInfo fi(path);
        if (fi.isFile()) {
            QString subject = fi.absoluteFilePath();
            // An unmodified file is shown from its own path. With unsaved edits the preview must
            // show the memo's text, so a copy is written instead and the user's file is not
            // touched.
            if (Memo->Modified()) {
                if (locked) return QStringLiteral("about:blank");
                // The copy goes into the document's own folder, so relative links to images,
                // styles and scripts still resolve, and a mapping of that folder covers the copy
                // too.
                const QString copy = PreviewCopyName(fi.absolutePath(), fi.fileName());
                // A copy that cannot be written shows its error; nothing older loads.
                if (!WritePreviewCopy(Memo, copy)) return QStringLiteral("about:blank");
                subject = copy;
            }
            // Conversion comes before the mapping, as it works on a local file. After Apply the
            // subject may be a server address, which a converter could not read.
            subject = PreviewAsHTML(subject);
            // Taken before the mapping, so that the form keeps a local path. With only the mapped
            // address, DeletePreviewCopy would find nothing to delete when the editor returns.
            HomeFilePath = subject;
            QStringList mappings;
            GetMappings(mappings);
            QString mapped;
            if (LocalMappings::Apply(subject, mappings, true, mapped)) {
                TraceStep(QStringLiteral("ToggleBrowserView() - Using mappings"));
                return mapped;
            }
            return subject;
        }
        // From here on there is no file on disk: a new document, or one whose file is gone. Its
        // text exists only in the memo, so showing it always needs a copy, and a protected
        // document shows a blank page.
        if (locked) return QStringLiteral("about:blank");
        const QString temp = GetUserDataFolder() + QStringLiteral("/temp");
        QDir().mkpath(temp);
        // A document without a path has an empty file name and is previewed as "new.html"; one
        // whose file has vanished keeps its name. The copy lies in the temp folder, and no mapping
        // is applied to it.
        const QString copy = PreviewCopyName(temp, fi.fileName().isEmpty() ? QStringLiteral("new.html") : fi.fileName());
        if (!WritePreviewCopy(Memo, copy)) return QStringLiteral("about:blank");
        HomeFilePath = PreviewAsHTML(copy);
        return HomeFilePath;
    }
    default: return QStringLiteral("about:blank");
    }
}

bool TMainForm::ToggleBrowserViewActionEnabled() const
{
    return FDocuments && qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(false)) != nullptr;
}

// Switches the active tab between its text and its preview. A visible preview means going back to
// the editor; otherwise the engine is checked, the editor hidden, a form found or made, and the
// address loaded. The form stays as a hidden child of the sheet after going back, so the next
// switch reuses it but resolves the address afresh and so picks up later edits.
void TMainForm::ToggleBrowserViewActionExecute(QObject* Sender)
{
    if (!FDocuments) return;
    TraceStep(QStringLiteral("### ToggleBrowserView()"));
    // A caller may pass the memo itself as Sender. The menu action passes null, which the cast
    // turns into null as well, and the current memo is taken.
    TQvMemo* memo = qobject_cast<TQvMemo*>(Sender);
    if (!memo) memo = qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true));
    TElTabSheet* sheet = FDocuments->GetActiveTabSheet();
    if (!sheet) return;
    TEnginePreviewForm* form = GetMemoPreviewForm(sheet);
    if (!memo) return;
    QAction* action = FindAction(QStringLiteral("ToggleBrowserViewAction"));
    const bool chrome = SettingsIni && SettingsIni->ReadBool(QStringLiteral("Browsers"), QStringLiteral("DefaultToChrome"), true);
    // Uses form without a check, so it may be called only where form is known to exist; the one
    // call below is inside the branch that tested it.
    auto showEditor = [&] {
        if (QWidget* s = memo->SplitControl()) s->show();
        if (QWidget* s = memo->SplitMemo()) s->show();
        // Both stored paths are tried because either may be the copy. For a changed page the home
        // file is the copy, while FHome may be a server address; for Markdown the home file is the
        // user's document, which the registry protects, and FHome is the generated page. Where
        // both are the same path, the second call finds it already removed.
        DeletePreviewCopy(form->FHomeFilePath);
        DeletePreviewCopy(form->FHome);  // a Markdown page
        form->hide();
        if (action) action->setChecked(false);
        memo->SetMemoActive(true);
        memo->show();
        if (memo->isVisible()) memo->setFocus();
    };
    if (form && form->isVisible()) {
        TraceStep(QStringLiteral("ToggleBrowserView() - Back to the editor"));
        if (auto* ie = qobject_cast<TIEPreviewForm*>(form)) ie->Stop();
        showEditor();
    } else {
        // Tested before anything is hidden, so that a failure leaves the user in the editor with
        // nothing to restore.
        if (const QString why = WebEngineCannotStart(); !why.isEmpty()) {
            TraceStep(QStringLiteral("ToggleBrowserView() - no web engine: ") + why);
            Language::ShowMessageBox(this, Language::TBoxKind::Error,
                                     LanguageText(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")),
                                     why, QMessageBox::Ok);
            // The action is checkable, so a click has already ticked it. Without this the menu
            // would claim a preview that did not open.
            if (action) action->setChecked(false);
            return;
        }
        // Index 1 is the page with the documents; the update of BrowsersAction in SetupWebPreview
        // tests the same index. The preview is a child of a sheet there and would not be seen
        // while another page is in front.
        if (ElMainPageControl) ElMainPageControl->setCurrentIndex(1);
        if (QWidget* s = memo->SplitControl()) s->hide();
        if (QWidget* s = memo->SplitMemo()) s->hide();
        memo->SetMemoActive(false);
        memo->hide();
        const bool wantIE = !chrome;
        if (wantIE && SettingsIni) SettingsIni->WriteBool(QStringLiteral("Browsers"), QStringLiteral("DefaultToIE"), true);
        // A form of the other engine gives way to one of the chosen engine.
        if (form && (qobject_cast<TIEPreviewForm*>(form) != nullptr) != wantIE) {
            delete form;
            form = nullptr;
        }
        if (!form) {
            form = wantIE ? static_cast<TEnginePreviewForm*>(new TIEPreviewForm(sheet)) : new TChromePreviewForm(sheet);
            if (sheet->layout()) sheet->layout()->addWidget(form);
        }
        form->show();
        QString home;
        const QString address = ResolvePreviewAddress(memo, home);
        // Both values are stored before loading, since showEditor reads them later to delete the
        // copies of this preview. They replace the earlier pair, whose copies were already offered
        // for deletion when the editor came back.
        form->FHomeFilePath = home;
        form->FHome = address;
        TraceStep(QStringLiteral("ToggleBrowserView() - Load: ") + address);
        form->LoadURL(address);
        if (action) action->setChecked(true);
    }
    TraceStep(QStringLiteral("ToggleBrowserView() - DONE!"));
    DebugListAdd(QString());
}

// The two engine entries act as a pair, but the ticks are set by hand here, so each handler must
// set its own and clear the other. setChecked does not emit triggered, so the two handlers cannot
// call each other.
void TMainForm::mViewDefaultChromeClick()
{
    if (QAction* a = MenuItem(QStringLiteral("mViewDefaultChrome"))) a->setChecked(true);
    if (QAction* a = MenuItem(QStringLiteral("mViewDefaultIE"))) a->setChecked(false);
    if (!SettingsIni) return;
    // Both keys are written with opposite values to keep them in step. The switch in
    // ToggleBrowserViewActionExecute reads DefaultToChrome and takes true when the key is absent.
    SettingsIni->WriteBool(QStringLiteral("Browsers"), QStringLiteral("DefaultToChrome"), true);
    SettingsIni->WriteBool(QStringLiteral("Browsers"), QStringLiteral("DefaultToIE"), false);
}

void TMainForm::mViewDefaultIEClick()
{
    if (QAction* a = MenuItem(QStringLiteral("mViewDefaultIE"))) a->setChecked(true);
    if (QAction* a = MenuItem(QStringLiteral("mViewDefaultChrome"))) a->setChecked(false);
    if (!SettingsIni) return;
    SettingsIni->WriteBool(QStringLiteral("Browsers"), QStringLiteral("DefaultToIE"), true);
    SettingsIni->WriteBool(QStringLiteral("Browsers"), QStringLiteral("DefaultToChrome"), false);
}

// Opens the active document in a free window. The window loads from disk, so a document that is
// unsaved or has no file must be saved first, and a refusal ends the action. Unlike the tab
// preview it makes no copy of the edits and applies no mapping here; Markdown is rendered to a
// page first.
void TMainForm::pmInternalEdgeClick()
{
    auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true)) : nullptr;
    if (!memo) return;
    if (!QFileInfo::exists(memo->FilePath()) || memo->Modified()) {
        const QString q = LanguageText(QStringLiteral("Messages"), QStringLiteral("063"), QString());
        // OnInternalEdgeQuestion, when set, answers in place of the message box, so the action can
        // run without a modal dialog.
        const bool yes = OnInternalEdgeQuestion
                             ? OnInternalEdgeQuestion(q)
                             : Language::ShowMessageBox(this, Language::TBoxKind::Confirmation,
                                                        LanguageText(QStringLiteral("Messages"), QStringLiteral("021"),
                                                                     QStringLiteral("Message")),
                                                        q, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        if (!yes) return;
        FileSaveClick();
    }
    // The path the save gave (a never-saved document has one only now).
    const QString path = memo->FilePath();
    // The save may have been cancelled, and then a new document still has no file. Nothing is
    // opened in that case.
    if (!QFileInfo(path).isFile()) return;
    QString target = path;
    // Only the answer "Markdown or not" is needed here, so the list of converter extensions is
    // passed empty.
    if (LocalMappings::PreviewKind(path, FMarkdownExtensions, QString()) == LocalMappings::pkMarkdown) {
        target = BottomPreviewCreateHtmlFromMarkdown(memo);
        if (target.isEmpty()) return;
    }
    TQvPreviewForm::OpenWindow(target, QSize(800, 600));
}

namespace {
// The one place where the browsers of this file are started as processes. OnStartBrowser, when
// set, takes the call over completely, and its result counts as the result of the start. A start
// is detached, so the browser lives on after this program ends; true means only that the process
// started.
bool StartBrowser(const QString& Program, const QStringList& Arguments)
{
    if (TMainForm::OnStartBrowser) return TMainForm::OnStartBrowser(Program, Arguments);
    return QProcess::startDetached(Program, Arguments);
}
}  // namespace

// Prepares the active document for an external browser and returns a local path or a mapped server
// address. It may ask the user and save the document, so it should be called once for each action.
// An empty string means there is nothing to open: no memo, a refused save or still no file.
// Callers then stop without a message, as the user has already answered.
QString TMainForm::BrowserTarget()
{
    auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true)) : nullptr;
    if (!memo) return QString();
    if (!QFileInfo::exists(memo->FilePath()) || memo->Modified()) {
        const QString q = LanguageText(QStringLiteral("Messages"), QStringLiteral("063"), QString());
        const bool yes = OnInternalEdgeQuestion
                             ? OnInternalEdgeQuestion(q)
                             : Language::ShowMessageBox(this, Language::TBoxKind::Confirmation,
                                                        LanguageText(QStringLiteral("Messages"), QStringLiteral("021"),
                                                                     QStringLiteral("Message")),
                                                        q, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        if (!yes) return QString();
        FileSaveClick();
    }
    // The path the save gave.
    const QString path = memo->FilePath();
    if (!QFileInfo(path).isFile()) return QString();
    QString target = path;
    if (LocalMappings::PreviewKind(path, FMarkdownExtensions, QString()) == LocalMappings::pkMarkdown)
        target = BottomPreviewCreateHtmlFromMarkdown(memo);
    QStringList mappings;
    GetMappings(mappings);
    QString mapped;
    // The mapping comes last, so that it also applies to a page generated from Markdown when its
    // folder is mapped. Without a match the local path is returned.
    if (LocalMappings::Apply(target, mappings, true, mapped)) return mapped;
    return target;
}

// Opens the active document in the given program. The browser entries of both menus end here,
// whether they come from the settings or from DesktopBrowsers. BrowserTarget runs first, so an
// empty Browser is noticed only after a possible save.
void TMainForm::RunBrowser(const QString& Browser)
{
    const QString target = BrowserTarget();
    if (target.isEmpty() || Browser.isEmpty()) return;
    const QString program = QDir::fromNativeSeparators(Browser);
    // The desktop's default browser: its opener is watched, so that a desktop without a browser is told, as the
    // start page tells it.
    if (QFileInfo(program).fileName() == u"xdg-open") {
        OpenWithDesktop(LocalMappings::EngineAddress(target));
        return;
    }
    if (!StartBrowser(program, {LocalMappings::EngineAddress(target)}))
        ShowMessage(QStringLiteral("Cannot start \"%1\".").arg(program));
}

// Opens web page documents in the desktop's browser. The extension is tested before BrowserTarget,
// so a document of another type is neither asked about nor saved.
void TMainForm::ToolsBrowserClick()
{
    auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true)) : nullptr;
    if (!memo) return;
    // The extension as written, in the web page list.
    const QString suffix = QFileInfo(memo->FilePath()).suffix();
    // suffix() gives the part after the last dot without the dot, so "a.min.html" is looked up as
    // ".html". A file without an extension is turned away first, as a lone dot would otherwise be
    // looked up.
    if (suffix.isEmpty() || !WebExtensionList().contains(u'.' + suffix)) return;
    const QString target = BrowserTarget();
    if (target.isEmpty()) return;
    // The desktop's web browser: a page of a server script is shown, never run by the type's program.
    QString browser = QStandardPaths::findExecutable(QStringLiteral("x-www-browser"));
    if (browser.isEmpty()) browser = QStandardPaths::findExecutable(QStringLiteral("sensible-browser"));
    const QString address = LocalMappings::EngineAddress(target);
    // xdg-open chooses its program by the kind of its argument. For "http" and "https" addresses
    // that is the browser; for a local file it could be whatever program is set for the type, so
    // in that case it is not used.
    if (browser.isEmpty() && address.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        browser = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));  // an address opens in the browser
    // The check for an empty name stands first and prevents a start without a program. A missing
    // browser and a failed start give the same message.
    if (browser.isEmpty() || !StartBrowser(browser, {address}))
        ShowMessage(QStringLiteral("No web browser is set up on this desktop."));
}

// Asks the local web server for the HTML it produces from the active file and shows the answer in
// a tab. The download runs on its own thread, so this method returns before there is a result;
// GetHTMLSourceFromServerDone continues when the fetch has ended without errors.
void TMainForm::GetHTMLSourceFromServerActionExecute()
{
    auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(false)) : nullptr;
    if (!memo) return;
    QStringList mappings;
    GetMappings(mappings);
    // Without a mapping of the file's folder there is no server to ask: the user is told where to set one.
    const auto noMapping = [this, memo] {
        // The way to the mapping options as the menus name it now (their language, their places).
        QStringList way;
        for (const char* name : {"HtmlMenu", "MappingsMenu", "MapOptions"}) {
            QAction* a = MenuItem(QLatin1String(name));
            // A name may belong to a menu entry or to a submenu. A submenu is found as a QMenu,
            // and its menuAction carries the visible title. Names that match neither are left out
            // of the path.
            if (!a) {
                if (auto* m = findChild<QMenu*>(QLatin1String(name))) a = m->menuAction();
            }
            // Takes the shortcut marks out of the menu text: an ampersand not followed by another
            // one is removed. "&HTML" becomes "HTML", and in "R&&D" the second one goes, which
            // leaves "R&D".
            if (a) way << a->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).replace(QLatin1String("&&"), QLatin1String("&"));
        }
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("42001"),
                                 QStringLiteral("No localhost mapping covers this file, so there is no server to ask for its "
                                                "HTML source (%1). Map its folder to the address of your local web "
                                                "server in %2 (Localhost mappings)."))
                        .arg(QDir::toNativeSeparators(memo->FilePath()), way.join(QStringLiteral(" > "))));
    };
    // An empty list is answered before BrowserTarget, so the user is not asked to save for a fetch
    // that cannot take place.
    if (mappings.isEmpty()) {
        noMapping();
        return;
    }
    // Called for its question and its save, since the server reads the file from disk; the target
    // itself is only tested for being empty. The address is then resolved from the document's own
    // path, because for Markdown the target would be the generated page.
    const QString target = BrowserTarget();
    if (target.isEmpty()) return;
    QString address;
    if (!LocalMappings::Apply(memo->FilePath(), mappings, true, address)) {
        noMapping();
        return;
    }
    const QString temp = GetUserDataFolder() + QStringLiteral("/temp");
    QDir().mkpath(temp);
    FGetHTMLSourceFile = temp + QStringLiteral("/[HTML] - ") + QFileInfo(memo->FilePath()).fileName();
    // The copy of an earlier fetch stays until the new one replaces it whole (the download writes beside it and
    // renames): removed first, the tab that shows it was asked whether to go while the download ran.
    auto* t = new TDownloadURLThread(this);
    t->TimeOutConnect = 15000;
    t->TimeOutRead = 15000;
    t->ShowProgress = false;
    if (SettingsIni) t->CAFile = SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("CAFile"), QString()).trimmed();
    // A download is given as one string, the source address and the local file joined by "=".
    t->DownloadFiles << address + u'=' + FGetHTMLSourceFile;
    t->OnTerminate = [this](TDownloadURLThread* T) {
        // A fetch that failed leaves the earlier copy: it is not shown as the answer.
        if (T && !T->TransferErrors().isEmpty()) return;
        GetHTMLSourceFromServerDone();
    };
    FURLThread = t;
    t->start();
}

// Shows the fetched source. It runs some time after the request, so the program may be closing or
// the documents may be gone by now, and both are checked again along with the file.
void TMainForm::GetHTMLSourceFromServerDone()
{
    if (ProgramClosing() || !FDocuments || !QFileInfo::exists(FGetHTMLSourceFile)) return;
    // The tab of an earlier fetch shows the new copy at once: the program replaced its own file, nobody is asked
    // (a tab with edits of its own is left to the usual question).
    if (auto* open = qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(FGetHTMLSourceFile)); open && !open->Modified())
        TExternalChangeCheck::ReloadFromFile(open);
    // Opened like any file, but not as a recent one.
    FDocuments->LoadFile(FGetHTMLSourceFile, cpAutoDetect, false, false, true, -1, -1, false, false, false, QString(), true,
                         true, QString(), nullptr, false);
}

// Rebuilds the Browser menu each time it is about to show, so changes in the settings appear
// without a restart. Browsers from the settings come first; those of the desktop are used only
// when the settings yield none.
void TMainForm::LoadBrowserMenu()
{
    if (ProgramClosing() || !SettingsIni) return;
    auto* menu = findChild<QMenu*>(QStringLiteral("BrowserMenu"));
    if (!menu) return;
    const QString internal = LanguageText(QStringLiteral("Misc"), QStringLiteral("052"), QStringLiteral("Internal"));
    if (QAction* a = FindAction(QStringLiteral("InternalEdgeAction"))) a->setText(internal);
    if (QAction* a = MenuItem(QStringLiteral("InternalEdge"))) a->setText(internal);
    // Everything after the fixed entries goes; the actions made for shortcuts with it.
    const QList<QAction*> items = menu->actions();
    // Entries 0 and 1 are the fixed ones and stay. The list was copied before, so removing from
    // the menu does not disturb the loop. Only actions the menu owns are deleted; one owned
    // elsewhere is just taken out of the menu.
    for (int i = int(items.size()) - 1; i >= 2; --i) {
        QAction* a = items.at(i);
        menu->removeAction(a);
        if (a->parent() == menu) a->deleteLater();
    }
    QStringList captions;
    const QString sec = QStringLiteral("Customize");
    // The numbering must have no gaps: with Browser1, Browser2 and Browser4 stored, the loop ends
    // at the missing Browser3. A key that exists with an empty path is skipped but still uses up
    // one of the 11 numbers.
    for (int n = 1; n <= 11 && SettingsIni->ValueExists(sec, QStringLiteral("Browser%1").arg(n)); ++n) {
        const QString path = SettingsIni->ReadString(sec, QStringLiteral("Browser%1").arg(n), QString());
        if (path.isEmpty()) continue;
        QString caption = SettingsIni->ReadString(sec, QStringLiteral("Browser%1Name").arg(n), QString());
        if (caption.isEmpty()) caption = QFileInfo(path).fileName();
        // Two browsers with the same caption could not be told apart in the menu, so the first one
        // wins. Without a stored name the file name serves as the caption, so two programs of the
        // same name in different folders also count as duplicates.
        if (captions.contains(caption)) continue;
        captions << caption;
        auto* item = new QAction(caption, menu);
        item->setToolTip(path);
        item->setStatusTip(path);
        const QString shortcut = SettingsIni->ReadString(sec, QStringLiteral("Browser%1Shortcut").arg(n), QString());
        if (!shortcut.isEmpty()) item->setShortcut(QKeySequence(shortcut));
        connect(item, &QAction::triggered, this, [this, path] { RunBrowser(path); });
        menu->addAction(item);
    }
    // No browser of the user's own: the desktop's default browser and the installed ones.
    if (captions.isEmpty())
        for (const auto& [caption, path] : DesktopBrowsers()) {
            auto* item = new QAction(Browsers::Icon(path), caption, menu);
            item->setToolTip(path);
            connect(item, &QAction::triggered, this, [this, path] { RunBrowser(path); });
            menu->addAction(item);
        }
}

// Lists caption and program path for the desktop's browsers, with the default opener first when
// xdg-open is found. RunBrowser recognises that entry by its file name, not by its translated
// caption.
QList<std::pair<QString, QString>> TMainForm::DesktopBrowsers() const
{
    QList<std::pair<QString, QString>> out;
    const QString open = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!open.isEmpty()) out.append({LanguageText(QStringLiteral("Menu"), QStringLiteral("3029"), QStringLiteral("Default browser")), open});
    // Keeps the language part of the locale: "de_DE" gives "de". The "C" locale names no language,
    // so the line below passes an empty string for it.
    const QString language = FHelper ? QtTranslations::LocaleOfLanguageFile(FHelper->Language()).name().section(u'_', 0, 0) : QString();
    for (const Browsers::TInstalledBrowser& b : Browsers::Installed(language == QLatin1String("C") ? QString() : language))
        out.append({b.Name, b.Program});
    return out;
}

// Fills the toolbar button's popup whenever it opens. It reads the same keys as LoadBrowserMenu
// but keeps entries with equal captions.
void TMainForm::FillPopupBrowsers()
{
    if (!ElPopupBrowsers || !SettingsIni) return;
    ElPopupBrowsers->clear();
    QAction* internal = ElPopupBrowsers->addAction(
        LanguageText(QStringLiteral("Misc"), QStringLiteral("052"), QStringLiteral("Internal")));
    internal->setObjectName(QStringLiteral("pmInternalIE"));
    internal->setIcon(Browsers::Icon(QStringLiteral("internet-web-browser")));
    // The entry forwards to the shared action, so there is one handler for the internal window.
    // Its enabled state is copied once, which is enough because the popup is rebuilt at each
    // opening.
    if (QAction* a = FindAction(QStringLiteral("InternalEdgeAction"))) {
        internal->setEnabled(a->isEnabled());
        connect(internal, &QAction::triggered, a, &QAction::trigger);
    }
    ElPopupBrowsers->addSeparator();
    // Every browser, without the menu's limit.
    const QString sec = QStringLiteral("Customize");
    for (int n = 1; SettingsIni->ValueExists(sec, QStringLiteral("Browser%1").arg(n)); ++n) {
        const QString path = SettingsIni->ReadString(sec, QStringLiteral("Browser%1").arg(n), QString());
        if (path.isEmpty()) continue;
        QString caption = SettingsIni->ReadString(sec, QStringLiteral("Browser%1Name").arg(n), QString());
        if (caption.isEmpty()) caption = QFileInfo(path).fileName();
        QAction* item = ElPopupBrowsers->addAction(Browsers::Icon(path), caption);
        item->setToolTip(path);
        // Shown beside the entry; the key itself belongs to the Browser menu's entry.
        const QString shortcut = SettingsIni->ReadString(sec, QStringLiteral("Browser%1Shortcut").arg(n), QString());
        if (!shortcut.isEmpty()) {
            item->setShortcut(QKeySequence(shortcut));
            // With the default context the same key would belong to two actions in the window, and
            // Qt then treats it as ambiguous and triggers neither. WidgetShortcut confines this
            // one to the popup.
            item->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(item, &QAction::triggered, this, [this, path] { RunBrowser(path); });
    }
    // The "Internal" entry and the separator make two actions. No more than that means the
    // settings gave no usable browser, whether the keys were absent or their paths empty.
    if (ElPopupBrowsers->actions().size() <= 2)
        for (const auto& [caption, path] : DesktopBrowsers()) {
            QAction* item = ElPopupBrowsers->addAction(Browsers::Icon(path), caption);
            item->setToolTip(path);
            connect(item, &QAction::triggered, this, [this, path] { RunBrowser(path); });
        }
}

// Connects the preview code with the main window, once at startup: first the callbacks in
// TWebPreviewEnv, then the converters and the bottom preview, then toolbar, menus and actions.
// FHelper and FDocuments must already exist, since both are used here without a check.
void TMainForm::SetupWebPreview()
{
    TWebPreviewEnv::DataFolder = GetUserDataFolder();
    // The callbacks are held in static members and may outlive the window. They keep a guarded
    // pointer that becomes null with the window, and each one that needs the window tests it
    // before use.
    const QPointer<TMainForm> self(this);
    TWebPreviewEnv::GetMappings = [self] {
        QStringList l;
        if (self) self->GetMappings(l);
        return l;
    };
    // The leading colons pick the global flag; a plain ProgramClosing here would mean the window's
    // method of that name.
    TWebPreviewEnv::Closing = [] { return ::ProgramClosing || ClosingFlag; };
    TWebPreviewEnv::Text = [self](const QString& Section, const QString& Key) {
        return self ? self->LanguageText(Section, Key, QString()) : QString();
    };
    // The transfer library may fail to load on a worker thread: the text is read here, on this one.
    const QString transferText = LanguageText(QStringLiteral("Messages"), QStringLiteral("20604"),
        QStringLiteral("Network connections cannot be made: the transfer library could not be loaded (%1)."));
    SetTransferLoadMessage([transferText](const QString& Problem) { return QString(transferText).arg(Problem); });
    TWebPreviewEnv::ReadBool = [](const QString& Section, const QString& Key, bool Default) {
        return SettingsIni ? SettingsIni->ReadBool(Section, Key, Default) : Default;
    };
    TWebPreviewEnv::WriteBool = [](const QString& Section, const QString& Key, bool Value) {
        if (SettingsIni) SettingsIni->WriteBool(Section, Key, Value);
    };
    TWebPreviewEnv::Trace = [](const QString& Line) { TraceStep(Line); };
    TWebPreviewEnv::StatusText = [self](const QString& Text) {
        if (self && self->FStatusBar) self->FStatusBar->SetSimpleText(Text);
    };
    // What a previewed page was refused is listed with the other messages, and the panel shown.
    TWebPreviewEnv::Message = [self](const QString& Line) {
        if (!self) return;
        self->AddMessageLines({Line});
        self->RaiseMessagePanel();
    };

    ReadPreviewConverters();
    SetupBottomPreview();
    if (QAction* a = MenuItem(QStringLiteral("PreviewAsHTML"))) {
        a->setEnabled(true);
        a->setProperty("OwnHandler", true);
        connect(a, &QAction::triggered, this, [this] { PreviewAsHTMLClick(); });
    }
    // The main toolbar's browser buttons, before the syntax button (after a stored layout, which never lists them).
    if (ToolBar) {
        // Stays null when the toolbar has no syntax button, and the new buttons then remain at the
        // end where they were added.
        QAction* before = nullptr;
        for (QAction* a : ToolBar->actions())
            if (ToolBar->widgetForAction(a) == tbSyntax) before = a;
        auto place = [this, before](QToolButton* B) {
            QAction* a = ToolBar->actions().constLast();  // AddToolbarButton appended it
            // Moves the last action only if it really carries the given button. As each button is
            // put directly before the syntax button, the order of the calls is the order on
            // screen: preview switch, browsers, syntax.
            if (before && ToolBar->widgetForAction(a) == B) {
                ToolBar->removeAction(a);
                ToolBar->insertAction(before, a);
            }
        };
        if (QAction* a = FindAction(QStringLiteral("ToggleBrowserViewAction"))) {
            tbToggleBrowserView = AddToolbarButton(ToolBar, QStringLiteral("tbToggleBrowserView"), a, QStringLiteral("internet-web-browser"));
            place(tbToggleBrowserView);
        }
        ElPopupBrowsers = new QMenu(this);
        ElPopupBrowsers->setObjectName(QStringLiteral("ElPopupBrowsers"));
        connect(ElPopupBrowsers, &QMenu::aboutToShow, this, [this] { FillPopupBrowsers(); });
        TBBrowsers = AddToolbarButton(ToolBar, QStringLiteral("TBBrowsers"), FindAction(QStringLiteral("BrowsersAction")),
                                      QStringLiteral("applications-internet"));
        TBBrowsers->setMenu(ElPopupBrowsers);
        TBBrowsers->setPopupMode(QToolButton::InstantPopup);
        place(TBBrowsers);
        if (TQvAction* a = FindAction(QStringLiteral("BrowsersAction"))) {
            // The action can also be run from elsewhere than the button, so it opens the button's
            // popup; aboutToShow then fills it as a click would.
            a->OnExecute = [this] { TBBrowsers->showMenu(); };
            a->OnUpdate = [this, a] {
                const bool editorPage = ElMainPageControl && ElMainPageControl->currentIndex() == 1 && FDocuments &&
                                        !FDocuments->IsAllTabsClosed();
                a->setEnabled((FDocuments && FDocuments->FActiveExternalMemo) || editorPage);
            };
            a->setEnabled(true);
        }
    }
    if (auto* menu = findChild<QMenu*>(QStringLiteral("BrowserMenu"))) {
        connect(menu, &QMenu::aboutToShow, this, [this] { LoadBrowserMenu(); });
        menu->menuAction()->setEnabled(true);
    }
    if (QAction* a = MenuItem(QStringLiteral("MapEnabled"))) {
        a->setCheckable(true);
        a->setEnabled(true);
        a->setProperty("OwnHandler", true);
        connect(a, &QAction::triggered, this, [](bool On) {
            if (SettingsIni) SettingsIni->WriteBool(QStringLiteral("Customize"), QStringLiteral("Mappings"), On);
        });
    }
    if (QAction* a = MenuItem(QStringLiteral("MapOptions"))) {
        a->setEnabled(true);
        a->setProperty("OwnHandler", true);
        connect(a, &QAction::triggered, this, [this] { MapOptionsClick(); });
    }
    if (auto* menu = findChild<QMenu*>(QStringLiteral("MappingsMenu"))) menu->menuAction()->setEnabled(true);
    // The Preview page's browser, made on first use.
    FHelper->PageCreators.insert(QStringLiteral("ElTabHtml"), [](QWidget* Host) -> QWidget* {
        auto* f = new TQvPreviewForm(Host);
        f->setObjectName(QStringLiteral("TQvPreviewForm"));
        return f;
    });

    // Gives a named action its handler and its enabled test. A missing name is skipped, so a
    // reduced set of actions does no harm here. The action starts enabled and follows the test
    // from its first update on.
    auto bind = [this](const char* Name, std::function<void()> Run, std::function<bool()> Enabled) {
        TQvAction* a = FindAction(QString::fromLatin1(Name));
        if (!a) return;
        a->OnExecute = std::move(Run);
        a->OnUpdate = [a, Enabled] { a->setEnabled(Enabled()); };
        a->setEnabled(true);
    };
    bind("ToggleBrowserViewAction", [this] { ToggleBrowserViewActionExecute(nullptr); },
         [this] { return ToggleBrowserViewActionEnabled(); });
    // Must be set before any tick is put on the action: Qt ignores setChecked on an action that is
    // not checkable.
    if (QAction* a = FindAction(QStringLiteral("ToggleBrowserViewAction"))) a->setCheckable(true);
    // The tick says what the active document shows: its page or its text (a tab closed in browser view left it on
    // for the others). The trace places the active tab's close button for the end-to-end tests.
    FDocuments->OnActiveDocumentChanged.Add([this](TQvDocumentMemo*) {
        if (ProgramClosing()) return;
        TElTabSheet* sheet = FDocuments->GetActiveTabSheet();
        TEnginePreviewForm* form = sheet ? GetMemoPreviewForm(sheet) : nullptr;
        // isHidden asks only about the form itself. isVisible would also be false while the sheet
        // around it is not on screen yet, which can be the case during a change of tabs.
        if (QAction* a = FindAction(QStringLiteral("ToggleBrowserViewAction"))) a->setChecked(form && !form->isHidden());
        if (TraceMode <= 0 || !sheet) return;
        // Queued, so the position is taken after the tab change has been carried out. The sheet
        // may be closed before then, hence the guarded pointer.
        QMetaObject::invokeMethod(this, [this, sheet = QPointer<TElTabSheet>(sheet)] {
            // QTabWidget keeps its pages inside an internal stacked widget, so the tab widget is
            // the sheet's grandparent, not its parent.
            auto* pages = sheet ? qobject_cast<QTabWidget*>(sheet->parentWidget() ? sheet->parentWidget()->parentWidget() : nullptr) : nullptr;
            const int i = pages ? pages->indexOf(sheet) : -1;
            QWidget* close = i >= 0 ? pages->tabBar()->tabButton(i, QTabBar::RightSide) : nullptr;
            if (close && close->isVisible())
                WriteDebugTrace(QStringLiteral("Document tab close | ") + pages->tabText(i) + TraceRect(close, close->rect()));
        }, Qt::QueuedConnection);
    });
    bind("InternalEdgeAction", [this] { pmInternalEdgeClick(); }, [this] {
        return ElMainPageControl && ElMainPageControl->currentIndex() != 0 && FDocuments &&
               qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true)) != nullptr;
    });
    bind("GetHTMLSourceFromServerAction", [this] { GetHTMLSourceFromServerActionExecute(); }, [] { return true; });
    bind("OpenInBrowserAction", [this] { ToolsBrowserClick(); }, [this] {
        return FDocuments && qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(true)) != nullptr;
    });
    // Both preview engines are the built-in web view here; the one entry left says so ("Internal").
    const bool chrome = true;
    if (QAction* ie = MenuItem(QStringLiteral("mViewDefaultIE"))) ie->setVisible(false);
    for (const char* n : {"mViewDefaultChrome", "mViewDefaultIE"})
        if (QAction* a = MenuItem(QLatin1String(n))) {
            a->setCheckable(true);
            a->setEnabled(true);
            // Character 12 is the first one after "mViewDefault": 'C' in mViewDefaultChrome and
            // 'I' in mViewDefaultIE. It picks both the tick and the handler, so names added to
            // this loop must keep that prefix. With chrome true, the Chrome entry is ticked and
            // the IE one is not.
            a->setChecked((n[12] == 'C') == chrome);
            a->setProperty("OwnHandler", true);
            connect(a, &QAction::triggered, this, n[12] == 'C' ? &TMainForm::mViewDefaultChromeClick : &TMainForm::mViewDefaultIEClick);
        }
}
