/*
 * Pins down the shared helpers for message texts, language choice, dates, checksums, byte order
 * and text conversion. A language index of 0, 1 or 2 selects the English, cht or chs column of a
 * message table, and it comes from a profile value or from the locale environment. The two
 * language tests change process-wide state, the current profile and the environment variables, and
 * put it back before they end. The remaining tests are independent calls with fixed results.
 */
#include "link/byteorder.h"
#include "link/common.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace orv;

TEST(LocalText, KeyedLookupByNumberAndLanguage) {
    EXPECT_STREQ(GetLocalText(g_LinkErr, 2, 0),
                 "Error !\r\nFailed to connect IP (%d.%d.%d.%d), Service Port: %d");
    // The same mark ends a table in the row walk below.
    EXPECT_STREQ(GetLocalText(g_LinkErr, 9, 0), "**");
    EXPECT_STREQ(GetLocalText(g_GeneralErr, 10, 0), "Done !");
    // An index above 2 falls back to English rather than reading past the row.
    EXPECT_STREQ(GetLocalText(g_LinkErr, 5, 7), "Error !\r\nFailed to communicate with device.");
    EXPECT_STRNE(GetLocalText(g_LinkErr, 5, 1), GetLocalText(g_LinkErr, 5, 0));
    EXPECT_STRNE(GetLocalText(g_LinkErr, 5, 2), GetLocalText(g_LinkErr, 5, 1));
}

namespace {
int CountOf(const std::string& s, const std::string& what) {
    int n = 0;
    // Searching on from pos + 1 lets matches overlap, which does no harm for the short marks
    // counted here.
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + 1))
        ++n;
    return n;
}

void ExpectSameFormatAcrossLanguages(const KeyedText* table) {
    // The walk relies on a closing row with the key "**"; a table without one would be read past
    // its end.
    for (int r = 0; std::strcmp(table[r].key, "**") != 0; ++r) {
        const std::string en = table[r].en;
        for (const char* other : {table[r].cht, table[r].chs}) {
            SCOPED_TRACE(std::string("row ") + table[r].key + ": " + other);
            // The texts are used as formats, so a translation that lost a %d would no longer match
            // the arguments passed. Only the counts are compared, not the order.
            EXPECT_EQ(CountOf(other, "%d"), CountOf(en, "%d"));
            EXPECT_EQ(CountOf(other, "%s"), CountOf(en, "%s"));
            EXPECT_EQ(CountOf(other, "\r\n"), CountOf(en, "\r\n"));
            EXPECT_EQ(CountOf(other, "\n\r"), CountOf(en, "\n\r"));
        }
    }
}
} // namespace

TEST(LocalText, TranslationsKeepEveryPlaceholderAndLineBreak) {
    ExpectSameFormatAcrossLanguages(g_LinkErr);
    ExpectSameFormatAcrossLanguages(g_GeneralErr);
}

TEST(LanguageIndex, FromProfileValue) {
    struct Case {
        int id;
        int expected;
    } cases[] = {{2052, 2}, {1028, 1}, {2048, 0}, {1033, 0}, {0, 0}};
    MemoryProfile profile;
    SetProfile(&profile);
    for (const Case& c : cases) {
        profile.SetInt("", "LanguageId", c.id);
        EXPECT_EQ(GetLanguageIndex(0), c.expected) << c.id;
    }
    // The profile lives on this test's stack, so the global pointer must be cleared before it goes
    // away.
    SetProfile(nullptr);
}

