// Test entry point for programs that need a QApplication (widgets, fonts, timers).
#include "support/StoppedWrites.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Run again by a test as a writer that is killed mid-write.
    slate::test::BeKilledWriterWhenAsked();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
