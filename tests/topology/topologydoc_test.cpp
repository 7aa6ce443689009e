// The topology document's rules without a widget: what Remove Device leaves selected and
// forgets, when the topology counts as modified, what the first Save after Create New or Detect
// does, and who is told of a change.
#include "session/productkind.h"
#include "tests/support/adddevice.h"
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
    // Manual mode comes first because RemoveDevice refuses a detected topology. The new tree
    // already has a node for each empty port, which AddDevice turns into a device; the receiver
    // brings its display along in slot 0, so no third Add is needed.
    void SetUp() override {
        doc.SetManual(true);
        doc.Install(BuildNewTopology(0));
        ASSERT_NE(Root(), nullptr);
        Add(Root()->Child(0), kKindRepeater);
        Add(Root()->Child(1), 4);
        ASSERT_NE(Receiver(), nullptr);
        ASSERT_NE(Display(), nullptr);
    }
    // A failed ASSERT leaves just this helper and SetUp would go on, which is why SetUp checks the
    // receiver and the display again itself.
    static void Add(CTuningNode* node, int kind) {
        ASSERT_GE(orvtest::AddDevice(node, kind), 0) << kind;
    }

public:
    // The nodes by their place (the tables' steps name them too).
    CTuningNode* Root() const { return doc.Root(); }
    // Looks the place up anew at each call and gives null once the root is gone, so it can be used
    // after a removal. It names a port, whatever hangs there.
    CTuningNode* Repeater() const { return Root() ? Root()->Child(0) : nullptr; }
    CTuningNode* Receiver() const { return Root() ? Root()->Child(1) : nullptr; }
    CTuningNode* Display() const { return Receiver() ? Receiver()->Child(0) : nullptr; }

protected:
    Removed Remove(CTuningNode* node) { return doc.RemoveDevice(node); }

    // Owns the nodes, so the pointers the tests take from it end with a removal, a Clear or the
    // fixture.
    CTopologyDoc doc;
};

// Lets the tables name nodes before a tree exists. The order must match the node array in the
// RemoveRule test, which is indexed by these values; inside the fixture the member functions of
// the same names hide them.
enum Pick { None, Root, Repeater, Receiver, Display };

// One Remove command: the mode and selection before it, and what it must leave. Device means that
// a port was emptied, Root that the whole tree went, Nothing that the command was refused.
struct RemoveCase {
    const char* name;
    bool manual;
    Pick removed;
    Pick selected; // before the command; the copy and alias nodes are the same node
    Removed outcome;
    Pick selectedAfter; // the node that stays selected (None: nothing)
    bool rootStays;
};

// Chain is already a gtest fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class RemoveRule : public Chain, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveRule, LeavesTheSelectionOnWhatIsLeftAndForgetsWhatWent) {
    const RemoveCase& c = GetParam();
    // Changes the mode of the tree built in SetUp, so the detected case differs from the manual
    // ones in nothing else.
    doc.SetManual(c.manual);
    // The nodes as they were, by Pick.
    CTuningNode* const node[] = {nullptr, Root(), Repeater(), Receiver(), Display()};
    CTuningNode* selected = node[c.selected];
    doc.Select(selected);
    doc.SetCopiedNode(selected);
    doc.SetAliasNode(selected);
    // Clears the modified flag that the steps before may have set, so that the check below sees
    // the effect of Remove alone.
    doc.Saved();

    EXPECT_EQ(Remove(node[c.removed]), c.outcome);

    // In the rows where the node was freed this is null, so the checks compare with null and
    // follow no pointer into what went.
    CTuningNode* after = node[c.selectedAfter];
    EXPECT_EQ(doc.SelectedNode(), after);
    // A pointer into what went is dropped; one to what stays is kept.
    EXPECT_EQ(doc.CopiedNode(), after);
    EXPECT_EQ(doc.AliasNode(), after);
    EXPECT_EQ(doc.Root() != nullptr, c.rootStays);
    // Only what changes the file marks the topology modified.
    EXPECT_EQ(doc.IsModified(), c.outcome != Removed::Nothing);
    // The node of the removed device stays in the tree and becomes an empty port, so it can still
    // be read here. After Removed::Root it would be freed memory.
    if (c.outcome == Removed::Device) {
        CTuningNode* port = node[c.removed];
        EXPECT_TRUE(IsEmptyPortType(port->m_NodeDescX.Prod_Type));
        EXPECT_EQ(port->Child(0), nullptr);
    }
}

