#pragma once
// The LAN-setup job: opens the LAN module's setup menu through the device, types the fixed keys
// and the new values into it, and closes it by sending the device's status block with the new
// LAN fields. The password lives only in the job's record and is wiped when the job is done
// with it; it is never traced, logged or put into a message.
#include "platform/prompts.h"
#include "session/busyflags.h"
#include "session/jobrunner.h"

#include <cstdint>

namespace orv {

inline constexpr int kLanStatusBytes = 32;
inline constexpr int kLanPasswordMax = 8;
inline constexpr int kLanSetupSteps = 37;

struct LanSetupParam {
    uint32_t dwLanIp = 0; // first octet in the top byte
    uint32_t dwLanMask = 0;
    uint32_t dwLanPort = 0;
    uint32_t dwLanGateway = 0;
    uint8_t bDhcp = 0;
    char szLanPassword[kLanPasswordMax + 1] = {}; // NUL-padded
    uint8_t bAddressPacket[9] = {};
    // What the status block is read with at the start.
    uint8_t bProductType = 0;
    uint8_t bProductCode[8] = {};

    LanSetupParam() = default;
    LanSetupParam(const LanSetupParam&) = delete;
    LanSetupParam& operator=(const LanSetupParam&) = delete;
    ~LanSetupParam() { Wipe(); }
    void Wipe();
};

struct LanSetupOutcome {
    JobEnd end;
    MsgIcon icon = MsgIcon::Information;
    // The status block with the new LAN fields, once step 37 made it (it holds the password).
    bool bStatusMade = false;
    uint8_t status[kLanStatusBytes] = {};

    LanSetupOutcome() = default;
    LanSetupOutcome(const LanSetupOutcome&) = delete;
    LanSetupOutcome& operator=(const LanSetupOutcome&) = delete;
    ~LanSetupOutcome() { Wipe(); }
    void Wipe();
};

// Fills out; wipes the job's password before it returns.
void LanSetupThreadProc(LanSetupParam& job, JobControl& control, IJobReport& report,
                        LanSetupOutcome* out);

// The LAN fields of a status block (bytes 5..28), as the page shows them and step 37 writes them.
struct LanFields {
    uint32_t dwIp = 0, dwGateway = 0, dwMask = 0;
    uint16_t wPort = 0;
    uint8_t bDhcp = 0;
};
LanFields DecodeLanFields(const uint8_t status[kLanStatusBytes]);
// The password of a block: up to its first NUL, at most 8 characters.
void LanPasswordOf(const uint8_t status[kLanStatusBytes], char out[kLanPasswordMax + 1]);
void EncodeLanFields(const LanFields& f, const char password[kLanPasswordMax + 1],
                     uint8_t status[kLanStatusBytes]);

// 1 to 8 printable ASCII characters.
bool LanPasswordValid(const char* text, size_t n);

} // namespace orv
