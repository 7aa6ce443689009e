// The device-call rule as a table: how many tries each result sequence gets and what it returns.
#include "session/devicecall.h"

#include "link/resultcodes.h"
#include "tests/support/fakeprompts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace orv;

struct CallCase {
    const char* name;
    DeviceCallRule rule;
    // The list may hold more answers than the rule should use: the surplus ones show that the call
    // stopped early.
    std::vector<int> results; // what the device answers, try by try
    int expectedResult;
    int expectedCalls;
    size_t expectedBoxes;
};

class DeviceCallTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(DeviceCallTest, TriesStopsAndReports) {
    const CallCase& c = GetParam();
    orvtest::FakePrompts prompts;
    // Declared after prompts, so it is destroyed first and the fake outlives its own installation.
    orvtest::ScopedPrompts scoped(&prompts);
    int calls = 0;
    const int rc = DeviceCall(
        [&] {
            // A try past the end of the list answers 0 instead of reading outside the vector, and
            // the extra call still shows in the count.
            const int r = calls < static_cast<int>(c.results.size()) ? c.results[calls] : 0;
            ++calls;
            return r;
        },
        c.rule);
    EXPECT_EQ(rc, c.expectedResult);
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_EQ(prompts.Count(), c.expectedBoxes);
}

// An empty rule allows two tries: Err_Invalid_Response then Err_None returns Err_None after 2
// calls. Err_Failed and Err_Basic_Mode end it after 1 call, so the Err_None listed behind them is
// never reached. With bRetryOn255 set, Err_Failed no longer stops the call and all 3 tries are
// used. The names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeviceCallTest,
    ::testing::Values(
        CallCase{"FirstTrySucceeds", {}, {Err_None}, Err_None, 1, 0},
        CallCase{"SecondTrySucceeds", {}, {Err_Invalid_Response, Err_None}, Err_None, 2, 0},
        CallCase{"TwoFailuresGiveTheLast",
                 {},
                 {Err_Incorrect_Checksum, Err_Invalid_Response},
                 Err_Invalid_Response,
                 2,
                 0},
        CallCase{"NoAnswerStopsAtOnce", {}, {Err_Failed, Err_None}, Err_Failed, 1, 0},
        CallCase{
            "BasicModeShowsItsTextAndStops", {}, {Err_Basic_Mode, Err_None}, Err_Basic_Mode, 1, 1},
        CallCase{"BasicModeWithoutTheBox",
                 {.bShowBasicMode = false},
                 {Err_Basic_Mode},
                 Err_Basic_Mode,
                 1,
                 0},
        CallCase{"FourTriesForARecall", {.iTries = 4}, {193, 193, 193, Err_None}, Err_None, 4, 0},
        CallCase{"RetryEvenOnNoAnswer",
                 {.iTries = 3, .bRetryOn255 = true},
                 {Err_Failed, Err_Failed, Err_Failed},
                 Err_Failed,
                 3,
                 0}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return info.param.name; });

} // namespace
