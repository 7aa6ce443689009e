/*
 * Turns each device command into one request frame and hands back the result code of that single
 * exchange. A command packs its parameters into a local byte array in the order they are sent, and
 * every exchange ends in Send, which builds the frame, passes it to TcWriteCommand and wipes it.
 * Most commands reach Send through StatusCommand or DataCommand, which show the busy icon for the
 * length of the exchange. The program memory and LAN setup commands call Send directly and flip
 * the icon once per call instead, through the shared g_blinkBusy. Replies of a known size are
 * checked before the caller is told of success.
 */
#include "link/tuningcontrol.h"

#include "link/byteorder.h"
#include "link/common.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "platform/trace.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace orv {

namespace {

// The icon the blinking commands set last (1 busy, 0 idle), shared by all of them.
std::atomic<int> g_blinkBusy{0};

// Flips the shared state once per call, so a long run of block transfers makes the icon blink
// instead of staying lit.
void BlinkIcon() {
    // fetch_xor returns the state before the flip, so the second XOR gives the new one: from 0 it
    // returns 0 and busy becomes 1; on the next call it returns 1 and busy becomes 0. Because the
    // flip is atomic, two threads cannot both start from the same old state.
    int busy = g_blinkBusy.fetch_xor(1) ^ 1;
    LinkShowIcon(busy != 0);
}

// Builds and sends one frame. A frame that would not fit is refused before anything is sent.
int Send(const char* name, uint8_t command, const uint8_t* packet, const uint8_t* params,
         int paramLength, int replyKind, uint16_t timeOut, uint8_t* data = nullptr,
         uint16_t bufferLength = 0, uint16_t* dataLength = nullptr) {
    uint8_t frame[kMaxFrameBytes];
    // A return of 0 means that no frame was built, either because the parameters do not fit or
    // because the address has too many layers. Commands with long data rely on this check to
    // refuse oversized input.
    if (TcBuildFrame(command, packet, params, paramLength, frame) == 0) {
        ORV_TRACE("Error: %s() frame too long or address too deep\r\n", name);
        // The count is cleared on this path too, so a caller that looks at it after a refusal does
        // not find an old value.
        if (dataLength)
            *dataLength = 0;
        return Err_Invalid_Parameter;
    }
    // The result is kept in a variable, not returned at once, so that the frame can be wiped
    // first.
    const int r = TcWriteCommand(frame, replyKind, timeOut, data, bufferLength, dataLength);
    // The frame may have carried the LAN module's password: no copy stays behind.
    explicit_bzero(frame, sizeof frame);
    return r;
}

// Runs a command whose reply carries only a status. There is no early return between the two icon
// calls, so the icon goes off after a failure as well. The error is traced and returned unchanged.
int StatusCommand(const char* name, uint8_t command, const uint8_t* packet, const uint8_t* params,
                  int paramLength, uint16_t timeOut) {
    ORV_TRACE("%s() \r\n", name);
    LinkShowIcon(true);
    int r = Send(name, command, packet, params, paramLength, kReplyStatus, timeOut);
    if (r != Err_None)
        ORV_TRACE("Error: %s() failed, err = 0x%X\r\n", name, r);
    LinkShowIcon(false);
    return r;
}

// Runs a command whose reply carries data, up to length bytes into buffer. It does not judge how
// much arrived: callers either check the count with CheckExact or CheckFilled, or pass it on
// through received.
int DataCommand(const char* name, uint8_t command, const uint8_t* packet, const uint8_t* params,
                int paramLength, uint16_t timeOut, uint8_t* buffer, uint16_t length,
                uint16_t* received) {
    ORV_TRACE("%s() \r\n", name);
    LinkShowIcon(true);
    // A local count lets received be null. It is copied out whatever the result, so it is 0 when
    // Send refused the frame.
    uint16_t got = 0;
    int r =
        Send(name, command, packet, params, paramLength, kReplyData, timeOut, buffer, length, &got);
    if (received)
        *received = got;
    LinkShowIcon(false);
    return r;
}

// A success that delivered fewer bytes than needed would leave the caller's buffer half stale.
int CheckFilled(const char* name, int result, uint16_t received, uint16_t needed) {
    // Only a success is turned into an error; an earlier error code passes through as it is. With
    // 100 bytes needed, a reply of 60 fails, while 100 or more is accepted.
    if (result == Err_None && received < needed) {
        ORV_TRACE("Error: %s() short reply, %d of %d bytes\r\n", name, received, needed);
        return Err_Invalid_Response;
    }
    return result;
}

// Data of a fixed size: a reply of any other length is some other command's answer (one that
// came late), so it is refused and the line is let fall quiet before anything else is sent.
int CheckExact(const char* name, int result, uint16_t received, uint16_t size) {
    // With 54 bytes expected, a successful reply of 8 becomes Err_Invalid_Response. The buffer may
    // already hold those 8 bytes by then, so callers must go by the result and not by the buffer.
    if (result == Err_None && received != size) {
        ORV_TRACE("Error: %s() reply of %d bytes, %d expected\r\n", name, received, size);
        TcSettleLine();
        return Err_Invalid_Response;
    }
    return result;
}

// Reads exactly length bytes of data (the command's fixed size).
int FixedRead(const char* name, uint8_t command, const uint8_t* packet, const uint8_t* params,
              int paramLength, uint16_t timeOut, uint8_t* buffer, uint16_t length) {
    // The same length serves as the room in the buffer and as the size the reply must have, so the
    // caller's buffer must hold at least length bytes.
    uint16_t got = 0;
    int r = DataCommand(name, command, packet, params, paramLength, timeOut, buffer, length, &got);
    return CheckExact(name, r, got, length);
}

} // namespace

