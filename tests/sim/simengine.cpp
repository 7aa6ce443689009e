/*
 * Turns the bytes a console writes into the timed chunks a device sends back. Feed buffers input
 * and hands it to the parser of the current port mode: one collects echoed text lines, the other
 * cuts out binary frames, which are checked, routed through the chain, passed to the handler of
 * their command and answered. Echoes and frame replies leave through Emit, which applies the
 * delay, chunking, stall and silence faults. Handlers run while Feed holds the engine's
 * non-recursive mutex, so calling a locking member such as Log or SetFaults from one would
 * deadlock.
 */
#include "tests/sim/simengine.h"

#include "tests/sim/simclock.h"
#include "tests/sim/simcommands.h"
#include "tests/sim/simprogram.h"

#include <algorithm>
#include <utility>

namespace orvsim {

namespace {
constexpr uint8_t kSync = '>';

uint16_t Sum16(const uint8_t* p, size_t n) {
    uint16_t s = 0;
    for (size_t i = 0; i < n; ++i)
        s = static_cast<uint16_t>(s + p[i]);
    return s;
}

bool StartsWith(const std::vector<uint8_t>& v, const char* text, size_t n) {
    return v.size() >= n && std::equal(text, text + n, v.begin());
}
} // namespace

// The result matters only under the statusForData fault: a data reply to a listed command then
// becomes status 0x80, while one to an unlisted command still goes out as data.
bool SimCommandExpectsData(uint8_t command) {
    switch (command) {
    case 0x03:
    case 0x04:
    case 0x06:
    case 0x09:
    case 0x12:
    case 0x14:
    case 0x18:
    case 0x1D:
    case 0x1E:
    case 0x1F:
        return true;
    default:
        return false;
    }
}

SimEngine::SimEngine(SimChain chain) : m_chain(std::move(chain)) {
    // There is one handler per command number and SetHandler overwrites, so a later registration
    // for the same number replaces the earlier one.
    SetHandler(0x00,
               [](SimEngine&, SimDevice&, const SimFrame&) { return SimReply::MakeStatus(0x80); });
    SetHandler(0x03, [](SimEngine&, SimDevice& d, const SimFrame&) {
        return SimReply::MakeData(std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
    });
    RegisterDeviceCommands(*this);
    RegisterClockCommands(*this);
    RegisterProgramCommands(*this);
}

bool SimEngine::InTuningMode() const {
    std::lock_guard lock(m_mutex);
    return m_tuning;
}

void SimEngine::SetTuningMode(bool on) {
    std::lock_guard lock(m_mutex);
    m_tuning = on;
}

void SimEngine::NewConnection(bool keepMode) {
    std::lock_guard lock(m_mutex);
    if (!keepMode)
        m_tuning = false;
    // A half-typed line or half-received frame would otherwise be joined to the first bytes of the
    // new connection. Faults, log and counters are kept.
    m_in.clear();
    m_line.clear();
    m_bCommandLine = false;
}

void SimEngine::SetFaults(const SimFaults& faults) {
    std::lock_guard lock(m_mutex);
    m_faults = faults;
    // This is the running countdown; m_faults keeps the configured number, so Faults() returns
    // what was set. A pending schedule is not cancelled.
    m_switchesIgnored = faults.switchesIgnored;
}

void SimEngine::ScheduleFaults(int frames, const SimFaults& faults, std::function<void()> onStart,
                               int lasting) {
    std::lock_guard lock(m_mutex);
    // A new schedule replaces a pending one. With frames 0 the faults strike the very next
    // exchange; with 2, two exchanges pass first.
    m_faultsIn = frames;
    m_faultsLasting = lasting;
    m_scheduled = faults;
    m_onScheduled = std::move(onStart);
}

SimFaults SimEngine::Faults() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

void SimEngine::SetHandler(uint8_t command, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[command] = std::move(handler);
}

void SimEngine::SetTextHandler(TextHandler handler) {
    std::lock_guard lock(m_mutex);
    m_textHandler = std::move(handler);
}

std::vector<SimFrame> SimEngine::Log() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

int SimEngine::FrameCount(uint8_t command) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const SimFrame& f : m_log)
        n += f.command == command;
    return n;
}

void SimEngine::ClearLog() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
    // The port-mode counters restart with the log; faults and their countdowns do not.
    m_probes = m_toTuning = m_toTerminal = 0;
}

