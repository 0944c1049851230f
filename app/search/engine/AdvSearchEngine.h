// The find and replace engine of one search run: finds in one text or a column block, replaces all in one text
// or a column block, and produces the typed replace-all undo data. It runs on the run's worker; every
// editor or interface step goes through ISearchEngineHost. One engine per run (the expression is compiled
// once in Prepare) and per thread.
#pragma once

#include "ReplaceExpander.h"
#include "SearchEngineHost.h"
#include "TypesNR.h"

#include "common/QvPcre.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TAdvSearchEngine
{
public:
    // Limits of a search run's expression: generous, because one call may scan a whole file between two matches,
    // but a catastrophic expression still gives up within a fraction of a second.
    static constexpr std::uint32_t RunMatchLimit = 20000000;
    static constexpr std::uint32_t RunDepthLimit = 100000;

    TAdvSearchEngine(const TAdvSearchOptions& options, ISearchEngineHost& host);
    ~TAdvSearchEngine();

    // Output modes of the run (set once, before the first text).
    void SetOutputModes(bool showOutput, bool showFindAllHighlight, bool showFindAllOutput, bool contextHint);
    // Compiles the expression of a regular-expression run once; false (ErrorMessage set, with the offset)
    // when it does not compile: then no text is searched.
    bool Prepare();
    // As Prepare, with the expression another engine of the run compiled (it must outlive this one): the searchers
    // of a folder run share one compiled expression, each with its own match data.
    bool Prepare(const TAdvSearchEngine& compiled);
    // A multi-expression run counts its files itself.
    void SetMultiExpression(bool value) { m_multiExpression = value; }
    // A checked replace preview is being carried out: only checked preview items are replaced.
    void SetPreviewRun(bool value) { m_previewRun = value; }

    // The current text (1-based positions in the interface, as the run measures them). An editor's text has LF
    // breaks; a file's text keeps its own, and where it holds a CR (crBreaks) its lines end at CR, LF and CR LF,
    // as the editor splits them when it loads the file, so that a hit's line and column are the editor's.
    void SetText(const QString& text, bool crBreaks = false)
    {
        m_text = text;
        m_crBreaks = crBreaks;
        m_ctxStart = m_ctxEnd = -1;
    }
    const QString& Text() const { return m_text; }

    bool FindInText(const QString& fileName, qsizetype start, bool inSelection, bool columnMode, qsizetype stop);
    // The matches of the expression in the current text, found beforehand (start and length, in text order, each
    // as the expression's own search would find it): a find over the whole text then reports these instead of
    // searching again. Null: searched as usual. The list must outlive the find.
    void SetFoundSpans(const std::vector<std::pair<qsizetype, qsizetype>>* spans) { m_foundSpans = spans; }
    bool FindInColumnBlock(const QString& fileName);
    bool ReplaceInText(const QString& fileName, qsizetype start, qsizetype stop, QString& newText);
    bool ReplaceInColumnBlock(const QString& fileName, qsizetype start, bool inSelection);

    // Replace all in an open document read in chunks of whole lines, so that neither its text nor the new text is
    // ever held whole: the editor gets the edits of the undo record (HandOverUndo) and applies them in its rows.
    // Only for a plain find and replacement without line breaks (no match can reach from one line into the next)
    // and no test that looks past the line (tags, context hints of listed items); see CanReplaceInLines. next fills
    // its argument with the next lines joined by LF (no LF after the last) and answers false at the end.
    using TLineChunkSource = std::function<bool(QString& chunk)>;
    bool CanReplaceInLines() const;
    bool ReplaceInLines(const QString& fileName, const TLineChunkSource& next);

    // Acceptance tests on the current text; pos 1-based.
    bool IsWholeWord(qsizetype pos, qsizetype len) const;
    bool IsInTag(qsizetype pos) const;
    int MatchTokenKind(qsizetype pos);

    void BuildContextLine(qsizetype pos, int line, qsizetype from);
    void CountLineBreaks(qsizetype pos, qsizetype len);
    void AddResultItem();
    void SetFindHighlight();
    void CreateReplaceAllUndo();
    int AdjustLinesAfterReplace(int line, int sourceLine, QStringView found, QStringView replacement);
    void BuildReplaceContext(int line, qsizetype oldPos, qsizetype newPos, qsizetype foundLen,
                             const QString& replacement, QStringView newTextSoFar);
    void ReplaceInEditor();

    // The current result item and the run's counters.
    TSearchResultItem& Item() { return m_item; }
    const QString& ErrorMessage() const { return m_errorMessage; }
    std::int64_t SearchCount() const { return m_searchCount; }
    int FindLineCount() const { return m_findLineCount; }
    // The replacement hook of the expander (placeholders).
    void SetAfterExpand(std::function<void(QString&)> hook);

private:
    bool UsePattern();
    bool FindPlain(qsizetype start, qsizetype stop, const QString& fileName);
    bool FindRegex(qsizetype start, qsizetype stop, const QString& fileName);
    bool ReplacePlain(const QString& fileName, qsizetype start, qsizetype stop, QString& out, bool caseless);
    bool ReplaceRegex(const QString& fileName, qsizetype start, qsizetype stop, QString& out);
    void TrackReplacedLines(int& newLine, int& srcLine, int& lastAdjusted, QStringView found, QStringView replacement,
                            int nf, int nr);
    bool Accept(QStringView subject, qsizetype p0, qsizetype len, int line, int column);
    void MarkHighlight(int line, int column);
    void SetLimitError(const QString& what, const QString& fileName);
    QString ContextHint(QStringView before, qsizetype beforePos, QStringView after, qsizetype afterPos) const;
    void PrepareFind(QString& find, QString* replace) const;
    bool Listing() const;
    // Line breaks in a stretch of the current text, and in a text of its own (a find text, a replacement).
    int BreaksIn(qsizetype from, qsizetype to) const;
    int BreaksOf(QStringView s) const;

    const TAdvSearchOptions& m_opt;
    ISearchEngineHost& m_host;
    QString m_text;
    bool m_crBreaks = false;  // the current text's lines end at CR, LF and CR LF, not at LF alone
    // The line of the last listed result in the current text: the next results on a long line (a pasted 20 MB
    // one) take its ends from here instead of measuring the line again for each.
    qsizetype m_ctxStart = -1, m_ctxEnd = -1;
    // The same for a replace's results (BuildReplaceContext): where the last one stood in the new text and the
    // start of its line there, and where it ended in the source with the end of its line.
    qsizetype m_rcNewFrom = -1, m_rcNewStart = -1, m_rcSrcFrom = -1, m_rcSrcEnd = -1;
    TSearchResultItem m_item;
    QString m_errorMessage;
    QString m_replaceString;
    std::int64_t m_searchCount = 0;
    int m_findLineCount = 0;
    bool m_showOutput = false;
    bool m_showFindAllHighlight = false;
    bool m_showFindAllOutput = false;
    bool m_contextHint = false;
    bool m_multiExpression = false;
    bool m_previewRun = false;
    bool m_regexFailed = false;
    bool m_openDoc = false;
    QvPcre m_regex;
    const QvPcre* m_pattern = &m_regex;  // m_regex, or the one shared by another engine
    std::unique_ptr<QvPcreMatcher> m_matcher;
    TReplaceExpander m_expandText;   // escapes expanded: text documents
    TReplaceExpander m_expandBytes;  // as written: documents shown as bytes
    TReplaceAllRecordData m_undo;
    bool m_lineListMixed = false;
    // Where the current text starts in the whole document (ReplaceInLines): old and new offsets, line number; and
    // whether a replace counts the file (only its first chunk does).
    qint64 m_oldBase = 0, m_newBase = 0;
    int m_lineBase = 0;
    bool m_chunkContinued = false;
    const std::vector<std::pair<qsizetype, qsizetype>>* m_foundSpans = nullptr;
};
