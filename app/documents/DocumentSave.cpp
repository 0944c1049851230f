// Saving documents: the editor's write with backups, Save, Save As, Save Copy As, As Encrypted and Save All,
// plus the lookups and settings the document commands share.
#include "DocumentCommands.h"
#include "app/language/SaveOverChange.h"
#include "PasswordDocument.h"
#include "EncodingLoss.h"
#include "ExternalChange.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoTextHost.h"
#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "common/QvMRUList.h"
#include "platform/Exception.h"
#include "platform/FileStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <sys/statvfs.h>

namespace {

bool IsUnicodeCodePage(std::uint32_t cp) { return cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001 || cp == 65001; }

QString FileNameOf(const QString& Path) { return QFileInfo(Path).fileName(); }

// The folder of Path lies on a file system mounted read-only: no save there can succeed, whatever the file's bits.
bool OnReadOnlyFileSystem(const QString& Path) {
    struct statvfs st{};
    const QString folder = QFileInfo(Path).absolutePath();
    return ::statvfs(QFile::encodeName(folder).constData(), &st) == 0 && (st.f_flag & ST_RDONLY) != 0;
}
// The file system of Path's folder has less room left than the document's text needs (its characters and breaks
// as bytes at least).
bool NoRoomFor(TQvMemo* Memo, const QString& Path) {
    struct statvfs st{};
    const QString folder = QFileInfo(Path).absolutePath();
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) return false;
    qint64 need = 0;
    const TQvMemoStrings& rows = *Memo->Lines();
    for (int i = 0; i < rows.GetCount(); ++i) need += rows.GetLineLength(i) + 1;
    return qint64(st.f_bavail) * qint64(st.f_frsize) < need;
}
bool HasFolder(const QString& Path) { return Path.contains(u'/'); }
QString ExtensionOf(const QString& Path) {
    const QString name = FileNameOf(Path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot);
}
QString TabCaption(const QString& Path) {
    QString c = FileNameOf(Path);
    return c.replace(u'&', QStringLiteral("&&"));
}

// The editor keeps the mark in two places until it answers the store's host interface itself.
void SetDocumentEncoding(TQvMemo* Memo, std::uint32_t CodePage, bool BOM) {
    Memo->Lines()->SetCodePage(CodePage);
    Memo->Lines()->SetUseBOM(BOM);
    Memo->SetUseBOM(BOM);
}

bool DocumentBOM(TQvMemo* Memo) { return Memo->Lines()->UseBOM(); }

// Halts the analysis thread for a write and resumes it afterwards when it was running.
struct TThreadPause {
    explicit TThreadPause(TQvMemo* M) : Memo(M), WasRunning(!M->HaltBkThread() && M->BkThread()) {
        if (WasRunning) Memo->SuspendThread(true);
    }
    ~TThreadPause() {
        if (WasRunning && !Memo->Closing()) Memo->SuspendThread(false);
    }
    TQvMemo* Memo;
    bool WasRunning;
};

}  // namespace

TDocumentCommands::TDocumentCommands(QObject* Parent) : QObject(Parent) {
    CreateDocumentTab = [](QTabWidget* pc, const QString& caption) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* memo = new TQvMemo(page);
        layout->addWidget(memo);
        pc->setCurrentIndex(pc->addTab(page, caption));
        return memo;
    };
}

// ---- Lookups

QTabWidget* TDocumentCommands::PageControl(int Group) const {
    return Group >= 0 && Group < 6 ? PageControls[std::size_t(Group)] : nullptr;
}

int TDocumentCommands::ActiveGroup() const {
    const int g = ActiveGroupIndex ? ActiveGroupIndex() : 0;
    return g >= 0 && g < 6 && PageControls[std::size_t(g)] ? g : 0;
}

QTabWidget* TDocumentCommands::ActivePageControl() const { return PageControl(ActiveGroup()); }