TEST(LanguageIndex, FromLocale) {
    struct Case {
        const char* lang;
        int expected;
    } cases[] = {{"zh_TW.UTF-8", 1}, {"zh_HK.UTF-8", 1}, {"zh_CN.UTF-8", 2},
                 {"en_US.UTF-8", 0}, {"de_DE", 0},       {"C", 0}};
    const char* saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Copies are needed because changing the environment can invalidate what getenv returned.
    // Afterwards saved only tells whether a variable was set.
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        if (saved[i])
            keep[i] = saved[i];
        // LC_ALL and LC_MESSAGES take precedence over LANG, so a value from the developer's shell
        // would hide the cases below.
        unsetenv(names[i]);
    }
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(GetLanguageIndex(1), c.expected) << c.lang;
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], keep[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(Helpers, SecondsAndLeapYears) {
    EXPECT_EQ(SecondsSince2000(0, 1, 1, 0, 0, 0), 0u);
    // 2000 is a leap year: 31 + 29 = 60 days before 1 March.
    EXPECT_EQ(SecondsSince2000(0, 3, 1, 0, 0, 0), 60u * 86400u);
    EXPECT_EQ(SecondsSince2000(1, 1, 1, 0, 0, 0), 366u * 86400u);
    // 366 days for 2000, then 31 + 28 = 59, and 3600 + 120 + 3 = 3723 seconds.
    EXPECT_EQ(SecondsSince2000(1, 3, 1, 1, 2, 3), (366u + 59u) * 86400u + 3723u);
    EXPECT_EQ(IsLeapYear(2000), 1);
    EXPECT_EQ(IsLeapYear(2100), 0);
    EXPECT_EQ(IsLeapYear(2024), 1);
    EXPECT_EQ(IsLeapYear(2023), 0);
}

TEST(Helpers, SumsAndChecks) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03};
    // The bytes add up to 0x06. With true the result is the negated sum, 0xFA, which brings the
    // total to 0x100 and its low byte to zero.
    EXPECT_EQ(Checksum8(bytes, 3, true), 0xFA);
    EXPECT_EQ(Checksum8(bytes, 3, false), 0x06);
    const uint8_t zeroSum[] = {0x01, 0x02, 0x03, 0xFA};
    EXPECT_EQ(Sum8(zeroSum, 4), 0);
    EXPECT_EQ(Sum8NonZero(zeroSum, 4), 0);
    EXPECT_EQ(Sum8NonZero(bytes, 3), 1);
    const uint8_t big[] = {0xFF, 0xFF, 0xFF};
    // 3 * 255 = 765, so the sum must be carried beyond eight bits.
    EXPECT_EQ(Sum16(big, 3), 0x02FD);
}

// The fields' low byte comes first, whatever the host's order; a top bit set stays a large
// unsigned value (no sign from the promotion of a byte).
TEST(Helpers, LittleEndianFieldsBothWays) {
    const uint8_t le32[] = {0x98, 0xBA, 0xDC, 0xFE, 0x55};
    EXPECT_EQ(Le16(le32), 0xBA98);
    EXPECT_EQ(Le32(le32), 0xFEDCBA98u);
    uint8_t out[5] = {0, 0, 0, 0, 0x55};
    PutLe32(out, 0xFEDCBA98u);
    EXPECT_EQ(std::memcmp(out, le32, sizeof out), 0) << "four bytes written, the fifth kept";
    PutLe16(out, 0x1234);
    // Fills bytes 2 to 4, including the former guard byte; the top byte of the value is dropped.
    PutLe24(out + 2, 0x00ABCDEF);
    const uint8_t written[] = {0x34, 0x12, 0xEF, 0xCD, 0xAB};
    EXPECT_EQ(std::memcmp(out, written, sizeof out), 0);
}

TEST(Helpers, TextConversions) {
    std::string text;
    IntToTextZeroPadW(0x3F, &text, 16, 4);
    EXPECT_EQ(text, "003f");
    IntToTextZeroPadW(7, &text, 10, 3);
    EXPECT_EQ(text, "007");
    EXPECT_EQ(HexTextToInt("1a"), 26);
    // The invalid digit counts as zero but still takes a place: 1 * 16 + 0.
    EXPECT_EQ(HexTextToInt("1G"), 16);
    EXPECT_EQ(HexTextToInt("FF"), 255);
    std::string upper = "ab1z";
    EXPECT_EQ(ToUpperW(&upper, 100), 4); // a count past the end stays inside the text
    EXPECT_EQ(upper, "AB1Z");
}

TEST(Helpers, FindTextStopsBeforePosition500) {
    std::string at499(499, '.');
    at499 += "XY";
    EXPECT_EQ(FindTextW(at499, "XY"), 499);
    // One position later the text is present but reported like a missing one, with -1.
    std::string at500(500, '.');
    at500 += "XY";
    EXPECT_EQ(FindTextW(at500, "XY"), -1);
    EXPECT_EQ(FindTextW("abc", "d"), -1);
}
