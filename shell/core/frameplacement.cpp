/*
 * Checks a saved window rectangle against the screen size and returns it, moved down if needed, or
 * a centred default.
 */
#include "shell/core/frameplacement.h"

namespace orv {

FrameRect PlaceMainFrame(const FrameRect& saved, int screenWidth, int screenHeight, int dpiScale) {
    const bool unusable = saved.right <= saved.left || saved.bottom <= saved.top ||
                          saved.left >= screenWidth - 20 || saved.top >= screenHeight - 20;
    if (unusable) {
        // The scale is in thousandths and the division truncates: 1250 gives 1237 x 882, placed at
        // 341, 99 on a 1920 x 1080 screen.
        const int width = kDefaultFrameWidth * dpiScale / 1000;
        const int height = kDefaultFrameHeight * dpiScale / 1000;
        const int left = (screenWidth - width) / 2;
        const int top = (screenHeight - height) / 2;
        return {left, top, left + width, top + height};
    }
    FrameRect r = saved;
    if (r.top < 0) {
        // Must run before top is zeroed: top -30 and bottom 670 become 0 and 700.
        r.bottom -= r.top;
        r.top = 0;
    }
    return r;
}

} // namespace orv
