#include "shell/mainview.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/resultcodes.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/uidispatch.h"
#include "session/busyflags.h"
#include "session/devicecall.h"
#include "session/productkind.h"
#include "session/samedevice.h"
#include "settings/core/settingsrecord.h"
#include "shell/devicewait.h"
#include "shell/jobstatus.h"
#include "shell/propsht.h"
#include "shell/statusstatic.h"
#include "topology/core/applyworker.h"
#include "topology/core/detectworker.h"
#include "topology/core/nodetable.h"
#include "widgets/dpiscale.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstring>

namespace orv {

// clang-format off
const KeyedText g_RebootStatusText[] = {
    {"1", "Waiting for the device to restart: %d s", "等待裝置重新啟動：%d 秒", "等待设备重新启动：%d 秒"},
    {"2", "Reading the restarted device", "正在讀取重新啟動的裝置", "正在读取重新启动的设备"},
    {"**", "", "", ""},
};

const KeyedText g_ConnectStatusText[] = {
    {"1", "Connecting to the selected device", "正在連線至選取的裝置", "正在连接选中的设备"},
    {"**", "", "", ""},
};

const KeyedText g_PaneHintText[] = {
    {"1", "Double-click a device in the tree, or select it and choose Actions > Connect The Selected Device, to show its pages.",
     "在樹狀圖中連按兩下裝置，或選取裝置後選擇「動作 > 連線至選取的裝置」，即可顯示其頁面。",
     "在树中双击设备，或选中设备后选择“操作 > 连接选中的设备”，即可显示其页面。"},
    {"2", "These pages are not the selected device's. To show its pages, double-click it in the tree or choose Actions > Connect The Selected Device; select the device named above to use these again.",
     "這些頁面不屬於選取的裝置。若要顯示其頁面，請在樹狀圖中連按兩下該裝置，或選擇「動作 > 連線至選取的裝置」；選取上方所列的裝置即可再使用這些頁面。",
     "这些页面不属于选中的设备。要显示其页面，请在树中双击该设备，或选择“操作 > 连接选中的设备”；选中上方所列的设备即可再使用这些页面。"},
    {"3", "Pages of %s", "%s 的頁面", "%s 的页面"},
    {"4", "Click a device in the tree to show its pages.",
     "在樹狀圖中按一下裝置，即可顯示其頁面。",
     "在树中单击设备，即可显示其页面。"},
    {"5", "The topology is empty: choose File > Create New Device File or Open Existing Device File, or Actions > Detect Device.",
     "裝置拓撲是空的：請選擇「檔案 > 建立新的裝置檔案」或「開啟現有的裝置檔案」，或「動作 > 偵測裝置」。",
     "设备拓扑是空的：请选择“文件 > 创建新的设备文件”或“打开现有的设备文件”，或“操作 > 检测设备”。"},
    {"**", "", "", ""},
};
// clang-format on

CMainView::CMainView(QWidget* parent) : QScrollArea(parent), m_pCanvas(new QWidget) {
    setObjectName("MainView");
    m_iDocWatch = m_pDoc->Watch([this] { QueueDocumentShown(); });
    setWidget(m_pCanvas);
    setWidgetResizable(false);
    m_iDpiScale = DpiScaleFor(logicalDpiX());
}

CMainView::~CMainView() {
    if (m_iDocWatch)
        m_pDoc->Unwatch(m_iDocWatch);
    JoinWorker();
    if (m_pLinkIcon) {
        SetLinkHooks({});
        SetLinkWaitHook(nullptr);
        SetLinkWaitEndHook(nullptr);
    }
    DestroyPropPage();
}

int CMainView::DpiScaleFor(int dpi) {
    return orv::DpiScaleFor(dpi);
}

QRect CMainView::ScaleRect(const QRect& r) const {
    return QRect(QPoint(ScaleByDpi(r.left()), ScaleByDpi(r.top())),
                 QPoint(ScaleByDpi(r.right()), ScaleByDpi(r.bottom())));
}

void CMainView::SetTopology(std::shared_ptr<CTopologyDoc> doc, ITopologyView* view) {
    if (m_iDocWatch)
        m_pDoc->Unwatch(m_iDocWatch);
    m_pDoc = doc ? std::move(doc) : std::make_shared<CTopologyDoc>();
    m_pTreeView = view;
    m_iDocWatch = m_pDoc->Watch([this] { QueueDocumentShown(); });
}

void CMainView::QueueDocumentShown() {
    // A change is told in the middle of an edit (the alias command marks the topology modified
    // before it stores the new alias): the pages read the document once the edit is over.
    if (m_pDocShownPending->exchange(true))
        return;
    QPointer<CMainView> self(this);
    PostToUiThread([self, pending = m_pDocShownPending] {
        pending->store(false);
        if (!self)
            return;
        self->LayoutCanvas();
        if (self->m_pSheet)
            self->m_pSheet->NotifyDocumentChanged();
    });
}

void CMainView::EditNodeAlias(CTuningNode* node) {
    if (m_pTreeView && node)
        m_pTreeView->EditAlias(node);
}

void CMainView::SetStatusControls(CStatusStatic* linkIcon) {
    m_pLinkIcon = linkIcon;
}

void CMainView::ShowProgress(int pos) {
    if (m_pfnProgress)
        m_pfnProgress(pos);
}

void CMainView::OnInitialUpdate() {
    ORV_TRACE("--> CMainView::OnInitialUpdate()\r\n");
    m_iDpiScale = DpiScaleFor(logicalDpiX());
    g_bUpgradeBusy = 0;
    g_bWorkerBusy = 0;
    CreateFrameBars();
    g_Setting.OptionFlags &= 0x7F;
    ResetTreeBuff();
    const uint8_t rootPacket[9] = {1, 0, 0};
    ORV_TRACE("Tree_Buff root entry: %d\r\n", NodeTableFindByAddress(rootPacket));
    TcInitState();
    g_wLinkType = g_Setting.LinkType;
}

void CMainView::CreateFrameBars() {
    if (!m_pStrip) {
        m_pStrip = new QLabel(m_pCanvas);
        m_pStrip->setObjectName("TitleStrip");
        m_pStrip->setText("  Orvanta");
        m_pStrip->setStyleSheet("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                " stop:0 #1d3557, stop:1 #457b9d); color: white;"
                                " font-weight: bold; border: 2px solid #0b1d33; }");
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // The link icon follows every device command, from whichever thread runs it; when one ends,
    // what follows the link (the port pane, the commands' states) is told once on the UI thread.
    CStatusStatic* icon = m_pLinkIcon;
    QPointer<CMainView> self(this);
    auto linkChanged = [self, pending = m_pLinkChangePending] {
        if (pending->exchange(true))
            return;
        PostToUiThread([self, pending] {
            pending->store(false);
            if (self && self->m_pfnLinkChanged)
                self->m_pfnLinkChanged();
        });
    };
    SetLinkHooks({[doc = m_pDoc] { return doc->IsManual(); },
                  [icon, linkChanged](bool busy) {
                      if (icon)
                          icon->SetBusy(busy);
                      if (!busy)
                          linkChanged();
                  },
                  linkChanged, [] { return ToLinkSettings(g_Setting); }});
    // While the UI thread waits for a device (its link calls run on a thread of their own) the
    // window runs: it paints, its menus open, the busy rule turns away any device command.
    if (!m_pDeviceWait) {
        m_pDeviceWait = new CDeviceWait(this);
        m_pDeviceWait->statusText = [this](const std::string& text) { SetStatusText(text); };
        m_pDeviceWait->onShown = [this](bool shown) {
            if (m_pfnDeviceWaitShown)
                m_pfnDeviceWaitShown(shown);
        };
    }
    SetLinkWaitHook([wait = QPointer<CDeviceWait>(m_pDeviceWait)] {
        if (wait)
            wait->Tick();
    });
    SetLinkWaitEndHook([wait = QPointer<CDeviceWait>(m_pDeviceWait)] {
        if (wait)
            wait->Ended();
    });
    if (m_pLinkIcon)
        m_pLinkIcon->SetBusy(false);
    ShowProgress(0);
    LayoutCanvas();
}

void CMainView::LayoutCanvas() {
    // The sheet takes its whole size where the pane has room; where it has not, the sheet is as
    // large as the pane and its pages scroll inside it, so the tab row stays in sight.
    const QSize view = viewport()->size();
    ShowStripName();
    // A line over a greyed sheet moves it down rather than cover it.
    const int top = kTitleStripHeight + PlacePaneHint();
    QSize sheet(m_iPropSheetCx, m_iPropSheetCy);
    if (m_pSheet) {
        const QSize least = m_pSheet->minimumSizeHint().expandedTo(QSize(0, 0));
        sheet = sheet.boundedTo(QSize(view.width(), view.height() - top)).expandedTo(least);
    }
    const int width = std::max(view.width(), m_bSheetCreated ? sheet.width() : 0);
    const int height = std::max(view.height(), m_bSheetCreated ? sheet.height() + top : 0);
    m_pCanvas->resize(width, height);
    if (m_pStrip) {
        int strip = width + 1;
        if (m_bWideSheet)
            strip = std::max(strip, ScaleByDpi(ScaleByDpi(480) + 596));
        m_pStrip->setGeometry(0, 0, strip, kTitleStripHeight - 2);
    }
    if (m_pSheet) {
        // Under the strip at the pane's left edge, whatever the pane's width: a window a wide
        // sheet has widened leaves the room on the right of a smaller one, not a strip before it.
        m_rcPropSheet = QRect(QPoint(0, top), sheet);
        m_pSheet->setGeometry(m_rcPropSheet);
    }
}

void CMainView::ShowStripName() {
    if (!m_pStrip)
        return;
    // The strip names the device every page acts on, as the tree names it, so a page that
    // sends to a device shows which one whatever the tree has selected since.
    QString text = "  Orvanta";
    if (const CTuningNode* n = m_pSheet ? PageNode() : nullptr) {
        const std::string name = m_pTreeView ? m_pTreeView->DeviceName(n) : std::string();
        if (!name.empty())
            text += "      " +
                    QString::fromUtf8(FormatText(LocalText(g_PaneHintText, 3), name.c_str()));
    }
    m_pStrip->setText(text);
}

int CMainView::PlacePaneHint() {
    // Where no pages are shown the pane says how to show some rather than stand empty: in a
    // detected topology a device shows its pages once it is connected (a double-click or
    // Connect), in a hand-built one when it is clicked (after Remove the pages are gone until
    // then), and a hand-built topology whose root was removed has nothing left to click. Over the
    // pages of another device, greyed, it says how to show the selected one's.
    const bool manual = m_pDoc->IsManual();
    const int row = !m_pDoc->Root()          ? (manual ? 5 : 0)
                    : !m_pSheet              ? (manual ? 4 : 1)
                    : m_bSheetLive || manual ? 0
                                             : 2;
    if (!row) {
        if (m_pHint)
            m_pHint->hide();
        return 0;
    }
    if (!m_pHint) {
        m_pHint = new QLabel(m_pCanvas);
        m_pHint->setObjectName("PaneHint");
        m_pHint->setWordWrap(true);
    }
    m_pHint->setText(QString::fromUtf8(LocalText(g_PaneHintText, row)));
    // Beside the strip's left edge, as wide as the pane: a narrow pane wraps the line rather
    // than cut it.
    const int margin = ScaleByDpi(12);
    const int width = std::max(1, viewport()->width() - 2 * margin);
    const int height = m_pHint->heightForWidth(width);
    m_pHint->setGeometry(margin, kTitleStripHeight + margin, width, height);
    m_pHint->show();
    return row == 2 ? height + 2 * margin : 0;
}

void CMainView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    LayoutCanvas();
}

void CMainView::RepaintMain() {
    if (QWidget* w = window())
        w->update();
}

void CMainView::EnableSheet(bool enable) {
    // A job's end gives the sheet back only where the selection stands for its device.
    if (m_pSheet)
        m_pSheet->setEnabled(enable && m_bSheetLive);
}

void CMainView::SetSheetLive(bool live) {
    const bool moved = live != m_bSheetLive;
    m_bSheetLive = live;
    if (m_pSheet)
        m_pSheet->setEnabled(live);
    if (moved)
        LayoutCanvas(); // the line over a greyed sheet comes and goes with it
}

void CMainView::JoinWorker() {
    Jobs().Join(UINT32_MAX);
}

CTuningNode* CMainView::SelectedNode() const {
    return m_pDoc->SelectedNode();
}

CTuningNode* CMainView::PageNode() {
    // An empty port, a display or a group is nothing a page may send to.
    CTuningNode* n = m_pDoc->PageNode();
    return n && IsDeviceType(n->m_NodeDescX.Prod_Type) ? n : nullptr;
}

bool CMainView::ManualTopology() const {
    return m_pDoc->IsManual();
}

void CMainView::SetTopologyModified() {
    m_pDoc->SetModified();
}

int CMainView::OpenLink() {
    return ConOpen(ToLinkSettings(g_Setting)) == 1 ? 1 : 0;
}

bool CMainView::Busy() const {
    return AnyWorkerBusy();
}

JobRunner& CMainView::Jobs() {
    if (m_pJobs)
        return *m_pJobs;
    if (!m_pOwnJobs)
        m_pOwnJobs = std::make_unique<JobRunner>();
    return *m_pOwnJobs;
}

bool CMainView::StartJob(const char* name, std::atomic<int>* busyFlag, JobBody body,
                         JobEndHandler onEnd) {
    return Jobs().Start(name, busyFlag, std::move(body), std::move(onEnd));
}

CMainView::WaitingFor::WaitingFor(CMainView* view, const std::string& text) : m_pView(view) {
    if (CDeviceWait* wait = view ? view->m_pDeviceWait : nullptr) {
        m_sOuter = wait->WaitingFor();
        wait->SetWaitingFor(text);
    }
}

CMainView::WaitingFor::~WaitingFor() {
    if (CDeviceWait* wait = m_pView ? m_pView->m_pDeviceWait : nullptr)
        wait->SetWaitingFor(m_sOuter);
}

void CMainView::SetStatusText(const std::string& text) {
    if (m_pfnStatusText)
        m_pfnStatusText(text);
}

namespace {

// One try of the link for a detection: open it and put the device's port into tuning-control
// mode. On failure *message is the one text for the user: the link's own, or the
// communication failure when the link opened but no device took the mode.
bool TryOpenLink(std::string* message) {
    if (!ConOpenQuiet(ToLinkSettings(g_Setting), message))
        return false;
    if (TcSetPortMode(1, 1) == Err_None)
        return true;
    *message = LocalText(g_LinkErr, 5);
    return false;
}

} // namespace

int CMainView::OpenLinkCom(uint8_t, uint16_t, std::string* message) {
    std::string text;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (TryOpenLink(&text))
            return 1;
        DelayMs(50);
    }
    if (message)
        *message = text;
    return 0;
}

