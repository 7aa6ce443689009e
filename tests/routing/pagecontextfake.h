#pragma once
// A page context for the routing pages and dialogs outside the main window: a session, a
// selected node, the link opened with the test's settings, the real busy flags.
#include "link/conlink.h"
#include "session/busyflags.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "topology/core/node.h"

#include <memory>
#include <string>

namespace orvtest {

class FakePageContext : public orv::IPageContext {
public:
    orv::CDeviceSession& Session() override { return session; }
    orv::CTuningNode* PageNode() override { return node; }
    bool ManualTopology() const override { return false; }
    void SetTopologyModified() override {}
    int ScaleByDpi(int v) const override { return v * scale / 1000; }
    int OpenLink() override {
        ++opens;
        return orv::ConOpen(link) == 1 ? 1 : 0;
    }
    bool Busy() const override { return orv::AnyWorkerBusy(); }
    bool StartJob(const char*, std::atomic<int>*, orv::JobBody, orv::JobEndHandler) override {
        return false;
    }
    orv::JobRunner& Jobs() override { return jobs; }
    void EnableSheet(bool) override {}
    void SetStatusText(const std::string&) override {}
    bool ApplyAllDevices(orv::CTuningNode*, uint8_t, int) override { return false; }

    orv::CDeviceSession session;
    orv::CTuningNode* node = nullptr;
    orv::LinkSettings link;
    int scale = 1000;
    int opens = 0;
    orv::JobRunner jobs;
};

} // namespace orvtest
