/*
 * Answers the tuning-control commands for one simulated device. RegisterDeviceCommands binds
 * command numbers to handlers; these check the parameter bytes, read or change the device's named
 * blobs and return a status, data or silence. The blobs are the shared state: SimBlob creates them
 * on demand, so a read before the first write usually yields zeros, while unwritten memory reads
 * 0xFF. The AV setting, presets and trailer are tied together: recalling a preset copies it over
 * the AV setting and records its number in the trailer, which is sent back after the AV setting.
 */
#include "tests/sim/simcommands.h"

#include "tests/sim/simedid.h"
#include "tests/sim/simregisters.h"
#include "tests/sim/simrouting.h"

#include <cstdio>
#include <cstring>

namespace orvsim {

namespace {

constexpr uint8_t kOk = 0x80;
constexpr uint8_t kBadParameter = 0x88;
constexpr uint8_t kUnknownCommand = 0x87;
constexpr uint8_t kVerifyMismatch = 0x8B;
// SimRedactedForLog tests this number and the handler table binds LanSetup to the same value; if
// they differed, typed keys would reach the log.
constexpr uint8_t kLanCommand = 0x0E;
constexpr uint8_t kEepromBit = 0x04;

SimReply Ok() {
    return SimReply::MakeStatus(kOk);
}
SimReply Bad() {
    return SimReply::MakeStatus(kBadParameter);
}

// Builds blob keys with two uppercase hex digits. An empty prefix gives just the suffix, so
// Key("service", 3) + Key("", 0x1A) is "service.03.1A".
std::string Key(const char* prefix, unsigned a) {
    char text[32];
    std::snprintf(text, sizeof text, "%s.%02X", prefix, a);
    return text;
}

uint32_t Le24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
}

// The sum wraps modulo 65536, matching the two-byte sum a verify command carries.
uint16_t Sum16(const std::vector<uint8_t>& bytes) {
    uint16_t s = 0;
    for (uint8_t b : bytes)
        s = static_cast<uint16_t>(s + b);
    return s;
}

// Program memory is addressed in address units, 2 per 3-byte word; the EEPROM byte by byte.
uint32_t ByteOffset(uint8_t cpu, uint32_t address) {
    // Address 0x100 in program memory is byte 0x180. An odd address falls back to the start of its
    // word, since the division comes first: 5 gives 6, as 4 does.
    return (cpu & kEepromBit) ? address : address / 2 * 3;
}

// A program-memory transfer must stay below the device's program end when it gives one.
bool InProgramMemory(const SimDevice& d, uint8_t cpu, uint32_t address, size_t count) {
    if (cpu & kEepromBit)
        return true;
    // Descriptor word 14 counts blocks of 64 address units, so 0x100 puts the end at 0x4000. The
    // byte count is turned back into address units before comparing: 192 bytes span 128 units. A
    // zero word means no limit.
    uint32_t end = static_cast<uint32_t>(d.descriptor[14] | (d.descriptor[15] << 8)) * 64u;
    return end == 0 || address + count / 3 * 2 <= end;
}

// Expects the whole parameter list, with the two 0xFF selector bytes still in front of the
// setting. A device without an AV setting answers unknown command, before the length is looked at.
SimReply SetAvSetting(SimDevice& d, const std::vector<uint8_t>& p) {
    int length = SimAvSettingLength(d);
    if (length == 0)
        return SimReply::MakeStatus(kUnknownCommand);
    if (static_cast<int>(p.size()) != 2 + length)
        return Bad();
    SimBlob(d, "av", static_cast<size_t>(length)).assign(p.begin() + 2, p.end());
    return Ok();
}

SimReply SetServiceSetting(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    // This test must come before the size check, because an AV setting is longer or shorter than
    // the six bytes of an ordinary service setting.
    if (p.size() >= 2 && p[0] == 0xFF && p[1] == 0xFF)
        return SetAvSetting(d, p);
    if (p.size() != 6)
        return Bad();
    SimBlob(d, Key("service", p[0]) + Key("", p[1]), 4).assign(p.begin() + 2, p.end());
    // The raw bytes are stored first, then the value is applied as a little-endian 32-bit number.
    // The top byte is cast before shifting so that it cannot run into the sign bit of an int.
    SimApplyServiceSetting(d, p[0], p[1],
                           static_cast<uint32_t>(p[2] | (p[3] << 8) | (p[4] << 16)) |
                               (static_cast<uint32_t>(p[5]) << 24));
    return Ok();
}

SimReply GetServiceSetting(SimDevice& d, const SimFrame& f) {
    if (f.params.size() != 1)
        return Bad();
    // Reads back what SetServiceSetting stored with a first byte of 0; settings stored under
    // another first byte are not reachable here. The value 0xFF selects the AV setting instead.
    if (f.params[0] != 0xFF)
        return SimReply::MakeData(SimBlob(d, Key("service.00", f.params[0]), 4));
    int length = SimAvSettingLength(d);
    if (length == 0)
        return SimReply::MakeStatus(kUnknownCommand);
    // This is a copy, so appending the trailer does not lengthen the stored setting. A 56-byte
    // setting gives a reply of 100 bytes.
    std::vector<uint8_t> data = SimBlob(d, "av", static_cast<size_t>(length));
    const std::vector<uint8_t>& trailer = SimTrailer(d);
    data.insert(data.end(), trailer.begin(), trailer.end());
    return SimReply::MakeData(std::move(data));
}

// Parameters are the cpu byte, a 24-bit address with the low byte first, and a byte count of at
// most 250.
SimReply ReadMemory(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    if (p.size() != 5)
        return Bad();
    uint32_t address = Le24(p.data() + 1);
    if (p[4] > 250 || !InProgramMemory(d, p[0], address, p[4]))
        return Bad();
    return SimReply::MakeData(SimReadMemory(d, p[0], address, p[4]));
}

SimReply WriteMemory(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    // The minimum size is tested first because p[4], the data length, can be read only when five
    // bytes are present.
    if (p.size() < 5 || p.size() != 5u + p[4])
        return Bad();
    uint32_t address = Le24(p.data() + 1);
    if (!InProgramMemory(d, p[0], address, p[4]))
        return Bad();
    SimWriteMemory(d, p[0], address, std::vector<uint8_t>(p.begin() + 5, p.end()));
    return Ok();
}

// Takes the read parameters plus a 16-bit sum, low byte first, and compares it with the sum of the
// stored bytes. Three unwritten bytes count as 0xFF each, so they match 0x02FD.
SimReply VerifyMemory(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    if (p.size() != 7)
        return Bad();
    uint32_t address = Le24(p.data() + 1);
    if (!InProgramMemory(d, p[0], address, p[4]))
        return Bad();
    uint16_t sum = static_cast<uint16_t>(p[5] | (p[6] << 8));
    return SimReply::MakeStatus(
        Sum16(SimReadMemory(d, p[0], address, p[4])) == sum ? kOk : kVerifyMismatch);
}

// The LAN module's setup menu: step 0 opens it, step 1 types into it, step 2 stores the 32-byte
// status block and closes it. What is typed stays in the device (it holds the password).
SimReply LanSetup(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    if (p.size() < 2 || p.size() != 2u + p[1])
        return Bad();
    // The reference stays good while "lan.typed" is inserted below, because std::map does not move
    // its elements.
    std::vector<uint8_t>& menu = SimBlob(d, "lanmenu", 1);
    switch (p[0]) {
    case 0:
        menu[0] = 1;
        d.blobs["lan.typed"].clear();
        return Ok();
    case 1: {
        if (!menu[0])
            return Bad();
        // Keys accumulate over several step 1 commands until step 0 clears them; closing the menu
        // leaves them in place.
        std::vector<uint8_t>& typed = d.blobs["lan.typed"];
        typed.insert(typed.end(), p.begin() + 2, p.end());
        return Ok();
    }
    case 2: {
        if (!menu[0] || p[1] != 32)
            return Bad();
        std::vector<uint8_t>& trailer = SimTrailer(d);
        // The 32 bytes replace trailer bytes 0 to 31, so the schedule and preset counts at 32 and
        // 33 survive.
        std::copy(p.begin() + 2, p.end(), trailer.begin());
        menu[0] = 0;
        return Ok();
    }
    default:
        return Bad();
    }
}

// A preset that was never saved is created here as zeros, so recalling it clears the AV setting.
// Trailer byte 2 then names the recalled preset.
SimReply RecallPreset(SimDevice& d, const SimFrame& f) {
    int length = SimAvSettingLength(d);
    if (f.params.size() != 1 || f.params[0] >= d.presetCount || length == 0)
        return Bad();
    SimBlob(d, "av", static_cast<size_t>(length)) =
        SimBlob(d, Key("preset", f.params[0]), static_cast<size_t>(length));
    SimTrailer(d)[2] = f.params[0];
    return Ok();
}

// The first byte is the preset number and the rest must be exactly one AV setting. The empty check
// comes first so that the number can be read.
SimReply SavePreset(SimDevice& d, const SimFrame& f) {
    int length = SimAvSettingLength(d);
    if (f.params.empty() || f.params[0] >= d.presetCount || length == 0 ||
        static_cast<int>(f.params.size()) != 1 + length)
        return Bad();
    SimBlob(d, Key("preset", f.params[0]), static_cast<size_t>(length))
        .assign(f.params.begin() + 1, f.params.end());
    return Ok();
}

SimReply AcquirePreset(SimDevice& d, const SimFrame& f) {
    int length = SimAvSettingLength(d);
    if (f.params.size() != 1 || f.params[0] >= d.presetCount || length == 0)
        return Bad();
    return SimReply::MakeData(SimBlob(d, Key("preset", f.params[0]), static_cast<size_t>(length)));
}

// Byte 0 is the schedule number, byte 1 its enabled flag, followed by the 84-byte table. Trailer
// byte 4 mirrors the flags, one bit per schedule: enabling schedule 2 sets 0x04.
SimReply SaveSchedule(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    if (p.size() != 86 || p[0] >= d.scheduleCount)
        return Bad();
    SimBlob(d, Key("schedule", p[0]), 85).assign(p.begin() + 1, p.end());
    std::vector<uint8_t>& trailer = SimTrailer(d);
    uint8_t bit = static_cast<uint8_t>(1u << (p[0] & 7));
    trailer[4] = p[1] ? (trailer[4] | bit) : (trailer[4] & ~bit);
    return Ok();
}

// The order is year, month, day, weekday, hour, minute, second, with Monday as weekday 1. The year
// byte may have any value.
bool ValidDateTime(const std::vector<uint8_t>& t) {
    return t.size() == 7 && t[1] >= 1 && t[1] <= 12 && t[2] >= 1 && t[2] <= 31 && t[3] <= 6 &&
           t[4] < 24 && t[5] < 60 && t[6] < 60;
}

// Erasing the open flag closes the LAN menu, so typing needs a new step 0 afterwards. Nothing is
// sent back, and the other blobs survive the restart.
SimReply Restart(SimDevice& d) {
    std::vector<uint8_t>& count = SimBlob(d, "restarts", 1);
    ++count[0];
    d.blobs.erase("lanmenu");
    return SimReply::Silent();
}

} // namespace

