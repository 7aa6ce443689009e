#include "pages/core/broadnoderules.h"

#include "link/utf16text.h"

#include <algorithm>

namespace orv {

namespace {

bool ValidFunction(int f) {
    return f >= 0 && f < kFunctionCount;
}

uint16_t Mask(const uint8_t* s, int f) {
    const int at = kBnMasks + 2 * f;
    return static_cast<uint16_t>(s[at] | (s[at + 1] << 8));
}

bool FeatureAllows(uint16_t portFeatures, int f) {
    if (f == 1)
        return (portFeatures & 0x0004) != 0;
    if (f == 2)
        return (portFeatures & 0x0002) != 0;
    return true;
}

int ScaleV(int v, int scale) {
    return v * scale / 1000;
}

} // namespace

bool BnMaskBit(const uint8_t* s, int f, int port) {
    if (!ValidFunction(f) || port < 0 || port >= kTxPortMax)
        return false;
    return (Mask(s, f) >> port) & 1;
}

void BnSetMaskBit(uint8_t* s, int f, int port, bool on) {
    if (!ValidFunction(f) || port < 0 || port >= kTxPortMax)
        return;
    uint16_t m = Mask(s, f);
    m = static_cast<uint16_t>(on ? m | (1u << port) : m & ~(1u << port));
    s[kBnMasks + 2 * f] = static_cast<uint8_t>(m & 0xFF);
    s[kBnMasks + 2 * f + 1] = static_cast<uint8_t>(m >> 8);
}

bool BnLocalBit(const uint8_t* s, int localPort, int f) {
    if (!ValidFunction(f) || localPort < 0 || localPort >= kLocalPortMax)
        return false;
    return (s[kBnLocal + localPort] >> f) & 1;
}

void BnSetLocalBit(uint8_t* s, int localPort, int f, bool on) {
    if (!ValidFunction(f) || localPort < 0 || localPort >= kLocalPortMax)
        return;
    uint8_t& b = s[kBnLocal + localPort];
    b = static_cast<uint8_t>(on ? b | (1u << f) : b & ~(1u << f));
}

int BnTempMode(const uint8_t* s, int f) {
    if (!ValidFunction(f))
        return 3;
    return (s[kBnTempModes] >> (2 * f)) & 3;
}

void BnSetTempMode(uint8_t* s, int f, int mode) {
    if (!ValidFunction(f))
        return;
    const int shift = 2 * f;
    s[kBnTempModes] = static_cast<uint8_t>((s[kBnTempModes] & ~(3u << shift)) |
                                           ((static_cast<unsigned>(mode) & 3u) << shift));
}

int PortIconState(bool own, bool effective) {
    return !own ? 0 : effective ? 1 : 2;
}

void ComputePortIconStates(const uint8_t* own, const uint8_t* real, uint8_t prodType, int txPorts,
                           int txIcon[kFunctionCount][kTxPortMax],
                           int localIcon[kFunctionCount][kLocalPortMax]) {
    for (int f = 0; f < kFunctionCount; ++f) {
        if (prodType == kProdReceiver) {
            const int n = std::clamp(txPorts, 0, kLocalPortMax);
            for (int p = 0; p < n; ++p)
                txIcon[f][p] = PortIconState(BnLocalBit(own, p, f), BnLocalBit(real, p, f));
            continue;
        }
        for (int p = 0; p < kTxPortMax; ++p)
            txIcon[f][p] = PortIconState(BnMaskBit(own, f, p), BnMaskBit(real, f, p));
        for (int i = 0; i < kLocalPortMax; ++i)
            localIcon[f][i] = PortIconState(BnLocalBit(own, i, f), BnLocalBit(real, i, f));
    }
}

int TxPortState(const uint8_t* s, uint8_t prodType, uint16_t portFeatures, int f, int p) {
    if (!FeatureAllows(portFeatures, f))
        return 0;
    if (prodType == kProdReceiver)
        return BnLocalBit(s, p, f) ? 1 : 0;
    return BnMaskBit(s, f, p) ? 1 : 0;
}

int LocalPortState(const uint8_t* s, uint16_t portFeatures, int f, int i) {
    if (!FeatureAllows(portFeatures, f))
        return 0;
    return BnLocalBit(s, i, f) ? 1 : 0;
}

void TxFunctionBits(const uint8_t* s, uint8_t prodType, int p, int out[kFunctionCount]) {
    for (int f = 0; f < kFunctionCount; ++f)
        out[f] = (prodType == kProdReceiver ? BnLocalBit(s, p, f) : BnMaskBit(s, f, p)) ? 1 : 0;
}

void LocalFunctionBits(const uint8_t* s, int i, int out[kFunctionCount]) {
    for (int f = 0; f < kFunctionCount; ++f)
        out[f] = BnLocalBit(s, i, f) ? 1 : 0;
}

bool WriteTxSwitch(uint8_t* s, uint8_t prodType, int f, int p, int state) {
    if (!ValidFunction(f) || p < 0 || p >= kTxPortMax)
        return false;
    if (prodType == kProdReceiver) {
        if (p >= kLocalPortMax)
            return false;
        BnSetLocalBit(s, p, f, state != 0);
        return true;
    }
    BnSetMaskBit(s, f, p, state != 0);
    return true;
}

bool WriteLocalSwitch(uint8_t* s, int f, int i, int state) {
    if (!ValidFunction(f) || i < 0 || i >= kLocalPortMax)
        return false;
    BnSetLocalBit(s, i, f, state != 0);
    return true;
}

void WritePageStates(uint8_t* s, uint8_t prodType, int txPorts, int localPorts,
                     const int txState[kFunctionCount][kTxPortMax],
                     const int localState[kFunctionCount][kLocalPortMax]) {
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
    if (type == 1 || type == 14)
        count = 1;
    if (type == 1 && n.m_bAddressPacket[0] == 1) {
        const CTuningNode* e = n.Child(kExpansionSlot);
        if (!e || e->m_NodeDescX.Prod_Type != 17)
            count = 0;
    }
    info.count = std::min(count, kLocalPortMax);
    return info;
}

CTuningNode* NodeOnPort(const CTuningNode& n, bool tx, int port) {
    if (port < 0 || port >= kTxPortMax)
        return nullptr;
    if (!tx) {
        const uint8_t type = n.m_NodeDescX.Prod_Type;
        if (type == 1 || type == 14)
            return n.Child(kExpansionSlot);
    }
    return n.Child(port);
}

std::string GetNodeAlias(const CTuningNode* node) {
    if (!node || !node->m_pService)
        return {};
    return Utf16ToUtf8(node->m_pService->szAlias, kAliasUnits);
}

std::string GetPortTypeName(const CTuningNode* m) {
    if (!m || !m->m_pService)
        return " ";
    std::string alias = GetNodeAlias(m);
    if (!alias.empty())
        return alias;
    switch (m->m_bKXRDeviceType) {
    case 0:
        return "Tx 4-Port";
    case 1:
        return "Tx 8-Port";
    case 6:
        return "Tx 16-Port";
    case 3:
        return "Repeater";
    case 4:
        return "300M Rx";
    case 7:
        return "200M Rx";
    case 5:
        return "100M Rx";
    default:
        return m->m_NodeDescX.Prod_Type == 17 ? "Display" : " ";
    }
}

int TypeIconSlot(uint8_t prodType) {
    switch (prodType) {
    case 1:
        return 0;
    case 8:
        return 2;
    case 14:
        return 3;
    case 17:
        return 4;
    case 16:
        return 5;
    case 18:
        return 6;
    default:
        return 1;
    }
}

PortIconRef PortIconFor(const CTuningNode* m, uint8_t portAliasIcon) {
    if (!m)
        return {false, portAliasIcon};
    if (!m->m_pService || m->m_pService->bIcon == 0) {
        // The group pseudo-node never sits on a port: 18 takes the default like any other.
        const uint8_t type = m->m_NodeDescX.Prod_Type;
        return {true, type == 18 ? 1 : TypeIconSlot(type)};
    }
    return {false, m->m_pService->bIcon};
}

int StateIconId(int f, int state) {
    static const int kIds[3][kFunctionCount] = {
        {407, 401, 405, 404}, {408, 402, 406, 403}, {479, 476, 478, 477}};
    if (!ValidFunction(f) || state < 0 || state > 2)
        return 0;
    return kIds[state][f];
}

int FunctionIconId(int f, int state) {
    return StateIconId(f, state ? 1 : 0);
}

int TempRowIconId(int f) {
    return StateIconId(f, 1);
}

int TempButtonIconId(int k) {
    static const int kIds[3] = {301, 302, 480};
    return k >= 0 && k < 3 ? kIds[k] : 0;
}

int TempButtonOf(const uint8_t* s, int f) {
    switch (BnTempMode(s, f)) {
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

int TempModeOf(int k) {
    return k == 0 ? 1 : k == 1 ? 0 : 2;
}

int TempCommandType(int f, int k) {
    return k == 2 ? 4 + f : 3;
}

void NextTempArg(char arg[kFunctionCount], int f, int k) {
    if (!ValidFunction(f))
        return;
    if (k == 2) {
        arg[f] = '*';
        return;
    }
    for (int i = 0; i < kFunctionCount; ++i)
        arg[i] = '*';
    arg[f] = k == 0 ? '1' : '0';
}

std::optional<SwitchCommand> TxSwitchCommand(const CTuningNode& n, const uint8_t* effective, int f,
                                             int p, int s) {
    if (!ValidFunction(f) || p < 0 || p >= kTxPortMax)
        return std::nullopt;
    SwitchCommand c;
    if (n.m_NodeDescX.Prod_Type == kProdReceiver) {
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
    c.flags[f] = BnMaskBit(effective, f, p) ? '1' : '0';
    return c;
}

std::optional<SwitchCommand> LocalSwitchCommand(const CTuningNode& n, int f) {
    if (!n.m_pService || !ValidFunction(f))
        return std::nullopt;
    SwitchCommand c;
    c.type = 1;
    c.target = &n;
    c.flags[f] = BnLocalBit(n.m_pService->bSetting, 0, f) ? '1' : '0';
    return c;
}

int TxColumns(int ports) {
    return ports >= 8 ? 8 : std::max(ports, 1);
}

namespace {

// A port button centred in its cell, with its name, caption and state icons around it.
PortCellLayout CellAround(int cellX, int cellW, int buttonY, int captionW, int scale) {
    PortCellLayout c;
    const int bw = ScaleV(62, scale), bh = ScaleV(40, scale);
    c.button = {cellX + (cellW - bw) / 2, buttonY, bw, bh};
    c.name = {c.button.x, c.button.bottom() + ScaleV(2, scale), bw, ScaleV(16, scale)};
    const int cw = ScaleV(captionW, scale), ch = ScaleV(12, scale);
    c.caption = {c.button.x + (bw - cw) / 2, c.button.y - ScaleV(1, scale) - ch, cw, ch};
    const int icon = ScaleV(15, scale);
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
        const int gap = (pane.h - 2 * rowH) / 3;
        rowTop = pane.y + gap + (i >= 8 ? rowH + gap : 0);
    }
    // The caption sits above the button inside the row.
    const int buttonY = rowTop + ScaleV(14, scale);
    return CellAround(pane.x + margin + column * cellW, cellW, buttonY, 40, scale);
}

PortCellLayout LocalPortLayout(const PixRect& strip, int count, int i, int scale) {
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
    return {gb.x + ScaleV(2, scale), gb.y + top, gb.w - ScaleV(4, scale), gb.h - strip - top};
}

PixRect FunctionButtonRect(const PixRect& pane, int f, int scale) {
    const int w = ScaleV(48, scale), h = ScaleV(32, scale), gap = ScaleV(2, scale);
    const int row = kFunctionCount * w + (kFunctionCount - 1) * gap;
    return {pane.x + (pane.w - row) / 2 + f * (w + gap), pane.y - ScaleV(20, scale), w, h};
}

PixRect TempRowOf(const PixRect& gb) {
    return {gb.x + 4, gb.bottom() + 2, gb.w - 8, 32};
}

PixRect TempIconRect(const PixRect& row, int f) {
    const int group = 3 * 27 + 32;
    const int gap = (row.w + 1 - kFunctionCount * group) / 3;
    return {row.x + f * (group + gap), row.y, 32, 32};
}

PixRect TempButtonRect(const PixRect& row, int f, int k) {
    const PixRect icon = TempIconRect(row, f);
    return {icon.right() + k * 27, row.y + 2, 27, 26};
}

} // namespace orv