TQvMemo* TDocumentCommands::PageMemo(QWidget* Page) {
    if (!Page) return nullptr;
    for (TQvMemo* m : Page->findChildren<TQvMemo*>())
        if (m->isEnabled()) return m;
    return nullptr;
}

TQvMemo* TDocumentCommands::ActiveMemo() const {
    QTabWidget* pc = ActivePageControl();
    return pc ? PageMemo(pc->currentWidget()) : nullptr;
}

QString TDocumentCommands::PagePath(QWidget* Page) const {
    if (TQvMemo* m = PageMemo(Page)) return m->FilePath();
    return PageLoadPath ? PageLoadPath(Page) : QString();
}

bool TDocumentCommands::AnyDocuments() const {
    for (QTabWidget* pc : PageControls)
        if (pc && pc->count() > 0) return true;
    return false;
}

void TDocumentCommands::SetTabCaption(TQvMemo* Memo, const QString& Path) {
    for (QTabWidget* pc : PageControls) {
        if (!pc) continue;
        for (int i = 0; i < pc->count(); ++i) {
            if (PageMemo(pc->widget(i)) != Memo) continue;
            pc->setTabText(i, TabCaption(Path));
            pc->setTabToolTip(i, Path);
        }
    }
}

void TDocumentCommands::UpdateDocumentCaption() {
    TQvMemo* m = ActiveMemo();
    if (m) SetTabCaption(m, m->FilePath());
    if (SetWindowCaption)
        SetWindowCaption(m ? QStringLiteral("Quillon - ") + m->FilePath() : QStringLiteral("Quillon"));
}

// ---- Settings and texts

bool TDocumentCommands::SettingBool(const char* Section, const char* Key, bool Default) const {
    return Settings ? Settings->ReadBool(QString::fromLatin1(Section), QString::fromLatin1(Key), Default) : Default;
}

int TDocumentCommands::SettingInt(const char* Section, const char* Key, int Default) const {
    return Settings ? Settings->ReadInteger(QString::fromLatin1(Section), QString::fromLatin1(Key), Default) : Default;
}

QString TDocumentCommands::SettingText(const char* Section, const char* Key, const QString& Default) const {
    return Settings ? Settings->ReadString(QString::fromLatin1(Section), QString::fromLatin1(Key), Default) : Default;
}

QString TDocumentCommands::Text(const char* Section, const char* Key, const QString& Default) const {
    return ReadText ? ReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), Default) : Default;
}

int TDocumentCommands::Ask(const QString& Caption, const QString& Text, int Buttons) {
    return Prompt ? Prompt(Caption, Text, Buttons) : mrCancel;
}

void TDocumentCommands::Message(const QString& Text) {
    if (ShowMessage) ShowMessage(Text);
}

// ---- The editor's write

void TDocumentCommands::MarkSaved(TQvMemo* Memo) {
    Memo->Saved(false);   // changed lines take the saved colour of their change bars
    Memo->SetModified(false);
    Memo->SetModifiedAndSaved(true);
    if (TQvUndoList* u = Memo->UndoList()) u->SetSavePosIndex(0);
}

void TDocumentCommands::ReadFileTime(TQvMemo* Memo, const QString& FileName) {
    // Taken at once after the write (no settling pause): whatever another program does to the file from this
    // moment on must not pass for the document's own write.
    TFileStamp stamp = FileStampOf(FileName);
    if (!stamp.Exists) {
        QThread::msleep(200);
        stamp = FileStampOf(FileName);
        if (!stamp.Exists) throw EFOpenError(QStringLiteral("Cannot read the time of \"%1\".").arg(FileName));
    }
    // The stored value is the UTC wall time as days.
    Memo->Lines()->SetFileDateTime(stamp.Days());
    Memo->Lines()->SetFileStamp(FileName, stamp);
}