int TcTestNodeReady(const uint8_t* packet) {
    return StatusCommand("TcTestNodeReady", TC_TEST_NODE_READY, packet, nullptr, 0, 200);
}

// Does the work of StatusCommand itself because the reply kind depends on the mode.
int TcInitializeNode(const uint8_t* packet, uint8_t mode) {
    ORV_TRACE("TcInitializeNode() \r\n");
    LinkShowIcon(true);
    // A restart answers nothing: the device is gone as soon as it has the frame.
    int kind = mode == kInitRestart ? kReplyNone : kReplyStatus;
    // For a restart no reply is awaited, so Err_None does not show that the device has come back;
    // the caller has to find that out separately. The mode is a by-value parameter, and its
    // address serves as the one-byte parameter block.
    int r = Send("TcInitializeNode", TC_INITIALIZE_NODE, packet, &mode, 1, kind, 100);
    if (r != Err_None)
        ORV_TRACE("Error: TcInitializeNode() failed, err = 0x%X\r\n", r);
    LinkShowIcon(false);
    return r;
}

// Gives the raw bytes and accepts any reply length; the caller has to look at the received count.
int TcGetNodeDescriptor(const uint8_t* packet, uint8_t* buffer, uint16_t length,
                        uint16_t* received) {
    return DataCommand("TcGetNodeDescriptor", TC_GET_NODE_DESCRIPTOR, packet, nullptr, 0, 250,
                       buffer, length, received);
}

// Reads into a local array first, so *desc is written only after a reply of exactly
// kNodeDescriptorSize bytes.
int TcGetNodeDescriptor(const uint8_t* packet, NodeDescriptor* desc) {
    uint8_t bytes[kNodeDescriptorSize] = {};
    uint16_t got = 0;
    int r = TcGetNodeDescriptor(packet, bytes, kNodeDescriptorSize, &got);
    r = CheckExact("TcGetNodeDescriptor", r, got, kNodeDescriptorSize);
    if (r == Err_None)
        DecodeNodeDescriptor(bytes, sizeof bytes, desc);
    return r;
}

// The reply length is not checked here, so a caller must compare *received with what it needs
// before using the buffer.
int TcGetPortDescriptor(const uint8_t* packet, uint8_t port, uint8_t* buffer, uint16_t length,
                        uint16_t* received) {
    return DataCommand("TcGetPortDescriptor", TC_GET_PORT_DESCRIPTOR, packet, &port, 1, 100, buffer,
                       length, received);
}

int TcSetServiceSetting(const uint8_t* packet, uint8_t port, uint8_t setting, uint32_t value) {
    // The port and setting take p[0] and p[1]; the value fills p[2] to p[5], which makes the six
    // bytes sent.
    uint8_t p[6] = {port, setting};
    PutLe32(p + 2, value);
    return StatusCommand("TcSetServiceSetting", TC_SET_SERVICE_SETTING, packet, p, 6, 100);
}

// Uses the same command number as TcSetServiceSetting, with 0xFF in both the port and the setting
// place, followed by the whole block.
int TcSetAVSetting(const uint8_t* packet, const uint8_t* block, uint16_t length) {
    // Holds the two leading bytes plus the longest block the clamp below lets through, so the copy
    // cannot overrun. A clamped block is not sent cut short: its length still exceeds what a frame
    // can carry, so Send refuses it.
    uint8_t p[kMaxFrameBytes + 2];
    if (length > kMaxFrameBytes) // cannot fit any frame; refused as too long below
        length = kMaxFrameBytes;
    p[0] = 0xFF;
    p[1] = 0xFF;
    // memcpy must not be given a null pointer even for 0 bytes, so the test lets a caller pass a
    // null block with length 0. The other copies of caller data follow the same rule.
    if (length)
        std::memcpy(p + 2, block, length);
    return StatusCommand("TcSetAVSetting", TC_SET_SERVICE_SETTING, packet, p, 2 + length, 200);
}

