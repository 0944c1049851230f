// The documents of the main window: the six tab groups and their lookups, tab events with the per-document
// refresh, and opening files into tabs (LoadFile with delayed tabs), with the per-file state store, the
// .editorconfig resolver and the syntax choice it uses.
//
// The main window supplies what documents need of it through IDocumentsHost.
#pragma once

#include "DocumentTypes.h"
#include "EditCfg.h"
#include "FileQ.h"
#include "FileType.h"
#include "SyntaxChoice.h"
#include "TabGroups.h"

#include "QvMemoControl/store/QvMemoStrings.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TMemIniFileW;
class TQvDocumentMemo;

// What the documents ask of the main window and the rest of the program.
class IDocumentsHost {
public:
    virtual ~IDocumentsHost() = default;
    virtual TMemIniFileW& Settings() = 0;
    virtual QString DataFolder() const = 0;
    // The language text of Section/Key, else Default.
    virtual QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const { return Default; }
    virtual void Trace(const QString& Text, bool EmptyLineBefore = false) {}
    // Whether Trace writes anywhere (work done only for the trace is skipped otherwise).
    virtual bool Tracing() const { return false; }
    virtual void DebugListAdd(const QString& Text) {}
    virtual void ActionTraceAdd(const QString& Name, const QString& Value) {}
    virtual void AddToRecentList(const QString& Path) {}
    virtual void ShowMessage(const QString& Text) {}
    virtual void ShowError(const QString& Text) { ShowMessage(Text); }
    virtual bool AskYesNo(const QString& Text) { return false; }
    // The password input box; false on Cancel.
    virtual bool InputPassword(QString& Value) { return false; }
    virtual void SetCaption(const QString& Text) {}
    virtual void SetStatusText(int Panel, const QString& Text) {}
    virtual bool ProgramClosing() const { return false; }
    // The program restarts itself: nothing is loaded any more.
    virtual bool RestartInProgress() const { return false; }
    // Makes the editor page the shown page of the main page control; the window shown when hidden.
    virtual void ShowEditorPage() {}
    virtual bool LoadProjectFile(const QString& Path) { return false; }
    virtual void ClosePage(TElTabSheet* Sheet, TQvDocumentMemo* Memo) {}
    virtual void ReloadDocument(TQvDocumentMemo* Memo) {}
    virtual void SetReadOnlyAccess(TQvDocumentMemo* Memo, bool ReadOnly) {}
    virtual void DocumentOpened(TQvDocumentMemo* Memo) {}
    // The active document changed (tab change, load): its status fields (position, encoding, modified).
    virtual void RefreshDocumentFields(TQvDocumentMemo* Memo) {}
    // The per-editor settings: all of them (after the .editorconfig read, so that its indent size and style
    // keep precedence), the font, tab and gutter part alone (a change of syntax), the fold flags of a file just
    // loaded, and the HTML menus' switch.
    virtual void SetMemoMiscOptions(TQvDocumentMemo* Memo) {}
    virtual void SetFontAndTabOptions(TQvDocumentMemo* Memo, bool bAltFont) {}
    virtual void SetMarginOptions(TQvDocumentMemo* Memo) {}
    virtual void SetFoldOptions(TQvDocumentMemo* Memo) {}
    virtual void SetEditorMenuItems(bool bEditor) {}
};

class TDocuments : public QObject {
    Q_OBJECT
public:
    TDocuments(IDocumentsHost& Host, QObject* Parent = nullptr);
    ~TDocuments() override;

    // The pane tree to place on the editor page (owned by whoever it is placed in).
    TTabGroupPanels* Panels() const { return FPanels; }
    TFileQue& FileQ();
    TSyntaxChoice& Syntax() { return *FSyntax; }
    // Copies the settings that the store and the open operation read (the options' Customize keys).
    void ApplySettings();
    // Every editor of the six tab groups, and its split partner, gets its syntax again from its extension, which
    // reloads its colours from the active theme and colour profile; an editor whose syntax the user chose keeps it
    // and gets its colours again. Then the analysis is asked to run again (syntax and folding when asked).
    // AfterSyntax runs on each editor right after its syntax was set again (the behaviour settings). Separate holds
    // the editors of the separate document windows: they have left the tab groups, and are served the same way.
    void ReassignSyntaxOfAllEditors(bool bUpdateSyntax, bool bUpdateFolding,
                                    const std::function<void(TQvDocumentMemo*)>& AfterSyntax = {},
                                    const QList<TQvDocumentMemo*>& Separate = {});
    // The syntax button and menu follow the active editor's syntax.
    void UpdateSyntaxButton();

