// The editor of a document tab: the editor control plus the document state the opening, per-file store,
// .editorconfig and syntax code keep on it, and the loading switches the line store asks its editor for.
#pragma once

#include "DocumentTypes.h"
#include "EditCfg.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoTextHost.h"

#include <QPoint>
#include <type_traits>

class TQvDocumentMemo : public TQvMemo, public IQvMemoTextHost, public IEditorConfigTarget {
    Q_OBJECT
public:
    explicit TQvDocumentMemo(QWidget* Parent = nullptr);
    ~TQvDocumentMemo() override;
    // Creates the editor with the program data folder stored for every editor.
    static TQvDocumentMemo* CreateAndSetDataFolder(QWidget* Parent, const QString& DataFolder);

    // The password of a protected document (wiped when replaced); kept in memory only.
    QString FKey;

    // The pending caret as the per-file store hands it over.
    void SetOpenCursor(int X, int Y) { SetOpenCurX(X); SetOpenCurY(Y); }
    void SetTabAsSpaces(bool Value) { FTabAsSpaces = Value; }
    // The selection with its corners as given (the caret stays where it is).
    void SetSelection(int StartX, int StartY, int EndX, int EndY) { SetSelectionFields(StartX, StartY, EndX, EndY); }

    // The syntax name ("PlainText", "Terminal", "Text"), the MRU flag, the text-mode state and the tab counters
    // are the control's own document fields (FSyntaxType ... of TQvMemo).

    // The .editorconfig values are the control's own (EdCfg_*): its tab, saving and final-newline rules read them.

    // IQvMemoTextHost
    bool UseBOM() const override { return TQvMemo::UseBOM(); }
    void SetUseBOM(bool Value) override { TQvMemo::SetUseBOM(Value); }
    int DefaultEncoding() const override { return TQvMemo::DefaultEncoding(); }
    bool PlainTextIsUtf8() const override { return TQvMemo::PlainTextIsUtf8(); }
    bool DetectUTF8() const override { return TQvMemo::DetectUTF8(); }
    bool DetectAll() const override { return TQvMemo::DetectAll(); }
    int CodePageXML() const override { return TQvMemo::CodePageXML(); }
    QString FilePath() const override { return TQvMemo::FilePath(); }
    bool HandleCSV() const override { return TQvMemo::HandleCSV(); }
    int MaxLength() const override { return TQvMemo::MaxLength(); }
    void SetMaxLength(int Value) override { TQvMemo::SetMaxLength(Value); }
    void SetHasTabs(bool Value) override { FHasTabs = Value; }
    void ClearSelection(bool bRedraw) override;
    void ClearUndoList() override;
    void SetOpeningFile(bool Value) override { TQvMemo::SetOpeningFile(Value); }
    QString EdCfg_EndOfLine() const override { return TQvMemo::EdCfg_EndOfLine(); }
    void ChangeLineHistory(int Line) override;
    void SetBookmarkListValue(int Bookmark, bool Value) override;
    bool ColumnMode() const override { return TQvMemo::ColumnMode(); }
    int SelStartX() const override { return TQvMemo::SelStartX(); }
    int SelStartY() const override { return TQvMemo::SelStartY(); }
    int SelEndX() const override { return TQvMemo::SelEndX(); }
    int SelEndY() const override { return TQvMemo::SelEndY(); }
    int HexSelectionLength() const override { return 0; }
    void ShowSaveError(const QString& Message) override;
    std::function<void(const QString&)> OnShowSaveError;

    // IEditorConfigTarget
    QString EditorConfigFilePath() const override { return TQvMemo::FilePath(); }
    void ClearEditorConfigProperties() override { TQvMemo::ClearEditorConfigProperties(); }
    void SetEdCfg_IndentStyle(const QString& Value) override { TQvMemo::SetEdCfg_IndentStyle(Value); }
    void SetEdCfg_IndentSize(int Value) override { TQvMemo::SetEdCfg_IndentSize(Value); }
    void SetEdCfg_TabWidth(int Value) override { TQvMemo::SetEdCfg_TabWidth(Value); }
    void SetEdCfg_EndOfLine(const QString& Value) override { TQvMemo::SetEdCfg_EndOfLine(Value); }
    void SetEdCfg_Charset(const QString& Value) override { TQvMemo::SetEdCfg_Charset(Value); }
    void SetEdCfg_TrimTrailingWhitespace(const QString& Value) override { TQvMemo::SetEdCfg_TrimTrailingWhitespace(Value); }
    void SetEdCfg_InsertFinalNewline(const QString& Value) override { TQvMemo::SetEdCfg_InsertFinalNewline(Value); }

    bool HasTabs() const noexcept { return FHasTabs; }
    // The document follows a log file (its tab mark is red).
    bool LogFileMonitored() const noexcept { return FMonitorLogFileMode; }
};

// The line store finds its editor's loading switches by a cross cast; a second copy of the interface in the
// control would make that cast fail.
static_assert(!std::is_base_of_v<IQvMemoTextHost, TQvCustomMemo>,
              "the control implements IQvMemoTextHost itself now: drop it from TQvDocumentMemo");