int TcGetServiceSetting(const uint8_t* packet, uint8_t service, uint8_t* buffer, uint16_t length,
                        uint16_t* received) {
    return DataCommand("TcGetServiceSetting", TC_GET_SERVICE_SETTING, packet, &service, 1, 100,
                       buffer, length, received);
}

// The settings block is read as a service of its own, number 0xFF. As with any service read, the
// caller checks the received count.
int TcGetAVSetting(const uint8_t* packet, uint8_t* buffer, uint16_t length, uint16_t* received) {
    return TcGetServiceSetting(packet, kServiceAVSetting, buffer, length, received);
}

int TcChangeMode(const uint8_t* packet, uint8_t mode) {
    return StatusCommand("TcChangeMode", TC_CHANGE_MODE, packet, &mode, 1, 100);
}

// Reads one block of count bytes. At 3 bytes per word, the one-byte count allows at most 255
// bytes, or 85 words, per call, so longer ranges need a loop in the caller.
int TcReadPM(const uint8_t* packet, uint8_t cpu, uint32_t address, uint8_t* buffer, uint8_t count) {
    ORV_TRACE("TcReadPM( %X ) \r\n", address);
    BlinkIcon();
    // The three zeros hold the place of the 24-bit address, which the next line writes into p[1]
    // to p[3]; count stays in p[4].
    uint8_t p[5] = {cpu, 0, 0, 0, count};
    PutLe24(p + 1, address);
    uint16_t got = 0;
    // Goes to Send and not through DataCommand, which would switch the icon on and off around each
    // block and undo the blinking.
    int r = Send("TcReadPM", TC_READ_PM, packet, p, 5, kReplyData, 200, buffer, count, &got);
    return CheckExact("TcReadPM", r, got, count);
}

int TcWritePM(const uint8_t* packet, uint8_t cpu, uint32_t address, const uint8_t* data,
              uint8_t count) {
    ORV_TRACE("TcWritePM(%X) \r\n", address);
    BlinkIcon();
    // Sized for the largest value of a one-byte count, so the copy below always fits. Whether 5 +
    // count bytes also fit into a frame is decided in Send.
    uint8_t p[5 + 255];
    p[0] = cpu;
    PutLe24(p + 1, address);
    p[4] = count;
    if (count)
        std::memcpy(p + 5, data, count);
    int r = Send("TcWritePM", TC_WRITE_PM, packet, p, 5 + count, kReplyStatus, 200);
    if (r != Err_None)
        ORV_TRACE("Error: TcWritePM() failed, err = 0x%X\r\n", r);
    return r;
}

// Sends a 16-bit sum of the expected data, not the data itself, so the parameters are 7 bytes
// whether count is 3 or 255. The device's answer comes back as the status.
int TcVerifyPM(const uint8_t* packet, uint8_t cpu, uint32_t address, const uint8_t* data,
               uint8_t count) {
    ORV_TRACE("TcVerifyPM() \r\n");
    BlinkIcon();
    uint8_t p[7];
    p[0] = cpu;
    PutLe24(p + 1, address);
    p[4] = count;
    PutLe16(p + 5, Sum16(data, count));
    int r = Send("TcVerifyPM", TC_VERIFY_PM, packet, p, 7, kReplyStatus, 80);
    if (r != Err_None)
        ORV_TRACE("Error: TcVerifyPM() failed, err = 0x%X\r\n", r);
    return r;
}

int TcSetServerTCPIP(const uint8_t* packet, uint8_t step, const uint8_t* data, uint8_t length) {
    // The name only: the data may carry the LAN module's password.
    ORV_TRACE("TcSetServerTCPIP() \r\n");
    BlinkIcon();
    uint8_t p[2 + 255];
    p[0] = step;
    p[1] = length;
    if (length)
        std::memcpy(p + 2, data, length);
    // The opening step is given 1000 as its time-out, the other steps 400.
    int r = Send("TcSetServerTCPIP", TC_SET_SERVER_TCPIP, packet, p, 2 + length, kReplyStatus,
                 step == kLanStepOpen ? 1000 : 400);
    explicit_bzero(p, sizeof p); // not optimised away: it held the password
    if (r != Err_None)
        ORV_TRACE("Error: TcSetServerTCPIP() failed, err = 0x%X\r\n", r);
    // The closing step ends the blinking even when it failed. Without this, an opening, one item
    // and a close would be three flips and, from idle, would leave the icon on.
    if (step == kLanStepClose) {
        g_blinkBusy = 0;
        LinkShowIcon(false);
    }
    return r;
}

