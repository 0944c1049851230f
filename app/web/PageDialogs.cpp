#include "PageDialogs.h"

#include "ChromePreview.h"
#include "WebView.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A page's text could fill the screen; the bar shows its start.
constexpr qsizetype kShownText = 2000;

QString Text(const char* Section, const char* Key, const char* Default)
{
    return TWebPreviewEnv::LanguageText(QLatin1String(Section), QLatin1String(Key), QString::fromUtf8(Default));
}

// Where a control of the bar stands in its window, for the trace ("Page dialog <name> | Rect=...").
class TPlaceTrace : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type t = Event->type();
        if (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize) {
            auto* w = static_cast<QWidget*>(Watched);
            if (w->isVisible()) {
                const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
                TWebPreviewEnv::TraceLine(QStringLiteral("Page dialog %1 | Rect=%2,%3,%4,%5")
                                              .arg(w->objectName())
                                              .arg(at.x())
                                              .arg(at.y())
                                              .arg(w->width())
                                              .arg(w->height()));
            }
        }
        return false;
    }
};

}  // namespace

TPageDialogBar::TPageDialogBar(TWebView* View, QVBoxLayout* Layout, QWidget* Parent) : QFrame(Parent), FView(View)
{
    setObjectName(QStringLiteral("PageDialogBar"));
    setFrameShape(QFrame::StyledPanel);
    // The theme's colours for a note (they follow a dark theme too).
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto* column = new QVBoxLayout;
    lblDialogText = new QLabel(this);
    lblDialogText->setObjectName(QStringLiteral("lblDialogText"));
    lblDialogText->setTextFormat(Qt::PlainText);
    lblDialogText->setWordWrap(true);
    lblDialogText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(lblDialogText);
    txtDialogAnswer = new QLineEdit(this);
    txtDialogAnswer->setObjectName(QStringLiteral("txtDialogAnswer"));
    column->addWidget(txtDialogAnswer);
    cbStopDialogs = new QCheckBox(Text("Misc", "27020", "Stop this page's dialogs"), this);
    cbStopDialogs->setObjectName(QStringLiteral("cbStopDialogs"));
    column->addWidget(cbStopDialogs);
    row->addLayout(column, 1);
    btnDialogOk = new QPushButton(Text("Buttons", "206", "OK"), this);
    btnDialogOk->setObjectName(QStringLiteral("btnDialogOk"));
    btnDialogCancel = new QPushButton(Text("Buttons", "207", "Cancel"), this);
    btnDialogCancel->setObjectName(QStringLiteral("btnDialogCancel"));
    btnAllowDialogs = new QPushButton(Text("Misc", "27022", "Allow again"), this);
    btnAllowDialogs->setObjectName(QStringLiteral("btnAllowDialogs"));
    for (QPushButton* b : {btnDialogOk, btnDialogCancel, btnAllowDialogs}) {
        b->setAutoDefault(false);
        row->addWidget(b, 0, Qt::AlignTop);
    }
    // A click on the bar leaves the keyboard where it was (the editor, while the user types beside the preview);
    // Tab still reaches the controls.
    for (QWidget* w : {static_cast<QWidget*>(btnDialogOk), static_cast<QWidget*>(btnDialogCancel),
                       static_cast<QWidget*>(btnAllowDialogs), static_cast<QWidget*>(cbStopDialogs)})
        w->setFocusPolicy(Qt::TabFocus);
    auto* places = new TPlaceTrace(this);
    for (QWidget* w : {static_cast<QWidget*>(btnDialogOk), static_cast<QWidget*>(btnDialogCancel),
                       static_cast<QWidget*>(cbStopDialogs), static_cast<QWidget*>(btnAllowDialogs)})
        w->installEventFilter(places);
    connect(btnDialogOk, &QPushButton::clicked, this, [this] { if (FLoop) FLoop->exit(1); });
    connect(btnDialogCancel, &QPushButton::clicked, this, [this] { if (FLoop) FLoop->exit(0); });
    connect(btnAllowDialogs, &QPushButton::clicked, this, [this] {
        AllowDialogs();
        if (FView) FView->Reload();
    });
    hide();
    const int at = Layout->indexOf(View->Widget());
    Layout->insertWidget(at < 0 ? 0 : at, this);
    View->OnDialog = [this](int Kind, const QString& T, const QString& Default, QString& Answer) {
        return Ask(Kind, T, Default, Answer);
    };
    View->OnEndDialog = [this] { End(); };
    // A note on stopped dialogs goes once another page loads.
    FLoadStarted = View->OnLoadStarted;
    View->OnLoadStarted = [this] {
        if (!FLoop && isVisible() && !FQuiet.contains(PageKey())) hide();
        if (FLoadStarted) FLoadStarted();
    };
    FViewWidget = View->Widget();
}

