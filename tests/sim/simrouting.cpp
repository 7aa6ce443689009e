/*
 * Applies routing, audio and video settings to the bytes of a device's AV setting and reads them
 * back per output or input. SimAvFormat picks the layout from the product type; the small
 * capacity, size and offset functions turn that layout into positions, and Field turns an output
 * and an offset into a byte or null. Writers and readers share these positions, so a layout change
 * has to be made for both. The routing method is kept apart from the block, in a trailer byte.
 */
#include "tests/sim/simrouting.h"

#include "tests/sim/simcommands.h"

#include <algorithm>
#include <cstring>

namespace orvsim {

namespace {

constexpr uint8_t kEq = 6;
constexpr uint8_t kVolume = 8;
constexpr uint8_t kScanTime = 9;
constexpr uint8_t kPE = 10;
constexpr uint8_t kRouteA = 12;
constexpr uint8_t kRouteB = 13;
constexpr uint8_t kAudioOn = 18;
constexpr uint8_t kVideoOn = 20;
constexpr uint8_t kAutoScan = 22;
constexpr int kTwoBus = 3;

// A format without output records gets 0, which makes Field return null for every output.
int OutputCapacity(int format) {
    return format == 7 ? 16 : (format == 0 || format == 2 || format == 6) ? 8 : 0;
}

int InputCapacity(int format) {
    return format == 2 ? 8 : (format == 6 || format == 7) ? 4 : 0;
}

int RecordSize(int format) {
    return format == 0 ? 8 : 6;
}

// The EQ bytes follow the output records: 8 records of 6 bytes end at 48, 16 records at 96. Format
// 0 has no EQ inputs, so its result here goes unused.
int EqOffset(int format) {
    return format == 7 ? 96 : 48;
}

std::vector<uint8_t>& Block(SimDevice& d) {
    return SimBlob(d, "av", static_cast<size_t>(SimAvSettingLength(d)));
}

// The byte of a field of output record o (0-based), or null when the block has none.
uint8_t* Field(SimDevice& d, int o, int offset) {
    const int format = SimAvFormat(d);
    if (o < 0 || o >= OutputCapacity(format))
        return nullptr;
    std::vector<uint8_t>& b = Block(d);
    // In format 2, offset 3 of the third output (o = 2) is byte 6 * 2 + 3 = 15. The bounds test
    // below covers a block shorter than its format.
    const size_t at = static_cast<size_t>(RecordSize(format) * o + offset);
    return at < b.size() ? &b[at] : nullptr;
}

void SetFlag(SimDevice& d, int o, uint8_t bit, bool on) {
    if (uint8_t* f = Field(d, o, SimAvFormat(d) == 0 ? 4 : 2))
        *f = static_cast<uint8_t>(on ? (*f | bit) : (*f & ~bit));
}

// Format 0 keeps 16-bit masks, low byte first; the others have one byte and drop inputs above 8.
// Mask 0x0104 is stored as 04 01 in the first case and as 04 in the second.
void SetMask(SimDevice& d, int o, bool b, uint16_t mask) {
    const int format = SimAvFormat(d);
    if (format == 0) {
        uint8_t* lo = Field(d, o, b ? 2 : 0);
        uint8_t* hi = Field(d, o, b ? 3 : 1);
        if (lo && hi) {
            *lo = static_cast<uint8_t>(mask & 0xFF);
            *hi = static_cast<uint8_t>(mask >> 8);
        }
    } else if (uint8_t* f = Field(d, o, b ? 1 : 0)) {
        *f = static_cast<uint8_t>(mask & 0xFF);
    }
}

int Method(SimDevice& d) {
    return SimTrailer(d)[41] & 0x03;
}

// Bits 2 to 5 of the trailer byte. Limiting them to the output count keeps the first output of bus
// B from going negative.
int BusB(SimDevice& d) {
    return std::min<int>((SimTrailer(d)[41] >> 2) & 0x0F, d.SinkPorts());
}

} // namespace

int SimAvFormat(const SimDevice& d) {
    switch (d.ProdType()) {
    case 6:
        return 0;
    case 5:
    case 7:
    case 12:
    case 13:
        return 2;
    case 11: {
        // The product type alone does not tell the two sizes apart; the name in the descriptor
        // chooses between 16 output records and 8.
        const bool wide = std::memcmp(d.descriptor.data() + 1, "QZA34", 5) == 0 ||
                          std::memcmp(d.descriptor.data() + 1, "QZD34", 5) == 0;
        return wide ? 7 : 6;
    }
    default:
        return 255;
    }
}

// The port is a 0-based output for most ids, but an input for EQ and for 2-Bus routing. Unknown
// ids and ports outside the layout are ignored without an error.
void SimApplyServiceSetting(SimDevice& d, uint8_t port, uint8_t id, uint32_t value) {
    const int format = SimAvFormat(d);
    if (format == 255)
        return;
    const int o = port;
    // Routing settings carry the input mask in the upper half: 0x00040000 is mask 4, the third
    // input.
    const uint16_t mask = static_cast<uint16_t>(value >> 16);
    switch (id) {
    case kEq:
        if (port < InputCapacity(format)) {
            std::vector<uint8_t>& b = Block(d);
            const size_t at = static_cast<size_t>(EqOffset(format) + port);
            // The EQ takes the low three bits; the other five keep their value.
            if (at < b.size())
                b[at] = static_cast<uint8_t>((b[at] & ~0x07) | (value & 0x07));
        }
        break;
    case kVolume:
        if (uint8_t* f = Field(d, o, format == 0 ? 5 : 3))
            *f = static_cast<uint8_t>(value);
        break;
    case kScanTime:
        if (uint8_t* f = Field(d, o, format == 0 ? 6 : 4))
            *f = static_cast<uint8_t>(value);
        break;
    case kPE:
        // Format 0 is left out because its offset 5 holds the volume.
        if (format != 0)
            if (uint8_t* f = Field(d, o, 5))
                *f = static_cast<uint8_t>((*f & ~0x03) | (value & 0x03));
        break;
    case kRouteA:
        SetMask(d, o, false, mask);
        break;
    case kRouteB:
        // A mask sits in the upper 16 bits, so a value of 0 or 1 holds no input and can name a bus
        // instead. Larger values are taken as an ordinary mask below.
        if (d.ProdType() == 11 && Method(d) == kTwoBus && value <= 1) {
            // 2-Bus: port is the input; the value chooses the bus it goes to.
            const int outputs = d.SinkPorts();
            // Bus B takes the last outputs: with 8 outputs and 3 on bus B, value 0 covers outputs
            // 0 to 4 and value 1 covers 5 to 7.
            const int first = value ? outputs - BusB(d) : 0;
            const int last = value ? outputs : outputs - BusB(d);
            for (int out = first; out < last; ++out) {
                SetMask(d, out, false, static_cast<uint16_t>(1u << port));
                SetMask(d, out, true, static_cast<uint16_t>(1u << port));
            }
        } else {
            SetMask(d, o, true, mask);
        }
        break;
    case kAudioOn:
        SetFlag(d, o, 0x02, value & 1);
        break;
    case kVideoOn:
        SetFlag(d, o, 0x01, value & 1);
        break;
    case kAutoScan:
        SetFlag(d, o, 0x20, value & 1);
        break;
    default:
        break;
    }
}

SimOutput SimReadOutput(SimDevice& d, int output) {
    SimOutput out;
    const int o = output - 1;
    const int format = SimAvFormat(d);
    // Bytes the block lacks read as 0, and so does the whole result for an output number out of
    // range, such as 0.
    auto at = [&](int offset) {
        const uint8_t* f = Field(d, o, offset);
        return f ? *f : uint8_t{0};
    };
    if (format == 0) {
        out.maskA = static_cast<uint16_t>(at(0) | (at(1) << 8));
        out.maskB = static_cast<uint16_t>(at(2) | (at(3) << 8));
        out.flags = at(4);
        out.volume = at(5);
        out.scanTime = at(6);
    } else {
        out.maskA = at(0);
        out.maskB = at(1);
        out.flags = at(2);
        out.volume = at(3);
        out.scanTime = at(4);
        out.pe = at(5) & 0x03;
    }
    return out;
}

uint8_t SimReadEq(SimDevice& d, int input) {
    const int format = SimAvFormat(d);
    if (input < 1 || input > InputCapacity(format))
        return 0;
    std::vector<uint8_t>& b = Block(d);
    const size_t at = static_cast<size_t>(EqOffset(format) + input - 1);
    return at < b.size() ? (b[at] & 0x07) : 0;
}

// Method 3 with 2 outputs on bus B gives 3 | 2 << 2 = 0x0B; the top two bits are cleared. Method
// and BusB read it back.
void SimSetRoutingMethod(SimDevice& d, int method, int busB) {
    SimTrailer(d)[41] = static_cast<uint8_t>((method & 0x03) | ((busB & 0x0F) << 2));
}

} // namespace orvsim
