// Accepting the selected completion entry: the typed token (and the identifier that continues right of the
// caret) is replaced by the entry's text, the caret goes to the entry's mark, and the list may reopen for the
// values of an attribute or property. Macro entries go to the host.
#include "QvAutoCompletion.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QJsonObject>
#include <QTimer>

namespace {

bool CaccIsCss(const QString& n) { return n == u"css" || n == u"sass" || n == u"less"; }

// The text a language-server item inserts: its edit's new text, else its insert text, else its label.
QString CaccItemText(const TQvCompletionItem& item)
{
    if (item.textEdit.isObject()) {
        const QString t = item.textEdit.toObject().value(QStringLiteral("newText")).toString();
        if (!t.isEmpty()) return t;
    }
    return !item.insertText.isEmpty() ? item.insertText : item.label;
}

}  // namespace

void TQvCustomMemo::AcceptCompletionEntry(int how, TShiftState shift)
{
    if (!CompletionShowing()) return;
    TAutoCompletion& ac = *FAutoCompletion;
    TAutoCompletionListBox* list = FFormAutoCompletion->FList;
    const int index = list->ItemIndex();
    auto unhookAndClose = [&] {
        list->OnListKeyDown = nullptr;
        list->OnListExit = nullptr;
        FFormAutoCompletion->OnDeactivate = nullptr;
        CloseAutoCompletion();
    };
    if (index < 0 || index >= list->Count()) {
        unhookAndClose();
        UpdateCaretPos(true);
        return;
    }
    QString N = list->Items().Caption(index);
    if (!list->FHighlightMethods)
        if (const qsizetype eq = N.indexOf(u'='); eq > 0) N.truncate(eq);
    const TQvBitmapPtr E = list->Items().Object(index);
    const bool abbreviation = ac.Abbreviations() || (E && E->IsEmmet);
    const QString line = FCurY >= 0 && FCurY < LineCount() ? LineText(FCurY) : QString();
    const bool blankRight = FCurX >= line.size() || line[FCurX].unicode() < u'!';
    const bool serverEntry = E && E->IsCompletionItem && blankRight;
    if (serverEntry) {
        N = CaccItemText(E->Item);
        if (FAutoSyntaxName == u"html" && N.startsWith(u'/')) N.remove(0, 1);
    }
    const bool userList = ac.UserMenu();
    const bool autoHints = FAutoHintParameters == hpAuto;
    if (abbreviation && CanCopy() && OnExpandAbbreviation) {
        // With a selection the host expands the entry around it ("1": wrap it; "#": the stop count wanted).
        N = N.trimmed();
        QString value = QStringLiteral("1"), title = QStringLiteral("#");
        bool multiCaretTabs = false;
        OnExpandAbbreviation(this, N, value, title, false, multiCaretTabs);
        unhookAndClose();
        if (!title.isEmpty()) {
            bool ok = false;
            const int tabs = title.trimmed().toInt(&ok);
            if (ok) ExpandClip(N, value, tabs);   // a count that is no number inserts nothing
        } else {
            InsertExpandedAbbreviation(value, multiCaretTabs);
        }
        return;
    }
    if (abbreviation) {
        // The abbreviation's name replaces what was typed of it; Shift (or a selection) lets the host expand it.
        N = N.trimmed();
        SetSelectionFields(std::min(FDotPoint.x(), FCurX), FCurY, FCurX, FCurY);
        unhookAndClose();
        SetSelectionText(N);
        if (((shift & ssShift) || CanCopy()) && OnExpandAbbreviationAtCursor) {
            bool expanded = false;
            OnExpandAbbreviationAtCursor(this, expanded);
        }
        return;
    }
    if (serverEntry && E->Item.insertTextFormat == 2) {
        // A snippet: its placeholders become clip stops.
        SetSelectionFields(std::min(FDotPoint.x(), FCurX), FCurY, FCurX, FCurY);
        unhookAndClose();
        InsertSnippet(N);
        if (how != 2 && autoHints) UpdateParameterHint();
        return;
    }
    if (N.startsWith(QChar(0x00BB))) {
        ShowAutoCompleteDialog(N, true);
        return;
    }
    if (E && !E->sValue.isEmpty()) N = QString(E->sValue).replace(QChar(0x0C), QStringLiteral("\r\n"));
    const bool css = CaccIsCss(FAutoSyntaxName);
    // The user list wraps a selection the user made; the selections set below are the typed token's.
    const bool wraps = userList && CanCopy();
    const QString selected = wraps ? Selection() : QString();
    if (!css) {
        if (!wraps) {
            const QString token = TokenAtLeftOfXY(FCurX, FCurY, !FWordComplete, FWordComplete, QString());
            int start = FCurX - int(token.size());
            if (FAutoCompleteString.contains(u'.') && N.contains(u'.'))
                N.remove(0, FAutoCompleteString.lastIndexOf(u'.') + 1);
            if ((N.startsWith(u'<') || N.startsWith(u'/')) && start > 0 &&
                (!userList || line[start - 1] == N[0]))
                --start;
            SetSelectionFields(start, FCurY, FCurX, FCurY);
        }
    } else {
        SetSelectionFields(std::min(FDotPoint.x(), FCurX), FCurY, FCurX, FCurY);
    }
    if (!wraps) {
        // The identifier that continues right of the caret is replaced too; an existing bracket stays single.
        QChar bracket;
        const int end = FindOpenBracketAfterIdentifier(bracket);
        if (end > FCurX) SetSelectionFields(std::min(FSelStartX, FSelEndX), FCurY, end, FCurY);
        if (!bracket.isNull())
            if (const qsizetype b = N.indexOf(bracket); b >= 0) N.truncate(b);
    }
    int anchorX = FSelStartX, anchorY = FSelStartY;
    if (FSelEndY < anchorY || (FSelEndY == anchorY && FSelEndX < anchorX)) {
        anchorX = FSelEndX;
        anchorY = FSelEndY;
    }
    if (!CanCopy()) {
        anchorX = FCurX;
        anchorY = FCurY;
    }
    if (OnAutoCompletion) OnAutoCompletion(this);
    int m = 0;
    const qsizetype q = FTerminalMode ? -1 : N.indexOf(u'?');
    if (q < 0) {
        if (!FTerminalMode) {
            const qsizetype quote = N.indexOf(u'"'), paren = N.indexOf(u'(');
            if (quote >= 0 || paren >= 0) m = int(std::max(quote, paren)) + 1;
            else if (const qsizetype gt = N.indexOf(u'>'); gt >= 0) m = int(gt) + 1;
            else if (const qsizetype sq = N.indexOf(u'['); sq >= 0) m = int(sq) + 1;
        }
        if (!userList || m <= 0) SetSelectionText(N);
    } else {
        N.remove(q, 1);
        m = int(q);
        if (!userList || m <= 0) SetSelectionText(N);
    }
    if (m > 0) {
        if (userList) SetSelectionText(N.left(m) + selected + N.mid(m));
        int x = anchorX + m, y = anchorY;
        while (y + 1 < LineCount() && x > LineLength(y)) {
            x -= LineLength(y) + 2;
            ++y;
        }
        SetTextCursor(x, y, true);
        RememberPairAtCaret();
        if (autoHints) UpdateParameterHint();
    }
    unhookAndClose();
    const qsizetype eq = N.indexOf(u'=');
    if (FIsHtml && FAutoSyntaxName == u"html" && eq >= 0 && N.indexOf(u'"', eq) > eq) {
        FTimers->AutoCompleteTimer->start();
        return;
    }
    if (css && N.contains(u':')) {
        FTimers->AutoCompleteTimer->start();
        return;
    }
    if (!css) {
        UpdateCaretPos(true);
        if (how != 2 && autoHints) UpdateParameterHint();
    } else if (how != 2) {
        QString prop, value;
        CSSPropertyAtCursor(prop, value);
        if (prop.isEmpty()) {
            Word tab = VK::TAB;
            KeyDown(tab, 0);
        }
        return;
    } else {
        UpdateCaretPos(true);
    }
}

QString TQvCustomMemo::ShowAutoCompleteDialog(const QString& sEntry, bool bOutput)
{
    CloseAutoCompletion();
    if (!OnAutoMacroExecute) return QString();
    QString result;
    OnAutoMacroExecute(this, sEntry, result, bOutput);
    if (bOutput && !result.isEmpty()) InsertText(result, false);
    return result;
}

void TQvCustomMemo::OffsetToLineCol(int offset, int startLine, int& column, int& line) const
{
    column = offset;
    line = startLine;
    const int n = LineCount();
    int s = 0, c = offset;
    for (int y = std::max(0, startLine); y < n; ++y) {
        if (s > offset) break;
        const bool breakAfter = y + 1 < n && !Store().IsLineWrapped(y + 1);
        const int len = LineLength(y) + (breakAfter ? 2 : 0);
        s += len;
        if (offset < s) {
            column = c;
            line = y;
            return;
        }
        c -= len;
    }
    line = std::max(0, n - 1);
    column = n > 0 ? LineLength(line) : 0;
}
