// Tab-group lookups: the active document, documents by page, by path, and the lists of open files.
#include "Documents.h"
#include "DocumentMemo.h"

#include "common/MemIni.h"
#include "QvMemoControl/undo/QvMemoUndoLines.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTabBar>
#include <QThread>

#include <algorithm>

// Finds the editor that a caller means: the active one, the one at a page of a tab group, or the
// one with a given path, and gathers the lists of open files. The lookups walk six tab groups,
// numbered 0 to 5, and lean on two shared fields, FActiveMemo and FActiveDocumentView. With
// FDelayTabLoad on, a page may have no editor yet, so a lookup either reads the page's LoadOptions
// or has DelayLoadFile fill the page first. Construction connects the groups and gives the syntax
// chooser callbacks that come back into this object.
TDocuments::TDocuments(IDocumentsHost& Host, QObject* Parent) : QObject(Parent), FHost(Host) {
    FPanels = new TTabGroupPanels;
    for (int i = 0; i < 6; ++i) ConnectGroup(FPanels->PageControl(i));
    FSyntax = std::make_unique<TSyntaxChoice>(FHost.Settings(), FHost.DataFolder());
    FSyntax->ReadText = [this](const QString& s, const QString& k, const QString& d) { return FHost.LanguageText(s, k, d); };
    FSyntax->ShowMessage = [this](const QString& t) { FHost.ShowMessage(t); };
    FSyntax->ActiveMasterMemo = [this] { return GetMemoControl(true, false); };
    FSyntax->SetFontAndMarginOptions = [this](TQvDocumentMemo* Memo) {
        FHost.SetFontAndTabOptions(Memo, false);
        FHost.SetMarginOptions(Memo);
    };
}

TDocuments::~TDocuments() {
    // The pane tree belongs to the window it was placed in; a tree never placed goes with us.
    if (FPanels && !FPanels->parent()) delete FPanels;
}

// Built on the first call and then handed out again, so the switches ApplySettings sets here are
// the ones LoadFile reads later, such as StoreHexView.
TFileQue& TDocuments::FileQ() {
    if (!FFileQ) FFileQ = std::make_unique<TFileQue>(FHost.DataFolder(), [this](const QString& t) { FHost.ShowError(t); });
    return *FFileQ;
}

bool TDocuments::Setting(const char* Section, const char* Key, bool Default) const {
    return FHost.Settings().ReadBool(QLatin1String(Section), QLatin1String(Key), Default);
}

// Section and key are taken as Latin-1, the default as UTF-8, so only the default may hold
// characters beyond Latin-1.
QString TDocuments::Text(const char* Section, const char* Key, const char* Default) const {
    return FHost.LanguageText(QLatin1String(Section), QLatin1String(Key), QString::fromUtf8(Default));
}

void TDocuments::ApplySettings() {
    TFileQue& q = FileQ();
    q.StoreCursor = Setting("Customize", "StoreCursor", true);
    q.StoreEncoding = Setting("Customize", "StoreEncoding", true);
    q.StoreHexView = Setting("Customize", "StoreHexView", false);
    q.StoreFoldState = Setting("Customize", "StoreFoldState", true);
    q.StoreBookmarks = Setting("Customize", "StoreBookmarks", true);
    q.StoreHighlighter = Setting("Customize", "StoreHighlighter", true);
    q.StoreReadOnly = Setting("Customize", "StoreReadOnlyState", false);
    q.StoreWordwrap = Setting("Customize", "StoreWordwrap", true);
    q.StoreRightMargin = Setting("Customize", "StoreRightMargin", false);
    q.StoreHighlightedExpressions = Setting("Customize", "StoreHighlightedExpressions", true);
    q.SetMaxIndex(FHost.Settings().ReadInteger(QStringLiteral("Customize"), QStringLiteral("Max"), 10));
    q.PlainTextCaption = Text("Templates", "0001", "Text file");
    // While this is false DelayLoadFile returns at once, and a page without an editor stays as it
    // is.
    FDelayTabLoad = Setting("Customize", "DelayTabLoad", false);
}

bool TDocuments::IsValidMemo(QObject* Control) {
    auto* m = qobject_cast<TQvDocumentMemo*>(Control);
    return m && m->IsValid();
}

