// The video-tuning page's rules: usable rows from the descriptor, the step each button sends,
// and the auto-repeat of a held button.
#include "pages/core/broadvidrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// EQ and skew are read from the low nibble of their bytes, gain from the high one: 0x10 in b44
// makes gain usable, while 0x10 in b43 or b45 counts for nothing. A nonzero nibble is enough, as
// the 0x03, 0x30, 0x07 row shows.
TEST(BroadVidCaps, RowsFromTheDescriptorNibbles) {
    struct Row {
        uint8_t b43, b44, b45;
        bool eq, gain, skew;
    } rows[] = {
        {0x00, 0x00, 0x00, false, false, false}, // a Tx splitter of a hand-built chain
        {0x11, 0x11, 0x01, true, true, true},    // repeater, 300M and 200M receivers
        {0x00, 0x10, 0x01, true, true, false},   // 100M receiver
        {0x10, 0x01, 0x10, false, false, false}, // the other nibbles say nothing here
        {0x03, 0x30, 0x07, true, true, true},
    };
    for (const Row& r : rows) {
        NodeDescriptor d;
        d.bSkewVideoAdjust = r.b43;
        d.bGainVideoAdjust = r.b44;
        d.bEqAdjust = r.b45;
        TuneCaps c = TuneCapsOf(d);
        EXPECT_EQ(c.eq, r.eq) << int(r.b45);
        EXPECT_EQ(c.gain, r.gain) << int(r.b44);
        EXPECT_EQ(c.skew, r.skew) << int(r.b43);
        EXPECT_EQ(c.any(), r.eq || r.gain || r.skew);
        // Row 2 is the skew row, so its usability has to follow the skew flag alone.
        EXPECT_EQ(TuneRowUsable(c, 2), r.skew);
    }
}

TEST(BroadVidSteps, EachButtonSendsItsCommandCharacters) {
    struct Row {
        int id;
        const char* chars;
        const char* command; // what the text protocol makes of it
    } rows[] = {
        {1767, "+****", "EQ+"},   {1768, "-****", "EQ-"},   {1769, "*+***", "GAIN+"},
        {1770, "*-***", "GAIN-"}, {1771, "**+**", "RSKW+"}, {1772, "**-**", "RSKW-"},
        {1773, "***+*", "GSKW+"}, {1774, "***-*", "GSKW-"}, {1775, "****+", "BSKW+"},
        {1776, "****-", "BSKW-"},
    };
    static const char* const kNames[5] = {"EQ", "GAIN", "RSKW", "GSKW", "BSKW"};
    for (const Row& r : rows) {
        const TuneButton* b = FindTuneButton(r.id);
        ASSERT_NE(b, nullptr) << r.id;
        // Both lookups must return the same table entry, hence the pointer comparison. In these
        // keys bUpDown is 0 for up and 1 for down, and the colours run red 0, green 1, blue 2.
        EXPECT_EQ(FindTuneButton(b->nFunc, b->bColor, b->bUpDown), b);
        char c[5];
        ASSERT_TRUE(TuneStepChars(b->nFunc, b->bColor, b->bUpDown, c));
        // The five characters carry no terminator, so the length is given explicitly.
        EXPECT_EQ(std::string(c, 5), r.chars) << r.id;
        // The position of the one character that is not '*' selects the command name and the
        // character is its sign: "**-**" has '-' at index 2, which gives "RSKW-".
        for (int i = 0; i < 5; ++i) {
            if (c[i] != '*') {
                EXPECT_EQ(std::string(kNames[i]) + c[i], r.command);
            }
        }
    }
    EXPECT_EQ(FindTuneButton(0, 0, 1), nullptr) << "EQ exists in the green column only";
    EXPECT_EQ(FindTuneButton(1766), nullptr);
    char c[5];
    // Function 3 is past the last one (skew, 2). The buffer is still filled with '*', so a refused
    // call leaves no step in it.
    EXPECT_FALSE(TuneStepChars(3, 0, 1, c));
    EXPECT_EQ(std::string(c, 5), "*****");
    EXPECT_FALSE(TuneStepChars(2, 3, 1, c));
}

TEST(BroadVidSteps, TheWorkingSettingCarriesTheStepOfTheLastCommand) {
    uint8_t b[kBroadNodeSettingSize];
    // A nonzero fill makes both a byte left uncleared and a byte wrongly touched visible in the
    // comparisons below.
    for (uint8_t& x : b)
        x = 0x33;
    BROADNODE_SETTING s = DecodeBroadNodeSetting(b);
    auto bytes = [&s] {
        uint8_t out[kBroadNodeSettingSize];
        EncodeBroadNodeSetting(s, out);
        return std::vector<uint8_t>(out, out + 11);
    };
    ASSERT_TRUE(TuneStepSetting(&s, 0, 1, -1));
    // An EQ step lands in bytes 2, 5 and 8, one for each colour, although a single colour was
    // passed; -1 is stored as 0xFF. Bytes 0 and 10 keep their 0x33.
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0x33, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0x33}));
    ASSERT_TRUE(TuneStepSetting(&s, 1, 0, 1));
    // Gain goes to bytes 1, 4 and 7, and the EQ step before it is cleared: the setting holds the
    // last step, not a sum.
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0x33, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0x33}));
    ASSERT_TRUE(TuneStepSetting(&s, 2, 2, -1));
    // Skew, unlike EQ and gain, is written for its own colour only; blue is byte 9.
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x33}));
    ASSERT_TRUE(TuneStepSetting(&s, 2, 0, 1));
    EXPECT_EQ(bytes()[3], 1) << "red skew is byte 3";
    EXPECT_FALSE(TuneStepSetting(&s, 3, 0, 1));
}

