// routing_page: the matrix page of a 16 x 16 matrix.
// First, as its Setting tab's first click shows it: made, read from the simulator over a
// pseudo-terminal paced at 38400 baud with the protocol's real waits, refreshed and painted. It
// prints the time that takes beside the protocol's floor (the fixed waits of the frames the page
// sent: the wire time passes within them) and beside the same two reads made alone, and the
// page's own work beside the protocol's waits: the time shown less the floor, which must stay
// under 50 ms. The controls are made before the reads; the time to make them alone is printed
// too.
// Then against the simulator on the in-memory pipe and a manual clock, so the link's waits cost
// nothing and only the console's own work counts: the time to make and initialise the page (its
// device reads included), a full refresh with the repaint, and a routing click with its sends;
// then a refresh for 2, 4, 8 and 16 ports a side against the number of controls, which must not
// grow faster than they do.
//   routing_page [runs (default 20)]
#include "bench/benchsim.h"
#include "link/conlink.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "pages/matrixpage.h"
#include "pages/routingoverlay.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "session/busyflags.h"
#include "session/devicesession.h"
#include "settings/core/aliasfile.h"
#include "settings/core/settingsrecord.h"
#include "tests/routing/pagecontextfake.h"
#include "tests/sim/simcommands.h"
#include "tests/support/manualclock.h"
#include "tests/support/simpipe.h"
#include "topology/core/node.h"
#include "widgets/controlid.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace orv;
using orvbench::NowMs;

