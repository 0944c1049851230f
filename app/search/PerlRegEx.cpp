// The main window's regular-expression object on the PCRE2 wrapper.
#include "PerlRegEx.h"

// Nothing is compiled yet, so a bad pattern throws at the next match or Compile call, not here.
// Dropping the match keeps old offsets from being read as results of the new pattern.
void TPerlRegEx::SetRegEx(const QString& Pattern)
{
    FPattern = Pattern;
    FFound = false;
}

void TPerlRegEx::SetSubject(const QString& Subject, qsizetype Stop)
{
    FSubject = Subject;
    FStop = Stop;
    FFound = false;
}

void TPerlRegEx::SetSubject(const QChar* Buffer, int Length)
{
    SetSubject(Buffer && Length > 0 ? QString(Buffer, Length) : QString(), Length);
}

void TPerlRegEx::Compile()
{
    uint32_t options = QvPcre::NewlineAnyCrlf | QvPcre::UnicodeProperties;   // \w is any script's letter
    if (CaseLess) options |= QvPcre::CaseLess;
    if (MultiLine) options |= QvPcre::MultiLine;
    // CaseLess and MultiLine are public and may change between matches, so the options are
    // compared as well as the pattern.
    if (FMatcher && FCompiled == FPattern && FCompiledOptions == options) return;
    // Both objects depend on the compiled code and go before it is replaced. The empty matcher
    // also marks a failed compile: FCompiled still names the previous pattern, yet returning to
    // that pattern compiles again.
    FMatcher.reset();
    FExpander.reset();
    if (!FCode.Compile(FPattern, options)) {
        QString message = FCode.ErrorMessage();
        if (FCode.ErrorOffset() >= 0) message += QStringLiteral(" at offset %1").arg(FCode.ErrorOffset());
        throw ERegularExpressionError(message);
    }
    FCompiled = FPattern;
    FCompiledOptions = options;
    FMatcher = std::make_unique<QvPcreMatcher>(FCode);
}

bool TPerlRegEx::Find(qsizetype Start, bool NotEmptyAtStart)
{
    // Cleared before Compile, which may throw, so that a failure leaves no match behind.
    FFound = false;
    Compile();
    switch (FMatcher->Find(FSubject, Start, FStop, NotEmptyAtStart)) {
    case QvPcre::Status::Match: FFound = true; break;
    case QvPcre::Status::NoMatch: break;
    case QvPcre::Status::LimitExceeded:
        // Running out of a limit does not prove there is no match, so it is thrown and not
        // answered as false.
        throw ERegularExpressionError(QStringLiteral("The expression ran out of its %1.").arg(FMatcher->LimitMessage()));
    case QvPcre::Status::Error: throw ERegularExpressionError(FMatcher->LimitMessage());
    }
    return FFound;
}

bool TPerlRegEx::Match(qsizetype Start) { return Find(Start, false); }

bool TPerlRegEx::MatchAgain()
{
    if (!FFound) return false;
    const qsizetype end = FMatcher->Start() + FMatcher->Length();
    // After an empty match the next one must not be empty at the same place.
    return Find(end, FMatcher->Length() == 0);
}

QString TPerlRegEx::MatchedText() const
{
    return FFound ? FSubject.mid(FMatcher->Start(), FMatcher->Length()) : QString();
}

int TPerlRegEx::GroupCount() const
{
    return FFound ? FMatcher->GroupCount() : 0;
}

qsizetype TPerlRegEx::GroupOffset(int Index) const
{
    return FFound && Index >= 0 && Index < FMatcher->GroupCount() ? FMatcher->GroupStart(Index) : -1;
}

qsizetype TPerlRegEx::GroupLength(int Index) const
{
    return GroupOffset(Index) >= 0 ? FMatcher->GroupLength(Index) : 0;
}

QString TPerlRegEx::Group(int Index) const
{
    const qsizetype at = GroupOffset(Index);
    return at >= 0 ? FSubject.mid(at, FMatcher->GroupLength(Index)) : QString();
}

QString TPerlRegEx::ReplaceAll()
{
    QString out;
    qsizetype copied = 0;
    // Matching goes on in the unchanged subject, so inserted text is never matched again: "a"
    // replaced by "aa" turns "cat" into "caat".
    for (bool found = Match(0); found; found = MatchAgain()) {
        out += QStringView(FSubject).mid(copied, FMatcher->Start() - copied);
        out += ComputeReplacement();
        copied = FMatcher->Start() + FMatcher->Length();
    }
    out += QStringView(FSubject).mid(copied);
    return out;
}

QString TPerlRegEx::ComputeReplacement() const
{
    if (!FFound) return {};
    // Made at the first replacement and reused until SetReplacement or a recompile drops it.
    if (!FExpander) {
        FExpander = std::make_unique<TReplaceExpander>(FReplacement, FCode.CaptureCount());
        // The hooks as set now; they are asked at each expansion.
        if (OnPlaceholderCount || OnPlaceholderNow) UsePlaceholders(*FExpander, OnPlaceholderCount, OnPlaceholderNow);
    }
    QString out = FExpander->Expand(FSubject, *FMatcher);
    // Runs last and may still change the finished text.
    if (OnReplace) OnReplace(out);
    return out;
}
