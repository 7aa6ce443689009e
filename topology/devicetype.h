#pragma once
// The device-type dialog: which kind of device to put on the selected empty node (or to start a
// new topology with), or, in group mode, which of the 50 groups a device joins. It offers only
// what fits and leaves the choice in the tree view's m_bSelectedKind.
#include "link/texttable.h"

#include <QDialog>

class QComboBox;
class QLabel;

namespace orv {

class CLeftView;

// Caption and label, kind mode (rows 1, 2) and group mode (rows 3, 4).
extern const KeyedText g_DeviceTypeText[];

inline constexpr int kDeviceTypeLabelId = 1384;
inline constexpr int kDeviceTypeComboId = 1605;

class CDeviceType : public QDialog {
    Q_OBJECT
public:
    // view: whose m_bGroupMode, m_pThisPictureNode and groups say what is listed, and which
    // receives the choice.
    explicit CDeviceType(CLeftView* view, QWidget* parent = nullptr);
    ~CDeviceType() override;

    // The combo box's row, exchanged at OK; 0 at the start.
    int m_iSelectedRow = 0;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    void OnOK();

    CLeftView* m_pView;
    QLabel* m_pLabel = nullptr;
    QComboBox* m_pCombo = nullptr;
    bool m_bInitDone = false;
};

} // namespace orv
