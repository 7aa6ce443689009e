#include "shell/mainfrm.h"

#include "session/jobrunner.h"

#include "link/common.h"
#include "link/comport.h"
#include "link/conlink.h"
#include "link/socketport.h"
#include "link/tcframe.h"
#include "platform/qt/closewatch.h"
#include "platform/trace.h"
#include "platform/uidispatch.h"
#include "session/busyflags.h"
#include "settings/core/configfolder.h"
#include "settings/core/settingsrecord.h"
#include "shell/core/shelltexts.h"
#include "shell/devicewait.h"
#include "shell/environment.h"
#include "shell/frameicons.h"
#include "shell/jobstatus.h"
#include "shell/languagesupport.h"
#include "shell/mainview.h"
#include "shell/statusprogress.h"
#include "shell/statusstatic.h"
#include "topology/core/commandrule.h"
#include "topology/leftview.h"
#include "widgets/busygate.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace orv {

// clang-format off
const KeyedText g_DisplayAddressText[] = {
    {"1", "Disable", "停用", "禁用"},
    {"2", "Enable", "啟用", "启用"},
    {"**", nullptr, nullptr, nullptr},
};

const KeyedText g_CloseJobText[] = {
    {"1", "A detection is running.\r\nStop it and close Orvanta ?",
     "裝置偵測正在進行。\r\n要停止偵測並關閉 Orvanta 嗎 ?",
     "设备检测正在进行。\r\n要停止检测并关闭 Orvanta 吗 ?"},
    {"2", "Orvanta is waiting for a restarting device.\r\nStop waiting and close Orvanta ?",
     "Orvanta 正在等待裝置重新啟動。\r\n要停止等待並關閉 Orvanta 嗎 ?",
     "Orvanta 正在等待设备重新启动。\r\n要停止等待并关闭 Orvanta 吗 ?"},
    {"**", nullptr, nullptr, nullptr},
};

