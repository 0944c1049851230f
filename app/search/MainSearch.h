// The command component's search share: the search state every find and replace of the main window goes
// through, find-next and find-previous in the active document with the hunt through the tab groups, the single
// replacement, the escapes of expression texts, go to line or bookmark, and the expression services lent to
// every editor. It reaches the main window through ISearchHost; TMainFormHelper owns it.
#pragma once

#include "app/dialogs/Prompt.h"
#include "app/documents/DocumentCommands.h"
#include "app/search/PerlRegEx.h"
#include "app/search/engine/TypesNR.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QWidget;
class TDocuments;
class TMemIniFileW;
class TQvDocumentMemo;
class TQvMemo;

// What the search share asks of the main window.
class ISearchHost
{
public:
    virtual ~ISearchHost() = default;
    virtual TDocuments* Documents() const = 0;
    // Nil while the settings file is not open.
    virtual TMemIniFileW* Settings() const = 0;
    // The language text of Section/Key, else Default.
    virtual QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const = 0;
    virtual bool ProgramClosing() const { return false; }
    // The themed message box; Caption empty for the default caption. Answers the modal result.
    virtual int Prompt(const QString& Caption, const QString& Text, int Buttons, TPromptType Type) = 0;
    // A plain message box.
    virtual void ShowMessage(const QString& Text) = 0;
    virtual void InformationBeep() {}
    virtual void SetStatusLineColData(TQvMemo*) {}
    // The find bar: its history entries, whether its details or expression toggle is down, and its find box
    // (made when the bar does not exist yet).
    virtual bool FindBarExists() const { return false; }
    virtual QStringList FindBarItems(bool /*Replace*/) const { return {}; }
    virtual bool FindBarToggled() const { return false; }
    virtual void SetFindBarText(const QString&) {}
    // The spell checker exists and has a dictionary loaded.
    virtual bool SpellCheckerReady() const { return false; }
};

// The texts the searches show, with the English wording that stands in until the language file has them.
QString SearchDefaultText(const QString& Section, const QString& Key);

// The text on one line: each tab becomes U+001F "»", then each CR LF U+001F "¦".
QString MarkTabsAndBreaks(const QString& Text);

// The go-to page's choices.
struct TGotoRequest {
    bool Bookmark = false;     // the bookmark choice (else the line choice)
    int BookmarkIndex = -1;    // the entry chosen in the bookmark list
    QString LineText;          // "line", "line:column" (":" else "." else ","), or an address in hex view
    bool ExtendSelection = false;
};

// The line (from 1) and column (from 0) of a go-to text; an address (decimal, "0x" or "$" hexadecimal) in Line
// for the hex view. CurrentLine (from 1) stands in for an empty line part. False for a text that is no number.
bool ParseGotoText(const QString& Text, bool HexView, int CurrentLine, int& Line, int& Column);

class TMainSearch
{
public:
    explicit TMainSearch(ISearchHost& Host);
    ~TMainSearch();
    TMainSearch(const TMainSearch&) = delete;
    TMainSearch& operator=(const TMainSearch&) = delete;

    // ---- search state (SearchState.cpp)
    TAdvSearchOptions AdvSearchOpt;
    TAdvSearchOptions LastSearchOptions;
    const QString& FindText() const { return FFindText; }
    void SetFindText(const QString& Value) { FFindText = Value; }
    const QString& ReplaceText() const { return FReplaceText; }
    void SetReplaceText(const QString& Value) { FReplaceText = Value; }
    TQvFindOptions FindOptions() const { return FFindOptions; }
    void SetFindOptions(TQvFindOptions Value) { FFindOptions = Value; }
    bool FindNew() const { return FFindNew; }
    void SetFindNew(bool Value) { FFindNew = Value; }
    const QString& FindRegExText() const { return FFindRegExText; }
    const QString& ReplaceRegExText() const { return FReplaceRegExText; }
    // Set on the user-interface thread, polled by the search worker.
    bool AbortSearch() const { return FAbortSearch.load(std::memory_order_acquire); }
    void SetAbortSearch(bool Value) { FAbortSearch.store(Value, std::memory_order_release); }
    int SearchTotal = 0;
    int FSearchCount = 0;
    int LastSearchCount = 0;  // the count of the last run, kept after its end resets the others
    int FSearchFileNr = 0;
    int FSearchFileTotal = 0;
    QString FSearchFiles;
    void* FExSearchNode = nullptr;
    std::unique_ptr<QStringList> FFindMatchList;
    QObject* FAdvSearchThread = nullptr;
    QWidget* FReplacePreview = nullptr;
    QString FReplaceResultString;
    // 1 when a search starts, one more after every single replacement; "$Count" reads it.
    int ReplacementCount = 0;

