// The port-control page's actions: selecting a port, the switches and what they send, the
// temporary buttons, Apply and Auto Apply, and the alias of a port's node.
#include "pages/broadnodepage.h"

#include "link/common.h"
#include "link/resultcodes.h"
#include "link/utf16text.h"
#include "pages/broadnodeicons.h"
#include "pages/broadnodestyle.h"
#include "platform/trace.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "session/productkind.h"
#include "session/workermsg.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/chainlink.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

// Apply's commands get two tries, as the apply-to-all run's do.
constexpr int kApplyTries = 2;

} // namespace

using namespace broadnode;

void CBroadNodePage::SelectTxPort(int p) {
    CTuningNode* n = Selected();
    if (!n || p < 0 || p >= std::max(m_iTxPorts, 0) || p >= kTxPortMax)
        return;
    m_bFuncOnTx = 1;
    if (auto* b = qobject_cast<CColorButton*>(
            FindControl(this, IDC_BN_LOCAL_BUTTON + m_bSelectedLocalPort)))
        b->EnableButtonColors(0);
    if (auto* b =
            qobject_cast<CColorButton*>(FindControl(this, IDC_BN_TX_BUTTON + m_bSelectedTxPort)))
        b->EnableButtonColors(0);
    m_bSelectedTxPort = static_cast<uint8_t>(p);
    if (auto* b = qobject_cast<CColorButton*>(FindControl(this, IDC_BN_TX_BUTTON + p)))
        b->EnableButtonColors(1);
    // The buttons toggle what they show: the port's states as the page shows them.
    for (int f = 0; f < kFunctionCount; ++f)
        m_iTxFunc[f] = m_iTxState[f][p];
    ShowFunctionButtons(*n);
}

void CBroadNodePage::SelectLocalPort(int p) {
    CTuningNode* n = Selected();
    if (!n || p < 0 || p >= m_iLocalPorts)
        return;
    if (auto* b =
            qobject_cast<CColorButton*>(FindControl(this, IDC_BN_TX_BUTTON + m_bSelectedTxPort)))
        b->EnableButtonColors(0);
    if (auto* b = qobject_cast<CColorButton*>(
            FindControl(this, IDC_BN_LOCAL_BUTTON + m_bSelectedLocalPort)))
        b->EnableButtonColors(0);
    m_bSelectedLocalPort = static_cast<uint8_t>(p);
    if (auto* b = qobject_cast<CColorButton*>(FindControl(this, IDC_BN_LOCAL_BUTTON + p)))
        b->EnableButtonColors(1);
    m_bFuncOnTx = 0;
    for (int f = 0; f < kFunctionCount; ++f)
        m_iLocalFunc[f] = m_iLocalState[f][p];
    ShowFunctionButtons(*n);
}

bool CBroadNodePage::SwitchReachesDevice(const CTuningNode& n, bool tx, int port) const {
    return Manual() || DetectedSwitchReachesDevice(n, tx, port);
}

void CBroadNodePage::ShowFunctionButtons(const CTuningNode& n) {
    const bool anyPort = m_bFuncOnTx ? m_iTxPorts > 0 : m_bLocalEnabled;
    // A detected device's Tx port with no device on it has nothing to switch: the buttons show
    // no port to act on, as for a node without ports.
    const bool live =
        anyPort && SwitchReachesDevice(n, m_bFuncOnTx != 0,
                                       m_bFuncOnTx ? m_bSelectedTxPort : m_bSelectedLocalPort);
    for (int f = 0; f < kFunctionCount; ++f)
        if (QWidget* b = FindControl(this, IDC_BN_FUNCTION + f))
            b->setEnabled(live);
    SetFunctionIcons(m_bFuncOnTx ? m_iTxFunc : m_iLocalFunc, live);
}

void CBroadNodePage::MarkIfStored(const CTuningNode* n, const std::vector<TNODE_SERVICE>& before) {
    // Only what changes the file marks the topology modified: a detected node's block is never
    // written.
    if (m_pContext && BranchServices(n) != before)
        m_pContext->SetTopologyModified();
}