// The four value bytes go out in the order given, with no byte-order conversion, so the caller
// lays them out as the option needs.
int TcSetOption(const uint8_t* packet, uint8_t option, const uint8_t value[4]) {
    uint8_t p[5] = {option, value[0], value[1], value[2], value[3]};
    return StatusCommand("TcSetOption", TC_SET_OPTION, packet, p, 5, 250);
}

int TcSetRtcCompensation(const uint8_t* packet, uint8_t digital, uint8_t analog) {
    uint8_t p[2] = {digital, analog};
    return StatusCommand("TcSetRtcCompensation", TC_SET_RTC_COMPENSATION, packet, p, 2, 300);
}

int TcGetRtcCompensation(const uint8_t* packet, uint8_t buffer[kRtcCompensationSize]) {
    return FixedRead("TcGetRtcCompensation", TC_GET_RTC_COMPENSATION, packet, nullptr, 0, 100,
                     buffer, kRtcCompensationSize);
}

int TcGetErrorStatus(const uint8_t* packet, uint8_t buffer[kErrorStatusSize]) {
    return FixedRead("TcGetErrorStatus", TC_GET_ERROR_STATUS, packet, nullptr, 0, 100, buffer,
                     kErrorStatusSize);
}

int TcCopyAllEDID(const uint8_t* packet, uint8_t method, uint8_t bank, uint16_t mask,
                  uint8_t monitor) {
    uint8_t p[5] = {method, bank, 0, 0, monitor};
    PutLe16(p + 2, mask);
    return StatusCommand("TcCopyAllEDID", TC_COPY_ALL_EDID, packet, p, 5, 400);
}

int TcRecallPreset(const uint8_t* packet, uint8_t preset) {
    return StatusCommand("TcRecallPreset", TC_RECALL_PRESET, packet, &preset, 1, 250);
}

// Follows the pattern of TcSetAVSetting: an overlong preset is clamped only to protect the local
// array, and Send then refuses it, so no shortened preset is stored.
int TcSavePreset(const uint8_t* packet, uint8_t preset, const uint8_t* data, uint16_t length) {
    uint8_t p[1 + kMaxFrameBytes];
    if (length > kMaxFrameBytes)
        length = kMaxFrameBytes;
    p[0] = preset;
    if (length)
        std::memcpy(p + 1, data, length);
    return StatusCommand("TcSavePreset", TC_SAVE_PRESET, packet, p, 1 + length, 250);
}

int TcReadRegister(const uint8_t* packet, uint8_t flags, uint8_t chip, uint8_t reg, uint8_t count,
                   uint8_t* buffer) {
    // The order sent differs from the order of the arguments: flags is the first argument after
    // the packet but the last byte here. TcWriteRegister uses the same four-byte head.
    uint8_t p[4] = {chip, reg, count, flags};
    return FixedRead("TcReadRegister", TC_READ_REGISTER, packet, p, 4, 100, buffer, count);
}

int TcWriteRegister(const uint8_t* packet, uint8_t flags, uint8_t chip, uint8_t reg, uint8_t count,
                    const uint8_t* data) {
    uint8_t p[4 + 255] = {chip, reg, count, flags};
    if (count)
        std::memcpy(p + 4, data, count);
    return StatusCommand("TcWriteRegister", TC_WRITE_REGISTER, packet, p, 4 + count, 100);
}

int TcRecallSchedule(const uint8_t* packet, uint8_t schedule) {
    return StatusCommand("TcRecallSchedule", TC_RECALL_SCHEDULE, packet, &schedule, 1, 250);
}

// The table follows the schedule number and the enabled byte. Its length is not compared with
// kScheduleTableSize, so the caller must pass the full table size.
int TcSaveSchedule(const uint8_t* packet, uint8_t schedule, uint8_t enabled, const uint8_t* table,
                   uint16_t length) {
    uint8_t p[2 + kMaxFrameBytes];
    if (length > kMaxFrameBytes)
        length = kMaxFrameBytes;
    p[0] = schedule;
    p[1] = enabled;
    if (length)
        std::memcpy(p + 2, table, length);
    return StatusCommand("TcSaveSchedule", TC_SAVE_SCHEDULE, packet, p, 2 + length, 300);
}

