#include "ui/convert/FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a file manager offers on the bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
    QStringList startupIDs;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupID)
    {
        shown << uris;
        startupIDs << startupID;
    }
};

// A session bus of the test's own, so nothing reaches the desktop's.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // No service folders: nothing on this bus is started on demand.
        if (!config_.open())
            return;
        config_.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                      "<auth>EXTERNAL</auth><policy context=\"default\">"
                      "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                      "<allow own=\"*\"/></policy></busconfig>\n");
        config_.flush();
        process_.start(daemon, {QStringLiteral("--config-file=") + config_.fileName(), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000))
            return;
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : names_)
            QDBusConnection::disconnectFromBus(name);
        process_.terminate();
        process_.waitForFinished(3000);
    }
    bool isUp() const { return !address_.isEmpty(); }
    QDBusConnection connect(const QString &name)
    {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryFile config_;
    QProcess process_;
    QString address_;
    QStringList names_;
};

TEST(FileManagerReveal, AsksTheFileManagerToShowTheFilesSelected)
{
    PrivateBus bus;
    if (!bus.isUp())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("reveal-file-manager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QList<QUrl> opened;
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/out put/片段 #1.mp4")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/out put/b.mkv"))};
    FileManagerReveal::reveal(files, bus.connect(QStringLiteral("reveal-client")),
                              [&](const QUrl &folder) { opened << folder; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 5000));
    EXPECT_EQ(fileManager.shown.first(),
              (QStringList{"file:///tmp/out%20put/%E7%89%87%E6%AE%B5%20%231.mp4", "file:///tmp/out%20put/b.mkv"}));
    EXPECT_EQ(fileManager.startupIDs.first(), QString());
    QTest::qWait(50);
    EXPECT_TRUE(opened.isEmpty());
}

TEST(FileManagerReveal, OpensTheFolderWhenNoFileManagerAnswers)
{
    PrivateBus bus;
    if (!bus.isUp())
        GTEST_SKIP() << "dbus-daemon is not available";
    QList<QUrl> opened;
    FileManagerReveal::reveal({QUrl::fromLocalFile(QStringLiteral("/tmp/results/a.mp4"))},
                              bus.connect(QStringLiteral("reveal-lonely")), [&](const QUrl &folder) { opened << folder; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 8000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/results"))});

    // Without a bus at all, at once.
    opened.clear();
    FileManagerReveal::reveal({QUrl::fromLocalFile(QStringLiteral("/srv/x/y.mkv"))},
                              QDBusConnection(QStringLiteral("never-connected")),
                              [&](const QUrl &folder) { opened << folder; });
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/x"))});
}

} // namespace

#include "FileManagerRevealTests.moc"