void CBroadNodePage::SetTxStateOn(int f) {
    // Without a device shown nothing changes: not the page, the node or the modified flag.
    CTuningNode* n = Selected();
    if (f < 0 || f >= kFunctionCount || !n)
        return;
    const int p = m_bSelectedTxPort;
    if (!SwitchReachesDevice(*n, true, p))
        return; // nothing to send it to: the page shows no change
    const std::vector<TNODE_SERVICE> before = BranchServices(n);
    m_iTxFunc[f] = NextSwitchState(m_iTxFunc[f]);
    const int s = m_iTxFunc[f];
    m_iTxState[f][p] = s;
    SetFunctionButtonIcon(f, FunctionIconId(f, s));
    SetTxSwitch(f, p, s);
    MarkIfStored(n, before);
    UpdateApplyColors(n);
}

void CBroadNodePage::SetTxSwitch(int f, int p, int s) {
    CTuningNode* n = Selected();
    if (!n || !n->m_pService || p < 0 || p >= kTxPortMax)
        return;
    if (IsReceiverType(n->m_NodeDescX.Prod_Type) && p > 3)
        return;
    if (!SwitchReachesDevice(*n, true, p))
        return;
    m_iTxState[f][p] = s;
    if (Manual()) {
        SyncServicePS(0, n, &m_TmpSetting);
        WriteTxSwitch(&m_TmpSetting, n->m_NodeDescX.Prod_Type, f, p, s);
        SyncServicePS(1, n, &m_TmpSetting);
        PropagatePortState(n->Child(p), f, 0, s);
    } else {
        // A detected node's block stays all zero: the page keeps the switch, the node what the
        // device accepted.
        SetKnownSwitch(&m_Shown, n->m_NodeDescX.Prod_Type, true, f, p, s);
        m_TmpSetting = m_Shown.value;
    }
    UpdatePortIconStates(n);
    SetStateIcon(TxStateIconId(f, p), f, m_iTxIconState[f][p]);
    SendSwitchCommand(n, f, true, p);
}

void CBroadNodePage::SetLocalStateOn(int f) {
    CTuningNode* n = Selected();
    if (f < 0 || f >= kFunctionCount || !n)
        return;
    const std::vector<TNODE_SERVICE> before = BranchServices(n);
    m_iLocalFunc[f] = NextSwitchState(m_iLocalFunc[f]);
    const int s = m_iLocalFunc[f];
    const int p = m_bSelectedLocalPort;
    ORV_TRACE("SetLocalStateOn( %d ): State=%d\r\n", f, s);
    m_iLocalState[f][p] = s;
    SetFunctionButtonIcon(f, FunctionIconId(f, s));
    SetLocalSwitch(f, p, s);
    MarkIfStored(n, before);
    // The node's changed bit is set now: Apply shows it, as after a Tx switch.
    UpdateApplyColors(n);
}

void CBroadNodePage::SetLocalSwitch(int f, int p, int s) {
    CTuningNode* n = Selected();
    if (!n || !n->m_pService || p < 0 || p >= kLocalPortMax)
        return;
    m_iLocalState[f][p] = s;
    if (Manual()) {
        SyncServicePS(0, n, &m_TmpSetting);
        WriteLocalSwitch(&m_TmpSetting, f, p, s);
        SyncServicePS(1, n, &m_TmpSetting);
    } else {
        SetKnownSwitch(&m_Shown, n->m_NodeDescX.Prod_Type, false, f, p, s);
        m_TmpSetting = m_Shown.value;
    }
    UpdatePortIconStates(n);
    SetStateIcon(LocalStateIconId(f, p), f, m_iLocalIconState[f][p]);
    SendSwitchCommand(n, f, false, p);
}

