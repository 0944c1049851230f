#include "XLSPProcessIO.h"

#include "platform/Exception.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

extern char** environ;

namespace QvLsp {

int GetCurrentEnvironment(QStringList* List)
{
    if (List)
        List->clear();
    if (!environ || !*environ)
        return 0;
    int length = 0;
    for (char** e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        length += int(entry.size()) + 1;
        if (List)
            List->append(entry);
    }
    return length + 1;
}

namespace {

QString EntryName(const QString& Entry)
{
    // A name may itself begin with "=" (as some systems keep per-drive folders); the separator is the first "="
    // after the first character.
    const qsizetype eq = Entry.indexOf(QLatin1Char('='), 1);
    return eq < 0 ? Entry : Entry.left(eq);
}

}  // namespace

int BuildEnvironmentBlock(const QStringList* Extra, bool IncludeCurrent, QString& Block)
{
    QStringList entries;
    if (IncludeCurrent)
        GetCurrentEnvironment(&entries);
    if (Extra && !Extra->isEmpty()) {
        QHash<QString, qsizetype> byName;
        for (qsizetype i = 0; i < entries.size(); ++i)
            byName.insert(EntryName(entries[i]), i);
        std::vector<bool> dropped(size_t(entries.size()), false);
        for (const QString& e : *Extra) {
            auto it = byName.constFind(EntryName(e));
            if (it != byName.constEnd())
                dropped[size_t(*it)] = true;
        }
        QStringList kept;
        kept.reserve(entries.size() + Extra->size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (!dropped[size_t(i)])
                kept.append(entries[i]);
        kept.append(*Extra);
        entries = std::move(kept);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    Block.clear();
    qsizetype total = 1;
    for (const QString& e : entries)
        total += e.size() + 1;
    Block.reserve(total);
    for (const QString& e : entries) {
        Block += e;
        Block += QChar(0);
    }
    Block += QChar(0);
    return int(Block.size());
}

QStringList EnvironmentBlockEntries(const QString& Block)
{
    QStringList out;
    qsizetype start = 0;
    while (start < Block.size()) {
        const qsizetype nul = Block.indexOf(QChar(0), start);
        const qsizetype end = nul < 0 ? Block.size() : nul;
        if (end == start)
            break;
        out.append(Block.mid(start, end - start));
        start = end + 1;
    }
    return out;
}

QProcessEnvironment EnvironmentFromBlock(const QString& Block)
{
    QProcessEnvironment env;
    for (const QString& e : EnvironmentBlockEntries(Block)) {
        const QString name = EntryName(e);
        env.insert(name, e.size() > name.size() ? e.mid(name.size() + 1) : QString());
    }
    return env;
}

QString ExpandEnvVars(const QString& Text)
{
    if (!Text.contains(QLatin1Char('%')))
        return Text;
    QString out;
    out.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype close = Text.indexOf(QLatin1Char('%'), i + 1);
        if (close < 0) {
            out += Text.mid(i);
            break;
        }
        const QString name = Text.mid(i + 1, close - i - 1);
        const QByteArray local = name.toLocal8Bit();
        if (!name.isEmpty() && !name.contains(QLatin1Char('=')) && qEnvironmentVariableIsSet(local.constData())) {
            out += qEnvironmentVariable(local.constData());
            i = close + 1;
        } else {
            // Not a variable: the first "%" stays, the second may open the next reference.
            out += Text.mid(i, close - i);
            i = close;
        }
    }
    return out;
}

std::unique_ptr<QvPcre> CreateStudiedRegex(const QString& Pattern, uint32_t Options, bool UnicodeProperties)
{
    if (UnicodeProperties)
        Options |= QvPcre::UnicodeProperties;
    auto re = std::make_unique<QvPcre>();
    if (!re->Compile(Pattern, Options))
        throw Exception(QStringLiteral("%1 at offset %2").arg(re->ErrorMessage()).arg(re->ErrorOffset()));
    return re;
}

}  // namespace QvLsp
