// One view of the embedded web engine as the previews drive it. The engine (QtWebEngine with its Chromium, its
// Quick and Qml libraries and a shared OpenGL context) lives in a library of its own, loaded when the first view
// is made: a start that shows no web page maps none of it. This header is all the program and that library share,
// so it holds nothing either side would have to link (only inline and pure virtual members).
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

class TWebView {
public:
    virtual ~TWebView() = default;
    // The view itself; deleting it (or its parent) deletes this object, and the view's page with it.
    virtual QWidget* Widget() = 0;
    virtual void SetUrl(const QUrl& Url) = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    virtual void Stop() = 0;
    virtual void Reload() = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    // A window of its own (deleted on close) showing the developer tools of this view's page.
    virtual QWidget* MakeDevToolsWindow() = 0;
    // The process that runs the page's scripts (0 while none runs).
    virtual long long PageProcessId() const = 0;
    // Asks the page to run an empty script; Answered follows once it has (never while a script of the page runs
    // on and on). Answered may come after this view is gone: it holds its own guard.
    virtual void AskAnswer(std::function<void()> Answered) = 0;
    // Ends the page's process (a page that does not answer); OnPageProcessEnded follows.
    virtual void EndPageProcess() = 0;
    // Whether the view is on screen. A view that is not runs no page: its page is discarded (no script of it runs
    // on) and loads again when the view is shown.
    virtual void SetShown(bool Shown) = 0;

    // The dialogs a page's scripts ask for.
    enum TPageDialog { pdAlert, pdConfirm, pdPrompt, pdLeave };
    // A dialog of the page (Kind a TPageDialog, its text and a prompt's offered text): true for OK, a prompt's text
    // in Answer. The page waits for the answer (the handler may run a local event loop; the view may be deleted
    // meanwhile). Without a handler the page is answered at once: OK for leaving, Cancel for the others.
    std::function<bool(int Kind, const QString& Text, const QString& Default, QString& Answer)> OnDialog;
    // A dialog whose answer is waited for is to end now (answered Cancel): the view navigates, stops, reloads,
    // is hidden or goes, or its page's process ended. Dialogs the page asks for from then until the next load
    // has finished (its old script running on) are answered at once.
    std::function<void()> OnEndDialog;

    // Answers false to cancel a navigation (the callee then loads what it wants).
    std::function<bool(const QUrl& Url, bool MainFrame)> OnNavigation;
    // A page that asks for a new window: the view whose page takes it, or null for the engine's own default.
    std::function<TWebView*()> OnCreateWindow;
    std::function<void()> OnLoadStarted;
    std::function<void(bool Ok)> OnLoadFinished;
    std::function<void(const QString& Title)> OnTitleChanged;
    std::function<void()> OnUrlChanged;
    std::function<void(const QString& Url)> OnLinkHovered;
    // The page's process ended other than normally (a crash, a kill, or it never started).
    std::function<void(int Status, int ExitCode)> OnPageProcessEnded;
    // A page of a local file was refused something (a file read by script, a file outside its folder in a frame,
    // a WebSocket): What names it (an address or the engine's own message), Page the page. Called from the event
    // loop, never inside the engine's request.
    std::function<void(const QString& What, const QUrl& Page)> OnRefused;
};

// What the engine library exports (its one symbol, kWebEngineEntry, returns it).
struct TWebEngineModule {
    int Version;
    // A view on Parent whose page uses the profile of DataFolder (storage in <DataFolder>/Data/cef; empty: an
    // off-the-record profile that keeps nothing).
    TWebView* (*MakeView)(QWidget* Parent, const QString& DataFolder);
};

inline constexpr int kWebEngineModuleVersion = 4;
inline constexpr const char* kWebEngineEntry = "QuillonWebEngineModule";
inline constexpr const char* kWebEngineLibrary = "libQuillonWebEngine.so";
