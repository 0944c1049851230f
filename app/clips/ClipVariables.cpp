// The clip variable block: resolution of its definitions and substitution into the body.
#include "ClipVariables.h"
#include "ClipLibrary.h"

#include "platform/DateTime.h"

#include <QDir>
#include <QLocale>

// Turns a stored clip text into the text to insert. PrepareClipInsertion unescapes it, GetMacros
// cuts the leading "%%" block off and replaces each definition it recognises with a value, and
// InputVariables puts those values into the body. The variable list is the state they share: a
// value starts as its definition, such as "@d[yyyy]", and is overwritten in place. Clipboard,
// editor, clock and dialogs are reached through IClipVariableSource, whose default folder is the
// home directory. Definitions are told apart by prefix, so longer tokens must be tested before
// shorter ones.
QString IClipVariableSource::DefaultFolder() const { return QDir::homePath(); }

namespace ClipVars {

namespace {

// The comparison is case-sensitive, so "@D" is not a date definition.
bool Starts(const QString& D, const char* Token) { return D.startsWith(QLatin1String(Token)); }

// The pattern and the offset of a date or time definition. Offset empty when there is none.
void SplitPatternOffset(const QString& D, QString& Pattern, QString& Offset) {
    Pattern.clear();
    Offset.clear();
    // Without brackets both parts stay empty, and the callers then use the locale's format and the
    // unshifted time.
    if (!D.contains(u'[') && !D.contains(u'{')) return;
    // Drops the two-letter token with its opening bracket and the closing bracket at the end:
    // "@d[yyyy]{1d}" becomes "yyyy]{1d".
    const QString rest = D.mid(3, std::max<qsizetype>(0, D.size() - 4));
    if (D.contains(u'{')) {
        const int brace = int(rest.indexOf(u'{'));
        // In "@d{1d}" the cut above already took the "{", so no brace is found and the whole rest,
        // "1d", is the offset. In "yyyy]{1d" the brace is at 5, which gives offset "1d" and
        // pattern "yyyy".
        Offset = brace < 0 ? rest : rest.mid(brace + 1);
        // Before the "]" that precedes the "{".
        Pattern = brace < 1 ? QString() : rest.left(brace - 1);
    } else {
        Pattern = rest;
    }
}

QDateTime Shift(const QDateTime& At, const QString& Offset) {
    if (Offset.isEmpty()) return At;
    // The last character is the unit and what precedes it a signed number: "-2h" goes back two
    // hours. A number that does not parse counts as 0, and an unknown unit leaves the time as it
    // is.
    const QChar unit = Offset.back();
    bool ok = false;
    int n = Offset.left(Offset.size() - 1).toInt(&ok);
    if (!ok) n = 0;
    switch (unit.unicode()) {
    case 'd': return At.addDays(n);
    case 'h': return At.addSecs(qint64(n) * 3600);
    // 'n' stands for minutes because 'm' is taken by months.
    case 'n': return At.addSecs(qint64(n) * 60);
    case 's': return At.addSecs(n);
    // addMonths keeps to the month's last day where needed: 31 January plus "1m" is the last day
    // of February.
    case 'm': return At.addMonths(n);
    case 'y': return At.addMonths(n * 12);
    default: return At;
    }
}

// The default and prompt of "@i" (the default is empty without brackets; HasDefault says whether one was set).
void ParseInput(const QString& D, QString& Default, QString& PromptText, bool& HasDefault) {
    HasDefault = false;
    Default.clear();
    if (D.size() <= 3) {
        PromptText = D;
        return;
    }
    if (D[2] == u'[') {
        HasDefault = true;
        const int close = int(D.indexOf(u']'));
        Default = close < 0 ? D.mid(3) : D.mid(3, close - 3);
        // Skips the "]" and one separator: "@i[abc] Name" has its "]" at 6, so the default is
        // "abc" and the prompt "Name".
        PromptText = close >= 0 && D.size() > close + 3 ? D.mid(close + 2) : D;
    } else {
        PromptText = D.mid(3);
    }
}

// "@fi[a/b] Pick" gives "a/b"; a missing "]" takes the rest of the definition, and no bracket at
// all takes the source's default folder.
QString InitialPath(const QString& D, IClipVariableSource& Source) {
    if (D.size() > 4 && D[3] == u'[') {
        const int close = int(D.indexOf(u']'));
        return close < 0 ? D.mid(4) : D.mid(4, close - 4);
    }
    return Source.DefaultFolder();
}

QString LabelAfter(const QString& D, int TokenLength) { return D.mid(TokenLength).trimmed(); }

// Each call uses up one number: with Counter at 1, "@tab Name" gives "{#1 Name}" and a following
// "@tab" gives "{#2}".
QString TabStop(const QString& D, int& Counter) {
    const QString n = QString::number(Counter++);
    if (D.size() > 5 && D[4] == u' ') return QStringLiteral("{#") + n + u' ' + D.mid(5) + u'}';
    return QStringLiteral("{#") + n + u'}';
}

// The name is compared with its marks, as it stands in front of the "=" in the block. With
// duplicate names the first definition wins.
int FindVariable(const TClipVariables& Vars, const QString& Name) {
    for (int i = 0; i < Vars.size(); ++i)
        if (Vars[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The folder (with its separator), the file name and the extension (with its dot) of a path.
QString PathPart(const QString& Value, QChar Part) {
    // Accepts both separators. "a/b.txt" gives "a/" for d, "b.txt" for f and ".txt" for e; without
    // a separator sep is -1, so the folder is empty and the whole value is the name.
    const int sep = int(std::max(Value.lastIndexOf(u'/'), Value.lastIndexOf(u'\\')));
    if (Part == u'd') return Value.left(sep + 1);
    const QString name = Value.mid(sep + 1);
    if (Part == u'f') return name;
    const int dot = int(name.lastIndexOf(u'.'));
    return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

QString DateValue(const QString& D, const QDateTime& Now) {
    QString pattern, offset;
    SplitPatternOffset(D, pattern, offset);
    const QDateTime at = Shift(Now, offset);
    if (pattern.isEmpty()) return QLocale().toString(at.date(), QLocale::ShortFormat);
    return DateTimeUtil::FormatDateTime(pattern, at);
}

// An offset works as for dates: "@t{30n}" at 10:15 gives 10:45.
QString TimeValue(const QString& D, const QDateTime& Now) {
    QString pattern, offset;
    SplitPatternOffset(D, pattern, offset);
    // The time of day alone: a shift past midnight only changes the hidden date part.
    const QDateTime at = Shift(QDateTime(QDate(1899, 12, 30), Now.time()), offset);
    if (pattern.isEmpty()) return QLocale().toString(at.time(), QLocale::LongFormat);
    return DateTimeUtil::FormatDateTime(pattern, at);
}

bool IsPrompting(const QString& D) {
    if (Starts(D, "@i") || Starts(D, "@l")) return true;
    // "@csel" and "@clbrd" share the prefix of the colour definition but are filled without
    // asking.
    if (Starts(D, "@c") && !Starts(D, "@csel") && !Starts(D, "@clbrd")) return true;
    // A plain "@f" is left out, because it takes the document's path.
    return Starts(D, "@fn") || Starts(D, "@fi") || Starts(D, "@fo");
}

// "@l[a|b|c] Pick" gives the items a, b, c and the prompt "Pick". Without brackets the text after
// the token serves as both list and prompt.
void ParseList(const QString& D, QStringList& Items, QString& PromptText) {
    QString list;
    if (D.size() > 3 && D[2] == u'[') {
        const int close = int(D.indexOf(u']'));
        list = close < 0 ? D.mid(3) : D.mid(3, close - 3);
        PromptText = close >= 0 && D.size() > close + 3 ? D.mid(close + 2) : D;
    } else {
        list = D.mid(3);
        PromptText = list;
    }
    // Splitting an empty string would give one empty item, so that case is handled apart.
    Items = list.isEmpty() ? QStringList() : list.split(u'|');
}

// Expects "%%", CR LF, the definition lines, "%%", CR LF and then the body. On false neither S nor
// Variables has changed; on true the definitions are appended to what Variables already held.
bool SplitBlock(QString& S, TClipVariables& Variables) {
    if (!S.startsWith(QLatin1String("%%"))) return false;
    const int close = int(S.indexOf(QLatin1String("%%"), 2));
    if (close < 0) return false;
    // Starts behind the first "%%" and its line break. For "%%\r\n%a%=1\r\n%%\r\nHi" close is 11:
    // the block is the 7 characters from 4, and the body starts at 15 with "Hi". The max covers a
    // closing mark that follows at once.
    const QString block = S.mid(4, std::max(0, close - 4));
    for (const QString& line : block.split(QStringLiteral("\r\n"))) {
        const int eq = int(line.indexOf(u'='));
        // Skips lines without a name, among them the empty one left by the last line break. Only
        // the first "=" divides, so a value may contain more of them.
        if (eq <= 0) continue;
        Variables.append({line.left(eq), line.mid(eq + 1)});
    }
    S = S.mid(close + 4);
    return true;
}

// Fills the definitions that need no input directly and returns rows for the rest. A row finds its
// variable again through Index, so Vars must not be reordered before ApplyGridRows.
QList<TClipGridRow> BuildGridRows(TClipVariables& Vars, IClipVariableSource& Source, int& TabCounter) {
    QList<TClipGridRow> rows;
    for (int i = 0; i < Vars.size(); ++i) {
        QString& v = Vars[i].Value;
        // A copy, because v is overwritten below while the definition is still being read.
        const QString d = v;
        TClipGridRow row;
        row.Index = i;
        if (Starts(d, "@clbrd")) {
            v = Source.ClipboardText();
            continue;
        } else if (Starts(d, "@csel")) {
            if (Source.HasEditor()) v = Source.SelectedText();
            continue;
        } else if (Starts(d, "@ln")) {
            if (Source.HasEditor()) v = Source.CaretLineText();
            continue;
        } else if (Starts(d, "@tab")) {
            v = TabStop(d, TabCounter);
            continue;
        } else if (Starts(d, "@d")) {
            v = DateValue(d, Source.Now());
            continue;
        } else if (Starts(d, "@t")) {
            v = TimeValue(d, Source.Now());
            continue;
        } else if (Starts(d, "@i")) {
            row.Kind = QStringLiteral("edit");
            if (d.size() > 3 && d[2] == u'[') {
                QString def, prompt;
                bool has = false;
                ParseInput(d, def, prompt, has);
                const int close = int(d.indexOf(u']'));
                row.Label = close >= 0 ? d.mid(close + 2) : QString();
                row.Value = def;
            } else {
                row.Label = d.mid(3);
            }
        } else if (Starts(d, "@l")) {
            row.Kind = QStringLiteral("list");
            QStringList items;
            QString prompt;
            ParseList(d, items, prompt);
            const int close = int(d.indexOf(u']'));
            row.Label = d.size() > 3 && d[2] == u'[' && close >= 0 ? d.mid(close + 2) : QString();
            // value(0) gives an empty string when the list has no items.
            row.Value = items.value(0);
        } else if (Starts(d, "@c")) {
            row.Kind = QStringLiteral("color");
            row.Label = LabelAfter(d, 2);
            row.Value = QStringLiteral("#FFFFFF");
            v.clear();
        } else if (Starts(d, "@fn")) {
            row.Kind = QStringLiteral("font");
            row.Label = LabelAfter(d, 3);
            row.Value = QStringLiteral("Tahoma");
            v.clear();
        } else if (Starts(d, "@fi") || Starts(d, "@fo")) {
            row.Kind = Starts(d, "@fi") ? QStringLiteral("file") : QStringLiteral("folder");
            row.Value = InitialPath(d, Source);
            const int close = int(d.indexOf(u']'));
            row.Label = d.size() > 4 && d[3] == u'[' && close >= 0 ? d.mid(close + 1).trimmed() : LabelAfter(d, 3);
            // The variable already gets the initial path here; ApplyGridRows later replaces it
            // with what the row holds.
            v = row.Value;
        } else if (Starts(d, "@f")) {
            row.Kind = QStringLiteral("edit");
            row.Value = Source.DocumentPath();
            row.Label = LabelAfter(d, 2);
            v = row.Value;
        } else {
            continue;  // a constant
        }
        // A definition without label text is shown under its variable's name.
        if (row.Label.isEmpty()) row.Label = Vars[i].Name;
        rows.append(row);
    }
    return rows;
}

// The grid dialog receives the rows for editing, so an index outside Vars is skipped instead of
// trusted.
void ApplyGridRows(const QList<TClipGridRow>& Rows, TClipVariables& Vars) {
    for (const TClipGridRow& r : Rows)
        if (r.Index >= 0 && r.Index < Vars.size()) Vars[r.Index].Value = r.Value;
}

// Returns true once a block was found, even when the user cancelled; the caller has to look at
// Cancel as well. On false S is unchanged.
bool GetMacros(QString& S, TClipVariables& Vars, bool& Cancel, int& Tabs, IClipVariableSource& Source) {
    Cancel = false;
    Tabs = 0;
    if (!SplitBlock(S, Vars)) return false;
    int counter = 1;
    int prompting = 0;
    for (const TClipVariable& v : Vars)
        if (IsPrompting(v.Value)) ++prompting;
    // Two or more prompting definitions share one grid; with fewer, the loop below resolves the
    // variables one at a time in their order.
    if (prompting >= 2) {
        QList<TClipGridRow> rows = BuildGridRows(Vars, Source, counter);
        if (Source.PromptGrid(rows, Vars))
            ApplyGridRows(rows, Vars);
        else
            Cancel = true;
        // The counter starts at 1 and stands one past the last number given out: two tab stops
        // leave it at 3, so Tabs is 2.
        Tabs = counter - 1;
        return true;
    }
    const QString caption = Source.Text(QStringLiteral("Messages"), QStringLiteral("8201"), QStringLiteral("Clip"));
    const QString ask = Source.Text(QStringLiteral("Messages"), QStringLiteral("8202"), QStringLiteral("Please enter a value:"));
    for (TClipVariable& var : Vars) {
        QString& v = var.Value;
        const QString d = v;
        if (Starts(d, "@clbrd")) {
            v = Source.ClipboardText();
        } else if (Starts(d, "@tab")) {
            v = TabStop(d, counter);
        } else if (Starts(d, "@csel")) {
            if (Source.HasEditor()) v = Source.SelectedText();
        } else if (Starts(d, "@ln")) {
            if (Source.HasEditor()) v = Source.CaretLineText();
        } else if (Starts(d, "@i")) {
            QString def, prompt;
            bool has = false;
            ParseInput(d, def, prompt, has);
            // Without a bracketed default the prompt text itself is offered as the initial value.
            QString value = has ? def : prompt;
            if (Source.InputBox(caption, ask + QStringLiteral("\n\n") + prompt + QStringLiteral(" (") + var.Name + u')', value))
                v = value;
            else
                Cancel = true;
        } else if (Starts(d, "@l")) {
            QStringList items;
            QString prompt;
            ParseList(d, items, prompt);
            QString value = items.value(0);
            if (Source.PickFromList(caption, ask + QStringLiteral("  \"") + prompt + u'"', items, value))
                v = value;
            else
                Cancel = true;
        } else if (Starts(d, "@d")) {
            v = DateValue(d, Source.Now());
        } else if (Starts(d, "@t")) {
            v = TimeValue(d, Source.Now());
        } else if (Starts(d, "@c")) {
            // The colour picker opens only with an editor present; otherwise the value becomes
            // empty.
            v = Source.HasEditor() ? Source.PickColor(QStringLiteral("#FFFFFF")) : QString();
        } else if (Starts(d, "@fn")) {
            v = Source.PickFont(QString());
        } else if (Starts(d, "@fi") || Starts(d, "@fo")) {
            QString path = InitialPath(d, Source);
            const bool ok = Starts(d, "@fi") ? Source.PickFile(path) : Source.PickFolder(path);
            if (!ok) Cancel = true;
            v = path;
        } else if (Starts(d, "@f")) {
            v = Source.HasEditor() ? Source.DocumentPath() : QString();
        }
    }
    Tabs = counter - 1;
    return true;
}

// The search runs over S and never over the result, so a token inside an inserted value is not
// expanded again.
QString InputVariables(const QString& S, const TClipVariables& Vars) {
    QString result;
    qsizetype p = 0;
    bool replaced = false;
    for (;;) {
        qsizetype b = S.indexOf(QLatin1String("[["), p), end = -1;
        if (b >= 0) {
            const qsizetype e = S.indexOf(QLatin1String("]]"), b + 2);
            if (e >= 0) end = e + 2;
        } else {
            b = S.indexOf(u'%', p);
            if (b < 0) break;
            const qsizetype e = S.indexOf(u'%', b + 1);
            if (e >= 0) end = e + 1;
        }
        if (end < 0) break;  // a token without its closing mark ends the search
        // The token is looked up with its marks, as the names were stored by SplitBlock.
        const int idx = FindVariable(Vars, S.mid(b, end - b));
        if (idx >= 0) {
            QString value = Vars[idx].Value;
            qsizetype start = b;
            // A "#d", "#f" or "#e" right before the token asks for a part of the path: with
            // "a/b.txt" in %p%, "#f%p%" becomes "b.txt". Moving start back removes the prefix from
            // the output.
            if (b >= 2 && S[b - 2] == u'#' && (S[b - 1] == u'd' || S[b - 1] == u'f' || S[b - 1] == u'e')) {
                value = PathPart(value, S[b - 1]);
                start = b - 2;
            }
            // A prefix that began before p (inside a replaced token) cannot be taken back.
            if (start < p) start = p;
            result += S.mid(p, start - p) + value;
            p = end;
            replaced = true;
        } else {
            // The token's last mark may open the next token.
            result += S.mid(p, end - 1 - p);
            // In "5% of %x%" the first hit is "% of %", which is no variable; "5% of " is copied
            // and the search resumes at the second "%", so "%x%" is still found. This always moves
            // forward, as a token has at least two characters.
            p = end - 1;
        }
    }
    result += S.mid(p);
    return replaced ? result : S;
}

TClipInsertion PrepareClipInsertion(const QString& Stored, IClipVariableSource& Source) {
    TClipInsertion r;
    // Must come before the block is split, because the stored form holds no real line breaks and
    // SplitBlock needs CR LF.
    QString s = Clips::UnescapeClipText(Stored);
    if (s.size() > 2 && s.startsWith(QLatin1String("%%"))) {
        TClipVariables vars;
        // Works on a copy, so s keeps the full text when no complete block is found.
        QString body = s;
        if (GetMacros(body, vars, r.Cancel, r.Tabs, Source)) s = InputVariables(body, vars);
    }
    // A cancelled clip leaves Text empty.
    if (r.Cancel) return r;
    r.Text = s;
    // Searched after the substitution, since inserted values shift the position. The mark stays in
    // the text, "[[sel]]" goes before "%sel%", and with neither SelPos is -1.
    r.SelPos = int(s.indexOf(QLatin1String("[[sel]]")));
    if (r.SelPos < 0) r.SelPos = int(s.indexOf(QLatin1String("%sel%")));
    return r;
}

}  // namespace ClipVars
