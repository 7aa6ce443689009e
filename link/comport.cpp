#include "link/comport.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/portholders.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/serialports.h"
#include "platform/trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace orv {

std::atomic<int> g_hComPort{-1};
uint16_t g_wComReadTimeOut = kComReadTimeOutAtStart;

namespace {
std::atomic<uint8_t> g_bComPortOpen{255}; // number of the open COMn, 255 when none
std::atomic<uint8_t> g_bComBusy{0};
// The open port reported a hang-up or an I/O error: the device or its adapter is gone.
std::atomic<bool> g_bComHungUp{false};
// Counts the opens of a port (a port kept open is no new one): Connection().
std::atomic<uint32_t> g_uComOpens{0};

struct BusyScope {
    BusyScope() { g_bComBusy = 1; }
    ~BusyScope() { g_bComBusy = 0; }
};

speed_t SpeedCode(int speed) {
    switch (speed) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

// Milliseconds left until deadline on the installed clock (0 when passed).
int Remaining(uint32_t deadline) {
    int32_t left = static_cast<int32_t>(deadline - TickMs());
    return left > 0 ? left : 0;
}

// Waits until fd is readable (or writable) or ms pass. A line that reports hang-up or an error
// is noted as hung up: the operation under way closes the port when it returns, and no wait
// is made on it (poll() would return at once every time).
void WaitReady(int fd, short events, int ms) {
    if (ms <= 0)
        return;
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, ms);
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
        g_bComHungUp = true;
}

int ReadSome(int fd, uint8_t* buffer, int count) {
    if (fd < 0 || count <= 0)
        return 0;
    ssize_t r = read(fd, buffer, static_cast<size_t>(count));
    if (r < 0 && (errno == EIO || errno == ENXIO))
        g_bComHungUp = true;
    return r > 0 ? static_cast<int>(r) : 0;
}

// A port whose line hung up (an adapter pulled out, the far end of a terminal closed) never
// carries a byte again, and while it stays open its device node cannot come back under its
// name: it is closed at the end of the operation that found it so (not in the middle, where the
// descriptor is still in use), and the next open makes it anew. The hang-up stays noted until
// then, so a walk over many devices stops as the link's failure.
// underWay: the operation of an action found it (the action ends as the link's failure).
void CloseIfHungUp(bool underWay = true) {
    if (g_bComHungUp && g_hComPort >= 0) {
        ORV_TRACE("ComPort: the line hung up, the port is closed\r\n");
        ComCloseDevice(g_hComPort);
        g_hComPort = -1;
        g_bComPortOpen = 255;
        // Down until the next action opens the port again.
        if (underWay)
            ConLinkWentDown();
        else
            LinkStateChanged();
    }
}

std::string GroupOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    char buffer[1024];
    group g{};
    group* found = nullptr;
    if (getgrgid_r(st.st_gid, &g, buffer, sizeof buffer, &found) != 0 || !found)
        return {};
    return found->gr_name;
}
} // namespace

// clang-format off
const KeyedText g_ComOpenReasonText[] = {
    {"1", "%s is not a serial port.", "%s 不是序列埠。", "%s 不是串口。"},
    {"2", "%s could not be opened (%s).", "無法開啟 %s (%s)。", "无法打开 %s (%s)。"},
    {"3", "Permission denied on %s: join the group \"%s\" that owns it (sudo usermod -aG %s $USER) and log in again.",
     "沒有存取 %s 的權限：請加入擁有它的群組「%s」(sudo usermod -aG %s $USER) 後重新登入。",
     "没有访问 %s 的权限：请加入拥有它的组“%s”(sudo usermod -aG %s $USER) 后重新登录。"},
    {"4", "%s is in use by another program.", "%s 正由其他程式使用中。", "%s 正被其他程序使用。"},
    {"5", "%s is not present.", "%s 不存在。", "%s 不存在。"},
    {"6", "COM%d is not mapped to a device (profile entry %s/COM%d).",
     "COM%d 未對應到任何裝置（設定檔項目 %s/COM%d）。", "COM%d 未映射到任何设备（配置文件条目 %s/COM%d）。"},
    {"7", "The speed of %d baud is not supported (19200, 38400 or 57600).",
     "不支援 %d 鮑的速率（19200、38400 或 57600）。", "不支持 %d 波特的速率（19200、38400 或 57600）。"},
    {"8", "%s is in use by another program (%s).", "%s 正由其他程式使用中（%s）。", "%s 正被其他程序使用（%s）。"},
    {"**", "", "", ""},
};
// clang-format on

