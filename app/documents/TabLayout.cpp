// Layouts of the six tab groups, moving tabs between groups, the split view of a document, cutting a document
// into several, combining documents and clones.
#include "Documents.h"
#include "DocumentMemo.h"

#include "common/MemIni.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The bar between the two panes of an in-tab split: dragging it gives the pane on the far side its size, both
// panes keeping at least 150 pixels.
class TTabSplitBar : public QWidget {
public:
    TTabSplitBar(QWidget* Parent, QWidget* Pane, bool Vertical) : QWidget(Parent), FPane(Pane), FVertical(Vertical) {
        setObjectName(QStringLiteral("SplitViewBar"));
        setProperty("Tag", 99);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setCursor(Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
        if (Vertical) setFixedWidth(5);
        else setFixedHeight(5);
    }
    static constexpr int kMinSize = 150;

protected:
    void mousePressEvent(QMouseEvent* E) override {
        FStart = E->globalPosition().toPoint();
        FStartSize = FVertical ? FPane->width() : FPane->height();
    }
    void mouseMoveEvent(QMouseEvent* E) override {
        if (!(E->buttons() & Qt::LeftButton) || !FPane || !parentWidget()) return;
        const QPoint d = E->globalPosition().toPoint() - FStart;
        const int total = FVertical ? parentWidget()->width() : parentWidget()->height();
        const int want = std::clamp(FStartSize - (FVertical ? d.x() : d.y()), kMinSize, std::max(kMinSize, total - kMinSize));
        if (FVertical) FPane->setFixedWidth(want);
        else FPane->setFixedHeight(want);
    }

private:
    QPointer<QWidget> FPane;
    bool FVertical;
    QPoint FStart;
    int FStartSize = 0;
};

QString FileExtensionOf(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot);
}

// The last row and its end column of an editor's text.
QPoint TextEndOf(TQvMemo* Memo) {
    const int last = std::max(0, Memo->LineCount() - 1);
    return QPoint(int(Memo->LineText(last).size()), last);
}

// The first enabled editor on a tab: its document, or nil (a tab not loaded yet adds nothing).
TQvDocumentMemo* SheetDocument(TElTabSheet* Sheet) {
    if (!Sheet) return nullptr;
    for (QWidget* w : Sheet->Controls())
        if (auto* m = qobject_cast<TQvDocumentMemo*>(w); m && m->isEnabled()) return m;
    return nullptr;
}

}  // namespace

void TDocuments::MoveSheet(TPageControl* From, TPageControl* To, TElTabSheet* Sheet) {
    const int i = From->indexOf(Sheet);
    if (i < 0) return;
    const QString text = From->tabText(i), tip = From->tabToolTip(i);
    const QIcon icon = From->tabIcon(i);
    const QVariant data = From->tabBar()->tabData(i);
    From->removeTab(i);
    const int at = To->addTab(Sheet, icon, text);
    To->setTabToolTip(at, tip);
    To->tabBar()->setTabData(at, data);
}

int TDocuments::MoveDocumentTabsTo(int From, int To, bool ActiveOnly) {
    int result = ActiveDocumentView();
    TPageControl* src = GetPageControlFromIndex(From);
    TPageControl* dst = GetPageControlFromIndex(To);
    if (src == dst || src->PageCount() == 0) return result;
    if (TQvDocumentMemo* m = GetMemoControl()) m->SetMemoActive(false);
    const bool wasBulk = FUpdateAllDocuments;
    FUpdateAllDocuments = true;
    dst->BeginUpdate();
    src->BeginUpdate();
    {
        // Every way out closes the brackets and clears the bulk flag: a failing step never strands a document.
        const auto done = qScopeGuard([&] {
            FUpdateAllDocuments = wasBulk;
            src->EndUpdate();
            dst->EndUpdate();
        });
        if (ActiveOnly) {
            if (TElTabSheet* sheet = src->ActivePage()) {
                if (TQvDocumentMemo* m = GetMemoControlFromTab(sheet)) m->SetMemoActive(false);
                MoveSheet(src, dst, sheet);
                dst->SetActivePage(sheet);
            }
        } else {
            TElTabSheet* active = src->ActivePage();
            for (int p = src->PageCount() - 1; p >= 0; --p) {
                TElTabSheet* sheet = src->Page(p);
                if (TQvDocumentMemo* m = GetMemoControlFromTab(sheet)) m->SetMemoActive(false);
                MoveSheet(src, dst, sheet);
            }
            if (active) dst->SetActivePage(active);
        }
    }
    if (TQvDocumentMemo* m = GetMemoControl()) m->SetMemoActive(true);
    return To >= 0 && To <= 5 ? To : 0;
}

