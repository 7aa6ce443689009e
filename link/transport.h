#pragma once
// One byte transport under the link: the serial port, the TCP/IP connection and, in tests, an
// in-memory pipe to the device simulator all implement it.
#include <cstdint>
#include <string>

namespace orv {

// The link parameters of the settings record.
struct LinkSettings {
    uint8_t linkType = 0;    // 0 serial, 1 TCP/IP
    uint8_t comPort = 1;     // n of COMn
    uint16_t baudRate = 384; // in units of 100 baud
    uint32_t deviceIp = 0;   // IPv4, first octet in the most significant byte
    uint32_t clientIp = 0;
    uint32_t subnetMask = 0;
    uint32_t servicePort = 5000;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Opens (or keeps, or re-makes, as the transport's rules say). On failure *hint receives a
    // line for the user that says why, and how to fix it where it can (permissions, port in use):
    // the box of a failed open always has its reason.
    virtual bool Open(const LinkSettings& settings, std::string* hint) = 0;
    // True when exactly n bytes arrived within the read time-out; *received counts them.
    // n = 0 is the text protocol's prompt read (ReadPromptReply, link/promptread.h).
    virtual bool ReceiveData(uint8_t* buffer, int n, int* received) = 0;
    // The chunk reads under the prompt read. One read of what has arrived, up to count bytes,
    // without waiting: the count taken, 0 when none, -1 when the link is down.
    virtual int ReadAvailable(uint8_t* buffer, int count) = 0;
    // Waits up to ms (on the installed clock) for more bytes; may return earlier.
    virtual void WaitReadable(uint32_t ms) = 0;
    // How long a prompt read may take under the read time-out set last.
    virtual uint32_t PromptReadMs() = 0;
    // True when all n bytes went out.
    virtual bool WriteBlock(const uint8_t* buffer, int n) = 0;
    virtual int Close() = 0;
    // Empties both directions; non-zero when done.
    virtual int Purge() = 0;
    // t in the link's time-out unit (Con layer); each transport turns it into polls.
    virtual void SetReadTimeOut(uint16_t t) = 0;
    virtual bool IsOpen() = 0;
    virtual void ClearRxBuff() = 0;
    // The link can no longer carry bytes (a hung-up line, a dropped connection): a walk over
    // many devices stops instead of reading every one into a time-out.
    virtual bool Lost() { return !IsOpen(); }
    // Before an action's first exchange: a line that hung up while nothing used it (an adapter
    // pulled out between two actions) is found so now, before the action counts on it.
    virtual void CheckLine() {}
    // Changes whenever the way to the device is made anew: a port opened again, a new TCP/IP
    // connection (and the reader's reconnection, from the moment the old connection went). What
    // the console knew of the device port's mode holds only while it stays the same: a new
    // connection may meet the port in either mode (a network bridge keeps the mode the last
    // connection left; a device restarted meanwhile is back in terminal mode).
    virtual uint32_t Connection() { return 0; }
};

} // namespace orv
