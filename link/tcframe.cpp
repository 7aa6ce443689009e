#include "link/tcframe.h"

#include "link/byteorder.h"
#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/promptread.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/trace.h"

#include <cstring>

namespace orv {

const uint8_t bCommandInvalid[5] = {'>', '>', '>', '>', '\r'};
const uint8_t bReturnCode[3] = {'<', '<', '<'};
const uint8_t bCommandTC[5] = {'@', 'T', 'C', '@', '\r'};
const uint8_t bCommandTM[4] = {'>', '#', 'T', 'M'};

std::atomic<uint8_t> g_bModeCheckEnable{1};

namespace {
// Layer state; touched only under the link mutex.
uint8_t g_bSuppressModeCheck = 0;
uint8_t g_bCheckPending = 1;
uint32_t g_dwLastCommandTick = 0;
// A byte (not the sync byte) arrived while TcWaitSyncByte looked for the sync byte.
bool g_bHeardBeforeSync = false;
// What the console knows of the device port's mode on the current connection: what a probe
// found or a confirmed switch made. A new connection knows nothing, whatever the last one left.
enum class PortMode { Unknown, Terminal, Tuning };
PortMode g_PortMode = PortMode::Unknown;
// The last the console saw or did of the port, on this connection or an earlier one, left it in
// tuning-control mode (a switch to it counts, confirmed or not) and it has not seen it back in
// terminal mode since. The device keeps its mode across connections as long as it runs.
bool g_bLeftInTuning = false;
// The connection (ConConnection) that g_PortMode belongs to.
bool g_bModeConnectionKnown = false;
uint64_t g_uModeConnection = 0;
// The last command failed on the link, not on the device: a write the link refused (the frame's
// or the mode check's), or the connection lost or made anew while the command ran.
bool g_bFailedOnLink = false;
// A write of the command under way was refused.
bool g_bWriteRefused = false;

// A chattering line cannot hold the caller longer than this many read time-outs.
constexpr int kMaxQuietRounds = 8;

// Results after which the reply may still be on its way (a broken one, or none while the line
// carried other bytes): its late bytes must not become the answer of the next command. Five
// whole reply waits without a single byte mean that no reply is coming: a device that is merely
// slow answers within them.
bool ReplyMayBeLate(int result) {
    switch (result) {
    case Err_No_Sync_Byte:
        return g_bHeardBeforeSync;
    case Err_Failed:
    case Err_Incorrect_Checksum:
    case Err_Invalid_Response:
    case Err_Invalid_Parameter:
        return true;
    default:
        return false;
    }
}

// What the layer knew of the port belongs to the connection it was learnt on: a new one is
// found out (probed) before its first frame or text line.
void NoteConnection() {
    const uint64_t now = ConConnection();
    if (g_bModeConnectionKnown && now == g_uModeConnection)
        return;
    g_bModeConnectionKnown = true;
    g_uModeConnection = now;
    g_PortMode = PortMode::Unknown;
}

bool Write(const uint8_t* bytes, int n) {
    const bool written = ConWriteBlock(bytes, n) != 0;
    if (!written)
        g_bWriteRefused = true;
    return written;
}
} // namespace

void TcSettleLine() {
    if (LinkCallGoesOffUi())
        return RunLinkCallOffUi([] { TcSettleLine(); });
    LinkGuard guard(LinkMutex());
    // Reads with the current read time-out, the failed command's reply wait, until one whole wait
    // passes without a byte; then both directions are emptied.
    uint8_t sink[64];
    for (int round = 0; round < kMaxQuietRounds; ++round) {
        int received = 0;
        ConReceiveData(sink, sizeof sink, &received);
        if (received <= 0)
            break;
        ORV_TRACE("TcSettleLine(), %d late bytes dropped\r\n", received);
    }
    ConPurgePort();
}

void TcInitState() {
    LinkGuard guard(LinkMutex());
    g_bModeCheckEnable = 1;
    g_bCheckPending = 1;
    g_dwLastCommandTick = TickMs();
}

void TcResetState() {
    LinkGuard guard(LinkMutex());
    g_bModeCheckEnable = 1;
    g_bSuppressModeCheck = 0;
    g_bCheckPending = 1;
    g_dwLastCommandTick = 0;
    g_bHeardBeforeSync = false;
    g_PortMode = PortMode::Unknown;
    g_bLeftInTuning = false;
    g_bModeConnectionKnown = false;
    g_uModeConnection = 0;
    g_bFailedOnLink = false;
    g_bWriteRefused = false;
}

void TcSuppressModeCheck(uint8_t flag) {
    LinkGuard guard(LinkMutex());
    g_bSuppressModeCheck = flag;
}

uint16_t TcChecksum16(const uint8_t* bytes, uint16_t n) {
    return Sum16(bytes, n);
}

int TcVerifyChecksum16(const uint8_t* bytes, uint16_t n) {
    if (n < 2)
        return 1;
    return TcChecksum16(bytes, static_cast<uint16_t>(n - 2)) == Le16(bytes + n - 2) ? 0 : 1;
}

int TcBuildFrame(uint8_t command, const uint8_t* packet, const uint8_t* params, int paramLength,
                 uint8_t* frame) {
    if (paramLength < 0)
        return 0;
    int pos = 3;
    uint8_t code = static_cast<uint8_t>(0x80 | command);
    if (packet) {
        int layers = packet[0];
        if (layers > kMaxAddressLayers)
            return 0;
        code |= 0x20;
        int addressBytes = layers + 2;
        if (pos + addressBytes + 1 + paramLength + 2 > kMaxFrameBytes)
            return 0;
        std::memcpy(frame + pos, packet, static_cast<size_t>(addressBytes));
        frame[pos + addressBytes] =
            static_cast<uint8_t>(0u - Sum8(packet, static_cast<uint16_t>(addressBytes)));
        pos += addressBytes + 1;
    } else if (pos + paramLength + 2 > kMaxFrameBytes) {
        return 0;
    }
    if (paramLength > 0)
        std::memcpy(frame + pos, params, static_cast<size_t>(paramLength));
    pos += paramLength;
    int total = pos + 2;
    frame[0] = code;
    PutLe16(frame + 1, static_cast<uint16_t>(total));
    uint16_t sum = TcChecksum16(frame, static_cast<uint16_t>(pos));
    PutLe16(frame + pos, sum);
    return total;
}

int TcWaitSyncByte() {
    uint8_t byte = 0;
    g_bHeardBeforeSync = false;
    for (int round = 0; round < 5; ++round) {
        int received = 0;
        if (!ConReceiveData(&byte, 1, &received)) {
            ORV_TRACE("Error, Failed to read SYNC_BYTE\r\n");
        } else if (byte == SYNC_BYTE) {
            ORV_TRACE("(SYNC_BYTE)\r\n");
            return 1;
        } else {
            g_bHeardBeforeSync = true;
        }
        LinkSleepMs(GetLinkTiming().syncRetrySleepMs);
    }
    ORV_TRACE("Error, SYNC_BYTE=%x, not found\r\n", byte);
    return 0;
}

int TcReadData(uint8_t* data, uint16_t bufferLength, uint16_t* dataLength) {
    *dataLength = 0;
    if (bufferLength > kMaxReplyBufferLength)
        return Err_Invalid_Parameter;
    if (!TcWaitSyncByte())
        return Err_No_Sync_Byte;
    LinkSleepMs(GetLinkTiming().preReplyWaitMs);

    uint8_t reply[256];
    int received = 0;
    if (!ConReceiveData(reply, 3, &received)) {
        ORV_TRACE("Error, Failed to read Response Header\r\n");
        return Err_Failed;
    }
    uint16_t length = Le16(reply + 1);
    // A length that cannot hold a sum, or that passes the reply buffer, is refused before its
    // body is read.
    if (length < 5 || length > 255) {
        ORV_TRACE("TcReadData(), Err_Invalid_Response, length=%d \r\n", length);
        return Err_Invalid_Response;
    }
    if (!ConReceiveData(reply + 3, length - 3, &received))
        return Err_Failed;
    if (TcVerifyChecksum16(reply, length)) {
        ORV_TRACE("TcReadData(), Err_Incorrect_Checksum \r\n");
        return Err_Incorrect_Checksum;
    }
    if (reply[0] == 1) {
        if (length < 6)
            return Err_Invalid_Response;
        // Success without the data that was asked for is no success.
        if (reply[3] == Err_None) {
            ORV_TRACE("TcReadData(), status 0x80 instead of data \r\n");
            return Err_Invalid_Response;
        }
        return reply[3];
    }
    if (reply[0] == 2) {
        uint16_t n = static_cast<uint16_t>(length - 5);
        *dataLength = n;
        // A caller that asks only for the length passes no buffer.
        const uint16_t copied = n < bufferLength ? n : bufferLength;
        if (copied > 0)
            std::memcpy(data, reply + 3, copied);
        return Err_None;
    }
    ORV_TRACE("TcReadData(), Err_Invalid_Response \r\n");
    return Err_Invalid_Response;
}

int TcReadResponse() {
    if (!TcWaitSyncByte())
        return Err_No_Sync_Byte;
    LinkSleepMs(GetLinkTiming().preReplyWaitMs);
    uint8_t reply[6] = {};
    int received = 0;
    if (!ConReceiveData(reply, 6, &received)) {
        char hex[3 * 6 + 1] = {};
        for (int i = 0; i < received && i < 6; ++i)
            std::snprintf(hex + 3 * i, 4, "%02X ", reply[i]);
        ORV_TRACE("TcReadResponse(), FALSE, iSize=%d\r\n%s\r\n", received, hex);
        return Err_Failed;
    }
    return reply[0] == 1 ? static_cast<int>(reply[3]) : static_cast<int>(Err_Failed);
}

namespace {
// The console answers the line the probe finished ("Incorrect Command") and prompts again. That
// answer is read here, up to its prompt: left on the line, it could come after the next
// command's purge and land in that command's reply. Each byte may take the probe's read
// time-out; a console that never prompts costs one time-out.
void ReadProbeLineAnswer() {
    uint8_t answer[kPromptBufferSize] = {};
    int got = 0;
    while (got < static_cast<int>(sizeof answer)) {
        int received = 0;
        if (!ConReceiveData(answer + got, 1, &received)) {
            ORV_TRACE("TcProbePortMode(), no prompt after the probe's line, %d bytes\r\n", got);
            return;
        }
        ++got;
        if (CountPrompts(answer, got) > 0)
            return;
    }
    ORV_TRACE("TcProbePortMode(), no prompt in %d bytes after the probe's line\r\n", got);
}
} // namespace

int TcProbePortMode() {
    const LinkTiming& timing = GetLinkTiming();
    ConSetReadTimeOut(timing.probeReadTimeOut);
    int result = 255;
    if (Write(bCommandInvalid, 4)) {
        uint8_t answer[3] = {};
        int received = 0;
        if (ConReceiveData(answer, 3, &received)) {
            if (answer[0] == '>' && answer[1] == '>' && answer[2] == '>') {
                // The console echoed the probe: finish its line, and take its answer.
                if (Write(bCommandInvalid + 4, 1))
                    ReadProbeLineAnswer();
                result = 0;
            } else {
                result = 1;
            }
        }
    }
    ConSetReadTimeOut(timing.defaultReadTimeOut);
    return result;
}

namespace {

// The switch itself, under the link mutex on a noted connection. *probedAt receives the tick at
// which the last probe started.
int SetPortModeLocked(uint8_t bModeRequest, uint8_t showBusy, uint32_t* probedAt) {
    const LinkTiming& timing = GetLinkTiming();
    if (showBusy)
        LinkShowIcon(true);
    int result = Err_Not_Completed;
    for (int retry = 0; retry < 2; ++retry) {
        ConPurgePort();
        ORV_TRACE("\t>iRetry= %d, bModeRequest=%d\r\n", retry, bModeRequest);
        *probedAt = TickMs();
        int mode = TcProbePortMode();
        if (mode == 1) {
            g_PortMode = PortMode::Tuning;
            g_bLeftInTuning = true;
        } else if (mode == 0) {
            g_PortMode = PortMode::Terminal;
            g_bLeftInTuning = false;
        }
        if (bModeRequest == 1) {
            if (mode == 1) {
                ORV_TRACE("\t>Change as Tuning Control\r\n");
                result = Err_None;
                break;
            }
            if (mode != 0) {
                result = Err_Failed;
                break;
            }
            Write(bCommandTC, 5);
            // It may have taken effect, confirmed or not.
            g_PortMode = PortMode::Unknown;
            g_bLeftInTuning = true;
            LinkSleepMs(timing.toTuningWaitMs);
        } else {
            if (mode == 0) {
                ORV_TRACE("\t>Change as Terminal\r\n");
                result = Err_None;
                break;
            }
            if (mode != 1) {
                ORV_TRACE("\t>Port access failed\r\n");
                result = Err_Failed;
                break;
            }
            if (Write(bCommandTM, 4))
                ORV_TRACE("\t>Write bCommandTM[] ok\r\n");
            else
                ORV_TRACE("\t>Write bCommandTM[] failed\r\n");
            // Until a probe says so, the port is in neither mode for certain.
            g_PortMode = PortMode::Unknown;
            LinkSleepMs(timing.toTerminalWaitMs);
        }
    }
    if (showBusy)
        LinkShowIcon(false);
    return result;
}

} // namespace

int TcSetPortMode(uint8_t bModeRequest, uint8_t showBusy) {
    // A hand-built topology switches too: its text lines need the port in terminal mode, and
    // Disconnect and the close leave it there.
    if (LinkCallRefused())
        return Err_Failed;
    if (LinkCallGoesOffUi())
        return RunOffUi([=] { return TcSetPortMode(bModeRequest, showBusy); });
    // Only a switch to tuning-control mode brings a link that went down back: the switch back
    // to terminal mode comes before the link closes.
    if (bModeRequest == 1 && !ConReopenIfDown())
        return Err_Failed;
    LinkGuard guard(LinkMutex());
    NoteConnection();
    uint32_t probedAt = 0;
    const int result = SetPortModeLocked(bModeRequest, showBusy, &probedAt);
    // The port just answered in tuning-control mode: that is the check the next frame would
    // make, so it is no longer due, and the interval runs from this probe.
    if (bModeRequest == 1 && result == Err_None) {
        g_bCheckPending = 0;
        g_dwLastCommandTick = probedAt;
    }
    return result;
}

int TcPortForText() {
    if (LinkCallRefused())
        return Err_Failed;
    if (LinkCallGoesOffUi())
        return RunOffUi([] { return TcPortForText(); });
    if (!ConReopenIfDown())
        return Err_Failed;
    LinkGuard guard(LinkMutex());
    NoteConnection();
    if (g_PortMode == PortMode::Terminal)
        return Err_None;
    // Left in tuning-control mode, or not known on this connection: found out (and switched
    // only if needed), once; then the port is known to be in terminal mode.
    ORV_TRACE("\t>Terminal mode for a text command\r\n");
    return TcSetPortMode(0, 0);
}

int TcEndPortMode(uint8_t showBusy) {
    if (LinkCallRefused())
        return Err_Failed;
    if (LinkCallGoesOffUi())
        return RunOffUi([=] { return TcEndPortMode(showBusy); });
    LinkGuard guard(LinkMutex());
    NoteConnection();
    // A hand-built chain speaks text only: its port is switched back only where the console
    // left it in tuning-control mode, as before a text line.
    if (LinkIsManualTopology() && (g_PortMode == PortMode::Terminal || !g_bLeftInTuning))
        return Err_None;
    return TcSetPortMode(0, showBusy);
}

bool TcFailedOnLink() {
    LinkGuard guard(LinkMutex());
    return g_bFailedOnLink;
}

namespace {

int WriteCommandLocked(const uint8_t* frame, uint16_t frameLength, int replyKind,
                       uint16_t baseTimeOut, uint8_t* data, uint16_t bufferLength,
                       uint16_t* dataLength) {
    const bool addressed = (frame[0] & 0x20) != 0;
    const uint8_t layers = addressed ? frame[3] : 0;
    const LinkTiming& timing = GetLinkTiming();
    if (g_bSuppressModeCheck == 0 && g_bModeCheckEnable == 1) {
        uint32_t now = TickMs();
        uint32_t elapsed = now >= g_dwLastCommandTick ? now - g_dwLastCommandTick
                                                      : (0xFFFFFFFFu - g_dwLastCommandTick) + now;
        g_dwLastCommandTick = now;
        // A check that is due (the first command, a new connection, a port not known to be in
        // tuning-control mode) is made whatever the topology; the periodic one costs a
        // hand-built topology nothing.
        if (g_bCheckPending || g_PortMode != PortMode::Tuning ||
            (elapsed > timing.modeCheckIntervalMs && !LinkIsManualTopology())) {
            g_bCheckPending = 0;
            uint32_t probedAt = 0;
            int r = SetPortModeLocked(1, 0, &probedAt);
            if (r != Err_None)
                return r;
        }
    }

    ConPurgePort();
    uint8_t buffer[1 + kMaxFrameBytes];
    buffer[0] = SYNC_BYTE;
    std::memcpy(buffer + 1, frame, frameLength);
    const int written = Write(buffer, frameLength + 1);
    // A frame may carry the LAN module's password: the send buffer keeps no copy.
    explicit_bzero(buffer, sizeof buffer);
    if (!written) {
        ORV_TRACE("TcWriteCommand() failed\r\n");
        return Err_Write_Failed;
    }
    LinkSleepMs(timing.postFrameWaitMs);

    uint16_t timeOut = addressed ? static_cast<uint16_t>(baseTimeOut + 60 * layers) : baseTimeOut;
    ORV_TRACE("\t----> ConSetReadTimeOut() = %d\r\n", timeOut);
    ConSetReadTimeOut(timeOut);

    int result;
    if (replyKind == kReplyNone) {
        result = Err_None;
    } else if (replyKind == kReplyStatus) {
        result = TcReadResponse();
    } else {
        uint16_t received = 0;
        result = TcReadData(data, bufferLength, &received);
        if (dataLength)
            *dataLength = received;
    }
    if (result != Err_None && result != Err_Not_Completed)
        ORV_TRACE("TcWriteCommand(), errcode= 0x%X\r\n", result);
    if (ReplyMayBeLate(result))
        TcSettleLine();
    return result;
}

} // namespace

int TcWriteCommand(const uint8_t* frame, int replyKind, uint16_t baseTimeOut, uint8_t* data,
                   uint16_t bufferLength, uint16_t* dataLength) {
    if (dataLength)
        *dataLength = 0;
    const uint16_t frameLength = Le16(frame + 1);
    const bool addressed = (frame[0] & 0x20) != 0;
    const uint8_t layers = addressed ? frame[3] : 0;
    // Refused before anything is sent: nothing longer fits the send buffer or the address rules.
    if (frameLength < 5 || frameLength > kMaxFrameBytes || layers > kMaxAddressLayers) {
        ORV_TRACE("TcWriteCommand(), invalid frame, length=%d layers=%d\r\n", frameLength, layers);
        return Err_Invalid_Parameter;
    }

    // Something the window ran while this thread waits for the device: its bytes would land in
    // the middle of that exchange.
    if (LinkCallRefused())
        return Err_Failed;
    if (LinkCallGoesOffUi())
        return RunOffUi([&] {
            return TcWriteCommand(frame, replyKind, baseTimeOut, data, bufferLength, dataLength);
        });
    if (!ConReopenIfDown())
        return Err_Failed;
    LinkGuard guard(LinkMutex());
    NoteConnection();
    const uint64_t connection = g_uModeConnection;
    g_bWriteRefused = false;
    const int result = WriteCommandLocked(frame, frameLength, replyKind, baseTimeOut, data,
                                          bufferLength, dataLength);
    // A reply lost with its connection, or a frame or probe the link refused, is no answer of
    // the device's: its caller may tell the two apart.
    g_bFailedOnLink = result != Err_None && (g_bWriteRefused || ConConnection() != connection);
    if (g_bFailedOnLink)
        ORV_TRACE("TcWriteCommand(), the link failed under the command\r\n");
    return result;
}

} // namespace orv
