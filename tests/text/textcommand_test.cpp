// The text protocol on the in-memory pipe: address prefixes, the command lines byte for byte,
// the arguments refused before anything is sent, the reply rule, and the retrying sender.
#include "link/conlink.h"
#include "link/resultcodes.h"
#include "link/textcontrol.h"
#include "platform/linktiming.h"
#include "tests/support/textcases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the shared command table over the pipe, then takes the text protocol apart from the bottom
// up. The prefix formatter and the reply parser are called directly on buffers, while the other
// tests start a chain through TextPipe and look at what was written or what the read returned.
// Line and refusal cases go through the same RunCommand helper, with the form and type fields
// choosing the command. The reply cases send no command: they queue the device's bytes in the pipe
// and then call the read alone.
TEXT_COMMANDS_OVER(InMemory, orvtest::Wire::Pipe)

namespace {

using namespace orv;
using orvtest::Wire;
using Bytes = std::vector<uint8_t>;

struct PrefixCase {
    const char* name;
    // Byte 0 is the number of layers and the addresses start at byte 2, so {2, 0, 0x13, 0x05, ...}
    // reads as "(13.05)".
    Bytes packet; // empty: no packet
    int capacity;
    int result;
    // The text is expected without a terminating zero; its length is the result when that is
    // positive.
    std::string text;
};

class AddressPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(AddressPrefix, LayersAsHexInBrackets) {
    const PrefixCase& c = GetParam();
    // The '#' filling makes each byte the formatter writes visible, inside the capacity as well as
    // past it.
    std::string text(static_cast<size_t>(c.capacity) + 4, '#'); // room to see an overrun
    EXPECT_EQ(
        FormatAddressText(c.packet.empty() ? nullptr : c.packet.data(), text.data(), c.capacity),
        c.result);
    EXPECT_EQ(text.substr(0, c.result > 0 ? static_cast<size_t>(c.result) : 0), c.text);
    // What follows the result must still be '#'. For "TwoLayers" the buffer has 104 bytes, 7 are
    // text and 97 must be untouched, which also rules out a terminating zero. A refused call (-1)
    // must leave the whole buffer as it was.
    EXPECT_EQ(text.substr(static_cast<size_t>(c.result > 0 ? c.result : 0)),
              std::string(text.size() - static_cast<size_t>(c.result > 0 ? c.result : 0), '#'));
}

// A prefix takes three characters a layer plus one: 7 for two layers, 22 for seven. Seven is the
// most accepted, and eight gives -1. A capacity of 7 is enough for "(00.03)" since no terminator
// is needed, and 6 is refused rather than cut short. Zero layers and a null packet are no error:
// they give 0 and an empty prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressPrefix,
    ::testing::Values(
        PrefixCase{"TwoLayers", {2, 0, 0x13, 0x05, 0, 0, 0, 0, 0}, 100, 7, "(13.05)"},
        PrefixCase{"DeviceOnTheLink", {1, 0, 0x00, 0, 0, 0, 0, 0, 0}, 100, 4, "(00)"},
        PrefixCase{"UpperCaseHex", {3, 0, 0x3A, 0xBC, 0x0F, 0, 0, 0, 0}, 100, 10, "(3A.BC.0F)"},
        PrefixCase{"SevenLayers",
                   {7, 0, 0x10, 0x01, 0x02, 0x03, 0x00, 0x01, 0x02},
                   100,
                   22,
                   "(10.01.02.03.00.01.02)"},
        PrefixCase{"ZeroLayers", {0, 0, 0x05, 0, 0, 0, 0, 0, 0}, 100, 0, ""},
        PrefixCase{"NoPacket", {}, 100, 0, ""},
        PrefixCase{"EightLayersRefused", {8, 0, 1, 2, 3, 4, 5, 6, 7}, 100, -1, ""},
        PrefixCase{"ExactCapacity", {2, 0, 0x00, 0x03, 0, 0, 0, 0, 0}, 7, 7, "(00.03)"},
        PrefixCase{"CapacityTooSmall", {2, 0, 0x00, 0x03, 0, 0, 0, 0, 0}, 6, -1, ""}),
    [](const auto& info) { return info.param.name; });

// A chain for the pipe tests of this file, with the simulator's console.
class TextPipe : public orvtest::text::TextRig, public ::testing::Test {
protected:
    void SetUp() override { StartText(Wire::Pipe); }
    void TearDown() override { StopLink(); }
};

