#include "app/startpage/UpdateDlg.h"

#include "app/startpage/DownloadURL.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace UpdateCheck;

namespace {
const QString kCustomize = QStringLiteral("Customize");
}  // namespace

TUpdateForm::TUpdateForm(TUpdateHost Host) : QWidget(nullptr, Qt::Window), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("UpdateForm"));
    resize(560, 420);
    auto* root = new QVBoxLayout(this);
    TntListBox1 = new QListWidget(this);
    TntListBox1->setObjectName(QStringLiteral("TntListBox1"));
    TntListBox1->setWordWrap(true);
    root->addWidget(TntListBox1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    root->addWidget(ProgressBar1);
    auto* checks = new QHBoxLayout;
    auto check = [&](const char* Name) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(Name));
        checks->addWidget(c);
        return c;
    };
    cbMajorUpdates = check("cbMajorUpdates");
    cbMinorUpdates = check("cbMinorUpdates");
    cbBetaUpdates = check("cbBetaUpdates");
    checks->addStretch(1);
    root->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* Name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    btnUpdate = button("btnUpdate");
    btnBeta = button("btnBeta");
    btnInstall = button("btnInstall");
    btnInstallBeta = button("btnInstallBeta");
    btnClose = button("btnClose");
    for (QPushButton* b : {btnUpdate, btnBeta, btnInstall, btnInstallBeta}) b->hide();
    root->addLayout(buttons);
    connect(cbMajorUpdates, &QCheckBox::toggled, this, [this](bool On) { cbMinorUpdates->setEnabled(On); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { Download(false); });
    connect(btnBeta, &QPushButton::clicked, this, [this] { Download(true); });
    connect(btnInstall, &QPushButton::clicked, this, [this] { InstallClick(); });
    connect(btnInstallBeta, &QPushButton::clicked, this, [this] { InstallClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseClick(); });
    SetLanguage();
}

TUpdateForm::~TUpdateForm() {
    if (FURLThread) FURLThread->Detach();
}

QString TUpdateForm::T(const char* Section, const char* Key, const QString& Default) const {
    const QString s = FHost.Text ? FHost.Text(QString::fromLatin1(Section), QString::fromLatin1(Key)) : QString();
    return s.isEmpty() ? Default : s;
}

void TUpdateForm::SetLanguage() {
    setWindowTitle(T("Addons", "14101"));
    cbMajorUpdates->setText(T("Addons", "047"));
    cbMinorUpdates->setText(T("Addons", "089"));
    cbBetaUpdates->setText(T("Addons", "048"));
    btnClose->setText(FURLThread && !FChecking ? T("Buttons", "101") : T("Buttons", "108"));
    btnUpdate->setText(FMajorUpdate ? T("Misc", "14100") : T("Buttons", "14100"));
    btnBeta->setText(T("Buttons", "14101"));
    btnInstall->setText(T("Buttons", "14102"));
    btnInstallBeta->setText(T("Buttons", "14103"));
}

QString TUpdateForm::UpdateServer() const { return UpdateCheck::UpdateServer(FHost.Settings); }

void TUpdateForm::ShowMessageLines(const QString& Text, bool AtTop) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = Text.split(breaks);
    if (AtTop)
        TntListBox1->insertItems(0, lines);
    else
        TntListBox1->addItems(lines);
}

TDownloadURLThread* TUpdateForm::NewThread(int ConnectMs, int ReadMs) {
    auto* t = new TDownloadURLThread(this);
    t->TimeOutConnect = ConnectMs;
    t->TimeOutRead = ReadMs;
    if (FHost.Settings) t->CAFile = FHost.Settings->ReadString(kCustomize, QStringLiteral("CAFile"), QString()).trimmed();
    t->UserAgent = QStringLiteral("Quillon/%1").arg(FHost.Build);
    t->OnProgress = [this](qint64 Start, qint64 Stop, qint64 Pos, int, int) { SetTransferPos(Start, Stop, Pos); };
    return t;
}

