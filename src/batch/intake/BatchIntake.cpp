/*
 * Fills the batch list, either from a scanned folder or from files added one by one, and tells the
 * user what was left out and why. A scan lists the folder on a pool thread, probes its videos up
 * to six at a time and builds the items in finishScan(); added files are probed in one job and
 * joined to the list in finishAddingFiles(). The list is changed in the finishing handlers, while
 * the jobs work on copies and a shared cancel flag. scanRun_ marks the scan that still counts and
 * listGeneration_ the list that files were added to, so late results of either kind are dropped.
 * In both paths output names are settled before subtitles are matched, and stages are derived
 * after that.
 */
#include "batch/intake/BatchIntake.h"

#include "batch/common/BatchFolderChoice.h"
#include "batch/common/BatchSourcePins.h"
#include "batch/intake/BatchVideoCandidate.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/stages/BatchDiskStages.h"
#include "batch/style/BatchStylePreview.h"

#include "services/Localization.h"
#include "services/ListText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <vector>

// One folder scan: what it found and what its probes gave so far. A scan
// that a newer scan or a cleared list replaced is no longer scanRun_, and
// whatever arrives for it afterwards is dropped.
struct BatchIntake::ScanRun {
    // The folder this scan was started for; relative paths and log lines use it rather than the
    // list's current folder.
    QUrl folder;
    QList<QUrl> files;
    // Same order and size as `files`; an entry stays empty until the probe of that file reports.
    QList<std::optional<ProbeResult>> results;
    // Also the index of the next file to probe. The scan is complete when `finished` reaches the
    // number of files, not when this does.
    int started = 0;
    int finished = 0;
    QList<QUrl> filesAfter; // added once the scan is done (a drop of a folder and files)
    QStringList unreadableFolders; // below the folder, passed over by the listing
    // Files under a video's name the listing left out, and why.
    QList<std::pair<QString, BatchVideoCandidate::Verdict>> leftOutFiles;
    // The folder of each listed file as the listing found it.
    QHash<QString, BatchSourcePins::Pins> pins;
    // Shared with the listing job, which may still be polling it after the run was dropped. It is
    // atomic because the main thread sets it while a pool thread reads it.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
};

namespace {

// What the listing of a scan found.
struct Listing {
    // Empty optional and empty list differ: the first is shown as an unreadable folder, the second
    // is a good scan that found no video.
    std::optional<QList<QUrl>> files;
    QStringList unreadableFolders;
    QList<std::pair<QString, BatchVideoCandidate::Verdict>> leftOutFiles;
    QHash<QString, BatchSourcePins::Pins> pins; // by file path
};

// The first few names, "a、b/c…", with the list mark of the interface
// language in force when shown.
LocalizedMessage namedFew(const QStringList &names)
{
    // Five names are shown in full; with six or more, the first five are followed by the ellipsis.
    constexpr qsizetype named = 5;
    const LocalizedMessage list = listMessage(names.first(std::min(named, names.size())));
    if (names.size() <= named)
        return list;
    return localizedMessageFormat("%1$@%2$@", {list, verbatimMessage(QStringLiteral("…"))});
}

// Messages one per line, skipping empty ones.
LocalizedMessage onePerLine(const std::vector<LocalizedMessage> &messages)
{
    // Joined as nested messages rather than as strings, so the parts are still messages when the
    // result is shown. "A", an empty one and "B" give two lines with no gap between them.
    LocalizedMessage joined;
    for (const LocalizedMessage &message : messages) {
        if (message.isEmpty())
            continue;
        if (joined.isEmpty()) {
            joined = message;
            continue;
        }
        const LocalizedMessage ended = localizedMessageFormat("%1$@%2$@", {joined, verbatimMessage(QStringLiteral("\n"))});
        joined = localizedMessageFormat("%1$@%2$@", {ended, message});
    }
    return joined;
}

// What an intake left out and why, one sentence a reason; empty when it
// took everything. Folders and videos by their path below the scanned
// folder, files added one by one by their name.
struct LeftOut {
    // Folders have a list of their own because names() leaves them out; finishScan() logs them on
    // separate lines.
    QStringList unreadableFolders;
    QStringList unreadableVideos;
    QStringList unreachable;
    QStringList notRegularFiles;
    QStringList danglingLinks;
    QStringList missing;
    QStringList folders;
    QStringList emptyOrCutVideos; // no probe reads them
    QStringList batchOutputs;     // the batch's own burned videos, added by hand
    // Subtitles beside the videos, or handed in with them, that cannot be
    // read, by why.
    QMap<BatchVideoCandidate::SubtitleVerdict, QStringList> subtitles;
    QSet<QString> subtitlePaths; // each named once

    // For a subtitle lying beside a listed video. The notice for this group also says that the
    // video is not recognised, so that the subtitle is not overwritten.
    void addSubtitle(const QString &path, const QString &name, BatchVideoCandidate::SubtitleVerdict verdict)
    {
        // Compared by cleaned path, so two spellings of one path count once. Two videos sharing a
        // subtitle therefore name it once.
        if (subtitlePaths.contains(QDir::cleanPath(path)))
            return;
        subtitlePaths.insert(QDir::cleanPath(path));
        subtitles[verdict] << name;
    }

    // Handed in with the videos from elsewhere: nothing is kept from
    // recognition for them.
    QMap<BatchVideoCandidate::SubtitleVerdict, QStringList> handedSubtitles;

