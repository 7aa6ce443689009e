#pragma once
// The "Debug" page that a sheet gets when the program was started with "/DBG": lists the
// registers of a chosen video chip, reads them all or one, writes one byte of a register
// (read-modify-write), switches the device's debug messages and decodes the AVI and audio
// InfoFrames a receiver chip captured into the debug trace.
#include "maintenance/core/registertables.h"
#include "widgets/sheetpage.h"

#include <QWidget>

#include <cstdint>

class QTableWidget;

namespace orv {

class IPageContext;
struct CTuningNode;

class CDebugPage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    CDebugPage(QWidget* parent, IPageContext* context);
    ~CDebugPage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bPageReady; }
    void OnDeviceChanged(const CTuningNode* node) override { RefreshUI(node); }
    // Enables the page unless the selected device runs its boot loader.
    void RefreshUI(const CTuningNode* node);
    // Enables every control but those without an action, or greys them all and says why.
    void EnablePage(bool enable);

    void OnBnClickedButtonReadAll();
    void OnItemchangedRegisterList();
    void OnBnClickedButtonRead();
    void OnBnClickedButtonWrite();
    void OnBnClickedChipIndex(int index);
    void OnCbnSelchangeChipType();
    void OnBnClickedDebugMessageOn();
    void OnBnClickedAviInfoFrame();
    void OnBnClickedAdoInfoFrame();

    QTableWidget* m_pRegList = nullptr;
    int m_iChipIndex = 1;
    int m_iAddress = 0;
    int m_iValue = 0;
    uint8_t m_bRegBuf[256] = {};
    int m_bReadAllBusy = 0;
    const RegisterItem* m_pRegTable = nullptr;
    int m_iChipType = 2;
    int m_bDebugMessage = 0;
    int m_iDirection = 0;
    int m_iReceiver = 0;
    int m_iTransmitter = 0;
    int m_iRowStart[kMaxRegisterCount] = {};

private:
    void UpdateData(bool save);
    void FillRegisterList();
    void FillReceiverCombo();
    void SetCell(int row, int column, const QString& text);
    void ShowRegisterBytes(int index);
    int EditValue(int id) const;
    void SetEdit(int id, int value);
    int RegisterCountOfType() const { return RegisterCount(m_iChipType); }
    uint8_t Flags(bool forInfoFrame) const;
    // Up to two readiness tests of the device on the link, with their messages.
    bool DeviceReady();
    const uint8_t* Packet() const;
    bool InfoFrameChipChosen(const char* prefix);
    // Read's and Write's start: not busy, a node, the address and byte (and with value the
    // value) from their edits, a ready device. The register's index, or -1 when one fails or no
    // register has the address.
    int EditedRegister(const uint8_t** packet, int* byte, bool value);
    // One read of bytes at address of the chosen chip into m_bRegBuf, one try.
    int ReadRegister(const uint8_t* packet, uint8_t flags, uint8_t address, uint8_t bytes);

    IPageContext* m_pContext;
    bool m_bPageReady = false;
    bool m_bFilling = false;
};

} // namespace orv
