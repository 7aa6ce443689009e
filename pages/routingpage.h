#pragma once
// What the matrix page and the switcher/splitter page share: the two preset records, the
// controls made per port from the control table, the routing lines, the per-control sends
// (EQ, P.E., volume, video and audio on, auto scan and its time), Apply, Get, Auto Apply and
// the port names. Every device action reads the selected node from the page context at the
// moment it runs and tests the busy flags first.
#include "pages/routinglayout.h"
#include "session/preset.h"
#include "session/routing.h"
#include "session/samedevice.h"
#include "widgets/sheetpage.h"

#include <QCursor>
#include <QLine>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;

namespace orv {

class CColorButton;
class CElidedLabel;
class CRoutingOverlay;
class IPageContext;
struct CDeviceSession;
struct CTuningNode;
struct NodeDescriptor;

// The double-click time the routing pages set while they exist.
inline constexpr int kRoutingDoubleClickMs = 280;

class CRoutingPage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    ~CRoutingPage() override;

    bool PageReady() const override { return m_bInitialized != 0; }
    // The size that shows every port; the page's minimum is the narrow page's width.
    QSize sizeHint() const override;

    // Loads every control from m_TmpPreset (callers make m_PrevPreset equal to it first).
    virtual void RefreshControls(const CTuningNode* node) = 0;
    // Recomputes the routing lines from the edited record and the selection.
    void DrawRouting();
    // Converts between an AV-setting buffer (at least 200 bytes) and the two records in the
    // session's format: 1 unpacks, 0 packs.
    void ComposePS(uint8_t direction, uint8_t* buffer);
    // Moves values between the members and the controls (true: controls -> members).
    void UpdateData(bool bSaveAndValidate);

    // Per-control handlers; n is a 1-based port, i = n - 1.
    void SetEQ(int n);
    void SetPE(int i);
    void SetVolume(int i);
    void SetVideoOn(int i);
    void SetAudioOn(int i);
    void SetAutoScan(int n);
    void SetAutoScanTime(int n);
    // Port clicks and double-clicks.
    virtual void InputClicked(int n) = 0;
    virtual void OnButtonOut(int m) = 0;
    void DbClickedButtonIn(int n);
    void BnDbClickedButtonOut(int n);

    virtual void OnApply() = 0;
    void OnGet();
    void OnAutoApply();

    // The routing lines as shown (tests and the benchmark read them).
    const CRoutingOverlay* Overlay() const { return m_pOverlay; }
    // The area in which the ports' columns scroll sideways beside the row names (null until
    // the page is built).
    QScrollArea* PortArea() const { return m_pPortArea; }

    int m_bInitialized = 0;
    PRESET m_TmpPreset{};
    PRESET m_PrevPreset{};
    int m_bVideoOn[kPresetPorts] = {};
    int m_bAudioOn[kPresetPorts] = {};
    int m_bAutoScan[kPresetPorts] = {};
    int m_iAutoScanTime[kPresetPorts] = {};
    int m_iEQ[kPresetPorts] = {};
    int m_iPE[kPresetPorts] = {};
    int m_iPreset = 0;
    // The port buttons' rectangles on the ports' surface (the routing lines' ends).
    QRect m_rcInPort[kPresetPorts];
    QRect m_rcOutPort[kPresetPorts];
    uint8_t m_bRouteServices = 0;
    int m_bAutoApply = 1;
    uint8_t m_bSelInput = 1;
    uint8_t m_bSelOutput = 1;
    uint8_t m_bSelSide = 1;
    int m_bPresetLoading = 0;
    uint8_t m_bSelActive = 1;
    int m_bSending = 0;
    QCursor m_hPortCursor;
    int m_iSaveAsTarget = 0;
    CColorButton* m_pInButton[kPresetPorts] = {};
    CColorButton* m_pOutButton[kPresetPorts] = {};
    CColorButton* m_pButton[8] = {};
    int m_uOldDoubleClickTime = 0;

protected:
    // switcher: the switcher/splitter page's variant of the shared behaviour.
    CRoutingPage(QWidget* parent, IPageContext* context, bool switcher);

    // Initialisation steps both pages share: double-click time, cursor, the fixed controls of
    // table, the per-port controls, the route services and zeroed records.
    void BuildPage(const RoutingTable& table);
    // Whose lines these are and how they are coloured.
    virtual RoutingView View() const;
    // A line's end points in the page's coordinates.
    virtual QLine LineEnds(int input, int output) const;
    // The P.E. send (the switcher/splitter sends the whole AV setting instead of id 10).
    virtual void SendPE(int i);

