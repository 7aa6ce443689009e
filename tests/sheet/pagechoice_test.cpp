// The pages each kind of device gets, in tab order, and the tab titles.
#include "shell/core/pagechoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orv {
namespace {

using K = PageKind;

// A row's inputs, which MakeDesc and the test body turn into one ChooseControlPages call, and the
// exact tab order that must come back. The name also becomes the end of the gtest name, so it must
// be unique and hold nothing but letters, digits and underscores.
struct ChoiceCase {
    const char* name;
    uint8_t type;
    // The low bits carry a firmware version, such as 3 in qza31v3r7, and kBoot may be ORed on top.
    uint16_t deviceFlags;
    uint16_t features;
    // MakeDesc copies exactly 8 bytes from here, so a code must be padded with spaces: a shorter
    // literal would be read past its end.
    const char* code; // 8 characters, or null for blanks
    uint8_t build;    // firmware revision (low nibble of byte 31)
    bool manual;
    const char* commandLine;
    std::vector<K> expected;
};

// Sets the fields that the rows vary and leaves the others as NodeDescriptor initialises them.
NodeDescriptor MakeDesc(const ChoiceCase& c) {
    NodeDescriptor d;
    d.Prod_Type = c.type;
    d.wDeviceFlags = c.deviceFlags;
    d.wFeatureFlags = c.features;
    std::memcpy(d.Product_Code, c.code ? c.code : "        ", 8);
    // Build 6 gives 0x36. A choice that compared the whole byte would see 54 instead of 6 and let
    // qza31v3r6 past the limit that lies at revision 7. The build must stay within 0 to 15, or it
    // would change the high nibble.
    d.bBuildLocalPorts = static_cast<uint8_t>(0x30 | c.build); // high nibble must not matter
    return d;
}

// Text for the failure message. The number follows the title because Matrix, SwSplitter and
// BroadNode all read "Setting" and could not be told apart without it.
std::string KindsText(const std::vector<K>& kinds) {
    std::string s;
    for (K k : kinds)
        s += std::string(PageTitle(k, kLangEnglish)) + "(" + std::to_string(int(k)) + ") ";
    return s;
}

constexpr uint16_t kClock = kFeatureClock;
constexpr uint16_t kSw = kFeatureSwSplitter;
constexpr uint16_t kBoot = kDeviceBootLoader;

// Must stay above kCases, whose rows copy this vector while the file's globals are initialised in
// order. It is also the expected result where a device is refused a page of its own, as in
// qza31v3r6 and matrixBootLoader.
const std::vector<K> kPlain = {K::Info, K::Upgrade, K::EDID, K::Tools};
// Chain nodes get neither upgrade nor EDID page. The receiver8 row shows that the boot loader bit
// does not take their setting page away, as it does for a matrix.
const std::vector<K> kChain = {K::Info, K::BroadNode, K::BroadNodeVid, K::Tools};

// Pages keep one order: information, the type's own pages, schedule, upgrade, EDID, tools, debug.
// The clock bit adds a schedule page for matrices and type 11 but not for plain types, even with
// 0xFFFF in type0. For the code QZA31 the version is compared first and the revision matters at
// version 3: 2 with 15 is refused, 3 with 6 is refused, 3 with 7 passes and 4 with 0 passes.
const ChoiceCase kCases[] = {
    // Types without pages of their own: information, upgrade, EDID, tools.
    {"type0", 0, 0, 0xFFFF, nullptr, 0, false, "", kPlain},
    {"type2", 2, 0, kClock | kSw, nullptr, 0, false, "", kPlain},
    {"type4", 4, 0, kClock, nullptr, 0, false, "", kPlain},
    {"type9", 9, 0, kClock, nullptr, 0, false, "", kPlain},
    {"type10", 10, 0, 0, nullptr, 0, false, "", kPlain},
    {"type12", 12, 0, kClock, nullptr, 0, false, "", kPlain},
    {"type13", 13, 0, 0, nullptr, 0, false, "", kPlain},
    {"type15", 15, 0, 0, nullptr, 0, false, "", kPlain},
    {"type16", 16, 0, 0, nullptr, 0, false, "", kPlain},
    {"type17", 17, 0, 0, nullptr, 0, false, "", kPlain},
    {"type19", 19, 0, kClock, nullptr, 0, false, "", kPlain},
    {"type255", 255, 0, 0, nullptr, 0, false, "", kPlain},
    // Matrices.
    {"matrix5",
     5,
     0,
     0,
     nullptr,
     0,
     false,
     "",
     {K::Info, K::Matrix, K::Upgrade, K::EDID, K::Tools}},
    {"matrix6Clock",
     6,
     0,
     kClock,
     nullptr,
     0,
     false,
     "",
     {K::Info, K::Matrix, K::Schedule, K::Upgrade, K::EDID, K::Tools}},
    {"matrix7Clock",
     7,
     0,
     kClock,
     nullptr,
     0,
     false,
     "",
     {K::Info, K::Matrix, K::Schedule, K::Upgrade, K::EDID, K::Tools}},
    {"matrixBootLoaderClock",
     5,
     kBoot,
     kClock,
     nullptr,
     0,
     false,
     "",
     {K::Info, K::Schedule, K::Upgrade, K::EDID, K::Tools}},
    {"matrixBootLoader", 5, kBoot | 3, 0, nullptr, 0, false, "", kPlain},
    // Switcher/splitters.
    {"sw11",
     11,
     5,
     kSw,
     "QZA40   ",
     0,
     false,
     "",
     {K::Info, K::SwSplitter, K::Upgrade, K::EDID, K::Tools}},
    {"sw11OldFirmwareOtherCode",
     11,
     1,
     kSw,
     "QZA30   ",
     0,
     false,
     "",
     {K::Info, K::SwSplitter, K::Upgrade, K::EDID, K::Tools}},
    {"sw11NoFeatureBit",
     11,
     5,
     kClock,
     "QZA40   ",
     0,
     false,
     "",
     {K::Info, K::Schedule, K::Upgrade, K::EDID, K::Tools}},
    {"sw11BootLoader",
     11,
     kBoot | 5,
     kSw | kClock,
     "QZA40   ",
     0,
     false,
     "",
     {K::Info, K::Schedule, K::Upgrade, K::EDID, K::Tools}},
    {"qza31v3r6", 11, 3, kSw, "QZA31   ", 6, false, "", kPlain},
    {"qza31v3r7",
     11,
     3,
     kSw | kClock,
     "QZA31   ",
     7,
     false,
     "",
     {K::Info, K::SwSplitter, K::Schedule, K::Upgrade, K::EDID, K::Tools}},
    {"qza31v2r15", 11, 2, kSw, "QZA31   ", 15, false, "", kPlain},
    {"qza31v4r0",
     11,
     4,
     kSw,
     "QZA31   ",
     0,
     false,
     "",
     {K::Info, K::SwSplitter, K::Upgrade, K::EDID, K::Tools}},
    // Only the whole 8-byte code counts.
    {"qza31xV1",
     11,
     1,
     kSw,
     "QZA31X  ",
     0,
     false,
     "",
     {K::Info, K::SwSplitter, K::Upgrade, K::EDID, K::Tools}},
    // Broadcast-chain nodes: never a schedule page.
    {"chain1", 1, 0, kClock, nullptr, 0, false, "", kChain},
    {"chain3", 3, 0, 0, nullptr, 0, false, "", kChain},
    {"receiver8", 8, kBoot, kClock, nullptr, 0, false, "", kChain},
    {"chain14", 14, 0, 0, nullptr, 0, false, "", kChain},
    {"chain18", 18, 0, 0, nullptr, 0, false, "", kChain},
    // Hand-built topologies never get the tools page.
    {"manualChain", 8, 0, 0, nullptr, 0, true, "", {K::Info, K::BroadNode, K::BroadNodeVid}},
    {"manualMatrix",
     5,
     0,
     kClock,
     nullptr,
     0,
     true,
     "",
     {K::Info, K::Matrix, K::Schedule, K::Upgrade, K::EDID}},
    // The debug page: only the exact command line.
    {"debugPlain",
     0,
     0,
     0,
     nullptr,
     0,
     false,
     "/DBG",
     {K::Info, K::Upgrade, K::EDID, K::Tools, K::Debug}},
    {"debugManual",
     8,
     0,
     0,
     nullptr,
     0,
     true,
     "/DBG",
     {K::Info, K::BroadNode, K::BroadNodeVid, K::Debug}},
    {"debugLowerCase", 0, 0, 0, nullptr, 0, false, "/dbg", kPlain},
    {"debugTrailing", 0, 0, 0, nullptr, 0, false, "/DBG ", kPlain},
    {"debugLeading", 0, 0, 0, nullptr, 0, false, " /DBG", kPlain},
    {"debugMore", 0, 0, 0, nullptr, 0, false, "/DBG /X", kPlain},
    {"debugPrefix", 0, 0, 0, nullptr, 0, false, "/DB", kPlain},
};

// Needs no state of its own, since each row builds a fresh descriptor.
class PageChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PageChoiceTest, ChoosesPagesInTabOrder) {
    const ChoiceCase& c = GetParam();
    // The type goes in twice, as an argument and inside the descriptor, and both come from the
    // same row so that they cannot disagree.
    const std::vector<K> got = ChooseControlPages(c.type, MakeDesc(c), c.manual, c.commandLine);
    // Comparing whole vectors makes a swapped, missing or repeated page fail, not just a wrong
    // set.
    EXPECT_EQ(got, c.expected) << "got " << KindsText(got) << "\nwant " << KindsText(c.expected);
}

