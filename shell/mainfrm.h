#pragma once
// The main window: menu, toolbar, status bar with its panes, and the splitter with the device
// tree and the main view. Runs its own commands (the file, link, language and window ones) on
// the tree view, the main view or a dialog, shows every command of the table (the tree's own
// too) in its menus and toolbar with the state its rule gives, and runs the shut-down sequence.
#include "link/texttable.h"
#include "session/commands.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QMenu;
class QSplitter;

namespace orv {

class CLanguageSupport;
class CLeftView;
class CTopologyDoc;
enum GNodeKind : uint8_t;
class CMainView;
class JobRunner;
class CJobStatus;
class CStatusProgress;
class CStatusStatic;
class WindowCloseWatch;

inline constexpr int kProductCodePaneId = 59145;
inline constexpr int kPortPaneId = 59142;
inline constexpr int kSparePaneId = 59143;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // language may be null (no Language submenu).
    explicit CMainFrame(CLanguageSupport* language, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CStatusStatic* LinkIcon() const { return m_LinkIcon; }
    CStatusProgress* Progress() const { return m_Progress; }
    CLeftView* LeftView() const { return m_pLeftView; }
    CMainView* MainView() const { return m_pMainView; }
    // The topology document, as the main view gives it to every page.
    CTopologyDoc& Doc() const;
    // The menu or toolbar action of a command id, or null.
    QAction* Action(int id) const;
    QLabel* Pane(int paneId) const;

    // Runs in the shut-down after the tree pane's width is stored: geometry, settings, aliases.
    void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
    void SetAboutHandler(std::function<void()> handler) { m_onAbout = std::move(handler); }

    int ScaleByDpi(int v) const { return v * m_iDpiScale / 1000; }
    // Button and image sizes of the toolbar for a display scale.
    static QSize ToolButtonSize(int dpiScale);
    static int ToolImageSize(int dpiScale);

    // Command handlers.
    // Refreshes the state of every command with a rule of its own (enabled, checked) and the
    // product-code and link panes.
    void UpdateCommandStates();
    // UpdateCommandStates once the current handler is over (for a change in the middle of one).
    void QueueCommandStates();
    // A job started or ended: the commands and page controls that the busy rule refuses are
    // shown disabled while it runs. The job runner's start and end come here, and only here.
    void OnBusyChanged();
    // The command is one of those the busy rule refuses while a job runs.
    static bool RefusedWhileBusy(int id);
    void RefreshDisplayAddressItem();
    // Asks whether a modified topology is to be saved before it is replaced or the program ends
    // (Save, Don't Save, Cancel), and saves it on Save. False on Cancel, and when the save was
    // wanted and did not happen: nothing may replace the topology then.
    bool SaveModifiedTopology();
    // What Disconnect The Selected Device does to the link (there on the job runner), here on the
    // UI thread for a topology replaced under its link: the device's port back in terminal mode,
    // the link closed.
    void EndLink();
    // Runs a file command that may replace the topology (Create New, Open). A detected topology
    // it replaces while its link is open takes that link with it, as Disconnect does.
    void ReplaceTopology(const std::function<void()>& command);

    uint8_t m_bComPorts[12] = {};
    int m_iComPortCount = 0;
    int m_iDpiScale = 1000;
    // The stored tree-pane width, applied once the window has its size.
    int m_iTreePaneWidth = 360;
    bool m_bTreePaneWidthApplied = false;
    QMenu* m_pDisplayAddressMenu = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr uint32_t kJobStopWaitMs = 10000;
    static constexpr int kCloseRetryMs = 100;
    bool StopJobForClose();
    // The shut-down after closeEvent found nothing holding it back: the questions (stop the
    // job, save the topology), then the saves, the link and the topology. False: the window
    // stays.
    bool MakeClose();
    // What holds a close back for a moment without a question to ask: a device call waiting
    // below the close, a box, dialog or menu open over the window, or a job's end (its closing
    // box) that cannot be stopped.
    bool CloseHeldBack() const;
    // A close held back is not dropped: it is made again once nothing holds it back.
    void CloseWhenFree();
    void RetryClose();
    // A close the window system asks for: true when it waits (CloseWhenFree) or is the one the
    // close's questions are answering; false to let it be made now.
    bool OnWindowSystemClose();
    void CreateMenus();
    void CreateToolBar();
    void CreateAccelerators();
    // F6 and Shift+F6: the keyboard focus goes to the other pane of the splitter.
    void NextPane();
    void CreateStatusBar();
    QAction* AddCommand(QMenu* menu, int id, const char* text);
    void BuildDisplayAddressMenu();
    void OnLanguageMode(uint8_t mode);
    void OnCommunicationPort();
    // Connect and Disconnect. One pressed while one of them runs (Connect on the UI thread,
    // Disconnect until its job ends) is taken, not dropped: the last press runs once the running
    // one is over, through the command table, on what is selected then.
    void LinkCommand(int id);
    // The running Connect or Disconnect is over: the one pressed meanwhile runs next.
    void LinkCommandOver();
    void RunQueuedLinkCommand();
    // What the status bar says of the press waiting for its turn; empty when none waits.
    QString QueuedLinkText() const;
    void UpdatePanes();
    // The link icon and the resting status say whether the link the user opened is down.
    void ShowLinkState();
    // What the status pane says while nothing else is to say: "Ready", or that the link is down.
    QString RestingMessage() const;
    // Each of the frame's commands' handler, as RegisterCommands puts it in the command table.
    std::vector<std::pair<int, std::function<void()>>> CommandHandlers();
    // What the selection is (the document's selection kind).
    GNodeKind SelectedType() const;
    // The enabling rule of one of the frame's commands, as the command table and the menus see
    // it.
    bool CommandEnabled(int id);
    // Puts the frame's commands in the program's command table (the tree view puts its own).
    void RegisterCommands();

    CLanguageSupport* m_pLanguage;
    QSplitter* m_Splitter = nullptr;
    CLeftView* m_pLeftView = nullptr;
    CMainView* m_pMainView = nullptr;
    QToolBar* m_ToolBar = nullptr;
    CStatusStatic* m_LinkIcon = nullptr;
    CStatusProgress* m_Progress = nullptr;
    std::map<int, QLabel*> m_panes;
    std::map<int, QAction*> m_actions;
    QMenu* m_pActionsMenu = nullptr;
    QMenu* m_pLanguageMenu = nullptr;
    int m_iDocWatch = 0;
    bool m_bStatesQueued = false;
    bool m_bCloseWanted = false;   // a close held back waits to be made again
    bool m_bInClose = false;       // the close asks its questions and shuts down
    int m_iLinkCommandRunning = 0; // Connect or Disconnect while it runs, else 0
    int m_iLinkCommandQueued = 0;  // the one pressed meanwhile, else 0
    std::unique_ptr<WindowCloseWatch> m_pCloseWatch;
    // The one job runner (detection, apply-to-all, programming, LAN setup) and where its
    // reports go: the status bar's progress bar and message pane.
    std::unique_ptr<CJobStatus> m_pJobReceiver;
    std::unique_ptr<JobRunner> m_pJobs;
    std::function<void()> m_onClose;
    std::function<void()> m_onAbout;
};

// The close's questions while a job runs: row 1 a detection, row 2 a restart's wait.
extern const KeyedText g_CloseJobText[];
// A Connect or Disconnect pressed while Disconnect runs: row 1 a Connect that waits behind it,
// rows 2 and 3 a Connect or a Disconnect that what is selected no longer offers once its turn
// comes.
extern const KeyedText g_LinkQueueText[];

} // namespace orv
