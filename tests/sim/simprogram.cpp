/*
 * Answers the memory and mode commands of a simulated device: read, write, checksum compare, mode
 * change and restart. A memory handler checks the frame's length, lets FactoryImage fill in the
 * first application word, asks TransferAllowed about the range and only then touches memory. The
 * running mode is one bit of the device flags, which the mode change and the restart set and
 * TransferAllowed reads. Leaving the boot loader depends on the application's flag word, so an
 * interrupted update keeps the device there until that word is written again.
 */
#include "tests/sim/simprogram.h"

#include "tests/sim/simcommands.h"
#include "tests/sim/simedid.h"

namespace orvsim {

namespace {

constexpr uint8_t kOk = 0x80;
constexpr uint8_t kBadParameter = 0x88;
constexpr uint8_t kEepromBit = 0x04;
constexpr uint16_t kBootLoaderFlag = 0x0400;

SimReply Ok() {
    return SimReply::MakeStatus(kOk);
}
SimReply Bad() {
    return SimReply::MakeStatus(kBadParameter);
}

// Lowest byte first: 00 12 00 gives address 0x1200.
uint32_t Le24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
}

bool InBootLoader(const SimDevice& d) {
    return (d.DeviceFlags() & kBootLoaderFlag) != 0;
}

// The descriptor counts in blocks of 256 bytes, so 4 means 1024; 0 means no size is given and
// TransferAllowed sets no limit.
uint32_t EepromSize(const SimDevice& d) {
    return uint32_t{d.descriptor[22]} * 256;
}

// A device with a boot loader leaves the factory with a valid application in its memory.
void FactoryImage(SimDevice& d) {
    const uint32_t boot = SimBootLoaderEnd(d);
    // The marker blob makes this happen once per device. Without it, a flag word erased by an
    // update would turn valid again at the next command.
    if (boot == 0 || d.blobs.count("pm.factory"))
        return;
    d.blobs["pm.factory"] = {1};
    // One 3-byte memory word, low byte first: 34 12 00.
    SimWriteMemory(d, 0, boot, {kSimMpFlagValid & 0xFF, kSimMpFlagValid >> 8, 0x00});
}

// Where a transfer may go: program memory below its end (and, to write, above the boot loader
// while the boot loader runs); the EEPROM within its size.
bool TransferAllowed(SimDevice& d, uint8_t cpu, uint32_t address, size_t count, bool write) {
    if (cpu & kEepromBit) {
        const uint32_t size = EepromSize(d);
        return size == 0 || address + count <= size;
    }
    const uint32_t end = SimProgramEnd(d);
    // Three bytes fill one program word, which spans two address units: 48 bytes are 16 words and
    // take 32 units.
    if (end != 0 && address + count / 3 * 2 > end)
        return false;
    const uint32_t boot = SimBootLoaderEnd(d);
    // Without a boot loader this test is skipped and program memory can be written in any mode.
    if (write && boot != 0)
        return InBootLoader(d) && address >= boot;
    return true;
}

// A device without a boot loader counts as valid, so a restart or a change to the main program is
// not refused for it.
bool ApplicationValid(SimDevice& d) {
    return SimBootLoaderEnd(d) == 0 || SimMpFlag(d) == kSimMpFlagValid;
}

// Changes the one mode bit and keeps the other device flags.
void SetBootLoader(SimDevice& d, bool on) {
    const uint16_t flags = d.DeviceFlags();
    d.SetWord(12, on ? (flags | kBootLoaderFlag) : (flags & ~kBootLoaderFlag));
}

// The longest range one frame can name, 255 bytes of 0xFF, adds up to 65025 and still fits 16
// bits.
uint16_t Sum16(const std::vector<uint8_t>& bytes) {
    uint16_t s = 0;
    for (uint8_t b : bytes)
        s = static_cast<uint16_t>(s + b);
    return s;
}

} // namespace

uint32_t SimBootLoaderEnd(const SimDevice& d) {
    return uint32_t{d.descriptor[16]} * 64;
}