bool TDocumentCommands::MemoSaveToFile(TQvMemo* Memo, const QString& FileName, bool bBackup, bool bBackupExt,
                                       bool bSilent, bool bSaveTempFile, const QString& sBackupFolder,
                                       bool bAutoSave) {
    if (!Memo) return false;
    if (Memo->ClipTabs() > 0) {
        // A clip's markers are no text of the file (the enciphered path writes the text itself).
        if (bAutoSave) return false;
        Memo->EndClipSession();
    }
    TThreadPause pause(Memo);
    if (bAutoSave && bSilent && !Memo->Modified()) return false;
    const QString key = PasswordDocument::DocumentKey(Memo);
    QString error;
    bool ok;
    if (!key.isEmpty()) {
        // A protected document is written enciphered on every path, and without backups of its plain text.
        ok = PasswordDocument::SaveCryptFile(Memo, FileName, key, &error);
    } else {
        // The control's save runs the save-time clean-ups, makes the backup and writes the file.
        const TMemoBackupErrorEvent ownHandler = Memo->OnBackupError;
        if (!ownHandler)
            Memo->OnBackupError = [this](QObject*, const QString& folder) {
                if (OnBackupError) OnBackupError(folder);
                else Message(QStringLiteral("The backup folder \"%1\" does not exist.").arg(folder));
            };
        struct RestoreHandler {
            TQvMemo* Memo;
            const TMemoBackupErrorEvent& Handler;
            ~RestoreHandler() { Memo->OnBackupError = Handler; }
        } restore{Memo, ownHandler};
        Memo->Lines()->SetUseBOM(Memo->UseBOM());
        ok = Memo->SaveToFile(FileName, bBackup, bBackupExt, bSilent, bSaveTempFile, sBackupFolder, bAutoSave, false);
        error = Memo->LastSaveError();
        // An editor that answers the store's host interface has shown the reason already.
        if (!ok && dynamic_cast<IQvMemoTextHost*>(static_cast<TQvCustomMemo*>(Memo))) error.clear();
    }
    if (!ok) {
        if (!error.isEmpty()) Message(error);
        return false;
    }
    if (!bSaveTempFile) MarkSaved(Memo);
    return true;
}

void TDocumentCommands::ZeroWidthCheck(TQvMemo* Memo) {
    if (!Memo || !SettingBool("Save", "CheckForZWSP", false)) return;
    QString list;
    if (!Memo->CheckForZeroWidthSpaces(list)) return;
    if (Ask(QString(), Text("Messages", "130", QStringLiteral("The document contains zero-width characters. Remove them?")) +
                           QStringLiteral("\r\n\r\n") + list,
            pbYes | pbNo) != mrYes)
        return;
    // One undoable pass: Ctrl+Z brings the characters back.
    Memo->acnRemoveZeroWidthSpaces();
}

// ---- Save

bool TDocumentCommands::FileSaveCurrent(TQvMemo* aMemo) {
    try {
        TQvMemo* memo = aMemo ? aMemo : ActiveMemo();
        // A remote document loaded from its server (or without its local file) goes by its save location.
        bool remoteResult = true;
        if (memo && OnSaveRemote && !memo->ServerPath().isEmpty() &&
            (memo->LoadedFromServer() || !QFileInfo::exists(memo->FilePath())) && OnSaveRemote(memo, false, remoteResult)) {
            UpdateDocumentCaption();
            return remoteResult;
        }
        const bool result = SaveFile(memo);
        UpdateDocumentCaption();
        return result;
    } catch (const std::exception&) {
        Message(Text("Messages", "012", QStringLiteral("Could not save the file!")));
        return false;
    }
}

