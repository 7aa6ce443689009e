/*
 * Sets a device's LAN values by typing into a setup menu through TcSetServerTCPIP. The job first
 * reads the status block, then opens the menu and sends keys and texts in a fixed order, and last
 * closes it with the same block, now carrying the new LAN fields. The order matters: the keys make
 * sense only at their place in the menu, and the block must be read before anything is changed. An
 * error ends the job at once, and the outcome carries the result, text and icon.
 */
#include "maintenance/core/lansetupworker.h"

#include "link/byteorder.h"
#include "link/common.h"
#include "link/tuningcontrol.h"
#include "maintenance/core/upgradetexts.h"
#include "platform/trace.h"
#include "session/devicesession.h"
#include "session/workermsg.h"

#include <cstdio>
#include <cstring>
#include <string.h>
#include <vector>

namespace orv {

void LanSetupParam::Wipe() {
    // explicit_bzero is used because a plain memset of memory that is not read again may be
    // optimized away.
    explicit_bzero(szLanPassword, sizeof szLanPassword);
}

void LanSetupOutcome::Wipe() {
    explicit_bzero(status, sizeof status);
}

namespace {

// A packet without layers is the device on the link.
const uint8_t* Packet(const uint8_t* packet) {
    return packet[0] ? packet : nullptr;
}

void PutIp(uint8_t* p, uint32_t ip) {
    p[0] = static_cast<uint8_t>(ip >> 24);
    p[1] = static_cast<uint8_t>(ip >> 16);
    p[2] = static_cast<uint8_t>(ip >> 8);
    p[3] = static_cast<uint8_t>(ip);
}

uint32_t GetIp(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Reads the device's status block (the first 32 bytes of its AV-setting trailer).
int ReadStatusBlock(const LanSetupParam& job, uint8_t status[kLanStatusBytes]) {
    const AvSettingFormat format = ChooseAvSettingFormat(job.bProductType, job.bProductCode);
    if (format.wLength == 0)
        return Err_Invalid_Parameter;
    std::vector<uint8_t> buffer(size_t{format.wLength} + kAvTrailerSize, 0);
    int rc = Err_Failed;
    // A failed read is tried once more, except in basic mode, where the loop ends at once.
    for (int attempt = 0; attempt < 2 && rc != Err_None; ++attempt) {
        uint16_t received = 0;
        rc = TcGetAVSetting(Packet(job.bAddressPacket), buffer.data(),
                            static_cast<uint16_t>(buffer.size()), &received);
        // The reply must reach through the 32 status bytes behind the setting. A shorter one
        // counts as an error, so it too gets the second try and its zero filling is not taken for
        // status.
        if (rc == Err_None && received < format.wLength + kLanStatusBytes)
            rc = Err_Invalid_Response;
        if (rc == Err_Basic_Mode)
            break;
    }
    if (rc == Err_None)
        std::memcpy(status, buffer.data() + format.wLength, kLanStatusBytes);
    explicit_bzero(buffer.data(), buffer.size()); // the trailer holds the password
    return rc;
}

} // namespace

LanFields DecodeLanFields(const uint8_t status[kLanStatusBytes]) {
    LanFields f;
    f.dwIp = GetIp(status + 5);
    f.dwGateway = GetIp(status + 9);
    f.dwMask = GetIp(status + 13);
    f.bDhcp = status[17] & 1;
    f.wPort = Le16(status + 18);
    return f;
}

void LanPasswordOf(const uint8_t status[kLanStatusBytes], char out[kLanPasswordMax + 1]) {
    // Nine bytes are cleared and at most eight filled, so a password of full length without a NUL
    // in the block still ends properly.
    std::memset(out, 0, kLanPasswordMax + 1);
    for (int i = 0; i < kLanPasswordMax && status[20 + i] != 0; ++i)
        out[i] = static_cast<char>(status[20 + i]);
}

// Changes bytes 5 to 28 and leaves the others as they were, so status must already hold a block
// read from the device.
void EncodeLanFields(const LanFields& f, const char password[kLanPasswordMax + 1],
                     uint8_t status[kLanStatusBytes]) {
    PutIp(status + 5, f.dwIp);
    PutIp(status + 9, f.dwGateway);
    PutIp(status + 13, f.dwMask);
    // Only bit 0 is the DHCP flag; the other seven bits are kept, so 0xA0 with DHCP on becomes
    // 0xA1.
    status[17] = static_cast<uint8_t>((status[17] & ~1u) | (f.bDhcp & 1));
    PutLe16(status + 18, f.wPort);
    std::memset(status + 20, 0, 9);
    // Eight bytes are copied whatever the password's length, so it must be NUL-padded; byte 28
    // keeps the 0 from the clearing.
    std::memcpy(status + 20, password, kLanPasswordMax);
}

bool LanPasswordValid(const char* text, size_t n) {
    if (n < 1 || n > kLanPasswordMax)
        return false;
    // A byte above 0x7F fails whether char is signed or not: it is either negative or greater than
    // 0x7E.
    for (size_t i = 0; i < n; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E)
            return false;
    return true;
}

void LanSetupThreadProc(LanSetupParam& job, JobControl& control, IJobReport& report,
                        LanSetupOutcome* out) {
    // Wipes the job's password on each way out, the early returns included. It runs after
    // EncodeLanFields has made its last use of it.
    struct WipeOnExit {
        LanSetupParam& job;
        ~WipeOnExit() { job.Wipe(); }
    } wipeOnExit{job};

    int p = 0;
    uint8_t start[kLanStatusBytes] = {};
    // Called before each return: it clears the first copy of the block, which holds the old
    // password, and sets the outcome. bDone needs both an unstopped job and the Information icon.
    auto finish = [&](const char* text, MsgIcon icon, bool stopped) {
        explicit_bzero(start, sizeof start);
        out->end.text = text ? text : "";
        out->end.bStopped = stopped;
        out->end.bDone = !stopped && icon == MsgIcon::Information;
        out->icon = icon;
        ORV_TRACE(">>>>> End\r\n");
        report.Progress(0);
    };

    // The block goes back to the device at the end: it must be this device's own.
    report.Progress(0);
    const int read = ReadStatusBlock(job, start);
    if (read != Err_None) {
        out->end.iResult = read;
        finish(LocalText(g_UpgradeRefusal, 8), MsgIcon::Stop, false);
        return;
    }

    struct Step {
        uint8_t step;
        char key; // 0: a text of the job
        int row;  // g_WorkerMsg row when it fails
    };
    static const char kComKeys[] = "1150240330410530";
    static const char kIpKeys[] = "021";
    static const char kTailKeys[] = "52061006";
    // Maps the step number to what is sent: 1 opens the menu, 2 to 17 take kComKeys, 18 to 20
    // kIpKeys and 28 to 35 kTailKeys. Steps 22, 24 and 26 send one key between the texts of 21,
    // 23, 25 and 27; 36 is the password. A changed key string needs these limits changed too.
    auto keyOf = [&](int n) -> Step {
        if (n == 1)
            return {kLanStepOpen, 0, 2};
        if (n <= 17)
            return {kLanStepItem, kComKeys[n - 2], 3};
        if (n <= 20)
            return {kLanStepItem, kIpKeys[n - 18], 4};
        switch (n) {
        case 22:
            return {kLanStepItem, '2', 4};
        case 24:
            return {kLanStepItem, '3', 4};
        case 26:
            return {kLanStepItem, '4', 4};
        case 21:
        case 23:
        case 25:
        case 27:
        case 36:
            return {kLanStepItem, 0, 4};
        default:
            return {kLanStepItem, kTailKeys[n - 28], 4};
        }
    };
    auto ipText = [](uint32_t ip, char* buf, size_t size) {
        return std::snprintf(buf, size, "%u.%u.%u.%u\r\n", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF,
                             (ip >> 8) & 0xFF, ip & 0xFF);
    };

    for (int n = 1; n <= 36; ++n) {
        report.Progress(p);
        p += 2;
        // A stop takes effect here, between two sendings; after step 36 there is no further such
        // point, so the closing step is carried out.
        if (!control.CheckPoint()) {
            finish(nullptr, MsgIcon::None, true);
            return;
        }
        ORV_TRACE(">>>>> %02d\r\n", n);
        const Step s = keyOf(n);
        char text[32] = {};
        int length = 0;
        if (n == 1) {
            length = 0;
        } else if (s.key) {
            text[0] = s.key;
            length = 1;
        } else if (n == 21) {
            length = ipText(job.dwLanIp, text, sizeof text);
        } else if (n == 23) {
            length = std::snprintf(text, sizeof text, "%u\r\n", job.dwLanPort);
        } else if (n == 25) {
            length = ipText(job.dwLanMask, text, sizeof text);
        } else if (n == 27) {
            length = ipText(job.dwLanGateway, text, sizeof text);
        } else {
            // The length is capped at 8, so text and line end take at most 10 of the 32 bytes.
            const size_t k = strnlen(job.szLanPassword, kLanPasswordMax);
            std::memcpy(text, job.szLanPassword, k);
            text[k] = '\r';
            text[k + 1] = '\n';
            length = static_cast<int>(k + 2);
        }
        const int rc =
            TcSetServerTCPIP(Packet(job.bAddressPacket), s.step,
                             reinterpret_cast<const uint8_t*>(text), static_cast<uint8_t>(length));
        // Cleared after each sending, before the result is looked at, because step 36 puts the
        // password here.
        explicit_bzero(text, sizeof text);
        out->end.iResult = rc;
        if (rc != Err_None) {
            finish(LocalText(g_WorkerMsg, s.row), MsgIcon::Stop, false);
            return;
        }
    }

    ORV_TRACE(">>>>> 37\r\n");
    report.Progress(p);
    p += 2;
    // Starting from the block read at the beginning sends everything outside the LAN fields back
    // unchanged.
    std::memcpy(out->status, start, kLanStatusBytes);
    LanFields f;
    f.dwIp = job.dwLanIp;
    f.dwGateway = job.dwLanGateway;
    f.dwMask = job.dwLanMask;
    f.wPort = static_cast<uint16_t>(job.dwLanPort);
    f.bDhcp = job.bDhcp;
    EncodeLanFields(f, job.szLanPassword, out->status);
    // Set before the sending, so it tells that the block was built, not that the device accepted
    // it.
    out->bStatusMade = true;
    report.Progress(p);
    p += 2;
    const int rc =
        TcSetServerTCPIP(Packet(job.bAddressPacket), kLanStepClose, out->status, kLanStatusBytes);
    out->end.iResult = rc;
    ORV_TRACE(">>>>> 38\r\n");
    if (rc != Err_None) {
        finish(LocalText(g_UpgradeRefusal, 9), MsgIcon::Stop, false);
        return;
    }
    report.Progress(100);
    finish(LocalText(g_UpgradeRefusal, 2), MsgIcon::Information, false);
}

} // namespace orv