const KeyedText g_LinkQueueText[] = {
    {"1", "Disconnecting: Connect follows once the device's port is back in terminal mode",
     "正在中斷連線：裝置的連接埠回到終端模式後將接著連線",
     "正在断开连接：设备的端口回到终端模式后将接着连接"},
    {"2", "Connect was not made: what is selected now offers no Connect",
     "未連線：目前選取的項目無法連線", "未连接：当前选中的项目无法连接"},
    {"3", "Disconnect was not made: what is selected now offers no Disconnect",
     "未中斷連線：目前選取的項目無法中斷連線", "未断开连接：当前选中的项目无法断开连接"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

// Connect, Disconnect, Reboot and Apply All: they act on the selected device through the link
// and the main view, and the selection offers them or not.
bool IsLinkCommand(int id) {
    return id == ID_CONNECT_DEVICE || id == ID_DISCONNECT_DEVICE || id == ID_REBOOT_DEVICE ||
           id == ID_APPLY_ALL_DEVICES;
}

// The commands of the topology file, which wait for a detection or Apply All.
bool IsTopologyFileCommand(int id) {
    return id == ID_OPEN_DEVICE || id == ID_SAVE_DEVICE || id == ID_SAVE_DEVICE_AS ||
           id == ID_NEW_DEVICE;
}

// The menu texts share the translation context of the first main window.
QString T(const char* text) {
    return QCoreApplication::translate("orv::MainWindow", text);
}

// The resting status while the link the user opened is down.
QString LinkDownText() {
    return T("The link to the device is down: the next action opens it again.");
}

struct CommandText {
    int id;
    const char* prompt; // status-bar prompt, then the tooltip after '\n'
};

const CommandText kPrompts[] = {
    {ID_OPEN_DEVICE, "Open an existing device file\n Open device file "},
    {ID_SAVE_DEVICE, "Save the current device file\n Save device file "},
    {ID_SAVE_DEVICE_AS, "Save the current device file with a new name\n Save As "},
    {ID_NEW_DEVICE, "Create a new device file\n New device file "},
    {ID_DETECT_DEVICE, "Detect device\n Detect device "},
    {ID_CONNECT_DEVICE, "Connect the selected device\n Connect device "},
    {ID_DISCONNECT_DEVICE, "Disconnect the selected device\n Disconnect device "},
    {ID_REBOOT_DEVICE, "Reboot the selected device\n Reboot device "},
    {ID_APPLY_ALL_DEVICES,
     "Apply all devices (The selected device branch or Group) \n Apply All Devices "},
    {ID_ADD_NEW_DEVICE, "Add a new device\n Add New Device "},
    {ID_REMOVE_DEVICE, "Remove the selected device\n Remove Device "},
    {ID_COPY_DEVICE, "Copy the selected device branch\n Copy Device "},
    {ID_PARSE_DEVICE, "Paste the copied device branch\n Paste Device "},
    {ID_EDIT_ALIAS, "Edit the alias\n Alias "},
    {ID_JOIN_GROUP, "Join a group\n Join Group "},
    {ID_QUIT_GROUP, "Quit the group\n Quit Group "},
    {ID_COMMUNICATION_PORT, "Set the communication port\n Communication Port "},
    {ID_APP_EXIT, "Quit the application\n Exit "},
    {ID_APP_ABOUT, "Display program information and version\n About "},
};

const int kToolbarLayout[] = {ID_OPEN_DEVICE,
                              ID_SAVE_DEVICE,
                              ID_SAVE_DEVICE_AS,
                              ID_NEW_DEVICE,
                              0,
                              ID_DETECT_DEVICE,
                              ID_CONNECT_DEVICE,
                              ID_DISCONNECT_DEVICE,
                              ID_REBOOT_DEVICE,
                              0,
                              ID_APPLY_ALL_DEVICES,
                              ID_ADD_NEW_DEVICE,
                              ID_REMOVE_DEVICE,
                              ID_COPY_DEVICE,
                              ID_PARSE_DEVICE,
                              ID_EDIT_ALIAS,
                              0,
                              ID_JOIN_GROUP,
                              ID_QUIT_GROUP,
                              0,
                              ID_COMMUNICATION_PORT};

} // namespace

CMainFrame::CMainFrame(CLanguageSupport* language, QWidget* parent)
    : QMainWindow(parent), m_pLanguage(language) {
    setObjectName("MainFrame");
    setWindowTitle("Orvanta 2.0");
    m_iDpiScale = CLeftView::DpiScaleFor(logicalDpiX());

    // The splitter: the tree on the left, the main view on the right.
    m_Splitter = new QSplitter(Qt::Horizontal, this);
    m_Splitter->setObjectName("Splitter");
    m_pMainView = new CMainView;
    m_pLeftView = new CLeftView(m_pMainView);
    m_Splitter->addWidget(m_pLeftView);
    m_Splitter->addWidget(m_pMainView);
    // The tree shows the document; the main view, the pages and this frame reach it through the
    // page context.
    m_pMainView->SetTopology(m_pLeftView->SharedDoc(), m_pLeftView);
    const int treeWidth = g_Setting.TreePaneWidth & 0x1FFF;
    m_iTreePaneWidth = treeWidth ? treeWidth : 360;
    m_Splitter->setSizes({m_iTreePaneWidth, 660});
    // A wider window widens the main view; the tree keeps its width.
    m_Splitter->setStretchFactor(0, 0);
    m_Splitter->setStretchFactor(1, 1);
    setCentralWidget(m_Splitter);

    CreateMenus();
    CreateAccelerators();
    // The platform's New has its key only, no menu item.
    auto* fileNew = new QAction(this);
    fileNew->setObjectName(QString("cmd%1").arg(ID_FILE_NEW));
    fileNew->setData(static_cast<int>(ID_FILE_NEW));
    fileNew->setShortcut(QKeySequence::New);
    fileNew->setShortcutContext(Qt::WindowShortcut);
    addAction(fileNew);
    connect(fileNew, &QAction::triggered, this, [] { Commands().Run(ID_FILE_NEW); });
    m_actions[ID_FILE_NEW] = fileNew;
    CreateToolBar();
    CreateStatusBar();
    RegisterCommands();
    // No port is scanned at start: opening ports the user did not choose would drop the modem
    // lines of idle adapters and empty the queues of ports other programs use. The
    // Communication Port dialog fills the list when it opens.

    m_pJobReceiver =
        std::make_unique<CJobStatus>(statusBar(), m_Progress, [this] { OnBusyChanged(); });
    m_pJobs = std::make_unique<JobRunner>(m_pJobReceiver.get());
    m_pMainView->SetJobRunner(m_pJobs.get());
    m_pMainView->m_pfnStatusText = [this](const std::string& text) {
        if (text.empty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(QString::fromStdString(text));
    };
    m_pMainView->SetStatusControls(m_LinkIcon);
    // A page's own progress goes where the jobs' reports go: one way to the bar.
    m_pMainView->m_pfnProgress = [this](int pos) { m_pJobReceiver->OnJobProgress(pos); };
    m_pMainView->OnInitialUpdate();
    // The commands' states (the toolbar's too) follow what they depend on when it changes: the
    // selection, the topology and its mode, the link, the busy flags (OnBusyChanged) and every
    // command run; nothing polls.
    m_iDocWatch = Doc().Watch([this] { QueueCommandStates(); });
    m_pMainView->m_pfnLinkChanged = [this] { UpdateCommandStates(); };
    // A wait for a device that lasts greys what the busy rule refuses, as a job does.
    m_pMainView->m_pfnDeviceWaitShown = [this](bool shown) {
        UpdateCommandStates();
        ShowBusyState(shown || AnyJobBusy());
    };
    UpdateCommandStates();
    m_pCloseWatch =
        std::make_unique<WindowCloseWatch>(this, [this] { return OnWindowSystemClose(); });
}

CMainFrame::~CMainFrame() {
    m_pCloseWatch.reset();
    ShowBusyState(false);
    // The commands go with the window, the tree view's too.
    Commands().Clear();
    // The main view joins the running job, the tree goes before it, the runner outlives both:
    // from here on the main view has the document alone.
    if (m_pMainView && m_pLeftView) {
        Doc().Unwatch(m_iDocWatch);
        m_pMainView->m_pfnLinkChanged = nullptr;
        m_pMainView->SetTopology(m_pLeftView->SharedDoc(), nullptr);
    }
    delete m_Splitter;
    m_Splitter = nullptr;
    m_pJobs.reset();
}

QAction* CMainFrame::AddCommand(QMenu* menu, int id, const char* text) {
    QAction* a = menu->addAction(T(text));
    a->setData(id);
    a->setObjectName(QString("cmd%1").arg(id));
    for (const CommandText& c : kPrompts)
        if (c.id == id) {
            // Both halves are looked up in the translations, like the menu texts.
            const QString s = QString::fromUtf8(c.prompt);
            a->setStatusTip(T(s.section('\n', 0, 0).toUtf8().constData()));
            a->setToolTip(T(s.section('\n', 1).trimmed().toUtf8().constData()));
        }
    // The shortcut written after the tab is bound too: a shortcut shown and dead misleads.
    const QString shortcut = QString::fromUtf8(text).section('\t', 1);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut.toUpper()));
    // Menu, toolbar and shortcut run the command table, with the command's enabling rule.
    connect(a, &QAction::triggered, this, [id] { Commands().Run(id); });
    m_actions[id] = a;
    return a;
}

