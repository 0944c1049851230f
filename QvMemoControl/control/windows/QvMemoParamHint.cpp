// The parameter hint: the signature of the call around the caret in the hint window, the current parameter bold,
// the other forms below; from the definition's [Hints], from signatures given from outside, or from a language
// server's answer (kept per editor).
#include "QvHintWindow.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/ColorMath.h"

#include <QApplication>

namespace {

// The value of a "key=value" hint entry.
QString HintValue(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.mid(eq + 1);
}

// The text with every character between the outermost "[" and its "]" removed (the brackets stay); an unclosed
// "[" keeps what follows it.
QString WithoutBracketContents(const QString& s)
{
    QString out;
    out.reserve(s.size());
    int depth = 0;
    qsizetype open = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'[') {
            if (depth++ == 0) {
                out += c;
                open = out.size();
            }
            continue;
        }
        if (c == u']' && depth > 0) {
            if (--depth == 0) {
                out.truncate(open);
                out += c;
            }
            continue;
        }
        out += c;
    }
    if (depth > 0) return s;   // unclosed: nothing to drop safely
    return out;
}

bool NameStop(QChar c, QChar start, QChar end)
{
    static const QString stops = QStringLiteral("\t ,;:!\"#%&/=+-<>");
    return c == start || c == end || stops.contains(c);
}

// A keyword in front of the name ("void memcpy("): only letters and spaces, ending in a space.
bool KeywordsOnly(QStringView s)
{
    if (s.isEmpty() || s.back() != u' ') return false;
    for (const QChar c : s)
        if (!c.isLetter() && c != u' ') return false;
    return true;
}

}  // namespace

void TQvCustomMemo::ParameterHintKey()
{
    if (FAutoHintParameters == hpNone || FReadOnly || FTextDiffMode) return;
    UpdateParameterHint(false, false);
}

void TQvCustomMemo::ShowSignatureHelp(const QStringList& AList)
{
    const TQvCustomMemoStyles* def = StyleAtCursor();
    if (!def || def->SyntaxName.isEmpty()) return;
    const int row = GetRowFromLine(FCurY);
    if (row < 0 || row > VisibleRowMax()) return;
    // This editor's own list: the definition's hints are shared by every document of the syntax.
    FServerSignatures = AList;
    UpdateParameterHint(false, true);
}

bool TQvCustomMemo::BuildParameterHint(bool fromHintString, bool fromServer)
{
    TQvCustomMemoStyles* def = StyleAtCursor();
    if (!def || def->SyntaxName.isEmpty() || LineCount() == 0 || FCurY < 0 || FCurY >= LineCount()) return false;
    const THintParameter& hp = def->HintParameter;
    const QChar start = hp.HintCharStart, end = hp.HintCharEnd;
    // Only the text left of the caret takes part in the scan; indexing brackets lose their contents.
    const QString line = WithoutBracketContents(LineText(FCurY).left(FCurX));
    int n = 0, blanks = 0;
    qsizetype at = -1;
    for (qsizetype i = line.size() - 1; i >= 0; --i) {
        const QChar c = line[i];
        if (c == start) {
            at = i;
            break;
        }
        if (c == end) return false;   // after a closed call
        if (c == hp.HintCharWriteDelimiter) ++n;
        blanks = c == u' ' ? blanks + 1 : 0;
        if (blanks >= 5) return false;
    }
    if (at < 0) return false;
    qsizetype b = at;
    while (b > 0 && !NameStop(line[b - 1], start, end)) --b;
    const QString name = line.mid(b, at - b).trimmed();
    FHintLeft = int(at);
    if (name.isEmpty()) return false;
    QString K = name + start;
    if (fromServer) K = K.mid(K.lastIndexOf(u'.') + 1);
    QStringList lines;
    if (fromHintString) {
        for (QString v : FHintString.split(QChar(0x00A6), Qt::SkipEmptyParts)) {
            const qsizetype p = v.indexOf(start);
            v = v.mid(p + 1);
            v.chop(1);
            if (!lines.contains(v)) lines << v;
        }
    } else {
        if (K.contains(u'.') && !CompletionShowing()) {
            QString prefix;
            const qsizetype dot = K.indexOf(u'.');
            if (GuessObjectType(K, prefix, def->SyntaxName, -1)) K = prefix + K.mid(dot + 1);
        }
        const QStringList& source = fromServer ? FServerSignatures : hp.Parameters;
        for (const QString& entry : source) {
            QString v = fromServer ? entry : HintValue(entry);
            qsizetype p = v.indexOf(K, 0, Qt::CaseInsensitive);
            if (p > 0 && KeywordsOnly(QStringView(v).left(p))) {
                v = v.mid(p);
                p = 0;
            }
            if (p == 0) {
                v = v.mid(v.indexOf(start) + 1);
                v.chop(1);
                if (const qsizetype s = v.lastIndexOf(QChar(0x00A6)); s >= 0) v.truncate(s);
                if (const qsizetype e = v.lastIndexOf(end); e >= 0) v.truncate(e);
                lines << v;
            } else if (fromServer) {
                const qsizetype a = v.indexOf(u'('), z = v.lastIndexOf(u')');
                if (a >= 0 && z > a) lines << v.mid(a + 1, z - a - 1);
            }
        }
    }
    if (lines.isEmpty()) return false;
    // The form with the most parameters goes first; maxIndex names the longest line after that move.
    int most = -1, mostCount = 0, longest = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int c = int(lines[i].count(u','));
        if (c > mostCount) {
            mostCount = c;
            most = i;
        }
        if (lines[i].size() > lines[longest].size()) longest = i;
    }
    if (most > 0) {
        lines.move(most, 0);
        longest = longest == most ? 0 : longest < most ? longest + 1 : longest;
    }
    const QString first = lines[0];
    if (first.isEmpty()) return false;
    // Cut the first form around parameter n.
    auto isSep = [&](QChar c) { return c == hp.HintCharWriteDelimiter || c == hp.HintCharDelimiter; };
    qsizetype i = 0;
    int seps = 0;
    while (seps < n && i < first.size()) {
        if (isSep(first[i])) ++seps;
        ++i;
    }
    TQvHintWindow* w = FHintForm;
    if (seps < n) {
        w->part1 = first;
        w->part2.clear();
        w->part3.clear();
        w->Active = 4;
    } else {
        qsizetype j = i;
        while (j < first.size() && !isSep(first[j])) ++j;
        if (j < first.size()) ++j;
        w->part1 = first.left(i);
        w->part2 = first.mid(i, j - i);
        w->part3 = first.mid(j);
        w->Active = w->part2.isEmpty() ? 1 : 2;
    }
    w->list = lines;
    w->maxIndex = longest;
    return true;
}

