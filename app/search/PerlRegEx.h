// The main window's regular-expression object: one pattern, one subject, the current match and the computed
// replacement, on the PCRE2 wrapper. Positions are 0-based code-unit offsets into the subject.
#pragma once

#include "app/search/engine/ReplaceExpander.h"
#include "common/QvPcre.h"
#include "platform/Exception.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// A pattern that does not compile, or a match that ran out of its match or depth limit.
QV_DECLARE_EXCEPTION(ERegularExpressionError, Exception)

class TPerlRegEx
{
public:
    // Case-insensitive; with MultiLine "^" and "$" also stand at every line break.
    bool CaseLess = true;
    bool MultiLine = true;

    // Compiles again only when the pattern or the options changed since the last compile.
    void SetRegEx(const QString& Pattern);
    const QString& RegEx() const { return FPattern; }
    void SetReplacement(const QString& Replacement)
    {
        FReplacement = Replacement;
        FExpander.reset();
    }
    const QString& Replacement() const { return FReplacement; }
    // The subject is copied; matching stops at Stop characters (-1: the whole subject).
    void SetSubject(const QString& Subject, qsizetype Stop = -1);
    void SetSubject(const QChar* Buffer, int Length);
    const QString& Subject() const { return FSubject; }

    // First match at or after Start; false when none. Throws ERegularExpressionError.
    bool Match(qsizetype Start = 0);
    // The next match after the current one (one further after an empty match).
    bool MatchAgain();
    bool Found() const { return FFound; }
    qsizetype MatchedOffset() const { return FFound ? FMatcher->Start() : -1; }
    qsizetype MatchedLength() const { return FFound ? FMatcher->Length() : 0; }
    QString MatchedText() const;
    // The groups of the current match: 1 + the capture groups; offset -1 and length 0 for a group that took no
    // part (or without a match).
    int GroupCount() const;
    qsizetype GroupOffset(int Index) const;
    qsizetype GroupLength(int Index) const;
    QString Group(int Index) const;
    // The replacement of the current match: group references expanded, the program's placeholders in the
    // pattern's literal parts (when OnPlaceholderCount or OnPlaceholderNow is set), then the OnReplace hook.
    QString ComputeReplacement() const;
    std::function<void(QString& Replacement)> OnReplace;
    // Set before the first replacement: the parsed replacement keeps the hooks it was made with.
    std::function<int()> OnPlaceholderCount;
    std::function<QDateTime()> OnPlaceholderNow;
    // Every match of the whole subject from its first character replaced, each through ComputeReplacement;
    // the subject with the replacements. Throws ERegularExpressionError.
    QString ReplaceAll();

    // Compiles the pattern now (again only after a change). Throws ERegularExpressionError.
    void Compile();

private:
    bool Find(qsizetype Start, bool NotEmptyAtStart);
    QvPcre FCode;
    std::unique_ptr<QvPcreMatcher> FMatcher;
    QString FPattern, FCompiled, FReplacement, FSubject;
    // The parsed replacement, kept while the replacement and the compiled pattern stay.
    mutable std::unique_ptr<TReplaceExpander> FExpander;
    uint32_t FCompiledOptions = 0;
    qsizetype FStop = -1;
    bool FFound = false;
};