void CMainFrame::CreateAccelerators() {
    // The accelerator table's pane keys, with no menu item: the next and the previous pane.
    const std::pair<int, QKeySequence> keys[] = {
        {ID_NEXT_PANE, QKeySequence(Qt::Key_F6)},
        {ID_PREV_PANE, QKeySequence(Qt::SHIFT | Qt::Key_F6)}};
    for (const auto& [id, key] : keys) {
        auto* a = new QAction(this);
        a->setData(id);
        a->setObjectName(QString("cmd%1").arg(id));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        const int command = id;
        connect(a, &QAction::triggered, this, [command] { Commands().Run(command); });
        addAction(a);
        m_actions[id] = a;
    }
}

void CMainFrame::CreateMenus() {
    QMenu* file = menuBar()->addMenu(T("&File"));
    AddCommand(file, ID_OPEN_DEVICE, "&Open Existing Device File\tCtrl+O");
    AddCommand(file, ID_SAVE_DEVICE, "&Save Current Device File\tCtrl+S");
    AddCommand(file, ID_SAVE_DEVICE_AS, "Save Current Device File &As ...");
    AddCommand(file, ID_NEW_DEVICE, "&Create New Device File");
    AddCommand(file, ID_APP_EXIT, "E&xit");

    m_pActionsMenu = menuBar()->addMenu(T("&Actions"));
    QMenu* act = m_pActionsMenu;
    AddCommand(act, ID_DETECT_DEVICE, "De&tect Device\tCtrl+T");
    AddCommand(act, ID_CONNECT_DEVICE, "&Connect The Selected Device\tCtrl+C");
    AddCommand(act, ID_DISCONNECT_DEVICE, "&Disconnect The Selected Device\tCtrl+D");
    AddCommand(act, ID_REBOOT_DEVICE, "&Reboot The Selected Device\tCtrl+R");
    act->addSeparator();
    AddCommand(act, ID_APPLY_ALL_DEVICES, "&Apply All Devices");
    AddCommand(act, ID_ADD_NEW_DEVICE, "Add &New Device");
    AddCommand(act, ID_REMOVE_DEVICE, "Re&move Device");
    AddCommand(act, ID_COPY_DEVICE, "Cop&y Device");
    AddCommand(act, ID_PARSE_DEVICE, "&Paste Device");
    AddCommand(act, ID_EDIT_ALIAS, "A&lias");
    act->addSeparator();
    AddCommand(act, ID_JOIN_GROUP, "&Join Group");
    AddCommand(act, ID_QUIT_GROUP, "&Quit Group");
    act->addSeparator();
    AddCommand(act, ID_DISPLAY_ADDRESS, "D&isplay Device Address");
    connect(act, &QMenu::aboutToShow, this, [this] {
        BuildDisplayAddressMenu();
        UpdateCommandStates();
    });

    QMenu* view = menuBar()->addMenu(T("&View"));
    QAction* tb = AddCommand(view, ID_VIEW_TOOLBAR, "&Tool Bar");
    tb->setCheckable(true);
    tb->setChecked(true);
    QAction* sb = AddCommand(view, ID_VIEW_STATUS_BAR, "&Status Bar");
    sb->setCheckable(true);
    sb->setChecked(true);

    QMenu* tools = menuBar()->addMenu(T("&Tools"));
    AddCommand(tools, ID_COMMUNICATION_PORT, "&Communication Port");
    if (m_pLanguage) {
        m_pLanguageMenu = tools->addMenu(T("&Language"));
        m_pLanguageMenu->menuAction()->setData(static_cast<int>(ID_LANGUAGE));
        m_pLanguageMenu->menuAction()->setStatusTip(
            T("Choose the language of the menus and dialogs"));
        m_actions[ID_LANGUAGE] = m_pLanguageMenu->menuAction();
        // The list is rebuilt from the files found each time the submenu opens.
        connect(m_pLanguageMenu, &QMenu::aboutToShow, this, [this] {
            m_pLanguage->CreateLanguageMenu(m_pLanguageMenu, kFirstLanguageCommand);
        });
        connect(m_pLanguageMenu, &QMenu::triggered, this, [this](QAction* action) {
            m_pLanguage->OnSwitchLanguage(action->data().toInt(), 0);
        });
    }
    QMenu* help = menuBar()->addMenu(T("&Help"));
    AddCommand(help, ID_APP_ABOUT, "&About Orvanta 2.0");
}

