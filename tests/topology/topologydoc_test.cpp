// The topology document's rules without a widget: what Remove Device leaves selected and
// forgets, when the topology counts as modified, what the first Save after Create New or Detect
// does, and who is told of a change.
#include "session/productkind.h"
#include "topology/core/handbuilt.h"
#include "topology/core/topologydoc.h"
#include "topology/core/topologyedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace orv;

namespace {

using Removed = CTopologyDoc::Removed;

// A hand-built chain: root Tx 4-Port {00}, a repeater on port 0, a 300M receiver (with its
// display) on port 1, ports 2 and 3 empty.
class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_bManualTopology = 1;
        doc.Install(BuildNewTopology(0));
        ASSERT_NE(Root(), nullptr);
        Add(Root()->Child(0), kKindRepeater);
        Add(Root()->Child(1), 4);
        ASSERT_NE(Receiver(), nullptr);
        ASSERT_NE(Display(), nullptr);
    }
    static void Add(CTuningNode* node, int kind) {
        const int code = CheckAddRule(node, kind);
        ASSERT_GE(code, 0) << kind;
        FillAddedDevice(node, kind, code, {});
    }
    CTuningNode* Root() const { return doc.m_pRootTNode.get(); }
    CTuningNode* Repeater() const { return Root() ? Root()->Child(0) : nullptr; }
    CTuningNode* Receiver() const { return Root() ? Root()->Child(1) : nullptr; }
    CTuningNode* Display() const { return Receiver() ? Receiver()->Child(0) : nullptr; }
    // Remove Device as nothing shows the topology: the branches are freed by the document.
    Removed Remove(CTuningNode* node) {
        return doc.RemoveDevice(node, [this](CTuningNode* branch) { doc.FreeBranch(branch); });
    }

    CTopologyDoc doc;
};

enum Pick { None, Root, Repeater, Receiver, Display };

struct RemoveCase {
    const char* name;
    bool manual;
    Pick removed;
    Pick selected; // before the command; the copy and alias nodes are the same node
    Removed outcome;
    Pick selectedAfter; // the node that stays selected (None: nothing)
    bool rootStays;
};

class RemoveRule : public Chain, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveRule, LeavesTheSelectionOnWhatIsLeftAndForgetsWhatWent) {
    const RemoveCase& c = GetParam();
    doc.m_bManualTopology = c.manual ? 1 : 0;
    // The nodes as they were, by Pick.
    CTuningNode* const node[] = {nullptr, Root(), Repeater(), Receiver(), Display()};
    CTuningNode* selected = node[c.selected];
    doc.Select(selected);
    doc.m_pCopiedNode = selected;
    doc.m_pAliasNode = selected;
    doc.m_bTopologyModified = 0;

    EXPECT_EQ(Remove(node[c.removed]), c.outcome);

