// The EDID page's device actions: Make EDID (device-side copy, EDID binary file or a built
// customized EDID written to the input ports' EDID memory), Backup All EDIDs and Save.
#include "maintenance/edidpage.h"

#include "link/byteorder.h"
#include "link/common.h"
#include "link/linkhooks.h"
#include "link/tuningcontrol.h"
#include "maintenance/core/edidfile.h"
#include "maintenance/core/edidtexts.h"
#include "platform/fileio.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/pagecontext.h"
#include "session/productkind.h"
#include "session/samedevice.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace orv {

namespace {

constexpr uint8_t kOptionEdidWrite = 2;
constexpr uint8_t kOptionBuiltInResolution = 3;
constexpr uint8_t kEdidInputCode = 8;
constexpr uint8_t kEdidMonitorCode = 16;
constexpr const char* kBuiltEdidFile = "EDID_Bld.bin";

void EdidMessage(int row, MsgIcon icon = MsgIcon::Stop) {
    ShowMessage(LocalText(g_EdidMsg, row), icon);
}

} // namespace

void CEDIDPage::ShowProgress(int pos) {
    if (m_pContext)
        m_pContext->ShowProgress(pos);
}

bool CEDIDPage::NodeCheck(CTuningNode* node, bool builtIn) {
    // The device read is the node's, wherever it stands in the chain: the one the action writes.
    const SameDeviceRead read = ReadSameDevice(AddressForCall(node->m_bAddressPacket),
                                               &node->m_NodeDescX, {.bShowNoAnswer = true});
    if (!read.NodesDevice())
        return false;
    // The device may have gone to its boot loader since the page was shown (a firmware program
    // stopped half-way): the page greys what it no longer offers, says why, and neither writes
    // nor reads its EDID memory, nor stores its built-in resolution.
    const bool bootLoader = read.outcome == SameDeviceOutcome::BootLoader;
    if (bootLoader != IsBootLoaderRunning(node->m_NodeDescX)) {
        SetBootLoaderRunning(node->m_NodeDescX, bootLoader);
        RefreshUI(node);
    }
    const EdidOffers offers = Offers(node);
    const bool offered = builtIn ? offers.builtIn : offers.inventory;
    if (!offered) {
        ShowMessage(LocalText(g_EdidReasonText, builtIn ? offers.builtInReason : offers.reason),
                    MsgIcon::Stop);
        return false;
    }
    return true;
}

void CEDIDPage::OnBnClickedMakeEdid() {
    if (!m_pContext || m_pContext->Busy())
        return;
    CTuningNode* node = m_pContext->PageNode();
    // Greyed, Make EDID does nothing.
    if (!node || !Offers(node).inventory)
        return;
    UpdateData(true);
    const int sources = SourcePorts(node);
    uint16_t mask = g_Setting.EdidPortMask;
    for (int p = 0; p < sources; ++p)
        mask = static_cast<uint16_t>(m_iPortCheck[p] ? (mask | (1u << p)) : (mask & ~(1u << p)));
    g_Setting.EdidPortMask = mask;
    if (!NodeCheck(node))
        return;
    // Only the ticks offered are written: a port the device does not have (a mask kept from
    // another device) or one greyed counts for nothing.
    const uint16_t ports = static_cast<uint16_t>(TickedPorts() & Offers(node).ports);
    if (ports == 0) {
        EdidMessage(3);
        return;
    }

    const uint8_t code = g_bEdidMethodCode[std::clamp(m_iMethod, 0, kEdidMethodCount - 1)];
    uint8_t edid[kEdidSize] = {};
    if (code == kEdidCodeFile) {
        std::string path;
        if (!BrowseFile(false, 2, &path)) {
            ShowProgress(0);
            return;
        }
        ShowProgress(0);
        std::vector<uint8_t> bytes;
        int error = 0;
        if (!ReadFileBytes(path, kEdidSize, &bytes, &error)) {
            // A file longer than an EDID is read no further.
            ShowMessageF(MsgIcon::Stop, MsgButtons::Ok,
                         error == EFBIG ? LocalText(g_EdidMsg, 5) : LocalText(g_LinkErr, 4),
                         path.c_str());
            return;
        }
        switch (CheckEdidFile(bytes.data(), bytes.size())) {
        case EdidFileCheck::BadSize:
            ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_EdidMsg, 5), path.c_str());
            return;
        case EdidFileCheck::BadContent:
            ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_EdidMsg, 6), path.c_str());
            return;
        case EdidFileCheck::Ok:
            break;
        }
        // A file of block 0 alone leaves the second half empty.
        std::copy(bytes.begin(), bytes.end(), edid);
        WriteEdidToPorts(node, edid, true, ports);
        return;
    }

    if (IsCustomizedEdidCode(code) && IsLocalEdidBuildType(node->m_NodeDescX.Prod_Type)) {
        ShowProgress(0);
        StoreOptionsInSettings();
        const EdidOpts opts =
            MakeEdidOpts(g_Setting.EdidOptions.data(), m_iSpeaker, m_iColor, m_iHdmi, m_i3D);
        EdidBuildCustomized(code - 4, opts, edid);
        ORV_TRACE("EDID:  %02X%02X", edid[127], edid[255]);
        // The last EDID built is kept beside the settings; a failure to keep it is no error.
        WriteFileReplacing(kBuiltEdidFile, edid, kEdidSize);
        WriteEdidToPorts(node, edid, false, ports);
        return;
    }

    CopyOnDevice(node, code, ports);
}

