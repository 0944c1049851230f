// Editors created and destroyed while their analysis threads run, edited and halted meanwhile; meant to run clean
// under ThreadSanitizer and AddressSanitizer as well.
#include "tests/support/BkTestHost.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace {

QStringList Document(int kind, int n) {
    QStringList r;
    switch (kind) {
    case 0:
        r << QStringLiteral("{");
        for (int i = 0; i < n; ++i) r << QStringLiteral("  \"k%1\": [%1, \"v\", null, {\"x\": true}],").arg(i);
        r << QStringLiteral("}");
        break;
    case 1:
        r << QStringLiteral("<root>");
        for (int i = 0; i < n; ++i) r << QStringLiteral("  <item id=\"%1\"><!-- c --><b/></item>").arg(i);
        r << QStringLiteral("</root>");
        break;
    default:
        r << QStringLiteral("/* head") << QStringLiteral(" a") << QStringLiteral(" b") << QStringLiteral(" c")
          << QStringLiteral("*/");
        for (int i = 0; i < n; ++i)
            r << QStringLiteral("function f%1() { // TODO %1").arg(i) << QStringLiteral("  if (x) { \"}\" }")
              << QStringLiteral("}");
        break;
    }
    return r;
}

void Configure(TBkTestHost& h, int kind) {
    TBkEditorState& s = h.State;
    s.IsJSON = kind == 0;
    s.XML = kind == 1;
    s.Html = kind == 2;
    s.UpdateSyntax = true;
    s.UpdateFolding = true;
    s.UpdateCodeExplorerTags = true;
    s.UpdateCodeExplorer = true;
    s.HasStyles = true;
    s.HasStylesThread = true;
    s.HasOnCodeExplorerUpdate = true;
    s.HasFocus = true;
    s.HighlightCurrentNode = true;
    s.HighlightFoldBlock = true;
    s.HighlightBraces = true;
    s.HighlightBracesWhenInside = true;
    s.HighlightWordInsideMethod = true;
    s.UpdateInvalidate = true;
    s.UpdateDocumentMap = true;
    s.UpdateAnnotationBar = true;
    s.UpdateCheckTagsToHighlight = true;
    s.AllowSpellCheck = true;
    s.LastVisibleLine = 40;
    h.SetIdentifier(QStringLiteral("x"));
    h.DestroyThreadOnTerminate = true;
}

}  // namespace

TEST(BkThreadStress, TwoHundredEditorsComeAndGoWhileTheirThreadsRun) {
    std::mt19937 rng(20261215);
    std::deque<std::unique_ptr<TBkTestHost>> live;
    int restarted = 0;
    for (int i = 0; i < 200; ++i) {
        const int kind = i % 3;
        auto h = std::make_unique<TBkTestHost>(Document(kind, 5 + int(rng() % 20)));
        Configure(*h, kind);
        // Waits run 100 times faster: the start delay is 5 ms and a pass about 0.2 ms, so every job runs often.
        h->StartThread(std::make_shared<TBkScaledClock>(100));
        live.push_back(std::move(h));

        for (int k = 0; k < 4; ++k) {
            QCoreApplication::processEvents();
            TBkTestHost& x = *live[rng() % live.size()];
            const int n = x.LineCountFromThread();
            switch (rng() % 6) {
            case 0: x.InsertLine(int(rng() % (n + 1)), QStringLiteral("  <z a=\"1\"> // TODO { [ ( ")); break;
            case 1: x.DeleteLine(int(rng() % std::max(1, n))); break;
            case 2:
                x.State.CurY = int(rng() % std::max(1, n));
                x.State.CurX = int(rng() % 10);
                x.State.HasCursorMoved = true;
                break;
            case 3:
                x.SetUpdateCodeExplorerTags(true);
                x.State.UpdateSyntax = true;
                x.SetUpdateFolding(true);
                break;
            case 4: x.State.HaltBkThread = !x.State.HaltBkThread; break;
            default: x.State.KeyIsDown = !x.State.KeyIsDown; break;
            }
            // Lifting the halt of an editor whose thread ended makes a fresh one.
            if (!x.Thread && !x.State.HaltBkThread) {
                x.StartThread(std::make_shared<TBkScaledClock>(100));
                ++restarted;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 1500));
        if (live.size() > 6) live.pop_front();   // destroyed while its thread runs
    }
    while (!live.empty()) {
        QCoreApplication::processEvents();
        live.pop_front();
    }
    // Hand-overs still queued for the destroyed editors arrive now and must do nothing.
    PumpEvents();
    SUCCEED() << restarted << " threads restarted";
}

TEST(BkThreadStress, OwnerDestroyedWhileTheWorkerWaitsInABlockingHandOver) {
    for (int i = 0; i < 20; ++i) {
        auto h = std::make_unique<TBkTestHost>(Document(1, 3));
        h->State.XML = true;
        h->State.UpdateSyntax = true;
        h->State.UpdateFolding = true;
        h->StartThread(std::make_shared<TBkScaledClock>(100));
        // No events are served, so the first full rescan blocks in its tag hand-over until the owner goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + i % 5));
        h.reset();
    }
    PumpEvents();
}
