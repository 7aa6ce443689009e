// The register debug page's device actions: Read All, Read, Write, the debug messages and the
// InfoFrames.
#include "maintenance/debugpage.h"

#include "link/common.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "maintenance/core/infoframe.h"
#include "maintenance/debugpagelayout.h"
#include "platform/prompts.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/pagecontext.h"

#include <QTableWidget>

namespace orv {

namespace {

// The command layer's periodic port-mode check stays off while a burst of register commands
// runs, and comes back however the burst ends.
class ModeCheckPause {
public:
    // The destructor sets the flag to 1 whatever it was before, so a pause must not be placed
    // inside another one.
    ModeCheckPause() { g_bModeCheckEnable = 0; }
    ~ModeCheckPause() { g_bModeCheckEnable = 1; }
};

// Holds the flag at 1 for its scope and clears it on every return. It keeps a reference, so the
// flag must outlive it.
class BusyMark {
public:
    explicit BusyMark(int& flag) : m_flag(flag) { m_flag = 1; }
    ~BusyMark() { m_flag = 0; }

private:
    int& m_flag;
};

void TraceLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        ORV_TRACE("%s", line.c_str());
}

} // namespace

// Reads the registers one by one and shows each before the next read overwrites m_bRegBuf. A call
// that arrives while another is still running ends at the m_bReadAllBusy test. A failed register
// does not stop the rest.
void CDebugPage::OnBnClickedButtonReadAll() {
    if (m_pContext && m_pContext->Busy())
        return;
    UpdateData(true);
    ORV_TRACE("OnBnClickedButtonReadAll()\r\n");
    if (m_bReadAllBusy || m_iChipIndex < 1 || m_iChipIndex > 8)
        return;
    const uint8_t* packet = Packet();
    if (!packet)
        return;
    BusyMark busy(m_bReadAllBusy);
    if (!DeviceReady())
        return;
    // Done only once the device has answered, so a failed readiness test leaves the earlier values
    // on show.
    for (int row = 0; row < m_pRegList->rowCount(); ++row)
        SetCell(row, kColValue, " ");
    UpdateData(true);
    const uint8_t flags = Flags(false);
    ModeCheckPause pause;
    for (int i = 0; i < RegisterCountOfType(); ++i) {
        const RegisterItem& r = m_pRegTable[i];
        if (ReadRegister(packet, flags, r.address, r.bytes) != Err_None)
            continue; // a register that cannot be read stays blank
        for (int j = 0; j < r.bytes; ++j)
            ORV_TRACE(" > Address:%X, Byte:%X = %X\r\n)", r.address, j, m_bRegBuf[j]);
        ShowRegisterBytes(i);
    }
}

// The packet and byte are filled in before the readiness test, so they can be set even when -1
// comes back; callers must test the index first. UpdateData(true) at the end loads the choices
// that the caller's Flags needs.
int CDebugPage::EditedRegister(const uint8_t** packet, int* byte, bool value) {
    if (m_pContext && m_pContext->Busy())
        return -1;
    *packet = Packet();
    if (!*packet)
        return -1;
    if (value)
        m_iValue = EditValue(IDC_DBG_VALUE);
    m_iAddress = EditValue(IDC_DBG_ADDRESS);
    *byte = EditValue(IDC_DBG_BYTE);
    if (!DeviceReady())
        return -1;
    UpdateData(true);
    return FindRegister(m_pRegTable, RegisterCountOfType(), m_iAddress);
}

// The flags come from the caller because register and InfoFrame reads need different ones. The
// chip number is sent from 0: page index 8 becomes 7.
int CDebugPage::ReadRegister(const uint8_t* packet, uint8_t flags, uint8_t address, uint8_t bytes) {
    const uint8_t chip = static_cast<uint8_t>(m_iChipIndex - 1);
    return DeviceCall(
        [&] { return TcReadRegister(packet, flags, chip, address, bytes, m_bRegBuf); },
        DeviceCallRule{.iTries = 1, .bShowBasicMode = false});
}

void CDebugPage::OnBnClickedButtonRead() {
    const uint8_t* packet = nullptr;
    int byte = 0;
    const int i = EditedRegister(&packet, &byte, false);
    if (i < 0)
        return;
    const RegisterItem& r = m_pRegTable[i];
    const int rc = ReadRegister(packet, Flags(false), r.address, r.bytes);
    if (rc != Err_None) {
        ShowMessage("Error !\r\nFailed to read register.", MsgIcon::Stop);
        return;
    }
    // A byte number past the register shows what the buffer holds there.
    m_iValue = m_bRegBuf[byte];
    SetEdit(IDC_DBG_VALUE, m_iValue);
    ShowRegisterBytes(i);
}

