/*
 * Tracks whether a page is loading and stops the engine before it goes to a new address or hides.
 */
#include "IEPreview.h"

#include <QHideEvent>

TIEPreviewForm::TIEPreviewForm(QWidget* Parent) : TEnginePreviewForm(Parent)
{
    setObjectName(QStringLiteral("TIEPreviewForm"));
}

void TIEPreviewForm::LoadFinished(bool Ok)
{
    // Cleared before the base handler runs, so Busy() is already false for anything that handler
    // sets off.
    FBusy = false;
    TEnginePreviewForm::LoadFinished(Ok);
}

void TIEPreviewForm::LoadURL(const QString& Url)
{
    Stop();
    FBusy = false;  // a stopped load is over
    WatchAnswer(Url);
    Navigate(Url);
}

void TIEPreviewForm::hideEvent(QHideEvent* Event)
{
    Stop();
    TEnginePreviewForm::hideEvent(Event);
}