bool TDocumentCommands::SaveFile(TQvMemo* Memo) {
    if (!Memo) Memo = ActiveMemo();
    if (!Memo) return true;
    ZeroWidthCheck(Memo);
    const QString path = Memo->FilePath();
    if (!path.isEmpty() && !path.startsWith(u'*') && (QFileInfo::exists(path) || HasFolder(path))) {
        const QFileInfo fi(path);
        // Said before the name dialog, so that Save As does not open without a word.
        if (OnReadOnlyFileSystem(path)) {
            Message(Text("Messages", "47001", QStringLiteral("Cannot save \"%1\": it is on a read-only file system. "
                                                             "Choose another place for it."))
                        .arg(path));
            return SaveFileAs(path, false, false, Memo);
        }
        // The read-only attribute is the owner's write bit (root may write anything, so access() would not tell).
        if (fi.exists() && !SettingBool("EditorMisc", "OverwriteReadOnly", false) &&
            !(fi.permissions() & QFileDevice::WriteOwner))
            return SaveFileAs(path, false, false, Memo);
        return SaveTextFile(Memo, false, false);
    }
    return SaveFileAs(QString(), false, false, Memo);
}

bool TDocumentCommands::SaveTextFile(TQvMemo* Memo, bool, bool bAutoSave) {
    if (!Memo) return false;
    const QString path = Memo->FilePath();
    const bool backup = bAutoSave ? SettingBool("Save", "BackupAuto", false) : SettingBool("Save", "Backup", false);
    const bool ext = SettingBool("Save", "BackupExtension", false);
    const QString folder =
        SettingBool("Save", "BackupToFolder", false) ? SettingText("Save", "BackupFolderPath") : QString();
    const QString name = FileNameOf(path);
    if (name.isEmpty() || name.startsWith(u'*') || (!QFileInfo::exists(path) && !HasFolder(path)))
        return SaveFileAs(QString(), bAutoSave, false, Memo);
    if (!ConfirmOutsideChange(Memo, path, bAutoSave)) return false;

    bool saved = false;
    if (!PasswordDocument::DocumentKey(Memo).isEmpty()) {
        // Deciphered text that did not read back exactly (a wrong password, most likely) never replaces the
        // file; it can only go under another name.
        if (!PasswordDocument::KeyVerified(Memo)) {
            Message(QStringLiteral("The document was not read back exactly from \"%1\" (wrong password?). "
                                   "It is not saved over that file.").arg(path));
            return SaveFileAs(path, bAutoSave, false, Memo);
        }
        QString error;
        saved = PasswordDocument::SaveCryptFile(Memo, path, PasswordDocument::DocumentKey(Memo), &error);
        if (saved) {
            ReadFileTime(Memo, path);
            MarkSaved(Memo);
            return true;
        }
        Message(error);
    } else {
        bool saveAs = false;
        if (!ConfirmEncodingLoss(Memo, true, bAutoSave, saveAs))
            return saveAs ? SaveFileAs(path, bAutoSave, false, Memo) : false;
        if (OnLSPWillSave) OnLSPWillSave(Memo);
        saved = MemoSaveToFile(Memo, path, backup, ext, bAutoSave, false, folder, bAutoSave);
        if (saved) {
            ReadFileTime(Memo, path);
            if (OnLSPDidSave) OnLSPDidSave(Memo);
            if (!bAutoSave && OnFilesSaved) OnFilesSaved({path});
            return true;
        }
        if (bAutoSave && !Memo->Modified()) return false;
        // A full disk was said with its reason: the user frees room and saves again, or chooses Save As; a name
        // dialog over the message would offer the same full disk.
        if (NoRoomFor(Memo, path)) return false;
    }
    // No elevation on this desktop: the fall-back is the name dialog, so the text can go elsewhere.
    if (!ProgramClosing) return SaveFileAs(QString(), bAutoSave, false, Memo);
    return false;
}

bool TDocumentCommands::ConfirmOutsideChange(TQvMemo* Memo, const QString& Path, bool bAutoSave) {
    if (!TExternalChangeCheck::ChangedSinceReadOrWritten(Memo, Path)) return true;
    if (bAutoSave) return false;
    const Language::TTextLookup tr = [this](const QString& Section, const QString& Key, const QString& Default) {
        return Text(Section.toLatin1().constData(), Key.toLatin1().constData(), Default);
    };
    const QString text = Language::SaveOverChangeText(tr, Path);
    const int answer =
        AskSaveOverChange ? AskSaveOverChange(Language::SaveOverChangeTitle(tr), text) : int(soCancel);
    if (answer == soOverwrite) return true;
    if (answer == soReload) {
        TExternalChangeCheck::ReloadFromFile(Memo);
        if (AfterReload) AfterReload(Memo);
    }
    return false;
}