void TUpdateForm::SetTransferPos(qint64 Start, qint64 Stop, qint64 Pos) {
    if (!isVisible() || FChecking) return;
    // The bar works in thousandths so that files beyond 2 GB fit its integer range.
    const qint64 range = qMax<qint64>(Stop - Start, Pos - Start);
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(range > 0 ? int((Pos - Start) * 1000 / range) : 0);
}

void TUpdateForm::CheckAndDisplayUpdate() {
    if (Closing() || isVisible()) return;
    if (!FHost.Settings) return;
    if (FHost.Settings->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheck"), true) ||
        FHost.Settings->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheckBeta"), false)) {
        FDisplayOnUpdate = true;
        CheckForUpdate();
    }
}

void TUpdateForm::CheckForUpdate() {
    // 1.
    if (Closing() || UpdateServer().isEmpty()) return;
    // One request at a time: a running check or download is let go.
    if (FURLThread) {
        FURLThread->Detach();
        FURLThread = nullptr;
    }
    // 2.
    TntListBox1->clear();
    TntListBox1->addItem(T("Addons", "14100"));
    // 3.
    FStream = std::make_shared<QByteArray>();
    TDownloadURLThread* t = NewThread(15000, 15000);
    t->SetMemoryTarget(FStream);
    t->OnTerminate = [this](TDownloadURLThread* Sender) { EvaluateAnswer(Sender); };
    t->DownloadFiles << UpdateServer() + QStringLiteral("/info/version.ini=");
    FChecking = true;
    FURLThread = t;
    t->start();
}

void TUpdateForm::EvaluateAnswer(TDownloadURLThread* Thread) {
    if (Thread != FURLThread) return;
    FURLThread = nullptr;
    FChecking = false;
    if (Closing()) return;
    // 1.
    FMajorUpdate = false;
    const bool have = FStream != nullptr;
    FVersion = have ? ReadVersionFile(*FStream) : TVersionFile{};
    TUpdateSettings s;
    TMemIniFileW* ini = FHost.Settings;
    if (ini) {
        s.AutoUpdateCheck = ini->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheck"), true);
        s.AutoUpdateCheckMinor = ini->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheckMinor"), true);
        s.AutoUpdateCheckBeta = ini->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheckBeta"), false);
        s.AutoUpdateChecked = ini->ReadInteger(kCustomize, QStringLiteral("AutoUpdateChecked"), FHost.Build);
        s.AutoUpdateNotification = ini->ReadBool(kCustomize, QStringLiteral("AutoUpdateNotification"), true);
    } else {
        s.AutoUpdateChecked = FHost.Build;
    }
    const auto text = [this](const QString& Section, const QString& Key) {
        return FHost.Text ? FHost.Text(Section, Key) : QString();
    };
    const TUpdateResult r =
        Evaluate(FVersion, FHost.Build, s, FDisplayOnUpdate, isVisible(), have, Thread->ErrorMessage(), text);
    FLast = r;
    FStream.reset();
    ProgressBar1->reset();
    if (!have) {
        TntListBox1->clear();
        ShowMessageLines(r.Message);
        return;
    }
    // 6.
    if (r.Repeated) return;
    // 7.
    if (r.WriteChecked && ini) {
        ini->WriteInteger(kCustomize, QStringLiteral("AutoUpdateChecked"), r.Newest);
        if (FHost.SaveSettings) FHost.SaveSettings();
    }
    // 8.-10.
    FIncrementalUpdate = r.Incremental;
    FMajorUpdate = r.Major;
    btnBeta->setVisible(r.ShowBeta);
    btnBeta->setEnabled(true);
    btnUpdate->setVisible(r.ShowUpdate);
    btnUpdate->setEnabled(true);
    btnInstall->hide();
    btnInstallBeta->hide();
    btnUpdate->setText(r.UpdateCaptionMajor ? T("Misc", "14100") : T("Buttons", "14100"));
    TntListBox1->clear();
    ShowMessageLines(r.Message);
    if (FHost.Trace)
        FHost.Trace(QStringLiteral("UpdateForm - Checked | Update=%1 | Beta=%2").arg(int(r.ShowUpdate)).arg(int(r.ShowBeta)));
    // 12.
    if (FDisplayOnUpdate && !isVisible()) {
        if (FHost.SaveSettings) FHost.SaveSettings();
        if (r.Announce && FHost.InstallUpdate) FHost.InstallUpdate(T("Messages", "14100"), r.Label);
    }
}