void CBroadNodePage::SendSwitchCommand(CTuningNode* n, int f, bool tx, int p) {
    if (!m_bAutoApply || Busy() || m_bSending)
        return;
    m_bSending = 1;
    if (!m_pContext || m_pContext->OpenLink() != 1) {
        m_bSending = 0;
        return;
    }
    const bool manual = Manual();
    const KnownSwitches own = OwnSwitches(n);
    std::optional<SwitchCommand> command;
    if (tx) {
        const KnownSwitches real = EffectiveSwitches(own, n, manual);
        command = TxSwitchCommand(*n, real.value, f, p, m_iTxState[f][p]);
    } else {
        // A hand-built node sends its local byte 0 whichever local port is selected; a detected
        // one the port clicked, the only one known for sure.
        command = LocalSwitchCommand(*n, own, f, manual ? 0 : p);
    }
    if (command) {
        const int rc =
            ChainSend(command->target->m_bAddressPacket, command->type, command->flags, 1);
        if (rc == Err_None) {
            m_PrevSetting = m_TmpSetting;
            if (!manual)
                RememberSetSwitch(n, tx, f, p, tx ? m_iTxState[f][p] : m_iLocalState[f][p]);
        } else {
            ORV_TRACE("Error! Failed to call TxtPortControlRetry()\r\n");
            if (!manual)
                ShowSwitchUnknown(n, f, tx, p);
            ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
        }
    }
    m_bSending = 0;
}

void CBroadNodePage::ShowSwitchUnknown(CTuningNode* n, int f, bool tx, int p) {
    RememberSetSwitch(n, tx, f, p, kSwitchUnknown);
    SetKnownSwitch(&m_Shown, n->m_NodeDescX.Prod_Type, tx, f, p, kSwitchUnknown);
    m_TmpSetting = m_Shown.value;
    UpdatePortIconStates(n);
    if (tx) {
        m_iTxState[f][p] = kSwitchUnknown;
        if (m_bFuncOnTx && m_bSelectedTxPort == p)
            m_iTxFunc[f] = kSwitchUnknown;
        SetStateIcon(TxStateIconId(f, p), f, m_iTxIconState[f][p]);
    } else {
        m_iLocalState[f][p] = kSwitchUnknown;
        if (!m_bFuncOnTx && m_bSelectedLocalPort == p)
            m_iLocalFunc[f] = kSwitchUnknown;
        SetStateIcon(LocalStateIconId(f, p), f, m_iLocalIconState[f][p]);
    }
    SetFunctionButtonIcon(f, FunctionIconId(f, m_bFuncOnTx ? m_iTxFunc[f] : m_iLocalFunc[f]));
}

void CBroadNodePage::OnTemporaryButton(int f, int k) {
    CTuningNode* n = Selected();
    // Only a hand-built chain has the buttons: a detected node's block is never written.
    if (!n || !n->m_pService || !Manual() || f < 0 || f >= kFunctionCount || k < 0 || k > 2)
        return;
    for (int j = 0; j < 3; ++j)
        m_iTempRadio[f][j] = j == k ? 1 : 0;
    const int mode = TempModeOf(k);
    SyncServicePS(0, n, &m_TmpSetting);
    m_TmpSetting.SetTempMode(f, static_cast<uint8_t>(mode));
    SyncServicePS(1, n, &m_TmpSetting);
    PropagatePortState(n, f, 1, mode);
    InvalidateTemporaryGroup(f);
    NextTempArg(m_cTempArg, f, k);
    UpdateApplyColors(n);
    SendTemporaryCommand(TempCommandType(f, k));
}

void CBroadNodePage::SendTemporaryCommand(int type) {
    CTuningNode* n = Selected();
    // The sheet is disabled while a worker runs; the link is not shared with it either way.
    if (!n || Busy() || !m_pContext || m_pContext->OpenLink() != 1)
        return;
    if (ChainSendOnce(n->m_bAddressPacket, type, m_cTempArg) != Err_None) {
        ORV_TRACE("Error\r\n");
        ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
    }
}

