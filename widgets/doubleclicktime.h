#pragma once
// The double-click time of pages that tell a click from a double-click on their port buttons:
// 280 ms for this program while such a page exists (never the desktop's setting), and back to
// the value found when the page goes, only when the page changed it and nobody changed it since.
namespace orv {

inline constexpr int kPageDoubleClickMs = 280;

class CDoubleClickTime {
public:
    CDoubleClickTime() = default;
    ~CDoubleClickTime() { Restore(); }
    CDoubleClickTime(const CDoubleClickTime&) = delete;
    CDoubleClickTime& operator=(const CDoubleClickTime&) = delete;

    // Remembers the application's interval and sets ms (once; later calls do nothing).
    void Set(int ms = kPageDoubleClickMs);
    // Puts the remembered value back when Set changed it and the value is still Set's.
    void Restore();
    // The value found by Set (-1 before).
    int Found() const { return m_iOldDoubleClickTime; }

private:
    int m_iOldDoubleClickTime = -1;
    int m_iSetTo = -1;
    bool m_bChanged = false;
};

} // namespace orv
