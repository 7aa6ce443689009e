// The colour button's painting (pixels from grab()), its hover, press and double-click.
#include "widgets/colorbutton.h"
#include "widgets/colorref.h"
#include "widgets/controlid.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using orv::CColorButton;

// Puts a button with known colours into a state, by synthetic events or by its setters, then
// checks pixels of a grabbed image or the button's public state fields. MakeButton fixes palette,
// size and colours, and Pixel renders afresh, so a reading shows the state at that moment. The
// button keeps the background it finds at its first paint, so the palette has to be set before
// anything grabs it. Tests of repaints, clicks and the hover's end show the widget first; the
// other painting tests leave it hidden. The last test swaps a plain button for a colour button
// under the same control id.
const QColor kCachedBk(16, 32, 48);

// A button with the standard colours and a known palette background.
std::unique_ptr<CColorButton> MakeButton(QSize size = QSize(80, 48)) {
    auto b = std::make_unique<CColorButton>();
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, kCachedBk);
    b->setPalette(pal);
    b->resize(size);
    b->SetColors(orv::kStdText, orv::kStdBkgnd, orv::kStdHotText, orv::kStdHotBkgnd);
    b->SetButtonColors(orv::kStdBorder, orv::kStdFace);
    return b;
}

// grab() renders the widget at once, shown or hidden, so the first call also counts as the
// button's first paint. Where a test reads many pixels of one state it takes a single image
// instead.
QColor Pixel(CColorButton& b, QPoint at) {
    return b.grab().toImage().pixelColor(at);
}

// The event goes straight to the widget and the real cursor stays where it is. The button
// therefore believes it is hovered even when the cursor is elsewhere, which the test of the
// hover's end depends on.
void Hover(CColorButton& b) {
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), b.mapToGlobal(QPointF(10, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &move);
}

// One flat colour over 32 x 32 pixels lets a test find the icon's edges by comparing neighbouring
// pixels.
QIcon SolidIcon(QColor c) {
    QPixmap pm(32, 32);
    pm.fill(c);
    return QIcon(pm);
}

TEST(ColorRef, LowByteIsRed) {
    EXPECT_EQ(orv::ColorFromRef(0x00B1FFFF), QColor(255, 255, 177));
    // The layout is 0x00BBGGRR: the low byte FF is red 255, 0F is green 15 and 05 is blue 5. The
    // border tests below expect this same colour.
    EXPECT_EQ(orv::ColorFromRef(0x00050FFF), QColor(255, 15, 5));
    EXPECT_EQ(orv::RefFromColor(QColor(231, 231, 214)), 0x00D6E7E7u);
}

struct FillCase {
    const char* name;
    bool hover;
    bool highlighted;
    bool enabled;
    // When this equals the plain background, hovering does not change the fill and the highlight
    // decides.
    uint32_t hotBkgnd;
    QColor expected;
};

class ColorButtonFill : public ::testing::TestWithParam<FillCase> {};