int SimAvSettingLength(const SimDevice& d) {
    // Zero is a valid override too: it gives the device no AV setting, and the AV and preset
    // handlers then refuse.
    if (d.avLength >= 0)
        return d.avLength;
    switch (d.ProdType()) {
    case 6:
        return 64;
    case 5:
    case 7:
    case 12:
    case 13:
        return 56;
    case 11: {
        // The product code starts at descriptor byte 1; its first five characters decide, whatever
        // the remaining three are.
        bool wide = std::memcmp(d.descriptor.data() + 1, "QZA34", 5) == 0 ||
                    std::memcmp(d.descriptor.data() + 1, "QZD34", 5) == 0;
        return wide ? 100 : 52;
    }
    case 1:
    case 3:
    case 8:
    case 14:
        return 28;
    default:
        return 0;
    }
}

// A resize keeps the leading bytes and fills or cuts the end, so callers must agree on the size of
// a key. The reference stays usable until that key is erased.
std::vector<uint8_t>& SimBlob(SimDevice& d, const std::string& key, size_t size, uint8_t fill) {
    std::vector<uint8_t>& blob = d.blobs[key];
    if (blob.size() != size)
        blob.resize(size, fill);
    return blob;
}

std::vector<uint8_t>& SimTrailer(SimDevice& d) {
    // This must be asked before SimBlob creates the entry, otherwise the start values would never
    // be applied.
    bool fresh = d.blobs.find("trailer") == d.blobs.end();
    std::vector<uint8_t>& trailer = SimBlob(d, "trailer", 44);
    if (fresh) {
        auto init = d.blobs.find("trailer.init"); // trailerNN keys of the chain file
        if (init != d.blobs.end() && init->second.size() == trailer.size())
            trailer = init->second;
        // Written after the chain file's bytes, so the real counts win over any trailer32 or
        // trailer33 given there. With the defaults they are 4 and 16.
        trailer[32] = static_cast<uint8_t>(d.scheduleCount);
        trailer[33] = static_cast<uint8_t>(d.presetCount);
    }
    return trailer;
}