bool TDocumentCommands::ConfirmEncodingLoss(TQvMemo* Memo, bool bOverFile, bool bAutoSave, bool& SaveAs) {
    SaveAs = false;
    TQvMemoStrings& store = *Memo->Lines();
    if (bOverFile && store.DecodeFailures() > 0) {
        if (bAutoSave) return false;
        const int answer = Ask(QString(), DecodeFailureSaveQuestion(Memo->FilePath(), int(store.CodePage()),
                                                                    store.DecodeFailures()),
                               pbYes | pbNo | pbCancel);
        if (answer == mrNo) SaveAs = true;
        if (answer != mrYes) return false;
    }
    if (Memo->BinaryMode()) return true;
    const std::int64_t lost = store.CountUnencodable();
    if (lost == 0) return true;
    if (bAutoSave) return false;
    const int answer = Ask(QString(), UnencodableSaveQuestion(int(store.CodePage()), lost), pbYes | pbNo | pbCancel);
    // UTF-8 with the mark a new document gets (none unless the settings ask for one): the 8-bit page had none.
    if (answer == mrYes) SetDocumentEncoding(Memo, 65001, NewDocumentDefaults::UseBOM(Settings));
    return answer == mrYes || answer == mrNo;
}

bool TDocumentCommands::SaveFileAs(const QString& sFile, bool bNoMRU, bool bAutoSave, TQvMemo* Memo) {
    if (!Memo) Memo = ActiveMemo();
    if (!Memo) return false;
    const bool backup = bAutoSave ? SettingBool("Save", "BackupAuto", false) : SettingBool("Save", "Backup", false);
    const bool ext = SettingBool("Save", "BackupExtension", false);
    const QString folder =
        SettingBool("Save", "BackupToFolder", false) ? SettingText("Save", "BackupFolderPath") : QString();
    const QString oldPath = Memo->FilePath();
    const QString oldExt = ExtensionOf(oldPath);
    ZeroWidthCheck(Memo);
    TSaveDialogState dlg;
    const std::uint32_t oldCodePage = Memo->Lines()->CodePage();
    const bool oldBOM = DocumentBOM(Memo);
    dlg.CodePage = int(oldCodePage);
    dlg.UnicodeBOM = oldBOM;
    QString proposed = sFile.isEmpty() ? oldPath : sFile;
    if (proposed.startsWith(u'*')) proposed.remove(0, 1);
    dlg.DefaultExt = ExtensionOf(proposed).mid(1);
    if (!HasFolder(proposed)) dlg.InitialDir = SettingText("Save", "NewFileSaveFolder");
    if (HasFolder(proposed)) {
        dlg.InitialDir = QFileInfo(proposed).absolutePath();
        proposed = FileNameOf(proposed);
    } else if (dlg.InitialDir.isEmpty()) {
        dlg.InitialDir = DefaultSavePath;
    }
    dlg.FileName = proposed;
    if (!ExecuteSave || !ExecuteSave(dlg, false) || dlg.FileName.isEmpty()) return false;
    const QString newPath = QFileInfo(dlg.FileName).isAbsolute() || dlg.InitialDir.isEmpty()
                                ? dlg.FileName
                                : dlg.InitialDir + u'/' + dlg.FileName;
    // The same file again is a save over it.
    const bool overFile = QFileInfo(newPath).absoluteFilePath() == QFileInfo(oldPath).absoluteFilePath();
    // Asked while the document still has its own encoding, which a reload reads the file in.
    if (overFile && !ConfirmOutsideChange(Memo, oldPath, bAutoSave)) return false;

    // Whether the text fits the chosen page is asked below (ConfirmEncodingLoss counts what that page cannot
    // hold): Russian text saved as Cyrillic (Windows) loses nothing and is not asked about.
    SetDocumentEncoding(Memo, std::uint32_t(dlg.CodePage), dlg.UnicodeBOM);

    {
        bool saveAs = false;
        if (!ConfirmEncodingLoss(Memo, overFile, bAutoSave, saveAs)) {
            SetDocumentEncoding(Memo, oldCodePage, oldBOM);
            return false;
        }
    }
    bool written = false;
    if (!overFile && OnLSPDidClose) OnLSPDidClose(Memo);  // the server's copy under the old name goes
    try {
        written = MemoSaveToFile(Memo, newPath, backup, ext, false, false, folder, bAutoSave);
        if (written) ReadFileTime(Memo, newPath);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        // The write did not happen: the document keeps its name, its encoding and its modified mark.
        SetDocumentEncoding(Memo, oldCodePage, oldBOM);
        Memo->SetModified(true);
        if (!overFile && OnLSPDidOpen) OnLSPDidOpen(Memo);  // still under its old name
        Message(Text("Messages", "012", QStringLiteral("Could not save the file!")));
        return false;
    }
    Memo->SetFilePath(newPath);
    MarkSaved(Memo);
    // The new name decides the highlighter, also over one chosen by hand for the old name (a page saved as
    // Markdown is Markdown), before anything is told of the new file.
    if (ExtensionOf(newPath) != oldExt && SetSyntaxStyle) {
        Memo->SetManualHighlighter(false);
        SetSyntaxStyle(Memo);
    }
    // The per-file state store learns the new file's code page, mark and highlighter now, not only when the tab
    // closes: a file saved in cp1251 reopens in cp1251 and a page saved as .md as Markdown (also after a crash or
    // from the reopen list).
    if (OnRecordFileData) OnRecordFileData(Memo);
    if (!overFile && OnLSPDidOpen) OnLSPDidOpen(Memo);
    if (OnLSPWillSave) OnLSPWillSave(Memo);
    if (OnLSPDidSave) OnLSPDidSave(Memo);
    if (!bAutoSave && OnFilesSaved) OnFilesSaved({newPath});
    // The new name may choose other sections (a new syntax, the terminal extensions).
    if (SetMemoMiscOptions) SetMemoMiscOptions(Memo);
    if (AfterSaveAs) AfterSaveAs(Memo);
    SetTabCaption(Memo, newPath);
    if (!bNoMRU && MRU) MRU->AddFile(newPath);
    if (SetStatusText) SetStatusText(1, ExtensionOf(newPath).mid(1));
    if (SetWindowCaption) SetWindowCaption(QStringLiteral("Quillon - ") + newPath);
    if (AfterSaveAsCheck) AfterSaveAsCheck();
    return true;
}

