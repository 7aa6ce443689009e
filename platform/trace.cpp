/*
 * Formats trace lines and hands them to a sink, a stream or both. The environment is read once,
 * when the state is first used. The mutex guards sink and stream; the atomic flag lets callers
 * skip the formatting without a lock.
 */
#include "platform/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace orv {

namespace {

struct TraceState {
    std::mutex mutex;
    FILE* out = nullptr;
    bool ownsFile = false;
    TraceSink sink;
    std::atomic<bool> enabled{false};

    TraceState() {
        const char* env = std::getenv("ORVANTA_TRACE");
        if (!env || !*env || std::strcmp(env, "0") == 0)
            return;
        if (std::strcmp(env, "1") == 0 || std::strcmp(env, "stderr") == 0) {
            out = stderr;
        } else {
            // If the file cannot be opened, out stays null and tracing stays off.
            out = std::fopen(env, "a");
            ownsFile = out != nullptr;
        }
        enabled = out != nullptr;
    }
};

// Never destroyed: threads that end while the program exits still trace their end.
TraceState& State() {
    static TraceState* state = new TraceState;
    return *state;
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

bool TraceEnabled() { return State().enabled.load(std::memory_order_relaxed); }

void TraceWrite(const char* file, int line, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    std::string lineText = std::string(BaseName(file)) + ":" + std::to_string(line) + ": " + text;
    TraceState& state = State();
    std::lock_guard lock(state.mutex);
    // The sink runs with the mutex held, so it must not trace or call SetTraceSink itself.
    if (state.sink)
        state.sink(lineText);
    if (state.out) {
        std::fputs(lineText.c_str(), state.out);
        // The protocol's traces end in "\r\n"; keep one line per trace in a log file.
        if (lineText.empty() || lineText.back() != '\n')
            std::fputc('\n', state.out);
        // Flushed per line, so the last traces survive a crash.
        std::fflush(state.out);
    }
}

void SetTraceSink(TraceSink sink) {
    TraceState& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
    // Removing the sink leaves tracing on if a stream is open.
    state.enabled = state.sink || state.out;
}

} // namespace orv
