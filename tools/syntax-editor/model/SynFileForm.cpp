#include "tools/syntax-editor/model/SynFileForm.h"

#include "platform/AnsiCodePage.h"
#include "platform/IniText.h"
#include "platform/WideChars.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringDecoder>

#include <vector>

namespace SynFile {

namespace {

QString textOf(const QByteArray& Bytes, TReader Reader, TForm::TKind& Kind) {
    const bool companion = Reader == TReader::Companion;
    if (Bytes.startsWith("\xFF\xFE")) {
        Kind = TForm::Utf16LE;
        if (companion) return IniText::Decode(1200, Bytes.mid(2));
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(Bytes.mid(2));
    }
    if (Bytes.startsWith("\xFE\xFF")) {
        Kind = TForm::Utf16BE;
        if (companion) return IniText::Decode(1201, Bytes.mid(2));
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(Bytes.mid(2));
    }
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        Kind = TForm::Utf8Bom;
        return companion ? IniText::Decode(65001, Bytes.mid(3)) : QString::fromUtf8(Bytes.mid(3));
    }
    if (companion) {
        Kind = TForm::Ansi;
        return IniText::Decode(0, Bytes);
    }
    QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = d(Bytes);
    Kind = TForm::Utf8;
    if (d.hasError()) {
        Kind = TForm::Ansi;
        text = AnsiCodePage::ToUnicode(Bytes);
    }
    return text;
}

QString fold(const QString& S) {
    QString k = S;
    for (QChar& c : k) c = QChar(WideChars::AsciiLower(c.unicode()));
    return k;
}

bool isHeader(const QString& L) { return L.size() >= 2 && L.front() == u'[' && L.back() == u']'; }
// A line the INI reading keeps: not empty, no comment.
bool isContent(const QString& L) { return !L.isEmpty() && L.front() != u';'; }
QString nameOf(const QString& Header) {
    return fold(IniText::TrimControls(QStringView(Header).mid(1, Header.size() - 2)));
}
// What the INI reading keeps of a content line: the name before "=" trimmed.
QString normal(const QString& L) {
    const qsizetype eq = L.indexOf(u'=');
    return eq < 0 ? L : L.left(eq).trimmed() + u'=' + L.mid(eq + 1);
}
// A normal line's key for matching: its folded name, or the whole line when it has no "=".
QString keyOf(const QString& L) {
    const qsizetype eq = L.indexOf(u'=');
    return eq < 0 ? QStringLiteral("\x01") + L : fold(L.left(eq));
}
// A document line as the document writes it: one that would read as a comment or a header gets a blank in front.
QString written(const QString& L) {
    return !L.isEmpty() && (L.front() == u';' || isHeader(L)) ? u' ' + L : L;
}

struct TDocSection {
    QString Header;
    QStringList Lines;
};

// The sections of document lines (header, its lines, one empty line), by name and occurrence.
QHash<QString, TDocSection> docSections(const QStringList& Lines, QStringList& Order) {
    QHash<QString, TDocSection> out;
    QHash<QString, int> seen;
    TDocSection* current = nullptr;
    for (const QString& l : Lines) {
        if (isHeader(l)) {
            const QString name = nameOf(l);
            const QString id = name + u'#' + QString::number(seen[name]++);
            Order << id;
            current = &out[id];
            current->Header = l;
        } else if (current) {
            current->Lines << l;
        }
    }
    for (TDocSection& s : out)
        if (!s.Lines.isEmpty() && s.Lines.last().isEmpty()) s.Lines.removeLast();
    return out;
}

struct TFileSection {
    QString Id;
    qsizetype Header = 0, End = 0;
    QList<qsizetype> Content;  // the file's indices of the lines the reading keeps
};

QList<TFileSection> fileSections(const QStringList& File) {
    QList<TFileSection> out;
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < File.size(); ++i) {
        if (isHeader(File[i])) {
            if (!out.isEmpty()) out.last().End = i;
            const QString name = nameOf(File[i]);
            TFileSection s;
            s.Id = name + u'#' + QString::number(seen[name]++);
            s.Header = i;
            out << s;
        } else if (!out.isEmpty() && isContent(File[i])) {
            out.last().Content << i;
        }
    }
    if (!out.isEmpty()) out.last().End = File.size();
    return out;
}

