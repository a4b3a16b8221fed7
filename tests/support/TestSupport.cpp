#include "TestSupport.h"

#include "services/ProcessRunner.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace testsupport {

void makeMediaFixture(const QStringList &arguments)
{
    const auto ffmpeg = ProcessRunner::ffmpegPath();
    ASSERT_TRUE(ffmpeg.has_value()) << "ffmpeg not found";
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    args += arguments;
    const ProcessResult result = ProcessRunner::run(*ffmpeg, args);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
}

bool haveFFmpeg()
{
    return ProcessRunner::ffmpegPath().has_value() && ProcessRunner::ffprobePath().has_value();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    // The conditions are set by other threads that signal nobody, so they
    // are looked at again and again until the deadline; the pause between
    // looks only keeps the waiting thread from taking a core from them.
    constexpr auto betweenLooks = std::chrono::milliseconds(2);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(betweenLooks);
    }
    return true;
}

} // namespace testsupport