    // ---- tab-group lookups
    TQvDocumentMemo* GetMemoControl(bool bMaster = false, bool bSlave = false);
    TQvDocumentMemo* GetMemoControl(int PageIndex, int TabGroup);
    TQvDocumentMemo* GetMemoControl(const QString& FilePath);
    TQvDocumentMemo* GetMemoControlFromTab(QWidget* Control) const;
    TElTabSheet* GetActiveTabSheet() const;
    QWidget* GetTabSheetControl(TPageControl* PC, int PageIndex, int ControlIndex) const;
    int GetTabSheetControlCount(TPageControl* PC, int PageIndex);
    int GetPageCount(TPageControl* PC) const { return PC ? PC->PageCount() : 0; }
    static bool IsValidMemo(QObject* Control);
    int ActiveDocumentView() const;
    void SetActiveDocumentView(int Value);
    // Appends the paths of all open documents (each with its editor in Objects when given).
    void GetAllOpenFiles(QStringList& List, bool bLocalOnly, bool bFileNamesOnly, QList<TQvDocumentMemo*>* Objects = nullptr);
    void GetAllOpenFilesInTabGroup(int TabGroup, QString& Files);
    void LoadOpenFiles();
    bool HasMemoFocus(bool bCheckSyncEdit) const;
    void SetMemoFocus();
    void SetMemoEncoding(int CodePage, bool Bom);
    void SetMemoDateTime(const QString& FilePath);
    TPageControl* GetPageControlFromIndex(int Index) const { return FPanels->PageControl(Index); }
    TPageControl* GetNextPageControlFrom(int Index) const { return GetPageControlFromIndex(Index >= 5 ? 0 : Index + 1); }
    TPageControl* GetPrevPageControlFrom(int Index) const { return GetPageControlFromIndex(Index <= 0 ? 5 : Index - 1); }
    TPageControl* GetPageControlOfMemo(QWidget* Control) const;
    bool IsAllTabsClosed() const;
    bool IsDocumentViewVisible(int Index) const { return FPanels->IsDocumentViewVisible(Index); }
    bool IsMemoInMultiEditMode(TQvDocumentMemo* Memo = nullptr);
    void SortDocumentTabs(int TabGroup);
    // An open document by local path (tabs not loaded yet included), or by server path when bRemote; the
    // editor (nil for a tab not loaded yet), its page index and group, or nil with -1.
    TQvDocumentMemo* FindDocMemo(const QString& Path, int& PageIndex, int& TabGroup, bool bFindAll = true, bool bRemote = false);
    bool IsFileOpen(const QString& Path, int& PageIndex, int& TabGroup, bool bFindAll, bool bRemoteFile);
    bool IsFileItemOpen(const QString& Path) const;
    // The tab sheet holding Memo, or nil.
    static TElTabSheet* SheetOf(QWidget* Memo);

    // ---- tab events
    void PageControlChanged(QObject* Sender, TElTabSheet* Tab, bool Force);
    // Stamps a tab with its group's activation counter.
    void StampTab(TPageControl* PC, TElTabSheet* Tab);

    // ---- opening
    bool LoadFile(QString FileName, int nCP, bool bNew, bool bFTP, bool bFocus, int CursorX, int CursorY, bool bOpenDlg,
                  bool bReadOnly, bool bReload, const QString& ServerPath, bool DoNotAddToMRU, bool bLoadSyntax,
                  const QString& newPath, TElTabSheet* ATab, bool bCmdLine);
    // The common call: automatic code page, focus, no caret, with syntax.
    bool OpenFile(const QString& FileName, bool bCmdLine = false);
    void DelayLoadFile(TElTabSheet* NewPage);
    bool UseStartupBlankTab(TElTabSheet*& Tab, TQvDocumentMemo*& Memo);
    // A document without a file (simple form: an empty editor in a new tab of the active group).
    TQvDocumentMemo* NewTextFile(const QString& Name, int Encoding, bool Bom);
    // The same with what File > New gives a document: the new-document code page, mark and line breaks of the
    // settings (UTF-8, no mark, LF when none are stored). For the documents a conversion makes.
    TQvDocumentMemo* NewDefaultTextFile(const QString& Name);
    // " - N byte(s) that are not UTF-8 kept as they are" for a document that keeps such bytes, else empty: the
    // status bar's file panel says it, so that the replacement marks are not taken for the file's characters.
    QString KeptBytesNotice(TQvDocumentMemo* Memo) const;
    // The status bar's file panel: the file kind, its line breaks and the kept-bytes notice, in the language now
    // loaded.
    QString FileKindText(TQvDocumentMemo* Memo) const;
    // Creates a tab with a new editor in a group, not yet shown; the editor's events are not bound yet.
    TQvDocumentMemo* CreateDocumentEditor(TElTabSheet* Sheet);
    // The Tab-character warning of a loaded document that reported replaced Tab characters.
    void HandleTabChars(TQvDocumentMemo* Memo);
    // The line store's question among detected code pages: the first candidate when it is a clear winner, else
    // the user's choice; Cancel keeps Cp.
    void MemoDetectCP(std::uint32_t& Cp, const QStringList& Candidates, const QString& FileName);
    void ApplyCharsetSetting(TQvDocumentMemo* Memo);
    // Records the state of every open document in the per-file store and writes it.
    void SaveAllFileData();
    // SHA-1 of the document's lines (UTF-16, joined by LF): the debug trace's check of what a document shows.
    static QString TextDigest(TQvDocumentMemo* Memo);

