// program_firmware: programs and verifies a firmware image of 64 KiB into the simulator over a
// pseudo-terminal paced at 57600 baud, with the protocol's real waits. Prints the time against
// the protocol's floor (each frame's fixed waits plus the wire time of the frame and its reply)
// and the longest time the progress bar stood still. The frame's bytes travel during the wait
// after it and the reply's during the wait before it is read, so a wait is the floor unless
// its bytes take longer.
//   program_firmware [KiB of code (default 64)]
#include "bench/benchsim.h"
#include "link/common.h"
#include "link/conlink.h"
#include "link/tcframe.h"
#include "maintenance/core/programworker.h"
#include "platform/fileio.h"
#include "platform/linktiming.h"
#include "session/workermsg.h"
#include "tests/sim/simprogram.h"
#include "tests/support/firmwarebuilder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

using namespace orv;
using orvbench::NowMs;

namespace {

constexpr int kBaud = 57600;
constexpr double kMaxOverheadPercent = 3.0;
constexpr double kMaxStillMs = 1000.0;

const char* kChain = "device 00 type=7 code=MX0808 flags=0x0400 fw=0x105 sources=8 sinks=8 "
                     "features=0x0CF4 bootend=16 row=32 pmend=0x400 deviceid=0x0400 eeprom=16\n";

class TimedReport : public IJobReport {
public:
    void Progress(int pos) override { Mark(pos * 10); }
    void ProgressPermille(int permille) override { Mark(permille); }
    void Status(const std::string&) override {}
    void Message(const std::string&, MsgIcon, const std::string&) override {}
    // The longest time between two moves of the bar while it ran (0 < position < 1000).
    double LongestStillMs() const {
        double longest = 0;
        for (size_t i = 1; i < times.size(); ++i)
            if (positions[i - 1] > 0 && positions[i - 1] < 1000)
                longest = std::max(longest, times[i] - times[i - 1]);
        return longest;
    }
    std::vector<double> times;
    std::vector<int> positions;

private:
    void Mark(int permille) {
        std::lock_guard lock(m_mutex);
        times.push_back(NowMs());
        positions.push_back(permille);
    }
    std::mutex m_mutex;
};

} // namespace

int main(int argc, char** argv) {
    const int kib = argc > 1 ? std::atoi(argv[1]) : 64;
    if (kib <= 0 || kib > 96) {
        std::fprintf(stderr, "usage: program_firmware [KiB of code, 1..96]\n");
        return 2;
    }
    const LinkTiming timing; // the protocol's own waits
    GetLinkTiming() = timing;

    orvsim::SimChain chain;
    if (!orvbench::ParseChain(kChain, &chain))
        return 1;
    orvsim::SimEngine engine(chain);
    auto sim = orvbench::SimServer::Serial(engine, kBaud);
    if (!sim.Started() || ConOpen(sim.Link()) != 1)
        return 1;
    TcInitState();

    const uint32_t words = static_cast<uint32_t>(kib) * 1024 / 3 + 1;
    char path[] = "/tmp/program_firmware_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 1;
    close(fd);
    if (!WriteFileReplacing(path, orvtest::BuildFirmware("MX0808_300_0", 0x400, words, 192, 1)))
        return 1;

    UpgradeParam job;
    job.szFileName = path;
    job.bAddressPacket[0] = 1;
    uint8_t bytes[54];
    std::copy(chain.Root()->descriptor.begin(), chain.Root()->descriptor.end(), bytes);
    DecodeNodeDescriptor(bytes, 54, &job.nodeDesc);
    job.geometry = MakeFlashGeometry(job.nodeDesc);
    JobControl control;
    TimedReport report;
    engine.ClearLog();
    const double start = NowMs();
    const UpgradeOutcome out = ProgramThreadProc(job, control, report);
    const double elapsed = NowMs() - start;
    unlink(path);
    ConClose();
    sim.Stop();
    if (out.end.text != LocalText(g_WorkerMsg, 5)) {
        std::fprintf(stderr, "the job failed: %s\n", out.end.text.c_str());
        return 1;
    }

    // The floor: per frame its two waits, or the wire time of the frame (with its sync byte) and
    // of the reply at 10 bits a byte where that is longer.
    double floor = 0;
    size_t frames = 0, dataBytes = 0;
    for (const orvsim::SimFrame& f : engine.Log()) {
        ++frames;
        size_t in = 7; // sync, type, length, status, sum
        if (orvsim::SimCommandExpectsData(f.command)) {
            size_t n = f.command == 0x03 ? 54 : (f.params.size() == 5 ? f.params[4] : 0);
            in = 1 + 3 + n + 2;
            dataBytes += n;
        }
        const size_t outBytes = 1 + f.raw.size();
        // The frame goes out during the wait after it, the reply comes in during the wait
        // before it is read: each wait is the floor unless its bytes take longer.
        const double outMs = static_cast<double>(outBytes) * 10.0 * 1000.0 / kBaud;
        const double inMs = static_cast<double>(in) * 10.0 * 1000.0 / kBaud;
        floor += std::max<double>(timing.postFrameWaitMs, outMs) +
                 std::max<double>(timing.preReplyWaitMs, inMs);
    }
    const double overhead = 100.0 * (elapsed - floor) / floor;
    const double still = report.LongestStillMs();
    const bool ok = overhead <= kMaxOverheadPercent && still <= kMaxStillMs;
    std::printf("program + verify %d KiB (%u words) over a 57600-baud pty: %zu frames\n", kib,
                words, frames);
    std::printf("  time %.1f s  floor %.1f s  overhead %+.2f %% (limit %.0f %%)\n",
                elapsed / 1000.0, floor / 1000.0, overhead, kMaxOverheadPercent);
    std::printf("  progress moved %zu times, longest still %.0f ms (limit %.0f ms)  %s\n",
                report.times.size(), still, kMaxStillMs, ok ? "ok" : "OVER LIMIT");
    return ok ? 0 : 1;
}