    // Shares subtitlePaths with addSubtitle(), so whichever is called first decides the wording.
    // finishAddingFiles() reports the subtitles beside videos first, and those keep the sentence
    // about recognition.
    void addHandedSubtitle(const QString &path, const QString &name, BatchVideoCandidate::SubtitleVerdict verdict)
    {
        if (subtitlePaths.contains(QDir::cleanPath(path)))
            return;
        subtitlePaths.insert(QDir::cleanPath(path));
        handedSubtitles[verdict] << name;
    }

    // Both groups together, for the log; the notice keeps them apart.
    QStringList subtitleNames() const
    {
        QStringList names;
        for (const QStringList &group : subtitles)
            names += group;
        for (const QStringList &group : handedSubtitles)
            names += group;
        return names;
    }

    // Files the same rules leave out, under the name they are shown by.
    // False for a file that may be taken.
    bool add(const QString &name, BatchVideoCandidate::Verdict verdict)
    {
        using Verdict = BatchVideoCandidate::Verdict;
        switch (verdict) {
        case Verdict::video:
        case Verdict::notAVideo:
            // notAVideo gives false as well, so false alone does not prove a video. addFiles()
            // checks the verdict again and passes such a file over without naming it.
            return false;
        case Verdict::missing:
            missing << name;
            break;
        case Verdict::unreachable:
            unreachable << name;
            break;
        case Verdict::folder:
            folders << name;
            break;
        case Verdict::notRegularFile:
            notRegularFiles << name;
            break;
        case Verdict::danglingLink:
            danglingLinks << name;
            break;
        case Verdict::unreadable:
            unreadableVideos << name;
            break;
        case Verdict::batchOutput:
            batchOutputs << name;
            break;
        }
        // True means the name has been recorded and the caller should skip the file.
        return true;
    }

    // The files left out, for the log. Folders and subtitles are not among them and have to be
    // logged separately.
    QStringList names() const
    {
        return unreadableVideos + emptyOrCutVideos + unreachable + notRegularFiles + danglingLinks + missing + folders
               + batchOutputs;
    }

    // The count covers the whole group, while namedFew() shortens the names: eight missing files
    // read as 8, five names and an ellipsis.
    LocalizedMessage notice() const
    {
        const auto count = [](const QStringList &names) { return verbatimMessage(QString::number(names.size())); };
        std::vector<LocalizedMessage> sentences;
        if (!unreadableFolders.isEmpty())
            sentences.push_back(localizedMessageFormat("有 %1$@ 个文件夹读不到，里面的视频没有列出来：%2$@",
                                                       {count(unreadableFolders), namedFew(unreadableFolders)}));
        if (!unreadableVideos.isEmpty())
            sentences.push_back(localizedMessageFormat("有 %1$@ 个视频读不到（没有读权限），没有列出来：%2$@",
                                                       {count(unreadableVideos), namedFew(unreadableVideos)}));
        if (!emptyOrCutVideos.isEmpty())
            sentences.push_back(localizedMessageFormat("有 %1$@ 个视频读不出来（文件是空的、不完整或者不是视频），没有列出来：%2$@",
                                                       {count(emptyOrCutVideos), namedFew(emptyOrCutVideos)}));
        if (!unreachable.isEmpty())
            sentences.push_back(localizedMessageFormat("有 %1$@ 个文件所在的文件夹进不去（没有权限），没有列出来：%2$@",
                                                       {count(unreachable), namedFew(unreachable)}));
        if (!notRegularFiles.isEmpty())
            sentences.push_back(localizedMessageFormat("有 %1$@ 个不是普通文件（管道、设备或套接字），没有列出来：%2$@",
                                                       {count(notRegularFiles), namedFew(notRegularFiles)}));
        if (!danglingLinks.isEmpty())
            sentences.push_back(localizedMessageFormat("有 %1$@ 个链接指向的文件不存在，没有列出来：%2$@",
                                                       {count(danglingLinks), namedFew(danglingLinks)}));
        // One sentence for each reason, since the reason stands in the sentence itself.
        for (auto group = subtitles.cbegin(); group != subtitles.cend(); ++group)
            sentences.push_back(localizedMessageFormat(
                "有 %1$@ 份同名字幕读不到（%2$@），没有采用，它们的视频也不做识别，免得覆盖它们：%3$@",
                {count(*group), BatchVideoCandidate::subtitleProblem(group.key()), namedFew(*group)}));
        for (auto group = handedSubtitles.cbegin(); group != handedSubtitles.cend(); ++group)
            sentences.push_back(localizedMessageFormat("有 %1$@ 份选中的字幕读不到（%2$@），没有采用：%3$@",
                                                       {count(*group), BatchVideoCandidate::subtitleProblem(group.key()),
                                                        namedFew(*group)}));
        if (!missing.isEmpty())
            sentences.push_back(
                localizedMessageFormat("有 %1$@ 个文件不存在，没有加入：%2$@", {count(missing), namedFew(missing)}));
        if (!folders.isEmpty())
            sentences.push_back(
                localizedMessageFormat("有 %1$@ 个是文件夹，没有加入（整个文件夹请用「扫描文件夹…」）：%2$@",
                                       {count(folders), namedFew(folders)}));
        if (!batchOutputs.isEmpty())
            sentences.push_back(localizedMessageFormat("有 %1$@ 个是批量字幕自己压制的成品，不再当作源视频，没有加入：%2$@",
                                                       {count(batchOutputs), namedFew(batchOutputs)}));
        return onePerLine(sentences);
    }
};

// The file name, made unique against `taken` with -2, -3 … before the extension.
QString uniqueName(const QString &fileName, const QSet<QString> &taken)
{
    // With clip.mov taken, the result is clip-2.mov, and clip-3.mov if that is taken too. The
    // caller must add the result to `taken` before asking for the next name.
    if (!taken.contains(fileName))
        return fileName;
    // The last dot counts, so a.b.mov becomes a.b-2.mov. A name without a dot gets the number at
    // its end.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    // Has no upper bound, but `taken` is finite, so a free number is reached.
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n) + extension;
        if (!taken.contains(candidate))
            return candidate;
    }
}

