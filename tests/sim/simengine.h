#pragma once
// The simulator's byte-level behaviour: port modes, frame parsing and checking, address routing
// through the chain, command dispatch, replies and scripted faults. It consumes the bytes the
// console writes and returns the bytes to send back, each chunk after a delay, so the same
// engine serves the in-memory pipe, a pseudo-terminal and a TCP socket.
#include "tests/sim/simdevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace orvsim {

struct SimChunk {
    uint32_t delayMs = 0; // after the previous chunk (the first: after the input arrived)
    std::vector<uint8_t> bytes;
    // The device is idle during the delay, as far as a test rig's settling can tell: the rig's
    // purge does not wait for this chunk (it comes after the console's own pauses).
    bool unawaited = false;
};

// One frame as the simulator received it.
struct SimFrame {
    uint8_t command = 0;         // the command number (code byte without 0x80 and 0x20)
    bool addressed = false;      // an address part was present
    std::vector<uint8_t> packet; // the address part without its check byte (L + 2 bytes)
    std::vector<uint8_t> params; // the parameters
    std::vector<uint8_t> raw;    // the whole frame, code byte to sum
    bool routed = false;         // a device of the chain took it
};

struct SimReply {
    enum Kind { None, Status, Data } kind = None;
    uint8_t status = 0x80;
    std::vector<uint8_t> data;
    static SimReply MakeStatus(uint8_t s) { return {Status, s, {}}; }
    static SimReply MakeData(std::vector<uint8_t> d) { return {Data, 0x80, std::move(d)}; }
    static SimReply Silent() { return {None, 0, {}}; }
};

struct SimFaults {
    bool silent = false; // no reply at all (frames and the probe)
    // The port-mode probe and the console answer, no frame does: a device hung behind a live
    // network converter, a chain that went quiet.
    bool framesUnanswered = false;
    uint32_t replyDelayMs = 0;  // before a reply starts
    size_t chunkSize = 0;       // split replies into chunks of this size (0: one chunk)
    uint32_t chunkGapMs = 0;    // pause between chunks
    int strayBytes = 0;         // junk bytes before the sync byte
    bool badSum = false;        // corrupt the reply's sum
    bool wrongType = false;     // reply type 3
    int lengthOverride = -1;    // write this value into the reply's length field
    bool statusForData = false; // answer status 0x80 where data is expected
    int switchesIgnored = 0;    // "@TC@" commands ignored before one takes effect
    size_t stallAfter = 0;      // a reply stops after this many bytes ...
    uint32_t stallMs = 0;       // ... for this long, then the rest follows
    int dropAfterFrames = -1;   // after this many more frames the device goes silent
    // After this many more descriptor replies the device goes silent (one that stops answering
    // in the middle of a detection).
    int silentAfterDescriptors = -1;
};

class SimEngine {
public:
    using Handler = std::function<SimReply(SimEngine&, SimDevice&, const SimFrame&)>;
    // Answers a text line (without CR) in terminal mode: the bytes that follow its echo, as
    // chunks. command: the line was begun with ESC (a text command; what a port-mode probe
    // leaves on the console is not). Called with the engine's lock held: it may use Chain(), not
    // the locking members.
    using TextHandler =
        std::function<std::vector<SimChunk>(SimEngine&, const std::string& line, bool command)>;

    explicit SimEngine(SimChain chain = SimChain::Default());

    std::vector<SimChunk> Feed(const uint8_t* data, size_t n);

    // Port mode of the device on the link.
    bool InTuningMode() const;
    void SetTuningMode(bool on);
    // A new connection to the device's service port, with nothing typed on it yet. A module of
    // its own starts it on the device's console (terminal mode); a bridge in front of the
    // device's serial port (keepMode) leaves the port in the mode the connection before left.
    void NewConnection(bool keepMode = false);

    void SetFaults(const SimFaults& faults);
    SimFaults Faults() const;
    // A fault that strikes in the middle of a job: the next `frames` exchanges (frames, and
    // text commands, the lines begun with ESC, when a text handler serves them) are answered as
    // now, then faults hold for `lasting` exchanges (-1: from then on) and onStart runs (on the
    // serving thread with the engine's lock held: it must not call the engine).
    void ScheduleFaults(int frames, const SimFaults& faults, std::function<void()> onStart = {},
                        int lasting = -1);

    void SetHandler(uint8_t command, Handler handler);
    void SetTextHandler(TextHandler handler);

    // Frames received so far (routed or not), oldest first.
    std::vector<SimFrame> Log() const;
    // How many of them carried command.
    int FrameCount(uint8_t command) const;
    void ClearLog();
    // Counts of port-mode events.
    int ProbeCount() const;
    int ToTuningCount() const;
    int ToTerminalCount() const;

    // The chain without the lock: only while no server runs the engine.
    SimChain& Chain() { return m_chain; }
    std::mutex& Mutex() { return m_mutex; }

    // The chain under the engine's lock, held while the returned object lives (a statement):
    // tests read and change device state through it while a server thread runs the engine.
    class LockedChainRef {
    public:
        LockedChainRef(std::mutex& mutex, SimChain& chain) : m_lock(mutex), m_chain(chain) {}
        SimChain* operator->() { return &m_chain; }
        SimChain& operator*() { return m_chain; }

    private:
        std::unique_lock<std::mutex> m_lock;
        SimChain& m_chain;
    };
    LockedChainRef LockedChain() { return LockedChainRef(m_mutex, m_chain); }

private:
    void FeedTuning(std::vector<SimChunk>& out);
    void FeedTerminal(std::vector<SimChunk>& out);
    void TickSchedule();
    void HandleFrame(const std::vector<uint8_t>& frame, std::vector<SimChunk>& out);
    SimDevice* Route(const std::vector<uint8_t>& packet);
    void EmitReply(const SimReply& reply, bool dataExpected, std::vector<SimChunk>& out);
    void Emit(std::vector<uint8_t> bytes, std::vector<SimChunk>& out);

    mutable std::mutex m_mutex;
    SimChain m_chain;
    SimFaults m_faults;
    int m_faultsIn = -1; // frames before the scheduled faults hold (-1: none scheduled)
    int m_faultsLasting = -1;
    int m_faultsLeft = 0; // frames the scheduled faults still hold (0: for good)
    SimFaults m_scheduled, m_unscheduled;
    std::function<void()> m_onScheduled;
    bool m_tuning = false;
    int m_switchesIgnored = 0;
    std::vector<uint8_t> m_in;
    std::string m_line;
    bool m_bCommandLine = false; // the line was begun with ESC
    std::map<uint8_t, Handler> m_handlers;
    TextHandler m_textHandler;
    std::vector<SimFrame> m_log;
    int m_probes = 0, m_toTuning = 0, m_toTerminal = 0;
};

// Commands whose reply is data (for the statusForData fault and for unknown-command replies).
bool SimCommandExpectsData(uint8_t command);

} // namespace orvsim