int CMainView::OpenLinkTcp(uint32_t, uint32_t, uint32_t, std::string* message) {
    std::string text;
    for (int attempt = 0; attempt < 2; ++attempt)
        if (TryOpenLink(&text))
            return 1;
    if (message)
        *message = text;
    return 0;
}

void CMainView::DetectDevice() {
    // The command's rule refuses Detect while a job runs.
    if (!m_pTreeView)
        return;
    // One box for the whole action, whatever the tries met.
    std::string failure;
    const WaitingFor waiting(this, JobTitle(kDetectJobName));
    const int opened = g_Setting.LinkType == 0
                           ? OpenLinkCom(g_Setting.ComPort, g_Setting.BaudRate, &failure)
                           : OpenLinkTcp(0, 0, 0, &failure);
    if (!opened) {
        if (!failure.empty())
            ShowMessage(failure, MsgIcon::Stop);
        return;
    }
    m_pTreeView->EmptyTopology();
    // Whatever the walk finds is no save of the current file: the first Save asks for a name.
    m_pDoc->StartMade(false);
    const SameDeviceRead read = ReadSameDevice(nullptr, nullptr, {.bShowNoAnswer = true});
    if (!read.NodesDevice())
        return;
    const NodeDescriptor& root = read.desc;
    if (IsTxSplitterType(root.Prod_Type)) {
        ShowMessage(LocalText(g_GeneralErr, 22), MsgIcon::Stop);
        return;
    }
    DestroyPropPage();
    m_pTreeView->EmptyTopology();
    m_pDoc->SetManual(false);
    m_pDoc->Select(nullptr);

    // The worker walks a tree of its own; the views see it only when the UI thread installs it.
    auto param = std::make_shared<WorkerParam>();
    param->pDetectRoot = Create();
    param->pDetectRoot->m_NodeDescX = root; // names the device should it fall silent
    EnableSheet(false);
    m_pDoc->SetModified();
    QPointer<CMainView> self(this);
    m_bJobStoppable = true;
    StartJob(
        kDetectJobName, &g_bWorkerBusy,
        [self = this, param](JobControl& control, IJobReport& report) {
            param->pReport = &report;
            DetectTopologyThreadProc(param.get(), &control);
            param->pReport = nullptr;
            self->m_bJobStoppable = false;
            JobEnd end;
            end.iResult = param->iCount;
            end.bStopped = param->bStopped;
            end.bDone = !param->bStopped && !param->iLinkError && param->sSilentDevice.empty() &&
                        param->leftOut.empty();
            return end;
        },
        [self, param](const JobEnd& end) {
            if (self)
                self->OnDetected(std::move(param->pDetectRoot), *param, end.bStopped);
        });
}

