// The run: start and end, the four scope walks, taking and releasing editors, and the searcher pool of folder and
// project runs.
#include "AdvSearchThr.h"
#include "app/documents/DocumentMemo.h"

#include "AdvSearchFiles.h"

#include "app/documents/Documents.h"
#include "app/search/editor/MemoSearchHost.h"

#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"
#include "QvMemoControl/control/QvMemo.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePages.h"

#include "QvMemoControl/textio/QvMemoTextSaver.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace AdvSearchFiles;

void IAdvSearchDriver::AddReplaceAllUndo(std::unique_ptr<TReplaceAllUndo> undo, TQvMemo* memo)
{
    if (!memo || !undo)
        return;
    // A stored record marks the document changed through the undo list, so that its undo comes back to the saved
    // state; only a change no record holds sets the flag that undo cannot clear.
    if (memo->InternalUndoList()->Add(std::move(undo)) != 0)
        memo->SetModified(true);
}

namespace {

// The 0-based offset of (x, y) in a text with LF breaks.
// The offset in the editor's LF text of a place given in rows: a row that a wrap continues (a long line the store
// holds in rows, or word wrap) follows its line without a break.
qsizetype LfOffsetOfRow(const TQvMemoStrings& lines, int x, int y)
{
    const int n = lines.GetCount();
    qsizetype pos = 0;
    for (int r = 0; r < y && r < n; ++r) {
        pos += lines.GetLineLength(r);
        if (r + 1 < n && !lines.IsLineWrapped(r + 1))
            ++pos;
    }
    return pos + std::max(0, x);
}

// One searcher per core the process may run on.
int CoresToRunOn()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// A preview node has two children per match (before and after); the "before" item carries the check box.
bool PlaceChecked(const TPreviewPlace* place, int childIndex)
{
    if (!place)
        return true;
    const std::size_t i = std::size_t(childIndex / 2);
    return i < place->ItemChecked.size() && place->ItemChecked[i];
}

// Read-only in the user's sense: no write permission bit for the owner (root may write anyway), or no access.
bool Writable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    return ::stat(name.constData(), &st) == 0 && (st.st_mode & S_IWUSR) && ::access(name.constData(), W_OK) == 0;
}

// Sets a replace-all's edits (positions in the LF text) in the editor's rows; when they cannot be set there (the
// rows were wrapped meanwhile, a piece holds a break) the whole text is built from them. false: the edits are out
// of step with the text, which stays as it is.
bool ApplyEditsInRows(TQvMemo& m, const std::vector<TReplaceAllRecordData::TEdit>& edits)
{
    std::vector<IQvMemoUndoHost::TLinePiece> pieces;
    pieces.reserve(edits.size());
    for (const auto& e : edits)
        pieces.push_back({e.OldPos, e.OldPiece.size(), &e.NewPiece});
    if (m.ReplacePiecesInRows(pieces))
        return true;
    const QString t = m.MemoTextLF();
    QString out;
    out.reserve(t.size());
    qint64 r = 1;
    for (const auto& e : edits) {
        if (e.OldPos < r || e.OldPos - 1 + e.OldPiece.size() > t.size())
            return false;
        out.append(QStringView(t).mid(qsizetype(r - 1), qsizetype(e.OldPos - r)));
        out.append(e.NewPiece);
        r = e.OldPos + e.OldPiece.size();
    }
    out.append(QStringView(t).mid(qsizetype(r - 1)));
    m.SetMemoTextLF(out);
    return true;
}

}  // namespace

// ---- the engine's host on one taken editor ----

// The editor's data are copied once when it is taken; what the engine changes in it is gathered in order and
// applied in one hand-over when it is released. Questions that need the editor (token kinds, the highlight rows,
// wrapped positions, change marks) are answered on the user-interface thread.
class TAdvSearchThread::TEditorHost final : public ISearchEngineHost {
public:
    struct TSnapshot {
        bool Taken = false;
        QString Text, FilePath;
        int CurX = 0, CurY = 0;
        int SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0;  // ordered
        qsizetype CaretOffset = 0, SelStartOffset = 0, SelEndOffset = 0;  // the same in the LF text
        bool ReadOnly = false, ColumnMode = false, Binary = false, LSP = false;
        int LineCount = 0, BytesPerRow = 16;
        std::vector<QString> BlockLines;  // lines SelStartY..SelEndY of a column block
    };
    struct TOp {
        enum Kind { Insert, Delete, Mark, Replace, FindMark } kind;
        int a = 0, b = 0, c = 0;
        QString text;
    };

    TEditorHost(TAdvSearchThread& run) : FRun(run) {}

    QPointer<TQvMemo> Memo;
    TSnapshot Snap;
    const TPreviewPlace* Place = nullptr;
    std::vector<TOp> Ops;
    std::vector<std::unique_ptr<TReplaceAllUndo>> Undos;  // made on the user-interface thread, in order
    std::vector<TReplaceAllRecordData> Records;            // waiting to become Undos
    std::vector<int> OpsBeforeRecord;                       // Ops applied before each record
    // A replace's listed items wait for the pass's end: a pass that fails (out of memory, a limit) leaves the text
    // as it was, and lists nothing as replaced.
    bool HoldItems = false;
    std::vector<std::pair<TSearchResultItem, bool>> Held;

    void Reset(const QPointer<TQvMemo>& memo)
    {
        Memo = memo;
        Snap = TSnapshot();
        Ops.clear();
        Records.clear();
        OpsBeforeRecord.clear();
        HoldItems = false;
        Held.clear();
        FLines = 0;
        FApplied = 0;
    }
    // The held items of a pass: reported when it replaced, dropped when it failed.
    void EndHeldItems(bool failed)
    {
        HoldItems = false;
        if (failed || Held.empty()) {
            Held.clear();
            return;
        }
        // In reports of a few hundred, so that the window thread takes them in batches as it took them one by one.
        auto items = std::make_shared<std::vector<std::pair<TSearchResultItem, bool>>>(std::move(Held));
        Held.clear();
        constexpr std::size_t kPerReport = 256;
        for (std::size_t from = 0; from < items->size(); from += kPerReport) {
            const std::size_t to = std::min(items->size(), from + kPerReport);
            FRun.Report([items, from, to](IAdvSearchDriver& d) {
                for (std::size_t i = from; i < to; ++i) {
                    const auto& [item, preview] = (*items)[i];
                    if (preview)
                        d.AddPreviewItem(item);
                    else
                        d.AddSearchItem(item);
                }
            }, to - from);
        }
    }

