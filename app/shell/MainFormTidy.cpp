// Tidy and the online checkers on the main window: the Tidy commands of the Html menu (a new document or the
// text replaced), Tidy's check into the message panel, its options dialog, and the checks by the online
// services, whose worker reports when it has ended.
#include "MainForm.h"

#include "common/unitCharsetMap.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/web/HtmlTidyDlg.h"
#include "app/web/OnlineValidatorThread.h"
#include "app/web/TidyRun.h"

#include "DataFolder.h"
#include "MainFormHelper.h"
#include "MainFormHtml.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QItemSelectionModel>

namespace {

// Runs Tidy on the active document, or hands its text to an online checker on a worker thread;
// both report into the message panel. Small tables match action names with a Tidy language or a
// service, and SetupTidyCommands ties the actions to their commands from the same tables.
// TidyPrepare does what formatting and checking share, after which RunTidy puts the output into a
// new document or over the old text. For an online check, a thread object is filled in before it
// starts and its report is read after it has finished.
const QString kValidation = QStringLiteral("Validation");

// Pairs an action with a Tidy language: 0 for HTML, 1 for XHTML, 2 for XML. The same number later
// picks the option file and the setting that decides on a new document.
struct TNamedLanguage {
    const char* Name;
    int Lang;
};
const TNamedLanguage kTidyActions[] = {{"TidyHtmlAction", 0}, {"TidyxHtmlAction", 1}, {"TidyXMLAction", 2}};
const TNamedLanguage kTidyValidateActions[] = {{"HtmlValidateAction", 0}, {"xHtmlValidateAction", 1}, {"XMLValidateAction", 2}};

struct TOnlineAction {
    const char* Name;
    TValidateService Service;
};
const TOnlineAction kOnlineActions[] = {
    {"ValidateW3C_HTMLAction", vsrW3C_HTML}, {"ValidateW3C_CSSAction", vsrW3C_CSS}, {"ValidateHTML5Action", vsrHTML5}};

// The setting that holds a service's scheme and host, with its default.
struct TServiceAddress {
    const char* Key;
    const char* Default;
};
// Gives the settings key and the default address of a service. The PHP checker has a key but no
// default, and a value outside the enumeration yields two empty strings, so the pointers are never
// null.
TServiceAddress ServiceAddress(TValidateService Service)
{
    switch (Service) {
    case vsrW3C_HTML: return {"W3CHtml", "https://validator.w3.org"};
    case vsrHTML5: return {"Html5", "https://html5.validator.nu"};
    case vsrW3C_CSS: return {"W3CCss", "https://jigsaw.w3.org"};
    case vsrPHP_CodeChecker: return {"PhpCheck", ""};
    }
    return {"", ""};
}

}  // namespace

// Builds the name for Tidy's result beside its source: in the folder /www, index.html leads to
// /www/new.html, then new2.html and new3.html for as long as Taken says yes. Without a folder the
// bare name is returned, and with an empty Taken the first candidate stands.
QString TidyNewDocumentName(const QString& FilePath, const std::function<bool(const QString&)>& Taken)
{
    const QString folder = HtmlDocumentFolder(FilePath);
    const QString name = QFileInfo(FilePath).fileName();
    // The extension runs from the last dot, so "page.inc.php" keeps ".php"; a name without a dot
    // gets none.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    const QString base = folder.isEmpty() ? QString() : (folder.endsWith(u'/') ? folder : folder + u'/');
    // A name a file or an open document holds already gets a number: saving the result never overwrites it.
    QString candidate = base + QStringLiteral("new") + ext;
    for (int n = 2; Taken && Taken(candidate) && n < 100000; ++n) candidate = base + QStringLiteral("new%1").arg(n) + ext;
    return candidate;
}

// Begins a new report: stores the file and the position pattern that go with its messages, empties
// the list and shows the panel. Call it before AddMessageLines, as lines added earlier are lost.
void TMainForm::ShowMessagePanelFor(const QString& Path, const QString& ParseString)
{
    if (FHelper) {
        FHelper->FMessagePath = Path;
        FHelper->FMessageParseString = ParseString;
        FHelper->FMessageFolder.clear();
    }
    if (MessageListBox) MessageListBox->clear();
    RaiseMessagePanel();
}

