/*
 * Creates the widgets of a port-routing page from control tables and carries values between the
 * edited record m_TmpPreset, the member arrays such as m_bVideoOn and m_iEQ, and the widgets.
 * BuildPage has to run first, because it makes the widgets and the line overlay; until then their
 * pointers are null and the methods that place or draw do nothing. A refresh goes from the record
 * to the members and sliders, then through UpdateData(false) to the check boxes and edits. The way
 * back is UpdateData(true) followed by TakeOutputControls. Clicks on port buttons end in the
 * derived page's InputClicked and OnButtonOut, or in the alias dialog for a double-click.
 */
#include "pages/routingpage.h"

#include "link/common.h"
#include "link/nodedescriptor.h"
#include "pages/portalias.h"
#include "pages/routingoverlay.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "session/productkind.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"
#include "widgets/busygate.h"
#include "widgets/colorbutton.h"
#include "widgets/combotips.h"
#include "widgets/controlid.h"
#include "widgets/elidedlabel.h"
#include "widgets/pictures.h"
#include "widgets/stylefit.h"
#include "widgets/tooltipstyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <utility>
#include <vector>

namespace orv {

namespace {

// Desc() returns a reference to this when no node is selected, so callers read zero ports instead
// of testing for null.
const NodeDescriptor kNoDescriptor{};

QPixmap LampPixmap(bool signal) {
    QPixmap pixmap(9, 9);
    pixmap.fill(signal ? QColor(0xE0, 0x10, 0x10) : QColor(0x9A, 0x9A, 0x9A));
    QPainter p(&pixmap);
    p.setPen(signal ? QColor(0x80, 0x00, 0x00) : QColor(0x60, 0x60, 0x60));
    // With a one-pixel pen drawRect covers one pixel more than the width and height given, so 8 by
    // 8 outlines the whole 9 by 9 pixmap.
    p.drawRect(0, 0, 8, 8);
    return pixmap;
}

} // namespace

// The format mask goes unchanged to the free ComposePS; without the switcher variant it is 1 | 4 =
// 5. The port counts used in the body are read through m_pContext, which the initialiser list has
// set by then.
CRoutingPage::CRoutingPage(QWidget* parent, IPageContext* context, bool switcher)
    : QWidget(parent), m_pContext(context), m_bSwitcher(switcher),
      m_uFormats(switcher ? kAllAvFormats : (1u << 0) | (1u << 2)),
      m_pNoSession(std::make_unique<CDeviceSession>()) {
    UsePaleYellowTooltips(this);
    m_hLampBitmap[0] = LampPixmap(false);
    m_hLampBitmap[1] = LampPixmap(true);
    // The sheet sizes itself before the page is built: the group box's width for the ports of
    // the selected device, and the table's height. The page asks for that whole size and can do
    // with the narrow page's width: its ports then scroll sideways beside the row names, over a
    // scroll bar for which the group box has room below its last row.
    const int columns = std::max({8, Inputs(), Outputs()});
    const int groupRight =
        std::max(Scale(kPortLeft + kPortPitch * columns + 4), Scale(kPageWidth - kGroupLeft));
    // Eight columns or fewer need no scroll bar, so the page then keeps the table's height
    // exactly.
    m_iBarRoom = columns > 8 ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    m_WholeSize = QSize(std::max(Scale(kPageWidth), groupRight + Scale(kGroupLeft)),
                        Scale(kPageHeight) + m_iBarRoom);
    // The ports scroll only sideways, so the width may shrink to the narrow page but the height
    // may not shrink at all.
    setMinimumSize(Scale(kPageWidth), m_WholeSize.height());
}

// The double-click interval belongs to the whole application, so it must not outlive the page. A
// page that was never built, or that found the wanted value already set, leaves it alone.
CRoutingPage::~CRoutingPage() {
    // Only a value this page set goes back: another program part may have set its own since.
    if (m_bDoubleClickChanged && QApplication::doubleClickInterval() == kRoutingDoubleClickMs)
        QApplication::setDoubleClickInterval(m_uOldDoubleClickTime);
}

// BuildPage raises the minimum size after its last change to m_WholeSize, so the hint is widened
// to stay at or above that minimum.
QSize CRoutingPage::sizeHint() const {
    return m_WholeSize.expandedTo(minimumSize());
}

void CRoutingPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePortArea(width());
}