    void AddSearchFileCount() override { FRun.Report([](IAdvSearchDriver& d) { d.AddSearchFileCount(); }); }
    bool Aborted() const override { return FRun.FHandOver.Aborted(); }
    void AddResultItem(const TSearchResultItem& item, bool preview) override
    {
        if (HoldItems) {
            Held.emplace_back(item, preview);
            return;
        }
        FRun.Report([item, preview](IAdvSearchDriver& d) {
            if (preview)
                d.AddPreviewItem(item);
            else
                d.AddSearchItem(item);
        });
    }
    bool PreviewItemChecked(int childIndex) override { return PlaceChecked(Place, childIndex); }
    bool IsOpenDocument() const override { return true; }
    bool IsByteDocument() const override { return Snap.Binary; }
    int BytesPerRow() const override { return Snap.BytesPerRow; }
    int TokenKind(int line, int column) override
    {
        int kind = 0;
        // Lines inserted or deleted so far reach the store first, so the line numbers agree with the editor's.
        FRun.FHandOver.Call([&] {
            if (!Memo)
                return;
            ApplyOps(*Memo);
            kind = Memo->GetSyntaxContextAt(line, column);
        });
        return kind;
    }
    int SetFindHighlight(const QString& text) override
    {
        int rows = 0;
        const TAdvSearchOptions& o = FRun.FAdvSearchOpt;
        FRun.FHandOver.Call([&] {
            if (!Memo)
                return;
            Memo->RemoveHighlightFindsFromList();
            Memo->AddHighlightFindToList(text, o.bCase, o.bMatchWord, o.bSkipTags);
            rows = Memo->GetHighlightFindRows();
        });
        return rows;
    }
    void GetWrappedPos(int& column, int& line) override
    {
        FRun.FHandOver.Call([&] {
            if (Memo)
                Memo->GetWrappedPos(column, line);
        });
    }
    void SetFindMark(int row, int findId) override { Ops.push_back({TOp::FindMark, row, findId, 0, {}}); }
    void InsertLine(int index) override
    {
        Ops.push_back({TOp::Insert, index, 0, 0, {}});
        ++FLines;
    }
    void DeleteLine(int index) override
    {
        Ops.push_back({TOp::Delete, index, 0, 0, {}});
        --FLines;
    }
    int LineCount() const override { return Snap.LineCount + FLines; }
    void MarkLinesChanged(int line, int count) override
    {
        // A run of adjacent lines is one op (a replace all marks hundreds of thousands of lines).
        if (Ops.size() > FApplied && Ops.back().kind == TOp::Mark && Ops.back().a + Ops.back().b == line) {
            Ops.back().b += count;
            return;
        }
        Ops.push_back({TOp::Mark, line, count, 0, {}});
    }
    void GetLineMarks(std::vector<int>& history, std::vector<bool>& saved) override
    {
        FRun.FHandOver.Call([&] {
            if (!Memo)
                return;
            ApplyOps(*Memo);
            TMemoSearchHost(*Memo).GetLineMarks(history, saved);
        });
    }
    bool ColumnBlock(int& startX, int& startY, int& endX, int& endY) override
    {
        if (!Snap.ColumnMode)
            return false;
        startX = Snap.SelStartX, startY = Snap.SelStartY, endX = Snap.SelEndX, endY = Snap.SelEndY;
        return true;
    }
    QString EditorLine(int line) override
    {
        const int i = line - Snap.SelStartY;
        return i >= 0 && i < int(Snap.BlockLines.size()) ? Snap.BlockLines[std::size_t(i)] : QString();
    }
    void ReplaceInEditor(int line, int posX, int len, const QString& text) override
    {
        Ops.push_back({TOp::Replace, line, posX, len, text});
    }
    void HandOverUndo(TReplaceAllRecordData&& record) override
    {
        OpsBeforeRecord.push_back(int(Ops.size()));
        Records.push_back(std::move(record));
    }

    // User-interface thread: the gathered line changes, in order, up to the end.
    void ApplyOps(TQvMemo& m)
    {
        for (; FApplied < Ops.size(); ++FApplied)
            ApplyOp(m, Ops[FApplied]);
    }

    static void ApplyOp(TQvMemo& m, const TOp& op)
    {
        switch (op.kind) {
        case TOp::Insert:
            m.InsertLogicalLine(op.a);
            break;
        case TOp::Delete:
            m.DeleteLogicalLine(op.a);
            break;
        case TOp::Mark:
            for (int i = 0; i < op.b && op.a + i < m.LogicalLineCount(); ++i)
                m.ChangeLineHistory(op.a + i);
            break;
        case TOp::Replace:
            m.ReplaceInLine(op.a, op.b, op.c, op.text);
            break;
        case TOp::FindMark:
            if (op.a >= 0 && op.a < m.LineCount())
                m.GetLineAttributes(op.a)->FindId = std::int8_t(op.b);
            break;
        }
    }

    // Moves the gathered changes out for the release hand-over; the ops already applied are dropped.
    struct TChanges {
        std::vector<TOp> Ops;
        std::vector<TReplaceAllRecordData> Records;
        std::vector<int> OpsBeforeRecord;
    };
    TChanges TakeChanges()
    {
        TChanges c;
        const int applied = int(FApplied);
        c.Ops.assign(std::make_move_iterator(Ops.begin() + qsizetype(applied)), std::make_move_iterator(Ops.end()));
        c.Records = std::move(Records);
        for (int n : OpsBeforeRecord)
            c.OpsBeforeRecord.push_back(std::max(0, n - applied));
        Ops.clear();
        Records.clear();
        OpsBeforeRecord.clear();
        FApplied = 0;
        return c;
    }

private:
    TAdvSearchThread& FRun;
    int FLines = 0;
    std::size_t FApplied = 0;  // Ops already applied by an answered call
};

// ---- the searcher pool ----

struct TAdvSearchThread::TFileJob {
    QString Path;
    // A listed file: opened from its folder's handle, which the searcher lets go once the file is read.
    std::shared_ptr<const TListedFolderHandle> Folder;
    int NameAt = 0;
    QPointer<TQvMemo> Memo;               // open in a full editor: handled by the walk itself
    const TPreviewPlace* Place = nullptr;  // the preview node it follows
};

struct TAdvSearchThread::TFileResult {
    bool Ready = false;
    bool Editor = false;
    QString Path;
    std::vector<std::pair<TSearchResultItem, bool>> Items;
    int FileCount = 0;
    std::int64_t CountDelta = 0;
    bool ShowProgress = false;       // nothing found: the progress box shows the file
    QString PassedOver, ReadError;   // a replace left the file untouched / a project file's text could not be got
};

namespace {

// Results of files not open in an editor: gathered per file, reported by the walk in its order.
class TFileHost final : public ISearchEngineHost {
public:
    TFileHost(const std::atomic<bool>& aborted) : FAborted(aborted) {}
    std::vector<std::pair<TSearchResultItem, bool>>* Items = nullptr;
    int* FileCount = nullptr;
    const TPreviewPlace* Place = nullptr;

    void AddSearchFileCount() override { ++*FileCount; }
    bool Aborted() const override { return FAborted.load(std::memory_order_relaxed); }
    void AddResultItem(const TSearchResultItem& item, bool preview) override { Items->emplace_back(item, preview); }
    bool PreviewItemChecked(int childIndex) override { return PlaceChecked(Place, childIndex); }

private:
    const std::atomic<bool>& FAborted;
};

}  // namespace

class TAdvSearchThread::TSearcher {
public:
    TSearcher(TAdvSearchThread& run, const TRawPrefilter& prefilter, const TRawExpressionFilter& expressionFilter,
              int ansi)
        : FRun(run), FHost(run.FHandOver.AbortFlag()), FPrefilter(prefilter), FExpressionFilter(expressionFilter),
          FAnsi(ansi)
    {
        const TAdvSearchOptions& o = run.FAdvSearchOpt;
        auto add = [&](const TAdvSearchOptions& opt, const TAdvSearchEngine& compiled, bool multi) {
            // A replacement that writes a CR makes a break of its own in the new text, in any file.
            FReplaceWritesCR = FReplaceWritesCR || opt.sReplace.contains(u'\r') ||
                               (opt.bRegular && ExpandReplaceEscapes(opt.sReplace).contains(u'\r'));
            auto e = std::make_unique<TAdvSearchEngine>(opt, FHost);
            e->SetOutputModes(run.FShowOutput, run.FShowFindAllHighlight, !run.FShowFindAllHighlight, run.FContextHint);
            e->SetMultiExpression(multi);
            e->SetPreviewRun(run.PreviewFollowing());
            e->Prepare(compiled);
            FEngines.push_back(std::move(e));
        };
        if (run.MultiExpression() && o.bReplace) {
            for (std::size_t k = 0; k < run.FExpressionOpt.size(); ++k)
                add(run.FExpressionOpt[k], *run.FExpressionEngines[k], true);
        } else {
            add(o, *run.FEngine, false);
        }
    }

