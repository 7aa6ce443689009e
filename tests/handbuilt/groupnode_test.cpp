// Group chains: join and quit with their messages, deleting members, heads and groups, the
// lookups, and the texts and images of group items.
#include "link/common.h"
#include "tests/support/fakeprompts.h"
#include "topology/core/groupnode.h"
#include "topology/core/handbuilt.h"
#include "topology/core/nodetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace orv;

namespace {

// Records the nodes freed (the tree drops their items and selections there).
class Chains : public CGroupChains {
public:
    bool active = true;
    std::vector<CGroupNode*> freed;

protected:
    bool GroupsActive() const override { return active; }
    void OnFreeGNode(CGroupNode* g) override { freed.push_back(g); }
};

// A Tx 8-Port root with a repeater, two receivers, a display and empty ports.
class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        orv::SetPrompts(&prompts);
        root = BuildNewTopology(1);
        for (int j : {0, 1, 2})
            MakeDevice(root->Child(j), j == 0 ? 0x9000 : 0x8000);
        display = root->Child(3);
        MakeNodeDescriptor(0x9001, &display->m_NodeDescX);
        empty = root->Child(4);
        expansion = root->Child(kExpansionSlot);
    }
    void TearDown() override { orv::SetPrompts(nullptr); }

    static void MakeDevice(CTuningNode* node, uint16_t code) {
        MakeNodeDescriptor(code, &node->m_NodeDescX);
        node->m_bKXRDeviceType = NodeCodeKind(code);
    }
    std::vector<CTuningNode*> Members(int index) {
        std::vector<CTuningNode*> out;
        if (CGroupNode* head = groups.m_pGroupHead[index])
            for (CGroupNode* g = head->m_pNext; g; g = g->m_pNext)
                out.push_back(g->m_pTNode);
        return out;
    }
    CGroupNode* Join(CTuningNode* d, int row) { return groups.JoinGroupRow(d, row); }

    orvtest::FakePrompts prompts;
    std::unique_ptr<CTuningNode> root;
    CTuningNode* display = nullptr;
    CTuningNode* empty = nullptr;
    CTuningNode* expansion = nullptr;
    Chains groups;
};

TEST_F(Groups, FirstJoinMakesRootHeadAndMember) {
    CGroupNode* member = Join(root.get(), 4);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(root->m_bGroupNo, 0x84);
    ASSERT_NE(groups.m_pGroupRoot, nullptr);
    EXPECT_EQ(groups.m_pGroupRoot->m_bGNodeNo, kGNodeRootNo);
    EXPECT_EQ(groups.m_pGroupRoot->m_pParent, nullptr);
    EXPECT_EQ(groups.m_pGroupRoot->m_pNext, nullptr);
    CGroupNode* head = groups.m_pGroupHead[4];
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_bGNodeNo, 8);
    EXPECT_EQ(head->m_pParent, groups.m_pGroupRoot);
    EXPECT_EQ(head->m_pTNode, nullptr);
    EXPECT_EQ(head->m_pNext, member);
    EXPECT_EQ(member->m_pParent, head);
    EXPECT_EQ(member->m_bGNodeNo, 9);
    EXPECT_EQ(member->m_pTNode, root.get());
    EXPECT_EQ(std::count_if(std::begin(groups.m_pGroupHead), std::end(groups.m_pGroupHead),
                            [](CGroupNode* h) { return h != nullptr; }),
              1);
}

TEST_F(Groups, MembersFollowInJoinOrder) {
    Join(root->Child(2), 0);
    Join(root.get(), 0);
    Join(root->Child(0), 0);
    EXPECT_EQ(Members(0), (std::vector<CTuningNode*>{root->Child(2), root.get(), root->Child(0)}));
    CGroupNode* m = nullptr;
    ASSERT_EQ(groups.FindGNodeOfTNode(root.get(), &m), 1);
    EXPECT_EQ(m->m_pParent->m_pTNode, root->Child(2));
    EXPECT_EQ(m->m_pNext->m_pTNode, root->Child(0));
}

TEST_F(Groups, PassiveNodesAreRefusedWithRow21) {
    for (CTuningNode* node : {display, empty, expansion}) {
        prompts.Clear();
        EXPECT_EQ(Join(node, 1), nullptr);
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().text, "Error !\r\nCan't add the device to the group.");
        EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
        EXPECT_EQ(node->m_bGroupNo, kGroupNone);
    }
    EXPECT_EQ(groups.m_pGroupRoot, nullptr);
}

TEST_F(Groups, ANoValidGroupIsRefusedWithRow21) {
    EXPECT_EQ(Join(root.get(), 50), nullptr);
    EXPECT_EQ(prompts.Last().text, LocalText(g_GeneralErr, 21));
    EXPECT_EQ(root->m_bGroupNo, kGroupNone);
    EXPECT_EQ(groups.m_pGroupRoot, nullptr);
}

