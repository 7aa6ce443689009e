// The port-control page's rules: what each port shows from the chain setting, what a switch
// writes and sends, the names and icons of the nodes on the ports, the temporary buttons and
// where the run-time controls go.
#include "pages/core/broadnoderules.h"

#include "link/utf16text.h"
#include "topology/core/node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orv {
namespace {

// A hand-built node's default setting: temporary modes on, every mask and local bit set.
BROADNODE_SETTING DefaultSetting() {
    return DecodeBroadNodeSetting(DefaultHandBuiltService().bSetting);
}
// The record's bytes, as the topology file keeps them.
std::vector<uint8_t> Bytes(const BROADNODE_SETTING& s) {
    uint8_t b[kBroadNodeSettingSize];
    EncodeBroadNodeSetting(s, b);
    return std::vector<uint8_t>(b, b + sizeof b);
}

std::unique_ptr<CTuningNode> MakeNode(uint8_t prodType, uint8_t kind, int sinks,
                                      uint8_t localNibble = 0) {
    auto n = Create();
    n->m_NodeDescX.Prod_Type = prodType;
    n->m_NodeDescX.bTotal_Sink_Ports = static_cast<uint8_t>(sinks);
    n->m_NodeDescX.bBuildLocalPorts = static_cast<uint8_t>(localNibble << 4);
    n->m_bKXRDeviceType = kind;
    n->m_pService = std::make_unique<TNODE_SERVICE>(DefaultHandBuiltService());
    n->m_bAddressPacket[0] = 2;
    return n;
}

TEST(BroadNodeIcons, StateFollowsOwnAndEffectiveBits) {
    EXPECT_EQ(PortIconState(false, false), 0);
    EXPECT_EQ(PortIconState(false, true), 0);
    EXPECT_EQ(PortIconState(true, true), 1);
    EXPECT_EQ(PortIconState(true, false), 2);
    // A switch the console does not know shows as such, never as off.
    EXPECT_EQ(PortIconState(kSwitchUnknown, 0), kSwitchUnknown);
    EXPECT_EQ(PortIconState(kSwitchUnknown, kSwitchUnknown), kSwitchUnknown);
    for (int f = 0; f < kFunctionCount; ++f) {
        EXPECT_EQ(StateIconId(f, kSwitchUnknown), kUnknownIconBase + f);
        EXPECT_EQ(FunctionIconId(f, kSwitchUnknown), kUnknownIconBase + f);
    }
    EXPECT_EQ(NextSwitchState(kSwitchUnknown), 1);
    EXPECT_EQ(NextSwitchState(1), 0);
    EXPECT_EQ(NextSwitchState(0), 1);

    struct Row {
        int f, state, id;
    } rows[] = {{0, 0, 407}, {1, 0, 401}, {2, 0, 405}, {3, 0, 404}, {0, 1, 408}, {1, 1, 402},
                {2, 1, 406}, {3, 1, 403}, {0, 2, 479}, {1, 2, 476}, {2, 2, 478}, {3, 2, 477}};
    for (const Row& r : rows)
        EXPECT_EQ(StateIconId(r.f, r.state), r.id) << r.f << " " << r.state;
    EXPECT_EQ(FunctionIconId(3, 0), 404);
    EXPECT_EQ(FunctionIconId(3, 1), 403);
    EXPECT_EQ(TempRowIconId(1), 402);
    EXPECT_EQ(TempButtonIconId(0), 301);
    EXPECT_EQ(TempButtonIconId(1), 302);
    EXPECT_EQ(TempButtonIconId(2), 480);
}

TEST(BroadNodeIcons, ASplitterBlockedAboveShowsItsOnPortsAsBlocked) {
    BROADNODE_SETTING own = DefaultSetting();
    own.SetMaskBit(0, 1, false); // video off on port 1 by the node itself
    BROADNODE_SETTING real = own;
    for (int p = 0; p < 4; ++p)
        real.SetMaskBit(0, p, false); // the link above has video off
    for (int i = 0; i < 4; ++i)
        real.SetLocalBit(i, 0, false);
    int tx[4][16], local[4][4];
    std::memset(tx, 0x7F, sizeof tx);
    std::memset(local, 0x7F, sizeof local);
    ComputePortIconStates(FullyKnown(own), FullyKnown(real), 1, 4, tx, local);
    EXPECT_EQ(tx[0][0], 2);
    EXPECT_EQ(tx[0][1], 0);
    EXPECT_EQ(tx[0][2], 2);
    EXPECT_EQ(tx[1][0], 1);
    EXPECT_EQ(tx[0][15], 1) << "every mask bit is shown, beyond the port count too";
    EXPECT_EQ(local[0][0], 2);
    EXPECT_EQ(local[2][3], 1);
}

TEST(BroadNodeIcons, AReceiverShowsItsOutputsFromItsLocalBytesOnly) {
    BROADNODE_SETTING own, real;
    own.bLocal[0] = 0x05;  // output 0: video and RS-232
    real.bLocal[0] = 0x01; // RS-232 blocked above
    int tx[4][16], local[4][4];
    std::memset(tx, 0x7F, sizeof tx);
    std::memset(local, 0x7F, sizeof local);
    ComputePortIconStates(FullyKnown(own), FullyKnown(real), kProdReceiver, 16, tx, local);
    EXPECT_EQ(tx[0][0], 1);
    EXPECT_EQ(tx[1][0], 0);
    EXPECT_EQ(tx[2][0], 2);
    EXPECT_EQ(tx[0][4], 0x7F7F7F7F) << "a receiver has room for four outputs";
    EXPECT_EQ(local[0][0], 0x7F7F7F7F) << "the local entries are left alone";
}

TEST(BroadNodeStates, PortFeaturesHideAudioAndRs232) {
    const KnownSwitches s = FullyKnown(DefaultSetting());
    struct Row {
        uint16_t features;
        int f, expect;
    } rows[] = {{0x0000, 0, 1}, {0x0000, 1, 0}, {0x0000, 2, 0}, {0x0000, 3, 1},
                {0x0004, 1, 1}, {0x0004, 2, 0}, {0x0002, 1, 0}, {0x0002, 2, 1}};
    for (const Row& r : rows) {
        EXPECT_EQ(TxPortState(s, 1, r.features, r.f, 3), r.expect) << r.features << " " << r.f;
        EXPECT_EQ(LocalPortState(s, r.features, r.f, 0), r.expect) << r.features << " " << r.f;
    }
    EXPECT_EQ(TxPortState(s, kProdReceiver, 0x0006, 0, 3), 1);
    EXPECT_EQ(TxPortState(s, kProdReceiver, 0x0006, 0, 4), 0) << "no fifth output byte";
}

TEST(BroadNodeStates, ASwitchWritesTheMaskOrAReceiversLocalByte) {
    BROADNODE_SETTING s = DefaultSetting();
    ASSERT_TRUE(WriteTxSwitch(&s, 1, 1, 3, 0));
    EXPECT_EQ(Bytes(s)[12], 0xF7);
    EXPECT_EQ(Bytes(s)[18], 0x0F);

    s = DefaultSetting();
    ASSERT_TRUE(WriteTxSwitch(&s, kProdReceiver, 0, 0, 0));
    EXPECT_EQ(Bytes(s)[18], 0x0E);
    EXPECT_EQ(Bytes(s)[10], 0xFF) << "a receiver's masks stay as they were";
    EXPECT_FALSE(WriteTxSwitch(&s, kProdReceiver, 0, 4, 0));
    EXPECT_FALSE(WriteTxSwitch(&s, 1, 0, 16, 0));
    EXPECT_FALSE(WriteLocalSwitch(&s, 0, 4, 0));
    ASSERT_TRUE(WriteLocalSwitch(&s, 3, 1, 0));
    EXPECT_EQ(Bytes(s)[19], 0x07);
}

TEST(BroadNodeStates, ApplyWritesOnlyThePortsThePageShows) {
    BROADNODE_SETTING s = DefaultSetting();
    int tx[4][16] = {}, local[4][4] = {};
    tx[2][7] = 1;
    WritePageStates(&s, 1, 8, 1, tx, local);
    EXPECT_EQ(Bytes(s)[10], 0x00);
    EXPECT_EQ(Bytes(s)[11], 0xFF) << "bits 8..15 are left unchanged";
    EXPECT_EQ(Bytes(s)[14], 0x80);
    EXPECT_EQ(Bytes(s)[18], 0x00);
    EXPECT_EQ(Bytes(s)[19], 0x0F);

    // A receiver that claims 16 outputs writes its four local bytes and nothing past them.
    s = DefaultSetting();
    s.bFlags = 0xA5;
    WritePageStates(&s, kProdReceiver, 16, 0, tx, local);
    EXPECT_EQ(Bytes(s)[18], 0x00);
    EXPECT_EQ(Bytes(s)[21], 0x00);
    EXPECT_EQ(Bytes(s)[22], 0xA5);
    EXPECT_EQ(Bytes(s)[10], 0xFF);
}

TEST(BroadNodePorts, LocalPortsByTypeLayerAndExpansionChild) {
    struct Row {
        uint8_t type, nibble, layers;
        int expansionType; // -1: none
        int count;
        bool enabled;
    } rows[] = {
        {1, 0, 2, -1, 0, false}, // Tx 1-Port: nibble 0
        {1, 1, 2, 16, 1, true},  // Tx splitter one layer down
        {1, 3, 2, -1, 1, true},  // a splitter shows one local port at most
        {1, 1, 1, 16, 0, true},  // on the link with an empty expansion port
        {1, 1, 1, 17, 1, true},  // on the link with a display behind it
        {1, 1, 1, -1, 0, true},  // on the link without an expansion child
        {14, 2, 3, -1, 1, true}, // repeater
        {8, 0, 2, -1, 0, false}, // receiver
        {3, 4, 2, -1, 4, true},  // an extender keeps its nibble
        {3, 15, 2, -1, 4, true}, // bounded at four local bytes
    };
    for (const Row& r : rows) {
        auto n = MakeNode(r.type, 0, 4, r.nibble);
        n->m_bAddressPacket[0] = r.layers;
        if (r.expansionType >= 0) {
            auto e = Create();
            e->m_NodeDescX.Prod_Type = static_cast<uint8_t>(r.expansionType);
            n->SetChild(kExpansionSlot, std::move(e));
        }
        LocalPortInfo info = LocalPorts(*n);
        EXPECT_EQ(info.count, r.count)
            << int(r.type) << " " << int(r.nibble) << " " << int(r.layers);
        EXPECT_EQ(info.enabled, r.enabled) << int(r.type) << " " << int(r.nibble);
    }
}

TEST(BroadNodePorts, TheNodeOnALocalPortIsTheExpansionChildOfSplittersAndRepeaters) {
    auto n = MakeNode(1, 0, 4, 1);
    CTuningNode* onTx = n->SetChild(0, Create());
    CTuningNode* onExp = n->SetChild(kExpansionSlot, Create());
    EXPECT_EQ(NodeOnPort(*n, true, 0), onTx);
    EXPECT_EQ(NodeOnPort(*n, false, 0), onExp);
    EXPECT_EQ(NodeOnPort(*n, true, 16), nullptr);
    n->m_NodeDescX.Prod_Type = 3;
    EXPECT_EQ(NodeOnPort(*n, false, 0), onTx);
}

TEST(BroadNodePorts, PortNamesByAliasKindAndDisplay) {
    struct Row {
        uint8_t kind, type;
        const char* name;
    } rows[] = {{0, 1, "Tx 4-Port"}, {1, 1, "Tx 8-Port"}, {6, 1, "Tx 16-Port"}, {2, 1, " "},
                {3, 14, "Repeater"}, {4, 8, "300M Rx"},   {7, 8, "200M Rx"},    {5, 8, "100M Rx"},
                {15, 17, "Display"}, {15, 0, " "},        {15, 16, " "}};
    for (const Row& r : rows) {
        auto n = MakeNode(r.type, r.kind, 1);
        EXPECT_EQ(GetPortTypeName(n.get()), r.name) << int(r.kind);
    }
    auto n = MakeNode(8, 4, 1);
    const std::u16string alias = u"Hall 二";
    std::memcpy(n->m_pService->szAlias, alias.data(), alias.size() * 2);
    EXPECT_EQ(GetPortTypeName(n.get()), "Hall 二");
    EXPECT_EQ(GetNodeAlias(n.get()), "Hall 二");
    n->m_pService.reset();
    EXPECT_EQ(GetPortTypeName(n.get()), " ");
    EXPECT_EQ(GetNodeAlias(n.get()), "");
    EXPECT_EQ(GetPortTypeName(nullptr), " ");
}

TEST(BroadNodePorts, PortIconsByTypeOrChosenIcon) {
    PortIconRef none = PortIconFor(nullptr, 7);
    EXPECT_FALSE(none.typeIcon);
    EXPECT_EQ(none.index, 7);
    auto n = MakeNode(14, 3, 1);
    PortIconRef type = PortIconFor(n.get(), 7);
    EXPECT_TRUE(type.typeIcon);
    EXPECT_EQ(type.index, 14) << "the product type, whose picture the tree shows too";
    n->m_pService->bIcon = 22;
    PortIconRef user = PortIconFor(n.get(), 7);
    EXPECT_FALSE(user.typeIcon);
    EXPECT_EQ(user.index, 22);
    n->m_pService.reset();
    EXPECT_TRUE(PortIconFor(n.get(), 7).typeIcon);
}

TEST(BroadNodeTemporary, StoredModesSetTheirButtons) {
    BROADNODE_SETTING s;
    s.bTempModes = 0x55;
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(TempButtonOf(s, f), 0);
    s.bTempModes = 0xFF;
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(TempButtonOf(s, f), -1) << "mode 3 sets none";
    s.bTempModes = 0x24; // video off, audio on, RS-232 cancelled, buzzer off
    EXPECT_EQ(TempButtonOf(s, 0), 1);
    EXPECT_EQ(TempButtonOf(s, 1), 0);
    EXPECT_EQ(TempButtonOf(s, 2), 2);
    EXPECT_EQ(TempButtonOf(s, 3), 1);
    EXPECT_EQ(TempModeOf(0), 1);
    EXPECT_EQ(TempModeOf(1), 0);
    EXPECT_EQ(TempModeOf(2), 2);
    EXPECT_EQ(TempButtonId(3, 2), 1788);
}

TEST(BroadNodeTemporary, FlagsAndCommandOfEachButton) {
    char arg[4] = {'*', '*', '*', '*'};
    NextTempArg(arg, 1, 0);
    EXPECT_EQ(std::string(arg, 4), "*1**");
    NextTempArg(arg, 2, 1);
    EXPECT_EQ(std::string(arg, 4), "**0*") << "on and off start from four '*'";
    NextTempArg(arg, 0, 0);
    NextTempArg(arg, 3, 2);
    EXPECT_EQ(std::string(arg, 4), "1***") << "cancel keeps the other flags";
    NextTempArg(arg, 0, 2);
    EXPECT_EQ(std::string(arg, 4), "****");
    EXPECT_EQ(TempCommandType(2, 0), 3);
    EXPECT_EQ(TempCommandType(2, 1), 3);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(TempCommandType(f, 2), 4 + f);
}

// A function the ports lack shows off in the state icons as in the port's state, whatever is
// known of it: the icon and the button agree.
TEST(BroadNodeIcons, AFunctionThePortsLackShowsOff) {
    int tx[kFunctionCount][kTxPortMax];
    int local[kFunctionCount][kLocalPortMax];
    const KnownSwitches unknown;
    ComputePortIconStates(unknown, unknown, 14, 4, tx, local);
    ShowMissingFunctionsOff(0x0014, tx, local); // audio, no RS-232
    for (int f = 0; f < kFunctionCount; ++f) {
        SCOPED_TRACE(f);
        const int expected = f == 2 ? 0 : kSwitchUnknown;
        EXPECT_EQ(tx[f][3], expected);
        EXPECT_EQ(local[f][0], expected);
        EXPECT_EQ(TxPortState(unknown, 14, 0x0014, f, 3), expected);
    }
}

TEST(BroadNodeCommands, AReceiverTellsItselfASplitterTellsTheChildOnThePort) {
    auto rx = MakeNode(kProdReceiver, 4, 1);
    BROADNODE_SETTING real;
    auto c = TxSwitchCommand(*rx, real, 0, 0, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, 1);
    EXPECT_EQ(c->target, rx.get());
    EXPECT_EQ(std::string(c->flags, 4), "1***");
    c = TxSwitchCommand(*rx, real, 1, 0, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(std::string(c->flags, 4), "*0**");
    EXPECT_FALSE(TxSwitchCommand(*rx, real, 0, 4, 1));

    auto tx = MakeNode(1, 0, 4, 1);
    real = DefaultSetting();
    EXPECT_FALSE(TxSwitchCommand(*tx, real, 1, 3, 0)) << "an empty port gets nothing";
    CTuningNode* child = tx->SetChild(3, Create());
    c = TxSwitchCommand(*tx, real, 1, 3, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, 2);
    EXPECT_EQ(c->target, child);
    EXPECT_EQ(std::string(c->flags, 4), "*1**") << "the flag is the effective bit";
    real.SetMaskBit(1, 3, false);
    c = TxSwitchCommand(*tx, real, 1, 3, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(std::string(c->flags, 4), "*0**") << "blocked above: off whatever the switch says";
}

TEST(BroadNodeCommands, ALocalSwitchSendsTheNodesOwnLocalByteZero) {
    auto n = MakeNode(14, 3, 1, 1);
    n->m_pService->bSetting[18] = 0x0B; // video, audio and buzzer on
    n->m_pService->bSetting[19] = 0x00;
    auto c = LocalSwitchCommand(*n, NodeSwitches(n.get(), true), 2, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, 1);
    EXPECT_EQ(c->target, n.get());
    EXPECT_EQ(std::string(c->flags, 4), "**0*");
    c = LocalSwitchCommand(*n, NodeSwitches(n.get(), true), 3, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(std::string(c->flags, 4), "***1");
    n->m_pService.reset();
    EXPECT_FALSE(LocalSwitchCommand(*n, NodeSwitches(n.get(), true), 0, 0));
}

// What a function button shows, what its click makes of it and what the line then carries, on
// a detected repeater: its block is all zero and says nothing, so a switch the console never
// set is unknown, a click on it sets it on, and the next one off.
TEST(BroadNodeCommands, AClickSendsWhatTheButtonThenShows) {
    // A matrix on the link with the repeater on its output 5, a device on the repeater's port 2;
    // every block all zero, as detection leaves them.
    auto matrix = MakeNode(7, kKindNone, 8);
    matrix->m_bAddressPacket[0] = 1;
    CTuningNode* rep = matrix->SetChild(5, MakeNode(14, kKindNone, 4));
    for (CTuningNode* n : {matrix.get(), rep})
        *n->m_pService = TNODE_SERVICE{};
    rep->SetChild(2, Create());
    KnownSwitches shown = NodeSwitches(rep, false);
    struct Step {
        int before; // the state the button shows before the click
        char flag;  // the video flag of the BS_X= line the click sends
        int icon;   // the picture the button shows after it
    } steps[] = {{kSwitchUnknown, '1', 408}, {1, '0', 407}, {0, '1', 408}};
    int state = TxPortState(shown, 14, 0x0016, 0, 2);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.before);
        EXPECT_EQ(state, step.before);
        EXPECT_EQ(FunctionIconId(0, state), step.before == kSwitchUnknown ? kUnknownIconBase
                                            : step.before                 ? 408
                                                                          : 407);
        state = NextSwitchState(state);
        ASSERT_TRUE(SetKnownSwitch(&shown, 14, true, 0, 2, state));
        const auto c =
            TxSwitchCommand(*rep, EffectiveSwitches(shown, rep, false).value, 0, 2, state);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->type, 2);
        EXPECT_EQ(std::string(c->flags, 4), std::string(1, step.flag) + "***");
        EXPECT_EQ(FunctionIconId(0, state), step.icon);
        state = TxPortState(shown, 14, 0x0016, 0, 2);
    }
    // The other switches stay unknown, and the node's block untouched.
    EXPECT_EQ(TxPortState(shown, 14, 0x0016, 0, 1), kSwitchUnknown);
    EXPECT_EQ(TxPortState(shown, 14, 0x0016, 1, 2), kSwitchUnknown);
    EXPECT_EQ(*rep->m_pService, TNODE_SERVICE{});
    // A detected receiver's local switch: the clicked port's state, or nothing while unknown.
    auto rx = MakeNode(kProdReceiver, kKindNone, 1, 2);
    KnownSwitches rxShown = NodeSwitches(rx.get(), false);
    EXPECT_FALSE(LocalSwitchCommand(*rx, rxShown, 1, 1));
    ASSERT_TRUE(SetKnownSwitch(&rxShown, kProdReceiver, false, 1, 1, 0));
    const auto local = LocalSwitchCommand(*rx, rxShown, 1, 1);
    ASSERT_TRUE(local);
    EXPECT_EQ(std::string(local->flags, 4), "*0**");
}

// What a send of Apply on a detected device carries, as the line and its target say it.
std::string Describe(const CTuningNode& node, const WaitingSend& w) {
    std::string s = w.command.type == 2 ? "BS_X=" : w.command.type == 1 ? "X=" : "?";
    s += std::string(w.command.flags, 4);
    s += w.command.target == &node                ? " to itself"
         : w.command.target == node.Child(w.port) ? " to the device on it"
                                                  : " elsewhere";
    s += (w.tx ? ", Tx port " : ", local port ") + std::to_string(w.port);
    for (int f = 0; f < kFunctionCount; ++f)
        if (w.carries[f] != (w.command.flags[f] != '*'))
            s += " (carries " + std::to_string(f) + " wrong)";
    return s;
}

// Apply on a detected device sends the switches the page shows and the device has not accepted,
// one command per port, and nothing else: not what the device has, not a port with no device.
TEST(BroadNodeCommands, ApplyOnADetectedDeviceSendsWhatWaits) {
    // A matrix on the link; a repeater on its output 5 with one local port, a receiver (two
    // outputs) on its port 0, a repeater on its port 2, ports 1 and 3 empty; a device on the
    // second repeater's port 0. Every block all zero, as detection leaves them.
    auto matrix = MakeNode(7, kKindNone, 8);
    matrix->m_bAddressPacket[0] = 1;
    CTuningNode* rep = matrix->SetChild(5, MakeNode(14, kKindNone, 4, 1));
    CTuningNode* rx = rep->SetChild(0, MakeNode(kProdReceiver, kKindNone, 2, 2));
    CTuningNode* rep2 = rep->SetChild(2, MakeNode(14, kKindNone, 1));
    rep2->m_bAddressPacket[0] = 3;
    rep2->SetChild(0, Create());
    for (CTuningNode* n : {matrix.get(), rep, rx, rep2})
        *n->m_pService = TNODE_SERVICE{};
    struct Switch {
        bool tx;
        int f, port, state;
    };
    struct Case {
        const char* name;
        CTuningNode* node;
        std::vector<Switch> shown; // what the page shows set
        std::vector<Switch> set;   // what the device accepted
        std::vector<Switch> above; // what the repeater above accepted
        std::vector<std::string> sends;
    };
    const Case cases[] = {
        {"nothing clicked", rep, {}, {}, {}, {}},
        {"a click on the receiver's port",
         rep,
         {{true, 0, 0, 1}},
         {},
         {},
         {"BS_X=1*** to the device on it, Tx port 0"}},
        {"what the device accepted goes no second time",
         rep,
         {{true, 0, 0, 1}},
         {{true, 0, 0, 1}},
         {},
         {}},
        {"a switch the device has the other way",
         rep,
         {{true, 0, 0, 0}},
         {{true, 0, 0, 1}},
         {},
         {"BS_X=0*** to the device on it, Tx port 0"}},
        {"one command per port, the ports in order",
         rep,
         {{true, 1, 2, 0}, {true, 0, 0, 1}, {true, 3, 0, 0}},
         {},
         {},
         {"BS_X=1**0 to the device on it, Tx port 0", "BS_X=*0** to the device on it, Tx port 2"}},
        {"a port with no device", rep, {{true, 0, 1, 1}, {true, 2, 3, 0}}, {}, {}, {}},
        {"the local port after the Tx ports, to the node itself",
         rep,
         {{false, 0, 0, 0}, {true, 0, 0, 1}},
         {},
         {},
         {"BS_X=1*** to the device on it, Tx port 0", "X=0*** to itself, local port 0"}},
        {"a link above known off carries off",
         rep2,
         {{true, 0, 0, 1}, {true, 1, 0, 1}},
         {},
         {{true, 0, 2, 0}},
         {"BS_X=01** to the device on it, Tx port 0"}},
        {"a receiver's outputs go to itself, once each",
         rx,
         {{true, 1, 1, 1}, {false, 0, 0, 0}},
         {},
         {},
         {"X=0*** to itself, Tx port 0", "X=*1** to itself, Tx port 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto known = [](const std::vector<Switch>& switches, const CTuningNode* n) {
            KnownSwitches k;
            for (const Switch& s : switches)
                EXPECT_TRUE(
                    SetKnownSwitch(&k, n->m_NodeDescX.Prod_Type, s.tx, s.f, s.port, s.state));
            return k;
        };
        rep->m_SetSwitches = known(c.above, rep);
        std::vector<std::string> sends;
        for (const WaitingSend& w :
             WaitingSwitchSends(*c.node, known(c.shown, c.node), known(c.set, c.node)))
            sends.push_back(Describe(*c.node, w));
        EXPECT_EQ(sends, c.sends);
    }
    // The ports a detected device's switches reach: a Tx port's only with a device on it.
    EXPECT_TRUE(DetectedSwitchReachesDevice(*rep, true, 0));
    EXPECT_FALSE(DetectedSwitchReachesDevice(*rep, true, 1));
    EXPECT_FALSE(DetectedSwitchReachesDevice(*rep, true, 16));
    EXPECT_TRUE(DetectedSwitchReachesDevice(*rep, false, 0));
    EXPECT_TRUE(DetectedSwitchReachesDevice(*rx, true, 1));
    EXPECT_FALSE(DetectedSwitchReachesDevice(*rx, true, 4)) << "no byte for a fifth output";
    for (CTuningNode* n : {matrix.get(), rep, rx, rep2})
        EXPECT_EQ(*n->m_pService, TNODE_SERVICE{});
}

bool Inside(const PixRect& inner, const PixRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}
bool Overlap(const PixRect& a, const PixRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST(BroadNodeLayout, PortCellsStayInsideTheirPaneWithoutOverlapping) {
    EXPECT_EQ(TxColumns(16), 8);
    EXPECT_EQ(TxColumns(8), 8);
    EXPECT_EQ(TxColumns(4), 4);
    EXPECT_EQ(TxColumns(2), 2);
    EXPECT_EQ(TxColumns(1), 1);
    EXPECT_EQ(TxColumns(3), 3) << "three ports in three columns, not drawn outside the pane";
    EXPECT_EQ(TxColumns(0), 1);

    for (int scale : {1000, 1250, 1500, 2000}) {
        auto s = [scale](int v) { return v * scale / 1000; };
        const PixRect gb{s(8), s(48), s(584), s(330)};
        const PixRect pane = TxPaneOf(gb, scale);
        const PixRect strip = LocalStripOf(gb, scale);
        EXPECT_FALSE(Overlap(pane, strip)) << scale;
        for (int ports : {1, 3, 4, 8, 16}) {
            for (int i = 0; i < ports; ++i) {
                PortCellLayout a = TxPortLayout(pane, ports, i, scale);
                EXPECT_TRUE(Inside(a.button, pane)) << scale << " " << ports << " " << i;
                EXPECT_TRUE(Inside(a.icons[3], pane)) << scale << " " << ports << " " << i;
                EXPECT_TRUE(Inside(a.caption, pane)) << scale << " " << ports << " " << i;
                EXPECT_EQ(a.button.w, s(62));
                EXPECT_EQ(a.button.h, s(40));
                EXPECT_EQ(a.icons[0].y - a.button.bottom(), s(18));
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(Overlap(a.button, TxPortLayout(pane, ports, j, scale).button))
                        << scale << " " << ports << " " << i << " " << j;
            }
        }
        for (int count : {1, 4}) {
            for (int i = 0; i < count; ++i) {
                PortCellLayout a = LocalPortLayout(strip, count, i, scale);
                EXPECT_TRUE(Inside(a.button, strip)) << scale << " " << count << " " << i;
                EXPECT_TRUE(Inside(a.icons[3], strip)) << scale << " " << count << " " << i;
                EXPECT_TRUE(Inside(a.caption, gb)) << scale << " " << count << " " << i;
                EXPECT_FALSE(Overlap(a.caption, TxPortLayout(pane, 16, 8 + i, scale).icons[0]));
            }
        }
        for (int f = 0; f < 4; ++f)
            EXPECT_TRUE(Inside(FunctionButtonRect(pane, f, scale), gb)) << scale << " " << f;
    }
}

TEST(BroadNodeLayout, TheTemporaryRowSplitsItsSpareWidthIntoThreeGaps) {
    const PixRect gb{8, 48, 584, 330};
    const PixRect row = TempRowOf(gb);
    EXPECT_EQ(row.x, 12);
    EXPECT_EQ(row.y, gb.bottom() + 2);
    EXPECT_EQ(row.w, 576);
    EXPECT_EQ(row.h, 32);
    const int gap = (576 + 1 - 4 * 113) / 3;
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(TempIconRect(row, f).x, 12 + f * (113 + gap));
        for (int k = 0; k < 3; ++k) {
            PixRect b = TempButtonRect(row, f, k);
            EXPECT_EQ(b.x, TempIconRect(row, f).right() + 27 * k);
            EXPECT_EQ(b.y, row.y + 2);
            EXPECT_EQ(b.w, 27);
            EXPECT_EQ(b.h, 26);
        }
    }
    EXPECT_LE(TempButtonRect(row, 3, 2).right(), row.right() + 1);
}

} // namespace
} // namespace orv