    QString ErrorMessage() const
    {
        for (const auto& e : FEngines)
            if (!e->ErrorMessage().isEmpty())
                return e->ErrorMessage();
        return {};
    }

    void Process(TFileJob& job, TFileResult& r)
    {
        const TAdvSearchOptions& o = FRun.FAdvSearchOpt;
        FHost.Items = &r.Items;
        FHost.FileCount = &r.FileCount;
        FHost.Place = job.Place;
        TFileBytes& bytes = FBytes;
        // A replace writes back to the path what it read: it reads by that path (a folder moved meanwhile must not
        // give another file's bytes) and wants the file still regular.
        const bool loaded = job.Folder && !o.bReplace ? bytes.Load(*job.Folder, job.NameAt, false) : bytes.Load(job.Path);
        job.Folder.reset();
        if (!loaded) {
            // Gone since the listing, locked or unreadable: a find passes it over; a replace names it.
            if (o.bReplace && !o.bPreview && QFileInfo::exists(job.Path))
                r.PassedOver = QStringLiteral("cannot be read (%1)").arg(bytes.Error());
            r.ReadError = bytes.Error();
            return;
        }
        if (bytes.Size() == 0)
            return;
        const bool multi = FEngines.size() > 1 || FRun.MultiExpression();
        // The raw bytes first: the UTF-8 test of the kind is spared for files without a candidate.
        const auto* u = reinterpret_cast<const unsigned char*>(bytes.Data());
        const bool utf16 = bytes.Size() >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF));
        if (!multi && !utf16 && FPrefilter.Active()) {
            const bool mark = bytes.Size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF;
            if (!FPrefilter.MayMatch(bytes.View(), {fkAnsi, false, mark ? 3 : 0})) {
                ++r.FileCount;  // searched, through its bytes
                r.ShowProgress = true;
                return;
            }
        }
        // A find takes the matches the bytes of an ASCII file gave: its text is not searched a second time.
        TRawMatches* raw = o.bReplace ? nullptr : &FRawMatches;
        if (!multi && !utf16 && FExpressionFilter.Active() && !FExpressionFilter.MayMatch(bytes.View(), raw)) {
            ++r.FileCount;
            r.ShowProgress = true;
            return;
        }
        const bool given = raw && !multi && !utf16 && FExpressionFilter.Active() && FRawMatches.Complete;
        // ASCII (which the complete matches imply) is read as ANSI, or as UTF-8 after a mark: the same text.
        const TFileFormat format = !given ? DetectFormat(bytes.View())
                                   : FRawMatches.Skip ? TFileFormat{fkUtf8, true, FRawMatches.Skip}
                                                      : TFileFormat{fkAnsi, false, 0};
        QString& text = FText;
        DecodeTextInto(bytes.View(), format, FAnsi, text);
        if (text.isEmpty())
            return;
        // Lines end at CR too (as the editor loads the file) only where the file holds one: most files pay one
        // look for a CR, or none where the expression's filter has looked already. A CR of the text is a 0x0D
        // byte in every kind but UTF-16.
        const bool utf16Text = format.Kind == fkUtf16LE || format.Kind == fkUtf16BE;
        const bool crs = utf16Text                       ? QStringView(text).contains(u'\r')
                         : given && FRawMatches.CrKnown ? FRawMatches.HasCR
                                                        : std::memchr(bytes.Data(), '\r', size_t(bytes.Size())) != nullptr;
        if (!o.bReplace) {
            TAdvSearchEngine& e = *FEngines.front();
            e.SetText(text, crs);
            e.SetFoundSpans(given ? &FRawMatches.Spans : nullptr);
            if (given)
                r.Items.reserve(FRawMatches.Spans.size());  // one block for the file's hits, not a doubling each
            if (!e.FindInText(job.Path, 0, false, false, 0))
                r.ShowProgress = true;
            e.SetFoundSpans(nullptr);
            e.SetText(QString());  // the buffer is ours again, unshared, for the next file
            return;
        }
        QString current = text;
        bool made = false, currentCrs = crs || FReplaceWritesCR;
        for (auto& e : FEngines) {
            const std::int64_t before = e->SearchCount();
            e->SetText(current, currentCrs);
            QString next;
            if (e->ReplaceInText(job.Path, 0, 0, next)) {
                made = true;
                current = std::move(next);
            }
            r.CountDelta += e->SearchCount() - before;
            if (FHost.Aborted())
                break;
        }
        if (multi)
            ++r.FileCount;
        if (!made) {
            r.ShowProgress = true;
            return;
        }
        // A binary file (a NUL byte in its first block) is not rewritten unless the setting asks for it: a replace
        // would write text bytes into data. A find still counts it, as grep does.
        if (!FRun.FReplaceBinary && IsBinaryData(bytes.View())) {
            if (!o.bPreview)
                r.PassedOver = QStringLiteral("it is a binary file");
            r.Items.clear();
            r.CountDelta = 0;
            r.ShowProgress = true;
            return;
        }
        if (o.bPreview)
            return;
        // Written only when nothing of the file can be lost: it may be written, its text gives back its own bytes,
        // the new text fits its kind, and the backup asked for exists. Read-only is named first: it is what the
        // user can change.
        // A plain ASCII file is UTF-8 on a UTF-8 desktop, as the editor opens it: the replacement's letters go
        // in as UTF-8, not in the ANSI page the search read the (same) bytes with.
        TFileFormat writeFormat = format;
        if (format.Kind == fkAnsi && FPlainIsUtf8 &&
            std::all_of(bytes.Data(), bytes.Data() + bytes.Size(), [](char c) { return uchar(c) < 0x80; }))
            writeFormat = TFileFormat{fkUtf8, false, 0};
        QString reason;
        QByteArray out;
        if (!Writable(job.Path))
            reason = QStringLiteral("it is read-only");
        else if (!TextGivesBackBytes(text, bytes.View(), format, FAnsi))
            reason = QStringLiteral("its bytes are not valid text of its encoding");
        else if (!EncodeText(current, writeFormat, FAnsi, out))
            reason = QStringLiteral("its encoding cannot hold the replacement");
        else if (QString err; o.bBackup && !MakeBackup(job.Path, bytes.View(), o.bBackToFile, err))
            reason = QStringLiteral("no backup could be made (%1)").arg(err);
        else if (QString err2; !TQvTextSaver::WriteBytesSafely(job.Path, out, &err2, false))
            reason = err2;
        if (!reason.isEmpty()) {
            r.PassedOver = reason;
            r.Items.clear();
            r.CountDelta = 0;
        }
    }

private:
    TAdvSearchThread& FRun;
    TFileHost FHost;
    const TRawPrefilter& FPrefilter;
    const TRawExpressionFilter& FExpressionFilter;
    int FAnsi;
    bool FPlainIsUtf8 = LocaleIsUtf8();
    std::vector<std::unique_ptr<TAdvSearchEngine>> FEngines;
    TFileBytes FBytes;  // buffers kept from file to file
    QString FText;
    TRawMatches FRawMatches;
    bool FReplaceWritesCR = false;
};

// ---- life cycle ----

