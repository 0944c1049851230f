// The markup, style-sheet and abbreviation builders of the completion list: the tags, attributes and values of
// the HTML data, the properties and values of the CSS data beside the definition, and the host's abbreviations
// and snippets filtered by the letters before the caret.
#include "QvAutoCompletion.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

// Fills FAutoCompleteList for a style sheet in one of three ways: properties plus document words
// while a word is typed, the full property list on an explicit request, or the values of the
// property left of the caret. Returns false when a request that isn't explicit finds neither
// property nor value text, or when CompletionCancelled stops it. Without a definition it returns
// true and leaves the list as it was.
bool TQvCustomMemo::BuildStyleSheetCompletion(TCompletionRequest& r)
{
    TAutoCompletion& ac = *FAutoCompletion;
    TQvCustomMemoStyles* D = r.D;
    // Copied now because FSpaceComplete is cleared further down, while later tests still need to
    // know that the request was explicit.
    r.E = FSpaceComplete;
    if (!D) return true;
    const bool startedAsWord = FWordComplete;
    QString P, W;
    CSSPropertyAtCursor(P, W);
    if (FSpaceComplete && CanCopy()) {
        P.clear();
        W.clear();
    } else if (!FSpaceComplete && P.isEmpty() && W.isEmpty()) {
        FAutoCompleteDot = false;
        return false;
    }
    // Start of the text an accepted entry replaces: with the caret at column 12 and a typed value
    // of three characters it is column 9. AcceptCompletionEntry selects from here to the caret.
    FDotPoint = QPoint(FCurX - int(W.size()), FCurY);
    // After a colon an explicit request wants values, not properties. Switching the flags skips
    // the two property branches below and leads to the value branch.
    if (FSpaceComplete && P.endsWith(u':')) {
        FSpaceComplete = false;
        FAutoCompleteDot = true;
    }
    if (CompletionCancelled(P, FSpaceComplete || FWordComplete, r.Reuse)) return false;
    r.L = W;
    const bool activeOrUser = ac.Active() || (ac.UserMenu() && r.E);
    // The loader fills a sorted list of its own; its entries are appended in that order.
    auto loadCss = [&](const QString& key) {
        TQvCompletionList items;
        D->LoadCSSUserMenu(items, key);
        for (const auto& it : items.Items()) FAutoCompleteList.Add(it.caption, it.object);
    };
    auto allProperties = [&] {
        if (!r.Reuse) loadCss(QString());
    };
    // Adds the host's entries and, unless word completion started the request, marks the list as
    // the user list. That mark lets AcceptCompletionEntry put a selection inside the chosen entry.
    auto explicitTail = [&] {
        if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, QString(), FAutoCompleteList, true);
        if (!startedAsWord) {
            if (W.isEmpty()) FDotPoint = QPoint(FCurX, FCurY);
            ac.SetUserMenu(true);
        }
    };
    if (FWordComplete && !FAutoCompleteDot && !W.isEmpty()) {
        allProperties();
        FUserMenuListString = W;
        r.WordsFor = W;
        // AddDocumentWords returns the size of the whole list, so properties loaded just above are
        // enough to pass this test even when no word was added.
        if (AddDocumentWords(W, FAutoCompleteList) > 0) {
            FDotPoint = QPoint(FCurX - int(W.size()), FCurY);
            ac.SetUserMenu(false);
            ac.SetShowImages(true);
        }
    } else if (activeOrUser && FSpaceComplete && !FAutoCompleteDot) {
        allProperties();
        explicitTail();
        FSpaceComplete = false;
        FWordComplete = false;
        FAutoCompleteDot = true;
        ac.SetShowImages(true);
        if (ac.WordComplete() && !W.isEmpty()) {
            r.WordsFor = W;
            AddDocumentWords(W, FAutoCompleteList);
        }
        P.clear();
        FUserMenuListString = W;
    } else if (activeOrUser) {
        ac.SetShowImages(true);
        QString K = CompletionMemberKey(P).trimmed();
        // The data is keyed by the bare property name, so a key "color:" is looked up as "color".
        if (K.endsWith(u':')) K.chop(1);
        const int before = FAutoCompleteList.Count();
        if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, K, FAutoCompleteList, false);
        if (!K.isEmpty()) {
            // Keys with "@" are read from the definition's AutoComplete section, the others from
            // the CSS data.
            if (!K.contains(u'@'))
                loadCss(K);
            else
                D->LoadKeyList(QStringLiteral("AutoComplete"), K, FAutoCompleteList);
        }
        // An explicit request that brought no values falls back to the properties. The count is
        // compared with the one taken before loading, because the list may already have held
        // entries.
        if (r.E && FAutoCompleteList.Count() == before) {
            allProperties();
            P.clear();
            explicitTail();
        }
        if (ac.WordComplete() && !W.isEmpty()) {
            r.WordsFor = W;
            AddDocumentWords(W, FAutoCompleteList);
        }
    }
    // Kept for the open list: the arrow keys put the part of this token up to its last dot back in
    // front of the filter text.
    FAutoCompletionToken = P;
    return true;
}

