#include "BatchTestSupport.h"

#include "TestSupport.h"
#include "WithoutReadOverride.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Files that cannot be videos of the list, met by each way in: a folder
// scan, files added from the panel and files dropped on the window. Every
// way takes the same files and names the others with the same reason.

using namespace batchtest;

namespace {

// A small file with something in it.
QString touchVideo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    testsupport::writeFile(path, "video");
    return path;
}

bool makeSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encoded.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(encoded.cbegin(), encoded.cend(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (socket >= 0)
        ::close(socket);
    return bound;
}

} // namespace

TEST(BatchIntakeFileKinds, EveryWayInTakesTheSameFilesAndNamesTheRestWithTheirReason)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QString good = touchVideo(folder.filePath("good.mp4"));
    const QString alias = folder.filePath("alias.mp4");
    ASSERT_TRUE(QFile::link(good, alias));
    const QString pipe = folder.filePath("pipe.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString socket = folder.filePath("sock.mkv");
    ASSERT_TRUE(makeSocket(socket));
    const QString device = folder.filePath("null.mp4");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString dangling = folder.filePath("gone.mp4");
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere.mp4"), dangling));
    const QString shut = touchVideo(folder.filePath("shut.mp4"));
    ASSERT_TRUE(QFile::setPermissions(shut, QFileDevice::WriteOwner));
    // A folder that cannot be listed, and one whose names can be listed but
    // whose files cannot be reached.
    const QString inLocked = touchVideo(folder.filePath("locked/inner.mp4"));
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("locked"), QFileDevice::Permissions()));
    const QString inListOnly = touchVideo(folder.filePath("listonly/seen.mp4"));
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("listonly"), QFileDevice::ReadOwner));
    // Not videos: left out without a word, whatever their kind.
    const QString notes = touchVideo(folder.filePath("notes.txt"));
    const QString textPipe = folder.filePath("pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(textPipe).constData(), 0644), 0);

    const QList<QUrl> handed{QUrl::fromLocalFile(good),     QUrl::fromLocalFile(alias),   QUrl::fromLocalFile(pipe),
                             QUrl::fromLocalFile(socket),   QUrl::fromLocalFile(device),  QUrl::fromLocalFile(dangling),
                             QUrl::fromLocalFile(shut),     QUrl::fromLocalFile(inLocked), QUrl::fromLocalFile(inListOnly),
                             QUrl::fromLocalFile(notes),    QUrl::fromLocalFile(textPipe)};
    // Handed files are named by their file name, in the order given; a
    // scan names paths below its folder, in path order, and a folder it
    // cannot list as a folder.
    const QStringList handedNotice{
        "有 1 个视频读不到（没有读权限），没有列出来：shut.mp4",
        "有 2 个文件所在的文件夹进不去（没有权限），没有列出来：inner.mp4、seen.mp4",
        "有 3 个不是普通文件（管道、设备或套接字），没有列出来：pipe.mp4、sock.mkv、null.mp4",
        "有 1 个链接指向的文件不存在，没有列出来：gone.mp4",
    };
    const QStringList scannedNotice{
        "有 1 个文件夹读不到，里面的视频没有列出来：locked",
        "有 1 个视频读不到（没有读权限），没有列出来：shut.mp4",
        "有 1 个文件所在的文件夹进不去（没有权限），没有列出来：listonly/seen.mp4",
        "有 3 个不是普通文件（管道、设备或套接字），没有列出来：null.mp4、pipe.mp4、sock.mkv",
        "有 1 个链接指向的文件不存在，没有列出来：gone.mp4",
    };

    struct Case {
        Way way;
        const char *name;
        QStringList listed;
        QStringList notice;
    };
    const QList<Case> cases{
        {Way::scanFolder, "scan folder", {"alias.mp4", "good.mp4"}, scannedNotice},
        {Way::addFiles, "add files", {"good.mp4", "alias.mp4"}, handedNotice},
        {Way::dropFiles, "drop files", {"good.mp4", "alias.mp4"}, handedNotice},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The manager's threads meet permissions as a user would.
        const WithoutReadOverride asAUser;
        BatchSubtitleManager manager(fakeServices());
        QSignalSpy states(&manager.intake(), &BatchIntake::scanStateChanged);
        intake(manager, c.way, root.path(), handed);
        // Opening a FIFO would block: the intake ends without a hang.
        ASSERT_TRUE(waitFor([&] { return manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready; }));
        EXPECT_EQ(relativePaths(manager), c.listed);
        EXPECT_EQ(manager.intake().scanState().message.text().split(u'\n'), c.notice);
    }
    for (const char *name : {"locked", "listonly"})
        QFile::setPermissions(folder.filePath(QString::fromUtf8(name)),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
