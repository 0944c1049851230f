// The hand-over of closures to the receiver's thread: in order, every one run, and a flood of them never keeps
// one wake-up of the loop busy for long (the loop paints and takes input between slices).
#include "platform/ThreadPost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Notes how long each wake-up ran.
class TTimedPost : public TThreadPost {
public:
    std::vector<qint64> Ms;

protected:
    bool event(QEvent* Event) override {
        QElapsedTimer t;
        t.start();
        const bool r = TThreadPost::event(Event);
        Ms.push_back(t.elapsed());
        return r;
    }
};

}  // namespace

TEST(ThreadPost, AFloodFromAWorkerRunsInOrderInShortSlices) {
    TTimedPost post;
    std::vector<int> ran;
    constexpr int kClosures = 40;
    // Each closure takes 4 ms: all of them in one wake-up would hold the loop for 160 ms.
    std::thread worker([&] {
        for (int i = 0; i < kClosures; ++i)
            post.Post([&ran, i] {
                QThread::msleep(4);
                ran.push_back(i);
            });
    });
    worker.join();
    QElapsedTimer t;
    t.start();
    while (int(ran.size()) < kClosures && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(int(ran.size()), kClosures);
    for (int i = 0; i < kClosures; ++i) EXPECT_EQ(ran[size_t(i)], i);
    qint64 longest = 0;
    for (qint64 ms : post.Ms) longest = std::max(longest, ms);
    // One slice and the closure that crosses its end, with room for a loaded machine.
    EXPECT_LT(longest, TThreadPost::kSliceMs + 4 + 60);
    EXPECT_GT(post.Ms.size(), 2u);
}
