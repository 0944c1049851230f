// The small dialogs of the shared connection: login, reconnect choices, connecting with Abort, the host-key
// question, the keyboard-interactive prompt, the certificate question's text and the log window.
#pragma once

#include "app/remote/engine/RemoteConnection.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

class TLoginForm : public QDialog {
public:
    explicit TLoginForm(QWidget* Parent = nullptr);
    QLineEdit* Edit1;  // user name
    QLineEdit* Edit2;  // password
    QPushButton *btnOk, *btnCancel;
};

class TReconnectDlg : public QDialog {
public:
    explicit TReconnectDlg(QWidget* Parent = nullptr);
    // 0 another site, 1 reconnect, 2 disconnect.
    int Choice() const;
    QLabel* Label1;
    QRadioButton *rb1, *rb2, *rb3;
    QPushButton *btnOk, *btnCancel;
};

// Shown while a connect runs: the target and the countdown; Abort ends it with the Abort result.
class TConnectForm : public QDialog {
public:
    static constexpr int kAbort = 3;
    explicit TConnectForm(QWidget* Parent = nullptr);
    QLabel *lblInfo, *lblServer;
    QPushButton* TntBitBtn1;
};

// The host-key question. No choice is preselected: OK is enabled once one is picked; Esc or closing refuses.
class TValidateKeyForm : public QDialog {
public:
    TValidateKeyForm(const TRemoteHostKey& Key, bool Changed, QWidget* Parent = nullptr);
    THostKeyAnswer Answer() const;
    QLabel *TntLabel1, *TntLabel2;
    QRadioButton *TntRadioButton1, *TntRadioButton2, *TntRadioButton3;
    QPushButton* btnOk;
};

class TfmPrompt : public QDialog {
public:
    explicit TfmPrompt(QWidget* Parent = nullptr);
    void InitForm(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts);
    void GetResponse(QStringList& Responses);
    QWidget* MainPanel;
    QLabel *lbName, *lbInstr;
    QPushButton* btOK;
    QList<QLineEdit*> Edits;

private:
    QList<QWidget*> FRows;
};

// The questions of a worker that connects on its own, asked with the dialogs above: the host key (true to go on,
// Store when the key is to be kept) and the keyboard-interactive prompts (one answer per prompt; false when
// cancelled).
bool AskHostKeyAccepted(const TRemoteHostKey& Key, bool Changed, bool& Store, QWidget* Parent);
bool AskPromptAnswers(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                      QStringList& Answers, QWidget* Parent);

class TFTPLogDialog : public QDialog {
public:
    explicit TFTPLogDialog(QWidget* Parent = nullptr);
    void SetLines(const QStringList& Lines);
    // Writes the lines as ANSI text; raises EFCreateError when the file cannot be written.
    void SaveTo(const QString& FileName) const;
    QPlainTextEdit* Memo1;
    QPushButton *TntBitBtn1, *btnSave;
    // The save dialog (tests answer it): the chosen file, or "" for Cancel.
    std::function<QString(const QString& Proposed)> AskFileName;
};

// The certificate question's text: issuer, subject, validity, fingerprint, the error text of ErrorStrings
// ([ValidateErrors] by error number) and the depth, then the question; lines joined by "\r".
QString CertificateQuestionText(const TRemoteCertInfo& Info, const QString& ErrorStringsFile);
// Issuer or subject lines of a one-line name ("/O=../CN=../emailAddress=..").
QStringList CertificateNameLines(const QString& OneLine);