TAdvSearchThread::TAdvSearchThread(IAdvSearchDriver& driver, TDocuments* documents, bool createSuspended)
    : FDriver(driver), FDocuments(documents), FEditorHost(std::make_unique<TEditorHost>(*this))
{
    if (!createSuspended)
        Start();
}

TAdvSearchThread::~TAdvSearchThread()
{
    if (FStarted) {
        FOwnerFreeing = true;
        Abort();
        // The run may wait in a hand-over: serve them (editors are released) until it has ended.
        FHandOver.ServeUntilEnded();
        EndThread();
    }
    FHandOver.Close();
}

// A run that has ended (its hand-over set Ended, the last it touches of ours) is left to finish its thread alone:
// on a loaded machine that thread may wait for a processor after its end, and joining it held the window thread
// for as long (387 ms seen, in the end handler of a find in files). A run stopped before its end is joined.
void TAdvSearchThread::EndThread()
{
    if (!FThread.joinable())
        return;
    if (FHandOver.Ended())
        FThread.detach();
    else
        FThread.join();
}

void TAdvSearchThread::SetPreviewPlaces(std::vector<TPreviewPlace> places)
{
    FTreeItems = std::move(places);
    FPreviewGiven = true;
}

void TAdvSearchThread::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] {
        const std::function<void()> afterEnd = TestAfterEnd;  // read now: nothing of ours is touched after the end
        Execute();
        if (afterEnd)
            afterEnd();
    });
}

void TAdvSearchThread::WaitFor()
{
    if (!FStarted)
        return;
    FHandOver.ServeUntilEnded();
    EndThread();
}

void TAdvSearchThread::StrSwapByteOrder(QString& s)
{
    for (QChar& c : s)
        c = QChar(char16_t((c.unicode() >> 8) | (c.unicode() << 8)));
}

void TAdvSearchThread::Report(std::function<void(IAdvSearchDriver&)> fn, std::size_t weight)
{
    IAdvSearchDriver* d = &FDriver;
    FHandOver.Post([d, fn = std::move(fn)] { fn(*d); }, weight);
}

bool TAdvSearchThread::MultiExpression() const
{
    return FAdvSearchOpt.MultiExpressionList && !FAdvSearchOpt.MultiExpressionList->isEmpty();
}

void TAdvSearchThread::PassOver(const QString& path, const QString& reason)
{
    FPassedOver << QStringLiteral("%1: %2").arg(path, reason);
}

void TAdvSearchThread::Execute()
{
    bool started = false;
    try {
        TAdvSearchOptions opt;
        bool hint = false, binary = false;
        if (FHandOver.Call([&] {
                opt = FDriver.GetAdvSearchOpt();
                hint = FDriver.ReplaceContextHint();
                binary = FDriver.ReplaceInBinaryFiles();
            })) {
            FAdvSearchOpt = opt;
            FContextHint = hint;
            FReplaceBinary = binary;
            started = true;
            Report([](IAdvSearchDriver& d) { d.EnableSearchFormButtons(false); });
            Walk();
        }
    } catch (const std::exception& e) {
        if (FErrorMessage.isEmpty())
            FErrorMessage = QString::fromLocal8Bit(e.what());
    }
    // The editor is given back whatever happened.
    if (FEditorHost->Memo) {
        auto memo = FEditorHost->Memo;
        FHandOver.PostAlone([memo] {
            if (memo)
                memo->AttachLinesChange();
        });
    }
    TAdvSearchRunEnd end;
    end.Aborted = FHandOver.Aborted();
    end.SearchCount = FSearchCount;
    end.PassedOver = FPassedOver;
    end.ErrorMessage = FErrorMessage;
    if (!FPassedOver.isEmpty()) {
        if (!end.ErrorMessage.isEmpty())
            end.ErrorMessage += QStringLiteral("\r\n\r\n");
        end.ErrorMessage += QStringLiteral("These files were left unchanged:\r\n") + FPassedOver.join(QStringLiteral("\r\n"));
    }
    const bool preview = FAdvSearchOpt.bPreview;
    if (started)
        Report([](IAdvSearchDriver& d) { d.EnableSearchFormButtons(true); });
    FHandOver.PostAlone([this, end, preview] {
        if (FOwnerFreeing)
            return;
        if (preview)
            FDriver.AdvSearchPreviewThreadsDone(end);
        else
            FDriver.AdvSearchThreadsDone(end);
    });
    FHandOver.MarkEnded();
}

void TAdvSearchThread::Walk()
{
    const TAdvSearchOptions& o = FAdvSearchOpt;
    FShowOutput = o.bScript ? !o.bSilent : (o.bListItemsFound || o.bListItemsReplaced);
    FShowFindAllHighlight = o.bScript ? false : o.bHighlightItemsFound;
    // The walk's engines: the single expression, or one per expression of a multi-expression replace. Each is
    // compiled once; the searchers share the compiled forms.
    FEngine = std::make_unique<TAdvSearchEngine>(FAdvSearchOpt, *FEditorHost);
    FEngine->SetPreviewRun(PreviewFollowing());
    if (MultiExpression() && o.bReplace) {
        for (const TExpressionListItem* item : *o.MultiExpressionList) {
            TAdvSearchOptions e = o;
            e.ApplyExpression(*item);
            FExpressionOpt.push_back(e);
        }
        for (const TAdvSearchOptions& e : FExpressionOpt) {
            auto engine = std::make_unique<TAdvSearchEngine>(e, *FEditorHost);
            engine->SetMultiExpression(true);
            engine->SetPreviewRun(PreviewFollowing());
            if (!engine->Prepare()) {
                FErrorMessage = engine->ErrorMessage();
                return;  // no text is read with an expression that does not compile
            }
            FExpressionEngines.push_back(std::move(engine));
        }
        FEngine->SetMultiExpression(true);
    } else if (!FEngine->Prepare()) {
        FErrorMessage = FEngine->ErrorMessage();
        return;
    }
    if (o.bCurrent)
        RunCurrent();
    else if (o.bAllOpen)
        RunAllOpen();
    else if (o.bFolder)
        RunFolders();
    else if (o.bProject)
        RunProject();
    if (FErrorMessage.isEmpty()) {
        FErrorMessage = FEngine->ErrorMessage();
        for (const auto& e : FExpressionEngines)
            if (FErrorMessage.isEmpty())
                FErrorMessage = e->ErrorMessage();
    }
}

// ---- editors ----

