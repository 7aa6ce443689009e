#pragma once
// What the tree calls on the main view. The main view implements it; the tree knows nothing
// else of the shell.
#include <cstdint>

namespace orv {

class ITreeHost {
public:
    virtual ~ITreeHost() = default;
    virtual void AcquireDevice(uint8_t bFromTreeClick) = 0;
    virtual void DestroyPropPage() = 0;
    // 1 when the device restarted and answered again.
    virtual int RebootDevice() = 0;
    virtual bool HasSheet() const = 0;
    virtual void EnableSheet(bool enable) = 0;
    // True when the run started.
    virtual bool ApplyAllDevices(uint8_t mode, int value) = 0;
    // Repaints the main window (before and after long device operations).
    virtual void RepaintMain() = 0;
};

} // namespace orv
