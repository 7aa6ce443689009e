#pragma once
// The user-icon dialog: one of the 12 user-icon slots (20..31) of the alias dialog shows either
// an imported icon file, whose path is stored in the user-icon path file at once, or its built-in
// icon. The caller sets the slot and the source first and reads the source after OK.
#include "link/texttable.h"
#include "widgets/okcanceldialog.h"

#include <QIcon>

#include <cstdint>
#include <string>

class QLabel;
class QRadioButton;

namespace orv {

class CColorButton;

// The slot being edited (20..31) and whether it shows its imported file (1) or its built-in
// icon (0).
extern uint8_t g_bUserIconSlot;
extern uint8_t g_bUserIconFromFile;

extern const KeyedText g_UserIconText[];

inline constexpr int kUserIconGroupId = 1328;
inline constexpr int kUserIconFileRadioId = 1221;
inline constexpr int kUserIconResetRadioId = 1321;
inline constexpr int kUserIconImportId = 1681;
inline constexpr int kUserIconPathId = 1325;
inline constexpr int kUserIconImportedPreviewId = 1695;
inline constexpr int kUserIconBuiltInPreviewId = 1696;

class CUserIcon : public COkCancelDialog {
    Q_OBJECT
public:
    // folder: the working folder, where the user-icon path file lives. owner: the alias dialog,
    // beside which this one is placed (may be null).
    explicit CUserIcon(const std::string& folder, QWidget* owner = nullptr);
    ~CUserIcon() override;

    // The Import button: choose an icon file, load it at 32 x 32 and store its path for the slot.
    void OnImport();

    QIcon m_hImportedIcon;
    QIcon m_hResourceIcon;
    CColorButton* m_pPreviewButton[2] = {nullptr, nullptr};

private:
    void BuildControls();
    void InitContents() override;
    void SelectSource(uint8_t fromFile);
    int Scale(int v) const;

    std::string m_strFolder;
    QRadioButton* m_pFileRadio = nullptr;
    QRadioButton* m_pResetRadio = nullptr;
    QLabel* m_pPath = nullptr;
    int m_iDpiScale = 1000;
};

} // namespace orv
