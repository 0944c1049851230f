// Drops from the side panels onto the editors: a clip of the clip tree, the selected clipboard-history entries, a
// result of the unit converter and the selected files of the project tree. Each drag carries only a marker of
// ours; the panel that started it inserts (or opens) its own selection, as its double click would, so the text
// goes in with the panel's rules (clip variables, oldest entry first, the project's remote files).
#include "MainForm.h"

#include "app/clips/forms/ClipForm.h"
#include "app/clips/forms/ClipTreeModel.h"
#include "app/clips/forms/ClipboardHistoryForm.h"
#include "app/commands/MainCommands.h"
#include "app/commands/tools/ConvertForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/projects/PathTreeView.h"
#include "app/projects/ProjectForm.h"
#include "Trace.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace {

enum class TPanelDrag { None, Clip, History, Convert, Project };

// Traces the visible rows of a view a moment after it painted, for the tests that drag them.
class TRowTrace : public QObject {
public:
    TRowTrace(QAbstractItemView* View, const QString& Prefix) : QObject(View), FView(View), FPrefix(Prefix) {
        FTimer.setSingleShot(true);
        FTimer.setInterval(300);
        connect(&FTimer, &QTimer::timeout, this, [this] { Write(); });
        View->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && !FTimer.isActive()) FTimer.start();
        return false;
    }

private:
    void Write() {
        if (!FView || !FView->isVisible() || !FView->model()) return;
        QList<QModelIndex> pending{QModelIndex()};
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeFirst();
            for (int r = 0; r < FView->model()->rowCount(parent); ++r) {
                const QModelIndex i = FView->model()->index(r, 0, parent);
                const QRect rect = FView->visualRect(i);
                if (!rect.isValid() || !FView->viewport()->rect().intersects(rect)) continue;
                WriteDebugTrace(QStringLiteral("DragRows - %1 - %2").arg(FPrefix, i.data().toString().left(80)) +
                                TraceRect(FView->viewport(), rect));
                pending << i;
            }
        }
    }
    QPointer<QAbstractItemView> FView;
    QString FPrefix;
    QTimer FTimer;
};

}  // namespace

static TPanelDrag PanelDragKind(const TMainForm& Form, const QMimeData* Data, const QObject* Source) {
    if (!Data || !Source) return TPanelDrag::None;
    if (Form.ClipPanel && Source == Form.ClipPanel->ElClipTree && Data->hasFormat(QLatin1String(TClipTreeModel::kNodesMime)))
        return TPanelDrag::Clip;
    if (Form.ClipboardHistoryForm && Source == Form.ClipboardHistoryForm->ClipboardListbox &&
        Data->hasFormat(QLatin1String(TQvClipboardHistoryForm::kEntriesMime)))
        return TPanelDrag::History;
    if (Form.ConvertForm && Source == Form.ConvertForm->ListView1 && Data->hasFormat(QLatin1String(TConvertList::kValueMime)))
        return TPanelDrag::Convert;
    if (Form.FProjectForm && Source == Form.FProjectForm->ProjectTree && Data->hasFormat(QLatin1String(TPathTreeView::kNodesMime)))
        return TPanelDrag::Project;
    return TPanelDrag::None;
}

void TMainForm::TraceViewRows(QAbstractItemView* View, const QString& Prefix) {
    if (TraceMode > 0 && View) new TRowTrace(View, Prefix);
}

bool TMainForm::PanelDragAccepted(const QMimeData* Data, const QObject* Source) const {
    return !ProgramClosing() && PanelDragKind(*this, Data, Source) != TPanelDrag::None;
}

bool TMainForm::DropFromPanel(TQvMemo* Memo, int Group, const QMimeData* Data, const QObject* Source, const QPoint& At) {
    if (ProgramClosing() || !FDocuments) return false;
    const TPanelDrag kind = PanelDragKind(*this, Data, Source);
    if (kind == TPanelDrag::None) return false;
    // The group the drop hit becomes the active view: its editor is the one the panels insert into.
    if (Memo)
        if (TPageControl* pc = FDocuments->GetPageControlOfMemo(Memo))
            for (int g = 0; g < 6; ++g)
                if (FDocuments->GetPageControlFromIndex(g) == pc) Group = g;
    if (Group >= 0 && Group < 6 && FDocuments->ActiveDocumentView() != Group) FDocuments->SetActiveDocumentView(Group);
    if (kind == TPanelDrag::Project) {
        WriteDebugTrace(QStringLiteral("DropFromPanel() - project files into group %1").arg(Group));
        FProjectForm->OpenItems(FProjectForm->ProjectTree->selectedItems());
        return true;
    }
    if (!Memo || Memo->ReadOnly()) return false;
    Memo->setFocus();
    // The panels insert into the active document's editor; the second pane of a split view stands for its
    // master there, which shares its text, so the caret goes to the same place in the one that takes it.
    TQvMemo* target = FCommands ? FCommands->GetMemoControl() : nullptr;
    if (target != Memo && !(target && Memo->SplitMemo() == target)) return false;
    if (At.x() >= 0 && At.y() >= 0) {
        const TFullPos p = Memo->CaretPosAtPixel(At.x(), At.y());
        target->SetTextCursor(p.x, p.Y, true);
    }
    WriteDebugTrace(QStringLiteral("DropFromPanel() - kind %1").arg(int(kind)));
    switch (kind) {
    case TPanelDrag::Clip: ClipPanel->InsertText(); break;
    case TPanelDrag::History: ClipboardHistoryForm->tbPasteFromClipHistoryClick(); break;
    case TPanelDrag::Convert: ConvertForm->InsertText(); break;
    default: break;
    }
    return true;
}
