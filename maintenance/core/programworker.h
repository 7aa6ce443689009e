#pragma once
// The programming job: a firmware file into the program memory of the device on the link
// (check, program, verify), or the configuration EEPROM programmed, verified or saved. It works
// on its own copy of what it needs, reports through the job report and returns how it ended;
// the UI thread shows the closing box and takes the device's mode into the node.
#include "link/nodedescriptor.h"
#include "maintenance/core/pmengine.h"
#include "maintenance/core/pmgeometry.h"
#include "platform/prompts.h"
#include "session/busyflags.h"
#include "session/jobrunner.h"

#include <cstdint>
#include <string>

namespace orv {

inline constexpr uint8_t kUpgradeProgram = 0;
inline constexpr uint8_t kUpgradeBackup = 1;
inline constexpr uint8_t kUpgradeVerify = 2;
inline constexpr uint8_t kTargetFirmware = 0;
inline constexpr uint8_t kTargetEeprom = 1;

// The job's own record (the upgrade page fills it before the start).
struct UpgradeParam {
    std::string szFileName;
    uint8_t bTarget = kTargetFirmware;
    uint8_t bNoConfigWords = 0;
    uint8_t bOperation = kUpgradeProgram;
    uint32_t dwEepromBytes = 0;
    FileInfo fileInfo; // its version: the device's firmware version at the start
    uint8_t bAddressPacket[9] = {};
    int bProgramming = 0;
    PmGeometry geometry;     // the target's program memory
    NodeDescriptor nodeDesc; // the descriptor the page checked the target with
};

struct UpgradeOutcome {
    JobEnd end; // message text, last result, stopped
    MsgIcon icon = MsgIcon::Information;
    int iStartBootLoader = -1; // the start descriptor's boot-loader bit, -1 not read
    bool bMainProgram = false; // the job ended with the device in its main program
};

UpgradeOutcome ProgramThreadProc(const UpgradeParam& job, JobControl& control, IJobReport& report);

} // namespace orv
