/*
 * Caches one rectangle per day and segment, which painting, hit testing and the marker all read,
 * so what is drawn and what the mouse finds agree. Recompute fills that cache, and a change of
 * scale, table or widget size has to pass through it. Colours are worked out apart from the
 * geometry, when a table is set, and may be absent. Mouse events are turned into a day or a
 * segment by searching the cached rectangles, and the hovered segment is kept so that painting can
 * raise its edges.
 */
#include "pages/weekbars.h"

#include "link/common.h"
#include "widgets/colorref.h"

#include <QMouseEvent>
#include <QPainter>

namespace orv {

// Segments 1 to 4 are framed in the fill colour of start times 1 to 4, and segment 0 shares the
// frame colour of segment 4.
const uint32_t kSegmentFrameColour[kDaySegments] = {0x007A7A7A, 0x004848FF, 0x0049DC00, 0x00FF2525,
                                                    0x007A7A7A};
const uint32_t kSlotColour[kScheduleSlots] = {0x004848FF, 0x0049DC00, 0x00FF2525, 0x007A7A7A};

namespace {

QColor Colour(uint32_t ref) {
    return ColorFromRef(ref);
}

// Hours of the ruler's marks and their texts; the first and the middle one name the half of the
// day (rows 9 and 10 of the schedule's words).
constexpr int kRulerMarks = 9;
const char* const kRulerTexts[kRulerMarks] = {nullptr, "3", "6", "9", nullptr, "3", "6", "9", "12"};

// The null entries, marks 0 and 4, stand for 0:00 and 12:00 and take their text from the localised
// words.
QString RulerText(int mark) {
    if (kRulerTexts[mark])
        return QString::fromLatin1(kRulerTexts[mark]);
    return QString::fromUtf8(LocalText(g_ScheduleWordText, mark == 0 ? 9 : 10));
}

} // namespace

CWeekBars::CWeekBars(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt delivers move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setMinimumHeight(120);
}

void CWeekBars::SetScale(int px) {
    // Sizes here are multiples of m_px, so it is kept at 1 or more.
    m_px = px > 0 ? px : 1;
    Recompute();
}

void CWeekBars::SetTable(const TimeTable& table, int presetCount) {
    m_table = table;
    m_presetCount = presetCount;
    m_colours = ComputeSegmentColours(table, presetCount);
    Recompute();
}

void CWeekBars::SetMarker(int day, int hour, int minute) {
    if (day < 0 || day >= kScheduleDays) {
        // -1 is the value MarkerTip tests for; the old minutes may stay because they are not read
        // then.
        m_markerDay = -1;
    } else {
        m_markerDay = day;
        m_markerMinutes = hour * 60 + minute;
    }
    update();
}

int CWeekBars::RulerHeight() const {
    return 22 * m_px;
}

int CWeekBars::RowHeight() const {
    // The division drops the remainder: at height 120 and scale 1, (120 - 22) / 7 gives rows of 14
    // pixels. In a very low widget the minimum wins and the rows run past the bottom edge.
    return std::max(3 * m_px, (height() - RulerHeight()) / kScheduleDays);
}

QRect CWeekBars::RowRect(int day) const {
    return QRect(0, RulerHeight() + day * RowHeight(), width(), RowHeight());
}

void CWeekBars::Recompute() {
    const int x0 = 6 * m_px;
    const int w = std::max(1, width() - 12 * m_px);
    for (int d = 0; d < kScheduleDays; ++d) {
        const QRect row = RowRect(d);
        // Room above each bar for the marker.
        const int top = row.top() + 6 * m_px;
        const int bottom = row.bottom() - m_px;
        // The right end of a span is taken as exclusive, while a QRect built from two points
        // includes both, hence the - 1 below: a span from 6 to 106 covers pixels 6 to 105.
        const auto spans = DaySegments(m_table, d, x0, w, m_px);
        for (int k = 0; k < kDaySegments; ++k)
            m_segments[d][k] =
                QRect(QPoint(spans[k].left, top), QPoint(spans[k].right - 1, bottom));
    }
    update();
}

QRect CWeekBars::SegmentRect(int day, int segment) const {
    if (day < 0 || day >= kScheduleDays || segment < 0 || segment >= kDaySegments)
        return {};
    return m_segments[day][segment];
}

int CWeekBars::SegmentColour(int day, int segment) const {
    // With -1 the painter leaves the segment unfilled and draws just its frame.
    if (!m_colours || day < 0 || day >= kScheduleDays || segment < 0 || segment >= kDaySegments)
        return -1;
    return (*m_colours)[day][segment];
}

std::optional<QPoint> CWeekBars::MarkerTip() const {
    if (m_markerDay < 0)
        return std::nullopt;
    const QRect first = m_segments[m_markerDay][0];
    // Must match the bar width used in Recompute, or the marker drifts from the segments. With a
    // width of 732 at scale 1, w is 720, and 12:00 lies 720 * 720 / 1440 = 360 pixels from the
    // bar's left.
    const int w = std::max(1, width() - 12 * m_px);
    return QPoint(first.left() + m_markerMinutes * w / kMinutesPerDay, first.top());
}

int CWeekBars::DayAt(const QPoint& p) const {
    for (int d = 0; d < kScheduleDays; ++d) {
        const QRect& first = m_segments[d][0];
        const QRect& last = m_segments[d][kDaySegments - 1];
        if (p.x() >= first.left() && p.y() >= first.top() && p.x() <= last.right() &&
            p.y() <= last.bottom())
            return d;
    }
    return -1;
}

DaySegment CWeekBars::SegmentAt(const QPoint& p) const {
    for (int d = 0; d < kScheduleDays; ++d)
        for (int k = 0; k < kDaySegments; ++k)
            if (m_segments[d][k].contains(p))
                return {d, k};
    return {};
}

void CWeekBars::SetHover(DaySegment s) {
    // Moves within one segment end here, so they cause neither a repaint nor a signal.
    if (s == m_hover)
        return;
    m_hover = s;
    update();
    emit hoverChanged(s.day, s.segment);
}

void CWeekBars::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Recompute();
}