void TQvCustomMemo::UpdateParameterHint(bool fromHintString, bool fromServer)
{
    if (!FEnableParamHint || FClosing || !FHintForm) return;
    TQvCustomMemoStyles* def = StyleAtCursor();
    if (!def || def->SyntaxName.isEmpty() || def->SyntaxName == QLatin1String("Html")) return;
    const int row = GetRowFromLine(FCurY);
    if (row < 0 || row > VisibleRowMax()) return;
    if (!fromServer && OnLSPSignatureHint) {
        bool sent = false;
        OnLSPSignatureHint(this, sent);
        if (sent) return;   // the answer comes through ShowSignatureHelp
    }
    if (def->HintParameter.Parameters.isEmpty()) def->LoadHintList();
    if (!BuildParameterHint(!FHintString.isEmpty() || fromHintString, fromServer)) {
        HideHint();
        FAllowAutoHint = false;
        FHintLeft = -1;
        FHintString.clear();
        return;
    }
    TQvHintWindow* w = FHintForm;
    const int size = std::max(8, QApplication::font().pointSize());
    if (w->font().family() != FFont.family() || w->font().pointSize() != size) {
        QFont f(FFont.family(), size);
        f.setStyleStrategy(FFont.styleStrategy());
        w->setFont(f);
    }
    const int lines = int(w->list.size());
    const int h = lines * (w->TextHeight() + 4) + 1;
    int width = 0;
    switch (w->Active) {
    case 0: width = w->TextWidth(w->part1 + w->part2 + w->part3); break;
    case 1: width = w->TextWidth(w->part1, true) + w->TextWidth(w->part2 + w->part3); break;
    case 2: width = w->TextWidth(w->part1) + w->TextWidth(w->part2, true) + w->TextWidth(w->part3); break;
    case 3: width = w->TextWidth(w->part1 + w->part2) + w->TextWidth(w->part3, true); break;
    default: break;
    }
    if (w->maxIndex < 0 || w->maxIndex >= lines) return;
    // The pieces are drawn 2 pixels apart; the bold piece of the first line counts in bold.
    width = std::max(width + 4, w->TextWidth(w->list[w->maxIndex], w->Active == 0)) + 10;
    w->resize(width, h);
    // Colours: the definition's hint colours, else mixed from its text, background and selection colours.
    const bool own = def->TextColor != def->TextColorBK;
    const TColor text = own ? def->TextColor : TColor(clWindowText);
    const TColor bk = own ? def->TextColorBK : FBkColor;
    const TColor sel = own && def->SelBkColor != def->TextColorBK ? def->SelBkColor : TColor(clHighlight);
    auto pick = [](TColor c, TColor fallback) { return c != clNone ? c : fallback; };
    w->FColorHeaderBk = pick(def->Hint1ColorBk, BlendColorsPercent(ResolvedColor(sel), ResolvedColor(bk), 30));
    w->FColorHeaderText = pick(def->Hint1Color, BlendColorsPercent(ResolvedColor(text), ResolvedColor(sel), 50));
    w->FColorBodyBk = pick(def->Hint2ColorBk, ResolvedColor(bk));
    w->FColorBodyText = pick(def->Hint2Color, ResolvedColor(text));
    // Anchored at the call's start character, above the caret row (below with ShowParamHintBelow).
    if (FHintLeft == -1) FHintLeft = FCurX;
    const QRect area = EditorRect(true, -1);
    const int lh = FCellSize.H;
    const QString shown = DisplayText(FCurY);
    const int x = area.left() + FMetrics.TrailingX(shown, std::min<int>(FHintLeft, int(shown.size()))) -
                  FLeftCol * FCellSize.W;
    const int y = FShowParamHintBelow ? area.top() + (row + 1) * lh : area.top() + row * lh - h;
    w->move(mapToGlobal(QPoint(x, y)));
    FAllowAutoHint = true;
    FHintShowing = true;
    if (!w->isVisible()) w->show();
    w->update();
    if (HasDebugWrite())
        DebugWrite(QStringLiteral("UpdateParameterHint() - Shown: %1[%2]%3 | Active=%4")
                       .arg(w->part1, w->part2, w->part3)
                       .arg(w->Active),
                   false);
    if (!hasFocus() && isVisible() && isActiveWindow()) setFocus();
    FHintShowing = false;
}
