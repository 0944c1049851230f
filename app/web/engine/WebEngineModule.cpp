// The engine library: views of QtWebEngine behind TWebView, one persistent profile per data folder. It uses
// nothing of the program (only Qt), so that the program can load it at its first web view.
#include "app/web/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <signal.h>
#include <utility>

namespace {

QWebEngineProfile* ProfileOf(const QString& Folder)
{
    static QHash<QString, QPointer<QWebEngineProfile>> profiles;
    QPointer<QWebEngineProfile>& p = profiles[Folder];
    if (p) return p;
    if (Folder.isEmpty()) {
        // No data folder (tests, tools): an off-the-record profile that keeps nothing.
        p = new QWebEngineProfile(qApp);
    } else {
        p = new QWebEngineProfile(QStringLiteral("Quillon"), qApp);
        const QString cef = Folder + QStringLiteral("/Data/cef");
        QDir().mkpath(cef);
        p->setPersistentStoragePath(cef);
        p->setCachePath(cef + QStringLiteral("/cache"));
    }
    // Pages of local files never read remote addresses. Other local files stay loadable as the page's pictures,
    // style sheets and scripts ("../css/site.css"): this engine turns every file subresource of a local page off
    // with LocalContentCanAccessFileUrls, so the page guard below refuses the reads by script instead.
    p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    return p;
}

// The folder of a local page ("/srv/site/" for file:///srv/site/index.html), or empty for any other address.
QString LocalFolderOf(const QUrl& Url)
{
    if (!Url.isLocalFile()) return QString();
    const QString path = Url.toLocalFile();
    return path.left(path.lastIndexOf(u'/') + 1);
}

// A file path inside Folder, its ".." segments resolved first.
bool InsideFolder(const QString& Path, const QString& Folder)
{
    if (Folder.isEmpty()) return false;
    return QDir::cleanPath(Path).startsWith(Folder);
}

// What a page of a local file may not reach, as the setting above leaves it open: a WebSocket (any address: the
// loopback listener of another program is the way out), a file outside the page's folder in a frame, an object or
// as a worker, and a file read by a script (fetch, XHR, also a worker's) or a plug-in. Links and the page's own
// subresources (pictures, style sheets, scripts) load as before.
class TLocalPageGuard : public QWebEngineUrlRequestInterceptor {
public:
    explicit TLocalPageGuard(QObject* Parent) : QWebEngineUrlRequestInterceptor(Parent) {}
    std::function<void(const QUrl& Url, const QUrl& Page)> OnRefused;

    static bool Refuses(const QWebEngineUrlRequestInfo& Info)
    {
        const QUrl page = Info.firstPartyUrl();
        const QString folder = LocalFolderOf(page);
        // A page whose origin is opaque (a local file's) asks as "null"; the first party names the top page.
        if (folder.isEmpty()) return false;
        const QUrl url = Info.requestUrl();
        switch (Info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            return false;
        case QWebEngineUrlRequestInfo::ResourceTypeWebSocket:
            return true;
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
        // A worker's own script may come from the page's folder: what it reads by script is refused below.
        case QWebEngineUrlRequestInfo::ResourceTypeWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
            return url.isLocalFile() && !InsideFolder(url.toLocalFile(), folder);
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        case QWebEngineUrlRequestInfo::ResourceTypePing:
        case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
            return url.isLocalFile() || url.scheme() == QLatin1String("ws") || url.scheme() == QLatin1String("wss");
        default:
            return url.scheme() == QLatin1String("ws") || url.scheme() == QLatin1String("wss");
        }
    }
    void interceptRequest(QWebEngineUrlRequestInfo& Info) override
    {
        if (!Refuses(Info)) return;
        Info.block(true);
        if (OnRefused) OnRefused(Info.requestUrl(), Info.firstPartyUrl());
    }
};

class TView;

// A page whose navigations, new windows and dialogs are the view's owner's to decide.
class TPage : public QWebEnginePage {
public:
    TPage(QWebEngineProfile* Profile, TView* View);
    TView* FView;
    // A dialog's answer is being waited for (the owner's handler runs a local event loop): the view must not take
    // the page with it when it goes meanwhile, as the engine still works on it below the handler.
    int FInDialog = 0;
    // The view was hidden while a dialog's answer was waited for: the page is discarded once the engine has left
    // the dialog (discarded under it, the engine used the page after it had gone).
    bool FDiscardAfterDialog = false;

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool MainFrame) override;
    QWebEnginePage* createWindow(WebWindowType Type) override;
    // The engine's own dialogs are application-modal message boxes: a page calling alert() in a loop would hold
    // the whole program. The view's owner answers them instead.
    void javaScriptAlert(const QUrl& Origin, const QString& Message) override;
    bool javaScriptConfirm(const QUrl& Origin, const QString& Message) override;
    bool javaScriptPrompt(const QUrl& Origin, const QString& Message, const QString& Default, QString* Result) override;

private:
    bool Ask(int Kind, const QString& Message, const QString& Default, QString* Result);
};

