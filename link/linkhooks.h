#pragma once
// What the link layers need from the layers above them, installed by the shell at start. No
// link file includes a UI header; without hooks the link works headless.
#include <chrono>
#include <cstdint>
#include <functional>

namespace orv {

struct LinkHooks {
    // The open topology is hand-built: its nodes speak the text protocol only.
    std::function<bool()> isManualTopology;
    // Shows the status-bar link icon busy (true) or idle (false); may be called from any thread.
    std::function<void(bool busy)> showLinkIcon;
};

// Install before any thread uses the link.
void SetLinkHooks(LinkHooks hooks);
bool LinkIsManualTopology();
void LinkShowIcon(bool busy);

// Runs now and then on the UI thread while a call made there has waited a while for the device,
// so that the window keeps painting. It must not use the link: a link call made while it runs is
// refused. Installed like the hooks above; nullptr removes it.
void SetLinkWaitHook(std::function<void()> hook);

// A wait of the link. On the UI thread, with the hook installed, it is cut into short slices
// and, once it has lasted 100 ms of real time, runs the hook after each; anywhere else it waits
// whole. A command that is answered at once never runs the hook.
class LinkWait {
public:
    LinkWait();
    // The part of ms to wait before the next Tick.
    uint32_t Slice(uint32_t ms) const;
    void Tick();

private:
    bool m_bKeepUiAlive;
    std::chrono::steady_clock::time_point m_start;
};
// SleepMs as such a wait: it ends once the installed clock shows ms passed, however long its
// slices and the hook took.
void LinkSleepMs(uint32_t ms);

// True while the hook runs: a link call made now would cut into the exchange that waits.
bool LinkCallRefused();

} // namespace orv