void TDocumentCommands::SaveFileCopy() {
    TQvMemo* memo = ActiveMemo();
    if (!memo) return;
    TSaveDialogState dlg;
    const std::uint32_t cp = memo->Lines()->CodePage();
    const bool bom = DocumentBOM(memo);
    dlg.CodePage = int(cp);
    dlg.UnicodeBOM = bom;
    QString proposed = memo->FilePath();
    if (proposed.startsWith(u'*')) proposed.remove(0, 1);
    dlg.DefaultExt = ExtensionOf(proposed).mid(1);
    if (HasFolder(proposed)) {
        dlg.InitialDir = QFileInfo(proposed).absolutePath();
        proposed = FileNameOf(proposed);
    }
    dlg.FileName = proposed;
    if (!ExecuteSave || !ExecuteSave(dlg, false) || dlg.FileName.isEmpty()) return;
    const QString target = QFileInfo(dlg.FileName).isAbsolute() || dlg.InitialDir.isEmpty()
                               ? dlg.FileName
                               : dlg.InitialDir + u'/' + dlg.FileName;
    const bool modified = memo->Modified(), changedSaved = memo->ModifiedAndSaved();
    const double time = memo->Lines()->FileDateTime();
    SetDocumentEncoding(memo, std::uint32_t(dlg.CodePage), dlg.UnicodeBOM);
    const bool ok = MemoSaveToFile(memo, target, false, false, true, true, QString(), false);
    SetDocumentEncoding(memo, cp, bom);
    memo->SetModified(modified);
    memo->SetModifiedAndSaved(changedSaved);
    memo->Lines()->SetFileDateTime(time);
    if (!ok) {
        Message(Text("Messages", "012", QStringLiteral("Could not save the file!")));
        return;
    }
    if (MRU) MRU->AddFile(target);
}