namespace {

constexpr int kBaud = 38400;
constexpr int kSimComPort = 80;
// The page's own work beside the protocol's waits when its tab is first shown.
constexpr double kMaxOwnWorkMs = 50.0;
constexpr double kMaxOpenAndRefreshMs = 100.0;
// A refresh's time per control at 16 ports may exceed the one at 4 ports by this factor.
constexpr double kMaxPerControlGrowth = 2.0;

// The CPU time of this thread: on a loaded machine the wall time of our own work also holds the
// waits for a processor, this does not.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

orvsim::SimChain Chain(int ports) {
    orvsim::SimChain chain;
    const std::string line = "device 00 type=7 code=MX" + std::to_string(ports) +
                             " sources=" + std::to_string(ports) +
                             " sinks=" + std::to_string(ports) +
                             " features=0x04F4 portfeatures=0x01DC byte46=0x11 presets=16\n";
    orvbench::ParseChain(line, &chain, "routing_page");
    return chain;
}

// The selected node and the session as connecting the simulator's device leaves them.
std::unique_ptr<CTuningNode> SelectDevice(orvsim::SimEngine& engine,
                                          orvtest::FakePageContext& context) {
    orvsim::SimDevice& d = *engine.Chain().Root();
    auto node = Create();
    DecodeNodeDescriptor(d.descriptor.data(), d.descriptor.size(), &node->m_NodeDescX);
    node->m_bAddressPacket[0] = 1;
    context.node = node.get();
    context.session.SetFormat(
        ChooseAvSettingFormat(node->m_NodeDescX.Prod_Type, node->m_NodeDescX.Product_Code));
    context.session.UnpackTrailer(orvsim::SimTrailer(d).data());
    return node;
}

// The page's controls (what carries a control id).
int CountControls(const QWidget* page) {
    int n = 0;
    for (const QWidget* w : page->findChildren<QWidget*>())
        n += ControlId(w) >= 0;
    return n;
}

// Makes the page and initialises it as its first showing does.
std::unique_ptr<CMatrixPage> Open(QWidget* host, orvtest::FakePageContext& context) {
    auto page = std::make_unique<CMatrixPage>(host, &context);
    page->setGeometry(0, 0, 1076, 640);
    page->show();
    page->OnInitDialog();
    return page;
}

// The page's first showing over a paced pseudo-terminal with the real waits. False when it
// misses its limit or cannot run.
bool ShownAtOnce(QWidget* host, int runs) {
    SetClock(nullptr);
    const LinkTiming timing; // the protocol's own waits
    GetLinkTiming() = timing;
    orvsim::SimEngine engine(Chain(16));
    auto sim = orvbench::SimServer::Serial(engine, kBaud, kSimComPort, "routing_page");
    if (!sim.Started())
        return false;
    orvtest::FakePageContext context;
    context.link = sim.Link();
    if (ConOpen(context.link) != 1) {
        std::fprintf(stderr, "routing_page: the pseudo-terminal does not open\n");
        return false;
    }
    TcInitState();
    auto node = SelectDevice(engine, context);
    // The first command switches the port to tuning control; then commands follow each other
    // closer than the port-mode check's interval, so none is checked.
    if (TcSetPortMode(1, 0) != Err_None || TcTestNodeReady(nullptr) != Err_None) {
        std::fprintf(stderr, "routing_page: the simulator does not answer\n");
        ConClose();
        return false;
    }

    std::vector<double> shown, floor, reads, making;
    int controls = 0;
    bool ok = true;
    for (int i = 0; i < runs && ok; ++i) {
        // The two reads the page makes, alone.
        std::vector<uint8_t> buffer(kAvSettingBufferSize + kAvTrailerSize, 0);
        NodeDescriptor read;
        double start = NowMs();
        const bool answered = TcGetNodeDescriptor(nullptr, &read) == Err_None &&
                              TcAcquirePreset(nullptr, 0, buffer.data(),
                                              context.session.m_wAvSettingLength) == Err_None;
        reads.push_back(NowMs() - start);

        // The page, from its making to its first painting.
        engine.ClearLog();
        start = NowMs();
        auto page = Open(host, context);
        page->repaint();
        shown.push_back(NowMs() - start);
        double fixed = 0;
        for (const orvsim::SimFrame& f : engine.Log())
            fixed += f.routed ? timing.postFrameWaitMs + timing.preReplyWaitMs : 0.0;
        floor.push_back(fixed);
        controls = CountControls(page.get());
        ok = answered && page->PageReady() && engine.Log().size() == 2 && engine.ProbeCount() == 0;
        page.reset();

        // The controls alone: a page made while a job runs reads nothing.
        g_bUpgradeBusy = 1;
        start = NowMs();
        page = Open(host, context);
        making.push_back(NowMs() - start);
        g_bUpgradeBusy = 0;
    }
    ConClose();
    sim.Stop();
    if (!ok) {
        std::printf("routing_page: the page did not read its two frames over the terminal\n");
        return false;
    }
    const double shownMs = Median(shown), floorMs = Median(floor);
    const double own = shownMs - floorMs;
    const bool fast = own < kMaxOwnWorkMs;
    std::printf("16 x 16 matrix page, %d controls, its Setting tab's first showing over a "
                "pseudo-terminal at %d baud, median of %d runs:\n",
                controls, kBaud, runs);
    std::printf("  shown (made, read, refreshed, painted)        %7.1f ms\n", shownMs);
    std::printf("  the protocol's floor (2 frames' fixed waits)   %7.1f ms\n", floorMs);
    std::printf("  the same two reads alone                       %7.1f ms\n", Median(reads));
    std::printf("  making the controls alone (before the reads)    %7.1f ms\n", Median(making));
    std::printf("  the page's own work beside the waits %.1f ms (limit %.0f ms): %s\n", own,
                kMaxOwnWorkMs, fast ? "PASS" : "FAIL");
    return fast;
}

struct Rig {
    explicit Rig(int ports) : engine(Chain(ports)), pipe(engine) {
        SetClock(&clock);
        GetLinkTiming() = LinkTiming{};
        ConSetTransport(0, &pipe);
        context.link.linkType = 0;
        context.link.comPort = 1;
        context.link.baudRate = 384;
        ConOpen(context.link);
        TcInitState();
        node = SelectDevice(engine, context);
    }
    ~Rig() {
        ConClose();
        ConSetTransport(0, nullptr);
        SetClock(nullptr);
    }

