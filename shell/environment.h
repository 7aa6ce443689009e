#pragma once
// The "Communication Port" dialog: serial port and baud rate, or TCP/IP addresses and the
// device's service port. Edits the link fields of g_Setting in memory.
#include "link/texttable.h"
#include "widgets/okcanceldialog.h"

#include <cstdint>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace orv {

class CIpAddressEdit;

// Rows 2..16 of the dialog's texts (14..16: the stored port when the scan did not list it).
extern const KeyedText g_EnvironmentText[];

inline constexpr int kEnvironmentPortSlots = 12;

class CEnvironment : public COkCancelDialog {
    Q_OBJECT
public:
    // comPorts and comPortCount: the main frame's COM-port list (12 numbers) and its count,
    // refilled by the port scan when the dialog opens. The port list shows them and, where the
    // scan did not find it, the stored port, marked with why (not present, in use, no access):
    // Apply stores only a port the user picks.
    CEnvironment(uint8_t comPorts[kEnvironmentPortSlots], int* comPortCount,
                 QWidget* parent = nullptr);
    ~CEnvironment() override;

    void OnSelectComPort();
    void OnSelectTcpIp();
    void OnOK();
    // Apply (OnOK).
    void accept() override;
    // Cancel: the link type goes back to what it was when the dialog opened.
    void reject() override;

    int m_iComIndex = 0; // the row of the port list, -1 none
    int m_dwServicePort = 0;
    uint32_t m_dwDeviceIp = 0;
    uint32_t m_dwClientIp = 0;
    uint32_t m_dwSubnetMask = 0;
    int m_bLinkChanged = 0;
    int m_iOptionBit0 = 0;
    int m_iBaudIndex = 0;

private:
    void BuildControls();
    void InitContents() override;
    void UpdateData(bool fromControls);

    uint8_t* m_pComPorts;
    int* m_pComPortCount;
    // The port number of each row of the port list.
    std::vector<uint8_t> m_rowPorts;
    uint8_t m_bLinkTypeAtOpen = 0;
    QRadioButton* m_pComRadio = nullptr;
    QRadioButton* m_pTcpRadio = nullptr;
    QComboBox* m_pComCombo = nullptr;
    QComboBox* m_pBaudCombo = nullptr;
    QLineEdit* m_pServicePort = nullptr;
    CIpAddressEdit* m_pClientIp = nullptr;
    CIpAddressEdit* m_pSubnetMask = nullptr;
    CIpAddressEdit* m_pDeviceIp = nullptr;
};

} // namespace orv