// The shortest decimal that reads back exactly, always with a fraction
// part: 12.5, 0.0.
QString secondsText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    // 12 becomes 12.0. Infinity, NaN and numbers in exponent form stay as they are, since a
    // fraction added at the end would spoil them.
    if (std::isfinite(seconds) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// The first item with this relative path.
const BatchSubtitleItem *firstItem(const QList<BatchSubtitleItem> &items, const QString &relativePath)
{
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const BatchSubtitleItem &candidate) {
        return candidate.relativePath == relativePath;
    });
    return found == items.cend() ? nullptr : &*found;
}

} // namespace

// The file system and the probe fall back to the standard ones when not given. The open panel may
// be null, and then addVideos() and chooseFolder() do nothing.
BatchIntake::BatchIntake(Services services, ListAccess &list, BatchOutputs &outputs, BatchDiskStages &stages,
                         BatchStylePreview &stylePreview, QObject *parent)
    : QObject(parent),
      log_(std::move(services.log)),
      fileSystem_(services.fileSystem ? services.fileSystem : &BatchFileSystem::standard()),
      probe_(services.probe ? std::move(services.probe) : ProbeFunction(&BatchIntake::probeVideo)),
      openPanel_(services.openPanel),
      list_(list),
      outputs_(outputs),
      stages_(stages),
      stylePreview_(stylePreview)
{
    // A scan probes at most six files at once.
    probePool_.setMaxThreadCount(6);
}

// Blocks until the pool's jobs have ended, since they use a file system this object does not own.
BatchIntake::~BatchIntake()
{
    // Comes before the wait so that a running listing sees the flag and can stop early. A probe
    // takes no such flag and runs to its end.
    cancelScan();
    probePool_.waitForDone();
}

// Signals only on a real change, and after the value is stored, so a slot that reads it back gets
// the new one. The two setters below keep the same rule.
void BatchIntake::setScanState(const ScanState &value)
{
    if (scanState_ == value)
        return;
    scanState_ = value;
    Q_EMIT scanStateChanged();
}

void BatchIntake::setScanProgress(const std::optional<ScanProgress> &value)
{
    if (scanProgress_ == value)
        return;
    scanProgress_ = value;
    Q_EMIT scanProgressChanged();
}

void BatchIntake::setIncludeSubfoldersValue(bool value)
{
    if (includeSubfolders_ == value)
        return;
    includeSubfolders_ = value;
    Q_EMIT includeSubfoldersChanged();
}

// Unlike the file system and the probe, the log gets no fallback in the constructor, so it has to
// be given.
void BatchIntake::log(KlemvoLogger::Level level, const QString &message) const
{
    log_(level, message);
}

// True for clip.mov when clip.mp4 lies beside it. The answer goes into namesOutputsByFileName,
// because the stem alone would not tell the outputs of the two apart.
bool BatchIntake::sameStemVideoBeside(const QUrl &video) const
{
    const QFileInfo info(video.toLocalFile());
    const QString name = info.fileName();
    const QString stem = info.completeBaseName();
    const QDir folder = info.dir();
    for (const QString &extension : mediaExtensions()) {
        // The folder is not listed; each extension is tried in lower and in upper case, so a mixed
        // spelling such as .Mov is not looked for.
        for (const QString &variant : {extension, extension.toUpper()}) {
            const QString candidate = stem + QLatin1Char('.') + variant;
            // The video itself is among the candidates and must not count as its own neighbour.
            if (candidate != name && fileSystem().exists(folder.filePath(candidate)))
                return true;
        }
    }
    return false;
}

void BatchIntake::deriveItem(BatchSubtitleItem &made) const
{
    // The stage comes first because the container note depends on whether the item is already
    // done.
    made.stage = stages_.stageFromDisk(made);
    made.containerNote = outputs_.containerNote(made, made.stage.kind == BatchSubtitleStage::Kind::done);
}

void BatchIntake::addVideos()
{
    if (!openPanel_)
        return;
    OpenPanelRequest request;
    request.allowsMultipleSelection = true;
    request.canChooseDirectories = false;
    request.canChooseFiles = true;
    // WebM is taken from drops but not offered here: what it carries cannot be burned.
    for (const QString &extension : mediaExtensions()) {
        if (extension != QStringLiteral("webm"))
            request.allowedExtensions.insert(extension);
    }
    // Subtitles can be picked along with the videos; addFiles() pairs them by file name.
    request.allowedExtensions.insert(QStringLiteral("srt"));
    request.prompt = localized("加入");
    request.message = localized("选择要加入批量字幕列表的视频。旁边的同名 .srt 会自动带上；它读不到（没有读权限）的话，"
                                "把一份能读的 .srt 一起选上（也可以改用「扫描文件夹…」导入整个文件夹）。WebM 不在可选之列："
                                "它装的 VP8 / VP9 / AV1 系统解不了，烧不了字幕，请用「转换」Tab 处理");
    const std::optional<OpenPanelResult> result = openPanel_->runModal(request);
    // A cancelled panel leaves the list as it is.
    if (result && !result->urls.isEmpty())
        addFiles(result->urls);
}