int TcSetRtcDateTime(const uint8_t* packet, const SystemTime& t) {
    // The year travels as one byte counted from 2000: 2031 is sent as 31, and years from 2000 to
    // 2255 can be represented. Milliseconds are not sent.
    uint8_t p[kRtcDateTimeSize] = {
        static_cast<uint8_t>(t.year - 2000), static_cast<uint8_t>(t.month),
        static_cast<uint8_t>(t.day),         static_cast<uint8_t>(t.dayOfWeek),
        static_cast<uint8_t>(t.hour),        static_cast<uint8_t>(t.minute),
        static_cast<uint8_t>(t.second)};
    return StatusCommand("TcSetRtcDateTime", TC_SET_RTC_DATETIME, packet, p, kRtcDateTimeSize, 500);
}

int TcGetRtcDateTime(const uint8_t* packet, SystemTime* time) {
    uint8_t b[kRtcDateTimeSize] = {};
    int r = FixedRead("TcGetRtcDateTime", TC_GET_RTC_DATETIME, packet, nullptr, 0, 100, b,
                      kRtcDateTimeSize);
    // The bytes are in the order TcSetRtcDateTime sends them, so a change to one function needs
    // the same change in the other. Milliseconds are set to 0 because the reply has none.
    if (r == Err_None) {
        time->year = static_cast<uint16_t>(b[0] + 2000);
        time->month = b[1];
        time->day = b[2];
        time->dayOfWeek = b[3];
        time->hour = b[4];
        time->minute = b[5];
        time->second = b[6];
        time->milliseconds = 0;
    }
    return r;
}

int TcAcquireSchedule(const uint8_t* packet, uint8_t schedule, uint8_t* enabled, uint8_t* table,
                      uint16_t length) {
    // One byte larger than the table, so the full reply lands here and its size can be checked
    // even when the caller wants only part of the table.
    uint8_t b[1 + kScheduleTableSize] = {};
    uint16_t got = 0;
    int r = DataCommand("TcAcquireSchedule", TC_ACQUIRE_SCHEDULE, packet, &schedule, 1, 200, b,
                        sizeof b, &got);
    // The reply is the enabled byte and the 84-byte table, whatever the caller asks for.
    const uint16_t n = std::min<uint16_t>(length, kScheduleTableSize);
    r = CheckExact("TcAcquireSchedule", r, got, 1 + kScheduleTableSize);
    if (r == Err_None) {
        *enabled = b[0];
        // A length of 12 copies the first 12 table bytes; a length of 100 copies 84 and leaves the
        // rest of the caller's buffer untouched. With length 0 the table pointer is not used, but
        // enabled is still written.
        if (n)
            std::memcpy(table, b + 1, n);
    }
    return r;
}

int TcAcquirePreset(const uint8_t* packet, uint8_t preset, uint8_t* buffer, uint16_t length) {
    // A preset's size is the device's AV-setting length: at least what the caller asks for.
    uint16_t got = 0;
    int r = DataCommand("TcAcquirePreset", TC_ACQUIRE_PRESET, packet, &preset, 1, 100, buffer,
                        length, &got);
    // CheckFilled is used and not CheckExact because the size varies with the device; only a reply
    // shorter than length is an error.
    return CheckFilled("TcAcquirePreset", r, got, length);
}

int TcNodeAddressing(const uint8_t* packet) {
    return StatusCommand("TcNodeAddressing", TC_NODE_ADDRESSING, packet, nullptr, 0, 200);
}

// EEPROM access is a program memory command with one more bit set in the cpu byte: cpu 1 is sent
// as 5. Block limits, blinking and results are those of TcWritePM.
int TcWriteEeprom(const uint8_t* packet, uint8_t cpu, uint32_t address, const uint8_t* data,
                  uint8_t count) {
    return TcWritePM(packet, static_cast<uint8_t>(cpu | kCpuEeprom), address, data, count);
}

// Sets the same bit for reading, so a reply that is not exactly count bytes gives
// Err_Invalid_Response, as in TcReadPM.
int TcReadEeprom(const uint8_t* packet, uint8_t cpu, uint32_t address, uint8_t* buffer,
                 uint8_t count) {
    return TcReadPM(packet, static_cast<uint8_t>(cpu | kCpuEeprom), address, buffer, count);
}

// Clears only the stored state and does not redraw the icon; the next blinking command will then
// show busy.
void TcResetBlink() {
    g_blinkBusy = 0;
}

} // namespace orv
