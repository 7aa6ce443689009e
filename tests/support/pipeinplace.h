#pragma once
// A named pipe in the place of one of the console's files, with a watch that frees whatever
// waits on it: should the code under test open the pipe and wait there for a writer (the fault
// these tests look for), the watch opens the writing end, so the open returns, the test goes on
// and Waited() says what happened, where the test would otherwise hang until it is killed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace orvtest {

class PipeInPlace {
public:
    explicit PipeInPlace(std::string path) : m_path(std::move(path)) {
        m_made = ::mkfifo(m_path.c_str(), 0666) == 0;
        if (m_made)
            m_watch = std::thread([this] { Watch(); });
    }
    ~PipeInPlace() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_watch.joinable())
            m_watch.join();
    }
    PipeInPlace(const PipeInPlace&) = delete;
    PipeInPlace& operator=(const PipeInPlace&) = delete;

    bool Made() const { return m_made; }
    // Whether anyone opened the pipe for reading and waited there.
    bool Waited() const { return m_waited.load(); }
    // Whether the name is still the pipe (not removed, renamed or replaced).
    bool StillThere() const {
        struct stat st {};
        return ::lstat(m_path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; })) {
            // The writing end opens without waiting only while a reader holds the pipe: one that
            // is waiting for a writer (a finished open would have been closed again at once).
            const int w = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) {
                m_waited = true;
                ::close(w);
            }
        }
    }

    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_waited{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_watch;
};

} // namespace orvtest