// Takes the editor, searches or replaces its text and gives it back. false when the editor was closed meanwhile.
bool TAdvSearchThread::ProcessEditor(const QPointer<TQvMemo>& memo, bool currentScope, const TPreviewPlace* place)
{
    const TAdvSearchOptions& o = FAdvSearchOpt;
    TEditorHost& h = *FEditorHost;
    h.Reset(memo);
    h.Place = place;
    TEditorHost::TSnapshot& s = h.Snap;
    const bool blockScope = o.bFromSelection;
    // A plain replace over the whole text of a text editor without word wrap reads the lines in chunks and hands
    // the editor its edits: neither the text nor the new text is held whole (ReplaceInLines).
    TAdvSearchEngine& e = *FEngine;
    bool inLines = false;
    if (o.bReplace && !o.bPreview && !blockScope && !(currentScope && o.bFromCursor) && !MultiExpression()) {
        e.SetOutputModes(FShowOutput, FShowFindAllHighlight, currentScope ? FShowOutput : !FShowFindAllHighlight,
                         FContextHint);
        inLines = e.CanReplaceInLines();
    }
    // Taking: the find-all marks go, the store stops notifying its listeners and its cached positions are reset.
    FHandOver.Call([&] {
        if (!memo)
            return;
        TQvMemo& m = *memo;
        m.RemoveHighlightFindsFromList();
        m.DetachLinesChange();
        m.Lines()->InitSetText();
        s.Taken = true;
        s.FilePath = m.FilePath();
        s.CurX = m.CurX(), s.CurY = m.CurY();
        s.SelStartX = m.SelStartX(), s.SelStartY = m.SelStartY(), s.SelEndX = m.SelEndX(), s.SelEndY = m.SelEndY();
        s.ColumnMode = m.ColumnMode();
        if (s.SelStartY > s.SelEndY || (s.SelStartY == s.SelEndY && s.SelStartX > s.SelEndX)) {
            std::swap(s.SelStartX, s.SelEndX);
            std::swap(s.SelStartY, s.SelEndY);
        }
        if (s.ColumnMode && s.SelStartX > s.SelEndX)
            std::swap(s.SelStartX, s.SelEndX);
        s.ReadOnly = m.ReadOnly();
        s.Binary = m.BinaryMode();
        s.LSP = m.LSPSyncronized();
        s.BytesPerRow = m.HexBytesPerRow();
        s.LineCount = m.LogicalLineCount();
        // An empty text is not searched at all, as on the whole-text path.
        const TQvMemoStrings& lines = *m.Lines();
        inLines = inLines && !s.ReadOnly && !s.Binary && !m.WordWrap() &&
                  (lines.GetCount() > 1 || (lines.GetCount() == 1 && lines.GetLineLength(0) > 0));
        if (blockScope && s.ColumnMode) {
            for (int y = s.SelStartY; y <= s.SelEndY && y < m.LineCount(); ++y)
                s.BlockLines.push_back(m.LineText(y));
        } else if (!inLines) {
            s.Text = m.MemoTextLF();
            s.CaretOffset = std::min(LfOffsetOfRow(lines, s.CurX, s.CurY), s.Text.size());
            s.SelStartOffset = std::min(LfOffsetOfRow(lines, s.SelStartX, s.SelStartY), s.Text.size());
            s.SelEndOffset = std::min(LfOffsetOfRow(lines, s.SelEndX, s.SelEndY), s.Text.size());
        }
    });
    if (!s.Taken) {
        h.Memo = nullptr;
        return false;
    }
    const bool columnBlock = blockScope && s.ColumnMode;
    int giveX = s.CurX, giveY = s.CurY;
    int giveSX = s.SelStartX, giveSY = s.SelStartY, giveEX = s.SelEndX, giveEY = s.SelEndY;
    QString newText;
    bool setText = false;
    if (inLines) {
        const std::int64_t before = e.SearchCount();
        int row = 0;
        // Whole lines of about FEditorChunkUnits units per answered call: the copy goes through reused buffers.
        const qsizetype kChunk = FEditorChunkUnits;
        auto next = [&](QString& chunk) {
            bool more = false;
            FHandOver.Call([&] {
                if (!memo)
                    return;
                const TQvMemoStrings& L = *memo->Lines();
                const int n = L.GetCount();
                if (row >= n)
                    return;
                more = true;
                chunk.resize(0);
                QString buf;
                // A line a forced wrap cut into rows is one line of the chunk: its rows follow without a break,
                // so that a match over a cut is found.
                for (const int first = row; row < n && (row == first || chunk.size() < kChunk);) {
                    if (row > first)
                        chunk += u'\n';
                    do {
                        const int len = L.GetBuffer(row, buf);
                        chunk.append(buf.constData(), len);
                        ++row;
                    } while (row < n && L.IsLineWrapped(row));
                }
            });
            return more;
        };
        const QString errorBefore = e.ErrorMessage();
        h.HoldItems = true;
        setText = e.ReplaceInLines(s.FilePath, next);
        h.EndHeldItems(e.ErrorMessage() != errorBefore);
        FSearchCount += e.SearchCount() - before;
        if (e.SearchCount() != before)
            Report([n = FSearchCount](IAdvSearchDriver& d) { d.SetSearchCount(n); });
    } else if (!s.Text.isEmpty() || columnBlock) {
        qsizetype start = 0, stop = 0;
        if (currentScope && !columnBlock) {
            if (o.bFromSelection) {
                start = s.SelStartOffset;
                stop = s.SelEndOffset;
            } else if (o.bFromCursor) {
                start = s.CaretOffset;
            }
        }
        const std::int64_t before = e.SearchCount();
        if (!o.bReplace || s.ReadOnly) {
            const bool highlight = FShowFindAllHighlight && !o.bCount;
            e.SetOutputModes(FShowOutput, FShowFindAllHighlight, currentScope ? FShowOutput : !FShowFindAllHighlight,
                             FContextHint);
            const bool wholeTextHighlight = !currentScope && FShowFindAllHighlight && !o.bRegular;
            const QString find = o.sFind;
            if (wholeTextHighlight) {
                FHandOver.Call([&] {
                    if (memo)
                        memo->AddHighlightFindToList(find, false, false, false);
                });
            }
            if (currentScope && highlight)
                e.SetFindHighlight();
            e.SetText(s.Text);
            const bool found = e.FindInText(s.FilePath, start, o.bFromSelection, s.ColumnMode, stop);
            // A single marked match in a selection: the caret and the selection collapse to its end.
            if (currentScope && found && highlight && o.bFromSelection && e.FindLineCount() > 0) {
                giveX = giveSX = giveEX = s.SelEndX;
                giveY = giveSY = giveEY = s.SelEndY;
            }
        } else {
            e.SetOutputModes(FShowOutput, FShowFindAllHighlight, currentScope ? FShowOutput : !FShowFindAllHighlight,
                             FContextHint);
            if (columnBlock) {
                e.ReplaceInColumnBlock(s.FilePath, start, true);
            } else if (MultiExpression()) {
                QString current = s.Text;
                for (auto& x : FExpressionEngines) {
                    x->SetOutputModes(FShowOutput, FShowFindAllHighlight,
                                      currentScope ? FShowOutput : !FShowFindAllHighlight, FContextHint);
                    const std::int64_t b = x->SearchCount();
                    x->SetText(current);
                    QString next;
                    if (x->ReplaceInText(s.FilePath, start, stop, next))
                        current = std::move(next);
                    FSearchCount += x->SearchCount() - b;
                }
                Report([](IAdvSearchDriver& d) { d.AddSearchFileCount(); });
                newText = std::move(current);
                setText = !o.bPreview;
            } else {
                e.SetText(s.Text);
                const QString errorBefore = e.ErrorMessage();
                h.HoldItems = true;
                if (e.ReplaceInText(s.FilePath, start, stop, newText) && !o.bPreview)
                    setText = true;
                h.EndHeldItems(e.ErrorMessage() != errorBefore);
            }
        }
        FSearchCount += e.SearchCount() - before;
        if (e.SearchCount() != before)
            Report([n = FSearchCount](IAdvSearchDriver& d) { d.SetSearchCount(n); });
    }
    // Release: the gathered changes, the new text, then the caret and selection back and the store reconnected.
    auto changes = std::make_shared<TEditorHost::TChanges>(h.TakeChanges());
    const bool lsp = s.LSP && setText;
    auto text = std::make_shared<QString>(std::move(newText));
    IAdvSearchDriver* driver = &FDriver;
    FHandOver.PostAlone([memo, changes, text, setText, inLines, lsp, driver, giveX, giveY, giveSX, giveSY, giveEX,
                         giveEY] {
        if (!memo)
            return;  // closed meanwhile
        TQvMemo& m = *memo;
        std::size_t op = 0;
        for (std::size_t r = 0; r < changes->Records.size(); ++r) {
            for (; op < std::size_t(changes->OpsBeforeRecord[r]); ++op)
                TEditorHost::ApplyOp(m, changes->Ops[op]);
            // The record's edits are the new text: set in the rows before the record goes to the undo list.
            if (inLines && setText && !ApplyEditsInRows(m, changes->Records[r].Edits))
                continue;
            driver->AddReplaceAllUndo(MakeReplaceAllUndo(m, std::move(changes->Records[r])), &m);
        }
        for (; op < changes->Ops.size(); ++op)
            TEditorHost::ApplyOp(m, changes->Ops[op]);
        if (setText) {
            if (!inLines)
                m.SetMemoTextLF(*text);
            m.ReplaceAllFinished();
            if (lsp)
                m.LSPMemoChangeAll();
        }
        m.ResetTopLine();
        m.InvalidateSearchDone(giveX, giveY, giveSX, giveSY, giveEX, giveEY);
        m.AttachLinesChange();
        m.Invalidate();
    });
    h.Memo = nullptr;
    h.Place = nullptr;
    return true;
}

