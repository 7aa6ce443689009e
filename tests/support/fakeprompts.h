#pragma once
// Scripted prompts: records every box and answers from a queue (Ok/Cancel defaults).
#include "platform/prompts.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orvtest {

class FakePrompts : public orv::Prompts {
public:
    struct Shown {
        std::string text;
        orv::MsgIcon icon;
        orv::MsgButtons buttons;
        std::string caption;
        std::string answer; // a notice's answer, as its caller worded it; empty otherwise
    };

    orv::MsgResult Message(const std::string& text, orv::MsgIcon icon, orv::MsgButtons buttons,
                           const std::string& caption) override {
        return Record({text, icon, buttons, caption, {}});
    }
    void Notice(const std::string& text, orv::MsgIcon icon, const std::string& answer,
                const std::string& caption) override {
        Record({text, icon, orv::MsgButtons::Ok, caption, answer});
    }

    bool ChooseOpenFile(const std::string&, const std::string&, const std::string&,
                        std::string* path) override {
        return NextFile(path);
    }
    bool ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                        std::string* path) override {
        return NextFile(path);
    }

    // Runs as each box shows, before it is answered: a test looks at the program then.
    std::function<void(const Shown&)> onShow;

    void QueueAnswer(orv::MsgResult r) {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(r);
    }
    void QueueFile(std::string path) {
        std::lock_guard lock(m_mutex);
        m_files.push_back(std::move(path));
    }
    std::vector<Shown> All() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }
    size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_shown.size();
    }
    Shown Last() const {
        std::lock_guard lock(m_mutex);
        return m_shown.empty() ? Shown{} : m_shown.back();
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_shown.clear();
    }

private:
    // Every box and notice: recorded, then answered from the queue.
    orv::MsgResult Record(const Shown& shown) {
        const orv::MsgButtons buttons = shown.buttons;
        if (onShow)
            onShow(shown);
        std::lock_guard lock(m_mutex);
        m_shown.push_back(shown);
        if (!m_answers.empty()) {
            orv::MsgResult r = m_answers.front();
            m_answers.pop_front();
            return r;
        }
        return buttons == orv::MsgButtons::Ok ? orv::MsgResult::Ok : orv::MsgResult::Cancel;
    }
    bool NextFile(std::string* path) {
        std::lock_guard lock(m_mutex);
        if (m_files.empty())
            return false;
        *path = m_files.front();
        m_files.pop_front();
        return !path->empty();
    }
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown;
    std::deque<orv::MsgResult> m_answers;
    std::deque<std::string> m_files;
};

// Installs prompts for the scope of a test.
class ScopedPrompts {
public:
    explicit ScopedPrompts(orv::Prompts* p) { orv::SetPrompts(p); }
    ~ScopedPrompts() { orv::SetPrompts(nullptr); }
};

} // namespace orvtest
