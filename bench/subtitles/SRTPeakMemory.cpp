// Peak memory of reading or writing a large SRT file, one operation per run
// so that each peak stands alone:
//   srt_peak_memory generate <file>   writes the 100,000-cue bilingual file
//   srt_peak_memory read <file>       file -> cues
//   srt_peak_memory write <file>      cues (made in memory) -> file
// Each run prints the file size, the resident set before the operation and
// the process's peak (getrusage maxrss), and the peak as a multiple of the
// file size, and how long the operation took.
#include "SRTCorpus.h"

#include "subtitles/text/SRTCodec.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kCueCount = 100'000;

long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void report(const char *operation, qint64 fileBytes, long beforeKiB, qsizetype cueCount,
            const QElapsedTimer &timer)
{
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peakKiB = maxResidentKiB();
    const double fileMiB = fileBytes / 1048576.0;
    std::printf("%s: %lld cues in %.3f s, file %.2f MiB, resident before %.2f MiB, peak %.2f MiB "
                "(%.2fx the file; %.2fx counting only the growth)\n",
                operation, static_cast<long long>(cueCount), seconds, fileMiB, beforeKiB / 1024.0,
                peakKiB / 1024.0, peakKiB / 1024.0 / fileMiB, (peakKiB - beforeKiB) / 1024.0 / fileMiB);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s generate|read|write <file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);

    if (std::strcmp(argv[1], "generate") == 0)
        return writeAll(path, SRTCodec::serialize(makeBilingualCues(kCueCount)).toUtf8()) ? 0 : 1;

    if (std::strcmp(argv[1], "read") == 0) {
        const long before = maxResidentKiB();
        QElapsedTimer timer;
        timer.start();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const qint64 size = file.size();
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const TimedTexts cues = SRTCodec::read(text).cues;
        text.clear();
        text.squeeze();
        report("read", size, before, cues.size(), timer);
        return 0;
    }

    if (std::strcmp(argv[1], "write") == 0) {
        const TimedTexts cues = makeBilingualCues(kCueCount);
        const long before = maxResidentKiB();
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = SRTCodec::serializeUtf8(cues);
        if (!writeAll(path, bytes))
            return 1;
        report("write", bytes.size(), before, cues.size(), timer);
        return 0;
    }
    std::fprintf(stderr, "unknown operation %s\n", argv[1]);
    return 2;
}
