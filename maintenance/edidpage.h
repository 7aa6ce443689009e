#pragma once
// The "EDID" page of a device with EDID memory: writes the EDIDs its input ports present (a copy
// the device makes itself, an EDID binary file, or a customized EDID that the console builds for
// matrices and switcher/splitters), backs up every input and monitor EDID to files, keeps the
// customized EDID's options in the settings and stores the built-in EDID's maximum resolution
// in the device.
#include "maintenance/core/edidpagerules.h"
#include "widgets/sheetpage.h"

#include <QWidget>

#include <cstdint>
#include <string>

namespace orv {

class CColorButton;
class IPageContext;
struct CTuningNode;

class CEDIDPage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    CEDIDPage(QWidget* parent, IPageContext* context);
    ~CEDIDPage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bPageReady; }
    void OnDeviceChanged(const CTuningNode* node) override;

    // Enables the controls for a node.
    void RefreshUI(const CTuningNode* node);

    // User actions.
    void OnBnClickedMakeEdid();
    void OnBnClickedBackupAllEdids();
    void OnBnClickedSaveBuiltInEdid();
    void OnCbnSelchangeMethod();
    void OnBnClickedAllInputPorts();
    void OnBnClickedInputPort();
    void OnBnClickedDefaultEdidOptions();
    void OnBnClickedDviEdid();
    void OnBnClickedHdmiEdid();
    void OnCbnSelchangeMonitor();
    void OnCbnSelchangeMaxChannels();
    void OnCbnSelchangeAudioFormat();
    void OnCbnSelchangeAudioBlock();

    // The page's members, exchanged with the controls by UpdateData.
    int m_iPortCheck[kEdidPagePorts] = {};
    int m_iMethod = 0;
    int m_iMaxResolution = 0;
    int m_iMonitor = 0;
    // The bank bits of the EDID EEPROM codes: 0 (the bank the input ports are read from) until
    // a device-side copy sets 3.
    int m_bBank = 0;
    EdidAudioEntry m_Audio; // format, channels, sample sizes and rates of the entry shown
    int m_iSpeaker[kSpeakerCount] = {};
    int m_iColor[kColorCount] = {};
    int m_iHdmi = 0;
    int m_i3D = 0;
    int m_iAudioBlock = 0;
    int m_iPrevAudioBlock = 0;

private:
    // true: controls -> members; false: members -> controls.
    void UpdateData(bool save);
    void UpdateAllPortsCheck();
    void AutoSelectSpeakers();
    void FillAudioBlockCombo();
    void LoadAudioEntry(int k);
    void EnableAudioSubControls(bool enable);
    bool BrowseFile(bool save, int kind, std::string* path);
    void CreateColorButton(int id, int slot, int row, const QFont& font);
    uint8_t* AudioEntry(int k);
    int SourcePorts(const CTuningNode* node) const;
    // The ticks as a port mask (bit p: input port p + 1).
    uint16_t TickedPorts() const;
    // What the page offers the node for the method and DVI or HDMI chosen.
    EdidOffers Offers(const CTuningNode* node) const;
    int SinkPorts(const CTuningNode* node) const;
    // The line under a group (id) that says why it is greyed: a row of g_EdidReasonText, 0 none.
    void ShowReason(int id, int row);

    // Device traffic (edidpagedevice.cpp).
    // The node check before an action of the inventory EDID, or of the built-in EDID (builtIn);
    // it keeps the node's mode as the device tells it and shows the page for it. False when the
    // action stops (what stops it is shown), also when the device turns out to run its boot
    // loader.
    bool NodeCheck(CTuningNode* node, bool builtIn = false);
    void StoreOptionsInSettings();
    // Writes the EDID to the ports of mask, each half with its tries, and reports.
    void WriteEdidToPorts(CTuningNode* node, const uint8_t edid[kEdidSize], bool fileMethod,
                          uint16_t mask);
    void CopyOnDevice(CTuningNode* node, uint8_t code, uint16_t mask);
    void ShowCopyReport(const CTuningNode* node, uint16_t mask, uint32_t failed);
    bool BackupPort(CTuningNode* node, bool monitor, int port, const std::string& stem);
    // The status bar's progress bar at pos, through the page context.
    void ShowProgress(int pos);

    IPageContext* m_pContext;
    CColorButton* m_pColorButton[4] = {};
    int m_iBackupProgress = 0;
    bool m_bPageReady = false;
};

} // namespace orv