void CMainView::OnDetected(std::unique_ptr<CTuningNode> root, const WorkerParam& walk,
                           bool stopped) {
    // The status and the bar say the walk is over (the job runner has told them): the box
    // below stands over no running count. A stopped walk (the window is closing) shows nothing
    // more and installs nothing.
    if (stopped)
        return;
    // What was read stays in the tree; a lost link is reported as the failure it is.
    if (m_pTreeView)
        m_pTreeView->ShowTopology(std::move(root));
    EnableSheet(true);
    std::string text;
    MsgIcon icon = MsgIcon::Stop;
    if (walk.iLinkError) {
        text = std::string(LocalText(g_LinkErr, 5)) + "\r\n" +
               FormatText(LocalText(g_DetectStatusText, 6), walk.iCount);
    } else if (!walk.sSilentDevice.empty()) {
        text =
            FormatText(LocalText(g_DetectStatusText, 2), walk.sSilentDevice.c_str(), walk.iCount);
    } else if (walk.leftOut.empty()) {
        text = FormatText(LocalText(g_WorkerMsg, 22), walk.iCount);
        icon = MsgIcon::Information;
    } else {
        // Devices left out: the walk went through, but it is no "Done !".
        text = FormatText(LocalText(g_DetectStatusText, 7), walk.iCount);
        icon = MsgIcon::Warning;
    }
    // What the walk read but could not add is named, whichever way it ended.
    const std::string leftOut = DetectLeftOutText(walk.leftOut);
    if (!leftOut.empty())
        text += "\r\n\r\n" + leftOut;
    GetPrompts().Message(text, icon, MsgButtons::Ok, LocalText(g_WorkerMsg, 21));
    // The runner clears g_bWorkerBusy after this returns: the busy rule covers the box too.
}

