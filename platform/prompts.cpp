#include "platform/prompts.h"

#include "platform/trace.h"

#include <atomic>

namespace orv {

MsgResult SilentPrompts::Message(const std::string& text, MsgIcon, MsgButtons buttons,
                                 const std::string& caption) {
    ORV_TRACE("[%s] %s\r\n", caption.c_str(), text.c_str());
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
} // namespace

Prompts& GetPrompts() {
    return *g_prompts.load(std::memory_order_acquire);
}

void SetPrompts(Prompts* prompts) {
    g_prompts.store(prompts ? prompts : &g_silent, std::memory_order_release);
}

} // namespace orv