void TUpdateForm::DeleteAllFiles(const QString& Folder) {
    QDir dir(Folder);
    if (!dir.exists()) QDir().mkpath(Folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) QFile::remove(f.absoluteFilePath());
}

void TUpdateForm::Download(bool Beta) {
    // 1.
    if (Beta) {
        btnBeta->setEnabled(false);
        btnUpdate->setEnabled(false);
        btnUpdate->hide();
    } else {
        btnBeta->setEnabled(false);
        btnBeta->hide();
        btnUpdate->setEnabled(false);
    }
    for (QCheckBox* c : {cbMajorUpdates, cbMinorUpdates, cbBetaUpdates}) c->setEnabled(false);
    btnClose->setText(T("Buttons", "101"));
    // 2.
    if (Closing()) return;
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    TntListBox1->insertItems(0, {T("FTP", "14100"), QString()});
    // 3.
    if (FURLThread) FURLThread->Detach();
    TDownloadURLThread* t = NewThread(25000, 120000);
    t->OnTerminate = [this](TDownloadURLThread* Sender) { DownloadDone(Sender); };
    FURLThread = t;
    FChecking = false;
    // 4.
    const QString folder = FHost.DataFolder + QStringLiteral("/updates");
    DeleteAllFiles(folder);
    // 5.
    FDownloadBeta = Beta;
    FDownloadedPath = InstallerPath(FHost.Installed, FIncrementalUpdate, Beta);
    FDownloadedFile = folder + QLatin1Char('/') + InstallerFileName(FHost.Installed, FIncrementalUpdate);
    t->DownloadFiles << UpdateServer() + QStringLiteral("/downloads") + FDownloadedPath + QLatin1Char('=') + FDownloadedFile;
    t->start();
}

TVerify TUpdateForm::VerifyDownloadedFile() const {
    if (FDownloadedFile.isEmpty() || !QFileInfo::exists(FDownloadedFile)) return TVerify::NoFile;
    const QString key = FHost.Settings ? FHost.Settings->ReadString(kCustomize, QStringLiteral("UpdatePublicKey"), QString()) : QString();
    return VerifyInstaller(FDownloadedFile, FVersion.Text(SignatureKey(FDownloadedPath)), key);
}

