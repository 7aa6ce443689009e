#pragma once
// The port-control page of a broadcast-chain node: video, audio, RS-232 and buzzer on each Tx
// port and on the local port, temporary overrides for the node's branch, Auto Apply and Apply.
// In a hand-built chain the node's chain setting is the master copy: every action loads it,
// changes it and stores it back; the devices hear of it through text commands at once (Auto
// Apply) or through Apply's apply-to-all run. A detected node's block stays all zero: the page
// shows what the console set this run, a switch it never set as unknown, and a click that has
// not gone out yet (Auto Apply off, or its send never started) until Apply sends it, with Apply
// marked; a switch whose send failed is unknown again. No switch is read from a device.
#include "pages/core/broadnoderules.h"
#include "widgets/doubleclicktime.h"
#include "widgets/sheetpage.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class CColorButton;
class IPageContext;

// Control ids of the page (template 345 and the run-time controls).
enum BroadNodeControl : int {
    IDC_BN_ENTER = 1,
    IDC_BN_AUTO_APPLY = 1017,
    IDC_BN_GROUP_BOX = 1386,
    IDC_BN_KIND = 1394,
    IDC_BN_TYPE_ICON = 1395,
    IDC_BN_GROUP = 1396,
    IDC_BN_ALIAS = 1399,
    IDC_BN_APPLY = 1626,
    IDC_BN_APPLY_REASON = 1627, // below the group box: what Apply and the switches do here
    IDC_BN_TX_CAPTION = 1190,   // + i
    IDC_BN_TX_ICON_V = 1286,    // + i
    IDC_BN_TX_ICON_A = 1302,    // + i
    IDC_BN_TX_NAME = 1450,      // + i
    IDC_BN_TX_BUTTON = 1698,    // + i
    IDC_BN_LOCAL_BUTTON = 1714,
    IDC_BN_LOCAL_NAME = 1718,
    IDC_BN_LOCAL_CAPTION = 1722,
    IDC_BN_LOCAL_ICON_V = 1726,
    IDC_BN_LOCAL_ICON_A = 1730,
    IDC_BN_LOCAL_ICON_R = 1734,
    IDC_BN_LOCAL_ICON_B = 1738,
    IDC_BN_FUNCTION = 1745,  // + f
    IDC_BN_TEMP = 1777,      // + 3f + k
    IDC_BN_TEMP_ICON = 1790, // + f, the temporary row's function icons
    IDC_BN_TX_ICON_R = 2027, // + i
    IDC_BN_TX_ICON_B = 2043, // + i
};

// The state-icon id of function f on Tx port i or local port i.
int TxStateIconId(int f, int i);
int LocalStateIconId(int f, int i);

class CBroadNodePage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    CBroadNodePage(QWidget* parent, IPageContext* context);
    ~CBroadNodePage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bInitialized != 0; }
    // The controls sit at fixed places: the sheet makes room for all of them.
    QSize sizeHint() const override { return minimumSize(); }
    // The selected node changed in a hand-built topology: take its setting and show it.
    void OnDeviceChanged(const CTuningNode* node) override;
    // The node's kind, alias and group and its ports' names, as the document has them now.
    void OnDocumentChanged() override;

    // Rebuilds the page for node (flag unused).
    void RefreshUI(CTuningNode* node, int flag);
    // direction 1: buffer -> m_PrevSetting -> setting; 0: setting -> m_PrevSetting -> buffer.
    void ComposePS(int direction, uint8_t* buffer, BROADNODE_SETTING* setting);
    // direction 0: node's setting -> setting; 1: setting -> node (changed bit set).
    void SyncServicePS(int direction, CTuningNode* node, BROADNODE_SETTING* setting);

    void SelectTxPort(int port);
    void SelectLocalPort(int port);
    void SetTxStateOn(int f);
    void SetLocalStateOn(int f);
    void SetTxVideoOn(int port, int state) { SetTxSwitch(0, port, state); }
    void SetTxAudioOn(int port, int state) { SetTxSwitch(1, port, state); }
    void SetTxRs232On(int port, int state) { SetTxSwitch(2, port, state); }
    void SetTxBuzzerOn(int port, int state) { SetTxSwitch(3, port, state); }
    void SetLocalVideoOn(int port, int state) { SetLocalSwitch(0, port, state); }
    void SetLocalAudioOn(int port, int state) { SetLocalSwitch(1, port, state); }
    void SetLocalRs232On(int port, int state) { SetLocalSwitch(2, port, state); }
    void SetLocalBuzzerOn(int port, int state) { SetLocalSwitch(3, port, state); }
    void UpdatePortIconStates(const CTuningNode* node);
    void OnTemporaryButton(int f, int k);
    void SendTemporaryCommand(int type);
    void InvalidateTemporaryGroup(int f);
    void CreateTemporaryButtons();
    void OnApply();
    void OnAutoApply();
    // bPortNdx: p for Tx button p, 0x80 | p for local button p.
    void BnDbClickedButtonOut(uint8_t bPortNdx);
    QIcon GetPortIcon(bool tx, int port) const;
    std::string GetPortTypeName(bool tx, int port) const;

    // The icon id a state-icon label or function button shows (0: none).
    static int ShownIconId(const QWidget* control);

    BROADNODE_SETTING m_TmpSetting;
    BROADNODE_SETTING m_PrevSetting;
    // A detected node's switches as the page shows them: those the device accepted this run
    // (the node's m_SetSwitches) and the clicks since that wait for Apply (its block says
    // nothing of the device and is never written).
    KnownSwitches m_Shown;
    int m_bAutoApply = 0;
    int m_bInitialized = 0;
    int m_iDpiScale = 1000;
    int m_iTxState[kFunctionCount][kTxPortMax] = {};
    int m_iLocalState[kFunctionCount][kLocalPortMax] = {};
    int m_iTxIconState[kFunctionCount][kTxPortMax] = {};
    int m_iLocalIconState[kFunctionCount][kLocalPortMax] = {};
    uint8_t m_bSelectedTxPort = 0;
    uint8_t m_bSelectedLocalPort = 0;
    int m_bFuncOnTx = 0;
    int m_iTxFunc[kFunctionCount] = {};
    int m_iLocalFunc[kFunctionCount] = {};
    int m_iTempRadio[kFunctionCount][3] = {};
    char m_cTempArg[kFunctionCount] = {'*', '*', '*', '*'};
    int m_bSending = 0;
    uint32_t m_crApplyText = 0;
    // Counts of the port controls made by the last refresh.
    int m_iTxPorts = 0;
    int m_iLocalPorts = 0;
    bool m_bLocalEnabled = false;