// The search starts at the parent and climbs, so an editor nested in further containers still
// finds its sheet. Null in gives null out.
TElTabSheet* TDocuments::SheetOf(QWidget* Memo) {
    for (QWidget* w = Memo ? Memo->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* s = qobject_cast<TElTabSheet*>(w)) return s;
    return nullptr;
}

// A hidden group never counts as active. With FActiveDocumentView at 3 and group 3 hidden the
// answer is 0, yet the field keeps its 3, so group 3 is active again once it is shown.
int TDocuments::ActiveDocumentView() const {
    for (int g : {5, 4, 3, 2, 1})
        if (FActiveDocumentView == g && FPanels->IsDocumentViewVisible(g)) return g;
    return 0;
}

void TDocuments::SetActiveDocumentView(int Value) {
    if (Value < 0 || Value > 5) Value = 0;
    if (!FPanels->IsDocumentViewVisible(Value)) {
        const int col = TTabGroupPanels::ColumnOf(Value);
        const int want = TTabGroupPanels::IsBottom(Value) ? 2 : 1;
        int areas[3] = {-1, -1, -1};
        // Only the target's column gets a number, the other two are passed as -1. A bottom group
        // in column 1 gives {-1, 2, -1}.
        areas[col] = want;
        FPanels->ShowDocumentTabGroups(areas[0], areas[1], areas[2]);
    }
    const int old = FActiveDocumentView;
    // The active group is marked only by its colour: the window colour, the others the button face.
    TPageControl* before = GetPageControlFromIndex(ActiveDocumentView());
    // The old group loses its mark before the new one gets it. When both are the same group, the
    // reverse order would leave the active group unmarked.
    before->setBackgroundRole(QPalette::Button);
    FActiveDocumentView = Value;
    TPageControl* pc = GetPageControlFromIndex(Value);
    pc->setBackgroundRole(QPalette::Base);
    if (pc->PageCount() > 0)
        if (TQvDocumentMemo* m = GetMemoControl(pc->ActivePageIndex(), Value)) m->SetFocus();
    if (old != Value) PageControlChanged(nullptr, nullptr, false);
}

// Picks a candidate, then chooses between the two panes of a split view. With the cursor in the
// second pane, (false, false) first swaps to the master and then returns the pane whose
// ActiveSplitView is set; (true, false) stays with the master, and bSlave asks for the partner.
// Callers must expect null: it comes back while the active group is being updated, while the split
// is changing, and for an editor that is closing.
TQvDocumentMemo* TDocuments::GetMemoControl(bool bMaster, bool bSlave) {
    TPageControl* pc = GetPageControlFromIndex(ActiveDocumentView());
    if (pc->UpdateCount() > 0) return nullptr;
    if (FUpdateAllDocuments && FScriptMemo) return FScriptMemo;
    auto partnerOf = [](TQvDocumentMemo* m) { return m ? qobject_cast<TQvDocumentMemo*>(m->SplitMemo()) : nullptr; };
    TQvDocumentMemo* candidate = nullptr;
    if (!bMaster && IsValidMemo(FActiveMemo)) {
        candidate = FActiveMemo;
        // The second pane of a split view stands for its document: the master answers.
        if (candidate->SplitSlave() && partnerOf(candidate) && !candidate->UpdatingSplitWindow())
            candidate = partnerOf(candidate);
    }
    if (candidate && candidate->UpdatingSplitWindow()) return nullptr;
    // The page's own controls decide here, not FActiveMemo. The walk stops at the first valid
    // editor that is no split slave, so [slave, master] passes over the slave and ends at the
    // master. A control that is no valid editor clears the candidate, and FActiveMemo is then the
    // fallback further down.
    if (bMaster && !FRunning && pc->PageCount() > 0 && pc->ActivePage()) {
        TElTabSheet* page = pc->ActivePage();
        candidate = nullptr;
        for (QWidget* w : page->Controls()) {
            if (page->Destroying()) break;
            if (!IsValidMemo(w)) {
                candidate = nullptr;
                continue;
            }
            candidate = static_cast<TQvDocumentMemo*>(w);
            if (!candidate->SplitSlave()) break;
        }
    }
    if (candidate && candidate->Closing()) return nullptr;
    if (!IsValidMemo(candidate) && IsValidMemo(FActiveMemo)) candidate = FActiveMemo;
    TQvDocumentMemo* result = IsValidMemo(candidate) ? candidate : nullptr;
    if (!result) return nullptr;
    TQvDocumentMemo* partner = partnerOf(result);
    // Without a usable partner the document's own editor is returned, so asking for the slave of
    // an unsplit document still gives an editor.
    if (bSlave) return partner && !partner->UpdatingSplitWindow() ? partner : result;
    if (!bMaster && partner && !result->UpdatingSplitWindow() && partner->ActiveSplitView()) return partner;
    return result;
}

