// The bottom preview panel: a toolbar (refresh, automatic refresh, rulers, the style sheet's page choice) above
// the two engine pages (IE-rules form on page 0, the Chrome form on page 1, each made on first use) between the
// rulers. The main window decides what the panel shows (BottomPreviewUpdateFile) and hands it the address.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QStackedWidget;
class QToolBar;
class TEnginePreviewForm;
class TPreviewRuler;

class TBottomPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TBottomPreviewPanel(QWidget* Parent = nullptr);

    QToolBar* ElToolbar = nullptr;
    // tbRefresh is the toolbar's BottomPreviewRefresh; tbAuto ("Auto", mAutoUpdate) and tbRuler ("Ruler",
    // mShowRuler) stand in the options menu ElPopupMenu1 with the engine items mIE and mChrome.
    QAction *tbRefresh = nullptr, *tbAuto = nullptr, *tbRuler = nullptr, *mIE = nullptr, *mChrome = nullptr;
    QAction* BottomPreviewCustomize = nullptr;  // the sample files dialog
    class QToolButton* BottomPreviewOptions = nullptr;
    class QMenu* ElPopupMenu1 = nullptr;
    QComboBox* cboFile = nullptr;  // for a style sheet: entry 0 the selector page, others sample files
    // Entry 0 (Misc 221) and the sample files; nothing selected but entry 0's place is kept by the caller.
    void LoadPreviewFiles(const QStringList& Files);
    // The texts of the bar and the combo's first entry from the language in force (at creation and at a switch).
    void SetLanguage();
    QStackedWidget* BottomPreviewPageControl1 = nullptr;
    TPreviewRuler *ElRulerTop = nullptr, *ElRulerLeft = nullptr;

    // The engine form of a page (0 IE rules, 1 Chrome), made on first use.
    TEnginePreviewForm* Engine(int Page);
    TEnginePreviewForm* ActiveEngine() { return Engine(BottomPreviewPageControl1PageIndex()); }
    int BottomPreviewPageControl1PageIndex() const;
    void SetPage(int Page);
    void Navigate(const QString& Address);
    QString Address() const { return FAddress; }
    // The page last navigated to is still loading (its scripts, the code colouring of a Markdown page among
    // them, run until its load has finished).
    // (A load that never reports its end counts as over after two minutes.)
    bool Rendering() const { return FRendering && FRenderStart.isValid() && FRenderStart.elapsed() < 120000; }
    void ShowRulers(bool Show);
    // The panel is hidden: its engines leave their pages (no script of them runs on) and the address is
    // forgotten, so that the next showing loads the document again. Makes no engine.
    void Suspend();

    // A refresh asked for by the toolbar or the file choice; the engine choice (page) with it.
    std::function<void()> OnRefresh;
    std::function<void(int Page)> OnEngineChosen;
    std::function<void(int Index)> OnFileChosen;
    std::function<void()> OnCustomize;

private:
    TEnginePreviewForm* FForms[2] = {nullptr, nullptr};
    QString FAddress;
    bool FRendering = false;
    QElapsedTimer FRenderStart;
};
