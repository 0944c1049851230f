#include "ExternalCompare.h"

#include "DocumentMemo.h"
#include "MainFunctions.h"
#include "platform/CaptureOutput.h"
#include "platform/FileStamp.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

QString TExternalCompare::ProgramPath() const
{
    const QString path = ExpandEditorPath(Program.trimmed(), ProgramFolder);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// The document's text as TempDir + Prefix + its file name; the copy becomes the document's temporary file and its
// time is kept, so that the external-change check notices when the compare program writes to it.
bool TExternalCompare::WriteCopy(TQvDocumentMemo* Memo, const QString& Prefix, QString& Path)
{
    QDir().mkpath(TempDir);
    Path = QDir(TempDir).filePath(Prefix + QFileInfo(Memo->FilePath()).fileName());
    if (!Memo->SaveToFile(Path, false, false, true, true)) {
        if (ShowError) ShowError(Path);
        return false;
    }
    Memo->SetTempFilePath(Path);
    QThread::msleep(50);
    const TFileStamp stamp = FileStampOf(Path);
    Memo->SetTempFileTimeStamp(stamp.Exists ? stamp.Days() : 0);
    return true;
}

void TExternalCompare::RunCompareTool(bool Saved, bool Right, bool Open)
{
    const QString program = ProgramPath();
    if (program.isEmpty()) return;
    TQvDocumentMemo* memo = ActiveMemo ? ActiveMemo() : nullptr;
    if (!memo) return;
    QString first = memo->FilePath();
    if (Saved && !QFileInfo::exists(first)) {
        if (Message)
            Message(MessageText ? MessageText(QStringLiteral("021"), QStringLiteral("Message")) : QString(),
                    MessageText ? MessageText(QStringLiteral("087"), QString()) : QString());
        return;
    }
    bool remoteCopy = false;
    if (!QFileInfo::exists(first) && !memo->ServerPath().isEmpty()) {
        if (!WriteCopy(memo, QStringLiteral("(Remote-1)_"), first)) return;
        remoteCopy = true;
    }
    if (ExternalChangeTimer) ExternalChangeTimer(false);
    auto restart = [this, remoteCopy] {
        if (remoteCopy && ExternalChangeTimer) ExternalChangeTimer(true);
    };
    QString second;
    TQvDocumentMemo* other = nullptr;
    if (Saved) {
        if (!WriteCopy(memo, QStringLiteral("(1)"), second)) return restart();
    } else {
        if (memo->Modified() && !(SaveCurrent && SaveCurrent(memo))) return restart();
        first = QFileInfo::exists(memo->FilePath()) ? memo->FilePath() : first;
        if (Right || Open) {
            other = Right ? (PartnerMemo ? PartnerMemo() : nullptr) : (ChooseOpenMemo ? ChooseOpenMemo() : nullptr);
            // No partner document (an empty group, a cancelled list): nothing to compare with.
            if (!other) return restart();
            if (other->Modified() && !(SaveCurrent && SaveCurrent(other))) return restart();
            second = other->FilePath();
        } else {
            second = ChooseFile ? ChooseFile() : QString();
            if (second.isEmpty()) return restart();
        }
    }
    if (other && !QFileInfo::exists(second) && !other->ServerPath().isEmpty())
        if (!WriteCopy(other, QStringLiteral("(Remote-2)_"), second)) return restart();
    // Two arguments, no shell: names with blanks, quotes or "$(...)" reach the program as they are.
    const QStringList args{first, second};
    if (Start) {
        Start(program, args);
    } else {
        std::uint32_t code = 0;
        RunCaptureOutput(program, args, QString(), code, false, false, true);
    }
    restart();
}
