#pragma once
// Where the main window goes at start: the rectangle saved in the settings, unless it is
// inverted, empty or off the screen, then the default frame centred on the screen.
namespace orv {

struct FrameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FrameRect&) const = default;
};

inline constexpr int kDefaultFrameWidth = 990;
inline constexpr int kDefaultFrameHeight = 706;

// saved: the settings' frame rectangle; screen: its size in pixels; dpiScale: 1000, 1250, 1500
// or 2000. A rectangle that is inverted or empty, or whose left or top edge lies within 20
// pixels of the screen's right or bottom border (or beyond), becomes the default frame
// (990 x 706 scaled, centred); otherwise a negative top moves down to 0, keeping the height.
FrameRect PlaceMainFrame(const FrameRect& saved, int screenWidth, int screenHeight, int dpiScale);

} // namespace orv
