// Tab-group events and the per-document refresh.
#include "Documents.h"
#include "DocumentMemo.h"
#include "FirstPaintTrace.h"
#include "MainFunctions.h"

#include "common/MemIni.h"

#include <QEvent>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <functional>

// Turns what happens in the tab groups into updates of the active document, the window's caption
// and status fields, and the listening panels. A tab change runs through GroupChanged, which
// stamps the tab and filters out batch updates, to PageControlChanged, which loads a delayed tab
// and publishes its editor. Focus takes the opposite path: eventFilter starts from the editor and
// makes its group active. FActiveMemo, FTab and the active group index are shared by these paths,
// so a handler sets the group before it asks the host to close a page.
void TDocuments::ConnectGroup(TPageControl* PC) {
    connect(PC, &QTabWidget::currentChanged, this, [this, PC](int Index) { GroupChanged(PC, Index); });
    connect(PC, &QTabWidget::tabCloseRequested, this, [this, PC](int Index) {
        SetActiveDocumentView(PC->Tag());
        TElTabSheet* sheet = PC->Page(Index);
        if (sheet) FHost.ClosePage(sheet, GetMemoControlFromTab(sheet));
    });
    PC->OnMouseClose = [this](TPageControl* pc, int Index) {
        SetActiveDocumentView(pc->Tag());
        TElTabSheet* sheet = pc->Page(Index);
        if (!sheet) return;
        // FTab is a QPointer, so it turns null if closing deletes the sheet; the check after
        // ClosePage relies on that to tell a cancelled close from a completed one.
        FTab = sheet;
        pc->SetActivePage(sheet);
        FHost.ClosePage(sheet, GetMemoControlFromTab(sheet));
        // A cancelled close keeps the tab; it becomes active again.
        if (FTab && pc->indexOf(FTab) >= 0 && pc->ActivePage() != FTab) pc->SetActivePage(FTab);
    };
    PC->OnTabDrop = [this](TPageControl* Target, int Source, const QPoint& At) { TabDropped(Target, Source, At); };
    PC->OnTabTornOff = [this](TPageControl* Source, TElTabSheet* Sheet, const QPoint& At) {
        if (OnTearOff) OnTearOff(Source, Sheet, At);
    };
    PC->OnTabDoubleClick = [this](TPageControl* pc, int) {
        // With the setting off, the double-click leaves the active group alone. With it on, this
        // handler only activates the group and returns true; it closes nothing itself.
        if (!Setting("Customize", "CloseTabsByDblClick", false)) return false;
        SetActiveDocumentView(pc->Tag());
        return true;
    };
    PC->OnGroupMouseDown = [this](TPageControl* pc) {
        if (ActiveDocumentView() != pc->Tag()) SetActiveDocumentView(pc->Tag());
    };
}

bool TDocuments::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::FocusIn)
        if (auto* memo = qobject_cast<TQvDocumentMemo*>(Watched); memo && IsValidMemo(memo)) {
            // Set before the group lookup, so an editor that belongs to no tab group still becomes
            // the active one while the active group stays unchanged.
            FActiveMemo = memo;
            if (TPageControl* pc = GetPageControlOfMemo(memo); pc && pc->Tag() != ActiveDocumentView())
                SetActiveDocumentView(pc->Tag());
        }
    return QObject::eventFilter(Watched, Event);
}

// Group 0 has its own counter and the other groups share the second one. A higher Tag means a more
// recent activation: with the counter at 4, the next tab gets 5. A null tab, as when a group runs
// empty, restarts the counter at 0.
void TDocuments::StampTab(TPageControl* PC, TElTabSheet* Tab) {
    int& counter = PC->Tag() == 0 ? FPageLeftMRU : FPageRightMRU;
    if (!Tab) {
        counter = 0;
        return;
    }
    Tab->Tag = ++counter;
}