void BatchIntake::chooseFolder()
{
    if (!openPanel_)
        return;
    if (const std::optional<QUrl> folder = BatchFolderChoice::ask(*openPanel_, localized("选择要批量处理字幕的文件夹")))
        scan(*folder);
}

// Does nothing when no folder has been scanned. Videos added one by one stay, since scan() keeps
// them.
void BatchIntake::rescan()
{
    if (!list_.folderURL().isEmpty())
        scan(list_.folderURL());
}

void BatchIntake::setIncludeSubfolders(bool value)
{
    if (value == includeSubfolders_)
        return;
    setIncludeSubfoldersValue(value);
    // While the list is busy the new value is only stored; it takes effect with the next scan.
    if (!list_.folderURL().isEmpty() && !list_.isBusy())
        rescan();
}

void BatchIntake::addExternalURLs(const QList<QUrl> &urls)
{
    // Everything dropped that is no folder goes to the files, also what
    // cannot be looked at: adding names why it was not taken.
    QList<QUrl> folders;
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        // Anything that is not a local file is skipped without a notice.
        if (!url.isLocalFile())
            continue;
        (QFileInfo(url.toLocalFile()).isDir() ? folders : files) << url;
    }
    if (!folders.isEmpty()) {
        // Only the first folder of a drop is scanned, because a new scan replaces the one before
        // it.
        scan(folders.first());
        // The files wait until finishScan() has filled the list, so they are checked against the
        // scanned videos too. scan() emits signals before it returns, and the run may have been
        // dropped by then.
        if (scanRun_)
            scanRun_->filesAfter = files;
    } else if (!files.isEmpty()) {
        addFiles(files);
    }
}

// Leaves state, progress and list alone, so the caller has to set them. The run lives on in the
// handlers that hold it, and they give up on finding that scanRun_ is another one.
void BatchIntake::cancelScan()
{
    if (!scanRun_)
        return;
    scanRun_->cancelled->store(true);
    scanRun_.reset();
}

// Empties the whole list, including videos added one by one, but keeps the style preview and the
// custom output folder. Without a running scan it changes nothing.
void BatchIntake::stopScan()
{
    if (!scanRun_)
        return;
    resetList(ListReset::keepChoices);
}

void BatchIntake::clearList()
{
    resetList(ListReset::everything);
}

// Both ways of emptying the list go through here. The scan is cancelled before the list is
// emptied, so that its results cannot fill it again.
void BatchIntake::resetList(ListReset reset)
{
    cancelScan();
    // Files being added join the list that is being emptied: they go too.
    ++listGeneration_;
    setScanState(ScanState::Kind::idle);
    setScanProgress(std::nullopt);
    list_.setItems({});
    list_.setSelectedIDs({});
    list_.forgetSubtitleSources();
    const bool everything = reset == ListReset::everything;
    if (everything) {
        stylePreview_.clear();
    }
    list_.setFolderURL(QUrl());
    outputs_.setOutputFolderURL(QUrl());
    if (everything) {
        outputs_.setCustomOutputFolderURL(QUrl());
        Q_EMIT listCleared();
    }
    // Otherwise the next files added would show the notice of a scan whose videos are gone, since
    // finishAddingFiles() repeats it.
    scanNotice_ = {};
}

