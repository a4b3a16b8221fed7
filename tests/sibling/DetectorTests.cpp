/*
 * Exercises job folders on the real disk, from creation through writing and reading to sweeping
 * and removal, and checks the address that hands a folder to the sibling. Jobs are made under the
 * shared jobsRoot(), so the tests that make them also remove them. Much of the work is in
 * refusals: paths, links and sizes that the functions must turn down.
 */
#include "sibling/bridge/TesselWhisperDetector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <utime.h>

using namespace TesselWhisperDetector;

TEST(Detector, JobFoldersArePrivateAndDistinct)
{
    const auto first = makeJobDirectory();
    const auto second = makeJobDirectory();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_NE(newJobID(), newJobID());
    // Qt keeps one hex digit of permissions per class; 0x0077 picks group and others, so a folder
    // of mode 0700 gives 0.
    EXPECT_EQ(QFileInfo(jobsRoot()).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(*first).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(*first).fileName(), QFileInfo(*first).fileName().toUpper());

    TesselWhisperContract::Request request;
    request.jobID = "J";
    request.kind = "capability";
    ASSERT_TRUE(writeRequest(request, *first));
    EXPECT_EQ(readJobFile(*first, requestFileName), request.encode());
    // Writing does not create a missing folder; it reports failure.
    EXPECT_FALSE(writeRequest(request, *first + "/missing"));

    removeJobDirectory(*first);
    removeJobDirectory(*second);
    EXPECT_FALSE(QFileInfo::exists(*first));
    EXPECT_FALSE(QFileInfo::exists(*second));
}

TEST(Detector, LaunchAddressRoundTripsThePath)
{
    const QString dir = QStringLiteral("/home/u/My Files/字幕 任务/ABC");
    // The trailing slash is given on purpose: the decoded path below is expected without it.
    const QUrl address = launchAddress(dir + "/", "ID-1");
    ASSERT_TRUE(address.isValid());
    // The space must become %20, the slashes stay as they are, and 字 turns into its UTF-8 bytes E5
    // AD 97.
    EXPECT_TRUE(address.toString(QUrl::FullyEncoded).startsWith("tesselwhisper://job?dir=/home/u/My%20Files/%E5%AD%97"));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"dir", dir}, {"id", "ID-1"}, {"v", "1"}}));
}

TEST(Detector, RemovalRefusesAnythingButAJobFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile(outside.filePath("keep")).open(QIODevice::WriteOnly);
    // The name has the form of a job's, so the location alone must get it refused.
    const QString outsideJob = outside.filePath("0F0F0F0F-0000-4000-8000-000000000000");
    QDir().mkpath(outsideJob);

    const auto job = makeJobDirectory();
    ASSERT_TRUE(job);
    const QString root = jobsRoot();
    const QString link = QDir(root).filePath("1F0F0F0F-0000-4000-8000-000000000000");
    // Here the name and place both fit, but following the link would delete the outside folder
    // with its "keep" file.
    ASSERT_TRUE(QFile::link(outside.path(), link));
    const QString notUuid = QDir(root).filePath("TesselWhisperJobs-x");
    QDir().mkpath(notUuid);

    removeJobDirectory(outsideJob);
    // This leads back to the real job, yet the detour through ".." is enough for refusal. The
    // plain path at the end of the test does remove it.
    removeJobDirectory(*job + "/../" + QFileInfo(*job).fileName());
    removeJobDirectory(link);
    removeJobDirectory(notUuid);
    removeJobDirectory(root);
    EXPECT_TRUE(QFileInfo::exists(outsideJob));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep")));
    EXPECT_TRUE(QFileInfo::exists(*job));
    EXPECT_TRUE(QFileInfo::exists(notUuid));

    // Removes the link itself, not the folder it points to.
    QFile::remove(link);
    QDir(notUuid).removeRecursively();
    removeJobDirectory(*job);
    EXPECT_FALSE(QFileInfo::exists(*job));
}

TEST(Detector, SweepRemovesOnlyDayOldJobs)
{
    const auto old = makeJobDirectory();
    const auto fresh = makeJobDirectory();
    ASSERT_TRUE(old && fresh);
    const QByteArray path = QFile::encodeName(*old);
    const time_t twoDaysAgo = time(nullptr) - 2 * 24 * 3600;
    // Sets both access and modification time. It must come after the folder is filled, since
    // adding an entry would renew the modification time.
    utimbuf times{twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(utime(path.constData(), &times), 0);

    sweepStaleJobs();
    EXPECT_FALSE(QFileInfo::exists(*old));
    EXPECT_TRUE(QFileInfo::exists(*fresh));
    removeJobDirectory(*fresh);
}

TEST(Detector, JobFilesAreReadOnlyWhenPlainAndSmall)
{
    const auto job = makeJobDirectory();
    ASSERT_TRUE(job);
    QTemporaryDir outside;
    QFile secret(outside.filePath("secret"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("{}");
    secret.close();
    // The target is small, readable JSON, so a refusal can only be due to the link.
    ASSERT_TRUE(QFile::link(secret.fileName(), QDir(*job).filePath(resultFileName)));
    EXPECT_FALSE(readJobFile(*job, resultFileName));
    EXPECT_FALSE(readJobFile(*job, progressFileName));

    QFile big(QDir(*job).filePath(progressFileName));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Sets the length to 67108865 bytes, one more than 64 MiB, without writing them out.
    ASSERT_TRUE(big.resize(64LL * 1024 * 1024 + 1));
    big.close();
    EXPECT_FALSE(readJobFile(*job, progressFileName));
    removeJobDirectory(*job);
}
