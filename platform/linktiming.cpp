/*
 * Holds the one LinkTiming record, built on first use and changeable by callers.
 */
#include "platform/linktiming.h"

namespace orv {

LinkTiming& GetLinkTiming() {
    static LinkTiming timing;
    return timing;
}

} // namespace orv
