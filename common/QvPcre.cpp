// PCRE2 (16-bit) regular expressions on UTF-16 text in place, with match and depth limits.
#include "QvPcre.h"

// Wraps PCRE2 so that one compiled pattern serves two ways of searching. Compile turns option bits
// into PCRE2 flags and builds the code and the match context that carries the limits; Match and
// Find pass both to pcre2_match_16 and translate its return code into a Status. Match makes new
// match data for each call and copies the groups out, while QvPcreMatcher reuses one block and
// reads groups from it until its next Find. Offsets count from the start of the subject, not from
// the search start. PCRE2 needs the unit width defined before its header is included.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <utility>

namespace {

// The class keeps its PCRE2 handles as void* so that its header does not need pcre2.h; these casts
// restore the types.
pcre2_code_16* code(void* p) { return static_cast<pcre2_code_16*>(p); }
pcre2_match_context_16* context(void* p) { return static_cast<pcre2_match_context_16*>(p); }

QString errorText(int errorCode)
{
    PCRE2_UCHAR16 buffer[256];
    int n = pcre2_get_error_message_16(errorCode, buffer, 256);
    // Negative for an unknown code or a message too long for the buffer; the caller then gets the
    // bare number.
    if (n < 0)
        return QStringLiteral("regular expression error %1").arg(errorCode);
    return QString(reinterpret_cast<const QChar*>(buffer), n);
}

struct MatchDataDeleter {
    void operator()(pcre2_match_data_16* m) const { pcre2_match_data_free_16(m); }
};

}  // namespace

QvPcre::QvPcre() = default;

QvPcre::QvPcre(const QString& pattern, uint32_t options) { Compile(pattern, options); }

QvPcre::~QvPcre() { Release(); }

// The members start with their null defaults, so the Release inside the assignment finds nothing
// to free.
QvPcre::QvPcre(QvPcre&& other) noexcept { *this = std::move(other); }

QvPcre& QvPcre::operator=(QvPcre&& other) noexcept
{
    // Without this test a self-move would free the code it is meant to keep.
    if (this != &other) {
        Release();
        m_pattern = std::move(other.m_pattern);
        m_error = std::move(other.m_error);
        m_errorOffset = other.m_errorOffset;
        m_matchLimit = other.m_matchLimit;
        m_depthLimit = other.m_depthLimit;
        // Taking the handles and leaving null keeps the two destructors from freeing the same
        // code; the source is then no longer valid.
        m_code = std::exchange(other.m_code, nullptr);
        m_context = std::exchange(other.m_context, nullptr);
        m_jit = other.m_jit;
    }
    return *this;
}

void QvPcre::Release()
{
    if (m_code)
        pcre2_code_free_16(code(m_code));
    if (m_context)
        pcre2_match_context_free_16(context(m_context));
    m_code = nullptr;
    m_context = nullptr;
    m_jit = false;
}

bool QvPcre::Compile(const QString& pattern, uint32_t options)
{
    // The old code goes first, so a failed compile leaves the object invalid instead of still
    // matching the former pattern. The limits are kept and applied again below.
    Release();
    m_pattern = pattern;
    m_error.clear();
    m_errorOffset = -1;

    // MATCH_INVALID_UTF: editor text may hold lone surrogates; they must not make a match fail.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options & CaseLess)
        flags |= PCRE2_CASELESS;
    if (options & MultiLine)
        flags |= PCRE2_MULTILINE;
    if (options & DotAll)
        flags |= PCRE2_DOTALL;
    if (options & Extended)
        flags |= PCRE2_EXTENDED;
    if (options & Anchored)
        flags |= PCRE2_ANCHORED;
    if (options & UnicodeProperties)
        flags |= PCRE2_UCP;

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_compile_context_16* cc = nullptr;
    // The compile context is needed only to override the newline rule and only during the compile;
    // a null one means PCRE2's defaults.
    if (options & NewlineAnyCrlf) {
        cc = pcre2_compile_context_create_16(nullptr);
        pcre2_set_newline_16(cc, PCRE2_NEWLINE_ANYCRLF);
    }
    pcre2_code_16* c = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()),
                                        static_cast<PCRE2_SIZE>(pattern.size()), flags, &errorCode,
                                        &errorOffset, cc);
    if (cc)
        pcre2_compile_context_free_16(cc);
    if (!c) {
        m_error = errorText(errorCode);
        m_errorOffset = static_cast<qsizetype>(errorOffset);
        return false;
    }
    m_code = c;
    // A JIT failure is no error: pcre2_match_16 then runs the interpreter on the same code.
    m_jit = pcre2_jit_compile_16(c, PCRE2_JIT_COMPLETE) == 0;
    m_context = pcre2_match_context_create_16(nullptr);
    ApplyLimits();
    return true;
}

void QvPcre::SetLimits(uint32_t matchLimit, uint32_t depthLimit)
{
    m_matchLimit = matchLimit;
    m_depthLimit = depthLimit;
    ApplyLimits();
}

void QvPcre::ApplyLimits()
{
    // Before a successful Compile there is no context; the limits wait in the members until
    // Compile calls this again. JIT code ignores the depth limit, which bounds the interpreter.
    if (!m_context)
        return;
    pcre2_set_match_limit_16(context(m_context), m_matchLimit);
    pcre2_set_depth_limit_16(context(m_context), m_depthLimit);
}

int QvPcre::CaptureCount() const
{
    if (!m_code)
        return 0;
    uint32_t n = 0;
    pcre2_pattern_info_16(code(m_code), PCRE2_INFO_CAPTURECOUNT, &n);
    return static_cast<int>(n);
}