struct LineCase {
    const char* name;
    Bytes packet;
    int form; // 0 the four-flag form, 1 the tuning form
    // With form 0 this is the command type, 1 to 7 being known. With form 1, 0 steps a single
    // value and 1 sends all the characters in a "V=" line.
    int typeOrSet;
    // Four characters for form 0, five for form 1.
    std::string chars;
    std::string line;
};

// TextPipe already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TextLine : public TextPipe, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TextLine, EscapeThenTheLineByteForByte) {
    const LineCase& c = GetParam();
    orvtest::text::CommandCase command{c.name, c.packet, c.form, c.typeOrSet, c.chars,
                                       c.line, 0,        "",     ""};
    orvtest::text::RunCommand(command);
    // The table leaves out the escape byte that goes before each line, so it is added here. The
    // whole written text is compared, so anything sent besides the escape and the line fails the
    // case.
    EXPECT_EQ(WrittenText(), "\x1B" + c.line);
}

// Types 4 to 7 have fixed lines and never look at their characters, so even CR and escape pass
// there. In a step, the position of the first sign picks the value: 0 EQ, 1 GAIN, 2 RSKW, 3 GSKW,
// 4 BSKW. For "*0+-*" the 0 is no sign, the '+' at position 2 gives "RSKW+", and the '-' after it
// is ignored.
INSTANTIATE_TEST_SUITE_P(
    EveryTypeAndPrefix, TextLine,
    ::testing::Values(
        LineCase{"Type1", {3, 0, 0x21, 0x02, 0x10}, 0, 1, "10*1", "(21.02.10)X=10*1\r"},
        LineCase{"Type2", {2, 0, 0x00, 0x03}, 0, 2, "1101", "(00.03)BS_X=1101\r"},
        LineCase{"Type3", {1, 0, 0x00}, 0, 3, "1***", "(00)TEMP_X=1***\r"},
        LineCase{"Type4", {1, 0, 0x00}, 0, 4, "****", "(00)TEMP_V_OFF\r"},
        LineCase{"Type5", {1, 0, 0x00}, 0, 5, "****", "(00)TEMP_A_OFF\r"},
        LineCase{"Type6", {1, 0, 0x00}, 0, 6, "****", "(00)TEMP_R_OFF\r"},
        LineCase{"Type7", {1, 0, 0x00}, 0, 7, "****", "(00)TEMP_B_OFF\r"},
        LineCase{"CancelIgnoresItsCharacters", {1, 0, 0x00}, 0, 4, "\r\n\x1Bx", "(00)TEMP_V_OFF\r"},
        LineCase{"SignsPassAsFlags", {1, 0, 0x00}, 0, 1, "+-*0", "(00)X=+-*0\r"},
        LineCase{"TwoLayers", {2, 0, 0x13, 0x05}, 0, 1, "1111", "(13.05)X=1111\r"},
        LineCase{"ExpansionHops", {1, 0, 0x30}, 0, 2, "0000", "(30)BS_X=0000\r"},
        LineCase{"SevenLayers",
                 {7, 0, 0x10, 0x01, 0x02, 0x03, 0x00, 0x01, 0x02},
                 0,
                 1,
                 "0101",
                 "(10.01.02.03.00.01.02)X=0101\r"},
        LineCase{"NoPacket", {}, 0, 1, "1111", "X=1111\r"},
        LineCase{"ZeroLayers", {0, 0, 0x00}, 0, 1, "1111", "X=1111\r"},
        LineCase{"StepGain", {1, 0, 0x00}, 1, 0, "*-***", "(00)GAIN-\r"},
        LineCase{"FirstSignWins", {1, 0, 0x00}, 1, 0, "++***", "(00)EQ+\r"},
        LineCase{"StepRedSkew", {2, 0, 0x00, 0x01}, 1, 0, "*0+-*", "(00.01)RSKW+\r"},
        LineCase{"StepGreenSkew", {2, 0, 0x00, 0x01}, 1, 0, "**1-+", "(00.01)GSKW-\r"},
        LineCase{"StepBlueSkew", {2, 0, 0x00, 0x01}, 1, 0, "****-", "(00.01)BSKW-\r"},
        LineCase{"SetMode", {2, 0, 0x00, 0x01}, 1, 1, "10*+-", "(00.01)V=10*+-\r"}),
    [](const auto& info) { return info.param.name; });

struct RefusedCase {
    const char* name;
    Bytes packet;
    int form;
    int typeOrSet;
    std::string chars;
    // An unknown type is expected to return 0, while bad characters or a bad packet return
    // Err_Invalid_Parameter.
    int result;
};

class TextRefused : public TextPipe, public ::testing::WithParamInterface<RefusedCase> {};