std::string ComOpenHint(const std::string& path, int error) {
    switch (error) {
    case EACCES:
    case EPERM: {
        std::string group = GroupOf(path);
        if (group.empty())
            group = "dialout";
        return FormatText(LocalText(g_ComOpenReasonText, 3), path.c_str(), group.c_str(),
                          group.c_str());
    }
    case EBUSY:
    case EWOULDBLOCK:
        return FormatText(LocalText(g_ComOpenReasonText, 4), path.c_str());
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return FormatText(LocalText(g_ComOpenReasonText, 5), path.c_str());
    case ENOTTY:
        return FormatText(LocalText(g_ComOpenReasonText, 1), path.c_str());
    default:
        // Whatever else refused it, the box says what the system said.
        return FormatText(LocalText(g_ComOpenReasonText, 2), path.c_str(), strerror(error));
    }
}

int ComOpenDevice(const std::string& path, int speed, int* error, std::string* holder) {
    *error = 0;
    speed_t code = 0;
    if (speed != 0 && (code = SpeedCode(speed)) == 0) {
        *error = EINVAL;
        return -1;
    }
    // A port another program has locked is not even opened (an open and close of an idle
    // terminal can drop its modem lines); one that another process has open is closed again at
    // once, untouched: nothing here may change its settings or empty its queues.
    std::string who;
    auto held = [&] {
        *error = EBUSY;
        if (holder)
            *holder = who;
        return -1;
    };
    if (FindLockHolder(path, &who))
        return held();
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    auto fail = [&](int e) {
        *error = e;
        close(fd);
        return -1;
    };
    if (!isatty(fd))
        return fail(ENOTTY);
    if (FindOpenHolder(path, &who)) {
        close(fd);
        return held();
    }
    // Both locks: flock keeps out every program that honours it, root included (and is asked
    // first, so a holder's terminal flags are never touched); TIOCEXCL keeps out other openers of
    // the terminal (but not root).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    if (ioctl(fd, TIOCEXCL) != 0)
        return fail(errno);
    if (speed != 0) {
        termios tio{};
        if (tcgetattr(fd, &tio) != 0) {
            ioctl(fd, TIOCNXCL);
            return fail(errno);
        }
        cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        cfsetispeed(&tio, code);
        cfsetospeed(&tio, code);
        if (tcsetattr(fd, TCSANOW, &tio) != 0) {
            ioctl(fd, TIOCNXCL);
            return fail(errno);
        }
        // DTR and RTS held off; a pseudo-terminal refuses modem-line calls, which is fine.
        int lines = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd, TIOCMBIC, &lines);
        // Only a port opened for use starts empty; a scan leaves the queues as they are.
        tcflush(fd, TCIOFLUSH);
    }
    return fd;
}

void ComCloseDevice(int fd, bool flush) {
    if (fd < 0)
        return;
    if (flush)
        tcflush(fd, TCIOFLUSH);
    // The exclusive mode stays on the terminal while anyone else holds it open; clear it so the
    // next open (ours or another program's) is not refused.
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    close(fd);
}

bool ComPortUsable(int fd) {
    // A serial driver that found no UART at the address says so; such a port cannot carry bytes.
    serial_struct info{};
    if (ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN)
        return false;
    return true;
}

