/*
 * Converts text between UTF-8 and UTF-16 and moves it in and out of fixed-size little-endian
 * fields, keeping no state between calls. Writing goes through Utf8ToUtf16 and then PutUtf16Field;
 * reading goes through GetUtf16Field and then Utf16ToUtf8, as the user-icon path file does.
 * Malformed text does not fail a conversion but turns into U+FFFD. Only PutUtf16Field can refuse,
 * when the text and its NUL do not fit.
 */
#include "link/utf16text.h"

#include "link/byteorder.h"

#include <cstring>

namespace orv {

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    while (i < n) {
        uint8_t b = byte(i);
        // These defaults stand for a byte that cannot start a sequence (0x80 to 0xBF, or 0xF8 and
        // above), so it costs one byte and yields one U+FFFD.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            bool ok = i + len <= n;
            for (size_t k = 1; ok && k < len; ++k)
                ok = (byte(i + k) & 0xC0) == 0x80;
            if (ok) {
                // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
                // three, 0x07 for four.
                cp = b & (0xFF >> (len + 1));
                for (size_t k = 1; k < len; ++k)
                    cp = (cp << 6) | (byte(i + k) & 0x3F);
                // Indexed by length, this rejects overlong forms: C0 80 decodes to 0, below 0x80.
                // Such a sequence is consumed whole, while a broken one gives up only its first
                // byte.
                static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
                if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    cp = 0xFFFD;
            } else {
                cp = 0xFFFD;
                len = 1;
            }
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const char16_t* units, size_t maxUnits) {
    std::string out;
    for (size_t i = 0; i < maxUnits && units[i] != 0; ++i) {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string GetUtf16Field(const uint8_t* field, size_t bytes) {
    std::u16string out;
    // An odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        char16_t u = Le16(field + i);
        if (u == 0)
            break;
        out.push_back(u);
    }
    return out;
}

bool PutUtf16Field(uint8_t* field, size_t bytes, std::u16string_view text) {
    // The size test comes first because bytes / 2 - 1 would wrap for a field under 2 bytes. An
    // 800-byte field takes 399 units.
    if (bytes < 2 || text.size() > bytes / 2 - 1)
        return false;
    std::memset(field, 0, bytes);
    for (size_t i = 0; i < text.size(); ++i)
        PutLe16(field + 2 * i, text[i]);
    return true;
}

std::string UsablePath(std::string_view stored) {
    std::string out(stored);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

} // namespace orv
