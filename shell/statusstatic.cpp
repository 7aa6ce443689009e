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
    // A command under way shows busy, also while it opens a link that was down.
    setPixmap(LinkPixmap(busy, m_bDown && !busy));
    setToolTip(busy      ? tr("Busy")
               : m_bDown ? tr("Link down: the next action opens it again")
                         : tr("Idle"));
}

void CStatusStatic::SetDown(bool down) {
    if (down == m_bDown)
        return;
    m_bDown = down;
    Apply(m_bBusy);
}

QPixmap CStatusStatic::LinkPixmap(bool busy, bool down) {
    // Two linked rings: grey-green while idle, orange while a command runs; apart and red, with
    // a break between them, while the link is down.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (down) {
        const QColor red(200, 50, 40);
        p.setPen(QPen(red, 2));
        p.drawArc(QRectF(0.5, 4.5, 7, 7), 100 * 16, 160 * 16);
        p.drawArc(QRectF(8.5, 4.5, 7, 7), -80 * 16, 160 * 16);
        p.setPen(QPen(red, 1.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 13.5));
        return pm;
    }
    QColor c = busy ? QColor(230, 120, 0) : QColor(70, 140, 90);
    p.setPen(QPen(c, 2));
    p.drawEllipse(QRectF(1.5, 4.5, 8, 7));
    p.drawEllipse(QRectF(6.5, 4.5, 8, 7));
    return pm;
}

} // namespace orv
