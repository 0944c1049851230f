// Help insight: what the code under the mouse, or the entry selected in the completion list, means, in the hint
// window. Sources: the definition's [Hints] (text, prefix, member and signature entries), the HTML and CSS custom
// data, a language-server item's details, an Emmet preview, the word-in-document note and an image preview.
#include "ImageHint.h"
#include "QvHintWindow.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/ColorMath.h"

#include <QScreen>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRegularExpression>

namespace {

// Splits a [Hints] entry in two: the part left of this character is the head (name or signature),
// the part right of it the explanation.
constexpr QChar kBar(0x00A6);

// Cuts the lines from the second on at each backslash-n pair; answers the index of the first piece made after a
// break (-1 none).
int SplitAtBackslashN(QStringList& list)
{
    int codeStart = -1;
    for (int i = 1; i < list.size(); ++i) {
        const qsizetype p = list[i].indexOf(QLatin1String("\\n"));
        if (p < 0) continue;
        // The tail is copied out before the truncation below, which would lose it.
        list.insert(i + 1, list[i].mid(p + 2));
        list[i].truncate(p);
        if (codeStart < 0) codeStart = i + 1;
    }
    return codeStart;
}

// Wraps line i to maxW pixels, breaking after the last tab, space, comma, "|" or U+00A0 that fits.
int WrapLine(QStringList& list, int i, int maxW, const QFontMetrics& fm)
{
    // Answers how many lines were inserted, so that callers can skip the pieces and shift any
    // index that points below line i.
    int added = 0;
    // A maxW of 20 or less turns wrapping off, so a very narrow window does not produce a line for
    // nearly every character.
    while (i < list.size() && maxW > 20 && fm.horizontalAdvance(list[i]) > maxW) {
        const QString s = list[i];
        qsizetype fit = 0;
        while (fit < s.size() && fm.horizontalAdvance(s.left(fit + 1)) <= maxW) ++fit;
        // The break character stays at the end of the upper piece: for "ab, cd" with five
        // characters fitting, the blank at index 3 gives cut = 4, hence "ab, " and "cd".
        qsizetype cut = -1;
        for (qsizetype k = fit - 1; k > 0; --k) {
            const QChar c = s[k];
            if (c == u'\t' || c == u' ' || c == u',' || c == u'|' || c == QChar(0x00A0)) {
                cut = k + 1;
                break;
            }
        }
        // Without a break character the line is cut hard where it stops fitting. At least one
        // character is taken, else the loop would insert empty pieces for ever.
        if (cut <= 0) cut = std::max<qsizetype>(1, fit);
        list[i] = s.left(cut);
        list.insert(i + 1, s.mid(cut));
        ++i;
        ++added;
    }
    return added;
}

}  // namespace

// ---- code at a position ----

QString TQvCustomMemo::CodeAtPosXY(int cx, int cy, int& xstart) const
{
    // Set before the checks, so that xstart has a value on the early returns too.
    xstart = cx;
    if (cy < 0 || cy >= LineCount() || cx < 0) return QString();
    QString w = LineText(cy);
    if (cx >= w.size()) return QString();
    // The two sets differ on purpose: a dot stops the walk to the right but not the one to the
    // left. With the mouse on "bar" in "foo.bar.baz" the answer is "foo.bar", the member with its
    // owners but without what follows.
    static const QString leftStops = QStringLiteral("\t !():/=>[]{}\u00A0");
    static const QString rightStops = QStringLiteral("\t (.:;=>[{\u00A0");
    const TQvCustomMemoStyles* def = SyntaxStyles();
    auto completionChar = [&](QChar c) {
        return def && !c.isNull() && (c == def->AutoCompleteCharA || c == def->AutoCompleteCharB ||
                                      c == def->AutoCompleteCharC);
    };
    int b = cx, e = cx;
    bool skipped = false;
    while (b > 0) {
        const QChar prev = w[b - 1];
        if ((prev == u')' || prev == u']') && (skipped || completionChar(w[b]))) {
            // A bracket group before a member access: its contents go, its brackets stay.
            const QChar open = prev == u')' ? u'(' : u'[';
            int depth = 0, k = b - 1;
            for (; k >= 0; --k) {
                if (w[k] == prev) ++depth;
                else if (w[k] == open && --depth == 0) break;
            }
            if (k < 0) break;
            // For "list(1, 2).Add" with cx on the A and the dot as a completion character: b - 1
            // is 9 and k is 4, so 4 characters go and w becomes "list().Add". e lies right of the
            // gap and moves from 11 to 7.
            const int removed = b - 1 - (k + 1);
            w.remove(k + 1, removed);
            e -= removed;
            b = k;
            // After an index group the next bracket group to the left is folded as well, though no
            // completion character stands between them, as in "f(x)[1].y".
            skipped = prev == u']';
            continue;
        }
        if (leftStops.contains(prev)) break;
        skipped = false;
        --b;
    }
    while (e < w.size() && !rightStops.contains(w[e])) ++e;
    // Needs no correction for the folded groups, since all the removed text lies to the right of
    // b.
    xstart = b;
    return w.mid(b, e - b).trimmed();
}

