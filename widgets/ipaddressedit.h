#pragma once
// A small IPv4 address editor: four octet fields 0..255. Values are 32-bit numbers with the
// first octet in the top byte. It types like the platform's address control: "." (or a third
// digit) moves to the next field with its text selected, Backspace in an empty field goes back,
// and a pasted dotted address fills all four fields.
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace orv {

class CIpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);

    void SetAddress(uint32_t address);
    // Empty fields read as 0.
    uint32_t Address() const;
    QLineEdit* Field(int i) const { return m_Fields[i]; }

    // "a.b.c.d" with four decimal octets 0..255 (blanks around it allowed); nothing otherwise.
    static std::optional<uint32_t> ParseDotted(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOf(QObject* field) const;
    void FocusField(int i, bool selectAll);

    std::array<QLineEdit*, 4> m_Fields{};
    // The last field change was the automatic one after a third digit: a "." typed right
    // after it is the one the user meant for that move, not another.
    bool m_bAutoAdvanced = false;
};

} // namespace orv
