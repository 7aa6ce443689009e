#pragma once
// The "Upgrade" page: program, verify and back up the firmware or the configuration EEPROM of
// the selected device, restart it, and set up its LAN module. Both long jobs run on the
// console's job runner; the page checks the device and the file first on the UI thread.
#include "link/nodedescriptor.h"
#include "maintenance/core/pmgeometry.h"
#include "widgets/sheetpage.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QToolTip;

namespace orv {

class IPageContext;
class CColorButton;
struct CTuningNode;

// Control ids of the page.
enum : int {
    IDC_UPG_GROUP = 1050,
    IDC_UPG_FIRMWARE = 1215,
    IDC_UPG_EEPROM = 1216,
    IDC_UPG_MODE_LABEL = 1045,
    IDC_UPG_MODE = 1570,
    IDC_UPG_PATH_LABEL = 1047,
    IDC_UPG_PATH = 1566,
    IDC_UPG_CONFIG_WORDS = 1564,
    IDC_UPG_PROGRAM = 1560,
    IDC_UPG_VERIFY = 1561,
    IDC_UPG_BACKUP = 1018,
    IDC_UPG_REBOOT = 1573,
    IDC_LAN_GROUP = 1244,
    IDC_LAN_IP_LABEL = 1245,
    IDC_LAN_MASK_LABEL = 1246,
    IDC_LAN_GATEWAY_LABEL = 1247,
    IDC_LAN_PORT_LABEL = 1248,
    IDC_LAN_PASSWORD_LABEL = 1250,
    IDC_LAN_IP = 1635,
    IDC_LAN_MASK = 1636,
    IDC_LAN_GATEWAY = 1637,
    IDC_LAN_PORT = 1029,
    IDC_LAN_DHCP = 1017,
    IDC_LAN_PASSWORD = 1638,
    IDC_LAN_PROGRAM = 1057,
    IDC_LAN_REASON = 1249, // why the LAN group is greyed, when it is
};

class CUpgradePage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    CUpgradePage(QWidget* parent, IPageContext* context);
    ~CUpgradePage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bPageReady; }
    void OnDeviceChanged(const CTuningNode* node) override;

    // Fills the page for a node (null: every device control disabled).
    void RefreshUI(const CTuningNode* node);
    // The program-memory geometry of the node, from the copy of its descriptor RefreshUI took.
    int SetFlashGeometry(const CTuningNode* node);
    // A file dialog (open when bOpen, else save) for kind 0 firmware, 1 EEPROM, 2 EDID.
    int BrowseFile(int bOpen, int kind, std::string* path);
    void UpdateToolTips();
    // The line under the LAN group that says why it is greyed: a key of g_LanReasonText, 0 for
    // none.
    void ShowLanReason(int key);

    void OnBnClickedProgram();
    void OnBnClickedVerify();
    void OnBnClickedBackup();
    void OnBnClickedRebootDevice();
    void OnBnClickedFirmware();
    void OnBnClickedEeprom();
    void OnBnClickedUpdateConfigWords();
    void OnBnClickedLanProgram();
    void OnBnClickedDhcp();

    int m_iTarget = 0;
    uint32_t m_dwLanIp = 0;
    uint32_t m_dwLanMask = 0;
    uint32_t m_dwLanGateway = 0;
    long m_iLanPort = 0;
    int m_bDhcp = 0;
    // The descriptor of the node the page was last filled for, and its program memory.
    NodeDescriptor m_UpgradeNodeDesc;
    PmGeometry m_PmGeometry;
    bool m_bGeometryCurrent = false;

private:
    // The controls from the page's table, with their captions: the page is whole from its
    // construction.
    void BuildControls();
    // Controls to members (toControls false) or members to controls.
    void DoDataExchange(bool toMembers);
    void SetTargetControls();
    // The node check of every action: reads the descriptor of the node (two tries), compares
    // its product code, takes its boot-loader bit. 128 with *fresh filled on success.
    int CheckNode(CTuningNode* node, NodeDescriptor* fresh);
    // Firmware and EEPROM share these checks before a job.
    bool TargetUsable(const CTuningNode* node, const NodeDescriptor& fresh);
    // What Program, Verify and Back Up do before their job: no job running, the file chosen
    // (bOpen: one to read, else one to write; kind as BrowseFile) and remembered as the kind's
    // path, the page's fields read, the device the page shows opened on the link, checked and
    // fit for the target. The node, with *path and its *fresh descriptor; null when a step
    // refused (it has said why) or the user cancelled.
    CTuningNode* PrepareProgramJob(int bOpen, int kind, std::string* path, NodeDescriptor* fresh);
    void StartProgramJob(CTuningNode* node, const NodeDescriptor& fresh, uint8_t operation,
                         const std::string& path);
    void SetModeText(bool bootLoader);
    // The path of kind (0 firmware, 1 EEPROM) into the settings and the path field.
    void RememberPath(int kind, const std::string& path);

    IPageContext* m_pContext;
    bool m_bPageReady = false;
    CColorButton* m_pColorButton[4] = {};
};

} // namespace orv
