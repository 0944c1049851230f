// Expands a replacement template for one regular-expression match: group references $0-$99, ${n}, \0-\9,
// and the escapes \$ and \\. Parsed once per run; expanding a match appends to the caller's buffer.
#pragma once

#include "common/QvPcre.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class TReplaceExpander
{
public:
    TReplaceExpander() = default;
    // groupCount: the capture groups of the expression; a two-digit reference above it reads as one digit
    // followed by a literal digit.
    TReplaceExpander(const QString& tmpl, int groupCount);

    // Appends the expansion of the current match of matcher in subject to out.
    void Expand(QStringView subject, const QvPcreMatcher& matcher, QString& out) const;
    QString Expand(QStringView subject, const QvPcreMatcher& matcher) const;

    // Runs on every expansion after the group references are filled in.
    std::function<void(QString& expansion)> AfterExpand;
    // Runs on each literal part of the template as it is expanded (the program's placeholders use it, so that a
    // text a group brought in is never rewritten).
    std::function<QString(const QString& literal)> LiteralHook;

    bool IsLiteral() const { return m_literal; }
    // The template's literal parts, joined.
    QString LiteralText() const;

private:
    struct TSegment {
        int group = -1;  // -1: literal text
        QString text;
    };
    std::vector<TSegment> m_segments;
    bool m_literal = true;
};

// The program's placeholders of a replacement: "$Count" (the running count), "$DateTime" (long date and long
// time), "$Date" (short date), "$Time" (long time). The first kind that occurs, in that order, is the one expanded.
enum class TPlaceholderKind { None, Count, DateTime, Date, Time };
TPlaceholderKind PlaceholderKindOf(const QString& literal);
// Every occurrence of Kind's token in text replaced by its value.
QString ExpandPlaceholder(const QString& text, TPlaceholderKind kind, int count, const QDateTime& now);
// Sets e's literal hook for the placeholder kind its literal parts hold (none: no hook); count and now are asked
// at each expansion.
void UsePlaceholders(TReplaceExpander& e, std::function<int()> count, std::function<QDateTime()> now);

// The escapes of a replacement text for text documents: \a \e \f \t, \r and \n (and the pair \r\n) as CR LF,
// \x and hexadecimal digits; a doubled backslash stays two backslashes; anything else stays as written.
QString ExpandReplaceEscapes(const QString& text);
