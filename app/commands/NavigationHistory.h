// The navigation history: places visited in documents (and, when asked, main tabs), oldest first, with the index
// Back goes to, so the user steps back and forward between them as a browser steps between pages. Headless: the
// window answers where the user is and carries out a jump through INavigationHistoryHost.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TQvMemo;

// One recorded place. A document place has a FilePath or a RemotePath; a main-tab place has neither, its
// Filename is the tab's caption and its Line the tab's index.
struct TNavigationHistoryInfo {
    QString Filename;
    QString FilePath;
    QString RemotePath;   // site name, ":", remote path
    int Line = 0;         // zero-based
    QString LineNumber;   // Line + 1; empty for a main-tab place
    QString LineText;
    int Tag = 0;          // the entry's position, on the copies that fill a drop-down list
    bool IsDocument() const { return !FilePath.isEmpty() || !RemotePath.isEmpty(); }
};

// What a jump and the current-place recording need of the window.
class INavigationHistoryHost {
public:
    virtual ~INavigationHistoryHost() = default;
    // The active document's place when its editor is a full editor: caret line, path, server path, line text.
    virtual bool ActiveDocumentPlace(int& Line, QString& Path, QString& Remote, QString& Text) const = 0;
    // The main page control: active tab, its caption, making a tab active.
    virtual int ActiveMainTab() const { return 1; }
    virtual QString MainTabCaption(int Index) const { return QString(); }
    virtual void ActivateMainTab(int Index) {}
    // Groups 0-5 in order, pages in order: the first page with this caption and a hint of Path or Remote
    // (Remote empty: Path only) is made active (and the editor tab before it). True when found; Memo is its
    // editor when that is a full editor.
    virtual bool ActivateDocumentPage(const QString& Name, const QString& Path, const QString& Remote,
                                      TQvMemo*& Memo) = 0;
    // No page found: the file loader (automatic code page, focus, caret at column 0 of Line, with syntax), or the
    // remote-file opener with "file name=site|remote path" lines; then the active-tab refresh.
    virtual void LoadFile(const QString& Path, int Line) = 0;
    virtual void OpenRemoteFiles(const QStringList& RemoteList) = 0;
    virtual void RefreshActiveTab() {}
    // The caret to column 0 of Line, scrolled into view like a find result, and the focus to the editor.
    virtual void PlaceCaret(TQvMemo* Memo, int Line);
};

class TNavigationHistory {
public:
    explicit TNavigationHistory(INavigationHistoryHost& Host) : FHost(Host) {}

    const QList<TNavigationHistoryInfo>& Entries() const { return FEntries; }
    int Count() const { return int(FEntries.size()); }
    // The entry Back goes to; Forward goes to Index + 2.
    int Index() const { return FIndex; }
    int Max() const { return FMax; }
    void SetMax(int Value) { FMax = Value; }
    bool MainTabs() const { return FMainTabs; }
    void SetMainTabs(bool Value) { FMainTabs = Value; }
    // True while a jump is carried out: nothing is recorded meanwhile.
    bool Jumping() const { return FAction; }

    // Records a place (sz: local path, szRemote: "site|path", ws: the line text, or a main tab's caption when sz
    // is empty); false when refused during a jump.
    bool Add(int Line, const QString& sz, const QString& szRemote, const QString& ws);
    void Find(int Line, const QString& sz, const QString& szRemote);
    void Prev();
    void Next();
    // An entry chosen in a drop-down list (a copy with its Tag).
    void Click(const TNavigationHistoryInfo& Entry);
    bool CanPrev() const { return !FEntries.isEmpty() && FIndex >= 0; }
    bool CanNext() const { return !FEntries.isEmpty() && FIndex < Count() - 2; }
    // The copies the drop-down lists show, nearest first, each with its position as Tag.
    QList<TNavigationHistoryInfo> BackList() const;
    QList<TNavigationHistoryInfo> ForwardList() const;
    void Clear();

private:
    void JumpTo(int Position);
    bool RecordCurrentPlace(bool MainTab);

    INavigationHistoryHost& FHost;
    QList<TNavigationHistoryInfo> FEntries;
    int FIndex = 0;
    int FMax = 20;
    bool FMainTabs = false;
    bool FAction = false;
};

// The editor's jump threshold: NavigationHistoryOffset, or the visible rows - 2 when that is 0.
int NavigationThreshold(const TQvMemo& Memo);
// A caret command run by the user's key: a caret line that left the last jump line by more than the threshold
// (before the command, as the editor's own Left and Right do, and after it) moves the editor's two navigation
// lines, and the caret-change handler is told so that it records the place left.
void RunNavigatingCommand(TQvMemo& Memo, const std::function<void()>& Command);