void TDocuments::ShowDocumentTabGroups(int Area1, int Area2, int Area3, bool bCloseTabs) {
    // Which groups the requested layout shows (a column given -1 keeps what it shows now).
    bool shown[6];
    for (int g = 0; g < 6; ++g) shown[g] = g == 0 || IsDocumentViewVisible(g);
    const int areas[3] = {Area1, Area2, Area3};
    for (int c = 0; c < 3; ++c) {
        const int n = areas[c];
        if (c == 0 ? (n != 1 && n != 2) : (n < 0 || n > 2)) continue;
        if (c > 0) shown[c] = n >= 1;
        shown[c + 3] = n >= 2;
    }
    auto firstShown = [&](std::initializer_list<int> Order) {
        for (int g : Order)
            if (shown[g]) return g;
        return 0;
    };
    auto empty = [&](int Group, int Target) {
        if (GetPageControlFromIndex(Group)->PageCount() == 0) return;
        if (!bCloseTabs) MoveDocumentTabsTo(Group, Target, false);
        else if (OnCloseGroupTabs) OnCloseGroupTabs(Group);
    };
    if (Area1 == 1) empty(3, 0);
    if (Area2 == 0) {
        empty(1, 0);
        empty(4, firstShown({3, 0}));
    } else if (Area2 == 1) {
        empty(4, 1);
    }
    if (Area3 == 0) {
        empty(2, firstShown({1, 0}));
        empty(5, firstShown({4, 1, 3, 0}));
    } else if (Area3 == 1) {
        empty(5, 2);
    }
    FPanels->ShowDocumentTabGroups(Area1 == 0 ? -1 : Area1, Area2, Area3);
    if (!FUpdateAllDocuments) PageControlChanged(nullptr, nullptr, false);
}

void TDocuments::CloseDocumentView() {
    const int v = ActiveDocumentView();
    auto vis = [this](int g) { return IsDocumentViewVisible(g); };
    switch (v) {
    case 1:
        MoveDocumentTabsTo(1, 0, false);
        MoveDocumentTabsTo(4, vis(3) ? 3 : 0, false);
        FPanels->ShowDocumentTabGroups(-1, 0, -1);
        break;
    case 2:
        MoveDocumentTabsTo(2, vis(1) ? 1 : 0, false);
        MoveDocumentTabsTo(5, vis(4) ? 4 : vis(3) ? 3 : 0, false);
        FPanels->ShowDocumentTabGroups(-1, -1, 0);
        break;
    case 3:
        MoveDocumentTabsTo(3, 0, false);
        FPanels->ShowDocumentTabGroups(1, -1, -1);
        break;
    case 4:
        MoveDocumentTabsTo(4, vis(1) ? 1 : vis(3) ? 3 : 0, false);
        FPanels->ShowDocumentTabGroups(-1, 1, -1);
        break;
    case 5:
        MoveDocumentTabsTo(5, vis(2) ? 2 : vis(4) ? 4 : vis(3) ? 3 : 0, false);
        FPanels->ShowDocumentTabGroups(-1, -1, 1);
        break;
    default: return;
    }
    PageControlChanged(nullptr, nullptr, false);
}

void TDocuments::TabDropped(TPageControl* Target, int SourceGroup, const QPoint& BarPos) {
    if (!Target || SourceGroup < 0 || SourceGroup > 5) return;
    if (SourceGroup != Target->Tag()) {
        MoveDocumentTabsTo(SourceGroup, Target->Tag(), true);
        SetActiveDocumentView(Target->Tag());
        PageControlChanged(Target, nullptr, false);
        return;
    }
    const int at = Target->DocumentTabBar()->TabIndexAt(BarPos);
    const int active = Target->ActivePageIndex();
    if (at < 0 || at == active) return;
    Target->tabBar()->moveTab(active, at);
    Target->setCurrentIndex(at);
}