QSize CMainFrame::ToolButtonSize(int dpiScale) {
    auto scale = [dpiScale](int v) { return v * dpiScale / 1000; };
    if (dpiScale <= 1250)
        return {32, 32};
    if (dpiScale <= 1500)
        return {48, 48 - scale(6)};
    return {64, 64 - scale(4)};
}

int CMainFrame::ToolImageSize(int dpiScale) {
    return dpiScale <= 1250 ? 24 : dpiScale <= 1500 ? 32 : 48;
}

void CMainFrame::CreateToolBar() {
    m_ToolBar = addToolBar("AppToolbar");
    m_ToolBar->setObjectName("AppToolbar");
    m_ToolBar->setMovable(true);
    const int image = ToolImageSize(m_iDpiScale);
    const QSize button = ToolButtonSize(m_iDpiScale);
    m_ToolBar->setIconSize(QSize(image, image));
    for (int id : kToolbarLayout) {
        if (!id) {
            m_ToolBar->addSeparator();
            continue;
        }
        QAction* a = m_actions[id];
        a->setIcon(CommandIcon(id, image));
        m_ToolBar->addAction(a);
        if (QWidget* w = m_ToolBar->widgetForAction(a))
            w->setFixedSize(button);
    }
    connect(m_actions[ID_VIEW_TOOLBAR], &QAction::toggled, m_ToolBar, &QWidget::setVisible);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->showMessage(T("Ready"));
    // A command prompt lasts while the pointer is on its command; then the pane says what the
    // running job does, that the link is down, or "Ready".
    connect(bar, &QStatusBar::messageChanged, bar, [this, bar](const QString& message) {
        if (!message.isEmpty())
            return;
        // A Connect or Disconnect pressed while the other runs waits for its turn: it says so,
        // with what it waits for.
        const QString queued = QueuedLinkText();
        const QString job = m_pJobReceiver ? m_pJobReceiver->Text() : QString();
        bar->showMessage(!queued.isEmpty() ? queued : job.isEmpty() ? RestingMessage() : job);
    });
    m_LinkIcon = new CStatusStatic(bar);
    m_LinkIcon->Create(bar, kLinkIconPaneId);
    m_Progress = new CStatusProgress(bar);
    m_Progress->Create(bar, kProgressPaneId);
    const QFontMetrics fm(bar->font());
    for (auto [id, spaces] : {std::pair{kProductCodePaneId, 50}, std::pair{kPortPaneId, 37},
                              std::pair{kSparePaneId, 8}}) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString("pane%1").arg(id));
        pane->setMinimumWidth(fm.horizontalAdvance(QString(spaces, ' ')));
        bar->addPermanentWidget(pane);
        m_panes[id] = pane;
    }
    connect(m_actions[ID_VIEW_STATUS_BAR], &QAction::toggled, bar, &QWidget::setVisible);
}

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    if (m_pDisplayAddressMenu)
        for (QAction* a : m_pDisplayAddressMenu->actions())
            if (a->data().toInt() == id)
                return a;
    return nullptr;
}

QLabel* CMainFrame::Pane(int paneId) const {
    auto it = m_panes.find(paneId);
    return it == m_panes.end() ? nullptr : it->second;
}

CTopologyDoc& CMainFrame::Doc() const {
    return m_pMainView->Doc();
}

GNodeKind CMainFrame::SelectedType() const {
    return Doc().SelectedKind();
}

bool CMainFrame::CommandEnabled(int id) {
    // New starts both views again: never under a running worker.
    if (id == ID_FILE_NEW)
        return !AnyWorkerBusy();
    // Connect and Disconnect pressed while one of them runs are taken, to run once it is over:
    // they stay offered as the selection offers them.
    if (m_iLinkCommandRunning && (id == ID_CONNECT_DEVICE || id == ID_DISCONNECT_DEVICE))
        return SelectionOffers(Doc(), id, true);
    // What the busy rule refuses while a job runs is shown disabled, not left to ignore a click;
    // the topology's files wait for a detection or Apply All.
    if (AnyJobBusy() && RefusedWhileBusy(id))
        return false;
    if (g_bWorkerBusy && IsTopologyFileCommand(id))
        return false;
    // The link commands act on the selection: what it offers, as the tree's commands do, with
    // the link as it stands (Disconnect on a hand-built chain's device).
    if (IsLinkCommand(id))
        return SelectionOffers(Doc(), id, ConIsOpen() != 0);
    return true;
}

