#pragma once
// The three busy flags: each is set while its worker runs (programming, detection or
// apply-to-all, LAN setup). Device commands and tree mouse actions return at once while any is
// set. Atomic: workers clear them from their own threads.
#include <atomic>

namespace orv {

inline std::atomic<int> g_bUpgradeBusy{0};
inline std::atomic<int> g_bWorkerBusy{0};
inline std::atomic<int> g_bLanSetupBusy{0};

// Names of the jobs that the window's close pauses and asks about.
inline constexpr const char* kProgramJobName = "program"; // firmware or EEPROM programming
inline constexpr const char* kVerifyJobName = "verify";   // verification or backup
inline constexpr const char* kLanSetupJobName = "lansetup";

inline bool AnyWorkerBusy() {
    return g_bUpgradeBusy.load() || g_bWorkerBusy.load() || g_bLanSetupBusy.load();
}

} // namespace orv
