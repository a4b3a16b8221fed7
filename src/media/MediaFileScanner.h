#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

// Turns what a user drops or picks into media files.
namespace MediaFileScanner {

// Tool folders never descended into (exact, case-sensitive names).
const QSet<QString> &skippedFolderNames();
// Extensions whose files are kept only when their content passes a sniff.
const QSet<QString> &sniffedExtensions();
// Extensions (lower case) of folders that are packages: opaque bundles whose
// contents are not the user's loose files.
const QSet<QString> &packageExtensions();

// Splits URLs into existing folders and existing files, in input order.
// Non-file URLs and paths that do not exist are dropped.
std::pair<QList<QUrl>, QList<QUrl>> partition(const QList<QUrl> &urls);

// What a walk leaves out besides hidden entries, packages and tool folders.
struct WalkExclusions {
    // A folder whose cleaned path + "/" starts with it is not entered; a file
    // whose path starts with it is not listed (a program's own output folder).
    QString pathPrefix;
    // Asked for a file of an allowed extension before its content is
    // sniffed; true leaves the file out.
    std::function<bool(const QUrl &)> skipsFile;
    // When set, decides in place of the walk's own checks (a regular file,
    // a ".ts" that is a transport stream) whether a file the exclusions
    // above leave is kept, so a caller can say why it left one out.
    std::function<bool(const QUrl &)> takesFile;
};

// Walks `folder` for files whose lower-case extension is allowed, skipping
// hidden entries, package contents and tool folders; ".ts" files must look
// like transport streams. Sorted by path. Nothing for a folder that is
// missing, not a folder, unreadable, or when `isCancelled` answers true at
// one of its checks (every 512 entries). Subfolders that cannot be read are
// passed over; their paths go to `unreadableFolders`, sorted. Blocking: run
// it off the main thread.
std::optional<QList<QUrl>> collectMediaFiles(const QUrl &folder,
                                             const QSet<QString> &allowedExtensions,
                                             bool includeSubfolders,
                                             const std::function<bool()> &isCancelled = {},
                                             const WalkExclusions &exclusions = {},
                                             QStringList *unreadableFolders = nullptr);

} // namespace MediaFileScanner
