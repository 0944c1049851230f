// Compare mode of the line store: hashes per row, fillers and marks from an aligned difference, their removal,
// the list of marked rows and the snapshot the compare-mode undo record keeps.
#include "QvMemoStrings.h"

#include <cstring>
#include <utility>
#include <zlib.h>

namespace {

// Detaches the store's change notification for the life of the object and puts the same binding back, also when
// an exception passes.
class TDiffNotifyPause {
public:
    explicit TDiffNotifyPause(TQvMemoStrings& s) : FStore(s), FSaved(std::move(s.OnChange)) { s.OnChange = nullptr; }
    ~TDiffNotifyPause() { FStore.OnChange = std::move(FSaved); }
    TDiffNotifyPause(const TDiffNotifyPause&) = delete;
    TDiffNotifyPause& operator=(const TDiffNotifyPause&) = delete;

private:
    TQvMemoStrings& FStore;
    TNotifyEvent FSaved;
};

QString RowBreak(std::uint16_t flags2)
{
    const bool cr = flags2 & kLinefeedCRMask, lf = flags2 & kLinefeedLFMask;
    if (cr && lf) return QStringLiteral("\r\n");
    if (lf) return QStringLiteral("\n");
    if (cr) return QStringLiteral("\r");
    return QString();
}

}  // namespace

void TQvMemoStrings::FillHashList(std::vector<std::uint32_t>& hashlist, bool bIgnoreCase,
                                  TIgnoreSpaceMethod IgnoreBlanksMethod, bool bIgnoreNewline) const
{
    const int n = int(GetCount());
    if (hashlist.size() > size_t(n)) hashlist.resize(size_t(n));
    hashlist.reserve(size_t(n));
    const bool blanks = IgnoreBlanksMethod != spNone;
    if (!blanks && !bIgnoreCase) {
        // The plain hash straight from the row slots: no string per row.
        std::lock_guard lk(FLock);
        std::vector<char16_t> buf;
        for (int i = 0; i < n; ++i) {
            const TQvRow& r = Slot(i);
            const std::uint32_t len = r.FText ? r.FLength : 0;
            buf.resize(len + 2);
            if (len && r.FWide) {
                std::memcpy(buf.data(), r.FText, len * sizeof(char16_t));
            } else if (len) {
                const auto* b = static_cast<const unsigned char*>(r.FText);
                for (std::uint32_t j = 0; j < len; ++j) buf[j] = char16_t(b[j]);
            }
            std::uint32_t n16 = len;
            if (!bIgnoreNewline && i + 1 < n) {
                // A row's own break is the one the next row's flags hold (the last row has none).
                const std::uint16_t f2 = Flags2(Slot(i + 1));
                const bool cr = f2 & kLinefeedCRMask, lf = f2 & kLinefeedLFMask;
                if (cr) buf[n16++] = u'\r';
                if (lf) buf[n16++] = u'\n';
            }
            hashlist.push_back(n16 ? std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(buf.data()), n16 * 2)) : 0u);
        }
        return;
    }
    QString text;
    for (int i = 0; i < n; ++i) {
        text = Get(i);
        if (!bIgnoreNewline && i + 1 < n) text += RowBreak(RowFlags2(i + 1));
        hashlist.push_back(QvMemoHash::HashLineText(text, bIgnoreCase, blanks, IgnoreBlanksMethod));
    }
}

bool TQvMemoStrings::CompareLines(int line1, int line2) const
{
    if (!InRange(line1) || !InRange(line2)) return false;
    if (GetLineLength(line1) == 0 || GetLineLength(line2) == 0) return false;
    return Get(line1) == Get(line2);
}

namespace {

// Fillers and marks of one side, with the editor's compare events held and its compare mode on afterwards.
void ApplyTextDiffResult(TQvMemoStrings& st, const TLineDiffResult& TextDiff, bool bLeft)
{
    IQvMemoEditor* memo = st.Memo();
    if (memo) memo->TextDiffAllowEvent(false);
    struct Finish {
        IQvMemoEditor* m;
        ~Finish()
        {
            if (!m) return;
            m->LinesChanged(false, false, false);
            m->TextDiffAllowEvent(true);
            m->TextDiffEnter();
        }
    } finish{memo};
    TDiffNotifyPause pause(st);
    st.ApplyDiffMarks(TextDiff, bLeft);
}

}  // namespace