    // ---- reading a document again in another code page, converting it, binary reopening (DocumentsReopen.cpp)
    // The active document read again from its file (or, without bReopenFile, from its text as it would be saved)
    // in code page Enc (0: binary, in hex view), keeping its bookmarks, line marks and undo list. AWrap: 1 word
    // wrap on, 0 off, negative unchanged. A file that cannot be read is reported and the document left alone.
    bool ReopenDocumentWithEncoding(int Enc, bool Bom, int AWrap, bool bReopenFile);
    // The active document's text converted for an 8-bit code page as one undoable step; errors are reported.
    bool ConvertToCodePage(int CodePage);
    // The document read from its file as bytes into the hex view, the text view's encoding kept for the return.
    bool ReadFileAsBinary(TQvDocumentMemo* Memo);
    // The .editorconfig properties of the document's path read into it (the reader made on first use).
    void ReadEditorConfig(TQvDocumentMemo* Memo);
    // The hex search mode of the find bar follows a binary reopen (true) or a text one.
    std::function<void(bool Binary)> OnHexSearchMode;

    // ---- layouts of the tab groups, moving tabs, split views, splitting and combining documents (TabLayout.cpp)
    // Columns 1-3 hold 1-2, 0-2 and 0-2 groups, -1 leaves a column. The documents of a group that is hidden move to
    // the first shown group of its target list, or are closed through OnCloseGroupTabs with bCloseTabs.
    void ShowDocumentTabGroups(int Area1, int Area2, int Area3, bool bCloseTabs);
    std::function<void(int Group)> OnCloseGroupTabs;
    // The active tab, or all tabs (last first, so they arrive in reverse order), of one group appended to another;
    // the target index, or the active group's when nothing moved.
    int MoveDocumentTabsTo(int From, int To, bool ActiveOnly);
    // The active group's tabs to their neighbours and the group hidden (group 0 stays).
    void CloseDocumentView();
    // The next or previous tab of the active group, wrapping around.
    void StepTab(bool Forward);
    // Creates or removes the second pane of the active document: in the tab (Vertical: side by side), or on a
    // new tab of the neighbouring group (Left, Right). Choosing the same in-tab orientation again removes it.
    void SplitCurrentMemo(bool Vertical, bool Left, bool Right);
    // 0 none, 1 horizontal, 2 vertical: the in-tab split of the active document.
    int SplitOrientation() const;
    // Dissolves the split view of Memo's document (Memo becomes the master when it was the slave); true when Memo
    // was the slave and its tab in another group was removed.
    bool RemoveSplitView(TQvDocumentMemo*& Memo);
    // New documents "n-name" from the caret to the end, or from every bookmarked or line-marked row; the text
    // taken leaves the source as one undoable deletion. The number of documents made.
    int SplitDocuments(bool AtCursor);
    // The texts of other tabs of a group at the end (Append) or beginning of the last focused document, as one edit:
    // option 0 every other tab, 1 those after (Append) or before (Prepend) the active one, else the neighbour.
    void AppendDocuments(int TabGroup, int Option);
    void PrependDocuments(int TabGroup, int Option);
    // A copy of the last focused document in the next group, the previous one or the same, named
    // "folder/name (n).ext" with n = CloneNr, which is raised. The copy, or nil.
    TQvDocumentMemo* OpenCloneWindow(bool bNextView, bool bPrevView, int& CloneNr);
    // A new tab carrying a sheet's caption, hint and icon; used by moving and by the separate window's return.
    static void MoveSheet(TPageControl* From, TPageControl* To, TElTabSheet* Sheet);
    // A tab dragged from SourceGroup dropped on Target (BarPos: in its tab-bar coordinates): from another group it
    // moves alone and Target becomes the active group; within Target it takes the index of the tab under the point.
    void TabDropped(TPageControl* Target, int SourceGroup, const QPoint& BarPos);
    // A tab dragged out of every group: the main window gives it its separate window.
    std::function<void(TPageControl* Source, TElTabSheet* Sheet, const QPoint& GlobalPos)> OnTearOff;
    // The slave pane's events: the binders minus the events that belong to the master's line store.
    std::function<void(TQvDocumentMemo* Slave)> OnSplitSlaveCreated;

