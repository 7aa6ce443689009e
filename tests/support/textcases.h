#pragma once
// Text commands of the broadcast chain end to end against the simulator's console, written
// once and run over every wire. Include in exactly one file of a test program and instantiate
// with TEXT_COMMANDS_OVER(name, wires...).
#include "link/resultcodes.h"
#include "link/tcframe.h"
#include "link/textcontrol.h"
#include "link/tuningcontrol.h"
#include "tests/support/textrig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace orvtest::text {

struct CommandCase {
    const char* name;
    std::vector<uint8_t> packet;
    int form; // 0 the four-flag form with type, 1 the tuning form with set
    int typeOrSet;
    std::string chars;
    std::string line; // as sent, without the leading ESC
    int result;
    std::string stateKey; // the node's state after the command, when not empty
    std::string state;
    std::string stateBefore = {}; // put into stateKey before the command, when not empty
};

inline void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

inline int RunCommand(const CommandCase& c) {
    const uint8_t* packet = c.packet.empty() ? nullptr : c.packet.data();
    const std::string& s = c.chars;
    if (c.form == 0)
        return orv::TxtPortControl(packet, c.typeOrSet, s[0], s[1], s[2], s[3]);
    return orv::TxtPortControl(packet, c.typeOrSet, s[0], s[1], s[2], s[3], s[4]);
}

inline std::vector<CommandCase> Commands() {
    using B = std::vector<uint8_t>;
    return {
        {"OwnSwitchesOfTheRoot", B{1, 0, 0x00}, 0, 1, "10*0", "(00)X=10*0\r", orv::Err_None,
         "text.X", "1010"},
        {"LinkSwitchesOfARepeater", B{2, 0, 0x00, 0x01}, 0, 2, "0*11", "(00.01)BS_X=0*11\r",
         orv::Err_None, "text.BS_X", "0111"},
        {"TemporaryOverride", B{2, 0, 0x00, 0x00}, 0, 3, "*01*", "(00.00)TEMP_X=*01*\r",
         orv::Err_None, "text.TEMP", "*01*"},
        {"CancelAnOverride", B{2, 0, 0x00, 0x00}, 0, 5, "****", "(00.00)TEMP_A_OFF\r",
         orv::Err_None, "text.TEMP", "1*1*", "101*"},
        {"ExpansionHop", B{1, 0, 0x10}, 0, 1, "0000", "(10)X=0000\r", orv::Err_None, "text.X",
         "0000"},
        {"TuningStepThreeLayersDown", B{3, 0, 0x00, 0x01, 0x00}, 1, 0, "*-***", "(00.01.00)GAIN-\r",
         orv::Err_None, "", ""},
        {"NodeWithoutSkewRefusesTheCommand", B{3, 0, 0x00, 0x01, 0x00}, 1, 0, "****+",
         "(00.01.00)BSKW+\r", orv::Err_Incorrect_Command, "", ""},
        {"MatrixTakesNoTextCommand", B{2, 0, 0x00, 0x02}, 0, 1, "1111", "(00.02)X=1111\r",
         orv::Err_Incorrect_Command, "", ""},
        {"NodeRefusesASignAsSwitch", B{1, 0, 0x00}, 0, 1, "+111", "(00)X=+111\r",
         orv::Err_Invalid_Parameter, "text.X", "1111"},
        {"AbsentNodeAnswersNothing", B{2, 0, 0x00, 0x03}, 0, 1, "1111", "(00.03)X=1111\r",
         orv::Err_Failed, "", ""},
    };
}

inline orvsim::SimPath PathOf(const std::vector<uint8_t>& packet) {
    return orvsim::SimPath(packet.begin() + 2, packet.begin() + 2 + packet[0]);
}

class TextCommand : public TextRig, public ::testing::TestWithParam<std::tuple<Wire, CommandCase>> {
protected:
    void SetUp() override { StartText(std::get<0>(GetParam())); }
    void TearDown() override { StopLink(); }
};

TEST_P(TextCommand, SendsTheLineAndClassifiesTheAnswer) {
    const CommandCase& c = std::get<1>(GetParam());
    if (!c.stateBefore.empty())
        SetState(PathOf(c.packet), c.stateKey, c.stateBefore);
    EXPECT_EQ(RunCommand(c), c.result);
    EXPECT_TRUE(WaitForWrittenText("\x1B" + c.line));
    // A line nothing answers has no answer that would tell it has been taken.
    ASSERT_TRUE(WaitForRecord([&] { return !text.Log().empty(); }));
    ASSERT_EQ(text.Log().size(), 1u);
    const size_t close = c.line.find(')');
    EXPECT_EQ(text.Log()[0].address, c.line.substr(1, close - 1));
    EXPECT_EQ(text.Log()[0].command, c.line.substr(close + 1, c.line.size() - close - 2));
    if (!c.stateKey.empty()) {
        EXPECT_EQ(State(PathOf(c.packet), c.stateKey), c.state);
    }
}

