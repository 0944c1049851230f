#include "app/startpage/StartPageRanking.h"

#include "common/QvUniUtils.h"

#include <QCollator>

#include <algorithm>

namespace StartPageRanking {

QString NamePart(const QString& Entry) {
    qsizetype at = -1;
    for (QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')}) at = std::max(at, Entry.lastIndexOf(c));
    return at >= 0 ? Entry.mid(at + 1) : Entry;
}

QString ShownName(const QString& Entry) {
    if (IsRemoteEntry(Entry)) return Entry.mid(Entry.lastIndexOf(QLatin1Char('/')) + 1);
    return NamePart(Entry);
}

int Score(const QString& Filter, const QString& Entry, TPage Page, bool* Matched) {
    int d = 0;
    const bool ok = TQvUniUtils::WNCFuzzyFind(Filter, Entry, d);
    if (Matched) *Matched = ok;
    if (!ok) return 0;
    const QString n = NamePart(Entry);
    const int a = int(n.size()) - TQvUniUtils::LevenshteinDistance(Filter, n) + 1;
    int s = d > 0 && a > 0 ? d / a : a;
    if (Page == TPage::Files && Filter.size() >= 2 && n.contains(Filter, Qt::CaseInsensitive)) s /= 2;
    return s;
}

QString SortKey(int Score, const QString& Entry) {
    const QString digits = QString::number(qAbs(qint64(Score))).rightJustified(3, QLatin1Char('0'));
    return (Score < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char('=') + Entry;
}

QStringList Rank(const QString& Filter, const QStringList& Entries, TPage Page) {
    if (Filter.isEmpty()) return Entries;
    QStringList keys;
    for (const QString& e : Entries) {
        bool matched = false;
        const int s = Score(Filter, e, Page, &matched);
        if (matched) keys << SortKey(s, e);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringList out;
    for (const QString& k : keys) out << k.mid(k.indexOf(QLatin1Char('=')) + 1);
    return out;
}

QStringList OpenOrder(const QStringList& Paths) {
    QStringList lines;
    for (const QString& p : Paths) lines << NamePart(p) + QLatin1Char('=') + p;
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return lines;
}

QString RemoteEntryLine(const QString& Entry) {
    const qsizetype at = Entry.lastIndexOf(QLatin1Char('/'));
    return (at >= 0 ? Entry.mid(at + 1) : Entry) + QLatin1Char('=') + Entry;
}

bool IsScriptFile(const QString& Path) {
    const QString name = NamePart(Path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = name.mid(dot).toLower();
    return ext == QLatin1String(".vbfs") || ext == QLatin1String(".jsfs") || ext == QLatin1String(".cppfs") || ext == QLatin1String(".pasfs");
}

bool IsProjectFile(const QString& Path) {
    const QString name = NamePart(Path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot) == QLatin1String(".qvproj");
}

TPage PageOfIndex(int HomePageIndex) {
    if (HomePageIndex == 1) return TPage::Project;
    if (HomePageIndex == 2) return TPage::Sessions;
    return TPage::Files;
}

QStringList ExtChildren(const QString& Ext) {
    QStringList pieces = Ext.split(QLatin1Char('|'));
    if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    return pieces;
}

QString VersionText(const QString& BuildText) {
    QString v = BuildText.mid(3);
    if (v.isEmpty()) return v;
    v.insert(v.size() - 1, QLatin1Char('.'));
    if (v.size() >= 4) v.insert(v.size() - 4, QLatin1Char('.'));
    return v;
}

}  // namespace StartPageRanking
