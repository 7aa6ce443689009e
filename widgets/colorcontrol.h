#pragma once
// The colours of a colour button: caption and face, plain and while the mouse is over it.
#include <QBrush>

#include <cstdint>

namespace orv {

// The standard colours every creator sets (0x00BBGGRR).
inline constexpr uint32_t kStdText = 0x00000000;
inline constexpr uint32_t kStdBkgnd = 0x00D6E7E7;
inline constexpr uint32_t kStdHotText = 0x00000000;
inline constexpr uint32_t kStdHotBkgnd = 0x00B1FFFF;
// The broadcast-chain port-control page's hot background.
inline constexpr uint32_t kChainHotBkgnd = 0x00A8F9FF;
inline constexpr uint32_t kStdBorder = 0x00050FFF;
inline constexpr uint32_t kStdFace = 0x00FFFFFF;

class CColorControl {
public:
    CColorControl();
    virtual ~CColorControl();

    // Stores the colours and remakes the brushes; does not repaint.
    void SetColors(uint32_t text, uint32_t bkgnd, uint32_t hotText, uint32_t hotBkgnd);

    uint32_t m_crText = kStdText;
    uint32_t m_crBkgnd = kStdBkgnd;
    uint32_t m_crHotText = kStdHotText;
    uint32_t m_crHotBkgnd = kStdHotBkgnd;
    int m_nTimerId = 0; // the running hover timer, 0 when none
    unsigned m_nTimerElapse = 50;
    int m_bHover = 0;
    QBrush m_BkgndBrush;
    QBrush m_HotBkgndBrush;
};

} // namespace orv