void CMainFrame::RegisterCommands() {
    CommandTable& table = Commands();
    for (auto& [id, run] : CommandHandlers()) {
        const int command = id;
        std::function<bool()> rule;
        // Only the commands whose state follows what they depend on have a rule; the others
        // are always enabled.
        if (command == ID_FILE_NEW || IsTopologyFileCommand(command) || RefusedWhileBusy(command))
            rule = [this, command] { return CommandEnabled(command); };
        table.Set(command, std::move(run), std::move(rule), this);
    }
    // Whoever's command ran, the states it may have changed are shown.
    table.SetRunObserver([this] { UpdateCommandStates(); });
}

void CMainFrame::UpdateCommandStates() {
    const CommandTable& table = Commands();
    auto update = [&table](int id, QAction* a) {
        if (table.HasRule(id))
            a->setEnabled(table.Enabled(id));
        if (table.HasCheck(id))
            a->setChecked(table.Checked(id));
    };
    for (const auto& [id, a] : m_actions)
        update(id, a);
    if (m_pDisplayAddressMenu)
        for (QAction* a : m_pDisplayAddressMenu->actions())
            update(a->data().toInt(), a);
    UpdatePanes();
}

void CMainFrame::QueueCommandStates() {
    // A change inside an edit: the states are read once it is over.
    if (m_bStatesQueued)
        return;
    m_bStatesQueued = true;
    QPointer<CMainFrame> self(this);
    PostToUiThread([self] {
        if (!self)
            return;
        self->m_bStatesQueued = false;
        self->UpdateCommandStates();
    });
}

bool CMainFrame::RefusedWhileBusy(int id) {
    return id == ID_DETECT_DEVICE || id == ID_COMMUNICATION_PORT || IsLinkCommand(id);
}

void CMainFrame::OnBusyChanged() {
    // A job started or ended: the commands and the pages' controls the busy rule refuses follow.
    // The end of Disconnect's job is the end of Disconnect.
    if (m_iLinkCommandRunning == ID_DISCONNECT_DEVICE && !m_pJobs->Running())
        LinkCommandOver();
    UpdateCommandStates();
    ShowBusyState(AnyJobBusy());
}

QString CMainFrame::RestingMessage() const {
    // A command's prompt that goes while a device is waited for gives the pane back to the wait.
    if (CDeviceWait* wait = m_pMainView ? m_pMainView->DeviceWait() : nullptr;
        wait && wait->Shown())
        return QString::fromStdString(wait->Text());
    return ConLinkDown() ? LinkDownText() : T("Ready");
}

void CMainFrame::ShowLinkState() {
    const bool down = ConLinkDown();
    if (m_LinkIcon)
        m_LinkIcon->SetDown(down);
    // The pane says so while it says nothing else.
    QStatusBar* bar = statusBar();
    const QString shown = bar->currentMessage();
    if ((shown == T("Ready") || shown == LinkDownText()) && shown != RestingMessage())
        bar->showMessage(RestingMessage());
}

void CMainFrame::LinkCommand(int id) {
    if (m_iLinkCommandRunning) {
        // The last press wins; a Disconnect behind the Disconnect that runs adds nothing (and
        // takes back a Connect pressed before it).
        m_iLinkCommandQueued =
            id == ID_DISCONNECT_DEVICE && m_iLinkCommandRunning == ID_DISCONNECT_DEVICE ? 0 : id;
        const QString queued = QueuedLinkText();
        if (queued.isEmpty())
            statusBar()->clearMessage(); // the running one's own text again
        else
            statusBar()->showMessage(queued);
        return;
    }
    update();
    m_iLinkCommandRunning = id;
    if (id == ID_CONNECT_DEVICE) {
        m_pMainView->AcquireDevice(0);
        LinkCommandOver();
    } else if (!m_pMainView->DisconnectDevice()) {
        LinkCommandOver(); // no job started: nothing runs
    }
}

void CMainFrame::LinkCommandOver() {
    m_iLinkCommandRunning = 0;
    if (!m_iLinkCommandQueued)
        return;
    // After the handler or the job's end that is under way now, as a press of its own.
    QPointer<CMainFrame> self(this);
    PostToUiThread([self] {
        if (self)
            self->RunQueuedLinkCommand();
    });
}

