// The per-file state store: caret, selection, folds, bookmarks, encoding, view and syntax of the most recently
// closed or saved files, kept in memory and in "/Data/FileInfo.xml" of the data folder.
#pragma once

#include "QvMemoControl/control/QvMemoHelpers.h"
#include "platform/DateTime.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMemIniFileW;
class TQvDocumentMemo;

class TFileInfo {
public:
    bool BOM = false;
    QString BookmarkLines;
    int CurX = 0;
    int CurY = 0;
    TDateTime DateTime = 0;
    int Enc = 0;
    int EncXML = 0;
    QString FoldLines;
    int HexView = 0;
    QString HighlightedExpressions;
    QString LinemarkLines;
    QString LocalFile;
    int LocalRemoteID = 0;
    bool ReadOnly = false;
    QString RegionLines;
    QString RemoteFile;
    int RightMargin = 0;
    QPoint SelEnd;
    QString SelFoldLines;
    QPoint SelStart;
    int TopLine = 0;
    QString Highlighter;
    bool Wordwrap = false;
    // The separate window's own ruler and line-break marks for the document (-1: none set), given back to its
    // next window, also after a restart; kept with word wrap.
    int WindowRuler = -1;
    int WindowLineBreaks = -1;
    bool Modified = false;   // recorded by this run; never in the file
};

// THighlightExpressionOption (the options of one highlighted expression, read from the expression INI) is the
// editor control's.

class TFileQue {
public:
    explicit TFileQue(const QString& DataFolder, const std::function<void(const QString&)>& ShowError = {});
    ~TFileQue();

    int MaxIndex() const { return FMaxIndex; }
    void SetMaxIndex(int Value);
    bool StoreBookmarks = false, StoreCursor = false, StoreEncoding = false, StoreFoldState = false,
         StoreReadOnly = false, StoreHexView = false, StoreHighlightedExpressions = false, StoreHighlighter = false,
         StoreRightMargin = false, StoreWordwrap = false;
    // The plain-text caption recorded as the highlighter of a "Text" document (language text Templates/0001).
    QString PlainTextCaption = QStringLiteral("Text file");

    void AddFiledata(QObject* Control);
    void SetFileData(const QString& Path, TQvDocumentMemo* Memo);
    void GetFileData(QObject* Control);
    void GetEncoding(const QString& LocalPath, const QString& RemotePath, int& CodePage, bool& Bom, int& CodePageXML) const;
    void GetHexView(const QString& Path, int& Value) const;
    QString GetHighlighter(const QString& Path) const;
    bool GetWordWrap(const QString& Path) const;
    QString GetLocalPath(const QString& RemotePath) const;
    QString GetServerPath(const QString& LocalPath) const;
    void SaveFile();
    void ReLoadDataFile();
    void ReLoadHighlightedExpressions();
    void LoadDataFile();

    // The entries, most recent first.
    int Count() const { return int(FInfoList.size()); }
    TFileInfo* Item(int Index) const { return FInfoList.at(std::size_t(Index)).get(); }
    TFileInfo* Find(const QString& Path) const;
    QString DataFileName() const;
    TMemIniFileW* IniExp() const { return FIniExp.get(); }

private:
    int IndexOf(const QString& Path) const;
    void Trim(int Max);
    QString FDataFolder;
    std::uint32_t FFileDate = 0;
    int FMaxIndex = 100;
    std::vector<std::unique_ptr<TFileInfo>> FInfoList;
    std::unique_ptr<TMemIniFileW> FIniExp;
};

// The modification time of Path as a DOS date-time (2-second resolution); 0 when absent or out of range.
std::uint32_t DosFileDate(const QString& Path);
// The file's last-write time in UTC as TDateTime; 0 when it cannot be read.
TDateTime FileTimeUtc(const QString& Path);