bool CMainView::ApplyAllDevices(uint8_t bMode, int iValue) {
    return StartApplyAll(SelectedNode(), bMode, iValue);
}

bool CMainView::ApplyAllDevices(CTuningNode* node, uint8_t bMode, int iValue) {
    // A page runs it for the device it shows, whatever the tree has selected since.
    if (!node || node != PageNode())
        return false;
    return StartApplyAll(node, bMode, iValue);
}

bool CMainView::StartApplyAll(CTuningNode* node, uint8_t bMode, int iValue) {
    // The run sends the settings the nodes keep, which a detected topology's are not (their
    // blocks stay all zero: every function off); its pages send their switches themselves.
    if (AnyWorkerBusy() || !m_pTreeView || !m_pDoc->IsManual())
        return false;
    if (ConOpen(ToLinkSettings(g_Setting)) != 1)
        return false;
    if (!node)
        return false;
    const CGroupNode* chain = nullptr;
    if (bMode == 2) {
        if (!m_pDoc->SelectedGroup())
            return false;
        chain = m_pDoc->SelectedGroup()->m_pNext;
    } else if (bMode != 0) {
        if (!m_pDoc->SelectedMember())
            return false;
        chain = m_pDoc->SelectedMember()->m_pNext;
    }
    // The run reads copies: the topology may change under it without harm, and no file of the
    // view is held open for it.
    std::shared_ptr<ApplyWorkerParam> param =
        MakeApplyWorkerParam(bMode, bMode == 0 ? node : nullptr, chain, iValue);
    // The run only reads the topology: the file stays as it is.
    EnableSheet(false);
    QPointer<CMainView> self(this);
    // The job is named by what it does: the selected device's settings, or a group's members.
    const bool started = StartJob(
        bMode == 0 ? kApplyNodeJobName : kApplyAllJobName, &g_bWorkerBusy,
        [param](JobControl&, IJobReport& report) { return RunApplyJob(param.get(), report); },
        [self, param](const JobEnd& end) {
            if (self)
                self->OnApplied(end, *param);
        });
    if (!started)
        EnableSheet(true);
    return started;
}

