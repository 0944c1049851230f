// The document editor's own state and its line-state strings.
#include "DocumentMemo.h"
#include "common/QvHotPath.h"

#include "platform/MessageBoxTexts.h"

#include <QMessageBox>
#include <QPushButton>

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
    // The editor keys (Home, End, the page keys, undo, the clipboard keys) belong to the main window's commands:
    // a document editor leaves them to those actions, so each key runs once. The editor of a separate document
    // window answers them itself (it is switched on when that window becomes active).
    SetProcessShortcuts(false);
}

// The analysis thread calls the editor through its host interface: it stops before any layer of the editor is
// taken down (the base classes' destructors would stop it only after this class's part had gone).
TQvDocumentMemo::~TQvDocumentMemo() { StopBackgroundThread(true); }

TQvDocumentMemo* TQvDocumentMemo::CreateAndSetDataFolder(QWidget* Parent, const QString& DataFolder) {
    TQvCustomMemo::SetMemoDataFolder(DataFolder);
    return new TQvDocumentMemo(Parent);
}

// Both interfaces of this class declare these two; a typed character calls them.
QV_TYPING_PATH void TQvDocumentMemo::ClearSelection(bool bRedraw) { TQvMemo::ClearSelection(bRedraw); }
QV_TYPING_PATH void TQvDocumentMemo::ChangeLineHistory(int Line) { TQvMemo::ChangeLineHistory(Line); }

void TQvDocumentMemo::ClearUndoList() {
    if (UndoList()) UndoList()->Clear();
}

void TQvDocumentMemo::SetBookmarkListValue(int Bookmark, bool Value) {
    TQvCustomMemo::SetBookmarkListValue(Bookmark, Value);
}

void TQvDocumentMemo::ShowSaveError(const QString& Message) {
    if (OnShowSaveError) OnShowSaveError(Message);
    else {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillon"), Message, QMessageBox::Ok, this);
        box.button(QMessageBox::Ok)->setText(MessageBoxTexts::Text(MessageBoxTexts::mbtOK));
        box.exec();
    }
}

