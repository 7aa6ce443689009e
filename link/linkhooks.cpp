#include "link/linkhooks.h"

#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/uidispatch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orv {

namespace {
LinkHooks& Hooks() {
    static LinkHooks hooks;
    return hooks;
}

std::function<void()>& WaitHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& WaitEndHook() {
    static std::function<void()> hook;
    return hook;
}

constexpr uint32_t kWaitSliceMs = 20;
constexpr auto kKeepUiAliveAfter = std::chrono::milliseconds(100);
thread_local bool t_inWaitHook = false;
// The thread runs a link call for the UI thread: its own waits never run the hook.
thread_local bool t_offUiCall = false;
} // namespace

void SetLinkHooks(LinkHooks hooks) {
    Hooks() = std::move(hooks);
}

bool LinkIsManualTopology() {
    const LinkHooks& h = Hooks();
    return h.isManualTopology && h.isManualTopology();
}

LinkSettings LinkStoredSettings(const LinkSettings& fallback) {
    const LinkHooks& h = Hooks();
    return h.storedSettings ? h.storedSettings() : fallback;
}

void LinkShowIcon(bool busy) {
    const LinkHooks& h = Hooks();
    if (h.showLinkIcon)
        h.showLinkIcon(busy);
}

void LinkStateChanged() {
    const LinkHooks& h = Hooks();
    if (h.linkStateChanged)
        h.linkStateChanged();
}

void SetLinkWaitHook(std::function<void()> hook) {
    WaitHook() = std::move(hook);
}

void SetLinkWaitEndHook(std::function<void()> hook) {
    WaitEndHook() = std::move(hook);
}

LinkWait::LinkWait()
    : m_bKeepUiAlive(!t_offUiCall && IsUiThread() && !t_inWaitHook && WaitHook()),
      m_start(std::chrono::steady_clock::now()) {}

LinkWait::~LinkWait() {
    if (m_bRanHook && WaitEndHook())
        WaitEndHook()();
}

uint32_t LinkWait::Slice(uint32_t ms) const {
    return m_bKeepUiAlive ? std::min(ms, kWaitSliceMs) : ms;
}

void LinkWait::Tick() {
    if (!m_bKeepUiAlive || std::chrono::steady_clock::now() - m_start < kKeepUiAliveAfter)
        return;
    m_bRanHook = true;
    t_inWaitHook = true;
    WaitHook()();
    t_inWaitHook = false;
}

void LinkSleepMs(uint32_t ms) {
    LinkWait wait;
    // What the clock says has passed counts, not the slices asked for: each sleep may last
    // longer than asked on a loaded machine, and the hook takes time of its own.
    const uint32_t start = TickMs();
    for (uint32_t passed = TickMs() - start; passed < ms; passed = TickMs() - start) {
        SleepMs(wait.Slice(ms - passed));
        wait.Tick();
    }
}

bool LinkCallRefused() {
    return t_inWaitHook;
}

bool LinkCallGoesOffUi() {
    // Without a dispatcher every thread counts as the UI thread: there is no other to wait on.
    return !t_offUiCall && !t_inWaitHook && GetUiDispatcher() && IsUiThread() && WaitHook();
}

void RunLinkCallOffUi(const std::function<void()>& call) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread caller([&] {
        t_offUiCall = true;
        const PromptsOnUiThread boxes;
        call();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
    });
    // The UI thread waits as in any wait of the link: after a moment the hook keeps the window
    // going, and a link call the window makes meanwhile is refused.
    LinkWait wait;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(wait.Slice(1000)),
                               [&] { return done; }))
                break;
        }
        wait.Tick();
    }
    caller.join();
}

} // namespace orv