void CRoutingPage::PlacePortArea(int pageWidth) {
    // Resize events can arrive before BuildPage has made the area; nothing is placed then.
    QWidget* group = m_pPortArea ? FindControl(this, kIdGroup) : nullptr;
    if (!group)
        return;
    // As wide as the page lets the box be, from the narrow page's box to the one that shows
    // every column.
    const int narrow = Scale(kPageWidth - 2 * kGroupLeft) + m_iGroupGrowth;
    // The right margin equals the left one, hence twice the box's x. The inner max keeps the upper
    // bound from falling below the lower, which std::clamp requires. A page width of 0 therefore
    // gives the narrow box.
    const int width =
        std::clamp(pageWidth - 2 * group->x(), narrow, std::max(narrow, m_iWholeGroupWidth));
    group->resize(width, group->height());
    // The area is a child of the page and not of the group box, so the box's inner rectangle is
    // moved into page coordinates, the ones m_PortOrigin uses.
    const QRect inside = group->contentsRect().translated(group->pos());
    m_pPortArea->setGeometry(QRect(m_PortOrigin, inside.bottomRight()));
}

// Without a context, sizes are used as the tables give them.
int CRoutingPage::Scale(int v) const {
    return m_pContext ? m_pContext->ScaleByDpi(v) : v;
}

CTuningNode* CRoutingPage::Node() const {
    return m_pContext ? m_pContext->PageNode() : nullptr;
}

// The reference points into the selected node, so it must not be kept beyond that node's life.
const NodeDescriptor& CRoutingPage::Desc() const {
    CTuningNode* n = Node();
    return n ? n->m_NodeDescX : kNoDescriptor;
}

// The cap keeps loops inside the arrays of kPresetPorts entries. The count is read from the
// selected node at each call, while the widgets were made for the node selected when the page was
// built; that is why code looping over ports still tests its pointers.
int CRoutingPage::Inputs() const {
    return std::min<int>(Desc().bTotal_Source_Ports, kPresetPorts);
}

int CRoutingPage::Outputs() const {
    return std::min<int>(Desc().bTotal_Sink_Ports, kPresetPorts);
}

const uint8_t* CRoutingPage::Packet() const {
    CTuningNode* n = Node();
    return n ? n->m_bAddressPacket : nullptr;
}

const uint8_t* CRoutingPage::LinkPacket() const {
    CTuningNode* n = Node();
    return n ? AddressForCall(n->m_bAddressPacket) : nullptr;
}

CDeviceSession& CRoutingPage::Session() const {
    // A sheet tried on its own gives its pages no context: they show an empty device.
    return m_pContext ? m_pContext->Session() : *m_pNoSession;
}

uint16_t CRoutingPage::AvLength() const {
    return Session().m_wAvSettingLength;
}

bool CRoutingPage::Busy() const {
    return m_pContext && m_pContext->Busy();
}

bool CRoutingPage::OpenLink() const {
    return m_pContext && m_pContext->OpenLink() == 1;
}

void CRoutingPage::ComposePS(uint8_t direction, uint8_t* buffer) {
    if (m_bSwitcher)
        ORV_TRACE("ComposePS()\r\n");
    // The qualifier is needed because the member of the same name hides the free function. Outputs
    // come before inputs here; both are int, so a swap would compile without complaint.
    orv::ComposePS(direction, buffer, Session().m_bAvSettingFormat, Outputs(), Inputs(),
                   m_PrevPreset, m_TmpPreset, m_uFormats);
}

// ---- Building -------------------------------------------------------------------------------