bool TQvCustomMemo::ImagePathAt(int column, int line, QString& path) const
{
    path.clear();
    if (line < 0 || line >= LineCount()) return false;
    const QString s = LineText(line);
    column = std::clamp(column, 0, int(s.size()));
    auto quote = [](QChar c) { return c == u'"' || c == u'\''; };
    int a = column;
    while (a > 0 && !quote(s[a - 1])) --a;
    if (a < s.size() && quote(s[a]) && a == column) ++a;
    int z = column;
    while (z < s.size() && !quote(s[z])) ++z;
    path = s.mid(a, z - a);
    static const QStringList images = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                       QStringLiteral("ico"), QStringLiteral("bmp"), QStringLiteral("gif")};
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= 0 && images.contains(path.mid(dot + 1).toLower());
}

// Answers whether the text names an image, not whether a preview appeared: a failed load still
// gives true. The caller then stops, and no code hint is shown for a piece of a file name.
bool TQvCustomMemo::ShowImagePreviewAt(int column, int line, int row, int pixelX)
{
    QString path;
    if (!ImagePathAt(column, line, path)) return false;
    if (!FImageHintForm) FImageHintForm = new TImageHintForm(this);
    if (FClosing) return true;
    const QString folder = QFileInfo(Store().FileName()).absolutePath();
    if (FImageHintForm->LoadImage(path, Store().FileName().isEmpty() ? QString() : folder)) {
        const int top = EditorRect(true, -1).top() + row * FCellSize.H;
        // Both edges of the text row are passed, so the preview can be placed relative to either.
        FImageHintForm->PlaceAt(pixelX, top, top + FCellSize.H);
        FImageHintForm->show();
        FImageHintForm->raise();
    }
    return true;
}

// ---- the [Hints] matcher ----

