#pragma once
// The Save As dialog of the routing and schedule pages: the user picks the preset (or the
// schedule) into which the current settings go. Which list it shows is the session's
// m_bSaveAsKind (0 presets, 1 schedules), set by the caller just before it runs the dialog; on
// OK the chosen row goes into the caller's save-as target. No device traffic.
#include "widgets/okcanceldialog.h"

#include <string>

class QComboBox;
class QLabel;

namespace orv {

class IPageContext;

// A preset's row in the preset lists: "Preset %d-%s" with its alias when it has one, else
// "Preset %d". Presets from the hundredth on have no alias record and show their number.
std::string PresetRowText(int preset);
// The short form the schedule page's preset lists use: "%d-%s" or "%d".
std::string PresetNumberText(int preset);

class CSaveAs : public COkCancelDialog {
    Q_OBJECT
public:
    // page: the calling page (the dialog's parent); context: the page's context; target: the
    // page's m_iSaveAsTarget, written on OK. Builds the dialog and fills the list at once.
    CSaveAs(QWidget* page, IPageContext* context, int* target);
    ~CSaveAs() override;

    // Save (button 1).
    void OnOK();
    // Cancel (button 2, Escape).
    void OnCancel();
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // The row chosen in combo 1601.
    int m_iChoice = 0;

private:
    void InitContents() override;

    IPageContext* m_pContext;
    int* m_pTarget;
    QComboBox* m_pList = nullptr;
    QLabel* m_pLabel = nullptr;
};

} // namespace orv