// Removing the receiver frees the display below it, so a selection on the display is dropped,
// while one on the receiver stays, as its node lives on as the port. The display is part of its
// receiver: removing it alone is refused and leaves the topology unmodified.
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
    // The counter covers the whole process, so it is compared with its own earlier value and not
    // with a fixed number.
    const uint32_t before = TNodeCount();
    ASSERT_GT(before, 0u);
    CTuningNode* root = Root();
    EXPECT_EQ(Remove(root), Removed::Root);
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_LT(TNodeCount(), before);
    // A second Remove finds nothing to remove.
    EXPECT_EQ(Remove(nullptr), Removed::Nothing);
}

// The modified flag after each step, starting from a saved topology.
struct ModifiedCase {
    const char* name;
    // The step gets the document as its own argument because the fixture's doc is protected and a
    // lambda in the table could not reach it.
    std::function<void(Chain&, CTopologyDoc&)> step;
    bool modified;
};

class ModifiedFlag : public Chain, public ::testing::WithParamInterface<ModifiedCase> {};

TEST_P(ModifiedFlag, FollowsEditsAndSaves) {
    // Building the chain may have set the flag, so the test starts from a save and makes sure of
    // it before the step.
    doc.Saved();
    ASSERT_FALSE(doc.IsModified());
    GetParam().step(*this, doc);
    EXPECT_EQ(doc.IsModified(), GetParam().modified);
}

