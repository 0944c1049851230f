// One tick of the auto-save: the active document only, or every document of the six tab groups in group and
// page order; a document in compare mode, closing or unmodified is never saved.
#pragma once

#include <QString>

#include <array>
#include <functional>

class TMemIniFileW;
class TPageControl;
class TQvMemo;

struct TAutoSaveTarget {
    TMemIniFileW* Settings = nullptr;
    bool Closing = false;
    bool UpdateAllDocuments = false;  // a bulk operation runs over all documents
    std::array<TPageControl*, 6> Groups{};
    TQvMemo* ActiveMemo = nullptr;
    std::function<bool(TQvMemo* Memo, bool Reset)> SaveTextFile;
    std::function<void()> FileSaveAsClick;            // Save As for the active document
    std::function<void(TQvMemo* Memo)> SaveFileAs;     // the save-as dialog for that editor
    std::function<void()> Repaint;
};

struct TAutoSaveTick {
    bool Disable = false;  // auto-save is off: the timer stops
    int Interval = -1;     // the next interval in milliseconds; -1 keeps it
};

// [AutoSave] Interval as minutes in milliseconds; 10 minutes when it is not a positive number.
int AutoSaveInterval(const QString& Minutes);
TAutoSaveTick RunAutoSave(const TAutoSaveTarget& Target);
