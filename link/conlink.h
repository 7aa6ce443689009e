#pragma once
// The one global device link: opens the transport chosen in the settings and forwards every
// other operation to the active one.
#include "link/transport.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace orv {

// Active transport: 0 serial, 1 TCP/IP; any other value makes every operation fail. Atomic: the
// window reads the link's state while a job or a call of its own opens it.
extern std::atomic<uint16_t> g_wLinkType;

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
// The link the user opened (and has not closed since) is down: a dropped connection the reader
// gave up on, a line that hung up. The next exchange opens it again.
bool ConLinkDown();
// Before an exchange: a link found down is opened again with the settings it was opened with,
// once for each action of the user's (ConNoteUserAction); a failed attempt shows the link's
// message with its reason. True when the link is up, or was never opened.
bool ConReopenIfDown();
// The user did something (a click, a key): the next exchange may open a link found down again.
void ConNoteUserAction();
// A transport went down by itself (a line that hung up, a connection the reader gave up on):
// the action under way ends as the link's failure, and the next one opens the link again.
void ConLinkWentDown();
// The connection of the active link: changes with the link type and with every connection the
// transport makes anew (Transport::Connection).
uint64_t ConConnection();

// Held for a whole command exchange (port-mode check, frame and reply, or a text command), so
// two threads never interleave bytes on the link. Recursive: the layers nest.
std::recursive_mutex& LinkMutex();
using LinkGuard = std::lock_guard<std::recursive_mutex>;

} // namespace orv
