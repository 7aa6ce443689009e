#pragma once
// The busy flags: each of the first three is set while its worker runs (programming, detection or
// apply-to-all, LAN setup). Device commands and tree mouse actions return at once while any is
// set. Atomic: workers clear them from their own threads.
#include <atomic>

namespace orv {

inline std::atomic<int> g_bUpgradeBusy{0};
inline std::atomic<int> g_bWorkerBusy{0};
inline std::atomic<int> g_bLanSetupBusy{0};
// Set while the UI thread, waiting for a device, lets the window paint: whatever runs then must
// not start another device command.
inline std::atomic<int> g_bDeviceWaitBusy{0};

// Names of the jobs on the runner; the window's close pauses and asks about the last four.
inline constexpr const char* kDetectJobName = "detect";
inline constexpr const char* kApplyAllJobName = "apply-to-all"; // a group's members
inline constexpr const char* kApplyNodeJobName = "apply-node";  // the selected device
inline constexpr const char* kRebootJobName = "reboot";         // the wait for a restarting device
// The device's port back to terminal mode and the link closed (Disconnect).
inline constexpr const char* kDisconnectJobName = "disconnect";
inline constexpr const char* kProgramJobName = "program"; // firmware or EEPROM programming
inline constexpr const char* kVerifyJobName = "verify";
inline constexpr const char* kBackupJobName = "backup"; // the EEPROM read into a file
inline constexpr const char* kLanSetupJobName = "lansetup";

// A job runs (its busy flag is set): what the busy rule refuses is shown disabled.
inline bool AnyJobBusy() {
    return g_bUpgradeBusy.load() || g_bWorkerBusy.load() || g_bLanSetupBusy.load();
}

inline bool AnyWorkerBusy() {
    return g_bUpgradeBusy.load() || g_bWorkerBusy.load() || g_bLanSetupBusy.load() ||
           g_bDeviceWaitBusy.load();
}

} // namespace orv
