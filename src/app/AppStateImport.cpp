#include "app/AppState.h"

#include "app/AppStateParts.h"
#include "media/MediaFileScanner.h"
#include "services/ListText.h"
#include "services/ImportDialogs.h"
#include "transcode/engine/TranscodeEngine.h"

#include <QFuture>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

using appstate::lastPathComponent;
using appstate::localPath;

// Files joining the list: the open dialog, dropped and handed-over files,
// and the background walk of folders.

namespace {

// A list of names as log lines show them: ["A", "B"], or [] when empty.
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (QString name : names) {
        name.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// One background walk of picked or dropped folders. Lives on the main
// thread; `cancelled` is set there when a newer scan takes over.
struct AppState::FolderScan {
    QList<QUrl> folders;
    QSet<QString> allowedExtensions;
    bool includeSubfolders = true;
    qsizetype next = 0;
    QList<QUrl> found;
    QStringList unreadable;
    bool cancelled = false;
    // The files named beside the folders, in the order named, and those of
    // them that were new to the list: the first named opened at once, and
    // what the folders hold joins behind it.
    QList<QUrl> namedFiles;
    QList<QUuid> namedAdded;
};

void AppState::setOpenPanelPresenter(std::shared_ptr<OpenPanelPresenting> presenter)
{
    openPanel_ = std::move(presenter);
}

void AppState::presentOpenPanel(bool allowsMultipleSelection)
{
    if (!openPanel_)
        return;
    OpenPanelRequest request;
    request.allowsMultipleSelection = allowsMultipleSelection;
    request.canChooseDirectories = allowsMultipleSelection;
    request.canChooseFiles = true;
    request.allowedExtensions = engine_->readableExtensions();
    request.prompt = localized("导入");
    request.message = allowsMultipleSelection ? localized("选择要播放或转换的视频，也可以直接选文件夹")
                                              : localized("选择要播放或转换的视频");
    if (allowsMultipleSelection) {
        request.includeSubfolders = OpenPanelRequest::Checkbox{
            localized("包含子文件夹"),
            localized("只在选中文件夹时生效；关掉则只收文件夹根目录下的视频，不往子目录里找"),
            includeSubfoldersOnImport_};
    }

    const std::optional<OpenPanelResult> result = openPanel_->runModal(request);
    if (!result)
        return;
    // The checkbox counts before the import, so the folders below are walked
    // the way the user just chose.
    if (request.includeSubfolders && result->includeSubfolders)
        setIncludeSubfoldersOnImport(*result->includeSubfolders);
    importURLs(result->urls);
}

void AppState::importURLs(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        paths << localPath(url);
    log(KlemvoLogger::Level::note,
        QStringLiteral("导入 ") + QString::number(urls.size()) + QStringLiteral(" 项（当前 Tab ") + modeName(mode_)
            + QStringLiteral("，含子文件夹=") + (includeSubfoldersOnImport_ ? QStringLiteral("true") : QStringLiteral("false"))
            + QStringLiteral("）：\n") + paths.join(QLatin1Char('\n')));

    setShowingHome(false);
    const auto [folders, files] = MediaFileScanner::partition(urls);
    const QList<QUuid> added = joinList(files);
    showArrival(files, added);
    startDetailLoads(added);
    if (!folders.isEmpty())
        startScan(folders, includeSubfoldersOnImport_, files, added);
}

void AppState::addFiles(const QList<QUrl> &urls)
{
    const QList<QUuid> ids = joinList(urls);
    showArrival(urls, ids);
    startDetailLoads(ids);
}

QList<QUuid> AppState::joinList(const QList<QUrl> &urls)
{
    QSet<QUrl> known;
    for (const MediaItem &item : items_)
        known.insert(item.url);

    QList<QUrl> fresh;
    for (const QUrl &url : urls) {
        // The same file named twice in one batch joins once.
        if (!url.isLocalFile() || known.contains(url))
            continue;
        known.insert(url);
        fresh.append(url);
    }

    QList<QUuid> ids;
    for (const QUrl &url : fresh) {
        MediaItem item = MediaItem::make(url);
        ids.append(item.id);
        QList<MediaItem> grown = items_;
        grown.append(item);
        setItems(grown);
    }
    return ids;
}

void AppState::showArrival(const QList<QUrl> &urls, const QList<QUuid> &added)
{
    if (mode_ == Mode::edit || mode_ == Mode::subtitles)
        openInWorkspace(urls, added);
    else if (mode_ == Mode::convert && added.size() >= 2)
        selectItems(added);
    else if (!added.isEmpty() && !selectedID_)
        selectItem(added.first());
}

void AppState::showArrivalBehind(const QUuid &opened, const QList<QUuid> &namedAdded, const QList<QUuid> &added)
{
    // The file named first stays the one open; the pending request of a
    // hand-over, made for the files named, stays too.
    if (mode_ == Mode::edit || mode_ == Mode::subtitles) {
        if (selectedID_ != opened)
            return;
        const qsizetype others = namedAdded.size() - (namedAdded.contains(opened) ? 1 : 0) + added.size();
        if (others > 0 && !isShowingHome_)
            setHandoverNotice(openedNotice(opened, others));
        return;
    }
    if (mode_ == Mode::convert) {
        // Everything one import brought is selected together.
        QSet<QUuid> selection(added.cbegin(), added.cend());
        if (selectedIDs_.contains(opened)) {
            setSelectedIDs(selectedIDs_ + selection);
            return;
        }
        selection.unite(QSet<QUuid>(namedAdded.cbegin(), namedAdded.cend()));
        selection.insert(opened);
        setSelectedIDs(selection);
        setSelectedID(opened);
        setSelectionAnchorID(opened);
        loadFocusedItem();
        return;
    }
    if (!selectedID_)
        selectItem(opened);
}

LocalizedMessage AppState::openedNotice(const QUuid &opened, qsizetype others) const
{
    QString name;
    for (const MediaItem &item : items_) {
        if (item.id == opened)
            name = lastPathComponent(item.url);
    }
    return localizedMessageFormat("已打开「%1$@」，另外 %2$@ 个文件已加入「转换」的文件列表。",
                                  {verbatimMessage(name), verbatimMessage(QString::number(others))});
}

void AppState::startDetailLoads(const QList<QUuid> &ids)
{
    detailLoadsPending_ += static_cast<int>(ids.size());
    for (const QUuid &id : ids)
        QMetaObject::invokeMethod(this, [this, id] { loadDetailsThrottled(id); }, Qt::QueuedConnection);
}

void AppState::openInWorkspace(const QList<QUrl> &urls, const QList<QUuid> &added)
{
    // The first file asked for, also one listed before: the user picked it.
    std::optional<MediaItem> opened;
    for (const QUrl &url : urls) {
        for (const MediaItem &item : items_) {
            if (item.url == url) {
                opened = item;
                break;
            }
        }
        if (opened)
            break;
    }
    if (!opened)
        return;
    selectItem(opened->id);
    // The workspace shows one file; the others are only in the convert list.
    const qsizetype others = added.size() - (added.contains(opened->id) ? 1 : 0);
    if (others > 0 && !isShowingHome_)
        setHandoverNotice(openedNotice(opened->id, others));
    else
        setHandoverNotice(std::nullopt);
}

void AppState::scanFolders(const QList<QUrl> &folders, bool includeSubfolders)
{
    startScan(folders, includeSubfolders, {}, {});
}

void AppState::startScan(const QList<QUrl> &folders, bool includeSubfolders, const QList<QUrl> &namedFiles,
                         const QList<QUuid> &namedAdded)
{
    if (importScanTask_)
        importScanTask_->cancelled = true;
    setScanningImportFolders(true);

    auto scan = std::make_shared<FolderScan>();
    scan->folders = folders;
    scan->allowedExtensions = engine_->readableExtensions();
    scan->includeSubfolders = includeSubfolders;
    scan->namedFiles = namedFiles;
    scan->namedAdded = namedAdded;
    importScanTask_ = scan;
    walkNextFolder(scan);
}

void AppState::walkNextFolder(const std::shared_ptr<FolderScan> &scan)
{
    if (scan->next >= scan->folders.size()) {
        setScanningImportFolders(false);
        finishScan(*scan);
        return;
    }
    const QUrl folder = scan->folders[scan->next];
    // The walk itself is not told about cancellation: a superseded scan lets
    // its current folder finish and then drops what it found.
    QFuture<std::optional<QList<QUrl>>> walk =
        QtConcurrent::run([collect = probes_.collectMediaFiles, folder, extensions = scan->allowedExtensions,
                           subfolders = scan->includeSubfolders]() -> std::optional<QList<QUrl>> {
            try {
                return collect(folder, extensions, subfolders);
            } catch (...) {
                return std::nullopt;
            }
        });
    walk.then(this, [this, scan, folder](const std::optional<QList<QUrl>> &files) {
        if (files)
            scan->found.append(*files);
        else
            scan->unreadable.append(lastPathComponent(folder));
        if (scan->cancelled)
            return;
        // Never inside the import that started the walk (a walk already
        // over when it is awaited answers at once): whoever imported is
        // done with the files named beside the folders before what the
        // folders hold joins.
        QMetaObject::invokeMethod(
            this,
            [this, scan] {
                if (scan->cancelled)
                    return;
                ++scan->next;
                walkNextFolder(scan);
            },
            Qt::QueuedConnection);
    });
}

void AppState::finishFolderScan(const QList<QUrl> &found, const QStringList &unreadableFolders,
                                const QList<QUrl> &scannedFolders)
{
    FolderScan scan;
    scan.found = found;
    scan.unreadable = unreadableFolders;
    scan.folders = scannedFolders;
    finishScan(scan);
}

void AppState::finishScan(const FolderScan &scan)
{
    const QList<QUrl> &found = scan.found;
    const QStringList &unreadableFolders = scan.unreadable;
    const QList<QUrl> &scannedFolders = scan.folders;
    log(KlemvoLogger::Level::note, QStringLiteral("文件夹扫描完成：找到 ") + QString::number(found.size())
                                       + QStringLiteral(" 个音视频，打不开的文件夹 ") + quotedList(unreadableFolders));
    if (!found.isEmpty()) {
        const QList<QUuid> ids = joinList(found);
        // The first file named beside the folders that is still listed (one
        // that could not be read has left) was the one opened.
        std::optional<QUuid> opened;
        for (const QUrl &url : scan.namedFiles) {
            for (const MediaItem &item : items_) {
                if (item.url == url)
                    opened = item.id;
            }
            if (opened)
                break;
        }
        if (opened)
            showArrivalBehind(*opened, scan.namedAdded, ids);
        else
            showArrival(found, ids);
        startDetailLoads(ids);
        return;
    }
    if (!unreadableFolders.isEmpty()) {
        showAlert(localized("Klemvo 无法处理选中的文件"),
                  localizedFormat("打不开这些文件夹：%1$@。", {listText(unreadableFolders)}));
        return;
    }
    QStringList names;
    for (const QUrl &folder : scannedFolders)
        names << lastPathComponent(folder);
    const QString scope = includeSubfoldersOnImport_ ? localized("及其子文件夹") : localized("（未包含子文件夹）");
    showAlert(localized("这个文件夹里没有可导入的视频"),
              localizedFormat("「%1$@」%2$@里没有找到可导入的音视频文件。", {listText(names), scope}));
}