// Shows the panel if it is hidden and raises it in either case, since a visible dock can still lie
// behind another tab. The menu item is then checked to match.
void TMainForm::RaiseMessagePanel()
{
    QDockWidget* d = DockPanel(QStringLiteral("BottomPanelMessage"));
    TDockManager* site = DockManager();
    if (!d || !site) return;
    if (!site->PanelVisible(d) || d->isHidden()) site->ShowPanel(d);
    d->raise();
    if (QAction* item = MenuItem(QStringLiteral("ViewMessagePanel"))) item->setChecked(true);
}

void TMainForm::AddMessageLines(const QStringList& Lines)
{
    if (!MessageListBox) return;
    MessageListBox->addItems(Lines);
    // The newest line alone is selected, however many times lines are added.
    if (MessageListBox->count()) MessageListBox->setCurrentRow(MessageListBox->count() - 1, QItemSelectionModel::ClearAndSelect);
}

QString TMainForm::TidyOptionFile(int Lang) const
{
    return TidyRun::OptionFilePath(GetUserDataFolder(), Lang);
}

// The part that formatting and checking share: finds the active memo, starts a new report, runs
// Tidy and lists what it says. True means that Tidy was run, not that it produced text, so look at
// Result.HasOutput before using Result.Output. False means there is no memo, and then the panel is
// left alone.
bool TMainForm::TidyPrepare(TQvMemo*& Memo, int Lang, bool ValidateOnly, TidyRun::TTidyResult& Result)
{
    Memo = qobject_cast<TQvMemo*>(FDocuments ? FDocuments->GetMemoControl() : nullptr);
    if (!Memo) return false;
    ShowMessagePanelFor(Memo->FilePath(), QStringLiteral("line %L column %C"));
    const QString options = TidyOptionFile(Lang);
    // The document goes in as it stands in the editor; its own encoding and mark are not touched.
    Result = TidyRun::Run(Memo->GetText(), options, ValidateOnly);
    // The result is saved in the document's encoding (a new document takes it too): its declaration says so.
    if (const int cp = Memo->CodePage(); Result.HasOutput && cp != 65001 && cp != 1200 && cp != 1201)
        Result.Output = TidyRun::DeclareCharset(Result.Output, unitCharsetMap::CodePageToCharset(cp));
    auto text = [this](const char* Key, const char* Default) {
        return LanguageText(QStringLiteral("Messages"), QLatin1String(Key), QLatin1String(Default));
    };
    QStringList lines;
    // Notes about the option file and about unknown names stand ahead of Tidy's own report. By now
    // the run is over, so neither of them stops it.
    if (!Result.OptionFileRead) lines << text("31004", "Tidy could not read the option file %1").arg(options);
    for (const QString& name : Result.UnknownOptions)
        lines << text("31001", "This Tidy does not know the option \"%1\": skipped").arg(name);
    lines << Result.Report;
    AddMessageLines(lines);
    return true;
}