TEST_F(Groups, AMemberStaysInItsGroupWithRow20) {
    Join(root->Child(1), 2);
    ASSERT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(Join(root->Child(1), 6), nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nThe device has been in group.");
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
    EXPECT_EQ(root->Child(1)->m_bGroupNo, 0x82);
    EXPECT_EQ(groups.m_pGroupHead[6], nullptr);
    EXPECT_EQ(Members(2), (std::vector<CTuningNode*>{root->Child(1)}));
}

TEST_F(Groups, QuitTheLastMemberTakesItsHead) {
    Join(root.get(), 7);
    Join(root->Child(0), 7);
    EXPECT_EQ(groups.QuitGroupOf(root.get()), 1);
    EXPECT_EQ(root->m_bGroupNo, kGroupNone);
    ASSERT_NE(groups.m_pGroupHead[7], nullptr);
    EXPECT_EQ(Members(7), (std::vector<CTuningNode*>{root->Child(0)}));
    // The member after the one that left hangs on the head now.
    EXPECT_EQ(groups.m_pGroupHead[7]->m_pNext->m_pParent, groups.m_pGroupHead[7]);
    CGroupNode* head = groups.m_pGroupHead[7];
    EXPECT_EQ(groups.QuitGroupOf(root->Child(0)), 1);
    EXPECT_EQ(groups.m_pGroupHead[7], nullptr);
    EXPECT_NE(std::find(groups.freed.begin(), groups.freed.end(), head), groups.freed.end());

    // A device in no group is not changed.
    root->Child(2)->m_bGroupNo = 0;
    EXPECT_EQ(groups.QuitGroupOf(root->Child(2)), 0);
    EXPECT_EQ(root->Child(2)->m_bGroupNo, 0);
    EXPECT_EQ(prompts.Count(), 0u);
}

// However the last group ends, the root goes with it (its item with it in the tree), while
// another group keeps it; the next join makes it again.
TEST_F(Groups, TheRootGoesWithTheLastGroupAndComesBackWithTheNextJoin) {
    struct Case {
        const char* name;
        std::function<void(Chains&, CTuningNode*)> end; // ends the group that device is in
    };
    const std::vector<Case> cases = {
        {"quit", [](Chains& g, CTuningNode* d) { g.QuitGroupOf(d); }},
        {"member deleted",
         [](Chains& g, CTuningNode* d) {
             CGroupNode* m = nullptr;
             ASSERT_EQ(g.FindGNodeOfTNode(d, &m), 1);
             g.DeleteOneGNode(m);
         }},
        {"head deleted",
         [](Chains& g, CTuningNode* d) { g.DeleteOneGNode(g.m_pGroupHead[d->m_bGroupNo & 0x7F]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        groups.freed.clear();
        Join(root.get(), 2);
        Join(root->Child(0), 5);
        CGroupNode* first = groups.m_pGroupRoot;
        ASSERT_NE(first, nullptr);
        c.end(groups, root->Child(0));
        EXPECT_EQ(groups.m_pGroupHead[5], nullptr);
        EXPECT_EQ(groups.m_pGroupRoot, first) << "group 2 keeps the root";
        c.end(groups, root.get());
        EXPECT_EQ(groups.m_pGroupHead[2], nullptr);
        EXPECT_EQ(groups.m_pGroupRoot, nullptr);
        EXPECT_NE(std::find(groups.freed.begin(), groups.freed.end(), first), groups.freed.end());
        // The next join makes the root and the head again.
        ASSERT_NE(Join(root->Child(1), 9), nullptr);
        ASSERT_NE(groups.m_pGroupRoot, nullptr);
        EXPECT_EQ(groups.m_pGroupHead[9]->m_pParent, groups.m_pGroupRoot);
        groups.DeleteAllGNodes();
        EXPECT_EQ(groups.m_pGroupRoot, nullptr);
    }
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

TEST_F(Groups, DeletingAHeadEndsTheWholeGroup) {
    Join(root.get(), 3);
    Join(root->Child(0), 3);
    Join(root->Child(1), 5);
    CGroupNode* head = groups.m_pGroupHead[3];
    const size_t before = groups.freed.size();
    EXPECT_EQ(groups.DeleteOneGNode(head), 1);
    EXPECT_EQ(groups.m_pGroupHead[3], nullptr);
    EXPECT_EQ(groups.freed.size() - before, 3u);
    // The members go before their head.
    EXPECT_EQ(groups.freed.back(), head);
    EXPECT_EQ(root->m_bGroupNo, 0);
    EXPECT_EQ(root->Child(0)->m_bGroupNo, 0);
    EXPECT_FALSE(IsGroupMember(*root));
    EXPECT_EQ(root->Child(1)->m_bGroupNo, 0x85);
    EXPECT_EQ(groups.DeleteOneGNode(nullptr), 0);
    EXPECT_EQ(groups.DeleteOneGNode(groups.m_pGroupRoot), 0);
}

TEST_F(Groups, DeletingTheLastMemberTakesTheEmptyHead) {
    CGroupNode* member = Join(root.get(), 9);
    EXPECT_EQ(groups.DeleteOneGNode(member), 1);
    EXPECT_EQ(root->m_bGroupNo, 0);
    EXPECT_EQ(groups.m_pGroupHead[9], nullptr);
}

TEST_F(Groups, DeleteAllLeavesNothing) {
    Join(root.get(), 0);
    Join(root->Child(0), 49);
    groups.DeleteAllGNodes();
    EXPECT_EQ(groups.m_pGroupRoot, nullptr);
    for (CGroupNode* head : groups.m_pGroupHead)
        EXPECT_EQ(head, nullptr);
    EXPECT_EQ(groups.freed.size(), 5u);
    EXPECT_EQ(root->m_bGroupNo, 0);
    EXPECT_EQ(root->Child(0)->m_bGroupNo, 0);
}

TEST_F(Groups, NothingHappensOutsideAHandBuiltTopology) {
    groups.active = false;
    CGroupNode* member = nullptr;
    EXPECT_EQ(groups.AppendGNode(1, root.get(), &member), 0);
    EXPECT_EQ(Join(root.get(), 1), nullptr);
    EXPECT_EQ(groups.m_pGroupRoot, nullptr);
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(Groups, AppendFindsAnExistingMemberAndRefusesBadIndexes) {
    CGroupNode* a = nullptr;
    CGroupNode* b = nullptr;
    ASSERT_EQ(groups.AppendGNode(2, root.get(), &a), 1);
    ASSERT_EQ(groups.AppendGNode(2, root.get(), &b), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(groups.AppendGNode(50, root.get(), &a), 0);
    EXPECT_EQ(groups.AppendGNode(2, nullptr, &a), 0);
    // The root alone.
    Chains other;
    EXPECT_EQ(other.AppendGNode(kGroupRootIndex, root.get(), &a), 1);
    ASSERT_NE(other.m_pGroupRoot, nullptr);
    EXPECT_EQ(other.m_pGroupRoot->m_bGNodeNo, kGNodeRootNo);
}

TEST_F(Groups, ItemLookup) {
    CGroupNode* member = Join(root.get(), 1);
    CGroupNode* head = groups.m_pGroupHead[1];
    groups.m_pGroupRoot->m_hItem = 11;
    head->m_hItem = 12;
    member->m_hItem = 13;
    CGroupNode* g = nullptr;
    EXPECT_EQ(groups.GNodeKindOfItem(11, &g), kGNodeRoot);
    EXPECT_EQ(groups.GNodeKindOfItem(12, &g), kGNodeHead);
    EXPECT_EQ(g, head);
    EXPECT_EQ(groups.GNodeKindOfItem(13, &g), kGNodeMember);
    EXPECT_EQ(g, member);
    EXPECT_EQ(groups.GNodeKindOfItem(14, &g), kGNodeNone);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(groups.GNodeKindOfItem(0, &g), kGNodeNone);
    EXPECT_EQ(groups.HeadOf(member), head);
    EXPECT_EQ(groups.HeadOf(head), head);
}

void SetAlias(char16_t* field, const std::u16string& text) {
    std::fill(field, field + kAliasUnits, u'\0');
    std::copy_n(text.begin(), std::min<size_t>(text.size(), kAliasUnits), field);
}

TEST_F(Groups, ItemTextsAndImages) {
    CGroupNode* rx = Join(root->Child(1), 2);
    CGroupNode* tx = Join(root.get(), 2);
    CGroupNode* head = groups.m_pGroupHead[2];
    EXPECT_EQ(GNodeText(*groups.m_pGroupRoot, true), "Group ");
    EXPECT_EQ(GNodeText(*head, false), "GP-03 ");
    EXPECT_EQ(GNodeText(*tx, false), "Tx  8-Port");
    EXPECT_EQ(GNodeText(*tx, true), "Tx  8-Port (00)");
    EXPECT_EQ(GNodeText(*rx, true), "300M Rx (00.01)");
    // A head with an icon but no alias: a blank and empty brackets after its own blank.
    head->m_bIcon = 4;
    EXPECT_EQ(GNodeText(*head, true), "GP-03  []");
    SetAlias(head->m_szAlias, u"Stage");
    EXPECT_EQ(GNodeText(*head, true), "GP-03  [Stage]");
    // At most 20 characters of an alias.
    SetAlias(root->m_pService->szAlias, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(GNodeText(*tx, false), "Tx  8-Port [ABCDEFGHIJKLMNOPQRST]");
    root->Child(1)->m_pService->bIcon = 3;
    EXPECT_EQ(GNodeText(*rx, true), "300M Rx [] (00.01)");

    EXPECT_EQ(GNodeImage(*groups.m_pGroupRoot, 38, 40), 38);
    EXPECT_EQ(GNodeImage(*head, 38, 40), 48);
    head->m_bIcon = 0;
    EXPECT_EQ(GNodeImage(*head, 38, 40), 38);
    EXPECT_EQ(GNodeImage(*tx, 38, 40), 2);  // 2 x Prod_Type 1
    EXPECT_EQ(GNodeImage(*rx, 38, 40), 46); // the device's icon 3
    // A member of a type the tree does not know looks as it does in the tree, not as an empty
    // port.
    root->Child(1)->m_pService->bIcon = 0;
    root->Child(1)->m_NodeDescX.Prod_Type = 40;
    EXPECT_EQ(GNodeImage(*rx, 38, 40), kUnknownTypeImage);
}

} // namespace
