/*
 * Builds a chain of simulated devices from text and finds them by path. Parse reads line by line:
 * a device or broadcast line creates or reopens a node and applies its keys to the descriptor and
 * settings, while edid and reg lines pass the rest of the line to other parsers for a device that
 * already exists. Ordinary devices and broadcast nodes live in separate maps, so the same path can
 * name one of each. Parsing stops at the first error, leaving what was already added in the chain.
 */
#include "tests/sim/simdevice.h"

#include "tests/sim/simclock.h"
#include "tests/sim/simedid.h"
#include "tests/sim/simregisters.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orvsim {

// Fills descriptor bytes 1 to 8, padding with spaces and dropping characters past the eighth:
// "MX0808" is followed by two spaces.
void SimDevice::SetProductCode(const std::string& code) {
    for (int i = 0; i < 8; ++i)
        descriptor[1 + i] = i < static_cast<int>(code.size()) ? static_cast<uint8_t>(code[i]) : ' ';
}

// Stores the low byte first, so 0x0CF4 at offset 38 puts 0xF4 in byte 38 and 0x0C in byte 39. The
// caller must keep offset + 1 inside the 54 bytes.
void SimDevice::SetWord(int offset, uint16_t value) {
    descriptor[offset] = static_cast<uint8_t>(value & 0xFF);
    descriptor[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Writes a path in the form ParsePath reads: the bytes 0x00 and 0x03 become "00.03".
std::string PathText(const SimPath& path) {
    std::string out;
    char hex[4];
    for (size_t i = 0; i < path.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02X", path[i]);
        if (i)
            out += '.';
        out += hex;
    }
    return out;
}

// Returns null for an unknown path. The pointer stays valid when more devices are added, because
// std::map does not move its elements.
SimDevice* SimChain::Find(const SimPath& path) {
    auto it = m_devices.find(path);
    return it == m_devices.end() ? nullptr : &it->second;
}

// An existing device is returned as it is, so a second device line for the same path adds to the
// first one's settings instead of starting over.
SimDevice& SimChain::Add(const SimPath& path) {
    SimDevice& d = m_devices[path];
    d.path = path;
    return d;
}

// A broadcast node hides an ordinary device at the same path here, while Find still returns the
// ordinary one.
SimDevice* SimChain::FindTextNode(const SimPath& path) {
    auto it = m_broadcast.find(path);
    return it != m_broadcast.end() ? &it->second : Find(path);
}

SimDevice& SimChain::AddBroadcast(const SimPath& path) {
    SimDevice& d = m_broadcast[path];
    d.path = path;
    return d;
}

namespace {

// Base 0 lets the prefix choose: "16" and "0x10" are both sixteen, and a leading zero means octal.
// The text must be used up completely, so "12x" fails.
bool ParseNumber(const std::string& text, long* value) {
    // Without this test empty text would pass as 0, since strtol stops at once on the terminating
    // zero.
    if (text.empty())
        return false;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 0);
    return end && *end == '\0';
}

bool ParsePath(const std::string& text, SimPath* path) {
    path->clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '.')) {
        char* end = nullptr;
        // Path parts are hex even without a prefix, so "10" is 0x10. Each must lie between 0 and
        // 0x3F.
        long v = std::strtol(part.c_str(), &end, 16);
        if (part.empty() || !end || *end != '\0' || v < 0 || v > 0x3F)
            return false;
        path->push_back(static_cast<uint8_t>(v));
    }
    // Layer 1 carries only expansion hops; deeper layers a port and hops.
    if (path->empty() || path->size() > 7 || ((*path)[0] & 0x0F) != 0)
        return false;
    return true;
}

} // namespace

