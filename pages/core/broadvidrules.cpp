/*
 * Turns descriptor nibbles into usable tuning rows, and arrow buttons into steps, written either
 * as five flag characters or as the step bytes of a setting. The button table links control ids to
 * function, colour and direction, and both lookups and the auto-repeat search it. The repeat keeps
 * a hold counter per button and leaves the button test and the sending to its caller's callbacks.
 */
#include "pages/core/broadvidrules.h"

namespace orv {

// Each entry is id, function, colour, step. EQ and gain use colour 1 alone, so a lookup for them
// with another colour finds nothing.
const TuneButton kTuneButtons[kTuneButtonCount] = {
    {1767, 0, 1, +1}, {1768, 0, 1, -1}, {1769, 1, 1, +1}, {1770, 1, 1, -1}, {1771, 2, 0, +1},
    {1772, 2, 0, -1}, {1773, 2, 1, +1}, {1774, 2, 1, -1}, {1775, 2, 2, +1}, {1776, 2, 2, -1},
};

// Only one nibble of each byte counts: a gain byte of 0x30 makes gain usable, 0x03 does not.
TuneCaps TuneCapsOf(const NodeDescriptor& d) {
    TuneCaps c;
    c.eq = (d.bEqAdjust & 0x0F) != 0;
    c.gain = (d.bGainVideoAdjust >> 4) != 0;
    c.skew = (d.bSkewVideoAdjust & 0x0F) != 0;
    return c;
}

bool TuneRowUsable(const TuneCaps& caps, int nFunc) {
    return nFunc == 0 ? caps.eq : nFunc == 1 ? caps.gain : nFunc == 2 ? caps.skew : false;
}

const TuneButton* FindTuneButton(int nFunc, int bColor, int bUpDown) {
    for (const TuneButton& b : kTuneButtons)
        if (b.nFunc == nFunc && b.bColor == bColor && b.bUpDown == bUpDown)
            return &b;
    return nullptr;
}

const TuneButton* FindTuneButton(int id) {
    for (const TuneButton& b : kTuneButtons)
        if (b.id == id)
            return &b;
    return nullptr;
}

// 163 marks both an unusable cell and a skew colour out of range.
int TuneMarkerBitmap(int nFunc, int bColor, bool usable) {
    if (!usable)
        return 163;
    if (nFunc != 2)
        return 1416;
    static const int kSkew[kTuneColors] = {162, 161, 160};
    return bColor >= 0 && bColor < kTuneColors ? kSkew[bColor] : 163;
}

int TuneArrowIcon(bool up, bool enabled) {
    if (up)
        return enabled ? 474 : 1223;
    return enabled ? 475 : 1222;
}

// The array is filled before the checks, so a refused step still leaves five '*'. No terminating
// null is written. Skew blue down gives "****-", since 2 + 2 is the last position.
bool TuneStepChars(int nFunc, int bColor, int bUpDown, char out[5]) {
    for (int i = 0; i < 5; ++i)
        out[i] = '*';
    int at;
    if (nFunc == 0)
        at = 0;
    else if (nFunc == 1)
        at = 1;
    else if (nFunc == 2 && bColor >= 0 && bColor < kTuneColors)
        at = 2 + bColor;
    else
        return false;
    // Any direction other than 1 counts as down.
    out[at] = bUpDown == 1 ? '+' : '-';
    return true;
}

// The check comes before the clearing, so a refused step leaves the setting untouched. EQ and gain
// go to all three colours, skew to one: green is index 2 + 3 x 1 = 5.
bool TuneStepSetting(BROADNODE_SETTING* s, int nFunc, int bColor, int bUpDown) {
    if (nFunc < 0 || nFunc > 2 || (nFunc == 2 && (bColor < 0 || bColor >= kTuneColors)))
        return false;
    // Byte 1 + i of the record is cTuneStep[i]: colour n has gain, EQ and skew at 3n, 3n + 1
    // and 3n + 2.
    for (int8_t& b : s->cTuneStep)
        b = 0;
    const int8_t v = static_cast<int8_t>(bUpDown);
    if (nFunc == 0) {
        s->cTuneStep[1] = s->cTuneStep[4] = s->cTuneStep[7] = v;
    } else if (nFunc == 1) {
        s->cTuneStep[0] = s->cTuneStep[3] = s->cTuneStep[6] = v;
    } else {
        s->cTuneStep[2 + 3 * bColor] = v;
    }
    return true;
}

void CTuneRepeat::Reset() {
    for (auto& f : m_bHoldCount)
        for (auto& c : f)
            c[0] = c[1] = 0;
    for (auto& f : m_cHoldStep)
        for (auto& c : f)
            c[0] = c[1] = 1;
}

// Ticks one to nine return 0; the tenth and each later one return 1 while the button stays held.
// The cap keeps the 8-bit counter from wrapping to 0, which would interrupt a long hold.
int CTuneRepeat::UpdateHoldCounter(int nFunc, int bColor, int k) {
    if (nFunc < 0 || nFunc >= kTuneFuncs || bColor < 0 || bColor >= kTuneColors || k < 0 || k > 1)
        return 0;
    uint8_t& count = m_bHoldCount[nFunc][bColor][k];
    if (count < kTuneHoldCap)
        ++count;
    if (count < kTuneHoldTicks)
        return 0;
    m_cHoldStep[nFunc][bColor][k] = k == 0 ? 1 : -1;
    return 1;
}

bool CTuneRepeat::OnTick(const std::function<bool(const TuneButton&)>& pressed,
                         const std::function<bool(const TuneButton&, int)>& send) {
    // Visiting order: EQ, gain (green column), then skew red, green, blue.
    static const int kOrder[5][2] = {{0, 1}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
    bool stopped = false;
    for (int k = 0; k < 2; ++k) {
        for (const auto& cell : kOrder) {
            const TuneButton* b = FindTuneButton(cell[0], cell[1], k == 0 ? +1 : -1);
            if (!b)
                continue;
            if (!pressed(*b)) {
                m_bHoldCount[b->nFunc][b->bColor][k] = 0;
                m_cHoldStep[b->nFunc][b->bColor][k] = 1;
                continue;
            }
            // The counter is tested first, so send runs only when a repeat is due. A failed send
            // does not end this tick: the remaining buttons are still visited.
            if (UpdateHoldCounter(b->nFunc, b->bColor, k) &&
                !send(*b, m_cHoldStep[b->nFunc][b->bColor][k]))
                stopped = true;
        }
    }
    // Resetting after the loops makes every held button wait ten ticks again, if the caller goes
    // on ticking.
    if (stopped)
        Reset();
    return !stopped;
}

} // namespace orv
