// Spelling and URL marks: the words of a line's prose ranges checked through the host's OnSpellCheck, and the
// URL flag of the wrapped rows a URL continues onto. Both run on whichever thread runs the line scanner, so
// they read only the published spelling state and write the line's attribute under the store's lock.
#include "QvMemo.h"
#include "common/QvHotPath.h"

#include <QThread>

// An unchanging copy of the settings a scan needs. PublishSpellState replaces it as a whole, and a
// scan that holds the old one finishes with consistent values.
struct TQvCustomMemo::TSpellPublished {
    bool Allowed = false, Html = false, AllowURLClick = false;
    QString UserDelimiters;
    TMemoSpellCheckEvent Handler;
};

namespace {
bool IsSpellDelimiter(QChar c, const QString& user)
{
    // The straight apostrophe is missing here, so "don't" stays one word, while curly quotes
    // split. Digits split too: "abc123def" is checked as "abc" and "def". User delimiters can only
    // add to the set.
    static const QString kDelims = QStringLiteral("\t \u2018\u2019\u201C\u201D<>!.,;:/\\|\"[]{}()+-_=~@&$%^*?#`");
    return kDelims.contains(c) || (c >= u'0' && c <= u'9') || user.contains(c);
}

const QString kUrlEnds = QStringLiteral("'\t\" <>(){}[]");

// The nearest URL start in s from index from (case-insensitive), or -1.
int NearestUrlStart(const QString& s, int from)
{
    static const QStringList kSchemes = {QStringLiteral("http://"), QStringLiteral("https://"),
                                         QStringLiteral("ftp://"), QStringLiteral("file://"),
                                         QStringLiteral("mailto:")};
    int best = -1;
    for (const QString& k : kSchemes) {
        const int i = int(s.indexOf(k, from, Qt::CaseInsensitive));
        if (i >= 0 && (best < 0 || i < best)) best = i;
    }
    return best;
}

int FirstOf(const QString& s, int from, const QString& set)
{
    for (int i = from; i < s.size(); ++i) {
        if (set.contains(s[i])) return i;
    }
    return -1;
}
}  // namespace

QV_TYPING_PATH std::shared_ptr<const TQvCustomMemo::TSpellPublished> TQvCustomMemo::SpellPublished() const
{
    // The lock covers only the copying of the pointer; the caller then reads the snapshot without
    // it.
    std::lock_guard lk(FSpellPublishLock);
    return FSpellPublished;
}

// Has to run after a change to any of the fields copied here, or scans go on with the old values.
// The snapshot is filled before the lock is taken, so readers wait only for the pointer swap.
void TQvCustomMemo::PublishSpellState()
{
    auto p = std::make_shared<TSpellPublished>();
    p->Allowed = !FClosing && AllowSpellCheck();
    p->Html = FIsHtml;
    p->AllowURLClick = FAllowURLClick;
    p->UserDelimiters = FUserDelimiters;
    p->Handler = OnSpellCheck;
    FBkState.AllowSpellCheck = p->Allowed;
    std::lock_guard lk(FSpellPublishLock);
    FSpellPublished = std::move(p);
}

void TQvCustomMemo::SetOnSpellCheck(TMemoSpellCheckEvent handler)
{
    OnSpellCheck = std::move(handler);
    PublishSpellState();
}

namespace {
void SpellCheckHook(void* memo, int line, int from, int to, TAttribute* a)
{
    // The scanner passes a zero-based range with an exclusive end, and SpellCheck takes a
    // one-based start and a length: 4 to 9 becomes start 5, length 5.
    static_cast<TQvCustomMemo*>(memo)->SpellCheck(line, from + 1, to - from, a);
}
QV_TYPING_PATH void UrlCheckHook(void* memo, int line, TAttribute* a) { static_cast<TQvCustomMemo*>(memo)->UrlCheck(line, a); }
QV_TYPING_PATH void AddLineBraceHook(void* memo, QChar ch, int line, TAttribute* a)
{
    static_cast<TQvCustomMemo*>(memo)->AddLineBrace(ch, line, a);
}
}  // namespace

void TQvCustomMemo::ConnectScannerHooks()
{
    FScanHost.HookOwner = this;
    FScanHost.SpellCheck = SpellCheckHook;
    FScanHost.UrlCheck = UrlCheckHook;
    FScanHost.AddLineBrace = AddLineBraceHook;
    // Published here so that a scan finds a snapshot even before a setting changes.
    PublishSpellState();
}

