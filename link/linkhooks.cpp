#include "link/linkhooks.h"

#include "platform/clock.h"
#include "platform/uidispatch.h"

#include <algorithm>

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

constexpr uint32_t kWaitSliceMs = 20;
constexpr auto kKeepUiAliveAfter = std::chrono::milliseconds(100);
thread_local bool t_inWaitHook = false;
} // namespace

void SetLinkHooks(LinkHooks hooks) {
    Hooks() = std::move(hooks);
}

bool LinkIsManualTopology() {
    const LinkHooks& h = Hooks();
    return h.isManualTopology && h.isManualTopology();
}

void LinkShowIcon(bool busy) {
    const LinkHooks& h = Hooks();
    if (h.showLinkIcon)
        h.showLinkIcon(busy);
}

void SetLinkWaitHook(std::function<void()> hook) {
    WaitHook() = std::move(hook);
}

LinkWait::LinkWait()
    : m_bKeepUiAlive(IsUiThread() && !t_inWaitHook && WaitHook()),
      m_start(std::chrono::steady_clock::now()) {}

uint32_t LinkWait::Slice(uint32_t ms) const {
    return m_bKeepUiAlive ? std::min(ms, kWaitSliceMs) : ms;
}

void LinkWait::Tick() {
    if (!m_bKeepUiAlive || std::chrono::steady_clock::now() - m_start < kKeepUiAliveAfter)
        return;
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

} // namespace orv
