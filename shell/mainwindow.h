#pragma once
// Placeholder main window until the main frame with its views lands.
#include <QMainWindow>

namespace orv {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace orv