void CMainFrame::RunQueuedLinkCommand() {
    // Another Connect or Disconnect started meanwhile: the press waits for its end.
    if (!m_iLinkCommandQueued || m_iLinkCommandRunning)
        return;
    // The window closes: nothing more goes to a device.
    if (m_bCloseWanted || m_bInClose) {
        m_iLinkCommandQueued = 0;
        return;
    }
    // Never under a device call's wait, a box, a dialog or an open menu: after it.
    if (g_bDeviceWaitBusy || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget()) {
        QTimer::singleShot(kCloseRetryMs, this, &CMainFrame::RunQueuedLinkCommand);
        return;
    }
    const int id = m_iLinkCommandQueued;
    m_iLinkCommandQueued = 0;
    statusBar()->clearMessage();
    // The command's rule, on what is selected now, decides; a refusal is said, not dropped.
    if (!Commands().Run(id))
        statusBar()->showMessage(
            QString::fromUtf8(LocalText(g_LinkQueueText, id == ID_CONNECT_DEVICE ? 2 : 3)));
}

QString CMainFrame::QueuedLinkText() const {
    // Only Disconnect's job leaves the commands offered while it runs: during Connect's own wait
    // for the device every command that would touch the link is greyed.
    if (m_iLinkCommandRunning == ID_DISCONNECT_DEVICE && m_iLinkCommandQueued == ID_CONNECT_DEVICE)
        return QString::fromUtf8(LocalText(g_LinkQueueText, 1));
    return {};
}

void CMainFrame::UpdatePanes() {
    // Product code of the selected node; nothing when none is (a tree emptied by a refused
    // detection shows no device's code).
    QString code;
    if (m_pLeftView && Doc().SelectedNode()) {
        const uint8_t* bytes = Doc().SelectedNode()->m_NodeDescX.Product_Code;
        for (int i = 0; i < 8; ++i)
            code += bytes[i] >= 0x20 && bytes[i] < 0x7F ? QChar(bytes[i]) : QChar(' ');
    }
    m_panes[kProductCodePaneId]->setText(code);
    std::string text;
    if (g_Setting.LinkType != 0) {
        std::string address;
        uint32_t port = 0;
        uint8_t status = 0, connected = 0;
        SocGetStatus(&address, &port, &status, &connected);
        if (!address.empty() && address.size() <= 99)
            text = FormatText("%s-%d  ", address.c_str(), static_cast<int>(port));
    } else {
        uint8_t port = 255, busy = 0, open = 0;
        ComGetStatus(&port, &busy, &open);
        if (port != 255)
            text = FormatText("COM%d  ", port);
    }
    m_panes[kPortPaneId]->setText(QString::fromStdString(text));
    ShowLinkState();
}

void CMainFrame::BuildDisplayAddressMenu() {
    if (m_pDisplayAddressMenu)
        return;
    ORV_TRACE("---> OnUpdateDisplayAddress   \r\n");
    m_pDisplayAddressMenu = new QMenu(this);
    auto* group = new QActionGroup(m_pDisplayAddressMenu);
    for (int row = 1; row <= 2; ++row) {
        const int id = row == 1 ? ID_DISPLAY_ADDRESS_DISABLE : ID_DISPLAY_ADDRESS_ENABLE;
        QAction* a = m_pDisplayAddressMenu->addAction(
            QString::fromUtf8(LocalText(g_DisplayAddressText, row)));
        a->setData(id);
        a->setCheckable(true);
        // The tree's commands: the choice that holds is checked.
        a->setChecked(Commands().Checked(id));
        group->addAction(a);
        connect(a, &QAction::triggered, this, [id] { Commands().Run(id); });
    }
    m_actions[ID_DISPLAY_ADDRESS]->setMenu(m_pDisplayAddressMenu);
}

bool CMainFrame::SaveModifiedTopology() {
    if (!m_pLeftView || !Doc().IsModified())
        return true;
    const MsgResult answer = GetPrompts().Message(LocalText(g_MainFrameText, 9), MsgIcon::None,
                                                  MsgButtons::SaveDontSaveCancel);
    update();
    switch (StepForAnswer(answer)) {
    case ReplaceStep::GoOn:
        return true;
    case ReplaceStep::Stop:
        return false;
    case ReplaceStep::Save:
        break;
    }
    if (m_pLeftView->SaveTopologyFile() == 0)
        return true; // nothing to save
    return !Doc().IsModified();
}

void CMainFrame::EndLink() {
    // The window runs through the switch's waits; the status says what it waits for.
    m_pMainView->SetStatusText(JobTitle(kDisconnectJobName));
    const CMainView::WaitingFor waiting(m_pMainView, JobTitle(kDisconnectJobName));
    TcEndPortMode(1);
    ConClose();
    m_pMainView->SetStatusText({});
}

void CMainFrame::ReplaceTopology(const std::function<void()>& command) {
    // The document tells of every change: a root that goes (Clear) or another one is a
    // replacement, whatever the command then makes of it.
    const CTuningNode* root = Doc().Root();
    const bool detected = root && !Doc().IsManual();
    bool replaced = false;
    const int watch = Doc().Watch([this, root, &replaced] {
        if (Doc().Root() != root)
            replaced = true;
    });
    command();
    Doc().Unwatch(watch);
    // The new topology is no longer the one the link was opened for: its port is left in
    // terminal mode (the mode a hand-built chain's text lines need) and the link closed.
    if (detected && replaced && ConIsOpen())
        EndLink();
}

