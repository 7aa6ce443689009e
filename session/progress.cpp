#include "session/progress.h"

namespace orv {

std::atomic<unsigned> g_iProgressPos{0};
std::atomic<IProgressCtrl*> g_pProgressCtrl{nullptr};
std::atomic<int> g_bProgressRunning{0};

void SetProgressBar(int pos) {
    if (IProgressCtrl* bar = g_pProgressCtrl.load())
        bar->SetPos(pos);
}

void StepProgress() {
    if (!g_pProgressCtrl.load() || g_bProgressRunning.load() != 1)
        return;
    SetProgressBar(static_cast<int>(g_iProgressPos.load() / 4));
    unsigned pos = g_iProgressPos.load() + 1;
    g_iProgressPos = pos > 400 ? 0 : pos;
}

} // namespace orv
