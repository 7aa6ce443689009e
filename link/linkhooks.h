#pragma once
// What the link layers need from the layers above them, installed by the shell at start. No
// link file includes a UI header; without hooks the link works headless.
#include "link/transport.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace orv {

struct LinkHooks {
    // The open topology is hand-built: its nodes speak the text protocol only.
    std::function<bool()> isManualTopology;
    // Shows the status-bar link icon busy (true) or idle (false); may be called from any thread.
    std::function<void(bool busy)> showLinkIcon;
    // The link went down or came back by itself (a dropped connection the reader gave up on, a
    // line that hung up, a link opened again): what shows the link's state reads it anew. May be
    // called from any thread.
    std::function<void()> linkStateChanged;
    // The link settings stored now (the user may have changed them since the link was opened):
    // a link that went down is opened again with these. Read on the thread that opens it, while
    // nothing changes them (the settings' dialog waits for device calls and jobs).
    std::function<LinkSettings()> storedSettings;
};

// Install before any thread uses the link.
void SetLinkHooks(LinkHooks hooks);
bool LinkIsManualTopology();
// The stored link settings, or fallback without the hook.
LinkSettings LinkStoredSettings(const LinkSettings& fallback);
void LinkShowIcon(bool busy);
void LinkStateChanged();

// Runs now and then on the UI thread while a call made there has waited a while for the device,
// so that the window keeps painting. It must not use the link: a link call made while it runs is
// refused. Installed like the hooks above; nullptr removes it.
void SetLinkWaitHook(std::function<void()> hook);
// Runs on the UI thread when a wait that ran the hook is over (the device answered, or its time
// ran out). Installed like the hook.
void SetLinkWaitEndHook(std::function<void()> hook);

// A wait of the link. On the UI thread, with the hook installed, it is cut into short slices
// and, once it has lasted 100 ms of real time, runs the hook after each; anywhere else it waits
// whole. A command that is answered at once never runs the hook.
class LinkWait {
public:
    LinkWait();
    ~LinkWait();
    LinkWait(const LinkWait&) = delete;
    LinkWait& operator=(const LinkWait&) = delete;
    // The part of ms to wait before the next Tick.
    uint32_t Slice(uint32_t ms) const;
    void Tick();

private:
    bool m_bKeepUiAlive;
    bool m_bRanHook = false;
    std::chrono::steady_clock::time_point m_start;
};
// SleepMs as such a wait: it ends once the installed clock shows ms passed, however long its
// slices and the hook took.
void LinkSleepMs(uint32_t ms);

// True while the hook runs: a link call made now would cut into the exchange that waits.
bool LinkCallRefused();

// A link call made on the UI thread (an exchange with the device, an open or a close) runs on a
// thread of its own, and the UI thread waits for it as for any wait of the link: the hook keeps
// the window going, however long the device takes. True when the call being made is to go
// there: on the UI thread, with the hook installed, not from inside the hook.
bool LinkCallGoesOffUi();
// Runs call on a thread of its own and waits for it (LinkWait). The thread's boxes are shown on
// the UI thread and waited for, as the UI thread's own would be.
void RunLinkCallOffUi(const std::function<void()>& call);
template <class Call> auto RunOffUi(Call&& call) -> decltype(call()) {
    decltype(call()) result{};
    RunLinkCallOffUi([&] { result = call(); });
    return result;
}

} // namespace orv
