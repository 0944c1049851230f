#include "ChromePreview.h"

#include "LocalMappings.h"
#include "PageDialogs.h"
#include "WebView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <dlfcn.h>
#include <algorithm>
#include <utility>
#include <unistd.h>

// Qt's own setter of the context every other one shares with (exported by QtGui, declared only privately).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* Context);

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

namespace {

// The context the engine's views share their textures through. The engine makes it itself when it is loaded
// before the application object; loaded later, it expects one to exist (else it warns and turns its GPU work
// off), so it is made here just before, as the engine would. (The sharing attribute, set after the application
// object, only draws Qt's warning: the engine looks for the context itself.)
void ProvideShareContext()
{
    if (QOpenGLContext::globalShareContext()) return;
    auto* context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

struct TLoaded {
    const TWebEngineModule* Module = nullptr;
    QString Problem;
};

const TLoaded& LoadedModule()
{
    static const TLoaded loaded = [] {
        TLoaded l;
        // Beside the program first (an installed or copied program), then where the build put it (the program's
        // run path); a library already loaded (the tests link it) is found by its name.
        const QByteArray beside = QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kWebEngineLibrary));
        void* handle = ::dlopen(kWebEngineLibrary, RTLD_NOW | RTLD_NOLOAD);
        if (!handle) {
            ProvideShareContext();
            if (QFileInfo::exists(QFile::decodeName(beside))) handle = ::dlopen(beside.constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) handle = ::dlopen(kWebEngineLibrary, RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle) {
            const char* e = ::dlerror();
            l.Problem = e ? QString::fromLocal8Bit(e) : QLatin1String(kWebEngineLibrary);
            return l;
        }
        using TEntry = const TWebEngineModule* (*)();
        auto entry = reinterpret_cast<TEntry>(::dlsym(handle, kWebEngineEntry));
        const TWebEngineModule* m = entry ? entry() : nullptr;
        if (!m || m->Version != kWebEngineModuleVersion) {
            l.Problem = QLatin1String(kWebEngineLibrary) + QStringLiteral(": ") + QLatin1String(kWebEngineEntry);
            return l;
        }
        l.Module = m;
        TWebPreviewEnv::TraceLine(QStringLiteral("Web engine loaded"));
        return l;
    }();
    return loaded;
}

}  // namespace

QString WebEngineLoadProblem() { return LoadedModule().Problem; }

QString WebEngineCannotStart()
{
    if (const QString missing = WebEngineStartProblem(); !missing.isEmpty()) return WebEngineStartMessage(missing);
    if (const QString problem = WebEngineLoadProblem(); !problem.isEmpty())
        return TWebPreviewEnv::LanguageText(QStringLiteral("Messages"), QStringLiteral("20603"),
                                            QStringLiteral("The web engine cannot start: its library could not be loaded (%1)."))
            .arg(problem);
    return QString();
}

QString TWebPreviewEnv::RefusedLine(const QString& What, const QUrl& Page)
{
    const QString page = Page.isLocalFile() ? Page.toLocalFile() : Page.toDisplayString();
    return LanguageText(QStringLiteral("Messages"), QStringLiteral("20605"), QStringLiteral("The page %1 was refused: %2"))
        .arg(page, What);
}