void TQvCustomMemo::SpellCheck(int LineNo, int lx, int len, TAttribute* la)
{
    if (FScanHost.FClosing) return;
    const bool onThread = QThread::currentThread() != thread();
    // With la given, the caller's attribute is edited directly; otherwise the change goes through
    // the store by row number.
    auto edit = [&](const std::function<void(TAttribute&)>& f) {
        if (la)
            f(*la);
        else
            Store().ModifyLineAttribute(LineNo, f);
    };
    const std::shared_ptr<const TSpellPublished> p = SpellPublished();
    if (!p || !p->Allowed || !p->Handler) {
        // With checking off or no handler, old marks are removed so that none outlive the setting.
        edit([](TAttribute& a) { a.SpellList.clear(); });
        return;
    }
    const QString line = onThread ? Store().GetLineStringFromThread(LineNo) : LineText(LineNo);
    const int from = std::max(0, lx - 1);
    const int to = std::min(int(line.size()), from + std::max(0, len));
    TSpellList found;
    // On the thread a halt (the window wants the store: a key, a paint) ends the walk; the row stays marked for
    // the next pass.
    bool halted = false;
    for (int i = from; i < to && !FScanHost.FClosing;) {
        if (onThread && FScanHost.FHaltBkThread.load(std::memory_order_relaxed)) {
            halted = true;
            break;
        }
        if (IsSpellDelimiter(line[i], p->UserDelimiters)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < to && !IsSpellDelimiter(line[j], p->UserDelimiters)) ++j;
        // In HTML the name in "&nbsp;" follows an ampersand and is no prose, so it is skipped.
        const bool entity = p->Html && i > 0 && line[i - 1] == u'&';
        const QString word = line.mid(i, j - i).trimmed();
        if (!entity && !word.isEmpty() && !word.startsWith(u'\'') && !word.endsWith(u'\'')) {
            bool miss = false;
            // The host's handler runs on the scanning thread, which need not be the window's, so
            // it must not touch widgets directly.
            p->Handler(this, word, nullptr, miss);
            // The stored position is one-based: lx 5, from 4 and a word at index 7 give 8.
            if (miss) found.append(TSpellRec{int(word.size()), lx + (i - from), -1, -1});
        }
        i = j;
    }
    if (!found.isEmpty() || halted)
        edit([&](TAttribute& a) {
            a.SpellList.append(found);
            if (halted) a.SetSpellCheck(true);
        });
}

// Looks one row ahead only. A URL over several rows is passed on step by step, as each flagged row
// marks the one below it.
QV_TYPING_PATH void TQvCustomMemo::UrlCheck(int LineNo, TAttribute* la)
{
    if (FScanHost.FClosing) return;
    const std::shared_ptr<const TSpellPublished> p = SpellPublished();
    if (!p || !p->AllowURLClick) return;
    const bool onThread = QThread::currentThread() != thread();
    TQvMemoStrings& st = Store();
    const bool belowWrapped = onThread ? st.GetLineAttributeFromThread(LineNo + 1).Wrapped()
                                       : (LineNo + 1 < st.GetCount() && st.IsLineWrapped(LineNo + 1));
    const bool ownUrl = la ? la->URL() : (onThread ? st.GetLineAttributeFromThread(LineNo).URL() : st.RowFlag(LineNo, abURL));
    auto markBelow = [&] { st.ModifyLineAttribute(LineNo + 1, [](TAttribute& a) { a.SetURL(true); }); };
    const QString s = onThread ? st.GetLineStringFromThread(LineNo) : LineText(LineNo);
    if (belowWrapped && !ownUrl) {
        for (int from = 0;;) {
            const int start = NearestUrlStart(s, from);
            if (start < 0) return;
            const int end = FirstOf(s, start, kUrlEnds);
            if (end < 0) {
                markBelow();
                return;
            }
            from = end;
        }
    }
    if (!ownUrl) return;
    // In a continuation row a comma ends the URL as well, which it does not do in the row where
    // the URL starts.
    const int end = FirstOf(s, 0, kUrlEnds + u',');
    if (end < 0 && belowWrapped) markBelow();
    // The row opens with an end character, so no part of the URL reaches it and the flag is taken
    // back.
    if (end == 0) {
        if (la)
            la->SetURL(false);
        else
            st.ModifyLineAttribute(LineNo, [](TAttribute& a) { a.SetURL(false); });
    }
}

void TQvCustomMemo::UpdateSpellCheck()
{
    // Must come first: the test below and the scanner both read the published state.
    PublishSpellState();
    if (FClosing) return;
    if (const auto published = SpellPublished(); !published || !published->Allowed) {
        // Spelling was switched off: no scan clears the marks any more, so they go now.
        for (int i = 0, n = LineCount(); i < n; ++i) {
            TSpellList marks;
            // Only rows that have marks are written to.
            if (Store().GetSpellList(i, marks) > 0) Store().ModifyLineAttribute(i, [](TAttribute& a) { a.SpellList.clear(); });
        }
        return;
    }
    // The thread checks the marked lines of the window; nothing else tells it where the window ends.
    FBkState.LastVisibleLine = LastVisibleLine();
    Store().RespellAllRows();
    // Set last, when the snapshot, the window's end and the rows to check are all in place.
    SetUpdateSpelling(true);
}

