// The line store's loading, saving, re-encoding and text-range members: thin bindings of the store and its editor
// to the text loader, saver and range helpers.
#include "QvMemoStrings.h"
#include "common/QvHotPath.h"
#include "QvMemoRowArena.h"

#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "QvMemoTextHost.h"
#include "QvMemoControl/textio/QvMemoTextLoader.h"
#include "QvMemoControl/textio/QvMemoTextRanges.h"
#include "QvMemoControl/textio/QvMemoTextSaver.h"
#include "common/QvUniUtils.h"
#include "platform/Exception.h"

#include <cstring>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Lock = std::lock_guard<TQvStoreLock>;

// Pages whose bytes depend on a state the text does not carry (the escapes that switch it): one text has more
// than one spelling in them.
bool IsStatefulPage(std::uint32_t cp) { return (cp >= 50220 && cp <= 50229) || cp == 52936 || cp == 65000; }

// A digest of 32 bytes stands in for the written bytes, so two writings can be compared later
// without keeping the first one in memory.
QByteArray SaveDigest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// 67108864 bytes. KeepStatefulFileBytes keeps nothing for a longer text; its save then encodes the
// rows afresh.
constexpr qint64 kStatefulKeepLimit = 64 * 1024 * 1024;

// Gives null both for a null editor and for one without the host interface, so callers test the
// result and need not test the editor first.
IQvMemoTextHost* HostOf(IQvMemoEditor* memo) { return dynamic_cast<IQvMemoTextHost*>(memo); }

// Inverse of BreakOf. CRLF is both bits together, and 0 stands for a row without a break of its
// own.
std::uint16_t Flags2Of(unsigned brk) {
    return std::uint16_t(((brk & QvText::BreakCR) ? kLinefeedCRMask : 0) | ((brk & QvText::BreakLF) ? kLinefeedLFMask : 0));
}

// Looks at the two break bits alone; whatever else the flag word holds is ignored.
unsigned BreakOf(std::uint16_t flags2) {
    return ((flags2 & kLinefeedCRMask) ? QvText::BreakCR : 0u) | ((flags2 & kLinefeedLFMask) ? QvText::BreakLF : 0u);
}

// Units that are all below U+0100 to one byte each.
void NarrowLatin1(const char16_t* src, qsizetype n, char* dst) noexcept {
    // The index is shared by both loops: 37 units take two vector rounds of 16 and leave 5 for the
    // plain loop, which does all the work where SSE2 is not available.
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b)); // exact: no unit saturates
    }
#endif
    for (; i < n; ++i) dst[i] = char(src[i]);
}

// A row with an attribute record keeps its second flag word there, and a row without one keeps it
// in itself. Writers must come through here, or they may change the copy nobody reads. Use the
// reference at once: it no longer names the right word after the row gains a record.
std::uint16_t& Flags2Ref(TQvRow& r) { return r.FAttr ? r.FAttr->FBooleanArray2 : r.FFlags2; }

// The store seen as rows for the range helpers and the saver.
class StoreRows : public TQvRowEdit {
public:
    // The cast lets the store's const members build this view for reading. SetRowText and SwapRows
    // do change the store, so only non-const members may pass the view to a helper that edits.
    explicit StoreRows(const TQvMemoStrings& s) : S(const_cast<TQvMemoStrings&>(s)) {}
    int RowCount() const override { return int(S.Count()); }
    QString RowText(int row) const override { return S.Get(row); }
    qsizetype RowLength(int row) const override { return S.GetLineLength(row); }
    unsigned RowBreak(int row) const override { return BreakOf(S.RowFlags2(row)); }
    bool RowWrapped(int row) const override { return S.IsLineWrapped(row); }
    bool RowEnabled(int row) const override { return S.RowEnabled(row); }
    // Appends straight from the row's own units, without a temporary string of the row. A row
    // without text adds nothing.
    void AppendRowTo(int row, QString& out) const override {
        const TQvRow* r = S.GetPointerToListItem(row);
        if (!r || !r->FText) return;
        if (r->FWide) out += QvRowWideView(*r);
        else out.append(QvRowLatin1View(*r));
    }
    // A missing or empty row counts as narrow, since it holds no unit that needs two bytes.
    bool RowNarrow(int row) const override {
        const TQvRow* r = S.GetPointerToListItem(row);
        return !r || !r->FText || !r->FWide;
    }
    void SetRowText(int row, const QString& text) override { S.Put(row, text); }
    void SwapRows(int a, int b) override { S.SwapLines(a, b, false); }

private:
    TQvMemoStrings& S;
};