bool TDocumentCommands::SaveFileAsEncrypted() {
    TQvMemo* memo = ActiveMemo();
    if (!memo) return false;
    try {
        TSaveDialogState dlg;
        const std::uint32_t oldCodePage = memo->Lines()->CodePage();
        dlg.CodePage = int(oldCodePage);
        dlg.UnicodeBOM = DocumentBOM(memo);
        const bool wasUnicode = IsUnicodeCodePage(oldCodePage);
        QString proposed = memo->FilePath();
        if (const qsizetype star = proposed.indexOf(u'*'); star >= 0) proposed.remove(star, 1);
        dlg.DefaultExt = ExtensionOf(proposed).mid(1);
        if (HasFolder(proposed)) {
            dlg.InitialDir = QFileInfo(proposed).absolutePath();
            proposed = FileNameOf(proposed);
        }
        dlg.FileName = proposed;
        if (!ExecuteSave || !ExecuteSave(dlg, false) || dlg.FileName.isEmpty()) return false;
        const QString target = QFileInfo(dlg.FileName).isAbsolute() || dlg.InitialDir.isEmpty()
                                   ? dlg.FileName
                                   : dlg.InitialDir + u'/' + dlg.FileName;
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(memo->FilePath()).absoluteFilePath() &&
            !ConfirmOutsideChange(memo, memo->FilePath(), false))
            return false;
        QString password;
        if (!InputBox || !InputBox(QStringLiteral("Password"), QStringLiteral("Enter password"), password, true))
            return false;
        SetDocumentEncoding(memo, std::uint32_t(dlg.CodePage), dlg.UnicodeBOM);
        // Asked only when the chosen page cannot hold some of the characters.
        if (wasUnicode && !IsUnicodeCodePage(std::uint32_t(dlg.CodePage)) && memo->Lines()->CountUnencodable() > 0 &&
            Ask(QString(), Text("Messages", "038",
                                QStringLiteral("The document contains Unicode characters! Some characters might be "
                                               "lost if saved as ANSI! Do you want to save anyway?")),
                pbYes | pbNo) != mrYes)
            return false;
        QString error;
        if (!PasswordDocument::SaveCryptFile(memo, target, password, &error)) throw EWriteError(error);
        try {
            ReadFileTime(memo, target);
        } catch (const std::exception&) {
            memo->Lines()->SetFileDateTime(0);
        }
        memo->SetFilePath(target);
        PasswordDocument::SetDocumentKey(memo, password);
        PasswordDocument::SetKeyVerified(memo, true);
        MarkSaved(memo);
        SetTabCaption(memo, target);
        if (MRU) MRU->AddFile(target);
        if (SetWindowCaption) SetWindowCaption(QStringLiteral("Quillon - ") + target);
        return true;
    } catch (const std::exception&) {
        Message(Text("Messages", "012", QStringLiteral("Could not save the file!")));
        return false;
    }
}

// ---- Save All

