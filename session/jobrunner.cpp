/*
 * Runs one job body at a time on a worker thread and brings what follows from it back to the UI
 * thread. Reports travel as posts; when the body returns, a last post runs the end: OnJobFinished,
 * the end handler, the running and busy flags cleared, then OnJobEnded. While a hold is on, that
 * end is parked in m_heldEnd. A shared alive flag, which outlives the runner, tells late posts
 * whether the runner and its receiver may still be touched.
 */
#include "session/jobrunner.h"

#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/uidispatch.h"

#include <chrono>

namespace orv {

void IJobReceiver::OnJobMessage(const std::string& text, MsgIcon icon, const std::string& caption) {
    GetPrompts().Message(text, icon, MsgButtons::Ok, caption);
}

bool JobControl::CheckPoint() {
    while (m_bPause.load()) {
        // Tested inside the loop too, or a stopped worker would stay here until someone resumed
        // it.
        if (m_bStop.load())
            return false;
        SleepMs(20);
    }
    return !m_bStop.load();
}

// Posts every report to the UI thread; posts that arrive after the runner is gone are dropped.
class JobRunner::Report : public IJobReport {
public:
    Report(IJobReceiver* receiver, std::shared_ptr<std::atomic<bool>> alive)
        : m_pReceiver(receiver), m_pAlive(std::move(alive)) {}
    void Progress(int pos) override {
        Post([pos](IJobReceiver* r) { r->OnJobProgress(pos); });
    }
    void ProgressPermille(int permille) override {
        Post([permille](IJobReceiver* r) { r->OnJobProgressPermille(permille); });
    }
    void ProgressUnknown() override {
        Post([](IJobReceiver* r) { r->OnJobProgressUnknown(); });
    }
    void Status(const std::string& text) override {
        Post([text](IJobReceiver* r) { r->OnJobStatus(text); });
    }
    void Message(const std::string& text, MsgIcon icon, const std::string& caption) override {
        Post([text, icon, caption](IJobReceiver* r) { r->OnJobMessage(text, icon, caption); });
    }

private:
    void Post(std::function<void(IJobReceiver*)> fn) {
        IJobReceiver* receiver = m_pReceiver;
        if (!receiver)
            return;
        // The post holds its own copies, as the Report lives on the worker's stack and may be gone
        // when the post runs.
        PostToUiThread([alive = m_pAlive, receiver, fn = std::move(fn)] {
            if (alive->load())
                fn(receiver);
        });
    }
    IJobReceiver* m_pReceiver;
    std::shared_ptr<std::atomic<bool>> m_pAlive;
};

JobRunner::JobRunner(IJobReceiver* receiver)
    : m_pReceiver(receiver), m_pAlive(std::make_shared<std::atomic<bool>>(true)) {}

JobRunner::~JobRunner() {
    // Cleared first, so that posts still queued do nothing. The pause is lifted for a worker
    // waiting in CheckPoint, and the join then waits without limit for the body to return.
    m_pAlive->store(false);
    m_Control.m_bStop = true;
    m_Control.m_bPause = false;
    if (m_Thread.joinable())
        m_Thread.join();
    // An end still held shows nothing now; its busy flag is cleared as a late end's is.
    if (m_heldEnd)
        m_heldEnd();
}

bool JobRunner::Start(const char* name, std::atomic<int>* busyFlag, JobBody body,
                      JobEndHandler onEnd) {
    // Still set while onEnd runs, so a job cannot be started from inside its predecessor's end
    // handler.
    if (m_bRunning.load())
        return false;
    if (m_Thread.joinable())
        m_Thread.join(); // the previous worker has already ended
    m_strName = name ? name : "";
    m_Control.m_bStop = false;
    m_Control.m_bPause = false;
    m_bRunning = true;
    if (busyFlag)
        busyFlag->store(1);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Reset before the thread exists, so that Join cannot take the previous job's end for this
        // one's.
        m_bThreadDone = false;
    }
    ORV_TRACE("Job %s started\r\n", m_strName.c_str());
    if (m_pReceiver)
        m_pReceiver->OnJobStarted(m_strName);
    m_Thread = std::thread([this, busyFlag, body = std::move(body), onEnd = std::move(onEnd)] {
        Report report(m_pReceiver, m_pAlive);
        JobEnd end = body(m_Control, report);
        auto alive = m_pAlive;
        PostToUiThread([this, alive, busyFlag, onEnd, end] {
            auto finish = [this, alive, busyFlag, onEnd, end] {
                if (alive->load()) {
                    JobEnd last = end;
                    last.bStopped = last.bStopped || m_Control.m_bStop.load();
                    if (m_pReceiver)
                        m_pReceiver->OnJobFinished(m_strName, last);
                    if (onEnd)
                        onEnd(last);
                    m_bRunning = false;
                }
                // Only now: the busy rule covers whatever onEnd showed.
                if (busyFlag)
                    busyFlag->store(0);
                if (alive->load() && m_pReceiver)
                    m_pReceiver->OnJobEnded(m_strName);
            };
            // alive is asked before m_iEndHolds, which belongs to the runner and may be gone. With
            // the runner gone, finish only clears the busy flag, which must therefore outlive the
            // runner.
            if (alive->load() && m_iEndHolds > 0)
                m_heldEnd = std::move(finish);
            else
                finish();
        });
        // Set after the end was posted: a Join that returns true says the thread is over, not that
        // the end handler has run.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bThreadDone = true;
        m_Done.notify_all();
    });
    return true;
}

void JobRunner::HoldEnd() {
    ++m_iEndHolds;
}

void JobRunner::ReleaseEnd() {
    // A release without a hold is ignored; after two holds only the second release lets the end
    // go.
    if (m_iEndHolds == 0 || --m_iEndHolds > 0 || !m_heldEnd)
        return;
    // After the handler that held it has returned. Like any end, it clears its busy flag even
    // when the runner has gone meanwhile (it then shows nothing).
    PostToUiThread(std::move(m_heldEnd));
    // A moved-from std::function has no specified value, and the destructor runs whatever
    // m_heldEnd still holds.
    m_heldEnd = nullptr;
}

bool JobRunner::Join(uint32_t timeoutMs) {
    if (!m_Thread.joinable())
        return true;
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate is checked before waiting, so a worker that finished earlier is not missed.
    if (!m_Done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return m_bThreadDone; }))
        return false;
    lock.unlock();
    m_Thread.join();
    return true;
}

} // namespace orv
