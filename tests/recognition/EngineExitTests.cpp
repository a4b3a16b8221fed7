#include "GgmlWhisperModelWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ExitCase {
    const char *mode;
    const char *said;
};

// The program loads both real engines with generated models, then ends; the
// exit hook and the static destructors must not crash, hang or abort it,
// even with a run under way on another thread. One test per way of ending,
// so that each loads its own engines within the hang bound on a busy machine.
class EngineExit : public ::testing::TestWithParam<ExitCase> {
};

TEST_P(EngineExit, AProgramHoldingBothEnginesEndsCleanly)
{
    const ExitCase &c = GetParam();
    QTemporaryDir models;
    ASSERT_TRUE(models.isValid());
    const QString whisperModel = models.filePath(QStringLiteral("ggml-test.bin"));
    ASSERT_TRUE(writeGgmlWhisperModel(whisperModel));
    ASSERT_TRUE(QDir(models.path()).mkpath(QStringLiteral("sensevoice")));
    for (const char *name : {"model.int8.onnx", "tokens.txt"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KLEMVO_TEST_SENSEVOICE_DIR "/") + QLatin1String(name),
                                models.filePath(QStringLiteral("sensevoice/")) + QLatin1String(name)));
    }

    QProcess probe;
    probe.start(QStringLiteral(KLEMVO_ENGINE_EXIT_PROBE), {QString::fromLatin1(c.mode), models.path(), whisperModel});
    ASSERT_TRUE(probe.waitForStarted(60'000));
    // Only a hang reaches this bound.
    ASSERT_TRUE(probe.waitForFinished(10 * 60'000)) << "the program did not end";
    const QByteArray errors = probe.readAllStandardError();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(probe.readAllStandardOutput().contains(c.said));
}

INSTANTIATE_TEST_SUITE_P(EachWayOfEnding, EngineExit,
                         ::testing::Values(ExitCase{"main", "ending from main"},
                                           ExitCase{"exit-during-sensevoice", "exiting mid-run"},
                                           ExitCase{"exit-during-whisper", "exiting mid-run"}),
                         [](const ::testing::TestParamInfo<ExitCase> &info) {
                             QString name = QString::fromLatin1(info.param.mode);
                             name.remove(QLatin1Char('-'));
                             return name.toStdString();
                         });

} // namespace