void TDocuments::GroupChanged(TPageControl* PC, int Index) {
    TElTabSheet* page = Index >= 0 ? PC->Page(Index) : nullptr;
    StampTab(PC, page);
    // Stamping comes before this exit, so the activation order stays right even for changes made
    // during a batch update, when the costly refresh is skipped.
    if (FUpdateAllDocuments || PC->UpdateCount() > 0) return;
    if (FClosingMemo && PC->PageCount() == 0) FClosingMemo = false;
    // Cleared up front because PageControlChanged leaves the caption alone when the group has no
    // page; the closed document's path would otherwise remain in the title.
    FHost.SetCaption(QStringLiteral("Quillon"));
    for (int p : {1, 6, 7}) FHost.SetStatusText(p, QString());
    // An emptied group does not become the active one, hence the test on page. The field is
    // written directly, without going through SetActiveDocumentView.
    if (ActiveDocumentView() != PC->Tag() && page) FActiveDocumentView = PC->Tag();
    PageControlChanged(PC, nullptr, false);
}

QString TDocuments::LineBreakText(TSysTextType Type) const {
    switch (Type) {
    case sttMixedUnix: return Text("Messages", "137", "(*Mixed Unix)");
    case sttMixedMac: return Text("Messages", "138", "(*Mixed Macintosh)");
    case sttMixedWindows: return Text("Messages", "136", "(*Mixed Windows)");
    case sttUnix: return Text("Messages", "026", "(Unix)");
    case sttMac: return Text("Messages", "027", "(Macintosh)");
    default: return Text("Messages", "025", "(Windows)");
    }
}

QString TDocuments::FileKindText(TQvDocumentMemo* Memo) const {
    // Binary documents return early, without line-break kind or kept-bytes notice.
    if (Memo->BinaryMode()) return Text("Templates", "0005", "Binary");
    QString kind;
    const QFileInfo fi(Memo->FilePath());
    // Only the last suffix counts: "a.tar.gz" gives ".gz". The dot is put back because the FileExt
    // keys are looked up with it, in lower case.
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    if (Memo->IsASCII()) kind = Text("Templates", "0002", "ASCII");
    else if (ext.compare(QStringLiteral(".syx"), Qt::CaseInsensitive) == 0) kind = Text("Templates", "0003", "Syntax file");
    else if (!ext.isEmpty()) {
        kind = FHost.Settings().ReadString(QStringLiteral("FileExt"), ext.toLower(), QString());
        if (kind.isEmpty()) kind = Text("Templates", "0001", "Text file");
    }
    // A file without extension that is not ASCII has an empty kind, so the text starts directly
    // with the line breaks, such as "(Unix)".
    return (kind.isEmpty() ? QString() : kind + u' ') + LineBreakText(Memo->Lines()->SysTextType()) +
           KeptBytesNotice(Memo);
}

