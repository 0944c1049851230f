// What the editor needs of the language-server hover window: the three texts, the link bar and a rebuild. The
// client's hover window implements it; until one is put into the editor's slot, a plain stand-in shows the texts.
#pragma once

#include "QvMemoControl/control/QvMemoLSPTypes.h"

#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

class IQvHoverHint {
public:
    virtual ~IQvHoverHint() = default;
    virtual void SetTitle(const QString& s) = 0;
    virtual void SetDetails(const QString& s) = 0;
    virtual void SetDocumentation(const QString& s) = 0;
    virtual void SetLinks(const std::vector<TLinkItemRec>& links) = 0;
    // Rebuilds and resizes the window from the texts; bDiagnostics: the title is a diagnostic's message of
    // severity kind.
    virtual void UpdateHint(bool bDiagnostics, int kind) = 0;
};

// The stand-in: title, details and documentation as three labels in a frameless tool tip.
class TQvPlainHoverHint : public QWidget, public IQvHoverHint {
public:
    explicit TQvPlainHoverHint(QWidget* owner);
    void SetTitle(const QString& s) override { FTitle = s; }
    void SetDetails(const QString& s) override { FDetails = s; }
    void SetDocumentation(const QString& s) override { FDocumentation = s; }
    void SetLinks(const std::vector<TLinkItemRec>& links) override { FLinks = links; }
    void UpdateHint(bool bDiagnostics, int kind) override;
    const std::vector<TLinkItemRec>& Links() const noexcept { return FLinks; }

private:
    QString FTitle, FDetails, FDocumentation;
    std::vector<TLinkItemRec> FLinks;
    QLabel *FTitleLabel, *FDetailsLabel, *FDocumentationLabel;
};
