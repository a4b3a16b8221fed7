#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct AVFormatContext;

// The checks every file from outside passes before a demuxer (ffprobe,
// ffmpeg or the libraries in-process) opens it. Opening a FIFO or a device
// blocks forever; a playlist or concat list disguised as a video makes the
// demuxer read other files (or URLs) the user never chose.
namespace OutsideMedia {

// Nothing when the file may be opened; otherwise the user-facing reason.
// A file that does not exist passes, so callers keep their own "missing
// file" errors. Never blocks: the file is opened non-blocking and only
// read once it is known to be a regular file.
std::optional<LocalizedMessage> refusal(const QString &absolutePath);

// Whether `path` names a regular file (links followed).
bool isRegularFile(const QString &path);

// Whether a demuxer name (or ffprobe's comma-separated format name) is one
// that reads a list of other files or URLs.
bool readsOtherFiles(const QString &formatName);

// Every demuxer of the linked libraries except those, comma-separated, for
// the "format_whitelist" option of an in-process open.
const QByteArray &allowedDemuxers();

// Opens a local file in-process for its demuxer, limited to the "file"
// protocol and the allowed demuxers (so even a file swapped after its
// check reads nothing else); `status` gets libav's code. Null when it
// cannot be opened. Close with avformat_close_input.
AVFormatContext *openRestrictedInput(const QString &absolutePath, int *status = nullptr);

struct InputCloser {
    void operator()(AVFormatContext *context) const;
};
using OpenedInput = std::unique_ptr<AVFormatContext, InputCloser>;

// The same, owned, for a reader that only looks: the libraries' console
// chatter would interleave with our log, and a file that cannot be read
// simply gives no answer, so they are silenced once for the process.
OpenedInput openQuietInput(const QString &absolutePath);

LocalizedMessage notRegularFileMessage();
LocalizedMessage listFileMessage();

} // namespace OutsideMedia