// The refused remove aims at the receiver's display. Selection, mode and StartMade change the
// document and tell its watchers, but leave nothing new to write, so the flag stays down.
INSTANTIATE_TEST_SUITE_P(
    Steps, ModifiedFlag,
    ::testing::Values(
        ModifiedCase{"AnEdit", [](Chain&, CTopologyDoc& d) { d.SetModified(); }, true},
        ModifiedCase{"AnEditThenASave",
                     [](Chain&, CTopologyDoc& d) {
                         d.SetModified();
                         d.Saved();
                     },
                     false},
        ModifiedCase{"ARemove", [](Chain&, CTopologyDoc& d) { d.RemoveDevice(d.Root()->Child(1)); },
                     true},
        ModifiedCase{"ARefusedRemove",
                     [](Chain&, CTopologyDoc& d) { d.RemoveDevice(d.Root()->Child(1)->Child(0)); },
                     false},
        ModifiedCase{"ASelection", [](Chain&, CTopologyDoc& d) { d.Select(d.Root()->Child(0)); },
                     false},
        ModifiedCase{"ASwitchOfMode", [](Chain&, CTopologyDoc& d) { d.SetManual(false); }, false},
        ModifiedCase{"CreateNewOrDetectBeforeItsTreeIsBuilt",
                     [](Chain&, CTopologyDoc& d) { d.StartMade(true); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether Save writes to the current file after what happened last.
struct SaveCase {
    const char* name;
    std::function<void(CTopologyDoc&)> step;
    // Says whether Save may write to the file already open; false means that a name has to be
    // asked for first.
    bool saveWritesCurrentFile;
    bool manual;
};

class FirstSave : public ::testing::TestWithParam<SaveCase> {};

// Starts as a manual topology read from a file, so a row that ends differently shows what its step
// changed. The document has no tree: origin and mode do not depend on one.
TEST_P(FirstSave, AsksForANameForATopologyMadeHere) {
    CTopologyDoc doc;
    doc.SetManual(true);
    doc.SetOrigin(TpgOrigin::File); // the current file was open
    GetParam().step(doc);
    EXPECT_EQ(SaveWritesCurrentFile(doc.Origin()), GetParam().saveWritesCurrentFile);
    EXPECT_EQ(doc.IsManual(), GetParam().manual);
}

// StartMade sets the mode from its argument and takes the topology away from the open file, so
// that a Save cannot overwrite that file with another topology. Saved ties it to a file again, and
// an edit leaves the tie alone.
INSTANTIATE_TEST_SUITE_P(
    Steps, FirstSave,
    ::testing::Values(
        SaveCase{"CreateNew", [](CTopologyDoc& d) { d.StartMade(true); }, false, true},
        SaveCase{"Detect", [](CTopologyDoc& d) { d.StartMade(false); }, false, false},
        SaveCase{"CreateNewThenSaveAs",
                 [](CTopologyDoc& d) {
                     d.StartMade(true);
                     d.Saved();
                 },
                 true, true},
        SaveCase{"AnEditOfTheFilesTopology", [](CTopologyDoc& d) { d.SetModified(); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chain, EachSelectionSetsItsKindAndKeepsTheOtherGroupNodes) {
    CGroupNode head;
    CGroupNode member;
    // Links the member to its device, which is how SelectMember can also move the selected node.
    member.m_pTNode = Receiver();
    EXPECT_EQ(doc.SelectedKind(), kGNodeNone) << "the root installed is a device node";
    // Install selects the root without a call to Select.
    EXPECT_EQ(doc.SelectedNode(), Root());

    doc.SelectGroup(&head);
    EXPECT_EQ(doc.SelectedKind(), kGNodeHead);
    EXPECT_EQ(doc.SelectedGroup(), &head);
    EXPECT_EQ(doc.SelectedNode(), Root()) << "a group head stands for no device";

    doc.SelectMember(&member);
    EXPECT_EQ(doc.SelectedKind(), kGNodeMember);
    EXPECT_EQ(doc.SelectedMember(), &member);
    EXPECT_EQ(doc.SelectedNode(), Receiver()) << "a member stands for its device";

    doc.SelectGroupRoot();
    EXPECT_EQ(doc.SelectedKind(), kGNodeRoot);
    // The receiver is still selected from the member before, since the group root names no device
    // and leaves the node as it was.
    EXPECT_EQ(doc.SelectedNode(), Receiver());

    doc.Select(Repeater());
    EXPECT_EQ(doc.SelectedKind(), kGNodeNone);
    EXPECT_EQ(doc.SelectedNode(), Repeater());
    // Selecting a device changes the kind and the node but not the group pointers, so SelectedKind
    // has to be read to know which of them counts.
    EXPECT_EQ(doc.SelectedGroup(), &head);
    EXPECT_EQ(doc.SelectedMember(), &member);

    // Freeing a group node forgets it wherever the selection names it.
    doc.Forget(&member);
    EXPECT_EQ(doc.SelectedMember(), nullptr);
    // Forget drops the pointer that matches and leaves the others.
    EXPECT_EQ(doc.SelectedGroup(), &head);
}

TEST_F(Chain, ClearEmptiesTheTopologyAndKeepsItsModeAndFile) {
    doc.SetOrigin(TpgOrigin::File);
    doc.SetModified();
    // Selects the head kind with no head behind it. No pointer tells of this state, so the check
    // on the kind below shows that Clear resets the kind too.
    doc.SelectGroup(nullptr);
    doc.SetCopiedNode(Repeater());
    doc.SetAliasNode(Receiver());
    doc.SetPageNode(Receiver());
    const uint32_t before = TNodeCount();
    doc.Clear();
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_LT(TNodeCount(), before) << "the nodes went with the root";
    EXPECT_EQ(doc.SelectedNode(), nullptr);
    EXPECT_EQ(doc.CopiedNode(), nullptr);
    EXPECT_EQ(doc.AliasNode(), nullptr);
    EXPECT_EQ(doc.PageNode(), nullptr);
    EXPECT_EQ(doc.SelectedKind(), kGNodeNone) << "the selection names no head";
    EXPECT_TRUE(doc.IsManual());
    // The flag was set before Clear and must survive it: emptying the tree is not a save.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Origin(), TpgOrigin::File);
}

// Every operation that changes the document tells the watchers once.
struct ToldCase {
    const char* name;
    std::function<void(Chain&, CTopologyDoc&)> step;
    // How many times the watcher must be called during the step.
    int told;
};

class Told : public Chain, public ::testing::WithParamInterface<ToldCase> {};

TEST_P(Told, OncePerOperation) {
    int told = 0;
    // Watching starts after SetUp, so the changes made while the chain was built are not counted.
    const int id = doc.Watch([&told] { ++told; });
    GetParam().step(*this, doc);
    EXPECT_EQ(told, GetParam().told);
    // The watcher holds a reference to the local counter, while the document lives until the
    // fixture ends, so it must be taken out here.
    doc.Unwatch(id);
}

// An operation with several effects still tells once: Clear drops the tree and the pointers into
// it, and RemoveDevice also sets the modified flag. A null selection counts as a change like a
// real one. Clear followed by Install makes two calls, because they are two operations.
INSTANTIATE_TEST_SUITE_P(
    Operations, Told,
    ::testing::Values(
        ToldCase{"Select", [](Chain&, CTopologyDoc& d) { d.Select(nullptr); }, 1},
        ToldCase{"SelectGroupRoot", [](Chain&, CTopologyDoc& d) { d.SelectGroupRoot(); }, 1},
        ToldCase{"SelectGroup", [](Chain&, CTopologyDoc& d) { d.SelectGroup(nullptr); }, 1},
        ToldCase{"SelectMember", [](Chain&, CTopologyDoc& d) { d.SelectMember(nullptr); }, 1},
        ToldCase{"SetManual", [](Chain&, CTopologyDoc& d) { d.SetManual(false); }, 1},
        ToldCase{"SetModified", [](Chain&, CTopologyDoc& d) { d.SetModified(); }, 1},
        ToldCase{"Saved", [](Chain&, CTopologyDoc& d) { d.Saved(); }, 1},
        ToldCase{"StartMade", [](Chain&, CTopologyDoc& d) { d.StartMade(true); }, 1},
        ToldCase{"SetOrigin", [](Chain&, CTopologyDoc& d) { d.SetOrigin(TpgOrigin::None); }, 1},
        ToldCase{"SetCopiedNode", [](Chain& c, CTopologyDoc& d) { d.SetCopiedNode(c.Repeater()); },
                 1},
        ToldCase{"SetAliasNode", [](Chain& c, CTopologyDoc& d) { d.SetAliasNode(c.Repeater()); },
                 1},
        ToldCase{"SetPageNode", [](Chain& c, CTopologyDoc& d) { d.SetPageNode(c.Repeater()); }, 1},
        ToldCase{"ClearSelection", [](Chain&, CTopologyDoc& d) { d.ClearSelection(); }, 1},
        ToldCase{"Clear", [](Chain&, CTopologyDoc& d) { d.Clear(); }, 1},
        ToldCase{"ClearThenInstall",
                 [](Chain&, CTopologyDoc& d) {
                     d.Clear();
                     d.Install(BuildNewTopology(0));
                 },
                 2},
        ToldCase{"RemoveADevice", [](Chain& c, CTopologyDoc& d) { d.RemoveDevice(c.Receiver()); },
                 1},
        // The view that shows the document empties it untold as it goes.
        ToldCase{"ClearUntold", [](Chain&, CTopologyDoc& d) { d.ClearUntold(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopologyDocWatchers, AreToldOfEachChangeUntilTheyStop) {
    CTopologyDoc doc;
    int a = 0, b = 0;
    const int ida = doc.Watch([&a] { ++a; });
    // Declared before the watcher because the lambda needs its own id, which Watch returns only
    // afterwards; the capture by reference picks up the value assigned later.
    int idb = 0;
    // A watcher that stops watching while it is told.
    idb = doc.Watch([&] {
        ++b;
        // Takes the watcher out while the document is going through its watchers, so that loop
        // must stand a removal in the middle.
        doc.Unwatch(idb);
    });
    doc.SetModified();
    doc.Select(nullptr);
    doc.SetManual(true);
    doc.Saved();
    // Four changes reach the first watcher. The second leaves during the first change and is not
    // told again, and its leaving costs the first one no call.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 1);
    doc.Unwatch(ida);
    doc.SetModified();
    EXPECT_EQ(a, 4);
}

} // namespace