bool SimChain::Parse(const std::string& text, std::string* error) {
    std::stringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The comment is cut before the line is split into words, so a value cannot contain '#'.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::stringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        auto fail = [&](const std::string& why) {
            if (error)
                *error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (word == "edid" || word == "reg") {
            // State of a device defined above: its displays or its chips' registers.
            std::string pathText, why;
            // Find looks among ordinary devices, so edid and reg lines cannot address a broadcast
            // node, and the device line must come first.
            SimPath path;
            SimDevice* target =
                (words >> pathText) && ParsePath(pathText, &path) ? Find(path) : nullptr;
            if (!target)
                return fail("'" + word + "' needs the path of a device defined above");
            // The stream already stands past the path, so the parser called here reads the
            // remaining words.
            const bool ok = word == "edid" ? SimParseEdidLine(*target, words, &why)
                                           : SimParseRegisterLine(*target, words, &why);
            if (!ok)
                return fail(why);
            continue;
        }
        if (word != "device" && word != "broadcast")
            return fail("expected 'device', 'broadcast', 'edid' or 'reg'");
        std::string pathText;
        SimPath path;
        if (!(words >> pathText) || !ParsePath(pathText, &path))
            return fail("bad device path");
        SimDevice& d = word == "device" ? Add(path) : AddBroadcast(path);
        d.descriptor[0] = 1;
        while (words >> word) {
            auto eq = word.find('=');
            if (eq == std::string::npos)
                return fail("expected key=value: " + word);
            std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            std::string why;
            // The clock parser sees each key first: a negative result is an error, a positive one
            // means it took the key, and zero passes the key on to the tests below.
            if (int taken = SimClockChainKey(d, key, value, &why); taken != 0) {
                if (taken < 0)
                    return fail(why);
                continue;
            }
            long n = 0;
            // The two text keys must be handled before ParseNumber, which would refuse a product
            // code as a bad number.
            if (key == "code") {
                d.SetProductCode(value);
                continue;
            }
            if (key == "altcode") {
                for (int i = 0; i < 8; ++i)
                    d.descriptor[23 + i] =
                        i < static_cast<int>(value.size()) ? static_cast<uint8_t>(value[i]) : ' ';
                continue;
            }
            if (!ParseNumber(value, &n))
                return fail("bad number: " + word);
            // Values are cut to the width of their field. Some keys share bytes: fw replaces the
            // low ten bits of the flag word and keeps the upper six, while build and localports
            // are the low and high halves of byte 31, so build=3 with localports=2 gives 0x23.
            if (key == "type")
                d.descriptor[9] = static_cast<uint8_t>(n);
            else if (key == "hw")
                d.descriptor[10] = static_cast<uint8_t>(n);
            else if (key == "flags")
                d.SetWord(12, static_cast<uint16_t>(n));
            else if (key == "fw")
                d.SetWord(12, static_cast<uint16_t>((d.DeviceFlags() & 0xFC00) | (n & 0x3FF)));
            else if (key == "build")
                d.descriptor[31] = static_cast<uint8_t>((d.descriptor[31] & 0xF0) | (n & 0x0F));
            else if (key == "localports")
                d.descriptor[31] =
                    static_cast<uint8_t>((d.descriptor[31] & 0x0F) | ((n & 0x0F) << 4));
            else if (key == "sources")
                d.descriptor[20] = static_cast<uint8_t>(n);
            else if (key == "sinks")
                d.descriptor[21] = static_cast<uint8_t>(n);
            else if (key == "eeprom")
                d.descriptor[22] = static_cast<uint8_t>(n);
            else if (key == "features")
                d.SetWord(38, static_cast<uint16_t>(n));
            else if (key == "portfeatures")
                d.SetWord(40, static_cast<uint16_t>(n));
            else if (key == "basic")
                d.basicMode = n != 0;
            else if (key == "status") {
                // Checked rather than cut to a byte, because 256 would turn into 0, which means no
                // fixed status.
                if (n < 0 || n > 255)
                    return fail("value out of range: " + word);
                d.onlyStatus = static_cast<uint8_t>(n);
            } else if (key == "pmend")
                d.SetWord(14, static_cast<uint16_t>(n));
            else if (key == "bootend")
                d.descriptor[16] = static_cast<uint8_t>(n);
            else if (key == "row")
                d.descriptor[17] = static_cast<uint8_t>(n);
            else if (key == "deviceid")
                d.SetWord(18, static_cast<uint16_t>(n));
            else if (key == "avlength" || key == "presets" || key == "schedules") {
                // AV settings up to 200 bytes, up to 100 presets, up to 8 schedules (one mask).
                long low = key == "avlength" ? 0 : 1;
                // An avlength of 0 is allowed and means no AV setting, whereas a device keeps at
                // least one preset and one schedule.
                long high = key == "avlength" ? 200 : key == "presets" ? 100 : 8;
                if (n < low || n > high)
                    return fail("value out of range: " + word);
                (key == "avlength"  ? d.avLength
                 : key == "presets" ? d.presetCount
                                    : d.scheduleCount) = static_cast<int>(n);
            } else if (key.rfind("trailer", 0) == 0) {
                long index = 0;
                if (!ParseNumber(key.substr(7), &index) || index < 0 || index >= 44)
                    return fail("bad trailer byte: " + key);
                // SimTrailer takes these start values only at the full 44 bytes. Resizing again
                // for a later key keeps the bytes already set, and those not named are zero.
                d.blobs["trailer.init"].resize(44);
                d.blobs["trailer.init"][static_cast<size_t>(index)] = static_cast<uint8_t>(n);
            } else if (key.rfind("byte", 0) == 0) {
                long index = 0;
                if (!ParseNumber(key.substr(4), &index) || index < 0 || index >= 54)
                    return fail("bad descriptor byte: " + key);
                // Writes straight into the descriptor, so it overrides an earlier key for the same
                // byte and is overridden by a later one.
                d.descriptor[static_cast<size_t>(index)] = static_cast<uint8_t>(n);
            } else
                return fail("unknown key: " + key);
        }
    }
    // A broadcast node at path 00 does not count as the root, because Root searches the ordinary
    // devices.
    if (!Root()) {
        if (error)
            *error = "the chain has no root device (path 00)";
        return false;
    }
    return true;
}

// Adds to whatever the chain already holds; existing devices are not cleared first.
bool SimChain::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

SimChain SimChain::Default() {
    SimChain chain;
    std::string error;
    // Going through Parse gives the default device the same setup as one from a file. Type 7
    // without an avlength makes its AV setting 56 bytes long.
    chain.Parse("device 00 type=7 code=MX0808 hw=2 fw=0x0105 sources=8 sinks=8 features=0x0CF4 "
                "portfeatures=0x01DC\n",
                &error);
    return chain;
}

} // namespace orvsim
