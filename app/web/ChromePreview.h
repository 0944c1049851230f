// The embedded browser of the previews: QtWebEngine with one persistent profile below the data folder, the page
// that applies the local server mappings before a navigation, and the borderless engine form a document tab or
// the bottom panel holds. Both engine names of the settings ("Chrome" and "IE") are this engine; the IE form
// keeps the older control's rules (a load while busy is dropped, the engine stops before hiding).
#pragma once

#include <QIcon>
#include <QSize>
#include <QStringList>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>

class QWebEngineProfile;
class QWebEngineView;

// What the previews need of the program; set by the main window, harmless defaults otherwise.
struct TWebPreviewEnv {
    static inline QString DataFolder;                                    // the profile lives in <DataFolder>/Data/cef
    static inline std::function<QStringList()> GetMappings;              // the local server mappings
    static inline std::function<bool()> Closing;                        // the program is closing
    static inline std::function<QString(const QString& Section, const QString& Key)> Text;  // language texts
    static inline std::function<bool(const QString& Section, const QString& Key, bool Default)> ReadBool;
    static inline std::function<void(const QString& Section, const QString& Key, bool Value)> WriteBool;
    static inline std::function<void(const QString& Line)> Trace;       // the debug list / trace file
    static inline std::function<void(const QString& Text)> StatusText;  // the main window's status bar

    static bool IsClosing() { return Closing && Closing(); }
    static void TraceLine(const QString& Line) { if (Trace) Trace(Line); }
    static QString LanguageText(const QString& Section, const QString& Key, const QString& Default = QString())
    {
        const QString t = Text ? Text(Section, Key) : QString();
        return t.isEmpty() ? Default : t;
    }
};

// Before the application object: the engine's sandbox cannot run as root (a container, a CI machine, sudo), and the
// engine then ends the whole program at its start; it is turned off in that case only, as the engine's documentation
// says (QTWEBENGINE_DISABLE_SANDBOX).
void PrepareWebEngineEnvironment();

// Why the engine cannot start here (its helper program is missing), or empty: the previews say so instead of letting
// the engine end the program.
QString WebEngineStartProblem();
// The message that says so ([Messages] 20602 with the places looked at).
QString WebEngineStartMessage(const QString& Missing);

// The program's profile (one per data folder): persistent storage in Data/cef, local pages never reach remote
// addresses.
QWebEngineProfile* PreviewProfile();

// Decodes an address as the interception reads it: "+" and "%XX" escapes when it holds "%", else as written.
QString DecodeNavigationAddress(const QUrl& Url);

// A page whose navigations pass the mappings first; a cancelled navigation loads the mapped address instead.
class TPreviewWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TPreviewWebPage(QObject* Parent = nullptr);
    // Answers false to cancel a navigation (the callee then loads what it wants).
    std::function<bool(const QUrl& Url, bool MainFrame)> OnNavigation;
    // A page that asks for a new window: the page of that window, or null for the engine's own default.
    std::function<QWebEnginePage*(WebWindowType Type)> OnCreateWindow;

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool MainFrame) override;
    QWebEnginePage* createWindow(WebWindowType Type) override;
};

class TEnginePreviewForm : public QWidget {
    Q_OBJECT
public:
    explicit TEnginePreviewForm(QWidget* Parent = nullptr);
    ~TEnginePreviewForm() override;

    QWidget* ElRulerLeft = nullptr;  // hidden, never painted (the bottom panel draws its own rulers)
    QWidget* ElRulerTop = nullptr;
    QWebEngineView* WebBrowserHtml = nullptr;
    QString FHome;          // the address the tab preview loaded last
    QString FHomeFilePath;  // the file behind it (the document, a temporary copy or a converted page)
    QString FMapFromPath, FMapToPath;
    QStringList FMappings;

    // Stops the engine, then navigates to the address (a path loads as its file URL).
    virtual void LoadURL(const QString& Url);
    void Stop();
    void Reload();
    // The mapped address of Address when a mapping applies (the navigation interception).
    bool MapAddress(const QString& Address, QString& Mapped);
    // After every completed load (the bottom panel's navigation-complete handler).
    std::function<void(bool Ok)> OnLoadFinished;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    void Navigate(const QString& Url);
};

class TChromePreviewForm : public TEnginePreviewForm {
    Q_OBJECT
public:
    explicit TChromePreviewForm(QWidget* Parent = nullptr);
};

// The address of a path or an address as the engine takes it.
QUrl PreviewUrl(const QString& S);