// Replaces the scanned videos and keeps those added one by one. It returns once the listing has
// been handed to the pool; the rest happens in the handlers.
void BatchIntake::scan(const QUrl &folder)
{
    // Only the newest scan may fill the list: an older one that ended later
    // would list one folder while the folders point at another.
    cancelScan();
    const auto run = std::make_shared<ScanRun>();
    run->folder = folder;
    // Set before the signals below go out, so a slot that cancels the scan reaches this run.
    scanRun_ = run;

    // Another folder's list starts without the last run's summary, which
    // told about videos that are no longer listed.
    if (folder != list_.folderURL())
        Q_EMIT scanOfAnotherFolderStarted();
    list_.setFolderURL(folder);
    outputs_.refreshOutputFolderURL();
    // Without an output folder in force, the folder that outputs of this one would go to is
    // excluded, so earlier results there are not listed as sources.
    const QString outputBase = !outputs_.outputFolderURL().isEmpty()
                                   ? outputs_.outputFolderURL().toLocalFile()
                                   : BatchOutputNaming::outputFolderPath(folder.toLocalFile());
    setScanState(ScanState::Kind::scanning);
    setScanProgress(std::nullopt);

    // Scanned videos leave the list at once, not when the scan ends, so the list never shows one
    // folder's videos under another's path.
    QList<BatchSubtitleItem> kept;
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        if (listed.isExternal)
            kept << listed;
    }
    list_.setItems(kept);
    stylePreview_.clear();
    list_.forgetSubtitleSourcesOfUnlisted();

    // The slash keeps the exclusion to the folder itself: /v/out/ does not match /v/out2/clip.mov.
    const QString prefix = QDir::cleanPath(outputBase) + QLatin1Char('/');
    // Only when outputs lie among the sources do names have to tell them apart. An empty list
    // turns that check off.
    const QStringList suffixes =
        list_.style().outputLocation == BatchOutputLocation::sourceFolder ? outputs_.allOutputNameSuffixes() : QStringList();
    // Read here, so a change of the setting during the scan does not reach the pool thread.
    const bool subfolders = includeSubfolders_;
    auto *listing = new QFutureWatcher<Listing>(this);
    connect(listing, &QFutureWatcherBase::finished, this, [this, listing, run] {
        listing->deleteLater();
        // A newer scan, a stop or a cleared list has replaced this run, and its findings must not
        // reach the list.
        if (scanRun_ != run)
            return;
        const Listing listed = listing->result();
        const std::optional<QList<QUrl>> &found = listed.files;
        if (!found) {
            scanRun_.reset();
            setScanState(ScanState::failed(localizedMessage("无法读取该文件夹")));
            log(KlemvoLogger::Level::error, QStringLiteral("扫描失败，无法读取文件夹：") + run->folder.toLocalFile());
            return;
        }
        run->files = *found;
        run->unreadableFolders = listed.unreadableFolders;
        run->leftOutFiles = listed.leftOutFiles;
        run->pins = listed.pins;
        // Sized up front, so that probes can store their results by index in whatever order they
        // end.
        run->results.resize(run->files.size());
        setScanProgress(ScanProgress{0, int(run->files.size())});
        // With no file there is no probe whose end would finish the scan.
        if (run->files.isEmpty()) {
            finishScan(run);
            return;
        }
        // Starts the first six, and each one that ends starts another. With ten files, the first
        // four to end start the remaining four, and the tenth to end finishes the scan.
        while (run->started < run->files.size() && run->started < 6)
            startNextProbe(run);
    });
    // In the manager's own pool, which it waits for when it goes.
    listing->setFuture(QtConcurrent::run(&probePool_, [folder, prefix, suffixes, subfolders, cancelled = run->cancelled,
                                                       fileSystem = &fileSystem()] {
        Listing listed;
        // The flag is polled through its own shared pointer, so the job needs neither the run nor
        // this object for it.
        listed.files = collectMediaFiles(folder, prefix, suffixes, subfolders, [cancelled] { return cancelled->load(); },
                                         &listed.unreadableFolders, &listed.leftOutFiles, *fileSystem);
        // The folders as they were listed: what the list takes is these
        // very directories, whatever their paths lead to later.
        for (const QUrl &file : listed.files.value_or(QList<QUrl>()))
            listed.pins.insert(file.toLocalFile(), BatchSourcePins::pinsOf(file, false));
        return listed;
    }));
}

void BatchIntake::startNextProbe(const std::shared_ptr<ScanRun> &run)
{
    // Fixed for this probe before another can start, so its result goes to the right file even
    // when probes end out of order.
    const int index = run->started++;
    auto *probe = new QFutureWatcher<ProbeResult>(this);
    connect(probe, &QFutureWatcherBase::finished, this, [this, probe, run, index] {
        probe->deleteLater();
        if (scanRun_ != run)
            return;
        run->results[index] = probe->result();
        ++run->finished;
        setScanProgress(ScanProgress{run->finished, int(run->files.size())});
        // While the last probes are still running, neither branch applies; only the one that
        // completes the count finishes the scan.
        if (run->started < run->files.size())
            startNextProbe(run);
        else if (run->finished == run->files.size())
            finishScan(run);
    });
    probe->setFuture(QtConcurrent::run(&probePool_, probe_, index, run->files[index]));
}

