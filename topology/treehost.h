#pragma once
// What the tree calls on the main view. The main view implements it; the tree knows nothing
// else of the shell.
#include <cstdint>
#include <memory>
#include <string>

namespace orv {

struct CTuningNode;

class ITreeHost {
public:
    virtual ~ITreeHost() = default;
    virtual void AcquireDevice(uint8_t bFromTreeClick) = 0;
    virtual void DestroyPropPage() = 0;
    // Restarts the device whose pages are shown while it is the selected one; 1 when the
    // restart went out.
    virtual int RebootDevice() = 0;
    virtual bool HasSheet() const = 0;
    // Whether what the tree selected stands for the device the sheet shows: a device clicked
    // (live), a group head or, in a detected topology, another device (not live). A sheet that
    // is not live stays disabled, even when a job that disabled it ends.
    virtual void SetSheetLive(bool live) = 0;
    // True when the run started.
    virtual bool ApplyAllDevices(uint8_t mode, int value) = 0;
    // Repaints the main window (before and after long device operations).
    virtual void RepaintMain() = 0;
};

// What the main view asks of the tree view: the actions on what it shows. The topology's state
// is the document's (CTopologyDoc), which the main view shares; the tree view implements this.
class ITopologyView {
public:
    virtual ~ITopologyView() = default;
    // Empties the topology (items, nodes, groups, selection).
    virtual void EmptyTopology() = 0;
    // Makes root the topology shown, selected (the one before must be emptied first).
    virtual void ShowTopology(std::unique_ptr<CTuningNode> root) = 0;
    // The alias and icon dialog on a node, as the tree's Alias command runs it; the node is the
    // document's alias node meanwhile.
    virtual void EditAlias(CTuningNode* node) = 0;
    // The node as the tree names it, with its alias where it has one and its address (UTF-8).
    virtual std::string DeviceName(const CTuningNode* node) const = 0;
};

} // namespace orv
