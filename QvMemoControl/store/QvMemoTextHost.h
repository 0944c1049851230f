// What loading, saving and the text ranges of the line store ask of their editor beyond IQvMemoEditor. The editor
// implements both interfaces; the store finds this one with dynamic_cast, and without it uses the defaults noted.
#pragma once

#include <QString>

class IQvMemoTextHost {
public:
    virtual ~IQvMemoTextHost() = default;

    virtual bool UseBOM() const = 0;                     // default: the store's own flag
    virtual void SetUseBOM(bool value) = 0;
    virtual int DefaultEncoding() const = 0;             // default 0: the system ANSI code page
    virtual bool PlainTextIsUtf8() const = 0;            // default false (TQvLoadSettings::Utf8Locale)
    virtual bool DetectUTF8() const = 0;                 // default true
    virtual bool DetectAll() const = 0;                  // default false
    virtual int CodePageXML() const = 0;                 // default -1
    virtual QString FilePath() const = 0;
    virtual bool HandleCSV() const = 0;                  // default true
    virtual int MaxLength() const = 0;
    virtual void SetMaxLength(int value) = 0;
    virtual void SetHasTabs(bool value) = 0;
    virtual void ClearSelection(bool bRedraw) = 0;
    virtual void ClearUndoList() = 0;
    virtual void SetOpeningFile(bool value) = 0;
    virtual QString EdCfg_EndOfLine() const = 0;         // "crlf", "lf", "cr" or empty
    virtual void ChangeLineHistory(int line) = 0;        // marks the row changed
    virtual void SetBookmarkListValue(int bookmark, bool value) = 0;
    virtual bool ColumnMode() const = 0;
    // Selection corners, columns from 0.
    virtual int SelStartX() const = 0;
    virtual int SelStartY() const = 0;
    virtual int SelEndX() const = 0;
    virtual int SelEndY() const = 0;
    virtual int HexSelectionLength() const = 0;          // the hex viewer's answer while in hex view
    virtual void ShowSaveError(const QString& message) = 0; // the message box of a failed save
};
