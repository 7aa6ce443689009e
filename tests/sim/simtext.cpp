/*
 * Answers the console's text lines on behalf of a simulated chain. The constructor hooks OnLine
 * into the engine; each line that is not empty goes to Answer, which reads the address prefix,
 * walks the chain to the node and executes the command on it, changing the node's blobs. OnLine
 * then logs the outcome and cuts the reply into timed chunks as the faults ask. The mutex guards
 * the faults and the log only; node state belongs to the chain the engine passes in.
 */
#include "tests/sim/simtext.h"

#include "tests/sim/simcommands.h"

#include <algorithm>
#include <cctype>

namespace orvsim {

namespace {

constexpr const char* kWordCorrect = "Correct";
constexpr const char* kWordCommand = "Incorrect Command";
constexpr const char* kWordParameter = "Incorrect Parameter";

// The node kinds of a broadcast chain: transmitters, extenders, receivers and repeaters.
bool TakesTextCommands(const SimDevice& node) {
    const uint8_t t = node.ProdType();
    return t == 1 || t == 3 || t == 8 || t == 14;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "(21.02.10)" at the start of line: the path and the position after it. A line without a
// prefix is for the device on the link. False for a prefix that cannot be read.
bool ParsePrefix(const std::string& line, SimPath* path, std::string* address, size_t* rest) {
    if (line.empty() || line[0] != '(') {
        *path = {0x00};
        address->clear();
        *rest = 0;
        return true;
    }
    const size_t close = line.find(')');
    if (close == std::string::npos)
        return false;
    *address = line.substr(1, close - 1);
    path->clear();
    // A layer is two hex digits and a dot, hence the step of three: "21.02.10" is read at 0, 3 and
    // 6 and gives 0x21, 0x02, 0x10. A lone last digit, as in "21.0", is refused.
    for (size_t i = 0; i < address->size(); i += 3) {
        if (i + 2 > address->size() || (i + 2 < address->size() && (*address)[i + 2] != '.'))
            return false;
        int hi = HexDigit((*address)[i]), lo = HexDigit((*address)[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        path->push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    *rest = close + 1;
    // "()" gets this far with an empty path and is refused here, as are more than seven layers.
    return !path->empty() && path->size() <= 7;
}

// Every device on the way, each expansion hop included, passes the line on.
SimDevice* Reach(SimChain& chain, const SimPath& path) {
    // Walks from the first layer down. The high nibble of a layer counts expansion hops, so a
    // first layer 0x21 needs nodes at 0x01, 0x11 and 0x21; one gap makes the whole path
    // unreachable.
    for (size_t n = 1; n <= path.size(); ++n) {
        SimPath prefix(path.begin(), path.begin() + static_cast<long>(n));
        for (uint8_t hop = 0; hop <= (prefix.back() >> 4); ++hop) {
            SimPath step = prefix;
            step.back() = static_cast<uint8_t>((prefix.back() & 0x0F) | (hop << 4));
            if (!chain.FindTextNode(step))
                return nullptr;
        }
    }
    return chain.FindTextNode(path);
}

bool StartsWith(const std::string& s, const char* prefix, std::string* arg) {
    const std::string p(prefix);
    if (s.compare(0, p.size(), p) != 0)
        return false;
    *arg = s.substr(p.size());
    return true;
}

bool AllOf(const std::string& arg, size_t n, const char* allowed) {
    if (arg.size() != n)
        return false;
    return std::all_of(arg.begin(), arg.end(), [&](char c) {
        return c != '\0' && std::string(allowed).find(c) != std::string::npos;
    });
}

// The length matters as well as the text: State takes a stored blob of another length as not set.
std::string StartState(const std::string& key) {
    return key == "text.TEMP" ? "****" : key == "text.V" ? "*****" : "1111";
}

void PutState(SimDevice& node, const std::string& key, const std::string& value) {
    node.blobs[key] = std::vector<uint8_t>(value.begin(), value.end());
}

// '*' leaves a function as it is.
void MergeFlags(SimDevice& node, const std::string& key, const std::string& flags) {
    // Merging starts from State, so a node without stored flags begins at its start value: "10*1"
    // over "1111" gives "1011".
    std::string state = SimTextProtocol::State(node, key);
    for (size_t i = 0; i < flags.size() && i < state.size(); ++i)
        if (flags[i] != '*')
            state[i] = flags[i];
    PutState(node, key, state);
}

std::string Execute(SimDevice& node, const std::string& command) {
    // A node of another type can still be reached, but it refuses every command with a word
    // instead of staying silent.
    if (!TakesTextCommands(node))
        return kWordCommand;
    std::string arg;
    static const struct {
        const char* name;
        const char* key;
    } kFlagCommands[] = {{"X=", "text.X"}, {"BS_X=", "text.BS_X"}, {"TEMP_X=", "text.TEMP"}};
    // Names are compared from the start of the command, so "X=" does not catch "BS_X=" or
    // "TEMP_X=".
    for (const auto& c : kFlagCommands) {
        if (StartsWith(command, c.name, &arg)) {
            if (!AllOf(arg, 4, "10*"))
                return kWordParameter;
            MergeFlags(node, c.key, arg);
            return kWordCorrect;
        }
    }
    // The place in this list is the character's index in the state. MergeFlags skips '*', so
    // "TEMP_X=" cannot bring a function back to none; these commands do.
    static const char* const kCancel[] = {"TEMP_V_OFF", "TEMP_A_OFF", "TEMP_R_OFF", "TEMP_B_OFF"};
    for (int f = 0; f < 4; ++f) {
        if (command == kCancel[f]) {
            std::string state = SimTextProtocol::State(node, "text.TEMP");
            state[static_cast<size_t>(f)] = '*';
            PutState(node, "text.TEMP", state);
            return kWordCorrect;
        }
    }
    // Video tuning, where the descriptor says the node has it: EQ (byte 45 low nibble), gain
    // (byte 44 high nibble), skew (byte 43 low nibble).
    const bool eq = (node.descriptor[45] & 0x0F) != 0;
    const bool gain = (node.descriptor[44] & 0xF0) != 0;
    const bool skew = (node.descriptor[43] & 0x0F) != 0;
    if (StartsWith(command, "V=", &arg)) {
        // Checked before the argument, so a node without any video tuning answers "Incorrect
        // Command" even when the argument is malformed.
        if (!(eq || gain || skew))
            return kWordCommand;
        if (!AllOf(arg, 5, "10*+-"))
            return kWordParameter;
        // Stored whole, with no merge: here a '*' replaces the earlier character.
        PutState(node, "text.V", arg);
        return kWordCorrect;
    }
    static const struct {
        const char* name;
        int index;
    } kSteps[] = {{"EQ", 0}, {"GAIN", 1}, {"RSKW", 2}, {"GSKW", 3}, {"BSKW", 4}};
    for (const auto& s : kSteps) {
        if (!StartsWith(command, s.name, &arg))
            continue;
        // The three skew colours share one descriptor flag.
        const bool has = s.index == 0 ? eq : s.index == 1 ? gain : skew;
        if (!has)
            return kWordCommand;
        if (arg != "+" && arg != "-")
            return kWordParameter;
        std::vector<uint8_t>& sums = SimBlob(node, "text.tune", 5);
        // The sums are signed values kept in unsigned bytes: 0xFF reads as -1, and "+" makes it 0.
        // The clamp keeps 127 at 127 instead of wrapping to -128, and the step is still answered
        // "Correct".
        int v = static_cast<int8_t>(sums[static_cast<size_t>(s.index)]) + (arg == "+" ? 1 : -1);
        sums[static_cast<size_t>(s.index)] = static_cast<uint8_t>(std::clamp(v, -127, 127));
        return kWordCorrect;
    }
    return kWordCommand;
}

} // namespace

SimTextProtocol::SimTextProtocol(SimEngine& engine) : m_engine(engine) {
    m_engine.SetTextHandler([this](SimEngine& e, const std::string& line, bool command) {
        return OnLine(e, line, command);
    });
}

// The handler holds this object's pointer, so it is taken out here; the engine must therefore
// outlive the protocol.
SimTextProtocol::~SimTextProtocol() {
    m_engine.SetTextHandler(nullptr);
}

void SimTextProtocol::SetFaults(const SimTextFaults& faults) {
    std::lock_guard lock(m_mutex);
    m_faults = faults;
}

SimTextFaults SimTextProtocol::Faults() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

std::vector<SimTextLine> SimTextProtocol::Log() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::vector<std::string> SimTextProtocol::Commands() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const SimTextLine& l : m_log)
        if (l.escaped)
            out.push_back((l.address.empty() ? "" : "(" + l.address + ")") + l.command);
    return out;
}

void SimTextProtocol::ClearLog() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

std::string SimTextProtocol::State(const SimDevice& node, const std::string& key) {
    auto it = node.blobs.find(key);
    std::string start = StartState(key);
    if (it == node.blobs.end() || it->second.size() != start.size())
        return start;
    return std::string(it->second.begin(), it->second.end());
}

std::string SimTextProtocol::Answer(SimChain& chain, const std::string& line, SimTextLine* logged) {
    SimPath path;
    std::string address;
    size_t rest = 0;
    logged->address.clear();
    // Set before parsing, so a line with an unreadable prefix is logged whole, with no address.
    logged->command = line;
    if (!ParsePrefix(line, &path, &address, &rest))
        return kWordCommand;
    logged->address = address;
    logged->command = line.substr(rest);
    SimDevice* node = Reach(chain, path);
    // A missing node gives an empty word, which OnLine turns into silence; an unreadable prefix
    // was answered with a word above.
    return node ? Execute(*node, logged->command) : std::string();
}

std::vector<SimChunk> SimTextProtocol::OnLine(SimEngine& engine, const std::string& line,
                                              bool command) {
    if (line.empty()) // a bare CR: the console prompts again
        return {SimChunk{0, {'\r', '\n', '>'}}};
    SimTextLine logged;
    logged.escaped = command;
    // Runs even under the silent fault: the node's state changes although no answer goes out.
    const std::string word = Answer(engine.Chain(), line, &logged);
    SimTextFaults faults;
    {
        std::lock_guard lock(m_mutex);
        // One copy serves the whole reply, so a SetFaults call meanwhile cannot mix two settings.
        faults = m_faults;
        logged.result = faults.silent ? std::string() : word;
        m_log.push_back(logged);
    }
    if (word.empty() || faults.silent)
        return {};
    const std::string reply = "\r\n" + word + "\r\n>";
    // With a chunk size of 0 the loop below would never advance, so the whole reply becomes the
    // step. "Correct" makes a 12-byte reply; a chunk size of 5 splits it into 5, 5 and 2 bytes.
    const size_t step = faults.chunkSize ? faults.chunkSize : reply.size();
    std::vector<SimChunk> chunks;
    for (size_t pos = 0; pos < reply.size(); pos += step) {
        SimChunk c;
        // The first chunk carries the lateness, the later ones the gap.
        c.delayMs = pos == 0 ? faults.lateMs : faults.chunkGapMs;
        c.unawaited = pos == 0 && faults.lateUnawaited;
        const size_t end = std::min(reply.size(), pos + step);
        c.bytes.assign(reply.begin() + static_cast<long>(pos),
                       reply.begin() + static_cast<long>(end));
        chunks.push_back(std::move(c));
    }
    return chunks;
}

} // namespace orvsim
