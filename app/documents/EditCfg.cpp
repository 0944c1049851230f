// .editorconfig reading and matching.
#include "EditCfg.h"

#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"

#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <unordered_set>

namespace {

struct TBraceInfo {
    bool isRange = false;
    bool rngIsNum = false;
    int rngWidth = 0;
    QChar rngCh1, rngCh2;
    qint64 rngInt1 = 0, rngInt2 = 0;
    int commaCount = 0;
    qsizetype nextIdx = 0;
    qsizetype close = 0;
    std::vector<qsizetype> ofs;
};

// Steps one GlobMatch may take: far more than any real pattern needs, few enough that a pattern of many stars and
// alternatives (each star a choice, each alternative a pattern of its own) ends in milliseconds; past them the
// pattern does not match.
constexpr long kGlobStepBudget = 200000;

class TGlob {
public:
    TGlob(const QString& p, const QString& n, long& budget) : P(p), N(n), Budget(budget) {}

    // Whether P from pi matches N from ni with both used up. Every choice (an alternative, where a star stops) is
    // taken back when the rest does not match, so "*.js" matches "a.json.js" and "*.{c,cpp}" matches "a.cpp". A
    // place known not to match is not tried again, so stars cost the pattern's length times the name's at most.
    bool Match(qsizetype pi, qsizetype ni) const {
        if (--Budget < 0) return false;
        const quint64 key = (quint64(pi) << 32) | quint64(ni);
        if (Failed.count(key)) return false;
        const bool hit = MatchFrom(pi, ni);
        if (!hit) Failed.insert(key);
        return hit;
    }

private:
    bool MatchFrom(qsizetype pi, qsizetype ni) const {
        while (pi < P.size()) {
            // Pattern left over a used-up name never matches, a star or an empty alternative included ("abc*"
            // does not match "abc").
            if (ni >= N.size()) return false;
            const QChar c = P.at(pi);
            if (c == u'\\') {
                if (pi + 1 >= P.size() || P.at(pi + 1) != N.at(ni)) return false;
                pi += 2;
                ++ni;
            } else if (c == u'?') {
                // Like a star, one character of a name but never a folder separator.
                if (ni >= N.size() || N.at(ni) == u'/') return false;
                ++pi;
                ++ni;
            } else if (c == u'[' && BracketEnd(pi, P.size()) >= 0) {
                const qsizetype close = BracketEnd(pi, P.size());
                if (ni >= N.size() || !BracketTest(pi, close, N.at(ni))) return false;
                ++ni;
                pi = close + 1;
            } else if (TBraceInfo b; c == u'{' && ParseBrace(pi, P.size(), b)) {
                return MatchBrace(b, ni);
            } else if (c == u'*') {
                return Star(pi, ni);
            } else {
                if (ni >= N.size() || c != N.at(ni)) return false;
                ++pi;
                ++ni;
            }
        }
        return ni == N.size();
    }

    qsizetype BracketEnd(qsizetype pi, qsizetype pend) const {
        for (qsizetype j = pi + 1; j < pend; ++j) {
            const QChar c = P.at(j);
            if (c == u'\\') {
                ++j;
            } else if (c == u'/') {
                return -1;
            } else if (c == u']') {
                return j;
            }
        }
        return -1;
    }

    bool BracketTest(qsizetype pi, qsizetype close, QChar ch) const {
        if (ch == u'/') return false;
        qsizetype k = pi + 1;
        const bool negate = k < close && P.at(k) == u'!';
        if (negate) ++k;
        bool hit = false;
        while (k < close) {
            QChar lo = P.at(k);
            if (lo == u'\\' && k + 1 < close) lo = P.at(++k);
            ++k;
            if (k + 1 < close && P.at(k) == u'-') {
                QChar hi = P.at(k + 1);
                k += 2;
                if (hi == u'\\' && k < close) hi = P.at(k++);
                if (ch >= lo && ch <= hi) hit = true;
            } else if (ch == lo) {
                hit = true;
            }
        }
        return hit != negate;
    }

