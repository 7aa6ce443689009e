#include "link/socketport.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/netaddr.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/trace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orv {

std::atomic<int> g_Socket{-1};
std::atomic<uint16_t> g_wSocketReadTimeOut{kSocketReadTimeOutAtStart};
SockRxRing g_SockRxRing;

namespace {
struct Peer {
    int64_t device = -1;
    int64_t client = -1;
    int64_t port = -1;
    uint32_t mask = 0;
};

// Guards the socket's replacement and every send, so a reconnect on the reader thread never
// races a write; also guards the peer record and its texts.
std::mutex g_socketMutex;
Peer g_peer;
// The address and service port of the last connection made: the status bar names the link by
// them also while it is down.
std::string g_deviceText;
uint32_t g_devicePort = 0;
std::atomic<uint8_t> g_bConnected{0};
// The link counts as open from a successful open until a close or a failed reconnection; a
// reconnection in progress keeps it open (its commands fail and are repeated by their callers).
std::atomic<bool> g_bLinkUp{false};
std::atomic<bool> g_bClosing{false};
int g_wakeFd = -1; // signalled by a close; the reader waits on it beside the socket
// Counts the connections made, and each one lost under the reader: Connection().
std::atomic<uint32_t> g_uSocConnections{0};
// The connection the console last wrote on (or opened): what a read waits for comes on that
// connection or not at all.
std::atomic<uint32_t> g_uReadConnection{0};
// Bytes went out on the connection (or it is new) since the last purge emptied the ring: an
// answer may still be on its way, and the next purge waits for it.
std::atomic<bool> g_bSentSincePurge{true};

// The reader of the connection, joined by the next close or open, and at the latest at exit: a
// reader that ended on its own (failed reconnection) leaves the link reported closed, so nobody
// calls ConClose, and a std::thread destroyed while joinable ends the program.
struct ReaderThread {
    std::thread thread;
    ~ReaderThread();
};
ReaderThread g_reader;

int Remaining(uint32_t deadline) {
    int32_t left = static_cast<int32_t>(deadline - TickMs());
    return left > 0 ? left : 0;
}

// Sleeps ms, or less when a close wakes the reader; false when woken.
bool ReaderPause(uint32_t ms) {
    if (g_wakeFd < 0) {
        SleepMs(ms);
        return !g_bClosing;
    }
    pollfd p{g_wakeFd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(ms));
    return !g_bClosing;
}

void ResetRing() {
    std::lock_guard lock(g_SockRxRing.lock);
    g_SockRxRing.readIndex = g_SockRxRing.writeIndex = 0;
}

// Nothing more can arrive for the read under way: the connection is down (the device closed it,
// and the reader is making it again or gave up, or the console closed it), or it was made anew
// since the console last wrote, so the answer went with the old one.
bool ReadConnectionGone() {
    return !g_bConnected || g_uSocConnections != g_uReadConnection;
}

// Wakes a read waiting for bytes: its connection went. The ring's lock is taken once, so that a
// reader about to wait sees the change or gets the wake-up.
void WakeWaitingReads() {
    { std::lock_guard lock(g_SockRxRing.lock); }
    g_SockRxRing.arrived.notify_all();
}

// Non-blocking connect with a deadline; a close (wakeFd) gives up at once. -1 with *error.
int ConnectTo(uint32_t device, uint32_t port, int wakeFd, int* error) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(device);
    int r = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (r != 0 && errno != EINPROGRESS) {
        *error = errno;
        close(fd);
        return -1;
    }
    if (r != 0) {
        const uint32_t deadline = TickMs() + GetLinkTiming().socketConnectTimeoutMs;
        LinkWait wait; // a connect made on the UI thread keeps the window painting
        for (;;) {
            int left = Remaining(deadline);
            if (left == 0 || g_bClosing) {
                *error = g_bClosing ? ECANCELED : ETIMEDOUT;
                close(fd);
                return -1;
            }
            pollfd p[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
            int n = poll(p, wakeFd >= 0 ? 2 : 1,
                         static_cast<int>(wait.Slice(static_cast<uint32_t>(left))));
            if (n > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)))
                break;
            wait.Tick();
        }
        int soError = 0;
        socklen_t length = sizeof soError;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
        if (soError != 0) {
            *error = soError;
            close(fd);
            return -1;
        }
    }
    // Frames are small and answered at once: no waiting for more bytes to fill a segment.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Ends the reader (it may have ended on its own already) and releases its wake-up.