void TAdvSearchThread::RunCurrent()
{
    QPointer<TQvMemo> memo;
    FHandOver.Call([&] {
        if (FDocuments)
            memo = qobject_cast<TQvMemo*>(FDocuments->GetMemoControl(false, false));
    });
    if (!memo)
        return;
    Report([](IAdvSearchDriver& d) { d.SetSearchProgressInfo(1, -3); });
    const TPreviewPlace* place = nullptr;
    if (FPreviewGiven && !FTreeItems.empty()) {
        place = &FTreeItems.front();
        if (!place->Checked)
            return;
    }
    ProcessEditor(memo, true, PreviewFollowing() ? place : nullptr);
}

void TAdvSearchThread::RunAllOpen()
{
    std::vector<std::pair<QPointer<TQvMemo>, QString>> editors;
    int pages = 0;
    const bool onlyActive = FAdvSearchOpt.bAllOpenCurrentView;
    FHandOver.Call([&] {
        if (!FDocuments)
            return;
        TDocuments& docs = *FDocuments;
        for (int g = 0; g < 6; ++g)
            pages += docs.GetPageCount(docs.GetPageControlFromIndex(g));
        const int active = docs.ActiveDocumentView();
        for (int g = 0; g < 6; ++g) {
            if (onlyActive && g != active)
                continue;
            TPageControl* pc = docs.GetPageControlFromIndex(g);
            const int n = docs.GetPageCount(pc);
            for (int p = 0; p < n; ++p) {
                const int controls = docs.GetTabSheetControlCount(pc, p);
                for (int c = 0; c < controls; ++c) {
                    if (auto* m = qobject_cast<TQvMemo*>(docs.GetTabSheetControl(pc, p, c))) {
                        editors.emplace_back(m, m->FilePath());
                        break;
                    }
                }
            }
        }
    });
    Report([pages](IAdvSearchDriver& d) { d.SetSearchProgressInfo(pages, -2); });
    auto nextPlace = [&](std::size_t from) {
        while (from < FTreeItems.size() && !FTreeItems[from].Checked)
            ++from;
        return from;
    };
    if (FPreviewGiven) {
        FPlace = nextPlace(0);
        if (FPlace >= FTreeItems.size())
            return;
    }
    for (auto& [memo, path] : editors) {
        if (FHandOver.Aborted())
            return;
        const TPreviewPlace* place = FPreviewGiven && FPlace < FTreeItems.size() ? &FTreeItems[FPlace] : nullptr;
        if (PreviewFollowing()) {
            if (!place)
                return;
            if (path != place->File)
                continue;
        }
        ProcessEditor(memo, false, PreviewFollowing() ? place : nullptr);
        if (FHandOver.Aborted())
            return;
        if (FPreviewGiven) {
            if (!place)
                return;
            if (path == place->File)
                FPlace = nextPlace(FPlace + 1);
            if (FPlace >= FTreeItems.size())
                return;
        }
    }
}

bool TAdvSearchThread::GetOpenFiles()
{
    FOpenFiles.clear();
    return FHandOver.Call([&] {
        if (!FDocuments)
            return;
        QStringList paths;
        QList<TQvDocumentMemo*> memos;
        FDocuments->GetAllOpenFiles(paths, true, false, &memos);
        for (qsizetype i = 0; i < paths.size(); ++i)
            FOpenFiles.push_back({paths[i], i < memos.size() ? QPointer<TQvMemo>(memos[i]) : QPointer<TQvMemo>()});
    });
}

void TAdvSearchThread::RunProject()
{
    if (FPreviewGiven && std::none_of(FTreeItems.begin(), FTreeItems.end(), [](auto& p) { return p.Checked; }))
        return;
    int count = 0;
    GetOpenFiles();
    FHandOver.Call([&] { count = FDriver.GetProjectFileCount(); });
    Report([count](IAdvSearchDriver& d) { d.SetSearchProgressInfo(count, -1); });
    const TFileTypeFilter filter(FAdvSearchOpt.sFileTypes, true);
    QStringList files;
    for (int i = 0; i < count && !FHandOver.Aborted(); ++i) {
        QString path;
        FHandOver.Call([&] { path = FDriver.GetProjectFilePath(i); });
        if (QFileInfo(path).isFile() && filter.Accepts(path) && !IsBinaryExtension(path))
            files << path;
    }
    ProcessFiles(files, true);
}

void TAdvSearchThread::RunFolders()
{
    GetOpenFiles();
    const TFileTypeFilter filter(FAdvSearchOpt.sFileTypes);
    for (const QString& entry : FAdvSearchOpt.sFolder.split(u';', Qt::SkipEmptyParts)) {
        if (FHandOver.Aborted())
            return;
        QString folder = entry;
        if (!folder.endsWith(u'/'))
            folder += u'/';
        if (!FPreviewGiven) {
            // Searched while the rest of the tree is listed.
            SearchListedFolder(folder, filter);
            continue;
        }
        const TFolderListing listing = ListFolder(folder, filter, FAdvSearchOpt.bSubFolders, &FHandOver.AbortFlag());
        if (FHandOver.Aborted())
            return;
        const int files = int(listing.Files.size()), dirs = listing.Folders;
        Report([files, dirs](IAdvSearchDriver& d) { d.SetSearchProgressInfo(files, dirs); });
        ProcessFiles(listing.Files, false);
        if (PreviewFollowing() && FPlace >= FTreeItems.size())
            return;
    }
}

// ---- files ----

// Files without results only count and step the progress: gathered into one report per run of such files.
void TAdvSearchThread::FlushFileReports()
{
    if (FPendingFileCount == 0 && FPendingProgress.isEmpty())
        return;
    Report([n = FPendingFileCount, files = std::move(FPendingProgress)](IAdvSearchDriver& d) {
        for (int i = 0; i < n; ++i)
            d.AddSearchFileCount();
        for (const QString& f : files)
            d.UpdateSearchProgress(f);
    });
    FPendingFileCount = 0;
    FPendingProgress.clear();
}