void CBroadNodePage::OnApply() {
    CTuningNode* n = Selected();
    if (!n || !n->m_pService || Busy() || !m_pContext)
        return;
    m_bAutoApply = Control<QCheckBox>(this, IDC_BN_AUTO_APPLY)->isChecked() ? 1 : 0;
    // A detected node keeps no setting to send (its block stays all zero): Apply sends what the
    // page shows and the device has not accepted.
    if (!Manual()) {
        SendWaitingSwitches(n);
        return;
    }
    // Apply stores the page into the node and sends what the node keeps.
    if (m_pContext->OpenLink() != 1)
        return;
    const std::vector<TNODE_SERVICE> before = BranchServices(n);
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    const int t = SinkPortSlots(*n);
    SyncServicePS(0, n, &m_TmpSetting);
    WritePageStates(&m_TmpSetting, type, t, std::min(LocalPortCount(n->m_NodeDescX), kLocalPortMax),
                    m_iTxState, m_iLocalState);
    SyncServicePS(1, n, &m_TmpSetting);
    m_TmpSetting.bFlags &= static_cast<uint8_t>(~1u);
    uint8_t buffer[200] = {};
    ComposePS(0, buffer, &m_TmpSetting);
    const bool started = m_pContext->ApplyAllDevices(n, 0, 0);
    // The run works on its own copies: the branch below may change now.
    for (int p = 0; p < t; ++p)
        for (int f = 0; f < kFunctionCount; ++f)
            PropagatePortState(n->Child(p), f, 0, m_iTxState[f][p]);
    // The mark goes only when the run started; otherwise it shows the change just stored.
    if (started)
        ClearNodeSettingChanged(n);
    MarkIfStored(n, before);
    UpdateApplyColors(n);
}

void CBroadNodePage::SendWaitingSwitches(CTuningNode* n) {
    const std::vector<WaitingSend> sends =
        WaitingSwitchSends(*n, m_Shown, n->m_SetSwitches.value_or(KnownSwitches{}));
    if (sends.empty() || m_bSending || m_pContext->OpenLink() != 1)
        return;
    m_bSending = 1;
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    bool failed = false;
    for (const WaitingSend& w : sends) {
        const SwitchCommand& c = w.command;
        const int rc = ChainSend(c.target->m_bAddressPacket, c.type, c.flags, kApplyTries);
        for (int f = 0; f < kFunctionCount; ++f) {
            if (!w.carries[f])
                continue;
            if (rc == Err_None)
                RememberSetSwitch(n, w.tx, f, w.port, KnownSwitch(m_Shown, type, w.tx, f, w.port));
            else
                ShowSwitchUnknown(n, f, w.tx, w.port);
        }
        // The link has failed: what is left waits for the next Apply.
        if (rc != Err_None) {
            ORV_TRACE("Error! Failed to call TxtPortControlRetry()\r\n");
            failed = true;
            break;
        }
    }
    m_bSending = 0;
    UpdateApplyColors(n);
    if (failed)
        ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
    else
        ShowMessage(LocalText(g_WorkerMsg, 5), MsgIcon::Information);
}

void CBroadNodePage::OnAutoApply() {
    m_bAutoApply = Control<QCheckBox>(this, IDC_BN_AUTO_APPLY)->isChecked() ? 1 : 0;
    g_Setting.LanguageMode =
        static_cast<uint8_t>((g_Setting.LanguageMode & ~1u) | (m_bAutoApply ? 1u : 0u));
}

void CBroadNodePage::BnDbClickedButtonOut(uint8_t bPortNdx) {
    if (!m_pContext || !m_pContext->ManualTopology())
        return;
    CTuningNode* n = Selected();
    if (!n)
        return;
    const int p = bPortNdx & 0x0F;
    ORV_TRACE("\r\n\t--------> BnDbClickedButtonOut, bPortNdx=%d\r\n", p);
    const bool local = (bPortNdx & 0x80) != 0;
    CTuningNode* m = local ? n->Child(kExpansionSlot) : n->Child(p);
    if (!m) {
        ORV_TRACE("Error ! the port's node is Null\r\n");
        return;
    }
    if (!m->m_pService) {
        ORV_TRACE("Error ! the port's node has no service block\r\n");
        return;
    }
    // The tree's alias command: the alias and icon dialog on the node, the node's item and its
    // group member's item, the tree's images when a user icon changed.
    if (!m_pContext)
        return;
    m_pContext->EditNodeAlias(m);
    ShowPortName(!local, p);
}

} // namespace orv