// Rebuilds the list with the videos added one by one in front and the scanned ones behind. The
// work goes in passes, because names need the complete list and stages need the names.
void BatchIntake::finishScan(const std::shared_ptr<ScanRun> &run)
{
    using Kind = BatchSubtitleStage::Kind;
    QList<BatchSubtitleItem> list;
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        if (listed.isExternal)
            list << listed;
    }
    // Marks where the scanned videos begin: entries before it were added by hand, entries from it
    // on have a result in madeResults.
    const qsizetype externalCount = list.size();
    LeftOut leftOut;
    for (const QString &folder : std::as_const(run->unreadableFolders))
        leftOut.unreadableFolders << BatchOutputNaming::relativePath(QUrl::fromLocalFile(folder), run->folder);
    // In path order, as the listed videos are.
    std::sort(run->leftOutFiles.begin(), run->leftOutFiles.end());
    for (const auto &[path, verdict] : std::as_const(run->leftOutFiles))
        leftOut.add(BatchOutputNaming::relativePath(QUrl::fromLocalFile(path), run->folder), verdict);
    // Left-out files make these indexes differ from those of run->files. With two videos added by
    // hand, list[5] belongs to madeResults[3]. The pointers lead into run->results, which must not
    // be resized until they are no longer used.
    QList<const std::optional<ProbeResult> *> madeResults;
    for (qsizetype index = 0; index < run->files.size(); ++index) {
        const QUrl &file = run->files[index];
        // Looked at again: the probes took a while. Gone since it was
        // listed: nothing left to process; anything else that can no
        // longer be read is named.
        const BatchVideoCandidate::Verdict verdict = BatchVideoCandidate::examine(file.toLocalFile(), fileSystem());
        // Checked before leftOut.add(), which would name the file as missing.
        if (verdict == BatchVideoCandidate::Verdict::missing)
            continue;
        if (leftOut.add(BatchOutputNaming::relativePath(file, run->folder), verdict))
            continue;
        const std::optional<ProbeResult> &result = run->results[index];
        // The file can be opened but the probe found nothing to play, so it is named under a
        // reason of its own.
        if (result && result->unreadable) {
            leftOut.emptyOrCutVideos << BatchOutputNaming::relativePath(file, run->folder);
            continue;
        }
        BatchSubtitleItem item;
        item.url = file;
        item.relativePath = BatchOutputNaming::relativePath(file, run->folder);
        item.namesOutputsByFileName = sameStemVideoBeside(file);
        if (result) {
            item.durationSeconds = result->duration;
            item.pixelWidth = result->width;
            item.pixelHeight = result->height;
        }
        list << item;
        madeResults << &result;
    }
    // Names first: which subtitle beside a video is its own depends on them.
    outputs_.settleOutputNames(list);
    for (qsizetype index = externalCount; index < list.size(); ++index) {
        BatchSubtitleItem &item = list[index];
        // The externalCount entries in front have no probe result from this scan, hence the
        // subtraction.
        const std::optional<ProbeResult> &result = *madeResults[index - externalCount];
        // Recorded before the stage is derived; finishAddingFiles() keeps the same order.
        list_.recordProbedSubtitleSources(item.relativePath, list_.siblingSubtitleURL(item),
                                    result ? result->embeddedTrack : std::nullopt);
        deriveItem(item);
        // The subtitle exists but cannot be read. The item is marked so that recognition does not
        // write over it, and the notice names the file.
        if (const std::optional<QString> unreadable = list_.unreadableSiblingSubtitle(item)) {
            const BatchVideoCandidate::SubtitleVerdict verdict = BatchVideoCandidate::examineSubtitle(*unreadable, fileSystem());
            item.markSiblingSubtitleUnreadable(QFileInfo(*unreadable).fileName(), BatchVideoCandidate::subtitleProblem(verdict));
            leftOut.addSubtitle(*unreadable,
                                BatchOutputNaming::relativePath(QUrl::fromLocalFile(*unreadable), run->folder), verdict);
        }
        // A video whose picture cannot be decoded cannot be burned. One that is already done keeps
        // its stage, as nothing is left to decode.
        if (result && result->access == MediaCompatibility::DecoderAccess::unsupported
            && item.stage.kind != Kind::done)
            item.stage = BatchSubtitleStage::failed(BatchItemMessages::undecodableVideo());
        // Applies the folder as the listing found it, not as it is now, so that the check below
        // can notice a swap. That check comes last because it overrides the stages set above.
        BatchSourcePins::apply(item, run->pins.value(item.url.toLocalFile()));
        // Swapped while the scan probed it: what it found is another folder's.
        if (const std::optional<LocalizedMessage> swapped = BatchSourcePins::replacement(item))
            item.stage = BatchSubtitleStage::failed(*swapped);
    }
    // Writing to `list` after this does not change the copy in the list, so the second setItems()
    // below is needed to pass on the stages derived in between.
    list_.setItems(list);
    for (qsizetype index = 0; index < externalCount; ++index) {
        // Stages of videos added earlier are derived again, since their output names were settled
        // anew together with the scanned ones.
        deriveItem(list[index]);
        // Still waiting for a subtitle: the one beside it is still in the way.
        if (list[index].stage.kind != Kind::pendingSRT)
            continue;
        if (const std::optional<QString> unreadable = list_.unreadableSiblingSubtitle(list[index])) {
            const BatchVideoCandidate::SubtitleVerdict verdict = BatchVideoCandidate::examineSubtitle(*unreadable, fileSystem());
            list[index].markSiblingSubtitleUnreadable(QFileInfo(*unreadable).fileName(),
                                                      BatchVideoCandidate::subtitleProblem(verdict));
            // Shown by file name alone, because these videos need not lie below the scanned
            // folder.
            leftOut.addSubtitle(*unreadable, QFileInfo(*unreadable).fileName(), verdict);
        }
    }
    list_.setItems(list);

    outputs_.quarantineLeftoverPartials();
    // The selection is built afresh: what was deselected before the scan is selected again, unless
    // its item has failed.
    QSet<QString> selected;
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        if (!listed.stage.isFailed())
            selected.insert(listed.relativePath);
    }
    list_.setSelectedIDs(selected);
    // Called after the selection is set, here and in finishAddingFiles(); keep that order, or the
    // new selection replaces what this call decided.
    list_.applyMinimumDuration();
    setScanProgress(std::nullopt);
    // Kept beyond this scan, because files added later show it again together with their own
    // notice.
    scanNotice_ = leftOut.notice();
    setScanState(ScanState::ready(scanNotice_));
    scanRun_.reset();
    // The log gets the complete names, where the notice shows at most five of each group.
    for (const QString &unreadable : std::as_const(run->unreadableFolders))
        log(KlemvoLogger::Level::error, QStringLiteral("扫描时读不到文件夹：") + unreadable);
    for (const QString &unreadable : leftOut.names())
        log(KlemvoLogger::Level::error, QStringLiteral("扫描时略过：") + unreadable);
    for (const QString &unreadable : leftOut.subtitleNames())
        log(KlemvoLogger::Level::error, QStringLiteral("扫描时读不到同名字幕：") + unreadable);
    logListSummary(QStringLiteral("扫描 ") + run->folder.toLocalFile() + QStringLiteral(" 完成"));
    // Last, when the list holds the scanned videos, so a dropped file the scan already found is
    // recognised as listed.
    if (!run->filesAfter.isEmpty())
        addFiles(run->filesAfter);
}

