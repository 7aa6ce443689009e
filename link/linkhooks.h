#pragma once
// What the link layers need from the layers above them, installed by the shell at start. No
// link file includes a UI header; without hooks the link works headless.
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

} // namespace orv
