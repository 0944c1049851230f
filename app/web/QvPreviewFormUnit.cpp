/*
 * Hosts a web preview either inside a parent widget or as a free window that deletes itself on
 * close. Addresses do not go straight to the engine: LoadURL stores the address in FHome and
 * starts a short timer, whose handler applies the path mappings and sets the URL on the active
 * view. The view then reports back through callbacks, and NavigationDone retries a failed load by
 * starting the same timer again. Two stacked pages hold one view each, and ActiveEngine decides
 * which of them the buttons and loads act on. FClosingForm stops late timer and load events once
 * the form is going away.
 */
#include "QvPreviewFormUnit.h"

#include "PageDialogs.h"

#include "ChromePreview.h"
#include "LocalMappings.h"
#include "WebView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// Grades a ruler position: 3 for a numbered line, 2 for a medium tick, 1 for a short one, 0 for
// none. The coarser steps are tested first because their multiples also pass the finer tests: 100
// gives 3, 75 gives 2, 35 gives 1 and 36 gives 0.
int RulerTick(int N)
{
    if (N == 0 || N % 50 == 0) return 3;
    if (N % 25 == 0) return 2;
    if (N % 5 == 0) return 1;
    return 0;
}

TPreviewRuler::TPreviewRuler(Qt::Orientation Orientation, QWidget* Parent) : QWidget(Parent), FOrientation(Orientation)
{
    if (Orientation == Qt::Horizontal) setFixedHeight(16);
    else setFixedWidth(16);
}

void TPreviewRuler::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // An unset colour falls back to the palette, so the ruler can be painted before SetCustomize
    // has given it colours.
    g.fillRect(rect(), FColor.isValid() ? FColor : palette().color(QPalette::Base));
    const QColor text = FTextColor.isValid() ? FTextColor : palette().color(QPalette::Text);
    g.setPen(QPen(text, 1));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    g.setFont(f);
    const int w = width(), h = height();
    if (FOrientation == Qt::Horizontal) {
        // Zero sits at FStart, the width of the left ruler, so the numbers count from the page's
        // left edge; with FStart 16 the line for 50 is drawn at x = 66.
        for (int x = FStart, n = 0; x < w; ++x, ++n) {
            switch (RulerTick(n)) {
            case 3:
                g.drawLine(x, h - 1, x, 3);
                g.drawText(x + 4, 0, 40, h, Qt::AlignLeft | Qt::AlignTop, QString::number(n));
                break;
            case 2: g.drawLine(x, h - 1, x, h - 7); break;
            case 1: g.drawLine(x, h - 1, x, h - 4); break;
            default: break;
            }
        }
        return;
    }
    // The vertical scale starts one pixel down, so position n is drawn at y = n + 1.
    for (int n = 0, y = 1; y < h; ++n, y = n + 1) {
        switch (RulerTick(n)) {
        case 3:
            g.drawLine(w - 1, y, 3, y);
            // The number turned to read downwards, its top towards the right edge.
            g.save();
            // After the turn by 90 degrees the text's x axis points down and its y axis points
            // left. The origin therefore lies near the right edge, 4 pixels below the line, and
            // the 40 by w - 3 box runs downwards from there.
            g.translate(w - 3, y + 4);
            g.rotate(90);
            g.drawText(QRect(0, 0, 40, w - 3), Qt::AlignLeft | Qt::AlignTop, QString::number(n));
            g.restore();
            break;
        case 2: g.drawLine(w - 1, y, w - 7, y); break;
        case 1: g.drawLine(w - 1, y, w - 4, y); break;
        default: break;
        }
    }
}

namespace {
// The desktop theme's picture of a button, else the style's: the toolbar image list has no drawings for these
// indexes yet (it would show numbered boxes).
QIcon Image(const char* Theme, QStyle::StandardPixmap Fallback, QWidget* W)
{
    return QIcon::fromTheme(QLatin1String(Theme), W->style()->standardIcon(Fallback));
}
}  // namespace