QvPcre::Result QvPcre::Match(QStringView subject, qsizetype start, bool anchored) const
{
    Result result;
    if (!m_code) {
        result.status = Status::Error;
        return result;
    }
    // A start equal to the size is allowed, since a pattern can match empty at the very end.
    if (start < 0 || start > subject.size())
        return result;

    std::unique_ptr<pcre2_match_data_16, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern_16(code(m_code), nullptr));
    if (!data) {
        result.status = Status::Error;
        return result;
    }
    // An empty view may have a null pointer; PCRE2 wants a valid one.
    static const char16_t empty = 0;
    PCRE2_SPTR16 text = subject.isEmpty() ? reinterpret_cast<PCRE2_SPTR16>(&empty)
                                          : reinterpret_cast<PCRE2_SPTR16>(subject.utf16());
    // Anchoring at match time is not supported by JIT code; the interpreter takes those calls.
    uint32_t flags = anchored ? (PCRE2_ANCHORED | PCRE2_NO_JIT) : 0;
    int rc = pcre2_match_16(code(m_code), text, static_cast<PCRE2_SIZE>(subject.size()),
                            static_cast<PCRE2_SIZE>(start), flags, data.get(), context(m_context));
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL)
        return result;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
        rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        result.status = Status::LimitExceeded;
        return result;
    }
    if (rc < 0) {
        result.status = Status::Error;
        return result;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(data.get());
    uint32_t pairs = pcre2_get_ovector_count_16(data.get());
    result.status = Status::Match;
    // The match data were sized from the pattern, so there is a slot for every group, matched or
    // not. For (a)|(b) on "b" there are 3: group 1 keeps -1, group 2 gets start 0 and length 1.
    result.groups.resize(pairs);
    for (uint32_t i = 0; i < pairs; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET)
            continue;
        result.groups[i].start = static_cast<qsizetype>(ovector[2 * i]);
        result.groups[i].length = static_cast<qsizetype>(ovector[2 * i + 1] - ovector[2 * i]);
    }
    return result;
}

bool QvPcre::FullMatch(QStringView subject) const
{
    Result r = Match(subject, 0, true);
    // Anchoring fixes the start and the length fixes the end: \d+ matches 3 units of "123a", and 3
    // is not 4.
    return r.matched() && r.length() == subject.size();
}

QString QvPcre::LimitName(int rc)
{
    switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT: return QStringLiteral("match limit");
    case PCRE2_ERROR_DEPTHLIMIT: return QStringLiteral("depth limit");
    case PCRE2_ERROR_HEAPLIMIT: return QStringLiteral("heap limit");
    case PCRE2_ERROR_JIT_STACKLIMIT: return QStringLiteral("stack limit");
    default: return errorText(rc);
    }
}

// The pattern is held by reference and must outlive the matcher. If it is not compiled at this
// point, m_data stays null and each Find returns Error.
QvPcreMatcher::QvPcreMatcher(const QvPcre& pattern) : m_pattern(pattern)
{
    if (pattern.m_code)
        m_data = pcre2_match_data_create_from_pattern_16(code(pattern.m_code), nullptr);
}

QvPcreMatcher::~QvPcreMatcher()
{
    if (m_data)
        pcre2_match_data_free_16(static_cast<pcre2_match_data_16*>(m_data));
}

QvPcre::Status QvPcreMatcher::Find(QStringView subject, qsizetype start, qsizetype stop, bool notEmptyAtStart)
{
    // Zero pairs make GroupStart return -1 before it reads m_ovector, so a failed search shows no
    // groups of the one before.
    m_pairs = 0;
    m_limit.clear();
    if (!m_data)
        return QvPcre::Status::Error;
    if (stop < 0 || stop > subject.size())
        stop = subject.size();
    if (start < 0 || start > stop)
        return QvPcre::Status::NoMatch;
    static const char16_t empty = 0;
    PCRE2_SPTR16 text = subject.isEmpty() ? reinterpret_cast<PCRE2_SPTR16>(&empty)
                                          : reinterpret_cast<PCRE2_SPTR16>(subject.utf16());
    auto* data = static_cast<pcre2_match_data_16*>(m_data);
    // Passing stop as the length makes it the end of the text for $ and lookahead too, while
    // lookbehind still sees units before start. With a* on "baa", a search at 0 gives an empty
    // match; repeated with notEmptyAtStart it gives start 1, length 2.
    int rc = pcre2_match_16(code(m_pattern.m_code), text, static_cast<PCRE2_SIZE>(stop),
                            static_cast<PCRE2_SIZE>(start), notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0, data,
                            context(m_pattern.m_context));
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL)
        return QvPcre::Status::NoMatch;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
        rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        m_limit = QvPcre::LimitName(rc);
        return QvPcre::Status::LimitExceeded;
    }
    if (rc < 0) {
        m_limit = errorText(rc);
        return QvPcre::Status::Error;
    }
    // This points into m_data, so the next Find overwrites the offsets.
    m_ovector = pcre2_get_ovector_pointer_16(data);
    m_pairs = static_cast<int>(pcre2_get_ovector_count_16(data));
    return QvPcre::Status::Match;
}

qsizetype QvPcreMatcher::GroupStart(int i) const
{
    if (i < 0 || i >= m_pairs || m_ovector[2 * i] == PCRE2_UNSET)
        return -1;
    return static_cast<qsizetype>(m_ovector[2 * i]);
}

qsizetype QvPcreMatcher::GroupLength(int i) const
{
    if (GroupStart(i) < 0)
        return 0;
    return static_cast<qsizetype>(m_ovector[2 * i + 1] - m_ovector[2 * i]);
}
