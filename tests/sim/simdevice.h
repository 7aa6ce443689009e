#pragma once
// One simulated device and the chain they form, as the simulator's chain file describes it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvsim {

// A device's position: its layer bytes as in the address packet (root {0x00}).
using SimPath = std::vector<uint8_t>;

// Orders paths element by element (GCC 12 warns falsely on vector<uint8_t>'s own operator<).
struct SimPathLess {
    bool operator()(const SimPath& a, const SimPath& b) const {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                return a[i] < b[i];
        return a.size() < b.size();
    }
};
using SimDeviceMap = std::map<SimPath, struct SimDevice, SimPathLess>;

struct SimDevice {
    SimPath path;
    std::array<uint8_t, 54> descriptor{};
    bool basicMode = false; // answers every command with status 140
    uint8_t onlyStatus = 0; // answers every command with this status (0: none such)
    int avLength = -1;      // AV-setting length; -1: by product type and code
    int presetCount = 16;   // presets the device keeps
    int scheduleCount = 4;  // schedules the device keeps
    // Free-form state that command handlers keep per device (presets, registers, memory...).
    std::map<std::string, std::vector<uint8_t>> blobs;

    uint8_t ProdType() const { return descriptor[9]; }
    uint8_t SinkPorts() const { return descriptor[21]; }
    uint16_t DeviceFlags() const {
        return static_cast<uint16_t>(descriptor[12] | (descriptor[13] << 8));
    }
    void SetProductCode(const std::string& code);
    void SetWord(int offset, uint16_t value);
};

class SimChain {
public:
    // Parses the chain file text. Lines: "device PATH key=value ...", '#' comments. PATH is the
    // layer bytes in hex, dot-separated ("00" the root, "10" the first device on the root's
    // expansion port, "00.03" the device on Tx port 3 of the root). Keys: type, code, altcode,
    // hw, fw, build, sources, sinks, flags, features, portfeatures, eeprom, localports, basic,
    // status (every command answered with that status),
    // pmend (program end / 64), bootend (boot-loader end / 64), row (row size / 4), deviceid,
    // avlength, presets, schedules, byteNN (any descriptor byte), trailerNN (a byte of the
    // AV-setting trailer at start; the preset and schedule counts keep theirs). Keys apply in
    // order: flags sets the whole flag word, so fw goes after it. "broadcast PATH key=value ..."
    // lines, with the same keys, describe nodes that only the text protocol reaches: a node of a
    // hand-built chain whose address the binary side gives to another device (the demo's matrix
    // at 00). The clock and schedule keys: simclock.h.
    // Lines "edid PATH ..." and "reg PATH ..." give a device defined above its displays and chip
    // registers (simedid.h, simregisters.h).
    // Returns false with *error set on bad input.
    bool Parse(const std::string& text, std::string* error);
    bool LoadFile(const std::string& path, std::string* error);

    SimDevice* Find(const SimPath& path);
    SimDevice* Root() { return Find(SimPath{0x00}); }
    SimDevice& Add(const SimPath& path);
    const SimDeviceMap& Devices() const { return m_devices; }
    // The node the text protocol reaches at path: a broadcast node, else the device there.
    SimDevice* FindTextNode(const SimPath& path);
    SimDevice& AddBroadcast(const SimPath& path);

    // A small default chain: a matrix at the root.
    static SimChain Default();

private:
    SimDeviceMap m_devices;
    SimDeviceMap m_broadcast;
};

std::string PathText(const SimPath& path);

} // namespace orvsim
