// The definition Tessaly edits, without widgets: the .syx document and its companion .ini document, the values the
// pages show (option, multi-highlight and fold-option rows, blocks, folds, extensions, info, hints, sample, version
// texts), the modified flag, the current path and the version lists; the reader LoadDefinition and the writer
// SaveDefinition. The window's grids and lists bind to these members and call SetModified on every edit.
#pragma once

#include "common/MemIni.h"
#include "common/QvIniFiles.h"
#include "platform/Exception.h"
#include "platform/FileStamp.h"

#include <QString>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The errors of the definition's files, with the file and the system's reason apart, so that the window says them
// in its language: a file that cannot be opened or written, and one that is neither a definition nor one of the
// old format the converter reads.
template <class Base>
class TSynFileError : public Base {
public:
    TSynFileError(const QString& Message, QString Path, QString Reason)
        : Base(Message), FPath(std::move(Path)), FReason(std::move(Reason)) {}
    const QString& Path() const { return FPath; }
    const QString& Reason() const { return FReason; }

private:
    QString FPath, FReason;
};
class ESynOpenError : public TSynFileError<EFOpenError> {
public:
    using TSynFileError::TSynFileError;
    QString ClassName() const override { return QStringLiteral("ESynOpenError"); }
};
class ESynCreateError : public TSynFileError<EFCreateError> {
public:
    using TSynFileError::TSynFileError;
    QString ClassName() const override { return QStringLiteral("ESynCreateError"); }
};
class ESynUnreadable : public TSynFileError<EReadError> {
public:
    using TSynFileError::TSynFileError;
    QString ClassName() const override { return QStringLiteral("ESynUnreadable"); }
};

// The stored value forms shared by the reader, the writer and the pages.
namespace SynValues {
// A "|" list ([StandardExtensions] default, [FoldOptions] List_Exclude): split at "|" and at blanks; an entry in
// double quotes keeps its blanks and bars ("" inside quotes is one quote). Empty unquoted pieces are dropped.
QStringList SplitList(const QString& Value);
// Joined with "|"; an entry holding a blank or another control character, a "|" or a double quote goes in
// double quotes (its quotes doubled).
QString JoinList(const QStringList& Items);
// The document's integer reading: any non-zero number is true, a text that is no number gives Default.
bool ReadIntBool(TCustomIniFile& Ini, const QString& Section, const QString& Key, bool Default);
// Block switches as the main program reads them: a number (zero false) or the words True / False in any case;
// anything else gives Default.
bool ReadBlockBool(TCustomIniFile& Ini, const QString& Section, const QString& Key, bool Default);
// "1" when the cell lower-cased is "yes", else "0".
QString WriteCellBool(const QString& Cell);
}  // namespace SynValues

// One row of a name/value grid.
struct TSynOptionRow {
    QString Label;  // the grid's left column
    QString Key;    // the key in its section
    bool IsBool = false;
    QString Value;  // the right column as shown ("Yes" for a true switch)
};

// One [Block] entry; each key is the entry's number followed by the suffix named in the comment.
class TBlockObject {
public:
    QString BlockName;               // _Name
    bool BlockOnLine = false;        // _OnLine
    bool BlockAsString = false;      // _AsString
    QString BlockStart;              // _Start
    QString BlockEnd;                // _End
    bool FirstOnLine = false;        // _FirstOnLine
    QString OnlyAfter;               // _OnlyAfter
    bool HighlightKeywords = true;   // _HighlightKeywords
    bool HighlightNumbers = true;    // _HighlightNumbers
    bool HighlightSymbols = true;    // _HighlightSymbols
    bool HighlightBlocks = true;     // _HighlightBlocks
    bool HighlightStrings = true;    // _HighlightStrings
    bool HighlightChars = true;      // _HighlightChars
    // Keys of the entry the pages do not show, as "_Suffix=value" (or the bare rest of the key), in file order;
    // the writer puts them after the thirteen keys under the entry's new number.
    QStringList ExtraKeys;
};

// One [Fold] entry (all texts, empty when absent).
class TFoldObject {
public:
    QString Fold_Id;         // _Id
    QString Fold_Begin;      // _Begin
    QString Fold_End;        // _End
    QString Fold_Level;      // _Level
    QString Fold_List_Item;  // _ListItem
    QString Fold_Name;       // _Name
    QStringList ExtraKeys;   // as for blocks
    // The list text: Fold_Id, a blank, Fold_Begin, " ... ", Fold_End.
    QString ItemText() const;
};

class TSynDefinition {
public:
    // Pages of the outer page control.
    enum TPage { pgOptions, pgKeywords, pgTags, pgUserMenu, pgClassCompletion, pgTagCompletion, pgHints, pgSample,
                 pgAuthor };

    struct TLoadResult {
        bool Converted = false;  // an old-format file was converted: the caller shows [Tessaly] 200 and 201
        QString FileName;        // the path to add to the recent-files list (RestorePath after a crash reload)
    };

    TSynDefinition();
    ~TSynDefinition();
    TSynDefinition(const TSynDefinition&) = delete;
    TSynDefinition& operator=(const TSynDefinition&) = delete;

    // The data folder every path is built below; opens the version lists Syntax/_list.ver and
    // Syntax/User defined/_list.ver (UTF-16; missing files give empty lists).
    void SetDataFolder(const QString& Folder);
    const QString& DataFolder() const { return FDataFolder; }
    QString UserFolder() const;  // Syntax/User defined below the data folder

