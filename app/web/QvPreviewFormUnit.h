// The small web browser of the Preview page and of the free preview windows: back, forward, stop, reload, home,
// window sizes, IE mode, developer tools, rulers, an address box, go and window buttons above the engine. Loads
// run 700 ms after LoadURL (the latest address of that time wins) and pass the local server mappings first.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLineEdit;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QToolButton;
class TWebView;

// The mark a ruler draws at pixel n from its start: 3 long with the number (0 and every 50), 2 at every 25,
// 1 at every 5, 0 none.
int RulerTick(int N);

class TPreviewRuler : public QWidget {
    Q_OBJECT
public:
    TPreviewRuler(Qt::Orientation Orientation, QWidget* Parent);
    int FStart = 0;  // the top ruler starts after the left ruler's width
    QColor FColor, FTextColor;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    Qt::Orientation FOrientation;
};

class TQvPreviewForm : public QWidget {
    Q_OBJECT
public:
    // Parent null: a free window of its own (sizeable border, taskbar button, Escape and F5).
    explicit TQvPreviewForm(QWidget* Parent = nullptr);
    ~TQvPreviewForm() override;

    // A free window of Size showing Url (800 x 600 for the commands, the caller's size for its window button); null
    // (the user told why) when the engine cannot start.
    static TQvPreviewForm* OpenWindow(const QString& Url, QSize Size = QSize(800, 600));

    QStatusBar* TntStatusBar1 = nullptr;
    QWidget* ElPanel1 = nullptr;
    QLabel* scGPImage1 = nullptr;
    QLabel* Label1 = nullptr;
    TPreviewRuler* ElRulerTop = nullptr;
    TPreviewRuler* ElRulerLeft = nullptr;
    QToolBar* ElToolbarHtml = nullptr;
    QAction *ElHomeBtnBack = nullptr, *ElHomeBtnFrw = nullptr, *ElHomeBtnStop = nullptr, *ElHomeBtnRefresh = nullptr,
            *ElHomeBtnHome = nullptr, *btnSmall = nullptr, *btnMedium = nullptr, *btnLarge = nullptr, *tbRuler = nullptr,
            *btnGo = nullptr, *btnWindow = nullptr, *TBInternatExplorerMode = nullptr, *btnOpenDevTools = nullptr;
    QLineEdit* txtAddress = nullptr;
    QTimer TimerLoadUrl;
    QStackedWidget* ElPageControl1 = nullptr;
    TWebView* WebBrowserHtml = nullptr;  // page 0; null when the engine cannot start (a label says why)
    TWebView* WebBrowserIE = nullptr;    // page 1
    bool FClosingForm = false;
    QString FHome;
    QString FMapFromPath, FMapToPath;
    QStringList FMappings;

    // Keeps Url as the address to load and starts the delayed load unless one is pending (the wait is not
    // lengthened; the latest address of the wait is the one loaded).
    void LoadURL(const QString& Url);
    void SetCustomize();
    void FocusWebBrowser();
    // The engine of the active page (null without an engine).
    TWebView* ActiveEngine() const;
    // The delayed load (the timer's event); tests run it at once.
    void TimerLoadUrlTimer();
    // Navigations the delayed load started for its address: tries after a failed start (three at most).
    int LoadTries() const { return FTries; }
    // The window of the developer tools, when open.
    QWidget* DevToolsWindow() const { return FDevTools; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    TWebView* MakeEngine(QWidget* Page);
    void IEModeClick();
    void OpenDevTools();
    void ApplyRulers(bool Show);
    void NavigationDone(TWebView* View, bool Ok);
    QString FLoading;  // the address of the running delayed load, for its retries
    int FTries = 0;
    QPointer<QWidget> FDevTools;
};
