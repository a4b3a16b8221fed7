/*
 * Exercises FreedesktopServices on a private message bus, where the test itself can play the file
 * manager. Each instance gets a bus connection and an opener callback that records the URL it is
 * handed, so a test can tell which of the two routes a request took. While the file manager's name
 * is registered, requests should land in FakeFileManager and leave the opener unused; without that
 * name the opener receives the folder. Calls over the bus need the event loop, so the tests wait
 * with QTest::qWaitFor before reading the records, while a connection that was never opened is
 * checked straight after the call.
 */
#include "app/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTest>

#include "PrivateBus.h"

#include <gtest/gtest.h>

namespace {

// What a file manager offers on the bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry per call, holding that call's whole list: two files revealed together give one
    // entry of two strings.
    QList<QStringList> shown;
    QStringList startupIDs;

public Q_SLOTS:
    // The bus matches a call by slot name and argument types, here an array of strings followed by
    // a string, so a changed parameter type would make the call miss this slot.
    void ShowItems(const QStringList &uris, const QString &startupID)
    {
        shown << uris;
        startupIDs << startupID;
    }
};

using testsupport::PrivateBus;

TEST(DesktopServices, AsksTheFileManagerToShowTheFilesSelected)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("reveal-file-manager"));
    FakeFileManager fileManager;
    // The object is exported before the name is claimed, so a caller that sees the name on the bus
    // can already reach the path.
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QList<QUrl> opened;
    // The space, the Chinese characters and the '#' have to be percent-encoded in the URI; a bare
    // '#' would start a fragment and cut the path short. The space becomes %20 and '#' becomes
    // %23.
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/out put/片段 #1.mp4")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/out put/b.mkv"))};
    FreedesktopServices desktop(bus.connect(QStringLiteral("reveal-client")),
                                [&](const QUrl &folder) {
                                   opened << folder;
                                   return true;
                               });
    desktop.revealFiles(files);
    // ShowItems runs on this thread, out of the event loop that qWaitFor turns; a blocking wait
    // would never see it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 20000));
    EXPECT_EQ(fileManager.shown.first(),
              (QStringList{"file:///tmp/out%20put/%E7%89%87%E6%AE%B5%20%231.mp4", "file:///tmp/out%20put/b.mkv"}));
    EXPECT_EQ(fileManager.startupIDs.first(), QString());
    // A wrong fallback could still come after ShowItems has run, so the loop turns a little longer
    // before the opener is checked.
    QTest::qWait(50);
    EXPECT_TRUE(opened.isEmpty());
}

TEST(DesktopServices, OpensTheFolderWhenNoFileManagerAnswers)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    QList<QUrl> opened;
    // Nobody owns the file manager's name on this bus, so the opener gets the folder that holds
    // the file: a.mp4 in /tmp/results gives /tmp/results.
    FreedesktopServices lonely(bus.connect(QStringLiteral("reveal-lonely")),
                               [&](const QUrl &folder) {
                                   opened << folder;
                                   return true;
                               });
    lonely.revealFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/results/a.mp4"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/results"))});

    // Without a bus at all, at once.
    opened.clear();
    // A QDBusConnection made from a name that was never connected is simply not connected. There
    // is no wait after the call below, so the opener has to run before revealFiles returns.
    FreedesktopServices busless(QDBusConnection(QStringLiteral("never-connected")),
                                [&](const QUrl &folder) {
                                   opened << folder;
                                   return true;
                               });
    busless.revealFiles({QUrl::fromLocalFile(QStringLiteral("/srv/x/y.mkv"))});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/x"))});
}

// "打开输出文件夹": the folder itself, shown by the file manager or opened
// by the default application; only when neither answers is the caller told.
TEST(DesktopServices, ARevealedFolderIsOpenedItselfAndAFailureIsReported)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/results/字幕输出"));

    QDBusConnection serviceSide = bus.connect(QStringLiteral("reveal-folder-manager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    int failures = 0;
    QList<QUrl> opened;
    FreedesktopServices answered(bus.connect(QStringLiteral("reveal-folder-client")), [&](const QUrl &location) {
        opened << location;
        return true;
    });
    answered.revealFolder(folder, [&] { ++failures; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 20000));
    // Unlike revealFiles falling back to a parent folder, the URI here is that of the folder
    // itself.
    EXPECT_EQ(fileManager.shown.first(), QStringList{folder.toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(opened.isEmpty());

    // No file manager on the bus from here on.
    ASSERT_TRUE(serviceSide.unregisterService(QStringLiteral("org.freedesktop.FileManager1")));
    // The opener's answer alone decides the count: true gives 0 failure callbacks, false gives 1.
    const struct {
        const char *name;
        bool openerAnswers;
        int failures;
    } cases[] = {{"an application opens it", true, 0}, {"nothing opens it", false, 1}};
    for (const auto &which : cases) {
        SCOPED_TRACE(which.name);
        opened.clear();
        failures = 0;
        bool answeredCall = false;
        FreedesktopServices lonely(bus.connect(QStringLiteral("reveal-folder-lonely")), [&](const QUrl &location) {
            opened << location;
            answeredCall = true;
            return which.openerAnswers;
        });
        lonely.revealFolder(folder, [&] { ++failures; });
        // The failure count is compared as soon as this wait ends, so the failure callback has to
        // follow the opener's false answer without another wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answeredCall; }, 20000));
        EXPECT_EQ(opened, QList<QUrl>{folder});
        EXPECT_EQ(failures, which.failures);

        // The records are shared with the instance above and must start empty again, or its opened
        // folder and failure would be counted twice.
        opened.clear();
        failures = 0;
        FreedesktopServices busless(QDBusConnection(QStringLiteral("never-connected")), [&](const QUrl &location) {
            opened << location;
            return which.openerAnswers;
        });
        busless.revealFolder(folder, [&] { ++failures; });
        EXPECT_EQ(opened, QList<QUrl>{folder});
        EXPECT_EQ(failures, which.failures);
    }
}

} // namespace

#include "DesktopServicesTest.moc"
