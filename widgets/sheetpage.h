#pragma once
// What the page sheet asks of a page: the page builds its content the first time its tab is
// shown (the information page at once, as the first tab), says when that has happened, and is
// told when the selected device changed so it shows it again, and when the topology document
// changed.
namespace orv {

struct CTuningNode;

class CSheetPage {
public:
    virtual ~CSheetPage() = default;
    // Runs once, at the page's first showing.
    virtual void OnInitDialog() = 0;
    virtual bool PageReady() const = 0;
    // The selected device (or, in a hand-built topology, the selected node) changed or must be
    // shown again. Called only on pages that are ready.
    virtual void OnDeviceChanged(const CTuningNode* /*node*/) {}
    // The topology document changed (told once the change is over, on the UI thread): what the
    // page shows of it (the node's alias, its group, the names on its ports) is shown again as
    // it is now. Called only on pages that are ready.
    virtual void OnDocumentChanged() {}
};

} // namespace orv
