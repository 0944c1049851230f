// Opening the completion popup: the request's checks, the choice of builder, the general builder of code files,
// filtering the master list into the popup, showing and closing the popup and a language server's resolved
// entries. The list's own input is QvMemoCompletionList.cpp; the token and word queries QvMemoCompletionWords.cpp.
#include "QvAutoCompletion.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QTimer>

namespace {

bool CmpContains(const QString& name, const char16_t* part) { return name.contains(QString::fromUtf16(part), Qt::CaseInsensitive); }

// The first rows of the popup for the trace: what a user sees at the top of the list.
QString CmpTraceRows(const TQvCompletionList& rows)
{
    QStringList shown;
    for (int i = 0; i < rows.Count() && i < 30; ++i) shown << rows.Caption(i);
    return shown.join(QStringLiteral("; "));
}

bool CmpFuzzyMatch(const QString& text, const QString& token)
{
    qsizetype at = 0;
    for (QChar c : token) {
        const QChar lc = c.toLower();
        bool found = false;
        while (at < text.size()) {
            if (text[at++].toLower() == lc) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

void TQvCustomMemo::CreateCompletionPopup()
{
    FAutoCompletion = std::make_unique<TAutoCompletion>(this);
    SetCompletionTimerInterval(FAutoCompletion->Delay());
    auto* form = new TAutoForm(this);
    form->setParent(this);
    form->hide();
    form->setAutoFillBackground(true);
    form->FColorDark = FThemeDark;
    form->FColorFace = FThemeFace;
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    form->setFont(f);
    form->setProperty("tag", 99);
    form->setFocusPolicy(Qt::NoFocus);
    int h = 220;
    if (OnGetAutoCompletionHeight) OnGetAutoCompletionHeight(nullptr, h);
    FAutoCompletionHeight = h;
    form->resize(FAutoCompletion->Width(), h);
    FFormAutoCompletion = form;
}

QString TQvCustomMemo::CompletionMemberKey(const QString& t)
{
    auto strip = [](const QString& s, QChar open, QChar close) {
        QString r;
        r.reserve(s.size());
        int depth = 0;
        for (QChar c : s) {
            if (c == open) {
                if (depth++ == 0) r += c;
            } else if (c == close && depth > 0) {
                if (--depth == 0) r += c;
            } else if (depth == 0) {
                r += c;
            }
        }
        return r;
    };
    return strip(strip(t, u'[', u']'), u'(', u')');
}

bool TQvCustomMemo::CompletionCancelled(const QString& token, bool bExplicitOrWord, bool bReuse)
{
    if (!bExplicitOrWord && OnBeforeAutoCompletion) {
        bool show = true;
        OnBeforeAutoCompletion(this, token, show);
        if (!show) {
            FAutoCompleteDot = false;
            return true;
        }
    }
    if (!bReuse) FAutoCompleteList.Clear();
    FFormAutoCompletion->FList->Clear();
    return false;
}

bool TQvCustomMemo::AutoCompletionActive() const { return FAutoCompletion->Active(); }

void TQvCustomMemo::SetAutoCompletionActive(bool value) { FAutoCompletion->SetActive(value); }

int TQvCustomMemo::AutoCompletionDelay() const { return FAutoCompletion->Delay(); }

void TQvCustomMemo::SetAutoCompletionDelay(int value) { FAutoCompletion->SetDelay(value); }

void TQvCustomMemo::SetCompletionTimerInterval(int ms)
{
    if (FTimers && FTimers->AutoCompleteTimer) FTimers->AutoCompleteTimer->setInterval(std::max(1, ms));
}

bool TQvCustomMemo::CompletionShowing() const { return FFormAutoCompletion && FFormAutoCompletion->isVisible(); }

void TQvCustomMemo::ShowCompletionPopup(bool bReuseList)
{
    if (FClosing || FRecordMacro || !isVisible() || ClipTabs() > 1 || !FFormAutoCompletion) return;
    TAutoCompletion& ac = *FAutoCompletion;
    TAutoCompletionListBox* list = FFormAutoCompletion->FList;
    ac.SetStopTag(false);
    FAutoSyntaxName.clear();
    FUserMenuListString.clear();
    FAutoCompleteString.clear();
    if ((!ac.Active() && !ac.WordComplete() && !(ac.UserMenu() && FSpaceComplete)) || FReadOnly || FTextDiffMode) {
        FAutoCompleteDot = false;
        return;
    }
    list->Clear();
    if (!bReuseList) FAutoCompleteList.Clear();
    if (bReuseList && FAutoCompleteList.IsEmpty()) return;

    TCompletionRequest r;
    r.Reuse = bReuseList;
    r.E = FSpaceComplete;
    r.D = SyntaxStyles();
    if (FIsHtml && (ac.Active() || (ac.UserMenu() && FSpaceComplete))) r.D = StyleAtCursor();
    bool ok = true;
    if (r.D) {
        const QString& name = r.D->SyntaxName;
        if (ac.Abbreviations()) {
            ok = BuildAbbreviationCompletion(r);
        } else if (CmpContains(name, u"sass")) {
            FAutoSyntaxName = QStringLiteral("css");
            ok = BuildStyleSheetCompletion(r) || BuildGeneralCompletion(r);
        } else if (CmpContains(name, u"css") || CmpContains(name, u"less")) {
            FAutoSyntaxName = QStringLiteral("css");
            ok = BuildStyleSheetCompletion(r);
        } else if (!FIsHtml || (!CmpContains(name, u"html") && !CmpContains(name, u"svg"))) {
            ok = BuildGeneralCompletion(r);
        } else {
            FAutoSyntaxName = CmpContains(name, u"svg") ? QStringLiteral("svg") : QStringLiteral("html");
            ok = BuildTagCompletion(r);
        }
        if (ok && !bReuseList && !r.NoEmmet && FAutoCompleteIncludeEmmet && OnGetAutoCompletionList &&
            !ac.Abbreviations()) {
            const bool cssName = name == u"css" || name == u"less" || name == u"sass";
            const QString line = FCurY >= 0 && FCurY < LineCount() ? LineText(FCurY) : QString();
            if (!cssName || !line.left(FCurX).contains(u':'))
                OnGetAutoCompletionList(this, QStringLiteral("#emmet#"), FAutoCompleteList, true);
        }
    }
    if (!ok) return;

    auto fill = [&] {
        list->BeginUpdate();
        list->Items().Clear();
        if (list->Items().Capacity() < FAutoCompleteList.Count())
            list->Items().SetCapacity(FAutoCompleteList.Count() + 32);
        for (const auto& it : FAutoCompleteList.Items()) {
            if (!bReuseList && r.L.isEmpty() && it.object && it.object->IsEmmet) continue;
            list->Items().Add(it.caption, it.object);
        }
        list->EndUpdate();
    };
    fill();
    list->setFont(ac.Font());
    list->FShowImages = ac.ShowImages();
    if (OnGetAutoCompleteImages) {
        QObject* images = nullptr;
        OnGetAutoCompleteImages(this, images);
        list->ImageList = images;
    }

    // Document words of the token left of the caret join the list: while typing with word completion, and on
    // an explicit request.
    if ((ac.WordComplete() || (r.E && FExplicitDocumentWords)) && !FTerminalMode) {
        if ((!r.E || FUserMenuListString.isEmpty()) && !FAutoCompleteList.IsEmpty()) {
            const qsizetype dot = r.L.lastIndexOf(u'.');
            if (dot >= 0) r.L.remove(0, dot + 1);
        }
        const QString token = TokenAtLeftOfXY(FCurX, FCurY, true, true, QString());
        const int before = FAutoCompleteList.Count();
        // A builder that gathered the words of this token already leaves them once in the list.
        if (!token.isEmpty() && token.compare(r.WordsFor, Qt::CaseInsensitive) != 0 &&
            AddDocumentWords(token, FAutoCompleteList) > before) {
            FDotPoint = QPoint(FCurX - int(token.size()), FCurY);
            ac.SetUserMenu(r.E);
            ac.SetShowImages(true);
            list->FShowImages = true;
            fill();
        }
    }
    if ((FWordCompleteActive || (r.E && !FUserMenuListString.isEmpty())) && !r.L.isEmpty()) FilterCompletionList(r.L);

    FFormAutoCompletion->OnDeactivate = [] {};
    list->OnListExit = [] {};
    list->OnListKeyDown = [this](Word& k, TShiftState s) { CompletionListKeyDown(k, s); };
    list->OnListKeyPress = [this](QChar& c) { CompletionListKeyPress(c); };
    list->OnListKeyUp = [this](Word& k, TShiftState s) { CompletionListKeyUp(k, s); };
    list->OnListMouseUp = [this](Qt::MouseButton b, const QPoint& p) { CompletionListMouseUp(b, p); };
    if (OnStartAutoCompletion) OnStartAutoCompletion(this);
    QFont f(FListFontName);
    if (FListFontSize > 0) f.setPointSize(FListFontSize);
    f.setStyleStrategy(FFont.styleStrategy());
    list->setFont(f);
    const bool wasVisible = FFormAutoCompletion->isVisible();
    PlaceCompletionPopup(!wasVisible);
    ColorCompletionList();
    if (list->Count() == 0) {
        if (wasVisible) CloseAutoCompletion();
        return;
    }
    if (HasDebugWrite())
        DebugWrite(QStringLiteral("ShowCompletionPopup() - Entries: ") + CmpTraceRows(list->Items()), false);
    if (isVisible() && !wasVisible) {
        try {
            FFormAutoCompletion->show();
            FFormAutoCompletion->raise();
            list->setFocus(Qt::OtherFocusReason);
            list->SetItemIndex(0);
            list->scrollToTop();
            FTimers->AutoCompletionHintTimer->start();
            if (ac.Abbreviations() && OnExpandAbbreviation) FTimers->AbbreviationHintTimer->start();
        } catch (...) {
            FFormAutoCompletion->hide();
            FTimers->AutoCompletionHintTimer->stop();
        }
    } else if (wasVisible) {
        list->SetItemIndex(0);
    }
}

bool TQvCustomMemo::BuildGeneralCompletion(TCompletionRequest& r)
{
    TAutoCompletion& ac = *FAutoCompletion;
    TQvCustomMemoStyles* D = r.D;
    r.E = FSpaceComplete;
    // Mode normalisation.
    if (!D) {
        FSpaceComplete = false;
        FAutoCompleteDot = false;
        FWordComplete = true;
    } else if (D->SyntaxName.isEmpty()) {
        if (!ac.WordComplete()) {
            FAutoCompleteDot = false;
            return false;
        }
    }
    const bool named = D && !D->SyntaxName.isEmpty();
    const QString dName = D ? D->SyntaxName : QString();
    const bool startedAsWord = FWordComplete;
    QString& T = r.T;
    QString& L = r.L;
    const QString caretLine = FCurY >= 0 && FCurY < LineCount() ? LineText(FCurY) : QString();

    T = LeftWordAtCursor(true, false, true);
    bool skipToStep6 = false;
    if ((FSpaceComplete && CanCopy()) || FTerminalMode) {
        if (!FTerminalMode) {
            T.clear();
            L.clear();
        } else {
            FSpaceComplete = false;
            FWordComplete = true;
            ac.SetWordComplete(true);
            if (FTerminalPromptLength < FCurX) {
                T = LeftWordAtCursor(true, false, false);
            } else {
                T.clear();
                L.clear();
            }
        }
        skipToStep6 = true;
    }
    if (!skipToStep6) {
        const bool blankT = T.isEmpty() || T == u" " || T == u"\t";
        if ((FWordComplete || (FSpaceComplete && !blankT)) && named) {
            T = LeftAutoCompleteWordAtCursor(dName).toLower();
            const QChar A = D->AutoCompleteCharA, B = D->AutoCompleteCharB, C = D->AutoCompleteCharC;
            auto isTrig = [&](QChar c) {
                return (!A.isNull() && c == A) || (!B.isNull() && c == B) || (!C.isNull() && c == C) || c == u' ' ||
                       c == u'\t';
            };
            QChar trigger;
            if (caretLine.isEmpty() || T.isEmpty()) {
                T.clear();
                L.clear();
            } else {
                const int x = std::min(FCurX, int(caretLine.size()));
                int k = -1;
                for (int i = x; i >= 1 && i > x - int(T.size()); --i)
                    if (isTrig(caretLine[i - 1])) {
                        k = i;
                        break;
                    }
                if (k > 0) {
                    trigger = caretLine[k - 1];
                    L = caretLine.mid(k, x - k);
                    T.chop(std::min(T.size(), L.size()));
                } else if (x - int(T.size()) >= 1) {
                    trigger = caretLine[x - int(T.size()) - 1];
                    L = T;
                } else {
                    // The token starts the line: what is typed of it is the line up to the caret.
                    L = caretLine.left(x);
                }
            }
            if (FSpaceComplete && !L.isEmpty()) FUserMenuListString = L;
            const bool blankB = !B.isNull() && (B == u' ' || B == u'\t');
            if ((trigger == u' ' || trigger == u'\t') && trigger == B && !T.isEmpty()) {
                FSpaceComplete = false;
                FWordComplete = false;
                FAutoCompleteDot = true;
                FDotPoint = QPoint(FCurX - int(T.size()), FCurY);
                L = T;
                T = LeftWordAt(FDotPoint.x() - 1, FCurY, false, false, true) + u' ';
            } else if ((!ac.Active() && !(ac.UserMenu() && r.E)) || trigger.isNull() ||
                       !((!A.isNull() && trigger == A) || (!C.isNull() && trigger == C) ||
                         (!B.isNull() && !blankB && trigger == B))) {
                T = LeftWordAtCursor(true, true, true);
                FDotPoint = QPoint(FCurX - int(T.size()), FCurY);
            } else {
                if (trigger != u'.') FWordComplete = false;
                FAutoCompleteDot = true;
                FDotPoint = QPoint(FCurX - int(L.size()), FCurY);
            }
        } else if (FCaseSensitive && !FWordComplete && named) {
            T = LeftAutoCompleteWordAtCursor(dName);
        } else if (!named) {
            T = LeftWordAtCursor(true, false, true);
        } else if (dName == u"sass") {
            T = LeftAutoCompleteWordAtCursor(QString()).toLower();
        } else {
            T = LeftAutoCompleteWordAtCursor(dName).toLower();
        }
    }
    // Step 5 onwards.
    FAutoCompletionToken = T;
    const bool explicitOrWord = FSpaceComplete || FWordComplete;
    if (!explicitOrWord && T.isEmpty()) {
        FAutoCompleteDot = false;
        return false;
    }
    if (CompletionCancelled(T, explicitOrWord, r.Reuse)) return false;

    const bool activeOrUser = ac.Active() || (ac.UserMenu() && r.E);
    auto loadUserEntries = [&] {
        if (r.Reuse || !D) return;
        TQvCompletionList menu;
        D->LoadUserMenu(menu, false, false, false);
        for (const auto& it : menu.Items()) FAutoCompleteList.Add(it.caption, it.object);
    };
    if (FWordComplete && !FAutoCompleteDot && !T.isEmpty()) {
        // Word list.
        loadUserEntries();
        FUserMenuListString = L;
        r.WordsFor = T;
        if (AddDocumentWords(T, FAutoCompleteList) > 0 && !T.isEmpty()) {
            L = T;
            FDotPoint = QPoint(FCurX - int(T.size()), FCurY);
            ac.SetUserMenu(false);
            ac.SetShowImages(true);
        }
    } else if (activeOrUser && FSpaceComplete && !FAutoCompleteDot && named) {
        // Explicit list: the user entries and the host's.
        if (!r.Reuse) {
            loadUserEntries();
            if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, QString(), FAutoCompleteList, true);
        }
        if (!startedAsWord) {
            if (L.isEmpty()) FDotPoint = QPoint(FCurX, FCurY);
            else if (L.startsWith(u'&')) FDotPoint = QPoint(FCurX - int(L.size()), FCurY);
            ac.SetUserMenu(true);
        }
        ac.SetShowImages(true);
        if (ac.WordComplete() && !L.isEmpty()) {
            L = T;
            r.WordsFor = L;
            AddDocumentWords(L, FAutoCompleteList);
        }
        T.clear();
    } else if (activeOrUser && named) {
        // Typed or member list: the host's entries and the definition's key list for the member key.
        ac.SetShowImages(true);
        QString K = CompletionMemberKey(T);
        const int before = FAutoCompleteList.Count();
        if (!r.Reuse) {
            if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, K, FAutoCompleteList, false);
            D->LoadKeyList(QStringLiteral("AutoComplete"), K, FAutoCompleteList);
        }
        const bool nothing = FAutoCompleteList.Count() == before;
        if (nothing && r.E) {
            loadUserEntries();
            QString prefix;
            if (GuessObjectType(T, prefix, dName, -1)) {
                L = prefix + L;
                FUserMenuListString = L;
                FAutoCompletionToken = L;
            }
            T.clear();
            if (!r.Reuse && OnGetAutoCompletionList) OnGetAutoCompletionList(this, QString(), FAutoCompleteList, true);
            if (!startedAsWord) {
                if (L.isEmpty()) FDotPoint = QPoint(FCurX, FCurY);
                ac.SetUserMenu(true);
            }
        } else if (nothing && !T.isEmpty() && !r.Reuse) {
            L.clear();
            if (GuessObjectType(T, L, dName, -1)) {
                FUserMenuListString = L;
                FAutoCompletionToken = L;
                K = CompletionMemberKey(L);
                if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, K, FAutoCompleteList, false);
                D->LoadKeyList(QStringLiteral("AutoComplete"), K, FAutoCompleteList);
            }
        }
        if (ac.WordComplete()) {
            if (FAutoCompletionToken.endsWith(u'.') && L.isEmpty()) L = K;
            r.WordsFor = L;
            if (!L.isEmpty()) AddDocumentWords(L, FAutoCompleteList);
        }
    }
    if (FAutoCompleteDot && FAutoCompleteList.IsEmpty() && activeOrUser) {
        // A member list that found nothing: the host may fill it for the enclosing class, else the variable
        // type lookup tries the declarations above the caret.
        FAutoCompleteDot = false;
        const QChar A = D ? D->AutoCompleteCharA : QChar(), B = D ? D->AutoCompleteCharB : QChar(),
                    C = D ? D->AutoCompleteCharC : QChar();
        const bool memberEnd = !T.isEmpty() && ((!A.isNull() && T.endsWith(A)) || (!B.isNull() && T.endsWith(B)) ||
                                                (!C.isNull() && T.endsWith(C)) || T.endsWith(u'>'));
        if (!memberEnd || !OnClassCompletionEntry) return false;
        const int start = FindMethodStartLine(FCurY);
        bool bDone = false;
        if (start >= 0) OnClassCompletionEntry(this, T, FindMethodClass(start), FCurY, start, bDone);
        if (bDone) return false;
        return CompletionVariableTypeLookup(T, start);
    }
    return true;
}

void TQvCustomMemo::FilterCompletionList(const QString& token)
{
    if (!FFormAutoCompletion) return;
    QString t = token;
    if (FAutoCompleteString.contains(u'.') && !t.contains(u'.'))
        t = FAutoCompleteString.left(FAutoCompleteString.lastIndexOf(u'.') + 1) + t;
    FAutoCompleteString = t;
    TAutoCompletionListBox* list = FFormAutoCompletion->FList;
    bool ok = true;
    try {
        list->BeginUpdate();
        list->Items().Clear();
        for (const auto& it : FAutoCompleteList.Items()) {
            if (it.object && it.object->IsEmmet && t.isEmpty()) continue;
            const bool pass = t.isEmpty() || (FFuzzyAutoCompleteSearch ? CmpFuzzyMatch(it.caption, t)
                                                                       : it.caption.startsWith(t, Qt::CaseInsensitive));
            if (pass) list->Items().Add(it.caption, it.object);
        }
        list->EndUpdate();
        if (HasDebugWrite())
            DebugWrite(QStringLiteral("FilterCompletionList() - Entries: ") + CmpTraceRows(list->Items()), false);
        if (list->Count() > 0) {
            PlaceCompletionPopup(false);
            list->scrollToTop();
            list->SetItemIndex(0);
            if (FAutoCompletion->Abbreviations() && OnExpandAbbreviation) {
                FTimers->AbbreviationHintTimer->stop();
                FTimers->AbbreviationHintTimer->start();
            }
        }
    } catch (...) {
        ok = false;
    }
    if (!ok || list->Count() == 0) {
        FFormAutoCompletion->hide();
        HideHint();
        FTimers->AutoCompletionHintTimer->stop();
        setFocus(Qt::OtherFocusReason);
    }
}

void TQvCustomMemo::CloseAutoCompletion()
{
    if (FClosing) return;
    FTimers->AutoCompletionHintTimer->stop();
    HideHint();
    HideAbbreviationHint();
    FAutoCompleteDot = false;
    FAutoCompletionToken.clear();
    FAutoCompletion->SetUserMenu(false);
    FAutoCompletion->SetAbbreviations(false);
    if (CompletionShowing()) {
        try {
            FFormAutoCompletion->hide();
        } catch (...) {
        }
        if (OnSaveAutoCompletionHeight) OnSaveAutoCompletionHeight(nullptr, FFormAutoCompletion->height());
        try {
            if (!hasFocus()) setFocus(Qt::OtherFocusReason);
        } catch (...) {
        }
    }
}

void TQvCustomMemo::UpdateCompletionItem(const TQvCompletionItem& AItem)
{
    if (!CompletionShowing()) return;
    TAutoCompletionListBox* list = FFormAutoCompletion->FList;
    auto matches = [&](int i) {
        const TQvBitmap* e = list->Items().Object(i).get();
        return e && e->IsCompletionItem && e->Item.label == AItem.label && e->Item.kind == AItem.kind &&
               e->Item.insertText == AItem.insertText;
    };
    int index = list->ItemIndex();
    if (index < 0 || !matches(index)) {
        index = -1;
        for (int i = 0; i < list->Count() && index < 0; ++i)
            if (matches(i)) index = i;
    }
    if (index < 0) return;
    TQvBitmap* e = list->Items().Object(index).get();
    e->Item.detail = AItem.detail;
    e->Item.documentation = AItem.documentation;
    e->Item.documentationMarkup = AItem.documentationMarkup;
    ShowHelpInsightHint(AItem.label, e->IsEmmet, false, e);
}
