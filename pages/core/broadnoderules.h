#pragma once
// What the port-control page of a broadcast-chain node shows and sends, Qt-free: the state of
// each function on each Tx and local port read from and written into the node's 28-byte chain
// setting, the icon of each state, the names and icons of the nodes on the ports, the temporary
// buttons, the flags of the text commands a switch sends, and where the run-time controls go.
#include "link/texttable.h"
#include "topology/core/broadnode.h"
#include "topology/core/node.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// Rows 1..29: tooltips, group texts and captions of both broadcast-chain pages.
extern const KeyedText g_BroadNodeText[];
// Rows 1..3: the row captions of the video-tuning page, "EQ", "Gain", "Skew".
extern const KeyedText g_BroadVidText[];

// Functions f: 0 video, 1 audio, 2 RS-232, 3 buzzer.
inline constexpr int kFunctionCount = kChainFunctions;
inline constexpr int kTxPortMax = 16;
inline constexpr int kLocalPortMax = 4;
// A receiver keeps the switches of its outputs in the four local bytes.
inline constexpr uint8_t kProdReceiver = 8;

// Icon states: 0 off, 1 on, 2 on but blocked by a link above, kSwitchUnknown (3) not known
// to the console; from the switch's own state (0, 1 or unknown) and its effective one.
int PortIconState(int own, int effective);
// The page's icon arrays from what is known of the node's own switches and of its effective
// ones: a receiver fills the entries of its Tx ports from its local bytes (txPorts at most 4 of
// them); any other node fills all 16 Tx entries from its masks and the 4 local entries from its
// local bytes. Entries not named are left as they are.
void ComputePortIconStates(const KnownSwitches& own, const KnownSwitches& effective,
                           uint8_t prodType, int txPorts, int txIcon[kFunctionCount][kTxPortMax],
                           int localIcon[kFunctionCount][kLocalPortMax]);

// Whether the ports have function f by the port-feature word (descriptor bytes 40..41): audio
// needs bit 2, RS-232 bit 1; video and buzzer are always there.
bool PortHasFunction(uint16_t portFeatures, int f);
// The state icons of a function the ports lack show it off, as the ports' states do.
void ShowMissingFunctionsOff(uint16_t portFeatures, int txIcon[kFunctionCount][kTxPortMax],
                             int localIcon[kFunctionCount][kLocalPortMax]);

// The state shown for f on Tx port p: a receiver's from its local byte p (0 beyond its fourth
// output), others from the mask; audio is off without port feature bit 2, RS-232 without bit 1;
// kSwitchUnknown where the switch is not known.
int TxPortState(const KnownSwitches& known, uint8_t prodType, uint16_t portFeatures, int f, int p);
// The same for local port i, from local byte i.
int LocalPortState(const KnownSwitches& known, uint16_t portFeatures, int f, int i);
// What a function button's click makes of the state it shows: on from off or from a state the
// console does not know, off from on.
int NextSwitchState(int shown);

// Writes state s of f on Tx port p into the setting. False (nothing written) for a port out of
// range, or beyond a receiver's fourth output.
bool WriteTxSwitch(BROADNODE_SETTING* setting, uint8_t prodType, int f, int p, int s);
bool WriteLocalSwitch(BROADNODE_SETTING* setting, int f, int i, int s);
// Apply: the page's states of the Tx ports (below txPorts, a receiver's below 4) and of the
// local ports (below localPorts, at most 4) into the setting.
void WritePageStates(BROADNODE_SETTING* setting, uint8_t prodType, int txPorts, int localPorts,
                     const int txState[kFunctionCount][kTxPortMax],
                     const int localState[kFunctionCount][kLocalPortMax]);

// The local ports a node shows: the high nibble of descriptor byte 31, one for a Tx splitter or
// repeater, none for the device on the link unless a display hangs on its expansion port.
struct LocalPortInfo {
    int count = 0;
    bool enabled = false;
};
LocalPortInfo LocalPorts(const CTuningNode& node);

// The node on a port: Tx port p's child; for a local port the expansion child of a Tx splitter
// or repeater, else child p. Null when none or out of range.
CTuningNode* NodeOnPort(const CTuningNode& node, bool tx, int port);
// The name under a port button: the alias of the node there, else its kind's name, "Display"
// (in the UI language) for a display, " " otherwise. UTF-8.
std::string GetPortTypeName(const CTuningNode* portNode);
// The node's alias (UTF-8), empty without a node or service block.
std::string GetNodeAlias(const CTuningNode* node);
// The icon of a port button: the picture of the node's product type (typeIcon, index the type),
// as its tree item shows it, or a device icon slot.
struct PortIconRef {
    bool typeIcon = false;
    int index = 0;
};
// portAliasIcon: the icon byte of the port's alias record, used when no node is on the port.
PortIconRef PortIconFor(const CTuningNode* portNode, uint8_t portAliasIcon);

