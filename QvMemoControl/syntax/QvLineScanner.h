// The line scanner: advances a highlighter state over one line by the rules of the active syntax definition,
// and the per-line cache of end-of-line states built on it. The editor control forwards its scanner operations here.
//
// Columns handed to the scan operations: Start counts characters from 1 (0: from the line start), Stop is a
// count of characters (-1: the whole line). Lines count from 0.
#pragma once

#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStyleTypes.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TQvMemoStrings;

// Bit numbers of TStyleProperties::FBooleanArray and TStyle::FBooleanArray.
enum TStylePropBit : int {
    spStringClosed = 0, spStringOpened = 1, spInComment = 2, spInTag = 5, spInLineComment = 7, spLineString = 8,
    spInScript = 10, spPainter12 = 12, spVerbatimString = 13, spTagBeforeScript = 14, spDocComment = 15,
    spHyperscriptAttr = 16
};
enum TStyleBit : int { stCached = 0, stScanned1 = 1, stScriptEndTag = 2 };

// Whether token stands at the 1-based index of text, case-sensitively; a token that begins with blanks requires
// exactly that many blanks before the index, preceded by a non-blank or the line start.
bool MatchTokenAt(const QString& token, const QString& text, int index, int length);

// One step of the token rules, as the painter follows a scan to cut a line into segments: the characters
// From..To-1 (0-based) were passed by rule Rule; Before and After are the working state around the step and
// Kind the string kind or block id the step handled (-1 none); on the step that ends a here-document, the length of
// its terminator.
enum TScanRule : int { srBlank, srMarkup, srEscape, srComment, srLineComment, srTag, srBlock, srString, srWord, srRest };
struct TScanState {
    bool InComment = false, InLineComment = false, InTag = false, InScript = false, Force = false;
    bool DocComment = false;
    int BracketId = -1, BlockId = -1, CommentStyle = 0, TagNr = 0;
    int ScriptStringId = -1;  // a string that may hold server code, kept aside while it is open
    TScriptType ScriptType = scNone;
    const TQvCustomMemoStyles* Def = nullptr;
};
struct TScanStep {
    int From = 0, To = 0;
    TScanRule Rule = srWord;
    TScanState Before, After;
    int Kind = -1;
};
// Answers false to end the walk early (the scan then counts as abandoned).
using TScanStepSink = std::function<bool(const TScanStep&)>;

// Editor settings and hooks the scanner reads. The flags the analysis thread reads are atomic.
struct TQvScannerHost {
    std::atomic<bool> FClosing{false};
    std::atomic<bool> FHaltBkThread{false};
    bool FHasBitmap = true;        // the off-screen bitmap exists
    bool FSuspendPainting = false;
    bool FHexView = false;
    bool FAllowSyntaxInStrings = false;
    bool FRegionNodes = false;
    bool FWordWrap = false, FForceWrap = false;
    int FTabSize = 4;
    std::atomic<bool> FUpdate{false};  // store every computed state, also over valid ones

    // Spelling, URL and bracket services of other parts of the editor, called with HookOwner; unset hooks do
    // nothing. Plain functions: an edit's scan calls them, and a function object's handler is code of its own
    // that the typing path's section cannot hold.
    void* HookOwner = nullptr;
    void (*SpellCheck)(void* owner, int line, int from, int to, TAttribute* attr) = nullptr;  // from/to 0-based, to excluded
    void (*UrlCheck)(void* owner, int line, TAttribute* attr) = nullptr;
    void (*AddLineBrace)(void* owner, QChar ch, int line, TAttribute* attr) = nullptr;
    std::function<void(const QString& text, bool bHeading)> OnDebugWrite;
    // Whether column x of line y lies in the value of a style="..." attribute of the enclosing tag.
    std::function<bool(int x, int y)> FindInlineStyleAttr;
    // Expands a collapsed fold or region headed by a line before its marks are removed.
    std::function<void(int line)> SetNodeCollapsed, SetRegionCollapsed;
};

class TQvLineScanner {
public:
    TQvLineScanner(TQvMemoStrings* lines, TQvActiveSyntax* syntax, TQvScannerHost* host);
    ~TQvLineScanner();
    TQvLineScanner(const TQvLineScanner&) = delete;
    TQvLineScanner& operator=(const TQvLineScanner&) = delete;

    // ---- The scanner ----
    // Advances Style over line LineNo; false when nothing was scanned or the scan was abandoned (then Style must
    // be discarded). bThread: on the analysis thread; bThreadInSync: on the user-interface thread for it.
    bool GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding,
                                  bool bCheckSpelling, bool bThread, bool bThreadInSync);
    bool GetUpLineStyle(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding) {
        return GetUpLineStyleFromThread(LineNo, Start, Stop, Style, bCheckFolding, false, false, false);
    }

    // The same scan on the user-interface side, reporting every step to sink; Style is advanced as by
    // GetUpLineStyle unless the sink ended the walk (answer false).
    bool WalkLineSteps(int LineNo, TStyle& Style, const TScanStepSink& sink);

    // ---- Line-end state cache ----
    void GetUpStyle(TStyle& Style, int stopat, bool bFolding);
    static void ClearStyle(TStyle& aStyle, bool bFolding);
    static TStyle CopyStyle(const TStyle& Style) { return Style; }
    TStyle GetLineStyle(int index, bool& bCached) const;
    void SetLineStyle(int index, const TStyle& LineStyle);
    void SetLineStyleFromThread(int index, const TStyle& LineStyle);
    void ClearLineStylesFrom(int index);
    void ResetAllLineStyles();
    void UpdateCachedLineStyle(int line, const TStyle& Style, bool bForce);
    TScriptType ScanStyleAt(int LineNo, int Stop, TStyle& Style);
    TQvCustomMemoStyles* GetStyleAt(int cx2, int cy, TStyle& AStyle);

    // ---- Fold marks of the line attributes ----
    void ClearTempLineAttribute(int index, TAttribute* lineAttribute);
    void ClearTempLineAttributes(int nStart, int nEnd);
    void CopyTempToLineAttribute(int index);
    void ClearLineAttribute(int index, bool bCheckNode);

    TQvMemoStrings* Lines() const { return FLines.load(std::memory_order_acquire); }
    TQvMemoStrings& Store() const { return *Lines(); }
    // The store the scanner reads and marks: a split view's second pane scans its master's store, which it shows,
    // not its own empty one. Changed on the user-interface thread while the editor's analysis thread is halted; a
    // scan reads the pointer once.
    void SetLines(TQvMemoStrings* lines) { FLines.store(lines, std::memory_order_release); }
    TQvActiveSyntax* Syntax() const { return FSyntax; }

    struct TDefInfo;   // what a scan derives once from a definition (marker lists, tag look-up)
    struct TSideData;  // per-thread scanner state

private:
    friend struct TScanRun;
    std::atomic<TQvMemoStrings*> FLines;
    TQvActiveSyntax* FSyntax;
    TQvScannerHost* FHost;
    std::unique_ptr<TSideData> FSide[2];
};
