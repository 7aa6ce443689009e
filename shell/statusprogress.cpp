/*
 * A narrow status-bar progress bar that other threads can drive: SetPos and SetRange hand their
 * change to the UI thread, while the remaining methods touch the widget directly.
 */
#include "shell/statusprogress.h"

#include "platform/uidispatch.h"
#include "widgets/controlid.h"

#include <QPointer>
#include <QStatusBar>

namespace orv {

CStatusProgress::CStatusProgress(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFixedWidth(120);
    setMaximumHeight(14);
}

bool CStatusProgress::Create(QStatusBar* bar, int paneId) {
    if (!bar)
        return false;
    SetControlId(this, paneId);
    bar->addPermanentWidget(this);
    setRange(0, 100);
    setValue(0);
    show();
    return true;
}

void CStatusProgress::Reposition() {
    if (parentWidget())
        raise();
}

void CStatusProgress::SetPos(int pos) {
    QPointer<CStatusProgress> self(this);
    // The pointer is tested when the change runs, so one that arrives after the bar's destruction
    // does nothing.
    RunOnUiThread([self, pos] {
        if (self)
            self->setValue(pos);
    });
}

void CStatusProgress::SetRange(int low, int high) {
    QPointer<CStatusProgress> self(this);
    RunOnUiThread([self, low, high] {
        if (self)
            self->setRange(low, high);
    });
}

} // namespace orv
