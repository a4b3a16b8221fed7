#pragma once

#include "transcode/common/TranscodeResult.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

// Every test process of this area runs with HOME, the XDG folders and
// TMPDIR inside one private scratch folder, so the Trash the engine uses and
// the temporary files it writes are the test's own, never the real ones.
namespace transcodetest {

QString sandboxRoot();
// $XDG_DATA_HOME/Trash/files: where QFile::moveToTrash puts what it takes.
QString trashFilesFolder();
// $TMPDIR.
QString temporaryFolder();
// A fresh empty folder for one test.
QString makeScratchFolder(const QString &name);

// Waits for an engine future, keeping the event loop running.
TranscodeResult waitFor(QFuture<TranscodeResult> future, int timeoutMs = 60000);

// ffprobe -v error <arguments> <path>, standard output trimmed.
QString probe(const QString &path, const QStringList &arguments);
// The value of one stream entry of the first stream selected, e.g.
// streamEntry(path, "v:0", "codec_tag_string").
QString streamEntry(const QString &path, const QString &selector, const QString &entry);

// Every file (recursively) under a folder, relative paths.
QStringList filesUnder(const QString &folder);

// A test that runs ffmpeg: skipped where ffmpeg is not installed, with a
// fresh scratch folder named after the test.
class FFmpegScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }

    QString folder;
};

// Clips made with lavfi, small and short.
void makeH264Clip(const QString &path, double seconds = 2, const QString &size = QStringLiteral("320x240"));
void makeHEVCMatroska(const QString &path);

inline QUrl fileUrl(const QString &path) { return QUrl::fromLocalFile(path); }

// What a result says in a failed test's message.
inline std::string describe(const TranscodeResult &result)
{
    return result.failure ? result.failure->debugDescription().toStdString() : std::string("success");
}

} // namespace transcodetest
