// The LAN setup's 37 steps against the simulator, its failures, and the password kept out of
// every log.
#include "jobreport.h"
#include "link/common.h"
#include "maintenance/core/lansetupworker.h"
#include "platform/trace.h"
#include "programrig.h"
#include "session/workermsg.h"

#include <cstdlib>
#include <cstring>

namespace orv {
namespace {

constexpr char kPassword[] = "s3cr#t!Z";

class LanSetupTest : public orvtest::ProgramRig {
protected:
    // Seeds the device's trailer block with marker values, so that the checks can tell a rewritten
    // byte from one that was carried over. The engine's mutex guards the device state, as in the
    // reads further down.
    void SetUp() override {
        ProgramRig::SetUp();
        std::lock_guard lock(engine.Mutex());
        auto& trailer = orvsim::SimTrailer(Root());
        trailer[0] = 0xA1;
        trailer[17] = 0xF0; // other settings in the DHCP byte
        std::memcpy(trailer.data() + 20, "old", 3);
        trailer[31] = 0x5C;
    }
    void Fill(LanSetupParam* job) {
        job->dwLanIp = 0xC0A80132; // 192.168.1.50
        job->dwLanMask = 0xFFFFFF00;
        job->dwLanGateway = 0xC0A80101;
        job->dwLanPort = 5000;
        job->bDhcp = 1;
        // Eight characters without a terminator, so the field is compared by length and not as a C
        // string.
        std::memcpy(job->szLanPassword, kPassword, 8);
        job->bProductType = 7;
        job->bAddressPacket[0] = 1;
        std::memcpy(job->bProductCode, "MX0808  ", 8);
    }
    std::vector<std::string> m_trace;
};

TEST_F(LanSetupTest, TypesTheMenuInOrderAndStoresTheBlock) {
    // The sink captures this fixture and is removed before the checks, so no later line can reach
    // a destroyed object.
    SetTraceSink([this](const std::string& line) { m_trace.push_back(line); });
    LanSetupParam job;
    Fill(&job);
    JobControl control;
    orvtest::RecordingReport report;
    LanSetupOutcome out;
    LanSetupThreadProc(job, control, report, &out);
    SetTraceSink(nullptr);

    EXPECT_EQ(out.end.text, "Done！");
    EXPECT_EQ(out.icon, MsgIcon::Information);
    // The job's copy of the password is gone.
    EXPECT_EQ(std::string(job.szLanPassword, 8), std::string(8, '\0'));

    std::vector<orvsim::SimFrame> lan;
    for (const auto& f : engine.Log())
        if (f.command == 0x0E)
            lan.push_back(f);
    // One opening frame, 35 typed entries and one closing frame make 37.
    ASSERT_EQ(lan.size(), 37u);
    EXPECT_EQ(lan[0].params, (std::vector<uint8_t>{0, 0}));
    for (int i = 1; i < 36; ++i)
        EXPECT_EQ(lan[i].params[0], 1) << i;
    EXPECT_EQ(lan[36].params[0], 2);
    EXPECT_EQ(lan[36].params[1], 32);
    // The log keeps the step and length bytes only.
    for (const auto& f : lan)
        for (size_t i = 2; i < f.params.size(); ++i)
            EXPECT_EQ(f.params[i], 0);

    // What the module was typed: keys, the values and the password, in that order.
    std::vector<uint8_t> typed;
    {
        std::lock_guard lock(engine.Mutex());
        typed = Root().blobs["lan.typed"];
    }
    // Counting each key, and each value with its line end, as one entry gives 16 + 3 + 1 + 2 + 2 +
    // 2 + 8 + 1 = 35. The mask is typed before the gateway, whereas the stored block holds
    // address, gateway, mask.
    const std::string expected = std::string("1150240330410530") + "021" + "192.168.1.50\r\n" +
                                 "2" + "5000\r\n" + "3" + "255.255.255.0\r\n" + "4" +
                                 "192.168.1.1\r\n" + "52061006" + kPassword + "\r\n";
    EXPECT_EQ(std::string(typed.begin(), typed.end()), expected);

    std::vector<uint8_t> trailer;
    {
        std::lock_guard lock(engine.Mutex());
        trailer = orvsim::SimTrailer(Root());
    }
    EXPECT_EQ(trailer[0], 0xA1);
    EXPECT_EQ(std::vector<uint8_t>(trailer.begin() + 5, trailer.begin() + 17),
              (std::vector<uint8_t>{192, 168, 1, 50, 192, 168, 1, 1, 255, 255, 255, 0}));
    // DHCP takes bit 0 and the seeded 0xF0 stays, so the byte is merged and not overwritten.
    EXPECT_EQ(trailer[17], 0xF1);
    EXPECT_EQ(trailer[18] | (trailer[19] << 8), 5000);
    EXPECT_EQ(std::string(trailer.begin() + 20, trailer.begin() + 29),
              std::string(kPassword) + '\0');
    EXPECT_EQ(trailer[31], 0x5C);
    EXPECT_TRUE(out.bStatusMade);
    EXPECT_EQ(std::memcmp(out.status, trailer.data(), 32), 0);

    std::vector<int> progress;
    // Two percent per frame, 37 * 2 = 74, then 100 at the end and a final 0.
    for (int p = 0; p <= 74; p += 2)
        progress.push_back(p);
    progress.insert(progress.begin(), 0); // before the status block is read
    progress.push_back(100);
    progress.push_back(0);
    EXPECT_EQ(report.percent, progress);

    // An empty trace would let the password check below pass without testing anything; the marker
    // of step 36 shows that the trace reached the late steps.
    ASSERT_FALSE(m_trace.empty());
    bool sawStep36 = false;
    for (const std::string& line : m_trace) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        sawStep36 = sawStep36 || line.find(">>>>> 36") != std::string::npos;
    }
    EXPECT_TRUE(sawStep36);
}

TEST_F(LanSetupTest, TheFirstFailedStepEndsTheJobWithItsMessage) {
    struct Case {
        int failAt;
        int row;
    };
    // The failing frame is counted from 1, the opening one, and the message row depends on how far
    // the job got. Frame 37, the closing one, has its own test below.
    for (const Case c : {Case{1, 2}, Case{12, 3}, Case{19, 4}, Case{36, 4}}) {
        engine.ClearLog();
        int calls = 0;
        // The handler holds a reference to this round's counter and is replaced in the next round
        // before the job runs again.
        engine.SetHandler(
            0x0E, [&calls, c](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                return orvsim::SimReply::MakeStatus(++calls == c.failAt ? 0x88 : 0x80);
            });
        LanSetupParam job;
        Fill(&job);
        JobControl control;
        orvtest::RecordingReport report;
        LanSetupOutcome out;
        LanSetupThreadProc(job, control, report, &out);
        EXPECT_EQ(out.end.text, LocalText(g_WorkerMsg, c.row)) << c.failAt;
        // Equality shows that nothing more is sent after the failure, not even the closing frame.
        EXPECT_EQ(calls, c.failAt);
        EXPECT_FALSE(out.bStatusMade);
        EXPECT_EQ(report.percent.back(), 0);
        EXPECT_EQ(std::string(job.szLanPassword, 8), std::string(8, '\0'));
    }
}

// The values are already typed when the closing frame, the 37th, fails, so the job reports an
// error and still hands over the new block. Byte 5 is the first part of the address.
TEST_F(LanSetupTest, AFailedEndOfTheMenuStillGivesTheNewBlock) {
    int calls = 0;
    engine.SetHandler(0x0E,
                      [&calls](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                          return orvsim::SimReply::MakeStatus(++calls == 37 ? 0x88 : 0x80);
                      });
    LanSetupParam job;
    Fill(&job);
    JobControl control;
    orvtest::RecordingReport report;
    LanSetupOutcome out;
    LanSetupThreadProc(job, control, report, &out);
    EXPECT_EQ(out.end.text, "Error !\r\nFailed to end LAN chip setup menu.");
    EXPECT_TRUE(out.bStatusMade);
    EXPECT_EQ(out.status[5], 192);
}

// One to eight printable ASCII characters: the tab is refused, and so are the two UTF-8 bytes of
// an accented letter.
TEST(LanFields, PasswordRule) {
    EXPECT_TRUE(LanPasswordValid("a", 1));
    EXPECT_TRUE(LanPasswordValid("12345678", 8));
    EXPECT_FALSE(LanPasswordValid("", 0));
    EXPECT_FALSE(LanPasswordValid("123456789", 9));
    EXPECT_FALSE(LanPasswordValid("a\tb", 3));
    EXPECT_FALSE(LanPasswordValid("\xC3\xA9", 2));
}

} // namespace
} // namespace orv
