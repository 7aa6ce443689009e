#include "shell/mainview.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/resultcodes.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "pages/core/applyworker.h"
#include "platform/trace.h"
#include "session/busyflags.h"
#include "session/devicecall.h"
#include "session/productkind.h"
#include "shell/core/settingsrecord.h"
#include "shell/propsht.h"
#include "shell/statusprogress.h"
#include "shell/statusstatic.h"
#include "topology/core/detectworker.h"
#include "topology/core/nodetable.h"
#include "topology/leftview.h"

#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

#include <cstring>

namespace orv {

CMainView* g_pMainView = nullptr;

namespace {

// The status-bar progress bar as the workers see it (its setter is safe from any thread).
class StatusProgressSink : public IProgressCtrl {
public:
    explicit StatusProgressSink(CStatusProgress* bar) : m_bar(bar) {}
    void SetPos(int pos) override {
        if (m_bar)
            m_bar->SetPos(pos);
    }

private:
    CStatusProgress* m_bar;
};

CTuningNode* SelectedTreeNode() {
    return g_pLeftView ? g_pLeftView->m_pThisPictureNode : nullptr;
}

} // namespace

CMainView::CMainView(QWidget* parent) : QScrollArea(parent), m_pCanvas(new QWidget) {
    setObjectName("MainView");
    setWidget(m_pCanvas);
    setWidgetResizable(false);
    m_iDpiScale = DpiScaleFor(logicalDpiX());
}

CMainView::~CMainView() {
    JoinWorker();
    // The workers' shared bar must not outlive the sink it points to.
    IProgressCtrl* sink = m_pProgressSink.get();
    if (sink)
        g_pProgressCtrl.compare_exchange_strong(sink, nullptr);
    if (m_pLinkIcon)
        SetLinkHooks({});
    DestroyPropPage();
    if (g_pMainView == this)
        g_pMainView = nullptr;
}

int CMainView::DpiScaleFor(int dpi) {
    return CLeftView::DpiScaleFor(dpi);
}

QRect CMainView::ScaleRect(const QRect& r) const {
    return QRect(QPoint(ScaleByDpi(r.left()), ScaleByDpi(r.top())),
                 QPoint(ScaleByDpi(r.right()), ScaleByDpi(r.bottom())));
}

void CMainView::SetStatusControls(CStatusStatic* linkIcon, CStatusProgress* progress) {
    m_pLinkIcon = linkIcon;
    m_pProgress = progress;
    m_pProgressSink = std::make_unique<StatusProgressSink>(progress);
}

void CMainView::OnInitialUpdate() {
    ORV_TRACE("--> CMainView::OnInitialUpdate()\r\n");
    m_iOsVersion = GetOsVersionCode();
    m_iDpiScale = DpiScaleFor(logicalDpiX());
    g_pMainView = this;
    g_bUpgradeBusy = 0;
    g_bWorkerBusy = 0;
    CreateFrameBars();
    g_Setting.OptionFlags &= 0x7F;
    ResetTreeBuff();
    m_pTreeBuff = Tree_Buff;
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
    // The link icon follows every device command, from whichever thread runs it.
    CStatusStatic* icon = m_pLinkIcon;
    SetLinkHooks({[] { return g_pLeftView && g_pLeftView->m_bManualTopology != 0; },
                  [icon](bool busy) {
                      if (icon)
                          icon->SetBusy(busy);
                  }});
    if (m_pLinkIcon)
        m_pLinkIcon->SetBusy(false);
    if (m_pProgress) {
        m_pProgress->SetRange(0, 100);
        m_pProgress->SetPos(0);
    }
    LayoutCanvas();
}

void CMainView::LayoutCanvas() {
    const QSize view = viewport()->size();
    int width = std::max(view.width(), m_bSheetCreated ? m_iPropSheetCx : 0);
    if (m_bWideSheet)
        width = std::max(width, ScaleByDpi(ScaleByDpi(480) + 596));
    const int height =
        std::max(view.height(), m_bSheetCreated ? m_iPropSheetCy + kTitleStripHeight : 0);
    m_pCanvas->resize(width, height);
    if (m_pStrip)
        m_pStrip->setGeometry(0, 0, width + 1, kTitleStripHeight - 2);
    if (m_pSheet) {
        const int left = std::max(0, (width - m_iPropSheetCx) / 2);
        m_rcPropSheet = QRect(left, kTitleStripHeight, m_iPropSheetCx, m_iPropSheetCy);
        m_pSheet->setGeometry(m_rcPropSheet);
    }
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
    if (m_pSheet)
        m_pSheet->setEnabled(enable);
}

void CMainView::JoinWorker() {
    Jobs().Join(UINT32_MAX);
}

CTuningNode* CMainView::SelectedNode() {
    return SelectedTreeNode();
}

bool CMainView::ManualTopology() const {
    return g_pLeftView && g_pLeftView->m_bManualTopology;
}

void CMainView::SetTopologyModified() {
    if (g_pLeftView)
        g_pLeftView->m_bTopologyModified = 1;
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

void CMainView::SetStatusText(const std::string& text) {
    if (m_pfnStatusText)
        m_pfnStatusText(text);
}

int CMainView::OpenLinkCom(uint8_t, uint16_t) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ConOpen(ToLinkSettings(g_Setting)) == 1 && TcSetPortMode(1, 1) == Err_None)
            return 1;
        DelayMs(50);
    }
    return 0;
}

