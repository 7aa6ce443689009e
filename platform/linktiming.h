#pragma once
// Every fixed wait and poll period of the link layers in one record. The defaults are the
// protocol's own values; tests may shorten them, the "realtime" test label runs with these.
#include <cstdint>

namespace orv {

struct LinkTiming {
    uint32_t postFrameWaitMs = 65;           // after each binary frame is written
    uint32_t preReplyWaitMs = 50;            // before a reply header is read
    uint32_t syncRetrySleepMs = 2;           // between reads looking for the sync byte
    uint32_t modeCheckIntervalMs = 2000;     // port-mode check when commands are further apart
    uint32_t toTuningWaitMs = 300;           // after the switch to tuning-control mode
    uint32_t toTerminalWaitMs = 1800;        // after the switch back to terminal mode
    uint16_t probeReadTimeOut = 250;         // read time-out while probing the port mode
    uint16_t defaultReadTimeOut = 100;       // read time-out restored after a probe
    uint32_t serialPollMs = 5;               // one poll of the serial read time-out
    uint32_t serialPromptPollMs = 1;         // one poll of the serial prompt read (2 per unit)
    uint32_t serialWriteWaitMs = 100;        // a serial write may wait this long for the driver
    uint32_t socketPollMs = 5;               // one poll of the TCP/IP read time-out (3 per unit)
    uint32_t socketPurgeMs = 100;            // a purge over TCP/IP waits for late bytes
    uint32_t socketConnectTimeoutMs = 20000; // a TCP/IP connect gives up after this
    uint32_t socketSendWaitMs = 5000;        // a send that the peer does not take fails after this
    uint32_t socketAddressPauseMs = 100;     // after the client address check, before connecting
    uint32_t socketSettleMs = 200;           // after the connection is made
    uint32_t socketStartPauseMs = 100;       // after the reader starts, before the first purge
    uint32_t socketReconnectPauseMs = 100;   // before and after the address check of a reconnect
    uint32_t textEscapeWaitMs = 10;          // between a text command's escape and its line
    uint32_t textLongWaitMs = 165;           // after a text command, before its reply is read
    uint32_t textRetryWaitMs = 200;          // after a text command's try that failed
};

// The record in force for the whole program.
LinkTiming& GetLinkTiming();

} // namespace orv
