#pragma once
// A small IPv4 address editor: four octet fields 0..255. Values are 32-bit numbers with the
// first octet in the top byte.
#include <QWidget>

#include <array>
#include <cstdint>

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

private:
    std::array<QLineEdit*, 4> m_Fields{};
};

} // namespace orv
