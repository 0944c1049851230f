/*
 * Turns stored macro lines into the indented script a user edits, and back again. Both directions
 * go line by line, keep blank and comment lines, and give up with an empty result at the first
 * line that does not parse. A line break in a step's text has three forms: U+0008 in the stored
 * line, CR LF once parsed, and "[CRLF]" in the script. Indentation exists only in the script and
 * is trimmed off on the way back.
 */
#include "app/macros/MacroScript.h"

namespace {

const QString kMarker = QStringLiteral("[CRLF]");

bool IsCondition(int c) { return c >= if_char_equal_to && c <= if_var_lesser_than; }

// CR LF between a and b gives "a"[CRLF]"b"; a text ending in a break ends with the marker, without
// an empty pair of quotes after it.
QString Quoted(const QString& Text)
{
    const QStringList parts = Text.split(QStringLiteral("\r\n"));
    QString out;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) out += u'"' + parts[i] + u'"' + kMarker;
    if (!parts.last().isEmpty()) out += u'"' + parts.last() + u'"';
    return out;
}

QString LeftTrimmed(const QString& S)
{
    qsizetype i = 0;
    while (i < S.size() && S[i].isSpace()) ++i;
    return S.mid(i);
}

QString RightTrimmed(const QString& S)
{
    qsizetype n = S.size();
    while (n > 0 && S[n - 1].isSpace()) --n;
    return S.left(n);
}

// The text of a script line with its markers as U+0008 and the quotes around its parts gone.
QString UnmarkedText(QString Text)
{
    // The outermost quotes are already gone, so a"[CRLF]"b arrives here and becomes a, U+0008, b.
    // Blanks between a quote and the marker are dropped, those inside the quotes stay.
    QString out;
    for (qsizetype at = Text.indexOf(kMarker); at >= 0; at = Text.indexOf(kMarker)) {
        QString before = RightTrimmed(Text.left(at));
        if (before.endsWith(u'"')) before.chop(1);
        out += before + QChar(0x0008);
        Text = LeftTrimmed(Text.mid(at + kMarker.size()));
        if (Text.startsWith(u'"')) Text.remove(0, 1);
    }
    return out + Text;
}

}  // namespace

bool ParseStoredMacroLine(const QString& Line, TMacroCmd& Cmd, int& Count, QString& Text, bool* Bad)
{
    // One reader for the player and the editor: what the editor shows is what plays.
    Count = 0;
    return ParseMacroStoredLine(Line, Cmd, Count, Text, Bad);
}

bool StoredToScript(const QStringList& Stored, QString& Script, int* BadLine)
{
    Script.clear();
    QString indent;
    for (int i = 0; i < Stored.size(); ++i) {
        const QString& line = Stored[i];
        if (line.isEmpty()) {
            Script += QStringLiteral("\r\n");
            continue;
        }
        if (line.startsWith(QStringLiteral("//"))) {
            Script += indent + line + QStringLiteral("\r\n");
            continue;
        }
        TMacroCmd cmd;
        int count = 0;
        QString text;
        bool bad = false;
        if (!ParseStoredMacroLine(line, cmd, count, text, &bad)) {
            if (BadLine) *BadLine = i;
            Script.clear();
            return false;
        }
        // Closing steps step back before they are written and opening ones indent after; else_do
        // does both and so lines up with its condition. Chopping an empty indent does nothing, so
        // a stray end_if does no harm.
        if (cmd == end_loop || cmd == end_if || cmd == else_do) indent.chop(1);
        QString s = indent + MacroCmdName(cmd);
        if (count != 0) s += u'\t' + QString::number(count);
        if (!text.isEmpty()) s += u'\t' + Quoted(text);
        Script += s + QStringLiteral("\r\n");
        if (cmd == loop_x || IsCondition(cmd) || cmd == else_do) indent += u'\t';
    }
    return true;
}

TMacroScriptLine ParseScriptLine(const QString& Line)
{
    // Only "[CRLF]" marks a line break; a "<br>" in a text is text.
    TMacroScriptLine r;
    const qsizetype tab = Line.indexOf(u'\t');
    r.Name = (tab < 0 ? Line : Line.left(tab)).trimmed();
    const QString rest = tab < 0 ? QString() : Line.mid(tab + 1).trimmed();
    r.Code = MacroCmdFromName(r.Name);
    // The text runs from the first quote to a closing one at the end of the line, so quotes in
    // between survive. Text typed without quotes lands in the count and is refused later as no
    // number.
    const qsizetype q = rest.indexOf(u'"');
    if (q >= 0) {
        r.CountText = rest.left(q);
        r.Text = rest.mid(q + 1);
        if (rest.size() - 1 > q && rest.endsWith(u'"')) r.Text.chop(1);
    } else {
        r.CountText = rest;
    }
    r.CountText = r.CountText.trimmed();
    if (r.CountText.isEmpty()) r.CountText = QStringLiteral("0");
    return r;
}

bool ScriptToStored(const QString& Script, QStringList& Stored, int* BadLine)
{
    Stored.clear();
    QString s = Script;
    // CR LF goes first, otherwise each pair would become two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = s.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || t.startsWith(QStringLiteral("//"))) {
            Stored << t;
            continue;
        }
        const TMacroScriptLine p = ParseScriptLine(t);
        QString line;
        TMacroCmd cmd;
        int count = 0;
        QString text;
        bool ok = !t.startsWith(u'/') && p.Code >= 0;
        if (ok) {
            line = QString::number(p.Code) + u' ' + p.CountText + u' ' + UnmarkedText(p.Text);
            // The stored line must read back as this step, or the player would refuse the file.
            bool number = false;
            const int typed = p.CountText.toInt(&number);
            // The order matters: cmd has no value until the parser has succeeded.
            ok = number && ParseMacroStoredLine(line, cmd, count, text) && int(cmd) == p.Code && count == typed;
        }
        if (!ok) {
            if (BadLine) *BadLine = i;
            Stored.clear();
            return false;
        }
        Stored << line;
    }
    // A script ending in a line break splits into one extra empty line; only that one is dropped,
    // so further blank lines at the end are kept.
    if (!Stored.isEmpty() && Stored.last().isEmpty()) Stored.removeLast();
    return true;
}