// Looks chunks up without creating them, so reading leaves the device unchanged. Byte offset 0x180
// of cpu 0 is index 0x80 in "mem.00.000001".
std::vector<uint8_t> SimReadMemory(SimDevice& d, uint8_t cpu, uint32_t address, size_t n) {
    std::vector<uint8_t> out(n, 0xFF);
    uint32_t offset = ByteOffset(cpu, address);
    for (size_t i = 0; i < n; ++i) {
        uint32_t at = offset + static_cast<uint32_t>(i);
        char key[32];
        std::snprintf(key, sizeof key, "mem.%02X.%06X", cpu, at >> 8);
        auto it = d.blobs.find(key);
        if (it != d.blobs.end())
            out[i] = it->second[at & 0xFF];
    }
    return out;
}

void SimWriteMemory(SimDevice& d, uint8_t cpu, uint32_t address,
                    const std::vector<uint8_t>& bytes) {
    uint32_t offset = ByteOffset(cpu, address);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The chunk is chosen anew for each byte, so a write may cross a 256-byte boundary. New
        // chunks start as 0xFF, which keeps their untouched bytes reading as unwritten.
        uint32_t at = offset + static_cast<uint32_t>(i);
        char key[32];
        std::snprintf(key, sizeof key, "mem.%02X.%06X", cpu, at >> 8);
        SimBlob(d, key, 256, 0xFF)[at & 0xFF] = bytes[i];
    }
}