// Builds the whole form in code; the parent decides between the two uses. The engines may be
// missing afterwards, since MakeEngine can return null, so code that uses a view has to test it
// first.
TQvPreviewForm::TQvPreviewForm(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TQvPreviewForm"));
    TWebPreviewEnv::TraceLine(QStringLiteral("### TQvPreviewForm.FormCreate()"));
    if (!Parent) {
        // A free window: no owner, a taskbar button of its own, freed when closed.
        setWindowFlags(Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    ElPanel1 = new QWidget(this);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    ElPanel1->setFixedHeight(30);
    auto* pl = new QHBoxLayout(ElPanel1);
    pl->setContentsMargins(4, 0, 4, 0);
    scGPImage1 = new QLabel(ElPanel1);
    scGPImage1->setFixedSize(32, 24);
    scGPImage1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16));
    Label1 = new QLabel(QStringLiteral("About"), ElPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont tf = Label1->font();
    tf.setBold(true);
    Label1->setFont(tf);
    pl->addWidget(scGPImage1);
    pl->addWidget(Label1, 1);
    l->addWidget(ElPanel1);

    ElToolbarHtml = new QToolBar(this);
    ElToolbarHtml->setObjectName(QStringLiteral("ElToolbarHtml"));
    auto add = [this](const char* Name, const char* Theme, QStyle::StandardPixmap Fallback) {
        QAction* a = ElToolbarHtml->addAction(Image(Theme, Fallback, this), QString());
        a->setObjectName(QLatin1String(Name));
        return a;
    };
    ElHomeBtnBack = add("ElHomeBtnBack", "go-previous", QStyle::SP_ArrowBack);
    ElHomeBtnFrw = add("ElHomeBtnFrw", "go-next", QStyle::SP_ArrowForward);
    ElHomeBtnStop = add("ElHomeBtnStop", "process-stop", QStyle::SP_BrowserStop);
    ElHomeBtnRefresh = add("ElHomeBtnRefresh", "view-refresh", QStyle::SP_BrowserReload);
    ElHomeBtnHome = add("ElHomeBtnHome", "go-home", QStyle::SP_DirHomeIcon);
    btnSmall = add("btnSmall", "zoom-out", QStyle::SP_TitleBarMinButton);
    btnMedium = add("btnMedium", "zoom-original", QStyle::SP_TitleBarNormalButton);
    btnLarge = add("btnLarge", "zoom-in", QStyle::SP_TitleBarMaxButton);
    ElToolbarHtml->addSeparator()->setObjectName(QStringLiteral("div001"));
    TBInternatExplorerMode = add("TBInternatExplorerMode", "applications-internet", QStyle::SP_ComputerIcon);
    TBInternatExplorerMode->setCheckable(true);
    ElToolbarHtml->addSeparator();
    btnOpenDevTools = add("btnOpenDevTools", "applications-development", QStyle::SP_MessageBoxInformation);
    tbRuler = add("tbRuler", "measure", QStyle::SP_FileDialogDetailedView);
    tbRuler->setCheckable(true);
    tbRuler->setChecked(true);
    txtAddress = new QLineEdit(ElToolbarHtml);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    // The box takes the toolbar's free width.
    txtAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    txtAddress->setMinimumWidth(120);
    ElToolbarHtml->addWidget(txtAddress);
    btnGo = add("btnGo", "go-jump", QStyle::SP_MediaPlay);
    btnWindow = add("btnWindow", "window-new", QStyle::SP_TitleBarNormalButton);
    ElHomeBtnBack->setEnabled(false);
    ElHomeBtnFrw->setEnabled(false);
    btnOpenDevTools->setEnabled(false);
    l->addWidget(ElToolbarHtml);

    ElRulerTop = new TPreviewRuler(Qt::Horizontal, this);
    ElRulerTop->setObjectName(QStringLiteral("ElRulerTop"));
    l->addWidget(ElRulerTop);
    auto* body = new QWidget(this);
    auto* bl = new QHBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    ElRulerLeft = new TPreviewRuler(Qt::Vertical, body);
    ElRulerLeft->setObjectName(QStringLiteral("ElRulerLeft"));
    // Moves the top ruler's zero past the left ruler, which stands in the row below and pushes the
    // page to the right by its width.
    ElRulerTop->FStart = ElRulerLeft->width();
    bl->addWidget(ElRulerLeft);
    ElPageControl1 = new QStackedWidget(body);
    ElPageControl1->setObjectName(QStringLiteral("ElPageControl1"));
    auto* sheet1 = new QWidget;
    sheet1->setObjectName(QStringLiteral("ElTabSheet1"));
    auto* sheet2 = new QWidget;
    sheet2->setObjectName(QStringLiteral("ElTabSheet2"));
    ElPageControl1->addWidget(sheet1);
    ElPageControl1->addWidget(sheet2);
    bl->addWidget(ElPageControl1, 1);
    l->addWidget(body, 1);
    TntStatusBar1 = new QStatusBar(this);
    TntStatusBar1->setObjectName(QStringLiteral("TntStatusBar1"));
    l->addWidget(TntStatusBar1);
    // The engines are made after the status bar, toolbar and stack, because their callbacks use
    // those widgets.
    WebBrowserHtml = MakeEngine(sheet1);
    if (WebBrowserHtml) WebBrowserHtml->Widget()->setObjectName(QStringLiteral("WebBrowserHtml"));
    WebBrowserIE = MakeEngine(sheet2);
    if (WebBrowserIE) WebBrowserIE->Widget()->setObjectName(QStringLiteral("WebBrowserIE"));

    // Single shot: each start leads to one load at most, and a retry has to start the timer again.
    TimerLoadUrl.setSingleShot(true);
    TimerLoadUrl.setInterval(700);
    connect(&TimerLoadUrl, &QTimer::timeout, this, [this] { TimerLoadUrlTimer(); });
    // The view is looked up at the click and not bound here, so the button follows a switch
    // between the two pages.
    connect(ElHomeBtnBack, &QAction::triggered, this, [this] { if (TWebView* v = ActiveEngine()) v->Back(); });
    connect(ElHomeBtnFrw, &QAction::triggered, this, [this] { if (TWebView* v = ActiveEngine()) v->Forward(); });
    connect(ElHomeBtnStop, &QAction::triggered, this, [this] { if (TWebView* v = ActiveEngine()) v->Stop(); });
    connect(ElHomeBtnRefresh, &QAction::triggered, this, [this] {
        // A reload by the user lets the page's dialogs appear again before the page runs anew.
        for (TPageDialogBar* b : findChildren<TPageDialogBar*>()) b->AllowDialogs();
        if (TWebView* v = ActiveEngine()) v->Reload();
    });
    // FHome is the address last passed to LoadURL, so this button loads the current request again
    // rather than a fixed start page.
    connect(ElHomeBtnHome, &QAction::triggered, this, [this] { LoadURL(FHome); });
    connect(btnGo, &QAction::triggered, this, [this] { LoadURL(txtAddress->text()); });
    connect(txtAddress, &QLineEdit::returnPressed, this, [this] { LoadURL(txtAddress->text()); });
    connect(btnWindow, &QAction::triggered, this, [this] { OpenWindow(txtAddress->text(), window()->size()); });
    connect(btnSmall, &QAction::triggered, this, [this] { resize(640, 480); });
    connect(btnMedium, &QAction::triggered, this, [this] { resize(800, 600); });
    connect(btnLarge, &QAction::triggered, this, [this] { resize(1024, 768); });
    connect(TBInternatExplorerMode, &QAction::triggered, this, [this] { IEModeClick(); });
    connect(btnOpenDevTools, &QAction::triggered, this, [this] { OpenDevTools(); });
    // Uses triggered, which only a user's action sends. FocusWebBrowser sets the check mark from
    // the stored value, and that must not write the setting back.
    connect(tbRuler, &QAction::triggered, this, [this](bool On) {
        if (TWebPreviewEnv::WriteBool) TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("ShowRulersIE"), On);
        ApplyRulers(On);
    });
    TWebPreviewEnv::TraceLine(QStringLiteral("TQvPreviewForm.FormCreate() - DONE!"));
}

