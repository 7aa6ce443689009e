#pragma once
// The little-endian fields of the wire and of the device records, read and written byte by byte
// so that the host's byte order never matters. One definition for every layer: file-local copies
// would meet in the unity batches of the sanitizer builds.
#include <cstdint>

namespace orv {

inline uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutLe24(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    p[2] = static_cast<uint8_t>((v >> 16) & 0xFF);
}

inline void PutLe32(uint8_t* p, uint32_t v) {
    PutLe24(p, v);
    p[3] = static_cast<uint8_t>(v >> 24);
}

} // namespace orv
