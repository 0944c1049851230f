/*
 * Turns a tool's parameter text into the arguments for its process and into a quoted line for
 * display. ExtractParamArgs cuts the text with SplitParameters and then runs ExpandPlaceholders on
 * each piece; ExtractParamString takes the same path and joins the pieces with QuoteArgument.
 * Splitting has to come before expanding, or blanks and quotes in inserted text would cut
 * arguments. SplitParameters and QuoteArgument share one set of quoting rules and have to change
 * together.
 */
#include "ToolParams.h"

#include <QFileInfo>
#include <QProcess>

namespace Tools {

// The top four bits are folded back into bits 4 to 7 and cleared, so the result stays below 2^28.
// "ab" gives 0x61, then 0x610 + 0x62 = 0x672; an empty text gives 0.
quint32 ElfHash(const QString& Text) {
    quint32 h = 0;
    for (QChar c : Text) {
        h = (h << 4) + c.unicode();
        const quint32 g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= 0x0FFFFFFFu;
    }
    return h;
}

QString FileDirOf(const QString& Path) {
    if (Path.isEmpty()) return {};
    const int i = Path.lastIndexOf(QLatin1Char('/'));
    if (i < 0) return {};
    if (i == 0) return QStringLiteral("/");
    return Path.left(i);
}

namespace {

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is the name.
QString FileNameOf(const QString& Path) { return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1); }

void ReplaceAll(QString& s, const QString& Key, const QString& Value) {
    // Left to right, the inserted text not scanned again by this key.
    int from = 0;
    while ((from = s.indexOf(Key, from, Qt::CaseSensitive)) >= 0) {
        s.replace(from, Key.size(), Value);
        // Stepping over the value also ends the loop when the value contains the key.
        from += Value.size();
    }
}

}  // namespace

// The keys run one after another over the same text, so text put in by one is still searched for
// the later ones; moving a line here can change results.
QString ExpandPlaceholders(const QString& Text, const TParamSources& Src) {
    QString r = Text;
    if (Src.FileManager) {
        // With no entry selected the placeholder stays in the text as written, unlike the document
        // keys below, which become empty.
        if (!Src.FCFileLeft.isEmpty()) ReplaceAll(r, QStringLiteral("[FCFileLeft]"), Src.FCFileLeft);
        if (!Src.FCFileRight.isEmpty()) ReplaceAll(r, QStringLiteral("[FCFileRight]"), Src.FCFileRight);
    }
    const QString prompt = QStringLiteral("[Prompt]");
    // Asks once per occurrence. Without a Prompt function the placeholder is replaced by nothing,
    // which also lets the loop end.
    for (int i; (i = r.indexOf(prompt)) >= 0;) r.replace(i, prompt.size(), Src.Prompt ? Src.Prompt() : QString());

    const QString doc = Src.HasEditor ? Src.DocPath : QString();
    const QString dir = FileDirOf(doc);
    const QString name = FileNameOf(doc);
    // The last dot decides: "a.tar.gz" gives title "a.tar" and extension "gz", ".bashrc" an empty
    // title and "bashrc".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString title = dot >= 0 ? name.left(dot) : name;
    const QString ext = dot >= 0 ? name.mid(dot + 1) : QString();
    QString pathOnly = dir;
    if (pathOnly.startsWith(QLatin1Char('/'))) pathOnly.remove(0, 1);

    ReplaceAll(r, QStringLiteral("[ProjectFileFolder]"), Src.ProjectRoot);
    ReplaceAll(r, QStringLiteral("[ProjectTreePath]"), Src.ProjectTree);
    if (Src.HasEditor) ReplaceAll(r, QStringLiteral("[CurrentDocument]"), Src.Document);
    ReplaceAll(r, QStringLiteral("[FilePath]"), doc);
    ReplaceAll(r, QStringLiteral("[FileDir]"), dir);
    ReplaceAll(r, QStringLiteral("[FileTitle]"), title);
    ReplaceAll(r, QStringLiteral("[FileName]"), name);
    // Word already falls back to the token at the caret, so both keys give the same text.
    ReplaceAll(r, QStringLiteral("[CurrentWord]"), Src.HasEditor ? Src.Word : QString());
    ReplaceAll(r, QStringLiteral("[CurrentSelection]"), Src.HasEditor ? Src.Word : QString());
    ReplaceAll(r, QStringLiteral("[LineNumber]"), Src.HasEditor ? QString::number(Src.Line) : QString());
    ReplaceAll(r, QStringLiteral("[Highlighter]"), Src.HasEditor ? Src.Highlighter : QString());
    // No drive letters here.
    ReplaceAll(r, QStringLiteral("[Drive]"), QString());
    ReplaceAll(r, QStringLiteral("[PathOnly]"), pathOnly);
    ReplaceAll(r, QStringLiteral("[FileExt]"), ext);
    return r;
}