SimFrame SimRedactedForLog(const SimFrame& frame) {
    SimFrame copy = frame;
    if (copy.command != kLanCommand)
        return copy;
    // Keep the step and length bytes; the rest may be the module's password.
    for (size_t i = 2; i < copy.params.size(); ++i)
        copy.params[i] = 0;
    // A frame whose address part failed its checks has no parameters parsed: everything after
    // the length field goes.
    size_t start = copy.params.empty() ? 1 : copy.raw.size() - 2 - copy.params.size();
    // The parameters end two bytes before the end of the raw frame, and those two bytes are kept.
    // With 12 raw bytes and 5 parameters, start is 5 and bytes 7 to 9 are cleared. Adding 2 to i,
    // rather than subtracting it from the size, avoids wrapping on a very short frame.
    for (size_t i = start + 2; i + 2 < copy.raw.size(); ++i)
        copy.raw[i] = 0;
    return copy;
}

void RegisterDeviceCommands(SimEngine& e) {
    using F = const SimFrame&;
    e.SetHandler(0x00, [](SimEngine&, SimDevice&, F) { return Ok(); });
    e.SetHandler(0x01, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 1)
            return Bad();
        // The value 0xA0 restarts the device without a reply; other values are just remembered as
        // the init mode.
        if (f.params[0] == 0xA0)
            return Restart(d);
        SimBlob(d, "initmode", 1)[0] = f.params[0];
        return Ok();
    });
    e.SetHandler(0x03, [](SimEngine&, SimDevice& d, F) {
        return SimReply::MakeData(std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
    });
    e.SetHandler(0x04, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 1)
            return Bad();
        // Our own layout: port, source and sink counts, five reserved bytes.
        return SimReply::MakeData({f.params[0], d.descriptor[20], d.descriptor[21], 0, 0, 0, 0, 0});
    });
    e.SetHandler(0x05, [](SimEngine&, SimDevice& d, F f) { return SetServiceSetting(d, f); });
    e.SetHandler(0x06, [](SimEngine&, SimDevice& d, F f) { return GetServiceSetting(d, f); });
    e.SetHandler(0x08, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 1 || (f.params[0] != 0x5A && f.params[0] != 0))
            return Bad();
        // Sets or clears bit 0x0400 of the flag word and leaves the others alone, including the
        // low ten bits that the chain file's fw key fills.
        uint16_t flags = d.DeviceFlags();
        flags = f.params[0] == 0x5A ? (flags | 0x0400) : (flags & ~0x0400);
        d.SetWord(12, flags);
        return Ok();
    });
    e.SetHandler(0x09, [](SimEngine&, SimDevice& d, F f) { return ReadMemory(d, f); });
    e.SetHandler(0x0A, [](SimEngine&, SimDevice& d, F f) { return WriteMemory(d, f); });
    e.SetHandler(0x0B, [](SimEngine&, SimDevice& d, F f) { return VerifyMemory(d, f); });
    e.SetHandler(0x0E, [](SimEngine&, SimDevice& d, F f) { return LanSetup(d, f); });
    e.SetHandler(0x0F, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 5)
            return Bad();
        SimBlob(d, Key("option", f.params[0]), 4).assign(f.params.begin() + 1, f.params.end());
        return Ok();
    });
    e.SetHandler(0x11, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 2)
            return Bad();
        SimBlob(d, "rtccomp", 2) = f.params;
        return Ok();
    });
    e.SetHandler(0x12, [](SimEngine&, SimDevice& d, F f) {
        return f.params.empty() ? SimReply::MakeData(SimBlob(d, "rtccomp", 2)) : Bad();
    });
    e.SetHandler(0x14, [](SimEngine&, SimDevice& d, F f) {
        // SimCopyAllEdid writes this blob, so a host reads here which ports failed after command
        // 0x15. Before any copy it is eight zeros.
        return f.params.empty() ? SimReply::MakeData(SimBlob(d, "errorstatus", 8)) : Bad();
    });
    e.SetHandler(0x15, [](SimEngine&, SimDevice& d, F f) { return SimCopyAllEdid(d, f); });
    e.SetHandler(0x16, [](SimEngine&, SimDevice& d, F f) { return RecallPreset(d, f); });
    e.SetHandler(0x17, [](SimEngine&, SimDevice& d, F f) { return SavePreset(d, f); });
    e.SetHandler(0x18, [](SimEngine&, SimDevice& d, F f) { return SimReadRegister(d, f); });
    e.SetHandler(0x19, [](SimEngine&, SimDevice& d, F f) { return SimWriteRegister(d, f); });
    e.SetHandler(0x1A, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 1 || f.params[0] >= d.scheduleCount)
            return Bad();
        std::vector<uint8_t>& trailer = SimTrailer(d);
        // The schedule number goes in the low four bits and the high four are kept: 0x21 with
        // schedule 2 becomes 0x22.
        trailer[3] = static_cast<uint8_t>((trailer[3] & 0xF0) | (f.params[0] & 0x0F));
        return Ok();
    });
    e.SetHandler(0x1B, [](SimEngine&, SimDevice& d, F f) { return SaveSchedule(d, f); });
    e.SetHandler(0x1C, [](SimEngine&, SimDevice& d, F f) {
        if (!ValidDateTime(f.params))
            return Bad();
        SimBlob(d, "rtc", 7) = f.params;
        return Ok();
    });
    e.SetHandler(0x1D, [](SimEngine&, SimDevice& d, F f) {
        if (!f.params.empty())
            return Bad();
        // SimBlob is not used here because its zeros would give month 0 and day 0, which
        // ValidDateTime rejects.
        if (d.blobs.find("rtc") == d.blobs.end())
            d.blobs["rtc"] = {24, 1, 1, 1, 0, 0, 0}; // 2024-01-01, Monday, 00:00:00
        return SimReply::MakeData(d.blobs["rtc"]);
    });
    e.SetHandler(0x1E, [](SimEngine&, SimDevice& d, F f) {
        if (f.params.size() != 1 || f.params[0] >= d.scheduleCount)
            return Bad();
        return SimReply::MakeData(SimBlob(d, Key("schedule", f.params[0]), 85));
    });
    e.SetHandler(0x1F, [](SimEngine&, SimDevice& d, F f) { return AcquirePreset(d, f); });
    e.SetHandler(0x42, [](SimEngine&, SimDevice&, F f) { return f.params.empty() ? Ok() : Bad(); });
}

} // namespace orvsim