void TDocuments::StepTab(bool Forward) {
    TPageControl* pc = GetPageControlFromIndex(ActiveDocumentView());
    const int n = pc->PageCount();
    if (n < 2) return;
    const int at = pc->ActivePageIndex();
    pc->setCurrentIndex(Forward ? (at + 1) % n : (at - 1 + n) % n);
}

// ---- split view

int TDocuments::SplitOrientation() const {
    TElTabSheet* sheet = GetActiveTabSheet();
    TQvDocumentMemo* master = SheetDocument(sheet);
    if (!master || !master->SplitMemo() || !master->SplitControl()) return 0;
    auto* lay = qobject_cast<QBoxLayout*>(sheet->layout());
    return lay && lay->direction() == QBoxLayout::LeftToRight ? 2 : 1;
}

bool TDocuments::RemoveSplitView(TQvDocumentMemo*& Memo) {
    if (!Memo) return false;
    const bool wasSlave = Memo->SplitSlave();
    if (wasSlave && Memo->SplitMemo()) Memo = qobject_cast<TQvDocumentMemo*>(Memo->SplitMemo());
    TQvDocumentMemo* master = Memo;
    auto* partner = master ? qobject_cast<TQvDocumentMemo*>(master->SplitMemo()) : nullptr;
    if (!partner) return false;
    master->SetUpdatingSplitWindow(true);
    const auto done = qScopeGuard([master] { master->SetUpdatingSplitWindow(false); });
    QWidget* bar = master->SplitControl();
    master->SetSplitControl(nullptr);
    master->SetSplitMemo(nullptr);
    partner->SetSplitMemo(nullptr);
    partner->SetSplitControl(nullptr);
    partner->StopTimersAndThreads(true);
    if (FActiveMemo == partner) FActiveMemo = master;
    bool removedTab = false;
    if (bar) {
        // In the tab: the bar and the panel holding the second pane go; the sheet lays out one editor again.
        TElTabSheet* sheet = SheetOf(master);
        delete bar;
        delete partner->parentWidget();
        if (sheet)
            if (auto* lay = qobject_cast<QBoxLayout*>(sheet->layout())) lay->setDirection(QBoxLayout::TopToBottom);
    } else if (TElTabSheet* other = SheetOf(partner)) {
        for (int g = 0; g < 6; ++g) {
            TPageControl* pc = GetPageControlFromIndex(g);
            const int i = pc->indexOf(other);
            if (i < 0) continue;
            pc->removeTab(i);
            removedTab = wasSlave;
            break;
        }
        delete other;
    }
    master->Invalidate();
    return removedTab;
}

