// A small stand-in editor for the undo tests: a line store with a caret, a selection and an undo list,
// whose editing operations record their undo items the way the editor control does. Like the editor it
// implements both the store's editor interface and the undo host interface.
#pragma once

#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/undo/QvMemoUndo.h"
#include "QvMemoControl/undo/QvMemoUndoHost.h"
#include "tests/support/QvMemoTestHost.h"

#include <QSet>
#include <QStringList>
#include <functional>

class UndoTestHost : public TQvMemoTestHost, public IQvMemoUndoHost {
public:
    UndoTestHost();
    explicit UndoTestHost(const QString& text) : UndoTestHost() { SetText(text); }

    // Test-side helpers (not part of the editor interface).
    void SetText(const QString& text);          // lines separated by "\n"; clears the undo list
    QString Text() const;                       // lines joined by "\n"
    void Select(int sx, int sy, int ex, int ey);  // selection with the caret at its end
    bool HasSelection() const;
    void Save();                                // what saving does to the undo list
    bool Modified() const { return List.SavePosIndex() != 0; }
    void OverwriteChar(QChar c);                // typing in overwrite mode
    void Type(const QString& keys);             // InsertChar per character, "\r" presses Enter
    void AddFillerRow(int row, int kind);       // a compare filler row

    TQvMemoStrings Lines;
    TQvUndoList List;
    int FSelStartX = -1, FSelStartY = -1, FSelEndX = -1, FSelEndY = -1;
    bool FAutoIndent = false;
    bool FSmartBackspace = false;
    bool FTabsToSpaces = false;                 // a typed tab becomes 4 spaces (character 26 stays a tab)
    bool FColumnMode = false;
    bool FMultiEditMode = false;
    QList<TMultiCursorPos> FCarets;
    UndoTestHost* FDiffPartner = nullptr;
    QStringList Messages;                       // message boxes shown
    QString Translation172;                     // non-empty: the language file's text for Messages/172
    std::function<void()> BeforeEdit;           // runs before every editing operation (tests throw from it)
    int UndoChanges = 0;
    QSet<int> Hidden;                           // rows hidden by folding
    QList<int> Opened;                          // rows whose folds were opened
    QStringList* DebugLog = nullptr;            // set: OnDebugWrite is assigned
    bool Attached = true;
    int TotalHex = -1;

