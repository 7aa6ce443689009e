/*
 * Turns port flag requests into text lines for the device's console and maps the console's answer
 * to a result code. Each TxtPortControl overload checks its input and picks a command, SendLine
 * adds the address prefix and the closing CR, and TxtWriteCommand carries out the exchange under
 * the link mutex. The reply then goes through TxtReadResponse to TxtParseResponse, which needs the
 * length of the line sent to step over its echo.
 */
#include "link/textcontrol.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/promptread.h"
#include "link/resultcodes.h"
#include "link/tcframe.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/trace.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace orv {

namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr int kMaxLayers = 7;
// Where the first prompt may start: the reply buffer less the prompt itself.
constexpr int kLastPromptStart = 96;

// Matches CR LF or LF CR followed by '>'. The bound comes first because three bytes are read from
// i: with size 3 only i = 0 can match.
bool IsPromptAt(const uint8_t* b, int i, int size) {
    if (i + 2 >= size)
        return false;
    bool pair = (b[i] == '\r' && b[i + 1] == '\n') || (b[i] == '\n' && b[i + 1] == '\r');
    return pair && b[i + 2] == '>';
}

// Builds prefix + command + CR and sends it. A packet of more than 7 layers is refused rather
// than cut short: a shorter prefix would name another node.
int SendLine(const uint8_t* packet, const std::string& command) {
    char prefix[kAddressTextMax];
    int n = FormatAddressText(packet, prefix, static_cast<int>(sizeof prefix));
    if (n < 0)
        return Err_Invalid_Parameter;
    std::string line(prefix, static_cast<size_t>(n));
    line += command;
    line += '\r';
    // The limit counts the prefix and the CR as well as the command.
    if (static_cast<int>(line.size()) > kTxtLineMax)
        return Err_Invalid_Parameter;
    return TxtWriteCommand(reinterpret_cast<const uint8_t*>(line.data()),
                           static_cast<int>(line.size()), kTxtTimeOut);
}

} // namespace

bool TxtIsFlagChar(char c) {
    return c == '1' || c == '0' || c == '*' || c == '+' || c == '-';
}

// Writes the layer bytes from packet[2] on as hex pairs: layers 2 with bytes 01 and A3 give
// "(01.A3)", 7 characters, which is the 3 * layers + 1 asked of capacity. No terminating zero is
// written, so callers must use the returned length. A null packet or 0 layers gives 0 and leaves
// text untouched; -1 means too many layers or no room.
int FormatAddressText(const uint8_t* packet, char* text, int capacity) {
    const int layers = packet ? packet[0] : 0;
    if (layers > kMaxLayers || (layers > 0 && (!text || capacity < 3 * layers + 1)))
        return -1;
    if (layers == 0)
        return 0;
    static const char kHex[] = "0123456789ABCDEF";
    int n = 0;
    text[n++] = '(';
    for (int i = 0; i < layers; ++i) {
        if (i > 0)
            text[n++] = '.';
        const uint8_t b = packet[2 + i];
        text[n++] = kHex[b >> 4];
        text[n++] = kHex[b & 0x0F];
    }
    text[n++] = ')';
    return n;
}

int TxtPortControl(const uint8_t* packet, int type, char c1, char c2, char c3, char c4) {
    static const char* const kFlagCommands[] = {"X=", "BS_X=", "TEMP_X="};
    static const char* const kCancelCommands[] = {"TEMP_V_OFF", "TEMP_A_OFF", "TEMP_R_OFF",
                                                  "TEMP_B_OFF"};
    std::string command;
    // The type less the first constant of its range indexes the table, so each table must keep the
    // order of its constants. For kTxtX the flags 1, 0, *, + give "X=10*+".
    if (type >= kTxtX && type <= kTxtTempX) {
        const char flags[4] = {c1, c2, c3, c4};
        for (char c : flags) {
            if (!TxtIsFlagChar(c)) {
                ORV_TRACE("TxtPortControl(), iErrCode= Err_Invalid_Parameter\r\n");
                return Err_Invalid_Parameter;
            }
        }
        command = kFlagCommands[type - kTxtX];
        command.append(flags, 4);
    } else if (type >= kTxtTempVOff && type <= kTxtTempBOff) {
        command = kCancelCommands[type - kTxtTempVOff];
    } else {
        // An unknown type sends nothing and returns 0, which differs from Err_None (128).
        return 0;
    }
    int result = SendLine(packet, command);
    ORV_TRACE("TxtPortControl(), iErrCode= %d\r\n", result);
    return result;
}