void StopReader() {
    g_bClosing = true;
    if (g_wakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t w = write(g_wakeFd, &one, sizeof one);
    }
    {
        std::lock_guard lock(g_socketMutex);
        int fd = g_Socket;
        if (fd >= 0)
            shutdown(fd, SHUT_RDWR);
    }
    if (g_reader.thread.joinable()) {
        if (g_reader.thread.get_id() == std::this_thread::get_id())
            g_reader.thread.detach();
        else
            g_reader.thread.join();
    }
    if (g_wakeFd >= 0) {
        close(g_wakeFd);
        g_wakeFd = -1;
    }
    g_bClosing = false;
}

ReaderThread::~ReaderThread() {
    StopReader();
}

// Forgets the connection: socket and peer, and the ring unless its bytes are still wanted.
void DropConnection(bool clearRing) {
    {
        std::lock_guard lock(g_socketMutex);
        int fd = g_Socket.exchange(-1);
        if (fd >= 0)
            close(fd);
        g_peer = Peer{};
        g_bConnected = 0;
    }
    g_bLinkUp = false;
    if (clearRing)
        ResetRing();
    WakeWaitingReads();
}

// Ends the connection; an address the console added stays for the connection made next.
void CloseConnection() {
    g_SockRxRing.purge = 1;
    StopReader();
    DropConnection(true);
    g_SockRxRing.purge = 0;
}

} // namespace

void SocAppendRxFifo(const uint8_t* bytes, int n) {
    std::lock_guard lock(g_SockRxRing.lock);
    ORV_TRACE("dwBytesTransferred= %d\n\r", n);
    SockRxRing& r = g_SockRxRing;
    for (int i = 0; i < n; ++i) {
        uint16_t next = static_cast<uint16_t>((r.writeIndex + 1) % kSockRingSize);
        if (next == r.readIndex)
            break; // full: the rest is lost
        r.ring[r.writeIndex] = bytes[i];
        r.writeIndex = next;
    }
    r.arrived.notify_all();
}

namespace {

// The client address the console put on an interface, to be taken off again; and the
// additions the user agreed to in this run, which a reconnection makes again without asking.
struct AddedAddress {
    unsigned ifIndex = 0;
    uint32_t address = 0;
    uint32_t mask = 0;
    bool operator==(const AddedAddress&) const = default;
};
std::mutex g_addressMutex;
std::optional<AddedAddress> g_added;
std::vector<AddedAddress> g_agreed;

} // namespace

// clang-format off
const KeyedText g_ClientAddressText[] = {
    {"1", "The client address %s/%d is not on any network interface of this PC.\r\nAdd it to the interface %s ?\r\nOrvanta removes it again when the link closes.",
     "用戶端位址 %s/%d 不在本電腦的任何網路介面上。\r\n要將它加入介面 %s 嗎 ?\r\n連線關閉時 Orvanta 會再將它移除。",
     "客户端地址 %s/%d 不在本计算机的任何网络接口上。\r\n要将它添加到接口 %s 吗 ?\r\n连接关闭时 Orvanta 会再将它移除。"},
    {"**", "", "", ""},
};

const KeyedText g_SocketOpenReasonText[] = {
    {"1", "The connection to another device is open and stays.", "與另一台裝置的連線仍開啟，且保持不變。", "与另一台设备的连接仍打开，且保持不变。"},
    {"2", "The device closed the connection as soon as it was made.", "裝置在連線建立後隨即將其關閉。", "设备在连接建立后随即将其关闭。"},
    {"3", "The client address %s (mask %s) is not on any network interface of this PC; add it in the network settings.",
     "用戶端位址 %s (遮罩 %s) 不在本電腦的任何網路介面上；請在網路設定中加入它。",
     "客户端地址 %s (掩码 %s) 不在本计算机的任何网络接口上；请在网络设置中添加它。"},
    {"4", "The client address %s (mask %s) was not added to %s.", "用戶端位址 %s (遮罩 %s) 未加入 %s。",
     "客户端地址 %s (掩码 %s) 未添加到 %s。"},
    {"5", "The client address %s (mask %s) could not be added: %s.", "無法加入用戶端位址 %s (遮罩 %s)：%s。",
     "无法添加客户端地址 %s (掩码 %s)：%s。"},
    {"6", "The service port %u is not a valid TCP port.", "服務連接埠 %u 不是有效的 TCP 連接埠。",
     "服务端口 %u 不是有效的 TCP 端口。"},
    {"7", "The connection failed: %s.", "連線失敗：%s。", "连接失败：%s。"},
    {"**", "", "", ""},
};
// clang-format on