    // IQvMemoUndoHost
    bool IsFullEditor() const override { return true; }
    bool IsSplitSlave() const override { return false; }
    IQvMemoUndoHost* SplitPartner() const override { return nullptr; }
    bool HasFocus() const override { return true; }
    bool CanCopy() const override { return HasSelection(); }
    TQvUndoList* InternalUndoList() override { return &List; }
    bool TextDiffMode() const override { return FTextDiffMode; }
    IQvMemoUndoHost* TextDiffMemo() const override { return FDiffPartner; }
    void Undo() override { List.Undo(); }
    void Redo() override { List.Redo(); }
    void UndoChange() override { ++UndoChanges; }
    void ClearAndSetModified(bool bClear, bool bOnlyIfModified) override;
    bool AutoIndent() const override { return FAutoIndent; }
    void SetAutoIndent(bool value) override { FAutoIndent = value; }
    int ClipTabs() const override { return 0; }
    int ClipTabIndex() const override { return 0; }
    void ExitExpandClip() override {}
    bool HasDebugWrite() const override { return DebugLog != nullptr; }
    void DebugWrite(const QString& text, bool) override { *DebugLog << text; }
    void ReadLanguageValue(const QString& section, const QString& key, QString& value) override;
    void ShowMessage(const QString& text) override { Messages << text; }
    void SetMultiEditMode(bool value) override { FMultiEditMode = value; }
    void SetMultiCursorList(const QList<TMultiCursorPos>& carets) override { FCarets = carets; }
    void GetWrappedPos(int&, int&) const override {}
    void GetUnwrappedPos(int&, int&) const override {}
    int ToRealCursorPos(int, int column, const QString&) const override { return column; }
    bool LineHidden(int row) const override { return Hidden.contains(row); }
    int GetPrevVisibleLine(int row) const override {
        do
            --row;
        while (row > 0 && Hidden.contains(row));
        return std::max(row, 0);
    }
    void OpenNodesOnHiddenLine(int row) override {
        Opened << row;
        Hidden.remove(row);
    }
    int CurX() const override { return FCurX; }
    void SetCurX(int x) override { FCurX = std::max(x, 0); }
    int CurY() const override { return FCurY; }
    void SetCurY(int y) override { FCurY = std::clamp(y, 0, LineCount() - 1); }
    void SetTextCursor(int cx, int cy, bool bClearSelection) override;
    void MoveCursor(int dx) override { SetCurX(FCurX + dx); }
    int SelStartX() const override { return FSelStartX; }
    int SelStartY() const override { return FSelStartY; }
    int SelEndX() const override { return FSelEndX; }
    int SelEndY() const override { return FSelEndY; }
    void SetSelectionFields(int sx, int sy, int ex, int ey) override;
    void ClearSelection(bool) override;
    QString Selection() const override;
    bool ColumnMode() const override { return FColumnMode; }
    void SetColumnModeField(bool value) override { FColumnMode = value; }
    void SetColumnMode(bool value) override { FColumnMode = value; }
    bool WordWrap() const override { return FWordWrap; }
    bool ForceWrap() const override { return FForceWrap; }
    bool NotepadCursor() const override { return false; }
    bool HexView() const override { return FHexView; }
    bool SmartBackspace() const override { return FSmartBackspace; }
    void SetSmartBackspace(bool value) override { FSmartBackspace = value; }
    void SetChangeHistoryUndo(bool) override {}
    void SetChangeHistoryRedo(bool) override {}
    bool LSPSyncronized() const override { return false; }
    void Invalidate() override {}
    void ClearLineStylesFrom(int) override {}
    void UpdateRegion(int, bool, bool) override {}
    void ChangeLineHistory(int) override {}
    void LSPMemoChangeSet(int, int, bool) override {}
    void LSPMemoChangeInsert(int, int, bool) override {}
    void LSPMemoChangeDelete(int, int, bool) override {}
    void FireMemoChange() override {}
    void InsertChar(QChar c) override;
    void EnterPress() override;
    void Backspace() override;
    void DeleteChar(int oldX, int oldY) override;
    void InsertLine(int line, const QString& text) override;
    void DeleteLine(int index) override;
    void DeleteCurrentLine() override;
    void InsertText(const QString& value, bool bInsertAtBOL) override;
    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete) override;
    void DeleteSelectionSilent() override;
    void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace) override;
    void DetachLinesChange() override { Attached = false; }
    void AttachLinesChange() override { Attached = true; }
    int LineCount() const override { return int(Lines.GetCount()); }
    QString LineText(int row) const override;
    void SetLineText(int row, const QString& text) override;
    QString GetUnwrappedLine(int row) const override { return LineText(row); }
    void InsertLineSilent(int row, const QString& text) override;
    void DeleteLogicalLineSilent(int row) override;
    bool LineEnabled(int row) const override;
    void SetLineEnabled(int row, bool value) override;
    int LineDiffKind(int row) const override;
    void SetLineDiffKind(int row, int kind) override;
    int TotalHexCount() const override { return TotalHex; }
    void SetTotalHexCount(int value) override { TotalHex = value; }
    void GetHexCount() override {}

private:
    void InsertRows(int row, const QStringList& texts);
    void RemoveRows(int first, int last);  // keeps at least one row
    // Removes the ordered range and returns its text (lines joined by CR LF); the caret goes to its start.
    QString RemoveRange(int sx, int sy, int ex, int ey);
    // Inserts text (CR LF, CR or LF breaks) at a position; returns the position after it.
    void InsertAt(int& x, int& y, const QString& text);
    void Edit() const {
        if (BeforeEdit)
            BeforeEdit();
    }
    void Record(std::unique_ptr<TUndo> item) { List.Add(std::move(item)); }
};
