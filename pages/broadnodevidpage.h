#pragma once
// The video-tuning page of a broadcast-chain node: EQ, gain and red, green and blue skew, each
// up or down one step per click, repeated every 100 ms while a button is held (after about a
// second). The device keeps the values: the page stores none and reads nothing.
#include "pages/core/broadvidrules.h"
#include "topology/core/broadnode.h"
#include "widgets/sheetpage.h"

#include <QWidget>

#include <cstdint>

class QTimer;

namespace orv {

class CColorButton;
class IPageContext;
struct CTuningNode;

enum BroadNodeVidControl : int {
    IDC_BV_EQ_LABEL = 1366,
    IDC_BV_SKEW_LABEL = 1382,
    IDC_BV_GAIN_LABEL = 1383,
    IDC_BV_GROUP_BOX = 1385,
    IDC_BV_REASON = 1386, // why the page is greyed, when it is
    IDC_BV_EQ_MARKER = 2022,
    IDC_BV_GAIN_MARKER = 2023,
    IDC_BV_SKEW_MARKER = 2024, // + colour
};

class CBroadNodeVidPage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    CBroadNodeVidPage(QWidget* parent, IPageContext* context);
    ~CBroadNodeVidPage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bInitialized != 0; }
    // The controls sit at fixed places: the sheet makes room for all of them.
    QSize sizeHint() const override { return minimumSize(); }
    void OnDeviceChanged(const CTuningNode* node) override;

    void RefreshUI(CTuningNode* node);
    // 1 when a step was sent.
    int SendTuneStep(int nFunc, int bColor, int bUpDown);
    int UpdateHoldCounter(int nFunc, int bColor, int k) {
        return m_Repeat.UpdateHoldCounter(nFunc, bColor, k);
    }
    // The auto-repeat tick (the page's 100 ms timer calls it).
    void OnTimer();
    void SyncServicePS(int direction, CTuningNode* node);
    void ComposePS(int direction, uint8_t* buffer);

    // Before the first showing: no timer of its own; whoever called this drives OnTimer.
    void UseExternalTick() { m_bExternalTick = true; }
    bool RepeatTimerRunning() const;
    // The marker id of a cell (EQ and gain in the green column only).
    static int MarkerId(int nFunc, int bColor);

    BROADNODE_SETTING m_TmpSetting;
    BROADNODE_SETTING m_PrevSetting;
    int m_bInitialized = 0;
    int m_bSending = 0;
    int m_bRepeatStopped = 1;
    CTuneRepeat m_Repeat;

private:
    void CreateButtons();
    CTuningNode* Selected() const;
    bool Busy() const;

    IPageContext* m_pContext;
    QTimer* m_pRepeatTimer = nullptr;
    bool m_bExternalTick = false;
    bool m_bButtonsCreated = false;
};

} // namespace orv
