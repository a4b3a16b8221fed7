#pragma once

#include "batch/common/BatchFileSystem.h"
#include "services/LocalizedMessage.h"

#include <QString>

// Whether a file can become a video of the batch list, or a subtitle beside
// one, and when not, why. A folder scan asks it of every file its walk meets
// under a video's name and of the subtitles beside the videos it lists, and
// added or dropped files ask it too, so a file is taken or left out for the
// same reason however it came in.
namespace BatchVideoCandidate {

enum class Verdict {
    video,
    notAVideo,      // another extension, or a ".ts" that is no transport stream: passed over in silence
    missing,        // nothing at the path
    unreachable,    // a folder on the way cannot be entered (no permission)
    folder,
    notRegularFile, // a FIFO, socket or device: opening it would block or read forever
    danglingLink,   // a link to nothing
    unreadable,     // no read permission
    batchOutput,    // a video the batch burned itself (BatchOutputMark)
};

// Looks at the path without following it into anything that could block:
// the contents are read only of a regular file that opens. Blocking.
Verdict examine(const QString &path, BatchFileSystem &fileSystem);

// What stands under a subtitle's name beside a video.
enum class SubtitleVerdict {
    subtitle,       // a regular file that opens: the video's subtitle
    absent,         // nothing there
    unreachable,    // a folder on the way cannot be entered (no permission)
    folder,
    notRegularFile, // a FIFO, socket or device
    danglingLink,   // a link to nothing
    unreadable,     // no read permission
};
SubtitleVerdict examineSubtitle(const QString &path, BatchFileSystem &fileSystem);
// Why a subtitle of that verdict cannot be read, as a short phrase
// ("没有读权限", "链接指向的文件不存在" …).
LocalizedMessage subtitleProblem(SubtitleVerdict verdict);

} // namespace BatchVideoCandidate
