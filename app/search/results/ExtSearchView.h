// The owner-drawn results tree: search, file and hit nodes in their colours, the match highlighted, binary hits as
// hexadecimal codes and characters; mouse, key and hint handling raise the panel's handlers.
#pragma once

#include "SearchResultModel.h"

#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

// How a binary hit is shown; asked for at each paint (it follows the active editor's hex view).
struct TSearchHexLook {
    bool FullEditor = true;    // the active document is a full editor: else binary hits are not drawn
    int GroupBy = 1;           // 1: a blank after every code, 2 and 4 as the hex view groups its bytes
    bool TextAsAscii = false;  // the hex view shows the characters in the ANSI code page
    bool BinaryMode = false;   // the editor is in binary mode: line breaks keep no symbols
};

class TSearchResultDelegate : public QStyledItemDelegate {
public:
    explicit TSearchResultDelegate(QTreeView* View);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

    int LineHeight = 17;
    std::function<TSearchHexLook()> HexLook;
    // The characters of a binary hit made displayable (ShowControlChars rules); unset: as they are.
    std::function<QString(const QString& Text, const TSearchHexLook& Look)> DisplayChars;

    // Fixed colours of the tree.
    static QColor FileBack() { return QColor(120, 255, 180); }
    static QColor FileText() { return QColor(0, 100, 60); }
    static QColor SearchBack() { return QColor(120, 180, 255); }
    static QColor SearchText() { return QColor(0, 60, 100); }
    // Two hexadecimal digits per character, blanks as the grouping asks.
    static QString HexCodes(const QString& Text, int GroupBy, int& Counter);

private:
    QTreeView* FView;
};

class TExtSearchView : public QTreeView {
public:
    explicit TExtSearchView(QWidget* Parent = nullptr);
    TSearchResultModel* ResultModel() const { return static_cast<TSearchResultModel*>(model()); }
    TSearchResultDelegate* Delegate() const { return FDelegate; }
    TElTreeItemEx* Selected() const;
    void Select(TElTreeItemEx* Node);

    // The handlers (ExtSearchViewMouseUp, DblClick, KeyDown): open a hit, delete, copy; the popup menu.
    std::function<void(TElTreeItemEx* Node)> OnOpenResult;
    std::function<bool()> DblClickSearchResult;  // [EditorMisc] DblClickSearchResult
    std::function<void()> OnDelete, OnCopy;
    std::function<void(const QPoint& GlobalPos)> OnPopup;
    // The node under the mouse whose hint the tree shows (none: no hint).
    TElTreeItemEx* HintNode() const { return ResultModel() ? ResultModel()->Node(FHintIndex) : nullptr; }
    // Shown in the middle while the tree holds no search, so that the empty panel says what it is for.
    void SetEmptyText(const QString& Text);
    QString EmptyText() const { return FEmptyText; }
    void setModel(QAbstractItemModel* Model) override;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    // The text part's width: three tree widths once there are rows (long lines scroll), the view's own without.
    void FitTextPart();
    QString FEmptyText;
    TSearchResultDelegate* FDelegate;
    QPersistentModelIndex FHintIndex;
};
