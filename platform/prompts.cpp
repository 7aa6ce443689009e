/*
 * Decides which prompts a caller gets and on which thread their boxes run. Normally GetPrompts
 * returns the installed object directly; under a PromptsOnUiThread guard it returns a forwarder
 * that passes each call to the UI thread and then to the installed object. The installed pointer
 * is shared by all threads, the guard's flag belongs to one.
 */
#include "platform/prompts.h"

#include "platform/trace.h"
#include "platform/uidispatch.h"

#include <atomic>

namespace orv {

MsgResult SilentPrompts::Message(const std::string& text, MsgIcon, MsgButtons buttons,
                                 const std::string& caption) {
    ORV_TRACE("[%s] %s\r\n", caption.c_str(), text.c_str());
    // With nobody to ask, a question gets its declining answer: YesNo gives No, SaveDontSaveCancel
    // gives Cancel, so nothing is confirmed unseen.
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::OkCancel:
        return MsgResult::Cancel;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::YesNoCancel:
    case MsgButtons::SaveDontSaveCancel:
        return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

namespace {
SilentPrompts g_silent;
std::atomic<Prompts*> g_prompts{&g_silent};
thread_local bool t_promptsOnUi = false;

Prompts& Installed() {
    return *g_prompts.load(std::memory_order_acquire);
}

// Each box on the UI thread, its answer waited for.
class UiThreadPrompts : public Prompts {
public:
    MsgResult Message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                      const std::string& caption) override {
        MsgResult result = MsgResult::Cancel;
        // Capturing by reference relies on the wait, since result and the arguments live on this
        // stack. Installed is used, not GetPrompts, which could return this forwarder again if the
        // flag is set on the thread running the call.
        RunOnUiThreadAndWait([&] { result = Installed().Message(text, icon, buttons, caption); });
        return result;
    }
    void Notice(const std::string& text, MsgIcon icon, const std::string& answer,
                const std::string& caption) override {
        RunOnUiThreadAndWait([&] { Installed().Notice(text, icon, answer, caption); });
    }
    bool ChooseOpenFile(const std::string& title, const std::string& filter,
                        const std::string& initialPath, std::string* path) override {
        bool chosen = false;
        RunOnUiThreadAndWait(
            [&] { chosen = Installed().ChooseOpenFile(title, filter, initialPath, path); });
        return chosen;
    }
    bool ChooseSaveFile(const std::string& title, const std::string& filter,
                        const std::string& initialPath, std::string* path) override {
        bool chosen = false;
        RunOnUiThreadAndWait(
            [&] { chosen = Installed().ChooseSaveFile(title, filter, initialPath, path); });
        return chosen;
    }
};
UiThreadPrompts g_onUiThread;
} // namespace

Prompts& GetPrompts() {
    if (t_promptsOnUi)
        return g_onUiThread;
    return Installed();
}

// Guards may nest: an inner one finds the flag set, so m_bOuter is false and its end leaves the
// flag for the outer one to clear.
PromptsOnUiThread::PromptsOnUiThread() : m_bOuter(!t_promptsOnUi) {
    t_promptsOnUi = true;
}

PromptsOnUiThread::~PromptsOnUiThread() {
    if (m_bOuter)
        t_promptsOnUi = false;
}

void SetPrompts(Prompts* prompts) {
    g_prompts.store(prompts ? prompts : &g_silent, std::memory_order_release);
}

} // namespace orv