int SimEngine::ProbeCount() const {
    std::lock_guard lock(m_mutex);
    return m_probes;
}
int SimEngine::ToTuningCount() const {
    std::lock_guard lock(m_mutex);
    return m_toTuning;
}
int SimEngine::ToTerminalCount() const {
    std::lock_guard lock(m_mutex);
    return m_toTerminal;
}

std::vector<SimChunk> SimEngine::Feed(const uint8_t* data, size_t n) {
    std::lock_guard lock(m_mutex);
    m_in.insert(m_in.end(), data, data + n);
    std::vector<SimChunk> out;
    // A mode switch in the middle of the input hands the rest to the other mode.
    while (!m_in.empty()) {
        bool wasTuning = m_tuning;
        if (m_tuning)
            FeedTuning(out);
        else
            FeedTerminal(out);
        // With the mode unchanged, whatever is left is an incomplete frame. It stays in m_in for
        // the next call; trying again now would loop forever.
        if (wasTuning == m_tuning)
            break; // waiting for more bytes
    }
    return out;
}

void SimEngine::Emit(std::vector<uint8_t> bytes, std::vector<SimChunk>& out) {
    if (m_faults.silent || bytes.empty())
        return;
    size_t chunk = m_faults.chunkSize ? m_faults.chunkSize : bytes.size();
    // A stall takes precedence over chunkSize. With 10 bytes and stallAfter 4, bytes 0 to 3 go
    // after replyDelayMs and bytes 4 to 9 after stallMs. A stall at or beyond the end has no
    // effect.
    if (m_faults.stallAfter > 0 && m_faults.stallAfter < bytes.size())
        chunk = m_faults.stallAfter; // the rest is one chunk after the stall
    for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
        SimChunk c;
        c.delayMs = pos == 0 ? m_faults.replyDelayMs : m_faults.chunkGapMs;
        if (pos > 0 && m_faults.stallAfter > 0 && m_faults.stallAfter < bytes.size()) {
            c.delayMs = m_faults.stallMs;
            chunk = bytes.size() - pos;
        }
        c.bytes.assign(bytes.begin() + static_cast<long>(pos),
                       bytes.begin() + static_cast<long>(std::min(bytes.size(), pos + chunk)));
        out.push_back(std::move(c));
    }
}

void SimEngine::FeedTerminal(std::vector<SimChunk>& out) {
    while (!m_in.empty() && !m_tuning) {
        uint8_t b = m_in.front();
        m_in.erase(m_in.begin());
        if (b == 0x1B) { // escape: a fresh prompt for a text command
            m_line.clear();
            m_bCommandLine = true;
            Emit({'\r', '\n', '>'}, out);
            continue;
        }
        if (b != '\r') {
            m_line.push_back(static_cast<char>(b));
            Emit({b}, out); // the console echoes what it is typed
            continue;
        }
        std::string line;
        line.swap(m_line);
        // A line begun with ESC is a text command; what a probe leaves on the console is not.
        const bool command = std::exchange(m_bCommandLine, false);
        // Nothing but the echo answers this line, so an ignored switch looks the same on the wire
        // as one that took effect.
        if (line == "@TC@") {
            if (m_switchesIgnored > 0) {
                --m_switchesIgnored;
            } else {
                ++m_toTuning;
                m_tuning = true;
            }
            continue;
        }
        if (m_textHandler) {
            if (command)
                TickSchedule(); // a text command is an exchange too
            // These chunks bring their own delays and bypass Emit, so chunking, stall and delay
            // faults do not touch them; only silence does.
            for (SimChunk& chunk : m_textHandler(*this, line, command))
                if (!m_faults.silent && !chunk.bytes.empty())
                    out.push_back(std::move(chunk));
            continue;
        }
        std::string reply = "\r\nIncorrect Command\r\n>";
        Emit(std::vector<uint8_t>(reply.begin(), reply.end()), out);
    }
}

