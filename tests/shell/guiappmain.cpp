// Widget tests of the whole program: one QApplication, offscreen, with every page registered.
#include "app/registerpages.h"

#include "tests/support/threadsatexit.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    orvtest::LetThreadsEndAtExit();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orv::RegisterPages();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