// Integers select this overload and a pair of bools the other, so (0, 1) means page 0 of group 1.
// It loads nothing: a delayed page gives null, which LoadFile uses to recognise one.
TQvDocumentMemo* TDocuments::GetMemoControl(int PageIndex, int TabGroup) {
    TPageControl* pc = GetPageControlFromIndex(TabGroup);
    if (PageIndex < 0 || PageIndex >= pc->PageCount()) return nullptr;
    TElTabSheet* page = pc->Page(PageIndex);
    if (!page || page->Destroying()) return nullptr;
    for (QWidget* w : page->Controls())
        if (IsValidMemo(w)) return static_cast<TQvDocumentMemo*>(w);
    return nullptr;
}

// Null does not prove that the file is closed: it is also the answer while one of the groups is
// being updated, and for a delayed page, whose path is not looked at here. The active editors are
// tried before the tabs, and case is ignored.
TQvDocumentMemo* TDocuments::GetMemoControl(const QString& FilePath) {
    for (int g = 0; g < 6; ++g)
        if (GetPageControlFromIndex(g)->UpdateCount() > 0) return nullptr;
    auto same = [&](TQvDocumentMemo* m) { return m->FilePath().toLower() == FilePath.toLower(); };
    if (IsValidMemo(FActiveMemo) && same(FActiveMemo)) return FActiveMemo;
    if (IsValidMemo(FActiveExternalMemo) && same(FActiveExternalMemo)) return FActiveExternalMemo;
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = GetPageControlFromIndex(g);
        for (int p = 0; p < pc->PageCount(); ++p)
            for (QWidget* w : pc->Page(p)->Controls())
                if (IsValidMemo(w) && same(static_cast<TQvDocumentMemo*>(w))) return static_cast<TQvDocumentMemo*>(w);
    }
    return nullptr;
}

TQvDocumentMemo* TDocuments::GetMemoControlFromTab(QWidget* Control) const {
    auto* sheet = qobject_cast<TElTabSheet*>(Control);
    if (!sheet || sheet->Destroying()) return nullptr;
    for (QWidget* w : sheet->Controls())
        if (IsValidMemo(w)) return static_cast<TQvDocumentMemo*>(w);
    return nullptr;
}

TElTabSheet* TDocuments::GetActiveTabSheet() const {
    TPageControl* pc = GetPageControlFromIndex(ActiveDocumentView());
    return pc->PageCount() > 0 ? pc->ActivePage() : nullptr;
}

QWidget* TDocuments::GetTabSheetControl(TPageControl* PC, int PageIndex, int ControlIndex) const {
    if (!PC || PageIndex < 0 || PageIndex >= PC->PageCount()) return nullptr;
    const QList<QWidget*> c = PC->Page(PageIndex)->Controls();
    return ControlIndex >= 0 && ControlIndex < c.size() ? c.at(ControlIndex) : nullptr;
}

int TDocuments::GetTabSheetControlCount(TPageControl* PC, int PageIndex) {
    if (!PC || PageIndex < 0 || PageIndex >= PC->PageCount()) return 0;
    TElTabSheet* page = PC->Page(PageIndex);
    // Counting can open a file: an empty delayed page is loaded first, and pending events run
    // before the count is read.
    if (FDelayTabLoad && page->ControlCount() == 0) {
        DelayLoadFile(page);
        QCoreApplication::processEvents();
    }
    return page->ControlCount();
}