void SimEngine::FeedTuning(std::vector<SimChunk>& out) {
    // Malformed input costs only its leading byte, and scanning resumes at the next, so a good
    // frame or mode command behind junk is still found. For >>#TM the first > is dropped and the
    // remaining >#TM matches.
    while (!m_in.empty() && m_tuning) {
        if (m_in[0] != kSync) {
            m_in.erase(m_in.begin());
            continue;
        }
        if (m_in.size() < 2)
            return;
        if (m_in[1] == '>' || m_in[1] == '#') {
            if (m_in.size() < 4)
                return;
            if (StartsWith(m_in, ">>>>", 4)) {
                ++m_probes;
                m_in.erase(m_in.begin(), m_in.begin() + 4);
                Emit({'<', '<', '<'}, out);
                continue;
            }
            if (StartsWith(m_in, ">#TM", 4)) {
                ++m_toTerminal;
                m_in.erase(m_in.begin(), m_in.begin() + 4);
                m_tuning = false;
                return;
            }
            m_in.erase(m_in.begin());
            continue;
        }
        if (!(m_in[1] & 0x80)) {
            m_in.erase(m_in.begin());
            continue;
        }
        if (m_in.size() < 4)
            return;
        // The little-endian length counts from the code byte to the sum, without the sync byte.
        // The least is 5: code, two length bytes, two sum bytes; such a frame takes 6 bytes of the
        // buffer.
        size_t length = static_cast<size_t>(m_in[2] | (m_in[3] << 8));
        if (length < 5 || length > 255) {
            m_in.erase(m_in.begin());
            continue;
        }
        if (m_in.size() < 1 + length)
            return;
        std::vector<uint8_t> frame(m_in.begin() + 1, m_in.begin() + 1 + static_cast<long>(length));
        m_in.erase(m_in.begin(), m_in.begin() + 1 + static_cast<long>(length));
        HandleFrame(frame, out);
    }
}

// Relies on HandleFrame having checked that the packet holds the layer count, a zero byte and that
// many path bytes.
SimDevice* SimEngine::Route(const std::vector<uint8_t>& packet) {
    uint8_t layers = packet[0];
    SimPath path(packet.begin() + 2, packet.begin() + 2 + layers);
    // The device of every layer on the way must be there to pass the frame on.
    for (size_t n = 1; n <= path.size(); ++n) {
        SimPath prefix(path.begin(), path.begin() + static_cast<long>(n));
        // Each expansion hop of the layer needs its device too.
        for (uint8_t hop = 0; hop <= (prefix.back() >> 4); ++hop) {
            // The low nibble stays while the high nibble counts the hops: a path byte 0x12 needs
            // devices at 0x02 and at 0x12.
            SimPath step = prefix;
            step.back() = static_cast<uint8_t>((prefix.back() & 0x0F) | (hop << 4));
            if (!m_chain.Find(step))
                return nullptr;
        }
    }
    return m_chain.Find(path);
}

void SimEngine::TickSchedule() {
    // Runs before the exchange is answered. A count of 2 lets two calls pass, strikes on the third
    // and ends at -1, where the first test fails without decrementing further.
    if (m_faultsIn >= 0 && m_faultsIn-- == 0) {
        m_unscheduled = m_faults;
        m_faults = m_scheduled;
        m_switchesIgnored = m_faults.switchesIgnored;
        // The striking exchange counts as the first: with lasting 2, this one and the next are
        // faulty, and the call after that restores the old faults before its answer. Zero means no
        // end.
        m_faultsLeft = m_faultsLasting > 0 ? m_faultsLasting : 0;
        if (auto start = std::exchange(m_onScheduled, nullptr))
            start();
    } else if (m_faultsLeft > 0 && --m_faultsLeft == 0) {
        m_faults = m_unscheduled; // the device is itself again
    }
}

