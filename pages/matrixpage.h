#pragma once
// The routing page of a matrix switcher: inputs over outputs with a line for every routed pair,
// the per-port controls, and the device's presets (choose, recall, save, save as, name).
// Edits go into the edited record; with Auto Apply every single change is sent at once as one
// service setting, and Apply sends the whole AV setting.
#include "pages/routingpage.h"

namespace orv {

class CMatrixPage : public CRoutingPage {
    Q_OBJECT
public:
    CMatrixPage(QWidget* parent, IPageContext* context);
    ~CMatrixPage() override;

    void OnInitDialog() override;
    void RefreshControls(const CTuningNode* node) override;

    void InputClicked(int n) override { OnButtonIn(n); }
    void OnButtonIn(int n);
    void OnButtonOut(int m) override;
    // Routes input n to output m, or clears the output when it carries n already.
    void ConnectPort(int n, int m);

    void OnSelchangePreset();
    void OnRecall();
    void OnSave();
    void OnSaveAs();
    void OnAlias();
    void OnApply() override;
    void OnReset();
    void OnUndo();

private:
    // The controls, their states that come from the descriptor, and their handlers.
    void BuildControls();
    // The preset list's rows from the session's preset count and the aliases.
    void FillPresetList();
    // The powered-on schedule runs: the user is asked first (question row); false on Cancel.
    bool ConfirmWhileScheduleRuns(int questionRow) const;
    // An initialised schedule page's preset lists show the renamed preset too.
    void RenamePresetInSchedulePage(int preset);
    void EnablePresetActions();
};

} // namespace orv