// Appends to List without clearing it. With bLocalOnly false a document adds two entries, local
// path then server path, and Objects gets its editor twice, so both lists keep the same indexes:
// two documents give four entries in each.
void TDocuments::GetAllOpenFiles(QStringList& List, bool bLocalOnly, bool bFileNamesOnly, QList<TQvDocumentMemo*>* Objects) {
    auto add = [&](const QString& s, TQvDocumentMemo* m) {
        List << s;
        if (Objects) *Objects << m;
    };
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = GetPageControlFromIndex(g);
        for (int p = 0; p < pc->PageCount(); ++p) {
            TElTabSheet* page = pc->Page(p);
            if (FDelayTabLoad && page->ControlCount() == 0) {
                // Names can be had from the LoadOptions without opening the file. The entry in
                // Objects is then null, and callers such as SaveAllFileData have to test for it.
                if (bFileNamesOnly) {
                    add(page->LoadOptions.FilePath, nullptr);
                    if (!bLocalOnly) add(page->LoadOptions.ServerPath, nullptr);
                    continue;
                }
                DelayLoadFile(page);
            }
            // The first enabled editor speaks for the page and ends the walk, so the second pane
            // of a split view does not list the file again.
            for (QWidget* w : page->Controls()) {
                auto* m = qobject_cast<TQvDocumentMemo*>(w);
                if (!m || !m->isEnabled()) continue;
                add(m->FilePath(), m);
                if (!bLocalOnly) add(m->ServerPath(), m);
                break;
            }
        }
    }
}

// Appends one path per loaded document, the server path where there is one, and ends each with a
// tab character. Two files give "a\tb\t", so splitting the result leaves an empty last part.
void TDocuments::GetAllOpenFilesInTabGroup(int TabGroup, QString& Files) {
    TPageControl* pc = GetPageControlFromIndex(TabGroup);
    for (int p = 0; p < pc->PageCount(); ++p) {
        if (pc->Page(p)->ControlCount() == 0) DelayLoadFile(pc->Page(p));
        if (TQvDocumentMemo* m = GetMemoControlFromTab(pc->Page(p)))
            Files += (m->ServerPath().isEmpty() ? m->FilePath() : m->ServerPath()) + u'\t';
    }
}

void TDocuments::LoadOpenFiles() {
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = GetPageControlFromIndex(g);
        for (int p = 0; p < pc->PageCount(); ++p)
            if (pc->Page(p)->ControlCount() == 0) DelayLoadFile(pc->Page(p));
    }
}

bool TDocuments::HasMemoFocus(bool bCheckSyncEdit) const {
    if (FHost.ProgramClosing()) return false;
    auto* m = qobject_cast<TQvDocumentMemo*>(QApplication::focusWidget());
    if (!m || !m->hasFocus()) return false;
    return !(bCheckSyncEdit && m->SyncEdit());
}

void TDocuments::SetMemoFocus() {
    if (FHost.ProgramClosing() || GetPageControlFromIndex(ActiveDocumentView())->PageCount() == 0) return;
    TQvDocumentMemo* m = GetMemoControl();
    if (m && m->isVisible() && !m->hasFocus()) m->setFocus();
}

void TDocuments::SetMemoEncoding(int CodePage, bool Bom) {
    TQvDocumentMemo* m = GetMemoControl(true, false);
    if (!m) return;
    if (m->IsASCII()) {
        // A DOS-character document becomes ordinary text first; that step has no undo record.
        m->Lines()->ConvertAsciiLinesToString();
        m->SetIsASCII(false);
        m->Lines()->SetCodePage(std::uint32_t(CodePage));
        m->SetUseBOM(Bom);
        m->ClearAndSetModified(false, false);
        m->Invalidate();
        return;
    }
    // One undo step takes the code page and the byte-order mark back.
    auto u = std::make_unique<TConvertCodepageUndo>();
    // The record has to be filled before the code page and the mark are changed below, because it
    // reads the old values from the editor. Going from 1252 to 65001 stores 1252 as cpFrom and
    // 65001 as cpTo.
    u->SetUndoData(m, 0, 0, m->CurX(), m->CurY(), m->CurX(), m->CurY(), QString(), false);
    u->SetcpFrom(int(m->Lines()->CodePage()));
    u->SetcpTo(CodePage);
    u->SetbomFrom(m->UseBOM());
    u->SetbomTo(Bom);
    u->SetasciiFrom(m->IsASCII());
    u->SetasciiTo(false);
    if (m->IsASCII()) m->SetIsASCII(false);
    m->Lines()->SetCodePage(std::uint32_t(CodePage));
    m->SetUseBOM(Bom);
    // The record marks the document modified; undoing it back to the saved state clears the mark again.
    if (TQvUndoList* list = m->InternalUndoList()) list->Add(std::move(u));
    else m->ClearAndSetModified(false, false);
    m->UndoChange();
}

