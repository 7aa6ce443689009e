#pragma once
// The pages' push button with its own painting: a face in one colour, a centred icon and/or
// caption, a hover colour, a highlighted look (face colour and a border around the icon) and a
// cursor of its own. Colours are 0x00BBGGRR values (see colorref.h).
#include "widgets/colorcontrol.h"

#include <QIcon>
#include <QPushButton>

#include <cstdint>

class QCursor;

namespace orv {

class CColorButton : public QPushButton, public CColorControl {
    Q_OBJECT
public:
    explicit CColorButton(QWidget* parent = nullptr);
    ~CColorButton() override;

    // Stores the border and face colours of the highlighted look and repaints.
    void SetButtonColors(uint32_t border, uint32_t face);
    // Switches the highlighted look on or off and repaints.
    void EnableButtonColors(int enable);
    // Returns the previous icon.
    virtual QIcon SetIcon(const QIcon& icon);
    // Size used to centre the icon (its low byte counts); the icon is still drawn at 32 x 32.
    // Does not repaint.
    void SetIconSize(int size) { m_iIconSize = size; }
    // The cursor shown over the button; borrowed, nullptr for the default.
    void SetCursorHandle(const QCursor* cursor);

    QIcon m_hIcon;
    uint32_t m_crBorder = 0;
    uint32_t m_crFace = 0x00FFFFFF;
    int m_bUseButtonColors = 0;
    int m_bBkCached = 0;
    uint32_t m_crCachedBk = 0x00FFFFFF;
    const QCursor* m_hCursor = nullptr;
    int m_iIconSize = 32;
    // 1 from a left press on the button until its release.
    int m_bPressed = 0;

    // Width of the frame drawn around the face.
    static constexpr int kEdge = 2;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void EndHover();
};

// Swaps the owner's template push button with control id `id` for a colour button with the
// same id, place and parent, the font and caption given and the standard colours (hotBkgnd
// the hover fill). Returns the new button (owned by its parent widget), nullptr when the
// owner has no control with that id.
CColorButton* ReplaceButton(QWidget* owner, int id, const QString& caption, const QFont& font,
                            uint32_t hotBkgnd = kStdHotBkgnd);

} // namespace orv
