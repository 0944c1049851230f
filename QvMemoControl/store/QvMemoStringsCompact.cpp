// Many rows leave or enter the store in one pass: the line commands that delete blank or duplicate lines and
// their undo. Going from the top, each removal or insertion moves the gap of free slots only as far as the next
// one, so the whole pass moves every slot at most once however many rows go.
#include "QvMemoStrings.h"

#include <algorithm>

void TQvMemoStrings::DeleteRowsSilent(const std::vector<int>& rows)
{
    if (rows.empty()) return;
    std::lock_guard lk(LockObject());
    int removed = 0;
    int previous = -1;
    for (int r : rows) {
        if (r <= previous) continue;   // not ascending: ignored rather than deleting a wrong row
        previous = r;
        const int at = r - removed;
        if (at < 0 || at >= GetCount()) break;
        DoDelete(at);
        ++removed;
    }
}

void TQvMemoStrings::InsertRowsSilent(const std::vector<std::pair<int, QString>>& rows)
{
    if (rows.empty()) return;
    std::lock_guard lk(LockObject());
    Reserve(GetCount() + std::int64_t(rows.size()));
    for (const auto& [index, text] : rows) DoInsert(std::clamp(index, 0, int(GetCount())), text);
}