// No Q_OBJECT: the class name stays QWebEngineView (the wheel routing and the tests know the engine by it).
class TView : public QWebEngineView, public TWebView {
public:
    TView(QWidget* Parent, const QString& Folder) : QWebEngineView(Parent), FFolder(Folder)
    {
        auto* page = new TPage(ProfileOf(Folder), this);
        auto* guard = new TLocalPageGuard(page);
        guard->OnRefused = [this](const QUrl& Url, const QUrl& Page) { Refused(Url.toDisplayString(), Page); };
        page->setUrlRequestInterceptor(guard);
        setPage(page);
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            FRefused.clear();
            if (OnLoadStarted) OnLoadStarted();
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool Ok) { if (OnLoadFinished) OnLoadFinished(Ok); });
        connect(this, &QWebEngineView::titleChanged, this, [this](const QString& T) { if (OnTitleChanged) OnTitleChanged(T); });
        connect(this, &QWebEngineView::urlChanged, this, [this] { if (OnUrlChanged) OnUrlChanged(); });
        connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& U) { if (OnLinkHovered) OnLinkHovered(U); });
        connect(page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus Status, int Code) {
                    // No script of the ended process asks anything any more.
                    EndDialog();
                    FSettling = false;
                    if (Status != QWebEnginePage::NormalTerminationStatus && OnPageProcessEnded) OnPageProcessEnded(int(Status), Code);
                });
    }
    ~TView() override
    {
        // The view goes with its page (its child); the page is unbound from its view first, so that no call of
        // the page reaches a half-destroyed owner. Deleting the page first would leave a live view that makes a
        // new page at once. The profile outlives them all. A page waiting for a dialog's answer stays until the
        // engine has left it (its dialog call deletes it then).
        EndDialog();
        if (auto* p = dynamic_cast<TPage*>(page())) {
            p->FView = nullptr;
            if (p->FInDialog > 0) p->setParent(nullptr);
        }
        OnDialog = nullptr;
        OnEndDialog = nullptr;
        OnNavigation = nullptr;
        OnCreateWindow = nullptr;
        OnLoadStarted = nullptr;
        OnLoadFinished = nullptr;
        OnTitleChanged = nullptr;
        OnUrlChanged = nullptr;
        OnLinkHovered = nullptr;
        OnPageProcessEnded = nullptr;
        OnRefused = nullptr;
    }
    void Refused(const QString& What, const QUrl& Page)
    {
        // Each refusal once a load (a page retrying in a loop fills no list).
        if (FRefused.contains(What)) return;
        FRefused.insert(What);
        // Reported once the engine has left the request: the handler may show a panel.
        QTimer::singleShot(0, this, [self = QPointer<TView>(this), What, Page] {
            if (self && self->OnRefused) self->OnRefused(What, Page);
        });
    }

    QWidget* Widget() override { return this; }
    // Whatever the program does with the view first ends the page's dialog that waits for an answer.
    void SetUrl(const QUrl& U) override
    {
        EndDialog();
        setUrl(U);
    }
    QUrl Url() const override { return url(); }
    QString Title() const override { return title(); }
    void Stop() override
    {
        EndDialog();
        stop();
    }
    void Reload() override
    {
        EndDialog();
        reload();
    }
    void Back() override
    {
        EndDialog();
        back();
    }
    void Forward() override
    {
        EndDialog();
        forward();
    }
    bool CanGoBack() const override { return history()->canGoBack(); }
    bool CanGoForward() const override { return history()->canGoForward(); }
    QWidget* MakeDevToolsWindow() override
    {
        auto* w = new QWebEngineView;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setPage(new QWebEnginePage(ProfileOf(FFolder), w));
        page()->setDevToolsPage(w->page());
        return w;
    }
    long long PageProcessId() const override { return page() ? page()->renderProcessPid() : 0; }
    void AskAnswer(std::function<void()> Answered) override
    {
        // A page left or gone first calls back as well (with nothing): its process is not stuck in a script.
        if (page()) page()->runJavaScript(QStringLiteral("0"), [Answered](const QVariant&) { Answered(); });
    }
    void EndPageProcess() override
    {
        EndDialog();
        if (const long long pid = PageProcessId(); pid > 0) ::kill(pid_t(pid), SIGKILL);
    }
    void SetShown(bool Shown) override
    {
        QWebEnginePage* p = page();
        if (!p) return;
        FHidden = !Shown;
        if (Shown) {
            // A discarded page loads again as it becomes active.
            p->setLifecycleState(QWebEnginePage::LifecycleState::Active);
            return;
        }
        EndDialog();
        Discard();
    }
    // The page of a hidden view discarded, unless the engine is still inside one of its dialogs (then once it has
    // left it).
    void Discard()
    {
        auto* p = dynamic_cast<TPage*>(page());
        if (!p || !FHidden) return;
        if (p->FInDialog > 0) {
            p->FDiscardAfterDialog = true;
            return;
        }
        // The engine discards only a page it counts as hidden.
        p->setVisible(false);
        if (p->lifecycleState() != QWebEnginePage::LifecycleState::Discarded)
            p->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
        // No script of the discarded page runs on (the answer to its empty script, which ends the settling, may
        // never come): the page made when the view shows again asks afresh.
        if (p->lifecycleState() == QWebEnginePage::LifecycleState::Discarded) {
            FSettling = false;
            ++FSettleRun;
        }
    }

    // After a dialog was ended, until the script that asked for it has run out (the page answers an empty script
    // of its own only then; an endless one ends with its process): its further dialogs are answered at once.
    bool FSettling = false;
    bool FHidden = false;  // not on screen (SetShown)

