/*
 * Runs the tests under a QApplication, for those that need widgets.
 */
#include <QApplication>

#include "ScratchHome.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // QApplication picks its platform when constructed, so the default must be set before; a
    // non-empty value is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Klemvo"));
    return RUN_ALL_TESTS();
}
