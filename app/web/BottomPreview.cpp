#include "BottomPreview.h"

#include "ChromePreview.h"
#include "IEPreview.h"
#include "QvPreviewFormUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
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
    const auto text = [](const char* Key, const char* Default) {
        const QString t = TWebPreviewEnv::LanguageText(QStringLiteral("Misc"), QLatin1String(Key));
        return t.isEmpty() ? QString::fromUtf8(Default) : t;
    };
    tbRefresh = ElToolbar->addAction(QIcon::fromTheme(QStringLiteral("view-refresh"), style()->standardIcon(QStyle::SP_BrowserReload)),
                                     text("27010", "Refresh"));
    tbRefresh->setObjectName(QStringLiteral("tbRefresh"));
    tbAuto = ElToolbar->addAction(QIcon::fromTheme(QStringLiteral("media-playlist-repeat"), style()->standardIcon(QStyle::SP_MediaPlay)),
                                  text("27011", "Refresh automatically"));
    tbAuto->setObjectName(QStringLiteral("tbAuto"));
    tbAuto->setCheckable(true);
    tbAuto->setChecked(true);
    tbRuler = ElToolbar->addAction(QIcon::fromTheme(QStringLiteral("measure"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
                                   text("27012", "Ruler"));
    tbRuler->setObjectName(QStringLiteral("tbRuler"));
    tbRuler->setCheckable(true);
    tbRuler->setChecked(true);
    ElToolbar->addSeparator();
    auto* engines = new QActionGroup(this);
    mIE = ElToolbar->addAction(QStringLiteral("IE"));
    mIE->setObjectName(QStringLiteral("mIE"));
    mChrome = ElToolbar->addAction(QStringLiteral("Edge"));
    mChrome->setObjectName(QStringLiteral("mChrome"));
    for (QAction* a : {mIE, mChrome}) {
        a->setCheckable(true);
        engines->addAction(a);
    }
    mChrome->setChecked(true);
    ElToolbar->addSeparator();
    cboFile = new QComboBox(ElToolbar);
    cboFile->setObjectName(QStringLiteral("cboFile"));
    cboFile->setMinimumWidth(200);
    cboFile->addItem(text("27013", "Selectors of the style sheet"));
    ElToolbar->addWidget(cboFile);
    l->addWidget(ElToolbar);

    ElRulerTop = new TPreviewRuler(Qt::Horizontal, this);
    l->addWidget(ElRulerTop);
    auto* body = new QWidget(this);
    auto* bl = new QHBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    ElRulerLeft = new TPreviewRuler(Qt::Vertical, body);
    ElRulerTop->FStart = ElRulerLeft->width();
    bl->addWidget(ElRulerLeft);
    BottomPreviewPageControl1 = new QStackedWidget(body);
    BottomPreviewPageControl1->setObjectName(QStringLiteral("BottomPreviewPageControl1"));
    for (const char* n : {"PreviewTabSheet1", "PreviewTabSheet2"}) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(n));
        auto* sl = new QVBoxLayout(sheet);
        sl->setContentsMargins(0, 0, 0, 0);
        BottomPreviewPageControl1->addWidget(sheet);
    }
    BottomPreviewPageControl1->setCurrentIndex(1);
    bl->addWidget(BottomPreviewPageControl1, 1);
    l->addWidget(body, 1);

    connect(tbRefresh, &QAction::triggered, this, [this] { if (OnRefresh) OnRefresh(); });
    connect(tbRuler, &QAction::toggled, this, [this](bool On) {
        ShowRulers(On);
        if (TWebPreviewEnv::WriteBool) TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("ShowRulers"), On);
    });
    connect(tbAuto, &QAction::toggled, this, [](bool On) {
        if (TWebPreviewEnv::WriteBool) TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("AutoUpdate"), On);
    });
    connect(mIE, &QAction::triggered, this, [this] { SetPage(0); if (OnEngineChosen) OnEngineChosen(0); });
    connect(mChrome, &QAction::triggered, this, [this] { SetPage(1); if (OnEngineChosen) OnEngineChosen(1); });
    connect(cboFile, &QComboBox::activated, this, [this] { if (OnRefresh) OnRefresh(); });
    if (TWebPreviewEnv::ReadBool) {
        tbRuler->setChecked(TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("ShowRulers"), true));
        tbAuto->setChecked(TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("AutoUpdate"), true));
        if (TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("BottomIE"), false) &&
            !TWebPreviewEnv::ReadBool(QStringLiteral("Preview"), QStringLiteral("BottomChrome"), true)) {
            mIE->setChecked(true);
            BottomPreviewPageControl1->setCurrentIndex(0);
        }
    }
    ShowRulers(tbRuler->isChecked());
}

int TBottomPreviewPanel::BottomPreviewPageControl1PageIndex() const { return BottomPreviewPageControl1->currentIndex(); }

TEnginePreviewForm* TBottomPreviewPanel::Engine(int Page)
{
    if (Page < 0 || Page > 1) return nullptr;
    if (!FForms[Page]) {
        QWidget* sheet = BottomPreviewPageControl1->widget(Page);
        FForms[Page] = Page == 0 ? static_cast<TEnginePreviewForm*>(new TIEPreviewForm(sheet)) : new TChromePreviewForm(sheet);
        sheet->layout()->addWidget(FForms[Page]);
        FForms[Page]->show();
    }
    return FForms[Page];
}

void TBottomPreviewPanel::SetPage(int Page)
{
    BottomPreviewPageControl1->setCurrentIndex(Page);
    (Page == 0 ? mIE : mChrome)->setChecked(true);
    if (TWebPreviewEnv::WriteBool) {
        TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("BottomIE"), Page == 0);
        TWebPreviewEnv::WriteBool(QStringLiteral("Preview"), QStringLiteral("BottomChrome"), Page == 1);
    }
    if (!FAddress.isEmpty()) Engine(Page)->LoadURL(FAddress);
}

void TBottomPreviewPanel::Navigate(const QString& Address)
{
    FAddress = Address;
    if (TEnginePreviewForm* f = ActiveEngine()) {
        f->FHome = Address;
        f->LoadURL(Address);
    }
}

void TBottomPreviewPanel::ShowRulers(bool Show)
{
    ElRulerTop->setVisible(Show);
    ElRulerLeft->setVisible(Show);
}
