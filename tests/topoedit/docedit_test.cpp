// The editing commands as the document runs them, without a widget: Add and Paste put devices on
// empty ports, Remove and Add enable the port again in the parent's setting, a device takes its
// name and icon, a save puts the temporary modes back; each tells once and marks the topology
// modified only when it changed it, and what it refuses it leaves as it was.
#include "session/productkind.h"
#include "topology/core/handbuilt.h"
#include "topology/core/topologydoc.h"
#include "topology/core/topologyedit.h"
#include "topology/core/topologyfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace orv;

namespace {

// The u16 port masks of a node's setting (service bytes 12, 14 and 16: video, audio, RS-232)
// and the first local-port byte (service byte 20).
uint16_t Mask(const CTuningNode* node, int which) {
    const uint8_t* s = node->m_pService->bSetting;
    return static_cast<uint16_t>(s[10 + 2 * which] | s[11 + 2 * which] << 8);
}

// The alias as a string of its units up to the first zero.
std::u16string AliasOf(const CTuningNode* node) {
    const char16_t* a = node->m_pService->szAlias;
    size_t n = 0;
    while (n < static_cast<size_t>(kAliasUnits) && a[n])
        ++n;
    return {a, n};
}

// A hand-built Tx 4-Port root with a repeater on port 0 and a 300M receiver (with its display)
// on port 1, ports 2 and 3 and the expansion port empty; saved, and the watchers counted.
class DocEdit : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetManual(true);
        doc.Install(BuildNewTopology(kKindTx4Port));
        ASSERT_GE(doc.AddDevice(Root()->Child(0), kKindRepeater), 0);
        ASSERT_GE(doc.AddDevice(Root()->Child(1), kKindRx300M), 0);
        doc.Saved();
        watch = doc.Watch([this] { ++told; });
    }
    void TearDown() override { doc.Unwatch(watch); }

public:
    CTuningNode* Root() const { return doc.Root(); }
    CTuningNode* Repeater() const { return Root()->Child(0); }
    CTuningNode* Receiver() const { return Root()->Child(1); }
    // Disables port 2 in the root's video, audio and RS-232 masks and port 0 of the local
    // ports, as a page may, and saves.
    void DisablePorts() {
        uint8_t* s = Root()->m_pService->bSetting;
        for (int which = 0; which < 3; ++which)
            s[10 + 2 * which] &= static_cast<uint8_t>(~(1u << 2));
        s[18] &= static_cast<uint8_t>(~0x07u);
        doc.Saved();
        told = 0;
    }

protected:
    CTopologyDoc doc;
    int told = 0;
    int watch = 0;
};

TEST_F(DocEdit, AddMakesTheDeviceWithItsPortsAndEnablesItsPort) {
    DisablePorts();
    CTuningNode* port = Root()->Child(2);
    const int code = doc.AddDevice(port, kKindRepeater);
    EXPECT_GE(code, 0);
    EXPECT_EQ(told, 1) << "once, when the node work is over";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(port->m_bKXRDeviceType, kKindRepeater);
    EXPECT_EQ(port->m_NodeDescX.Prod_Type, 14);
    ASSERT_NE(port->Child(0), nullptr) << "a repeater's port";
    EXPECT_TRUE(IsEmptyPortType(port->Child(0)->m_NodeDescX.Prod_Type));
    ASSERT_NE(port->Child(kExpansionSlot), nullptr) << "and its expansion port";
    for (int which = 0; which < 3; ++which)
        EXPECT_EQ(Mask(Root(), which) & (1u << 2), 1u << 2) << which;

    // On the expansion port, the parent's first local port.
    CTuningNode* expansion = Root()->Child(kExpansionSlot);
    EXPECT_GE(doc.AddDevice(expansion, kKindTx8Port), 0);
    EXPECT_EQ(Root()->m_pService->bSetting[18] & 0x07, 0x07);
    EXPECT_EQ(expansion->m_bKXRDeviceType, kKindTx8Port);
    EXPECT_EQ(told, 2);
}