// Sorts the files into videos and subtitles, then probes the videos off the main thread. Even with
// no video left the job runs, since finishAddingFiles() is what shows the notice.
void BatchIntake::addFiles(const QList<QUrl> &urls)
{
    // Keyed by the lower-case name without extension, so Clip.srt goes with clip.MOV. Of two
    // subtitles with the same key, the later one is used.
    QMap<QString, QUrl> subtitles;
    QList<QUrl> videos;
    QSet<QString> listedPaths;
    for (const BatchSubtitleItem &listed : std::as_const(list_.items()))
        listedPaths.insert(QDir::cleanPath(listed.url.toLocalFile()));
    LeftOut leftOut;
    QList<std::pair<QString, BatchVideoCandidate::SubtitleVerdict>> refusedSubtitles;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // A subtitle handed in with its video is looked at as one found
        // beside it would be.
        if (info.suffix().compare(QStringLiteral("srt"), Qt::CaseInsensitive) == 0) {
            const BatchVideoCandidate::SubtitleVerdict verdict = BatchVideoCandidate::examineSubtitle(path, fileSystem());
            // Three outcomes: a readable subtitle is kept for its video, one that is there but
            // unreadable is reported with its reason, and one that is gone counts as missing.
            if (verdict == BatchVideoCandidate::SubtitleVerdict::subtitle)
                subtitles.insert(info.completeBaseName().toLower(), url);
            else if (verdict != BatchVideoCandidate::SubtitleVerdict::absent)
                refusedSubtitles.append({path, verdict});
            else
                leftOut.missing << info.fileName();
            continue;
        }
        // The same rules as a folder scan's, with the same reasons.
        const BatchVideoCandidate::Verdict verdict = BatchVideoCandidate::examine(path, fileSystem());
        if (leftOut.add(info.fileName(), verdict))
            continue;
        // Files that are no video and videos already listed are passed over without a notice.
        if (verdict != BatchVideoCandidate::Verdict::video || listedPaths.contains(QDir::cleanPath(path)))
            continue;
        videos << url;
    }
    for (const QString &name : leftOut.names())
        log(KlemvoLogger::Level::error, QStringLiteral("加入视频时略过：") + name);
    // Compared again after probing; resetList() raises the counter, so files added to a list
    // emptied meanwhile do not reappear in the new one.
    const quint64 generation = listGeneration_;
    const LocalizedMessage notice = leftOut.notice();
    // Each video and its folder as the user handed them over, and the
    // folder of the subtitle handed in with it.
    QHash<QString, BatchSourcePins::Pins> pins;
    // Taken before the probes start, so that a folder swapped while they run is noticed
    // afterwards.
    for (const QUrl &video : std::as_const(videos)) {
        // Must build the key as the subtitle map above does, or the pair is not found.
        const auto subtitle = subtitles.constFind(QFileInfo(video.toLocalFile()).completeBaseName().toLower());
        pins.insert(video.toLocalFile(),
                    BatchSourcePins::pinsOf(video, true,
                                            subtitle == subtitles.cend() ? std::nullopt : std::optional<QUrl>(*subtitle)));
    }
    auto *probing = new QFutureWatcher<QList<ProbeResult>>(this);
    connect(probing, &QFutureWatcherBase::finished, this,
            [this, probing, generation, videos, subtitles, refusedSubtitles, notice, pins] {
                probing->deleteLater();
                finishAddingFiles(generation, videos, subtitles, refusedSubtitles, probing->result(), notice, pins);
            });
    // One job probes the videos in turn, leaving the pool's other threads to a scan. The results
    // stand in the order of `videos`, which finishAddingFiles() relies on.
    probing->setFuture(QtConcurrent::run(&probePool_, [probe = probe_, videos] {
        QList<ProbeResult> results;
        for (qsizetype index = 0; index < videos.size(); ++index)
            results << probe(int(index), videos[index]);
        return results;
    }));
}