void TDocuments::SplitCurrentMemo(bool Vertical, bool Left, bool Right) {
    TQvDocumentMemo* master = GetMemoControl(true);
    if (!master) return;
    if (master->SplitSlave() && master->SplitMemo()) master = qobject_cast<TQvDocumentMemo*>(master->SplitMemo());
    if (!master) return;
    master->SetUpdatingSplitWindow(true);
    QPointer<TQvDocumentMemo> guard = master;
    const auto done = qScopeGuard([this, guard] {
        if (!guard) return;
        guard->SetUpdatingSplitWindow(false);
        OnMemoSplit(guard);
    });
    const int orientation = SplitOrientation();
    if (orientation != 0 || master->SplitMemo()) {
        // An in-tab split turned the other way, or a horizontal one sent to a neighbouring group, is rebuilt;
        // anything else toggles the split off.
        const bool rebuild = (orientation == 1 && Vertical) || (orientation == 2 && !Vertical);
        auto* partner = qobject_cast<TQvDocumentMemo*>(master->SplitMemo());
        if (partner && partner->hasFocus()) {
            master->SetTopLine(partner->TopLine());
            master->SetTextCursor(partner->CurX(), partner->CurY(), true);
        }
        master->SetFocus();
        master->SetUpdatingSplitWindow(false);
        TQvDocumentMemo* m = master;
        RemoveSplitView(m);
        master->SetUpdatingSplitWindow(true);
        if (!rebuild) return;
    }
    TPageControl* pc = GetPageControlFromIndex(ActiveDocumentView());
    TElTabSheet* sheet = pc->ActivePage();
    if (!sheet || SheetOf(master) != sheet) return;
    TQvDocumentMemo* slave = nullptr;
    if (Left || Right) {
        const int v = ActiveDocumentView();
        int target = Right ? v + 1 : v - 1;
        if (target > 5 || target < 0) target = Right ? 0 : v;
        if (!IsDocumentViewVisible(target)) SetActiveDocumentView(target);
        TPageControl* tpc = GetPageControlFromIndex(target);
        auto* other = new TElTabSheet;
        other->Hint = sheet->Hint;
        const int si = pc->indexOf(sheet);
        const bool blocked = tpc->blockSignals(true);
        const int at = tpc->addTab(other, pc->tabIcon(si), QStringLiteral("--") + pc->tabText(si) + QStringLiteral("--"));
        tpc->setTabToolTip(at, pc->tabToolTip(si));
        tpc->setCurrentIndex(at);
        tpc->blockSignals(blocked);
        slave = TQvDocumentMemo::CreateAndSetDataFolder(nullptr, FHost.DataFolder());
        other->AddControl(slave);
    } else {
        auto* lay = qobject_cast<QBoxLayout*>(sheet->layout());
        if (!lay) return;
        auto* panel = new QWidget(sheet);
        panel->setObjectName(QStringLiteral("SplitViewPanel"));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* bar = new TTabSplitBar(sheet, panel, Vertical);
        lay->setDirection(Vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        lay->addWidget(bar);
        lay->addWidget(panel);
        lay->setStretchFactor(master, 1);
        const int half = std::max(TTabSplitBar::kMinSize, (Vertical ? sheet->width() : sheet->height()) / 2);
        if (Vertical) panel->setFixedWidth(half);
        else panel->setFixedHeight(half);
        slave = TQvDocumentMemo::CreateAndSetDataFolder(panel, FHost.DataFolder());
        pl->addWidget(slave);
        master->SetSplitControl(bar);
        bar->show();
        panel->show();
    }
    slave->setObjectName(QStringLiteral("SplitSlave"));
    slave->SetLetRefresh(false);
    slave->SetServerPath(master->ServerPath());
    slave->SetFilePath(master->FilePath());
    slave->FSyntaxType = master->FSyntaxType;
    QString status;
    FSyntax->SetSyntaxStyle(FileExtensionOf(master->FilePath()).toLower(), slave, status, true);
    FHost.SetMemoMiscOptions(slave);
    slave->SetReadOnly(false);
    slave->SetThemeLight(0xFFFFFF);
    slave->SetThemeDark(0xFF000002);
    slave->SetThemeFace(0xFF00000F);
    slave->SetLoadedFromServer(master->LoadedFromServer());
    slave->installEventFilter(this);
    if (OnSplitSlaveCreated) OnSplitSlaveCreated(slave);
    else SetMemoEvents(slave);
    slave->SetProcessShortcuts(false);
    slave->SetColumnMode(master->ColumnMode());
    slave->SetOverwrite(master->Overwrite());
    slave->show();
    master->AssignSplitMemo(slave, true);
    slave->SetColumnMode(master->ColumnMode());
    slave->SetHasLoaded(master->HasLoaded());
    master->SetUpdatingSplitWindow(false);
    slave->SetFont(master->Font());
    slave->SetLetRefresh(true);
    slave->Invalidate();
    slave->SetTopLine(master->TopLine());
    slave->SetTextCursor(master->CurX(), master->CurY(), true);
    slave->ResizeScrollBars(false);
    slave->SuspendThread(false);
    master->SetFocus();
    FActiveMemo = master;
}

// ---- cutting a document into several

int TDocuments::SplitDocuments(bool AtCursor) {
    TQvDocumentMemo* src = GetMemoControl();
    if (!src) return 0;
    const QString name = QFileInfo(src->FilePath()).fileName();
    const int cp = int(src->Lines()->CodePage());
    const bool bom = src->UseBOM();
    const QPoint end = TextEndOf(src);
    QList<QPoint> starts;
    if (AtCursor) {
        starts << QPoint(src->CurX(), src->CurY());
    } else {
        for (int row = 0; row < src->LineCount(); ++row) {
            const TAttribute* a = src->GetLineAttributes(row);
            if ((a && a->Linemark()) || src->GetBookmark(row) >= 0) starts << QPoint(0, row);
        }
    }
    if (starts.isEmpty()) return 0;
    QStringList texts;
    for (int i = 0; i < starts.size(); ++i) {
        const QPoint to = i + 1 < starts.size() ? starts[i + 1] : end;
        src->SetSelection2(starts[i].x(), starts[i].y(), to.x(), to.y(), false, false);
        texts << src->Selection();
    }
    // The source keeps what lies before the first point: one deletion, taken back by one undo.
    src->SetSelection2(starts[0].x(), starts[0].y(), end.x(), end.y(), false, false);
    src->DeleteSelection(true, true, false, false);
    for (int i = 0; i < texts.size(); ++i) {
        TQvDocumentMemo* doc = NewTextFile(QString::number(i + 1) + u'-' + name, cp, bom);
        if (!doc) continue;
        doc->InsertText(texts[i], false);
    }
    return int(texts.size());
}

// ---- combining documents

namespace {

enum TCombineSide { csAppend, csPrepend };

void CombineDocuments(TDocuments& Docs, TQvDocumentMemo* Target, int TabGroup, int Option, TCombineSide Side) {
    if (!Target) return;
    TPageControl* pc = Docs.GetPageControlFromIndex(TabGroup);
    const int a = pc->ActivePageIndex();
    const int n = pc->PageCount();
    QList<int> tabs;
    if (Option == 0) {
        for (int i = 0; i < n; ++i)
            if (i != a) tabs << i;
    } else if (Option == 1) {
        for (int i = Side == csAppend ? a + 1 : 0; i < (Side == csAppend ? n : a); ++i) tabs << i;
    } else {
        const int one = Side == csAppend ? a + 1 : a - 1;
        if (one >= 0 && one < n) tabs << one;
    }
    QString text;
    for (int i : tabs) {
        TQvDocumentMemo* m = SheetDocument(pc->Page(i));
        if (!m || m == Target) continue;
        text += Side == csAppend ? QStringLiteral("\r\n") + m->GetText() : m->GetText() + QStringLiteral("\r\n");
    }
    if (text.isEmpty()) return;
    if (Side == csAppend) {
        const QPoint end = TextEndOf(Target);
        Target->SetTextCursor(end.x(), end.y(), true);
    } else {
        Target->SetTextCursor(0, 0, true);
    }
    Target->InsertText(text, false);
}

}  // namespace

void TDocuments::AppendDocuments(int TabGroup, int Option) {
    CombineDocuments(*this, GetMemoControl(), TabGroup, Option, csAppend);
}

void TDocuments::PrependDocuments(int TabGroup, int Option) {
    CombineDocuments(*this, GetMemoControl(), TabGroup, Option, csPrepend);
}

// ---- clones

TQvDocumentMemo* TDocuments::OpenCloneWindow(bool bNextView, bool bPrevView, int& CloneNr) {
    TQvDocumentMemo* source = GetMemoControl();
    if (!source) return nullptr;
    const int v = ActiveDocumentView();
    if (bNextView) SetActiveDocumentView(v >= 5 ? 0 : v + 1);
    else if (bPrevView) SetActiveDocumentView(v <= 0 ? 0 : v - 1);
    const QFileInfo fi(source->FilePath());
    const QString ext = FileExtensionOf(source->FilePath());
    const QString folder = fi.path();
    // One separator between the folder and the name; a document without a folder gets none.
    const QString name = fi.fileName() + QStringLiteral(" (") + QString::number(CloneNr) + u')' + ext;
    const QString path = source->FilePath().contains(u'/') ? folder + u'/' + name : name;
    TQvDocumentMemo* clone = NewTextFile(path, int(source->Lines()->CodePage()), source->UseBOM());
    if (!clone) return nullptr;
    clone->CloneFromMemo(source);
    clone->SetTopLine(source->TopLine());
    clone->SetTextCursor(source->CurX(), source->CurY(), true);
    ++CloneNr;
    return clone;
}