// The pairs (x, y) of a longest common subsequence of X and Y, in order. Equal ends are matched first, so that a
// change in a long section costs the size of the changed middle.
QList<QPair<int, int>> commonLines(const QStringList& X, const QStringList& Y) {
    QList<QPair<int, int>> pairs;
    int nx = int(X.size()), ny = int(Y.size());
    int pre = 0;
    while (pre < nx && pre < ny && X[pre] == Y[pre]) {
        pairs.append({pre, pre});
        ++pre;
    }
    int post = 0;
    while (post < nx - pre && post < ny - pre && X[nx - 1 - post] == Y[ny - 1 - post]) ++post;
    const int mx = nx - pre - post, my = ny - pre - post;
    // A middle too large for the table is taken as changed whole.
    if (mx > 0 && my > 0 && qint64(mx) * my <= 4'000'000) {
        std::vector<std::vector<int>> len(size_t(mx) + 1, std::vector<int>(size_t(my) + 1, 0));
        for (int i = mx - 1; i >= 0; --i)
            for (int j = my - 1; j >= 0; --j)
                len[i][j] = X[pre + i] == Y[pre + j] ? len[i + 1][j + 1] + 1 : std::max(len[i + 1][j], len[i][j + 1]);
        int i = 0, j = 0;
        while (i < mx && j < my) {
            if (X[pre + i] == Y[pre + j]) {
                pairs.append({pre + i, pre + j});
                ++i;
                ++j;
            } else if (len[i + 1][j] >= len[i][j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    for (int k = post; k > 0; --k) pairs.append({nx - k, ny - k});
    return pairs;
}

bool uniqueKeys(const QStringList& Lines, QHash<QString, QString>* Map = nullptr) {
    QHash<QString, QString> m;
    for (const QString& l : Lines) {
        const QString k = keyOf(l);
        if (m.contains(k)) return false;
        m.insert(k, l);
    }
    if (Map) *Map = m;
    return true;
}

// The lines of one changed section (its header to the next header), with the lines Before to After changed.
QStringList patchSection(const QStringList& File, const TFileSection& S, const QStringList& Before,
                         const QStringList& After) {
    QStringList F;
    for (qsizetype i : S.Content) F << normal(File[i]);
    const int n = int(F.size());
    std::vector<bool> keep(size_t(n), false);
    QMap<int, QStringList> insertAfter;  // after the content line of that number, -1: after the header
    QHash<QString, QString> f, b, a;
    // The reading rewrote the section (the option rows in their order, defaults filled in), but every line the
    // file holds stands in Before as it is: by key, a changed key in its line's place, a new or newly set one at
    // the end. Otherwise (the file's lines as Before has them, or ones the reading changed, like renumbered
    // entries) line by line: the section becomes After, the lines it shares with the file kept in their places.
    bool byKey = F != Before && uniqueKeys(F, &f) && uniqueKeys(Before, &b) && uniqueKeys(After, &a);
    for (int j = 0; byKey && j < n; ++j) {
        const auto was = b.constFind(keyOf(F[j]));
        byKey = was != b.constEnd() && *was == F[j];
    }
    if (byKey) {
        for (int j = 0; j < n; ++j) {
            const QString k = keyOf(F[j]);
            const auto now = a.constFind(k);
            if (now == a.constEnd()) continue;  // gone
            const auto was = b.constFind(k);
            if (was != b.constEnd() && *was == *now) keep[size_t(j)] = true;
            else insertAfter[j] << *now;
        }
        for (const QString& l : After) {
            const QString k = keyOf(l);
            if (f.contains(k)) continue;
            const auto was = b.constFind(k);
            if (was == b.constEnd() || *was != l) insertAfter[n - 1] << l;
        }
    } else {
        int lastX = -1, lastY = -1;
        auto flush = [&](int x, int y) {  // After's lines before y go after the file line before x
            for (int k = lastY + 1; k < y; ++k) insertAfter[x - 1] << After[k];
        };
        for (const auto& [x, y] : commonLines(F, After)) {
            flush(x, y);
            keep[size_t(x)] = true;
            lastX = x;
            lastY = y;
        }
        flush(n, int(After.size()));
        (void)lastX;
    }
    QStringList out{File[S.Header]};
    for (const QString& l : insertAfter.value(-1)) out << written(l);
    int j = 0;
    for (qsizetype i = S.Header + 1; i < S.End; ++i) {
        if (j < n && S.Content[j] == i) {
            if (keep[size_t(j)]) out << File[i];
            for (const QString& l : insertAfter.value(j)) out << written(l);
            ++j;
        } else {
            out << File[i];
        }
    }
    return out;
}

}  // namespace

QStringList LinesOf(const QByteArray& Bytes, TReader Reader, TForm* Form) {
    TForm form;
    form.Reader = Reader;
    const QString text = textOf(Bytes, Reader, form.Kind);
    const qsizetype lf = text.indexOf(u'\n'), cr = text.indexOf(u'\r');
    if (lf >= 0 && (cr < 0 || cr > lf)) form.Break = QStringLiteral("\n");
    else if (cr >= 0 && (lf < 0 || lf != cr + 1)) form.Break = QStringLiteral("\r");
    form.FinalBreak = text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r');
    if (Form) *Form = form;
    return IniText::SplitLines(text);
}

QByteArray BytesOf(const TForm& Form, const QStringList& Lines) {
    const QString text = Lines.isEmpty() ? QString() : Lines.join(Form.Break) + (Form.FinalBreak ? Form.Break : QString());
    const bool companion = Form.Reader == TReader::Companion;
    switch (Form.Kind) {
    case TForm::Utf16LE: return QByteArray("\xFF\xFE", 2) + IniText::Encode(1200, text);
    case TForm::Utf16BE: return QByteArray("\xFE\xFF", 2) + IniText::Encode(1201, text);
    case TForm::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + (companion ? IniText::Encode(65001, text) : text.toUtf8());
    case TForm::Utf8: return text.toUtf8();
    case TForm::Ansi: return companion ? IniText::Encode(0, text) : AnsiCodePage::FromUnicode(text);
    }
    return text.toUtf8();
}

QStringList Patched(const QStringList& File, const QStringList& Before, const QStringList& After,
                    const QString& HeaderBefore, const QString& HeaderAfter) {
    QStringList beforeOrder, afterOrder;
    const QHash<QString, TDocSection> b = docSections(Before, beforeOrder), a = docSections(After, afterOrder);
    const QList<TFileSection> sections = fileSections(File);
    QHash<qsizetype, QStringList> replaceAt;  // a section's header line -> its new lines up to the next header
    QHash<qsizetype, qsizetype> endOf;
    QSet<QString> inFile;
    for (const TFileSection& s : sections) {
        inFile.insert(s.Id);
        endOf.insert(s.Header, s.End);
        const auto was = b.constFind(s.Id);
        if (was == b.constEnd()) continue;  // the documents never held it as read: it stays
        const auto now = a.constFind(s.Id);
        if (now == a.constEnd()) {
            // Dropped: its header and lines go, its comments and blank lines stay.
            QStringList rest;
            for (qsizetype i = s.Header + 1; i < s.End; ++i)
                if (!isContent(File[i])) rest << File[i];
            replaceAt.insert(s.Header, rest);
            continue;
        }
        if (was->Lines != now->Lines) replaceAt.insert(s.Header, patchSection(File, s, was->Lines, now->Lines));
    }
    QStringList out;
    const bool headerChanged = HeaderAfter != HeaderBefore;
    const bool hasHeader = !File.isEmpty() && File[0].startsWith(QLatin1String(";{"));
    if (headerChanged && !hasHeader) out << HeaderAfter;
    for (qsizetype i = 0; i < File.size(); ++i) {
        if (i == 0 && hasHeader) {
            out << (headerChanged ? HeaderAfter : File[0]);
            continue;
        }
        const auto it = replaceAt.constFind(i);
        if (it == replaceAt.constEnd()) {
            out << File[i];
            continue;
        }
        out << *it;
        i = endOf.value(i) - 1;
    }
    // Sections the pages made (or changed, where the file has none) go at the end.
    for (const QString& id : afterOrder) {
        if (inFile.contains(id)) continue;
        const TDocSection& s = a[id];
        const auto was = b.constFind(id);
        if (was != b.constEnd() && was->Lines == s.Lines) continue;  // the reading makes it as it is
        if (!out.isEmpty() && !out.last().isEmpty()) out << QString();
        out << s.Header;
        for (const QString& l : s.Lines) out << written(l);
    }
    return out;
}

bool SameDocument(const QStringList& A, const QStringList& B) {
    QStringList orderA, orderB;
    const QHash<QString, TDocSection> a = docSections(A, orderA), b = docSections(B, orderB);
    if (a.size() != b.size()) return false;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.constEnd() || other->Lines != it->Lines) return false;
    }
    return true;
}

}  // namespace SynFile
