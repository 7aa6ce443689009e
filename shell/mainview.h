#pragma once
// The right pane: the title strip and the selected device's page sheet, and the device-level
// operations (detect the topology, acquire the selected device, restart it). Holds what the
// pages share: the AV-setting length and format and the device's status copies.
#include "link/nodedescriptor.h"
#include "link/texttable.h"
#include "link/transport.h"
#include "session/devicesession.h"
#include "session/jobrunner.h"
#include "session/pagecontext.h"
#include "topology/core/topologydoc.h"
#include "topology/treehost.h"

#include <QRect>
#include <QScrollArea>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLabel;

namespace orv {

class CAllControlsSheet;
class CStatusStatic;
class CDeviceWait;

inline constexpr int kTitleStripHeight = 36;

class CMainView : public QScrollArea, public ITreeHost, public IPageContext {
    Q_OBJECT
public:
    explicit CMainView(QWidget* parent = nullptr);
    ~CMainView() override;

    // Shares the topology document and the tree view that shows it (the frame calls it before
    // OnInitialUpdate); a view alone has an empty document of its own.
    void SetTopology(std::shared_ptr<CTopologyDoc> doc, ITopologyView* view);
    // Binds the status bar's link icon; the frame calls it before OnInitialUpdate.
    void SetStatusControls(CStatusStatic* linkIcon);
    void OnInitialUpdate();

    void DetectDevice();
    // Two tries of opening the link and switching the device to tuning-control mode; 1 on
    // success. On failure nothing is shown: *message (may be null) gets the text to show.
    int OpenLinkCom(uint8_t comPort, uint16_t baud, std::string* message = nullptr);
    int OpenLinkTcp(uint32_t deviceIp, uint32_t port, uint32_t clientIp,
                    std::string* message = nullptr);
    void AcquireDevice(uint8_t bFromTreeClick) override;
    // Disconnect: the pages go at once; the device's port goes back to terminal mode and the
    // link closes on the job runner. False when nothing started (a job runs).
    bool DisconnectDevice();
    // Restarts the selected device while its pages are shown (the command's device) and waits
    // for it on the job runner; 1 when the restart went out and the wait started (its end shows
    // "Done !" or the failure), 0 when nothing started.
    int RebootDevice() override;
    // The same for node, the device a page shows (refused unless it is that device).
    int RebootDevice(CTuningNode* node) override;
    void CreatePropPage(uint8_t productType);
    void DestroyPropPage() override;
    void ResizeFrameToSheet(int bShrink);
    // Grows the main window so the shown sheet fits its pane (not beyond the screen).
    void GrowFrameToSheet();
    void CreateFrameBars();
    bool HasSheet() const override { return m_bSheetCreated != 0; }
    // Enables the sheet (a job ended) when it stands for the selection, or disables it.
    void EnableSheet(bool enable) override;
    void SetSheetLive(bool live) override;
    // Starts the apply-to-all run: mode 0 the selected node and the devices on its direct
    // links, 2 the selected group head's members, any other the members after the selected
    // member. True when the run started.
    bool ApplyAllDevices(uint8_t bMode, int iValue) override;
    // The same from a page: mode 0 starts at node, which must be the device the page shows.
    bool ApplyAllDevices(CTuningNode* node, uint8_t bMode, int iValue) override;
    void RepaintMain() override;

    int ScaleByDpi(int v) const override { return v * m_iDpiScale / 1000; }

    // The page context.
    CDeviceSession& Session() override { return m_Session; }
    CTuningNode* PageNode() override;
    // The node selected in the tree (what the tree's and the menu's commands act on).
    CTuningNode* SelectedNode() const;
    const CTopologyDoc* Topology() const override { return m_pDoc.get(); }
    // The shared document, to change through its operations (the frame's commands).
    CTopologyDoc& Doc() const { return *m_pDoc; }
    void EditNodeAlias(CTuningNode* node) override;
    bool ManualTopology() const override;
    void SetTopologyModified() override;
    int OpenLink() override;
    bool Busy() const override;
    bool StartJob(const char* name, std::atomic<int>* busyFlag, JobBody body,
                  JobEndHandler onEnd) override;
    JobRunner& Jobs() override;
    void SetStatusText(const std::string& text) override;
    void ShowProgress(int pos) override;
    // The frame's job runner (the frame owns it; a view alone has its own).
    void SetJobRunner(JobRunner* runner) { m_pJobs = runner; }
    // Where SetStatusText goes (the frame's message pane).
    std::function<void(const std::string&)> m_pfnStatusText;
    // Where ShowProgress goes: where the jobs' reports go (the frame's job status).
    std::function<void(int)> m_pfnProgress;
    // Called on the UI thread after a device command ended (the link may have opened or closed)
    // and when the link went down or came back by itself.
    std::function<void()> m_pfnLinkChanged;
    // Called when a wait for a device shows itself (true) and when it is over (false).
    std::function<void(bool shown)> m_pfnDeviceWaitShown;
    // The window while the UI thread waits for a device (null before the frame bars exist).
    CDeviceWait* DeviceWait() const { return m_pDeviceWait; }
    // While one lives, a wait for a device that shows itself names text as what it waits for.
    class WaitingFor {
    public:
        WaitingFor(CMainView* view, const std::string& text);
        ~WaitingFor();
        WaitingFor(const WaitingFor&) = delete;
        WaitingFor& operator=(const WaitingFor&) = delete;