void CMainView::OnApplied(const JobEnd& end, const ApplyWorkerParam& run) {
    // One box for the run: a device that did not get its settings is named as the tree names
    // it (the run's copies carry what the tree's text reads), and no "Done !" follows.
    if (ApplyRunFailed(run)) {
        const std::string text = ApplyFailureText(run, [this](const CTuningNode* n) {
            return m_pTreeView ? m_pTreeView->DeviceName(n) : std::string();
        });
        GetPrompts().Message(text, MsgIcon::Stop, MsgButtons::Ok);
    } else if (end.iMessageRow) {
        GetPrompts().Message(end.text, MsgIcon::Information, MsgButtons::Ok);
    }
    EnableSheet(true);
    ShowProgress(0);
    // The runner clears g_bWorkerBusy after this returns: the busy rule covers the box too.
}

void CMainView::AcquireDevice(uint8_t bFromTreeClick) {
    ORV_TRACE("CMyTreeCtrl::AcquireDevice\r\n");
    CTuningNode* n = SelectedNode();
    if (!n)
        return;
    const uint8_t t = n->m_NodeDescX.Prod_Type;

    if (bFromTreeClick == 1 && IsChainType(t)) {
        m_Session.SetFormat({28, 8});
        m_pDoc->SetPageNode(n);
        if (!m_bSheetCreated)
            CreatePropPage(t);
        if (!n->m_pService)
            return;
        if (m_pSheet && m_pSheet->InfoPageReady())
            m_pSheet->NotifyDeviceChanged(n);
        return;
    }
    if (IsNoDeviceType(t)) {
        // An empty port or a display: the sheet stays, disabled, and no page acts on anything.
        if (m_bSheetCreated)
            m_pDoc->SetPageNode(n);
        SetSheetLive(false);
        if (!IsBootLoaderRunning(n->m_NodeDescX) && m_pSheet && m_pSheet->InfoPageReady())
            m_pSheet->NotifyDeviceChanged(n);
        return;
    }

    // Device path. The sheet stays while a worker runs: nothing is torn down under it.
    if (AnyWorkerBusy())
        return;
    // The open, the mode switch and the reads wait for the device (the window paints through
    // them): until they are over the status says what it waits for.
    struct ConnectingStatus {
        CMainView* view;
        ~ConnectingStatus() { view->SetStatusText({}); }
    } connecting{this};
    SetStatusText(LocalText(g_ConnectStatusText, 1));
    const WaitingFor waiting(this, LocalText(g_ConnectStatusText, 1));
    DestroyPropPage();
    ConClose();
    if (ConOpen(ToLinkSettings(g_Setting)) != 1)
        return;
    const SameDeviceRead read =
        ReadSameDevice(n->m_bAddressPacket, &n->m_NodeDescX,
                       {.scope = MatchScope::CodesAndPorts, .bShowNoAnswer = true});
    if (!read.NodesDevice())
        return;
    const NodeDescriptor& desc = read.desc;
    if (bFromTreeClick == 1)
        n->m_NodeDescX = desc;
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    m_Session.SetFormat(ChooseAvSettingFormat(type, n->m_NodeDescX.Product_Code));
    const uint16_t avLength = m_Session.m_wAvSettingLength;
    if (!IsBootLoaderRunning(desc) && HasAvSetting(desc.Prod_Type) && avLength > 0) {
        std::vector<uint8_t> b(avLength + size_t{kAvTrailerSize}, 0);
        uint16_t received = 0;
        if (TcGetAVSetting(AddressForCall(n->m_bAddressPacket), b.data(),
                           static_cast<uint16_t>(b.size()), &received) != Err_None) {
            ShowMessage(LocalText(g_GeneralErr, 8), MsgIcon::Stop);
            return;
        }
        m_Session.UnpackTrailer(b.data() + avLength);
    }
    m_pDoc->SetPageNode(n);
    if (!m_bSheetCreated)
        CreatePropPage(type);
    // Only the information page exists now; every other page fills itself when first shown.
    if (m_pSheet && m_pSheet->InfoPageReady())
        m_pSheet->NotifyDeviceChanged(n);
    update();
}

