#pragma once
// The texts of the upgrade page and its two jobs.
#include "link/texttable.h"

namespace orv {

// Rows 1..18: captions of the upgrade page; 19 and 20 the device's mode, "Boot Loader" and
// "Main program".
extern const KeyedText g_UpgradeText[];
// Rows 1..6: tooltips of the upgrade page's buttons.
extern const KeyedText g_UpgradeTips[];
// Rows 0..11 (plain): the upgrade page's questions and errors.
extern const PlainText g_UpgradeMsg[];
// Our own rows, keyed: the refusals that keep a job from running with what it cannot use.
//   1 TCP/IP link for the LAN setup, 2 "Done！", 3 the firmware is not for the device on the
//   link, 4 no usable program-memory geometry, 5 no configuration EEPROM, 6 the service port,
//   7 the password, 8 the LAN status block could not be read, 9 the end of the LAN menu failed;
//   and a notice: 10 the password is kept for this run only (no keyring).
extern const KeyedText g_UpgradeRefusal[];
// Why the LAN group is greyed: 1 the link is TCP/IP (the user can choose a COM port), 2 the
// device has no LAN module, 3 it runs its boot loader.
extern const KeyedText g_LanReasonText[];

} // namespace orv