TQvPreviewForm::~TQvPreviewForm()
{
    TWebPreviewEnv::TraceLine(QStringLiteral("### TQvPreviewForm.FormDestroy()"));
    TimerLoadUrl.stop();
    // Set before the views go, so that a load report arriving during the teardown returns at once
    // in NavigationDone.
    FClosingForm = true;
    // The developer tools window was made by the first view, so it goes before that view.
    if (FDevTools) delete FDevTools;
    // Each view goes with its page (a child of the view, so it goes once the view is unbound from it). Deleting
    // the page first left a live view without one: it made a new page at once, and that page's first widget, put
    // into a window being torn down, crashed the program. The profile outlives them all.
    for (TWebView** v : {&WebBrowserHtml, &WebBrowserIE}) {
        delete *v;
        *v = nullptr;
    }
}

// Fills one page of the stack with a view and wires its callbacks to this form. When no view can
// be made, the page shows the reason as text and the result is null.
TWebView* TQvPreviewForm::MakeEngine(QWidget* Page)
{
    auto* l = new QVBoxLayout(Page);
    l->setContentsMargins(0, 0, 0, 0);
    TWebView* v = MakeWebView(Page);
    if (!v) {
        auto* why = new QLabel(WebEngineCannotStart(), Page);
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        l->addWidget(why);
        return nullptr;
    }
    // The delayed load applies the mappings; here only a closing program cancels.
    v->OnNavigation = [](const QUrl&, bool) { return !TWebPreviewEnv::IsClosing(); };
    // Answers a page's request for a new window with the first view of a fresh free form, or with
    // null when the engine cannot start.
    v->OnCreateWindow = [this]() -> TWebView* {
        TQvPreviewForm* w = OpenWindow(QString(), window()->size());
        if (!w) return nullptr;
        // OpenWindow has just queued a load of the empty address. Without this stop it would run
        // 700 ms later and replace what the engine loads into the new view.
        w->TimerLoadUrl.stop();
        return w->WebBrowserHtml;
    };
    l->addWidget(v->Widget());
    v->OnLoadFinished = [this, v](bool Ok) { NavigationDone(v, Ok); };
    v->OnTitleChanged = [this](const QString& T) {
        // An embedded form shows the page title in its header panel, a free window in its title
        // bar.
        if (parentWidget()) Label1->setText(T);
        else setWindowTitle(T);
    };
    v->OnUrlChanged = [this, v] {
        // The view of the hidden page may still navigate; its history must not change the buttons
        // of the visible one.
        if (v != ActiveEngine()) return;
        ElHomeBtnBack->setEnabled(v->CanGoBack());
        ElHomeBtnFrw->setEnabled(v->CanGoForward());
    };
    v->OnLinkHovered = [this](const QString& Url) {
        // The own status bar is visible in free windows only; an embedded form passes the link on
        // to the program's status text.
        if (TntStatusBar1->isVisible()) TntStatusBar1->showMessage(Url);
        else if (TWebPreviewEnv::StatusText) TWebPreviewEnv::StatusText(Url);
    };
    // The page's alerts and questions in a bar above it, never in a window that holds the program.
    new TPageDialogBar(v, l, Page);
    return v;
}