    static bool IsInt(const QString& t) {
        qsizetype i = t.startsWith(u'-') ? 1 : 0;
        if (i >= t.size()) return false;
        for (; i < t.size(); ++i)
            if (!t.at(i).isDigit()) return false;
        return true;
    }
    static int Width(const QString& t) {
        const QString d = t.startsWith(u'-') ? t.mid(1) : t;
        return d.startsWith(u'0') && t != QStringLiteral("0") && t != QStringLiteral("-0") ? int(t.size()) : 0;
    }

    bool ParseBrace(qsizetype pi, qsizetype pend, TBraceInfo& b) const {
        b = TBraceInfo();
        b.ofs.push_back(pi + 1);
        int depth = 0;
        for (qsizetype j = pi + 1; j < pend; ++j) {
            const QChar c = P.at(j);
            if (c == u'\\') {
                ++j;
            } else if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                if (depth == 0) {
                    b.close = j;
                    b.nextIdx = j + 1;
                    return b.commaCount > 0;
                }
                --depth;
            } else if (c == u',' && depth == 0) {
                ++b.commaCount;
                b.ofs.push_back(j + 1);
            } else if (depth == 0 && b.commaCount == 0 && c == u'.' && j + 1 < pend && P.at(j + 1) == u'.') {
                const QString start = P.mid(pi + 1, j - pi - 1);
                qsizetype e = j + 2;
                if (IsInt(start)) {
                    const qsizetype s = e;
                    if (e < pend && P.at(e) == u'-') ++e;
                    while (e < pend && P.at(e).isDigit()) ++e;
                    const QString end = P.mid(s, e - s);
                    if (!IsInt(end) || e >= pend || P.at(e) != u'}') return false;
                    b.isRange = b.rngIsNum = true;
                    b.rngInt1 = start.toLongLong();
                    b.rngInt2 = end.toLongLong();
                    b.rngWidth = std::max(Width(start), Width(end));
                } else if (start.size() == 1) {
                    if (e >= pend) return false;
                    QChar end = P.at(e);
                    if (end == u'\\' && e + 1 < pend) end = P.at(++e);
                    ++e;
                    if (e >= pend || P.at(e) != u'}') return false;
                    b.isRange = true;
                    b.rngCh1 = start.at(0);
                    b.rngCh2 = end;
                } else {
                    ++j;  // an ordinary ".."
                    continue;
                }
                b.close = e;
                b.nextIdx = e + 1;
                return true;
            }
        }
        return false;
    }

    bool MatchBrace(const TBraceInfo& b, qsizetype ni) const {
        if (b.isRange && b.rngIsNum) {
            qsizetype e = ni;
            if (e < N.size() && N.at(e) == u'-') ++e;
            while (e < N.size() && N.at(e).isDigit()) ++e;
            const QString text = N.mid(ni, e - ni);
            if (!IsInt(text)) return false;
            const qint64 v = text.toLongLong();
            if (v < std::min(b.rngInt1, b.rngInt2) || v > std::max(b.rngInt1, b.rngInt2)) return false;
            QString formatted = QString::number(std::llabs(v)).rightJustified(std::max(0, b.rngWidth - (v < 0 ? 1 : 0)), u'0');
            if (v < 0) formatted.prepend(u'-');
            if (formatted != text) return false;
            return Match(b.nextIdx, e);
        }
        if (b.isRange) {
            if (ni >= N.size()) return false;
            const QChar c = N.at(ni);
            if (c < std::min(b.rngCh1, b.rngCh2) || c > std::max(b.rngCh1, b.rngCh2)) return false;
            return Match(b.nextIdx, ni + 1);
        }
        // Each alternative followed by the rest of the pattern, matched as a whole against the rest of the name.
        const QString rest = P.mid(b.nextIdx), name = N.mid(ni);
        for (std::size_t i = 0; i < b.ofs.size(); ++i) {
            const qsizetype as = b.ofs[i];
            const qsizetype ae = i + 1 < b.ofs.size() ? b.ofs[i + 1] - 1 : b.close;
            const QString alternative = P.mid(as, ae - as) + rest;
            if (TGlob(alternative, name, Budget).Match(0, 0)) return true;
        }
        return false;
    }