void CMainFrame::RefreshDisplayAddressItem() {
    m_actions[ID_DISPLAY_ADDRESS]->setEnabled(Doc().IsManual());
}

void CMainFrame::OnLanguageMode(uint8_t mode) {
    SetLanguageMode(&g_Setting, mode);
    GetPrompts().Notice(LocalText(g_MainFrameText, 10), MsgIcon::Information,
                        LocalText(g_MainFrameText, 11));
}

void CMainFrame::OnCommunicationPort() {
    CEnvironment dlg(m_bComPorts, &m_iComPortCount, this);
    dlg.exec();
}

// What each of the frame's commands does, as the command table holds it (the tree's editing and
// address-display commands are the tree view's). The table runs a handler only where its rule
// offers the command, so a handler repeats none of the rule.
std::vector<std::pair<int, std::function<void()>>> CMainFrame::CommandHandlers() {
    std::vector<std::pair<int, std::function<void()>>> handlers;
    auto add = [&handlers](int id, std::function<void()> run) {
        handlers.emplace_back(id, std::move(run));
    };
    add(ID_OPEN_DEVICE, [this] {
        if (!SaveModifiedTopology())
            return;
        ReplaceTopology([this] { m_pLeftView->OpenTopologyFile(1); });
        RefreshDisplayAddressItem();
    });
    add(ID_SAVE_DEVICE, [this] { m_pLeftView->SaveTopologyFile(); });
    add(ID_SAVE_DEVICE_AS, [this] { m_pLeftView->SaveTopologyFileAs(); });
    add(ID_NEW_DEVICE, [this] {
        if (!SaveModifiedTopology())
            return;
        ReplaceTopology([this] { m_pLeftView->CreateNewTopology(); });
        RefreshDisplayAddressItem();
    });
    add(ID_FILE_NEW, [this] {
        // Both views start over: the tree reopens the topology file of the settings.
        if (!SaveModifiedTopology())
            return;
        // The tree's start over replaces a detected topology as Open does: its link goes first,
        // before the view sets the link's state back to a fresh start's.
        ReplaceTopology([this] { m_pLeftView->OnInitialUpdate(); });
        m_pMainView->OnInitialUpdate();
        RefreshDisplayAddressItem();
    });
    add(ID_APPLY_ALL_DEVICES, [this] {
        // A group head's members, or the selected device.
        if (SelectedType() == kGNodeHead)
            m_pMainView->ApplyAllDevices(2, 0);
        else
            m_pMainView->ApplyAllDevices(0, 1);
    });
    add(ID_DETECT_DEVICE, [this] {
        if (!SaveModifiedTopology())
            return;
        m_pMainView->DetectDevice();
        RefreshDisplayAddressItem();
    });
    add(ID_CONNECT_DEVICE, [this] { LinkCommand(ID_CONNECT_DEVICE); });
    add(ID_DISCONNECT_DEVICE, [this] { LinkCommand(ID_DISCONNECT_DEVICE); });
    // Offered only while the selection is the device whose pages are shown: that device.
    add(ID_REBOOT_DEVICE, [this] { m_pMainView->RebootDevice(); });
    add(ID_COMMUNICATION_PORT, [this] { OnCommunicationPort(); });
    add(ID_LANGUAGE_AUTO, [this] { OnLanguageMode(kLanguageModeAuto); });
    add(ID_LANGUAGE_ENGLISH, [this] { OnLanguageMode(0); });
    add(ID_LANGUAGE_SIMPLIFIED, [this] { OnLanguageMode(2); });
    add(ID_LANGUAGE_TRADITIONAL, [this] { OnLanguageMode(1); });
    add(ID_APP_EXIT, [this] { close(); });
    add(ID_NEXT_PANE, [this] { NextPane(); });
    add(ID_PREV_PANE, [this] { NextPane(); });
    add(ID_APP_ABOUT, [this] {
        if (m_onAbout)
            m_onAbout();
    });
    return handlers;
}

// A running programming job or LAN setup is paused and the user asked; OK stops it and waits
// for its thread, Cancel lets it go on and keeps the window. False: the window stays.
bool CMainFrame::StopJobForClose() {
    if (!m_pJobs || !m_pJobs->Running() || !(g_bUpgradeBusy || g_bLanSetupBusy))
        return true;
    const bool lan = m_pJobs->Name() == kLanSetupJobName;
    m_pJobs->Pause();
    if (!lan)
        DelayMs(1200); // the programming job reaches its pause point between two records
    const int row = lan ? 3 : m_pJobs->Name() == kProgramJobName ? 1 : 2;
    if (GetPrompts().Message(LocalText(g_MainFrameText, row), MsgIcon::None,
                             MsgButtons::OkCancel) != MsgResult::Ok) {
        m_pJobs->Resume();
        return false;
    }
    m_pJobs->RequestStop();
    // A job in the middle of a command ends it first; a link that no longer answers costs at
    // most the command's time-out.
    if (!m_pJobs->Join(kJobStopWaitMs))
        ORV_TRACE("CMainFrame: the job did not stop in time\r\n");
    return true;
}