QStringList ExtractParamArgs(const QString& Param, QString& Dir, QString& DocPath, const TParamSources& Src) {
    // Without an editor the caller's DocPath is left as it was.
    if (Src.HasEditor) DocPath = Src.DocPath;
    QStringList args = SplitParameters(Param);
    for (QString& a : args) a = ExpandPlaceholders(a, Src);
    const QString key = QStringLiteral("[CurrentFileDir]");
    // Tested before the replacement removes the key, because the shortening below applies only to
    // a Dir that held it. Other placeholders in Dir are not expanded.
    if (Dir.contains(key)) {
        const QString folder = FileDirOf(Src.HasEditor ? Src.DocPath : QString());
        ReplaceAll(Dir, key, folder);
        const QString doc = Src.HasEditor ? Src.DocPath : QString();
        if (!doc.isEmpty()) {
            // The program starts in the document's folder: its path becomes the bare name.
            const int cut = folder == QLatin1String("/") ? 1 : int(folder.size()) + 1;
            for (QString& a : args) {
                int from = 0;
                while ((from = a.indexOf(doc, from)) >= 0) {
                    a.remove(from, cut);
                    ++from;
                }
            }
        }
    }
    return args;
}

// Cuts a "b c" '' d"""e into four arguments: a, then b c, an empty one, and d"e.
QStringList SplitParameters(const QString& Param) {
    QStringList args;
    QString arg;
    bool started = false;  // an argument is open, also an empty '' one
    int quotes = 0;        // double quotes in a row
    bool inDouble = false;
    for (qsizetype i = 0; i < Param.size(); ++i) {
        const QChar c = Param.at(i);
        if (c == u'"') {
            // As QProcess::splitCommand: three in a row are one literal quote.
            if (++quotes == 3) {
                quotes = 0;
                arg += c;
                started = true;
            }
            continue;
        }
        // A run of double quotes is judged at the next other character, before that character is
        // handled: one switches grouping, two cancel out. So "" alone makes no argument, while ''
        // makes an empty one.
        if (quotes) {
            if (quotes == 1) inDouble = !inDouble;
            quotes = 0;
        }
        if (!inDouble && c == u'\'') {
            const qsizetype close = Param.indexOf(u'\'', i + 1);
            if (close > i) {
                arg += Param.mid(i + 1, close - i - 1);
                started = true;
                i = close;
                continue;
            }
        }
        if (!inDouble && c.isSpace()) {
            if (started || !arg.isEmpty()) args << arg;
            arg.clear();
            started = false;
        } else {
            arg += c;
        }
    }
    if (started || !arg.isEmpty()) args << arg;
    return args;
}

QString QuoteArgument(const QString& Arg) {
    // An empty argument is not plain: it has to be written as '' or it would vanish when split
    // again.
    bool plain = !Arg.isEmpty();
    for (const QChar c : Arg)
        if (c.isSpace() || c == u'"' || c == u'\'') plain = false;
    if (plain) return Arg;
    if (!Arg.contains(u'\'')) return u'\'' + Arg + u'\'';
    QString q = Arg;
    // Single quotes cannot enclose a single quote, so this case uses double ones and triples those
    // inside: it's "x" becomes "it's """x"""".
    q.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    return u'"' + q + u'"';
}

// For display only: the blanks inside arguments are replaced by U+00A0, so splitting this text
// again would not give back the same arguments.
QString ShowArguments(const QStringList& Arguments) {
    QStringList shown;
    for (const QString& a : Arguments) shown << QuoteArgument(a).replace(u' ', QChar(0x00A0));
    return shown.join(u' ');
}

QString ExtractParamString(const QString& Param, QString& Dir, QString& DocPath, const TParamSources& Src) {
    QStringList out;
    for (const QString& a : ExtractParamArgs(Param, Dir, DocPath, Src)) out << QuoteArgument(a);
    return out.join(QLatin1Char(' '));
}

}  // namespace Tools