void TDocuments::SetMemoDateTime(const QString& FilePath) {
    int page = -1, group = -1;
    TQvDocumentMemo* m = FindDocMemo(FilePath, page, group);
    if (!m) return;
    // The calling thread stands still for 50 ms, and the file's time is read only after that.
    QThread::msleep(50);
    m->Lines()->SetFileDateTime(FileTimeUtc(FilePath));
}

TPageControl* TDocuments::GetPageControlOfMemo(QWidget* Control) const {
    if (!qobject_cast<TQvDocumentMemo*>(Control)) return nullptr;
    TElTabSheet* sheet = SheetOf(Control);
    if (!sheet) return nullptr;
    for (int g = 0; g < 6; ++g)
        if (GetPageControlFromIndex(g)->indexOf(sheet) >= 0) return GetPageControlFromIndex(g);
    return nullptr;
}

bool TDocuments::IsAllTabsClosed() const {
    for (int g = 0; g < 6; ++g)
        if (GetPageControlFromIndex(g)->PageCount() > 0) return false;
    return true;
}

bool TDocuments::IsMemoInMultiEditMode(TQvDocumentMemo* Memo) {
    if (!Memo) Memo = GetMemoControl();
    return Memo && Memo->MultiEditMode();
}

// A selection sort with at most one move per position. Equal captions keep their order, since only
// a strictly smaller one wins and moveTab shifts the others along: b, B, a becomes a, b, B.
// Delayed tabs, whose captions start with "**", come before names that start with a letter or
// digit.
void TDocuments::SortDocumentTabs(int TabGroup) {
    TPageControl* pc = GetPageControlFromIndex(TabGroup);
    pc->BeginUpdate();
    for (int i = 0; i < pc->PageCount(); ++i) {
        int best = i;
        for (int j = i + 1; j < pc->PageCount(); ++j)
            if (pc->tabText(j).compare(pc->tabText(best), Qt::CaseInsensitive) < 0) best = j;
        if (best != i) pc->tabBar()->moveTab(best, i);
    }
    pc->EndUpdate();
}

// A null result has two meanings, and PageIndex tells them apart: -1 is not found, while 0 or more
// is a tab whose editor is not made yet, matched by its LoadOptions. Empty paths never match.
// Without bFindAll only the active group is searched.
TQvDocumentMemo* TDocuments::FindDocMemo(const QString& Path, int& PageIndex, int& TabGroup, bool bFindAll, bool bRemote) {
    PageIndex = TabGroup = -1;
    for (int g = 0; g < 6; ++g) {
        if (!bFindAll && g != ActiveDocumentView()) continue;
        TPageControl* pc = GetPageControlFromIndex(g);
        for (int p = 0; p < pc->PageCount(); ++p) {
            TElTabSheet* page = pc->Page(p);
            TQvDocumentMemo* m = GetMemoControlFromTab(page);
            const QString local = m ? m->FilePath() : page->LoadOptions.FilePath;
            const QString remote = m ? m->ServerPath() : page->LoadOptions.ServerPath;
            const bool hit = bRemote ? (!remote.isEmpty() && remote.compare(Path, Qt::CaseInsensitive) == 0)
                                     : (!local.isEmpty() && local.compare(Path, Qt::CaseInsensitive) == 0);
            if (hit) {
                PageIndex = p;
                TabGroup = g;
                return m;
            }
        }
    }
    return nullptr;
}

bool TDocuments::IsFileOpen(const QString& Path, int& PageIndex, int& TabGroup, bool bFindAll, bool bRemoteFile) {
    FindDocMemo(Path, PageIndex, TabGroup, bFindAll, false);
    (void)bRemoteFile;
    // The page index is tested, not the editor, so a delayed tab counts as open.
    return PageIndex >= 0;
}

bool TDocuments::IsFileItemOpen(const QString& Path) const {
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = GetPageControlFromIndex(g);
        // The hint is compared, not the editor's path. LoadFile puts the server path there when it
        // has one, with '|' turned into ':', so Path must come in that form for such a file.
        for (int p = 0; p < pc->PageCount(); ++p)
            if (pc->Page(p)->Hint.compare(Path, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
