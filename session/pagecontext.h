#pragma once
// What a device page (and a dialog opened from one) may ask of the rest of the console. Pages
// include no main view or main frame header: the main view implements this interface and the
// sheet hands it to every page it creates.
#include "session/jobrunner.h"

#include <cstdint>

namespace orv {

struct CDeviceSession;
struct CTuningNode;
class CTopologyDoc;

class IPageContext {
public:
    virtual ~IPageContext() = default;

    // The acquired device's shared state.
    virtual CDeviceSession& Session() = 0;
    // The device the sheet's pages show, read at each action: every page action acts on it, not
    // on what the tree has selected since. Null when the sheet shows no device (nothing
    // acquired, or an empty port, a display or a group chosen in the tree).
    virtual CTuningNode* PageNode() = 0;
    // The topology document, to read: the selection, the mode, the modified flag, the alias node
    // (null where there is none, as in a page's own tests). A page changes the topology only
    // through the operations below.
    virtual const CTopologyDoc* Topology() const { return nullptr; }
    // The tree's Alias command on node (the alias and icon dialog; the tree follows the change).
    virtual void EditNodeAlias(CTuningNode* /*node*/) {}
    // The topology is hand-built (its nodes speak the text protocol).
    virtual bool ManualTopology() const = 0;
    // Marks the topology changed (a node's setting or alias was edited).
    virtual void SetTopologyModified() = 0;

    // v x the display scale / 1000.
    virtual int ScaleByDpi(int v) const = 0;

    // Opens the link with the settings (keeps an open serial port). 1 on success; the link
    // layer has shown its error otherwise.
    virtual int OpenLink() = 0;
    // A worker runs: device actions return at once.
    virtual bool Busy() const = 0;

    // Starts a job on the console's one job runner. False when another job runs.
    virtual bool StartJob(const char* name, std::atomic<int>* busyFlag, JobBody body,
                          JobEndHandler onEnd) = 0;
    virtual JobRunner& Jobs() = 0;

    // Enables or disables the whole page sheet (while a job runs).
    virtual void EnableSheet(bool enable) = 0;
    // Shows text in the status bar's message pane (empty: back to "Ready").
    virtual void SetStatusText(const std::string& text) = 0;
    // Moves the status bar's progress bar (0..100) for a page's own long action on the UI
    // thread; it goes where a job's reports go. A job reports through its IJobReport instead.
    virtual void ShowProgress(int /*pos*/) {}
    // Runs apply-to-all from node, the page's device (bMode as the menu gives it); true when it
    // started.
    virtual bool ApplyAllDevices(CTuningNode* node, uint8_t bMode, int iValue) = 0;
    // Restarts node, the page's device, and reads it again (the main view's Reboot); 1 when the
    // restart went out.
    virtual int RebootDevice(CTuningNode* /*node*/) { return 0; }
};

} // namespace orv
