#pragma once
// Long device jobs (detection, apply-to-all, programming, LAN setup) run one at a time on a
// worker thread. A worker gets its own parameters, touches no widget and shows no box: it
// reports progress, status text and boxes through IJobReport, which the runner posts to the UI
// thread, and it ends by returning a JobEnd that the UI thread handles before the job's busy
// flag is cleared (so the busy rule covers the closing box too).
#include "platform/prompts.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orv {

struct JobEnd;

// What a worker may say while it runs; callable from the worker thread, never blocks on the UI.
class IJobReport {
public:
    virtual ~IJobReport() = default;
    virtual void Progress(int pos) = 0; // 0..100
    // Finer steps for long jobs: 0..1000.
    virtual void ProgressPermille(int permille) { Progress(permille / 10); }
    // A job that cannot know its total (a detection's walk): the bar shows that it works, with
    // no fraction it could not keep; what it has done goes in its status.
    virtual void ProgressUnknown() {}
    virtual void Status(const std::string& text) = 0;
    // A box shown on the UI thread later; the worker does not wait for it.
    virtual void Message(const std::string& text, MsgIcon icon,
                         const std::string& caption = kAppCaption) = 0;
};

// The UI side of the reports: runs on the UI thread.
class IJobReceiver {
public:
    virtual ~IJobReceiver() = default;
    virtual void OnJobProgress(int pos) = 0;
    virtual void OnJobProgressPermille(int permille) { OnJobProgress(permille / 10); }
    virtual void OnJobProgressUnknown() {}
    virtual void OnJobStatus(const std::string& text) = 0;
    virtual void OnJobMessage(const std::string& text, MsgIcon icon, const std::string& caption);
    // A job started (its busy flag is set) and a job ended (its end handler has run and its busy
    // flag is clear again): the one place where what follows the busy flags learns of them.
    virtual void OnJobStarted(const std::string& /*name*/) {}
    // The job's body returned: told before its end handler shows the closing box, so the status
    // and the bar say the job is over while the box is up.
    virtual void OnJobFinished(const std::string& /*name*/, const JobEnd& /*end*/) {}
    virtual void OnJobEnded(const std::string& /*name*/) {}
};

// The pause and stop requests as the worker sees them.
class JobControl {
public:
    bool StopRequested() const { return m_bStop.load(); }
    bool PauseRequested() const { return m_bPause.load(); }
    // The worker's pause point: while paused it polls every 20 ms; a stop request is honoured
    // only while paused (or when made before the point). False means: end now, silently.
    bool CheckPoint();

private:
    friend class JobRunner;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bPause{false};
};

// How a job ended: its result code, the row of its closing message (0 none) and a text.
struct JobEnd {
    int iResult = 0;
    int iMessageRow = 0;
    std::string text;
    bool bStopped = false; // ended by a stop request: no closing box
    bool bDone = false;    // it did all it was asked: its closing box says it is done
};

using JobBody = std::function<JobEnd(JobControl& control, IJobReport& report)>;
using JobEndHandler = std::function<void(const JobEnd& end)>;

class JobRunner {
public:
    // receiver may be null (reports are then dropped); it must outlive the runner's posts,
    // which the runner guarantees by dropping every post made after its destruction.
    explicit JobRunner(IJobReceiver* receiver = nullptr);
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts body on a worker thread unless a job runs; busyFlag (may be null) is set now and
    // cleared on the UI thread after onEnd returned. False when a job already runs. Called on
    // the UI thread; the receiver hears of the start, of the body's return (before onEnd) and,
    // after the flag is cleared, of the end.
    bool Start(const char* name, std::atomic<int>* busyFlag, JobBody body, JobEndHandler onEnd);
    bool Running() const { return m_bRunning.load(); }
    const std::string& Name() const { return m_strName; }

    void Pause() { m_Control.m_bPause = true; }
    void Resume() { m_Control.m_bPause = false; }
    bool Paused() const { return m_Control.m_bPause.load(); }
    void RequestStop() { m_Control.m_bStop = true; }

    // While held (UI thread), a job that ends waits with its end: its end handler, and so its
    // closing box, runs only once the hold is released, after what holds it (the frame's close
    // and its questions). Holds nest. A job asked to stop ends as stopped, even when its body had
    // returned before the request: its end had not been shown when the stop was asked for.
    void HoldEnd();
    void ReleaseEnd();

    // Waits up to timeoutMs for the worker thread to end and joins it. True when no worker
    // thread is left.
    bool Join(uint32_t timeoutMs);

private:
    class Report;
    IJobReceiver* m_pReceiver;
    std::shared_ptr<std::atomic<bool>> m_pAlive;
    JobControl m_Control;
    std::thread m_Thread;
    std::atomic<bool> m_bRunning{false};
    std::string m_strName;
    // UI thread only: the holds on the job's end, and the end that waits for their release.
    int m_iEndHolds = 0;
    std::function<void()> m_heldEnd;
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_bThreadDone = true;
};

} // namespace orv
