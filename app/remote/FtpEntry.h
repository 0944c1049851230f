// The profile editor: four pages (host, connection, security, proxy) behind page buttons, the rules that tie the
// server type, the fast path, passive mode and the proxy fields together, and the "?"/F1 help hints.
#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TContextHelpHint;
class TDigitsEdit;

class TFTPEntry : public QDialog {
    Q_OBJECT
public:
    explicit TFTPEntry(QWidget* Parent = nullptr);
    ~TFTPEntry() override;

    // The icons of the toolbar image list (the folder button's image 1); unset: none.
    std::function<QIcon(int)> ToolbarIcon;

    QToolButton *MenuBtnHostInfo, *MenuBtnConnection, *MenuBtnSecurity, *MenuBtnProxy;
    QStackedWidget* PageControl;
    // Host Info
    QLineEdit *txtName, *txtAddress, *txtUser, *txtPassword, *txtRemote, *txtLocal;
    QPushButton* btnOpenLocal;
    // Connection
    QComboBox* cboServer;
    QCheckBox *cbPassive, *cbListDateTime, *cbFastTrack, *cbIPv6;
    TDigitsEdit *txtRetries, *txtDelays, *txtPort, *txtAlive, *txtResumes;
    // Security
    QTabWidget* SecurityTabs;
    QComboBox* cboCertificate;
    QCheckBox *cbDataChannel, *cbCommandChannel;
    QPushButton *btnImportCertificate, *btnDeleteCertificate, *btnCreateCertificate;
    QRadioButton *rbPassword, *rbPrivateKey, *rbKeyboard;
    QComboBox* cboPrivateKey;
    QPushButton *btnImportKey, *btnSSHCreate;
    // Proxy
    QComboBox* cboProxyType;
    QLineEdit *txtProxyHost, *txtProxyUser, *txtProxyPass, *txtProxyPort;
    QList<QLabel*> ProxyLabels;
    QPushButton *btnOk, *btnCancel, *btnHelp;

    void cboServerChange();
    void cbFastTrackClick();
    void cboProxyTypeSelect();
    void btnOpenLocalClick();
    // Fills the certificate choice ("NONE" and the names of Data/ssl_certificates.ini) and the key names.
    void FillCertificateList();
    // The private key choice opening: its items become the key store's names (the typed name stays).
    void cboPrivateKeyDropDown();
    // The Security page's certificate and key commands.
    void btnImportCertificateClick();
    void btnDeleteCertificateClick();
    void btnCreateCertificateClick();
    void btnImportKeyClick();
    void btnSSHCreateClick();
    // Stand-ins for tests: a dialog's run (true for OK), a question or message (its answer), a file choice and
    // the key password box (false when cancelled).
    std::function<bool(QDialog& Dialog)> OnRunDialog;
    std::function<int(const QString& Text, int Buttons, int Type)> OnPrompt;
    std::function<QString(const QString& Filter)> OnChooseFile;
    std::function<bool(QString& Password)> OnKeyPassword;
    // Shows the help text of a control's number near the pointer; false for no number.
    bool FormHelp(int HelpContext, const QPoint& GlobalPos);
    QLabel* HintWnd() const;
    void SetLanguage();

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    int Ask(const QString& Text, int Buttons, int Type);
    TContextHelpHint* FHelpHint = nullptr;
    QButtonGroup* FPageButtons = nullptr;
    QList<QPair<QWidget*, std::function<QString()>>> FTexts;
};
