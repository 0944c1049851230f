// The help commands (the local help file through the desktop, else the online help page), the change history as
// a document, the forum and donation pages, and the console windows started from the Tools menu and the terminal
// panel. Programs start with argument lists; addresses open only as http or https.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "About.h"
#include "Manual.h"
#include "DataFolder.h"
#include "ShellUtils.h"
#include "Trace.h"

#include "app/startpage/UpdateCheck.h"
#include "common/MemIni.h"
#include "common/UrlCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QProcess>
#include <QUrl>

#include <memory>
#include <tuple>

namespace {

QString Setting(const char* Key, const QString& Default, const char* Section = "Help") {
    return SettingsIni ? SettingsIni->ReadString(QString::fromLatin1(Section), QString::fromLatin1(Key), Default) : Default;
}

// The online help's site as the settings name it; none is built in (the manual ships with the program).
QString HelpHost() {
    QString host = Setting("OnlineHelpHost", QString()).trimmed();
    while (host.endsWith(u'/')) host.chop(1);
    return host;
}

// A page of the help site: its own setting, else its place on the help host; empty when neither is set.
QString SitePage(const char* Key, const QString& OnHost) {
    const QString host = HelpHost();
    return Setting(Key, host.isEmpty() ? QString() : host + OnHost).trimmed();
}

// The deployment's support address for the prepared bug-report mail; none is built in.
QString HelpSupportAddress() { return Setting("SupportAddress", QString(), "BugReport").trimmed(); }

// Only a complete web address is handed to the desktop: never a file, a command or another scheme.
bool IsWebAddress(const QString& Address) {
    const QUrl url(Address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// The help topics the program asks for (the names of the old help pages) and the shipped manual's page for each.
const struct {
    const char* Topic;
    const char* Page;
} kManualTopics[] = {
    {"keyboardshortcuts.htm", "main-window.htm#keyboard-shortcuts"},
    {"quickreference.htm", "search.htm#regular-expressions"},
    {"quickreference.html", "search.htm#regular-expressions"},
    {"emmetcheatsheet.htm", "web-tools.htm#emmet"},
    {"handlesyntaxfiles.html", "settings-and-themes.htm#syntax-files"},
    {"handlelanguagefile.html", "settings-and-themes.htm#language-files"},
    {"converttexttoadifferentcharacter.html", "documents-and-encodings.htm#converting-text"},
    {"convertfileencodings.html", "documents-and-encodings.htm#converting-files"},
    {"advancedsort.html", "documents-and-encodings.htm#sorting-lines"},
    {"commandline.html", "command-line.htm"},
    {"unicode.htm", "documents-and-encodings.htm#unicode"},
};

}  // namespace

QString ManualFolder() {
    // Beside the program (the build tree, a portable copy), then where an installation puts its data.
    return ManualFolderOf(ProgramFolder());
}

QString ManualPage(const QString& Topic) {
    const QString folder = ManualFolder();
    if (folder.isEmpty()) return QString();
    QString name = QFileInfo(Topic).fileName().toLower();
    while (name.startsWith(u'?')) name.remove(0, 1);
    QString page = QStringLiteral("index.htm");
    for (const auto& t : kManualTopics)
        if (name == QLatin1String(t.Topic)) page = QString::fromLatin1(t.Page);
    // A page of the manual by its own name.
    if (page == QLatin1String("index.htm") && !name.isEmpty() && QFileInfo(folder + u'/' + name.section(u'#', 0, 0)).isFile())
        page = name;
    const QString file = folder + u'/' + page.section(u'#', 0, 0);
    if (!QFileInfo(file).isFile()) return folder + QStringLiteral("/index.htm");
    // A place in a page goes as an address; a whole page as its file.
    return page.contains(u'#') ? QUrl::fromLocalFile(file).toString() + u'#' + page.section(u'#', 1) : file;
}

void TMainForm::SetupHelpCommands() {
    const struct {
        const char* Item;
        void (TMainForm::*Click)();
    } items[] = {{"HelpChanges", &TMainForm::HelpChangesClick},
                 {"mHelpForum", &TMainForm::mHelpForumClick},
                 {"mHelpDonation", &TMainForm::mHelpDonationClick},
                 {"ToolsCmd", &TMainForm::ToolsCmdClick},
                 {"ToolsCfg", &TMainForm::ToolsCfgClick},
                 {"HelpKeys", &TMainForm::HelpKeysClick},
                 {"HelpRegEx", &TMainForm::HelpRegExClick},
                 {"HelpEmmet", &TMainForm::HelpEmmetClick},
                 {"HelpAbout", &TMainForm::HelpAboutClick},
                 {"mHelpBugReport", &TMainForm::mHelpBugReportClick}};
    for (const auto& i : items)
        if (QAction* a = MenuItem(QString::fromLatin1(i.Item))) {
            a->setEnabled(true);
            a->setProperty("OwnHandler", true);
            const auto click = i.Click;
            connect(a, &QAction::triggered, this, [this, click] { (this->*click)(); });
        }
    if (QAction* contents = MenuItem(QStringLiteral("HelpContents"))) {
        contents->setEnabled(true);
        connect(contents, &QAction::triggered, this, [this] { ShowHelp(QString(), 0); });
    }
    if (TQvAction* help = FActionList->Find(QStringLiteral("OpenHelp"))) {
        help->Category = QStringLiteral("Help");
        help->OnExecute = [this] { ShowHelp(QString(), 0); };
        help->setEnabled(true);
    }
    if (TQvAction* cmd = FActionList->Find(QStringLiteral("OpenCmdAction"))) {
        cmd->Category = QStringLiteral("Tools");
        cmd->OnExecute = [this] { ToolsCmdClick(); };
        cmd->setEnabled(true);
    }
    if (TQvAction* term = FActionList->Find(QStringLiteral("OpenTerminalWindowAction"))) {
        term->OnExecute = [this] { OpenTerminalWindowActionExecute(); };
        term->setEnabled(true);
    }
    if (!OnShowHelp) OnShowHelp = [this](const QString& Topic, int Context) { ShowHelp(Topic, Context); };
    SetupHelpMenuItems();
}

void TMainForm::SetupHelpMenuItems() {
    // The prepared bug-report mail is offered only where the deployment names a support address: a mail to
    // nobody would only open an empty message.
    if (QAction* bug = MenuItem(QStringLiteral("mHelpBugReport"))) {
        const bool offered = !HelpSupportAddress().isEmpty();
        bug->setVisible(offered);
        bug->setEnabled(offered);
    }
    // The entries that open a site are offered only where the settings name one.
    for (const auto& [item, key, page] : {std::tuple{"mHelpForum", "ForumAddress", QStringLiteral("/Forum/index.php")},
                                          std::tuple{"mHelpDonation", "DonationAddress", QStringLiteral("/#donation")}})
        if (QAction* a = MenuItem(QLatin1String(item))) a->setVisible(IsWebAddress(SitePage(key, page)));
    if (QAction* a = MenuItem(QStringLiteral("mHelpCheckUpdate")))
        a->setVisible(!UpdateCheck::UpdateServer(SettingsIni.get()).isEmpty());
}

void TMainForm::HelpMenuClick() {
    SetupHelpMenuItems();  // the settings may have changed since the last opening
    // The entries that open a web page say which site.
    for (const auto& [item, key, address] : {std::tuple{"mHelpForum", "ForumAddress", QStringLiteral("/Forum/index.php")},
                                             std::tuple{"mHelpDonation", "DonationAddress", QStringLiteral("/#donation")}})
        if (QAction* a = MenuItem(QLatin1String(item))) a->setText(TextNamingSite(a->text(), SitePage(key, address)));
    if (QAction* a = MenuItem(QStringLiteral("mHelpCheckUpdate")))
        a->setText(TextNamingSite(a->text(), UpdateCheck::UpdateServer(SettingsIni.get())));
    // The trace, the texts and the states came with the menu's opening; no second update check while one runs.
    // (The update dialog, made at start-up, gives the item its handler: SetupUpdateForm.)
    if (QAction* update = MenuItem(QStringLiteral("mHelpCheckUpdate")))
        update->setEnabled(!FUpdateCheck && update->property("OwnHandler").toBool());
}

void TMainForm::HelpKeysClick() { ShowHelp(QStringLiteral("keyboardshortcuts.htm"), 33); }
void TMainForm::HelpRegExClick() { ShowHelp(QStringLiteral("quickreference.htm"), 93); }
void TMainForm::HelpEmmetClick() { ShowHelp(QStringLiteral("emmetcheatsheet.htm"), 140); }

void TMainForm::HelpAboutClick() {
    TAboutBox box(nullptr, [this](const QString& Section, const QString& Key, const QString& Default) {
        return LanguageText(Section, Key, Default);
    }, SettingsIni.get(), FHelper && FHelper->FRightToLeft);
    box.OnOpenLink = [this](const QString& Address) {
        if (Address.startsWith(QLatin1String("mailto:")) || IsWebAddress(Address)) OpenWithDesktop(Address);
    };
    ShowModal(&box);
}

void TMainForm::mHelpBugReportClick() {
    const QString subject = QStringLiteral("Qv Quillon ") + QString::fromLatin1(QuillonVersionText) + QStringLiteral(" - Bug Report");
    const QString body = QStringLiteral("Description of the problem and steps to reproduce the issue:") + QStringLiteral(" (") +
                         GetWindowsVersionText() + u')';
    const QString to = HelpSupportAddress();
    if (to.isEmpty()) return;  // nothing to open (the start page's entry may still call in)
    OpenMailClient(to, subject, body, [this](const QString& Url) { return OpenWithDesktop(Url); });
}

bool TMainForm::StartDetached(const QString& Program, const QStringList& Arguments, const QString& Folder) {
    if (Program.isEmpty()) return false;
    if (OnStartDetached) return OnStartDetached(Program, Arguments, Folder);
    QProcess p;
    p.setProgram(Program);
    p.setArguments(Arguments);
    if (!Folder.isEmpty()) p.setWorkingDirectory(Folder);
    return p.startDetached();
}

QString TMainForm::SettingsFileHint() const {
    return SettingsIni ? QDir::toNativeSeparators(SettingsIni->FileName()) : QString();
}

void TMainForm::ReportOpenFailure(const QString& Target, int ExitCode) {
    // -1: the opener itself is missing; else it ran and found nothing that opens the target.
    QString text;
    if (ExitCode < 0)
        text = LanguageText(QStringLiteral("Messages"), QStringLiteral("986"), QStringLiteral("No program to open this was found:")) +
               QStringLiteral("\r\n") + Target + QStringLiteral("\r\n\r\n") +
               LanguageText(QStringLiteral("Messages"), QStringLiteral("987"),
                            QStringLiteral("Install the desktop's opener xdg-open (package xdg-utils) and a web browser."));
    else
        text = LanguageText(QStringLiteral("Messages"), QStringLiteral("988"), QStringLiteral("No program could open this:")) +
               QStringLiteral("\r\n") + Target + QStringLiteral("\r\n\r\n") +
               LanguageText(QStringLiteral("Messages"), QStringLiteral("989"),
                            QStringLiteral("Install a web browser (and a mail program for mail addresses) and make it the "
                                           "desktop's default one (xdg-settings set default-web-browser NAME.desktop), or "
                                           "name a browser in the BROWSER environment variable."));
    TraceStep(QStringLiteral("OpenWithDesktop() - Cannot open %1 (%2)").arg(Target).arg(ExitCode));
    ShowMessage(text);
}

bool TMainForm::OpenWithDesktop(const QString& Target) {
    if (OnStartDetached) {
        if (OnStartDetached(QStringLiteral("xdg-open"), {Target}, QString())) return true;
        ReportOpenFailure(Target, -1);
        return false;
    }
    // The opener is watched, not detached: when it finds no program for the target it says so only by its exit
    // code. It may run as long as the browser it started (with no desktop environment it waits for it), so none
    // of its standard files is a pipe that could break under the browser once this program has ended.
    auto* opener = new QProcess(this);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({Target});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    auto failed = std::make_shared<bool>(false);
    connect(opener, &QProcess::errorOccurred, this, [this, opener, Target, failed](QProcess::ProcessError Error) {
        if (Error != QProcess::FailedToStart || *failed) return;
        *failed = true;
        opener->deleteLater();
        ReportOpenFailure(Target, -1);
    });
    connect(opener, &QProcess::finished, this, [this, opener, Target](int Code, QProcess::ExitStatus Status) {
        opener->deleteLater();
        if (Status == QProcess::NormalExit && Code != 0 && !ClosingFlag) ReportOpenFailure(Target, Code);
    });
    opener->start();
    return !*failed;
}

void TMainForm::ShowHelp(const QString& Topic, int Context) {
    const QString data = GetUserDataFolder();
    // HTML help below the data folder: the topic's page when it is there, else the contents.
    for (const char* folder : {"/help/", "/Help/"}) {
        const QString base = data + QLatin1String(folder);
        const QString topic = base + QFileInfo(Topic).fileName();
        if (!Topic.isEmpty() && QFileInfo(topic).isFile()) {
            OpenWithDesktop(topic);
            return;
        }
        if (QFileInfo(base + QStringLiteral("index.htm")).isFile()) {
            OpenWithDesktop(base + QStringLiteral("index.htm"));
            return;
        }
    }
    for (const char* folder : {"/help/", "/Help/"}) {
        const QString file = data + QLatin1String(folder) + QStringLiteral("Qv Quillon.chm");
        if (QFileInfo(file).isFile()) {
            // No viewer here opens a topic by its number: every context opens the file.
            OpenWithDesktop(file);
            return;
        }
    }
    // The manual the program ships.
    if (const QString page = ManualPage(Topic); !page.isEmpty()) {
        TraceStep(QStringLiteral("ShowHelp() - ") + page);
        OpenWithDesktop(page);
        return;
    }
    bool online = true;
    if (OnNetworkOnline) {
        online = OnNetworkOnline();
    } else if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance()) {
        online = QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
    }
    QString address = HelpHost() + QStringLiteral("/Help/index.htm");
    if (!Topic.isEmpty()) address += QStringLiteral("?context=") + QString::number(Context);
    const QString settings = SettingsFileHint();
    // What to do when nothing can be shown: where the help files go, and the setting that names a help server.
    const QString remedy = LanguageText(QStringLiteral("Messages"), QStringLiteral("991"),
                                        QStringLiteral("Connect to the network, put the help files (index.htm) into the "
                                                       "folder below, or set [Help] OnlineHelpHost in the settings file to "
                                                       "a help server you can reach.")) +
                           QStringLiteral("\r\n") + QDir::toNativeSeparators(data + QStringLiteral("/Help")) +
                           QStringLiteral("\r\n") + settings;
    if (HelpHost().isEmpty()) {
        // No manual beside the program and no online help named.
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("45000"),
                                 QStringLiteral("The help cannot be shown: the manual is not beside the program, and "
                                                "the settings name no online help.")) +
                    QStringLiteral("\r\n\r\n") + remedy);
        return;
    }
    if (!online) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("990"),
                                 QStringLiteral("The help cannot be shown: there is no help file in the data folder, "
                                                "and the online help cannot be reached:")) +
                    QStringLiteral("\r\n") + address + QStringLiteral("\r\n\r\n") + remedy);
        return;
    }
    if (!IsWebAddress(address)) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("992"),
                                 QStringLiteral("The help address is not a web address:")) +
                    QStringLiteral("\r\n") + address + QStringLiteral("\r\n\r\n") +
                    LanguageText(QStringLiteral("Messages"), QStringLiteral("993"),
                                 QStringLiteral("Set [Help] OnlineHelpHost in the settings file to an http or https address.")) +
                    QStringLiteral("\r\n") + settings);
        return;
    }
    OpenWithDesktop(address);
}

