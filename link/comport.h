#pragma once
// The serial side of the link over POSIX termios: one port at a time, opened exclusive, raw
// 8N1 without flow control; reads wait with poll() against a deadline.
#include "link/promptread.h"
#include "link/texttable.h"
#include "link/transport.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace orv {

extern std::atomic<int> g_hComPort; // the open port's descriptor, -1 when closed
extern uint16_t g_wComReadTimeOut;  // read time-out in polls
inline constexpr uint16_t kComReadTimeOutAtStart = 50;
inline constexpr int kMaxEnumPorts = 12; // the scan's list holds this many numbers

// Opens COMn at speed (19200, 38400 or 57600); keeps the open port when n is the open number.
// Returns the descriptor or -1; on failure *hint may receive a line for the user.
int ComOpenPort(int port, int speed, std::string* hint = nullptr);
int ComClosePort();
int ComReceiveData(uint8_t* buffer, int n, int* received);
int ComWriteCommBlock(const uint8_t* buffer, int n);
int ComReadAvailable(uint8_t* buffer, int count);
int ComPurgePort();
void ComClearRxBuff();
void ComSetReadTimeOut(uint16_t t);
// Back to a fresh process: the port closed, the first read time-out, no hang-up noted.
void ComResetState();
int ComIsOpen();
void ComGetStatus(uint8_t* port, uint8_t* busy, uint8_t* open);
// Scans COM1 to COM80 through the port map; fills list (12 numbers at most), returns the count.
// The open port is closed first.
int ComEnumPorts(uint8_t* list);
// What the scan finds of COMn: a serial port it lists, none (no device path, nothing there, or
// no serial port behind it), one that another program holds (the console's own open port too),
// or one this user may not open. Opens and closes it as the scan does, changing nothing on it.
enum class ComPortState { Present, Absent, InUse, NoAccess };
ComPortState ComProbePort(int port);

// Opens a serial device as ComOpenPort does (exclusive, raw, speed, emptied; speed 0, the scan,
// leaves the line settings and the queues alone). A device that another program holds (a UUCP
// lock file, another process of the user with it open) is not opened: -1 with EBUSY and
// *holder (may be null) naming the holder. Returns the descriptor, or -1 with *error set.
int ComOpenDevice(const std::string& path, int speed, int* error, std::string* holder = nullptr);
// flush: empty both queues first (a port the console used).
void ComCloseDevice(int fd, bool flush = true);
// False for a serial port whose driver reports no UART behind it.
bool ComPortUsable(int fd);
// The line for the user after a failed open of path with errno error.
std::string ComOpenHint(const std::string& path, int error);
// Why a serial open failed, with the path: 1 not a serial port, 2 any other error (with the
// system's text), 3 no permission (with the group to join), 4 in use, 5 not present, 6 a COM
// number with no device path, 7 a speed not supported, 8 in use by a named program.
extern const KeyedText g_ComOpenReasonText[];
// Waits until the open port has bytes to read or ms pass.
void ComWaitReadable(uint32_t ms);

// The serial transport of the link.
class ComTransport : public Transport {
public:
    bool Open(const LinkSettings& settings, std::string* hint) override;
    bool ReceiveData(uint8_t* buffer, int n, int* received) override;
    int ReadAvailable(uint8_t* buffer, int count) override;
    void WaitReadable(uint32_t ms) override;
    uint32_t PromptReadMs() override;
    bool WriteBlock(const uint8_t* buffer, int n) override;
    int Close() override;
    int Purge() override;
    void SetReadTimeOut(uint16_t t) override;
    bool IsOpen() override;
    void ClearRxBuff() override;
    bool Lost() override;
    void CheckLine() override;
    // Each open of a port; the device keeps its port's mode across them.
    uint32_t Connection() override;
};

ComTransport& SerialTransport();

} // namespace orv
