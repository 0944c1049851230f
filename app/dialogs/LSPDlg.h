// The language-server dialog: edits one server's start command, channel, extensions, options and folders. It keeps
// no server of its own: callers copy a TLSPServerOptions into the controls (LoadOptions) and back (StoreOptions).
// In its normal mode the name box lists the user's server templates (Data/LSPTemplates.ini below the user-data
// folder); picking one fills the dialog, and the current values can be saved as a template.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/projects/engine/LSPServerOptions.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMemIniFile;

// One template as the template file keeps it (section = Name).
struct TLSPTemplate {
    QString Name, Command, Argument, InitDir, Host = QStringLiteral("127.0.0.1"), Port = QStringLiteral("5000");
    QString InitOptions;
    QStringList Extensions;
    bool Stdio = true, SocketServer = false, SocketClient = false;

    static TLSPTemplate Read(TMemIniFile& Ini, const QString& Name);
    // Writes the keys over an existing section of that name (any case); both socket keys are written so that a
    // TCP template keeps its side.
    void Write(TMemIniFile& Ini) const;
};

// The template file of a data folder ("<user data>/Data/LSPTemplates.ini"): read in the encoding its byte-order
// mark names, else the ANSI code page, and written back in the same.
std::unique_ptr<TMemIniFile> OpenLSPTemplates(const QString& FileName);
// The section names sorted without regard to case.
QStringList LSPTemplateNames(TMemIniFile& Ini);
// Writes the file; a failure is reported through TLSPForm::ShowError naming the file (the memory copy keeps the
// change). True when written.
bool SaveLSPTemplates(TMemIniFile& Ini);
// "a|b|" split at "|": a trailing "|" adds nothing, nothing between two bars is an empty entry.
QStringList SplitBarList(const QString& Text);
// Every entry followed by "|".
QString JoinBarList(const QStringList& Items);
// The program a server command names: an executable file by its path, a bare name looked up on PATH; empty when
// there is none.
QString FindLSPProgram(const QString& Command);
// Item data of a template entry: true when its program is installed.
inline constexpr int kLSPInstalledRole = 0x0100 + 41;
// Marks entry Index of Box as installed (a check picture) or not (greyed), with the program's place as tooltip.
// Installed is a program that answers its version question (VersionArgument, "--version" when empty).
void MarkInstalled(QComboBox* Box, int Index, const QString& Command, const QString& VersionArgument = QString());

class TLSPForm : public QDialog {
public:
    // exec() answers Accepted, Rejected, or this for Delete.
    static constexpr int mrDelete = 101;

    explicit TLSPForm(QWidget* Parent = nullptr);
    ~TLSPForm() override;

    // The caller's copy in and out. StoreOptions keeps the port as it was when the port text is no valid port
    // (OK refuses that for a TCP channel).
    void LoadOptions(const TLSPServerOptions& Options);
    void StoreOptions(TLSPServerOptions& Options) const;
    // Fills the controls from a template (name, command, arguments, folder, extensions, channel, host, port,
    // options); environment and paths keep what they held.
    void LoadTemplate(const TLSPTemplate& T);
    TLSPTemplate CurrentTemplate() const;

    QFrame* Shape1 = nullptr;
    QWidget* scGPPanel2 = nullptr;
    QLabel *LabelServerName = nullptr, *LabelCommand = nullptr, *LabelArguments = nullptr, *LabelInitDir = nullptr;
    // Whether the command's program is installed (found on PATH).
    QLabel* LabelInstalled = nullptr;
    QLabel *LabelEnvironmentVars = nullptr, *LabelInitOptions = nullptr, *lblHost = nullptr, *lblPort = nullptr;
    QComboBox* cboServerName = nullptr;
    QLineEdit *EditCommand = nullptr, *EditArguments = nullptr, *EditInitDir = nullptr;
    QLineEdit *EditEnvironmentVars = nullptr, *EditInitOptions = nullptr, *txtHost = nullptr, *txtPort = nullptr;
    QToolButton *btnCommand = nullptr, *btnInitDir = nullptr, *btnEnvironmentVars = nullptr, *btnInitOptions = nullptr;
    QToolButton *btnAddTemplate = nullptr, *btnAddExt = nullptr, *btnDelExt = nullptr;
    QToolButton *btnAddLSPPath = nullptr, *btnDeleteLSPPath = nullptr;
    QListWidget *ListBoxExtensions = nullptr, *lbLSPPaths = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBoxId = nullptr, *GroupBoxPaths = nullptr;
    QRadioButton *rbCommandline = nullptr, *rbSocketAsClient = nullptr, *rbSocketAsServer = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnDelete = nullptr;

    // Set by the template dialog before showing: no template list, no add-as-template, no Delete.
    bool FTemplateMode = false;
    // The template file in normal mode while shown.
    std::unique_ptr<TMemIniFile> FTemplateIni;

    // The handlers (public for tests driving them as the controls do).
    void cboServerNameSelect(const QString& Name);
    void btnCommandClick();
    void btnInitDirClick();
    void EditEnvironmentVarsRightButtonClick();
    void btnInitOptionsClick();
    void btnAddExtClick();
    void btnDelExtClick();
    void btnAddLSPPathClick();
    void btnDeleteLSPPathClick();
    void btnAddTemplateClick();
    void btnOkClick();
    void UpdateTemplateButton();
    void UpdateInstalledLabel();

    // The template file of the user-data folder (DialogEnvironment().DataFolder).
    static QString TemplateFileName();
    // The folder picker: starts at Folder, true with the chosen folder. Unset: the program-wide folder dialog.
    static inline std::function<bool(QString& Folder)> SelectFolder;
    // Error messages (a template file not written, a bad port). Unset: the program's message box.
    static inline std::function<void(const QString& Text)> ShowError;
    // Tests answer the memo and extension dialogs: the memo's text in and out, true for OK.
    static inline std::function<bool(QString& Text)> MemoAnswer;
    static inline std::function<bool(QString& Extensions, QString& LanguageId)> ExtensionAnswer;

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void ApplyLanguage();
    void ChannelChanged();
    bool EditMemo(QString& Text);
    bool FShownOnce = false;
};

// Reports Text as an error of the language-server dialogs (ShowError, else a message box).
void LSPDialogError(const QString& Text);