inline std::string CommandName(const ::testing::TestParamInfo<std::tuple<Wire, CommandCase>>& i) {
    return std::string(WireName(std::get<0>(i.param))) + "_" + std::get<1>(i.param).name;
}

// The answer's timing and shape, with the simulator's fault switch.
class TextReply : public TextRig, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override { StartText(GetParam()); }
    void TearDown() override { StopLink(); }
    const uint8_t kRoot[9] = {1, 0, 0x00};
    int SwitchVideoOff() { return orv::TxtPortControl(kRoot, orv::kTxtX, '0', '*', '*', '*'); }
};

TEST_P(TextReply, LateAnswerWithinTheReadTimeIsTaken) {
    const uint32_t window = ReplyWindowMs();
    // After the read has started, well before it ends.
    text.SetFaults({false, orv::GetLinkTiming().textLongWaitMs + (window / 4), 0, 0});
    const uint32_t start = orv::TickMs();
    EXPECT_EQ(SwitchVideoOff(), orv::Err_None);
    EXPECT_GE(orv::TickMs() - start, orv::GetLinkTiming().textLongWaitMs);
    EXPECT_EQ(State({0x00}, "text.X"), "0111");
}

TEST_P(TextReply, AnswerInSmallChunksIsCollected) {
    // Two-byte chunks split both line ends and the closing prompt.
    text.SetFaults({false, 0, 2, 5});
    EXPECT_EQ(SwitchVideoOff(), orv::Err_None);
    EXPECT_EQ(orv::TxtPortControl(kRoot, orv::kTxtTempX, '1', '*', '*', '*'), orv::Err_None);
}

TEST_P(TextReply, SilentNodeFailsAfterTheReadTimeAndNothingIsRepeated) {
    const uint32_t window = ReplyWindowMs();
    text.SetFaults({true, 0, 0, 0});
    const uint32_t start = orv::TickMs();
    EXPECT_EQ(SwitchVideoOff(), orv::Err_Failed);
    EXPECT_GE(orv::TickMs() - start + 1, window);
    ASSERT_TRUE(WaitForRecord([&] { return !text.Log().empty(); }));
    EXPECT_EQ(text.Log().size(), 1u); // one attempt only
}

TEST_P(TextReply, AnswerAfterTheReadTimeFailsAndDoesNotSpoilTheNextCommand) {
    const uint32_t window = ReplyWindowMs();
    text.SetFaults({false, window + 300, 0, 0});
    EXPECT_EQ(SwitchVideoOff(), orv::Err_Failed);
    LetTheDeviceFinish(window + 300);
    text.SetFaults({});
    EXPECT_EQ(orv::TxtPortControl(kRoot, orv::kTxtX, '1', '*', '*', '*'), orv::Err_None);
    EXPECT_EQ(text.Log().size(), 2u);
}

// Text lines and frames on one link: Connect and Detect leave the device's port in
// tuning-control mode, whose console takes no line. In a detected and a hand-built topology.
class TextAfterFrames : public TextRig, public ::testing::TestWithParam<std::tuple<Wire, bool>> {
protected:
    void SetUp() override {
        StartText(std::get<0>(GetParam()), false);
        if (std::get<1>(GetParam()))
            orv::SetLinkHooks({[] { return true; }, nullptr, nullptr, nullptr});
    }
    void TearDown() override { StopLink(); }
    const uint8_t kRoot[9] = {1, 0, 0x00};
    int Switch(char video) { return orv::TxtPortControl(kRoot, orv::kTxtX, video, '*', '*', '*'); }
    // The test-ready frame to the device on the link, with its sync byte.
    static std::string TestReadyBytes() { return std::string("\x3E\x80\x05\x00\x85\x00", 6); }
};

TEST_P(TextAfterFrames, ALineFirstBringsThePortBackToTerminalModeAndAFrameToTuningControl) {
    // A frame puts the port into tuning-control mode, as Connect and Detect do.
    ASSERT_EQ(orv::TcTestNodeReady(nullptr), orv::Err_None);
    ASSERT_TRUE(engine.InTuningMode());
    ClearWritten();
    const uint32_t start = orv::TickMs();
    EXPECT_EQ(Switch('0'), orv::Err_None);
    EXPECT_GE(orv::TickMs() - start, orv::GetLinkTiming().toTerminalWaitMs);
    // The probe answered "<<<", the switch, the probe echoed and its line ended, then the line.
    EXPECT_TRUE(WaitForWrittenText(">>>>>#TM>>>>\r\x1B(00)X=0***\r")) << WrittenText();
    EXPECT_EQ(State({0x00}, "text.X"), "0111");

    // The port is in terminal mode now: the next line goes at once.
    ClearWritten();
    EXPECT_EQ(Switch('1'), orv::Err_None);
    EXPECT_TRUE(WaitForWrittenText("\x1B(00)X=1***\r")) << WrittenText();
    EXPECT_EQ(State({0x00}, "text.X"), "1111");

    // The next frame finds the port as the lines left it and switches it back before it goes,
    // however soon it comes.
    ClearWritten();
    EXPECT_EQ(orv::TcTestNodeReady(nullptr), orv::Err_None);
    EXPECT_TRUE(engine.InTuningMode());
    EXPECT_TRUE(WaitForWrittenText(">>>>\r@TC@\r>>>>" + TestReadyBytes())) << WrittenText();
}

