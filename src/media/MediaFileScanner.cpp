/*
 * Walks a folder for files with allowed extensions and returns them sorted, and separately splits
 * a mixed list of URLs into folders and files. collectMediaFiles checks the root and hands it to a
 * Walk, which recurses while gathering kept files and unreadable folders in its members; both are
 * taken out once the walk has ended. An unusable root or a cancellation gives no result at all,
 * whereas an unreadable subfolder is only noted. Tests on names come before those on the file
 * itself, so few entries reach the costlier ones.
 */
#include "media/MediaFileScanner.h"

#include "media/OutsideMedia.h"

#include "media/TransportStreamSniffer.h"
#include "media/TranscodeCapabilities.h"
#include "services/FileExtension.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace MediaFileScanner {

namespace {

// Cancellation is looked at once per this many entries.
constexpr qint64 cancellationStride = 512;

// Holds the state of a single walk. The extension set, the cancel function and the exclusions are
// kept as references, so they must outlive the object; collectMediaFiles ensures this by using it
// only as a local.
class Walk {
public:
    Walk(const QSet<QString> &allowed, bool includeSubfolders, const std::function<bool()> &isCancelled,
         const WalkExclusions &exclusions)
        : allowed_(allowed), includeSubfolders_(includeSubfolders), isCancelled_(isCancelled),
          exclusions_(exclusions) {}

    // Depth first, each folder's entries before the next sibling's. Returns
    // false when cancelled.
    bool visit(const fs::path &folder)
    {
        // The error_code form reports a folder that cannot be opened without throwing, so one such
        // folder does not end the walk.
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        if (error) {
            unreadable_ << QFile::decodeName(folder.native().c_str());
            return true; // an unreadable subfolder is passed over, and said
        }
        for (; entries != fs::directory_iterator(); entries.increment(error)) {
            if (error) {
                unreadable_ << QFile::decodeName(folder.native().c_str());
                break;
            }
            const fs::directory_entry &entry = *entries;
            const QString name = QFile::decodeName(entry.path().filename().native().c_str());
            if (name.startsWith(QLatin1Char('.')))
                continue; // hidden entries are not part of the walk at all

            // The count runs on across subfolders, so the cancel function is asked at entries 512,
            // 1024 and so on; a tree with fewer visible entries never asks it.
            ++seen_;
            if (seen_ % cancellationStride == 0 && isCancelled_ && isCancelled_())
                return false;

            // Links are not followed: a link to a folder counts as a file.
            std::error_code statusError;
            const bool isDirectory = entry.symlink_status(statusError).type() == fs::file_type::directory;
            if (isDirectory && !statusError) {
                // These tests apply to folders met during the walk, not to the root: a chosen
                // folder named "vendor" is still read.
                if (!includeSubfolders_ || skippedFolderNames().contains(name)
                    || packageExtensions().contains(lowerExtension(name)) || isExcludedFolder(entry.path()))
                    continue;
                // A false result is passed up through each level, so cancelling deep in the tree
                // ends the whole walk.
                if (!visit(entry.path()))
                    return false;
                continue;
            }

            const QString extension = lowerExtension(name);
            // The set is compared with what lowerExtension returns, so its entries need that same
            // form.
            if (!allowed_.contains(extension))
                continue;
            const QString path = QFile::decodeName(entry.path().native().c_str());
            // This is a plain text match. A prefix of "/a/b/" covers "/a/b/c.mp4"; without the
            // final slash it would also cover "/a/bc.mp4".
            if (!exclusions_.pathPrefix.isEmpty() && QDir::cleanPath(path).startsWith(exclusions_.pathPrefix))
                continue;
            const QUrl url = QUrl::fromLocalFile(path);
            if (exclusions_.skipsFile && exclusions_.skipsFile(url))
                continue;
            // When takesFile is set it has the last word: the regular-file and content tests below
            // are not run, so the callback answers for those itself.
            if (exclusions_.takesFile) {
                if (exclusions_.takesFile(url))
                    kept_ << url;
                continue;
            }
            // A FIFO or device under a media name would block whoever opens it.
            if (!OutsideMedia::isRegularFile(url.toLocalFile()))
                continue;
            // The extension "ts" is also used for TypeScript sources, so the content decides. This
            // test comes last because it has to look into the file.
            if (sniffedExtensions().contains(extension) && !looksLikeMPEGTransportStream(url))
                continue;
            kept_ << url;
        }
        return true;
    }