// Bytes 14 and 15, low byte first, in blocks of 64 units: 58 01 is 344 blocks, so the end is
// 0x5600.
uint32_t SimProgramEnd(const SimDevice& d) {
    return static_cast<uint32_t>(d.descriptor[14] | (d.descriptor[15] << 8)) * 64;
}

// The factory word goes in first, so a device not yet written to reads as valid. The third byte of
// the word is ignored.
uint16_t SimMpFlag(SimDevice& d) {
    FactoryImage(d);
    const std::vector<uint8_t> w = SimReadMemory(d, 0, SimBootLoaderEnd(d), 3);
    return static_cast<uint16_t>(w[0] | (w[1] << 8));
}

std::vector<uint8_t> SimProgramWords(SimDevice& d, uint32_t address, uint32_t words) {
    FactoryImage(d);
    return SimReadMemory(d, 0, address, size_t{words} * 3);
}

void RegisterProgramCommands(SimEngine& e) {
    using F = const SimFrame&;
    e.SetHandler(0x09, [](SimEngine&, SimDevice& d, F f) {
        const auto& p = f.params;
        if (p.size() == 5 && SimIsEdidSpace(p[0]))
            return SimEdidRead(d, f); // the EDID memory is a space of its own
        if (p.size() != 5 || p[4] > 250)
            return Bad();
        FactoryImage(d);
        const uint32_t address = Le24(p.data() + 1);
        if (!TransferAllowed(d, p[0], address, p[4], false))
            return Bad();
        return SimReply::MakeData(SimReadMemory(d, p[0], address, p[4]));
    });
    e.SetHandler(0x0A, [](SimEngine&, SimDevice& d, F f) {
        const auto& p = f.params;
        if (!p.empty() && SimIsEdidSpace(p[0]))
            return SimEdidWrite(d, f);
        // The length test comes first because p[4], the data count, exists only from five
        // parameters on.
        if (p.size() < 5 || p.size() != 5u + p[4])
            return Bad();
        FactoryImage(d);
        const uint32_t address = Le24(p.data() + 1);
        // The whole range is judged before a byte is stored, so a refused write changes nothing.
        if (!TransferAllowed(d, p[0], address, p[4], true))
            return Bad();
        SimWriteMemory(d, p[0], address, std::vector<uint8_t>(p.begin() + 5, p.end()));
        return Ok();
    });
    e.SetHandler(0x0B, [](SimEngine&, SimDevice& d, F f) {
        const auto& p = f.params;
        if (p.size() != 7)
            return Bad();
        FactoryImage(d);
        const uint32_t address = Le24(p.data() + 1);
        if (!TransferAllowed(d, p[0], address, p[4], false))
            return Bad();
        const uint16_t sum = static_cast<uint16_t>(p[5] | (p[6] << 8));
        // A differing sum gets its own status, so the sender can tell wrong contents from a
        // malformed request.
        return SimReply::MakeStatus(Sum16(SimReadMemory(d, p[0], address, p[4])) == sum ? kOk
                                                                                        : 0x8B);
    });
    e.SetHandler(0x08, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 1 || (f.params[0] != 0x5A && f.params[0] != 0))
            return Bad();
        FactoryImage(d);
        if (f.params[0] == 0x5A) {
            SetBootLoader(d, true);
            return Ok();
        }
        // The boot loader starts only an application that was completely written.
        if (!ApplicationValid(d))
            return Bad();
        SetBootLoader(d, false);
        return Ok();
    });
    e.SetHandler(0x01, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 1)
            return Bad();
        // Other values are only remembered in a blob; 0xA0 alone restarts the device.
        if (f.params[0] != 0xA0) {
            SimBlob(d, "initmode", 1)[0] = f.params[0];
            return Ok();
        }
        ++SimBlob(d, "restarts", 1)[0];
        d.blobs.erase("lanmenu");
        FactoryImage(d);
        // A restart picks the mode afresh: main program with a valid flag word, boot loader
        // otherwise.
        SetBootLoader(d, !ApplicationValid(d));
        return SimReply::Silent();
    });
}

} // namespace orvsim
