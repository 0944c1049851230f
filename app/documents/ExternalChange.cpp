// The outside-change check of the open documents, its reload question and the stamps it compares.
#include "ExternalChange.h"

#include "FileQ.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QFileInfo>

#include <cmath>

namespace {

// A stored time that went through a text keeps whole seconds (the safety-copy lists).
constexpr double kStoredTimeSlack = 1.0 / 86400;

}  // namespace

double TExternalChangeCheck::FileTime(const QString& Path) { return Path.isEmpty() ? 0 : FileTimeUtc(Path); }

bool TExternalChangeCheck::StampChanged(const TFileStamp& Known, const TFileStamp& Now) { return Known != Now; }

bool TExternalChangeCheck::TimeChanged(double Stored, double Now) {
    if (Stored > 0) return std::fabs(Stored - Now) > kStoredTimeSlack;
    return Now > 0;
}

bool TExternalChangeCheck::IsNeverSaved(const QString& Path) {
    return Path.startsWith(u'*') || (!Path.isEmpty() && !Path.contains(u'/'));
}

bool TExternalChangeCheck::ChangedSinceReadOrWritten(TQvMemo* Memo, const QString& Path) {
    if (!Memo || Path.isEmpty()) return false;
    const TFileStamp now = FileStampOf(Path);
    if (!now.Exists) return false;
    const TQvMemoStrings& store = *Memo->Lines();
    if (store.FileStampPath() == Path) return StampChanged(store.FileStamp(), now);
    const double stored = Memo->FileTimeStamp();
    return stored > 0 && TimeChanged(stored, now.Days());
}

void TExternalChangeCheck::ReloadFromFile(TQvMemo* Memo) {
    const bool readOnly = Memo->ReadOnly();
    Memo->ReloadFile(false);
    Memo->SetReadOnly(readOnly);
    const TQvMemoStrings& store = *Memo->Lines();
    if (store.FileStampPath() == Memo->FilePath() && store.FileStamp().Exists)
        Memo->SetFileTimeStamp(store.FileStamp().Days());
    else
        Memo->SetFileTimeStamp(FileTime(Memo->FilePath()));
}

QString TExternalChangeCheck::Tr(const char* Section, const char* Key, const QString& Default) const {
    return Text ? Text(Section, Key, Default) : Default;
}

int TExternalChangeCheck::AskUser(const QString& Title, const QString& Text, bool Always) {
    if (!Ask) return raNone;
    DialogOpen = true;
    int answer = raNone;
    try {
        answer = Ask(Title, Text, Always);
    } catch (...) {
        DialogOpen = false;
        throw;
    }
    DialogOpen = false;
    if (answer == raAlways) {
        AutoReload = true;
        answer = raYesToAll;
    }
    return answer;
}

bool TExternalChangeCheck::Run(const std::vector<TEntry>& Documents) {
    if (!CheckFileStamp || DialogOpen) return false;
    int changed = AutoReload ? raYesToAll : raNone;
    int deleted = raNone;
    for (const TEntry& e : Documents)
        if (e.Memo) CheckMemo(e.Memo, e.Group, changed, deleted);
    return true;
}

