// Opening a document: LoadFile with its steps, delayed tabs, the blank start-up tab and the simple new document.
#include "Documents.h"
#include "DocumentMemo.h"

#include "MainFunctions.h"
#include "EncodingLoss.h"

#include "app/dialogs/AutoDetectForm.h"
#include "app/dialogs/TabCharsForm.h"
#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>

#include <nettle/sha1.h>

#include <cerrno>
#include <cstring>

namespace {

// Gives the last suffix with its dot: "a.tar.gz" becomes ".gz", and a name without a suffix an
// empty string. Case is kept, so callers that compare without regard to case lower it themselves.
QString Ext(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// The default encoding of new documents as NewTextFile takes it (-1: the ANSI code page).
int NewFileEncoding(TMemIniFileW& Settings) {
    const int cp = NewDocumentDefaults::CodePage(&Settings);
    // Values up to 8 become -1, which NewTextFile turns into the system's ANSI code page; 65001
    // passes through unchanged.
    return cp <= 8 ? -1 : cp;
}

// A document made for a missing file gets the line breaks of new documents.
void SetNewFileBreaks(TQvDocumentMemo* Memo, TMemIniFileW& Settings) {
    // The setting is used directly as the index, so it must be 0, 1 or 2, and the order of the
    // entries must stay as it is.
    static constexpr TSysTextType kTypes[] = {sttWindows, sttUnix, sttMac};
    if (Memo) Memo->Lines()->SetNewlineType(kTypes[NewDocumentDefaults::LineBreak(&Settings)]);
}

// Restores the cursor, the creation flag, the open-as mode and the group's change signals on every way out.
struct TLoadGuard {
    TDocuments& D;
    TPageControl* PC;
    bool Blocked;
    // blockSignals returns the former state, and the destructor puts that back instead of plain
    // false. A guard made while the group is already blocked therefore does not unblock it too
    // early.
    TLoadGuard(TDocuments& d, TPageControl* pc) : D(d), PC(pc), Blocked(pc->blockSignals(true)) {
        D.FIsCreatingNewDocument = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TLoadGuard() {
        QGuiApplication::restoreOverrideCursor();
        D.FIsCreatingNewDocument = false;
        // An open-as choice holds for one opening. If it stayed, the next file would skip the type
        // detection in LoadFile.
        D.FOpenAs = oaNone;
        PC->blockSignals(Blocked);
    }
};

}  // namespace

// Returns an editor that is deliberately half ready: LetRefresh and HasLoaded are off, and the
// caller switches them on once the text and its options are in place, as NewTextFile and LoadFile
// do at their end.
TQvDocumentMemo* TDocuments::CreateDocumentEditor(TElTabSheet* Sheet) {
    auto* memo = TQvDocumentMemo::CreateAndSetDataFolder(nullptr, FHost.DataFolder());
    Sheet->AddControl(memo);
    memo->SetLetRefresh(false);
    memo->SetReadOnly(false);
    memo->SetHasLoaded(false);
    memo->SetThemeFace(0xFF00000F);
    memo->SetThemeDark(0xFF000010);
    memo->SetThemeLight(0xFFFFFF);
    memo->SetDetectUTF8(Setting("EditorMisc", "DetectUTF8", true));
    memo->SetDetectAll(Setting("EditorMisc", "DetectAll", false));
    memo->OnShowSaveError = [this](const QString& t) { FHost.ShowError(t); };
    memo->installEventFilter(this);
    SetMemoEvents(memo);
    return memo;
}

void TDocuments::SetMemoEvents(TQvDocumentMemo* Memo) {
    // The property marks an editor whose handlers are bound, so a second call for the same editor
    // does nothing and OnSetMemoEvents does not run for it twice.
    if (!Memo || Memo->property("qvEventsBound").toBool()) return;
    Memo->setProperty("qvEventsBound", true);
    OnSetMemoEvents(Memo);
}

// Succeeds only when the active group has exactly one page and its editor still carries the
// start-up mark. The mark is cleared here, so the next file opened does not take the same tab
// again. On false both output pointers are null.
bool TDocuments::UseStartupBlankTab(TElTabSheet*& Tab, TQvDocumentMemo*& Memo) {
    Tab = nullptr;
    Memo = nullptr;
    TPageControl* pc = GetPageControlFromIndex(ActiveDocumentView());
    if (pc->PageCount() != 1) return false;
    TQvDocumentMemo* m = GetMemoControlFromTab(pc->Page(0));
    if (!m || !m->NewAtStartup()) return false;
    pc->SetActivePage(pc->Page(0));
    m->SetNewAtStartup(false);
    m->SetNewDocument(false);
    Tab = pc->Page(0);
    Memo = m;
    return true;
}

TQvDocumentMemo* TDocuments::NewTextFile(const QString& Name, int Encoding, bool Bom) {
    TPageControl* pc = GetPageControlFromIndex(ActiveDocumentView());
    auto* sheet = new TElTabSheet;
    TQvDocumentMemo* memo = nullptr;
    {
        // The signals stay blocked until the editor is complete, so that adding and selecting the
        // tab does not start the page-change handling with an unfinished document.
        const bool blocked = pc->blockSignals(true);
        FIsCreatingNewDocument = true;
        // The tab names the file; its hint holds the path.
        const int at = pc->addTab(sheet, QFileInfo(Name).fileName().replace(u'&', QStringLiteral("&&")));
        StampTab(pc, sheet);
        memo = CreateDocumentEditor(sheet);
        memo->SetFilePath(Name);
        memo->SetNewDocument(true);
        memo->Lines()->SetCodePage(std::uint32_t(Encoding < 0 ? AnsiCodePage::SystemAnsiCodePage() : Encoding));
        memo->SetUseBOM(Bom);
        QString text;
        FSyntax->SetSyntaxStyle(Ext(Name).toLower(), memo, text, true);
        FHost.SetMemoMiscOptions(memo);
        pc->setCurrentIndex(at);
        sheet->Hint = Name;
        pc->setTabToolTip(at, Name);
        memo->SetHasLoaded(true);
        memo->SetLetRefresh(true);
        memo->SuspendThread(false);
        FIsCreatingNewDocument = false;
        pc->blockSignals(blocked);
    }
    FHost.SetEditorMenuItems(true);
    // The active editor and tab are set by hand, because no signal of the group reported the
    // change while it was blocked.
    FActiveMemo = memo;
    FTab = sheet;
    FHost.SetCaption(QStringLiteral("Quillon - ") + Name);
    FHost.Trace(QStringLiteral("NewTextFile() - ") + Name);
    return memo;
}

QString TDocuments::KeptBytesNotice(TQvDocumentMemo* Memo) const {
    // Bytes that are no UTF-8 stay as they were (shown as replacement marks, saved back unchanged).
    const std::int64_t kept = Memo && Memo->Lines() && !Memo->BinaryMode() ? Memo->Lines()->KeptBytes() : 0;
    if (kept <= 0) return QString();
    return QStringLiteral(" - ") + Text("Messages", "47000", "%1 byte(s) that are not UTF-8 kept as they are").arg(kept);
}

TQvDocumentMemo* TDocuments::NewDefaultTextFile(const QString& Name) {
    TQvDocumentMemo* memo = NewTextFile(Name, NewFileEncoding(FHost.Settings()), NewDocumentDefaults::UseBOM(&FHost.Settings()));
    SetNewFileBreaks(memo, FHost.Settings());
    return memo;
}

// The dialog is modal, so LoadFile waits here while the new editor is still marked as not loaded.
void TDocuments::HandleTabChars(TQvDocumentMemo* Memo) {
    if (!Memo || Memo->FTabCharsReplaced <= 0 || Setting("EditorMisc", "NoTabsWarning", false)) return;
    TTabCharsForm form;
    form.lblTabNr->setText(QString::number(Memo->FTabCharsReplaced));
    form.lblLineNr->setText(QString::number(Memo->FTabCharsChangedLines));
    // Only OK stores the choice; the close box leaves the warning on.
    if (form.exec() == QDialog::Accepted && form.cbDontShow->isChecked())
        FHost.Settings().WriteString(QStringLiteral("EditorMisc"), QStringLiteral("NoTabsWarning"), QStringLiteral("1"));
}

namespace {

// Cancel or Escape in the encoding chooser while a file is being opened: the opening ends and no tab stays.
// Only the opening of a document listens for it (a reload keeps the first proposal, as before).
struct TEncodingChoiceCancelled : std::exception {
    const char* what() const noexcept override { return "the encoding choice was cancelled"; }
};
// A counter and not a flag: when one opening runs inside another, the end of the inner one must
// not switch the outer one off.
int OpeningDepth = 0;   // openings under way that end on a cancelled choice

// The number after Mark in a candidate line, 0 when there is none or it is no number.
int CandidateNumber(const QString& Line, QChar Mark, QChar End = QChar()) {
    // In a line such as "x|60#80", the mark '#' gives 80, and '|' with the end '#' gives 60. If
    // the end mark is missing, the rest of the line is read.
    const qsizetype at = Line.indexOf(Mark);
    if (at < 0) return 0;
    const qsizetype end = End.isNull() ? -1 : Line.indexOf(End, at + 1);
    return Line.mid(at + 1, end < 0 ? -1 : end - at - 1).trimmed().toInt();
}

}  // namespace

// Cp comes in as the proposal and is changed only by a usable choice, so returning early means
// that the proposal stands. Fewer than two candidates leave nothing to ask.
void TDocuments::MemoDetectCP(std::uint32_t& Cp, const QStringList& Candidates, const QString& FileName) {
    if (FHost.ProgramClosing() || Candidates.size() < 2) return;
    const int c1 = CandidateNumber(Candidates[0], u'#'), p1 = CandidateNumber(Candidates[0], u'|', u'#');
    const int c2 = CandidateNumber(Candidates[1], u'#');
    // A clear winner is taken without a question. Numbers of 80 and 0 with a p1 of 60 return here;
    // a second number of 10, or a p1 of exactly 50, brings up the dialog.
    if (c1 >= 75 && c2 <= 0 && p1 > 50) return;
    FHost.Trace(QStringLiteral("MemoDetectCP() - Asked: ") + Candidates.join(QStringLiteral(" / ")));
    // Groups in the middle of an update let the screen behind the dialog paint; their counters come back after.
    QList<TPageControl*> ended;
    for (int i = 0; i < 6; ++i)
        if (TPageControl* pc = FPanels ? GetPageControlFromIndex(i) : nullptr; pc && pc->UpdateCount() > 0) {
            pc->EndUpdate();
            ended << pc;
        }
    QString chosen;
    bool ok = false;
    try {
        TAutoDetectForm form;
        form.FFileName = QFileInfo(FileName).fileName();
        form.FillList(Candidates);
        ok = form.exec() == QDialog::Accepted;
        chosen = form.FEncodingName;
    } catch (...) {
        // The counters must be raised again on the way out of an exception too, or the later
        // EndUpdate of the interrupted update would have no matching BeginUpdate.
        for (TPageControl* pc : ended) pc->BeginUpdate();
        throw;
    }
    for (TPageControl* pc : ended) pc->BeginUpdate();
    // During an opening a cancel must end the whole load, so the exception travels through
    // LoadFromFile to the handler in LoadFile. Outside an opening the same cancel just leaves Cp
    // as it was.
    if (!ok && OpeningDepth > 0) {
        FHost.Trace(QStringLiteral("MemoDetectCP() - Cancelled: ") + FileName);
        throw TEncodingChoiceCancelled();
    }
    if (!ok || chosen.isEmpty()) return;
    // A name the table does not know would stand for automatic detection, which is no code page to decode with.
    const int cp = unitCharsetMap::NameToCodePage(chosen, 50001);
    if (cp > 0 && cp != 50001) Cp = std::uint32_t(cp);
}

// A charset name outside this list leaves cp at -1, and the function returns before it touches the
// document. Both UTF-16 names ask for a byte-order mark; UTF-8 gets one only through "utf-8-bom".
void TDocuments::ApplyCharsetSetting(TQvDocumentMemo* Memo) {
    const QString cs = Memo->EdCfg_Charset().toLower();
    int cp = -1;
    bool bom = false;
    if (cs == QStringLiteral("latin1")) cp = 28591;
    else if (cs == QStringLiteral("utf-8")) cp = 65001;
    else if (cs == QStringLiteral("utf-8-bom")) cp = 65001, bom = true;
    else if (cs == QStringLiteral("utf-16le")) cp = 1200, bom = true;
    else if (cs == QStringLiteral("utf-16be")) cp = 1201, bom = true;
    if (cp < 0) return;
    Memo->Lines()->SetCodePage(std::uint32_t(cp));
    Memo->Lines()->SetSaveCodePage(true);
    Memo->SetUseBOM(bom);
}

void TDocuments::SaveAllFileData() {
    QList<TQvDocumentMemo*> memos;
    QStringList paths;
    // Asking for names only keeps this from opening delayed files merely to save their data. Those
    // tabs arrive as null editors and are skipped in the loop.
    GetAllOpenFiles(paths, true, true, &memos);
    for (TQvDocumentMemo* m : memos)
        if (m) FileQ().AddFiledata(m);
    FileQ().SaveFile();
}

bool TDocuments::OpenFile(const QString& FileName, bool bCmdLine) {
    // The two -1 values are the cursor position: with both negative, LoadFile fetches the data
    // remembered for the file.
    return LoadFile(FileName, cpAutoDetect, false, false, true, -1, -1, false, false, false, QString(), false, true,
                    QString(), nullptr, bCmdLine);
}

void TDocuments::DelayLoadFile(TElTabSheet* NewPage) {
    if (!FDelayTabLoad || !NewPage || NewPage->ControlCount() > 0) return;
    // This has to be a copy. LoadFile takes ServerPath and newPath by reference and may delete the
    // sheet or have its tab closed on the way, which would destroy options that belong to the
    // sheet.
    const TElTabSheetLoadOptions o = NewPage->LoadOptions;
    LoadFile(o.FilePath, o.CodePage, o.NewDoc, o.FTP, o.Focused, o.CursorX, o.CursorY, false, o.ReadOnly, false,
             o.ServerPath, false, true, o.NewPath, NewPage, false);
}

void TDocuments::ShowMissingFileQuestion(const QString& FileName, TElTabSheet* ATab) {
    const QString name = QFileInfo(FileName).fileName();
    QString q = Text("Messages", "011", "Could not open the file!") + QStringLiteral("  \"") + name + QStringLiteral("\"\r\n\r\n");
    // A tab that already stands for the file can only be removed or kept; creating a new document
    // is offered only when there is no tab.
    if (ATab) {
        q += Text("Messages", "112", "Remove the tab?");
        if (FHost.AskYesNo(q)) FHost.ClosePage(ATab, nullptr);
        return;
    }
    q += Text("Messages", "094", "Create it as a new document?");
    if (!FHost.AskYesNo(q)) return;
    // A document made for a missing file starts as File > New would make it.
    const int cp = NewFileEncoding(FHost.Settings());
    const bool bom = NewDocumentDefaults::UseBOM(&FHost.Settings());
    // A name that cannot serve as a file name is replaced by a numbered one: with FNewCount at 2
    // the document becomes "New3" plus the default extension.
    TQvDocumentMemo* memo = HasValidFileNameChars(name) && !name.isEmpty()
                                ? NewTextFile(FileName, cp, bom)
                                : NewTextFile(QStringLiteral("New") + QString::number(++FNewCount) + FDefaultTextExtension, cp, bom);
    SetNewFileBreaks(memo, FHost.Settings());
}

// The steps build on each other: settle the path, look for an open tab, find the type and
// encoding, make the tab and editor, read the text, then announce it. False does not always mean
// that nothing happened: it is also returned after a delayed tab was added, and after the user had
// a missing file created as a new document. True covers a file that was already open.
bool TDocuments::LoadFile(QString FileName, int nCP, bool bNew, bool bFTP, bool bFocus, int CursorX, int CursorY,
                          bool bOpenDlg, bool bReadOnly, bool bReload, const QString& ServerPath, bool DoNotAddToMRU,
                          bool bLoadSyntax, const QString& newPath, TElTabSheet* ATab, bool bCmdLine) {
    // 1.
    if (FHost.ProgramClosing() || FHost.RestartInProgress()) return false;
    // 2.
    FHost.Trace(QStringLiteral(">LoadFile()"), true);
    FHost.DebugListAdd(QStringLiteral("### LoadFile()"));
    const QString given = FileName;
    TPageControl* pc = GetPageControlFromIndex(ActiveDocumentView());
    // A delayed tab may lie in another group than the active one. The guard further down blocks
    // the signals of pc, so pc must be the group that really holds the tab.
    if (ATab)
        for (int g = 0; g < 6; ++g)
            if (GetPageControlFromIndex(g)->indexOf(ATab) >= 0) pc = GetPageControlFromIndex(g);
    // 3.
    FHost.ShowEditorPage();
    // 4. POSIX paths: a relative name counts from the current folder.
    if (!FileName.isEmpty() && !bNew) FileName = QDir::cleanPath(QDir::current().absoluteFilePath(FileName));
    // 6. Project files (the extension's case counts).
    if (Ext(FileName) == QStringLiteral(".qvproj")) return FHost.LoadProjectFile(FileName);
    // 7. Already open.
    int page = -1, group = -1;
    // With ATab given this check is skipped, since it would find the very tab that is waiting to
    // be filled.
    if (!ATab && IsFileOpen(FileName, page, group, true, bFTP)) {
        FHost.ShowEditorPage();
        TPageControl* at = GetPageControlFromIndex(group);
        at->SetActivePage(at->Page(page));
        if (TQvDocumentMemo* m = GetMemoControl(page, group)) {
            if (bReload) FHost.ReloadDocument(m);
            SetActiveDocumentView(group);
            PageControlChanged(at, at->Page(page), false);
            if (m->isVisible()) m->setFocus();
            return true;
        }
        SetActiveDocumentView(group);
        // The file has a tab but no editor yet, so that tab is filled now instead of a second one
        // being added.
        if (at->Page(page)->ControlCount() == 0 && FDelayTabLoad) {
            DelayLoadFile(at->Page(page));
            return true;
        }
    }
    // 8. Missing file.
    if (!bNew && !QFileInfo::exists(FileName)) {
        if (!bCmdLine) {
            ShowMissingFileQuestion(FileName, ATab);
            return false;
        }
        SetNewFileBreaks(NewTextFile(FileName, NewFileEncoding(FHost.Settings()), NewDocumentDefaults::UseBOM(&FHost.Settings())),
                         FHost.Settings());
        // The guard that resets the open-as mode does not exist yet at this point, so this exit
        // clears it by hand.
        FOpenAs = oaNone;
        return true;
    }
    // 9. The blank start-up document takes the file.
    TElTabSheet* sheet = ATab;
    TQvDocumentMemo* memo = nullptr;
    bool takenOver = false;
    // This comes after the check for a missing file, because taking the tab over clears its
    // start-up mark. On success sheet and memo are both set, and the steps below make neither a
    // new tab nor a new editor.
    if (!ATab && Setting("Customize", "BlankAtStartup", false)) takenOver = UseStartupBlankTab(sheet, memo);
    bool result = false;
    {
        // 10.
        TLoadGuard guard(*this, pc);
        // 12.
        DialogFileName = FileName;
        DialogInitialDir = QFileInfo(FileName).absolutePath();
        QString name = bNew ? QFileInfo(FileName).fileName() : FileName;
        // 13.
        TFileType kind = ftText;
        // What was stored with the tab replaces the values of this call. FOpenAs has to be
        // restored as well, because the guard reset it to oaNone when the delayed tab was made.
        if (ATab) {
            if (ATab->LoadOptions.BinaryFile) kind = ftBinary;
            FOpenAs = ATab->LoadOptions.OpenAs;
            nCP = ATab->LoadOptions.CodePage;
        }
        // 14.
        QByteArray sh;
        QString reason;
        // Detection runs only when no mode was chosen. With a chosen mode the first 4096 bytes are
        // still read: they show that the file can be opened, and they may be searched later for a
        // declared encoding.
        if (FOpenAs == oaNone) {
            TFileTypeSettings s;
            s.DetectUTF8 = Setting("EditorMisc", "DetectUTF8", true);
            s.DetectAll = Setting("EditorMisc", "DetectAll", false);
            s.AllowIllegalCtrlChars = Setting("EditorMisc", "AllowIllegalCtrlChars", true);
            s.OpenAsBinary = FHost.Settings().ReadString(QStringLiteral("EditorMisc"), QStringLiteral("OpenAsBinary"),
                                                         DefaultBinaryExtensions());
            kind = IsFileType(DialogFileName, FOpenAs, sh, s, [&reason](const QString& t) { reason = t; });
        } else if (QFile f(FileName); f.open(QIODevice::ReadOnly)) {
            sh = f.read(4096);
        } else {
            kind = ftError;
            reason = f.errorString();
        }
        // A folder opens as nothing: reading it fails on some systems only, so it is refused here.
        if (QFileInfo(FileName).isDir()) {
            kind = ftError;
            reason = QString::fromLocal8Bit(std::strerror(EISDIR));
        }
        if (kind == ftError) {
            // 25. One message that names the file and the reason.
            const QString t = Text("Messages", "011", "Could not open the file!") + QStringLiteral("\r\n") +
                              QDir::toNativeSeparators(FileName) +
                              (reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason);
            FHost.ActionTraceAdd(QStringLiteral("LoadFile()"), t);
            FHost.ShowMessage(t);
            return false;
        }
        // 15.
        int hexView = 0;
        if (FileQ().StoreHexView) {
            FileQ().GetHexView(FileName, hexView);
            // A remembered 1 or 2 brings the file up in hex view whatever was detected. Any other
            // value turns a file that counts as binary into text in the ANSI code page. The two
            // values differ further down: 1 is not marked as opened as binary, and its text
            // encoding is kept for later.
            if (hexView == 1 || hexView == 2) {
                kind = ftBinary;
                FOpenAs = oaHex;
            } else if (kind == ftBinary || FOpenAs == oaBinary) {
                kind = ftText;
                FOpenAs = oaAnsi;
                nCP = AnsiCodePage::SystemAnsiCodePage();
            }
        }
        // 16.
        switch (FOpenAs) {
        case oaASCII: nCP = 437; break;
        case oaAnsi: nCP = AnsiCodePage::SystemAnsiCodePage(); break;
        case oaUTF8: nCP = 65001; break;
        case oaUnicode: nCP = 1200; break;
        case oaUnicodeBE: nCP = 1201; break;
        case oaBinary: kind = ftBinary; break;
        default: break;
        }
        // Taken after the switch, so a chosen text mode already shows here as a fixed code page:
        // oaUTF8 gives 65001. The search for a declared encoding runs only if this is still
        // cpAutoDetect.
        DialogCodePage = nCP;
        // 17.
        const bool delayed = FDelayTabLoad && FUpdateAllDocuments && !ATab && !takenOver;
        if (!sheet) {
            sheet = new TElTabSheet;
            // The asterisks mark a tab whose file is not read yet, as in "**notes.txt**". They are
            // removed when the editor is made.
            const QString marker = delayed ? QStringLiteral("**") : QString();
            const QString caption = marker + (bFTP && !ServerPath.isEmpty() ? RemoteFileName(ServerPath) : QFileInfo(name).fileName()) + marker;
            const int at = pc->addTab(sheet, QString(caption).replace(u'&', QStringLiteral("&&")));
            FHost.ShowEditorPage();
            pc->setCurrentIndex(at);
            StampTab(pc, sheet);
            FHost.ActionTraceAdd(QStringLiteral("LoadFile()"), pc->objectName());
            FHost.Trace(QStringLiteral("LoadFile() - New tab created!"));
        }
        const QString hint = !ServerPath.isEmpty() ? QString(ServerPath).replace(u'|', u':') : FileName;
        // 18.
        if (delayed) {
            sheet->Hint = hint;
            pc->setTabToolTip(pc->indexOf(sheet), hint);
            TElTabSheetLoadOptions& o = sheet->LoadOptions;
            // The values are matched by position, so a field added to or moved within
            // TElTabSheetLoadOptions has to be changed here too. Code page and open-as mode are
            // stored as worked out above, not as passed in.
            o = TElTabSheetLoadOptions{nCP, CursorX, CursorY, bNew, bFTP, bFocus, bReadOnly, kind == ftBinary, FOpenAs,
                                       ServerPath, FileName, newPath};
            return false;
        }
        if (ATab) {
            // The tab loses the delayed marker once its editor is made.
            const int at = pc->indexOf(ATab);
            QString caption = pc->tabText(at);
            // "**notes.txt**" has 13 characters, and the 9 from position 2 are kept. The size test
            // is needed because "***" passes both other tests and would give a length of -1.
            if (caption.startsWith(QStringLiteral("**")) && caption.endsWith(QStringLiteral("**")) && caption.size() >= 4)
                pc->setTabText(at, caption.mid(2, caption.size() - 4));
        }
        // 19.
        if (DialogFileName.isEmpty()) {
            if (!takenOver && !ATab) delete sheet;
            return false;
        }
        FHost.Trace(QStringLiteral("LoadFile() - Create memo!"));
        if (!memo) memo = CreateDocumentEditor(sheet);
        // These repeat what CreateDocumentEditor did, because a taken-over start-up editor is
        // already live and must stop refreshing before its text is replaced.
        memo->SetLetRefresh(false);
        memo->SetReadOnly(false);
        memo->SetHasLoaded(false);
        memo->SuspendThread(true);
        if (kind == ftBinary) {
            memo->SetBinaryModeField(true);
            memo->SetHexViewField(true);
            memo->SetIsOpenedAsBinaryFile(hexView != 1);
        } else if (FOpenAs == oaHex) {
            memo->SetHexViewField(true);
        }
        TQvMemoStrings& store = *memo->Lines();
        store.SetCodePage(std::uint32_t(AnsiCodePage::SystemAnsiCodePage()));
        // The type of a file that holds no line break yet: the stored open type, else that of new documents.
        {
            static constexpr TSysTextType kTypes[] = {sttWindows, sttUnix, sttMac};
            TMemIniFileW& ini = FHost.Settings();
            const QString misc = QStringLiteral("EditorMisc");
            // The stored type counts as soon as one of the three keys exists. Mac is tested before
            // Unix, and Windows is what remains: if the keys exist but neither Mac nor Unix is on,
            // the result is sttWindows.
            const bool stored = ini.ValueExists(misc, QStringLiteral("OpenTypeWin")) ||
                                ini.ValueExists(misc, QStringLiteral("OpenTypeUnix")) ||
                                ini.ValueExists(misc, QStringLiteral("OpenTypeMac"));
            store.SetSysTextTypeValue(!stored ? kTypes[NewDocumentDefaults::LineBreak(&ini)]
                                      : Setting("EditorMisc", "OpenTypeMac", false)  ? sttMac
                                      : Setting("EditorMisc", "OpenTypeUnix", false) ? sttUnix
                                                                                     : sttWindows);
        }
        memo->SetCodePageXML(-1);
        memo->SetLoadedFromServer(bFTP);
        FHost.Trace(QStringLiteral("LoadFile() - Memo created!"));
        // 20.
        if (bNew) {
            memo->SetFilePath(name);
        } else if (bFTP) {
            memo->SetFilePath(QFileInfo(FileName).fileName());
            memo->SetServerPath(ServerPath);
        } else {
            memo->SetFilePath(FileName);
        }
        if (bFTP && !bNew) memo->SetFilePath(FileName);  // the local copy is what is read
        // 21.
        memo->SetColumnMode(FColumnSelect);
        memo->SetOverwrite(FOverwriteMode);
        QString syntaxExt = Ext(name).toLower();
        // If the file that is read has no extension, the path it will belong to decides the
        // syntax.
        if (syntaxExt.isEmpty()) syntaxExt = Ext(newPath).toLower();
        QString statusText;
        FSyntax->OpeningAsASCII = FOpenAs == oaASCII;
        if (memo->BinaryMode() || FOpenAs == oaBinary) {
            FSyntax->SetSyntaxStyle(QStringLiteral(".txt"), memo, statusText, true);
            statusText = Text("Templates", "0005", "Binary");
        } else if (bLoadSyntax) {
            const QString remembered = FileQ().GetHighlighter(FileName);
            // A highlighter remembered for the file wins over the one its extension would give.
            if (!remembered.isEmpty()) {
                FSyntax->SetSyntaxStyle(QString(), memo, statusText, true, remembered);
                sheet->FActivateHighlighterData = 1;
            } else {
                FSyntax->SetSyntaxStyle(syntaxExt, memo, statusText, true);
            }
        }
        FSyntax->OpeningAsASCII = false;
        FHost.Trace(QStringLiteral("LoadFile() - Set syntax style!"));
        // 22.
        const bool editorConfig = Setting("EditorMisc", "CheckForEditorConfig", true);
        if (editorConfig) {
            // Has to run before the text is read: the charset found here decides the code page
            // below, and the line ending is applied after loading.
            if (!FEditorConfig) FEditorConfig = std::make_unique<TEditorConfig>();
            FEditorConfig->ReadPropertiesFor(memo);
        }
        FHost.SetMemoMiscOptions(memo);
        FHost.Trace(QStringLiteral("LoadFile() - Set memo misc options!"));
        store.SetFileDateTime(FileTimeUtc(FileName));
        // 23.
        if (kind == ftText || memo->BinaryMode()) {
            const QString ext = Ext(name).toLower();
            if (!memo->BinaryMode()) {
                const bool ascii = FOpenAs == oaASCII || ext == QStringLiteral(".nfo") || ext == QStringLiteral(".diz");
                memo->SetIsASCII(ascii);
                if (ascii) store.SetCodePage(std::uint32_t(nCP));
            } else {
                memo->SetIsASCII(false);
            }
            int declared = memo->CodePageXML();
            // A declaration in the file counts only while the encoding is still open. Decoding the
            // header as ANSI is enough to find one in a file whose markup is written in
            // ASCII-compatible bytes.
            if (DialogCodePage == cpAutoDetect) {
                const QString header = AnsiCodePage::ToUnicode(sh);
                if (ext == QStringLiteral(".xml") && Setting("EditorMisc", "CheckXMLTagEncoding", true))
                    declared = EncodingFromXmlDeclaration(header, DialogCodePage);
                else if ((ext == QStringLiteral(".shtml") || ext == QStringLiteral(".htm") || ext == QStringLiteral(".html")) &&
                         Setting("EditorMisc", "CheckHTMLTagEncoding", true))
                    declared = CharsetFromHtmlMeta(header, DialogCodePage);
            }
            memo->SetCodePageXML(declared);
            if (!memo->BinaryMode() && !memo->IsASCII()) {
                int cp = DialogCodePage;
                bool bom = memo->UseBOM();
                // A copy read for its document (a restored safety copy) has the encoding remembered for that one.
                FileQ().GetEncoding(newPath.isEmpty() ? FileName : newPath, ServerPath, cp, bom, declared);
                memo->SetCodePageXML(declared);
                // The order of precedence is a charset from EditorConfig first, then what FileQ
                // returns for the path, with the code page of this call as the value it starts
                // from.
                if (editorConfig && !memo->EdCfg_Charset().isEmpty()) {
                    ApplyCharsetSetting(memo);
                } else {
                    memo->SetUseBOM(bom);
                    store.SetCodePage(std::uint32_t(cp));
                    // An explicit code page is read as it is; automatic detection otherwise.
                    store.SetSaveCodePage(cp != cpAutoDetect);
                }
            } else if (memo->BinaryMode() && hexView == 1) {
                int cp = cpAutoDetect;
                bool bom = false;
                int x = -1;
                FileQ().GetEncoding(FileName, ServerPath, cp, bom, x);
                // The document is shown as hex for now, so the encoding and word wrap of its text
                // are set aside in these fields instead of being applied to the store.
                memo->FTextModeEncoding = cp;
                memo->FTextModeEncodingBOM = bom;
                memo->FTextModeWordWrap = Setting("EditorMisc", "OpenWithWordwrap", false) || FileQ().GetWordWrap(FileName);
            }
            try {
                ++OpeningDepth;
                // The destructor lowers the counter on an exception too. A plain decrement after
                // the call would be skipped, and a later cancel during a reload would then throw
                // with no opening there to catch it.
                struct TDepth {
                    ~TDepth() { --OpeningDepth; }
                } depth;
                store.LoadFromFile(DialogFileName, true);
            } catch (const TEncodingChoiceCancelled&) {
                delete sheet;   // the user's answer: nothing to tell
                return false;
            } catch (const std::exception& e) {
                delete sheet;
                FHost.ShowError(QString::fromUtf8(e.what()));
                return false;
            }
        } else {
            // Password-protected kinds.
            QString password;
            if (!FHost.InputPassword(password)) {
                delete sheet;
                return false;
            }
            memo->SetPassword(password);
            // A missing handler counts as a failed load, so the tab is removed in that case as
            // well.
            if (!OnLoadCryptFile || !OnLoadCryptFile(memo, kind, password, DialogFileName)) {
                delete sheet;
                FHost.ShowMessage(Text("Messages", "011", "Could not open the file!"));
                return false;
            }
        }
        // 24.
        if (!newPath.isEmpty()) memo->SetFilePath(newPath);
        // Applied after reading, so the configured ending replaces the type the store has by then,
        // and the status text below already shows it. Values other than "crlf" and "lf" mean Mac
        // line breaks.
        if (editorConfig && !memo->EdCfg_EndOfLine().isEmpty()) {
            const QString eol = memo->EdCfg_EndOfLine();
            store.SetNewlineType(eol == QStringLiteral("crlf") ? sttWindows : eol == QStringLiteral("lf") ? sttUnix : sttMac);
        }
        statusText += u' ' + LineBreakText(store.SysTextType());
        statusText += KeptBytesNotice(memo);
        LastStatusText = statusText;
        memo->FAddToMRU = !DoNotAddToMRU;
        if (!bNew && !DoNotAddToMRU) FHost.AddToRecentList(bFTP && !ServerPath.isEmpty() ? ServerPath : FileName);
        if (bNew) memo->SetFilePath(name);
        FHost.SetCaption(QStringLiteral("Quillon - ") +
                         (bNew ? name : (bFTP && !ServerPath.isEmpty() ? RemoteFileName(ServerPath) : FileName)));
        FHost.SetStatusText(1, statusText);
        // An explicit wish for read-only comes first, then the rights of the file. The test for
        // decoding failures follows both and can only switch read-only on, so writable rights
        // cannot lift it.
        if (bReadOnly || (bOpenDlg && FReadOnlyChecked)) {
            memo->SetReadOnly(true);
            FHost.SetReadOnlyAccess(memo, true);
        } else if (const QFileInfo fi(FileName); fi.exists()) {
            // The read-only attribute is the owner's write bit, as saving reads it (root may write anything, so
            // the access test alone would open such a file writable); a file this user cannot write is read-only too.
            const bool readOnly = !(fi.permissions() & QFileDevice::WriteOwner) || !fi.isWritable();
            memo->SetReadOnly(readOnly);
            FHost.SetReadOnlyAccess(memo, readOnly);
        }
        // Bytes that did not read back unchanged: no save may replace them without the user's word.
        if (const std::int64_t failures = store.DecodeFailures(); failures > 0 && !memo->BinaryMode()) {
            memo->SetReadOnly(true);
            FHost.SetReadOnlyAccess(memo, true);
            FHost.ShowMessage(DecodeFailureOpenMessage(FileName, int(store.CodePage()), failures));
        }
        DialogFileName = given;
        sheet->Hint = hint;
        pc->setTabToolTip(pc->indexOf(sheet), hint);
        result = true;
        FHost.SetEditorMenuItems(true);
        // A disabled editor does not become the active one. The fields are set by hand because the
        // group's signals are still blocked.
        if (memo->isEnabled()) {
            FActiveMemo = memo;
            FTab = sheet;
            HandleTabChars(memo);
            FHost.SetFoldOptions(memo);
        }
        memo->SetHasLoaded(true);
        memo->SetCanSaveFileInfo(true);
        if (Setting("EditorMisc", "OpenWithWordwrap", false)) memo->SetWordWrapField(true);
        // Remembered data is fetched only when both coordinates are negative; a caller that passes
        // a position such as 0 and 10 does not get it.
        if (CursorX < 0 && CursorY < 0) {
            FileQ().GetFileData(memo);
            // With a definition the first fold pass applies the saved state (its folds need the marks); without
            // one nothing will come, so it is applied now.
            if (!memo->SyntaxStyles()) memo->UpdateFoldData(false);
        }
        memo->SetLetRefresh(true);
        // The analysis thread pauses while hex view is on.
        memo->SuspendThread(memo->HexView());
    }
    // 26.
    if (result && memo) {
        // The guard has ended by now, so signals, cursor and open-as mode are restored before the
        // host and the listeners of DocumentLoaded run. A listener that opens another file starts
        // from a clean state.
        if (memo->isVisible()) memo->setFocus();
        FHost.DocumentOpened(memo);
        FHost.RefreshDocumentFields(memo);
        OnDocumentListsReset(memo);
        Q_EMIT DocumentLoaded(memo);
        // The digest reads the whole text (a third of a second for 100 MB): only for a trace that is written.
        if (FHost.Tracing())
            FHost.Trace(QStringLiteral("LoadFile() - Loaded: %1 | CP=%2 | BOM=%3 | Syntax=%4 | Binary=%5 | Lines=%6 | Text=%7")
                            .arg(memo->FilePath())
                            .arg(memo->Lines()->CodePage())
                            .arg(memo->UseBOM() ? 1 : 0)
                            .arg(memo->FSyntaxType)
                            .arg(memo->BinaryMode() ? 1 : 0)
                            .arg(memo->Lines()->Count())
                            .arg(TextDigest(memo)));
        FHost.Trace(QStringLiteral("LoadFile() - DONE!"));
        FHost.DebugListAdd(QStringLiteral("LoadFile() - DONE!"));
        FHost.DebugListAdd(QString());
    }
    return result;
}

QString TDocuments::TextDigest(TQvDocumentMemo* Memo) {
    // SHA-1 of the text as UTF-16, rows joined by LF. Nettle's SHA-1 uses the processor's SHA instructions where
    // it has them (three to four times Qt's own): the whole text of a 20 MB file is hashed on the window thread.
    sha1_ctx h;
    sha1_init(&h);
    static constexpr char16_t lf = u'\n';
    TQvMemoStrings& s = *Memo->Lines();
    const int count = int(s.Count());
    for (int i = 0; i < count; ++i) {
        const QString line = s.Get(i);
        // A UTF-16 unit has two bytes, hence the doubled size. The bytes are hashed in the
        // machine's own order, so digests can be compared only between machines of the same byte
        // order.
        sha1_update(&h, std::size_t(line.size()) * 2, reinterpret_cast<const std::uint8_t*>(line.utf16()));
        // The break goes between rows and not after the last one: "a" and "b" are hashed as
        // "a\nb". A text with an empty last row therefore differs from the same text without it.
        if (i + 1 < count) sha1_update(&h, 2, reinterpret_cast<const std::uint8_t*>(&lf));
    }
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&h, SHA1_DIGEST_SIZE, digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), SHA1_DIGEST_SIZE).toHex());
}
