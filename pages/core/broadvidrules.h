#pragma once
// What the video-tuning page of a broadcast-chain node offers and sends, Qt-free: which rows
// the node's descriptor makes usable, the buttons and the step each sends, and the auto-repeat
// of a held button (a tick every 100 ms, the first repeat on the tenth tick).
#include "link/nodedescriptor.h"
#include "topology/core/broadnode.h"

#include <cstdint>
#include <functional>

namespace orv {

// nFunc: 0 EQ, 1 gain, 2 skew. bColor: 0 red, 1 green, 2 blue. Direction: 0 up (+1), 1 down.
inline constexpr int kTuneFuncs = 3;
inline constexpr int kTuneColors = 3;
inline constexpr int kTuneRepeatMs = 100;
inline constexpr int kTuneRepeatTimerId = 1101;
// Ticks a button is held before it repeats (it repeats from the tenth on).
inline constexpr int kTuneHoldTicks = 10;
inline constexpr int kTuneHoldCap = 200;

struct TuneCaps {
    bool eq = false;
    bool gain = false;
    bool skew = false;
    bool any() const { return eq || gain || skew; }
};
// EQ: low nibble of byte 45; gain: high nibble of byte 44; skew: low nibble of byte 43.
TuneCaps TuneCapsOf(const NodeDescriptor& desc);
bool TuneRowUsable(const TuneCaps& caps, int nFunc);

// The ten arrow buttons 1767..1776 in table order.
struct TuneButton {
    int id;
    int nFunc;
    int bColor;
    int bUpDown; // +1 or -1
};
inline constexpr int kTuneButtonCount = 10;
extern const TuneButton kTuneButtons[kTuneButtonCount];
// The button of a cell (EQ and gain exist in the green column only), or null.
const TuneButton* FindTuneButton(int nFunc, int bColor, int bUpDown);
const TuneButton* FindTuneButton(int id);
// Marker above a cell's up button, and the arrow icons.
inline constexpr int kTuneMarkerBaseId = 2024;
int TuneMarkerBitmap(int nFunc, int bColor, bool usable);
int TuneArrowIcon(bool up, bool enabled);

// The five flag characters of a step: '*' everywhere but the function's position (EQ the first,
// gain the second, skew the third to fifth by colour), which is '+' or '-'. False (and all '*')
// for an unknown function or colour.
bool TuneStepChars(int nFunc, int bColor, int bUpDown, char out[5]);
// The step bytes 1..9 of a setting for a step: all 0, then EQ bytes 2, 5, 8, gain bytes 1, 4,
// 7, or skew byte 3 + 3 x colour := the step. False for an unknown function.
bool TuneStepSetting(BROADNODE_SETTING* setting, int nFunc, int bColor, int bUpDown);

// The hold counters and steps of the buttons, and the repeat rule of the 100 ms tick.
class CTuneRepeat {
public:
    CTuneRepeat() { Reset(); }
    // Every counter 0, every step 1.
    void Reset();
    // One tick for the button of (nFunc, bColor, direction k): 1 when a repeat is due.
    int UpdateHoldCounter(int nFunc, int bColor, int k);
    // One timer tick: visits up then down, EQ, gain, then skew red, green, blue; a released
    // button (pressed says) starts over, a held one sends (send returns false: not sent) when
    // due. Returns false when a step was not sent: repeating then stops, every counter is reset.
    bool OnTick(const std::function<bool(const TuneButton&)>& pressed,
                const std::function<bool(const TuneButton&, int step)>& send);

    int HoldCount(int nFunc, int bColor, int k) const { return m_bHoldCount[nFunc][bColor][k]; }
    int HoldStep(int nFunc, int bColor, int k) const { return m_cHoldStep[nFunc][bColor][k]; }

private:
    uint8_t m_bHoldCount[kTuneFuncs][kTuneColors][2];
    int8_t m_cHoldStep[kTuneFuncs][kTuneColors][2];
};

} // namespace orv
