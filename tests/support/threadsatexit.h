#pragma once
// Qt ends the threads of its pools (the raster engine fills large areas on them) from its static
// destructors at exit. QThread::wait() returns before such a thread has run its thread-local
// cleanup, so the leak check that follows could find the thread's bookkeeping referenced from
// nowhere. Called at the start of main, LetThreadsEndAtExit() registers a handler that runs
// after those destructors and before the leak check, and waits for the other threads to end: a
// second at most, nothing when none is left.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace orvtest {

inline int ThreadsOfThisProcess() {
    int n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec))
        ++n;
    return n;
}

inline void LetThreadsEndAtExit() {
    // Only the address checker's leak check needs it; the thread checker keeps a thread of its
    // own to the end.
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kLeakCheck = true;
#elif defined(__has_feature)
    constexpr bool kLeakCheck = __has_feature(address_sanitizer);
#else
    constexpr bool kLeakCheck = false;
#endif
    if (!kLeakCheck)
        return;
    std::atexit([] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (ThreadsOfThisProcess() > 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

} // namespace orvtest