bool TQvCustomMemo::HintListMatch(const QString& TIn, const QString& AString, TQvCustomMemoStyles* def,
                                  bool& bTextHint, bool bMouse)
{
    TQvHintWindow* w = FHintForm;
    QString T = TIn;
    // Replaces the variable before the first dot by the prefix found for its type, so that an
    // expression on an object can meet an entry written for the type. Not done while the
    // completion list is showing.
    if (T.contains(u'.') && !CompletionShowing()) {
        QString prefix;
        const qsizetype dot = T.indexOf(u'.');
        if (GuessObjectType(T, prefix, def->SyntaxName, -1)) T = prefix + T.mid(dot + 1);
    }
    const QChar start = def->HintParameter.HintCharStart;
    const bool html = !AString.isEmpty() && def->SyntaxName == QLatin1String("Html");
    bool found = false;
    for (const QString& entry : def->HintParameter.Parameters) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString key = eq < 0 ? QString() : entry.left(eq);
        QString V = eq < 0 ? entry : entry.mid(eq + 1);
        const bool textKey = key == QLatin1String("2") || key == QLatin1String("3");
        bTextHint = textKey;
        QString I = key == QLatin1String("2") && html ? QLatin1Char('<') + T : T;
        qsizetype bar = V.indexOf(kBar);
        // The position just behind the name. In "Foo(int a)¦Text" with "(" as the start character
        // this is 4, and "Foo" has 3 characters, which is what the test for E == I.size() + 1
        // below expects. An entry without the bar gives 0 and so never matches.
        auto headEnd = [&]() -> qsizetype {   // 1-based; 0 without "¦"
            if (bar < 0) return 0;
            qsizetype from = 0;
            // In a head such as "a().b(x)" the brackets of the earlier call must not end the name,
            // so the search begins behind them: the answer is 6 and "a().b" matches, the form in
            // which CodeAtPosXY delivers folded calls.
            if (const qsizetype cp = V.indexOf(QLatin1String(").")); cp >= 0 && cp < bar) from = cp + 1;
            const qsizetype sc = V.indexOf(start, from);
            return (sc < 0 || bar < sc) ? bar + 1 : sc + 1;
        };
        qsizetype E = headEnd();
        qsizetype C = V.indexOf(I, 0, Qt::CaseInsensitive) + 1;
        bool match = false;
        if (C == 0 && bar > 0 && key == QLatin1String("3") && V[bar - 1] == u'*') {
            // A prefix entry: every word that begins with the text before its "*".
            const QString pre = V.left(bar - 1);
            if (!pre.isEmpty() && I.startsWith(pre, Qt::CaseInsensitive)) match = true;
        }
        // C is 0 when the expression is longer than the entry, and 2 when it stands directly
        // behind the star.
        if (!match && (C == 0 || C == 2) && V.startsWith(u'*')) {
            // A member entry: every expression ending with its head.
            V.remove(0, 1);
            // Removing the star shifted everything by one, so the bar and the end of the name are
            // looked up again.
            bar = V.indexOf(kBar);
            E = headEnd();
            const QString head = E > 0 ? V.left(E - 1) : QString();
            if (!head.isEmpty() && I.endsWith(head, Qt::CaseInsensitive)) {
                // Moves the start from the whole expression to the matched tail: "list.Add"
                // against the head ".Add" adds 8 - 4 = 4 columns.
                if (bMouse && FHintLeft >= 0) FHintLeft += int(I.size() - head.size());
                I = head;
                C = 1;
            }
        }
        if (!match) match = C == 1 && E == I.size() + 1;
        if (!match) {
            if (found) break;   // the forms of one name stand together
            continue;
        }
        found = true;
        // Only the first match supplies the explanation; the further forms add just their heads. A
        // match implies a bar, so the cuts at bar are valid here.
        if (w->list.isEmpty()) {
            w->part1 = V.mid(bar + 1);
            w->list << w->part1;
            w->Active = 10;
        }
        const QString head = V.left(bar);
        if (textKey) w->list.insert(0, head);
        else w->list << head;
    }
    // A completion entry without a match is shown by itself, yet the answer stays false: a filled
    // list does not mean that something was found.
    if (!found && !AString.isEmpty()) {
        w->list = QStringList{AString};
        w->Active = 10;
    }
    return found;
}

// ---- colours ----

void TQvCustomMemo::ColorHelpInsight(const TQvCustomMemoStyles* def)
{
    TQvHintWindow* w = FHintForm;
    // Equal text and background colours count as not set; the editor's own colours are used then.
    const bool own = def && def->TextColor != def->TextColorBK;
    const TColor text = ResolvedColor(own ? def->TextColor : TColor(clWindowText));
    const TColor bk = ResolvedColor(own ? def->TextColorBK : FBkColor);
    auto pick = [](TColor c, TColor fallback) { return c != clNone ? c : fallback; };
    const TColor none = clNone;
    // The order of the assignments matters. The header text is blended with the header background,
    // and the code background falls back to the body background, so each must be set before it is
    // read. clNone marks a colour the definition does not give.
    w->FColorHeaderBk = pick(def ? def->Hint1ColorBk : none, BlendColorsPercent(bk, text, 80));
    w->FColorHeaderText = pick(def ? def->Hint1Color : none, BlendColorsPercent(text, w->FColorHeaderBk, 50));
    w->FColorBodyBk = pick(def ? def->Hint2ColorBk : none, bk);
    w->FColorBodyText = pick(def ? def->Hint2Color : none, text);
    w->FColorCodeText = pick(def ? def->Hint3Color : none, BlendColorsPercent(text, bk, 50));
    w->FColorCodeBk = pick(def ? def->Hint3ColorBk : none, w->FColorBodyBk);
}

// ---- the hint ----

