// PCRE2 (16-bit) regular expressions on UTF-16 text in place, with match and depth limits.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

// One compiled pattern. Compiling happens once; Match() may then be called from several threads
// at the same time (each call uses its own match data). Positions are 0-based code-unit offsets.
class QvPcre
{
public:
    enum Option : uint32_t {
        NoOptions = 0,
        CaseLess = 1u << 0,
        MultiLine = 1u << 1,
        DotAll = 1u << 2,
        Extended = 1u << 3,
        Anchored = 1u << 4,
        // CR, LF and CR LF all end a line, so ^ and $ behave alike whatever breaks a text holds.
        NewlineAnyCrlf = 1u << 5,
        // \d, \w, \s and \b follow Unicode properties, not only ASCII.
        UnicodeProperties = 1u << 6,
    };

    enum class Status { Match, NoMatch, LimitExceeded, Error };

    struct Group {
        qsizetype start = -1;  // -1: the group took no part in the match
        qsizetype length = 0;
    };

    struct Result {
        Status status = Status::NoMatch;
        std::vector<Group> groups;  // [0] = whole match, then the capture groups

        bool matched() const { return status == Status::Match; }
        qsizetype start() const { return groups.empty() ? -1 : groups[0].start; }
        qsizetype length() const { return groups.empty() ? 0 : groups[0].length; }
    };

    // Defaults for patterns from outside (definition files, users): enough for ordinary
    // highlighting rules, small enough that a catastrophic pattern gives up in milliseconds.
    static constexpr uint32_t DefaultMatchLimit = 200000;
    static constexpr uint32_t DefaultDepthLimit = 5000;

    QvPcre();
    QvPcre(const QString& pattern, uint32_t options = NoOptions);
    ~QvPcre();
    QvPcre(QvPcre&&) noexcept;
    QvPcre& operator=(QvPcre&&) noexcept;
    QvPcre(const QvPcre&) = delete;
    QvPcre& operator=(const QvPcre&) = delete;

    // Compiles pattern; false with ErrorMessage()/ErrorOffset() set when it does not compile.
    bool Compile(const QString& pattern, uint32_t options = NoOptions);
    void SetLimits(uint32_t matchLimit, uint32_t depthLimit);

    bool IsValid() const { return m_code != nullptr; }
    const QString& Pattern() const { return m_pattern; }
    const QString& ErrorMessage() const { return m_error; }
    qsizetype ErrorOffset() const { return m_errorOffset; }
    int CaptureCount() const;

    // Searches subject from start on. Status::LimitExceeded when the match or depth limit (or the
    // JIT stack) ran out before an answer was found; Status::Error for an invalid pattern.
    Result Match(QStringView subject, qsizetype start = 0, bool anchored = false) const;
    // The whole subject must match.
    bool FullMatch(QStringView subject) const;

    // Which limit stopped the last call that gave Status::LimitExceeded (English, for messages).
    static QString LimitName(int pcreErrorCode);

private:
    friend class QvPcreMatcher;
    struct Code;
    QString m_pattern;
    QString m_error;
    qsizetype m_errorOffset = -1;
    uint32_t m_matchLimit = DefaultMatchLimit;
    uint32_t m_depthLimit = DefaultDepthLimit;
    void* m_code = nullptr;     // pcre2_code_16*
    void* m_context = nullptr;  // pcre2_match_context_16*
    bool m_jit = false;

    void Release();
    void ApplyLimits();
};

// Repeated matching of one compiled pattern on one thread: the match data are made once and reused, so a scan
// over many matches allocates nothing per match. Positions are 0-based code-unit offsets.
class QvPcreMatcher
{
public:
    explicit QvPcreMatcher(const QvPcre& pattern);
    ~QvPcreMatcher();
    QvPcreMatcher(const QvPcreMatcher&) = delete;
    QvPcreMatcher& operator=(const QvPcreMatcher&) = delete;

    // Searches subject[start, stop) (stop < 0: the whole subject); the text after stop is not seen, so a
    // match never runs past it. notEmptyAtStart refuses an empty match at start (the step after an
    // empty match). Status::LimitExceeded names its limit in LimitMessage().
    QvPcre::Status Find(QStringView subject, qsizetype start, qsizetype stop = -1, bool notEmptyAtStart = false);

    int GroupCount() const { return m_pairs; }  // 1 + capture groups
    qsizetype GroupStart(int i) const;          // -1 when the group took no part
    qsizetype GroupLength(int i) const;
    qsizetype Start() const { return GroupStart(0); }
    qsizetype Length() const { return GroupLength(0); }
    const QString& LimitMessage() const { return m_limit; }

private:
    const QvPcre& m_pattern;
    void* m_data = nullptr;  // pcre2_match_data_16*
    const std::size_t* m_ovector = nullptr;
    int m_pairs = 0;
    QString m_limit;
};