void TAdvSearchThread::ReportFileResult(TFileResult& r)
{
    // Moved, not copied: the string was made on another thread, and its count is not touched here.
    QString path = std::move(r.Path);
    if (r.Items.empty() && !r.CountDelta && r.PassedOver.isEmpty()) {
        FPendingFileCount += r.FileCount;
        if (r.ShowProgress)
            FPendingProgress << std::move(path);
        if (FPendingFileCount + FPendingProgress.size() >= 512)
            FlushFileReports();
        return;
    }
    FlushFileReports();
    for (int i = 0; i < r.FileCount; ++i)
        Report([](IAdvSearchDriver& d) { d.AddSearchFileCount(); });
    // A file's hits travel in reports of up to a batch each: one allocation and one call per report, not per hit,
    // and a batch still holds about kMaxBatch hits, so the user-interface thread takes them in short turns.
    using TItems = std::vector<std::pair<TSearchResultItem, bool>>;
    constexpr std::size_t kPerReport = TSearchHandOver::kMaxBatch;
    const std::size_t hits = r.Items.size();
    for (std::size_t k = 0; k < hits; k += kPerReport) {
        TItems part;
        if (hits <= kPerReport) {
            part = std::move(r.Items);
        } else {
            const auto from = r.Items.begin() + qsizetype(k);
            const auto to = r.Items.begin() + qsizetype(std::min(hits, k + kPerReport));
            part.assign(std::make_move_iterator(from), std::make_move_iterator(to));
        }
        const std::size_t n = part.size();
        Report([part = std::move(part)](IAdvSearchDriver& d) {
                   for (const auto& [item, preview] : part) {
                       if (preview)
                           d.AddPreviewItem(item);
                       else
                           d.AddSearchItem(item);
                   }
               },
               n);
    }
    if (r.CountDelta) {
        FSearchCount += r.CountDelta;
        Report([n = FSearchCount](IAdvSearchDriver& d) { d.SetSearchCount(n); });
    }
    if (r.ShowProgress)
        Report([path](IAdvSearchDriver& d) { d.UpdateSearchProgress(path); });
    if (!r.PassedOver.isEmpty())
        PassOver(path, r.PassedOver);
}

// The jobs of one ProcessFiles: a list known before the search starts, or a folder that a lister thread is still
// walking. Deques, so that the lister can append while searchers and the walk hold references to earlier entries;
// every access to the containers and counts is under Mutex.
struct TAdvSearchThread::TJobQueue {
    std::mutex Mutex;
    std::deque<TFileJob> Jobs;
    std::deque<TFileResult> Results;
    std::size_t Listed = 0;     // jobs present
    bool ListingDone = true;
    int Folders = 0;            // a finished listing's folder count
};

void TAdvSearchThread::ProcessFiles(const QStringList& files, bool projectRun)
{
    // The jobs in walk order; a replace that follows a preview takes only the files of its checked nodes, in turn.
    TJobQueue queue;
    auto nextPlace = [&](std::size_t from) {
        while (from < FTreeItems.size() && !FTreeItems[from].Checked)
            ++from;
        return from;
    };
    if (FPreviewGiven && FPlace == 0)
        FPlace = nextPlace(0);
    for (const QString& f : files) {
        TFileJob job;
        job.Path = f;
        if (FPreviewGiven) {
            if (FPlace >= FTreeItems.size())
                break;
            if (PreviewFollowing() && f != FTreeItems[FPlace].File)
                continue;
            if (PreviewFollowing())
                job.Place = &FTreeItems[FPlace];
            if (f == FTreeItems[FPlace].File)
                FPlace = nextPlace(FPlace + 1);
        }
        job.Memo = OpenEditorOf(f);
        queue.Jobs.push_back(std::move(job));
    }
    queue.Listed = queue.Jobs.size();
    queue.Results.resize(queue.Listed);
    if (queue.Listed)
        RunJobs(queue, projectRun, {});
}

QPointer<TQvMemo> TAdvSearchThread::OpenEditorOf(const QString& path) const
{
    for (const TOpenFile& o : FOpenFiles)
        if (o.Path == path)
            return o.Memo;
    return {};
}

void TAdvSearchThread::SearchListedFolder(const QString& folder, const TFileTypeFilter& filter)
{
    TJobQueue queue;
    queue.ListingDone = false;
    const bool subFolders = FAdvSearchOpt.bSubFolders;
    // Folders are read ahead of the walk by a few threads: one lister alone could not keep the searchers busy. A
    // single reader only adds hand-overs (the listing alone took longer than the lister's own reading).
    const int cores = FSearcherCount > 0 ? FSearcherCount : CoresToRunOn();
    const int readers = cores >= 3 ? std::min(cores - 1, 7) : 0;
    RunJobs(queue, false, [&](const std::function<void()>& listed) {
        std::vector<TFileJob> batch;
        auto flush = [&] {
            {
                std::lock_guard<std::mutex> g(queue.Mutex);
                for (TFileJob& j : batch) {
                    queue.Jobs.push_back(std::move(j));
                    queue.Results.emplace_back();
                }
                queue.Listed = queue.Jobs.size();
            }
            batch.clear();
            listed();
        };
        const std::function<void(TListedFile&&)> onFile = [&](TListedFile&& f) {
            TFileJob job;
            job.Memo = OpenEditorOf(f.Path);
            job.Path = std::move(f.Path);
            job.Folder = std::move(f.Folder);
            job.NameAt = f.NameAt;
            batch.push_back(std::move(job));
            // Small batches at first, so the searchers start at once; larger ones later to lock less often.
            if (batch.size() >= (queue.Listed < 256 ? 8u : 64u))
                flush();
        };
        const int folders = ListFolderEach(folder, filter, subFolders, &FHandOver.AbortFlag(), onFile, readers);
        {
            std::lock_guard<std::mutex> g(queue.Mutex);
            queue.Folders = folders;
        }
        flush();
        {
            std::lock_guard<std::mutex> g(queue.Mutex);
            queue.ListingDone = true;
        }
        listed();
    });
}

