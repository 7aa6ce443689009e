#pragma once
// Debug trace with source file and line. Off unless the environment variable ORVANTA_TRACE is
// set: "1" or "stderr" writes to standard error, any other value names a file to append to.
// Tests can install a sink. Never pass the LAN password to it.
#include <functional>
#include <string>

namespace orv {

bool TraceEnabled();
void TraceWrite(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Receives every traced line (file:line prefix included) while installed; nullptr removes it.
using TraceSink = std::function<void(const std::string&)>;
void SetTraceSink(TraceSink sink);

} // namespace orv

#define ORV_TRACE(...)                                                                             \
    do {                                                                                           \
        if (::orv::TraceEnabled())                                                                 \
            ::orv::TraceWrite(__FILE__, __LINE__, __VA_ARGS__);                                    \
    } while (0)