int SocAddLocalIpAddress(int deleteMode, uint32_t client, uint32_t mask, std::string* reason,
                         bool mayAsk) {
    if (deleteMode) {
        SocRemoveAddedAddress();
        return 1;
    }
    NetAddrOps& ops = GetNetAddrOps();
    if (ops.hasAddress(client, mask))
        return 1;
    const std::string address = Ipv4Text(client);
    const std::string maskText = Ipv4Text(mask);
    if (!ops.canAdd()) {
        ORV_TRACE("Error adding IP address: no CAP_NET_ADMIN.\n");
        if (reason)
            *reason =
                FormatText(LocalText(g_SocketOpenReasonText, 3), address.c_str(), maskText.c_str());
        return 0;
    }
    const AddedAddress wanted{ops.chooseInterface(), client, mask};
    bool agreed = false;
    {
        std::lock_guard lock(g_addressMutex);
        for (const AddedAddress& a : g_agreed)
            agreed = agreed || a == wanted;
    }
    // The machine's interfaces are changed only with the user's word for it.
    if (!agreed) {
        const std::string name = ops.interfaceName(wanted.ifIndex);
        if (!mayAsk || ShowMessageF(MsgIcon::Question, MsgButtons::YesNo,
                                    LocalText(g_ClientAddressText, 1), Ipv4Text(client).c_str(),
                                    MaskPrefixLength(mask), name.c_str()) != MsgResult::Yes) {
            ORV_TRACE("IP address not added.\n");
            if (reason)
                *reason = FormatText(LocalText(g_SocketOpenReasonText, 4), address.c_str(),
                                     maskText.c_str(), name.c_str());
            return 0;
        }
        std::lock_guard lock(g_addressMutex);
        g_agreed.push_back(wanted);
    }
    std::string why;
    if (!ops.add(wanted.ifIndex, client, mask, &why)) {
        ORV_TRACE("Error adding IP address.\n%s\n", why.c_str());
        if (reason)
            *reason = FormatText(LocalText(g_SocketOpenReasonText, 5), address.c_str(),
                                 maskText.c_str(), why.c_str());
        return 0;
    }
    ORV_TRACE("IP address added.\n");
    std::lock_guard lock(g_addressMutex);
    g_added = wanted;
    return 1;
}

void SocForgetClientAddresses() {
    std::lock_guard lock(g_addressMutex);
    g_agreed.clear();
}

void SocResetState() {
    SocCloseConnection();
    SocForgetClientAddresses();
    g_wSocketReadTimeOut = kSocketReadTimeOutAtStart;
    g_bSentSincePurge = true;
    {
        std::lock_guard lock(g_socketMutex);
        g_deviceText.clear();
    }
    ResetRing();
}

void SocRemoveAddedAddress() {
    std::optional<AddedAddress> added;
    {
        std::lock_guard lock(g_addressMutex);
        added.swap(g_added);
    }
    if (!added)
        return;
    std::string why;
    if (GetNetAddrOps().remove(added->ifIndex, added->address, added->mask, &why))
        ORV_TRACE("IP address removed.\n");
    else
        ORV_TRACE("Error removing IP address: %s\n", why.c_str());
}