TWebView* MakeWebView(QWidget* Parent)
{
    const TWebEngineModule* m = LoadedModule().Module;
    TWebView* v = m ? m->MakeView(Parent, TWebPreviewEnv::DataFolder) : nullptr;
    // A local page reads no other file and opens no connection; what it was refused is told like its other
    // messages, so that its author learns why the page does not work.
    if (v)
        v->OnRefused = [](const QString& What, const QUrl& Page) {
            const QString line = TWebPreviewEnv::RefusedLine(What, Page);
            TWebPreviewEnv::TraceLine(line);
            if (TWebPreviewEnv::Message) TWebPreviewEnv::Message(line);
        };
    return v;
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
    WebBrowserHtml = MakeWebView(this);
    if (!WebBrowserHtml) {
        auto* why = new QLabel(WebEngineCannotStart(), this);
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        l->addWidget(why, 1);
        return;
    }
    WebBrowserHtml->Widget()->setObjectName(QStringLiteral("WebBrowserHtml"));
    WebBrowserHtml->OnNavigation = [this](const QUrl& Url, bool MainFrame) {
        if (TWebPreviewEnv::IsClosing()) return false;
        if (!MainFrame) return true;
        QString mapped;
        if (!MapAddress(DecodeNavigationAddress(Url), mapped)) return true;
        // Cancelled: the mapped address is loaded in its place, once the engine has left this request.
        QMetaObject::invokeMethod(this, [this, mapped] { Navigate(mapped); }, Qt::QueuedConnection);
        return false;
    };
    WebBrowserHtml->OnLoadStarted = [this] { LoadStarted(); };
    WebBrowserHtml->OnLoadFinished = [this](bool Ok) { LoadFinished(Ok); };
    // A page process that ends (or never starts) leaves a blank page: the user is told, the program goes on.
    WebBrowserHtml->OnPageProcessEnded = [this](int Status, int Code) {
        TWebPreviewEnv::TraceLine(QStringLiteral("Web engine page process ended: %1 (%2)").arg(Status).arg(Code));
        FAskedProcess = 0;
        if (!FAfterEnd.isEmpty()) {
            // Ended here because it did not answer: the address it held up loads in a new process.
            const QString url = std::exchange(FAfterEnd, QString());
            QMetaObject::invokeMethod(this, [this, url] { Navigate(url); }, Qt::QueuedConnection);
            return;
        }
        if (TWebPreviewEnv::StatusText)
            TWebPreviewEnv::StatusText(TWebPreviewEnv::LanguageText(
                QStringLiteral("Messages"), QStringLiteral("20601"),
                QStringLiteral("The web engine's page process ended; the preview is empty. Refresh loads it again.")));
    };
    l->addWidget(WebBrowserHtml->Widget(), 1);
    // The page's alerts and questions in a bar above it, never in a window that holds the program.
    FDialogs = new TPageDialogBar(WebBrowserHtml, l, this);
    // The engine's new view of the ended page takes the focus from the editor: the user did not ask for that. The
    // view comes with the new page process, whenever that has started: on a loaded machine well over three seconds
    // after the end, and the keys typed next went to the preview (Ctrl+Tab, off there, switched no tab). So the
    // focus goes back until the new process has loaded its page; a click into the preview is the user's choice.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (!FKeepFocus || !Now || !isAncestorOf(Now)) return;
        if (QApplication::mouseButtons() != Qt::NoButton) {
            FKeepFocus = nullptr;
            return;
        }
        QMetaObject::invokeMethod(this, [this] { RestoreFocus(); }, Qt::QueuedConnection);
    });
    FAskTimer = new QTimer(this);
    FAskTimer->setInterval(1000);
    connect(FAskTimer, &QTimer::timeout, this, [this] { if (isVisible()) AskPage(); });
    FAskTimer->start();
}

TEnginePreviewForm::~TEnginePreviewForm()
{
    // The view goes with its page (its child); deleting the page first would leave a live view that makes a new
    // page at once. The profile outlives them all.
    delete WebBrowserHtml;
    WebBrowserHtml = nullptr;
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
    if (WebBrowserHtml) WebBrowserHtml->SetUrl(PreviewUrl(Url));
}

void TEnginePreviewForm::RestoreFocus()
{
    QWidget* f = QApplication::focusWidget();
    if (!FKeepFocus || (f && !isAncestorOf(f))) return;
    FKeepFocus->setFocus();
    const QString name = FKeepFocus->objectName();
    TWebPreviewEnv::TraceLine(QStringLiteral("Web engine preview gave the focus back: %1")
                                  .arg(name.isEmpty() ? QLatin1String(FKeepFocus->metaObject()->className()) : name));
}