    private:
        CMainView* m_pView;
        std::string m_sOuter;
    };
    QRect ScaleRect(const QRect& r) const;
    static int DpiScaleFor(int logicalDpiX);
    // Waits for the running job's thread to end.
    void JoinWorker();
    // A detection walks or a restart is waited for: a stop request ends it at its next step.
    bool JobStoppable() const { return m_bJobStoppable.load(); }

    CAllControlsSheet* m_pSheet = nullptr;
    CStatusStatic* m_pLinkIcon = nullptr;
    int m_bSheetCreated = 0;
    uint8_t m_bProductType = 255;
    int m_iPropSheetCx = 0;
    int m_iPropSheetCy = 0;
    QRect m_rcPropSheet;
    CDeviceSession m_Session;
    int m_iDpiScale = 1000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // walk: how the walk ended (count, a lost link, a device that stopped answering, the
    // devices left out); root is its tree.
    void OnDetected(std::unique_ptr<struct CTuningNode> root, const struct WorkerParam& walk,
                    bool stopped);
    // run: its record, whose outcomes name the devices that did not get their settings.
    void OnApplied(const JobEnd& end, const struct ApplyWorkerParam& run);
    bool StartApplyAll(CTuningNode* node, uint8_t bMode, int iValue);
    int RebootNode(CTuningNode* n);
    // The restart's wait on the worker: 8 s, then the link anew and up to two descriptor reads
    // 2 s apart. Shows nothing; *failure gets the link's text when it cannot be opened.
    static JobEnd RebootWait(const uint8_t* packet, const LinkSettings& settings,
                             JobControl& control, IJobReport& report, NodeDescriptor* desc,
                             std::string* failure);
    void OnRebooted(CTuningNode* n, const JobEnd& end, const NodeDescriptor& desc,
                    const std::string& failure);
    void LayoutCanvas();
    // The shown pages show the document again once the current change is over.
    void QueueDocumentShown();
    // The line that says how to show a device's pages, while a detected topology is shown and
    // no device's pages are, or another device's are, greyed. The room it takes above the sheet.
    int PlacePaneHint();
    // The strip names the device the pages act on.
    void ShowStripName();

    QWidget* m_pCanvas;
    QLabel* m_pStrip = nullptr;
    QLabel* m_pHint = nullptr;
    CDeviceWait* m_pDeviceWait = nullptr;
    JobRunner* m_pJobs = nullptr;
    std::unique_ptr<JobRunner> m_pOwnJobs;
    std::shared_ptr<CTopologyDoc> m_pDoc = std::make_shared<CTopologyDoc>();
    int m_iDocWatch = 0;
    std::shared_ptr<std::atomic<bool>> m_pDocShownPending =
        std::make_shared<std::atomic<bool>>(false);
    ITopologyView* m_pTreeView = nullptr;
    std::shared_ptr<std::atomic<bool>> m_pLinkChangePending =
        std::make_shared<std::atomic<bool>>(false);
    bool m_bWideSheet = false;
    // The selection stands for the device the sheet shows (false: a group head, an empty port
    // or a display is selected, and the sheet stays disabled).
    bool m_bSheetLive = true;
    std::atomic<bool> m_bJobStoppable{false};
};

inline constexpr uint32_t kRebootWaitMs = 8000;
inline constexpr uint32_t kRebootWaitStepMs = 100;
// The status texts of the restart's wait (rows 1 and 2).
extern const KeyedText g_RebootStatusText[];
// What the status says while Connect waits for the device (row 1).
extern const KeyedText g_ConnectStatusText[];
// What the pane says in a detected topology: row 1 without pages, row 2 over another device's
// pages, greyed; row 3 the strip's name of the device the pages act on.
extern const KeyedText g_PaneHintText[];

} // namespace orv
