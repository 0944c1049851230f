// Files changed or deleted by other programs: the check of the open documents against their files, the reload
// question with its remembered answers, and the reload.
//
// A file counts as changed when its last-write time (to the nanosecond), its size or its inode differ from what
// the document last read, wrote or was last answered about (the file as it was at the answer); a document without
// such a stamp for its path (restored from a safety copy, whose list keeps the time to the second) is compared by
// time and takes the file's stamp at the first check that finds it unchanged.
//
// A document the user has modified is always asked about, whatever answer was remembered; only unmodified
// documents follow "Yes to all", "No to all" and "Always" silently.
#pragma once

#include "platform/FileStamp.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "QvMemoControl/control/QvMemo.h"

// Answers of the reload question.
enum TReloadAnswer : int { raNone = 0, raYes = 1, raNo = 2, raYesToAll = 3, raNoToAll = 4, raAlways = 5 };

class TExternalChangeCheck {
public:
    // One document to check: its editor and its tab group (-1: a separate document window).
    struct TEntry {
        QPointer<TQvMemo> Memo;   // a check may close documents
        int Group = -1;
    };

    // Checks are on (key WarnChange); a question is showing; the user answered Always in this run.
    bool CheckFileStamp = true;
    bool DialogOpen = false;
    bool AutoReload = false;

    // The question: title, text, whether to offer Always; answers a TReloadAnswer.
    std::function<int(const QString& Title, const QString& Text, bool Always)> Ask;
    // Closes a document whose file was deleted (the tab's Close command, with its save question).
    std::function<void(TQvMemo* Memo, int Group)> CloseDocument;
    // The pause before a reload, so that the writing program can finish.
    std::function<void(int Milliseconds)> Pause;
    // After a document was reloaded (status fields, tab marks).
    std::function<void(TQvMemo* Memo)> Reloaded;
    // A file the program writes and deletes by itself (a preview copy, a page in its temporary folder): its
    // deletion is not asked about, the tab keeps its text as after No.
    std::function<bool(const QString& Path)> OwnTemporaryFile;
    // Language text of Section/Key, else Default.
    std::function<QString(const char* Section, const char* Key, const QString& Default)> Text;

    // Checks the documents in the given order; false when the check did not run.
    bool Run(const std::vector<TEntry>& Documents);
    // Checks one document with the two remembered answers of the running check.
    void CheckMemo(TQvMemo* Memo, int Group, int& ChangedAnswer, int& DeletedAnswer);

    // The last-write time of a file as UTC days, 0 when it does not exist.
    static double FileTime(const QString& Path);
    // Another time, size or inode, a file where there was none, or none where there was one.
    static bool StampChanged(const TFileStamp& Known, const TFileStamp& Now);
    // Only for documents without a stamp: apart by more than the second that a stored time may have lost, or a
    // time where there was none.
    static bool TimeChanged(double Stored, double Now);
    // Whether the file at Path is no longer the one the document last read or wrote (a missing file never is:
    // writing it overwrites nothing). Saves ask before they write over such a file.
    static bool ChangedSinceReadOrWritten(TQvMemo* Memo, const QString& Path);
    // Reads the document's file again (its read-only state kept) and takes the time of the stamp the load took.
    static void ReloadFromFile(TQvMemo* Memo);
    // A document never saved: a name of the "*" kind, or one without a folder (an empty path is not one).
    static bool IsNeverSaved(const QString& Path);

private:
    QString Tr(const char* Section, const char* Key, const QString& Default) const;
    int AskUser(const QString& Title, const QString& Text, bool Always);
};
