#include "shell/mainwindow.h"

#include <QLabel>
#include <QStatusBar>

namespace orv {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Orvanta 2.0");
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    statusBar()->showMessage("Ready");
    resize(900, 600);
}

} // namespace orv
