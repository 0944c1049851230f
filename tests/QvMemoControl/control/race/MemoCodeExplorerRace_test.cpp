// The code-explorer lists rebuilt while the analysis thread rewrites the fold data they read; the scans read under
// the store's lock, so the run stays clean under ThreadSanitizer.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"

#include <QElapsedTimer>
#include <QThread>

namespace MemoCodeExplorerRaceTest {
const TCEListItemTypes kMembers = TQvMemo::CEKinds({ceConstructor, ceDestructor, ceFunction, ceMethod, ceProperty,
                                                    ceStruct, ceEnum, ceRegion});
}  // namespace MemoCodeExplorerRaceTest

using namespace MemoCodeExplorerRaceTest;

// They end as the settled fold data gives them.
TEST(MemoCodeExplorerThreads, ListsWhileTheAnalysisThreadRewritesFolds)
{
    TQvMemo m;
    m.SetFont(TestFont());
    m.resize(420, 300);
    LoadShippedSyntax(m, "cpp");
    m.SetAllowNodes(true);
    m.SetHasLoaded(true);
    QStringList lines;
    for (int k = 0; k < 60; ++k)
        lines << QStringLiteral("namespace n%1 {").arg(k) << QStringLiteral("class C%1 {").arg(k)
              << QStringLiteral("  void run(int a) {") << QStringLiteral("    work();") << QStringLiteral("  }")
              << QStringLiteral("};") << QStringLiteral("}");
    lines << QString();
    m.SetText(lines.join(QStringLiteral("\r\n")));
    m.CheckForNodes(0);
    m.SuspendThread(false);
    const TCEListItemTypes kAll = TQvMemo::CEKinds({ceNS, ceClass, ceStruct, ceFunction});
    QElapsedTimer t;
    t.start();
    int rounds = 0;
    TFunctionList fl;
    while (t.elapsed() < 20000) {
        m.GetMainFoldList(true, true, kAll);
        if (m.CEList1().Count() > 0)
            m.GetMethodFoldList(m.CEList1().Objects(m.CEList1().Count() / 2), true, true, kMembers, false, true);
        m.GetFunctionList(fl);
        // Edits near the end during the first rounds make the thread analyse again; then it may settle.
        if (++rounds % 10 == 0 && rounds <= 100) {
            m.SetTextCursor(0, m.LineCount() - 1, true);
            m.InsertText(QStringLiteral("\r\n"), false);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(1);
        if (rounds > 100 && m.CEList1().Count() >= 181 && fl.size() >= 180) break;
    }
    m.StopBackgroundThread(true);
    // Settled: the thread's last pass is on the lines; the lists built now are complete.
    m.GetMainFoldList(true, true, kAll);
    EXPECT_EQ(m.CEList1().Count(), 181) << "60 namespaces, classes and methods, and the module";
    m.GetFunctionList(fl);
    ASSERT_EQ(fl.size(), 180);
    EXPECT_EQ(fl[2].first, QStringLiteral("namespace n0 : C0 : run(int a)"));
    EXPECT_EQ(fl[2].second.Level, 2);
}