void CRoutingPage::BuildPage(const RoutingTable& table) {
    m_uOldDoubleClickTime = QApplication::doubleClickInterval();
    if (m_uOldDoubleClickTime != kRoutingDoubleClickMs) {
        QApplication::setDoubleClickInterval(kRoutingDoubleClickMs);
        m_bDoubleClickChanged = true;
    }
    m_hPortCursor = QCursor(Qt::PointingHandCursor);

    // The fixed controls come first, since the group box looked up after this loop must be among
    // them: it is used below without a null test.
    for (int r = 0; r < table.count; ++r)
        MakeControl(table.rows[r], 0);
    // The ports' columns scroll sideways in an area of their own inside the group box, from the
    // first column on; the row names on their left stay in view, as a spreadsheet keeps its
    // first column. The area never scrolls up or down: the page does that, names and all.
    QWidget* group = FindControl(this, kIdGroup);
    m_PortOrigin = QPoint(Scale(kPortLeft), Scale(kPortAreaTop));
    m_pPortArea = new QScrollArea(this);
    m_pPortArea->setObjectName("PortArea");
    m_pPortArea->setFrameShape(QFrame::NoFrame);
    m_pPortArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pPortArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pPortArea->setFocusPolicy(Qt::NoFocus); // the controls in it take the focus, not it
    // setWidget makes the area the owner of the surface, so m_pPorts is never deleted by hand. It
    // also turns the surface's autoFillBackground on, so the flag can be cleared only after this
    // call. The surface must exist before the port controls, which take it as their parent.
    m_pPortArea->setWidget(new QWidget);
    m_pPorts = m_pPortArea->widget();
    m_pPorts->setObjectName("Ports");
    // Both keep the page's background: the group box shows through.
    m_pPorts->setAutoFillBackground(false);
    m_pPortArea->viewport()->setAutoFillBackground(false);
    const RoutingTable ports = PortControls();
    for (int r = 0; r < ports.count; ++r) {
        const RoutingControl& c = ports.rows[r];
        // Each row is repeated for the ports of its own side: with 4 inputs and 8 outputs an input
        // row makes 4 controls and an output row 8.
        const int count = c.side == RoutingSide::Input ? Inputs() : Outputs();
        for (int i = 0; i < count; ++i)
            MakeControl(c, i);
    }
    for (int i = 0; i < kPresetPorts; ++i)
        ConnectPortControls(i);

    // Check boxes at least as large as their style's indicator, captions whole; the group box
    // grows with what it frames, keeping the table's margins around it, and the page with them.
    // Its whole size shows every column; its least width is the narrow page's box (or what the
    // captions outside the box need).
    std::vector<std::pair<QWidget*, QRect>> planned;
    // The geometries are noted before the fit so that the growth can be measured against them
    // afterwards.
    for (QWidget* w : m_pPorts->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        planned.emplace_back(w, w->geometry());
    const QSize portsExtent = FitControlsToStyle(m_pPorts, 0);
    // The box is brought into the surface's coordinates, because the noted rectangles are in
    // those.
    const QRect frame = group->geometry().translated(-m_PortOrigin);
    QPoint growth(0, 0);
    for (const auto& [w, was] : planned) {
        if (!frame.contains(was))
            continue;
        // The growth is the largest overrun of a control that started inside the box. If right
        // edges move from 300 to 306 and from 362 to 365, x becomes 6. Starting from 0 means that
        // a control that shrinks never makes the box smaller.
        growth.setX(std::max(growth.x(), w->geometry().right() - was.right()));
        growth.setY(std::max(growth.y(), w->geometry().bottom() - was.bottom()));
    }
    group->resize(group->size() + QSize(growth.x(), growth.y()));
    m_iGroupGrowth = growth.x();
    m_iWholeGroupWidth = group->width();
    // The box takes its full width before the page's own controls are fitted, so that the whole
    // size is measured with every column in view.
    PlacePortArea(m_WholeSize.width());
    m_WholeSize = m_WholeSize.expandedTo(FitControlsToStyle(this, Scale(kGroupLeft)));
    // The width is read again because PlacePortArea has just resized the box; later calls use this
    // value as their upper limit.
    m_iWholeGroupWidth = group->width();
    // The ports' surface reaches to the inside of the box that shows every column, and down to
    // the scroll bar's room: no higher than the area over it, so it never scrolls up or down.
    const QRect inside = group->contentsRect().translated(group->pos()).translated(-m_PortOrigin);
    // QRect::right() and bottom() name the last pixel inside, so one is added to turn them into a
    // size counted from the surface's origin.
    m_pPorts->resize(std::max(portsExtent.width(), inside.right() + 1),
                     std::max(portsExtent.height(), inside.bottom() + 1 - m_iBarRoom));
    // A width of 0 brings the box to its narrowest, so that the minimum size taken next is not
    // that of the box with every column.
    PlacePortArea(0);
    setMinimumSize(minimumSize().expandedTo(ChildrenExtent(this, Scale(kGroupLeft))));

    // The routing area: from the input buttons' bottom to the output buttons' top, as wide as
    // the widest row or eight columns.
    if (m_pInButton[0] && m_pOutButton[0]) {
        // A device without inputs or without outputs never gets here, so it has no overlay and
        // DrawRouting returns at once.
        const int left = m_rcInPort[0].left();
        // At a scale of 1 this reaches 8 * 62 + 10 = 506 pixels from the first button's left edge.
        int right = left + 8 * Scale(62) + Scale(10);
        if (m_bSwitcher)
            right = left + 496 + Scale(10);
        for (int i = 0; i < kPresetPorts; ++i) {
            if (m_pInButton[i])
                right = std::max(right, m_rcInPort[i].right() + 1);
            if (m_pOutButton[i])
                right = std::max(right, m_rcOutPort[i].right() + 1);
        }
        // No wider than the group box that frames the ports: the lines never go past them.
        right = std::min(right, inside.right());
        // This is the height at which LineEnds starts a line, so the two must change together.
        const int top = m_rcInPort[0].top() + Scale(44) + Scale(2);
        const int bottom = m_rcOutPort[0].top() - Scale(1);
        m_pOverlay = new CRoutingOverlay(m_pPorts);
        m_pOverlay->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
        m_pOverlay->show();
        m_pOverlay->raise();
    }
    ShowPortNames();
    m_pPortArea->show();
    // The narrow width served only for measuring; the area now takes the page's real width.
    PlacePortArea(width());
    m_bRouteServices = 3;
    m_TmpPreset = PRESET{};
    m_PrevPreset = PRESET{};
}

// Here i is a 0-based port. It moves a port row sideways by kPortPitch per port and is added to
// the control's id; rows of the page itself use their x and id as they stand. Pointers needed
// later are stored under i, and the others can be reached by id.
QWidget* CRoutingPage::MakeControl(const RoutingControl& c, int i) {
    const bool port = c.side != RoutingSide::Page;
    const int x = port ? kPortLeft + kPortPitch * i + c.x : c.x;
    QRect geometry(Scale(x), Scale(c.y), Scale(c.w), Scale(c.h));
    // A port's controls live on the ports' surface, in its coordinates.
    QWidget* parent = this;
    if (port) {
        parent = m_pPorts;
        geometry.translate(-m_PortOrigin);
    }
    // A row of the page's text table wins over a literal text; a control with neither gets an
    // empty one.
    const QString text = c.textRow >= 0 ? QString::fromUtf8(PageText(c.textRow))
                         : c.text       ? QString::fromUtf8(c.text)
                                        : QString();
    const int n = i + 1;
    QWidget* w = nullptr;
    switch (c.kind) {
    case RoutingKind::GroupBox: {
        auto* group = new QGroupBox(parent);
        // The same column count as in the constructor, so that the box and m_WholeSize agree.
        const int columns = std::max({8, Inputs(), Outputs()});
        const int width = std::max(Scale(kPortLeft + kPortPitch * columns + 4) - Scale(c.x),
                                   Scale(kPageWidth - 2 * c.x));
        geometry = QRect(Scale(c.x), Scale(c.y), width, Scale(kPageHeight - c.y - 4) + m_iBarRoom);
        w = group;
        break;
    }
    case RoutingKind::Label:
    case RoutingKind::CenteredText: {
        // A port's name is the user's: a long one keeps its start, whole in the tooltip.
        const bool name = c.id == kIdInName || c.id == kIdOutName;
        // Both branches meet as a QLabel pointer, so the name labels are cast back below. The
        // casts hold because name is true for exactly those two ids.
        auto* label = name ? new CElidedLabel(parent) : new QLabel(text, parent);
        if (c.kind == RoutingKind::CenteredText)
            label->setAlignment(Qt::AlignCenter);
        if (c.id == kIdInNumber)
            label->setText(QString::number(n));
        if (c.id == kIdOutNumber)
            label->setText(QString::number(n));
        if (c.id == kIdInName)
            m_pInName[i] = static_cast<CElidedLabel*>(label);
        if (c.id == kIdOutName)
            m_pOutName[i] = static_cast<CElidedLabel*>(label);
        w = label;
        break;
    }
    case RoutingKind::Lamp: {
        auto* lamp = new QLabel(parent);
        // Lamps start in the no-signal picture and keep it until LoadSignalLamps runs.
        lamp->setPixmap(m_hLampBitmap[0]);
        (c.side == RoutingSide::Input ? m_pInLamp : m_pOutLamp)[i] = lamp;
        w = lamp;
        break;
    }
    case RoutingKind::RowMark: {
        auto* mark = new QLabel(parent);
        mark->setPixmap(PictureIcon(c.id == kIdInMark ? Picture::InputMark : Picture::OutputMark)
                            .pixmap(32, 32));
        w = mark;
        break;
    }
    case RoutingKind::EqSlider:
    case RoutingKind::PESlider:
    case RoutingKind::VolumeSlider: {
        auto* slider = new QSlider(Qt::Vertical, parent);
        // Position 0 at the top, as the values are kept (position = maximum - value).
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        slider->setTickPosition(QSlider::TicksRight);
        slider->setTickInterval(1);
        slider->setPageStep(1);
        const int top = c.kind == RoutingKind::EqSlider   ? kMaxEq
                        : c.kind == RoutingKind::PESlider ? kMaxPE
                                                          : kMaxVolume;
        slider->setRange(0, top);
        if (c.kind == RoutingKind::EqSlider)
            m_pEqSlider[i] = slider;
        else if (c.kind == RoutingKind::PESlider)
            m_pPeSlider[i] = slider;
        else
            m_pVolumeSlider[i] = slider;
        w = slider;
        break;
    }
    case RoutingKind::PortButton: {
        auto* button = new CColorButton(parent);
        button->SetColors(kStdText, kStdBkgnd, kStdHotText, kStdHotBkgnd);
        button->SetButtonColors(kStdBorder, kStdFace);
        button->EnableButtonColors(0);
        button->SetCursorHandle(&m_hPortCursor);
        // The side selects both the button array and the rectangle array. The rectangle kept is
        // the table's, in the surface's coordinates, and is not updated when the button is moved
        // or resized afterwards.
        const bool input = c.side == RoutingSide::Input;
        button->SetIcon(PortIcon(input ? InputAliasRecord(n) : OutputAliasRecord(n)));
        button->setIconSize(QSize(32, 32));
        (input ? m_pInButton : m_pOutButton)[i] = button;
        (input ? m_rcInPort : m_rcOutPort)[i] = geometry;
        w = button;
        break;
    }
    case RoutingKind::CheckBox: {
        auto* check = new QCheckBox(text, parent);
        if (c.id == kIdVideoOn)
            m_pVideoCheck[i] = check;
        else if (c.id == kIdAudioOn)
            m_pAudioCheck[i] = check;
        else if (c.id == kIdAutoScan)
            m_pAutoScanCheck[i] = check;
        else if (c.id == kIdAutoApply)
            m_pAutoApplyCheck = check;
        w = check;
        break;
    }
    case RoutingKind::ScanEdit: {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(3);
        edit->setFrame(true);
        edit->setAlignment(Qt::AlignRight);
        m_pScanEdit[i] = edit;
        w = edit;
        break;
    }
    case RoutingKind::Combo: {
        m_pPresetList = new QComboBox(parent);
        ShowWholeItemTexts(m_pPresetList); // an alias may be longer than the list is wide
        w = m_pPresetList;
        break;
    }
    case RoutingKind::Button: {
        auto* button = new CColorButton(parent);
        button->setText(text);
        button->SetColors(kStdText, kStdBkgnd, kStdHotText, kStdHotBkgnd);
        button->SetButtonColors(kStdBorder, kStdFace);
        button->EnableButtonColors(0);
        // A button whose slot is outside 0..7 is still made, but no pointer to it is kept in
        // m_pButton.
        if (c.buttonSlot >= 0 && c.buttonSlot < 8)
            m_pButton[c.buttonSlot] = button;
        w = button;
        break;
    }
    }
    // Port controls are numbered upwards from the row's id, so the ids of two port rows must lie
    // at least kPresetPorts apart or they would collide. PortButtonClicked builds its ids in the
    // same way.
    SetControlId(w, port ? c.id + i : c.id);
    // What talks to the device is shown disabled while a job runs (the switcher/splitter's
    // outputs only choose a bus).
    const bool device = c.id == kIdApply || c.id == kIdGet || c.id == kIdRecall ||
                        c.id == kIdSave || c.id == kIdSaveAs || c.id == kIdAlias ||
                        c.id == kIdPresetList || c.id == kIdInButton ||
                        (c.id == kIdOutButton && !m_bSwitcher);
    // The test above used the table's id, before the port was added, so one comparison covers the
    // controls of every port.
    if (device)
        MarkBusyRefused(w);
    w->setGeometry(geometry);
    if (c.tooltipRow >= 0) {
        w->setToolTip(QString::fromUtf8(PageText(c.tooltipRow)));
        w->setToolTipDuration(5000);
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    w->show();
    return w;
}

// Handlers differ in what they count from: the port buttons, SetEQ, SetAutoScan and
// SetAutoScanTime take the 1-based n, the others the 0-based i. Ports that got no widgets are
// skipped.
void CRoutingPage::ConnectPortControls(int i) {
    const int n = i + 1;
    if (CColorButton* b = m_pInButton[i]) {
        connect(b, &QPushButton::clicked, this, [this, n] { PortButtonClicked(0, n); });
        connect(b, &CColorButton::doubleClicked, this,
                [this, n] { PortButtonDoubleClicked(0, n); });
    }
    if (CColorButton* b = m_pOutButton[i]) {
        connect(b, &QPushButton::clicked, this, [this, n] { PortButtonClicked(1, n); });
        connect(b, &CColorButton::doubleClicked, this,
                [this, n] { PortButtonDoubleClicked(1, n); });
    }
    if (m_pEqSlider[i])
        connect(m_pEqSlider[i], &QSlider::valueChanged, this, [this, n] { SetEQ(n); });
    if (m_pPeSlider[i])
        connect(m_pPeSlider[i], &QSlider::valueChanged, this, [this, i] { SetPE(i); });
    if (m_pVolumeSlider[i])
        connect(m_pVolumeSlider[i], &QSlider::valueChanged, this, [this, i] { SetVolume(i); });
    // clicked is not emitted by setChecked, so UpdateData can load the boxes without starting a
    // send. The sliders' valueChanged does follow setValue, which is why loading them goes through
    // SetSliderQuiet.
    if (m_pVideoCheck[i])
        connect(m_pVideoCheck[i], &QCheckBox::clicked, this, [this, i] { SetVideoOn(i); });
    if (m_pAudioCheck[i])
        connect(m_pAudioCheck[i], &QCheckBox::clicked, this, [this, i] { SetAudioOn(i); });
    // Outputs 9 to 16 have no handlers: their values enter the record when the controls are
    // read next.
    if (i < 8 && m_pAutoScanCheck[i])
        connect(m_pAutoScanCheck[i], &QCheckBox::clicked, this, [this, n] { SetAutoScan(n); });
    if (i < 8 && m_pScanEdit[i])
        connect(m_pScanEdit[i], &QLineEdit::textEdited, this, [this, n] { SetAutoScanTime(n); });
}

// A double-click arrives as a click, then the double-click, then the release's click: the
// second click belongs to the double-click and opens the port's names instead.
void CRoutingPage::PortButtonClicked(int side, int n) {
    // For a double-click on input 3 the first click runs InputClicked(3), the double-click stores
    // kIdInButton + 2, and the second click finds that id and opens the names. The first click has
    // thus already acted.
    const int id = (side == 0 ? kIdInButton : kIdOutButton) + n - 1;
    const bool secondOfDouble = m_iPendingDoubleClick == id;
    // Cleared on every click, so a mark left by one button cannot turn a later click on it into a
    // double-click.
    m_iPendingDoubleClick = 0;
    if (secondOfDouble) {
        if (side == 0)
            DbClickedButtonIn(n);
        else
            BnDbClickedButtonOut(n);
        return;
    }
    if (side == 0)
        InputClicked(n);
    else
        OnButtonOut(n);
}

void CRoutingPage::PortButtonDoubleClicked(int side, int n) {
    // Nothing opens yet; the click that follows on the same button does the work.
    m_iPendingDoubleClick = (side == 0 ? kIdInButton : kIdOutButton) + n - 1;
}

// Alias records are asked for by 1-based port, while the widget arrays are 0-based.
void CRoutingPage::ShowPortNames() {
    for (int i = 0; i < kPresetPorts; ++i) {
        if (m_pInName[i])
            m_pInName[i]->SetFullText(PortName(InputAliasRecord(i + 1)));
        if (m_pOutName[i])
            m_pOutName[i]->SetFullText(PortName(OutputAliasRecord(i + 1)));
        if (m_pInButton[i])
            m_pInButton[i]->SetIcon(PortIcon(InputAliasRecord(i + 1)));
        if (m_pOutButton[i])
            m_pOutButton[i]->SetIcon(PortIcon(OutputAliasRecord(i + 1)));
    }
}

void CRoutingPage::DbClickedButtonIn(int n) {
    ORV_TRACE("\r\n\t--------> DbClickedButtonIn(), bInPort=%d\r\n", n - 1);
    if (RunPortAliasDialog(this, static_cast<uint8_t>(n - 1),
                           m_pContext && m_pContext->ManualTopology()))
        ShowPortNames();
}

void CRoutingPage::BnDbClickedButtonOut(int n) {
    ORV_TRACE("\r\n\t--------> BnDbClickedButtonOut, bOutPort=%d\r\n", n - 1);
    // The high bit tells the dialog that the port is an output: output 3 is passed as 2 | 0x80 =
    // 0x82, input 3 as plain 2.
    if (RunPortAliasDialog(this, static_cast<uint8_t>((n - 1) | 0x80),
                           m_pContext && m_pContext->ManualTopology()))
        ShowPortNames();
}

// ---- Controls and members ---------------------------------------------------------------------

void CRoutingPage::UpdateData(bool save) {
    if (m_pPresetList) {
        if (save) {
            // With nothing selected in the list, m_iPreset keeps its last index.
            if (m_pPresetList->currentIndex() >= 0)
                m_iPreset = m_pPresetList->currentIndex();
        } else {
            // Without the blocker, setting the index here would be announced like a choice made by
            // the user.
            const QSignalBlocker blocker(m_pPresetList);
            // An index beyond the list clears the selection, but m_iPreset itself stays as it is.
            m_pPresetList->setCurrentIndex(m_iPreset < m_pPresetList->count() ? m_iPreset : -1);
        }
    }
    if (m_pAutoApplyCheck) {
        if (save)
            m_bAutoApply = m_pAutoApplyCheck->isChecked() ? 1 : 0;
        else
            m_pAutoApplyCheck->setChecked(m_bAutoApply != 0);
    }
    // The preset list and Auto Apply above are moved even without a node; only the values per
    // output need an initialised page and a selected device.
    if (!m_bInitialized || !Node())
        return;
    for (int i = 0; i < Outputs(); ++i) {
        // The video box stands for all four controls of an output: the other three are used below
        // without a test, so the control table has to supply them together.
        if (!m_pVideoCheck[i])
            continue;
        if (save) {
            m_bVideoOn[i] = m_pVideoCheck[i]->isChecked();
            m_bAudioOn[i] = m_pAudioCheck[i]->isChecked();
            m_bAutoScan[i] = m_pAutoScanCheck[i]->isChecked();
            // The range is not tested at this point; TakeOutputControls does that before the value
            // enters the record.
            m_iAutoScanTime[i] = ParseScanTime(m_pScanEdit[i]->text().toStdString());
        } else {
            m_pVideoCheck[i]->setChecked(m_bVideoOn[i] != 0);
            m_pAudioCheck[i]->setChecked(m_bAudioOn[i] != 0);
            m_pAutoScanCheck[i]->setChecked(m_bAutoScan[i] != 0);
            const QSignalBlocker blocker(m_pScanEdit[i]);
            m_pScanEdit[i]->setText(QString::number(m_iAutoScanTime[i]));
        }
    }
}

// Works from the member arrays and not from the widgets, except to put back a rejected scan time,
// so UpdateData(true) must run first if the user's latest input is to count.
void CRoutingPage::TakeOutputControls(bool videoAudio) {
    // Limits the message to one per call, however many outputs have a bad time.
    bool told = false;
    for (int i = 0; i < Outputs(); ++i) {
        OUT_PORT& o = m_TmpPreset.OutPort[i];
        if (ValidScanTime(m_iAutoScanTime[i])) {
            o.bScanTime = static_cast<uint8_t>(m_iAutoScanTime[i]);
        } else {
            if (i >= 8 && !told) {
                ShowMessage(PageMsg(16), MsgIcon::Stop);
                told = true;
            }
            m_iAutoScanTime[i] = o.bScanTime;
            if (m_pScanEdit[i]) {
                const QSignalBlocker blocker(m_pScanEdit[i]);
                m_pScanEdit[i]->setText(QString::number(o.bScanTime));
            }
        }
        // Only the auto-scan bit is rebuilt from the member; the remaining bits keep the record's
        // state unless videoAudio replaces two more.
        uint8_t flags = static_cast<uint8_t>(o.bFlags & ~kOutAutoScan);
        if (m_bAutoScan[i])
            flags |= kOutAutoScan;
        if (videoAudio) {
            flags = static_cast<uint8_t>(flags & ~(kOutVideoOn | kOutAudioOn));
            if (m_bVideoOn[i])
                flags |= kOutVideoOn;
            if (m_bAudioOn[i])
                flags |= kOutAudioOn;
        }
        o.bFlags = flags;
    }
}

void CRoutingPage::RefreshPortControls(bool audio, bool volumeSteps, bool autoScan) {
    // For a product type without these settings, the P.E. and EQ sliders rest at their maximum
    // position, which is the bottom and means 0. m_iPE and m_iEQ still take the record's values.
    const bool shown = HasEqAndPreEmphasisType(Desc().Prod_Type);
    for (int i = 0; i < Outputs(); ++i) {
        const OUT_PORT& o = m_TmpPreset.OutPort[i];
        // Only the low two bits hold the level: a byte of 0x07 gives 3.
        m_iPE[i] = o.bPE & 0x03;
        SetSliderQuiet(m_pPeSlider[i], shown ? kMaxPE - m_iPE[i] : kMaxPE);
        m_bVideoOn[i] = (o.bFlags & kOutVideoOn) ? 1 : 0;
        // The conditional applies to the whole of the && expression, so without audio the result
        // is 0 whatever the flag says.
        m_bAudioOn[i] = audio && (o.bFlags & kOutAudioOn) ? 1 : 0;
        SetSliderQuiet(m_pVolumeSlider[i],
                       audio && volumeSteps ? kMaxVolume - o.bVolume : kMaxVolume);
        m_bAutoScan[i] = autoScan && (o.bFlags & kOutAutoScan) ? 1 : 0;
        m_iAutoScanTime[i] = autoScan ? o.bScanTime : 0;
    }
    for (int i = 0; i < Inputs(); ++i) {
        // Only the low three bits are the EQ: 0x0D gives 5, and the slider then stands at kMaxEq -
        // 5.
        m_iEQ[i] = m_TmpPreset.InPort[i] & 0x07;
        SetSliderQuiet(m_pEqSlider[i], shown ? kMaxEq - m_iEQ[i] : kMaxEq);
    }
    LoadSignalLamps();
    // Link type 1 turns Auto Apply off on the page whatever the stored option says; the option
    // itself is not changed.
    m_bAutoApply =
        g_Setting.LinkType == 1 ? 0 : ((g_Setting.OptionFlags & kOptionAutoApply) ? 1 : 0);
    // Must follow the loops above, as it copies the arrays they filled into the check boxes and
    // edits.
    UpdateData(false);
    CTuningNode* selected = Node();
    // With no node selected the page stays enabled; only a node running its boot loader disables
    // it.
    EnablePage(!(selected && IsBootLoaderRunning(selected->m_NodeDescX)));
}

void CRoutingPage::LoadSignalLamps() {
    const CDeviceSession& s = Session();
    for (int i = 0; i < kPresetPorts; ++i) {
        // Bit i of a mask belongs to port i + 1: a mask of 0x05 lights the lamps of ports 1 and 3.
        if (m_pOutLamp[i])
            m_pOutLamp[i]->setPixmap(m_hLampBitmap[(s.m_dwOutputSignalMask >> i) & 1]);
        if (m_pInLamp[i])
            m_pInLamp[i]->setPixmap(m_hLampBitmap[(s.m_dwInputSignalMask >> i) & 1]);
    }
}

void CRoutingPage::SetSliderQuiet(QSlider* slider, int position) {
    if (!slider)
        return;
    // Without the blocker, valueChanged would call SetEQ, SetPE or SetVolume as if the user had
    // moved the slider.
    const QSignalBlocker blocker(slider);
    slider->setValue(position);
}

// The port is 0-based, and one out of range is ignored, so a caller may pass a 1-based port less
// one even when that port is 0.
void CRoutingPage::HighlightButton(int side, int port0, bool on) {
    if (port0 < 0 || port0 >= kPresetPorts)
        return;
    CColorButton* b = (side == 0 ? m_pInButton : m_pOutButton)[port0];
    if (b)
        b->EnableButtonColors(on ? 1 : 0);
}

void CRoutingPage::EnablePage(bool enable) {
    setEnabled(enable);
}

void CRoutingPage::TakeTrailer(const uint8_t* trailer) {
    Session().UnpackTrailer(trailer);
}

// ---- Routing lines ----------------------------------------------------------------------------

RoutingView CRoutingPage::View() const {
    RoutingView v;
    v.inputs = Inputs();
    v.outputs = Outputs();
    v.selActive = m_bSelActive != 0;
    v.selSide = m_bSelSide;
    v.selInput = m_bSelInput;
    v.selOutput = m_bSelOutput;
    return v;
}

// Takes 1-based ports and answers in the coordinates of the ports' surface, as the stored
// rectangles are.
QLine CRoutingPage::LineEnds(int n, int m) const {
    const QRect& in = m_rcInPort[n - 1];
    const QRect& out = m_rcOutPort[m - 1];
    const int half = Scale(59) / 2 + Scale(2);
    // At a scale of 1, half is 59 / 2 + 2 = 31, so a line starts 31 pixels right of the input
    // button's left edge and 46 below its top. It ends 2 above the output button, one pixel inside
    // the overlay's last row.
    return QLine(in.left() + half, in.top() + Scale(44) + Scale(2), out.left() + half,
                 out.top() - Scale(2));
}

void CRoutingPage::DrawRouting() {
    // An unset first rectangle means that no input button was built, so there is nothing for a
    // line to start from.
    if (!m_pOverlay || !Node() || m_rcInPort[0].isNull())
        return;
    ORV_TRACE("DrawRouting.Invalidate() \r\n");
    std::vector<RouteLine> lines = RoutingLines(m_TmpPreset, View());
    std::vector<QLine> ends;
    ends.reserve(lines.size());
    // The ends are added in the order of the lines, so an index means the same route in both
    // vectors. They must be worked out before lines is moved away below.
    for (const RouteLine& l : lines)
        ends.push_back(LineEnds(l.input, l.output));
    m_pOverlay->SetLines(std::move(lines), std::move(ends));
}

} // namespace orv