void TDocuments::PageControlChanged(QObject* Sender, TElTabSheet* Tab, bool Force) {
    // Force overrides both conditions, so a caller can refresh even while a new document is being
    // created.
    if (!Force && (FHost.ProgramClosing() || FIsCreatingNewDocument)) return;
    auto* pc = qobject_cast<TPageControl*>(Sender);
    // A sender that is not a tab group falls back to the active group.
    if (!pc) pc = GetPageControlFromIndex(ActiveDocumentView());
    QPointer<TElTabSheet> sheet = Tab ? Tab : pc->ActivePage();
    FTab = sheet;
    if (!sheet) {
        // The group's last tab closed: no document's fields stay behind.
        for (int p : {1, 6, 7}) FHost.SetStatusText(p, QString());
        OnActiveDocumentChanged(nullptr);
        return;
    }
    // Loading may remove the tab (a vanished file, a read error).
    if (sheet->ControlCount() == 0) DelayLoadFile(sheet);
    // The QPointer has become null if the delayed load deleted the sheet; going on would use a
    // dead tab.
    if (!sheet) return;
    TQvDocumentMemo* memo = GetMemoControlFromTab(sheet);
    if (!memo) {
        // A page without an editor (a preview, a start page) is active: there is no active editor.
        FActiveMemo = nullptr;
        FHost.SetCaption(QStringLiteral("Quillon"));
        for (int p : {1, 6, 7}) FHost.SetStatusText(p, QString());
        OnActiveDocumentChanged(nullptr);
        return;
    }
    if (memo->Closing()) return;
    memo->ResizeScrollBars(false);
    // Syntax button.
    QString name = memo->FSyntaxType == QStringLiteral("Text") ? Text("Templates", "0001", "Text file") : memo->FSyntaxType;
    // The menu is searched by displayed name, so the internal type "Text" is first translated to
    // the language's wording. Types missing from the menu still get a caption below, without a
    // checked item.
    if (QAction* item = FSyntax->FindInSyntaxMenu(name)) {
        item->setChecked(true);
        FSyntax->SyntaxButtonCaption = FSyntax->DisplayName(name);
    } else if (memo->FSyntaxType == QStringLiteral("Terminal")) {
        FSyntax->SyntaxButtonCaption = Text("Templates", "0002", "ASCII");
    } else if (!memo->FSyntaxType.isEmpty()) {
        FSyntax->SyntaxButtonCaption = FSyntax->DisplayName(memo->FSyntaxType);
    } else {
        FSyntax->SyntaxButtonCaption = Text("Misc", "024", "");
    }
    FSyntax->SyntaxButtonEnabled = true;
    // Overwrite and column selection are kept once for all documents, so each editor takes over
    // the current state when it becomes active.
    memo->SetOverwrite(FOverwriteMode);
    memo->SetColumnMode(FColumnSelect);
    // Status bar panel 1: file kind and line-break kind.
    const QString kind = FileKindText(memo);
    FHost.SetStatusText(1, kind);
    FHost.Trace(QStringLiteral("PageControlChanged() - Kind: ") + kind);
    // All three conditions must hold for the caption to show the server entry; otherwise the local
    // path is shown.
    const bool remote = !memo->ServerPath().isEmpty() && memo->LoadedFromServer() && memo->FLocalRemoteID != 100;
    // A remote document's entry ("profile|path") as the user reads it: the path, then its profile.
    FHost.SetCaption(QStringLiteral("Quillon - ") + (remote ? RemoteEntryText(memo->ServerPath()) : memo->FilePath()));
    FSyntax->ActivateHighlighterForUnknownExt(sheet->FActivateHighlighterData, memo, FSyntax->SyntaxIni,
                                              [this](const QString& q) { return FHost.AskYesNo(q); });
    // The editor's focus event makes it the active memo; the focus comes late or not at all off screen.
    if (memo->isVisible() && memo->isEnabled()) memo->setFocus();
    // Set here directly, before the fields and panels are refreshed, so that they do not depend on
    // the focus event having arrived.
    FActiveMemo = memo;
    FHost.RefreshDocumentFields(memo);
    OnActiveDocumentChanged(memo);
    const QPoint at = memo->mapTo(memo->window(), QPoint(0, 0));
    FHost.Trace(QStringLiteral("PageControlChanged() - Active: %1 | Rect=%2,%3,%4,%5")
                    .arg(memo->FilePath()).arg(at.x()).arg(at.y()).arg(memo->width()).arg(memo->height()));
    // The search by object name keeps an editor that already has such a child from getting another
    // at each tab change. The trace object is a child of the editor, so it goes with it.
    if (FHost.Tracing() && !memo->findChild<QObject*>(QStringLiteral("FirstPaintTrace"), Qt::FindDirectChildrenOnly)) {
        // The documents may go before their editors when the program closes.
        QPointer<TDocuments> self(this);
        QPointer<TQvDocumentMemo> m(memo);
        new TFirstPaintTrace(memo, [self, m] {
            if (self && m) self->FHost.Trace(QStringLiteral("PageControlChanged() - Painted: ") + m->FilePath());
        });
    }
    // The first character's cell, relative to the window: the end-to-end tests point at text through it.
    const QRect cell = memo->CharCellRect(0, 0);
    const QPoint cellAt = memo->mapTo(memo->window(), cell.topLeft());
    FHost.Trace(QStringLiteral("PageControlChanged() - Cell: %1 | Rect=%2,%3,%4,%5")
                    .arg(memo->FilePath()).arg(cellAt.x()).arg(cellAt.y()).arg(cell.width()).arg(cell.height()));
    // An editor outside the tab groups has no tab to measure, so its Tab line is left out.
    if (TPageControl* group = GetPageControlOfMemo(memo)) {
        const QRect tab = group->DocumentTabBar()->TabRectAt(group->indexOf(SheetOf(memo)));
        const QPoint t = group->DocumentTabBar()->mapTo(memo->window(), tab.topLeft());
        FHost.Trace(QStringLiteral("PageControlChanged() - Tab: %1 | Rect=%2,%3,%4,%5")
                        .arg(memo->FilePath()).arg(t.x()).arg(t.y()).arg(tab.width()).arg(tab.height()));
    }
}
