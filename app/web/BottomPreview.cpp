/*
 * Lays out the preview panel and routes its toolbar to callbacks and to two engine forms. FAddress
 * is the state they share: Navigate sets it, SetPage loads it into the chosen page, and Suspend
 * clears it. Forms are made only by Engine, which answers null when the web engine cannot start,
 * so its callers test the result. FRendering is raised by Navigate and lowered by the load handler
 * or Suspend. Settings go through ReadBool and WriteBool of TWebPreviewEnv, which may be unset and
 * are tested before use.
 */
#include "BottomPreview.h"

#include <QLabel>

#include "ChromePreview.h"
#include "IEPreview.h"
#include "QvPreviewFormUnit.h"
#include "WebView.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TBottomPreviewPanel::TBottomPreviewPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("BottomPreviewPanel"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    ElToolbar = new QToolBar(this);
    ElToolbar->setObjectName(QStringLiteral("ElToolbar"));
    ElToolbar->setIconSize(QSize(16, 16));
    // From the left: the page choice for style sheets, the sample files dialog, refresh, the options menu.
    cboFile = new QComboBox(ElToolbar);
    cboFile->setObjectName(QStringLiteral("cboFile"));
    cboFile->setFixedWidth(407);
    cboFile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ElToolbar->addWidget(cboFile);
    ElToolbar->addSeparator();
    BottomPreviewCustomize = ElToolbar->addAction(
        QIcon::fromTheme(QStringLiteral("document-properties"), style()->standardIcon(QStyle::SP_FileDialogContentsView)),
        QString());
    BottomPreviewCustomize->setObjectName(QStringLiteral("BottomPreviewCustomize"));
    ElToolbar->addSeparator();
    tbRefresh = ElToolbar->addAction(QIcon::fromTheme(QStringLiteral("view-refresh"), style()->standardIcon(QStyle::SP_BrowserReload)),
                                     QString());
    tbRefresh->setObjectName(QStringLiteral("BottomPreviewRefresh"));
    ElToolbar->addSeparator();
    ElPopupMenu1 = new QMenu(this);
    ElPopupMenu1->setObjectName(QStringLiteral("ElPopupMenu1"));
    // An action group is exclusive by default: checking one engine item unchecks the other, which
    // SetPage and the restoring of settings rely on.
    auto* engines = new QActionGroup(this);
    mIE = ElPopupMenu1->addAction(QStringLiteral("IE"));
    mIE->setObjectName(QStringLiteral("mIE"));
    mChrome = ElPopupMenu1->addAction(QStringLiteral("Edge"));
    mChrome->setObjectName(QStringLiteral("mChrome"));
    for (QAction* a : {mIE, mChrome}) {
        a->setCheckable(true);
        engines->addAction(a);
    }
    mChrome->setChecked(true);
    ElPopupMenu1->addSeparator();
    tbAuto = ElPopupMenu1->addAction(QStringLiteral("Auto"));
    tbAuto->setObjectName(QStringLiteral("mAutoUpdate"));
    tbAuto->setCheckable(true);
    tbAuto->setChecked(true);
    tbRuler = ElPopupMenu1->addAction(QStringLiteral("Ruler"));
    tbRuler->setObjectName(QStringLiteral("mShowRuler"));
    tbRuler->setCheckable(true);
    tbRuler->setChecked(true);
    BottomPreviewOptions = new QToolButton(ElToolbar);
    BottomPreviewOptions->setObjectName(QStringLiteral("BottomPreviewOptions"));
    BottomPreviewOptions->setIcon(QIcon::fromTheme(QStringLiteral("preferences-system"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    BottomPreviewOptions->setMenu(ElPopupMenu1);
    BottomPreviewOptions->setPopupMode(QToolButton::InstantPopup);
    ElToolbar->addWidget(BottomPreviewOptions);
    // The combo needs its first entry before SetLanguage, which renames entry 0 only if there is
    // one. SetLanguage also touches the actions and the options button, so it has to follow their
    // creation.
    LoadPreviewFiles({});
    SetLanguage();
    l->addWidget(ElToolbar);

    ElRulerTop = new TPreviewRuler(Qt::Horizontal, this);
    l->addWidget(ElRulerTop);
    auto* body = new QWidget(this);
    auto* bl = new QHBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    ElRulerLeft = new TPreviewRuler(Qt::Vertical, body);
    // The top ruler spans the whole panel while the page begins to the right of the left ruler,
    // hence the offset. It is taken once, and nothing here adjusts it later.
    ElRulerTop->FStart = ElRulerLeft->width();
    bl->addWidget(ElRulerLeft);
    BottomPreviewPageControl1 = new QStackedWidget(body);
    BottomPreviewPageControl1->setObjectName(QStringLiteral("BottomPreviewPageControl1"));
    // The order gives the page numbers used throughout: 0 for the IE form, 1 for the Chrome form.
    // The sheets start with an empty layout, into which Engine puts the form or the message label.
    for (const char* n : {"PreviewTabSheet1", "PreviewTabSheet2"}) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(n));
        auto* sl = new QVBoxLayout(sheet);
        sl->setContentsMargins(0, 0, 0, 0);
        BottomPreviewPageControl1->addWidget(sheet);
    }
    // Matches mChrome, checked above; page and menu item have to agree from the start.
    BottomPreviewPageControl1->setCurrentIndex(1);
    bl->addWidget(BottomPreviewPageControl1, 1);
    l->addWidget(body, 1);

    connect(tbRefresh, &QAction::triggered, this, [this] {
        // Asked for by the user: the page's dialogs, stopped before, show again.
        for (TEnginePreviewForm* f : FForms)
            if (f) f->AllowDialogs();
        if (OnRefresh) OnRefresh();
    });
    // Unlike triggered, toggled also fires on setChecked, so restoring a stored false further down
    // hides the rulers through this handler and writes the same value back.
    connect(tbRuler, &QAction::toggled, this, [this](bool On) {
        ShowRulers(On);
        if (TWebPreviewEnv::WriteBool) TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("ShowRulers"), On);
    });
    connect(tbAuto, &QAction::toggled, this, [](bool On) {
        if (TWebPreviewEnv::WriteBool) TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("AutoUpdate"), On);
    });
    // Triggered fires for a user's choice but not for setChecked, so SetPage can check the item
    // without coming back here. The page is switched before the callback, which therefore already
    // sees the new engine as active.
    connect(mIE, &QAction::triggered, this, [this] { SetPage(0); if (OnEngineChosen) OnEngineChosen(0); });
    connect(mChrome, &QAction::triggered, this, [this] { SetPage(1); if (OnEngineChosen) OnEngineChosen(1); });
    // Activated is sent for the user's choices only, and also when the current entry is picked
    // again, which then reloads. The file is announced before the refresh so that the refresh can
    // work with the new choice.
    connect(cboFile, &QComboBox::activated, this, [this] {
        if (OnFileChosen) OnFileChosen(cboFile->currentIndex());
        if (OnRefresh) OnRefresh();
    });
    connect(BottomPreviewCustomize, &QAction::triggered, this, [this] { if (OnCustomize) OnCustomize(); });
    if (TWebPreviewEnv::ReadBool) {
        tbRuler->setChecked(TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("ShowRulers"), true));
        tbAuto->setChecked(TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("AutoUpdate"), true));
        // Page 0 needs both settings to agree: BottomIE true and BottomChrome false. If both are
        // true, or both false, the panel stays on page 1.
        if (TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("BottomIE"), false) &&
            !TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("BottomChrome"), true)) {
            mIE->setChecked(true);
            // The page is set directly because setChecked does not send triggered; going through
            // SetPage would also write the settings just read.
            BottomPreviewPageControl1->setCurrentIndex(0);
        }
    }
    // Needed because toggled stays silent when the stored value equals the initial true.
    ShowRulers(tbRuler->isChecked());
}

