#pragma once
// The text protocol of the broadcast chain on the simulator's console, for every node of the
// chain. A line "(21.02.10)X=10*1" reaches the node at that path (a broadcast node of the chain
// file, else the device there) and is answered with a result word between line ends and a
// prompt: "Correct", "Incorrect Command" for what the node does not take, "Incorrect Parameter"
// for arguments it refuses. A node that is not there answers nothing. Each node keeps the state
// of its last commands in its blobs:
//   "text.X", "text.BS_X", "text.TEMP"  four characters for video, audio, RS-232 and buzzer:
//                                       X and BS_X '1'/'0' (start "1111"); TEMP '1' on, '0'
//                                       off, '*' none (start "****")
//   "text.V"                            the five characters of the last "V="
//   "text.tune"                         five signed step sums: EQ, gain, red, green, blue skew
// Every line is logged, and a fault switch makes the result line come late, in chunks, or not
// at all (the console's echo still comes).
#include "tests/sim/simengine.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace orvsim {

struct SimTextLine {
    std::string address; // the layer bytes as written, "21.02.10"; empty without a prefix
    std::string command; // the rest of the line, "X=10*1"
    std::string result;  // the word answered, empty when nothing was
    // Begun with ESC, as the console sends its commands; a port-mode probe leaves ">>>>" on the
    // console, which answers it as any line.
    bool escaped = false;
};

struct SimTextFaults {
    bool silent = false;     // no result line (and no closing prompt)
    uint32_t lateMs = 0;     // the result line starts this long after the line's CR
    size_t chunkSize = 0;    // the result line in chunks of this many bytes (0: one)
    uint32_t chunkGapMs = 0; // pause between those chunks
    // The late result line is not waited for by a test rig's purge: it may come after the
    // console has gone on (a device that answers a line 40 ms late while the console sends the
    // next one at once).
    bool lateUnawaited = false;
};

class SimTextProtocol {
public:
    // Serves the text protocol on engine's console until destroyed.
    explicit SimTextProtocol(SimEngine& engine);
    ~SimTextProtocol();
    SimTextProtocol(const SimTextProtocol&) = delete;
    SimTextProtocol& operator=(const SimTextProtocol&) = delete;

    void SetFaults(const SimTextFaults& faults);
    SimTextFaults Faults() const;
    // Lines received so far, oldest first (empty lines are not logged).
    std::vector<SimTextLine> Log() const;
    // The text commands among them (the lines begun with ESC), "(00.02)X=1***" each.
    std::vector<std::string> Commands() const;
    void ClearLog();

    // The node's state of key (see above), or its start value.
    static std::string State(const SimDevice& node, const std::string& key);
    // The result word for line on chain, empty when no node answers; updates the node's state.
    static std::string Answer(SimChain& chain, const std::string& line, SimTextLine* logged);

private:
    std::vector<SimChunk> OnLine(SimEngine& engine, const std::string& line, bool command);

    SimEngine& m_engine;
    mutable std::mutex m_mutex;
    SimTextFaults m_faults;
    std::vector<SimTextLine> m_log;
};

} // namespace orvsim
