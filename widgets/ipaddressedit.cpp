#include "widgets/ipaddressedit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace orv {

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setValidator(new QIntValidator(0, 255, field));
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        layout->addWidget(field);
        m_Fields[i] = field;
    }
    layout->addStretch(1);
}

void CIpAddressEdit::SetAddress(uint32_t address) {
    for (int i = 0; i < 4; ++i)
        m_Fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
}

uint32_t CIpAddressEdit::Address() const {
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint32_t octet = m_Fields[i]->text().toUInt(&ok);
        address = (address << 8) | (ok && octet <= 255 ? octet : 0);
    }
    return address;
}

} // namespace orv
