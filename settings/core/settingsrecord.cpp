/*
 * Turns the settings record into its 1648-byte file image and back, and builds, checks and edits
 * such records. Encoding and decoding walk one shared field list with a cursor that either writes
 * or reads. On the way out the image is encoded first and sealed last; on the way in it is
 * validated first and decoded after. The remaining helpers pack and unpack single fields: paths,
 * geometry words, the password.
 */
#include "settings/core/settingsrecord.h"

#include "link/byteorder.h"
#include "link/common.h"
#include "link/utf16text.h"
#include "platform/profile.h"

#include <cstring>

namespace orv {

SettingRecord g_Setting;

namespace {
// The module's documented factory default; a site can change it in the profile.
const char* const kFactoryAccessCode = "0000";

// One field list drives both directions, so the layout is written down once.
template <class Io> void VisitFields(Io& io, SettingRecord& r) {
    // The order here is the file layout: each call moves the cursor by its field's size, so three
    // paths of 512 bytes put ComPort at 1536. Moving, dropping or retyping a field shifts all that
    // follow.
    io(r.AbnFileName);
    io(r.TpgFileName);
    io(r.EepromFileName);
    io(r.ComPort);
    io(r.Reserved1537);
    io(r.BaudRate);
    io(r.UpgradeTarget);
    io(r.NoConfigWords);
    io(r.LinkType);
    io(r.Reserved1543);
    io(r.DeviceIp);
    io(r.ClientIp);
    io(r.SubnetMask);
    io(r.ServicePort);
    io(r.GatewayIp);
    io(r.EdidMethod);
    io(r.OptionFlags);
    io(r.LanPassword);
    io(r.Magic);
    io(r.Version);
    io(r.CalibPcStart);
    io(r.CalibDeviceStart);
    io(r.EdidMonitor);
    io(r.EdidPortMask);
    io(r.EdidAudioBlock);
    io(r.EdidOptions);
    io(r.UserIconMask);
    io(r.Reserved1624);
    io(r.LanguageMode);
    io(r.FrameLeft);
    io(r.FrameRight);
    io(r.FrameTop);
    io(r.FrameBottom);
    io(r.TreePaneWidth);
    io(r.Reserved1636);
    io(r.EdidMaxResolution);
    io(r.Checksum);
    io(r.Reserved1647);
}

// The field's type picks the overload and so the number of bytes. Nothing checks the end of the
// buffer; it must hold the whole record.
struct Writer {
    uint8_t* p;
    size_t pos = 0;
    void Put(uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            p[pos++] = static_cast<uint8_t>(v >> (8 * i));
    }
    void operator()(uint8_t v) { Put(v, 1); }
    void operator()(uint16_t v) { Put(v, 2); }
    void operator()(uint32_t v) { Put(v, 4); }
    template <size_t N> void operator()(const std::array<uint8_t, N>& a) {
        std::memcpy(p + pos, a.data(), N);
        pos += N;
    }
    template <size_t N> void operator()(const std::array<char16_t, N>& a) {
        // Unit by unit rather than memcpy, so the file stays little-endian on any host.
        for (char16_t u : a)
            Put(u, 2);
    }
};

struct Reader {
    const uint8_t* p;
    size_t pos = 0;
    uint64_t Get(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(p[pos++]) << (8 * i);
        return v;
    }
    void operator()(uint8_t& v) { v = static_cast<uint8_t>(Get(1)); }
    void operator()(uint16_t& v) { v = static_cast<uint16_t>(Get(2)); }
    void operator()(uint32_t& v) { v = static_cast<uint32_t>(Get(4)); }
    template <size_t N> void operator()(std::array<uint8_t, N>& a) {
        std::memcpy(a.data(), p + pos, N);
        pos += N;
    }
    template <size_t N> void operator()(std::array<char16_t, N>& a) {
        for (char16_t& u : a)
            u = static_cast<char16_t>(Get(2));
    }
};

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return (uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | d;
}

} // namespace

void EncodeSetting(const SettingRecord& record, uint8_t* out) {
    // VisitFields takes a mutable record because Reader fills it, so a const one is copied first.
    SettingRecord copy = record;
    Writer w{out};
    VisitFields(w, copy);
}

// Checks nothing itself: run IsValidSettingBytes on the same bytes before.
SettingRecord DecodeSetting(const uint8_t* bytes) {
    SettingRecord r;
    Reader rd{bytes};
    VisitFields(rd, r);
    return r;
}

bool IsValidSettingBytes(const uint8_t* bytes, size_t size) {
    // Comes first because the reads below reach fixed offsets. Longer input passes, its tail left
    // out of the sum.
    if (size < kSettingBytes)
        return false;
    uint16_t magic = Le16(bytes + 1574);
    return magic == kSettingMagic && bytes[1576] >= kSettingVersion &&
           Sum8Check(bytes, static_cast<uint16_t>(kSettingBytes)) == 0;
}

void SealSettingBytes(uint8_t* bytes) {
    // The old checksum must not count in the new sum. If the other bytes add up to 0x3A, 0xC6 is
    // stored and the total wraps to zero.
    bytes[1646] = 0;
    bytes[1646] = static_cast<uint8_t>(0u - Sum8(bytes, static_cast<uint16_t>(kSettingBytes)));
}

std::string FactoryLanAccessCode() {
    std::string code = GetProfile().GetString("Lan", "FactoryAccessCode", kFactoryAccessCode);
    bool fourDigits = code.size() == 4;
    for (char c : code)
        fourDigits = fourDigits && c >= '0' && c <= '9';
    return fourDigits ? code : kFactoryAccessCode;
}

SettingRecord DefaultSetting() {
    // Checksum stays zero here; it is computed only on encoded bytes.
    SettingRecord r;
    SetLanPassword(&r, FactoryLanAccessCode());
    SetSettingPath(&r.AbnFileName, "./MyFirmware.abn");
    SetSettingPath(&r.TpgFileName, "./MyDevice.tpg");
    SetSettingPath(&r.EepromFileName, "./MyEeprom.bin");
    r.ComPort = 1;
    // 38400 baud, in units of 100.
    r.BaudRate = 384;
    r.EdidMethod = 1;
    r.EdidOptions[0] = 0x21;
    r.EdidOptions[1] = 0x3F;
    r.DeviceIp = Ip(192, 168, 0, 3);
    r.ClientIp = Ip(192, 168, 0, 2);
    r.ServicePort = 5000;
    r.SubnetMask = Ip(255, 255, 255, 0);
    r.GatewayIp = Ip(192, 168, 0, 1);
    r.Magic = kSettingMagic;
    r.Version = kSettingVersion;
    SetGeometryValue(&r.FrameLeft, 80);
    SetGeometryValue(&r.FrameTop, 80);
    SetGeometryValue(&r.FrameRight, 1070);
    SetGeometryValue(&r.FrameBottom, 786);
    SetGeometryValue(&r.TreePaneWidth, 360);
    return r;
}

std::string GetSettingPath(const SettingPath& field) {
    return Utf16ToUtf8(field.data(), field.size());
}

bool SetSettingPath(SettingPath* field, std::string_view path) {
    std::u16string text = Utf8ToUtf16(path);
    // One unit is left for the NUL: 255 units fit, 256 do not. Testing before the fill keeps the
    // old path on refusal.
    if (text.size() >= field->size())
        return false;
    field->fill(0);
    std::copy(text.begin(), text.end(), field->begin());
    return true;
}

std::string UsableSettingPath(const SettingPath& field) {
    return UsablePath(GetSettingPath(field));
}

int GeometryValue(uint16_t word) {
    // Bit 12 is the sign: 0x0FFF gives 4095, 0x1000 gives -4096 and 0x1FFF gives -1.
    int v = word & 0x1FFF;
    return (v & 0x1000) ? v - 0x2000 : v;
}

// Holds -4096 to 4095; a value outside wraps, so 5000 reads back as -3192.
void SetGeometryValue(uint16_t* word, int value) {
    *word = static_cast<uint16_t>((*word & 0xE000) | (static_cast<unsigned>(value) & 0x1FFF));
}

std::string GetLanPassword(const SettingRecord& record) {
    std::string out;
    // A password of full length has no NUL, so the end of the array also ends the loop.
    for (uint8_t b : record.LanPassword) {
        if (b == 0)
            break;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

void SetLanPassword(SettingRecord* record, std::string_view password) {
    // Clears the tail a longer earlier password would leave.
    record->LanPassword.fill(0);
    for (size_t i = 0; i < password.size() && i < record->LanPassword.size(); ++i)
        record->LanPassword[i] = static_cast<uint8_t>(password[i]);
}

bool LanPasswordEmpty(const SettingRecord& record) {
    for (uint8_t b : record.LanPassword)
        if (b)
            return false;
    return true;
}

LinkSettings ToLinkSettings(const SettingRecord& record) {
    LinkSettings s;
    s.linkType = record.LinkType;
    s.comPort = record.ComPort;
    // Passed on in units of 100 baud, unconverted.
    s.baudRate = record.BaudRate;
    s.deviceIp = record.DeviceIp;
    s.clientIp = record.ClientIp;
    s.subnetMask = record.SubnetMask;
    s.servicePort = record.ServicePort;
    return s;
}

} // namespace orv
