// The groups as the document holds them, without a widget: Join and Quit, the group root that
// stands only while a group does, what a removal or the end of the topology takes along, the
// selection that never names a group node that went (nor keeps its kind), and the group records
// of the file read back into a document.
#include "session/commandids.h"
#include "tests/support/adddevice.h"
#include "topology/core/commandrule.h"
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

// A hand-built Tx 8-Port root with a repeater on port 0, 300M receivers (each with its display)
// on ports 1 and 2, a display on port 3, port 4 empty and the empty expansion port; the watchers
// are counted.
class DocGroups : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetManual(true);
        doc.Install(BuildNewTopology(kKindTx8Port));
        Add(Root()->Child(0), kKindRepeater);
        Add(Root()->Child(1), kKindRx300M);
        Add(Root()->Child(2), kKindRx300M);
        Add(Root()->Child(3), kKindDisplay);
        doc.Saved();
        watch = doc.Watch([this] { ++told; });
    }
    void TearDown() override { doc.Unwatch(watch); }
    static void Add(CTuningNode* node, int kind) {
        ASSERT_GE(orvtest::AddDevice(node, kind), 0) << kind;
    }

public:
    CTuningNode* Root() const { return doc.Root(); }
    CTuningNode* Repeater() const { return Root()->Child(0); }
    CTuningNode* Rx1() const { return Root()->Child(1); }
    CTuningNode* Rx2() const { return Root()->Child(2); }
    const CGroupChains& Groups() const { return doc.Groups(); }
    // The devices of group index's members, in their order.
    std::vector<CTuningNode*> Members(int index) const {
        std::vector<CTuningNode*> out;
        if (const CGroupNode* head = Groups().GroupHead(index))
            for (const CGroupNode* g = head->m_pNext; g; g = g->m_pNext)
                out.push_back(g->m_pTNode);
        return out;
    }
    int Heads() const {
        int n = 0;
        for (const CGroupNode* head : Groups().GroupHeads())
            n += head != nullptr;
        return n;
    }
    const CGroupNode* Join(CTuningNode* device, int row) {
        const CGroupNode* member = nullptr;
        EXPECT_EQ(doc.JoinGroup(device, row, &member), kJoinDone);
        return member;
    }

    CTopologyDoc doc;
    int told = 0;
    int watch = 0;
};

TEST_F(DocGroups, JoinMakesTheRootTheHeadAndTheMembersInJoinOrder) {
    const CGroupNode* member = Join(Root(), 4);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(told, 1) << "once, when the join is over";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Root()->m_bGroupNo, 0x84);
    const CGroupNode* root = Groups().GroupRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_bGNodeNo, kGNodeRootNo);
    EXPECT_EQ(root->m_pParent, nullptr);
    EXPECT_EQ(root->m_pNext, nullptr);
    const CGroupNode* head = Groups().GroupHead(4);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_bGNodeNo, 8);
    EXPECT_EQ(head->m_pParent, root);
    EXPECT_EQ(head->m_pTNode, nullptr);
    EXPECT_EQ(head->m_pNext, member);
    EXPECT_EQ(member->m_pParent, head);
    EXPECT_EQ(member->m_bGNodeNo, 9);
    EXPECT_EQ(member->m_pTNode, Root());
    EXPECT_EQ(Heads(), 1);

    Join(Rx2(), 4);
    Join(Repeater(), 4);
    EXPECT_EQ(Members(4), (std::vector<CTuningNode*>{Root(), Rx2(), Repeater()}));
    const CGroupNode* m = nullptr;
    ASSERT_EQ(Groups().FindGNodeOfTNode(Rx2(), &m), 1);
    EXPECT_EQ(m->m_pParent->m_pTNode, Root());
    EXPECT_EQ(m->m_pNext->m_pTNode, Repeater());
    EXPECT_EQ(told, 3);
}

// What a join refuses: the groups stay as they were, and the result names the message.
struct RefusalCase {
    const char* name;
    std::function<CTuningNode*(DocGroups&)> device;
    int row;
    int result;
    uint8_t groupByte; // the device's group byte after the join
};