void CWeekBars::mouseMoveEvent(QMouseEvent* event) {
    SetHover(SegmentAt(event->position().toPoint()));
}

void CWeekBars::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // No move event follows once the mouse is outside, so the highlight has to be cleared here.
    SetHover({});
}

void CWeekBars::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int day = DayAt(p);
        if (day >= 0)
            emit dayClicked(day);
    } else if (event->button() == Qt::RightButton) {
        const DaySegment s = SegmentAt(p);
        if (s.day >= 0)
            emit segmentRightClicked(s.day, s.segment, event->globalPosition().toPoint());
    }
}

void CWeekBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int x0 = 6 * m_px;
    const int w = std::max(1, width() - 12 * m_px);

    // The ruler: a mark every three hours.
    p.setPen(palette().color(QPalette::WindowText));
    const int rulerBottom = RulerHeight() - 2 * m_px;
    p.drawLine(x0 + m_px, rulerBottom, x0 + w + m_px, rulerBottom);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    for (int i = 0; i < kRulerMarks; ++i) {
        // Marks are 180 minutes apart: i = 4 is minute 720, the middle of the bar. Multiplying
        // before dividing keeps the integer result from collapsing to 0.
        const int x = x0 + w * i * 180 / kMinutesPerDay + m_px;
        p.drawLine(x, rulerBottom - 4 * m_px, x, rulerBottom);
        const QString text = RulerText(i);
        const int tw = p.fontMetrics().horizontalAdvance(text);
        // Keeps the outer texts inside the widget; the inner max stops the upper bound from
        // falling below 0, which std::clamp does not allow.
        const int tx = std::clamp(x - tw / 2, 0, std::max(0, width() - tw));
        p.drawText(tx, rulerBottom - 6 * m_px, text);
    }

    for (int d = 0; d < kScheduleDays; ++d) {
        // The sunken frame of the day's row.
        const QRect frame = m_segments[d][0]
                                .united(m_segments[d][kDaySegments - 1])
                                .adjusted(-m_px, -m_px, m_px, m_px);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(frame.topLeft(), frame.topRight());
        p.drawLine(frame.topLeft(), frame.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(frame.bottomLeft(), frame.bottomRight());
        p.drawLine(frame.topRight(), frame.bottomRight());

        for (int k = 0; k < kDaySegments; ++k) {
            const QRect r = m_segments[d][k];
            const int colour = SegmentColour(d, k);
            if (colour >= 0)
                p.fillRect(r, Colour(kSlotColour[colour]));
            const DaySegment here{d, k};
            // The day is checked first so that TwinSegment is not asked about the empty hover.
            if (here == m_hover || (m_hover.day >= 0 && here == TwinSegment(m_hover))) {
                // Raised edge on the hovered segment and its twin across midnight.
                p.setPen(QColor(250, 250, 250));
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(QColor(10, 10, 10));
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
            } else {
                p.setPen(Colour(kSegmentFrameColour[k]));
                // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and
                // height, so both are reduced to keep the frame inside the segment.
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
    }

    // Painted last, in the room Recompute leaves above the bar. At scale 1 the strips are 5, 3 and
    // 1 pixels wide, at 4, 3 and 2 pixels above the tip's y.
    if (const auto tip = MarkerTip()) {
        // A small downward-pointing triangle of three strips.
        for (int i = 0; i < 3; ++i)
            p.fillRect(tip->x() + (i - 2) * m_px, tip->y() + (i - 4) * m_px,
                       ((2 - i) * 2 + 1) * m_px, m_px, Qt::black);
    }
}

} // namespace orv