    // ---- state of the main window and the command component
    QPointer<TQvDocumentMemo> FActiveMemo;
    QPointer<TQvDocumentMemo> FActiveExternalMemo;
    QPointer<TQvDocumentMemo> FScriptMemo;
    QPointer<TElTabSheet> FTab;
    bool FUpdateAllDocuments = false;
    bool FRunning = false;
    bool FDelayTabLoad = false;
    bool FIsCreatingNewDocument = false;
    bool FClosingMemo = false;
    bool FCrashOpen = false;
    bool FOverwriteMode = false;
    bool FColumnSelect = false;   // the check of the column-selection menu item
    bool FReadOnlyChecked = false;   // the open dialog's read-only box
    TOpenAs FOpenAs = oaNone;
    int FNewCount = 0;
    int FPageLeftMRU = 0, FPageRightMRU = 0;
    QString FDefaultTextExtension = QStringLiteral(".txt");
    // The file being opened and its folder, as the open dialog holds them between calls.
    QString DialogFileName, DialogInitialDir;
    int DialogCodePage = cpAutoDetect;
    // The status text of the last load ("syntax (line breaks)").
    QString LastStatusText;
    // Reads a password-protected file into Memo (kinds ftCrypt256/512/10); unset: the file cannot be opened.
    std::function<bool(TQvDocumentMemo* Memo, TFileType Kind, const QString& Password, const QString& Path)> OnLoadCryptFile;
    // Binds an editor's events to the program: every area registers its own binder here (assigning one adds
    // it, it never replaces the others), and SetMemoEvents runs them all, once per editor.
    class TMemoBinders {
    public:
        using TBinder = std::function<void(TQvDocumentMemo* Memo)>;
        TMemoBinders& operator=(TBinder Binder) { Add(std::move(Binder)); return *this; }
        void Add(TBinder Binder) { if (Binder) FBinders.push_back(std::move(Binder)); }
        explicit operator bool() const { return !FBinders.empty(); }
        void operator()(TQvDocumentMemo* Memo) const { for (const TBinder& b : FBinders) b(Memo); }
        int Count() const { return int(FBinders.size()); }
    private:
        std::vector<TBinder> FBinders;
    };
    TMemoBinders OnSetMemoEvents;
    // The panels that show lists built from the active document (the code explorer) hear here, in one place:
    // OnDocumentListsReset when a document is loaded, saved under a new name or closed (its lists no longer
    // stand), OnActiveDocumentChanged after the active tab changed (the new editor, null for a page without one).
    TMemoBinders OnDocumentListsReset;
    TMemoBinders OnActiveDocumentChanged;
    // After a split view is made, turned or removed (the master editor): the panels rebuild from the active pane.
    TMemoBinders OnMemoSplit;
    // Runs the binders for an editor not bound yet (created, loaded, cloned or taken back from a window).
    void SetMemoEvents(TQvDocumentMemo* Memo);

Q_SIGNALS:
    // A document finished loading (after the per-file state was applied).
    void DocumentLoaded(TQvDocumentMemo* Memo);

protected:
    // An editor getting the focus becomes the active memo and its group the active group.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ConnectGroup(TPageControl* PC);
    void GroupChanged(TPageControl* PC, int Index);
    QString LineBreakText(TSysTextType Type) const;
    QString Text(const char* Section, const char* Key, const char* Default) const;
    bool Setting(const char* Section, const char* Key, bool Default) const;
    void ShowMissingFileQuestion(const QString& FileName, TElTabSheet* ATab);

    IDocumentsHost& FHost;
    TTabGroupPanels* FPanels = nullptr;
    std::unique_ptr<TFileQue> FFileQ;
    std::unique_ptr<TEditorConfig> FEditorConfig;
    std::unique_ptr<TSyntaxChoice> FSyntax;
    int FActiveDocumentView = 0;
};
