#include "link/linkhooks.h"

namespace orv {

namespace {
LinkHooks& Hooks() {
    static LinkHooks hooks;
    return hooks;
}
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

} // namespace orv
