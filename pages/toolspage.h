#pragma once
// The "Tools" page of a detected device: calibration of the device's real-time clock against the
// PC's (automatic: start, at least four hours, end, ppm and an offer to store a compensation;
// manual: digital and analog compensation codes), the PC's and the device's current times once
// a second, and the remote-control ID. A running calibration lives in the settings record, so it
// survives the page and a restart of the program.
#include "platform/systemtime.h"
#include "session/deviceclock.h"
#include "widgets/sheetpage.h"

#include <QWidget>

class QTimer;

namespace orv {

class IPageContext;
struct CTuningNode;

class CToolsPage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    CToolsPage(QWidget* parent, IPageContext* context);
    ~CToolsPage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bPageReady; }
    // What the opening returned: 0 when the device could not be read (told).
    int InitResult() const { return m_iInitResult; }

    void OnStartCalibration();
    void OnEndCalibration();
    void OnPauseUpdate();
    void OnAutoCalibration();
    void OnManualCalibration();
    void OnSetCompensation();
    void OnGetCompensation();
    void OnSetRemoteId();
    void OnGetRemoteId();
    void OnTimer();

    bool CalibTimerRunning() const;

    // Rows of the combos (-1: no selection) and the display state.
    int m_bCalibDisplay = 0;
    int m_bPauseUpdate = 0;
    int m_iDigitalComp = 0;
    int m_iAnalogComp = kAnalogNoAdjustmentRow;
    int m_iRemoteId = 0;

private:
    void CreateControls();
    void SetTexts();
    int ReadDevice(const CTuningNode* node);
    void ReadControls();
    void WriteControls();
    void EnableGroup(const int* ids, int count, bool enable);
    void EnableAutoGroup(bool enable);
    void EnableManualGroup(bool enable);
    void SetStartEnd(bool start, bool end);
    // The line that says why the whole page is greyed: a key of g_ToolsReasonText, 0 for none.
    void ShowReason(int key);
    void StartCalibTimer();
    void StopCalibTimer();
    void ShowTime(int dateId, int timeId, const SystemTime& t);
    // Sets the device clock to the PC's next whole second; the result code.
    int SetDeviceToNextPcSecond(const uint8_t* packet);
    void EndCalibration();
    const uint8_t* Packet();

    IPageContext* m_pContext = nullptr;
    QTimer* m_pCalibTimer = nullptr;
    bool m_bControlsMade = false;
    bool m_bPageReady = false;
    int m_iInitResult = 0;
};

} // namespace orv
