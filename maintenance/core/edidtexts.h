#pragma once
// The EDID page's texts (trilingual) and the items of its option lists.
#include "link/texttable.h"

namespace orv {

// Rows 1..36: captions, button texts, tooltips and "Monitor %d".
extern const KeyedText g_EdidPageText[];
// Rows 1..11: the captions of the page's own that need a language: 1 the Video group, 2..4 the
// sample sizes "24 bit", "20 bit", "16 bit", 5 "Disabled" (the format list's first item, and in
// brackets an entry's in the audio block list), 6 "Audio #%d %s" (the audio block list's items),
// 7..10 the channel list "2 Channels" .. "7.1 Channels", 11 "EDID binary" (the file dialogs'
// filter).
extern const KeyedText g_EdidCaptionText[];
// Rows 1..22: the methods of the method list (index = row - 1).
extern const KeyedText g_EdidMethodText[];
// Why the inventory EDID or the built-in EDID is greyed, the line under it: 1 the device has no
// EDID memory, 2 it runs its boot loader, 3 it has no built-in resolution to set (a VGA matrix).
extern const KeyedText g_EdidReasonText[];
// The page's messages (rows 3, 5..11, 14..20).
extern const KeyedText g_EdidMsg[];

inline constexpr int kEdidMethodCount = 22;
inline constexpr int kEdidFormatCount = 15;
inline constexpr int kEdidChannelChoices = 4;

// Items of the built-in maximum resolution and audio format lists: names that stay as they are,
// but for the formats' first, "Disabled", which the page shows from g_EdidCaptionText row 5.
extern const char* const g_EdidResolutionText[17];
extern const char* const g_EdidAudioFormatText[kEdidFormatCount];

} // namespace orv