void TUpdateForm::DownloadDone(TDownloadURLThread* Thread) {
    if (Thread != FURLThread) return;
    // 1.
    FURLThread = nullptr;
    ProgressBar1->reset();
    ProgressBar1->hide();
    // 2.
    if (Closing()) return;
    WriteCheckBoxes();
    btnClose->setText(T("Buttons", "108"));
    // 3.
    const TVerify v = VerifyDownloadedFile();
    if (v == TVerify::Ok) {
        QFile::setPermissions(FDownloadedFile, QFile::permissions(FDownloadedFile) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        TntListBox1->insertItem(0, T("FTP", "14101"));
        btnInstall->setVisible(btnUpdate->isVisibleTo(this));
        btnInstallBeta->setVisible(btnBeta->isVisibleTo(this));
        btnUpdate->hide();
        btnBeta->hide();
        if (isMinimized()) showNormal();
        if (isVisible()) {
            raise();
            activateWindow();
        }
        return;
    }
    // A failed download left no file; a file that fails the verification is deleted. The list says why.
    QStringList why;
    if (v == TVerify::NoFile) {
        why << T("Messages", "14105") << Thread->TransferErrors();
    } else {
        QFile::remove(FDownloadedFile);
        const char* reason = v == TVerify::NoKey ? "14107" : v == TVerify::NoSignature ? "14108" : v == TVerify::Unreadable ? "14110" : "14111";
        why << T("Messages", "14106") << T("Messages", reason);
    }
    TntListBox1->insertItems(0, why);
    btnUpdate->hide();
    btnBeta->hide();
    btnInstall->hide();
    btnInstallBeta->hide();
    if (FHost.Trace) FHost.Trace(QStringLiteral("UpdateForm - Download refused"));
}

void TUpdateForm::InstallClick() {
    const TVerify v = VerifyDownloadedFile();
    if (v == TVerify::Ok) {
        if (FHost.RunInstallAndExit) FHost.RunInstallAndExit();
        return;
    }
    // Changed on disk since the download: nothing is started.
    if (v != TVerify::NoFile) QFile::remove(FDownloadedFile);
    btnInstall->hide();
    btnInstallBeta->hide();
    const char* reason = v == TVerify::NoKey ? "14107" : v == TVerify::NoSignature ? "14108" : v == TVerify::NoFile ? "14109" : v == TVerify::Unreadable ? "14110" : "14111";
    TntListBox1->insertItems(0, {T("Messages", "14106"), T("Messages", reason)});
}

void TUpdateForm::WriteCheckBoxes() {
    if (!FHost.Settings) return;
    FHost.Settings->WriteBool(kCustomize, QStringLiteral("AutoUpdateCheck"), cbMajorUpdates->isChecked());
    FHost.Settings->WriteBool(kCustomize, QStringLiteral("AutoUpdateCheckMinor"), cbMinorUpdates->isChecked());
    FHost.Settings->WriteBool(kCustomize, QStringLiteral("AutoUpdateCheckBeta"), cbBetaUpdates->isChecked());
}

void TUpdateForm::CloseClick() { close(); }

void TUpdateForm::closeEvent(QCloseEvent* Event) {
    WriteCheckBoxes();
    if (FURLThread) {
        // The worker ends on its own (its request is aborted) and frees itself.
        FURLThread->Detach();
        FURLThread = nullptr;
        FChecking = false;
        ProgressBar1->hide();
        for (QCheckBox* c : {cbMajorUpdates, cbBetaUpdates}) c->setEnabled(true);
        cbMinorUpdates->setEnabled(cbMajorUpdates->isChecked());
        if (!btnInstall->isVisibleTo(this) && !btnInstallBeta->isVisibleTo(this)) {
            btnUpdate->setVisible(FLast.ShowUpdate);
            btnBeta->setVisible(FLast.ShowBeta);
            btnUpdate->setEnabled(true);
            btnBeta->setEnabled(true);
        }
    }
    btnClose->setText(T("Buttons", "108"));
    Event->accept();
}

void TUpdateForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        btnClose->click();
        Event->accept();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TUpdateForm::ShowForm() {
    SetLanguage();
    if (FHost.Settings && !FURLThread) {
        cbMajorUpdates->setChecked(FHost.Settings->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheck"), true));
        cbMinorUpdates->setChecked(FHost.Settings->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheckMinor"), true));
        cbBetaUpdates->setChecked(FHost.Settings->ReadBool(kCustomize, QStringLiteral("AutoUpdateCheckBeta"), false));
        for (QCheckBox* c : {cbMajorUpdates, cbBetaUpdates}) c->setEnabled(true);
        cbMinorUpdates->setEnabled(cbMajorUpdates->isChecked());
    }
    if (FChecking || !FURLThread) ProgressBar1->hide();
    if (FHost.MainWindow) {
        const QRect m = FHost.MainWindow->frameGeometry();
        move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2);
    }
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}
