/*
 * Supplies the small shared helpers: choosing interface text by language, formatting and showing
 * messages, byte sums, and number, text and date conversions. Both table lookups end in Column and
 * take the language as an argument, so they do not read g_bLanguage. The printf-style functions
 * share VFormat, and the 8-bit checks all build on Sum8. Language detection reads the environment
 * or the profile afresh on each call and caches nothing.
 */
#include "link/common.h"

#include "link/linkhooks.h"
#include "platform/trace.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/profile.h"

namespace orv {

uint8_t g_bLanguage = 0;

namespace {
constexpr int kMaxKeyedRows = 64;

// An unknown language value falls back to the English column.
const char* Column(const char* en, const char* cht, const char* chs, int language) {
    switch (language) {
    case kLangTraditionalChinese:
        return cht;
    case kLangSimplifiedChinese:
        return chs;
    default:
        return en;
    }
}
} // namespace

// Keys match as decimal text, so 7 finds "7" but not "07". A table needs a closing "**" row unless
// it has at least 64 rows, since the scan stops only at a match, that marker or the row limit. A
// missing key returns "**", never null.
const char* GetLocalText(const KeyedText* table, int key, int language) {
    char keyText[16];
    std::snprintf(keyText, sizeof keyText, "%d", key);
    for (int r = 0; r < kMaxKeyedRows; ++r) {
        const KeyedText& row = table[r];
        if (std::strcmp(row.key, "**") == 0)
            return row.key;
        if (std::strcmp(row.key, keyText) == 0)
            return Column(row.en, row.cht, row.chs, language);
    }
    return "**";
}

// The row is a direct index with no end marker to stop at, so the caller must keep it inside the
// table.
const char* GetPlainText(const PlainText* table, int row, int language) {
    const PlainText& r = table[row];
    return Column(r.en, r.cht, r.chs, language);
}

std::string LocaleLanguageHex() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    // The first variable that is set and not empty decides, so LC_ALL overrides LC_MESSAGES, which
    // overrides LANG.
    for (const char* name : names) {
        const char* v = std::getenv(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    // zh_TW, zh_HK and zh_MO use Traditional script; zh_CN and zh_SG Simplified.
    auto starts = [&](const char* p) { return locale.rfind(p, 0) == 0; };
    if (starts("zh_TW") || starts("zh_HK") || starts("zh_MO") || starts("zh-Hant"))
        return "0404";
    // Must follow the Traditional test: this prefix also matches zh_TW and would turn it into
    // "0804".
    if (starts("zh"))
        return "0804";
    return "0409";
}

int GetLanguageIndex(uint8_t autoFlag) {
    if (autoFlag) {
        std::string lang = LocaleLanguageHex();
        ORV_TRACE("Langauge = %s\r\n", lang.c_str());
        if (lang == "0404")
            return 1;
        if (lang == "0804")
            return 2;
        return 0;
    }
    // The profile stores the same language ids in decimal: 1028 is 0x0404 and 2052 is 0x0804.
    int id = GetProfile().GetInt("", "LanguageId", 0);
    if (id == 1028)
        return 1;
    if (id == 2052)
        return 2;
    return 0;
}

namespace {
std::string VFormat(const char* format, va_list args) {
    // The measuring pass consumes its argument list, so it runs on a copy and leaves args intact
    // for the real pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    // One extra byte holds the terminating zero that vsnprintf writes; the resize below drops it
    // again.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}
} // namespace

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

MsgResult ShowMessageF(MsgIcon icon, MsgButtons buttons, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VFormat(format, args);
    va_end(args);
    // Only the formatted variant caps its text, at 1024 bytes; ShowMessage passes its text on
    // whole and does not interpret percent signs.
    if (text.size() > 1024)
        text.resize(1024);
    return GetPrompts().Message(text, icon, buttons, kAppCaption);
}

MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    return GetPrompts().Message(text, icon, buttons, kAppCaption);
}

int FillBytes(void* buffer, uint8_t value, int n) {
    // A negative count would become a huge size_t, so it writes nothing; n is returned unchanged
    // either way.
    if (n > 0)
        std::memset(buffer, value, static_cast<size_t>(n));
    return n;
}

// Tells only whether the buffers differ, not which is greater; a count of zero or less counts as
// equal.
int BufDiffers(const void* a, const void* b, int n) {
    return n > 0 && std::memcmp(a, b, static_cast<size_t>(n)) != 0 ? 1 : 0;
}

int NameDiffers(const void* a, const void* b, int n) {
    return BufDiffers(a, b, n);
}

// Wraps modulo 65536, which takes at least 258 bytes, as 257 bytes of 0xFF sum to exactly 65535.
uint16_t Sum16(const uint8_t* bytes, uint16_t n) {
    uint16_t sum = 0;
    for (uint16_t i = 0; i < n; ++i)
        sum = static_cast<uint16_t>(sum + bytes[i]);
    return sum;
}

uint8_t Sum8(const uint8_t* bytes, uint16_t n) {
    uint8_t sum = 0;
    for (uint16_t i = 0; i < n; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

uint8_t Sum8Check(const uint8_t* bytes, uint16_t n) {
    return Sum8(bytes, n);
}

// The negated sum makes a block total zero: bytes 01 02 sum to 03 and give FD, and Sum8NonZero
// over 01 02 FD returns 0.
uint8_t Checksum8(const uint8_t* bytes, uint16_t n, bool negate) {
    uint8_t sum = Sum8(bytes, n);
    return negate ? static_cast<uint8_t>(0u - sum) : sum;
}

int Sum8NonZero(const uint8_t* bytes, uint16_t n) {
    return Sum8(bytes, n) != 0 ? 1 : 0;
}

void DelayMs(uint32_t ms) {
    LinkSleepMs(ms);
}

int IntToTextZeroPadW(int value, std::string* text, int radix, int width) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (radix < 2 || radix > 36)
        radix = 10;
    std::string out;
    bool negative = radix == 10 && value < 0;
    // Like the platform's conversion: other radixes show the two's-complement bits.
    uint32_t v = negative ? static_cast<uint32_t>(-static_cast<int64_t>(value))
                          : static_cast<uint32_t>(value);
    // Runs at least once so that zero yields "0". Digits come out lowest first, hence the
    // insertion at the front; 10 in radix 16 with width 4 becomes "000a".
    do {
        out.insert(out.begin(), digits[v % static_cast<uint32_t>(radix)]);
        v /= static_cast<uint32_t>(radix);
    } while (v);
    if (negative)
        out.insert(out.begin(), '-');
    while (static_cast<int>(out.size()) < width)
        out.insert(out.begin(), '0');
    *text = out;
    return 0;
}

int ToUpperW(std::string* text, int n) {
    // Bounded by the text itself: a count beyond its end must not write past it.
    (void)n;
    for (char& c : *text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return static_cast<int>(text->size());
}

// Every character shifts the result by four bits, and one that is not a hex digit counts as 0.
// "0x1F" therefore gives 31, and beyond eight characters only the last eight matter.
int HexTextToInt(std::string_view text) {
    uint32_t result = 0;
    for (char c : text) {
        char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        result <<= 4;
        if (u >= '0' && u <= '9')
            result += static_cast<uint32_t>(u - '0');
        else if (u >= 'A' && u <= 'F')
            result += static_cast<uint32_t>(u - 'A' + 10);
    }
    return static_cast<int>(result);
}

int FindTextW(std::string_view text, std::string_view pattern) {
    if (pattern.empty())
        return -1;
    // Only start positions 0 to 499 are tried. Near the end substr returns a shorter piece, which
    // cannot equal the pattern.
    for (size_t start = 0; start < text.size() && start < 500; ++start)
        if (text.substr(start, pattern.size()) == pattern)
            return static_cast<int>(start);
    return -1;
}

int IsLeapYear(int year) {
    if (year % 4 != 0)
        return 0;
    return (year % 100 != 0 || year % 400 == 0) ? 1 : 0;
}

// Years count from 2000, while month and day start at 1. For 24, 3, 1 at midnight: 8766 days for
// 2000 to 2023, plus 31 and 29 for January and February, plus 0, make 8826 days or 762566400
// seconds.
uint32_t SecondsSince2000(uint8_t years, int month, int day, int hour, int minute, int second) {
    static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    uint32_t days = 0;
    for (int y = 2000; y < 2000 + years; ++y)
        days += IsLeapYear(y) ? 366 : 365;
    int year = 2000 + years;
    for (int m = 1; m < month && m <= 12; ++m)
        days += static_cast<uint32_t>(monthDays[m - 1] + ((m == 2 && IsLeapYear(year)) ? 1 : 0));
    days += static_cast<uint32_t>(day - 1);
    return days * 86400u + static_cast<uint32_t>(hour * 3600 + minute * 60 + second);
}

void TraceSystemError(int errorCode) {
    char buffer[256];
    // This strerror_r returns the text's address, which may be a fixed string and not buffer, so
    // the trace uses the returned pointer.
    const char* text = strerror_r(errorCode, buffer, sizeof buffer);
    ORV_TRACE("Error: %s\r\n", text);
}

void TraceSystemTime(const char* label, const SystemTime& t) {
    ORV_TRACE("%s: Systym time, Date (%d-%d-%d), Time (%d:%d:%d)\r\n", label, t.year, t.month,
              t.day, t.hour, t.minute, t.second);
}

} // namespace orv