// Lists the host's abbreviations. Without a selection, the letters before the caret become the
// filter and the part to replace. With a selection, those fields stay as they are, since
// AcceptCompletionEntry then hands the entry to the host to wrap the selection.
bool TQvCustomMemo::BuildAbbreviationCompletion(TCompletionRequest& r)
{
    TAutoCompletion& ac = *FAutoCompletion;
    if (!CanCopy()) {
        const QString letters = LettersBeforeCaret();
        FUserMenuListString = letters;
        r.L = letters;
        FDotPoint = QPoint(FCurX - int(letters.size()), FCurY);
        FAutoCompleteDot = true;
    }
    r.E = true;
    ac.SetUserMenu(false);
    ac.SetShowImages(true);
    // Both the entry list and the visible list box are emptied first, so entries of an earlier
    // list can't mix with the abbreviations. Without a host handler the list stays empty and the
    // result is still true.
    FAutoCompleteList.Clear();
    FFormAutoCompletion->FList->Clear();
    if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, QStringLiteral("#emmet#"), FAutoCompleteList, true);
    return true;
}

// Works in two stages. First it finds out what the caret position calls for and records it in
// tagList, attrList and stopList; then it loads the matching entries. Inside a tag with all three
// flags false, attribute values are loaded. False means that there is nothing to complete or that
// the request was cancelled.
bool TQvCustomMemo::BuildTagCompletion(TCompletionRequest& r)
{
    TAutoCompletion& ac = *FAutoCompletion;
    TQvCustomMemoStyles* D = r.D;
    r.E = FSpaceComplete;
    if (!D) return true;
    if (D->SyntaxName.isEmpty() && !ac.WordComplete()) {
        FAutoCompleteDot = false;
        return false;
    }
    const bool startedAsWord = FWordComplete;
    QString& T = r.T;
    QString& L = r.L;
    const QString line = FCurY >= 0 && FCurY < LineCount() ? LineText(FCurY) : QString();
    const int x = std::min(FCurX, int(line.size()));
    T = LeftWordAtCursor(true, false, false);
    L = T;
    FDotPoint = QPoint(FCurX - int(L.size()), FCurY);
    if (FSpaceComplete) FUserMenuListString = L;
    // Inside a tag: the highlighter says so, or the run left of the caret follows a "<".
    int run = x;
    // For "<di" with the caret at 3 the scan stops at run 1, right after "<", so a tag name is
    // being typed. For "<div cl" it stops after the blank, so it is not. x was limited to the
    // line's length, which keeps line[run - 1] in range.
    while (run >= 1 && line[run - 1] != u' ' && line[run - 1] != u'\t' && line[run - 1] != u'<' &&
           line[run - 1] != u'>')
        --run;
    const bool nameBeingTyped = run >= 1 && line[run - 1] == u'<';
    TStyle st;
    GetUpStyle(st, FCurY - 1, false);
    if (x > 0) GetUpLineStyle(FCurY, 0, x, st, false);
    const bool inTag = st.Properties.GetValue(spInTag) || nameBeingTyped;
    if (FSpaceComplete && CanCopy()) {
        T.clear();
        L.clear();
        FUserMenuListString.clear();
    }
    bool tagList = false, attrList = false, stopList = false;
    QString tagName;
    if (inTag) {
        r.NoEmmet = true;
        // Inside a tag an explicit request goes on as a context list, so the branch for explicit
        // entries isn't taken. r.E still holds the original request.
        if (FSpaceComplete) {
            FSpaceComplete = false;
            FAutoCompleteDot = true;
        }
        int ty = FCurY, tp = FCurX;
        tagName = GetTagNameBeforePos(ty, tp, false);
        if (!FTagsCaseSensitive) tagName = tagName.toLower();
        T = tagName;
        tagList = nameBeingTyped;
        L = TokenAtLeftOfXY(FCurX, FCurY, false, true, QString());
        attrList = !tagList;
        if (r.E) FUserMenuListString = L;
        FDotPoint = QPoint(FCurX - int(L.size()), FCurY);
        if (L == u"\"") {
            // A value was just opened: the attribute's values.
            attrList = false;
            // T changes from the tag name to the attribute name: in <div class=" the word left of
            // the caret is class=" and the cut leaves "class". tagName keeps "div", and both go
            // into the value lookup below.
            T = LeftWordAtCursor(false, false, true);
            FDotPoint = QPoint(FCurX, FCurY);
            FAutoCompleteDot = true;
            if (const qsizetype eq = T.indexOf(QStringLiteral("=\"")); eq >= 0) T.truncate(eq);
            L.clear();
        }
        // A bare "/" asks for closing tags. An empty name means that no tag has been named yet, so
        // tags are offered instead of attributes.
        if (tagName == u"/") {
            stopList = true;
            tagList = false;
            attrList = false;
        } else if (tagName.isEmpty()) {
            tagList = true;
            attrList = false;
        }
    }
    // Nothing typed, no tag context and no explicit or word request: the pending dot state is
    // cleared as well, so it doesn't carry over to the next request.
    if (!FSpaceComplete && !FWordComplete && !tagList && !attrList && !stopList && T.isEmpty()) {
        FAutoCompleteDot = false;
        return false;
    }
    if (CompletionCancelled(T, FSpaceComplete || FWordComplete, r.Reuse)) return false;
    FAutoCompletionToken = T;
    const bool activeOrUser = ac.Active() || (ac.UserMenu() && r.E);
    // The loaders replace or sort the list they fill: each fills one of its own, appended here.
    auto appendList = [&](const TQvCompletionList& items) {
        for (const auto& it : items.Items()) FAutoCompleteList.Add(it.caption, it.object);
    };
    auto stopTags = [&] {
        TQvCompletionList items;
        D->LoadStopTagList(items);
        appendList(items);
    };
    auto loadHtml = [&](const QString& tag, const QString& key, bool tagComplete) {
        TQvCompletionList items;
        D->LoadHTMLUserMenu(items, tag, key, tagComplete, false, false);
        for (const auto& it : items.Items()) FAutoCompleteList.Add(it.caption, it.object);
    };
    auto explicitEntries = [&] {
        if (!r.Reuse) {
            loadHtml(QString(), QString(), false);
            if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, QString(), FAutoCompleteList, true);
        }
        if (!startedAsWord) {
            if (L.isEmpty()) FDotPoint = QPoint(FCurX, FCurY);
            else if (L.startsWith(u'&')) FDotPoint = QPoint(FCurX - int(L.size()), FCurY);
            ac.SetUserMenu(true);
        }
        ac.SetShowImages(true);
    };
    if (FWordComplete && !attrList && !stopList && !T.isEmpty() && !L.isEmpty()) {
        r.WordsFor = L;
        AddDocumentWords(L, FAutoCompleteList);
    } else if (activeOrUser && FSpaceComplete && !inTag) {
        explicitEntries();
        if (ac.WordComplete() && !L.isEmpty()) {
            r.WordsFor = T;
            AddDocumentWords(T, FAutoCompleteList);
        }
        T.clear();
    } else if (activeOrUser) {
        ac.SetStopTag(stopList);
        ac.SetShowImages(true);
        const QChar c = FCurX < line.size() ? line[FCurX] : QChar();
        // Tags are offered in their completed form just where the caret has a blank, a "<" or the
        // end of the line to its right; at the line end c is the null character, whose code 0
        // passes the test. Inside an existing name such as "<di|v>" the plain tag list below is
        // used.
        if (tagList && FIsHtml && FEndTagsAtCompletion && !stopList && (c.unicode() <= 32 || c == u'<')) {
            if (T.startsWith(u'/')) {
                stopTags();
            } else if (!r.Reuse) {
                loadHtml(QString(), QString(), true);
            }
        } else if (stopList) {
            stopTags();
        } else if (attrList) {
            if (T.contains(u'@')) {
                TQvCompletionList items;
                D->LoadKeyList(QStringLiteral("TagComplete"), T, items);
                appendList(items);
            } else if (!r.Reuse) {
                loadHtml(T, QString(), false);
            }
        } else if (tagList) {
            if (!r.Reuse) {
                TQvCompletionList items;
                D->LoadTagList(items);
                appendList(items);
            }
        } else {
            const QString K = CompletionMemberKey(T);
            const int before = FAutoCompleteList.Count();
            if (!r.Reuse) {
                if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, K, FAutoCompleteList, false);
                loadHtml(tagName.trimmed(), K, false);
            }
            // Outside a tag, an explicit request whose key found nothing still gets the general
            // entries. Inside a tag the list stays empty, as general entries would not fit there.
            if (FAutoCompleteList.Count() == before && r.E && !inTag) explicitEntries();
        }
        if (ac.WordComplete() && !L.isEmpty()) {
            r.WordsFor = L;
            AddDocumentWords(L, FAutoCompleteList);
        }
    }
    return true;
}
