#include "shell/statusstatic.h"

#include "platform/uidispatch.h"
#include "widgets/controlid.h"

#include <QPainter>
#include <QPointer>
#include <QStatusBar>

namespace orv {

CStatusStatic::CStatusStatic(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setFixedWidth(32);
}

bool CStatusStatic::Create(QStatusBar* bar, int paneId) {
    if (!bar)
        return false;
    SetControlId(this, paneId);
    setFont(bar->font());
    bar->addPermanentWidget(this);
    Apply(false);
    show();
    return true;
}

void CStatusStatic::Reposition() {
    if (parentWidget())
        raise();
}

void CStatusStatic::SetBusy(bool busy) {
    QPointer<CStatusStatic> self(this);
    RunOnUiThread([self, busy] {
        if (self)
            self->Apply(busy);
    });
}

void CStatusStatic::Apply(bool busy) {
    m_bBusy = busy;
    setPixmap(LinkPixmap(busy));
    setToolTip(busy ? tr("Busy") : tr("Idle"));
}

QPixmap CStatusStatic::LinkPixmap(bool busy) {
    // Two linked rings: grey-green while idle, orange while a command runs.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = busy ? QColor(230, 120, 0) : QColor(70, 140, 90);
    p.setPen(QPen(c, 2));
    p.drawEllipse(QRectF(1.5, 4.5, 8, 7));
    p.drawEllipse(QRectF(6.5, 4.5, 8, 7));
    return pm;
}

} // namespace orv
