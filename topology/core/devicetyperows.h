#pragma once
// What the device-type dialog offers: the kinds that fit the node to fill (or the root kinds of
// a new topology), or the 50 groups. Pure functions of the node and the group heads.
#include "topology/core/groupnode.h"

#include <string>
#include <vector>

namespace orv {

struct KindRow {
    const char* text;
    int kind; // a device kind, or kKindDisplay
};

// The rows for node (null: a new topology), in order; a display's text in the UI language.
std::vector<KindRow> DeviceKindRows(const CTuningNode* node);
// The kind of row `row` of node's list; 0 when there is no such row.
int KindOfRow(const CTuningNode* node, int row);
// "GP-%02d <%s> " for a group whose head has an alias, "GP-%02d" for the others.
std::vector<std::string> GroupRows(const CGroupChains& groups);

} // namespace orv
