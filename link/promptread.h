#pragma once
// The text protocol's reply read: bytes are taken as they arrive until the reply's second
// prompt (CR LF '>' or LF CR '>'). Written once over the transports' chunk reads, so a reply is
// read the same way over the serial port, TCP/IP and the test pipe.
#include "link/transport.h"

#include <cstdint>

namespace orv {

// What a text reply may fill: the longest line (34 bytes) echoed between two prompts with the
// longest result word fits with room to spare.
inline constexpr int kPromptBufferSize = 100;

// Number of prompts that lie wholly in bytes[0..n).
int CountPrompts(const uint8_t* bytes, int n);

// Reads into buffer, never more than capacity bytes, until the bytes received so far hold
// exactly two prompts: then 1 with *received their count. 0 when the transport's prompt-read
// time passes, the capacity is filled first, or the link is down; *received counts what came.
// Everything received is counted again after each chunk, so a prompt split across two reads
// still counts; a third prompt in the same reply makes the count miss 2 and the read fail.
int ReadPromptReply(Transport& transport, uint8_t* buffer, int capacity, int* received);

} // namespace orv