void TBottomPreviewPanel::SetLanguage()
{
    const auto text = [](const char* Key, const char* Default) {
        return TWebPreviewEnv::LanguageText(QStringLiteral("Misc"), QLatin1String(Key), QString::fromUtf8(Default));
    };
    BottomPreviewCustomize->setText(text("31010", "Sample pages..."));
    tbRefresh->setText(text("27010", "Refresh"));
    tbAuto->setToolTip(text("27011", "Refresh automatically"));
    tbRuler->setToolTip(text("27012", "Ruler"));
    BottomPreviewOptions->setToolTip(text("31011", "Options"));
    // Renamed in place, so the sample files and the current choice survive a change of language.
    if (cboFile->count() > 0) cboFile->setItemText(0, text("221", "(Selectors of the style sheet)"));
}

void TBottomPreviewPanel::LoadPreviewFiles(const QStringList& Files)
{
    // Clearing and refilling changes the current index; blocked, listeners do not take that for a
    // choice. Afterwards entry 0 is current, as the first item added to an empty combo becomes so.
    const QSignalBlocker block(cboFile);
    cboFile->clear();
    cboFile->addItem(TWebPreviewEnv::LanguageText(QStringLiteral("Misc"), QStringLiteral("221"),
                                                  QStringLiteral("(Selectors of the style sheet)")));
    cboFile->addItems(Files);
}

