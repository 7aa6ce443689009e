#pragma once
// Runs a function on the UI thread from any thread. Worker threads never touch a widget: what a
// worker shows (progress, tree items, boxes, enabling) is posted through RunOnUiThread.
#include <functional>

namespace orv {

class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    // Queues fn to run on the UI thread; never waits for it.
    virtual void Post(std::function<void()> fn) = 0;
    virtual bool IsUiThread() const = 0;
};

// Without an installed dispatcher (tools, Qt-free tests) functions run at once on the caller.
void SetUiDispatcher(UiDispatcher* dispatcher);
UiDispatcher* GetUiDispatcher();

// Runs fn on the UI thread: at once when called there, queued otherwise.
void RunOnUiThread(std::function<void()> fn);
// Always queues (even from the UI thread), so fn runs after the current handler returns.
void PostToUiThread(std::function<void()> fn);
bool IsUiThread();
// Runs fn on the UI thread and returns once it has run: at once when called there. Only for a
// thread the UI thread is known to wait for while it runs posted calls (a link call made for
// it); anywhere else it could wait for ever.
void RunOnUiThreadAndWait(const std::function<void()>& fn);

} // namespace orv