void BatchIntake::finishAddingFiles(
    quint64 listGeneration, const QList<QUrl> &videos, const QMap<QString, QUrl> &subtitles,
    const QList<std::pair<QString, BatchVideoCandidate::SubtitleVerdict>> &refusedSubtitles,
    const QList<ProbeResult> &results, const LocalizedMessage &leftOutNotice,
    const QHash<QString, BatchSourcePins::Pins> &pins)
{
    // The list was cleared meanwhile: what was being added goes with it.
    if (listGeneration != listGeneration_)
        return;
    // Names already in use, of scanned videos too, since the relative path serves as the key for
    // selection and subtitles.
    QSet<QString> taken;
    QSet<QString> listedPaths;
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        taken.insert(listed.relativePath);
        listedPaths.insert(QDir::cleanPath(listed.url.toLocalFile()));
    }
    QList<BatchSubtitleItem> made;
    // Grows together with `made`, so one index serves both; `results` still counts the videos
    // skipped here.
    QList<ProbeResult> madeResults;
    LeftOut unreadable;
    for (qsizetype index = 0; index < videos.size(); ++index) {
        // Another intake may have listed the file while this one probed.
        if (listedPaths.contains(QDir::cleanPath(videos[index].toLocalFile())))
            continue;
        const ProbeResult &result = results[index];
        if (result.unreadable) {
            unreadable.emptyOrCutVideos << QFileInfo(videos[index].toLocalFile()).fileName();
            continue;
        }
        BatchSubtitleItem item;
        item.url = videos[index];
        // A second clip.mov from another folder is listed as clip-2.mov; its URL still leads to
        // the real file.
        item.relativePath = uniqueName(QFileInfo(videos[index].toLocalFile()).fileName(), taken);
        taken.insert(item.relativePath);
        item.durationSeconds = result.duration;
        item.pixelWidth = result.width;
        item.pixelHeight = result.height;
        // This mark is what keeps the video in the list when a folder is scanned later.
        item.isExternal = true;
        item.namesOutputsByFileName = sameStemVideoBeside(item.url);
        BatchSourcePins::apply(item, pins.value(item.url.toLocalFile()));
        made << item;
        madeResults << result;
    }
    list_.setItems(list_.items() + made);
    outputs_.refreshOutputFolderURL();
    // Names first: which subtitle beside a video is its own depends on them.
    stages_.giveOutputsDistinctNames();
    // Another name for the same object, so videos and subtitles end up in one notice.
    LeftOut &unreadableSubtitles = unreadable;
    for (qsizetype index = 0; index < made.size(); ++index) {
        // Read back from the list, because giving distinct output names may have changed the item
        // there while the copy in `made` stayed as it was. It is found, since `made` was just
        // appended.
        const BatchSubtitleItem &item = *firstItem(list_.items(), made[index].relativePath);
        const QString stem = QFileInfo(item.url.toLocalFile()).completeBaseName().toLower();
        std::optional<QUrl> sibling;
        // A subtitle handed in with the video wins over one lying beside it.
        if (const auto chosen = subtitles.constFind(stem); chosen != subtitles.cend())
            sibling = *chosen;
        else
            sibling = list_.siblingSubtitleURL(item);
        list_.recordProbedSubtitleSources(item.relativePath, sibling, madeResults[index].embeddedTrack);
        // Asked only when there is no usable subtitle: with one at hand, an unreadable file beside
        // the video does not matter.
        const std::optional<QString> unusable = sibling ? std::nullopt : list_.unreadableSiblingSubtitle(item);
        if (unusable)
            unreadableSubtitles.addSubtitle(*unusable, QFileInfo(*unusable).fileName(),
                                            BatchVideoCandidate::examineSubtitle(*unusable, fileSystem()));
        stages_.refreshDerivedState(item.relativePath, unusable,
                            madeResults[index].access == MediaCompatibility::DecoderAccess::unsupported);
    }
    // A subtitle handed in that cannot be read is named even where no video
    // of this intake lies beside it.
    for (const auto &[path, verdict] : refusedSubtitles)
        unreadableSubtitles.addHandedSubtitle(path, QFileInfo(path).fileName(), verdict);
    for (const QString &name : unreadable.names() + unreadable.subtitleNames())
        log(KlemvoLogger::Level::error, QStringLiteral("加入视频时略过：") + name);
    // Swapped while it was probed: what the probe read is another's.
    stages_.failReplacedSources();
    outputs_.quarantineLeftoverPartials();
    // Adds to the present selection instead of replacing it, so scanned videos keep their choice.
    // Videos added by hand are selected again, earlier ones included, unless they failed.
    QSet<QString> selected = list_.selectedIDs();
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        if (listed.isExternal && !listed.stage.isFailed())
            selected.insert(listed.relativePath);
    }
    list_.setSelectedIDs(selected);
    list_.applyMinimumDuration();
    // What the last scan could not read still holds, with what this intake
    // (only this one) left out.
    setScanState(ScanState::ready(onePerLine({scanNotice_, leftOutNotice, unreadableSubtitles.notice()})));
    logListSummary(QStringLiteral("加入 ") + QString::number(made.size()) + QStringLiteral(" 个视频之后"));
}

// Writes the whole list as one log message, so that lines from elsewhere do not come between its
// entries.
void BatchIntake::logListSummary(const QString &prefix) const
{
    const QUrl &outputFolder = outputs_.outputFolderURL();
    QString message = prefix + QStringLiteral("：共 ") + QString::number(list_.items().size()) + QStringLiteral(" 个，输出目录 ")
                      + (outputFolder.isEmpty() ? QStringLiteral("未定") : outputFolder.toLocalFile())
                      + QLatin1Char('\n');
    QStringList lines;
    for (qsizetype index = 0; index < list_.items().size(); ++index) {
        const BatchSubtitleItem &listed = list_.items()[index];
        // One entry reads like "  1. [stage] /path/clip.mov 时长 12.5 秒 1920×1080". The stage is its
        // debug text, and the numbering starts at 1.
        QString line = QStringLiteral("  ") + QString::number(index + 1) + QStringLiteral(". [")
                       + listed.stage.debugText() + QStringLiteral("] ") + listed.url.toLocalFile()
                       + QStringLiteral(" 时长 ") + secondsText(listed.durationSeconds)
                       + QStringLiteral(" 秒 ") + QString::number(listed.pixelWidth) + QChar(0x00D7)
                       + QString::number(listed.pixelHeight);
        if (listed.isExternal)
            line += QStringLiteral(" 外部加入");
        lines << line;
    }
    message += lines.join(QLatin1Char('\n'));
    log(KlemvoLogger::Level::note, message);
}
