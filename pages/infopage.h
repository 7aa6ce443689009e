#pragma once
// The first page of every device sheet: product type and port counts, product code, hardware and
// firmware version and 15 feature lights, all read from the node's descriptor (no device
// traffic), and, for a device in its boot loader, a line that says so.
#include "link/texttable.h"
#include "pages/lighticon.h"
#include "widgets/sheetpage.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>

class QLabel;
class QGroupBox;

namespace orv {

struct CTuningNode;

inline constexpr int kFeatureLightCount = 15;

// Rows 1..20: the labels and the group box title.
extern const KeyedText g_InfoText[];

class CInfoPage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    explicit CInfoPage(QWidget* parent = nullptr);
    ~CInfoPage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bPageReady != 0; }

    // Shows what node's descriptor says; 0 for a null node, else 1.
    int ShowDeviceInfo(const CTuningNode* node);
    void OnDeviceChanged(const CTuningNode* node) override { ShowDeviceInfo(node); }

    // The state shown by the light with the icon id (1532..1550), -1 for an unknown id.
    int LightState(int iconId) const;

    uint8_t m_bPageReady = 0;

private:
    void SetLabelTexts();
    void SetLight(int iconId, int index);
    void EnableAll(bool enable);
    // The line under the groups that says the device runs its boot loader, and what to do.
    void ShowBootLoaderLine(bool shown);

    QIcon m_hIconNo;
    QIcon m_hIconYes;
    QIcon m_hIconUndetermined;
};

} // namespace orv