    orvtest::ManualClock clock;
    orvsim::SimEngine engine;
    orvtest::SimPipeTransport pipe;
    orvtest::FakePageContext context;
    std::unique_ptr<CTuningNode> node;
};

// Median time of a full refresh with the painting of the page (its CPU time into cpuMs).
double RefreshMs(Rig& rig, CMatrixPage& page, int runs, double* cpuMs = nullptr) {
    std::vector<double> t, cpu;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs(), cpuStart = CpuMs();
        page.RefreshControls(rig.node.get());
        page.grab(); // paints every control
        t.push_back(NowMs() - start);
        cpu.push_back(CpuMs() - cpuStart);
    }
    if (cpuMs)
        *cpuMs = Median(cpu);
    return Median(t);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
    SetDefaultAliases();
    g_Setting.OptionFlags = kOptionAutoApply;
    QWidget host;
    host.resize(1100, 700);
    host.show();
    QApplication::processEvents();

    bool ok = ShownAtOnce(&host, runs);

    {
        Rig rig(16);
        std::vector<double> open, click, openCpu, clickCpu;
        for (int i = 0; i < runs; ++i) {
            double start = NowMs(), cpu = CpuMs();
            auto page = Open(&host, rig.context);
            page->grab();
            open.push_back(NowMs() - start);
            openCpu.push_back(CpuMs() - cpu);
            start = NowMs();
            cpu = CpuMs();
            page->OnButtonIn(1 + i % 16);
            page->OnButtonOut(16 - i % 16);
            page->grab();
            click.push_back(NowMs() - start);
            clickCpu.push_back(CpuMs() - cpu);
            if (!page->PageReady() || page->Overlay()->Lines().empty()) {
                std::printf("routing_page: the page did not open or route\n");
                return 1;
            }
        }
        auto page = Open(&host, rig.context);
        double refreshCpu = 0;
        const double refresh = RefreshMs(rig, *page, runs, &refreshCpu);
        const double openMs = Median(open);
        const int controls = CountControls(page.get());
        std::printf("the same page with the waits taken out (in-memory pipe, manual clock), "
                    "median of %d runs, wall and CPU time:\n",
                    runs);
        std::printf("  open (make, read the device, refresh, paint)  %7.2f ms  %7.2f ms\n", openMs,
                    Median(openCpu));
        std::printf("  full refresh with painting                   %7.2f ms  %7.2f ms\n", refresh,
                    refreshCpu);
        std::printf("  route click with ids 12 and 13 and painting  %7.2f ms  %7.2f ms\n",
                    Median(click), Median(clickCpu));
        const bool fast = openMs + refresh < kMaxOpenAndRefreshMs;
        std::printf("  open + refresh %.2f ms (limit %.0f ms), %d controls: %s\n", openMs + refresh,
                    kMaxOpenAndRefreshMs, controls, fast ? "PASS" : "FAIL");
        ok = ok && fast;
    }

    std::printf("refresh against the number of controls:\n");
    double perControl4 = 0, perControl16 = 0;
    for (int ports : {2, 4, 8, 16}) {
        Rig rig(ports);
        auto page = Open(&host, rig.context);
        const int controls = CountControls(page.get());
        const double ms = RefreshMs(rig, *page, runs);
        const double per = ms * 1000.0 / controls;
        std::printf("  %2d x %-2d  %4d controls  %7.3f ms  %6.2f us per control\n", ports, ports,
                    controls, ms, per);
        if (ports == 4)
            perControl4 = per;
        if (ports == 16)
            perControl16 = per;
    }
    const double growth = perControl4 > 0 ? perControl16 / perControl4 : 0;
    const bool linear = growth <= kMaxPerControlGrowth;
    std::printf("  per-control time 16 / 4 ports: %.2f (limit %.1f): %s\n", growth,
                kMaxPerControlGrowth, linear ? "PASS" : "FAIL");
    ok = ok && linear;
    return ok ? 0 : 1;
}
