#pragma once
// The node work of Add New Device without a document: the rule, then the device's nodes, as the
// document's AddDevice makes them (which also enables the port and tells).
#include "topology/core/topologyedit.h"

namespace orvtest {

// Puts a device of kind on node (an empty port) where the rule allows it. The rule's result: the
// device's code, or a refusal (negative) with nothing added.
inline int AddDevice(orv::CTuningNode* node, int kind) {
    const int code = orv::CheckAddRule(node, kind);
    if (code >= 0)
        orv::FillAddedDevice(node, kind, code, {});
    return code;
}

} // namespace orvtest