void SimEngine::HandleFrame(const std::vector<uint8_t>& frame, std::vector<SimChunk>& out) {
    TickSchedule();
    SimFrame f;
    f.raw = frame;
    // The mask strips the 0x80 marker and the 0x20 address flag: code 0xA3 is command 0x03 with an
    // address.
    f.command = static_cast<uint8_t>(frame[0] & 0x5F);
    f.addressed = (frame[0] & 0x20) != 0;
    size_t n = frame.size();
    bool sumOk =
        Sum16(frame.data(), n - 2) == static_cast<uint16_t>(frame[n - 2] | (frame[n - 1] << 8));
    size_t pos = 3;
    bool addressOk = true;
    if (f.addressed) {
        size_t layers = frame[3];
        // Count, zero byte, path and check byte must all fit before the sum. With one layer the
        // check byte is at index 6, so n must be at least 9.
        if (layers < 1 || layers > 7 || 3 + layers + 3 > n - 2) {
            addressOk = false;
        } else {
            f.packet.assign(frame.begin() + 3, frame.begin() + 3 + static_cast<long>(layers) + 2);
            uint8_t check = frame[3 + layers + 2];
            uint8_t sum = 0;
            for (uint8_t b : f.packet)
                sum = static_cast<uint8_t>(sum + b);
            // The check byte brings the 8-bit sum of the address part to zero: 01 00 12 needs ED.
            addressOk = static_cast<uint8_t>(sum + check) == 0 && f.packet[1] == 0;
            pos = 3 + layers + 3;
        }
    }
    if (addressOk && pos <= n - 2)
        f.params.assign(frame.begin() + static_cast<long>(pos), frame.end() - 2);
    // The link drops after a set number of frames (a cable pulled in the middle of a job).
    const bool dropped = m_faults.dropAfterFrames == 0;
    // A count of 2 lets two frames through, damaged ones included, and drops the third. The
    // silence set here then also mutes the probe and the echo.
    if (dropped)
        m_faults.silent = true;
    else if (m_faults.dropAfterFrames > 0)
        --m_faults.dropAfterFrames;
    SimDevice* device = nullptr;
    if (sumOk && addressOk)
        device = f.addressed ? Route(f.packet) : m_chain.Root();
    f.routed = device != nullptr;
    // Logged ahead of the exit below, so damaged and dropped frames appear too; routed means that
    // a device was found, not that it answered.
    m_log.push_back(SimRedactedForLog(f));
    if (!device || dropped || m_faults.framesUnanswered)
        return; // a damaged frame, an absent device or a dropped link: nobody answers

    // The device's own state goes before the handlers. Under the silent fault a handler still
    // runs, and only its reply is lost in Emit.
    SimReply reply;
    if (device->basicMode) {
        reply = SimReply::MakeStatus(0x8C);
    } else if (device->onlyStatus) {
        reply = SimReply::MakeStatus(device->onlyStatus);
    } else {
        auto it = m_handlers.find(f.command);
        reply = it != m_handlers.end() ? it->second(*this, *device, f) : SimReply::MakeStatus(0x87);
    }
    EmitReply(reply, SimCommandExpectsData(f.command), out);
    // Counted after the reply was emitted: with a value of 2 the second descriptor still goes out
    // and silence begins after it.
    if (f.command == 0x03 && reply.kind == SimReply::Data && m_faults.silentAfterDescriptors > 0 &&
        --m_faults.silentAfterDescriptors == 0)
        m_faults.silent = true;
}

void SimEngine::EmitReply(const SimReply& reply, bool dataExpected, std::vector<SimChunk>& out) {
    if (reply.kind == SimReply::None)
        return;
    std::vector<uint8_t> body;
    if (reply.kind == SimReply::Data && !(dataExpected && m_faults.statusForData)) {
        body.push_back(2);
        body.push_back(0);
        body.push_back(0);
        body.insert(body.end(), reply.data.begin(), reply.data.end());
    } else {
        // The two zeros are the length, filled in below. Status 0x80 goes out as 3E 01 06 00 80 87
        // 00, where 6 counts type to sum.
        body = {1, 0, 0, reply.kind == SimReply::Data ? uint8_t{0x80} : reply.status};
    }
    // Type and length are falsified before the sum is taken, so the sum still matches and the
    // console meets just the chosen fault; badSum spoils the sum separately.
    if (m_faults.wrongType)
        body[0] = 3;
    size_t length = body.size() + 2;
    uint16_t lengthField = m_faults.lengthOverride >= 0
                               ? static_cast<uint16_t>(m_faults.lengthOverride)
                               : static_cast<uint16_t>(length);
    body[1] = static_cast<uint8_t>(lengthField & 0xFF);
    body[2] = static_cast<uint8_t>(lengthField >> 8);
    uint16_t sum = Sum16(body.data(), body.size());
    if (m_faults.badSum)
        sum = static_cast<uint16_t>(sum + 1);
    body.push_back(static_cast<uint8_t>(sum & 0xFF));
    body.push_back(static_cast<uint8_t>(sum >> 8));

    std::vector<uint8_t> wire(static_cast<size_t>(std::max(0, m_faults.strayBytes)), uint8_t{0x55});
    wire.push_back(kSync);
    wire.insert(wire.end(), body.begin(), body.end());
    Emit(std::move(wire), out);
}

} // namespace orvsim
