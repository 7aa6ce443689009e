#pragma once
// The About box: product name, version and the program's icon.
#include <QDialog>

namespace orv {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace orv
