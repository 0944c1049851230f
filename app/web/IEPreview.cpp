#include "IEPreview.h"

#include <QWebEngineView>

TIEPreviewForm::TIEPreviewForm(QWidget* Parent) : TEnginePreviewForm(Parent)
{
    setObjectName(QStringLiteral("TIEPreviewForm"));
    connect(WebBrowserHtml, &QWebEngineView::loadStarted, this, [this] { FBusy = true; });
    connect(WebBrowserHtml, &QWebEngineView::loadFinished, this, [this] { FBusy = false; });
}

void TIEPreviewForm::LoadURL(const QString& Url)
{
    Stop();
    FBusy = false;  // a stopped load is over
    Navigate(Url);
}

void TIEPreviewForm::hideEvent(QHideEvent* Event)
{
    Stop();
    TEnginePreviewForm::hideEvent(Event);
}
