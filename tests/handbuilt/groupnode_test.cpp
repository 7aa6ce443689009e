// The group chains as a data structure: appending, deleting members, heads and groups, the
// messages of a refused join, the lookups, and the texts and images of group items. (Join and
// Quit as the console runs them are the document's: docgroups_test.cpp.)
#include "link/common.h"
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

// A Tx 8-Port root with a repeater and two receivers on its first ports, and chains that record
// the nodes they free (the document forgets its pointers to them there).
class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        root = BuildNewTopology(1);
        for (int j : {0, 1, 2})
            MakeDevice(root->Child(j), j == 0 ? 0x9000 : 0x8000);
    }

    static void MakeDevice(CTuningNode* node, uint16_t code) {
        MakeNodeDescriptor(code, &node->m_NodeDescX);
        node->m_bKXRDeviceType = NodeCodeKind(code);
    }
    CGroupNode* Join(CTuningNode* d, int row) {
        CGroupNode* member = nullptr;
        EXPECT_EQ(groups.JoinGroupRow(d, row, &member), kJoinDone);
        return member;
    }
    bool Freed(const CGroupNode* g) const {
        return std::find(freed.begin(), freed.end(), g) != freed.end();
    }

    std::unique_ptr<CTuningNode> root;
    std::vector<const CGroupNode*> freed;
    CGroupChains groups{[this](const CGroupNode* g) { freed.push_back(g); }};
};

// However the last group's chain is cut, the root goes with it while no other group keeps it.
TEST_F(Groups, TheRootGoesWithTheLastGroupWhateverDeletesIt) {
    struct Case {
        const char* name;
        std::function<void(CGroupChains&, CTuningNode*)> end; // ends the group device is in
    };
    const std::vector<Case> cases = {
        {"member deleted",
         [](CGroupChains& g, CTuningNode* d) {
             CGroupNode* m = nullptr;
             ASSERT_EQ(g.FindGNodeOfTNode(d, &m), 1);
             g.DeleteOneGNode(m);
         }},
        {"head deleted",
         [](CGroupChains& g, CTuningNode* d) {
             g.DeleteOneGNode(g.GroupHead(d->m_bGroupNo & 0x7F));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freed.clear();
        Join(root.get(), 2);
        Join(root->Child(0), 5);
        CGroupNode* first = groups.GroupRoot();
        ASSERT_NE(first, nullptr);
        c.end(groups, root->Child(0));
        EXPECT_EQ(groups.GroupHead(5), nullptr);
        EXPECT_EQ(groups.GroupRoot(), first) << "group 2 keeps the root";
        c.end(groups, root.get());
        EXPECT_EQ(groups.GroupHead(2), nullptr);
        EXPECT_EQ(groups.GroupRoot(), nullptr);
        EXPECT_TRUE(Freed(first));
        groups.DeleteAllGNodes();
    }
}

TEST_F(Groups, DeletingAHeadEndsTheWholeGroup) {
    Join(root.get(), 3);
    Join(root->Child(0), 3);
    Join(root->Child(1), 5);
    CGroupNode* head = groups.GroupHead(3);
    const size_t before = freed.size();
    EXPECT_EQ(groups.DeleteOneGNode(head), 1);
    EXPECT_EQ(groups.GroupHead(3), nullptr);
    EXPECT_EQ(freed.size() - before, 3u);
    // The members go before their head.
    EXPECT_EQ(freed.back(), head);
    EXPECT_EQ(root->m_bGroupNo, 0);
    EXPECT_EQ(root->Child(0)->m_bGroupNo, 0);
    EXPECT_FALSE(IsGroupMember(*root));
    EXPECT_EQ(root->Child(1)->m_bGroupNo, 0x85);
    EXPECT_EQ(groups.DeleteOneGNode(nullptr), 0);
    EXPECT_EQ(groups.DeleteOneGNode(groups.GroupRoot()), 0);
}

TEST_F(Groups, DeletingTheLastMemberTakesTheEmptyHead) {
    CGroupNode* member = Join(root.get(), 9);
    EXPECT_EQ(groups.DeleteOneGNode(member), 1);
    EXPECT_EQ(root->m_bGroupNo, 0);
    EXPECT_EQ(groups.GroupHead(9), nullptr);
}

TEST_F(Groups, DeleteAllLeavesNothing) {
    Join(root.get(), 0);
    Join(root->Child(0), 49);
    groups.DeleteAllGNodes();
    EXPECT_EQ(groups.GroupRoot(), nullptr);
    for (CGroupNode* head : groups.GroupHeads())
        EXPECT_EQ(head, nullptr);
    EXPECT_EQ(freed.size(), 5u);
    EXPECT_EQ(root->m_bGroupNo, 0);
    EXPECT_EQ(root->Child(0)->m_bGroupNo, 0);
}

TEST_F(Groups, AppendFindsAnExistingMemberAndRefusesBadIndexes) {
    CGroupNode* a = nullptr;
    CGroupNode* b = nullptr;
    ASSERT_EQ(groups.AppendGNode(2, root.get(), &a), 1);
    ASSERT_EQ(groups.AppendGNode(2, root.get(), &b), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(groups.AppendGNode(50, root.get(), &a), 0);
    EXPECT_EQ(groups.AppendGNode(2, nullptr, &a), 0);
    EXPECT_EQ(groups.GroupHead(50), nullptr) << "out of range";
    EXPECT_EQ(groups.GroupHead(-1), nullptr);
    // The root alone.
    CGroupChains other;
    EXPECT_EQ(other.AppendGNode(kGroupRootIndex, root.get(), &a), 1);
    ASSERT_NE(other.GroupRoot(), nullptr);
    EXPECT_EQ(other.GroupRoot()->m_bGNodeNo, kGNodeRootNo);
}

// The message of each join result: a device already in a group, and one that cannot join.
TEST(JoinRefusal, NamesItsMessage) {
    EXPECT_EQ(JoinRefusalRow(kJoinDone), 0);
    EXPECT_EQ(JoinRefusalRow(kJoinAlreadyMember), kRowAlreadyInGroup);
    EXPECT_EQ(LocalText(g_GeneralErr, JoinRefusalRow(kJoinAlreadyMember)),
              std::string("Error !\r\nThe device has been in group."));
    EXPECT_EQ(JoinRefusalRow(kJoinRefused), kRowCannotJoin);
    EXPECT_EQ(LocalText(g_GeneralErr, JoinRefusalRow(kJoinRefused)),
              std::string("Error !\r\nCan't add the device to the group."));
}

TEST_F(Groups, ItemLookup) {
    CGroupNode* member = Join(root.get(), 1);
    CGroupNode* head = groups.GroupHead(1);
    groups.GroupRoot()->m_hItem = 11;
    head->m_hItem = 12;
    member->m_hItem = 13;
    const CGroupNode* g = nullptr;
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
    CGroupNode* head = groups.GroupHead(2);
    EXPECT_EQ(GNodeText(*groups.GroupRoot(), true), "Group ");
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

    EXPECT_EQ(GNodeImage(*groups.GroupRoot(), 38, 40), 38);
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
