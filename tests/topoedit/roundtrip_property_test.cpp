// Everything a user can build by hand survives Save and Open: seeded random sequences of Add,
// Remove, Copy, Paste, Alias, Join and Quit Group through the frame's commands, over every kind
// and down to the deepest layers the rules allow, then Save, clear, Open and a node-for-node
// comparison. A failing sequence prints its seed; ORV_TPG_SEED=<n> runs that one alone.
#include "session/commands.h"
#include "session/productkind.h"
#include "topoeditfixture.h"
#include "topology/core/devicetyperows.h"
#include "topology/core/topologyedit.h"

#include <cstdlib>
#include <random>

namespace {

using orvtest::TopologySnapshot;

constexpr int kSequences = 300;
constexpr int kStepsPerSequence = 40;

class RoundTrip : public orvtest::TopoEditFixture {
protected:
    std::vector<orv::CTuningNode*> Nodes() {
        std::vector<orv::CTuningNode*> out;
        std::vector<orv::CTuningNode*> todo{Root()};
        while (!todo.empty()) {
            orv::CTuningNode* n = todo.back();
            todo.pop_back();
            if (!n)
                continue;
            out.push_back(n);
            for (int slot = 0; slot < orv::kChildSlots; ++slot)
                todo.push_back(n->Child(slot));
        }
        return out;
    }
    // A depth of its own for each node: layers, then expansion hops.
    static int Depth(const orv::CTuningNode* n) {
        const int layers = n->m_bAddressPacket[0];
        return layers * 4 + (n->m_bAddressPacket[layers + 1] >> 4);
    }
    // An empty port, half the time among the deepest there are, so the chains grow down.
    orv::CTuningNode* PickEmpty(std::mt19937& rng) {
        std::vector<orv::CTuningNode*> empty;
        for (orv::CTuningNode* n : Nodes())
            if (orv::IsEmptyPortType(n->m_NodeDescX.Prod_Type))
                empty.push_back(n);
        if (empty.empty())
            return nullptr;
        if (rng() % 2) {
            int deepest = 0;
            for (orv::CTuningNode* n : empty)
                deepest = std::max(deepest, Depth(n));
            std::vector<orv::CTuningNode*> deep;
            for (orv::CTuningNode* n : empty)
                if (Depth(n) >= deepest - 4)
                    deep.push_back(n);
            return deep[rng() % deep.size()];
        }
        return empty[rng() % empty.size()];
    }
    orv::CTuningNode* PickDevice(std::mt19937& rng) {
        std::vector<orv::CTuningNode*> devices;
        for (orv::CTuningNode* n : Nodes())
            if (n->m_bKXRDeviceType != orv::kKindNone)
                devices.push_back(n);
        return devices.empty() ? nullptr : devices[rng() % devices.size()];
    }
    orv::CTuningNode* PickAny(std::mt19937& rng) {
        std::vector<orv::CTuningNode*> all = Nodes();
        return all.empty() ? nullptr : all[rng() % all.size()];
    }
    // Mostly what the dialog offers for the node, sometimes any kind (the rule must refuse).
    int PickKind(std::mt19937& rng, const orv::CTuningNode* node) {
        const std::vector<orv::KindRow> rows = orv::DeviceKindRows(node);
        if (!rows.empty() && rng() % 5 != 0)
            return rows[rng() % rows.size()].kind;
        static const int kAny[] = {0, 1, 2, 3, 4, 5, 6, 7, orv::kKindDisplay};
        return kAny[rng() % 9];
    }
    std::u16string PickAlias(std::mt19937& rng) {
        static const char16_t kLetters[] = u"ABCxyz09 -_\u53f0\u5317\u00e9";
        std::u16string s;
        const int n = static_cast<int>(rng() % 19);
        for (int i = 0; i < n; ++i)
            s += kLetters[rng() % (std::size(kLetters) - 1)];
        return s;
    }