// Formats the active document. The result goes into a new document unless the setting for this
// language says otherwise, also when there are no settings at all.
void TMainForm::RunTidy(int Lang)
{
    TQvMemo* memo = nullptr;
    TidyRun::TTidyResult r;
    if (!TidyPrepare(memo, Lang, false, r)) return;
    if (!r.HasOutput) {
        // A document Tidy refuses stays as it is; no older result is taken.
        AddMessageLines({LanguageText(QStringLiteral("Messages"), QStringLiteral("31000"),
                                      QStringLiteral("Tidy gave no result: the document is unchanged."))});
        return;
    }
    const bool newDoc = SettingsIni ? SettingsIni->ReadBool(QStringLiteral("Customize"), TidyRun::NewDocSetting(Lang), true) : true;
    if (newDoc) {
        const int cp = memo->CodePage();
        const bool bom = memo->UseBOM();
        if (!FDocCommands) return;
        const QString name = TidyNewDocumentName(memo->FilePath(), [this](const QString& Path) {
            int page = -1, group = -1;
            FDocuments->FindDocMemo(Path, page, group);
            // A name is taken if a page is open under it or the file exists. The disk is asked
            // only for absolute paths, because a relative one would be looked up in the current
            // directory, which has nothing to do with the document.
            return page >= 0 || (QFileInfo(Path).isAbsolute() && QFileInfo::exists(Path));
        });
        TQvMemo* fresh = FDocCommands->NewTextFile(name, cp, bom, false, false, QString(),
                                                   false, nullptr, -1, false);
        if (!fresh) return;
        fresh->SetMemoText(r.Output);
        // The new document takes the source's code page and byte order mark, so it is saved in the
        // encoding that TidyPrepare has declared in the output.
        fresh->Lines()->SetCodePage(std::uint32_t(cp));
        fresh->SetUseBOM(bom);
        fresh->ClearAndSetModified(true, false);
        fresh->SetTextCursor(0, 0, false);
        return;
    }
    // A read-only document keeps its text; the report is already in the panel by then.
    if (memo->ReadOnly()) return;
    // The whole text is replaced through the selection. BeginUpdate and EndUpdate enclose the
    // replacement and the cursor move, so a way out added between them must still reach EndUpdate.
    memo->BeginUpdate();
    memo->SelectAll(true);
    memo->SetSelectionText(r.Output);
    memo->SetTextCursor(0, 0, false);
    memo->EndUpdate();
}

// Leaves the document alone: whatever output there is goes unused, and one closing line follows
// the report.
void TMainForm::ValidateWithTidy(int Lang)
{
    TQvMemo* memo = nullptr;
    TidyRun::TTidyResult r;
    if (!TidyPrepare(memo, Lang, true, r)) return;
    AddMessageLines({LanguageText(QStringLiteral("FTP"), QStringLiteral("202"), QString())});
}

// Finds the language by the exact action name and stops at the first match; a name that is not in
// the table does nothing.
void TMainForm::TidyActionExecute(const QString& SenderName)
{
    for (const TNamedLanguage& a : kTidyActions)
        if (SenderName == QLatin1String(a.Name)) return RunTidy(a.Lang);
}

void TMainForm::TidyValidateActionExecute(const QString& SenderName)
{
    for (const TNamedLanguage& a : kTidyValidateActions)
        if (SenderName == QLatin1String(a.Name)) return ValidateWithTidy(a.Lang);
}

// The same look-up for the online services; each of these actions asks for its answer as voutJSON.
void TMainForm::OnlineValidateActionExecute(const QString& SenderName)
{
    for (const TOnlineAction& a : kOnlineActions)
        if (SenderName == QLatin1String(a.Name)) return StartOnlineValidation(a.Service, voutJSON);
}

void TMainForm::ShowTidyOptions()
{
    THtmlTidyOptions dlg(SettingsIni.get(), GetUserDataFolder());
    dlg.setFont(font());
    dlg.TextSource = [this](const QString& Section, const QString& Key, const QString& Default) {
        return LanguageText(Section, Key, Default);
    };
    dlg.OnHelp = [] {
        if (THtmlDlgFrame::OnHelpTopic) THtmlDlgFrame::OnHelpTopic(QStringLiteral("tidy.html"));
    };
    if (dlg.exec() != QDialog::Accepted) return;
    if (!dlg.SaveSettings())
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("31005"),
                                 QStringLiteral("The Tidy option files could not be written.")));
}