// Receives the loader's rows. Plain rows are appended as they are; rows that need tab expansion or word wrap go
// through the store's wrapping, and the break kind is recorded on the first row of each line. Every row comes
// in marked for a spelling check, as wrapped rows always were: the spelling pass checks only marked rows, and
// nothing else marks a loaded one (a plain text's misspellings got no wave until the dictionary was chosen again).
class StoreSink : public TQvTextSink {
public:
    // With plainOnly, or without an editor, rows are stored just as they come: no length limit and
    // no tab expansion. Otherwise the forced wrap length stays in FLimit even while both wrap
    // modes are off, so a longer line still leaves the plain path. Binary mode keeps its tabs.
    StoreSink(TQvMemoStrings& s, bool plainOnly) : S(s) {
        IQvMemoEditor* m = s.Memo();
        FPlain = plainOnly || !m || (!m->WordWrap() && !m->ForceWrap());
        FLimit = (plainOnly || !m) ? INT_MAX : m->ForcewrapLength();
        FExpandTabs = !plainOnly && m && !m->PreserveTab() && !m->BinaryMode();
    }
    void Clear() override { S.ClearQuick(); }
    void AddRow(QString&& text, unsigned brk) override {
        if (FPlain && text.size() <= FLimit && !(FExpandTabs && text.contains(u'\t'))) {
            S.AppendRow(text, Flags2Of(brk), kSpellCheckMask);
            return;
        }
        // Taken before the call because wrapping may add several rows for this one line.
        const int first = int(S.Count());
        S.AddQuickLine(text, false);
        SetBreak(first, brk);
    }
    // Takes one of three ways. A plain line within the limit is copied as bytes; a line over the
    // limit is cut from its bytes without a string being made of it; the rest, short lines that
    // need word wrap or tab expansion, become a string and go through AddRow.
    void AddLatin1Row(const char* p, qsizetype n, unsigned brk) override {
        if (FPlain && n <= FLimit && !(FExpandTabs && std::memchr(p, '\t', size_t(n)))) {
            S.AppendRowLatin1(p, n, Flags2Of(brk));
            return;
        }
        if (n > FLimit) {
            // A line for the forced wrap (a 20 MB JSON line): cut from the bytes.
            const int first = int(S.Count());
            S.AddQuickLineLatin1(p, n);
            SetBreak(first, brk);
            return;
        }
        AddRow(QString::fromLatin1(p, n), brk);
    }
    qsizetype LongRowPiece() const override {
        // (as AddQuickLineLatin1 cuts: the forced wrap with word wrap off)
        const IQvMemoEditor* m = S.Memo();
        // The piece size is the forced wrap length itself, 1000 for a limit of 1000. It is 0
        // without an editor, with no limit set, with a limit below 9, and in word wrap or binary
        // mode.
        return m && FLimit >= 9 && FLimit < INT_MAX && !m->WordWrap() && !m->BinaryMode() ? FLimit : 0;
    }
    // The first part opens the line and carries its break; the parts that follow, here or through
    // AddLatin1Rest and AddRest, add rows and leave the break alone. An empty part is refused with
    // false and adds no row.
    bool AddLatin1Part(const char* p, qsizetype n, unsigned brk, bool first) override {
        if (n <= 0) return false;
        const int row = int(S.Count());
        if (first) S.BeginForcedLineLatin1(p, n);
        S.AddForcedRowsLatin1(p, n, first);
        if (first) SetBreak(row, brk);
        return true;
    }
    void AddLatin1Rest(const char* p, qsizetype n) override { S.AddForcedRowsLatin1(p, n, false); }
    void AddRest(QString&& text) override { S.AddForcedRows(text); }
    // On true the store owns the buffer and releases it with free(), so it must come from malloc
    // and the caller must not touch it again. On false nothing was taken and the buffer is still
    // the caller's. Empty lines are refused because rows without text hold no buffer.
    bool AdoptLatin1Row(char* p, qsizetype n, unsigned brk) override {
        if (!FPlain || n <= 0 || n > FLimit || (FExpandTabs && std::memchr(p, '\t', size_t(n)))) return false;
        S.AdoptRowLatin1(p, n, Flags2Of(brk));
        return true;
    }
    // The caller has already looked for wide units and tabs, and its two answers are used as
    // given, which spares another pass over the line.
    void AddWideRow(const char16_t* p, qsizetype n, unsigned brk, bool latin1, bool tabs) override {
        if (FPlain && n <= FLimit && !(FExpandTabs && tabs)) {
            S.AppendRowUnits(p, n, latin1, Flags2Of(brk));
            return;
        }
        AddRow(QString(reinterpret_cast<const QChar*>(p), n), brk);
    }
    void ExpectRows(qint64 rows) override {
        try {
            // The rows already in the store are counted in, so that appending reserves room for
            // the old and the new ones together. The sum is made in 64 bits and capped, as row
            // numbers are int.
            S.Reserve(std::min<std::int64_t>(S.Count() + rows, INT_MAX));
        } catch (const EOutOfMemory&) {
            // only a hint: the list grows as rows come
        }
    }
    int Count() const override { return int(S.Count()); }
    bool LastRowEmpty() const override { return S.GetLineLength(Count() - 1) == 0; }
    unsigned LastRowBreak() const override { return BreakOf(S.RowFlags2(Count() - 1)); }
    void SetLastRowBreak(unsigned brk) override { SetBreak(Count() - 1, brk); }
    void AppendToLastRow(const QString& text) override {
        const int last = Count() - 1;
        S.Put(last, S.Get(last) + text);
    }

private:
    // Clears both break bits before setting the new ones: a CRLF row given a lone LF must not keep
    // its CR. The other flags in the word stay.
    void SetBreak(int row, unsigned brk) {
        Lock lk(S.LockObject());
        if (TQvRow* r = S.GetPointerToListItem(row)) {
            std::uint16_t& f = Flags2Ref(*r);
            f = std::uint16_t((f & ~(kLinefeedCRMask | kLinefeedLFMask)) | Flags2Of(brk));
        }
    }
    TQvMemoStrings& S;
    bool FPlain = true;
    qsizetype FLimit = INT_MAX;
    bool FExpandTabs = false;
};

// Pairs BeginUpdate with EndUpdate on every way out of a scope, early returns and exceptions
// included.
struct UpdateGuard {
    explicit UpdateGuard(TElWideStrings& s) : S(s) { S.BeginUpdate(); }
    ~UpdateGuard() { S.EndUpdate(); }
    TElWideStrings& S;
};

// Decides by the extension of the store's file name, ignoring case, so "Data.CSV" counts. In such
// files a line break between double quotes belongs to the line. A host can switch this off;
// without a host the extension alone decides.
bool IsQuotedLineFile(const TQvMemoStrings& s) {
    const IQvMemoTextHost* host = HostOf(s.Memo());
    if (host && !host->HandleCSV()) return false;
    const QString ext = QFileInfo(s.FileName()).suffix().toLower();
    return ext == u"csv" || ext == u"psv" || ext == u"tsv";
}

