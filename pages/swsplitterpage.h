#pragma once
// The routing page of a digital switcher/splitter: one current input goes to every output, or
// in the 2-Bus method to every output of the chosen bus. The per-port controls, their sends,
// Apply, Get and Auto Apply are the matrix page's; there are no presets.
#include "pages/routingpage.h"

namespace orv {

class CSwSplitterPage : public CRoutingPage {
    Q_OBJECT
public:
    CSwSplitterPage(QWidget* parent, IPageContext* context);
    ~CSwSplitterPage() override;

    void OnInitDialog() override;
    void RefreshControls(const CTuningNode* node) override;

    void InputClicked(int n) override { ButtonInProcess(n); }
    // Makes input n the current input (of the chosen bus in 2-Bus) and, with Auto Apply,
    // sends it (one try).
    void ButtonInProcess(int n);
    // Chooses the bus in 2-Bus; no device traffic.
    void OnButtonOut(int m) override;
    void ConnectPort(int n, int m);
    void OnApply() override;

    RoutingMethod Method() const;
    // k, the outputs on bus B (bounded to the outputs).
    int BusB() const;

protected:
    RoutingView View() const override;
    QLine LineEnds(int input, int output) const override;
    void SendPE(int i) override;

private:
    // The controls, their states that come from the descriptor, and their handlers.
    void BuildControls();
    void ButtonInProcess(int n, bool send);
    void ShowBuses();
};

} // namespace orv