    CTuningNode* Node() const;
    // The selected node's descriptor (an all-zero one when there is none).
    const NodeDescriptor& Desc() const;
    // The node's ports as the page shows them (at most 16).
    int Inputs() const;
    int Outputs() const;
    // The node's address packet, and the one for the calls that go to the device on the link:
    // null when the node is that device, else the node's own (a device behind the link is
    // addressed, so every call of the page reaches the same device).
    const uint8_t* Packet() const;
    const uint8_t* LinkPacket() const;
    uint16_t AvLength() const;
    CDeviceSession& Session() const;
    bool Busy() const;
    bool OpenLink() const;
    int Scale(int v) const;

    // One setting with the per-control tries: two tries, 140 shows the Basic-mode text (unless
    // basicIsFailure: then it is tried again like any failure), 255 stops. tryTrace is traced
    // before each try.
    int SendServiceSetting(uint8_t port, uint8_t id, uint32_t value, bool basicIsFailure = false,
                           const char* tryTrace = nullptr) const;
    // A per-control send may run: Auto Apply on, no busy worker, no send running.
    bool CanSendControl() const;
    // Runs send with the re-entry guard and the link opened; Err_Failed when the link fails.
    int GuardedSend(const std::function<int()>& send);
    // Apply's device traffic, the same on both pages: the controls into m_TmpPreset, the ready
    // test, then the AV setting once. viaLink: the device is addressed through the link's packet.
    void SendApply(bool viaLink);

    // The output controls into m_TmpPreset: scan time and auto scan, and with videoAudio video
    // and audio on. A scan time outside 0..250 keeps the record's value and puts it back in its
    // edit (outputs 9 to 16, which have no handler of their own, show the message here).
    void TakeOutputControls(bool videoAudio);
    // The end of both pages' refresh: the port controls from m_TmpPreset (the volume where the
    // device has audio, as a position where it has volumeSteps; the auto scan where autoScan),
    // the signal lamps, Auto Apply, and the page enabled unless its device runs the boot loader.
    void RefreshPortControls(bool audio, bool volumeSteps, bool autoScan);
    // The signal lamps from the session's masks.
    void LoadSignalLamps();
    void SetSliderQuiet(QSlider* slider, int position);
    void HighlightButton(int side, int port0, bool on);
    void EnablePage(bool enable);
    void resizeEvent(QResizeEvent* event) override;
    // Trailer of an AV-setting read into the session.
    void TakeTrailer(const uint8_t* trailer);
    // Reads the page's device (ReadSameDevice) and its AV setting (L + 44 bytes) with two tries,
    // as Get and the switcher/splitter's initialisation do: Done with the setting and its trailer
    // in the buffer; a failed or short read of the setting uses up a try. Nothing is shown for
    // the boot loader or no answer.
    SameDeviceOutcome ReadDescriptorAndAvSetting(uint8_t* buffer);
    // The sends the sliders make while a preset loads (they would come with their repaint).
    void SendLoadedSliders();

    IPageContext* m_pContext;
    const bool m_bSwitcher;
    uint32_t m_uFormats;
    bool m_bDoubleClickChanged = false;

    QSlider* m_pEqSlider[kPresetPorts] = {};
    QSlider* m_pPeSlider[kPresetPorts] = {};
    QSlider* m_pVolumeSlider[kPresetPorts] = {};
    QCheckBox* m_pVideoCheck[kPresetPorts] = {};
    QCheckBox* m_pAudioCheck[kPresetPorts] = {};
    QCheckBox* m_pAutoScanCheck[kPresetPorts] = {};
    QLineEdit* m_pScanEdit[kPresetPorts] = {};
    CElidedLabel* m_pInName[kPresetPorts] = {};
    CElidedLabel* m_pOutName[kPresetPorts] = {};
    QLabel* m_pInLamp[kPresetPorts] = {};
    QLabel* m_pOutLamp[kPresetPorts] = {};
    QCheckBox* m_pAutoApplyCheck = nullptr;
    QComboBox* m_pPresetList = nullptr;
    CRoutingOverlay* m_pOverlay = nullptr;
    QPixmap m_hLampBitmap[2];

private:
    QWidget* MakeControl(const RoutingControl& c, int port);
    // The group box and the ports' area for a page pageWidth wide.
    void PlacePortArea(int pageWidth);
    void ConnectPortControls(int i);
    void PortButtonClicked(int side, int n);
    void PortButtonDoubleClicked(int side, int n);
    void ShowPortNames();

    QScrollArea* m_pPortArea = nullptr;
    QWidget* m_pPorts = nullptr;   // the ports' surface: their controls and the routing lines
    QPoint m_PortOrigin;           // where the ports' area starts on the page
    QSize m_WholeSize;             // the page that shows every column
    int m_iWholeGroupWidth = 0;    // the group box that frames every column
    int m_iGroupGrowth = 0;        // what the group box grew by for its controls' style
    int m_iBarRoom = 0;            // the room below the last row for the ports' scroll bar
    int m_iPendingDoubleClick = 0; // id of the port button whose double-click is under way
    std::unique_ptr<CDeviceSession> m_pNoSession; // the session while there is no context
};

} // namespace orv
