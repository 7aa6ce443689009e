/*
 * Works out which device kinds fit a place in the topology, and lists the groups by number and
 * alias. KindRowsOf picks a constant list from the parent's type, the slot and the layer, and
 * Shown translates the display's text in a copy of it. KindOfRow builds the list again, so a row
 * number keeps its meaning only while the node and its parent stay as they were.
 */
#include "topology/core/devicetyperows.h"

#include "link/common.h"
#include "link/utf16text.h"

namespace orv {

namespace {

// KindOfRow indexes these lists by row number, so their order decides what a chosen row means: for
// a null node, row 2 is the Tx 8-Port.
const std::vector<KindRow> kRootRows = {{"Tx 1-Port", kKindTx1Port},
                                        {"Tx 4-Port", kKindTx4Port},
                                        {"Tx 8-Port", kKindTx8Port},
                                        {"Tx 16-Port", kKindTx16Port}};
const std::vector<KindRow> kTxPortRows = {{"Repeater", kKindRepeater},
                                          {"100M Rx", kKindRx100M},
                                          {"200M Rx", kKindRx200M},
                                          {"300M Rx", kKindRx300M}};
const std::vector<KindRow> kCascadeRows = {{"Tx 4-Port", kKindTx4Port},
                                           {"Tx 8-Port", kKindTx8Port},
                                           {"Tx 16-Port", kKindTx16Port},
                                           {"Display", kKindDisplay}};
const std::vector<KindRow> kDisplayRow = {{"Display", kKindDisplay}};

// The rows as shown: a display's in the UI language.
std::vector<KindRow> Shown(std::vector<KindRow> rows) {
    for (KindRow& r : rows)
        if (r.kind == kKindDisplay)
            r.text = ShownKindName(kKindNameDisplay);
    return rows;
}

std::vector<KindRow> KindRowsOf(const CTuningNode* node) {
    if (!node)
        return kRootRows;
    const CTuningNode* parent = node->m_pParent;
    if (!parent)
        return {};
    const bool expansion = node->m_bParentPort == kExpansionSlot;
    // The layer is the node's own, not its parent's: an expansion node of layer 1 under a Tx
    // 4-Port gets the cascade list, one of layer 2 the display alone.
    const int layer = node->m_bAddressPacket[0];
    switch (parent->m_NodeDescX.Prod_Type) {
    case 1: // a transmitter
        if (!expansion)
            return kTxPortRows;
        // Transmitters cascade only at the root layer, and not behind a Tx 1-Port.
        if (layer == 1 && parent->m_bKXRDeviceType != kKindTx1Port)
            return kCascadeRows;
        return kDisplayRow;
    case 3: // an extender
        return expansion ? std::vector<KindRow>{} : kTxPortRows;
    case 14: // a repeater
        return expansion ? kCascadeRows : kTxPortRows;
    default:
        return {};
    }
}

} // namespace

std::vector<KindRow> DeviceKindRows(const CTuningNode* node) {
    return Shown(KindRowsOf(node));
}

int KindOfRow(const CTuningNode* node, int row) {
    const std::vector<KindRow> rows = DeviceKindRows(node);
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row].kind : 0;
}

// Gives one row for each group index, whether the group exists or not, so the row number is the
// group index; index 0 without an alias reads GP-01.
std::vector<std::string> GroupRows(const CGroupChains& groups) {
    std::vector<std::string> rows;
    for (int i = 0; i < kGroupCount; ++i) {
        const CGroupNode* head = groups.GroupHead(i);
        const std::string alias = head ? Utf16ToUtf8(head->m_szAlias, kAliasUnits) : "";
        // A group without a name shows its number alone, not an empty pair of brackets.
        if (alias.empty())
            rows.push_back(FormatText("GP-%02d", i + 1));
        else
            rows.push_back(FormatText("GP-%02d <%s> ", i + 1, alias.c_str()));
    }
    return rows;
}

} // namespace orv
