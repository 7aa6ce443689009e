#pragma once
// Topology detection: a worker thread reads each device's descriptor, probes its Tx ports and
// builds a tree that no view sees until the UI thread installs it.
#include "session/jobrunner.h"
#include "session/workermsg.h"
#include "topology/core/node.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace orv {

// A device the walk left out of the tree, with every device behind it: its descriptor read was
// answered, but not with the descriptor (Basic mode, or another failure).
struct DetectLeftOut {
    std::string place; // "(00.01)"
    int iResult = 0;   // the read's result code
};

// The detection's own parameter record: the detached root the worker owns and walks (handed
// back to the UI thread at the end) and the job report.
struct WorkerParam {
    std::unique_ptr<CTuningNode> pDetectRoot;
    CTuningNode* pStartNode = nullptr;
    uint8_t bMode = 0;
    int iValue = 0;
    // Where the walk says what it does (devices found so far) and sets the progress bar busy;
    // may be null.
    IJobReport* pReport = nullptr;
    // Set by the walk: the number of devices read.
    int iCount = 0;
    // Set by the walk when it ended early: the link was lost (the failed read's code) ...
    int iLinkError = 0;
    // ... or a device stopped answering (its name and place, "Receiver (00.03)") ...
    std::string sSilentDevice;
    // ... or a stop was asked for.
    bool bStopped = false;
    // Set by the walk: the devices it read but could not add, in the order it met them.
    std::vector<DetectLeftOut> leftOut;
};

// Texts of the walk: row 1 the status bar's "%d device(s) found", row 2 the closing box when a
// device stopped answering (its name and place, then the devices found); rows 3 and 4 a device
// left out (in Basic mode, or read with another failure), row 5 the left-out devices not named;
// row 6 the devices found, below the link's failure; row 7 the closing box of a walk that went
// through but left devices out (no "Done !": not every device was added).
extern const KeyedText g_DetectStatusText[];

// The lines of the closing box that name the devices left out (at most kLeftOutLinesShown of
// them, then how many more), "\r\n" between them; empty when none was.
inline constexpr size_t kLeftOutLinesShown = 8;
std::string DetectLeftOutText(const std::vector<DetectLeftOut>& leftOut);

// The worker's body: walks the tree from the root (or the start node). A port whose read gets no
// reply counts as empty only while its device still answers: after such a port the device's
// descriptor is read once more, and when that read gets no reply either, the walk ends with
// sSilentDevice (as it does when the start node itself is silent): the first device on the way
// from the root that is silent too, the root read first, so a link that went silent as a whole
// names the device on the link. A device that answers its read with anything but its descriptor
// is left out with the devices behind it, and named in leftOut. It also stops at the next
// read when control asks (bStopped), and when the link is lost (a write fails, the port hangs
// up, the connection drops, a read fails because its connection went or was made anew:
// iLinkError), instead of reading every remaining port into a time-out or blaming a device for
// the link. The tree keeps what was read. Returns 1 for a null parameter, else 0. Touches no
// widget and no view.
int DetectTopologyThreadProc(WorkerParam* param, JobControl* control = nullptr);

// The device as a detected tree names it, and its place: "Receiver (00.03)".
std::string DetectedDeviceText(const NodeDescriptor& desc,
                               const uint8_t packet[kAddressPacketSize]);

// Reads node's descriptor and, recursively, the devices on its Tx ports. Returns 128 when the
// node's descriptor was read, else the failed read's code; *count counts the nodes read.
int DetectNode(CTuningNode* node, int* count);

} // namespace orv