private:
    void EndDialog()
    {
        auto* p = dynamic_cast<TPage*>(page());
        if (!p || p->FInDialog <= 0) return;
        FSettling = true;
        const quint64 run = ++FSettleRun;
        const QPointer<TView> self(this);
        p->runJavaScript(QStringLiteral("0"), [self, run](const QVariant&) {
            if (self && self->FSettleRun == run) self->FSettling = false;
        });
        if (OnEndDialog) OnEndDialog();
    }
    quint64 FSettleRun = 0;
    QString FFolder;
    QSet<QString> FRefused;  // what this load was refused, told already
};

TPage::TPage(QWebEngineProfile* Profile, TView* View) : QWebEnginePage(Profile, View), FView(View) {}

bool TPage::acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool MainFrame)
{
    if (FView && FView->OnNavigation && !FView->OnNavigation(Url, MainFrame)) return false;
    return QWebEnginePage::acceptNavigationRequest(Url, Type, MainFrame);
}

bool TPage::Ask(int Kind, const QString& Message, const QString& Default, QString* Result)
{
    const bool leave = Kind == TWebView::pdLeave;
    if (!FView || !FView->OnDialog || FView->FSettling) return leave;
    ++FInDialog;
    QString answer = Default;
    bool ok = false;
    {
        // The handler is copied: the view (and its handler) may go while it runs.
        const auto handler = FView->OnDialog;
        ok = handler(Kind, Message, Default, answer);
    }
    --FInDialog;
    if (!FView) {
        // The view went while the answer was waited for: the page goes once the engine has left this call.
        deleteLater();
        return leave;
    }
    if (FInDialog == 0 && std::exchange(FDiscardAfterDialog, false)) {
        // Once the engine has left this call: a timer fires from the event loop, never inside it.
        QTimer::singleShot(0, FView, [view = QPointer<TView>(FView)] {
            if (view) view->Discard();
        });
    }
    if (Result) *Result = answer;
    return ok;
}

void TPage::javaScriptAlert(const QUrl&, const QString& Message) { Ask(TWebView::pdAlert, Message, QString(), nullptr); }

bool TPage::javaScriptConfirm(const QUrl&, const QString& Message)
{
    // The question before the page is left comes as a confirmation with the engine's own text.
    static const QString leaving = QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    return Ask(Message == leaving ? TWebView::pdLeave : TWebView::pdConfirm, Message, QString(), nullptr);
}

bool TPage::javaScriptPrompt(const QUrl&, const QString& Message, const QString& Default, QString* Result)
{
    return Ask(TWebView::pdPrompt, Message, Default, Result);
}

QWebEnginePage* TPage::createWindow(WebWindowType)
{
    TWebView* other = FView && FView->OnCreateWindow ? FView->OnCreateWindow() : nullptr;
    auto* view = dynamic_cast<QWebEngineView*>(other ? other->Widget() : nullptr);
    return view ? view->page() : nullptr;
}

TWebView* MakeView(QWidget* Parent, const QString& DataFolder)
{
    // What the engine's own start does when it is loaded before the application object: its views are Quick
    // scenes drawn through OpenGL (or Vulkan). Loaded later, it leaves that to the first view's maker; without it
    // a platform lacking OpenGL (offscreen) finds no backend at all for the view.
    static const bool graphics = [] {
        const auto api = QQuickWindow::graphicsApi();
        if (api != QSGRendererInterface::OpenGLRhi && api != QSGRendererInterface::Vulkan)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
        return true;
    }();
    (void)graphics;
    return new TView(Parent, DataFolder);
}

const TWebEngineModule kModule = {kWebEngineModuleVersion, &MakeView};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TWebEngineModule* QuillonWebEngineModule() { return &kModule; }