// Sends the active document to a checker and returns at once. Text, path, addresses and messages
// are all put into the thread object before start(), so it has its own data and need not ask the
// editor, which belongs to the window's thread. Without a memo, or with an empty text, nothing is
// started.
void TMainForm::StartOnlineValidation(int Service, int Format)
{
    auto* memo = qobject_cast<TQvMemo*>(FDocuments ? FDocuments->GetMemoControl() : nullptr);
    if (!memo) return;
    const QString text = memo->GetText();
    if (text.isEmpty()) return;
    auto* t = new TOnlineValidateThread;
    // Holds the newest check only. An earlier one still running is not stopped, and it reports
    // through its own connection.
    FOnlineValidateThread = t;
    t->ValidateService = TValidateService(Service);
    t->ValidateOutputFormat = TValidateOutputFormat(Format);
    t->RawOutput = false;
    t->MemoText = text;
    t->FilePath = memo->FilePath();
    const TServiceAddress address = ServiceAddress(t->ValidateService);
    if (SettingsIni) {
        // An entry in the settings takes the place of the built-in address, and blanks around it
        // are cut off. A key that is present but empty may give an empty address.
        t->BaseAddress = SettingsIni->ReadString(kValidation, QLatin1String(address.Key), QLatin1String(address.Default)).trimmed();
        t->CAFile = SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("CAFile"), QString()).trimmed();
    } else {
        t->BaseAddress = QLatin1String(address.Default);
    }
    t->UnreadableText = LanguageText(QStringLiteral("Messages"), QStringLiteral("31002"), t->UnreadableText);
    t->NoServiceText = LanguageText(QStringLiteral("Messages"), QStringLiteral("31003"),
                                    QStringLiteral("No address is set for this check ([Validation] %1 in the settings)."))
                           .arg(QLatin1String(address.Key));
    // The report of the thread that ended is shown; a window that is gone by then drops it.
    connect(t, &QThread::finished, this, [this, t] { OnlineValidationDone(t); });
    // Connected after the report handler on purpose: both are queued to the window's thread and
    // run in the order of connection, so the report is read before the thread object is deleted.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

// Runs in the window's thread, where the panel may be changed. The list is emptied here and not at
// the start of the check, so of two overlapping checks the one that ends last is the one left on
// show.
void TMainForm::OnlineValidationDone(TOnlineValidateThread* Sender)
{
    if (!Sender) return;
    ShowMessagePanelFor(Sender->FilePath, Sender->ParseString());
    QString report = Sender->ValidationText();
    // Line ends are made uniform before the split, so no entry keeps a carriage return. With the
    // empty lines at the end dropped as well, "a\r\nb\r\n" gives just the two lines a and b.
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = report.split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    AddMessageLines(lines);
    // If another check has been started meanwhile, the field points to that one and must not be
    // cleared.
    if (FOnlineValidateThread == Sender) FOnlineValidateThread = nullptr;
}

void TMainForm::SetupTidyCommands()
{
    // Ties one action to its command and to the test that enables it. A name without an action is
    // passed over, and a category that is already set is kept.
    auto bind = [this](const char* Name, std::function<void()> Run, std::function<bool()> Enabled) {
        TQvAction* a = FindAction(QString::fromLatin1(Name));
        if (!a) return;
        if (a->Category.isEmpty()) a->Category = QStringLiteral("Html");
        a->OnExecute = std::move(Run);
        // The test is asked again at each OnUpdate; the setEnabled(true) that follows only holds
        // until the first of them.
        a->OnUpdate = [a, Enabled] { a->setEnabled(Enabled()); };
        a->setEnabled(true);
    };
    // Does the same HTML formatting as TidyHtmlAction, but a different rule decides when it is
    // enabled.
    bind("OpenFormatAction", [this] { RunTidy(0); }, [this] { return HtmlRuleFC(); });
    for (const TNamedLanguage& a : kTidyActions) {
        const QString name = QLatin1String(a.Name);
        // The command carries its own copy of the name, and TidyActionExecute looks it up in the
        // table again, so a call by name and a click take the same path.
        bind(a.Name, [this, name] { TidyActionExecute(name); }, [this] { return HtmlRuleTD(); });
    }
    for (const TNamedLanguage& a : kTidyValidateActions) {
        const QString name = QLatin1String(a.Name);
        bind(a.Name, [this, name] { TidyValidateActionExecute(name); }, [this] { return HtmlRuleFC(); });
    }
    for (const TOnlineAction& a : kOnlineActions) {
        const QString name = QLatin1String(a.Name);
        bind(a.Name, [this, name] { OnlineValidateActionExecute(name); }, [this] { return HtmlRuleF(); });
    }
    if (QAction* item = MenuItem(QStringLiteral("mTidyOptions"))) {
        item->setEnabled(true);
        item->setProperty("OwnHandler", true);
        connect(item, &QAction::triggered, this, [this] { ShowTidyOptions(); });
    }
}
