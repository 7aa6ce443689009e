// routing_page: the matrix page of a 16 x 16 matrix against the simulator on the in-memory pipe
// and a manual clock, so the link's waits cost nothing and only the console's own work counts.
// Prints the time to make and initialise the page (its device reads included), a full refresh
// with the repaint, and a routing click with its sends; then a refresh for 2, 4, 8 and 16 ports
// a side against the number of controls, which must not grow faster than they do.
//   routing_page [runs (default 20)]
#include "link/conlink.h"
#include "link/tcframe.h"
#include "pages/matrixpage.h"
#include "pages/routingoverlay.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "session/devicesession.h"
#include "settings/core/aliasfile.h"
#include "settings/core/settingsrecord.h"
#include "tests/routing/pagecontextfake.h"
#include "tests/sim/simcommands.h"
#include "tests/sim/simengine.h"
#include "tests/support/manualclock.h"
#include "tests/support/simpipe.h"
#include "topology/core/node.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace orv;

namespace {

constexpr double kMaxOpenAndRefreshMs = 100.0;
// A refresh's time per control at 16 ports may exceed the one at 4 ports by this factor.
constexpr double kMaxPerControlGrowth = 2.0;

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
        orvsim::SimDevice& d = *engine.Chain().Root();
        node = Create();
        DecodeNodeDescriptor(d.descriptor.data(), d.descriptor.size(), &node->m_NodeDescX);
        node->m_bAddressPacket[0] = 1;
        context.node = node.get();
        context.session.SetFormat(
            ChooseAvSettingFormat(node->m_NodeDescX.Prod_Type, node->m_NodeDescX.Product_Code));
        context.session.UnpackTrailer(orvsim::SimTrailer(d).data());
    }
    ~Rig() {
        ConClose();
        ConSetTransport(0, nullptr);
        SetClock(nullptr);
    }
    static orvsim::SimChain Chain(int ports) {
        orvsim::SimChain chain;
        std::string error;
        const std::string line = "device 00 type=7 code=MX" + std::to_string(ports) +
                                 " sources=" + std::to_string(ports) +
                                 " sinks=" + std::to_string(ports) +
                                 " features=0x04F4 portfeatures=0x01DC byte46=0x11 presets=16\n";
        if (!chain.Parse(line, &error))
            std::fprintf(stderr, "routing_page: %s\n", error.c_str());
        return chain;
    }
    // Makes and initialises the page as its first showing does.
    std::unique_ptr<CMatrixPage> Open(QWidget* host) {
        auto page = std::make_unique<CMatrixPage>(host, &context);
        page->setGeometry(0, 0, 1076, 620);
        page->show();
        page->OnInitDialog();
        return page;
    }

    orvtest::ManualClock clock;
    orvsim::SimEngine engine;
    orvtest::SimPipeTransport pipe;
    orvtest::FakePageContext context;
    std::unique_ptr<CTuningNode> node;
};

// Median time of a full refresh with the painting of the page.
double RefreshMs(Rig& rig, CMatrixPage& page, int runs) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        page.RefreshControls(rig.node.get());
        page.grab(); // paints every control
        t.push_back(NowMs() - start);
    }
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

    bool ok = true;
    {
        Rig rig(16);
        std::vector<double> open, click;
        for (int i = 0; i < runs; ++i) {
            const double start = NowMs();
            auto page = rig.Open(&host);
            page->grab();
            open.push_back(NowMs() - start);
            const double clickStart = NowMs();
            page->OnButtonIn(1 + i % 16);
            page->OnButtonOut(16 - i % 16);
            page->grab();
            click.push_back(NowMs() - clickStart);
            if (!page->PageReady() || page->Overlay()->Lines().empty()) {
                std::printf("routing_page: the page did not open or route\n");
                return 1;
            }
        }
        auto page = rig.Open(&host);
        const double refresh = RefreshMs(rig, *page, runs);
        const double openMs = Median(open);
        const int controls = static_cast<int>(page->findChildren<QWidget*>().size());
        std::printf("16 x 16 matrix page, %d controls, median of %d runs:\n", controls, runs);
        std::printf("  open (make, read the device, refresh, paint)  %7.2f ms\n", openMs);
        std::printf("  full refresh with painting                   %7.2f ms\n", refresh);
        std::printf("  route click with ids 12 and 13 and painting  %7.2f ms\n", Median(click));
        const bool fast = openMs + refresh < kMaxOpenAndRefreshMs;
        std::printf("  open + refresh %.2f ms (limit %.0f ms): %s\n", openMs + refresh,
                    kMaxOpenAndRefreshMs, fast ? "PASS" : "FAIL");
        ok = ok && fast;
    }

    std::printf("refresh against the number of controls:\n");
    double perControl4 = 0, perControl16 = 0;
    for (int ports : {2, 4, 8, 16}) {
        Rig rig(ports);
        auto page = rig.Open(&host);
        const int controls = static_cast<int>(page->findChildren<QWidget*>().size());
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