// Opens a free window of the given size and queues Url in it. The window deletes itself when
// closed, so the caller does not own the result and must not keep the pointer beyond that.
TQvPreviewForm* TQvPreviewForm::OpenWindow(const QString& Url, QSize Size)
{
    // Without its helper the engine would end the program: the user is told instead.
    if (const QString why = WebEngineCannotStart(); !why.isEmpty()) {
        QMessageBox::warning(QApplication::activeWindow(), QString(), why);
        return nullptr;
    }
    auto* f = new TQvPreviewForm(nullptr);
    f->resize(Size);
    f->show();
    f->LoadURL(Url);
    return f;
}

// The second view counts only while its page is in front and the view exists; otherwise the first
// is returned, which can be null.
TWebView* TQvPreviewForm::ActiveEngine() const
{
    return ElPageControl1->currentIndex() == 1 && WebBrowserIE ? WebBrowserIE : WebBrowserHtml;
}

// Queues an address instead of loading it. A call while the timer runs replaces the address but
// does not restart the delay: calls at 0 ms and 500 ms give one load, at 700 ms, of the second
// address.
void TQvPreviewForm::LoadURL(const QString& Url)
{
    // Only a new address gets a fresh set of tries. The retry count of the same address goes on,
    // so repeated calls cannot extend a failing series.
    if (Url != FHome) FTries = 0;
    FHome = Url;
    if (!TimerLoadUrl.isActive()) TimerLoadUrl.start();
}

