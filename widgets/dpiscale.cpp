/*
 * Picks one of four scale steps; 121 dpi already gives 1500.
 */
#include "widgets/dpiscale.h"

namespace orv {

int DpiScaleFor(int dpi) {
    if (dpi <= 96)
        return 1000;
    if (dpi <= 120)
        return 1250;
    if (dpi <= 144)
        return 1500;
    return 2000;
}

} // namespace orv
