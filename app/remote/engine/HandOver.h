// A question a worker thread asks on the user-interface thread and waits for: the connect thread's and the
// transfer threads' logins, host keys and prompts.
#pragma once

#include "platform/ThreadPost.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace RemoteHandOver {

// State: the worker's shared block with its mutex `M`, condition `Cv` and stop flag `Terminate`. Gives Fallback
// when the worker was told to stop before the answer came (the question then never runs).
template <typename T, typename TState>
T Ask(TThreadPost& Post, const std::shared_ptr<TState>& S, std::function<T()> Question, T Fallback) {
    struct TSlot {
        bool Done = false;
        T Value{};
    };
    auto slot = std::make_shared<TSlot>();
    Post.Post([S, slot, Question] {
        {
            std::lock_guard l(S->M);
            if (S->Terminate) return;
        }
        T value = Question();
        std::lock_guard l(S->M);
        slot->Value = value;
        slot->Done = true;
        S->Cv.notify_all();
    });
    std::unique_lock l(S->M);
    S->Cv.wait(l, [&] { return slot->Done || S->Terminate; });
    return slot->Done ? slot->Value : Fallback;
}

}  // namespace RemoteHandOver