int CMainView::OpenLinkTcp(uint32_t, uint32_t, uint32_t) {
    for (int attempt = 0; attempt < 2; ++attempt)
        if (ConOpen(ToLinkSettings(g_Setting)) == 1 && TcSetPortMode(1, 1) == Err_None)
            return 1;
    return 0;
}

int CMainView::ReadDescriptorTwice(const uint8_t* packet, uint8_t* bytes,
                                   uint32_t waitAfterFailMs) {
    int rc = Err_Failed;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::memset(bytes, 0, kNodeDescriptorSize);
        uint16_t received = 0;
        rc = TcGetNodeDescriptor(packet, bytes, kNodeDescriptorSize, &received);
        if (rc == Err_None)
            return rc;
        if (rc == Err_Basic_Mode) {
            ShowMessage(LocalText(g_LinkErr, 3), MsgIcon::Stop);
            return rc;
        }
        if (waitAfterFailMs)
            DelayMs(waitAfterFailMs); // the restarting device gets its time
        else if (rc == Err_Failed)
            break;
    }
    ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
    return rc;
}

void CMainView::DetectDevice() {
    if (AnyWorkerBusy() || !g_pLeftView)
        return;
    if (g_Setting.LinkType == 0) {
        if (!OpenLinkCom(g_Setting.ComPort, g_Setting.BaudRate)) {
            ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_LinkErr, 1), g_Setting.ComPort);
            return;
        }
    } else if (!OpenLinkTcp(0, 0, 0)) {
        return; // the link has shown its message
    }
    g_pLeftView->ClearTopology();
    g_pLeftView->m_bManualTopology = 0;
    uint8_t d[kNodeDescriptorSize];
    if (ReadDescriptorTwice(nullptr, d, 0) != Err_None)
        return;
    if (d[9] == 1) {
        ShowMessage(LocalText(g_GeneralErr, 22), MsgIcon::Stop);
        return;
    }
    DestroyPropPage();
    g_pLeftView->ClearTopology();
    g_pLeftView->m_bManualTopology = 0;
    g_pLeftView->RebuildPopupMenu();
    g_pLeftView->m_pThisPictureNode = nullptr;

    // The worker walks a tree of its own; the views see it only when the UI thread installs it.
    auto param = std::make_shared<WorkerParam>();
    param->pDetectRoot = Create();
    param->pProgress = m_pProgressSink.get();
    EnableSheet(false);
    g_pLeftView->m_bTopologyModified = 1;
    QPointer<CMainView> self(this);
    StartJob(
        "detect", &g_bWorkerBusy,
        [param](JobControl& control, IJobReport&) {
            DetectTopologyThreadProc(param.get(), &control);
            JobEnd end;
            end.iResult = param->iCount;
            return end;
        },
        [self, param](const JobEnd& end) {
            if (self)
                self->OnDetected(std::move(param->pDetectRoot), end.iResult);
        });
}

