#pragma once
// The text protocol of the broadcast chain. A node is driven with one line on the device
// console: ESC, then its address in brackets and a command such as "X=" with four flag
// characters, then CR. The console echoes the line and answers with a result word between two
// prompts. Every command makes one attempt and holds the link lock for the whole exchange.
#include <cstdint>

namespace orv {

// Command types of the four-flag form of TxtPortControl.
enum : int {
    kTxtX = 1,        // "X=" the node's own switches
    kTxtBsX = 2,      // "BS_X=" the switches of the link the node hangs on
    kTxtTempX = 3,    // "TEMP_X=" temporary override
    kTxtTempVOff = 4, // "TEMP_V_OFF" .. "TEMP_B_OFF": cancel one function's override
    kTxtTempAOff = 5,
    kTxtTempROff = 6,
    kTxtTempBOff = 7,
};

inline constexpr int kTxtLineMax = 100;     // a command line, prefix and CR included
inline constexpr int kTxtTimeOut = 100;     // the read time-out of every text command
inline constexpr int kAddressTextMax = 100; // the prefix buffer (22 characters at 7 layers)

// True for the flag characters a command argument may carry: '1', '0', '*', '+', '-'.
bool TxtIsFlagChar(char c);

// The address prefix of a packet, "(21.02.10)", into text (capacity characters, no
// terminator); empty for a null packet or one of 0 layers. Returns the characters written, or
// -1 (nothing written) for a packet of more than 7 layers or a text too small.
int FormatAddressText(const uint8_t* packet, char* text, int capacity);

// Types 1 to 3 send their four flag characters; types 4 to 7 ignore them. Any other type sends
// nothing and gives 0. A flag outside '1', '0', '*', '+', '-' gives 136 with nothing sent.
int TxtPortControl(const uint8_t* packet, int type, char c1, char c2, char c3, char c4);
// Video tuning. set non-zero: "V=" with the five characters. set 0: the first of c1..c5 (EQ,
// gain, red, green, blue skew) that is '+' or '-' is sent as "EQ", "GAIN", "RSKW", "GSKW" or
// "BSKW" followed by the sign; none gives 136 with nothing sent.
int TxtPortControl(const uint8_t* packet, int set, char c1, char c2, char c3, char c4, char c5);

// Sends one line (length bytes, CR included) and reads its reply within timeOut.
int TxtWriteCommand(const uint8_t* line, int length, uint16_t timeOut);
// Reads the reply to a line of length bytes: 128 "Correct", 135 "Incorrect Command", 136
// "Incorrect Parameter", 193 any other reply, 255 no complete reply.
int TxtReadResponse(int length);
// The reply rule of TxtReadResponse over size bytes already received.
int TxtParseResponse(const uint8_t* reply, int size, int length);

} // namespace orv
