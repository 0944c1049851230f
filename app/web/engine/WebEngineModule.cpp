// The engine library: views of QtWebEngine behind TWebView, one persistent profile per data folder. It uses
// nothing of the program (only Qt), so that the program can load it at its first web view.
#include "app/web/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <signal.h>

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
    // Pages of local files never read remote addresses.
    p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    return p;
}

class TView;

// A page whose navigations and new windows are the view's owner's to decide.
class TPage : public QWebEnginePage {
public:
    TPage(QWebEngineProfile* Profile, TView* View);
    TView* FView;

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool MainFrame) override;
    QWebEnginePage* createWindow(WebWindowType Type) override;
};

// No Q_OBJECT: the class name stays QWebEngineView (the wheel routing and the tests know the engine by it).
class TView : public QWebEngineView, public TWebView {
public:
    TView(QWidget* Parent, const QString& Folder) : QWebEngineView(Parent), FFolder(Folder)
    {
        auto* page = new TPage(ProfileOf(Folder), this);
        setPage(page);
        connect(this, &QWebEngineView::loadStarted, this, [this] { if (OnLoadStarted) OnLoadStarted(); });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool Ok) { if (OnLoadFinished) OnLoadFinished(Ok); });
        connect(this, &QWebEngineView::titleChanged, this, [this](const QString& T) { if (OnTitleChanged) OnTitleChanged(T); });
        connect(this, &QWebEngineView::urlChanged, this, [this] { if (OnUrlChanged) OnUrlChanged(); });
        connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& U) { if (OnLinkHovered) OnLinkHovered(U); });
        connect(page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus Status, int Code) {
                    if (Status != QWebEnginePage::NormalTerminationStatus && OnPageProcessEnded) OnPageProcessEnded(int(Status), Code);
                });
    }
    ~TView() override
    {
        // The view goes with its page (its child); the page is unbound from its view first, so that no call of
        // the page reaches a half-destroyed owner. Deleting the page first would leave a live view that makes a
        // new page at once. The profile outlives them all.
        if (auto* p = dynamic_cast<TPage*>(page())) p->FView = nullptr;
        OnNavigation = nullptr;
        OnCreateWindow = nullptr;
        OnLoadStarted = nullptr;
        OnLoadFinished = nullptr;
        OnTitleChanged = nullptr;
        OnUrlChanged = nullptr;
        OnLinkHovered = nullptr;
        OnPageProcessEnded = nullptr;
    }

    QWidget* Widget() override { return this; }
    void SetUrl(const QUrl& U) override { setUrl(U); }
    QUrl Url() const override { return url(); }
    QString Title() const override { return title(); }
    void Stop() override { stop(); }
    void Reload() override { reload(); }
    void Back() override { back(); }
    void Forward() override { forward(); }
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
        if (const long long pid = PageProcessId(); pid > 0) ::kill(pid_t(pid), SIGKILL);
    }

private:
    QString FFolder;
};

TPage::TPage(QWebEngineProfile* Profile, TView* View) : QWebEnginePage(Profile, View), FView(View) {}

bool TPage::acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool MainFrame)
{
    if (FView && FView->OnNavigation && !FView->OnNavigation(Url, MainFrame)) return false;
    return QWebEnginePage::acceptNavigationRequest(Url, Type, MainFrame);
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
