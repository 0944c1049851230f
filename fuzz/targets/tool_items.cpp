// The user tools' definitions file (app/tools) on any bytes, as imports and hand edits leave it: loaded into the
// row model, rows moved up and down as the second part of the input says, and the order saved.
// Properties: every id of [Menu] Items survives (as often as it was listed), each submenu's members stay
// contiguous below their header after every move, and loading the saved file gives the same rows again.
#include "fuzz/FuzzSupport.h"

#include "app/tools/ToolItems.h"
#include "common/MemIni.h"

#include <algorithm>

namespace {

constexpr const char* kToolsTarget = "tool_items";

QStringList RowIds(const Tools::TToolList& L) {
    QStringList out;
    for (const auto& r : L.Rows) out << (r->FMenuTitle ? QStringLiteral("[") : QString()) + r->FId;
    return out;
}

bool Grouped(const Tools::TToolList& L) {
    for (int i = 0; i < L.Count(); ++i) {
        const TToolItem& r = *L.Rows[i];
        if (r.FMenuTitle && (i + 1 >= L.Count() || !L.Rows[i + 1]->IsMember() || L.Rows[i + 1]->FMenu != r.FMenu))
            return false;
        if (r.IsMember() && (i == 0 || L.Rows[i - 1]->FMenu != r.FMenu)) return false;
    }
    return true;
}

int FuzzToolItems(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data, Size), 2);
    const QString path = QvFuzz::WriteFile(QStringLiteral("Items.ini"), parts.value(0));
    auto ini = Tools::OpenItemsFile(path);
    QStringList before = Tools::MenuItems(*ini);
    Tools::TToolList list;
    list.Load(*ini);
    const QByteArray moves = parts.value(1);
    for (int i = 0; i < std::min<qsizetype>(moves.size(), 256); ++i) {
        const int c = quint8(moves[i]);
        if (list.Count() == 0) break;
        const int row = (c >> 1) % list.Count();
        const int to = (c & 1) ? list.MoveDown(row) : list.MoveUp(row);
        QV_FUZZ_CHECK(to == -1 || list.Valid(to), kToolsTarget, QStringLiteral("a move selected row %1").arg(to));
        QV_FUZZ_CHECK(Grouped(list), kToolsTarget, QStringLiteral("a group came apart: %1").arg(RowIds(list).join(u',')));
    }
    list.SaveOrder(*ini);
    QStringList after = Tools::MenuItems(*ini);
    before.sort();
    after.sort();
    QV_FUZZ_CHECK(before == after, kToolsTarget,
                  QStringLiteral("ids lost: %1 -> %2").arg(before.join(u'|'), after.join(u'|')));
    ini->UpdateFile();
    auto again = Tools::OpenItemsFile(path);
    Tools::TToolList reloaded;
    reloaded.Load(*again);
    QV_FUZZ_CHECK(RowIds(reloaded) == RowIds(list), kToolsTarget,
                  QStringLiteral("the saved order loads as other rows: %1 -> %2")
                      .arg(QvFuzz::Show(RowIds(list).join(u',').toUtf8()),
                           QvFuzz::Show(RowIds(reloaded).join(u',').toUtf8())));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("tool_items", FuzzToolItems)