int TxtPortControl(const uint8_t* packet, int set, char c1, char c2, char c3, char c4, char c5) {
    static const char* const kStepCommands[] = {"EQ", "GAIN", "RSKW", "GSKW", "BSKW"};
    const char flags[5] = {c1, c2, c3, c4, c5};
    std::string command;
    for (char c : flags) {
        if (!TxtIsFlagChar(c)) {
            ORV_TRACE("TxtPortControl(), iErrCode= Err_Invalid_Parameter\r\n");
            return Err_Invalid_Parameter;
        }
    }
    if (set) {
        command = "V=";
        command.append(flags, 5);
    } else {
        // Without set, one call sends one step: the first '+' or '-' decides and later ones are
        // ignored. Flags 1, +, 0, -, 0 send "GAIN+".
        for (int i = 0; i < 5 && command.empty(); ++i) {
            if (flags[i] == '+' || flags[i] == '-') {
                command = kStepCommands[i];
                command += flags[i];
            }
        }
        if (command.empty()) {
            ORV_TRACE("TxtPortControl(), iErrCode= Err_Invalid_Parameter\r\n");
            return Err_Invalid_Parameter;
        }
    }
    int result = SendLine(packet, command);
    if (result != Err_None)
        ORV_TRACE("TxtPortControl(), iErrCode= %d\r\n", result);
    return result;
}

int TxtWriteCommand(const uint8_t* line, int length, uint16_t timeOut) {
    if (!line || length <= 0 || length > kTxtLineMax)
        return Err_Invalid_Parameter;
    if (LinkCallRefused())
        return Err_Failed;
    // The lambda copies the pointer, not the bytes, so the line must stay valid until this call
    // returns.
    if (LinkCallGoesOffUi())
        return RunOffUi([=] { return TxtWriteCommand(line, length, timeOut); });
    if (!ConReopenIfDown())
        return Err_Failed;
    // Held to the end so that no other exchange under this mutex mixes with this one.
    // TcPortForText locks it again on the same thread, so the mutex has to be recursive.
    LinkGuard guard(LinkMutex());
    const LinkTiming& timing = GetLinkTiming();
    LinkShowIcon(true);
    // The device's console reads lines only in terminal mode: a port the console left in
    // tuning-control mode is brought back first.
    int result = TcPortForText();
    if (result != Err_None) {
        ORV_TRACE("TxtWriteCommand(), the port is not in terminal mode, iErrorCode= 0x%X\r\n",
                  result);
        LinkShowIcon(false);
        return result;
    }
    // Drops leftovers, since an old prompt would be taken for the one ahead of this line's echo.
    ConPurgePort();
    // Trims the line ends for the trace only; the full length is still sent and later used to skip
    // the echo.
    int shown = length;
    while (shown > 0 && (line[shown - 1] == '\r' || line[shown - 1] == '\n'))
        --shown;
    ORV_TRACE("%.*s\r\n", shown, reinterpret_cast<const char*>(line));

    const uint8_t escape = kEscape;
    if (!ConWriteBlock(&escape, 1)) {
        ORV_TRACE("Failed to send Escape\r\n");
        result = Err_Write_Failed;
    } else {
        LinkSleepMs(timing.textEscapeWaitMs);
        if (!ConWriteBlock(line, length)) {
            ORV_TRACE("ConWriteBlock() failed\r\n");
            result = Err_Write_Failed;
        } else {
            LinkSleepMs(timing.textLongWaitMs);
            // Set only now because a probe made by TcPortForText ends by restoring the default
            // time-out.
            ConSetReadTimeOut(timeOut);
            result = TxtReadResponse(length);
            if (result != Err_None)
                ORV_TRACE("TxtWriteCommand(), iErrorCode= 0x%X\r\n", result);
        }
    }
    LinkShowIcon(false);
    return result;
}

int TxtReadResponse(int length) {
    uint8_t reply[kPromptBufferSize] = {};
    int size = 0;
    if (!ConReadPrompt(reply, kPromptBufferSize, &size))
        return Err_Failed;
    return TxtParseResponse(reply, size, length);
}

int TxtParseResponse(const uint8_t* reply, int size, int length) {
    // The prompt (3 bytes) and the echo (length bytes) must leave at least one byte for the
    // answer.
    if (!reply || length < 0 || size <= length + 3) {
        ORV_TRACE("TcReadResponse() failed, iSize=%d\r\n", size);
        return Err_Invalid_Response;
    }
    int prompt = -1;
    // The first prompt counts, as the echo follows it; one that comes after the answer must not be
    // picked.
    for (int i = 0; i <= kLastPromptStart && i < size; ++i) {
        if (IsPromptAt(reply, i, size)) {
            prompt = i;
            break;
        }
    }
    if (prompt < 0)
        return Err_Invalid_Response;
    // Past the prompt and the echo of the line, then the line ends.
    int pos = prompt + 3 + length;
    while (pos < size && (reply[pos] == '\r' || reply[pos] == '\n'))
        ++pos;
    if (pos >= size)
        return Err_Invalid_Response;
    static const struct {
        const char* word;
        int code;
    } kWords[] = {{"Correct", Err_None},
                  {"Incorrect Command", Err_Incorrect_Command},
                  {"Incorrect Parameter", Err_Invalid_Parameter}};
    for (const auto& w : kWords) {
        const int n = static_cast<int>(std::strlen(w.word));
        // Only the start of the answer is compared, so text after the word is ignored, while a
        // word cut short by the end of the reply matches nothing.
        if (size - pos >= n && std::memcmp(reply + pos, w.word, static_cast<size_t>(n)) == 0)
            return w.code;
    }
    return Err_Invalid_Response;
}

} // namespace orv