void TQvMemoStrings::ApplyDiffMarks(const TLineDiffResult& TextDiff, bool bLeft)
{
    for (int i = 0; i < TextDiff.Count(); ++i) {
        const TChangeKind k = TextDiff.Kinds[size_t(i)];
        if (k == TChangeKind::ckNone) continue;
        const bool filler = (bLeft && k == TChangeKind::ckAdd) || (!bLeft && k == TChangeKind::ckDelete);
        const std::int8_t kind = k == TChangeKind::ckAdd ? 1 : k == TChangeKind::ckDelete ? 2 : 3;
        if (filler) DoInsert(i, QString());
        std::lock_guard lk(FLock);
        if (!InRange(i)) continue;
        // The mark lives in the row's object (a compact row has none of its own).
        TAttribute* a = Materialize(Slot(i));
        a->TextDiffKind = kind;
        if (filler) a->Enabled = false;
    }
}

void TQvMemoStrings::UpdateTextDiff(const TLineDiffResult& TextDiff, bool bLeft)
{
    ApplyTextDiffResult(*this, TextDiff, bLeft);
    if (FMemo) FMemo->TextDiffRepaint(false);
}

void TQvMemoStrings::EnterTextDiffMode(const TLineDiffResult& TextDiff, bool bLeft, bool bInvalidate)
{
    ApplyTextDiffResult(*this, TextDiff, bLeft);
    if (FMemo && bInvalidate) FMemo->TextDiffRepaint(true);
}

void TQvMemoStrings::ClearTextDiffInfo(bool bUpdate)
{
    {
        TDiffNotifyPause pause(*this);
        int t = FMemo ? FMemo->TopLine() : 0, y = FMemo ? FMemo->CurY() : 0;
        const int t0 = t, y0 = y;
        for (int i = int(GetCount()) - 1; i >= 0; --i) {
            if (!HasAttributeObject(i)) continue;   // a row without its object has kind 0 and is enabled
            if (RowEnabled(i)) {
                if (GetLineAttribute(i)->TextDiffKind != 0)
                    ModifyLineAttribute(i, [](TAttribute& a) { a.TextDiffKind = 0; });
                continue;
            }
            DoDelete(i);   // keeps the visible count
            if (t >= i && t > 0) --t;
            if (y >= i && y > 0) --y;
        }
        if (FMemo) FMemo->TextDiffPlaceView(t != t0 ? t : -1, y != y0 ? y : -1);
    }
    if (!bUpdate && FMemo) {
        FMemo->TextDiffRepaint(true);
        FMemo->LinesChanged(true, false, false);
    }
}

void TQvMemoStrings::GetDiffLines(TDiffInfos& aList) const
{
    aList.clear();
    const int n = int(GetCount());
    for (int i = 0; i < n; ++i) {
        if (!HasAttributeObject(i)) continue;
        const std::unique_ptr<TAttribute> a = GetLineAttributeObject(i);
        if (a->TextDiffKind == 0 && a->Enabled) continue;
        auto d = std::make_unique<TDiffInfo>();
        d->Line = i;
        d->Kind = a->TextDiffKind;
        d->Enabled = a->Enabled;
        aList.push_back(std::move(d));
    }
}

QString TQvMemoStrings::SetDiffModeUndoData(TAttributeCopies& aList) const
{
    aList.clear();
    const int n = int(GetCount());
    aList.reserve(size_t(n));
    for (int i = 0; i < n; ++i) aList.push_back(GetLineAttributeObject(i));
    return GetTextStr();
}

void TQvMemoStrings::RestoreAttributes(const TAttributeCopies& aList)
{
    TDiffNotifyPause pause(*this);
    const int n = std::min(int(GetCount()), int(aList.size()));
    for (int i = 0; i < n; ++i)
        if (aList[size_t(i)]) PutObject(i, CopyAttribute(aList[size_t(i)].get()).release());
}
