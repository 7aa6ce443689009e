#pragma once
// The TCP/IP side of the link: a client connection to the device's service port, with a reader
// thread (SockThreadProc) that moves everything received into a 4096-byte ring from which the
// command layers take bytes.
#include "link/promptread.h"
#include "link/texttable.h"
#include "link/transport.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace orv {

inline constexpr int kSockRingSize = 4096; // holds at most 4095 bytes

struct SockRxRing {
    std::atomic<int> running{0}; // 1 while the reader thread runs
    std::atomic<int> purge{0};   // 1 while SocPurgePort empties the ring
    std::mutex lock;             // guards the ring and its indexes
    std::condition_variable arrived;
    uint8_t ring[kSockRingSize] = {};
    uint16_t readIndex = 0;
    uint16_t writeIndex = 0;
};

extern std::atomic<int> g_Socket;                  // the connection, -1 when none
extern std::atomic<uint16_t> g_wSocketReadTimeOut; // read time-out in polls
inline constexpr uint16_t kSocketReadTimeOutAtStart = 500;
extern SockRxRing g_SockRxRing;

// On failure *hint may receive a line for the user saying why.
int SocOpenConnection(uint32_t device, uint32_t port, uint32_t client, uint32_t mask, int flags,
                      std::string* hint = nullptr);
int SocReOpenConnection();
int SocCloseConnection();
// n = 0 is the text protocol's prompt read from the ring (the buffer holds kPromptBufferSize).
int SocReceiveData(uint8_t* buffer, int n, int* received);
int SocWriteCommBlock(const uint8_t* buffer, int n);
int SocReadRxFifo(uint8_t* buffer, int count);
// The reader's side of the ring: appends what arrived; bytes that find the ring full are lost.
void SocAppendRxFifo(const uint8_t* bytes, int n);
int SocPurgePort();
void SocClearRxBuff();
void SocSetReadTimeOut(uint16_t t);
int SocIsOpen();
// The device address and service port of the last connection (kept while the link is down),
// a status byte that is always 0, and whether the connection is up.
void SocGetStatus(std::string* address, uint32_t* port, uint8_t* status, uint8_t* connected);
void SocStartThread();
// 1 when the client address with that mask is on an interface: already, or added now. Adding
// needs CAP_NET_ADMIN and the user's yes to a question naming the address and the interface
// (asked once per run and address; mayAsk false: never asked, not added). Delete mode removes
// what was added.
int SocAddLocalIpAddress(int deleteMode, uint32_t client, uint32_t mask,
                         std::string* reason = nullptr, bool mayAsk = true);
// Takes an address the console added off its interface again; called when the link closes and
// at exit.
void SocRemoveAddedAddress();
// Forgets the additions the user agreed to in this run (they are asked about again).
void SocForgetClientAddresses();
// Back to a fresh process: no connection, no address added or agreed to, the first read
// time-out, an empty ring.
void SocResetState();
// The question before an address is added (row 1: address, prefix length, interface).
extern const KeyedText g_ClientAddressText[];
// Why a TCP/IP open made no connection: 1 another connection is open (an open that may not
// close it), 2 the device closed the new connection at once, 3 to 5 the client address is on no
// interface of this PC (no right to add it, the user declined, the system refused), 6 the
// service port is no TCP port, 7 the connection failed (with the system's text).
extern const KeyedText g_SocketOpenReasonText[];
void SockThreadProc(SockRxRing* ring);
// Bytes waiting in the ring.
int SocRxQueued();
// Waits until the ring holds bytes or ms pass.
void SocWaitRxFifo(uint32_t ms);

// The TCP/IP transport of the link.
class SocTransport : public Transport {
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
    // Each connection made (the reader's reconnections too).
    uint32_t Connection() override;
};

SocTransport& SocketTransport();

} // namespace orv