    bool Star(qsizetype pi, qsizetype ni) const {
        qsizetype k = pi;
        while (k < P.size() && P.at(k) == u'*') ++k;
        const bool dbl = k - pi >= 2;
        if (k >= P.size()) return dbl || N.indexOf(u'/', ni) < 0;
        for (qsizetype pos = ni; pos <= N.size(); ++pos) {
            if (Match(k, pos)) return true;
            // a/**/b also matches a/b.
            if (dbl && P.at(k) == u'/' && pos > 0 && N.at(pos - 1) == u'/' && Match(k + 1, pos)) return true;
            if (!dbl && pos < N.size() && N.at(pos) == u'/') return false;   // a single star stays in one folder
        }
        return false;
    }

    const QString& P;
    const QString& N;
    long& Budget;
    mutable std::unordered_set<quint64> Failed;  // (pi, ni) that do not match
};

TDateTime FileTimeUtc(const QString& Path) {
    const QFileInfo fi(Path);
    if (!fi.exists()) return 0;
    const QDateTime t = fi.lastModified();
    return t.isValid() ? t.toMSecsSinceEpoch() / 86400000.0 + 25569.0 : 0;
}

}  // namespace

bool GlobMatch(const QString& Pattern, const QString& Name) {
    if (Pattern == QStringLiteral("*")) return !Name.isEmpty();
    long budget = kGlobStepBudget;
    return TGlob(Pattern, Name, budget).Match(0, 0);
}

TEditorConfigFile::TEditorConfigFile(const QString& Path) : szPath(Path) { Read(); }