class JoinRefusal : public DocGroups, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(JoinRefusal, LeavesTheGroupsAsTheyWere) {
    const RefusalCase& c = GetParam();
    Join(Rx1(), 2);
    CTuningNode* device = c.device(*this);
    const uint8_t before = device->m_bGroupNo;
    doc.Saved();
    told = 0;
    EXPECT_EQ(doc.JoinGroup(device, c.row), c.result);
    EXPECT_NE(JoinRefusalRow(c.result), 0);
    EXPECT_EQ(device->m_bGroupNo, c.result == kJoinAlreadyMember ? before : c.groupByte);
    EXPECT_EQ(Heads(), 1);
    EXPECT_EQ(Members(2), (std::vector<CTuningNode*>{Rx1()}));
    // Only a group byte put right changes what the file holds: told, and the topology modified.
    const bool changed = device->m_bGroupNo != before;
    EXPECT_EQ(told, changed ? 1 : 0);
    EXPECT_EQ(doc.IsModified(), changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinRefusal,
    ::testing::Values(RefusalCase{"ADisplay", [](DocGroups& t) { return t.Root()->Child(3); }, 1,
                                  kJoinRefused, kGroupNone},
                      RefusalCase{"AnEmptyPort", [](DocGroups& t) { return t.Root()->Child(4); }, 1,
                                  kJoinRefused, kGroupNone},
                      RefusalCase{"AnEmptyExpansionPort",
                                  [](DocGroups& t) { return t.Root()->Child(kExpansionSlot); }, 1,
                                  kJoinRefused, kGroupNone},
                      RefusalCase{"NoValidGroup", [](DocGroups& t) { return t.Root(); }, 50,
                                  kJoinRefused, kGroupNone},
                      // A member stays in its own group, whichever was chosen.
                      RefusalCase{"AMemberOfAnotherGroup", [](DocGroups& t) { return t.Rx1(); }, 6,
                                  kJoinAlreadyMember, 0x82}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocGroups, QuitTakesTheMemberItsEmptyHeadAndTheRoot) {
    Join(Root(), 7);
    Join(Repeater(), 7);
    told = 0;
    EXPECT_TRUE(doc.QuitGroup(Root()));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Root()->m_bGroupNo, kGroupNone);
    EXPECT_EQ(Members(7), (std::vector<CTuningNode*>{Repeater()}));
    // The member after the one that left hangs on the head now.
    const CGroupNode* head = Groups().GroupHead(7);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_pNext->m_pParent, head);
    EXPECT_TRUE(doc.QuitGroup(Repeater()));
    EXPECT_EQ(Groups().GroupHead(7), nullptr);
    EXPECT_EQ(Groups().GroupRoot(), nullptr);

    // A device in no group is not changed, nor is the topology.
    doc.Saved();
    Rx1()->m_bGroupNo = 0;
    EXPECT_FALSE(doc.QuitGroup(Rx1()));
    EXPECT_EQ(Rx1()->m_bGroupNo, 0);
    EXPECT_FALSE(doc.IsModified());
}

// A member that was the selection leaves its device selected, in its own place; a head that
// goes is forgotten.
TEST_F(DocGroups, QuitOfTheSelectedMemberSelectsItsDevice) {
    const CGroupNode* member = Join(Rx1(), 3);
    Join(Rx2(), 3);
    doc.SelectGroup(Groups().GroupHead(3));
    doc.SelectMember(member);
    ASSERT_EQ(doc.SelectedKind(), kGNodeMember);
    EXPECT_TRUE(doc.QuitGroup(Rx1()));
    EXPECT_EQ(doc.SelectedKind(), kGNodeNone);
    EXPECT_EQ(doc.SelectedNode(), Rx1());
    EXPECT_EQ(doc.SelectedMember(), nullptr);
    EXPECT_NE(doc.SelectedGroup(), nullptr) << "GP-04 keeps Rx2";
    EXPECT_TRUE(doc.QuitGroup(Rx2()));
    EXPECT_EQ(doc.SelectedGroup(), nullptr);
}

// However the last group ends, the root goes with it, while another group keeps it; the next
// join makes it again.
struct LastGroupCase {
    const char* name;
    std::function<void(CTopologyDoc&, CTuningNode*)> end; // ends the group the device is in
};

class LastGroup : public DocGroups, public ::testing::WithParamInterface<LastGroupCase> {};