bool CMainView::DisconnectDevice() {
    // The switch back costs the device 1.8 s: like the wait for a restarting device, it is waited
    // for on the job runner, so the window stays alive and says what it waits for, and the busy
    // flag keeps every device command away meanwhile (a Connect or Disconnect pressed meanwhile
    // waits in the frame for the job's end, and runs then as a press of its own).
    DestroyPropPage();
    return StartJob(
        kDisconnectJobName, &g_bWorkerBusy,
        [](JobControl&, IJobReport&) {
            TcEndPortMode(1);
            ConClose();
            JobEnd end;
            end.bDone = true;
            return end;
        },
        nullptr);
}

int CMainView::RebootDevice() {
    // The command's device is the one whose pages are shown, and only while it is selected: the
    // screen names one device.
    return RebootDevice(SelectedNode());
}

int CMainView::RebootDevice(CTuningNode* node) {
    // A page restarts the device it shows, whatever the tree has selected since.
    if (!node || node != PageNode())
        return 0;
    return RebootNode(node);
}

int CMainView::RebootNode(CTuningNode* n) {
    if (AnyWorkerBusy())
        return 0;
    if (!n || ConOpen(ToLinkSettings(g_Setting)) != 1)
        return 0;
    const SameDeviceRead read =
        ReadSameDevice(n->m_bAddressPacket, nullptr, {.bShowNoAnswer = true});
    if (!read.NodesDevice())
        return 0;
    SetBootLoaderRunning(n->m_NodeDescX, IsBootLoaderRunning(read.desc));
    // A restart the link did not deliver is no restart: nothing to wait for.
    const int sent = TcInitializeNode(n->m_bAddressPacket, kInitRestart);
    if (sent != Err_None) {
        ShowMessage(LocalText(g_LinkErr, sent == Err_Basic_Mode ? 3 : 5), MsgIcon::Stop);
        return 0;
    }
    RepaintMain();

    // The device's 8 s and its answer are waited for on the job runner: the window stays alive
    // and says what it waits for, while the busy flag keeps every device command away.
    std::array<uint8_t, kAddressPacketSize> packet{};
    std::memcpy(packet.data(), n->m_bAddressPacket, packet.size());
    auto result = std::make_shared<NodeDescriptor>();
    auto failure = std::make_shared<std::string>();
    QPointer<CMainView> self(this);
    m_bJobStoppable = true;
    const LinkSettings settings = ToLinkSettings(g_Setting);
    StartJob(
        kRebootJobName, &g_bWorkerBusy,
        [self = this, packet, result, failure, settings](JobControl& control, IJobReport& report) {
            JobEnd end =
                RebootWait(packet.data(), settings, control, report, result.get(), failure.get());
            self->m_bJobStoppable = false;
            return end;
        },
        [self, n, result, failure](const JobEnd& end) {
            if (self)
                self->OnRebooted(n, end, *result, *failure);
        });
    return 1;
}