    // Find-next and single replacement; its replacement hook fills in the placeholders.
    TPerlRegEx PerlRegEx;
    // The editors' services on the user-interface thread.
    TPerlRegEx PerlMemoRegEx;
    // The editors' services on their analysis threads: one object per calling thread, so that the subject of
    // one editor's thread never meets the match of another's.
    static TPerlRegEx& PerlMemoThreadRegEx();

    // Derives FindOptions from AdvSearchOpt and places the caret for a new find-next.
    void SetSearchOptions(bool bUp);
    TAdvSearchOptions GetAdvSearchOpt() const { return AdvSearchOpt; }
    void SetSearchCount(int Value) { FSearchCount = Value; }
    // The first ten entries of the find bar's two boxes into [Find] Recent and [Replace] Recent.
    void SaveFindCombo();

    // ---- find and replace in the active document (FindNext.cpp, Replace.cpp)
    // 1 found, 0 not found or refused, -1 when the regular expression failed.
    int FindNextInMemo(bool bUp, bool bMessage, bool bSetOptionsIfNew, bool bHaltAtEOF, bool bInProcedure);
    // One find step of a macro play: Text and Options as the step recorded them, for this search only. The
    // user's search text, replacement, options and find bar are as they were afterwards, so a play finds what
    // was recorded whatever was searched since, and a search after the play goes on with the user's own text.
    int FindRecordedStep(bool bUp, const QString& Text, TQvFindOptions Options);
    // 0, or -1 when the regular-expression replacement failed.
    int ReplaceInMemo();
    // Fill the record for the advanced search and start it (OnAdvancedSearch / OnReplacePreview).
    int ReplaceAllInMemo(bool bSilent, bool bScript);
    void FindAllInMemo(bool bFromCursor, bool bSelection, bool bCount);
    std::function<void()> OnAdvancedSearch, OnReplacePreview;
    bool ClearFindHighlightItemsFromMemo();
    // The escapes of expression texts: \a \e \f \t, \n and \r (and \r\n) as CR LF, \x and hexadecimal digits.
    static void ProcessRegExReplace(QString& Text);
    // Goes to the line, address or marked line of Request in Memo (nothing without one).
    void GotoLine(TQvMemo* Memo, const TGotoRequest& Request);
    // The clock of the date placeholders (tests fix it).
    std::function<QDateTime()> Now;

    // ---- the editors' services (MemoServices.cpp); positions are 1-based, -1 when nothing matched
    void OnMemoRegExFind(const QString& Pattern, const QString& Buffer, int Length, int Index, QString& Found,
                         int& Pos);
    void OnMemoRegExSubject(const QChar* Buffer, int Length);
    void OnMemoRegExMatch(const QString& Pattern, int Index, QString& Found, int& Pos);
    void OnMemoRegExMatchNext(QString& Found, int& Pos);
    void OnMemoThreadRegExSubject(const QChar* Buffer, int Length);
    void OnMemoThreadRegExMatch(const QString& Pattern, int Index, QString& Found, int& Pos);
    void OnMemoThreadRegExMatchNext(QString& Found, int& Pos);
    void OnAllowSpellCheck(QObject* Sender, bool& bAllow) const;
    void OnSaveAutoCompletionHeight(QObject* Sender, int Value);
    // Binds the services to an editor and its line store.
    void SetMemoEvents(TQvDocumentMemo* Memo);

private:
    bool Setting(const char* Section, const char* Key, bool Default) const;
    QString Text(const char* Section, const char* Key) const;
    void ShowRegExError(const Exception& E);
    int RegExFindDown(TQvMemo& Memo);
    int RegExFindUp(TQvMemo& Memo);
    void SelectRegExMatch(TQvMemo& Memo, qint64 WindowOffset);
    bool FindInAllOpen();

    ISearchHost& FHost;
    QString FFindText, FReplaceText, FFindRegExText, FReplaceRegExText;
    TQvFindOptions FFindOptions = 0;
    bool FFindNew = false;
    // A macro's find step runs: the find bar and the highlight of all matches stay the user's.
    bool FRecordedStep = false;
    std::atomic<bool> FAbortSearch{false};
};