    CTuningNode* after = node[c.selectedAfter];
    EXPECT_EQ(doc.m_pThisPictureNode, after);
    // A pointer into what went is dropped; one to what stays is kept.
    EXPECT_EQ(doc.m_pCopiedNode, after);
    EXPECT_EQ(doc.m_pAliasNode, after);
    EXPECT_EQ(doc.m_pRootTNode != nullptr, c.rootStays);
    EXPECT_EQ(doc.m_bTopologyModified, 1) << "the command was given";
    if (c.outcome == Removed::Device) {
        CTuningNode* port = node[c.removed];
        EXPECT_TRUE(IsEmptyPortType(port->m_NodeDescX.Prod_Type));
        EXPECT_EQ(port->Child(0), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveRule,
    ::testing::Values(RemoveCase{"TheSelectedDeviceLeavesItsPortSelected", true, Receiver, Receiver,
                                 Removed::Device, Receiver, true},
                      RemoveCase{"ASelectionInsideTheBranchIsDropped", true, Receiver, Display,
                                 Removed::Device, None, true},
                      RemoveCase{"ASelectionElsewhereStays", true, Receiver, Repeater,
                                 Removed::Device, Repeater, true},
                      RemoveCase{"TheRootTakesEverythingAndTheSelection", true, Root, Repeater,
                                 Removed::Root, None, false},
                      RemoveCase{"AReceiversDisplayGoesOnlyWithItsReceiver", true, Display, Display,
                                 Removed::Nothing, Display, true},
                      RemoveCase{"ADetectedTopologyIsNotEdited", false, Receiver, Receiver,
                                 Removed::Nothing, Receiver, true},
                      RemoveCase{"NoNodeNothing", true, None, Repeater, Removed::Nothing, Repeater,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chain, RemovingTheRootFreesEveryNode) {
    const uint32_t before = TNodeCount();
    ASSERT_GT(before, 0u);
    CTuningNode* root = Root();
    EXPECT_EQ(Remove(root), Removed::Root);
    EXPECT_EQ(doc.m_pRootTNode, nullptr);
    EXPECT_LT(TNodeCount(), before);
    // A second Remove finds nothing to remove.
    EXPECT_EQ(Remove(nullptr), Removed::Nothing);
}

// The modified flag after each step, starting from a saved topology.
struct ModifiedCase {
    const char* name;
    std::function<void(Chain&, CTopologyDoc&)> step;
    int modified;
};

class ModifiedFlag : public Chain, public ::testing::WithParamInterface<ModifiedCase> {};

TEST_P(ModifiedFlag, FollowsEditsAndSaves) {
    doc.Saved();
    ASSERT_EQ(doc.m_bTopologyModified, 0);
    GetParam().step(*this, doc);
    EXPECT_EQ(doc.m_bTopologyModified, GetParam().modified);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ModifiedFlag,
    ::testing::Values(
        ModifiedCase{"AnEdit", [](Chain&, CTopologyDoc& d) { d.SetModified(); }, 1},
        ModifiedCase{"AnEditThenASave",
                     [](Chain&, CTopologyDoc& d) {
                         d.SetModified();
                         d.Saved();
                     },
                     0},
        ModifiedCase{"ARemove",
                     [](Chain&, CTopologyDoc& d) {
                         d.RemoveDevice(d.m_pRootTNode->Child(1),
                                        [&d](CTuningNode* b) { d.FreeBranch(b); });
                     },
                     1},
        ModifiedCase{"ARefusedRemove",
                     [](Chain&, CTopologyDoc& d) {
                         d.RemoveDevice(d.m_pRootTNode->Child(1)->Child(0),
                                        [&d](CTuningNode* b) { d.FreeBranch(b); });
                     },
                     1},
        ModifiedCase{"ASelection",
                     [](Chain&, CTopologyDoc& d) { d.Select(d.m_pRootTNode->Child(0)); }, 0},
        ModifiedCase{"ASwitchOfMode", [](Chain&, CTopologyDoc& d) { d.SetManual(false); }, 0},
        ModifiedCase{"CreateNewOrDetectBeforeItsTreeIsBuilt",
                     [](Chain&, CTopologyDoc& d) { d.StartMade(true); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether Save writes to the current file after what happened last.
struct SaveCase {
    const char* name;
    std::function<void(CTopologyDoc&)> step;
    bool saveWritesCurrentFile;
    int manual;
};

class FirstSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(FirstSave, AsksForANameForATopologyMadeHere) {
    CTopologyDoc doc;
    doc.m_bManualTopology = 1;
    doc.m_tpgOrigin = TpgOrigin::File; // the current file was open
    GetParam().step(doc);
    EXPECT_EQ(SaveWritesCurrentFile(doc.m_tpgOrigin), GetParam().saveWritesCurrentFile);
    EXPECT_EQ(doc.m_bManualTopology, GetParam().manual);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FirstSave,
    ::testing::Values(SaveCase{"CreateNew", [](CTopologyDoc& d) { d.StartMade(true); }, false, 1},
                      SaveCase{"Detect", [](CTopologyDoc& d) { d.StartMade(false); }, false, 0},
                      SaveCase{"CreateNewThenSaveAs",
                               [](CTopologyDoc& d) {
                                   d.StartMade(true);
                                   d.Saved();
                               },
                               true, 1},
                      SaveCase{"AnEditOfTheFilesTopology", [](CTopologyDoc& d) { d.SetModified(); },
                               true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopologyDocWatchers, AreToldOfEachChangeUntilTheyStop) {
    CTopologyDoc doc;
    int a = 0, b = 0;
    const int ida = doc.Watch([&a] { ++a; });
    int idb = 0;
    // A watcher that stops watching while it is told.
    idb = doc.Watch([&] {
        ++b;
        doc.Unwatch(idb);
    });
    doc.SetModified();
    doc.Select(nullptr);
    doc.SetManual(true);
    doc.Saved();
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 1);
    doc.Unwatch(ida);
    doc.SetModified();
    EXPECT_EQ(a, 4);
}

} // namespace
