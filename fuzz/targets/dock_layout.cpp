// The dock layout file (app/shell/DockLayoutFile) on any bytes, as a named layout that came with an imported
// archive. Properties: a file read is written and read again to the same entries; a refused file gives a reason.
#include "fuzz/FuzzSupport.h"

#include "app/shell/DockLayoutFile.h"

namespace {

constexpr const char* kDockTarget = "dock_layout";

bool Same(const QList<TDockPanelState>& A, const QList<TDockPanelState>& B) {
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        const TDockPanelState &a = A[i], &b = B[i];
        if (a.Name != b.Name || a.Area != b.Area || a.Order != b.Order || a.Size != b.Size || a.Visible != b.Visible ||
            a.Floating != b.Floating || a.TabWith != b.TabWith || a.FloatGeometry.isValid() != b.FloatGeometry.isValid() ||
            (a.FloatGeometry.isValid() && a.FloatGeometry != b.FloatGeometry))
            return false;
    }
    return true;
}

int FuzzDockLayout(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QString path = QvFuzz::WriteFile(QStringLiteral("layout.xml"), QvFuzz::View(Data, Size));
    QList<TDockPanelState> panels;
    QString error;
    if (!DockLayoutFile::Read(path, panels, error)) {
        QV_FUZZ_CHECK(!error.isEmpty(), kDockTarget, QStringLiteral("a refused file without a reason"));
        return 0;
    }
    const QString again = QvFuzz::WriteFile(QStringLiteral("layout2.xml"), QByteArray());
    QV_FUZZ_CHECK(DockLayoutFile::Write(again, panels, error), kDockTarget, QStringLiteral("write failed: ") + error);
    QList<TDockPanelState> reread;
    QV_FUZZ_CHECK(DockLayoutFile::Read(again, reread, error), kDockTarget, QStringLiteral("own file refused: ") + error);
    QV_FUZZ_CHECK(Same(panels, reread), kDockTarget, QStringLiteral("the entries changed on the way through the file"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET(kDockTarget, FuzzDockLayout)