// The row's name replaces gtest's running number, so a filter can pick a single row and inserting
// rows does not rename the others.
INSTANTIATE_TEST_SUITE_P(AllTypes, PageChoiceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes the titles by way of the real page choice, so the test fails on a wrong order as well as
// on a wrong text.
TEST(PageTitles, ReceiverTabsReadInfoSettingVideoTools) {
    NodeDescriptor d;
    d.Prod_Type = 8;
    std::vector<std::string> titles;
    for (K k : ChooseControlPages(8, d, false, ""))
        titles.push_back(PageTitle(k, kLangEnglish));
    EXPECT_EQ(titles, (std::vector<std::string>{"Info.", "Setting", "Video", "Tools"}));
}

// Title numbers are not tab positions: three kinds share number 1, and Video has 7 although its
// tab stands before Tools with 5.
TEST(PageTitles, EveryKindHasItsTitleInEachLanguage) {
    const struct {
        K kind;
        uint8_t title;
        const char* en;
    } rows[] = {{K::Info, 0, "Info."},         {K::Matrix, 1, "Setting"},
                {K::SwSplitter, 1, "Setting"}, {K::BroadNode, 1, "Setting"},
                {K::Schedule, 2, "Schedule"},  {K::Upgrade, 3, "Upgrade"},
                {K::EDID, 4, "EDID"},          {K::Tools, 5, "Tools"},
                {K::Debug, 6, "Debug"},        {K::BroadNodeVid, 7, "Video"}};
    for (const auto& r : rows) {
        EXPECT_EQ(PageTitleKind(r.kind), r.title);
        EXPECT_STREQ(PageTitle(r.kind, kLangEnglish), r.en);
        // The Chinese columns are filled, and an unknown language reads English.
        EXPECT_STRNE(PageTitle(r.kind, kLangTraditionalChinese), "");
        EXPECT_STRNE(PageTitle(r.kind, kLangSimplifiedChinese), "");
        EXPECT_STREQ(PageTitle(r.kind, 7), r.en);
    }
    // The table has one entry beyond the counted titles, and its text "**" marks the end. Adding a
    // title means moving this entry and the count together.
    EXPECT_STREQ(g_PageTitleText[kPageTitleCount].en, "**");
}

} // namespace
} // namespace orv