void CEDIDPage::StoreOptionsInSettings() {
    g_Setting.EdidMethod = static_cast<uint8_t>(std::clamp(m_iMethod, 0, kEdidMethodCount - 1));
    if (m_iMonitor >= 0)
        g_Setting.EdidMonitor = static_cast<uint8_t>(m_iMonitor);
    g_Setting.EdidMaxResolution =
        static_cast<uint8_t>(std::clamp(m_iMaxResolution, 0, kEdidResolutionCount - 1));
    PackAudioEntry(m_Audio, AudioEntry(m_iAudioBlock));
    g_Setting.EdidOptions[21] = SpeakerSettingByte(m_iSpeaker);
    g_Setting.EdidOptions[24] = ColorSettingByte(m_iColor);
    g_Setting.EdidOptions[25] = static_cast<uint8_t>(m_iHdmi & 1);
    g_Setting.EdidOptions[26] = static_cast<uint8_t>(m_i3D ? 1 : 0);
}

void CEDIDPage::WriteEdidToPorts(CTuningNode* node, const uint8_t edid[kEdidSize], bool fileMethod,
                                 uint16_t mask) {
    const uint8_t* packet = node->m_bAddressPacket;
    const uint8_t on[4] = {1, 0, 0, 0}, off[4] = {0, 0, 0, 0};
    TcSetOption(packet, kOptionEdidWrite, on);
    const uint8_t code = static_cast<uint8_t>(((m_bBank & 3) << 5) | kEdidInputCode);
    uint32_t failed = 0;
    int progress = 0;
    // Three tries per half, even when the device did not answer.
    const DeviceCallRule rule{.iTries = 3, .bRetryOn255 = true, .bShowBasicMode = false};
    for (int p = 0; p < kEdidPagePorts; ++p) {
        if (!((mask >> p) & 1))
            continue;
        for (int half : {0, 128}) {
            int attempt = 0;
            const int rc = DeviceCall(
                [&] {
                    const int r = TcWriteEeprom(
                        packet, code, (static_cast<uint32_t>(p) << 16) | half, edid + half, 128);
                    if (r != Err_None) {
                        if (fileMethod)
                            ORV_TRACE("Error! \r\n inport %d, iRetry= %d, TcWriteEeprom() failed",
                                      p, attempt);
                        DelayMs(100);
                    }
                    ++attempt;
                    return r;
                },
                rule);
            if (rc == Err_None) {
                if (!fileMethod)
                    DelayMs(20);
            } else {
                if (!fileMethod)
                    ORV_TRACE("Error! \r\n inport %d, TcWriteEeprom() failed", p);
                failed |= 1u << p;
            }
            progress += 5;
            ShowProgress(std::min(progress, 100));
        }
    }
    ShowProgress(100);
    TcSetOption(packet, kOptionEdidWrite, off);
    ShowCopyReport(node, mask, failed);
}

void CEDIDPage::CopyOnDevice(CTuningNode* node, uint8_t code, uint16_t mask) {
    m_bBank = 3;
    // The device copies into the ports of the mask it is sent: the ticks it offers, no other.
    g_Setting.EdidPortMask = mask;
    const uint8_t monitor =
        code == kEdidCodeFromMonitor ? static_cast<uint8_t>(std::max(m_iMonitor, 0)) : 0;
    // The node's device copies, wherever it stands in the chain: the one the node check read.
    const uint8_t* address = AddressForCall(node->m_bAddressPacket);
    const int rc = DeviceCall(
        [&] { return TcCopyAllEDID(address, code, static_cast<uint8_t>(m_bBank), mask, monitor); },
        DeviceCallRule{.iTries = 1});
    if (rc == Err_Invalid_Parameter) {
        EdidMessage(7);
        return;
    }
    if (rc == Err_Basic_Mode)
        return;
    uint8_t status[kErrorStatusSize] = {};
    // A copy the device did not take is a failure, whatever an older error status says.
    if (rc != Err_None || TcGetErrorStatus(address, status) != Err_None) {
        ShowProgress(0);
        EdidMessage(8);
        return;
    }
    ShowCopyReport(node, mask, Le32(status));
}