// The checks must come before the escape goes out, since that one byte would already make
// Written() non-empty.
TEST_P(TextRefused, NothingIsSent) {
    const RefusedCase& c = GetParam();
    orvtest::text::CommandCase command{c.name, c.packet, c.form, c.typeOrSet, c.chars,
                                       "",     0,        "",     ""};
    EXPECT_EQ(orvtest::text::RunCommand(command), c.result);
    EXPECT_EQ(Written().size(), 0u);
    EXPECT_TRUE(text.Log().empty());
}

// The split literals matter: "\x1B111" would be read as one long hex escape, and "\01" as a single
// octal one. The zero-byte case passes its length of 4, because a string built from the pointer
// alone would end at "11". The eight-layer packet claims one address more than its nine bytes
// hold.
INSTANTIATE_TEST_SUITE_P(
    Table, TextRefused,
    ::testing::Values(
        RefusedCase{"TypeZero", {1, 0, 0x00}, 0, 0, "1111", 0},
        RefusedCase{"TypeEight", {1, 0, 0x00}, 0, 8, "1111", 0},
        RefusedCase{"CarriageReturnInAFlag", {1, 0, 0x00}, 0, 1, "1\r11", Err_Invalid_Parameter},
        RefusedCase{"LineFeedInAFlag", {1, 0, 0x00}, 0, 2, "111\n", Err_Invalid_Parameter},
        RefusedCase{"EscapeInAFlag",
                    {1, 0, 0x00},
                    0,
                    3,
                    "\x1B"
                    "111",
                    Err_Invalid_Parameter},
        RefusedCase{"LetterInAFlag", {1, 0, 0x00}, 0, 1, "1a11", Err_Invalid_Parameter},
        RefusedCase{"ZeroByteInAFlag",
                    {1, 0, 0x00},
                    0,
                    1,
                    std::string("11\0"
                                "1",
                                4),
                    Err_Invalid_Parameter},
        RefusedCase{"StepWithoutSign", {1, 0, 0x00}, 1, 0, "*****", Err_Invalid_Parameter},
        RefusedCase{"StepWithoutSignButFlags", {1, 0, 0x00}, 1, 0, "10*01", Err_Invalid_Parameter},
        RefusedCase{
            "CarriageReturnInATuningFlag", {1, 0, 0x00}, 1, 0, "+\r***", Err_Invalid_Parameter},
        RefusedCase{"CarriageReturnInSetMode", {1, 0, 0x00}, 1, 1, "1111\r", Err_Invalid_Parameter},
        RefusedCase{"PacketOfEightLayers",
                    {8, 0, 0, 1, 2, 3, 4, 5, 6},
                    0,
                    1,
                    "1111",
                    Err_Invalid_Parameter}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextPipe, OverlongLineIsRefusedBeforeAnythingIsSent) {
    // One byte over the limit, the shortest line that must be refused.
    const std::string line(kTxtLineMax + 1, 'X');
    EXPECT_EQ(TxtWriteCommand(reinterpret_cast<const uint8_t*>(line.data()),
                              static_cast<int>(line.size()), kTxtTimeOut),
              Err_Invalid_Parameter);
    EXPECT_EQ(Written().size(), 0u);
}

// A failed write must be told apart from a missing answer, which the read reports as Err_Failed.
TEST_F(TextPipe, WriteFailureIsReportedAsSuch) {
    pipe->SetWriteFails(true);
    const uint8_t root[9] = {1, 0, 0x00};
    EXPECT_EQ(TxtPortControl(root, kTxtX, '1', '1', '1', '1'), Err_Write_Failed);
}

// The reply as the device sends it, in chunks, against the line "(00)X=1111" CR (11 bytes).
struct ReplyCase {
    const char* name;
    std::vector<std::pair<uint32_t, std::string>> chunks; // (ms after the read starts, bytes)
    int result;
};

// The command line without its CR, 10 characters; the test adds 1 for the CR when it passes the
// line's length.
const std::string kEcho = "(00)X=1111";
// With the default ends, Reply("Correct") is 25 bytes: a prompt (3), the echo (10), a line end
// (2), the word (7) and the closing prompt (3).
std::string Reply(const std::string& word, const char* ends = "\r\n") {
    return std::string(ends) + ">" + kEcho + ends + word + ends + ">";
}

class ReplyParsing : public TextPipe, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyParsing, ResultWordBetweenTwoPrompts) {
    for (const auto& [at, bytes] : GetParam().chunks)
        pipe->Inject(Bytes(bytes.begin(), bytes.end()), at);
    // No command runs here to set the read time-out, so the test sets it before the read.
    ConSetReadTimeOut(kTxtTimeOut);
    EXPECT_EQ(TxtReadResponse(static_cast<int>(kEcho.size()) + 1), GetParam().result);
}

