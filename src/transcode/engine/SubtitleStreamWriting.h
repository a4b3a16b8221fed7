#pragma once

#include "services/LocalizedMessage.h"

#include <QList>
#include <QString>

#include <optional>

// What becomes of a source's subtitle streams in an output container: each
// one the container holds is kept (copied into Matroska, written as
// "mov_text" into MP4 and MOV when it is text), the others are named.
namespace SubtitleStreamWriting {

struct Stream {
    int index = 0;  // in the source
    QString label;  // the codec's display label
    bool operator==(const Stream &) const = default;
};

// The file's subtitle streams, read in-process; nothing when the file
// cannot be opened.
std::optional<QList<Stream>> read(const QString &absolutePath);

struct Kept {
    int index = 0;  // in the source
    QString codec;  // "copy" or the encoder writing it
    bool operator==(const Kept &) const = default;
};

struct Decision {
    QList<Kept> kept;
    QList<Stream> dropped;
};

Decision decide(const QList<Stream> &streams, const QString &container);

// "1 条字幕轨（PGS）MP4 装不下，没有写入": what a plan and a job say of the
// streams left out; empty when none is.
LocalizedMessage droppedNotice(const QStringList &droppedLabels, const QString &container);

} // namespace SubtitleStreamWriting
