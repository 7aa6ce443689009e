// orvanta-devsim: the device simulator on a pseudo-terminal and a TCP listener, for running the
// console against it by hand (./run.sh --demo) and for the benchmark.
#include "tests/sim/simengine.h"
#include "tests/sim/simpty.h"
#include "tests/sim/simtcp.h"
#include "tests/sim/simtext.h"
#include "tests/sim/simtextlog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A signal handler may portably do little more than write an object of this type, so OnSignal only
// raises the flag and the wait loop at the end of main does the stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: orvanta-devsim [options]\n"
                 "  --chain FILE       devices of the chain (default: one matrix)\n"
                 "  --pty-link PATH    make PATH a symbolic link to the pseudo-terminal\n"
                 "  --no-pty           serve no pseudo-terminal\n"
                 "  --tcp PORT         listen on 127.0.0.1:PORT (0 picks a free port)\n"
                 "  --port-file FILE   write the TCP port chosen into FILE\n"
                 "  --baud N           pace the bytes at N baud (default: no pacing)\n"
                 "  --drop-after N     drop each TCP connection after N frames\n"
                 "  --no-reconnect     after such a drop, refuse every further connection\n"
                 "  --keep-mode        a new TCP connection finds the port in the mode the\n"
                 "                     last one left (a bridge to the device's serial port)\n"
                 "  --text-late MS     answer every text line MS milliseconds late\n"
                 "  --silent-after N   fall silent after N descriptor replies (a device that\n"
                 "                     stops answering in the middle of a detection)\n");
}

// Takes the whole of text as one decimal number from low to high, both included. Empty text fails
// because end stays at text, "12x" fails because end stops at the x. *value is written even when
// the result is false, so callers use it only after true.
bool ParseInt(const char* text, long low, long high, long* value) {
    char* end = nullptr;
    // strtol reports a number too large for long only through errno and never clears it on
    // success, so an old error would otherwise fail a good number.
    errno = 0;
    *value = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0' && end != text && *value >= low && *value <= high;
}

} // namespace