TEST_F(DocEdit, AddFreesWhatAnEmptyPortCarried) {
    // A file written elsewhere may hang nodes on an empty port.
    CTuningNode* port = Root()->Child(3);
    ASSERT_NE(port->SetChild(0, Create()), nullptr);
    const uint32_t before = TNodeCount();
    ASSERT_GE(doc.AddDevice(port, kKindRx300M), 0);
    ASSERT_NE(port->Child(0), nullptr);
    EXPECT_EQ(port->Child(0)->m_NodeDescX.Prod_Type, 17) << "the receiver's display, new";
    EXPECT_EQ(TNodeCount(), before) << "the node it carried went, the display came";
}

// What Add refuses changes nothing: no node, no mask, no watcher, no modified mark.
struct AddRefusal {
    const char* name;
    std::function<CTuningNode*(DocEdit&)> node;
    int kind;
    bool manual;
    int rule;
};

class AddRefused : public DocEdit, public ::testing::WithParamInterface<AddRefusal> {};

TEST_P(AddRefused, LeavesTheTopologyAsItWas) {
    const AddRefusal& c = GetParam();
    DisablePorts();
    doc.SetManual(c.manual);
    told = 0;
    CTuningNode* node = c.node(*this);
    const std::vector<uint8_t> before = EncodeHandBuiltTopology(Root(), {});
    EXPECT_EQ(doc.AddDevice(node, c.kind), c.rule);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Mask(Root(), 0) & (1u << 2), 0u) << "the port stays disabled";
    EXPECT_EQ(EncodeHandBuiltTopology(Root(), {}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddRefused,
    ::testing::Values(AddRefusal{"ATransmitterOnATxPort",
                                 [](DocEdit& t) { return t.Root()->Child(2); }, kKindTx4Port, true,
                                 -kRowNoTxPortDevice},
                      AddRefusal{"AReceiverOnTheRootLayer",
                                 [](DocEdit& t) { return t.Root()->Child(kExpansionSlot); },
                                 kKindRx300M, true, -kRowNoExpansionPortDevice},
                      AddRefusal{"ADevice", [](DocEdit& t) { return t.Repeater(); }, kKindRx300M,
                                 true, -kRowNodeNotEmpty},
                      AddRefusal{"NoNode", [](DocEdit&) { return nullptr; }, kKindRx300M, true,
                                 -kRowNodeNotEmpty},
                      AddRefusal{"ADetectedTopology", [](DocEdit& t) { return t.Root()->Child(2); },
                                 kKindRx300M, false, -kRowNodeNotEmpty}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocEdit, PasteCopiesTheBranchAndForgetsTheCopy) {
    const char16_t name[kAliasUnits] = u"Hall";
    doc.SetDeviceAlias(Receiver(), 5, name);
    doc.SetCopiedNode(Receiver());
    doc.Saved();
    told = 0;
    CTuningNode* port = Root()->Child(3);
    EXPECT_EQ(doc.PasteDevice(port), 0);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.CopiedNode(), nullptr) << "a copy is pasted at most once";
    EXPECT_EQ(port->m_bKXRDeviceType, kKindRx300M);
    EXPECT_EQ(port->m_pService->bIcon, 5);
    EXPECT_EQ(AliasOf(port), u"Hall");
    ASSERT_NE(port->Child(0), nullptr);
    EXPECT_EQ(port->Child(0)->m_NodeDescX.Prod_Type, 17);
    // Nothing copied: nothing to paste, nothing told.
    told = 0;
    EXPECT_EQ(doc.PasteDevice(Root()->Child(2)), -kRowNodeNotEmpty);
    EXPECT_EQ(told, 0);
}

// A paste refused forgets the copy too, and changes nothing else.
struct PasteRefusal {
    const char* name;
    std::function<CTuningNode*(DocEdit&)> copied;
    std::function<CTuningNode*(DocEdit&)> target;
    int rule;
};

class PasteRefused : public DocEdit, public ::testing::WithParamInterface<PasteRefusal> {};

TEST_P(PasteRefused, ForgetsTheCopyAndLeavesTheTopology) {
    const PasteRefusal& c = GetParam();
    doc.SetCopiedNode(c.copied(*this));
    doc.Saved();
    told = 0;
    const std::vector<uint8_t> before = EncodeHandBuiltTopology(Root(), {});
    EXPECT_EQ(doc.PasteDevice(c.target(*this)), c.rule);
    EXPECT_EQ(doc.CopiedNode(), nullptr);
    EXPECT_EQ(told, 1) << "the copy went";
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(EncodeHandBuiltTopology(Root(), {}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteRefused,
    ::testing::Values(PasteRefusal{"OntoADevice", [](DocEdit& t) { return t.Receiver(); },
                                   [](DocEdit& t) { return t.Repeater(); }, -kRowNodeNotEmpty},
                      PasteRefusal{"IntoItsOwnBranch", [](DocEdit& t) { return t.Repeater(); },
                                   [](DocEdit& t) { return t.Repeater()->Child(0); },
                                   -kRowSubBranch},
                      PasteRefusal{"AReceiverOntoTheRootLayer",
                                   [](DocEdit& t) { return t.Receiver(); },
                                   [](DocEdit& t) { return t.Root()->Child(kExpansionSlot); },
                                   -kRowNoExpansionPortDevice}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocEdit, RemoveLeavesAnEmptyPortEnabledInItsParent) {
    DisablePorts();
    CTuningNode* port = Root()->Child(2);
    ASSERT_GE(doc.AddDevice(port, kKindRx300M), 0);
    DisablePorts();
    EXPECT_EQ(doc.RemoveDevice(port), CTopologyDoc::Removed::Device);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(IsEmptyPortType(port->m_NodeDescX.Prod_Type));
    for (int which = 0; which < 3; ++which)
        EXPECT_EQ(Mask(Root(), which) & (1u << 2), 1u << 2) << which;
}

TEST_F(DocEdit, ADeviceTakesItsNameAndIcon) {
    char16_t name[kAliasUnits] = u"Stage";
    doc.SetDeviceAlias(Repeater(), 7, name);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Repeater()->m_pService->bIcon, 7);
    EXPECT_EQ(AliasOf(Repeater()), u"Stage");
    // The same name and icon again leave the file as it was.
    doc.Saved();
    told = 0;
    doc.SetDeviceAlias(Repeater(), 7, name);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.IsModified());
    // A group member's item names its device: the member shows the new name too.
    ASSERT_EQ(doc.JoinGroup(Repeater(), 3), kJoinDone);
    name[0] = u'T';
    doc.SetDeviceAlias(Repeater(), 0, name);
    const CGroupNode* head = doc.Groups().GroupHead(3);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(GNodeText(*head->m_pNext, false), "Repeater [Ttage]");
    // A node without a service block has no name to take.
    auto bare = Create();
    doc.Saved();
    told = 0;
    doc.SetDeviceAlias(bare.get(), 1, name);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocEdit, ASaveBringsTheTemporaryModesBackInTheNodes) {
    Repeater()->m_pService->bSetting[0] = 0x24;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(doc.EncodeFile(&bytes));
    EXPECT_EQ(Repeater()->m_pService->bSetting[0], 0xFF) << "the node holds what the file does";
    EXPECT_EQ(told, 1);
    EXPECT_EQ(bytes, EncodeHandBuiltTopology(Root(), GroupHeadsOf(doc.Groups())));
    // Nothing to bring back: nothing told.
    ASSERT_TRUE(doc.EncodeFile(&bytes));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(doc.IsModified()) << "the encoding is no edit";
    // A detected topology without root has nothing to save.
    CTopologyDoc detected;
    EXPECT_FALSE(detected.EncodeFile(&bytes));
}

// A detected node names no slot of its own (its port byte is 0 wherever it hangs): freeing it
// empties the slot that holds it.
TEST(FreeNode, EmptiesTheSlotThatHoldsTheNode) {
    CTopologyDoc doc;
    auto root = Create();
    root->m_NodeDescX.bTotal_Sink_Ports = 4;
    CTuningNode* first = root->SetChild(0, Create());
    CTuningNode* third = root->SetChild(3, Create());
    ASSERT_EQ(third->m_bParentPort, 0);
    CTuningNode* top = root.get();
    doc.Install(std::move(root));
    doc.FreeNode(third);
    EXPECT_EQ(top->Child(3), nullptr);
    EXPECT_EQ(top->Child(0), first);
}

} // namespace
