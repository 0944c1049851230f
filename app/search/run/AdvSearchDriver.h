// The one interface through which a search run meets the command component that drives it. Every call arrives on
// the user-interface thread: the first group while the run waits for the answer, the reports in order and in
// batches, the end handlers last.
#pragma once

#include "app/search/engine/SearchEngineHost.h"
#include "app/search/engine/TypesNR.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TQvMemo;
class TReplaceAllUndo;

// One file node of a replace preview as the run follows it: copied from the tree before the run starts, in tree
// order. Checked: the node is checked or partly checked; ItemChecked: per match, its "before" item's check box.
struct TPreviewPlace {
    QString File;
    bool Checked = true;
    std::vector<bool> ItemChecked;
};

// What a finished run hands to its end handler.
struct TAdvSearchRunEnd {
    bool Aborted = false;
    std::int64_t SearchCount = 0;
    // The engine's failure, then the files a replace left untouched (shown in the error box when not empty).
    QString ErrorMessage;
    QStringList PassedOver;  // "path: reason", in walk order
};

class IAdvSearchDriver {
public:
    virtual ~IAdvSearchDriver() = default;

    // Answered while the run waits.
    virtual TAdvSearchOptions GetAdvSearchOpt() = 0;
    virtual bool ReplaceContextHint() { return false; }
    // Whether a replace over files rewrites binary files too (as a text editor's replace would); off by default.
    virtual bool ReplaceInBinaryFiles() { return false; }
    virtual int GetProjectFileCount() { return 0; }  // no projects yet
    virtual QString GetProjectFilePath(int /*index*/) { return {}; }

    // Reports.
    virtual void EnableSearchFormButtons(bool bEnable) = 0;
    virtual void SetSearchProgressInfo(int nrFiles, int nrDirs) = 0;
    // Right after SetSearchProgressInfo of a folder searched while it was listed: that many of its files were
    // searched before its count was known.
    virtual void AddSearchProgress(int nrFiles) {}
    virtual void UpdateSearchProgress(const QString& sFile) = 0;
    virtual void AddSearchFileCount() = 0;
    virtual void SetSearchCount(std::int64_t value) = 0;
    virtual void AddSearchItem(const TSearchResultItem& item) = 0;
    virtual void AddPreviewItem(const TSearchResultItem& item) = 0;
    // Sets the record's master editor and adds it to the editor's undo list (the editor is then modified).
    virtual void AddReplaceAllUndo(std::unique_ptr<TReplaceAllUndo> undo, TQvMemo* memo);
    // A project file whose text could not be got: path, "\r\n\r\n" and the reason (an error box).
    virtual void ShowFileError(const QString& /*text*/) {}

    // The end handlers: exactly one runs, after every report of the run.
    virtual void AdvSearchThreadsDone(const TAdvSearchRunEnd& end) = 0;
    virtual void AdvSearchPreviewThreadsDone(const TAdvSearchRunEnd& end) = 0;
};