// The device takes a register as a whole, so the other bytes are fetched first and sent back with
// the new one. With 10 20 30 40 in the register, byte 2 and value FF, it sends 10 20 FF 40; for a
// write-only register it sends 00 00 FF 00.
void CDebugPage::OnBnClickedButtonWrite() {
    const uint8_t* packet = nullptr;
    int byte = 0;
    const int i = EditedRegister(&packet, &byte, true);
    if (i < 0)
        return;
    const RegisterItem& r = m_pRegTable[i];
    const uint8_t chip = static_cast<uint8_t>(m_iChipIndex - 1);
    const uint8_t flags = Flags(false);
    const DeviceCallRule once{.iTries = 1, .bShowBasicMode = false};
    if (r.access == kAccessWrite) {
        // A write-only register cannot be read back: its other bytes are written as 0.
        std::fill(m_bRegBuf, m_bRegBuf + r.bytes, 0);
    } else if (ReadRegister(packet, flags, r.address, r.bytes) != Err_None) {
        ShowMessage("Error !\r\nFailed to write register.", MsgIcon::Stop);
        return;
    }
    // Must come after the read or the fill, either of which would overwrite the new byte.
    m_bRegBuf[byte] = static_cast<uint8_t>(m_iValue);
    if (DeviceCall(
            [&] { return TcWriteRegister(packet, flags, chip, r.address, r.bytes, m_bRegBuf); },
            once) != Err_None) {
        ShowMessage("Error !\r\nFailed to write register.", MsgIcon::Stop);
        return;
    }
    // Shows the bytes that were sent; the register is not read again.
    SetEdit(IDC_DBG_VALUE, m_bRegBuf[byte]);
    ShowRegisterBytes(i);
}

void CDebugPage::OnBnClickedDebugMessageOn() {
    if (m_pContext && m_pContext->Busy())
        return;
    const uint8_t* packet = Packet();
    if (!packet)
        return;
    UpdateData(true);
    // The click has already switched the box, so this is the new state: 1 0 0 0 when checked, four
    // zeros when not.
    const uint8_t value[4] = {static_cast<uint8_t>(m_bDebugMessage), 0, 0, 0};
    const int rc = DeviceCall([&] { return TcSetOption(packet, 0, value); },
                              DeviceCallRule{.bShowBasicMode = false});
    if (rc == Err_Basic_Mode)
        ShowMessage(
            "Error !\r\nThe target device is set as Basic mode.\n\rUser only can manage it by "
            "Front-Panel or Remote-Control.\n\rOr, switch back to Advanced mode.",
            MsgIcon::Stop);
    else if (rc != Err_None)
        ShowMessage("Error !\r\nFailed to communicate with device.", MsgIcon::Stop);
}

// Passes chip types 2 and 6 with direction 1, the "Input" entry. A refusal goes to the trace only,
// with the prefix in front. It also loads the members, so it has to run before Flags.
bool CDebugPage::InfoFrameChipChosen(const char* prefix) {
    UpdateData(true);
    if ((m_iChipType == 2 || m_iChipType == 6) && m_iDirection == 1)
        return true;
    if (m_iChipType == 6)
        ORV_TRACE("%sError: Chip is not EP9442 HDMI or is not Input\r\n", prefix);
    else
        ORV_TRACE("%sError: Chip is not EP9432 HDMI or is not Input\r\n", prefix);
    return false;
}

// Takes two commands in a fixed order: writing the packet type selects what the register delivers,
// and the read at the same address then fetches it. If either fails, nothing is decoded, so old
// bytes in m_bRegBuf are not taken for a frame.
void CDebugPage::OnBnClickedAviInfoFrame() {
    if (m_pContext && m_pContext->Busy())
        return;
    const uint8_t* packet = Packet();
    if (!packet || !InfoFrameChipChosen(""))
        return;
    const uint8_t flags = Flags(true);
    const uint8_t chip = static_cast<uint8_t>(m_iChipIndex - 1);
    // Relies on the row order of the register tables: a row inserted before this one would send
    // the command to another register.
    const RegisterItem& r = m_pRegTable[2]; // Select_Packet_1
    const DeviceCallRule once{.iTries = 1, .bShowBasicMode = false};
    ModeCheckPause pause;
    const uint8_t type = kAviInfoFrameType;
    if (DeviceCall([&] { return TcWriteRegister(packet, flags, chip, r.address, 1, &type); },
                   once) != Err_None) {
        ORV_TRACE("Error: Failed to write AVI InforFrame Type (0x82)\r\n");
        return;
    }
    if (ReadRegister(packet, flags, r.address, kAviRegisterBytes) != Err_None)
        return;
    TraceLines(AviInfoFrameTrace(r.address, m_bRegBuf));
}

// Unlike the AVI action it needs no selecting write, as the audio frame has a register of its own,
// row 1 of the table.
void CDebugPage::OnBnClickedAdoInfoFrame() {
    if (m_pContext && m_pContext->Busy())
        return;
    const uint8_t* packet = Packet();
    if (!packet || !InfoFrameChipChosen("\r\n=======================================\r\n"))
        return;
    const uint8_t flags = Flags(true);
    const RegisterItem& r = m_pRegTable[1]; // ADO_InfoFrame
    ModeCheckPause pause;
    if (ReadRegister(packet, flags, r.address, kAdoRegisterBytes) != Err_None)
        return;
    TraceLines(AdoInfoFrameTrace(r.address, m_bRegBuf));
}

} // namespace orv
