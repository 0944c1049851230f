// The quick-insert tree file reader (app/web/QuickTree) on any bytes. Properties: no crash and no stack
// overflow however deep the items nest (the reader stops at its depth limit with an error); a file that reads
// without error is written and read back to the same items, and its written form is a fixed point.
#include "fuzz/FuzzSupport.h"

#include "app/web/QuickTree.h"

namespace {

constexpr const char* kQuickTreeTarget = "quicktree_xml";

bool SameNodes(const std::vector<TQuickTreeNode>& A, const std::vector<TQuickTreeNode>& B)
{
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i].Text != B[i].Text || A[i].ImageIndex != B[i].ImageIndex || A[i].SelIndex != B[i].SelIndex ||
            !SameNodes(A[i].Children, B[i].Children))
            return false;
    return true;
}

int FuzzQuickTree(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > 1 << 20) return 0;
    const QByteArray bytes = QvFuzz::View(Data, Size).toByteArray();
    TQuickTreeFile f;
    QString error;
    qint64 line = 0;
    if (!ReadQuickTree(bytes, f, &error, &line)) {
        QV_FUZZ_CHECK(!error.isEmpty(), kQuickTreeTarget, QStringLiteral("an error without a message"));
        return 0;
    }
    // Texts that XML cannot carry (control characters) do not come out of a reader, so the round trip holds.
    const QByteArray written = WriteQuickTree(f);
    TQuickTreeFile g;
    QV_FUZZ_CHECK(ReadQuickTree(written, g, &error, &line), kQuickTreeTarget, QStringLiteral("the written form does not read"));
    QV_FUZZ_CHECK(SameNodes(f.Items, g.Items), kQuickTreeTarget, QStringLiteral("the items changed in the round trip"));
    QV_FUZZ_CHECK(WriteQuickTree(g) == written, kQuickTreeTarget, QStringLiteral("the written form is no fixed point"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("quicktree_xml", FuzzQuickTree)