protected:
    bool event(QEvent* event) override;

private:
    int ScaleByDpi(int v) const { return v * m_iDpiScale / 1000; }
    void CreateTemplateControls();
    // Sizes the group box so its inside is as tall as the table's box, and the page with it.
    void FitGroupBox();
    // The group box's inside in the page: where the Tx pane, the local strip and the function
    // buttons are laid out.
    PixRect PortArea();
    // A detected node's setting, from the device (with the status copies of its trailer).
    bool ReadDeviceSetting(CTuningNode* node);
    void SetTxSwitch(int f, int port, int state);
    void SetLocalSwitch(int f, int port, int state);
    // Sends a switch's command when Auto Apply is on and nothing else is sending.
    void SendSwitchCommand(CTuningNode* node, int f, bool tx, int port);
    // Apply on a detected node: the switches the page shows that the device has not accepted.
    void SendWaitingSwitches(CTuningNode* node);
    // Whether a switch of the port has a device to go to (always in a hand-built chain).
    bool SwitchReachesDevice(const CTuningNode& node, bool tx, int port) const;
    // The function buttons for the selected port: live with its states, or with no port to act
    // on.
    void ShowFunctionButtons(const CTuningNode& node);
    // Marks the topology modified when node's branch's blocks are no longer before.
    void MarkIfStored(const CTuningNode* node, const std::vector<TNODE_SERVICE>& before);
    // A switch of a detected node whose command failed: the device may or may not have taken it.
    void ShowSwitchUnknown(CTuningNode* node, int f, bool tx, int port);
    bool Manual() const;
    // What is known of the node's own switches: a hand-built node's setting, else m_Shown.
    KnownSwitches OwnSwitches(const CTuningNode* node) const;
    // Apply's mark (and a detected node's Apply live): something the device has not got.
    void UpdateApplyColors(const CTuningNode* node);
    // The node's type icon, kind, alias, group and Apply's mark.
    void ShowNode(const CTuningNode* node);
    // A port button's picture and the name under it.
    void ShowPortName(bool tx, int port);
    void DeletePortControls(int count, bool tx);
    void CreatePortControls(bool tx, int count, bool enabled);
    void SetStateIcon(int id, int f, int state);
    void SetFunctionIcons(const int states[kFunctionCount], bool anyPort);
    void CreateFunctionButtons();
    void SetFunctionButtonIcon(int f, int iconId);
    void EnableAll(bool enable);
    CTuningNode* Selected() const;
    bool Busy() const;

    IPageContext* m_pContext;
    CDoubleClickTime m_DoubleClick;
    QFont m_GroupFont;
    bool m_bFunctionButtons = false;
    bool m_bTempButtons = false;
};

} // namespace orv
