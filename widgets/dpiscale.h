#pragma once
// DPI scaling: sizes are designed at 96 dpi and scaled by 1000, 1250, 1500 or 2000 / 1000 by
// the screen's logical dots per inch (up to 96, 120, 144, above).
namespace orv {

int DpiScaleFor(int logicalDpiX);
inline int ScaleByDpi(int v, int scale) {
    return v * scale / 1000;
}

} // namespace orv
