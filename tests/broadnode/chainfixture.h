#pragma once
// Hand-built chains for the broadcast-chain tests, and a page context that stands in for the
// main view: the selected node, the hand-built flag, the link opened with the test's settings,
// the real busy flags, and a record of the apply-to-all runs asked for.
#include "link/conlink.h"
#include "session/busyflags.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "topology/core/handbuilt.h"
#include "topology/core/node.h"
#include "topology/core/nodetable.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvtest {

// Node codes of the devices a hand-built chain can hold.
inline constexpr uint16_t kRx300 = orv::kCodeTxPort + 0;
inline constexpr uint16_t kRx200 = orv::kCodeTxPort + 1;
inline constexpr uint16_t kRx100 = orv::kCodeTxPort + 2;
inline constexpr uint16_t kRepeater = orv::kCodeTxPort + 0x1000;
inline constexpr uint16_t kExpTx4 = orv::kCodeExpansionPort + 0x1000;
inline constexpr uint16_t kExpTx8 = orv::kCodeExpansionPort + 0x1001;
inline constexpr uint16_t kExpTx16 = orv::kCodeExpansionPort + 0x1002;

// Puts the device of code on parent's slot (0..15, 16 the expansion port) in place of what
// was there, with its own empty ports.
inline orv::CTuningNode* PlaceDevice(orv::CTuningNode* parent, int slot, uint16_t code) {
    orv::CTuningNode* child = parent->SetChild(slot, orv::Create());
    orv::SetChildAddress(parent, static_cast<uint8_t>(slot));
    orv::BuildNodeFromTreeBuff(child, code, static_cast<uint8_t>(slot), nullptr);
    return child;
}

// A display in place of what was on parent's slot.
inline orv::CTuningNode* PlaceDisplay(orv::CTuningNode* parent, int slot) {
    parent->SetChild(slot, nullptr);
    orv::AddPassiveNode(parent, slot,
                        slot == orv::kExpansionSlot ? orv::kPassiveDisplayOnExpansion
                                                    : orv::kPassiveDisplayOnTxPort);
    return parent->Child(slot);
}

class ChainPageContext : public orv::IPageContext {
public:
    orv::CDeviceSession& Session() override { return session; }
    orv::CTuningNode* PageNode() override { return node; }
    bool ManualTopology() const override { return manual; }
    void SetTopologyModified() override { ++modified; }
    int ScaleByDpi(int v) const override { return v * scale / 1000; }
    int OpenLink() override {
        ++opens;
        if (openResult >= 0)
            return openResult;
        return orv::ConOpen(link) == 1 ? 1 : 0;
    }
    bool Busy() const override { return orv::AnyWorkerBusy(); }
    bool StartJob(const char* name, std::atomic<int>* busyFlag, orv::JobBody body,
                  orv::JobEndHandler onEnd) override {
        return jobs.Start(name, busyFlag, std::move(body), std::move(onEnd));
    }
    orv::JobRunner& Jobs() override { return jobs; }
    void EnableSheet(bool) override {}
    void SetStatusText(const std::string&) override {}
    bool ApplyAllDevices(orv::CTuningNode*, uint8_t mode, int value) override {
        applies.emplace_back(mode, value);
        return applyStarts;
    }

    orv::CDeviceSession session;
    orv::CTuningNode* node = nullptr;
    bool manual = true;
    orv::LinkSettings link;
    int scale = 1000;
    int opens = 0;
    int openResult = -1; // >= 0: what OpenLink answers without a link
    int modified = 0;
    bool applyStarts = true;
    std::vector<std::pair<int, int>> applies;
    orv::JobRunner jobs;
};

} // namespace orvtest
