#pragma once
// The device-type dialog: which kind of device to put on the selected empty node (or to start a
// new topology with), or, in group mode, which of the 50 groups a device joins. It offers only
// what fits and returns the choice to whoever asked (Ask).
#include "link/texttable.h"
#include "widgets/okcanceldialog.h"

#include <optional>

class QComboBox;
class QLabel;

namespace orv {

class CGroupChains;
struct CTuningNode;

// Caption and label, kind mode (rows 1, 2) and group mode (rows 3, 4).
extern const KeyedText g_DeviceTypeText[];

inline constexpr int kDeviceTypeLabelId = 1384;
inline constexpr int kDeviceTypeComboId = 1605;

class CDeviceType : public COkCancelDialog {
    Q_OBJECT
public:
    // groups: group mode, the 50 groups of these chains are listed; null: the kinds that fit
    // node (null: the root kinds of a new topology).
    CDeviceType(const CGroupChains* groups, const CTuningNode* node, QWidget* parent = nullptr);
    ~CDeviceType() override;

    // Runs the dialog modally: the choice on OK (Choice), nothing on Cancel.
    static std::optional<int> Ask(const CGroupChains* groups, const CTuningNode* node,
                                  QWidget* parent);

    // The combo box's row, exchanged at OK; 0 at the start.
    int m_iSelectedRow = 0;
    // What OK chose: the group row, or the kind on the chosen row (kKindDisplay for a display).
    int Choice() const;

    void accept() override;

private:
    void BuildControls();
    void InitContents() override;
    void OnOK();

    const CGroupChains* m_pGroups;
    const CTuningNode* m_pNode;
    QLabel* m_pLabel = nullptr;
    QComboBox* m_pCombo = nullptr;
};

} // namespace orv