void TMainForm::HelpChangesClick() {
    if (!FDocuments) return;
    const QString file = GetUserDataFolder() + QStringLiteral("/ReadMe/History.txt");
    FDocuments->OpenFile(file);
    if (TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView()))
        FDocuments->PageControlChanged(pc, pc->ActivePage(), false);
}

void TMainForm::mHelpForumClick() {
    const QString address = SitePage("ForumAddress", QStringLiteral("/Forum/index.php"));
    if (IsWebAddress(address)) OpenWithDesktop(address);
}

void TMainForm::mHelpDonationClick() {
    const QString address = SitePage("DonationAddress", QStringLiteral("/#donation"));
    if (IsWebAddress(address)) OpenWithDesktop(address);
}

void TMainForm::ToolsCmdClick() {
    // The folder of the file the user works on; an explorer panel's folder comes with the explorer.
    QString folder;
    if (TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl(true) : nullptr)
        // A new document's path is its bare name: it has no folder yet.
        if (QFileInfo(m->FilePath()).isAbsolute()) folder = QFileInfo(m->FilePath()).absolutePath();
    StartCommandPrompt(folder);
}

void TMainForm::StartCommandPrompt(const QString& Folder) {
    QString folder = Folder;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
    const QString command = SettingsIni ? SettingsIni->ReadString(QStringLiteral("Tools"), QStringLiteral("Command"), QString()) : QString();
    QStringList parts = QProcess::splitCommand(command.trimmed());
    if (parts.isEmpty()) parts << QStringLiteral("x-terminal-emulator");
    const QString program = parts.takeFirst();
    // The console gets the folder as its working folder; the program's own current folder stays as it is.
    if (!StartDetached(program, parts, folder)) ReportMissingTerminal(program);
}