    void Step(std::mt19937& rng) {
        if (!Root()) {
            NewChain(std::array<int, 4>{0, 1, 2, 6}[rng() % 4]);
            return;
        }
        const unsigned op = rng() % 100;
        if (op < 40) {
            if (orv::CTuningNode* n = PickEmpty(rng))
                Add(n, PickKind(rng, n));
        } else if (op < 48) {
            // The root now and then: the topology is emptied and started again.
            orv::CTuningNode* n = rng() % 12 == 0 ? Root() : PickDevice(rng);
            if (n)
                Remove(n);
        } else if (op < 58) {
            if (orv::CTuningNode* n = rng() % 6 == 0 ? PickAny(rng) : PickDevice(rng))
                Copy(n);
        } else if (op < 72) {
            if (orv::CTuningNode* n = rng() % 6 == 0 ? PickAny(rng) : PickEmpty(rng))
                Paste(n);
        } else if (op < 84) {
            aliasAnswer = rng() % 8 != 0;
            if (rng() % 4 == 0 && tree->Doc().Groups().GroupRoot()) {
                std::vector<int> heads;
                for (int i = 0; i < orv::kGroupCount; ++i)
                    if (tree->Doc().Groups().GroupHead(i))
                        heads.push_back(i);
                if (!heads.empty()) {
                    SelectHead(heads[rng() % heads.size()]);
                    aliasIcon = static_cast<uint8_t>(rng() % 32);
                    aliasText = PickAlias(rng);
                    orv::Commands().Run(orv::ID_EDIT_ALIAS);
                    return;
                }
            }
            if (orv::CTuningNode* n = PickAny(rng)) {
                // Drawn one after the other: a seed gives the same sequence whatever order a
                // compiler evaluates a call's arguments in.
                const std::u16string text = PickAlias(rng);
                const auto icon = static_cast<uint8_t>(rng() % 32);
                Alias(n, icon, text);
            }
        } else if (op < 93) {
            if (orv::CTuningNode* n = rng() % 5 == 0 ? PickAny(rng) : PickDevice(rng))
                Join(n, static_cast<int>(rng() % 5 == 0 ? rng() % 50 : rng() % 4));
        } else {
            if (orv::CTuningNode* n = PickAny(rng))
                Quit(n);
        }
    }

    // One sequence: build, save, clear, open, compare. The messages shown on the way are only
    // the editing commands' refusals.
    void RunSequence(unsigned seed) {
        std::mt19937 rng(seed);
        NewChain(std::array<int, 4>{0, 1, 2, 6}[rng() % 4]);
        for (int i = 0; i < kStepsPerSequence; ++i)
            Step(rng);
        const std::string name = "seq" + std::to_string(seed) + ".tpg";
        prompts.Clear();
        SaveAs(name);
        ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
        // After the save: it sets every temporary mode to 3 in the nodes themselves.
        const TopologySnapshot built = Snapshot();
        ASSERT_FALSE(Left()->Doc().IsModified());
        Left()->ClearTopology();
        ASSERT_EQ(orv::TNodeCount(), 0u);
        Open(name);
        ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
        EXPECT_TRUE(Left()->Doc().IsManual());
        const TopologySnapshot reopened = Snapshot();
        ExpectSame(built, reopened);
        EXPECT_EQ(orv::TNodeCount(), built.nodes.size());
    }
};

TEST_F(RoundTrip, RandomEditsSurviveSaveAndOpen) {
    unsigned first = 1;
    int count = kSequences;
    if (const char* one = std::getenv("ORV_TPG_SEED")) {
        first = static_cast<unsigned>(std::strtoul(one, nullptr, 10));
        count = 1;
    }
    size_t deepest = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned seed = first + static_cast<unsigned>(i);
        RunSequence(seed);
        if (HasFailure()) {
            ADD_FAILURE() << "failing seed " << seed << " (ORV_TPG_SEED=" << seed << ")";
            return;
        }
        for (const orvtest::NodeRecord& r : Snapshot().nodes)
            deepest = std::max<size_t>(deepest, r.packet[0]);
        Left()->ClearTopology();
        Left()->Doc().Saved();
    }
    if (count > 1) {
        EXPECT_EQ(deepest, 7u) << "the sequences reach the deepest layer";
    }
}

} // namespace
