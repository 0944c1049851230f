/*
 * Turns each checker's raw reply into plain report lines, appended to whatever Out already holds.
 * The JSON formatters share one path: ParseObject gives the root object, the containers are
 * checked for their type, and AsText turns the members into text. A wrong container therefore ends
 * the report with false, while a missing message or line number just prints as nothing. The GNU
 * formatter works on text lines alone and has no failing case.
 */
#include "app/web/ValidatorReports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace ValidatorReports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A member as text: strings as they are, numbers in their shortest form (whole numbers without a fraction),
// true and false by name; anything else (missing, null, objects) is empty.
QString AsText(const QJsonValue& V)
{
    switch (V.type()) {
    case QJsonValue::String: return V.toString();
    case QJsonValue::Double: {
        const double d = V.toDouble();
        // Below 9.0e15 a whole double is exact and fits qint64, so the cast loses nothing: 12.0
        // prints as "12". The finite test comes first because casting an infinity or NaN is
        // undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool: return V.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString();
    }
}

bool ParseObject(const QString& Reply, QJsonObject& Obj)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(Reply.toUtf8(), &e);
    // An empty reply is a parse error, and a top-level array parses but is refused here. Obj is
    // left untouched in both cases.
    if (e.error != QJsonParseError::NoError || !d.isObject()) return false;
    Obj = d.object();
    return true;
}

// A count as a number: a JSON number, or a text of digits.
bool AsCount(const QJsonValue& V, qint64& Count)
{
    if (V.isDouble()) {
        const double d = V.toDouble();
        if (!std::isfinite(d)) return false;
        // Clamped before the cast, since a double outside the range of qint64 has no defined
        // result. A fraction is cut off, so 2.7 counts as 2.
        Count = qint64(std::clamp(d, -9.0e15, 9.0e15));
        return true;
    }
    if (V.isString()) {
        bool ok = false;
        Count = V.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    return false;
}

// One block of the CSS report; false when its count or its list is not of the expected form.
bool CssBlock(const QJsonObject& Validation, const QJsonObject& Result, const char* Head, const char* CountKey,
              const char* ListKey, QString& Out)
{
    const QJsonValue countValue = Result.value(QLatin1String(CountKey));
    // The heading goes out before the count is checked: a missing count leaves "Errors()" in Out
    // and then answers false.
    Out += QLatin1String(Head) + u'(' + AsText(countValue) + u')' + kCrLf;
    qint64 count = 0;
    if (!AsCount(countValue, count)) return false;
    // The count only decides whether the list is read, not how many lines follow: a count of 5
    // with two items writes two lines. At zero or below the list may be missing.
    if (count > 0) {
        const QJsonValue list = Validation.value(QLatin1String(ListKey));
        if (!list.isArray()) return false;
        for (const QJsonValue& item : list.toArray()) {
            if (!item.isObject()) return false;
            const QJsonObject o = item.toObject();
            Out += QStringLiteral("Line : ") + AsText(o.value(QLatin1String("line"))) + QStringLiteral(" - ") +
                   AsText(o.value(QLatin1String("message"))) + kCrLf;
        }
    }
    Out += kCrLf;
    return true;
}

}  // namespace

bool FormatNuJsonReport(const QString& Reply, QString& Out)
{
    QJsonObject root;
    if (!ParseObject(Reply, root)) return false;
    const QJsonValue messages = root.value(QLatin1String("messages"));
    if (!messages.isArray()) return false;
    for (const QJsonValue& item : messages.toArray()) {
        if (!item.isObject()) return false;
        const QJsonObject m = item.toObject();
        auto text = [&m](const char* Key) { return AsText(m.value(QLatin1String(Key))); };
        const QString lastLine = text("lastLine"), lastColumn = text("lastColumn");
        // Presence decides, not the value: a firstLine of null is present and prints empty. With
        // lastLine 12, lastColumn 10, firstColumn 5 and no firstLine the range reads (12.5-12.10).
        const QString firstLine = m.contains(QLatin1String("firstLine")) ? text("firstLine") : lastLine;
        const QString firstColumn = m.contains(QLatin1String("firstColumn")) ? text("firstColumn") : lastColumn;
        QString type = text("type");
        if (m.contains(QLatin1String("subType"))) type += u' ' + text("subType");
        Out += QStringLiteral("Line ") + lastLine + QStringLiteral(" : ") + type + QStringLiteral(": ") + text("message") +
               QStringLiteral(" (") + firstLine + u'.' + firstColumn + u'-' + lastLine + u'.' + lastColumn + u')' + kCrLf;
    }
    Out += kCrLf;
    return true;
}

TValidateRec SplitGnuRange(const QString& Range)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : Range) {
        if (c == u' ' || (c >= u'0' && c <= u'9')) {
            piece += c;
        } else {
            // A piece is stored only when a separator follows it, so the closing colon is needed:
            // "12.5-12.10:" gives 12, 5, 12 and 10, but without the colon the 10 would be lost.
            pieces << piece.trimmed();
            piece.clear();
            if (pieces.size() == 4) break;
        }
    }
    TValidateRec r;
    // value() gives an empty string for an index past the end, so a short range leaves the later
    // fields empty.
    r.startY = pieces.value(0);
    r.startX = pieces.value(1);
    r.endY = pieces.value(2);
    r.endX = pieces.value(3);
    return r;
}

bool FormatNuGnuReport(const QString& Reply, QString& Out)
{
    QString text = Reply;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A closing line break leaves one empty piece after the split, which would add a blank line.
    // An empty reply ends up with no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines) {
        const qsizetype second = line.startsWith(u':') ? line.indexOf(u':', 1) : -1;
        if (second < 0) {
            Out += line + kCrLf;
            continue;
        }
        const TValidateRec r = SplitGnuRange(line.mid(1, second));
        Out += QStringLiteral("Line ") + r.endY + u' ' + line.mid(second) + QStringLiteral(" (") + r.startY + u'.' +
               r.startX + u'-' + r.endY + u'.' + r.endX + u')' + kCrLf;
    }
    return true;
}

bool FormatCssJsonReport(const QString& Reply, QString& Out)
{
    QJsonObject root;
    if (!ParseObject(Reply, root)) return false;
    const QJsonValue validation = root.value(QLatin1String("cssvalidation"));
    if (!validation.isObject()) return false;
    const QJsonObject v = validation.toObject();
    const QJsonValue result = v.value(QLatin1String("result"));
    if (!result.isObject()) return false;
    const QJsonObject res = result.toObject();
    // The counts come from the inner result object, the lists from the object around it. If the
    // errors block fails, the warnings are not written.
    return CssBlock(v, res, "Errors", "errorcount", "errors", Out) &&
           CssBlock(v, res, "Warnings", "warningcount", "warnings", Out);
}

bool FormatPhpReport(const QString& Reply, QString& Out)
{
    QJsonObject root;
    if (!ParseObject(Reply, root)) return false;
    // Only a JSON true counts; a missing member, a number or the text "true" reads as false and
    // adds nothing.
    if (root.value(QLatin1String("errors")).toBool(false)) {
        // A syntax member that is not an object becomes an empty one, which gives two blank lines.
        const QJsonObject syntax = root.value(QLatin1String("syntax")).toObject();
        Out += AsText(syntax.value(QLatin1String("message"))) + kCrLf + AsText(syntax.value(QLatin1String("code"))) + kCrLf;
    }
    return true;
}

}  // namespace ValidatorReports