TEST_P(LastGroup, TakesTheRootAndTheNextJoinMakesItAgain) {
    Join(Rx1(), 2);
    Join(Repeater(), 5);
    const CGroupNode* first = Groups().GroupRoot();
    ASSERT_NE(first, nullptr);
    GetParam().end(doc, Repeater());
    EXPECT_EQ(Groups().GroupHead(5), nullptr);
    EXPECT_EQ(Groups().GroupRoot(), first) << "group 2 keeps the root";
    GetParam().end(doc, Rx1());
    EXPECT_EQ(Groups().GroupHead(2), nullptr);
    EXPECT_EQ(Groups().GroupRoot(), nullptr);
    // The next join makes the root and the head again.
    ASSERT_NE(Join(Rx2(), 9), nullptr);
    ASSERT_NE(Groups().GroupRoot(), nullptr);
    EXPECT_EQ(Groups().GroupHead(9)->m_pParent, Groups().GroupRoot());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LastGroup,
    ::testing::Values(
        LastGroupCase{"Quit", [](CTopologyDoc& d, CTuningNode* n) { d.QuitGroup(n); }},
        LastGroupCase{"RemoveTheDevice",
                      [](CTopologyDoc& d, CTuningNode* n) { d.RemoveDevice(n); }},
        // As Add and Paste free what an empty port carried before the device they put there.
        LastGroupCase{"FreeTheDevicesNode",
                      [](CTopologyDoc& d, CTuningNode* n) { d.FreeBranch(n); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocGroups, ARemovedDeviceTakesTheMembersOfItsBranchAlong) {
    Add(Repeater()->Child(0), kKindRx300M);
    CTuningNode* behind = Repeater()->Child(0);
    Join(behind, 0);
    Join(Rx1(), 0);
    Join(Repeater(), 4);
    EXPECT_EQ(doc.RemoveDevice(Repeater()), CTopologyDoc::Removed::Device);
    EXPECT_EQ(Members(0), (std::vector<CTuningNode*>{Rx1()}));
    EXPECT_EQ(Groups().GroupHead(4), nullptr);
    EXPECT_EQ(Repeater()->m_bGroupNo, 0) << "the empty port it left is in no group";
    const CGroupNode* member = nullptr;
    EXPECT_EQ(Groups().FindGNodeOfTNode(Repeater(), &member), 0);
}

// Whatever takes a group node away, no selection names it afterwards (the sanitizer would see
// a read of one that went).
struct GoneCase {
    const char* name;
    std::function<void(DocGroups&)> step;
    bool groupsLeft;
};

class SelectionOfGroups : public DocGroups, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(SelectionOfGroups, NeverNamesAGroupNodeThatWent) {
    const CGroupNode* member = Join(Rx1(), 1);
    Join(Rx2(), 6);
    doc.SelectGroup(Groups().GroupHead(1));
    doc.SelectMember(member);
    GetParam().step(*this);
    EXPECT_EQ(doc.SelectedMember(), nullptr);
    EXPECT_EQ(doc.SelectedGroup(), nullptr);
    EXPECT_EQ(Groups().GroupHead(1), nullptr);
    EXPECT_EQ(Groups().GroupRoot() != nullptr, GetParam().groupsLeft);
    if (const CGroupNode* head = Groups().GroupHead(6)) {
        EXPECT_EQ(head->m_pNext->m_pTNode, Rx2());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelectionOfGroups,
    ::testing::Values(
        GoneCase{"Quit", [](DocGroups& t) { t.doc.QuitGroup(t.Rx1()); }, true},
        GoneCase{"RemoveTheMembersDevice", [](DocGroups& t) { t.doc.RemoveDevice(t.Rx1()); }, true},
        GoneCase{"FreeTheMembersDevice", [](DocGroups& t) { t.doc.FreeBranch(t.Rx1()); }, true},
        GoneCase{"RemoveTheRoot", [](DocGroups& t) { t.doc.RemoveDevice(t.Root()); }, false},
        GoneCase{"Clear", [](DocGroups& t) { t.doc.Clear(); }, false},
        GoneCase{"ClearUntold", [](DocGroups& t) { t.doc.ClearUntold(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A selection whose group node goes names nothing of it: the kind goes with the node, so no
// command offers itself on a head or a group root that is gone (Alias on a head would name
// nothing there). A head or the group root leaves nothing selected, a member its device where it
// stays.
struct KindCase {
    const char* name;
    GNodeKind selected;
    std::function<void(DocGroups&)> step;
    std::function<CTuningNode*(DocGroups&)> selectedAfter;
};

class SelectionKind : public DocGroups, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SelectionKind, GoesWithTheGroupNodeItNamed) {
    const KindCase& c = GetParam();
    const CGroupNode* member = Join(Rx1(), 1); // the only group, of one member
    doc.Select(Repeater());
    switch (c.selected) {
    case kGNodeHead:
        doc.SelectGroup(Groups().GroupHead(1));
        break;
    case kGNodeMember:
        doc.SelectMember(member);
        break;
    case kGNodeRoot:
        doc.SelectGroupRoot();
        break;
    case kGNodeNone:
        break;
    }
    ASSERT_EQ(doc.SelectedKind(), c.selected);
    ASSERT_TRUE(SelectionOffers(doc, ID_EDIT_ALIAS, false) || c.selected == kGNodeRoot);
    c.step(*this);
    EXPECT_EQ(Groups().GroupHead(1), nullptr);
    EXPECT_EQ(doc.SelectedKind(), kGNodeNone);
    EXPECT_EQ(doc.SelectedGroup(), nullptr);
    EXPECT_EQ(doc.SelectedMember(), nullptr);
    CTuningNode* after = c.selectedAfter(*this);
    EXPECT_EQ(doc.SelectedNode(), after);
    if (!after) {
        for (const int id : kSelectionCommands) {
            EXPECT_FALSE(SelectionOffers(doc, id, false)) << "command " << id;
        }
    }
}

CTuningNode* Nothing(DocGroups&) {
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelectionKind,
    ::testing::Values(
        KindCase{"HeadQuit", kGNodeHead, [](DocGroups& t) { t.doc.QuitGroup(t.Rx1()); }, Nothing},
        KindCase{"HeadMembersDeviceRemoved", kGNodeHead,
                 [](DocGroups& t) { t.doc.RemoveDevice(t.Rx1()); }, Nothing},
        KindCase{"HeadMembersDeviceFreed", kGNodeHead,
                 [](DocGroups& t) { t.doc.FreeBranch(t.Rx1()); }, Nothing},
        KindCase{"HeadRootRemoved", kGNodeHead, [](DocGroups& t) { t.doc.RemoveDevice(t.Root()); },
                 Nothing},
        KindCase{"HeadCleared", kGNodeHead, [](DocGroups& t) { t.doc.Clear(); }, Nothing},
        KindCase{"MemberQuit", kGNodeMember, [](DocGroups& t) { t.doc.QuitGroup(t.Rx1()); },
                 [](DocGroups& t) { return t.Rx1(); }},
        KindCase{"MembersDeviceRemoved", kGNodeMember,
                 [](DocGroups& t) { t.doc.RemoveDevice(t.Rx1()); },
                 [](DocGroups& t) { return t.Rx1(); }},
        KindCase{"MemberCleared", kGNodeMember, [](DocGroups& t) { t.doc.Clear(); }, Nothing},
        KindCase{"GroupRootWithItsLastGroup", kGNodeRoot,
                 [](DocGroups& t) { t.doc.QuitGroup(t.Rx1()); }, Nothing},
        KindCase{"GroupRootCleared", kGNodeRoot, [](DocGroups& t) { t.doc.Clear(); }, Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocGroups, NoHeadOrMemberSelectsNothing) {
    Join(Rx1(), 1);
    doc.Select(Rx1());
    doc.SelectGroup(nullptr);
    EXPECT_EQ(doc.SelectedKind(), kGNodeNone);
    EXPECT_EQ(doc.SelectedNode(), nullptr);
    EXPECT_FALSE(SelectionOffers(doc, ID_EDIT_ALIAS, false));
    doc.Select(Rx1());
    doc.SelectMember(nullptr);
    EXPECT_EQ(doc.SelectedKind(), kGNodeNone);
    EXPECT_EQ(doc.SelectedNode(), nullptr);
}

TEST_F(DocGroups, AHeadTakesItsNameAndIcon) {
    const CGroupNode* member = Join(Rx1(), 2);
    const CGroupNode* head = Groups().GroupHead(2);
    doc.Saved();
    told = 0;
    doc.SetGroupAlias(head, 5, u"Stage\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(head->m_bIcon, 5);
    EXPECT_EQ(std::u16string(head->m_szAlias), u"Stage");
    // A member or the group root is no group's name: nothing changes.
    doc.Saved();
    told = 0;
    doc.SetGroupAlias(member, 7, u"Member\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
    doc.SetGroupAlias(Groups().GroupRoot(), 7, u"Root\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(std::u16string(member->m_szAlias), u"");
}

TEST_F(DocGroups, NothingChangesOutsideAHandBuiltTopology) {
    Join(Rx1(), 3);
    doc.SetManual(false);
    doc.Saved();
    told = 0;
    const CGroupNode* member = nullptr;
    EXPECT_EQ(doc.JoinGroup(Rx2(), 1, &member), kJoinRefused);
    EXPECT_EQ(member, nullptr);
    EXPECT_EQ(Rx2()->m_bGroupNo, 0);
    EXPECT_FALSE(doc.QuitGroup(Rx1()));
    EXPECT_EQ(Members(3), (std::vector<CTuningNode*>{Rx1()}));
    EXPECT_EQ(Heads(), 1);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.IsModified());
}

// The paths of the member devices, from the root.
std::string PathOf(const CTuningNode* node) {
    std::vector<int> slots; // from the node up
    for (; node && node->m_pParent; node = node->m_pParent)
        for (int slot = 0; slot < kChildSlots; ++slot)
            if (node->m_pParent->Child(slot) == node)
                slots.push_back(slot);
    std::string path = "root";
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        path += '/';
        path += std::to_string(*it);
    }
    return path;
}

// What the file keeps of the groups comes back into a document: the members (in the order of
// the node records, which is the tree's), and the heads' names and icons.
TEST_F(DocGroups, TheFileKeepsTheGroupsTheirMembersNamesAndIcons) {
    Join(Rx2(), 3);
    Join(Root(), 3);
    Join(Repeater(), 11);
    doc.SetGroupAlias(Groups().GroupHead(3), 2, u"Stage\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
    const std::vector<uint8_t> bytes = EncodeHandBuiltTopology(Root(), GroupHeadsOf(doc.Groups()));

    TpgReadResult read = DecodeTopologyFile(bytes);
    ASSERT_EQ(read.status, TpgReadStatus::Ok) << read.error;
    CTopologyDoc opened;
    opened.SetManual(true);
    opened.Install(std::move(read.root));
    int openedTold = 0;
    const int id = opened.Watch([&openedTold] { ++openedTold; });
    opened.InstallFileGroups(read.recordOrder, read.groups);
    opened.Unwatch(id);
    EXPECT_EQ(openedTold, 1);
    EXPECT_FALSE(opened.IsModified()) << "what the file holds is no edit";

    auto members = [](const CTopologyDoc& d, int index) {
        std::vector<std::string> out;
        if (const CGroupNode* head = d.Groups().GroupHead(index))
            for (const CGroupNode* g = head->m_pNext; g; g = g->m_pNext)
                out.push_back(PathOf(g->m_pTNode));
        return out;
    };
    for (int i = 0; i < kGroupCount; ++i) {
        SCOPED_TRACE(i);
        const CGroupNode* was = Groups().GroupHead(i);
        const CGroupNode* now = opened.Groups().GroupHead(i);
        ASSERT_EQ(now != nullptr, was != nullptr);
        if (!was)
            continue;
        EXPECT_EQ(now->m_bGNodeNo, was->m_bGNodeNo);
        EXPECT_EQ(now->m_bIcon, was->m_bIcon);
        EXPECT_EQ(std::u16string(now->m_szAlias), std::u16string(was->m_szAlias));
    }
    EXPECT_EQ(members(opened, 3), (std::vector<std::string>{"root", "root/2"}))
        << "record order: the root's record comes first";
    EXPECT_EQ(members(opened, 11), (std::vector<std::string>{"root/0"}));
    EXPECT_EQ(opened.Root()->m_bGroupNo, 0x83);
}

} // namespace