void TMainForm::ReportMissingTerminal(const QString& Program) {
    TraceStep(QStringLiteral("ToolsCmdClick() - Cannot start ") + Program);
    ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("984"),
                             QStringLiteral("The command prompt could not be started. This program was not found:")) +
                QStringLiteral("\r\n") + Program + QStringLiteral("\r\n\r\n") +
                LanguageText(QStringLiteral("Messages"), QStringLiteral("985"),
                             QStringLiteral("Install a terminal program (for example xterm), or name the one to use as "
                                            "[Tools] Command in the settings file:")) +
                QStringLiteral("\r\n") + SettingsFileHint());
}

void TMainForm::OpenTerminalWindowActionExecute() {
    const TTerminalWidget* terminal = TerminalPanel ? TerminalPanel->FCmdPromptForm() : nullptr;
    if (!terminal) return;
    const QString command = SettingsIni ? SettingsIni->ReadString(QStringLiteral("Tools"), QStringLiteral("Command"), QString()) : QString();
    QStringList parts = QProcess::splitCommand(command.trimmed());
    if (parts.isEmpty()) parts << QStringLiteral("x-terminal-emulator");
    const QString program = parts.takeFirst();
    if (terminal->FTerminalType == TTerminalWidget::termPowerShell) parts << QStringLiteral("-e") << QStringLiteral("pwsh");
    if (!StartDetached(program, parts, QString())) ReportMissingTerminal(program);
}
