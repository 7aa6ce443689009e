// UTF-16LE fields of the program's files: bounded reads and the UTF-8 conversions.
#include "link/utf16text.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Utf8ToUtf16Table : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Table, ConvertsAndReplacesWhatIsInvalid) {
    EXPECT_EQ(orv::Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// The number of replacements is fixed too: the cut E8 A8 gives two U+FFFD, one for each byte,
// while the overlong pair and the three-byte encoded surrogate give one each.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToUtf16Table,
    ::testing::Values(Utf8Case{"Ascii", "./MyDevice.tpg", u"./MyDevice.tpg"},
                      Utf8Case{"Cjk", "\xE8\xA8\xAD\xE5\x82\x99", u"\u8A2D\u5099"},
                      Utf8Case{"BeyondBmp", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                      Utf8Case{"CutSequence", "a\xE8\xA8", u"a\xFFFD\xFFFD"},
                      Utf8Case{"Overlong", "\xC0\xAF", u"\xFFFD"},
                      Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\xFFFD"},
                      Utf8Case{"StrayContinuation", "\x80x", u"\xFFFDx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Text, ReadStopsAtNulOrBound) {
    // The NUL at index 2 ends the text although the bound is 4, so the c after it is not taken.
    const char16_t units[] = {u'a', u'b', 0, u'c'};
    EXPECT_EQ(orv::Utf16ToUtf8(units, 4), "ab");
    EXPECT_EQ(orv::Utf16ToUtf8(units, 1), "a");
    // EF BF BD is U+FFFD: a high surrogate with no partner is replaced and the x after it
    // survives.
    const char16_t lone[] = {0xD83D, u'x'};
    EXPECT_EQ(orv::Utf16ToUtf8(lone, 2), "\xEF\xBF\xBDx");
    const char16_t pairAtBound[] = {0xD83D, 0xDE00};
    EXPECT_EQ(orv::Utf16ToUtf8(pairAtBound, 1), "\xEF\xBF\xBD") << "half a pair at the bound";
    EXPECT_EQ(orv::Utf16ToUtf8(pairAtBound, 2), "\xF0\x9F\x98\x80");
}

TEST(Utf16Text, FieldsAreLittleEndianAndZeroFilled) {
    uint8_t field[8];
    // Filled with 0xEE so that the zeros expected after the text must come from PutUtf16Field.
    std::fill(std::begin(field), std::end(field), 0xEE);
    ASSERT_TRUE(orv::PutUtf16Field(field, sizeof field, u"\u8A2Da"));
    const uint8_t expected[8] = {0x2D, 0x8A, 'a', 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(field), std::end(field), expected));
    EXPECT_EQ(orv::GetUtf16Field(field, sizeof field), u"\u8A2Da");
    // Four units fit in 8 bytes, but the text and its NUL need 10.
    EXPECT_FALSE(orv::PutUtf16Field(field, sizeof field, u"abcd")) << "no room for the NUL";
    // Reading needs no NUL: the bound of 4 bytes ends the text.
    const uint8_t full[4] = {'x', 0, 'y', 0};
    EXPECT_EQ(orv::GetUtf16Field(full, sizeof full), u"xy");
    EXPECT_EQ(orv::UsablePath(".\\sub\\MyEeprom.bin"), "./sub/MyEeprom.bin");
}

} // namespace