void CMainFrame::NextPane() {
    // Two panes: the next and the previous one are the other one.
    QWidget* focus = QApplication::focusWidget();
    const bool inTree = focus && (focus == m_pLeftView || m_pLeftView->isAncestorOf(focus));
    if (inTree) {
        m_pMainView->setFocus(Qt::OtherFocusReason);
        if (QWidget* next = m_pMainView->nextInFocusChain();
            next && m_pMainView->isAncestorOf(next))
            next->setFocus(Qt::TabFocusReason);
    } else {
        m_pLeftView->setFocus(Qt::OtherFocusReason); // the tree takes it
    }
}

bool CMainFrame::CloseHeldBack() const {
    // A box or dialog over the window (the one that reports a device call's failure, a job's
    // closing box) or an open menu: the close comes after it, never under it.
    return g_bDeviceWaitBusy || (g_bWorkerBusy && !m_pMainView->JobStoppable()) ||
           QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

bool CMainFrame::OnWindowSystemClose() {
    // The close's own question is up: this one is the same request, and it is being answered.
    if (m_bInClose)
        return true;
    if (!CloseHeldBack())
        return false; // made now, as Qt makes it
    CloseWhenFree();
    return true;
}

void CMainFrame::CloseWhenFree() {
    // Under a wait for a device the close is taken at once: the status bar says it comes once
    // the wait is over.
    if (CDeviceWait* wait = m_pMainView->DeviceWait(); wait && g_bDeviceWaitBusy)
        wait->CloseWaits();
    if (m_bCloseWanted)
        return;
    m_bCloseWanted = true;
    ORV_TRACE("CMainFrame: the close waits for the device call, the box or the job's end\r\n");
    QTimer::singleShot(kCloseRetryMs, this, &CMainFrame::RetryClose);
}

void CMainFrame::RetryClose() {
    if (!m_bCloseWanted || !isVisible()) {
        m_bCloseWanted = false;
        return;
    }
    if (CloseHeldBack()) {
        QTimer::singleShot(kCloseRetryMs, this, &CMainFrame::RetryClose);
        return;
    }
    m_bCloseWanted = false;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A device call may be waiting for its answer below this event, a box may stand over the
    // window, or a job that cannot be stopped may be ending (its closing box): the close is made
    // once they are over, never dropped.
    if (CloseHeldBack()) {
        CloseWhenFree();
        event->ignore();
        return;
    }
    // One box at a time: a job that ends while the close asks its questions shows its closing
    // box after them, or none when the answer stopped it.
    m_bInClose = true;
    m_pJobs->HoldEnd();
    const bool closed = MakeClose();
    m_pJobs->ReleaseEnd();
    m_bInClose = false;
    if (!closed) {
        event->ignore();
        return;
    }
    m_bCloseWanted = false;
    event->accept();
}

bool CMainFrame::MakeClose() {
    if (!StopJobForClose())
        return false;
    if (g_bWorkerBusy) {
        // A detection's walk or a restart's wait may be stopped (at its next read or step).
        const int row = m_pJobs->Name() == "reboot" ? 2 : 1;
        if (GetPrompts().Message(LocalText(g_CloseJobText, row), MsgIcon::Question,
                                 MsgButtons::YesNo) != MsgResult::Yes)
            return false;
        m_pJobs->RequestStop();
        // A read in progress runs to its time-out; the stopped job shows nothing more. The
        // shut-down's own link calls wait for that read under the link's lock in any case.
        if (!m_pJobs->Join(kJobStopWaitMs))
            ORV_TRACE("CMainFrame: the job did not stop in time\r\n");
    }
    if (m_pLeftView)
        g_Setting.TreePaneWidth = static_cast<uint16_t>((g_Setting.TreePaneWidth & 0xE000) |
                                                        ((m_pLeftView->width() + 1) & 0x1FFF));
    // A topology the user wanted saved is not thrown away when saving it failed.
    if (!SaveModifiedTopology())
        return false;
    if (m_onClose)
        m_onClose(); // geometry, settings file, alias file
    if (ConIsOpen()) {
        TcEndPortMode(0);
        ConClose();
    }
    // A client address the console put on an interface goes again, whatever the link did.
    SocRemoveAddedAddress();
    m_pMainView->DestroyPropPage();
    if (m_pLeftView)
        m_pLeftView->ClearTopology();
    return true;
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_bTreePaneWidthApplied)
        return;
    m_bTreePaneWidthApplied = true;
    // Sizes given before the window had its width are scaled to it: the tree would shrink from
    // run to run. Now the right pane takes whatever the stored tree width leaves.
    const int rest = m_Splitter->width() - m_Splitter->handleWidth() - m_iTreePaneWidth;
    if (rest > 0)
        m_Splitter->setSizes({m_iTreePaneWidth, rest});
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_Progress->Reposition();
    m_LinkIcon->Reposition();
}

} // namespace orv