void TEditorConfigFile::Read() {
    FConfigFile.clear();
    QFile f(szPath);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray b = f.readAll();
    QString text;
    bool seven = false;
    if (b.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(b.mid(3));
    else if (b.startsWith("\xFF\xFE")) text = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
    else if (IsUtf8Buffer(b, seven)) text = QString::fromUtf8(b);  // the format's own encoding
    else text = AnsiCodePage::ToUnicode(b);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    FConfigFile = text.split(u'\n');
    if (!FConfigFile.isEmpty() && FConfigFile.last().isEmpty()) FConfigFile.removeLast();
    FileTimeStamp = FileTimeUtc(szPath);
}

bool TEditorConfigFile::FileChanged() const {
    const TDateTime now = FileTimeUtc(szPath);
    return now > 0 && std::fabs(now - FileTimeStamp) > 0.00008;
}

void TEditorConfigFile::GetProperties(const QString& DocPath, TProperties& Props) {
    if (FileChanged()) Read();
    const QFileInfo doc(DocPath);
    const QString folder = QFileInfo(szPath).absolutePath();
    const QString rel = QDir(folder).relativeFilePath(doc.absoluteFilePath());
    auto matches = [&](const QString& pattern) {
        if (pattern == QStringLiteral("*")) return true;
        // A pattern with a folder part counts from the folder of the .editorconfig file.
        if (pattern.contains(u'/')) return GlobMatch(pattern.startsWith(u'/') ? pattern.mid(1) : pattern, rel);
        // Without one it matches the name in any folder below, also across folders where it holds "**".
        for (qsizetype from = 0;;) {
            if (GlobMatch(pattern, rel.mid(from))) return true;
            const qsizetype slash = rel.indexOf(u'/', from);
            if (slash < 0) return false;
            from = slash + 1;
        }
    };
    auto is = [](const QString& value, const char* word) { return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    bool inSection = false;
    for (const QString& raw : FConfigFile) {
        const QString line = raw.trimmed();
        // Empty and comment lines stand anywhere, also between the properties of a section.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        // A header always starts a new section, whatever line comes before it.
        if (line.startsWith(u'[')) {
            inSection = matches(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toLower(), value = line.mid(eq + 1).trimmed();
        if (!inSection) {
            if (key == QStringLiteral("root")) Props.Root = is(value, "true");
            continue;
        }
        // "unset" takes back what a file further up (or an earlier section) set.
        const bool unset = is(value, "unset");
        if (key == QStringLiteral("indent_style") || key == QStringLiteral("end_of_line") || key == QStringLiteral("charset")) {
            QString& to = key == QStringLiteral("indent_style") ? Props.Indent_style
                        : key == QStringLiteral("end_of_line") ? Props.End_of_line : Props.Charset;
            to = unset ? TProperties::Unset() : value.toLower();
        } else if (key == QStringLiteral("indent_size") || key == QStringLiteral("tab_width")) {
            // A value that is no number leaves the size unset; indent_size may be "tab".
            bool ok = false;
            const int n = value.toInt(&ok);
            const bool tab = key == QStringLiteral("indent_size") && is(value, "tab");
            (key == QStringLiteral("indent_size") ? Props.Indent_size : Props.Tab_width) =
                unset ? TProperties::kUnsetSize : tab ? TProperties::kTabSize : ok && n > 0 ? n : -1;
        } else if (key == QStringLiteral("trim_trailing_whitespace") || key == QStringLiteral("insert_final_newline")) {
            const QString v = unset ? TProperties::Unset()
                            : is(value, "true") ? QStringLiteral("true")
                            : is(value, "false") ? QStringLiteral("false") : QString();
            (key == QStringLiteral("trim_trailing_whitespace") ? Props.Trim_trailing_whitespace
                                                                : Props.Insert_final_newline) = v;
        }
    }
}

TEditorConfigFile* TEditorConfig::GetConfigFile(const QString& Path) {
    for (const auto& f : FConfigFileList)
        if (f->szPath == Path) return f.get();
    FConfigFileList.push_back(std::make_unique<TEditorConfigFile>(Path));
    return FConfigFileList.back().get();
}

int TEditorConfig::ReadPropertiesFor(IEditorConfigTarget* Target) {
    if (!Target) return 0;
    const QString path = Target->EditorConfigFilePath();
    Target->ClearEditorConfigProperties();
    std::vector<TProperties> found;
    QString folder = QFileInfo(path).absolutePath();
    while (!path.isEmpty()) {
        const QString cfg = (folder.endsWith(u'/') ? folder : folder + u'/') + QStringLiteral(".editorconfig");
        if (QFileInfo(cfg).isFile()) {
            FConfigFile = GetConfigFile(cfg);
            TProperties p;
            FConfigFile->GetProperties(path, p);
            found.push_back(p);
            if (p.Root) break;
        }
        const QString parent = QFileInfo(folder).path();
        if (parent.isEmpty() || parent == QStringLiteral(".") || parent == folder) break;
        folder = parent;
    }
    TProperties m;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        auto take = [](QString& to, const QString& from) {
            if (from == TProperties::Unset()) to.clear();
            else if (!from.isEmpty()) to = from;
        };
        auto takeSize = [](int& to, int from) {
            if (from == TProperties::kUnsetSize) to = -1;
            else if (from > 0 || from == TProperties::kTabSize) to = from;
        };
        take(m.Indent_style, it->Indent_style);
        take(m.End_of_line, it->End_of_line);
        take(m.Charset, it->Charset);
        take(m.Trim_trailing_whitespace, it->Trim_trailing_whitespace);
        take(m.Insert_final_newline, it->Insert_final_newline);
        takeSize(m.Indent_size, it->Indent_size);
        takeSize(m.Tab_width, it->Tab_width);
    }
    // The format's derived values: indent_size = tab takes tab_width, and tab_width follows indent_size when only
    // that is set.
    if (m.Indent_size == TProperties::kTabSize) m.Indent_size = m.Tab_width;
    if (m.Tab_width <= 0 && m.Indent_size > 0) m.Tab_width = m.Indent_size;
    Target->SetEdCfg_IndentStyle(m.Indent_style);
    Target->SetEdCfg_IndentSize(m.Indent_size);
    Target->SetEdCfg_TabWidth(m.Tab_width);
    Target->SetEdCfg_EndOfLine(m.End_of_line);
    Target->SetEdCfg_Charset(m.Charset);
    Target->SetEdCfg_TrimTrailingWhitespace(m.Trim_trailing_whitespace);
    Target->SetEdCfg_InsertFinalNewline(m.Insert_final_newline);
    return 0;
}
