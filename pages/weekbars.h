#pragma once
// The schedule page's week: a 24-hour ruler and one bar per day (Sunday first), each cut into
// five segments at the day's four start times and coloured by the start time that began each
// segment, with the current-time marker above its day. It paints what the schedule table's rules
// compute and reports hovering, left clicks on a day and right clicks on a segment.
#include "session/scheduletable.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace orv {

// Colours as 0x00BBGGRR: the frame of segment 0..4 and the fill of start time 1..4.
extern const uint32_t kSegmentFrameColour[kDaySegments];
extern const uint32_t kSlotColour[kScheduleSlots];

class CWeekBars : public QWidget {
    Q_OBJECT
public:
    explicit CWeekBars(QWidget* parent = nullptr);

    // px: one scaled pixel of the page.
    void SetScale(int px);
    // Recomputes the segments and colours of the table.
    void SetTable(const TimeTable& table, int presetCount);
    // The marker above day (0..6) at hour:minute; a day outside 0..6 clears it.
    void SetMarker(int day, int hour, int minute);

    // What the bars show, for the page and for tests.
    QRect SegmentRect(int day, int segment) const;
    // The start time (0..3) whose colour the segment shows, -1 none.
    int SegmentColour(int day, int segment) const;
    bool HasColours() const { return m_colours.has_value(); }
    // The marker's tip (x of the time, top of the day's first segment), empty when none.
    std::optional<QPoint> MarkerTip() const;
    // The day (0..6) whose row holds the point, from its first segment's left and top to its
    // last segment's right and bottom; -1 elsewhere.
    int DayAt(const QPoint& p) const;
    DaySegment SegmentAt(const QPoint& p) const;

signals:
    // The segment under the mouse changed ({-1, -1}: the mouse left the bars).
    void hoverChanged(int day, int segment);
    void dayClicked(int day);
    void segmentRightClicked(int day, int segment, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Recompute();
    void SetHover(DaySegment s);
    int RulerHeight() const;
    int RowHeight() const;
    QRect RowRect(int day) const;

    TimeTable m_table;
    int m_presetCount = 0;
    int m_px = 1;
    std::optional<SegmentColours> m_colours;
    QRect m_segments[kScheduleDays][kDaySegments];
    DaySegment m_hover;
    int m_markerDay = -1;
    int m_markerMinutes = 0;
};

} // namespace orv
