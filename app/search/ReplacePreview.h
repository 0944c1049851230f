// The replace preview: a modal dialog listing every replacement a replace all would make, per file, each as the
// source line with the match in bold and the changed line with the new text marked, with check boxes. Run
// replaces only the checked places; Cancel drops everything.
#pragma once

#include "app/search/dialogs/SearchDialogLook.h"
#include "app/search/results/SearchResultModel.h"
#include "app/search/run/AdvSearchDriver.h"

#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QAbstractItemView;
class QLabel;
class QPushButton;
class TExtSearchView;
class TSearchDialogBody;

// The preview's node kinds (its own: the results panel's ExTag 1 and 3 mean other things).
struct TPreviewTag {
    enum : int { File = 0, Changed = 1, Root = 2, Source = 3 };
};

class TReplacePreviewDelegate : public QStyledItemDelegate {
public:
    explicit TReplacePreviewDelegate(QAbstractItemView* View);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // Where a row's check box is drawn (and where a click toggles it), in the view's viewport.
    QRect CheckRect(const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
    // The even rows' colour: the window colour, each channel lowered by 1 % of its distance to 255.
    static QColor EvenRow(const QColor& Window);

    int LineHeight = 17;

private:
    QAbstractItemView* FView;
};

class TReplacePreviewForm : public QDialog {
public:
    TReplacePreviewForm(const TSearchDialogLook& Look, const QFont& TreeFont, QWidget* Parent = nullptr);
    ~TReplacePreviewForm() override;

    // The tree's nodes: the root on top, file nodes below it, a source line and its changed line per place.
    TSearchResultModel Items;
    TExtSearchView* Tree1;
    QLabel* lblCount;
    QPushButton *btnRun, *btnCancel;

    TElTreeItemEx* Root() const { return Items.TopCount() > 0 ? Items.Top(0) : nullptr; }
    // A check box changed: a file node passes its state to its lines, a line sets its file node's state.
    void Tree1ItemChecked(TElTreeItemEx* Node);
    // lblCount: the checked places and the files they are in.
    void SetSelCount();
    // The places the run follows: every file node in tree order, with its per-match check marks.
    std::vector<TPreviewPlace> CheckedPlaces() const;
    // The check box of a row on screen (tests click it).
    QRect CheckRect(TElTreeItemEx* Node) const;
    TReplacePreviewDelegate* Delegate() const { return FDelegate; }

    // Run (the driver's preview run); the run's end closes the dialog.
    std::function<void()> OnRun;
    // The monitor's pixels per inch for the line height; 0: the dialog's own.
    int Dpi = 0;
    // The bulk update the run's end handler ends.
    bool Updating() const { return FUpdating; }
    void EndUpdate();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TSearchDialogLook FLook;
    TSearchDialogBody* FBody;
    TReplacePreviewDelegate* FDelegate;
    bool FUpdating = false, FShownOnce = false;
};
