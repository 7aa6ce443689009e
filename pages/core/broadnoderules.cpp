/*
 * Holds the port-control page's rules apart from its widgets: which switches a node has, what
 * state and icon each shows, which command a change needs and where the controls sit. Switch
 * states come from KnownSwitches and go into a BROADNODE_SETTING, where a receiver's outputs use
 * the local port bits and other nodes' Tx ports use one mask per function. That split runs through
 * the reading, writing and sending functions and must stay the same in all of them. The layout
 * functions work in integer pixels with a scale in thousandths, except those of the temporary row,
 * which take no scale.
 */
#include "pages/core/broadnoderules.h"

#include "link/utf16text.h"
#include "session/productkind.h"

#include <algorithm>

namespace orv {

namespace {

// Rounds towards zero: 62 at a scale of 1250 gives 77, not 77.5.
int ScaleV(int v, int scale) {
    return v * scale / 1000;
}

} // namespace

// Only functions 1 and 2 depend on a feature bit; any other number gives true, without a range
// check.
bool PortHasFunction(uint16_t portFeatures, int f) {
    if (f == 1)
        return (portFeatures & 0x0004) != 0;
    if (f == 2)
        return (portFeatures & 0x0002) != 0;
    return true;
}

// Overwrites states already computed, so it must run after ComputePortIconStates, which ignores
// the feature bits.
void ShowMissingFunctionsOff(uint16_t portFeatures, int txIcon[kFunctionCount][kTxPortMax],
                             int localIcon[kFunctionCount][kLocalPortMax]) {
    for (int f = 0; f < kFunctionCount; ++f) {
        if (PortHasFunction(portFeatures, f))
            continue;
        for (int p = 0; p < kTxPortMax; ++p)
            txIcon[f][p] = 0;
        for (int i = 0; i < kLocalPortMax; ++i)
            localIcon[f][i] = 0;
    }
}

// 2 means switched on here but without effect, as when own is 1 and effective is 0. An unknown
// effective state still shows 1; an unknown own state stays unknown.
int PortIconState(int own, int effective) {
    if (own == kSwitchUnknown)
        return kSwitchUnknown;
    return !own ? 0 : effective == 0 ? 2 : 1;
}

void ComputePortIconStates(const KnownSwitches& own, const KnownSwitches& real, uint8_t prodType,
                           int txPorts, int txIcon[kFunctionCount][kTxPortMax],
                           int localIcon[kFunctionCount][kLocalPortMax]) {
    auto state = [prodType](const KnownSwitches& k, bool tx, int f, int port) {
        return KnownSwitch(k, prodType, tx, f, port);
    };
    for (int f = 0; f < kFunctionCount; ++f) {
        if (IsReceiverType(prodType)) {
            // For a receiver only the first n Tx entries are written. The rest, and all of
            // localIcon, keep what the caller put there, so the arrays must be filled beforehand.
            const int n = std::clamp(txPorts, 0, kLocalPortMax);
            for (int p = 0; p < n; ++p)
                txIcon[f][p] = PortIconState(state(own, true, f, p), state(real, true, f, p));
            continue;
        }
        for (int p = 0; p < kTxPortMax; ++p)
            txIcon[f][p] = PortIconState(state(own, true, f, p), state(real, true, f, p));
        for (int i = 0; i < kLocalPortMax; ++i)
            localIcon[f][i] = PortIconState(state(own, false, f, i), state(real, false, f, i));
    }
}

int TxPortState(const KnownSwitches& k, uint8_t prodType, uint16_t portFeatures, int f, int p) {
    if (!PortHasFunction(portFeatures, f))
        return 0;
    if (IsReceiverType(prodType) && p >= kLocalPortMax)
        return 0; // no byte for a fifth output
    return KnownSwitch(k, prodType, true, f, p);
}

int LocalPortState(const KnownSwitches& k, uint16_t portFeatures, int f, int i) {
    if (!PortHasFunction(portFeatures, f))
        return 0;
    return KnownSwitch(k, 0, false, f, i);
}

// Only a plain 1 turns off; 0, 2 and unknown all turn on.
int NextSwitchState(int shown) {
    return shown == 1 ? 0 : 1;
}

// Returns false and leaves the setting alone when the function or port has no place in it. Any
// state other than 0 is stored as on, so 2 is too.
bool WriteTxSwitch(BROADNODE_SETTING* s, uint8_t prodType, int f, int p, int state) {
    if (!IsChainFunction(f) || p < 0 || p >= kTxPortMax)
        return false;
    if (IsReceiverType(prodType)) {
        if (p >= kLocalPortMax)
            return false;
        s->SetLocalBit(p, f, state != 0);
        return true;
    }
    s->SetMaskBit(f, p, state != 0);
    return true;
}

bool WriteLocalSwitch(BROADNODE_SETTING* s, int f, int i, int state) {
    if (!IsChainFunction(f) || i < 0 || i >= kLocalPortMax)
        return false;
    s->SetLocalBit(i, f, state != 0);
    return true;
}

void WritePageStates(BROADNODE_SETTING* s, uint8_t prodType, int txPorts, int localPorts,
                     const int txState[kFunctionCount][kTxPortMax],
                     const int localState[kFunctionCount][kLocalPortMax]) {
    // The counts are clamped because they index the state arrays. On a receiver both loops write
    // local port bits, so for a port in both ranges the local state, written second, is the one
    // that stays.
    const int tx = std::clamp(txPorts, 0, kTxPortMax);
    for (int p = 0; p < tx; ++p)
        for (int f = 0; f < kFunctionCount; ++f)
            WriteTxSwitch(s, prodType, f, p, txState[f][p]);
    const int local = std::clamp(localPorts, 0, kLocalPortMax);
    for (int i = 0; i < local; ++i)
        for (int f = 0; f < kFunctionCount; ++f)
            WriteLocalSwitch(s, f, i, localState[f][i]);
}

LocalPortInfo LocalPorts(const CTuningNode& n) {
    LocalPortInfo info;
    int count = LocalPortCount(n.m_NodeDescX);
    if (count == 0)
        return info;
    info.enabled = true;
    const uint8_t type = n.m_NodeDescX.Prod_Type;
    if (IsTxSplitterOrRepeaterType(type))
        count = 1;
    // A splitter whose first address byte is 1 has its local port only while a display sits in the
    // expansion slot. Otherwise the count is 0 but enabled stays true, so callers must look at
    // both.
    if (IsTxSplitterType(type) && n.m_bAddressPacket[0] == 1) {
        const CTuningNode* e = n.Child(kExpansionSlot);
        if (!e || !IsDisplayType(e->m_NodeDescX.Prod_Type))
            count = 0;
    }
    info.count = std::min(count, kLocalPortMax);
    return info;
}

CTuningNode* NodeOnPort(const CTuningNode& n, bool tx, int port) {
    if (port < 0 || port >= kTxPortMax)
        return nullptr;
    // On a splitter or repeater each valid local port number leads to the one expansion slot. On
    // other nodes a local port uses the same child number as a Tx port.
    if (!tx) {
        const uint8_t type = n.m_NodeDescX.Prod_Type;
        if (IsTxSplitterOrRepeaterType(type))
            return n.Child(kExpansionSlot);
    }
    return n.Child(port);
}

std::string GetNodeAlias(const CTuningNode* node) {
    if (!node || !node->m_pService)
        return {};
    return Utf16ToUtf8(node->m_pService->szAlias, kAliasUnits);
}

// An alias wins over the kind name. With no node, no service data or an unrecognised kind the
// result is a single space, not an empty string.
std::string GetPortTypeName(const CTuningNode* m) {
    if (!m || !m->m_pService)
        return " ";
    std::string alias = GetNodeAlias(m);
    if (!alias.empty())
        return alias;
    switch (m->m_bKXRDeviceType) {
    case kKindTx4Port:
        return "Tx 4-Port";
    case kKindTx8Port:
        return "Tx 8-Port";
    case kKindTx16Port:
        return "Tx 16-Port";
    case kKindRepeater:
        return "Repeater";
    case kKindRx300M:
        return "300M Rx";
    case kKindRx200M:
        return "200M Rx";
    case kKindRx100M:
        return "100M Rx";
    default:
        return IsDisplayType(m->m_NodeDescX.Prod_Type) ? ShownKindName(kKindNameDisplay) : " ";
    }
}

// The flag tells how to read the number: true means a product type, false an icon number. An empty
// port shows the icon of its own alias, and a device without a chosen icon falls back to its
// product type.
PortIconRef PortIconFor(const CTuningNode* m, uint8_t portAliasIcon) {
    if (!m)
        return {false, portAliasIcon};
    if (!m->m_pService || m->m_pService->bIcon == 0)
        return {true, m->m_NodeDescX.Prod_Type};
    return {false, m->m_pService->bIcon};
}

int StateIconId(int f, int state) {
    // Unknown: pictures of this console's own, numbered after the others.
    static const int kIds[4][kFunctionCount] = {
        {407, 401, 405, 404},
        {408, 402, 406, 403},
        {479, 476, 478, 477},
        {kUnknownIconBase, kUnknownIconBase + 1, kUnknownIconBase + 2, kUnknownIconBase + 3}};
    // The state picks the row, so the table needs one row for each value up to kSwitchUnknown. 0
    // means no icon.
    if (!IsChainFunction(f) || state < 0 || state > kSwitchUnknown)
        return 0;
    return kIds[state][f];
}

// Folds state 2 into plain on: function 0 in state 2 gives 408 here, where StateIconId gives 479.
int FunctionIconId(int f, int state) {
    return StateIconId(f, state == kSwitchUnknown ? kSwitchUnknown : state ? 1 : 0);
}

int TempRowIconId(int f) {
    return StateIconId(f, 1);
}

int TempButtonIconId(int k) {
    static const int kIds[3] = {301, 302, 480};
    return k >= 0 && k < 3 ? kIds[k] : 0;
}

int TempButtonOf(const BROADNODE_SETTING& s, int f) {
    // An f out of range is turned into mode 3, which has no button, so it ends in -1 without
    // reading the setting.
    switch (f >= 0 && f < kFunctionCount ? s.TempMode(f) : 3) {
    case 1:
        return 0;
    case 0:
        return 1;
    case 2:
        return 2;
    default:
        return -1;
    }
}

// The inverse of TempButtonOf: buttons 0 and 1 stand for modes 1 and 0, swapped, while button 2 is
// mode 2. Change both together.
int TempModeOf(int k) {
    return k == 0 ? 1 : k == 1 ? 0 : 2;
}

int TempCommandType(int f, int k) {
    // Button 2 has a command type for each function, so f 2 gives 6; the other two buttons share
    // type 3.
    return k == 2 ? 4 + f : 3;
}

// Button 2 resets only its own place and keeps the others. Buttons 0 and 1 first clear every
// place, so the argument names one function: f 1 with button 0 gives *1**. No terminating zero is
// written.
void NextTempArg(char arg[kFunctionCount], int f, int k) {
    if (!IsChainFunction(f))
        return;
    if (k == 2) {
        arg[f] = '*';
        return;
    }
    for (int i = 0; i < kFunctionCount; ++i)
        arg[i] = '*';
    arg[f] = k == 0 ? '1' : '0';
}

std::optional<SwitchCommand>
TxSwitchCommand(const CTuningNode& n, const BROADNODE_SETTING& effective, int f, int p, int s) {
    if (!IsChainFunction(f) || p < 0 || p >= kTxPortMax)
        return std::nullopt;
    SwitchCommand c;
    // A receiver switches its own output, so the command goes to the node itself and carries the
    // requested state s.
    if (IsReceiverType(n.m_NodeDescX.Prod_Type)) {
        if (p >= kLocalPortMax)
            return std::nullopt;
        c.type = 1;
        c.target = &n;
        c.flags[f] = s ? '1' : '0';
        return c;
    }
    const CTuningNode* child = n.Child(p);
    if (!child)
        return std::nullopt;
    c.type = 2;
    c.target = child;
    // For other nodes s is not used: the device on the port gets the effective bit, which can be 0
    // although the port's own switch is on. So effective must already include the change.
    c.flags[f] = effective.MaskBit(f, p) ? '1' : '0';
    return c;
}

// An unknown switch gives no command, so a guessed state is never sent.
std::optional<SwitchCommand> LocalSwitchCommand(const CTuningNode& n, const KnownSwitches& own,
                                                int f, int flagPort) {
    const int state = KnownSwitch(own, n.m_NodeDescX.Prod_Type, false, f, flagPort);
    if (state == kSwitchUnknown)
        return std::nullopt;
    SwitchCommand c;
    c.type = 1;
    c.target = &n;
    c.flags[f] = state ? '1' : '0';
    return c;
}

bool DetectedSwitchReachesDevice(const CTuningNode& node, bool tx, int port) {
    if (!tx)
        return true;
    // A receiver's switches have room for four outputs (its local bytes).
    if (IsReceiverType(node.m_NodeDescX.Prod_Type))
        return port >= 0 && port < kLocalPortMax;
    return port >= 0 && port < kTxPortMax && node.Child(port) != nullptr;
}

std::vector<WaitingSend> WaitingSwitchSends(const CTuningNode& node, const KnownSwitches& shown,
                                            const KnownSwitches& set) {
    const uint8_t type = node.m_NodeDescX.Prod_Type;
    const bool receiver = IsReceiverType(type);
    const BROADNODE_SETTING effective = EffectiveSwitches(shown, &node, false).value;
    std::vector<WaitingSend> sends;
    // One port's switches that wait; false when none does.
    auto collect = [&](bool tx, int port, WaitingSend* w) {
        bool any = false;
        for (int f = 0; f < kFunctionCount; ++f) {
            const int want = KnownSwitch(shown, type, tx, f, port);
            // A switch waits when its shown state is known and differs from the set one. Shown 1
            // against an unknown set state therefore waits; an unknown shown state does not.
            if (want == kSwitchUnknown || KnownSwitch(set, type, tx, f, port) == want)
                continue;
            w->carries[f] = true;
            w->command.flags[f] = want ? '1' : '0';
            any = true;
        }
        return any;
    };
    // A receiver's outputs are its first local bytes: sent once, as its Tx ports.
    const int txPorts =
        receiver ? std::min(SinkPortSlots(node), kLocalPortMax) : SinkPortSlots(node);
    for (int p = 0; p < txPorts; ++p) {
        WaitingSend w;
        w.tx = true;
        w.port = p;
        // The reach test comes first, so a port with no device is passed over and node.Child(p)
        // below is not null.
        if (!DetectedSwitchReachesDevice(node, true, p) || !collect(true, p, &w))
            continue;
        if (receiver) {
            w.command.type = 1;
            w.command.target = &node;
        } else {
            // The device on the port gets the link's effective switch, as a click sends it.
            w.command.type = 2;
            w.command.target = node.Child(p);
            // Replaces only the flags that collect marked; the others keep their initial value.
            for (int f = 0; f < kFunctionCount; ++f)
                if (w.carries[f])
                    w.command.flags[f] = effective.MaskBit(f, p) ? '1' : '0';
        }
        sends.push_back(w);
    }
    const LocalPortInfo local = LocalPorts(node);
    // A receiver's first local ports have gone out above as Tx ports, so the loop starts after
    // them: with 2 Tx ports and a local count of 4 it handles ports 2 and 3.
    for (int i = receiver ? txPorts : 0; local.enabled && i < local.count; ++i) {
        WaitingSend w;
        w.tx = false;
        w.port = i;
        if (!collect(false, i, &w))
            continue;
        w.command.type = 1;
        w.command.target = &node;
        sends.push_back(w);
    }
    return sends;
}

// Gives at least 1, because TxPortLayout divides by it: 0 ports give 1 column, 5 give 5 and 16
// give 8.
int TxColumns(int ports) {
    return ports >= 8 ? 8 : std::max(ports, 1);
}

namespace {

// A port button centred in its cell, with its name, caption and state icons around it.
PortCellLayout CellAround(int cellX, int cellW, int buttonY, int captionW, int scale) {
    PortCellLayout c;
    const int bw = ScaleV(62, scale), bh = ScaleV(40, scale);
    c.button = {cellX + (cellW - bw) / 2, buttonY, bw, bh};
    // The name starts 2 below the button and is 16 high, so it ends where the icon row begins, 18
    // below.
    c.name = {c.button.x, c.button.bottom() + ScaleV(2, scale), bw, ScaleV(16, scale)};
    const int cw = ScaleV(captionW, scale), ch = ScaleV(12, scale);
    c.caption = {c.button.x + (bw - cw) / 2, c.button.y - ScaleV(1, scale) - ch, cw, ch};
    const int icon = ScaleV(15, scale);
    // At a scale of 1000 the four icons take 60 of the button's 62 pixels, so the row starts 1
    // pixel in.
    const int rowX = c.button.x + (bw - kFunctionCount * icon) / 2;
    const int rowY = c.button.bottom() + ScaleV(18, scale);
    for (int f = 0; f < kFunctionCount; ++f)
        c.icons[f] = {rowX + f * icon, rowY, icon, icon};
    return c;
}

} // namespace

PortCellLayout TxPortLayout(const PixRect& pane, int ports, int i, int scale) {
    const int columns = TxColumns(ports);
    const int margin = ScaleV(3, scale);
    const int cellW = (pane.w + 1 - 2 * margin) / columns;
    const int column = i % 8;
    const int rowH = ScaleV(89, scale);
    int rowTop;
    if (ports <= 8) {
        rowTop = pane.y + (pane.h - rowH) / 2;
    } else {
        // Two rows leave three equal gaps: a pane 400 high gives (400 - 178) / 3 = 74, so the rows
        // start at 74 and 237. Port 10 falls in the second row, column 2.
        const int gap = (pane.h - 2 * rowH) / 3;
        rowTop = pane.y + gap + (i >= 8 ? rowH + gap : 0);
    }
    // The caption sits above the button inside the row.
    const int buttonY = rowTop + ScaleV(14, scale);
    return CellAround(pane.x + margin + column * cellW, cellW, buttonY, 40, scale);
}

PortCellLayout LocalPortLayout(const PixRect& strip, int count, int i, int scale) {
    // A count of 0 is treated as 1 to keep the division below valid.
    const int columns = std::max(count, 1);
    const int margin = ScaleV(3, scale);
    const int cellW = (strip.w + 1 - 2 * margin) / columns;
    // Button and icons take 40 + 18 + 15 of the strip's 84; the caption above the button
    // reaches 2 into the Tx pane, whose rows leave room there.
    const int buttonY = strip.y + ScaleV(11, scale);
    return CellAround(strip.x + margin + i * cellW, cellW, buttonY, 56, scale);
}

PixRect LocalStripOf(const PixRect& gb, int scale) {
    const int h = ScaleV(84, scale);
    return {gb.x, gb.bottom() - h, gb.w, h};
}

PixRect TxPaneOf(const PixRect& gb, int scale) {
    const int top = ScaleV(32, scale);
    const int strip = ScaleV(84, scale);
    // Takes the header and the strip's 84 off the height, so the pane stops where LocalStripOf
    // begins. Both must use the same strip height.
    return {gb.x + ScaleV(2, scale), gb.y + top, gb.w - ScaleV(4, scale), gb.h - strip - top};
}

PixRect FunctionButtonRect(const PixRect& pane, int f, int scale) {
    const int w = ScaleV(48, scale), h = ScaleV(32, scale), gap = ScaleV(2, scale);
    // At a scale of 1000 the row is 4 * 48 + 3 * 2 = 198 wide, and the buttons start 50 apart.
    const int row = kFunctionCount * w + (kFunctionCount - 1) * gap;
    return {pane.x + (pane.w - row) / 2 + f * (w + gap), pane.y - ScaleV(20, scale), w, h};
}

PixRect TempRowOf(const PixRect& gb) {
    return {gb.x + 4, gb.bottom() + 2, gb.w - 8, 32};
}

PixRect TempIconRect(const PixRect& row, int f) {
    // A group is one 32-pixel icon and three 27-pixel buttons, 113 in all. Four groups have three
    // gaps between them, so the outer ones touch the row's ends: a row 599 wide gives gaps of (600
    // - 452) / 3 = 49.
    const int group = 3 * 27 + 32;
    const int gap = (row.w + 1 - kFunctionCount * group) / 3;
    return {row.x + f * (group + gap), row.y, 32, 32};
}

PixRect TempButtonRect(const PixRect& row, int f, int k) {
    const PixRect icon = TempIconRect(row, f);
    // The buttons follow the icon without a gap, so their width must match the 27 in TempIconRect
    // or the groups would overlap or drift apart.
    return {icon.right() + k * 27, row.y + 2, 27, 26};
}

} // namespace orv