JobEnd CMainView::RebootWait(const uint8_t* packet, const LinkSettings& settings,
                             JobControl& control, IJobReport& report, NodeDescriptor* desc,
                             std::string* failure) {
    JobEnd end;
    // Waits ms in short steps, saying how long is left; false when a stop was asked for.
    auto wait = [&](uint32_t ms) {
        for (uint32_t waited = 0; waited < ms; waited += kRebootWaitStepMs) {
            if (control.StopRequested())
                return false;
            if (ms == kRebootWaitMs && waited % 1000 == 0)
                report.Status(FormatText(LocalText(g_RebootStatusText, 1),
                                         static_cast<int>((ms - waited) / 1000)));
            SleepMs(std::min(kRebootWaitStepMs, ms - waited));
        }
        return true;
    };
    if (!wait(kRebootWaitMs)) {
        end.bStopped = true;
        return end;
    }
    report.Status(LocalText(g_RebootStatusText, 2));
    ConClose();
    if (!ConOpenQuiet(settings, failure)) {
        end.iResult = Err_Failed;
        return end;
    }
    int rc = Err_Failed;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (control.StopRequested()) {
            end.bStopped = true;
            return end;
        }
        *desc = NodeDescriptor{};
        rc = TcGetNodeDescriptor(packet, desc);
        if (rc == Err_None || rc == Err_Basic_Mode)
            break;
        if (!wait(2000)) {
            end.bStopped = true;
            return end;
        }
    }
    end.iResult = rc;
    end.bDone = rc == Err_None;
    return end;
}

void CMainView::OnRebooted(CTuningNode* n, const JobEnd& end, const NodeDescriptor& desc,
                           const std::string& failure) {
    SetStatusText({});
    if (end.bStopped)
        return;
    if (!failure.empty()) {
        ShowMessage(failure, MsgIcon::Stop);
        return;
    }
    if (end.iResult != Err_None) {
        ShowMessage(LocalText(g_LinkErr, end.iResult == Err_Basic_Mode ? 3 : 5), MsgIcon::Stop);
        return;
    }
    // The topology cannot change while the busy flag is set: the node is still the one read.
    n->m_NodeDescX = desc;
    ShowMessage(LocalText(g_GeneralErr, 10), MsgIcon::Information);
}

