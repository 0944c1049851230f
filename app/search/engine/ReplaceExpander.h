// Expands a replacement template for one regular-expression match: group references $0-$99, ${n}, \0-\9,
// and the escapes \$ and \\. Parsed once per run; expanding a match appends to the caller's buffer.
#pragma once

#include "common/QvPcre.h"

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

    // Runs on every expansion after the group references are filled in (placeholders use it).
    std::function<void(QString& expansion)> AfterExpand;

    bool IsLiteral() const { return m_literal; }

private:
    struct TSegment {
        int group = -1;  // -1: literal text
        QString text;
    };
    std::vector<TSegment> m_segments;
    bool m_literal = true;
};

// The escapes of a replacement text for text documents: \a \e \f \t, \r and \n (and the pair \r\n) as CR LF,
// \x and hexadecimal digits; a doubled backslash stays two backslashes; anything else stays as written.
QString ExpandReplaceEscapes(const QString& text);