void TEnginePreviewForm::LoadFinished(bool Ok)
{
    // A load that has finished is a page that answers, but a load ended without success is no answer: the engine
    // reports the stopped or aborted load of a page whose script runs on (the page left for the next address)
    // without its process, and taking that for an answer let the stuck process run on with no end.
    if (Ok) FAskedProcess = 0;
    // The ended page's own load ends too (not loaded): only a page of a new process has its view in place.
    if (FKeepFocus && WebBrowserHtml) {
        const long long pid = WebBrowserHtml->PageProcessId();
        if (pid > 0 && pid != FEndedProcess) FKeepFocus = nullptr;
    }
    TWebPreviewEnv::TraceLine(QStringLiteral("Web page loaded | Ok=%1 | Url=%2")
                                  .arg(int(Ok))
                                  .arg(WebBrowserHtml ? WebBrowserHtml->Url().toString() : QString()));
    if (OnLoadFinished) OnLoadFinished(Ok);
}

void TEnginePreviewForm::AskPage()
{
    const long long pid = WebBrowserHtml ? WebBrowserHtml->PageProcessId() : 0;
    if (pid <= 0 || FAskedProcess == pid) return;
    FAskedProcess = pid;
    FAskedSince.start();
    const QPointer<TEnginePreviewForm> self(this);
    WebBrowserHtml->AskAnswer([self, pid] {
        if (self && self->FAskedProcess == pid) self->FAskedProcess = 0;
    });
}

bool TEnginePreviewForm::PageStuck() const
{
    return WebBrowserHtml && FAskedProcess > 0 && WebBrowserHtml->PageProcessId() == FAskedProcess &&
           FAskedSince.elapsed() >= AnswerWait;
}

void TEnginePreviewForm::EndStuckPage()
{
    // A script that never returns holds the page (and every later address of it): its process is ended and the
    // address loads in a new one.
    TWebPreviewEnv::TraceLine(QStringLiteral("Web engine page does not answer: its process %1 ended").arg(FAskedProcess));
    ++FEndedPages;
    QWidget* f = QApplication::focusWidget();
    FKeepFocus = f && !isAncestorOf(f) ? f : nullptr;
    FEndedProcess = FAskedProcess;
    FAfterEnd = FWatchedUrl.isEmpty() ? QStringLiteral("about:blank") : FWatchedUrl;
    WebBrowserHtml->EndPageProcess();
}

void TEnginePreviewForm::WatchAnswer(const QString& Url)
{
    if (!WebBrowserHtml) return;
    FWatchedUrl = Url;
    if (!FAfterEnd.isEmpty()) {
        FAfterEnd = Url;  // ending already: the latest address follows
        return;
    }
    AskPage();
    if (FAskedProcess <= 0) return;
    if (PageStuck()) {
        EndStuckPage();
        return;
    }
    const long long pid = FAskedProcess;
    QTimer::singleShot(std::max<qint64>(0, AnswerWait - FAskedSince.elapsed()), this, [this, pid] {
        if (FAskedProcess == pid && FAfterEnd.isEmpty() && PageStuck()) EndStuckPage();
    });
}

void TEnginePreviewForm::LoadURL(const QString& Url)
{
    Stop();
    WatchAnswer(Url);
    Navigate(Url);
}

void TEnginePreviewForm::Stop()
{
    if (WebBrowserHtml) WebBrowserHtml->Stop();
}

void TEnginePreviewForm::Reload()
{
    if (WebBrowserHtml) WebBrowserHtml->Reload();
}

void TEnginePreviewForm::AllowDialogs()
{
    if (FDialogs) FDialogs->AllowDialogs();
}

void TEnginePreviewForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (WebBrowserHtml && !Event->spontaneous()) WebBrowserHtml->SetShown(true);
}

void TEnginePreviewForm::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    // (A minimised window is still the user's to come back to: only the program's own hiding counts.)
    if (WebBrowserHtml && !Event->spontaneous() && !TWebPreviewEnv::IsClosing()) WebBrowserHtml->SetShown(false);
}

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