void CMainView::CreatePropPage(uint8_t productType) {
    ORV_TRACE("--> CreatePropPage()\r\n");
    if (productType == m_bProductType && m_bSheetCreated)
        return;
    if (m_bSheetCreated)
        DestroyPropPage();
    m_pSheet = new CAllControlsSheet(m_pCanvas);
    m_pSheet->setObjectName("PropSheet");
    m_pSheet->scaleByDpi = [this](int v) { return ScaleByDpi(v); };
    m_pSheet->SetPageContext(this);
    m_pSheet->AddControlPages(this, productType, m_pDoc->PageNode(), m_pDoc->IsManual());
    m_pSheet->show();
    QSize size = m_pSheet->size();
    if (!m_pSheet->m_rcSheetDestination.isEmpty())
        size = m_pSheet->m_rcSheetDestination.size();
    if (size.width() < 100 || size.height() < 100)
        size = size.expandedTo(m_pSheet->sizeHint());
    m_iPropSheetCx = size.width();
    m_iPropSheetCy = size.height();
    m_bProductType = productType;
    m_bSheetCreated = 1;
    m_bSheetLive = true;
    // A page that grows when it is built takes the window with it, as far as the screen allows.
    connect(m_pSheet, &CAllControlsSheet::SheetGrown, this, [this] {
        if (!m_pSheet)
            return;
        m_iPropSheetCx = m_pSheet->m_rcSheetDestination.width();
        m_iPropSheetCy = m_pSheet->m_rcSheetDestination.height();
        LayoutCanvas();
        GrowFrameToSheet();
    });
    ResizeFrameToSheet(0);
    CreateFrameBars();
}

void CMainView::DestroyPropPage() {
    if (!m_bSheetCreated && !m_pSheet)
        return;
    if (m_pSheet) {
        // Out of sight first: the sheet emptied of its pages is never shown on its way out.
        m_pSheet->hide();
        m_pSheet->DeleteControlPages();
        delete m_pSheet;
        m_pSheet = nullptr;
    }
    m_bSheetCreated = 0;
    m_bProductType = 255;
    m_bSheetLive = true;
    m_pDoc->SetPageNode(nullptr);
    ResizeFrameToSheet(1);
}

void CMainView::ResizeFrameToSheet(int bShrink) {
    CTuningNode* n = SelectedNode();
    if (n && !(IsSwSplitterType(n->m_NodeDescX.Prod_Type) &&
               !(n->m_NodeDescX.wFeatureFlags & kFeatureSwSplitter))) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        if (bShrink) {
            m_bWideSheet = false;
        } else if ((n->m_NodeDescX.bTotal_Source_Ports <= 8 &&
                    n->m_NodeDescX.bTotal_Sink_Ports <= 8) ||
                   (m_pDoc->IsManual())) {
            m_bWideSheet = false;
        } else {
            m_bWideSheet = true;
        }
    }
    LayoutCanvas();
    if (!bShrink)
        GrowFrameToSheet();
}

void CMainView::GrowFrameToSheet() {
    // A sheet wider or taller than the pane would have to scroll: the window grows by what is
    // missing, to the right and downwards from where it stands, as far as the screen's available
    // area reaches (a maximised window stays as it is). It never moves.
    QWidget* frame = window();
    if (!m_pSheet || !frame || frame == this || !frame->isVisible() || frame->isMaximized() ||
        frame->isFullScreen())
        return;
    const int missingWidth = m_iPropSheetCx + 2 * frameWidth() - width();
    const int missingHeight = m_iPropSheetCy + kTitleStripHeight + 2 * frameWidth() - height();
    if (missingWidth <= 0 && missingHeight <= 0)
        return;
    QSize grown = frame->size() + QSize(std::max(0, missingWidth), std::max(0, missingHeight));
    if (QScreen* screen = frame->screen()) {
        const QRect available = screen->availableGeometry();
        const QRect outer = frame->frameGeometry();
        const QSize decoration = outer.size() - frame->size();
        const QSize room(available.right() + 1 - outer.left() - decoration.width(),
                         available.bottom() + 1 - outer.top() - decoration.height());
        // Never smaller than it was, never (by this) past the screen's edge.
        grown = grown.boundedTo(room).expandedTo(frame->size());
    }
    if (grown != frame->size())
        frame->resize(grown);
}

} // namespace orv
