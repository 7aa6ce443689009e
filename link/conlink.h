#pragma once
// The one global device link: opens the transport chosen in the settings and forwards every
// other operation to the active one.
#include "link/transport.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace orv {

// Active transport: 0 serial, 1 TCP/IP; any other value makes every operation fail.
extern uint16_t g_wLinkType;

// Installs the transport used for a link type (0 serial, 1 TCP/IP); the caller keeps it alive.
// nullptr restores the real one (the serial port or the TCP/IP connection), the default.
void ConSetTransport(uint16_t linkType, Transport* transport);
Transport* ConGetTransport(uint16_t linkType);
// Back to a fresh process: every transport closed (the installed ones, then the real ones), the
// real transports installed, serial active.
void ConResetState();

// Opens the link chosen by settings.linkType; on failure shows the link's message once.
int ConOpen(const LinkSettings& settings);
// As ConOpen, but shows nothing: on failure *message (may be null) receives the text ConOpen
// would show, for a caller that reports the whole action's failure once.
int ConOpenQuiet(const LinkSettings& settings, std::string* message);
// n = 0 is the text protocol's prompt read (ConReadPrompt with kPromptBufferSize).
int ConReceiveData(uint8_t* buffer, int n, int* received);
// The prompt read on the active link into buffer of capacity bytes (ReadPromptReply).
int ConReadPrompt(uint8_t* buffer, int capacity, int* received);
int ConWriteBlock(const uint8_t* buffer, int n);
int ConClose();
int ConPurgePort();
void ConSetReadTimeOut(uint16_t t);
int ConIsOpen();
// The active link can no longer carry bytes (a hung-up port, a dropped connection, none open).
bool ConLinkLost();
// The connection of the active link: changes with the link type and with every connection the
// transport makes anew (Transport::Connection).
uint64_t ConConnection();

// Held for a whole command exchange (port-mode check, frame and reply, or a text command), so
// two threads never interleave bytes on the link. Recursive: the layers nest.
std::recursive_mutex& LinkMutex();
using LinkGuard = std::lock_guard<std::recursive_mutex>;

} // namespace orv
