// The main window's regular-expression object on the PCRE2 wrapper.
#include "PerlRegEx.h"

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
    uint32_t options = QvPcre::NewlineAnyCrlf;
    if (CaseLess) options |= QvPcre::CaseLess;
    if (MultiLine) options |= QvPcre::MultiLine;
    if (FMatcher && FCompiled == FPattern && FCompiledOptions == options) return;
    FMatcher.reset();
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
    FFound = false;
    Compile();
    switch (FMatcher->Find(FSubject, Start, FStop, NotEmptyAtStart)) {
    case QvPcre::Status::Match: FFound = true; break;
    case QvPcre::Status::NoMatch: break;
    case QvPcre::Status::LimitExceeded:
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

QString TPerlRegEx::ComputeReplacement() const
{
    if (!FFound) return {};
    TReplaceExpander expander(FReplacement, FCode.CaptureCount());
    QString out = expander.Expand(FSubject, *FMatcher);
    if (OnReplace) OnReplace(out);
    return out;
}
