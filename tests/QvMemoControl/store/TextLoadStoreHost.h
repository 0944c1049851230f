// A stand-in editor for the store's loading, saving and range members: both editor interfaces, plain fields.
#pragma once

#include "QvMemoControl/store/QvMemoTextHost.h"
#include "tests/support/QvMemoTestHost.h"

// Lets a TQvMemoStrings load, save and measure a selection without a real editor: its questions
// are answered from public fields that a test sets beforehand. What the store tells the editor can
// be read back, as setters overwrite their field, and errors, changed lines and bookmarks collect
// in lists. Nothing here empties those lists or FCalls, so a test that looks at a single step
// clears them first.
class TextStoreHost : public TQvMemoTestHost, public IQvMemoTextHost {
public:
    bool FUseBOM = false, FDetectUTF8 = true, FDetectAll = true, FHandleCSV = true, FColumnMode = false;
    bool FHasTabs = false, FPlainTextIsUtf8 = false;
    int FDefaultEncoding = 1252, FCodePageXML = -1, FMaxLength = 0, FHexSelectionLength = 0;
    int FSelStartX = 0, FSelStartY = 0, FSelEndX = 0, FSelEndY = 0;
    QString FFilePath, FEndOfLine;
    QStringList FErrors;
    std::vector<int> FChangedLines;
    std::vector<std::pair<int, bool>> FBookmarks;

    bool UseBOM() const override { return FUseBOM; }
    void SetUseBOM(bool v) override { FUseBOM = v; }
    int DefaultEncoding() const override { return FDefaultEncoding; }
    bool PlainTextIsUtf8() const override { return FPlainTextIsUtf8; }
    bool DetectUTF8() const override { return FDetectUTF8; }
    bool DetectAll() const override { return FDetectAll; }
    int CodePageXML() const override { return FCodePageXML; }
    QString FilePath() const override { return FFilePath; }
    bool HandleCSV() const override { return FHandleCSV; }
    int MaxLength() const override { return FMaxLength; }
    void SetMaxLength(int v) override { FMaxLength = v; }
    void SetHasTabs(bool v) override { FHasTabs = v; }
    // The argument is dropped, so the log shows when the call came but not its value.
    void ClearSelection(bool) override { FCalls << QStringLiteral("ClearSelection"); }
    void ClearUndoList() override { FCalls << QStringLiteral("ClearUndoList"); }
    // The value is logged as well as stored, since after a load the field is false again and only
    // the log shows that it was true in between.
    void SetOpeningFile(bool v) override { FOpeningFile = v; FCalls << QStringLiteral("OpeningFile(%1)").arg(int(v)); }
    QString EdCfg_EndOfLine() const override { return FEndOfLine; }
    void ChangeLineHistory(int line) override { FChangedLines.push_back(line); }
    void SetBookmarkListValue(int b, bool v) override { FBookmarks.emplace_back(b, v); }
    bool ColumnMode() const override { return FColumnMode; }
    int SelStartX() const override { return FSelStartX; }
    int SelStartY() const override { return FSelStartY; }
    int SelEndX() const override { return FSelEndX; }
    int SelEndY() const override { return FSelEndY; }
    int HexSelectionLength() const override { return FHexSelectionLength; }
    void ShowSaveError(const QString& message) override { FErrors << message; }
};
