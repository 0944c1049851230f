// The document editor's own state and its line-state strings.
#include "DocumentMemo.h"

#include <QMessageBox>

TQvDocumentMemo::TQvDocumentMemo(QWidget* Parent) : TQvMemo(Parent) {
    // The loading switches' defaults (settings override them when a document editor is made).
    SetDetectUTF8(true);
    SetHandleCSV(true);
    SetHtmlMultiSyntax(true);
    SetOpenSelStart(TFullPos{-1, -1});
    SetOpenSelEnd(TFullPos{-1, -1});
    // The margins as the theme and the editor settings set them by default, until those settings are applied
    // here: gutter colours of the theme, folding, the ruler, line numbers, change bars and wrap marks on.
    SetGutterColor(clWindow);
    SetGutterColorTo(clNone);
    SetGutterTextColor(clBlack);
    SetNodeIndex(0);
    SetMarginLineColor(0xC0C0C0);
    SetMarginLine(mDotted);
    SetLineChangedColor(0x00FFFF);
    SetLineChangedSavedColor(0x00FF00);
    SetBookmarkColor(0xFFD8B0);   // light blue: the black digit and frame stay readable
    SetAllowNodes(true);
    SetShowRuler(true);
    SetLineNumbers(true);
    SetShowLineChanges(true);
    SetDisplayWrapMarkers(true);
}

TQvDocumentMemo* TQvDocumentMemo::CreateAndSetDataFolder(QWidget* Parent, const QString& DataFolder) {
    TQvCustomMemo::SetMemoDataFolder(DataFolder);
    return new TQvDocumentMemo(Parent);
}

void TQvDocumentMemo::ClearUndoList() {
    if (UndoList()) UndoList()->Clear();
}

void TQvDocumentMemo::SetBookmarkListValue(int Bookmark, bool Value) {
    TQvCustomMemo::SetBookmarkListValue(Bookmark, Value);
}

void TQvDocumentMemo::ShowSaveError(const QString& Message) {
    if (OnShowSaveError) OnShowSaveError(Message);
    else QMessageBox::critical(this, QStringLiteral("Quillon"), Message);
}

void TQvDocumentMemo::ClearEditorConfigProperties() {
    FEdCfg_IndentStyle.clear();
    FEdCfg_EndOfLine.clear();
    FEdCfg_Charset.clear();
    FEdCfg_TrimTrailingWhitespace.clear();
    FEdCfg_InsertFinalNewline.clear();
    FEdCfg_IndentSize = -1;
    FEdCfg_TabWidth = -1;
}

void TQvDocumentMemo::SetEdCfg_IndentStyle(const QString& Value) {
    FEdCfg_IndentStyle = Value;
    if (Value.isEmpty()) return;
    const bool tabs = Value == QStringLiteral("tab");
    SetTabAsSpaces(!tabs);
    if (tabs) SetPreserveTab(true);
}

void TQvDocumentMemo::SetEdCfg_IndentSize(int Value) {
    FEdCfg_IndentSize = Value;
    if (Value >= 0) SetTabSize(Value);
}

void TQvDocumentMemo::SetEdCfg_TabWidth(int Value) {
    FEdCfg_TabWidth = Value;
    if (Value >= 0) SetTabSize(Value);
}

void TQvDocumentMemo::SetEdCfg_TrimTrailingWhitespace(const QString& Value) {
    FEdCfg_TrimTrailingWhitespace = Value;
    if (!Value.isEmpty()) FSaveWithoutTrailingSpaces = Value == QStringLiteral("true");
}

void TQvDocumentMemo::SetEdCfg_InsertFinalNewline(const QString& Value) {
    FEdCfg_InsertFinalNewline = Value;
    if (!Value.isEmpty()) FSaveWithFinalNewline = Value == QStringLiteral("true");
}

namespace {
// Items of a "|"-separated state string; the text after the last "|" is no item.
QStringList Items(const QString& s) {
    QStringList l = s.split(u'|');
    l.removeLast();
    return l;
}
}  // namespace

void TQvDocumentMemo::ApplyPendingLineStates() {
    TQvMemoStrings& store = *Lines();
    const int count = int(store.Count());
    auto attr = [&](int line) -> TAttribute* { return line >= 0 && line < count ? store.GetLineAttribute(line) : nullptr; };
    for (const QString& item : Items(FFoldLines))
        if (TAttribute* a = attr(item.toInt())) a->SetNodeClosed(true);
    for (const QString& item : Items(FRegionLines))
        if (TAttribute* a = attr(item.toInt())) a->SetRgn_Closed(true);
    for (const QString& item : Items(FSelFoldLines)) {
        const QStringList p = item.split(u':');
        if (p.size() != 3) continue;
        const int head = p.at(0).toInt(), end = p.at(2).toInt();
        const bool closed = p.at(1) == QStringLiteral("1");
        TAttribute* h = attr(head);
        TAttribute* e = attr(end);
        if (!h || !e || end <= head) continue;
        h->SetSelNodeHead(true);
        h->SetSelNodeClosed(closed);
        e->SetSelNodeEnd(true);
        if (closed)
            for (int l = head + 1; l <= end; ++l) store.SetHiddenLine(l, true);
    }
    for (const QString& item : Items(FBookmarkLines)) {
        const qsizetype eq = item.indexOf(u'='), colon = item.indexOf(u':');
        if (eq < 0 || colon < eq) continue;
        TAttribute* a = attr(item.left(eq).toInt());
        const int number = item.mid(eq + 1, colon - eq - 1).toInt();
        if (!a || number < 0 || number > 9) continue;
        a->Bookmark = std::int8_t(number);
        a->BookmarkOffset = item.mid(colon + 1).toInt();
        SetBookmarkListValue(number, true);
    }
    for (const QString& item : Items(FLinemarkLines))
        if (TAttribute* a = attr(item.toInt())) a->SetLinemark(true);
    FFoldLines.clear();
    FRegionLines.clear();
    FSelFoldLines.clear();
    FBookmarkLines.clear();
    FLinemarkLines.clear();
    Invalidate();
}

bool TQvDocumentMemo::ApplyPendingCursor() {
    if (FOpenSelStart.Y < 0 && FOpenCurY <= 0 && FOpenCurX <= 0) return false;
    SetTextCursor(std::max(0, FOpenCurX), std::max(0, FOpenCurY), true);
    if (FOpenSelStart.Y >= 0 && FOpenSelEnd.Y >= 0 && !(FOpenSelStart == FOpenSelEnd))
        SetSelection(FOpenSelStart.x, FOpenSelStart.Y, FOpenSelEnd.x, FOpenSelEnd.Y);
    FOpenCurX = FOpenCurY = 0;
    FOpenSelStart = FOpenSelEnd = TFullPos{-1, -1};
    return true;
}
