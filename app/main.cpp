/*
 * Registers the pages, runs the event loop if InitInstance succeeds, destroys theApp before app;
 * otherwise exits with 1.
 */
#include "app/registerpages.h"
#include "shell/vexil.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orv::RegisterPages();
    int rc = 1;
    {
        orv::CVexil theApp(QApplication::arguments());
        if (theApp.InitInstance())
            rc = QApplication::exec();
    }
    return rc;
}