void CMainView::OnDetected(std::unique_ptr<CTuningNode> root, int count) {
    if (g_pLeftView)
        g_pLeftView->InstallTopology(std::move(root));
    EnableSheet(true);
    GetPrompts().Message(FormatText(LocalText(g_WorkerMsg, 22), count), MsgIcon::Information,
                         MsgButtons::Ok, LocalText(g_WorkerMsg, 21));
    if (m_pProgress)
        m_pProgress->SetPos(0);
    // The runner clears g_bWorkerBusy after this returns: the busy rule covers the box too.
}

bool CMainView::ApplyAllDevices(uint8_t bMode, int iValue) {
    if (AnyWorkerBusy() || !g_pLeftView)
        return false;
    if (ConOpen(ToLinkSettings(g_Setting)) != 1)
        return false;
    CTuningNode* node = SelectedTreeNode();
    if (!node)
        return false;
    // Apply-to-all speaks the text protocol: the port-mode switch stays out of its way.
    g_pLeftView->m_bManualTopology = 1;
    g_pLeftView->RebuildPopupMenu();
    const CGroupNode* chain = nullptr;
    if (bMode == 2) {
        if (!g_pLeftView->m_pSelectedGroup)
            return false;
        chain = g_pLeftView->m_pSelectedGroup->m_pNext;
    } else if (bMode != 0) {
        if (!g_pLeftView->m_pSelectedGNode)
            return false;
        chain = g_pLeftView->m_pSelectedGNode->m_pNext;
    }
    // The run reads copies: the topology may change under it without harm, and no file of the
    // view is held open for it.
    std::shared_ptr<ApplyWorkerParam> param = MakeApplyWorkerParam(
        bMode, bMode == 0 ? node : nullptr, chain, iValue, m_pProgressSink.get());
    EnableSheet(false);
    g_pLeftView->m_bTopologyModified = 1;
    QPointer<CMainView> self(this);
    const bool started = StartJob(
        "apply-to-all", &g_bWorkerBusy,
        [param](JobControl&, IJobReport& report) { return RunApplyJob(param.get(), report); },
        [self](const JobEnd& end) {
            if (self)
                self->OnApplied(end);
        });
    if (!started)
        EnableSheet(true);
    return started;
}

void CMainView::OnApplied(const JobEnd& end) {
    if (end.iMessageRow)
        GetPrompts().Message(end.text, MsgIcon::Information, MsgButtons::Ok);
    EnableSheet(true);
    if (m_pProgress)
        m_pProgress->SetPos(0);
    // The runner clears g_bWorkerBusy after this returns: the busy rule covers the box too.
}

void CMainView::AcquireDevice(uint8_t bFromTreeClick) {
    ORV_TRACE("CMyTreeCtrl::AcquireDevice\r\n");
    CTuningNode* n = SelectedTreeNode();
    if (!n)
        return;
    const uint8_t t = n->m_NodeDescX.Prod_Type;

    if (bFromTreeClick == 1 && IsChainType(t)) {
        m_Session.SetFormat({28, 8});
        if (!m_bSheetCreated)
            CreatePropPage(t);
        if (!n->m_pService)
            return;
        if (m_pSheet && m_pSheet->InfoPageReady())
            m_pSheet->NotifyDeviceChanged(n);
        return;
    }
    if (IsNoDeviceType(t)) {
        if (!IsBootLoaderRunning(n->m_NodeDescX) && m_pSheet && m_pSheet->InfoPageReady())
            m_pSheet->NotifyDeviceChanged(n);
        return;
    }

    // Device path. The sheet stays while a worker runs: nothing is torn down under it.
    if (AnyWorkerBusy())
        return;
    DestroyPropPage();
    ConClose();
    if (ConOpen(ToLinkSettings(g_Setting)) != 1)
        return;
    uint8_t d[kNodeDescriptorSize];
    if (ReadDescriptorTwice(n->m_bAddressPacket, d, 0) != Err_None)
        return;
    NodeDescriptor desc;
    DecodeNodeDescriptor(d, sizeof d, &desc);
    const NodeDescriptor& mine = n->m_NodeDescX;
    if (std::memcmp(desc.Product_Code, mine.Product_Code, 8) != 0 ||
        ((desc.wDeviceFlags & kDeviceAltCode) &&
         std::memcmp(desc.bAltProductCode, mine.bAltProductCode, 8) != 0)) {
        ShowMessage(LocalText(g_GeneralErr, 6), MsgIcon::Stop);
        return;
    }
    if (desc.bTotal_Sink_Ports != mine.bTotal_Sink_Ports ||
        desc.bTotal_Source_Ports != mine.bTotal_Source_Ports) {
        ShowMessage(LocalText(g_GeneralErr, 7), MsgIcon::Stop);
        return;
    }
    if (bFromTreeClick == 1)
        n->m_NodeDescX = desc;
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    m_Session.SetFormat(ChooseAvSettingFormat(type, n->m_NodeDescX.Product_Code));
    const uint16_t avLength = m_Session.m_wAvSettingLength;
    if (!(desc.wDeviceFlags & kDeviceBootLoader) && HasAvSetting(desc.Prod_Type) && avLength > 0) {
        std::vector<uint8_t> b(avLength + size_t{kAvTrailerSize}, 0);
        uint16_t received = 0;
        if (TcGetAVSetting(AddressForCall(n->m_bAddressPacket), b.data(),
                           static_cast<uint16_t>(b.size()), &received) != Err_None) {
            ShowMessage(LocalText(g_GeneralErr, 8), MsgIcon::Stop);
            return;
        }
        m_Session.UnpackTrailer(b.data() + avLength);
    }
    if (!m_bSheetCreated)
        CreatePropPage(type);
    // Only the information page exists now; every other page fills itself when first shown.
    if (m_pSheet && m_pSheet->InfoPageReady())
        m_pSheet->NotifyDeviceChanged(n);
    update();
}

