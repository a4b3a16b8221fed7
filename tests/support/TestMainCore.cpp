/*
 * Runs the tests under a QCoreApplication, with the scratch home outliving the application object.
 */
#include <QCoreApplication>

#include "ScratchHome.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const ScratchHome home;
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Klemvo"));
    return RUN_ALL_TESTS();
}