// The order shown by the cases: a disabled button has the cached background; else a hovered one
// has the hot background if that differs from the plain one; else a highlighted one has the face
// colour; else the cached background remains.
TEST_P(ColorButtonFill, FaceColourFollowsTheFirstRuleThatApplies) {
    const FillCase& c = GetParam();
    auto b = MakeButton();
    b->SetColors(orv::kStdText, orv::kStdBkgnd, orv::kStdHotText, c.hotBkgnd);
    b->SetButtonColors(orv::kStdBorder, 0x000000FF); // a red face
    b->EnableButtonColors(c.highlighted ? 1 : 0);
    // A disabled widget gets no mouse events: the hover comes first.
    if (c.hover)
        Hover(*b);
    b->setEnabled(c.enabled);
    // Disabling does not clear the hover flag: in the disabled case it is still 1, and the fill
    // ignores it.
    EXPECT_EQ(b->m_bHover, c.hover ? 1 : 0);
    EXPECT_EQ(Pixel(*b, QPoint(40, 24)), c.expected);
    EXPECT_EQ(Pixel(*b, QPoint(3, 3)), c.expected) << "the fill reaches the frame's inner edge";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ColorButtonFill,
    ::testing::Values(
        FillCase{"Plain", false, false, true, orv::kStdHotBkgnd, kCachedBk},
        FillCase{"Hover", true, false, true, orv::kStdHotBkgnd, QColor(255, 255, 177)},
        FillCase{"ChainPageHover", true, false, true, orv::kChainHotBkgnd, QColor(255, 249, 168)},
        FillCase{"Highlighted", false, true, true, orv::kStdHotBkgnd, QColor(255, 0, 0)},
        FillCase{"HoverBeatsHighlight", true, true, true, orv::kStdHotBkgnd, QColor(255, 255, 177)},
        FillCase{"HotEqualsPlainKeepsHighlight", true, true, true, orv::kStdBkgnd,
                 QColor(255, 0, 0)},
        FillCase{"DisabledIgnoresHoverAndHighlight", true, true, false, orv::kStdHotBkgnd,
                 kCachedBk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorButton, BackgroundIsTakenAtTheFirstPaintOnly) {
    auto b = MakeButton();
    // This grab is the first paint and fixes the background. Without it the green set below would
    // be the colour taken.
    b->grab();
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, Qt::green);
    b->setPalette(pal);
    EXPECT_EQ(Pixel(*b, QPoint(40, 24)), kCachedBk);
}

TEST(ColorButton, BorderOnlyAroundTheIconOfAHighlightedButton) {
    auto b = MakeButton(QSize(60, 60));
    b->SetIcon(SolidIcon(Qt::blue));
    const QColor border(255, 15, 5);
    // The shrunk face is (2,2)-(57,57); the outline runs on it less one pixel right and bottom.
    EXPECT_NE(Pixel(*b, QPoint(2, 2)), border);
    b->EnableButtonColors(1);
    QImage img = b->grab().toImage();
    EXPECT_EQ(img.pixelColor(2, 2), border);
    // The face ends at 57, so the outline's right and bottom edges lie at 56, and pixel 57 already
    // shows the face again.
    EXPECT_EQ(img.pixelColor(56, 30), border);
    EXPECT_EQ(img.pixelColor(30, 56), border);
    EXPECT_EQ(img.pixelColor(57, 30), QColor(255, 255, 255)) << "right of the outline: the face";
    // The 32 x 32 icon is centred in the face: (56 - 32) / 2 + 2 = 14.
    EXPECT_EQ(img.pixelColor(14, 14), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(13, 14), QColor(255, 255, 255));
    // The icon covers 32 pixels from 14 on, so 14 + 31 = 45 is its last one.
    EXPECT_EQ(img.pixelColor(45, 45), QColor(Qt::blue));

    // With a caption and no icon the highlight still fills the face, but no outline is drawn: the
    // corner that held the border above is plain white.
    auto captionOnly = MakeButton(QSize(60, 60));
    captionOnly->setText("A");
    captionOnly->EnableButtonColors(1);
    EXPECT_EQ(Pixel(*captionOnly, QPoint(2, 2)), QColor(255, 255, 255));
}

// A disabled button must not look live: its icon and the border of its highlighted look lose
// their colour (the face already did).
TEST(ColorButton, ADisabledButtonGreysItsIconAndBorder) {
    auto b = MakeButton(QSize(60, 60));
    b->SetIcon(SolidIcon(Qt::blue));
    b->EnableButtonColors(1);
    b->setEnabled(false);
    QImage img = b->grab().toImage();
    // Two opposite corners of the icon and a point near its middle, so an icon that is only partly
    // greyed fails too.
    for (QPoint at : {QPoint(14, 14), QPoint(30, 30), QPoint(45, 45)}) {
        SCOPED_TRACE(at.x());
        EXPECT_NE(img.pixelColor(at), QColor(Qt::blue));
        // Saturation runs from 0 to 255 and pure blue has 255. A limit of 40 accepts a slightly
        // tinted grey without fixing the exact shade, which is the style's business.
        EXPECT_LT(img.pixelColor(at).hsvSaturation(), 40) << "the icon is grey";
    }
    for (QPoint at : {QPoint(2, 2), QPoint(56, 30), QPoint(30, 56)}) {
        SCOPED_TRACE(at.x());
        EXPECT_NE(img.pixelColor(at), QColor(255, 15, 5));
        EXPECT_LT(img.pixelColor(at).hsvSaturation(), 40) << "the border is grey";
        EXPECT_NE(img.pixelColor(at), kCachedBk) << "the highlight still shows";
    }
    // Enabled again, the colours come back.
    b->setEnabled(true);
    img = b->grab().toImage();
    EXPECT_EQ(img.pixelColor(30, 30), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(255, 15, 5));
}

TEST(ColorButton, SmallIconSizeMovesTheIconEightPixels) {
    auto b = MakeButton(QSize(60, 60));
    b->SetIcon(SolidIcon(Qt::blue));
    // The size given here enters only the centring. The start moves from 14 to 22, while the
    // pixmap keeps its own 32 pixels and so ends at 22 + 31 = 53.
    b->SetIconSize(16);
    QImage img = b->grab().toImage();
    // (56 - 16) / 2 + 2 = 22, still drawn 32 x 32.
    EXPECT_EQ(img.pixelColor(22, 22), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(21, 22), kCachedBk);
    EXPECT_EQ(img.pixelColor(53, 53), QColor(Qt::blue));
}

// Counts exact matches only, so blended edge pixels would be missed; the caption test turns
// antialiasing off for that reason.
int CountColour(const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

TEST(ColorButton, CaptionColourFollowsHoverAndDisabledIsEmbossed) {
    auto b = MakeButton(QSize(120, 48));
    QFont f = b->font();
    f.setPixelSize(24);
    f.setStyleStrategy(QFont::NoAntialias);
    b->setFont(f);
    b->setText("MMM");
    // Both backgrounds are the same, so hovering changes the caption's colour and leaves the fill
    // alone.
    b->SetColors(0x000000FF, orv::kStdBkgnd, 0x00FF0000, orv::kStdBkgnd); // red, hot blue
    EXPECT_GT(CountColour(b->grab().toImage(), Qt::red), 20);
    Hover(*b);
    QImage hot = b->grab().toImage();
    EXPECT_EQ(CountColour(hot, Qt::red), 0);
    EXPECT_GT(CountColour(hot, Qt::blue), 20);

    // The hover is still on from above; the disabled look has to win over it, so neither caption
    // colour may remain.
    b->setEnabled(false);
    QImage off = b->grab().toImage();
    EXPECT_EQ(CountColour(off, Qt::red), 0);
    EXPECT_EQ(CountColour(off, Qt::blue), 0);
    // The light tone is part of the embossed text. Counting it proves that the caption is still
    // drawn, since the two zero counts alone would also pass on an empty button.
    EXPECT_GT(CountColour(off, b->palette().color(QPalette::Light)), 20);
}

TEST(ColorButton, PressedCaptionMovesOnePixelRightAndDown) {
    auto b = MakeButton(QSize(120, 48));
    b->setText("Wg");
    QImage up = b->grab().toImage();
    b->setDown(true);
    QImage down = b->grab().toImage();
    // An area well inside the button, so that the frame, which also changes when pressed, stays
    // out of the comparison.
    const QRect inner(20, 10, 80, 26);
    // Guards the next check: if the area held no part of the caption, the shifted copies would be
    // equal without anything having moved.
    EXPECT_NE(up.copy(inner), down.copy(inner));
    EXPECT_EQ(up.copy(inner), down.copy(inner.translated(1, 1)));
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the event go on to the button, so counting does not suppress the
    // painting.
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

TEST(ColorButton, OnlyTheLookSettersRepaint) {
    auto b = MakeButton();
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b.get()));
    // Paints that belong to the showing must be over before the counter is installed, or they
    // would be counted as the setters' own.
    QTest::qWait(20);
    PaintCounter counter;
    b->installEventFilter(&counter);
    // These two setters store their values without asking for a repaint; the new look appears at
    // the next paint, whatever causes it.
    b->SetColors(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    b->SetIconSize(16);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    b->SetButtonColors(0, 0x0000FF00);
    // Qt merges pending updates into one paint, so the events are run after each setter to give
    // each its own count.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    b->EnableButtonColors(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
    // Read last, because grab() sends a paint event of its own and would raise the count.
    EXPECT_EQ(Pixel(*b, QPoint(40, 24)), QColor(0, 255, 0));
}

TEST(ColorButton, PressReleaseAndDoubleClick) {
    auto b = MakeButton();
    b->show();
    QSignalSpy clicked(b.get(), &QPushButton::clicked);
    QSignalSpy doubled(b.get(), &CColorButton::doubleClicked);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(b->m_bPressed, 1);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(b->m_bPressed, 0);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(doubled.count(), 0);
    QTest::mouseDClick(b.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(doubled.count(), 1);
    // The double click sets the pressed flag as a press does, and it stays set until the release.
    EXPECT_EQ(b->m_bPressed, 1);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(b->m_bPressed, 0);
    QTest::mousePress(b.get(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(b->m_bPressed, 0);
}

TEST(ColorButton, HoverEndsWhenTheCursorIsOutside) {
    auto b = MakeButton();
    b->show();
    // Puts the real cursor far from the button, so the timer's check finds it outside although the
    // move event said otherwise.
    QCursor::setPos(QPoint(-500, -500));
    Hover(*b);
    ASSERT_EQ(b->m_bHover, 1);
    EXPECT_NE(b->m_nTimerId, 0);
    // The 50 ms check may come late on a busy machine: wait for it, not for a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->m_bHover == 0; }, 5000));
    EXPECT_EQ(b->m_bHover, 0);
    // The timer lives only as long as the hover: its id is nonzero while hovered and goes back to
    // 0 with the flag.
    EXPECT_EQ(b->m_nTimerId, 0);
}

TEST(ColorButton, OwnCursorIsShown) {
    auto b = MakeButton();
    QCursor hand(Qt::PointingHandCursor);
    b->SetCursorHandle(&hand);
    EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
    // A null handle brings the arrow back.
    b->SetCursorHandle(nullptr);
    EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
}

TEST(ReplaceButton, SwapsTheTemplateKeepingIdPlaceAndParent) {
    QWidget owner;
    owner.resize(300, 200);
    auto* tmpl = new QPushButton("template", &owner);
    tmpl->setGeometry(10, 20, 90, 30);
    orv::SetControlId(tmpl, 1001);
    // Turns null when the template is destroyed, so the deletion can be checked without touching a
    // dangling pointer.
    QPointer<QPushButton> gone(tmpl);
    QFont font("Sans", 9);

    CColorButton* b = orv::ReplaceButton(&owner, 1001, "Input 1", font, orv::kChainHotBkgnd);
    ASSERT_NE(b, nullptr);
    // No event loop has run since the call, so the template was deleted within it. Pointers to the
    // old button are invalid as soon as ReplaceButton returns.
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(orv::FindControl(&owner, 1001), b);
    EXPECT_EQ(b->parentWidget(), &owner);
    EXPECT_EQ(b->geometry(), QRect(10, 20, 90, 30));
    EXPECT_EQ(b->text(), "Input 1");
    EXPECT_EQ(b->font().family(), font.family());
    EXPECT_EQ(b->m_crBkgnd, orv::kStdBkgnd);
    EXPECT_EQ(b->m_crHotBkgnd, orv::kChainHotBkgnd);
    EXPECT_EQ(b->m_crBorder, orv::kStdBorder);
    EXPECT_EQ(b->m_crFace, orv::kStdFace);
    EXPECT_EQ(b->m_bUseButtonColors, 0);
    // An id that no child carries gives null and creates nothing to return, so callers must check
    // the result.
    EXPECT_EQ(orv::ReplaceButton(&owner, 4242, "x", font), nullptr);
}

} // namespace