int ComOpenPort(int port, int speed, std::string* hint) {
    // The open port is kept only while it works; one that hung up is opened anew.
    CloseIfHungUp();
    if (port == g_bComPortOpen && g_hComPort >= 0)
        return g_hComPort;
    if (g_hComPort >= 0)
        ComClosePort();
    std::string path = ComPortPath(port);
    if (path.empty()) {
        ORV_TRACE("ComOpenPort(): COM%d has no device path\r\n", port);
        if (hint)
            *hint = FormatText(LocalText(g_ComOpenReasonText, 6), port, kSerialPortsSection, port);
        return -1;
    }
    int error = 0;
    std::string holder;
    int fd = ComOpenDevice(path, speed, &error, &holder);
    if (fd < 0) {
        ORV_TRACE("ComOpenPort(): cannot open %s\r\n", path.c_str());
        TraceSystemError(error);
        if (hint) {
            if (error == EINVAL && SpeedCode(speed) == 0)
                *hint = FormatText(LocalText(g_ComOpenReasonText, 7), speed);
            else if (!holder.empty())
                *hint = FormatText(LocalText(g_ComOpenReasonText, 8), path.c_str(), holder.c_str());
            else
                *hint = ComOpenHint(path, error);
        }
        g_hComPort = -1;
        return -1;
    }
    g_hComPort = fd;
    g_bComPortOpen = static_cast<uint8_t>(port);
    g_bComHungUp = false;
    ++g_uComOpens;
    return fd;
}

int ComClosePort() {
    if (g_hComPort < 0)
        return 0;
    ComCloseDevice(g_hComPort);
    g_hComPort = -1;
    g_bComPortOpen = 255;
    return 1;
}

int ComReadAvailable(uint8_t* buffer, int count) {
    int got = 0;
    {
        BusyScope busy;
        got = ReadSome(g_hComPort, buffer, count);
    }
    CloseIfHungUp();
    return got;
}

void ComWaitReadable(uint32_t ms) {
    const int fd = g_hComPort;
    if (fd >= 0)
        WaitReady(fd, POLLIN, static_cast<int>(ms));
    else
        SleepMs(ms);
    CloseIfHungUp();
}

int ComReceiveData(uint8_t* buffer, int n, int* received) {
    *received = 0;
    if (g_hComPort < 0 || n < 0)
        return 0;
    const LinkTiming& timing = GetLinkTiming();
    if (n > 0) {
        // A reply is taken the moment it arrives; a silent device costs the whole time-out.
        const uint32_t deadline = TickMs() + g_wComReadTimeOut * timing.serialPollMs;
        LinkWait wait;
        int got = 0;
        for (;;) {
            got += ComReadAvailable(buffer + got, n - got);
            if (got == n)
                break;
            int left = Remaining(deadline);
            if (left == 0 || g_hComPort < 0)
                break; // out of time, or the line hung up: nothing more can come
            const int fd = g_hComPort;
            WaitReady(fd, POLLIN, static_cast<int>(wait.Slice(static_cast<uint32_t>(left))));
            wait.Tick();
        }
        CloseIfHungUp();
        *received = got;
        if (got == n)
            return 1;
        ORV_TRACE("Error:\tComReceiveData() SizeToRead=%d, SizeRead=%d \r\n", n, got);
        return 0;
    }

    // Prompt read: the text protocol's, shared with the other transports.
    return ReadPromptReply(SerialTransport(), buffer, kPromptBufferSize, received);
}

int ComWriteCommBlock(const uint8_t* buffer, int n) {
    const int fd = g_hComPort;
    if (fd < 0 || n < 0)
        return 0;
    BusyScope busy;
    const LinkTiming& timing = GetLinkTiming();
    // The driver may take the block in parts; it gets the fixed wait plus the block's wire time.
    const uint32_t deadline = TickMs() + timing.serialWriteWaitMs + static_cast<uint32_t>(n) / 2;
    int written = 0;
    while (written < n) {
        ssize_t w = write(fd, buffer + written, static_cast<size_t>(n - written));
        if (w > 0) {
            written += static_cast<int>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR) {
            if (errno == EIO || errno == ENXIO || errno == EPIPE)
                g_bComHungUp = true;
            ORV_TRACE("   Error, write()=FALSE\r\n");
            TraceSystemError(errno);
            break;
        }
        int left = Remaining(deadline);
        if (left == 0 || g_bComHungUp)
            break;
        WaitReady(fd, POLLOUT, left);
    }
    CloseIfHungUp();
    return written == n ? 1 : 0;
}

