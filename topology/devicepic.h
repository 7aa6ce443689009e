#pragma once
// The alias and icon dialog of a port, a device or a group: a name of up to 18 characters and
// one of 32 icons (20 built-in, 12 user icons whose pictures the user may replace by icon files).
// It edits one record of the port names, chosen by g_bAliasPort; in a hand-built topology that
// is a scratch record through which the tree and the chain pages pass a device's or group's icon
// and alias, so the stored port names stay as they are.
#include "link/texttable.h"
#include "settings/core/aliasfile.h"
#include "widgets/okcanceldialog.h"

#include <QIcon>

#include <cstdint>

class QLabel;
class QLineEdit;

namespace orv {

class CColorButton;

// Bit 7 the side (0 source or input, 1 display or output), bits 0..3 the port; a group 0x80.
extern uint8_t g_bAliasPort;
extern const KeyedText g_DevicePicText[];

inline constexpr int kDevicePicAliasId = 1029;
inline constexpr int kDevicePicIconId = 1317;
inline constexpr int kDevicePicPortBoxId = 1327;
inline constexpr int kDevicePicBuiltInLabelId = 1331;
inline constexpr int kDevicePicUserLabelId = 1694;
inline constexpr int kDevicePicFirstButtonId = 1641;
inline constexpr int kDevicePicIcons = 32;
inline constexpr int kDevicePicFirstUserIcon = 20;
inline constexpr int kDevicePicAliasMax = 18;

// The record the dialog edits for g_bAliasPort: in a hand-built topology (manual) the scratch
// record, otherwise port record side x 16 + port of g_PortAlias.
PORT_ALIAS& AliasExchangeRecord(bool manual);

// The 32 device icons the tree view shows (0..19 built in, 20..31 the user's), which the alias
// dialog edits and the pages show; null while there is no tree view. The tree view publishes
// its icons for its lifetime.
QIcon* TreeDeviceIcons();
void PublishTreeDeviceIcons(QIcon* icons);

class CDevicePic : public COkCancelDialog {
    Q_OBJECT
public:
    // Edits the record of g_bAliasPort (manual: the topology is hand-built); the icons are the
    // tree view's (built-in ones when there is no tree view). firstIcon, when given, is the
    // picture of button 0 (the type of what is named) in place of device icon 0.
    CDevicePic(QWidget* parent, bool manual, const QIcon& firstIcon = QIcon());
    ~CDevicePic() override;

    // For a page: sets g_bAliasPort to aliasPort and runs the dialog modally. True on Apply;
    // AliasExchangeRecord(manual) then holds the chosen icon and alias.
    static bool EditAlias(QWidget* parent, uint8_t aliasPort, bool manual);

    // A click on icon button i (0..31).
    void SelectIcon(int i);
    // A double-click on user icon button i (20..31): the user-icon dialog for that slot.
    void EditUserIcon(int i);
    void accept() override;
    void reject() override;

    uint8_t m_bSelectedIcon = 0;
    CColorButton* m_pIconButton[kDevicePicIcons] = {};
    QIcon m_hUserIconCopy[kDevicePicIcons - kDevicePicFirstUserIcon];
    QIcon* m_phDeviceIcon = nullptr;

private:
    void BuildControls();
    void InitContents() override;
    int Scale(int v) const;
    QIcon IconOf(int i) const;

    QIcon m_ownIcons[kDevicePicIcons]; // used when there is no tree view
    QIcon m_firstIcon;
    QLineEdit* m_pAlias = nullptr;
    QLabel* m_pIcon = nullptr;
    bool m_bManual = false;
    int m_iDpiScale = 1000;
};

} // namespace orv