int SocOpenConnection(uint32_t device, uint32_t port, uint32_t client, uint32_t mask, int flags,
                      std::string* hint) {
    Peer last;
    {
        std::lock_guard lock(g_socketMutex);
        last = g_peer;
    }
    const bool open = SocIsOpen() == 1;
    if (last.device == device && last.client == client && last.port == port) {
        if (open && (flags & 1)) {
            CloseConnection();
        } else if (open) {
            ORV_TRACE("The same Socket already opened\n\r");
            SocPurgePort();
            return g_Socket;
        }
    } else if (open) {
        if (!(flags & 1)) {
            ORV_TRACE("Error: another socket already opened, not to created the new one\n\r");
            if (hint)
                *hint = LocalText(g_SocketOpenReasonText, 1);
            return -1;
        }
        CloseConnection();
    }
    // A reader that ended on its own (failed reconnection) is collected here.
    StopReader();
    if (port == 0 || port > 65535) {
        if (hint)
            *hint = FormatText(LocalText(g_SocketOpenReasonText, 6), port);
        return -1;
    }

    const LinkTiming& timing = GetLinkTiming();
    if (!SocAddLocalIpAddress(0, client, mask, hint))
        return -1;
    LinkSleepMs(timing.socketAddressPauseMs);

    const std::string deviceText = Ipv4Text(device);
    int error = 0;
    int fd = ConnectTo(device, port, -1, &error);
    if (fd < 0) {
        ORV_TRACE("Failed to connect.\n\r");
        TraceSystemError(error);
        if (hint)
            *hint = FormatText(LocalText(g_SocketOpenReasonText, 7), strerror(error));
        g_bConnected = 0;
        SocRemoveAddedAddress(); // no link: the address goes again
        return -1;
    }
    ORV_TRACE("Succeeded to connect server: %s (port: %d)\r\n", deviceText.c_str(),
              static_cast<int>(port));
    g_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    {
        std::lock_guard lock(g_socketMutex);
        g_Socket = fd;
        g_peer = Peer{device, client, port, mask};
        g_deviceText = deviceText;
        g_devicePort = port;
        g_bConnected = 1;
    }
    g_bLinkUp = true;
    g_uReadConnection = ++g_uSocConnections;
    g_bSentSincePurge = true;
    g_SockRxRing.purge = 0;
    LinkSleepMs(timing.socketSettleMs);
    ResetRing();
    SocStartThread();
    LinkSleepMs(timing.socketStartPauseMs);
    SocPurgePort();
    // A device that closed the connection during the pauses left no socket (the reader is
    // making it again, or gave up): the open failed, and the reader stops.
    const int socket = g_Socket;
    if (socket < 0) {
        ORV_TRACE("The device closed the connection at once.\n\r");
        if (hint)
            *hint = LocalText(g_SocketOpenReasonText, 2);
        SocCloseConnection();
        return -1;
    }
    return socket;
}

int SocReOpenConnection() {
    ORV_TRACE("SocReOpenConnection- \r\n");
    Peer peer;
    {
        std::lock_guard lock(g_socketMutex);
        peer = g_peer;
        int fd = g_Socket.exchange(-1);
        if (fd >= 0)
            close(fd);
        g_bConnected = 0;
        // A command under way now lost its connection: whatever it waits for comes no more.
        ++g_uSocConnections;
    }
    WakeWaitingReads();
    const LinkTiming& timing = GetLinkTiming();
    // The ring keeps what arrived before the close: a reply sent just before the device dropped
    // the connection is still the answer the caller waits for.
    if (!ReaderPause(timing.socketReconnectPauseMs))
        return -1;
    // The reader never asks: a question cannot be answered from this thread.
    if (peer.device < 0 ||
        !SocAddLocalIpAddress(0, static_cast<uint32_t>(peer.client), peer.mask, nullptr, false))
        return -1;
    if (!ReaderPause(timing.socketReconnectPauseMs))
        return -1;
    int error = 0;
    int fd = ConnectTo(static_cast<uint32_t>(peer.device), static_cast<uint32_t>(peer.port),
                       g_wakeFd, &error);
    if (fd < 0) {
        ORV_TRACE("SocReOpenConnection- Failed to connect.\n\r");
        TraceSystemError(error);
        return -1;
    }
    {
        std::lock_guard lock(g_socketMutex);
        g_Socket = fd;
        g_bConnected = 1;
        ++g_uSocConnections;
        g_bSentSincePurge = true;
        ORV_TRACE("SocReOpenConnection- Succeeded to connect server: %s (port: %d)\r\n",
                  g_deviceText.c_str(), static_cast<int>(peer.port));
    }
    // A write waiting for the connection goes on now.
    WakeWaitingReads();
    return fd;
}

// The device dropped the connection and the reader is making it again: a write waits for the
// outcome (its pauses, the address check and the connect), so a caller's next try goes over the
// new connection instead of failing while it is being made. The window turns meanwhile; a close
// or a failed reconnection ends the wait. False when no connection came.
bool AwaitReconnection() {
    if (g_bConnected)
        return true;
    const LinkTiming& timing = GetLinkTiming();
    const uint32_t deadline = TickMs() + 2 * timing.socketReconnectPauseMs +
                              timing.socketAddressPauseMs + timing.socketConnectTimeoutMs;
    const auto settled = [] { return g_bConnected || !g_bLinkUp || g_bClosing; };
    LinkWait wait;
    while (!settled()) {
        const int left = Remaining(deadline);
        if (left == 0)
            break;
        {
            std::unique_lock lock(g_SockRxRing.lock);
            g_SockRxRing.arrived.wait_for(
                lock, std::chrono::milliseconds(wait.Slice(static_cast<uint32_t>(left))), settled);
        }
        wait.Tick();
    }
    ORV_TRACE("AwaitReconnection(), connected=%d\r\n", static_cast<int>(g_bConnected.load()));
    return g_bConnected != 0;
}