int ComPurgePort() {
    if (g_hComPort < 0)
        return 0;
    return tcflush(g_hComPort, TCIOFLUSH) == 0 ? 1 : 0;
}

void ComClearRxBuff() {
    if (g_hComPort >= 0)
        tcflush(g_hComPort, TCIFLUSH);
}

void ComSetReadTimeOut(uint16_t t) {
    g_wComReadTimeOut = t;
}

void ComResetState() {
    ComClosePort();
    g_wComReadTimeOut = kComReadTimeOutAtStart;
    g_bComHungUp = false;
    g_bComBusy = 0;
}

int ComIsOpen() {
    return g_hComPort >= 0 ? 1 : 0;
}

void ComGetStatus(uint8_t* port, uint8_t* busy, uint8_t* open) {
    if (port)
        *port = g_bComPortOpen;
    if (busy)
        *busy = g_bComBusy;
    if (open)
        *open = g_hComPort >= 0 ? 1 : 0;
}

ComPortState ComProbePort(int port) {
    const std::string path = ComPortPath(port);
    if (path.empty())
        return ComPortState::Absent;
    ORV_TRACE("\r\nOpen %s, ", path.c_str());
    int error = 0;
    int fd = ComOpenDevice(path, 0, &error);
    if (fd < 0) {
        TraceSystemError(error);
        switch (error) {
        case EBUSY:
        case EWOULDBLOCK:
            return ComPortState::InUse;
        case EACCES:
        case EPERM:
            return ComPortState::NoAccess;
        default:
            return ComPortState::Absent;
        }
    }
    const bool usable = ComPortUsable(fd);
    ComCloseDevice(fd, false);
    if (!usable) {
        ORV_TRACE("no UART\r\n");
        return ComPortState::Absent;
    }
    ORV_TRACE("Found\r\n");
    return ComPortState::Present;
}

int ComEnumPorts(uint8_t* list) {
    ORV_TRACE("\r\n");
    if (g_hComPort >= 0)
        ComClosePort();
    int found = 0;
    // The scan only opens and closes: no line settings, no flush, and a port that another
    // program holds is not opened at all. Ports without hardware behind them are left out.
    for (int n = kMinComPort; n <= kMaxComPort && found < kMaxEnumPorts; ++n)
        if (ComProbePort(n) == ComPortState::Present)
            list[found++] = static_cast<uint8_t>(n);
    return found;
}

bool ComTransport::Open(const LinkSettings& s, std::string* hint) {
    return ComOpenPort(s.comPort, s.baudRate * 100, hint) != -1;
}
bool ComTransport::ReceiveData(uint8_t* buffer, int n, int* received) {
    return ComReceiveData(buffer, n, received) == 1;
}
int ComTransport::ReadAvailable(uint8_t* buffer, int count) {
    return g_hComPort < 0 ? -1 : ComReadAvailable(buffer, count);
}
void ComTransport::WaitReadable(uint32_t ms) {
    ComWaitReadable(ms);
}
uint32_t ComTransport::PromptReadMs() {
    // Two polls of the prompt period per unit of the read time-out.
    return 2u * g_wComReadTimeOut * GetLinkTiming().serialPromptPollMs;
}
bool ComTransport::WriteBlock(const uint8_t* buffer, int n) {
    return ComWriteCommBlock(buffer, n) == 1;
}
int ComTransport::Close() {
    return ComClosePort();
}
int ComTransport::Purge() {
    return ComPurgePort();
}
void ComTransport::SetReadTimeOut(uint16_t t) {
    ComSetReadTimeOut(t);
}
bool ComTransport::IsOpen() {
    return ComIsOpen() == 1;
}
bool ComTransport::Lost() {
    return ComIsOpen() != 1 || g_bComHungUp.load();
}
void ComTransport::CheckLine() {
    const int fd = g_hComPort;
    if (fd < 0)
        return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
        g_bComHungUp = true;
    CloseIfHungUp(false);
}

uint32_t ComTransport::Connection() {
    return g_uComOpens;
}
void ComTransport::ClearRxBuff() {
    ComClearRxBuff();
}

ComTransport& SerialTransport() {
    static ComTransport transport;
    return transport;
}

} // namespace orv
