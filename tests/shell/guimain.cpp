// Widget tests run with one QApplication, offscreen (also when CMake lists the tests).
#include "tests/support/threadsatexit.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    orvtest::LetThreadsEndAtExit();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