// A negative type means the split found none, and the store's type stays. The editor's maximum
// length only grows: with 300 set and a longest line of 250 it becomes 350, the 100 being spare
// room, while a longest line of 50 leaves 300. The sum is capped before it is narrowed to int.
void ApplySplit(TQvMemoStrings& s, const TQvLoadResult& r) {
    if (r.SysTextType >= 0) s.SetSysTextTypeValue(TSysTextType(r.SysTextType));
    if (IQvMemoTextHost* host = HostOf(s.Memo())) {
        host->SetMaxLength(std::max<int>(host->MaxLength(), int(std::min<qsizetype>(r.Longest + 100, INT_MAX))));
        host->SetHasTabs(r.HasTabs);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Loading

void TQvMemoStrings::AppendRowLatin1(const char* S, qsizetype len, std::uint16_t flags2)
{
    TQvRow r{};
    r.FFlags = kSpellCheckMask;
    // An empty line gets no buffer: FText stays null and FLength 0, which readers of a row must
    // allow for.
    if (len > 0) {
        auto* p = static_cast<char*>(AllocRowText(r, size_t(len)));
        std::memcpy(p, S, size_t(len));
        r.FText = p;
        r.FLength = std::uint32_t(len);
    }
    r.FFlags2 = flags2;
    PushRow(r);
}

// Takes the buffer over without copying it, unlike AppendRowLatin1. The length must be above 0,
// which AdoptLatin1Row has checked.
void TQvMemoStrings::AdoptRowLatin1(char* S, qsizetype len, std::uint16_t flags2)
{
    TQvRow r{};
    r.FFlags = kSpellCheckMask;
    r.FText = S; // FInArena 0: freed with free()
    r.FLength = std::uint32_t(len);
    r.FFlags2 = flags2;
    PushRow(r); // frees the text if the row cannot be added
}

void TQvMemoStrings::AppendRowUnits(const char16_t* S, qsizetype len, bool latin1, std::uint16_t flags2)
{
    TQvRow r{};
    r.FFlags = kSpellCheckMask;
    if (len > 0) {
        // Narrow rows take one byte a unit, so 1000 units need 1000 bytes instead of 2000. The
        // flag must be true only when all units are below U+0100, because narrowing cannot keep
        // more: in the plain loop U+0141 would become 0x41, the letter A. FLength counts units in
        // both forms, and FWide tells readers which one FText points to.
        if (latin1) {
            auto* p = static_cast<char*>(AllocRowText(r, size_t(len)));
            NarrowLatin1(S, len, p);
            r.FText = p;
        } else {
            auto* p = static_cast<char16_t*>(AllocRowText(r, size_t(len) * 2));
            std::memcpy(p, S, size_t(len) * 2);
            r.FText = p;
            r.FWide = true;
        }
        r.FLength = std::uint32_t(len);
    }
    r.FFlags2 = flags2;
    PushRow(r);
}

QString TQvMemoStrings::BinaryToString(const QByteArray& S, int len)
{
    // The leading :: picks the free function; without it the name would find this member, which
    // would call itself.
    return ::BinaryToString(S, len);
}

// Loads from AStream when one is given; FileName then serves as the document's name, need not
// exist and gets no file stamp. Without a stream a missing file returns before anything is
// changed, while a file that cannot be opened throws after the name, the selection and the cursor
// have already been reset.
void TQvMemoStrings::LoadFromFile(const QString& FileName, bool bClearUndo, QIODevice* AStream)
{
    if (!AStream && !QFileInfo::exists(FileName))
        return;
    FCurrentStreamPos = 0;
    FFileName = FileName;
    FIllegalControlCodes = false;
    IQvMemoTextHost* host = HostOf(FMemo);
    // The handler is taken out for the whole load, so nothing done to the rows on the way can call
    // it. The restore step below puts it back on success and on failure alike.
    const TNotifyEvent onChange = OnChange;
    OnChange = nullptr;
    auto restore = [&] {
        OnChange = onChange;
        if (host) host->SetOpeningFile(false);
        if (FMemo) FMemo->SetLetRefresh(true);
    };
    try {
        if (host) {
            host->ClearSelection(true);
            if (bClearUndo) host->ClearUndoList();
        }
        if (FMemo) {
            FMemo->SetCurX(0);
            FMemo->SetCurY(0);
            FMemo->SetLetRefresh(false);
        }
        if (host) {
            host->SetOpeningFile(true);
            FUseBOM = host->UseBOM();
        }
        // Tells the loader what form was asked for: page 1252 sets only FSaveCodePage, UTF-8 only
        // FSaveUTF, and automatic detection leaves all three false. They must be set before
        // LoadFromStream, which copies them into its settings.
        FSaveUnicode = FCodePage == QvText::CpUtf16LE;
        FSaveUTF = FCodePage == QvText::CpUtf8;
        FSaveCodePage = !FSaveUnicode && !FSaveUTF && FCodePage != QvText::CpAutoDetect;
        if (AStream) {
            LoadFromStream(*AStream);
        } else {
            QFile f(FileName);
            if (!f.open(QIODevice::ReadOnly))
                throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
            // Taken from the open file: a change made while it is read shows as a change afterwards.
            const TFileStamp stamp = FileStampOfHandle(f.handle());
            LoadFromStream(f);
            // Reached only when the load has succeeded; an exception leaves the earlier stamp in
            // place.
            SetFileStamp(FileName, stamp);
        }
        if (FMemo && FMemo->BinaryMode())
            ClearWrappedFlags();
    } catch (...) {
        // Without this, a failed load would leave the editor with refreshing off, its opening
        // state on and no change handler.
        restore();
        throw;
    }
    if (FMemo) {
        FMemo->SetCurX(0);
        FMemo->SetCurY(0);
    }
    // Must come before LinesChanged, so that the editor hears of the new rows with refreshing
    // allowed again and the handler back in place.
    restore();
    if (FMemo)
        FMemo->LinesChanged(false, true, true);
}

// Reads from the stream's present position. The store's flags and the host's answers go into the
// settings, the loader hands its rows to the sink, and what it found out about the text is copied
// back into the store and the host. FCodePage and the three save-form flags must already say what
// is wanted.
void TQvMemoStrings::LoadFromStream(QIODevice& Stream)
{
    FInString = false;
    UpdateGuard upd(*this);
    IQvMemoTextHost* host = HostOf(FMemo);
    TQvLoadSettings s;
    s.CodePage = int(FCodePage);
    s.SaveUnicode = FSaveUnicode;
    s.SaveUTF = FSaveUTF;
    s.SaveCodePage = FSaveCodePage;
    s.DefaultEncoding = host ? host->DefaultEncoding() : 0;
    s.BinaryMode = FMemo && FMemo->BinaryMode();
    s.IsASCII = FMemo && FMemo->IsASCII();
    s.DetectUTF8 = host ? host->DetectUTF8() : true;
    s.DetectAll = host && host->DetectAll();
    s.Utf8Locale = host && host->PlainTextIsUtf8();
    s.CodePageXML = host ? host->CodePageXML() : -1;
    s.Quoted = IsQuotedLineFile(*this);
    s.FilePath = host ? host->FilePath() : FFileName;
    if (OnDetectCP)
        s.OnDetectCP = [this](int& cp, const QStringList& candidates, const QString& path) {
            // The handler works on copies; only the code page it chooses travels back to the
            // loader.
            std::uint32_t c = std::uint32_t(cp);
            QStringList list = candidates;
            OnDetectCP(nullptr, c, list, path);
            cp = int(c);
        };
    if (OnProgress)
        s.OnProgress = [this](qint64 pos, qint64 total) {
            // The handler takes int, so both numbers stop at 2147483647: at 1 GiB of a 4 GiB file
            // it is told 1073741824 of 2147483647.
            OnProgress(int(std::min<qint64>(pos, INT_MAX)), int(std::min<qint64>(total, INT_MAX)));
        };
    FSize = Stream.isSequential() ? 0 : Stream.size() - Stream.pos();
    // Rows of a large file come from huge-page chunks; the arena goes when the load ends, its rows stay.
    struct ArenaScope {
        // Being a scope object, it drops the arena on an exception too. It is declared after the
        // update guard and therefore ends before EndUpdate runs.
        std::unique_ptr<TQvRowArena>& a;
        ArenaScope(std::unique_ptr<TQvRowArena>& x, bool on) : a(x) { if (on) a = std::make_unique<TQvRowArena>(); }
        ~ArenaScope() { a.reset(); }
    } arena(FArena, FSize >= kArenaMinFileSize);
    StoreSink sink(*this, false);
    // The start is remembered for reading the same bytes a second time; -1 marks a sequential
    // device, which cannot go back.
    const qint64 from = Stream.isSequential() ? -1 : Stream.pos();
    // Cleared before the load, not after it: if the load throws or finds another page, a later
    // save must not write the bytes of the previous text.
    FStatefulFileBytes.clear();
    FStatefulSaveDigest.clear();
    const TQvLoadResult r = TQvTextLoader::LoadFromDevice(Stream, sink, s);
    // The row list was sized from the first block's rows; give back a large unused tail (shrinking stays in place).
    if (FRowCapacity > FRowCount + FRowCount / 4 + 4096)
        SetCapacity(FRowCount);
    // What the loader found replaces what was asked for. The page, the byte order mark and the
    // line break type must all be in place before KeepStatefulFileBytes, which writes the rows
    // with SaveSettings and so reads them.
    FCodePage = std::uint32_t(r.CodePage);
    FDecodeFailures = r.DecodeFailures;
    FKeptBytes = r.KeptBytes;
    FUseBOM = r.UseBOM;
    if (host) host->SetUseBOM(r.UseBOM);
    FInString = r.InString;
    ApplySplit(*this, r);
    // AppendTail begins its next read here.
    FCurrentStreamPos = r.StreamEnd;
    ResetWrapCache();
    if (IsStatefulPage(FCodePage) && from >= 0 && !(FMemo && FMemo->BinaryMode())) KeepStatefulFileBytes(Stream, from);
    // The first edit of an editor's text makes its row's change mark: the record's chunk and the marks' chunk
    // come now, beside the load's own allocations, so that the first key does not go through the allocator's
    // cold paths for them (40 KB of address space, of which the untouched pages take no memory).
    if (FMemo) {
        Lock lk(FLock);
        ReserveNextRecord();
    }
}

// Feeds an already decoded string through the same sink as a file load, so wrapping and tab
// expansion apply, while the code page and the byte order mark flag keep their values.
void TQvMemoStrings::SetTextStr(const QString& Value)
{
    UpdateGuard upd(*this);
    StoreSink sink(*this, false);
    const TQvLoadResult r = TQvTextLoader::SplitText(Value, sink, IsQuotedLineFile(*this), !FMonitorLogFile);
    ApplySplit(*this, r);
    ResetWrapCache();
}

// Rewrites the rows from the top instead of clearing them first: lines go into existing rows while
// there are any, further lines are added, and surplus rows are deleted at the end. "a\r\nb\n"
// gives three rows, a, b and an empty one after the last break. An empty value returns before any
// row is touched.
void TQvMemoStrings::SetText(const QString& value)
{
    const bool quoted = IsQuotedLineFile(*this);
    UpdateGuard upd(*this);
    if (value.isEmpty())
        return;
    const bool binary = FMemo && FMemo->BinaryMode();
    int j = 0;
    auto place = [&](const QString& piece) {
        if (j < FRowCount) {
            // The row may have continued a wrapped line before. It now begins a line, so the flag
            // has to go before the new text is put in.
            SetRowFlag(j, abWrapped, false);
            // The next row to fill comes from PutQuickLine's result, not from adding one.
            j = PutQuickLine(j, piece);
        } else {
            AddQuickLine(piece, false);
            j = int(FRowCount);
            ModifyRowChangeMarks(j - 1, [](TRowChangeMarks& m) {
                m.Saved = false;
                m.Changed = true;
                ++m.History;
            });
        }
    };
    const qsizetype n = value.size();
    qsizetype i = 0;
    qsizetype longest = 0;
    bool inQuotes = false;
    while (i < n) {
        qsizetype e = i;
        if (binary) {
            // Binary text has no lines and is cut every 80 units: 200 units make pieces of 80, 80
            // and 40.
            e = std::min<qsizetype>(n, i + 80);
        } else {
            while (e < n) {
                const QChar c = value[e];
                // The quote state outlives a single piece. A doubled quote inside a quoted field
                // flips it twice and so changes nothing; in a csv file a field "x\ny" in quotes
                // therefore stays in one line.
                if (c == u'"') inQuotes = !inQuotes;
                else if ((c == u'\r' || c == u'\n') && !(quoted && inQuotes)) break;
                ++e;
            }
        }
        longest = std::max(longest, e - i);
        place(value.mid(i, e - i));
        i = e;
        if (binary || i >= n)
            continue;
        // CR, LF and CRLF each count as one break; two CRs in a row are two breaks with an empty
        // line between them.
        if (value[i] == u'\r') ++i;
        if (i < n && value[i] == u'\n') ++i;
        if (i >= n) {
            // the text ends with a break: its empty last row
            if (j < FRowCount) Put(j, QString());
            else InsertRowAt(j, QString(), 0, nullptr);
            ++j;
        }
    }
    // Deleted from the end, so the numbers of the rows still to be checked do not shift.
    while (FRowCount > j)
        DoDelete(int(FRowCount) - 1);
    if (IQvMemoTextHost* host = HostOf(FMemo))
        host->SetMaxLength(std::max<int>(host->MaxLength(), int(std::min<qsizetype>(longest + 100, INT_MAX))));
}

// Replaces the text but keeps line marks and bookmarks by row number: they are collected before
// Clear, which drops the rows that hold them, and put back once the new rows are in. A mark on row
// 12 returns to row 12 whatever text stands there now.
void TQvMemoStrings::SetTextStrSilent(const QString& Value)
{
    IQvMemoTextHost* host = HostOf(FMemo);
    struct Mark { int row; int bookmark; }; // bookmark -1: a line mark
    std::vector<Mark> marks;
    for (std::int64_t i = 0; i < FRowCount; ++i) {
        if (RowFlag(int(i), abLinemark))
            marks.push_back({int(i), -1});
        else if (const TAttribute* a = Slot(i).FAttr; a && a->Bookmark >= 0)
            marks.push_back({int(i), a->Bookmark});
    }
    UpdateGuard upd(*this);
    Clear();
    if (FMemo && FMemo->BinaryMode()) {
        AddQuickLine(Value, false);
        ClearWrappedFlags();
        return;
    }
    if (Value.isEmpty())
        return;
    // The plain sink stores one row for each line, with no wrapping and tabs kept, so that row
    // numbers match lines when the marks return.
    StoreSink sink(*this, true);
    const TQvLoadResult r = TQvTextLoader::SplitText(Value, sink, IsQuotedLineFile(*this), false, false);
    if (r.SysTextType >= 0)
        FSysTextType = TSysTextType(r.SysTextType);
    for (const Mark& m : marks) {
        // The new text may be shorter than the old; marks beyond its last row are dropped.
        if (m.row >= FRowCount)
            continue;
        if (m.bookmark < 0) {
            SetRowFlag(m.row, abLinemark, true);
        } else {
            ModifyLineAttribute(m.row, [&](TAttribute& a) { a.Bookmark = std::int8_t(m.bookmark); });
            if (host) host->SetBookmarkListValue(m.bookmark, true);
        }
    }
    ResetWrapCache();
}

// Reads the file from FCurrentStreamPos on, which a load, a save or the previous call has left
// behind. In follow-tail mode the new rows join the existing ones.
void TQvMemoStrings::AppendTail()
{
    if (!QFileInfo::exists(FFileName))
        return;
    FIllegalControlCodes = false;
    const TNotifyEvent onChange = OnChange;
    OnChange = nullptr;
    try {
        QFile f(FFileName);
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, f.errorString()));
        UpdateGuard upd(*this);
        TQvLoadSettings s;
        s.CodePage = int(FCodePage);
        s.SaveUnicode = FSaveUnicode;
        s.SaveUTF = FSaveUTF;
        s.IsASCII = FMemo && FMemo->IsASCII();
        s.Quoted = IsQuotedLineFile(*this);
        StoreSink sink(*this, false);
        // Without follow-tail mode the read text replaces the document.
        if (!FMonitorLogFile)
            sink.Clear();
        try {
            const TQvLoadResult r = TQvTextLoader::AppendFromDevice(f, FCurrentStreamPos, sink, s);
            ApplySplit(*this, r);
        } catch (...) {
            // The stretch that failed is not tried again: the next call starts at the present end
            // of the file.
            FCurrentStreamPos = f.size();
            throw;
        }
        FCurrentStreamPos = f.size();
        ResetWrapCache();
    } catch (...) {
        OnChange = onChange;
        throw;
    }
    // Set back only after the update guard has left its scope, so EndUpdate has run without a
    // handler.
    OnChange = onChange;
}

