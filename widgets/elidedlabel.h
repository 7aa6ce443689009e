#pragma once
// A one-line label for a name the user gives (a port name, an alias): a name wider than the
// label keeps its start and ends in "…", and the whole name is the label's tooltip.
#include <QLabel>

namespace orv {

class CElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    // The whole name; the label shows as much of its start as fits.
    void SetFullText(const QString& text);
    const QString& FullText() const { return m_strFull; }
    // True while the label shows less than the whole name.
    bool Elided() const { return text() != m_strFull; }

    // The label fits any width: it needs only the height of a line.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Elide();

    QString m_strFull;
};

} // namespace orv