int TBottomPreviewPanel::BottomPreviewPageControl1PageIndex() const { return BottomPreviewPageControl1->currentIndex(); }

// Returns the existing form or makes it, and null for a page other than 0 or 1 or when the engine
// cannot start. While a page has no form the start check is repeated on each call, but the label
// is found by its object name and so made only once.
TEnginePreviewForm* TBottomPreviewPanel::Engine(int Page)
{
    if (Page < 0 || Page > 1) return nullptr;
    if (!FForms[Page]) {
        QWidget* sheet = BottomPreviewPageControl1->widget(Page);
        // Without its helper the engine would end the program (and without its library there is none): the page
        // says why instead.
        if (const QString why = WebEngineCannotStart(); !why.isEmpty()) {
            if (!sheet->findChild<QLabel*>(QStringLiteral("lblNoEngine"))) {
                auto* label = new QLabel(why, sheet);
                label->setObjectName(QStringLiteral("lblNoEngine"));
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignCenter);
                sheet->layout()->addWidget(label);
            }
            return nullptr;
        }
        // The cast gives both branches of the conditional a common pointer type. The sheet's
        // layout makes the form a child of the sheet, which deletes it; FForms only refers to it.
        FForms[Page] = Page == 0 ? static_cast<TEnginePreviewForm*>(new TIEPreviewForm(sheet)) : new TChromePreviewForm(sheet);
        sheet->layout()->addWidget(FForms[Page]);
        FForms[Page]->OnLoadFinished = [this, Page](bool) {
            // The end of the load left for this address (a load stopped for it ends first); a file's page by
            // its path.
            TEnginePreviewForm* f = FForms[Page];
            // The end of a load on the page that is not showing says nothing about the address
            // being waited for.
            if (Page != BottomPreviewPageControl1PageIndex() || !f || !f->WebBrowserHtml) return;
            // With "/tmp/a.html" awaited, the end of an about:blank load has an empty local path
            // and leaves FRendering up. For addresses that do not begin with "/" the first load to
            // end lowers it. The success flag is ignored, so a failed load counts as ended too.
            if (!FAddress.startsWith(u'/') || f->WebBrowserHtml->Url().toLocalFile() == FAddress) FRendering = false;
        };
        // A child added to a parent that is already visible stays hidden until shown.
        FForms[Page]->show();
    }
    return FForms[Page];
}

void TBottomPreviewPanel::SetPage(int Page)
{
    BottomPreviewPageControl1->setCurrentIndex(Page);
    (Page == 0 ? mIE : mChrome)->setChecked(true);
    if (TWebPreviewEnv::WriteBool) {
        // Both keys are written with opposite values, since the constructor tests the pair.
        TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("BottomIE"), Page == 0);
        TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("BottomChrome"), Page == 1);
    }
    // With no address the engine is not even asked for, so switching pages on an empty panel makes
    // no form. The page was switched above, so the load handler already takes this one as showing.
    if (TEnginePreviewForm* f = FAddress.isEmpty() ? nullptr : Engine(Page)) f->LoadURL(FAddress);
}

void TBottomPreviewPanel::Navigate(const QString& Address)
{
    // Kept even if no engine can be had, so a later SetPage still has an address to load.
    FAddress = Address;
    if (TEnginePreviewForm* f = ActiveEngine()) {
        f->FHome = Address;
        // Raised, with its clock, before LoadURL: set afterwards, it could overwrite the end of a
        // quick load and stay up until the time limit. A form without WebBrowserHtml does not
        // count as rendering, as the load handler would return early for it and never lower the
        // flag.
        FRendering = f->WebBrowserHtml != nullptr;
        FRenderStart.start();
        f->LoadURL(Address);
    }
}

void TBottomPreviewPanel::Suspend()
{
    FAddress.clear();
    FRendering = false;
    // Goes over FForms directly because Engine would create the missing forms. The address is
    // already empty here, so the end of these blank loads has nothing to match.
    for (TEnginePreviewForm* f : FForms)
        if (f) f->LoadURL(QStringLiteral("about:blank"));
}

void TBottomPreviewPanel::ShowRulers(bool Show)
{
    ElRulerTop->setVisible(Show);
    ElRulerLeft->setVisible(Show);
}
