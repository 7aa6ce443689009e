/*
 * Routes functions to the installed dispatcher, or runs them on the caller when there is none. The
 * pointer is not owned, so it must be cleared before its dispatcher goes.
 */
#include "platform/uidispatch.h"

#include <atomic>
#include <future>
#include <memory>

namespace orv {

namespace {
std::atomic<UiDispatcher*> g_dispatcher{nullptr};
}

void SetUiDispatcher(UiDispatcher* dispatcher) {
    g_dispatcher.store(dispatcher, std::memory_order_release);
}

UiDispatcher* GetUiDispatcher() {
    return g_dispatcher.load(std::memory_order_acquire);
}

void RunOnUiThread(std::function<void()> fn) {
    UiDispatcher* d = GetUiDispatcher();
    if (!d || d->IsUiThread())
        fn();
    else
        d->Post(std::move(fn));
}

void PostToUiThread(std::function<void()> fn) {
    UiDispatcher* d = GetUiDispatcher();
    if (!d)
        fn();
    else
        d->Post(std::move(fn));
}

void RunOnUiThreadAndWait(const std::function<void()>& fn) {
    UiDispatcher* d = GetUiDispatcher();
    if (!d || d->IsUiThread()) {
        fn();
        return;
    }
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> over = ran->get_future();
    // fn can go by reference because this frame waits for it. The promise is shared: the waiter
    // may wake and return while set_value is still finishing.
    d->Post([&fn, ran] {
        fn();
        ran->set_value();
    });
    over.wait();
}

bool IsUiThread() {
    UiDispatcher* d = GetUiDispatcher();
    return !d || d->IsUiThread();
}

} // namespace orv