// A connection's first line finds the port's mode out, whatever the device is in (a network
// bridge keeps the mode an earlier connection left; a device restarted is in terminal mode):
// one probe, a switch only where it is needed, and every later line goes at once.
TEST_P(TextAfterFrames, ANewConnectionsFirstLineFindsTheModeOutOnce) {
    struct Case {
        bool tuning; // the port's mode when the connection is made
        const char* firstWritten;
    };
    const Case cases[] = {
        {false, ">>>>\r\x1B(00)X=0***\r"},
        {true, ">>>>>#TM>>>>\r\x1B(00)X=0***\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tuning ? "tuning-control mode" : "terminal mode");
        orv::ConClose(); // a new connection (an open serial port is kept as it is)
        ASSERT_EQ(orv::ConOpen(Settings()), 1);
        ASSERT_TRUE(WaitForRecord([&] { return m_wire == Wire::Pipe || Server().Serving(); }));
        engine.SetTuningMode(c.tuning);
        ClearWritten();
        EXPECT_EQ(Switch('0'), orv::Err_None);
        EXPECT_TRUE(WaitForWrittenText(c.firstWritten)) << WrittenText();
        EXPECT_EQ(State({0x00}, "text.X"), "0111");
        ClearWritten();
        EXPECT_EQ(Switch('1'), orv::Err_None);
        EXPECT_TRUE(WaitForWrittenText("\x1B(00)X=1***\r")) << WrittenText();
        EXPECT_EQ(State({0x00}, "text.X"), "1111");
        // The answer to the probe's line was read before the line went: it never spoils a
        // line's reply, and the line is sent once.
        EXPECT_EQ(text.Commands(), (std::vector<std::string>{"(00)X=0***", "(00)X=1***"}));
        text.ClearLog();
    }
}

// The console answers the line a probe leaves on it as it answers any line; a device that does so
// 40 ms late, after the console has gone on to its own line, must not spoil that line's reply: a
// switch the device carried out never reads as failed, and no line goes twice.
TEST_P(TextAfterFrames, ALateAnswerToTheProbesLineNeverSpoilsTheNextLine) {
    orvsim::SimTextFaults late;
    late.lateMs = 40;
    late.lateUnawaited = true;
    text.SetFaults(late);
    std::vector<std::string> sent;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // A frame (a page's read) leaves the port in tuning-control mode; the line's switch
        // back ends with a probe that finds terminal mode.
        ASSERT_EQ(orv::TcTestNodeReady(nullptr), orv::Err_None);
        const char video = round % 2 ? '1' : '0';
        ASSERT_EQ(Switch(video), orv::Err_None);
        sent.push_back(std::string("(00)X=") + video + "***");
    }
    EXPECT_EQ(text.Commands(), sent);
}

TEST_P(TextAfterFrames, APortThatCannotBeSwitchedGetsNoLine) {
    ASSERT_EQ(orv::TcTestNodeReady(nullptr), orv::Err_None);
    ClearWritten();
    text.ClearLog(); // what the first check's probe left on the console
    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    EXPECT_EQ(Switch('0'), orv::Err_Failed);
    EXPECT_TRUE(WaitForWrittenText(">>>>")) << WrittenText();
    EXPECT_TRUE(text.Log().empty());
}

inline std::string TextAfterFramesName(const ::testing::TestParamInfo<std::tuple<Wire, bool>>& i) {
    return std::string(WireName(std::get<0>(i.param))) +
           (std::get<1>(i.param) ? "_HandBuilt" : "_Detected");
}

} // namespace orvtest::text

#define TEXT_COMMANDS_OVER(name, ...)                                                              \
    namespace orvtest::text {                                                                      \
    INSTANTIATE_TEST_SUITE_P(name, TextCommand,                                                    \
                             ::testing::Combine(::testing::Values(__VA_ARGS__),                    \
                                                ::testing::ValuesIn(Commands())),                  \
                             CommandName);                                                         \
    INSTANTIATE_TEST_SUITE_P(name, TextReply, ::testing::Values(__VA_ARGS__),                      \
                             [](const auto& info) { return WireName(info.param); });               \
    INSTANTIATE_TEST_SUITE_P(name, TextAfterFrames,                                                \
                             ::testing::Combine(::testing::Values(__VA_ARGS__),                    \
                                                ::testing::Bool()),                                \
                             TextAfterFramesName);                                                 \
    }
