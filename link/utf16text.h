#pragma once
// UTF-16LE text fields of the program's files, and the conversions to and from UTF-8.
// A field is read with its own size as the bound: one without a NUL never runs past its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Invalid UTF-8 becomes U+FFFD; characters beyond the BMP become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view text);
// Stops at the first NUL or after maxUnits units; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const char16_t* units, size_t maxUnits);
inline std::string Utf16ToUtf8(std::u16string_view text) {
    return Utf16ToUtf8(text.data(), text.size());
}

// The text of a little-endian field of `bytes` bytes, up to its first NUL unit.
std::u16string GetUtf16Field(const uint8_t* field, size_t bytes);
// Writes text into a field of `bytes` bytes: at most bytes/2 - 1 units, then zeros to the end.
// Returns false (and writes nothing) when the text does not fit with its NUL.
bool PutUtf16Field(uint8_t* field, size_t bytes, std::u16string_view text);

// A stored path as this system uses it: backslash separators, as a settings file written on
// another system may hold them, become '/'.
std::string UsablePath(std::string_view stored);

} // namespace orv