TPageDialogBar::~TPageDialogBar()
{
    // The page waiting for its answer gets Cancel; the handler below the loop touches nothing of this bar then.
    if (FLoop) FLoop->exit(0);
    if (FViewWidget) {
        FView->OnDialog = nullptr;
        FView->OnEndDialog = nullptr;
        FView->OnLoadStarted = FLoadStarted;
    }
}

QString TPageDialogBar::PageKey() const
{
    return FViewWidget ? FView->Url().adjusted(QUrl::RemoveFragment).toString() : QString();
}

bool TPageDialogBar::Ask(int Kind, const QString& Message, const QString& Default, QString& Answer)
{
    // The question before a page is left never holds up what the program loads in its place.
    if (Kind == TWebView::pdLeave) return true;
    const QString page = PageKey();
    const int nr = ++FAsked[page];
    TWebPreviewEnv::TraceLine(QStringLiteral("Web page dialog | Kind=%1 | Nr=%2 | Text=%3")
                                  .arg(Kind)
                                  .arg(nr)
                                  .arg(Message.left(80).simplified()));
    const bool quiet = FQuiet.contains(page);
    // A preview that is not on screen shows nothing (and runs no page for long).
    if (quiet || FLoop || TWebPreviewEnv::IsClosing() || !FViewWidget || !FViewWidget->isVisible()) {
        if (quiet) ShowStopped();
        return false;
    }
    FPage = page;
    const QString head = Kind == TWebView::pdAlert ? Text("Misc", "27023", "The page says:")
                                                   : Text("Misc", "27024", "The page asks:");
    lblDialogText->setText(head + u'\n' + Message.left(kShownText));
    txtDialogAnswer->setText(Default);
    txtDialogAnswer->setVisible(Kind == TWebView::pdPrompt);
    cbStopDialogs->setChecked(false);
    cbStopDialogs->setVisible(nr >= 2);
    btnDialogOk->show();
    btnDialogCancel->setVisible(Kind != TWebView::pdAlert);
    btnAllowDialogs->hide();
    show();
    // The bar takes the keys only from the page itself (the editor keeps them while the user types).
    QWidget* focus = QApplication::focusWidget();
    const bool fromPage = focus && (focus == FViewWidget || FViewWidget->isAncestorOf(focus));
    if (fromPage) (Kind == TWebView::pdPrompt ? static_cast<QWidget*>(txtDialogAnswer) : btnDialogOk)->setFocus();
    QEventLoop loop;
    FLoop = &loop;
    FEnding = false;
    const QPointer<TPageDialogBar> self(this);
    const int result = loop.exec();
    if (!self) return false;
    FLoop = nullptr;
    const bool stop = cbStopDialogs->isVisible() && cbStopDialogs->isChecked();
    if (stop) FQuiet.insert(page);
    Answer = txtDialogAnswer->text();
    const bool hadFocus = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    hide();
    if (hadFocus && FViewWidget) FViewWidget->setFocus();
    TWebPreviewEnv::TraceLine(QStringLiteral("Web page dialog answered | Ok=%1 | Stop=%2").arg(result).arg(int(stop)));
    return result == 1;
}

void TPageDialogBar::End()
{
    if (!FLoop || FEnding) return;
    FEnding = true;
    // Left while its dialog was open: coming back to the page does not bring the dialog back by itself.
    FQuiet.insert(FPage);
    TWebPreviewEnv::TraceLine(QStringLiteral("Web page dialog ended"));
    FLoop->exit(0);
}

void TPageDialogBar::AllowDialogs()
{
    FQuiet.clear();
    FAsked.clear();
    if (!FLoop) hide();
}

void TPageDialogBar::ShowStopped()
{
    if (FLoop || isVisible()) return;
    lblDialogText->setText(Text("Misc", "27021", "This page's dialogs are stopped."));
    txtDialogAnswer->hide();
    cbStopDialogs->hide();
    btnDialogOk->hide();
    btnDialogCancel->hide();
    btnAllowDialogs->show();
    show();
}

void TPageDialogBar::keyPressEvent(QKeyEvent* Event)
{
    if (FLoop && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)) {
        FLoop->exit(1);
        return;
    }
    if (FLoop && Event->key() == Qt::Key_Escape) {
        FLoop->exit(0);
        return;
    }
    QFrame::keyPressEvent(Event);
}