void TQvPreviewForm::TimerLoadUrlTimer()
{
    TimerLoadUrl.stop();
    // The program or the form may have begun to close during the delay.
    if (TWebPreviewEnv::IsClosing() || FClosingForm) return;
    txtAddress->clear();
    FMappings = TWebPreviewEnv::GetMappings ? TWebPreviewEnv::GetMappings() : QStringList();
    TWebView* v = ActiveEngine();
    if (!v) return;
    // Remembers which address this attempt is for, so NavigationDone can tell its failure from
    // that of an address replaced in the meantime.
    FLoading = FHome;
    ++FTries;
    for (const QString& line : FMappings) {
        // A mapping line is split at its first equals sign; a line without one counts as a source
        // path with an empty target.
        const qsizetype eq = line.indexOf(u'=');
        FMapFromPath = eq < 0 ? line : line.left(eq);
        FMapToPath = eq < 0 ? QString() : line.mid(eq + 1);
        QString mapped;
        // Each line is applied on its own, so the first one that matches wins and the two path
        // fields still name it after the return.
        if (LocalMappings::Apply(FHome, {line}, false, mapped)) {
            v->SetUrl(PreviewUrl(mapped));
            return;
        }
    }
    txtAddress->setText(FHome);
    v->SetUrl(PreviewUrl(FHome));
    FocusWebBrowser();
}

// Ends a load of the visible view; reports from the other view or from a closing form are ignored.
void TQvPreviewForm::NavigationDone(TWebView* View, bool Ok)
{
    if (View != ActiveEngine() || FClosingForm) return;
    // FTries already counts the attempt that failed: 1 and 2 start the timer again, 3 does not. A
    // changed FHome or a running timer means another load is already wanted, so the old failure
    // starts nothing.
    if (!Ok && FLoading == FHome && FTries < 3 && !TimerLoadUrl.isActive()) {
        // A navigation that did not start is tried again, three times at most; then the engine's error page stays.
        TimerLoadUrl.start();
        return;
    }
    if (Ok) FTries = 0;
    FocusWebBrowser();
    // The developer tools belong to the first view only, so the button comes on after a load there
    // and goes off for the second view.
    btnOpenDevTools->setEnabled(View == WebBrowserHtml);
}

// Switches the visible page and then loads FHome again, because each view has its own content and
// the other one may not have seen this address.
void TQvPreviewForm::IEModeClick()
{
    if (TBInternatExplorerMode->isChecked()) {
        ElPageControl1->setCurrentIndex(1);
    } else {
        ElPageControl1->setCurrentIndex(0);
    }
    // Stays off until NavigationDone reports a finished load in the view now in front.
    btnOpenDevTools->setEnabled(false);
    FTries = 0;
    TimerLoadUrl.start();
}

void TQvPreviewForm::OpenDevTools()
{
    if (ElPageControl1->currentIndex() != 0 || !WebBrowserHtml) return;
    // The window is made at the first use and kept; later calls only show it and bring it to the
    // front.
    if (!FDevTools) {
        QWidget* w = WebBrowserHtml->MakeDevToolsWindow();
        w->resize(900, 600);
        FDevTools = w;
    }
    FDevTools->show();
    FDevTools->raise();
}

void TQvPreviewForm::ApplyRulers(bool Show)
{
    ElRulerTop->setVisible(Show);
    ElRulerLeft->setVisible(Show);
}

// Brings the rulers and their button into line with the stored setting, which counts as on when
// nothing is stored. Without a settings reader the button's own state decides. It runs at each
// showing and after loads, so a change made in another preview is taken over here.
void TQvPreviewForm::FocusWebBrowser()
{
    if (TWebPreviewEnv::IsClosing()) return;
    const bool show = TWebPreviewEnv::ReadBool ? TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("ShowRulersIE"), true)
                                               : tbRuler->isChecked();
    tbRuler->setChecked(show);
    ApplyRulers(show);
}