void CEDIDPage::ShowCopyReport(const CTuningNode* node, uint16_t mask, uint32_t failed) {
    bool error = false;
    const std::string text = EdidCopyReport(mask, failed, SourcePorts(node), &error);
    ShowMessage(text, error ? MsgIcon::Stop : MsgIcon::Information);
    ShowProgress(0);
}

bool CEDIDPage::BackupPort(CTuningNode* node, bool monitor, int port, const std::string& stem) {
    const std::string name = EdidBackupName(stem, monitor, port + 1);
    const uint8_t code =
        monitor ? static_cast<uint8_t>(((m_bBank & 3) << 5) | kEdidMonitorCode) : kEdidInputCode;
    uint8_t edid[kEdidSize] = {};
    bool ok = true;
    for (int half : {0, 128}) {
        m_iBackupProgress += 2;
        ShowProgress(std::min(m_iBackupProgress, 100));
        const int rc = DeviceCall(
            [&] {
                return TcReadEeprom(node->m_bAddressPacket, code,
                                    (static_cast<uint32_t>(port) << 16) | half, edid + half, 128);
            },
            DeviceCallRule{.iTries = 1, .bShowBasicMode = false});
        if (rc != Err_None) {
            if (monitor)
                ORV_TRACE("--> Error: TcReadEeprom() bPort=%d, iErrCode=%d\r\n", port, rc);
            else
                ORV_TRACE("--> Error: Input Port TcReadEeprom() bPort=%d, iErrCode=%d\r\n", port,
                          rc);
            ok = false;
            break;
        }
    }
    if (!ok) {
        // No file of this backup may look as if it held the port's EDID; a pipe or a device of
        // that name holds none and stays as it is.
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            std::remove(name.c_str());
        return false;
    }
    // Written whole or not at all: a file kept from an earlier backup stays as it was.
    return WriteFileReplacing(name, edid, kEdidSize);
}

void CEDIDPage::OnBnClickedBackupAllEdids() {
    if (!m_pContext || m_pContext->Busy())
        return;
    CTuningNode* node = m_pContext->PageNode();
    // Greyed, Backup All EDIDs does nothing.
    if (!node || !Offers(node).inventory)
        return;
    UpdateData(true);
    std::string path;
    if (!BrowseFile(true, 2, &path))
        return;
    const std::string stem = EdidBackupStem(path);
    if (stem.empty()) {
        EdidMessage(9);
        return;
    }
    m_iBackupProgress = 0;
    ShowProgress(0);
    if (!NodeCheck(node))
        return;
    std::vector<bool> inputFailed, monitorFailed;
    for (int i = 0; i < SourcePorts(node); ++i)
        inputFailed.push_back(!BackupPort(node, false, i, stem));
    for (int i = 0; i < SinkPorts(node); ++i)
        monitorFailed.push_back(!BackupPort(node, true, i, stem));
    ShowMessage(EdidBackupReport(stem, inputFailed, monitorFailed), MsgIcon::Information);
    ShowProgress(0);
    LinkShowIcon(false);
}

void CEDIDPage::OnBnClickedSaveBuiltInEdid() {
    if (!m_pContext || m_pContext->Busy())
        return;
    CTuningNode* node = m_pContext->PageNode();
    // Greyed, Save does nothing.
    if (!node || !Offers(node).builtIn)
        return;
    UpdateData(true);
    g_Setting.EdidMaxResolution =
        static_cast<uint8_t>(std::clamp(m_iMaxResolution, 0, kEdidResolutionCount - 1));
    // A device that went to its boot loader since the page was shown stores nothing: no "Done !"
    // for a resolution it never took.
    if (!NodeCheck(node, true))
        return;
    const uint8_t value[4] = {g_Setting.EdidMaxResolution, 0, 0, 0};
    const int rc = DeviceCall(
        [&] { return TcSetOption(node->m_bAddressPacket, kOptionBuiltInResolution, value); });
    if (rc == Err_None)
        EdidMessage(19, MsgIcon::Information);
    else if (rc != Err_Basic_Mode)
        ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
}

} // namespace orv
