#pragma once
// Lowest layer of the binary tuning-control protocol: one frame out, its reply checked, and the
// device port kept in tuning-control mode.
#include "link/resultcodes.h"

#include <atomic>
#include <cstdint>

namespace orv {

inline constexpr uint8_t SYNC_BYTE = 0x3E;
// Sync byte plus at most 255 frame bytes.
inline constexpr int kMaxFrameBytes = 255;
inline constexpr int kMaxAddressLayers = 7;
inline constexpr int kMaxReplyBufferLength = 256;

// Reply kinds of TcWriteCommand.
inline constexpr int kReplyData = 0;
inline constexpr int kReplyStatus = 1;
inline constexpr int kReplyNone = 2;

extern const uint8_t bCommandInvalid[5]; // ">>>>" then "\r"
extern const uint8_t bReturnCode[3];     // "<<<"
extern const uint8_t bCommandTC[5];      // "@TC@\r"
extern const uint8_t bCommandTM[4];      // ">#TM"

// The port-mode check before commands is on (1) or off (0).
extern std::atomic<uint8_t> g_bModeCheckEnable;

void TcInitState();
// The mode-check state of a fresh process: enabled, not suppressed, due before the next command.
void TcResetState();
void TcSuppressModeCheck(uint8_t flag);

// Builds a command frame into frame[0..N-1] (N <= 255): code byte, length, the address part of
// packet (nullptr: the device on the link), params, sum. Returns the length N, or 0 when the
// packet has more than 7 layers or the frame would pass 255 bytes.
int TcBuildFrame(uint8_t command, const uint8_t* packet, const uint8_t* params, int paramLength,
                 uint8_t* frame);

int TcWriteCommand(const uint8_t* frame, int replyKind, uint16_t baseTimeOut, uint8_t* data,
                   uint16_t bufferLength, uint16_t* dataLength);
int TcWaitSyncByte();
int TcReadData(uint8_t* data, uint16_t bufferLength, uint16_t* dataLength);
int TcReadResponse();
uint16_t TcChecksum16(const uint8_t* bytes, uint16_t n);
int TcVerifyChecksum16(const uint8_t* bytes, uint16_t n);
int TcProbePortMode();
// Lets the line fall quiet for the current read time-out (the last command's reply wait) and
// purges it. TcWriteCommand does this after a missing or broken reply; a reader that refuses a
// complete reply of the wrong size calls it too, since the real answer may still follow.
void TcSettleLine();
// Switches the port to tuning-control mode (bModeRequest 1) or terminal mode (any other),
// whatever the topology: 128, 149 not confirmed, 255 the port could not be reached. After a
// switch to terminal mode the next frame checks the mode again; a switch to tuning-control mode
// that a probe confirmed is the check the next frame would make, and the next one is due only
// once the interval has passed since that probe. A probe that finds terminal mode reads the
// console's answer to the probe's line before anything else is sent.
int TcSetPortMode(uint8_t bModeRequest, uint8_t showBusy);
// Before a text line: unless the port is known to be in terminal mode on this connection (a
// probe found it so, or the console switched it there), the mode is found out and the port
// switched to terminal mode if needed; the frame layer's check brings it back before the next
// frame. So a connection costs at most one probe for its lines. 128 when the line may go, else
// the switch's code.
int TcPortForText();
// Before the link closes (Disconnect, the close): the port back in terminal mode, as
// TcSetPortMode(0, showBusy). In a hand-built topology, which drives text lines only, only a port
// the console left in tuning-control mode is switched; otherwise nothing is sent (128).
int TcEndPortMode(uint8_t showBusy);
// The last TcWriteCommand failed because of the link, not the device: a write the link refused
// (the frame's or the mode check's), or its connection lost or made anew while it ran (a reply
// lost with it, or none on the new one).
bool TcFailedOnLink();

} // namespace orv