// Fits the form to its use, judged by whether it has a parent. The size buttons resize the form
// itself, so they appear only in a free window, together with the status bar; an embedded form
// shows the header panel instead.
void TQvPreviewForm::SetCustomize()
{
    const bool free = !parentWidget();
    for (QAction* a : {btnSmall, btnMedium, btnLarge}) a->setVisible(free);
    TntStatusBar1->setVisible(free);
    ElPanel1->setVisible(!free);
    const QPalette p = palette();
    ElRulerTop->FColor = ElRulerLeft->FColor = p.color(QPalette::Base);
    ElRulerTop->FTextColor = ElRulerLeft->FTextColor = p.color(QPalette::Text);
    ElRulerTop->FStart = ElRulerLeft->width();
}

void TQvPreviewForm::showEvent(QShowEvent* Event)
{
    TWebPreviewEnv::TraceLine(QStringLiteral("### TQvPreviewForm.FormShow()"));
    QWidget::showEvent(Event);
    SetCustomize();
    // The texts, when the language file has them (no built-in texts).
    const auto text = [](const char* Section, const char* Key) {
        return TWebPreviewEnv::LanguageText(QLatin1String(Section), QLatin1String(Key));
    };
    if (parentWidget()) {
        // An empty answer means the language has no such text, and the label keeps what it shows.
        const QString t = text("Tabs", "002");
        if (!t.isEmpty()) Label1->setText(t);
    }
    const struct {
        QAction* A;
        const char* Key;
    } hints[] = {{ElHomeBtnBack, "201"}, {ElHomeBtnFrw, "202"}, {ElHomeBtnStop, "203"}, {ElHomeBtnRefresh, "204"},
                 {ElHomeBtnHome, "205"}, {btnSmall, "085"},     {btnMedium, "086"},    {btnLarge, "087"},
                 {btnGo, "206"},         {btnWindow, "088"},    {btnOpenDevTools, "417"}, {TBInternatExplorerMode, "442"}};
    // Buttons without an entry in the language file keep their present tooltip.
    for (const auto& h : hints) {
        const QString t = text("Hints", h.Key);
        if (!t.isEmpty()) h.A->setToolTip(t);
    }
    FocusWebBrowser();
    TWebPreviewEnv::TraceLine(QStringLiteral("TQvPreviewForm.FormShow() - DONE!"));
}

void TQvPreviewForm::resizeEvent(QResizeEvent* Event)
{
    // The address box follows the toolbar's width through its layout.
    QWidget::resizeEvent(Event);
}

void TQvPreviewForm::keyPressEvent(QKeyEvent* Event)
{
    // Escape and F5 act only in a free window; embedded, they go on to the base class, so the
    // surrounding program can use them.
    if (!parentWidget()) {
        if (Event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        if (Event->key() == Qt::Key_F5) {
            if (TWebView* v = ActiveEngine()) v->Reload();
            return;
        }
    }
    QWidget::keyPressEvent(Event);
}

bool TQvPreviewForm::event(QEvent* Event)
{
    // Qt asks with this event before it fires a shortcut. Accepting it makes Escape and F5 arrive
    // as ordinary key presses in keyPressEvent, even where a shortcut uses the same key.
    if (Event->type() == QEvent::ShortcutOverride && !parentWidget()) {
        const int k = static_cast<QKeyEvent*>(Event)->key();
        if (k == Qt::Key_Escape || k == Qt::Key_F5) {
            Event->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TQvPreviewForm::closeEvent(QCloseEvent* Event)
{
    // The flag keeps the trace line and the timer stop to the first close. Stopping the timer
    // drops a load still waiting; a free window is deleted after this event, and the destructor
    // then frees the views.
    if (!FClosingForm) {
        FClosingForm = true;
        TWebPreviewEnv::TraceLine(QStringLiteral("### TQvPreviewForm.FormClose()"));
        TimerLoadUrl.stop();
    }
    QWidget::closeEvent(Event);
}
