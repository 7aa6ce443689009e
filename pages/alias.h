#pragma once
// The Preset Alias dialog: edits the name of the preset chosen on the matrix page and stores it
// in the preset-alias records, which every preset list shows. No device traffic.
#include "widgets/okcanceldialog.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace orv {

class CColorButton;

inline constexpr int kPresetAliasMaxChars = 20;

class CAlias : public COkCancelDialog {
    Q_OBJECT
public:
    // page: the calling page (the dialog's parent); preset: its chosen preset, 0-based. Builds
    // the dialog and fills it at once.
    CAlias(QWidget* page, int preset);
    ~CAlias() override;

    // Save (button 1).
    void OnOK();
    // Cancel (button 2, Escape).
    void OnCancel();
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // The alias in edit 1029.
    QString m_strAlias;
    // The replaced OK (slot 0) and Cancel (slot 1) buttons.
    CColorButton* m_pButton[2] = {};

private:
    void InitContents() override;

    int m_iPreset;
    QLineEdit* m_pEdit = nullptr;
    QLabel* m_pNumber = nullptr;
    QLabel* m_pPresetLabel = nullptr;
    QLabel* m_pAliasLabel = nullptr;
};

} // namespace orv
