#pragma once
// What the page sheet asks of a page: the page builds its content the first time its tab is
// shown (the information page at once, as the first tab), and says when that has happened.
namespace orv {

class CSheetPage {
public:
    virtual ~CSheetPage() = default;
    // Runs once, at the page's first showing.
    virtual void OnInitDialog() = 0;
    virtual bool PageReady() const = 0;
};

} // namespace orv
