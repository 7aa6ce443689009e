/*
 * Edits an IPv4 address in four octet fields and exchanges it as a 32-bit number with the first
 * octet in the top byte. The fields' textEdited signal moves the focus on after a third digit,
 * while the event filter sees their key presses first and handles paste, dot and backspace across
 * fields. The two share m_bAutoAdvanced, so that a dot typed after an automatic move does not skip
 * a field.
 */
#include "widgets/ipaddressedit.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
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
        field->installEventFilter(this);
        layout->addWidget(field);
        m_Fields[i] = field;
        // A third digit completes the octet: the caret goes on to the next one.
        connect(field, &QLineEdit::textEdited, this, [this, i, field](const QString& text) {
            // The caret must be at the end, so correcting a digit in the middle of an octet keeps
            // the focus where it is.
            if (i < 3 && text.size() == 3 && field->cursorPosition() == 3) {
                FocusField(i + 1, true);
                m_bAutoAdvanced = true;
            }
        });
    }
    layout->addStretch(1);
}

void CIpAddressEdit::SetAddress(uint32_t address) {
    // The shifts run 24, 16, 8, 0, so 0xC0A8010A shows as 192.168.1.10. setText does not emit
    // textEdited, so the focus stays put.
    for (int i = 0; i < 4; ++i)
        m_Fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
}

uint32_t CIpAddressEdit::Address() const {
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint32_t octet = m_Fields[i]->text().toUInt(&ok);
        // An empty field counts as 0, and so does a value above 255, which the validator tolerates
        // as unfinished input.
        address = (address << 8) | (ok && octet <= 255 ? octet : 0);
    }
    return address;
}

std::optional<uint32_t> CIpAddressEdit::ParseDotted(const QString& text) {
    const QStringList parts = text.trimmed().split('.');
    if (parts.size() != 4)
        return std::nullopt;
    uint32_t address = 0;
    for (const QString& part : parts) {
        // Rejects input such as "1..2.3". Checking the digits by hand also refuses signs and inner
        // spaces, which a number conversion might accept.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part)
            if (c < '0' || c > '9')
                return std::nullopt;
        const uint32_t octet = part.toUInt();
        if (octet > 255)
            return std::nullopt;
        address = (address << 8) | octet;
    }
    return address;
}

int CIpAddressEdit::IndexOf(QObject* field) const {
    for (int i = 0; i < 4; ++i)
        if (m_Fields[i] == field)
            return i;
    return -1;
}

void CIpAddressEdit::FocusField(int i, bool selectAll) {
    QLineEdit* field = m_Fields[i];
    field->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        field->selectAll();
    else
        field->end(false);
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    const int i = IndexOf(watched);
    if (i < 0 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* field = m_Fields[i];
    const bool autoAdvanced = m_bAutoAdvanced;
    // Any key press in a field uses up the flag. The field handles the key after this filter, so a
    // third digit can set it again.
    m_bAutoAdvanced = false;
    if (key->matches(QKeySequence::Paste)) {
        // A whole dotted address fills every field; anything else pastes as usual.
        if (auto address = ParseDotted(QApplication::clipboard()->text())) {
            SetAddress(*address);
            FocusField(3, false);
            return true;
        }
        return false;
    }
    // Typing "192." moves once: the 2 advances the focus and the dot is swallowed. After "10" the
    // dot itself advances; in an empty or the last field it does nothing.
    if (key->text() == QStringLiteral(".")) {
        if (!autoAdvanced && i < 3 && !field->text().isEmpty())
            FocusField(i + 1, true);
        return true; // never part of an octet
    }
    // Backspace at the start of an octet steps to the end of the previous one without deleting
    // anything there; the next press deletes.
    if (key->key() == Qt::Key_Backspace && i > 0 && field->cursorPosition() == 0 &&
        !field->hasSelectedText()) {
        FocusField(i - 1, false);
        return true;
    }
    return false;
}

} // namespace orv
