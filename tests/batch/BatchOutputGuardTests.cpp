/*
 * Checks when the batch asks for an output folder, what a chosen or cancelled folder changes, and
 * how real file permissions are read. The first two tests drive a manager through a fixture whose
 * file system, folder panel and alerts are scripted: answers are queued before the call, and the
 * recorded requests are checked after it. The last test needs real permissions, so it prepares a
 * folder as root and runs this same program again as another user, passing the folder in an
 * environment variable.
 */
#include "BatchTestSupport.h"

#include "TestSupport.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputFiles.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "services/ImportDialogs.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

// The manager is given raw pointers to the members above it. Members are destroyed in reverse
// order, so manager must stay declared last for those objects to outlive it.
struct GuardFixture {
    QTemporaryDir root;
    RestrictedFileSystem fileSystem;
    ScriptedOpenPanel panel;
    ScriptedAlerts alerts;
    std::unique_ptr<BatchSubtitleManager> manager;

    GuardFixture()
    {
        BatchSubtitleManager::Services services;
        services.probe = &probeByName;
        services.fileSystem = &fileSystem;
        services.openPanel = &panel;
        services.alerts = &alerts;
        services.log = [](KlemvoLogger::Level, const QString &) {};
        manager = std::make_unique<BatchSubtitleManager>(services);
    }
    QString path(const char *relative) const { return QDir(root.path()).filePath(QString::fromUtf8(relative)); }
    // Adds one video from a folder this user cannot write.
    void addLockedVideo()
    {
        QDir().mkpath(path("locked"));
        testsupport::writeFile(path("locked/talk.mp4"), {});
        // The folder is locked only in the scripted file system and keeps its normal mode on disk,
        // so the result does not depend on the user running the tests. The path string has to be
        // the one the manager will ask about.
        fileSystem.unwritableFolders.insert(path("locked"));
        manager->intake().addFiles({QUrl::fromLocalFile(path("locked/talk.mp4"))});
        // The list fills some time after addFiles returns. A failed ASSERT here leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(waitFor([&] { return !manager->items().isEmpty(); }));
    }
    // Queues one panel answer, so it has to be called before the step that opens the panel. The
    // folder is made first so that the answer names a real one.
    void choose(const char *folder)
    {
        QDir().mkpath(path(folder));
        panel.answers << OpenPanelResult{{QUrl::fromLocalFile(path(folder))}, std::nullopt};
    }
};

} // namespace

TEST(BatchOutputGuard, AsksOnlyWhenOutputsOrARecognisedSubtitleHaveNowhereToGo)
{
    GuardFixture fixture;
    BatchSubtitleManager &manager = *fixture.manager;
    BatchSubtitleStyle style;
    style.outputLocation = BatchOutputLocation::sourceFolder;
    manager.setStyle(style);
    manager.outputs().ensureOutputFolder(); // nothing selected, nothing to ask
    EXPECT_TRUE(fixture.alerts.asked.isEmpty());

    fixture.addLockedVideo();
    // Adding the video also selected it, which gives the next call something to check; with
    // nothing selected the same call above stayed silent.
    ASSERT_EQ(manager.selectedIDs(), QSet<QString>{"talk.mp4"});
    // Beside the source is not writable: the location itself is the problem.
    manager.outputs().ensureOutputFolder();
    EXPECT_EQ(fixture.alerts.asked, QStringList{"产物没地方放，先指定一个输出目录"});
    EXPECT_TRUE(fixture.panel.requests.isEmpty()); // answered "暂不"

    // A run marks the item; choosing a folder then gives its stage back.
    manager.failForMissingOutputLocation(QStringLiteral("talk.mp4"));
    fixture.alerts.answer = true;
    fixture.choose("Out");
    manager.outputs().ensureOutputFolder();
    ASSERT_EQ(fixture.panel.requests.size(), 1);
    EXPECT_TRUE(fixture.panel.requests.first().canChooseDirectories);
    // The outputs go into a named subfolder of the picked folder, not into Out itself.
    EXPECT_EQ(manager.outputs().customOutputFolderURL(), QUrl::fromLocalFile(fixture.path("Out/Klemvo 批量字幕输出")));
    EXPECT_EQ(manager.outputs().outputFolderURL(), manager.outputs().customOutputFolderURL());
    // Picking a folder also moves the style off sourceFolder; otherwise the outputs would still be
    // aimed at the locked folder.
    EXPECT_EQ(manager.style().outputLocation, BatchOutputLocation::subfolder);
    EXPECT_EQ(manager.item("talk.mp4")->stage, Kind::pendingSRT);
    EXPECT_TRUE(QDir(fixture.path("Out/Klemvo 批量字幕输出")).exists());

    // Subfolder location with a writable output folder: the subtitle goes there, no alert.
    fixture.alerts.asked.clear();
    manager.outputs().ensureOutputFolder();
    EXPECT_TRUE(fixture.alerts.asked.isEmpty());
    // The source folder is still locked, so the recognised subtitle is sent to the output folder
    // instead of beside talk.mp4.
    EXPECT_EQ(manager.outputs().originalSubtitleDestination(*manager.item("talk.mp4"))->url,
              QUrl::fromLocalFile(fixture.path("Out/Klemvo 批量字幕输出/talk.srt")));

    // Nothing is asked while work is under way.
    style.outputLocation = BatchOutputLocation::sourceFolder;
    manager.setStyle(style);
    // The location is the locked source folder again, as when the alert was raised, but now the
    // running flag is set before the call.
    manager.runRecord().setIsRunning(true);
    manager.outputs().ensureOutputFolder();
    EXPECT_TRUE(fixture.alerts.asked.isEmpty());
}

