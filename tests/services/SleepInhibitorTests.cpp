#include "FakeLogin1.h"
#include "PrivateBus.h"
#include "services/SleepInhibitor.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(SleepInhibitor, HoldsLogindsLockUntilTheWorkEnds)
{
    testsupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    testsupport::FakeLogin1 login1(bus.connect(QStringLiteral("login1")));
    ASSERT_TRUE(login1.isRegistered());
    const QDBusConnection client = bus.connect(QStringLiteral("client"));
    SleepInhibitor inhibitor([client] { return client; });

    auto hold = inhibitor.begin(QStringLiteral("Downloading hymt2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return login1.calls().size() == 1; }, 20000));
    const auto call = login1.calls().first();
    EXPECT_EQ(call.what, "sleep:idle");
    EXPECT_EQ(call.who, "Klemvo");
    EXPECT_EQ(call.why, "Downloading hymt2");
    EXPECT_EQ(call.mode, "block");
    // The answer is kept once it has arrived: after letting the reply be
    // delivered, the lock still holds (an early close would show here).
    QTest::qWait(200);
    EXPECT_FALSE(login1.isReleased(0));
    hold.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return login1.isReleased(0); }, 20000));

    // Work that ends before logind answers lets the descriptor go at once.
    inhibitor.begin(QStringLiteral("Downloading senseVoice")).reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return login1.calls().size() == 2; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return login1.isReleased(1); }, 20000));
}

TEST(SleepInhibitor, WithoutABusNothingHappens)
{
    SleepInhibitor inhibitor([] { return QDBusConnection(QStringLiteral("klemvo-no-such-bus")); });
    auto hold = inhibitor.begin(QStringLiteral("Downloading hymt2"));
    ASSERT_TRUE(hold);
    hold->end();
}