// For pages in which one text has several spellings, keeps the file's own bytes and a digest of
// what the fresh rows would be written as. SaveToFile compares digests to tell whether the text
// still encodes the same. Both fields are set together at the end; any earlier return leaves them
// empty, as LoadFromStream made them, and a save then simply encodes the rows.
void TQvMemoStrings::KeepStatefulFileBytes(QIODevice& Stream, qint64 From)
{
    const qint64 end = Stream.pos();
    if (end - From <= 0 || end - From > kStatefulKeepLimit || !Stream.seek(From)) return;
    // A full read also puts the stream back where the load had left it.
    QByteArray bytes = Stream.read(end - From);
    if (bytes.size() != end - From) return;
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    try {
        TQvTextSaver::SaveTextToDevice(written, StoreRows(*this), SaveSettings());
    } catch (...) {
        // Rows that cannot be written now are no reason to fail the load; only the kept bytes are
        // given up.
        return;
    }
    FStatefulFileBytes = std::move(bytes);
    FStatefulSaveDigest = SaveDigest(written.data());
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

bool TQvMemoStrings::SaveToFile(const QString& FileName, QIODevice* AStream, QString* ErrorMessage)
{
    IQvMemoTextHost* host = HostOf(FMemo);
    FUseBOM = host ? host->UseBOM() : FUseBOM;
    // Worked out anew because the code page may have changed since the load. They must be set
    // before SaveSettings or SaveTextToStream, which read them.
    FSaveUnicode = FCodePage == QvText::CpUtf16LE;
    FSaveBigUnicode = FCodePage == QvText::CpUtf16BE;
    FSaveUTF = FCodePage == QvText::CpUtf8;
    FSaveCodePage = false;
    if (AStream) {
        // A stream save reports nothing through ErrorMessage or the host: an exception passes on
        // to the caller.
        SaveTextToStream(*AStream);
        return true;
    }
    const TQvSaveSettings s = SaveSettings();
    QString error;
    bool ok;
    // The page is tested again at save time, so a document since switched to an ordinary page is
    // encoded in the usual way even if bytes are still kept.
    if (!FStatefulFileBytes.isEmpty() && IsStatefulPage(FCodePage)) {
        // What the text would be written as; the same as the loaded text's: the file's own bytes.
        QBuffer written;
        written.open(QIODevice::WriteOnly);
        try {
            TQvTextSaver::SaveTextToDevice(written, StoreRows(*this), s);
        } catch (const Exception& e) {
            error = e.Message();
        }
        ok = error.isEmpty();
        if (ok) {
            const QByteArray now = written.data();
            const QByteArray digest = SaveDigest(now);
            // Equal digests mean the rows encode just as they did after loading, also when edits
            // were made and undone. The file then gets its own bytes back, redundant escape
            // sequences included.
            const bool same = digest == FStatefulSaveDigest;
            ok = TQvTextSaver::WriteBytesSafely(FileName, same ? FStatefulFileBytes : now, &error);
            // Renewed only after a successful write, so that after a failure the pair still
            // belongs to the earlier bytes.
            if (ok && !same) {
                FStatefulFileBytes = now;   // the file's bytes from now on
                FStatefulSaveDigest = digest;
            }
        }
    } else {
        ok = TQvTextSaver::SaveToFile(FileName, StoreRows(*this), s, &error);
    }
    if (!ok) {
        if (host) host->ShowSaveError(error);
        if (ErrorMessage) *ErrorMessage = error;
        return false;
    }
    // Moves the tail position past the saved text, which AppendTail would otherwise read as new
    // lines.
    FCurrentStreamPos = QFileInfo(FileName).size();
    // The file now holds what the document holds: nothing of it is left to be damaged.
    FDecodeFailures = 0;
    return true;
}

// Works on a local copy of the settings with the form taken from the present code page. It can
// therefore be asked before a save, and the store's own flags stay untouched.
std::int64_t TQvMemoStrings::CountUnencodable() const
{
    TQvSaveSettings s = SaveSettings();
    s.SaveUnicode = FCodePage == QvText::CpUtf16LE;
    s.SaveBigUnicode = FCodePage == QvText::CpUtf16BE;
    s.SaveUTF = FCodePage == QvText::CpUtf8;
    return TQvTextSaver::CountUnencodable(StoreRows(*this), s);
}

// Takes the form flags as they stand, from the last load or save. A caller that needs them to
// match the present code page sets them first, as SaveToFile does, or overrides them in the
// result, as StreamSaveSettings does.
TQvSaveSettings TQvMemoStrings::SaveSettings() const
{
    TQvSaveSettings s;
    s.CodePage = int(FCodePage);
    s.SaveUnicode = FSaveUnicode;
    s.SaveBigUnicode = FSaveBigUnicode;
    s.SaveUTF = FSaveUTF;
    s.UseBOM = FUseBOM;
    s.BinaryMode = FMemo && FMemo->BinaryMode();
    s.IsASCII = FMemo && FMemo->IsASCII();
    s.SysTextType = FSysTextType;
    return s;
}

void TQvMemoStrings::SaveTextToStream(QIODevice& Stream)
{
    const TQvSaveSettings s = SaveSettings();
    TQvTextSaver::SaveTextToDevice(Stream, StoreRows(*this), s);
    // A sequential device has no usable size, so the tail position keeps its value.
    FCurrentStreamPos = Stream.isSequential() ? FCurrentStreamPos : Stream.size();
}

TQvSaveSettings TQvMemoStrings::StreamSaveSettings() const
{
    // The text as a save writes it, whatever the view shows: the form from the code page and the editor's mark
    // (the flags of the last save or load may be older than a detected code page).
    TQvSaveSettings s = SaveSettings();
    s.BinaryMode = false;
    s.IsASCII = false;
    s.SaveUnicode = FCodePage == QvText::CpUtf16LE;
    s.SaveBigUnicode = FCodePage == QvText::CpUtf16BE;
    s.SaveUTF = FCodePage == QvText::CpUtf8;
    if (const IQvMemoTextHost* host = HostOf(FMemo)) s.UseBOM = host->UseBOM();
    return s;
}

void TQvMemoStrings::SaveToStream(QIODevice& Stream)
{
    // The text in one piece; between logical lines the row's own break (for the mixed styles too).
    const TQvSaveSettings s = StreamSaveSettings();
    // 8-bit text and UTF-8 write nothing at all (no mark) for an empty text; UTF-16 writes its mark.
    const bool empty = FRowCount == 0 || (FRowCount == 1 && GetLineLength(0) == 0);
    if (!empty || s.SaveUnicode || s.SaveBigUnicode)
        TQvTextSaver::SaveTextToDevice(Stream, StoreRows(*this), s);
    FCurrentStreamPos = Stream.isSequential() ? FCurrentStreamPos : Stream.size();
}

namespace {
// The store's rows up to column Column of row Row, as the saver reads them.
class PrefixRows : public TQvRowAccess {
public:
    // Holds a reference, so the rows given must outlive this object. Row 2 with column 5 shows
    // rows 0 and 1 whole and the first five units of row 2.
    PrefixRows(const TQvRowAccess& rows, int row, qsizetype column) : R(rows), Row(row), Column(column) {}
    int RowCount() const override { return std::min(R.RowCount(), Row + 1); }
    QString RowText(int row) const override { return row < Row ? R.RowText(row) : R.RowText(row).left(Column); }
    qsizetype RowLength(int row) const override { return row < Row ? R.RowLength(row) : std::min(R.RowLength(row), Column); }
    unsigned RowBreak(int row) const override { return R.RowBreak(row); }
    bool RowWrapped(int row) const override { return R.RowWrapped(row); }
    bool RowEnabled(int row) const override { return R.RowEnabled(row); }
    void AppendRowTo(int row, QString& out) const override {
        if (row < Row) R.AppendRowTo(row, out);
        else out += R.RowText(row).left(Column);
    }
    // The answer for the whole row also holds for its beginning: no part of a narrow row is wide.
    // A wide row is reported wide even if the part shown would fit in bytes.
    bool RowNarrow(int row) const override { return R.RowNarrow(row); }

private:
    const TQvRowAccess& R;
    int Row;
    qsizetype Column;
};

// Counts what is written to it and keeps nothing.
class ByteCounter : public QIODevice {
public:
    // QIODevice accepts writes only while it is open, so the counter opens itself.
    ByteCounter() { open(QIODevice::WriteOnly); }
    std::int64_t Count = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override {
        // Returning the full length tells the writer that everything was taken, so it neither
        // retries nor reports an error.
        Count += len;
        return len;
    }
};
} // namespace

// Runs the real saver over the text up to the position and counts its output, so marks, breaks and
// escapes are counted as a save would write them. For UTF-8 rows "ab" and "cd" with CRLF and no
// mark, y 1 and x 1 give 2 + 2 + 1 = 5. Both coordinates are clamped to the text, and the cost
// grows with everything above the position.
std::int64_t TQvMemoStrings::SavedByteOffset(int y, int x) const
{
    const TQvSaveSettings s = StreamSaveSettings();
    if (FRowCount == 0) return 0;
    y = std::clamp(y, 0, int(FRowCount) - 1);
    const StoreRows rows(*this);
    ByteCounter counter;
    TQvTextSaver::SaveTextToDevice(counter, PrefixRows(rows, y, std::clamp<qsizetype>(x, 0, rows.RowLength(y))), s);
    return counter.Count;
}

// Inverse of SavedByteOffset, by two binary searches that rely on offsets not falling from row to
// row or column to column. Each probe saves a prefix of the text; a million rows need about 20
// probes for the row. An offset before the first character gives 0, 0.
void TQvMemoStrings::PositionOfSavedByte(std::int64_t o, int& x, int& y) const
{
    x = y = 0;
    if (FRowCount == 0) return;
    // The last row that begins at or before o, then the last column of it that does.
    int lo = 0, hi = int(FRowCount) - 1;
    while (lo < hi) {
        // Rounded up, so that lo = mid always moves: with lo 3 and hi 4 the middle is 4, and
        // either branch ends the loop. Rounded down it would stay at 3 for ever.
        const int mid = lo + (hi - lo + 1) / 2;
        if (SavedByteOffset(mid, 0) <= o) lo = mid;
        else hi = mid - 1;
    }
    y = lo;
    // The column may equal the row's length, so a byte inside a line break lands at the end of its
    // row: in "ab", CRLF, "cd", byte 3 gives row 0, column 2.
    int a = 0, b = int(GetLineLength(y));
    while (a < b) {
        const int mid = a + (b - a + 1) / 2;
        if (SavedByteOffset(y, mid) <= o) a = mid;
        else b = mid - 1;
    }
    // Not between the two halves of a surrogate pair.
    const QString row = Get(y);
    if (a > 0 && a < row.size() && row[a].isLowSurrogate() && row[a - 1].isHighSurrogate()) --a;
    x = a;
}

// A line ending set in the editor's configuration wins over Value. A setting other than the three
// known words leaves the type as it was.
void TQvMemoStrings::SetSysTextType(TSysTextType Value)
{
    const IQvMemoTextHost* host = HostOf(FMemo);
    const QString eol = host ? host->EdCfg_EndOfLine() : QString();
    if (eol.isEmpty()) FSysTextType = Value;
    else if (eol == u"crlf") FSysTextType = sttWindows;
    else if (eol == u"lf") FSysTextType = sttUnix;
    else if (eol == u"cr") FSysTextType = sttMac;
}

void TQvMemoStrings::SetNewlineType(TSysTextType Value)
{
    SetSysTextType(Value);
    // Taken from FSysTextType and not from Value, since the configuration may have overruled it:
    // sttUnix asked for under "crlf" sets both bits on every row.
    const bool cr = FSysTextType == sttWindows || FSysTextType == sttMac;
    const bool lf = FSysTextType == sttWindows || FSysTextType == sttUnix;
    const std::uint16_t bits = std::uint16_t((cr ? kLinefeedCRMask : 0) | (lf ? kLinefeedLFMask : 0));
    Lock lk(FLock);
    for (std::int64_t i = 0; i < FRowCount; ++i) {
        std::uint16_t& f = Flags2Ref(Slot(i));
        f = std::uint16_t((f & ~(kLinefeedCRMask | kLinefeedLFMask)) | bits);
    }
    NoteTextEdit();
}

// One byte for each row: 1 for CR, 2 for LF, 3 for CRLF, 0 for no break. SetRowBreaks reads the
// same values, which do not depend on the store's flag masks.
QByteArray TQvMemoStrings::RowBreaks() const
{
    Lock lk(FLock);
    QByteArray out(qsizetype(FRowCount), '\0');
    for (std::int64_t i = 0; i < FRowCount; ++i) {
        const std::uint16_t f = RowFlags2(int(i));
        out[qsizetype(i)] = char(((f & kLinefeedCRMask) ? 1 : 0) | ((f & kLinefeedLFMask) ? 2 : 0));
    }
    return out;
}

void TQvMemoStrings::SetRowBreaks(TSysTextType Value, const QByteArray& breaks)
{
    // Gives all rows the document's type first; the loop then puts the remembered breaks back on
    // the rows both sides have, matched by row number.
    SetNewlineType(Value);
    Lock lk(FLock);
    // Rows the text gained since keep the document's type.
    const std::int64_t n = std::min<std::int64_t>(FRowCount, breaks.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const char b = breaks[qsizetype(i)];
        std::uint16_t& f = Flags2Ref(Slot(i));
        f = std::uint16_t((f & ~(kLinefeedCRMask | kLinefeedLFMask)) | ((b & 1) ? kLinefeedCRMask : 0) |
                          ((b & 2) ? kLinefeedLFMask : 0));
    }
    NoteTextEdit();
}

void TQvMemoStrings::ConvertAnsiLinesToAnsi(int cp)
{
    if (FCodePage == QvText::CpUtf16LE || FCodePage == QvText::CpUtf16BE || FCodePage == QvText::CpUtf7 ||
        FCodePage == QvText::CpUtf8) {
        // Text of a Unicode page has no ANSI page to convert from, so it goes straight to the
        // target page.
        ConvertStringLinesToAnsi(cp);
        return;
    }
    IQvMemoTextHost* host = HostOf(FMemo);
    for (int i = 0; i < FRowCount; ++i) {
        // Each row is converted from FCodePage, which must keep the old page until the loop is
        // done.
        LineConvertAnsiToAnsi(i, cp);
        if (host) host->ChangeLineHistory(i);
    }
}

// A row number out of range is ignored.
void TQvMemoStrings::LineConvertAnsiToAnsi(int index, int nCodepage)
{
    if (InRange(index))
        Put(index, QvTextConvert::AnsiToAnsi(Get(index), int(FCodePage), nCodepage));
}

void TQvMemoStrings::ConvertStringLinesToAnsi(int cp)
{
    IQvMemoTextHost* host = HostOf(FMemo);
    for (int i = 0; i < FRowCount; ++i) {
        Put(i, QvTextConvert::StringToAnsi(Get(i), cp));
        if (host) host->ChangeLineHistory(i);
    }
}

void TQvMemoStrings::ConvertStringLinesToAscii(int cp)
{
    IQvMemoTextHost* host = HostOf(FMemo);
    for (int i = 0; i < FRowCount; ++i) {
        Put(i, QvTextConvert::StringToAscii(Get(i), cp));
        if (host) host->ChangeLineHistory(i);
    }
}

// Reads the rows by the document's own page, so FCodePage must still be the one their bytes were
// meant for.
void TQvMemoStrings::ConvertAsciiLinesToString()
{
    for (int i = 0; i < FRowCount; ++i)
        Put(i, QvTextConvert::AsciiToString(Get(i), int(FCodePage)));
}

// Here and in SwapByteOrder the leading :: reaches the free function; the bare name would be the
// member itself.
QByteArray TQvMemoStrings::StringToBinary(QStringView S) { return ::StringToBinary(S); }

void TQvMemoStrings::SwapByteOrder(char16_t* buffer, qsizetype count) { ::SwapByteOrder(buffer, count); }

// ---------------------------------------------------------------------------------------------------------------
// Text ranges, searches and row helpers

QString TQvMemoStrings::GetTextStr() const { return QvTextRanges::GetText(StoreRows(*this)); }

QString TQvMemoStrings::GetText(int starty, int endy, int startx, int endx, bool bBinaryMode, bool bOnlyCRLF,
                                bool bHexTextData, bool bOnlyLF) const
{
    const IQvMemoTextHost* host = HostOf(FMemo);
    // Column mode is asked of the host; without one the range is taken as running text.
    return QvTextRanges::GetText(StoreRows(*this), starty, endy, startx, endx, bBinaryMode, bOnlyCRLF, bHexTextData,
                                 bOnlyLF, host && host->ColumnMode());
}

QString TQvMemoStrings::GetTextWithLinefeeds() const { return QvTextRanges::GetTextWithLinefeeds(StoreRows(*this)); }

QString TQvMemoStrings::GetStringAt(int line, int index, int len, bool bTrim) const
{
    return QvTextRanges::GetStringAt(StoreRows(*this), line, index, len, bTrim);
}

QChar TQvMemoStrings::GetCharAt(int line, int index) const
{
    return QvTextRanges::GetCharAt(StoreRows(*this), line, index);
}

QString TQvMemoStrings::GetTabExpanded(int Index) const
{
    bool changed = false;
    // Returns an expanded copy and leaves the row as it is. Without an editor tabs are 8 wide; a
    // row number out of range gives an empty string.
    return InRange(Index) ? ExpandTabs(Get(Index), FMemo ? FMemo->TabSize() : 8, changed) : QString();
}

bool TQvMemoStrings::IsLineBlank(int line) const { return QvTextRanges::IsLineBlank(StoreRows(*this), line); }

// Positions count from 1 and both ends belong to the span. True means that no unit in it is a tab
// or lies at U+0100 or above.
QV_TYPING_PATH bool TQvMemoStrings::IsAnsiBetween(int line, int ns, int ne) const
{
    // On the row's own units, without a string of the row: a caret step asks this of a short span of what may be
    // a very long row.
    if (!InRange(line)) return false;
    const TQvRow& r = Slot(line);
    const qsizetype len = RowLength(r);
    ns = std::max(ns, 1);
    // An end of 0 or less, or past the text, means the end of the row: ns 3 and ne 0 on a row of
    // 10 units check the 8 units 3 to 10.
    if (ne <= 0 || ne > len) ne = int(len);
    // Also catches a row without text: its length 0 makes ne 0 while ns is at least 1, so the null
    // text pointer is never used below.
    if (ns > ne) return true;
    const size_t n = size_t(ne - ns + 1);
    // A caret step over a typed character asks this of a unit or two: a loop, not a library call set up for them.
    if (n <= 16) {
        if (r.FWide) {
            const char16_t* u = static_cast<const char16_t*>(r.FText) + (ns - 1);
            for (size_t i = 0; i < n; ++i)
                if (u[i] >= 256 || u[i] == u'\t') return false;
        } else {
            // The bytes of a narrow row are below 256 by construction, which leaves only tabs to
            // look for.
            const char* b = static_cast<const char*>(r.FText) + (ns - 1);
            for (size_t i = 0; i < n; ++i)
                if (b[i] == '\t') return false;
        }
        return true;
    }
    if (r.FWide) {
        const QStringView span = QvRowWideView(r).mid(ns - 1, qsizetype(n));
        return QtPrivate::isLatin1(span) && !span.contains(u'\t');
    }
    return !std::memchr(static_cast<const char*>(r.FText) + (ns - 1), '\t', n);
}

int TQvMemoStrings::WPosAt(int line, const QString& SubStr, int index, bool bWildcards) const
{
    return QvTextRanges::WPosAt(StoreRows(*this), line, SubStr, index, bWildcards);
}

int TQvMemoStrings::WNCPosAt(int line, const QString& Sub, int index) const
{
    return QvTextRanges::WNCPosAt(StoreRows(*this), line, Sub, index);
}

int TQvMemoStrings::WRPosAt(int line, const QString& SubStr, int index) const
{
    return QvTextRanges::WRPosAt(StoreRows(*this), line, SubStr, index);
}

int TQvMemoStrings::WNCRPosAt(int line, const QString& SubStr, int index) const
{
    return QvTextRanges::WNCRPosAt(StoreRows(*this), line, SubStr, index);
}

int TQvMemoStrings::WTextPosAt(int line, const QString& sub, int index, int max, bool bLowerCase) const
{
    return QvTextRanges::WTextPosAt(StoreRows(*this), line, sub, index, max, bLowerCase);
}

int TQvMemoStrings::WRegexPosAt(int line, const QString& Sub, int index, QString& sx) const
{
    return QvTextRanges::WRegexPosAt(StoreRows(*this), line, Sub, index, sx, OnRegExFind);
}

// These three change the row where it lies (EditRowText): the same results as the general forms of
// QvTextRanges, without the copies of the row's text.
QV_TYPING_PATH int TQvMemoStrings::InsertAt(int line, const QString& S, int index)
{
    if (!InRange(line))
        return 0;
    CheckPut(line);
    // Index counts from 1: 0 or less inserts at the front, and a position past the end appends.
    // Passing the same offset as start and end makes the edit a pure insertion.
    const qsizetype at = std::clamp<qsizetype>(index - 1, 0, GetLineLength(line));
    EditRowText(line, at, S, at);
    return GetLineLength(line);
}

int TQvMemoStrings::DeleteAt(int line, int index, int len)
{
    if (!InRange(line))
        return 0;
    CheckPut(line);
    const int n = GetLineLength(line);
    // The count is cut to what is left of the row, which also keeps a huge len from overflowing:
    // on 5 units, index 4 with len 10 removes offsets 3 up to 5, the last two units. An index
    // outside the row removes nothing.
    if (index >= 1 && index <= n && len > 0)
        EditRowText(line, index - 1, QStringView(), qsizetype(index - 1) + std::min(len, n - index + 1));
    return GetLineLength(line);
}

void TQvMemoStrings::OverWriteAt(int line, const QString& S, int index)
{
    StoreRows rows(*this);
    QvTextRanges::OverWriteAt(rows, line, S, index);
}

void TQvMemoStrings::SetAt(int line, const QString& S)
{
    StoreRows rows(*this);
    QvTextRanges::SetAt(rows, line, S);
}

void TQvMemoStrings::CopyLineTo(int sourceline, int destline)
{
    StoreRows rows(*this);
    QvTextRanges::CopyLineTo(rows, sourceline, destline);
}

// Cuts the blanks at the end of the row and returns them in their order. With bSpacesOnly a tab
// stops the cut: a row of a, b, space, tab, space loses only its last space, and without it all
// three blanks. Other white space, such as a no-break space, is removed either way.
QString TQvMemoStrings::RemoveTrailingBlanks(int line, bool bSpacesOnly)
{
    if (!InRange(line))
        return {};
    CheckPut(line);
    QString tail;
    {
        // Held over both the scan and the edit, so that the row cannot change between them.
        std::lock_guard lk(FLock);
        const TQvRow& r = Slot(line);
        const qsizetype n = RowLength(r);
        qsizetype end = n;
        // The unsigned step matters for narrow rows: where char is signed, byte 0xA0 would widen
        // to U+FFA0 and no longer count as a space.
        auto at = [&r](qsizetype i) {
            return r.FWide ? QChar(static_cast<const char16_t*>(r.FText)[i])
                           : QChar(char16_t(static_cast<const unsigned char*>(r.FText)[i]));
        };
        while (end > 0 && at(end - 1).isSpace() && !(bSpacesOnly && at(end - 1) == u'\t'))
            --end;
        // Nothing to cut: the row is left without an edit.
        if (end == n)
            return {};
        // The tail is copied out before EditRowText, which changes the very text that r points to.
        tail.resize(n - end);
        for (qsizetype i = end; i < n; ++i)
            tail[i - end] = at(i);
        EditRowText(line, end, QStringView(), n);
    }
    return tail;
}

// Measures the selection of aMemo against this store's rows, and answers 0 for an editor that is
// null or is no host. The hex viewer is asked for its length only while hex view is on.
int TQvMemoStrings::SelectionLength(IQvMemoEditor* aMemo, bool bIncludeCRLF, bool bRealCRLF) const
{
    const IQvMemoTextHost* host = HostOf(aMemo);
    if (!aMemo || !host)
        return 0;
    QvTextRanges::TQvSelection sel;
    sel.SelStartX = host->SelStartX();
    sel.SelStartY = host->SelStartY();
    sel.SelEndX = host->SelEndX();
    sel.SelEndY = host->SelEndY();
    sel.ColumnMode = host->ColumnMode();
    sel.BinaryMode = aMemo->BinaryMode();
    sel.HexView = aMemo->HexView();
    sel.HexSelectionLength = sel.HexView ? host->HexSelectionLength() : 0;
    sel.SysTextType = FSysTextType;
    return QvTextRanges::SelectionLength(StoreRows(*this), sel, bIncludeCRLF, bRealCRLF);
}

void TQvMemoStrings::QuickSortA(int aFirst, int aLast)
{
    if (FRowCount == 0)
        return;
    // Gathers the many row swaps of one sort into a single update; the helper makes them through
    // StoreRows::SwapRows.
    UpdateGuard upd(*this);
    StoreRows rows(*this);
    QvTextRanges::QuickSortA(rows, aFirst, aLast);
}

int TQvMemoStrings::CompareLinesNatural(int a, int b) const
{
    return QvTextRanges::CompareLinesNatural(Get(a), Get(b));
}