TEST(BroadVidMarkers, BitmapsAndArrowsByUsability) {
    EXPECT_EQ(TuneMarkerBitmap(0, 1, true), 1416);
    EXPECT_EQ(TuneMarkerBitmap(1, 1, true), 1416);
    EXPECT_EQ(TuneMarkerBitmap(2, 0, true), 162);
    EXPECT_EQ(TuneMarkerBitmap(2, 1, true), 161);
    EXPECT_EQ(TuneMarkerBitmap(2, 2, true), 160);
    EXPECT_EQ(TuneMarkerBitmap(2, 2, false), 163);
    EXPECT_EQ(TuneArrowIcon(true, true), 474);
    EXPECT_EQ(TuneArrowIcon(false, true), 475);
    // The unusable icons run in the opposite order to the usable ones (474 pairs with 1223, 475
    // with 1222), so no fixed offset leads from one pair to the other.
    EXPECT_EQ(TuneArrowIcon(true, false), 1223);
    EXPECT_EQ(TuneArrowIcon(false, false), 1222);
}

// Drives the repeat with one button held for a number of ticks; returns the steps sent.
struct HoldRun {
    CTuneRepeat repeat;
    int heldId = 0;
    bool refuse = false;
    std::vector<int> sent; // the steps, signed

    bool Tick() {
        // A heldId of 0 matches none of the button ids used here, which is how a test releases the
        // button.
        return repeat.OnTick([this](const TuneButton& b) { return b.id == heldId; },
                             [this](const TuneButton&, int step) {
                                 // A refused step is not recorded, so sent holds only the steps
                                 // that went out.
                                 if (refuse)
                                     return false;
                                 sent.push_back(step);
                                 return true;
                             });
    }
};

TEST(BroadVidRepeat, AHeldButtonRepeatsFromTheTenthTick) {
    HoldRun run;
    run.heldId = 1768; // EQ down
    for (int tick = 1; tick <= 9; ++tick) {
        EXPECT_TRUE(run.Tick());
        EXPECT_TRUE(run.sent.empty()) << tick;
    }
    // 1.5 s held: ticks 10 to 15 send; the release adds the click's own step (the page's).
    for (int tick = 10; tick <= 15; ++tick)
        EXPECT_TRUE(run.Tick());
    // Fifteen ticks less the nine silent ones leave six steps.
    EXPECT_EQ(run.sent, std::vector<int>(6, -1));
    EXPECT_EQ(run.repeat.HoldCount(0, 1, 1), 15);
    EXPECT_EQ(run.repeat.HoldStep(0, 1, 1), -1);

    // Released: the next tick starts the button over.
    run.heldId = 0;
    run.Tick();
    EXPECT_EQ(run.repeat.HoldCount(0, 1, 1), 0);
    // The idle step is 1 even for a down button; it is -1 only during the hold.
    EXPECT_EQ(run.repeat.HoldStep(0, 1, 1), 1);
}

TEST(BroadVidRepeat, TheCounterStopsAtTwoHundredAndKeepsStepping) {
    HoldRun run;
    run.heldId = 1775; // blue skew up
    for (int tick = 0; tick < 250; ++tick)
        run.Tick();
    EXPECT_EQ(run.repeat.HoldCount(2, 2, 0), 200);
    // 250 ticks less the first nine give 241, so the steps go on after the count has stopped at
    // 200.
    EXPECT_EQ(run.sent.size(), 241u) << "one step on every tick from the tenth";
    EXPECT_EQ(run.sent.back(), 1);
}

TEST(BroadVidRepeat, AStepNotSentStopsAndResetsEveryCounter) {
    HoldRun run;
    run.heldId = 1769;
    for (int tick = 0; tick < 9; ++tick)
        run.Tick();
    // Nine ticks have sent nothing, so the tenth makes the first send, and that is the one
    // refused.
    run.refuse = true;
    EXPECT_FALSE(run.Tick());
    EXPECT_EQ(run.repeat.HoldCount(1, 1, 0), 0);
    EXPECT_EQ(run.repeat.HoldStep(1, 1, 0), 1);
}

} // namespace
} // namespace orv
