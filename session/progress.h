#pragma once
// The progress bar as the workers see it, and the one progress state shared by detection, the
// hand-built construction and apply-to-all (one of them at a time).
#include <atomic>

namespace orv {

class IProgressCtrl {
public:
    virtual ~IProgressCtrl() = default;
    // May be called from any thread.
    virtual void SetPos(int pos) = 0;
};

extern std::atomic<unsigned> g_iProgressPos;
extern std::atomic<IProgressCtrl*> g_pProgressCtrl;
extern std::atomic<int> g_bProgressRunning;

// Sets the shared bar, when there is one.
void SetProgressBar(int pos);
// One step of the slow animation: bar := pos / 4, pos grows by 1 and wraps to 0 above 400.
void StepProgress();

} // namespace orv