int main(int argc, char** argv) {
    std::string chainFile, ptyLink, portFile;
    bool withPty = true, withTcp = false;
    orvsim::SimTcpOptions tcp;
    int silentAfter = -1;
    long textLateMs = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference and moves it onto the value, so the loop does not read the value
        // as an option too. The value is taken as it stands: in "--tcp --no-pty" ParseInt gets
        // "--no-pty" and refuses it. With nothing left on the line the program exits with status
        // 2, as for other usage errors.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orvanta-devsim: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        long n = 0;
        if (arg == "--chain") {
            chainFile = next();
        } else if (arg == "--pty-link") {
            ptyLink = next();
        } else if (arg == "--no-pty") {
            withPty = false;
        } else if (arg == "--tcp") {
            // The comma operator prints the usage text and then yields 2 as the exit status. The
            // numeric options below use the same form.
            if (!ParseInt(next(), 0, 65535, &n))
                return Usage(), 2;
            tcp.port = static_cast<uint16_t>(n);
            withTcp = true;
        } else if (arg == "--port-file") {
            portFile = next();
        } else if (arg == "--baud") {
            if (!ParseInt(next(), 0, 4000000, &n))
                return Usage(), 2;
            tcp.baud = static_cast<int>(n);
        } else if (arg == "--drop-after") {
            if (!ParseInt(next(), 0, 1000000, &n))
                return Usage(), 2;
            tcp.dropAfter = static_cast<int>(n);
        } else if (arg == "--no-reconnect") {
            tcp.noReconnect = true;
        } else if (arg == "--keep-mode") {
            tcp.keepMode = true;
        } else if (arg == "--text-late") {
            if (!ParseInt(next(), 0, 60000, &textLateMs))
                return Usage(), 2;
        } else if (arg == "--silent-after") {
            // The lowest value is 1, so the initial -1 cannot be given by the user and means that
            // the fault is not wanted.
            if (!ParseInt(next(), 1, 1000000, &n))
                return Usage(), 2;
            silentAfter = static_cast<int>(n);
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "orvanta-devsim: unknown option %s\n", arg.c_str());
            Usage();
            return 2;
        }
    }

    orvsim::SimChain chain = orvsim::SimChain::Default();
    if (!chainFile.empty()) {
        orvsim::SimChain loaded;
        std::string error;
        if (!loaded.LoadFile(chainFile, &error)) {
            std::fprintf(stderr, "orvanta-devsim: %s: %s\n", chainFile.c_str(), error.c_str());
            return 1;
        }
        chain = std::move(loaded);
    }
    // One engine per transport: each is its own device on the link, as two cables would be.
    orvsim::SimEngine ptyEngine(chain);
    orvsim::SimEngine tcpEngine(chain);
    if (silentAfter > 0) {
        orvsim::SimFaults faults;
        faults.silentAfterDescriptors = silentAfter;
        ptyEngine.SetFaults(faults);
        tcpEngine.SetFaults(faults);
    }
    // Both consoles answer the text commands of a hand-built broadcast chain.
    orvsim::SimTextProtocol ptyText(ptyEngine);
    // Both text protocols are built on an engine and declared after it, so they are destroyed
    // before it. Keep this order, and likewise for the printers and servers further down.
    orvsim::SimTextProtocol tcpText(tcpEngine);
    if (textLateMs > 0) {
        orvsim::SimTextFaults late;
        late.lateMs = static_cast<uint32_t>(textLateMs);
        ptyText.SetFaults(late);
        tcpText.SetFaults(late);
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Blocked until the wait below (the server threads inherit the mask): a signal that came
    // between a test of g_stop and pause() would otherwise leave the wait hanging.
    sigset_t stopSignals, unblocked;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Besides blocking the two signals, this saves the mask from before in unblocked, which
    // sigsuspend puts in place while it waits. It has to come before the first object that starts
    // a thread.
    sigprocmask(SIG_BLOCK, &stopSignals, &unblocked);
    // Every text line goes to the log as it comes (the printers' threads keep the mask).
    orvsim::SimTextLogPrinter ptyLines(ptyText, stdout, "pty");
    orvsim::SimTextLogPrinter tcpLines(tcpText, stdout, "tcp");

    // The one --baud value paces both transports. Both servers are built whatever the options say,
    // but Start is called only on those asked for.
    orvsim::SimPtyServer pty(ptyEngine, tcp.baud);
    orvsim::SimTcpServer server(tcpEngine, tcp);
    std::string error;
    if (withPty) {
        if (!pty.Start(&error)) {
            std::fprintf(stderr, "orvanta-devsim: pseudo-terminal: %s\n", error.c_str());
            return 1;
        }
        pty.ReleaseSlave(); // the console runs in another process
        std::printf("pty %s\n", pty.SlavePath().c_str());
        if (!ptyLink.empty()) {
            // symlink fails when the path exists, for instance as a link left by a run that was
            // killed. The result of unlink is ignored because a path that is not there is the
            // usual case, and one that could not be removed makes symlink fail just below.
            unlink(ptyLink.c_str());
            if (symlink(pty.SlavePath().c_str(), ptyLink.c_str()) != 0) {
                std::fprintf(stderr, "orvanta-devsim: cannot link %s: %s\n", ptyLink.c_str(),
                             std::strerror(errno));
                return 1;
            }
        }
    }
    if (withTcp) {
        if (!server.Start(&error)) {
            std::fprintf(stderr, "orvanta-devsim: TCP: %s\n", error.c_str());
            return 1;
        }
        // Prints the port the server reports rather than tcp.port, which is still 0 when the
        // system was left to pick one.
        std::printf("tcp 127.0.0.1 %u\n", server.Port());
        if (!portFile.empty()) {
            // Written only after Start has succeeded, so a script that waits for the file can
            // connect with the number it finds there.
            std::ofstream out(portFile);
            out << server.Port() << "\n";
            if (!out) {
                std::fprintf(stderr, "orvanta-devsim: cannot write %s\n", portFile.c_str());
                return 1;
            }
        }
    }
    // Output to a pipe or a file is buffered in full, and the process now waits for a signal.
    // Without the flush a script reading the pty and tcp lines would not see them yet.
    std::fflush(stdout);

    // sigsuspend changes the mask and sleeps in one step, then restores the blocking mask before
    // it returns. So g_stop is always tested with both signals blocked, and one that arrives
    // during the test stays pending and ends the next wait at once. The loop is needed because
    // other handled signals also end the wait.
    while (!g_stop)
        sigsuspend(&unblocked);

    server.Stop();
    pty.Stop();
    // The pseudo-terminal goes away with this process, so the link would point at nothing.
    if (!ptyLink.empty())
        unlink(ptyLink.c_str());
    return 0;
}
