#include "ChromePreview.h"

#include "LocalMappings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

void PrepareWebEngineEnvironment()
{
    if (::geteuid() != 0) return;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return;
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"))) return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString WebEngineStartProblem()
{
    // The places the engine looks for its helper, in its order; without one it aborts the process.
    const QString name = QStringLiteral("QtWebEngineProcess");
    QStringList candidates;
    const QString fromEnv = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    if (!fromEnv.isEmpty())
        candidates << fromEnv;
    else
        candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + u'/' + name
                   << QCoreApplication::applicationDirPath() + u'/' + name;
    for (const QString& c : candidates)
        if (QFileInfo(c).isExecutable()) return QString();
    return candidates.join(QStringLiteral(", "));
}

QString WebEngineStartMessage(const QString& Missing)
{
    return TWebPreviewEnv::LanguageText(QStringLiteral("Messages"), QStringLiteral("20602"),
                                        QStringLiteral("The web engine cannot start: its helper program was not found (%1)."))
        .arg(Missing);
}

QWebEngineProfile* PreviewProfile()
{
    static QHash<QString, QPointer<QWebEngineProfile>> profiles;
    const QString folder = TWebPreviewEnv::DataFolder;
    QPointer<QWebEngineProfile>& p = profiles[folder];
    if (p) return p;
    if (folder.isEmpty()) {
        // No data folder (tests, tools): an off-the-record profile that keeps nothing.
        p = new QWebEngineProfile(qApp);
    } else {
        p = new QWebEngineProfile(QStringLiteral("Quillon"), qApp);
        const QString cef = folder + QStringLiteral("/Data/cef");
        QDir().mkpath(cef);
        p->setPersistentStoragePath(cef);
        p->setCachePath(cef + QStringLiteral("/cache"));
    }
    // Pages of local files never read remote addresses.
    p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    return p;
}

QString DecodeNavigationAddress(const QUrl& Url)
{
    QByteArray raw = Url.toEncoded();
    if (!raw.contains('%')) return QString::fromUtf8(raw);
    raw.replace('+', ' ');
    return QUrl::fromPercentEncoding(raw);
}

QUrl PreviewUrl(const QString& S)
{
    if (S.isEmpty()) return QUrl(QStringLiteral("about:blank"));
    if (S.startsWith(u'/')) return QUrl::fromLocalFile(S);
    const QUrl u(S);
    return u.scheme().isEmpty() ? QUrl::fromUserInput(S) : u;
}

TPreviewWebPage::TPreviewWebPage(QObject* Parent) : QWebEnginePage(PreviewProfile(), Parent) {}

bool TPreviewWebPage::acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool MainFrame)
{
    if (OnNavigation && !OnNavigation(Url, MainFrame)) return false;
    return QWebEnginePage::acceptNavigationRequest(Url, Type, MainFrame);
}

QWebEnginePage* TPreviewWebPage::createWindow(WebWindowType Type)
{
    return OnCreateWindow ? OnCreateWindow(Type) : nullptr;
}

TEnginePreviewForm::TEnginePreviewForm(QWidget* Parent) : QWidget(Parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    ElRulerTop = new QWidget(this);
    ElRulerTop->setObjectName(QStringLiteral("ElRulerTop"));
    ElRulerTop->setFixedHeight(16);
    ElRulerTop->hide();
    ElRulerLeft = new QWidget(this);
    ElRulerLeft->setObjectName(QStringLiteral("ElRulerLeft"));
    ElRulerLeft->setFixedWidth(16);
    ElRulerLeft->hide();
    l->addWidget(ElRulerTop);
    WebBrowserHtml = new QWebEngineView(this);
    WebBrowserHtml->setObjectName(QStringLiteral("WebBrowserHtml"));
    auto* page = new TPreviewWebPage(WebBrowserHtml);
    page->OnNavigation = [this](const QUrl& Url, bool MainFrame) {
        if (TWebPreviewEnv::IsClosing()) return false;
        if (!MainFrame) return true;
        QString mapped;
        if (!MapAddress(DecodeNavigationAddress(Url), mapped)) return true;
        // Cancelled: the mapped address is loaded in its place, once the engine has left this request.
        QMetaObject::invokeMethod(this, [this, mapped] { Navigate(mapped); }, Qt::QueuedConnection);
        return false;
    };
    WebBrowserHtml->setPage(page);
    connect(WebBrowserHtml, &QWebEngineView::loadFinished, this, [this](bool Ok) {
        if (OnLoadFinished) OnLoadFinished(Ok);
    });
    // A page process that ends (or never starts) leaves a blank page: the user is told, the program goes on.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus Status, int Code) {
                if (Status == QWebEnginePage::NormalTerminationStatus) return;
                TWebPreviewEnv::TraceLine(QStringLiteral("Web engine page process ended: %1 (%2)").arg(int(Status)).arg(Code));
                if (TWebPreviewEnv::StatusText)
                    TWebPreviewEnv::StatusText(TWebPreviewEnv::LanguageText(
                        QStringLiteral("Messages"), QStringLiteral("20601"),
                        QStringLiteral("The web engine's page process ended; the preview is empty. Refresh loads it again.")));
            });
    l->addWidget(WebBrowserHtml, 1);
}

TEnginePreviewForm::~TEnginePreviewForm()
{
    // The view goes with its page (its child); deleting the page first would leave a live view that makes a new
    // page at once. The profile outlives them all.
    if (WebBrowserHtml) {
        if (auto* p = qobject_cast<TPreviewWebPage*>(WebBrowserHtml->page())) p->OnNavigation = nullptr;
        delete WebBrowserHtml;
        WebBrowserHtml = nullptr;
    }
}

bool TEnginePreviewForm::MapAddress(const QString& Address, QString& Mapped)
{
    FMappings = TWebPreviewEnv::GetMappings ? TWebPreviewEnv::GetMappings() : QStringList();
    for (const QString& line : FMappings) {
        const qsizetype eq = line.indexOf(u'=');
        FMapFromPath = eq < 0 ? line : line.left(eq);
        FMapToPath = eq < 0 ? QString() : line.mid(eq + 1);
        if (LocalMappings::Apply(Address, {line}, false, Mapped)) return true;
    }
    return false;
}

void TEnginePreviewForm::Navigate(const QString& Url)
{
    WebBrowserHtml->setUrl(PreviewUrl(Url));
}

void TEnginePreviewForm::LoadURL(const QString& Url)
{
    Stop();
    Navigate(Url);
}

void TEnginePreviewForm::Stop() { WebBrowserHtml->stop(); }
void TEnginePreviewForm::Reload() { WebBrowserHtml->reload(); }

void TEnginePreviewForm::keyPressEvent(QKeyEvent* Event)
{
    // Only a form of its own window reloads on F5; in a tab or a panel the keys are the program's.
    if (!parentWidget() && Event->key() == Qt::Key_F5) {
        Reload();
        return;
    }
    QWidget::keyPressEvent(Event);
}

bool TEnginePreviewForm::event(QEvent* Event)
{
    if (Event->type() == QEvent::ShortcutOverride && !parentWidget() &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F5) {
        Event->accept();
        return true;
    }
    return QWidget::event(Event);
}

TChromePreviewForm::TChromePreviewForm(QWidget* Parent) : TEnginePreviewForm(Parent)
{
    setObjectName(QStringLiteral("TChromePreviewForm"));
    TWebPreviewEnv::TraceLine(QStringLiteral("### TChromePreviewForm.FormCreate()"));
    TWebPreviewEnv::TraceLine(QStringLiteral("TChromePreviewForm.FormCreate() - DONE!"));
}
