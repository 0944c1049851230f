// The hover popup of a language server: title, details and documentation in Markdown rendered as simple HTML in
// the editor's colours, then a bar of action links. An editor holds one in its LSPHoverHint slot; the host puts it
// there. Settings, captions, images and link actions come from the owning editor's events when it is an editor.
#pragma once

#include "QvMemoControl/control/windows/QvHoverHint.h"
#include "platform/Colors.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QUrl;
class TQvCustomMemo;

class TLSPHoverHintForm : public QWidget, public IQvHoverHint {
    Q_OBJECT
public:
    // owner: the editor (any other widget: no events, a 600-pixel text area).
    explicit TLSPHoverHintForm(QWidget* owner);

    // The link kinds of the options menu, in menu order, with their setting keys (section "LSPHover").
    enum TLinkKind { lkActions, lkDefinition, lkTypeDefinition, lkDeclaration, lkImplementation, lkHighlight,
                     lkReferences, lkRename, lkCount };

    void SetTitle(const QString& s) override;
    void SetDetails(const QString& s) override;
    void SetDocumentation(const QString& s) override;
    void SetLinks(const std::vector<TLinkItemRec>& links) override { FLinks = links; }
    // Renders, resizes and saves the link options; bDiagnostics: a diagnostic of severity kind (1 error .. 4 hint).
    void UpdateHint(bool bDiagnostics, int kind) override;

    QString Title() const { return FTitle; }
    QString Details() const { return FDetails; }
    QString Documentation() const { return FDocumentation; }
    const std::vector<TLinkItemRec>& Links() const noexcept { return FLinks; }
    TColor BackgroundColor() const noexcept { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);
    TColor TextColor() const noexcept { return FTextColor; }
    void SetTextColor(TColor Value);
    TColor LinkColor() const noexcept { return FLinkColor; }
    void SetLinkColor(TColor Value);
    TColor TitleColor() const noexcept { return FTitleColor; }

    // One text through CommonMark (safe) into the popup's HTML, coloured; font tags already made spans.
    QString MarkdownToHintHtml(const QString& Text, bool bDiagnostics, int kind) const;
    // The HTML as last rendered (the label shows it without the breaks around blocks, CompactForQt).
    QString Html() const;
    static QString CompactForQt(const QString& Html);
    QLabel* HTMLLabel() const noexcept { return FLabel; }
    QToolButton* OptionsButton() const noexcept { return FOptions; }
    QMenu* OptionsMenu() const noexcept { return FMenu; }
    QAction* LinkItem(TLinkKind Kind) const noexcept { return FItems[Kind]; }
    static QString LinkSettingKey(TLinkKind Kind);

    // A click on a link: http and https addresses open through UrlOpener; other targets holding "/" or "." do
    // nothing; the named kinds go to the editor's OnMemoLSPHoverLinkAction.
    void LinkClick(const QString& HRef);
    // Opens a web address (QDesktopServices); tests replace it.
    static std::function<void(const QUrl&)>& UrlOpener();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    TQvCustomMemo* Memo() const;
    void AdoptEditorFont();
    void OptionsClick();
    void MenuAboutToShow();
    // Key preview: keys reach the editor; a key release closes the popup. True when handled.
    bool PreviewKey(QEvent* e);

    QString FTitle, FDetails, FDocumentation, FHtml;
    std::vector<TLinkItemRec> FLinks;
    TColor FBackgroundColor = clWhite, FTextColor = clBlack, FLinkColor = clBlue, FTitleColor = clBlack;
    bool FInitialized = false;
    QLabel* FLabel;
    QToolButton* FOptions;
    QMenu* FMenu;
    std::array<QAction*, lkCount> FItems{};
};