int CMainView::RebootDevice() {
    if (AnyWorkerBusy())
        return 0;
    CTuningNode* n = SelectedTreeNode();
    if (!n || ConOpen(ToLinkSettings(g_Setting)) != 1)
        return 0;
    uint8_t d[kNodeDescriptorSize];
    if (ReadDescriptorTwice(n->m_bAddressPacket, d, 0) != Err_None)
        return 0;
    NodeDescriptor desc;
    DecodeNodeDescriptor(d, sizeof d, &desc);
    n->m_NodeDescX.wDeviceFlags =
        static_cast<uint16_t>((n->m_NodeDescX.wDeviceFlags & ~kDeviceBootLoader) |
                              (desc.wDeviceFlags & kDeviceBootLoader));
    TcInitializeNode(n->m_bAddressPacket, 0xA0);
    RepaintMain();
    DelayMs(8000);
    ConClose();
    if (ConOpen(ToLinkSettings(g_Setting)) != 1)
        return 0;
    if (ReadDescriptorTwice(n->m_bAddressPacket, d, 2000) != Err_None)
        return 0;
    DecodeNodeDescriptor(d, sizeof d, &desc);
    n->m_NodeDescX = desc;
    ShowMessage(LocalText(g_GeneralErr, 10), MsgIcon::Information);
    return 1;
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
    m_pSheet->AddControlPages(this, productType, SelectedNode(),
                              g_pLeftView && g_pLeftView->m_bManualTopology);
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
    ResizeFrameToSheet(0);
    CreateFrameBars();
}

void CMainView::DestroyPropPage() {
    if (!m_bSheetCreated && !m_pSheet)
        return;
    if (m_pSheet) {
        m_pSheet->DeleteControlPages();
        delete m_pSheet;
        m_pSheet = nullptr;
    }
    m_bSheetCreated = 0;
    m_bProductType = 255;
    ResizeFrameToSheet(1);
}

void CMainView::ResizeFrameToSheet(int bShrink) {
    CTuningNode* n = SelectedTreeNode();
    if (n &&
        !(n->m_NodeDescX.Prod_Type == 11 && !(n->m_NodeDescX.wFeatureFlags & kFeatureSwSplitter))) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        if (bShrink) {
            m_bWideSheet = false;
        } else if ((n->m_NodeDescX.bTotal_Source_Ports <= 8 &&
                    n->m_NodeDescX.bTotal_Sink_Ports <= 8) ||
                   (g_pLeftView && g_pLeftView->m_bManualTopology)) {
            m_bWideSheet = false;
        } else {
            m_bWideSheet = true;
        }
    }
    LayoutCanvas();
}

} // namespace orv
