#include "platform/qt/qtplatform.h"
#include "shell/mainwindow.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv) {
    // A peer that closes its socket must not kill the program on the next send.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    orv::QtUiDispatcher dispatcher;
    orv::SetUiDispatcher(&dispatcher);
    orv::QtPrompts prompts;
    orv::SetPrompts(&prompts);
    orv::QtProfile profile;
    orv::SetProfile(&profile);

    orv::MainWindow window;
    prompts.SetParentWidget(&window);
    window.show();
    int rc = app.exec();
    orv::SetPrompts(nullptr);
    orv::SetProfile(nullptr);
    orv::SetUiDispatcher(nullptr);
    return rc;
}