void SockThreadProc(SockRxRing* ring) {
    ORV_TRACE("SockThreadProc() \r\n ");
    uint8_t buffer[kSockRingSize];
    while (!g_bClosing) {
        int fd = g_Socket;
        pollfd p[2] = {{fd, POLLIN, 0}, {g_wakeFd, POLLIN, 0}};
        // No time-out: the reader sleeps until bytes, a peer close or our own close arrive.
        int n = poll(p, 2, -1);
        if (g_bClosing)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ORV_TRACE("poll() failed, error = %d\n\r", errno);
            break;
        }
        ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            SocAppendRxFifo(buffer, static_cast<int>(got));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got < 0 && errno != ECONNRESET) {
            ORV_TRACE("Error: occurred at recv(), err = %d\n\r", errno);
            break;
        }
        if (g_bClosing)
            break;
        // The device closed the connection: make it again and go on reading.
        ORV_TRACE("dwBytesTransferred==0\r\n");
        if (SocReOpenConnection() == -1) {
            // What the device sent before it closed stays readable.
            if (!g_bClosing) {
                DropConnection(false);
                ConLinkWentDown(); // down until the next action opens it again
            }
            break;
        }
    }
    ring->running = 0;
    ORV_TRACE("SockThreadProc() End\r\n ");
}

void SocStartThread() {
    g_SockRxRing.running = 1;
    g_SockRxRing.purge = 0;
    g_reader.thread = std::thread(SockThreadProc, &g_SockRxRing);
}

int SocCloseConnection() {
    ORV_TRACE("SocCloseConnection()\n\r");
    CloseConnection();
    SocRemoveAddedAddress();
    return 1;
}

int SocReadRxFifo(uint8_t* buffer, int count) {
    std::lock_guard lock(g_SockRxRing.lock);
    SockRxRing& r = g_SockRxRing;
    // Bytes that arrived before the device closed the connection are still served.
    if (!g_bConnected && r.readIndex == r.writeIndex)
        return -1;
    int taken = 0;
    while (taken < count && r.readIndex != r.writeIndex) {
        buffer[taken++] = r.ring[r.readIndex];
        r.readIndex = static_cast<uint16_t>((r.readIndex + 1) % kSockRingSize);
    }
    return taken;
}

int SocRxQueued() {
    std::lock_guard lock(g_SockRxRing.lock);
    return (g_SockRxRing.writeIndex + kSockRingSize - g_SockRxRing.readIndex) % kSockRingSize;
}

void SocWaitRxFifo(uint32_t ms) {
    // Woken the moment the reader appends or the connection goes; otherwise the time-out ends
    // the wait.
    std::unique_lock lock(g_SockRxRing.lock);
    g_SockRxRing.arrived.wait_for(lock, std::chrono::milliseconds(ms), [] {
        return g_SockRxRing.readIndex != g_SockRxRing.writeIndex || ReadConnectionGone();
    });
}

int SocReceiveData(uint8_t* buffer, int n, int* received) {
    *received = 0;
    if (n < 0)
        return 0;
    // The device's reply to a text command sits in the ring like any other: it is read with
    // the same prompt rule as over the serial port.
    if (n == 0)
        return ReadPromptReply(SocketTransport(), buffer, kPromptBufferSize, received);
    const uint16_t polls = g_wSocketReadTimeOut;
    const uint32_t deadline = TickMs() + polls * GetLinkTiming().socketPollMs;
    LinkWait wait;
    int got = 0;
    for (;;) {
        int taken = SocReadRxFifo(buffer + got, n - got);
        if (taken > 0)
            got += taken;
        if (got == n)
            break;
        // A read on a connection that is gone ends now, as the link's failure: with what the
        // device sent before it went (the reader appends it before it notes the loss).
        if (ReadConnectionGone()) {
            taken = SocReadRxFifo(buffer + got, n - got);
            if (taken > 0)
                got += taken;
            ORV_TRACE("SocReceiveData(), the connection is gone\r\n");
            break;
        }
        int left = Remaining(deadline);
        if (left == 0)
            break;
        SocWaitRxFifo(wait.Slice(static_cast<uint32_t>(left)));
        wait.Tick();
    }
    *received = got;
    ORV_TRACE("SocReceiveData(), iBytesToReceive=%d, ReadSize=%d g_wSocketReadTimeOut= %d\r\n", n,
              got, polls);
    return got == n ? 1 : 0;
}

