#pragma once
// The left pane: shows the topology document (the root and every node, the groups, the
// selection, the mode) in its tree control and forwards the user's actions to it; owns the tree
// control, the device icons and the topology file's commands, and runs the tree's commands (the
// editing commands on the selection and the address display), which it puts in the command table
// itself. Its whole area is the device tree control. The view calls its control; the control
// never calls the view (it is given the document, the icons and the main view).
#include "link/texttable.h"
#include "topology/core/node.h"
#include "topology/core/topologydoc.h"
#include "topology/core/tpgdocument.h"
#include "topology/mtreectl.h"
#include "topology/treehost.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct TpgReadResult;

// The topology file's messages, rows 1..5, each formatted with the file's path.
extern const KeyedText g_TpgErrText[];
// The titles of the file dialogs: 1 Open, 2 Save As (the words of their menu commands).
extern const KeyedText g_TpgDialogText[];
// The largest topology file that is read.
inline constexpr size_t kTpgMaxFileBytes = 64u << 20;

class CLeftView : public QWidget, public ITopologyView {
    Q_OBJECT
public:
    // host: the main view the tree calls (may be set later with SetHost).
    explicit CLeftView(ITreeHost* host = nullptr, QWidget* parent = nullptr);
    ~CLeftView() override;

    // Empties the topology: items, service blocks, nodes and groups; every selection pointer is
    // null.
    CLeftView* ClearTopology();
    // The start-up work: the user icons from their stored paths, then the topology file named in
    // the settings, reopened without a dialog (a missing file shows its message). New runs it
    // again.
    void OnInitialUpdate();

    // The topology file. Open reads the file whole and read-only and replaces the topology only
    // with a tree read whole; ask: choose the file first (the dialog starts at the current file).
    // A file that is refused (damaged, cut, contradicting itself, foreign) changes neither the
    // topology nor the current file. 0 when the dialog was cancelled or the file is shorter than
    // its identifier, else 1; what happened is told to the user.
    int OpenTopologyFile(int ask);
    // Writes the topology to TpgFileName through a temporary file; a missing file or folder
    // leads to Save As, and so does a topology that is not the current file's (made by Create
    // New or Detect, or shown while the current file was refused). 0 when there is nothing to
    // save (a detected topology without root).
    int SaveTopologyFile();
    // Chooses a file and writes the topology there; the file becomes the current one only once
    // it is written. Always 1.
    int SaveTopologyFileAs();
    // Create New Device File: the user picks the root's kind, and a hand-built topology of that
    // transmitter with its empty ports replaces the one shown. 1 when one was built.
    int CreateNewTopology();
    // The device-type dialog of the tree control (CMyTreeCtrl::ChooseDeviceKind), which Create
    // New asks too; tests answer it with SetDeviceTypeRunner.
    std::optional<int> ChooseDeviceKind(const CTuningNode* node) {
        return m_tree->ChooseDeviceKind(node);
    }
    void SetDeviceTypeRunner(CMyTreeCtrl::DeviceTypeRunner runner) {
        m_tree->SetDeviceTypeRunner(std::move(runner));
    }
    // The item texts end with the node's address (Display Device Address; stored in the
    // settings, read at construction).
    bool ShowsAddresses() const;
    void ShowAddresses(bool shown);
    int ScaleByDpi(int value) const { return value * m_iDpiScale / 1000; }
    static int DpiScaleFor(int logicalDpiX);

    // Makes root the topology (replacing none: clear first), inserts its items and selects it
    // as a click on it would (a hand-built root shows its pages).
    void InstallTopology(std::unique_ptr<CTuningNode> root);

    void EmptyTopology() override { ClearTopology(); }
    void ShowTopology(std::unique_ptr<CTuningNode> root) override {
        InstallTopology(std::move(root));
    }
    void EditAlias(CTuningNode* node) override;
    std::string DeviceName(const CTuningNode* node) const override;

    ITreeHost* Host() const { return m_pHost; }
    void SetHost(ITreeHost* host) {
        m_pHost = host;
        m_tree->SetHost(host);
    }
    CMyTreeCtrl* Tree() const { return m_tree; }
    // The document shown. It outlives the view for whoever shares it (emptied when the view
    // goes).
    CTopologyDoc& Doc() const { return *m_pDoc; }
    const std::shared_ptr<CTopologyDoc>& SharedDoc() const { return m_pDoc; }

    CMyTreeCtrl* m_tree = nullptr;
    QIcon m_hDeviceIcon[32];
    int m_iDpiScale = 1000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts the tree's commands in the program's command table: the editing commands on the
    // selection (Add, Remove, Copy, Paste, Alias, Join Group, Quit Group) and the address
    // display's Disable and Enable. They go with the view.
    void RegisterCommands();
    // The enabling rule of an editing command: what the selection offers, never while a job
    // runs.
    bool CommandOffered(int id) const;
    // InstallTopology without the selection's pages.
    void PutTopology(std::unique_ptr<CTuningNode> root);
    // Makes a tree read from a file the topology of mode manual.
    void InstallFileTopology(TpgReadResult& read);
    // Writes bytes to path; the errno of a failure in *error.
    bool WriteTopology(const std::string& path, int* error);

    std::shared_ptr<CTopologyDoc> m_pDoc = std::make_shared<CTopologyDoc>();
    ITreeHost* m_pHost;
};

} // namespace orv
