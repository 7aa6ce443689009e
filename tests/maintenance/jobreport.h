/*
 * Appends what a job reports to public vectors in call order, under one mutex, so a test can
 * compare the whole sequence once the job has returned.
 */
#pragma once
// A job report that keeps what a job said, for running job bodies without the runner.
#include "session/jobrunner.h"

#include <mutex>
#include <string>
#include <vector>

namespace orvtest {

class RecordingReport : public orv::IJobReport {
public:
    void Progress(int pos) override {
        std::lock_guard lock(m_mutex);
        percent.push_back(pos);
    }
    void ProgressPermille(int permille) override {
        std::lock_guard lock(m_mutex);
        permilles.push_back(permille);
    }
    void Status(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        statuses.push_back(text);
    }
    // The icon and the third argument are dropped; the text is kept.
    void Message(const std::string& text, orv::MsgIcon, const std::string&) override {
        std::lock_guard lock(m_mutex);
        messages.push_back(text);
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        percent.clear();
        permilles.clear();
        statuses.clear();
        messages.clear();
    }
    // Reading these takes no lock, so read them once nothing can still report.
    std::vector<int> percent, permilles;
    std::vector<std::string> statuses, messages;

private:
    std::mutex m_mutex;
};

} // namespace orvtest
