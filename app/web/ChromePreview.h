// The embedded browser of the previews: the engine library loaded at the first view (WebView.h), the mappings
// applied before a navigation, and the borderless engine form a document tab or the bottom panel holds. Both engine names of the settings ("Chrome" and "IE") are this engine; the IE form
// keeps the older control's rules (a load while busy is dropped, the engine stops before hiding).
#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTimer;
class TWebView;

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
    static inline std::function<void(const QString& Line)> Message;     // a line for the Message panel

    static bool IsClosing() { return Closing && Closing(); }
    static void TraceLine(const QString& Line) { if (Trace) Trace(Line); }
    static QString LanguageText(const QString& Section, const QString& Key, const QString& Default = QString())
    {
        const QString t = Text ? Text(Section, Key) : QString();
        return t.isEmpty() ? Default : t;
    }
    // What a page of a local file was refused, as the Message panel shows it ([Messages] 20605).
    static QString RefusedLine(const QString& What, const QUrl& Page);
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
// Loads the engine library when it is not loaded yet; the reason it cannot be, or empty.
QString WebEngineLoadProblem();
// What the user is told when no view can be made (the helper or the library missing), or empty.
QString WebEngineCannotStart();
// A view of the engine on Parent with the program's profile (TWebPreviewEnv::DataFolder); null when the engine
// library cannot be loaded.
TWebView* MakeWebView(QWidget* Parent);

// Decodes an address as the interception reads it: "+" and "%XX" escapes when it holds "%", else as written.
QString DecodeNavigationAddress(const QUrl& Url);

class TEnginePreviewForm : public QWidget {
    Q_OBJECT
public:
    explicit TEnginePreviewForm(QWidget* Parent = nullptr);
    ~TEnginePreviewForm() override;

    QWidget* ElRulerLeft = nullptr;  // hidden, never painted (the bottom panel draws its own rulers)
    QWidget* ElRulerTop = nullptr;
    TWebView* WebBrowserHtml = nullptr;  // null when the engine cannot start (a label says why)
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
    // How long a page may leave the question that each new address asks unanswered before its process is ended
    // (a script that never returns) and the address loaded in a fresh one.
    static inline int AnswerWait = 700;
    // Pages whose process was ended that way.
    int EndedPages() const { return FEndedPages; }
    // The user asked for the page again: its dialogs, stopped before, show again.
    void AllowDialogs();
    // The page's dialogs (null without an engine).
    class TPageDialogBar* PageDialogs() const { return FDialogs; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    // A preview that is not on screen (its tab behind another) runs no page: the page is discarded and loads
    // again when it shows.
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void Navigate(const QString& Url);
    virtual void LoadStarted() {}
    virtual void LoadFinished(bool Ok);
    // A new address is due: a page that has left the question unanswered for AnswerWait is ended first.
    void WatchAnswer(const QString& Url);

private:
    // Asks the page whether it answers, unless a question is out already.
    void AskPage();
    bool PageStuck() const;
    void EndStuckPage();
    // Gives the focus back to the widget that held it when the stuck page was ended (the new page's view takes it).
    void RestoreFocus();
    class TPageDialogBar* FDialogs = nullptr;
    QPointer<QWidget> FKeepFocus;  // held from a stuck page's end until a new process has loaded its page
    long long FEndedProcess = 0;   // the process ended last
    QTimer* FAskTimer = nullptr;  // asks a shown page every second, so that a stuck one is known before it matters
    QElapsedTimer FAskedSince;
    long long FAskedProcess = 0;  // the process asked and not answered yet
    QString FAfterEnd;           // the address to load once the ended process is gone
    QString FWatchedUrl;         // the latest address asked for while the question is out
    int FEndedPages = 0;
};

class TChromePreviewForm : public TEnginePreviewForm {
    Q_OBJECT
public:
    explicit TChromePreviewForm(QWidget* Parent = nullptr);
};

// The address of a path or an address as the engine takes it.
QUrl PreviewUrl(const QString& S);