// Icon resources: the state icons by state (0, 1, 2, kSwitchUnknown) and function, the function
// buttons' off/on/unknown icons, the icon of function buttons with no port, the temporary row's
// icons and the temporary buttons' (on, off, cancel).
int StateIconId(int f, int state);
int FunctionIconId(int f, int state);
inline constexpr int kNoPortIconId = 409;
// The state icons of a function the console does not know: 490 + f.
inline constexpr int kUnknownIconBase = 490;
int TempRowIconId(int f);
int TempButtonIconId(int k);

// Temporary buttons k: 0 on, 1 off, 2 cancel. The button a stored mode sets (-1: none).
int TempButtonOf(const BROADNODE_SETTING& setting, int f);
// The mode a button writes: 1 on, 0 off, 2 cancel.
int TempModeOf(int k);
// The text command a button sends: 3 (TEMP_X=) for on and off, 4 + f for cancel.
int TempCommandType(int f, int k);
// The flag characters after button k of f: on/off start from four '*' and set f's flag;
// cancel only clears f's flag to '*' and keeps the others.
void NextTempArg(char arg[kFunctionCount], int f, int k);
// The control id of temporary button k of f.
inline int TempButtonId(int f, int k) {
    return 1777 + 3 * f + k;
}

// A text command a switch sends: its type (1 X=, 2 BS_X=), the node it goes to and its flags.
struct SwitchCommand {
    int type = 0;
    const CTuningNode* target = nullptr;
    char flags[kFunctionCount] = {'*', '*', '*', '*'};
};
// A Tx switch of f on port p with new state s: a receiver tells itself (X=, its state); any
// other node tells the child on p (BS_X=, bit p of the effective mask of f); none without child.
std::optional<SwitchCommand>
TxSwitchCommand(const CTuningNode& node, const BROADNODE_SETTING& effective, int f, int p, int s);
// A local switch of f: X= to the node with bit f of local byte flagPort of own, what is known of
// the node's switches (a hand-built node's local byte 0 whichever local port is selected). None
// when that bit is not known.
std::optional<SwitchCommand> LocalSwitchCommand(const CTuningNode& node, const KnownSwitches& own,
                                                int f, int flagPort);

// Whether a switch of the port reaches a device of a detected chain: a Tx port's goes to the
// device on it (none without one), a receiver's first four outputs and a local port's to the
// node itself.
// (A hand-built node keeps every switch in its setting, device on the port or not.)
bool DetectedSwitchReachesDevice(const CTuningNode& node, bool tx, int port);

// Apply on a detected device sends the switches the page shows set that the device has not
// accepted (shown against set, what the node keeps of those it accepted): one command for each
// port with such a switch, its flags those switches ('*' for the others), in the order of the
// apply-to-all run (the Tx ports, then the local ports). A Tx port's command goes to the device
// on it (BS_X=, the effective switch), a receiver's output and a local port's to the node (X=,
// its own); a port that reaches no device sends nothing.
struct WaitingSend {
    SwitchCommand command;
    bool tx = true;
    int port = 0;
    bool carries[kFunctionCount] = {}; // the functions whose switches it sends
};
std::vector<WaitingSend> WaitingSwitchSends(const CTuningNode& node, const KnownSwitches& shown,
                                            const KnownSwitches& set);

// Where the run-time controls go, in pixels of the page (scaled by the page's DPI scale where
// the layout says so).
struct PixRect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
};
// Columns of the Tx pane: 8 for 8 or more ports, else one per port.
int TxColumns(int ports);
struct PortCellLayout {
    PixRect button, name, caption, icons[kFunctionCount];
};
// Tx port i of ports in the pane (scale: v -> v x scale / 1000).
PortCellLayout TxPortLayout(const PixRect& pane, int ports, int i, int scale);
// Local port i of count in the strip.
PortCellLayout LocalPortLayout(const PixRect& strip, int count, int i, int scale);
// The Tx pane and the local strip of the group box's inside (below its title, within its
// frame).
PixRect TxPaneOf(const PixRect& inside, int scale);
PixRect LocalStripOf(const PixRect& inside, int scale);
// Function button f, centred over the Tx pane.
PixRect FunctionButtonRect(const PixRect& txPane, int f, int scale);
// The temporary row under the group box (unscaled sizes): its icon of f and button k of f.
PixRect TempRowOf(const PixRect& groupBox);
PixRect TempIconRect(const PixRect& row, int f);
PixRect TempButtonRect(const PixRect& row, int f, int k);

} // namespace orv