// The read wants exactly two prompts: one, three or none give Err_Failed, whatever the word. With
// two, the word decides, and an unknown or cut word gives Err_Invalid_Response. "ShortReply" has
// both prompts but its 8 bytes do not exceed 11 + 3. In "SecondPromptSplit" the first 21 bytes end
// at "Correc", so the last letter and the closing prompt arrive together 30 ms later.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplyParsing,
    ::testing::Values(
        ReplyCase{"Correct", {{0, Reply("Correct")}}, Err_None},
        ReplyCase{"LfCrPromptsAndLineEnds", {{0, Reply("Correct", "\n\r")}}, Err_None},
        ReplyCase{"IncorrectCommand", {{0, Reply("Incorrect Command")}}, Err_Incorrect_Command},
        ReplyCase{"IncorrectParameter", {{0, Reply("Incorrect Parameter")}}, Err_Invalid_Parameter},
        ReplyCase{"OtherWord", {{0, Reply("Error")}}, Err_Invalid_Response},
        ReplyCase{"WordCutShort", {{0, Reply("Corr")}}, Err_Invalid_Response},
        ReplyCase{"NoResultLine", {{0, "\r\n>" + kEcho + "\r\n\r\n>"}}, Err_Invalid_Response},
        ReplyCase{"PromptAfterFiveBytes", {{0, "abcde" + Reply("Correct")}}, Err_None},
        ReplyCase{"FirstPromptSplit", {{0, "\r"}, {20, Reply("Correct").substr(1)}}, Err_None},
        ReplyCase{"SecondPromptSplit",
                  {{0, Reply("Correct").substr(0, 21)}, {30, Reply("Correct").substr(21)}},
                  Err_None},
        ReplyCase{"ExtraPrompt", {{0, Reply("Correct") + "\r\n>"}}, Err_Failed},
        ReplyCase{"OnlyOnePrompt", {{0, "\r\n>" + kEcho + "\r\nCorrect"}}, Err_Failed},
        ReplyCase{"ShortReply", {{0, "\r\n>ab\r\n>"}}, Err_Invalid_Response},
        ReplyCase{"NoReply", {}, Err_Failed}),
    [](const auto& info) { return info.param.name; });

TEST(ReplyRule, SizeMustExceedTheLinePlusThree) {
    // Line of 2 bytes: 5 bytes are too short even with two prompts, 6 are parsed.
    const std::string five = "\r\n>\r\n";
    EXPECT_EQ(TxtParseResponse(reinterpret_cast<const uint8_t*>(five.data()), 5, 2),
              Err_Invalid_Response);
    const std::string reply = "\r\n>X\r\r\nCorrect\r\n>";
    EXPECT_EQ(TxtParseResponse(reinterpret_cast<const uint8_t*>(reply.data()),
                               static_cast<int>(reply.size()), 2),
              Err_None);
    // A first prompt past position 96 is not looked for.
    std::string late(97, 'x');
    // The pair starts at index 97, just out of reach. The line length of 0 passed below puts the
    // word directly behind the prompt.
    late += "\r\n>Correct";
    EXPECT_EQ(TxtParseResponse(reinterpret_cast<const uint8_t*>(late.data()),
                               static_cast<int>(late.size()), 0),
              Err_Invalid_Response);
    // Skipping one 'x' moves the pair to index 96, where it is still found. There is no closing
    // prompt, yet the word is accepted: the parser does not count prompts, the read does.
    EXPECT_EQ(TxtParseResponse(reinterpret_cast<const uint8_t*>(late.data() + 1),
                               static_cast<int>(late.size()) - 1, 0),
              Err_None);
}

TEST_F(TextPipe, CommandWaitsAndReadsWithItsOwnTimeOut) {
    const uint8_t root[9] = {1, 0, 0x00};
    // The command must replace this time-out with its own, and the check after it shows that the
    // old value is not put back.
    ConSetReadTimeOut(7);
    const uint32_t start = TickMs();
    EXPECT_EQ(TxtPortControl(root, kTxtX, '1', '0', '1', '0'), Err_None);
    // The escape's pause and the wait after the line, then the answer already there.
    EXPECT_EQ(TickMs() - start, GetLinkTiming().textEscapeWaitMs + GetLinkTiming().textLongWaitMs);
    EXPECT_EQ(pipe->ReadTimeOut(), kTxtTimeOut);
    // The text command leaves the port mode alone.
    EXPECT_FALSE(engine.InTuningMode());
    EXPECT_EQ(engine.ProbeCount(), 0);
}

} // namespace