    QList<QUrl> takeSorted()
    {
        // Plain code-point order of the canonically composed path.
        QList<std::pair<QList<uint>, QUrl>> keyed;
        // Each key is computed once here, not again in every comparison. Composing first makes an
        // accented letter sort alike whether stored as one code point or two. The order is not a
        // natural one: "10.mp4" comes before "2.mp4", and "B.mp4" before "a.mp4".
        keyed.reserve(kept_.size());
        for (const QUrl &url : std::as_const(kept_))
            keyed.append({url.toLocalFile().normalized(QString::NormalizationForm_C).toUcs4(), url});
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto &left, const auto &right) { return left.first < right.first; });
        QList<QUrl> sorted;
        sorted.reserve(keyed.size());
        for (const auto &entry : std::as_const(keyed))
            sorted << entry.second;
        return sorted;
    }

    QStringList takeUnreadable()
    {
        std::sort(unreadable_.begin(), unreadable_.end());
        // The exchange hands the list over and leaves the member empty.
        return std::exchange(unreadable_, {});
    }

private:
    bool isExcludedFolder(const fs::path &folder) const
    {
        if (exclusions_.pathPrefix.isEmpty())
            return false;
        const QString path = QDir::cleanPath(QFile::decodeName(folder.native().c_str()));
        // With the slash added, the prefix "/a/out/" matches the folder "/a/out" itself, so the
        // walk need not enter it, while "/a/output" stays included.
        return QString(path + QLatin1Char('/')).startsWith(exclusions_.pathPrefix);
    }

    const QSet<QString> &allowed_;
    bool includeSubfolders_;
    const std::function<bool()> &isCancelled_;
    const WalkExclusions &exclusions_;
    qint64 seen_ = 0;
    QList<QUrl> kept_;
    QStringList unreadable_;
};

} // namespace

const QSet<QString> &skippedFolderNames()
{
    // Names are matched whole and case-sensitively: "vendor" is skipped, "Vendor" is walked.
    static const QSet<QString> names{
        QStringLiteral("node_modules"), QStringLiteral("Pods"),        QStringLiteral("Carthage"),
        QStringLiteral("DerivedData"),  QStringLiteral("__pycache__"), QStringLiteral("venv"),
        QStringLiteral("vendor"),       QStringLiteral("target")};
    return names;
}

const QSet<QString> &sniffedExtensions()
{
    // Files with these extensions are kept only if their content also looks like a transport
    // stream, unless takesFile decides.
    static const QSet<QString> extensions{QStringLiteral("ts")};
    return extensions;
}

const QSet<QString> &packageExtensions()
{
    // Bundle folders copied from other systems (applications, photo and
    // editing libraries): their insides are the owning program's business.
    static const QSet<QString> extensions{
        QStringLiteral("app"),          QStringLiteral("bundle"),     QStringLiteral("framework"),
        QStringLiteral("plugin"),       QStringLiteral("kext"),       QStringLiteral("photoslibrary"),
        QStringLiteral("fcpbundle"),    QStringLiteral("imovielibrary"), QStringLiteral("tvlibrary"),
        QStringLiteral("theater"),      QStringLiteral("aplibrary"),  QStringLiteral("xcodeproj"),
        QStringLiteral("xcworkspace"),  QStringLiteral("rtfd")};
    return extensions;
}

// URLs that are not local or do not exist are dropped silently, and the input order is kept within
// each list. QFileInfo follows links, so a link to a folder lands among the folders here, although
// the walk would treat it as a file.
std::pair<QList<QUrl>, QList<QUrl>> partition(const QList<QUrl> &urls)
{
    std::pair<QList<QUrl>, QList<QUrl>> result;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (!info.exists())
            continue;
        (info.isDir() ? result.first : result.second) << url;
    }
    return result;
}

std::optional<QList<QUrl>> collectMediaFiles(const QUrl &folder, const QSet<QString> &allowedExtensions,
                                             bool includeSubfolders,
                                             const std::function<bool()> &isCancelled,
                                             const WalkExclusions &exclusions, QStringList *unreadableFolders)
{
    if (!folder.isLocalFile())
        return std::nullopt;
    const QString path = folder.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isDir() || !info.isReadable())
        return std::nullopt;

    // The path is turned into the file system's own byte encoding for std::filesystem; the walk
    // decodes names back the same way.
    const fs::path root(QFile::encodeName(path).toStdString());
    std::error_code error;
    // Opening the root once beforehand makes a failure give no result. Left to visit, it would be
    // noted as unreadable and yield an empty list that looks like success.
    fs::directory_iterator probe(root, error);
    if (error)
        return std::nullopt;

    Walk walk(allowedExtensions, includeSubfolders, isCancelled, exclusions);
    if (!walk.visit(root))
        return std::nullopt;
    // Written only after a completed walk; on a bad root or a cancellation the caller's list keeps
    // its old content.
    if (unreadableFolders)
        *unreadableFolders = walk.takeUnreadable();
    return walk.takeSorted();
}

} // namespace MediaFileScanner
