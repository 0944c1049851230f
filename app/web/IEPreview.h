// The second engine form: the same engine with the older control's rules. A load asked for while a page is
// still loading is dropped (the previous page stays), and the engine stops before the form hides.
#pragma once

#include "ChromePreview.h"

class TIEPreviewForm : public TEnginePreviewForm {
    Q_OBJECT
public:
    explicit TIEPreviewForm(QWidget* Parent = nullptr);
    void LoadURL(const QString& Url) override;
    bool Busy() const { return FBusy; }

protected:
    void hideEvent(QHideEvent* Event) override;
    void LoadStarted() override { FBusy = true; }
    void LoadFinished(bool Ok) override;

private:
    bool FBusy = false;
};