void TQvCustomMemo::ShowHelpInsightHint(const QString& AString, bool bEmmet, bool bWordInText, const TQvBitmap* item)
{
    // Works in four stages: find the code and its definition, fill the list by kind, lay it out,
    // then place the window. An empty list ends the work after the second stage.
    if (FClosing || !FHintForm || (!FEnableCodeHint && !FEnableImageHint) || LineCount() == 0) return;
    TQvHintWindow* w = FHintForm;
    w->list.clear();
    int winW = width() / 2;
    w->FHeaderNr = 1;
    w->FCodeStart = -1;
    w->part1.clear();
    w->part2.clear();
    w->part3.clear();
    bool itemHint = false, textHint = false, css = false, html = false, mouse = false;
    TQvCustomMemoStyles* def = nullptr;
    // The host is asked for the details only if the item is unresolved and carries neither detail
    // nor documentation. The call comes before the texts are read below, so what it fills in is
    // used at once.
    if (item && item->IsCompletionItem) {
        itemHint = true;
        if (!item->Item.resolved && item->Item.detail.isEmpty() && item->Item.documentation.isEmpty() &&
            OnMemoCompletionResolveLSP)
            OnMemoCompletionResolveLSP(this, item->Item);
    }
    if (item && !item->Item.detail.isEmpty()) itemHint = true;
    const bool entry = !AString.isEmpty();
    const bool popup = CompletionShowing();
    QString T, P;
    int xstart = 0, row = 0, line = -1, column = -1, left = -1;
    const QRect area = EditorRect(true, -1);
    const int W = std::max(1, FCellSize.W), lh = std::max(1, FCellSize.H);
    // At least 8, which also covers a font sized in pixels, where pointSize() is -1.
    const int defaultSize = std::max(8, QApplication::font().pointSize());
    // Beside the code it answers, this sets mouse, row, line, column, def, css, html, xstart and
    // left for the stages below. An empty answer does not mean that none of them was set: mouse
    // and row may already be valid.
    auto codeUnderMouse = [&]() -> QString {
        if (popup) return QString();
        mouse = true;
        if (w->font().family() != FFont.family() || w->font().pointSize() != defaultSize) {
            QFont f(FFont.family(), defaultSize);
            f.setStyleStrategy(FFont.styleStrategy());
            w->setFont(f);
        }
        row = (FY - area.top()) / lh;
        // The test against area.top() is needed beside the row: the division rounds towards zero,
        // so a mouse 5 pixels above the text with lh = 16 would give row 0.
        if (FY < area.top() || row > VisibleRowMax()) return QString();
        line = GetLineFromRow(row, false);
        if (line < 0 || line >= LineCount()) return QString();
        const int x = FX + FLeftCol * W - area.left();
        if (x < 0) return QString();
        const QString shown = DisplayText(line);
        column = shown.isEmpty() ? x / W : FMetrics.HitTest(shown, x);
        // Steps back to the character under the pointer when the position found lies beyond it. If
        // character 5 begins at pixel 40 and x is 38, a hit of 5 becomes 4.
        if (column > 0 && (column >= shown.size() || FMetrics.LeadingX(shown, column) > x)) --column;
        TStyle st;
        // The definition is taken at the mouse, not at the cursor, as the two may lie in parts of
        // the text with different definitions.
        def = FScanner->GetStyleAt(column, line, st);
        if (!def) return QString();
        css = !itemHint && (def->SyntaxName == QLatin1String("css") || def->SyntaxName == QLatin1String("less") ||
                            def->SyntaxName == QLatin1String("sass"));
        html = !itemHint && def->SyntaxName == QLatin1String("Html");
        // The hint entries are loaded on the first need.
        if (def->HintParameter.Parameters.isEmpty()) def->LoadHintList();
        if (FEnableImageHint && ShowImagePreviewAt(column, line, row, FX)) return QString();
        if (!FEnableCodeHint) return QString();
        // CSS goes on without entries, because it has a second source in LoadCSSHint.
        if (!css && def->HintParameter.Parameters.isEmpty()) return QString();
        QString code = CodeAtPosXY(column, line, xstart);
        if (css) {
            const QString s = LineText(line);
            // The property in front of the value under the mouse: on "red" in "color: red" the
            // colon is at 5 and P becomes "color". On the property itself no colon lies to the
            // left, so P stays empty and the code is the name.
            const qsizetype colon = s.lastIndexOf(u':', std::min<qsizetype>(column, s.size() - 1));
            if (colon > 0) {
                qsizetype b = colon;
                while (b > 0 && s[b - 1] != u' ' && s[b - 1] != u'\t' && s[b - 1] != QChar(0x00A0)) --b;
                P = s.mid(b, colon - b);
            }
        }
        QString bare = code;
        while (bare.startsWith(u'(') || bare.startsWith(u'[')) bare.remove(0, 1);
        if (!bare.isEmpty()) {
            // Searched leftwards from the mouse, to hit the occurrence under it and not a later
            // one. Code with folded brackets may not stand in the line in that form; xstart serves
            // then.
            const qsizetype at = LineText(line).lastIndexOf(bare, std::max(0, column));
            const int c = at >= 0 ? int(at) : xstart;
            // Only filled while unset; HintListMatch may then move it on to the matched member.
            if (FHintLeft == -1) FHintLeft = c;
            left = area.left() + FMetrics.TrailingX(shown, std::min<int>(c, int(shown.size()))) - FLeftCol * W;
        }
        return code;
    };
    // Where the code comes from: an item shown for a list entry brings its text; an item alone
    // uses the mouse only for the position; an entry is looked up as typed; with neither, the code
    // under the mouse is the subject.
    if (itemHint && entry) {
        def = StyleAtCursor();
        T = AString;
    } else if (itemHint) {
        // Called only for what it sets; the code itself is dropped, so the item's details stand
        // without a title.
        codeUnderMouse();
        left = std::max(FX + FLeftCol * W - area.left() - winW / 2, FLeftCol * W);
    } else if (entry) {
        def = StyleAtCursor();
        // The entry alone lacks its owner. With the token "list.Ad" and the entry "Add", T becomes
        // "list.Add", which can meet the same entries as code in the text. An entry that already
        // contains the token is left whole.
        const QString token = FAutoCompletionToken;
        if (!token.isEmpty() && token.contains(u'.') && !AString.contains(token))
            T = token.left(token.lastIndexOf(u'.') + 1) + AString;
        else
            T = AString;
    } else {
        T = codeUnderMouse();
    }
    // The text, by kind.
    if (itemHint) {
        w->Active = 10;
        if (!T.isEmpty()) w->list << T;
        const QString detail = item->Item.detail;
        if (!detail.isEmpty()) {
            w->list << detail.split(QLatin1String("\\n"));
            if (!T.isEmpty()) w->list << QString();
        }
        const QString doc = item->Item.documentation.isEmpty() ? item->Item.documentationMarkup
                                                                : item->Item.documentation;
        // A line is added even without documentation, so the list is never empty for an item.
        w->list << (doc.isEmpty() ? QString() : doc);
        textHint = true;
    } else if (css && def) {
        QString text, syntax;
        // First the value within its property, then the entries in [Hints], and last the property
        // alone, so that a value nobody describes still shows what its property means.
        def->LoadCSSHint(P, T, text, syntax);
        QString name = T;
        if (text.isEmpty()) {
            bool th = false;
            if (!HintListMatch(T, AString, def, th, mouse) && !P.isEmpty() && !T.isEmpty()) {
                // HintListMatch can leave lines behind although it answered false.
                w->list.clear();
                def->LoadCSSHint(QString(), P, text, syntax);
                name = P;
            } else {
                textHint = th;
            }
        }
        if (!text.isEmpty()) {
            w->list.clear();
            w->Active = 10;
            w->list << name << text;
            if (!syntax.isEmpty()) w->list << QString() << QString(syntax).replace(QLatin1String("$(name)"), name);
            textHint = true;
        }
    } else if (html && def) {
        QString tag;
        int tl = line, tp = column;
        tag = GetTagNameBeforePos(tl, tp, true);
        if (!FTagsCaseSensitive) tag = tag.toLower();
        // T is meant to be the attribute here, and empty if the mouse is on the tag name itself. A
        // code equal to the tag is therefore cleared, and the hint is about the tag.
        if (!tag.isEmpty() && T.isEmpty()) {
            int xs = 0;
            T = CodeAtPosXY(column, line, xs);
            if (T == tag || T == QLatin1Char('<') + tag) T.clear();
        } else if (tag.isEmpty() && T.startsWith(u'<')) {
            tag = T.mid(1);
            T.clear();
        }
        // What still contains "<" is a tag and no attribute, for instance "<div" while tag is
        // already "div".
        if (T.contains(u'<')) T.clear();
        QString text;
        def->LoadHTMLHint(tag, T, text, def->SyntaxName);
        if (text.isEmpty()) {
            HintListMatch(T, AString, def, textHint, mouse);
        } else {
            w->Active = 10;
            w->list << (T.isEmpty() ? QLatin1Char('<') + tag + QLatin1Char('>') : T) << text;
            textHint = true;
        }
    } else if (!T.isEmpty() && def && !def->HintParameter.Parameters.isEmpty()) {
        if (bWordInText) {
            QString note;
            ReadLanguageValue(QStringLiteral("Misc"), QStringLiteral("477"), note);
            w->Active = 10;
            w->list << AString << (note.isEmpty() ? QStringLiteral("Word found in document") : note);
            textHint = true;
        } else if (bEmmet) {
            if (OnExpandAbbreviation) {
                QString value = CanCopy() ? QStringLiteral("1") : QString(), title;
                bool tabs = false;
                OnExpandAbbreviation(this, CanCopy() ? QStringLiteral("1") : T, value, title, true, tabs);
                // Without an expansion the list stays empty and no hint appears.
                if (!value.isEmpty()) {
                    QString note;
                    ReadLanguageValue(QStringLiteral("Misc"), QStringLiteral("476"), note);
                    w->Active = 10;
                    w->list << title << value.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))) << QString()
                            << (note.isEmpty() ? QStringLiteral("Press Shift+Enter to expand") : note);
                    textHint = true;
                }
            }
        } else {
            HintListMatch(T, AString, def, textHint, mouse);
        }
    }
    if (w->list.isEmpty()) return;
    // Beside the completion popup for an entry.
    QRect popupRect;
    // The pane takes the font of the completion list. This must come before the metrics are made
    // below, as every width and height is measured in the window's font.
    if (entry && FFormAutoCompletion && FFormAutoCompletion->isVisible()) {
        popupRect = QRect(mapFromGlobal(FFormAutoCompletion->mapToGlobal(QPoint(0, 0))), FFormAutoCompletion->size());
        w->setFont(FFormAutoCompletion->FList->font());
        FHintLeft = -1;
    }
    // Layout.
    const QFontMetrics fm(w->font());
    const int h = w->TextHeight();
    int widest = 0;
    for (const QString& s : w->list) widest = std::max(widest, fm.horizontalAdvance(s));
    int winH = 0;
    if (textHint || itemHint) {
        w->FTextHint = true;
        winW = entry ? width() / 3 : width() / 2;
        w->FHeaderNr = 1;
        // Short text gets a narrow window: with an editor 900 wide an entry may take 300, but a
        // widest line of 200 reduces it to 220.
        if (widest < winW) winW = widest + 20;
        // A completion entry's pane holds at least its first line (the entry's signature), up to half a screen.
        if (entry && !w->list.isEmpty()) {
            const QScreen* screen = this->screen();
            const int half = screen ? screen->availableGeometry().width() / 2 : width();
            winW = std::max(winW, std::min(fm.horizontalAdvance(w->list[0]) + 20, half));
        }
        if (w->list.size() > 1) {
            w->FCodeStart = SplitAtBackslashN(w->list);
            // Estimated from the longest code line in characters, to keep code from being wrapped
            // where it can be avoided.
            if (mouse && w->FCodeStart > 0) {
                int longest = 0;
                for (int i = w->FCodeStart; i < w->list.size(); ++i) longest = std::max<int>(longest, w->list[i].size());
                winW = std::max(winW, fm.horizontalAdvance(QLatin1Char('T')) * (longest + 1) + 1);
            }
            // Starts at 1, as the title is not wrapped.
            for (int i = 1; i < w->list.size(); ++i) {
                const int added = WrapLine(w->list, i, winW - 5, fm);
                if (added && w->FCodeStart > i) w->FCodeStart += added;
                i += added;
            }
        }
        winH = h * int(w->list.size()) + 7;
    } else {
        // Signatures: the explanatory text as the header, the forms below, long forms split at their commas.
        w->FTextHint = false;
        w->FHeaderNr = 1;
        if (!entry && widest < width() / 2) {
            winW = widest + 10;
        } else {
            QStringList out;
            int heads = 0;
            for (int i = 0; i < w->list.size(); ++i) {
                const QString s = w->list[i];
                const qsizetype open = s.indexOf(u'(');
                // The header and lines without a bracket are kept whole. "f(int a, int b)" becomes
                // "f(", "  int a," and "  int b)".
                if (i < w->FHeaderNr || open < 0) {
                    out << s;
                    continue;
                }
                heads = std::max(heads, fm.horizontalAdvance(s.left(open + 1)));
                out << s.left(open + 1);
                QString rest = s.mid(open + 1);
                while (!rest.isEmpty()) {
                    const qsizetype c = rest.indexOf(u',');
                    const QString piece = c < 0 ? rest : rest.left(c + 1);
                    out << QStringLiteral("  ") + piece.trimmed();
                    rest = c < 0 ? QString() : rest.mid(c + 1);
                }
            }
            w->list = out;
            winW = std::max(winW, heads + 80);
        }
        // The header wraps when it is wider than the window.
        const int maxW = width() - area.left() - 200;
        if (fm.horizontalAdvance(w->list[0]) > winW && winW < width()) {
            const int lw = fm.horizontalAdvance(w->list[0]);
            // Takes the smallest divisor whose width lies between the present one and the limit.
            // With winW 300, maxW 700 and a header of 1000 pixels, d = 2 gives 500. If none fits,
            // the width stays and the header gets more lines.
            for (int d : {2, 3, 4})
                if (lw / d < maxW && lw / d > winW) {
                    winW = lw / d;
                    break;
                }
        }
        int made = 1;
        for (int k = 0; k < 3 && made - 1 < w->list.size(); ++k) {
            const int added = WrapLine(w->list, made - 1, winW - 6, fm);
            if (!added) break;
            made += added;
        }
        // The wrapped pieces all belong to the header band, so the count must follow the wrapping.
        w->FHeaderNr = made;
        // Rows of signatures are drawn with the 4-pixel gap, which the text layout above leaves
        // out.
        winH = (h + 4) * int(w->list.size()) + 1;
    }
    if (FClosing) return;
    ColorHelpInsight(def);
    // Placement (client coordinates; the window is a tool tip, so it goes to the screen).
    int top = 0;
    if (mouse) {
        if (FShowCodeHintBelow) {
            top = area.top() + lh * (row + 1) + 1;
            // Too low for the editor, so it flips above the row. With lh = 16, row 20, winH = 100
            // and a height of 400, top 337 becomes 220, and the window ends at 320 where the row
            // begins.
            if (top + winH > height()) top -= winH + lh + 1;
        } else {
            top = area.top() + lh * row - winH - 1;
            // No room above: the same sum puts it directly under the row.
            if (top < 0) top += winH + lh + 1;
        }
    }
    (void)left;   // the start of the code; the window follows the mouse instead
    int x = FX;
    if (!popupRect.isNull()) {
        // Beside the list: right of it where the pane fits on the screen, else left of it; only where neither
        // side has room does the pane narrow, to the wider side (a pane of a few dozen pixels read nothing).
        top = popupRect.top();
        const QScreen* screen = this->screen();
        // The screen is converted to client coordinates like popupRect, so that the room on both
        // sides can be compared; its left edge may be negative here.
        const QRect avail = screen ? QRect(mapFromGlobal(screen->availableGeometry().topLeft()), screen->availableGeometry().size())
                                   : rect();
        const int rightRoom = avail.right() - popupRect.right() - 1, leftRoom = popupRect.left() - 1 - avail.left();
        if (winW <= rightRoom) {
            x = popupRect.right() + 1;
        } else if (winW <= leftRoom) {
            x = popupRect.left() - winW - 1;
        } else if (rightRoom >= leftRoom) {
            winW = std::max(20, rightRoom);
            x = popupRect.right() + 1;
        } else {
            winW = std::max(20, leftRoom);
            x = popupRect.left() - winW - 1;
        }
    } else if (css && !popup) {
        x = area.left() + xstart * W - FLeftCol * W;
    } else if (!popup && (textHint || !entry)) {
        // The inner maximum keeps the upper bound from falling below 1 when the window is wider
        // than the editor, which std::clamp requires.
        x = std::clamp(x, 1, std::max(1, width() - winW - 1));
    }
    w->resize(std::max(winW, 20), winH);
    w->move(mapToGlobal(QPoint(x, top)));
    FAllowAutoHint = true;
    FHintShowing = true;
    if (!w->isVisible()) w->show();
    w->update();
    if (HasDebugWrite()) DebugWrite(QStringLiteral("ShowHelpInsightHint() - Lines: ") + w->list.join(QStringLiteral("; ")), false);
    // The focus goes back to the list, so that the keys keep moving through the entries while the
    // hint is shown.
    if (popup && FFormAutoCompletion->FList) FFormAutoCompletion->FList->setFocus();
}
