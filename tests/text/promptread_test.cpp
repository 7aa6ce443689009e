// The prompt read over the in-memory pipe, and the prompt count as a table.
#include "link/promptread.h"
#include "tests/support/promptcases.h"

#include <gtest/gtest.h>

#include <string>

// Runs the shared prompt-read cases over the in-memory pipe, then checks the counting function on
// plain byte strings, with no link involved. A prompt is a CR LF or LF CR pair directly followed
// by '>'.
PROMPT_READ_OVER(InMemory, orvtest::Wire::Pipe)

namespace {

struct CountCase {
    const char* name;
    std::string bytes;
    int prompts;
};

class PromptCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(PromptCount, CountsWholePromptsOnly) {
    const std::string& b = GetParam().bytes;
    EXPECT_EQ(
        orv::CountPrompts(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size())),
        GetParam().prompts);
}

// In "reply" the pair after 1111 is followed by 'C', so just the first and last pairs count,
// giving 2. "cutBeforeTheAngle" ends on a pair whose '>' has not come, so it gives 1.
INSTANTIATE_TEST_SUITE_P(Table, PromptCount,
                         ::testing::Values(CountCase{"reply", "\r\n>X=1111\r\nCorrect\r\n>", 2},
                                           CountCase{"lfCr", "\n\r>ok\n\r>", 2},
                                           CountCase{"three", "\r\n>\r\n>\r\n>", 3},
                                           CountCase{"cutBeforeTheAngle", "\r\n>X\r\n", 1},
                                           CountCase{"angleWithoutPair", ">>\r>", 0},
                                           CountCase{"crCrIsNoPair", "\r\r>", 0},
                                           CountCase{"empty", "", 0}),
                         [](const auto& info) { return info.param.name; });

} // namespace