int SocWriteCommBlock(const uint8_t* buffer, int n) {
    if (n < 0 || !AwaitReconnection())
        return 0;
    ORV_TRACE("SocWriteCommBlock(), BytesToWrite=%d \r\n", n);
    std::lock_guard lock(g_socketMutex);
    const int fd = g_Socket;
    if (fd < 0)
        return 0;
    // Its answer comes on this connection: a reconnection under the reply's wait ends it. Noted
    // before the bytes go, under the lock the reader takes to replace the socket.
    g_uReadConnection = g_uSocConnections.load();
    g_bSentSincePurge = true;
    const uint32_t deadline = TickMs() + GetLinkTiming().socketSendWaitMs;
    int sent = 0;
    while (sent < n) {
        ssize_t s = send(fd, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
        if (s > 0) {
            sent += static_cast<int>(s);
            continue;
        }
        if (s < 0 && errno != EAGAIN && errno != EINTR)
            break;
        int left = Remaining(deadline);
        if (left == 0)
            break;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, left);
    }
    if (sent != n) {
        ORV_TRACE("Error ! send() failed, error =%d\r\n", errno);
        return 0;
    }
    return 1;
}

int SocPurgePort() {
    // Nothing went out since the last purge waited and emptied the ring: no answer can be on its
    // way, and whatever came unasked since goes at once.
    if (!g_bSentSincePurge.exchange(false)) {
        ORV_TRACE("SocPurgePort(), nothing sent since the last purge\n\r");
        ResetRing();
        return 1;
    }
    ORV_TRACE("SocPurgePort()\n\r");
    g_SockRxRing.purge = 1;
    // Late bytes of an earlier exchange arrive during the wait and go with the rest.
    LinkSleepMs(GetLinkTiming().socketPurgeMs);
    ResetRing();
    g_SockRxRing.purge = 0;
    return 1;
}

void SocClearRxBuff() {
    ORV_TRACE("SocClearRxBuff()\n\r");
}

void SocSetReadTimeOut(uint16_t t) {
    g_wSocketReadTimeOut = static_cast<uint16_t>(3u * t);
}

int SocIsOpen() {
    return g_bLinkUp ? 1 : 0;
}

void SocGetStatus(std::string* address, uint32_t* port, uint8_t* status, uint8_t* connected) {
    std::lock_guard lock(g_socketMutex);
    if (address)
        *address = g_deviceText;
    if (port)
        *port = g_devicePort;
    if (status)
        *status = 0;
    if (connected)
        *connected = g_bConnected;
}

bool SocTransport::Open(const LinkSettings& s, std::string* hint) {
    return SocOpenConnection(s.deviceIp, s.servicePort, s.clientIp, s.subnetMask, 1, hint) != -1;
}
bool SocTransport::ReceiveData(uint8_t* buffer, int n, int* received) {
    return SocReceiveData(buffer, n, received) == 1;
}
int SocTransport::ReadAvailable(uint8_t* buffer, int count) {
    const int taken = SocReadRxFifo(buffer, count);
    if (taken != 0 || count <= 0 || !ReadConnectionGone())
        return taken;
    // The connection the reply would come on is gone: the prompt read ends as the link's
    // failure, once what the device sent before it went is taken.
    const int last = SocReadRxFifo(buffer, count);
    return last > 0 ? last : -1;
}
void SocTransport::WaitReadable(uint32_t ms) {
    SocWaitRxFifo(ms);
}
uint32_t SocTransport::PromptReadMs() {
    // The read time-out of the TCP/IP link, in its own polls.
    return static_cast<uint32_t>(g_wSocketReadTimeOut) * GetLinkTiming().socketPollMs;
}
bool SocTransport::WriteBlock(const uint8_t* buffer, int n) {
    return SocWriteCommBlock(buffer, n) == 1;
}
int SocTransport::Close() {
    return SocCloseConnection();
}
int SocTransport::Purge() {
    return SocPurgePort();
}
void SocTransport::SetReadTimeOut(uint16_t t) {
    SocSetReadTimeOut(t);
}
bool SocTransport::IsOpen() {
    return SocIsOpen() == 1;
}
void SocTransport::ClearRxBuff() {
    SocClearRxBuff();
}
uint32_t SocTransport::Connection() {
    return g_uSocConnections;
}

SocTransport& SocketTransport() {
    static SocTransport transport;
    return transport;
}

} // namespace orv
