// The navigation history: recording, Back and Forward, a chosen entry, the drop-down lists, and the jump.
#include "NavigationHistory.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace {

// The first "|" of a remote location becomes ":", the form the entries keep.
QString RemoteEntryForm(QString Remote) {
    const qsizetype p = Remote.indexOf(u'|');
    if (p >= 0) Remote[p] = u':';
    return Remote;
}

// Clears the jump flag on every way out of a jump.
struct TJumpGuard {
    bool& Flag;
    explicit TJumpGuard(bool& F) : Flag(F) { Flag = true; }
    ~TJumpGuard() { Flag = false; }
};

}  // namespace

void INavigationHistoryHost::PlaceCaret(TQvMemo* Memo, int Line) {
    if (!Memo || Line < 0) return;
    // The file may have become shorter since the place was recorded.
    const int line = std::min(Line, std::max(0, Memo->LineCount() - 1));
    Memo->SetFindScroll(true);
    Memo->SetCursor(0, line, true);
    Memo->SetFindScroll(false);
    try {
        Memo->SetFocus();
    } catch (...) {
    }
}

bool TNavigationHistory::Add(int Line, const QString& sz, const QString& szRemote, const QString& ws) {
    if (FAction) return false;
    // The place the user is at and everything forward of it give way to the new place.
    while (FIndex < Count() - 1) FEntries.removeLast();
    TNavigationHistoryInfo e;
    e.Line = Line;
    if (!sz.isEmpty()) {
        e.LineNumber = QString::number(Line + 1);
        e.Filename = QFileInfo(sz).fileName();
        e.FilePath = sz;
        e.RemotePath = RemoteEntryForm(szRemote);
        e.LineText = ws;
    } else {
        e.Filename = ws;
    }
    FEntries.append(e);
    if (Count() > FMax && Count() > 0) FEntries.removeFirst();
    FIndex = Count() - 1;
    return true;
}

void TNavigationHistory::Find(int Line, const QString& sz, const QString& szRemote) {
    TJumpGuard guard(FAction);
    const QString remote = RemoteEntryForm(szRemote);
    const QString name = QFileInfo(sz).fileName();
    if (sz.isEmpty() && remote.isEmpty()) {
        FHost.ActivateMainTab(Line);
        return;
    }
    TQvMemo* memo = nullptr;
    if (!FHost.ActivateDocumentPage(name, sz, remote, memo)) {
        if (!remote.isEmpty()) {
            QString location = remote;
            if (const qsizetype colon = location.indexOf(u':'); colon >= 0) location[colon] = u'|';
            const QString path = location.mid(location.indexOf(u'|') + 1);
            const QString file = path.mid(path.lastIndexOf(u'/') + 1);
            FHost.OpenRemoteFiles({file + u'=' + location});
        } else {
            FHost.LoadFile(sz, Line);
        }
        FHost.RefreshActiveTab();
        return;
    }
    if (memo && Line >= 0) FHost.PlaceCaret(memo, Line);
}

void TNavigationHistory::JumpTo(int Position) {
    if (Position < 0 || Position >= Count()) return;
    const TNavigationHistoryInfo e = FEntries[Position];
    Find(e.Line, e.FilePath, e.RemotePath);
}

bool TNavigationHistory::RecordCurrentPlace(bool MainTab) {
    if (MainTab) {
        const int tab = FHost.ActiveMainTab();
        return Add(tab, QString(), QString(), FHost.MainTabCaption(tab));
    }
    int line = 0;
    QString path, remote, text;
    if (!FHost.ActiveDocumentPlace(line, path, remote, text)) return false;
    return Add(line, path, remote, text);
}

void TNavigationHistory::Prev() {
    if (!CanPrev()) return;
    if (FIndex == Count() - 1 && RecordCurrentPlace(!FEntries.last().IsDocument())) --FIndex;
    JumpTo(FIndex);
    --FIndex;
}

void TNavigationHistory::Next() {
    if (!CanNext()) return;
    FIndex += 2;
    JumpTo(FIndex);
    --FIndex;
}

void TNavigationHistory::Click(const TNavigationHistoryInfo& Entry) {
    int position = Entry.Tag;
    if (position <= FIndex && FIndex == Count() - 1) {
        const int before = Count();
        // A full history loses its oldest entry to this recording: every position moves down by one.
        if (RecordCurrentPlace(false) && Count() == before) --position;
    }
    // The copy holds the place even when the recording removed the entry it was made from.
    Find(Entry.Line, Entry.FilePath, Entry.RemotePath);
    FIndex = position - 1;
}

QList<TNavigationHistoryInfo> TNavigationHistory::BackList() const {
    QList<TNavigationHistoryInfo> list;
    for (int i = std::min(FIndex, Count() - 1); i >= 0; --i) {
        // An index beyond the last entry leaves the list empty.
        if (FIndex > Count() - 1) break;
        TNavigationHistoryInfo e = FEntries[i];
        e.Tag = i;
        list.append(e);
    }
    return list;
}

QList<TNavigationHistoryInfo> TNavigationHistory::ForwardList() const {
    QList<TNavigationHistoryInfo> list;
    for (int i = std::max(0, FIndex + 2); i < Count(); ++i) {
        TNavigationHistoryInfo e = FEntries[i];
        e.Tag = i;
        list.append(e);
    }
    return list;
}

void TNavigationHistory::Clear() {
    FEntries.clear();
    FIndex = 0;
}

int NavigationThreshold(const TQvMemo& Memo) {
    const int offset = Memo.NavigationHistoryOffset();
    return offset != 0 ? offset : Memo.VisibleRowMax() - 2;
}

void RunNavigatingCommand(TQvMemo& Memo, const std::function<void()>& Command) {
    const auto step = [&Memo] {
        const int line = Memo.CurY();
        if (std::abs(line - Memo.CurrentNavigateY()) <= NavigationThreshold(Memo)) return;
        Memo.SetPrevNavigateY(Memo.CurrentNavigateY());
        Memo.SetCurrentNavigateY(line);
        if (Memo.OnCursorChange) Memo.OnCursorChange(&Memo);
    };
    step();
    Command();
    step();
}