void TAdvSearchThread::RunJobs(TJobQueue& queue, bool projectRun,
                               const std::function<void(const std::function<void()>&)>& lister)
{
    const int ansi = AnsiCodePage::SystemAnsiCodePage();
    const TRawPrefilter prefilter(FAdvSearchOpt.sFind, FAdvSearchOpt.bCase, FAdvSearchOpt.bRegular, ansi);
    const bool byteExpression = FAdvSearchOpt.bRegular && !MultiExpression() && FAdvSearchOpt.sFind.size() > 0;
    const TRawExpressionFilter expressionFilter(byteExpression ? FAdvSearchOpt.sFind : QString(), FAdvSearchOpt.bCase,
                                                TAdvSearchEngine::RunMatchLimit, TAdvSearchEngine::RunDepthLimit);
    std::mutex& mutex = queue.Mutex;
    std::condition_variable ready, room;
    std::size_t consumed = 0;
    std::atomic<std::size_t> next{0};
    bool stop = false;
    int threads = FSearcherCount > 0 ? FSearcherCount : CoresToRunOn();
    const bool listing = bool(lister);
    if (!listing)
        threads = int(std::min<std::size_t>(std::size_t(threads), queue.Listed));
    threads = std::max(1, threads);
    // Searchers run ahead of the walk by a bounded window, so memory stays small however many files match: a short
    // one always, a long one while the hits held for the walk are few. A long window keeps the searchers busy while
    // the walk waits for a large file (with 64 files per searcher, most of them stood idle behind such a file).
    const std::size_t window = std::size_t(threads) * 64;
    const std::size_t longWindow = std::max<std::size_t>(window, 16384);
    constexpr std::size_t kHeldHits = 100000;
    std::size_t heldHits = 0;
    std::size_t consumerWaits = SIZE_MAX;
    int roomWaiters = 0;
    bool walkWaitsForListing = false;
    std::vector<std::unique_ptr<TSearcher>> searchers;
    for (int t = 0; t < threads; ++t)
        searchers.push_back(std::make_unique<TSearcher>(*this, prefilter, expressionFilter, ansi));
    std::unique_ptr<TSearcher> walkSearcher;
    std::vector<std::thread> pool;
    std::thread listerThread;
    // However the walk below is left, the lister and the searchers are stopped and joined before their state goes.
    struct TJoin {
        std::mutex& m;
        std::condition_variable& room;
        bool& stop;
        std::vector<std::thread>& pool;
        std::thread& lister;
        ~TJoin() { Now(); }
        void Now()
        {
            {
                std::lock_guard<std::mutex> g(m);
                stop = true;
            }
            room.notify_all();
            for (auto& t : pool)
                if (t.joinable())
                    t.join();
            if (lister.joinable())
                lister.join();
        }
    } join{mutex, room, stop, pool, listerThread};
    if (lister) {
        // The lister wakes searchers waiting for files, and the walk when it waits for the listing's end.
        listerThread = std::thread([&] {
            lister([&] {
                room.notify_all();
                bool wake;
                {
                    std::lock_guard<std::mutex> g(mutex);
                    wake = walkWaitsForListing;  // not the walk that waits for a searcher's result
                }
                if (wake)
                    ready.notify_one();
            });
        });
    }
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            TSearcher& searcher = *searchers[std::size_t(t)];
            TFileResult r;
            std::size_t held = SIZE_MAX;  // the file whose result r holds, not handed in yet
            for (;;) {
                const std::size_t i = next.fetch_add(1);
                TFileJob* job = nullptr;
                bool wake = false;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    // The file before is handed in under the lock that takes this one: one lock per file.
                    if (held != SIZE_MAX) {
                        r.Ready = true;
                        heldHits += r.Items.size();
                        queue.Results[held] = std::move(r);
                        wake = consumerWaits == held;  // only the file the walk waits for wakes it
                        held = SIZE_MAX;
                    }
                    auto canGo = [&] {
                        return stop || ((i < consumed + window || (i < consumed + longWindow && heldHits < kHeldHits)) &&
                                        (i < queue.Listed || queue.ListingDone));
                    };
                    if (!canGo()) {
                        if (wake)
                            ready.notify_one();  // before this searcher waits itself
                        wake = false;
                        ++roomWaiters;
                        room.wait(lock, canGo);
                        --roomWaiters;
                    }
                    if (!stop && i < queue.Listed)
                        job = &queue.Jobs[i];
                }
                if (wake)
                    ready.notify_one();
                if (!job)
                    return;
                r = TFileResult();
                if (job->Memo)
                    r.Editor = true;
                else if (!FHandOver.Aborted())
                    searcher.Process(*job, r);
                held = i;
            }
        });
    }
    // A folder searched while it is listed: its counts go out once the listing has ended, with the files the walk
    // has passed by then, so the progress box gets its range late but shows the right place in it.
    bool countsSent = !listing;
    auto sendCounts = [&](std::size_t passed) {
        if (countsSent)
            return;
        countsSent = true;
        int files, dirs;
        {
            std::lock_guard<std::mutex> g(mutex);
            files = int(queue.Listed);
            dirs = queue.Folders;
        }
        FlushFileReports();
        Report([files, dirs, passed = int(passed)](IAdvSearchDriver& d) {
            d.SetSearchProgressInfo(files, dirs);
            if (passed > 0)
                d.AddSearchProgress(passed);
        });
    };
    // The walk takes the ready results of a run of files under one lock, and reports them after it.
    constexpr std::size_t kWalkRun = 64;
    std::vector<std::pair<TFileResult, TFileJob*>> taken;
    taken.reserve(kWalkRun);
    for (std::size_t i = 0;;) {
        bool wake = false;
        taken.clear();
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!countsSent && queue.ListingDone) {
                lock.unlock();
                sendCounts(i);
                lock.lock();
            }
            if (i >= queue.Listed && !queue.ListingDone) {
                lock.unlock();
                FlushFileReports();
                FHandOver.Flush();
                lock.lock();
                walkWaitsForListing = true;
                ready.wait(lock, [&] { return i < queue.Listed || queue.ListingDone || FHandOver.Aborted(); });
                walkWaitsForListing = false;
            }
            if (i >= queue.Listed) {
                if (queue.ListingDone || FHandOver.Aborted())
                    break;
            }
            if (!queue.Results[i].Ready) {
                // What is gathered goes out while the walk waits anyway.
                lock.unlock();
                FlushFileReports();
                FHandOver.Flush();
                lock.lock();
                // Woken once for a run of files rather than once per file: first for a file further on, then for
                // this one if it is still missing.
                // Never as far as the window's end: a searcher that far ahead waits for room the walk has not made.
                const std::size_t ahead = std::min(i + std::min<std::size_t>(64, window / 2), queue.Listed - 1);
                if (!queue.Results[ahead].Ready) {
                    consumerWaits = ahead;
                    ready.wait(lock, [&] { return queue.Results[ahead].Ready; });
                }
                if (!queue.Results[i].Ready) {
                    consumerWaits = i;
                    ready.wait(lock, [&] { return queue.Results[i].Ready; });
                }
                consumerWaits = SIZE_MAX;
            }
            const std::size_t before = consumed;
            const std::size_t end = std::min(queue.Listed, i + kWalkRun);
            for (std::size_t k = i; k < end && queue.Results[k].Ready; ++k) {
                TFileResult& q = queue.Results[k];
                heldHits -= q.Items.size();
                taken.emplace_back(std::move(q), &queue.Jobs[k]);
                q = TFileResult();
            }
            consumed = i + taken.size();
            // Searchers waiting for room are woken once per run of files, not once per file: each wake-up of all of
            // them costs more than the file.
            wake = roomWaiters > 0 &&
                   (consumed / 32 != before / 32 || (queue.ListingDone && consumed == queue.Listed));
        }
        if (wake)
            room.notify_all();
        bool aborted = false;
        for (auto& [r, job] : taken) {
            if (FHandOver.Aborted()) {
                aborted = true;
                break;
            }
            // The path is the walk's from here (the job is done with): no searcher copies it, and it goes as the
            // walk passes the file, not with 50,000 others after the last one. Through the pointer taken under the
            // lock: the lister may be appending.
            r.Path = std::move(job->Path);
            if (r.Editor) {
                FlushFileReports();
                // Open in a full editor: searched and replaced there (the replace gets its undo record).
                if (!ProcessEditor(job->Memo, false, job->Place)) {
                    // Closed meanwhile: its file is read from disk, by a searcher of the walk's own.
                    if (!walkSearcher)
                        walkSearcher = std::make_unique<TSearcher>(*this, prefilter, expressionFilter, ansi);
                    TFileJob disk = *job;
                    disk.Path = r.Path;
                    disk.Memo = nullptr;
                    TFileResult d;
                    walkSearcher->Process(disk, d);
                    d.Path = disk.Path;
                    ReportFileResult(d);
                }
                job->Folder.reset();
            } else {
                if (projectRun && !r.ReadError.isEmpty() && QFileInfo::exists(r.Path)) {
                    const QString text = r.Path + QStringLiteral("\r\n\r\n") + r.ReadError;
                    Report([text](IAdvSearchDriver& d) { d.ShowFileError(text); });
                }
                ReportFileResult(r);
            }
        }
        if (aborted || FHandOver.Aborted())
            break;
        i += taken.size();
    }
    join.Now();
    sendCounts(consumed);
    FlushFileReports();
    for (auto& s : searchers)
        if (FErrorMessage.isEmpty())
            FErrorMessage = s->ErrorMessage();
}