TEST(BatchOutputGuard, ACancelledPanelChangesNothing)
{
    GuardFixture fixture;
    BatchSubtitleManager &manager = *fixture.manager;
    BatchSubtitleStyle style;
    style.outputLocation = BatchOutputLocation::sourceFolder;
    manager.setStyle(style);
    // An empty optional is the scripted form of closing the panel without a choice.
    fixture.panel.answers << std::nullopt;
    manager.outputs().chooseOutputFolder();
    EXPECT_EQ(manager.style().outputLocation, BatchOutputLocation::sourceFolder);
    EXPECT_TRUE(manager.outputs().customOutputFolderURL().isEmpty());

    // A scanned folder's output folder gives way to a chosen one.
    QDir().mkpath(fixture.path("V"));
    manager.intake().scan(QUrl::fromLocalFile(fixture.path("V")));
    ASSERT_TRUE(waitForIdleList(manager));
    EXPECT_EQ(manager.outputs().outputFolderURL(), QUrl::fromLocalFile(fixture.path("V/Klemvo 批量字幕输出")));
    fixture.choose("Out");
    manager.outputs().chooseOutputFolder();
    EXPECT_EQ(manager.outputs().outputFolderURL(), QUrl::fromLocalFile(fixture.path("Out/Klemvo 批量字幕输出")));
    // Choosing where outputs go leaves the scanned source folder as it was.
    EXPECT_EQ(manager.folderURL(), QUrl::fromLocalFile(fixture.path("V")));
}

// Real permissions, as an unprivileged user: the test program runs itself
// again under setpriv with this test's filter and the prepared folder.
TEST(BatchOutputGuard, RealPermissionsAsAnUnprivilegedUser)
{
    // The variable decides which half runs: set, this is the child process doing the checks;
    // unset, it is the parent preparing the folder and starting the child.
    const QByteArray prepared = qgetenv("KLEMVO_BATCH_PERMISSION_ROOT");
    if (!prepared.isEmpty()) {
        const QDir root(QString::fromLocal8Bit(prepared));
        BatchSubtitleManager manager;
        // The folder belongs to root with mode 0755, so the child can enter and list it but cannot
        // create a file in it. The open folder has mode 0777, so a subfolder can be made there.
        EXPECT_TRUE(BatchOutputFiles::ensureWritableFolder(QUrl::fromLocalFile(root.filePath("readonly"))).has_value());
        EXPECT_EQ(BatchOutputFiles::ensureWritableFolder(QUrl::fromLocalFile(root.filePath("open/Klemvo 批量字幕输出"))),
                  std::nullopt);
        BatchSubtitleItem item;
        item.url = QUrl::fromLocalFile(root.filePath("readonly/talk.mp4"));
        item.relativePath = QStringLiteral("talk.mp4");
        // The subtitle has mode 0600 and belongs to root: the child can see its name but not read
        // it. It must be reported as unreadable and not be offered as a usable subtitle.
        EXPECT_EQ(manager.unreadableSiblingSubtitle(item), root.filePath("readonly/talk.srt"));
        EXPECT_EQ(manager.siblingSubtitleURL(item), std::nullopt);
        return;
    }
    // Root bypasses mode bits, so the checks mean nothing under root itself, yet root is needed to
    // switch to another user.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to switch to an unprivileged user";

    // QTemporaryDir makes its folder accessible to the owner alone, so the mode is widened to 0755
    // below; otherwise the child could not reach anything inside it.
    QTemporaryDir root;
    const QDir folder(root.path());
    QDir().mkpath(folder.filePath("readonly"));
    QDir().mkpath(folder.filePath("open"));
    testsupport::writeFile(folder.filePath("readonly/talk.mp4"), {});
    testsupport::writeFile(folder.filePath("readonly/talk.srt"), "1\n");
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder.filePath("readonly")).constData(), 0755);
    ::chmod(QFile::encodeName(folder.filePath("readonly/talk.srt")).constData(), 0600);
    ::chmod(QFile::encodeName(folder.filePath("open")).constData(), 0777);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KLEMVO_BATCH_PERMISSION_ROOT"), root.path());
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    child.setProcessEnvironment(environment);
    // Merging the channels puts an error from setpriv and the test's own report in one text, which
    // the checks below search.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Clearing the supplementary groups keeps root's group rights from reaching the child. The
    // filter repeats this test's name, so renaming the test means changing it here as well.
    child.start(QStringLiteral("setpriv"),
                {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                 "--gtest_filter=BatchOutputGuard.RealPermissionsAsAnUnprivilegedUser"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Skips only when the program never started: a denial was printed, the exit code is not 0 and
    // no test began. A denial after the test has begun still counts as a failure.
    if (output.contains(QStringLiteral("Permission denied")) && child.exitCode() != 0
        && !output.contains(QStringLiteral("[ RUN")))
        GTEST_SKIP() << "the test program cannot run as the unprivileged user: " << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test can also exit with 0, so the report must show that one test
    // really passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
