// console_idle: the CPU the console's main window uses while nobody touches it, against a bare Qt
// main window of the same size on the same platform over the same time. Nothing in the console
// polls (its commands' states follow the changes they depend on), so its idle CPU must stay
// within 0.1 % of a core.
//   console_idle [seconds (default 20)]
// Run it on the display the console is used on (under Xvfb, say); QT_QPA_PLATFORM chooses it.
#include "bench/benchsim.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "platform/qt/qtplatform.h"
#include "settings/core/configfolder.h"
#include "settings/core/settingsrecord.h"
#include "shell/mainfrm.h"
#include "tests/support/fakeprompts.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using namespace orv;
using orvbench::NowMs;
using orvbench::ProcessCpuMs;

namespace {

constexpr double kMaxConsoleIdlePercent = 0.1;

// Runs the event loop for ms milliseconds.
void RunFor(int ms) {
    QTimer::singleShot(ms, qApp, &QCoreApplication::quit);
    QApplication::exec();
}

// The share of a core the process used while window sat shown and untouched for seconds (after a
// second for it to settle).
double IdlePercent(QWidget& window, int seconds) {
    window.resize(1000, 700);
    window.show();
    RunFor(1000);
    const double cpu = ProcessCpuMs(), wall = NowMs();
    RunFor(seconds * 1000);
    const double usedCpu = ProcessCpuMs() - cpu, usedWall = NowMs() - wall;
    return usedWall > 0 ? 100.0 * usedCpu / usedWall : 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: console_idle [seconds]\n");
        return 2;
    }
    // A working folder of its own: no topology file, no settings of the user's.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orv-console-idle-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    g_szCurrentDirectory = folder.string();

    QtUiDispatcher dispatcher;
    SetUiDispatcher(&dispatcher);
    orvtest::FakePrompts prompts; // the missing topology file's box is answered at once
    SetPrompts(&prompts);
    g_Setting = SettingRecord();
    TcInitState();

    double bare = 0;
    {
        QMainWindow window;
        bare = IdlePercent(window, seconds);
    }
    double console = 0;
    {
        CMainFrame frame(nullptr);
        console = IdlePercent(frame, seconds);
    }
    ConClose();
    SetLinkHooks({});
    SetPrompts(nullptr);
    SetUiDispatcher(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);

    const bool ok = console <= kMaxConsoleIdlePercent;
    std::printf("platform %s, %d s each\n", QApplication::platformName().toUtf8().constData(),
                seconds);
    std::printf("%-22s %8.3f %% of a core\n", "bare Qt window idle", bare);
    std::printf("%-22s %8.3f %% of a core  (limit %.1f %%)  %s\n", "console idle", console,
                kMaxConsoleIdlePercent, ok ? "ok" : "OVER LIMIT");
    return ok ? 0 : 1;
}