    // Reads the definition at FileName (and its companion) into the model. RestorePath is empty except for a crash
    // reload, where it names the definition's real path. Failures raise (the platform's file errors).
    TLoadResult LoadDefinition(const QString& FileName, const QString& RestorePath);
    // Empties every page value and frees both documents.
    void ClearDefinition();
    // Writes the definition to FileName (.syx) and its companion; CrashCopy writes only the two documents (no
    // header, no version entry, the modified mark left as it is). Answers false and writes nothing when no
    // definition is open; raises when a file cannot be written.
    bool SaveDefinition(const QString& FileName, bool CrashCopy);
    // Whether another writer (a second Tessaly, Quillon, an editor) changed FileName or its companion since this
    // definition read or last wrote them; false for a file it did not read (a Save As to a new name).
    bool ChangedOnDisk(const QString& FileName) const;
    // What the definition's files held (a crash copy's definition takes what its files held when it was made).
    void RememberDisk(const QString& SyxPath, const TFileContentMark& Syx, const TFileContentMark& Ini);
    const QString& DiskPath() const { return FDiskPath; }
    const TFileContentMark& DiskSyx() const { return FDiskSyx; }
    const TFileContentMark& DiskIni() const { return FDiskIni; }
    // The version texts of Name (defaults "<Name>", "2009-01-01", "1000").
    void ReadVersionInfo(const QString& Name);
    void AddDefaultInfoLines();
    // The section the shown list page edits, empty on the other pages.
    QString GetActiveMenu() const;
    void SetModified();
    bool HasDefinition() const { return FSynSyx && FSynIni; }
    // ";{" + "$" Syntax ";" when Syntax is set + File + "|" ASPLanguage when set + "}".
    QString HeaderLine() const;
    // The version list a definition in Folder belongs to.
    TMemIniFileW* VersionListFor(const QString& Folder) const;

    // The documents; absent when no definition is open.
    std::unique_ptr<TQvMemIniFile> FSynSyx, FSynIni;
    // The three grids: 43 option rows, 3 multi-highlight rows, 7 fold-option rows (the pages' tables, in order).
    std::vector<TSynOptionRow> SyntaxOptionTree, MultiHighlightTree, FoldOptionTree;
    QStringList listExcludeMemo;          // [FoldOptions] List_Exclude, one entry a line
    std::vector<TBlockObject> BlockNames;  // in list order
    std::vector<TFoldObject> FoldNames;
    QStringList lbFileExtensions;          // [StandardExtensions] default
    QString txtDefaultExt;                 // the extension edit line of the author page
    QStringList InfoMemo;                  // [Comment]
    QStringList HintsList;                 // [Hints], lines as stored
    int cboHintType = 1;                   // index: 0 "1", 1 "2", 2 "3"
    QStringList SampleMemo;                // [Sample]
    QString txtAuthor, txtDate, txtVersion;
    std::unique_ptr<TMemIniFileW> FVerList, FUserVerList;
    bool FModified = false;
    QString CurrentPath;   // the path Save writes to; empty for a new definition
    int ActivePage = pgOptions;
    QString StatusPane1, StatusPane2;
    // Called after the status panes or the modified flag changed, and after a load filled the pages.
    std::function<void()> OnChanged;

private:
    void ReadOptions();
    void ReadFoldOptions();
    void ReadBlocks();
    void ReadFolds();
    void WriteOptions();
    void WriteFoldOptions();
    void WriteBlocks();
    void WriteFolds();
    void Notify();
    // What a load does with an 8-bit file without the header line that is not plainly of the current format.
    enum class TOldFormat { Convert, ReadAsIs, Refuse };
    // The documents and the pages from the two files' bytes (null: no such file); false when the definition
    // file is of the old format and Old is Refuse. Converting reads FileName.
    bool ReadFiles(const QString& FileName, const QByteArray* Syx, const QByteArray* Ini, TOldFormat Old,
                   bool& Converted);
    // The definition file written whole: header, the document, the file's comments where they stood.
    QByteArray WholeDefinition(const QString& Header) const;
    // Whether these bytes (Ini: none when absent) load as the documents SyxLines and IniLines with Header.
    bool ReadsBackAs(const QString& FileName, const QByteArray& Syx, const std::optional<QByteArray>& Ini,
                     const QStringList& SyxLines, const QStringList& IniLines, const QString& Header) const;
    // Steps 3 to 7 of a save: the pages' values into the two documents. A load runs them too, so that the
    // documents as read and as saved compare key by key and a save writes only what the pages changed.
    void PutPagesIntoDocuments();
    // What the open definition was read from (or last written to): the two files' bytes, the documents' lines
    // after PutPagesIntoDocuments, the header and the version texts. IniPath: the companion the bytes stand for
    // (the definition's own after a crash reload).
    struct TBase {
        bool Known = false;
        QString IniPath;
        QByteArray Syx, Ini;
        bool IniExists = false;
        QStringList SyxLines, IniLines;
        QString Header, Author, Date, Version, Extensions;
    };
    TBase FBase;
    void RememberBase(const QByteArray& Syx, const QByteArray* Ini, const QString& IniPath);

    QString FDiskPath;  // absolute; empty: nothing read that a save could overwrite
    TFileContentMark FDiskSyx, FDiskIni;

    QString FDataFolder;
    // Lines of the rewritten sections that the pages do not show, kept in file order and written after the keys
    // the pages own, so that a save keeps what the main program reads.
    QStringList FOptionsOther, FFoldOptionsOther, FBlockOther, FFoldOther;
    // The definition file's comment lines (";" but the header), kept where they stood: those before the first
    // section, those before each section's header (by the section's name, lower case), and those after the last.
    QStringList FLeadComments, FTailComments;
    QList<QPair<QString, QStringList>> FSectionComments;
};