void TExternalChangeCheck::CheckMemo(TQvMemo* Memo, int Group, int& ChangedAnswer, int& DeletedAnswer) {
    if (!Memo || Memo->Closing()) return;
    TQvMemoStrings& store = *Memo->Lines();
    const QString temp = Memo->TempFilePath();
    const bool tempExists = !temp.isEmpty() && QFileInfo::exists(temp);
    if (Memo->LoadedFromServer() && !temp.isEmpty() && !tempExists) return;
    // A followed log file grows all the time: its time is taken, never asked about.
    if (Memo->MonitorLogFileMode()) {
        const TFileStamp now = FileStampOf(Memo->FilePath());
        if (now.Exists) {
            Memo->SetFileTimeStamp(now.Days());
            store.SetFileStamp(Memo->FilePath(), now);
        }
        return;
    }
    const bool onTemp = tempExists;
    const QString path = onTemp ? temp : Memo->FilePath();
    const double stored = onTemp ? Memo->TempFileTimeStamp() : Memo->FileTimeStamp();
    auto forgetTemp = [Memo] {
        Memo->SetTempFilePath(QString());
        Memo->SetTempFileTimeStamp(0);
    };
    if (IsNeverSaved(path)) return;
    TFileStamp now = FileStampOf(path);
    if (!path.isEmpty() && !now.Exists && !Memo->ServerPath().isEmpty()) return;
    // The stamp covers the document's own file; a temporary copy is looked at once, by its time.
    const bool known = !onTemp && !path.isEmpty() && store.FileStampPath() == path;
    if (!(known ? StampChanged(store.SeenFileStamp(), now) : TimeChanged(stored, now.Days()))) {
        if (!known && !onTemp && now.Exists) store.SetFileStamp(path, now);
        forgetTemp();
        return;
    }
    // What the document was based on is unknown without a stamp: a save over the file asks.
    auto recordSeen = [&] {
        if (!known && !onTemp) store.SetFileStamp(path, TFileStamp());
        if (!onTemp) store.SetSeenFileStamp(now);
    };
    const QString title = Tr("Buttons", "200", QStringLiteral("Warning"));
    if (!now.Exists && Memo->ServerPath().isEmpty()) {
        // Deleted: the text stays unless the user lets the tab go (and then the close asks about saving).
        Memo->SetFileTimeStamp(0);
        recordSeen();
        if (OwnTemporaryFile && OwnTemporaryFile(path)) {
            Memo->ClearAndSetModified(false, false);
            return;
        }
        if (DeletedAnswer != raYesToAll && DeletedAnswer != raNoToAll)
            DeletedAnswer = AskUser(title,
                                    Tr("Messages", "48000", QStringLiteral("The file no longer exists.")) + u' ' +
                                        Tr("Messages", "112", QStringLiteral("Remove the tab?")) + QStringLiteral("\n\n") + path,
                                    false);
        if (DeletedAnswer == raYes || DeletedAnswer == raYesToAll) {
            if (CloseDocument) CloseDocument(Memo, Group);
        } else {
            Memo->ClearAndSetModified(false, false);
        }
        return;
    }
    const bool modified = Memo->Modified();
    int answer = ChangedAnswer;
    // Edits are never thrown away on a remembered answer: a modified document is asked every time.
    if (modified || (answer != raYesToAll && answer != raNoToAll)) {
        Memo->ResetButtons();
        QString text = Tr("Messages", "065", QStringLiteral("The file was changed by another program. Reload it?"));
        if (modified)
            text += QStringLiteral("\n\n") +
                    Tr("Messages", "067", QStringLiteral("The document has changes of its own: reloading discards them!"));
        text += QStringLiteral("\n\n") + QFileInfo(path).fileName();
        const bool rememberedAll = ChangedAnswer == raYesToAll || ChangedAnswer == raNoToAll;
        answer = AskUser(title, text, true);
        Memo->ResetButtons();
        // The answer covers the file as it is now: a writer that was still at it when the question came (the
        // file truncated, then written, then given its time) finished while the user read it, and a No is not
        // asked again for the rest of that same write.
        if (const TFileStamp answered = FileStampOf(path); answered.Exists) now = answered;
        // A plain Yes or No about one modified document leaves the answer for all the others as it was.
        if (!rememberedAll || answer == raYesToAll || answer == raNoToAll) ChangedAnswer = answer;
    }
    if (answer == raYes || answer == raYesToAll) {
        if (Pause) Pause(200);
        // The load takes the stamp of the file it reads.
        Memo->ReloadFile(onTemp);
        if (Reloaded) Reloaded(Memo);
    } else {
        // Kept: not asked again until the file changes once more, but a save over it still asks.
        recordSeen();
        // The text stays as the user made it, to be saved again.
        if (modified) Memo->ClearAndSetModified(false, false);
    }
    // The new time is recorded whatever the answer, so the same change is not asked about again.
    if (onTemp && QFileInfo::exists(Memo->FilePath())) Memo->SetFileTimeStamp(FileTime(Memo->FilePath()));
    else if (QFileInfo::exists(path)) Memo->SetFileTimeStamp(FileTime(path));
    forgetTemp();
}