bool TDocumentCommands::SaveAllFiles() {
    const bool backup = SettingBool("Save", "Backup", false);
    const bool ext = SettingBool("Save", "BackupExtension", false);
    const QString folder =
        SettingBool("Save", "BackupToFolder", false) ? SettingText("Save", "BackupFolderPath") : QString();
    bool success = true;
    QStringList savedFiles;
    for (QTabWidget* pc : PageControls) {
        if (!pc) continue;
        for (int i = 0; i < pc->count(); ++i) {
            TQvMemo* memo = PageMemo(pc->widget(i));
            if (!memo || !memo->Modified()) continue;
            if (OnSaveRemote && !memo->ServerPath().isEmpty() && memo->LoadedFromServer()) {
                bool r = true;
                if (OnSaveRemote(memo, true, r)) {
                    if (!r) success = false;
                    continue;
                }
            }
            const QString path = memo->FilePath();
            const QString name = FileNameOf(path);
            ZeroWidthCheck(memo);
            if (name.isEmpty() || name.startsWith(u'*') || !QFileInfo::exists(path)) {
                TSaveDialogState dlg;
                dlg.CodePage = int(memo->Lines()->CodePage());
                dlg.UnicodeBOM = DocumentBOM(memo);
                QString proposed = path;
                if (const qsizetype star = proposed.indexOf(u'*'); star >= 0) proposed.remove(star, 1);
                if (HasFolder(proposed)) {
                    dlg.InitialDir = QFileInfo(proposed).absolutePath();
                    proposed = FileNameOf(proposed);
                } else {
                    dlg.InitialDir = DefaultSavePath;
                }
                dlg.FileName = proposed;
                dlg.DefaultExt = ExtensionOf(proposed).mid(1);
                dlg.Title = QStringLiteral("Save As");
                dlg.Text = false;
                if (!ExecuteSave || !ExecuteSave(dlg, false) || dlg.FileName.isEmpty()) continue;
                const QString target = QFileInfo(dlg.FileName).isAbsolute() || dlg.InitialDir.isEmpty()
                                           ? dlg.FileName
                                           : dlg.InitialDir + u'/' + dlg.FileName;
                SetDocumentEncoding(memo, std::uint32_t(dlg.CodePage), dlg.UnicodeBOM);
                if (OnLSPDidClose) OnLSPDidClose(memo);
                const bool ok = MemoSaveToFile(memo, target, backup, ext, false, false, folder, false);
                if (!ok) {
                    success = false;
                    memo->SetModified(true);
                    if (OnLSPDidOpen) OnLSPDidOpen(memo);
                    continue;
                }
                try {
                    ReadFileTime(memo, target);
                } catch (const std::exception&) {
                }
                memo->SetFilePath(target);
                savedFiles << target;
                SetTabCaption(memo, target);
                if (MRU) MRU->AddFile(target);
                if (OnLSPDidOpen) OnLSPDidOpen(memo);
                if (OnLSPWillSave) OnLSPWillSave(memo);
                if (OnLSPDidSave) OnLSPDidSave(memo);
            } else {
                if (!ConfirmOutsideChange(memo, path, false)) {
                    success = false;
                    continue;
                }
                // Each document follows its own result, so a failure earlier in the run does not leave later
                // saved documents marked modified.
                if (OnLSPWillSave) OnLSPWillSave(memo);
                if (!MemoSaveToFile(memo, path, backup, ext, false, false, folder, false)) {
                    success = false;
                    memo->SetModified(true);
                    continue;
                }
                try {
                    ReadFileTime(memo, path);
                } catch (const std::exception&) {
                }
                if (OnLSPDidSave) OnLSPDidSave(memo);
                savedFiles << path;
            }
        }
        pc->tabBar()->update();
    }
    if (OnRemoteSavesQueued) OnRemoteSavesQueued();
    if (!savedFiles.isEmpty() && OnFilesSaved) OnFilesSaved(savedFiles);
    UpdateDocumentCaption();
    return success;
}

bool TDocumentCommands::SaveEnabled() const {
    TQvMemo* m = ActiveMemo();
    return m && !m->ReadOnly() && m->Modified();
}
